// The toolkit-free rules of the view settings, checked against hand computation: proposed view
// names, the standard views, the depth-diagram arithmetic of the clipping and rotation-centre
// dialogs, the speed factors and the cut planes.
#include <cmath>

#include <gtest/gtest.h>

#include "gui/command_logic/camera_motions.hpp"
#include "gui/prefs/models/view_cut_record.hpp"
#include "gui/prefs/models/view_geometry.hpp"
#include "gui/prefs/models/view_names.hpp"

namespace {

using KTools::Vec3D;
namespace G = KelViewGeometry;

KTools::List<KTools::String> Names(std::initializer_list<const char*> texts)
{
    KTools::List<KTools::String> names;
    for (const char* t : texts) names.Append(t);
    return names;
}

TEST(ViewNames, ProposalIsOneAboveTheHighestNumberInUse)
{
    struct Case {
        std::initializer_list<const char*> names;
        int counterBefore;
        const char* proposal;
        int counterAfter;
    };
    const Case cases[] = {
        {{"(reset) (d)", "view_1", "view_7"}, 1, "view_8", 8},
        {{"(reset) (d)"}, 1, "view_1", 1},          // a fresh program
        {{"(reset) (d)", "view_"}, 1, "view_1", 1},   // no digits count as 0
        {{"(reset) (d)", "view_3x", "View_9"}, 1, "view_4", 4},  // leading digits; case matters
        {{"(reset) (d)", "view_2"}, 6, "view_6", 6},  // never lowered
        {{"(reset) (d)", "myview_12"}, 1, "view_1", 1},
    };
    for (const Case& c : cases) {
        int counter = c.counterBefore;
        EXPECT_STREQ(KelViewNames::ProposeName(Names(c.names), KelViewNames::kPrefix, counter).CStr(), c.proposal);
        EXPECT_EQ(counter, c.counterAfter) << c.proposal;
    }
    // Asking again, as after a cancelled dialog, proposes the same name.
    int counter = 1;
    const auto fresh = Names({"(reset) (d)"});
    KelViewNames::ProposeName(fresh, KelViewNames::kPrefix, counter);
    EXPECT_STREQ(KelViewNames::ProposeName(fresh, KelViewNames::kPrefix, counter).CStr(), "view_1");
    // A number past the int range cannot wrap the counter round.
    counter = 1;
    const auto huge = Names({"view_99999999999999999999"});
    const KTools::String name = KelViewNames::ProposeName(huge, KelViewNames::kPrefix, counter);
    EXPECT_GT(counter, 1);
    EXPECT_EQ(KelViewNames::FindName(huge, name), -1);
}

TEST(ViewNames, FindIsWholeAndCaseSensitive)
{
    const auto names = Names({"(reset) (d)", "front", "Front", "", "front"});
    EXPECT_EQ(KelViewNames::FindName(names, "front"), 1);
    EXPECT_EQ(KelViewNames::FindName(names, "Front"), 2);
    EXPECT_EQ(KelViewNames::FindName(names, ""), 3);
    EXPECT_EQ(KelViewNames::FindName(names, "fron"), -1);
    EXPECT_EQ(KelViewNames::FindName(names, "(reset)"), -1);
}

// The six standard views keep the target and the distance and put the eye on the axis.
TEST(StandardViews, EyeOnTheAxisAtTheSameDistance)
{
    struct Case {
        int direction;
        Vec3D eye;
        Vec3D up;
    };
    const Case cases[] = {
        {0, {-9, 2, 3}, {0, 1, 0}}, {1, {11, 2, 3}, {0, 1, 0}}, {2, {1, 12, 3}, {0, 0, -1}},
        {3, {1, -8, 3}, {0, 0, -1}}, {4, {1, 2, 13}, {0, 1, 0}}, {5, {1, 2, -7}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        KELView::Camera camera;
        camera.centre = Vec3D(1, 2, 3);
        camera.eye = Vec3D(1, 2, 3) + Vec3D(6, 0, 8);  // 10 from the target, off every axis
        ASSERT_TRUE(KelCameraMotion::SetStandardView(camera, c.direction));
        EXPECT_NEAR((camera.eye - c.eye).Length(), 0.0, 1e-12) << c.direction;
        EXPECT_NEAR((camera.up - c.up).Length(), 0.0, 1e-12) << c.direction;
        EXPECT_EQ(camera.centre, Vec3D(1, 2, 3));
    }
}

TEST(SpeedGains, SliderEndsAndResetGiveTheirFactors)
{
    EXPECT_DOUBLE_EQ(KelCameraMotion::GainFactor(-1.0), 0.1);
    EXPECT_DOUBLE_EQ(KelCameraMotion::GainFactor(1.0), 3.0);
    EXPECT_DOUBLE_EQ(KelCameraMotion::GainFactor(0.0), 1.0);
}

TEST(DepthDiagram, CanvasSizeFollowsTheAspect)
{
    struct Case {
        double aspect;
        int width, height;
    };
    const Case cases[] = {
        {1.0, 400, 400}, {0.5, 200, 400}, {1.1, 400, 363}, {2.0, 700, 350}, {1.5, 525, 350},
    };
    for (const Case& c : cases) {
        const G::CanvasSize size = G::DiagramCanvasSize(c.aspect);
        EXPECT_EQ(size.width, c.width) << c.aspect;
        EXPECT_EQ(size.height, c.height) << c.aspect;
    }
}

// A camera on the z axis looking at the origin from 10, near 1, far 20, and a model sphere of
// radius 2 at (0, 0, -1): depth of the centre 11, enclosing radius 2 sqrt 3.
TEST(DepthDiagram, RangeHandlesAndSideCamera)
{
    KELView::Camera camera;
    camera.eye = Vec3D(0, 0, 10);
    camera.centre = Vec3D(0, 0, 0);
    camera.nearDist = 1.0;
    camera.farDist = 20.0;
    const double r = G::EnclosingRadius(2.0);
    EXPECT_DOUBLE_EQ(r, 2.0 * std::sqrt(3.0));
    const double W = 400.0, H = 350.0;
    const double D = G::DepthRange(camera, Vec3D(0, 0, -1), r);
    EXPECT_NEAR(D, 20.0 * 1.02, 1e-12);  // 11 + 1.1 * 3.46 = 14.8 < 20.4
    camera.farDist = 5.0;
    EXPECT_NEAR(G::DepthRange(camera, Vec3D(0, 0, -1), r), 11.0 + 1.1 * 2.0 * std::sqrt(3.0), 1e-12);

    // The smallest near distance is the left handle's least centre, 4 pixels in.
    EXPECT_DOUBLE_EQ(G::SmallestNear(D, W), 4.0 * D / W);
    // The right handle at the end (centre 4 pixels from the right edge) gives far just below D;
    // the next range is that far x 1.02, so the handle lands left of the end.
    camera.farDist = G::ColumnDepth(static_cast<int>(W) - 4, D, W);
    EXPECT_LT(camera.farDist, D);
    EXPECT_NEAR(camera.farDist, D * 396.0 / 400.0, 1e-12);
    const double wider = G::DepthRange(camera, Vec3D(0, 0, -1), r);
    EXPECT_DOUBLE_EQ(wider, camera.farDist * 1.02);
    EXPECT_GT(wider, D);
    EXPECT_LT(G::DepthColumn(camera.farDist, wider, W), static_cast<int>(W) - 4);

    // The side camera looks at the middle of the range from +x (dir -z cross up +y = +x), at a
    // distance whose parallel view spans D across W pixels: 2 * 0.32 * f * W / H = D.
    const KELView::Camera side = G::SideCamera(camera, D, W, H);
    const double f = (D / 2.0) / (W / H) / 0.32;
    EXPECT_NEAR((side.centre - Vec3D(0, 0, 10 - D / 2.0)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((side.eye - (side.centre + Vec3D(f, 0, 0))).Length(), 0.0, 1e-12);
    EXPECT_NEAR(2.0 * 0.32 * f * W / H, D, 1e-12);
    EXPECT_FALSE(side.perspective);
    EXPECT_EQ(side.nearDist, 0.0);
    EXPECT_NEAR(side.farDist, 2.0 * f, 1e-12);

    // Outline: perspective opens from the eye with half the field of view; parallel is a band
    // of the view's half-height 0.32 * 10 in diagram pixels (H / 2 for 0.32 f).
    const G::Outline wedge = G::FrustumOutline(camera, side, W, H);
    EXPECT_EQ(wedge.c, 0.0);
    EXPECT_NEAR(wedge.d, W * std::tan(17.5 * M_PI / 180.0), 1e-3);
    camera.perspective = false;
    const G::Outline band = G::FrustumOutline(camera, side, W, H);
    EXPECT_NEAR(band.c, 0.32 * 10.0 * (H / 2.0) / (0.32 * f), 1e-9);
    EXPECT_EQ(band.c, band.d);
}

// Accepting the set-centre view without moving: the cross-hair is in the middle, so the pick ray
// is the viewing axis (its near point at the near distance along it), and the depth marker is at
// the column of the current centre's depth. The result lies within one pixel's depth of it.
TEST(RotationCentre, UnmovedMarkerReturnsTheCentreWithinAPixel)
{
    const Vec3D eye(3, -1, 7), centre(1, 2, -4);
    const Vec3D dir = (centre - eye).Normalized();
    const double nearDist = 0.5, D = 19.0, W = 350.0;
    const Vec3D nearPoint = eye + nearDist * dir;
    const int m = static_cast<int>((centre - eye).Length() / D * W);
    const Vec3D result = G::CentreAtDepth(eye, dir, nearPoint, m, D, W, Vec3D(9, 9, 9));
    EXPECT_LE((result - centre).Length(), D / W);
    EXPECT_NEAR((result - eye).Dot(dir), m * D / W, 1e-12);
}

// A front camera whose near distance is 0 gives a near point at the eye: the centre stays.
TEST(RotationCentre, ZeroNearDistanceKeepsTheCurrentCentre)
{
    const Vec3D eye(0, 0, 5), dir(0, 0, -1), current(0.25, 0.5, 1);
    const Vec3D result = G::CentreAtDepth(eye, dir, eye, 100, 10.0, 400.0, current);
    EXPECT_EQ(result, current);
    const double nan = std::nan("");
    EXPECT_EQ(G::CentreAtDepth(eye, dir, Vec3D(nan, 0, 0), 100, 10.0, 400.0, current), current);
}

TEST(RotationCentre, LookingAtShiftsEyeAndCentreTogether)
{
    KELView::Camera camera;
    camera.eye = Vec3D(1, 1, 6);
    camera.centre = Vec3D(1, 1, 1);
    camera.nearDist = 0.3;
    const KELView::Camera moved = G::LookingAt(camera, Vec3D(2, 0, 1));
    EXPECT_EQ(moved.centre, Vec3D(2, 0, 1));
    EXPECT_EQ(moved.eye, Vec3D(2, 0, 6));
    EXPECT_EQ(moved.up, camera.up);
    EXPECT_EQ(moved.nearDist, 0.3);
}

// On a 21 x 21 x 21 grid over [-1, 1]^3 (step 0.1), a keep-low X plane at 0.25 hides the columns
// x = 0.3 ... 1.0, eight of the 21; keep-high keeps x >= 0.25, those eight; off keeps all.
TEST(CutPlanes, KeepLowHidesEverythingAboveThePosition)
{
    auto count = [](const ViewCutRecord& record) {
        int kept = 0;
        for (int i = 0; i <= 20; ++i)
            for (int j = 0; j <= 20; ++j)
                for (int k = 0; k <= 20; ++k)
                    if (KelViewCuts::Keeps(record, Vec3D(-1 + 0.1 * i, -1 + 0.1 * j, -1 + 0.1 * k))) ++kept;
        return kept;
    };
    ViewCutRecord record;
    EXPECT_EQ(count(record), 21 * 21 * 21);
    record.on[0] = true;
    record.position[0] = 0.25;
    EXPECT_EQ(count(record), 13 * 21 * 21);
    record.side[0] = 1;
    EXPECT_EQ(count(record), 8 * 21 * 21);
    record.on[2] = true;  // and keep z <= 0.05: 11 of 21 rows
    record.position[2] = 0.05;
    EXPECT_EQ(count(record), 8 * 21 * 11);
    record.on[0] = false;
    record.on[2] = false;
    EXPECT_EQ(count(record), 21 * 21 * 21);
}

}  // namespace
