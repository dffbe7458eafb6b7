// The OpenGL canvas on a display (run under xvfb-run): its requested size, the one shared
// visual, the events of the X server as the view controller receives them, and a one-triangle
// scene drawn through each OpenGL back end into it, read back from the screen. Each test runs in
// its own process under ctest: the back end is chosen once per process.
#include <cmath>
#include <string>
#include <vector>

#include <fx.h>
#include <fxkeys.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "display/font_lookup.hpp"
#include "display/gl_choice.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "testsupport/gl/image_files.hpp"
#include "testsupport/gl/pixel_scene.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/gl/idle_view_controller.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

// One forwarded call: its name, its integer arguments in order, the state and the canvas.
struct Call {
    std::string what;
    std::vector<int> args;
    unsigned state = 0;
    KELView::Canvas* canvas = nullptr;
};

class RecordingController : public KelTest::IdleViewController {
public:
    void Resize(int w, int h, KELView::Canvas* c) override { calls.push_back({"Resize", {w, h}, 0, c}); }
    void Redraw(KELView::Canvas* c) override { calls.push_back({"Redraw", {}, 0, c}); }
    void MousePress(int b, unsigned s, int x, int y, KELView::Canvas* c) override
    {
        calls.push_back({"MousePress", {b, x, y}, s, c});
    }
    void MouseMotion(int b, unsigned s, int x, int y, int dx, int dy, KELView::Canvas* c) override
    {
        calls.push_back({"MouseMotion", {b, x, y, dx, dy}, s, c});
    }
    void MouseRelease(int b, unsigned s, int x, int y, KELView::Canvas* c) override
    {
        calls.push_back({"MouseRelease", {b, x, y}, s, c});
    }
    void KeyPress(int code, unsigned s, KELView::Canvas* c) override { calls.push_back({"KeyPress", {code}, s, c}); }

    // The calls named `what`, in order.
    std::vector<Call> Named(const std::string& what) const
    {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.what == what) out.push_back(c);
        return out;
    }
    std::vector<Call> calls;
};

}  // namespace

// After the controller: Xlib's event macros (KeyPress and the like) would rename its operations.
#include <X11/keysym.h>

#include "testsupport/windows/kit_x_events.hpp"

namespace {

class KelCanvasTest : public KelTest::KitWindowTest {
public:
    void ShowWindow() { Show(); }
    ::testing::AssertionResult Wait(const std::function<bool()>& done, const std::string& what) { return WaitFor(done, what); }
    void CaptureOf(FX::FXImage& image, FX::FXWindow* w) { Capture(image, w); }
    void KeepImage(FX::FXPNGImage& image, const std::string& file) { Keep(image, file); }

protected:
    void TearDown() override
    {
        // The GL driver goes with the display the fixture closes: keep it loaded for the leak check.
        KelTest::PinLoadedLibraries();
        KitWindowTest::TearDown();
    }
    Display* Dpy() const { return static_cast<Display*>(app->getDisplay()); }

