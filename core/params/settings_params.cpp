#include "core/params/settings_params.hpp"

namespace KParams {

namespace {

using U = UnitKind;
using T = TextForm;

using A = TrimRegionsArgs;

// Read by reference: the value a row hands the recorder is the list itself.
const KTools::List<int>& Regions(const A& a) { return a.regions; }

constexpr WordCode kVolumeMeshers[] = {{0, "KELVANE"}, {1, "ANSYS"}, {2, "ABAQUS"}};
constexpr WordCode kUserExtensions[] = {
    {1, "USER_INITIALIZE"}, {2, "USER_NEW_POINT"},   {8, "USER_KINK_ANG"}, {16, "USER_CYCLES_RATE"},
    {32, "USER_TIME_RATE"}, {64, "USER_START_STEP"}, {128, "USER_END_STEP"}};

}  // namespace

const WordTable kVolumeMesherWords{kVolumeMeshers};
const WordTable kUserExtensionWords{kUserExtensions};

const TrimRegionsParam* TrimRegionsTable()
{
    static const TrimRegionsParam kRows[kTrimRegionsRowCount] = {
        {"regions", "the regions of the model that are trimmed away", U::None,
         KEL_PARAM_FIELD(A, regions), nullptr, "    regions : ", &Regions, Recording::Changed},
    };
    return kRows;
}

const EdgeParamsParam* EdgeParamsTable()
{
    using E = EdgeParamsArgs;
    static const EdgeParamsParam kRows[kEdgeParamsRowCount] = {
        {"kink_angle", "the angle between neighbouring faces, in degrees, that makes their common line an edge",
         U::None,
         KEL_PARAM_FIELD(E, kinkAngle), T::Word, false, nullptr},
        {"do_planar_seed", "seed the edges of nearly planar face groups", U::None,
         KEL_PARAM_FIELD(E, doPlanarSeed), T::Word, false, nullptr},
        {"planar_angle", "the angle between neighbouring faces, in degrees, within which they seed one plane", U::None,
         KEL_PARAM_FIELD(E, planarAngle), T::Word, false, nullptr},
        {"planar_facets", "the fewest faces a planar group has", U::None,
         KEL_PARAM_FIELD(E, planarFacets), T::Word, false, nullptr},
        {"retain_lines", "lines kept as edges, each as two points", U::Length,
         KEL_PARAM_FIELD(E, retainLines), T::Word, false, nullptr},
        {"retain_infinite_extent", "per kept line: whether it extends beyond its two points", U::None,
         KEL_PARAM_FIELD(E, retainInfiniteExtent), T::Word, false, nullptr},
        {"retain_tolerance", "per kept line: how far a model line may lie from it", U::Length,
         KEL_PARAM_FIELD(E, retainTolerance), T::Word, false, nullptr},
    };
    return kRows;
}

const MeshingParamsParam* MeshingParamsTable()
{
    using M = MeshingParamsArgs;
    static const MeshingParamsParam kRows[kMeshingParamsRowCount] = {
        {"max_vol_restarts", "the most restarts of the volume mesher", U::None,
         KEL_PARAM_FIELD(M, record.max_vol_restarts), T::Word, false, nullptr},
        {"max_gen_elems", "the most elements the mesher may generate", U::None,
         KEL_PARAM_FIELD(M, record.max_generated_elems), T::Word, false, nullptr},
        {"all_planar_surf_meshing", "mesh every surface as planar", U::None,
         KEL_PARAM_FIELD(M, record.do_all_planar_surf_mesh), T::Word, false, nullptr},
        {"do_surface_smoothing", "smooth the surface mesh", U::None,
         KEL_PARAM_FIELD(M, record.do_3d_surface_smoothing), T::Word, false, nullptr},
        {"do_coarsen_crack_mouth", "coarsen the mesh at the crack mouth", U::None,
         KEL_PARAM_FIELD(M, record.do_coarsen_crack_mouth), T::Word, false, nullptr},
        {"do_surface_refinement", "refine the surface mesh", U::None,
         KEL_PARAM_FIELD(M, record.do_surface_refine), T::Word, false, nullptr},
        {"do_not_coarsen_uncracked", "leave the mesh away from the crack as it is", U::None,
         KEL_PARAM_FIELD(M, record.do_not_coarsen_uncracked), T::Word, false, nullptr},
        {"do_crack_proximity_refinement", "refine the mesh near the crack", U::None,
         KEL_PARAM_FIELD(M, record.do_crack_proximity_refine), T::Word, false, nullptr},
        {"surf_refine_bdry_factor", "the refinement factor of the surface mesh at its boundary", U::None,
         KEL_PARAM_FIELD(M, record.surf_ref_bdry_factor), T::Word, false, nullptr},
        {"surf_near_bdry_factor", "the factor of the surface mesh near its boundary", U::None,
         KEL_PARAM_FIELD(M, record.surf_near_bdry_factor), T::Word, false, nullptr},
        {"surf_max_internal_cel_ratio", "the largest size ratio of inner surface cells", U::None,
         KEL_PARAM_FIELD(M, record.surf_max_intern_ratio), T::Word, false, nullptr},
        {"surf_mesh_density_decay_ratio", "how fast the surface mesh density decays", U::None,
         KEL_PARAM_FIELD(M, record.surf_dens_decay_ratio), T::Word, false, nullptr},
        {"surf_curvature_refinement_factor", "the refinement factor of curved surfaces", U::None,
         KEL_PARAM_FIELD(M, record.surf_curvature_factor), T::Word, false, nullptr},
        {"surf_curvature_refinement_limit", "the limit of the curvature refinement", U::None,
         KEL_PARAM_FIELD(M, record.surf_curvature_limit), T::Word, false, nullptr},
        {"surf_crack_front_decay_ratio", "how fast the surface mesh density decays from the crack front", U::None,
         KEL_PARAM_FIELD(M, record.surf_front_decay_ratio), T::Word, false, nullptr},
        {"optimal_sphere_factor", "the sphere factor of the volume mesher's element placement", U::None,
         KEL_PARAM_FIELD(M, record.optimal_sphere_factor), T::Word, false, nullptr},
        {"optimal_size_factor", "the size factor of the volume mesher's element placement", U::None,
         KEL_PARAM_FIELD(M, record.optimal_size_factor), T::Word, false, nullptr},
        {"volume_refine_factor", "the refinement factor of the volume mesh", U::None,
         KEL_PARAM_FIELD(M, record.volume_refine_factor), T::Word, false, nullptr},
        {"start_node_num", "the first number given to a new node", U::None,
         KEL_PARAM_FIELD(M, record.start_node_num), T::Word, false, nullptr},
        {"start_elem_num", "the first number given to a new element", U::None,
         KEL_PARAM_FIELD(M, record.start_elem_num), T::Word, false, nullptr},
        {"volume_meshing_method", "which mesher fills the volume", U::None,
         KEL_PARAM_FIELD(M, volumeMeshingMethod), T::Word, false, &kVolumeMesherWords},
        {"do_prompt_for_file", "write the outside mesher's files only, without running it", U::None,
         KEL_PARAM_FIELD(M, record.write_files_only), T::Word, false, nullptr},
        {"ansys_executable", "the program of the ANSYS mesher", U::None,
         KEL_PARAM_FIELD(M, record.ansys_executable), T::QuotedFile, false, nullptr},
        {"ansys_license", "the licence the ANSYS mesher runs under", U::None,
         KEL_PARAM_FIELD(M, record.ansys_license), T::Word, false, nullptr},
        {"abaqus_executable", "the program of the ABAQUS mesher", U::None,
         KEL_PARAM_FIELD(M, record.abaqus_executable), T::QuotedFile, false, nullptr},
        {"use_new_insert_lib", "insert flaws with the newer insertion code", U::None,
         KEL_PARAM_FIELD(M, record.use_new_insert_lib), T::Word, false, nullptr},
        {"inclusion_material", "the material name given to an inclusion", U::None,
         KEL_PARAM_FIELD(M, record.inclusion_mat_name), T::Word, false, nullptr},
    };
    return kRows;
}

const UserExtensionsParam* UserExtensionsTable()
{
    using X = UserExtensionsArgs;
    static const UserExtensionsParam kRows[kUserExtensionsRowCount] = {
        {"file_name", "the Python file of the user extensions", U::None, KEL_PARAM_FIELD(X, fileName), T::QuotedFile,
         true, nullptr},
        {"flags", "the hooks of the file that are called", U::None, KEL_PARAM_FIELD(X, flags), T::Word, false,
         &kUserExtensionWords},
    };
    return kRows;
}

const WorkingDirectoryParam* WorkingDirectoryTable()
{
    static const WorkingDirectoryParam kRows[kWorkingDirectoryRowCount] = {
        {"directory", "the folder the programs and the session record work in", U::None,
         KEL_PARAM_FIELD(WorkingDirectoryArgs, directory), T::QuotedFile, true, nullptr},
    };
    return kRows;
}

const GrowthParamsFileParam* GrowthParamsFileTable()
{
    static const GrowthParamsFileParam kRows[kGrowthParamsFileRowCount] = {
        {"file_name", "a growth parameters file read instead of the keywords", U::None,
         KEL_PARAM_FIELD(GrowthParamsFileArgs, fileName), T::QuotedFile, false, nullptr},
    };
    return kRows;
}

}  // namespace KParams
