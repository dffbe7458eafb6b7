// Captures of a 3-D view (DisplayObject::CaptureImage) on the toolkit's OpenGL canvas under a
// window manager (openbox), as on a desktop: a green square drawn on the background is green at
// the view's centre and the background at its corners in the capture, through each OpenGL back
// end, while the window is on top, while its front buffer holds other pixels than the frame,
// while another window covers the view and while the window is hidden. The server's own pixels
// show whether the view really was covered. Each test runs in its own process under ctest: the
// back end is chosen once per process.
#include <memory>
#include <string>
#include <utility>

#include <GL/gl.h>
#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "display/font_lookup.hpp"
#include "display/gl_choice.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "testsupport/gl/image_files.hpp"
#include "testsupport/gl/pixel_scene.hpp"
#include "testsupport/gl/idle_view_controller.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/window_manager.hpp"

namespace {

constexpr int kSize = 200;

// Sizes the display with the canvas and renders it on every repaint, as the views do.
class RenderingController : public KelTest::IdleViewController {
public:
    explicit RenderingController(DisplayObject& display) : display_(display) {}
    void Resize(int w, int h, KELView::Canvas*) override { display_.SetViewportSize(w, h); }
    void Redraw(KELView::Canvas*) override { display_.Render(); }

private:
    DisplayObject& display_;
};

class CanvasCaptureTest : public KelTest::KitWindowTest {
protected:
    void TearDown() override
    {
        // The display lets go of its GL objects while its canvas still exists.
        if (canvas_ != nullptr) canvas_->SetViewController(nullptr);
        controller_.reset();
        display_.reset();
        KitWindowTest::TearDown();
        windowManager_.reset();
    }

    // The window under openbox with the green square in a kSize canvas, drawn through the back
    // end `request` asks for.
    void Start(KELView::GlRequest request, KELView::GlBackend want)
    {
        windowManager_ = std::make_unique<KelTest::WindowManager>();
        ASSERT_TRUE(windowManager_->Started()) << "openbox could not be started (make deps installs it)";
        ASSERT_TRUE(PumpUntil([this] { return KelTest::WindowManager::Manages(Dpy()); }))
            << "openbox never took the screen";
        KELView::SetGLTextFontPath(KELView::FindDisplayFontFile());
        KELView::SetGlRequest(request);
        display_->SetShowAxes(false);
        display_->SetCamera(KelTest::AxisCamera());
        display_->PushPolyColor(KelTest::kGreen);
        const KTools::Vec3D a(-1.5, -1.5, 0.0), b(1.5, -1.5, 0.0), c(1.5, 1.5, 0.0), d(-1.5, 1.5, 0.0);
        display_->AddTriangle(a, b, c);
        display_->AddTriangle(a, c, d);
        display_->PopPolyColor();
        canvas_ = new KELCanvas(window, app, nullptr, 0, FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT, kSize, kSize);
        display_->SetCanvas(canvas_);
        canvas_->SetViewController(controller_.get());
        Show();
        ASSERT_TRUE(PumpUntil([this] { return window->shown() && canvas_->getWidth() == kSize; }));
        RunIdle();
        display_->Render();
        EXPECT_EQ(KELView::GLBackendInUse(), want);
    }

    // Renders, captures (kept as `file`) and checks the square and the background.
    void ExpectCaptureShowsTheSquare(const std::string& file)
    {
        display_->Render();
        const Array2D<unsigned> image = display_->CaptureImage();
        ASSERT_EQ(image.width, kSize);
        ASSERT_EQ(image.height, kSize);
        EXPECT_TRUE(KelTest::WritePng(image, file));
        const unsigned centre = KelTest::PixelAt(image, kSize / 2, kSize / 2);
        EXPECT_TRUE(KelTest::PixelNear(centre, KelTest::kGreen)) << file << ": " << KelTest::PixelText(centre);
        const KELView::Color background = DisplayObject::BackgroundColor();
        for (const auto& [x, y] : {std::pair{5, 5}, {kSize - 5, 5}, {5, kSize - 5}, {kSize - 5, kSize - 5}}) {
            const unsigned p = KelTest::PixelAt(image, x, y);
            EXPECT_TRUE(KelTest::PixelNear(p, background)) << file << " " << x << ", " << y << ": " << KelTest::PixelText(p);
        }
    }

