#include "translators/nastran/reader/nastran_file_iterator.hpp"

#include <cctype>
#include <cstring>
#include <string>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace {

using KTools::String;

// Columns of a fixed-field line: the keyword in 1-8, data in 9-72, the continuation marker in
// 73-80; nothing beyond column 80 is read.
constexpr int kFirstDataColumn = 8;
constexpr int kMarkerColumn = 72;
constexpr int kLastColumn = 80;
constexpr int kSmallWidth = 8;
constexpr int kLargeWidth = 16;
constexpr int kKeywordWidth = 8;

char At(std::string_view line, int i) { return i >= 0 && i < static_cast<int>(line.size()) ? line[i] : '\0'; }

bool BlankPrefix(std::string_view line, int columns)
{
    for (int i = 0; i < columns && i < static_cast<int>(line.size()); ++i)
        if (line[i] != ' ') return false;
    return true;
}

// A line of blanks and tabs only: as a continuation it adds no field.
bool BlankLine(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

String FromView(std::string_view text) { return String(std::string(text).c_str()); }

// The last character of the line that is not a blank; '\0' for a blank line.
char LastNonBlank(std::string_view line)
{
    for (int i = static_cast<int>(line.size()) - 1; i >= 0; --i)
        if (line[i] != ' ') return line[i];
    return '\0';
}

}  // namespace

// ----- Base -----

NastranFileIterator::~NastranFileIterator() = default;

void NastranFileIterator::ReadCountedLine()
{
    ReadRawLine();
    ++lineNumber;
    tokensCurrent_ = false;
    lineLength = static_cast<int>(std::strlen(line_));
    // A comment keeps its text as written (a set takes its name from it).
    if (lineLength > 0 && line_[0] != '$' && std::memchr(line_, '\t', static_cast<std::size_t>(lineLength)) != nullptr)
        ExpandTabs();
}

void NastranFileIterator::ExpandTabs()
{
    // A tab moves on to the next 8-column field boundary, so the fields of a small-field line
    // stand in their columns as if typed with blanks (a line passed through unexpand reads as
    // before it); in a free-field card it is a blank like any other.
    std::string text;
    text.reserve(static_cast<std::size_t>(lineLength) + kSmallWidth);
    for (int i = 0; i < lineLength; ++i) {
        if (line_[i] == '\t')
            text.append(kSmallWidth - text.size() % kSmallWidth, ' ');
        else
            text.push_back(line_[i]);
    }
    SetLineText(text.data(), static_cast<int>(text.size()));
    lineLength = static_cast<int>(text.size());
}

void NastranFileIterator::SetKeywordForms(const String& stored)
{
    // A card whose keyword starts in column 2 is recognised; two leading blanks leave none.
    std::string upper(stored.CStr());
    if (!upper.empty() && upper[0] == ' ') upper.erase(0, 1);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    upperKeyword = upper.c_str();
    if (!upper.empty() && upper.back() == '*') upper.pop_back();
    baseKeyword = upper.c_str();
}

bool NastranFileIterator::TakePushedOrRead()
{
    if (linePending) {
        linePending = false;
        tokensCurrent_ = false;
        return true;
    }
    const int pushed = pushedBack_.Count();
    if (pushed > 0) {
        const String top = pushedBack_[pushed - 1];
        pushedBack_.Remove(pushed - 1);
        SetLineText(top.CStr(), top.Length());
        lineLength = top.Length();
        return true;
    }
    ReadCountedLine();
    return false;
}

int NastranFileIterator::PassCommentLines()
{
    int first = 0;
    while (!LineView().empty() && LineView()[0] == '$') {
        if (first == 0) first = lineNumber;
        NoteComment(Line());
        ReadCountedLine();
    }
    return first;
}

int NastranFileIterator::PassCommentAndBlankLines(bool& passedBlank)
{
    passedBlank = false;
    int first = PassCommentLines();
    while (!StreamAtEnd() && BlankLine(LineView())) {
        passedBlank = true;
        ReadCountedLine();
        const int comment = PassCommentLines();
        if (first == 0) first = comment;
    }
    return first;
}

void NastranFileIterator::NoteInnerComment(int firstLine) const
{
    // A comment line used to end the card it stood in, so the grids after it were lost without
    // a word; the card now goes on, and the deck is named for whoever reads it elsewhere.
    if (reportName.IsEmpty()) return;
    KTools::Logger::Instance().Warning("%s, line %d: %s %s", reportName.CStr(), firstLine,
                                       KTools::Translate("comment line inside a card passed over:"), upperKeyword.CStr());
}

