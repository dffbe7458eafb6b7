/*
 * Builds the viewer's modal preferences dialog, two tabbed pages above a notice and the Cancel and
 * Accept buttons, and runs it for an owner window. Both buttons send their command to the dialog
 * itself, which ends the modal loop. Only after an accepted run does RunPreferencesDialog copy the
 * toolkit's settings and have the pages apply theirs, while the dialog object still exists. A
 * cancelled run applies nothing.
 */
#include "viewer/lm_preference_dialog.hpp"

#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/kit/dialogs/window_closing.hpp"
#include "gui/prefs/kel_set_gui_color_panel.hpp"
#include "gui/prefs/kel_set_view_panel.hpp"
#include "gui/prefs/toolkit_settings.hpp"
#include "ktools/io/settings.hpp"
#include "viewer/lumara_commands.hpp"

using namespace FX;

// No text of this dialog is translated: the viewer shows its labels as written.

FXDEFMAP(LMPreferenceDialog) LMPreferenceDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, LMPreferenceDialog::onCmdAccept),
};
// Commands not in the map, such as ID_CANCEL, fall through to FXDialogBox.
FXIMPLEMENT(LMPreferenceDialog, FXDialogBox, LMPreferenceDialogMap, ARRAYNUMBER(LMPreferenceDialogMap))

LMPreferenceDialog::LMPreferenceDialog(FXWindow* owner, int ownerWidth, int ownerHeight)
    : FXDialogBox(owner, "Preferences", KelKit::WithCloseButton(FXuint(DECOR_TITLE) | DECOR_BORDER), 0, 0, 0, 0, 10, 10, 10, 10, 4, 4)
{
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* book = new FXTabBook(frame, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);

    // A tab book pairs its children by order, so each tab item must be followed directly by the
    // frame of its page.
    new FXTabItem(book, "Window");
    auto* windowFrame = new FXVerticalFrame(book, FXuint(FRAME_RAISED) | FRAME_THICK, 0, 0, 0, 0, 4, 4, 4, 4);
    windowPage = new KELSetGuiColorPanel(windowFrame, ownerWidth, ownerHeight);

    new FXTabItem(book, "3D View");
    auto* viewFrame = new FXVerticalFrame(book, FXuint(FRAME_RAISED) | FRAME_THICK, 0, 0, 0, 0, 4, 4, 4, 4);
    viewPage = new KELSetViewPanel(viewFrame);

    // Below the tab book, in the same column so that the book's filling leaves them their room.
    new FXHorizontalSeparator(frame, FXuint(SEPARATOR_GROOVE) | LAYOUT_FILL_X);
    auto* noticeRow = new FXHorizontalFrame(frame, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(noticeRow, "Some settings might not take effect until the program is restarted.");
    auto* buttons = new FXHorizontalFrame(frame, FXuint(LAYOUT_FILL_X) | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 0, 0, 0, 0);
    // Right-aligned children are packed from the right edge inwards, so Cancel, made first, stands
    // outermost with Accept to its left.
    new FXButton(buttons, "Cancel", nullptr, this, FXDialogBox::ID_CANCEL,
                 FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT);
    acceptButton = new FXButton(buttons, "Accept", nullptr, this, FXDialogBox::ID_ACCEPT,
                                FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT, 0, 0, 0, 0, 12, 12, 2, 2);
}

LMPreferenceDialog::~LMPreferenceDialog() = default;  // the pages go with the dialog's windows

void LMPreferenceDialog::ApplyAll()
{
    windowPage->Apply();
    viewPage->Apply();
}

// Ends the modal loop with a non-zero result; the pages are not applied here.
long LMPreferenceDialog::onCmdAccept(FXObject* sender, FXSelector sel, void* ptr)
{
    return FXDialogBox::onCmdAccept(sender, sel, ptr);
}

namespace Viewer {

// Returns true only when the user accepted and the pages were applied.
bool RunPreferencesDialog(FXWindow* owner, int ownerWidth, int ownerHeight)
{
    LMPreferenceDialog dialog(owner, ownerWidth, ownerHeight);
    if (UiPrompter::Current().RunModal(dialog) == 0) return false;
    // The toolkit's run-time entries reach the settings file before the pages write theirs.
    CopyToolkitSettings();
    dialog.ApplyAll();
    return true;
}

}  // namespace Viewer
