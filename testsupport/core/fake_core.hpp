#pragma once
// A core for the tests of the GUI commands: every command operation of KCore::KELCore is
// replaced by one that records its call and arguments and does nothing else, so a command is
// tested without a model, a mesher or an analysis code. A test sets the model state word and
// the core's records (its public members) directly, and arms an operation to throw a chosen
// core exception on its next call, to reach a command's failure branches.
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "core/app/kel_core.hpp"
#include "ktools/base/string.hpp"
#include "records/base/file_read_error.hpp"
#include "testsupport/core/core_state.hpp"

namespace KelTest {

class FakeCore : public KCore::KELCore {
public:
    /// Core exception codes the command tests raise (the texts are the core's message table's).
    enum FailureCode : int {
        kNoMeshData = 151,
        kNoDisplacements = 152,
        kSifError = 158,
        kNoSubmodelNodeMap = 159,
        kFlawInsertOrGrowError = 165,
        kGrowthModelError = 182,
        kKAboveKc = 183,
        kTemplateRadiusZero = 188,
    };

    /// One call of a command operation: its name and its arguments as text (numbers in the "C"
    /// form, strings as they are, pointers "null" or "set", structured arguments "-").
    struct Call {
        std::string op;
        std::vector<std::string> args;
    };

    /// Every operation called, in order (a call that throws is recorded too).
    std::vector<Call> calls;

    // ----- the open command's extra model files -----
    /// The extra model files of the last OpenFdbModel call, in order (its call records them "-").
    std::vector<std::string> openFdbExtraFiles;

    // ----- the model import and save commands -----
    /// The extra files and retained node ids of the last OpenMeshModel call (its call records
    /// them "-"), and the models it was handed (not owned; compared only).
    std::vector<std::string> openMeshExtraFiles;
    std::vector<int> openMeshRetainedNodes;
    const KTools::FemModel* openMeshModel = nullptr;
    const KTools::FemModel* openMeshGlobalModel = nullptr;
    /// The flags of the last SaveFdbModel or SaveMeshModel call, in order.
    std::vector<int> saveFlags;
    // ----- end of the model import and save commands -----
    // ----- the user-extension command -----
    /// The flags of the last SetUserExtensionsFile call, in order (its call records them "-").
    std::vector<int> userExtFlags;
    // ----- end of the user-extension command -----

    /// Sets the model state word (KELCore::ModelStateBit bits).
    void SetState(std::int32_t state) { SetModelState(*this, state); }
    /// The next call of `op` throws KCore::ExceptionBase(code, detail) after being recorded;
    /// later calls succeed again.
    void ThrowOn(const std::string& op, int code, const KTools::String& detail = KTools::String());
    /// What the operations returning int or bool answer (0 or false until set).
    void SetResult(const std::string& op, int value) { results_[op] = value; }

    /// The number of recorded calls of `op`.
    int CountOf(const std::string& op) const;
    /// The last recorded call of `op`; fails the test (and returns an empty call) when none.
    const Call& LastCall(const std::string& op) const;
    /// The names of the recorded calls, in order.
    std::vector<std::string> Ops() const;

