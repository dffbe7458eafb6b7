/*
 * Builds and runs the editor of a fatigue load schedule: a tree of events above a tab book that
 * edits the event chosen in the tree. SetData clones the caller's schedule in and GetData clones
 * the tree's schedule out, so the caller's object is not edited in place. A selection in the tree
 * leads to ShowEvent, which loads the event into the shared bindings, `pages`, and then fills the
 * widgets with `pages->updating` set. Edits go the other way: bound controls change the page
 * values, while pickers and tables report through the tagged Update calls, which hand their
 * contents to the bindings.
 */
#include "gui/load_schedule/load_schedule_panel.hpp"

#include "gui/base/enable_groups.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/eqn_buttons.hpp"
#include "gui/kit/controls/kel_equation.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "gui/kit/controls/kel_titled_boxes.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/load_schedule/cycle_panels.hpp"
#include "gui/load_schedule/external_cft_panel.hpp"
#include "gui/load_schedule/load_factors.hpp"
#include "gui/load_schedule/load_step_display.hpp"
#include "gui/load_schedule/models/load_schedule_edits.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

FXIMPLEMENT(LoadEventSelectPanel, KELDialogPanel, nullptr, 0)

FXDEFMAP(LoadSchedulePanel) LoadSchedulePanelMap[] = {
    FXMAPFUNC(SEL_SELECTED, LoadSchedulePanel::ID_TREE, LoadSchedulePanel::onTreeSelected),
    FXMAPFUNC(SEL_COMMAND, LoadSchedulePanel::ID_NUM_SPECTRA, LoadSchedulePanel::onCmdNumSpectra),
    FXMAPFUNC(SEL_COMMAND, LoadSchedulePanel::ID_TEMP_UPDATE, LoadSchedulePanel::onCmdTempUpdate),
};

// The tree reports a selection as SEL_SELECTED and the buttons send SEL_COMMAND; both spectrum
// buttons share one id and so one handler.
FXIMPLEMENT(LoadSchedulePanel, KELDialogPanel, LoadSchedulePanelMap, ARRAYNUMBER(LoadSchedulePanelMap))

namespace {

// Two forms of one lookup: the plain FOX widgets take an FXString, the equation controls a
// KTools::String.
FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }
KTools::String TrS(const char* text) { return KTools::Translate(text); }

// The casts to FXuint keep the | from mixing constants of unrelated FOX enumerations.
constexpr FXuint kGroupOpts = FXuint(GROUPBOX_TITLE_LEFT) | FXuint(FRAME_GROOVE) | LAYOUT_FILL_X | LAYOUT_FILL_Y;
using Bindings = KelLoad::LoadEventBindings;

// Tags of the panel's own observations.
constexpr int kTagHoldWarning = 1;
// This tag arrives through the int overload of Update, the others through the bool overload.
constexpr int kTagSpectrumChoice = 2;
constexpr int kTagSpectrumDisplay = 3;
constexpr int kTagFactorDisplay = 4;
// Picker 3 reports as tag 103, and Update subtracts the base to get the index back. Fixed tags
// must stay below 100 so that they cannot be taken for a picker.
constexpr int kTagPickerBase = 100;  ///< plus the picker
constexpr FXuint kSingle = LoadStepDisplay::LOADSTEP_SINGLE_ONLY;
// For vibratory loads: a single load step as above, with the LOADSTEP_MAX option added.
constexpr FXuint kSingleMax = LoadStepDisplay::LOADSTEP_SINGLE_ONLY | LoadStepDisplay::LOADSTEP_MAX;

