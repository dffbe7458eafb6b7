#pragma once
// What a status pop-up says about the work under it besides its own lines: the stage the work is
// at and the seconds it has run, and which pop-up a piece of work reports to. Work nested in
// other work (the analysis and the remeshing inside a growth step, a read inside a command that
// already shows a pop-up) reports to the pop-up of the outermost work instead of opening one over
// it, so that one piece of work has one pop-up. The rules here need no toolkit.
#include <chrono>
#include <string>

#include "gui/base/work_watch.hpp"

/// The progress line of a status pop-up: "<stage>: 12 s", the whole seconds the stage has run,
/// with "(95 s in all)" once the work has run longer than its present stage; "Elapsed: 12 s"
/// before any stage is set. Times are taken from the steady clock unless given.
class WorkProgress {
public:
    using Clock = std::chrono::steady_clock;

    explicit WorkProgress(Clock::time_point start = Clock::now());

    /// A new stage, timed from `now`; the same text again keeps the stage's time running.
    void SetStage(const std::string& stage, Clock::time_point now = Clock::now());
    const std::string& Stage() const { return stage_; }
    /// The line at `now` (a moment before the start counts as the start).
    std::string Line(Clock::time_point now = Clock::now()) const;

    /// The stage a status line names: the line without its leading blanks and its trailing
    /// dots and blanks ("  Computing SIFs ..." is "Computing SIFs").
    static std::string StageOfLine(const std::string& line);

    /// What the outside program of the stage said last ("abaqus: waiting for 512 MB of ..."),
    /// shown under the progress line; a new stage starts without one.
    void SetNote(const std::string& note) { note_ = note; }
    const std::string& Note() const { return note_; }

private:
    Clock::time_point start_;
    Clock::time_point stageStart_;
    std::string stage_;
    std::string note_;
};

/// A status pop-up as the work nested in it sees it: it shows a stage and takes the GUI's events
/// (LongWorkWindow::TakeEvents answers true once the user pressed its Cancel).
class WorkStatusPopup : public LongWorkWindow {
public:
    virtual void ShowStage(const std::string& stage) = 0;
    virtual std::string ShownStage() const = 0;
    /// Shows what the outside program the work waits for said last (WorkProgress::SetNote).
    virtual void ShowNote(const std::string& note) = 0;
};

/// A line an outside program wrote while the work waits for it (KTools::ProgramLineSink): shown
/// as "program: line" on the pop-up that owns the work; nothing without one.
void ShowProgramLine(const std::string& program, const std::string& line);

/// Makes `popup` the pop-up of the work for the scope: work begun meanwhile reports to it and
/// opens none of its own. Owners nest; the outermost one is the one reported to, so that a pop-up
/// made inside other work (which should not have been made) never covers the work's own.
class WorkStatusOwner {
public:
    explicit WorkStatusOwner(WorkStatusPopup& popup);
    ~WorkStatusOwner();
    WorkStatusOwner(const WorkStatusOwner&) = delete;
    WorkStatusOwner& operator=(const WorkStatusOwner&) = delete;

    /// The pop-up that owns the work now; null when no work shows one.
    static WorkStatusPopup* Current();

private:
    WorkStatusOwner* previous_;
    WorkStatusPopup& popup_;
};

/// Nested work's stage on the pop-up that owns the work, for the scope: the stage shown before
/// comes back at its end. Without an owner it shows nothing and Owner() is null: the work then
/// shows a pop-up of its own.
class NestedWorkStage {
public:
    explicit NestedWorkStage(const std::string& stage);
    ~NestedWorkStage();
    NestedWorkStage(const NestedWorkStage&) = delete;
    NestedWorkStage& operator=(const NestedWorkStage&) = delete;

    WorkStatusPopup* Owner() const { return owner_; }

private:
    WorkStatusPopup* owner_;
    std::string before_;
};
