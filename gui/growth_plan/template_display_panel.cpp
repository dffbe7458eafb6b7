/*
 * Draws a preview of the template around the crack fronts and turns edits of the radius controls
 * into the parameters that preview uses. Changed values arrive through the Update overloads, which
 * hand them to the TemplateOptionsMixin rules and then call RefreshPreview, where the templates
 * are built, drawn and checked against the model surface. Three flags steer this: updating holds
 * back redraws while code sets several values, active decides whether a radius edit follows the
 * normal rules, and previewBuilt blocks drawing until a start radius exists. Activate supplies
 * that radius on first use.
 */
#include "gui/growth_plan/template_display_panel.hpp"

#include <cstdio>

#include "display/display_object.hpp"
#include "flaws/shapes/display_template.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/kit/plots/display_drawing.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/logger.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "gui/growth_plan/grow_now_wizard.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

FXDEFMAP(TemplateDisplayPanel) TemplateDisplayPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, TemplateOptionsMixin::kMeshParameters, TemplateDisplayPanel::onCmdMeshParameters),
    FXMAPFUNC(SEL_COMMAND, TemplateOptionsMixin::kConfigureTemplate, TemplateDisplayPanel::onCmdConfigureTemplate),
};

FXIMPLEMENT(TemplateDisplayPanel, KELGlWizardPanel, TemplateDisplayPanelMap, ARRAYNUMBER(TemplateDisplayPanelMap))

