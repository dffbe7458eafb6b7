/*
 * Ties a toolkit table to a borrowed record of cell texts. Text goes from the record into the
 * items in ShowData and comes back, one cell at a time, in acceptInput; both stay within the cells
 * that table and record share. Return, Tab and an accepted edit work out the next cell and pass it
 * to MoveTo, which ends in the overridden setCurrentItem. Column icons must be set before
 * SetTableSize, and ShowData must follow it, because resizing removes the items. MarkRows needs
 * the icon that create() makes.
 */
#include "gui/growth_params/properties_table.hpp"

#include <algorithm>

#include <fxkeys.h>

#include "gui/kit/controls/kel_float_table.hpp"
#include "gui/kit/controls/kel_icons.hpp"

using namespace FX;

KELRleIcon* PropertiesTable::warningIcon = nullptr;

FXDEFMAP(PropertiesTable) PropertiesTableMap[] = {
    FXMAPFUNC(SEL_KEYPRESS, 0, PropertiesTable::onKeyPress),
    FXMAPFUNC(SEL_COMMAND, FXTable::ID_ACCEPT_INPUT, PropertiesTable::onCmdAcceptInput),
    FXMAPFUNC(SEL_COMMAND, FXTable::ID_SELECT_ROW_INDEX, PropertiesTable::onCmdSelectRowIndex),
    FXMAPFUNC(SEL_COMMAND, FXTable::ID_PASTE_SEL, PropertiesTable::onCmdPasteSel),
};

FXIMPLEMENT(PropertiesTable, FXTable, PropertiesTableMap, ARRAYNUMBER(PropertiesTableMap))

