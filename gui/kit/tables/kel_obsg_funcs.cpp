// Tables, plots and a combo box bound to the observed functions.
#include "gui/kit/tables/kel_obsg_funcs.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string_view>

#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/base/c_numbers.hpp"
#include "ktools/io/message_catalog.hpp"

using FX::FXString;
using KTools::String;
using Point = KTools::UPair<double>;

// Shows observed functions and tables in FOX widgets and writes typed values back to them. Each
// view's Attach leaves the old data, registers as observer of the new and fills itself; after
// that, change reports from the data keep it current. Between BeginUpdate and EndUpdate a view
// ignores single reports, then refills or rebuilds once at the end. Typed cells go the other way:
// acceptInput lets FOX close the editor, then hands the numbers to the data. The tables of points
// keep one blank row after the last point, where a new point is typed.
FXDEFMAP(KELObsgInterpFuncTbl) KELObsgInterpFuncTblMap[] = {
    FXMAPFUNC(FX::SEL_TIMEOUT, FX::FXTable::ID_ACCEPT_INPUT, KELObsgInterpFuncTbl::onTimeout),
};
// FOX looks in this class's map first and then in those of its bases, so a message not listed here
// still reaches KELFloatTable.
FXIMPLEMENT(KELObsgInterpFuncTbl, KELFloatTable, KELObsgInterpFuncTblMap, ARRAYNUMBER(KELObsgInterpFuncTblMap))
FXDEFMAP(KELObsgScalarTbl) KELObsgScalarTblMap[] = {
    FXMAPFUNC(FX::SEL_TIMEOUT, FX::FXTable::ID_ACCEPT_INPUT, KELObsgScalarTbl::onTimeout),
};
FXIMPLEMENT(KELObsgScalarTbl, KELFloatTable, KELObsgScalarTblMap, ARRAYNUMBER(KELObsgScalarTblMap))
FXIMPLEMENT(KELObsgInterpFuncPlot, KELMXYPlot, nullptr, 0)
FXDEFMAP(KELObsgInterpTableTbl) KELObsgInterpTableTblMap[] = {
    FXMAPFUNC(FX::SEL_TIMEOUT, FX::FXTable::ID_ACCEPT_INPUT, KELObsgInterpTableTbl::onTimeout),
};
FXIMPLEMENT(KELObsgInterpTableTbl, KELFloatTable, KELObsgInterpTableTblMap, ARRAYNUMBER(KELObsgInterpTableTblMap))
FXIMPLEMENT(KELObsgInterpTablePlot, KELMXYPlot, nullptr, 0)
FXDEFMAP(KELObsgInterpFunc2DTbl) KELObsgInterpFunc2DTblMap[] = {
    FXMAPFUNC(FX::SEL_TIMEOUT, FX::FXTable::ID_ACCEPT_INPUT, KELObsgInterpFunc2DTbl::onTimeout),
};
FXIMPLEMENT(KELObsgInterpFunc2DTbl, KELFloatTable, KELObsgInterpFunc2DTblMap, ARRAYNUMBER(KELObsgInterpFunc2DTblMap))
FXIMPLEMENT(KELObsgInterpFunc2DPlot, KELMXYPlot, nullptr, 0)
FXDEFMAP(KELObsgInterpFunc2DCombo) KELObsgInterpFunc2DComboMap[] = {
    FXMAPFUNC(FX::SEL_CLICKED, FX::FXComboBox::ID_LIST, KELObsgInterpFunc2DCombo::onListClicked),
};
// The list's click is mapped here so that it reaches this class's onListClicked instead of the
// handler of FXComboBox, which knows nothing of the extra last item.
FXIMPLEMENT(KELObsgInterpFunc2DCombo, FX::FXComboBox, KELObsgInterpFunc2DComboMap,
            ARRAYNUMBER(KELObsgInterpFunc2DComboMap))

