#include "core/app/file_output_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "ktools/base/c_numbers.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/hash_mix.hpp"

using KTools::List;
using KTools::String;

namespace {

bool ValidDigits(int n) { return n >= 0 && n <= FileOutputTable::kMaxDigits; }

// The first position at or after 1 of `c` in `item`, -1 when there is none: a format item's
// letter needs a column number before it.
int FindAfterFirst(const String& item, char c)
{
    const char* text = item.CStr();
    for (int i = 1; text[0] != '\0' && text[i] != '\0'; ++i)
        if (text[i] == c) return i;
    return -1;
}

// The decimal integer at the start of text[start, end) by the atoi rules (blanks, sign, digits
// up to the first other character; 0 without digits); end -1 is the end of the text.
int IntAt(const String& text, int start, int end = -1)
{
    const int length = text.Length();
    const int stop = end < 0 ? length : std::min(end, length);
    if (start >= stop) return 0;
    return KTools::AtoiC(std::string_view(text.CStr() + start, static_cast<std::size_t>(stop - start)));
}

void AppendPadded(std::string& line, const String& text, int width, bool leftAligned)
{
    const int pad = std::max(0, width - text.Length());
    if (!leftAligned) line.append(static_cast<std::size_t>(pad), ' ');
    line += text.CStr();
    if (leftAligned) line.append(static_cast<std::size_t>(pad), ' ');
}

}  // namespace

std::int32_t FileOutputTable::CellKey::HashCode() const noexcept
{
    const std::uint64_t packed =
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32 | static_cast<std::uint32_t>(column);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(KTools::MixBits64(packed) >> 32));
}

// --- Filling -------------------------------------------------------------------------------

FileOutputTable::Cell& FileOutputTable::Store(int row, int column)
{
    KEL_ASSERT(row >= 0 && column >= 0);
    lastRow_ = std::max(lastRow_, row);
    lastColumn_ = std::max(lastColumn_, column);
    Cell& cell = cells_.FindOrInsert(CellKey{row, column});
    cell.value.asInt64 = 0;
    cell.text = String();
    return cell;
}

void FileOutputTable::SetCell(int row, int column, int value)
{
    Cell& cell = Store(row, column);
    cell.type = kIntCell;
    cell.value.asInt = value;
}

void FileOutputTable::SetCell(int row, int column, double value)
{
    Cell& cell = Store(row, column);
    cell.type = kDoubleCell;
    cell.value.asDouble = value;
}

void FileOutputTable::SetCell(int row, int column, std::int64_t value)
{
    Cell& cell = Store(row, column);
    cell.type = kInt64Cell;
    cell.value.asInt64 = value;
}

void FileOutputTable::SetCell(int row, int column, bool value)
{
    Cell& cell = Store(row, column);
    cell.type = kBoolCell;
    cell.value.asBool = value;
}

void FileOutputTable::SetCell(int row, int column, const String& text)
{
    Cell& cell = Store(row, column);
    cell.type = kTextCell;
    cell.text = text;
}

void FileOutputTable::SetVec3(int row, int column, const KTools::Vec3D& v)
{
    SetCell(row, column, v.x);
    SetCell(row, column + 1, v.y);
    SetCell(row, column + 2, v.z);
}

void FileOutputTable::SetBasis(int row, int column, const KTools::Vec3D& e1, const KTools::Vec3D& e2,
                               const KTools::Vec3D& e3)
{
    SetVec3(row, column, e1);
    SetVec3(row, column + 3, e2);
    SetVec3(row, column + 6, e3);
}

void FileOutputTable::SetColumnLabel(int column, const String& text) { names_.Insert(column, text); }

void FileOutputTable::SetColumnUnits(int column, const String& text) { units_.Insert(column, text); }

void FileOutputTable::SetXYZLabels(int column, bool names, bool units, const String& pattern, const String& unitText)
{
    static const char* const kAxisNames[] = {"X", "Y", "Z"};
    // A text substitution, not printf: the pattern is text, whatever conversions it holds.
    const int at = pattern.Find(String("%s"));
    for (int i = 0; i < 3; ++i) {
        if (names) {
            String name = at < 0 ? pattern : pattern.Substring(0, at);
            if (at >= 0) {
                name += kAxisNames[i];
                name += pattern.Substring(at + 2, -1);
            }
            SetColumnLabel(column + i, name);
        }
        if (units) SetColumnUnits(column + i, unitText);
    }
}

