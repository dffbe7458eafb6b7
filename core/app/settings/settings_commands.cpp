// The settings commands: the parameters the core keeps between commands (units, edge
// extraction, growth parameters, meshing parameters, the transfer data, template defaults, trim
// regions, the user extension file and the working directory). Each logs its title, writes
// itself to the session record when the core records, then acts.
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "core/params/settings_params.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "fracture/rates/user_api.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"

namespace KCore {

namespace {

using KTools::List;
using KTools::String;
using KTools::Vec3D;

// The word of a volume mesher code; the mesher's own for a code outside the row's words.
String VolumeMesherWord(int code)
{
    const String word = KParams::kVolumeMesherWords.WordOf(code);
    return word.IsEmpty() ? KParams::kVolumeMesherWords.WordOf(Msh3D::MeshParams::OWN) : word;
}

// Doubles compare exactly; a value that is not a number always counts as changed.
bool Differs(double a, double b) { return !(a == b); }

}  // namespace

void KELCore::SetDisplayUnits(int code)
{
    KTools::Logger::Instance().Info("%s", "Set Display Units");
    if (recordingOn) {
        RecordArgs(static_cast<std::uint32_t>(code), "SetDisplayUnits");
        recorder.EndCommand();
    }
    displayUnits = Units(static_cast<std::uint32_t>(code));
}

void KELCore::SetFemUnits(int code)
{
    KTools::Logger::Instance().Info("%s", "Set Fem Units");
    if (recordingOn) {
        RecordArgs(static_cast<std::uint32_t>(code), "SetUnits");
        recorder.EndCommand();
    }
    femUnits = Units(static_cast<std::uint32_t>(code));
}

void KELCore::SetUnits(int code) { SetFemUnits(code); }

void KELCore::SetEdgeParameters(double kinkAngle, bool planarSeed, double planarAngle, int planarFacets,
                                const List<Vec3D>& retainLines, const List<bool>& infiniteExtent,
                                const List<double>& tolerances)
{
    KTools::Logger::Instance().Info("%s", "Set Edge Parameters");
    if (recordingOn) {
        recorder.BeginCommand("SetEdgeParameters");
        recorder.AddArg(KParams::EdgeParamsKeyword(KParams::kEdgeKinkAngle), kinkAngle);
        if (planarSeed) {
            recorder.AddArg(KParams::EdgeParamsKeyword(KParams::kEdgeDoPlanarSeed), true);
            recorder.AddArg(KParams::EdgeParamsKeyword(KParams::kEdgePlanarAngle), planarAngle);
            recorder.AddArg(KParams::EdgeParamsKeyword(KParams::kEdgePlanarFacets), planarFacets);
        }
        if (retainLines.Count() > 0) {
            recorder.AddArg(KParams::EdgeParamsKeyword(KParams::kEdgeRetainLines), retainLines);
            recorder.AddArg(KParams::EdgeParamsKeyword(KParams::kEdgeRetainInfiniteExtent), infiniteExtent);
            recorder.AddArg(KParams::EdgeParamsKeyword(KParams::kEdgeRetainTolerance), tolerances);
        }
        recorder.EndCommand();
    }
    edgeExtractParams.kink_angle = kinkAngle;
    edgeExtractParams.do_planar_seed = planarSeed;
    edgeExtractParams.planar_angle = planarAngle;
    edgeExtractParams.planar_facets = planarFacets;
    edgeExtractParams.retain_lines = retainLines;
    edgeExtractParams.retain_infinite_extent = infiniteExtent;
    edgeExtractParams.retain_tolerance = tolerances;
    // Without a model the values wait for the next reconstruction.
    if (model) RebuildGeomRecon();
}

void KELCore::SetGrowthParams(const GrowthParams* params, const GrowthVariables& variables, const String* file)
{
    KTools::Logger::Instance().Info("%s", "Set Growth Params");
    if (recordingOn) {
        recorder.BeginCommand("SetGrowthParams");
        if (file != nullptr)
            recorder.AddFileArg(KParams::GrowthParamsFileKeyword(KParams::kGrowthParamsFileName), *file);
        else if (params != nullptr)
            RecordArgs(*params);
        RecordArgs(variables);
        recorder.EndCommand();
    }
    std::unique_ptr<GrowthParams> next;
    if (file != nullptr) {
        std::ifstream in;
        OpenInputFile(in, *file);
        next = std::make_unique<GrowthParams>();
        KTools::FileIterator it(in, 0);
        next->Read(it);
    } else {
        next = params != nullptr ? std::make_unique<GrowthParams>(*params) : std::make_unique<GrowthParams>();
        femUnits = Units(static_cast<std::uint32_t>(next->fem_units));
    }
    if (next->load_step_map) {
        loadStepMap = std::make_unique<LoadStepMap>(*next->load_step_map);
    } else {
        if (!loadStepMap && model && results) loadStepMap = BuildLoadStepMap(*model, results.get());
        // Nothing to build a map from: the parameters stay without one.
        if (loadStepMap) next->load_step_map = std::make_unique<LoadStepMap>(*loadStepMap);
    }
    growthParams = std::move(next);
    modelState |= kStateGrowthParams;
    growthVariables = std::make_unique<GrowthVariables>(variables);
}

void KELCore::SetMeshingParameters(const Msh3D::MeshParams& params)
{
    KTools::Logger::Instance().Info("%s", "Set Meshing Parameters");
    if (recordingOn) {
        using MP = Msh3D::MeshParams;
        MP d;
        d.LoadSettings();
        const MP& p = params;
        Recorder& r = recorder;
        r.BeginCommand("SetMeshingParameters");
        if (p.max_generated_elems != d.max_generated_elems)
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshMaxGenElems), p.max_generated_elems);
        if (p.max_vol_restarts != d.max_vol_restarts)
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshMaxVolRestarts), p.max_vol_restarts);
        if (p.do_all_planar_surf_mesh != d.do_all_planar_surf_mesh)
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshAllPlanarSurfMeshing), p.do_all_planar_surf_mesh);
        if (p.do_3d_surface_smoothing != d.do_3d_surface_smoothing)
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshDoSurfaceSmoothing), p.do_3d_surface_smoothing);
        if (p.do_coarsen_crack_mouth != d.do_coarsen_crack_mouth)
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshDoCoarsenCrackMouth), p.do_coarsen_crack_mouth);
        if (p.do_surface_refine != d.do_surface_refine)
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshDoSurfaceRefinement), p.do_surface_refine);
        if (p.do_not_coarsen_uncracked != d.do_not_coarsen_uncracked)
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshDoNotCoarsenUncracked), p.do_not_coarsen_uncracked);
        if (p.do_crack_proximity_refine != d.do_crack_proximity_refine)
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshDoCrackProximityRefinement),
                     p.do_crack_proximity_refine);
        if (Differs(p.surf_ref_bdry_factor, d.surf_ref_bdry_factor))
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshSurfRefineBdryFactor), p.surf_ref_bdry_factor);
        if (Differs(p.surf_near_bdry_factor, d.surf_near_bdry_factor))
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshSurfNearBdryFactor), p.surf_near_bdry_factor);
        if (Differs(p.surf_max_intern_ratio, d.surf_max_intern_ratio))
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshSurfMaxInternalCelRatio), p.surf_max_intern_ratio);
        if (Differs(p.surf_dens_decay_ratio, d.surf_dens_decay_ratio))
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshSurfMeshDensityDecayRatio), p.surf_dens_decay_ratio);
        if (Differs(p.surf_curvature_factor, d.surf_curvature_factor))
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshSurfCurvatureRefinementFactor),
                     p.surf_curvature_factor);
        if (Differs(p.surf_curvature_limit, d.surf_curvature_limit))
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshSurfCurvatureRefinementLimit), p.surf_curvature_limit);
        if (Differs(p.surf_front_decay_ratio, d.surf_front_decay_ratio))
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshSurfCrackFrontDecayRatio), p.surf_front_decay_ratio);
        if (Differs(p.optimal_sphere_factor, d.optimal_sphere_factor))
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshOptimalSphereFactor), p.optimal_sphere_factor);
        if (Differs(p.optimal_size_factor, d.optimal_size_factor))
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshOptimalSizeFactor), p.optimal_size_factor);
        if (Differs(p.volume_refine_factor, d.volume_refine_factor))
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshVolumeRefineFactor), p.volume_refine_factor);
        if (p.start_node_num != d.start_node_num)
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshStartNodeNum), p.start_node_num);
        if (p.start_elem_num != d.start_elem_num)
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshStartElemNum), p.start_elem_num);
        if (p.write_files_only != d.write_files_only)
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshDoPromptForFile), p.write_files_only);
        if (p.use_new_insert_lib != d.use_new_insert_lib)
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshUseNewInsertLib), p.use_new_insert_lib);
        // The outside mesher's program goes with its method, so a replay starts the same one.
        const bool ansys = p.volume_meshing == MP::ANSYS;
        const bool abaqus = p.volume_meshing == MP::ABAQUS;
        if (p.volume_meshing != d.volume_meshing ||
            (ansys && (p.ansys_executable != d.ansys_executable || p.ansys_license != d.ansys_license)) ||
            (abaqus && p.abaqus_executable != d.abaqus_executable)) {
            r.AddWordArg(KParams::MeshingParamsKeyword(KParams::kMeshVolumeMeshingMethod),
                         VolumeMesherWord(p.volume_meshing));
            if (ansys) {
                r.AddFileArg(KParams::MeshingParamsKeyword(KParams::kMeshAnsysExecutable), p.ansys_executable);
                r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshAnsysLicense), p.ansys_license);
            } else if (abaqus) {
                r.AddFileArg(KParams::MeshingParamsKeyword(KParams::kMeshAbaqusExecutable), p.abaqus_executable);
            }
        }
        if (p.inclusion_mat_name != d.inclusion_mat_name)
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshInclusionMaterial), p.inclusion_mat_name);
        if (r.keys.Count() > 0) r.EndCommand();
    }
    meshParams = params;
}

