// The crack-face traction pages' rules: strict cell numbers, validity, next page, file patterns
// and the 2-D radial table file.
#include "gui/tractions/models/traction_page_rules.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <ios>
#include <iterator>
#include <limits>
#include <locale>
#include <string>
#include <string_view>

using KTools::List;
using KTools::String;

namespace TractionPages {

namespace {

// Line ends need no place here because Lines has already removed them before the table reader
// looks at a line.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returns a view into the caller's characters, not a copy, so the text behind it has to outlive
// the result. A text of blanks alone comes back empty.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A finite number filling the whole text (blanks around it and one leading sign allowed), read
// without the process locale so that a decimal comma is never taken for a point.
std::optional<double> StrictNumber(std::string_view text)
{
    text = Trimmed(text);
    if (text.empty()) return std::nullopt;
    // The sign is taken off by hand because from_chars accepts a leading minus but no plus. With
    // it gone, "+2.5" and "-2.5" take the same path, and a second sign as in "--5" fails the digit
    // test below.
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars takes no sign of its own after ours, and "inf"/"nan" are no traction.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
        return std::nullopt;
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    // Each test refuses something different: the error code a value out of range such as "1e999",
    // the end pointer a number with something behind it such as "1,5" or "3 4", where reading
    // stops early. No part of such a text is used.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

// %g keeps six significant digits and drops trailing zeros: 2.50 becomes "2.5" and 1234567 becomes
// "1.23457e+06". StrictNumber reads both forms.
String GFormat(double value) { return String::Format("%g", value); }

FilePatterns Patterns(std::initializer_list<std::pair<const char*, const char*>> items)
{
    FilePatterns result;
    for (const auto& item : items) result.Append(FilePattern{item.first, item.second});
    return result;
}

// The lines of the whole stream, split at LF, CRLF or CR.
List<std::string> Lines(std::istream& in)
{
    // The stream is read to its end at once, so that a CR can be checked against the character
    // after it.
    const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    List<std::string> lines;
    std::string current;
    for (std::size_t k = 0; k < all.size(); ++k) {
        const char c = all[k];
        if (c == '\n' || c == '\r') {
            lines.Append(current);
            current.clear();
            // Steps over the LF of a CRLF pair. Without it each such line end would add an empty
            // line, and the line numbers reported by ReadRadialTable would run ahead of the file.
            if (c == '\r' && k + 1 < all.size() && all[k + 1] == '\n') ++k;
        } else {
            current += c;
        }
    }
    // Keeps a last line that has no line end. A file that does end with one gets no extra empty
    // line, while empty lines in between stay in the list and keep the numbering true.
    if (!current.empty()) lines.Append(current);
    return lines;
}

// The items of a line: comma form splits at commas (items trimmed, empty ones kept), the other
// form at runs of blanks and tabs.
List<std::string> Items(const std::string& line, bool comma)
{
    List<std::string> items;
    if (comma) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t next = line.find(',', start);
            // On the last item `next` is npos and the length becomes huge; substr cuts it at the
            // end of the line. So "1,,2," gives the four items "1", "", "2" and "".
            const std::string_view item = Trimmed(std::string_view(line).substr(start, next - start));
            items.Append(std::string(item));
            if (next == std::string::npos) break;
            start = next + 1;
        }
        return items;
    }
    std::size_t k = 0;
    while (k < line.size()) {
        while (k < line.size() && IsBlank(line[k])) ++k;
        const std::size_t start = k;
        while (k < line.size() && !IsBlank(line[k])) ++k;
        // Blanks at the end of a line leave k equal to start, and no empty item is added. This
        // form therefore never yields an empty item, unlike the comma form.
        if (k > start) items.Append(line.substr(start, k - start));
    }
    return items;
}

// A line holding nothing but a single comma counts as blank, just like an empty one;
// ReadRadialTable skips both before the header and between rows.
bool HasItem(const std::string& line) { return !Trimmed(line).empty() && Trimmed(line) != std::string_view(","); }

}  // namespace

// ---- Cells -------------------------------------------------------------------------------

CellState CellStateOf(const String& text)
{
    const std::string_view view = Trimmed(std::string_view(text.CStr()));
    // Blanks alone are an empty cell and not a bad one, so a caller can tell a cell not yet filled
    // in from one with a wrong entry.
    if (view.empty()) return CellState::kEmpty;
    return StrictNumber(view) ? CellState::kNumber : CellState::kBad;
}

