// The progress pop-up of long GUI jobs.
#include "gui/kit/dialogs/kel_progress_dialog.hpp"

#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

// Runs until the queue is empty and never waits for a new event. The dialog is not modal, so
// handlers of other windows can run in here too, in the middle of the job.
void HandlePendingEvents(FXApp* app)
{
    while (app->peekEvent()) app->runOneEvent(false);
}

}  // namespace

FXDEFMAP(KELProgressDialog) KELProgressDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, KELProgressDialog::ID_CANCEL_PROGRESS, KELProgressDialog::onCmdCancel),
};

FXIMPLEMENT(KELProgressDialog, FXDialogBox, KELProgressDialogMap, ARRAYNUMBER(KELProgressDialogMap))

KELProgressDialog::KELProgressDialog(FXWindow* owner, const FXString& title, const FXString& text, bool cancellable)
    : FXDialogBox(owner, title, DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10)
{
    FXVerticalFrame* content = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10);
    message = new FXLabel(content, text, nullptr, LAYOUT_CENTER_X, 0, 0, 0, 0, 2, 2, 2, 2);
    FXHorizontalFrame* barFrame =
        new FXHorizontalFrame(content, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0,
                              DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, 4, 4);
    bar = new FXProgressBar(barFrame, nullptr, 0, LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    if (cancellable) {
        // Without this button nothing in the class sends the cancel command.
        new FXButton(content, KTools::Translate("Cancel"), nullptr, this, ID_CANCEL_PROGRESS,
                     FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_X, 0, 0, 0, 0, 12, 12, 2, 2);
    }
}

// The bar is reset before the dialog is shown, so a second run does not flash the previous run's
// value.
void KELProgressDialog::Start()
{
    create();
    bar->setProgress(0);
    show(PLACEMENT_SCREEN);
    HandlePendingEvents(getApp());
    getApp()->flush();
    // Cleared after the pending events, so a Cancel press still queued from before does not stop
    // the new run.
    cancelled = false;
}

bool KELProgressDialog::SetProgress(int percent)
{
    // A negative value must become 0 before the cast, since -1 as unsigned would be a huge number.
    bar->setProgress(static_cast<FXuint>(percent < 0 ? 0 : percent));
    HandlePendingEvents(getApp());
    // Tested after the events, because the press is handled among them. The flag stays set, so
    // later calls also answer false until Start.
    if (cancelled) return false;
    getApp()->flush();
    return true;
}

void KELProgressDialog::Close() { hide(); }

// Only records the press; the dialog stays up until the job sees the false answer and calls Close.
long KELProgressDialog::onCmdCancel(FXObject*, FXSelector, void*)
{
    cancelled = true;
    return 1;
}
