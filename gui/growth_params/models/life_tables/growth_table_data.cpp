/*
 * Holds the text tables behind nested growth-rate data and finds the rows that still lack entries.
 * A table keeps its cells apart from its visible row count, so shrinking hides rows and growing
 * again brings their text back. The two- and three-level structures add inner tables as their
 * outer rows grow and never drop any. The completeness checks then walk from the outer rows
 * inwards, either with one inner table per row or with a shared one.
 */
#include "gui/growth_params/models/life_tables/growth_table_data.hpp"

namespace {

KTools::List<KTools::String> EmptyRow(int columns)
{
    KTools::List<KTools::String> row;
    for (int j = 0; j < columns; ++j) row.Append(KTools::String());
    return row;
}

// A table with no rows and the given columns, grown to `rows` rows.
PropertiesTableData GrownTable(int rows, int columns)
{
    PropertiesTableData table;
    table.numCols = columns;
    table.GrowRows(rows);
    return table;
}

// The first table sets the width for those added later; with no table yet it is 0.
int ColumnsOf(const KTools::List<PropertiesTableData>& tables) { return tables.Count() > 0 ? tables[0].numCols : 0; }

}  // namespace

void PropertiesTableData::Reset(int rows, int columns)
{
    numRows = rows;
    numCols = columns;
    cells.Clear();
    for (int i = 0; i < rows; ++i) cells.Append(EmptyRow(columns));
}

// Compares with the stored rows, not the visible ones, and leaves numRows alone when enough are
// stored. Showing hidden rows again is up to SetRowCount.
void PropertiesTableData::GrowRows(int count)
{
    if (cells.Count() >= count) return;
    while (cells.Count() < count) cells.Append(EmptyRow(numCols));
    numRows = count;
}

// With 5 rows stored, a count of 3 only sets numRows to 3; a later 5 shows the old text again, and
// 7 appends two empty rows. A negative count is taken as 0.
void PropertiesTableData::SetRowCount(int n)
{
    if (n < 0) n = 0;
    if (cells.Count() >= n) numRows = n;
    else GrowRows(n);
}

// Tests for presence, not for a number: "abc" is valid, while an empty text, blanks only or a text
// starting with '*' is not. The bounds are those of the stored cells, so a hidden row can still be
// valid.
bool PropertiesTableData::IsValidCell(int row, int column) const
{
    if (row < 0 || row >= cells.Count() || column < 0 || column >= cells[row].Count()) return false;
    const KTools::String& text = cells[row][column];
    if (text.IsEmpty() || text.CStr()[0] == '*') return false;
    for (const char* c = text.CStr(); *c != '\0'; ++c)
        if (*c != ' ' && *c != '\t') return true;
    return false;
}

bool PropertiesTableData::IsRowComplete(int row) const
{
    for (int j = 0; j < numCols; ++j)
        if (!IsValidCell(row, j)) return false;
    return true;
}

KTools::List<int> PropertiesTableData::IncompleteRows() const
{
    KTools::List<int> rows;
    for (int i = 0; i < numRows; ++i)
        if (!IsRowComplete(i)) rows.Append(i);
    return rows;
}

void TwoTableData::AppendTable(int rows, int columns) { tables.Append(GrownTable(rows, columns)); }

void TwoTableData::SetRowCount(int n)
{
    table.SetRowCount(n);
    const int columns = ColumnsOf(tables);
    // Counts from the tables already there, so after a shrink and a regrowth the old inner tables
    // are used again and only missing ones are added.
    for (int i = tables.Count(); i < n; ++i) tables.Append(GrownTable(defaultRows, columns));
}

void TwoTableData::SetTableRowCount(int i, int n)
{
    if (i >= 0 && i < tables.Count()) tables[i].SetRowCount(n);
}

// Never shortens the list. The zeros it adds count as missing in KcritFails until a positive value
// is entered.
void TwoTableData::GrowKcrit(int n)
{
    while (kcrit.Count() < n) kcrit.Append(0.0);
}

void ThreeTableData::AppendTable(int rows, int columns) { tables.Append(GrownTable(rows, columns)); }

void ThreeTableData::AppendSubTable(int i, int rows, int columns)
{
    // The index may be one past the end, which opens a new group; anything further is ignored, so
    // groups are created in order without gaps.
    if (i < 0 || i > subTables.Count()) return;
    if (i == subTables.Count()) subTables.Append(KTools::List<PropertiesTableData>());
    subTables[i].Append(GrownTable(rows, columns));
}

namespace {
int InnerColumns(const ThreeTableData& data)
{
    return data.subTables.Count() > 0 && data.subTables[0].Count() > 0 ? data.subTables[0][0].numCols : 0;
}
}  // namespace

void ThreeTableData::SetRowCount(int n)
{
    table.SetRowCount(n);
    const int columns = ColumnsOf(tables);
    const int innerColumns = InnerColumns(*this);
    for (int i = tables.Count(); i < n; ++i) tables.Append(GrownTable(defaultRows, columns));
    // Runs apart from the loop above because subTables can be shorter than tables. A new outer row
    // gets one inner table per row of its new middle table: with defaultRows at 3, three tables of
    // three rows each.
    for (int i = subTables.Count(); i < n; ++i) {
        KTools::List<PropertiesTableData> inner;
        for (int j = 0; j < defaultRows; ++j) inner.Append(GrownTable(defaultRows, innerColumns));
        subTables.Append(std::move(inner));
    }
}

