#pragma once
// The grow-one-step wizard: the growth display page "Disp" and the template page "Templ" of one
// interactive growth step, over private copies of the display, the growth history and the front
// fitter, so that nothing of the core's state moves until the user finishes and the command
// hands the collected records to the core. Cancel leaves every record the caller passed as it
// was.
#include <memory>

#include <fx.h>

#include "gui/base/obs_values.hpp"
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
class GrowthDisplayPanel;
class NodeCoordHandler;
class TemplateDisplayPanel;
namespace KTools {
class FemModel;
}

class GrowNowWizard : public KELWizard {
    FXDECLARE(GrowNowWizard)
protected:
    GrowNowWizard() = default;

public:
    /// A wizard without pages, whose data dictionary receives the pages' named data (the pages
    /// are added by the caller).
    GrowNowWizard(FX::FXWindow* owner, const ViewCameraSet& view);
    /// The wizard with both pages: copies of `display`, `history` and `fitter` (either may be
    /// null) become the wizard's; `model` stays the caller's.
    GrowNowWizard(FX::FXWindow* owner, const FX::FXString& title, const DisplayObject& display,
                  const ViewCameraSet& view, NodeCoordHandler* nodes, KTools::FemModel* model,
                  const CrackGrowth& history, const FlawFront* fitter);
    ~GrowNowWizard() override;

    /// Fills both pages; false when the extension cannot be computed (the page has shown why).
    /// Exceptions of the growth computation leave as the core's codes (182, 183, 184).
    bool Initialise(KTools::List<FitFrontParams::FitData> fits, const GrowthParams& growth,
                    const GrowthVariables& variables, const Msh3D::MeshParams& mesh, const TemplateParams& templates,
                    int units, const KTools::List<bool>& closed);
    /// The meshing-parameter and template-configuration dialogs of the template page, which the
    /// opener supplies (they belong to the flaw windows above this library).
    void SetTemplateDialogs(const TemplateDialogs& dialogs);
    /// The current flaw, for both pages (not owned; it must outlive the wizard's run).
    void SetFlawGeometry(const FlawGeometry& flaw);
    /// The user's choices after Finish: the caller's step values are kept where the pages do
    /// not set them.
    void CollectResults(KTools::List<FitFrontParams::FitData>& fits, GrowthParams& growth,
                        GrowthVariables& variables, Msh3D::MeshParams& mesh, TemplateParams& templates, int& units);

    ViewCameraSet view;
    /// "Save .frt and .crk files": entered as "do_file" when the display page has not entered
    /// its own.
    ObsBool doFile;
    GrowthDisplayPanel* dispPage = nullptr;   ///< window child
    TemplateDisplayPanel* templPage = nullptr;  ///< window child

private:
    std::unique_ptr<DisplayObject> dispDisplay_;
    std::unique_ptr<DisplayObject> templDisplay_;
    std::unique_ptr<CrackGrowth> history_;
    std::unique_ptr<FlawFront> fitter_;
};
