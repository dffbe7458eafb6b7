/*
 * Implements the commands that change settings: load schedule, status file, working directory,
 * growth, edge and meshing parameters, trim regions and user extensions. The constructors that set
 * up their own parameters first give the fields their starting values where needed, then add
 * descriptors, bind fields and index the result. Execute converts words to codes where the core
 * wants codes and hands the values to one of the core's fronts. The echoes print the statement's
 * values, and some leave out what was not given or does not differ from the settings.
 */
#include "kcl/settings/settings_commands.hpp"

#include <string>
#include <utility>

#include "core/app/state/growth_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "kcl/language/command_echo.hpp"
#include "kcl/language/keyword_sets.hpp"
#include "kcl/settings/units_commands.hpp"
#include "ktools/base/except.hpp"

using KTools::List;
using KTools::String;

namespace {

namespace P = KParams;

// "Unrecognized volume meshing option (%s)".
const KclKeywordSet kVolumeMeshers = KclKeywordSetOf(P::kVolumeMesherWords, 117);

// The word of a volume mesher code; the first word for a code outside the set.
String VolumeMesherWord(int code)
{
    // An empty word is taken as the sign of an unknown code, so a settings value outside the table
    // still gives the constructor a usable method word.
    const String word = P::kVolumeMesherWords.WordOf(code);
    return word.IsEmpty() ? P::kVolumeMesherWords.WordOf(0) : word;
}

// The code of a volume mesher word; -1 for a word outside the set.
int VolumeMesherCodeOr(const String& word)
{
    // Unlike the lookup in Execute, this one does not raise an error, which lets the echo run on a
    // word that will be refused later.
    const P::WordCode* w = P::kVolumeMesherWords.Find(word);
    return w != nullptr ? w->code : -1;
}

// "Unrecognized User Extension flag (%s)".
const KclKeywordSet kUserExtFlags = KclKeywordSetOf(P::kUserExtensionWords, 131);

}  // namespace

// ----- SetLoadSchedule, SetStatusFile, SetWorkingDirectory -----

PCmdSetLoadSchedule::PCmdSetLoadSchedule(KCore::KELCore* c, std::ostream* l)
    : KclFileNameCommand("SetLoadSchedule", true, c, l)
{
}

void PCmdSetLoadSchedule::Execute()
{
    // The core pointer is dereferenced unchecked here and in the other Execute methods, so a
    // command may be built without a core but must have one before it runs.
    KCore::GrowthFrontOf(*core).SetLoadSchedule(fileName);
}

void PCmdSetLoadSchedule::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::FileNameKeyword(P::kFnFileName), 19, fileName);
}

PCmdSetStatusFile::PCmdSetStatusFile(KCore::KELCore* c, std::ostream* l) : KclFileNameCommand("SetStatusFile", true, c, l)
{
}

void PCmdSetStatusFile::Execute()
{
    KCore::SettingsFrontOf(*core).SetStatusFile(fileName);
}

PCmdSetWorkingDirectory::PCmdSetWorkingDirectory(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("SetWorkingDirectory", logStream), core(kelCore)
{
    // The reference selects the base that holds the bound fields, which is the type the table's
    // rows refer to.
    WorkingDirectoryArgs& args = *this;
    KclAddTableParams(*this, P::WorkingDirectoryTable(), P::kWorkingDirectoryRowCount, args);
    KclBindTableParams(*this, P::WorkingDirectoryTable(), P::kWorkingDirectoryRowCount, args);
    // Indexing comes last, once the descriptors and bindings it covers are in place.
    IndexParameters();
}

// The core's answer is its warning; a record goes on in the directory it was in.
void PCmdSetWorkingDirectory::Execute()
{
    KCore::SettingsFrontOf(*core).SetWorkingDirectory(directory);
}

void PCmdSetWorkingDirectory::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::WorkingDirectoryKeyword(P::kWorkingDirectory), 18, directory);
}

// ----- SetGrowthParams -----

