/*
 * Builds the wizard page for life prediction and keeps its widgets in step with one set of
 * observable parameters. The constructor wires the controls to those parameters and then sets the
 * start values; SetGrowthParams loads a record, Refresh recomputes the flags, texts and icons, and
 * GetGrowthParams writes the result out. Changes to the flags and units come back through the two
 * Update overloads, which switch the warning icons. The schedule editor runs as a modal dialog and
 * changes the page's data when it is accepted. Rules on validity and warnings are left to
 * LifeValues.
 */
#include "gui/growth_models/life_panel.hpp"

#include <vector>

#include "gui/growth_models/models/life_values.hpp"
#include "gui/growth_models/units_panels.hpp"
#include "gui/kit/bound_controls.hpp"
#include "gui/kit/eqn_buttons.hpp"
#include "gui/kit/kel_equation.hpp"
#include "gui/kit/kel_icons.hpp"
#include "gui/kit/kel_titled_boxes.hpp"
#include "gui/kit/ui_prompter.hpp"
#include "gui/load_schedule/load_schedule_panel.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

// Both schedule buttons share one handler, which tells them apart by the ID in the selector.
FXDEFMAP(LifePanel) LifePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_NEW_SCHEDULE, LifePanel::onCmdEditSchedule),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_VIEW_SCHEDULE, LifePanel::onCmdEditSchedule),
};

FXIMPLEMENT(LifePanel, KELWizardPanel, LifePanelMap, ARRAYNUMBER(LifePanelMap))

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// The flags come from different enumerations, so they are cast to one unsigned type before they
// are combined.
constexpr FXuint kGroupOpts = FXuint(GROUPBOX_TITLE_LEFT) | FXuint(FRAME_GROOVE) | LAYOUT_FILL_X;
// Buttons show their warning after the text.
constexpr FXuint kButtonOpts = FXuint(FRAME_RAISED) | FXuint(FRAME_THICK) | FXuint(JUSTIFY_NORMAL) | FXuint(ICON_AFTER_TEXT);

// A fixed-width gap in a row.
void Spacer(FXComposite* row, int width)
{
    // The fixed-width option makes the frame keep the given width instead of computing its own;
    // the height of 1 is just a placeholder.
    new FXFrame(row, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, width, 1, 0, 0, 0, 0);
}

FXHorizontalFrame* Row(FXComposite* parent)
{
    // The zeros are position, size and padding, so nested rows line up with their box without
    // extra margins.
    return new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
}

}  // namespace

// The factory that FXIMPLEMENT generates needs a default constructor. It builds no widgets, which
// is why Refresh and both Update methods test a widget pointer before they touch the page.
LifePanel::LifePanel() = default;