// Gives no value for an empty cell as well as for a bad one. It shares StrictNumber with
// CellStateOf, so a cell in state kNumber always parses.
std::optional<double> ParseCell(const String& text) { return StrictNumber(text.CStr()); }

// ---- Next page -----------------------------------------------------------------------------

int TemperatureRuleNextPage(const IntEntry& hasTemp, const IntEntry& loadStep)
{
    if (!hasTemp || *hasTemp == 0) return 1;
    // Only a non-zero temperature entry together with a negative load step (-1, a new step) leads
    // to 0. A missing load step counts as 0 and so leads to 1, like an existing step.
    const int step = loadStep.value_or(0);
    return step >= 0 ? 1 : 0;
}

// ---- Polynomial page ------------------------------------------------------------------------

PolynomialPageCheck CheckPolynomialPage(const KTools::Vec3D& forceDir, const KTools::Vec3D& variationDir, int order,
                                        const List<String>& cells)
{
    auto nonZero = [](const KTools::Vec3D& v) { return v.x != 0.0 || v.y != 0.0 || v.z != 0.0; };
    PolynomialPageCheck check;
    check.showForceWarning = !nonZero(forceDir);
    check.showVariationWarning = !nonZero(variationDir);
    // Order n needs n + 1 numbers, in rows 0 to n: order 2 reads rows 0, 1 and 2 and ignores
    // further cells. A missing row counts like an empty or bad one.
    bool complete = true;
    for (int row = 0; row <= order; ++row) {
        if (row >= cells.Count() || CellStateOf(cells[row]) != CellState::kNumber) {
            complete = false;
            break;
        }
    }
    check.showTableWarning = !complete;
    // The order is tested separately because a negative one skips the loop and leaves `complete`
    // true: the page is then invalid without a table warning.
    check.valid = !check.showForceWarning && !check.showVariationWarning && order >= 0 && complete;
    return check;
}

std::optional<List<double>> ReadCoefficients(const List<String>& cells, int order)
{
    // The count test keeps cells[row] in range below. The reading is all or nothing: a single
    // empty or bad cell gives no list, never a shorter one.
    if (order < 0 || cells.Count() < order + 1) return std::nullopt;
    List<double> values;
    for (int row = 0; row <= order; ++row) {
        const std::optional<double> value = ParseCell(cells[row]);
        if (!value) return std::nullopt;
        values.Append(*value);
    }
    return values;
}

// Works on texts, not numbers, so that empty or half-typed cells survive a change of order. Going
// from order 3 to 2 drops the fourth text; going back to 3 with that result gives an empty fourth
// cell.
List<String> CoefficientTextsAfterOrderChange(const List<String>& oldTexts, int order)
{
    List<String> texts;
    for (int row = 0; row <= order; ++row) texts.Append(row < oldTexts.Count() ? oldTexts[row] : String());
    return texts;
}

// A coefficient missing for the order becomes an empty cell, not "0", and CheckPolynomialPage then
// reports the table as incomplete.
List<String> CoefficientTextsOf(const List<double>& coefficients, int order)
{
    List<String> texts;
    for (int row = 0; row <= order; ++row)
        texts.Append(row < coefficients.Count() ? GFormat(coefficients[row]) : String());
    return texts;
}

// ---- Radial 1-D page ---------------------------------------------------------------------------

bool OffsetComponentEnabled(int axis, int component) { return axis != component; }

// ---- External and temperature pages -----------------------------------------------------------

List<int> OfferedAnalysisCodes(int codeMask)
{
    // Each code is one bit of the mask, and the result is in increasing order: a mask of 12 offers
    // 4 and 8. Other bits are ignored.
    List<int> codes;
    for (const int code : {2, 4, 8, 16, 32})
        if (codeMask & code) codes.Append(code);
    return codes;
}

String AnalysisCodeLabel(int code)
{
    switch (code) {
        case 2: return "ANSYS";
        case 4: return "ABAQUS";
        case 8: return "NASTRAN";
        case 16: return "SIERRA";
        case 32: return "OxBOLT";
        default: return String();
    }
}

