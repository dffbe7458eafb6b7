#pragma once
// The one list of the program's commands: a row a command, with its name, the line the reference
// page shows under it, how the batch program and the scripting module each make its object, and
// the method of PyKEL's KELApp it has. The batch command table, the module's command table, the
// module's method list and the reference page are all made from these rows, so a command is
// added by its row alone (beside its command class and the core operation it runs).
#include <cstddef>
#include <memory>
#include <ostream>
#include <string_view>

#include "kcl/analysis/model_commands.hpp"
#include "kcl/files/write_commands.hpp"
#include "kcl/fretting/fretting_commands.hpp"
#include "kcl/growth/fracture_commands.hpp"
#include "kcl/growth/growth_commands.hpp"
#include "kcl/insert/flaw_insert_commands.hpp"
#include "kcl/language/kcl_command.hpp"
#include "kcl/module_commands.hpp"
#include "kcl/settings/settings_commands.hpp"
#include "kcl/settings/units_commands.hpp"
#include "kcl/tractions/traction_commands.hpp"

namespace KCore {
class KELCore;
}

namespace KclRows {

/// What a command object is made on: the core, the log stream (may be null) and the program's
/// arguments (none in the scripting module).
struct CommandSite {
    KCore::KELCore* core = nullptr;
    std::ostream* log = nullptr;
    int argc = 0;
    char** argv = nullptr;
};

using Factory = std::unique_ptr<KclCommand> (*)(const CommandSite&);

/// The method of KELApp a row has: none, one that runs the module's command of the row's name
/// (a call fails when the module holds none), or one of the module's own that runs no command.
enum class Method { kNone, kCommand, kOwn };

struct CommandRow {
    const char* name;        ///< as a record file and a script spell it, exactly
    const char* summary;     ///< the command's line on the reference page; null when no table holds it
    Factory batch;           ///< the batch program's object; null when the language has no such command
    Factory module;          ///< the scripting module's object; null when the module holds none
    Method method;           ///< KELApp's method of the name
    const char* methodDoes;  ///< the meaning of a method of the module's own; null otherwise
};

template <class C>
std::unique_ptr<KclCommand> Make(const CommandSite& site)
{
    return std::make_unique<C>(site.core, site.log);
}

// The commands that play other records or run other programs keep the program's arguments.
template <class C>
std::unique_ptr<KclCommand> MakeWithArguments(const CommandSite& site)
{
    return std::make_unique<C>(site.core, site.log, site.argc, site.argv);
}

// A script's growth that fails raises: a script goes on after it only when it catches the error.
inline std::unique_ptr<KclCommand> MakeRaisingGrowth(const CommandSite& site)
{
    auto command = std::make_unique<PCmdAutoGrowth>(site.core, site.log);
    command->raiseStepFailure = true;
    return command;
}

using M = Method;

// In the order of KELApp's methods; the commands without a method stand beside their kin. The
// order of a table's inserts does not matter: every lookup is by name.
inline constexpr CommandRow kCommandRows[] = {
    {"GetBuildInfo", "prints the program's build number and date", &Make<PCmdGetBuildInfo>, &Make<PCmdGetBuildInfo>,
     M::kOwn, "the program's build number and date as text"},
    {"AutoGrowth",
     "grows the cracks over many steps: each step analyses the model, computes the SIFs, grows the fronts and remeshes",
     &Make<PCmdAutoGrowth>, &MakeRaisingGrowth, M::kCommand, nullptr},
    {"ComputeCOD", "computes the crack opening displacements along the crack fronts", &Make<PCmdComputeCOD>,
     &Make<PCmdComputeCOD>, M::kCommand, nullptr},
    {"ComputeGrowthParams", "computes the growth quantities (rates, kink angles, extensions) from the computed SIFs",
     &Make<PCmdComputeGrowthParams>, &Make<PCmdComputeGrowthParams>, M::kCommand, nullptr},
    {"ComputeJRings", "computes the J-integral ring by ring of the crack-front template", &Make<PCmdComputeJRings>,
     &Make<PCmdComputeJRings>, M::kCommand, nullptr},
    {"ComputeSif", "computes the stress intensity factors along the crack fronts from the analysis results",
     &Make<PCmdComputeSif>, &Make<PCmdComputeSif>, M::kCommand, nullptr},
    {"CheckGrowthStatus", "tells whether the growth of a step is normal, critical or at its threshold",
     &Make<PCmdCheckGrowthStatus>, &Make<PCmdCheckGrowthStatus>, M::kCommand, nullptr},
    {"CloseModel", "closes the current model and forgets its results, flaws and growth state", &Make<PCmdCloseModel>,
     &Make<PCmdCloseModel>, M::kCommand, nullptr},
    {"CrackTractConst", "adds a constant crack-face traction", &Make<PCmdCrackTractConst>, &Make<PCmdCrackTractConst>,
     M::kCommand, nullptr},
    {"CrackTractDelete", "deletes a crack-face traction", &Make<PCmdCrackTractDelete>, &Make<PCmdCrackTractDelete>,
     M::kCommand, nullptr},
    {"CrackTractExternalDist", "adds a crack-face traction from the stresses of another model's results",
     &Make<PCmdCrackTractExternalDist>, &Make<PCmdCrackTractExternalDist>, M::kCommand, nullptr},
    {"CrackTractSurface", "adds a crack-face traction of a surface treatment (residual stress below a surface)",
     &Make<PCmdCrackTractSurface>, &Make<PCmdCrackTractSurface>, M::kCommand, nullptr},
    {"CrackTract1DPoly", "adds a crack-face traction that is a polynomial of the distance from a point",
     &Make<PCmdCrackTract1DPoly>, nullptr, M::kCommand, nullptr},
    {"CrackTract1DRad", "adds a crack-face traction given as a table over the distance from a point",
     &Make<PCmdCrackTract1DRad>, &Make<PCmdCrackTract1DRad>, M::kCommand, nullptr},
    {"CrackTract2DRad", "adds a crack-face traction given as a table over two distances", &Make<PCmdCrackTract2DRad>,
     &Make<PCmdCrackTract2DRad>, M::kCommand, nullptr},
    {"DebugDumpGrowthData", "writes the growth parameters section to a file, for checking",
     &Make<PCmdDebugDumpGrowthData>, nullptr, M::kNone, nullptr},
    {"Exit", "writes the growth stop reasons to the status file", nullptr, &Make<PCmdExit>, M::kCommand, nullptr},
    {"FatigueLife", "integrates the fatigue life of the cracks over a load schedule with the growth parameters given",
     nullptr, &Make<PCmdFatigueLife>, M::kCommand, nullptr},
    {"FretModelImport", "imports a fretting contact model", &Make<PCmdFretModelImport>, &Make<PCmdFretModelImport>,
     M::kCommand, nullptr},
    {"FretNucleationCycles", "computes the fretting nucleation cycles", &Make<PCmdFretNucleationCycles>,
     &Make<PCmdFretNucleationCycles>, M::kCommand, nullptr},
    {"FretNucleationDataImport", "imports fretting nucleation data", &Make<PCmdFretNucleationDataImport>,
     &Make<PCmdFretNucleationDataImport>, M::kCommand, nullptr},
    {"GrowCrack", "grows the crack fronts one step from the computed SIFs and fits the new fronts",
     &Make<PCmdGrowCrack>, &Make<PCmdGrowCrack>, M::kCommand, nullptr},
    {"GrowCrackFromFile", "grows the cracks one step to fronts read from files", &Make<PCmdGrowCrackFromFile>,
     &Make<PCmdGrowCrackFromFile>, M::kCommand, nullptr},
    {"GrowMergeCrack", "grows the crack fronts one step and merges fronts that meet", &Make<PCmdGrowMergeCrack>,
     nullptr, M::kNone, nullptr},
    {"Include", "plays the statements of another record file", &MakeWithArguments<PCmdInclude>, nullptr, M::kNone,
     nullptr},
    {"InsertFileFlaw", "inserts a flaw read from a crack file into the model and remeshes round it",
     &Make<PCmdInsertFileFlaw>, &Make<PCmdInsertFileFlaw>, M::kCommand, nullptr},
    {"InsertMergedFlaw", "inserts the flaw the merging of several flaws gives", &Make<PCmdInsertMergedFlaw>, nullptr,
     M::kNone, nullptr},
    {"InsertMultFileFlaw", "inserts several flaws read from crack files", &Make<PCmdInsertMultFileFlaw>,
     &Make<PCmdInsertMultFileFlaw>, M::kCommand, nullptr},
    {"InsertMultParamFlaw", "inserts several flaws given by their shapes and sizes", &Make<PCmdInsertMultParamFlaw>,
     &Make<PCmdInsertMultParamFlaw>, M::kCommand, nullptr},
    {"InsertParamFlaw", "inserts a flaw given by its shape and size into the model and remeshes round it",
     &Make<PCmdInsertParamFlaw>, &Make<PCmdInsertParamFlaw>, M::kCommand, nullptr},
    {"InsertUserBdryFlaw", "inserts a crack given by the points of its front (its boundary)",
     &Make<PCmdInsertUserBdryFlaw>, &Make<PCmdInsertUserBdryFlaw>, M::kCommand, nullptr},
    {"InsertUserMeshFlaw", "inserts a flaw given by its own mesh", &Make<PCmdInsertUserMeshFlaw>,
     &Make<PCmdInsertUserMeshFlaw>, M::kCommand, nullptr},
    {"IntegrateStep", "integrates the growth rates over a load schedule to the cycles or time of one step",
     &Make<PCmdIntegrateStep>, &Make<PCmdIntegrateStep>, M::kCommand, nullptr},
    {"OpenFdbModel", "opens a case from its database file", &Make<PCmdOpenFdbModel>, &Make<PCmdOpenFdbModel>,
     M::kCommand, nullptr},
    {"OpenMeshModel", "opens an FE model deck (ABAQUS, ANSYS or NASTRAN) as the uncracked model",
     &Make<PCmdOpenMeshModel>, &Make<PCmdOpenMeshModel>, M::kCommand, nullptr},
    {"ReadCIData", "reads the contour-integral output of the analysis code", &Make<PCmdReadCIData>, nullptr,
     M::kNone, nullptr},
    {"ReadResponse", "reads the analysis results of the cracked model", &Make<PCmdReadResponse>,
     &Make<PCmdReadResponse>, M::kCommand, nullptr},
    {"ReadFullGrowthHist", "reads a full crack growth history", &Make<PCmdReadFullGrowthHist>,
     &Make<PCmdReadFullGrowthHist>, M::kCommand, nullptr},
    {"ReadGrowthParams", "reads the growth parameters from a file", &Make<PCmdReadGrowthParams>,
     &Make<PCmdReadGrowthParams>, M::kCommand, nullptr},
    {"RunAnalysis", "writes the cracked model for the analysis code and runs the analysis", &Make<PCmdRunAnalysis>,
     &Make<PCmdRunAnalysis>, M::kCommand, nullptr},
    {"SaveFdbModel", "saves the case to its database file", &Make<PCmdSaveFdbModel>, &Make<PCmdSaveFdbModel>,
     M::kCommand, nullptr},
    {"SaveGrowthParams", "saves the growth parameters to a file", &Make<PCmdSaveGrowthParams>, nullptr, M::kNone,
     nullptr},
    {"SaveMeshModel", "writes the cracked mesh model in the analysis code's format", &Make<PCmdSaveMeshModel>,
     &Make<PCmdSaveMeshModel>, M::kCommand, nullptr},
    {"SetDisplayUnits", "sets the units the results are shown in", &Make<PCmdSetDisplayUnits>,
     &Make<PCmdSetDisplayUnits>, M::kCommand, nullptr},
    {"SetEdgeParameters", "sets how the edges of the model's surface are found", &Make<PCmdSetEdgeParameters>,
     &Make<PCmdSetEdgeParameters>, M::kCommand, nullptr},
    {"SetFemUnits", "sets the units of the FE model", &Make<PCmdSetFemUnits>, &Make<PCmdSetFemUnits>, M::kCommand,
     nullptr},
    {"SetGrowthParams", "sets the crack growth parameters: growth type, extension, kink angle, load model",
     &Make<PCmdSetGrowthParams>, &Make<PCmdSetGrowthParams>, M::kCommand, nullptr},
    {"SetLoadSchedule", "sets the load schedule of the growth", &Make<PCmdSetLoadSchedule>, nullptr, M::kNone,
     nullptr},
    // A method the module has always listed, with no command behind it.
    {"SetMaterial", nullptr, nullptr, nullptr, M::kCommand, nullptr},
    {"SetMeshingParameters", "sets the meshing parameters of the remesh round a flaw",
     &Make<PCmdSetMeshingParameters>, &Make<PCmdSetMeshingParameters>, M::kCommand, nullptr},
    {"SetStatusFile", "names the status file of the run", &Make<PCmdSetStatusFile>, nullptr, M::kNone, nullptr},
    {"SetTrimRegions", "sets the regions whose elements a flaw insertion keeps unchanged", &Make<PCmdSetTrimRegions>,
     &Make<PCmdSetTrimRegions>, M::kCommand, nullptr},
    {"SetWorkingDirectory", "changes the folder the programs and the session record work in",
     &Make<PCmdSetWorkingDirectory>, &Make<PCmdSetWorkingDirectory>, M::kCommand, nullptr},
    {"SetUnits", "sets the units of the FE model (as SetFemUnits)", &Make<PCmdSetUnits>, &Make<PCmdSetUnits>,
     M::kCommand, nullptr},
    // The object bears the older singular name, which its binding errors show.
    {"SetUserExtensionsFile", "loads the user's Python extensions file and names the hooks it serves",
     &Make<PCmdSetUserExtensionsFile>, &Make<PCmdSetUserExtensionsFile>, M::kCommand, nullptr},
    {"SifHistory", "computes the history of the SIFs along a path through the growth steps", &Make<PCmdSifHistory>,
     &Make<PCmdSifHistory>, M::kCommand, nullptr},
    {"Submodeler", "cuts a submodel round the cracks out of the model", &MakeWithArguments<PCmdSubmodeler>,
     &MakeWithArguments<PCmdSubmodeler>, M::kCommand, nullptr},
    {"WriteCOD", "writes the crack opening displacements to a table file", &Make<PCmdWriteCOD>, &Make<PCmdWriteCOD>,
     M::kCommand, nullptr},
    {"WriteQuillon", "writes the crack data file of the growth history", &Make<PCmdWriteQuillon>,
     &Make<PCmdWriteQuillon>, M::kCommand, nullptr},
    {"WriteCrackGeometry", "writes the crack surface as vertices and triangles", nullptr,
     &Make<PCmdWriteCrackGeometry>, M::kCommand, nullptr},
    {"WriteFatigueData", "writes the fatigue data to a table file", &Make<PCmdWriteFatigueData>,
     &Make<PCmdWriteFatigueData>, M::kCommand, nullptr},
    {"WriteGrowthData", "writes the growth data to a table file", &Make<PCmdWriteGrowthData>,
     &Make<PCmdWriteGrowthData>, M::kCommand, nullptr},
    {"WriteGrowthParams", "writes the growth parameters to a file", &Make<PCmdWriteGrowthParams>,
     &Make<PCmdWriteGrowthParams>, M::kCommand, nullptr},
    {"WriteGrowthPathData", "writes the growth data along a path to a table file", &Make<PCmdWriteGrowthPathData>,
     nullptr, M::kNone, nullptr},
    {"WriteGrowthRateFile", "writes the growth rates to a file", &Make<PCmdWriteGrowthRateFile>,
     &Make<PCmdWriteGrowthRateFile>, M::kCommand, nullptr},
    {"WriteInternal", "writes the elastic matrices of the materials to a file", &Make<PCmdWriteInternal>, nullptr,
     M::kNone, nullptr},
    {"WriteJInt", "writes the J-integral values to a table file", &Make<PCmdWriteJInt>, &Make<PCmdWriteJInt>,
     M::kCommand, nullptr},
    {"WriteKDerivData", "writes the K-derivative data of the crack fronts to a file", &Make<PCmdWriteKDerivData>,
     nullptr, M::kNone, nullptr},
    {"WriteResolvedSif", "writes the resolved SIFs to a table file", &Make<PCmdWriteResolved>,
     &Make<PCmdWriteResolved>, M::kCommand, nullptr},
    {"WriteResolvedMaxDir", "writes the maximum resolved SIF directions to a table file",
     &Make<PCmdWriteResolvedMaxDir>, &Make<PCmdWriteResolvedMaxDir>, M::kCommand, nullptr},
    {"WriteResolvedSifPath", "writes the resolved SIFs along a path to a table file", &Make<PCmdWriteResolvedSifPath>,
     nullptr, M::kNone, nullptr},
    {"WriteResolvedMaxDirPath", "writes the maximum resolved SIF directions along a path to a table file",
     &Make<PCmdWriteResolvedMaxDirPath>, nullptr, M::kNone, nullptr},
    {"WriteSERR", "writes the electrostatic energy release rates to a table file", &Make<PCmdWriteSERR>,
     &Make<PCmdWriteSERR>, M::kCommand, nullptr},
    {"WriteSif", "writes the SIFs along the crack fronts to a table file", &Make<PCmdWriteSif>, &Make<PCmdWriteSif>,
     M::kCommand, nullptr},
    {"WriteSifPath", "writes the SIFs along a path to a table file", &Make<PCmdWriteSifPath>, &Make<PCmdWriteSifPath>,
     M::kCommand, nullptr},
    {"WriteSifHistory", "writes the SIF history to a file", &Make<PCmdWriteSifHistory>, &Make<PCmdWriteSifHistory>,
     M::kCommand, nullptr},
    {"WriteStdTempData",
     "writes the node sets of the crack-front templates with their coordinates and displacements",
     &Make<PCmdWriteStdTempData>, &Make<PCmdWriteStdTempData>, M::kCommand, nullptr},
    {"TestDumpFemModel", "writes the nodes and solid elements of the current model to a test file",
     &Make<PCmdTestDumpFemModel>, &Make<PCmdTestDumpFemModel>, M::kCommand, nullptr},
    {"TestDumpReconGroups", "writes the face groups of the surface reconstruction to a file, for checking",
     &Make<PCmdTestDumpReconGroups>, &Make<PCmdTestDumpReconGroups>, M::kCommand, nullptr},
    {"SetPreference", nullptr, nullptr, nullptr, M::kOwn, "sets a settings key for this run: section, key, value"},
    {"GetQuillon", nullptr, nullptr, nullptr, M::kOwn,
     "the crack growth history of the core, as Quillon, CrackStep, CrackFront and FrontPoint objects"},
    {"GetIntegrationResults", nullptr, nullptr, nullptr, M::kOwn,
     "the results of the last IntegrateStep: reason, cycles, time, passes"},
    {"GetGrowthStatus", nullptr, nullptr, nullptr, M::kOwn, "the growth status text of the last growth step"},
    {"OpenMeshMemModel", "opens an FE model the script hands over in memory", nullptr, &Make<PCmdOpenMeshMemModel>,
     M::kCommand, nullptr},
    {"ReadMemResponse", "reads analysis results the script hands over in memory", nullptr,
     &Make<PCmdReadMemResponse>, M::kCommand, nullptr},
    {"StartRecording", nullptr, nullptr, nullptr, M::kOwn, "starts the session record of the calls that follow"},
    {"Cycles", nullptr, nullptr, nullptr, M::kOwn, "the cycle count of each growth step"},
};

/// The row of `name` (exactly, case and all); null when no row has that name.
constexpr const CommandRow* FindRow(std::string_view name)
{
    for (const CommandRow& row : kCommandRows)
        if (name == row.name) return &row;
    return nullptr;
}

/// The number of rows with a method of KELApp.
constexpr std::size_t MethodCount()
{
    std::size_t count = 0;
    for (const CommandRow& row : kCommandRows)
        if (row.method != Method::kNone) ++count;
    return count;
}

/// The number of rows whose method is one of the module's own.
constexpr std::size_t OwnMethodCount()
{
    std::size_t count = 0;
    for (const CommandRow& row : kCommandRows)
        if (row.method == Method::kOwn) ++count;
    return count;
}

}  // namespace KclRows