PCmdSetGrowthParams::PCmdSetGrowthParams(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("SetGrowthParams", logStream), core(kelCore)
{
    // The descriptors' defaults are those of the cleared group.
    GrowthParamMixin::Clear();
    GrowthParamsFileArgs& file = *this;
    // The file name is registered ahead of the growth and variable groups, and the bindings below
    // follow the same order. All three groups share this one command, so their keywords must not
    // clash.
    KclAddTableParams(*this, P::GrowthParamsFileTable(), P::kGrowthParamsFileRowCount, file);
    GrowthParamMixin::AddParams(*this);
    GrowthVariablesMixin::AddParams(*this);
    KclBindTableParams(*this, P::GrowthParamsFileTable(), P::kGrowthParamsFileRowCount, file);
    GrowthParamMixin::BindParams(*this);
    GrowthVariablesMixin::BindParams(*this);
    IndexParameters();
}

void PCmdSetGrowthParams::Execute()
{
    const bool fromFile = fileName.Length() > 0;
    // A file name makes the growth group's own parameters irrelevant, so its Apply is skipped.
    // Without a file, a false result from Apply ends the command before anything reaches the core,
    // and the settings there stay as they were.
    if (!fromFile && !GrowthParamMixin::Apply(*core, log, *this)) return;
    // The variables are settled in both cases, since they go to the core beside the file as well
    // as beside the record.
    GrowthVariablesMixin::Apply();
    // The record pointer is passed even when a file is named; the non-null file name is what tells
    // the core that the parameters come from a file.
    KCore::GrowthFrontOf(*core).SetGrowthParams(&(GrowthParamMixin::record), GrowthVariablesMixin::record,
                                                fromFile ? &fileName : nullptr);
}

void PCmdSetGrowthParams::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    // Mirrors the choice in Execute: with a file only its name is written, because the growth
    // parameters were not applied. The variables follow either way.
    if (fileName.IsEmpty())
        GrowthParamMixin::Echo(out);
    else
        out << ' ' << P::GrowthParamsFileKeyword(P::kGrowthParamsFileName) << " : " << fileName.CStr() << std::endl;
    GrowthVariablesMixin::Echo(out);
}

// ----- SetEdgeParameters -----

PCmdSetEdgeParameters::PCmdSetEdgeParameters(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("SetEdgeParameters", logStream), core(kelCore)
{
    // The configured values must be in the fields before the table is added, because the
    // descriptors take their defaults from the fields. Without a core there is no configuration to
    // ask, and the fields keep their initial values. The three retain parameters are not read from
    // the configuration at all.
    if (core != nullptr) {
        kinkAngle = KCore::SettingsFrontOf(*core).ConfigDouble("SetEdgeParameters.kink_angle");
        doPlanarSeed = KCore::SettingsFrontOf(*core).ConfigBool("SetEdgeParameters.do_planar_seed");
        planarAngle = KCore::SettingsFrontOf(*core).ConfigDouble("SetEdgeParameters.planar_angle");
        planarFacets = KCore::SettingsFrontOf(*core).ConfigInt("SetEdgeParameters.planar_facets");
    }
    EdgeParamsArgs& args = *this;
    KclAddTableParams(*this, P::EdgeParamsTable(), P::kEdgeParamsRowCount, args);
    KclBindTableParams(*this, P::EdgeParamsTable(), P::kEdgeParamsRowCount, args);
    IndexParameters();
}

void PCmdSetEdgeParameters::Execute()
{
    // The values are passed by position, so their order has to match the core's signature. The
    // retain extent and tolerance go along even when retainLines is empty.
    KCore::InsertFrontOf(*core).SetEdgeParameters(kinkAngle, doPlanarSeed, planarAngle, planarFacets, retainLines,
                                                  retainInfiniteExtent, retainTolerance);
}

void PCmdSetEdgeParameters::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::EdgeParamsKeyword(P::kEdgeKinkAngle), 18, kinkAngle);
    EchoLine(out, P::EdgeParamsKeyword(P::kEdgeDoPlanarSeed), 18, doPlanarSeed);
    EchoLine(out, P::EdgeParamsKeyword(P::kEdgePlanarAngle), 18, planarAngle);
    EchoLine(out, P::EdgeParamsKeyword(P::kEdgePlanarFacets), 18, planarFacets);
    // The extent and tolerance qualify the retained lines, so all three are left out when the list
    // is empty. The wider column of 23 belongs to this block alone.
    if (retainLines.Count() > 0) {
        EchoLine(out, P::EdgeParamsKeyword(P::kEdgeRetainLines), 23, retainLines);
        EchoLine(out, P::EdgeParamsKeyword(P::kEdgeRetainInfiniteExtent), 23, retainInfiniteExtent);
        EchoLine(out, P::EdgeParamsKeyword(P::kEdgeRetainTolerance), 23, retainTolerance);
    }
}

// ----- SetMeshingParameters -----