FilePatterns ExternalMeshPatterns(int code)
{
    switch (code) {
        case 2: return Patterns({{"cdb", "Ansys"}});
        case 4: return Patterns({{"inp", "Abaqus"}});
        case 8: return Patterns({{"dat", "Nastran"}, {"nas", "Nastran"}, {"bdf", "Nastran"}});
        case 16: return Patterns({{"i", "Sierra i"}});
        // The OxBOLT wrapper and the model import write and read "h5" as well.
        case 32: return Patterns({{"hd5", "Oxbolt"}, {"h5", "Oxbolt"}});
        default: return FilePatterns();
    }
}

FilePatterns ExternalResultsPatterns(int code)
{
    FilePatterns patterns;
    switch (code) {
        case 2: patterns = Patterns({{"str", "Ansys str"}}); break;
        case 4: patterns = Patterns({{"odb", "Abaqus odb"}, {"fil", "Abaqus fil"}, {"rpt", "Abaqus rpt"}}); break;
        case 8: patterns = Patterns({{"pch", "Nastran pch"}}); break;
        case 16: patterns = Patterns({{"e", "Sierra e"}}); break;
        default: break;
    }
    // Added behind the patterns of every code, so the list is never empty; for 32 or an unknown
    // code it is the only entry.
    patterns.Append(FilePattern{"dtp", "Kelvane dtp"});
    return patterns;
}

// Differs from ExternalMeshPatterns only for code 16, which takes "fi" here and "i" there.
FilePatterns TemperatureFilePatterns(int code)
{
    switch (code) {
        case 2: return Patterns({{"cdb", "Ansys"}});
        case 4: return Patterns({{"inp", "Abaqus"}});
        case 8: return Patterns({{"dat", "Nastran"}, {"nas", "Nastran"}, {"bdf", "Nastran"}});
        case 16: return Patterns({{"fi", "Sierra"}});
        case 32: return Patterns({{"hd5", "Oxbolt"}, {"h5", "Oxbolt"}});
        default: return FilePatterns();
    }
}

bool MeshPageValid(const String& meshFile, const String& stressFile)
{
    // Tests only that both names are given; neither file is opened here.
    return !meshFile.IsEmpty() && !stressFile.IsEmpty();
}

bool SameResultsSourceEnabled(const IntEntry& tractType) { return tractType && *tractType == 6; }

// The file name belongs to source 4 alone. Any other source clears it, so a name entered before
// the source was changed is not carried along.
String TemperatureFileAfterApply(int source, const String& file) { return source == 4 ? file : String(); }

// ---- The 2-D radial table ----------------------------------------------------------------------

List<KTools::UPair<int>> RadialTableText::BadCells() const
{
    // The pairs are (row, column), counted from 0 and listed row by row. A cell absent because its
    // row is short or missing is reported like one with a wrong text.
    List<KTools::UPair<int>> bad;
    for (int i = 0; i < RowCount(); ++i)
        for (int j = 0; j < ColumnCount(); ++j) {
            const bool present = i < cells.Count() && j < cells[i].Count();
            if (!present || CellStateOf(cells[i][j]) != CellState::kNumber) bad.Append({i, j});
        }
    return bad;
}

// The counts are tested first because a table without rows or columns has no bad cells and would
// otherwise pass as complete.
bool RadialTableText::Complete() const { return RowCount() > 0 && ColumnCount() > 0 && BadCells().Count() == 0; }

TableFileError::TableFileError(int line, const String& text, const String& reason)
    : KTools::ExceptBase(0, reason), line_(line), text_(text), reason_(reason)
{
}

