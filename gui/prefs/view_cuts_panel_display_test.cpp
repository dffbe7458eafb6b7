// The cut planes panel on a display (run under xvfb-run) over a display object and a cut record:
// switching, the side and the position reach the record and the display's planes; a keep-low
// plane hides exactly the grid points above its position; a plane that is off changes only the
// record. A capture is kept as /tmp/viewset_screens/view_cuts_panel.png.
#include <filesystem>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "gui/prefs/view_cuts_panel.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using KTools::Vec3D;

// The points of a 21^3 grid over [-1, 1]^3 that the display's planes leave visible.
int VisibleGridPoints(const DisplayObject& display)
{
    const std::uint32_t bits = display.ClipBits();
    int kept = 0;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j)
            for (int k = 0; k <= 20; ++k) {
                const double c[3] = {-1 + 0.1 * i, -1 + 0.1 * j, -1 + 0.1 * k};
                bool visible = true;
                for (int a = 0; a < 3; ++a) {
                    if ((bits & (1u << a)) == 0) continue;
                    const bool low = (bits & (1u << (a + 4))) != 0;
                    const double p = display.ClipValues()[static_cast<std::size_t>(a)];
                    if (low ? c[a] > p : c[a] < p) visible = false;
                }
                if (visible) ++kept;
            }
    return kept;
}

class ViewCutsPanelTest : public KelTest::KitWindowTest {};

TEST_F(ViewCutsPanelTest, PlanesReachTheRecordAndTheDisplay)
{
    DisplayObject display;
    ViewCutRecord record;
    record.position[1] = 0.5;  // shown by a new panel
    auto* panel = new ViewCutsPanel(window, &display, &record);
    Show();
    EXPECT_DOUBLE_EQ(panel->position[1].Get(), 0.5);
    EXPECT_EQ(display.ClipBits(), 0u);  // building touches nothing

    // Off: side and position change only the record.
    panel->side[0].Set(1);
    panel->position[0].Set(0.25);
    EXPECT_EQ(record.side[0], 1);
    EXPECT_EQ(record.position[0], 0.25);
    EXPECT_EQ(display.ClipBits(), 0u);

    panel->side[0].Set(0);  // keep low, then on
    panel->on[0].Set(true);
    EXPECT_TRUE(record.on[0]);
    EXPECT_EQ(display.ClipBits(), 0x11u);
    EXPECT_EQ(VisibleGridPoints(display), 13 * 21 * 21);  // x = -1.0 ... 0.2 stay
    panel->side[0].Set(1);
    EXPECT_EQ(VisibleGridPoints(display), 8 * 21 * 21);
    panel->position[0].Set(-0.05);
    EXPECT_EQ(VisibleGridPoints(display), 11 * 21 * 21);  // x = 0.0 ... 1.0

    panel->on[0].Set(false);  // off clears it whatever side and position
    EXPECT_EQ(display.ClipBits(), 0u);
    EXPECT_EQ(VisibleGridPoints(display), 21 * 21 * 21);
    panel->on[0].Set(true);  // and on again applies the stored ones
    EXPECT_EQ(display.ClipBits(), 0x01u);
    EXPECT_EQ(display.ClipValues()[0], -0.05);

    RunIdle();
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(image, window);
    std::filesystem::create_directories("/tmp/viewset_screens");
    FX::FXFileStream stream;
    ASSERT_TRUE(stream.open("/tmp/viewset_screens/view_cuts_panel.png", FX::FXStreamSave));
    ASSERT_TRUE(image.savePixels(stream));
}

}  // namespace