namespace {

// The cells' texts are made into buffers of 22 bytes: enough for "%12.6e" of any double.
constexpr int kCellBuffer = 22;

// Used for the cell just edited and also for its partner in the entry row, so both numbers of a
// new point are read from cell text in the same way.
double CellNumber(const FXString& text) { return KTools::AtofC(std::string_view(text.text(), text.length())); }

// Uses the number format of the given column, so headers can be written like the cells below them.
// A negative result from FormatValue gives an empty text, and the buffer is then not read.
FXString Formatted(KELFloatTable& table, int col, double value)
{
    char buffer[kCellBuffer];
    if (table.FormatValue(col, value, kCellBuffer, buffer) < 0) return FXString();
    return FXString(buffer);
}

// setTableSize throws away the items of the table, so it is called only when the size really
// differs. With an equal size the cells stay and are simply overwritten by the caller.
void Resize(FX::FXTable& table, int rows, int cols)
{
    if (table.getNumRows() != rows || table.getNumColumns() != cols) table.setTableSize(rows, cols);
}

// Blanks the row's header as well as its cells, which is what marks the entry row: it has no
// number. A row outside the table is ignored, so callers may pass a count without testing it. The
// target is not notified.
void ClearRow(FX::FXTable& table, int row)
{
    if (row < 0 || row >= table.getNumRows()) return;
    table.setRowText(row, FXString());
    for (int j = 0; j < table.getNumColumns(); ++j) table.setItemText(row, j, FXString(), FALSE);
}

// Headers count from 1 while rows count from 0. The loop stops at the shorter of count and the
// table, so a table with too few rows is not written past its end.
void NumberRows(FX::FXTable& table, int count)
{
    for (int i = 0; i < count && i < table.getNumRows(); ++i)
        table.setRowText(i, FXString(String::Format("%d", i + 1).CStr()));
}

// The cells of the edited range inside the table, in rows then columns.
template <class Cell>
void ForEdited(FX::FXTable& table, const FX::FXTableRange& edited, Cell cell)
{
    for (int i = edited.fm.row; i <= edited.to.row; ++i) {
        for (int j = edited.fm.col; j <= edited.to.col; ++j) {
            // Tested again for each cell, because the callback may insert or remove rows while the
            // range is being walked. It also drops the negative positions of a range that holds no
            // edit.
            if (i < 0 || j < 0 || i >= table.getNumRows() || j >= table.getNumColumns()) continue;
            cell(i, j, CellNumber(table.getItemText(i, j)));
        }
    }
}

// Passes TRUE, so the target hears of the move, and then scrolls the cell into view. A position
// outside the table leaves the current item as it was.
void MakeCurrent(FX::FXTable& table, int row, int col)
{
    if (row < 0 || col < 0 || row >= table.getNumRows() || col >= table.getNumColumns()) return;
    table.setCurrentItem(row, col, TRUE);
    table.makePositionVisible(row, col);
}

// The layout is computed before the transform, and the repaint is asked for last. update only
// marks the window as dirty; FOX paints it later, so several calls in a row need not cost several
// paints.
void Redraw(KELMXYPlot& plot)
{
    plot.ComputeLayout();
    plot.UpdateTransform();
    plot.update();
}

}  // namespace

// ---- KELObsgInterpFuncTbl ------------------------------------------------------------------------

KELObsgInterpFuncTbl::KELObsgInterpFuncTbl(FX::FXComposite* parent, FX::FXObject* target, FX::FXSelector sel,
                                           FX::FXuint opts, FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h)
    : KELFloatTable(parent, target, sel, opts, x, y, w, h)
{
}

// The data keeps a pointer to its observers, so the table must leave it before it goes. This needs
// the data to outlive the table, or Attach with null to be called first.
KELObsgInterpFuncTbl::~KELObsgInterpFuncTbl()
{
    if (data) data->RemoveObserver(this);
}

// The old function is left before data is overwritten, since afterwards it could no longer be
// reached. A null function only detaches: Fill then returns at once and the cells keep their last
// content.
void KELObsgInterpFuncTbl::Attach(ObsInterpFunc* function, const String& x, const String& y)
{
    if (data) data->RemoveObserver(this);
    data = function;
    xTitle = x;
    yTitle = y;
    entryState = 0;
    if (data) data->AddObserver(this);
    Fill();
}

// Makes the table n + 1 rows long: three points give rows 0 to 2 numbered 1 to 3, and row 3 blank
// for entry. With no points the entry row is the only row.
void KELObsgInterpFuncTbl::Fill()
{
    if (!data) return;
    const auto& points = data->function.points;
    const int n = points.Count();
    Resize(*this, n + 1, 2);
    setColumnText(0, FXString(xTitle.CStr()));
    setColumnText(1, FXString(yTitle.CStr()));
    NumberRows(*this, n);
    for (int i = 0; i < n; ++i) {
        SetCellValue(i, 0, points[i].first);
        SetCellValue(i, 1, points[i].second);
    }
    ClearRow(*this, n);
}

void KELObsgInterpFuncTbl::PointChanged(ObsInterpFunc*, int row, Point* point)
{
    // While suspended the report can be dropped, because EndUpdate fills the table again from the
    // data.
    if (suspended || row < 0 || row >= getNumRows()) return;
    SetCellValue(row, 0, point->first);
    SetCellValue(row, 1, point->second);
}

// A point may be inserted anywhere in x order: the rows from it on move down by one, so all of
// them are written again, not only the last.
void KELObsgInterpFuncTbl::PointAdded(ObsInterpFunc*, Point*)
{
    if (suspended) return;
    const auto& points = data->function.points;
    const int n = points.Count();
    // The new rows go in before the entry row, so that it stays last. With 3 points and 4 rows, a
    // fourth point gives n = 4 and one row is inserted at 3, pushing the entry row to 4. After
    // AddEntered the table already has 5 rows and nothing is inserted.
    if (getNumRows() <= n) insertRows(getNumRows() > 0 ? n - 1 : 0, n + 1 - getNumRows(), FALSE);
    NumberRows(*this, n);
    for (int i = 0; i < n; ++i) {
        SetCellValue(i, 0, points[i].first);
        SetCellValue(i, 1, points[i].second);
    }
}

