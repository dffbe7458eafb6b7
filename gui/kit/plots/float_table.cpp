/*
 * A table whose cells are edited as real numbers and read back as columns of doubles. createItem
 * makes the cells FloatTableItem objects, and these supply the text field that serves as editor;
 * changes in it reach the table's target through the message map and onEditorChanged. SetNumRows
 * saves the texts, resizes and writes them back. IsComplete looks into an open editor, whereas
 * GetColumns reads stored cell texts only, so typed text counts there once it has been accepted.
 */
#include "gui/kit/plots/float_table.hpp"

#include <cstdlib>
#include <string>

#include "gui/kit/controls/kel_float_table.hpp"
#include "ktools/io/settings.hpp"

// Only SEL_CHANGED with this id is taken over; every other message falls through to FXTable's own
// map.
FXDEFMAP(FloatTable) FloatTableMap[] = {
    FXMAPFUNC(FX::SEL_CHANGED, FX::FXTable::ID_ACCEPT_INPUT, FloatTable::onEditorChanged),
};
FXIMPLEMENT(FloatTable, FXTable, FloatTableMap, ARRAYNUMBER(FloatTableMap))
FXIMPLEMENT(FloatTableItem, FXTableItem, nullptr, 0)

namespace {

// Texts that are only the start of a number: the cell is not yet filled.
bool Unfinished(const FX::FXString& text)
{
    if (text.empty()) return true;
    // A longer text counts as finished without being parsed: "-3" passes, "-" alone does not.
    if (text.length() != 1) return false;
    const char c = text[0];
    return c == '-' || c == '.' || c == 'E' || c == 'e';
}

}  // namespace

bool FloatTable::DoubleSize()
{
    static const bool doubled = KTools::Settings::Instance().ReadBool("SETTINGS", "doublesize");
    return doubled;
}

FloatTable::FloatTable(FX::FXComposite* parent, FX::FXObject* target, FX::FXSelector sel, FX::FXuint opts, FX::FXint x,
                       FX::FXint y, FX::FXint w, FX::FXint h, FX::FXint pl, FX::FXint pr, FX::FXint pt, FX::FXint pb)
    : FX::FXTable(parent, target, sel, opts, x, y, w, h, pl, pr, pt, pb)
{
    // Clicking the corner would select the whole table.
    getCornerButton()->setTarget(nullptr);
    getCornerButton()->setSelector(0);
    if (DoubleSize()) {
        setDefColumnWidth(2 * getDefColumnWidth());
        setDefRowHeight(2 * getDefRowHeight());
        // Must follow the doubling of the row height, which it reads back: a default of 20 gives
        // 40 for rows and header alike.
        setColumnHeaderHeight(getDefRowHeight());
    }
}

FX::FXTableItem* FloatTable::createItem(const FX::FXString& text, FX::FXIcon* icon, void* ptr)
{
    FloatTableItem* item = new FloatTableItem(text, icon, ptr);
    item->setJustify(FX::FXTableItem::RIGHT | FX::FXTableItem::CENTER_Y);
    return item;
}

void FloatTable::SetCornerLabel(const KTools::String& text)
{
    cornerLabel = text;
    getCornerButton()->setText(FX::FXString(text.c_str()));
}

