#pragma once
// The program's message box: an icon, a plain or math text and one of eight button sets chosen by
// the top four bits of the options word (the toolkit's MBOX_* values). Its modal result is the
// id of the pressed button (62 Yes to 69 Skip All); closing the box or Escape gives 65, Cancel,
// in every set. The box owns none of what it is given; the icon must outlive it.
// A plain text is wrapped to nine tenths of the screen's width (KelPlace::FitText); one taller
// than nine tenths of the screen scrolls in a box that can be made larger, the box writes the
// whole text to the log at its level, and a last line says where the log keeps it.
#include <fx.h>

#include "ktools/base/string.hpp"
#include "ktools/io/logger.hpp"

class KELMessageBox : public FX::FXDialogBox {
    FXDECLARE(KELMessageBox)

public:
    enum {
        ID_CLICKED_YES = FX::FXDialogBox::ID_LAST,  // 62
        ID_CLICKED_NO,                              // 63, also Don't Save
        ID_CLICKED_OK,                              // 64
        ID_CLICKED_CANCEL,                          // 65
        ID_CLICKED_QUIT,                            // 66
        ID_CLICKED_SAVE,                            // 67
        ID_CLICKED_SKIP,                            // 68
        ID_CLICKED_SKIPALL,                         // 69
        ID_LAST
    };

    /// Builds the box owned by `owner`; `caption` and `text` are shown unchanged (callers
    /// translate them), the button labels through the translation catalogue. A `text` that is
    /// math text is drawn by the math-text renderer when `mathText` is true. `logLevel` is the
    /// level (KTools::LogLevel) at which a text too tall for the screen is logged.
    KELMessageBox(FX::FXWindow* owner, const KTools::String& caption, const FX::FXString& text, FX::FXIcon* icon,
                  bool mathText, FX::FXuint options, FX::FXint x = 0, FX::FXint y = 0, int logLevel = kDefaultLogLevel);
    /// The same without an owner window, for a box shown before any window exists.
    KELMessageBox(FX::FXApp* app, const KTools::String& caption, const FX::FXString& text, FX::FXIcon* icon,
                  bool mathText, FX::FXuint options, FX::FXint x = 0, FX::FXint y = 0, int logLevel = kDefaultLogLevel);
    ~KELMessageBox() override;

    /// Runs the box modally; answers the id of the pressed button, 65 when it was closed.
    FX::FXuint execute(FX::FXuint placement = FX::PLACEMENT_CURSOR) override;

    long onCmdClicked(FX::FXObject*, FX::FXSelector sel, void*);
    long onCmdCancel(FX::FXObject*, FX::FXSelector, void*);

    /// Boxes with the error, information or warning icon and an OK button, centred on the
    /// screen; the box and the icon are destroyed when it returns. Answer the modal result.
    /// A null `owner` is allowed: the box then belongs to the application.
    static FX::FXuint ShowError(FX::FXWindow* owner, const KTools::String& caption, const FX::FXString& text);
    static FX::FXuint ShowInfo(FX::FXWindow* owner, const KTools::String& caption, const FX::FXString& text);
    static FX::FXuint ShowWarning(FX::FXWindow* owner, const KTools::String& caption, const FX::FXString& text);

    /// The three built-in 32 x 32 icons, made new for the caller (who deletes them); light grey
    /// (192, 192, 192) is transparent.
    static FX::FXIcon* MakeErrorIcon(FX::FXApp* app);
    static FX::FXIcon* MakeInfoIcon(FX::FXApp* app);
    static FX::FXIcon* MakeWarningIcon(FX::FXApp* app);

    /// The label that shows the text (a plain label, or the label holding the rendered math).
    FX::FXLabel* MessageLabel() const { return message; }
    /// The scroll window around the text when it is taller than the screen holds, else null.
    FX::FXScrollWindow* TextScroller() const { return scroller; }
    /// The last line under a scrolled text, saying where the whole text is kept; else null.
    FX::FXLabel* KeptNoteLabel() const { return keptNote; }

    /// The level a box logs at when nothing else is said: a warning, the lowest level the
    /// program's log keeps.
    static constexpr int kDefaultLogLevel = KTools::kLogWarning;

protected:
    KELMessageBox() = default;

private:
    void Build(const FX::FXString& text, FX::FXIcon* icon, bool mathText, FX::FXuint options);
    /// Wraps the plain text to the screen, and scrolls it with the note under it when it is taller.
    void FitToScreen(const FX::FXString& text, FX::FXPacker* content, FX::FXPacker* info);

    FX::FXLabel* message = nullptr;
    FX::FXScrollWindow* scroller = nullptr;
    FX::FXLabel* keptNote = nullptr;
    int logLevel = kDefaultLogLevel;
};
