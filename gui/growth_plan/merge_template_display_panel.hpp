#pragma once
// The "Templ" page of the grow-and-merge wizard: the crack-front template radius of the step
// (the "Flaw template" option group) and the meshing parameters of the remeshing that follows,
// with a preview of the templates round the merged front and round every front that stays
// separate, as the wizard's grow-and-merge record holds them after the "Disp" page. The first
// activation replaces the loaded radius by 20 percent, or in the absolute mode by one fifth of
// the mean front extension; Finish stays disabled while the radius is not positive.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/growth_plan/template_options.hpp"
#include "gui/prefs/kel_gl_panels.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "mesh_common/mesh_params.hpp"
#include "records/views/view_camera_set.hpp"

class CrackGrowth;
class FlawFront;
struct GrowMergeData;

class MergeTemplateDisplayPanel : public KELGlWizardPanel,
                                  public DoubleObserver,
                                  public BoolObserver,
                                  public IntObserver,
                                  public TemplateOptionsMixin {
    FXDECLARE(MergeTemplateDisplayPanel)
protected:
    MergeTemplateDisplayPanel() = default;

public:
    /// `view` is the wizard's shared camera record; `history`, `fitter` and `merge` are the
    /// wizard's (none owned; the fitter may be null).
    MergeTemplateDisplayPanel(FX::FXComposite* parent, ViewCameraSet* view, DisplayObject* display,
                              NodeCoordHandler* nodeCoordHandler, CrackGrowth* history, FlawFront* fitter,
                              GrowMergeData* merge);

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

    /// The number of fronts of the last crack step.
    int StepFronts() const;
    /// The mean over the fronts of each front's mean positive extension held by the fitter.
    double MeanExtension() const;
    /// Redraws the previews into the display group "template" (nothing while updating or
    /// before the first activation).
    void RefreshPreview();

    bool previewBuilt = false;
    bool active = false;
    bool updating = false;
    double meanExtension = 0.0;
    Msh3D::MeshParams mesh;
    int templatesDrawn = 0;  ///< templates the last preview drew

private:
    /// One front's template, sampled at every point with the given frame vectors.
    bool DrawFront(const KTools::List<KTools::Vec3D>& points, const KTools::List<KTools::Vec3D>& frames,
                   double length);

    ViewCameraSet* view_ = nullptr;
    CrackGrowth* history_ = nullptr;
    FlawFront* fitter_ = nullptr;
    GrowMergeData* merge_ = nullptr;
};
