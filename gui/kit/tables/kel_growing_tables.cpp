/*
 * Keeps a table of numbers and the rows of an ObsFloatTable in step in both directions, with one
 * empty entry row at the bottom. Accepted edits go from the cells to the data through acceptInput,
 * and changes of the data come back through the observer methods, which touch only the cells.
 * Notifications between BeginUpdate and EndUpdate are dropped, and EndUpdate makes up for them by
 * reading the data again. A second table class makes cells that answer with a box instead of an
 * editor when they carry data.
 */
#include "gui/kit/tables/kel_growing_tables.hpp"

#include <string_view>

#include "ktools/base/c_numbers.hpp"

// The toolkit looks in the most derived map first, so this entry keeps the typing pause from any
// handler of the base classes.
FXDEFMAP(KELObsgFloatTable) KELObsgFloatTableMap[] = {
    FXMAPFUNC(FX::SEL_TIMEOUT, FX::FXTable::ID_ACCEPT_INPUT, KELObsgFloatTable::onTypingPause),
};
// The second argument names the base class, whose map takes the messages not found here. A class
// given nullptr and 0 adds no handlers of its own.
FXIMPLEMENT(KELObsgFloatTable, KELFloatTable, KELObsgFloatTableMap, ARRAYNUMBER(KELObsgFloatTableMap))
FXIMPLEMENT(KELFloatTableTable, KELObsgFloatTable, nullptr, 0)
FXIMPLEMENT(KELFloatTableTableItem, FXTableItem, nullptr, 0)

FXDEFMAP(KELOutputTable) KELOutputTableMap[] = {
    FXMAPFUNC(FX::SEL_PAINT, 0, FX::FXTable::onPaint),
};
FXIMPLEMENT(KELOutputTable, FXTable, KELOutputTableMap, ARRAYNUMBER(KELOutputTableMap))

namespace {

double CellNumber(const FX::FXString& text) { return KTools::AtofC(std::string_view(text.text(), text.length())); }

FX::FXString RowNumber(int n)
{
    FX::FXString text;
    text.format("%d", n);
    return text;
}

}  // namespace

KELObsgFloatTable::KELObsgFloatTable(FX::FXComposite* parent, ObsFloatTable* observedTable,
                                     const KTools::List<KTools::String>& columnTitles, FX::FXObject* target,
                                     FX::FXSelector sel, FX::FXuint opts, FX::FXint x, FX::FXint y, FX::FXint w,
                                     FX::FXint h, FX::FXint pl, FX::FXint pr, FX::FXint pt, FX::FXint pb)
    : KELFloatTable(parent, target, sel, opts, x, y, w, h, pl, pr, pt, pb),
      observed(observedTable),
      titles(columnTitles)
{
    setVisibleColumns(titles.Count());
    // The observed table is used without a null check, so one must be given. Only the default
    // constructor, used by the class registry, leaves it null.
    observed->AddObserver(this);
    Refresh();
}

KELObsgFloatTable::~KELObsgFloatTable()
{
    if (observed != nullptr) observed->RemoveObserver(this);
}

void KELObsgFloatTable::Refresh()
{
    if (observed == nullptr) return;
    const int rows = observed->NumRows() + 1;
    // setTableSize discards all items, so it is called only when the size really differs.
    if (getNumRows() != rows || getNumColumns() != titles.Count()) setTableSize(rows, titles.Count(), FALSE);
    for (int j = 0; j < titles.Count(); ++j) setColumnText(j, FX::FXString(titles[j].CStr()));
    for (int i = 0; i < observed->NumRows(); ++i) {
        setRowText(i, RowNumber(i + 1));
        // Rows may differ in length from the titles: values past the last title are not shown, and
        // cells past the end of a short row are not written.
        for (int j = 0; j < titles.Count() && j < observed->RowLength(i); ++j)
            SetCellValue(i, j, observed->GetValue(i, j));
    }
}