std::unique_ptr<NastranFileIterator> MakeBulkDataIterator(std::istream& stream)
{
    return std::make_unique<BulkDataIterator>(stream);
}

// ----- Bulk data -----

BulkDataIterator::~BulkDataIterator() = default;

void BulkDataIterator::NextCard()
{
    keyword = String();
    upperKeyword = String();
    baseKeyword = String();
    TakePushedOrRead();
    position = 0;
    if (LineView().empty()) return;
    while (At(LineView(), 0) == '$') {
        NoteComment(Line());
        ReadCountedLine();
        if (LineView().empty()) return;
    }
    const std::string_view line = LineView();
    std::string text(1, line[0]);
    int i = 1;
    for (; i < kKeywordWidth && i < static_cast<int>(line.size()); ++i) {
        const char c = line[i];
        if (c == '\t' || c == ' ' || c == '$' || c == ',') break;
        text.push_back(c);
    }
    position = i;
    keyword = String(text.c_str());
    SetKeywordForms(keyword);
    cardLineNumber = lineNumber;
}

bool BulkDataIterator::LargeKeyword() const
{
    return keyword.Length() > 0 && keyword.CharAt(keyword.Length() - 1) == '*';
}

KTools::String BulkDataIterator::PeekFirstField()
{
    rememberedPosition = position;
    const std::string_view line = LineView();
    const std::size_t comma = line.find(',', static_cast<std::size_t>(position));
    if (comma != std::string_view::npos) {
        const std::size_t next = line.find(',', comma + 1);
        const std::size_t end = next == std::string_view::npos ? line.size() : next;
        position = static_cast<int>(end);
        return FromView(line.substr(comma + 1, end - comma - 1));
    }
    const int width = LargeKeyword() ? kLargeWidth : kSmallWidth;
    const int start = kFirstDataColumn;
    if (start >= static_cast<int>(line.size())) return String();
    const int end = std::min(start + width, static_cast<int>(line.size()));
    position = end;
    return FromView(line.substr(start, end - start));
}

void BulkDataIterator::CutFixed(bool large)
{
    const std::string_view line = LineView();
    const int length = std::min(static_cast<int>(line.size()), kMarkerColumn);
    const int width = large ? kLargeWidth : kSmallWidth;
    for (int start = kFirstDataColumn; start < kMarkerColumn; start += width) {
        if (length <= start) return;   // the line ends at or before this field
        char field[kLargeWidth + 1];
        int used = 0;
        const int end = std::min(start + width, length);
        for (int i = start; i < end; ++i)
            if (line[i] != ' ') field[used++] = line[i];
        field[used] = '\0';
        fields.Append(String(field, used));
        if (end < start + width) return;   // the line ends inside the field
    }
}

void BulkDataIterator::TakeMarker()
{
    const std::string_view line = LineView();
    std::string text;
    for (int i = kMarkerColumn; i < kLastColumn && i < static_cast<int>(line.size()); ++i) {
        const char c = line[i];
        if (c == ' ') {
            const char next = At(line, i + 1);
            if (next == ' ' || next == '\0' || next == '\n' || next == '\r' || i == kLastColumn - 1) break;
        }
        text.push_back(c);
    }
    marker = String(text.c_str());
}

void BulkDataIterator::SplitFree(int start)
{
    // A field's characters are gathered first and stored once: appending them one by one to
    // the stored text measures it again for every character.
    const std::string_view line = LineView();
    bool inField = false;
    std::string text;
    auto close = [&]() {
        fields[-1] = String(text.data(), static_cast<std::int64_t>(text.size()));
        inField = false;
    };
    for (int i = start; i < static_cast<int>(line.size()); ++i) {
        const char c = line[i];
        if (c == ' ') continue;
        if (c == '$') {
            NoteComment(FromView(line.substr(i)));
            break;
        }
        if (!inField) {
            if (c == ',') {
                fields.Append(String());
            } else {
                fields.Append(String());
                text.clear();
                if (c != '\0') text.push_back(c);
                inField = true;
            }
        } else if (c == ',') {
            close();
        } else if (c != '\0') {
            text.push_back(c);
        }
    }
    if (inField) close();
}

