// The canvas with drag handles on a display (run under xvfb-run), driven by button and motion
// events as the X server sends them: the frame's size, where layout puts the handles (read
// back from the screen), how far each handle may be dragged and the centres the handler hears.
// A handle whose left column is a has its centre at a + 4; the tests grab every handle at its
// centre, so the centre column a handler hears is the pointer's column, and a side height is
// the canvas height less the pointer's row.
#include <string>
#include <utility>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "display/font_lookup.hpp"
#include "display/gl_choice.hpp"
#include "gui/kit/plots/kel_adj_canvas.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/gl/pixel_scene.hpp"
#include "testsupport/gl/idle_view_controller.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

// Every move a handler hears: which handle and the value.
class RecordingHandler : public KELAdjCanvasDragHandler {
public:
    void LeftMoved(KELAdjCanvas* c, int v) override { Note("left", c, v); }
    void RightMoved(KELAdjCanvas* c, int v) override { Note("right", c, v); }
    void MiddleMoved(KELAdjCanvas* c, int v) override { Note("middle", c, v); }
    void SideMoved(KELAdjCanvas* c, int v) override { Note("side", c, v); }

    std::vector<std::pair<std::string, int>> moves;
    KELAdjCanvas* from = nullptr;

private:
    void Note(const char* what, KELAdjCanvas* c, int v)
    {
        moves.emplace_back(what, v);
        from = c;
    }
};

// Draws the display on every paint and sizes it with the canvas.
class DrawingController : public KelTest::IdleViewController {
public:
    explicit DrawingController(DisplayObject& display) : display_(display) {}
    void Resize(int w, int h, KELView::Canvas*) override { display_.SetViewportSize(w, h); }
    void Redraw(KELView::Canvas*) override { display_.Render(); }

private:
    DisplayObject& display_;
};

using Moves = std::vector<std::pair<std::string, int>>;

constexpr int kWidth = 300;
constexpr int kHeight = 200;
// The bottom handles' row starts 2 below the canvas; the pointer grabs a handle at its centre.
constexpr int kRowCentre = kHeight + 2 + 4;
// The side handle's column starts 2 right of the canvas.
constexpr int kSideCentre = kWidth + 2 + 4;

}  // namespace

// After the helpers: Xlib's event macros would rename the controller's operations.
#include "testsupport/windows/kit_x_events.hpp"

namespace {

class KelAdjCanvasTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        KELView::SetGLTextFontPath(KELView::FindDisplayFontFile());
        display_.SetShowAxes(false);
        display_.SetCamera(KelTest::AxisCamera());
        display_.PushPolyColor(KelTest::kRed);
        display_.AddTriangle(KTools::Vec3D(-1.6, -0.9, 0.0), KTools::Vec3D(2.2, -0.7, 0.0),
                             KTools::Vec3D(0.4, 2.1, 0.0));
        display_.PopPolyColor();
    }
    void TearDown() override
    {
        // The GL driver goes with the display the fixture closes: keep it loaded for the leak check.
        KelTest::PinLoadedLibraries();
        KitWindowTest::TearDown();
    }

    // A frame with `handles` around a 300 x 200 canvas showing the fixture's display.
    KELAdjCanvas* Make(int handles)
    {
        auto* frame = new KELAdjCanvas(window, &display_, &controller_, nullptr, 0, handles, kWidth, kHeight);
        frame->dragHandler = &handler_;
        display_.SetCanvas(frame->GetCanvas());
        return frame;
    }

    void Press(FX::FXWindow* w, int x, int y)
    {
        ASSERT_TRUE(KelTest::SendXButton(w, true, Button1, x, y, 0));
        RunIdle();
    }
    void Drag(FX::FXWindow* w, int x, int y)
    {
        ASSERT_TRUE(KelTest::SendXMotion(w, x, y, Button1Mask));
        RunIdle();
    }
    void Release(FX::FXWindow* w, int x, int y)
    {
        ASSERT_TRUE(KelTest::SendXButton(w, false, Button1, x, y, Button1Mask));
        RunIdle();
    }

    // Whether the pixel at (x, y) of the frame, as the screen shows it, is the handles' red.
    bool RedAt(KELAdjCanvas* frame, int x, int y)
    {
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, frame->getWidth(), frame->getHeight());
        Capture(image, frame);
        const FX::FXColor c = image.getPixel(x, y);
        return FXREDVAL(c) == 200 && FXGREENVAL(c) == 0 && FXBLUEVAL(c) == 0;
    }

    DisplayObject display_;
    DrawingController controller_{display_};
    RecordingHandler handler_;
};

