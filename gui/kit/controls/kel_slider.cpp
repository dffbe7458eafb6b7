#include "gui/kit/controls/kel_slider.hpp"

#include "gui/kit/controls/slider_geometry.hpp"
#include "ktools/io/settings.hpp"

using namespace FX;

FXDEFMAP(KELSlider) KELSliderMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, KELSlider::onPaint),
};
FXIMPLEMENT(KELSlider, FXSlider, KELSliderMap, ARRAYNUMBER(KELSliderMap))

KELSlider::KELSlider(FXComposite* parent, FXObject* target, FXSelector message, FXuint opts, FXint x, FXint y,
                     FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXSlider(parent, target, message, opts, x, y, w, h, pl, pr, pt, pb)
{
    setHeadSize(KelKit::SliderHeadSize(Scale()));
}

bool KELSlider::DoubleSize()
{
    static const bool doubled = KTools::Settings::Instance().ReadBool("SETTINGS", "doublesize");
    return doubled;
}

int KELSlider::Scale() const { return DoubleSize() ? 2 : 1; }

FXint KELSlider::getDefaultWidth()
{
    const bool vertical = (options & SLIDER_VERTICAL) != 0;
    return KelKit::SliderDefaultSize(vertical, headsize, Scale(), border, padleft, padright, padtop, padbottom).width;
}

FXint KELSlider::getDefaultHeight()
{
    const bool vertical = (options & SLIDER_VERTICAL) != 0;
    return KelKit::SliderDefaultSize(vertical, headsize, Scale(), border, padleft, padright, padtop, padbottom).height;
}

long KELSlider::onPaint(FXObject*, FXSelector, void* ptr)
{
    FXEvent* ev = static_cast<FXEvent*>(ptr);
    FXDCWindow dc(this, ev);
    const int k = Scale();
    dc.setForeground(backColor);
    dc.fillRectangle(0, 0, width, height);
    drawFrame(dc, 0, 0, width, height);

    const int xx = border + padleft;
    const int yy = border + padtop;
    const int ww = width - padleft - padright - (border << 1);
    const int hh = height - padtop - padbottom - (border << 1);
    const int i = 2 * k;
    drawDoubleSunkenRectangle(dc, xx, yy, ww, hh);

    dc.setStipple(STIPPLE_GRAY);
    dc.setFillStyle(FILL_OPAQUESTIPPLED);
    dc.setForeground(slotColor);
    dc.setBackground(baseColor);
    dc.fillRectangle(xx + i, yy + i, ww - 2 * i, hh - 2 * i);
    dc.setFillStyle(FILL_SOLID);

    if (isEnabled()) {
        if (options & SLIDER_VERTICAL) DrawHead(dc, xx + i, headpos, ww - 2 * i, headsize);
        else DrawHead(dc, headpos, yy + i, headsize, hh - 2 * i);
    }
    return 1;
}

void KELSlider::DrawHead(FXDCWindow& dc, int x, int y, int w, int h)
{
    dc.setForeground(baseColor);
    dc.fillRectangle(x, y, w, h);
    drawDoubleRaisedRectangle(dc, x, y, w, h);
    const KelKit::SliderGrip grip = KelKit::SliderHeadGrip((options & SLIDER_VERTICAL) != 0, x, y, w, h, Scale());
    dc.setForeground(shadowColor);
    dc.drawLine(grip.shadow.x0, grip.shadow.y0, grip.shadow.x1, grip.shadow.y1);
    dc.setForeground(hiliteColor);
    dc.drawLine(grip.highlight.x0, grip.highlight.y0, grip.highlight.x1, grip.highlight.y1);
}
