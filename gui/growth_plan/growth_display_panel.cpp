/*
 * Turns the increment settings of a growth page into crack extensions and a drawn preview of the
 * new fronts. Widgets are bound to observed values whose changes arrive in the Update overloads. A
 * change that affects the extensions goes through Changed to Recompute, which copies the page's
 * values into `extensions`, computes and copies the estimates back, and then RefreshPreview fits
 * and draws. Changes to fit settings skip the computation and only refresh the preview. Two flags
 * gate the Update overloads: `created` keeps them quiet until the widgets exist, and `updating`
 * must be set around Set calls made by the code itself, or those would start another computation.
 */
#include "gui/growth_plan/growth_display_panel.hpp"

#include <fstream>

#include "fracture/rates/user_api.hpp"
#include "gui/growth_params/growth_param_wizard.hpp"
#include "gui/growth_plan/models/front_profile_files.hpp"
#include "gui/growth_plan/options/new_front_preview.hpp"
#include "gui/growth_plan/options/user_extension_opts.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/tables/kel_chk_float_list.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/kit/plots/xy_plot_popups.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

// The plot and save buttons share one handler through an ID range, so their IDs must stay
// contiguous and in the order of the plot commands: onCmdPlot recovers the command by subtracting
// ID_PLOT_FIRST.
FXDEFMAP(GrowthDisplayPanel) GrowthDisplayPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, GrowthDisplayPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, GrowthDisplayPanel::ID_EDIT_PARAMS, GrowthDisplayPanel::onCmdEditParams),
    FXMAPFUNC(SEL_COMMAND, GrowthDisplayPanel::ID_SHOW_SIFS, GrowthDisplayPanel::onCmdShowSifs),
    FXMAPFUNCS(SEL_COMMAND, GrowthDisplayPanel::ID_PLOT_FIRST, GrowthDisplayPanel::ID_PLOT_LAST,
               GrowthDisplayPanel::onCmdPlot),
    FXMAPFUNC(SEL_CHORE, GrowthDisplayPanel::ID_RECOMPUTE_CHORE, GrowthDisplayPanel::onChoreRecompute),
};

FXIMPLEMENT(GrowthDisplayPanel, KELGlWizardPanel, GrowthDisplayPanelMap, ARRAYNUMBER(GrowthDisplayPanelMap))

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// Stands in when the page has no history, because `extensions` is built from a reference. The
// object is static, so the reference stays valid for any panel's lifetime, and all such panels
// share it.
CrackGrowth& EmptyHistory()
{
    static CrackGrowth empty;
    return empty;
}

}  // namespace

// FXDECLARE and FXIMPLEMENT need a default constructor. It builds no widgets and leaves `idle` and
// the widget handles null, which is why methods such as SetHost, ShowChoices and Changed test them
// first.
GrowthDisplayPanel::GrowthDisplayPanel() : extensions(EmptyHistory(), nullptr, nullptr) {}

