#include "kcl/analysis/model_commands.hpp"

#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "core/app/state/analysis_front.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "flaws/recon/topo_recon_3d.hpp"
#include "kcl/language/command_echo.hpp"
#include "kcl/language/keyword_sets.hpp"
#include "kcl/language/kcl_support.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/file_read_error.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "translators/results/analysis_command_lines.hpp"

using KTools::List;
using KTools::String;

namespace {

namespace P = KParams;

// "No mesh data available for operation (%s)".
constexpr int kNoMesh = 144;
// The SIF history flags: "Unrecognized SIF history computation flag (%s)".
constexpr int kUnknownSifHistFlag = 124;
// The default of OpenMeshModel's retained_nodes: a statement without them retains none,
// whatever the statement before it gave.
const List<int> kNoRetainedNodes;

List<KTools::FileName> FileNames(const List<String>& names)
{
    List<KTools::FileName> files;
    for (const String& n : names) files.Append(KTools::FileName{n});
    return files;
}

template <class Flag>
List<Flag> FlagCodes(const KclKeywordSet& set, const List<String>& words)
{
    List<Flag> flags;
    for (const int code : KclKeywordCodes(set, words)) flags.Append(static_cast<Flag>(code));
    return flags;
}

const KclKeywordSet kSifHistFlags = KclKeywordSetOf(P::kSifHistoryFlagWords, kUnknownSifHistFlag);

// The box "Parameter Error: " and `detail`, the status 3 and the end of the run.
}  // namespace

int KclModelTypeCode(const String& word) { return KclKeywordCode(kKclModelTypes, word); }

int KclModelDumpMask(const List<String>& words)
{
    int mask = 0;
    for (const String& word : words) mask |= KclKeywordCode(kKclModelDumpFlags, word);
    return mask;
}

// ----- The single-file commands -----

KclFileNameCommand::KclFileNameCommand(const char* commandName, bool required, KCore::KELCore* kelCore,
                                       std::ostream* logStream)
    : KclCommand(commandName, logStream), core(kelCore)
{
    P::FileNameArgs& args = *this;
    KclParamDesc file = KclRowDescriptor(P::FileNameTable()[P::kFnFileName], args);
    file.required = required;
    AddParameter(file);
    KclBindTableParams(*this, P::FileNameTable(), P::kFileNameRowCount, args);
    IndexParameters();
}

void KclFileNameCommand::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::FileNameKeyword(P::kFnFileName), labelWidth, fileName);
}

PCmdReadCIData::PCmdReadCIData(KCore::KELCore* c, std::ostream* l) : KclFileNameCommand("ReadCIData", true, c, l)
{
    labelWidth = 19;
}

void PCmdReadCIData::Execute()
{
    List<KTools::Vec3D> points;
    List<List<double>> values;
    KCore::AnalysisFrontOf(*core).ReadCIData(fileName, points, values, true);
}

PCmdReadFullGrowthHist::PCmdReadFullGrowthHist(KCore::KELCore* c, std::ostream* l)
    : KclFileNameCommand("ReadFullGrowthHist", false, c, l)
{
}

void PCmdReadFullGrowthHist::Execute()
{
    KCore::GrowthFrontOf(*core).ReadFullGrowthHist(fileName);
}

void PCmdReadFullGrowthHist::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::FileNameKeyword(P::kFnFileName), 19, fileName);
}

PCmdReadGrowthParams::PCmdReadGrowthParams(KCore::KELCore* c, std::ostream* l)
    : KclFileNameCommand("ReadGrowthParams", false, c, l)
{
}

void PCmdReadGrowthParams::Execute()
{
    KCore::GrowthFrontOf(*core).ReadGrowthParams(fileName);
}

void PCmdReadGrowthParams::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::FileNameKeyword(P::kFnFileName), 19, fileName);
}

PCmdReadResponse::PCmdReadResponse(KCore::KELCore* c, std::ostream* l) : KclFileNameCommand("ReadResponse", false, c, l)
{
    labelWidth = 19;
}

void PCmdReadResponse::Execute()
{
    KCore::AnalysisFrontOf(*core).ReadResponse(fileName, true);
}

PCmdSaveGrowthParams::PCmdSaveGrowthParams(KCore::KELCore* c, std::ostream* l)
    : KclFileNameCommand("SaveGrowthParams", true, c, l)
{
}

