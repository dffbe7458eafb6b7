#include "records/base/retained_nodes_file.hpp"

#include <climits>
#include <string>

#include "ktools/io/file_iterator.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/int_list.hpp"
#include "records/base/section_text.hpp"

using KTools::String;

namespace {

constexpr const char* kKeyword = "RETAINED_NODES";

// A token longer than this is no id whatever it holds: only its start is kept for the message.
constexpr std::size_t kTokenKept = 24;

[[noreturn]] void Refuse(const String& fileName, const String& reason)
{
    KCore::FileReadError error(fileName);
    error.reason = reason;
    throw error;
}

[[noreturn]] void RefuseLine(const String& fileName, int line, const String& what)
{
    Refuse(fileName, String::Format(KTools::Translate("line %d: %s"), line, what.CStr()));
}

// A token as a message shows it: bytes other than printable ASCII as \xNN, "..." where cut.
String Shown(const std::string& token, bool cut)
{
    String out;
    for (const char c : token) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f) out += String(std::string(1, c).c_str());
        else out += String::Format("\\x%02X", u);
    }
    if (cut) out += "...";
    return out;
}

// One token, an id to be: its first kTokenKept characters and whether all of it is digits
// after an optional leading sign.
class Token {
public:
    bool Empty() const { return length_ == 0; }

    void Add(char c)
    {
        const bool digit = c >= '0' && c <= '9';
        if (!(digit || ((c == '-' || c == '+') && length_ == 0))) numeric_ = false;
        if (text_.size() < kTokenKept) text_ += c;
        ++length_;
    }

    void Add(const String& text)
    {
        for (const char* c = text.CStr(); *c != '\0'; ++c) Add(*c);
    }

    // The id the token gives; else refuses the file naming the line and why.
    int Id(const String& fileName, int line) const
    {
        const bool negative = text_[0] == '-';
        const bool signed_ = negative || text_[0] == '+';
        const bool cut = length_ > text_.size();
        if (!numeric_ || (signed_ && length_ == 1))
            RefuseLine(fileName, line,
                       String::Format(KTools::Translate("\"%s\" is not a node id (a whole number)"),
                                      Shown(text_, cut).CStr()));
        long long value = 0;
        for (std::size_t i = signed_ ? 1 : 0; i < text_.size() && value <= INT_MAX; ++i)
            value = value * 10 + (text_[i] - '0');
        if (negative || value == 0)
            RefuseLine(fileName, line,
                       String::Format(KTools::Translate("%s is not a node id (node ids are 1 or more)"),
                                      Shown(text_, cut).CStr()));
        if (cut || value > INT_MAX)
            RefuseLine(fileName, line,
                       String::Format(KTools::Translate("%s is too large for a node id (the largest is %d)"),
                                      Shown(text_, cut).CStr(), INT_MAX));
        return static_cast<int>(value);
    }

    void Clear()
    {
        text_.clear();
        length_ = 0;
        numeric_ = true;
    }

private:
    std::string text_;
    std::size_t length_ = 0;
    bool numeric_ = true;
};

// Whether the file is the section: its first token is the keyword, or the line after its first
// line with tokens is the section's opening bracket (a section under another keyword).
bool IsSection(KTools::FileIterator& it)
{
    it.ReadLine();
    if (it.NumValues() == 0) return false;
    if (it[0] == kKeyword) return true;
    it.ReadLine();
    return it.NumValues() == 1 && it[0] == "(";
}

// The section's values again, now that the section reads: the line of each, and each a node id
// (the section's own reader takes any int, and a number beyond one as the nearest int).
void CheckSectionValues(std::istream& in, RetainedNodesFile& file)
{
    KTools::FileIterator it(in, 0);
    it.Rewind();
    for (int i = 0; i < 4; ++i) it.NextLine();  // the keyword, "(", "VERSION:" and "LEN:" lines
    const int count = file.ids.Count();
    for (int index = 0; index < count;) {
        it.NextLine();
        for (int j = 0; j < IntList::kPerLine && index < count; ++j, ++index) {
            Token token;
            token.Add(it[j]);
            file.ids[index] = token.Id(file.fileName, it.LineNumber());
            file.lines.Append(it.LineNumber());
        }
    }
}

