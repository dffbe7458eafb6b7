/*
 * Lays out the page's groups of controls around one observable record, `params`, and answers the
 * page's buttons. Radio buttons, check boxes and number fields are bound directly to members of
 * that record, while schedules and rate models arrive through modal dialogs, wizards or files. A
 * handler that takes in a new schedule or rate model stores it in `params` and then calls Refresh,
 * which recomputes the flags and sets summaries, button states and button icons. Flag and unit
 * changes come back through the two Update overloads, which drive the warnings in the group titles
 * and beside the load interaction button. `ownParams` carries the host's record from
 * SetGrowthParams to GetGrowthParams, with the schedule editor able to change it on the way.
 */
#include "gui/growth_params/life_panel.hpp"

#include <fstream>
#include <vector>

#include "fracture/rates/growth_model_data.hpp"
#include "gui/growth_params/growth_mod_gui_panel.hpp"
#include "gui/growth_params/growth_model_wizard.hpp"
#include "gui/growth_params/load_sequence_opts.hpp"
#include "gui/growth_params/models/life_tables/life_files.hpp"
#include "gui/growth_params/models/life_tables/life_values.hpp"
#include "gui/growth_params/units_panels.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/controls/eqn_buttons.hpp"
#include "gui/kit/controls/kel_equation.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "gui/kit/controls/kel_titled_boxes.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/load_schedule/load_schedule_panel.hpp"
#include "gui/load_schedule/load_schedule_wizard.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

// New and View share one handler, which tells them apart by the message id. A new button needs
// three things to work: an id in the class's enum, an entry here, and `this` with that id as its
// target.
FXDEFMAP(LifePanel) LifePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_NEW_SCHEDULE, LifePanel::onCmdEditSchedule),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_VIEW_SCHEDULE, LifePanel::onCmdEditSchedule),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_READ_SCHEDULE, LifePanel::onCmdReadSchedule),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_SAVE_SCHEDULE, LifePanel::onCmdSaveSchedule),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_SCHEDULE_WIZARD, LifePanel::onCmdScheduleWizard),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_NEW_MODEL, LifePanel::onCmdNewModel),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_READ_MODEL, LifePanel::onCmdReadModel),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_VIEW_CYCLE_MODEL, LifePanel::onCmdEditCycleModel),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_VIEW_TIME_MODEL, LifePanel::onCmdEditTimeModel),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_SAVE_MODEL, LifePanel::onCmdSaveModel),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_SET_INTERACTION, LifePanel::onCmdLoadInteraction),
};

FXIMPLEMENT(LifePanel, KELWizardPanel, LifePanelMap, ARRAYNUMBER(LifePanelMap))

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// The flags come from different enum types, so they are cast to FXuint before being combined into
// one option word.
constexpr FXuint kGroupOpts = FXuint(GROUPBOX_TITLE_LEFT) | FXuint(FRAME_GROOVE) | LAYOUT_FILL_X;
// Buttons show their warning after the text.
constexpr FXuint kButtonOpts = FXuint(FRAME_RAISED) | FXuint(FRAME_THICK) | FXuint(JUSTIFY_NORMAL) | FXuint(ICON_AFTER_TEXT);

// A fixed-width gap in a row.
void Spacer(FXComposite* row, int width)
{
    // LAYOUT_FIX_WIDTH is what makes the layout honour `width`; the height of 1 has no such flag,
    // so it does not set the row's height. The row owns the frame, which is why the pointer is
    // dropped.
    new FXFrame(row, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, width, 1, 0, 0, 0, 0);
}

FXHorizontalFrame* Row(FXComposite* parent)
{
    // The last four zeros are the paddings. Without them each nested row would be indented further
    // than the box that holds it.
    return new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
}

}  // namespace

// The toolkit's metaclass makes objects through this constructor. Widget pointers and
// modelLoadStepMap stay null here, which is why Refresh, Update, create and the destructor test
// for null before they touch a widget or the icon.
LifePanel::LifePanel() = default;