// Builds the widgets, sets the starting values and only then creates `idle` and registers the
// observers of the increment values. The fit observers are registered earlier, but no Set call in
// here can start a computation, since `created` is still false and the Update overloads return at
// once.
GrowthDisplayPanel::GrowthDisplayPanel(FXComposite* parent, GrowNowWizard* wizardArg, DisplayObject* displayArg,
                                       NodeCoordHandler* nodeCoordHandler, CrackGrowth* historyArg,
                                       FlawFront* fitterArg, KTools::FemModel* model, int fronts)
    : KELGlWizardPanel(parent, displayArg, nullptr, nodeCoordHandler),
      extensions(historyArg ? *historyArg : EmptyHistory(), fitterArg, model),
      frontCount(fronts),
      growWizard(wizardArg),
      fitter(fitterArg),
      history(historyArg)
{
    viewOpt->AddToggle("Crk Geom\tTurn On/Off Crack Geometry\tTurn On/Off Crack Geometry.", &showCrackGeometry);
    showCrackGeometry.AddObserver(this, kTagShowCrackGeometry);

    auto* row = new FXHorizontalFrame(this, FXuint(LAYOUT_FILL_X) | LAYOUT_SIDE_TOP, 0, 0, 0, 0, 0, 0, 0, 0);
    row->reparent(this, viewFrame);  // the controls above the view
    auto* left = new FXVerticalFrame(row, LAYOUT_FILL_Y);

    auto* extGroup = new FXGroupBox(left, Tr("Crack extension"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* grid = new FXMatrix(extGroup, 4, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    const FXuint fieldOpts = FXuint(TEXTFIELD_NORMAL) | JUSTIFY_RIGHT;
    // One line of the increment grid. The row's index is also the value of incrementMode that its
    // radio button selects: 0 extension, 1 cycles, 2 time. Reordering the rows would change the
    // meaning of the mode.
    struct Row {
        const char* choice;
        ObsDouble* value;
        const char* label;
        ObsDouble* second;
    };
    const Row rows[3] = {{"extension:", &extension, "scale node:", &scaleNode},
                         {"number of cycles:", &cycles, "start cycle:", &startCycle},
                         {"ellapsed time:", &elapsedTime, "start time:", &startTime}};
    for (int m = 0; m < 3; ++m) {
        modeButtons[m] = new KELRadioButtonObs(&incrementMode, m, grid, Tr(rows[m].choice));
        // The group is tied to mode m and receives the row's fields and label, but not the radio
        // button, which must stay usable for switching to this mode.
        KELEnableGroupObs* group = AddEnableGroup(incrementMode, m, m);
        auto* field = new KELFloatFieldObs(rows[m].value, grid, 8, nullptr, 0, fieldOpts);
        auto* label = new FXLabel(grid, Tr(rows[m].label));
        auto* second = new KELFloatFieldObs(rows[m].second, grid, 8, nullptr, 0, fieldOpts);
        group->AddWidget(field);
        group->AddWidget(label);
        group->AddWidget(second);
        // These two handles are kept because ShowChoices later writes placeholder text into the
        // fields.
        if (m == 1) cyclesField = field;
        if (m == 2) timeField = field;
    }
    auto* buttons = new FXHorizontalFrame(extGroup, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    editParamsButton = new FXButton(buttons, Tr("Edit growth params"), nullptr, this, ID_EDIT_PARAMS);
    sifButton = new FXButton(buttons, Tr("Show SIF's"), nullptr, this, ID_SHOW_SIFS);
    sifButton->disable();  // until a host can open the application's window

    auto* estGroup = new FXGroupBox(left, Tr("Estimated increments"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* estGrid = new FXMatrix(estGroup, 4, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    ObsDouble* estimates[4] = {&estimatedCycles, &endCycle, &estimatedTime, &endTime};
    const char* estimateLabels[4] = {"estimated cycles:", "end cycle:", "estimated time:", "end time:"};
    KELEnableGroupObs* cycleRate = AddEnableGroup(hasCycleRate);
    KELEnableGroupObs* timeRate = AddEnableGroup(hasTimeRate);
    for (int i = 0; i < 4; ++i) {
        auto* label = new FXLabel(estGrid, Tr(estimateLabels[i]));
        estimateFields[i] = new KELFloatFieldObs(estimates[i], estGrid, 9, nullptr, 0, fieldOpts);
        // The estimates are output only, so the fields are disabled for good. Only their labels
        // join the rate groups below; a field added to such a group could be enabled again by the
        // rate flag.
        estimateFields[i]->disable();
        if (i < 2) {
            cycleLabels[i] = label;
            cycleRate->AddWidget(label);
        } else {
            // Entries 2 and 3 are the time pair, stored at 0 and 1 of timeLabels.
            timeLabels[i - 2] = label;
            timeRate->AddWidget(label);
        }
    }

    // One grow flag and factor per front.
    for (int f = 0; f < std::max(fronts, 1); ++f) growthFactors.Append(1.0, true);
    // With fewer than two fronts no table is built and factorTable stays null, but growthFactors
    // still holds one entry, so the computation gets a factor either way.
    if (fronts >= 2) {
        auto* factorGroup = new FXGroupBox(left, Tr("Grow crack fronts:"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
        KTools::List<KTools::String> labels;
        for (int f = 1; f <= fronts; ++f) labels.Append(KTools::String::Format("%d", f));
        factorTable = new KELChkFloatList(&growthFactors, labels, KTools::Translate("grow"),
                                          KTools::Translate("factor"), factorGroup);
        FXTable* table = factorTable->Core();
        table->setDefColumnWidth(80);
        table->setColumnWidth(0, 40);
        table->setColumnWidth(1, 75);
        table->setRowHeaderWidth(45);
        // Two rows show however many fronts there are: with 5 fronts the other three are reached
        // by scrolling.
        table->setVisibleRows(fronts > 2 ? 2 : fronts);
    }
    // The fitting group in the right column; "Save .frt and .crk files" and, with two or more
    // fronts, "Marker size:" under it.
    auto* right = new FXVerticalFrame(row, LAYOUT_FILL_Y);
    // The fitting controls get the address of the page's `updating` flag, so both sides share one
    // guard instead of keeping two that could disagree.
    FittingOptionsMixin::Build(right, this, fronts, true, ID_PLOT_FIRST, &updating);
    FitList noFits;
    LoadFitData(noFits);
    // The computation gets the addresses of the per-front lists, and ShowIgnoredPoints reads the
    // same lists afterwards. They must therefore live as long as `extensions`.
    extensions.SetIgnoredPointLists(&frontIgnoreStart, &frontIgnoreEnd);
    // A failed user hook during the set-up: its error window first, then the core's error 184.
    extensions.SetUserHookHandler([this] {
        KELPopupFrame popup(this, "Python file error");
        // Allocated with new but not leaked: the popup's content frame is its parent, and FOX
        // parents delete their children, so it goes when the popup leaves scope.
        new UserExtensionError(popup.contentFrame, "Python extension error", UserAPI::Instance().ErrorText());
        UiPrompter::Current().RunModal(popup);
    });
    new KELCheckButtonObs(&saveFiles, right, Tr("Save .frt and .crk files"));
    fitType.AddObserver(this, kTagFitType);
    polyOrder.AddObserver(this, kTagPolyOrder);
    extrapStart.AddObserver(this, kTagExtrapolation);
    extrapEnd.AddObserver(this, kTagExtrapolation);
    ignoreStart.AddObserver(this, kTagIgnoredPoints);
    ignoreEnd.AddObserver(this, kTagIgnoredPoints);
    multPolyRatio.AddObserver(this, kTagMultPolyRatio);
    movingPolyRange.AddObserver(this, kTagMovingPolyRange);
    frontShown.AddObserver(this, kTagFrontShown);
    applyTo.AddObserver(this, kTagApplyTo);
    autoAdjust.AddObserver(this, kTagAutoAdjust);

    auto* markerRow = new FXHorizontalFrame(fronts >= 2 ? right : left, LAYOUT_FILL_X);
    new FXLabel(markerRow, Tr("Marker size:"));
    const char* sizes[3] = {"big", "med", "small"};
    for (int i = 0; i < 3; ++i) new KELRadioButtonObs(&markerSize, i + 1, markerRow, Tr(sizes[i]));
    // The buttons are numbered from 1, so 2 selects "med". Update maps it to marker type 2 + 3 =
    // 5, which is also the initial value of markerType, so nothing needs redrawing here.
    markerSize.Set(2);
    autoAdjust.Set(true);
    saveFiles.Set(false);
    applyTo.Set(kApplyAll);
    if (growWizard) {
        // The wizard is given the addresses of the page's own values under these names, so the
        // names must match what the wizard's other users look up.
        growWizard->InsertData("auto_adjust", KELDataMixin::kObsBool, &autoAdjust);
        growWizard->InsertData("do_file", KELDataMixin::kObsBool, &saveFiles);
        growWizard->InsertData("crack_growth_factors", KELDataMixin::kObsDoubleCheckList, &growthFactors);
    }
    // Long spectra: when a computation took longer than the observer call may, the next change
    // is computed from one idle chore.
    idle = std::make_unique<IdleRecompute>(
        extensions,
        [this](const GrowthFactorList& factors) {
            // The computation comes first because RefreshPreview reads the extensionsValid flag it
            // leaves. Changed runs the same pair when there is no `idle`.
            Recompute(factors);
            RefreshPreview();
        },
        [this] { getApp()->addChore(this, ID_RECOMPUTE_CHORE); });

    incrementMode.AddObserver(this, kTagMode);
    extension.AddObserver(this, kTagExtension);
    scaleNode.AddObserver(this, kTagScaleNode);
    cycles.AddObserver(this, kTagCycles);
    startCycle.AddObserver(this, kTagStartCycle);
    elapsedTime.AddObserver(this, kTagTime);
    startTime.AddObserver(this, kTagStartTime);
    markerSize.AddObserver(this, kTagMarkerSize);
    // The factor list has no tag; its changes arrive in the Update overload that takes the list,
    // the index and the entry.
    growthFactors.AddObserver(this);
}

GrowthDisplayPanel::~GrowthDisplayPanel()
{
    // A queued chore keeps a pointer to this panel. If it stayed registered, the application would
    // send the message to a deleted object.
    if (idle && idle->Pending()) getApp()->removeChore(this, ID_RECOMPUTE_CHORE);
}

// Finishes the set-up once the widgets can be created. For user-given points the extension field
// holds a scale factor instead of a length, so its label and value are replaced. The parameters
// should be loaded before this call, since both the choice and the value come from `extensions`.
void GrowthDisplayPanel::create()
{
    const bool user = extensions.params.growth_type == GrowthParams::GrowthType::USER_POINTS;
    modeButtons[0]->setText(Tr(user ? "extension scale factor:" : "extension:"));
    if (user) {
        updating = true;
        extension.Set(extensions.variables.user_ext_scale);
        scaleNode.Set(0.5);
        updating = false;
    }
    KELGlWizardPanel::create();
    // Set only after the base class has created the widgets. From here on changes start
    // computations, and ShowChoices, which ShowResults skipped until now, has to be caught up.
    created = true;
    ShowChoices();
    ShowFactors();
}

void GrowthDisplayPanel::ShowFactors()
{
    if (!factorTable) return;
    for (int i = 0; i < growthFactors.Count(); ++i) {
        factorTable->SetItemChecked(i, growthFactors.Checked(i));
        factorTable->SetValue(i, growthFactors.Value(i));
    }
    factorTable->Core()->update();
}

// The stored camera is applied before the preview is drawn. This can happen before the first
// paint; previewDrawn then tells onPaint not to fit and draw again.
void GrowthDisplayPanel::Activate()
{
    KELGlWizardPanel::Activate();
    if (growWizard) viewOpt->ApplyView(growWizard->view);
    RefreshPreview();
}

// Copies the camera into the wizard's record, as LeaveBackwards does, so the view is kept
// whichever way the user leaves the page.
void GrowthDisplayPanel::Apply()
{
    KELGlWizardPanel::Apply();
    if (growWizard) growWizard->view = *viewOpt->GetViewRecord();
}

void GrowthDisplayPanel::LeaveBackwards()
{
    KELGlWizardPanel::LeaveBackwards();
    if (growWizard) growWizard->view = *viewOpt->GetViewRecord();
}

bool GrowthDisplayPanel::IsValid()
{
    if (idle && idle->Pending()) return false;  // the change is not computed yet
    // The values are copied again because the page's may have been set under the guard with no
    // computation after it, as create() does with the user scale factor. The check then judges
    // what the fields hold.
    extensions.mode = incrementMode.Get();
    extensions.extension = extension.Get();
    extensions.cycles = cycles.Get();
    return extensions.IsValid(fitFailed);
}

GrowthFactorList GrowthDisplayPanel::Factors() const
{
    GrowthFactorList out;
    for (int i = 0; i < growthFactors.Count(); ++i) out.Append(GrowthFactor{growthFactors.Checked(i), growthFactors.Value(i)});
    return out;
}

bool GrowthDisplayPanel::LoadGrowthParams(const GrowthParams& params, const GrowthVariables& variables, int unitCode,
                                          bool relativeRadius, double firstRadius)
{
    bool result = false;
    try {
        // The load runs with the factors the page holds now. An error still refreshes the fields
        // through the handler below, but ignored points and notices are shown only after a normal
        // return.
        result = extensions.LoadGrowthParams(params, variables, unitCode, relativeRadius, firstRadius, Factors());
    } catch (...) {  // whatever ends the load: the results shown, then passed on
        ShowResults();
        throw;
    }
    ShowResults();
    ShowIgnoredPoints();
    ShowNotices();
    return result;
}

void GrowthDisplayPanel::LoadGrowthFactors(const KTools::List<double>& frontMult)
{
    bool changed = false;
    const GrowthFactorList factors = GrowthExtensions::FactorsFromMultipliers(frontMult, frontCount, changed);
    // Clear and each Append can notify observers. Without the guard, every step of the refill
    // could start a computation with a half-filled list.
    updating = true;
    growthFactors.Clear();
    for (const GrowthFactor& f : factors) growthFactors.Append(f.factor, f.grow);
    updating = false;
    ShowFactors();
    // Calls Recompute directly, not Changed, so the new factors take effect before this returns
    // and never wait for the idle chore. The preview is not refreshed here.
    if (changed) Recompute(factors);
}

void GrowthDisplayPanel::ShowResults()
{
    // The old value is saved and restored rather than reset to false, so a call made inside
    // another guarded section does not end that guard early.
    const bool was = updating;
    updating = true;
    incrementMode.Set(extensions.mode);
    extension.Set(extensions.extension);
    scaleNode.Set(extensions.scaleNode);
    cycles.Set(extensions.cycles);
    elapsedTime.Set(extensions.time);
    startCycle.Set(extensions.startCycle);
    startTime.Set(extensions.startTime);
    endCycle.Set(extensions.endCycle);
    endTime.Set(extensions.endTime);
    estimatedCycles.Set(extensions.estimatedCycles);
    estimatedTime.Set(extensions.estimatedTime);
    hasCycleRate.Set(extensions.hasCycleRate);
    hasTimeRate.Set(extensions.hasTimeRate);
    updating = was;
    // Must follow the Set calls: ShowChoices writes placeholder text over the numbers in the same
    // fields.
    if (created) ShowChoices();
}

// Applies which modes can be chosen and, where a placeholder is given, puts it into the input
// field and both estimate fields of that kind. Only the displayed text changes; the observed
// values keep their numbers. An empty placeholder leaves the numbers showing. Mode 0 has no switch
// here and is not touched.
void GrowthDisplayPanel::ShowChoices()
{
    if (!modeButtons[1]) return;
    if (extensions.cycleChoiceEnabled) modeButtons[1]->enable();
    else modeButtons[1]->disable();
    if (extensions.timeChoiceEnabled) modeButtons[2]->enable();
    else modeButtons[2]->disable();
    const KTools::String& cycleText = extensions.cyclePlaceholder;
    const KTools::String& timeText = extensions.timePlaceholder;
    if (!cycleText.IsEmpty())
        for (FXTextField* f : {static_cast<FXTextField*>(cyclesField), static_cast<FXTextField*>(estimateFields[0]),
                               static_cast<FXTextField*>(estimateFields[1])})
            f->setText(cycleText.CStr());
    if (!timeText.IsEmpty())
        for (FXTextField* f : {static_cast<FXTextField*>(timeField), static_cast<FXTextField*>(estimateFields[2]),
                               static_cast<FXTextField*>(estimateFields[3])})
            f->setText(timeText.CStr());
}

void GrowthDisplayPanel::ShowNotices()
{
    // The list is copied and cleared before the first box opens. Events handled while a box is up
    // may lead back here, and the notices would otherwise appear twice.
    const KTools::List<GrowthNotice> shown = extensions.notices;
    extensions.notices.Clear();
    for (const GrowthNotice& n : shown)
        UiPrompter::Current().Message(n.error ? MessageKind::Error : MessageKind::Information, this, n.title,
                                      n.text.CStr(), MBOX_OK);
}

void GrowthDisplayPanel::Recompute(const GrowthFactorList& factors)
{
    extensions.mode = incrementMode.Get();
    extensions.extension = extension.Get();
    extensions.scaleNode = scaleNode.Get();
    extensions.cycles = cycles.Get();
    extensions.time = elapsedTime.Get();
    extensions.startCycle = startCycle.Get();
    extensions.startTime = startTime.Get();
    // Every growth error stops here: the box shows the core's text, the previous extensions stay.
    extensions.Recompute(factors);
    // Only the results are written back, unlike in ShowResults. Rewriting the inputs would disturb
    // the field the user is editing.
    const bool was = updating;
    updating = true;
    endCycle.Set(extensions.endCycle);
    endTime.Set(extensions.endTime);
    estimatedCycles.Set(extensions.estimatedCycles);
    estimatedTime.Set(extensions.estimatedTime);
    updating = was;
    ShowIgnoredPoints();
    ShowNotices();
}

void GrowthDisplayPanel::Update(double value, int tag)
{
    if (updating || !created) return;
    // Extrapolation affects the fitted curve and not the extensions, so it is stored and redrawn
    // without a computation.
    if (tag == kTagExtrapolation) {
        StoreExtrapolation();
        RefreshPreview();
        return;
    }
    // A scale node of zero or less is ignored and the previous extensions stay, while 0.25 goes on
    // to Changed.
    if (tag == kTagScaleNode && value <= 0.0) return;
    Changed(Factors());
}

void GrowthDisplayPanel::Update(bool value, int tag)
{
    if (updating || !created) return;
    if (tag != kTagShowCrackGeometry) return;  // the fit adjustment flag: nothing
    if (display) GrowthPreview::DrawCrackGeometry(flaw, value, *display);
    RefreshPreview();
}

// Cases that end in break share the preview refresh at the bottom. Those that return either need
// none or, like the mode, have it done by Changed; turning such a return into a break would fit
// the fronts twice.
void GrowthDisplayPanel::Update(int value, int tag)
{
    if (updating || !created) return;
    switch (tag) {
    case kTagMarkerSize:
        markerType = value + 3;  // big 4, med 5, small 6
        // Marker size changes only the drawing, so the markers are redrawn without fitting the
        // fronts again.
        if (display && history) GrowthPreview::RedrawMarkers(DrawData(), *display);
        return;
    case kTagFrontShown:
        // Guarded so that values changed by the selection are not taken for user edits and stored
        // again through StoreCurrentFront.
        updating = true;
        SelectFront(value);
        updating = false;
        return;
    case kTagAutoAdjust:
        return;
    case kTagFitType:
        if (value == FitFrontParams::CUBIC_SPLINE) {
            // A cubic spline has order 3, so the order follows the type. The guard prevents a
            // second store and refresh from the order's own observer; the StoreCurrentFront call
            // below saves both values together.
            updating = true;
            polyOrder.Set(3);
            updating = false;
        }
        StoreCurrentFront();
        break;
    case kTagPolyOrder:
    case kTagIgnoredPoints:
    case kTagMultPolyRatio:
    case kTagMovingPolyRange:
        StoreCurrentFront();
        break;
    case kTagApplyTo:
        if (value == kApplyAll) ApplyToAllFronts();
        break;
    case kTagMode:
        Changed(Factors());
        return;
    default:
        break;
    }
    RefreshPreview();
}

void GrowthDisplayPanel::ShowIgnoredPoints()
{
    // Until the computation or the fit data has filled both lists there is no entry 0 to read, and
    // the fields keep their values.
    if (frontIgnoreStart.Count() == 0 || frontIgnoreEnd.Count() == 0) return;
    const bool was = updating;
    updating = true;
    ignoreStart.Set(frontIgnoreStart[0]);
    ignoreEnd.Set(frontIgnoreEnd[0]);
    updating = was;
}

GrowthPreview::DrawInputs GrowthDisplayPanel::DrawData() const
{
    GrowthPreview::DrawInputs draw;
    draw.history = history;
    draw.markerType = markerType;
    if (!history || history->steps.Count() == 0) return draw;
    // Index -1 counts from the end, so this is the newest step.
    const CrackStep& last = history->steps[-1];
    for (int f = 0; f < last.fronts.Count(); ++f) {
        KTools::List<KTools::Vec3D> points;
        for (int p = 0; p < last.fronts[f].points.Count(); ++p) points.Append(history->GrowthPoint(-1, f, p));
        draw.growthPoints.Append(points);
        // A front without an entry in the factor list counts as growing. With 3 fronts and 1
        // entry, fronts 1 and 2 (counted from 0) get true.
        draw.growFlags.Append(f >= growthFactors.Count() || growthFactors.Checked(f));
    }
    return draw;
}

void GrowthDisplayPanel::RefreshPreview()
{
    if (frontCount > 1 && frontShown.Get() == 0) fitState.warningsArmed = true;
    if (!fitter || !history || !display) return;
    // Set only after the null checks, so a call that could draw nothing does not stop the first
    // paint from trying again.
    previewDrawn = true;
    NewFrontFitInputs in;
    in.history = history;
    in.fitter = fitter;
    in.closedFronts = closedFronts;
    in.kinkCriterion = extensions.params.kink_angle_strategy;
    in.incrementMode = incrementMode.Get();
    in.requestedExtension = extension.Get();
    in.extensionsValid = extensions.extensionsValid;
    in.flaw = flaw;
    const GrowthPreview::DrawInputs draw = DrawData();
    double node = scaleNode.Get();
    // Refresh may replace `node`, a local copy of the scale node. If it did not run, outcome.ran
    // is false and the next statement clears any earlier fit failure.
    const NewFrontFitOutcome outcome = GrowthPreview::Refresh(this, in, draw, *this, node, fitState, &updating, *display);
    // Fronts that could not be fitted, or were fitted to no finite curve, keep Next disabled.
    fitFailed = outcome.ran && (fitState.fitFailed || outcome.invalidFit);
    // An exact comparison is right here, because the two differ only if Refresh wrote another
    // value. The guard makes the write-back a display change and not a new request to compute.
    if (node != scaleNode.Get()) {
        updating = true;
        scaleNode.Set(node);
        updating = false;
    }
}

// Handles one edited row of the factor table. Other kinds of list events are ignored, and so is
// everything while the list is being refilled.
void GrowthDisplayPanel::Update(ObsCheckList<double>*, int kind, int index, double* value, bool checked)
{
    if (updating || !created || kind != ObsCheckList<double>::kChanged) return;
    GrowthFactorList changed = Factors();
    // The edited entry is taken from the arguments, so the result does not depend on whether the
    // list already holds it. A null value counts as factor 0, and an index outside the list
    // changes nothing.
    if (index >= 0 && index < changed.Count()) changed[index] = GrowthFactor{checked, value ? *value : 0.0};
    if (factorTable && index >= 0) factorTable->SetItemChecked(index, checked);
    Changed(changed);
}

void GrowthDisplayPanel::Changed(const GrowthFactorList& factors)
{
    if (!idle) {
        Recompute(factors);
        RefreshPreview();
        return;
    }
    // `idle` decides whether the change is computed now or from the chore. While one is waiting,
    // IsValid returns false.
    idle->Change(factors);
}

// FOX drops a chore once it has fired, so each later wait has to add it again. Returning 1 marks
// the message as handled.
long GrowthDisplayPanel::onChoreRecompute(FXObject*, FXSelector, void*)
{
    if (idle) idle->RunPending();
    return 1;
}

void GrowthDisplayPanel::SetHost(GrowthPageHost* hostArg)
{
    host = hostArg;
    if (!sifButton) return;
    if (host) sifButton->enable();
    else sifButton->disable();
}

long GrowthDisplayPanel::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    KELGlWizardPanel::onPaint(sender, sel, ptr);
    // A page that is not the wizard's current one gets only the base painting; its first-paint
    // work waits until it is shown.
    if (!growWizard || growWizard->GetCurrentPage() != pageIndex) return 1;
    if (!painted) {
        painted = true;
        created = true;
        // The activation before this paint may have drawn the new fronts already: never twice.
        if (!previewDrawn) RefreshPreview();
        // Done on the first paint only, so later paints keep the camera the user has set.
        if (viewOpt) viewOpt->ResetView(true);
    }
    if (display) display->Render();  // later paints redraw the view
    return 1;
}

long GrowthDisplayPanel::onCmdEditParams(FXObject*, FXSelector, void*)
{
    const LoadStepMap* steps = host ? host->LoadSteps() : nullptr;
    // Without a host the editor opens with codes 0 and no load steps.
    GrowthParamWizard editor(getShell(), host ? host->AnalysisCodes() : 0, host ? host->ModelCode() : 0, history,
                             steps, false, true);
    editor.SetGrowthParams(extensions.params);
    if (!editor.Execute()) return 1;
    // Starts from the current parameters, so anything the editor does not write keeps its value.
    // Cancelling has already returned above and leaves `extensions` untouched.
    GrowthParams edited = extensions.params;
    editor.GetGrowthParams(edited);
    extensions.ReplaceParams(edited);
    // Must come before Recompute, which copies the page's fields into `extensions` and would
    // otherwise overwrite what ReplaceParams set with the old values.
    ShowResults();
    Recompute(Factors());
    RefreshPreview();
    return 1;
}

long GrowthDisplayPanel::onCmdShowSifs(FXObject*, FXSelector, void*)
{
    if (host) host->ShowSifs(*this);
    return 1;
}

long GrowthDisplayPanel::onCmdPlot(FXObject*, FXSelector sel, void*)
{
    const int which = int(FXSELID(sel)) - int(ID_PLOT_FIRST);
    if (!fitter || !history || history->steps.Count() == 0) return 1;
    const int fronts = history->steps[-1].fronts.Count();
    const bool kink = which == kKinkDisplay || which == kKinkSave;
    if (which == kKinkDisplay || which == kExtensionDisplay) {
        // The polynomial is fitted only for the kink-angle/extension fit type.
        const int order = fitType.Get() == FitFrontParams::KINK_EXTEN_POLY ? polyOrder.Get() : -1;
        KTools::List<int> kept;
        KTools::List<double> correlations;
        const KTools::List<FrontProfile> profiles = FrontProfileFiles::Collect(
            *fitter, fronts, kink, order, ignoreStart.Get(), ignoreEnd.Get(), &kept, &correlations);
        const KTools::String yLabel = KTools::Translate(kink ? "kink angle (radians)" : "extension");
        // One modal window per front: each is closed before the next opens.
        for (int f = 0; f < profiles.Count(); ++f) {
            // When a front has no entry in these lists, the title falls back to the requested
            // order and a correlation of 0.
            const std::string title = FrontProfileFiles::PlotTitle(f, order, f < kept.Count() ? kept[f] : order,
                                                                   f < correlations.Count() ? correlations[f] : 0.0);
            plotShow(getApp(), profiles[f].raw, profiles[f].fit, "x", yLabel, KTools::String(title.c_str()));
        }
        return 1;
    }
    // The file carries the fit of the shown order whatever the fit type.
    const KTools::List<FrontProfile> profiles =
        FrontProfileFiles::Collect(*fitter, fronts, kink, polyOrder.Get(), ignoreStart.Get(), ignoreEnd.Get());
    std::ofstream out;
    KTools::String path;
    // When no file is opened, the handler ends with nothing written. The profiles are collected
    // before the user is asked for a name.
    if (!OpenOutputFile(this, "txt", KTools::Translate(kink ? "Kink angles" : "Extension"), out, path)) return 1;
    FrontProfileFiles::Write(out, kink ? "KINK_ANGLE" : "EXTENSION", profiles);
    FinishWrite(this, out, path);
    return 1;
}

// Default target of plotShow. onCmdPlot calls through that member, so a replacement receives the
// same data, axis labels and title.
void GrowthDisplayPanel::ShowPlot(FXApp* app, const KTools::List<KTools::UPair<double>>& raw,
                                  const KTools::List<KTools::UPair<double>>& fit, const KTools::String& xLabel,
                                  const KTools::String& yLabel, const KTools::String& title)
{
    // The raw data with line and markers, the fit in the default line.
    KelKit::ShowXYPlot(app, raw, true, true, fit, false, false, xLabel, yLabel, title);
}