PCmdSetMeshingParameters::PCmdSetMeshingParameters(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("SetMeshingParameters", logStream), core(kelCore)
{
    // Loading comes first so that the descriptors' defaults are the user's settings. The record
    // holds the method as a code while the parameter is a word, so the word is derived from the
    // loaded code before the table is added; a statement that omits the method then converts back
    // to that same code in Execute.
    record.LoadSettings();
    volumeMeshingMethod = VolumeMesherWord(record.volume_meshing);
    MeshingParamsArgs& args = *this;
    KclAddTableParams(*this, P::MeshingParamsTable(), P::kMeshingParamsRowCount, args);
    KclBindTableParams(*this, P::MeshingParamsTable(), P::kMeshingParamsRowCount, args);
    IndexParameters();
}

// The executables are names the core keeps for display and for the record; which program an
// outside mesher starts is the user's own setting, never a record's.
void PCmdSetMeshingParameters::Execute()
{
    // Looked up before the core is called: an unknown word raises message 117 here and the core's
    // meshing parameters stay unchanged. Until this line the record still holds the code from the
    // settings, whatever word was given.
    record.volume_meshing = KclKeywordCode(kVolumeMeshers, volumeMeshingMethod);
    KCore::InsertFrontOf(*core).SetMeshingParameters(record);
}

// Only what differs from the meshing parameters the settings give; the echo runs before the
// method word is looked up, so the method is compared by its word.
void PCmdSetMeshingParameters::Echo(std::ostream& out)
{
    constexpr int width = 32;
    EchoHeader(out, name);
    // Loaded afresh for each echo, so the comparison is with the settings at this moment and not
    // with those the constructor read. If the settings changed in between, a parameter the
    // statement never gave can also appear.
    Msh3D::MeshParams settings;
    settings.LoadSettings();
    const Msh3D::MeshParams& r = record;
    // Doubles compared exactly: a value that is not a number is never equal, so always written.
    const auto number = [&out](P::MeshingParamsRow row, double value, double setting) {
        // For example, 0.5 against a setting of 0.5 writes nothing, while 0.5 against 0.4 writes
        // the line. There is no tolerance, so even a difference in the last digit is shown.
        if (!(value == setting)) EchoLine(out, P::MeshingParamsKeyword(row), width, value);
    };
    const auto flag = [&out](P::MeshingParamsRow row, bool value, bool setting) {
        if (value != setting) EchoLine(out, P::MeshingParamsKeyword(row), width, value);
    };
    if (r.max_generated_elems != settings.max_generated_elems)
        EchoLine(out, P::MeshingParamsKeyword(P::kMeshMaxGenElems), width, r.max_generated_elems);
    number(P::kMeshSurfRefineBdryFactor, r.surf_ref_bdry_factor, settings.surf_ref_bdry_factor);
    number(P::kMeshSurfNearBdryFactor, r.surf_near_bdry_factor, settings.surf_near_bdry_factor);
    flag(P::kMeshAllPlanarSurfMeshing, r.do_all_planar_surf_mesh, settings.do_all_planar_surf_mesh);
    flag(P::kMeshDoSurfaceSmoothing, r.do_3d_surface_smoothing, settings.do_3d_surface_smoothing);
    flag(P::kMeshDoCoarsenCrackMouth, r.do_coarsen_crack_mouth, settings.do_coarsen_crack_mouth);
    flag(P::kMeshDoSurfaceRefinement, r.do_surface_refine, settings.do_surface_refine);
    flag(P::kMeshDoNotCoarsenUncracked, r.do_not_coarsen_uncracked, settings.do_not_coarsen_uncracked);
    if (r.max_vol_restarts != settings.max_vol_restarts)
        EchoLine(out, P::MeshingParamsKeyword(P::kMeshMaxVolRestarts), width, r.max_vol_restarts);
    flag(P::kMeshDoCrackProximityRefinement, r.do_crack_proximity_refine, settings.do_crack_proximity_refine);
    number(P::kMeshSurfMaxInternalCelRatio, r.surf_max_intern_ratio, settings.surf_max_intern_ratio);
    number(P::kMeshSurfMeshDensityDecayRatio, r.surf_dens_decay_ratio, settings.surf_dens_decay_ratio);
    number(P::kMeshSurfCurvatureRefinementFactor, r.surf_curvature_factor, settings.surf_curvature_factor);
    number(P::kMeshSurfCurvatureRefinementLimit, r.surf_curvature_limit, settings.surf_curvature_limit);
    number(P::kMeshSurfCrackFrontDecayRatio, r.surf_front_decay_ratio, settings.surf_front_decay_ratio);
    // The setting's code is turned into a word by the same function the constructor uses, fallback
    // included, so an omitted method compares equal even when the settings hold a code outside the
    // table.
    if (!(volumeMeshingMethod == VolumeMesherWord(settings.volume_meshing))) {
        EchoLine(out, P::MeshingParamsKeyword(P::kMeshVolumeMeshingMethod), width, volumeMeshingMethod);
        // An unknown word gives -1, which matches neither mesher below, so the method line stands
        // alone.
        const int method = VolumeMesherCodeOr(volumeMeshingMethod);
        // The executable and license lines depend on the method and are not compared with the
        // settings. They appear only when the method itself differs from the settings; a changed
        // executable under an unchanged method gets no line.
        if (method == Msh3D::MeshParams::ANSYS) {
            EchoLine(out, P::MeshingParamsKeyword(P::kMeshAnsysExecutable), width, r.ansys_executable);
            EchoLine(out, P::MeshingParamsKeyword(P::kMeshAnsysLicense), width, r.ansys_license);
        } else if (method == Msh3D::MeshParams::ABAQUS) {
            EchoLine(out, P::MeshingParamsKeyword(P::kMeshAbaqusExecutable), width, r.abaqus_executable);
        }
    }
    // The keyword and the record field have different names here: this parameter is held in
    // write_files_only.
    flag(P::kMeshDoPromptForFile, r.write_files_only, settings.write_files_only);
    if (!(r.inclusion_mat_name == settings.inclusion_mat_name))
        EchoLine(out, P::MeshingParamsKeyword(P::kMeshInclusionMaterial), width, r.inclusion_mat_name);
}

// ----- SetTrimRegions -----

PCmdSetTrimRegions::PCmdSetTrimRegions(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("SetTrimRegions", logStream), core(kelCore)
{
    // Descriptors, bindings and echo all come from the mixin; the command adds only the call to
    // the core and the reset.
    TrimRegionsMixin::AddParams(*this);
    TrimRegionsMixin::BindParams(*this);
    IndexParameters();
}

void PCmdSetTrimRegions::Execute()
{
    // The list replaces nothing here; it is passed as bound, and an empty one is passed too.
    KCore::SettingsFrontOf(*core).SetTrimRegions(regions);
}

void PCmdSetTrimRegions::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    TrimRegionsMixin::Echo(out);
}

// The bound list lives in the command object, so it would otherwise remain there after the
// statement has run.
void PCmdSetTrimRegions::Reset() { TrimRegionsMixin::Clear(); }

// ----- SetUserExtensionsFile -----

// The object bears the older singular name, which its binding errors show; the table and the
// echo use the registered one.
PCmdSetUserExtensionsFile::PCmdSetUserExtensionsFile(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("SetUserExtensionFile", logStream), core(kelCore)
{
    UserExtensionsArgs& args = *this;
    KclAddTableParams(*this, P::UserExtensionsTable(), P::kUserExtensionsRowCount, args);
    KclBindTableParams(*this, P::UserExtensionsTable(), P::kUserExtensionsRowCount, args);
    IndexParameters();
}

// The codes in the order given, not a mask.
void PCmdSetUserExtensionsFile::Execute()
{
    List<KCore::UserExtFlags> codes;
    // All words are converted before the core is called, so a word refused with message 131 leaves
    // the core's extension settings untouched. Two words give two entries in the same sequence,
    // where or-ing them would lose the order.
    for (const int code : KclKeywordCodes(kUserExtFlags, flags)) codes.Append(static_cast<KCore::UserExtFlags>(code));
    KCore::SettingsFrontOf(*core).SetUserExtensionsFile(fileName, codes, true);
}

void PCmdSetUserExtensionsFile::Echo(std::ostream& out)
{
    // The literal is used because the name member holds the singular form passed to the
    // constructor; echoing that member would write a different command name from the registered
    // one.
    EchoHeader(out, "SetUserExtensionsFile");
    EchoLine(out, P::UserExtensionsKeyword(P::kUserExtFileName), 18, fileName);
    // The words are written as given and not as codes, so the echo does not depend on the lookup
    // in Execute.
    EchoLine(out, P::UserExtensionsKeyword(P::kUserExtFlags), 18, flags);
}

