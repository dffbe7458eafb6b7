#include "gui/command_logic/view_picking.hpp"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace {

using KTools::Vec2D;
using KTools::Vec3D;
using ViewPicking::CentreAction;
using ViewPicking::ScreenLine;

constexpr double kTol = 1e-9;

void ExpectNear(const Vec3D& actual, const Vec3D& expected, double tol = kTol)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

void ExpectNear(const Vec2D& actual, const Vec2D& expected, double tol = kTol)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

// ---- overlay figures ----

TEST(ViewPickingFigures, RectangleSidesRunRoundTheBoxWithYCountedUpwards)
{
    const auto lines = ViewPicking::RectangleLines(10, 20, 110, 70, 300);
    ASSERT_EQ(lines.size(), 4u);
    // Canvas y 20 and 70 in a canvas 300 tall are overlay y 280 and 230.
    const Vec2D corners[4] = {{10, 280}, {110, 280}, {110, 230}, {10, 230}};
    for (int i = 0; i < 4; ++i) {
        ExpectNear(lines[i].from, corners[i]);
        ExpectNear(lines[i].to, corners[(i + 1) % 4]);
    }
}

TEST(ViewPickingFigures, CircleHasTenSqrtRSegmentsWithVerticesOnTheRadius)
{
    struct Case {
        double r;
        int segments;
    };
    // int(10 sqrt r): 1 -> 10, 100 -> 100, 2 -> 14.14 -> 14, 0.5 -> 7.07 -> 7.
    for (const Case c : {Case{1.0, 10}, Case{100.0, 100}, Case{2.0, 14}, Case{0.5, 7}}) {
        SCOPED_TRACE(c.r);
        const int height = 500;
        const auto lines = ViewPicking::CircleLines(200, 150, c.r, height);
        ASSERT_EQ(static_cast<int>(lines.size()), c.segments);
        const Vec2D centre(200, height - 150);
        ExpectNear(lines.front().from, centre + Vec2D(c.r, 0.0));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR((lines[i].from - centre).Length(), c.r, 1e-9);
            ExpectNear(lines[i].to, lines[(i + 1) % lines.size()].from);
            // Every segment turns by the same angle 2 pi / n: its chord is 2 r sin(pi / n).
            EXPECT_NEAR((lines[i].to - lines[i].from).Length(), 2.0 * c.r * std::sin(std::numbers::pi / c.segments),
                        1e-9);
        }
    }
}

TEST(ViewPickingFigures, NoCircleWithoutSegments)
{
    EXPECT_TRUE(ViewPicking::CircleLines(5, 5, 0.0, 100).empty());
    EXPECT_TRUE(ViewPicking::CircleLines(5, 5, 0.009, 100).empty());  // 10 sqrt(0.009) < 1
    EXPECT_TRUE(ViewPicking::CircleLines(5, 5, -4.0, 100).empty());
}

TEST(ViewPickingFigures, ArrowHeadStrokesReachTenPixelsAlongAndFourToEachSide)
{
    struct Case {
        int x0, y0, x1, y1;
    };
    const int height = 400;
    for (const Case c : {Case{10, 10, 110, 10}, Case{50, 300, 50, 20}, Case{300, 40, 20, 380}, Case{5, 7, 8, 11}}) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        const auto lines = ViewPicking::ArrowLines(c.x0, c.y0, c.x1, c.y1, height);
        ASSERT_EQ(lines.size(), 5u);
        const Vec2D start(c.x0, height - c.y0);
        const Vec2D end(c.x1, height - c.y1);
        ExpectNear(lines[0].from, start);
        ExpectNear(lines[0].to, end);
        const Vec2D along = (end - start) * (1.0 / (end - start).Length());
        const Vec2D side(-along.y, along.x);
        // Two strokes from each end, both pointing into the shaft, one to each side.
        for (int head = 0; head < 2; ++head) {
            const Vec2D tip = head == 0 ? start : end;
            const double inward = head == 0 ? 1.0 : -1.0;
            double sides[2];
            for (int k = 0; k < 2; ++k) {
                const ScreenLine& stroke = lines[1 + 2 * head + k];
                ExpectNear(stroke.from, tip);
                const Vec2D offset = stroke.to - stroke.from;
                EXPECT_NEAR(offset.Dot(along) * inward, 10.0, 1e-9);
                sides[k] = offset.Dot(side);
                EXPECT_NEAR(std::abs(sides[k]), 4.0, 1e-9);
            }
            EXPECT_LT(sides[0] * sides[1], 0.0);
        }
    }
}