LifePanel::LifePanel(FXComposite* parent, int codes, int codeType, CrackGrowth* growth, const LoadStepMap* loadSteps,
                     int option, bool kRss)
    : KELWizardPanel(parent), enabledCodes(codes), modelCodeType(codeType), crackGrowth(growth),
      loadStepOption(option), kRssAllowed(kRss)
{
    // A given map with at least one step wins; an empty one counts as missing and the growth
    // record's map is taken, and without a record an empty map is made. Whichever branch runs, the
    // pointer is set, and onCmdEditSchedule relies on that when it dereferences it.
    if (loadSteps != nullptr && loadSteps->NumLoadSteps() > 0)
        modelLoadStepMap = std::make_unique<LoadStepMap>(*loadSteps);
    else if (growth != nullptr)
        modelLoadStepMap = std::make_unique<LoadStepMap>(growth->GetLoadStepMap(-1));
    else
        modelLoadStepMap = std::make_unique<LoadStepMap>();

    // The unit display's triangle: one picture marks a missing setting everywhere.
    const std::vector<unsigned char>& runs = MissingSettingPicture();
    // The page owns this single icon and the labels and buttons merely borrow it, so it has to
    // outlive their use of it; the destructor takes care of the order.
    warningIcon = new KELRleIcon(getApp(), runs.data(), runs.size());

    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);

    // 1. FE model units.
    unitsGroup = new KELLabelGroupBox(column, Tr("Units used in FE model"), warningIcon, kGroupOpts);
    unitsDisplay = new UnitsDisplay(&params.femUnits, FXString(), unitsGroup);

    // 2. The load schedule.
    scheduleGroup = new KELLabelGroupBox(column, Tr("Crack growth load schedule"), warningIcon, kGroupOpts);
    scheduleText = new FXTextField(scheduleGroup, 50, nullptr, 0, FXuint(TEXTFIELD_NORMAL) | LAYOUT_FILL_X);
    // The field is for display, so it is disabled against typing.
    scheduleText->disable();
    {
        FXHorizontalFrame* row = Row(scheduleGroup);
        newScheduleButton = new FXButton(row, Tr("New schedule"), nullptr, this, ID_NEW_SCHEDULE, kButtonOpts);
        readScheduleButton = new FXButton(row, Tr("Read from file"), nullptr, this, ID_READ_SCHEDULE, kButtonOpts);
        scheduleWizardButton = new FXButton(row, Tr("Wizard"), nullptr, this, ID_SCHEDULE_WIZARD, kButtonOpts);
        viewScheduleButton = new FXButton(row, Tr("View/Edit"), nullptr, this, ID_VIEW_SCHEDULE, kButtonOpts);
        saveScheduleButton = new FXButton(row, Tr("Save to file"), nullptr, this, ID_SAVE_SCHEDULE, kButtonOpts);
        // Viewing and saving need a schedule, so both buttons follow the hasSchedule flag.
        KELEnableGroupObs* group = AddEnableGroup(params.hasSchedule);
        group->AddWidget(viewScheduleButton);
        group->AddWidget(saveScheduleButton);
    }

    // 3. The growth-rate model.
    modelGroup = new KELLabelGroupBox(column, Tr("Crack growth rate model"), warningIcon, kGroupOpts);
    modelText = new FXTextField(modelGroup, 50, nullptr, 0, FXuint(TEXTFIELD_NORMAL) | LAYOUT_FILL_X);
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
        // Saving makes sense with either model, so its button sits in an OR group fed by both
        // flags, while each view button depends on its own model alone.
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
        new KELEqnRadioButtonObs(&params.equivType, 0, left, "$K^{\\rm equiv} = \\KI$");
        // This choice appears when the single_crystal setting is on, which by default it is not,
        // so kRssButton may stay unset. When the setting is on but the caller does not allow the
        // choice, the button is shown disabled.
        if (KTools::Settings::Instance().ReadBool("prog_defs", "single_crystal", false)) {
            kRssButton = new KELEqnRadioButtonObs(&params.equivType, 2, left, "$K^{\\rm equiv} = K_{\\rm RSS}$");
            if (!kRssAllowed) kRssButton->disable();
        }
        Spacer(first, 40);
        auto* right = new FXVerticalFrame(first, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        // The weighted root of squares: with K values of 3, 4 and 0 and both gammas 1, the result
        // is sqrt(9 + 16) = 5.
        new KELEqnRadioButtonObs(&params.equivType, 1, right,
                                 "$K^{\\rm equiv} = \\sqrt{\\KI^2 +(\\gamma_{\\rm II} \\KII)^2 +(\\gamma_{\\rm III} "
                                 "\\KIII)^2}$");
        FXHorizontalFrame* gammas = Row(right);
        // The gamma fields and the sign choices have a meaning for equivType 1 alone, so they all
        // join one group tied to that value.
        KELEnableGroupObs* srr = AddEnableGroup(params.equivType, 1, 1);
        srr->AddWidget(new KELEquation(gammas, "$\\gamma_{\\rm II} :$"));
        srr->AddWidget(new KELFloatFieldObs(&params.gammaII, gammas, 8));
        Spacer(gammas, 20);
        srr->AddWidget(new KELEquation(gammas, "$\\gamma_{\\rm III} :$"));
        srr->AddWidget(new KELFloatFieldObs(&params.gammaIII, gammas, 8));

        FXHorizontalFrame* second = Row(box);
        Spacer(second, 10);
        // The sign row lies in a different frame from the gammas but joins the same group;
        // enabling follows group membership, not the widget tree.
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
        // The two choices differ when the minimum is negative: for a maximum of 10 and a minimum
        // of -5 this one gives 15, and the one below gives 10 because it cuts the minimum off at
        // 0.
        new KELEqnRadioButtonObs(&params.effDeltaK, 0, first, "$\\Delta \\Keff = \\Kmax - \\Kmin$");
        Spacer(first, 30);
        new KELEqnRadioButtonObs(&params.effDeltaK, 1, first, "$\\Delta \\Keff = \\Kmax - \\max(\\Kmin,0)$");
        FXHorizontalFrame* second = Row(box);
        new KELCheckButtonObs(&params.useLoadInteraction, second, Tr("Use load interaction model"));
        interactionIcon = new FXLabel(second, FXString(), warningIcon, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
        interactionButton =
            new FXButton(second, Tr("Set/Edit parameters"), nullptr, this, ID_SET_INTERACTION, kButtonOpts);
        // The icon and the button belong to the load interaction model and follow its check box.
        // Whether the icon is visible is a separate matter, decided in Update from
        // loadInteractionSet.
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
    // The tag comes back as the second argument of Update and tells which flag changed. The cast
    // names the observer base to register, since the page observes both flags and units.
    params.hasSchedule.AddObserver(static_cast<BoolObserver*>(this), kTagSchedule);
    params.hasCycleModel.AddObserver(static_cast<BoolObserver*>(this), kTagCycleModel);
    params.hasTimeModel.AddObserver(static_cast<BoolObserver*>(this), kTagTimeModel);
    params.femUnits.AddObserver(static_cast<UnitsObserver*>(this), -1);
    params.useLoadInteraction.Set(false);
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
    // Deleted after the loop above has taken it off the labels and buttons, so none of them is
    // left with a dangling pointer while the base class destroys the widgets.
    delete warningIcon;
}

void LifePanel::create()
{
    KELWizardPanel::create();
    // Refresh and Update can put the icon on a button or label after the widgets were created, and
    // setting an icon does not realize it. The page therefore creates it itself.
    if (warningIcon != nullptr) warningIcon->create();
}

// The whole record is kept beside the observable values so that fields the page does not show
// survive a round trip. The growth type is forced to subcritical in that copy, whatever the caller
// passed.
void LifePanel::SetGrowthParams(const GrowthParams& gp)
{
    params.SetFrom(gp);
    ownParams = gp;
    ownParams.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    Refresh();
}

void LifePanel::GetGrowthParams(GrowthParams& out) const
{
    // The order matters: the kept record goes first and the shown values are laid over it. The
    // other way round, the record would overwrite the user's edits.
    out = ownParams;
    params.CopyTo(out);
}

void LifePanel::Refresh()
{
    // The flags are derived anew first, because the enabling and the icons below read them.
    LifeValues::RefreshFlags(params);
    if (viewScheduleButton == nullptr) return;  // the toolkit's empty panel
    if (params.hasSchedule.Get()) {
        viewScheduleButton->enable();
        saveScheduleButton->enable();
        viewScheduleButton->setText(Tr("View/Edit"));
        // A schedule that exists but is incomplete stays viewable and carries the warning on its
        // button.
        viewScheduleButton->setIcon(params.scheduleComplete.Get() ? nullptr : warningIcon);
        newModelButton->setIcon(LifeValues::NewModelWarning(params) ? warningIcon : nullptr);
    } else {
        viewScheduleButton->setText(Tr("View/Edit"));
        viewScheduleButton->setIcon(nullptr);
        viewScheduleButton->disable();
        saveScheduleButton->disable();
    }
    // Without a rate model the field is emptied, so no summary of an earlier model lingers.
    modelText->setText(params.rateModel ? FXString(RateModelSummary().CStr()) : FXString());
}

// "New schedule" opens the editor on an empty schedule, "View/Edit" on the page's own; only an
// accepted dialog hands the edited schedule, parameters and map back to the page.
long LifePanel::onCmdEditSchedule(FXObject*, FXSelector sel, void*)
{
    const bool view = FXSELID(sel) == ID_VIEW_SCHEDULE;
    // There is nothing to view without a schedule, so the command ends as handled and no dialog
    // opens.
    if (view && !params.schedule) return 1;
    KELDialogBox dialog(this, Tr("Load schedule"), DECOR_TITLE | DECOR_BORDER);
    // The editor is a child of the dialog's container and is destroyed with the dialog, which
    // lives on the stack; it must not be deleted here.
    auto* editor = new LoadSchedulePanel(false, enabledCodes, dialog.container, &dialog);
    // A null schedule pointer is how the editor is told to start empty. The step map and
    // parameters are passed in both cases.
    editor->SetData(view ? params.schedule.get() : nullptr, *modelLoadStepMap, modelCodeType, ownParams);
    // A result of 0 means the dialog was not accepted. Returning before GetData leaves the page's
    // schedule, parameters and map as they were.
    if (UiPrompter::Current().RunModal(dialog) == 0) return 1;
    LoadStepMap map;
    editor->GetData(params.schedule, ownParams, map);
    *modelLoadStepMap = map;
    // The schedule may have been replaced or become complete, so the flags, buttons and icons are
    // brought up to date at once.
    Refresh();
    return 1;
}

KTools::String LifePanel::RateModelSummary() const { return LifeValues::RateModelSummary(params); }

bool LifePanel::IsValid() { return LifeValues::PageValid(params); }

// Handles the boolean flags, told apart by tag. The null test covers a page built by the default
// constructor, which has no title to change.
void LifePanel::Update(bool value, int tag)
{
    if (scheduleGroup == nullptr) return;
    switch (tag) {
    case kTagSchedule:
        if (value) scheduleGroup->Title()->setIcon(nullptr);
        break;
    case kTagCycleModel:
    // Either model changing can alter the warning, so both tags ask for it again from the full
    // parameters instead of using the value passed.
    case kTagTimeModel:
        modelGroup->Title()->setIcon(LifeValues::ModelGroupWarning(params) ? warningIcon : nullptr);
        break;
    case kTagInteractionSet:
        if (value) interactionIcon->hide();
        else interactionIcon->show();
        // Hiding or showing changes the space the row needs, so a new layout is requested.
        interactionIcon->recalc();
        break;
    default: break;
    }
}

// Handles a change of units: once the code is a known one, the title drops its warning. The other
// two arguments are not used.
void LifePanel::Update(int newCode, int, int)
{
    if (unitsGroup != nullptr && LifeValues::UnitsKnown(newCode)) unitsGroup->Title()->setIcon(nullptr);
}
