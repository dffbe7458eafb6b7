#pragma once
// The NASTRAN wrapper (model type 8): writes the cracked model (and, with a global NASTRAN deck,
// the merged model with its glue or contact) as NASTRAN bulk data, runs NASTRAN as an outside
// program without a shell, scans its log for fatal errors, deletes its scratch files through
// std::filesystem and reads the punch (or DTP) results back, completing the nodal temperatures
// NASTRAN does not write. Stateless: everything comes in as arguments.
#include <istream>

#include "core/wrappers/deck_code_wrapper.hpp"
#include "translators/nastran/nastran_out_options.hpp"

namespace KCore {

class NastranWrapper : public DeckCodeWrapper {
public:
    NastranWrapper() : DeckCodeWrapper(kModelNastran) {}

    FemResultsPtr RunAnalysis(const KTools::String& job_file, const KTools::String& global_file,
                              AnalysisOptions* options, bool growth_step, int step, const KTools::String& step_tag,
                              const KTools::String& prev_step_tag, KTools::FemModel* model, int* core_flags,
                              KELCore* core, int progress_level) override;
    /// The shared join, then the chosen surface labels as element-face surfaces, one glue (tie)
    /// or contact pair between the chosen global and local surfaces, and face surfaces for the
    /// node-set surfaces of the user's own ties.
    FemModelPtr ConnectGlobalLocal(KTools::FemModel* local_model, FemModelPtr global_model,
                                   AnalysisOptions* options, KELCore* core) override;
    FemModelPtr ReadModelWithExtras(const KTools::String& file, std::istream& in,
                                    const KTools::List<KTools::FileName>* extra_files, int read_mode,
                                    int reader_option) override;
    FemModelPtr ReadModel(const KTools::String& file, std::istream& in) override;
    FemModelPtr ReadModelMeshOnly(const KTools::String& file, std::istream& in) override;
    /// No modal results for NASTRAN: null.
    FemResultsPtr ReadModalResponse(const KTools::String& steady_file, const KTools::String& modal_file,
                                    KTools::FemModel* model, int* core_flags, KELCore* core,
                                    bool map_to_submodel) override;
    /// Reads a punch (".pch", ".f06") or DTP results file (code 142 for any other extension,
    /// KCore::BadFilename when it does not open, KCore::FileReadError when the reader fails, the
    /// reader's message logged first) and completes the nodal temperatures of every load step
    /// from the model's reference temperature, its temperature sets and its crack-face steps.
    FemResultsPtr ReadResponse(const KTools::String& results_file, KTools::FemModel* model, int* core_flags,
                               KELCore* core, bool map_to_submodel) override;
    void ReadCIData(const KTools::String& file, KTools::FemModel* model, KELCore* core,
                    KTools::List<KTools::Vec3D>& points, KTools::List<KTools::List<double>>& values,
                    bool map_to_submodel) override;
    void RecordOptions(AnalysisOptions* options, Recorder* recorder) override;
    void WriteModel(const KTools::String& file, std::ostream& out, KTools::FemModel* model, int reserved,
                    KELCore* core, int write_mode) override;

    /// ExecuteSolver with the program and its arguments given as words (`args`; empty: `command`
    /// is split). `command` is what the command file (deck without extension + ".txt") keeps.
    /// NASTRAN's standard output goes to the deck's ".msg" file. A program that cannot be found
    /// or started logs the error (code 101 and its detail) and gives false, with no check and no
    /// deletion. A log line "TOTAL FATAL ERRORS = n" with n > 0 raises code 203, "NASTRAN error;
    /// see .log file", and nothing is deleted; so does, with the program's name, a run ended by
    /// a signal, or with a non-zero exit status and no such line (CheckCodeEnd). With `post_process`, the deck's files with the
    /// extensions of `extra_list` (comma-separated) are deleted after a run.
    bool ExecuteArgs(const KTools::String& command, const KTools::List<KTools::String>& args,
                     const KTools::String& job_file, bool write_only, bool post_process,
                     const KTools::String& extra_list, bool check_output, bool volume_mesher) override;

    /// Whether a NASTRAN log holds a line whose first five words are TOTAL, FATAL, ERRORS, "="
    /// and a number above 0 (read as atoi reads it). `name` names the log in messages.
    /// `finished`, when given, tells whether the log holds such a line with any count: the
    /// count NASTRAN writes when its run ends.
    static bool LogReportsFatalErrors(std::istream& in, const KTools::String& name, bool* finished = nullptr);

    /// Code of "Error running NASTRAN".
    static constexpr int kNastranErrorCode = 203;

private:
    FemModelPtr ReadWrittenDeck(const KTools::String& file) override;
    FemModelPtr ReadDeckMesh(const KTools::String& file) override;
    FemResultsPtr ReadDeckResults(const KTools::String& file, ResultsKind kind) override;
};

}  // namespace KCore
