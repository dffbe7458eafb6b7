#pragma once
// KCore::KELCore, the one central object of an analysing process: the main program makes one at
// start-up, the scripting module one per application object, and it lives until the process
// ends. It holds for the whole session every model, result, flaw, growth record and parameter
// set the core commands read and change, the analysis options of each analysis code, the command
// recorder and the model state word the GUI enables its commands by. It implements the
// operations of the family fronts, where each is declared and described; its topic sections
// below hold the internals they build on. Single-threaded: used only from the commands' thread.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "core/app/state/model_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/analysis_front.hpp"
#include "core/app/state/fracture_front.hpp"
#include "core/app/state/tractions_front.hpp"
#include "core/app/state/fretting_front.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "core/app/state/analysis_state.hpp"
#include "core/app/state/command_keep.hpp"
#include "core/app/state/core_flags.hpp"
#include "core/app/file_output_table.hpp"
#include "core/app/input_file.hpp"
#include "core/app/state/flaw_state.hpp"
#include "core/app/state/growth_state.hpp"
#include "core/app/state/model_state.hpp"
#include "core/app/state/settings_state.hpp"
#include "core/app/state/recorder.hpp"
#include "core/params/write_file_params.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/file_fingerprint.hpp"
#include "ktools/io/run_lock.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/platform.hpp"
#include "mesh_common/mesh_params.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/units.hpp"
#include "records/fronts/edge_extract_params.hpp"
#include "records/fronts/history_summary.hpp"
#include "records/fronts/template_nodes.hpp"
#include "records/history/crack_growth.hpp"
#include "records/history/fit_front_params.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "translators/results/analysis_command_lines.hpp"

class LoadSchedule;
class CrackFrontIds;
class CrackTractionList;
struct CftTemperature;
class CrackTraction;
class ConstantCrackTraction;
class Polynomial1DCrackTraction;
class SurfTreatCrackTraction;
class ExternalCrackTraction;
class FlawGeometry;
class FlawFront;
struct FlawInsertOptions;
class FlawOrient;
class GeomRecon;
struct GrowMergeData;
class GrowthParams;
class GrowthPlan;
class GrowthVariables;
class LoadStepMap;
class SifCompParams;
class SifHistParams;
class SifPathParams;
struct ResultFileOptions;
class SifPath;
class SifPathParams;
class StdTemplateData;
class TemplateParams;
class ResidElemTract;
struct IntegrationData;

namespace KParams {
struct TrimRegionsArgs;
}

namespace FractureParams {
class FrontLayerIterator;
}

namespace KTools {
class FemModel;
class FemResults;
class InterpFunc;
class InterpTable;
class GeoSearchTree;
class AtomicFile;
class MeshTools;
class SearchTreeSpline;
}

namespace Fretting {
class FretModelData;
}

