/*
 * Lets the user choose load steps with their sub-steps and multipliers, one at a time or as a
 * table of several. The table panel opens the one-step panel in a dialog for the row that was
 * clicked, and either way a new external step can be added through a further dialog. Each panel
 * works on its own copy of the load-step map, set by Init, which must run before the selection is
 * read. The selection and the map are handed back together, because an added step's number means
 * something only in the map that holds it. A cancelled dialog leaves the caller's selection and
 * map as they were.
 */
#include "gui/load_schedule/load_step_dialogs.hpp"

#include <algorithm>

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/load_schedule/external_cft_panel.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "ktools/io/message_catalog.hpp"

using KTools::List;
using KTools::String;
using KTools::Translate;

namespace {

// Drop-down lists show as many rows as they hold entries, at most this many.
constexpr int kMaxListRows = 15;

// A count field can ask for any number of rows; beyond this the table is no longer a choice of
// load steps but a typing slip.
constexpr int kMaxTableRows = 999;

// Replaces the entries and fits the drop-down to them: 7 entries show 7 rows, 40 show 15, and an
// empty list still shows one.
void FillListBox(FX::FXListBox* box, const List<String>& entries)
{
    box->clearItems();
    for (const String& entry : entries) box->appendItem(entry.CStr());
    box->setNumVisible(std::max(1, std::min(kMaxListRows, entries.Count())));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The one-step panel

FXIMPLEMENT(LoadStepSinglePanel, FX::FXVerticalFrame, nullptr, 0)

LoadStepSinglePanel::LoadStepSinglePanel(FX::FXComposite* parent, int codes, bool multi, FX::FXuint opts)
    : FX::FXVerticalFrame(parent, opts), analysisCodes(codes), multiMode(multi ? 1 : 0)
{
    auto* matrix = new FX::FXMatrix(this, 2, FX::FXuint(FX::MATRIX_BY_COLUMNS) | FX::LAYOUT_CENTER_X);
    new FX::FXLabel(matrix, Translate("Load Step:"), nullptr, FX::LAYOUT_CENTER_Y);
    auto* stepFrame = new FX::FXVerticalFrame(matrix, FX::LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    stepList = new KELIntListBoxObs(
        &stepIndex, stepFrame, nullptr, 0,
        FX::FXuint(FX::FRAME_SUNKEN) | FX::FRAME_THICK | FX::FXuint(FX::LISTBOX_NORMAL) | FX::LAYOUT_FILL_X);
    new FX::FXLabel(matrix, Translate("Load sub-step:"), nullptr, FX::LAYOUT_CENTER_Y);
    auto* subFrame = new FX::FXVerticalFrame(matrix, FX::LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    subList = new KELIntListBoxObs(
        &subIndex, subFrame, nullptr, 0,
        FX::FXuint(FX::FRAME_SUNKEN) | FX::FRAME_THICK | FX::FXuint(FX::LISTBOX_NORMAL) | FX::LAYOUT_FILL_X);
    new FX::FXLabel(matrix, Translate("Load multiplier:"), nullptr, FX::LAYOUT_CENTER_Y);
    multField = new KELFloatFieldObs(&loadMult, matrix, 8, nullptr, 0,
                                     FX::FXuint(FX::TEXTFIELD_REAL) | FX::FRAME_SUNKEN | FX::FRAME_THICK);
    // Registered once both lists exist, as Update reads and refills them.
    registrations_.Add(stepIndex, this, -1);
}

LoadStepSinglePanel::~LoadStepSinglePanel() = default;

// Takes its start values from the first item of the list only; without one it uses the defaults
// and a multiplier of 1. The map, `allowCft` and `useMax` must be set before SetSelection, which
// builds the entries of both lists from them.
void LoadStepSinglePanel::Init(const LoadStepList& list, const LoadStepMap& stepMap, int code, bool cft, int maxDefault)
{
    map = stepMap;
    analysisCode = code;
    allowCft = cft;
    if (list.items.Count() > 0) {
        const LoadStepList::LoadStepItem& first = list.items[0];
        useMax = first.use_max != 0 ? 1 : 0;
        SetSelection(first.load_step, first.sub_step);
        loadMult.Set(first.load_mult);
    } else {
        useMax = maxDefault != 0 ? 1 : 0;
        SetSelection(-1, -1);
        loadMult.Set(1.0);
    }
}

void LoadStepSinglePanel::SetSelection(int loadStep, int subStep)
{
    const List<String> entries = KelLoad::StepEntries(map, allowCft);
    FillListBox(stepList, entries);
    // Setting the index below would otherwise run Update, which fills the sub-steps from the
    // previous choice and loses the sub-step asked for here.
    filling_ = true;
    // A step the list does not hold (none yet, 0, or one the map no longer has) selects the
    // first entry: taken literally, its position would read back as step 0, or as the "Add CFT"
    // entry, whose Accept opens the external-step dialog instead of keeping a step.
    int position = loadStep - 1;
    // With three steps in the map, step 3 gives position 2 and is kept, step 4 gives position 3
    // and falls back to 0, and so does step 0 with position -1.
    if (position < 0 || position >= KelLoad::PickableSteps(map)) position = 0;
    stepIndex.Set(position);
    filling_ = false;
    shownStep_ = position + 1;
    FillSubSteps(shownStep_, subStep);
}

// Refills the sub-step list for one load step and selects the entry that fits `wanted`; a negative
// `wanted` asks for the step's default. `shownStep_` always names the step whose entries are
// listed, since a position can be turned back into a sub-step only together with it.
void LoadStepSinglePanel::FillSubSteps(int loadStep, int wanted)
{
    const KelLoad::SubStepChoice choice = KelLoad::SubStepEntries(map, loadStep, wanted, multiMode != 0, useMax != 0);
    FillListBox(subList, choice.entries);
    subIndex.Set(choice.preselected);
    if (choice.enabled)
        subList->enable();
    else
        subList->disable();
    shownStep_ = loadStep;
}

void LoadStepSinglePanel::Update(int value, int)
{
    // A position outside the list has no entry to read a step from.
    if (filling_ || value < 0 || value >= stepList->getNumItems()) return;
    // Keep the sub-step number chosen before when the new step has it; a choice that was the
    // last entry (FINAL, ALL or MAX) goes back to the new step's default.
    const int oldCount = subList->getNumItems();
    const int oldPosition = subIndex.Get();
    int wanted = -1;
    // With four entries, positions 0 to 2 are carried over and position 3, the last, leaves
    // `wanted` at -1. The position is decoded with `shownStep_`, because the step index already
    // holds the new choice, and before FillSubSteps replaces the old entries.
    if (oldPosition < oldCount - 1) {
        const int oldCode = KelLoad::SubStepFromPosition(map, shownStep_, oldPosition, useMax != 0);
        if (oldCode >= 0) wanted = oldCode;
    }
    const String entry = stepList->getItemText(value).text();
    FillSubSteps(KelLoad::StepFromEntry(entry), wanted);
}

bool LoadStepSinglePanel::GetSelection(LoadStepList::LoadStepItem& item, LoadStepMap& mapOut)
{
    // Must come before `loadMult` is read below, so that a multiplier still being typed is
    // included.
    multField->FlushPending();
    LoadStepList::LoadStepItem chosen;
    // The external step goes into a copy. If its dialog is cancelled, the panel's map, `item` and
    // `mapOut` all stay unchanged.
    LoadStepMap chosenMap = map;
    const int listed = KelLoad::PickableSteps(map);
    const int position = stepIndex.Get();
    if (position >= 0 && position < listed) {
        chosen.load_step = position + 1;
        chosen.sub_step = KelLoad::SubStepFromPosition(map, chosen.load_step, subIndex.Get(), useMax != 0);
    } else {
        // "Add CFT", or nothing listed: a new external step, or nothing at all.
        const int added = LoadStepDialogs::AddExternalStep(this, analysisCodes, analysisCode, chosenMap);
        if (added <= 0) return false;
        chosen.load_step = added;
        // The sub-step list belongs to the steps of the map, so its position says nothing about a
        // step added just now.
        chosen.sub_step = LoadStepList::NONE;
    }
    chosen.load_mult = loadMult.Get();
    chosen.use_max = useMax;
    result = chosen;
    map = chosenMap;
    item = chosen;
    mapOut = chosenMap;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The several-steps panel

// clang-format off
FXDEFMAP(LoadStepSumPanel) LoadStepSumPanelMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, LoadStepSumPanel::ID_TABLE, LoadStepSumPanel::onCmdTable),
};
// clang-format on
FXIMPLEMENT(LoadStepSumPanel, KELDialogPanel, LoadStepSumPanelMap, ARRAYNUMBER(LoadStepSumPanelMap))

LoadStepSumPanel::LoadStepSumPanel(FX::FXComposite* parent, KELDataMixin* dialogData, int codes, bool multi,
                                   FX::FXuint opts)
    : KELDialogPanel(parent, dialogData, opts), analysisCodes(codes), multiMode(multi ? 1 : 0)
{
    // Made before the first BuildTable, which puts it on the rows not yet set.
    attentionIcon = NewWarningIcon(getApp());
    auto* column =
        new FX::FXVerticalFrame(this, FX::FXuint(FX::LAYOUT_FILL_X) | FX::LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* countRow = new FX::FXHorizontalFrame(column, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FX::FXLabel(countRow, Translate("Number of steps: "), nullptr, FX::LAYOUT_CENTER_Y);
    countField = new KELIntFieldObs(&numSteps, countRow, 5, nullptr, 0,
                                    FX::FXuint(FX::TEXTFIELD_INTEGER) | FX::FRAME_SUNKEN | FX::FRAME_THICK);
    countField->SetRange(1, kMaxTableRows);
    auto* tableFrame = new FX::FXVerticalFrame(
        column, FX::FXuint(FX::FRAME_SUNKEN) | FX::FRAME_THICK | FX::FXuint(FX::LAYOUT_FILL_X) | FX::LAYOUT_FILL_Y, 0,
        0, 0, 0, 0, 0, 0, 0);
    table = new FX::FXTable(tableFrame, this, ID_TABLE,
                            FX::FXuint(FX::TABLE_NO_COLSELECT) | FX::TABLE_NO_ROWSELECT |
                                FX::FXuint(FX::TABLE_READONLY) | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    // The rows must have their count before the table is built from them, and the observer is
    // registered last, as its Update rebuilds a table that has to exist.
    rows.Resize(numSteps.Get());
    BuildTable();
    registrations_.Add(numSteps, this, -1);
}

LoadStepSumPanel::~LoadStepSumPanel()
{
    // The table's cells only borrow the icon.
    delete attentionIcon;
}

void LoadStepSumPanel::create()
{
    KELDialogPanel::create();
    // The icon is no child window, so the base class's create does not reach it.
    attentionIcon->create();
    BuildTable();  // the column width needs the table's font on the display
}

void LoadStepSumPanel::Init(const LoadStepList& list, const LoadStepMap& stepMap, int code, bool cft)
{
    map = stepMap;
    analysisCode = code;
    allowCft = cft;
    const int n = list.items.Count();
    // An empty list starts with 3 rows, a single step with 2, and 5 steps with 5.
    numSteps.Set(n == 0 ? 3 : (n == 1 ? 2 : n));  // runs the resize first
    rows.Init(list, map);
    // The table was last drawn before the rows took over the list, so it is built again from their
    // new contents.
    BuildTable();
}

// Rebuilds the whole table from `rows`, which holds the data; the cells are only its display.
// Setting the size discards the old cells, so headers, texts and icons are all set again. Up to
// `kMaxVisibleRows` rows show at once, and the vertical scroll bar appears only beyond that.
void LoadStepSumPanel::BuildTable()
{
    const int n = rows.Count();
    table->setTableSize(n, KelLoad::SumRows::kColumns);
    table->setScrollStyle(FX::HSCROLLER_NEVER | (n > kMaxVisibleRows ? FX::VSCROLLER_ALWAYS : FX::VSCROLLER_NEVER));
    // The font has no id until it is created on the display, and its text cannot be measured
    // before then; the table keeps its default width until create calls this again.
    if (table->getFont()->id() != 0) table->setDefColumnWidth(table->getFont()->getTextWidth("0000000000", 10));
    for (int c = 0; c < KelLoad::SumRows::kColumns; ++c) table->setColumnWidth(c, table->getDefColumnWidth());
    table->setVisibleRows(std::min(kMaxVisibleRows, n));
    table->setVisibleColumns(3);
    table->setColumnText(0, Translate("Step"));
    table->setColumnText(1, Translate("Sub"));
    table->setColumnText(2, Translate("LMult"));
    table->setColumnText(3, "");
    table->setColumnText(4, "");
    for (int r = 0; r < n; ++r) {
        table->setRowText(r, FX::FXStringVal(r + 1));
        for (int c = 0; c < KelLoad::SumRows::kColumns; ++c) table->setItemText(r, c, rows.Cell(r, c).CStr());
        table->setItemIcon(r, 0, rows.IsSet(r) ? nullptr : attentionIcon);
    }
    allSet = rows.AllSet();
}

// Stores the item and refreshes only its own row, without the flicker or lost position of a full
// rebuild. The cells are worked out from the panel's map, so a step that was just added must be in
// that map first.
void LoadStepSumPanel::SetRow(int row, const LoadStepList::LoadStepItem& item)
{
    rows.SetRow(row, item, map);
    for (int c = 0; c < KelLoad::SumRows::kColumns; ++c) table->setItemText(row, c, rows.Cell(row, c).CStr());
    table->setItemIcon(row, 0, nullptr);
    allSet = rows.AllSet();
}

LoadStepList::LoadStepItem LoadStepSumPanel::ReadRow(int row) const { return rows.ReadRow(row); }

void LoadStepSumPanel::GetSelection(LoadStepList& stepsOut, LoadStepMap& mapOut)
{
    steps = rows.Selection();
    stepsOut = steps;
    mapOut = map;
}

void LoadStepSumPanel::Update(int value, int)
{
    if (value < 1 || value > kMaxTableRows) return;  // the field refuses such a count
    Resize(value);
}

void LoadStepSumPanel::Resize(int n)
{
    rows.Resize(n);
    BuildTable();
    // The first call only sets the flag; later ones fit the dialog to the new number of rows.
    if (resizedOnce)
        FitParent();
    else
        resizedOnce = true;
}

// Lets the user choose the step of one row. It answers false and changes neither row nor map when
// the row does not exist, the dialog is cancelled, or an external step was asked for but not
// added.
bool LoadStepSumPanel::EditRow(int row)
{
    if (row < 0 || row >= rows.Count()) return false;
    KELDialogBox dialog(this, Translate("Select load step"));
    auto* panel = new LoadStepSinglePanel(dialog.container, analysisCodes, multiMode != 0);
    // A row not yet set starts from a default item, since it has no choice to read back.
    const LoadStepList::LoadStepItem start = rows.IsSet(row) ? rows.ReadRow(row) : LoadStepList::LoadStepItem();
    panel->Init(LoadStepList(start), map, analysisCode, allowCft, 0);
    if (dialog.execute() == 0) return false;
    LoadStepList::LoadStepItem item;
    LoadStepMap chosenMap;
    // The dialog has closed but still exists, so its panel can be read; for an external step this
    // call opens a further dialog.
    if (!panel->GetSelection(item, chosenMap)) return false;
    // The map comes first, because SetRow looks the item up in it.
    map = chosenMap;
    SetRow(row, item);
    return true;
}

long LoadStepSumPanel::onCmdTable(FX::FXObject*, FX::FXSelector, void* ptr)
{
    const auto* position = static_cast<const FX::FXTablePos*>(ptr);
    // A click without a cell passes no usable position; EditRow itself refuses row numbers outside
    // the table.
    if (position != nullptr) EditRow(position->row);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The flows

namespace LoadStepDialogs {

// Answers the new step's number, or 0 on Cancel, which callers take as nothing added. The map is
// changed only after the dialog was accepted.
int AddExternalStep(FX::FXWindow* owner, int analysisCodes, int analysisCode, LoadStepMap& map)
{
    KELDialogBox dialog(owner, Translate("Select external mesh information"));
    auto* panel = new ExternalCFTPanel(dialog.container, analysisCodes, analysisCode, 0);
    if (dialog.execute() == 0) return 0;
    int code = 0;
    String meshFile;
    String resultFile;
    int extLoadStep = 0;
    int extSubStep = 0;
    panel->GetValues(code, meshFile, resultFile, extLoadStep, extSubStep);
    return map.AddExtraStep(code, meshFile, resultFile, extLoadStep, extSubStep, false, -1);
}

bool RunSumDialog(FX::FXWindow* owner, int analysisCodes, bool multiMode, const LoadStepList& start,
                  const LoadStepMap& map, int analysisCode, bool allowCft, LoadStepList& stepsOut, LoadStepMap& mapOut)
{
    KELDialogBox dialog(owner, Translate("Select load steps"));
    auto* panel = new LoadStepSumPanel(dialog.container, &dialog, analysisCodes, multiMode);
    panel->Init(start, map, analysisCode, allowCft);
    // On Cancel both outputs keep their values, even if external steps were added to the panel's
    // map meanwhile.
    if (dialog.execute() == 0) return false;
    panel->GetSelection(stepsOut, mapOut);
    return true;
}

}  // namespace LoadStepDialogs
