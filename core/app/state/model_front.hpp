#pragma once
// KCore::ModelFront, the model and results of the core object: opening, naming, saving and closing
// a model and its database file, reading results, the original and current models with their
// surface reconstructions, the model state word and the analysis metadata. A caller that works
// on the model includes this header alone and reaches the operations through ModelFrontOf(core).
#include "core/app/state/core_flags.hpp"
#include "core/app/state/front_types.hpp"

namespace KCore {

class KELCore;

/// The model operations of the core object (KELCore derives from this front).
class ModelFront {
public:
    /// Records itself and resets the core to its state without a model (ResetState).
    void CloseModel();
    /// The current model for reading: its lookups fill their caches on a const model too.
    const KTools::FemModel* CurrentModel() const;
    const KTools::FemResults* CurrentResults() const;
    /// The current model for change: for the callers whose wizards and panels take it writable
    /// (the state-access test lists them); a reader takes CurrentModel().
    KTools::FemModel* ModelForChange();
    /// The base name of the current model; empty without one.
    const KTools::String& ModelName() const;
    const GeomRecon* ModelRecon() const;
    /// The model state word (ModelStateBit bits): what the core holds.
    std::int32_t ModelState() const;
    /// The analysis-code type code of the current model (0 without one).
    int ModelType() const;
    /// Names the current model `name`: the base name the window title, the analysis files and
    /// the open database are made from.
    void NameModel(const KTools::String& name);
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
    /// case first (TakeLastCompletePair). A database of an older save records none and opens as
    /// before.
    void OpenFdbModel(const KTools::String& fileName, const KTools::String& origMeshFile,
                      const KTools::List<KTools::FileName>& extraFiles, const KTools::String& meshFile,
                      const KTools::String& respFile, const KTools::String& globalFile);
    /// Starts a new analysis from the FE model in `holder`, which the core takes (the holder is
    /// left empty) as the current model, named `name` with code `modelType`, and keeps a copy
    /// of as the uncracked model; `retainedNodes` become the retained nodes. The model is then
    /// set up as one read from a mesh file (OpenMeshModel): point queries, load-step list and the
    /// boundary reconstruction (codes 1024 and 8192 from the surface elements). Recorded first,
    /// without the model. An empty holder or a model without elements raises 144, a failed
    /// reconstruction 147; any failure leaves the core reset (model state 0).
    void OpenMeshMemModel(std::unique_ptr<KTools::FemModel>& holder, const KTools::String& name, int modelType,
                          const KTools::List<int>& retainedNodes);
    /// Starts a new analysis from the uncracked mesh `fileName` of code `modelType` (or a copy
    /// of `model` when given), as a submodel of `globalName` (or a copy of `globalModel`) when
    /// that is not empty. The retained nodes are `retainedNodes`, else the IntList block of the
    /// regular file `retainedNodesFile`. A mesh that lacks nodes its elements name, has no
    /// materials or an elastic constant missing raises FileReadError with `fileName`; a file
    /// that does not open BadFilename, a code without a wrapper 141, no elements 144, a surface
    /// reconstruction failure 147. Any failure leaves the core reset (model state 0).
    void OpenMeshModel(int modelType, const KTools::String& fileName, const KTools::String& globalName,
                       const KTools::List<KTools::FileName>& extraFiles, const KTools::List<int>& retainedNodes,
                       const KTools::String& retainedNodesFile, bool retainOldFronts, KTools::FemModel* model,
                       KTools::FemModel* globalModel, bool retainAutoCutSurf, bool buildGeometry, bool checkInputMesh);
    const GeomRecon* OrigGeomRecon() const;
    const KTools::FemModel* OrigModel() const;
    /// The rest of the global model a submodel analysis merges into; null without one.
    const KTools::FemModel* GlobalFeModel() const;
    /// The full file name of the uncracked model the analysis started from; empty without one.
    const KTools::String& OrigModelName() const;
    /// Replaces the results by those the model type's wrapper reads from `fileName` (none
    /// without a wrapper; RSLT_FILE then unchanged). A failed read leaves no results and raises
    /// FileReadError; a file that does not open BadFilename.
    void ReadResponse(const KTools::String& fileName, bool renumber);
    /// Makes the FE results in `holder` the current results, taking them (the holder is left
    /// empty; an empty holder leaves the core without results), and rebuilds the point queries
    /// over the uncracked model with them. The analysis metadata takes the model type when it
    /// has none. Recorded first, without the results. Answers true.
    bool ReadMemResponse(std::unique_ptr<KTools::FemResults>& holder);
    /// Replaces the reconstruction of the current model's outer surface by a new one made with
    /// the edge-extraction parameters and the retain lines; none without a model. A failure while
    /// it is built leaves the core without a reconstruction and passes on.
    void RebuildGeomRecon();
    /// Makes the surface reconstruction of the uncracked model when the core keeps none (raises
    /// ExceptionBase 144 when there is neither one kept nor an uncracked model).
    void KeepGeomRecon();
    /// The kept surface reconstruction of the uncracked model; raises ExceptionBase 144 when
    /// the core keeps none.
    const GeomRecon& GetGeomRecon() const;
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
    void SaveFdbModel(const KTools::String& fileName, const KTools::String& meshFileName,
                      const KTools::String& rsltFileName, const KTools::String& globalFileName, int analysisCode,
                      const KTools::List<AnalysisFlags>& flags);
    /// Writes the cracked mesh in the format of `modelType` to `fileName` through the atomic
    /// writer, merged into its global model when the analysis names one and `flags` lacks code
    /// 18 (kNoMerge). A code without a wrapper, or one that joins no merged model, raises 141;
    /// a file that cannot be written or a global model that does not open BadFilename. The
    /// core's models do not change.
    void SaveMeshModel(const KTools::String& fileName, int modelType, const KTools::List<AnalysisFlags>& flags);
    void SetFemModel(const KTools::FemModel& femModel);
    void SetFemResults(const KTools::FemResults& femResults);
    /// Deletes the results, clears the result-kind bits, marks the model changed and empties
    /// the results file name of the analysis metadata.
    void DiscardResults();
    /// Results that carry temperatures (type 4 of the nodal group); else, with a current model,
    /// a load step marked "has_nonzero_temp" or with a temperature or surface temperature
    /// condition, or a reference temperature other than 0.
    bool HasTemperatures() const;
    /// Writes the whole file `fdbName` through an atomic save: the old file stays until the new
    /// one is complete on disk. Any failure (no folder, a full disk) raises BadFilename with the
    /// name, the old file unchanged.
    void WriteFdbFile(const KTools::String& fdbName, const AnalysisMeta& meta);
    /// Makes the current model a copy of the uncracked one before a new flaw goes into a cracked
    /// model: clears kStateFlawPatches, rebuilds the surface reconstruction and drops the
    /// crack-front ids. Without an uncracked model raises ExceptionBase 144 and changes nothing.
    void RestoreOriginalModel();
    const AnalysisMeta* StaticMeta() const;
    /// The ids of the current model's nodes that hold a "Retain" value (any text), in the
    /// order of its node table. The current model must exist.
    KTools::List<int> GetRetainedNodeIds() const;
    /// Moves the retained marks of the current and the uncracked model from the nodes of
    /// `previous` to those of `current` (an id in both ends marked), makes `current` the
    /// retained-node list (an empty one also sets kAutoCutSurfNotRetained) and rebuilds the
    /// model-boundary reconstruction from the current model. Without either model: nothing.
    void SetRetainedNodes(const KTools::List<int>& previous, const KTools::List<int>& current);
    /// The search tree over the exterior of the uncracked model, whose reconstruction is made
    /// (with the edge-extraction parameters) when the core has none; without an uncracked model,
    /// over the current model's reconstruction (rebuilt when absent). An empty tree without any
    /// model.
    std::unique_ptr<KTools::SearchTreeSpline> MakeBoundarySearchTree();
    /// A new search tree, owned by the caller, over copies of the exterior patches of `recon`
    /// (those with the outside, region -1, on one side, each turned to have the model on its
    /// first side), in the reconstruction's order. It stays valid after `recon` is gone.
    std::unique_ptr<KTools::SearchTreeSpline> BuildSurfaceSearchTree(const GeomRecon& recon) const;
    /// Cuts a submodel out of the model handed over (taken over, `*model` set to null) or read
    /// from `origFileName` with the wrapper of `modelType`: the elements inside the ranges
    /// given (values 7, 8, 9 of `flags`), else those listed in `elemFileName`, else those of
    /// `elemGroups` (then written to `elemFileName`), or the crop source's with INTERACTIVE. The
    /// submodel and the remaining global model are written in the code's format (GLOBAL_ONLY,
    /// SUBMODEL_ONLY: one of them); with both written the core continues with the submodel as a
    /// freshly opened mesh. 141 for a code without a wrapper, BadFilename for a file that does
    /// not open, FileReadError when no model is read; an empty selection warns and writes
    /// nothing. Recorded first.
    void Submodeler(const KTools::List<SubmodelerFlags>& flags, int modelType, const KTools::String& origFileName,
                    const KTools::String& elemFileName, const KTools::String& submodelFileName,
                    const KTools::String& globalFileName, const KTools::List<KTools::String>& extraFiles,
                    const KTools::List<KTools::String>& elemGroups, double xMin, double xMax, double yMin, double yMax,
                    double zMin, double zMax, class SubmodelCropSource* cropSource, KTools::FemModel** model);
    /// The material matrices of the current model at a temperature for the request "material
    /// matrices [T]" (words split at single blanks); any other request writes an empty file. 144
    /// without a model. Not recorded.
    void WriteInternal(const KTools::String& request, const KTools::String& fileName);
    /// The crack data file: the growth history's body and the growth parameters block, each
    /// when the core holds it; 145 without displacements.
    void WriteQuillon(const KTools::String& fileName);
    /// Fills `points` with the front node positions and `values` with one list of ring values
    /// per front node, as the wrapper reads them from `fileName`; a wrapper failure raises
    /// FileReadError, nothing read warns "Failed to read CI data".
    void ReadCIData(const KTools::String& fileName, KTools::List<KTools::Vec3D>& points,
                    KTools::List<KTools::List<double>>& values, bool mapToSubmodel);
    /// The number of the current growth step; 0 before any.
    int CurrentStepNumber() const;
    /// The number of the current growth step (the number in the step database's name).
    void SetCurrentStepNumber(int number);

protected:
    ModelFront() = default;
    ~ModelFront() = default;
    ModelFront(const ModelFront&) = delete;
    ModelFront& operator=(const ModelFront&) = delete;
};

/// The model operations of `core`, which is one.
ModelFront& ModelFrontOf(KELCore& core);
const ModelFront& ModelFrontOf(const KELCore& core);

}  // namespace KCore