void ReadSection(std::istream& in, RetainedNodesFile& file)
{
    KTools::FileIterator it(in, 0);
    it.SetFileName(file.fileName);
    try {
        IntList::Read(file.ids, it);
        CheckSectionValues(in, file);
    } catch (const SectionText::SectionReadError& e) {
        RefuseLine(file.fileName, e.LineNumber(), e.reason);
    } catch (const KTools::FileIterator::NumValuesExc& e) {
        RefuseLine(file.fileName, e.LineNumber(), String(KTools::Translate("too few values on the line")));
    } catch (const KTools::FileIterator::LineTooLongExc& e) {
        RefuseLine(file.fileName, e.LineNumber(),
                   String::Format(KTools::Translate("line longer than %lld characters"), e.limit));
    }
}

// The list form, read a character at a time: no line or token is held whole, so a file of any
// shape costs no more memory than its ids.
void ReadList(std::istream& in, RetainedNodesFile& file)
{
    using Traits = std::istream::traits_type;
    std::streambuf* buf = in.rdbuf();
    int line = 1;
    Token token;
    bool comment = false;
    bool afterCr = false;  // the LF of a CR LF ends no second line
    const auto endToken = [&] {
        if (token.Empty()) return;
        file.ids.Append(token.Id(file.fileName, line));
        file.lines.Append(line);
        token.Clear();
    };
    const auto take = [&](char c) {
        const bool crLf = afterCr && c == '\n';
        afterCr = c == '\r';
        if (crLf) return;
        if (c == '\n' || c == '\r') {
            endToken();
            ++line;
            comment = false;
        } else if (comment) {
        } else if (c == '#') {
            endToken();
            comment = true;
        } else if (c == ' ' || c == '\t' || c == ',') {
            endToken();
        } else {
            token.Add(c);
        }
    };
    // A byte-order mark, as some editors begin a UTF-8 text with, is no part of the list; the
    // bytes of anything else are taken as they come.
    static constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
    char start[3];
    int started = 0;
    while (started < 3 && Traits::eq_int_type(buf->sgetc(), Traits::to_int_type(kByteOrderMark[started])))
        start[started++] = Traits::to_char_type(buf->sbumpc());
    if (started < 3)
        for (int i = 0; i < started; ++i) take(start[i]);
    for (Traits::int_type next = buf->sbumpc(); !Traits::eq_int_type(next, Traits::eof()); next = buf->sbumpc())
        take(Traits::to_char_type(next));
    endToken();
}

}  // namespace

RetainedNodesFile RetainedNodesFile::Read(std::istream& in, const String& fileName)
{
    RetainedNodesFile file;
    file.fileName = fileName;
    bool section = false;
    {
        KTools::FileIterator it(in, 0);
        it.SetFileName(fileName);
        try {
            section = IsSection(it);
        } catch (const KTools::FileIterator::LineTooLongExc& e) {
            RefuseLine(fileName, e.LineNumber(),
                       String::Format(KTools::Translate("line longer than %lld characters"), e.limit));
        }
        it.Rewind();
    }
    if (!in) Refuse(fileName, String(KTools::Translate("the file cannot be read again from its start")));
    if (section) ReadSection(in, file);
    else ReadList(in, file);
    // An empty section is the database's own way of saying none; a list without an id is a
    // file given by mistake.
    if (!section && file.ids.Count() == 0) Refuse(fileName, String(KTools::Translate("the file names no node")));
    return file;
}

KCore::FileReadError RetainedNodesFile::NodeNotInModel(int index) const
{
    KCore::FileReadError error(fileName);
    const String what = String::Format(KTools::Translate("node %d is not a node of the model"), ids[index]);
    error.reason = String::Format(KTools::Translate("line %d: %s"), lines[index], what.CStr());
    return error;
}
