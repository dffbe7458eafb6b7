/*
 * Builds a load schedule through a wizard whose first page picks the analysis code and the
 * schedule type. The type's index selects the name of the next page from TypeSuccessors, and the
 * pages share one schedule record and one step map owned by the wizard. The table type has its
 * work done in Apply of the type page: a text import fills rows of cells, HeldLoadTableDialog has
 * faulty cells corrected, and only a table without faults is turned into a schedule. The pages
 * must all be registered before types without a page are disabled.
 */
#include "gui/load_schedule/load_schedule_wizard.hpp"

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/kit/dialogs/window_closing.hpp"
#include "gui/load_schedule/simple_pages.hpp"
#include "gui/load_schedule/text_data_wizard.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::List;
using KTools::String;
using KTools::Translate;

namespace {

// Sizes the labels and bounds the loops over typeButtons and TypeSuccessors, so a new type needs
// an entry in each of them.
constexpr int kTypeCount = 6;
constexpr int kVisibleTableRows = 10;
constexpr int kVisibleFaults = 5;

// The position is the schedule type number, used alike for the radio button value, TypeOffered and
// TypeSuccessors. Reordering the labels alone would attach them to the wrong types.
const char* const kTypeLabels[kTypeCount] = {
    "Simple proportional constant amplitude",
    "Non-proportional constant amplitude",
    "Simple cyclic transient",
    "Simple spectrum loading",
    "Simple SCC or creep crack growth",
    "SCC schedule from file",
};

}  // namespace

// --- HeldLoadTableDialog ----------------------------------------------------------------------------

FXDEFMAP(HeldLoadTableDialog) HeldLoadTableDialogMap[] = {
    FXMAPFUNC(SEL_REPLACED, HeldLoadTableDialog::ID_TABLE, HeldLoadTableDialog::onTableEdited),
    FXMAPFUNC(SEL_COMMAND, HeldLoadTableDialog::ID_IMPORT_AGAIN, HeldLoadTableDialog::onCmdImportAgain),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, HeldLoadTableDialog::onCmdAccept),
    FXMAPFUNC(SEL_UPDATE, FXDialogBox::ID_ACCEPT, HeldLoadTableDialog::onUpdAccept),
};
FXIMPLEMENT(HeldLoadTableDialog, FXDialogBox, HeldLoadTableDialogMap, ARRAYNUMBER(HeldLoadTableDialogMap))

