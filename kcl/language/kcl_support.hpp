#pragma once
// What the script commands and the playback engine do when a statement cannot run: the boxed
// error report, and the fatal exit that first hands the error status to the core. How the exit
// ends is the process's choice, through one process-wide fatal handler: a batch run ends with
// the status as exit code (the default); a playback inside the running program installs a
// handler that stops the playback instead, so that a typo in a record does not take the
// program and its unsaved model with it. Also the parser of stress-intensity unit keywords.
#include <cstdint>
#include <exception>
#include <ostream>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KCore {
class KELCore;
}

/// What ExitWithStatus does once the status is written; it must not return normally.
using KclFatalHandler = void (*)(int status);

/// Installs `handler` as the process's fatal handler (nullptr: the default, KclEndProcess) and
/// answers the one it replaces.
KclFatalHandler KclSetFatalHandler(KclFatalHandler handler);

/// The default fatal handler: flushes the standard streams and every stdio stream and ends the
/// process at once with `status` as exit code, destroying nothing first.
[[noreturn]] void KclEndProcess(int status);

/// Thrown by the fatal handler of a playback inside the running program: the playback stops at
/// the failing statement, its box and status written. Derives from no Kelvane exception, so no
/// command's error handling takes it for its own.
class KclPlaybackStopped : public std::exception {
public:
    explicit KclPlaybackStopped(int exitStatus) : status(exitStatus) {}
    const char* what() const noexcept override { return "playback stopped"; }
    int status;
    /// The lines of the failing statement's report, so that the running program can show them
    /// (filled by the playback engine on the way out; empty when the stop came from elsewhere).
    KTools::List<KTools::String> lines;
};

/// The fatal handler of a playback inside the running program: throws KclPlaybackStopped.
[[noreturn]] void KclStopPlayback(int status);

/// Installs a fatal handler for the scope and puts the previous one back at its end.
class KclFatalHandlerScope {
public:
    explicit KclFatalHandlerScope(KclFatalHandler handler) : previous_(KclSetFatalHandler(handler)) {}
    ~KclFatalHandlerScope() { KclSetFatalHandler(previous_); }
    KclFatalHandlerScope(const KclFatalHandlerScope&) = delete;
    KclFatalHandlerScope& operator=(const KclFatalHandlerScope&) = delete;

private:
    KclFatalHandler previous_;
};

/// While one lives, a command's error box (KclCommand::PrintErrorBox) is not written on standard
/// error: the caller hands the box's lines on itself, as the error a script's call raises, and
/// the user reads them once.
class KclBoxesRaisedScope {
public:
    KclBoxesRaisedScope();
    ~KclBoxesRaisedScope();
    KclBoxesRaisedScope(const KclBoxesRaisedScope&) = delete;
    KclBoxesRaisedScope& operator=(const KclBoxesRaisedScope&) = delete;
    /// Whether a scope lives.
    static bool Active();

private:
    bool previous_;
};

/// Calls the fatal handler with `status`, the status file untouched. Does not return.
[[noreturn]] void KclFatalExit(int status);

/// Writes the error status `status` with `lines` through the core's WriteErrorStatus, then
/// calls the fatal handler with `status`. A status file that cannot be written (logged by the
/// core) does not keep the process from ending. Does not return.
[[noreturn]] void ExitWithStatus(KCore::KELCore& core, int status, const KTools::List<KTools::String>& lines);

/// The packed units code of a stress-intensity unit keyword (exact case), by the words of
/// KParams::kSifUnitsWords: "METRIC" and "MPA_MM" 0x233, "US_KSI" 0x121, ...; "" 0x121; 0 for a
/// text that names none.
std::uint32_t ParseSifUnits(const KTools::String& text);

/// An error box on `out`: a rule of 77 "=", each line, then, when `context` is given, an empty
/// line, a rule of 77 "-" and each context line, then the "=" rule and an empty line. Every
/// line end flushes.
void KclWriteBox(std::ostream& out, const KTools::List<KTools::String>& lines,
                 const KTools::List<KTools::String>* context = nullptr);