// The last four zeros remove the frame's padding, so a row lines up with controls placed directly
// in the group.
FXHorizontalFrame* Row(FXComposite* parent) { return new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Event type

LoadEventSelectPanel::LoadEventSelectPanel(FXComposite* parent, KELDataMixin* panelData, bool singleStep,
                                           int parentType, FXuint opts)
    : KELDialogPanel(parent, panelData, opts)
{
    // The preset is stored before the radio buttons exist, so they are built against a value that
    // is already chosen.
    eventType.Set(KelLoad::EventTypePreset(parentType));
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    new FXLabel(column, Tr("Event type:"));
    // The choices depend on the parent event and on whether the model has a single load step. A
    // choice that does not apply is still shown, but greyed out, and keeps its place in
    // choiceButtons.
    for (const KelLoad::EventTypeChoice& choice : KelLoad::EventTypeChoices(parentType, singleStep)) {
        auto* button = new KELRadioButtonObs(&eventType, choice.value, column, Tr(choice.label.CStr()));
        if (!choice.enabled) button->disable();
        choiceButtons.Append(button);
    }
}

// Returns a new event owned by the caller, or null when the dialog is cancelled. The single-step
// flag is used twice, to limit the choices and to build the event, so both follow the same answer.
std::unique_ptr<LoadEvent> LoadScheduleCreator::CreateEvent(int parentType)
{
    // Without a map the model counts as having more than one load step.
    const bool singleStep = stepMap != nullptr && KelLoad::HasSingleLoadStep(*stepMap);
    KELDialogBox dialog(this, Tr("Event type"), DECOR_TITLE | DECOR_BORDER);
    // The page belongs to the dialog's container and goes with it, so the chosen type is read
    // before the dialog leaves scope.
    auto* page = new LoadEventSelectPanel(dialog.container, &dialog, singleStep, parentType);
    if (UiPrompter::Current().RunModal(dialog) == 0) return nullptr;
    return KelLoad::MakeEvent(page->eventType.Get(), singleStep);
}

// ---------------------------------------------------------------------------------------------
// Editor

LoadSchedulePanel::LoadSchedulePanel() = default;

// The order matters: Build binds widgets to fields of `pages` and puts warningIcon on a label, so
// both must exist first. The observers are added last, when the widgets they act on are there.
LoadSchedulePanel::LoadSchedulePanel(bool cft, int mask, FXComposite* parent, KELDataMixin* panelData, FXuint opts)
    : KELDialogPanel(parent, panelData, opts), allowCft(cft), codeMask(mask)
{
    // The bindings are made before the tree, so the callback has to cope with a null tree. It asks
    // for the current event at each call, and no event pointer is stored here that could go stale.
    pages = std::make_unique<KelLoad::LoadEventBindings>(
        growthParams, [this]() -> LoadEvent* { return tree != nullptr ? tree->currentEvent : nullptr; });
    warningIcon = NewWarningIcon(getApp());
    Build();
    // The cast picks the observer base meant, as the panel observes both bool and int values.
    pages->holdWarning.AddObserver(static_cast<BoolObserver*>(this), kTagHoldWarning);
    // After the bindings' own registration: the spectrum shown is already chosen when told.
    pages->spectrumChoice.AddObserver(static_cast<IntObserver*>(this), kTagSpectrumChoice);
    spectrumChanged.AddObserver(static_cast<BoolObserver*>(this), kTagSpectrumDisplay);
    factorChanged.AddObserver(static_cast<BoolObserver*>(this), kTagFactorDisplay);
}

// Creates a picker with its own change flag and a tag that leads back to it. The picker is stored
// under `which`, the index that FillPickers and Update use to reach it.
LoadStepDisplay* LoadSchedulePanel::AddPicker(FXComposite* parent, Picker which, FXuint options, bool cft)
{
    // Both must hold: the page offers external results for this load, and the panel was opened
    // with them allowed.
    if (cft && allowCft) options |= LoadStepDisplay::LOADSTEP_ALLOW_CFT;
    auto* picker = new LoadStepDisplay(&pickerChanged[which], codeMask, parent, options | LAYOUT_FILL_X);
    pickerChanged[which].AddObserver(static_cast<BoolObserver*>(this), kTagPickerBase + which);
    pickers[which] = picker;
    return picker;
}

// Left to C++, the order would be the wrong one: members such as `pages` are destroyed before the
// base class deletes the child widgets, which would then still be bound to dead values.
LoadSchedulePanel::~LoadSchedulePanel()
{
    // The widgets and enable groups watch the page values: they go first, the values last.
    while (getFirst() != nullptr) delete getFirst();
    for (auto& group : enableGroups) group.reset();
    // A FOX label does not own its icon. By now the label showing it has been deleted.
    delete warningIcon;
}

// The icon is a resource held by the panel and not a child window, so the panel creates it itself.
void LoadSchedulePanel::create()
{
    KELDialogPanel::create();
    warningIcon->create();
}

// FXTabBook pairs its children by position, a tab item and then its page, so each FXTabItem must
// be followed directly by the one frame that belongs to it.
void LoadSchedulePanel::Build()
{
    KelLoad::LoadEventBindings& v = *pages;
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    tree = new LoadScheduleCreator(column, this, ID_TREE, LAYOUT_FILL_X);
    // The tree gets the address of the member, so a later assignment to stepMap reaches it without
    // another call.
    tree->stepMap = &stepMap;
    tabBook = new FXTabBook(column, nullptr, 0, FXuint(TABBOOK_NORMAL) | LAYOUT_FILL_X | LAYOUT_FILL_Y);

    // Load steps: one page per event type.
    tabs[kLoadStepsTab] = new FXTabItem(tabBook, Tr("Load steps"));
    auto* stepsFrame = new FXVerticalFrame(tabBook, FXuint(FRAME_RAISED) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The order in which pages are added is part of the logic: ShowEvent uses the number of the
    // event's type bit as the page index. Simple cyclic is 0, spectrum 3, hold 4 and multiple
    // spectra 10; a page inserted between them would shift the ones after it.
    eventPages = new FXSwitcher(stepsFrame, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto page = [this](const char* title) { return new FXGroupBox(eventPages, Tr(title), kGroupOpts); };
    {
        FXGroupBox* simple = page("Simple cyclic load event");
        FXHorizontalFrame* row = Row(simple);
        new FXLabel(row, Tr("Stress ratio, R: "));
        new KELFloatFieldObs(&v.stressRatio, row, 10);
        // The stress ratio is Kmin / Kmax by definition, so a cycle given by R needs a picker for
        // Kmax alone.
        AddPicker(simple, Bindings::kSimpleKmax, 0, true);
    }
    {
        FXGroupBox* nonProp = page("Nonproportional cyclic load event");
        new FXLabel(nonProp, Tr("K max load step:"));
        AddPicker(nonProp, Bindings::kNonPropKmax, 0, true);
        new FXLabel(nonProp, Tr("K min load step:"));
        AddPicker(nonProp, Bindings::kNonPropKmin, 0, true);
    }
    {
        FXGroupBox* transient = page("Transient load event");
        new FXLabel(transient, Tr("Load steps to search for Kmax and Kmin:"));
        // The only picker that accepts several load steps at once through LOADSTEP_MULTIPLE;
        // external results are not offered here.
        AddPicker(transient, Bindings::kTransientCases, LoadStepDisplay::LOADSTEP_MULTIPLE, false);
    }
    {
        FXGroupBox* spectrum = page("Spectrum load event");
        // Two headers share this place: a plain row for one spectrum and a row with a list for any
        // other number. ShowSpectrumHeader chooses between them, while the picker and the table
        // below serve both.
        spectrumHeader = new FXSwitcher(spectrum, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        FXHorizontalFrame* one = Row(spectrumHeader);
        new FXLabel(one, Tr("Load step and load spectrum:"));
        multipleButton = new FXButton(one, Tr("  Use multiple spectra  "), nullptr, this, ID_NUM_SPECTRA,
                                      FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT);
        FXHorizontalFrame* several = Row(spectrumHeader);
        new FXLabel(several, Tr("Current spectrum:"));
        auto* sunken = new FXHorizontalFrame(several, FXuint(FRAME_SUNKEN) | FRAME_THICK, 0, 0, 0, 0, 0, 0, 0, 0);
        // The list stays empty here; its entries depend on the event and are written by
        // ShowSpectrumHeader.
        spectrumList = new KELIntListBoxObs(&v.spectrumChoice, sunken, nullptr, 0, FXuint(LISTBOX_NORMAL));
        numSpectraButton = new FXButton(several, Tr("Num spectra"), nullptr, this, ID_NUM_SPECTRA,
                                        FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT);
        AddPicker(spectrum, Bindings::kSpectrumCases, 0, true);
        spectrumDisplay = new LoadSpectrumDisplay(&spectrumChanged, spectrum, LAYOUT_FILL_X);
    }
    new FXLabel(page("Hold time event"), Tr("No variable loads"));
    new FXLabel(page("Schedule event"), Tr("No associated loads"));
    new FXLabel(page("Dynamic pairing event"), Tr("No associated loads"));
    {
        FXGroupBox* reversal = page("Low cycle reversal event");
        new FXLabel(reversal, Tr("Load event"));
        AddPicker(reversal, Bindings::kLowCycleK, kSingle, false);
    }
    {
        FXGroupBox* constAmp = page("Constant amplitude high cycle event");
        new FXLabel(constAmp, Tr("Static load step"));
        AddPicker(constAmp, Bindings::kConstAmpKstat, kSingle, false);
        new FXLabel(constAmp, Tr("Vibratory load step"));
        AddPicker(constAmp, Bindings::kConstAmpKvib, kSingleMax, false);
    }
    {
        FXGroupBox* rc = page("Resonance crossing event");
        // The matrix is filled three children to a row: name, field, unit. Quantities without a
        // unit therefore need an empty label, or the next name would slip into the unit column.
        auto* matrix = new FXMatrix(rc, 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
        new FXLabel(matrix, Tr("Frequency: "));
        new KELFloatFieldObs(&v.frequency, matrix, 10);
        new FXLabel(matrix, " Hz");
        new FXLabel(matrix, Tr("Radial Acceleration: "));
        new KELFloatFieldObs(&v.radialAcc, matrix, 10);
        new FXLabel(matrix, Tr(" radians/sec^2"));
        new FXLabel(matrix, Tr("Engine order: "));
        new KELFloatFieldObs(&v.engineOrder, matrix, 10);
        new FXLabel(matrix, "");
        new FXLabel(matrix, Tr("Critical damping ratio: "));
        new KELFloatFieldObs(&v.critDampRatio, matrix, 10);
        new FXLabel(matrix, "");
        new FXLabel(rc, Tr("Static load step"));
        AddPicker(rc, Bindings::kResonanceKstat, kSingle, false);
        new FXLabel(rc, Tr("Vibratory load step"));
        AddPicker(rc, Bindings::kResonanceKvib, kSingleMax, false);
    }
    {
        FXGroupBox* multi = page("Multiple spectra event");
        new FXLabel(multi, "");
        factorDisplay = new LoadFactorTableDisplay(&factorChanged, multi, LAYOUT_FILL_X);
    }
    // This page comes after those of the event types, so it takes none of the indices that
    // ShowEvent computes.
    page("No event selected");
    eventPages->setCurrent(kNoEventPage);

    // Repeat.
    tabs[kRepeatTab] = new FXTabItem(tabBook, Tr("Repeat"));
    {
        auto* frame = new FXVerticalFrame(tabBook, FXuint(FRAME_RAISED) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        auto* group = new FXGroupBox(frame, Tr("Load event repeat count"), kGroupOpts);
        FXHorizontalFrame* row = Row(group);
        auto* countRadio = new KELRadioButtonObs(&v.repeatMode, 0, row, Tr("Repeat count: "));
        auto* countField = new KELIntFieldObs(&v.repeatCount, row, 15);
        auto* forever = new KELRadioButtonObs(&v.repeatMode, 1, group, Tr("Repeat FOREVER"));
        KELEnableGroupObs* on = AddEnableGroup(v.repeatEnabled);
        on->AddWidget(countRadio);
        on->AddWidget(forever);
        // The count field needs two things: repeating is allowed and "Repeat count" is the mode
        // chosen. With FOREVER chosen the radio buttons stay live and just the field is greyed.
        KELEnableAndGroupObs* count = AddAndGroup();
        count->AddBoolCondition(v.repeatEnabled);
        count->AddIntCondition(v.repeatMode, 0);
        count->AddWidget(countField);
    }

    // Temperature.
    tabs[kTemperatureTab] = new FXTabItem(tabBook, Tr("Temperature"));
    {
        auto* frame = new FXVerticalFrame(tabBook, FXuint(FRAME_RAISED) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        auto* box = new KELCheckGroupBox(&v.tempDependent, frame, Tr("Temperature dependent crack growth"), kGroupOpts);
        auto* from = new FXLabel(box, Tr("Use temperature from:"));
        FXHorizontalFrame* row = Row(box);
        // The numbers are the stored source codes and not positions: External is 5 although it
        // stands before the interpolation, which is 4. The conditions further down test the same
        // codes.
        auto* constant = new KELRadioButtonObs(&v.tempSource, 0, row, Tr("Constant"));
        auto* atMin = new KELEqnRadioButtonObs(&v.tempSource, 1, row, TrS("$\\Kmin$"));
        auto* atMax = new KELEqnRadioButtonObs(&v.tempSource, 2, row, TrS("$\\Kmax$"));
        auto* atHold = new KELEqnRadioButtonObs(&v.tempSource, 3, row, TrS("$\\Khold$"));
        auto* external = new KELRadioButtonObs(&v.tempSource, 5, row, Tr("External"));
        auto* interp = new KELTextAndEqnRadioButtonObs(&v.tempSource, 4, box, TrS("Interpolate between $\\Kmin$ and $\\Kmax$ temps"));
        FXHorizontalFrame* constRow = Row(box);
        auto* constLabel = new FXLabel(constRow, Tr("Constant temperature: "));
        auto* constField = new KELFloatFieldObs(&v.constTemp, constRow, 8);
        FXHorizontalFrame* factorRow = Row(box);
        auto* factorLabel = new KELTextAndEqn(factorRow, TrS("Factor (0 = $\\Kmin$,1 = $\\Kmax$):"));
        auto* factorField = new KELFloatFieldObs(&v.interpFactor, factorRow, 8);
        FXHorizontalFrame* fileRow = Row(box);
        auto* fileLabel = new FXLabel(fileRow, Tr("File: "));
        // Read-only because the text is a summary made by the bindings; the Update button is the
        // way to change what it stands for.
        tempFileField = new FXTextField(fileRow, 30, nullptr, 0, FXuint(TEXTFIELD_READONLY) | FRAME_SUNKEN | FRAME_THICK);
        tempUpdateButton = new FXButton(fileRow, Tr("Update"), nullptr, this, ID_TEMP_UPDATE);
        KELEnableGroupObs* on = AddEnableGroup(v.tempDependent);
        on->AddWidget(from);
        on->AddWidget(constant);
        on->AddWidget(external);
        // Temperatures at Kmin and Kmax, and those between them, are offered only for events with
        // a cycle, so this group asks for cyclicEvent as well.
        KELEnableAndGroupObs* cyclic = AddAndGroup();
        cyclic->AddBoolCondition(v.tempDependent);
        cyclic->AddBoolCondition(v.cyclicEvent);
        cyclic->AddWidget(atMin);
        cyclic->AddWidget(atMax);
        cyclic->AddWidget(interp);
        // The hold temperature needs hold steps to take it from.
        KELEnableAndGroupObs* hold = AddAndGroup();
        hold->AddBoolCondition(v.tempDependent);
        hold->AddBoolCondition(v.hasHoldSteps);
        hold->AddWidget(atHold);
        // This group and the two after it each open the input of one source: 0 the constant, 4 the
        // factor, 5 the file. With source 1, 2 or 3 all three are greyed, since nothing more has
        // to be entered.
        KELEnableAndGroupObs* constOn = AddAndGroup();
        constOn->AddBoolCondition(v.tempDependent);
        constOn->AddIntCondition(v.tempSource, 0);
        constOn->AddWidget(constLabel);
        constOn->AddWidget(constField);
        KELEnableAndGroupObs* factorOn = AddAndGroup();
        factorOn->AddBoolCondition(v.tempDependent);
        factorOn->AddIntCondition(v.tempSource, 4);
        factorOn->AddWidget(factorLabel);
        factorOn->AddWidget(factorField);
        KELEnableAndGroupObs* fileOn = AddAndGroup();
        fileOn->AddBoolCondition(v.tempDependent);
        fileOn->AddIntCondition(v.tempSource, 5);
        fileOn->AddWidget(fileLabel);
        fileOn->AddWidget(tempFileField);
        fileOn->AddWidget(tempUpdateButton);
    }

    // Time.
    tabs[kTimeTab] = new FXTabItem(tabBook, Tr("Time"));
    {
        auto* frame = new FXVerticalFrame(tabBook, FXuint(FRAME_RAISED) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        auto* box = new KELCheckGroupBox(&v.timeDependent, frame, Tr("Time dependent crack growth"), kGroupOpts);
        // Kept in a member so that ShowEvent can lock the box's title check for hold events.
        timeBox = box;
        FXHorizontalFrame* row = Row(box);
        auto* timeRadio = new KELRadioButtonObs(&v.holdMode, 0, row, Tr("Hold time: "));
        auto* timeField = new KELFloatFieldObs(&v.holdTime, row, 8);
        holdWarningLabel = new FXLabel(row, "", warningIcon);
        // Hidden until the bindings raise holdWarning, which reaches Update under its tag.
        holdWarningLabel->hide();
        auto* forever = new KELRadioButtonObs(&v.holdMode, 1, box, Tr("Hold FOREVER"));
        auto* stepsLabel = new FXLabel(box, Tr("Hold load steps:"));
        LoadStepDisplay* holdPicker = AddPicker(box, Bindings::kHoldCases, 0, true);
        KELEnableGroupObs* on = AddEnableGroup(v.timeDependent);
        on->AddWidget(timeRadio);
        on->AddWidget(forever);
        on->AddWidget(stepsLabel);
        on->AddWidget(holdPicker);
        KELEnableAndGroupObs* timeOn = AddAndGroup();
        timeOn->AddBoolCondition(v.timeDependent);
        timeOn->AddIntCondition(v.holdMode, 0);
        timeOn->AddWidget(timeField);
        // Being greyed and being hidden are separate here: this group greys the warning along with
        // the field, while Update decides whether it is visible.
        timeOn->AddWidget(holdWarningLabel);
    }

    // Static.
    tabs[kStaticTab] = new FXTabItem(tabBook, Tr("Static"));
    {
        auto* frame = new FXVerticalFrame(tabBook, FXuint(FRAME_RAISED) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        auto* box = new KELCheckGroupBox(&v.staticCasesOn, frame, Tr("Static load step"), kGroupOpts);
        LoadStepDisplay* staticPicker = AddPicker(box, Bindings::kStaticCases, 0, true);
        auto* mixed = new KELCheckButtonObs(&v.mixedNonProp, box, Tr("Use mixed non-proportional loading equations"));
        // Four children make a row, so the twelve added below give three rows: the two methods
        // with the stress ratio, then two label and field pairs in each of the others.
        auto* matrix = new FXMatrix(box, 4, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
        // Both boxes must be ticked. Clearing the static one greys these inputs even while the
        // mixed option itself stays ticked.
        KELEnableAndGroupObs* mnpl = AddAndGroup();
        mnpl->AddBoolCondition(v.staticCasesOn);
        mnpl->AddBoolCondition(v.mixedNonProp);
        // Adds each control to the group as it is made, so that none of the matrix is left out.
        auto add = [mnpl](FXWindow* w) { mnpl->AddWidget(w); };
        add(new KELRadioButtonObs(&v.mnplMethod, 0, matrix, Tr("Modal")));
        add(new KELRadioButtonObs(&v.mnplMethod, 1, matrix, "MSERR"));
        add(new FXLabel(matrix, Tr("  Stress ratio: ")));
        add(new KELFloatFieldObs(&v.mnplStressRatio, matrix, 10));
        add(new FXLabel(matrix, "KIc / KIIc: "));
        add(new KELFloatFieldObs(&v.mnplKicKiic, matrix, 10));
        add(new FXLabel(matrix, "Alpha: "));
        add(new KELFloatFieldObs(&v.mnplAlpha, matrix, 10));
        add(new FXLabel(matrix, "KIc / KIIIc: "));
        add(new KELFloatFieldObs(&v.mnplKicKiiic, matrix, 10));
        add(new FXLabel(matrix, Tr("  Closure f2: ")));
        add(new KELFloatFieldObs(&v.mnplClosureF2, matrix, 10));
        // The mixed check box depends on the static box alone; tied to the group above it would
        // grey itself when cleared and could not be ticked again.
        KELEnableGroupObs* staticOn = AddEnableGroup(v.staticCasesOn);
        staticOn->AddWidget(staticPicker);
        staticOn->AddWidget(mixed);
    }

    // Other.
    tabs[kOtherTab] = new FXTabItem(tabBook, Tr("Other"));
    {
        auto* frame = new FXVerticalFrame(tabBook, FXuint(FRAME_RAISED) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        auto* group = new FXGroupBox(frame, Tr("Other crack growth options"), kGroupOpts);
        FXHorizontalFrame* row = Row(group);
        new KELTextAndEqn(row, "If $\\Kmin > \\Kmax$:");
        auto* choices = new FXVerticalFrame(row, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        new KELTextAndEqnRadioButtonObs(&v.reverseChoice, 0, choices, TrS("Set $\\DK = 0$"));
        new KELTextAndEqnRadioButtonObs(&v.reverseChoice, 1, choices, TrS("Swap $\\Kmax$ and $\\Kmin$"));
    }

    // With no event chosen there is nothing to edit. ShowEvent enables the tabs that suit the
    // event.
    for (FXTabItem* tab : tabs) tab->disable();
    tabBook->setCurrent(kLoadStepsTab);
}

// Replaces the whole content of the panel. A null schedule starts an empty one. The code,
// parameters and map are stored before the tree gets the schedule, so anything the tree does in
// response meets the new values. The event pages are filled later, on a selection in the tree.
void LoadSchedulePanel::SetData(const FatigueLoadSchedule* schedule, const LoadStepMap& map, int code,
                                const GrowthParams& params)
{
    analysisCode = code;
    pages->tempCode = code;
    growthParams = params;
    ownSchedule = schedule != nullptr ? schedule->Clone() : std::make_unique<FatigueLoadSchedule>();
    stepMap = map;
    tree->SetSchedule(*ownSchedule);
    tree->stepMap = &stepMap;
}

// Reads the schedule from the tree and not from ownSchedule, as the tree's events are the ones
// being edited. The caller gets its own clone, and a map that may have gained external steps from
// the pickers.
void LoadSchedulePanel::GetData(std::unique_ptr<FatigueLoadSchedule>& schedule, GrowthParams& params,
                                LoadStepMap& map) const
{
    schedule = tree->schedule != nullptr ? tree->schedule->Clone() : std::make_unique<FatigueLoadSchedule>();
    params = growthParams;
    map = stepMap;
}

void LoadSchedulePanel::ShowEvent(LoadEvent* event)
{
    // With no current event the pages stay as they are.
    if (event == nullptr) return;
    tabs[kRepeatTab]->enable();
    // The bindings load the event first: the code below reads their file text, spectrum count and
    // picker lists.
    pages->Show(*event);
    // A schedule used as an event has just its repeat count to edit. The Repeat tab is brought
    // forward before the others are disabled, so that no disabled tab is left in front.
    if (event->typeBit == LoadEvent::kSchedule) {
        tabBook->setCurrent(kRepeatTab);
        for (TabIndex t : {kLoadStepsTab, kTemperatureTab, kTimeTab, kStaticTab, kOtherTab}) tabs[t]->disable();
        return;
    }
    if (event->typeBit == LoadEvent::kHold) {
        tabBook->setCurrent(kTimeTab);
        // The position of the hold page among the pages added in Build.
        eventPages->setCurrent(4);
    } else {
        // Turns the type bit into a page index: a bit value of 8 is 1 << 3 and gives page 3. A
        // type matching none of the bits 0 to 10 keeps the schedule page.
        int pageIndex = kScheduleEventPage;
        for (int n = 0; n <= 10; ++n)
            if (event->typeBit == (1 << n)) pageIndex = n;
        eventPages->setCurrent(pageIndex);
        tabs[kLoadStepsTab]->enable();
        tabBook->setCurrent(kLoadStepsTab);
        tabs[kOtherTab]->enable();
    }
    // A hold event is time dependent by its kind: its check box cannot switch that off.
    if (event->typeBit == LoadEvent::kHold)
        timeBox->DisableTitle();
    else
        timeBox->EnableTitle();
    pages->updating = true;  // filling the widgets writes nothing back
    FillPickers(*event);
    // The observer of the spectrum choice ignores changes while updating is set, so the first
    // spectrum has to be shown by a direct call.
    if (event->typeBit == LoadEvent::kSpectrum) {
        ShowSpectrumHeader();
        ShowSpectrumAt(0);
    }
    if (event->typeBit == LoadEvent::kMultiSpectra) ShowFactorTable(*event);
    tempFileField->setText(pages->fileText.CStr());
    // The flag must be lowered on every way out; an early return added above would leave later
    // spectrum choices ignored.
    pages->updating = false;
    tabs[kTemperatureTab]->enable();
    tabs[kTimeTab]->enable();
    tabs[kStaticTab]->enable();
}

// Some pickers hold a single load step and others a list, so each is asked for the item first and
// then for the list. A picker that gets neither from this event keeps its old content.
void LoadSchedulePanel::FillPickers(const LoadEvent& event)
{
    for (int i = 0; i < Bindings::kNumPickers; ++i) {
        LoadStepDisplay* picker = pickers[i];
        if (picker == nullptr) continue;
        const auto which = static_cast<Picker>(i);
        if (const LoadStepList::LoadStepItem* item = Bindings::PickerItem(event, which))
            picker->SetLoadStep(*item, stepMap, analysisCode);
        else if (const LoadStepList* list = pages->PickerList(event, which))
            picker->SetLoadSteps(*list, stepMap, analysisCode);
    }
}

// One spectrum needs no list. Any other number, zero included, shows the list row, where zero
// leaves the list empty with nothing chosen.
void LoadSchedulePanel::ShowSpectrumHeader()
{
    const int n = pages->numSpectra;
    if (n == 1) {
        spectrumHeader->setCurrent(kOneSpectrumRow);
        return;
    }
    spectrumHeader->setCurrent(kSeveralSpectraRow);
    spectrumList->clearItems();
    // Entries are numbered from 1 while the choice is an index from 0, so entry "1" stands for
    // spectra[0].
    for (int i = 1; i <= n; ++i) spectrumList->appendItem(FXStringVal(i));
    spectrumList->setNumVisible(n < 10 ? n : 10);
    if (n > 0) spectrumList->setCurrentItem(0);
}

// Load steps and spectra are two lists matched by index, and the index must lie inside both. With
// three sets of load steps but two spectra, index 2 shows an empty page instead of half a pair.
void LoadSchedulePanel::ShowSpectrumAt(int index)
{
    const LoadEvent* event = tree->currentEvent;
    if (event == nullptr || event->typeBit != LoadEvent::kSpectrum) return;
    // The cast is valid because the type bit was tested just before.
    const auto& sp = static_cast<const SpectrumEvent&>(*event);
    if (index < 0 || index >= sp.spectrumCases.Count() || index >= sp.spectra.Count()) {
        // An event read without spectra: nothing of the last spectrum event stays on the page.
        pickers[Bindings::kSpectrumCases]->SetLoadSteps(LoadStepList(), stepMap, analysisCode);
        spectrumDisplay->SetSpectrum(LoadSpectrum());
        return;
    }
    pickers[Bindings::kSpectrumCases]->SetLoadSteps(sp.spectrumCases[index], stepMap, analysisCode);
    spectrumDisplay->SetSpectrum(sp.spectra[index]);
}

// The event must be a multiple spectra event, which the caller has tested, since the cast is
// unchecked. The display works with columns, rows and map together, so Refresh comes after the
// three are set.
void LoadSchedulePanel::ShowFactorTable(const LoadEvent& event)
{
    factorDisplay->columns = Bindings::FactorColumns(event);
    factorDisplay->rows = static_cast<const MultiSpectraEvent&>(event).factorRows;
    factorDisplay->stepMap = &stepMap;
    factorDisplay->Refresh();
}

// The panel keeps no verdict of its own: the answer is what the tree returns, and asking for it
// also makes the tree refresh its labels.
bool LoadSchedulePanel::IsValid() { return tree->RefreshLabels(); }

// The value passed in is not used. The bindings registered for the same choice earlier and have
// already updated currentSpectrum, which is read here.
void LoadSchedulePanel::Update(int, int tag)
{
    if (tag != kTagSpectrumChoice || pages->updating) return;
    ShowSpectrumAt(pages->currentSpectrum);
}

// For pickers and tables the bool is just a signal that something changed, and the new content is
// fetched from the widget. Its value matters for the hold warning alone.
void LoadSchedulePanel::Update(bool value, int tag)
{
    if (tag >= kTagPickerBase && tag < kTagPickerBase + Bindings::kNumPickers) {
        LoadStepDisplay* picker = pickers[tag - kTagPickerBase];
        // A picker may have appended an external step to its map: that map is the model's now.
        if (pages->TakePicked(static_cast<Picker>(tag - kTagPickerBase), picker->steps)) stepMap = picker->map;
        return;
    }
    if (tag == kTagSpectrumDisplay) {
        // A display without a spectrum writes nothing to the event.
        if (spectrumDisplay->spectrum) pages->TakeSpectrum(*spectrumDisplay->spectrum);
        return;
    }
    if (tag == kTagFactorDisplay) {
        // Column steps and rows are handed over in one call, so the event does not pass through a
        // state where they belong to different tables.
        pages->TakeFactorTable(factorDisplay->GetLoadStepLists(), factorDisplay->rows);
        return;
    }
    if (tag != kTagHoldWarning || holdWarningLabel == nullptr) return;
    if (value)
        holdWarningLabel->show();
    else
        holdWarningLabel->hide();
    // In FOX, show and hide do not lay the parent out again, so the row is told to recompute its
    // space.
    holdWarningLabel->getParent()->recalc();
}

long LoadSchedulePanel::onTreeSelected(FXObject*, FXSelector, void*)
{
    ShowEvent(tree->currentEvent);
    return 1;
}

// Serves both buttons of the spectrum page. Cancelling, or a number the bindings turn down, leaves
// the page as it was.
long LoadSchedulePanel::onCmdNumSpectra(FXObject*, FXSelector, void*)
{
    const LoadEvent* event = tree->currentEvent;
    if (event == nullptr || event->typeBit != LoadEvent::kSpectrum) return 1;
    KELDialogBox dialog(this, "", DECOR_TITLE | DECOR_BORDER);
    auto* page = new NumSpectraPanel(dialog.container, &dialog);
    // The dialog opens on the present number of spectra.
    page->value.Set(pages->numSpectra);
    if (UiPrompter::Current().RunModal(dialog) == 0) return 1;
    if (!pages->ChangeSpectrumCount(page->value.Get())) return 1;
    // The new number may call for the other header, for instance from 1 to 3, and the spectrum
    // shown before may be gone. Both are rebuilt, starting at the first spectrum.
    ShowSpectrumHeader();
    ShowSpectrumAt(0);
    return 1;
}

// Opens the file dialog on the values now held by the bindings and, if accepted, gives them the
// new ones.
long LoadSchedulePanel::onCmdTempUpdate(FXObject*, FXSelector, void*)
{
    KELDialogBox dialog(this, Tr("Select external temp information"), DECOR_TITLE | DECOR_BORDER);
    auto* page = new ExternalCFTPanel(dialog.container, codeMask, pages->tempCode, EXTCFT_TEMPERATURE);
    page->SetValues(pages->tempCode, pages->tempMeshFile, pages->tempFile, pages->tempStep, pages->tempSubstep);
    if (UiPrompter::Current().RunModal(dialog) != 0) {
        int code = 0;
        int step = 0;
        int subStep = -1;
        KTools::String mesh;
        KTools::String file;
        page->GetValues(code, mesh, file, step, subStep);
        // With no event to take them the field keeps what it showed.
        if (!pages->TakeExternalTemperature(code, mesh, file, step, subStep)) return 1;
    }
    // Reached after a cancel as well, where the text is simply made again from the bindings'
    // unchanged values.
    tempFileField->setText(pages->TemperatureFileText().CStr());
    return 1;
}
