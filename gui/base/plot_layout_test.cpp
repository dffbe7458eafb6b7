// The plot box and its texts at the opening size of the plot windows and at small ones: nothing
// shown overlaps, the box stays in the window and keeps its least size, and what makes way
// does so in order (the last title line first). Sizes as the life plot's fonts give them.
#include "gui/base/plot_layout.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PlotLayout::Box;
using PlotLayout::Sizes;

struct Span {
    int lo, hi;  // [lo, hi)
};
bool Apart(const Span& a, const Span& b) { return a.hi <= b.lo || b.hi <= a.lo; }

// Two title lines of 16 px, tick labels 14 px high, the widest y tick label 60 px, axis titles
// of 16 px, margins of 5.
Sizes LifePlot(int width, int height)
{
    Sizes s;
    s.width = width;
    s.height = height;
    s.margin = 5;
    s.titleHeights = {16, 16};
    s.plainTop = 15;
    s.xTickHeight = 14;
    s.lastXTickWidth = 40;
    s.xTitleHeight = 16;
    s.yTitleWidth = 16;
    s.yTickWidth = 60;
    return s;
}

struct BoxCase {
    const char* what;
    Sizes sizes;
    // worked by hand from the stacking: top = titles + gaps, height = the rest
    int titleLines;
    bool xTitle, yTitle;
    int top, height, left, width;
};

TEST(PlotLayout, TheBoxAndItsTextsNeverOverlapAndMakeWayInOrder)
{
    Sizes extra = LifePlot(512, 400);
    extra.extraXHeight = 12;
    Sizes tallTicks = LifePlot(512, 400);  // math tick labels, 20 px high
    tallTicks.yTickHeight = 20;
    Sizes tallBare = tallTicks;
    tallBare.titleHeights.Clear();
    tallBare.yTickHeight = 40;
    Sizes wideTitles = LifePlot(260, 170);  // an x title of 326 px, a y title of 200 px
    wideTitles.xTitleWidth = 326;
    wideTitles.yTitleHeight = 200;
    Sizes bare = LifePlot(512, 400);
    bare.titleHeights.Clear();
    bare.xTitleHeight = -1;
    bare.yTitleWidth = -1;
    const BoxCase cases[] = {
        {"opening size 512 x 400", LifePlot(512, 400), 2, true, true, 52, 303, 91, 396},
        {"150 high: still room for both lines", LifePlot(512, 150), 2, true, true, 52, 53, 91, 396},
        {"130 high: the second line makes way", LifePlot(512, 130), 1, true, true, 26, 59, 91, 396},
        {"100 high: both lines make way", LifePlot(512, 100), 0, true, true, 15, 40, 91, 396},
        {"90 high: then the x title", LifePlot(512, 90), 0, false, true, 15, 51, 91, 396},
        {"150 wide: the y title makes way", LifePlot(150, 400), 2, true, false, 52, 303, 70, 55},
        {"extra labels under the ticks", extra, 2, true, true, 52, 286, 91, 396},
        {"tall y tick labels: the box moves down by one pixel", tallTicks, 2, true, true, 53, 302, 91, 396},
        {"taller y tick labels and no title line", tallBare, 0, true, true, 21, 334, 91, 396},
        {"axis titles longer than the window and the box make way", wideTitles, 2, false, false, 52, 94, 70, 165},
        {"no titles at all", bare, 0, false, false, 15, 361, 70, 417},
        {"smaller than anything: a one-pixel box", LifePlot(60, 30), 0, false, false, 15, 1, 70, 1},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Sizes& s = c.sizes;
        const Box box = PlotLayout::PlaceBox(s);
        EXPECT_EQ(box.titleLines, c.titleLines);
        EXPECT_EQ(box.xTitle, c.xTitle);
        EXPECT_EQ(box.yTitle, c.yTitle);
        EXPECT_EQ(box.top, c.top);
        EXPECT_EQ(box.height, c.height);
        EXPECT_EQ(box.left, c.left);
        EXPECT_EQ(box.width, c.width);
        if (box.height < PlotLayout::kMinBoxHeight) continue;  // the window is smaller than the least box

        // Top down: the title lines, the box, the x tick labels, the extra labels, the x title.
        std::vector<Span> column;
        const KTools::List<int> tops = PlotLayout::TitleTops(s, box.titleLines);
        ASSERT_EQ(tops.Count(), box.titleLines);
        for (int i = 0; i < box.titleLines; ++i) column.push_back({tops[i], tops[i] + s.titleHeights[i]});
        // The top y tick label, centred on the box's top edge, against the title lines and the
        // window's top (it stands beside the box, not in the column).
        const Span topTick{box.top - s.yTickHeight / 2, box.top - s.yTickHeight / 2 + s.yTickHeight};
        EXPECT_GE(topTick.lo, 0);
        for (const Span& title : column) EXPECT_TRUE(Apart(topTick, title));
        column.push_back({box.top, box.top + box.height + 1});  // the frame's last row included
        const int ticksTop = box.top + box.height + s.margin;
        column.push_back({ticksTop, ticksTop + s.xTickHeight});
        if (s.extraXHeight > 0) column.push_back({ticksTop + s.xTickHeight + s.margin, ticksTop + s.xTickHeight + s.margin + s.extraXHeight});
        if (box.xTitle) column.push_back({s.height - s.xTitleHeight - s.margin, s.height - s.margin});
        for (std::size_t i = 0; i < column.size(); ++i) {
            EXPECT_GE(column[i].lo, 0) << i;
            EXPECT_LE(column[i].hi, s.height) << i;
            for (std::size_t j = i + 1; j < column.size(); ++j)
                EXPECT_TRUE(Apart(column[i], column[j])) << i << " and " << j;
        }
        // Left to right: the y title, the y tick labels, the box.
        std::vector<Span> row;
        if (box.yTitle) row.push_back({s.margin, s.margin + s.yTitleWidth});
        row.push_back({box.left - s.margin - s.yTickWidth, box.left - s.margin});
        row.push_back({box.left, box.left + box.width + 1});
        for (std::size_t i = 0; i < row.size(); ++i) {
            EXPECT_GE(row[i].lo, 0) << i;
            EXPECT_LE(row[i].hi, s.width) << i;
            for (std::size_t j = i + 1; j < row.size(); ++j) EXPECT_TRUE(Apart(row[i], row[j])) << i << " and " << j;
        }
    }
}