// A flag and not a counter: the first EndUpdate ends the suspension, however many BeginUpdate
// calls came before it.
void KELObsgInterpFuncTbl::BeginUpdate(ObsInterpFunc*) { suspended = true; }

// The flag is lowered before the refill. A half-typed point is given up, since Fill has blanked
// the entry row and the remembered state would refer to a number no longer there.
void KELObsgInterpFuncTbl::EndUpdate(ObsInterpFunc*)
{
    suspended = false;
    Fill();
    entryState = 0;
}

void KELObsgInterpFuncTbl::acceptInput(FX::FXbool notify)
{
    // Both the range and the presence of an editor must be taken before the base call: FOX deletes
    // the editor and resets input while accepting. The cell texts, on the other hand, hold the new
    // values only after it.
    const FX::FXTableRange edited = input;
    const bool open = editor != nullptr;
    FX::FXTable::acceptInput(notify);
    // Without an open editor nothing was typed, so the data is left alone.
    if (!open || !data) return;
    ForEdited(*this, edited, [this](int i, int j, double value) { AcceptCell(i, j, value); });
}

// Rows below n are existing points, row n is the entry row and rows after it are ignored. A value
// in an existing row changes the function at once; in the entry row it waits until both x and y
// are known.
void KELObsgInterpFuncTbl::AcceptCell(int i, int j, double value)
{
    auto& points = data->function.points;
    const int n = points.Count();
    if (i < n) {
        try {
            if (j == 1) {
                if (std::isnan(points[i].first)) {
                    const double x = points[i].first;
                    points.Remove(i);
                    data->AddPoint(Point{x, value});
                    data->NotifyBeginUpdate();
                    for (int k = 0; k < points.Count(); ++k) data->NotifyPointChanged(k, &points[k]);
                    data->NotifyEndUpdate();
                } else {
                    // A new y does not alter the order by x, so it can be written in place. The
                    // function is then told to report it, which is how other views of the same
                    // data learn of the change.
                    points[i].second = value;
                    data->NotifyPointChanged(i, &points[i]);
                }
            } else {
                // A new x may move the point to another place in the order, so the whole point is
                // replaced instead of being changed where it stands.
                data->ReplacePoint(i, Point{value, points[i].second});
            }
        } catch (const KTools::InterpFunc::RangeException&) {
            // A NaN x has no place among the points: the row shows the point as it stays.
        }
        // A point moved onto another's x merged with it: the rows past the entry row go.
        const int now = points.Count();
        // With 4 points there are 5 rows; if two merge, now is 3, one row is removed at 4 and row
        // 3 becomes the blank entry row. Trimming here gives Fill the size it wants, so it need
        // not reset the table.
        if (getNumRows() > now + 1) {
            removeRows(now + 1, getNumRows() - now - 1, FALSE);
            ClearRow(*this, now);
        }
        Fill();
        return;
    }
    if (i != n) return;
    if (j == 1) {
        // entryState is 0 when nothing is typed in the entry row, 1 when x came first and 2 when y
        // did. Typing 2.5 in column 0 sets 1 and moves to column 1; typing 7 there adds the point
        // (2.5, 7). Retyping the same column keeps the state and just replaces the number.
        if (entryState == 1) AddEntered(i, CellNumber(getItemText(i, 0)), value);
        else {
            entryState = 2;
            MakeCurrent(*this, i, 0);
        }
    } else {
        if (entryState == 2) AddEntered(i, value, CellNumber(getItemText(i, 1)));
        else {
            entryState = 1;
            MakeCurrent(*this, i, 1);
        }
    }
}

// Takes the finished pair from the entry row. The state is reset first, so every way out leaves
// the table ready for another point.
void KELObsgInterpFuncTbl::AddEntered(int row, double x, double y)
{
    entryState = 0;
    // NaN cannot be ordered among the x values, so the entry is dropped and the function is not
    // touched.
    if (std::isnan(x)) {
        ClearRow(*this, row);
        return;
    }
    if (data->function.FindIndex(x) < 0) {
        // Must come before AddPoint. The row typed in becomes a point's row and the new one below
        // is the next entry row; PointAdded then finds enough rows and inserts none. For an x
        // already present no extra row is made.
        insertRows(row + 1, 1, FALSE);
        setRowText(row, FXString(String::Format("%d", row + 1).CStr()));
    } else {
        ClearRow(*this, row);
    }
    data->AddPoint(Point{x, y});
    // The count is read again after the addition, because it decides which row is now the entry
    // row.
    ClearRow(*this, data->function.points.Count());
    MakeCurrent(*this, data->function.points.Count(), 0);
}

// ---- KELObsgScalarTbl ----------------------------------------------------------------------------

KELObsgScalarTbl::KELObsgScalarTbl(FX::FXComposite* parent, FX::FXObject* target, FX::FXSelector sel,
                                   FX::FXuint opts, FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h)
    : KELFloatTable(parent, target, sel, opts, x, y, w, h)
{
}