void KELCore::SetTransferModel(const KTools::FemModel& femModel, const KTools::FemResults& femResults)
{
    // The results are read while building only: the new data lets go of them before they go.
    KTools::FemResults copy(femResults);
    auto queries = std::make_unique<KTools::MeshTools>(femModel, &copy);
    queries->results = nullptr;
    transferModelQueries = std::move(queries);
}

void KELCore::SetTemplateDefaults(const TemplateParams& params) { templateParams = std::make_unique<TemplateParams>(params); }

int KELCore::SetTrimRegions(const List<int>& regions)
{
    KTools::Logger::Instance().Info("%s", "Set Trim Regions");
    if (recordingOn) {
        recorder.BeginCommand("SetTrimRegions");
        RecordArgs(KParams::TrimRegionsArgs{regions});
        recorder.EndCommand();
    }
    noCrackRegions.Clear();
    for (int i = 0; i < regions.Count(); ++i) noCrackRegions.Append(regions[i]);
    return noCrackRegions.Count();
}

void KELCore::SetUserExtensionsFile(const String& file, const List<UserExtFlags>& flags, bool load)
{
    KTools::Logger::Instance().Info("%s", "Set User Extension File");
    if (recordingOn) {
        List<String> names;
        for (int i = 0; i < flags.Count(); ++i) {
            const String word = KParams::kUserExtensionWords.WordOf(flags[i]);
            if (!word.IsEmpty()) names.Append(word);
        }
        recorder.BeginCommand("SetUserExtensionsFile");
        recorder.AddFileArg(KParams::UserExtensionsKeyword(KParams::kUserExtFileName), file);
        recorder.AddWordArg(KParams::UserExtensionsKeyword(KParams::kUserExtFlags), names);
        recorder.EndCommand();
    }
    if (!load) return;
    UserAPI& host = UserAPI::Instance();
    if (!host.LoadFile(file)) {
        // Python's own account of the failure goes with the error, the user's one report of it.
        KTools::Logger::Instance().Error(KTools::Translate("Python Import Error: %s"), file.CStr());
        throw UserExtensionFailed("Python Import Error", host.ErrorText(), host.ExitStatus());
    }
    int mask = 0;
    for (int i = 0; i < flags.Count(); ++i) mask |= static_cast<int>(flags[i]);
    host.SetExtensionFlags(mask);
    // A hook asked for that the file does not define would never run, without a word.
    const int missing = host.HooksEnabled() & ~host.HooksPresent();
    if (missing != 0) {
        const String hook = UserAPI::HookName(missing & -missing);
        const String why = String::Format(KTools::Translate("%s is not defined in %s"), hook.CStr(), file.CStr());
        KTools::Logger::Instance().Error("%s", why.CStr());
        throw UserExtensionFailed(hook, why);
    }
    if ((host.HooksEnabled() & UserAPI::kOnInitialize) && crackGrowth) {
        if (!host.Initialize(crackGrowth.get())) {
            KTools::Logger::Instance().Error("%s%s", KTools::Translate("Python on_initialize Error: "), file.CStr());
            throw UserExtensionFailed("Python on_initialize Error", host.ErrorText(), host.ExitStatus());
        }
    }
}

