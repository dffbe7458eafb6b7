#pragma once
// The signals that ask the program to stop (SIGINT, SIGTERM, SIGHUP) while it has work to put
// right first: an outside program's process group to end, the last good run's files to put
// back. The handler only notes the signal and wakes the waiting loop; the loop does the work.
// Process-wide; the scopes are opened and closed by the main thread.
#include <string>

namespace KTools {

/// Catches SIGINT, SIGTERM and SIGHUP for the scope, each only where its action is the default
/// one: an ignored signal (nohup) or another handler's (Python's SIGINT, a script's own) is left
/// as it is. A caught signal is noted (StopSignalCaught), makes CancelRequested answer true and
/// wakes RunChild, which ends its program's group. Scopes nest; the outermost installs and
/// restores. When the outermost scope ends after a signal was caught, the signal's default
/// action is restored and the signal raised again, so the process ends with its status once
/// everything inside has been put right; `reraise` false leaves that to the owner (the batch
/// road ends with its box and status 128 + n).
class StopSignalScope {
public:
    explicit StopSignalScope(bool reraise = true);
    ~StopSignalScope();
    StopSignalScope(const StopSignalScope&) = delete;
    StopSignalScope& operator=(const StopSignalScope&) = delete;

private:
    bool reraise_;
};

/// The first stop signal caught by a StopSignalScope, else 0. Once caught it stays: the process
/// is on its way out.
int StopSignalCaught();

/// The read end of the pipe the handler writes a byte to, for a wait that must wake at the
/// signal; -1 while no scope was ever opened.
int StopSignalWakeFd();

/// Restores the default action of `signal` and raises it: the process ends as by that signal.
[[noreturn]] void EndBySignal(int signal);

/// The signal's name: "SIGKILL"; "signal 40" style text is not made here: "" for a number
/// without a name.
std::string SignalName(int signal);

/// "signal 9 (SIGKILL)", or "signal 40" for one without a name.
std::string SignalText(int signal);

/// How a program that a signal ended is reported: "killed by signal 9 (SIGKILL)", for SIGKILL
/// with the note that the system's out-of-memory killer is its most common sender.
std::string KilledBySignalText(int signal);

}  // namespace KTools
