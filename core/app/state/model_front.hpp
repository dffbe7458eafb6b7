#pragma once
// KCore::ModelFront, the files and the model of the core object: opening a model (from its deck
// or mesh file, from memory, or from a database file), naming, saving (the database, the cracked
// mesh), restoring the uncracked model and closing it, the original and current models with their
// results and surface reconstructions, the model state word and the analysis metadata, and the
// result tables and files the core writes (core/app/files). A caller that works on the
// model or writes its files includes this header alone and reaches the operations through
// ModelFrontOf(core).
#include "core/app/state/core_flags.hpp"
#include "core/app/state/front_types.hpp"

namespace KCore {

class KELCore;

/// The files and model operations of the core object, an abstract interface: the core object
/// (KELCore) implements every one of them.
class ModelFront {
public:
    /// Records itself and resets the core to its state without a model (ResetState).
    virtual void CloseModel() = 0;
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
    /// Starts a new analysis from the FE model in `holder`, which the core takes (the holder is
    /// left empty) as the current model, named `name` with code `modelType`, and keeps a copy
    /// of as the uncracked model; `retainedNodes` become the retained nodes. The model is then
    /// set up as one read from a mesh file (OpenMeshModel): point queries, load-step list and the
    /// boundary reconstruction (codes 1024 and 8192 from the surface elements). Recorded first,
    /// without the model. An empty holder or a model without elements raises 144, a failed
    /// reconstruction 147; any failure leaves the core reset (model state 0).
    virtual void OpenMeshMemModel(std::unique_ptr<KTools::FemModel>& holder, const KTools::String& name, int modelType,
                                  const KTools::List<int>& retainedNodes) = 0;
    /// The current model for reading: its lookups fill their caches on a const model too.
    virtual const KTools::FemModel* CurrentModel() const = 0;
    virtual const KTools::FemResults* CurrentResults() const = 0;
    /// The current model for change: for the callers whose wizards and panels take it writable
    /// (the state-access test lists them); a reader takes CurrentModel().
    virtual KTools::FemModel* ModelForChange() = 0;
    /// The base name of the current model; empty without one.
    virtual const KTools::String& ModelName() const = 0;
    virtual const GeomRecon* ModelRecon() const = 0;
    /// The model state word (ModelStateBit bits): what the core holds.
    virtual std::int32_t ModelState() const = 0;
    /// The analysis-code type code of the current model (0 without one).
    virtual int ModelType() const = 0;
    /// Names the current model `name`: the base name the window title, the analysis files and
    /// the open database are made from.
    virtual void NameModel(const KTools::String& name) = 0;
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
                              const KTools::String& respFile, const KTools::String& globalFile) = 0;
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
    virtual const GeomRecon* OrigGeomRecon() const = 0;
    virtual const KTools::FemModel* OrigModel() const = 0;
    /// The rest of the global model a submodel analysis merges into; null without one.
    virtual const KTools::FemModel* GlobalFeModel() const = 0;
    /// The full file name of the uncracked model the analysis started from; empty without one.
    virtual const KTools::String& OrigModelName() const = 0;
    virtual void SetFemModel(const KTools::FemModel& femModel) = 0;
    virtual void SetFemResults(const KTools::FemResults& femResults) = 0;
    /// Deletes the results, clears the result-kind bits, marks the model changed and empties
    /// the results file name of the analysis metadata.
    virtual void DiscardResults() = 0;
    /// Results that carry temperatures (type 4 of the nodal group); else, with a current model,
    /// a load step marked "has_nonzero_temp" or with a temperature or surface temperature
    /// condition, or a reference temperature other than 0.
    virtual bool HasTemperatures() const = 0;
    /// Writes the whole file `fdbName` through an atomic save: the old file stays until the new
    /// one is complete on disk. Any failure (no folder, a full disk) raises BadFilename with the
    /// name, the old file unchanged.
    virtual void WriteFdbFile(const KTools::String& fdbName, const AnalysisMeta& meta) = 0;
    virtual const AnalysisMeta* StaticMeta() const = 0;
    /// The material matrices of the current model at a temperature for the request "material
    /// matrices [T]" (words split at single blanks); any other request writes an empty file. 144
    /// without a model. Not recorded.
    virtual void WriteInternal(const KTools::String& request, const KTools::String& fileName) = 0;
    /// The crack data file: the growth history's body and the growth parameters block, each
    /// when the core holds it; 145 without displacements.
    virtual void WriteQuillon(const KTools::String& fileName) = 0;
    /// The number of the current growth step; 0 before any.
    virtual int CurrentStepNumber() const = 0;
    /// The number of the current growth step (the number in the step database's name).
    virtual void SetCurrentStepNumber(int number) = 0;
    /// The current flaw's surface as "vertices: " and "triangles: " lists; 167 without a flaw.
    virtual void WriteCrackGeometry(const KTools::String& fileName) = 0;
    /// One STD_TEMPLATE_DATA block per crack-front template of the current model.
    virtual void WriteStdTempData(const KTools::String& fileName) = 0;
    // Result tables along one crack front, one row per front point (negative crack step and
    // front indices count from the end). Load steps count from 1, a load step above the map's
    // sums over all of them, and substep -2 is the load step's last. Values are converted from
    // femUnits to displayUnits. A crack step whose map has no load steps gives an empty table,
    // an index outside the history a table without rows, absent results 0. The caller owns the
    // table; nothing is thrown but for memory. The path and growth tables below say their own.
    /// Column 0, then COD, CSD and CTD as flagged, then CRD and AXES.
    virtual std::unique_ptr<FileOutputTable> GetCODTable(int crackStep, int front, int loadStep, int substep,
                                                         int flags, Units femUnits, Units displayUnits) = 0;
    /// Column 0, then ERR (the points' J values, not converted), then CRD and AXES.
    virtual std::unique_ptr<FileOutputTable> GetElectrostaticERRTable(int crackStep, int front, int loadStep,
        int substep, int flags, Units femUnits, Units displayUnits) = 0;
    // Result-file writers (result_writers.cpp, data_file_writers.cpp). Each builds every line it
    // writes before it touches the file and then puts the file in place through the atomic
    // writer: a failing table, a missing datum or a file that cannot be written (BadFilename,
    // 101) leaves the old file as it was. The separator comes from the flags: TAB wins over
    // COMMA, neither gives fixed-width columns. The column formats of the options apply to
    // every table the command builds, never to a table handed in.
    /// Crack opening displacements (GetCODTable); 193 without crack steps.
    virtual void WriteCOD(const KTools::String& fileName, const ResultFileOptions& options) = 0;
    /// The electrostatic energy release rate (GetElectrostaticERRTable); 196 without crack
    /// steps. Recorded as WriteSERR, the script command that plays it back.
    virtual void WriteElectrostaticERR(const KTools::String& fileName, const ResultFileOptions& options) = 0;
    /// Column 0 "NCoord", then KI, KII, KIII, T, J and TEMP as flagged and present, then CRD
    /// and AXES.
    virtual std::unique_ptr<FileOutputTable> GetSifTable(int crackStep, int front, int loadStep, int substep,
                                                         int flags, Units femUnits, Units displayUnits) = 0;
    /// K, J, T along a front (GetSifTable), or the life-code export with ZIDODI; 192 without SIF
    /// or J values, before the record. A SIF method other than the stored one is computed on a
    /// copy of the history that is dropped afterwards (see WriteSifFromMethod).
    virtual void WriteSif(const KTools::String& fileName, const ResultFileOptions& options,
                          const SifCompParams& sif) = 0;
    /// K, J, T and temperature along the SIF path through the crack fronts of the history, one
    /// row per path entry in path order: "Length", then KI, KII, KIII, J, T, Temp, NPos, CRD and
    /// AXES as flagged (WriteSifFlags) and carried by the path. Load steps as in GetSifTable; in
    /// sum mode the temperature is that of load step 1 when all load steps agree, else "*****".
    /// A path of fewer than two entries raises ExceptionBase 192; no table then.
    virtual std::unique_ptr<FileOutputTable> GetSifPathTable(int loadStep, int substep, const SifPathParams& path,
        int flags, Units femUnits, Units displayUnits) = 0;
    /// K along the SIF path (GetSifPathTable), or the life-code export with ZIDODI.
    virtual void WriteSifPath(const KTools::String& fileName, const ResultFileOptions& options,
                              const SifPathParams& path) = 0;
    /// The same per entry of the SIF path: "Length", the plane groups without angles, CRD, AXES;
    /// "REVERSE" keeps the row order. `substep` is not used.
    virtual std::unique_ptr<FileOutputTable> GetResolvedMaxDirPathTable(int material, int loadStep, int substep,
        unsigned flags, const SifPathParams& params, Units femUnits, Units displayUnits) = 0;
    /// The direction of largest resolved shear per slip plane along one front: "NCoord", the
    /// plane groups of GetSlipSystemKTable with their angles, "Alpha", CRD, AXES.
    virtual std::unique_ptr<FileOutputTable> GetResolvedMaxDirTable(int crackStep, int front, int loadStep,
        int substep, unsigned flags, Units femUnits, Units displayUnits) = 0;
    /// The same per entry of the SIF path, with the crack-plane group; under "REVERSE" the rows
    /// run backwards and "Length" is measured from the path's last entry. `substep` is not used.
    virtual std::unique_ptr<FileOutputTable> GetResolvedSifPathTable(int loadStep, int substep, unsigned flags,
        const SifPathParams& params, Units femUnits, Units displayUnits) = 0;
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
    virtual std::unique_ptr<FileOutputTable> GetResolvedSifTable(int crackStep, int front, int loadStep, int substep,
        unsigned flags, Units femUnits, Units displayUnits) = 0;
    /// The largest-shear directions along a front (GetResolvedMaxDirTable); 192 without SIFs.
    virtual void WriteResolvedMaxDir(const KTools::String& fileName, const ResultFileOptions& options,
                                     const SifCompParams& sif) = 0;
    /// The largest-shear directions along the SIF path (GetResolvedMaxDirPathTable).
    virtual void WriteResolvedMaxDirPath(const KTools::String& fileName, const ResultFileOptions& options,
                                         const SifPathParams& path) = 0;
    /// One section per MAX, FWD and REV flagged (GetResolvedSifTable); 192 without SIFs.
    virtual void WriteResolvedSif(const KTools::String& fileName, const ResultFileOptions& options,
                                  const SifCompParams& sif) = 0;
    /// The resolved sections along the SIF path (GetResolvedSifPathTable); 192 without SIFs.
    virtual void WriteResolvedSifPath(const KTools::String& fileName, const ResultFileOptions& options,
                                      const SifPathParams& path) = 0;
    /// J by integration ring (ring k + 2 from entry k): along the front, one column per ring (or
    /// the one given), or with byRing (and without ALL_RINGS) one row per ring of the point
    /// given.
    virtual std::unique_ptr<FileOutputTable> GetJIntTable(int crackStep, int front, int loadStep, int substep,
                                                          bool byRing, int ring, int point, int flags, Units femUnits,
                                                          Units displayUnits) = 0;
    /// J by ring along the front (GetJIntTable); 193 without crack steps.
    virtual void WriteJInt(const KTools::String& fileName, const ResultFileOptions& options) = 0;
    /// The K-derivative data file (WriteKDerivFile).
    virtual void WriteKDerivData(const KTools::String& fileName) = 0;
    /// The core's SIF history path as a table of a, K and geometry columns, or the life-code
    /// export with ZIDODI; 195 without a path (unless the export runs with ALL_NODES).
    virtual void WriteSifHistory(const KTools::String& fileName, int frontId,
                                 const KTools::List<WriteSifHistFlags>& flags, const KTools::String& geometryName) = 0;
    /// The growth quantities of one load event along a front (GetGrowthDataTable); 192 and 208
    /// as WriteFatigueData.
    virtual void WriteGrowthData(const KTools::String& fileName, int event, const ResultFileOptions& options,
                                 const GrowthParams* growth, const CrackGrowth* history) = 0;
    /// Position, coordinates (CRD) and axes (AXES) of the points of front `front` of crack step
    /// `step` (negative indices count from the end); 192 without SIFs in the last step. A step
    /// or front outside the history warns and leaves the file empty.
    virtual void WriteGrowthParams(const KTools::String& fileName, int step, int front,
                                   const KTools::List<WriteSifFlags>& flags) = 0;
    /// The same along the SIF path (GetGrowthPathTable), format string applied.
    virtual void WriteGrowthPathData(const KTools::String& fileName, int event, const ResultFileOptions& options,
                                     const GrowthParams* growth, const SifPathParams* path,
                                     const CrackGrowth* history) = 0;
    /// The growth-rate file (WriteGrowthRateTable) for subcritical growth; warns otherwise.
    virtual void WriteGrowthRateFile(const KTools::String& fileName, int step) = 0;
    /// The fatigue life table (GetFatigueDataTable); null growth parameters, path, history and
    /// units are the core's (default path parameters, the FE units). 192 when the history's last
    /// step has no SIFs, 208 without growth parameters.
    virtual void WriteFatigueData(const KTools::String& fileName, unsigned flags, int step, int front, int point,
                                  const GrowthParams* growth, const SifPathParams* path, const CrackGrowth* history,
                                  const Units* displayUnits, FileOutputTable* table,
                                  const KTools::String& formatString) = 0;
    /// The fatigue life of the history (crack step 0 on) integrated with the growth parameters'
    /// load schedule: cycles, time and passes per increment with their running totals against
    /// the crack step, the crack-surface length, the path length or the crack area; then the K
    /// blocks (WriteFatigueFlags). Nothing of the core, the history or `growth` changes;
    /// integration failures pass through and no table is returned.
    virtual std::unique_ptr<FileOutputTable> GetFatigueDataTable(int step, int front, int point, unsigned flags,
        const GrowthParams& growth, const SifPathParams& path, const CrackGrowth& history, Units modelUnits,
        Units outputUnits) = 0;
    /// What the growth computation sees of load event `event` (its node number in the schedule's
    /// tree) at the points of one front of one crack step: first column "NCoord", then the
    /// blocks of WriteGrowthFlags. An event number that names no leaf event logs "No event %d in
    /// list" and gives the headers and the first column only.
    virtual std::unique_ptr<FileOutputTable> GetGrowthDataTable(int step, int front, int event, unsigned flags,
        const GrowthParams& growth, const CrackGrowth& history, Units modelUnits, Units outputUnits) = 0;
    /// The blocks of GetGrowthDataTable along the SIF path, first column "Length"; under
    /// REVERSE the length is measured from the path's last entry. A path of fewer than two
    /// entries raises ExceptionBase 192.
    virtual std::unique_ptr<FileOutputTable> GetGrowthPathTable(int event, unsigned flags, const GrowthParams& growth,
        const SifPathParams& path, const CrackGrowth& history, Units modelUnits, Units outputUnits) = 0;

protected:
    ModelFront() = default;
    ~ModelFront() = default;
    ModelFront(const ModelFront&) = delete;
    ModelFront& operator=(const ModelFront&) = delete;
};

/// The files and model operations of `core`, which is one.
ModelFront& ModelFrontOf(KELCore& core);
const ModelFront& ModelFrontOf(const KELCore& core);

}  // namespace KCore
