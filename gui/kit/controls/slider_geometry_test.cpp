// The slider's default size and head grip by the rules of the scalable head, at normal and
// double size, worked out by hand from the head length, insets, border and paddings.
#include "gui/kit/controls/slider_geometry.hpp"

#include <gtest/gtest.h>

namespace {

using KelKit::SliderDefaultSize;

TEST(SliderGeometry, DefaultSizeFollowsHeadInsetsBorderAndPaddings)
{
    struct Case {
        bool vertical;
        int k, border, pl, pr, pt, pb;
        int width, height;
    };
    const Case cases[] = {
        {false, 2, 0, 0, 0, 0, 0, 48, 28},  // double size, bare: 40 + 8 wide, 20 + 8 high
        {false, 1, 0, 0, 0, 0, 0, 24, 14},  // normal size, bare
        {true, 1, 0, 0, 0, 0, 0, 14, 24},   // vertical: the head runs down
        {true, 2, 0, 0, 0, 0, 0, 28, 48},
        {true, 1, 2, 1, 2, 3, 4, 10 + 4 + 4 + 3, 20 + 4 + 4 + 7},
        {false, 2, 1, 5, 0, 0, 6, 40 + 8 + 2 + 5, 20 + 8 + 2 + 6},
    };
    for (const Case& c : cases) {
        const KelKit::SliderSize s =
            SliderDefaultSize(c.vertical, KelKit::SliderHeadSize(c.k), c.k, c.border, c.pl, c.pr, c.pt, c.pb);
        EXPECT_EQ(s.width, c.width) << "vertical " << c.vertical << " k " << c.k;
        EXPECT_EQ(s.height, c.height) << "vertical " << c.vertical << " k " << c.k;
    }
}

TEST(SliderGeometry, HorizontalGripHighlightReachesOnePixelFurtherDown)
{
    // A normal-size head at (10, 5), 20 x 12: lines at the middle column, the shadow one left.
    const KelKit::SliderGrip g = KelKit::SliderHeadGrip(false, 10, 5, 20, 12, 1);
    EXPECT_EQ(g.shadow.x0, 19);
    EXPECT_EQ(g.shadow.x1, 19);
    EXPECT_EQ(g.highlight.x0, 20);
    EXPECT_EQ(g.highlight.x1, 20);
    EXPECT_EQ(g.shadow.y0, 6);
    EXPECT_EQ(g.highlight.y0, 6);
    EXPECT_EQ(g.shadow.y1, 15);
    EXPECT_EQ(g.highlight.y1, 16);  // one pixel longer at the bottom
}

TEST(SliderGeometry, VerticalGripAtDoubleSizeIsTwoRowsApart)
{
    // A double-size head at (3, 50), 16 x 40 (odd height: the middle row rounds down).
    const KelKit::SliderGrip g = KelKit::SliderHeadGrip(true, 3, 50, 16, 41, 2);
    EXPECT_EQ(g.shadow.x0, 5);
    EXPECT_EQ(g.shadow.x1, 15);
    EXPECT_EQ(g.shadow.y0, 68);
    EXPECT_EQ(g.shadow.y1, 68);
    EXPECT_EQ(g.highlight.x0, 5);
    EXPECT_EQ(g.highlight.x1, 15);
    EXPECT_EQ(g.highlight.y0, 70);
    EXPECT_EQ(g.highlight.y1, 70);
}

}  // namespace
