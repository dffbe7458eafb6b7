/*
 * Shows doubles as formatted cell text and writes typed numbers back to an observed table.
 * KELFloatTable makes its cells as KELFloatTableItem, whose getControlFor opens a KELTblTextField
 * for editing, and SetCellValue turns numbers into text. KELObsgFloatFixedSizeTable registers as
 * observer of an ObsFloatTable: changes come in through CellChanged and Refresh, and typed numbers
 * go out through acceptInput and, while the editor is still open, onTypingPause. The flags
 * suspended and echo keep CellChanged from rewriting cells during a bulk update or during the
 * table's own write from an open editor.
 */
#include "gui/kit/controls/kel_float_table.hpp"

#include <cmath>
#include <cstdio>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/settings.hpp"

FXIMPLEMENT(KELFloatTable, FXTable, nullptr, 0)
FXIMPLEMENT(KELFloatTableItem, FXTableItem, nullptr, 0)

FXDEFMAP(KELTblTextField) KELTblTextFieldMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXTextField::ID_OVERST_STRING, KELTblTextField::onCmdOverstString),
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXTextField::ID_INSERT_STRING, KELTblTextField::onCmdInsertString),
    FXMAPFUNC(FX::SEL_TIMEOUT, KELTblTextField::ID_TYPING, KELTblTextField::onTypingPause),
};
FXIMPLEMENT(KELTblTextField, FXTextField, KELTblTextFieldMap, ARRAYNUMBER(KELTblTextFieldMap))

FXDEFMAP(KELObsgFloatFixedSizeTable) KELObsgFloatFixedSizeTableMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXTable::ID_MOVE_LEFT, KELObsgFloatFixedSizeTable::onCmdMoveLeft),
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXTable::ID_MOVE_RIGHT, KELObsgFloatFixedSizeTable::onCmdMoveRight),
    FXMAPFUNC(FX::SEL_TIMEOUT, FX::FXTable::ID_ACCEPT_INPUT, KELObsgFloatFixedSizeTable::onTypingPause),
};
FXIMPLEMENT(KELObsgFloatFixedSizeTable, KELFloatTable, KELObsgFloatFixedSizeTableMap,
            ARRAYNUMBER(KELObsgFloatFixedSizeTableMap))

namespace {

// The cells' texts are made into 22-byte buffers: enough for "%12.6e" of any double.
constexpr int kCellBuffer = 22;

double CellNumber(const FX::FXString& text) { return KTools::AtofC(std::string_view(text.text(), text.length())); }

}  // namespace

// ---------------------------------------------------------------------------------------------

int KELFloatTable::DefaultFormatter::Format(double value, int size, char* buffer)
{
    bool exponent = !std::isfinite(value);
    if (!exponent && value != 0.0) {
        // Truncation towards zero sets the limits: 250000 gives 5.39, so 5 and the fixed form,
        // while 2500000 gives 6 and the exponent form. Below one, 0.000002 gives -5 and stays
        // fixed, 0.0000005 gives -6 and does not. Zero is kept out because its logarithm is minus
        // infinity.
        const double decades = std::trunc(std::log10(std::fabs(value)));
        exponent = decades > 5.0 || decades < -5.0;
    }
    // Both forms pad to at least 12 characters, so the text of 1.5 is four spaces followed by
    // 1.500000.
    const int n = std::snprintf(buffer, std::size_t(size), exponent ? "%12.6e" : "%12.6f", value);
    return n < 0 ? -1 : n;
}

bool KELFloatTable::DoubleSize()
{
    // Read at the first use and kept for the life of the process, so a changed setting does not
    // reach tables built later in the same run.
    static const bool doubled = KTools::Settings::Instance().ReadBool("SETTINGS", "doublesize");
    return doubled;
}

KELFloatTable::KELFloatTable(FX::FXComposite* parent, FX::FXObject* target, FX::FXSelector sel, FX::FXuint opts,
                             FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h, FX::FXint pl, FX::FXint pr,
                             FX::FXint pt, FX::FXint pb)
    : FX::FXTable(parent, target, sel, opts, x, y, w, h, pl, pr, pt, pb)
{
    if (DoubleSize()) {
        // Set before any cells exist, because new rows and columns take their size from the
        // defaults; a derived constructor calls setTableSize after this one. The header height is
        // read back after the doubling: a default of 20 gives a header of 40, against 21 in the
        // normal case.
        setDefColumnWidth(2 * getDefColumnWidth());
        setDefRowHeight(2 * getDefRowHeight());
        setColumnHeaderHeight(getDefRowHeight());
    } else {
        setColumnHeaderHeight(getDefRowHeight() + 1);
    }
}

