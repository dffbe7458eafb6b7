/*
 * Draws the swatch from its stored colour and runs the colour chooser on a click. SetColor and the
 * paint handler share Paint, which redraws the whole rectangle from color_, so the colour is
 * stored before painting. The press handler does not return until the modal chooser is closed.
 */
#include "gui/kit/controls/kel_swatch.hpp"

using namespace FX;

FXDEFMAP(KELColorSwatch) KELColorSwatchMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, KELColorSwatch::onPaint),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, KELColorSwatch::onLeftBtnPress),
};
FXIMPLEMENT(KELColorSwatch, FXCanvas, KELColorSwatchMap, ARRAYNUMBER(KELColorSwatchMap))

KELColorSwatch::KELColorSwatch(FXComposite* parent, FXObject* target, FXColor color, FXint w, FXint h)
    : FXCanvas(parent, target, 0, 0, 0, 0, w, h), width_(w), height_(h), color_(color), colorTarget_(target)
{
}

void KELColorSwatch::SetColor(FXColor color)
{
    color_ = color;
    if (id() != 0) Paint();
}

void KELColorSwatch::Paint()
{
    FXDCWindow dc(this);
    dc.setForeground(color_);
    dc.fillRectangle(0, 0, width_, height_);
    // The border lies on the last column and row of the requested size.
    dc.setForeground(FXRGB(0, 0, 0));
    // drawRectangle reaches one pixel beyond the width and height it is given: for 80 x 20, the
    // arguments 79 and 19 draw column 79 and row 19.
    dc.drawRectangle(0, 0, width_ - 1, height_ - 1);
}

long KELColorSwatch::onPaint(FXObject*, FXSelector, void*)
{
    Paint();
    return 1;
}

long KELColorSwatch::onLeftBtnPress(FXObject*, FXSelector, void*)
{
    FXColorDialog chooser(this, "New Color", 0);
    chooser.setRGBA(color_);
    if (chooser.execute(PLACEMENT_CURSOR)) {
        color_ = chooser.getRGBA();
        if (colorTarget_ != nullptr) colorTarget_->handle(this, FXSEL(SEL_CHANGED, 0), &color_);
    }
    return 1;
}
