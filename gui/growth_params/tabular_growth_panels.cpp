/*
 * Edits tabulated records on pages with one, two or three linked tables, where the current row of
 * one table can decide which record the next one shows. A panel works directly on the caller's
 * record through `data`; showing a record detaches the old one, sets the counts, attaches the new
 * one and fills the tables. After that a changed count reaches Update, which resizes the record,
 * refills the tables, marks incomplete rows and asks the owner to refit. The counts act on the
 * record as soon as `data` is set, so the order of these steps matters throughout.
 */
#include "gui/growth_params/tabular_growth_panels.hpp"

#include <algorithm>

#include "gui/growth_params/clipboard_rows.hpp"
#include "gui/growth_params/growth_mod_gui_panel.hpp"
#include "gui/growth_params/properties_table.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_equation.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

// SEL_CHANGED has no entry here, unlike in the other two maps: with a single table, moving to
// another row brings up no other record.
FXDEFMAP(OneTablePanel) OneTablePanelMap[] = {
    FXMAPFUNC(SEL_REPLACED, OneTablePanel::ID_TABLE, OneTablePanel::onTableReplaced),
    FXMAPFUNC(SEL_COMMAND, OneTablePanel::ID_TABLE, OneTablePanel::onTablePaste),
};
FXIMPLEMENT(OneTablePanel, FXHorizontalFrame, OneTablePanelMap, ARRAYNUMBER(OneTablePanelMap))

FXDEFMAP(TwoTablePanel) TwoTablePanelMap[] = {
    FXMAPFUNC(SEL_CHANGED, TwoTablePanel::ID_TABLE, TwoTablePanel::onTableChanged),
    FXMAPFUNC(SEL_REPLACED, TwoTablePanel::ID_TABLE, TwoTablePanel::onTableReplaced),
    FXMAPFUNC(SEL_COMMAND, TwoTablePanel::ID_TABLE, TwoTablePanel::onTablePaste),
};
FXIMPLEMENT(TwoTablePanel, FXHorizontalFrame, TwoTablePanelMap, ARRAYNUMBER(TwoTablePanelMap))

FXDEFMAP(ThreeTablePanel) ThreeTablePanelMap[] = {
    FXMAPFUNC(SEL_CHANGED, ThreeTablePanel::ID_TABLE, ThreeTablePanel::onTableChanged),
    FXMAPFUNC(SEL_REPLACED, ThreeTablePanel::ID_TABLE, ThreeTablePanel::onTableReplaced),
    FXMAPFUNC(SEL_COMMAND, ThreeTablePanel::ID_TABLE, ThreeTablePanel::onTablePaste),
};
FXIMPLEMENT(ThreeTablePanel, FXHorizontalFrame, ThreeTablePanelMap, ARRAYNUMBER(ThreeTablePanelMap))

