// The current prompter of the process and the production prompter on the message box.
#include "gui/kit/dialogs/ui_prompter.hpp"

#include <memory>

#include "gui/kit/dialogs/kel_message_box.hpp"
#include "ktools/io/logger.hpp"

using namespace FX;

namespace {

UiPrompter* installed = nullptr;

MessageBoxPrompter& Production()
{
    static MessageBoxPrompter production;
    return production;
}

// The window a box is placed over and belongs to: the owner's top-level window when it is on
// the screen, else the first one on the screen along the chain of owners above it. A box asked
// for from a dialog still being built (its window not yet shown) is thus centred over the window
// that opened the dialog, not pushed into the screen's corner by an owner of no size.
FXWindow* ShownOwner(FXWindow* owner)
{
    for (FXWindow* w = owner; w != nullptr;) {
        FXWindow* shell = w->getShell();
        if (shell->id() != 0 && shell->shown()) return shell;
        w = shell->getOwner();
    }
    return nullptr;
}

}  // namespace

UiPrompter& UiPrompter::Current() { return installed != nullptr ? *installed : Production(); }

UiPrompter* UiPrompter::Install(UiPrompter* prompter)
{
    UiPrompter* before = installed;
    installed = prompter;
    return before;
}

FXuint UiPrompter::ButtonSet(MessageKind kind, FXuint buttons)
{
    if (buttons != 0) return buttons;
    return kind == MessageKind::Question ? FXuint(MBOX_YES_NO) : FXuint(MBOX_OK);
}

FXuint MessageBoxPrompter::Message(MessageKind kind, FXWindow* owner, const KTools::String& title,
                                   const FXString& text, FXuint buttons)
{
    FXApp* app = owner != nullptr ? owner->getApp() : FXApp::instance();
    std::unique_ptr<FXIcon> icon;
    int level = KTools::kLogInfo;  // the level a text too tall for the screen is logged at
    switch (kind) {
    case MessageKind::Error:
        icon.reset(KELMessageBox::MakeErrorIcon(app));
        level = KTools::kLogError;
        break;
    case MessageKind::Warning:
        icon.reset(KELMessageBox::MakeWarningIcon(app));
        level = KTools::kLogWarning;
        break;
    case MessageKind::Information:
    case MessageKind::Question: icon.reset(KELMessageBox::MakeInfoIcon(app)); break;
    }
    const bool mathText = !text.empty() && text[0] == '$';
    const FXuint set = ButtonSet(kind, buttons);
    if (FXWindow* shown = ShownOwner(owner)) owner = shown;
    else owner = nullptr;
    std::unique_ptr<KELMessageBox> box;
    if (owner != nullptr)
        box = std::make_unique<KELMessageBox>(owner, title, text, icon.get(), mathText, set, 0, 0, level);
    else
        box = std::make_unique<KELMessageBox>(app, title, text, icon.get(), mathText, set, 0, 0, level);
    const FXuint result = box->execute(owner != nullptr ? PLACEMENT_OWNER : PLACEMENT_SCREEN);
    box.reset();  // the box before the icon it shows
    return result;
}

FXuint MessageBoxPrompter::RunModal(FXDialogBox& dialog) { return dialog.execute(PLACEMENT_OWNER); }
