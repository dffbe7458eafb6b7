#pragma once
// Check and radio buttons with the toolkit's behaviour but their own painting and default size:
// the figures are the toolkit's 13-pixel ones, drawn at 26 pixels when the GUI runs at double size
// (SETTINGS / doublesize, read once per class at the first paint or size query).
#include <fx.h>

class KELCheckButton : public FX::FXCheckButton {
    FXDECLARE(KELCheckButton)
protected:
    KELCheckButton() = default;

public:
    KELCheckButton(FX::FXComposite* parent, const FX::FXString& text, FX::FXObject* target = nullptr,
                   FX::FXSelector message = 0, FX::FXuint opts = FX::CHECKBUTTON_NORMAL, FX::FXint x = 0,
                   FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_PAD,
                   FX::FXint pr = FX::DEFAULT_PAD, FX::FXint pt = FX::DEFAULT_PAD, FX::FXint pb = FX::DEFAULT_PAD);

    long onPaint(FX::FXObject*, FX::FXSelector, void*);
    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;

    /// Whether this class draws at double size (read on first call, kept for the run).
    static bool DoubleSize();
};

class KELRadioButton : public FX::FXRadioButton {
    FXDECLARE(KELRadioButton)
protected:
    KELRadioButton() = default;

public:
    /// Text form: no icon.
    KELRadioButton(FX::FXComposite* parent, const FX::FXString& text, FX::FXObject* target = nullptr,
                   FX::FXSelector message = 0, FX::FXuint opts = FX::RADIOBUTTON_NORMAL, FX::FXint x = 0,
                   FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_PAD,
                   FX::FXint pr = FX::DEFAULT_PAD, FX::FXint pt = FX::DEFAULT_PAD, FX::FXint pb = FX::DEFAULT_PAD);
    /// Icon form: empty text; the icon is not owned and shown in place of the text.
    KELRadioButton(FX::FXComposite* parent, FX::FXIcon* icon, FX::FXObject* target = nullptr,
                   FX::FXSelector message = 0, FX::FXuint opts = FX::RADIOBUTTON_NORMAL, FX::FXint x = 0,
                   FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_PAD,
                   FX::FXint pr = FX::DEFAULT_PAD, FX::FXint pt = FX::DEFAULT_PAD, FX::FXint pb = FX::DEFAULT_PAD);

    long onPaint(FX::FXObject*, FX::FXSelector, void*);
    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;

    FX::FXIcon* Icon() const { return icon_; }

    static bool DoubleSize();

private:
    FX::FXIcon* icon_ = nullptr;
};