// The frame is the canvas plus a handle and its gap on each side that has handles.
TEST_F(KelAdjCanvasTest, DefaultSizeAddsTheHandlesThatArePresent)
{
    const struct {
        int handles, wantW, wantH;
    } cases[] = {{0x0, 300, 200}, {0x1, 300, 211}, {0x2, 300, 211}, {0x5, 300, 211}, {0x8, 311, 200}, {0xf, 311, 211}};
    for (const auto& c : cases) {
        auto* frame = new KELAdjCanvas(window, nullptr, nullptr, nullptr, 0, c.handles, kWidth, kHeight);
        EXPECT_EQ(frame->getDefaultWidth(), c.wantW) << c.handles;
        EXPECT_EQ(frame->getDefaultHeight(), c.wantH) << c.handles;
        EXPECT_EQ(frame->GetCanvas()->getDefaultWidth(), kWidth);
        delete frame;
    }
}

// Layout puts the handles at the canvas's left edge, middle and right edge and the side handle
// at half height; the frame shows them there, each filled red at its centre.
TEST_F(KelAdjCanvasTest, LayoutPutsTheHandlesAtTheirDefaultPlaces)
{
    KELAdjCanvas* frame = Make(0xf);
    Show();
    ASSERT_EQ(frame->getWidth(), 311);
    ASSERT_EQ(frame->getHeight(), 211);
    EXPECT_EQ(frame->GetCanvas()->getX(), 0);
    EXPECT_EQ(frame->GetCanvas()->getY(), 0);
    EXPECT_EQ(frame->GetCanvas()->getWidth(), kWidth);
    // Left at column 0, middle at 150 - 4, right at 300 - 9; side at row 100 - 4.
    for (const int centre : {4, 150, 295}) EXPECT_TRUE(RedAt(frame, centre, kRowCentre)) << centre;
    EXPECT_TRUE(RedAt(frame, kSideCentre, 100));
    for (const int between : {20, 100, 200, 280}) EXPECT_FALSE(RedAt(frame, between, kRowCentre)) << between;
    EXPECT_FALSE(RedAt(frame, kSideCentre, 50));
    Screenshot("kel_adj_canvas_four_handles.png");
}

// With the left and right handles only, on a canvas 300 wide: handles at 0 and 291; the left one
// stops while its right edge is left of the right handle, the right one while its left edge is
// right of the left handle; a move to where the handle is tells nothing, nor does a press
// between the handles or a motion after the release.
TEST_F(KelAdjCanvasTest, EndHandlesStopShortOfEachOther)
{
    KELAdjCanvas* frame = Make(0x5);
    Show();
    ASSERT_TRUE(RedAt(frame, 4, kRowCentre));
    ASSERT_TRUE(RedAt(frame, 295, kRowCentre));

    Press(frame, 4, kRowCentre);
    Drag(frame, 104, kRowCentre);  // a = 100
    Drag(frame, 104, kRowCentre);  // where it is: nothing
    Drag(frame, 300, kRowCentre);  // a = 296: over the right handle
    Drag(frame, 286, kRowCentre);  // a = 282: right edge 291 touches the right handle
    Drag(frame, 285, kRowCentre);  // a = 281: right edge 290, left of 291
    Drag(frame, 0, kRowCentre);    // a = -4: left of the canvas
    Release(frame, 285, kRowCentre);
    EXPECT_EQ(handler_.moves, (Moves{{"left", 104}, {"left", 285}}));
    EXPECT_EQ(handler_.from, frame);
    EXPECT_TRUE(RedAt(frame, 285, kRowCentre));

    handler_.moves.clear();
    Drag(frame, 200, kRowCentre);   // released: nothing
    Press(frame, 150, kRowCentre);  // between the handles: nothing grabbed
    Drag(frame, 160, kRowCentre);
    Release(frame, 160, kRowCentre);
    EXPECT_TRUE(handler_.moves.empty());

    // The right handle may come to touch the left one (left x + 9), not closer, and stays inside.
    Press(frame, 295, kRowCentre);
    Drag(frame, 293, kRowCentre);  // a = 289: over the left handle
    Drag(frame, 294, kRowCentre);  // a = 290 = 281 + 9
    Drag(frame, 297, kRowCentre);  // a = 293: right edge 302 past the canvas
    Drag(frame, 295, kRowCentre);  // a = 291: right edge 300
    Release(frame, 295, kRowCentre);
    EXPECT_EQ(handler_.moves, (Moves{{"right", 294}, {"right", 295}}));

    // Without a handler a drag still moves the handle.
    frame->dragHandler = nullptr;
    Press(frame, 285, kRowCentre);
    Drag(frame, 40, kRowCentre);
    Release(frame, 40, kRowCentre);
    EXPECT_TRUE(RedAt(frame, 40, kRowCentre));
    EXPECT_FALSE(RedAt(frame, 285, kRowCentre));
    Screenshot("kel_adj_canvas_end_handles.png");
}

