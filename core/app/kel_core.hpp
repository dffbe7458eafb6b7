#pragma once
// KCore::KELCore, the one central object of an analysing process: the main program makes one at
// start-up, the scripting module one per application object, and it lives until the process
// ends. It holds for the whole session every model, result, flaw, growth record and parameter
// set the core commands read and change, the analysis options of each analysis code, the command
// recorder and the model state word the GUI enables its commands by. It offers one virtual
// operation per core command in a fixed order; its topic sections below hold the internals each
// command builds on. Single-threaded: used only from the thread that runs the commands.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "core/app/state/analysis_front.hpp"
#include "core/app/state/analysis_state.hpp"
#include "core/app/state/command_keep.hpp"
#include "core/app/state/core_flags.hpp"
#include "core/app/file_output_table.hpp"
#include "core/app/state/flaw_state.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/growth_state.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/model_state.hpp"
#include "core/app/state/settings_front.hpp"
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
/// (model_front.hpp, insert_front.hpp, analysis_front.hpp,
/// growth_front.hpp, settings_front.hpp): each front declares its family's
/// operations, which are the core's own below.
/// The core's state lives in the holders of its families (model and results, flaw and insertion,
/// analysis, growth, settings), which it derives from privately: its own operations change them,
/// everyone else reads them through the const accessors below and changes them through the
/// commands and the named operations.
class KELCore : public ModelFront,
                public InsertFront,
                public AnalysisFront,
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





    /// The outcome of the last single-step integration, in the order the scripting module reads
    /// it.
    using IntegrationResults = GrowthState::IntegrationResults;
    /// The growth status an integration's stop reason gives: critical for a bit of 0xc, else
    /// threshold for a bit of 0x30, else normal.
    static int GrowthStatusOfStopReason(int stopReason);
    /// Keeps `record` as the last integration results and sets the growth status from its stop
    /// reason.
    void StoreIntegrationResults(const IntegrationResults& record);

    // ----- Command operations, in their fixed order -----
    // One virtual operation per command in a fixed order (the destructor first), so that a test
    // double of the GUI can derive; a slot without its command comes with it.
    /// Automatic growth of the cracked model through the wrapper of `modelType`: records
    /// itself, stores the growth inputs (StoreGrowthInputs with the core's growth parameters),
    /// runs the growth driver on a copy of `options` from step `currentStep` and keeps its stop
    /// mask in growthStopReasons; the surface reconstruction is rebuilt at the end. A model type
    /// without a wrapper (0, 1) raises 141 before anything is recorded or stored. The driver's
    /// and the fit check's errors pass through; a cancel from a status callback ends the command
    /// with no stop reason.
    virtual void AutoGrowth(int modelType, int currentStep, const KTools::String& fileName, const SifCompParams& sif,
                            const GrowthPlan& plan, const TemplateParams& templates,
                            const KTools::List<FitFrontParams::FitData>& fits, const AnalysisOptions& options,
                            class KELCoreStatusHandler* status, class KELCoreGrowthStatus* growthStatus,
                            bool checkFit);
    /// Copies of the inputs every later growth step reads replace the stored ones (SIF
    /// parameters, growth parameters with kStateGrowthParams set, plan, templates, fits);
    /// `growth` may be the core's own. Answers the plan's number of steps.
    virtual int StoreGrowthInputs(const SifCompParams& sif, const GrowthParams& growth, const GrowthPlan& plan,
                                  const TemplateParams& templates, const KTools::List<FitFrontParams::FitData>& fits);
    /// Sets growthStatus for crack step `step` (negative counts from the end): the
    /// single-crystal transition check with `sxTransition`, the fatigue check for subcritical
    /// growth (its table written to `fileName` when not empty), NORMAL for quasi-static growth;
    /// with `print` "Growth Status: " and the status word go to standard output. Without growth
    /// parameters it only warns.
    virtual void CheckGrowthStatus(const KTools::String& fileName, int step, bool print, bool sxTransition,
                                   double transitionLambda, bool debugPairsPlot);
    /// Records itself and resets the core to its state without a model (ResetState).
    virtual void CloseModel();
    /// Crack opening displacements along every template front of the current model into the
    /// last crack step, with the stored SIF parameters (a default set stored first when there
    /// is none). `distance` and `atNodes` are recorded only. 151 without a mesh, 152 without
    /// displacements, 158 without a load step besides the base step; a front's refusal raises
    /// its code. Without template fronts only a warning.
    virtual void ComputeCOD(double distance, bool atNodes);
    /// The electrostatic energy release rate along every template front into the last crack
    /// step: 162 without a mesh, 163 without voltages, 158 without a load step besides the base
    /// step, 153 without template fronts, 155 for a front of even circumferential count, 156,
    /// 157 or 163 when a front's data is missing. Stores no parameters.
    virtual void ComputeElectrostaticERR();
    /// Stores copies of the three records (sets kStateGrowthParams), computes the fracture
    /// parameters and then the growth of the last crack step. 151 without a mesh, 152 without
    /// displacements; with `raiseErrors` false a failure of either computation is logged at
    /// ERROR, kept for Exit, and the command goes on.
    virtual void ComputeGrowthParams(const SifCompParams& sif, const GrowthParams& growth,
                                     const GrowthVariables& variables, bool raiseErrors);
    /// As ComputeSif in J-ring mode (J by element rings, optionally elastic-plastic J): no
    /// template-type check; 164 without a load step besides the base step, and when
    /// elastic-plastic J is asked for results without elastic-plastic J data.
    virtual void ComputeJRings(const SifCompParams& params, bool raiseErrors);
    /// Stores a copy of `params` and computes the fracture parameters of every template front
    /// into the last crack step (RunSifComputation). Refused before anything is stored: 151
    /// without a mesh, 152 without displacements, 160 for a tet front with the M-integral or
    /// VCCT, 161 for a collapsed-brick front with VCCT, 158 without a load step besides the
    /// base step. Without `raiseErrors` (the scripts) every failure is logged at ERROR and kept,
    /// so that Exit reports "ERROR_STATUS"; a refusal still raises, a failed computation
    /// returns normally. kStateSifParams stays as it was after a failure.
    virtual void ComputeSif(const SifCompParams& params, bool raiseErrors);
    /// The crack-face traction commands (traction_commands.cpp). An index equal to the number of
    /// tractions adds one on load case `loadCase` (load case 1 on a SIERRA model), a smaller one
    /// replaces the data, temperature and amplitude of that entry, which must be of the
    /// command's class; any other index raises 197 after the record. A new traction needs the
    /// model type's code wrapper (141 without one, nothing changed). Every success drops the
    /// results.
    virtual void CrackTractConst(int index, double pressure, int loadCase, const CftTemperature& temperature,
                                 const KTools::String& amplitude);
    /// Removes entry `index` (197 outside the list) with its own load step and metadata entry;
    /// later tractions then move down one load case. A load case outside the model's steps
    /// leaves the model as it is, with a warning.
    virtual void CrackTractDelete(int index);
    /// Mesh and stress files in the working directory are kept by their bare names; a new
    /// modal traction takes external sub-step 1 and second sub-step -1.
    virtual void CrackTractExternalDist(int index, int modelType, const KTools::String& meshFile,
                                        const KTools::String& stressFile, int externalStep, int externalSubStep,
                                        double stressScale, int loadCase, const CftTemperature& temperature,
                                        const KTools::String& amplitude, bool modal, int secondSubStep);
    /// Reads the element faces (first value of each comma-separated line, as atoi reads it) from
    /// `faceFile`; 101 naming it when it cannot be opened; an empty name gives no faces.
    virtual void CrackTractSurface(int index, const KTools::InterpFunc& dist, int loadCase,
                                   const KTools::String& faceFile, const CftTemperature& temperature,
                                   const KTools::String& amplitude);
    virtual void CrackTract1DPoly(int index, const KTools::Vec3D& forceDir, const KTools::Vec3D& variationDir,
                                  const KTools::Vec3D& origin, const KTools::List<double>& coefficients, int loadCase,
                                  const CftTemperature& temperature, const KTools::String& amplitude);
    virtual void CrackTract1DRad(int index, int axis, const KTools::Vec3D& offset, const KTools::InterpFunc& dist,
                                 int loadCase, const CftTemperature& temperature, const KTools::String& amplitude);
    /// `dist`: first axis the distance from the axis, second the coordinate along it; a new
    /// traction gets the range tolerance 0.01.
    virtual void CrackTract2DRad(int index, int axis, const KTools::InterpTable& dist, int loadCase,
                                 const CftTemperature& temperature, const KTools::String& amplitude);
    /// Writes the status of `code` (0 "SUCCESS", 1 "ERROR_FILE_FORMAT", 2 "ERROR_FILE_NAME",
    /// 3 "ERROR_PARAMETER", 4 "ERROR_PARSE", 5 "ERROR_STATUS", any other an empty word) with
    /// the message lines; every status but "SUCCESS" is logged at ERROR first.
    virtual void WriteErrorStatus(int code, const KTools::List<KTools::String>& messages);
    /// SettingsFront::WatchErrorStatus.
    void WatchErrorStatus(ErrorStatusWatch watch);
    /// Writes "SUCCESS" and the reasons the last automatic growth stopped, one a line, in the
    /// fixed order MAX_STEPS, KCRIT, THRESH, MAX_CYCLES, MAX_TIME, MAX_DEPTH, HCF_THRESH,
    /// INSERT_FAILED. While a fracture computation failed without raising (failedComputations),
    /// "ERROR_STATUS" with their messages instead. It does not end the process.
    virtual void Exit();
    /// Opens the model of a contact analysis as the current and original model (the model state
    /// reset first, as closing a model does), reads its results cases and builds the contact data
    /// of `contactPair` in the fretting state (made when the core has none). `resultsOption` 0:
    /// one results file per entry of `resultsLcs`, at most two, read by its extension (str, dtp,
    /// fil, pch; rpt warned about); else the first file holds every case. 101 for a model file
    /// or results file that does not open or has another extension, 140 when no model is read,
    /// 141 without a code wrapper, 113 for more than two cases, a file without any case or
    /// results without contact values at mid-side nodes.
    virtual void FretModelImport(int modelType, const KTools::String& fileName,
                                 const KTools::List<KTools::String>& resultsFiles,
                                 const KTools::List<KTools::ResultsId>& resultsLcs,
                                 const KTools::List<KTools::String>& contactPair, int resultsOption);
    /// Makes the nucleation model `modelType` (0 to 4; another code the base model) from
    /// `parameters` and `averaging` the fretting state's model, runs it over the contact data
    /// between the two load cases ((-1, -1) for none), with the residual stress table over the
    /// faces of `residualFile` when `addResidual`, and writes its result table to `saveFile`
    /// when one is named. 144 naming the command before any FretModelImport; 110 when the model
    /// cannot compute; 101 for a face file or save file that does not open.
    virtual void FretNucleationCycles(int modelType, const KTools::Dict<KTools::String, double>& parameters,
                                      int averaging, KTools::String saveFile, bool addResidual,
                                      const KTools::InterpFunc& residual, const KTools::String& residualFile,
                                      KTools::ResultsId maxLoadStep, KTools::ResultsId minLoadStep);
    /// Reads the fretting test data of `rawDataFile` into the fretting state (made when the core
    /// has none) and fits function `functionId` of kind `functionType` to it; 101 when the file
    /// does not open.
    virtual void FretNucleationDataImport(const KTools::String& rawDataFile, int functionType, int functionId);
    /// Empties `closed`, then one flag per crack front of the current model, in front order:
    /// the template fronts' closed flags when the model has template fronts, else for each
    /// "front_nodes_" set whether its first and last node ids are equal. Nothing without a model.
    virtual void GetFrontNodeLists(KTools::List<bool>& closed);
    /// Empties `regions`, enters every no-crack (trim) region id and answers their number.
    virtual int GetNoCrackRegions(KTools::Set<int>& regions);
    /// One growth step from the computed extensions: the template check (188), mesh (151) and
    /// displacements (152) required; the inputs stored (a step size of exactly 0 keeps the one
    /// stored before), the SIFs computed, the next fronts fitted (a failed fit 180), the
    /// propagation data written to `fileName` with ".frt" when a name is given, then the grown
    /// flaw inserted and meshed.
    virtual void GrowCrack(const SifCompParams& sif, const GrowthVariables& variables, const TemplateParams& templates,
                           const KTools::List<FitFrontParams::FitData>& fits, const KTools::String& fileName,
                           class KELCoreStatusHandler* status, bool checkFit);
    /// One growth step to the front points read from files (front index to file; 0 read as 1).
    /// Fronts no file names keep their points and grow by nothing; a fit that fails raises 180.
    /// Without displacements or without a growth history it warns and changes nothing.
    virtual void GrowCrackFromFile(const KTools::Dict<int, KTools::String>& frontFiles, const SifCompParams& sif,
                                   const TemplateParams& templates, const KTools::List<FitFrontParams::FitData>& fits,
                                   const KTools::String& saveFile, class KELCoreStatusHandler* status);
    /// One growth step whose grown fronts that meet are merged into one: the template check
    /// (188), mesh (151) and displacements (152) required; the inputs stored, the SIFs and the
    /// extensions computed; with a file name its ".crk" file is made (BadFilename naming the
    /// file name when it cannot be) and, when fronts merged, the ".frt" file written.
    virtual void GrowMergeCrack(const SifCompParams& sif, const GrowthVariables& variables,
                                const TemplateParams& templates, const KTools::List<FitFrontParams::FitData>& fits,
                                const KTools::String& fileName, class KELCoreStatusHandler* status);
    /// Joins flaw files into one for insertion: `outName` is the only file itself, or
    /// "_combined_.crk" in the working directory holding the first flaw with the others merged
    /// in. A file that does not open or read raises BadFilename with its name; mixed symmetry,
    /// mixed kinds, more than one notch and an empty list raise 165. Nothing is written before
    /// every file was read and checked. Not recorded.
    virtual void CombineFlawFiles(const KTools::List<KTools::String>& fileNames, KTools::String& outName);
    /// Inserts the flaw of a flaw file (one FLAWSURF block) placed by `orient`, with `params` in
    /// place of the file's templates; a model that already holds a flaw is first replaced by a
    /// fresh copy of the uncracked one. With `symmetry`, the file's flaw must be a symmetry flaw
    /// (else 187) and gets the symmetry surface. Refusals: 165 without the uncracked model,
    /// BadFilename or FileReadError with the path; a failed meshing raises 165 and leaves the
    /// model, flaw and templates of before. Sets the default growth step size.
    virtual void InsertFileFlaw(const KTools::String& path, const FlawOrient& orient, const TemplateParams& params,
                                bool symmetry, const KTools::String& symmetrySurface, int symmetrySurfaceType,
                                class KELCoreStatusHandler* status);
    /// Merges the flaw of a flaw file, placed and refined by the options' level, with `params`
    /// as its templates, into the core's flaw and inserts the whole into a fresh copy of the
    /// uncracked model; the new fronts' radii are appended to the core's templates. Refusals:
    /// 165 for a model changed since it was saved, without the uncracked model or without a
    /// flaw; BadFilename, FileReadError, 187 and 188 as for the other file flaws. A failed
    /// meshing raises 165 and leaves the model, flaw and templates of before.
    virtual void InsertMergedFlaw(const KTools::String& path, const FlawOrient& orient, const FlawInsertOptions& options,
                                  const TemplateParams& params, class KELCoreStatusHandler* status);
    /// Inserts caller-built flaws (the caller keeps them) into the current model as it stands:
    /// flaw i placed by orients[i], refined levels[i] - 1 times and merged into the first, with
    /// the first flaw's templates and the radii of the others appended. The first flaw's
    /// template is checked as by InsertParamFlaw (188); lists of other lengths than the flaws'
    /// and no flaw at all raise 165, as does a failed meshing, which changes nothing.
    virtual void InsertMultParamFlaw(const KTools::List<FlawGeometry*>& flaws, const KTools::List<FlawOrient>& orients,
                                     const KTools::List<int>& levels, class KELCoreStatusHandler* status);
    /// Would carry the core's state onto a changed model; it does no mapping and only logs
    /// "Map State not functional".
    virtual void MapState(const KTools::List<MapFlags>& flags, int option);
    /// Would carry the core's state onto a changed model as a whole; only logs "Map State
    /// Global not functional".
    virtual void MapStateGlobal();
    /// Reopens an analysis from the database file `fileName`: resets the core, reads the header
    /// and every section into the member that owns it, then the cracked mesh `meshFile`, the
    /// global model `globalFile`, the uncracked mesh `origMeshFile` and the results `respFile`
    /// (those three may be empty) through the wrappers, and rebuilds what derives from them.
    /// Names read from the file are only paths: reading starts no program and runs no script.
    /// The case is locked first (HoldSessionLocks: another program's case raises 101 naming it)
    /// and its locks stay the session's until the case is closed, another model opened or a save
    /// made. Any failure leaves the model that was open as it was (the same objects), with the
    /// session's own values (template parameters, units, growth variables, views, results,
    /// default step size) and the session record as they were before the call: no half model
    /// stays, and only an open that opened is recorded. A failing section logs "Error reading "
    /// and its keyword and raises FileReadError with the file name; an unknown keyword raises
    /// 148 naming the file and the line, a file without a header 150, a file that does not open
    /// BadFilename. A database that records its own fingerprint opens only as saved (else 211),
    /// and only beside the mesh (211) and results (kResultsOfAnotherSave) whose fingerprints it
    /// records; a save cut off before its database's rename is rolled back to the last complete
    /// case first (TakeLastCompletePair). A database that says after its header that it ends with
    /// its fingerprints (FINGERPRINTED_SAVE) and does not was cut short: 148 naming the file and
    /// the line it ends at. A database of an earlier version records none and opens as before,
    /// warning, when results are read with it, that they cannot be proven its own; ComputeSif and
    /// WriteSif repeat the warning while those results stay (WarnIfResultsUnproven).
    virtual void OpenFdbModel(const KTools::String& fileName, const KTools::String& origMeshFile,
                              const KTools::List<KTools::FileName>& extraFiles, const KTools::String& meshFile,
                              const KTools::String& respFile, const KTools::String& globalFile);
    /// Starts a new analysis from the uncracked mesh `fileName` of code `modelType` (or a copy
    /// of `model` when given), as a submodel of `globalName` (or a copy of `globalModel`) when
    /// that is not empty. The retained nodes are `retainedNodes`, else the IntList block of the
    /// regular file `retainedNodesFile`. A mesh that lacks nodes its elements name, has no
    /// materials or an elastic constant missing raises FileReadError with `fileName`; a file
    /// that does not open BadFilename, a code without a wrapper 141, no elements 144, a surface
    /// reconstruction failure 147. Any failure leaves the core reset (model state 0).
    virtual void OpenMeshModel(int modelType, const KTools::String& fileName, const KTools::String& globalName,
                               const KTools::List<KTools::FileName>& extraFiles,
                               const KTools::List<int>& retainedNodes, const KTools::String& retainedNodesFile,
                               bool retainOldFronts, KTools::FemModel* model, KTools::FemModel* globalModel,
                               bool retainAutoCutSurf, bool buildGeometry, bool checkInputMesh);
    // Result tables along one crack front, one row per front point (negative crack step and
    // front indices count from the end). Load steps count from 1, a load step above the map's
    // sums over all of them, and substep -2 is the load step's last. Values are converted from
    // femUnits to displayUnits. A crack step whose map has no load steps gives an empty table,
    // an index outside the history a table without rows, absent results 0. The caller owns the
    // table; nothing is thrown but for memory. The path and growth tables below say their own.
    /// Column 0, then COD, CSD and CTD as flagged, then CRD and AXES.
    virtual std::unique_ptr<FileOutputTable> GetCODTable(int crackStep, int front, int loadStep, int substep,
                                                         int flags, Units femUnits, Units displayUnits);
    /// Column 0, then ERR (the points' J values, not converted), then CRD and AXES.
    virtual std::unique_ptr<FileOutputTable> GetElectrostaticERRTable(int crackStep, int front, int loadStep,
                                                                      int substep, int flags, Units femUnits,
                                                                      Units displayUnits);
    /// The fatigue life of the history (crack step 0 on) integrated with the growth parameters'
    /// load schedule: cycles, time and passes per increment with their running totals against
    /// the crack step, the crack-surface length, the path length or the crack area; then the K
    /// blocks (WriteFatigueFlags). Nothing of the core, the history or `growth` changes;
    /// integration failures pass through and no table is returned.
    virtual std::unique_ptr<FileOutputTable> GetFatigueDataTable(int step, int front, int point, unsigned flags,
                                                                 const GrowthParams& growth, const SifPathParams& path,
                                                                 const CrackGrowth& history, Units modelUnits,
                                                                 Units outputUnits);
    /// The life integration of `work` (a copy of the history the caller made for it, which the
    /// integration changes) from crack step 0 with `growth` (holding its load-step map), the
    /// current model's materials, no depth bound and the front bounds 0.075 and 0.925: one record
    /// per integrated growth step, in step order. What the integrator throws
    /// (StepIntegrator::MissingData among it) passes.
    KTools::List<IntegrationData> IntegrateWorkingCopy(CrackGrowth& work, GrowthParams& growth) const;
    /// The life integration (IntegrateWorkingCopy) of a copy of the growth history with the
    /// core's growth parameters; the core keeps the history and the growth parameters made for it
    /// when it had none, and growth parameters without a load-step map keep a copy of the
    /// history's map of crack step 0. What the integrator throws passes.
    KTools::List<IntegrationData> IntegrateHistoryCopy();
    /// The blocks of GetGrowthDataTable along the SIF path, first column "Length"; under
    /// REVERSE the length is measured from the path's last entry. A path of fewer than two
    /// entries raises ExceptionBase 192.
    virtual std::unique_ptr<FileOutputTable> GetGrowthPathTable(int event, unsigned flags, const GrowthParams& growth,
                                                                const SifPathParams& path, const CrackGrowth& history,
                                                                Units modelUnits, Units outputUnits);
    /// What the growth computation sees of load event `event` (its node number in the schedule's
    /// tree) at the points of one front of one crack step: first column "NCoord", then the
    /// blocks of WriteGrowthFlags. An event number that names no leaf event logs "No event %d in
    /// list" and gives the headers and the first column only.
    virtual std::unique_ptr<FileOutputTable> GetGrowthDataTable(int step, int front, int event, unsigned flags,
                                                                const GrowthParams& growth, const CrackGrowth& history,
                                                                Units modelUnits, Units outputUnits);
    /// J by integration ring (ring k + 2 from entry k): along the front, one column per ring (or
    /// the one given), or with byRing (and without ALL_RINGS) one row per ring of the point
    /// given.
    virtual std::unique_ptr<FileOutputTable> GetJIntTable(int crackStep, int front, int loadStep, int substep,
                                                          bool byRing, int ring, int point, int flags,
                                                          Units femUnits, Units displayUnits);
    // Resolved tables (resolved_tables.cpp). Material 1 of the current model's material table
    // resolves every front point; a material id is taken only where named. Every load step is
    // used (summed, or acting together for the largest-shear directions) with "REVERSE" or a
    // load step above the map's count, else the given load step. A map without load steps (also
    // of a crack step or front outside the history, or no history) gives an empty table; a table
    // with rows and no model raises ExceptionBase 144. The path tables raise 192 when the history
    // has no crack step or its first front no point. The caller owns the table.
    /// The factors resolved on the twelve slip systems along one front, in the slip sense of
    /// "FWD", else "REV", else the larger of both: "NCoord", the columns of
    /// GetPathResolvedKTable without the crack-plane group, CRD, AXES.
    virtual std::unique_ptr<FileOutputTable> GetResolvedSifTable(int crackStep, int front, int loadStep,
                                                                 int substep, unsigned flags, Units femUnits,
                                                                 Units displayUnits);
    /// The same per entry of the SIF path, with the crack-plane group; under "REVERSE" the rows
    /// run backwards and "Length" is measured from the path's last entry. `substep` is not used.
    virtual std::unique_ptr<FileOutputTable> GetResolvedSifPathTable(int loadStep, int substep, unsigned flags,
                                                                     const SifPathParams& params, Units femUnits,
                                                                     Units displayUnits);
    /// Names and unit labels of a resolved-factor table from column `first`; the next free
    /// column, the columns counted either way.
    virtual int GetPathResolvedKTable(int first, unsigned flags, bool names, bool units,
                                      const KTools::String& sifLabel, FileOutputTable& table);
    /// The direction of largest resolved shear per slip plane along one front: "NCoord", the
    /// plane groups of GetSlipSystemKTable with their angles, "Alpha", CRD, AXES.
    virtual std::unique_ptr<FileOutputTable> GetResolvedMaxDirTable(int crackStep, int front, int loadStep,
                                                                    int substep, unsigned flags, Units femUnits,
                                                                    Units displayUnits);
    /// The same per entry of the SIF path: "Length", the plane groups without angles, CRD, AXES;
    /// "REVERSE" keeps the row order. `substep` is not used.
    virtual std::unique_ptr<FileOutputTable> GetResolvedMaxDirPathTable(int material, int loadStep, int substep,
                                                                        unsigned flags, const SifPathParams& params,
                                                                        Units femUnits, Units displayUnits);
    /// Names (with `names`) and unit labels (with `units`) of the plane groups of a largest-shear
    /// table from column `first`; the next free column, the columns counted either way.
    virtual int GetSlipSystemKTable(int first, unsigned flags, bool names, bool units, bool planeAngles,
                                    const KTools::String& sifLabel, FileOutputTable& table);
    /// Column 0 "NCoord", then KI, KII, KIII, T, J and TEMP as flagged and present, then CRD
    /// and AXES.
    virtual std::unique_ptr<FileOutputTable> GetSifTable(int crackStep, int front, int loadStep, int substep,
                                                         int flags, Units femUnits, Units displayUnits);
    /// K, J, T and temperature along the SIF path through the crack fronts of the history, one
    /// row per path entry in path order: "Length", then KI, KII, KIII, J, T, Temp, NPos, CRD and
    /// AXES as flagged (WriteSifFlags) and carried by the path. Load steps as in GetSifTable; in
    /// sum mode the temperature is that of load step 1 when all load steps agree, else "*****".
    /// A path of fewer than two entries raises ExceptionBase 192; no table then.
    virtual std::unique_ptr<FileOutputTable> GetSifPathTable(int loadStep, int substep, const SifPathParams& path,
                                                             int flags, Units femUnits, Units displayUnits);
    /// Reads a crack-growth history file into a new history that takes the place of the core's;
    /// a file that does not open or does not read raises BadFilename and the old history stays.
    virtual void ReadFullGrowthHist(const KTools::String& fileName);
    /// Reads a growth parameters file into new parameters that take the place of the core's and
    /// sets kStateGrowthParams; a file that does not open raises BadFilename, one that does not
    /// read FileReadError, and the old parameters stay.
    virtual void ReadGrowthParams(const KTools::String& fileName);
    /// Replaces the results by those the model type's wrapper reads from `fileName` (none
    /// without a wrapper; RSLT_FILE then unchanged). A failed read leaves no results and raises
    /// FileReadError; a file that does not open BadFilename.
    virtual void ReadResponse(const KTools::String& fileName, bool renumber);
    /// Replaces the results by the steady and modal results the wrapper reads (only the ANSYS
    /// wrapper reads any); its exceptions pass through.
    virtual void ReadModalResponse(const KTools::String& steadyFileName, const KTools::String& modalFileName,
                                   bool mapToSubmodel);
    /// Fills `points` with the front node positions and `values` with one list of ring values
    /// per front node, as the wrapper reads them from `fileName`; a wrapper failure raises
    /// FileReadError, nothing read warns "Failed to read CI data".
    virtual void ReadCIData(const KTools::String& fileName, KTools::List<KTools::Vec3D>& points,
                            KTools::List<KTools::List<double>>& values, bool mapToSubmodel);
    /// An empty slot of the fixed order: does nothing.
    virtual void EmptyOperation54() {}
    /// Has the wrapper of `modelType` write `fileName` from the current model, run the code with
    /// a copy of `options` (the caller's) and read its results back in place of the core's. The
    /// options' crack-face tractions and contact are applied to the model first; an ANSYS global
    /// model named without extension is taken as ".cdb". A code without a wrapper raises 141
    /// and no model 144, both before the record; the wrapper's failures pass through. The model
    /// base name becomes the file name of `fileName`.
    virtual void RunAnalysis(int modelType, const KTools::String& fileName, AnalysisOptions* options);
    /// Saves the database file `fileName` naming the mesh, results and global files and the
    /// analysis code, and the cracked mesh in that code's format to `meshFileName`. Both files go
    /// through the atomic writer and are put in place only when both were written whole: a file
    /// that cannot be written raises BadFilename with its name and leaves both old files as they
    /// were; a code without a wrapper raises 141. Without SIF computation parameters read or set,
    /// default ones are derived from the model and results. The database names `rsltFileName`
    /// only when the core's results were read from a file (ResultsReadPrint) that is readable and
    /// of the same format (its extension): the bytes read are copied there (when it is another
    /// file) and put in place with the other two (CommitDatabaseWith); otherwise it names no
    /// results file, so that it opens without them. A results file that no longer holds what was
    /// read raises kResultsOfAnotherSave and saves nothing. The database records the fingerprints
    /// of its mesh, its results and its own text. An interrupted run's last good case kept aside
    /// under these names is removed: this save is newer. The core's analysis metadata stays; the
    /// model is marked saved. `flags` are recorded only.
    virtual void SaveFdbModel(const KTools::String& fileName, const KTools::String& meshFileName,
                              const KTools::String& rsltFileName, const KTools::String& globalFileName,
                              int analysisCode, const KTools::List<AnalysisFlags>& flags);
    /// Writes the core's growth parameters (the GROWTH_PARAMS block) to `fileName` through the
    /// atomic writer; BadFilename when it cannot be written, the old file kept. Without growth
    /// parameters: a warning and 208, nothing written.
    virtual void SaveGrowthParams(const KTools::String& fileName);
    /// Writes the cracked mesh in the format of `modelType` to `fileName` through the atomic
    /// writer, merged into its global model when the analysis names one and `flags` lacks code
    /// 18 (kNoMerge). A code without a wrapper, or one that joins no merged model, raises 141;
    /// a file that cannot be written or a global model that does not open BadFilename. The
    /// core's models do not change.
    virtual void SaveMeshModel(const KTools::String& fileName, int modelType, const KTools::List<AnalysisFlags>& flags);
    /// An empty slot of the fixed order: does nothing.
    virtual void EmptyOperation59() {}
    /// Makes `code` (a packed Units code) the display units; recorded as SetDisplayUnits with
    /// the four units keys.
    virtual void SetDisplayUnits(int code);
    /// The units results are shown in; code 0 until set.
    const Units& DisplayUnits() const { return displayUnits; }
    /// Replaces the edge-extraction parameters by the seven values and, with a current model,
    /// rebuilds its surface reconstruction with them; without a model they are only stored.
    virtual void SetEdgeParameters(double kinkAngle, bool planarSeed, double planarAngle, int planarFacets,
                                   const KTools::List<KTools::Vec3D>& retainLines,
                                   const KTools::List<bool>& infiniteExtent, const KTools::List<double>& tolerances);
    /// Makes `code` (a packed Units code) the FE units; recorded as SetUnits with the four
    /// units keys.
    virtual void SetFemUnits(int code);
    /// The units of the FE model; code 0 until set.
    const Units& FemUnits() const { return femUnits; }
    /// Replaces the growth parameters by a copy of `params` (taking their FE units) or, with
    /// `file`, by the GROWTH_PARAMS block read from it (BadFilename when it does not open; the
    /// reader's exceptions pass through, the stored parameters kept). The parameters' load-step
    /// map becomes the core's; without one they get a copy of the core's map, built from the
    /// model and results when there is none, and no map when there is nothing to build it
    /// from. Sets kStateGrowthParams and stores a copy of `variables`.
    virtual void SetGrowthParams(const GrowthParams* params, const GrowthVariables& variables,
                                 const KTools::String* file);
    /// Reads the named mission load file (load pairs, residual and HCF steps) into a new load
    /// schedule that takes the place of the previous one. A file that cannot be opened raises
    /// BadFilename, a badly formed one FileReadError with the file name; either way the previous
    /// schedule stays.
    virtual void SetLoadSchedule(const KTools::String& file);
    /// Replaces the meshing parameters by `params`; recorded with only the fields that differ
    /// from the defaults the settings give, and not at all when none differs.
    virtual void SetMeshingParameters(const Msh3D::MeshParams& params);
    /// The meshing parameters flaw insertion and growth remeshing use.
    const Msh3D::MeshParams& MeshingParameters() const { return meshParams; }
    /// New transfer data over `femModel` and `femResults` in place of the old; neither is kept.
    virtual void SetTransferModel(const KTools::FemModel& femModel, const KTools::FemResults& femResults);
    /// Names the status file ("" switches it off); logged, neither created nor checked here.
    virtual void SetStatusFile(const KTools::String& fileName);
    /// The stored template parameters become a copy of `params`; not recorded.
    virtual void SetTemplateDefaults(const TemplateParams& params);
    /// The no-crack (trim) regions become `regions`, in order; answers their number.
    virtual int SetTrimRegions(const KTools::List<int>& regions);
    /// Computes the SIF history path through the crack fronts of the growth history with
    /// `params`: from the history read from `growthDataFile` (when named; BadFilename or
    /// FileReadError, the history kept) with the path's start taken from the history, or from
    /// the history with the crack data files `sifFiles` appended. The path (none for fewer than
    /// two crack steps) and the parameters used become the core's. INTERACTIVE returns at once
    /// with `interactive`, and raises 200 without it. Recorded before any check.
    virtual void SifHistory(const KTools::List<SifHistFlags>& flags, const SifHistParams& params,
                            const KTools::String& growthDataFile, const KTools::List<KTools::String>& sifFiles,
                            void* interactive);
    /// SetFemUnits, called as a virtual operation.
    virtual void SetUnits(int code);
    /// Records the file and flags; with `load` the process's user-hook host loads the Python
    /// file and enables the hooks the flags name, and runs the initialise hook on the growth
    /// history when asked and there is one. An import or initialise failure raises 209 (the
    /// record already written); the core goes on.
    virtual void SetUserExtensionsFile(const KTools::String& file, const KTools::List<UserExtFlags>& flags, bool load);
    /// Makes `directory` the working directory of the core, the recorder and the process. When
    /// the process cannot change to it, all three stay as they were, a warning says so and the
    /// answer is false.
    virtual bool SetWorkingDirectory(const KTools::String& directory);
    /// The working directory the last successful SetWorkingDirectory made; empty before.
    const KTools::String& WorkingDirectory() const { return workingDirectory; }
    /// Cuts a submodel out of the model handed over (taken over, `*model` set to null) or read
    /// from `origFileName` with the wrapper of `modelType`: the elements inside the ranges
    /// given (values 7, 8, 9 of `flags`), else those listed in `elemFileName`, else those of
    /// `elemGroups` (then written to `elemFileName`), or the crop source's with INTERACTIVE. The
    /// submodel and the remaining global model are written in the code's format (GLOBAL_ONLY,
    /// SUBMODEL_ONLY: one of them); with both written the core continues with the submodel as a
    /// freshly opened mesh. 141 for a code without a wrapper, BadFilename for a file that does
    /// not open, FileReadError when no model is read; an empty selection warns and writes
    /// nothing. Recorded first.
    virtual void Submodeler(const KTools::List<SubmodelerFlags>& flags, int modelType, const KTools::String& origFileName,
                            const KTools::String& elemFileName, const KTools::String& submodelFileName,
                            const KTools::String& globalFileName, const KTools::List<KTools::String>& extraFiles,
                            const KTools::List<KTools::String>& elemGroups, double xMin, double xMax, double yMin,
                            double yMax, double zMin, double zMax, class SubmodelCropSource* cropSource,
                            KTools::FemModel** model);
    /// One front data per node set of `model` named "front_temp_nodes_" and a front id, in
    /// ascending id order: the layout from the set's values, the nodes from it and the front
    /// nodes from "front_nodes_" and the same id. A template without its front set, without
    /// nodes or without a layout value (linear, num_layers, num_rings, num_circ, closed,
    /// stride) is skipped; strides not given are those of a structured template. `fronts` is
    /// emptied first.
    virtual void GetTemplateFrontData(const KTools::FemModel& model,
                                      KTools::List<TemplateNodes::FrontData>& fronts);
    // Result-file writers (result_writers.cpp, data_file_writers.cpp). Each builds every line it
    // writes before it touches the file and then puts the file in place through the atomic
    // writer: a failing table, a missing datum or a file that cannot be written (BadFilename,
    // 101) leaves the old file as it was. The separator comes from the flags: TAB wins over
    // COMMA, neither gives fixed-width columns. The column formats of the options apply to
    // every table the command builds, never to a table handed in.
    /// Crack opening displacements (GetCODTable); 193 without crack steps.
    virtual void WriteCOD(const KTools::String& fileName, const ResultFileOptions& options);
    /// The crack data file: the growth history's body and the growth parameters block, each
    /// when the core holds it; 145 without displacements.
    virtual void WriteQuillon(const KTools::String& fileName);
    /// The current flaw's surface as "vertices: " and "triangles: " lists; 167 without a flaw.
    virtual void WriteCrackGeometry(const KTools::String& fileName);
    /// The electrostatic energy release rate (GetElectrostaticERRTable); 196 without crack
    /// steps. Recorded as WriteSERR, the script command that plays it back.
    virtual void WriteElectrostaticERR(const KTools::String& fileName, const ResultFileOptions& options);
    /// J by ring along the front (GetJIntTable); 193 without crack steps.
    virtual void WriteJInt(const KTools::String& fileName, const ResultFileOptions& options);
    /// The fatigue life table (GetFatigueDataTable); null growth parameters, path, history and
    /// units are the core's (default path parameters, the FE units). 192 when the history's last
    /// step has no SIFs, 208 without growth parameters.
    virtual void WriteFatigueData(const KTools::String& fileName, unsigned flags, int step, int front, int point,
                                  const GrowthParams* growth, const SifPathParams* path, const CrackGrowth* history,
                                  const Units* displayUnits, FileOutputTable* table,
                                  const KTools::String& formatString);
    /// The growth quantities of one load event along a front (GetGrowthDataTable); 192 and 208
    /// as WriteFatigueData.
    virtual void WriteGrowthData(const KTools::String& fileName, int event, const ResultFileOptions& options,
                                 const GrowthParams* growth, const CrackGrowth* history);
    /// The same along the SIF path (GetGrowthPathTable), format string applied.
    virtual void WriteGrowthPathData(const KTools::String& fileName, int event, const ResultFileOptions& options,
                                     const GrowthParams* growth, const SifPathParams* path, const CrackGrowth* history);
    /// Position, coordinates (CRD) and axes (AXES) of the points of front `front` of crack step
    /// `step` (negative indices count from the end); 192 without SIFs in the last step. A step
    /// or front outside the history warns and leaves the file empty.
    virtual void WriteGrowthParams(const KTools::String& fileName, int step, int front,
                                   const KTools::List<WriteSifFlags>& flags);
    /// The growth-rate file (WriteGrowthRateTable) for subcritical growth; warns otherwise.
    virtual void WriteGrowthRateFile(const KTools::String& fileName, int step);
    /// The current model in the input format of `modelType`; 141 for a code without a wrapper,
    /// 144 without a model.
    virtual void WriteMeshModel(int modelType, const KTools::String& fileName);
    /// One section per MAX, FWD and REV flagged (GetResolvedSifTable); 192 without SIFs.
    virtual void WriteResolvedSif(const KTools::String& fileName, const ResultFileOptions& options,
                                  const SifCompParams& sif);
    /// The largest-shear directions along a front (GetResolvedMaxDirTable); 192 without SIFs.
    virtual void WriteResolvedMaxDir(const KTools::String& fileName, const ResultFileOptions& options,
                                     const SifCompParams& sif);
    /// The resolved sections along the SIF path (GetResolvedSifPathTable); 192 without SIFs.
    virtual void WriteResolvedSifPath(const KTools::String& fileName, const ResultFileOptions& options,
                                      const SifPathParams& path);
    /// The largest-shear directions along the SIF path (GetResolvedMaxDirPathTable).
    virtual void WriteResolvedMaxDirPath(const KTools::String& fileName, const ResultFileOptions& options,
                                         const SifPathParams& path);
    /// K, J, T along a front (GetSifTable), or the life-code export with ZIDODI; 192 without SIF
    /// or J values, before the record. A SIF method other than the stored one is computed on a
    /// copy of the history that is dropped afterwards (see WriteSifFromMethod).
    virtual void WriteSif(const KTools::String& fileName, const ResultFileOptions& options, const SifCompParams& sif);
    /// K along the SIF path (GetSifPathTable), or the life-code export with ZIDODI.
    virtual void WriteSifPath(const KTools::String& fileName, const ResultFileOptions& options,
                              const SifPathParams& path);
    /// The core's SIF history path as a table of a, K and geometry columns, or the life-code
    /// export with ZIDODI; 195 without a path (unless the export runs with ALL_NODES).
    virtual void WriteSifHistory(const KTools::String& fileName, int frontId,
                                 const KTools::List<WriteSifHistFlags>& flags, const KTools::String& geometryName);
    /// One STD_TEMPLATE_DATA block per crack-front template of the current model.
    virtual void WriteStdTempData(const KTools::String& fileName);
    /// The K-derivative data file (WriteKDerivFile).
    virtual void WriteKDerivData(const KTools::String& fileName);

    // Member access. A read (a const get) changes nothing: it hands back the record the core
    // keeps, or a default one when it keeps none, and makes none. A keep makes the record with
    // its defaults when the core has none and leaves a kept one as it is. A set keeps a copy of
    // its argument in place of the previous value.

    /// The growth history the core keeps, or an empty one; makes none.
    const CrackGrowth& GetCrackGrowth() const;
    /// Keeps an empty growth history when the core has none; a kept one stays as it is, so a
    /// reader that holds it after this call follows its later changes.
    void KeepCrackGrowth();
    /// The growth history for change, kept (empty) first when the core has none: the road of the
    /// growth wizards and of the history editor, which fill the history themselves.
    CrackGrowth& CrackGrowthForChange();
    /// The growth parameters the core keeps, or default ones.
    const GrowthParams& GetGrowthParams() const;
    /// Keeps default growth parameters when the core has none; kept ones stay as they are.
    void KeepGrowthParams();
    /// The growth variables the core keeps, or default ones.
    const GrowthVariables& GetGrowthVariables() const;
    /// Replaces the growth plan by a default one.
    void ResetGrowthPlan();
    /// The front fit data the core keeps, or an empty list.
    const KTools::List<FitFrontParams::FitData>& GetFitDataList() const;
    /// Replaces the front fit data by an empty list.
    void ResetFitDataList();
    /// Replaces the front-fitting parameters by default ones.
    void ResetFitFrontParams();
    /// Drops the fracture results of every point of every front of the last crack step (a
    /// history without steps, or whose last step has no fronts, is left alone). A failed growth
    /// step calls it so that the next attempt computes the SIFs again.
    void ClearLastStepResults();
    /// The SIF computation parameters in force: a copy of the stored ones (default ones when
    /// none are stored) brought in line with the model: the mid-side displacement correlation is
    /// on for contact or pressure terms and follows the analysis metadata's not-quarter-point
    /// mark when there is metadata, and the initial strain is on when the ANSYS initial-strain
    /// record names both its files. The stored record stays as it was.
    const SifCompParams GetSifCompParams() const;
    /// The template parameters the core keeps, or default ones.
    const TemplateParams& GetTemplateParams() const;
    /// Keeps default template parameters when the core has none; a kept record stays as it is.
    void KeepDefaultTemplates();
    /// The load-step map the core keeps, or an empty one.
    const LoadStepMap& GetLoadStepMap() const;
    /// Builds the load-step map from the current model and results when the core keeps none (an
    /// empty map without a model); a kept map stays as it is until rebuilt.
    void KeepLoadStepMap();
    /// Builds the load-step map anew from the current model and results and hands it back.
    const LoadStepMap& RebuildLoadStepMap();
    /// Builds the load-step map anew and gives the growth history (made when missing) a copy
    /// as the map in force from crack step 0.
    void RebuildGrowthLoadStepMap();

    void SetFlawGeometry(const FlawGeometry& flaw);
    void SetFemModel(const KTools::FemModel& femModel);
    void SetFemResults(const KTools::FemResults& femResults);
    /// Deletes the results, clears the result-kind bits, marks the model changed and empties
    /// the results file name of the analysis metadata.
    void DiscardResults();
    void SetAbaqusOptions(const AbaqusOutOptions& options);
    void SetAnsysOptions(const AnsysOutOptions& options);
    void SetNastranOptions(const NastranOutOptions& options);
    void SetOxboltOptions(const OxboltOutOptions& options);
    void SetSierraOptions(const SierraOutOptions& options);
    void SetAbaqusCrackContact(const AbaqusContactOpts& contact);
    void SetAnsysCrackContact(const AnsysContactOpts& contact);
    void SetNastranCrackContact(const NastranContactOpts& contact);
    void SetAnsysInitialStrain(const AnsysInitialStrainFiles& strain);
    /// Takes ownership of `wrapper` and deletes the previous view store; a null wrapper is
    /// refused and the previous store kept (the database writer needs one).
    void SetViewMngrWrapper(std::unique_ptr<KELCoreViewMngrWrapper> wrapper);

    // Session state the front ends change: the GUI and the scripting module change the core's
    // state only through these and the commands. None of them is recorded: each names what the
    // front end did around a command, and the commands record themselves.

    /// The build number and date texts the creator of the core gives it.
    void SetBuildInfo(const KTools::String& number, const KTools::String& date);
    const KTools::String& BuildNumber() const { return buildNumber; }
    const KTools::String& BuildDate() const { return buildDate; }
    /// Commands are being recorded into the session record.
    bool IsRecording() const { return recordingOn; }
    /// The file name of the open session record; empty without one.
    const KTools::String& SessionLogName() const { return sessionLogName; }
    /// Makes `stream` the session record (a record open before is closed and deleted), switches
    /// recording on and keeps `name` as the record's file name. A null stream is the caller's
    /// error and raises std::invalid_argument, the record open before kept.
    void StartSessionRecord(std::unique_ptr<std::ostream> stream, const KTools::String& name);
    /// Closes and deletes the session record, switches recording off and empties the record's
    /// name; nothing to close is no error.
    void StopSessionRecord();
    /// Makes `stream` the recorder's Python script (a script open before is deleted without its
    /// end) and writes the script's header to it. A null stream raises std::invalid_argument.
    void StartPythonScript(std::unique_ptr<std::ostream> stream);
    /// Ends the Python script (Recorder::EndPythonScript) and deletes it; nothing without one.
    void StopPythonScript();
    /// The meshing parameters become their defaults with the settings' meshing sections over
    /// them, as the model reset leaves them.
    void ReloadMeshingParameters();
    /// Names the current model `name`: the base name the window title, the analysis files and
    /// the open database are made from.
    void NameModel(const KTools::String& name);
    /// The base name of the current model; empty without one.
    const KTools::String& ModelName() const { return modelName; }
    /// The model state word (ModelStateBit bits): what the core holds.
    std::int32_t ModelState() const { return modelState; }
    /// The number of the current growth step (the number in the step database's name).
    void SetCurrentStepNumber(int number);
    /// The named texts ("input_model_type": the extension of the mesh file).
    const KTools::Dict<KTools::String, KTools::String>& StringAttributes() const { return stringAttributes; }
    /// The analysis-code type code of the current model (0 without one).
    int ModelType() const { return modelType; }
    /// The number of the current growth step; 0 before any.
    int CurrentStepNumber() const { return currentStepNumber; }
    /// The full file name of the uncracked model the analysis started from; empty without one.
    const KTools::String& OrigModelName() const { return origModelName; }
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
    /// The SIF computation parameters become a copy of `params` and kStateSifParams is set.
    void SetSifCompParams(const SifCompParams& params);
    /// Clears the growth-run bit: the model shown is no longer the one a growth run left (a
    /// model opened or closed).
    void ClearGrowthRunMark();
    /// A growth run that stopped part way: the growth-run and unsaved bits are set, since the
    /// model may be part way through a step and the last step database must be reread.
    void MarkGrowthRunFailed();
    /// What a command changes in the core, kept aside for a cancel (command_keep.hpp).
    using CommandKeep = KCore::CommandKeep;
    /// Before a manual growth step: clears kGrowthStepMeshed, which only a finished remesh sets.
    void ClearGrowthStepMeshed();
    /// After a failed manual growth step whose model, flaw (and results) were put back: with
    /// `withResults` the displacement bit and the other result kinds `savedState` held
    /// (temperatures, crack-face pressures, voltages, contact pressures) are set again; the
    /// unsaved bit is cleared.
    void RestoreStateAfterFailedGrowthStep(bool withResults, std::int32_t savedState);

    /// Opens `fileName` on `in` for reading; a file that does not open raises BadFilename with
    /// the name.
    static void OpenInputFile(std::ifstream& in, const KTools::String& fileName);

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

    // ----- The analysis database file (fdb_file.cpp) and the model reset (reset_state.cpp) -----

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
    /// Writes the whole file `fdbName` through an atomic save: the old file stays until the new
    /// one is complete on disk. Any failure (no folder, a full disk) raises BadFilename with the
    /// name, the old file unchanged.
    void WriteFdbFile(const KTools::String& fdbName, const AnalysisMeta& meta);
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

    // ----- Fretting commands (fretting_commands.cpp) -----
    /// The fretting state the core keeps, or an empty one.
    const Fretting::FretModelData& GetFrettingState() const;
    /// The fretting state becomes `state`, taken over; a null one leaves the core without one.
    void SetFrettingState(std::unique_ptr<Fretting::FretModelData> state);

    // ----- Crack-face traction commands (traction_commands.cpp) -----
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

    // ----- Crack-face tractions (crack_tractions.cpp, external_tractions.cpp) -----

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
    /// One face per crack face of the current model with the vectors -sigma.n of the outside
    /// stress (scaled) at its nodes for `substep` (and the second substep of a modal case);
    /// empty, with a warning, for analysis-code type 0 or results without nodal stresses.
    KTools::List<ResidElemTract> ComputeExternalFaceTractions(const ExternalCrackTraction& traction,
                                                              const KTools::FemModel& mesh,
                                                              const KTools::FemResults& results, int substep);

    // ----- Boundary-condition mapping onto the cracked model (bc_mapping.cpp) -----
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
    /// Inserts a caller-built catalogue flaw into the current model as it stands, placed by
    /// `orient` and refined `refinementLevel` - 1 times (new vertices snapping onto the
    /// placement point). An anchor node whose surface position misses the placement by more than
    /// 1e-8 is dropped from `flaw` with two warnings. Refusals (nothing recorded): 165 without the
    /// uncracked model, 188 for a crack or notch template without a positive first radius or a
    /// crack without templates. A failed meshing raises 165 after recording and changes nothing.
    virtual void InsertParamFlaw(FlawGeometry& flaw, const FlawOrient& orient, int refinementLevel,
                         class KELCoreStatusHandler* status);
    /// Inserts the flaws of several files, combined by CombineFlawFiles, as they were written;
    /// a model that already holds a flaw is first replaced by a fresh copy of the uncracked one,
    /// which a failure puts back. A flaw other than a void needs templates with a positive first
    /// radius (188). Sets the default step size.
    void InsertMultFileFlaw(const KTools::List<KTools::String>& paths, class KELCoreStatusHandler* status);
    /// Inserts a planar crack inside a boundary polygon into the current model as it stands:
    /// the points and front flags given, or, when no point is given, those of `pointsFile` (x y
    /// z flag a line; a line of more values is a point off the front), smoothed `numSmooth`
    /// times, with the options' symmetry, bi-material and anchor node. 165 without the uncracked
    /// model and 188 for templates without a positive first radius, before the record;
    /// BadFilename or FileReadError (a line of fewer than four values) for the file after it.
    virtual void InsertUserBdryFlaw(const KTools::List<KTools::Vec3D>& points, const KTools::List<int>& frontFlags,
                            const KTools::String& pointsFile, int numSmooth, const FlawOrient& orient,
                            const FlawInsertOptions& options, const TemplateParams& params,
                            class KELCoreStatusHandler* status);
    /// Inserts the surface of a mesh file into the current model as it stands: for `kind` 0 a
    /// crack (fronts along the named node groups, or through the given points, or along the
    /// mesh's boundary; the options' symmetry, bi-material and anchor node), for any other kind
    /// a void of the mesh's exterior; the mesh scaled by `scaling`, a crack's facets turned
    /// over when `reverse`. 165 without the uncracked model and 188 for crack templates without
    /// a positive first radius, before the record; after it BadFilename for a mesh file that is
    /// no regular file, FileReadError when nothing can be read from it (the log names the line).
    virtual void InsertUserMeshFlaw(int kind, const KTools::String& meshFile, const KTools::List<KTools::String>& frontGroups,
                            const KTools::List<KTools::Vec3D>& frontPoints, double scaling, bool reverse,
                            const FlawOrient& orient, const FlawInsertOptions& options, const TemplateParams& params,
                            class KELCoreStatusHandler* status);
    /// Integrates one growth step over the load schedule from crack step `step` (negative: the
    /// last but one) and keeps the results and the growth status; 208 without a growth history.
    virtual void IntegrateStep(int step);
    /// Refuses an insertion without the uncracked model (warning, 165).
    void RequireUncrackedModel() const;
    /// The outside volume mesher of analysis codes 2 (ANSYS) and 4 (ABAQUS): its argument vector
    /// (program first; `command` the same as one line) and the surface mesh in, whether the run
    /// succeeded out.
    using OutsideMesherRun = FlawInsertState::OutsideMesherRun;
    /// Makes `run` the outside volume mesher (the wrappers' layer installs it); an empty one
    /// makes outside volume meshing fail with code 169.
    void SetOutsideMesher(OutsideMesherRun run);
    /// Meshes the placed flaw into the current model; false from the meshing raises 165.
    void MeshPlacedFlaw(const FlawGeometry& flaw, class KELCoreStatusHandler* status);
    /// A growth plan when there is none, and the default step size from the new flaw's templates.
    void UpdateGrowthDefaults();

    // ----- Flaw insertion meshing and the crack step of a new flaw (insert_flaw.cpp) -----
    /// Puts `flaw` (only read; the core keeps a copy) into the current model with the crack
    /// region: its own volume mesher, or an outside ANSYS or ABAQUS run on a written surface mesh
    /// (VOLUME_MESHING). On success the cracked model replaces the current one, the loads and
    /// supports of the uncracked model are carried onto it, the core's flaw and template
    /// parameters become the flaw's and the fronts open a crack step; true. False after a cancel.
    /// Every failure leaves the model, the flaw and the template parameters as they were; the
    /// mesher's failures raise ExceptionBase with the insertion codes (165 to 186), a surface
    /// mesh that cannot be written or a volume mesh that does not come back BadFilename with the
    /// file's name. `status` may be null.
    bool InsertAndMeshFlaw(const FlawGeometry& flaw, class KELCoreStatusHandler* status);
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

    // ----- Model surface, retained nodes, single-step integration (model_surface.cpp) -----
    /// A new search tree, owned by the caller, over copies of the exterior patches of `recon`
    /// (those with the outside, region -1, on one side, each turned to have the model on its
    /// first side), in the reconstruction's order. It stays valid after `recon` is gone.
    std::unique_ptr<KTools::SearchTreeSpline> BuildSurfaceSearchTree(const GeomRecon& recon) const;
    /// The search tree over the exterior of the uncracked model, whose reconstruction is made
    /// (with the edge-extraction parameters) when the core has none; without an uncracked model,
    /// over the current model's reconstruction (rebuilt when absent). An empty tree without any
    /// model.
    std::unique_ptr<KTools::SearchTreeSpline> MakeBoundarySearchTree();
    /// Replaces the reconstruction of the current model's outer surface by a new one made with
    /// the edge-extraction parameters and the retain lines; none without a model. A failure while
    /// it is built leaves the core without a reconstruction and passes on.
    void RebuildGeomRecon();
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

    // ----- Status file, error status and exit -----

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
    /// Moves the retained marks of the current and the uncracked model from the nodes of
    /// `previous` to those of `current` (an id in both ends marked), makes `current` the
    /// retained-node list (an empty one also sets kAutoCutSurfNotRetained) and rebuilds the
    /// model-boundary reconstruction from the current model. Without either model: nothing.
    void SetRetainedNodes(const KTools::List<int>& previous, const KTools::List<int>& current);
    /// The ids of the current model's nodes that hold a "Retain" value (any text), in the
    /// order of its node table. The current model must exist.
    KTools::List<int> GetRetainedNodeIds() const;
    /// The nodes (corner and mid-side, ascending) on the border of the faces of each surface
    /// load of the model (a pressure or traction on a face set, a surface or the faces inside a
    /// node set), and of each element surface a tie, a contact pair or a coupling names: the
    /// edges that only one of the group's faces holds. A remesh that keeps them keeps every
    /// loaded face's outline, so that faces of different loads stay apart and each new face lies
    /// under one load: stepped pressures keep their force and moment; and a tied or contact
    /// surface is rebuilt on new faces that lie wholly on it, with its area. Left out are
    /// the nodes of the loaded faces whose box reaches into [clearLo, clearHi] (where a flaw
    /// cuts the surface: the mesher inserts no flaw through a face it must keep).
    static KTools::List<int> SurfaceLoadBorderNodes(KTools::FemModel& femModel, const KTools::Vec3D& clearLo,
                                                    const KTools::Vec3D& clearHi);
    /// Marks the nodes of SurfaceLoadBorderNodes retained for one remesh; answers those it
    /// marked (the nodes retained already are left as they are), for UnmarkSurfaceLoadBorders.
    static KTools::List<int> MarkSurfaceLoadBorders(KTools::FemModel& femModel, const KTools::Vec3D& clearLo,
                                                    const KTools::Vec3D& clearHi);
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

    // ----- Recorded argument groups and configuration variables -----

    /// A configuration variable: its type code and where its process-wide value lives.
    using ConfigVariable = SettingsState::ConfigVariable;
    using SettingsState::kConfigInt, SettingsState::kConfigDouble, SettingsState::kConfigBool,
        SettingsState::kConfigPoint;
    /// The value of a registered variable of the given type. A name not registered, or registered
    /// with another type, is the caller's error and raises std::logic_error.
    int ConfigInt(const KTools::String& name) const;
    double ConfigDouble(const KTools::String& name) const;
    bool ConfigBool(const KTools::String& name) const;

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

    // ----- Growth commands (growth_commands.cpp) -----
    /// Writes the growth parameters and the SIFs and temperatures of one front point of the
    /// history (negative indices count from the end) as a text file; not recorded. A file that
    /// cannot be opened is reported on standard error.
    void DebugDumpGrowthData(const KTools::String& fileName, int crackStep, int front, int point);
    /// Empties the point list of every front of crack step `crackStep` (negative counts from
    /// the end); nothing without a crack step.
    void ClearStepFrontPoints(int crackStep);
    // State queries that tell the GUI and the model readers what a growth or analysis step may
    // use; none is recorded.
    /// False without a current model; true when the model carries "crack_face_contact", else
    /// only when the stored SIF parameters switch crack-face contact on and the results hold a
    /// contact result (type 8) at some node of the "front_temp_nodes_" sets.
    bool HasCrackFaceContact() const;
    /// A current model, and crack-face tractions defined in the core or the model's
    /// "crack_face_traction" mark.
    bool HasCrackFaceTraction() const;
    /// Results that carry elastic-plastic J data (type 53 of the element group).
    bool HasElasticPlasticJData() const;
    /// Results that carry temperatures (type 4 of the nodal group); else, with a current model,
    /// a load step marked "has_nonzero_temp" or with a temperature or surface temperature
    /// condition, or a reference temperature other than 0.
    bool HasTemperatures() const;

    // ----- Path, fatigue and growth tables, growth status reports -----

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
    /// A new fitter over the current flaw's fronts (per front the start of the first segment and
    /// the end of every segment, with the unit direction Q x T there, Q the segment's direction
    /// curve and T the front curve's tangent) and the crack-growth history, made empty when the
    /// core has none. Raises ExceptionBase 144 without a flaw.
    std::unique_ptr<FlawFront> MakeFlawFront();
    /// Makes the surface reconstruction of the uncracked model with the edge-extraction
    /// parameters when the core keeps none, and keeps it until the model reset drops it; a kept
    /// one stays as it is. Raises ExceptionBase 144 when there is neither a kept reconstruction
    /// nor an uncracked model.
    void KeepGeomRecon();
    /// The kept surface reconstruction of the uncracked model (KeepGeomRecon). Raises
    /// ExceptionBase 144 when the core keeps none.
    const GeomRecon& GetGeomRecon() const;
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
    /// The material matrices of the current model at a temperature for the request "material
    /// matrices [T]" (words split at single blanks); any other request writes an empty file. 144
    /// without a model. Not recorded.
    virtual void WriteInternal(const KTools::String& request, const KTools::String& fileName);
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
    /// Logs the failure (core error `code` with `detail`, then ": " and `reason` when there is
    /// one) of a computation of `command` at ERROR and keeps its message for Exit.
    void NoteFailedComputation(const char* command, int code, const KTools::String& detail,
                               const KTools::String& reason = KTools::String());
    /// Keeps `message` (the command's name, ": " and why it failed) among the failed
    /// computations Exit reports, as NoteFailedComputation does after its log line; not logged.
    void KeepFailedComputation(const KTools::String& message);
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
    /// Automatic growth from the cracked model: the start step's analysis unless the model has
    /// results, its SIFs and stopping test, then growth steps startStep + 1, ... (fit, grow and
    /// remesh, analysis through `wrapper` with `options`, SIFs, stopping test, the step database
    /// N(fileName, n) + ".fdb") until a stopping criterion, at most `stepCount` steps unless
    /// subcritical growth has the plan's step limit off. Returns the stop mask; 0 and nothing done
    /// without a cracked model. A step database that cannot be written raises BadFilename; a
    /// failed fit ExceptionBase 180; a cancel and the errors of the steps pass through.
    int AutoGrowthLoop(const KTools::String& fileName, const KTools::String& modelFileName,
                       class CodeWrapper& wrapper, AnalysisOptions& options, int startStep, int stepCount,
                       class KELCoreStatusHandler* insertStatus, class KELCoreGrowthStatus* growthStatus,
                       bool checkFit);
    /// The stopping test of a growth step: records the last crack step's extension type (and
    /// length), integrates it over the load schedule for subcritical growth, records the stop
    /// reason and tests the growth plan's cycle and time limits. True when growth must stop;
    /// `mask` then holds the cause (1, 4, 16, 128, 256 or 512).
    bool IntegrateAndCheckStop(int& mask);
    /// After a manual growth step: the last crack step's extension type (and length), the front
    /// multipliers and template radii cut to the fronts left.
    void UpdateStepRecord();
    /// The fracture parameters of every template front of `feModel` into the last crack step
    /// (a history and a first step made when missing, the load-step map rebuilt and attached to
    /// it); `jOnly`: J by element rings. Without template fronts only a warning. Initial
    /// stresses and strains come from the files `sif` names or from the results. A front with
    /// the M-integral and a circumferential count of the wrong parity raises 155, a front's
    /// missing data 156, 152 or 157, any other refusal 158. On success the step's SIF option
    /// word is written, `sif` becomes the stored SIF parameters and kStateSifParams is set.
    void RunSifComputation(KTools::FemModel& feModel, const KTools::FemResults& feResults, SifCompParams& sif,
                           bool jOnly);
    /// Fits the new fronts of the last crack step (extensions computed first when missing),
    /// with `checkFit` checks each fit and its template against the uncracked model's surface and
    /// corrects fits, extrapolations, extension and template radius, and stores FitFrt, FitOld,
    /// FitExt and FitParams of every front. `fitData` is completed and changed in place. False
    /// when no front grows any more. Raises 144 without a flaw, 180 for a failed fit, 181 when
    /// nothing grew, 183 (also a ComputeGrowth::ComputeGrowthUnstable) for a critical K.
    bool CheckFit(KTools::FemModel& feModel, const KTools::FemResults& feResults, SifCompParams& sif,
                  GrowthParams& params, GrowthVariables& variables, KTools::List<FitFrontParams::FitData>& fitData,
                  int extensionOption, bool checkFit);

    // ----- Analysis run and model saving (analysis_run.cpp) -----

    // ----- SIF history and submodels (sif_history.cpp) -----

    // ----- Mesh model opening and results reading (mesh_open.cpp) -----
    /// Reads a mission load file from `in` into a new load schedule that takes the place of the
    /// core's only when the whole file has been read; LoadSchedule::FormatException and
    /// KTools::FileIterator::NumValuesExc pass through with the old schedule kept.
    void LoadMissionFile(std::istream& in);
    /// Makes the current model a copy of the uncracked one before a new flaw goes into a cracked
    /// model: clears kStateFlawPatches, rebuilds the surface reconstruction and drops the
    /// crack-front ids. Without an uncracked model raises ExceptionBase 144 and changes nothing.
    virtual void RestoreOriginalModel();
    /// Starts a new analysis from the FE model in `holder`, which the core takes (the holder is
    /// left empty) as the current model, named `name` with code `modelType`, and keeps a copy
    /// of as the uncracked model; `retainedNodes` become the retained nodes. The model is then
    /// set up as one read from a mesh file (OpenMeshModel): point queries, load-step list and the
    /// boundary reconstruction (codes 1024 and 8192 from the surface elements). Recorded first,
    /// without the model. An empty holder or a model without elements raises 144, a failed
    /// reconstruction 147; any failure leaves the core reset (model state 0).
    void OpenMeshMemModel(std::unique_ptr<KTools::FemModel>& holder, const KTools::String& name, int modelType,
                          const KTools::List<int>& retainedNodes);
    /// Makes the FE results in `holder` the current results, taking them (the holder is left
    /// empty; an empty holder leaves the core without results), and rebuilds the point queries
    /// over the uncracked model with them. The analysis metadata takes the model type when it
    /// has none. Recorded first, without the results. Answers true.
    bool ReadMemResponse(std::unique_ptr<KTools::FemResults>& holder);
    /// The steps that make the just-read current model an opened analysis (OpenMeshModel,
    /// OpenMeshMemModel): the retained marks, the names and type of the current and uncracked
    /// model, the uncracked copy and its point queries, kStateMeshLoaded, empty crack-front ids,
    /// new analysis metadata with the load-step list and, with `buildGeometry`, the boundary
    /// reconstruction (147 when it fails). The current model must exist.
    void SetUpOpenedModel(int modelType, const KTools::String& name, const KTools::String& origName,
                          const KTools::String& globalName, bool retainAutoCutSurf, bool buildGeometry);

    // ----- Named changes of the held state (core_object.cpp) -----
    // What the wrappers, the GUI, the command language and the scripting module change in the
    // held state outside the commands, each change named for what it does.
    /// Clears the fracture results of every front point of the last crack step (a response read
    /// anew makes them stale); nothing without a history or a step.
    void ClearLastStepFrontResults();
    /// The walk over every template ring of `front` in the current model, geometry only (the
    /// template display's); the walk fills the model's node-to-element map. Null for a template
    /// kind without a layer walk; the current model must exist.
    std::unique_ptr<FractureParams::FrontLayerIterator> MakeTemplateLayerWalk(const TemplateParams& params,
                                                                               const TemplateNodes::FrontData& front,
                                                                               int options);

    // ----- The state the database file carries -----
    // The holders of the families keep it, each member with what the model reset (ResetState)
    // does to it; here are their const accessors, named for what they give. The core's own
    // values below keep theirs with the accessors above (units, working directory, model state,
    // model type, original model name, named texts, current step number, meshing parameters).
    // The state outside the core's own operations changes only through the commands and the
    // named operations.
    /// The models and results (model_state.hpp).
    using ModelResultsState::CurrentModel, ModelResultsState::ModelForChange, ModelResultsState::GlobalFeModel,
        ModelResultsState::OrigModel, ModelResultsState::CurrentResults, ModelResultsState::ModelRecon,
        ModelResultsState::OrigGeomRecon, ModelResultsState::OrigModelQueries, ModelResultsState::TransferModelQueries,
        ModelResultsState::OrigModelType, ModelResultsState::RetainedNodeList, ModelResultsState::SubmodelElementMap,
        ModelResultsState::SubmodelNodeMap, ModelResultsState::ExtraModelFiles, ModelResultsState::EdgeParams;
    /// The flaw and its insertion (flaw_state.hpp).
    using FlawInsertState::CurrentFlaw, FlawInsertState::StoredTemplates, FlawInsertState::StoredFrontIds,
        FlawInsertState::NoCrackRegions, FlawInsertState::OutsideMesher;
    /// The analysis (analysis_state.hpp).
    using AnalysisState::StaticMeta, AnalysisState::StepMap, AnalysisState::CrackTractions,
        AnalysisState::ExternalMesh, AnalysisState::ExternalResult, AnalysisState::ExternalMeshCount,
        AnalysisState::ExternalResultCount, AnalysisState::AbaqusOptions,
        AnalysisState::AbaqusContactParams, AnalysisState::AnsysOptions, AnalysisState::AnsysContactParams,
        AnalysisState::AnsysInitialStrain, AnalysisState::NastranOptions, AnalysisState::NastranContactParams,
        AnalysisState::OxboltOptions, AnalysisState::SierraOptions, AnalysisState::StoredSifParams,
        AnalysisState::StoredSifHistParams, AnalysisState::StoredSifPath, AnalysisState::FailedComputations,
        AnalysisState::FrettingState;
    /// Crack growth (growth_state.hpp).
    using GrowthState::CrackHistory, GrowthState::StoredGrowthParams, GrowthState::StoredGrowthVariables,
        GrowthState::FrontFitParams, GrowthState::StoredFitData, GrowthState::CurrentCrackStep,
        GrowthState::LastIntegration, GrowthState::StoredGrowthPlan, GrowthState::GrowthStopReasons,
        GrowthState::GrowthStatus, GrowthState::DefaultStepSize, GrowthState::StoredLoadSchedule,
        GrowthState::StoredHistorySummary;
    /// The session settings (settings_state.hpp).
    using SettingsState::CommandRecorder, SettingsState::ConfigVariableTable, SettingsState::StatusFileName,
        SettingsState::DatabaseVersion, SettingsState::SavedViews, SettingsState::LegacyRetainFlags;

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
