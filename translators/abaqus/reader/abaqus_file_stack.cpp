#include "translators/abaqus/reader/abaqus_file_stack.hpp"

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "ktools/io/platform.hpp"

namespace {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

constexpr bool IsEnd(char c) { return c == '\0' || c == '\n' || c == '\r' || static_cast<unsigned char>(c) == 255; }

// What a character is to the split: text that goes on a field, a blank, a comma, a double quote,
// or the end of the line. One lookup answers, so a field's end costs no chain of comparisons.
enum CharClass : unsigned char { kText, kBlankChar, kComma, kQuote, kLineEnd };

constexpr std::array<CharClass, 256> kCharClass = [] {
    std::array<CharClass, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        classes[static_cast<std::size_t>(c)] = IsEnd(ch)     ? kLineEnd
                                               : IsBlank(ch) ? kBlankChar
                                               : ch == ','   ? kComma
                                               : ch == '"'   ? kQuote
                                                             : kText;
    }
    return classes;
}();

CharClass ClassOf(char c) { return kCharClass[static_cast<unsigned char>(c)]; }

}  // namespace

// ----- AbaqusFileIterator -----

AbaqusFileIterator::AbaqusFileIterator(std::istream& stream) : KTools::FileIteratorCsv(stream, 0) {}

AbaqusFileIterator::~AbaqusFileIterator() = default;

void AbaqusFileIterator::SplitLine()
{
    // Each field goes into the slot of the previous line's field where there is one, reusing
    // its storage; the slots past the last field are dropped.
    const std::vector<std::string_view>& fields = Fields();
    const int count = static_cast<int>(fields.size());
    for (int i = 0; i < count; ++i) SetToken(i, fields[i].data(), fields[i].data() + fields[i].size());
    KeepTokens(count);
}

std::string AbaqusKeywordLineText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && IsBlank(text[i])) ++i;
    bool quoted = false;
    while (i < n) {
        const char c = text[i];
        if (quoted || !IsBlank(c)) {
            if (c == '"') quoted = !quoted;
            out.push_back(c);
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < n && IsBlank(text[end])) ++end;
        const char before = out.empty() ? '\0' : out.back();
        const char after = end < n ? text[end] : '\0';
        if (before == ',')
            out.append(text.substr(i, end - i));  // the layout after a comma stays as written
        else if (before != '*' && before != '=' && after != ',' && after != '=' && after != '\0')
            out.push_back(' ');  // between two words of a name: one blank
        i = end;
    }
    return out;
}

KTools::String AbaqusUnquoted(const KTools::String& text)
{
    if (text.Find('"') < 0) return text;
    std::string out;
    out.reserve(static_cast<std::size_t>(text.Length()));
    for (const char* p = text.CStr(); *p != '\0'; ++p)
        if (*p != '"') out.push_back(*p);
    return KTools::String(out.c_str());
}

void AbaqusSplitParameter(const KTools::String& field, KTools::String& name, KTools::String& value)
{
    int eq = -1;
    bool quoted = false;
    for (int i = 0; i < field.Length() && eq < 0; ++i) {
        const char c = field.CharAt(i);
        if (c == '"') quoted = !quoted;
        else if (c == '=' && !quoted) eq = i;
    }
    const KTools::String nameText = eq < 0 ? field : field.Substring(0, eq);
    const std::string_view nameView(nameText.CStr(), static_cast<std::size_t>(nameText.Length()));
    name = KTools::String(AbaqusKeywordLineText(nameView).c_str());
    value = eq < 0 ? KTools::String() : AbaqusUnquoted(KTools::TrimBlanks(field.Substring(eq + 1, -1)));
}

