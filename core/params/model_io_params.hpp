#pragma once
// The parameter tables of the model commands: the one file of the commands that read or save a
// file, and the keywords of opening, running, saving and cutting an FE model and of the SIF
// history. The parser's descriptors and bindings, the echo and the session recorder read the
// rows; a parameter not given takes the value its field has in a newly made argument record.
#include "core/params/param_table.hpp"

namespace KParams {

/// The core's analysis flags a model save takes (LINEAR 0 ... NO_MERGE 18).
extern const WordTable kAnalysisFlagWords;
/// The option words of a submodel cut (INTERACTIVE 0, NATIVE 1, ABAQUS 2, ANSYS 3, ZIDODI 6,
/// GLOBAL_ONLY 4, SUBMODEL_ONLY 5).
extern const WordTable kSubmodelerFlagWords;
/// The option words of a SIF history (PLANE 0, INTERACTIVE 1).
extern const WordTable kSifHistoryFlagWords;
/// What of a model a dump writes (NODES 1 ... CONEQN 1024, one bit each).
extern const WordTable kModelDumpWords;

/// The file of a command whose one parameter is a file name; the command says whether it
/// must be given.
struct FileNameArgs {
    KTools::String fileName;
};

using FileNameParam = CommandParam<FileNameArgs>;

enum FileNameRow : int {
    kFnFileName, kFileNameRowCount
};

const FileNameParam* FileNameTable();
inline const char* FileNameKeyword(FileNameRow row) { return FileNameTable()[row].keyword; }

/// The files of OpenFdbModel.
struct OpenFdbModelArgs {
    KTools::String fileName;
    KTools::String origMeshFile;
    KTools::List<KTools::String> extraFiles;
    KTools::String meshFile;
    KTools::String respFile;
    KTools::String globalFile;
};

using OpenFdbModelParam = CommandParam<OpenFdbModelArgs>;

enum OpenFdbModelRow : int {
    kOfFileName, kOfOrigMeshFile, kOfExtraFiles, kOfMeshFile, kOfRespFile, kOfGlobalFile,
    kOpenFdbModelRowCount
};

const OpenFdbModelParam* OpenFdbModelTable();
inline const char* OpenFdbModelKeyword(OpenFdbModelRow row) { return OpenFdbModelTable()[row].keyword; }

/// The model file of OpenMeshModel and what is kept of it.
struct OpenMeshModelArgs {
    KTools::String modelType;
    KTools::String fileName;
    KTools::String globalName;
    KTools::List<KTools::String> extraFiles;
    KTools::List<int> retainedNodes;
    KTools::String retainedNodesFile;
    bool retainOldFronts = false;
    KTools::String ansysExe;  ///< accepted, not used
    KTools::String ansysLic;  ///< accepted, not used
    bool retainAutoCutSurf = true;
    int checkInputMesh = 0;
};

using OpenMeshModelParam = CommandParam<OpenMeshModelArgs>;

enum OpenMeshModelRow : int {
    kOmModelType, kOmFileName, kOmGlobalName, kOmExtraFiles, kOmRetainedNodes, kOmRetainedNodesFile,
    kOmRetainOldFronts, kOmAnsysExe, kOmAnsysLic, kOmRetainAutoCutSurf, kOmCheckInputMesh,
    kOpenMeshModelRowCount
};

const OpenMeshModelParam* OpenMeshModelTable();
inline const char* OpenMeshModelKeyword(OpenMeshModelRow row) { return OpenMeshModelTable()[row].keyword; }

/// The model of RunAnalysis; its options are the analysis options' own.
struct RunAnalysisArgs {
    KTools::String modelType;
    KTools::String fileName;
};

using RunAnalysisParam = CommandParam<RunAnalysisArgs>;

enum RunAnalysisRow : int {
    kRaModelType, kRaFileName, kRunAnalysisRowCount
};

const RunAnalysisParam* RunAnalysisTable();
inline const char* RunAnalysisKeyword(RunAnalysisRow row) { return RunAnalysisTable()[row].keyword; }

/// The files of SaveFdbModel.
struct SaveFdbModelArgs {
    KTools::String fileName;
    KTools::String meshFileName;
    KTools::String rsltFileName;
    KTools::String globalFileName;
    KTools::String analysisCode;
    KTools::List<KTools::String> flags;
};

using SaveFdbModelParam = CommandParam<SaveFdbModelArgs>;

enum SaveFdbModelRow : int {
    kSfFileName, kSfMeshFileName, kSfRsltFileName, kSfGlobalFileName, kSfAnalysisCode, kSfFlags,
    kSaveFdbModelRowCount
};

const SaveFdbModelParam* SaveFdbModelTable();
inline const char* SaveFdbModelKeyword(SaveFdbModelRow row) { return SaveFdbModelTable()[row].keyword; }

/// The file of SaveMeshModel.
struct SaveMeshModelArgs {
    KTools::String fileName;
    KTools::String modelType;
    KTools::List<KTools::String> flags;
    KTools::String stepInfo;  ///< accepted, not used
};

using SaveMeshModelParam = CommandParam<SaveMeshModelArgs>;

enum SaveMeshModelRow : int {
    kSmFileName, kSmModelType, kSmFlags, kSmStepInfo, kSaveMeshModelRowCount
};

const SaveMeshModelParam* SaveMeshModelTable();
inline const char* SaveMeshModelKeyword(SaveMeshModelRow row) { return SaveMeshModelTable()[row].keyword; }

/// The files and the region of Submodeler.
struct SubmodelerArgs {
    KTools::List<KTools::String> flags;
    KTools::String modelType;
    KTools::String origFileName;
    KTools::String elemFileName;
    KTools::String submodelFileName;
    KTools::String globalFileName;
    KTools::List<KTools::String> extraFiles;
    KTools::List<KTools::String> elemGroups;
    KTools::List<double> xRange;
    KTools::List<double> yRange;
    KTools::List<double> zRange;
};

using SubmodelerParam = CommandParam<SubmodelerArgs>;

enum SubmodelerRow : int {
    kSbFlags, kSbModelType, kSbOrigFileName, kSbElemFileName, kSbSubmodelFileName, kSbGlobalFileName,
    kSbExtraFiles, kSbElemGroups, kSbXRange, kSbYRange, kSbZRange, kSubmodelerRowCount
};

const SubmodelerParam* SubmodelerTable();
inline const char* SubmodelerKeyword(SubmodelerRow row) { return SubmodelerTable()[row].keyword; }

/// The files and option words of SifHistory; its path is the SIF history table's.
struct SifHistoryArgs {
    KTools::List<KTools::String> flags;
    KTools::String growthDataFile;
    KTools::List<KTools::String> sifFiles;
};

using SifHistoryParam = CommandParam<SifHistoryArgs>;

enum SifHistoryRow : int {
    kShFlags, kShGrowthDataFile, kShSifFiles, kSifHistoryRowCount
};

const SifHistoryParam* SifHistoryTable();
inline const char* SifHistoryKeyword(SifHistoryRow row) { return SifHistoryTable()[row].keyword; }

/// The words of TestDumpFemModel, which say what of the model is dumped.
struct TestDumpArgs {
    KTools::List<KTools::String> flags;
};

using TestDumpParam = CommandParam<TestDumpArgs>;

enum TestDumpRow : int {
    kTdFlags, kTestDumpRowCount
};

const TestDumpParam* TestDumpTable();
inline const char* TestDumpKeyword(TestDumpRow row) { return TestDumpTable()[row].keyword; }

/// The model of OpenMeshMemModel, held in memory; the model itself is handed over, not written.
struct MemModelArgs {
    KTools::String modelName;
    KTools::String modelType;
    KTools::List<int> retainedNodes;
};

using MemModelParam = CommandParam<MemModelArgs>;

enum MemModelRow : int {
    kMmModelName, kMmModelType, kMmRetainedNodes, kMemModelRowCount
};

const MemModelParam* MemModelTable();
inline const char* MemModelKeyword(MemModelRow row) { return MemModelTable()[row].keyword; }

}  // namespace KParams