void FileOutputTable::SetBasisLabels(int column, bool names, bool units)
{
    static const String kUnitText("(unit vector)");
    static const char* const kBasisNames[] = {"e1-x", "e1-y", "e1-z", "e2-x", "e2-y",
                                              "e2-z", "e3-x", "e3-y", "e3-z"};
    for (int i = 0; i < 9; ++i) {
        if (names) SetColumnLabel(column + i, kBasisNames[i]);
        if (units) SetColumnUnits(column + i, kUnitText);
    }
}

// --- Reading -------------------------------------------------------------------------------

const FileOutputTable::Cell* FileOutputTable::Find(int row, int column) const
{
    return cells_.Lookup(CellKey{row, column});
}

const String& FileOutputTable::GetColumnLabel(int column) const
{
    const String* name = names_.Lookup(column);
    return name != nullptr ? *name : emptyText_;
}

const String& FileOutputTable::GetColumnUnits(int column) const
{
    const String* label = units_.Lookup(column);
    return label != nullptr ? *label : emptyText_;
}

const String& FileOutputTable::GetCellText(int row, int column) const
{
    const Cell* cell = Find(row, column);
    return cell != nullptr ? cell->text : emptyText_;
}

double FileOutputTable::GetCellValue(int row, int column) const
{
    const Cell* cell = Find(row, column);
    if (cell == nullptr) return 0.0;
    switch (cell->type) {
    case kIntCell: return cell->value.asInt;
    case kDoubleCell: return cell->value.asDouble;
    case kBoolCell: return cell->value.asBool ? 1.0 : 0.0;
    case kInt64Cell: return static_cast<double>(cell->value.asInt64);
    default: return 0.0;
    }
}

int FileOutputTable::ColumnWidth(int column) const
{
    int width = std::max(GetColumnLabel(column).Length(), GetColumnUnits(column).Length());
    for (int row = 0; row <= lastRow_; ++row)
        if (const Cell* cell = Find(row, column)) width = std::max(width, cell->text.Length());
    return width;
}

List<int> FileOutputTable::ColumnWidths() const
{
    List<int> widths;
    for (int column = 0; column <= lastColumn_; ++column) widths.Append(ColumnWidth(column));
    return widths;
}

// --- Formatting ----------------------------------------------------------------------------

int FileOutputTable::Exponent(int column) const
{
    return column < exponents_.Count() ? exponents_[column] : 0;
}

void FileOutputTable::UpdateAutoFormat(int column)
{
    const int exponent = Exponent(column);
    ColumnFormat* format = formats_.Lookup(column);
    if (format == nullptr) {
        // Only a new format decides its notation: below 1e-4 or from 1e6 on, six digits in fixed
        // notation would show leading zeros or more digits than asked for.
        ColumnFormat fresh;
        fresh.scientific = exponent < -4 || exponent > 5;
        formats_.Insert(column, fresh);
        format = formats_.Lookup(column);
    }
    if (format->isExplicit) return;
    format->digits = defaultDigits_;
    if (format->scientific) format->decimals = defaultDigits_ - 1;
    else if (exponent < 0) format->decimals = defaultDigits_ - 1 - exponent;
    else format->decimals = std::max(0, defaultDigits_ - 1 - exponent);
}

void FileOutputTable::ComputeFormats()
{
    if (exponents_.Count() == 0) {
        List<double> magnitudes;
        for (int column = 0; column <= lastColumn_; ++column) {
            magnitudes.Clear();
            for (int row = 0; row <= lastRow_; ++row) {
                const Cell* cell = Find(row, column);
                if (cell == nullptr) continue;
                if (cell->type != kIntCell && cell->type != kDoubleCell && cell->type != kInt64Cell) continue;
                const double size = std::abs(GetCellValue(row, column));
                // A NaN or an infinity has no magnitude (and would break the sort).
                if (std::isfinite(size)) magnitudes.Append(size);
            }
            std::sort(magnitudes.begin(), magnitudes.end());
            // The value at about the tenth percentile: index floor(0.1 n + 0.5).
            const int n = magnitudes.Count();
            const double typical = n > 0 ? magnitudes[(n + 5) / 10] : 0.0;
            exponents_.Append(typical != 0.0 ? static_cast<int>(std::floor(std::log10(typical))) : 0);
        }
    }
    for (int column = 0; column <= lastColumn_; ++column) UpdateAutoFormat(column);
    formatsComputed_ = true;
}