KELObsgScalarTbl::~KELObsgScalarTbl()
{
    if (data) data->RemoveObserver(this);
}

void KELObsgScalarTbl::Attach(ObsInterpFunc* function, const String& columnTitle)
{
    if (data) data->RemoveObserver(this);
    data = function;
    title = columnTitle;
    entryState = 0;
    if (data) data->AddObserver(this);
    Fill();
}

// Shows only the second number of each point. The first is not displayed: for values typed here it
// is the row index, so the fifth value gets x = 4.
void KELObsgScalarTbl::Fill()
{
    if (!data) return;
    const auto& points = data->function.points;
    const int n = points.Count();
    Resize(*this, n + 1, 1);
    setColumnText(0, FXString(title.CStr()));
    NumberRows(*this, n);
    for (int i = 0; i < n; ++i) SetCellValue(i, 0, points[i].second);
    ClearRow(*this, n);
}

void KELObsgScalarTbl::PointChanged(ObsInterpFunc*, int row, Point* point)
{
    if (suspended || row < 0 || row >= getNumRows()) return;
    SetCellValue(row, 0, point->second);
}

// Writes all rows again, as a point may have been placed before others. Rows are inserted only
// when the table has no room for n values and the entry row.
void KELObsgScalarTbl::PointAdded(ObsInterpFunc*, Point*)
{
    if (suspended) return;
    const auto& points = data->function.points;
    const int n = points.Count();
    if (getNumRows() <= n) insertRows(getNumRows() > 0 ? n - 1 : 0, n + 1 - getNumRows(), FALSE);
    NumberRows(*this, n);
    for (int i = 0; i < n; ++i) SetCellValue(i, 0, points[i].second);
}

void KELObsgScalarTbl::BeginUpdate(ObsInterpFunc*) { suspended = true; }

void KELObsgScalarTbl::EndUpdate(ObsInterpFunc*)
{
    suspended = false;
    Fill();
    entryState = 0;
}

void KELObsgScalarTbl::acceptInput(FX::FXbool notify)
{
    const FX::FXTableRange edited = input;
    const bool open = editor != nullptr;
    FX::FXTable::acceptInput(notify);
    if (!open || !data) return;
    ForEdited(*this, edited, [this](int i, int j, double value) {
        if (j != 0) return;
        auto& points = data->function.points;
        // Counted anew for each cell, since an earlier cell of the same range may already have
        // added a value.
        const int n = points.Count();
        if (i < n) {
            if (std::isnan(points[i].first)) {
                // The position is the scalar's x: a point without one is put back at its row.
                points.Remove(i);
                data->AddPoint(Point{double(i), value});
                // Putting a point back can shift others, so every one is reported. The surrounding
                // begin and end make the views here skip the single reports and refresh once.
                data->NotifyBeginUpdate();
                for (int k = 0; k < points.Count(); ++k) data->NotifyPointChanged(k, &points[k]);
                data->NotifyEndUpdate();
            } else {
                points[i].second = value;
                data->NotifyPointChanged(i, &points[i]);
            }
            return;
        }
        if (i != n) return;
        // The next entry row is made before AddPoint, so that PointAdded sees n + 1 rows for n
        // points and does not insert a second one.
        insertRows(i + 1, 1, FALSE);
        setRowText(i, FXString(String::Format("%d", i + 1).CStr()));
        data->AddPoint(Point{double(i), value});
        MakeCurrent(*this, points.Count(), 0);
    });
}

// ---- KELObsgInterpFuncPlot -----------------------------------------------------------------------

KELObsgInterpFuncPlot::KELObsgInterpFuncPlot(FX::FXComposite* parent, FX::FXObject* target, FX::FXSelector sel,
                                             FX::FXuint opts, FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h)
    : KELMXYPlot(parent, target, sel, opts, x, y, w, h)
{
}

KELObsgInterpFuncPlot::~KELObsgInterpFuncPlot()
{
    if (data) data->RemoveObserver(this);
}

void KELObsgInterpFuncPlot::Attach(ObsInterpFunc* function)
{
    if (data) data->RemoveObserver(this);
    data = function;
    if (data) data->AddObserver(this);
    Rebuild();
}

// Reuses the first curve and replaces only its points, so whatever else is set on that curve
// survives a rebuild. The points are taken from the function as a whole, whichever one changed.
void KELObsgInterpFuncPlot::Rebuild()
{
    if (!data) return;
    if (curves.Count() == 0) curves.Append(Curve{});
    curves[0].points = data->function.points;
    ++rebuilds;
    Redraw(*this);
}

void KELObsgInterpFuncPlot::PointChanged(ObsInterpFunc*, int, Point*)
{
    if (!suspended) Rebuild();
}
void KELObsgInterpFuncPlot::PointAdded(ObsInterpFunc*, Point*)
{
    if (!suspended) Rebuild();
}
void KELObsgInterpFuncPlot::BeginUpdate(ObsInterpFunc*) { suspended = true; }
void KELObsgInterpFuncPlot::EndUpdate(ObsInterpFunc*)
{
    suspended = false;
    Rebuild();
}

