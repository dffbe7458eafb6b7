/*
 * Shows a wizard page that previews the template around the merged crack front and around each
 * front left unmerged. Activate takes the mean extension of the last growth step, seeds the radius
 * on its first run and rebuilds the per-front radii; RefreshPreview then redraws everything from
 * that state. Edits reach the Update overloads, which store them in templateOptions and redraw.
 * Two flags steer this: `updating` marks values set by the page itself, and `previewBuilt` holds
 * back drawing until the first Activate.
 */
#include "gui/growth_plan/merge_template_display_panel.hpp"

#include "display/display_object.hpp"
#include "flaws/shapes/display_template.hpp"
#include "flaws/surface/grow_merge_data.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "gui/kit/plots/display_drawing.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

FXDEFMAP(MergeTemplateDisplayPanel) MergeTemplateDisplayPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, TemplateOptionsMixin::kMeshParameters, MergeTemplateDisplayPanel::onCmdMeshParameters),
    FXMAPFUNC(SEL_COMMAND, TemplateOptionsMixin::kConfigureTemplate,
              MergeTemplateDisplayPanel::onCmdConfigureTemplate),
};

FXIMPLEMENT(MergeTemplateDisplayPanel, KELGlWizardPanel, MergeTemplateDisplayPanelMap,
            ARRAYNUMBER(MergeTemplateDisplayPanelMap))

