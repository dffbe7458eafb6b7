// The model reset: everything the core holds about one model and its analysis goes back to the
// state of a fresh core, so that the next model starts clean. The session's records stay: the
// configuration variables, build texts, recorder and recording state, units, results, growth
// variables, template parameters, SIERRA options, load schedule, string attributes, growth status
// and stop reasons, last integration results, the default step size, the working directory, the
// status file name and the saved views. A model set aside whole (an open that may fail) holds
// exactly what the reset drops, and is put back the same way.
#include "core/app/kel_core.hpp"

#include <utility>

#include "coupling/map_bc/mesh_tools.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "fracture/fatigue/mission_file.hpp"
#include "ktools/io/logger.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "ktools/fem/fem_model.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/fronts/crack_front_ids.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "records/sif_paths/sif_path.hpp"
#include "records/tractions/crack_traction_list.hpp"

namespace KCore {

namespace {

// The edge extraction a reset gives: one degree above the constructor's configured defaults.
constexpr double kResetKinkAngle = 151.0;
constexpr double kResetPlanarAngle = 179.0;
constexpr int kResetPlanarFacets = 5;

}  // namespace

void KELCore::ResetState()
{
    abaqusOptions.reset();
    ansysOptions.reset();
    nastranOptions.reset();
    oxboltOptions.reset();

    crackGrowth.reset();
    growthParams.reset();
    growthPlan.reset();
    fitFrontParams.reset();
    loadStepMap.reset();

    abaqusCfcParams.reset();
    ansysCfcParams.reset();
    nastranCfcParams.reset();
    ansysInitialStrain.reset();

    currentStep = 0;

    sifCompParams.reset();
    sifHistParams.reset();
    sifPathData.reset();

    geomRecon.reset();
    crackFrontIds.reset();

    if (crackTractions) crackTractions->Clear();

    edgeExtractParams.kink_angle = kResetKinkAngle;
    edgeExtractParams.do_planar_seed = false;
    edgeExtractParams.planar_angle = kResetPlanarAngle;
    edgeExtractParams.planar_facets = kResetPlanarFacets;
    edgeExtractParams.retain_lines.Clear();
    edgeExtractParams.retain_infinite_extent.Clear();
    edgeExtractParams.retain_tolerance.Clear();

    extraModelFiles.Clear();

    model.reset();
    globalModel.reset();

    frontFitData.reset();

    modelState = 0;

    flawGeometry.reset();

    historySummary.Clear();
    modelType = 0;

    modelName = KTools::String();
    noCrackRegions.Clear();

    origModelQueries.reset();  // it refers to the original model
    origModel.reset();

    origModelName = KTools::String();
    recordedModelName = KTools::String();
    caseDatabase = KTools::String();
    origModelType = 0;

    origGeomRecon.reset();

    retainedNodes.Clear();

    if (nodeMap) nodeMap->Clear();
    if (elementMap) elementMap->Clear();

    transferModelQueries.reset();

    analysisMeta = std::make_unique<AnalysisMeta>();

    ReloadMeshingParameters();

    currentStep = -1;
    currentStepNumber = 0;
    legacyRetainFlags = 0;
}

// What the reset drops of one model, held apart from the core.
struct KELCore::ModelAside {
    std::unique_ptr<AbaqusOutOptions> abaqusOptions;
    std::unique_ptr<AnsysOutOptions> ansysOptions;
    std::unique_ptr<NastranOutOptions> nastranOptions;
    std::unique_ptr<OxboltOutOptions> oxboltOptions;
    std::unique_ptr<CrackGrowth> crackGrowth;
    std::unique_ptr<GrowthParams> growthParams;
    std::unique_ptr<GrowthPlan> growthPlan;
    std::unique_ptr<FitFrontParams> fitFrontParams;
    std::unique_ptr<LoadStepMap> loadStepMap;
    std::unique_ptr<AbaqusContactOpts> abaqusCfcParams;
    std::unique_ptr<AnsysContactOpts> ansysCfcParams;
    std::unique_ptr<NastranContactOpts> nastranCfcParams;
    std::unique_ptr<AnsysInitialStrainFiles> ansysInitialStrain;
    int currentStep = -1;
    std::unique_ptr<SifCompParams> sifCompParams;
    std::unique_ptr<SifHistParams> sifHistParams;
    std::unique_ptr<SifPath> sifPathData;
    std::unique_ptr<GeomRecon> geomRecon;
    std::unique_ptr<CrackFrontIds> crackFrontIds;
    std::unique_ptr<CrackTractionList> crackTractions;
    EdgeExtractParams edgeExtractParams;
    KTools::List<KTools::String> extraModelFiles;
    std::unique_ptr<KTools::FemModel> model;
    std::unique_ptr<KTools::FemModel> globalModel;
    std::unique_ptr<KTools::List<FitFrontParams::FitData>> frontFitData;
    std::int32_t modelState = 0;
    std::unique_ptr<FlawGeometry> flawGeometry;
    HistorySummary historySummary;
    int modelType = 0;
    KTools::String modelName;
    KTools::List<int> noCrackRegions;
    std::unique_ptr<KTools::MeshTools> origModelQueries;
    std::unique_ptr<KTools::FemModel> origModel;
    KTools::String origModelName;
    int origModelType = 0;
    std::unique_ptr<GeomRecon> origGeomRecon;
    KTools::List<int> retainedNodes;
    std::unique_ptr<KTools::Dict<int, int>> nodeMap;
    std::unique_ptr<KTools::Dict<int, int>> elementMap;
    std::unique_ptr<KTools::MeshTools> transferModelQueries;
    std::unique_ptr<AnalysisMeta> analysisMeta;
    Msh3D::MeshParams meshParams;
    int currentStepNumber = 0;
    int legacyRetainFlags = 0;
};

// Trades the core's model (every member the reset drops) for the one `aside` holds.
void KELCore::SwapModel(ModelAside& aside)
{
    using std::swap;
    swap(abaqusOptions, aside.abaqusOptions);
    swap(ansysOptions, aside.ansysOptions);
    swap(nastranOptions, aside.nastranOptions);
    swap(oxboltOptions, aside.oxboltOptions);
    swap(crackGrowth, aside.crackGrowth);
    swap(growthParams, aside.growthParams);
    swap(growthPlan, aside.growthPlan);
    swap(fitFrontParams, aside.fitFrontParams);
    swap(loadStepMap, aside.loadStepMap);
    swap(abaqusCfcParams, aside.abaqusCfcParams);
    swap(ansysCfcParams, aside.ansysCfcParams);
    swap(nastranCfcParams, aside.nastranCfcParams);
    swap(ansysInitialStrain, aside.ansysInitialStrain);
    swap(currentStep, aside.currentStep);
    swap(sifCompParams, aside.sifCompParams);
    swap(sifHistParams, aside.sifHistParams);
    swap(sifPathData, aside.sifPathData);
    swap(geomRecon, aside.geomRecon);
    swap(crackFrontIds, aside.crackFrontIds);
    swap(crackTractions, aside.crackTractions);
    swap(edgeExtractParams, aside.edgeExtractParams);
    swap(extraModelFiles, aside.extraModelFiles);
    swap(model, aside.model);
    swap(globalModel, aside.globalModel);
    swap(frontFitData, aside.frontFitData);
    swap(modelState, aside.modelState);
    swap(flawGeometry, aside.flawGeometry);
    swap(historySummary, aside.historySummary);
    swap(modelType, aside.modelType);
    swap(modelName, aside.modelName);
    swap(noCrackRegions, aside.noCrackRegions);
    swap(origModelQueries, aside.origModelQueries);
    swap(origModel, aside.origModel);
    swap(origModelName, aside.origModelName);
    swap(origModelType, aside.origModelType);
    swap(origGeomRecon, aside.origGeomRecon);
    swap(retainedNodes, aside.retainedNodes);
    swap(nodeMap, aside.nodeMap);
    swap(elementMap, aside.elementMap);
    swap(transferModelQueries, aside.transferModelQueries);
    swap(analysisMeta, aside.analysisMeta);
    swap(meshParams, aside.meshParams);
    swap(currentStepNumber, aside.currentStepNumber);
    swap(legacyRetainFlags, aside.legacyRetainFlags);
}

std::shared_ptr<KELCore::ModelAside> KELCore::SetModelAside()
{
    auto aside = std::make_shared<ModelAside>();
    SwapModel(*aside);
    // The holders the core keeps whatever model it has come back empty, as the reset leaves them.
    crackTractions = std::make_unique<CrackTractionList>();
    if (aside->nodeMap) nodeMap = std::make_unique<KTools::Dict<int, int>>();
    if (aside->elementMap) elementMap = std::make_unique<KTools::Dict<int, int>>();
    ResetState();
    return aside;
}

void KELCore::PutModelBack(ModelAside& aside)
{
    ResetState();
    SwapModel(aside);
}


void KELCore::CloseModel()
{
    KTools::Logger::Instance().Info("CloseModel");
    if (recordingOn) {
        recorder.BeginCommand("CloseModel");
        recorder.EndCommand();
    }
    ResetState();
    ReleaseSessionLocks();
}

}  // namespace KCore
