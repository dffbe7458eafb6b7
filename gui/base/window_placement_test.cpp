// A pop-up beside its panel: each row's corner worked by hand on a 1280 x 1024 screen, and
// wherever there is room the pop-up and the panel (with the gap) do not meet.
#include "gui/base/window_placement.hpp"

#include <gtest/gtest.h>

namespace {

using KelPlace::Rect;

struct PlaceCase {
    const char* what;
    Rect panel;
    int width, height;
    int wantX, wantY;
    bool apart;  // room on one side: the pop-up keeps off the panel
};

TEST(WindowPlacement, BesideThePanelLeftFirstThenRightElseTheRoomierSide)
{
    const Rect screen{0, 0, 1280, 1024};
    const PlaceCase cases[] = {
        {"panel on the right of the screen: to its left", {1000, 100, 200, 600}, 300, 400, 692, 100, true},
        {"panel at the left edge: to its right", {10, 100, 200, 600}, 300, 400, 218, 100, true},
        {"just room on the left (300 of 300)", {308, 50, 200, 600}, 300, 400, 0, 50, true},
        {"one pixel short on the left", {307, 50, 200, 600}, 300, 400, 515, 50, true},
        {"panel low on the screen: moved up to the foot", {1000, 900, 200, 100}, 300, 400, 692, 624, true},
        {"taller than the screen: its top shown", {1000, 100, 200, 600}, 300, 1100, 692, 0, true},
        {"no room on either side, more on the left", {45, 0, 1200, 800}, 300, 400, 0, 0, false},
        {"no room on either side, more on the right", {20, 0, 1200, 800}, 300, 400, 980, 0, false},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Rect placed = KelPlace::BesidePanel(c.panel, c.width, c.height, screen);
        EXPECT_EQ(placed.x, c.wantX);
        EXPECT_EQ(placed.y, c.wantY);
        EXPECT_EQ(placed.width, c.width);
        EXPECT_EQ(placed.height, c.height);
        EXPECT_GE(placed.x, screen.x);
        EXPECT_LE(placed.Right(), screen.Right());
        if (c.apart) {
            EXPECT_TRUE(placed.Right() + KelPlace::kBesideGap <= c.panel.x ||
                        placed.x >= c.panel.Right() + KelPlace::kBesideGap);
        }
    }
}

}  // namespace
