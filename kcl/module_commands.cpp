#include "kcl/module_commands.hpp"

#include <utility>

#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "core/app/state/analysis_front.hpp"
#include "kcl/language/command_echo.hpp"
#include "kcl/insert/flaw_insert_commands.hpp"
#include "kcl/growth/fracture_commands.hpp"
#include "kcl/fretting/fretting_commands.hpp"
#include "kcl/growth/growth_commands.hpp"
#include "kcl/analysis/model_commands.hpp"
#include "kcl/settings/settings_commands.hpp"
#include "kcl/tractions/traction_commands.hpp"
#include "kcl/settings/units_commands.hpp"
#include "kcl/files/write_commands.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"

using KCore::KELCore;
using KTools::String;

namespace {

using K = KclStorageKind;

// Creates a command of class C the module's way: on the core and the log alone.
template <class C>
std::unique_ptr<KclCommand> Make(KELCore* core, std::ostream* log)
{
    return std::make_unique<C>(core, log);
}

// A script's growth that fails raises: a script goes on after it only when it catches the error.
std::unique_ptr<KclCommand> MakeAutoGrowth(KELCore* core, std::ostream* log)
{
    auto command = std::make_unique<PCmdAutoGrowth>(core, log);
    command->raiseStepFailure = true;
    return command;
}

// A script has no program arguments to hand on.
std::unique_ptr<KclCommand> MakeSubmodeler(KELCore* core, std::ostream* log)
{
    return std::make_unique<PCmdSubmodeler>(core, log, 0, nullptr);
}

struct ModuleCommand {
    const char* registeredName;
    std::unique_ptr<KclCommand> (*make)(KELCore*, std::ostream*);
};

// One line a command, in the module's order: a script's calls find the same objects, whatever
// order the table keeps them in. The one list both the table and the names are made from.
constexpr ModuleCommand kModuleCommands[] = {
    {"AutoGrowth", &MakeAutoGrowth},
    {"ComputeCOD", &Make<PCmdComputeCOD>},
    {"ComputeGrowthParams", &Make<PCmdComputeGrowthParams>},
    {"ComputeJRings", &Make<PCmdComputeJRings>},
    {"ComputeSif", &Make<PCmdComputeSif>},
    {"CheckGrowthStatus", &Make<PCmdCheckGrowthStatus>},
    {"CloseModel", &Make<PCmdCloseModel>},
    {"CrackTractConst", &Make<PCmdCrackTractConst>},
    {"CrackTractDelete", &Make<PCmdCrackTractDelete>},
    {"CrackTractExternalDist", &Make<PCmdCrackTractExternalDist>},
    {"CrackTractSurface", &Make<PCmdCrackTractSurface>},
    {"CrackTract1DRad", &Make<PCmdCrackTract1DRad>},
    {"CrackTract2DRad", &Make<PCmdCrackTract2DRad>},
    {"Exit", &Make<PCmdExit>},
    {"FatigueLife", &Make<PCmdFatigueLife>},
    {"FretModelImport", &Make<PCmdFretModelImport>},
    {"FretNucleationCycles", &Make<PCmdFretNucleationCycles>},
    {"FretNucleationDataImport", &Make<PCmdFretNucleationDataImport>},
    {"GetBuildInfo", &Make<PCmdGetBuildInfo>},
    {"GrowCrack", &Make<PCmdGrowCrack>},
    {"GrowCrackFromFile", &Make<PCmdGrowCrackFromFile>},
    {"InsertFileFlaw", &Make<PCmdInsertFileFlaw>},
    {"InsertMultFileFlaw", &Make<PCmdInsertMultFileFlaw>},
    {"InsertMultParamFlaw", &Make<PCmdInsertMultParamFlaw>},
    {"InsertParamFlaw", &Make<PCmdInsertParamFlaw>},
    {"InsertUserBdryFlaw", &Make<PCmdInsertUserBdryFlaw>},
    {"InsertUserMeshFlaw", &Make<PCmdInsertUserMeshFlaw>},
    {"IntegrateStep", &Make<PCmdIntegrateStep>},
    {"OpenFdbModel", &Make<PCmdOpenFdbModel>},
    {"OpenMeshModel", &Make<PCmdOpenMeshModel>},
    {"ReadResponse", &Make<PCmdReadResponse>},
    {"ReadFullGrowthHist", &Make<PCmdReadFullGrowthHist>},
    {"ReadGrowthParams", &Make<PCmdReadGrowthParams>},
    {"RunAnalysis", &Make<PCmdRunAnalysis>},
    {"SaveFdbModel", &Make<PCmdSaveFdbModel>},
    {"SaveMeshModel", &Make<PCmdSaveMeshModel>},
    {"SetDisplayUnits", &Make<PCmdSetDisplayUnits>},
    {"SetEdgeParameters", &Make<PCmdSetEdgeParameters>},
    {"SetFemUnits", &Make<PCmdSetFemUnits>},
    {"SetGrowthParams", &Make<PCmdSetGrowthParams>},
    {"SetMeshingParameters", &Make<PCmdSetMeshingParameters>},
    {"SetTrimRegions", &Make<PCmdSetTrimRegions>},
    {"SetWorkingDirectory", &Make<PCmdSetWorkingDirectory>},
    {"SetUnits", &Make<PCmdSetUnits>},
    {"SetUserExtensionsFile", &Make<PCmdSetUserExtensionsFile>},
    {"SifHistory", &Make<PCmdSifHistory>},
    {"Submodeler", &MakeSubmodeler},
    {"WriteCOD", &Make<PCmdWriteCOD>},
    {"WriteQuillon", &Make<PCmdWriteQuillon>},
    {"WriteCrackGeometry", &Make<PCmdWriteCrackGeometry>},
    {"WriteFatigueData", &Make<PCmdWriteFatigueData>},
    {"WriteGrowthData", &Make<PCmdWriteGrowthData>},
    {"WriteGrowthParams", &Make<PCmdWriteGrowthParams>},
    {"WriteGrowthRateFile", &Make<PCmdWriteGrowthRateFile>},
    {"WriteJInt", &Make<PCmdWriteJInt>},
    {"WriteResolvedSif", &Make<PCmdWriteResolved>},
    {"WriteResolvedMaxDir", &Make<PCmdWriteResolvedMaxDir>},
    {"WriteSERR", &Make<PCmdWriteSERR>},
    {"WriteSif", &Make<PCmdWriteSif>},
    {"WriteSifPath", &Make<PCmdWriteSifPath>},
    {"WriteSifHistory", &Make<PCmdWriteSifHistory>},
    {"WriteStdTempData", &Make<PCmdWriteStdTempData>},
    {"TestDumpFemModel", &Make<PCmdTestDumpFemModel>},
    {"TestDumpReconGroups", &Make<PCmdTestDumpReconGroups>},
    {"OpenMeshMemModel", &Make<PCmdOpenMeshMemModel>},
    {"ReadMemResponse", &Make<PCmdReadMemResponse>},
};

}  // namespace

