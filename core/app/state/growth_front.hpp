#pragma once
// KCore::GrowthFront, crack growth of the core object: automatic growth, the single growth
// steps, the growth history, parameters (set, read from and saved to a file), variables and
// status, the life integrations and the state queries a growth step reads. A caller that runs growth includes this header alone and reaches the operations
// through GrowthFrontOf(core).
#include "core/app/state/core_flags.hpp"
#include "core/app/state/front_types.hpp"
#include "core/app/state/growth_state.hpp"

namespace KCore {

class KELCore;

/// The outcome of the last single-step integration (IntegrateStep).
using IntegrationResults = GrowthState::IntegrationResults;

/// The growth operations of the core object, an abstract interface: the core object
/// (KELCore) implements every one of them.
class GrowthFront {
public:
    /// Results that carry elastic-plastic J data (type 53 of the element group).
    virtual bool HasElasticPlasticJData() const = 0;
    // State queries that tell the GUI and the model readers what a growth or analysis step may
    // use; none is recorded.
    /// False without a current model; true when the model carries "crack_face_contact", else
    /// only when the stored SIF parameters switch crack-face contact on and the results hold a
    /// contact result (type 8) at some node of the "front_temp_nodes_" sets.
    virtual bool HasCrackFaceContact() const = 0;
    /// A current model, and crack-face tractions defined in the core or the model's
    /// "crack_face_traction" mark.
    virtual bool HasCrackFaceTraction() const = 0;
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
                            bool checkFit) = 0;
    /// Automatic growth from the cracked model: the start step's analysis unless the model has
    /// results, its SIFs and stopping test, then growth steps startStep + 1, ... (fit, grow and
    /// remesh, analysis through `wrapper` with `options`, SIFs, stopping test, the step database
    /// N(fileName, n) + ".fdb") until a stopping criterion, at most `stepCount` steps unless
    /// subcritical growth has the plan's step limit off. Returns the stop mask; 0 and nothing done
    /// without a cracked model. A step database that cannot be written raises BadFilename; a
    /// failed fit ExceptionBase 180; a cancel and the errors of the steps pass through.
    virtual int AutoGrowthLoop(const KTools::String& fileName, const KTools::String& modelFileName,
                               class CodeWrapper& wrapper, AnalysisOptions& options, int startStep, int stepCount,
                               class KELCoreStatusHandler* insertStatus, class KELCoreGrowthStatus* growthStatus,
                               bool checkFit) = 0;
    /// Sets growthStatus for crack step `step` (negative counts from the end): the
    /// single-crystal transition check with `sxTransition`, the fatigue check for subcritical
    /// growth (its table written to `fileName` when not empty), NORMAL for quasi-static growth;
    /// with `print` "Growth Status: " and the status word go to standard output. Without growth
    /// parameters it only warns.
    virtual void CheckGrowthStatus(const KTools::String& fileName, int step, bool print, bool sxTransition,
                                   double transitionLambda, bool debugPairsPlot) = 0;
    /// Clears the growth-run bit: the model shown is no longer the one a growth run left (a
    /// model opened or closed).
    virtual void ClearGrowthRunMark() = 0;
    /// Before a manual growth step: clears kGrowthStepMeshed, which only a finished remesh sets.
    virtual void ClearGrowthStepMeshed() = 0;
    /// Drops the fracture results of every point of every front of the last crack step (a
    /// history without steps, or whose last step has no fronts, is left alone). A failed growth
    /// step calls it so that the next attempt computes the SIFs again.
    virtual void ClearLastStepResults() = 0;
    /// Empties the point list of every front of crack step `crackStep` (negative counts from
    /// the end); nothing without a crack step.
    virtual void ClearStepFrontPoints(int crackStep) = 0;
    virtual const CrackGrowth* CrackHistory() const = 0;
    /// Writes the growth parameters and the SIFs and temperatures of one front point of the
    /// history (negative indices count from the end) as a text file; not recorded. A file that
    /// cannot be opened is reported on standard error.
    virtual void DebugDumpGrowthData(const KTools::String& fileName, int crackStep, int front, int point) = 0;
    /// The outcome of the last single-step integration; kept.
    virtual const IntegrationResults& LastIntegration() const = 0;
    /// The growth status (GrowthStatusCode) of the last integration.
    virtual int GrowthStatus() const = 0;
    /// The growth history the core keeps, or an empty one; makes none.
    virtual const CrackGrowth& GetCrackGrowth() const = 0;
    /// Keeps an empty growth history when the core has none; a kept one stays as it is, so a
    /// reader that holds it after this call follows its later changes.
    virtual void KeepCrackGrowth() = 0;
    /// Reads a crack-growth history file into a new history that takes the place of the core's;
    /// a file that does not open or does not read raises BadFilename and the old history stays.
    virtual void ReadFullGrowthHist(const KTools::String& fileName) = 0;
    /// The growth history for change, kept (empty) first when the core has none: the road of the
    /// growth wizards and of the history editor, which fill the history themselves.
    virtual CrackGrowth& CrackGrowthForChange() = 0;
    /// The front fit data the core keeps, or an empty list.
    virtual const KTools::List<FitFrontParams::FitData>& GetFitDataList() const = 0;
    /// The growth parameters the core keeps, or default ones.
    virtual const GrowthParams& GetGrowthParams() const = 0;
    /// Replaces the growth parameters by a copy of `params` (taking their FE units) or, with
    /// `file`, by the GROWTH_PARAMS block read from it (BadFilename when it does not open; the
    /// reader's exceptions pass through, the stored parameters kept). The parameters' load-step
    /// map becomes the core's; without one they get a copy of the core's map, built from the
    /// model and results when there is none, and no map when there is nothing to build it
    /// from. Sets kStateGrowthParams and stores a copy of `variables`.
    virtual void SetGrowthParams(const GrowthParams* params, const GrowthVariables& variables,
                                 const KTools::String* file) = 0;
    /// Reads a growth parameters file into new parameters that take the place of the core's and
    /// sets kStateGrowthParams; a file that does not open raises BadFilename, one that does not
    /// read FileReadError, and the old parameters stay.
    virtual void ReadGrowthParams(const KTools::String& fileName) = 0;
    /// Writes the core's growth parameters (the GROWTH_PARAMS block) to `fileName` through the
    /// atomic writer; BadFilename when it cannot be written, the old file kept. Without growth
    /// parameters: a warning and 208, nothing written.
    virtual void SaveGrowthParams(const KTools::String& fileName) = 0;
    /// Keeps default growth parameters when the core has none; kept ones stay as they are.
    virtual void KeepGrowthParams() = 0;
    /// The growth variables the core keeps, or default ones.
    virtual const GrowthVariables& GetGrowthVariables() const = 0;
    /// One growth step from the computed extensions: the template check (188), mesh (151) and
    /// displacements (152) required; the inputs stored (a step size of exactly 0 keeps the one
    /// stored before), the SIFs computed, the next fronts fitted (a failed fit 180), the
    /// propagation data written to `fileName` with ".frt" when a name is given, then the grown
    /// flaw inserted and meshed.
    virtual void GrowCrack(const SifCompParams& sif, const GrowthVariables& variables, const TemplateParams& templates,
                           const KTools::List<FitFrontParams::FitData>& fits, const KTools::String& fileName,
                           class KELCoreStatusHandler* status, bool checkFit) = 0;
    /// One growth step to the front points read from files (front index to file; 0 read as 1).
    /// Fronts no file names keep their points and grow by nothing; a fit that fails raises 180.
    /// Without displacements or without a growth history it warns and changes nothing.
    virtual void GrowCrackFromFile(const KTools::Dict<int, KTools::String>& frontFiles, const SifCompParams& sif,
                                   const TemplateParams& templates, const KTools::List<FitFrontParams::FitData>& fits,
                                   const KTools::String& saveFile, class KELCoreStatusHandler* status) = 0;
    /// One growth step whose grown fronts that meet are merged into one: the template check
    /// (188), mesh (151) and displacements (152) required; the inputs stored, the SIFs and the
    /// extensions computed; with a file name its ".crk" file is made (BadFilename naming the
    /// file name when it cannot be) and, when fronts merged, the ".frt" file written.
    virtual void GrowMergeCrack(const SifCompParams& sif, const GrowthVariables& variables,
                                const TemplateParams& templates, const KTools::List<FitFrontParams::FitData>& fits,
                                const KTools::String& fileName, class KELCoreStatusHandler* status) = 0;
    /// Integrates one growth step over the load schedule from crack step `step` (negative: the
    /// last but one) and keeps the results and the growth status; 208 without a growth history.
    virtual void IntegrateStep(int step) = 0;
    /// The life integration (IntegrateWorkingCopy) of a copy of the growth history with the
    /// core's growth parameters; the core keeps the history and the growth parameters made for it
    /// when it had none, and growth parameters without a load-step map keep a copy of the
    /// history's map of crack step 0. What the integrator throws passes.
    virtual KTools::List<IntegrationData> IntegrateHistoryCopy() = 0;
    /// A growth run that stopped part way: the growth-run and unsaved bits are set, since the
    /// model may be part way through a step and the last step database must be reread.
    virtual void MarkGrowthRunFailed() = 0;
    /// After a failed manual growth step whose model, flaw (and results) were put back: with
    /// `withResults` the displacement bit and the other result kinds `savedState` held
    /// (temperatures, crack-face pressures, voltages, contact pressures) are set again; the
    /// unsaved bit is cleared.
    virtual void RestoreStateAfterFailedGrowthStep(bool withResults, std::int32_t savedState) = 0;
    /// Reads the named mission load file (load pairs, residual and HCF steps) into a new load
    /// schedule that takes the place of the previous one. A file that cannot be opened raises
    /// BadFilename, a badly formed one FileReadError with the file name; either way the previous
    /// schedule stays.
    virtual void SetLoadSchedule(const KTools::String& file) = 0;
    virtual const GrowthParams* StoredGrowthParams() const = 0;
    virtual const GrowthVariables* StoredGrowthVariables() const = 0;
    virtual const HistorySummary& StoredHistorySummary() const = 0;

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