void PCmdSaveGrowthParams::Execute()
{
    KCore::GrowthFrontOf(*core).SaveGrowthParams(fileName);
}

// ----- CloseModel and GetBuildInfo -----

PCmdCloseModel::PCmdCloseModel(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CloseModel", logStream), core(kelCore)
{
    IndexParameters();
}

void PCmdCloseModel::Execute()
{
    KCore::ModelFrontOf(*core).CloseModel();
}

void PCmdCloseModel::Echo(std::ostream& out) { EchoHeader(out, name); }

PCmdGetBuildInfo::PCmdGetBuildInfo(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("GetBuildInfo", logStream), core(kelCore)
{
    IndexParameters();
}

void PCmdGetBuildInfo::Execute()
{
    buildNumber = KCore::SettingsFrontOf(*core).BuildNumber();
    buildDate = KCore::SettingsFrontOf(*core).BuildDate();
    std::ostream& out = log != nullptr ? *log : std::cout;
    out << "    build number : " << buildNumber.CStr() << std::endl;
    out << "    build date   : " << buildDate.CStr() << std::endl;
}

void PCmdGetBuildInfo::Echo(std::ostream& out) { EchoHeader(out, name); }

void PCmdSaveGrowthParams::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::FileNameKeyword(P::kFnFileName), 18, fileName);
}

// ----- OpenFdbModel -----

PCmdOpenFdbModel::PCmdOpenFdbModel(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("OpenFdbModel", logStream), core(kelCore)
{
    KParams::OpenFdbModelArgs& args = *this;
    KclAddTableParams(*this, KParams::OpenFdbModelTable(), KParams::kOpenFdbModelRowCount, args);
    KclBindTableParams(*this, KParams::OpenFdbModelTable(), KParams::kOpenFdbModelRowCount, args);
    IndexParameters();
}

void PCmdOpenFdbModel::Execute()
{
    KCore::ModelFrontOf(*core).OpenFdbModel(fileName, origMeshFile, FileNames(extraFiles), meshFile, respFile,
                                            globalFile);
}

void PCmdOpenFdbModel::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::OpenFdbModelKeyword(P::kOfFileName), 16, fileName);
    EchoLine(out, P::OpenFdbModelKeyword(P::kOfOrigMeshFile), 16, origMeshFile);
    EchoLine(out, P::OpenFdbModelKeyword(P::kOfExtraFiles), 16, extraFiles);
    EchoLine(out, P::OpenFdbModelKeyword(P::kOfMeshFile), 16, meshFile);
    EchoLine(out, P::OpenFdbModelKeyword(P::kOfRespFile), 16, respFile);
    EchoLine(out, P::OpenFdbModelKeyword(P::kOfGlobalFile), 16, globalFile);
}

void PCmdOpenFdbModel::Reset() { extraFiles.Clear(); }

// ----- OpenMeshModel -----

PCmdOpenMeshModel::PCmdOpenMeshModel(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("OpenMeshModel", logStream), core(kelCore)
{
    P::OpenMeshModelArgs& args = *this;
    KclAddTableParams(*this, P::OpenMeshModelTable(), P::kOpenMeshModelRowCount, args);
    descriptors[P::kOmRetainedNodes] = KclListDefault(descriptors[P::kOmRetainedNodes], &kNoRetainedNodes);
    KclBindTableParams(*this, P::OpenMeshModelTable(), P::kOpenMeshModelRowCount, args);
    IndexParameters();
}

void PCmdOpenMeshModel::Execute()
{
    const int code = KclModelTypeCode(modelType);
    const List<KTools::FileName> extras = FileNames(extraFiles);
    if (modelType.ToUpper() == "ANSYS" && fileName.Extension().ToLower() == "db") {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("No longer supporting Ansys .db conversion with OpenMeshModel"));
        fileName = String();
        return;
    }
    KCore::ModelFrontOf(*core).OpenMeshModel(code, fileName, globalName, extras, retainedNodes, retainedNodesFile,
                                             retainOldFronts, nullptr, nullptr, retainAutoCutSurf, true,
                                             checkInputMesh != 0);
}

