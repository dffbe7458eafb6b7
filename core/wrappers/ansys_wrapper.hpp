#pragma once
// The ANSYS wrapper (model type 2): writes the cracked model (and, with a global .cdb deck, the
// merged model) as ANSYS decks, runs ANSYS as an outside program without a shell, checks its
// listing, deletes its scratch files through std::filesystem and reads the results back.
// Stateless: everything comes in as arguments.
#include "core/wrappers/deck_code_wrapper.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

namespace KCore {

class AnsysWrapper : public DeckCodeWrapper {
public:
    AnsysWrapper() : DeckCodeWrapper(kModelAnsys) {}

    FemResultsPtr RunAnalysis(const KTools::String& job_file, const KTools::String& global_file,
                              AnalysisOptions* options, bool growth_step, int step, const KTools::String& step_tag,
                              const KTools::String& prev_step_tag, KTools::FemModel* model, int* core_flags,
                              KELCore* core, int progress_level) override;
    FemModelPtr ConnectGlobalLocal(KTools::FemModel* local_model, FemModelPtr global_model,
                                   AnalysisOptions* options, KELCore* core) override;
    FemModelPtr ReadModelWithExtras(const KTools::String& file, std::istream& in,
                                    const KTools::List<KTools::FileName>* extra_files, int read_mode,
                                    int reader_option) override;
    FemModelPtr ReadModel(const KTools::String& file, std::istream& in) override;
    FemModelPtr ReadModelMeshOnly(const KTools::String& file, std::istream& in) override;
    FemResultsPtr ReadModalResponse(const KTools::String& steady_file, const KTools::String& modal_file,
                                    KTools::FemModel* model, int* core_flags, KELCore* core,
                                    bool map_to_submodel) override;
    FemResultsPtr ReadResponse(const KTools::String& results_file, KTools::FemModel* model, int* core_flags,
                               KELCore* core, bool map_to_submodel) override;
    void ReadCIData(const KTools::String& file, KTools::FemModel* model, KELCore* core,
                    KTools::List<KTools::Vec3D>& points, KTools::List<KTools::List<double>>& values,
                    bool map_to_submodel) override;
    void RecordOptions(AnalysisOptions* options, Recorder* recorder) override;
    void WriteModel(const KTools::String& file, std::ostream& out, KTools::FemModel* model, int reserved,
                    KELCore* core, int write_mode) override;

    /// ExecuteSolver with the program and its arguments given as words (`args`; empty: `command`
    /// is split). `command` is what the command file (job base + ".txt") keeps and where the
    /// process count, "-dis" and the job name are read from. A program that cannot be found or
    /// started logs the error (code 101 and its detail) and gives false, with no check and no
    /// deletion. ANSYS error lines in the listing raise code 201, "ANSYS error; see .out file";
    /// so does, with the program's name, a run ended by a signal, or with a non-zero exit status
    /// and a listing without its closing error count (CheckCodeEnd).
    bool ExecuteArgs(const KTools::String& command, const KTools::List<KTools::String>& args,
                     const KTools::String& job_file, bool write_only, bool post_process,
                     const KTools::String& extra_list, bool check_output, bool volume_mesher) override;

    /// Load-step files after a deck: numbers from the extensions ("s3", "S2", "1"), read in
    /// number order as the model's next load steps; other extensions are skipped with a warning.
    bool ReadExtraLoadStepFiles(const KTools::String& file, const KTools::List<KTools::FileName>& extra_files,
                                KTools::FemModel* model, int read_mode);

    /// Code of "Error running ANSYS".
    static constexpr int kAnsysErrorCode = 201;

private:
    FemModelPtr ReadWrittenDeck(const KTools::String& file) override;
    FemModelPtr ReadDeckMesh(const KTools::String& file) override;
    FemResultsPtr ReadDeckResults(const KTools::String& file, ResultsKind kind) override;
};

}  // namespace KCore

/// Reads an ANSYS nodal listing into `results` (the results library's listing reader).
bool ReadAnsysListResults(std::istream& in, KTools::FemResults& results, const KTools::String& file);
/// Reads the ANSYS output listing beside a DTP file.
bool ReadAnsysOutResults(std::istream& in, KTools::FemResults& results, const KTools::String& file);
/// Reads ANSYS contour-integral output (CINT listings).
bool ReadAnsysCintResults(std::istream& in, KTools::List<int>& node_ids, KTools::List<KTools::List<double>>& values,
                          const KTools::String& file);
