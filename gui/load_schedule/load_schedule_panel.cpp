#include "gui/load_schedule/load_schedule_panel.hpp"

#include "gui/enable_groups.hpp"
#include "gui/kit/bound_controls.hpp"
#include "gui/kit/eqn_buttons.hpp"
#include "gui/kit/kel_equation.hpp"
#include "gui/kit/kel_icons.hpp"
#include "gui/kit/kel_titled_boxes.hpp"
#include "gui/kit/ui_prompter.hpp"
#include "gui/load_schedule/models/load_schedule_edits.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

FXIMPLEMENT(LoadEventSelectPanel, KELDialogPanel, nullptr, 0)

FXDEFMAP(LoadSchedulePanel) LoadSchedulePanelMap[] = {
    FXMAPFUNC(SEL_SELECTED, LoadSchedulePanel::ID_TREE, LoadSchedulePanel::onTreeSelected),
};

FXIMPLEMENT(LoadSchedulePanel, KELDialogPanel, LoadSchedulePanelMap, ARRAYNUMBER(LoadSchedulePanelMap))

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }
KTools::String TrS(const char* text) { return KTools::Translate(text); }

constexpr FXuint kGroupOpts = FXuint(GROUPBOX_TITLE_LEFT) | FXuint(FRAME_GROOVE) | LAYOUT_FILL_X | LAYOUT_FILL_Y;
constexpr int kTagHoldWarning = 1;