void FloatTable::SetNumRows(int n)
{
    if (n < 0) n = 0;
    const int oldRows = getNumRows();
    const int cols = getNumColumns();
    // setTableSize removes all items and header texts, so both are copied out first.
    KTools::List<FX::FXString> headers;
    for (int c = 0; c < cols; ++c) headers.Append(getColumnText(c));
    KTools::List<FX::FXString> cells;
    for (int r = 0; r < oldRows; ++r)
        for (int c = 0; c < cols; ++c) cells.Append(getItemText(r, c));

    setTableSize(n, cols);
    // With the default limit of 10, 12 rows show ten and a vertical scroller, while 10 rows show
    // all of them and no scroller.
    if (maxVisibleRows < n)
        setScrollStyle(FX::HSCROLLER_NEVER | FX::VSCROLLER_ALWAYS);
    else
        setScrollStyle(FX::HSCROLLER_NEVER | FX::VSCROLLER_NEVER);
    setVisibleRows(n < maxVisibleRows ? n : maxVisibleRows);
    setVisibleColumns(cols);

    setColumnHeaderMode(0);
    if (!cornerLabel.IsEmpty()) {
        // In fixed mode the header keeps the width set next, the label's text width plus 12;
        // without a label, mode 0 lets it fit its contents.
        setRowHeaderMode(FX::LAYOUT_FIX_WIDTH);
        setRowHeaderWidth(getCornerButton()->getFont()->getTextWidth(cornerLabel.c_str(), cornerLabel.Length()) + 12);
    } else {
        setRowHeaderMode(0);
    }
    for (int r = 0; r < n; ++r) {
        setRowText(r, FX::FXString(std::to_string(r + 1).c_str()));
        setRowJustify(r, FX::FXHeaderItem::CENTER_X);
    }
    // Going from 3 rows to 5 restores 3, from 5 to 2 restores 2.
    const int kept = oldRows < n ? oldRows : n;
    // The texts were saved row by row: with 3 columns, row 2, column 1 is cells[7]. FALSE keeps
    // the restore from notifying the target.
    for (int r = 0; r < kept; ++r)
        for (int c = 0; c < cols; ++c) setItemText(r, c, cells[r * cols + c], FALSE);
    for (int c = 0; c < cols; ++c) {
        setColumnText(c, headers[c]);
        setColumnJustify(c, FX::FXHeaderItem::CENTER_X);
    }
}

bool FloatTable::IsComplete()
{
    const bool editing = editor != nullptr;
    // The type test must come before the cast, which is valid only for a text field.
    if (editing && editor->isMemberOf(FXMETACLASS(FX::FXTextField)) &&
        Unfinished(static_cast<FX::FXTextField*>(editor)->getText()))
        return false;
    for (int r = 0; r < getNumRows(); ++r)
        for (int c = 0; c < getNumColumns(); ++c) {
            // This cell was judged above by its editor's text; the stored text is out of date
            // until the input is accepted.
            if (editing && input.fm.row == r && input.fm.col == c) continue;
            // A cell that was never filled, such as one in an added row, can have no item at all.
            if (getItem(r, c) == nullptr || Unfinished(getItemText(r, c))) return false;
        }
    return true;
}

// Rows (1, 2) and (3, 4) come back as {1, 3} and {2, 4}.
KTools::List<KTools::List<double>> FloatTable::GetColumns() const
{
    KTools::List<KTools::List<double>> columns;
    for (int c = 0; c < getNumColumns(); ++c) {
        KTools::List<double> column;
        // atof follows the C locale: the program never switches LC_NUMERIC.
        for (int r = 0; r < getNumRows(); ++r) column.Append(std::atof(getItemText(r, c).text()));
        columns.Append(column);
    }
    return columns;
}

void FloatTable::startInput(FX::FXint row, FX::FXint col)
{
    // A negative index names no cell, and while an editor is open a second start is ignored, so
    // the text being typed stays.
    if (row < 0 || col < 0 || editor != nullptr) return;
    FX::FXTable::startInput(row, col);
}

long FloatTable::onEditorChanged(FX::FXObject*, FX::FXSelector, void* ptr)
{
    if (target != nullptr) target->tryHandle(this, FXSEL(FX::SEL_CHANGED, message), ptr);
    // The message counts as handled even when the table has no target.
    return 1;
}

// The field is made as a child of the table. TEXTFIELD_REAL restricts what can be typed to real
// numbers, and TEXTFIELD_ENTER_ONLY has the field send its command on Enter, not when it loses the
// focus.
FX::FXWindow* FloatTableItem::getControlFor(FX::FXTable* table)
{
    FX::FXTextField* field =
        new FX::FXTextField(table, 1, nullptr, 0, FX::TEXTFIELD_REAL | FX::TEXTFIELD_ENTER_ONLY, 0, 0, 0, 0,
                            table->getMarginLeft(), table->getMarginRight(), table->getMarginTop(),
                            table->getMarginBottom());
    DressCellEditor(field, table, getJustify(), getText());
    return field;
}
