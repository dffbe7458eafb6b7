#pragma once
// The one interface through which the core deals with an analysis code (ANSYS, ABAQUS, NASTRAN,
// SIERRA, OxBOLT): a stateless wrapper made by the factory from the model-type code for one
// command and deleted after it, its virtual operations in their fixed order, and the shared
// helpers every wrapper uses: the outside program runner, text helpers for command lines, and the
// load-step transfer and crack-face load clearing of the base class.
//
// Outside programs start from an argument vector without a shell: a command text is split once
// into words (KTools::SplitCommandLine) and the words are started and logged. The housekeeping
// around a run (deleting old outputs, keeping old results as ".old") goes through
// std::filesystem. The command texts, "python_exe" and "python_script" of the run options name
// programs the system runs: records hold executable content.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/run_lock.hpp"

class AnalysisMeta;
class AnalysisOptions;

namespace KCore {

class KELCore;
class Recorder;

/// Model-type codes: one bit each; 0 and 1 are not analysis codes.
enum ModelType : int {
    kModelUnknown = 0,
    kModelFdb = 1,
    kModelAnsys = 2,
    kModelAbaqus = 4,
    kModelNastran = 8,
    kModelSierra = 16,
    kModelOxbolt = 32,
};

/// "ANSYS", "ABAQUS", "NASTRAN", "SIERRA" or "OXBOLT" for the codes 2, 4, 8, 16, 32; any other
/// code (also 0 and 1) gives the empty text.
KTools::String ModelTypeName(int code);

/// The name a command records for a model-type code: "UNKNOWN" for 0, "FDB" for 1, the
/// ModelTypeName of an analysis code, and the number itself for any other code, so that the
/// record still says which code was given.
KTools::String RecordedModelTypeName(int code);

/// The code of an exact, case-sensitive name among "ABAQUS", "ANSYS", "OXBOLT", "NASTRAN",
/// "SIERRA"; anything else gives 0.
int ModelTypeFromName(const KTools::String& name);

class CodeWrapper {
public:
    using FemModelPtr = std::unique_ptr<KTools::FemModel>;
    using FemResultsPtr = std::unique_ptr<KTools::FemResults>;

    /// Core error code of a merged global and local model whose meshes are not joined on the
    /// cut surface (not shared node for node, or not tied or in contact).
    static constexpr int kCutSurfaceNotShared = 213;

    /// Makes the wrapper of a model-type code; null for a code without one.
    using Factory = std::unique_ptr<CodeWrapper> (*)(int model_type);

    /// A new wrapper for a model-type code, or null for a code without one (0, 1, combinations
    /// of bits, negative values, and the codes whose wrapper is not part of this build), and for
    /// every code until the wrappers are installed (KCore::InstallCodeWrappers).
    static std::unique_ptr<CodeWrapper> Create(int model_type);
    /// The factory Create answers from; null: none.
    static void SetFactory(Factory factory);

    explicit CodeWrapper(int type) : model_type(type) {}
    CodeWrapper(const CodeWrapper&) = delete;
    CodeWrapper& operator=(const CodeWrapper&) = delete;
    virtual ~CodeWrapper() = default;