// ---- KELObsgInterpTableTbl -----------------------------------------------------------------------

KELObsgInterpTableTbl::KELObsgInterpTableTbl(FX::FXComposite* parent, FX::FXObject* target, FX::FXSelector sel,
                                             FX::FXuint opts, FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h)
    : KELFloatTable(parent, target, sel, opts, x, y, w, h)
{
}

KELObsgInterpTableTbl::~KELObsgInterpTableTbl()
{
    if (data) data->RemoveObserver(this);
}

// The titles are stored before Fill because it reads the corner title from them.
void KELObsgInterpTableTbl::Attach(ObsInterpTable* table, const String& rowTitle, const String& columnTitle,
                                   const String& valueTitle, const String& cornerTitle)
{
    if (data) data->RemoveObserver(this);
    data = table;
    titles[0] = rowTitle;
    titles[1] = columnTitle;
    titles[2] = valueTitle;
    titles[3] = cornerTitle;
    if (data) data->AddObserver(this);
    Fill();
}

// The table has exactly the size of the data and no entry row: cells can be edited here, but rows
// and columns cannot be added. Row headers use the format of column 0, column headers that of
// their own column. A position with no stored cell is shown blank and not as zero.
void KELObsgInterpTableTbl::Fill()
{
    if (!data) return;
    const int rows = data->rowValues.Count();
    const int cols = data->columnValues.Count();
    Resize(*this, rows, cols);
    for (int i = 0; i < rows; ++i) setRowText(i, Formatted(*this, 0, data->rowValues[i]));
    for (int j = 0; j < cols; ++j) setColumnText(j, Formatted(*this, j, data->columnValues[j]));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const double* cell = data->Cell(i, j);
            if (cell) SetCellValue(i, j, *cell);
            else setItemText(i, j, FXString(), FALSE);
        }
    }
    if (getCornerButton()) getCornerButton()->setText(FXString(titles[3].CStr()));
}

void KELObsgInterpTableTbl::CellChanged(ObsInterpTable*, int row, int column, double value)
{
    if (suspended || row < 0 || column < 0 || row >= getNumRows() || column >= getNumColumns()) return;
    SetCellValue(row, column, value);
}

// Row values live in the headers, not in cells, so only the header text changes, in the same
// format as Fill gives it.
void KELObsgInterpTableTbl::RowValueChanged(ObsInterpTable*, int row, double value)
{
    if (suspended || row < 0 || row >= getNumRows()) return;
    setRowText(row, Formatted(*this, 0, value));
}

void KELObsgInterpTableTbl::ColumnValueChanged(ObsInterpTable*, int column, double value)
{
    if (suspended || column < 0 || column >= getNumColumns()) return;
    setColumnText(column, Formatted(*this, column, value));
}

void KELObsgInterpTableTbl::Cleared(ObsInterpTable*) {}
void KELObsgInterpTableTbl::BeginUpdate(ObsInterpTable*) { suspended = true; }
void KELObsgInterpTableTbl::EndUpdate(ObsInterpTable*)
{
    suspended = false;
    Fill();
}

void KELObsgInterpTableTbl::acceptInput(FX::FXbool notify)
{
    const FX::FXTableRange edited = input;
    const bool open = editor != nullptr;
    FX::FXTable::acceptInput(notify);
    if (!open || !data) return;
    // Table positions are data positions here, so each number goes straight to its (row, column)
    // without any entry state.
    ForEdited(*this, edited, [this](int i, int j, double value) { data->SetCell(i, j, value); });
}

// ---- KELObsgInterpTablePlot ----------------------------------------------------------------------

KELObsgInterpTablePlot::KELObsgInterpTablePlot(FX::FXComposite* parent, FX::FXObject* target, FX::FXSelector sel,
                                               FX::FXuint opts, FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h)
    : KELMXYPlot(parent, target, sel, opts, x, y, w, h)
{
}

KELObsgInterpTablePlot::~KELObsgInterpTablePlot()
{
    if (data) data->RemoveObserver(this);
}

void KELObsgInterpTablePlot::Attach(ObsInterpTable* table)
{
    if (data) data->RemoveObserver(this);
    data = table;
    if (data) data->AddObserver(this);
    Rebuild();
}

// A (row, column) with no stored cell is left out of the column's curve.
void KELObsgInterpTablePlot::Rebuild()
{
    if (!data) return;
    curves.Clear();
    // Each column gives one curve, with the row values as x. If the rows are 0, 1 and 2 and the
    // middle cell is missing, the curve has points at 0 and 2. A column with no cells still
    // appends an empty curve, so curve j stays column j.
    for (int j = 0; j < data->columnValues.Count(); ++j) {
        Curve curve;
        for (int i = 0; i < data->rowValues.Count(); ++i) {
            const double* cell = data->Cell(i, j);
            if (cell) curve.points.Append(Point{data->rowValues[i], *cell});
        }
        curves.Append(curve);
    }
    ++rebuilds;
    Redraw(*this);
}

