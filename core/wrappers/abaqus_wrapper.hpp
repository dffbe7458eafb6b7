#pragma once
// The ABAQUS wrapper (model type 4): writes the cracked model (and, with a global ABAQUS deck, the
// merged model with its tie or contact pair) as an ABAQUS input deck, runs the ABAQUS job and then
// the results extraction script from argument vectors in the deck's folder (no shell), checks the
// job's data file, deletes its scratch files through std::filesystem and reads the extracted DTP
// results back. It also reads ABAQUS decks, results files (.fil), field reports (.rpt) and DTP
// files, turns a named output database (.odb) into a DTP file through a generated script, and reads
// the contour-integral tables of the data file. Stateless: everything comes in as arguments.
#include <istream>

#include "core/wrappers/deck_code_wrapper.hpp"
#include "records/history/crack_growth.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"

namespace KCore {

class AbaqusWrapper : public DeckCodeWrapper {
public:
    AbaqusWrapper() : DeckCodeWrapper(kModelAbaqus) {}

    FemResultsPtr RunAnalysis(const KTools::String& job_file, const KTools::String& global_file,
                              AnalysisOptions* options, bool growth_step, int step, const KTools::String& step_tag,
                              const KTools::String& prev_step_tag, KTools::FemModel* model, int* core_flags,
                              KELCore* core, int progress_level) override;
    /// The shared join, then the chosen surface labels as element-face surfaces and one tie
    /// (connection type 1) or contact pair (type 2) between the one chosen global and the one
    /// chosen local surface.
    FemModelPtr ConnectGlobalLocal(KTools::FemModel* local_model, FemModelPtr global_model,
                                   AnalysisOptions* options, KELCore* core) override;
    FemModelPtr ReadModelWithExtras(const KTools::String& file, std::istream& in,
                                    const KTools::List<KTools::FileName>* extra_files, int read_mode,
                                    int reader_option) override;
    FemModelPtr ReadModel(const KTools::String& file, std::istream& in) override;
    FemModelPtr ReadModelMeshOnly(const KTools::String& file, std::istream& in) override;
    /// No modal results for ABAQUS: null.
    FemResultsPtr ReadModalResponse(const KTools::String& steady_file, const KTools::String& modal_file,
                                    KTools::FemModel* model, int* core_flags, KELCore* core,
                                    bool map_to_submodel) override;
    /// Reads an ABAQUS results file (".fil"), a field report (".rpt") or a DTP file, chosen by the
    /// extension in any case (code 142 for any other, KCore::BadFilename when it does not open,
    /// KCore::FileReadError when the reader fails), sets the status bits, reorders the
    /// integration-point lists of 27 entries into the system's order and adds the total strain
    /// energy density (type 50) of every element with an elastic one.
    FemResultsPtr ReadResponse(const KTools::String& results_file, KTools::FemModel* model, int* core_flags,
                               KELCore* core, bool map_to_submodel) override;
    /// The contour-integral rows of an ABAQUS data file with the coordinates of their crack-tip
    /// nodes; a file that does not open changes nothing.
    void ReadCIData(const KTools::String& file, KTools::FemModel* model, KELCore* core,
                    KTools::List<KTools::Vec3D>& points, KTools::List<KTools::List<double>>& values,
                    bool map_to_submodel) override;
    void RecordOptions(AnalysisOptions* options, Recorder* recorder) override;
    /// Writes `model` as an ABAQUS deck with default ABAQUS options (no connection, no restart).
    void WriteModel(const KTools::String& file, std::ostream& out, KTools::FemModel* model, int reserved,
                    KELCore* core, int write_mode) override;

