// The analysis run through the analysis code's wrapper, and the reads of the analysis codes'
// options. Every code-specific step goes through KCore::CodeWrapper.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "ktools/io/run_lock.hpp"
#include "core/app/kel_core.hpp"
#include "core/params/model_io_params.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"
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
constexpr int kNoMeshData = 144;

// The call the run makes of the wrapper: an analysis of its own (the automatic growth driver
// passes 2).
constexpr int kCommandRunKind = 1;

using KTools::ScopedTimer;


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
        recorder.AddRawArg(KParams::RunAnalysisKeyword(KParams::kRaModelType),
                           RecordedModelTypeName(modelType), Recorder::STRING);
        recorder.AddFileArg(KParams::RunAnalysisKeyword(KParams::kRaFileName), fileName);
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
    // The job and its database are this run's while it runs, not for as long as this process
    // lives: another process may run the job once this run has ended.
    const KTools::RunLockScope locks;
    const CodeWrapper::RunScope runScope(*wrapper);
    std::unique_ptr<FemResults> fresh;
    try {
        fresh = wrapper->RunAnalysis(fileName, globalName, copy.get(), false, -1, String(), String(), model.get(),
                                     &flags, this, kCommandRunKind);
    } catch (const CancelException&) {  // the files the cancelled run made go with it
        wrapper->CancelRun();
        throw;
    }
    modelState = flags;
    results = std::move(fresh);
    modelName = fileName.FileName();
}

// The reads of the analysis front: what the core holds, as it holds it.
const AbaqusContactOpts* KELCore::AbaqusContactParams() const { return abaqusCfcParams.get(); }

const AbaqusOutOptions* KELCore::AbaqusOptions() const { return abaqusOptions.get(); }

const AnsysContactOpts* KELCore::AnsysContactParams() const { return ansysCfcParams.get(); }

const AnsysInitialStrainFiles* KELCore::AnsysInitialStrain() const { return ansysInitialStrain.get(); }

const AnsysOutOptions* KELCore::AnsysOptions() const { return ansysOptions.get(); }

const NastranContactOpts* KELCore::NastranContactParams() const { return nastranCfcParams.get(); }

const NastranOutOptions* KELCore::NastranOptions() const { return nastranOptions.get(); }

const OxboltOutOptions* KELCore::OxboltOptions() const { return oxboltOptions.get(); }

const SierraOutOptions* KELCore::SierraOptions() const { return sierraOptions.get(); }

}  // namespace KCore