void KELObsgInterpTablePlot::CellChanged(ObsInterpTable*, int, int, double)
{
    if (!suspended) Rebuild();
}
void KELObsgInterpTablePlot::RowValueChanged(ObsInterpTable*, int, double)
{
    if (!suspended) Rebuild();
}
void KELObsgInterpTablePlot::ColumnValueChanged(ObsInterpTable*, int, double)
{
    if (!suspended) Rebuild();
}
// Empties the plot directly instead of reading the data again. Within an update nothing is done,
// as EndUpdate rebuilds.
void KELObsgInterpTablePlot::Cleared(ObsInterpTable*)
{
    if (suspended) return;
    curves.Clear();
    Redraw(*this);
}
void KELObsgInterpTablePlot::BeginUpdate(ObsInterpTable*) { suspended = true; }
void KELObsgInterpTablePlot::EndUpdate(ObsInterpTable*)
{
    suspended = false;
    Rebuild();
}

// ---- KELObsgInterpFunc2DTbl ----------------------------------------------------------------------

KELObsgInterpFunc2DTbl::KELObsgInterpFunc2DTbl(FX::FXComposite* parent, FX::FXObject* target, FX::FXSelector sel,
                                               FX::FXuint opts, FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h)
    : KELFloatTable(parent, target, sel, opts, x, y, w, h)
{
}

KELObsgInterpFunc2DTbl::~KELObsgInterpFunc2DTbl()
{
    if (data) data->RemoveObserver(this);
}

// Two things are watched: the function, and the index of the chosen curve. All earlier
// registrations go before the new ones are made, so attaching again does not leave the table
// listening to an old index.
void KELObsgInterpFunc2DTbl::Attach(ObsInterpFunc2D* function, ObsInt* curve, const String& x, const String& y,
                                    const String& name)
{
    if (data) data->RemoveObserver(this);
    registrations.RemoveAll();
    data = function;
    selected = curve;
    xTitle = x;
    yTitle = y;
    parameterName = name;
    entryState = 0;
    if (data) data->AddObserver(this);
    if (selected) registrations.Add(*selected, static_cast<IntObserver*>(this));
    Fill();
}

// Gives -1 when there is no function, no index or no such curve. With 3 curves the indices 0 to 2
// are valid and 3 gives -1, so callers must test the result before using it on curves or
// parameters.
int KELObsgInterpFunc2DTbl::SelectedCurve() const
{
    if (!data || !selected) return -1;
    const int k = selected->Get();
    return k >= 0 && k < data->curves.Count() ? k : -1;
}

int KELObsgInterpFunc2DTbl::PointCount() const
{
    const int k = SelectedCurve();
    return k < 0 ? 0 : data->curves[k].points.Count();
}

// Shows the chosen curve, or a single blank row when none is chosen: n is then 0 and the loop at
// the end never uses the index -1.
void KELObsgInterpFunc2DTbl::Fill()
{
    if (!data) return;
    const int n = PointCount();
    const int wanted = n + 1;
    if (getNumColumns() != 2) Resize(*this, std::max(getNumRows(), 1), 2);
    setColumnText(0, FXString(xTitle.CStr()));
    setColumnText(1, FXString(yTitle.CStr()));
    if (getNumRows() > wanted) {
        // Rows are removed or inserted instead of resizing the whole table. Going from 6 rows to 4
        // removes two at 4, and row 3 is blanked to become the entry row.
        removeRows(wanted, getNumRows() - wanted, FALSE);
        ClearRow(*this, wanted - 1);
    } else if (getNumRows() < wanted) {
        // Inserted before the old entry row, or at 0 when the table has no rows yet.
        insertRows(std::max(getNumRows() - 1, 0), wanted - getNumRows(), FALSE);
    }
    NumberRows(*this, n);
    ClearRow(*this, n);
    const int k = SelectedCurve();
    for (int i = 0; i < n; ++i) {
        SetCellValue(i, 0, data->curves[k].points[i].first);
        SetCellValue(i, 1, data->curves[k].points[i].second);
    }
}

void KELObsgInterpFunc2DTbl::PointChanged(ObsInterpFunc2D*, int curve, int point, double x, double, double y)
{
    // Reports come for every curve of the function; those for a curve not on display are dropped.
    // When none is chosen SelectedCurve is -1, which no real curve index equals.
    if (suspended || curve != SelectedCurve() || point < 0 || point >= getNumRows()) return;
    SetCellValue(point, 0, x);
    SetCellValue(point, 1, y);
}

void KELObsgInterpFunc2DTbl::Cleared(ObsInterpFunc2D*) {}
void KELObsgInterpFunc2DTbl::BeginUpdate(ObsInterpFunc2D*) { suspended = true; }
void KELObsgInterpFunc2DTbl::EndUpdate(ObsInterpFunc2D*)
{
    suspended = false;
    Fill();
    entryState = 0;
}
// Called when the chosen index changes, so the rows switch to the other curve.
void KELObsgInterpFunc2DTbl::Update(int, int) { Fill(); }