// All four handles: the middle one moves between the end handles, the end handles stop at the
// middle one, and the side handle reports its centre's height above the canvas's bottom edge.
TEST_F(KelAdjCanvasTest, MiddleAndSideHandles)
{
    KELAdjCanvas* frame = Make(0xf);
    Show();

    Press(frame, 150, kRowCentre);
    Drag(frame, 60, kRowCentre);   // a = 56
    Drag(frame, 12, kRowCentre);   // a = 8: over the left handle
    Drag(frame, 13, kRowCentre);   // a = 9: touches it
    Drag(frame, 287, kRowCentre);  // a = 283: right edge 292 over the right handle
    Drag(frame, 286, kRowCentre);  // a = 282: right edge 291 touches it
    Release(frame, 286, kRowCentre);
    EXPECT_EQ(handler_.moves, (Moves{{"middle", 60}, {"middle", 13}, {"middle", 286}}));

    handler_.moves.clear();
    Press(frame, 4, kRowCentre);
    Drag(frame, 277, kRowCentre);  // a = 273: right edge 282 touches the middle handle
    Drag(frame, 276, kRowCentre);  // a = 272
    Release(frame, 276, kRowCentre);
    Press(frame, 295, kRowCentre);
    Drag(frame, 294, kRowCentre);  // a = 290, below the middle handle's 282 + 9
    Release(frame, 294, kRowCentre);
    EXPECT_EQ(handler_.moves, (Moves{{"left", 276}}));

    handler_.moves.clear();
    Press(frame, kSideCentre, 100);
    Drag(frame, kSideCentre, 54);   // a = 50
    Drag(frame, kSideCentre, 4);    // a = 0: top row of the canvas
    Drag(frame, kSideCentre, 3);    // a = -1: above it
    Drag(frame, kSideCentre, 196);  // a = 192: bottom edge 201 below the canvas
    Drag(frame, kSideCentre, 195);  // a = 191: bottom edge 200
    Release(frame, kSideCentre, 195);
    EXPECT_EQ(handler_.moves, (Moves{{"side", 146}, {"side", 196}, {"side", 5}}));
    Screenshot("kel_adj_canvas_moved_handles.png");
}

// The setters centre the handles on the given values; a resize lays the frame out again and
// every handle goes back to its default place.
TEST_F(KelAdjCanvasTest, SettersPlaceTheHandlesAndLayoutResetsThem)
{
    KELAdjCanvas* frame = Make(0xd);  // left, right, side
    Show();
    frame->SetEndHandles(60, 240);
    frame->SetMiddleHandle(150);  // absent: nothing
    frame->SetSideHandle(50);     // top row 200 - 4 - 50
    WaitLaidOut(window);
    EXPECT_TRUE(RedAt(frame, 60, kRowCentre));
    EXPECT_TRUE(RedAt(frame, 240, kRowCentre));
    EXPECT_FALSE(RedAt(frame, 4, kRowCentre));
    EXPECT_FALSE(RedAt(frame, 150, kRowCentre));
    EXPECT_TRUE(RedAt(frame, kSideCentre, 150));

    Press(frame, kSideCentre, 150);
    Drag(frame, kSideCentre, 151);
    Release(frame, kSideCentre, 151);
    Press(frame, 60, kRowCentre);
    Drag(frame, 70, kRowCentre);
    Release(frame, 70, kRowCentre);
    EXPECT_EQ(handler_.moves, (Moves{{"side", 49}, {"left", 70}}));

    // The frame keeps its size in a larger window: its layout runs when it is marked for one,
    // as the window's idle-time layout would do.
    window->resize(520, 420);
    RunIdle();
    frame->recalc();
    window->layout();
    frame->update();
    WaitLaidOut(window);
    EXPECT_TRUE(RedAt(frame, 4, kRowCentre));
    EXPECT_TRUE(RedAt(frame, 295, kRowCentre));
    EXPECT_TRUE(RedAt(frame, kSideCentre, 100));
    EXPECT_FALSE(RedAt(frame, 70, kRowCentre));
}

}  // namespace
