#include "fracture/rates/xml_pull.hpp"

#include <cstdio>
#include <string>

#include <libxml/xmlreader.h>

#include "ktools/io/platform.hpp"

struct XmlPull::Reader {
    xmlTextReaderPtr reader = nullptr;
    bool failed = false;
    int line = 0;

    ~Reader()
    {
        if (reader != nullptr) xmlFreeTextReader(reader);
    }
};

namespace {

// Errors are the caller's to report: the reader only notes that one occurred.
void NoteError(void* arg, xmlErrorPtr error)
{
    auto* flags = static_cast<bool*>(arg);
    if (error != nullptr && error->level >= XML_ERR_ERROR) *flags = true;
}

KTools::String FromXml(const xmlChar* text)
{
    return KTools::String(text != nullptr ? reinterpret_cast<const char*>(text) : "");
}

// The text without its line breaks and the blanks and tabs after each.
KTools::String WithoutLineBreaks(const char* text)
{
    std::string out;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n' || *c == '\r') {
            while (c[1] == ' ' || c[1] == '\t' || c[1] == '\n' || c[1] == '\r') ++c;
            continue;
        }
        out += *c;
    }
    return KTools::String(out.c_str());
}

}  // namespace

XmlPull::XmlPull(const KTools::String& path) : reader_(std::make_unique<Reader>())
{
    // Only a regular file: opening a pipe would wait for a writer for ever, and a directory
    // or a device is no material file.
    if (!KTools::FileExists(path.CStr())) throw FileOpenError();
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (probe == nullptr) throw FileOpenError();
    std::fclose(probe);
    reader_->reader = xmlReaderForFile(path.c_str(), nullptr, XML_PARSE_NONET);
    if (reader_->reader == nullptr) throw FileOpenError();
    xmlTextReaderSetStructuredErrorHandler(reader_->reader, NoteError, &reader_->failed);
}

XmlPull::~XmlPull() = default;

KTools::String XmlPull::CurrentLine() const
{
    return KTools::String::Format("line %d", reader_->line);
}

void XmlPull::Next()
{
    name_ = KTools::String();
    attributes_.Clear();
    text_ = KTools::String();
    if (state_ == 2) throw ParseError();
    if (state_ == 0) {
        state_ = 1;
        kind_ = kStartDocument;
        return;
    }
    xmlTextReaderPtr r = reader_->reader;
    for (;;) {
        const int status = xmlTextReaderRead(r);
        // The line of the node read; the parser itself may stand far ahead of it.
        const xmlNodePtr node = status == 1 ? xmlTextReaderCurrentNode(r) : nullptr;
        const long nodeLine = node != nullptr ? xmlGetLineNo(node) : -1;
        reader_->line = nodeLine > 0 ? static_cast<int>(nodeLine) : xmlTextReaderGetParserLineNumber(r);
        if (status < 0 || reader_->failed) {
            state_ = 2;
            throw ParseError();
        }
        if (status == 0) {
            state_ = 2;
            kind_ = kEndDocument;
            return;
        }
        switch (xmlTextReaderNodeType(r)) {
        case XML_READER_TYPE_ELEMENT: {
            name_ = FromXml(xmlTextReaderConstName(r));
            const bool empty = xmlTextReaderIsEmptyElement(r) == 1;
            while (xmlTextReaderMoveToNextAttribute(r) == 1)
                attributes_.Append(KTools::UPair<KTools::String>{FromXml(xmlTextReaderConstName(r)),
                                                                 FromXml(xmlTextReaderConstValue(r))});
            xmlTextReaderMoveToElement(r);
            kind_ = empty ? kEmptyTag : kStartTag;
            return;
        }
        case XML_READER_TYPE_END_ELEMENT:
            name_ = FromXml(xmlTextReaderConstName(r));
            kind_ = kEndTag;
            return;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA: {
            const xmlChar* value = xmlTextReaderConstValue(r);
            text_ = WithoutLineBreaks(value != nullptr ? reinterpret_cast<const char*>(value) : "");
            kind_ = kText;
            return;
        }
        default:
            break;  // white space between tags, comments, processing instructions, declarations
        }
    }
}