struct SpacingCase {
    const char* what;
    KTools::List<int> centres, extents;
    int gap;
    std::vector<bool> shown;
};

TEST(PlotLayout, TickLabelsThatWouldTouchAreLeftOut)
{
    const SpacingCase cases[] = {
        {"every other one of a crowded x axis", {0, 10, 20, 30}, {12, 12, 12, 12}, 2, {true, false, true, false}},
        {"a y axis runs upwards in pixels", {100, 80, 60}, {14, 14, 14}, 2, {true, true, true}},
        {"just clear: 2 px between", {0, 16}, {14, 14}, 2, {true, true}},
        {"one pixel short", {0, 15}, {14, 14}, 2, {true, false}},
        {"the 25 px strip of five labels: the two ends", {0, 6, 12, 18, 24}, {14, 14, 14, 14, 14}, 2,
         {true, false, false, true, false}},
        {"an odd extent is rounded up", {0, 16}, {15, 15}, 2, {true, false}},
        {"none", {}, {}, 2, {}},
    };
    for (const SpacingCase& c : cases) {
        SCOPED_TRACE(c.what);
        const KTools::List<bool> shown = PlotLayout::SpacedLabels(c.centres, c.extents, c.gap);
        ASSERT_EQ(shown.Count(), static_cast<int>(c.shown.size()));
        for (int i = 0; i < shown.Count(); ++i) EXPECT_EQ(shown[i], c.shown[static_cast<std::size_t>(i)]) << i;
    }
}

}  // namespace