void PCmdOpenMeshModel::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::OpenMeshModelKeyword(P::kOmModelType), 18, modelType);
    EchoLine(out, P::OpenMeshModelKeyword(P::kOmFileName), 18, fileName);
    if (globalName.Length() > 0) EchoLine(out, P::OpenMeshModelKeyword(P::kOmGlobalName), 18, globalName);
    if (extraFiles.Count() > 0) EchoLine(out, P::OpenMeshModelKeyword(P::kOmExtraFiles), 18, extraFiles);
    if (retainOldFronts) EchoLine(out, P::OpenMeshModelKeyword(P::kOmRetainOldFronts), 18, retainOldFronts);
    if (!retainAutoCutSurf) EchoLine(out, P::OpenMeshModelKeyword(P::kOmRetainAutoCutSurf), 21, retainAutoCutSurf);
    if (checkInputMesh != 0) EchoLine(out, P::OpenMeshModelKeyword(P::kOmCheckInputMesh), 17, checkInputMesh);
}

void PCmdOpenMeshModel::Reset() { extraFiles.Clear(); }

// ----- RunAnalysis -----

PCmdRunAnalysis::PCmdRunAnalysis(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("RunAnalysis", logStream), core(kelCore)
{
    KParams::RunAnalysisArgs& args = *this;
    KclAddTableParams(*this, KParams::RunAnalysisTable(), KParams::kRunAnalysisRowCount, args);
    AnOptParamMixin::AddParams(*this);
    KclBindTableParams(*this, KParams::RunAnalysisTable(), KParams::kRunAnalysisRowCount, args);
    AnOptParamMixin::BindParams(*this);
    IndexParameters();
}

void PCmdRunAnalysis::Execute()
{
    // Merged without a tolerance, the global and the cracked model would not join.
    if (globalModel.Length() > 0 && mergeTol < 0.0) KclCommand::ParameterErrorExit(core, log, "    merge_tol not specified");
    const int code = KclModelTypeCode(modelType);
    std::unique_ptr<AnalysisOptions> options = AnOptRecordFor(code);
    AnOptParamMixin::Apply(code, *options, *core);
    KCore::AnalysisFrontOf(*core).RunAnalysis(code, fileName, options.get());
}

void PCmdRunAnalysis::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::RunAnalysisKeyword(P::kRaModelType), 18, modelType);
    EchoLine(out, P::RunAnalysisKeyword(P::kRaFileName), 18, fileName);
    int code = 0;
    try {
        code = KclModelTypeCode(modelType);
    } catch (const KTools::ExceptBase&) {
        // Execute reports the word.
    }
    AnOptParamMixin::Echo(code, out);
}

void PCmdRunAnalysis::Reset() { AnOptParamMixin::Clear(); }

// ----- SaveFdbModel and SaveMeshModel -----

PCmdSaveFdbModel::PCmdSaveFdbModel(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("SaveFdbModel", logStream), core(kelCore)
{
    KParams::SaveFdbModelArgs& args = *this;
    KclAddTableParams(*this, KParams::SaveFdbModelTable(), KParams::kSaveFdbModelRowCount, args);
    KclBindTableParams(*this, KParams::SaveFdbModelTable(), KParams::kSaveFdbModelRowCount, args);
    IndexParameters();
}

void PCmdSaveFdbModel::Execute()
{
    const int code = KclModelTypeCode(analysisCode);
    const auto codes = FlagCodes<KCore::AnalysisFlags>(kKclAnalysisFlags, flags);
    KCore::ModelFrontOf(*core).SaveFdbModel(fileName, meshFileName, rsltFileName, globalFileName, code, codes);
}

void PCmdSaveFdbModel::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::SaveFdbModelKeyword(P::kSfFileName), 18, fileName);
    EchoLine(out, P::SaveFdbModelKeyword(P::kSfMeshFileName), 18, meshFileName);
    EchoLine(out, P::SaveFdbModelKeyword(P::kSfRsltFileName), 18, rsltFileName);
    if (globalFileName.Length() > 0) EchoLine(out, P::SaveFdbModelKeyword(P::kSfGlobalFileName), 20, globalFileName);
    EchoLine(out, P::SaveFdbModelKeyword(P::kSfAnalysisCode), 18, analysisCode);
    EchoLine(out, P::SaveFdbModelKeyword(P::kSfFlags), 18, flags);
}

void PCmdSaveFdbModel::Reset() { flags.Clear(); }

