/*
 * Edits a list of growth increments as text cells and turns them into numbers only when asked. A
 * change of numSteps reaches Update, which saves the texts, rebuilds the table and puts back the
 * rows that still fit. IsValid, Verify and the final read in DefineGrowthSteps all go through
 * Steps, so the same parsing rule decides whether input is acceptable and what is returned. Cell
 * texts are read through CellText, so that an edit in progress counts too.
 */
#include "gui/growth_plan/options/user_growth_step_panel.hpp"

#include <string>

#include "gui/growth_plan/models/user_growth_steps.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_float_table.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// The steps table with what the check of the cells needs: the text of the cell under the
// editor, which is the table's until the edit ends.
class StepsTable : public KELFloatTable {
public:
    StepsTable(FXComposite* parent, FXuint opts) : KELFloatTable(parent, nullptr, 0, opts) {}

    FXString CellText(int row, int col) const
    {
        // The editor may be another kind of window, so its class is checked before the cast. Any
        // other cell, or a closed editor, falls back to the stored item text.
        if (editor != nullptr && input.fm.row == row && input.fm.col == col &&
            editor->isMemberOf(FXMETACLASS(FXTextField)))
            return static_cast<FXTextField*>(editor)->getText();
        return getItemText(row, col);
    }
    void CommitEdit()
    {
        // Ends the edit by storing its text; without an open editor there is nothing to take over.
        if (editor != nullptr) acceptInput(TRUE);
    }
};

void ShapeStepsTable(KELFloatTable* table, int steps)
{
    const KelGrowth::StepTableShape shape = KelGrowth::ShapeOfStepTable(steps);
    // Resizing drops the existing items, so texts to be kept must be read before this point.
    table->setTableSize(shape.rows, 1);
    table->setScrollStyle(HSCROLLER_NEVER | (shape.verticalBar ? VSCROLLER_ALWAYS : VSCROLLER_NEVER));
    // The width is that of ten digits, and can be measured only once the font has been created;
    // until then this is skipped and create() does it.
    if (table->getFont()->id() != 0) table->setDefColumnWidth(table->getFont()->getTextWidth("0000000000", 10));
    if (shape.rows > 0) table->setColumnWidth(0, table->getDefColumnWidth());
    table->setVisibleRows(shape.visibleRows);
    table->setVisibleColumns(1);
    table->setColumnText(0, Tr("Step"));
    // Headers count from one: row 4 reads "5".
    for (int r = 0; r < shape.rows; ++r) table->setRowText(r, KelGrowth::StepRowHeader(r).CStr());
}

}  // namespace

FXIMPLEMENT(UserGrowthStepPanel, KELDialogPanel, nullptr, 0)