    // A button press or release as the X server sends it: `state` is the X state before the event.
    void SendButton(FX::FXWindow* w, bool press, unsigned button, int x, int y, unsigned state)
    {
        ASSERT_TRUE(KelTest::SendXButton(w, press, button, x, y, state));
        RunIdle();
    }
    void SendMotion(FX::FXWindow* w, int x, int y, unsigned state)
    {
        ASSERT_TRUE(KelTest::SendXMotion(w, x, y, state));
        RunIdle();
    }
    void SendKey(FX::FXWindow* w, KeySym sym, unsigned state)
    {
        ASSERT_TRUE(KelTest::SendXKey(w, sym, state));
        RunIdle();
    }
    // The size of `w` as the X server has it.
    void ServerSize(FX::FXWindow* w, int& width, int& height)
    {
        XWindowAttributes a{};
        XGetWindowAttributes(Dpy(), w->id(), &a);
        width = a.width;
        height = a.height;
    }
};

// A width or a height of 1 means no size was given: the canvas asks for 400 x 400.
TEST_F(KelCanvasTest, RequestedSizeAndTheUnsizedRule)
{
    const struct {
        int w, h, wantW, wantH;
    } cases[] = {{1, 1, 400, 400}, {1, 250, 400, 400}, {300, 1, 400, 400}, {300, 200, 300, 200}, {2, 2, 2, 2}};
    for (const auto& c : cases) {
        auto* canvas = new KELCanvas(window, app, nullptr, 0, 0, c.w, c.h);
        EXPECT_EQ(canvas->getDefaultWidth(), c.wantW) << c.w << " x " << c.h;
        EXPECT_EQ(canvas->getDefaultHeight(), c.wantH) << c.w << " x " << c.h;
        delete canvas;
    }
}

// Every canvas draws with the one double-buffered visual made for the first canvas's
// application, also a canvas given another application.
TEST_F(KelCanvasTest, CanvasesShareOneDoubleBufferedVisual)
{
    EXPECT_EQ(KELCanvas::SharedVisual(), nullptr);
    auto* first = new KELCanvas(window, app);
    FX::FXGLVisual* visual = KELCanvas::SharedVisual();
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(first->getVisual(), visual);
    EXPECT_EQ(visual->getApp(), app);
    EXPECT_NE(visual->getFlags() & FX::VISUAL_DOUBLEBUFFER, 0u);
    Show();
    EXPECT_NE(first->getContext(), nullptr);
    {
        FX::FXApp other("kel_kit_other", "test");
        auto* second = new KELCanvas(window, &other);
        EXPECT_EQ(second->getVisual(), visual);
        EXPECT_EQ(visual->getApp(), app);
    }
}

// A configure event before the window has a GL context forwards nothing.
TEST_F(KelCanvasTest, ConfigureBeforeTheContextForwardsNothing)
{
    RecordingController controller;
    auto* canvas = new KELCanvas(window, app, nullptr, 0, 0, 120, 90);
    canvas->SetViewController(&controller);
    FX::FXEvent ev{};
    ev.type = FX::SEL_CONFIGURE;
    canvas->handle(nullptr, FXSEL(FX::SEL_CONFIGURE, 0), &ev);
    EXPECT_TRUE(controller.calls.empty());
    EXPECT_EQ(canvas->getDefaultWidth(), 120);
}

// Size, paint, mouse and key events from the X server reach the controller with their fields.
TEST_F(KelCanvasTest, EventsReachTheControllerWithTheirFields)
{
    RecordingController controller;
    auto* canvas = new KELCanvas(window, app, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 200, 150);
    canvas->SetViewController(&controller);
    KELView::Canvas* asCanvas = canvas;
    Show();

    // The first layout tells the controller the size the server gave the window.
    std::vector<Call> resizes = controller.Named("Resize");
    ASSERT_FALSE(resizes.empty());
    int sw = 0, sh = 0;
    ServerSize(canvas, sw, sh);
    EXPECT_EQ(resizes.back().args, (std::vector<int>{sw, sh}));
    EXPECT_EQ(resizes.back().canvas, asCanvas);

    // A larger window: the controller hears the new size.
    window->resize(520, 410);
    EXPECT_TRUE(WaitFor([&] {
        int w = 0, h = 0;
        ServerSize(canvas, w, h);
        const std::vector<Call> heard = controller.Named("Resize");
        return w > 420 - 20 && !heard.empty() && heard.back().args == std::vector<int>{w, h};
    }, "the controller to hear the larger size"));
    resizes = controller.Named("Resize");
    ServerSize(canvas, sw, sh);
    EXPECT_GT(sw, 420 - 20);
    EXPECT_EQ(resizes.back().args, (std::vector<int>{sw, sh}));
    EXPECT_EQ(canvas->getDefaultWidth(), sw);
    EXPECT_EQ(canvas->getDefaultHeight(), sh);

    // A paint request asks the controller to draw into this canvas.
    controller.calls.clear();
    canvas->update();
    ASSERT_TRUE(WaitFor([&] { return !controller.Named("Redraw").empty(); }, "the paint request to reach the controller"));
    EXPECT_EQ(controller.Named("Redraw").back().canvas, asCanvas);

    // Mouse: press left, drag, drag with left and right, move without a button, release.
    controller.calls.clear();
    SendButton(canvas, true, Button1, 10, 20, 0);
    SendMotion(canvas, 15, 12, Button1Mask);
    SendMotion(canvas, 18, 30, Button1Mask | Button3Mask);
    SendButton(canvas, false, Button1, 18, 30, Button1Mask | Button3Mask);
    SendMotion(canvas, 40, 40, 0);  // no button: nothing
    SendButton(canvas, true, Button2, 5, 6, ShiftMask);
    SendButton(canvas, true, Button3, 7, 8, 0);

    const std::vector<Call> presses = controller.Named("MousePress");
    ASSERT_EQ(presses.size(), 3u);
    EXPECT_EQ(presses[0].args, (std::vector<int>{1, 10, 20}));
    EXPECT_NE(presses[0].state & FX::LEFTBUTTONMASK, 0u);
    EXPECT_EQ(presses[1].args, (std::vector<int>{2, 5, 6}));
    EXPECT_NE(presses[1].state & FX::SHIFTMASK, 0u);
    EXPECT_EQ(presses[2].args, (std::vector<int>{3, 7, 8}));
    for (const Call& c : presses) EXPECT_EQ(c.canvas, asCanvas);

    const std::vector<Call> motions = controller.Named("MouseMotion");
    ASSERT_EQ(motions.size(), 2u);
    // dx = x - last x, dy = last y - y (upward).
    EXPECT_EQ(motions[0].args, (std::vector<int>{1, 15, 12, 5, 8}));
    EXPECT_EQ(motions[1].args, (std::vector<int>{1, 18, 30, 3, -18}));
    EXPECT_NE(motions[1].state & FX::RIGHTBUTTONMASK, 0u);

    const std::vector<Call> releases = controller.Named("MouseRelease");
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(std::vector<int>(releases[0].args.begin() + 1, releases[0].args.end()), (std::vector<int>{18, 30}));
    // The button comes from the state the toolkit reports with the release.
    const int wantButton = (releases[0].state & FX::LEFTBUTTONMASK)     ? 1
                           : (releases[0].state & FX::MIDDLEBUTTONMASK) ? 2
                           : (releases[0].state & FX::RIGHTBUTTONMASK)  ? 3
                                                                        : 0;
    EXPECT_EQ(releases[0].args[0], wantButton);

    // Wheel forward and backward: code 8 and 9 pixels either way, in both directions. Each
    // button's release comes on its own, after the press was handled, as a busy server sends it:
    // a release is no step.
    controller.calls.clear();
    SendButton(canvas, true, Button4, 30, 31, 0);
    SendButton(canvas, false, Button4, 30, 31, Button4Mask);
    SendButton(canvas, true, Button5, 32, 33, 0);
    SendButton(canvas, false, Button5, 32, 33, Button5Mask);
    const std::vector<Call> wheel = controller.Named("MouseMotion");
    ASSERT_EQ(wheel.size(), 2u);
    EXPECT_EQ(wheel[0].args, (std::vector<int>{8, 30, 31, 9, 9}));
    EXPECT_EQ(wheel[1].args, (std::vector<int>{8, 32, 33, -9, -9}));
    EXPECT_TRUE(controller.Named("MousePress").empty());

    // A key pressed while the canvas has the focus, with its modifier state.
    controller.calls.clear();
    canvas->setFocus();
    SendKey(window, XK_a, 0);
    SendKey(window, XK_Left, ControlMask);
    const std::vector<Call> keys = controller.Named("KeyPress");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].args, (std::vector<int>{KEY_a}));
    EXPECT_EQ(keys[1].args, (std::vector<int>{KEY_Left}));
    EXPECT_NE(keys[1].state & FX::CONTROLMASK, 0u);
    EXPECT_EQ(keys[1].canvas, asCanvas);
}