    // The centre of the canvas as the server shows it, 0x00RRGGBB.
    unsigned ScreenCentre()
    {
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, kSize, kSize);
        Capture(image, canvas_);
        const FX::FXColor c = image.getPixel(kSize / 2, kSize / 2);
        return (static_cast<unsigned>(FXREDVAL(c)) << 16) | (static_cast<unsigned>(FXGREENVAL(c)) << 8) |
               static_cast<unsigned>(FXBLUEVAL(c));
    }

    // The three states of the window, each captured.
    void CaptureOnTopCoveredAndHidden(const std::string& prefix)
    {
        ExpectCaptureShowsTheSquare(prefix + "_on_top.png");
        EXPECT_TRUE(KelTest::PixelNear(ScreenCentre(), KelTest::kGreen)) << KelTest::PixelText(ScreenCentre());
        Screenshot(prefix + "_window.png");

        // A front buffer holding other pixels than the frame, as a window system may hand back
        // (another window's, an older frame): blue there, the capture still shows the frame.
        // The context's clear colour, which a back end sets once, is put back.
        ASSERT_TRUE(canvas_->MakeCurrent());
        GLfloat clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        glDrawBuffer(GL_FRONT);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        glDrawBuffer(GL_BACK);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        glReadBuffer(GL_FRONT);
        unsigned char front[4] = {0, 0, 0, 0};
        glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, front);
        canvas_->MakeNonCurrent();
        EXPECT_EQ(front[2], 255) << "the front buffer did not take the blue";
        ExpectCaptureShowsTheSquare(prefix + "_other_front.png");

        // Another top window over the whole main window, raised above it.
        auto* cover = new FX::FXMainWindow(app, "cover", nullptr, nullptr, FX::DECOR_ALL, 0, 0, 420, 320);
        new FX::FXLabel(cover, "covering the view", nullptr, FX::LAYOUT_FILL);
        Show(cover);
        // The window manager places and stacks a new window in its own time and may move it
        // after the first move (its placement policy), so the cover is put over the view and
        // raised again until the server shows it there.
        const auto coverTheView = [&] {
            int x = 0, y = 0;
            window->translateCoordinatesTo(x, y, app->getRootWindow(), 0, 0);
            int cx = 0, cy = 0;
            cover->translateCoordinatesTo(cx, cy, app->getRootWindow(), 0, 0);
            if (cx != x || cy != y) cover->move(cover->getX() + x - cx, cover->getY() + y - cy);
            cover->raise();
        };
        coverTheView();
        EXPECT_TRUE(WaitFor(
            [&] {
                if (!KelTest::PixelNear(ScreenCentre(), KelTest::kGreen)) return true;
                coverTheView();
                return false;
            },
            "the cover to cover the view"));
        ExpectCaptureShowsTheSquare(prefix + "_covered.png");
        delete cover;
        RunIdle();

        // The main window hidden (unmapped).
        window->hide();
        ASSERT_TRUE(PumpUntil([this] { return !window->shown(); }));
        RunIdle();
        ExpectCaptureShowsTheSquare(prefix + "_hidden.png");
    }

    Display* Dpy() const { return static_cast<Display*>(app->getDisplay()); }

    std::unique_ptr<KelTest::WindowManager> windowManager_;
    std::unique_ptr<DisplayObject> display_ = std::make_unique<DisplayObject>();
    std::unique_ptr<RenderingController> controller_ = std::make_unique<RenderingController>(*display_);
    KELCanvas* canvas_ = nullptr;  // the window owns it
};

TEST_F(CanvasCaptureTest, CapturesThroughTheGl1BackendShowTheView)
{
    Start(KELView::kGlV1, KELView::kGlBackendV1);
    if (HasFatalFailure()) return;
    CaptureOnTopCoveredAndHidden("canvas_capture_gl1");
}

TEST_F(CanvasCaptureTest, CapturesThroughTheGl4BackendShowTheView)
{
    Start(KELView::kGlV45, KELView::kGlBackendV45);
    if (HasFatalFailure()) return;
    CaptureOnTopCoveredAndHidden("canvas_capture_gl4");
}

}  // namespace
