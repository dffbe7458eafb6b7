// The flat views' controller on a real canvas (run under xvfb-run): it becomes the canvas's
// controller, and a middle drag sent by the X server pans its camera, which the display is given.
#include <fx.h>
#include <gtest/gtest.h>

#include "testsupport/gl/idle_view_controller.hpp"  // before the X headers
#include "gui/app/framework/kel_2d_view_controller.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/kit_x_events.hpp"

namespace {

class Kel2DViewDisplayTest : public KelTest::KitWindowTest {
protected:
    void TearDown() override
    {
        // The GL driver goes with the display the fixture closes: keep it loaded for the leak check.
        KelTest::PinLoadedLibraries();
        KitWindowTest::TearDown();
    }
};

TEST_F(Kel2DViewDisplayTest, BecomesTheCanvasControllerAndPansWithAMiddleDrag)
{
    auto* canvas = new KELCanvas(window, app, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 300, 200);
    DisplayObject display;
    display.AddTriangle({0, 0, 0}, {4, 0, 0}, {0, 2, 0});
    {
        KEL2DViewController controller(canvas, &display);
        EXPECT_EQ(canvas->GetViewController(), &controller);
        Show();
        controller.FitToDisplay();
        const KELView::Camera fitted = controller.GetViewRecord()->current;
        const double d = (fitted.eye - fitted.centre).Length();

        // After each event the sync has the server deliver it and the loop runs it, however
        // loaded the machine.
        ASSERT_TRUE(KelTest::SendXButton(canvas, true, Button2, 100, 100, 0));
        app->flush(true);
        app->runWhileEvents();
        ASSERT_TRUE(KelTest::SendXMotion(canvas, 140, 100, Button2Mask));
        app->flush(true);
        app->runWhileEvents();
        ASSERT_TRUE(KelTest::SendXButton(canvas, false, Button2, 140, 100, Button2Mask));
        app->flush(true);
        app->runWhileEvents();

        const KELView::Camera moved = controller.GetViewRecord()->current;
        // One pan event moves d x 0.005, whatever its length, to -x: the outline follows the pointer.
        EXPECT_NEAR(fitted.centre.x - moved.centre.x, d * 0.005, 1e-12);
        EXPECT_NEAR(moved.centre.y, fitted.centre.y, 1e-12);
        EXPECT_EQ(display.GetCamera(), moved);
    }
    EXPECT_EQ(canvas->GetViewController(), nullptr);  // the controller left the canvas
}

}  // namespace
