/*
 * Turns clipboard text into rows of fields and writes those rows into a table's cells. Bytes in
 * UTF-16 or ISO-8859-1 go through a converter first, and both converters share one UTF-8 encoder.
 * The two public splitters are one routine run with a different separator test and a different
 * rule for empty fields. The paste works on the split rows: it settles the row count, then judges
 * each field by the number test. Nothing is kept between calls; the table passed in is the only
 * thing changed.
 */
#include "gui/growth_params/models/life_tables/pasted_rows.hpp"

#include <cstdint>

namespace PastedRows {

namespace {

// Both splitters: `separator` tells a field end within a line; `keepEmpty` whether an empty
// field (and so an empty line) is kept. A carriage return ends a line too unless a line feed
// follows it, so that CR-only, LF-only and CRLF texts give one row per line.
Rows Split(const KTools::String& text, bool (*separator)(char), bool keepEmpty)
{
    Rows rows;
    KTools::List<KTools::String> row;
    std::string field;
    const char* s = text.CStr();
    // The length stops at the first NUL, so text behind one would be lost; both converters drop
    // NULs for this reason.
    const std::int64_t n = static_cast<std::int64_t>(std::char_traits<char>::length(s));
    auto endField = [&] {
        if (keepEmpty || !field.empty()) row.Append(KTools::String(field.c_str()));
        field.clear();
    };
    // The field is closed before the row is counted. With keepEmpty a row therefore has at least
    // one field and is stored; without it a blank line leaves the row empty and it is skipped.
    auto endRow = [&] {
        endField();
        if (row.Count() > 0) rows.Append(row);
        row.Clear();
    };
    for (std::int64_t i = 0; i < n; ++i) {
        const char c = s[i];
        if (c == '\r') {
            // The line feed that follows ends the row. Ending it here as well would give
            // "1,2\r\n3,4" an extra row of one empty field in the CSV case.
            if (i + 1 < n && s[i + 1] == '\n') continue;
            endRow();
        } else if (c == '\n') {
            endRow();
        } else if (separator(c)) {
            endField();
        } else {
            field += c;
        }
    }
    // Closes the last line when no line end follows it. After "1,2\n" it adds a row of one empty
    // field for CSV and nothing for plain text.
    endRow();
    return rows;
}

bool IsComma(char c) { return c == ','; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void AppendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // For example U+00E9: 0xE9 >> 6 is 3, giving 0xC3, and the low six bits 0x29 give 0xA9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

Rows ParseCsvRows(const KTools::String& text) { return Split(text, &IsComma, true); }

Rows ParseTextRows(const KTools::String& text) { return Split(text, &IsBlank, false); }

// One pass in which each part may be missing, so "", "-" and "1e" pass. The scan halts at the
// first character that doesn't fit, and only a halt at the terminator counts: "1,2" halts at the
// comma and fails.
bool IsNumberText(const KTools::String& text)
{
    const char* c = text.CStr();
    while (IsSpace(*c)) ++c;
    if (*c == '+' || *c == '-') ++c;
    while (IsDigit(*c)) ++c;
    if (*c == '.') ++c;
    while (IsDigit(*c)) ++c;
    if (*c == 'E' || *c == 'e') {
        ++c;
        if (*c == '+' || *c == '-') ++c;
        while (IsDigit(*c)) ++c;
    }
    while (IsSpace(*c)) ++c;
    return *c == '\0';
}

std::string Utf16LeToUtf8(const std::string& bytes)
{
    std::string out;
    // An odd last byte is left out.
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t i) {
        // Without the step through unsigned char, a byte from 0x80 up could be sign-extended and
        // spoil the upper bits.
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i])) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00) {
            if (i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
                // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
                ++i;
            }
        } else if (u >= 0xDC00 && u < 0xE000) {
            // a low half without its high half: dropped
        } else if (u != 0) {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::string Latin1ToUtf8(const std::string& bytes)
{
    std::string out;
    for (char c : bytes) {
        if (c == '\0') continue;
        AppendUtf8(out, static_cast<unsigned char>(c));
    }
    return out;
}

int RowsNeeded(const PropertiesTableData& data, int startRow, const Rows& rows)
{
    const int need = startRow + rows.Count();
    return need > data.numRows ? need : data.numRows;
}

bool PasteInto(PropertiesTableData& data, int startRow, int startColumn, const Rows& rows)
{
    // Tested before any change, so a negative start leaves the table as it was.
    if (startRow < 0 || startColumn < 0) return false;
    const int need = RowsNeeded(data, startRow, rows);
    const bool resized = need != data.numRows;
    if (resized) data.SetRowCount(need);
    for (int i = 0; i < rows.Count(); ++i) {
        const int r = startRow + i;
        if (r >= data.cells.Count()) break;
        for (int j = 0; j < rows[i].Count() && startColumn + j < data.numCols; ++j) {
            const KTools::String& field = rows[i][j];
            // An empty CSV field passes the number test, so it blanks the cell it lands on.
            data.cells[r][startColumn + j] = IsNumberText(field) ? field : KTools::String("***");
        }
    }
    return resized;
}

}  // namespace PastedRows
