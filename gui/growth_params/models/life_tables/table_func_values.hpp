#pragma once
// The rules of the table-function page, free of any toolkit: the rows the page shows for a list
// of (x, y) points, the cell texts written and read back, the completeness of a cell, the
// points of its plot, and the conversion to and from a KTools::TableFunc.
#include "gui/growth_params/models/life_tables/growth_table_data.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/numeric/interp_func.hpp"

namespace TableFuncValues {

using Points = KTools::List<KTools::UPair<double>>;

/// The rows shown when the page starts or has fewer than two points.
constexpr int kDefaultRows = 5;

/// The row count for `points`: their number when there are at least two, else kDefaultRows.
int RowsFor(const Points& points);
/// A cell text: the number with "%12.6g".
KTools::String CellText(double value);
/// A cell's number: its leading numeric prefix in the "C" locale (no prefix gives 0).
double CellValue(const KTools::String& text);
/// A cell that can be a number: not empty and not only one of "-", ".", "E", "e" (blanks
/// around it are not counted).
bool IsCompleteCell(const KTools::String& text);

/// Two columns of RowsFor(points) rows, row i holding point i; rows without a point are empty.
void Fill(PropertiesTableData& table, const Points& points);
/// The points of rows 0 to numRows - 1: x from column 0, y from column 1 by CellValue, in row
/// order. Also the plot's series.
Points Read(const PropertiesTableData& table);
/// Every cell of the rows in use is complete.
bool IsComplete(const PropertiesTableData& table);
/// A new row count typed into the page: never below 0.
int ClampCount(int typed);

/// The points of a table function, in their order.
Points PointsOf(const KTools::TableFunc& func);
/// A table function holding `points` in their order (cursor -1, flag set, clamping).
KTools::TableFunc ToTableFunc(const Points& points);

}  // namespace TableFuncValues
