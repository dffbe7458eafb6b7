#pragma once
// The status pop-up of long core operations (flaw insertion, growth): lines of text that the
// operation's status handler adds and changes, and a Cancel button. The operation keeps the GUI
// alive by calling Show from its callbacks; a false answer means the user pressed Cancel, and a
// cancelled pop-up stays cancelled. The lines are labels owned by the pop-up's window tree.
#include <fx.h>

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

    FX::FXVerticalFrame* labelArea = nullptr;
    bool cancelled = false;
    bool created = false;
};
