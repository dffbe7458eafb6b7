#pragma once
// The one place where the commands, wizards and dialogs ask the user something: a message box of
// a kind with one of the message box's button sets, answered by the id of the pressed button
// (KELMessageBox::ID_CLICKED_YES 62 to ID_CLICKED_SKIPALL 69; 65 when the box is closed), and a
// modal dialog run to its end. There is one current prompter per process: the production one
// shows KELMessageBox; tests put in one of their own that answers from a script. The current
// prompter is borrowed: whoever installs one keeps it alive while it is current.
#include <fx.h>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

enum class MessageKind { Error, Warning, Information, Question };

/// What a file dialog shows. The title and texts come translated from the caller.
struct FileQuestion {
    KTools::String title;
    KTools::String patterns;      ///< the file-type list: one type a line, "All Files (*)" last
    KTools::String directory;     ///< where the chooser opens; empty: where it was last
    KTools::String proposedName;  ///< put into the file-name field; empty: left as the chooser has it
    KTools::String extraButton;   ///< label of a further button that closes as Cancel does; empty: none
    bool directoryOnly = false;   ///< OpenFile chooses a directory instead of a file
};

class UiPrompter {
public:
    virtual ~UiPrompter() = default;

    /// Shows `text` (plain; math text when it starts with "$") under `title` with the button set
    /// `buttons` (an MBOX_* value; 0 gives Yes and No for a question, else OK) and answers the id
    /// of the button pressed. Title and text are shown unchanged: callers translate them.
    virtual FX::FXuint Message(MessageKind kind, FX::FXWindow* owner, const KTools::String& title,
                               const FX::FXString& text, FX::FXuint buttons = 0) = 0;
    /// Runs `dialog` modally and answers its modal result.
    virtual FX::FXuint RunModal(FX::FXDialogBox& dialog) = 0;
    /// The file dialogs, run modally over `owner`. Each answers true on Accept with the full
    /// path(s) chosen, and false on Cancel (or the extra button) with the outputs unchanged.
    /// Nothing is opened or saved here: the callers do that.
    virtual bool OpenFile(FX::FXWindow* owner, const FileQuestion& question, KTools::String& path) = 0;
    virtual bool OpenFiles(FX::FXWindow* owner, const FileQuestion& question, KTools::List<KTools::String>& paths) = 0;
    virtual bool SaveFile(FX::FXWindow* owner, const FileQuestion& question, KTools::String& path) = 0;

    /// The current prompter: the installed one, else the production prompter.
    static UiPrompter& Current();
    /// Makes `prompter` current (nullptr: the production prompter again); answers the one that
    /// was installed before (nullptr when it was the production prompter).
    static UiPrompter* Install(UiPrompter* prompter);

    /// The button set a `buttons` of 0 stands for.
    static FX::FXuint ButtonSet(MessageKind kind, FX::FXuint buttons);
};

/// The production prompter: KELMessageBox with the icon of the kind (a question shows the
/// information icon), placed over its owner's window; an owner whose window is not on the screen
/// yet (a dialog still being built) gives the nearest shown window among the owners above it.
/// Centred on the screen without an owner or with none of them shown.
class MessageBoxPrompter : public UiPrompter {
public:
    FX::FXuint Message(MessageKind kind, FX::FXWindow* owner, const KTools::String& title, const FX::FXString& text,
                       FX::FXuint buttons = 0) override;
    FX::FXuint RunModal(FX::FXDialogBox& dialog) override;
    /// The dialog box with the program's file chooser page in the mode of the call.
    bool OpenFile(FX::FXWindow* owner, const FileQuestion& question, KTools::String& path) override;
    bool OpenFiles(FX::FXWindow* owner, const FileQuestion& question, KTools::List<KTools::String>& paths) override;
    bool SaveFile(FX::FXWindow* owner, const FileQuestion& question, KTools::String& path) override;
};
