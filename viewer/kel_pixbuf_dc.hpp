#pragma once
// A toolkit device context that draws into a captured view image, so that the floating legends
// and crack-name callouts (toolkit windows of their own over the 3-D view) can paint themselves
// into an exported picture. A label makes one at its position over the view and paints as it
// does on screen; only lines, rectangles, filled rectangles and images reach the picture (every
// other operation keeps the toolkit's behaviour, which draws nothing here). Coordinates and
// clipping as Viewer::PixBufCanvas.
#include <fx.h>

#include "display/array2d.hpp"
#include "viewer/models/pix_buf_drawing.hpp"

class KELPixBufDC : public FX::FXDC {
public:
    /// `image` is not owned and must outlive the context; its height is the image's.
    KELPixBufDC(FX::FXApp* app, int xOffset, int yOffset, Array2D<unsigned>* image);
    ~KELPixBufDC() override;

    KELPixBufDC(const KELPixBufDC&) = delete;
    KELPixBufDC& operator=(const KELPixBufDC&) = delete;

    void drawLine(FX::FXint x1, FX::FXint y1, FX::FXint x2, FX::FXint y2) override;
    void drawRectangle(FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h) override;
    void fillRectangle(FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h) override;
    /// The image's pixels (read back from its window-system copy first) at (dx + j, dy + i).
    void drawImage(const FX::FXImage* image, FX::FXint dx, FX::FXint dy) override;
    void setForeground(FX::FXColor colour) override;
    void setBackground(FX::FXColor colour) override;

    const Viewer::PixBufCanvas& Canvas() const { return canvas_; }

private:
    Viewer::PixBufCanvas canvas_;
};
