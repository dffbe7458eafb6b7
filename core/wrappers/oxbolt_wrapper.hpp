#pragma once
// The OxBOLT wrapper (model type 32): writes the job's `.fdb` model file and the command file,
// records OxBOLT's file names in the core's analysis record and starts OxBOLT from an argument
// vector without a shell; it reads none of OxBOLT's files, and its readers give nothing.
#include "core/wrappers/code_wrapper.hpp"
#include "translators/results/analysis_command_lines.hpp"

namespace KCore {

class OxboltWrapper : public CodeWrapper {
public:
    OxboltWrapper() : CodeWrapper(kModelOxbolt) {}

    /// Always null: OxBOLT's results are not read here. Bit 0 of the core flags ("cracked model
    /// not saved") is cleared and the run timer stopped on every path.
    FemResultsPtr RunAnalysis(const KTools::String& job_file, const KTools::String& global_file,
                              AnalysisOptions* options, bool growth_step, int step, const KTools::String& step_tag,
                              const KTools::String& prev_step_tag, KTools::FemModel* model, int* core_flags,
                              KELCore* core, int progress_level) override;
    FemModelPtr ConnectGlobalLocal(KTools::FemModel* local_model, KTools::FemModel* global_model,
                                   AnalysisOptions* options, KELCore* core) override;
    bool ReadMeshStress(const KTools::String& mesh_file, const KTools::String& results_file, FemModelPtr& model,
                        FemResultsPtr& results) override;
    bool ReadMeshStrain(const KTools::String& mesh_file, const KTools::String& results_file, FemModelPtr& model,
                        FemResultsPtr& results) override;
    bool ReadMeshResults(const KTools::String& mesh_file, const KTools::String& results_file, FemModelPtr& model,
                         FemResultsPtr& results) override;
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
    bool ExecuteSolver(const KTools::String& command, const KTools::String& aux_text, const KTools::String& job_file,
                       bool write_only, bool post_process, KTools::String extra_list, bool check_output,
                       bool volume_mesher) override;
    void WriteModel(const KTools::String& file, std::ostream& out, KTools::FemModel* model, int reserved,
                    KELCore* core, int write_mode) override;

    /// ExecuteSolver with the program and its arguments as words (`args`; empty: `command` is
    /// split): writes `command` into `job_file` without extension + ".txt", returns false with
    /// `write_only`, else runs the program in the working directory; a program that cannot be
    /// found or started raises the runner's error.
    bool ExecuteArgs(const KTools::String& command, const KTools::List<KTools::String>& args,
                     const KTools::String& job_file, bool write_only);
};

}  // namespace KCore
