#pragma once
// KCore::GrowthFront, crack growth of the core object: automatic growth, the single growth
// steps, the growth history, parameters, variables and status, the growth and fatigue tables and
// files, and the computations that failed on the way. A caller that runs growth includes this
// header alone and reaches the operations through GrowthFrontOf(core).
#include "core/app/state/core_flags.hpp"
#include "core/app/state/front_types.hpp"
#include "core/app/state/growth_state.hpp"

namespace KCore {

class KELCore;

/// The outcome of the last single-step integration (IntegrateStep).
using IntegrationResults = GrowthState::IntegrationResults;

/// The growth operations of the core object (KELCore derives from this front).
class GrowthFront {
public:
    /// Automatic growth of the cracked model through the wrapper of `modelType`: records
    /// itself, stores the growth inputs (StoreGrowthInputs with the core's growth parameters),
    /// runs the growth driver on a copy of `options` from step `currentStep` and keeps its stop
    /// mask in growthStopReasons; the surface reconstruction is rebuilt at the end. A model type
    /// without a wrapper (0, 1) raises 141 before anything is recorded or stored. The driver's
    /// and the fit check's errors pass through; a cancel from a status callback ends the command
    /// with no stop reason.
    void AutoGrowth(int modelType, int currentStep, const KTools::String& fileName, const SifCompParams& sif,
                    const GrowthPlan& plan, const TemplateParams& templates,
                    const KTools::List<FitFrontParams::FitData>& fits, const AnalysisOptions& options,
                    class KELCoreStatusHandler* status, class KELCoreGrowthStatus* growthStatus, bool checkFit);
    /// Automatic growth from the cracked model: the start step's analysis unless the model has
    /// results, its SIFs and stopping test, then growth steps startStep + 1, ... (fit, grow and
    /// remesh, analysis through `wrapper` with `options`, SIFs, stopping test, the step database
    /// N(fileName, n) + ".fdb") until a stopping criterion, at most `stepCount` steps unless
    /// subcritical growth has the plan's step limit off. Returns the stop mask; 0 and nothing done
    /// without a cracked model. A step database that cannot be written raises BadFilename; a
    /// failed fit ExceptionBase 180; a cancel and the errors of the steps pass through.
    int AutoGrowthLoop(const KTools::String& fileName, const KTools::String& modelFileName, class CodeWrapper& wrapper,
                       AnalysisOptions& options, int startStep, int stepCount, class KELCoreStatusHandler* insertStatus,
                       class KELCoreGrowthStatus* growthStatus, bool checkFit);
    /// Sets growthStatus for crack step `step` (negative counts from the end): the
    /// single-crystal transition check with `sxTransition`, the fatigue check for subcritical
    /// growth (its table written to `fileName` when not empty), NORMAL for quasi-static growth;
    /// with `print` "Growth Status: " and the status word go to standard output. Without growth
    /// parameters it only warns.
    void CheckGrowthStatus(const KTools::String& fileName, int step, bool print, bool sxTransition,
                           double transitionLambda, bool debugPairsPlot);
    /// Clears the growth-run bit: the model shown is no longer the one a growth run left (a
    /// model opened or closed).
    void ClearGrowthRunMark();
    /// Before a manual growth step: clears kGrowthStepMeshed, which only a finished remesh sets.
    void ClearGrowthStepMeshed();
    /// Drops the fracture results of every point of every front of the last crack step (a
    /// history without steps, or whose last step has no fronts, is left alone). A failed growth
    /// step calls it so that the next attempt computes the SIFs again.
    void ClearLastStepResults();
    /// Empties the point list of every front of crack step `crackStep` (negative counts from
    /// the end); nothing without a crack step.
    void ClearStepFrontPoints(int crackStep);
    /// Stores copies of the three records (sets kStateGrowthParams), computes the fracture
    /// parameters and then the growth of the last crack step. 151 without a mesh, 152 without
    /// displacements; with `raiseErrors` false a failure of either computation is logged at
    /// ERROR, kept for Exit, and the command goes on.
    void ComputeGrowthParams(const SifCompParams& sif, const GrowthParams& growth, const GrowthVariables& variables,
                             bool raiseErrors);
    const CrackGrowth* CrackHistory() const;
    /// Writes the growth parameters and the SIFs and temperatures of one front point of the
    /// history (negative indices count from the end) as a text file; not recorded. A file that
    /// cannot be opened is reported on standard error.
    void DebugDumpGrowthData(const KTools::String& fileName, int crackStep, int front, int point);
    const KTools::List<KTools::String>& FailedComputations() const;
    /// The outcome of the last single-step integration; kept.
    const IntegrationResults& LastIntegration() const;
    /// The growth status (GrowthStatusCode) of the last integration.
    int GrowthStatus() const;
    /// The life integration of a copy of the growth history with the core's growth parameters;
    /// the core keeps the history and the growth parameters made for it when it had none. What
    /// the integrator throws passes.
    KTools::List<IntegrationData> IntegrateHistoryCopy();
    /// The growth history the core keeps, or an empty one; makes none.
    const CrackGrowth& GetCrackGrowth() const;
    /// Keeps an empty growth history when the core has none; a kept one stays as it is, so a
    /// reader that holds it after this call follows its later changes.
    void KeepCrackGrowth();
    /// The growth history for change, kept (empty) first when the core has none: the road of the
    /// growth wizards and of the history editor, which fill the history themselves.
    CrackGrowth& CrackGrowthForChange();
    /// The front fit data the core keeps, or an empty list.
    const KTools::List<FitFrontParams::FitData>& GetFitDataList() const;
    /// Empties `closed`, then one flag per crack front of the current model, in front order:
    /// the template fronts' closed flags when the model has template fronts, else for each
    /// "front_nodes_" set whether its first and last node ids are equal. Nothing without a model.
    void GetFrontNodeLists(KTools::List<bool>& closed);
    /// The growth parameters the core keeps, or default ones.
    const GrowthParams& GetGrowthParams() const;
    /// Keeps default growth parameters when the core has none.
    void KeepGrowthParams();
    /// The growth variables the core keeps, or default ones.
    const GrowthVariables& GetGrowthVariables() const;
    /// One growth step from the computed extensions: the template check (188), mesh (151) and
    /// displacements (152) required; the inputs stored (a step size of exactly 0 keeps the one
    /// stored before), the SIFs computed, the next fronts fitted (a failed fit 180), the
    /// propagation data written to `fileName` with ".frt" when a name is given, then the grown
    /// flaw inserted and meshed.
    void GrowCrack(const SifCompParams& sif, const GrowthVariables& variables, const TemplateParams& templates,
                   const KTools::List<FitFrontParams::FitData>& fits, const KTools::String& fileName,
                   class KELCoreStatusHandler* status, bool checkFit);
    /// One growth step to the front points read from files (front index to file; 0 read as 1).
    /// Fronts no file names keep their points and grow by nothing; a fit that fails raises 180.
    /// Without displacements or without a growth history it warns and changes nothing.
    void GrowCrackFromFile(const KTools::Dict<int, KTools::String>& frontFiles, const SifCompParams& sif,
                           const TemplateParams& templates, const KTools::List<FitFrontParams::FitData>& fits,
                           const KTools::String& saveFile, class KELCoreStatusHandler* status);
    /// One growth step whose grown fronts that meet are merged into one: the template check
    /// (188), mesh (151) and displacements (152) required; the inputs stored, the SIFs and the
    /// extensions computed; with a file name its ".crk" file is made (BadFilename naming the
    /// file name when it cannot be) and, when fronts merged, the ".frt" file written.
    void GrowMergeCrack(const SifCompParams& sif, const GrowthVariables& variables, const TemplateParams& templates,
                        const KTools::List<FitFrontParams::FitData>& fits, const KTools::String& fileName,
                        class KELCoreStatusHandler* status);
    /// Integrates one growth step over the load schedule from crack step `step` (negative: the
    /// last but one) and keeps the results and the growth status; 208 without a growth history.
    void IntegrateStep(int step);
    /// Keeps `message` (the command's name, ": " and why it failed) among the failed
    /// computations Exit reports, as NoteFailedComputation does after its log line; not logged.
    void KeepFailedComputation(const KTools::String& message);
    /// A growth run that stopped part way: the growth-run and unsaved bits are set, since the
    /// model may be part way through a step and the last step database must be reread.
    void MarkGrowthRunFailed();
    /// Logs the failure (core error `code` with `detail`, then ": " and `reason` when there is
    /// one) of a computation of `command` at ERROR and keeps its message for Exit.
    void NoteFailedComputation(const char* command, int code, const KTools::String& detail,
                               const KTools::String& reason = KTools::String());
    /// Reads a crack-growth history file into a new history that takes the place of the core's;
    /// a file that does not open or does not read raises BadFilename and the old history stays.
    void ReadFullGrowthHist(const KTools::String& fileName);
    /// Reads a growth parameters file into new parameters that take the place of the core's and
    /// sets kStateGrowthParams; a file that does not open raises BadFilename, one that does not
    /// read FileReadError, and the old parameters stay.
    void ReadGrowthParams(const KTools::String& fileName);
    /// After a failed manual growth step whose model, flaw (and results) were put back: with
    /// `withResults` the displacement bit and the other result kinds `savedState` held
    /// (temperatures, crack-face pressures, voltages, contact pressures) are set again; the
    /// unsaved bit is cleared.
    void RestoreStateAfterFailedGrowthStep(bool withResults, std::int32_t savedState);
    /// Writes the core's growth parameters (the GROWTH_PARAMS block) to `fileName` through the
    /// atomic writer; BadFilename when it cannot be written, the old file kept. Without growth
    /// parameters: a warning and 208, nothing written.
    void SaveGrowthParams(const KTools::String& fileName);
    /// Replaces the growth parameters by a copy of `params` (taking their FE units) or, with
    /// `file`, by the GROWTH_PARAMS block read from it (BadFilename when it does not open; the
    /// reader's exceptions pass through, the stored parameters kept). The parameters' load-step
    /// map becomes the core's; without one they get a copy of the core's map, built from the
    /// model and results when there is none, and no map when there is nothing to build it
    /// from. Sets kStateGrowthParams and stores a copy of `variables`.
    void SetGrowthParams(const GrowthParams* params, const GrowthVariables& variables, const KTools::String* file);
    /// Reads the named mission load file (load pairs, residual and HCF steps) into a new load
    /// schedule that takes the place of the previous one. A file that cannot be opened raises
    /// BadFilename, a badly formed one FileReadError with the file name; either way the previous
    /// schedule stays.
    void SetLoadSchedule(const KTools::String& file);
    const GrowthParams* StoredGrowthParams() const;
    const GrowthVariables* StoredGrowthVariables() const;
    const HistorySummary& StoredHistorySummary() const;
    /// The growth quantities of one load event along a front (GetGrowthDataTable); 192 and 208
    /// as WriteFatigueData.
    void WriteGrowthData(const KTools::String& fileName, int event, const ResultFileOptions& options,
                         const GrowthParams* growth, const CrackGrowth* history);
    /// Position, coordinates (CRD) and axes (AXES) of the points of front `front` of crack step
    /// `step` (negative indices count from the end); 192 without SIFs in the last step. A step
    /// or front outside the history warns and leaves the file empty.
    void WriteGrowthParams(const KTools::String& fileName, int step, int front,
                           const KTools::List<WriteSifFlags>& flags);
    /// The same along the SIF path (GetGrowthPathTable), format string applied.
    void WriteGrowthPathData(const KTools::String& fileName, int event, const ResultFileOptions& options,
                             const GrowthParams* growth, const SifPathParams* path, const CrackGrowth* history);
    /// The growth-rate file (WriteGrowthRateTable) for subcritical growth; warns otherwise.
    void WriteGrowthRateFile(const KTools::String& fileName, int step);
    /// The fatigue life table (GetFatigueDataTable); null growth parameters, path, history and
    /// units are the core's (default path parameters, the FE units). 192 when the history's last
    /// step has no SIFs, 208 without growth parameters.
    void WriteFatigueData(const KTools::String& fileName, unsigned flags, int step, int front, int point,
                          const GrowthParams* growth, const SifPathParams* path, const CrackGrowth* history,
                          const Units* displayUnits, FileOutputTable* table, const KTools::String& formatString);
    /// The fatigue life of the history (crack step 0 on) integrated with the growth parameters'
    /// load schedule: cycles, time and passes per increment with their running totals against
    /// the crack step, the crack-surface length, the path length or the crack area; then the K
    /// blocks (WriteFatigueFlags). Nothing of the core, the history or `growth` changes;
    /// integration failures pass through and no table is returned.
    std::unique_ptr<FileOutputTable> GetFatigueDataTable(int step, int front, int point, unsigned flags,
                                                         const GrowthParams& growth, const SifPathParams& path,
                                                         const CrackGrowth& history, Units modelUnits,
                                                         Units outputUnits);
    /// What the growth computation sees of load event `event` (its node number in the schedule's
    /// tree) at the points of one front of one crack step: first column "NCoord", then the
    /// blocks of WriteGrowthFlags. An event number that names no leaf event logs "No event %d in
    /// list" and gives the headers and the first column only.
    std::unique_ptr<FileOutputTable> GetGrowthDataTable(int step, int front, int event, unsigned flags,
                                                        const GrowthParams& growth, const CrackGrowth& history,
                                                        Units modelUnits, Units outputUnits);
    /// The blocks of GetGrowthDataTable along the SIF path, first column "Length"; under
    /// REVERSE the length is measured from the path's last entry. A path of fewer than two
    /// entries raises ExceptionBase 192.
    std::unique_ptr<FileOutputTable> GetGrowthPathTable(int event, unsigned flags, const GrowthParams& growth,
                                                        const SifPathParams& path, const CrackGrowth& history,
                                                        Units modelUnits, Units outputUnits);

protected:
    GrowthFront() = default;
    ~GrowthFront() = default;
    GrowthFront(const GrowthFront&) = delete;
    GrowthFront& operator=(const GrowthFront&) = delete;
};

/// The growth operations of `core`, which is one.
GrowthFront& GrowthFrontOf(KELCore& core);
const GrowthFront& GrowthFrontOf(const KELCore& core);

}  // namespace KCore