String FileOutputTable::RenderDouble(double value, const ColumnFormat& format, int exponent) const
{
    // The decimals reach printf only as the precision argument of a literal conversion.
    int decimals = std::max(0, format.decimals);
    auto print = [&](double v) {
        return format.scientific ? String::Format("%.*e", decimals, v) : String::Format("%.*f", decimals, v);
    };
    if (value == 0.0 || !std::isfinite(value)) return print(value == 0.0 ? 0.0 : value);
    // Every value keeps the significant digits the format promises. Rounded relative to the
    // column's magnitude, a value decades below it would keep fewer, down to none (1e-9 in a
    // fixed column near 1 printed as 0.00000), and a scientific value of another decade than
    // the column's would be rounded twice (1.2346e-6 to 1.235e-6, then printed as 1.24e-06).
    // So scientific values, and fixed values below the column's magnitude, are rounded at their
    // own last digit, and automatic fixed decimals grow to what such a value needs; a format the
    // user set keeps the decimals asked for. The value's exponent is taken as the conversion
    // itself rounds at those digits (log10 may be off by one; 9.9999996e-10 rounds up a decade).
    const int digits = std::max(1, std::min(format.digits, kMaxDigits));
    const String own = String::Format("%.*e", digits - 1, value);
    const int valueExponent = std::atoi(own.CStr() + own.Find('e') + 1);
    int roundingExponent = exponent;
    if (format.scientific) {
        roundingExponent = valueExponent;
    } else if (valueExponent < exponent) {
        roundingExponent = valueExponent;
        if (!format.isExplicit) decimals = std::max(decimals, digits - 1 - valueExponent);
    }
    // At the most digits a double carries the conversion alone rounds, and exactly: scaling by a
    // power of ten and back would move the value by an ulp, so it would not read back the same.
    if (format.digits >= kMaxDigits) return print(value);
    // Halves away from zero. In fixed notation at or above the column's magnitude the rounding
    // is relative to that magnitude, which keeps at least the digits asked for.
    const double scale = std::pow(10.0, format.digits - roundingExponent - 1);
    const double scaled = value * scale;
    double rounded = value;
    if (std::isfinite(scale) && scale != 0.0 && std::isfinite(scaled)) rounded = std::round(scaled) / scale;
    return print(rounded);
}

void FileOutputTable::FormatColumn(int column)
{
    if (!formatsComputed_) ComputeFormats();
    if (formats_.Lookup(column) == nullptr) UpdateAutoFormat(column);
    const ColumnFormat format = *formats_.Lookup(column);
    const int exponent = Exponent(column);
    for (int row = 0; row <= lastRow_; ++row) {
        Cell* cell = cells_.Lookup(CellKey{row, column});
        if (cell == nullptr) continue;
        switch (cell->type) {
        case kIntCell: cell->text = String::Format("%d", cell->value.asInt); break;
        case kInt64Cell: cell->text = String::Format("%lld", static_cast<long long>(cell->value.asInt64)); break;
        case kBoolCell: cell->text = cell->value.asBool ? "true" : "false"; break;
        case kDoubleCell: cell->text = RenderDouble(cell->value.asDouble, format, exponent); break;
        default: break;
        }
    }
}

void FileOutputTable::GetColumnFormat(int column, bool& scientific, int& digits, int& decimals) const
{
    if (const ColumnFormat* format = formats_.Lookup(column)) {
        scientific = format->scientific;
        digits = format->digits;
        decimals = format->decimals;
        return;
    }
    scientific = false;
    digits = defaultDigits_;
    decimals = 0;
}

void FileOutputTable::SetColumnFormat(int column, bool scientific, int digits, int decimals)
{
    if (column < 0 || !ValidDigits(digits) || !ValidDigits(decimals)) return;
    ColumnFormat& format = formats_.FindOrInsert(column);
    format.scientific = scientific;
    format.digits = digits;
    format.decimals = decimals;
    format.isExplicit = true;
}

void FileOutputTable::SetDefaultDigits(int digits)
{
    if (!ValidDigits(digits)) return;
    defaultDigits_ = digits;
    ComputeFormats();
    for (int column = 0; column <= lastColumn_; ++column) FormatColumn(column);
}

void FileOutputTable::ParseFormats(const String& formats)
{
    const List<String> items = formats.Split('|');
    if (items.Count() == 0) return;
    const int digits = IntAt(items[0], 0);
    if (ValidDigits(digits)) defaultDigits_ = digits;
    for (int i = 1; i < items.Count(); ++i) {
        const String& item = items[i];
        if (const int s = FindAfterFirst(item, 'S'); s >= 1) {
            // Scientific with d decimals shows d + 1 significant digits, so d stops at 16.
            const int decimals = IntAt(item, s + 1);
            if (decimals >= 0 && decimals < kMaxDigits)
                SetColumnFormat(IntAt(item, 0, s), true, decimals + 1, decimals);
        } else if (const int f = FindAfterFirst(item, 'F'); f >= 1) {
            const String rest = item.Substring(f + 1, -1);
            const int point = rest.Find('.');
            const int fixedDigits = IntAt(rest, 0, point);
            const int decimals = point >= 0 ? IntAt(rest, point + 1) : 0;
            SetColumnFormat(IntAt(item, 0, f), false, fixedDigits, decimals);
        }
    }
}