    // ----- Virtual operations, in slot order -----
    virtual void Reserved() {}
    virtual FemResultsPtr RunAnalysis(const KTools::String& job_file, const KTools::String& global_file,
                                      AnalysisOptions* options, bool growth_step, int step,
                                      const KTools::String& step_tag, const KTools::String& prev_step_tag,
                                      KTools::FemModel* model, int* core_flags, KELCore* core, int progress_level) = 0;
    /// One body for every code: completes the local model from the global one (nodes, sections,
    /// load steps and their markers).
    virtual void TransferLoadSteps(KTools::FemModel* global_model, KTools::FemModel* local_model);
    /// The merged model of the local model and the global one, which it is made of: the global
    /// model is taken, and the local one merged into it (no copy of the global model is made).
    virtual FemModelPtr ConnectGlobalLocal(KTools::FemModel* local_model, FemModelPtr global_model,
                                           AnalysisOptions* options, KELCore* core) = 0;
    virtual bool ReadMeshStress(const KTools::String& mesh_file, const KTools::String& results_file,
                                FemModelPtr& model, FemResultsPtr& results) = 0;
    virtual bool ReadMeshStrain(const KTools::String& mesh_file, const KTools::String& results_file,
                                FemModelPtr& model, FemResultsPtr& results) = 0;
    virtual bool ReadMeshResults(const KTools::String& mesh_file, const KTools::String& results_file,
                                 FemModelPtr& model, FemResultsPtr& results) = 0;
    virtual FemModelPtr ReadModelWithExtras(const KTools::String& file, std::istream& in,
                                            const KTools::List<KTools::FileName>* extra_files, int read_mode,
                                            int reader_option) = 0;
    virtual FemModelPtr ReadModel(const KTools::String& file, std::istream& in) = 0;
    virtual FemModelPtr ReadModelMeshOnly(const KTools::String& file, std::istream& in) = 0;
    virtual FemResultsPtr ReadModalResponse(const KTools::String& steady_file, const KTools::String& modal_file,
                                            KTools::FemModel* model, int* core_flags, KELCore* core,
                                            bool map_to_submodel) = 0;
    virtual FemResultsPtr ReadResponse(const KTools::String& results_file, KTools::FemModel* model, int* core_flags,
                                       KELCore* core, bool map_to_submodel) = 0;
    virtual void ReadCIData(const KTools::String& file, KTools::FemModel* model, KELCore* core,
                            KTools::List<KTools::Vec3D>& points, KTools::List<KTools::List<double>>& values,
                            bool map_to_submodel) = 0;
    virtual void RecordOptions(AnalysisOptions* options, Recorder* recorder) = 0;
    virtual bool ExecuteSolver(const KTools::String& command, const KTools::String& aux_text,
                               const KTools::String& job_file, bool write_only, bool post_process,
                               KTools::String extra_list, bool check_output, bool volume_mesher) = 0;
    virtual void WriteModel(const KTools::String& file, std::ostream& out, KTools::FemModel* model, int reserved,
                            KELCore* core, int write_mode) = 0;
    /// One body for every code: marks the model's last load step "delete_sfe" and
    /// "delete_force" = "all,all,all", replacing earlier values of those names.
    virtual void ClearCrackFaceLoads(KTools::FemModel* model);
    /// The results database named inside an input deck; the base knows none (empty text).
    virtual KTools::String ResultsDbName(const KTools::String& input_deck);

    // ----- Outside program runner (no shell) -----

    /// How a program the runner started ended.
    struct ProgramEnd {
        KTools::String program;   ///< the program as the command named it
        int exitStatus = 0;       ///< its exit status when it ended by itself
        int signal = 0;           ///< the signal that ended it, else 0
    };

