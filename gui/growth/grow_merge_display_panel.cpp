/*
 * Shows the crack extension and front fitting options of a growth step and merges the fronts again
 * when one changes. The controls are bound to observable values, whose tagged notices reach the
 * Update overloads: kind, median and cycles go through UserChange, which step may refuse, and the
 * fitting options go straight to MergeFronts. Notices are ignored while updating is set or active
 * is not, so code can set values without starting a merge.
 */
#include "gui/growth/grow_merge_display_panel.hpp"

#include "flaws/grow_merge_data.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "fracture/front_fit/grow_merge.hpp"
#include "gui/kit/bound_controls.hpp"
#include "gui/kit/kel_wizard.hpp"
#include "gui/kit/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

FXIMPLEMENT(GrowMergeDisplayPanel, KELGlWizardPanel, nullptr, 0)

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// One shared instance, built on first use, for panels given no history; it lives until the program
// ends.
CrackGrowth& EmptyHistory()
{
    static CrackGrowth empty;
    return empty;
}

GrowMergeData& EmptyMerge()
{
    static GrowMergeData empty;
    return empty;
}

}  // namespace

GrowMergeDisplayPanel::GrowMergeDisplayPanel() : step(EmptyHistory(), EmptyMerge()) {}

GrowMergeDisplayPanel::GrowMergeDisplayPanel(FXComposite* parent, KELWizard* wizard, DisplayObject* display,
                                             NodeCoordHandler* nodeCoordHandler, CrackGrowth* history,
                                             FlawFront* fitter, GrowMergeData* merge)
    : KELGlWizardPanel(parent, display, nullptr, nodeCoordHandler),
      step(history ? *history : EmptyHistory(), merge ? *merge : EmptyMerge()),
      fitter_(fitter)
{
    if (fitter_ != nullptr) {
        // The lambda holds this and reaches fitter_ through it, so the fitter must stay alive for
        // as long as step may load fronts.
        step.SetLoader([this](CrackGrowth& g) { fitter_->LoadStepFronts(g); });
        step.SetMerger([](GrowMergeData& d, const KTools::List<double>& m) { return GrowMerge::GrowMergeFronts(d, m); });
        // Tests merge itself so that the shared EmptyMerge never receives a pointer to one panel's
        // fitter.
        if (merge != nullptr) merge->fitter = fitter_;
    }

    auto* row = new FXHorizontalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* left = new FXVerticalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* ext = new FXGroupBox(left, Tr("Crack extension"), FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
    auto* grid = new FXMatrix(ext, 2, MATRIX_BY_COLUMNS);
    new KELRadioButtonObs(&kind, 0, grid, Tr("median extension:"));
    auto* medianField = new KELFloatFieldObs(&median, grid, 10);
    new KELRadioButtonObs(&kind, 1, grid, Tr("number of cycles:"));
    auto* cyclesField = new KELFloatFieldObs(&cycles, grid, 10);
    AddEnableGroup(kind, 0, 0)->AddWidget(medianField);
    AddEnableGroup(kind, 1, 1)->AddWidget(cyclesField);
    new KELCheckButtonObs(&saveFiles, left, Tr("Save .frt and .crk files"));

    auto* fit = new FXGroupBox(row, Tr("Front fitting options"), FXuint(FRAME_GROOVE));
    // Three columns fill row by row in creation order; the bare FXFrame children pad the short
    // rows, and without them the next control would slide up a row.
    auto* fitGrid = new FXMatrix(fit, 3, MATRIX_BY_COLUMNS);
    new KELRadioButtonObs(&fitType, 4, fitGrid, Tr("Cubic spline"));
    new FXFrame(fitGrid, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXFrame(fitGrid, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new KELRadioButtonObs(&fitType, 3, fitGrid, Tr("Moving Poly"));
    auto* orderLabel = new FXLabel(fitGrid, Tr("(order)"));
    auto* orderField = new KELIntFieldObs(&order, fitGrid, 4);
    KELEnableGroupObs* moving = AddEnableGroup(fitType, 3, 3);
    moving->AddWidget(orderLabel);
    moving->AddWidget(orderField);
    new FXLabel(fitGrid, Tr("extrapolate (%):"));
    new KELFloatFieldObs(&extrapolation, fitGrid, 4);
    new FXFrame(fitGrid, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(fitGrid, Tr("discard:"));
    new KELIntFieldObs(&discard, fitGrid, 4);

    kind.AddObserver(static_cast<IntObserver*>(this), kTagKind);
    median.AddObserver(static_cast<DoubleObserver*>(this), kTagMedian);
    cycles.AddObserver(static_cast<DoubleObserver*>(this), kTagCycles);
    fitType.AddObserver(static_cast<IntObserver*>(this), kTagFitType);
    order.AddObserver(static_cast<IntObserver*>(this), kTagOrder);
    extrapolation.AddObserver(static_cast<DoubleObserver*>(this), kTagExtrapolation);
    discard.AddObserver(static_cast<IntObserver*>(this), kTagDiscard);
    // The dictionary gets the address of a member, so the entry is good only while this panel
    // exists.
    if (wizard != nullptr) wizard->InsertData("do_file", KELDataMixin::kObsBool, &saveFiles);

    // Keeps Update from acting on these defaults while only some of them are set.
    updating = true;
    fitType.Set(3);
    order.Set(2);
    extrapolation.Set(2.0);
    discard.Set(0);
    saveFiles.Set(false);
    kind.Set(0);
    median.Set(0.0);
    cycles.Set(0.0);
    updating = false;
    // The count test keeps an empty history from being indexed. Three fronts ask for three
    // factors, none or one for one.
    const int fronts = history && history->steps.Count() > 0 ? history->steps[-1].fronts.Count() : 0;
    step.LoadFactors(KTools::List<double>(), fronts > 1 ? fronts : 1);
}

void GrowMergeDisplayPanel::create()
{
    KELGlWizardPanel::create();
    active = true;
}

bool GrowMergeDisplayPanel::IsValid() { return step.IsValid(); }

void GrowMergeDisplayPanel::Initialise(const GrowthParams& growth, const GrowthVariables& variables, int radiusType,
                                       double firstRadius)
{
    step.Initialise(growth, variables, radiusType, firstRadius);
    ShowValues();
    MergeFronts();
}

void GrowMergeDisplayPanel::LoadFactors(const KTools::List<double>& values)
{
    step.LoadFactors(values, step.factors.Count());
}

// Without the flag, kind.Set could run UserChange while median and cycles are still old: for a
// step of 500 cycles with the field at 0, the 0 would be written back before 500 was shown.
void GrowMergeDisplayPanel::ShowValues()
{
    updating = true;
    kind.Set(step.kind);
    median.Set(step.median);
    cycles.Set(step.cycles);
    updating = false;
}

void GrowMergeDisplayPanel::MergeFronts()
{
    step.fitType = fitType.Get();
    step.order = order.Get();
    step.extrapolation = extrapolation.Get();
    step.discard = discard.Get();
    if (fitter_ != nullptr) step.Merge(fitter_->newPoints);
}

void GrowMergeDisplayPanel::UserChange()
{
    const int k = kind.Get();
    const double m = median.Get();
    const double c = cycles.Get();
    // The values go in through a function, so step decides whether the change stands; false means
    // it was refused.
    const bool ok = step.OnUserChange([&](GrowMergeStep& s) {
        s.kind = k;
        s.median = m;
        s.cycles = c;
    });
    if (!ok) {
        // The error of this change: shown, the previous step kept, Next disabled.
        const KTools::List<GrowthNotice> shown = step.notices;
        // Cleared before the messages appear, so the notices are not found again while a message
        // box waits for the user.
        step.notices.Clear();
        for (const GrowthNotice& n : shown)
            UiPrompter::Current().Message(MessageKind::Error, this, n.title, n.text.CStr(), MBOX_OK);
        return;
    }
    MergeFronts();
}

void GrowMergeDisplayPanel::Update(double, int tag)
{
    if (updating || !active) return;
    if (tag == kTagMedian || tag == kTagCycles) UserChange();
    else MergeFronts();
}

void GrowMergeDisplayPanel::Update(int, int tag)
{
    if (updating || !active) return;
    if (tag == kTagKind) UserChange();
    else MergeFronts();
}

// A Boolean change starts no merge; saveFiles is offered through the wizard's "do_file" entry
// instead.
void GrowMergeDisplayPanel::Update(bool, int) {}
