#pragma once
// KCore::AnalysisFront, the analyses of the core object: opening a model from its mesh, reading
// results, running the analysis code and saving the cracked mesh and database, the options of
// each analysis code, the load-step map, the SIF history and the submodels. A caller that runs
// them includes this header alone and reaches the operations through AnalysisFrontOf(core).
#include "core/app/state/core_flags.hpp"
#include "core/app/state/front_types.hpp"

namespace KCore {

class KELCore;

/// The analysis operations of the core object, an abstract interface: the core object
/// (KELCore) implements every one of them.
class AnalysisFront {
public:
    /// Starts a new analysis from the FE model in `holder`, which the core takes (the holder is
    /// left empty) as the current model, named `name` with code `modelType`, and keeps a copy
    /// of as the uncracked model; `retainedNodes` become the retained nodes. The model is then
    /// set up as one read from a mesh file (OpenMeshModel): point queries, load-step list and the
    /// boundary reconstruction (codes 1024 and 8192 from the surface elements). Recorded first,
    /// without the model. An empty holder or a model without elements raises 144, a failed
    /// reconstruction 147; any failure leaves the core reset (model state 0).
    virtual void OpenMeshMemModel(std::unique_ptr<KTools::FemModel>& holder, const KTools::String& name, int modelType,
                                  const KTools::List<int>& retainedNodes) = 0;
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
                               bool retainAutoCutSurf, bool buildGeometry, bool checkInputMesh) = 0;
    /// Replaces the results by those the model type's wrapper reads from `fileName` (none
    /// without a wrapper; RSLT_FILE then unchanged). A failed read leaves no results and raises
    /// FileReadError; a file that does not open BadFilename.
    virtual void ReadResponse(const KTools::String& fileName, bool renumber) = 0;
    /// Makes the FE results in `holder` the current results, taking them (the holder is left
    /// empty; an empty holder leaves the core without results), and rebuilds the point queries
    /// over the uncracked model with them. The analysis metadata takes the model type when it
    /// has none. Recorded first, without the results. Answers true.
    virtual bool ReadMemResponse(std::unique_ptr<KTools::FemResults>& holder) = 0;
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
                              int analysisCode, const KTools::List<AnalysisFlags>& flags) = 0;
    /// Writes the cracked mesh in the format of `modelType` to `fileName` through the atomic
    /// writer, merged into its global model when the analysis names one and `flags` lacks code
    /// 18 (kNoMerge). A code without a wrapper, or one that joins no merged model, raises 141;
    /// a file that cannot be written or a global model that does not open BadFilename. The
    /// core's models do not change.
    virtual void SaveMeshModel(const KTools::String& fileName, int modelType,
                               const KTools::List<AnalysisFlags>& flags) = 0;
    /// Makes the current model a copy of the uncracked one before a new flaw goes into a cracked
    /// model: clears kStateFlawPatches, rebuilds the surface reconstruction and drops the
    /// crack-front ids. Without an uncracked model raises ExceptionBase 144 and changes nothing.
    virtual void RestoreOriginalModel() = 0;
    /// Cuts a submodel out of the model handed over (taken over, `*model` set to null) or read
    /// from `origFileName` with the wrapper of `modelType`: the elements inside the ranges
    /// given (values 7, 8, 9 of `flags`), else those listed in `elemFileName`, else those of
    /// `elemGroups` (then written to `elemFileName`), or the crop source's with INTERACTIVE. The
    /// submodel and the remaining global model are written in the code's format (GLOBAL_ONLY,
    /// SUBMODEL_ONLY: one of them); with both written the core continues with the submodel as a
    /// freshly opened mesh. 141 for a code without a wrapper, BadFilename for a file that does
    /// not open, FileReadError when no model is read; an empty selection warns and writes
    /// nothing. Recorded first.
    virtual void Submodeler(const KTools::List<SubmodelerFlags>& flags, int modelType,
                            const KTools::String& origFileName, const KTools::String& elemFileName,
                            const KTools::String& submodelFileName, const KTools::String& globalFileName,
                            const KTools::List<KTools::String>& extraFiles,
                            const KTools::List<KTools::String>& elemGroups, double xMin, double xMax, double yMin,
                            double yMax, double zMin, double zMax, class SubmodelCropSource* cropSource,
                            KTools::FemModel** model) = 0;
    /// Fills `points` with the front node positions and `values` with one list of ring values
    /// per front node, as the wrapper reads them from `fileName`; a wrapper failure raises
    /// FileReadError, nothing read warns "Failed to read CI data".
    virtual void ReadCIData(const KTools::String& fileName, KTools::List<KTools::Vec3D>& points,
                            KTools::List<KTools::List<double>>& values, bool mapToSubmodel) = 0;
    /// Has the wrapper of `modelType` write `fileName` from the current model, run the code with
    /// a copy of `options` (the caller's) and read its results back in place of the core's. The
    /// options' crack-face tractions and contact are applied to the model first; an ANSYS global
    /// model named without extension is taken as ".cdb". A code without a wrapper raises 141
    /// and no model 144, both before the record; the wrapper's failures pass through. The model
    /// base name becomes the file name of `fileName`.
    virtual void RunAnalysis(int modelType, const KTools::String& fileName, AnalysisOptions* options) = 0;
    virtual const AbaqusContactOpts* AbaqusContactParams() const = 0;
    virtual const AbaqusOutOptions* AbaqusOptions() const = 0;
    virtual const AnsysContactOpts* AnsysContactParams() const = 0;
    virtual const AnsysInitialStrainFiles* AnsysInitialStrain() const = 0;
    virtual const AnsysOutOptions* AnsysOptions() const = 0;
    virtual const NastranContactOpts* NastranContactParams() const = 0;
    virtual const NastranOutOptions* NastranOptions() const = 0;
    virtual const OxboltOutOptions* OxboltOptions() const = 0;
    virtual const SierraOutOptions* SierraOptions() const = 0;
    virtual void SetAbaqusCrackContact(const AbaqusContactOpts& contact) = 0;
    virtual void SetAbaqusOptions(const AbaqusOutOptions& options) = 0;
    virtual void SetAnsysCrackContact(const AnsysContactOpts& contact) = 0;
    virtual void SetAnsysInitialStrain(const AnsysInitialStrainFiles& strain) = 0;
    virtual void SetAnsysOptions(const AnsysOutOptions& options) = 0;
    virtual void SetNastranCrackContact(const NastranContactOpts& contact) = 0;
    virtual void SetNastranOptions(const NastranOutOptions& options) = 0;
    virtual void SetOxboltOptions(const OxboltOutOptions& options) = 0;
    virtual void SetSierraOptions(const SierraOutOptions& options) = 0;
    /// The load-step map the core keeps, or an empty one.
    virtual const LoadStepMap& GetLoadStepMap() const = 0;
    /// Builds the load-step map from the current model and results when the core keeps none (an
    /// empty map without a model); a kept map stays as it is until rebuilt.
    virtual void KeepLoadStepMap() = 0;
    /// Builds the load-step map anew from the current model and results and hands it back.
    virtual const LoadStepMap& RebuildLoadStepMap() = 0;
    /// Builds the load-step map anew and gives the growth history (made when missing) a copy
    /// as the map in force from crack step 0.
    virtual void RebuildGrowthLoadStepMap() = 0;
    /// Computes the SIF history path through the crack fronts of the growth history with
    /// `params`: from the history read from `growthDataFile` (when named; BadFilename or
    /// FileReadError, the history kept) with the path's start taken from the history, or from
    /// the history with the crack data files `sifFiles` appended. The path (none for fewer than
    /// two crack steps) and the parameters used become the core's. INTERACTIVE returns at once
    /// with `interactive`, and raises 200 without it. Recorded before any check.
    virtual void SifHistory(const KTools::List<SifHistFlags>& flags, const SifHistParams& params,
                            const KTools::String& growthDataFile, const KTools::List<KTools::String>& sifFiles,
                            void* interactive) = 0;
    /// Reads a crack-growth history file into a new history that takes the place of the core's;
    /// a file that does not open or does not read raises BadFilename and the old history stays.
    virtual void ReadFullGrowthHist(const KTools::String& fileName) = 0;
    /// Reads a growth parameters file into new parameters that take the place of the core's and
    /// sets kStateGrowthParams; a file that does not open raises BadFilename, one that does not
    /// read FileReadError, and the old parameters stay.
    virtual void ReadGrowthParams(const KTools::String& fileName) = 0;
    /// Writes the core's growth parameters (the GROWTH_PARAMS block) to `fileName` through the
    /// atomic writer; BadFilename when it cannot be written, the old file kept. Without growth
    /// parameters: a warning and 208, nothing written.
    virtual void SaveGrowthParams(const KTools::String& fileName) = 0;

protected:
    AnalysisFront() = default;
    ~AnalysisFront() = default;
    AnalysisFront(const AnalysisFront&) = delete;
    AnalysisFront& operator=(const AnalysisFront&) = delete;
};

/// The analysis operations of `core`, which is one.
AnalysisFront& AnalysisFrontOf(KELCore& core);
const AnalysisFront& AnalysisFrontOf(const KELCore& core);

}  // namespace KCore
