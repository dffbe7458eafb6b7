#pragma once
// The OxBOLT wrapper (model type 32): writes the job's `.fdb` model file and the command file,
// records OxBOLT's file names in the core's analysis record and starts OxBOLT from an argument
// vector without a shell; it reads none of OxBOLT's files, and its readers give nothing.
#include "core/wrappers/outside_code_wrapper.hpp"
#include "translators/results/analysis_command_lines.hpp"

namespace KCore {

class OxboltWrapper : public OutsideCodeWrapper {
public:
    OxboltWrapper() : OutsideCodeWrapper(kModelOxbolt) {}

    /// Always null: OxBOLT's results are not read here. Bit 0 of the core flags ("cracked model
    /// not saved") is cleared and the run timer stopped on every path.
    FemResultsPtr RunAnalysis(const KTools::String& job_file, const KTools::String& global_file,
                              AnalysisOptions* options, bool growth_step, int step, const KTools::String& step_tag,
                              const KTools::String& prev_step_tag, KTools::FemModel* model, int* core_flags,
                              KELCore* core, int progress_level) override;
    FemModelPtr ConnectGlobalLocal(KTools::FemModel* local_model, FemModelPtr global_model,
                                   AnalysisOptions* options, KELCore* core) override;
    bool ReadMeshStress(const KTools::String& mesh_file, const KTools::String& results_file, FemModelPtr& model,
                        FemResultsPtr& results) override;
    FemModelPtr ReadModelMeshOnly(const KTools::String&, std::istream&) override { return MeshOnlyStub("Oxbolt"); }
    FemResultsPtr ReadResponse(const KTools::String& results_file, KTools::FemModel* model, int* core_flags,
                               KELCore* core, bool map_to_submodel) override;
    void RecordOptions(AnalysisOptions* options, Recorder* recorder) override;

    /// Runs the program in the working directory; a program that cannot be found or started
    /// raises the runner's error, one that ends by a signal or with a non-zero exit status
    /// ExceptionBase 102 (CheckProgramEnd).
    bool ExecuteArgs(const KTools::String& command, const KTools::List<KTools::String>& args,
                     const KTools::String& job_file, bool write_only) override;
};

}  // namespace KCore
