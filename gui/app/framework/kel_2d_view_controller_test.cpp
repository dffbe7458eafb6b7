// The flat views' controller without a window: a display that draws nowhere, drags sent as the
// canvas sends them, cameras checked by distances and directions worked out here.
#include "gui/app/framework/kel_2d_view_controller.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/display_object.hpp"
#include "ktools/io/settings.hpp"

namespace {

using KTools::Vec3D;

double Dist(const Vec3D& a, const Vec3D& b) { return (a - b).Length(); }

struct RecordingHandler : KELView::MouseHandler {
    void OnPress(int b, unsigned int, int, int) override { calls.push_back("press " + std::to_string(b)); }
    void OnMotion(int b, unsigned int, int, int, int, int) override { calls.push_back("motion " + std::to_string(b)); }
    void OnRelease(int b, unsigned int, int, int) override { calls.push_back("release " + std::to_string(b)); }
    std::vector<std::string> calls;
};

// A flat outline from (0, 0) to (4, 2) in a display without a canvas.
struct Flat {
    Flat()
    {
        display.AddTriangle({0, 0, 0}, {4, 0, 0}, {0, 2, 0});
        display.AddTriangle({4, 0, 0}, {4, 2, 0}, {0, 2, 0});
    }
    DisplayObject display;
};

TEST(KEL2DViewController, FitsTheDisplaysExtentSeenFromAboveInParallel)
{
    Flat f;
    KEL2DViewController c(nullptr, &f.display);
    EXPECT_EQ(c.GetViewRecord()->reference, KELView::Camera());
    c.FitToDisplay();
    const KELView::Camera& cam = c.GetViewRecord()->current;
    EXPECT_NEAR(Dist(cam.centre, {2, 1, 0}), 0.0, 1e-12);
    EXPECT_NEAR(Dist(cam.eye, {2, 1, 1.1 * 4.0 / 0.64}), 0.0, 1e-12);
    EXPECT_EQ(cam.up, Vec3D(0, 1, 0));
    EXPECT_FALSE(cam.perspective);
    EXPECT_EQ(f.display.GetCamera(), cam);  // the display was given the camera
}

TEST(KEL2DViewController, MiddleDragsPanRightDragsZoomOtherButtonsDoNothing)
{
    Flat f;
    KEL2DViewController c(nullptr, &f.display);
    KELView::Camera start;
    start.eye = {0, 0, 10};
    c.SetCamera(start);
    c.MouseMotion(2, 0, 50, 50, 10, 0, nullptr);  // pointer to the right
    const KELView::Camera& cam = c.GetViewRecord()->current;
    EXPECT_NEAR(cam.centre.x, -10.0 * 0.005, 1e-12);  // d x 0.005, the scene follows the pointer
    EXPECT_NEAR(Dist(cam.eye, cam.centre), 10.0, 1e-12);
    EXPECT_EQ(f.display.GetCamera(), cam);

    c.SetCamera(start);
    c.MouseMotion(4, 0, 50, 50, 0, 4, nullptr);  // upwards: nearer
    EXPECT_NEAR(Dist(c.GetViewRecord()->current.eye, start.centre), 10.0 * (1.0 - 4 * 0.005), 1e-12);

    c.SetCamera(start);
    c.MouseMotion(1, 0, 50, 50, 7, 3, nullptr);  // left drag: rotating is not a flat view's
    c.MouseMotion(8, 0, 50, 50, 9, 9, nullptr);  // the wheel: unbound by default
    c.MousePress(1, 0, 5, 5, nullptr);
    c.MouseRelease(1, 0, 5, 5, nullptr);
    EXPECT_EQ(c.GetViewRecord()->current, start);
}

TEST(KEL2DViewController, UsesTheRecordsPanGainAndIgnoresOneOutOfRange)
{
    Flat f;
    KEL2DViewController c(nullptr, &f.display);
    KELView::Camera start;
    start.eye = {0, 0, 10};
    for (const auto& [gain, factor] : std::vector<std::pair<double, double>>{{1.0, 3.0}, {-1.0, 0.1}, {5.0, 1.0}}) {
        c.GetViewRecord()->extra[1] = gain;
        c.SetCamera(start);
        c.MouseMotion(2, 0, 0, 0, 0, 6, nullptr);  // pointer upwards: the camera moves down
        EXPECT_NEAR(c.GetViewRecord()->current.centre.y, -10.0 * 0.005 * factor, 1e-12) << gain;
    }
}

TEST(KEL2DViewController, ReadsTheZoomBindingWithItsReverseBitWhenMade)
{
    KTools::Settings& settings = KTools::Settings::Instance();
    settings.WriteString("kel_3d_view_func", "Zoom", "136");  // the wheel, reversed
    Flat f;
    KEL2DViewController c(nullptr, &f.display);
    settings.RemoveEntry("kel_3d_view_func", "Zoom");
    KELView::Camera start;
    start.eye = {0, 0, 10};
    c.SetCamera(start);
    c.MouseMotion(8, 0, 0, 0, 9, 9, nullptr);  // wheel forward, reversed: farther
    EXPECT_NEAR(Dist(c.GetViewRecord()->current.eye, start.centre), 10.0 * (1.0 + 9 * 0.005), 1e-12);
    c.SetCamera(start);
    c.MouseMotion(4, 0, 0, 0, 0, 9, nullptr);  // the right drag lost its zoom
    EXPECT_EQ(c.GetViewRecord()->current, start);
}

TEST(KEL2DViewController, EventsGoToTheLastPushedHandlerAndItsOwnStays)
{
    Flat f;
    KEL2DViewController c(nullptr, &f.display);
    RecordingHandler first, second;
    c.PushMouseHandler(&first);
    c.PushMouseHandler(&second);
    c.MousePress(3, 0, 1, 1, nullptr);
    c.MouseMotion(4, 0, 1, 1, 0, 5, nullptr);
    c.MouseRelease(3, 0, 1, 1, nullptr);
    EXPECT_EQ(second.calls, (std::vector<std::string>{"press 3", "motion 4", "release 3"}));
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(c.GetViewRecord()->current, KELView::Camera());
    c.PopMouseHandler();
    c.PopMouseHandler();
    c.PopMouseHandler();  // never below the controller's own handler
    KELView::Camera start;
    start.eye = {0, 0, 10};
    c.SetCamera(start);
    c.MouseMotion(4, 0, 1, 1, 0, 5, nullptr);
    EXPECT_LT(Dist(c.GetViewRecord()->current.eye, start.centre), 10.0);
    EXPECT_TRUE(first.calls.empty());
}

}  // namespace
