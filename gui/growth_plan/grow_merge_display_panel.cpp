/*
 * Builds the settings page, turns each edit into a recomputed growth step and draws the result.
 * Edits arrive through the observer overloads of Update: an edit of the increment or of a factor
 * goes through step.OnUserChange and then MergeFronts, while a fit setting goes straight to
 * MergeFronts, which ends in RefreshPreview. Two flags gate this path: updating is set while the
 * code itself writes the controls, and active stays false until create() has run. Initialise can
 * therefore compute and merge before the window exists, and create() then shows what it left.
 */
#include "gui/growth_plan/grow_merge_display_panel.hpp"

#include "display/display_object.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/surface/grow_merge_data.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "fracture/front_fit/grow_merge.hpp"
#include "gui/growth_plan/options/new_front_preview.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/plots/display_drawing.hpp"
#include "gui/kit/tables/kel_chk_float_list.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

// The message map is empty: the page reacts to its controls through the observers added in the
// constructor, not through FOX handlers.
FXIMPLEMENT(GrowMergeDisplayPanel, KELGlWizardPanel, nullptr, 0)

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// Stands in when no history is given, so that step has an object to work on. It is one static
// object shared by such pages and lives until the program ends.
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

// FOX needs a default constructor for classes declared with FXDECLARE. It adds no controls or
// observers, so such a page has only the shared empty data behind its step.
GrowMergeDisplayPanel::GrowMergeDisplayPanel() : step(EmptyHistory(), EmptyMerge()) {}