namespace {

FXString Tr(const KTools::String& text) { return FXString(KTools::Translate(text.CStr())); }

// Markup for KELEquation, which Note passes on as it stands, without translation. The doubled
// backslashes are C++ escapes for single ones.
constexpr const char* kDeltaKNote = "\\Delta K_{thres} {\\rm \\ is \\ the \\ smallest \\ } \\Delta K \\ {\\rm value}";
constexpr const char* kKNote = "K_{thres} {\\rm \\ is \\ the \\ smallest \\ } K \\ {\\rm value}";
constexpr const char* kNoRNote = "K_{crit} {\\rm \\ does \\ not \\ change \\ with \\ R}";

// The tables of a panel share one target and one message id, so the handlers tell them apart by
// sender or by keyboard focus.
PropertiesTable* TableIn(FXComposite* parent, FXObject* target, FXSelector id, FXuint scroll)
{
    auto* sunk = new FXHorizontalFrame(parent, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_CENTER_X, 0, 0, 0, 0, 0, 0,
                                       0, 0);
    return new PropertiesTable(sunk, target, id, FXuint(TABLE_NO_COLSELECT) | scroll);
}

// The field is bound to `count`, so typing in it notifies the panel's Update. The label comes back
// through `label` because its text is replaced later to suit the model shown.
FXHorizontalFrame* CountRow(FXComposite* parent, const char* text, ObsInt* count, FXuint hints, FXLabel*& label)
{
    auto* row = new FXHorizontalFrame(parent, hints, 0, 0, 0, 0, 0, 0, 0, 0);
    label = new FXLabel(row, Tr(text));
    new KELIntFieldObs(count, row, 5, nullptr, 0, FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
    return row;
}

// Built hidden; ShowKcrit brings it up for the models that need it. The warning label has an icon
// and no text, and ShowWarning switches it with the value.
FXHorizontalFrame* KcritRow(FXComposite* parent, ObsDouble* value, FXuint hints, FXLabel*& warning)
{
    auto* row = new FXHorizontalFrame(parent, hints, 0, 0, 0, 0, 0, 0, 0, 0);
    new KELEquation(row, "K_{crit}: ");
    new KELFloatFieldObs(value, row, 12, nullptr, 0, FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
    warning = new FXLabel(row, FXString(), GrowthModGuiPanel::WarningIcon(), LAYOUT_RIGHT);
    row->hide();
    return row;
}

KELEquation* Note(FXComposite* parent, const char* text)
{
    auto* note = new KELEquation(parent, text, nullptr, 0, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_X);
    note->hide();
    return note;
}

// Each column at least as wide as its widest text: the cells hold every digit that reads back
// exactly, up to 23 characters, which the default width would cut. Needs the table's font on the
// display; before that the panels fit their tables in create.
constexpr int kColumnWidth = 100;  // the toolkit's own default

// The width is worked out afresh from the default, so columns also shrink when a long text goes
// away. A widest text of 130 pixels gives 142, while one of 80 gives 92 and so stays at 100.
void FitColumns(PropertiesTable* table)
{
    FXFont* font = table->getFont();
    // A font has no id until it is created on the display, and its texts can't be measured before
    // then.
    if (font == nullptr || font->id() == 0) return;
    // One width for all columns: the toolkit sizes a table from its default column width.
    int width = kColumnWidth;
    for (int c = 0; c < table->getNumColumns(); ++c)
        for (int r = 0; r < table->getNumRows(); ++r)
            width = std::max(width, font->getTextWidth(table->getItemText(r, c)) + 12);
    // Written only when it differs, so a refit that changes nothing leaves the table's widths
    // untouched.
    if (width != table->getDefColumnWidth()) table->setDefColumnWidth(width);
    for (int c = 0; c < table->getNumColumns(); ++c)
        if (table->getColumnWidth(c) != width) table->setColumnWidth(c, width);
    table->recalc();
}

// The table shows `data` (none: an empty table of `emptyColumns`) under the header icons.
void Fill(PropertiesTable* table, PropertiesTableData* data, int emptyColumns = 0)
{
    // The table lets go of its record before it is resized, so nothing of the old record stays
    // attached to the empty table.
    if (data == nullptr) {
        table->ShowData(nullptr);
        table->SetTableSize(0, emptyColumns);
        return;
    }
    table->SetTableSize(data->numRows, data->numCols);
    table->ShowData(data);
    FitColumns(table);
}

// Turns a model's settings into button positions: modes 1, 2, 3 become choices 0, 1, 2. An empty
// title leaves its choice untouched, and so does an in-range mode outside 1 to 3.
void SetChoices(ObsInt& inRange, ObsInt& outOfRange, const KTools::String& inTitle, const KTools::String& outTitle,
                int mode, bool capped)
{
    if (!inTitle.IsEmpty() && mode >= 1 && mode <= 3) inRange.Set(mode - 1);
    if (!outTitle.IsEmpty()) outOfRange.Set(capped ? 1 : 0);
}

// The reverse of SetChoices: choice 0 gives mode 1 and choice 1 gives mode 2. Everything else, 2
// as well as a value outside the buttons, gives mode 3.
int Mode(const ObsInt& choice) { return choice.Get() == 0 || choice.Get() == 1 ? choice.Get() + 1 : 3; }

void ShowWarning(FXLabel* warning, double value)
{
    // Written as "greater than zero or warn", so zero, negative numbers and NaN all show the icon.
    if (value > 0.0)
        warning->hide();
    else
        warning->show();
    warning->recalc();
}

// Clears both horizontal hints before setting one, so repeated calls don't pile up; the other
// layout hints are kept.
void SetCentred(FXWindow* w, bool centred)
{
    FXuint hints = w->getLayoutHints() & ~FXuint(LAYOUT_CENTER_X | LAYOUT_LEFT);
    w->setLayoutHints(hints | (centred ? FXuint(LAYOUT_CENTER_X) : FXuint(LAYOUT_LEFT)));
}

// A paste from the clipboard into `table` (which shows `data`): the rows are written from the
// current cell, and when the record grew its count takes the new size once (which refills the
// table and refits the dialog).
void Paste(FXWindow* window, PropertiesTable* table, PropertiesTableData* data, ObsInt& count)
{
    if (data == nullptr) return;
    const PastedRows::Rows rows = ClipboardRows::Read(window);
    // Nothing usable on the clipboard leaves the table and the record as they are.
    if (rows.Count() == 0) return;
    table->ShowData(data);
    // Setting the count runs the panel's Update, which brings the rest of the record to the new
    // size, such as the tables that belong to added outer rows. A paste that fits the existing
    // rows skips this.
    if (ClipboardRows::PasteInto(table, rows)) count.Set(data->numRows);
    table->ShowData(data);
    FitColumns(table);
}

}  // namespace

// --- OneTablePanel -----------------------------------------------------------------------------

OneTablePanel::OneTablePanel(FXComposite* parent, GrowthModGuiPanel* panelOwner)
    : FXHorizontalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0), owner(panelOwner)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    countRow = CountRow(column, "Number of temperatures: ", &countValue, LAYOUT_CENTER_X, countLabel);
    // A child of the count row, not of the column, so hiding the count row hides K_crit too.
    kcritRow = KcritRow(countRow, &kcritValue, 0, kcritWarning);
    table = TableIn(column, this, ID_TABLE, HSCROLLING_OFF);
    deltaKNote = Note(column, kDeltaKNote);
    kNote = Note(column, kKNote);
    options = std::make_unique<InterpOptionGroups>(column, &inRange, &outOfRange);

