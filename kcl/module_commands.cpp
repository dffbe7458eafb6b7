#include "kcl/module_commands.hpp"

#include <utility>

#include "core/app/state/analysis_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "kcl/analysis/model_commands.hpp"
#include "kcl/language/command_echo.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"

using KCore::KELCore;
using KTools::String;

using K = KclStorageKind;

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
    KCore::ModelFrontOf(*core).OpenMeshMemModel(model, modelName, code, retainedNodes);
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