bool KELCore::SetWorkingDirectory(const String& directory)
{
    KTools::Logger::Instance().Info("%s", "Set Working Directory");
    if (recordingOn) {
        recorder.BeginCommand("SetWorkingDirectory");
        recorder.AddPathArg(KParams::WorkingDirectoryKeyword(KParams::kWorkingDirectory), directory);
        recorder.EndCommand();
    }
    const String previous = workingDirectory;
    workingDirectory = directory;
    recorder.SetDirectory(directory);
    std::error_code error;
    std::filesystem::current_path(std::filesystem::path(directory.CStr()), error);
    if (error || directory.IsEmpty()) {
        workingDirectory = previous;
        recorder.SetDirectory(previous);
        KTools::Logger::Instance().Warning(KTools::Translate("Error accessing directory: %s"), directory.CStr());
        return false;
    }
    if (directory != previous)
        KTools::Logger::Instance().Warning(KTools::Translate("Work directory set to: %s"), directory.CStr());
    return true;
}

// The reads of the settings front: what the core holds, as it holds it.
const KTools::String& KELCore::BuildDate() const { return buildDate; }

const KTools::String& KELCore::BuildNumber() const { return buildNumber; }

const Recorder& KELCore::CommandRecorder() const { return recorder; }

const Units& KELCore::DisplayUnits() const { return displayUnits; }

const Units& KELCore::FemUnits() const { return femUnits; }

const KTools::String& KELCore::SessionLogName() const { return sessionLogName; }

const KTools::String& KELCore::WorkingDirectory() const { return workingDirectory; }

}  // namespace KCore
