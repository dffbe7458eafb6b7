/*
 * Turns delimited text into load spectra: lines are read from a stream or file, split into cells
 * at commas or blanks, and three chosen columns become ranges with a maximum, a minimum and a
 * count. For a file the order is ReadFile, Split, BuildFromFile; cells edited in a table go
 * straight to FromTable. Both ways end in AddRange, which keeps ranges and cycle total in step.
 * Reading problems are thrown as ReadError, while Build and FromTable return a reason and a row
 * index. A cell that holds no number counts as zero and is not an error.
 */
#include "gui/load_schedule/models/cycle_file_parser.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <climits>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "ktools/io/file_iterator.hpp"

namespace KelLoad {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One range's values before they are checked and appended.
struct RangeCells {
    double max = 0.0;
    double min = 0.0;
    // Held in 64 bits so that a count too large for the record arrives here unchanged and can be
    // refused by AddRange instead of wrapping.
    std::int64_t count = 0;
};

// Appends the range unless all three values are zero; false (with `reason`) when the count or
// the running total passes the record's int range.
bool AddRange(LoadSpectrum& spectrum, std::int64_t& total, const RangeCells& cells, KTools::String& reason)
{
    // Also drops rows of plain text or empty cells, since those read as zeros.
    if (cells.max == 0.0 && cells.min == 0.0 && cells.count == 0) return true;
    if (cells.count > INT_MAX || cells.count < INT_MIN) {
        reason = KTools::String::Format("the count %lld is beyond the largest count of a spectrum range (%d)",
                                        static_cast<long long>(cells.count), INT_MAX);
        return false;
    }
    // Cannot overflow, as both parts lie within the int range by now. With a total of 2147483640,
    // a count of 10 gives 2147483650, which is above 2147483647 and is refused before the spectrum
    // is touched.
    const std::int64_t sum = total + cells.count;
    if (sum > INT_MAX || sum < INT_MIN) {
        reason = KTools::String::Format("the spectrum's cycles pass %d, the most a spectrum holds", INT_MAX);
        return false;
    }
    LoadSpectrum::SpectrumItem item;
    item.smax = cells.max;
    item.smin = cells.min;
    item.count = static_cast<int>(cells.count);
    spectrum.ranges.Append(item);
    if (item.count > 1) spectrum.hasRepeats = true;
    total = sum;
    spectrum.numCycles = static_cast<int>(total);
    return true;
}

LoadSpectrum NewSpectrum(const KTools::String& label)
{
    LoadSpectrum s;
    s.label = label;
    return s;
}

}  // namespace

TextLines SpectrumParser::ReadLines(std::istream& in, const KTools::String& fileName)
{
    TextLines lines;
    KTools::FileIterator it(in, 1);
    it.SetFileName(fileName);
    try {
        for (;;) {
            it.ReadLine();
            if (it.AtEndOfInput()) {
                // The text read when the input ends is a last line without its line end.
                const KTools::String last = it.Line();
                if (!last.IsEmpty()) lines.Append(last);
                break;
            }
            lines.Append(it.Line());
        }
    } catch (const KTools::FileIterator::LineTooLongExc& e) {
        throw ReadError(fileName, e.LineNumber(), "line too long");
    }
    // A failed read can end the loop just like the end of the input, so without this check a
    // partly read file would pass as complete.
    if (in.bad()) throw ReadError(fileName, it.LineNumber() + 1, "the file could not be read");
    return lines;
}

TextLines SpectrumParser::ReadFile(const KTools::String& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path.CStr(), ec)) throw ReadError(path, 0, "not a readable file");
    std::ifstream in(path.CStr(), std::ios::binary);
    if (!in) throw ReadError(path, 0, "the file could not be opened");
    return ReadLines(in, path);
}

bool SpectrumParser::PresetsCommas(const KTools::String& path) { return TextColumnSplitter::PresetsCommas(path); }

KTools::List<KTools::String> SpectrumParser::SplitOnBlanks(const KTools::String& line)
{
    return TextColumnSplitter::BlankSplit(line);
}

// Keeps empty cells so that columns stay in place: "1,,3" gives three cells and "1,2," gives three
// with the last one empty. An empty line gives no cells at all.
KTools::List<KTools::String> SpectrumParser::SplitOnCommas(const KTools::String& line)
{
    KTools::List<KTools::String> cells;
    const char* text = line.CStr();
    const int n = line.Length();
    if (n == 0) return cells;
    int start = 0;
    for (int i = 0; i < n; ++i) {
        if (text[i] != ',') continue;
        cells.Append(KTools::String(text + start, i - start));
        start = i + 1;
    }
    cells.Append(KTools::String(text + start, n - start));
    return cells;
}

TextRows SpectrumParser::Split(const TextLines& lines, int delimiter)
{
    TextRows rows;
    // Delimiter 1 means commas, any other value blanks. Each line yields exactly one row, even an
    // empty one, so row indexes match line indexes; BuildFromFile relies on that for its line
    // numbers.
    for (const KTools::String& line : lines) rows.Append(delimiter == 1 ? SplitOnCommas(line) : SplitOnBlanks(line));
    return rows;
}

