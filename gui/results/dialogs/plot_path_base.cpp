/*
 * Lets the user define the path through the crack fronts along which results are taken, with a
 * PathDefinition model behind the controls. Plain fields go one way: any edit copies all of them
 * into the model. Step and front choices go both ways: the model takes the change, then
 * SyncFromModel refills the lists and choices from it. The `updating` flag marks the panel's own
 * writes, so they neither re-enter the model as choices nor reach the owner's Updater. The step
 * and front lists stay empty until InitLists or a choice fills them.
 */
#include "gui/results/dialogs/plot_path_base.hpp"

#include <algorithm>

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/results/dialogs/def_plane_panel.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

constexpr FXuint kRight = JUSTIFY_RIGHT;
constexpr int kMaxListRows = 20;

// `add` shifts only the printed number, not the position: entries 0, 1, 2 with an `add` of 1 read
// 1, 2, 3 and are still chosen as 0, 1, 2. Shown rows stay within 1 and kMaxListRows, so an empty
// list keeps one row.
void FillList(FXListBox* list, const KTools::List<int>& entries, const char* format, int add)
{
    list->clearItems();
    for (int e : entries) list->appendItem(FXStringFormat(format, e + add));
    list->setNumVisible(std::clamp(entries.Count(), 1, kMaxListRows));
}

KTools::List<int> Range(int n)
{
    KTools::List<int> out;
    for (int i = 0; i < n; ++i) out.Append(i);
    return out;
}

}  // namespace

// Routes the press of the "Define Plane" button, whose target is this panel, to its handler;
// without the entry the plane dialog would not open.
FXDEFMAP(PlotPathBase) PlotPathBaseMap[] = {
    FXMAPFUNC(SEL_COMMAND, PlotPathBase::ID_DEFINE_PLANE, PlotPathBase::onCmdDefinePlane),
};
FXIMPLEMENT(PlotPathBase, FXVerticalFrame, PlotPathBaseMap, ARRAYNUMBER(PlotPathBaseMap))

PlotPathBase::PlotPathBase(FXComposite* parent, const CrackGrowth& growth, Updater* owner, FXuint opts)
    : FXVerticalFrame(parent, opts, 0, 0, 0, 0, 4, 4, 4, 4),
      history(&growth),
      updater(owner),
      model(std::make_unique<PathDefinition>(growth))
{
    // Held until the end of the constructor, so that an Update arriving meanwhile does not call an
    // owner that may still be setting itself up.
    updating = true;
    // The starting values come from a default-constructed parameter set, so a changed default
    // shows up here by itself. The path type is the exception: it is put to 0 below.
    const SifPathParams d;
    pathType.Set(d.path_type);
    constN.Set(d.const_n_dist);
    nearN.Set(d.near_n_dist);
    minN.Set(d.min_n_dist);
    maxN.Set(d.max_n_dist);
    fit.Set(d.do_smooth);
    order.Set(d.poly_order);
    fitMin.Set(d.min_smooth_n_dist);
    fitMax.Set(d.max_smooth_n_dist);
    startType.Set(d.start_type);
    startX.Set(d.start_point.x);
    startY.Set(d.start_point.y);
    startZ.Set(d.start_point.z);
    startLength.Set(d.start_length);
    reverse.Set(d.reverse_dir);
    startInfoOn.Set(true);
    BuildControls();
    // The enable groups exist now: give them the values once.
    fit.Set(fit.Get());
    startType.Set(startType.Get());
    startInfoOn.Set(true);
    pathType.Set(0);
    // Observers are added after the initial values are set, so those settings do not run Update.
    // The panel observes int, double and bool values at once, and each cast names the base that
    // the value calls. The fields share kOther because any change rereads them all. startInfoOn is
    // not observed: the model decides it.
    for (ObsInt* v : {&pathType, &order, &startType}) v->AddObserver(static_cast<IntObserver*>(this), kOther);
    for (ObsDouble* v : {&constN, &nearN, &minN, &maxN, &fitMin, &fitMax, &startX, &startY, &startZ, &startLength})
        v->AddObserver(static_cast<DoubleObserver*>(this), kOther);
    for (ObsBool* v : {&fit, &reverse}) v->AddObserver(static_cast<BoolObserver*>(this), kOther);
    // The four choices need tags of their own, as Update must know which one moved to call the
    // matching model method.
    startStepChoice.AddObserver(static_cast<IntObserver*>(this), kStartStep);
    startFront.AddObserver(static_cast<IntObserver*>(this), kStartFront);
    finalStepChoice.AddObserver(static_cast<IntObserver*>(this), kFinalStep);
    finalFront.AddObserver(static_cast<IntObserver*>(this), kFinalFront);
    updating = false;
}

