/*
 * Replaces the painting and default sizes of the toolkit's check and radio buttons, leaving their
 * behaviour to the base classes. The paint message reaches onPaint through each class's message
 * map, while layout asks the two default-size methods. Both routes take the figure size from
 * DoubleSize, so measuring and drawing agree on 13 or 26 pixels. Figures are built from small
 * rectangle tables relative to an origin, filled colour by colour. The double-size check box has
 * tables of its own, whereas the radio circle has a single set that is multiplied by a scale.
 */
#include "gui/kit/controls/kel_buttons.hpp"

#include "ktools/io/settings.hpp"

using namespace FX;

namespace {

bool ReadDoubleSize()
{
    return KTools::Settings::Instance().ReadBool("SETTINGS", "doublesize");
}

// x, y, w, h relative to a figure's origin.
struct Rect {
    int x, y, w, h;
};

// Scales offsets as well as sizes: at scale 2 the entry {5, 4, 2, 1} lands 10 right and 8 down of
// the origin and is 4 x 2 pixels. The count must match the table, since nothing here can check it.
void FillRects(FXDCWindow& dc, int x0, int y0, const Rect* rects, int count, int scale)
{
    for (int i = 0; i < count; ++i) {
        const Rect& r = rects[i];
        dc.fillRectangle(x0 + scale * r.x, y0 + scale * r.y, scale * r.w, scale * r.h);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Check button

FXDEFMAP(KELCheckButton) KELCheckButtonMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, KELCheckButton::onPaint),
};
// Only SEL_PAINT is mapped here. Other messages fall through to FXCheckButton's own map, which is
// how clicks, keys and focus keep working.
FXIMPLEMENT(KELCheckButton, FXCheckButton, KELCheckButtonMap, ARRAYNUMBER(KELCheckButtonMap))

KELCheckButton::KELCheckButton(FXComposite* parent, const FXString& text, FXObject* target, FXSelector message,
                               FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt,
                               FXint pb)
    : FXCheckButton(parent, text, target, message, opts, x, y, w, h, pl, pr, pt, pb)
{
}

bool KELCheckButton::DoubleSize()
{
    // This static is separate from the radio button's. If the setting changes between the two
    // first calls, the classes stay at different sizes until the process ends.
    static const bool doubled = ReadDoubleSize();
    return doubled;
}

FXint KELCheckButton::getDefaultWidth()
{
    const int b = DoubleSize() ? 26 : 13;
    const int tw = label.empty() ? 0 : labelWidth(label);
    int w;
    // Box and text side by side add up, with a 4-pixel gap only if there is text: a 30-pixel label
    // gives 13 + 4 + 30 = 47. Otherwise they share a column and the wider one counts. The gap is 4
    // at double size too, unlike the radio button's.
    if (options & (ICON_BEFORE_TEXT | ICON_AFTER_TEXT)) w = b + (label.empty() ? 0 : 4) + tw;
    else w = FXMAX(b, tw);
    return padleft + padright + (border << 1) + w;
}

FXint KELCheckButton::getDefaultHeight()
{
    const int b = DoubleSize() ? 26 : 13;
    const int th = label.empty() ? 0 : labelHeight(label);
    int h;
    // Stacked layouts add the heights without a gap; otherwise the taller of box and text decides.
    if (options & (ICON_ABOVE_TEXT | ICON_BELOW_TEXT)) h = b + th;
    else h = FXMAX(b, th);
    return padtop + padbottom + (border << 1) + h;
}

long KELCheckButton::onPaint(FXObject*, FXSelector, void* ptr)
{
    const bool dbl = DoubleSize();
    const int b = dbl ? 26 : 13;
    FXEvent* ev = static_cast<FXEvent*>(ptr);
    FXDCWindow dc(this, ev);
    dc.setForeground(backColor);
    dc.fillRectangle(ev->rect.x, ev->rect.y, ev->rect.w, ev->rect.h);

    FXint tw = 0, th = 0, tx, ty, ix, iy;
    if (!label.empty()) {
        tw = labelWidth(label);
        th = labelHeight(label);
    }
    // The base class places text and box from the justification and icon-position options,
    // treating the box as an icon b pixels square. An empty label takes part with size 0.
    just_x(tx, ix, tw, b);
    just_y(ty, iy, th, b);

    // The third state is drawn like a disabled button, with a grey interior and a shadow-coloured
    // mark, even while the button is enabled.
    const bool live = check != MAYBE && isEnabled();
    dc.setForeground(live ? boxColor : baseColor);
    if (dbl) dc.fillRectangle(ix + 3, iy + 4, 18, 18);
    else dc.fillRectangle(ix + 2, iy + 2, 9, 9);

    const bool plus = (options & CHECKBUTTON_PLUS) != 0;
    if (plus) {
        dc.setForeground(textColor);
        // An outline drawn with width 8 covers 9 pixels, 2 to 10, which is exactly the 9 x 9
        // interior filled above.
        if (dbl) dc.drawRectangle(ix + 4, iy + 3, 16, 16);
        else dc.drawRectangle(ix + 2, iy + 2, 8, 8);
    } else {
        // The first index is the size (0 normal, 1 double), the second the strip of the pair. The
        // double-size strips overlap, so the drawing order matters: the left shadow covers columns
        // 0 and 1, then the border covers 1 and 2 and takes over column 1 beside it.
        static const Rect kShadow[2][2] = {{{0, 0, 12, 1}, {0, 0, 1, 12}}, {{0, 0, 24, 2}, {0, 0, 2, 24}}};
        static const Rect kBorder[2][2] = {{{1, 1, 10, 1}, {1, 1, 1, 10}}, {{1, 2, 20, 2}, {1, 2, 2, 20}}};
        static const Rect kHighlight[2][2] = {{{0, 12, 13, 1}, {12, 0, 1, 13}}, {{0, 24, 26, 2}, {24, 0, 2, 26}}};
        static const Rect kBase[2][2] = {{{1, 11, 11, 1}, {11, 1, 1, 11}}, {{1, 22, 22, 2}, {22, 1, 2, 22}}};
        const int s = dbl ? 1 : 0;
        dc.setForeground(shadowColor);
        FillRects(dc, ix, iy, kShadow[s], 2, 1);
        dc.setForeground(borderColor);
        FillRects(dc, ix, iy, kBorder[s], 2, 1);
        dc.setForeground(hiliteColor);
        FillRects(dc, ix, iy, kHighlight[s], 2, 1);
        dc.setForeground(baseColor);
        FillRects(dc, ix, iy, kBase[s], 2, 1);
    }

    dc.setForeground(live ? checkColor : shadowColor);
    if (plus) {
        // The bars fit the double-size outline; at normal size they are scaled into the 8 x 8
        // outline: a 5-pixel cross centred in it.
        if (dbl) {
            // Only TRUE drops the vertical bar and leaves a minus; FALSE and MAYBE both show a
            // plus.
            if (check != TRUE) dc.fillRectangle(ix + 11, iy + 7, 2, 10);
            dc.fillRectangle(ix + 7, iy + 11, 10, 2);
        } else {
            if (check != TRUE) dc.fillRectangle(ix + 6, iy + 4, 1, 5);
            dc.fillRectangle(ix + 4, iy + 6, 5, 1);
        }
    } else if (check != FALSE) {
        // Room for the double-size tick: 6 strokes of two segments each. Normal size uses the
        // first 6 entries.
        FXSegment seg[12];
        const int n = dbl ? 6 : 3;
        for (int i = 0; i < n; ++i) {
            if (dbl) {
                seg[2 * i] = {FXshort(ix + 6), FXshort(iy + 10 + i), FXshort(ix + 10), FXshort(iy + 14 + i)};
                seg[2 * i + 1] = {FXshort(ix + 10), FXshort(iy + 14 + i), FXshort(ix + 19), FXshort(iy + 4 + i)};
            } else {
                // Each pass draws the whole tick one pixel lower, which gives it thickness. For i
                // = 0 it runs from (3, 5) down to (5, 7) and up to (10, 2).
                seg[2 * i] = {FXshort(ix + 3), FXshort(iy + 5 + i), FXshort(ix + 5), FXshort(iy + 7 + i)};
                seg[2 * i + 1] = {FXshort(ix + 5), FXshort(iy + 7 + i), FXshort(ix + 10), FXshort(iy + 2 + i)};
            }
        }
        dc.drawLineSegments(seg, 2 * n);
    }

    if (!label.empty()) {
        dc.setFont(font);
        if (isEnabled()) {
            dc.setForeground(textColor);
            drawLabel(dc, label, hotoff, tx, ty, tw, th);
            if (hasFocus()) dc.drawFocusRectangle(tx - 1, ty - 1, tw + 2, th + 2);
        } else {
            // The highlight copy, one pixel right and down, must come first so that the shadow
            // copy covers it and leaves an etched edge.
            dc.setForeground(hiliteColor);
            drawLabel(dc, label, hotoff, tx + 1, ty + 1, tw, th);
            dc.setForeground(shadowColor);
            drawLabel(dc, label, hotoff, tx, ty, tw, th);
        }
    }
    drawFrame(dc, 0, 0, width, height);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Radio button

FXDEFMAP(KELRadioButton) KELRadioButtonMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, KELRadioButton::onPaint),
};
FXIMPLEMENT(KELRadioButton, FXRadioButton, KELRadioButtonMap, ARRAYNUMBER(KELRadioButtonMap))

