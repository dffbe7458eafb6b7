/*
 * Turns a text file into rows of fields and then into one cell per quantity. ReadFile and
 * ReadLines give the lines that hold a token, Parse keeps those between the markers, splits them
 * and writes kMissingField for missing values, and Columns picks fields by column and turns that
 * mark into an empty cell. No state is kept between calls, so after a change of settings the same
 * lines can be parsed again without reading the file.
 */
#include "gui/load_schedule/models/text_column_splitter.hpp"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "ktools/io/file_iterator.hpp"

namespace KelLoad {

namespace {

constexpr int kFileReadErrorCode = 140;

KTools::String ErrorText(const KTools::String& fileName, int lineNumber, const KTools::String& reason)
{
    if (lineNumber > 0)
        return KTools::String::Format("%s, line %d: %s", fileName.CStr(), lineNumber, reason.CStr());
    return KTools::String::Format("%s: %s", fileName.CStr(), reason.CStr());
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

TextColumnSplitter::ReadError::ReadError(const KTools::String& file, int line, const KTools::String& why)
    : KTools::ExceptBase(kFileReadErrorCode, ErrorText(file, line, why)), fileName(file), lineNumber(line), reason(why)
{
}

TextLines TextColumnSplitter::ReadLines(std::istream& in, const KTools::String& fileName)
{
    TextLines lines;
    KTools::FileIterator it(in, 0);
    it.SetFileName(fileName);
    try {
        for (;;) {
            it.ReadLine();
            // Without raw lines the reader passes over lines that hold no token; at the end the
            // current line is empty, or the last line when the file ends without a line end.
            if (it.NumValues() > 0) lines.Append(it.Line());
            if (it.AtEndOfInput()) break;
        }
    } catch (const KTools::FileIterator::LineTooLongExc& e) {
        // Rethrown as ReadError so that callers need to catch one type for both kinds of read
        // failure.
        throw ReadError(fileName, e.LineNumber(), "line too long");
    }
    // bad() and not fail(): reaching the end of input can set the fail bit on a good read. The
    // line reported is the one after the last line read.
    if (in.bad()) throw ReadError(fileName, it.LineNumber() + 1, "the file could not be read");
    return lines;
}

TextLines TextColumnSplitter::ReadFile(const KTools::String& path)
{
    // Only a plain file is opened: a directory gives no lines, and a pipe or a device could
    // block the reader or never end.
    std::error_code ec;
    // With the error code overload a path that cannot be examined gives false instead of throwing,
    // so an absent file ends in the same ReadError as a directory.
    if (!std::filesystem::is_regular_file(path.CStr(), ec)) throw ReadError(path, 0, "not a readable file");
    std::ifstream in(path.CStr(), std::ios::binary);
    if (!in) throw ReadError(path, 0, "the file could not be opened");
    return ReadLines(in, path);
}

bool TextColumnSplitter::PresetsCommas(const KTools::String& path) { return path.Extension().ToLower() == "csv"; }

bool TextColumnSplitter::BeginsWith(const KTools::String& line, const KTools::String& marker)
{
    // An empty marker has n = 0 and would match every line, which is why Parse tests for empty
    // markers before calling.
    const int n = marker.Length();
    return line.Length() >= n && std::memcmp(line.CStr(), marker.CStr(), static_cast<std::size_t>(n)) == 0;
}

KTools::List<KTools::String> TextColumnSplitter::BlankSplit(const KTools::String& line)
{
    KTools::List<KTools::String> fields;
    const char* text = line.CStr();
    const int n = line.Length();
    int i = 0;
    while (i < n) {
        while (i < n && IsBlank(text[i])) ++i;
        const int start = i;
        while (i < n && !IsBlank(text[i])) ++i;
        if (i > start) fields.Append(KTools::String(text + start, i - start));
    }
    return fields;
}

KTools::List<KTools::String> TextColumnSplitter::CommaSplit(const KTools::String& line)
{
    KTools::List<KTools::String> fields;
    const char* text = line.CStr();
    const int n = line.Length();
    int start = 0;
    // i runs up to n so that the end of the line closes the last field as a comma would: "a,,b,"
    // gives a, empty, b, empty.
    for (int i = 0; i <= n; ++i) {
        if (i < n && text[i] != ',') continue;
        int a = start;
        int b = i;
        while (a < b && IsBlank(text[a])) ++a;
        while (b > a && IsBlank(text[b - 1])) --b;
        fields.Append(KTools::String(text + a, b - a));
        start = i + 1;
    }
    return fields;
}

TextRows TextColumnSplitter::Parse(const TextLines& lines, const TextSplitSettings& settings)
{
    TextRows rows;
    int first = 0;
    if (!settings.startMarker.IsEmpty()) {
        first = lines.Count();  // no line begins with the marker: no data
        for (int i = 0; i < lines.Count(); ++i)
            if (BeginsWith(lines[i], settings.startMarker)) {
                first = i + 1;
                break;
            }
    }
    const bool commas = settings.delimiter == 1;
    const KTools::String& flag = settings.missingFlag;
    const KTools::String& end = settings.endMarker;
    for (int i = first; i < lines.Count(); ++i) {
        const KTools::String& line = lines[i];
        // A line that holds only the end marker is data; a longer one beginning with it ends them.
        if (!end.IsEmpty() && line.Length() > end.Length() && BeginsWith(line, end)) break;
        KTools::List<KTools::String> fields = commas ? CommaSplit(line) : BlankSplit(line);
        // Only a set flag brings in the mark. Without one, an empty field between commas stays
        // empty, and Columns gives an empty cell either way.
        if (!flag.IsEmpty())
            for (KTools::String& field : fields)
                if (field == flag || (commas && field.IsEmpty())) field = kMissingField;
        rows.Append(std::move(fields));
    }
    return rows;
}

bool TextColumnSplitter::ParseWithMarkerReset(const TextLines& lines, TextSplitSettings& settings, TextRows& rows)
{
    rows = Parse(lines, settings);
    if (rows.Count() > 0) return false;
    // Noted before the markers are cleared. The answer is true even when the second parse finds no
    // row either, so it tells of the reset and not of data.
    const bool hadMarkers = !settings.startMarker.IsEmpty() || !settings.endMarker.IsEmpty();
    settings.startMarker = KTools::String();
    settings.endMarker = KTools::String();
    rows = Parse(lines, settings);
    return hadMarkers;
}

TextRows TextColumnSplitter::Columns(const TextRows& rows, const KTools::List<int>& roleColumns)
{
    TextRows out;
    for (const KTools::List<KTools::String>& row : rows) {
        KTools::List<KTools::String> cells;
        for (const int column : roleColumns) {
            // The range is tested before row[column] is read, as rows may differ in length.
            if (column < 0 || column >= row.Count() || row[column] == kMissingField)
                cells.AppendDefault();
            else
                cells.Append(row[column]);
        }
        out.Append(std::move(cells));
    }
    return out;
}

bool TextColumnSplitter::AssignmentComplete(const TextQuantities& quantities,
                                            const KTools::List<KTools::List<int>>& quantityColumns)
{
    for (int k = 1; k < quantities.Count(); ++k) {
        if (!quantities[k].second) continue;
        // A record that stops before quantity k counts as no column for k, so it fails instead of
        // being read out of range.
        if (k >= quantityColumns.Count() || quantityColumns[k].Count() != 1) return false;
    }
    return true;
}

}  // namespace KelLoad
