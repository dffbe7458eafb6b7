#include "viewer/models/contours/legend_layout.hpp"

#include <gtest/gtest.h>

using Viewer::LabelBox;

namespace {

LabelBox Box(int w, int h)
{
    LabelBox b;
    b.width = w;
    b.height = h;
    return b;
}

}  // namespace

TEST(LegendLayout, LabelScaleFromTheSettings)
{
    KTools::Settings settings;
    Viewer::LabelScale scale = Viewer::ReadLabelScale(settings);
    EXPECT_FALSE(scale.doubleSize);
    EXPECT_EQ(scale.scaleFactor, 115);  // the settings table's, as the windows of kelvane take it
    settings.WriteString("SETTINGS", "eqn_scale_fact", "150");
    settings.WriteString("SETTINGS", "doublesize", "true");
    scale = Viewer::ReadLabelScale(settings);
    EXPECT_EQ(Viewer::RenderedLabelSize(12, scale), 18);
    EXPECT_EQ(Viewer::RenderedLabelSize(10, scale), 15);
    const Viewer::ConValuesMetrics m = Viewer::ConValuesMetricsFor(scale);
    EXPECT_EQ(m.pad, 10);
    EXPECT_EQ(m.titleSize, 24);
    EXPECT_EQ(m.valueSize, 20);
    EXPECT_EQ(m.boxWidth, 40);
    EXPECT_EQ(m.boxHeight, 40);
    const Viewer::DamagingValuesMetrics d = Viewer::DamagingValuesMetricsFor(scale);
    EXPECT_EQ(d.pad, 10);
    EXPECT_EQ(d.itemSize, 20);
    EXPECT_EQ(d.sampleLength, 40);
    // The default factor 110 truncates: 12 x 1.1 = 13.2 gives 13.
    EXPECT_EQ(Viewer::RenderedLabelSize(12, Viewer::LabelScale()), 13);
}

TEST(LegendLayout, ContourLegendByHand)
{
    // One title 60 x 14; three values (two colours... here n = 2 colours and 3 levels), widths
    // 20, 30, 24 and height 10; pad 5, box 20 x 20, lines on.
    KTools::List<LabelBox> titles;
    titles.Append(Box(60, 14));
    KTools::List<LabelBox> values;
    values.Append(Box(20, 10));
    values.Append(Box(30, 10));
    values.Append(Box(24, 10));
    const Viewer::ConValuesLayout l =
        Viewer::LayOutConValues(Viewer::ConValuesMetrics(), titles, values, 2, true);
    // width = max(60 + 10 + 4, 30 + 15 + 20) = 74; height = 15 + 19 + 2 x 20 + 10 / 2 = 79.
    EXPECT_EQ(l.width, 74);
    EXPECT_EQ(l.height, 79);
    EXPECT_EQ(titles[0].x, 7);
    EXPECT_EQ(titles[0].y, 5);
    // column x = (74 - 5 - 20 - 30) / 2 = 9; column top = 10 + 19 = 29.
    EXPECT_EQ(l.columnX, 9);
    EXPECT_EQ(l.columnTop, 29);
    // Right edge 9 + 5 + 20 + 30 + 4 = 68; the lowest level at the column's bottom edge (69).
    EXPECT_EQ(values[0].x, 48);
    EXPECT_EQ(values[0].y, 29 + 40 - 5);
    EXPECT_EQ(values[2].x, 44);
    EXPECT_EQ(values[2].y, 29 - 5);
    // The height ends half a label below the column plus one pad: 29 + 40 + 5 + 5.
    EXPECT_EQ(l.height, l.columnTop + 2 * 20 + 5 + 10 / 2);
}