// The first line with an item gives the axial coordinates; each later one gives a radial distance
// and one traction per coordinate. The lines ",0,1" and "5,10,20" give axial {0, 1}, radial {5}
// and the cells "10" and "20". Coordinates must be numbers or the reading throws, but tractions
// stay as text, so a bad one is left for BadCells to show.
RadialTableText ReadRadialTable(std::istream& in)
{
    const List<std::string> lines = Lines(in);
    RadialTableText table;
    int first = 0;
    while (first < lines.Count() && !HasItem(lines[first])) ++first;
    if (first == lines.Count()) throw TableFileError(0, String(), "the file holds no table");

    // The first item runs up to the first blank or tab after any leading ones.
    const std::string_view head = Trimmed(lines[first]);
    const std::string_view firstItem = head.substr(0, head.find_first_of(" \t"));
    // The first item decides the form for the whole file. A header "0 1,5" is split at blanks, and
    // its item "1,5" is then refused as a number instead of being read as two coordinates.
    const bool comma = firstItem.find(',') != std::string_view::npos;

    const int headLine = first + 1;
    for (const std::string& item : Items(lines[first], comma)) {
        if (item.empty()) continue;  // the corner cell, and any other empty comma cell
        const std::optional<double> value = StrictNumber(item);
        if (!value) throw TableFileError(headLine, lines[first].c_str(), "an axial coordinate is no number");
        table.axial.Append(*value);
    }
    if (table.axial.Count() == 0)
        throw TableFileError(headLine, lines[first].c_str(), "the first line holds no axial coordinate");

    for (int k = first + 1; k < lines.Count(); ++k) {
        if (!HasItem(lines[k])) continue;
        List<std::string> items = Items(lines[k], comma);
        // A separator closing the line leaves empty items behind the last traction.
        while (items.Count() > table.ColumnCount() + 1 && items[items.Count() - 1].empty()) items.Remove(items.Count() - 1);
        // items[0] is always there: a line that passed HasItem has an item in either form, and the
        // trimming above stops at two items or more.
        const std::optional<double> radial = StrictNumber(items[0]);
        if (!radial) throw TableFileError(k + 1, lines[k].c_str(), "a radial distance is no number");
        // Checked before anything is stored, so that `radial` and `cells` grow together. An empty
        // cell inside a comma row, as in "5,,20", counts as present and is kept as empty text.
        if (items.Count() != table.ColumnCount() + 1)
            throw TableFileError(k + 1, lines[k].c_str(), "the row does not hold one traction per axial coordinate");
        table.radial.Append(*radial);
        List<String> row;
        for (int j = 1; j < items.Count(); ++j) row.Append(String(items[j].c_str()));
        table.cells.Append(row);
    }
    if (table.RowCount() == 0) throw TableFileError(headLine, lines[first].c_str(), "the file holds no table row");
    return table;
}

void WriteRadialTable(std::ostream& out, const KTools::InterpTable& table, char separator)
{
    // The classic locale writes a decimal point and no digit grouping; a comma from another locale
    // would be mistaken for a separator on reading. The stream belongs to the caller, so its
    // locale, flags and precision are put back at the end.
    const std::locale oldLocale = out.imbue(std::locale::classic());
    const std::ios_base::fmtflags oldFlags = out.flags(std::ios_base::dec);
    const std::streamsize oldPrecision = out.precision(6);
    // The separator ahead of the first coordinate leaves the corner cell empty. ReadRadialTable
    // skips that item in comma form and the leading blank or tab in the other.
    for (int j = 0; j < table.ys.Count(); ++j) out << separator << table.ys[j];
    out << '\n';
    for (int i = 0; i < table.xs.Count(); ++i) {
        out << table.xs[i];
        for (int j = 0; j < table.ys.Count(); ++j) {
            // The table may lack a value for a grid point. It is written as not-a-number to keep
            // the row at full length; read back, that cell is a bad one, not a zero.
            const double* value = table.values.Lookup(KTools::InterpTable::CellKey{i, j});
            out << separator << (value != nullptr ? *value : std::numeric_limits<double>::quiet_NaN());
        }
        out << '\n';
    }
    out.precision(oldPrecision);
    out.flags(oldFlags);
    out.imbue(oldLocale);
}

RadialTableText RadialTableTextOf(const KTools::InterpTable& table)
{
    RadialTableText text;
    text.radial = table.xs;
    text.axial = table.ys;
    for (int i = 0; i < table.xs.Count(); ++i) {
        List<String> row;
        for (int j = 0; j < table.ys.Count(); ++j) {
            const double* value = table.values.Lookup(KTools::InterpTable::CellKey{i, j});
            // StrictNumber refuses "nan", so a grid point without a value shows up in BadCells and
            // the table is not complete until it gets a number.
            row.Append(value != nullptr ? GFormat(*value) : String("nan"));
        }
        text.cells.Append(row);
    }
    return text;
}

std::optional<KTools::InterpTable> RadialTableFromText(const RadialTableText& text)
{
    // Complete guarantees that every cell exists and parses, which the unchecked dereference of
    // ParseCell below relies on.
    if (!text.Complete()) return std::nullopt;
    KTools::InterpTable table;
    table.xs = text.radial;
    table.ys = text.axial;
    for (int i = 0; i < text.RowCount(); ++i)
        for (int j = 0; j < text.ColumnCount(); ++j)
            table.values.Insert(KTools::InterpTable::CellKey{i, j}, *ParseCell(text.cells[i][j]));
    return table;
}

}  // namespace TractionPages
