#include "kcl/module_commands.hpp"

#include <utility>

#include "core/app/kel_core.hpp"
#include "kcl/command_echo.hpp"
#include "kcl/flaw_insert_commands.hpp"
#include "kcl/fracture_commands.hpp"
#include "kcl/fretting_commands.hpp"
#include "kcl/growth_commands.hpp"
#include "kcl/model_commands.hpp"
#include "kcl/settings_commands.hpp"
#include "kcl/traction_commands.hpp"
#include "kcl/units_commands.hpp"
#include "kcl/write_commands.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"

using KCore::KELCore;
using KTools::String;

namespace {

using K = KclStorageKind;

// Creates the command of class C, the module's way (core and log only), and enters it under
// the name the module registers it by.
template <class C>
void Enter(KclCommandTable& table, const char* registeredName, KELCore* core, std::ostream* log)
{
    table.Insert(String(registeredName), std::make_unique<C>(core, log));
}

}  // namespace

void BuildModuleCommandTable(KELCore* core, std::ostream* log, KclCommandTable& table)
{
    // One line a command, in the module's order: a script's calls find the same objects,
    // whatever order the table keeps them in.
    Enter<PCmdAutoGrowth>(table, "AutoGrowth", core, log);
    Enter<PCmdComputeCOD>(table, "ComputeCOD", core, log);
    Enter<PCmdComputeGrowthParams>(table, "ComputeGrowthParams", core, log);
    Enter<PCmdComputeJRings>(table, "ComputeJRings", core, log);
    Enter<PCmdComputeSif>(table, "ComputeSif", core, log);
    Enter<PCmdCheckGrowthStatus>(table, "CheckGrowthStatus", core, log);
    Enter<PCmdCloseModel>(table, "CloseModel", core, log);
    Enter<PCmdCrackTractConst>(table, "CrackTractConst", core, log);
    Enter<PCmdCrackTractDelete>(table, "CrackTractDelete", core, log);
    Enter<PCmdCrackTractExternalDist>(table, "CrackTractExternalDist", core, log);
    Enter<PCmdCrackTractSurface>(table, "CrackTractSurface", core, log);
    Enter<PCmdCrackTract1DRad>(table, "CrackTract1DRad", core, log);
    Enter<PCmdCrackTract2DRad>(table, "CrackTract2DRad", core, log);
    Enter<PCmdExit>(table, "Exit", core, log);
    Enter<PCmdFatigueLife>(table, "FatigueLife", core, log);
    Enter<PCmdFretModelImport>(table, "FretModelImport", core, log);
    Enter<PCmdFretNucleationCycles>(table, "FretNucleationCycles", core, log);
    Enter<PCmdFretNucleationDataImport>(table, "FretNucleationDataImport", core, log);
    Enter<PCmdGetBuildInfo>(table, "GetBuildInfo", core, log);
    Enter<PCmdGrowCrack>(table, "GrowCrack", core, log);
    Enter<PCmdGrowCrackFromFile>(table, "GrowCrackFromFile", core, log);
    Enter<PCmdInsertFileFlaw>(table, "InsertFileFlaw", core, log);
    Enter<PCmdInsertMultFileFlaw>(table, "InsertMultFileFlaw", core, log);
    Enter<PCmdInsertMultParamFlaw>(table, "InsertMultParamFlaw", core, log);
    Enter<PCmdInsertParamFlaw>(table, "InsertParamFlaw", core, log);
    Enter<PCmdInsertUserBdryFlaw>(table, "InsertUserBdryFlaw", core, log);
    Enter<PCmdInsertUserMeshFlaw>(table, "InsertUserMeshFlaw", core, log);
    Enter<PCmdIntegrateStep>(table, "IntegrateStep", core, log);
    Enter<PCmdOpenFdbModel>(table, "OpenFdbModel", core, log);
    Enter<PCmdOpenMeshModel>(table, "OpenMeshModel", core, log);
    Enter<PCmdReadResponse>(table, "ReadResponse", core, log);
    Enter<PCmdReadFullGrowthHist>(table, "ReadFullGrowthHist", core, log);
    Enter<PCmdReadGrowthParams>(table, "ReadGrowthParams", core, log);
    Enter<PCmdRunAnalysis>(table, "RunAnalysis", core, log);
    Enter<PCmdSaveFdbModel>(table, "SaveFdbModel", core, log);
    Enter<PCmdSaveMeshModel>(table, "SaveMeshModel", core, log);
    Enter<PCmdSetDisplayUnits>(table, "SetDisplayUnits", core, log);
    Enter<PCmdSetEdgeParameters>(table, "SetEdgeParameters", core, log);
    Enter<PCmdSetFemUnits>(table, "SetFemUnits", core, log);
    Enter<PCmdSetGrowthParams>(table, "SetGrowthParams", core, log);
    Enter<PCmdSetMeshingParameters>(table, "SetMeshingParameters", core, log);
    Enter<PCmdSetWorkingDirectory>(table, "SetWorkingDirectory", core, log);
    Enter<PCmdSetUnits>(table, "SetUnits", core, log);
    Enter<PCmdSetUserExtensionsFile>(table, "SetUserExtensionsFile", core, log);
    Enter<PCmdSifHistory>(table, "SifHistory", core, log);
    // A script has no program arguments to hand on.
    table.Insert(String("Submodeler"), std::make_unique<PCmdSubmodeler>(core, log, 0, nullptr));
    Enter<PCmdWriteCOD>(table, "WriteCOD", core, log);
    Enter<PCmdWriteQuillon>(table, "WriteQuillon", core, log);
    Enter<PCmdWriteCrackGeometry>(table, "WriteCrackGeometry", core, log);
    Enter<PCmdWriteFatigueData>(table, "WriteFatigueData", core, log);
    Enter<PCmdWriteGrowthData>(table, "WriteGrowthData", core, log);
    Enter<PCmdWriteGrowthParams>(table, "WriteGrowthParams", core, log);
    Enter<PCmdWriteGrowthRateFile>(table, "WriteGrowthRateFile", core, log);
    Enter<PCmdWriteJInt>(table, "WriteJInt", core, log);
    Enter<PCmdWriteResolved>(table, "WriteResolvedSif", core, log);
    Enter<PCmdWriteResolvedMaxDir>(table, "WriteResolvedMaxDir", core, log);
    Enter<PCmdWriteSERR>(table, "WriteSERR", core, log);
    Enter<PCmdWriteSif>(table, "WriteSif", core, log);
    Enter<PCmdWriteSifPath>(table, "WriteSifPath", core, log);
    Enter<PCmdWriteSifHistory>(table, "WriteSifHistory", core, log);
    Enter<PCmdWriteStdTempData>(table, "WriteStdTempData", core, log);
    Enter<PCmdTestDumpFemModel>(table, "TestDumpFemModel", core, log);
    Enter<PCmdTestDumpReconGroups>(table, "TestDumpReconGroups", core, log);
    Enter<PCmdOpenMeshMemModel>(table, "OpenMeshMemModel", core, log);
    Enter<PCmdReadMemResponse>(table, "ReadMemResponse", core, log);
}