KELFloatTable::~KELFloatTable() = default;

void KELFloatTable::enable()
{
    FX::FXTable::enable();
    // setCellColor picks one of four background colours by odd or even row and column, so this 2 x
    // 2 loop colours the whole table whatever its size.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) setCellColor(r, c, FXRGB(255, 255, 255));
}

void KELFloatTable::disable()
{
    FX::FXTable::disable();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) setCellColor(r, c, getApp()->getBaseColor());
}

FX::FXTableItem* KELFloatTable::createItem(const FX::FXString& text, FX::FXIcon* icon, void* ptr)
{
    // Cells the table creates itself thus bring their own editor through getControlFor, and
    // DressCellEditor later carries the RIGHT over to it.
    KELFloatTableItem* item = new KELFloatTableItem(text, icon, ptr);
    item->setJustify(FX::FXTableItem::RIGHT);
    return item;
}

int KELFloatTable::FormatValue(int col, double value, int size, char* buffer)
{
    const auto found = columnFormatters.find(col);
    if (found != columnFormatters.end()) return found->second->Format(value, size, buffer);
    return formatter.Format(value, size, buffer);
}

bool KELFloatTable::IsComplete() const
{
    for (int r = 0; r < getNumRows(); ++r) {
        for (int c = 0; c < getNumColumns(); ++c) {
            if (!getItemText(r, c).empty()) continue;
            // Text in the open editor is not yet in the item, so an empty cell being typed into
            // counts as filled. The item's text is tested first: a cell that had text counts as
            // filled even while its editor is empty.
            const bool edited = editor != nullptr && input.fm.row == r && input.fm.col == c;
            if (edited && editor->isMemberOf(FXMETACLASS(FX::FXTextField)) &&
                !static_cast<FX::FXTextField*>(editor)->getText().empty())
                continue;
            return false;
        }
    }
    return true;
}

void KELFloatTable::SetCellValue(int row, int col, double value)
{
    // The comparison is exact, and a NaN as blankValue never matches. FALSE here and below means
    // the target is not told of texts set by the program.
    if (blankMode && value == blankValue) {
        setItemText(row, col, FX::FXString(), FALSE);
        return;
    }
    char buffer[kCellBuffer];
    // A formatter reports failure with a negative result, and the cell is then shown empty.
    if (FormatValue(col, value, kCellBuffer, buffer) < 0) buffer[0] = '\0';
    setItemText(row, col, FX::FXString(buffer), FALSE);
}

void KELFloatTable::SetColumnFormatter(int col, CellFormatter* cellFormatter)
{
    // The table takes ownership: the formatter is deleted when it is replaced or removed, so one
    // object must not serve two columns. Texts already in the cells stay as they are until the
    // next SetCellValue.
    if (cellFormatter == nullptr) columnFormatters.erase(col);
    else columnFormatters[col].reset(cellFormatter);
}

void KELFloatTable::SetBlankMode(bool on, double value)
{
    blankMode = on;
    blankValue = value;
}

// ---------------------------------------------------------------------------------------------

void DressCellEditor(FX::FXTextField* field, FX::FXTable* table, FX::FXuint itemJustify, const FX::FXString& text)
{
    field->create();
    FX::FXuint mode = 0;
    // Table items and text fields use different flag sets, so each side is translated. With
    // neither flag of a pair set, the text is centred in that direction.
    if (itemJustify & FX::FXTableItem::LEFT) mode |= FX::JUSTIFY_LEFT;
    if (itemJustify & FX::FXTableItem::RIGHT) mode |= FX::JUSTIFY_RIGHT;
    if (itemJustify & FX::FXTableItem::TOP) mode |= FX::JUSTIFY_TOP;
    if (itemJustify & FX::FXTableItem::BOTTOM) mode |= FX::JUSTIFY_BOTTOM;
    field->setJustify(mode);
    field->setFont(table->getFont());
    field->setBackColor(table->getBackColor());
    field->setTextColor(table->getTextColor());
    field->setSelBackColor(table->getSelBackColor());
    field->setSelTextColor(table->getSelTextColor());
    field->setText(text);
    // Comes after setText so that it covers the new text; the first key typed then replaces the
    // whole value.
    field->selectAll();
}

