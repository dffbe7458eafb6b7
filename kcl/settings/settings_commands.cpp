#include "kcl/settings/settings_commands.hpp"

#include <string>
#include <utility>

#include "core/app/kel_core.hpp"
#include "kcl/language/command_echo.hpp"
#include "kcl/language/keyword_sets.hpp"
#include "kcl/settings/units_commands.hpp"
#include "ktools/base/except.hpp"

using KTools::List;
using KTools::String;

namespace {

using K = KclStorageKind;

// "Unrecognized volume meshing option (%s)".
constexpr KclKeyword kVolumeMesherWords[] = {
    {Msh3D::MeshParams::OWN, "KELVANE"}, {Msh3D::MeshParams::ANSYS, "ANSYS"}, {Msh3D::MeshParams::ABAQUS, "ABAQUS"}};
constexpr KclKeywordSet kVolumeMeshers{kVolumeMesherWords, 3, 117};

// The word of a volume mesher code; the first word for a code outside the set.
const char* VolumeMesherWord(int code)
{
    for (const KclKeyword& w : kVolumeMesherWords)
        if (w.code == code) return w.word;
    return kVolumeMesherWords[0].word;
}

// The code of a volume mesher word; -1 for a word outside the set.
int VolumeMesherCodeOr(const String& word)
{
    for (const KclKeyword& w : kVolumeMesherWords)
        if (word == w.word) return w.code;
    return -1;
}

// "Unrecognized User Extension flag (%s)".
using KC = KCore::KELCore;
constexpr KclKeyword kUserExtFlagWords[] = {
    {KC::USER_INITIALIZE, "USER_INITIALIZE"}, {KC::USER_NEW_POINT, "USER_NEW_POINT"},
    {KC::USER_KINK_ANG, "USER_KINK_ANG"},     {KC::USER_CYCLES_RATE, "USER_CYCLES_RATE"},
    {KC::USER_TIME_RATE, "USER_TIME_RATE"},   {KC::USER_START_STEP, "USER_START_STEP"},
    {KC::USER_END_STEP, "USER_END_STEP"}};
constexpr KclKeywordSet kUserExtFlags{kUserExtFlagWords, 7, 131};

}  // namespace

// ----- SetLoadSchedule, SetStatusFile, SetWorkingDirectory -----

PCmdSetLoadSchedule::PCmdSetLoadSchedule(KCore::KELCore* c, std::ostream* l)
    : KclFileNameCommand("SetLoadSchedule", true, c, l)
{
}

void PCmdSetLoadSchedule::Execute() { core->SetLoadSchedule(fileName); }

void PCmdSetLoadSchedule::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, "file_name", 19, fileName);
}

PCmdSetStatusFile::PCmdSetStatusFile(KCore::KELCore* c, std::ostream* l) : KclFileNameCommand("SetStatusFile", true, c, l)
{
}

void PCmdSetStatusFile::Execute() { core->SetStatusFile(fileName); }

PCmdSetWorkingDirectory::PCmdSetWorkingDirectory(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("SetWorkingDirectory", logStream), core(kelCore)
{
    AddParameter({"directory", kKclSingleQuotedString, true, K::VerbatimString, ""});
    Bind("directory", directory);
    IndexParameters();
}

// The core's answer is its warning; a record goes on in the directory it was in.
void PCmdSetWorkingDirectory::Execute() { core->SetWorkingDirectory(directory); }

void PCmdSetWorkingDirectory::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, "directory", 18, directory);
}

// ----- SetGrowthParams -----