    countValue.AddObserver(this, -1);
    kcritValue.AddObserver(this, -1);
    kcritValue.Set(0.0);
    table->SetTableSize(0, 2);
    countValue.Set(5);
    inRange.Set(0);
    outOfRange.Set(0);
}

// The record belongs to the caller and is not deleted. With `data` null, a late count change
// returns early from Update.
OneTablePanel::~OneTablePanel() { data = nullptr; }

void OneTablePanel::create()
{
    // The base call creates the children and their fonts on the display. Fits tried before this
    // point returned without effect, so the columns are fitted again now.
    FXHorizontalFrame::create();
    FitColumns(table);
}

// Puts up a new record with its optional parts hidden. SetCountLabel, SetInterpolation and
// ShowKcrit bring back what the model needs, so they have to be called after this, not before.
void OneTablePanel::ShowTable(PropertiesTableData* shown, const GrowthKeys& columnKeys)
{
    data = nullptr;  // the count below only shows the value
    owner->ShowSubPanel(0);
    countRow->hide();
    options->Hide();
    kcritRow->hide();
    deltaKNote->hide();
    kNote->hide();
    kcritUsed = false;
    countValue.Set(shown->numRows);
    // Attached after the count is set. Going from a record of 8 rows to one of 3 with the old one
    // still attached would cut the old record to 3 rows.
    data = shown;
    table->SetColumnIcons(owner->MakeColumnIcons(columnKeys));
    Fill(table, data);
    Remark();
}

void OneTablePanel::SetCountLabel(const KTools::String& text)
{
    countLabel->setText(Tr(text));
    // Centred while the count stands alone; ShowKcrit moves the row to the left, so when both are
    // used the later call decides.
    SetCentred(countRow, true);
    countRow->show();
}

// Depends on the record given to ShowTable, because the flag passed to SetTitles is true for fewer
// than 4 columns. Without a record it is false.
void OneTablePanel::SetInterpolation(const KTools::String& inTitle, const KTools::String& outTitle, int mode, bool capped)
{
    options->SetTitles(data != nullptr && data->numCols < 4, inTitle, outTitle);
    SetChoices(inRange, outOfRange, inTitle, outTitle, mode, capped);
}

int OneTablePanel::InRangeMode() const { return Mode(inRange); }
bool OneTablePanel::OutOfRangeCapped() const { return outOfRange.Get() == 1; }

// The count row has to be shown as well, even for a model without a count label, because the
// K_crit row sits inside it. Setting the value also updates the warning icon.
void OneTablePanel::ShowKcrit(double value, bool showDeltaKNote, bool showKNote)
{
    SetCentred(countRow, false);
    countRow->show();
    kcritRow->show();
    kcritValue.Set(value);
    kcritUsed = true;
    if (showDeltaKNote) deltaKNote->show();
    if (showKNote) kNote->show();
}

bool OneTablePanel::Editing() const { return table->IsEditing(); }

KTools::List<int> OneTablePanel::IncompleteRows() const { return data ? data->IncompleteRows() : KTools::List<int>(); }

// Detaches the page from its record, so that later count changes or pastes no longer touch it. An
// empty two-column table is left behind.
void OneTablePanel::ForgetData()
{
    data = nullptr;
    kcritUsed = false;  // the next model's page does not inherit this one's K_crit rule
    Fill(table, nullptr, 2);
    incompleteRows.Clear();
}

// Runs when the number of rows changes, by typing or by a paste that added rows. The record is
// resized first, since Fill takes the table's size from it, and the owner refits last, when the
// table has its new height.
void OneTablePanel::Update(int value, int)
{
    if (data == nullptr) return;
    data->SetRowCount(value);
    Fill(table, data);
    Remark();
    owner->ResizeToContents(true);
}

// K_crit is not written to the record on this page; it stays in `kcritValue`, and a change here
// only switches the warning.
void OneTablePanel::Update(double value, int) { ShowWarning(kcritWarning, value); }

