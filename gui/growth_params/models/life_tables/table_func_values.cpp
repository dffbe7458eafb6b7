/*
 * Converts a list of (x, y) points to two columns of cell texts and back, and to or from a table
 * function. Filling and reading use the same pair of text conversions, so values return with six
 * significant digits. Reading never rejects a cell: a blank row becomes the point (0, 0), and only
 * the completeness check tells it from a typed zero.
 */
#include "gui/growth_params/models/life_tables/table_func_values.hpp"

#include <cstdlib>
#include <cstring>

namespace TableFuncValues {

int RowsFor(const Points& points) { return points.Count() >= 2 ? points.Count() : kDefaultRows; }

// Short numbers are padded on the left to 12 characters; strtod and IsCompleteCell both skip those
// blanks.
KTools::String CellText(double value) { return KTools::String::Format("%12.6g", value); }

double CellValue(const KTools::String& text) { return std::strtod(text.CStr(), nullptr); }

bool IsCompleteCell(const KTools::String& text)
{
    const char* begin = text.CStr();
    while (*begin == ' ' || *begin == '\t') ++begin;
    const char* end = begin + std::strlen(begin);
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
    if (end == begin) return false;
    // strchr would also match a terminating NUL, but the empty case has already returned.
    if (end - begin == 1 && std::strchr("-.Ee", *begin) != nullptr) return false;
    return true;
}

void Fill(PropertiesTableData& table, const Points& points)
{
    table.Reset(RowsFor(points), 2);
    // A single point fills row 0 of the five default rows.
    for (int i = 0; i < points.Count() && i < table.numRows; ++i) {
        table.cells[i][0] = CellText(points[i].first);
        table.cells[i][1] = CellText(points[i].second);
    }
}

Points Read(const PropertiesTableData& table)
{
    Points points;
    for (int i = 0; i < table.numRows && i < table.cells.Count(); ++i) {
        const KTools::List<KTools::String>& row = table.cells[i];
        const double x = row.Count() > 0 ? CellValue(row[0]) : 0.0;
        const double y = row.Count() > 1 ? CellValue(row[1]) : 0.0;
        points.Append({x, y});
    }
    return points;
}

bool IsComplete(const PropertiesTableData& table)
{
    // A table with no rows counts as complete.
    for (int i = 0; i < table.numRows; ++i)
        for (int j = 0; j < table.numCols; ++j)
            if (i >= table.cells.Count() || !IsCompleteCell(table.cells[i][j])) return false;
    return true;
}

int ClampCount(int typed) { return typed < 0 ? 0 : typed; }

Points PointsOf(const KTools::TableFunc& func) { return func.points; }

KTools::TableFunc ToTableFunc(const Points& points)
{
    KTools::TableFunc func;
    func.cursor = -1;
    func.flagByte = true;
    func.points = points;
    return func;
}

}  // namespace TableFuncValues
