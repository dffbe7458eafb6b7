// The OxBOLT wrapper: the analysis run, the command file and the stubs of the reading slots.
#include "core/wrappers/oxbolt_wrapper.hpp"

#include <fstream>
#include <iostream>

#include "core/app/kel_core.hpp"
#include "core/app/wrapper_support.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"

namespace KCore {

using KTools::FemModel;
using KTools::List;
using KTools::String;
using namespace WrapperSupport;

CodeWrapper::FemResultsPtr OxboltWrapper::RunAnalysis(const String& job_file, const String& global_file,
                                                      AnalysisOptions* analysis_options, bool growth_step, int step,
                                                      const String& step_tag, const String& prev_step_tag,
                                                      FemModel* /*model*/, int* core_flags, KELCore* core,
                                                      int progress_level)
{
    auto* options = dynamic_cast<OxboltOutOptions*>(analysis_options);
    if (!options) return nullptr;

    const String base = JobBase(job_file, growth_step, step);
    options->model_name = base.StripExtension();
    if (!global_file.IsEmpty() && !Opens(global_file)) throw BadFilename(global_file);

    const JobCommand command = StepCommand(
        *options, "kel_oxbolt", [&] { BuildOxboltCommand(global_file, base, *options); }, growth_step, step_tag,
        prev_step_tag);

    // OxBOLT gets no model from this system: it reads its own files.
    AnalysisMeta meta = StartRecord(core, nullptr, kModelOxbolt, base + ".fdb", base + ".in.h5", base + ".out.h5m");

    // OxBOLT's results stay in its own files: no results container, after a run or without one
    // (ReadResponse gives none).
    RunEnd end;
    end.fdbFile = base + ".fdb";
    end.resultsFile = meta.rsltFile;
    end.runTimer = "Run oxbolt";
    end.fileOnly = options->file_only;
    end.ownResults = true;
    end.keepRecordWhenNotRun = true;
    end.run = [&] { return ExecuteArgs(command.text, command.args, base, options->file_only); };
    FinishRun(end, meta, core_flags, core, progress_level);
    return nullptr;
}

bool OxboltWrapper::ExecuteArgs(const String& command, const List<String>& args, const String& job_file,
                                bool write_only)
{
    WrapperSupport::WriteCommandRecord(job_file.StripExtension(), command);
    if (write_only) return false;
    // OxBOLT leaves no listing to judge its run by: its exit status is the verdict.
    CheckProgramEnd(args.Count() > 0 ? RunProgram(args, String()) : RunProgram(command, String()));
    return true;
}

void OxboltWrapper::RecordOptions(AnalysisOptions* options, Recorder* recorder)
{
    List<String> flags;
    RecordSharedOptions(options, flags, recorder);
}

CodeWrapper::FemModelPtr OxboltWrapper::ConnectGlobalLocal(FemModel*, FemModelPtr, AnalysisOptions*, KELCore*)
{
    return nullptr;
}

bool OxboltWrapper::ReadMeshStress(const String&, const String&, FemModelPtr&, FemResultsPtr&) { return false; }
CodeWrapper::FemResultsPtr OxboltWrapper::ReadResponse(const String&, FemModel*, int*, KELCore*, bool)
{
    return nullptr;
}

}  // namespace KCore
