// What a driving program reads after a batch run: the status word of how the run ended and its
// message lines (the error box of a failed statement, or why automatic growth stopped). The
// format is the status word, then one line per message; WriteStatusFile writes it whole.
#include "core/app/kel_core.hpp"
#include "core/params/model_io_params.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KCore {

namespace {

// The status words by code; a code outside the table has the empty word.
const char* StatusText(int code)
{
    static const char* const kTexts[] = {"SUCCESS",         "ERROR_FILE_FORMAT", "ERROR_FILE_NAME",
                                         "ERROR_PARAMETER", "ERROR_PARSE",       "ERROR_STATUS"};
    return code >= 0 && code < 6 ? kTexts[code] : "";
}

// The growth stop reasons a status reports, in the order they are listed.
struct StopReason {
    int bit;
    const char* text;
};
constexpr StopReason kStopReasons[] = {
    {0x40, "MAX_STEPS"}, {0x04, "KCRIT"},     {0x10, "THRESH"},     {0x80, "MAX_CYCLES"},
    {0x100, "MAX_TIME"}, {0x200, "MAX_DEPTH"}, {0x400, "HCF_THRESH"}, {0x800, "INSERT_FAILED"},
};
static_assert(KELCore::kStopInsertFailed == 0x800);

}  // namespace

void KELCore::SetStatusFile(const KTools::String& fileName)
{
    KTools::Logger::Instance().Info("SetStatusFile (%s)", fileName.CStr());
    // Recording is on while the session record is open.
    if (recorder.commandStream != nullptr) {
        recorder.BeginCommand("SetStatusFile");
        recorder.AddFileArg(KParams::FileNameKeyword(KParams::kFnFileName), fileName);
        recorder.EndCommand();
    }
    statusFileName = fileName;
}

void KELCore::WriteErrorStatus(int code, const KTools::List<KTools::String>& messages)
{
    // The watcher has the lines even when the status file cannot be written below.
    if (errorStatusWatch) errorStatusWatch(code, messages);
    const KTools::String status = StatusText(code);
    if (status != "SUCCESS") {
        // A code outside the table (a stop by a signal) has no word: the log's last line names
        // the end by the run's own message instead, never a bare "Error: ".
        KTools::String shown = status;
        for (int i = messages.Count() - 1; shown.IsEmpty() && i >= 0; --i) {
            const KTools::String line = KTools::TrimBlanks(messages[i]);
            if (!line.IsEmpty() && line != "Error:") shown = line;
        }
        if (shown.IsEmpty()) shown = KTools::String::Format("status %d", code);
        KTools::Logger::Instance().Error(KTools::Translate("Error: %s"), shown.CStr());
    }
    WriteStatusFile(status, messages);
}

void KELCore::WatchErrorStatus(ErrorStatusWatch watch)
{
    errorStatusWatch = std::move(watch);
}

void KELCore::Exit()
{
    KTools::Logger::Instance().Info("Exit");
    // A computation that failed without raising (a script goes on after it) fails the run.
    if (failedComputations.Count() > 0) {
        WriteErrorStatus(5, failedComputations);
        return;
    }
    KTools::List<KTools::String> reasons;
    for (const StopReason& reason : kStopReasons)
        if ((growthStopReasons & reason.bit) != 0) reasons.Append(reason.text);
    WriteStatusFile("SUCCESS", reasons);
}

}  // namespace KCore