    /// Starts the words of `command` (split once, KTools::SplitCommandLine) and waits for the
    /// program without a time-out; standard output to `output_file` when not empty (created or
    /// emptied). A program named in double quotes that cannot be found (as given when it holds
    /// '/', else on PATH) raises KCore::BadFilename with the unquoted name and starts nothing; a
    /// program that cannot be started logs "Failed trying to execute: %s" and raises
    /// KCore::BadFilename. A program that ran gives the way it ended; a non-zero exit status or
    /// a signal is logged as a warning, and the caller judges it (CheckCodeEnd). A program that
    /// the installed cancel poll stopped (KTools::CancelPollScope) logs a warning and raises
    /// KCore::KELCore::CancelException.
    /// With `followOutput`, for a code that tells on its standard output how its run goes (the
    /// log of an interactive ABAQUS job; a solve that waits for memory says so), each line it
    /// writes is told while it runs (KTools::NoteProgramLine: the log, the window of the work)
    /// and passed on to this process's standard output, where it went without following.
    static ProgramEnd RunProgram(const KTools::String& command, const KTools::String& output_file,
                                 bool followOutput = false);
    /// The same for an argument vector taken as given (program first); with `errorText` the
    /// program's standard error is collected there instead of passed through.
    static ProgramEnd RunProgram(const KTools::List<KTools::String>& args, const KTools::String& output_file,
                                 std::string* errorText = nullptr, bool followOutput = false);
    /// RunProgram with the directory of `job_file` as working directory; the previous working
    /// directory is restored on every path, exceptions included.
    static ProgramEnd RunInJobDirectory(const KTools::String& job_file, const KTools::String& command,
                                        const KTools::String& output_file, bool followOutput = false);
    static ProgramEnd RunInJobDirectory(const KTools::String& job_file, const KTools::List<KTools::String>& args,
                                        const KTools::String& output_file, std::string* errorText = nullptr,
                                        bool followOutput = false);
    /// The verdict on an analysis code's run: ended by a signal, or with a non-zero exit status
    /// while `finishedListing` is false (the code left no listing that tells how its run ended),
    /// the run failed: raises `code` (201 ANSYS, 202 ABAQUS, 203 NASTRAN) with the program's
    /// name. A non-zero status with a finished listing leaves the verdict to the listing.
    static void CheckCodeEnd(const ProgramEnd& end, int code, bool finishedListing);
    /// The same verdict for a code that has no error code of its own and leaves no listing this
    /// system reads (OxBOLT, SIERRA): ended by a signal or with a non-zero exit status, the run
    /// failed: raises ExceptionBase 102 with the program's name and, as its reason, how it ended.
    static void CheckProgramEnd(const ProgramEnd& end);
    /// The three below return true once the program ran; its end is only logged (the caller
    /// looks for the files it should leave).
    /// Runs `program` python `script` (the analysis code's own Python) in the working directory.
    /// With `end` the way it ended is given back, with `errorText` its standard error.
    static bool RunCodePython(const KTools::String& program, const KTools::String& script,
                              ProgramEnd* end = nullptr, std::string* errorText = nullptr);
    /// Runs `program` with `first` and `second` as two whole words.
    static bool RunQuotedArgs(const KTools::String& program, const KTools::String& first,
                              const KTools::String& second);
    /// Runs "python3" with `script` and `argument` as two whole words.
    static bool RunPython(const KTools::String& script, const KTools::String& argument);
    /// Makes the directory of `file` the working directory (when it has one) and returns the
    /// previous working directory.
    static KTools::String EnterDirectoryOf(const KTools::String& file);
    /// Drops one trailing separator from `path` and makes it the working directory when it is not
    /// empty.
    static void ChangeDirectory(KTools::String path);
    /// Deletes every listed file that exists (std::filesystem, no shell). A failure logs
    /// "Error executing: %s" and the loop goes on.
    static void DeleteExistingFiles(const KTools::List<KTools::String>& files);
    /// The scratch files of a job: `stem` with each of `extensions` (".cid") as given and
    /// upper-cased, and the same for its merged deck ("<stem>_full") unless `stem` is that deck.
    static KTools::List<KTools::String> JobFileNames(const KTools::String& stem,
                                                     const KTools::List<KTools::String>& extensions);
    /// False, with a warning, for an entry of a delete list (del_file_list) holding '/', '\\',
    /// ".." or '*': the list names extensions of the job's own files, never other paths.
    static bool IsSafeDeleteEntry(const KTools::String& entry);
    /// Moves `from` to `to` (replacing it): rename, else copy and remove. A failure logs
    /// "Error executing: %s"; false then.
    static bool MoveFile(const KTools::String& from, const KTools::String& to);

    // ----- Text helpers -----

    /// `text` with every non-overlapping occurrence of `pattern`, left to right, replaced; an
    /// empty `pattern` gives the empty text.
    static KTools::String ReplaceAll(const KTools::String& text, const KTools::String& pattern,
                                     const KTools::String& replacement);
    /// `text` with every step tag of the form of `step_tag` (its text before its trailing digits,
    /// "_STEP_", and a number of three digits or more) replaced by `step_tag`; unchanged when
    /// `step_tag` ends in no number.
    static KTools::String RetagSteps(const KTools::String& text, const KTools::String& step_tag);
    /// KTools::TrimBlanks: only blanks and tabs are trimmed.
    static KTools::String TrimBlanks(const KTools::String& text);
    /// The file name of `path` when its directory is the working directory, else `path`.
    static KTools::String RelativeToCurrentDirectory(const KTools::String& path);

    // ----- Global-local join -----