HeldLoadTableDialog::HeldLoadTableDialog(FXWindow* owner, const KelLoad::CellRows& cells)
    : FXDialogBox(owner, KTools::Translate("Held loads"), KelKit::WithCloseButton(DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE)), rows(cells)
{
    // Short rows are filled with empty cells, because the loops here and in Recheck index every
    // row up to kHoldColumns. The dialog works on its own copy, so the caller's cells do not
    // change.
    for (List<String>& row : rows)
        while (row.Count() < KelLoad::kHoldColumns) row.Append(String());

    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL);
    new FXLabel(frame,
                KTools::Translate("Some cells that must hold numbers do not. Correct them in the table, "
                                  "or import the file again."),
                nullptr, FXuint(LABEL_NORMAL) | JUSTIFY_LEFT);
    auto* tableFrame = new FXVerticalFrame(frame, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    table = new FXTable(tableFrame, this, ID_TABLE, FXuint(TABLE_COL_SIZABLE) | LAYOUT_FILL);
    table->setTableSize(rows.Count(), KelLoad::kHoldColumns);
    // The height follows the row count between 1 and kVisibleTableRows: 0 rows show as 1, 4 as 4
    // and 25 as 10, with the rest reached by scrolling.
    table->setVisibleRows(rows.Count() < kVisibleTableRows ? (rows.Count() > 0 ? rows.Count() : 1) : kVisibleTableRows);
    table->setVisibleColumns(6);
    const KelLoad::QuantityList quantities = KelLoad::HoldTableQuantities();
    // The quantity list has one more entry at its front than the table has columns, so column 0
    // takes its heading from entry 1.
    for (int c = 0; c < KelLoad::kHoldColumns; ++c) table->setColumnText(c, quantities[c + 1].first.CStr());
    for (int r = 0; r < rows.Count(); ++r)
        for (int c = 0; c < KelLoad::kHoldColumns; ++c) table->setItemText(r, c, rows[r][c].CStr());

    new FXLabel(frame, KTools::Translate("Cells to correct:"), nullptr, FXuint(LABEL_NORMAL) | JUSTIFY_LEFT);
    auto* listFrame = new FXVerticalFrame(frame, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    faultList = new FXList(listFrame, nullptr, 0, FXuint(LIST_BROWSESELECT) | LAYOUT_FILL_X);
    faultList->setNumVisible(kVisibleFaults);

    auto* buttons = new FXHorizontalFrame(frame, FXuint(LAYOUT_FILL_X) | PACK_UNIFORM_WIDTH);
    cancelButton = new FXButton(buttons, KTools::Translate("Cancel"), nullptr, this, ID_CANCEL,
                                FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT);
    finishButton = new FXButton(buttons, KTools::Translate("Finish"), nullptr, this, ID_ACCEPT,
                                FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT);
    importButton = new FXButton(buttons, KTools::Translate("Import again"), nullptr, this, ID_IMPORT_AGAIN,
                                FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT);
    // Needs the table, the fault list and the Finish button, so it comes after all of them. It
    // also writes the row numbers, which the table has not been given until now.
    Recheck();
    if (faults.Count() > 0) table->setCurrentItem(faults[0].row, faults[0].column);
}

void HeldLoadTableDialog::show(FXuint placement)
{
    FXDialogBox::show(placement);
    // The first cell at fault, the current one, is scrolled into view once the table is laid out.
    layout();
    if (faults.Count() > 0) table->makePositionVisible(faults[0].row, faults[0].column);
}

// Copies the table's texts back into rows, finds the faults anew and updates row headers, fault
// list and Finish button from them. After it returns, rows and faults agree with what the table
// shows.
void HeldLoadTableDialog::Recheck()
{
    // Bounded by both the stored rows and the table's present size, so neither is read past its
    // end if they differ.
    for (int r = 0; r < rows.Count() && r < table->getNumRows(); ++r)
        for (int c = 0; c < KelLoad::kHoldColumns && c < table->getNumColumns(); ++c)
            rows[r][c] = table->getItemText(r, c).text();
    faults = KelLoad::HoldTableFaults(rows);
    List<bool> atFault;
    for (int r = 0; r < rows.Count(); ++r) atFault.Append(false);
    for (const KelLoad::CellFault& f : faults) atFault[f.row] = true;
    // A row at fault shows "!" before its number, so it is found among many.
    for (int r = 0; r < rows.Count(); ++r)
        table->setRowText(r, String::Format(atFault[r] ? "! %d" : "%d", r + 1).CStr());
    faultList->clearItems();
    for (const KelLoad::CellFault& f : faults) faultList->appendItem(KelLoad::FaultMessage(f).CStr());
    if (faults.Count() > 0) finishButton->disable();
    else finishButton->enable();
}

long HeldLoadTableDialog::onTableEdited(FXObject*, FXSelector, void*)
{
    // The table sends SEL_REPLACED after a cell's text was changed, so the check already sees the
    // new text.
    Recheck();
    return 1;
}

long HeldLoadTableDialog::onCmdImportAgain(FXObject* sender, FXSelector, void* ptr)
{
    // The dialog then closes as if cancelled, and this flag is the only thing that tells the two
    // apart for ImportHoldTable. The selector is rewritten because the base handler expects the
    // cancel command.
    importAgain = true;
    return FXDialogBox::onCmdCancel(sender, FXSEL(SEL_COMMAND, ID_CANCEL), ptr);
}

long HeldLoadTableDialog::onCmdAccept(FXObject* sender, FXSelector sel, void* ptr)
{
    // Checked again rather than relying on the disabled button, since the accept command can reach
    // the dialog by other ways, such as the keyboard.
    Recheck();
    if (faults.Count() > 0) return 1;  // a cell still at fault: the table cannot be taken
    return FXDialogBox::onCmdAccept(sender, sel, ptr);
}

// FOX asks for this during idle updates, which keeps the button in line with faults between calls
// of Recheck.
long HeldLoadTableDialog::onUpdAccept(FXObject* sender, FXSelector, void*)
{
    sender->handle(this, FXSEL(SEL_COMMAND, faults.Count() == 0 ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

// --- ScheduleTypePanel ------------------------------------------------------------------------------

FXIMPLEMENT(ScheduleTypePanel, KELWizardPanel, nullptr, 0)

ScheduleTypePanel::ScheduleTypePanel(FXComposite* parent, LoadScheduleWizard* owner, KelLoad::SimpleScheduleData* record,
                                     LoadStepMap* stepMap, int codeMask, int currentCode)
    : KELWizardPanel(parent, LAYOUT_FILL), codeChoice(currentCode), wizard(owner), data(record), map(stepMap)
{
    // The import step is held as a function, so it can be replaced without touching
    // ImportHoldTable, which treats an empty function like a cancelled import.
    importTable = [this](KelLoad::CellRows& rows) { return RunTextImport(rows); };

    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* codeGroup = new FXGroupBox(frame, KTools::Translate("Analysis code"),
                                     FXuint(GROUPBOX_TITLE_LEFT) | FRAME_RIDGE | LAYOUT_FILL_X);
    auto* codeRow = new FXHorizontalFrame(codeGroup, LAYOUT_FILL_X);
    // The analysis-code names are not translated.
    for (const KelLoad::CodeChoice& c : KelLoad::OfferedCodes(codeMask))
        codeButtons.Append(new KELRadioButtonObs(&codeChoice, c.code, codeRow, c.label.CStr()));

    auto* typeGroup = new FXGroupBox(frame, KTools::Translate("Load schedule type"),
                                     FXuint(GROUPBOX_TITLE_LEFT) | FRAME_RIDGE | LAYOUT_FILL_X);
    auto* typeColumn = new FXVerticalFrame(typeGroup, LAYOUT_FILL_X);
    for (int t = 0; t < kTypeCount; ++t) {
        typeButtons[t] = new KELRadioButtonObs(&scheduleType, t, typeColumn, KTools::Translate(kTypeLabels[t]));
        // Asks whether the step map allows the type. Types that lack a wizard page cannot be known
        // yet, as the other pages are added after this one; DisableTypesWithoutPage handles them.
        if (!KelLoad::TypeOffered(t, *map)) typeButtons[t]->disable();
    }
    // Set once more so that the button of the current code shows as selected.
    codeChoice.Set(currentCode);
    scheduleType.Set(scheduleType.Get());
}

// The chosen type must be in range and have somewhere to go. An empty successor needs no further
// page, so type 5 passes at once, while type 0 needs the page "simp_const_amp" to be registered.
// Without a wizard the page test is skipped.
bool ScheduleTypePanel::IsValid()
{
    const KELSuccessorList& successors = LoadScheduleWizard::TypeSuccessors();
    const int type = scheduleType.Get();
    if (type < 0 || type >= successors.Count()) return false;
    return successors[type].IsEmpty() || wizard == nullptr || wizard->HasPage(successors[type]);
}

void ScheduleTypePanel::Apply()
{
    // The other types leave the schedule alone here, as their own pages do the work.
    if (scheduleType.Get() == KelLoad::kHoldTable) ImportHoldTable();
}

// Call it once the wizard has added its pages: a type whose page is added later would stay
// disabled, because nothing here enables a button again. It needs a wizard, unlike IsValid.
void ScheduleTypePanel::DisableTypesWithoutPage()
{
    const KELSuccessorList& successors = LoadScheduleWizard::TypeSuccessors();
    for (int t = 0; t < kTypeCount; ++t)
        if (!successors[t].IsEmpty() && !wizard->HasPage(successors[t])) typeButtons[t]->disable();
}

void ScheduleTypePanel::ImportHoldTable()
{
    // Each round starts with empty rows, so nothing of a rejected file mixes with the next one.
    // The loop ends by a cancel, by faults that remain, or by building the schedule; only "Import
    // again" repeats it.
    for (;;) {
        KelLoad::CellRows rows;
        if (!importTable || !importTable(rows)) return;  // cancelled: the schedule stays as it is
        if (KelLoad::HoldTableFaults(rows).Count() > 0) {
            // A cell that is not a number would become a load step, load or time of 0: the
            // user corrects it or imports again; nothing is built from the table as it is.
            HeldLoadTableDialog review(getShell(), rows);
            const FXuint accepted = UiPrompter::Current().RunModal(review);
            // Must be tested before accepted, because "Import again" also closes the dialog with
            // the result of a cancel. In the other order it would end the import.
            if (review.importAgain) continue;
            if (accepted == 0) return;
            // Reads the table once more after the modal run, so the cells taken over are the last
            // ones shown, and the faults tested belong to exactly those cells.
            review.Recheck();
            if (review.faults.Count() > 0) return;
            rows = review.rows;
        }
        // NewSchedule is called only at this point, with a table free of faults. Leaving by any
        // earlier return keeps the record's present schedule.
        KelLoad::BuildHoldSchedule(rows, codeChoice.Get(), *map, data->NewSchedule());
        return;
    }
}

// Returns false on cancel without touching rows. Markers and the missing-value flag are set before
// Execute so that they hold while the user works through the import.
bool ScheduleTypePanel::RunTextImport(KelLoad::CellRows& rows)
{
    TextDataWizard import(getShell(), KTools::Translate("Input table"), KelLoad::HoldTableQuantities());
    import.SetDataMarkers("-", "-");
    import.SetMissingValueFlag("-999");
    if (!import.Execute()) return false;
    import.GetColumns(rows);
    return true;
}

// --- LoadScheduleWizard -----------------------------------------------------------------------------

const KELSuccessorList& LoadScheduleWizard::TypeSuccessors()
{
    // Entry t is the page that follows schedule type t, and the names must match those given to
    // AddPage in the constructor. The last entry is empty because that type is finished on the
    // type page itself.
    static const KELSuccessorList kSuccessors{"simp_const_amp", "nonprop_const_amp", "simp_transient",
                                              "simp_spectrum",  "simp_hold_time",    ""};
    return kSuccessors;
}

LoadScheduleWizard::LoadScheduleWizard(FXWindow* owner, int codeMask, int currentCode, const LoadStepMap& stepMap)
    : KELVsWizard(owner), data(currentCode), map(stepMap)
{
    // Written straight into the value while no page exists; the Set(1) at the end is then a real
    // change from 0 to 1, made when the pages are there.
    data.repeatCount.value = 0;
    // The pages receive the addresses of data and map, so both members must stay in place for as
    // long as a page lives.
    typePage = new ScheduleTypePanel(NewStepFrame(), this, &data, &map, codeMask, currentCode);
    AddPage(typePage, KTools::Translate("Schedule Type"), "type", TypeSuccessors());
    // The pages of the other schedule types register here, in the order of TypeSuccessors.
    auto* constAmp = new SimpConstAmpPanel(NewStepFrame(), &data, &map, codeMask);
    // This page has two possible successors, one for the single and one for the multiple form; the
    // pages after it name none.
    AddPage(constAmp, Translate("Simple constant amplitude"), "simp_const_amp",
            KELSuccessorList{"simp_const_amp_single", "simp_const_amp_mult"});
    AddPage(new SimpConstAmpSingle(NewStepFrame(), &data), Translate("Simple constant amplitude"),
            "simp_const_amp_single", String());
    AddPage(new SimpConstAmpMult(NewStepFrame(), &data), Translate("Simple constant amplitude"), "simp_const_amp_mult",
            String());
    AddPage(new NonPropConstAmpPanel(NewStepFrame(), &data, &map, codeMask),
            Translate("Non-proportional constant amplitude"), "nonprop_const_amp", String());
    AddPage(new SimpleTransientPanel(NewStepFrame(), &data, &map, codeMask), Translate("Simple transient loading"),
            "simp_transient", String());
    AddPage(new SimpleSpectrumPanel(NewStepFrame(), &data, &map, codeMask), Translate("Simple spectrum loading"),
            "simp_spectrum", String());
    AddPage(new SimpleHoldTimePanel(NewStepFrame(), &data, &map, codeMask), Translate("Simple hold time loading"),
            "simp_hold_time", String());
    // Has to follow the last AddPage, or types whose pages are still to come would be disabled.
    typePage->DisableTypesWithoutPage();

    // These starting values are set after all pages were constructed, so they replace whatever a
    // page's constructor left in the same fields.
    data.tempDependent.Set(false);
    data.tempStep = -1;
    data.tempSubstep = -1;
    data.analysisCode = currentCode;
    data.repeatCount.Set(1);
}

LoadScheduleWizard::~LoadScheduleWizard()
{
    // The step dialogs and their pages go first: their widgets are bound to the record and the
    // map, which are destroyed after this body.
    for (KELWizardDBox* step : steps) delete step;
    // The loop leaves dead pointers in the list, so it is emptied before the base class destructor
    // runs.
    steps.Clear();
    history.Clear();
}