void KELObsgFloatTable::acceptInput(FX::FXbool notify)
{
    // The base call closes the editor and resets the input range, so both are noted before it.
    const FX::FXTableRange edited = input;
    const bool open = editor != nullptr;
    FX::FXTable::acceptInput(notify);
    if (!open || observed == nullptr) return;
    for (int i = edited.fm.row; i <= edited.to.row; ++i) {
        for (int j = edited.fm.col; j <= edited.to.col; ++j) {
            if (i < 0 || j < 0 || i >= getNumRows() || j >= getNumColumns()) continue;
            const double v = CellNumber(getItemText(i, j));
            // With two observed rows the entry row is 2: a row is inserted at 3, row 2 gets the
            // header "3", and only then is the row appended. The order matters: RowAppended then
            // finds four table rows for three observed ones and returns, where otherwise it would
            // insert a second entry row.
            if (i >= observed->NumRows()) {
                // The entry row was edited: it becomes a data row with a new entry row below.
                insertRows(i + 1, 1, FALSE);
                setRowText(i, RowNumber(i + 1));
                makePositionVisible(observed->NumRows() + 1, 0);
                observed->AppendRow();
            }
            // The observed table would fill a gap before the column with copies of the value,
            // unseen in the cells left of it: the gap is written as zeros first, shown as such.
            for (int k = observed->RowLength(i); k < j; ++k) observed->SetValue(i, k, 0.0);
            // The observed table answers with CellChanged, which writes the cell again in the
            // table's number format.
            observed->SetValue(i, j, v);
        }
    }
}

void KELObsgFloatTable::CellChanged(ObsFloatTable*, int row, int col, double value)
{
    if (suspended || row < 0 || col < 0 || row >= getNumRows() || col >= getNumColumns()) return;
    SetCellValue(row, col, value);
}

void KELObsgFloatTable::RowAppended(ObsFloatTable*)
{
    if (suspended) return;
    const int n = observed->NumRows();
    // n already counts the new row, so a table with more than n rows has its entry row. Otherwise
    // the old entry row becomes the data row: from no data and one table row, n is 1, a row is
    // inserted at 1 and row 0 gets the header "1".
    if (n < getNumRows()) return;
    insertRows(n, 1, FALSE);
    setRowText(n - 1, RowNumber(n));
}

void KELObsgFloatTable::Reset(ObsFloatTable*)
{
    if (suspended || getNumRows() == 0) return;
    // All rows but the last go. The one left becomes the entry row, so its header and cells are
    // emptied.
    if (getNumRows() > 1) removeRows(0, getNumRows() - 1, FALSE);
    setRowText(0, FX::FXString());
    for (int j = 0; j < getNumColumns(); ++j) setItemText(0, j, FX::FXString(), FALSE);
}

void KELObsgFloatTable::BeginUpdate(ObsFloatTable*) { suspended = true; }

void KELObsgFloatTable::EndUpdate(ObsFloatTable*)
{
    suspended = false;
    Refresh();
}

// 0 tells the toolkit that the message was not handled; the editor stays open.
long KELObsgFloatTable::onTypingPause(FX::FXObject*, FX::FXSelector, void*) { return 0; }

// ---------------------------------------------------------------------------------------------

KELFloatTableTable::KELFloatTableTable(FX::FXComposite* parent, ObsFloatTable* observedTable,
                                       const KTools::List<KTools::String>& columnTitles, FX::FXObject* target,
                                       FX::FXSelector sel, FX::FXuint opts, FX::FXint x, FX::FXint y, FX::FXint w,
                                       FX::FXint h, FX::FXint pl, FX::FXint pr, FX::FXint pt, FX::FXint pb)
    : KELObsgFloatTable(parent, observedTable, columnTitles, target, sel, opts, x, y, w, h, pl, pr, pt, pb)
{
}

// The toolkit makes its cells through this method, so overriding it gives the table cells of the
// type that can carry data.
FX::FXTableItem* KELFloatTableTable::createItem(const FX::FXString& text, FX::FXIcon* icon, void* ptr)
{
    auto* item = new KELFloatTableTableItem(text, icon, ptr);
    item->setJustify(FX::FXTableItem::RIGHT);
    return item;
}

FX::FXWindow* KELFloatTableTableItem::getControlFor(FX::FXTable* table)
{
    if (getData() != nullptr) {
        FX::FXMessageBox box(table, "Popup Test", "Popup Test", nullptr, FX::MBOX_OK);
        box.execute(FX::PLACEMENT_CURSOR);
        // Without a control the toolkit starts no editing of the cell.
        return nullptr;
    }
    // The editor of the table of numbers, made for a cell of this text and justification.
    KELFloatTableItem plain(getText());
    // The temporary item is gone on return, so the editor made from it must not keep a pointer to
    // it.
    plain.setJustify(getJustify());
    return plain.getControlFor(table);
}
