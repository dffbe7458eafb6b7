// The view matrices, projection and pick rays of a display rendered through a canvas that only
// counts (a display with nothing changed creates no back end, so no OpenGL is needed).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "display/display_object.hpp"

namespace {

using KTools::Vec3D;
using Matrix = DisplayObject::Matrix;

class CountingCanvas : public KELView::Canvas {
public:
    bool MakeCurrent() override { ++current; return canBeCurrent; }
    void SwapBuffers() override { ++swaps; }
    void MakeNonCurrent() override { ++released; }
    bool canBeCurrent = true;
    int current = 0, swaps = 0, released = 0;
};

void RenderWith(DisplayObject& d, const KELView::Camera& camera, int width, int height)
{
    CountingCanvas canvas;
    d.SetCanvas(&canvas);
    d.SetCamera(camera);
    d.SetViewportSize(width, height);
    d.Render();
    d.SetCanvas(nullptr);
}

TEST(ViewMatrices, DefaultCameraNumbers)
{
    DisplayObject d;
    CountingCanvas canvas;
    d.SetCanvas(&canvas);
    d.Render();
    EXPECT_EQ(canvas.swaps, 1);
    EXPECT_EQ(canvas.released, 1);
    EXPECT_EQ(d.Backend(), nullptr);  // nothing changed: no back end
    const Matrix& p = d.ProjMatrix();
    EXPECT_NEAR(p[5], 1.0 / std::tan(17.5 * M_PI / 180.0), 1e-7 * p[5]);  // the factor is pi/360 to nine digits
    EXPECT_NEAR(p[5], 3.1716, 5e-5);
    EXPECT_NEAR(p[0], p[5], 0.0);  // a square view
    EXPECT_DOUBLE_EQ(p[10], -1.25);
    EXPECT_DOUBLE_EQ(p[14], -0.45);
    EXPECT_EQ(p[11], -1.0);
    EXPECT_EQ(p[15], 0.0);
    // Looking from (0, 0, 1) at the origin: the view is a shift by -1 along z.
    const Matrix& v = d.ViewMatrix();
    const Matrix shift = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1, 1};
    for (int k = 0; k < 16; ++k) EXPECT_DOUBLE_EQ(v[static_cast<std::size_t>(k)], shift[static_cast<std::size_t>(k)]) << k;
}

TEST(ViewMatrices, NoCanvasOrNoContextDrawsNothing)
{
    DisplayObject d;
    d.AddMarker(Vec3D());
    d.Render();  // no canvas
    CountingCanvas canvas;
    canvas.canBeCurrent = false;
    d.SetCanvas(&canvas);
    d.Render();
    EXPECT_EQ(canvas.swaps, 0);
    EXPECT_EQ(d.Backend(), nullptr);
    EXPECT_TRUE(d.Changed());  // the next successful render rebuilds
}

TEST(ViewMatrices, CentreOfAnOddViewIsPixel50And51)
{
    DisplayObject d;
    RenderWith(d, KELView::Camera(), 101, 101);
    int x = 0, y = 0;
    d.ProjectToScreen(KELView::Camera().centre, x, y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 51);
}

TEST(ViewMatrices, OrthographicSpanFollowsTheDistance)
{
    DisplayObject d;
    KELView::Camera camera;
    camera.perspective = false;
    camera.eye = Vec3D(0, 0, 10);
    camera.nearDist = 1.0;
    camera.farDist = 20.0;
    RenderWith(d, camera, 200, 100);
    // (6.4, 3.2) on the plane through the centre lands on the view's upper right corner.
    const auto corner = DisplayObject::TransformPoint(d.TransMatrix(), Vec3D(6.4, 3.2, 0));
    EXPECT_NEAR(corner[0] / corner[3], 1.0, 1e-14);
    EXPECT_NEAR(corner[1] / corner[3], 1.0, 1e-14);
    EXPECT_FALSE(d.IsPerspective());
}