KELRadioButton::KELRadioButton(FXComposite* parent, const FXString& text, FXObject* target, FXSelector message,
                               FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt,
                               FXint pb)
    : FXRadioButton(parent, text, target, message, opts, x, y, w, h, pl, pr, pt, pb)
{
}

// The base class gets an empty text, and the icon is kept only in icon_. Sizing and painting
// dereference that pointer, so the icon must outlive the button.
KELRadioButton::KELRadioButton(FXComposite* parent, FXIcon* icon, FXObject* target, FXSelector message,
                               FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt,
                               FXint pb)
    : FXRadioButton(parent, FXString(), target, message, opts, x, y, w, h, pl, pr, pt, pb), icon_(icon)
{
}

bool KELRadioButton::DoubleSize()
{
    static const bool doubled = ReadDoubleSize();
    return doubled;
}

FXint KELRadioButton::getDefaultWidth()
{
    const bool dbl = DoubleSize();
    int w = padleft + padright + (border << 1) + (dbl ? 26 : 13);
    // Figure plus gap, 13 + 4 or 26 + 8, must equal the 17 or 34 that onPaint adds to reach the
    // content. The icon itself is not enlarged at double size.
    if (icon_ != nullptr) w += (dbl ? 8 : 4) + icon_->getWidth();
    else if (!label.empty()) w += (dbl ? 8 : 4) + labelWidth(label);
    return w;
}