// Defaulted here, where the types held by unique_ptr are complete, which their deletion requires.
PlotPathBase::~PlotPathBase() = default;

void PlotPathBase::BuildControls()
{
    // `groups` owns each enable group for the life of the panel. The returned raw pointer stays
    // valid as the vector grows, since only the unique_ptrs move, not the groups.
    auto group = [this](auto& value, auto... condition) {
        groups.push_back(std::make_unique<KELEnableGroupObs>(value, condition...));
        return groups.back().get();
    };
    auto* inner = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);

    auto* typeBox = new FXGroupBox(inner, Tr("Path Type"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    // Three columns filled in order of creation: radio button, label, field. Adding or dropping a
    // widget shifts everything after it.
    auto* grid = new FXMatrix(typeBox, 3, MATRIX_BY_COLUMNS);
    new KELRadioButtonObs(&pathType, 0, grid, Tr("Constant Normalized Distance"));
    KELEnableGroupBase* g0 = group(pathType, 0, -1);
    g0->AddWidget(new FXLabel(grid, "(0-1) : "));
    g0->AddWidget(new KELFloatFieldObs(&constN, grid, 10));
    new KELRadioButtonObs(&pathType, 1, grid, Tr("Nearest Point on Next Front"));
    KELEnableGroupBase* g1 = group(pathType, 1, -1);
    g1->AddWidget(new FXLabel(grid, "(0-1) : "));
    g1->AddWidget(new KELFloatFieldObs(&nearN, grid, 10));
    new KELRadioButtonObs(&pathType, 2, grid, Tr("Intersection of Fronts With a Plane"));
    // Fills the middle column, so that the button lands in the third, under the fields.
    new FXLabel(grid, " ");
    group(pathType, 2, -1)->AddWidget(
        new FXButton(grid, Tr("Define Plane"), nullptr, this, ID_DEFINE_PLANE, BUTTON_NORMAL));

    auto* steps = new FXHorizontalFrame(typeBox, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(steps, Tr("Start: "));
    new FXLabel(steps, Tr("Step "));
    startStepList = new KELIntListBoxObs(&startStepChoice, steps);
    new FXLabel(steps, Tr("  Front "));
    startFrontList = new KELIntListBoxObs(&startFront, steps);
    new FXFrame(steps, LAYOUT_FIX_WIDTH, 0, 0, 40, 1);
    new FXLabel(steps, Tr("Final: "));
    new FXLabel(steps, Tr("Step "));
    finalStepList = new KELIntListBoxObs(&finalStepChoice, steps);
    new FXLabel(steps, Tr("  Front "));
    finalFrontList = new KELIntListBoxObs(&finalFront, steps);
    // Sits below the step row but belongs to the group of path type 1, the nearest-point search.
    g1->AddWidget(new KELCheckButtonObs(&reverse, typeBox, Tr("Search from final front")));

    auto* limits = new FXGroupBox(inner, Tr("Path Constraints"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    // The limits join no enable group, so they stay editable for every path type.
    auto* limitGrid = new FXMatrix(limits, 2, MATRIX_BY_COLUMNS);
    new FXLabel(limitGrid, Tr("Minimum Allowed Normalized Location  (0-1) :   "));
    new KELFloatFieldObs(&minN, limitGrid, 10, nullptr, 0, kRight);
    new FXLabel(limitGrid, Tr("Maximum Allowed Normalized Location (0-1) :   "));
    new KELFloatFieldObs(&maxN, limitGrid, 10, nullptr, 0, kRight);

    auto* fitBox = new FXGroupBox(inner, Tr("Path Curve Fitting"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    KELEnableGroupBase* gf = group(fit);
    auto* fitRow = new FXHorizontalFrame(fitBox, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The check button stays out of its own group: once unticked, it would be disabled and could
    // not be ticked again.
    new KELCheckButtonObs(&fit, fitRow, Tr("Fit Path with Polynomial"));
    new FXFrame(fitRow, LAYOUT_FIX_WIDTH, 0, 0, 35, 1);
    gf->AddWidget(new FXLabel(fitRow, Tr("Order :   ")));
    gf->AddWidget(new KELIntFieldObs(&order, fitRow, 10, nullptr, 0, kRight));
    auto* fitRange = new FXHorizontalFrame(fitBox, 0, 0, 0, 0, 0, 20, 0, 0, 0);
    gf->AddWidget(new FXLabel(fitRange, Tr("Allowed Locations : ")));
    gf->AddWidget(new FXLabel(fitRange, Tr("Min (0-1) ")));
    gf->AddWidget(new KELFloatFieldObs(&fitMin, fitRange, 8, nullptr, 0, kRight));
    gf->AddWidget(new FXLabel(fitRange, Tr("   Max (0-1) ")));
    gf->AddWidget(new KELFloatFieldObs(&fitMax, fitRange, 8, nullptr, 0, kRight));

    auto* startBox =
        new FXGroupBox(inner, Tr("Crack Starting Information"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    startInfoGroup = startBox;
    // Switches the whole section through startInfoOn, which SyncFromModel sets from the model.
    KELEnableGroupBase* gs = group(startInfoOn);
    gs->AddWidget(startBox);
    // The coordinates need two conditions at once: the section is on and the start type is POINT.
    // With the start type alone they would stay editable in a section that is off. The length
    // below follows the same pattern, while both radio buttons depend only on the section, so the
    // user can switch between them.
    auto pointGroup = std::make_unique<KELEnableAndGroupObs>();
    pointGroup->AddIntCondition(startType, SifPathParams::POINT);
    pointGroup->AddBoolCondition(startInfoOn);
    auto lengthGroup = std::make_unique<KELEnableAndGroupObs>();
    lengthGroup->AddIntCondition(startType, SifPathParams::LENGTH);
    lengthGroup->AddBoolCondition(startInfoOn);
    auto* pointRow = new FXHorizontalFrame(startBox, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    gs->AddWidget(new KELRadioButtonObs(&startType, SifPathParams::POINT, pointRow, Tr("Crack Start Point")));
    const char* axes[] = {" x : ", " y : ", " z : "};
    ObsDouble* coords[] = {&startX, &startY, &startZ};
    for (int i = 0; i < 3; ++i) {
        pointGroup->AddWidget(new FXLabel(pointRow, axes[i]));
        pointGroup->AddWidget(new KELFloatFieldObs(coords[i], pointRow, 8, nullptr, 0, kRight));
    }
    auto* lengthRow = new FXHorizontalFrame(startBox, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    gs->AddWidget(new KELRadioButtonObs(&startType, SifPathParams::LENGTH, lengthRow, Tr("Initial Crack Length")));
    lengthGroup->AddWidget(new FXLabel(lengthRow, Tr(" length : ")));
    auto* length = new KELFloatFieldObs(&startLength, lengthRow, 10, nullptr, 0, kRight);
    length->SetMin(0.0);
    lengthGroup->AddWidget(length);
    // Handed over only after all widgets are added. Left in the local pointers, both groups would
    // be destroyed on return and the fields would no longer follow their conditions.
    groups.push_back(std::move(pointGroup));
    groups.push_back(std::move(lengthGroup));
}

// Fills the lists for the first time or afresh. The owner is not told, so a caller that needs a
// refresh starts it itself.
void PlotPathBase::InitLists()
{
    updating = true;
    model->InitLists();
    SyncFromModel();
    updating = false;
}

// Callers set `updating` first; otherwise each choice set here would come back through Update as a
// user's change and start another sync.
void PlotPathBase::SyncFromModel()
{
    const PathDefinition& m = *model;
    FillList(startStepList, m.StartSteps(), "%3d", 0);
    FillList(finalStepList, m.FinalSteps(), "%3d", 0);
    // Fronts are kept from 0 and shown from 1, while steps above are shown by their own numbers.
    // Lists are refilled before the choices are set, so that the chosen row exists.
    FillList(startFrontList, Range(m.StartFrontCount()), "%2d", 1);
    FillList(finalFrontList, Range(std::max(m.FinalFrontCount(), 0)), "%2d", 1);
    m.StartFrontsEnabled() ? startFrontList->enable() : startFrontList->disable();
    m.FinalFrontsEnabled() ? finalFrontList->enable() : finalFrontList->disable();
    // This is a row of the list, not a step number: with steps 2, 3 and 5 listed, step 5 is row 2.
    // A negative row becomes 0.
    startStepChoice.Set(std::max(m.StartStepRow(), 0));
    finalStepChoice.Set(std::max(m.FinalStepRow(), 0));
    startFront.Set(m.StartFront());
    finalFront.Set(m.FinalFront());
    startInfoOn.Set(m.StartInfoEnabled());
}

SifPathParams PlotPathBase::ValuesFromControls() const
{
    // Starts from the model's values because the controls read below cover only part of them. The
    // fronts, for one, are not copied here and would fall back to defaults in a fresh set.
    SifPathParams p = model->Values();
    p.path_type = pathType.Get();
    p.const_n_dist = constN.Get();
    p.near_n_dist = nearN.Get();
    p.min_n_dist = minN.Get();
    p.max_n_dist = maxN.Get();
    p.do_smooth = fit.Get();
    p.poly_order = order.Get();
    p.min_smooth_n_dist = fitMin.Get();
    p.max_smooth_n_dist = fitMax.Get();
    p.start_type = startType.Get();
    p.start_point = KTools::Vec3D(startX.Get(), startY.Get(), startZ.Get());
    p.start_length = startLength.Get();
    p.reverse_dir = reverse.Get();
    return p;
}

void PlotPathBase::Update(int value, int tag)
{
    if (tag == kOther) {
        // Runs even while `updating` is set, so the model follows the panel's own writes too; only
        // the call to the owner is held back.
        model->SetValues(ValuesFromControls());
        if (!updating && updater != nullptr) updater->Update();
        return;
    }
    // Stops the echo of a sync. Picking a start step makes SyncFromModel set the final step as
    // well, which arrives here with kFinalStep and must not count as a second choice.
    if (updating) return;
    updating = true;
    switch (tag) {
    case kStartStep: model->ChangeStartStep(value); break;
    case kStartFront: model->ChangeStartFront(value); break;
    case kFinalStep: model->ChangeFinalStep(value); break;
    // Takes kFinalFront, the one tag left.
    default: model->ChangeFinalFront(value); break;
    }
    // One choice can change what the others offer, so all lists are reread. The owner is told
    // once, after they agree.
    SyncFromModel();
    updating = false;
    if (updater != nullptr) updater->Update();
}

// Doubles and bools are registered only with kOther, which rereads every field, so value and tag
// can be dropped. The literal 0 selects the int overload.
void PlotPathBase::Update(double, int) { Update(0, kOther); }
void PlotPathBase::Update(bool, int) { Update(0, kOther); }

// Loads a stored parameter set without telling the owner, who supplied it.
void PlotPathBase::SetParams(const SifPathParams& params)
{
    updating = true;
    startFront.Set(params.start_front);
    finalFront.Set(params.final_front);
    reverse.Set(params.reverse_dir);
    pathType.Set(params.path_type);
    constN.Set(params.const_n_dist);
    nearN.Set(params.near_n_dist);
    minN.Set(params.min_n_dist);
    maxN.Set(params.max_n_dist);
    fit.Set(params.do_smooth);
    order.Set(params.poly_order);
    fitMin.Set(params.min_smooth_n_dist);
    fitMax.Set(params.max_smooth_n_dist);
    startType.Set(params.start_type);
    startX.Set(params.start_point.x);
    startY.Set(params.start_point.y);
    startZ.Set(params.start_point.z);
    startLength.Set(params.start_length);
    // Must come last. Each field set above has already sent the model a mix of new and old values
    // through Update, and this call replaces that mix with the full set.
    model->SetParams(params);
    updating = false;
}

long PlotPathBase::onCmdDefinePlane(FXObject*, FXSelector, void*)
{
    // Runs before the dialog opens, so cancelling leaves the model as this call put it, not as it
    // was before.
    model->PrepareDefinition();
    KELDialogBox box(this, Tr("Define Plane"));
    // The dialog's container owns the page, so the page can be read after the modal run but only
    // while `box` exists.
    auto* page = new DefPlanePanel(box.container);
    page->Load(model->Definition());
    if (!UiPrompter::Current().RunModal(box)) return 1;
    // Three points on one line span no plane, so the model refuses them; the user is warned and
    // the owner is not told.
    if (!model->DefinePlane(page->Definition())) {
        UiPrompter::Current().Message(MessageKind::Warning, this, KTools::Translate("Colinear Points"),
                                      Tr("Input points are colinear, they must be adjusted."), MBOX_OK);
        return 1;
    }
    // No observed value changes when a plane is defined, so Update never runs and the owner has to
    // be told here.
    if (updater != nullptr) updater->Update();
    return 1;
}
