/*
 * Carries fitting, mesh and template settings through a wizard dialog: Load assigns them to
 * members and Read assigns those to the caller's variables, while the growth history is set at
 * construction.
 */
#include "gui/commands/fit_temp_wizard.hpp"

// The null map with count 0 adds no handlers, so messages go to KELWizard's.
FXIMPLEMENT(FitTempWizard, KELWizard, nullptr, 0)

FitTempWizard::FitTempWizard(FX::FXWindow* owner, const FX::FXString& title, const CrackGrowth* growthHistory)
    : KELWizard(owner, title),
      history(growthHistory != nullptr ? std::make_unique<CrackGrowth>(*growthHistory) : nullptr)
{
}

FitTempWizard::~FitTempWizard() = default;

void FitTempWizard::Load(const GrowthParams& growthParams, const KTools::List<FitFrontParams::FitData>& fitData,
                         const Msh3D::MeshParams& meshParams, const TemplateParams& templateParams, int extension,
                         double scale, const KTools::List<double>& multipliers)
{
    growth = growthParams;
    fits = fitData;
    mesh = meshParams;
    templates = templateParams;
    extensionType = extension;
    scaleNode = scale;
    frontMultipliers = multipliers;
}

// Without a prior Load this yields the member defaults, such as extension 0 and scale 0.5. Growth
// parameters are not handed back here.
void FitTempWizard::Read(KTools::List<FitFrontParams::FitData>& fitData, Msh3D::MeshParams& meshParams,
                         TemplateParams& templateParams, int& extension, double& scale,
                         KTools::List<double>& multipliers) const
{
    fitData = fits;
    meshParams = mesh;
    templateParams = templates;
    extension = extensionType;
    scale = scaleNode;
    multipliers = frontMultipliers;
}