FX::FXWindow* KELFloatTableItem::getControlFor(FX::FXTable* table)
{
    // TEXTFIELD_REAL limits the input to real numbers, and the table's own margins keep the text
    // in place when the editor opens over the cell. The field is a child of the table, which
    // deletes it when editing ends.
    KELTblTextField* field =
        new KELTblTextField(table, 1, nullptr, 0, FX::TEXTFIELD_ENTER_ONLY | FX::TEXTFIELD_REAL, 0, 0, 0, 0,
                            table->getMarginLeft(), table->getMarginRight(), table->getMarginTop(),
                            table->getMarginBottom());
    DressCellEditor(field, table, getJustify(), getText());
    return field;
}

// ---------------------------------------------------------------------------------------------

KELTblTextField::KELTblTextField(FX::FXComposite* parent, FX::FXint columns, FX::FXObject* target,
                                 FX::FXSelector sel, FX::FXuint opts, FX::FXint x, FX::FXint y, FX::FXint w,
                                 FX::FXint h, FX::FXint pl, FX::FXint pr, FX::FXint pt, FX::FXint pb)
    : FX::FXTextField(parent, columns, target, sel, opts, x, y, w, h, pl, pr, pt, pb)
{
}

// The table can delete the editor while a typing pause is still being timed; a timeout left
// pending would be delivered to a destroyed object.
KELTblTextField::~KELTblTextField() { KelTableTyping::StopPause(this, ID_TYPING); }

long KELTblTextField::onCmdOverstString(FX::FXObject* sender, FX::FXSelector sel, void* ptr)
{
    return KelTableTyping::Typed(this, ID_TYPING, [&] { return FX::FXTextField::onCmdOverstString(sender, sel, ptr); });
}

long KELTblTextField::onCmdInsertString(FX::FXObject* sender, FX::FXSelector sel, void* ptr)
{
    return KelTableTyping::Typed(this, ID_TYPING, [&] { return FX::FXTextField::onCmdInsertString(sender, sel, ptr); });
}

long KELTblTextField::onTypingPause(FX::FXObject*, FX::FXSelector, void*) { return KelTableTyping::ReportPause(this); }

// ---------------------------------------------------------------------------------------------

KELObsgFloatFixedSizeTable::KELObsgFloatFixedSizeTable(FX::FXComposite* parent, ObsFloatTable* observedTable,
                                                       const KTools::List<KTools::String>& colTitles,
                                                       const KTools::List<KTools::String>& rowTitleList,
                                                       FX::FXObject* target, FX::FXSelector sel, FX::FXuint opts,
                                                       FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h,
                                                       FX::FXint pl, FX::FXint pr, FX::FXint pt, FX::FXint pb)
    : KELFloatTable(parent, target, sel, opts, x, y, w, h, pl, pr, pt, pb),
      observed(observedTable),
      columnTitles(colTitles),
      rowTitles(rowTitleList)
{
    setVisibleColumns(columnTitles.Count());
    setVisibleRows(rowTitles.Count());
    // observed must not be null. The title counts fix the grid size, and that size must be set
    // before Refresh, which writes only inside the grid.
    observed->AddObserver(this);
    setTableSize(rowTitles.Count(), columnTitles.Count());
    Refresh();
}

KELObsgFloatFixedSizeTable::~KELObsgFloatFixedSizeTable()
{
    if (observed != nullptr) observed->RemoveObserver(this);
}

void KELObsgFloatFixedSizeTable::Refresh()
{
    for (int j = 0; j < columnTitles.Count() && j < getNumColumns(); ++j)
        setColumnText(j, FX::FXString(columnTitles[j].CStr()));
    for (int i = 0; i < rowTitles.Count() && i < getNumRows(); ++i) setRowText(i, FX::FXString(rowTitles[i].CStr()));
    // The grid does not grow: observed values beyond it are not shown (and never written).
    for (int i = 0; i < observed->NumRows(); ++i)
        for (int j = 0; j < observed->RowLength(i); ++j)
            if (InGrid(i, j)) SetCellValue(i, j, observed->GetValue(i, j));
}

