/*
 * Loads a mission load file into the core, answers the two state-mapping calls with a log line
 * alone, and hands out the core as each of its family fronts. A load is logged, recorded while a
 * session record runs, and only then opened and parsed. The front functions hold no state: each
 * returns a base part of the same core, so a change made through one front shows through the
 * others.
 */
#include "core/app/kel_core.hpp"
#include "core/params/model_io_params.hpp"

#include <fstream>

#include "core/app/exception_messages.hpp"
#include "fracture/fatigue/mission_file.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "records/base/file_read_error.hpp"

namespace KCore {

void KELCore::SetLoadSchedule(const KTools::String& file)
{
    KTools::Logger::Instance().Info("SetLoadSchedule (%s)", file.CStr());
    // Recorded before the file is read, as the other settings are, so a replay meets the same.
    if (recordingOn) {
        recorder.BeginCommand("SetLoadSchedule");
        recorder.AddFileArg(KParams::FileNameKeyword(KParams::kFnFileName), file);
        recorder.EndCommand();
    }
    std::ifstream in;
    // Outside the try, so what this throws reaches the caller without the log lines below.
    OpenInputFile(in, file);
    try {
        LoadMissionFile(in);
    } catch (const LoadSchedule::FormatException&) {
        // Both parse failures reach the caller as FileReadError; only the log tells bad form from
        // missing values.
        KTools::Logger::Instance().Error("Badly formed mission load file %s", file.CStr());
        throw FileReadError(file);
    } catch (const KTools::FileIterator::NumValuesExc&) {
        KTools::Logger::Instance().Error("Missing values in mission load file %s", file.CStr());
        throw FileReadError(file);
    }
}

void KELCore::MapState(const KTools::List<MapFlags>&, int)
{
    KTools::Logger::Instance().Info("%s", "Map State not functional");
}

void KELCore::MapStateGlobal() { KTools::Logger::Instance().Info("%s", "Map State Global not functional"); }

// Each family front is the core object seen through one family.
ModelFront& ModelFrontOf(KELCore& core) { return core; }

// The overload for a const core gives access to the front's const operations only.
const ModelFront& ModelFrontOf(const KELCore& core) { return core; }

// The implicit upcast needs the full KELCore definition and may shift the address, so a cast
// between unrelated pointer types cannot replace it.
InsertFront& InsertFrontOf(KELCore& core) { return core; }

const InsertFront& InsertFrontOf(const KELCore& core) { return core; }

AnalysisFront& AnalysisFrontOf(KELCore& core) { return core; }

const AnalysisFront& AnalysisFrontOf(const KELCore& core) { return core; }

FractureFront& FractureFrontOf(KELCore& core) { return core; }

const FractureFront& FractureFrontOf(const KELCore& core) { return core; }

TractionsFront& TractionsFrontOf(KELCore& core) { return core; }

const TractionsFront& TractionsFrontOf(const KELCore& core) { return core; }

FrettingFront& FrettingFrontOf(KELCore& core) { return core; }

const FrettingFront& FrettingFrontOf(const KELCore& core) { return core; }

GrowthFront& GrowthFrontOf(KELCore& core) { return core; }

const GrowthFront& GrowthFrontOf(const KELCore& core) { return core; }

SettingsFront& SettingsFrontOf(KELCore& core) { return core; }

const SettingsFront& SettingsFrontOf(const KELCore& core) { return core; }

}  // namespace KCore