// Needs a chosen curve, since its index is used on parameters without a test; acceptInput makes
// sure of it. Curves and parameters run in parallel, so that index gives the parameter of the
// curve shown.
void KELObsgInterpFunc2DTbl::Store(double x, double y)
{
    try {
        data->SetValue(x, data->parameters[SelectedCurve()], y);
    } catch (const KTools::InterpFunc::RangeException&) {
        // A NaN has no place on the curve: the table shows the curve as it stays.
    }
    // Also reached after a refused value, so that the views are brought back to what the function
    // really holds.
    data->NotifyAll();
}

void KELObsgInterpFunc2DTbl::acceptInput(FX::FXbool notify)
{
    const FX::FXTableRange edited = input;
    const bool open = editor != nullptr;
    FX::FXTable::acceptInput(notify);
    if (!open || !data) return;
    ForEdited(*this, edited, [this](int i, int j, double value) {
        // Looked up for each cell, because storing an earlier one notifies observers and the
        // choice may have changed.
        const int k = SelectedCurve();
        if (k < 0) {
            Fill();  // no curve to take the value
            return;
        }
        const auto& points = data->curves[k].points;
        const int n = points.Count();
        if (i < n) {
            const Point p = points[i];
            if (j == 1) Store(p.first, value);
            else Store(value, p.second);
            return;
        }
        if (i != n) return;
        double x = 0.0, y = 0.0;
        if (j == 1 && entryState == 1) {
            x = CellNumber(getItemText(i, 0));
            y = value;
        } else if (j == 0 && entryState == 2) {
            x = value;
            y = CellNumber(getItemText(i, 1));
        } else {
            // This is the first number of a new point: remember which one it was and move to the
            // other column. The point is stored when that second number arrives.
            entryState = j == 1 ? 2 : 1;
            MakeCurrent(*this, i, j == 1 ? 0 : 1);
            return;
        }
        entryState = 0;
        // Only a new, orderable x makes the curve longer. With n points the table then goes from n
        // + 1 to n + 2 rows, just what Fill wants after the addition, so it neither inserts nor
        // removes.
        if (data->curves[k].FindIndex(x) < 0 && !std::isnan(x)) {
            insertRows(i + 1, 1, FALSE);
            setRowText(i, FXString(String::Format("%d", i + 1).CStr()));
        } else {
            ClearRow(*this, i);
        }
        Store(x, y);
        MakeCurrent(*this, PointCount(), 0);
    });
}

// ---- KELObsgInterpFunc2DPlot ---------------------------------------------------------------------

KELObsgInterpFunc2DPlot::KELObsgInterpFunc2DPlot(FX::FXComposite* parent, FX::FXObject* target,
                                                 FX::FXSelector sel, FX::FXuint opts, FX::FXint x, FX::FXint y,
                                                 FX::FXint w, FX::FXint h)
    : KELMXYPlot(parent, target, sel, opts, x, y, w, h)
{
}

KELObsgInterpFunc2DPlot::~KELObsgInterpFunc2DPlot()
{
    if (data) data->RemoveObserver(this);
}

void KELObsgInterpFunc2DPlot::Attach(ObsInterpFunc2D* function, ObsInt* curve)
{
    if (data) data->RemoveObserver(this);
    registrations.RemoveAll();
    data = function;
    selected = curve;
    if (data) data->AddObserver(this);
    if (selected) registrations.Add(*selected, static_cast<IntObserver*>(this));
    Rebuild();
}

// Draws all curves of the function, whichever index is chosen, and in the function's order, so
// curve k of the plot is curve k of the data.
void KELObsgInterpFunc2DPlot::Rebuild()
{
    if (!data) return;
    curves.Clear();
    for (int k = 0; k < data->curves.Count(); ++k) {
        Curve curve;
        curve.points = data->curves[k].points;
        curves.Append(curve);
    }
    ++rebuilds;
    Redraw(*this);
}

void KELObsgInterpFunc2DPlot::PointChanged(ObsInterpFunc2D*, int, int, double, double, double)
{
    if (!suspended) Rebuild();
}
void KELObsgInterpFunc2DPlot::Cleared(ObsInterpFunc2D*)
{
    if (suspended) return;
    curves.Clear();
    Redraw(*this);
}
void KELObsgInterpFunc2DPlot::BeginUpdate(ObsInterpFunc2D*) { suspended = true; }
void KELObsgInterpFunc2DPlot::EndUpdate(ObsInterpFunc2D*)
{
    suspended = false;
    Rebuild();
}
void KELObsgInterpFunc2DPlot::Update(int, int) { Rebuild(); }

// ---- KELObsgInterpFunc2DCombo --------------------------------------------------------------------

KELObsgInterpFunc2DCombo::KELObsgInterpFunc2DCombo(FX::FXComposite* parent, FX::FXint cols, FX::FXObject* target,
                                                   FX::FXSelector sel, FX::FXuint opts, FX::FXint x, FX::FXint y,
                                                   FX::FXint w, FX::FXint h)
    : FX::FXComboBox(parent, cols, target, sel, opts, x, y, w, h)
{
}