PCmdSaveMeshModel::PCmdSaveMeshModel(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("SaveMeshModel", logStream), core(kelCore)
{
    KParams::SaveMeshModelArgs& args = *this;
    KclAddTableParams(*this, KParams::SaveMeshModelTable(), KParams::kSaveMeshModelRowCount, args);
    KclBindTableParams(*this, KParams::SaveMeshModelTable(), KParams::kSaveMeshModelRowCount, args);
    IndexParameters();
}

void PCmdSaveMeshModel::Execute()
{
    const int code = KclModelTypeCode(modelType);
    const auto codes = FlagCodes<KCore::AnalysisFlags>(kKclAnalysisFlags, flags);
    KCore::ModelFrontOf(*core).SaveMeshModel(fileName, code, codes);
}

void PCmdSaveMeshModel::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::SaveMeshModelKeyword(P::kSmFileName), 18, fileName);
    EchoLine(out, P::SaveMeshModelKeyword(P::kSmModelType), 18, modelType);
    EchoLine(out, P::SaveMeshModelKeyword(P::kSmFlags), 18, flags);
}

void PCmdSaveMeshModel::Reset() { flags.Clear(); }

// ----- Submodeler -----

PCmdSubmodeler::PCmdSubmodeler(KCore::KELCore* kelCore, std::ostream* logStream, int argCount, char** argVector)
    : KclCommand("Submodeler", logStream), core(kelCore), argc(argCount), argv(argVector)
{
    KParams::SubmodelerArgs& args = *this;
    KclAddTableParams(*this, KParams::SubmodelerTable(), KParams::kSubmodelerRowCount, args);
    KclBindTableParams(*this, KParams::SubmodelerTable(), KParams::kSubmodelerRowCount, args);
    IndexParameters();
}

void PCmdSubmodeler::Execute()
{
    using Flag = KCore::SubmodelerFlags;
    List<Flag> codes = FlagCodes<Flag>(kKclSubmodelerFlags, flags);
    const int type = KclModelTypeCode(modelType);
    double range[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const List<double>* given[3] = {&xRange, &yRange, &zRange};
    const Flag rangeFlags[3] = {KCore::kSubXRange, KCore::kSubYRange, KCore::kSubZRange};
    for (int axis = 0; axis < 3; ++axis) {
        if (given[axis]->Count() < 2) continue;
        codes.Append(rangeFlags[axis]);
        range[2 * axis] = (*given[axis])[0];
        range[2 * axis + 1] = (*given[axis])[1];
    }
    // The out-slot starts empty; a model the core leaves in it is the command's to delete, also
    // when the core throws.
    KTools::FemModel* slot = nullptr;
    struct SlotGuard {
        KTools::FemModel*& model;
        ~SlotGuard() { delete model; }
    } guard{slot};
    KCore::AnalysisFrontOf(*core).Submodeler(codes, type, origFileName, elemFileName, submodelFileName, globalFileName,
                                          extraFiles, elemGroups, range[0], range[1], range[2], range[3], range[4],
                                          range[5], nullptr, &slot);
}

void PCmdSubmodeler::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::SubmodelerKeyword(P::kSbFlags), 19, flags);
    EchoLine(out, P::SubmodelerKeyword(P::kSbModelType), 19, modelType);
    EchoLine(out, P::SubmodelerKeyword(P::kSbOrigFileName), 19, origFileName);
    EchoLine(out, P::SubmodelerKeyword(P::kSbElemFileName), 19, elemFileName);
    EchoLine(out, P::SubmodelerKeyword(P::kSbSubmodelFileName), 19, submodelFileName);
    EchoLine(out, P::SubmodelerKeyword(P::kSbGlobalFileName), 19, globalFileName);
    EchoLine(out, P::SubmodelerKeyword(P::kSbExtraFiles), 19, extraFiles);
    EchoLine(out, P::SubmodelerKeyword(P::kSbElemGroups), 19, elemGroups);
    EchoLine(out, P::SubmodelerKeyword(P::kSbXRange), 19, xRange);
    EchoLine(out, P::SubmodelerKeyword(P::kSbYRange), 19, yRange);
    EchoLine(out, P::SubmodelerKeyword(P::kSbZRange), 19, zRange);
}

void PCmdSubmodeler::Reset()
{
    flags.Clear();
    extraFiles.Clear();
    elemGroups.Clear();
    xRange.Clear();
    yRange.Clear();
    zRange.Clear();
}

// ----- SifHistory -----

