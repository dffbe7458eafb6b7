// libFuzzer target of the XML pull reader: the input is read token by token; a file that reads
// to its end is written back as XML from its tokens, read again, and the two token lists must
// agree (adjacent texts taken together, texts of blanks alone left out, as the reader passes
// white space between tags over).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fracture/rates/xml_pull.hpp"

namespace {

// One reader token, copied into strings of its own so that it outlives the reader's next step. The
// defaulted comparison covers the attributes in their order, so two swapped attributes count as a
// change.
struct Token {
    int kind;
    std::string name;
    std::string text;
    std::vector<std::pair<std::string, std::string>> attributes;
    bool operator==(const Token&) const = default;
};

std::string ScratchPath()
{
    // The process id keeps fuzzing processes that run side by side from overwriting one another's
    // file.
    static const std::string path = "/tmp/kel_fuzz_xml_pull_" + std::to_string(getpid()) + ".xml";
    return path;
}

// Appends to `tokens` and returns true once the end of the document is reached. On a parse or open
// error it returns false, and the tokens read so far stay in the list.
bool Read(const std::string& bytes, std::vector<Token>& tokens)
{
    {
        // The inner block closes the stream, so the bytes are on file before the reader opens it.
        std::ofstream out(ScratchPath(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    try {
        XmlPull xml(ScratchPath().c_str());
        for (;;) {
            xml.Next();
            Token t{xml.Kind(), xml.Name().c_str(), xml.Text().c_str(), {}};
            for (const auto& a : xml.Attributes()) t.attributes.emplace_back(a.first.c_str(), a.second.c_str());
            // An empty text counts as blank too, since nothing is found in it.
            const bool blank = t.kind == XmlPull::kText && t.text.find_first_not_of(" \t") == std::string::npos;
            if (blank) continue;
            // Written side by side, two texts have no border left between them, so a second
            // reading may return "a" and "b" as "ab". Joining them here makes both lists
            // comparable.
            if (t.kind == XmlPull::kText && !tokens.empty() && tokens.back().kind == XmlPull::kText)
                tokens.back().text += t.text;
            else
                tokens.push_back(t);
            if (t.kind == XmlPull::kEndDocument) return true;
        }
    } catch (const XmlPull::ParseError&) {
    } catch (const XmlPull::FileOpenError&) {
    }
    return false;
}

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // A literal tab in an attribute value would be normalised to a space by XML rules; a
        // character reference survives.
        case '\t': out += "&#9;"; break;
        default: out += c;
        }
    }
    return out;
}

// Kinds without a branch here, such as the end of the document, write nothing.
std::string Written(const std::vector<Token>& tokens)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    for (const Token& t : tokens) {
        if (t.kind == XmlPull::kStartTag || t.kind == XmlPull::kEmptyTag) {
            out += "<" + t.name;
            for (const auto& [name, value] : t.attributes) out += " " + name + "=\"" + Escaped(value) + "\"";
            out += t.kind == XmlPull::kEmptyTag ? "/>" : ">";
        } else if (t.kind == XmlPull::kEndTag) {
            out += "</" + t.name + ">";
        } else if (t.kind == XmlPull::kText) {
            out += Escaped(t.text);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, size_t size)
{
    std::vector<Token> first;
    // Input the reader rejects is no finding; the round trip is asked of accepted input alone.
    if (!Read(std::string(reinterpret_cast<const char*>(bytes), size), first)) return 0;
    const std::string text = Written(first);
    std::vector<Token> second;
    // Failing to read the written text counts as a failure just like a differing list.
    if (!Read(text, second) || second != first) {
        std::fprintf(stderr, "XML token round trip changed:\n%s\n", text.c_str());
        std::abort();
    }
    return 0;
}
