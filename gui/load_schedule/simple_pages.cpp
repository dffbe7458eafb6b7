/*
 * Builds the wizard pages from widgets bound to the observable values of one shared
 * SimpleScheduleData, so most edits land in the record without any code here. Load-step pickers
 * are the exception: each raises a changed flag, and the page answers by copying the picked list
 * into the record. IsValid generally asks a KelLoad rule about the record, and Apply copies the
 * picked lists once more before it calls the KelLoad builder. The block-table page differs, as it
 * keeps its own count and table and reads them only when it is validated or applied. Constructors
 * bind their widgets first and then set values, because the notification from Set is what brings
 * the widgets up to date.
 */
#include "gui/load_schedule/simple_pages.hpp"

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/eqn_buttons.hpp"
#include "gui/kit/plots/float_table.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/controls/kel_equation.hpp"
#include "gui/kit/controls/kel_titled_boxes.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/load_schedule/external_cft_panel.hpp"
#include "gui/load_schedule/load_step_display.hpp"
#include "gui/load_schedule/cycle_panels.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::String;
using KTools::Translate;

namespace {

constexpr int kInitialBlocks = 5;
constexpr int kVisibleBlockRows = 10;

// The title goes through Translate here, so callers pass the untranslated text; translating it
// beforehand would look it up twice.
FXGroupBox* Group(FXComposite* parent, const char* title)
{
    return new FXGroupBox(parent, Translate(title), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_RIDGE | LAYOUT_FILL_X);
}

// The eight zeros clear position, size and the four paddings. The spacing arguments are left out,
// so the groups stacked in the column keep FOX's default gap.
FXVerticalFrame* Column(FXComposite* parent)
{
    return new FXVerticalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
}

FXuint EntryOptions() { return FXuint(TEXTFIELD_NORMAL) | JUSTIFY_RIGHT; }

}  // namespace

// --- The shared page ------------------------------------------------------------------------

FXIMPLEMENT(SimplePageBase, KELWizardPanel, nullptr, 0)

SimplePageBase::SimplePageBase(FXComposite* parent, KelLoad::SimpleScheduleData* record, const LoadStepMap* stepMap,
                               int mask)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), data(record), map(stepMap), codeMask(mask)
{
}

// Undoes the registrations made by AddPicker while the flags still exist. Observers that a derived
// page adds itself, such as the block count or the spectrum flag, are removed in that page's own
// destructor.
SimplePageBase::~SimplePageBase()
{
    for (int i = 0; i < flags_.Count(); ++i) flags_[i]->RemoveObserver(this);
    // The groups watch the record's values and go before them.
    groups_.Clear();
}

// Flags, pickers and targets each grow by one entry per call, so one index names the same picker
// in all three lists. Pages rely on the order of their calls: the first picker has tag 0, the next
// tag 1.
LoadStepDisplay* SimplePageBase::AddPicker(FXComposite* parent, LoadStepList* target, bool multiple)
{
    // Each flag is allocated on its own because the picker keeps working with its address; flags
    // stored by value could move when the list grows for a second picker.
    flags_.Append(std::make_unique<ObsBool>(false));
    ObsBool* flag = flags_[flags_.Count() - 1].get();
    const FXuint mode = multiple ? FXuint(LoadStepDisplay::LOADSTEP_MULTIPLE) : 0u;
    auto* picker = new LoadStepDisplay(flag, codeMask, parent, mode | LAYOUT_FILL_X);
    // Stands in when the page was given no map. It is static so that the reference passed on never
    // refers to a temporary.
    static const LoadStepMap kEmpty;
    // The record's steps are loaded before the page observes the flag, so this first fill cannot
    // be taken for a user's change.
    picker->SetLoadSteps(*target, map != nullptr ? *map : kEmpty, data->analysisCode);
    // Count() is read before the append below, so it equals the index the new picker is about to
    // get. Appending first would shift every tag by one.
    flag->AddObserver(this, pickers.Count());
    pickers.Append(picker);
    targets.Append(target);
    return picker;
}