    /// ExecuteSolver with the program and its arguments given as words (`args`; empty: `command`
    /// is split). `command` is what the command file (`job_file` with ".txt" for its extension)
    /// keeps. A program that cannot be found or started raises the runner's KCore::BadFilename
    /// (code 101); one ended by a signal raises code 202 with its name. With `check_output`, the
    /// job's data file (".dat") must exist (else code 202 with an empty text after two warnings,
    /// its reason naming the data file and the program's exit status, and for a status of 0 that
    /// a job started without -interactive is queued), hold no line beginning with "***ERROR:"
    /// (code 202 "ABAQUS error; see .dat file") and a line beginning with ANALYSIS COMPLETE (else
    /// code 202 "ABAQUS analysis incomplete; see .dat file", its reason naming the exit status).
    /// A run sets the data file of an earlier run aside before the program starts
    /// (NoteCodeFiles): the one judged is the program's own. As the volume mesher, the mesh file
    /// must hold C3D4 elements (warnings only). With `post_process`, after a run, the job's files
    /// with the extensions of `extra_list` (comma-separated; "dat" and "odb" are always kept) are
    /// deleted.
    bool ExecuteArgs(const KTools::String& command, const KTools::List<KTools::String>& args,
                     const KTools::String& job_file, bool write_only, bool post_process,
                     const KTools::String& extra_list, bool check_output, bool volume_mesher) override;

    /// The scan of an ABAQUS data file (lines split at blanks and tabs; LF, CRLF or CR ends):
    /// -1 at the first line whose first word is "***ERROR:" in any case, 1 at the first line
    /// beginning with the words ANALYSIS COMPLETE in any case, 0 when the end comes first.
    static int ScanDataFile(std::istream& in);
    /// The messages of the data file's error lines (each after its "***ERROR:", trimmed), the
    /// first three joined by "; ", then how many more there are; empty without an error line.
    static KTools::String DataFileErrors(std::istream& in);

    /// The lines of "stressDtpFile.py", which opens the output database `odb_path` and writes its
    /// fields of the output kinds (bits below) into the DTP file beside it. `version` 0 writes
    /// Python 2 print statements, any other value Python 3 print calls. Tensors are printed in the
    /// system's order xx, yy, zz, xy, yz, xz. Names enter the script as escaped literals.
    static KTools::List<KTools::String> WriteStressScript(const KTools::String& odb_path, int kinds, int version);
    /// Writes WriteStressScript's lines (the version from the settings "kel_abaqus" "version") to
    /// "stressDtpFile.py" in the working directory and runs it with the ABAQUS program of the
    /// settings ("kel_abaqus" "executable"). The script's end is judged as a run's results script's:
    /// a failed script raises 202 with its own error text, one that left no DTP file 101 naming
    /// the file; a program that cannot start raises the runner's error.
    static void RunStressScript(const KTools::String& odb_path, int kinds);

    /// Writes the crack-tip node names ("ct_nodes": front number + 1, "_", node id) of the
    /// "front_nodes_<n>" sets and their virtual crack-extension vectors ("ct_qvec": the first
    /// local axis of the nearest front point of the last crack step) into the model's values.
    static void SetCrackTipNodes(const CrackGrowth* crack_growth, KTools::FemModel& model);
    /// The node id of a contour-integral label: a leading "CT_" dropped, then the text after the
    /// first underscore (all of it without one) read as a decimal integer.
    static int CrackTipLabelNode(const KTools::String& label);

    /// Output kinds of the extraction script.
    static constexpr int kDisplacementKind = 0x1;
    static constexpr int kStressKind = 0x2;
    static constexpr int kStrainKind = 0x4;
    static constexpr int kTemperatureKind = 0x40;
    /// Code of the errors ABAQUS reported in its data file.
    static constexpr int kAbaqusErrorCode = 202;
    /// The default delete list of ABAQUS runs.
    static constexpr const char* kDefaultDeleteList = "cid,com,mdl,stt,res,prt,sim,txt,script,sta,msg";

private:
    /// Names the files ABAQUS writes for `job` (the deck's path without its extension) to the run
    /// (NoteCodeFiles): the data file, output databases, status and message files it judges and
    /// reads, and the others it writes under the job's name.
    void NoteJobFiles(const KTools::String& job);
    /// The mesh of an input deck ("inp" added to a name without extension).
    FemModelPtr ReadWrittenDeck(const KTools::String& file) override;
    FemModelPtr ReadDeckMesh(const KTools::String& file) override;
    /// A results file by its extension (".fil", ".rpt", ".dtp"; "odb" added to a name without
    /// one); an output database is extracted to DTP first, with the fields `kind` asks for.
    FemResultsPtr ReadDeckResults(const KTools::String& file, ResultsKind kind) override;
};

}  // namespace KCore
