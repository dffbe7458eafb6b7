#pragma once
// Long work the GUI waits for inside one command (an analysis code's run, a model file's read,
// the analysis of each step of an automatic growth run): while it runs, the window side takes
// the GUI's pending events each time the work asks the cancel poll (KTools::CancelPollScope;
// the process runner asks about ten times a second while an outside program runs, the readers
// every few thousand lines or records), so the main window keeps repainting, and the user's
// Cancel there is the poll's true answer: the process runner ends the program's process group, a
// reader stops, and the command ends with KTools::WorkCancelled. The window side is an
// interface, so the rules here need no toolkit.
#include <chrono>
#include <string>

#include "ktools/io/platform.hpp"

/// The window a watched piece of work keeps alive.
class LongWorkWindow {
public:
    virtual ~LongWorkWindow() = default;
    /// Handles the GUI's pending events; true once the user has asked for the stop.
    virtual bool TakeEvents() = 0;
};

/// Installs the cancel poll for its scope (the one before comes back at its end; watches nest),
/// and the sink of the lines an outside program writes while the work waits for it: they show on
/// the pop-up that owns the work (ShowProgramLine).
/// Events are taken at most once every `gapMs` milliseconds, so a computation may ask as often
/// as it likes; a poll in between answers what is known. A stop once asked for holds: every
/// later poll answers true without taking events. An event handler that throws during the wait
/// stops the work too (the poll itself never throws); its text is kept and logged as an error.
class LongWorkWatch {
public:
    static constexpr int kDefaultGapMs = 40;
    explicit LongWorkWatch(LongWorkWindow& window, int gapMs = kDefaultGapMs);
    ~LongWorkWatch();
    LongWorkWatch(const LongWorkWatch&) = delete;
    LongWorkWatch& operator=(const LongWorkWatch&) = delete;

    /// Whether the work was told to stop: the user's Cancel or a failed event handler.
    bool Stopped() const { return stopped_; }
    /// Why an event handler failed during the wait; empty when none did.
    const std::string& HandlerFailure() const { return failure_; }
    /// The user's text for a stopped work: `cancelled` (as the caller shows it) after the user's
    /// Cancel, else the failed handler's text.
    std::string StopText(const std::string& cancelled) const;

private:
    static bool Poll();
    bool Ask();

    LongWorkWindow& window_;
    std::chrono::steady_clock::duration gap_;
    std::chrono::steady_clock::time_point lastTaken_{};
    bool taken_ = false;  ///< events were taken at least once
    LongWorkWatch* previous_;
    bool stopped_ = false;
    bool asking_ = false;  ///< a poll from inside the events being taken answers without taking more
    std::string failure_;
    KTools::CancelPollScope scope_;
    KTools::ProgramLineSinkScope lines_;
};
