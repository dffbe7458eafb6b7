#pragma once
// The toolkit's integer slider with its own painting and default size, so that its head and slot
// are drawn twice as large when the GUI runs with "doublesize" (section SETTINGS, read once at the
// first construction and kept for the run). Value, range, dragging, keys and notifications are the
// toolkit slider's.
#include <fx.h>

class KELSlider : public FX::FXSlider {
    FXDECLARE(KELSlider)
protected:
    KELSlider() = default;

public:
    KELSlider(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector message = 0,
              FX::FXuint opts = FX::SLIDER_NORMAL, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
              FX::FXint h = 0, FX::FXint pl = 0, FX::FXint pr = 0, FX::FXint pt = 0, FX::FXint pb = 0);

    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;
    long onPaint(FX::FXObject*, FX::FXSelector, void*);

    /// The "doublesize" setting as this class read it at its first construction.
    static bool DoubleSize();

private:
    int Scale() const;
    void DrawHead(FX::FXDCWindow& dc, int x, int y, int w, int h);
};
