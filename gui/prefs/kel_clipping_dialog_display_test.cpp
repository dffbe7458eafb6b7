// The clipping dialog on a display (run under xvfb-run), shown without its modal loop over a
// display holding one triangle: the depth range and the side camera follow the preview camera;
// the left handle at its least centre gives near = 4 D / W; the right handle at the end gives far
// just below D and widens the range to far x 1.02; the caller's camera is untouched. A capture is
// kept as /tmp/viewset_screens/clipping_dialog.png.
#include <cmath>
#include <filesystem>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "gui/prefs/kel_clipping_dialog.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using KTools::Vec3D;

class ClippingDialogTest : public KelTest::KitWindowTest {};

TEST_F(ClippingDialogTest, HandlesSetNearAndFarFromTheDepthRange)
{
    DisplayObject display;
    display.AddTriangle(Vec3D(-1, -1, 0), Vec3D(1, -1, 0), Vec3D(0, 1, 0));
    Vec3D centre;
    double radius = 0.0;
    display.GetBoundingSphere(centre, radius);
    ViewCameraSet view;
    view.current.eye = Vec3D(0, 0, 6);
    view.current.centre = Vec3D(0, 0, 0);
    view.current.nearDist = 1.0;
    view.current.farDist = 12.0;
    const ViewCameraSet before = view;
    display.SetCamera(view.current);
    Show();
    KELClippingDialog dialog(window, &display, view, 1.0);
    Show(&dialog);
    const double W = dialog.DiagramWidth(), H = dialog.DiagramHeight();
    EXPECT_EQ(W, 400.0);
    EXPECT_EQ(H, 400.0);

    // D: the centre's depth plus 1.1 enclosing radii, or far x 1.02 when larger.
    const double byModel = (6.0 - centre.z) + 1.1 * std::sqrt(3.0) * radius;
    EXPECT_NEAR(dialog.DepthRange(), std::max(byModel, 12.0 * 1.02), 1e-9);
    double D = dialog.DepthRange();

    dialog.LeftMoved(dialog.DiagramCanvas(), 4);
    EXPECT_NEAR(dialog.Result().nearDist, 4.0 * D / W, 1e-12);
    EXPECT_EQ(dialog.Result().farDist, 12.0);
    dialog.RightMoved(dialog.DiagramCanvas(), static_cast<int>(W) - 4);
    const double far = dialog.Result().farDist;
    EXPECT_NEAR(far, D * (W - 4.0) / W, 1e-12);
    EXPECT_LT(far, D);
    EXPECT_NEAR(dialog.DepthRange(), far * 1.02, 1e-12);
    EXPECT_GT(dialog.DepthRange(), D);
    D = dialog.DepthRange();

    // The side camera looks at the middle of the range across the axis, spanning D over W.
    const KELView::Camera& side = dialog.SideCamera();
    EXPECT_NEAR((side.centre - Vec3D(0, 0, 6 - D / 2)).Length(), 0.0, 1e-9);
    const double f = (side.eye - side.centre).Length();
    EXPECT_NEAR(2.0 * 0.32 * f * W / H, D, 1e-9);
    EXPECT_FALSE(side.perspective);

    EXPECT_EQ(display.GetCamera(), before.current);  // the caller's view is left alone
    RunIdle();
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
    Capture(image, &dialog);
    std::filesystem::create_directories("/tmp/viewset_screens");
    FX::FXFileStream stream;
    ASSERT_TRUE(stream.open("/tmp/viewset_screens/clipping_dialog.png", FX::FXStreamSave));
    ASSERT_TRUE(image.savePixels(stream));
}

}  // namespace
