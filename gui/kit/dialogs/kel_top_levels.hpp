#pragma once
// Small windows that commands and pages open to show results: the top-level base with one
// filling frame, the modal window with a Return button, the modal pop-up and the non-modal
// pop-up with a Dismiss button. Callers fill the client or content frame.
#include <fx.h>

/// One integer every window of the mixin starts from, taken from a program-wide value.
class KELBaseMixin {
public:
    KELBaseMixin() : baseValue(ProgramValue()) {}
    virtual ~KELBaseMixin() = default;

    /// The program-wide value new mixins start from.
    static int& ProgramValue()
    {
        static int value = 0;
        return value;
    }

    int baseValue = 0;
};

/// A top-level window whose `frame` fills it; it closes by Escape and by the window manager's close.
class KELTopLevel : public FX::FXTopWindow {
    FXDECLARE(KELTopLevel)

public:
    KELTopLevel(FX::FXApp* app, const FX::FXString& title, FX::FXuint opts = FX::DECOR_ALL, FX::FXint x = 0,
                FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = 4, FX::FXint pr = 4,
                FX::FXint pt = 4, FX::FXint pb = 4, FX::FXint hs = 4, FX::FXint vs = 4);
    KELTopLevel(FX::FXWindow* owner, const FX::FXString& title, FX::FXuint opts = FX::DECOR_ALL, FX::FXint x = 0,
                FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = 4, FX::FXint pr = 4,
                FX::FXint pt = 4, FX::FXint pb = 4, FX::FXint hs = 4, FX::FXint vs = 4);

    /// Escape that no widget took closes the window as the window manager's close does.
    long onKeyPress(FX::FXObject*, FX::FXSelector, void*);

    FX::FXHorizontalFrame* frame = nullptr;

protected:
    KELTopLevel() = default;
};

/// A modal window with "&Return" (id 61, accepts); widgets go into `clientFrame`.
class KELModalTopLevel : public FX::FXDialogBox {
    FXDECLARE(KELModalTopLevel)

public:
    KELModalTopLevel(FX::FXWindow* owner, const FX::FXString& title, FX::FXuint opts = FX::DECOR_ALL,
                     FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = 4,
                     FX::FXint pr = 4, FX::FXint pt = 4, FX::FXint pb = 4, FX::FXint hs = 4, FX::FXint vs = 4);
    KELModalTopLevel(FX::FXApp* app, const FX::FXString& title, FX::FXuint opts = FX::DECOR_ALL, FX::FXint x = 0,
                     FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = 4, FX::FXint pr = 4,
                     FX::FXint pt = 4, FX::FXint pb = 4, FX::FXint hs = 4, FX::FXint vs = 4);

    long onCmdReturn(FX::FXObject*, FX::FXSelector, void*);

    FX::FXVerticalFrame* contentFrame = nullptr;
    FX::FXHorizontalFrame* clientFrame = nullptr;
    FX::FXHorizontalFrame* buttonRow = nullptr;
    FX::FXButton* returnButton = nullptr;

protected:
    KELModalTopLevel() = default;

private:
    void Build(FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h, FX::FXint pl, FX::FXint pr, FX::FXint pt,
               FX::FXint pb, FX::FXint hs, FX::FXint vs);
};

/// A modal pop-up with "Dismiss" (the dialog's cancel, id 60); widgets go into `contentFrame`.
class KELPopupFrame : public FX::FXDialogBox {
    FXDECLARE(KELPopupFrame)

public:
    KELPopupFrame(FX::FXWindow* owner, const FX::FXString& title, FX::FXuint opts = FX::DECOR_ALL,
                  FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = 10,
                  FX::FXint pr = 10, FX::FXint pt = 10, FX::FXint pb = 10, FX::FXint hs = 10, FX::FXint vs = 10);

    FX::FXHorizontalFrame* buttonRow = nullptr;
    FX::FXButton* dismissButton = nullptr;
    FX::FXVerticalFrame* contentFrame = nullptr;

protected:
    KELPopupFrame() = default;
};

/// A non-modal pop-up with "Dismiss" (id 60): tells its target SEL_CLOSE with its message id,
/// then deletes itself; the owner drops its pointer in that handler. Escape and the window
/// manager's close end it the same way.
class KELPopupNonModal : public KELTopLevel, public KELBaseMixin {
    FXDECLARE(KELPopupNonModal)

public:
    KELPopupNonModal(FX::FXWindow* owner, const FX::FXString& title, FX::FXuint opts = FX::DECOR_ALL,
                     FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0);

    long onCmdDismiss(FX::FXObject*, FX::FXSelector, void*);
    long onKeyPress(FX::FXObject*, FX::FXSelector, void*);

    /// Shows the created pop-up at its own size beside `panel` (KelPlace::BesidePanel), so that
    /// it covers none of the panel's buttons.
    void ShowBeside(FX::FXWindow* panel);

    FX::FXPacker* packer = nullptr;
    FX::FXHorizontalFrame* buttonRow = nullptr;
    FX::FXButton* dismissButton = nullptr;
    FX::FXVerticalFrame* contentFrame = nullptr;

protected:
    KELPopupNonModal() = default;
};