    /// The ConnectGlobalLocal body of the ANSYS, ABAQUS, NASTRAN and SIERRA wrappers: the global
    /// model, taken, with the local one merged into it (local nodes keep apart from global ones
    /// unless the connection type is MERGE, 0, whose coincident nodes take the global ids, within
    /// the options' merge tolerance); the core's node and element maps are replaced by the join's
    /// local -> full maps. Never null (an empty model when either model is missing).
    static FemModelPtr JoinGlobalLocal(KTools::FemModel* local_model, FemModelPtr global_model,
                                       AnalysisOptions* options, KELCore* core);

    // ----- Crack-face temperatures -----

    /// For each load step from the second on that carries "CFT_new_load_step" and
    /// "CFT_temp_source": "DTP_LS" lets the core map the DTP temperatures of "CFT_dtp_loadstep"
    /// and "CFT_dtp_substep" (read with "CFT_ext_mesh", "CFT_ext_results") onto the step, and, with
    /// "CFT_dtp_second_loadstep", those of "CFT_dtp_second_substep" onto that step; "MESH_FILE"
    /// with "CFT_file_temp" maps load step "CFT_file_loadstep" (default 1) of that file. A step
    /// that lacks a key its source needs is skipped with a warning naming the step and the key.
    static void TransferCftTemperatures(KTools::FemModel* model, KELCore* core);

    // ----- Recording the shared run options -----

    /// Appends the shared flag words to `flags` ("CFACE_TRACT", "CFACE_CNTCT", "MID_SIDE",
    /// "BRICK" [+ "UNCONSTRAINED"] or "TET", "FILE_ONLY") and adds the shared arguments to the
    /// recorder's open command: "flags", "merge_tol", "global_is_master", "connection_type",
    /// "python_exe", "python_script", "command", "global_model", "merge_surf_labels",
    /// "global_surf_labels", each as far as the options call for it.
    static void RecordSharedOptions(AnalysisOptions* options, KTools::List<KTools::String>& flags, Recorder* recorder);

    // ----- Results post-processing -----

    /// Makes the contact pressures (type 8) of the two nodes of each crack pair
    /// ("all_crack_node_pairs") agree: both positive give both their mean, one positive gives the
    /// other the same, a partner without a value takes the node's. Two passes, node -> partner
    /// then partner -> node, each reading the values as they were when it began.
    static void AverageCrackPairContactPressure(KTools::FemModel* model, KTools::FemResults* results);
    /// Face pressures (type 16 of the face group) onto the nodes of each face: a node that
    /// already has a nodal pressure at the same step gets the mean of that and the face's value,
    /// else the face's value (a node on several faces thus gets repeated pairwise means).
    static void DistributeFacePressures(KTools::FemModel* model, KTools::FemResults* results);
    /// True when the model holds "crack_face_traction", or some crack node (of
    /// "all_crack_node_pairs" and the "front_temp_nodes_" sets) has a nodal pressure (type 16) at
    /// `step` (-1: every load step from the second on).
    static bool HasCrackFacePressure(KTools::FemModel* model, KTools::FemResults* results, int step);
    /// The same search for nodal temperatures (type 4); false without any.
    static bool HasCrackNodeTemperature(KTools::FemModel* model, KTools::FemResults* results, int step);
    /// Full-model node ids back to local ones through the core's node map; an id the map lacks
    /// logs "Error mapping full node IDs back to submodel" and leaves the list as it was.
    static void MapNodeIdsToSubmodel(KTools::List<int>& node_ids, KELCore* core);
    /// The results renumbered from full-model ids to local ones through the core's id maps.
    static void MapResultsToSubmodel(FemResultsPtr& results, KELCore* core);
    /// Appends the coordinates of the nodes to `points`; at the first id the model lacks,
    /// `points` is emptied and the walk stops.
    static void NodeCoordinates(const KTools::List<int>& node_ids, KTools::List<KTools::Vec3D>& points,
                                KTools::FemModel* model);

    /// The code the factory was asked for; set once.
    const int model_type;

    /// Code of "Unsupported results type (%s)", raised by the results readers.
    static constexpr int kUnsupportedResultsCode = 142;

