#include "fracture/front_fit/flaw_front.hpp"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "testsupport/fracture/front_fit_testing.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using namespace FrontFitTesting;

constexpr double kPi = std::numbers::pi;

TEST(FlawFrontRecord, GeometryFrontsAndAxes)
{
    const GeomFront arc = ArcFront(Vec3D(), 1.0, 0.0, kPi / 2.0, 8);
    FlawFront fitter = MakeFitter({arc}, {QuarterCirclePoints(1.0, 0.05, 20)});
    ASSERT_EQ(fitter.geomSegmentLengths.Count(), 1);
    ASSERT_EQ(fitter.geomSegmentLengths[0].Count(), 8);
    // Nine chords of an arc of pi/16: 18 sin(pi/288) each, close to the arc length pi/16.
    EXPECT_NEAR(fitter.geomSegmentLengths[0][0], 18.0 * std::sin(kPi / 288.0), 1e-8);
    EXPECT_NEAR(fitter.geomFrontLength[0], 8 * 18.0 * std::sin(kPi / 288.0), 1e-7);
    EXPECT_FALSE(fitter.geomFrontClosed[0]);
    EXPECT_EQ(fitter.geomSegmentNormals[0][3], Vec3D(0, 0, 1));

    // A point beyond the open end projects onto the end point.
    int g = -1;
    int s = -1;
    double d = 0.0;
    Vec3D c;
    fitter.ClosestGeomPoint(Vec3D(1.0, -0.5, 0.0), g, s, d, c);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(s, 0);
    EXPECT_LT((c - Vec3D(1, 0, 0)).Length(), 1e-15);
    EXPECT_NEAR(d, 0.5, 1e-15);

    // Axes at 30 degrees: e1 radial (in-plane growth), e2 the normal, e3 the tangent.
    const double t = kPi / 6.0;
    // (The cubic arcs turn their tangent off the circle's by a few 1e-8.)
    const KTools::Basis b = fitter.LocalAxesAt(1.1 * Vec3D(std::cos(t), std::sin(t), 0.0));
    EXPECT_LT((b.e1 - Vec3D(std::cos(t), std::sin(t), 0)).Length(), 1e-7);
    EXPECT_EQ(b.e2, Vec3D(0, 0, 1));
    EXPECT_LT((b.e3 - Vec3D(-std::sin(t), std::cos(t), 0)).Length(), 1e-7);

    // A front whose first and last points differ by the least amount is open; equal, closed.
    FlawFront closed;
    GeomFront loop = ArcFront(Vec3D(), 1.0, 0.0, 2.0 * kPi, 8);
    loop.points[-1] = loop.points[0];
    closed.geomFrontPoints = {loop.points};
    closed.geomFrontNormals = {loop.normals};
    closed.geomFrontSegments = {loop.segments};
    closed.PrepareGeomFronts();
    EXPECT_TRUE(closed.geomFrontClosed[0]);
    closed.geomFrontPoints[0][-1].x = std::nextafter(closed.geomFrontPoints[0][-1].x, 2.0);
    closed.PrepareGeomFronts();
    EXPECT_FALSE(closed.geomFrontClosed[0]);
}

TEST(FlawFrontMatching, LoadStepFrontsFromTheGrowthRecord)
{
    const GeomFront arc = ArcFront(Vec3D(), 1.0, 0.0, kPi / 2.0, 8);
    FlawFront fitter = MakeFitter({arc}, {QuarterCirclePoints(1.0, 0.05, 21)});
    ASSERT_EQ(fitter.newPoints.Count(), 1);
    ASSERT_EQ(fitter.newPoints[0].Count(), 21);
    const double t = kPi / 2.0 * 7.0 / 20.0;
    EXPECT_LT((fitter.newPoints[0][7] - 1.05 * Vec3D(std::cos(t), std::sin(t), 0)).Length(), 1e-15);
    EXPECT_EQ(fitter.geomFrontIndex[0], 0);
    EXPECT_EQ(fitter.oldAxes[0].Count(), 21);
    EXPECT_DOUBLE_EQ(fitter.normPositions[0][20], 1.0);
    // The larger median: the old chords (2 sin(pi/80)) against the inner geometry chords
    // (2 sin(pi/32)).
    EXPECT_NEAR(fitter.pointSpacing, 2.0 * std::sin(kPi / 32.0), 1e-15);
    EXPECT_EQ(fitter.extensionFits.Count(), 1);
    EXPECT_EQ(fitter.kinkAngleFits.Count(), 1);
    EXPECT_NEAR(fitter.extensionFits[0].Evaluate(0.3), 0.05, 1e-12);
}

