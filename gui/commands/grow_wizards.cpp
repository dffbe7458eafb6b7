#include "gui/commands/grow_wizards.hpp"

#include "flaws/flaw_geometry.hpp"
#include "gui/kit/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"

// ---- GrowthParamWizard ----

GrowthParamWizard::GrowthParamWizard(FX::FXWindow* owner, int codesMask, int type, const CrackGrowth* growthHistory,
                                     const LoadStepMap* map, bool firstFlag, bool userPointsFlag)
    : codes(codesMask),
      analysisType(type),
      history(growthHistory),
      loadSteps(map),
      flag(firstFlag),
      userPoints(userPointsFlag),
      dialog(std::make_unique<FX::FXDialogBox>(owner, FX::FXString(KTools::Translate("Growth Parameters")),
                                               FX::DECOR_TITLE | FX::DECOR_BORDER))
{
}

GrowthParamWizard::~GrowthParamWizard() = default;

void GrowthParamWizard::SetParams(const GrowthParams& source) { params = source; }

void GrowthParamWizard::GetParams(GrowthParams& target) const { target = params; }

bool GrowthParamWizard::Execute() { return UiPrompter::Current().RunModal(*dialog) != 0; }

// ---- GrowNowWizard ----

FXIMPLEMENT(GrowNowWizard, KELWizard, nullptr, 0)

GrowNowWizard::GrowNowWizard(FX::FXWindow* owner, const FX::FXString& title, DisplayObject* displayObject,
                             const ViewCameraSet& viewRecord, NodeCoordHandler* nodeHandler,
                             const GeomRecon* surfaceGeometry, const KTools::FemModel* femModel,
                             const KTools::FemResults* femResults, const CrackGrowth* growthHistory,
                             const FrontFitContext& fitContext, KelvaneObject* application, int loadSteps,
                             bool lastFlag)
    : KELWizard(owner, title),
      display(displayObject),
      view(viewRecord),
      nodes(nodeHandler),
      surface(surfaceGeometry),
      model(femModel),
      results(femResults),
      history(growthHistory != nullptr ? std::make_unique<CrackGrowth>(*growthHistory) : nullptr),
      context(std::make_unique<FrontFitContext>(fitContext)),
      app(application),
      loadStepCount(loadSteps),
      flag(lastFlag)
{
    InsertData("do_file", KELDataMixin::kBool, &doFile);
}

GrowNowWizard::~GrowNowWizard() = default;

bool GrowNowWizard::Initialise(const KTools::List<FitFrontParams::FitData>& fitData, const GrowthParams& growthParams,
                               const GrowthVariables& growthVariables, const Msh3D::MeshParams& meshParams,
                               const TemplateParams& templateParams, int unitsWord,
                               const KTools::List<bool>& closedFronts)
{
    fits = fitData;
    growth = growthParams;
    variables = growthVariables;
    mesh = meshParams;
    templates = templateParams;
    units = unitsWord;
    closed = closedFronts;
    return true;
}

void GrowNowWizard::SetFlawGeometry(const FlawGeometry& source) { flaw = std::make_unique<FlawGeometry>(source); }

void GrowNowWizard::CollectResults(KTools::List<FitFrontParams::FitData>& fitData, GrowthParams& growthParams,
                                   GrowthVariables& growthVariables, Msh3D::MeshParams& meshParams,
                                   TemplateParams& templateParams, int& unitsWord) const
{
    fitData = fits;
    growthParams = growth;
    growthVariables = variables;
    meshParams = mesh;
    templateParams = templates;
    unitsWord = units;
}
