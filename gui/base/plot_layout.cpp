/*
 * Lays out a plot window by integer arithmetic on text sizes, keeping no state between calls.
 * PlaceBox starts with the titles it hopes to show, then drops them one by one, recomputing the
 * box through TopBelowTitles and HeightBelow, until it is large enough or nothing is left to drop.
 * TitleTops wants the line count PlaceBox settled on, or the lines would not match the box's top.
 * SpacedLabels and Meet stand alone.
 */
#include "gui/base/plot_layout.hpp"

#include <algorithm>
#include <cstdlib>

namespace PlotLayout {

namespace {

int TopBelowTitles(const Sizes& s, const int lines)
{
    int sum = 0;
    for (int i = 0; i < lines; ++i) sum += s.titleHeights[i];
    // With 16 px lines and margin 5, one line gives 16 + 10 = 26 and two give 32 + 10 + 10 = 52.
    const int top = lines == 0 ? s.plainTop : sum + (lines > 1 ? lines * s.margin : 0) + 2 * s.margin;
    // The top y tick label is centred on the box's top edge: its upper half needs the room
    // below the last title line (sum + lines * margin), or below the window's top.
    const int titlesBottom = lines == 0 ? 0 : sum + lines * s.margin;
    return std::max(top, titlesBottom + 1 + (s.yTickHeight + 1) / 2);
}

int HeightBelow(const Sizes& s, const int top, const bool xTitle)
{
    const int m = s.margin;
    // Can go negative in a small window; PlaceBox raises it to 1 only once the dropping is done.
    int h = xTitle ? s.height - s.xTitleHeight - top - 3 * m - s.xTickHeight : s.height - top - 2 * m - s.xTickHeight;
    if (s.extraXHeight > 0) h -= m + s.extraXHeight;
    return h;
}

}  // namespace

Box PlaceBox(const Sizes& s)
{
    const int m = s.margin;
    Box box;
    box.titleLines = s.titleHeights.Count();
    box.xTitle = s.xTitleHeight >= 0 && s.xTitleWidth <= s.width - 2 * m;
    box.yTitle = s.yTitleWidth >= 0;
    box.top = TopBelowTitles(s, box.titleLines);
    box.height = HeightBelow(s, box.top, box.xTitle);
    while (box.height < kMinBoxHeight && box.titleLines > 0) {
        --box.titleLines;
        box.top = TopBelowTitles(s, box.titleLines);
        box.height = HeightBelow(s, box.top, box.xTitle);
    }
    if (box.height < kMinBoxHeight && box.xTitle) {
        box.xTitle = false;
        box.height = HeightBelow(s, box.top, false);
    }
    box.height = std::max(box.height, 1);

    auto leftOf = [&](bool yTitle) { return yTitle ? s.yTitleWidth + 3 * m + s.yTickWidth : 2 * m + s.yTickWidth; };
    box.left = leftOf(box.yTitle);
    box.width = s.width - s.lastXTickWidth / 2 - box.left - m;
    if (box.width < kMinBoxWidth && box.yTitle) {
        box.yTitle = false;
        box.left = leftOf(false);
        box.width = s.width - s.lastXTickWidth / 2 - box.left - m;
    }
    // Waits for the final height, since dropping title lines can make the box tall enough for the
    // y title.
    if (box.yTitle && s.yTitleHeight > std::max(box.height, 1)) {
        box.yTitle = false;
        box.left = leftOf(false);
        box.width = s.width - s.lastXTickWidth / 2 - box.left - m;
    }
    box.width = std::max(box.width, 1);
    return box;
}

KTools::List<int> TitleTops(const Sizes& s, const int lines)
{
    KTools::List<int> tops;
    int y = s.margin;
    for (int i = 0; i < lines && i < s.titleHeights.Count(); ++i) {
        tops.Append(y);
        y += s.titleHeights[i] + s.margin;
    }
    return tops;
}

KTools::List<bool> SpacedLabels(const KTools::List<int>& centres, const KTools::List<int>& extents, const int gap)
{
    KTools::List<bool> shown;
    int lastCentre = 0, lastHalf = 0;
    bool any = false;
    for (int i = 0; i < centres.Count(); ++i) {
        const int half = ((i < extents.Count() ? extents[i] : 0) + 1) / 2;  // rounded up: no pixel shared
        // The centres may run either way (y pixels fall as values rise): the distance between
        // the two labels' near edges.
        const bool clear = !any || std::abs(centres[i] - lastCentre) - half - lastHalf >= gap;
        shown.Append(clear);
        // Only a shown label moves the reference. Centres 0, 6, 12, 18, 24 with extent 14 and gap
        // 2 show 0 and 18: 12 - 7 - 7 is too little, 18 - 7 - 7 = 4 is enough.
        if (clear) {
            lastCentre = centres[i];
            lastHalf = half;
            any = true;
        }
    }
    return shown;
}

bool Meet(const Rect& a, const Rect& b)
{
    // Strict comparisons: boxes that only share an edge do not meet.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace PlotLayout