KELObsgInterpFunc2DCombo::~KELObsgInterpFunc2DCombo()
{
    if (data) data->RemoveObserver(this);
}

// The add permission is read before FillList, which uses it to decide on the extra item. The
// current item is set last, because it needs the list to be filled.
void KELObsgInterpFunc2DCombo::Attach(ObsInterpFunc2D* function, ObsInt* curve, ObsBool* allowed,
                                      const String& name)
{
    if (data) data->RemoveObserver(this);
    registrations.RemoveAll();
    data = function;
    selected = curve;
    addAllowedValue = allowed;
    addAllowed = allowed && allowed->Get();
    parameterName = name;
    if (data) data->AddObserver(this);
    // The casts pick which observer base is registered: the same object listens to an int and a
    // bool, and each has its own Update.
    if (selected) registrations.Add(*selected, static_cast<IntObserver*>(this));
    if (addAllowedValue) registrations.Add(*addAllowedValue, static_cast<BoolObserver*>(this));
    FillList();
    if (selected) Update(selected->Get(), -1);
}

// Item k stands for parameter k, so an item's index can be used as a curve index. The add item
// comes after them all: with 3 parameters it is item 3.
void KELObsgInterpFunc2DCombo::FillList()
{
    clearItems();
    if (!data) return;
    const int n = data->parameters.Count();
    setNumVisible(n);
    for (int k = 0; k < n; ++k) {
        String text = String::Format("%s = %g", parameterName.CStr(), data->parameters[k]);
        if (text.Length() > 49) text = text.Substring(0, 49);
        appendItem(FXString(text.CStr()));
    }
    if (addAllowed) {
        setNumVisible(n + 1);
        appendItem(WithPath("Add new %s", parameterName));
    }
}

void KELObsgInterpFunc2DCombo::PointChanged(ObsInterpFunc2D*, int, int, double, double, double)
{
    if (!suspended) FillList();
}
void KELObsgInterpFunc2DCombo::Cleared(ObsInterpFunc2D*)
{
    if (!suspended) clearItems();
}
void KELObsgInterpFunc2DCombo::BeginUpdate(ObsInterpFunc2D*) { suspended = true; }
void KELObsgInterpFunc2DCombo::EndUpdate(ObsInterpFunc2D*)
{
    suspended = false;
    FillList();
}

// An index outside the list leaves the current item as it was.
void KELObsgInterpFunc2DCombo::Update(int value, int)
{
    if (value >= 0 && value < getNumItems()) setCurrentItem(value);
}

// Relies on the add item being last: switching it on appends, switching it off removes the last
// item. The parameters before it keep their indices, and the list is not built again.
void KELObsgInterpFunc2DCombo::Update(bool value, int)
{
    if (value == addAllowed) return;  // already so: the item is there once or not at all
    addAllowed = value;
    if (value) {
        setNumVisible(getNumVisible() + 1);
        appendItem(WithPath("Add new %s ...", parameterName));
    } else {
        setNumVisible(std::max(getNumVisible() - 1, 0));
        if (getNumItems() > 0) removeItem(getNumItems() - 1);
    }
}

long KELObsgInterpFunc2DCombo::onListClicked(FX::FXObject*, FX::FXSelector, void* ptr)
{
    // Closes the popped-up list first, before a modal dialog can open over it.
    button->handle(this, FXSEL(FX::SEL_COMMAND, FX::FXWindow::ID_UNPOST), nullptr);
    // FOX passes the index of the clicked item in the pointer itself; it does not point to
    // anything.
    const int index = int(reinterpret_cast<FX::FXival>(ptr));
    if (addAllowed && index == getNumItems() - 1) {
        if (parameterName.Length() > 26) parameterName = parameterName.Substring(0, 26);
        const FXString question(WithPath("Enter the new %s value", parameterName));
        FX::FXInputDialog dialog(this, question, question, nullptr, FX::INPUTDIALOG_REAL);
        // Practically the whole range of a double, so the dialog turns away no ordinary finite
        // number.
        dialog.setLimits(-1.797693134862315e308, 1.797693134862315e308);
        if (UiPrompter::Current().RunModal(dialog)) {
            double value = KTools::AtofC(std::string_view(dialog.getText().text(), dialog.getText().length()));
            // The combo box does not add the parameter itself; it sends the number to its target.
            // The pointer is to a local variable, so the target must copy the value before it
            // returns.
            if (target) target->handle(this, FXSEL(FX::SEL_COMMAND, message), &value);
        } else {
            // After a cancel the add item must not stay current, so the choice goes back to the
            // selected index, or to item 0 when the add item is the only one or no index is
            // attached.
            const int back = getNumItems() == 1 ? 0 : (selected ? selected->Get() : 0);
            if (back >= 0 && back < getNumItems()) setCurrentItem(back);
        }
        return 1;
    }
    // Setting the index is what makes a table attached to the same one show the chosen curve.
    if (selected) selected->Set(index);
    if (index >= 0 && index < getNumItems()) setText(getItemText(index));
    return 1;
}