void BulkDataIterator::ReadFreeFields()
{
    const std::string_view first = LineView();
    position = static_cast<int>(first.find(',', static_cast<std::size_t>(position))) + 1;
    expectedCount = LargeKeyword() ? 4 : 8;
    SplitFree(position);
    char lastChar = first.empty() ? '\0' : first.back();
    for (;;) {
        ReadCountedLine();
        // Comment and blank lines are no part of the card: the line after them decides whether
        // it goes on.
        bool passedBlank = false;
        const int comment = PassCommentAndBlankLines(passedBlank);
        const std::string_view line = LineView();
        if (BlankLine(line) && StreamAtEnd()) return;
        int start = -1;   // where the continuation's fields start; -1: none on this line
        bool continues = false;
        const std::size_t comma = line.find(',');
        std::string item;
        for (char c : line.substr(0, comma == std::string_view::npos ? line.size() : comma))
            if (c != ' ') item.push_back(c);
        if (!item.empty() && item[0] == '*') {
            // A large-field continuation; the item ahead of it was its marker only when the
            // line held one field more than its form (GRID*,1,,1.5,2.5 ends with data).
            continues = true;
            if (fields.Count() == expectedCount + 1) fields.Remove(fields.Count() - 1);
            start = comma == std::string_view::npos ? -1 : static_cast<int>(comma) + 1;
        } else if (lastChar == ',' && !passedBlank) {
            // A trailing comma goes on with the next line, but not over a blank line: the
            // comma then only closed the card's last field.
            continues = true;
            start = 0;
        } else if (At(line, 0) == ',') {
            continues = true;
            start = 1;
        } else if (fields.Count() == expectedCount + 1 && String(item.c_str()) == fields[-1]) {
            continues = true;
            fields.Remove(fields.Count() - 1);
            start = comma == std::string_view::npos ? -1 : static_cast<int>(comma) + 1;
        }
        if (!continues) {
            linePending = true;
            return;
        }
        if (comment > 0 && !BlankLine(line)) NoteInnerComment(comment);
        cardLines.Append(Line());
        expectedCount += At(line, 0) == '*' ? 4 : 8;
        if (start >= 0) SplitFree(start);
        lastChar = line.empty() ? '\0' : line.back();
    }
}

void BulkDataIterator::ReadFixedFields()
{
    // A line that ends early still holds all its fields: those it leaves out are blank, so that
    // a continuation's fields keep their places in the card (a CQUAD4's thicknesses after a
    // first line that ends with its grids).
    bool large = LargeKeyword();
    int lineStart = 0;
    CutFixed(large);
    TakeMarker();
    for (;;) {
        ReadCountedLine();
        bool passedBlank = false;
        const int comment = PassCommentAndBlankLines(passedBlank);
        const std::string_view line = LineView();
        if (BlankLine(line) && StreamAtEnd()) return;
        const char c0 = At(line, 0);
        int kind = 0;   // 0 ends the card, 1 small-field continuation, 2 large-field
        if (BlankPrefix(line, kFirstDataColumn)) {
            kind = 1;
        } else if (c0 == '*' && (line.size() == 1 || line[1] == ' ')) {
            kind = 2;
        } else if (c0 == '+' && At(line, 1) == ' ') {
            kind = 1;
        } else if (c0 != ' ' && !marker.IsEmpty() && line.substr(0, marker.Length()) == std::string_view(marker.CStr())) {
            const char after = At(line, marker.Length());
            if (marker.Length() == kKeywordWidth || after == ' ' || after == '\0') kind = c0 == '*' ? 2 : 1;
        }
        if (kind == 0) {
            linePending = true;
            return;
        }
        if (comment > 0 && !BlankLine(line)) NoteInnerComment(comment);
        cardLines.Append(Line());
        // A continuation without data adds nothing, not even the blanks before it.
        const std::string_view data = line.size() > static_cast<std::size_t>(kFirstDataColumn)
                                          ? line.substr(kFirstDataColumn, kMarkerColumn - kFirstDataColumn)
                                          : std::string_view();
        if (!BlankLine(data)) {
            const int perLine = (kMarkerColumn - kFirstDataColumn) / (large ? kLargeWidth : kSmallWidth);
            while (fields.Count() < lineStart + perLine) fields.Append(String());
        }
        lineStart = fields.Count();
        large = kind == 2;
        CutFixed(large);
        TakeMarker();
    }
}