    /// Drops what a run left unfinished by an error between StartRecord and FinishRun: the last
    /// good run's files are put back. Nothing for a run that finished.
    void AbandonRun();

    /// The user cancelled the run between StartRecord and FinishRun: as AbandonRun, and every
    /// file the run made beside its database that was not there when the run started is
    /// removed; what was there stays. The run's files are its database, deck and results, the
    /// mark of its unfinished database, those NoteRunFile gave, and those NoteCodeFiles gave; for
    /// a code that named none, every file of the job's name and one extension.
    void CancelRun();

    /// Calls AbandonRun when the scope ends; for the callers of RunAnalysis.
    class RunScope {
    public:
        explicit RunScope(CodeWrapper& wrapper) : wrapper_(wrapper) {}
        ~RunScope() { wrapper_.AbandonRun(); }
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;

    private:
        CodeWrapper& wrapper_;
    };

protected:
    // ----- The course of RunAnalysis every code shares -----

    /// The job's base name: `job_file` without its extension, in a growth step with the step's
    /// tag (NumberFileName with "STEP").
    static KTools::String JobBase(const KTools::String& job_file, bool growth_step, int step);
    /// A copy of the core's analysis record naming the code, the mesh and the results of the run;
    /// a copy of it becomes the core's record too. Called before the run writes any file: when
    /// the job has a database from an earlier run (`fdbFile`) that finished, that run's database,
    /// mesh and results are kept aside until FinishRun knows that the new run ran, and put back
    /// when it did not (a killed or failed code, an error on the way) and they are proven one
    /// whole case, so that the last good case of the job still opens and gives its K. A database
    /// that a run put in place and never finished is no such case: a failed run then says that
    /// no earlier good case exists and puts nothing back. Before all that, a cracked `model` (one with crack
    /// fronts, or the core's with a flaw in it) with a folded or inverted element is refused
    /// (RefuseFoldedElements): the analysis code never gets it; so is a run whose database, mesh or
    /// results file is the file the uncracked model was read from (error 101 naming it).
    AnalysisMeta StartRecord(KELCore* core, const KTools::FemModel* model, int code, const KTools::String& fdbFile,
                             const KTools::String& meshFile, const KTools::String& resultsFile);

    /// The command a run starts: `text` is what the command file keeps, `args` the words that
    /// start (empty: the text is split).
    struct JobCommand {
        KTools::String text;
        KTools::List<KTools::String> args;
    };
    /// The options' command; when they hold none, `buildDefault` builds the code's default into
    /// them and its words are started as built (a hand-written command is split). In a growth step
    /// every `prev_step_tag` in the text and the words becomes `step_tag`, and so does every other
    /// step tag of its form (RetagSteps). A default is built from the options' executable, or
    /// when they name none from the "executable" of `settingsSection`; one that is to run needs
    /// a program: without one the run is refused (ExceptionBase 102 naming the missing
    /// command and the "executable" key of `settingsSection`) before any file is written.
    static JobCommand StepCommand(AnalysisOptions& options, const char* settingsSection,
                                  const std::function<void()>& buildDefault, bool growth_step,
                                  const KTools::String& step_tag, const KTools::String& prev_step_tag);