namespace KCore {

class KELCoreViewMngrWrapper;
/// What the writers' guards read of files on disk (output_files.cpp).
struct WriteGuardMemo;

/// Callers outside the core reach it through the family fronts it derives from publicly
/// (core/app/state/*_front.hpp, one per family of the core): each front declares and describes
/// its family's operations as pure virtuals, which the core object overrides below and
/// implements in that family's folder (the model's in core/app and core/app/files).
/// The core's state lives in the holders of its families (model and results, flaw and insertion,
/// analysis, growth, settings), which it derives from privately: its own operations change them,
/// everyone else reads them through the const accessors below and changes them through the
/// commands and the named operations.
class KELCore : public ModelFront,
                public InsertFront,
                public AnalysisFront,
                public FractureFront,
                public TractionsFront,
                public FrettingFront,
                public GrowthFront,
                public SettingsFront,
                private ModelResultsState,
                private FlawInsertState,
                private AnalysisState,
                private GrowthState,
                private SettingsState {
public:
    KELCore();
    KELCore(const KELCore&) = delete;
    KELCore& operator=(const KELCore&) = delete;
    virtual ~KELCore();

    /// The user's cancel (core_flags.hpp).
    using CancelException = KCore::CancelException;

    // The flag and state words of core_flags.hpp, in the core's own scope as well.
    using MapFlags = KCore::MapFlags;
    using WriteSifFlags = KCore::WriteSifFlags;
    using ModelStateBit = KCore::ModelStateBit;
    using GrowthStopReason = KCore::GrowthStopReason;
    using WriteFatigueFlags = KCore::WriteFatigueFlags;
    using WriteGrowthFlags = KCore::WriteGrowthFlags;
    using GrowthStatusCode = KCore::GrowthStatusCode;
    using WriteSifHistFlags = KCore::WriteSifHistFlags;
    using AnalysisFlags = KCore::AnalysisFlags;
    using SifHistFlags = KCore::SifHistFlags;
    using SubmodelerFlags = KCore::SubmodelerFlags;
    using UserExtFlags = KCore::UserExtFlags;
    using enum KCore::MapFlags;
    using enum KCore::WriteSifFlags;
    using enum KCore::ModelStateBit;
    using enum KCore::GrowthStopReason;
    using enum KCore::WriteFatigueFlags;
    using enum KCore::WriteGrowthFlags;
    using enum KCore::GrowthStatusCode;
    using enum KCore::WriteSifHistFlags;
    using enum KCore::AnalysisFlags;
    using enum KCore::SifHistFlags;
    using enum KCore::SubmodelerFlags;
    using enum KCore::UserExtFlags;

    // ----- The operations of the family fronts, each declared and described in its front -----
    // ModelFront (core/app/state/model_front.hpp)
    void CloseModel() override;
    void OpenMeshModel(int modelType, const KTools::String& fileName, const KTools::String& globalName,
                       const KTools::List<KTools::FileName>& extraFiles, const KTools::List<int>& retainedNodes,
                       const KTools::String& retainedNodesFile, bool retainOldFronts, KTools::FemModel* model,
                       KTools::FemModel* globalModel, bool retainAutoCutSurf, bool buildGeometry,
                       bool checkInputMesh) override;
    void OpenMeshMemModel(std::unique_ptr<KTools::FemModel>& holder, const KTools::String& name, int modelType,
                          const KTools::List<int>& retainedNodes) override;
    const KTools::FemModel* CurrentModel() const override;
    const KTools::FemResults* CurrentResults() const override;
    KTools::FemModel* ModelForChange() override;
    const KTools::String& ModelName() const override;
    const GeomRecon* ModelRecon() const override;
    std::int32_t ModelState() const override;
    int ModelType() const override;
    void NameModel(const KTools::String& name) override;
    void OpenFdbModel(const KTools::String& fileName, const KTools::String& origMeshFile,
                      const KTools::List<KTools::FileName>& extraFiles, const KTools::String& meshFile,
                      const KTools::String& respFile, const KTools::String& globalFile) override;
    void SaveFdbModel(const KTools::String& fileName, const KTools::String& meshFileName,
                      const KTools::String& rsltFileName, const KTools::String& globalFileName, int analysisCode,
                      const KTools::List<AnalysisFlags>& flags) override;
    void SaveMeshModel(const KTools::String& fileName, int modelType,
                       const KTools::List<AnalysisFlags>& flags) override;
    void RestoreOriginalModel() override;
    const GeomRecon* OrigGeomRecon() const override;
    const KTools::FemModel* OrigModel() const override;
    const KTools::FemModel* GlobalFeModel() const override;
    const KTools::String& OrigModelName() const override;
    void SetFemModel(const KTools::FemModel& femModel) override;
    void SetFemResults(const KTools::FemResults& femResults) override;
    void DiscardResults() override;
    bool HasTemperatures() const override;
    void WriteFdbFile(const KTools::String& fdbName, const AnalysisMeta& meta) override;
    const AnalysisMeta* StaticMeta() const override;
    void WriteInternal(const KTools::String& request, const KTools::String& fileName) override;
    void WriteQuillon(const KTools::String& fileName) override;
    int CurrentStepNumber() const override;
    void SetCurrentStepNumber(int number) override;
    void WriteCrackGeometry(const KTools::String& fileName) override;
    void WriteStdTempData(const KTools::String& fileName) override;
    std::unique_ptr<FileOutputTable> GetCODTable(int crackStep, int front, int loadStep, int substep, int flags,
                                                 Units femUnits, Units displayUnits) override;
    std::unique_ptr<FileOutputTable> GetElectrostaticERRTable(int crackStep, int front, int loadStep, int substep,
        int flags, Units femUnits, Units displayUnits) override;
    void WriteCOD(const KTools::String& fileName, const ResultFileOptions& options) override;
    void WriteElectrostaticERR(const KTools::String& fileName, const ResultFileOptions& options) override;
    std::unique_ptr<FileOutputTable> GetSifTable(int crackStep, int front, int loadStep, int substep, int flags,
                                                 Units femUnits, Units displayUnits) override;
    void WriteSif(const KTools::String& fileName, const ResultFileOptions& options, const SifCompParams& sif) override;
    std::unique_ptr<FileOutputTable> GetSifPathTable(int loadStep, int substep, const SifPathParams& path, int flags,
                                                     Units femUnits, Units displayUnits) override;
    void WriteSifPath(const KTools::String& fileName, const ResultFileOptions& options,
                      const SifPathParams& path) override;
    std::unique_ptr<FileOutputTable> GetResolvedMaxDirPathTable(int material, int loadStep, int substep,
        unsigned flags, const SifPathParams& params, Units femUnits, Units displayUnits) override;
    std::unique_ptr<FileOutputTable> GetResolvedMaxDirTable(int crackStep, int front, int loadStep, int substep,
                                                            unsigned flags, Units femUnits,
                                                            Units displayUnits) override;
    std::unique_ptr<FileOutputTable> GetResolvedSifPathTable(int loadStep, int substep, unsigned flags,
        const SifPathParams& params, Units femUnits, Units displayUnits) override;
    std::unique_ptr<FileOutputTable> GetResolvedSifTable(int crackStep, int front, int loadStep, int substep,
                                                         unsigned flags, Units femUnits, Units displayUnits) override;
    void WriteResolvedMaxDir(const KTools::String& fileName, const ResultFileOptions& options,
                             const SifCompParams& sif) override;
    void WriteResolvedMaxDirPath(const KTools::String& fileName, const ResultFileOptions& options,
                                 const SifPathParams& path) override;
    void WriteResolvedSif(const KTools::String& fileName, const ResultFileOptions& options,
                          const SifCompParams& sif) override;
    void WriteResolvedSifPath(const KTools::String& fileName, const ResultFileOptions& options,
                              const SifPathParams& path) override;
    std::unique_ptr<FileOutputTable> GetJIntTable(int crackStep, int front, int loadStep, int substep, bool byRing,
                                                  int ring, int point, int flags, Units femUnits,
                                                  Units displayUnits) override;
    void WriteJInt(const KTools::String& fileName, const ResultFileOptions& options) override;
    void WriteKDerivData(const KTools::String& fileName) override;
    void WriteSifHistory(const KTools::String& fileName, int frontId, const KTools::List<WriteSifHistFlags>& flags,
                         const KTools::String& geometryName) override;
    void WriteGrowthData(const KTools::String& fileName, int event, const ResultFileOptions& options,
                         const GrowthParams* growth, const CrackGrowth* history) override;
    void WriteGrowthParams(const KTools::String& fileName, int step, int front,
                           const KTools::List<WriteSifFlags>& flags) override;
    void WriteGrowthPathData(const KTools::String& fileName, int event, const ResultFileOptions& options,
                             const GrowthParams* growth, const SifPathParams* path,
                             const CrackGrowth* history) override;
    void WriteGrowthRateFile(const KTools::String& fileName, int step) override;
    void WriteFatigueData(const KTools::String& fileName, unsigned flags, int step, int front, int point,
                          const GrowthParams* growth, const SifPathParams* path, const CrackGrowth* history,
                          const Units* displayUnits, FileOutputTable* table,
                          const KTools::String& formatString) override;
    std::unique_ptr<FileOutputTable> GetFatigueDataTable(int step, int front, int point, unsigned flags,
                                                         const GrowthParams& growth, const SifPathParams& path,
                                                         const CrackGrowth& history, Units modelUnits,
                                                         Units outputUnits) override;
    std::unique_ptr<FileOutputTable> GetGrowthDataTable(int step, int front, int event, unsigned flags,
                                                        const GrowthParams& growth, const CrackGrowth& history,
                                                        Units modelUnits, Units outputUnits) override;
    std::unique_ptr<FileOutputTable> GetGrowthPathTable(int event, unsigned flags, const GrowthParams& growth,
                                                        const SifPathParams& path, const CrackGrowth& history,
                                                        Units modelUnits, Units outputUnits) override;
    // InsertFront (core/app/state/insert_front.hpp)
    void RebuildGeomRecon() override;
    void KeepGeomRecon() override;
    const GeomRecon& GetGeomRecon() const override;
    KTools::List<int> GetRetainedNodeIds() const override;
    void SetRetainedNodes(const KTools::List<int>& previous, const KTools::List<int>& current) override;
    std::unique_ptr<KTools::SearchTreeSpline> MakeBoundarySearchTree() override;
    std::unique_ptr<KTools::SearchTreeSpline> BuildSurfaceSearchTree(const GeomRecon& recon) const override;
    void CombineFlawFiles(const KTools::List<KTools::String>& fileNames, KTools::String& outName) override;
    const FlawGeometry* CurrentFlaw() const override;
    bool InsertAndMeshFlaw(const FlawGeometry& flaw, class KELCoreStatusHandler* status) override;
    void InsertFileFlaw(const KTools::String& path, const FlawOrient& orient, const TemplateParams& params,
                        bool symmetry, const KTools::String& symmetrySurface, int symmetrySurfaceType,
                        class KELCoreStatusHandler* status) override;
    void InsertMergedFlaw(const KTools::String& path, const FlawOrient& orient, const FlawInsertOptions& options,
                          const TemplateParams& params, class KELCoreStatusHandler* status) override;
    void InsertMultFileFlaw(const KTools::List<KTools::String>& paths, class KELCoreStatusHandler* status) override;
    void InsertMultParamFlaw(const KTools::List<FlawGeometry*>& flaws, const KTools::List<FlawOrient>& orients,
                             const KTools::List<int>& levels, class KELCoreStatusHandler* status) override;
    void InsertParamFlaw(FlawGeometry& flaw, const FlawOrient& orient, int refinementLevel,
                         class KELCoreStatusHandler* status) override;
    void InsertUserBdryFlaw(const KTools::List<KTools::Vec3D>& points, const KTools::List<int>& frontFlags,
                            const KTools::String& pointsFile, int numSmooth, const FlawOrient& orient,
                            const FlawInsertOptions& options, const TemplateParams& params,
                            class KELCoreStatusHandler* status) override;
    void InsertUserMeshFlaw(int kind, const KTools::String& meshFile, const KTools::List<KTools::String>& frontGroups,
                            const KTools::List<KTools::Vec3D>& frontPoints, double scaling, bool reverse,
                            const FlawOrient& orient, const FlawInsertOptions& options, const TemplateParams& params,
                            class KELCoreStatusHandler* status) override;
    void SetFlawGeometry(const FlawGeometry& flaw) override;
    const Msh3D::MeshParams& MeshingParameters() const override;
    void SetMeshingParameters(const Msh3D::MeshParams& params) override;
    void ReloadMeshingParameters() override;
    const TemplateParams& GetTemplateParams() const override;
    void SetTemplateDefaults(const TemplateParams& params) override;
    void KeepDefaultTemplates() override;
    const TemplateParams* StoredTemplates() const override;
    void GetTemplateFrontData(const KTools::FemModel& model, KTools::List<TemplateNodes::FrontData>& fronts) override;
    const EdgeExtractParams& EdgeParams() const override;
    void SetEdgeParameters(double kinkAngle, bool planarSeed, double planarAngle, int planarFacets,
                           const KTools::List<KTools::Vec3D>& retainLines, const KTools::List<bool>& infiniteExtent,
                           const KTools::List<double>& tolerances) override;
    // AnalysisFront (core/app/state/analysis_front.hpp)
    void ReadResponse(const KTools::String& fileName, bool renumber) override;
    bool ReadMemResponse(std::unique_ptr<KTools::FemResults>& holder) override;
    void Submodeler(const KTools::List<SubmodelerFlags>& flags, int modelType, const KTools::String& origFileName,
                    const KTools::String& elemFileName, const KTools::String& submodelFileName,
                    const KTools::String& globalFileName, const KTools::List<KTools::String>& extraFiles,
                    const KTools::List<KTools::String>& elemGroups, double xMin, double xMax, double yMin, double yMax,
                    double zMin, double zMax, class SubmodelCropSource* cropSource, KTools::FemModel** model) override;
    void ReadCIData(const KTools::String& fileName, KTools::List<KTools::Vec3D>& points,
                    KTools::List<KTools::List<double>>& values, bool mapToSubmodel) override;
    void RunAnalysis(int modelType, const KTools::String& fileName, AnalysisOptions* options) override;
    const AbaqusContactOpts* AbaqusContactParams() const override;
    const AbaqusOutOptions* AbaqusOptions() const override;
    const AnsysContactOpts* AnsysContactParams() const override;
    const AnsysInitialStrainFiles* AnsysInitialStrain() const override;
    const AnsysOutOptions* AnsysOptions() const override;
    const NastranContactOpts* NastranContactParams() const override;
    const NastranOutOptions* NastranOptions() const override;
    const OxboltOutOptions* OxboltOptions() const override;
    const SierraOutOptions* SierraOptions() const override;
    void SetAbaqusCrackContact(const AbaqusContactOpts& contact) override;
    void SetAbaqusOptions(const AbaqusOutOptions& options) override;
    void SetAnsysCrackContact(const AnsysContactOpts& contact) override;
    void SetAnsysInitialStrain(const AnsysInitialStrainFiles& strain) override;
    void SetAnsysOptions(const AnsysOutOptions& options) override;
    void SetNastranCrackContact(const NastranContactOpts& contact) override;
    void SetNastranOptions(const NastranOutOptions& options) override;
    void SetOxboltOptions(const OxboltOutOptions& options) override;
    void SetSierraOptions(const SierraOutOptions& options) override;
    const LoadStepMap& GetLoadStepMap() const override;
    void KeepLoadStepMap() override;
    const LoadStepMap& RebuildLoadStepMap() override;
    void RebuildGrowthLoadStepMap() override;
    void SifHistory(const KTools::List<SifHistFlags>& flags, const SifHistParams& params,
                    const KTools::String& growthDataFile, const KTools::List<KTools::String>& sifFiles,
                    void* interactive) override;
    // FractureFront (core/app/state/fracture_front.hpp)
    std::unique_ptr<FlawFront> MakeFlawFront() override;
    std::unique_ptr<FractureParams::FrontLayerIterator> MakeTemplateLayerWalk(const TemplateParams& params,
        const TemplateNodes::FrontData& front, int options) override;
    void ComputeCOD(double distance, bool atNodes) override;
    void ComputeElectrostaticERR() override;
    void ComputeJRings(const SifCompParams& params, bool raiseErrors) override;
    void ComputeSif(const SifCompParams& params, bool raiseErrors) override;
    void RunSifComputation(KTools::FemModel& feModel, const KTools::FemResults& feResults, SifCompParams& sif,
                           bool jOnly) override;
    const SifCompParams GetSifCompParams() const override;
    void SetSifCompParams(const SifCompParams& params) override;
    const SifCompParams* StoredSifParams() const override;
    void ComputeGrowthParams(const SifCompParams& sif, const GrowthParams& growth, const GrowthVariables& variables,
                             bool raiseErrors) override;
    const KTools::List<KTools::String>& FailedComputations() const override;
    void GetFrontNodeLists(KTools::List<bool>& closed) override;
    void KeepFailedComputation(const KTools::String& message) override;
    void NoteFailedComputation(const char* command, int code, const KTools::String& detail,
                               const KTools::String& reason = KTools::String()) override;
    // TractionsFront (core/app/state/tractions_front.hpp)
    void CrackTract1DPoly(int index, const KTools::Vec3D& forceDir, const KTools::Vec3D& variationDir,
                          const KTools::Vec3D& origin, const KTools::List<double>& coefficients, int loadCase,
                          const CftTemperature& temperature, const KTools::String& amplitude) override;
    void CrackTract1DRad(int index, int axis, const KTools::Vec3D& offset, const KTools::InterpFunc& dist,
                         int loadCase, const CftTemperature& temperature, const KTools::String& amplitude) override;
    void CrackTract2DRad(int index, int axis, const KTools::InterpTable& dist, int loadCase,
                         const CftTemperature& temperature, const KTools::String& amplitude) override;
    void CrackTractConst(int index, double pressure, int loadCase, const CftTemperature& temperature,
                         const KTools::String& amplitude) override;
    void CrackTractDelete(int index) override;
    void CrackTractExternalDist(int index, int modelType, const KTools::String& meshFile,
                                const KTools::String& stressFile, int externalStep, int externalSubStep,
                                double stressScale, int loadCase, const CftTemperature& temperature,
                                const KTools::String& amplitude, bool modal, int secondSubStep) override;
    void CrackTractSurface(int index, const KTools::InterpFunc& dist, int loadCase, const KTools::String& faceFile,
                           const CftTemperature& temperature, const KTools::String& amplitude) override;
    const CrackTractionList* CrackTractions() const override;
    KTools::List<ResidElemTract> ComputeExternalFaceTractions(const ExternalCrackTraction& traction,
        const KTools::FemModel& mesh, const KTools::FemResults& results, int substep) override;
    // FrettingFront (core/app/state/fretting_front.hpp)
    void FretModelImport(int modelType, const KTools::String& fileName,
                         const KTools::List<KTools::String>& resultsFiles,
                         const KTools::List<KTools::ResultsId>& resultsLcs,
                         const KTools::List<KTools::String>& contactPair, int resultsOption) override;
    void FretNucleationCycles(int modelType, const KTools::Dict<KTools::String, double>& parameters, int averaging,
                              KTools::String saveFile, bool addResidual, const KTools::InterpFunc& residual,
                              const KTools::String& residualFile, KTools::ResultsId maxLoadStep,
                              KTools::ResultsId minLoadStep) override;
    void FretNucleationDataImport(const KTools::String& rawDataFile, int functionType, int functionId) override;
    const Fretting::FretModelData* FrettingState() const override;
    const Fretting::FretModelData& GetFrettingState() const override;
    void SetFrettingState(std::unique_ptr<Fretting::FretModelData> state) override;
    // GrowthFront (core/app/state/growth_front.hpp)
    bool HasElasticPlasticJData() const override;
    bool HasCrackFaceContact() const override;
    bool HasCrackFaceTraction() const override;
    void AutoGrowth(int modelType, int currentStep, const KTools::String& fileName, const SifCompParams& sif,
                    const GrowthPlan& plan, const TemplateParams& templates,
                    const KTools::List<FitFrontParams::FitData>& fits, const AnalysisOptions& options,
                    class KELCoreStatusHandler* status, class KELCoreGrowthStatus* growthStatus,
                    bool checkFit) override;
    int AutoGrowthLoop(const KTools::String& fileName, const KTools::String& modelFileName, class CodeWrapper& wrapper,
                       AnalysisOptions& options, int startStep, int stepCount,
                       class KELCoreStatusHandler* insertStatus, class KELCoreGrowthStatus* growthStatus,
                       bool checkFit) override;
    void CheckGrowthStatus(const KTools::String& fileName, int step, bool print, bool sxTransition,
                           double transitionLambda, bool debugPairsPlot) override;
    void ClearGrowthRunMark() override;
    void ClearGrowthStepMeshed() override;
    void ClearLastStepResults() override;
    void ClearStepFrontPoints(int crackStep) override;
    const CrackGrowth* CrackHistory() const override;
    void DebugDumpGrowthData(const KTools::String& fileName, int crackStep, int front, int point) override;
    const IntegrationResults& LastIntegration() const override;
    int GrowthStatus() const override;
    const CrackGrowth& GetCrackGrowth() const override;
    void KeepCrackGrowth() override;
    void ReadFullGrowthHist(const KTools::String& fileName) override;
    CrackGrowth& CrackGrowthForChange() override;
    const KTools::List<FitFrontParams::FitData>& GetFitDataList() const override;
    const GrowthParams& GetGrowthParams() const override;
    void SetGrowthParams(const GrowthParams* params, const GrowthVariables& variables,
                         const KTools::String* file) override;
    void ReadGrowthParams(const KTools::String& fileName) override;
    void SaveGrowthParams(const KTools::String& fileName) override;
    void KeepGrowthParams() override;
    const GrowthVariables& GetGrowthVariables() const override;
    void GrowCrack(const SifCompParams& sif, const GrowthVariables& variables, const TemplateParams& templates,
                   const KTools::List<FitFrontParams::FitData>& fits, const KTools::String& fileName,
                   class KELCoreStatusHandler* status, bool checkFit) override;
    void GrowCrackFromFile(const KTools::Dict<int, KTools::String>& frontFiles, const SifCompParams& sif,
                           const TemplateParams& templates, const KTools::List<FitFrontParams::FitData>& fits,
                           const KTools::String& saveFile, class KELCoreStatusHandler* status) override;
    void GrowMergeCrack(const SifCompParams& sif, const GrowthVariables& variables, const TemplateParams& templates,
                        const KTools::List<FitFrontParams::FitData>& fits, const KTools::String& fileName,
                        class KELCoreStatusHandler* status) override;
    void IntegrateStep(int step) override;
    KTools::List<IntegrationData> IntegrateHistoryCopy() override;
    void MarkGrowthRunFailed() override;
    void RestoreStateAfterFailedGrowthStep(bool withResults, std::int32_t savedState) override;
    void SetLoadSchedule(const KTools::String& file) override;
    const GrowthParams* StoredGrowthParams() const override;
    const GrowthVariables* StoredGrowthVariables() const override;
    const HistorySummary& StoredHistorySummary() const override;
    // SettingsFront (core/app/state/settings_front.hpp)
    int SetTrimRegions(const KTools::List<int>& regions) override;
    const KTools::String& BuildDate() const override;
    const KTools::String& BuildNumber() const override;
    void SetBuildInfo(const KTools::String& number, const KTools::String& date) override;
    const Recorder& CommandRecorder() const override;
    bool ConfigBool(const KTools::String& name) const override;
    double ConfigDouble(const KTools::String& name) const override;
    int ConfigInt(const KTools::String& name) const override;
    const Units& DisplayUnits() const override;
    const Units& FemUnits() const override;
    void SetDisplayUnits(int code) override;
    void SetFemUnits(int code) override;
    void SetUnits(int code) override;
    void Exit() override;
    void WriteErrorStatus(int code, const KTools::List<KTools::String>& messages) override;
    void WatchErrorStatus(ErrorStatusWatch watch) override;
    const KTools::String& SessionLogName() const override;
    void SetStatusFile(const KTools::String& fileName) override;
    void StartPythonScript(std::unique_ptr<std::ostream> stream) override;
    void StopPythonScript() override;
    void StartSessionRecord(std::unique_ptr<std::ostream> stream, const KTools::String& name) override;
    void StopSessionRecord() override;
    void SetUserExtensionsFile(const KTools::String& file, const KTools::List<UserExtFlags>& flags, bool load) override;
    bool SetWorkingDirectory(const KTools::String& directory) override;
    const KTools::String& WorkingDirectory() const override;
    void SetViewMngrWrapper(std::unique_ptr<KELCoreViewMngrWrapper> wrapper) override;

    /// The outcome of the last single-step integration, in the order the scripting module reads
    /// it.
    using IntegrationResults = GrowthState::IntegrationResults;
    /// The growth status an integration's stop reason gives: critical for a bit of 0xc, else
    /// threshold for a bit of 0x30, else normal.
    static int GrowthStatusOfStopReason(int stopReason);
    /// Keeps `record` as the last integration results and sets the growth status from its stop
    /// reason.
    void StoreIntegrationResults(const IntegrationResults& record);

    /// Copies of the inputs every later growth step reads replace the stored ones (SIF
    /// parameters, growth parameters with kStateGrowthParams set, plan, templates, fits);
    /// `growth` may be the core's own. Answers the plan's number of steps.
    virtual int StoreGrowthInputs(const SifCompParams& sif, const GrowthParams& growth, const GrowthPlan& plan,
                                  const TemplateParams& templates, const KTools::List<FitFrontParams::FitData>& fits);
    /// Empties `regions`, enters every no-crack (trim) region id and answers their number.
    virtual int GetNoCrackRegions(KTools::Set<int>& regions);
    /// Would carry the core's state onto a changed model; it does no mapping and only logs
    /// "Map State not functional".
    virtual void MapState(const KTools::List<MapFlags>& flags, int option);
    /// Would carry the core's state onto a changed model as a whole; only logs "Map State
    /// Global not functional".
    virtual void MapStateGlobal();
    /// The life integration of `work` (a copy of the history the caller made for it, which the
    /// integration changes) from crack step 0 with `growth` (holding its load-step map), the
    /// current model's materials, no depth bound and the front bounds 0.075 and 0.925: one record
    /// per integrated growth step, in step order. What the integrator throws
    /// (StepIntegrator::MissingData among it) passes.
    KTools::List<IntegrationData> IntegrateWorkingCopy(CrackGrowth& work, GrowthParams& growth) const;
    /// Names and unit labels of a resolved-factor table from column `first`; the next free
    /// column, the columns counted either way.
    virtual int GetPathResolvedKTable(int first, unsigned flags, bool names, bool units,
                                      const KTools::String& sifLabel, FileOutputTable& table);
    /// Names (with `names`) and unit labels (with `units`) of the plane groups of a largest-shear
    /// table from column `first`; the next free column, the columns counted either way.
    virtual int GetSlipSystemKTable(int first, unsigned flags, bool names, bool units, bool planeAngles,
                                    const KTools::String& sifLabel, FileOutputTable& table);
    /// Replaces the results by the steady and modal results the wrapper reads (only the ANSYS
    /// wrapper reads any); its exceptions pass through.
    virtual void ReadModalResponse(const KTools::String& steadyFileName, const KTools::String& modalFileName,
                                   bool mapToSubmodel);
    /// An empty slot of the fixed order: does nothing.
    virtual void EmptyOperation54() {}
    /// An empty slot of the fixed order: does nothing.
    virtual void EmptyOperation59() {}
    /// New transfer data over `femModel` and `femResults` in place of the old; neither is kept.
    virtual void SetTransferModel(const KTools::FemModel& femModel, const KTools::FemResults& femResults);
    /// The current model in the input format of `modelType`; 141 for a code without a wrapper,
    /// 144 without a model.
    virtual void WriteMeshModel(int modelType, const KTools::String& fileName);

    // Single records put back to their defaults, the rest of the core left as it is.

    /// Replaces the growth plan by a default one.
    void ResetGrowthPlan();
    /// Replaces the front fit data by an empty list.
    void ResetFitDataList();
    /// Replaces the front-fitting parameters by default ones.
    void ResetFitFrontParams();

    // Session state the core's commands read, and the guards every command that writes a file
    // asks first. The front ends change the session through the fronts (SettingsFront starts and
    // stops the session record) and the commands, never through these.

    /// Commands are being recorded into the session record.
    bool IsRecording() const { return recordingOn; }
    /// The named texts ("input_model_type": the extension of the mesh file).
    const KTools::Dict<KTools::String, KTools::String>& StringAttributes() const { return stringAttributes; }
    /// Refuses `file`, which a command is about to write, when it is one of the uncracked
    /// model's files (the model the analysis started from and its extra files): the same file
    /// under another spelling or through a link, or, where the file or the model does not exist,
    /// the same path once links and "." and ".." are resolved. Writing there would replace the
    /// user's model, or make the database name the cracked mesh as its uncracked model. The files
    /// the deck includes are refused too, as the reader of the deck found them: from the model
    /// read, or, for a case opened without its uncracked model, from a read of the deck the
    /// database names (once for each version of it). Raises ExceptionBase 101 naming both and
    /// `wayOn`; an empty name or a core without a model name passes. Every command that writes a
    /// file asks this first.
    void RefuseWritingOverTheModel(const KTools::String& file, const char* wayOn = "give the file another name") const;
    /// An atomic save of `fileName` for a command's output: refused as RefuseWritingOverTheModel
    /// and RefuseWritingOverTheCase say, BadFilename with the name and the system's reason when
    /// its temporary cannot be made.
    /// Which file of the open case a save writes: none (a command's output), or its own
    /// database, mesh or results file (the case's own save).
    enum class CaseFile : int { kNone, kDatabase, kResults, kMesh };
    /// The same for one of the open case's own files (RefuseWritingOverTheCase with `own`).
    std::unique_ptr<KTools::AtomicFile> OpenOutputFile(const KTools::String& fileName, CaseFile own = CaseFile::kNone) const;
    /// Refuses `file` when it is the open case's database or results file (as
    /// RefuseWritingOverTheModel compares names) and not the file `own` says this save writes:
    /// a table or a mesh written there would replace the case. ExceptionBase 101 naming both.
    /// A command's output and a saved database are then refused as RefuseWritingOverAnotherCase
    /// says (a database replacing its own files); a save's mesh and results, whose text may be
    /// the very text another case holds, are checked by the save against what it writes.
    void RefuseWritingOverTheCase(const KTools::String& file, CaseFile own = CaseFile::kNone) const;
    /// Why `file` is another case's, empty when it is not: when it is a database of the target's
    /// folder ("*.fdb", a growth's step databases among them, and a run's kept aside of one,
    /// "*.fdb" + kLastGoodRunTag) or of the open case, or the mesh or results file one of them
    /// records (under the recorded name, or by its bare name in the database's folder where that
    /// name is gone, as an open finds it). Written over, that database would no longer open. The
    /// database `savedDatabase` and its aside are passed over: a save replaces them with their
    /// files. The text names the file and the database.
    KTools::String AnotherCaseOwning(const KTools::String& file, const KTools::String& savedDatabase) const;
    /// Refuses `file` when another case owns it (AnotherCaseOwning): ExceptionBase 101.
    void RefuseWritingOverAnotherCase(const KTools::String& file, const KTools::String& savedDatabase) const;
    /// The tag of the name under which a save keeps the mesh and the results of the last
    /// complete save while it replaces a database with them: "m.inp" is kept as "m.inp" + this.
    static constexpr const char* kLastSavedMeshTag = ".kel-old";
    /// The tag of the names under which a run keeps the database and the deck of the job's last
    /// good run until it has run: "job.fdb" is kept as "job.fdb" + this. A save of the case by
    /// the user removes them: it is newer than that run.
    static constexpr const char* kLastGoodRunTag = ".kel-prev";
    /// The tag of the name of the mark a run leaves beside the job's database while the database
    /// in place is its own and the run has not finished: "job.fdb" is marked by "job.fdb" + this,
    /// which records the database's fingerprint. A database so marked is no good case for the
    /// next run to keep; the run's end, the put-back of the last good case and a save of the case
    /// by the user remove the mark.
    static constexpr const char* kUnfinishedRunTag = ".kel-unfinished";
    /// A file a database is saved with: its prepared atomic save and its name.
    struct SaveCompanion {
        KTools::AtomicFile* file;
        KTools::String name;
    };
    /// Puts a prepared database and the prepared files saved with it (the results, then the
    /// mesh) in place so that at every moment either the old case or the new one opens: each old
    /// companion is kept under its kLastSavedMeshTag name, the companions go in place in order,
    /// then the database, then the kept copies are removed. An open cut off before the database
    /// is in place finds companions that its database's fingerprints do not name and takes the
    /// kept ones back (TakeLastCompletePair). BadFilename naming the file whose step failed (the
    /// old case is then put back and opens).
    static void CommitDatabaseWith(KTools::AtomicFile& fdbFile, const KTools::String& fdbName,
                                   const KTools::List<SaveCompanion>& companions);
    /// The file to read with the database `fdbName` that records the fingerprint `saved` of
    /// it: `fileName`, unless a save was cut off before its database's rename (the file is of the
    /// unfinished save, its kept copy matches `saved`). Then the kept copy is put back as
    /// `fileName` (or, where it cannot be, read under its own name) with a warning in the log:
    /// the database opens on the last complete save. `what` names the file in the warning.
    static KTools::String TakeLastCompletePair(const KTools::String& fdbName, const KTools::String& fileName,
                                               const KTools::FileFingerprint& saved, const char* what = "mesh");
    /// What a database file records of the files it belongs with and of itself.
    struct SavedPrints {
        std::optional<KTools::FileFingerprint> mesh;     ///< MESH_FINGERPRINT
        std::optional<KTools::FileFingerprint> results;  ///< RESULTS_FINGERPRINT
        bool sealed = false;  ///< it ends with DATABASE_FINGERPRINT (a save of this version)
        bool whole = false;   ///< sealed, and its text is the text saved
    };
    /// The fingerprints the database file `fdbName` records, each absent when it records none or
    /// the section does not read; nullopt for a file that does not open.
    static std::optional<SavedPrints> ReadSavedPrints(const KTools::String& fdbName);
    /// The fingerprint of the core's results as read, when they were read from `file`; nullopt
    /// for results of another file or of none.
    std::optional<KTools::FileFingerprint> ResultsReadPrint(const KTools::String& file) const;
    /// After the core's results were read from `readFrom` (the file named `name`, or a kept copy
    /// of it), whose fingerprint was `before` the read: the results belong with those bytes
    /// (ResultsReadPrint). A file that changed during the read raises kResultsOfAnotherSave (the
    /// caller drops what it read); no `before` (a file that did not fingerprint) vouches for nothing.
    void NoteResultsRead(const KTools::String& name, const KTools::String& readFrom,
                         const std::optional<KTools::FileFingerprint>& before);
    /// Warns, under the command's name `command`, when the core's results came with a database
    /// that cannot prove them its own (ResultsSource::unproven); nothing otherwise.
    void WarnIfResultsUnproven(const char* command) const;
    /// The owner of this session's locks (KTools::HoldRunLock): its runs and saves hold them
    /// under it.
    KTools::RunLockOwner LockOwner() const { return lockOwner; }
    /// Core error code of an open or a save whose results file is not the one the database or
    /// the core's results belong with.
    static constexpr int kResultsOfAnotherSave = 217;  ///< "The database and the results file are not of one save (%s)"
    /// What a command changes in the core, kept aside for a cancel (command_keep.hpp).
    using CommandKeep = KCore::CommandKeep;

    /// Adds to load step `loadStep` (negative counts from the end) of the current model the
    /// crack-face load of `faces`: a new surface set "cft_surf" of their face keys with one
    /// condition of `bcType` (28 pressures from the mean of each face's node values along its
    /// unit normal, 29 each face's first or second node vectors), and the consistent nodal
    /// forces, crack-front nodes and forces below 1e-8 of the largest component left out, as
    /// three FORCE conditions (x, y, z) on value tables of the node set "CFT_nodes". With
    /// `compositeTets` a 6-node face is loaded as four 3-node triangles. A face whose element or
    /// a node is missing, a pressure face without values and a traction face with too few
    /// vectors are skipped with a warning.
    void AddElemFaceTractions(int loadStep, int bcType, const KTools::List<ResidElemTract>& faces,
                              const KTools::String& amplitude, int loadSetId, bool useFirstVectors,
                              int numTimeSteps, int timeStep, double time, bool compositeTets);

    /// The version text of the database files this core writes and expects.
    using SettingsState::kDatabaseVersion;
    /// Core error codes of the database reader.
    static constexpr int kFdbFormatError = 148;   ///< ".fdb file format error (%s)"
    static constexpr int kFdbVersionError = 149;  ///< ".fdb file version error (%s)"
    static constexpr int kFdbEmpty = 150;         ///< ".fdb file empty or invalid (%s)"

    /// Writes a whole database file to `out` in the order of its sections, the header followed
    /// by the mark that the file ends with the fingerprint sections WriteDatabaseEnd adds, every
    /// section at 17 significant digits unless it sets its own; the stream's format state is restored and the
    /// stream flushed once at the end. Records the save in the history summary under `fdbName`
    /// and makes a copy of `meta` the core's analysis metadata; sorts the retained nodes.
    void WriteFdbSections(std::ostream& out, const KTools::String& fdbName, const AnalysisMeta& meta);
    /// The header block.
    void WriteFdbHeader(std::ostream& out);
    /// One id-map section under `keyword`: six "key value" entries to a line; nothing for an
    /// empty map.
    void WriteIdMap(std::ostream& out, const KTools::Dict<int, int>& map, const KTools::String& keyword);
    /// Writes `body` (the sections) and the fingerprint sections that end a database: those of
    /// the mesh and of the results saved with it (when given) and, last, that of its own text
    /// before it. A database opens only beside the mesh and results it names by these, and only
    /// as it was saved (OpenFdbModel).
    static void WriteDatabaseEnd(std::ostream& out, const std::string& body,
                                 const std::optional<KTools::FileFingerprint>& mesh,
                                 const std::optional<KTools::FileFingerprint>& results);

    /// Reads the header block from the start of `in` into the core: the starting model name
    /// becomes `startMeshFile`, the extra model files `extraFiles`. Hands back the version text
    /// after "KEL_V" and, for a "SYMMETRY_CRACK:" line, the three symmetry values (each left
    /// unchanged otherwise). Raises ExceptionBase 148 (a fixed key missing or out of place, an
    /// unknown key, the header cut before its ")"), 149 (VERSION outside 1 to 5) or
    /// KTools::FileIterator::NumValuesExc; `fileName` only names the place in the detail.
    void ReadFdbHeader(std::istream& in, const KTools::String& startMeshFile,
                       const KTools::List<KTools::String>& extraFiles, KTools::String& version, bool& symmetry,
                       KTools::String& symmetrySurface, bool& surfaceSet, const KTools::String& fileName = {});
    /// Reads one id-map section, the iterator on its keyword line; returns with the ")" line
    /// current. An odd number of values on a line raises KTools::FileIterator::NumValuesExc, a
    /// map cut before its ")" ExceptionBase 148 naming the file and line.
    void ReadIdMap(KTools::FileIterator& it, KTools::Dict<int, int>& map);
    /// What one read keeps from the sections for the reading of the FE files (fdb_read.hpp).
    struct FdbReadRecords;
    /// The sections of a database file: sets the current step number to 0 and resets the core,
    /// then reads the header and every section from `in` (opened on `fileName`) into the core and
    /// `records`. Raises as OpenFdbModel does for the sections; a file without a header resets
    /// the core again and raises 150; one with the mark and without DATABASE_FINGERPRINT raises
    /// 148. A failure leaves what was read so far: OpenFdbModel rolls
    /// it back.
    void ReadFdbSections(std::istream& in, const KTools::String& fileName, const KTools::String& origMeshFile,
                         const KTools::List<KTools::String>& extraFiles, FdbReadRecords& records);
    /// The finite-element files of a database file whose sections were read (fdb_read.cpp): the
    /// type check, the cracked mesh, the global and uncracked models, the tractions, the
    /// results, the fronts to fit and the step number of the file name.
    void ReadFdbModelFiles(const KTools::String& fileName, const KTools::String& origMeshFile,
                           const KTools::List<KTools::FileName>& extraFiles, const KTools::String& meshFile,
                           const KTools::String& respFile, const KTools::String& globalFile,
                           FdbReadRecords& records);

    /// Returns everything the core holds about one model and its analysis to the state of a
    /// fresh core (the session's records, units, results, caches and views stay).
    void ResetState();

    // Load sets of the current model's load steps (load_sets.cpp). Load step 0 never takes part;
    // a negative load-step index counts from the end of the list.
    /// One more than the largest load set number any load step from 1 on uses (its own, those of
    /// both combination lists, its temperature set); 1 when none is used or there is no model.
    int NextFreeLoadSet() const;
    /// A load set of the step applied with factor 1.0: the step's own (assigned now when unset)
    /// when it has no combination and scale 1.0, else the first combination entry of scale 1.0,
    /// else a fresh set appended to the combination with scale 1.0.
    int GetUnitLoadSet(int loadStep);
    /// Labels a step a crack-face traction created (`kind`: "constant", "surface",
    /// "external_dist"), gives it its own load set (kept when assigned, handed back in
    /// `loadSet`) and records where its temperatures come from.
    void MarkNewCftLoadStep(int loadStep, const KTools::String& kind, const CftTemperature& temperature,
                            int& loadSet);
    /// Deletes from the model every condition of the step that carries `CFT_type`; the step keeps
    /// its other conditions in order, each with scale 1.0.
    void RemoveCftBoundConds(int loadStep);

    /// Finds an input file recorded by a path that may come from elsewhere (input_lookup.cpp):
    /// true when the path names a readable regular file; otherwise true, with `path` rewritten,
    /// when the file name (after the last "/" or "\") is readable in the working directory (the
    /// current directory when none is set); false, `path` unchanged, else and for "".
    bool LocateInputFile(KTools::String& path) const;

    // ----- Crack-face traction commands (traction_commands.cpp; the loads they give,
    // crack_tractions.cpp and external_tractions.cpp) -----
    /// Makes load step `loadStep` of the current model exist: a model of its base step alone gets
    /// one empty step, then empty steps are appended while there are fewer analysis steps (after
    /// the base step) than `loadStep`; `tag` becomes "CFT_new_load_step" when any was appended
    /// in that second stage, else "CFT_added_to_load_step".
    void EnsureCftLoadStep(int loadStep, KTools::String& tag);
    /// The shared part of the adding and changing commands once the index is checked: a new
    /// `traction` takes its load step, metadata entry and load-step map step (`typeName`,
    /// `description` as the command names them); an edit keeps the entry's load case, id and
    /// new-case flag. 197 for an edit of an entry of another class, 141 without a code wrapper
    /// for a new one, both before any change. Drops the results.
    void PlaceCrackTraction(int index, std::unique_ptr<CrackTraction> traction, const char* typeName,
                            const char* description);
    /// 197 unless 0 <= index <= count (index < count when `existing`).
    void CheckCrackTractionIndex(int index, bool existing) const;
    /// Records the temperature group (unless its source is NONE) and a non-empty amplitude.
    void RecordCftTail(const CftTemperature& temperature, const KTools::String& amplitude);

    /// Writes the loads of every crack-face traction definition into the load steps of the
    /// current model, after removing those of the previous application from every step but 0;
    /// `compositeTets` loads 6-node faces as four triangles. An empty list changes nothing. A
    /// missing outside file is a warning that leaves its definition's loads out; exceptions of
    /// the file readers and of the model pass through.
    void ApplyCrackTractions(bool compositeTets);
    /// Marks the model ("crack_face_contact") and the SIF parameters for crack-face contact.
    void ApplyCrackFaceContact();
    /// Builds the treated surface of `traction` from the faces it names (element id x 10 + face
    /// number) in `uncracked`; nothing without the point-query tool over the uncracked model,
    /// and a warning, the surface unchanged, when an element is missing.
    void BuildTreatedSurface(SurfTreatCrackTraction& traction, const KTools::FemModel& uncracked);
    /// The loads of one analytic traction on its load step (the definition's load case): face
    /// pressures of a constant, face vectors of a polynomial, face pressures of a radial or
    /// surface-treatment table (types 2, 3, 5).
    void ApplyConstantTraction(const ConstantCrackTraction& traction, bool compositeTets);
    void ApplyPolynomialTraction(const Polynomial1DCrackTraction& traction, bool compositeTets);
    void ApplyScalarFieldTraction(CrackTraction& traction, bool compositeTets);
    /// The loads of an outside stress field on the definition's load step, and on its second
    /// step for a modal case, or one time step per substep for a time history (substep below -1).
    void ApplyExternalTraction(const ExternalCrackTraction& traction, const KTools::FemModel& mesh,
                               const KTools::FemResults& results, bool compositeTets);

    // ----- Temperatures mapped onto the cracked model (cft_temperature_mapping.cpp) -----
    /// Maps the first TEMP condition (type 16) of load step `sourceStep` (below 1 read as 1) of
    /// the outside model cached under `meshFile` onto load step `targetStep` (negative counts
    /// from the end) of `target`: a value table interpolated onto the target's "all_nodes", a
    /// uniform value copied. The step's first TEMP condition is refilled, or one is added. A name
    /// not in the cache, a missing step or a source step without TEMP change nothing.
    virtual void MapFileTemperatures(int targetStep, KTools::FemModel* target, int sourceStep,
                                     const KTools::String& meshFile);
    /// Maps the temperatures of result set (loadStep, subStep) of the outside results cached
    /// under `resultsFile`, on the outside mesh cached under `meshFile`, onto load step
    /// `targetStep` of `target`: a uniform temperature as a constant-temperature condition (type
    /// 17), nodal temperatures (0 where a node has none) interpolated into a TEMP condition. A
    /// quadratic mesh without a mid-side temperature is made linear first. A name not in its
    /// cache changes nothing.
    virtual void MapResultTemperatures(const KTools::String& meshFile, const KTools::String& resultsFile,
                                       int loadStep, int subStep, int targetStep, KTools::FemModel* target);

    // ----- Flaw insertion commands (insert_commands.cpp) -----
    /// Refuses an insertion without the uncracked model (warning, 165).
    void RequireUncrackedModel() const;
    /// The outside volume mesher of analysis codes 2 (ANSYS) and 4 (ABAQUS): its argument vector
    /// (program first; `command` the same as one line) and the surface mesh in, whether the run
    /// succeeded out.
    using OutsideMesherRun = FlawInsertState::OutsideMesherRun;
    /// Makes `run` the outside volume mesher (the wrappers' layer installs it); an empty one
    /// makes outside volume meshing fail with code 169 (insert_flaw.cpp).
    void SetOutsideMesher(OutsideMesherRun run);
    /// Meshes the placed flaw into the current model for the insertion command `command`; false
    /// from the meshing raises 165. The new fronts start a crack history of their own (crack step
    /// 0); the session's history comes back when the insertion fails. With `bothCommand` (the
    /// command that inserts several flaws at once) the command starts from the uncracked model,
    /// and a flaw the model held before is said to be replaced, naming it and `bothCommand`.
    void MeshPlacedFlaw(const FlawGeometry& flaw, class KELCoreStatusHandler* status, const char* command,
                        const char* bothCommand);
    /// A growth plan when there is none, and the default step size from the new flaw's templates.
    void UpdateGrowthDefaults();

    // ----- Flaw insertion meshing and the crack step of a new flaw (insert_flaw.cpp; the
    // boundary conditions carried over, bc_mapping.cpp) -----
    /// The default growth step size: the largest template radius of the core's flaw times
    /// `factor`; 0.0 when the flaw has no fronts (or there is no flaw), -1.0 when no radius is
    /// positive.
    double ScaledMaxTemplateRadius(double factor) const;
    /// Fills crack step `step` (negative counts from the end) of the history with one front per
    /// template of `model` and the crack area of the current model (CrackArea). An index at or
    /// past the end appends one step; the last step is emptied and refilled; an earlier step is
    /// refused (std::out_of_range), since the fronts always go to the last step.
    void RecordInsertedFronts(KTools::FemModel& model, const TemplateParams& params, int step);
    /// Carries the boundary conditions and loads of the uncracked model copy onto the current
    /// model (nothing without the copy and its point queries). The crack-face nodes off the
    /// fronts and the normal of the first non-degenerate crack face let the surface mapping leave
    /// the crack faces free of every surface condition: the symmetry conditions that would close
    /// a crack on a symmetry plane, and loads of faces near the crack (the flag is no longer read).
    void MapBoundaryConditions(bool symmetryCrack);

    // ----- Crack front propagation (propagation.cpp) -----
    // The grown flaw of a growth step, built from the fronts of the last crack step and the
    // core's current flaw (read only). The caller hands in the search tree over the model's
    // exterior surface (it stays the caller's); the new front ends and points are tested
    // against it. A front that cannot be grown is warned about with its one-based number.

    /// The outcome of a propagation: `success` and the new flaw (the caller's), or false and
    /// no flaw.
    struct PropagationResult {
        bool success = false;
        std::unique_ptr<FlawGeometry> flaw;
    };
    /// Matches the last crack step's fronts to the old flaw's, gives each its template radius
    /// (the core's radius list is extended to one per step front) and extends each by a full,
    /// partial or, for a twisted front, simple advance. A failure result when there is no front
    /// to grow or no template radius. Throws ExceptionBase 181, the last step's stop reason set
    /// to 9, when every front failed, or any did with the growth plan's failure check on (a
    /// core without a plan checks). A step front without extensions or without an old front to
    /// match fails.
    PropagationResult PropagateFronts(const FlawGeometry& oldFlaw, KTools::GeoSearchTree& boundaryTree);
    /// A flaw with fronts keeps its radii as absolute lengths; a flaw without fronts gets the
    /// default template parameters without templates and without a pending radius scaling.
    static void FinishTemplateRadius(FlawGeometry& flaw);
    /// The grown flaw of a grow-and-merge step: kept fronts copied, the merged fronts grown
    /// into one, the others grown on their own, the template radii carried to the new front
    /// numbering (`radii`: the core's list, then the old flaw's own). Throws ExceptionBase 181
    /// when any front failed, a front the plan names but the old flaw, the index map, the
    /// last crack step or the radius lists lack included.
    PropagationResult PropagateMergedFronts(const GrowMergeData& plan, const FlawGeometry& oldFlaw,
                                            const KTools::List<double>& radii, KTools::GeoSearchTree& boundaryTree);
    /// The grown flaw of a step whose new fronts were read from files: the step fronts are
    /// oriented along the current model's "front_nodes_" node sets, which are matched to the
    /// old flaw's fronts. A failure result without such a set, when their number differs from
    /// the flaw's fronts or a set matches no front. Throws ExceptionBase 181 when every front
    /// failed; a set naming a node the model lacks fails its front.
    PropagationResult PropagateFrontsFromFile(const FlawGeometry& oldFlaw, KTools::GeoSearchTree& boundaryTree);

    // ----- Model surface, retained nodes (model_surface.cpp), single-step integration
    // (step_integration.cpp) -----
    /// Marks every node of the current model within its line's tolerance of a retain line (the
    /// points in pairs; beyond the end points only with the line's infinite-extent switch) as a
    /// user-edge node of the reconstruction and gives it "UEdge" = "yes" unless it has a
    /// "UEdge" value. A line of two equal points, or without a switch and a tolerance, marks
    /// nothing.
    void MarkRetainLineNodes(const KTools::List<KTools::Vec3D>& points, const KTools::List<bool>& infiniteExtent,
                             const KTools::List<double>& tolerances);
    /// Makes the retained-node list the nodes of the current model that hold a "Retain" value.
    void CollectRetainedNodes();
    /// Integrates the growth from crack step n to n + 1 (n = step, or the last but one for a
    /// negative step) over the load schedule, from the cycles, time and passes of the steps
    /// before, and writes the outcome into step n + 1. `record` is filled for the caller, who
    /// passes it zeroed. Answers the integrator's status word; 2, the history unchanged, when
    /// there is no step n + 1 or no load schedule to integrate over. The depth limit is the
    /// growth plan's maximum depth when its depth check is on.
    unsigned IntegrateCrackStep(int step, IntegrationData& record);

    // ----- Status file, template node sets, retained marks, load-step maps -----
    /// Writes the status file: the status word, then each message, every line ended by a line
    /// feed. The text goes to a temporary of its own in the file's folder that is then renamed
    /// over the file (a link there is replaced, never followed), so a reader finds the old text
    /// or the whole new one. When the temporary cannot be made (no such folder) or the text does
    /// not reach the disk, the old status file is removed, the failure logged at ERROR and
    /// BadFilename raised with the name. Nothing at all happens while statusFileName is "".
    void WriteStatusFile(const KTools::String& status, const KTools::List<KTools::String>& messages);
    /// Test hook: while set, WriteStatusFile fails as when its temporary cannot be made.
    static void SetStatusTemporaryFaultForTest(bool fail);

    /// Gives `model` the template node sets of the records after a database file has been read:
    /// per record N "front_temp_nodes_N" (its nodes, the layout as integer values), the ordered
    /// "front_nodes_N" and "Front_node" = N on each front node. A model that already carries
    /// template sets ("front_temp_nodes_" or "void_temp_nodes_", any case) keeps its own node
    /// lists when a template node no longer matches the stored coordinates (a warning says so).
    /// False when records and model cannot be reconciled (the sets of earlier records stay).
    bool RebuildTemplateNodeSets(const TemplateNodes& records, const TemplateNodeCoords& coords,
                                 KTools::FemModel& model);

    /// Marks as retained ("Retain" = "yes") the model's nodes in the retained-node list and,
    /// with retainAutoCutSurf, those of its set "AUTO_CUT_SURF", whose "retain_auto_cut_surf"
    /// records the choice ("yes" or "no"). Marks are only added; ids without a node are skipped.
    void ApplyRetainedMarks(KTools::FemModel& model, bool retainAutoCutSurf);
    /// The nodes (corner and mid-side, ascending) on the border of the faces of each surface
    /// load of the model (a pressure or traction on a face set, a surface or the faces inside a
    /// node set), and of each element surface a tie, a contact pair or a coupling names: the
    /// edges that only one of the group's faces holds. A remesh that keeps them keeps every
    /// loaded face's outline, so that faces of different loads stay apart and each new face lies
    /// under one load: stepped pressures keep their force and moment; and a tied or contact
    /// surface is rebuilt on new faces that lie wholly on it, with its area. Left out are
    /// the nodes of the loaded faces whose box reaches into [clearLo, clearHi] (where a flaw
    /// cuts the surface: the mesher inserts no flaw through a face it must keep), and the edges
    /// of a constraint's surface where the body's faces turn by more than the reconstruction's
    /// `kinkAngle` makes a line of its own (a bore's rim): the remesh keeps those lines anyway.
    static KTools::List<int> SurfaceLoadBorderNodes(KTools::FemModel& femModel, const KTools::Vec3D& clearLo,
                                                    const KTools::Vec3D& clearHi,
                                                    double kinkAngle = EdgeExtractParams().kink_angle);
    /// The nodes of the same borders wherever they lie, the flaw's box included, less those on
    /// the body's own edges (which the reconstruction keeps): the lines the remesh keeps so that
    /// each new face lies on one side of every border.
    static KTools::List<int> SurfaceLoadBorderLines(KTools::FemModel& femModel);
    /// Marks the nodes of SurfaceLoadBorderNodes retained for one remesh; answers those it
    /// marked (the nodes retained already are left as they are), for UnmarkSurfaceLoadBorders.
    static KTools::List<int> MarkSurfaceLoadBorders(KTools::FemModel& femModel, const KTools::Vec3D& clearLo,
                                                    const KTools::Vec3D& clearHi,
                                                    double kinkAngle = EdgeExtractParams().kink_angle);
    /// Unmarks the nodes a Mark... call of these answered (surface load borders or points).
    static void UnmarkSurfaceLoadBorders(KTools::FemModel& femModel, const KTools::List<int>& marked);
    /// The nodes (ascending) of the point loads and point supports of the model: the nodes a
    /// concentrated force or moment, or a displacement condition, acts on one by one (a single
    /// node, or the nodes of its node set on no whole face or edge of the set): every node of
    /// the exterior faces holding such a node (the remesh keeps whole faces, not lone nodes). A
    /// remesh that keeps them keeps each such load and support at its node, where the engineer
    /// put it. Left out are the points inside the body (no face holds them), those on an edge or
    /// corner of the body's shape (their faces in more than one plane; the reconstruction keeps
    /// the shape's lines and corners) and those a face of which reaches into [clearLo, clearHi]
    /// (where the flaw goes the mesh is made anew).
    static KTools::List<int> PointConditionNodes(KTools::FemModel& femModel, const KTools::Vec3D& clearLo,
                                                 const KTools::Vec3D& clearHi);
    /// Marks the nodes of PointConditionNodes retained for one remesh; answers those it marked
    /// (the nodes retained already are left as they are), for UnmarkSurfaceLoadBorders.
    static KTools::List<int> MarkPointConditionNodes(KTools::FemModel& femModel, const KTools::Vec3D& clearLo,
                                                     const KTools::Vec3D& clearHi);

    /// The default load-step map of a model: load steps 1 to count - 1, each named
    /// "Load Step %d", with the substeps from the first to the last the results record for it
    /// (none without results). The caller owns the map.
    std::unique_ptr<LoadStepMap> BuildLoadStepMap(const KTools::FemModel& femModel,
                                                  const KTools::FemResults* results);
    /// Appends to the analysis metadata (made when absent) one entry per load step number of
    /// either model, ascending: the global model's name and source GLOBAL where it has that
    /// number, else the current model's and SUBMODEL; an unnamed step is "step_" and its number.
    void BuildLoadStepList(const KTools::FemModel& current, const KTools::FemModel* global);

    /// A configuration variable: its type code and where its process-wide value lives.
    using ConfigVariable = SettingsState::ConfigVariable;
    using SettingsState::kConfigInt, SettingsState::kConfigDouble, SettingsState::kConfigBool,
        SettingsState::kConfigPoint;

private:
    friend struct RecordArgsAccess;
    /// The growth plan and the fretting state for the core's own commands to change, each made
    /// with its defaults when the core has none.
    GrowthPlan& GrowthPlanToChange();
    Fretting::FretModelData& FrettingStateToChange();
    /// The load-step map for the core's own commands to change, built as KeepLoadStepMap builds it.
    LoadStepMap& LoadStepMapToChange();
    /// The template and growth parameters for the core's own commands to change, each made with
    /// its defaults when the core has none.
    TemplateParams& TemplateParamsToChange();
    GrowthParams& GrowthParamsToChange();
    /// Enters the 30 configuration variables into the table (a present name is replaced).
    void RegisterConfigVariables();
    /// The session-record argument groups: each appends the arguments of one parameter record to
    /// the command the recorder holds open, most of them only where the record differs from a
    /// default one.
    void RecordArgs(const CftTemperature& temperature);
    void RecordArgs(const SifCompParams& params);
    void RecordArgs(const SifHistParams& params);
    void RecordArgs(const SifPathParams& params);
    /// Opens the command `commandName` and records the packed units code in it.
    void RecordArgs(std::uint32_t unitsCode, const KTools::String& commandName);
    void RecordArgs(const KTools::String& fileName, const ResultFileOptions& options,
                    const KTools::List<KTools::String>& flagWords);
    void RecordArgs(const KTools::Dict<KTools::String, double>& frettingParams);
    void RecordArgs(const TemplateParams& params);
    void RecordArgs(const FlawOrient& orient);
    void RecordArgs(const KTools::List<FlawOrient>& orients);
    void RecordArgs(const FlawGeometry& flaw, bool noAnchor);
    void RecordArgs(const FlawInsertOptions& options);
    void RecordArgs(const KTools::List<FlawGeometry*>& flaws);
    void RecordArgs(const GrowthParams& params);
    void RecordArgs(const GrowthPlan& plan);
    void RecordArgs(const GrowthVariables& variables);
    void RecordArgs(const KTools::List<FitFrontParams::FitData>& fits);
    void RecordArgs(const KParams::TrimRegionsArgs& regions);

public:

    /// Core error code of a path of fewer than two entries: "No SIF data available for writing".
    static constexpr int kNoSifDataToWrite = KCore::kNoSifDataToWrite;

    /// Evaluates the fatigue growth of crack step `step` (negative counts from the end; its SIFs
    /// computed first when missing, StepWithSifs) over the load schedule and sets `growthStatus`
    /// (normal, critical or threshold); with a file name, writes the tab-separated table of
    /// every point's load pairs. A file that cannot be written raises BadFilename (101), the
    /// status already set, an older file unchanged.
    void WriteFatigueStatusTable(const KTools::String& fileName, int step, int debugPlotPairs);
    /// The single-crystal check of crack step `step`: the fatigue status as above; from a normal
    /// status the step is evaluated again with the alternate (crystallographic) growth model,
    /// whose critical or threshold result is only logged and ends the check. With a file name,
    /// per point the mode I cycle (DKI_mI, R, dadn_I) against the crystallographic rate at the
    /// resolved range (Dk_rss, alpha, dadn_c); a point where cos(alpha) dadn_c exceeds lambda
    /// dadn_I sets the status SX_TRANSITION. A file that cannot be written raises BadFilename.
    void WriteSxGrowthStatus(const KTools::String& fileName, int step, double lambda);
    /// The index of crack step `step` (negative counts from the end), its SIFs computed first on
    /// the current model and results when the step has no front, its last front no point or
    /// that point no SIFs; the computation's errors pass through (151 without a model, 152
    /// without results). A step still without SIFs afterwards raises 192.
    int StepWithSifs(int step);

    // ----- Front data queries (front_queries.cpp) -----
    /// The coordinates of node `nodeId` of the uncracked model into `xyz`; false, `xyz`
    /// unchanged, without an uncracked model or such a node.
    bool GetOriginalNodeCoords(int nodeId, KTools::Vec3D& xyz) const;

    // ----- Front fit checks (fit_checks.cpp) -----
    /// The extension and kink angle of every front point of the last crack step: the SIFs first
    /// (RunSifComputation) when its first point lacks SIFs, coordinates or axes; the growth data
    /// checked (205, 206, 207, 208); a missing step size defaulted to 5 template radii (distance
    /// steps then); a distance step run again with scale node 0.999 when it grows a point more
    /// than 1000 steps. 0 on success, 1 for a critical K, 2 when nothing grew.
    int ComputeStepExtensions(KTools::FemModel& feModel, const KTools::FemResults& feResults, SifCompParams& sif,
                              GrowthParams& params, GrowthVariables& variables, int extensionOption);
    /// The FlawFront::FitStatus of every fitted front of `fitter` against the model surface of
    /// its search tree, with the kink check of the fitted points (`planar`: kink limit 0.01).
    KTools::List<int> ClassifyFits(FlawFront& fitter, const KTools::List<FitFrontParams::FitData>& fits,
                                   const FlawGeometry& flaw, bool planar);
    /// 6 when at most a tenth of the points old + (fitted - old) x factor (without the discarded
    /// ends) lie inside the model, 3 when at least nine tenths do, else 2.
    int ClassifyScaledFit(const FlawFront& fitter, const FitFrontParams::FitData& fit,
                          const KTools::List<KTools::Vec3D>& oldPoints, const KTools::List<KTools::Vec3D>& fitted,
                          const KTools::List<double>& extensions, double factor) const;

    // ----- Resolved SIF tables, life-code, K-derivative, template and growth-rate files -----
    /// Fills `out` from scratch with the standard node sets of one crack-front template (a
    /// structured template of 2 rings and 9 circumferential divisions): one front, open, with a
    /// corner set of 19 nodes per layer and a side set of 34 per corner layer, taken by fixed
    /// offsets from the template's node list, and the coordinates and load-step-1 displacements
    /// of every node of a set ((0, 0, 0) where the results have none, or without results). A
    /// node list too short for the offsets, or a set node the model lacks, raises ExceptionBase
    /// 147 naming the front and the position before `out` is changed.
    void BuildStdTemplateData(const TemplateNodes::FrontData& front, KTools::FemModel& model,
                              const KTools::FemResults* results, StdTemplateData& out);
    /// Writes the K-derivative data file of the current model and results to `out` (17
    /// significant digits, the "C" locale); a submodel (the analysis names a global model file)
    /// joined to its global model, read through the analysis code's wrapper (BadFilename naming
    /// the global file when it cannot be read, before anything is written): nodes, load-step-1
    /// displacements, isotropic materials, quadratic solid elements, prescribed displacements,
    /// one block per crack-front template with its partner front set and layout values. Input the format cannot carry (an
    /// element that is not a quadratic solid, a node without a displacement, a property without
    /// material, a template set lacking a layout value, a displacement mask outside x, y, z)
    /// raises ExceptionBase 147 naming it before anything is written.
    void WriteKDerivFile(std::ostream& out);
    /// Writes the life-code files of the crack growth history: the flaw file (when its name is
    /// not empty; the count of saved steps, each step's database file looked for by its name in
    /// the working directory, BadFilename naming it when absent) and the K file (when its name
    /// is not empty; after integrating the history once when a growth rate model is held and a
    /// step lacks its cycles). Each file goes through the atomic writer: a file that cannot be
    /// written whole raises BadFilename with its name and leaves the old file as it was.
    void WriteLifeCodeFiles(const KTools::String& kFile, const KTools::String& flawFile);
    /// The flaw file's text.
    void WriteLifeCodeFlawFile(std::ostream& out);
    /// The K file's text: per crack step its line (number from 1, cumulative cycles or "NULL",
    /// front points, LOADSTEPS count), then the LOADSTEPS, RESIDUAL and HCF blocks; K values
    /// times 0.001 for a model in PSI.
    void WriteLifeCodeKFile(std::ostream& out);
    /// The blocks of load-step type `type` (1 LOADSTEPS, 2 RESIDUAL, 3 HCF) of crack step
    /// `step`: `types` holds the type of every analysis load step from load step 1 on (0:
    /// untyped, no block).
    void WriteLifeCodeKBlocks(std::ostream& out, int step, double scale, int type, const KTools::List<int>& types);
    /// Integrates the whole history over the load schedule for the K file when a growth rate
    /// model is held and a step lacks its cycles: step 0 gets 0 cycles, step j those of the
    /// integration's record j - 1.
    void IntegrateForLifeCode();

    /// Option bits of the resolved tables and their writing commands (keywords after each).
    enum WriteResolvedFlags : unsigned {
        kResSpace = 0x1,          ///< "SPACE": fixed-width output
        kResTab = 0x2,            ///< "TAB"
        kResComma = 0x4,          ///< "COMMA"
        kResKrss = 0x8,           ///< "KRSS": resolved shear K
        kResKrns = 0x10,          ///< "KRNS": resolved normal K
        kResRrat = 0x20,          ///< "RRAT": shear over normal
        kResSppp = 0x40,          ///< "SPPP": plane (111)
        kResSpnn = 0x80,          ///< "SPNN": plane (1-1-1)
        kResSnpn = 0x100,         ///< "SNPN": plane (-11-1)
        kResSnnp = 0x200,         ///< "SNNP": plane (-1-11)
        kResSsMax = 0x400,        ///< "SSMAX": the maximum over all planes
        kResAlpha = 0x800,        ///< "ALPHA": angle of the overall maximum direction
        kResSPath = 0x1000,       ///< "SPATH": values on the crack plane of a path entry
        kResMax = 0x2000,         ///< "MAX": the larger of both slip senses
        kResFwd = 0x4000,         ///< "FWD": forward slip sense
        kResRev = 0x8000,         ///< "REV": reverse slip sense
        kResGDir = 0x10000,       ///< "G_DIR": directions in global axes
        kResCDir = 0x20000,       ///< "C_DIR": directions in crack-front axes
        kResMDir = 0x40000,       ///< "M_DIR": directions in crystal axes
        kResMAlphaSp = 0x80000,   ///< "M_ALPHA_SP": per-plane angles
        kResCrd = 0x100000,       ///< "CRD": coordinates X, Y, Z
        kResAxes = 0x200000,      ///< "AXES": the local axes e1, e2, e3
        kResReverse = 0x400000,   ///< "REVERSE": reversed rows; also every load step
        kResUnits = 0x800000,     ///< "UNITS": a line of unit labels
    };
    /// Degrees per radian of the resolved tables' angle columns (to this precision, so that
    /// pi/2 prints as 89.9999999951583).
    static constexpr double kResolvedDegreesPerRadian = 57.29577951;

    /// Writes the growth rates of crack step `step` (negative counts from the end) along its
    /// fronts (growth_rate_file.cpp): one line per front point, fronts in order, one
    /// tab-separated column per node of the growth-rate tree of the core's growth parameters,
    /// a node before its children; the stream's default six significant digits, the "C" locale,
    /// no header. Nothing is written without growth parameters and variables or for an empty
    /// name. A step without SIF values at the last point of its last front has them computed
    /// first (StepWithSifs, its errors passed through), a table of rows without a model raises
    /// 144, both before the file is touched. The file goes through the atomic writer: a file
    /// that cannot be written whole raises BadFilename with its name and leaves the old file as
    /// it was.
    void WriteGrowthRateTable(const KTools::String& fileName, int step);

    // ----- Result-file writing commands (result_writers.cpp) -----
    /// The word tables of WriteSifFlags, WriteGrowthFlags, WriteResolvedFlags,
    /// WriteFatigueFlags (codes the bits) and WriteSifHistFlags (codes the values): the rows'.
    static constexpr const KParams::WordTable& kWriteSifFlagWords = KParams::kWriteSifFlagWords;
    static constexpr const KParams::WordTable& kWriteGrowthFlagWords = KParams::kWriteGrowthFlagWords;
    static constexpr const KParams::WordTable& kWriteResolvedFlagWords = KParams::kWriteResolvedFlagWords;
    static constexpr const KParams::WordTable& kWriteFatigueFlagWords = KParams::kWriteFatigueFlagWords;
    static constexpr const KParams::WordTable& kWriteSifHistFlagWords = KParams::kWriteSifHistFlagWords;
    /// The keywords of the bits set in `bits`, from bit 0 upward.
    static KTools::List<KTools::String> FlagWords(const KParams::WordTable& table, std::uint64_t bits);
    /// The value of `word` (matched exactly) in `table`; another word raises KTools::ExceptBase
    /// -1 (no message of its own) whose message is the word.
    static long long FlagValue(const KParams::WordTable& table, const KTools::String& word);
    /// The or of the values of `words`; the first word outside the table raises as FlagValue.
    static std::uint32_t FlagBits(const KParams::WordTable& table, const KTools::List<KTools::String>& words);
    /// The keyword of `value`, empty when the table has none.
    static KTools::String FlagWord(const KParams::WordTable& table, long long value);
    /// The lines of a result table: `table` when handed in, else per crack step ("Crack Step:
    /// %d", the table of `make` for that step, an empty line) with `allSteps`, else the table of
    /// `make` for `crackStep`; the format string applied to every table made here.
    KTools::List<KTools::String> ResultTableLines(const std::function<std::unique_ptr<FileOutputTable>(int)>& make,
                                                  const ResultFileOptions& options, int outputType, bool allSteps);
    /// Writes `lines`, each ended by a line end, to `fileName` through the atomic writer;
    /// BadFilename (101) when the file cannot be written whole, the old file kept.
    /// Refuses a crack step or a front a command names that the history does not have, instead
    /// of writing an empty table: ExceptionBase 215 "No such crack step (%s)" or 216 "No such
    /// crack front (%s)", the detail naming the keyword, the value and the steps or fronts there
    /// are. Indices below 0 count from the last. The front is looked for in step `crackStep`, or
    /// with `everyStep` in any step (the step is not checked then). A history without steps
    /// passes: the commands' data checks answer it.
    static void CheckCrackStepAndFront(const CrackGrowth* history, const char* stepKeyword, int crackStep,
                                       const char* frontKeyword, int front, bool everyStep);
    /// The file is refused when it is one of the uncracked model's (RefuseWritingOverTheModel).
    void WriteLinesAtomically(const KTools::String& fileName, const KTools::List<KTools::String>& lines) const;
    /// Runs `write` with the SIF values of method `sif` when it differs from the stored one:
    /// the history, the stored SIF parameters and the SIFs-computed bit are restored afterwards
    /// whatever happens, and an error of the recomputation is raised. The recomputation is
    /// warned of first, naming the parameters `command` (writing `fileName`) differs in.
    void WriteSifFromMethod(const char* command, const KTools::String& fileName, const SifCompParams& sif,
                            const std::function<void()>& write);

    // ----- Fracture computation commands (fracture_commands.cpp) -----
    /// The named SIF computation options the script layer parses from a list of names.
    enum SifFlags : int {
        DO_TEMP = 0,
        HAVE_REF = 1,
        DO_PRESS = 2,
        DO_CONTACT = 3,
        SEQUENCE = 4,
        SUM = 5,
        DO_CORNERS = 6,
    };
    /// Steps that every front computation starts with: the growth history (made when missing)
    /// with a last crack step, the load-step map of `feModel` and `feResults` made the core's
    /// and attached to that step, then the template fronts of `feModel`; without any the
    /// warning "Cracks without templates no longer supported" and an empty list.
    KTools::List<TemplateNodes::FrontData> PrepareSifFronts(KTools::FemModel& feModel,
                                                            const KTools::FemResults& feResults);
    /// The initial strains a SIF computation hands to the fracture methods, keyed by template
    /// node of `fronts`: those interpolated from the other analysis `sif` names or taken from
    /// `feResults`, plus the initial strains of the same state as the initial stresses `sif`
    /// names. A base load step carrying "initial_conditions_stress" switches initial strain on in
    /// `sif`. An initial field asked for that cannot be built whole (files not named, missing or
    /// unreadable, template nodes the other mesh does not reach, initial stresses of the analysis
    /// the results cannot give or would give twice) raises 158 with the reason naming it.
    void BuildInitialConditions(KTools::FemModel& feModel, const KTools::FemResults& feResults,
                                const KTools::List<TemplateNodes::FrontData>& fronts, SifCompParams& sif,
                                KTools::Dict<int, KTools::ColTensor>& strains);
    /// Raises the core error of a front computation's status other than computed: 156 no
    /// materials, 152 no displacements and 157 no temperatures (both after warnings naming the
    /// template node and its results-file node), 158 anything else.
    [[noreturn]] void RaiseFrontFailure(int status) const;
    /// The SIF option word of a crack step computed with `sif` (CrackStep::SifCompBit).
    static std::int32_t SifCompFlagsOf(const SifCompParams& sif);
    /// The start of the electrostatic energy release rate: the growth history (made when
    /// missing) with a last crack step, the load-step map rebuilt and attached to it, then per
    /// template front of `feModel` its check and computation. 153 without template fronts, 155
    /// for an even circumferential count, 156, 157 or 163 for a front's missing data.
    void PrepareElectrostaticFronts(KTools::FemModel& feModel, const KTools::FemResults& feResults);
    /// Raises the refusal `code` of a command's check; without `raiseErrors` (a script's call)
    /// the refusal is noted as a failed computation first, so that the run does not end as a
    /// success.
    [[noreturn]] void RefuseComputation(const char* command, int code, bool raiseErrors);

    // ----- Growth steps and automatic growth (growth_steps.cpp, auto_growth.cpp) -----
    /// State bit of a growth step whose grown flaw was inserted and meshed.
    static constexpr std::int32_t kGrowthStepMeshed = KCore::kGrowthStepMeshed;
    /// One growth step: the grown flaw from the fronts of the last crack step (fronts read from
    /// files with `fromFile`), written to the name of `fileName` with ".crk" in place of its
    /// extension (none for an empty name; a file that cannot be written is warned about), then
    /// inserted into a fresh copy of the uncracked model. On success the cracked model, the
    /// flaw and the template parameters are the grown flaw's, a pending radius scaling is
    /// undone and kGrowthStepMeshed is set. A failed insertion warns and returns with the bit
    /// clear; then, as after any exception, the last completed model, its crack-front ids, the
    /// flaw and the results stay. A failed propagation raises ExceptionBase 178 (179 from
    /// files); an insertion's core error passes with its code and detail, anything else is 165.
    void GrowAndRemesh(bool fromFile, class KELCoreStatusHandler* status, const KTools::String& fileName);
    /// The same step for merged fronts (`plan`, the radius list `radii`); a pending radius
    /// scaling stays.
    void GrowMergeAndRemesh(const GrowMergeData& plan, class KELCoreStatusHandler* status,
                            const KTools::List<double>& radii, const KTools::String& fileName);
    /// Stop mask of a run whose grown flaw did not go in (its last crack step gets stop reason 9).
    static constexpr int kStopInsertFailed = 2048;
    /// The stopping test of a growth step: records the last crack step's extension type (and
    /// length), integrates it over the load schedule for subcritical growth, records the stop
    /// reason and tests the growth plan's cycle and time limits. True when growth must stop;
    /// `mask` then holds the cause (1, 4, 16, 128, 256 or 512).
    bool IntegrateAndCheckStop(int& mask);
    /// After a manual growth step: the last crack step's extension type (and length), the front
    /// multipliers and template radii cut to the fronts left.
    void UpdateStepRecord();
    /// Fits the new fronts of the last crack step (extensions computed first when missing),
    /// with `checkFit` checks each fit and its template against the uncracked model's surface and
    /// corrects fits, extrapolations, extension and template radius, and stores FitFrt, FitOld,
    /// FitExt and FitParams of every front. `fitData` is completed and changed in place. False
    /// when no front grows any more. Raises 144 without a flaw, 180 for a failed fit, 181 when
    /// nothing grew, 183 (also a ComputeGrowth::ComputeGrowthUnstable) for a critical K.
    bool CheckFit(KTools::FemModel& feModel, const KTools::FemResults& feResults, SifCompParams& sif,
                  GrowthParams& params, GrowthVariables& variables, KTools::List<FitFrontParams::FitData>& fitData,
                  int extensionOption, bool checkFit);

    // ----- Mesh model opening and results reading (mesh_open.cpp) -----
    /// Reads a mission load file from `in` into a new load schedule that takes the place of the
    /// core's only when the whole file has been read; LoadSchedule::FormatException and
    /// KTools::FileIterator::NumValuesExc pass through with the old schedule kept.
    void LoadMissionFile(std::istream& in);
    /// The steps that make the just-read current model an opened analysis (OpenMeshModel,
    /// OpenMeshMemModel): the retained marks, the names and type of the current and uncracked
    /// model, the uncracked copy and its point queries, kStateMeshLoaded, empty crack-front ids,
    /// new analysis metadata with the load-step list and, with `buildGeometry`, the boundary
    /// reconstruction (147 when it fails). The current model must exist.
    void SetUpOpenedModel(int modelType, const KTools::String& name, const KTools::String& origName,
                          const KTools::String& globalName, bool retainAutoCutSurf, bool buildGeometry);

    // ----- Named changes of the held state (core_object.cpp) -----
    // What the analysis-code wrappers change in the held state outside the commands, each
    // change named for what it does.
    /// Clears the fracture results of every front point of the last crack step (a response read
    /// anew makes them stale); nothing without a history or a step.
    void ClearLastStepFrontResults();

    // ----- The state the database file carries -----
    // The holders of the families keep it, each member with what the model reset (ResetState)
    // does to it; here are their const accessors, named for what they give. The core's own
    // values below keep theirs with the accessors above (units, working directory, model state,
    // model type, original model name, named texts, current step number, meshing parameters).
    // The state outside the core's own operations changes only through the commands and the
    // named operations.
    /// The models and results (model_state.hpp).
    using ModelResultsState::OrigModelQueries, ModelResultsState::TransferModelQueries,
        ModelResultsState::OrigModelType, ModelResultsState::RetainedNodeList, ModelResultsState::SubmodelElementMap,
        ModelResultsState::SubmodelNodeMap, ModelResultsState::ExtraModelFiles;
    /// The flaw and its insertion (flaw_state.hpp).
    using FlawInsertState::StoredFrontIds, FlawInsertState::NoCrackRegions, FlawInsertState::OutsideMesher;
    /// The analysis (analysis_state.hpp).
    using AnalysisState::StepMap, AnalysisState::ExternalMesh, AnalysisState::ExternalResult,
        AnalysisState::ExternalMeshCount, AnalysisState::ExternalResultCount, AnalysisState::StoredSifHistParams,
        AnalysisState::StoredSifPath;
    /// Crack growth (growth_state.hpp).
    using GrowthState::FrontFitParams, GrowthState::StoredFitData, GrowthState::CurrentCrackStep,
        GrowthState::StoredGrowthPlan, GrowthState::GrowthStopReasons, GrowthState::DefaultStepSize,
        GrowthState::StoredLoadSchedule;
    /// The session settings (settings_state.hpp).
    using SettingsState::ConfigVariableTable, SettingsState::StatusFileName, SettingsState::DatabaseVersion,
        SettingsState::SavedViews, SettingsState::LegacyRetainFlags;

private:
    // Read through their accessors and changed only by the core's own commands and the
    // operations named with them.
    KTools::String buildNumber;     ///< SetBuildInfo; kept
    KTools::String buildDate;       ///< build date and time, SetBuildInfo; kept
    KTools::String modelName;       ///< base name of the current model, NameModel; empty
    /// Commands are recorded: StartSessionRecord and StopSessionRecord set and clear it with
    /// the session record's name and the recorder's stream; kept.
    bool recordingOn = false;
    KTools::String sessionLogName;  ///< the open session record; kept
    std::int32_t modelState = 0;    ///< ModelStateBit bits; 0
    KTools::String workingDirectory;  ///< SetWorkingDirectory; kept
    Units displayUnits;               ///< DISPLAY_UNITS, SetDisplayUnits; 0: not set; kept
    Units femUnits;                   ///< FEM_UNITS, SetFemUnits; 0: not set; kept
    Msh3D::MeshParams meshParams;     ///< MESH_PARAMS, SetMeshingParameters; reloaded from the settings
    /// Named texts ("input_model_type": the extension of the mesh file); kept.
    KTools::Dict<KTools::String, KTools::String> stringAttributes;
    int modelType = 0;                ///< analysis-code type of the current model; 0
    int currentStepNumber = 0;        ///< number of the current growth step, SetCurrentStepNumber; 0
    KTools::String origModelName;     ///< ORIG_MODEL_NAME:, the opening commands; empty
    /// ORIG_MODEL_NAME: as the database opened wrote it, whether or not the open named the
    /// uncracked model: the model's file is guarded from writes all the same; empty
    KTools::String recordedModelName;
    /// What the writers' guards read of files on disk (the names other databases record, the
    /// includes of a deck the core did not read), each with the version of the file it was read
    /// from; kept: a file changed since is read again.
    mutable std::shared_ptr<WriteGuardMemo> writeGuardMemo;
    /// The database of the open case: the one opened or saved last, or the job's of the last
    /// run; writing it is its own save's alone; empty
    KTools::String caseDatabase;
    /// The locks of the open database (its job's base name and the file itself), held from
    /// OpenFdbModel until CloseModel or another open, so that another program on the case is
    /// refused naming this one; a save moves them to the saved database (the new taken before the
    /// old released); the reset keeps them, the open, save and close commands own them.
    KTools::List<KTools::String> sessionLocks;
    KTools::List<KTools::String> newSessionLocks;  ///< those the open under way took
    /// This session as the owner of its locks: another core of the process on the same case is
    /// refused as another program is.
    const KTools::RunLockOwner lockOwner = KTools::NewRunLockOwner();
    /// Takes the locks of `fdbFile` for the open or save under way, before anything of the open
    /// model changes: another program's case raises 101 naming it, and nothing is taken.
    void HoldSessionLocks(const KTools::String& fdbFile);
    /// The open or save under way ended: done, its locks become the session's and the earlier
    /// database's are released; else those it took are given back.
    void KeepSessionLocks(bool opened, const KTools::String& fdbFile);
    /// The database is closed or saved: another program may take the case.
    void ReleaseSessionLocks();

    /// What a growth step changes in the core, kept to be put back when a later step fails.
    struct CompletedStep;
    /// The model as the reset would drop it, moved aside whole: an open that fails puts it back,
    /// the same objects at the same addresses, so the window showing it shows it still.
    struct ModelAside;
    void SwapModel(ModelAside& aside);
    /// Moves the model aside and leaves the core as ResetState leaves it.
    std::shared_ptr<ModelAside> SetModelAside();
    /// Drops whatever the core holds of a model and takes back the one set aside.
    void PutModelBack(ModelAside& aside);
    /// Test set-ups reach a state without the commands that lead to it (testsupport).
    friend struct KELCoreTestAccess;
    /// The core's own helpers that are not its operations change the holders (state_access.hpp).
    friend ModelResultsState& ModelsOf(KELCore& core);
    friend FlawInsertState& FlawsOf(KELCore& core);
    friend AnalysisState& AnalysisOf(KELCore& core);
    friend GrowthState& GrowthOf(KELCore& core);
    friend SettingsState& SettingsOf(KELCore& core);
    /// Copies the model's name, state and step number and puts them back.
    friend class KCore::CommandKeep;
};

}  // namespace KCore