FXint KELRadioButton::getDefaultHeight()
{
    const int b = DoubleSize() ? 26 : 13;
    int inner = 0;
    if (icon_ != nullptr) inner = icon_->getHeight();
    else if (!label.empty()) inner = labelHeight(label);
    return padtop + padbottom + (border << 1) + FXMAX(b, inner);
}

long KELRadioButton::onPaint(FXObject*, FXSelector, void* ptr)
{
    const bool dbl = DoubleSize();
    const int s = dbl ? 2 : 1;
    FXEvent* ev = static_cast<FXEvent*>(ptr);
    FXDCWindow dc(this, ev);
    dc.setForeground(backColor);
    dc.fillRectangle(ev->rect.x, ev->rect.y, ev->rect.w, ev->rect.h);
    FXint tw = 0, th = 0;
    if (!label.empty()) {
        tw = labelWidth(label);
        th = labelHeight(label);
    }

    const int x0 = border + padleft;
    // The circle stays at the left padding whatever the justification options say, and is centred
    // vertically: a height of 17 gives 8 - 6 = 2, a height of 30 gives 15 - 13 = 2.
    const int y0 = dbl ? height / 2 - 13 : height / 2 - 6;
    // Tables on a 12 x 12 grid: dark upper-left arcs and light lower-right ones make the disk look
    // sunken. The FillRects calls below repeat the table lengths as plain numbers, so a changed
    // table needs its count changed too.
    static const Rect kDisk[] = {{4, 2, 4, 1}, {3, 3, 6, 1}, {2, 4, 8, 4}, {3, 8, 6, 1}, {4, 9, 4, 1}};
    static const Rect kOuterUpper[] = {{4, 0, 4, 1}, {2, 1, 2, 1}, {8, 1, 2, 1},
                                       {1, 2, 1, 2}, {0, 4, 1, 4}, {1, 8, 1, 2}};
    static const Rect kInnerUpper[] = {{4, 1, 4, 1}, {2, 2, 2, 1}, {8, 2, 2, 1},
                                       {2, 3, 1, 1}, {1, 4, 1, 4}, {2, 8, 1, 2}};
    static const Rect kOuterLower[] = {{10, 2, 1, 2}, {11, 4, 1, 4}, {10, 8, 1, 2},
                                       {8, 10, 2, 1}, {2, 10, 2, 1}, {4, 11, 4, 1}};
    static const Rect kInnerLower[] = {{9, 3, 1, 1},  {10, 4, 1, 4}, {9, 8, 1, 1},
                                       {8, 9, 2, 1},  {3, 9, 1, 1},  {4, 10, 4, 1}};
    static const Rect kDot[] = {{5, 4, 2, 1}, {4, 5, 4, 2}, {5, 7, 2, 1}};
    const bool enabled = isEnabled();
    dc.setForeground(enabled ? diskColor : baseColor);
    FillRects(dc, x0, y0, kDisk, 5, s);
    dc.setForeground(shadowColor);
    FillRects(dc, x0, y0, kOuterUpper, 6, s);
    dc.setForeground(borderColor);
    FillRects(dc, x0, y0, kInnerUpper, 6, s);
    dc.setForeground(hiliteColor);
    FillRects(dc, x0, y0, kOuterLower, 6, s);
    dc.setForeground(baseColor);
    FillRects(dc, x0, y0, kInnerLower, 6, s);
    // Any state other than FALSE shows the dot, so MAYBE looks the same as TRUE.
    if (check != FALSE) {
        dc.setForeground(enabled ? radioColor : shadowColor);
        FillRects(dc, x0, y0, kDot, 3, s);
    }

    const int x = x0 + (dbl ? 34 : 17);
    // An icon takes precedence over any label, and in this form no focus rectangle is drawn.
    if (icon_ != nullptr) {
        const int y = height / 2 - icon_->getHeight() / 2;
        if (enabled) dc.drawIcon(icon_, x, y);
        else dc.drawIconSunken(icon_, x, y);
    } else if (!label.empty()) {
        const int y = height / 2 - th / 2;
        dc.setFont(font);
        if (enabled) {
            dc.setForeground(textColor);
            drawLabel(dc, label, hotoff, x, y, tw, th);
            if (hasFocus()) dc.drawFocusRectangle(x - 1, y - 1, tw + 2, th + 2);
        } else {
            dc.setForeground(hiliteColor);
            drawLabel(dc, label, hotoff, x + 1, y + 1, tw, th);
            dc.setForeground(shadowColor);
            drawLabel(dc, label, hotoff, x, y, tw, th);
        }
    }
    // The frame goes on last, over anything that reached the widget's edge.
    drawFrame(dc, 0, 0, width, height);
    return 1;
}