FXHorizontalFrame* Row(FXComposite* parent) { return new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Event type

LoadEventSelectPanel::LoadEventSelectPanel(FXComposite* parent, KELDataMixin* panelData, bool singleStep,
                                           int parentType, FXuint opts)
    : KELDialogPanel(parent, panelData, opts)
{
    eventType.Set(KelLoad::EventTypePreset(parentType));
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    new FXLabel(column, Tr("Event type:"));
    for (const KelLoad::EventTypeChoice& choice : KelLoad::EventTypeChoices(parentType, singleStep)) {
        auto* button = new KELRadioButtonObs(&eventType, choice.value, column, Tr(choice.label.CStr()));
        if (!choice.enabled) button->disable();
        choiceButtons.Append(button);
    }
}

std::unique_ptr<LoadEvent> LoadScheduleCreator::CreateEvent(int parentType)
{
    const bool singleStep = stepMap != nullptr && KelLoad::HasSingleLoadStep(*stepMap);
    KELDialogBox dialog(this, Tr("Event type"), DECOR_TITLE | DECOR_BORDER);
    auto* page = new LoadEventSelectPanel(dialog.container, &dialog, singleStep, parentType);
    if (UiPrompter::Current().RunModal(dialog) == 0) return nullptr;
    return KelLoad::MakeEvent(page->eventType.Get(), singleStep);
}

// ---------------------------------------------------------------------------------------------
// Editor

LoadSchedulePanel::LoadSchedulePanel() = default;

LoadSchedulePanel::LoadSchedulePanel(bool cft, int mask, FXComposite* parent, KELDataMixin* panelData, FXuint opts)
    : KELDialogPanel(parent, panelData, opts), allowCft(cft), codeMask(mask)
{
    pages = std::make_unique<KelLoad::LoadEventBindings>(
        growthParams, [this]() -> LoadEvent* { return tree != nullptr ? tree->currentEvent : nullptr; });
    warningIcon = NewWarningIcon(getApp());
    Build();
    pages->holdWarning.AddObserver(static_cast<BoolObserver*>(this), kTagHoldWarning);
}

LoadSchedulePanel::~LoadSchedulePanel()
{
    // The widgets and enable groups watch the page values: they go first, the values last.
    while (getFirst() != nullptr) delete getFirst();
    for (auto& group : enableGroups) group.reset();
    delete warningIcon;
}

void LoadSchedulePanel::create()
{
    KELDialogPanel::create();
    warningIcon->create();
}

void LoadSchedulePanel::Build()
{
    KelLoad::LoadEventBindings& v = *pages;
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    tree = new LoadScheduleCreator(column, this, ID_TREE, LAYOUT_FILL_X);
    tree->stepMap = &stepMap;
    tabBook = new FXTabBook(column, nullptr, 0, FXuint(TABBOOK_NORMAL) | LAYOUT_FILL_X | LAYOUT_FILL_Y);

    // Load steps: one page per event type.
    tabs[kLoadStepsTab] = new FXTabItem(tabBook, Tr("Load steps"));
    auto* stepsFrame = new FXVerticalFrame(tabBook, FXuint(FRAME_RAISED) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    eventPages = new FXSwitcher(stepsFrame, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto page = [this](const char* title) { return new FXGroupBox(eventPages, Tr(title), kGroupOpts); };
    {
        FXGroupBox* simple = page("Simple cyclic load event");
        FXHorizontalFrame* row = Row(simple);
        new FXLabel(row, Tr("Stress ratio, R: "));
        new KELFloatFieldObs(&v.stressRatio, row, 10);
    }
    page("Nonproportional cyclic load event");
    page("Transient load event");
    page("Spectrum load event");
    new FXLabel(page("Hold time event"), Tr("No variable loads"));
    new FXLabel(page("Schedule event"), Tr("No associated loads"));
    new FXLabel(page("Dynamic pairing event"), Tr("No associated loads"));
    page("Low cycle reversal event");
    page("Constant amplitude high cycle event");
    {
        FXGroupBox* rc = page("Resonance crossing event");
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
    }
    new FXLabel(page("Multiple spectra event"), "");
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
        KELEnableGroupObs* on = AddEnableGroup(v.tempDependent);
        on->AddWidget(from);
        on->AddWidget(constant);
        on->AddWidget(external);
        KELEnableAndGroupObs* cyclic = AddAndGroup();
        cyclic->AddBoolCondition(v.tempDependent);
        cyclic->AddBoolCondition(v.cyclicEvent);
        cyclic->AddWidget(atMin);
        cyclic->AddWidget(atMax);
        cyclic->AddWidget(interp);
        KELEnableAndGroupObs* hold = AddAndGroup();
        hold->AddBoolCondition(v.tempDependent);
        hold->AddBoolCondition(v.hasHoldSteps);
        hold->AddWidget(atHold);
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
    }

    // Time.
    tabs[kTimeTab] = new FXTabItem(tabBook, Tr("Time"));
    {
        auto* frame = new FXVerticalFrame(tabBook, FXuint(FRAME_RAISED) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        auto* box = new KELCheckGroupBox(&v.timeDependent, frame, Tr("Time dependent crack growth"), kGroupOpts);
        FXHorizontalFrame* row = Row(box);
        auto* timeRadio = new KELRadioButtonObs(&v.holdMode, 0, row, Tr("Hold time: "));
        auto* timeField = new KELFloatFieldObs(&v.holdTime, row, 8);
        holdWarningLabel = new FXLabel(row, "", warningIcon);
        holdWarningLabel->hide();
        auto* forever = new KELRadioButtonObs(&v.holdMode, 1, box, Tr("Hold FOREVER"));
        auto* stepsLabel = new FXLabel(box, Tr("Hold load steps:"));
        KELEnableGroupObs* on = AddEnableGroup(v.timeDependent);
        on->AddWidget(timeRadio);
        on->AddWidget(forever);
        on->AddWidget(stepsLabel);
        KELEnableAndGroupObs* timeOn = AddAndGroup();
        timeOn->AddBoolCondition(v.timeDependent);
        timeOn->AddIntCondition(v.holdMode, 0);
        timeOn->AddWidget(timeField);
        timeOn->AddWidget(holdWarningLabel);
    }

    // Static.
    tabs[kStaticTab] = new FXTabItem(tabBook, Tr("Static"));
    {
        auto* frame = new FXVerticalFrame(tabBook, FXuint(FRAME_RAISED) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        auto* box = new KELCheckGroupBox(&v.staticCasesOn, frame, Tr("Static load step"), kGroupOpts);
        auto* mixed = new KELCheckButtonObs(&v.mixedNonProp, box, Tr("Use mixed non-proportional loading equations"));
        auto* matrix = new FXMatrix(box, 4, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
        KELEnableAndGroupObs* mnpl = AddAndGroup();
        mnpl->AddBoolCondition(v.staticCasesOn);
        mnpl->AddBoolCondition(v.mixedNonProp);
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
        AddEnableGroup(v.staticCasesOn)->AddWidget(mixed);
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

    for (FXTabItem* tab : tabs) tab->disable();
    tabBook->setCurrent(kLoadStepsTab);
}

void LoadSchedulePanel::SetData(const FatigueLoadSchedule* schedule, const LoadStepMap& map, int code,
                                const GrowthParams& params)
{
    analysisCode = code;
    growthParams = params;
    ownSchedule = schedule != nullptr ? schedule->Clone() : std::make_unique<FatigueLoadSchedule>();
    stepMap = map;
    tree->SetSchedule(*ownSchedule);
    tree->stepMap = &stepMap;
}

void LoadSchedulePanel::GetData(std::unique_ptr<FatigueLoadSchedule>& schedule, GrowthParams& params,
                                LoadStepMap& map) const
{
    schedule = tree->schedule != nullptr ? tree->schedule->Clone() : std::make_unique<FatigueLoadSchedule>();
    params = growthParams;
    map = stepMap;
}

void LoadSchedulePanel::ShowEvent(LoadEvent* event)
{
    if (event == nullptr) return;
    tabs[kRepeatTab]->enable();
    pages->Show(*event);
    if (event->typeBit == LoadEvent::kSchedule) {
        tabBook->setCurrent(kRepeatTab);
        for (TabIndex t : {kLoadStepsTab, kTemperatureTab, kTimeTab, kStaticTab, kOtherTab}) tabs[t]->disable();
        return;
    }
    if (event->typeBit == LoadEvent::kHold) {
        tabBook->setCurrent(kTimeTab);
        eventPages->setCurrent(4);
    } else {
        int pageIndex = kScheduleEventPage;
        for (int n = 0; n <= 10; ++n)
            if (event->typeBit == (1 << n)) pageIndex = n;
        eventPages->setCurrent(pageIndex);
        tabs[kLoadStepsTab]->enable();
        tabBook->setCurrent(kLoadStepsTab);
        tabs[kOtherTab]->enable();
    }
    tabs[kTemperatureTab]->enable();
    tabs[kTimeTab]->enable();
    tabs[kStaticTab]->enable();
}

bool LoadSchedulePanel::IsValid() { return tree->RefreshLabels(); }

void LoadSchedulePanel::Update(bool value, int tag)
{
    if (tag != kTagHoldWarning || holdWarningLabel == nullptr) return;
    if (value)
        holdWarningLabel->show();
    else
        holdWarningLabel->hide();
    holdWarningLabel->getParent()->recalc();
}

long LoadSchedulePanel::onTreeSelected(FXObject*, FXSelector, void*)
{
    ShowEvent(tree->currentEvent);
    return 1;
}
