/*
 * Checks the default settings record, deep copying of settings and curves, and the two reset
 * methods. Each test builds its own records, so none depends on the order of the others.
 */
#include "gui/base/plot_settings.hpp"

#include <gtest/gtest.h>

namespace {

TEST(PlotSettings, DefaultsShowBothMajorGridsOnLinearAxes)
{
    const PlotSettings s;
    // 0x14 is 0x10 + 0x4, the major grid bits of y and x.
    EXPECT_EQ(s.flags, 0x14u);
    EXPECT_EQ(s.flags & (PlotFlag::kLogX | PlotFlag::kLogY | PlotFlag::kLegend | PlotFlag::kInfoBox), 0u);
    EXPECT_EQ(s.legendPosition, 17);
    EXPECT_EQ(s.infoPosition, 66);
    EXPECT_EQ(s.majorGridColor, 0xffc8c8c8u);
    EXPECT_STREQ(s.labelFont.CStr(), "times");
    EXPECT_EQ(s.labelSize, 10);
}

// Copies are deep: changing a copy's lists leaves the original's.
TEST(PlotSettings, CopiesAreDeep)
{
    PlotSettings a;
    // The seven blocks differ in shape, x0, x1, y0 and colour, so a lost or swapped element shows
    // in the later checks.
    for (int i = 0; i < 7; ++i) {
        PlotBlockIcon b;
        b.shape = i % 2;
        b.x0 = i;
        b.x1 = i + 0.5;
        b.y0 = -i;
        b.y1 = 1.0;
        b.color = 0xff000000u + static_cast<PlotColor>(i);
        a.blocks.Append(b);
    }
    a.titleLines.Append("first");
    PlotSettings b = a;
    // Edits an element, the list length and a string of the copy before the original is read.
    b.blocks[3].x0 = 99.0;
    b.blocks.Append(PlotBlockIcon());
    b.titleLines[0] = "changed";
    EXPECT_EQ(a.blocks.Count(), 7);
    EXPECT_EQ(a.blocks[3].x0, 3.0);
    EXPECT_STREQ(a.titleLines[0].CStr(), "first");

    a = PlotSettings(a);  // assigning a copy back keeps all seven
    ASSERT_EQ(a.blocks.Count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(a.blocks[i].shape, i % 2);
        EXPECT_EQ(a.blocks[i].x1, i + 0.5);
        EXPECT_EQ(a.blocks[i].color, 0xff000000u + static_cast<PlotColor>(i));
    }
    a.SetDefaults();
    EXPECT_EQ(a.blocks.Count(), 0);
    EXPECT_EQ(a.flags, 0x14u);
}

TEST(PlotCurve, CopiesAreDeepAndResetKeepsNothingOfTheStyle)
{
    PlotCurve c;
    c.flags = PlotCurve::kOwnStyle;
    c.color = 0xff0000ffu;
    c.name = "da/dN";
    c.points.Append({1.0, 2.0});
    c.labels.Append({1.0, 2.0, "A"});
    PlotCurve d = c;
    d.points[0].first = 7.0;
    d.labels[0].text = "B";
    EXPECT_EQ(c.points[0].first, 1.0);
    EXPECT_STREQ(c.labels[0].text.CStr(), "A");
    // Labels are no part of the reset, so d still holds its label afterwards.
    d.ResetStyle();
    EXPECT_EQ(d.flags, 0u);
    EXPECT_EQ(d.color, 0xffaa0000u);
    EXPECT_EQ(d.points.Count(), 0);
    EXPECT_EQ(d.name.Length(), 0);
}

}  // namespace
