#pragma once
// The "Templ" page of the grow-one-step wizard: the crack-front template radius of the step (the
// "Flaw template" option group) and the meshing parameters of the remeshing that follows, over
// the wizard's copies of the growth history and the front fitter. The radius starts, on the
// first activation unless the wizard loaded the core's parameters, from half the mean front
// extension (absolute) or 50 percent; Finish stays disabled while the radius is not positive.
#include <fx.h>

#include "gui/base/observed/obs_check_list.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/growth_plan/template_options.hpp"
#include "gui/prefs/kel_gl_panels.hpp"
#include "mesh_common/mesh_params.hpp"

class CrackGrowth;
class DisplayTemplate;
class FlawFront;
class FlawGeometry;
class GrowNowWizard;

class TemplateDisplayPanel : public KELGlWizardPanel,
                             public DoubleObserver,
                             public BoolObserver,
                             public IntObserver,
                             public TemplateOptionsMixin {
    FXDECLARE(TemplateDisplayPanel)
protected:
    TemplateDisplayPanel() = default;

public:
    /// `history` and `fitter` are the wizard's copies (not owned; the fitter may be null).
    TemplateDisplayPanel(FX::FXComposite* parent, GrowNowWizard* wizard, DisplayObject* display,
                         NodeCoordHandler* nodeCoordHandler, CrackGrowth* history, FlawFront* fitter);

    void create() override;
    void Activate() override;
    bool IsValid() override { return radius.Get() > 0.0; }
    void Apply() override {}
    bool Verify() override { return true; }
    bool ConfirmCancel() override { return true; }
    int NextPage() override { return 0; }

    void Update(double value, int tag) override;
    void Update(bool value, int tag) override;
    void Update(int value, int tag) override;

    long onCmdMeshParameters(FX::FXObject*, FX::FXSelector, void*);
    long onCmdConfigureTemplate(FX::FXObject*, FX::FXSelector, void*);

    /// Redraws the template previews of the new fronts into the display group "template"
    /// (nothing while updating, before the radius defaults are set, or without a fitter).
    void RefreshPreview();

    /// The number of fronts of the last crack step.
    int StepFronts() const;
    /// Per front the mean of its positive extensions: their sum and the number of fronts.
    void ExtensionSum(double& sum, int& fronts) const;

    bool previewBuilt = false;
    /// Cleared during the refresh at creation, so that no box is shown then.
    bool warningsEnabled = true;
    /// "Extrapolation warning" and "Growth warning", each at most once per page.
    TemplatePreview::OneTimeWarnings warnings;
    bool active = false;
    bool updating = false;
    Msh3D::MeshParams mesh;
    KTools::List<bool> closedFronts;
    const FlawGeometry* flaw = nullptr;  ///< not owned

private:
    /// The end check of one front's template: true when the first or middle point of its first
    /// or last cross-section lies inside or on the model surface; `sectionMissing` when either
    /// cross-section is empty.
    bool EndsMayFallInside(const DisplayTemplate& preview, bool& sectionMissing) const;
    /// The near-surface check over the sampled points: true when the growth warning is due; a
    /// cross-section that spans the surface is logged.
    bool NearSurfaceCheck(const DisplayTemplate& preview, const KTools::List<KTools::Vec3D>& samples, double r,
                          bool closed) const;
    /// The growth display page's grow flags (null when the wizard has none).
    const ObsCheckList<double>* GrowthFactors() const;

    GrowNowWizard* wizard_ = nullptr;
    CrackGrowth* history_ = nullptr;
    FlawFront* fitter_ = nullptr;
};