TEST(ViewPickingFigures, ArrowStrokeOffsetsOfAHorizontalArrow)
{
    // Angle 0: start + (10, 4), start + (10, -4); end - (10, -4), end - (10, 4).
    const auto lines = ViewPicking::ArrowLines(0, 100, 50, 100, 100);
    ExpectNear(lines[1].to, Vec2D(10, 4));
    ExpectNear(lines[2].to, Vec2D(10, -4));
    ExpectNear(lines[3].to, Vec2D(40, 4));
    ExpectNear(lines[4].to, Vec2D(40, -4));
}

// ---- zoom box ----

// A camera looking down the z axis from height 10 with a 90 degree field of view: the view's
// half-height at distance D is D tan 45 = D.
KELView::Camera DownCamera()
{
    KELView::Camera camera;
    camera.eye = Vec3D(0, 0, 10);
    camera.centre = Vec3D(0, 0, 0);
    camera.up = Vec3D(0, 1, 0);
    camera.fieldOfView = 90.0;
    camera.nearDist = 8.0;
    camera.farDist = 12.0;
    return camera;
}

TEST(ViewPickingZoomBox, FitsTheWiderSideAndCentresOnTheBox)
{
    struct Case {
        const char* name;
        Vec3D centre;      // where the centre pixel's ray meets the target plane z = 0
        Vec3D corner;      // where the corner pixel's ray meets it
        bool wide;
        double distance;   // the half-extent along the fitted side, over tan 45
    };
    const double t45 = std::tan(45.0 * 0.017453293);
    const Case cases[] = {
        {"wide box: half-width 3", Vec3D(1, 2, 0), Vec3D(4, 3, 0), true, 3.0 / t45},
        {"tall box: half-height 4", Vec3D(1, 2, 0), Vec3D(2, 6, 0), false, 4.0 / t45},
        {"corner below-left", Vec3D(-2, 0, 0), Vec3D(-7, -1, 0), true, 5.0 / t45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rays along -z through the two points (the far points beyond the plane).
        const auto zoomed = ViewPicking::ZoomBoxCamera(DownCamera(), c.wide, c.centre + Vec3D(0, 0, 9),
                                                       c.centre + Vec3D(0, 0, -9), c.corner + Vec3D(0, 0, 9),
                                                       c.corner + Vec3D(0, 0, -9));
        ASSERT_TRUE(zoomed.has_value());
        ExpectNear(zoomed->centre, c.centre);
        ExpectNear(zoomed->eye, c.centre + Vec3D(0, 0, c.distance), 1e-6);
        ExpectNear(zoomed->up, Vec3D(0, 1, 0));
        EXPECT_EQ(zoomed->fieldOfView, 90.0);
        // The near plane followed the eye by 10 - D; the far distance stays.
        EXPECT_NEAR(zoomed->nearDist, 8.0 - (10.0 - c.distance), 1e-6);
        EXPECT_EQ(zoomed->farDist, 12.0);
    }
}

TEST(ViewPickingZoomBox, TargetMovesOntoTheCentreRayAtItsNearestPoint)
{
    // A slanted centre ray: the new target is the foot of the perpendicular from the old target.
    const Vec3D nearPoint(1, 0, 5);
    const Vec3D farPoint(3, 0, -5);
    const auto zoomed = ViewPicking::ZoomBoxCamera(DownCamera(), true, nearPoint, farPoint, Vec3D(5, 0, 5),
                                                   Vec3D(7, 0, -5));
    ASSERT_TRUE(zoomed.has_value());
    const Vec3D p = zoomed->centre;
    const Vec3D ray = farPoint - nearPoint;
    EXPECT_NEAR((p - nearPoint).Cross(ray).Length(), 0.0, 1e-9);  // on the ray
    EXPECT_NEAR((p - Vec3D(0, 0, 0)).Dot(ray), 0.0, 1e-9);         // nearest to the old target
    // The view line keeps its direction.
    ExpectNear((zoomed->centre - zoomed->eye).Normalized(), Vec3D(0, 0, -1));
}

TEST(ViewPickingZoomBox, NearPlaneBehindTheEyeFallsBackToHalfAPercentOfTheDistance)
{
    KELView::Camera camera = DownCamera();
    camera.nearDist = 0.2;
    camera.farDist = 0.0;  // a far plane not in front of the eye takes the same floor
    const auto zoomed = ViewPicking::ZoomBoxCamera(camera, true, Vec3D(0, 0, 9), Vec3D(0, 0, -9), Vec3D(2, 0, 9),
                                                   Vec3D(2, 0, -9));
    ASSERT_TRUE(zoomed.has_value());
    const double distance = (zoomed->centre - zoomed->eye).Length();
    EXPECT_NEAR(distance, 2.0, 1e-6);
    EXPECT_NEAR(zoomed->nearDist, 0.005 * distance, 1e-9);
    EXPECT_NEAR(zoomed->farDist, 0.005 * distance, 1e-9);
}

TEST(ViewPickingZoomBox, BoxWithoutExtentLeavesTheViewAlone)
{
    EXPECT_TRUE(ViewPicking::ZoomBoxIsEmpty(40, 50, 40, 50));
    EXPECT_FALSE(ViewPicking::ZoomBoxIsEmpty(40, 50, 41, 50));
    EXPECT_FALSE(ViewPicking::ZoomBoxIsEmpty(40, 50, 40, 49));
    // The corner's ray is the centre's ray: fitting would put the eye on the target.
    EXPECT_FALSE(ViewPicking::ZoomBoxCamera(DownCamera(), true, Vec3D(1, 1, 9), Vec3D(1, 1, -9), Vec3D(1, 1, 9),
                                            Vec3D(1, 1, -9))
                     .has_value());
    // A box flat along the fitted side does the same.
    EXPECT_FALSE(ViewPicking::ZoomBoxCamera(DownCamera(), false, Vec3D(0, 0, 9), Vec3D(0, 0, -9), Vec3D(3, 0, 9),
                                            Vec3D(3, 0, -9))
                     .has_value());
    // A corner ray lying in the target plane never meets it at one point.
    EXPECT_FALSE(ViewPicking::ZoomBoxCamera(DownCamera(), true, Vec3D(0, 0, 9), Vec3D(0, 0, -9), Vec3D(-5, 1, 0),
                                            Vec3D(5, 1, 0))
                     .has_value());
}

TEST(ViewPickingZoomBox, WidthDecidesAgainstHeightAndCentreIsTheIntegerHalf)
{
    EXPECT_TRUE(ViewPicking::ZoomBoxIsWide(0, 0, 10, 9));
    EXPECT_FALSE(ViewPicking::ZoomBoxIsWide(0, 0, 10, 10));
    EXPECT_FALSE(ViewPicking::ZoomBoxIsWide(30, 30, 25, 0));
    EXPECT_TRUE(ViewPicking::ZoomBoxIsWide(30, 30, 0, 25));
    int x = 0;
    int y = 0;
    ViewPicking::ZoomBoxCentrePixel(3, 10, 8, 1, x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
}

// ---- measuring ----

TEST(ViewPickingMeasure, LengthIsTheDistanceBetweenThePicks)
{
    struct Case {
        Vec3D a, b;
        double length;  // by hand: Pythagorean quadruples
    };
    for (const Case c : {Case{{1, 2, 3}, {4, 6, 15}, 13.0}, Case{{0, 0, 0}, {-2, 3, 6}, 7.0},
                         Case{{-1, -1, -1}, {1, 1, 0}, 3.0}, Case{{0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, 0.0}}) {
        const auto m = ViewPicking::Measure(c.a, c.b);
        EXPECT_NEAR(m.length, c.length, 1e-12);
        if (c.length > 0.0) {
            ExpectNear(m.direction, (c.b - c.a) * (1.0 / c.length));
            EXPECT_NEAR(m.direction.Length(), 1.0, 1e-12);
        } else {
            EXPECT_EQ(m.direction, Vec3D());
        }
    }
}

TEST(ViewPickingMeasure, TextsLeaveOutMissingNodeIds)
{
    const ViewPicking::PickedPoint first{Vec3D(1, 2, 3), 7};
    const ViewPicking::PickedPoint second{Vec3D(4, 6, 15), -1};
    EXPECT_STREQ(ViewPicking::MeasurementText(first, second).CStr(),
                 "Length: 13\nFirst Node ID: 7\nFirst Point: (1, 2, 3)\nSecond Point: (4, 6, 15)\n"
                 "Direction: (0.230769, 0.307692, 0.923077)");
    EXPECT_STREQ(ViewPicking::MeasurementText(ViewPicking::PickedPoint{Vec3D(0, 0, 0), -1},
                                              ViewPicking::PickedPoint{Vec3D(0, 0, 0), 12})
                     .CStr(),
                 "Length: 0\nFirst Point: (0, 0, 0)\nSecond Node ID: 12\nSecond Point: (0, 0, 0)\n"
                 "Direction: (0, 0, 0)");
    EXPECT_STREQ(ViewPicking::SelectedPointText(first).CStr(), "Node ID: 7\nSelected Point: (1, 2, 3)\n");
    EXPECT_STREQ(ViewPicking::SelectedPointText(second).CStr(), "Selected Point: (4, 6, 15)\n");
    EXPECT_STREQ(ViewPicking::SelectedPointText({Vec3D(-0.5, 1e-7, 2.5e6), 0}).CStr(),
                 "Node ID: 0\nSelected Point: (-0.5, 1e-07, 2.5e+06)\n");
}

// ---- rotation centre ----

TEST(ViewPickingCentre, TargetingMovesTheCameraWithoutTurningIt)
{
    KELView::Camera camera = DownCamera();
    camera.eye = Vec3D(1, 2, 3);
    camera.centre = Vec3D(4, 4, 4);
    const auto moved = ViewPicking::CameraTargeting(camera, Vec3D(-1, 0, 5));
    ExpectNear(moved.centre, Vec3D(-1, 0, 5));
    ExpectNear(moved.eye, Vec3D(-4, -2, 4));
    EXPECT_EQ(moved.up, camera.up);
    EXPECT_EQ(moved.nearDist, camera.nearDist);
}

TEST(ViewPickingCentre, ClickActionsFollowTheTolerance)
{
    // Ray from z = 10 to z = -10; one pixel is 0.01 wide at the near plane and 0.05 at the far
    // one, so 0.03 at the centre's depth (z = 0, halfway).
    const Vec3D nearPoint(0, 0, 10);
    const Vec3D farPoint(0, 0, -10);
    const Vec3D centre(0, 0, 0);
    EXPECT_NEAR(ViewPicking::PixelSizeAtDepth(nearPoint, farPoint, 0.01, 0.05, centre), 0.03, 1e-12);
    struct Case {
        const char* name;
        std::optional<Vec3D> picked;
        std::optional<Vec3D> centre;
        CentreAction action;
    };
    const Case cases[] = {
        {"empty space, no centre", std::nullopt, std::nullopt, CentreAction::Clear},
        {"empty space, centre set", std::nullopt, centre, CentreAction::Clear},
        {"first centre", Vec3D(0.5, 0, 0), std::nullopt, CentreAction::Set},
        {"on the centre", Vec3D(0.02, 0.02, 0), centre, CentreAction::Remove},
        {"just outside a pixel", Vec3D(0.031, 0, 0), centre, CentreAction::Move},
        {"another point", Vec3D(1, 1, 0), centre, CentreAction::Move},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ViewPicking::DecideCentrePick(c.picked, c.centre, nearPoint, farPoint, 0.01, 0.05), c.action);
    }
}

}  // namespace