TEST(LegendLayout, PairLegendByHand)
{
    KTools::List<LabelBox> titles;
    titles.Append(Box(50, 12));
    titles.Append(Box(40, 12));
    KTools::List<LabelBox> items;
    items.Append(Box(30, 10));
    items.Append(Box(16, 8));
    const Viewer::DamagingValuesLayout l =
        Viewer::LayOutDamagingValues(Viewer::DamagingValuesMetrics(), titles, items);
    // width = max(30 + 15 + 20, 50 + 10) = 65; H_t = 34; height = 10 + 34 + 2 x 15 = 74.
    EXPECT_EQ(l.width, 65);
    EXPECT_EQ(l.height, 74);
    EXPECT_EQ(titles[1].x, 12);
    EXPECT_EQ(titles[1].y, 22);
    // item x = 32 - 65 / 2 + 25 = 32 - 32 + 25 = 25; rows from 44, each 15 high.
    EXPECT_EQ(items[0].x, 25);
    EXPECT_EQ(items[0].y, 44);
    EXPECT_EQ(items[1].x, 25);
    EXPECT_EQ(items[1].y, 59 + 1);
}

// Rows without colour samples (the "no data" of a plot with nothing to show): no room before
// the words, which are centred under the titles.
TEST(LegendLayout, RowsWithoutSamplesAreWordsAloneByHand)
{
    struct Case {
        int titleWidth, itemWidth, width, itemX;
    };
    // width = max(item + 10, title + 10); x = width / 2 - (item + 10) / 2 + 5.
    for (const Case& c : {Case{50, 30, 60, 15}, Case{20, 44, 54, 5}}) {
        SCOPED_TRACE(c.itemWidth);
        KTools::List<LabelBox> titles;
        titles.Append(Box(c.titleWidth, 12));
        KTools::List<LabelBox> items;
        items.Append(Box(c.itemWidth, 10));
        const Viewer::DamagingValuesLayout l =
            Viewer::LayOutDamagingValues(Viewer::DamagingValuesMetrics(), titles, items, false);
        EXPECT_EQ(l.width, c.width);
        EXPECT_EQ(l.height, 10 + 17 + 15);
        EXPECT_EQ(items[0].x, c.itemX);
        EXPECT_EQ(2 * items[0].x + c.itemWidth, l.width);  // centred
    }
}

TEST(LegendLayout, DragStopsAtTheParentsLastPixel)
{
    int x = 0, y = 0;
    // Parent 200 x 100, grabbed 7, 3 into the window; the pointer far to the right and below.
    Viewer::DragTarget(10, 20, 5000, 5000, 7, 3, 200, 100, x, y);
    EXPECT_EQ(x, 199 - 7);
    EXPECT_EQ(y, 99 - 3);
    Viewer::DragTarget(10, 20, -500, -500, 7, 3, 200, 100, x, y);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -3);
    Viewer::DragTarget(10, 20, 50, 30, 7, 3, 200, 100, x, y);
    EXPECT_EQ(x, 53);
    EXPECT_EQ(y, 47);
}

TEST(LegendLayout, CrackNameLabels)
{
    EXPECT_STREQ(Viewer::MakeCrackNameLabel("left_corner_a").CStr(), "${\\rm left\\ corner\\ a}$");
    EXPECT_STREQ(Viewer::MakeCrackNameLabel("crackA").CStr(), "${\\rm crackA}$");
    EXPECT_STREQ(Viewer::MakeCrackNameLabel("").CStr(), "${\\rm }$");
}

TEST(LegendLayout, CalloutColumnAlignsOnTheWidestLabel)
{
    KTools::List<LabelBox> labels;
    labels.Append(Box(40, 12));
    labels.Append(Box(70, 16));
    int next = 0;
    const auto places = Viewer::PlaceCallouts(labels, 500, next);
    ASSERT_EQ(places.Count(), 2);
    EXPECT_EQ(places[0].x, 500 - 70 - 6);
    EXPECT_EQ(places[0].y, 2);
    EXPECT_EQ(places[0].width, 74);
    EXPECT_EQ(places[0].height, 16);
    EXPECT_EQ(places[1].y, 2 + 12 + 5);
    EXPECT_EQ(places[1].height, 20);
    EXPECT_EQ(next, 2 + 17 + 21);
    const auto added = Viewer::PlaceAddedCallout(Box(30, 10), 500, next);
    EXPECT_EQ(added.x, 500 - 30 - 6);
    EXPECT_EQ(added.y, 40);
    EXPECT_EQ(next, 55);
    int sx = 0, sy = 0;
    Viewer::CalloutStart(424, 19, 20, 300, sx, sy);
    EXPECT_EQ(sx, 424);
    EXPECT_EQ(sy, 300 - 19 - 10);
}