// ----- Exit -----

PCmdExit::PCmdExit(KELCore* kelCore, std::ostream* logStream) : KclCommand("Exit", logStream), core(kelCore)
{
    IndexParameters();
}

void PCmdExit::Execute() { core->Exit(); }

// Its header keeps "a" before the vowel, as scripts that read the echo have always seen it.
void PCmdExit::Echo(std::ostream& out) { out << "executing a Exit command" << std::endl; }

// ----- FatigueLife -----

PCmdFatigueLife::PCmdFatigueLife(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("FatigueLife", logStream), core(kelCore)
{
    GrowthParamMixin::AddParams(*this);
    AddParameter({"path_file_name", kKclSingleQuotedString, false, K::VerbatimString, ""});
    GrowthParamMixin::BindParams(*this);
    Bind("path_file_name", pathFileName);
    IndexParameters();
}

void PCmdFatigueLife::Execute()
{
    // The apply step runs as for every growth command; what it builds stays in the group, and
    // no core command follows.
    GrowthParamMixin::Apply(*core, log, *this);
}

void PCmdFatigueLife::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    GrowthParamMixin::Echo(out);
    EchoLine(out, "file_name", 24, pathFileName);
}

// ----- OpenMeshMemModel -----

PCmdOpenMeshMemModel::PCmdOpenMeshMemModel(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("OpenMeshMemModel", logStream), core(kelCore)
{
    AddParameter({"fem_model", kKclFemModel, true, K::FemModelHolder});
    AddParameter({"model_name", kKclString, true, K::EscapedString, ""});
    AddParameter({"model_type", kKclString, true, K::EscapedString, ""});
    AddParameter({"retained_nodes", kKclNumberList, false, K::IntList, &retainedNodes});
    Bind("fem_model", model);
    Bind("model_name", modelName);
    Bind("model_type", modelType);
    Bind("retained_nodes", retainedNodes);
    IndexParameters();
}

PCmdOpenMeshMemModel::~PCmdOpenMeshMemModel() = default;

void PCmdOpenMeshMemModel::Execute()
{
    // A model type outside the set raises before the core sees the model, which stays held.
    const int code = KclModelTypeCode(modelType);
    core->OpenMeshMemModel(model, modelName, code, retainedNodes);
}

void PCmdOpenMeshMemModel::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, "fem_model", 21, "<fem_model>");
    EchoLine(out, "model_name", 21, modelName);
    EchoLine(out, "model_type", 21, modelType);
}

void PCmdOpenMeshMemModel::Reset() { model.reset(); }

// ----- ReadMemResponse -----

PCmdReadMemResponse::PCmdReadMemResponse(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("ReadMemResponse", logStream), core(kelCore)
{
    AddParameter({"fem_results", kKclFemResults, false, K::FemResultsHolder});
    Bind("fem_results", results);
    IndexParameters();
}

PCmdReadMemResponse::~PCmdReadMemResponse() = default;

void PCmdReadMemResponse::Execute() { core->ReadMemResponse(results); }

void PCmdReadMemResponse::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, "fem_results", 19, "<fem_results>");
}

void PCmdReadMemResponse::Reset() { results.reset(); }

// ----- WriteCrackGeometry -----

PCmdWriteCrackGeometry::PCmdWriteCrackGeometry(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("WriteCrackGeometry", logStream), core(kelCore)
{
    AddParameter({"file_name", kKclSingleQuotedString, true, K::VerbatimString, ""});
    Bind("file_name", fileName);
    IndexParameters();
}

void PCmdWriteCrackGeometry::Execute()
{
    const String name = fileName;
    core->WriteCrackGeometry(name);
}

void PCmdWriteCrackGeometry::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, "file_name", 10, fileName);
}
