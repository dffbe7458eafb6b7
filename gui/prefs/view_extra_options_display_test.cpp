// The "View Options" contents on a display (run under xvfb-run) over a display object and the
// values a side panel would own: building applies the stored flags to the display; "Show Axes"
// off hides the axes at once; the sliders write their gains through, their ends give the factors
// 0.1 and 3 and a reset button gives 1; the cut planes group edits the cut record. A capture is
// kept as /tmp/viewset_screens/view_options.png.
#include <filesystem>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "gui/command_logic/camera_motions.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/prefs/view_cuts_panel.hpp"
#include "gui/prefs/view_extra_options.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

template <class T>
std::vector<T*> Find(FX::FXWindow* root)
{
    std::vector<T*> found;
    std::vector<FX::FXWindow*> stack = {root};
    while (!stack.empty()) {
        FX::FXWindow* w = stack.back();
        stack.pop_back();
        if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
        for (FX::FXWindow* c = w->getLast(); c != nullptr; c = c->getPrev()) stack.push_back(c);
    }
    return found;
}

class ViewOptionsTest : public KelTest::KitWindowTest {};

TEST_F(ViewOptionsTest, FlagsGainsAndCutsReachTheirOwners)
{
    DisplayObject display;
    display.SetShowAxes(true);
    bool showAxes = false;  // stored off: opening applies it although the display shows them
    bool frontBack = true;
    ViewCutRecord cuts;
    double gains[4] = {0.0, 0.5, 0.0, -0.25};
    window->resize(460, 420);
    auto* panel = new ViewExtraOptionsPanel(window, &display, &showAxes, &frontBack, &cuts, &gains[0], &gains[1],
                                            &gains[2], &gains[3]);
    Show();
    EXPECT_FALSE(display.GetShowAxes());
    EXPECT_TRUE(display.GetDiffFaceSides());

    const auto checks = Find<KELCheckButtonObs>(panel);
    ASSERT_GE(checks.size(), 2u);
    EXPECT_EQ(checks[0]->getText(), "Show Axes");
    EXPECT_EQ(checks[1]->getText(), "Different Front/Back Colors");
    EXPECT_FALSE(checks[0]->getCheck());
    panel->showAxesValue.Set(true);
    EXPECT_TRUE(showAxes);
    EXPECT_TRUE(display.GetShowAxes());
    panel->showAxesValue.Set(false);  // hides the axes at once
    EXPECT_FALSE(showAxes);
    EXPECT_FALSE(display.GetShowAxes());
    EXPECT_FALSE(checks[0]->getCheck());

    const auto speed = Find<ViewGainPanel>(panel);
    ASSERT_EQ(speed.size(), 1u);
    const auto sliders = Find<KELRealSliderObs>(speed[0]);
    ASSERT_EQ(sliders.size(), 4u);
    EXPECT_DOUBLE_EQ(sliders[1]->getValue(), 0.5);  // the sliders show the stored gains
    EXPECT_DOUBLE_EQ(sliders[3]->getValue(), -0.25);
    speed[0]->gains[0].Set(-1.0);  // the left end
    speed[0]->gains[2].Set(1.0);   // the right end
    EXPECT_DOUBLE_EQ(KelCameraMotion::GainFactor(gains[0]), 0.1);
    EXPECT_DOUBLE_EQ(KelCameraMotion::GainFactor(gains[2]), 3.0);
    EXPECT_DOUBLE_EQ(sliders[2]->getValue(), 1.0);
    speed[0]->handle(nullptr, FXSEL(FX::SEL_COMMAND, ViewGainPanel::ID_RESET_ZOOM), nullptr);
    EXPECT_EQ(gains[2], 0.0);
    EXPECT_DOUBLE_EQ(KelCameraMotion::GainFactor(gains[2]), 1.0);
    EXPECT_DOUBLE_EQ(sliders[2]->getValue(), 0.0);
    EXPECT_EQ(gains[0], -1.0);  // the other rows stay

    const auto cutPanels = Find<ViewCutsPanel>(panel);
    ASSERT_EQ(cutPanels.size(), 1u);
    cutPanels[0]->on[2].Set(true);
    EXPECT_TRUE(cuts.on[2]);
    EXPECT_EQ(display.ClipBits(), (1u << 2) | (1u << 6));

    RunIdle();
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(image, window);
    std::filesystem::create_directories("/tmp/viewset_screens");
    FX::FXFileStream stream;
    ASSERT_TRUE(stream.open("/tmp/viewset_screens/view_options.png", FX::FXStreamSave));
    ASSERT_TRUE(image.savePixels(stream));
}

}  // namespace
