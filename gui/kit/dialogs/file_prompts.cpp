// The production prompter's file dialogs: a page dialog holding the program's file chooser in
// the mode of the question, run modally over its owner.
#include <memory>

#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"

using namespace FX;
using KTools::String;

namespace {

// Runs the chooser; on Accept fills `chosen` (one path, or the selection in open-several mode).
bool RunChooser(FXWindow* owner, const FileQuestion& question, int mode, KTools::List<String>& chosen)
{
    // A dialog needs an owner window: without one it stands over the root window.
    if (owner == nullptr) owner = FXApp::instance()->getRootWindow();
    KELDialogBox dialog(owner, question.title.CStr(), DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new KELFilePanel(dialog.container, mode == KELFilePanel::SELECT_DIR ? String() : question.patterns,
                                   mode);
    panel->data = &dialog;
    // A double click or Enter in the chooser presses Accept.
    panel->acceptSender = dialog.acceptButton;
    panel->acceptTarget = dialog.acceptButton->getTarget();
    panel->acceptMessage = dialog.acceptButton->getSelector();
    if (!question.extraButton.IsEmpty()) dialog.AddExtraButton(question.extraButton.CStr());
    // The chooser goes to its remembered directory when it is made: the asked one comes after.
    dialog.create();
    if (!question.directory.IsEmpty()) panel->SetDirectory(question.directory, true);
    if (!question.proposedName.IsEmpty()) panel->fileName.Set(question.proposedName);
    if (dialog.execute(PLACEMENT_OWNER) == 0) return false;
    if (mode == KELFilePanel::OPEN_FILES) {
        panel->GetFileNames(chosen);
    } else {
        String path;
        panel->GetFileName(path);
        chosen.Clear();
        chosen.Append(path);
    }
    return true;
}

bool RunForOne(FXWindow* owner, const FileQuestion& question, int mode, String& path)
{
    KTools::List<String> chosen;
    if (!RunChooser(owner, question, mode, chosen) || chosen.Count() == 0 || chosen[0].IsEmpty()) return false;
    path = chosen[0];
    return true;
}

}  // namespace

bool MessageBoxPrompter::OpenFile(FXWindow* owner, const FileQuestion& question, String& path)
{
    return RunForOne(owner, question, question.directoryOnly ? KELFilePanel::SELECT_DIR : KELFilePanel::OPEN_FILE,
                     path);
}

bool MessageBoxPrompter::OpenFiles(FXWindow* owner, const FileQuestion& question, KTools::List<String>& paths)
{
    KTools::List<String> chosen;
    if (!RunChooser(owner, question, KELFilePanel::OPEN_FILES, chosen)) return false;
    paths = chosen;
    return true;
}

bool MessageBoxPrompter::SaveFile(FXWindow* owner, const FileQuestion& question, String& path)
{
    return RunForOne(owner, question, KELFilePanel::SAVE_FILE, path);
}