void KELObsgFloatFixedSizeTable::acceptInput(FX::FXbool notify)
{
    // The base call closes the editor and clears input, so the range and the open state are noted
    // first.
    const FX::FXTableRange edited = input;
    const bool open = editor != nullptr;
    FX::FXTable::acceptInput(notify);
    if (!open) return;
    for (int i = edited.fm.row; i <= edited.to.row; ++i) {
        for (int j = edited.fm.col; j <= edited.to.col; ++j) {
            if (i < 0 || j < 0 || i >= getNumRows() || j >= getNumColumns()) continue;
            // The observed table holds a row only once the caller appended it.
            if (i >= observed->NumRows()) continue;
            // echo is still true here, so a CellChanged caused by this write puts the cell into
            // its column's format: a typed 2.5 becomes 2.500000 under the default formatter.
            observed->SetValue(i, j, CellNumber(getItemText(i, j)));
        }
    }
}

void KELObsgFloatFixedSizeTable::CellChanged(ObsFloatTable*, int row, int col, double value)
{
    if (suspended || !echo || !InGrid(row, col)) return;
    SetCellValue(row, col, value);
}

// The titles fix the number of grid rows, so a new observed row adds none. It does let acceptInput
// and onTypingPause store edits made in the grid row of the same index.
void KELObsgFloatFixedSizeTable::RowAppended(ObsFloatTable*) {}

void KELObsgFloatFixedSizeTable::Reset(ObsFloatTable*)
{
    if (suspended) return;
    for (int i = 0; i < getNumRows(); ++i)
        for (int j = 0; j < getNumColumns(); ++j) setItemText(i, j, FX::FXString(), FALSE);
}

void KELObsgFloatFixedSizeTable::BeginUpdate(ObsFloatTable*) { suspended = true; }

void KELObsgFloatFixedSizeTable::EndUpdate(ObsFloatTable*)
{
    suspended = false;
    Refresh();
}

void KELObsgFloatFixedSizeTable::MoveTo(int row, int col)
{
    setCurrentItem(row, col, TRUE);
    makePositionVisible(row, col);
}

// Steps backwards in reading order and wraps: in a 3 x 4 grid (1, 0) goes to (0, 3), and (0, 0)
// goes to (2, 3). Without a current cell it goes to (0, 0).
long KELObsgFloatFixedSizeTable::onCmdMoveLeft(FX::FXObject*, FX::FXSelector, void*)
{
    const int nr = getNumRows(), nc = getNumColumns();
    if (nr <= 0 || nc <= 0) return 1;
    const int r = getCurrentRow(), c = getCurrentColumn();
    if (r < 0 || c < 0) MoveTo(0, 0);
    else if (c > 0) MoveTo(r, c - 1);
    else MoveTo(r == 0 ? nr - 1 : r - 1, nc - 1);
    return 1;
}

// The mirror of onCmdMoveLeft: in a 3 x 4 grid (0, 3) goes to (1, 0), and (2, 3) wraps to (0, 0).
long KELObsgFloatFixedSizeTable::onCmdMoveRight(FX::FXObject*, FX::FXSelector, void*)
{
    const int nr = getNumRows(), nc = getNumColumns();
    if (nr <= 0 || nc <= 0) return 1;
    const int r = getCurrentRow(), c = getCurrentColumn();
    if (r < 0 || c < 0) MoveTo(0, 0);
    else if (c < nc - 1) MoveTo(r, c + 1);
    else MoveTo(r >= nr - 1 ? 0 : r + 1, 0);
    return 1;
}

long KELObsgFloatFixedSizeTable::onTypingPause(FX::FXObject*, FX::FXSelector, void*)
{
    const int row = input.fm.row, col = input.fm.col;
    if (editor == nullptr || row < 0 || col < 0 || !editor->isMemberOf(FXMETACLASS(FX::FXTextField))) return 1;
    if (row >= observed->NumRows()) return 1;  // no observed row to write to
    const double value = CellNumber(static_cast<FX::FXTextField*>(editor)->getText());
    // The number typed so far goes to the observed table while the editor stays open. With echo
    // off, CellChanged does not reformat the cell under the unfinished entry; that waits for
    // acceptInput, which writes the final text with echo on.
    echo = false;
    observed->SetValue(row, col, value);
    echo = true;
    return 1;
}
