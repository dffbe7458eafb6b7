#include "viewer/kel_pixbuf_dc.hpp"

using namespace FX;

KELPixBufDC::KELPixBufDC(FXApp* app, int xOffset, int yOffset, Array2D<unsigned>* image)
    : FXDC(app), canvas_(xOffset, yOffset, image)
{
}

KELPixBufDC::~KELPixBufDC() = default;

void KELPixBufDC::drawLine(FXint x1, FXint y1, FXint x2, FXint y2) { canvas_.Line(x1, y1, x2, y2); }

void KELPixBufDC::drawRectangle(FXint x, FXint y, FXint w, FXint h) { canvas_.Rectangle(x, y, w, h); }

void KELPixBufDC::fillRectangle(FXint x, FXint y, FXint w, FXint h) { canvas_.FillRectangle(x, y, w, h); }

void KELPixBufDC::drawImage(const FXImage* image, FXint dx, FXint dy)
{
    if (image == nullptr) return;
    // The picture may have been drawn on its window-system copy: read that back first. An image
    // that keeps no pixels of its own has nothing to copy.
    auto* source = const_cast<FXImage*>(image);
    if (source->id() != 0) source->restore();
    if (source->getData() == nullptr) return;
    for (FXint i = 0; i < source->getHeight(); ++i)
        for (FXint j = 0; j < source->getWidth(); ++j)
            canvas_.Point(dx + j, dy + i, Viewer::ToolkitColourToPixel(source->getPixel(j, i)));
}

void KELPixBufDC::setForeground(FXColor colour)
{
    FXDC::setForeground(colour);
    canvas_.SetForeground(colour);
}

void KELPixBufDC::setBackground(FXColor colour)
{
    FXDC::setBackground(colour);
    canvas_.SetBackground(colour);
}