TEST(ViewMatrices, InverseOfTheTransformIsTheInverse)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> u(-3.0, 3.0);
    for (int trial = 0; trial < 20; ++trial) {
        Matrix m{};
        for (double& e : m) e = u(random);
        Matrix inv{};
        ASSERT_TRUE(DisplayObject::InvertMatrix(m, inv));
        const Matrix product = DisplayObject::MultMatrix(m, inv);
        for (int k = 0; k < 16; ++k) EXPECT_NEAR(product[static_cast<std::size_t>(k)], k % 5 == 0 ? 1.0 : 0.0, 1e-10);
    }
    Matrix singular{};
    singular[0] = 1.0;
    Matrix untouched{};
    untouched[3] = 42.0;
    EXPECT_FALSE(DisplayObject::InvertMatrix(singular, untouched));
    EXPECT_EQ(untouched[3], 42.0);
    const Matrix scale = DisplayObject::ScaleAboutMatrix(Vec3D(1, 2, 3), 2.0);
    const auto moved = DisplayObject::TransformPoint(scale, Vec3D(2, 2, 3));
    EXPECT_EQ(moved[0], 3.0);  // twice as far from (1, 2, 3)
    EXPECT_EQ(moved[1], 2.0);
    EXPECT_EQ(moved[3], 1.0);
}

// Both points of a pick ray map back through the transform to the mouse pixel, with y counted
// from the bottom: window (x, H - y - 1).
TEST(ViewMatrices, PixelRayMapsBackToTheMousePixel)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> u(-5.0, 5.0);
    for (int trial = 0; trial < 40; ++trial) {
        KELView::Camera camera;
        camera.eye = Vec3D(u(random), u(random), u(random));
        camera.centre = Vec3D(u(random), u(random), u(random));
        camera.up = Vec3D(u(random), u(random), u(random));
        camera.perspective = trial % 2 == 0;
        camera.fieldOfView = 20.0 + 2.0 * std::fabs(u(random)) * 6.0;
        camera.nearDist = 0.1 + std::fabs(u(random)) * 0.1;
        camera.farDist = camera.nearDist + 5.0 + std::fabs(u(random));
        const int width = 50 + trial * 7, height = 40 + trial * 5;
        DisplayObject d;
        RenderWith(d, camera, width, height);
        const int x = trial * 3 % width, y = trial * 11 % height;
        const KELView::PickRay ray = d.PixelRay(x, y, 3);
        for (const Vec3D& p : {ray.nearPoint, ray.farPoint}) {
            const auto c = DisplayObject::TransformPoint(d.TransMatrix(), p);
            EXPECT_NEAR((c[0] / c[3] + 1.0) * width * 0.5, x, 1e-9) << trial;
            EXPECT_NEAR((c[1] / c[3] + 1.0) * height * 0.5, height - y - 1, 1e-9) << trial;
        }
        EXPECT_GT(ray.nearRadius, 0.0);
        if (camera.perspective) EXPECT_GT(ray.farRadius, ray.nearRadius);
        else EXPECT_NEAR(ray.farRadius, ray.nearRadius, 1e-9 * ray.nearRadius);
    }
}

TEST(ViewMatrices, CentrePixelRayLiesOnTheViewAxis)
{
    for (bool central : {true, false}) {
        KELView::Camera camera;
        camera.perspective = central;
        camera.eye = Vec3D(0, 0, 4);
        camera.nearDist = 1.0;
        camera.farDist = 7.0;
        DisplayObject d;
        RenderWith(d, camera, 100, 100);
        const KELView::PickRay ray = d.PixelRay(50, 49, 2);
        EXPECT_NEAR(ray.nearPoint.x, 0.0, 1e-12);
        EXPECT_NEAR(ray.nearPoint.y, 0.0, 1e-12);
        EXPECT_NEAR(ray.nearPoint.z, 3.0, 1e-12);
        EXPECT_NEAR(ray.farPoint.x, 0.0, 1e-12);
        EXPECT_NEAR(ray.farPoint.z, -3.0, 1e-12);
        if (central) EXPECT_NEAR(ray.farRadius / ray.nearRadius, 7.0, 1e-9);
        else EXPECT_NEAR(ray.farRadius, ray.nearRadius, 1e-12);
    }
}

}  // namespace