PCmdSetGrowthParams::PCmdSetGrowthParams(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("SetGrowthParams", logStream), core(kelCore)
{
    // The descriptors' defaults are those of the cleared group.
    GrowthParamMixin::Clear();
    AddParameter({"file_name", kKclSingleQuotedString, false, K::VerbatimString, ""});
    GrowthParamMixin::AddParams(*this);
    GrowthVariablesMixin::AddParams(*this);
    Bind("file_name", fileName);
    GrowthParamMixin::BindParams(*this);
    GrowthVariablesMixin::BindParams(*this);
    IndexParameters();
}

void PCmdSetGrowthParams::Execute()
{
    const bool fromFile = fileName.Length() > 0;
    if (!fromFile && !GrowthParamMixin::Apply(*core, log, *this)) return;
    GrowthVariablesMixin::Apply();
    core->SetGrowthParams(&(GrowthParamMixin::record), GrowthVariablesMixin::record, fromFile ? &fileName : nullptr);
}

void PCmdSetGrowthParams::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    if (fileName.IsEmpty())
        GrowthParamMixin::Echo(out);
    else
        out << " file_name : " << fileName.CStr() << std::endl;
    GrowthVariablesMixin::Echo(out);
}

// ----- SetEdgeParameters -----

PCmdSetEdgeParameters::PCmdSetEdgeParameters(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("SetEdgeParameters", logStream), core(kelCore)
{
    if (core != nullptr) {
        kinkAngle = core->ConfigDouble("SetEdgeParameters.kink_angle");
        doPlanarSeed = core->ConfigBool("SetEdgeParameters.do_planar_seed");
        planarAngle = core->ConfigDouble("SetEdgeParameters.planar_angle");
        planarFacets = core->ConfigInt("SetEdgeParameters.planar_facets");
    }
    AddParameter({"kink_angle", kKclNumber, false, K::Double, kinkAngle});
    AddParameter({"do_planar_seed", kKclBool, false, K::Bool, doPlanarSeed});
    AddParameter({"planar_angle", kKclNumber, false, K::Double, planarAngle});
    AddParameter({"planar_facets", kKclNumber, false, K::Int, planarFacets});
    AddParameter({"retain_lines", kKclNumberListList, false, K::Vec3DList, &retainLines});
    AddParameter({"retain_infinite_extent", kKclBoolList, false, K::BoolList, &retainInfiniteExtent});
    AddParameter({"retain_tolerance", kKclNumberList, false, K::DoubleList, &retainTolerance});
    Bind("kink_angle", kinkAngle);
    Bind("do_planar_seed", doPlanarSeed);
    Bind("planar_angle", planarAngle);
    Bind("planar_facets", planarFacets);
    Bind("retain_lines", retainLines);
    Bind("retain_infinite_extent", retainInfiniteExtent);
    Bind("retain_tolerance", retainTolerance);
    IndexParameters();
}

void PCmdSetEdgeParameters::Execute()
{
    core->SetEdgeParameters(kinkAngle, doPlanarSeed, planarAngle, planarFacets, retainLines, retainInfiniteExtent,
                            retainTolerance);
}

void PCmdSetEdgeParameters::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, "kink_angle", 18, kinkAngle);
    EchoLine(out, "do_planar_seed", 18, doPlanarSeed);
    EchoLine(out, "planar_angle", 18, planarAngle);
    EchoLine(out, "planar_facets", 18, planarFacets);
    if (retainLines.Count() > 0) {
        EchoLine(out, "retain_lines", 23, retainLines);
        EchoLine(out, "retain_infinite_extent", 23, retainInfiniteExtent);
        EchoLine(out, "retain_tolerance", 23, retainTolerance);
    }
}

// ----- SetMeshingParameters -----