TemplateDisplayPanel::TemplateDisplayPanel(FXComposite* parent, GrowNowWizard* wizard, DisplayObject* display,
                                           NodeCoordHandler* nodeCoordHandler, CrackGrowth* history, FlawFront* fitter)
    : KELGlWizardPanel(parent, display, nullptr, nodeCoordHandler, 0, 0, 0, 0, 0, 4, 4, 4, 4),
      wizard_(wizard),
      history_(history),
      fitter_(fitter)
{
    mesh.LoadSettings();
    auto* row = new FXHorizontalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* group = new FXGroupBox(row, FXString(KTools::Translate("Flaw template")), FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
    // The controls are built before the observers are added, so the initial setAll.Set(false) in
    // BuildOptions does not reach this page.
    BuildOptions(group, this, nullptr, true);
    radiusMode.AddObserver(static_cast<IntObserver*>(this), -1);
    radius.AddObserver(static_cast<DoubleObserver*>(this), kTagRadius);
    frontSelector.AddObserver(static_cast<IntObserver*>(this), kTagFront);
    setAll.AddObserver(static_cast<BoolObserver*>(this), kTagSetAll);
    displayFull.AddObserver(static_cast<BoolObserver*>(this), -1);

    // The page's seeds before the wizard loads the core's parameters.
    updating = true;
    radiusMode.Set(TemplateOptionsData::PERCENT_MODE);
    radius.Set(50.0);
    frontSelector.Set(0);
    templateOptions.params.prog_ratio = 1.0;
    templateOptions.params.num_rings = 3;
    templateOptions.params.num_circ = 8;
    templateOptions.params.max_aspect = 2.0;
    displayFull.Set(true);
    updating = false;
    previewBuilt = false;
}

void TemplateDisplayPanel::create()
{
    KELGlWizardPanel::create();
    active = true;
    // The refresh at creation shows no box.
    warningsEnabled = false;
    RefreshPreview();
    warningsEnabled = true;
}

int TemplateDisplayPanel::StepFronts() const
{
    return history_ != nullptr && history_->steps.Count() > 0 ? history_->steps[-1].fronts.Count() : 0;
}

// Fitted extensions take precedence; the points of the last crack step serve only when the fitter
// has none. Fronts are counted even if they add nothing to the sum: means of 0.04 and 0 give sum
// 0.04 and fronts 2.
void TemplateDisplayPanel::ExtensionSum(double& sum, int& fronts) const
{
    sum = 0.0;
    fronts = 0;
    if (fitter_ != nullptr && fitter_->fitExtensions.Count() > 0) {
        for (int f = 0; f < fitter_->fitExtensions.Count(); ++f) sum += TemplatePreview::MeanPositive(fitter_->fitExtensions[f]);
        fronts = fitter_->fitExtensions.Count();
        return;
    }
    if (history_ == nullptr || history_->steps.Count() == 0) return;
    for (const CrackFront& front : history_->steps[-1].fronts) {
        KTools::List<double> ext;
        for (const FrontPoint& p : front.points) ext.Append(p.Ext);
        sum += TemplatePreview::MeanPositive(ext);
        ++fronts;
    }
}

void TemplateDisplayPanel::Activate()
{
    KELGlWizardPanel::Activate();
    double sum = 0.0;
    int fronts = 0;
    ExtensionSum(sum, fronts);
    const int stepFronts = StepFronts();
    templateOptions.radius = radius.Get();
    templateOptions.ExtendRadii(stepFronts);
    // One front in the flaw but several in the step means they share an origin, so one radius is
    // applied to all of them.
    if (flaw != nullptr && flaw->fronts.Count() == 1 && stepFronts > 1) setAll.Set(true);
    FillFrontList(templateOptions.params.radii.Count());
    if (!previewBuilt) {
        updating = true;
        // The group has radio buttons for absolute and percent only, so a variable mode is turned
        // into percent before the start radius is chosen for the mode.
        if (radiusMode.Get() == TemplateOptionsData::VARIABLE_MODE) radiusMode.Set(TemplateOptionsData::PERCENT_MODE);
        radius.Set(TemplatePreview::GrowPageStartRadius(radiusMode.Get(), sum, fronts));
        // While updating is set, Update(double) stores a radius with set-all off. This direct call
        // stores it again under the set-all state in force.
        templateOptions.EditRadius(radius.Get());
        updating = false;
        previewBuilt = true;
    }
    active = true;
    if (wizard_ != nullptr) viewOpt->ApplyView(wizard_->view);
    RefreshPreview();
}

namespace {

// The text goes through "%s" so that a percent sign in a translation is not read as a conversion.
void LogWarning(const char* text) { KTools::Logger::Instance().Warning("%s", KTools::Translate(text)); }

TemplatePreview::NearPoint::Side SideOf(KTools::GeoSearchTree::PointType type)
{
    switch (type) {
    case KTools::GeoSearchTree::PointType::Inside:
        return TemplatePreview::NearPoint::INSIDE;
    case KTools::GeoSearchTree::PointType::OnSurface:
        return TemplatePreview::NearPoint::ON;
    default:
        return TemplatePreview::NearPoint::OUTSIDE;
    }
}

// The classes FlawFront::Classify answers; anything else is a failed classification.
constexpr int kInside = 1;
// A point on the surface counts as a hit in EndsMayFallInside, but as not inside in
// NearSurfaceCheck.
constexpr int kOnSurface = 2;
constexpr int kOutside = 3;

}  // namespace

// Uses fitter_ without a null test, as does NearSurfaceCheck; RefreshPreview returns before
// calling either when there is no fitter.
bool TemplateDisplayPanel::EndsMayFallInside(const DisplayTemplate& preview, bool& sectionMissing) const
{
    sectionMissing = false;
    const KTools::List<KTools::Vec3D> first = preview.SectionPoints(0);
    const KTools::List<KTools::Vec3D> last = preview.SectionPoints(-1);
    if (first.Count() == 0 || last.Count() == 0) {
        sectionMissing = true;
        return false;
    }
    for (const KTools::List<KTools::Vec3D>* section : {&first, &last}) {
        // Two points stand for the whole section: with 8 points these are indices 0 and 4.
        for (const int k : {0, section->Count() / 2}) {
            const int c = fitter_->Classify((*section)[k], 1e-8);
            if (c == kInside || c == kOnSurface) return true;
            // A failed classification is logged and the search goes on, so it neither raises the
            // warning nor hides a later hit.
            if (c != kOutside) LogWarning("Error with GeoSearchTree for template end point");
        }
    }
    return false;
}

bool TemplateDisplayPanel::NearSurfaceCheck(const DisplayTemplate& preview, const KTools::List<KTools::Vec3D>& samples,
                                            double r, bool closed) const
{
    // The search distance is twice the template radius: r = 0.05 looks for surface within 0.1 of
    // the samples.
    const double d = 2.0 * r;
    KTools::List<KTools::GeoSearchTree::PointType> classes;
    KTools::List<double> distances;
    KTools::List<int> indices;
    fitter_->NearSurfacePoints(samples, d, classes, distances, indices, closed);
    KTools::List<TemplatePreview::NearPoint> listed;
    // The three lists run in parallel; stopping at the shortest keeps the indexing in range should
    // their lengths differ.
    for (int k = 0; k < classes.Count() && k < distances.Count() && k < indices.Count(); ++k)
        listed.Append(TemplatePreview::NearPoint{distances[k], indices[k], SideOf(classes[k])});
    const TemplatePreview::NearSurfaceDecision decision = TemplatePreview::DecideNearSurface(listed, d);
    // A negative checkAt means that no cross-section needs a closer look. The result of this look
    // is only logged; the return value rests on decision.warn alone.
    if (decision.checkAt >= 0) {
        bool inside = false;
        bool notInside = false;
        for (const KTools::Vec3D& p : preview.SectionPoints(decision.checkAt)) {
            const int c = fitter_->Classify(p, 0.0);
            if (c == kInside) inside = true;
            else if (c == kOnSurface || c == kOutside) notInside = true;
            else LogWarning("Error with GeoSearchTree for template point");
        }
        if (inside && notInside) LogWarning("Template near or spanning model surface.");
    }
    return decision.warn;
}

const ObsCheckList<double>* TemplateDisplayPanel::GrowthFactors() const
{
    if (wizard_ == nullptr) return nullptr;
    // The cast is unchecked and relies on the kind: data stored as kObsDoubleCheckList must be an
    // ObsCheckList<double>.
    return static_cast<const ObsCheckList<double>*>(
        wizard_->DataOfKind("crack_growth_factors", KELDataMixin::kObsDoubleCheckList));
}

void TemplateDisplayPanel::RefreshPreview()
{
    DisplayObject* shown = display;
    // Returning before the groups are cleared leaves the previous preview on the display.
    if (updating || !previewBuilt || fitter_ == nullptr || shown == nullptr) return;
    shown->ClearGroup("point");
    shown->ClearGroup("polygon");
    shown->ClearGroup("template");
    const KTools::List<double>& radii = templateOptions.params.radii;
    const int mode = radiusMode.Get();
    TemplateParams params = templateOptions.params;
    // The fallback goes into the local copy, so the user's parameters stay as they are. The
    // negated test also catches NaN.
    if (!(params.max_aspect > 0.0)) params.max_aspect = 0.25;
    const bool symmetric = flaw != nullptr && flaw->symmetric;
    const ObsCheckList<double>* grows = GrowthFactors();
    const int fronts = fitter_->newPoints.Count();
    bool extrapolation = false;
    bool growth = false;
    bool stopped = false;
    for (int i = 0; i < fronts && !stopped; ++i) {
        // A front without its own entry borrows the first front's radius; with no radii at all it
        // gets 0 and is skipped below.
        const double ri = i < radii.Count() ? radii[i] : (radii.Count() > 0 ? radii[0] : 0.0);
        // In percent mode, values below 1 percent are skipped without a log entry.
        if (!(ri > 0.0) || (mode == TemplateOptionsData::PERCENT_MODE && ri < 1.0)) continue;
        // A front the user does not grow gets no template.
        if (grows != nullptr && grows->Count() >= fronts && !grows->Checked(i)) continue;
        const KTools::List<KTools::Vec3D>& fresh = fitter_->newPoints[i];
        const int n = fresh.Count();
        if (n < 2) continue;
        const KTools::List<KTools::Vec3D>* old = i < fitter_->oldPoints.Count() ? &fitter_->oldPoints[i] : nullptr;
        KTools::List<double> ext;
        // Stored extensions are used only when there is one per new point. Otherwise each is the
        // distance from old to new point, or 0 where no old point exists, so ext has n entries
        // either way.
        if (i < fitter_->extensions.Count() && fitter_->extensions[i].Count() == n) {
            ext = fitter_->extensions[i];
        } else {
            for (int k = 0; k < n; ++k)
                ext.Append(old != nullptr && k < old->Count() ? ((*old)[k] - fresh[k]).Length() : 0.0);
        }
        double sum = 0.0;
        int count = 0;
        bool partial = false;
        // The mean leaves out both end points and the interior points that did not grow; one such
        // interior point marks the front as partial. Extensions 0.05, 0.05, 0, 0.05, 0.05 give sum
        // 0.1, count 2, mean 0.05 and partial set.
        for (int k = 1; k < n - 1; ++k) {
            if (ext[k] != 0.0) {
                sum += ext[k];
                ++count;
            } else {
                partial = true;
            }
        }
        const double m = count > 0 ? sum / count : 0.0;
        // With a mean extension of 0.05, 50 percent gives r = 0.025. A two-point front has no
        // interior points, so its mean is 0 and only the absolute mode can draw it.
        const double r = mode == TemplateOptionsData::ABSOLUTE_MODE ? ri
                         : mode == TemplateOptionsData::PERCENT_MODE ? ri / 100.0 * m
                                                                     : 0.5 * m;
        // Rejects a radius tiny against the growth: for a mean of 0.05 the limit is 0.00001. The
        // second test catches zero, which the first lets through when the mean is 0.
        if (r < m / 5000.0 || !(r > 0.0)) {
            char text[120];
            std::snprintf(text, sizeof text, KTools::Translate("Not drawing template with radius: %f"), r);
            KTools::Logger::Instance().Warning("%s", text);
            continue;
        }
        KTools::List<KTools::Vec3D> points;
        KTools::List<KTools::Vec3D> normals;
        const KTools::List<int> samples = TemplatePreview::SampleIndices(n);
        for (int s = 0; s < samples.Count(); ++s) {
            const int k = samples[s];
            const bool end = s == 0 || s == samples.Count() - 1;
            // Interior points that did not grow keep their old position, so the template follows
            // the front as it will be. End points take the new position whatever their extension.
            const bool grown = end || ext[k] > 1e-15 || old == nullptr || k >= old->Count();
            points.Append(grown ? fresh[k] : (*old)[k]);
            // Axes are looked up by the point index k, not the sample index s, since oldAxes runs
            // along the full front.
            const bool haveAxes = i < fitter_->oldAxes.Count() && k < fitter_->oldAxes[i].Count();
            normals.Append(haveAxes ? fitter_->oldAxes[i][k].e2 : KTools::Vec3D(0.0, 0.0, 1.0));
        }
        DisplayTemplate preview(points, normals, &params, symmetric);
        preview.Compute(r);
        KelKit::DrawDisplayTemplate(preview, displayFull.Get(), *shown, "template");

        // The ends of an open front's template should lie outside the model.
        const bool closed = i < closedFronts.Count() && closedFronts[i];
        // The end check is meant for open, fully grown fronts. A front beyond the end of
        // closedFronts counts as open.
        if (!partial && !params.simp_int && !closed && !symmetric) {
            bool missing = false;
            if (EndsMayFallInside(preview, missing)) extrapolation = true;
            if (missing) {
                LogWarning("Cannot draw template");
                // A missing section ends the whole pass: later fronts are not drawn, while
                // templates already added stay on the display.
                stopped = true;
                break;
            }
        }
        // Along the front the template should keep clear of the model surface.
        if (flaw != nullptr && flaw->fronts.Count() >= StepFronts() && !symmetric)
            if (NearSurfaceCheck(preview, points, r, closed)) growth = true;
    }
    if (canvas != nullptr) canvas->update();
    // Leaves before Due is called, so warnings found earlier in a stopped pass are not shown.
    if (stopped) return;
    warnings.enabled = warningsEnabled;
    // The flags gather over all fronts first, so several offending fronts still lead to one box of
    // each kind.
    for (const int box : warnings.Due(extrapolation, growth)) {
        if (box == TemplatePreview::OneTimeWarnings::EXTRAPOLATION)
            UiPrompter::Current().Message(MessageKind::Information, this, KTools::Translate("Extrapolation warning"),
                                          KTools::Translate("Template mesh end points might fall inside.\nVerify before proceeding."),
                                          MBOX_OK);
        else
            UiPrompter::Current().Message(MessageKind::Information, this, KTools::Translate("Growth warning"),
                                          KTools::Translate("Template is close to model surface,\ngrowth/meshing might fail."),
                                          MBOX_OK);
    }
}

// Serves both the radius mode and the front selector, so the tag is ignored. The range test skips
// the front rules while there are no radii; updating holds back only the redraw.
void TemplateDisplayPanel::Update(int, int)
{
    const int s = frontSelector.Get();
    if (s >= 0 && s < templateOptions.params.radii.Count()) FrontSelected();
    RefreshPreview();
}

void TemplateDisplayPanel::Update(double, int tag)
{
    if (tag != kTagRadius) return;
    const bool all = setAll.Get();
    // Values set by code must not spread to the other fronts, so set-all is switched off around
    // the store and then restored from the control.
    if (updating || !active) {
        // Stored into the selected front only.
        templateOptions.setAll = false;
        templateOptions.selectedFront = frontSelector.Get();
        templateOptions.EditRadius(radius.Get());
        templateOptions.setAll = all;
        return;
    }
    RadiusEdited();
    RefreshPreview();
}

void TemplateDisplayPanel::Update(bool, int tag)
{
    if (updating || !active) return;
    if (tag == kTagSetAll) SetAllSwitched();
    RefreshPreview();
}

long TemplateDisplayPanel::onCmdMeshParameters(FXObject*, FXSelector, void*)
{
    // No redraw follows, because the preview does not read mesh.
    RunMeshParameters(mesh);
    return 1;
}

long TemplateDisplayPanel::onCmdConfigureTemplate(FXObject*, FXSelector, void*)
{
    if (RunConfigureTemplate()) {
        // LoadParams takes a reference and reloads templateOptions, so it is given a separate copy
        // rather than the record being overwritten.
        const TemplateParams configured = templateOptions.params;
        LoadParams(configured);
        Activate();
    }
    return 1;
}