void BuildModuleCommandTable(KELCore* core, std::ostream* log, KclCommandTable& table)
{
    for (const ModuleCommand& command : kModuleCommands)
        table.Insert(String(command.registeredName), command.make(core, log));
}

KTools::List<String> ModuleCommandNames()
{
    KTools::List<String> names;
    for (const ModuleCommand& command : kModuleCommands) names.Append(String(command.registeredName));
    return names;
}

bool IsModuleCommand(const String& name)
{
    for (const ModuleCommand& command : kModuleCommands)
        if (name == command.registeredName) return true;
    return false;
}

// ----- Exit -----

PCmdExit::PCmdExit(KELCore* kelCore, std::ostream* logStream) : KclCommand("Exit", logStream), core(kelCore)
{
    IndexParameters();
}

void PCmdExit::Execute()
{
    KCore::SettingsFrontOf(*core).Exit();
}

// Its header keeps "a" before the vowel, as scripts that read the echo have always seen it.
void PCmdExit::Echo(std::ostream& out) { out << "executing a Exit command" << std::endl; }

// ----- FatigueLife -----

PCmdFatigueLife::PCmdFatigueLife(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("FatigueLife", logStream), core(kelCore)
{
    GrowthParamMixin::AddParams(*this);
    KParams::FatigueLifeArgs& args = *this;
    KclAddTableParams(*this, KParams::FatigueLifeTable(), KParams::kFatigueLifeRowCount, args);
    GrowthParamMixin::BindParams(*this);
    KclBindTableParams(*this, KParams::FatigueLifeTable(), KParams::kFatigueLifeRowCount, args);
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
    // The path file's line bears the plain file keyword.
    EchoLine(out, KParams::FileNameKeyword(KParams::kFnFileName), 24, pathFileName);
}

// ----- OpenMeshMemModel -----

PCmdOpenMeshMemModel::PCmdOpenMeshMemModel(KELCore* kelCore, std::ostream* logStream)
    : KclCommand("OpenMeshMemModel", logStream), core(kelCore)
{
    AddParameter({"fem_model", kKclFemModel, true, K::FemModelHolder});
    // The model is an object in memory, which no table row's field holds.
    KParams::MemModelArgs& args = *this;
    KclAddTableParams(*this, KParams::MemModelTable(), KParams::kMemModelRowCount, args);
    Bind("fem_model", model);
    KclBindTableParams(*this, KParams::MemModelTable(), KParams::kMemModelRowCount, args);
    IndexParameters();
}

PCmdOpenMeshMemModel::~PCmdOpenMeshMemModel() = default;

void PCmdOpenMeshMemModel::Execute()
{
    // A model type outside the set raises before the core sees the model, which stays held.
    const int code = KclModelTypeCode(modelType);
    KCore::AnalysisFrontOf(*core).OpenMeshMemModel(model, modelName, code, retainedNodes);
}

void PCmdOpenMeshMemModel::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, "fem_model", 21, "<fem_model>");
    EchoLine(out, KParams::MemModelKeyword(KParams::kMmModelName), 21, modelName);
    EchoLine(out, KParams::MemModelKeyword(KParams::kMmModelType), 21, modelType);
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

void PCmdReadMemResponse::Execute()
{
    KCore::AnalysisFrontOf(*core).ReadMemResponse(results);
}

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
    KParams::WriteOneFileArgs& args = *this;
    KclAddTableParams(*this, KParams::WriteOneFileTable(), KParams::kWriteOneFileRowCount, args);
    KclBindTableParams(*this, KParams::WriteOneFileTable(), KParams::kWriteOneFileRowCount, args);
    IndexParameters();
}

void PCmdWriteCrackGeometry::Execute()
{
    const String name = fileName;
    KCore::ModelFrontOf(*core).WriteCrackGeometry(name);
}

void PCmdWriteCrackGeometry::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, KParams::WriteOneFileKeyword(KParams::kWoFileName), 10, fileName);
}
