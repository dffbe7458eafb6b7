// The display model on a real OpenGL context (run under xvfb-run): the back-end choice, the pixel
// read-back and the view matrices against GLU in a compatibility context.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "display/display_backend.hpp"
#include "display/gl_choice.hpp"
#include "testsupport/gl/glx_test_canvas.hpp"
#include "testsupport/gl/image_files.hpp"

namespace {

using KelTest::GlxTestCanvas;
using KTools::Vec3D;

// The first display of the process decides the back end: 4.5 requested on a 4.5 core context.
TEST(DisplayRender, BackendChosenOnceFromTheContext)
{
    GlxTestCanvas canvas(64, 48);
    ASSERT_TRUE(canvas.IsOpen()) << canvas.Error();
    KELView::SetGlRequest(KELView::kGlV45);
    DisplayObject d;
    d.SetCanvas(&canvas);
    d.SetViewportSize(64, 48);
    d.Render();
    EXPECT_EQ(d.Backend(), nullptr);  // nothing changed yet
    d.AddMarker(Vec3D());
    d.Render();
    ASSERT_NE(d.Backend(), nullptr);
    const DisplayBackend* first = d.Backend();
    d.Render();
    EXPECT_EQ(d.Backend(), first);
    const KELView::GlBackend chosen = KELView::GLBackendInUse();
    EXPECT_EQ(chosen, KELView::kGlBackendV45);
    // A later request changes nothing for displays made afterwards.
    KELView::SetGlRequest(KELView::kGlV1);
    DisplayObject later;
    later.SetCanvas(&canvas);
    later.AddMarker(Vec3D());
    later.Render();
    EXPECT_EQ(KELView::GLBackendInUse(), chosen);
    KELView::SetGlRequest(KELView::kGlV45);
}

// ReadPixels of a 3 x 2 view: width 3, height 2, row 0 the window's bottom row, pure red as
// 0xff0000 with nothing in the top byte.
TEST(DisplayRender, ReadPixelsRowOrder)
{
    GlxTestCanvas canvas(3, 2);
    ASSERT_TRUE(canvas.IsOpen()) << canvas.Error();
    DisplayObject d;
    d.SetCanvas(&canvas);
    d.SetViewportSize(3, 2);
    d.SetShowAxes(false);
    // Screen-fixed squares in window pixels: bottom row red, top row blue, and the top right
    // pixel white.
    const struct {
        double x, y, w, h;
        int r, g, b;
    } fills[] = {{0, 0, 3, 1, 255, 0, 0}, {0, 1, 2, 1, 0, 0, 255}, {2, 1, 1, 1, 255, 255, 255}};
    for (const auto& f : fills) {
        d.PushPolyColor(f.r, f.g, f.b, 255);
        d.AddScreenQuad(KTools::Vec2D(f.x, f.y), KTools::Vec2D(f.x + f.w, f.y), KTools::Vec2D(f.x + f.w, f.y + f.h),
                        KTools::Vec2D(f.x, f.y + f.h));
        d.PopPolyColor();
    }
    d.Render();
    ASSERT_NE(d.Backend(), nullptr);
    const Array2D<unsigned> image = d.CaptureImage();
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(image(0, 0), 0xff0000u);
    EXPECT_EQ(image(0, 2), 0xff0000u);
    EXPECT_EQ(image(1, 0), 0x0000ffu);
    EXPECT_EQ(image(1, 2), 0xffffffu);
    KelTest::WritePng(image, "read_pixels_3x2.png");
}

// Relative to the matrix's largest entry, 1e-7: GL keeps its matrices in single precision.
// Entries GL itself sums in single precision (the translation of the look-at, the depth shift
// of glOrtho) carry a few float roundings more: four units of the last float place there.
void ExpectSameMatrix(const DisplayObject::Matrix& mine, const GLdouble* gl, const char* what, int trial,
                      std::initializer_list<int> summedInFloat)
{
    double scale = 0.0;
    for (int k = 0; k < 16; ++k) scale = std::max(scale, std::fabs(gl[k]));
    for (int k = 0; k < 16; ++k) {
        const bool summed = std::find(summedInFloat.begin(), summedInFloat.end(), k) != summedInFloat.end();
        const double relative = summed ? 4.0 * std::ldexp(1.0, -24) : 1e-7;
        EXPECT_NEAR(mine[static_cast<std::size_t>(k)], gl[k], relative * scale)
            << what << " entry " << k << " trial " << trial;
    }
}

TEST(DisplayRender, ViewMatricesEqualGlu)
{
    GlxTestCanvas canvas(32, 32, GlxTestCanvas::Profile::kCompatibility);
    ASSERT_TRUE(canvas.IsOpen()) << canvas.Error();
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> u(-10.0, 10.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 60; ++trial) {
        KELView::Camera camera;
        camera.eye = Vec3D(u(random), u(random), u(random));
        camera.centre = Vec3D(u(random), u(random), u(random));
        camera.up = Vec3D(u(random), u(random), u(random));
        camera.perspective = trial % 3 != 0;
        camera.fieldOfView = 10.0 + 100.0 * unit(random);
        camera.nearDist = 0.01 + unit(random);
        camera.farDist = camera.nearDist + 0.5 + 50.0 * unit(random);
        const int width = 1 + static_cast<int>(1600 * unit(random)), height = 1 + static_cast<int>(1200 * unit(random));
        DisplayObject d;
        d.SetCanvas(&canvas);
        d.SetCamera(camera);
        d.SetViewportSize(width, height);
        d.Render();  // nothing to draw: the matrices only
        ASSERT_TRUE(canvas.MakeCurrent());
        const double ratio = static_cast<double>(width) / height;
        GLdouble proj[16], view[16];
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (camera.perspective) {
            gluPerspective(camera.fieldOfView, ratio, camera.nearDist, camera.farDist);
        } else {
            const double h = 0.32 * (camera.eye - camera.centre).Length();
            glOrtho(-h * ratio, h * ratio, -h, h, camera.nearDist, camera.farDist);
        }
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(camera.eye.x, camera.eye.y, camera.eye.z, camera.centre.x, camera.centre.y, camera.centre.z,
                  camera.up.x, camera.up.y, camera.up.z);
        glGetDoublev(GL_MODELVIEW_MATRIX, view);
        canvas.MakeNonCurrent();
        if (camera.perspective) ExpectSameMatrix(d.ProjMatrix(), proj, "GLU projection", trial, {});
        else ExpectSameMatrix(d.ProjMatrix(), proj, "glOrtho", trial, {12, 13, 14});
        ExpectSameMatrix(d.ViewMatrix(), view, "gluLookAt", trial, {12, 13, 14});
    }
}

}  // namespace
