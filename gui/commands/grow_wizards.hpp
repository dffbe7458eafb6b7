#pragma once
// The two wizards of an interactive growth step, in the form the growth commands use them: the
// growth-parameter wizard and the grow wizard. Their pages are not built yet: each holds the
// records it is given and hands them back unchanged, and runs as one modal dialog through the
// widget kit's prompter, so the commands around them run and are tested now.
#include <cstdint>
#include <memory>

#include <fx.h>

#include "core/app/front_fit_context.hpp"
#include "flaws/flaw_geometry.hpp"
#include "gui/kit/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "msh3d/base/mesh_params.hpp"
#include "msh3d/base/template_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "records/history/fit_front_params.hpp"
#include "records/views/view_camera_set.hpp"

class DisplayObject;
class GeomRecon;
class KelvaneObject;
class LoadStepMap;
class NodeCoordHandler;
namespace KTools {
class FemModel;
class FemResults;
}

/// The growth-parameter wizard: loads a GrowthParams, runs, and stores the edited parameters.
class GrowthParamWizard {
public:
    /// `codes` the mask of available analysis codes, `analysisType` the analysis code of the
    /// model; the history and map stay the caller's.
    GrowthParamWizard(FX::FXWindow* owner, int codes, int analysisType, const CrackGrowth* history,
                      const LoadStepMap* loadSteps, bool flag, bool userPoints);
    ~GrowthParamWizard();
    GrowthParamWizard(const GrowthParamWizard&) = delete;
    GrowthParamWizard& operator=(const GrowthParamWizard&) = delete;

    void SetParams(const GrowthParams& params);
    void GetParams(GrowthParams& params) const;
    /// True when the user went through to the end; false on Cancel.
    bool Execute();

    int codes;
    int analysisType;
    const CrackGrowth* history;    ///< not owned
    const LoadStepMap* loadSteps;  ///< not owned
    bool flag;
    bool userPoints;
    GrowthParams params;
    std::unique_ptr<FX::FXDialogBox> dialog;
};

/// The grow wizard: sets up one growth step from the fitting, growth and template records and
/// the fronts' closed flags, and hands the chosen records back. Its observed value "do_file"
/// (bool) asks for a flaw file to be written.
class GrowNowWizard : public KELWizard {
    FXDECLARE(GrowNowWizard)
protected:
    GrowNowWizard() {}

public:
    /// Keeps its own copies of the history and the fitting context; the rest stays the caller's.
    GrowNowWizard(FX::FXWindow* owner, const FX::FXString& title, DisplayObject* display, const ViewCameraSet& view,
                  NodeCoordHandler* nodes, const GeomRecon* surface, const KTools::FemModel* model,
                  const KTools::FemResults* results, const CrackGrowth* history, const FrontFitContext& context,
                  KelvaneObject* app, int loadStepCount, bool flag);
    ~GrowNowWizard() override;

    /// Loads the pages; false when the user declines the step. The first growth prediction
    /// raises the core's exceptions (182, 183) when the growth model fails.
    bool Initialise(const KTools::List<FitFrontParams::FitData>& fits, const GrowthParams& growth,
                    const GrowthVariables& variables, const Msh3D::MeshParams& mesh, const TemplateParams& templates,
                    int units, const KTools::List<bool>& closed);
    /// A copy of `flaw` becomes the wizard's.
    void SetFlawGeometry(const FlawGeometry& flaw);
    /// The records as the pages hold them.
    void CollectResults(KTools::List<FitFrontParams::FitData>& fits, GrowthParams& growth,
                        GrowthVariables& variables, Msh3D::MeshParams& mesh, TemplateParams& templates,
                        int& units) const;

    DisplayObject* display = nullptr;  ///< not owned
    ViewCameraSet view;
    NodeCoordHandler* nodes = nullptr;  ///< not owned
    const GeomRecon* surface = nullptr;  ///< not owned
    const KTools::FemModel* model = nullptr;
    const KTools::FemResults* results = nullptr;
    std::unique_ptr<CrackGrowth> history;
    std::unique_ptr<FrontFitContext> context;
    std::unique_ptr<FlawGeometry> flaw;
    KelvaneObject* app = nullptr;  ///< not owned
    int loadStepCount = 0;
    bool flag = false;

    bool doFile = false;  ///< observed as "do_file"
    KTools::List<FitFrontParams::FitData> fits;
    GrowthParams growth;
    GrowthVariables variables;
    Msh3D::MeshParams mesh;
    TemplateParams templates;
    int units = 0;
    KTools::List<bool> closed;
};