void AbaqusFileIterator::ScanFields()
{
    fields_.clear();
    const char* p = line_;
    while (ClassOf(*p) == kBlankChar) ++p;
    if (ClassOf(*p) == kLineEnd) return;  // a blank line gives no field
    for (;;) {
        // One field from its first character that is not a blank: runs of field text and blanks
        // taken in one go, a double quote opening a stretch that runs to the next quote. The
        // field ends at its last character that is not a blank.
        const char* const start = p;
        const char* last = p;
        CharClass next = ClassOf(*p);
        for (;;) {
            if (next == kText) {
                do ++p;
                while ((next = ClassOf(*p)) == kText);
                last = p;
            } else if (next == kBlankChar) {
                next = ClassOf(*++p);
            } else if (next == kQuote) {
                ++p;
                while (*p != '"' && !IsEnd(*p)) ++p;
                if (IsEnd(*p)) {
                    // A quote left open: the field runs to the end of the line, trailing blanks
                    // dropped, and never beyond the line.
                    last = p;
                    while (last > start && IsBlank(last[-1])) --last;
                    fields_.emplace_back(start, static_cast<std::size_t>(last - start));
                    return;
                }
                last = ++p;
                next = ClassOf(*p);
            } else {
                break;  // a comma or the end of the line
            }
        }
        fields_.emplace_back(start, static_cast<std::size_t>(last - start));
        if (next == kLineEnd) return;
        // Past the comma: a line that ends there ends with an empty field.
        do next = ClassOf(*++p);
        while (next == kBlankChar);
        if (next == kLineEnd) {
            fields_.emplace_back(p, 0);
            return;
        }
    }
}

namespace {

// Whether a line gives at least one field: any character before its end but a blank or tab.
bool HasField(const char* p)
{
    for (; !IsEnd(*p); ++p)
        if (!IsBlank(*p)) return true;
    return false;
}

// Whether a line is a keyword line: its first non-blank character is '*' and the next one is
// not (a comment).
bool IsKeywordText(const char* p)
{
    while (IsBlank(*p)) ++p;
    return p[0] == '*' && p[1] != '*';
}

}  // namespace

void AbaqusFileIterator::PassBlankLines()
{
    while (!HasField(line_)) {
        if (stream_.eof()) {
            line_[0] = '\0';
            break;
        }
        ++blankLinesBefore_;
        ReadRawLine();
    }
}

void AbaqusFileIterator::JoinKeywordLine()
{
    if (!IsKeywordText(line_)) return;
    // Only a keyword line with a second field continues, when it ends in a comma.
    auto continues = [this] {
        const std::vector<std::string_view>& fields = Fields();
        return fields.size() >= 2 && fields.back().empty();
    };
    std::string joined(line_);
    const bool continued = continues();
    if (continued) {
        while (!stream_.eof()) {
            ReadRawFieldLine();
            if (line_[0] == '\0') break;  // the input ended
            joined += line_;
            // Each joined line is split alone, so a long continued line costs one pass over it.
            if (!continues()) break;
        }
    }
    const std::string settled = AbaqusKeywordLineText(joined);
    if (!continued && settled == joined) return;  // written as it reads: the text stays
    SetLineText(settled.data(), static_cast<int>(settled.size()));
}

bool AbaqusFileIterator::IsComment() const
{
    const char* p = line_;
    while (*p == ' ') ++p;
    return p[0] == '*' && p[1] == '*';
}

void AbaqusFileIterator::SkipComments()
{
    while (IsComment()) {
        lastComment_ = KTools::String(line_);
        ReadLine();
    }
    int i = 0;
    while (line_[i] == ' ') ++i;
    if (i > 0 && line_[i] == '*') {
        const std::string text(line_ + i);
        SetLineText(text.data(), static_cast<int>(text.size()));
    }
}

void AbaqusFileIterator::Begin()
{
    stream_.clear();
    stream_.seekg(0);
    // A byte-order mark written by some editors is no part of the first line: a comment or a
    // keyword there must still be one.
    char mark[3] = {0, 0, 0};
    if (!stream_.read(mark, 3) || std::memcmp(mark, "\xEF\xBB\xBF", 3) != 0) {
        stream_.clear();
        stream_.seekg(0);
    }
    pushedBack_.Clear();
    ReadLine();
    SkipComments();
}

