#pragma once
// The status pop-up of long core operations (flaw insertion, growth): lines of text that the
// operation's status handler adds and changes, and a Cancel button. The operation keeps the GUI
// alive by calling Show from its callbacks; a false answer means the user pressed Cancel, and a
// cancelled pop-up stays cancelled. The lines are labels owned by the pop-up's window tree.
// Work that only waits (an analysis code's run, a file's read) keeps it alive through the core's
// cancel poll instead: KELWorkStatus.
#include <memory>
#include <string>

#include <fx.h>

#include "gui/base/work_watch.hpp"
#include "ktools/base/list.hpp"

class KELStatusMessage : public FX::FXDialogBox {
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

    KTools::List<FX::FXLabel*> lines;

protected:
    KELStatusMessage() = default;

private:
    void CreateOnce();
    void GrowToFit();
    /// The width that shows the whole title in the window manager's frame.
    FX::FXint TitleWidth() const;

    FX::FXVerticalFrame* labelArea = nullptr;
    bool cancelled = false;
    bool created = false;
};

/// A status pop-up kept alive while the core waits on long work (LongWorkWatch): each poll
/// refreshes it (Show(true)), so every window repaints while only the pop-up takes input (no
/// other command can start meanwhile), and its Cancel is the stop.
class KELStatusEvents : public LongWorkWindow {
public:
    explicit KELStatusEvents(KELStatusMessage* window) : window_(window) {}
    bool TakeEvents() override { return !window_->Show(true); }

private:
    KELStatusMessage* window_;  ///< not owned
};

/// One piece of long work under its own status pop-up, for the scope: `title` and the one lit
/// line `line` (both shown unchanged), centred on the screen and painted at once, kept alive
/// and cancelled as KELStatusEvents says while the work asks the cancel poll. The work then
/// ends with KTools::WorkCancelled at the user's Cancel. The pop-up goes with the scope. An
/// owner whose windows are not made (nothing of it on the screen) gets neither pop-up nor watch.
class KELWorkStatus {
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

    KELStatusMessage* window;  ///< owned; null for an owner not made

private:
    KELStatusEvents events_;
    std::unique_ptr<LongWorkWatch> watch_;
};