    /// The per-code parts of the end of a run (FinishRun).
    struct RunEnd {
        KTools::String fdbFile;              ///< the model file, written from the run's record
        KTools::String resultsFile;          ///< where the code leaves its results
        const char* runTimer = "";           ///< the timer around the program's run
        KTools::FemModel* model = nullptr;   ///< the model the results are read against
        bool mapToSubmodel = false;          ///< ReadResponse's `map_to_submodel`
        bool fileOnly = false;               ///< only the files are written: nothing is read back
        /// The code keeps its results in its own files (OxBOLT): none are moved aside or looked for.
        bool ownResults = false;
        /// Read the results under the name found: the bare name in the working directory when the
        /// full one does not open (ANSYS); else the full name is read either way.
        bool readFoundName = false;
        /// When nothing is read back the record keeps naming the results (SIERRA, OxBOLT); else
        /// its results file is emptied and it becomes the core's again.
        bool keepRecordWhenNotRun = false;
        std::function<void()> beforeRun;     ///< after the model file is written (SIERRA's script)
        std::function<bool()> run;           ///< runs the program; whether it ran
        std::function<void()> afterRun;      ///< after a run to be read back (ABAQUS's extraction)
    };
    /// The end of every RunAnalysis: saves the whole `.fdb` database file with `meta` as its
    /// STATICMETA through KELCore::WriteFdbFile (KCore::BadFilename when it cannot be written
    /// whole, the old file kept), moves earlier results to ".old" and sets the code's files
    /// (NoteCodeFiles) of an earlier run aside (KCore::BadFilename naming one that cannot be
    /// moved), runs the
    /// program under the run timer and, when it ran and more than the files was asked for, looks
    /// for the results (the full name, else the bare name in the working directory, else
    /// KCore::BadFilename with the full name) and reads them under "Read results" through
    /// ReadResponse. The record then names the results and becomes the core's again; bit 0 of the
    /// core flags is cleared on every path that returns. The results read, or null.
    FemResultsPtr FinishRun(const RunEnd& end, AnalysisMeta& meta, int* core_flags, KELCore* core,
                            int progress_level);
    /// Names a file that the run writes beside its database under a name that is not the job's
    /// (a results script), so that a cancelled run removes it too when it was not there before.
    /// Between StartRecord and FinishRun; nothing otherwise.
    void NoteRunFile(const KTools::String& fileName);
    /// Names the files the code writes for the job beside its database (paths as the run's
    /// database is named). `judged`: those the run judges and reads (ABAQUS's data file, output
    /// databases, status and message files); the ones standing from an earlier run are set
    /// aside before the code starts, so that the run judges and reads only what the code wrote,
    /// and go back with the last good case when the run fails. `others`: the rest it may write
    /// under the job's name (its log, lock and scratch files, the command record). A cancelled
    /// run then removes, besides its own database, deck and results, only the named files it
    /// made, never another file of the job's name that another program wrote meanwhile.
    /// Between StartRecord and FinishRun; nothing otherwise.
    void NoteCodeFiles(const KTools::List<KTools::String>& judged, const KTools::List<KTools::String>& others);

private:
    // FinishRun's steps: the database saved, the program run (`ran`: whether it ran), the
    // results read.
    FemResultsPtr SaveRunAndRead(const RunEnd& end, AnalysisMeta& meta, int* core_flags, KELCore* core,
                                 int progress_level, bool& ran);
    class LastGoodRun;
    /// The files of the job's last good run while a new run goes on (StartRecord to FinishRun);
    /// dropped unkept, it puts them back, or says that the job has no good case to put back: in
    /// FinishRun when the run failed, else when the next StartRecord or the wrapper's end drops
    /// it after an error between the two.
    std::shared_ptr<LastGoodRun> lastGoodRun_;
};

/// Holds the lock of `path` (a job's base name, a database) for this process
/// (KTools::HoldRunLock); one that another run holds raises ExceptionBase 101 naming that run
/// and the lock file, one that cannot be made ExceptionBase 101 naming the lock file, the
/// system's reason, the remedy for that reason (a full disk, a read-only or closed folder, a file
/// system without hard links) and the setting that lets the work go on unlocked.
void HoldRunLock(const KTools::String& path, KTools::LockUse use, KTools::RunLockOwner owner);

/// Refuses with ExceptionBase 101, naming the link and the file it reaches, a file of a run
/// (`file`) that is a symbolic link: the run would write into the file it names, which may be
/// another case's; an empty name, or one that is no link, passes.
void RefuseWritingThroughLink(const KTools::String& file);

/// `path` without its extension, "_", `tag`, "_" and `n` with at least three digits, then "."
/// and the old extension when the path had one: NumberFileName("run", 7, "STEP") is
/// "run_STEP_007".
KTools::String NumberFileName(const KTools::String& path, int n, const KTools::String& tag);

/// The wrapper of a model-type code, as CodeWrapper::Create makes it; error 141 naming `detail`
/// (the file it was for) for a code without one.
std::unique_ptr<CodeWrapper> WrapperFor(int modelType, const KTools::String& detail);

}  // namespace KCore