String FileOutputTable::GetFormatSpec() const
{
    std::string formats = String::Format("%d", defaultDigits_).CStr();
    bool anyExplicit = false;
    for (int column = 0; column <= lastColumn_; ++column) {
        const ColumnFormat* format = formats_.Lookup(column);
        if (format == nullptr || !format->isExplicit) continue;
        anyExplicit = true;
        formats += format->scientific ? String::Format("|%dS%d", column, format->decimals).CStr()
                                   : String::Format("|%dF%d.%d", column, format->digits, format->decimals).CStr();
    }
    if (!anyExplicit && defaultDigits_ == kInitialDefaultDigits) return String();
    return String(formats.c_str());
}

bool FileOutputTable::AnyLabel(const KTools::Dict<int, String>& labels) const
{
    for (int column = 0; column <= lastColumn_; ++column)
        if (labels.Contains(column)) return true;
    return false;
}

List<String> FileOutputTable::Format(int outputType)
{
    for (int column = 0; column <= lastColumn_; ++column) FormatColumn(column);
    if (outputType == kTabs) return FormatDelimited('\t');
    if (outputType == kCommas) return FormatDelimited(',');
    return FormatFixedWidth(ColumnWidths());
}

List<String> FileOutputTable::FormatDelimited(char separator) const
{
    List<String> lines;
    std::string line;
    auto labelLine = [&](const KTools::Dict<int, String>& labels) {
        line.clear();
        for (int column = 0; column <= lastColumn_; ++column) {
            if (column > 0) line += separator;
            if (const String* label = labels.Lookup(column)) line += label->CStr();
        }
        lines.Append(String(line.c_str()));
    };
    if (AnyLabel(names_)) labelLine(names_);
    if (AnyLabel(units_)) labelLine(units_);
    for (int row = 0; row <= lastRow_; ++row) {
        line.clear();
        for (int column = 0; column <= lastColumn_; ++column) {
            if (column > 0) line += separator;
            if (const Cell* cell = Find(row, column)) line += cell->text.CStr();
        }
        lines.Append(String(line.c_str()));
    }
    return lines;
}

List<String> FileOutputTable::FormatFixedWidth(const List<int>& widths) const
{
    auto widthOf = [&](int column) { return column < widths.Count() ? widths[column] : 0; };
    List<String> lines;
    std::string line;
    auto labelLine = [&](const KTools::Dict<int, String>& labels) {
        line.clear();
        for (int column = 0; column <= lastColumn_; ++column) {
            if (column > 0) line += ' ';
            const String* label = labels.Lookup(column);
            AppendPadded(line, label != nullptr ? *label : emptyText_, widthOf(column), false);
        }
        lines.Append(String(line.c_str()));
    };
    if (AnyLabel(names_)) labelLine(names_);
    if (AnyLabel(units_)) labelLine(units_);
    for (int row = 0; row <= lastRow_; ++row) {
        line.clear();
        for (int column = 0; column <= lastColumn_; ++column) {
            if (column > 0) line += ' ';
            const Cell* cell = Find(row, column);
            if (cell == nullptr) AppendPadded(line, "-", widthOf(column), false);
            else AppendPadded(line, cell->text, widthOf(column), cell->type == kTextCell);
        }
        lines.Append(String(line.c_str()));
    }
    return lines;
}

// --- Reshaping -----------------------------------------------------------------------------

void FileOutputTable::ComplementColumn(int column)
{
    for (int row = 0; row <= lastRow_; ++row) {
        Cell* cell = cells_.Lookup(CellKey{row, column});
        if (cell != nullptr && cell->type == kDoubleCell) cell->value.asDouble = 1.0 - cell->value.asDouble;
    }
}

void FileOutputTable::ReverseRows()
{
    for (int column = 0; column <= lastColumn_; ++column) {
        for (int top = 0; top < (lastRow_ + 1) / 2; ++top) {
            const CellKey upper{top, column}, lower{lastRow_ - top, column};
            Cell* a = cells_.Lookup(upper);
            Cell* b = cells_.Lookup(lower);
            if (a != nullptr && b != nullptr) {
                std::swap(*a, *b);
            } else if (a != nullptr || b != nullptr) {
                // One of the two: it moves and its old position becomes absent.
                Cell moved = std::move(a != nullptr ? *a : *b);
                cells_.Remove(a != nullptr ? upper : lower);
                cells_.Insert(a != nullptr ? lower : upper, std::move(moved));
            }
        }
    }
}
