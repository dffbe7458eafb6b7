#pragma once
// The status pop-up of long core operations (flaw insertion, growth): lines of text that the
// operation's status handler adds and changes, and a Cancel button. The operation keeps the GUI
// alive by calling Show from its callbacks; a false answer means the user pressed Cancel, and a
// cancelled pop-up stays cancelled. The lines are labels owned by the pop-up's window tree.
// Work that only waits (an analysis code's run, a file's read) keeps it alive through the core's
// cancel poll instead: KELWorkStatus. Under its lines a pop-up says the stage the work is at and
// the seconds it has run (WorkProgress), brought up to date each time it takes events; while it
// is up, work begun inside the work reports its stage there instead of opening a pop-up of its
// own (WorkStatusOwner). It stays on the screen: no wider than a message box may be, a longer
// progress or note line cut with a mark, and moved back onto the screen when it grows.
#include <memory>
#include <optional>
#include <string>

#include <fx.h>

#include "gui/base/work_progress.hpp"
#include "gui/base/work_watch.hpp"
#include "ktools/base/list.hpp"

class KELStatusMessage : public FX::FXDialogBox, public WorkStatusPopup {
    FXDECLARE(KELStatusMessage)

public:
    enum { ID_CANCEL_STATUS = FX::FXDialogBox::ID_LAST, ID_LAST };  // 62

    /// The title is shown unchanged.
    KELStatusMessage(FX::FXWindow* owner, const char* title);

    /// Appends a line; the status handler reaches it later through `lines`, in order.
    FX::FXLabel* AddLine(const FX::FXString& text);
    /// With `changed` true (a line has changed) raises and repaints the pop-up and handles the
    /// pending events of the pop-up only; with false handles every pending event of the
    /// application. Answers false once the user has pressed Cancel (then no event is handled).
    /// The first call that handles events makes the windows; the pop-up stays hidden until its
    /// owner shows it (`show`).
    bool Show(bool changed);

    long onCmdCancel(FX::FXObject*, FX::FXSelector, void*);

    bool Cancelled() const { return cancelled; }

    /// WorkStatusPopup: the stage of the progress line (timed from now when it is new), and the
    /// modal refresh (Show(true)) that a wait or nested work takes events through.
    void ShowStage(const std::string& stage) override;
    std::string ShownStage() const override { return progress.Stage(); }
    bool TakeEvents() override { return !Show(true); }
    /// WorkStatusPopup: what the outside program of the stage said last, under the progress line.
    void ShowNote(const std::string& note) override;

    /// Makes room for a progress line as wide as `text`: the pop-up is that wide from the start,
    /// so that the stages of the work do not widen it while the work runs. A window widened then
    /// stays blank until the work next takes events, which for a long stage looks as if the
    /// pop-up had gone. The widest of the texts given counts.
    void ReserveProgressWidth(const std::string& text);

    /// The progress line under the lines: the stage and the seconds the work has run.
    FX::FXString ProgressText() const { return progressLine != nullptr ? progressLine->getText() : FX::FXString(); }
    /// The note under the progress line; empty (and the line hidden) when there is none.
    FX::FXString NoteText() const { return noteLine != nullptr ? noteLine->getText() : FX::FXString(); }

    KTools::List<FX::FXLabel*> lines;

protected:
    KELStatusMessage() = default;

private:
    void RefreshProgress();
    void CreateOnce();
    void GrowToFit();
    /// The width that shows the whole title in the window manager's frame.
    FX::FXint TitleWidth() const;
    /// The widest the pop-up may be on this screen (the share a message box takes); 0 while the
    /// screen is not known.
    FX::FXint ScreenRoom() const;
    /// `text` as `line` shows it: cut with a mark to the room the screen leaves it.
    std::string FittedLine(const FX::FXLabel* line, const std::string& text) const;

    FX::FXVerticalFrame* labelArea = nullptr;
    FX::FXLabel* progressLine = nullptr;
    FX::FXLabel* noteLine = nullptr;
    WorkProgress progress;
    FX::FXint reservedProgressWidth = 0;  ///< text width the progress line has room for
    bool cancelled = false;
    bool created = false;
};

/// One piece of long work under its own status pop-up, for the scope: `title` and the one lit
/// line `line` (both shown unchanged), centred on the screen and painted at once, kept alive
/// (Show(true)) while the work asks the cancel poll (LongWorkWatch), so every window repaints
/// while only the pop-up takes input, and its Cancel is the stop: the work then ends with
/// KTools::WorkCancelled. The pop-up goes with the scope. Work begun while another pop-up owns
/// the work (WorkStatusOwner) opens none: the owner shows the line as its stage and its Cancel
/// stops this work too. An owner whose windows are not made (nothing of it on the screen) gets
/// neither pop-up nor watch.
class KELWorkStatus {
    NestedWorkStage nested_;  ///< first: it decides whether there is a pop-up of its own

public:
    KELWorkStatus(FX::FXWindow* owner, const char* title, const char* line);
    ~KELWorkStatus();
    KELWorkStatus(const KELWorkStatus&) = delete;
    KELWorkStatus& operator=(const KELWorkStatus&) = delete;

    /// Whether the work was stopped, and why (LongWorkWatch::StopText).
    bool Stopped() const { return watch_ && watch_->Stopped(); }
    std::string StopText(const std::string& cancelled) const
    {
        return watch_ ? watch_->StopText(cancelled) : cancelled;
    }

    KELStatusMessage* window;  ///< owned; null for an owner not made and for nested work

private:
    std::optional<WorkStatusOwner> owns_;
    std::unique_ptr<LongWorkWatch> watch_;
};