// Without a controller the canvas forwards nothing and takes every event.
TEST_F(KelCanvasTest, WithoutAControllerNothingIsForwarded)
{
    RecordingController controller;
    auto* canvas = new KELCanvas(window, app, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 200, 150);
    Show();
    SendButton(canvas, true, Button1, 10, 20, 0);
    SendMotion(canvas, 15, 12, Button1Mask);
    SendButton(canvas, false, Button1, 15, 12, Button1Mask);
    canvas->SetViewController(&controller);
    SendMotion(canvas, 16, 13, 0);
    EXPECT_TRUE(controller.calls.empty());
}

// The view's controller as a side panel is for drawing: sizes to the display, paints render it.
class DrawingController : public RecordingController {
public:
    explicit DrawingController(DisplayObject& display) : display_(display) {}
    void Resize(int w, int h, KELView::Canvas* c) override
    {
        RecordingController::Resize(w, h, c);
        display_.SetViewportSize(w, h);
    }
    void Redraw(KELView::Canvas* c) override
    {
        RecordingController::Redraw(c);
        display_.Render();
    }

private:
    DisplayObject& display_;
};

constexpr int kSize = 200;

// One red triangle drawn through the back end `request` asks for, read back from the screen:
// red at its projected centroid, the background at the corners.
void TriangleScene(KelCanvasTest& t, FX::FXApp* app, FX::FXMainWindow* window, KELView::GlRequest request,
                   KELView::GlBackend want, const std::string& file)
{
    KELView::SetGLTextFontPath(KELView::FindDisplayFontFile());
    KELView::SetGlRequest(request);
    DisplayObject display;
    display.SetShowAxes(false);
    display.SetCamera(KelTest::AxisCamera());
    display.PushPolyColor(KelTest::kRed);
    const KTools::Vec3D p0(-1.63, -0.91, 0.0), p1(2.17, -0.74, 0.0), p2(0.41, 2.08, 0.0);
    display.AddTriangle(p0, p1, p2);
    display.PopPolyColor();
    DrawingController controller(display);

    auto* canvas = new KELCanvas(window, app, nullptr, 0, FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT, kSize, kSize);
    display.SetCanvas(canvas);
    canvas->SetViewController(&controller);
    t.ShowWindow();
    canvas->update();
    ASSERT_TRUE(t.Wait([&] { return !controller.Named("Redraw").empty(); }, "the canvas first painted"));
    ASSERT_EQ(canvas->getWidth(), kSize);
    ASSERT_EQ(canvas->getHeight(), kSize);
    EXPECT_EQ(KELView::GLBackendInUse(), want);

    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, kSize, kSize);
    t.CaptureOf(image, canvas);
    t.KeepImage(image, file);
    auto pixel = [&](int col, int rowFromBottom) {
        const FX::FXColor c = image.getPixel(col, kSize - 1 - rowFromBottom);
        return (static_cast<unsigned>(FXREDVAL(c)) << 16) | (static_cast<unsigned>(FXGREENVAL(c)) << 8) |
               static_cast<unsigned>(FXBLUEVAL(c));
    };
    const KTools::Vec3D centroid = (p0 + p1 + p2) * (1.0 / 3.0);
    double wx = 0.0, wy = 0.0;
    KelTest::AxisProject(centroid, kSize, wx, wy);
    const int col = static_cast<int>(std::floor(wx)), row = static_cast<int>(std::floor(wy));
    EXPECT_TRUE(KelTest::PixelNear(pixel(col, row), KelTest::kRed)) << KelTest::PixelText(pixel(col, row));
    const KELView::Color background = DisplayObject::BackgroundColor();
    for (const auto& [x, y] : {std::pair{5, 5}, {kSize - 5, 5}, {5, kSize - 5}, {kSize - 5, kSize - 5}})
        EXPECT_TRUE(KelTest::PixelNear(pixel(x, y), background)) << x << ", " << y << ": " << KelTest::PixelText(pixel(x, y));
    canvas->SetViewController(nullptr);
}

TEST_F(KelCanvasTest, TriangleThroughTheGl1Backend)
{
    TriangleScene(*this, app, window, KELView::kGlV1, KELView::kGlBackendV1, "kel_canvas_gl1_triangle.png");
}

TEST_F(KelCanvasTest, TriangleThroughTheGl4Backend)
{
    TriangleScene(*this, app, window, KELView::kGlV45, KELView::kGlBackendV45, "kel_canvas_gl4_triangle.png");
}

}  // namespace