PropertiesTable::PropertiesTable(FXComposite* parent, FXObject* target, FXSelector sel, FXuint opts, FXint x, FXint y,
                                 FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXTable(parent, target, sel, opts, x, y, w, h, pl, pr, pt, pb)
{
    // Selected cells look like any other cell.
    setBackColor(FXRGB(255, 255, 255));
    setSelBackColor(FXRGB(255, 255, 255));
    setSelTextColor(FXRGB(0, 0, 0));
}

void PropertiesTable::create()
{
    FXTable::create();
    if (warningIcon == nullptr) {
        warningIcon = NewWarningIcon(getApp());
        warningIcon->create();
    }
}

void PropertiesTable::drawCell(FXDC& dc, FXint sr, FXint er, FXint sc, FXint ec)
{
    ungrab();
    FXTable::drawCell(dc, sr, er, sc, ec);
    // Only the current cell gets a frame; for the others the base drawing is the whole job.
    if (sr != current.row || sc != current.col) return;
    const FXint x = getColumnX(sc);
    const FXint y = getRowY(sr);
    const FXint w = getColumnWidth(sc);
    const FXint h = getRowHeight(sr);
    if (w <= 0 || h <= 0) return;
    dc.setForeground(frameColor);
    // The toolkit's rectangle covers one pixel more than the size it is given, hence the - 1: a
    // cell at x = 100 with width 60 gets its right line on 159, still inside the cell.
    dc.drawRectangle(x, y, w - 1, h - 1);
}

void PropertiesTable::drawRange(FXDC& dc, FXint rlo, FXint rhi, FXint clo, FXint chi)
{
    // The toolkit's ranges are inclusive: a dirty range names its last row and column, and a
    // single cell is drawn as the range (r, r, c, c). Cell by cell, the current row last, so that
    // no neighbour paints over the current frame.
    const FXint rowEnd = std::min(rhi, getNumRows() - 1);
    // Clipped to cells that exist: in a 3 by 2 table, rows 0 to 5 and columns 0 to 4 become rows 0
    // to 2 and columns 0 to 1. An empty table gives an end of -1, so nothing is drawn.
    const FXint colEnd = std::min(chi, getNumColumns() - 1);
    for (FXint r = std::max(rlo, 0); r <= rowEnd; ++r) {
        if (r == current.row) continue;
        for (FXint c = std::max(clo, 0); c <= colEnd; ++c) drawCell(dc, r, r, c, c);
    }
    if (current.row >= rlo && current.row <= rowEnd)
        for (FXint c = std::max(clo, 0); c <= colEnd; ++c) drawCell(dc, current.row, current.row, c, c);
}

// The toolkit table calls this when it needs an item for a cell, which is how cells get their
// real-number editor.
FXTableItem* PropertiesTable::createItem(const FXString& text, FXIcon* icon, void* ptr)
{
    return new PropertyTableItem(text, icon, ptr);
}

void PropertiesTable::acceptInput(FXbool)
{
    // Read before the base call, which closes the editor and clears the pointer.
    const bool editing = editor != nullptr;
    // FALSE keeps the base class from sending its own replaced message. The one below goes out
    // after the record is updated, so a target that reads the record finds the new text.
    FXTable::acceptInput(FALSE);
    if (!editing) return;
    const int r = current.row;
    const int c = current.col;
    // The record may be absent or smaller than the table, and its rows may differ in length. The
    // edit then stays in the item alone, and the target is still told.
    if (data != nullptr && r >= 0 && c >= 0 && r < data->cells.Count() && c < data->cells[r].Count())
        data->cells[r][c] = KTools::String(getItemText(r, c).text());
    if (target != nullptr) target->handle(this, FXSEL(SEL_REPLACED, message), nullptr);
}

void PropertiesTable::setCurrentItem(FXint r, FXint c, FXbool notify)
{
    ungrab();
    mode = MOUSE_NONE;
    FXTable::setCurrentItem(r, c, notify);
}

FXbool PropertiesTable::selectRow(FXint row, FXbool notify)
{
    setCurrentItem(row, 0, notify);
    return TRUE;
}

void PropertiesTable::SetTableSize(int rows, int columns)
{
    rowCount = std::max(rows, 0);
    columnCount = std::max(columns, 0);
    FXTable::setTableSize(rowCount, columnCount, FALSE);
    // With the default limit of 10, ten rows get no bar and eleven get a permanent one.
    setScrollStyle(rowCount > maxVisibleRows ? FXuint(VSCROLLER_ALWAYS) | HSCROLLING_OFF
                                             : FXuint(VSCROLLING_OFF) | HSCROLLING_OFF);
    setVisibleRows(std::min(rowCount, maxVisibleRows));
    setVisibleColumns(columnCount);
    // Mode 0 leaves out the fixed-size flag, so the headers size themselves to their labels and
    // icons.
    setRowHeaderMode(0);
    setColumnHeaderMode(0);
    if (rowCount > 1) {
        for (int i = 0; i < rowCount; ++i) {
            setRowText(i, FXStringVal(i + 1));
            setRowJustify(i, FXHeaderItem::CENTER_X);
        }
    }
    for (int j = 0; j < columnCount; ++j) {
        setColumnText(j, FXString());
        // The icon list may be shorter than the table or hold nulls; those columns keep a blank
        // header.
        if (j < columnIcons.Count() && columnIcons[j] != nullptr) {
            setColumnIcon(j, columnIcons[j]);
            setColumnJustify(j, FXHeaderItem::CENTER_X);
        }
    }
    FXTable::setCurrentItem(0, 0, FALSE);
}

void PropertiesTable::SetColumnIcons(const KTools::List<FXIcon*>& icons) { columnIcons = icons; }

void PropertiesTable::ShowData(TableData* record)
{
    // Assigned before the null check, so passing null detaches the old record while the cells keep
    // their texts.
    data = record;
    if (data == nullptr) return;
    // A record can store more rows than its numRows counts. With five stored rows and a count of
    // 3, three are shown; once record and table are back at 5, the other two reappear with their
    // texts.
    const int rows = std::min({rowCount, data->numRows, data->cells.Count()});
    for (int i = 0; i < rows; ++i) {
        const int cols = std::min({columnCount, data->numCols, data->cells[i].Count()});
        for (int j = 0; j < cols; ++j) setItemText(i, j, FXString(data->cells[i][j].CStr()), FALSE);
    }
}

void PropertiesTable::MarkRows(KTools::List<int> rows)
{
    // Old marks go first: {1, 2} followed by {2} leaves row 1 without an icon.
    for (int i = 0; i < rowCount; ++i) setRowIcon(i, nullptr);
    for (int r : rows) {
        if (r < 0 || r >= rowCount) continue;
        setRowIcon(r, warningIcon);
        setRowIconPosition(r, FXHeaderItem::AFTER);
    }
}

void PropertiesTable::MoveTo(GrowthTables::Cell cell)
{
    setCurrentItem(cell.row, cell.column, TRUE);
    makePositionVisible(cell.row, cell.column);
}

long PropertiesTable::onKeyPress(FXObject* sender, FXSelector sel, void* ptr)
{
    auto* event = static_cast<FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    // A focused child, such as an open cell editor, sees the key first; only keys it leaves
    // unhandled move the current cell.
    if (getFocus() != nullptr && getFocus()->handle(sender, sel, ptr)) return 1;
    if (!isEnabled()) return 0;
    const GrowthTables::Cell here{current.row, current.col};
    switch (event->code) {
    case KEY_Return:
    // In a 3 by 2 table, Return leads from (2, 0) to (0, 1) and from (2, 1) to (0, 0).
    case KEY_KP_Enter: MoveTo(GrowthTables::NextDown(here, getNumRows(), getNumColumns())); return 1;
    case KEY_Tab:
        if (event->state & SHIFTMASK) break;
        MoveTo(GrowthTables::NextRight(here, getNumRows(), getNumColumns()));
        return 1;
    case KEY_BackSpace:
        if (current.row >= 0 && current.col >= 0) startInput(current.row, current.col);
        break;
    default: break;
    }
    return FXTable::onKeyPress(sender, sel, ptr);
}

long PropertiesTable::onCmdAcceptInput(FXObject*, FXSelector, void*)
{
    // acceptInput writes to the record at the current cell, so it has to run before MoveTo changes
    // that cell; otherwise the edit would miss its place in the record.
    acceptInput(TRUE);
    MoveTo(GrowthTables::NextDown({current.row, current.col}, getNumRows(), getNumColumns()));
    return 1;
}

long PropertiesTable::onCmdSelectRowIndex(FXObject*, FXSelector, void* ptr)
{
    // The row index travels in the message pointer itself, which is not an address here.
    setCurrentItem(static_cast<FXint>(reinterpret_cast<FXival>(ptr)), 0, TRUE);
    return 1;
}

long PropertiesTable::onCmdPasteSel(FXObject*, FXSelector, void*)
{
    if (target != nullptr) target->handle(this, FXSEL(SEL_COMMAND, message), nullptr);
    return 1;
}

// ---- PropertyTableItem

FXIMPLEMENT(PropertyTableItem, FXTableItem, nullptr, 0)

PropertyTableItem::PropertyTableItem(const FXString& text, FXIcon* icon, void* ptr) : FXTableItem(text, icon, ptr)
{
    setJustify(FXTableItem::RIGHT | FXTableItem::CENTER_Y);
}

FXWindow* PropertyTableItem::getControlFor(FXTable* table)
{
    auto* field = new FXTextField(table, 1, nullptr, 0, FXuint(TEXTFIELD_REAL) | TEXTFIELD_ENTER_ONLY, 0, 0, 0, 0,
                                  table->getMarginLeft(), table->getMarginRight(), table->getMarginTop(),
                                  table->getMarginBottom());
    DressCellEditor(field, table, getJustify(), getText());
    // In another kind of table the item still works, and the editor keeps the colours it already
    // has.
    if (auto* owner = dynamic_cast<PropertiesTable*>(table)) {
        field->setBackColor(owner->editColor);
        field->setSelBackColor(owner->editColor);
    }
    return field;
}
