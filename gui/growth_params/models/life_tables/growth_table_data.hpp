#pragma once
// The text tables of the growth-model pages, free of any toolkit: one table of cell texts
// (PropertiesTableData, the record a PropertiesTable edits), the nested shapes of a model's
// tables (TwoTableData, ThreeTableData, NasgroTempData) with their row-count operations, and the
// table's Return/Tab movement.
//
// A lowered row count never frees stored rows: their texts come back when the count is raised
// again, and growing never clears a stored row.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

struct PropertiesTableData {
    int numRows = 0;  ///< rows in use
    int numCols = 0;  ///< texts per stored row
    KTools::List<KTools::List<KTools::String>> cells;  ///< stored rows, possibly more than numRows

    /// `rows` rows of `columns` empty texts; the old rows are dropped.
    void Reset(int rows, int columns);
    /// Appends rows of numCols empty texts until `count` rows are stored and sets numRows to
    /// `count`; when `count` rows are stored already nothing changes (not even numRows).
    void GrowRows(int count);
    /// The row count `n` in use: only numRows when that many rows are stored, else GrowRows(n).
    void SetRowCount(int n);
    /// False for a cell outside the stored rows, an empty text, a text starting with '*' (what a
    /// paste leaves where it had no value) or one of blanks and tabs only.
    bool IsValidCell(int row, int column) const;
    /// Every cell of the row (numCols of them) is valid.
    bool IsRowComplete(int row) const;
    /// The rows in use with an invalid cell, ascending.
    KTools::List<int> IncompleteRows() const;
};

struct TwoTableData {
    /// Appends a table of `rows` by `columns` empty texts to `tables`.
    void AppendTable(int rows, int columns);
    /// The outer row count; new outer rows get an inner table of defaultRows rows with the
    /// columns of the first inner table.
    void SetRowCount(int n);
    /// The row count of inner table i.
    void SetTableRowCount(int i, int n);
    /// Appends 0.0 to kcrit until it holds n values.
    void GrowKcrit(int n);

    PropertiesTableData table;
    KTools::List<PropertiesTableData> tables;
    KTools::List<double> kcrit;
    int defaultRows = 5;
};

struct ThreeTableData {
    void AppendTable(int rows, int columns);
    /// Appends a table of `rows` by `columns` empty texts to subTables[i], making the list of row
    /// i when it is the next one.
    void AppendSubTable(int i, int rows, int columns);
    /// The outer row count; new outer rows get a middle table of defaultRows rows and
    /// defaultRows inner tables of defaultRows rows each.
    void SetRowCount(int n);
    /// The row count of middle table i; new middle rows get an inner table of defaultRows rows.
    void SetTableRowCount(int i, int n);
    /// The row count of inner table j of outer row i.
    void SetSubTableRowCount(int i, int j, int n);
    void GrowKcrit(int n);

    PropertiesTableData table;
    KTools::List<PropertiesTableData> tables;
    KTools::List<KTools::List<PropertiesTableData>> subTables;
    KTools::List<double> kcrit;
    int defaultRows = 5;
};

struct NasgroTempData {
    PropertiesTableData table;
    KTools::List<KTools::List<double>> paramSets;  ///< one parameter vector per temperature row
};

namespace GrowthTables {

struct Cell {
    int row = 0;
    int column = 0;
    bool operator==(const Cell&) const = default;
};
/// Return: the next row down, else the top of the next column, else (0, 0).
Cell NextDown(Cell current, int rows, int columns);
/// Tab: the next column right, else the start of the next row, else (0, 0).
Cell NextRight(Cell current, int rows, int columns);

/// The incomplete rows of a two-level shape, ascending. With perRowTables an outer row is
/// incomplete when its first cell is not valid, any cell of its inner table is not, or its K_crit
/// (when kcrit is kept) is not positive; without, when any of its cells is not valid. The inner
/// rows are those of the inner table in use (that of `currentOuter`, or the only one).
struct TwoIncomplete {
    KTools::List<int> outer;
    KTools::List<int> inner;
};
TwoIncomplete IncompleteRows(const TwoTableData& data, bool perRowTables, int currentOuter);

/// The same for three levels: with perRowTables an outer row is incomplete when its first cell,
/// the first cell of any row of its middle table, any cell of any of its inner tables or its
/// K_crit fails, and a middle row when its first cell or any cell of its own inner table fails;
/// without, an outer row when its first cell, any cell of its middle table or of its one inner
/// table, or its K_crit fails, and a middle row when any of its cells fails. Inner rows are
/// those of the inner table in use.
struct ThreeIncomplete {
    KTools::List<int> outer;
    KTools::List<int> middle;
    KTools::List<int> inner;
};
ThreeIncomplete IncompleteRows(const ThreeTableData& data, bool perRowTables, int currentOuter, int currentMiddle);

}  // namespace GrowthTables
