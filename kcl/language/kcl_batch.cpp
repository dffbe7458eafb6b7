#include "kcl/language/kcl_batch.hpp"

#include <cerrno>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "core/app/exception_messages.hpp"
#include "core/app/state/settings_front.hpp"
#include "core/app/state/fracture_front.hpp"
#include "kcl/language/kcl_command.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/io/stop_signals.hpp"

namespace {

KTools::List<KTools::String> Lines(const KTools::String& first, const KTools::String& second)
{
    KTools::List<KTools::String> lines;
    lines.Append(first);
    lines.Append(second);
    return lines;
}

// Every command of the table writes its echo and messages to `log`.
void SetLogs(const KTools::Dict<KTools::String, std::unique_ptr<KclCommand>>& commands, std::ostream* log)
{
    commands.VisitInStorageOrder([log](const KTools::String&, const std::unique_ptr<KclCommand>& command) {
        if (command != nullptr) command->log = log;
    });
}

// A note of how the run goes (KTools::IsProgressNote): a program still running or a line it
// wrote, a growth step begun.
class ProgressNotes : public KTools::LogFilter {
public:
    explicit ProgressNotes(bool withWarnings) : withWarnings_(withWarnings) {}
    bool Accept(const KTools::LogRecord& record) override
    {
        if (record.level == KTools::kLogWarning) return withWarnings_;
        return record.level == KTools::kLogInfo && KTools::IsProgressNote(record.message.CStr());
    }

private:
    bool withWarnings_;
};

// The warnings of the run in the playback log, each where it came among the echoes: the log is
// what the user reads after a batch run, and a warning only on standard error is lost with the
// terminal. Errors have their box in the log already. The notes of how the run goes go there
// too, as a script's logger gets them: that an outside program is still running, so that a long
// solve is not taken for a hang, the lines of a program whose output is followed (a solve that
// waits for memory says so), and each growth step as it begins.
class PlaybackLogWarnings : public KTools::LogHandler {
public:
    explicit PlaybackLogWarnings(std::ostream& log) : KTools::LogHandler(KTools::kLogInfo), log_(log)
    {
        AddFilter(std::make_unique<ProgressNotes>(true));
    }
    void Close() override {}
    void Emit(const KTools::String& line) override { log_ << line.CStr() << '\n' << std::flush; }

private:
    std::ostream& log_;
};

// The same notes on standard error, so that the terminal of a run that lasts minutes is not
// silent; the warnings have their handler there already (the program's start-up installs it).
class TerminalProgress : public KTools::LogStdErrHandler {
public:
    TerminalProgress() : KTools::LogStdErrHandler(KTools::kLogInfo)
    {
        AddFilter(std::make_unique<ProgressNotes>(false));
    }
};

// Installs `handler` on the process's logger while it lives.
class HandlerScope {
public:
    explicit HandlerScope(std::unique_ptr<KTools::LogHandler> handler) : handler_(handler.get())
    {
        KTools::Logger::Instance().AddHandler(std::move(handler));
    }
    ~HandlerScope() { KTools::Logger::Instance().RemoveHandler(handler_); }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    const KTools::LogHandler* handler_ = nullptr;
};

}  // namespace

int KclPlayBatch(KCore::KELCore& core, KTools::Dict<KTools::String, std::unique_ptr<KclCommand>>& commands,
                 const KTools::String& fileName)
{
    // SIGINT, SIGTERM and SIGHUP are caught for the whole playback: the command that runs ends
    // the analysis code and puts the last good files back, then the playback ends with 128 + n.
    const KTools::StopSignalScope stopSignals(false);
    errno = 0;
    std::ofstream log(kKclBatchLogName, std::ios::out | std::ios::trunc);
    if (!log.is_open()) {
        // Without its log a batch run would leave no trace of what it did: it ends before it starts.
        const int why = errno;
        const KTools::List<KTools::String> lines =
            Lines("File Error: ", KTools::String::Format("    Cannot open file (%s): %s", kKclBatchLogName,
                                                         why != 0 ? KTools::SystemErrorText(why).CStr() : "unknown reason"));
        KclCommand::PrintErrorBox(lines, nullptr);
        ExitWithStatus(core, 2, lines);
    }
    const HandlerScope warnings(std::make_unique<PlaybackLogWarnings>(log));
    const HandlerScope progress(std::make_unique<TerminalProgress>());
    // The stage lines the commands write to the log reach the terminal too.
    const KclInsertStatus::EchoScope stages(&std::cerr);
    SetLogs(commands, &log);
    std::ifstream input(fileName.CStr(), std::ios::in | std::ios::binary);
    if (!input.is_open()) {
        const KTools::List<KTools::String> lines =
            Lines("File Error: ", KTools::String::Format("    Cannot open file (%s)", fileName.CStr()));
        KclCommand::PrintErrorBox(lines, &log);
        ExitWithStatus(core, 2, lines);
    }
    std::unique_ptr<KclPlayback>& holder = GetPlaybackHolder();
    holder = std::make_unique<KclPlayback>(&commands, &log, &core);
    const bool played = holder->Run(input, fileName);
    holder->StopAtSignal(nullptr);
    holder.reset();
    SetLogs(commands, nullptr);
    if (!played) return 5;
    try {
        KCore::SettingsFrontOf(core).Exit();
        // Exit wrote ERROR_STATUS: a computation failed that the script went on after.
        if (KCore::FractureFrontOf(core).FailedComputations().Count() > 0) return 5;
    } catch (const KTools::ExceptBase& error) {
        KclCommand::PrintErrorBox(Lines("Error: ", ExceptionMessageOf(error)), &log);
        return 5;
    }
    return 0;
}