GrowMergeDisplayPanel::GrowMergeDisplayPanel(FXComposite* parent, KELWizard* wizard, DisplayObject* display,
                                             NodeCoordHandler* nodeCoordHandler, CrackGrowth* history,
                                             FlawFront* fitter, GrowMergeData* merge)
    : KELGlWizardPanel(parent, display, nullptr, nodeCoordHandler),
      step(history ? *history : EmptyHistory(), merge ? *merge : EmptyMerge()),
      fitter_(fitter),
      history_(history),
      merge_(merge)
{
    // Without a fitter the step gets neither loader nor merger, and MergeFronts only copies the
    // fit settings and redraws. The loader captures this, so it must not be called after the page
    // is gone.
    if (fitter_ != nullptr) {
        step.SetLoader([this](CrackGrowth& g) { fitter_->LoadStepFronts(g); });
        step.SetMerger([](GrowMergeData& d, const KTools::List<double>& m) { return GrowMerge::GrowMergeFronts(d, m); });
        if (merge != nullptr) merge->fitter = fitter_;
    }

    viewOpt->AddToggle("Crk Geom\tTurn On/Off Crack Geometry\tTurn On/Off Crack Geometry.", &crackGeometry);

    auto* row = new FXHorizontalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* left = new FXVerticalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* ext = new FXGroupBox(left, Tr("Crack extension"), FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
    auto* grid = new FXMatrix(ext, 2, MATRIX_BY_COLUMNS);
    new KELRadioButtonObs(&kind, 0, grid, Tr("median extension:"));
    auto* medianField = new KELFloatFieldObs(&median, grid, 10);
    new KELRadioButtonObs(&kind, 1, grid, Tr("number of cycles:"));
    auto* cyclesField = new KELFloatFieldObs(&cycles, grid, 10);
    // Each field is usable only while its own radio button is chosen: the median for kind 0, the
    // cycles for kind 1.
    AddEnableGroup(kind, 0, 0)->AddWidget(medianField);
    AddEnableGroup(kind, 1, 1)->AddWidget(cyclesField);
    new KELCheckButtonObs(&saveFiles, left, Tr("Save .frt and .crk files"));

    auto* fit = new FXGroupBox(row, Tr("Front fitting options"), FXuint(FRAME_GROOVE));
    auto* fitGrid = new FXMatrix(fit, 3, MATRIX_BY_COLUMNS);
    new KELRadioButtonObs(&fitType, 4, fitGrid, Tr("Cubic spline"));
    // The matrix fills row by row with three columns, so two empty frames complete the row and put
    // the next radio button at the start of a new one.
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

    // With two or more fronts, one grow flag and factor per front.
    const int fronts = history && history->steps.Count() > 0 ? history->steps[-1].fronts.Count() : 0;
    // The list has at least one entry: 0 or 1 fronts give one, 3 fronts give three. Each starts as
    // growing with factor 1.0.
    for (int f = 0; f < (fronts > 1 ? fronts : 1); ++f) growthFactors.Append(1.0, true);
    if (fronts >= 2) {
        auto* factorGroup = new FXGroupBox(row, Tr("Grow crack fronts"), FXuint(FRAME_GROOVE));
        KTools::List<KTools::String> labels;
        // Row labels count from 1, while the list and step.factors are indexed from 0.
        for (int f = 1; f <= fronts; ++f) labels.Append(KTools::String::Format("%d", f));
        factorTable = new KELChkFloatList(&growthFactors, labels, "grow", "factor", factorGroup);
        FXTable* table = factorTable->Core();
        table->setDefColumnWidth(80);
        table->setColumnWidth(0, 40);
        table->setColumnWidth(1, 75);
        table->setRowHeaderWidth(45);
        // At most four rows are visible: with 6 fronts the table shows 4 and the rest are reached
        // by scrolling.
        table->setVisibleRows(fronts > 4 ? 4 : fronts);
    }

    // Values of one type share one Update overload, so the tag tells them apart. The casts pick
    // the matching observer base.
    kind.AddObserver(static_cast<IntObserver*>(this), kTagKind);
    median.AddObserver(static_cast<DoubleObserver*>(this), kTagMedian);
    cycles.AddObserver(static_cast<DoubleObserver*>(this), kTagCycles);
    fitType.AddObserver(static_cast<IntObserver*>(this), kTagFitType);
    order.AddObserver(static_cast<IntObserver*>(this), kTagOrder);
    extrapolation.AddObserver(static_cast<DoubleObserver*>(this), kTagExtrapolation);
    discard.AddObserver(static_cast<IntObserver*>(this), kTagDiscard);
    crackGeometry.AddObserver(static_cast<BoolObserver*>(this), kTagCrackGeometry);
    growthFactors.AddObserver(this);
    // The wizard gets the address of saveFiles, so a later read of "do_file" sees the current
    // state. No observer is attached to it, as it does not affect the computation.
    if (wizard != nullptr) wizard->InsertData("do_file", KELDataMixin::kObsBool, &saveFiles);

    // The observers are already attached, so the guard keeps these defaults from being taken as
    // user edits.
    updating = true;
    fitType.Set(3);
    order.Set(2);
    extrapolation.Set(2.0);
    discard.Set(0);
    saveFiles.Set(false);
    kind.Set(0);
    median.Set(0.0);
    cycles.Set(0.0);
    crackGeometry.Set(false);
    updating = false;
    // This call passes the number of fronts, which later loads take back from
    // step.factors.Count().
    step.LoadFactors(KTools::List<double>(), fronts > 1 ? fronts : 1);
}

void GrowMergeDisplayPanel::create()
{
    // The base creates the window first; only then may active let edits and redraws through. The
    // two calls after it show the factors and fronts loaded earlier.
    KELGlWizardPanel::create();
    active = true;
    ShowFactors();
    RefreshPreview();
}

void GrowMergeDisplayPanel::ShowFactors()
{
    // Without the guard, refilling the list would come back through the check list observer and
    // change the very factors being copied.
    updating = true;
    growthFactors.Clear();
    for (const GrowthFactor& f : step.factors) growthFactors.Append(f.factor, f.grow);
    updating = false;
    if (factorTable == nullptr) return;
    const int rows = factorTable->Core()->getNumRows();
    for (int i = 0; i < growthFactors.Count() && i < rows; ++i) {
        factorTable->SetItemChecked(i, growthFactors.Checked(i));
        factorTable->SetValue(i, growthFactors.Value(i));
    }
}

void GrowMergeDisplayPanel::RefreshPreview()
{
    if (updating || !active || display == nullptr) return;
    display->ClearGroup("front");
    display->ClearGroup("point");
    display->ClearGroup("polygon");
    display->ClearGroup("growmerge");
    // The flag is set before the box opens, so the box comes once. That refresh leaves the cleared
    // groups empty; later ones skip the test and draw as usual. While no closed front is found,
    // the test is repeated at each refresh.
    if (fitter_ != nullptr && !closedChecked) {
        for (const KTools::List<KTools::Vec3D>& old : fitter_->oldPoints) {
            if (!GrowMergeStep::IsClosed(old)) continue;
            closedChecked = true;
            UiPrompter::Current().Message(MessageKind::Warning, this, KTools::Translate("Grow & Merge Limitation"),
                                          KTools::Translate("Cannot grow and merge when prior front is closed!"),
                                          MBOX_OK);
            return;
        }
    }
    if (fitter_ != nullptr) {
        const KELView::Color green(0.0f, 1.0f, 0.0f);
        for (int f = 0; f < fitter_->newPoints.Count(); ++f) {
            // A front without an entry counts as growing: with 3 new fronts and 2 factors, the
            // third is drawn too.
            const bool grows = f >= step.factors.Count() || step.factors[f].grow;
            if (grows) KelKit::DrawPolyline(fitter_->newPoints[f], *display, green, 1.0f, "front");
        }
    }
    if (merge_ == nullptr) {
        if (canvas != nullptr) canvas->update();
        return;
    }
    const GrowMergeData& merged = *merge_;
    const KELView::Color red(1.0f, 0.0f, 0.0f);
    const KELView::Color yellow(1.0f, 1.0f, 0.0f);
    KelKit::DrawPointMarkers(merged.crossingPoints, *display, red, 5, "point");
    KelKit::DrawPolyline(merged.mergedNewFront, *display, yellow, 2.0f, "growmerge");
    for (const KTools::List<KTools::Vec3D>& separate : merged.unmergedNewFronts)
        KelKit::DrawPolyline(separate, *display, yellow, 2.0f, "growmerge");
    if (canvas != nullptr) canvas->update();
    // Without a fitter no merge was tried: there is nothing to warn about.
    if (fitter_ == nullptr) return;
    // The boxes come after the drawing, so the fronts in question are already in the display. A
    // flag whose condition does not hold stays armed: a median edit that merges well can still
    // lead to the merge box when a later change of the order breaks the merge.
    if (extrapolationArmed && step.endPointsInside) {
        extrapolationArmed = false;
        UiPrompter::Current().Message(MessageKind::Information, this, KTools::Translate("Extrapolation warning"),
                                      KTools::Translate("Crack front end points might fall inside.\nVerify before proceeding."),
                                      MBOX_OK);
    }
    if (mergeArmed && !step.merged) {
        mergeArmed = false;
        UiPrompter::Current().Message(MessageKind::Warning, this, KTools::Translate("Grow Merge Error"),
                                      KTools::Translate("Grow Merge Error: Crack fronts do not intersect/overlap."),
                                      MBOX_OK);
    }
}

bool GrowMergeDisplayPanel::IsValid() { return step.IsValid(); }

void GrowMergeDisplayPanel::Initialise(const GrowthParams& growth, const GrowthVariables& variables, int radiusType,
                                       double firstRadius)
{
    // The values are shown only after the step has accepted them; if this call throws, the
    // controls and the view stay as they were.
    step.Initialise(growth, variables, radiusType, firstRadius);
    ShowValues();
    MergeFronts();
}

void GrowMergeDisplayPanel::LoadFactors(const KTools::List<double>& values)
{
    // The number of factors stays as it is, whatever the length of the list. Nothing is recomputed
    // here, so call this before Initialise if the first computation is to use the factors.
    step.LoadFactors(values, step.factors.Count());
    ShowFactors();
}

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
    // The fit settings are read from the controls at each merge, so no caller has to pass them on.
    // The growth computation is not run again: the merge starts from the fitter's newPoints.
    step.fitType = fitType.Get();
    step.order = order.Get();
    step.extrapolation = extrapolation.Get();
    step.discard = discard.Get();
    if (fitter_ != nullptr) {
        step.Merge(fitter_->newPoints);
        // The ends of the merged and separate fronts should lie on or outside the model.
        step.CheckEnds([this](const KTools::Vec3D& p, double d) { return fitter_->Classify(p, d); });
    }
    RefreshPreview();
}

