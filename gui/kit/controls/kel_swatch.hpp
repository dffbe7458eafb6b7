#pragma once
// A small rectangle filled with one colour and framed by a one-pixel black border, sized as asked
// whatever its colour. A click opens the toolkit's colour chooser; an accepted choice is stored
// and sent to the target as SEL_CHANGED (id 0, data: the stored FXColor*). The swatch does not
// repaint on that: its owner answers the message, usually by calling SetColor.
#include <fx.h>

class KELColorSwatch : public FX::FXCanvas {
    FXDECLARE(KELColorSwatch)
protected:
    KELColorSwatch() = default;

public:
    /// `target` is not owned.
    KELColorSwatch(FX::FXComposite* parent, FX::FXObject* target, FX::FXColor color, FX::FXint w, FX::FXint h);

    /// Stores the colour and, once the window exists, paints it at once.
    void SetColor(FX::FXColor color);
    FX::FXColor Color() const { return color_; }

    FX::FXint getDefaultWidth() override { return width_; }
    FX::FXint getDefaultHeight() override { return height_; }

    long onPaint(FX::FXObject*, FX::FXSelector, void*);
    long onLeftBtnPress(FX::FXObject*, FX::FXSelector, void*);

private:
    void Paint();

    FX::FXint width_ = 0;
    FX::FXint height_ = 0;
    FX::FXColor color_ = 0;
    FX::FXObject* colorTarget_ = nullptr;
};
