#pragma once
// Rows of numbers pasted into a growth-model table, free of any toolkit: the splitters of the
// clipboard's texts ("Csv" and plain text; line feed, carriage-return line feed and carriage
// return all end a line), the text converters of the UTF-16 and ISO-8859-1 types, the number
// test of a pasted field, and the paste into a table's cell texts.
#include <string>

#include "gui/growth_params/models/life_tables/growth_table_data.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace PastedRows {

using Rows = KTools::List<KTools::List<KTools::String>>;

/// Comma-separated fields. A comma or a line end ends a field (kept even when empty), a line
/// end ends the row (kept when it has a field); the end of the text ends both. So an empty
/// line, or a text ending with a line end, gives a row of one empty field.
Rows ParseCsvRows(const KTools::String& text);
/// Fields separated by blanks, tabs and line ends; only non-empty fields are kept and empty
/// lines give no row.
Rows ParseTextRows(const KTools::String& text);

/// White space, an optional sign, digits, an optional point, digits, an optional exponent
/// (E or e, optional sign, digits), white space; every run of digits may be empty.
bool IsNumberText(const KTools::String& text);

/// UTF-16 little-endian bytes (surrogate pairs joined, a stray half dropped) as UTF-8.
std::string Utf16LeToUtf8(const std::string& bytes);
/// ISO-8859-1 bytes as UTF-8.
std::string Latin1ToUtf8(const std::string& bytes);

/// The row count `data` needs to take `rows` from row `startRow` on: the larger of its rows in
/// use and startRow + the number of pasted rows (a paste never removes rows).
int RowsNeeded(const PropertiesTableData& data, int startRow, const Rows& rows);
/// Pastes `rows` with their first field at (startRow, startColumn): first the row count is
/// raised once to RowsNeeded, then each field goes into its cell as it stands when it is a
/// number and as "***" otherwise; fields past the last column are dropped. Answers whether the
/// row count changed.
bool PasteInto(PropertiesTableData& data, int startRow, int startColumn, const Rows& rows);

}  // namespace PastedRows
