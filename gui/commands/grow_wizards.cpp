/*
 * Runs the growth-parameter wizard's first step as a modal dialog through the prompter, and
 * implements three wizards that carry growth records through a modal run. Each of the three copies
 * the crack history it is given, or keeps none when given null. A caller loads the inputs, runs
 * the wizard, and then fetches the results from a const method that overwrites the caller's
 * variables. Two of them return members unchanged at that point, while the merge wizard builds its
 * fitting list and front factors from what it holds.
 */
#include "gui/commands/grow_wizards.hpp"

#include "flaws/flaw_geometry.hpp"
#include "gui/kit/ui_prompter.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"

// ---- GrowthParamWizard ----

bool RunGrowthParamWizard(GrowthParamWizard& wizard)
{
    // The start of KELVsWizard::Execute, with the first step's modal loop run by the prompter;
    // the later steps run nested inside it as the wizard's Next makes them.
    wizard.finished = true;
    // The check must come before the index below, since an empty history has no step to start
    // from.
    if (wizard.history.Count() == 0) return false;
    // Taken by value, so this item stays usable even if the list changes while later steps run
    // inside the modal loop.
    const KELVsWizard::DAGItem start = wizard.history[-1];
    start.panel->Activate();
    // With no successor, or an empty first one, this step is also the last, so its Next button
    // carries the finish text.
    if (start.successors.Count() == 0 || start.successors[0].IsEmpty()) start.dialog->SetNextText(wizard.finishText.CStr());
    start.panel->show();
    const FX::FXuint result = UiPrompter::Current().RunModal(*start.dialog);
    // The flag was set before the loop, so success needs both a nonzero dialog result and a flag
    // that no step has cleared.
    return result != 0 && wizard.finished;
}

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
    // Registered by address under the name that the grow command later reads with GetBool; that
    // command also sets the member directly after construction.
    InsertData("do_file", KELDataMixin::kBool, &doFile);
}

GrowNowWizard::~GrowNowWizard() = default;

// Call before the modal run. The inputs are const, so a cancelled run leaves the caller's records
// as they were. It always returns true; the grow command would take false as a quiet stop.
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

// Every argument is replaced whole, so defaults the caller put there do not survive. The
// closed-front flags and the flaw are inputs only and are not returned.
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

// ---- GrowMergeWizard ----

FXIMPLEMENT(GrowMergeWizard, KELWizard, nullptr, 0)

GrowMergeWizard::GrowMergeWizard(FX::FXWindow* owner, const FX::FXString& title, DisplayObject* displayObject,
                                 const ViewCameraSet& viewRecord, NodeCoordHandler* nodeHandler,
                                 const GeomRecon* surfaceGeometry, const KTools::FemModel* femModel,
                                 const KTools::FemResults* femResults, const CrackGrowth* growthHistory,
                                 const FrontFitContext& fitContext, KelvaneObject* application,
                                 GrowMergeData* mergeRecord)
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
      merge(mergeRecord)
{
    InsertData("do_file", KELDataMixin::kBool, &doFile);
}

GrowMergeWizard::~GrowMergeWizard() = default;

void GrowMergeWizard::SetInputs(const GrowthParams& growthParams, const GrowthVariables& growthVariables,
                                const Msh3D::MeshParams& meshParams, const TemplateParams& templateParams)
{
    // CYCLES gives 1 and every other extension type gives 0.
    stepKind = growthParams.extension_type == GrowthParams::ExtensionType::CYCLES ? 1 : 0;
    factors = growthVariables.front_mult;
    // Rebuilt to run parallel to the factors, one entry per front, all selected at first. Clearing
    // keeps a second call from leaving entries of the first.
    chosen.Clear();
    for (int i = 0; i < factors.Count(); ++i) chosen.Append(true);
    mesh = meshParams;
    templates = templateParams;
}

void GrowMergeWizard::SetFlaw(const FlawGeometry& source) { flaw = std::make_unique<FlawGeometry>(source); }

void GrowMergeWizard::GetResults(int& kind, double& distance, double& cycles,
                                 KTools::List<FitFrontParams::FitData>& fitData, Msh3D::MeshParams& meshParams,
                                 TemplateParams& templateParams, KTools::List<double>& frontFactors) const
{
    kind = stepKind;
    distance = distStep;
    cycles = cyclesStep;
    fitData.Clear();
    // A copy is adjusted, so the stored record keeps its own values. The settings below override
    // whatever it held, and the list returned has exactly this one record.
    FitFrontParams::FitData all = fit;
    all.multPolyRatio = 5;
    all.mvPolyRange = 5;
    all.retainAllNodes = false;
    all.autoAdjustFit = false;
    all.isPartialFit = false;
    all.partialExtensionTol = 0.0;
    fitData.Append(all);
    meshParams = mesh;
    templateParams = templates;
    frontFactors.Clear();
    for (int i = 0; i < factors.Count(); ++i) {
        // A front without an entry in the selection list counts as growing. Factors 1.0, 0.5, 0.0
        // with selection true, false, true come out as 1.0, 0.0, 0.0.
        const bool grows = i >= chosen.Count() || chosen[i];
        // Only a selected front is reported; in that example the third is and the second is not.
        // The zero is still passed on.
        if (grows && factors[i] == 0.0)
            KTools::Logger::Instance().Warning("%s", KTools::Translate("Crack growth flag is true, but factor = 0.0"));
        // Unselected fronts get a zero instead of being skipped, which keeps each index matched to
        // its front.
        frontFactors.Append(grows ? factors[i] : 0.0);
    }
}

// ---- FitTempWizard ----

FXIMPLEMENT(FitTempWizard, KELWizard, nullptr, 0)

FitTempWizard::FitTempWizard(FX::FXWindow* owner, const FX::FXString& title, const CrackGrowth* growthHistory)
    : KELWizard(owner, title),
      history(growthHistory != nullptr ? std::make_unique<CrackGrowth>(*growthHistory) : nullptr)
{
}

FitTempWizard::~FitTempWizard() = default;

// Replaces every input, including the initial extension type 0 and scale 0.5, so nothing from an
// earlier call remains.
void FitTempWizard::SetInputs(const GrowthParams& growthParams, const KTools::List<FitFrontParams::FitData>& fitData,
                              const Msh3D::MeshParams& meshParams, const TemplateParams& templateParams,
                              int extension, double scale, const KTools::List<double>& frontFactors)
{
    growth = growthParams;
    fits = fitData;
    mesh = meshParams;
    templates = templateParams;
    extensionType = extension;
    scaleNode = scale;
    factors = frontFactors;
}

// The growth parameters are not among the results, so the caller goes on with its own.
void FitTempWizard::GetResults(KTools::List<FitFrontParams::FitData>& fitData, Msh3D::MeshParams& meshParams,
                               TemplateParams& templateParams, int& extension, double& scale,
                               KTools::List<double>& frontFactors) const
{
    fitData = fits;
    meshParams = mesh;
    templateParams = templates;
    extension = extensionType;
    scale = scaleNode;
    frontFactors = factors;
}
