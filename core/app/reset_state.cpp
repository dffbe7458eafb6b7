// The model reset: everything the core holds about one model and its analysis goes back to the
// state of a fresh core, so that the next model starts clean. The session's records stay: the
// configuration variables, build texts, recorder and recording state, units, results, growth
// variables, template parameters, SIERRA options, load schedule, string attributes, growth status
// and stop reasons, last integration results, the default step size, the working directory, the
// status file name and the saved views.
#include "core/app/kel_core.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "fracture/fatigue/mission_file.hpp"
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

}  // namespace KCore