const KTools::List<KTools::String>& BulkDataIterator::ReadFields(int count)
{
    fields.Clear();
    cardLines.Clear();
    cardLines.Append(Line());
    const std::string_view line = LineView();
    if (line.find(',', static_cast<std::size_t>(std::min<int>(position, static_cast<int>(line.size())))) != std::string_view::npos) {
        ReadFreeFields();
    } else if (Keyword() == "INCLUDE") {
        // Everything after the first quote, quotes left out; no continuation is read.
        std::string name;
        const std::size_t quote = line.find_first_of("'\"");
        if (quote != std::string_view::npos) {
            for (char c : line.substr(quote + 1))
                if (c != '\'' && c != '"') name.push_back(c);
        } else {
            // A name written without quotes would give no name, and the file would be lost:
            // it is the word after the keyword.
            std::size_t start = static_cast<std::size_t>(std::min<int>(position, static_cast<int>(line.size())));
            while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
            std::size_t end = start;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
            name = std::string(line.substr(start, end - start));
        }
        fields.Append(String(name.c_str()));
        return fields;
    } else {
        ReadFixedFields();
    }
    while (count >= 0 && fields.Count() < count) fields.Append(String());
    return fields;
}

const KTools::List<KTools::String>& BulkDataIterator::ReadCommandFields()
{
    fields.Clear();
    return fields;
}

// ----- Executive and case control -----

ControlDataIterator::~ControlDataIterator() = default;

void ControlDataIterator::NextCard()
{
    keyword = String();
    SetKeywordForms(keyword);
    TakePushedOrRead();
    while (At(LineView(), 0) == '$') {
        NoteComment(Line());
        ReadCountedLine();
    }
    const std::string_view line = LineView();
    int i = 0;
    while (At(line, i) == ' ') ++i;
    std::string text;
    for (; i < static_cast<int>(line.size()); ++i) {
        const char c = line[i];
        if (c == '\t' || c == ' ' || c == ',' || c == '=') break;
        text.push_back(c);
    }
    position = i;
    keyword = String(text.c_str());
    // A command keeps its keyword as written (no blank is dropped: it cannot begin with one).
    upperKeyword = keyword.ToUpper();
    const int length = upperKeyword.Length();
    baseKeyword = length > 0 && upperKeyword.CharAt(length - 1) == '*' ? upperKeyword.Substring(0, length - 1) : upperKeyword;
    cardLineNumber = lineNumber;
}

const KTools::List<KTools::String>& ControlDataIterator::ReadFields(int count)
{
    fields.Clear();
    cardLines.Clear();
    cardLines.Append(Line());
    const std::string_view line = LineView();
    std::string word;
    for (int i = position; i < static_cast<int>(line.size()); ++i) {
        const char c = line[i];
        if (c == ' ') {
            if (!word.empty()) fields.Append(String(word.c_str()));
            word.clear();
        } else if (c == ',') {
            fields.Append(String());
        } else if (c == '=') {
            fields.Append(String("="));
        } else {
            word.push_back(c);
        }
    }
    fields.Append(String(word.c_str()));
    position = static_cast<int>(line.size());
    // Padded as promised: a bulk-data card met before BEGIN BULK reads its fields by index.
    while (fields.Count() < count) fields.Append(String());
    return fields;
}

const KTools::List<KTools::String>& ControlDataIterator::ReadCommandFields()
{
    fields.Clear();
    std::string item;
    int start = position;
    for (;;) {
        const std::string_view line = LineView();
        for (int i = start; i < static_cast<int>(line.size()); ++i) {
            const char c = line[i];
            if (c == ' ' || c == ',') {
                if (!item.empty()) fields.Append(String(item.c_str()));
                item.clear();
            } else if (c == '=') {
                fields.Append(String("="));
            } else {
                item.push_back(c);
            }
        }
        // A line ending with a comma continues on the next line from its first character;
        // comment lines between them are passed over (read as items, "$" would join the set).
        if (LastNonBlank(line) == ',' && !StreamAtEnd()) {
            ReadCountedLine();
            const int comment = PassCommentLines();
            if (comment > 0 && !(LineView().empty() && StreamAtEnd())) NoteInnerComment(comment);
            start = 0;
            continue;
        }
        fields.Append(String(item.c_str()));
        position = static_cast<int>(line.size());
        return fields;
    }
}

void ControlDataIterator::SkipCard()
{
    cardLines.Clear();
    cardLines.Append(Line());
    while (LastNonBlank(LineView()) == ',' && !StreamAtEnd()) {
        ReadCountedLine();
        const int comment = PassCommentLines();
        if (comment > 0 && !(LineView().empty() && StreamAtEnd())) NoteInnerComment(comment);
        cardLines.Append(Line());
    }
}