// ----- AbaqusFileStack -----

void AbaqusFileStack::Fail(const KTools::String& reason)
{
    const bool open = Depth() > 0;
    throw FormatError(FileName(), open ? Top().LineNumber() : 0, reason);
}

void AbaqusFileStack::Open(const KTools::String& name)
{
    OpenFile(name);
    // A file whose first line is an include goes on in the included file.
    if (IsIncludeLine()) Settle();
}

void AbaqusFileStack::OpenFile(const KTools::String& name)
{
    // An include is looked up beside the file that includes it and beside the main file, as
    // the other readers of multi-file inputs do.
    KTools::List<KTools::String> directories;
    if (Depth() > 0) {
        directories.Append(FileName().DirName());
        directories.Append(FileNames()[0].DirName());
    }
    const auto beside = IncludeFiles::Beside::kNameThenFileName;
    std::unique_ptr<std::ifstream> stream;
    KTools::String opened = IncludeFiles::FindAndOpen(name, directories, beside, stream);
    KTools::String relative = name;
    relative.Replace('\\', '/');
    if (!stream && Depth() > 0 && !relative.IsEmpty() && relative.CharAt(0) != '/') {
        // A path below the including file's folder whose letter case differs on this system.
        const KTools::String below(KTools::JoinPath(FileName().DirName().CStr(), relative.CStr()).c_str());
        opened = IncludeFiles::FindAndOpen(below, KTools::List<KTools::String>(), beside, stream);
    }
    PushOrThrow<FileOpenError>(name, std::move(stream), opened,
                               [](std::istream& input) { return std::make_unique<AbaqusFileIterator>(input); });
    Top().SetFileName(opened);
    Top().Begin();
}

bool AbaqusFileStack::IsIncludeLine()
{
    if (Depth() == 0) return false;
    AbaqusFileIterator& top = Top();
    // The first field opens with '*' only where the line's first character past the blanks is
    // one: a data line is answered without splitting it (the pre-scan splits keyword lines alone).
    const char* text = top.LineText();
    while (IsBlank(*text)) ++text;
    if (*text != '*') return false;
    if (top.NumValues() < 2) return false;
    const KTools::String& first = top[0];
    return first.CharAt(0) == '*' && first.Substring(1, 8).ToUpper() == "INCLUDE";
}

KTools::String AbaqusFileStack::IncludeName()
{
    AbaqusFileIterator& top = Current();
    if (top.NumValues() < 2) return KTools::String();
    // INPUT, or any name of three letters and more that starts like it (INP, INPU, INPUTFILE as
    // before), blanks aside.
    KTools::String name;
    KTools::String value;
    AbaqusSplitParameter(top[1], name, value);
    KTools::RemoveBlanks(name);
    name.MakeUpper();
    const bool input = name.Substring(0, 5) == "INPUT" || name == "INP" || name == "INPU";
    return input ? value : KTools::String();
}

void AbaqusFileStack::Settle()
{
    for (;;) {
        while (Top().Exhausted()) {
            Pop();
            if (Depth() == 0) return;
            Top().NextLine();
        }
        if (!IsIncludeLine()) return;
        const KTools::String name = IncludeName();
        try {
            OpenFile(name);
        } catch (const FileOpenError& error) {
            // Carries the main file's name, and the failure's own text where it is more than a
            // name (a cycle, a bound).
            throw FileOpenError(FileNames()[0], error.reason,
                                error.reason == FileOpenError::kCannotOpen ? KTools::String() : error.Message());
        }
        // The include's first line is current; it may itself be an include, or the include
        // may hold no line at all.
    }
}

KTools::String AbaqusFileStack::Line() { return KTools::String(Current().LineText()); }

AbaqusFileIterator& AbaqusFileStack::EndIterator()
{
    return TopOrEnd([](AbaqusFileIterator& end) { end.Begin(); });
}