    // ----- the command operations -----
    void AutoGrowth(int modelType, int currentStep, const KTools::String& fileName, const SifCompParams& sif, const GrowthPlan& plan, const TemplateParams& templates, const KTools::List<FitFrontParams::FitData>& fits, const AnalysisOptions& options, KCore::KELCoreStatusHandler* status, KCore::KELCoreGrowthStatus* growthStatus, bool checkFit) override
    { Enter("AutoGrowth", modelType, currentStep, fileName, sif, plan, templates, fits, options, status, growthStatus, checkFit); }
    int StoreGrowthInputs(const SifCompParams& sif, const GrowthParams& growth, const GrowthPlan& plan, const TemplateParams& templates, const KTools::List<FitFrontParams::FitData>& fits) override
    { Enter("StoreGrowthInputs", sif, growth, plan, templates, fits); return Result<int>("StoreGrowthInputs"); }
    void CheckGrowthStatus(const KTools::String& fileName, int step, bool print, bool sxTransition, double transitionLambda, bool debugPairsPlot) override
    { Enter("CheckGrowthStatus", fileName, step, print, sxTransition, transitionLambda, debugPairsPlot); }
    void CloseModel() override
    { Enter("CloseModel"); }
    void ComputeCOD(double distance, bool atNodes) override
    { Enter("ComputeCOD", distance, atNodes); }
    void ComputeElectrostaticERR() override
    { Enter("ComputeElectrostaticERR"); }
    void ComputeGrowthParams(const SifCompParams& sif, const GrowthParams& growth, const GrowthVariables& variables, bool raiseErrors) override
    { Enter("ComputeGrowthParams", sif, growth, variables, raiseErrors); }
    void ComputeJRings(const SifCompParams& params, bool raiseErrors) override
    { Enter("ComputeJRings", params, raiseErrors); }
    void ComputeSif(const SifCompParams& params, bool raiseErrors) override
    { Enter("ComputeSif", params, raiseErrors); }
    void CrackTractConst(int index, double pressure, int loadCase, const CftTemperature& temperature, const KTools::String& amplitude) override
    { Enter("CrackTractConst", index, pressure, loadCase, temperature, amplitude); }
    void CrackTractDelete(int index) override
    { Enter("CrackTractDelete", index); }
    void CrackTractExternalDist(int index, int modelType, const KTools::String& meshFile, const KTools::String& stressFile, int externalStep, int externalSubStep, double stressScale, int loadCase, const CftTemperature& temperature, const KTools::String& amplitude, bool modal, int secondSubStep) override
    { Enter("CrackTractExternalDist", index, modelType, meshFile, stressFile, externalStep, externalSubStep, stressScale, loadCase, temperature, amplitude, modal, secondSubStep); }
    void CrackTractSurface(int index, const KTools::InterpFunc& dist, int loadCase, const KTools::String& faceFile, const CftTemperature& temperature, const KTools::String& amplitude) override
    { Enter("CrackTractSurface", index, dist, loadCase, faceFile, temperature, amplitude); }
    void CrackTract1DPoly(int index, const KTools::Vec3D& forceDir, const KTools::Vec3D& variationDir, const KTools::Vec3D& origin, const KTools::List<double>& coefficients, int loadCase, const CftTemperature& temperature, const KTools::String& amplitude) override
    { Enter("CrackTract1DPoly", index, forceDir, variationDir, origin, coefficients, loadCase, temperature, amplitude); }
    void CrackTract1DRad(int index, int axis, const KTools::Vec3D& offset, const KTools::InterpFunc& dist, int loadCase, const CftTemperature& temperature, const KTools::String& amplitude) override
    { Enter("CrackTract1DRad", index, axis, offset, dist, loadCase, temperature, amplitude); }
    void CrackTract2DRad(int index, int axis, const KTools::InterpTable& dist, int loadCase, const CftTemperature& temperature, const KTools::String& amplitude) override
    { Enter("CrackTract2DRad", index, axis, dist, loadCase, temperature, amplitude); }
    void WriteErrorStatus(int code, const KTools::List<KTools::String>& messages) override
    { Enter("WriteErrorStatus", code, messages); }
    void Exit() override
    { Enter("Exit"); }
    void FretModelImport(int modelType, const KTools::String& fileName, const KTools::List<KTools::String>& resultsFiles, const KTools::List<KTools::ResultsId>& resultsLcs, const KTools::List<KTools::String>& contactPair, int resultsOption) override
    { Enter("FretModelImport", modelType, fileName, resultsFiles, resultsLcs, contactPair, resultsOption); }
    void FretNucleationCycles(int modelType, const KTools::Dict<KTools::String, double>& parameters, int averaging, KTools::String saveFile, bool addResidual, const KTools::InterpFunc& residual, const KTools::String& residualFile, KTools::ResultsId maxLoadStep, KTools::ResultsId minLoadStep) override
    { Enter("FretNucleationCycles", modelType, parameters, averaging, saveFile, addResidual, residual, residualFile, maxLoadStep, minLoadStep); }
    void FretNucleationDataImport(const KTools::String& rawDataFile, int functionType, int functionId) override
    { Enter("FretNucleationDataImport", rawDataFile, functionType, functionId); }
    void GetFrontNodeLists(KTools::List<bool>& closed) override
    { Enter("GetFrontNodeLists", closed); }
    int GetNoCrackRegions(KTools::Set<int>& regions) override
    { Enter("GetNoCrackRegions", regions); return Result<int>("GetNoCrackRegions"); }
    void GrowCrack(const SifCompParams& sif, const GrowthVariables& variables, const TemplateParams& templates, const KTools::List<FitFrontParams::FitData>& fits, const KTools::String& fileName, KCore::KELCoreStatusHandler* status, bool checkFit) override
    { Enter("GrowCrack", sif, variables, templates, fits, fileName, status, checkFit); }
    void GrowCrackFromFile(const KTools::Dict<int, KTools::String>& frontFiles, const SifCompParams& sif, const TemplateParams& templates, const KTools::List<FitFrontParams::FitData>& fits, const KTools::String& saveFile, KCore::KELCoreStatusHandler* status) override
    { Enter("GrowCrackFromFile", frontFiles, sif, templates, fits, saveFile, status); }
    void GrowMergeCrack(const SifCompParams& sif, const GrowthVariables& variables, const TemplateParams& templates, const KTools::List<FitFrontParams::FitData>& fits, const KTools::String& fileName, KCore::KELCoreStatusHandler* status) override
    { Enter("GrowMergeCrack", sif, variables, templates, fits, fileName, status); }
    void CombineFlawFiles(const KTools::List<KTools::String>& fileNames, KTools::String& outName) override
    { Enter("CombineFlawFiles", fileNames, outName); }
    void InsertFileFlaw(const KTools::String& path, const FlawOrient& orient, const TemplateParams& params, bool symmetry, const KTools::String& symmetrySurface, int symmetrySurfaceType, KCore::KELCoreStatusHandler* status) override
    { Enter("InsertFileFlaw", path, orient, params, symmetry, symmetrySurface, symmetrySurfaceType, status); }
    void InsertMergedFlaw(const KTools::String& path, const FlawOrient& orient, const FlawInsertOptions& options, const TemplateParams& params, KCore::KELCoreStatusHandler* status) override
    { Enter("InsertMergedFlaw", path, orient, options, params, status); }
    void InsertMultParamFlaw(const KTools::List<FlawGeometry*>& flaws, const KTools::List<FlawOrient>& orients, const KTools::List<int>& levels, KCore::KELCoreStatusHandler* status) override
    { Enter("InsertMultParamFlaw", flaws, orients, levels, status); }
    void MapState(const KTools::List<MapFlags>& flags, int option) override
    { Enter("MapState", flags, option); }
    void MapStateGlobal() override
    { Enter("MapStateGlobal"); }
    void OpenFdbModel(const KTools::String& fileName, const KTools::String& origMeshFile, const KTools::List<KTools::FileName>& extraFiles, const KTools::String& meshFile, const KTools::String& respFile, const KTools::String& globalFile) override
    {
        openFdbExtraFiles.clear();
        for (int i = 0; i < extraFiles.Count(); ++i) openFdbExtraFiles.push_back(extraFiles[i].name.CStr());
        Enter("OpenFdbModel", fileName, origMeshFile, extraFiles, meshFile, respFile, globalFile);
    }
    void OpenMeshModel(int modelType, const KTools::String& fileName, const KTools::String& globalName, const KTools::List<KTools::FileName>& extraFiles, const KTools::List<int>& retainedNodes, const KTools::String& retainedNodesFile, bool retainOldFronts, KTools::FemModel* model, KTools::FemModel* globalModel, bool retainAutoCutSurf, bool buildGeometry, bool checkInputMesh) override
    {
        openMeshExtraFiles.clear();
        for (int i = 0; i < extraFiles.Count(); ++i) openMeshExtraFiles.push_back(extraFiles[i].name.CStr());
        openMeshRetainedNodes.clear();
        for (int i = 0; i < retainedNodes.Count(); ++i) openMeshRetainedNodes.push_back(retainedNodes[i]);
        openMeshModel = model;
        openMeshGlobalModel = globalModel;
        Enter("OpenMeshModel", modelType, fileName, globalName, extraFiles, retainedNodes, retainedNodesFile, retainOldFronts, model, globalModel, retainAutoCutSurf, buildGeometry, checkInputMesh);
    }
    std::unique_ptr<FileOutputTable> GetCODTable(int crackStep, int front, int loadStep, int substep, int flags, Units femUnits, Units displayUnits) override
    { Enter("GetCODTable", crackStep, front, loadStep, substep, flags, femUnits, displayUnits); return nullptr; }
    std::unique_ptr<FileOutputTable> GetElectrostaticERRTable(int crackStep, int front, int loadStep, int substep, int flags, Units femUnits, Units displayUnits) override
    { Enter("GetElectrostaticERRTable", crackStep, front, loadStep, substep, flags, femUnits, displayUnits); return nullptr; }
    std::unique_ptr<FileOutputTable> GetFatigueDataTable(int step, int front, int point, unsigned flags, const GrowthParams& growth, const SifPathParams& path, const CrackGrowth& history, Units modelUnits, Units outputUnits) override
    { Enter("GetFatigueDataTable", step, front, point, flags, growth, path, history, modelUnits, outputUnits); return nullptr; }
    std::unique_ptr<FileOutputTable> GetGrowthPathTable(int event, unsigned flags, const GrowthParams& growth, const SifPathParams& path, const CrackGrowth& history, Units modelUnits, Units outputUnits) override
    { Enter("GetGrowthPathTable", event, flags, growth, path, history, modelUnits, outputUnits); return nullptr; }
    std::unique_ptr<FileOutputTable> GetGrowthDataTable(int step, int front, int event, unsigned flags, const GrowthParams& growth, const CrackGrowth& history, Units modelUnits, Units outputUnits) override
    { Enter("GetGrowthDataTable", step, front, event, flags, growth, history, modelUnits, outputUnits); return nullptr; }
    std::unique_ptr<FileOutputTable> GetJIntTable(int crackStep, int front, int loadStep, int substep, bool byRing, int ring, int point, int flags, Units femUnits, Units displayUnits) override
    { Enter("GetJIntTable", crackStep, front, loadStep, substep, byRing, ring, point, flags, femUnits, displayUnits); return nullptr; }
    std::unique_ptr<FileOutputTable> GetResolvedSifTable(int crackStep, int front, int loadStep, int substep, unsigned flags, Units femUnits, Units displayUnits) override
    { Enter("GetResolvedSifTable", crackStep, front, loadStep, substep, flags, femUnits, displayUnits); return nullptr; }
    std::unique_ptr<FileOutputTable> GetResolvedSifPathTable(int loadStep, int substep, unsigned flags, const SifPathParams& params, Units femUnits, Units displayUnits) override
    { Enter("GetResolvedSifPathTable", loadStep, substep, flags, params, femUnits, displayUnits); return nullptr; }
    int GetPathResolvedKTable(int first, unsigned flags, bool names, bool units, const KTools::String& sifLabel, FileOutputTable& table) override
    { Enter("GetPathResolvedKTable", first, flags, names, units, sifLabel, table); return Result<int>("GetPathResolvedKTable"); }
    std::unique_ptr<FileOutputTable> GetResolvedMaxDirTable(int crackStep, int front, int loadStep, int substep, unsigned flags, Units femUnits, Units displayUnits) override
    { Enter("GetResolvedMaxDirTable", crackStep, front, loadStep, substep, flags, femUnits, displayUnits); return nullptr; }
    std::unique_ptr<FileOutputTable> GetResolvedMaxDirPathTable(int material, int loadStep, int substep, unsigned flags, const SifPathParams& params, Units femUnits, Units displayUnits) override
    { Enter("GetResolvedMaxDirPathTable", material, loadStep, substep, flags, params, femUnits, displayUnits); return nullptr; }
    int GetSlipSystemKTable(int first, unsigned flags, bool names, bool units, bool planeAngles, const KTools::String& sifLabel, FileOutputTable& table) override
    { Enter("GetSlipSystemKTable", first, flags, names, units, planeAngles, sifLabel, table); return Result<int>("GetSlipSystemKTable"); }
    std::unique_ptr<FileOutputTable> GetSifTable(int crackStep, int front, int loadStep, int substep, int flags, Units femUnits, Units displayUnits) override
    { Enter("GetSifTable", crackStep, front, loadStep, substep, flags, femUnits, displayUnits); return nullptr; }
    std::unique_ptr<FileOutputTable> GetSifPathTable(int loadStep, int substep, const SifPathParams& path, int flags, Units femUnits, Units displayUnits) override
    { Enter("GetSifPathTable", loadStep, substep, path, flags, femUnits, displayUnits); return nullptr; }
    void ReadFullGrowthHist(const KTools::String& fileName) override
    { Enter("ReadFullGrowthHist", fileName); }
    void ReadGrowthParams(const KTools::String& fileName) override
    { Enter("ReadGrowthParams", fileName); }
    void ReadResponse(const KTools::String& fileName, bool renumber) override
    { Enter("ReadResponse", fileName, renumber); }
    void ReadModalResponse(const KTools::String& steadyFileName, const KTools::String& modalFileName, bool mapToSubmodel) override
    { Enter("ReadModalResponse", steadyFileName, modalFileName, mapToSubmodel); }
    void ReadCIData(const KTools::String& fileName, KTools::List<KTools::Vec3D>& points, KTools::List<KTools::List<double>>& values, bool mapToSubmodel) override
    { Enter("ReadCIData", fileName, points, values, mapToSubmodel); }
    void RunAnalysis(int modelType, const KTools::String& fileName, AnalysisOptions* options) override
    { Enter("RunAnalysis", modelType, fileName, options); }
    void SaveFdbModel(const KTools::String& fileName, const KTools::String& meshFileName, const KTools::String& rsltFileName, const KTools::String& globalFileName, int analysisCode, const KTools::List<AnalysisFlags>& flags) override
    {
        saveFlags.clear();
        for (int i = 0; i < flags.Count(); ++i) saveFlags.push_back(flags[i]);
        Enter("SaveFdbModel", fileName, meshFileName, rsltFileName, globalFileName, analysisCode, flags);
    }
    void SaveGrowthParams(const KTools::String& fileName) override
    { Enter("SaveGrowthParams", fileName); }
    void SaveMeshModel(const KTools::String& fileName, int modelType, const KTools::List<AnalysisFlags>& flags) override
    {
        saveFlags.clear();
        for (int i = 0; i < flags.Count(); ++i) saveFlags.push_back(flags[i]);
        Enter("SaveMeshModel", fileName, modelType, flags);
    }
    void SetDisplayUnits(int code) override
    { Enter("SetDisplayUnits", code); }
    void SetEdgeParameters(double kinkAngle, bool planarSeed, double planarAngle, int planarFacets, const KTools::List<KTools::Vec3D>& retainLines, const KTools::List<bool>& infiniteExtent, const KTools::List<double>& tolerances) override
    {
        edgeRetainLines = retainLines;
        edgeInfiniteExtent = infiniteExtent;
        edgeTolerances = tolerances;
        Enter("SetEdgeParameters", kinkAngle, planarSeed, planarAngle, planarFacets, retainLines, infiniteExtent, tolerances);
    }
    void SetFemUnits(int code) override
    { Enter("SetFemUnits", code); }
    void SetGrowthParams(const GrowthParams* params, const GrowthVariables& variables, const KTools::String* file) override
    { Enter("SetGrowthParams", params, variables, file); }
    void SetLoadSchedule(const KTools::String& file) override
    { Enter("SetLoadSchedule", file); }
    void SetMeshingParameters(const Msh3D::MeshParams& params) override
    { Enter("SetMeshingParameters", params); }
    void SetTransferModel(const KTools::FemModel& femModel, const KTools::FemResults& femResults) override
    { Enter("SetTransferModel", femModel, femResults); }
    void SetStatusFile(const KTools::String& fileName) override
    { Enter("SetStatusFile", fileName); }
    void SetTemplateDefaults(const TemplateParams& params) override
    { Enter("SetTemplateDefaults", params); }
    int SetTrimRegions(const KTools::List<int>& regions) override
    { Enter("SetTrimRegions", regions); return Result<int>("SetTrimRegions"); }
    void SifHistory(const KTools::List<SifHistFlags>& flags, const SifHistParams& params, const KTools::String& growthDataFile, const KTools::List<KTools::String>& sifFiles, void* interactive) override
    { Enter("SifHistory", flags, params, growthDataFile, sifFiles, interactive); }
    void SetUnits(int code) override
    { Enter("SetUnits", code); }
    void SetUserExtensionsFile(const KTools::String& file, const KTools::List<UserExtFlags>& flags, bool load) override
    {
        userExtFlags.clear();
        for (const UserExtFlags flag : flags) userExtFlags.push_back(flag);
        Enter("SetUserExtensionsFile", file, flags, load);
    }
    bool SetWorkingDirectory(const KTools::String& directory) override
    { Enter("SetWorkingDirectory", directory); return Result<bool>("SetWorkingDirectory"); }
    void Submodeler(const KTools::List<SubmodelerFlags>& flags, int modelType, const KTools::String& origFileName, const KTools::String& elemFileName, const KTools::String& submodelFileName, const KTools::String& globalFileName, const KTools::List<KTools::String>& extraFiles, const KTools::List<KTools::String>& elemGroups, double xMin, double xMax, double yMin, double yMax, double zMin, double zMax, KCore::SubmodelCropSource* cropSource, KTools::FemModel** model) override
    { Enter("Submodeler", flags, modelType, origFileName, elemFileName, submodelFileName, globalFileName, extraFiles, elemGroups, xMin, xMax, yMin, yMax, zMin, zMax, cropSource, model); }
    void GetTemplateFrontData(const KTools::FemModel& model, KTools::List<TemplateNodes::FrontData>& fronts) override
    { Enter("GetTemplateFrontData", model, fronts); }
    void WriteCOD(const KTools::String& fileName, const ResultFileOptions& options) override
    { Enter("WriteCOD", fileName, options); }
    void WriteQuillon(const KTools::String& fileName) override
    { Enter("WriteQuillon", fileName); }
    void WriteCrackGeometry(const KTools::String& fileName) override
    { Enter("WriteCrackGeometry", fileName); }
    void WriteElectrostaticERR(const KTools::String& fileName, const ResultFileOptions& options) override
    { Enter("WriteElectrostaticERR", fileName, options); }
    void WriteJInt(const KTools::String& fileName, const ResultFileOptions& options) override
    { Enter("WriteJInt", fileName, options); }
    void WriteFatigueData(const KTools::String& fileName, unsigned flags, int step, int front, int point, const GrowthParams* growth, const SifPathParams* path, const CrackGrowth* history, const Units* displayUnits, FileOutputTable* table, const KTools::String& formatString) override
    { Enter("WriteFatigueData", fileName, flags, step, front, point, growth, path, history, displayUnits, table, formatString); }
    void WriteGrowthData(const KTools::String& fileName, int event, const ResultFileOptions& options, const GrowthParams* growth, const CrackGrowth* history) override
    { Enter("WriteGrowthData", fileName, event, options, growth, history); }
    void WriteGrowthPathData(const KTools::String& fileName, int event, const ResultFileOptions& options, const GrowthParams* growth, const SifPathParams* path, const CrackGrowth* history) override
    { Enter("WriteGrowthPathData", fileName, event, options, growth, path, history); }
    void WriteGrowthParams(const KTools::String& fileName, int step, int front, const KTools::List<WriteSifFlags>& flags) override
    { Enter("WriteGrowthParams", fileName, step, front, flags); }
    void WriteGrowthRateFile(const KTools::String& fileName, int step) override
    { Enter("WriteGrowthRateFile", fileName, step); }
    void WriteMeshModel(int modelType, const KTools::String& fileName) override
    { Enter("WriteMeshModel", modelType, fileName); }
    void WriteResolvedSif(const KTools::String& fileName, const ResultFileOptions& options, const SifCompParams& sif) override
    { Enter("WriteResolvedSif", fileName, options, sif); }
    void WriteResolvedMaxDir(const KTools::String& fileName, const ResultFileOptions& options, const SifCompParams& sif) override
    { Enter("WriteResolvedMaxDir", fileName, options, sif); }
    void WriteResolvedSifPath(const KTools::String& fileName, const ResultFileOptions& options, const SifPathParams& path) override
    { Enter("WriteResolvedSifPath", fileName, options, path); }
    void WriteResolvedMaxDirPath(const KTools::String& fileName, const ResultFileOptions& options, const SifPathParams& path) override
    { Enter("WriteResolvedMaxDirPath", fileName, options, path); }
    void WriteSif(const KTools::String& fileName, const ResultFileOptions& options, const SifCompParams& sif) override
    { Enter("WriteSif", fileName, options, sif); }
    void WriteSifPath(const KTools::String& fileName, const ResultFileOptions& options, const SifPathParams& path) override
    { Enter("WriteSifPath", fileName, options, path); }
    void WriteSifHistory(const KTools::String& fileName, int frontId, const KTools::List<WriteSifHistFlags>& flags, const KTools::String& geometryName) override
    { Enter("WriteSifHistory", fileName, frontId, flags, geometryName); }
    void WriteStdTempData(const KTools::String& fileName) override
    { Enter("WriteStdTempData", fileName); }
    void WriteKDerivData(const KTools::String& fileName) override
    { Enter("WriteKDerivData", fileName); }
    void MapFileTemperatures(int targetStep, KTools::FemModel* target, int sourceStep, const KTools::String& meshFile) override
    { Enter("MapFileTemperatures", targetStep, target, sourceStep, meshFile); }
    void MapResultTemperatures(const KTools::String& meshFile, const KTools::String& resultsFile, int loadStep, int subStep, int targetStep, KTools::FemModel* target) override
    { Enter("MapResultTemperatures", meshFile, resultsFile, loadStep, subStep, targetStep, target); }
    void IntegrateStep(int step) override
    { Enter("IntegrateStep", step); }
    void WriteInternal(const KTools::String& request, const KTools::String& fileName) override
    { Enter("WriteInternal", request, fileName); }