// One character that cannot occur in a number is enough: "Max,Min" is a header because of its "M",
// "1.5e3, -2" is not, and neither is an empty line.
bool SpectrumParser::LooksLikeHeader(const KTools::String& line)
{
    for (const char* p = line.CStr(); *p != '\0'; ++p) {
        const char c = *p;
        const bool numeric = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E' ||
                             c == ',' || IsBlank(c);
        if (!numeric) return true;
    }
    return false;
}

// Reads the number at the start of the cell and ignores what follows it, so "12.5 ksi" gives 12.5,
// while "abc" and "+-3" give 0.
double SpectrumParser::ReadNumber(const KTools::String& cell)
{
    const char* p = cell.CStr();
    const char* end = p + cell.Length();
    while (p < end && IsBlank(*p)) ++p;
    // from_chars takes a minus but no plus; a plus followed by another sign is no number.
    if (p < end && *p == '+') {
        ++p;
        if (p < end && (*p == '-' || *p == '+')) return 0.0;
    }
    double value = 0.0;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond the double range: the sign's infinity for a value too large, zero too small.
        const bool negative = *p == '-';
        // from_chars reports too large and too small with the same error, so the text decides:
        // 1e400 has no minus after the "e" and becomes infinity, 1e-400 becomes zero. Without an
        // exponent, a nonzero digit before the point means too large.
        const char* exponent = std::find_if(p, result.ptr, [](char c) { return c == 'e' || c == 'E'; });
        bool tooLarge = false;
        if (exponent != result.ptr) {
            tooLarge = exponent + 1 < result.ptr && exponent[1] != '-';
        } else {
            for (const char* q = p; q < result.ptr && *q != '.'; ++q)
                if (*q >= '1' && *q <= '9') tooLarge = true;
        }
        if (tooLarge) return negative ? -HUGE_VAL : HUGE_VAL;
        return negative ? -0.0 : 0.0;
    }
    if (result.ec != std::errc()) return 0.0;
    return value;
}

std::int64_t SpectrumParser::ReadInteger(const KTools::String& cell)
{
    const char* p = cell.CStr();
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const int digit = *p - '0';
        // Tested before multiplying, because signed overflow is undefined. At 922337203685477580 a
        // next digit 7 still fits, while 8 returns INT64_MAX. Negative values are built downwards
        // so that INT64_MIN itself can be reached. Such a clamped count is later refused by
        // AddRange.
        if (!negative && value > (INT64_MAX - digit) / 10) return INT64_MAX;
        if (negative && value < (INT64_MIN + digit) / 10) return INT64_MIN;
        value = negative ? value * 10 - digit : value * 10 + digit;
    }
    return value;
}

SpectrumBuild SpectrumParser::Build(const TextRows& rows, bool ignoreFirstRow, const SpectrumColumns& columns)
{
    SpectrumBuild out;
    std::int64_t total = 0;
    for (int r = ignoreFirstRow ? 1 : 0; r < rows.Count(); ++r) {
        const KTools::List<KTools::String>& row = rows[r];
        if (row.Count() < 3) continue;
        if (columns.max < 0 || columns.min < 0) continue;
        // Rows that lack a chosen column are skipped without an error. A negative count column
        // passes this test and means one cycle per row.
        if (columns.max >= row.Count() || columns.min >= row.Count() || columns.count >= row.Count()) continue;
        RangeCells cells;
        cells.max = ReadNumber(row[columns.max]);
        cells.min = ReadNumber(row[columns.min]);
        cells.count = columns.count >= 0 ? ReadInteger(row[columns.count]) : 1;
        if (!AddRange(out.spectrum, total, cells, out.reason)) {
            out.ok = false;
            out.faultRow = r;
            // Ranges gathered before the faulty row are thrown away, so a failed build never hands
            // back part of a spectrum.
            out.spectrum = LoadSpectrum();
            return out;
        }
    }
    return out;
}

LoadSpectrum SpectrumParser::BuildFromFile(const TextRows& rows, bool ignoreFirstRow, const SpectrumColumns& columns,
                                           const KTools::String& fileName)
{
    SpectrumBuild built = Build(rows, ignoreFirstRow, columns);
    if (!built.ok) throw ReadError(fileName, built.faultRow + 1, built.reason);
    return built.spectrum;
}

// Takes only the label from `base`; the ranges come entirely from the cells, with maximum, minimum
// and count in columns 0, 1 and 2. Missing cells read as zero, so an empty table row adds no
// range. After a fault the result holds the label and no ranges.
SpectrumBuild SpectrumParser::FromTable(const LoadSpectrum& base, const TextRows& cells)
{
    SpectrumBuild out;
    out.spectrum = NewSpectrum(base.label);
    std::int64_t total = 0;
    const KTools::String empty;
    for (int r = 0; r < cells.Count(); ++r) {
        const KTools::List<KTools::String>& row = cells[r];
        RangeCells c;
        c.max = ReadNumber(row.Count() > 0 ? row[0] : empty);
        c.min = ReadNumber(row.Count() > 1 ? row[1] : empty);
        c.count = ReadInteger(row.Count() > 2 ? row[2] : empty);
        if (!AddRange(out.spectrum, total, c, out.reason)) {
            out.ok = false;
            out.faultRow = r;
            out.spectrum = NewSpectrum(base.label);
            return out;
        }
    }
    return out;
}

}  // namespace KelLoad