// Call after any change to the record: it works out the incomplete rows again and keeps the list
// that the table marks.
void OneTablePanel::Remark()
{
    incompleteRows = IncompleteRows();
    table->MarkRows(incompleteRows);
}

long OneTablePanel::onTableReplaced(FXObject* sender, FXSelector, void*)
{
    // The new text may be wider or narrower than the one it replaced, so the columns are fitted
    // again before the rows are marked.
    if (auto* edited = dynamic_cast<PropertiesTable*>(sender)) FitColumns(edited);
    Remark();
    return 1;
}

long OneTablePanel::onTablePaste(FXObject*, FXSelector, void* ptr)
{
    if (ptr != nullptr) return 0;  // a click's command, not a paste
    if (table->hasFocus()) Paste(this, table, data, countValue);
    Remark();
    return 1;
}

// --- TwoTablePanel -----------------------------------------------------------------------------

TwoTablePanel::TwoTablePanel(FXComposite* parent, GrowthModGuiPanel* panelOwner)
    : FXHorizontalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0), owner(panelOwner)
{
    auto* first = new FXVerticalFrame(this, FXuint(FRAME_RIDGE) | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    outerCountRow = CountRow(first, "Number of temperatures: ", &outerCount, LAYOUT_FILL_X, outerCountLabel);
    outerTable = TableIn(first, this, ID_TABLE, HSCROLLING_OFF);
    outerOptions = std::make_unique<InterpOptionGroups>(first, &outerInRange, &outerOutOfRange);

    auto* second = new FXVerticalFrame(this, FXuint(FRAME_RIDGE) | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    innerCountRow = CountRow(second, "Number of K values: ", &innerCount, LAYOUT_CENTER_X, innerCountLabel);
    innerTable = TableIn(second, this, ID_TABLE, 0);
    deltaKNote = Note(second, kDeltaKNote);
    kNote = Note(second, kKNote);
    kcritRow = KcritRow(second, &kcritValue, LAYOUT_CENTER_X, kcritWarning);
    noRNote = Note(second, kNoRNote);
    innerOptions = std::make_unique<InterpOptionGroups>(second, &innerInRange, &innerOutOfRange);

    // The tag tells Update which count changed: 0 for the outer table, 1 for the inner one. K_crit
    // reports to the overload taking a double, which ignores its tag.
    outerCount.AddObserver(this, 0);
    innerCount.AddObserver(this, 1);
    kcritValue.AddObserver(this, -1);
    kcritValue.Set(0.0);
    outerTable->SetTableSize(0, 1);
    innerTable->SetTableSize(1, 2);
    outerCount.Set(5);
    innerCount.Set(5);
    outerInRange.Set(0);
    outerOutOfRange.Set(0);
    innerInRange.Set(0);
    innerOutOfRange.Set(0);
}

TwoTablePanel::~TwoTablePanel() { data = nullptr; }

void TwoTablePanel::create()
{
    FXHorizontalFrame::create();
    FitColumns(outerTable);
    FitColumns(innerTable);
}

// The record behind the inner table. With `perRowTables` and outer row 3 current it is tables[3];
// without it, tables[0] serves every outer row. Null when there is no record or no such table. The
// pointer leads into the list, so callers fetch it anew instead of keeping it.
PropertiesTableData* TwoTablePanel::InnerData() const
{
    if (data == nullptr || data->tables.Count() == 0) return nullptr;
    const int i = perRowTables ? currentOuterRow : 0;
    return i < data->tables.Count() ? &data->tables[i] : nullptr;
}

GrowthTables::TwoIncomplete TwoTablePanel::IncompleteRows() const
{
    if (data == nullptr) return {};
    return GrowthTables::IncompleteRows(*data, perRowTables, currentOuterRow);
}

// Shows the record from its first outer row. The optional rows and notes are hidden here, so the
// label, interpolation and K_crit calls must follow.
void TwoTablePanel::ShowTables(TwoTableData* shown, bool perRow, const GrowthKeys& outerKeys,
                               const GrowthKeys& innerKeys)
{
    // While this is null the two Set calls below only change the fields; otherwise they would
    // resize the previous record to the new one's counts.
    data = nullptr;
    perRowTables = perRow;
    currentOuterRow = 0;
    owner->ShowSubPanel(1);
    innerCountRow->hide();
    deltaKNote->hide();
    kNote->hide();
    kcritRow->hide();
    noRNote->hide();
    outerOptions->Hide();
    innerOptions->Hide();
    kcritUsed = false;
    outerCount.Set(shown->table.numRows);
    innerCount.Set(shown->tables.Count() > 0 ? shown->tables[0].numRows : 0);
    data = shown;
    outerTable->SetColumnIcons(owner->MakeColumnIcons(outerKeys));
    Fill(outerTable, &data->table);
    innerTable->SetColumnIcons(owner->MakeColumnIcons(innerKeys));
    // If the record has no inner table, the empty one still gets a column for each inner key.
    Fill(innerTable, InnerData(), innerKeys.Count());
    Remark();
}

void TwoTablePanel::SetOuterCountLabel(const KTools::String& text)
{
    outerCountLabel->setText(Tr(text));
    outerCountRow->show();
}

void TwoTablePanel::SetInnerCountLabel(const KTools::String& text)
{
    innerCountLabel->setText(Tr(text));
    innerCountRow->show();
}

void TwoTablePanel::SetOuterInterpolation(const KTools::String& inTitle, const KTools::String& outTitle, int mode,
                                          bool capped)
{
    outerOptions->SetTitles(true, inTitle, outTitle);
    SetChoices(outerInRange, outerOutOfRange, inTitle, outTitle, mode, capped);
}

void TwoTablePanel::SetInnerInterpolation(const KTools::String& inTitle, const KTools::String& outTitle, int mode,
                                          bool capped)
{
    innerOptions->SetTitles(false, inTitle, outTitle);
    SetChoices(innerInRange, innerOutOfRange, inTitle, outTitle, mode, capped);
}

int TwoTablePanel::OuterInRangeMode() const { return Mode(outerInRange); }
bool TwoTablePanel::OuterOutOfRangeCapped() const { return outerOutOfRange.Get() == 1; }
bool TwoTablePanel::InnerOutOfRangeCapped() const { return innerOutOfRange.Get() == 1; }

void TwoTablePanel::ShowKcrit(double value, bool showDeltaKNote, bool showKNote, bool showNoRNote)
{
    kcritRow->show();
    // This also runs Update(double), which stores the value in `data->kcrit` for the current outer
    // row when the record has such an entry. Call it with that row's own value.
    kcritValue.Set(value);
    kcritUsed = true;
    if (showDeltaKNote) deltaKNote->show();
    if (showKNote) kNote->show();
    if (showNoRNote) noRNote->show();
}

bool TwoTablePanel::Editing() const { return outerTable->IsEditing() || innerTable->IsEditing(); }

void TwoTablePanel::ForgetData()
{
    data = nullptr;
    kcritUsed = false;
    Fill(outerTable, nullptr, 1);
    Fill(innerTable, nullptr, 2);
    incompleteOuter.Clear();
    incompleteInner.Clear();
}

// A new outer count resizes the whole record and goes back to its first row; a new inner count
// resizes just the table on show. Without a record nothing happens, which is what lets ShowTables
// set the fields freely.
void TwoTablePanel::Update(int value, int tag)
{
    if (data == nullptr) return;
    if (tag == 0) {
        data->SetRowCount(value);
        // An empty list means the record keeps no K_crit per row, and it stays empty.
        if (data->kcrit.Count() > 0) data->GrowKcrit(value);
        Fill(outerTable, &data->table);
        // Reset before the inner count is set, because that can re-enter Update and resize the
        // table of the current row. After a cut from 8 rows to 3, an old current row of 6 would
        // point past the tables.
        currentOuterRow = 0;
        innerCount.Set(data->tables.Count() > 0 ? data->tables[0].numRows : 0);
    } else {
        const int i = perRowTables ? currentOuterRow : 0;
        if (i < data->tables.Count()) data->SetTableRowCount(i, value);
        Fill(innerTable, InnerData());
        // The field follows the current outer row. Its own notification then writes the same
        // number back to that entry.
        if (data->kcrit.Count() > currentOuterRow) kcritValue.Set(data->kcrit[currentOuterRow]);
    }
    Remark();
    owner->ResizeToContents(true);
}

// Stores an edited K_crit with the current outer row, if the record has an entry for it, and marks
// the rows again. The warning icon follows the value even when no record is attached.
void TwoTablePanel::Update(double value, int)
{
    if (data != nullptr && data->kcrit.Count() > currentOuterRow) {
        data->kcrit[currentOuterRow] = value;
        Remark();
    }
    ShowWarning(kcritWarning, value);
}

void TwoTablePanel::Remark()
{
    const GrowthTables::TwoIncomplete rows = IncompleteRows();
    incompleteOuter = rows.outer;
    incompleteInner = rows.inner;
    outerTable->MarkRows(incompleteOuter);
    innerTable->MarkRows(incompleteInner);
}

// Moving to another outer row brings up that row's inner table. Rows outside the record and moves
// within the same row are ignored.
long TwoTablePanel::onTableChanged(FXObject* sender, FXSelector, void*)
{
    if (sender == outerTable && data != nullptr) {
        const int row = outerTable->getCurrentRow();
        if (row >= 0 && row < data->table.numRows && row != currentOuterRow) {
            // Must change before the inner count does. If row 0 has 5 inner rows and row 2 has 8,
            // selecting row 2 sets the count to 8 and Update applies it to table 2, which already
            // has 8. With row 0 still current, table 0 would grow to 8.
            currentOuterRow = row;
            if (perRowTables && InnerData() != nullptr) {
                innerCount.Set(InnerData()->numRows);
                // Needed besides the Set above: two rows may have equal counts but different
                // values.
                Fill(innerTable, InnerData());
                Remark();
            }
        }
    }
    return 1;
}

long TwoTablePanel::onTableReplaced(FXObject* sender, FXSelector, void*)
{
    if (auto* edited = dynamic_cast<PropertiesTable*>(sender)) FitColumns(edited);
    Remark();
    return 1;
}

long TwoTablePanel::onTablePaste(FXObject*, FXSelector, void* ptr)
{
    if (ptr != nullptr) return 0;  // a click's command, not a paste
    if (data == nullptr) return 1;
    // Both tables send the same message, so the one with keyboard focus takes the rows. With focus
    // elsewhere nothing is pasted.
    if (outerTable->hasFocus())
        Paste(this, outerTable, &data->table, outerCount);
    else if (innerTable->hasFocus())
        Paste(this, innerTable, InnerData(), innerCount);
    Remark();
    return 1;
}

// --- ThreeTablePanel ---------------------------------------------------------------------------

ThreeTablePanel::ThreeTablePanel(FXComposite* parent, GrowthModGuiPanel* panelOwner)
    : FXHorizontalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0), owner(panelOwner)
{
    auto* outer = new FXVerticalFrame(this, FXuint(FRAME_RIDGE) | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    outerCountRow = CountRow(outer, "Number of temperatures: ", &outerCount, LAYOUT_FILL_X, outerCountLabel);
    outerTable = TableIn(outer, this, ID_TABLE, HSCROLLER_ALWAYS);
    outerOptions = std::make_unique<InterpOptionGroups>(outer, &outerInRange, &outerOutOfRange);

    auto* middle = new FXVerticalFrame(this, FXuint(FRAME_RIDGE) | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    middleCountRow = CountRow(middle, "Number of stress ratios: ", &middleCount, LAYOUT_FILL_X, middleCountLabel);
    middleTable = TableIn(middle, this, ID_TABLE, HSCROLLER_ALWAYS);
    middleOptions = std::make_unique<InterpOptionGroups>(middle, &middleInRange, &middleOutOfRange);

    auto* inner = new FXVerticalFrame(this, FXuint(FRAME_RIDGE) | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    innerCountRow = CountRow(inner, "Number of K values: ", &innerCount, LAYOUT_CENTER_X, innerCountLabel);
    innerTable = TableIn(inner, this, ID_TABLE, HSCROLLING_OFF);
    deltaKNote = Note(inner, kDeltaKNote);
    kcritRow = KcritRow(inner, &kcritValue, LAYOUT_CENTER_X, kcritWarning);
    noRNote = Note(inner, kNoRNote);

    // Update uses these tags as levels: 0 outer, 1 middle, 2 inner. A change at one level passes
    // down to those below it.
    outerCount.AddObserver(this, 0);
    middleCount.AddObserver(this, 1);
    innerCount.AddObserver(this, 2);
    kcritValue.AddObserver(this, -1);
    kcritValue.Set(0.0);
    outerTable->SetTableSize(0, 1);
    middleTable->SetTableSize(0, 1);
    innerTable->SetTableSize(1, 2);
    outerCount.Set(5);
    middleCount.Set(5);
    innerCount.Set(5);
    outerInRange.Set(0);
    outerOutOfRange.Set(0);
    middleInRange.Set(0);
    middleOutOfRange.Set(0);
}

ThreeTablePanel::~ThreeTablePanel() { data = nullptr; }

void ThreeTablePanel::create()
{
    FXHorizontalFrame::create();
    FitColumns(outerTable);
    FitColumns(middleTable);
    FitColumns(innerTable);
}

// The middle table always belongs to the current outer row; `perRowTables` has no say here. Null
// when that row has no table.
PropertiesTableData* ThreeTablePanel::MiddleData() const
{
    if (data == nullptr || currentOuterRow >= data->tables.Count()) return nullptr;
    return &data->tables[currentOuterRow];
}

// Two steps: the outer row picks a list and the middle row picks a table in it. With outer row 2
// and middle row 3 current, this is subTables[2][3] if `perRowTables` is set and subTables[2][0]
// if not.
PropertiesTableData* ThreeTablePanel::InnerData() const
{
    if (data == nullptr || currentOuterRow >= data->subTables.Count()) return nullptr;
    KTools::List<PropertiesTableData>& list = data->subTables[currentOuterRow];
    const int j = perRowTables ? currentMiddleRow : 0;
    return j < list.Count() ? &list[j] : nullptr;
}

GrowthTables::ThreeIncomplete ThreeTablePanel::IncompleteRows() const
{
    if (data == nullptr) return {};
    return GrowthTables::IncompleteRows(*data, perRowTables, currentOuterRow, currentMiddleRow);
}

// Works like the two-table version with one more level. Both current rows go back to 0 and `data`
// stays null until the three counts are in their fields, so that no count resizes the previous
// record.
void ThreeTablePanel::ShowTables(ThreeTableData* shown, bool perRow, const GrowthKeys& outerKeys,
                                 const GrowthKeys& middleKeys, const GrowthKeys& innerKeys)
{
    data = nullptr;
    perRowTables = perRow;
    currentOuterRow = 0;
    currentMiddleRow = 0;
    owner->ShowSubPanel(2);
    innerCountRow->hide();
    deltaKNote->hide();
    noRNote->hide();
    kcritRow->hide();
    outerOptions->Hide();
    middleOptions->Hide();
    outerCount.Set(shown->table.numRows);
    middleCount.Set(shown->tables.Count() > 0 ? shown->tables[0].numRows : 0);
    // Both levels are checked, since an outer row may exist with an empty list of inner tables.
    innerCount.Set(shown->subTables.Count() > 0 && shown->subTables[0].Count() > 0 ? shown->subTables[0][0].numRows : 0);
    data = shown;
    outerTable->SetColumnIcons(owner->MakeColumnIcons(outerKeys));
    Fill(outerTable, &data->table);
    middleTable->SetColumnIcons(owner->MakeColumnIcons(middleKeys));
    Fill(middleTable, MiddleData(), middleKeys.Count());
    innerTable->SetColumnIcons(owner->MakeColumnIcons(innerKeys));
    Fill(innerTable, InnerData(), innerKeys.Count());
    Remark();
}

void ThreeTablePanel::SetOuterCountLabel(const KTools::String& text)
{
    outerCountLabel->setText(Tr(text));
    outerCountRow->show();
}

void ThreeTablePanel::SetMiddleCountLabel(const KTools::String& text)
{
    middleCountLabel->setText(Tr(text));
    middleCountRow->show();
}

void ThreeTablePanel::SetInnerCountLabel(const KTools::String& text)
{
    innerCountLabel->setText(Tr(text));
    innerCountRow->show();
}

void ThreeTablePanel::SetOuterInterpolation(const KTools::String& inTitle, const KTools::String& outTitle, int mode,
                                            bool capped)
{
    outerOptions->SetTitles(true, inTitle, outTitle);
    SetChoices(outerInRange, outerOutOfRange, inTitle, outTitle, mode, capped);
}

void ThreeTablePanel::SetMiddleInterpolation(const KTools::String& inTitle, const KTools::String& outTitle, int mode,
                                             bool capped)
{
    middleOptions->SetTitles(false, inTitle, outTitle);
    SetChoices(middleInRange, middleOutOfRange, inTitle, outTitle, mode, capped);
}

int ThreeTablePanel::OuterInRangeMode() const { return Mode(outerInRange); }
bool ThreeTablePanel::OuterOutOfRangeCapped() const { return outerOutOfRange.Get() == 1; }
bool ThreeTablePanel::MiddleOutOfRangeCapped() const { return middleOutOfRange.Get() == 1; }

// Call after ShowTables, which hides these parts. As on the two-table page, setting the value also
// stores it for the current outer row when the record has an entry there.
void ThreeTablePanel::ShowKcrit(double value, bool showNoRNote)
{
    kcritRow->show();
    deltaKNote->show();
    kcritValue.Set(value);
    if (showNoRNote) noRNote->show();
}

bool ThreeTablePanel::Editing() const
{
    return outerTable->IsEditing() || middleTable->IsEditing() || innerTable->IsEditing();
}

// Empties the three tables and the lists of incomplete rows, and cuts the link to the record so
// that later edits of the counts can't reach it.
void ThreeTablePanel::ForgetData()
{
    data = nullptr;
    Fill(outerTable, nullptr, 1);
    Fill(middleTable, nullptr, 1);
    Fill(innerTable, nullptr, 2);
    incompleteOuter.Clear();
    incompleteMiddle.Clear();
    incompleteInner.Clear();
}

void ThreeTablePanel::Update(int value, int tag)
{
    if (data == nullptr) return;
    if (tag == 0) {
        // Taken before the resize, to tell new rows from old ones. Growing from 3 outer rows to 5
        // with 7 rows in the first inner table gives the inner tables of rows 3 and 4 seven rows
        // each.
        const int before = data->subTables.Count();
        data->SetRowCount(value);
        if (data->kcrit.Count() > 0) data->GrowKcrit(value);
        // With one inner table per outer row (a parameter row by temperature) a new row's inner
        // table takes the first row's shape: its count has no field, so rows beyond it could
        // never be filled or removed and would keep the page incomplete.
        if (!perRowTables && before > 0 && data->subTables[0].Count() > 0)
            for (int i = before; i < data->subTables.Count(); ++i)
                if (data->subTables[i].Count() > 0) data->subTables[i][0].SetRowCount(data->subTables[0][0].numRows);
        Fill(outerTable, &data->table);
        // Both rows go back to 0 before the middle count is set, since that may re-enter this
        // method with tag 1, which works on the current outer row.
        currentOuterRow = 0;
        currentMiddleRow = 0;
        middleCount.Set(MiddleData() != nullptr ? MiddleData()->numRows : 0);
    } else if (tag == 1) {
        // Only the middle table of the current outer row is resized; those of the other outer rows
        // keep their sizes.
        if (currentOuterRow < data->tables.Count()) data->SetTableRowCount(currentOuterRow, value);
        Fill(middleTable, MiddleData());
        // The old middle row may be gone after a cut, so the inner table starts again from the
        // first one.
        currentMiddleRow = 0;
        innerCount.Set(InnerData() != nullptr ? InnerData()->numRows : 0);
        if (data->kcrit.Count() > currentOuterRow) kcritValue.Set(data->kcrit[currentOuterRow]);
    } else {
        const int j = perRowTables ? currentMiddleRow : 0;
        // Without an inner table for the current rows there is nothing to resize, and the Fill
        // below shows an empty table.
        if (InnerData() != nullptr) data->SetSubTableRowCount(currentOuterRow, j, value);
        Fill(innerTable, InnerData());
        if (data->kcrit.Count() > currentOuterRow) kcritValue.Set(data->kcrit[currentOuterRow]);
    }
    Remark();
    owner->ResizeToContents(true);
}

void ThreeTablePanel::Update(double value, int)
{
    if (data != nullptr && data->kcrit.Count() > currentOuterRow) {
        data->kcrit[currentOuterRow] = value;
        Remark();
    }
    ShowWarning(kcritWarning, value);
}

// Judges the record with both current rows, so the middle and inner marks belong to the tables on
// show. It therefore has to run after a change of row as well as after an edit.
void ThreeTablePanel::Remark()
{
    const GrowthTables::ThreeIncomplete rows = IncompleteRows();
    incompleteOuter = rows.outer;
    incompleteMiddle = rows.middle;
    incompleteInner = rows.inner;
    outerTable->MarkRows(incompleteOuter);
    middleTable->MarkRows(incompleteMiddle);
    innerTable->MarkRows(incompleteInner);
}

long ThreeTablePanel::onTableChanged(FXObject* sender, FXSelector, void*)
{
    if (data == nullptr) return 1;
    if (sender == outerTable) {
        const int row = outerTable->getCurrentRow();
        if (row >= 0 && row < data->table.numRows && row != currentOuterRow) {
            // Both indices change before any count is set, because Update resizes whatever tables
            // they select. The levels are then filled from the top down, as the inner table
            // depends on the middle row.
            currentMiddleRow = 0;
            currentOuterRow = row;
            middleCount.Set(MiddleData() != nullptr ? MiddleData()->numRows : 0);
            Fill(middleTable, MiddleData());
            innerCount.Set(InnerData() != nullptr ? InnerData()->numRows : 0);
            Fill(innerTable, InnerData());
            Remark();
        }
    } else if (sender == middleTable) {
        const int row = middleTable->getCurrentRow();
        if (row >= 0 && row != currentMiddleRow) {
            currentMiddleRow = row;
            // When the inner table is shared by all middle rows, a move in the middle table
            // changes nothing further to the right, and only the index is kept.
            if (perRowTables) {
                innerCount.Set(InnerData() != nullptr ? InnerData()->numRows : 0);
                Fill(innerTable, InnerData());
                Remark();
            }
        }
    }
    return 1;
}

long ThreeTablePanel::onTableReplaced(FXObject* sender, FXSelector, void*)
{
    if (auto* edited = dynamic_cast<PropertiesTable*>(sender)) FitColumns(edited);
    Remark();
    return 1;
}

long ThreeTablePanel::onTablePaste(FXObject*, FXSelector, void* ptr)
{
    if (ptr != nullptr) return 0;  // a click's command, not a paste
    if (data == nullptr) return 1;
    // Focus chooses the target, and at most one of the three has it. If that table has no record
    // behind it, Paste returns without reading the clipboard.
    if (innerTable->hasFocus())
        Paste(this, innerTable, InnerData(), innerCount);
    else if (outerTable->hasFocus())
        Paste(this, outerTable, &data->table, outerCount);
    else if (middleTable->hasFocus())
        Paste(this, middleTable, MiddleData(), middleCount);
    Remark();
    return 1;
}