UserGrowthStepPanel::UserGrowthStepPanel(FXComposite* parent, KELDataMixin* data, FXuint opts, FXint x, FXint y,
                                         FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : KELDialogPanel(parent, data, opts, x, y, w, h, pl, pr, pt, pb, hs, vs), numSteps(5)
{
    // The page's widgets go into the page container (the parent), above and below the page.
    auto* row = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row, Tr("Number of steps: "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    new KELIntFieldObs(&numSteps, row, 5);
    auto* frame = new FXVerticalFrame(parent, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    // Must stay a StepsTable although the member is declared as KELFloatTable: Update, CellText
    // and Verify cast it back without a check.
    stepsTable = new StepsTable(frame, FXuint(LAYOUT_FILL) | TABLE_NO_ROWSELECT | TABLE_NO_COLSELECT | HSCROLLER_NEVER);
    ResetTable();
    // Registered last, so that Update finds a finished table.
    numSteps.AddObserver(this, -1);
}

UserGrowthStepPanel::~UserGrowthStepPanel() { numSteps.RemoveObserver(this); }

void UserGrowthStepPanel::create()
{
    KELDialogPanel::create();
    // The column width is measured in the table's font, which exists from here on.
    if (stepsTable != nullptr && stepsTable->getFont()->id() != 0) {
        stepsTable->setDefColumnWidth(stepsTable->getFont()->getTextWidth("0000000000", 10));
        if (stepsTable->getNumRows() > 0) stepsTable->setColumnWidth(0, stepsTable->getDefColumnWidth());
    }
}

void UserGrowthStepPanel::ResetTable()
{
    if (stepsTable == nullptr) return;
    ShapeStepsTable(stepsTable, numSteps.Get());
    // FALSE suppresses the table's change notification, since this is not a user edit.
    for (int r = 0; r < stepsTable->getNumRows(); ++r) stepsTable->setItemText(r, 0, FXString(), FALSE);
}

void UserGrowthStepPanel::Update(int, int)
{
    if (stepsTable == nullptr) return;
    KTools::List<KTools::String> texts;
    // Read first, open editor included, because ResetTable empties the cells.
    for (int r = 0; r < stepsTable->getNumRows(); ++r) texts.Append(CellText(r).text());
    // Closes the editor before its row may disappear in the resize.
    static_cast<StepsTable*>(stepsTable)->CommitEdit();
    ResetTable();
    // Going from 5 rows to 3 keeps the first three texts; going on to 6 keeps those three and
    // leaves three empty rows.
    const KTools::List<KTools::String> kept = KelGrowth::ResizedStepTexts(texts, stepsTable->getNumRows());
    for (int r = 0; r < kept.Count(); ++r)
        if (kept[r].Length() > 0) stepsTable->setItemText(r, 0, kept[r].CStr(), FALSE);
    // DefineGrowthSteps sets numSteps while filling the dialog, which uses up this first call;
    // later changes resize the dialog.
    if (!firstUpdateDone) {
        firstUpdateDone = true;
        return;
    }
    // The page sits in a container inside the dialog, so the dialog is two levels up.
    FXWindow* container = getParent();
    FXWindow* dialog = container != nullptr ? container->getParent() : nullptr;
    if (dialog != nullptr) dialog->resize(dialog->getDefaultWidth(), dialog->getDefaultHeight());
}

FXString UserGrowthStepPanel::CellText(int row) const
{
    return static_cast<const StepsTable*>(stepsTable)->CellText(row, 0);
}

bool UserGrowthStepPanel::Steps(KTools::List<double>& steps) const
{
    // Without a table there is nothing to read, which counts as invalid rather than as zero steps.
    if (stepsTable == nullptr) return false;
    KTools::List<KTools::String> texts;
    // Reads the editor's text without ending the edit, so a validity check while the user types
    // leaves the editor open.
    for (int r = 0; r < stepsTable->getNumRows(); ++r) texts.Append(CellText(r).text());
    return KelGrowth::StepsFromTexts(texts, steps);
}

bool UserGrowthStepPanel::IsValid()
{
    KTools::List<double> steps;
    // The numbers are discarded; only the verdict matters. A table with no rows is valid and gives
    // an empty list.
    return Steps(steps);
}

bool UserGrowthStepPanel::Verify()
{
    if (stepsTable != nullptr) static_cast<StepsTable*>(stepsTable)->CommitEdit();
    return IsValid();
}

bool DefineGrowthSteps(FXWindow* owner, const KTools::List<double>& steps, KTools::List<double>& result)
{
    KELDialogBox dialog(owner, Tr("Define growth steps"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    // Owned by the dialog's widget tree, so it is not deleted here and can still be read after the
    // modal run.
    auto* panel = new UserGrowthStepPanel(dialog.container, &dialog, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    if (steps.Count() > 0) {
        panel->numSteps.Set(steps.Count());
        // Gives one empty row per step before the cells are written.
        panel->ResetTable();
        for (int i = 0; i < steps.Count(); ++i)
            panel->stepsTable->setItemText(i, 0, KelGrowth::StepCellText(steps[i]).CStr(), FALSE);
    } else {
        // The value is already 5, but setting it still notifies, so the first Update is spent here
        // as in the other branch.
        panel->numSteps.Set(5);
    }
    if (UiPrompter::Current().RunModal(dialog) == 0) return false;
    // Read into a local list, so a failed read leaves the caller's `result` as it was.
    KTools::List<double> read;
    // Accept is enabled only while every cell reads; a table that no longer does is refused
    // rather than turned into zeros.
    if (!panel->Steps(read)) return false;
    result = read;
    return true;
}
