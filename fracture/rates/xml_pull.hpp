#pragma once
// XmlPull: a forward-only XML reader for the NASGRO material files: the caller asks for one
// token at a time (start of document, start tag, end tag, empty-element tag, text, end of
// document) and reads the current token's kind, name, attributes and text. It stands on the
// libxml2 text reader: well-formed XML reads as that library reads it (comments, processing
// instructions and white space between tags are passed over); anything it rejects, mismatched
// end tags included, is ParseError. Nothing is fetched from the network and no DTD or external
// entity is loaded. Line breaks and the blanks after them are not part of any text.
#include <exception>
#include <memory>

#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"

class XmlPull {
public:
    /// The file cannot be opened.
    class FileOpenError : public KTools::TextError {};
    /// A syntax error, or a step after the end of the document.
    class ParseError : public KTools::TextError {};

    enum TokenKind : int {
        kStartDocument = 0,
        kEndDocument = 1,
        kStartTag = 2,
        kEndTag = 3,
        kEmptyTag = 4,
        kText = 5,
    };

    /// Opens the file; throws FileOpenError when it cannot be read.
    explicit XmlPull(const KTools::String& path);
    ~XmlPull();
    XmlPull(const XmlPull&) = delete;
    XmlPull& operator=(const XmlPull&) = delete;

    /// Reads the next token; throws ParseError.
    void Next();

    int Kind() const { return kind_; }
    const KTools::String& Name() const { return name_; }
    const KTools::List<KTools::UPair<KTools::String>>& Attributes() const { return attributes_; }
    const KTools::String& Text() const { return text_; }
    /// Where the reader stands, "line <n>", for messages.
    KTools::String CurrentLine() const;

private:
    struct Reader;
    std::unique_ptr<Reader> reader_;
    int state_ = 0;  // 0 before the start, 1 inside the document, 2 after its end
    int kind_ = kStartDocument;
    KTools::String name_;
    KTools::List<KTools::UPair<KTools::String>> attributes_;
    KTools::String text_;
};