// The flag's value is ignored: a notification with either value copies the list.
void SimplePageBase::Update(bool, int tag)
{
    // Tags outside the picker range are ignored. With one picker only tag 0 passes, while -1 or 1
    // returns without touching the record.
    if (tag < 0 || tag >= pickers.Count()) return;
    *targets[tag] = pickers[tag]->steps;
}

// Overwrites the record's lists with what the pickers hold, whether or not a flag was raised.
// Steps put straight into the record are therefore lost on Apply unless the picker was given them
// too.
void SimplePageBase::TakePickedSteps()
{
    for (int i = 0; i < pickers.Count(); ++i) *targets[i] = pickers[i]->steps;
}

// Keeps the group alive for the life of the page and returns a borrowed pointer for adding
// widgets. The pointer stays good when more groups are added, since the list moves only the owning
// pointers.
KELEnableGroupBase* SimplePageBase::Own(std::unique_ptr<KELEnableGroupBase> group)
{
    groups_.Append(std::move(group));
    return groups_[groups_.Count() - 1].get();
}

// The title is translated by Group and the label here, so both arrive untranslated. The two radio
// buttons have different parents, the row and the group box; what links them is the shared
// repeatMode, 0 for a counted repeat and 1 for forever.
void SimplePageBase::AddRepeatGroup(FXComposite* parent, const char* title, const char* label, int width)
{
    auto* group = Group(parent, title);
    // Ties the count entry to repeatMode 0, so it is disabled once "Repeat FOREVER" sets the mode
    // to 1.
    KELEnableGroupBase* entryGroup = Own(std::make_unique<KELEnableGroupObs>(data->repeatMode, 0, 0));
    auto* row = new FXHorizontalFrame(group, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new KELRadioButtonObs(&data->repeatMode, 0, row, Translate(label));
    entryGroup->AddWidget(new KELIntFieldObs(&data->repeatCount, row, width, nullptr, 0, EntryOptions()));
    new KELRadioButtonObs(&data->repeatMode, 1, group, Translate("Repeat FOREVER"));
    // Setting the value to itself changes nothing in the record; it is done for the notification,
    // which brings the new buttons and the entry's enabled state in line with the mode.
    data->repeatMode.Set(data->repeatMode.Get());
}

// --- "simp_const_amp" -----------------------------------------------------------------------

FXIMPLEMENT(SimpConstAmpPanel, SimplePageBase, nullptr, 0)

SimpConstAmpPanel::SimpConstAmpPanel(FXComposite* parent, KelLoad::SimpleScheduleData* record, const LoadStepMap* stepMap,
                                     int mask)
    : SimplePageBase(parent, record, stepMap, mask)
{
    auto* column = Column(this);
    auto* blocks = Group(column, "Blocks");
    new KELRadioButtonObs(&data->blockChoice, 0, blocks, Translate("Single load block"));
    new KELRadioButtonObs(&data->blockChoice, 1, blocks, Translate("Multiple load blocks"));
    AddPicker(Group(column, "Load Step(s)"), &data->primarySteps, false);
    // Notifies the two new buttons, so that the one matching the record's choice is shown as
    // chosen.
    data->blockChoice.Set(data->blockChoice.Get());
}

// The rule sees only the record, so a picked step counts once Update has copied it there.
bool SimpConstAmpPanel::IsValid() { return KelLoad::ConstAmpValid(*data); }
// Builds no schedule: this page only stores the steps, and the single or multiple block page that
// follows does the building.
void SimpConstAmpPanel::Apply() { TakePickedSteps(); }
// The radio value doubles as the page choice: 0 leads to the single block, 1 to multiple blocks.
int SimpConstAmpPanel::NextPage() { return data->blockChoice.Get(); }

// --- "simp_const_amp_single" ----------------------------------------------------------------

FXIMPLEMENT(SimpConstAmpSingle, SimplePageBase, nullptr, 0)

SimpConstAmpSingle::SimpConstAmpSingle(FXComposite* parent, KelLoad::SimpleScheduleData* record)
    : SimplePageBase(parent, record, nullptr, 0)
{
    // This page adds no picker, which is why the base gets no map and a zero mask. The load step
    // comes from primarySteps, filled by the page before it.
    auto* column = Column(this);
    auto* ratio = new FXHorizontalFrame(Group(column, "Stress ratio"), 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(ratio, Translate("Prescribed R: "));
    new KELFloatFieldObs(&data->stressRatio, ratio, 10, nullptr, 0, EntryOptions());
    AddRepeatGroup(column, "Cycle count", "Repeat count: ", 15);
    // These three writes replace whatever the record held. repeatMode and repeatCount are also
    // bound by other pages, so creating this page resets them there as well; a preset has to be
    // written after the pages are built.
    data->stressRatio.Set(0.0);
    data->repeatMode.Set(0);
    data->repeatCount.Set(0);
}

bool SimpConstAmpSingle::IsValid() { return KelLoad::ConstAmpSingleValid(*data); }
void SimpConstAmpSingle::Apply() { KelLoad::BuildConstAmpSingle(*data); }

// --- "simp_const_amp_mult" ------------------------------------------------------------------

FXIMPLEMENT(SimpConstAmpMult, SimplePageBase, nullptr, 0)

SimpConstAmpMult::SimpConstAmpMult(FXComposite* parent, KelLoad::SimpleScheduleData* record)
    : SimplePageBase(parent, record, nullptr, 0)
{
    auto* group = Group(Column(this), "Block data");
    auto* row = new FXHorizontalFrame(group, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row, Translate("Number of blocks: "));
    new KELIntFieldObs(&blocks, row, 5, nullptr, 0, EntryOptions());
    auto* frame = new FXVerticalFrame(group, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    table = new FloatTable(frame, nullptr, 0, LAYOUT_FILL_X);
    // Starts with no rows and two columns; the rows come from Update when the block count is set
    // below.
    table->setTableSize(0, 2);
    table->setVisibleRows(kVisibleBlockRows);
    table->setVisibleColumns(2);
    table->SetCornerLabel(Translate("Block"));
    // Must come before the Set that follows, since that call is what creates the first five rows
    // and the column titles through Update. The tag is not used by Update, so -1 is as good as
    // any.
    blocks.AddObserver(this, -1);
    blocks.Set(kInitialBlocks);
    // Set last, so that the Update triggered inside the constructor skips resizing a dialog that
    // is still being put together.
    built_ = true;
}

SimpConstAmpMult::~SimpConstAmpMult() { blocks.RemoveObserver(this); }

// Runs for each change of the block count, including the first one from the constructor. Going
// from 5 to 3 drops the last two rows and keeps the texts of the others; -2 gives an empty table.
void SimpConstAmpMult::Update(int value, int)
{
    // A count below zero leaves no row; the table cannot have fewer.
    table->SetNumRows(value < 0 ? 0 : value);
    table->setColumnText(0, "R");
    table->setColumnText(1, Translate("Cycles"));
    if (!built_) return;
    // After construction the whole dialog is brought to its default size, so that it follows the
    // height of the table.
    FXWindow* shell = getShell();
    if (shell != nullptr) shell->resize(shell->getDefaultWidth(), shell->getDefaultHeight());
}

// Looks only at the table's cells. The load step was checked on the page before and is not checked
// again here.
bool SimpConstAmpMult::IsValid() { return table->IsComplete(); }

void SimpConstAmpMult::Apply()
{
    // Column 0 holds the R values and column 1 the cycles, in row order. The cycles are still
    // doubles here; the builder truncates them, so 2500.9 becomes 2500.
    const KTools::List<KTools::List<double>> columns = table->GetColumns();
    const KTools::List<double> none;
    // A missing column is passed as an empty list instead of being indexed past the end.
    KelLoad::BuildConstAmpMult(*data, columns.Count() > 0 ? columns[0] : none, columns.Count() > 1 ? columns[1] : none);
}

// --- "nonprop_const_amp" --------------------------------------------------------------------

FXIMPLEMENT(NonPropConstAmpPanel, SimplePageBase, nullptr, 0)

NonPropConstAmpPanel::NonPropConstAmpPanel(FXComposite* parent, KelLoad::SimpleScheduleData* record,
                                           const LoadStepMap* stepMap, int mask)
    : SimplePageBase(parent, record, stepMap, mask)
{
    auto* column = Column(this);
    // Call order fixes the tags: the maximum steps get tag 0 and the minimum steps tag 1, each
    // with its own record list.
    AddPicker(Group(column, "K Maximum Step(s)"), &data->primarySteps, false);
    AddPicker(Group(column, "K Minimum Step(s)"), &data->minSteps, false);
    AddRepeatGroup(column, "Cycle count", "Repeat count: ", 7);
}

bool NonPropConstAmpPanel::IsValid() { return KelLoad::NonPropValid(*data); }

void NonPropConstAmpPanel::Apply()
{
    // Has to precede the builder, which reads the steps from the record and not from the pickers.
    TakePickedSteps();
    KelLoad::BuildNonProp(*data);
}

// --- "simp_spectrum" ------------------------------------------------------------------------

FXIMPLEMENT(SimpleSpectrumPanel, SimplePageBase, nullptr, 0)

SimpleSpectrumPanel::SimpleSpectrumPanel(FXComposite* parent, KelLoad::SimpleScheduleData* record,
                                         const LoadStepMap* stepMap, int mask)
    : SimplePageBase(parent, record, stepMap, mask)
{
    auto* column = Column(this);
    auto* group = Group(column, "Load step and load spectrum");
    // The only picker of this page, so it takes tag 0 and leaves tag 1 to the spectrum. A second
    // picker would also get tag 1, and its changes would be handled as spectrum changes.
    AddPicker(group, &data->primarySteps, true);
    display = new LoadSpectrumDisplay(&spectrumChanged, group);
    display->SetSpectrum(data->spectrum);
    // The pickers use tags from 0; the spectrum's flag comes after them.
    spectrumChanged.AddObserver(this, 1);
    AddRepeatGroup(column, "Pass count", "Passes through spectrum: ", 7);
}

SimpleSpectrumPanel::~SimpleSpectrumPanel() { spectrumChanged.RemoveObserver(this); }

void SimpleSpectrumPanel::Update(bool value, int tag)
{
    // Checked before the base class, which would drop tag 1 as out of range. If the display holds
    // no spectrum, the record keeps its previous one.
    if (tag == 1) {
        if (display->spectrum) data->spectrum = *display->spectrum;
        return;
    }
    SimplePageBase::Update(value, tag);
}

bool SimpleSpectrumPanel::IsValid() { return KelLoad::SimpleSpectrumValid(*data); }

void SimpleSpectrumPanel::Apply()
{
    // Covers the load steps only. The spectrum is not copied again here; it reaches the record
    // solely through Update with tag 1.
    TakePickedSteps();
    KelLoad::BuildSimpleSpectrum(*data);
}

// --- The temperature group ------------------------------------------------------------------

FXDEFMAP(SimpleTempPage) SimpleTempPageMap[] = {
    FXMAPFUNC(SEL_COMMAND, SimpleTempPage::ID_UPDATE_FILE, SimpleTempPage::onCmdUpdateFile),
};
// The map is attached to this class alone. The transient and hold pages pass none of their own and
// reach the handler through FOX's lookup in the base class.
FXIMPLEMENT(SimpleTempPage, SimplePageBase, SimpleTempPageMap, ARRAYNUMBER(SimpleTempPageMap))

SimpleTempPage::SimpleTempPage(FXComposite* parent, KelLoad::SimpleScheduleData* record, const LoadStepMap* stepMap,
                               int mask)
    : SimplePageBase(parent, record, stepMap, mask)
{
}

// The meaning of tempSource depends on the page. With hold false, 0 is constant, 1 Kmin, 2 Kmax, 3
// interpolated and 4 external; with hold true, 0 is constant, 1 Khold and 2 external. A new choice
// needs its number to agree between its radio button and the condition that enables its entry.
void SimpleTempPage::AddTemperatureGroup(FXComposite* parent, bool hold)
{
    auto* box = new KELCheckGroupBox(&data->tempDependent, parent, Translate("Temperature dependent crack growth"),
                                     FXuint(GROUPBOX_TITLE_LEFT) | FRAME_RIDGE | LAYOUT_FILL_X);
    auto* inside = new FXVerticalFrame(box, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // Greys out the choices as one while the check box is off; the entry rows below need a second
    // condition and get groups of their own.
    KELEnableGroupBase* onGroup = Own(std::make_unique<KELEnableGroupObs>(data->tempDependent));
    onGroup->AddWidget(new FXLabel(inside, Translate("Use temperature from:")));
    auto* choices = new FXHorizontalFrame(inside, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    onGroup->AddWidget(new KELRadioButtonObs(&data->tempSource, 0, choices, Translate("Constant")));
    if (hold) {
        onGroup->AddWidget(new KELEqnRadioButtonObs(&data->tempSource, 1, choices, "$\\Khold$"));
        onGroup->AddWidget(new KELRadioButtonObs(&data->tempSource, 2, choices, Translate("External file")));
    } else {
        onGroup->AddWidget(new KELEqnRadioButtonObs(&data->tempSource, 1, choices, "$\\Kmin$"));
        onGroup->AddWidget(new KELEqnRadioButtonObs(&data->tempSource, 2, choices, "$\\Kmax$"));
        onGroup->AddWidget(new KELEqnRadioButtonObs(&data->tempSource, 4, choices, Translate("External")));
        onGroup->AddWidget(new KELTextAndEqnRadioButtonObs(&data->tempSource, 3, inside,
                                                           Translate("Interpolate between $\\Kmin$ and $\\Kmax$ temps")));
    }
    // Makes a group that is enabled only while the box is checked and the given source is chosen.
    // On the transient page, source 3 enables the factor row and leaves the constant and file rows
    // disabled; with the box off, all three are disabled.
    auto conditional = [&](int source) {
        auto group = std::make_unique<KELEnableAndGroupObs>();
        group->AddBoolCondition(data->tempDependent);
        group->AddIntCondition(data->tempSource, source);
        return Own(std::move(group));
    };
    KELEnableGroupBase* constGroup = conditional(0);
    auto* constRow = new FXHorizontalFrame(inside, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    constGroup->AddWidget(new FXLabel(constRow, Translate("Constant temperature: ")));
    constGroup->AddWidget(new KELFloatFieldObs(&data->constTemp, constRow, 8, nullptr, 0, EntryOptions()));
    if (!hold) {
        KELEnableGroupBase* factorGroup = conditional(3);
        auto* factorRow = new FXHorizontalFrame(inside, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        factorGroup->AddWidget(new KELTextAndEqn(factorRow, Translate("Factor (0 = $\\Kmin$,1 = $\\Kmax$):")));
        factorGroup->AddWidget(new KELFloatFieldObs(&data->interpFactor, factorRow, 8, nullptr, 0, EntryOptions()));
    }
    // The external file is source 2 on the hold page but 4 on the transient page, matching the
    // radio buttons above.
    KELEnableGroupBase* fileGroup = conditional(hold ? 2 : 4);
    auto* fileRow = new FXHorizontalFrame(inside, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    fileGroup->AddWidget(new FXLabel(fileRow, Translate("File: ")));
    // Read-only because the text merely reports the record's files; RunFileDialog is what writes
    // it.
    fileText = new FXTextField(fileRow, 30, nullptr, 0, FXuint(TEXTFIELD_READONLY) | FRAME_SUNKEN | FRAME_THICK);
    fileGroup->AddWidget(fileText);
    fileGroup->AddWidget(new FXButton(fileRow, Translate("Update"), nullptr, this, ID_UPDATE_FILE));
    // Once more, so that the groups and buttons show the record's values.
    data->tempSource.Set(data->tempSource.Get());
    data->tempDependent.Set(data->tempDependent.Get());
}

long SimpleTempPage::onCmdUpdateFile(FXObject*, FXSelector, void*)
{
    RunFileDialog();
    // Tells FOX that the message was handled.
    return 1;
}

void SimpleTempPage::RunFileDialog()
{
    KELDialogBox dialog(this, Translate("Select external temp information"), DECOR_TITLE | DECOR_BORDER);
    // The panel is a child of the dialog's container, so it is destroyed with the dialog and needs
    // no delete.
    auto* panel = new ExternalCFTPanel(dialog.container, codeMask, data->analysisCode, EXTCFT_TEMPERATURE);
    panel->SetValues(data->analysisCode, data->tempMeshFile, data->tempFile, data->tempStep, data->tempSubstep);
    // Zero means the dialog was not accepted, and the record stays as it was. Otherwise step,
    // substep and also the analysis code are written straight into the record.
    if (UiPrompter::Current().RunModal(dialog) != 0) {
        String mesh;
        String file;
        panel->GetValues(data->analysisCode, mesh, file, data->tempStep, data->tempSubstep);
        data->tempMeshFile = mesh;
        data->tempFile = file;
    }
    // Runs after a cancelled dialog too, showing the record's unchanged files. The mesh file comes
    // first in the panel's calls but last in this text.
    fileText->setText(
        String::Format("%s/%s", data->tempFile.FileName().CStr(), data->tempMeshFile.FileName().CStr()).CStr());
}

// --- "simp_transient" -----------------------------------------------------------------------

FXIMPLEMENT(SimpleTransientPanel, SimpleTempPage, nullptr, 0)

SimpleTransientPanel::SimpleTransientPanel(FXComposite* parent, KelLoad::SimpleScheduleData* record,
                                           const LoadStepMap* stepMap, int mask)
    : SimpleTempPage(parent, record, stepMap, mask)
{
    auto* column = Column(this);
    AddPicker(Group(column, "Transient load step"), &data->primarySteps, true);
    AddRepeatGroup(column, "Cycle count", "Repeat count: ", 7);
    // False selects the five-way numbering of sources with Kmin, Kmax and interpolation.
    AddTemperatureGroup(column, false);
}

bool SimpleTransientPanel::IsValid() { return KelLoad::TransientValid(*data); }

void SimpleTransientPanel::Apply()
{
    TakePickedSteps();
    KelLoad::BuildTransient(*data);
}

// --- "simp_hold_time" -----------------------------------------------------------------------

FXIMPLEMENT(SimpleHoldTimePanel, SimpleTempPage, nullptr, 0)

SimpleHoldTimePanel::SimpleHoldTimePanel(FXComposite* parent, KelLoad::SimpleScheduleData* record,
                                         const LoadStepMap* stepMap, int mask)
    : SimpleTempPage(parent, record, stepMap, mask)
{
    auto* column = Column(this);
    AddPicker(Group(column, "K hold load step(s)"), &data->primarySteps, false);
    auto* group = Group(column, "Hold time");
    // This page uses repeatMode for the hold time instead of a repeat count: 0 enables the time
    // entry and 1 means hold forever. The value is shared with the repeat groups of the other
    // pages.
    KELEnableGroupBase* entryGroup = Own(std::make_unique<KELEnableGroupObs>(data->repeatMode, 0, 0));
    auto* row = new FXHorizontalFrame(group, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new KELRadioButtonObs(&data->repeatMode, 0, row, Translate("Hold time: "));
    entryGroup->AddWidget(new KELFloatFieldObs(&data->holdTime, row, 10, nullptr, 0, EntryOptions()));
    new KELRadioButtonObs(&data->repeatMode, 1, group, Translate("Hold FOREVER"));
    data->repeatMode.Set(data->repeatMode.Get());
    AddTemperatureGroup(column, true);
}

bool SimpleHoldTimePanel::IsValid() { return KelLoad::HoldValid(*data); }

void SimpleHoldTimePanel::Apply()
{
    // The picker's list replaces primarySteps just before the event is built from it.
    TakePickedSteps();
    KelLoad::BuildHold(*data);
}
