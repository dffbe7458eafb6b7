#pragma once
// What the back ends' pixel tests share: their fixture (a square GLX canvas, a display seen
// through a camera in which one model unit is one pixel, the capture checked to come from the
// back end under test and kept as PNG), the camera on the z axis, where it puts a model point in
// a square view (worked out by hand from the perspective map), the marker bitmaps as the display's
// documentation tables them, source-over blending and the pure colours. Header-only.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "display/display_manager.hpp"
#include "display/display_object.hpp"
#include "display/font_lookup.hpp"
#include "display/gl_choice.hpp"
#include "testsupport/gl/glx_test_canvas.hpp"
#include "testsupport/gl/image_files.hpp"

namespace KelTest {

/// A camera with a 35-degree field of view on the z axis: eye (0, 0, 10) looking at the origin.
inline KELView::Camera AxisCamera()
{
    return KELView::Camera{KTools::Vec3D(0.0, 0.0, 10.0), KTools::Vec3D(0.0, 0.0, 0.0), KTools::Vec3D(0.0, 1.0, 0.0),
                           35.0, 1.0, 100.0, true};
}

/// Window position of a model point seen by AxisCamera on a square view of `size` pixels:
/// x_ndc = x / (-z_eye) / f with f the tangent of half the field of view.
inline void AxisProject(const KTools::Vec3D& p, int size, double& wx, double& wy)
{
    const double f = std::tan(35.0 * M_PI / 360.0);
    const double ze = p.z - 10.0;
    wx = (p.x / -ze / f + 1.0) * 0.5 * size;
    wy = (p.y / -ze / f + 1.0) * 0.5 * size;
}

/// The 18 marker bitmaps: rows from the bottom, the top bit the leftmost column.
constexpr unsigned char kMarkerRows[18][8] = {
    {0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0x00}, {0x00, 0x7c, 0x7c, 0x7c, 0x7c, 0x7c, 0x00, 0x00},
    {0x00, 0x00, 0x38, 0x38, 0x38, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00},
    {0x38, 0x7c, 0xfe, 0xfe, 0xfe, 0x7c, 0x38, 0x00}, {0x00, 0x38, 0x7c, 0x7c, 0x7c, 0x38, 0x00, 0x00},
    {0x00, 0x00, 0x10, 0x38, 0x10, 0x00, 0x00, 0x00}, {0x10, 0x38, 0x7c, 0xfe, 0x7c, 0x38, 0x10, 0x00},
    {0x00, 0x10, 0x38, 0x7c, 0x38, 0x10, 0x00, 0x00}, {0x00, 0x00, 0x10, 0x38, 0x10, 0x00, 0x00, 0x00},
    {0xfe, 0x82, 0x82, 0x82, 0x82, 0x82, 0xfe, 0x00}, {0x00, 0x7c, 0x44, 0x44, 0x44, 0x7c, 0x00, 0x00},
    {0x00, 0x00, 0x38, 0x28, 0x38, 0x00, 0x00, 0x00}, {0x38, 0x44, 0x82, 0x82, 0x82, 0x44, 0x38, 0x00},
    {0x00, 0x38, 0x44, 0x44, 0x44, 0x38, 0x00, 0x00}, {0x00, 0x00, 0x10, 0x28, 0x10, 0x00, 0x00, 0x00},
    {0x10, 0x28, 0x44, 0x82, 0x44, 0x28, 0x10, 0x00}, {0x00, 0x10, 0x28, 0x44, 0x28, 0x10, 0x00, 0x00},
};

/// Source-over blending of `src` with opacity `alpha` onto `dst`.
inline KELView::Color Blend(const KELView::Color& src, double alpha, const KELView::Color& dst)
{
    return KELView::Color(static_cast<float>(alpha * src.r + (1.0 - alpha) * dst.r),
                          static_cast<float>(alpha * src.g + (1.0 - alpha) * dst.g),
                          static_cast<float>(alpha * src.b + (1.0 - alpha) * dst.b));
}

inline const KELView::Color kRed(1.0f, 0.0f, 0.0f);
inline const KELView::Color kGreen(0.0f, 1.0f, 0.0f);
inline const KELView::Color kBlue(0.0f, 0.0f, 1.0f);

/// Side of the pixel tests' square view.
inline constexpr int kSceneSize = 200;

/// An orthographic camera in which one model unit is one pixel: h = 0.32 * 312.5 = 100, so model
/// (x, y, 0) lands on window position (x + 100, y + 100) of the kSceneSize view.
inline KELView::Camera PixelCamera()
{
    // eye, centre, up, field of view, near, far, orthographic
    return KELView::Camera{KTools::Vec3D(0.0, 0.0, 312.5), KTools::Vec3D(0.0, 0.0, 0.0), KTools::Vec3D(0.0, 1.0, 0.0),
                           35.0, 1.0, 1000.0, false};
}

/// The model point (z = 0) at the centre of window pixel (col, row), row from the bottom.
inline KTools::Vec3D PixelCentre(int col, int row) { return KTools::Vec3D(col + 0.5 - 100.0, row + 0.5 - 100.0, 0.0); }

/// The fixture of one back end's pixel tests. Each test builds a fresh canvas of the back end's
/// context profile and a display on it without axes, seen through PixelCamera.
class GlPixelTest : public ::testing::Test {
protected:
    struct Backend {
        KELView::GlRequest request;
        GlxTestCanvas::Profile profile;
        KELView::GlBackend expected;  ///< the back end the captures must come from
        std::string filePrefix;       ///< put before the name of every kept capture
    };

    explicit GlPixelTest(Backend backend) : backend_(std::move(backend)) {}

    void SetUp() override
    {
        KELView::SetGlRequest(backend_.request);
        // The display font is loaded by the first display of the process, as start-up sets it.
        if (KELView::GLTextFontPath().Length() == 0) KELView::SetGLTextFontPath(KELView::FindDisplayFontFile());
        canvas_ = std::make_unique<GlxTestCanvas>(kSceneSize, kSceneSize, backend_.profile);
        ASSERT_TRUE(canvas_->IsOpen()) << canvas_->Error();
        display_ = std::make_unique<DisplayObject>();
        display_->SetCanvas(canvas_.get());
        display_->SetViewportSize(kSceneSize, kSceneSize);
        display_->SetShowAxes(false);
        display_->SetCamera(PixelCamera());
        background_ = DisplayObject::BackgroundColor();
    }
    void TearDown() override
    {
        display_.reset();
        canvas_.reset();
    }

    /// Renders, checks that the back end under test drew it and keeps the capture as
    /// prefix + `name`.png.
    Array2D<unsigned> Capture(const std::string& name)
    {
        display_->Render();
        EXPECT_EQ(KELView::GLBackendInUse(), backend_.expected);
        Array2D<unsigned> image = display_->CaptureImage();
        EXPECT_EQ(image.width, kSceneSize);
        EXPECT_EQ(image.height, kSceneSize);
        EXPECT_TRUE(WritePng(image, backend_.filePrefix + name + ".png"));
        return image;
    }

    Backend backend_;
    std::unique_ptr<GlxTestCanvas> canvas_;
    std::unique_ptr<DisplayObject> display_;
    KELView::Color background_;
};

}  // namespace KelTest

/// The pixel at (x, y) of `image` is `color` (within the capture tolerance).
#define EXPECT_PIXEL(image, x, y, color)                                                              \
    EXPECT_TRUE(KelTest::PixelNear(KelTest::PixelAt(image, x, y), color))                             \
        << "pixel (" << (x) << ", " << (y) << ") is " << KelTest::PixelText(KelTest::PixelAt(image, x, y))
