#pragma once
// The arithmetic of the slider with a scalable head, free of the toolkit: its default size and
// the two grip lines drawn across its head. k is the drawing scale: 1, or 2 with "doublesize".
// Divisions by 2 are integer divisions.

namespace KelKit {

struct SliderSize {
    int width = 0;
    int height = 0;
};

/// The head is 20 pixels long, 40 at double size.
constexpr int SliderHeadSize(int k) { return 20 * k; }

/// The default size of a slider whose head is `head` long: the head's length along the slot, half
/// of it across, each side a 2k inset, the border and the paddings.
constexpr SliderSize SliderDefaultSize(bool vertical, int head, int k, int border, int padLeft, int padRight,
                                       int padTop, int padBottom)
{
    SliderSize s;
    s.width = (vertical ? head / 2 : head) + 4 * k + 2 * border + padLeft + padRight;
    s.height = (vertical ? head : head / 2) + 4 * k + 2 * border + padTop + padBottom;
    return s;
}

struct SliderLine {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// The grip of a head drawn at (x, y, w, h): a shadow line, then a highlight line beside it.
struct SliderGrip {
    SliderLine shadow;
    SliderLine highlight;
};

constexpr SliderGrip SliderHeadGrip(bool vertical, int x, int y, int w, int h, int k)
{
    SliderGrip g;
    if (vertical) {
        g.shadow = {x + k, y + h / 2 - k, x + w - 2 * k, y + h / 2 - k};
        g.highlight = {x + k, y + h / 2, x + w - 2 * k, y + h / 2};
    } else {
        g.shadow = {x + w / 2 - k, y + k, x + w / 2 - k, y + h - 2 * k};
        g.highlight = {x + w / 2, y + k, x + w / 2, y + h - k};
    }
    return g;
}

}  // namespace KelKit
