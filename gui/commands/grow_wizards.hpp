#pragma once
// What the growth commands give their wizards: the run of the growth-parameter wizard
// (gui/growth_models) through the UI prompter, the flaw windows' template dialogs for the growth
// template pages, and the wizards whose pages are not built yet (they hold the records they are
// given and hand them back, and run as one modal dialog through the widget kit's prompter, so the
// commands around them run and are tested now).
#include <cstdint>
#include <memory>

#include <fx.h>

#include "core/app/front_fit_context.hpp"
#include "flaws/flaw_geometry.hpp"
#include "gui/growth/template_options.hpp"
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

/// The meshing-parameter and template-configuration dialogs of the growth wizards' template
/// pages, as the flaw windows offer them: each a modal dialog on `owner` through the UI
/// prompter ("Meshing parameters" over `model`'s materials, "Configure template" with a half
/// template for a `symmetric` flaw).
TemplateDialogs GrowthTemplateDialogs(FX::FXWindow* owner, KTools::FemModel* model, bool symmetric);

// ---- The read-growth and fitting-and-template wizards ----
// They hold what they are given and hand it back; the pages come later.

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
