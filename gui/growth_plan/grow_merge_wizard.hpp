#pragma once
// The grow-and-merge wizard: one growth step in which grown fronts that meet are merged into one
// front (meant for near-coplanar surface cracks). Its pages "Disp" (the increment, the fitting
// of the merge, a factor per front, the preview of the grown and merged fronts) and "Templ" (the
// template radius with the preview of the templates) work on the wizard's copies of the display,
// the growth history and the front fitter, so that nothing of the core's state moves before the
// command hands the collected records to the core. Cancel leaves every record the caller passed
// as it was.
#include <memory>

#include <fx.h>

#include "gui/growth_plan/template_options.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "mesh_common/mesh_params.hpp"
#include "mesh_common/template_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/fit_front_params.hpp"
#include "records/views/view_camera_set.hpp"

class CrackGrowth;
class DisplayObject;
class FlawFront;
class FlawGeometry;
class GrowMergeDisplayPanel;
class MergeTemplateDisplayPanel;
class NodeCoordHandler;
struct GrowMergeData;
namespace KTools {
class FemModel;
}

class GrowMergeWizard : public KELWizard {
    FXDECLARE(GrowMergeWizard)
protected:
    GrowMergeWizard() = default;

public:
    /// Copies of `display`, `history` and `fitter` (which may be null) become the wizard's; the
    /// merge record stays the caller's and is pointed at the wizard's fitter. `model` (may be
    /// null) is the FE model the growth computation runs on.
    GrowMergeWizard(FX::FXWindow* owner, const FX::FXString& title, const DisplayObject& display,
                    const ViewCameraSet& view, NodeCoordHandler* nodes, KTools::FemModel* model,
                    const CrackGrowth& history, const FlawFront* fitter, GrowMergeData* merge);
    ~GrowMergeWizard() override;

    /// Loads the pages: the increment from the parameters, the growth factors from the front
    /// multipliers, the meshing and template records. The growth computation raises the core's
    /// exceptions (182, 183, 184).
    void SetInputs(const GrowthParams& growth, const GrowthVariables& variables, const Msh3D::MeshParams& mesh,
                   const TemplateParams& templates);
    /// The current flaw, for the crack-geometry overlay (not owned; it must outlive the run).
    void SetFlaw(const FlawGeometry& flaw);
    /// The template page's two dialogs, supplied by the opener.
    void SetTemplateDialogs(const TemplateDialogs& dialogs);
    /// Step kind (0 median extension, 1 cycles), median extension and cycles, one fitting
    /// entry for all fronts, meshing and template records, one factor per front (0 for a front
    /// not chosen; a chosen front with factor 0 is logged). Every output is overwritten.
    void GetResults(int& stepKind, double& medianExtension, double& cycles,
                    KTools::List<FitFrontParams::FitData>& fits, Msh3D::MeshParams& mesh, TemplateParams& templates,
                    KTools::List<double>& factors);

    /// The wizard's copy of the front fitter (null without one).
    const FlawFront* Fitter() const { return fitter_.get(); }

    ViewCameraSet view;
    GrowMergeDisplayPanel* dispPage = nullptr;       ///< window child
    MergeTemplateDisplayPanel* templPage = nullptr;  ///< window child

private:
    std::unique_ptr<DisplayObject> dispDisplay_;
    std::unique_ptr<DisplayObject> templDisplay_;
    std::unique_ptr<CrackGrowth> history_;
    std::unique_ptr<FlawFront> fitter_;
};
