// The parameter records of a flaw insertion, each set and read here: the meshing parameters, the
// template defaults and the edge-extraction parameters the surface reconstruction is made with.
// Each setter logs its title, writes itself to the session record when the core records (the
// template defaults excepted), then acts.
#include <memory>

#include "core/app/kel_core.hpp"
#include "core/params/settings_params.hpp"
#include "ktools/io/logger.hpp"
#include "mesh_common/template_params.hpp"

namespace KCore {

namespace {

using KTools::List;
using KTools::String;
using KTools::Vec3D;

// The word of a volume mesher code; the mesher's own for a code outside the row's words.
String VolumeMesherWord(int code)
{
    // An empty word is how a code without an entry shows itself here, which is why the next step
    // tests for emptiness and looks up OWN instead. The fallback shapes only the returned word,
    // and the code passed in is left alone.
    const String word = KParams::kVolumeMesherWords.WordOf(code);
    return word.IsEmpty() ? KParams::kVolumeMesherWords.WordOf(Msh3D::MeshParams::OWN) : word;
}

// Doubles compare exactly; a value that is not a number always counts as changed.
bool Differs(double a, double b) { return !(a == b); }

}  // namespace

// Takes the whole parameter set at once, keeps it in meshParams and does no meshing itself. When
// recording is on, it first writes out only those fields that differ from the settings. A new
// field in MeshParams therefore needs its own comparison here to reach the session record, while
// the final assignment carries it into meshParams without further work.
void KELCore::SetMeshingParameters(const Msh3D::MeshParams& params)
{
    KTools::Logger::Instance().Info("%s", "Set Meshing Parameters");
    if (recordingOn) {
        using MP = Msh3D::MeshParams;
        MP d;
        // The baseline is a fresh object filled from the settings on every call, not the
        // meshParams held so far. With max_vol_restarts at 3 in the settings, passing 5 records 5,
        // while passing 3 records nothing for that field, whatever the previous call stored.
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
        // From here the floating-point fields go through Differs, which has no tolerance: 0.1 +
        // 0.2 against a setting of 0.3 is recorded, since the two doubles differ in the last bits.
        // A NaN is recorded even when the setting is NaN as well.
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
        // The method is written when it changes, and also when it stays the same but a detail of
        // the chosen outside mesher changes. With ANSYS in both sets and only the license
        // different, the method word, the executable and the license are all written. A changed
        // Abaqus executable is ignored while ANSYS is selected, because each detail counts only
        // under its own method.
        if (p.volume_meshing != d.volume_meshing ||
            (ansys && (p.ansys_executable != d.ansys_executable || p.ansys_license != d.ansys_license)) ||
            (abaqus && p.abaqus_executable != d.abaqus_executable)) {
            r.AddWordArg(KParams::MeshingParamsKeyword(KParams::kMeshVolumeMeshingMethod),
                         VolumeMesherWord(p.volume_meshing));
            if (ansys) {
                // Both ANSYS details are written even if just one of them differs, so the recorded
                // method always comes with its complete pair.
                r.AddFileArg(KParams::MeshingParamsKeyword(KParams::kMeshAnsysExecutable), p.ansys_executable);
                r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshAnsysLicense), p.ansys_license);
            } else if (abaqus) {
                r.AddFileArg(KParams::MeshingParamsKeyword(KParams::kMeshAbaqusExecutable), p.abaqus_executable);
            }
        }
        if (p.inclusion_mat_name != d.inclusion_mat_name)
            r.AddArg(KParams::MeshingParamsKeyword(KParams::kMeshInclusionMaterial), p.inclusion_mat_name);
        // Arguments were added only for differences, so a set equal to the settings reaches this
        // point with no keys and the command is not ended.
        if (r.keys.Count() > 0) r.EndCommand();
    }
    // Runs whether or not recording is on, and stores all fields, including those left out of the
    // record for matching the settings.
    meshParams = params;
}

// Stores a private copy, so the caller's object may change or go away afterwards. The copy is
// built before the old one is released, which means passing the object StoredTemplates points to
// works too. Any pointer obtained earlier from StoredTemplates is invalid after this call.
void KELCore::SetTemplateDefaults(const TemplateParams& params) { templateParams = std::make_unique<TemplateParams>(params); }

// Records the values, stores them, then rebuilds the reconstruction if a model is present. The
// record may leave out values that do not apply, but the stored parameters receive every argument.
void KELCore::SetEdgeParameters(double kinkAngle, bool planarSeed, double planarAngle, int planarFacets,
                                const List<Vec3D>& retainLines, const List<bool>& infiniteExtent,
                                const List<double>& tolerances)
{
    KTools::Logger::Instance().Info("%s", "Set Edge Parameters");
    if (recordingOn) {
        recorder.BeginCommand("SetEdgeParameters");
        recorder.AddArg(KParams::EdgeParamsKeyword(KParams::kEdgeKinkAngle), kinkAngle);
        // The planar angle and facet count are recorded only when seeding is on. With planarSeed
        // false and planarAngle 20, the record holds neither the flag nor the angle, yet
        // edgeExtractParams.planar_angle still becomes 20.
        if (planarSeed) {
            recorder.AddArg(KParams::EdgeParamsKeyword(KParams::kEdgeDoPlanarSeed), true);
            recorder.AddArg(KParams::EdgeParamsKeyword(KParams::kEdgePlanarAngle), planarAngle);
            recorder.AddArg(KParams::EdgeParamsKeyword(KParams::kEdgePlanarFacets), planarFacets);
        }
        // The count of retainLines alone decides for all three lists: without lines, the extents
        // and tolerances are not recorded even if they have entries.
        if (retainLines.Count() > 0) {
            recorder.AddArg(KParams::EdgeParamsKeyword(KParams::kEdgeRetainLines), retainLines);
            recorder.AddArg(KParams::EdgeParamsKeyword(KParams::kEdgeRetainInfiniteExtent), infiniteExtent);
            recorder.AddArg(KParams::EdgeParamsKeyword(KParams::kEdgeRetainTolerance), tolerances);
        }
        // The kink angle is added unconditionally, so this command has at least one argument and
        // needs no key count before it ends.
        recorder.EndCommand();
    }
    // All fields are set before the rebuild below, which takes no arguments and so cannot be
    // handed the new values directly.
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

// Returns a reference to the member itself, so a later SetMeshingParameters shows through it; copy
// the result to keep the earlier values.
const Msh3D::MeshParams& KELCore::MeshingParameters() const { return meshParams; }

// Null when no template defaults are held, so test before use. The core keeps ownership, and the
// pointer lasts only until the stored object is replaced.
const TemplateParams* KELCore::StoredTemplates() const { return templateParams.get(); }

// Also a live reference: SetEdgeParameters overwrites the fields behind it one by one.
const EdgeExtractParams& KELCore::EdgeParams() const { return edgeExtractParams; }

}  // namespace KCore
