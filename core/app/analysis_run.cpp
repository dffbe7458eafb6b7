// Sending the model out of the core: the analysis run through the analysis code's wrapper, and
// the saving commands (the database file with its mesh, the mesh alone, the growth parameters).
// Every code-specific step goes through KCore::CodeWrapper. Every saved file is written through
// the atomic writer, so that a save that fails leaves the files of the save before as they were.
#include <fstream>
#include <memory>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/timers.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/tractions/crack_traction_list.hpp"

namespace KCore {

using KTools::FemModel;
using KTools::FemResults;
using KTools::List;
using KTools::String;

namespace {

// Codes of the core's exception message table raised here.
constexpr int kUnsupportedModelType = 141;
constexpr int kNoMeshData = 144;
constexpr int kNotAllGrowthData = 208;

// The calls the run makes of the wrapper: an analysis of its own (the automatic growth driver
// passes 2), written by the mesh writer's full model kind.
constexpr int kCommandRunKind = 1;
constexpr int kFullModelWrite = 1;
// The read of a global model to merge into: its whole deck, without mesh checks.
constexpr int kGlobalReadMode = 4;
constexpr int kNoMeshChecks = 0;

// One named stopwatch of the process timers at level 0, stopped however the scope ends.
class ScopedTimer {
public:
    explicit ScopedTimer(const char* name) : token_(KTools::Timers::Instance().Start(name, 0)) {}
    ~ScopedTimer() { KTools::Timers::Instance().Stop(token_); }
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;

private:
    int token_;
};

// The wrapper of a model-type code; 141 naming `detail` for a code without one.
std::unique_ptr<CodeWrapper> WrapperFor(int modelType, const String& detail)
{
    std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(modelType);
    if (!wrapper) throw ExceptionBase(kUnsupportedModelType, detail);
    return wrapper;
}

}  // namespace

void KELCore::RunAnalysis(int modelType, const String& fileName, AnalysisOptions* options)
{
    KEL_ASSERT(options != nullptr);
    ScopedTimer timer("Run analysis");
    KTools::Logger::Instance().Info("RunAnalysis (%s)", fileName.CStr());
    std::unique_ptr<CodeWrapper> wrapper = WrapperFor(modelType, fileName);
    // The wrappers answer a run without a model with no results: that is no analysis.
    if (!model) throw ExceptionBase(kNoMeshData, fileName);

    if (recordingOn) {
        recorder.BeginCommand("RunAnalysis");
        recorder.AddRawArg("model_type", RecordedModelTypeName(modelType), Recorder::STRING);
        recorder.AddFileArg("file_name", fileName);
        wrapper->RecordOptions(options, &recorder);
        recorder.EndCommand();
    }

    if (options->crack_face_tractions) ApplyCrackTractions(false);
    if (options->crack_face_contact) ApplyCrackFaceContact();

    String globalName = options->global_model;
    if (modelType == kModelAnsys && globalName.Length() > 0 && globalName.Extension().IsEmpty())
        globalName += ".cdb";

    std::unique_ptr<AnalysisOptions> copy = options->Clone();
    int flags = modelState;
    std::unique_ptr<FemResults> fresh = wrapper->RunAnalysis(fileName, globalName, copy.get(), false, -1, String(),
                                                             String(), model.get(), &flags, this, kCommandRunKind);
    modelState = flags;
    results = std::move(fresh);
    modelName = fileName.FileName();
}

}  // namespace KCore