void GrowMergeDisplayPanel::UserChange()
{
    const int k = kind.Get();
    const double m = median.Get();
    const double c = cycles.Get();
    // The values are written inside the callback so that the step can go back if the computation
    // fails. With 0.1 computed and 0.3 failing, the history keeps the extensions of 0.1 while the
    // field still shows 0.3.
    const bool ok = step.OnUserChange([&](GrowMergeStep& s) {
        s.kind = k;
        s.median = m;
        s.cycles = c;
    });
    if (!ok) {
        // The error of this change: shown, the previous step kept, Next disabled.
        const KTools::List<GrowthNotice> shown = step.notices;
        // Cleared before the boxes open, so the next failure does not show these notices again.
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
    ArmWarnings();  // the increment or the extrapolation
    // The median and the cycles change the growth itself; the extrapolation only changes how the
    // grown fronts are fitted and merged.
    if (tag == kTagMedian || tag == kTagCycles) UserChange();
    else MergeFronts();
}

void GrowMergeDisplayPanel::Update(int, int tag)
{
    if (updating || !active) return;
    if (tag == kTagKind) {
        ArmWarnings();
        UserChange();
    } else {
        MergeFronts();  // the fit type, order or discard: no box again
    }
}

void GrowMergeDisplayPanel::Update(bool, int tag)
{
    if (tag != kTagCrackGeometry || display == nullptr) return;
    // Drawn ahead of the guard, so the overlay follows the toggle even before the page is active.
    GrowthPreview::DrawCrackGeometry(flaw, crackGeometry.Get(), *display);
    if (updating || !active) {
        if (canvas != nullptr) canvas->update();
        return;
    }
    // Nothing is recomputed, but arming the warnings again lets a toggle repeat a box whose
    // condition still holds.
    ArmWarnings();
    RefreshPreview();
}

void GrowMergeDisplayPanel::Update(ObsCheckList<double>*, int changeKind, int index, double* value, bool checked)
{
    if (updating || !active || changeKind != ObsCheckList<double>::kChanged) return;
    if (index < 0 || index >= step.factors.Count()) return;
    // A missing value counts as factor 0.0. The flag is kept apart from the factor, so an
    // unchecked front keeps its number.
    const GrowthFactor entry{checked, value != nullptr ? *value : 0.0};
    const bool ok = step.OnUserChange([&](GrowMergeStep& s) { s.factors[index] = entry; });
    if (!ok) {
        const KTools::List<GrowthNotice> shown = step.notices;
        step.notices.Clear();
        for (const GrowthNotice& n : shown)
            UiPrompter::Current().Message(MessageKind::Error, this, n.title, n.text.CStr(), MBOX_OK);
        // Unlike the increment fields, the table is put back to the step's factors after a failed
        // edit.
        ShowFactors();
        return;
    }
    MergeFronts();
}
