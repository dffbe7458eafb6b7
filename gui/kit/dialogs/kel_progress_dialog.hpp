#pragma once
// The progress pop-up of long GUI jobs (reading results, writing movies, building animations): a
// message, a bar from 0 to 100 and, when asked for, a Cancel button. The job keeps the GUI alive
// by calling SetProgress, whose false answer means the user pressed Cancel. Start clears the
// cancellation, so one dialog can be started again; callers delete it after Close.
#include <fx.h>

class KELProgressDialog : public FX::FXDialogBox {
    FXDECLARE(KELProgressDialog)

public:
    enum { ID_CANCEL_PROGRESS = FX::FXDialogBox::ID_LAST, ID_LAST };  // 62

    KELProgressDialog(FX::FXWindow* owner, const FX::FXString& title, const FX::FXString& message, bool cancellable);

    /// Shows the dialog centred on the screen with the bar at 0 and clears the cancellation.
    void Start();
    /// Sets the bar (0 to 100) and handles every pending event; false once Cancel was pressed.
    bool SetProgress(int percent);
    void Close();

    long onCmdCancel(FX::FXObject*, FX::FXSelector, void*);

    FX::FXProgressBar* Bar() const { return bar; }

protected:
    KELProgressDialog() = default;

private:
    FX::FXProgressBar* bar = nullptr;
    FX::FXLabel* message = nullptr;
    bool cancelled = false;
};
