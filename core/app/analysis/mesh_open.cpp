// Bringing results into the core: the analysis results and contour-integral data of the current
// model, and the mission load file of the load schedule. (A new analysis from a mesh is opened by
// core/app/model_open.cpp.)
//
// Every file name is a path opened as given (never handed to a shell) and as a regular file
// first, so a name that does not open is refused with BadFilename before anything is read.
#include <fstream>
#include <memory>
#include <optional>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/params/model_io_params.hpp"
#include "coupling/fem_model_adapters.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "coupling/model_merger.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "fracture/fatigue/mission_file.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/file_fingerprint.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/timers.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/retained_nodes_file.hpp"
#include "records/fronts/crack_front_ids.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"

namespace KCore {

using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

using KTools::ScopedTimer;


}  // namespace

bool KELCore::ReadMemResponse(std::unique_ptr<KTools::FemResults>& holder)
{
    KTools::Logger::Instance().Info("%s", "Read in-memory response");
    if (recordingOn) {
        recorder.BeginCommand("ReadMemResponse");
        recorder.EndCommand();
    }
    if (!analysisMeta) analysisMeta = std::make_unique<AnalysisMeta>();
    if (analysisMeta->analType == 0) analysisMeta->analType = modelType;
    // The point queries must not keep the address of results about to be destroyed.
    if (origModelQueries) origModelQueries->results = nullptr;
    results = std::move(holder);
    // The result bits say that results are there to be read; without results none may stay.
    modelState &= ~kStateResultBits;
    if (results) modelState |= kStateDisplacements;
    if (origModel)
        origModelQueries = std::make_unique<KTools::MeshTools>(KTools::MeshTools::Borrow{}, *origModel, results.get());
    return true;
}

void KELCore::ReadResponse(const String& fileName, bool renumber)
{
    ScopedTimer timer("Read response file");
    KTools::Logger::Instance().Info("Read response file (%s)", fileName.CStr());
    if (recordingOn) {
        recorder.BeginCommand("ReadResponse");
        recorder.AddFileArg(KParams::FileNameKeyword(KParams::kFnFileName), fileName);
        recorder.EndCommand();
    }
    if (!analysisMeta) analysisMeta = std::make_unique<AnalysisMeta>();
    analysisMeta->analType = modelType;
    CheckOpens(fileName);
    results = std::make_unique<KTools::FemResults>();
    resultsSource.reset();
    std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(modelType);
    if (!wrapper) return;
    // A read that fails or that the user cancels leaves no results and no bit that says there
    // are some; the cancel goes on as itself, not as a file that could not be read.
    const auto dropResults = [this] {
        results.reset();
        modelState &= ~kStateResultBits;
    };
    std::optional<KTools::FileFingerprint> before;
    try {
        before = KTools::FingerprintOfFile(fileName.CStr(), true);
        results = wrapper->ReadResponse(fileName, model.get(), &modelState, this, renumber);
    } catch (const CancelException&) {
        dropResults();
        throw;
    } catch (const KTools::ExceptBase& e) {
        // The reader's own reason ("the file holds no results") stays with the file's error.
        dropResults();
        FileReadError error(fileName);
        error.reason = e.reason;
        throw error;
    } catch (...) {  // any other failure of the reader, foreign ones too: unreadable
        dropResults();
        throw FileReadError(fileName);
    }
    try {
        NoteResultsRead(fileName, fileName, before);
    } catch (...) {  // results of a file that changed while read: none, then passed on
        dropResults();
        throw;
    }
    analysisMeta->rsltFile = fileName;
}

void KELCore::ReadModalResponse(const String& steadyFileName, const String& modalFileName, bool mapToSubmodel)
{
    KTools::Logger::Instance().Info("Read steady + modal response files (%s, %s)", steadyFileName.CStr(),
                                    modalFileName.CStr());
    if (recordingOn) {
        recorder.BeginCommand("ReadModalResponse");
        recorder.AddFileArg("steady_file_name", steadyFileName);
        recorder.AddFileArg("modal_file_name", modalFileName);
        recorder.EndCommand();
    }
    if (!analysisMeta) analysisMeta = std::make_unique<AnalysisMeta>();
    analysisMeta->analType = modelType;
    CheckOpens(steadyFileName);
    CheckOpens(modalFileName);
    results = std::make_unique<KTools::FemResults>();
    resultsSource.reset();
    std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(modelType);
    if (!wrapper) return;
    try {
        results = wrapper->ReadModalResponse(steadyFileName, modalFileName, model.get(), &modelState, this,
                                             mapToSubmodel);
    } catch (...) {  // whatever ends the read: no results, then passed on
        // As a failed or cancelled ReadResponse: no results, no bit that says there are some.
        results.reset();
        modelState &= ~kStateResultBits;
        throw;
    }
}

void KELCore::ReadCIData(const String& fileName, List<KTools::Vec3D>& points, List<List<double>>& values,
                         bool mapToSubmodel)
{
    ScopedTimer timer("Read contour integral data");
    KTools::Logger::Instance().Info("Read contour integral data from (%s)", fileName.CStr());
    if (recordingOn) {
        recorder.BeginCommand("ReadCIData");
        recorder.AddFileArg(KParams::FileNameKeyword(KParams::kFnFileName), fileName);
        recorder.EndCommand();
    }
    CheckOpens(fileName);
    if (!crackGrowth) crackGrowth = std::make_unique<CrackGrowth>();
    if (std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(modelType)) {
        try {
            wrapper->ReadCIData(fileName, model.get(), this, points, values, mapToSubmodel);
        } catch (...) {  // any failure of the reader, foreign ones too: unreadable
            throw FileReadError(fileName);
        }
    }
    if (points.Count() == 0 || values.Count() == 0)
        KTools::Logger::Instance().Warning("%s", KTools::Translate("Failed to read CI data"));
    else
        KTools::Logger::Instance().Info("CI data for %d nodes along front for %d contour rings", points.Count(),
                                        values[0].Count());
}

void KELCore::LoadMissionFile(std::istream& in)
{
    // Read aside first: a file cut short must not cost the schedule in force.
    auto schedule = std::make_unique<LoadSchedule>();
    ReadMissionLoadPairs(*schedule, in);
    loadSchedule = std::move(schedule);
}

}  // namespace KCore