TEST(FlawFrontMatching, SetNewFrontsOnTheGrownRadius)
{
    const double a = 1.0;
    const double d = 0.05;
    FlawFront fitter;
    // 16 cubic arcs: radial error about 1.6e-11, well inside the 1e-9 asked of the extensions.
    const GeomFront arc = ArcFront(Vec3D(), a, 0.0, kPi / 2.0, 16);
    fitter.geomFrontPoints = {arc.points};
    fitter.geomFrontNormals = {arc.normals};
    fitter.geomFrontSegments = {arc.segments};
    fitter.PrepareGeomFronts();
    Points fresh;
    const int n = 30;
    for (int i = 0; i < n; ++i) {
        const double t = kPi / 2.0 * i / (n - 1);
        fresh.Append((a + d) * Vec3D(std::cos(t), std::sin(t), 0.0));
    }
    EXPECT_TRUE(fitter.SetNewFronts({fresh}));
    ASSERT_EQ(fitter.extensions[0].Count(), n);
    double chord = 0.0;
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(fitter.extensions[0][i], d, 1e-9) << i;
        EXPECT_NEAR(fitter.kinkAngles[0][i], 0.0, 1e-6) << i;
        if (i + 1 < n) chord += (fresh[i + 1] - fresh[i]).Length();  // the last: the front length
        EXPECT_NEAR(fitter.normPositions[0][i], chord, 1e-15) << i;
        EXPECT_NEAR(std::hypot(fitter.oldPoints[0][i].x, fitter.oldPoints[0][i].y), a, 1e-10);
    }
    EXPECT_EQ(fitter.fitNewPoints[0].Count(), n);

    // Old lists of another count are ignored: the new points are projected.
    Points wrongOld{Vec3D(5, 5, 5)};
    fitter.SetFronts({wrongOld}, {fresh});
    EXPECT_NEAR(fitter.extensions[0][3], d, 1e-9);

    // Dictionaries: old and new lists in iteration order.
    KTools::Dict<int, Points> news;
    news.Insert(7, fresh);
    fitter.SetNewFrontsFromDict(news);
    EXPECT_EQ(fitter.oldPoints.Count(), 1);
    EXPECT_NEAR(fitter.extensions[0][0], d, 1e-9);
}

TEST(FlawFrontMatching, FitExtensionsFromStoredPoints)
{
    FlawFront fitter;
    const GeomFront line = LineFront(Vec3D(0, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, 1), 4);
    fitter.geomFrontPoints = {line.points};
    fitter.geomFrontNormals = {line.normals};
    fitter.geomFrontSegments = {line.segments};
    fitter.PrepareGeomFronts();
    // e1 = tangent x normal = (0, 1, 0) x (0, 0, 1) = +x.
    Points old;
    Points fresh;
    for (int i = 0; i < 5; ++i) {
        old.Append(Vec3D(0, 0.25 * i, 0));
        fresh.Append(Vec3D(i == 2 ? 0.0 : 0.1, 0.25 * i, 0));
    }
    fitter.fitNewPoints = {fresh};
    fitter.fitOldPoints = {old};
    fitter.RecomputeFitExtensions();
    // Threshold 0: a point on its old point after an extended one takes half that extension.
    ASSERT_EQ(fitter.fitExtensions[0].Count(), 5);
    EXPECT_NEAR(fitter.fitExtensions[0][1], 0.1, 1e-15);
    EXPECT_NEAR(fitter.fitExtensions[0][2], 0.05, 1e-15);
    EXPECT_EQ(fitter.fitAxes[0][0].e1, Vec3D(1, 0, 0));

    // With a positive threshold a point moved against e1 is put back with extension 0.
    fitter.fitNewPoints[0][3] = Vec3D(-0.1, 0.75, 0);
    fitter.ComputeFitExtensions(0, 1e-3);
    EXPECT_EQ(fitter.fitExtensions[0][3], 0.0);
    EXPECT_EQ(fitter.fitNewPoints[0][3], old[3]);

    // Counts that differ change nothing, with a warning.
    fitter.fitOldPoints[0].Remove(0);
    KelTest::LogCapture log;
    fitter.ComputeFitExtensions(0, 0.0);
    EXPECT_EQ(log.Warnings("Inconsistent points on old and new fronts"), 1);
    EXPECT_EQ(fitter.fitExtensions[0].Count(), 5);
}

}  // namespace