PCmdSetMeshingParameters::PCmdSetMeshingParameters(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("SetMeshingParameters", logStream), core(kelCore)
{
    record.LoadSettings();
    volumeMeshingMethod = VolumeMesherWord(record.volume_meshing);
    const Msh3D::MeshParams& d = record;
    AddParameter({"max_vol_restarts", kKclNumber, false, K::Int, d.max_vol_restarts});
    AddParameter({"max_gen_elems", kKclNumber, false, K::Int, d.max_generated_elems});
    AddParameter({"all_planar_surf_meshing", kKclBool, false, K::Bool, d.do_all_planar_surf_mesh});
    AddParameter({"do_surface_smoothing", kKclBool, false, K::Bool, d.do_3d_surface_smoothing});
    AddParameter({"do_coarsen_crack_mouth", kKclBool, false, K::Bool, d.do_coarsen_crack_mouth});
    AddParameter({"do_surface_refinement", kKclBool, false, K::Bool, d.do_surface_refine});
    AddParameter({"do_not_coarsen_uncracked", kKclBool, false, K::Bool, d.do_not_coarsen_uncracked});
    AddParameter({"do_crack_proximity_refinement", kKclBool, false, K::Bool, d.do_crack_proximity_refine});
    AddParameter({"surf_refine_bdry_factor", kKclNumber, false, K::Double, d.surf_ref_bdry_factor});
    AddParameter({"surf_near_bdry_factor", kKclNumber, false, K::Double, d.surf_near_bdry_factor});
    AddParameter({"surf_max_internal_cel_ratio", kKclNumber, false, K::Double, d.surf_max_intern_ratio});
    AddParameter({"surf_mesh_density_decay_ratio", kKclNumber, false, K::Double, d.surf_dens_decay_ratio});
    AddParameter({"surf_curvature_refinement_factor", kKclNumber, false, K::Double, d.surf_curvature_factor});
    AddParameter({"surf_curvature_refinement_limit", kKclNumber, false, K::Double, d.surf_curvature_limit});
    AddParameter({"surf_crack_front_decay_ratio", kKclNumber, false, K::Double, d.surf_front_decay_ratio});
    AddParameter({"optimal_sphere_factor", kKclNumber, false, K::Double, d.optimal_sphere_factor});
    AddParameter({"optimal_size_factor", kKclNumber, false, K::Double, d.optimal_size_factor});
    AddParameter({"volume_refine_factor", kKclNumber, false, K::Double, d.volume_refine_factor});
    AddParameter({"start_node_num", kKclNumber, false, K::Int, d.start_node_num});
    AddParameter({"start_elem_num", kKclNumber, false, K::Int, d.start_elem_num});
    AddParameter({"volume_meshing_method", kKclString, false, K::EscapedString, volumeMeshingMethod});
    AddParameter({"do_prompt_for_file", kKclBool, false, K::Bool, d.write_files_only});
    AddParameter({"ansys_executable", kKclSingleQuotedString, false, K::VerbatimString, d.ansys_executable});
    AddParameter({"ansys_license", kKclString, false, K::EscapedString, d.ansys_license});
    AddParameter({"abaqus_executable", kKclSingleQuotedString, false, K::VerbatimString, d.abaqus_executable});
    AddParameter({"use_new_insert_lib", kKclBool, false, K::Bool, d.use_new_insert_lib});
    AddParameter({"inclusion_material", kKclString, false, K::EscapedString, d.inclusion_mat_name});
    Msh3D::MeshParams& r = record;
    Bind("max_vol_restarts", r.max_vol_restarts);
    Bind("max_gen_elems", r.max_generated_elems);
    Bind("all_planar_surf_meshing", r.do_all_planar_surf_mesh);
    Bind("do_surface_smoothing", r.do_3d_surface_smoothing);
    Bind("do_coarsen_crack_mouth", r.do_coarsen_crack_mouth);
    Bind("do_surface_refinement", r.do_surface_refine);
    Bind("do_not_coarsen_uncracked", r.do_not_coarsen_uncracked);
    Bind("do_crack_proximity_refinement", r.do_crack_proximity_refine);
    Bind("surf_refine_bdry_factor", r.surf_ref_bdry_factor);
    Bind("surf_near_bdry_factor", r.surf_near_bdry_factor);
    Bind("surf_max_internal_cel_ratio", r.surf_max_intern_ratio);
    Bind("surf_mesh_density_decay_ratio", r.surf_dens_decay_ratio);
    Bind("surf_curvature_refinement_factor", r.surf_curvature_factor);
    Bind("surf_curvature_refinement_limit", r.surf_curvature_limit);
    Bind("surf_crack_front_decay_ratio", r.surf_front_decay_ratio);
    Bind("optimal_sphere_factor", r.optimal_sphere_factor);
    Bind("optimal_size_factor", r.optimal_size_factor);
    Bind("volume_refine_factor", r.volume_refine_factor);
    Bind("start_node_num", r.start_node_num);
    Bind("start_elem_num", r.start_elem_num);
    Bind("volume_meshing_method", volumeMeshingMethod);
    Bind("do_prompt_for_file", r.write_files_only);
    Bind("ansys_executable", r.ansys_executable);
    Bind("ansys_license", r.ansys_license);
    Bind("abaqus_executable", r.abaqus_executable);
    Bind("use_new_insert_lib", r.use_new_insert_lib);
    Bind("inclusion_material", r.inclusion_mat_name);
    IndexParameters();
}

// The executables are names the core keeps for display and for the record; which program an
// outside mesher starts is the user's own setting, never a record's.
void PCmdSetMeshingParameters::Execute()
{
    record.volume_meshing = KclKeywordCode(kVolumeMeshers, volumeMeshingMethod);
    core->SetMeshingParameters(record);
}

// Only what differs from the meshing parameters the settings give; the echo runs before the
// method word is looked up, so the method is compared by its word.
void PCmdSetMeshingParameters::Echo(std::ostream& out)
{
    constexpr int width = 32;
    EchoHeader(out, name);
    Msh3D::MeshParams settings;
    settings.LoadSettings();
    const Msh3D::MeshParams& r = record;
    // Doubles compared exactly: a value that is not a number is never equal, so always written.
    const auto number = [&out](const char* label, double value, double setting) {
        if (!(value == setting)) EchoLine(out, label, width, value);
    };
    const auto flag = [&out](const char* label, bool value, bool setting) {
        if (value != setting) EchoLine(out, label, width, value);
    };
    if (r.max_generated_elems != settings.max_generated_elems)
        EchoLine(out, "max_gen_elems", width, r.max_generated_elems);
    number("surf_refine_bdry_factor", r.surf_ref_bdry_factor, settings.surf_ref_bdry_factor);
    number("surf_near_bdry_factor", r.surf_near_bdry_factor, settings.surf_near_bdry_factor);
    flag("all_planar_surf_meshing", r.do_all_planar_surf_mesh, settings.do_all_planar_surf_mesh);
    flag("do_surface_smoothing", r.do_3d_surface_smoothing, settings.do_3d_surface_smoothing);
    flag("do_coarsen_crack_mouth", r.do_coarsen_crack_mouth, settings.do_coarsen_crack_mouth);
    flag("do_surface_refinement", r.do_surface_refine, settings.do_surface_refine);
    flag("do_not_coarsen_uncracked", r.do_not_coarsen_uncracked, settings.do_not_coarsen_uncracked);
    if (r.max_vol_restarts != settings.max_vol_restarts) EchoLine(out, "max_vol_restarts", width, r.max_vol_restarts);
    flag("do_crack_proximity_refinement", r.do_crack_proximity_refine, settings.do_crack_proximity_refine);
    number("surf_max_internal_cel_ratio", r.surf_max_intern_ratio, settings.surf_max_intern_ratio);
    number("surf_mesh_density_decay_ratio", r.surf_dens_decay_ratio, settings.surf_dens_decay_ratio);
    number("surf_curvature_refinement_factor", r.surf_curvature_factor, settings.surf_curvature_factor);
    number("surf_curvature_refinement_limit", r.surf_curvature_limit, settings.surf_curvature_limit);
    number("surf_crack_front_decay_ratio", r.surf_front_decay_ratio, settings.surf_front_decay_ratio);
    if (!(volumeMeshingMethod == VolumeMesherWord(settings.volume_meshing))) {
        EchoLine(out, "volume_meshing_method", width, volumeMeshingMethod);
        const int method = VolumeMesherCodeOr(volumeMeshingMethod);
        if (method == Msh3D::MeshParams::ANSYS) {
            EchoLine(out, "ansys_executable", width, r.ansys_executable);
            EchoLine(out, "ansys_license", width, r.ansys_license);
        } else if (method == Msh3D::MeshParams::ABAQUS) {
            EchoLine(out, "abaqus_executable", width, r.abaqus_executable);
        }
    }
    flag("do_prompt_for_file", r.write_files_only, settings.write_files_only);
    if (!(r.inclusion_mat_name == settings.inclusion_mat_name))
        EchoLine(out, "inclusion_material", width, r.inclusion_mat_name);
}

// ----- SetTrimRegions -----

PCmdSetTrimRegions::PCmdSetTrimRegions(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("SetTrimRegions", logStream), core(kelCore)
{
    TrimRegionsMixin::AddParams(*this);
    TrimRegionsMixin::BindParams(*this);
    IndexParameters();
}

void PCmdSetTrimRegions::Execute() { core->SetTrimRegions(regions); }

void PCmdSetTrimRegions::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    TrimRegionsMixin::Echo(out);
}

void PCmdSetTrimRegions::Reset() { TrimRegionsMixin::Clear(); }

// ----- SetUserExtensionsFile -----

// The object bears the older singular name, which its binding errors show; the table and the
// echo use the registered one.
PCmdSetUserExtensionsFile::PCmdSetUserExtensionsFile(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("SetUserExtensionFile", logStream), core(kelCore)
{
    AddParameter({"file_name", kKclSingleQuotedString, true, K::VerbatimString, ""});
    AddParameter({"flags", kKclStringList, false, K::EscapedStringList, &flags});
    Bind("file_name", fileName);
    Bind("flags", flags);
    IndexParameters();
}

// The codes in the order given, not a mask.
void PCmdSetUserExtensionsFile::Execute()
{
    List<KCore::KELCore::UserExtFlags> codes;
    for (const int code : KclKeywordCodes(kUserExtFlags, flags))
        codes.Append(static_cast<KCore::KELCore::UserExtFlags>(code));
    core->SetUserExtensionsFile(fileName, codes, true);
}

void PCmdSetUserExtensionsFile::Echo(std::ostream& out)
{
    EchoHeader(out, "SetUserExtensionsFile");
    EchoLine(out, "file_name", 18, fileName);
    EchoLine(out, "flags", 18, flags);
}

// ----- The table -----

void AddSettingsCommands(KclCommandTable& table, KCore::KELCore* core, std::ostream* log)
{
    const auto enter = [&table](const char* key, std::unique_ptr<KclCommand> command) {
        table.Insert(String(key), std::move(command));
    };
    enter("SetEdgeParameters", std::make_unique<PCmdSetEdgeParameters>(core, log));
    enter("SetGrowthParams", std::make_unique<PCmdSetGrowthParams>(core, log));
    enter("SetLoadSchedule", std::make_unique<PCmdSetLoadSchedule>(core, log));
    enter("SetMeshingParameters", std::make_unique<PCmdSetMeshingParameters>(core, log));
    enter("SetStatusFile", std::make_unique<PCmdSetStatusFile>(core, log));
    enter("SetTrimRegions", std::make_unique<PCmdSetTrimRegions>(core, log));
    // The object bears the older singular name, which its binding errors show.
    enter("SetUserExtensionsFile", std::make_unique<PCmdSetUserExtensionsFile>(core, log));
    enter("SetWorkingDirectory", std::make_unique<PCmdSetWorkingDirectory>(core, log));
    AddUnitsCommands(table, core, log);
}
