// The binding tables as the user's settings make them, and how events find their action.
#include "gui/command_logic/mouse_bindings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ktools/io/settings.hpp"

namespace {

using KelMouse::ViewAction;
using KTools::String;

// Left, middle, right press and drag codes as the canvas produces them.
constexpr unsigned int kShiftState = 0x01, kCtrlState = 0x04, kAltState = 0x08;

ViewAction At(const KelMouse::BindingTable& table, int code)
{
    const ViewAction* a = table.Find(code);
    return a != nullptr ? *a : static_cast<ViewAction>(-1);
}
constexpr auto kUnbound = static_cast<ViewAction>(-1);

TEST(MouseBindings, EventCodesAddTheModifierBits)
{
    struct Case {
        int button;
        unsigned int state;
        int code;
    };
    for (const Case& c : {Case{1, 0, 1}, Case{1, kShiftState, 17}, Case{1, kShiftState | kCtrlState, 49},
                          Case{4, kAltState, 68}, Case{3, kCtrlState, 35}, Case{8 + 2, kShiftState, 26},
                          Case{2, 0x02 /* caps lock */, 2}})
        EXPECT_EQ(KelMouse::EventCode(c.button, c.state), c.code) << c.button << " " << c.state;
}

TEST(MouseBindings, TheDefaultTablesOfTheSidePanel)
{
    const KelMouse::BindingTables t = KelMouse::PanelBindings(KelMouse::kDefaultBindings);
    EXPECT_EQ(At(t.motion, 1), ViewAction::Rotate);
    EXPECT_EQ(At(t.motion, 2), ViewAction::Pan);
    EXPECT_EQ(At(t.motion, 4), ViewAction::ZoomSpin);  // right drag: zoom and spin share it
    EXPECT_EQ(At(t.motion, 49), ViewAction::None);     // group select: swallowed
    EXPECT_EQ(At(t.motion, 18), ViewAction::FrontClip);
    EXPECT_EQ(At(t.motion, 20), ViewAction::BackClip);
    EXPECT_EQ(At(t.motion, 8), kUnbound);  // the wheel does nothing by default
    EXPECT_EQ(t.motion.Count(), 6);
    EXPECT_EQ(At(t.press, 17), ViewAction::None);  // select: swallowed
    EXPECT_EQ(At(t.press, 33), ViewAction::PickCentre);
    EXPECT_EQ(At(t.press, 1), kUnbound);
    EXPECT_EQ(t.press.Count(), 2);
}

TEST(MouseBindings, ReverseBitsLaterSlotsAndSplitZoomAndSpin)
{
    struct Case {
        const char* what;
        KelMouse::Bindings codes;
        std::vector<std::pair<int, ViewAction>> motion;
    };
    const std::vector<Case> cases = {
        {"reversed zoom sharing spin's code", {1, 2, 4 + 128, 4, 17, 49, 18, 20},
         {{4, ViewAction::ZoomSpinReversed}, {132, kUnbound}}},
        {"zoom on the wheel, spin apart", {1, 2, 8, 4, 17, 49, 18, 20},
         {{8, ViewAction::Zoom}, {4, ViewAction::Spin}}},
        {"reversed clips under the plain code", {1, 2, 4, 4, 17, 49, 18 + 128, 20 + 128},
         {{18, ViewAction::FrontClipReversed}, {20, ViewAction::BackClipReversed}, {146, kUnbound}}},
        {"a reversed rotate binds no event", {1 + 128, 2, 4, 4, 17, 49, 18, 20},
         {{1, kUnbound}, {129, ViewAction::Rotate}}},
        {"pan on rotate's code wins, back clip on pan's wins", {1, 1, 4, 4, 17, 49, 18, 1},
         {{1, ViewAction::BackClip}, {2, kUnbound}}},
        {"spin on zoom's code reversed still combines", {1, 2, 4, 4 + 128, 17, 49, 18, 20},
         {{4, ViewAction::ZoomSpin}}},
        {"zoom bound to the wheel reversed", {1, 2, 8 + 128, 4, 17, 49, 18, 20},
         {{8, ViewAction::ZoomReversed}, {4, ViewAction::Spin}}},
        {"a reversed zoom on the right drag leaves the wheel unbound", {1, 2, 4 + 128, 4, 17, 49, 18, 20},
         {{8, kUnbound}}},
        {"the back clip bound to the wheel", {1, 2, 4, 4, 17, 49, 18, 8},
         {{8, ViewAction::BackClip}, {4, ViewAction::ZoomSpin}}},
        {"rotating bound to the wheel", {8, 2, 4, 4, 17, 49, 18, 20},
         {{8, ViewAction::Rotate}, {1, kUnbound}}},
    };
    for (const Case& c : cases) {
        const KelMouse::BindingTables t = KelMouse::PanelBindings(c.codes);
        for (const auto& [code, action] : c.motion) EXPECT_EQ(At(t.motion, code), action) << c.what << " code " << code;
    }
}

// The right button presses as 3 but drags as 4: a press binding for it is stored with 3.
TEST(MouseBindings, RightButtonPressesAndDragsHaveDifferentCodes)
{
    KelMouse::Bindings codes = KelMouse::kDefaultBindings;
    codes[KelMouse::kSelect] = 3 + 16;  // Shift + right press
    const KelMouse::BindingTables t = KelMouse::PanelBindings(codes);
    EXPECT_EQ(At(t.press, KelMouse::EventCode(3, kShiftState)), ViewAction::None);
    EXPECT_EQ(At(t.motion, KelMouse::EventCode(4, kShiftState)), ViewAction::BackClip);
    EXPECT_EQ(At(t.press, KelMouse::EventCode(1, kCtrlState)), ViewAction::PickCentre);
}

TEST(MouseBindings, TheFlatViewsBindOnlyPanZoomAndClips)
{
    const KelMouse::BindingTable t = KelMouse::FlatBindings(KelMouse::kDefaultBindings);
    EXPECT_EQ(At(t, 2), ViewAction::Pan);
    EXPECT_EQ(At(t, 4), ViewAction::Zoom);
    EXPECT_EQ(At(t, 18), ViewAction::FrontClip);
    EXPECT_EQ(At(t, 20), ViewAction::BackClip);
    EXPECT_EQ(At(t, 1), kUnbound);
    EXPECT_EQ(t.Count(), 4);
    KelMouse::Bindings reversed = KelMouse::kDefaultBindings;
    reversed[KelMouse::kZoom] = 4 + 128;
    EXPECT_EQ(At(KelMouse::FlatBindings(reversed), 4), ViewAction::ZoomReversed);
}

TEST(MouseBindings, SettingsOutsideTheCodeRangeFallBackToTheDefaults)
{
    KTools::Settings settings;
    const std::vector<std::pair<const char*, const char*>> stored = {
        {"Rotate", "300"},      // above the reverse bit
        {"Pan", "0"},           // no button
        {"Zoom", "16"},         // a modifier without a button
        {"Spin", "-4"},         // negative
        {"Select", "abc"},      // no digits
        {"Group Select", "33"}, // valid: Ctrl + left
        {"Front Clip", "146"},  // valid: Shift + middle, reversed
        {"Back Clip", "8"},     // valid: the wheel
    };
    for (const auto& [key, value] : stored) settings.WriteString(String("kel_3d_view_func"), String(key), String(value));
    const KelMouse::Bindings expected = {1, 2, 4, 4, 17, 33, 146, 8};
    EXPECT_EQ(KelMouse::ReadBindings(settings), expected);
    EXPECT_EQ(KelMouse::ReadBindings(KTools::Settings()), KelMouse::kDefaultBindings);
}

TEST(MouseBindings, TheDispatchCacheRemembersTheLastCodeAndWhatItFound)
{
    KelMouse::BindingTable table;
    table.Insert(1, ViewAction::Rotate);
    KelMouse::DispatchCache cache;
    ASSERT_NE(cache.Find(table, 1), nullptr);
    EXPECT_EQ(*cache.Find(table, 1), ViewAction::Rotate);
    *table.Find(1) = ViewAction::Pan;  // the table is not consulted again for the same code
    EXPECT_EQ(*cache.Find(table, 1), ViewAction::Rotate);
    EXPECT_EQ(cache.Find(table, 2), nullptr);
    table.Insert(2, ViewAction::Zoom);
    EXPECT_EQ(cache.Find(table, 2), nullptr);  // "nothing" is cached as well
    EXPECT_EQ(*cache.Find(table, 1), ViewAction::Pan);
}

TEST(MouseBindings, ZoomSpinSpinsMostlySidewaysDragsAndZoomsTheRest)
{
    const KelCameraMotion::MotionGains gains;
    struct Case {
        int dx, dy;
        bool spins;
    };
    for (const Case& c : {Case{10, 2, true}, Case{-10, 9, true}, Case{3, 3, false}, Case{2, -10, false}, Case{0, 5, false}}) {
        KELView::Camera cam;
        cam.eye = {0, 0, 10};
        ASSERT_TRUE(KelMouse::RunMotion(ViewAction::ZoomSpin, cam, gains, 0.01, c.dx, c.dy));
        const double d = (cam.eye - cam.centre).Length();
        if (c.spins) {
            EXPECT_EQ(d, 10.0) << c.dx << "," << c.dy;
            EXPECT_NE(cam.up.x, 0.0);
        } else {
            // Upward drags (dy > 0) come nearer.
            EXPECT_NEAR(d, 10.0 - 10.0 * 0.01 * c.dy, 1e-12) << c.dx << "," << c.dy;
            EXPECT_EQ(cam.up, KTools::Vec3D(0, 1, 0));
        }
    }
    KELView::Camera rev;
    rev.eye = {0, 0, 10};
    KelMouse::RunMotion(ViewAction::ZoomSpinReversed, rev, gains, 0.01, 0, 5);
    EXPECT_NEAR((rev.eye - rev.centre).Length(), 10.5, 1e-12);
    KELView::Camera same;
    EXPECT_FALSE(KelMouse::RunMotion(ViewAction::None, same, gains, 0.01, 3, 4));
    EXPECT_FALSE(KelMouse::RunMotion(ViewAction::PickCentre, same, gains, 0.01, 3, 4));
    EXPECT_EQ(same, KELView::Camera());
}

// A wheel step as the canvas sends it (code 8, 9 pixels either way) through a 3-D view's
// navigator, from a camera 10 away, with the step of a 400-pixel-high view (4 / 400). With Zoom
// bound to the wheel a step zooms as a 9-pixel drag does: forward 9 % nearer, backward 9 %
// farther, a reversed binding the other way round. By default the wheel is bound to nothing, and
// a wheel step with Ctrl or with the left button held has a code of its own.
TEST(ViewNavigator, WheelStepsZoomOnlyWhenZoomIsBoundToTheWheel)
{
    struct Case {
        const char* what;
        const char* zoomSetting;  // null: the default
        int buttons;
        unsigned int state;
        int step;
        double distance;
        KelMouse::ViewNavigator::Motion outcome;
    };
    using Motion = KelMouse::ViewNavigator::Motion;
    const std::vector<Case> cases = {
        {"forward, default bindings", nullptr, 8, 0, 9, 10.0, Motion::Unbound},
        {"backward, default bindings", nullptr, 8, 0, -9, 10.0, Motion::Unbound},
        {"forward, zoom on the wheel", "8", 8, 0, 9, 9.1, Motion::Moved},
        {"backward, zoom on the wheel", "8", 8, 0, -9, 10.9, Motion::Moved},
        {"forward, zoom on the wheel reversed", "136", 8, 0, 9, 10.9, Motion::Moved},
        {"backward, zoom on the wheel reversed", "136", 8, 0, -9, 9.1, Motion::Moved},
        {"forward with Ctrl, zoom on the wheel", "8", 8, kCtrlState, 9, 10.0, Motion::Unbound},
        {"forward with the left button held, zoom on the wheel", "8", 8 + 1, 0, 9, 10.0, Motion::Unbound},
    };
    for (const Case& c : cases) {
        KTools::Settings settings;
        if (c.zoomSetting != nullptr) settings.WriteString(String("kel_3d_view_func"), String("Zoom"), String(c.zoomSetting));
        KelMouse::ViewNavigator navigator = KelMouse::ViewNavigator::ForPanel(settings);
        KELView::Camera camera;
        camera.eye = {0, 0, 10};
        const KelCameraMotion::MotionGains gains;
        EXPECT_EQ(navigator.Move(c.buttons, c.state, c.step, c.step, gains, 4.0 / 400.0, camera), c.outcome) << c.what;
        EXPECT_NEAR((camera.eye - camera.centre).Length(), c.distance, 1e-12) << c.what;
        EXPECT_EQ(camera.centre, KTools::Vec3D(0, 0, 0)) << c.what;
    }
    // The flat views: the wheel unbound by default; bound to Zoom, by their own fixed step.
    KELView::Camera camera;
    camera.eye = {0, 0, 10};
    KelMouse::ViewNavigator flat = KelMouse::ViewNavigator::ForFlat(KTools::Settings());
    EXPECT_EQ(flat.Move(8, 0, 9, 9, {}, 0.005, camera), KelMouse::ViewNavigator::Motion::Unbound);
    EXPECT_EQ(camera.eye.z, 10.0);
    KTools::Settings wheelZoom;
    wheelZoom.WriteString(String("kel_3d_view_func"), String("Zoom"), String("8"));
    KelMouse::ViewNavigator bound = KelMouse::ViewNavigator::ForFlat(wheelZoom);
    EXPECT_EQ(bound.Move(8, 0, 9, 9, {}, 0.005, camera), KelMouse::ViewNavigator::Motion::Moved);
    EXPECT_NEAR(camera.eye.z, 10.0 * (1.0 - 9 * 0.005), 1e-12);
}

// A left drag through the navigator turns the camera by one rotation step for each motion
// event, a 1-pixel event as far as a 39-pixel one; presses find the press table, and a swallowed
// gesture moves nothing.
TEST(ViewNavigator, ADragTurnsOneStepPerEventAndPressesFindTheirTable)
{
    using Motion = KelMouse::ViewNavigator::Motion;
    const std::vector<std::vector<int>> splits = {{40}, {1}, {50}, {10, 10, 10, 10}, {1, 39}, {7, 13, 20}};
    for (const std::vector<int>& split : splits) {
        KelMouse::ViewNavigator navigator = KelMouse::ViewNavigator::ForPanel(KTools::Settings());
        KELView::Camera camera;
        camera.eye = {0, 0, 10};
        for (const int dx : split)
            ASSERT_EQ(navigator.Move(1, 0, dx, 0, {}, 0.01, camera), Motion::Moved) << split.size();
        // 0.08377 radians an event about the up vector, whatever the event's length.
        const double angle = 0.08377 * static_cast<double>(split.size());
        EXPECT_NEAR(camera.eye.x, -10.0 * std::sin(angle), 1e-12) << split.size() << " events";
        EXPECT_NEAR(camera.eye.z, 10.0 * std::cos(angle), 1e-12) << split.size() << " events";
        EXPECT_NEAR(camera.eye.y, 0.0, 1e-12);
    }
    KelMouse::ViewNavigator navigator = KelMouse::ViewNavigator::ForPanel(KTools::Settings());
    ASSERT_NE(navigator.Press(1, kCtrlState), nullptr);
    EXPECT_EQ(*navigator.Press(1, kCtrlState), ViewAction::PickCentre);
    EXPECT_EQ(navigator.Press(1, 0), nullptr);
    KELView::Camera still;
    EXPECT_EQ(navigator.Move(1, kShiftState | kCtrlState, 5, 5, {}, 0.01, still), Motion::Swallowed);
    EXPECT_EQ(still, KELView::Camera());
}

}  // namespace