void ThreeTableData::SetTableRowCount(int i, int n)
{
    if (i < 0 || i >= tables.Count()) return;
    // Must be read before the resize, since afterwards the stored count is at least n and growth
    // could no longer be seen.
    const bool grows = tables[i].cells.Count() < n;
    tables[i].SetRowCount(n);
    if (!grows) return;
    while (subTables.Count() <= i) subTables.Append(KTools::List<PropertiesTableData>());
    const int innerColumns = InnerColumns(*this);
    for (int j = subTables[i].Count(); j < n; ++j) subTables[i].Append(GrownTable(defaultRows, innerColumns));
}

void ThreeTableData::SetSubTableRowCount(int i, int j, int n)
{
    if (i < 0 || i >= subTables.Count() || j < 0 || j >= subTables[i].Count()) return;
    subTables[i][j].SetRowCount(n);
}

void ThreeTableData::GrowKcrit(int n)
{
    while (kcrit.Count() < n) kcrit.Append(0.0);
}

namespace GrowthTables {

// Wraps from the bottom to the top of the next column, and from the last cell to the first. With 3
// rows and 2 columns, (2,0) leads to (0,1) and (2,1) to (0,0).
Cell NextDown(Cell current, int rows, int columns)
{
    if (rows <= 0 || columns <= 0) return {};
    if (current.row < rows - 1) return {current.row + 1, current.column};
    return {0, current.column < columns - 1 ? current.column + 1 : 0};
}

Cell NextRight(Cell current, int rows, int columns)
{
    if (rows <= 0 || columns <= 0) return {};
    if (current.column < columns - 1) return {current.row, current.column + 1};
    return {current.row < rows - 1 ? current.row + 1 : 0, 0};
}

namespace {

// Looks at visible rows only; a table without any passes.
bool AllValid(const PropertiesTableData& t)
{
    for (int i = 0; i < t.numRows; ++i)
        if (!t.IsRowComplete(i)) return false;
    return true;
}

bool FirstCellsValid(const PropertiesTableData& t)
{
    for (int i = 0; i < t.numRows; ++i)
        if (!t.IsValidCell(i, 0)) return false;
    return true;
}

// An empty list switches the check off. With {30, 0}, row 0 passes, row 1 fails for its zero and
// row 2 for having no entry. The negated comparison also fails a NaN.
bool KcritFails(const KTools::List<double>& kcrit, int row)
{
    return kcrit.Count() > 0 && (row >= kcrit.Count() || !(kcrit[row] > 0.0));
}

// The pointer refers into the list and is good only until the list changes.
const PropertiesTableData* At(const KTools::List<PropertiesTableData>& tables, int i)
{
    return i >= 0 && i < tables.Count() ? &tables[i] : nullptr;
}

}  // namespace

TwoIncomplete IncompleteRows(const TwoTableData& data, bool perRowTables, int currentOuter)
{
    TwoIncomplete out;
    for (int i = 0; i < data.table.numRows; ++i) {
        bool bad;
        if (perRowTables) {
            const PropertiesTableData* inner = At(data.tables, i);
            // With a table per row only the first outer cell counts, because the rest of the row's
            // data sits in its own inner table.
            bad = !data.table.IsValidCell(i, 0) || inner == nullptr || !AllValid(*inner) || KcritFails(data.kcrit, i);
        } else {
            // In the shared mode gaps in the inner table are not charged to the outer rows; they
            // appear only in out.inner.
            bad = !data.table.IsRowComplete(i);
        }
        if (bad) out.outer.Append(i);
    }
    if (const PropertiesTableData* inner = At(data.tables, perRowTables ? currentOuter : 0))
        out.inner = inner->IncompleteRows();
    return out;
}

ThreeIncomplete IncompleteRows(const ThreeTableData& data, bool perRowTables, int currentOuter, int currentMiddle)
{
    ThreeIncomplete out;
    // In the shared mode j is ignored and the outer row's first sub-table serves all its middle
    // rows.
    auto innerOf = [&](int i, int j) -> const PropertiesTableData* {
        if (i < 0 || i >= data.subTables.Count()) return nullptr;
        return At(data.subTables[i], perRowTables ? j : 0);
    };
    for (int i = 0; i < data.table.numRows; ++i) {
        const PropertiesTableData* middle = At(data.tables, i);
        bool bad = !data.table.IsValidCell(i, 0) || middle == nullptr || KcritFails(data.kcrit, i);
        if (!bad && perRowTables) {
            bad = !FirstCellsValid(*middle);
            for (int j = 0; !bad && j < middle->numRows; ++j) {
                const PropertiesTableData* inner = innerOf(i, j);
                bad = inner == nullptr || !AllValid(*inner);
            }
        } else if (!bad) {
            const PropertiesTableData* inner = innerOf(i, 0);
            // Unlike the two-level check, gaps in the shared inner table do mark the outer row
            // here, since each outer row has its own.
            bad = !AllValid(*middle) || inner == nullptr || !AllValid(*inner);
        }
        if (bad) out.outer.Append(i);
    }
    // The middle and inner lists describe the current selection only; an outer index out of range
    // leaves both empty.
    if (const PropertiesTableData* middle = At(data.tables, currentOuter)) {
        for (int j = 0; j < middle->numRows; ++j) {
            bool bad;
            if (perRowTables) {
                const PropertiesTableData* inner = innerOf(currentOuter, j);
                bad = !middle->IsValidCell(j, 0) || inner == nullptr || !AllValid(*inner);
            } else {
                bad = !middle->IsRowComplete(j);
            }
            if (bad) out.middle.Append(j);
        }
    }
    if (const PropertiesTableData* inner = innerOf(currentOuter, currentMiddle)) out.inner = inner->IncompleteRows();
    return out;
}

}  // namespace GrowthTables
