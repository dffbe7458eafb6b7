// Camera motions checked by geometry the test works out itself: directions by dot products,
// distances, angles between vectors before and after a motion.
#include "gui/command_logic/camera_motions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <tuple>
#include <vector>

namespace {

using KELView::Camera;
using KTools::Vec3D;
namespace M = KelCameraMotion;

constexpr double kPi = 3.14159265358979323846;

double Dist(const Vec3D& a, const Vec3D& b) { return (a - b).Length(); }
Vec3D Dir(const Camera& c) { return (c.centre - c.eye) * (1.0 / Dist(c.centre, c.eye)); }
double AngleBetween(const Vec3D& a, const Vec3D& b)
{
    const double c = a.Dot(b) / (a.Length() * b.Length());
    return std::acos(std::max(-1.0, std::min(1.0, c)));
}

Camera Looking(const Vec3D& eye, const Vec3D& target, const Vec3D& up)
{
    Camera c;
    c.eye = eye;
    c.centre = target;
    c.up = up;
    return c;
}

TEST(StandardViews, TopViewLooksDownTheYAxisWithUpMinusZ)
{
    Camera c = Looking({1, 2, 3}, {1, -1, 3}, {0, 0, 1});  // distance 3
    ASSERT_TRUE(M::SetStandardView(c, 2));
    const Vec3D f = Dir(c);
    EXPECT_NEAR(std::fabs(f.Dot({0, 1, 0})), 1.0, 1e-12);
    EXPECT_EQ(c.up, Vec3D(0, 0, -1));
    EXPECT_EQ(c.centre, Vec3D(1, -1, 3));
    EXPECT_NEAR(Dist(c.eye, c.centre), 3.0, 1e-12);
}

TEST(StandardViews, TheSixAxisViewsLookAlongEachAxisDirectionOnce)
{
    const Vec3D axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::set<int> seen;
    for (int type = 0; type < 6; ++type) {
        Camera c = Looking({0.3, -2, 5}, {0.5, 0.5, 0.5}, {0, 1, 0});
        const double r = Dist(c.eye, c.centre);
        ASSERT_TRUE(M::SetStandardView(c, type));
        const Vec3D f = Dir(c);
        int match = -1;
        for (int a = 0; a < 6; ++a)
            if (f.Dot(axes[a]) > 1.0 - 1e-12) match = a;
        ASSERT_GE(match, 0) << "type " << type;
        seen.insert(match);
        EXPECT_NEAR(c.up.Dot(f), 0.0, 1e-12) << "type " << type;
        EXPECT_NEAR(c.up.Length(), 1.0, 1e-12);
        EXPECT_NEAR(Dist(c.eye, c.centre), r, 1e-12);
        EXPECT_EQ(c.centre, Vec3D(0.5, 0.5, 0.5));
    }
    EXPECT_EQ(seen.size(), 6u);
}

// The diagonal views' up vectors are not perpendicular to the view; what the screen shows as up
// is their part across the view: the y axis for type 6, -y for type 7.
TEST(StandardViews, DiagonalViewsShowTheYAxisUpOrDownAndOtherTypesChangeNothing)
{
    for (const auto& [type, screenUp] : std::vector<std::pair<int, Vec3D>>{{6, {0, 1, 0}}, {7, {0, -1, 0}}}) {
        Camera c = Looking({0, 0, 4}, {0, 0, 0}, {0, 1, 0});
        ASSERT_TRUE(M::SetStandardView(c, type));
        const Vec3D f = Dir(c);
        EXPECT_NEAR(std::fabs(f.Dot(Vec3D(1, 1, 1) * (1.0 / std::sqrt(3.0)))), 1.0, 1e-12);
        EXPECT_NEAR(c.up.Length(), 1.0, 1e-12);
        const Vec3D across = c.up - c.up.Dot(f) * f;
        const Vec3D expected = screenUp - screenUp.Dot(f) * f;
        EXPECT_NEAR(AngleBetween(across, expected), 0.0, 1e-7) << type;
        EXPECT_NEAR(Dist(c.eye, c.centre), 4.0, 1e-12);
    }
    for (int type : {-1, 8, 100}) {
        const Camera before = Looking({0, 0, 4}, {0, 0, 0}, {0, 1, 0});
        Camera c = before;
        EXPECT_FALSE(M::SetStandardView(c, type));
        EXPECT_EQ(c, before);
    }
}

TEST(FittedCameras, TheSphereCameraKeepsTheWholeSphereInView)
{
    const double halfAngle = 17.5 * kPi / 180.0;
    for (const auto& [centre, r] : std::vector<std::pair<Vec3D, double>>{
             {{0, 0, 0}, 1.0}, {{10, -3, 2}, 0.01}, {{-5, 5, 100}, 250.0}}) {
        for (bool perspective : {true, false}) {
            const Camera c = M::SphereCamera(centre, r, perspective);
            const double d = Dist(c.eye, centre);
            EXPECT_GE(d * std::sin(halfAngle), r);
            EXPECT_LE(c.nearDist, d - r);
            EXPECT_GT(c.nearDist, 0.0);
            EXPECT_GE(c.farDist, d + r);
            EXPECT_EQ(c.centre, centre);
            EXPECT_NEAR(c.up.Dot(Dir(c)), 0.0, 1e-12);
            EXPECT_EQ(c.fieldOfView, 35.0);
            EXPECT_EQ(c.perspective, perspective);
        }
    }
}

// Seen along a view: the sphere camera's distance, planes and field, the view's direction and
// its up made square to it; views without a usable direction or up give the sphere camera.
TEST(FittedCameras, TheSphereCameraAlongAViewKeepsItsDirectionAndUp)
{
    const Vec3D centre(1, 2, 3);
    const double r = 2.0;
    const Camera plain = M::SphereCamera(centre, r, false);
    Camera view;
    view.eye = Vec3D(10, 10, 0);
    view.centre = Vec3D(10, 0, 0);  // looking along -y
    view.up = Vec3D(1, 1, 0);       // x once made square to the direction
    view.perspective = false;
    const Camera c = M::SphereCameraAlong(centre, r, view);
    EXPECT_EQ(c.centre, centre);
    EXPECT_NEAR(Dist(c.eye, centre), Dist(plain.eye, centre), 1e-12);
    EXPECT_NEAR(c.eye.x, 1.0, 1e-12);
    EXPECT_NEAR(c.eye.y, 2.0 + Dist(plain.eye, centre), 1e-12);
    EXPECT_NEAR(c.eye.z, 3.0, 1e-12);
    EXPECT_NEAR(c.up.x, 1.0, 1e-12);
    EXPECT_NEAR(c.up.y, 0.0, 1e-12);
    EXPECT_EQ(c.nearDist, plain.nearDist);
    EXPECT_EQ(c.farDist, plain.farDist);
    EXPECT_EQ(c.fieldOfView, plain.fieldOfView);
    EXPECT_FALSE(c.perspective);

    Camera onTarget = view;
    onTarget.eye = onTarget.centre;
    Camera upAlong = view;
    upAlong.up = Vec3D(0, -3, 0);
    for (const Camera& bad : {onTarget, upAlong}) {
        const Camera fallback = M::SphereCameraAlong(centre, r, bad);
        EXPECT_EQ(fallback.eye, plain.eye);
        EXPECT_EQ(fallback.up, plain.up);
    }
}

TEST(FittedCameras, TheBoxCameraLooksAcrossSideAndUpAndFramesTheBox)
{
    const Vec3D centre(1, 2, 3);
    const Vec3D half(2.0, 0.5, 0.25);
    const Camera c = M::BoxCamera(centre, half, {1, 0, 0}, {0, 1, 0}, 30.0, true);
    const Vec3D f = Dir(c);
    EXPECT_NEAR(f.Dot({1, 0, 0}), 0.0, 1e-12);
    EXPECT_NEAR(f.Dot({0, 1, 0}), 0.0, 1e-12);
    EXPECT_NEAR(std::fabs(f.z), 1.0, 1e-12);
    // The face of the box towards the eye lies `depth` in front of the centre.
    const double toFront = Dist(c.eye, centre) - half.z;
    EXPECT_GE(toFront * std::tan(15.0 * kPi / 180.0), 2.0);
    EXPECT_LE(c.nearDist, toFront);
    EXPECT_GE(c.farDist, toFront + 2.0 * half.z);
    EXPECT_EQ(c.up, Vec3D(0, 1, 0));
    EXPECT_EQ(c.fieldOfView, 30.0);
}

TEST(FittedCameras, TheFlatCameraLooksDownOnTheExtentsCentreInParallel)
{
    const Camera c = M::FlatCamera(0.0, 10.0, -1.0, 3.0);
    EXPECT_EQ(c.centre, Vec3D(5, 1, 0));
    EXPECT_EQ(c.eye.x, 5.0);
    EXPECT_EQ(c.eye.y, 1.0);
    EXPECT_NEAR(c.eye.z, 11.0 / 0.64, 1e-12);
    EXPECT_FALSE(c.perspective);
    // The plane z = 0 lies between near and far.
    EXPECT_LT(c.nearDist, c.eye.z);
    EXPECT_GT(c.farDist, c.eye.z);
}

TEST(Gains, FactorsAndCheckedGains)
{
    for (const auto& [g, f] : std::vector<std::pair<double, double>>{
             {0.0, 1.0}, {1.0, 3.0}, {-1.0, 0.1}, {0.5, 2.0}, {-0.5, 0.55}})
        EXPECT_NEAR(M::GainFactor(g), f, 1e-12) << g;
    for (const auto& [g, checked] : std::vector<std::pair<double, double>>{
             {0.3, 0.3}, {-1.0, -1.0}, {1.0, 1.0}, {1.5, 0.0}, {-2.0, 0.0},
             {std::numeric_limits<double>::quiet_NaN(), 0.0}, {std::numeric_limits<double>::infinity(), 0.0}})
        EXPECT_EQ(M::CheckedGain(g), checked) << g;
    ViewCameraSet record;
    record.extra[0] = 0.5;
    record.extra[1] = 7.0;
    record.extra[2] = -0.25;
    record.extra[3] = -3.0;
    const M::MotionGains gains = M::GainsOf(record);
    EXPECT_EQ(gains.rotate, 0.5);
    EXPECT_EQ(gains.pan, 0.0);
    EXPECT_EQ(gains.zoom, -0.25);
    EXPECT_EQ(gains.spin, 0.0);
    EXPECT_EQ(M::PanelStep(400), 0.01);
    EXPECT_EQ(M::PanelStep(0), 0.1);
}

TEST(RotationMatrix, IsARotationTurningClockwiseAboutItsAxis)
{
    const double a = 0.3;
    const KELView::Matrix3 m = KELView::RotationMatrix(a, {0, 0, 1});
    const Vec3D x = m * Vec3D(1, 0, 0);
    EXPECT_NEAR(x.x, std::cos(a), 1e-15);
    EXPECT_NEAR(x.y, -std::sin(a), 1e-15);
    EXPECT_NEAR(x.z, 0.0, 1e-15);
    // Orthonormal rows for a unit axis.
    const Vec3D axis = Vec3D(1, 2, -2) * (1.0 / 3.0);
    const KELView::Matrix3 r = KELView::RotationMatrix(1.1, axis);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(r.row[i].Dot(r.row[j]), i == j ? 1.0 : 0.0, 1e-14);
    const Vec3D onAxis = r * axis;
    EXPECT_NEAR(Dist(onAxis, axis), 0.0, 1e-14);
    const Vec3D p = KELView::RotatePoint(kPi, {0, 0, 1}, {1, 1, 0}, {2, 1, 5});
    EXPECT_NEAR(Dist(p, {0, 1, 5}), 0.0, 1e-14);
}

TEST(Rotate, TurnsByTheSameAngleForShortAndLongDragsKeepingDistanceAndUp)
{
    for (double gain : {0.0, 1.0, -0.5}) {
        for (const auto& [dx, dy] : std::vector<std::pair<double, double>>{{1, 0}, {50, 0}, {0, -1}, {30, 40}}) {
            Camera c = Looking({0, 0, 5}, {0, 0, 0}, {0, 1, 0});
            const Vec3D before = c.eye - c.centre;
            ASSERT_TRUE(M::Rotate(c, dx, dy, gain));
            EXPECT_NEAR(AngleBetween(before, c.eye - c.centre), M::GainFactor(gain) * 0.08377, 1e-12);
            EXPECT_NEAR(Dist(c.eye, c.centre), 5.0, 1e-12);
            EXPECT_NEAR(c.up.Dot(Dir(c)), 0.0, 1e-12);
            EXPECT_NEAR(c.up.Length(), 1.0, 1e-12);
        }
    }
    // A sideways drag turns about the up vector: the eye keeps its height.
    Camera side = Looking({0, 0, 5}, {0, 0, 0}, {0, 1, 0});
    M::Rotate(side, 7, 0, 0.0);
    EXPECT_NEAR(side.eye.y, 0.0, 1e-12);
    EXPECT_GT(std::fabs(side.eye.x), 0.1);
}

// The pointer's path cut into events as the server happens to send them: each event of a
// straight drag turns by one step about the same axis, however many pixels it carries, so the
// drag turns by the step times the number of its events, from any view.
TEST(Rotate, AStraightDragTurnsOneStepPerEventWhateverItsLength)
{
    using Steps = std::vector<std::pair<int, int>>;
    const std::vector<Steps> splits = {
        {{60, -25}},
        {{12, -5}, {12, -5}, {12, -5}, {12, -5}, {12, -5}},
        {{24, -10}, {36, -15}},
        {{48, -20}, {12, -5}},
        {{96, -40}, {12, -5}, {120, -50}},
    };
    // An oblique view, its up vector square to the viewing direction as every view keeps it.
    const Vec3D eye(3, -2, 7), target(0.5, 1, -1);
    const Vec3D up = (target - eye).Cross({1, 0, 0}).Cross(target - eye).Normalized();
    for (const Camera& start : {Looking({0, 0, 5}, {0, 0, 0}, {0, 1, 0}), Looking(eye, target, up)}) {
        // One event's turn axis: the drag direction laid in the screen plane.
        Camera one = start;
        ASSERT_TRUE(M::Rotate(one, 12, -5, 0.5));
        const Vec3D axis = (start.eye - start.centre).Cross(one.eye - one.centre).Normalized();
        for (const Steps& steps : splits) {
            Camera c = start;
            for (const auto& [dx, dy] : steps) ASSERT_TRUE(M::Rotate(c, dx, dy, 0.5));
            // At the gain factor 2, by the step for each event, about the axis of the first.
            const double want = static_cast<double>(steps.size()) * 2.0 * 0.08377;
            EXPECT_NEAR(AngleBetween(start.eye - start.centre, c.eye - c.centre), want, 1e-12)
                << steps.size() << " events";
            EXPECT_NEAR((c.eye - start.eye).Dot(axis), 0.0, 1e-12) << steps.size() << " events";
            EXPECT_NEAR(c.up.Dot(Dir(c)), 0.0, 1e-12);
            EXPECT_EQ(c.centre, start.centre);
        }
    }
}

TEST(Rotate, AndPanIgnoreAZeroDrag)
{
    const Camera before = Looking({1, 2, 5}, {0, 0, 0}, {0, 1, 0});
    Camera c = before;
    EXPECT_FALSE(M::Rotate(c, 0, 0, 0.0));
    EXPECT_FALSE(M::Pan(c, 0, 0, 0.0, 0.01));
    EXPECT_EQ(c, before);
}

TEST(Spin, RollsAboutTheViewingDirection)
{
    Camera c = Looking({0, 0, 5}, {0, 0, 0}, {0, 1, 0});
    M::Spin(c, 4, 0.0);
    EXPECT_EQ(c.eye, Vec3D(0, 0, 5));
    EXPECT_NEAR(AngleBetween(c.up, {0, 1, 0}), 4 * 0.08377 * 0.5, 1e-12);
    EXPECT_NEAR(c.up.z, 0.0, 1e-12);
}

TEST(Pan, MovesEyeAndTargetTogetherSoTheSceneFollowsThePointer)
{
    // Pointer to the right: the camera moves left (-x here), the scene right with the pointer.
    Camera c = Looking({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    ASSERT_TRUE(M::Pan(c, 5, 0, 0.0, 0.01));
    EXPECT_NEAR(c.eye.x, -0.1, 1e-12);  // d x step = 10 x 0.01
    EXPECT_NEAR(c.centre.x, -0.1, 1e-12);
    EXPECT_NEAR(c.eye.y, 0.0, 1e-12);
    EXPECT_NEAR(Dist(c.eye, c.centre), 10.0, 1e-12);
    // Pointer upwards: the camera moves down.
    Camera u = Looking({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    M::Pan(u, 0, 3, 1.0, 0.01);
    EXPECT_NEAR(u.centre.y, -0.3, 1e-12);  // gain factor 3
    EXPECT_NEAR(u.centre.x, 0.0, 1e-12);
}

TEST(Zoom, UpwardDragsApproachTheTargetAndStepsStopAtATenthOfTheDistance)
{
    Camera c = M::SphereCamera({0, 0, 0}, 1.0, true);
    const double d0 = Dist(c.eye, c.centre);
    const Vec3D f0 = Dir(c);
    M::Zoom(c, 2, 0.0, 0.01);
    EXPECT_NEAR(Dist(c.eye, c.centre), d0 * (1.0 - 0.02), 1e-12);
    EXPECT_NEAR(Dir(c).Dot(f0), 1.0, 1e-12);
    Camera big = M::SphereCamera({0, 0, 0}, 1.0, true);
    M::Zoom(big, 1000, 0.0, 0.01);
    EXPECT_NEAR(Dist(big.eye, big.centre), 0.9 * d0, 1e-12);
    Camera out = M::SphereCamera({0, 0, 0}, 1.0, true);
    M::Zoom(out, -1000, 0.0, 0.01);
    EXPECT_NEAR(Dist(out.eye, out.centre), 1.1 * d0, 1e-12);
    EXPECT_NEAR(out.nearDist, big.nearDist + 0.2 * d0, 1e-9);
}

// Many wheel turns and drags towards the target, large and small steps, and a near plane that
// starts just beyond its least distance.
TEST(Zoom, AThousandZoomInsNeverReachTheTargetNorCollapseNearAndFar)
{
    struct Case {
        double amount, gain, step, nearFraction;
    };
    for (const Case& k : {Case{9, 1.0, 4.0 / 300, 0.0}, Case{9, 0.0, 4.0 / 1200, 0.0}, Case{1, -1.0, 4.0 / 1200, 0.0},
                          Case{50, 0.0, 0.1, 0.0}, Case{1, -1.0, 0.0001, 0.00502}}) {
        Camera c = M::SphereCamera({3, -1, 2}, 2.0, true);
        if (k.nearFraction > 0.0) c.nearDist = k.nearFraction * Dist(c.eye, c.centre);
        double previous = Dist(c.eye, c.centre);
        for (int i = 0; i < 1000; ++i) {
            M::Zoom(c, k.amount, k.gain, k.step);
            const double d = Dist(c.eye, c.centre);
            ASSERT_GT(d, 0.0) << i;
            ASSERT_LE(d, previous) << i;
            ASSERT_GE(c.nearDist, 0.005 * d * (1.0 - 1e-12)) << "event " << i << " step " << k.step;
            ASSERT_GE(c.farDist, 0.005 * d * (1.0 - 1e-12)) << i;
            ASSERT_GT(c.farDist, c.nearDist) << i;
            previous = d;
        }
    }
}

TEST(Clip, FrontAndBackPlanesMoveWithTheDragAndNearStaysPositive)
{
    Camera c = Looking({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    c.nearDist = 5.0;
    c.farDist = 15.0;
    M::FrontClip(c, 1, 0.0, 0.01);  // s = -0.1: the near plane moves away from the eye
    EXPECT_NEAR(c.nearDist, 5.1, 1e-12);
    M::BackClip(c, 1, 0.0, 0.01);
    EXPECT_NEAR(c.farDist, 15.1, 1e-12);
    M::BackClip(c, -2, 0.0, 0.01);
    EXPECT_NEAR(c.farDist, 14.9, 1e-12);
    EXPECT_EQ(c.eye, Vec3D(0, 0, 10));
    for (int i = 0; i < 500; ++i) M::FrontClip(c, -50, 1.0, 0.01);
    EXPECT_GE(c.nearDist, 0.05 * (1.0 - 1e-12));  // 0.5 % of the distance 10
}

}  // namespace