    // ----- flaw insertion: the catalogue and user-described flaws, and the way back -----
    void InsertParamFlaw(FlawGeometry& flaw, const FlawOrient& orient, int refinementLevel, KCore::KELCoreStatusHandler* status) override
    { Enter("InsertParamFlaw", flaw, orient, refinementLevel, status); }
    void InsertUserBdryFlaw(const KTools::List<KTools::Vec3D>& points, const KTools::List<int>& frontFlags, const KTools::String& pointsFile, int numSmooth, const FlawOrient& orient, const FlawInsertOptions& options, const TemplateParams& params, KCore::KELCoreStatusHandler* status) override
    {
        userBdryPoints = points;
        userBdryFrontFlags = frontFlags;
        Enter("InsertUserBdryFlaw", points, frontFlags, pointsFile, numSmooth, orient, options, params, status);
    }
    void InsertUserMeshFlaw(int kind, const KTools::String& meshFile, const KTools::List<KTools::String>& frontGroups, const KTools::List<KTools::Vec3D>& frontPoints, double scaling, bool reverse, const FlawOrient& orient, const FlawInsertOptions& options, const TemplateParams& params, KCore::KELCoreStatusHandler* status) override
    {
        userMeshFrontGroups = frontGroups;
        userMeshFrontPoints = frontPoints;
        Enter("InsertUserMeshFlaw", kind, meshFile, frontGroups, frontPoints, scaling, reverse, orient, options, params, status);
    }
    // ----- the edge wizard: the lists of the last SetEdgeParameters call (its call record
    // shows them as "-") -----
    KTools::List<KTools::Vec3D> edgeRetainLines;
    KTools::List<bool> edgeInfiniteExtent;
    KTools::List<double> edgeTolerances;
    // ----- end of the edge wizard -----