MergeTemplateDisplayPanel::MergeTemplateDisplayPanel(FXComposite* parent, ViewCameraSet* view, DisplayObject* display,
                                                     NodeCoordHandler* nodeCoordHandler, CrackGrowth* history,
                                                     FlawFront* fitter, GrowMergeData* merge)
    : KELGlWizardPanel(parent, display, nullptr, nodeCoordHandler, 0, 0, 0, 0, 0, 4, 4, 4, 4),
      view_(view),
      history_(history),
      fitter_(fitter),
      merge_(merge)
{
    mesh.LoadSettings();
    auto* row = new FXHorizontalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* group = new FXGroupBox(row, FXString(KTools::Translate("Flaw template")), FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
    BuildOptions(group, this, nullptr, true);
    radiusMode.AddObserver(static_cast<IntObserver*>(this), -1);
    frontSelector.AddObserver(static_cast<IntObserver*>(this), kTagFront);
    radius.AddObserver(static_cast<DoubleObserver*>(this), kTagRadius);
    setAll.AddObserver(static_cast<BoolObserver*>(this), kTagSetAll);
    displayFull.AddObserver(static_cast<BoolObserver*>(this), -1);

    // The page's seeds before the wizard loads the core's parameters.
    updating = true;
    // The observers are already attached, so each Set below reaches an Update overload. With
    // `updating` on, RefreshPreview returns at once and the radius takes the storing branch
    // instead of RadiusEdited.
    radiusMode.Set(TemplateOptionsData::PERCENT_MODE);
    radius.Set(50.0);
    frontSelector.Set(0);
    templateOptions.params.prog_ratio = 1.0;
    templateOptions.params.num_rings = 3;
    templateOptions.params.num_circ = 8;
    templateOptions.params.max_aspect = 2.0;
    displayFull.Set(true);
    setAll.Set(true);
    updating = false;
}

void MergeTemplateDisplayPanel::create()
{
    KELGlWizardPanel::create();
    // From here a radius edit counts as the user's. The refresh below still draws nothing unless
    // Activate has already run.
    active = true;
    RefreshPreview();
}

int MergeTemplateDisplayPanel::StepFronts() const
{
    // Index -1 takes the last step, so the count check must come first; no history or no steps
    // gives 0.
    return history_ != nullptr && history_->steps.Count() > 0 ? history_->steps[-1].fronts.Count() : 0;
}

double MergeTemplateDisplayPanel::MeanExtension() const
{
    const int fronts = StepFronts();
    if (fronts == 0) return 0.0;
    double sum = 0.0;
    for (int f = 0; f < fronts; ++f)
        if (fitter_ != nullptr && f < fitter_->extensions.Count())
            sum += TemplatePreview::MeanPositive(fitter_->extensions[f]);
    return sum / fronts;
}

void MergeTemplateDisplayPanel::Activate()
{
    KELGlWizardPanel::Activate();
    meanExtension = MeanExtension();
    // Only the first activation seeds the radius; later ones, including the one after configuring
    // the template, keep the current value.
    if (!previewBuilt) {
        updating = true;
        if (radiusMode.Get() == TemplateOptionsData::VARIABLE_MODE) radiusMode.Set(TemplateOptionsData::PERCENT_MODE);
        radius.Set(TemplatePreview::MergePageStartRadius(radiusMode.Get(), meanExtension));
        updating = false;
        previewBuilt = true;
    }
    // The radius must be in place before the radii are rebuilt, and the front list is filled from
    // the rebuilt count.
    templateOptions.radius = radius.Get();
    templateOptions.RebuildRadii(StepFronts());
    FillFrontList(templateOptions.params.radii.Count());
    active = true;
    if (view_ != nullptr) viewOpt->ApplyView(*view_);
    RefreshPreview();
}

bool MergeTemplateDisplayPanel::DrawFront(const KTools::List<KTools::Vec3D>& points,
                                          const KTools::List<KTools::Vec3D>& frames, double length)
{
    // Written as a negation so that a NaN length is rejected along with zero and negative ones.
    if (points.Count() < 2 || !(length > 0.0)) return false;
    KTools::List<KTools::Vec3D> normals = TemplatePreview::MergeSampleNormals(points.Count(), frames);
    if (normals.Count() != points.Count()) return false;
    // A local copy, so the fallback aspect below never reaches the stored options.
    TemplateParams params = templateOptions.params;
    if (!(params.max_aspect > 0.0)) params.max_aspect = 0.25;
    DisplayTemplate preview(points, normals, &params, false);
    preview.Compute(length);
    KelKit::DrawDisplayTemplate(preview, displayFull.Get(), *display, "template");
    ++templatesDrawn;
    return true;
}

void MergeTemplateDisplayPanel::RefreshPreview()
{
    if (updating || !previewBuilt || display == nullptr) return;
    // Cleared before the checks below, so a preview that can no longer be drawn leaves no old
    // template on display.
    display->ClearGroup("point");
    display->ClearGroup("polygon");
    display->ClearGroup("template");
    templatesDrawn = 0;
    const double m = meanExtension;
    if (m > 0.0 && merge_ != nullptr && merge_->mergedNewFront.Count() > 0) {
        const int mode = radiusMode.Get();
        const double t = TemplatePreview::MergePreviewLength(mode, radius.Get(), m);
        // Only absolute mode writes the preview length back, and only when it differs from the
        // entered radius. `updating` stops the Set from starting another refresh inside this one.
        if (mode == TemplateOptionsData::ABSOLUTE_MODE && radius.Get() != t) {
            // The radius the preview uses is shown and kept for the selected front.
            updating = true;
            radius.Set(t);
            updating = false;
            templateOptions.radius = t;
            const int s = frontSelector.Get();
            if (s >= 0 && s < templateOptions.params.radii.Count()) templateOptions.params.radii[s] = t;
        }
        // The first unmerged front stands for all of them: its index goes into the radius choice,
        // and every separate front is drawn with the one resulting length. -1 means there is none.
        const int separate = merge_->unmergedFronts.Count() > 0 ? merge_->unmergedFronts[0] : -1;
        const TemplatePreview::MergeRadii radii = TemplatePreview::MergePreviewRadii(
            mode, t, frontSelector.Get(), separate, templateOptions.params.radii, m);
        DrawFront(merge_->mergedNewFront, merge_->mergedAxes, radii.merged);
        for (int i = 0; i < merge_->unmergedNewFronts.Count(); ++i) {
            const KTools::List<KTools::Vec3D> none;
            // A front beyond the end of the axes list gets an empty frame list instead of an
            // out-of-range read.
            DrawFront(merge_->unmergedNewFronts[i], i < merge_->unmergedAxes.Count() ? merge_->unmergedAxes[i] : none,
                      radii.separate);
        }
    }
    if (canvas != nullptr) canvas->update();
}

void MergeTemplateDisplayPanel::Update(int, int)
{
    // Serves both the radius mode and the front selector, so the tag is ignored. The range check
    // covers radii that are still empty.
    const int s = frontSelector.Get();
    if (s >= 0 && s < templateOptions.params.radii.Count()) FrontSelected();
    RefreshPreview();
}

void MergeTemplateDisplayPanel::Update(double, int tag)
{
    if (tag != kTagRadius) return;
    const bool all = setAll.Get();
    // Switching setAll off for the one EditRadius call keeps a programmatic value from spreading
    // to the other fronts; the box's state is put back afterwards.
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

void MergeTemplateDisplayPanel::Update(bool, int tag)
{
    // Ticking the box calls SetAllSwitched before the redraw; unticking it, or toggling the full
    // display, only redraws.
    if (tag == kTagSetAll && setAll.Get() && !updating) SetAllSwitched();
    RefreshPreview();
}

long MergeTemplateDisplayPanel::onCmdMeshParameters(FXObject*, FXSelector, void*)
{
    RunMeshParameters(mesh);
    return 1;
}

long MergeTemplateDisplayPanel::onCmdConfigureTemplate(FXObject*, FXSelector, void*)
{
    if (RunConfigureTemplate()) {
        // Copied first, so LoadParams does not read from the same templateOptions.params it may be
        // filling.
        const TemplateParams configured = templateOptions.params;
        LoadParams(configured);
        Activate();
    }
    return 1;
}