// The steps depend on their order: the icon comes before the groups and labels that are given it,
// the widgets come before the start values that are announced to them, and the page registers
// itself as observer only once the titles it changes exist.
LifePanel::LifePanel(FXComposite* parent, int codes, int codeType, const CrackGrowth* growth, const LoadStepMap* loadSteps,
                     int option, bool kRss)
    : KELWizardPanel(parent), enabledCodes(codes), modelCodeType(codeType), crackGrowth(growth),
      loadStepOption(option), kRssAllowed(kRss)
{
    // Handlers dereference modelLoadStepMap without a test, so each branch makes a map, if only an
    // empty one. A non-null `loadSteps` with 0 load steps does not count: with a `growth` record
    // at hand, the map then comes from there.
    if (loadSteps != nullptr && loadSteps->NumLoadSteps() > 0)
        modelLoadStepMap = std::make_unique<LoadStepMap>(*loadSteps);
    else if (growth != nullptr)
        modelLoadStepMap = std::make_unique<LoadStepMap>(growth->FindLoadStepMap(-1));
    else
        modelLoadStepMap = std::make_unique<LoadStepMap>();

    // The unit display's triangle: one picture marks a missing setting everywhere.
    const std::vector<unsigned char>& runs = MissingSettingPicture();
    // One icon object is shared by the group titles, the interaction label and two buttons, so no
    // widget may delete it; the destructor does.
    warningIcon = new KELRleIcon(getApp(), runs.data(), runs.size());

    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);

    // 1. FE model units.
    unitsGroup = new KELLabelGroupBox(column, Tr("Units used in FE model"), warningIcon, kGroupOpts);
    // The display edits params.femUnits in place; the page hears of a change through Update(int,
    // int, int).
    unitsDisplay = new UnitsDisplay(&params.femUnits, FXString(), unitsGroup);

    // 2. The load schedule.
    scheduleGroup = new KELLabelGroupBox(column, Tr("Crack growth load schedule"), warningIcon, kGroupOpts);
    scheduleText = new FXTextField(scheduleGroup, 50, nullptr, 0, FXuint(TEXTFIELD_NORMAL) | LAYOUT_FILL_X);
    // Disabled because it is output only: Refresh overwrites the text with the schedule's summary.
    scheduleText->disable();
    {
        FXHorizontalFrame* row = Row(scheduleGroup);
        newScheduleButton = new FXButton(row, Tr("New schedule"), nullptr, this, ID_NEW_SCHEDULE, kButtonOpts);
        readScheduleButton = new FXButton(row, Tr("Read from file"), nullptr, this, ID_READ_SCHEDULE, kButtonOpts);
        scheduleWizardButton = new FXButton(row, Tr("Wizard"), nullptr, this, ID_SCHEDULE_WIZARD, kButtonOpts);
        viewScheduleButton = new FXButton(row, Tr("View/Edit"), nullptr, this, ID_VIEW_SCHEDULE, kButtonOpts);
        saveScheduleButton = new FXButton(row, Tr("Save to file"), nullptr, this, ID_SAVE_SCHEDULE, kButtonOpts);
        // Only View/Edit and Save need an existing schedule. New, Read and Wizard stay out of the
        // group, since they are the ways to get a first one.
        KELEnableGroupObs* group = AddEnableGroup(params.hasSchedule);
        group->AddWidget(viewScheduleButton);
        group->AddWidget(saveScheduleButton);
    }

    // 3. The growth-rate model.
    modelGroup = new KELLabelGroupBox(column, Tr("Crack growth rate model"), warningIcon, kGroupOpts);
    modelText = new FXTextField(modelGroup, 50, nullptr, 0, FXuint(TEXTFIELD_NORMAL) | LAYOUT_FILL_X);
    // Output only, like the schedule's field; the text comes from RateModelSummary.
    modelText->disable();
    {
        FXHorizontalFrame* row = Row(modelGroup);
        newModelButton = new FXButton(row, Tr("New model"), nullptr, this, ID_NEW_MODEL, kButtonOpts);
        readModelButton = new FXButton(row, Tr("Read from file"), nullptr, this, ID_READ_MODEL, kButtonOpts);
        viewCycleModelButton = new FXButton(row, Tr("View/Edit da/dN"), nullptr, this, ID_VIEW_CYCLE_MODEL, kButtonOpts);
        viewTimeModelButton = new FXButton(row, Tr("View/Edit da/dt"), nullptr, this, ID_VIEW_TIME_MODEL, kButtonOpts);
        saveModelButton = new FXButton(row, Tr("Save to file"), nullptr, this, ID_SAVE_MODEL, kButtonOpts);
        KELEnableGroupObs* cycle = AddEnableGroup(params.hasCycleModel);
        cycle->AddWidget(viewCycleModelButton);
        KELEnableGroupObs* time = AddEnableGroup(params.hasTimeModel);
        time->AddWidget(viewTimeModelButton);
        // Saving needs at least one of the two models, so the save button hangs on a group that is
        // a child of both flags' groups. With only a cycle model, View/Edit da/dN and Save are
        // enabled and View/Edit da/dt is not.
        KELEnableOrGroupObs* either = AddOrGroup();
        cycle->AddChildGroup(either);
        time->AddChildGroup(either);
        either->AddWidget(saveModelButton);
    }

    // 4. Mixed-mode equivalent K.
    {
        auto* box = new FXGroupBox(column, Tr("Mixed-mode equivalent K"), kGroupOpts);
        FXHorizontalFrame* first = Row(box);
        auto* left = new FXVerticalFrame(first, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        // The number in each radio button is the value stored in equivType, and it does not follow
        // the screen order: 0 and 2 stand in the left column, 1 in the right. Renumbering would
        // also break the enable group below, which is tied to 1.
        new KELEqnRadioButtonObs(&params.equivType, 0, left, "$K^{\\rm equiv} = \\KI$");
        // The third choice exists only under this setting; otherwise kRssButton stays null. With
        // the setting on but kRssAllowed false, the button is shown greyed out.
        if (KTools::Settings::Instance().ReadBool("prog_defs", "single_crystal")) {
            kRssButton = new KELEqnRadioButtonObs(&params.equivType, 2, left, "$K^{\\rm equiv} = K_{\\rm RSS}$");
            if (!kRssAllowed) kRssButton->disable();
        }
        Spacer(first, 40);
        auto* right = new FXVerticalFrame(first, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        new KELEqnRadioButtonObs(&params.equivType, 1, right,
                                 "$K^{\\rm equiv} = \\sqrt{\\KI^2 +(\\gamma_{\\rm II} \\KII)^2 +(\\gamma_{\\rm III} "
                                 "\\KIII)^2}$");
        FXHorizontalFrame* gammas = Row(right);
        // The gammas and the sign choices have a meaning only for the square-root formula, so they
        // are enabled for equivType 1 alone.
        KELEnableGroupObs* srr = AddEnableGroup(params.equivType, 1, 1);
        srr->AddWidget(new KELEquation(gammas, "$\\gamma_{\\rm II} :$"));
        srr->AddWidget(new KELFloatFieldObs(&params.gammaII, gammas, 8));
        Spacer(gammas, 20);
        srr->AddWidget(new KELEquation(gammas, "$\\gamma_{\\rm III} :$"));
        srr->AddWidget(new KELFloatFieldObs(&params.gammaIII, gammas, 8));

        FXHorizontalFrame* second = Row(box);
        Spacer(second, 10);
        // The root loses the sign of its terms, so the sign has to be chosen separately. With KI =
        // -3, KII = 4, gamma II = 1 and KIII = 0 the root is 5; taking the sign from KI gives -5,
        // from KII +5.
        srr->AddWidget(new FXLabel(second, Tr("sign:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y));
        srr->AddWidget(new KELTextAndEqnRadioButtonObs(&params.equivSign, 0, second, "from $\\KI$"));
        srr->AddWidget(new KELTextAndEqnRadioButtonObs(&params.equivSign, 1, second, "from $\\KII$"));
        srr->AddWidget(new KELTextAndEqnRadioButtonObs(&params.equivSign, 2, second, "from $\\KIII$"));
        srr->AddWidget(new KELRadioButtonObs(&params.equivSign, 3, second, Tr("always positive")));
        srr->AddWidget(new KELRadioButtonObs(&params.equivSign, 4, second, Tr("always negative")));
    }

    // 5. Effective delta K and the load interaction model.
    {
        auto* box = new FXGroupBox(column, Tr("Effective delta K"), kGroupOpts);
        FXHorizontalFrame* first = Row(box);
        // The two choices differ only for a negative Kmin. With Kmax = 10 and Kmin = -4 this one
        // gives 14 and the next gives 10; with Kmin = 2 both give 8.
        new KELEqnRadioButtonObs(&params.effDeltaK, 0, first, "$\\Delta \\Keff = \\Kmax - \\Kmin$");
        Spacer(first, 30);
        new KELEqnRadioButtonObs(&params.effDeltaK, 1, first, "$\\Delta \\Keff = \\Kmax - \\max(\\Kmin,0)$");
        FXHorizontalFrame* second = Row(box);
        new KELCheckButtonObs(&params.useLoadInteraction, second, Tr("Use load interaction model"));
        // Holds the icon for good; Update shows or hides the whole label instead of swapping its
        // icon.
        interactionIcon = new FXLabel(second, FXString(), warningIcon, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
        interactionButton =
            new FXButton(second, Tr("Set/Edit parameters"), nullptr, this, ID_SET_INTERACTION, kButtonOpts);
        // Label and button follow the check box, as the parameters matter only while the
        // interaction model is in use.
        KELEnableGroupObs* group = AddEnableGroup(params.useLoadInteraction);
        group->AddWidget(interactionIcon);
        group->AddWidget(interactionButton);
    }

    // 6. Integration options.
    {
        auto* box = new FXGroupBox(column, Tr("Integration options"), kGroupOpts);
        FXHorizontalFrame* row = Row(box);
        new KELCheckButtonObs(&params.acceleratedCounting, row, Tr("Accelerated counting"));
        Spacer(row, 30);
        new KELCheckButtonObs(&params.constantTimeK, row, Tr("Constant K for time integration"));
    }

    // 7. Dynamic pairing metric.
    {
        auto* box = new FXGroupBox(column, Tr("Dynamic pairing metric"), kGroupOpts);
        FXHorizontalFrame* row = Row(box);
        new KELEqnRadioButtonObs(&params.pairingMetric, 0, row, "$\\Delta K_{\\rm eff}^{\\rm equiv}$");
        Spacer(row, 30);
        new KELEqnRadioButtonObs(&params.pairingMetric, 1, row, "$daa \\slash dN$");
        Spacer(row, 30);
        new KELCheckButtonObs(&params.simplifiedPairing, row, Tr("Simplified HCF/LCF pairing"));
    }

    // The start values, told to the widgets and groups; the page's own observers come in
    // between, so that the titles start with their warnings.
    params.equivType.Set(0);
    params.equivSign.Set(0);
    params.hasSchedule.Set(false);
    params.hasCycleModel.Set(false);
    params.hasTimeModel.Set(false);
    params.needCycleModel = true;
    params.needTimeModel = true;
    params.acceleratedCounting.Set(true);
    params.constantTimeK.Set(false);
    // The casts pick which of the page's two observer bases is registered, and so which Update
    // overload is called. The tag tells the bool flags apart inside that overload.
    params.hasSchedule.AddObserver(static_cast<BoolObserver*>(this), kTagSchedule);
    params.hasCycleModel.AddObserver(static_cast<BoolObserver*>(this), kTagCycleModel);
    params.hasTimeModel.AddObserver(static_cast<BoolObserver*>(this), kTagTimeModel);
    // The unit overload of Update ignores its tag, so -1 is only a filler.
    params.femUnits.AddObserver(static_cast<UnitsObserver*>(this), -1);
    params.useLoadInteraction.Set(false);
    // Registered before the value is set, unlike the flags above, so that this Set can reach
    // Update and bring the label in line with the flag.
    params.loadInteractionSet.AddObserver(static_cast<BoolObserver*>(this), kTagInteractionSet);
    params.loadInteractionSet.Set(false);
    params.pairingMetric.Set(0);
    params.simplifiedPairing.Set(false);
}

LifePanel::~LifePanel()
{
    // The widgets that show the icon go after the page's own destructor; they only hold it.
    for (FXLabel* label : {static_cast<FXLabel*>(unitsGroup ? unitsGroup->Title() : nullptr),
                           static_cast<FXLabel*>(scheduleGroup ? scheduleGroup->Title() : nullptr),
                           static_cast<FXLabel*>(modelGroup ? modelGroup->Title() : nullptr), interactionIcon,
                           static_cast<FXLabel*>(viewScheduleButton), static_cast<FXLabel*>(newModelButton)})
        if (label != nullptr) label->setIcon(nullptr);
    // The base destructor, which deletes the child windows, runs after this body, so the labels
    // outlive the icon. A further widget that is given warningIcon must also join the list above,
    // or it would be left with a dangling pointer. For a page made by the default constructor the
    // pointer is null and the delete does nothing.
    delete warningIcon;
}

void LifePanel::create()
{
    KELWizardPanel::create();
    // A label realizes just the icon it holds when it is itself created. Creating the icon here
    // makes it drawable also for buttons that receive it later, such as newModelButton in Refresh.
    if (warningIcon != nullptr) warningIcon->create();
}

void LifePanel::SetGrowthParams(const GrowthParams& gp)
{
    // The values go into the bundle first, because Refresh works from `params` and not from `gp`.
    params.SetFrom(gp);
    // A full copy is kept so that fields without a control on this page still reach the host again
    // through GetGrowthParams.
    ownParams = gp;
    ownParams.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    Refresh();
}

void LifePanel::GetGrowthParams(GrowthParams& out) const
{
    // The order matters: the page's own record supplies a value for each field, then the bundle is
    // laid over it. The other way round, the copy would wipe out what the user entered.
    out = ownParams;
    params.CopyTo(out);
}

void LifePanel::Refresh()
{
    // Must come first, since the code below reads hasSchedule and scheduleComplete. Changing a
    // flag may also call Update, so title icons can change during this call.
    LifeValues::RefreshFlags(params);
    if (viewScheduleButton == nullptr) return;  // the toolkit's empty panel
    // The schedule made, read or edited, in one line: the field would otherwise stay empty.
    scheduleText->setText(LifeValues::ScheduleSummary(params.schedule.get()).CStr());
    if (params.hasSchedule.Get()) {
        viewScheduleButton->enable();
        saveScheduleButton->enable();
        viewScheduleButton->setText(Tr("View/Edit"));
        // An existing but incomplete schedule is marked on this button, while the group title's
        // icon goes by the mere presence of a schedule.
        viewScheduleButton->setIcon(params.scheduleComplete.Get() ? nullptr : warningIcon);
        newModelButton->setIcon(LifeValues::NewModelWarning(params) ? warningIcon : nullptr);
    } else {
        viewScheduleButton->setText(Tr("View/Edit"));
        viewScheduleButton->setIcon(nullptr);
        viewScheduleButton->disable();
        saveScheduleButton->disable();
    }
    // RateModelSummary needs a rate model, hence the test; without one the field is emptied.
    modelText->setText(params.rateModel ? FXString(RateModelSummary().CStr()) : FXString());
    // The model editors and the model's save need the model they work on.
    const bool hasCycle = params.rateModel && params.rateModel->cycleModel;
    // A rate model can hold a cycle model, a time model or both, so the container is tested first
    // and then the part.
    const bool hasTime = params.rateModel && params.rateModel->timeModel;
    if (hasCycle) viewCycleModelButton->enable();
    else viewCycleModelButton->disable();
    if (hasTime) viewTimeModelButton->enable();
    else viewTimeModelButton->disable();
    if (hasCycle || hasTime) saveModelButton->enable();
    else saveModelButton->disable();
}

// "New schedule" opens the editor on an empty schedule, "View/Edit" on the page's own; only an
// accepted dialog hands the edited schedule, parameters and map back to the page.
long LifePanel::onCmdEditSchedule(FXObject*, FXSelector sel, void*)
{
    // A selector packs message type and id together; FXSELID takes out the id.
    const bool view = FXSELID(sel) == ID_VIEW_SCHEDULE;
    // Returning 1 tells the toolkit that the message was handled, here and in the other handlers,
    // including those that end early.
    if (view && !params.schedule) return 1;
    KELDialogBox dialog(this, Tr("Load schedule"), DECOR_TITLE | DECOR_BORDER);
    // The dialog's container owns the editor, so there is no delete; it goes when `dialog` leaves
    // scope.
    auto* editor = new LoadSchedulePanel(false, enabledCodes, dialog.container, &dialog);
    editor->SetData(view ? params.schedule.get() : nullptr, *modelLoadStepMap, modelCodeType, ownParams);
    // A result of 0 means the dialog was not accepted. Nothing has been written to the page by
    // then, so leaving here is all that cancelling takes.
    if (UiPrompter::Current().RunModal(dialog) == 0) return 1;
    LoadStepMap map;
    // Has to happen while `dialog` is alive, as the editor is its child. The map is received in a
    // local and then assigned, so modelLoadStepMap keeps pointing to the same object.
    editor->GetData(params.schedule, ownParams, map);
    *modelLoadStepMap = map;
    Refresh();
    return 1;
}

// The schedule files ("txt", "Load schedule"): a file that does not parse changes nothing; one
// whose load steps the model lacks is installed only after the user agreed, with its load-step
// references cleared.
long LifePanel::onCmdReadSchedule(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    KTools::String path;
    if (!AskOpenFile(this, "txt", KTools::Translate("Load schedule"), in, path)) return 1;
    // The picker hands back an open stream, but the reader works from the path, so the stream is
    // closed before the file is read.
    in.close();
    std::unique_ptr<FatigueLoadSchedule> read = LifeFiles::ReadSchedule(path);
    if (!read) {
        UiPrompter::Current().Message(MessageKind::Error, this, KTools::Translate("File Format Error"),
                                      WithPath("Format error in file (%s)", path));
        return 1;
    }
    // A map that came with the bundle or from the schedule wizard takes precedence over the page's
    // own.
    const LoadStepMap& map = params.loadStepMap ? *params.loadStepMap : *modelLoadStepMap;
    if (LifeFiles::ScheduleMismatch(*read, map)) {
        const FXuint answer = UiPrompter::Current().Message(
            MessageKind::Warning, this, KTools::Translate("Load Step Mismatch"),
            Tr("Load steps/sub-steps referenced in this schedule do not\nmatch those defined for the current model.  "
               "All load step\nreferences will be cleared and will need to be reset."),
            MBOX_OK_CANCEL);
        // Cancelling drops `read` alone; the page still holds the schedule it had.
        if (answer != KELMessageBox::ID_CLICKED_OK) return 1;
        // Done on the local schedule before it is installed, so the page does not hold the
        // mismatched references even briefly.
        LifeFiles::ClearLoadSteps(*read);
    }
    // Ownership moves here, and `read` must not be used afterwards.
    LifeFiles::InstallSchedule(params, std::move(read));
    Refresh();
    return 1;
}

// A write that did not reach the file whole is reported, never taken for saved.
long LifePanel::onCmdSaveSchedule(FXObject*, FXSelector, void*)
{
    if (!params.schedule) return 1;
    KTools::String path;
    if (!AskSaveFileName(this, "txt", KTools::Translate("Load schedule"), path)) return 1;
    if (!LifeFiles::WriteSchedule(path, *params.schedule)) ShowWriteError(this, path);
    return 1;
}

long LifePanel::onCmdScheduleWizard(FXObject*, FXSelector, void*)
{
    auto wizard = std::make_unique<LoadScheduleWizard>(this, enabledCodes, modelCodeType, *modelLoadStepMap);
    // Both tests are needed: the wizard has to be finished, and it must have produced a schedule,
    // since the next line dereferences it.
    if (wizard->Execute() && wizard->data.schedule) {
        // The wizard keeps its own schedule and is destroyed on return, so the page takes a clone.
        params.schedule = wizard->data.schedule->Clone();
        // This goes into the bundle and not into modelLoadStepMap; onCmdReadSchedule will check
        // later files against it.
        params.loadStepMap = std::make_unique<LoadStepMap>(wizard->map);
        Refresh();
    }
    return 1;
}

namespace {

// The growth model wizard: a finished run hands over the models it made (either may be null);
// a cancelled one hands over nothing.
bool RunGrowthModelWizard(FXWindow* owner, const FXString& title, int femUnits,
                          std::unique_ptr<GrowthRateModel>& cyclic, std::unique_ptr<GrowthRateModel>& time)
{
    GrowthModelWizard wizard(owner, KTools::String(title.text()));
    // The start units have to be in place before Execute, which runs the whole dialog.
    wizard.SetStartUnits(femUnits);
    if (!wizard.Execute()) return false;
    // The wizard is a local object, so its models are moved out before it is destroyed. After a
    // cancelled run the caller's pointers are left as they were.
    cyclic = std::move(wizard.data.cyclicModel);
    time = std::move(wizard.data.timeModel);
    return true;
}

// The editor of one rate model: the growth model page on a private copy in a modal dialog;
// on Accept `edited` takes the page's model, on Cancel nothing changes.
bool EditRateModel(FXWindow* owner, const FXString& title, const GrowthRateModel& model,
                   std::unique_ptr<GrowthRateModel>& edited)
{
    // The editor page takes only GrowthModelData. For another kind of rate model no dialog opens
    // and the caller sees the same false as after Cancel.
    const auto* data = dynamic_cast<const GrowthModelData*>(&model);
    if (data == nullptr) return false;
    // Resized by the window manager: the model's tables and plot take the room.
    KELDialogBox dialog(owner, title, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    auto* page = new GrowthModGuiPanel(dialog.container);
    page->SetModel(*data);
    if (UiPrompter::Current().RunModal(dialog) == 0) return false;
    // The page and its model die with `dialog`, so the result has to be a clone that outlives
    // both.
    edited = page->model->Clone();
    return true;
}

}  // namespace

long LifePanel::onCmdNewModel(FXObject*, FXSelector, void*)
{
    std::unique_ptr<GrowthRateModel> cyclic;
    std::unique_ptr<GrowthRateModel> time;
    // Length, stress, temperature and time: the fields a model's units chooser sets.
    const int modelUnits = params.femUnits.Get() & 0xFFFF;
    // The mask keeps the low 16 bits of the unit code and drops what lies above: 0x21234 would be
    // passed on as 0x1234.
    if (!RunGrowthModelWizard(this, Tr("Crack growth rate model"), modelUnits, cyclic, time)) return 1;
    // Either pointer may be null when the wizard made only one kind of model. Both are given away
    // here and must not be used below.
    LifeFiles::TakeNewModels(params, std::move(cyclic), std::move(time));
    Refresh();
    modelText->setText(FXString(RateModelSummary().CStr()));
    return 1;
}

long LifePanel::onCmdReadModel(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    KTools::String path;
    // The two lists are matched by position, so an added extension needs its description at the
    // same index.
    const KelStrings extensions{"txt", "mat"};
    const KelStrings descriptions{KTools::Translate("Material"), KTools::Translate("ZIDODI Mat")};
    if (!AskOpenFile(this, extensions, descriptions, in, path, KTools::Translate("Growth rate model"))) return 1;
    in.close();
    // The reader is given `params` itself, so there is no separate install step as there is for a
    // schedule. Any result other than Read is reported as a format error and skips Refresh.
    if (LifeFiles::ReadRateModel(path, params) != LifeFiles::ReadResult::Read) {
        UiPrompter::Current().Message(MessageKind::Error, this, KTools::Translate("File Format Error"),
                                      WithPath("Format error in file (%s)", path));
        return 1;
    }
    Refresh();
    modelText->setText(FXString(RateModelSummary().CStr()));
    return 1;
}

long LifePanel::onCmdEditCycleModel(FXObject*, FXSelector, void*)
{
    // The button is disabled without a cycle model, but the handler tests again because it
    // dereferences both pointers.
    if (!params.rateModel || !params.rateModel->cycleModel) return 1;
    std::unique_ptr<GrowthRateModel> edited;
    if (!EditRateModel(this, Tr("Growth rate model"), *params.rateModel->cycleModel, edited) || !edited) return 1;
    // The old model is the editor's input, so it may be replaced only after the dialog has
    // returned. The time model in the same rate model is not touched.
    params.rateModel->cycleModel = std::move(edited);
    Refresh();
    return 1;
}

long LifePanel::onCmdEditTimeModel(FXObject*, FXSelector, void*)
{
    // The counterpart for da/dt: the same two tests, and only timeModel is replaced.
    if (!params.rateModel || !params.rateModel->timeModel) return 1;
    std::unique_ptr<GrowthRateModel> edited;
    if (!EditRateModel(this, Tr("Growth rate model"), *params.rateModel->timeModel, edited) || !edited) return 1;
    params.rateModel->timeModel = std::move(edited);
    Refresh();
    return 1;
}

// A write that did not reach the file whole is reported and keeps the file names as they were.
long LifePanel::onCmdSaveModel(FXObject*, FXSelector, void*)
{
    if (!params.rateModel) return 1;
    KTools::String path;
    if (!AskSaveFileName(this, "txt", KTools::Translate("Growth model"), path)) return 1;
    if (!LifeFiles::WriteRateModel(path, params)) {
        ShowWriteError(this, path);
        return 1;
    }
    // Only the text is renewed: a successful write can change the file names, while the models
    // stay as they were.
    modelText->setText(FXString(RateModelSummary().CStr()));
    return 1;
}

long LifePanel::onCmdLoadInteraction(FXObject*, FXSelector, void*)
{
    KELDialogBox dialog(this, Tr("Load sequence parameters"), DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 10, 10, 10, 10);
    auto* page = new LoadSequenceOpts(dialog.container, &dialog);
    // The page works on values taken from the bundle, so a cancelled dialog leaves `params` alone;
    // they are stored back only after acceptance.
    page->SetValues(LoadSequenceValues::From(params));
    if (UiPrompter::Current().RunModal(dialog) == 0) return 1;
    // No Refresh follows, because it does not deal with the interaction label. That label follows
    // loadInteractionSet through Update.
    page->Values().StoreInto(params);
    return 1;
}

KTools::String LifePanel::RateModelSummary() const { return LifeValues::RateModelSummary(params); }

// Judged from the bundle alone, so a handler must have stored its result in `params` before the
// page can count as complete.
bool LifePanel::IsValid() { return LifeValues::PageValid(params); }

void LifePanel::Update(bool value, int tag)
{
    // One test covers the other widgets used below too, as the constructor makes them all before
    // it registers the page as observer.
    if (scheduleGroup == nullptr) return;
    switch (tag) {
    case kTagSchedule:
        // This only takes the icon away; a false value leaves the title as it is.
        if (value) scheduleGroup->Title()->setIcon(nullptr);
        break;
    case kTagCycleModel:
    case kTagTimeModel:
        // Both model flags end here, and `value` is not used: whether the title warns depends on
        // the bundle as a whole, not on the one flag that changed.
        modelGroup->Title()->setIcon(LifeValues::ModelGroupWarning(params) ? warningIcon : nullptr);
        break;
    case kTagInteractionSet:
        if (value) interactionIcon->hide();
        else interactionIcon->show();
        // Marks the layout as out of date up through the parents, so the row closes the gap of a
        // hidden label or makes room for a shown one.
        interactionIcon->recalc();
        break;
    default: break;
    }
}

void LifePanel::Update(int newCode, int, int)
{
    // Only the new code is looked at. The warning goes once that code counts as known, and an
    // unknown code leaves the title unchanged.
    if (unitsGroup != nullptr && LifeValues::UnitsKnown(newCode)) unitsGroup->Title()->setIcon(nullptr);
}
