#pragma once
// The wizards of an interactive growth step, in the form the growth commands use them: the run
// of the growth-parameter wizard (gui/growth_models) through the UI prompter, and the grow
// wizard. The grow wizard's pages are not built yet: it holds the records it is given and hands
// them back unchanged, and runs as one modal dialog through the widget kit's prompter, so the
// commands around it run and are tested now.
#include <cstdint>
#include <memory>

#include <fx.h>

#include "core/app/front_fit_context.hpp"
#include "flaws/flaw_geometry.hpp"
#include "gui/growth_models/growth_param_wizard.hpp"
#include "gui/kit/kel_wizard.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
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

/// Runs the growth-parameter wizard as its Execute does, with its first step dialog run through
/// the UI prompter (so that a test answers it as any modal dialog); true when the user went
/// through to a last page.
bool RunGrowthParamWizard(GrowthParamWizard& wizard);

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

// ---- The grow-and-merge, read-growth and fitting-and-template wizards ----
// Like the two above, they hold what they are given and hand it back; the pages come later.

struct GrowMergeData;

/// The grow-and-merge wizard: one growth step in which grown fronts that meet are merged. Its
/// observed value "do_file" (bool) asks for the flaw and front files to be written.
class GrowMergeWizard : public KELWizard {
    FXDECLARE(GrowMergeWizard)
protected:
    GrowMergeWizard() {}

public:
    /// Keeps its own copies of the history and the fitting context; the merge record stays the
    /// caller's (filled while fronts are merged); the rest stays the caller's too.
    GrowMergeWizard(FX::FXWindow* owner, const FX::FXString& title, DisplayObject* display, const ViewCameraSet& view,
                    NodeCoordHandler* nodes, const GeomRecon* surface, const KTools::FemModel* model,
                    const KTools::FemResults* results, const CrackGrowth* history, const FrontFitContext& context,
                    KelvaneObject* app, GrowMergeData* merge);
    ~GrowMergeWizard() override;

    /// Loads the pages: the step kind from the parameters' extension type, the growth factors
    /// from the front multipliers. The growth computation raises the core's exceptions.
    void SetInputs(const GrowthParams& growth, const GrowthVariables& variables, const Msh3D::MeshParams& mesh,
                   const TemplateParams& templates);
    /// A copy of `flaw` becomes the wizard's.
    void SetFlaw(const FlawGeometry& flaw);
    /// Step kind (0 distance, 1 cycles), distance and cycles per step, one fitting entry for all
    /// fronts, meshing and template records, one factor per front (0 for a front not chosen;
    /// a chosen front with factor 0 is logged). Every output is overwritten.
    void GetResults(int& stepKind, double& distStep, double& cyclesStep, KTools::List<FitFrontParams::FitData>& fits,
                    Msh3D::MeshParams& mesh, TemplateParams& templates, KTools::List<double>& factors) const;

    DisplayObject* display = nullptr;  ///< not owned
    ViewCameraSet view;
    NodeCoordHandler* nodes = nullptr;   ///< not owned
    const GeomRecon* surface = nullptr;  ///< not owned
    const KTools::FemModel* model = nullptr;
    const KTools::FemResults* results = nullptr;
    std::unique_ptr<CrackGrowth> history;
    std::unique_ptr<FrontFitContext> context;
    std::unique_ptr<FlawGeometry> flaw;
    KelvaneObject* app = nullptr;    ///< not owned
    GrowMergeData* merge = nullptr;  ///< not owned

    bool doFile = false;  ///< observed as "do_file"
    int stepKind = 0;
    double distStep = 0.01;
    double cyclesStep = 1000.0;
    FitFrontParams::FitData fit;  ///< the one fitting of all fronts
    Msh3D::MeshParams mesh;
    TemplateParams templates;
    KTools::List<double> factors;
    KTools::List<bool> chosen;  ///< per front: grows in this step
};

/// The fitting-and-template step of an automatic growth run: the front fitting of every front,
/// the template options, the extension type, the scale node and the front multipliers.
class FitTempWizard : public KELWizard {
    FXDECLARE(FitTempWizard)
protected:
    FitTempWizard() {}

public:
    /// Keeps its own copy of the history.
    FitTempWizard(FX::FXWindow* owner, const FX::FXString& title, const CrackGrowth* history);
    ~FitTempWizard() override;

    void SetInputs(const GrowthParams& growth, const KTools::List<FitFrontParams::FitData>& fits,
                   const Msh3D::MeshParams& mesh, const TemplateParams& templates, int extensionType, double scaleNode,
                   const KTools::List<double>& factors);
    void GetResults(KTools::List<FitFrontParams::FitData>& fits, Msh3D::MeshParams& mesh, TemplateParams& templates,
                    int& extensionType, double& scaleNode, KTools::List<double>& factors) const;

    std::unique_ptr<CrackGrowth> history;
    GrowthParams growth;
    KTools::List<FitFrontParams::FitData> fits;
    Msh3D::MeshParams mesh;
    TemplateParams templates;
    int extensionType = 0;
    double scaleNode = 0.5;
    KTools::List<double> factors;
};