    // ----- the lists the user-described insertions were handed (the call record shows lists
    // as "-"), kept whole from the last such call -----
    KTools::List<KTools::Vec3D> userBdryPoints;
    KTools::List<int> userBdryFrontFlags;
    KTools::List<KTools::String> userMeshFrontGroups;
    KTools::List<KTools::Vec3D> userMeshFrontPoints;
    /// Recorded; then, as the real operation does, the cracked bit is cleared (the model
    /// itself is left as the test set it).
    void RestoreOriginalModel() override
    {
        Enter("RestoreOriginalModel");
        SetModelState(*this, ModelState() & ~static_cast<std::int32_t>(kStateFlawPatches));
    }

private:
    template <class T>
    static std::string ArgText(const T& value)
    {
        if constexpr (std::is_same_v<T, KTools::String>) return value.CStr();
        else if constexpr (std::is_same_v<T, bool>) return value ? "true" : "false";
        else if constexpr (std::is_arithmetic_v<T>) return NumberText(static_cast<double>(value));
        else if constexpr (std::is_enum_v<T>) return NumberText(static_cast<double>(value));
        else if constexpr (std::is_pointer_v<T>) return value != nullptr ? "set" : "null";
        else return "-";
    }
    static std::string NumberText(double value);

    template <class... Args>
    void Enter(const char* op, const Args&... args)
    {
        calls.push_back(Call{op, {ArgText(args)...}});
        ThrowIfArmed(op);
    }
    template <class R>
    R Result(const char* op) const
    {
        auto found = results_.find(op);
        return static_cast<R>(found != results_.end() ? found->second : 0);
    }
    void ThrowIfArmed(const std::string& op);

    struct Armed {
        int code = 0;
        KTools::String detail;
    };
    std::map<std::string, Armed> armed_;
    std::map<std::string, int> results_;
};

}  // namespace KelTest
