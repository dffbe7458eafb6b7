#pragma once
// Where an x-y plot's box goes in its window, and which tick labels it can show, from the sizes
// of its texts alone (pixels, y down): free of the toolkit, so that the layout of every plot
// window is checked at any size without a display. What does not fit is left out rather than
// drawn over something else: the title lines from the last, then the axis titles, and tick labels
// that would touch their neighbours.
#include "ktools/base/list.hpp"

namespace PlotLayout {

/// The smallest box the plot keeps (pixels); below it the titles make way.
constexpr int kMinBoxWidth = 40;
constexpr int kMinBoxHeight = 40;

/// The sizes of what is laid out round the box.
struct Sizes {
    int width = 0, height = 0;       ///< the window
    int margin = 5;                  ///< the gap between neighbours
    KTools::List<int> titleHeights;  ///< the title lines, top down
    int plainTop = 0;                ///< the box's top without a title line
    int xTickHeight = 0;             ///< the tallest x tick label
    int lastXTickWidth = 0;          ///< the last x tick label, half of which may stand right of the box
    int extraXHeight = 0;            ///< the tallest extra label under the x tick labels (0: none)
    int xTitleHeight = -1;           ///< the x axis title (-1: none)
    int xTitleWidth = 0;
    int yTitleWidth = -1;            ///< the y axis title, turned upright (-1: none)
    int yTitleHeight = 0;
    int yTickWidth = 0;              ///< the widest y tick label
    int yTickHeight = 0;             ///< the tallest y tick label, half of which may stand above the box
};

/// The box and what is shown round it.
struct Box {
    int left = 0, top = 0, width = 1, height = 1;
    int titleLines = 0;  ///< the first title lines shown
    bool xTitle = false, yTitle = false;
};

/// The box for `sizes`: the titles above, the x tick labels, the extra labels and the x title
/// below it, the y title and the y tick labels left of it, each `margin` apart; the top y tick
/// label, centred on the box's top edge, stays clear of the title lines (and of the window's top). When the box
/// would be lower than kMinBoxHeight the title lines go from the last, then the x title; when it
/// would be narrower than kMinBoxWidth the y title goes. An x title wider than the window, or a
/// y title taller than the box, goes too (it would run off the window or over its neighbours).
/// The box is at least one pixel.
Box PlaceBox(const Sizes& sizes);

/// The title lines' tops for the lines shown: from `margin`, each `margin` below the last.
KTools::List<int> TitleTops(const Sizes& sizes, int lines);

/// Which labels of an axis to show: label i spans `extents[i]` pixels centred on `centres[i]`
/// (in the order of the axis). The first is shown, then each that stays at least `gap` clear of
/// the last one shown: no two shown labels touch.
KTools::List<bool> SpacedLabels(const KTools::List<int>& centres, const KTools::List<int>& extents, int gap);

/// A label's box on the window.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};
/// Whether two boxes share a pixel.
bool Meet(const Rect& a, const Rect& b);

}  // namespace PlotLayout