PCmdSifHistory::PCmdSifHistory(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("SifHistory", logStream), core(kelCore)
{
    // The option words first, the path keywords, then the files.
    P::SifHistoryArgs& args = *this;
    const P::SifHistoryParam* rows = P::SifHistoryTable();
    AddParameter(KclRowDescriptor(rows[P::kShFlags], args));
    SifHistParamMixin::AddParams(*this);
    AddParameter(KclRowDescriptor(rows[P::kShGrowthDataFile], args));
    AddParameter(KclRowDescriptor(rows[P::kShSifFiles], args));
    KclBindTableParams(*this, rows, P::kSifHistoryRowCount, args);
    SifHistParamMixin::BindParams(*this);
    IndexParameters();
}

void PCmdSifHistory::Execute()
{
    using Flag = KCore::SifHistFlags;
    const List<Flag> codes = FlagCodes<Flag>(kSifHistFlags, flags);
    // The words are coded into a copy: an empty word keeps the record's code, the one it was
    // made with, and never the word of an earlier call.
    SifHistParams params = record;
    // A word outside its table is a parameter error naming the parameter and the word, so the
    // user learns which of the two words was wrong (it is no flag, and carries no message of
    // its own).
    const auto code = [this](KParams::SifHistRow row, const String& word) {
        const KParams::SifHistParam& p = KParams::SifHistTable()[row];
        if (const KParams::WordCode* w = p.words->Find(word)) return w->code;
        KclCommand::ParameterErrorExit(core, log, String::Format("    %s: %s", p.keyword, word.CStr()));
    };
    if (pathType.Length() > 0) params.path_type = code(KParams::kHistPathType, pathType);
    if (startType.Length() > 0) params.start_type = code(KParams::kHistStartType, startType);
    KCore::AnalysisFrontOf(*core).SifHistory(codes, params, growthDataFile, sifFiles, nullptr);
}

void PCmdSifHistory::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::SifHistoryKeyword(P::kShFlags), 17, flags);
    SifHistParamMixin::Echo(out);
    EchoLine(out, P::SifHistoryKeyword(P::kShGrowthDataFile), 17, growthDataFile);
    EchoLine(out, P::SifHistoryKeyword(P::kShSifFiles), 17, sifFiles);
}

void PCmdSifHistory::Reset()
{
    flags.Clear();
    sifFiles.Clear();
}

// ----- TestDumpFemModel -----

PCmdTestDumpFemModel::PCmdTestDumpFemModel(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("TestDumpFemModel", logStream), core(kelCore)
{
    KParams::TestDumpArgs& args = *this;
    KclAddTableParams(*this, KParams::TestDumpTable(), KParams::kTestDumpRowCount, args);
    KclBindTableParams(*this, KParams::TestDumpTable(), KParams::kTestDumpRowCount, args);
    IndexParameters();
}

void PCmdTestDumpFemModel::Execute()
{
    const int mask = KclModelDumpMask(flags);
    // A dump of no model is a plain mistake of the record, not a dump of nothing.
    if (!KCore::ModelFrontOf(*core).CurrentModel()) throw KCore::ExceptionBase(kNoMesh, String("TestDumpFemModel"));
    KCore::ModelFrontOf(*core).CurrentModel()->DumpTestModel(mask);
}

void PCmdTestDumpFemModel::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, P::TestDumpKeyword(P::kTdFlags), 8, flags);
}

void PCmdTestDumpFemModel::Reset() { flags.Clear(); }

PCmdTestDumpReconGroups::PCmdTestDumpReconGroups(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("TestDumpReconGroups", logStream), core(kelCore)
{
    IndexParameters();
}

void PCmdTestDumpReconGroups::Execute()
{
    if (!KCore::ModelFrontOf(*core).CurrentModel()) throw KCore::ExceptionBase(kNoMesh, String("TestDumpReconGroups"));
    if (!KCore::ModelFrontOf(*core).ModelRecon()) KCore::InsertFrontOf(*core).RebuildGeomRecon();
    if (!KCore::ModelFrontOf(*core).ModelRecon() || !KCore::ModelFrontOf(*core).ModelRecon()->topo)
        throw KCore::ExceptionBase(kNoMesh, String("TestDumpReconGroups"));
    KCore::ModelFrontOf(*core).ModelRecon()->topo->DumpGroups();
}

void PCmdTestDumpReconGroups::Echo(std::ostream& out) { EchoHeader(out, name); }

