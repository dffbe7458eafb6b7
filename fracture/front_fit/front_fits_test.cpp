#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "testsupport/fracture/front_fit_testing.hpp"
#include "fracture/front_fit/front_poly_fits.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using namespace FrontFitTesting;
using Data = FitFrontParams::FitData;
using KTools::GeoSearchTree;

// A fitter over the unit box [0, 1]^3 with the given point spacing.
struct BoxFitter {
    explicit BoxFitter(double spacing)
    {
        box = MakeBox(Vec3D(0, 0, 0), Vec3D(1, 1, 1));
        fitter.SetSurfaceTree(box.get());
        fitter.pointSpacing = spacing;
    }
    std::unique_ptr<KTools::SearchTreePoly> box;
    FlawFront fitter;
};

TEST(FrontExtrapolation, MarchesToTheSurface)
{
    BoxFitter b(0.01);
    // A line along +x at y = z = 0.5 with points 0.1 apart; the end at x = 0.9.
    const Points line{Vec3D(0.7, 0.5, 0.5), Vec3D(0.8, 0.5, 0.5), Vec3D(0.9, 0.5, 0.5)};
    // One pass: the trial point t = 2 (x = 1.1) is outside; the half step further replaces it.
    double t = 2.0;
    Vec3D out;
    EXPECT_FALSE(b.fitter.ExtrapolateToSurface(line, t, 1.0, out, true));
    EXPECT_NEAR(out.x, 1.2, 1e-12);
    EXPECT_DOUBLE_EQ(t, 2.0);
    // The first chord (0.1) widens the tolerance.
    EXPECT_NEAR(b.fitter.pointSpacing, 0.1, 1e-15);

    // From far inside with small steps the march takes several passes and inserts its point.
    b.fitter.pointSpacing = 0.01;
    const Points deep{Vec3D(0.1, 0.5, 0.5), Vec3D(0.12, 0.5, 0.5), Vec3D(0.14, 0.5, 0.5)};
    t = 1.0;
    EXPECT_TRUE(b.fitter.ExtrapolateToSurface(deep, t, 5.0, out, true));
    EXPECT_GT(out.x, 1.0);

    // Without adjustment the line point at t is the answer.
    t = 3.0;
    EXPECT_FALSE(b.fitter.ExtrapolateToSurface(line, t, 1.0, out, false));
    EXPECT_NEAR(out.x, 1.3, 1e-12);
}

TEST(FrontExtrapolation, AnEndExtrapolationOfZeroMarchesOutwards)
{
    BoxFitter b(0.01);
    Points front;
    for (int i = 0; i <= 8; ++i) front.Append(Vec3D(0.1 * i + 0.1, 0.5, 0.5));  // 0.1 .. 0.9
    Data entry;
    entry.extrapolateStart = 0.0;
    entry.extrapolateEnd = 0.0;
    double reached = -1.0;
    Points end = front;
    b.fitter.ExtrapolateFrontEnd(end, entry, reached, true, true);
    // From the last point (x = 0.9) outwards, never back along the front.
    EXPECT_GT(end[-1].x, 1.0);
    EXPECT_GT(reached, 0.0);
    Points start = front;
    b.fitter.ExtrapolateFrontStart(start, entry, reached, true, true);
    EXPECT_LT(start[0].x, 0.0);
    EXPECT_GT(reached, 0.0);

    // Adjustment off: a trial point still inside is kept, with the two warnings.
    b.fitter.autoAdjust = false;
    Points inside = front;
    entry.extrapolateEnd = 0.1;
    KelTest::LogCapture log;
    b.fitter.ExtrapolateFrontEnd(inside, entry, reached, true, true);
    EXPECT_EQ(log.Warnings("Extrapolated end point still inside or near a surface,"), 1);
}

TEST(FrontCrossings, SegmentsIntersectAndEndCrossings)
{
    struct Case {
        Vec3D p1, p2, q1, q2;
        bool expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, true},
        {{0, 0, 0}, {2, 0, 0}, {3, -1, 0}, {3, 1, 0}, false},   // beyond the first segment's x range
        {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, false},    // parallel
        {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1.5, 2, 0}, false},  // above the y range
        {{0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 1}, false},   // not in one plane
    };
    for (const Case& c : cases) EXPECT_EQ(FlawFront::SegmentsIntersect(c.p1, c.p2, c.q1, c.q2), c.expected);

    // A new front crossing the old one near its first end; fronts of fewer than 16 points
    // have end pieces too short to tell.
    FlawFront fitter;
    const GeomFront line = LineFront(Vec3D(0, 0, 0), Vec3D(0, 4, 0), Vec3D(0, 0, 1), 40);
    fitter.geomFrontPoints = {line.points};
    Points old;
    Points fresh;
    for (int i = 0; i < 40; ++i) {
        old.Append(Vec3D(0, 0.1 * i, 0));
        fresh.Append(Vec3D(i < 5 ? 0.02 * (i - 2) : 0.1, 0.1 * i + 0.05, 0));
    }
    EXPECT_EQ(fitter.FindEndCrossing(0, fresh, old, 0.0), 0);
    Points shortNew;
    Points shortOld;
    for (int i = 0; i < 15; ++i) {
        shortNew.Append(fresh[i]);
        shortOld.Append(old[i]);
    }
    EXPECT_EQ(fitter.FindEndCrossing(0, shortNew, shortOld, 0.0), -1);
    Points closed = fresh;
    closed.Append(Vec3D(fresh[0]));
    EXPECT_EQ(fitter.FindEndCrossing(0, closed, old, 0.0), -1);
}

TEST(FrontFitHelpers, GapsEndsAndStoredResults)
{
    // Spacings 1, 1, 1, 3, 1, 1: one midpoint in the gap of 3 with the mean extension.
    Points pts;
    double x = 0.0;
    for (double step : {0.0, 1.0, 1.0, 1.0, 3.0, 1.0, 1.0}) {
        x += step;
        pts.Append(Vec3D(x, 0, 0));
    }
    KTools::List<double> ext{1, 2, 3, 4, 6, 7, 8};
    FlawFront::FillFitGaps(pts, ext);
    ASSERT_EQ(pts.Count(), 8);
    EXPECT_EQ(pts[4], Vec3D(4.5, 0, 0));
    EXPECT_DOUBLE_EQ(ext[4], 5.0);

    // Even end spacing along a straight line: five equal steps at the start (to the
    // resolution of the spline's arc-length walk, 1000 steps over a length of 4).
    Points uneven{Vec3D(0, 0, 0), Vec3D(3, 0, 0), Vec3D(3.5, 0, 0), Vec3D(3.8, 0, 0), Vec3D(4, 0, 0), Vec3D(5, 0, 0)};
    FlawFront::EvenEndSpacing(uneven, false);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(uneven[i].x, i, 1e-2) << i;
    EXPECT_EQ(uneven[5], Vec3D(5, 0, 0));

    FlawFront fitter;
    KelTest::LogCapture log;
    fitter.StoreFitResult(2, pts, pts, {1.0});
    EXPECT_EQ(fitter.fitNewPoints.Count(), 3);
    EXPECT_EQ(log.Warnings("Error during fitting"), 1);
}

TEST(FrontPolyFitOps, ReversalsLoopsAndMovingPass)
{
    // A front that turns back at its third point loses its second point.
    Points back{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0.5, 0.01, 0), Vec3D(2, 0.02, 0), Vec3D(3, 0.0, 0)};
    KTools::List<double> values{0, 1, 2, 3, 4};
    EXPECT_EQ(FrontFits::RemoveFrontReversals(back, values, true), 1);
    EXPECT_EQ(back.Count(), 4);
    EXPECT_EQ(back[1], Vec3D(0.5, 0.01, 0));
    EXPECT_EQ(values[1], 2.0);

    // A loop: segment 1-2 is crossed by segment 4-5; points 1 .. 3 go.
    Points loop{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(2, 0, 0), Vec3D(2, 1, 0), Vec3D(1.5, 1, 0),
                Vec3D(1.5, -1, 0), Vec3D(3, -1, 0), Vec3D(4, -1.2, 0)};
    EXPECT_EQ(FrontFits::RemoveFrontLoops(loop), 3);
    ASSERT_EQ(loop.Count(), 5);
    EXPECT_EQ(loop[1], Vec3D(1.5, 1, 0));

    // Moving polynomial of order 3 reproduces a cubic sampled at even parameters.
    Points cubic;
    for (int i = 0; i < 30; ++i) {
        const double t = i / 29.0;
        cubic.Append(Vec3D(t, 2 * t * t * t - t, t * t));
    }
    Points smoothed = cubic;
    KTools::List<double> none;
    FrontFits::MovingPolyPass(smoothed, none, 3, 2, false);  // range 2 becomes 5
    for (int i = 0; i < 30; ++i) EXPECT_LT((smoothed[i] - cubic[i]).Length(), 1e-12) << i;
    // d + 1 points or fewer are left alone.
    Points few{Vec3D(0, 0, 0), Vec3D(1, 1, 0)};
    FrontFits::MovingPolyPass(few, none, 0, 5, false);
    EXPECT_EQ(few[1], Vec3D(1, 1, 0));

    const FrontFits::Quantiles q = FrontFits::ExtensionQuantiles({5.0, 1.0, 3.0, 2.0, 4.0});
    EXPECT_EQ(q.secondSmallest, 2.0);
    EXPECT_EQ(q.median, 3.0);
    EXPECT_EQ(q.secondLargest, 4.0);
}

TEST(FrontPolyFitOps, IsolatedStallsAndAdvances)
{
    Points old;
    Points fresh;
    KTools::List<double> ext;
    for (int i = 0; i < 7; ++i) {
        old.Append(Vec3D(i, 0, 0));
        fresh.Append(Vec3D(i, i == 3 ? 0.0 : 1.0 + 0.1 * i, 0));
        ext.Append(i == 3 ? 0.0 : 1.0 + 0.1 * i);
    }
    // The stalled middle point takes the mean growth of its neighbours.
    FrontFits::SmoothIsolatedStalls(fresh, old, ext, 0.5);
    EXPECT_NEAR(fresh[3].y, 1.3, 1e-15);
    EXPECT_NEAR(ext[3], 1.3, 1e-15);

    // A lone advancing point among four stalled neighbours is put back.
    KTools::List<double> lone{0, 0, 0, 1.0, 0, 0, 0};
    Points loneNew = old;
    loneNew[3] = Vec3D(3, 1, 0);
    FrontFits::DropIsolatedAdvances(loneNew, old, lone, 0.5);
    EXPECT_EQ(loneNew[3], old[3]);
    EXPECT_EQ(lone[3], 0.0);
}

TEST(FitChecks, SurfaceQueries)
{
    using PT = GeoSearchTree::PointType;
    bool out = false;
    bool in = false;
    FlawFront::SurfaceCrossingFlags({PT::Inside, PT::Outside, PT::Outside, PT::Inside}, out, in);
    EXPECT_TRUE(out);
    EXPECT_TRUE(in);
    out = in = false;
    FlawFront::SurfaceCrossingFlags({PT::Outside, PT::Inside}, out, in);
    EXPECT_FALSE(out);
    EXPECT_TRUE(in);
    out = in = false;
    FlawFront::SurfaceCrossingFlags({PT::OnSurface, PT::Outside, PT::Inside}, out, in);
    EXPECT_FALSE(out || in);

    int index = -1;
    FlawFront::NearestNearSurfaceIndex({0.5, 0.3}, {4, 7}, 0.2, index);
    EXPECT_EQ(index, -1);
    FlawFront::NearestNearSurfaceIndex({0.5, 0.1, 0.05}, {4, 7, 9}, 0.2, index);
    EXPECT_EQ(index, 9);
    EXPECT_EQ(FlawFront::CountOutsideBeyond({PT::Outside, PT::Inside, PT::Outside}, {0.3, 0.5, 0.1}, 0.2), 1);
    FlawFront::FarthestNotInsideIndex({PT::Outside, PT::Inside, PT::OnSurface}, {0.3, 0.5, 0.4}, {1, 2, 3}, index);
    EXPECT_EQ(index, 3);

    // Discards that leave one outside point at each end: three outside at the start give 2.
    BoxFitter b(0.01);
    Points front;
    for (int i = 0; i < 12; ++i) front.Append(Vec3D(-0.35 + 0.1 * i, 0.5, 0.5));  // x = -0.35 .. 0.75
    KTools::List<KTools::Pair<int, int>> pairs;
    b.fitter.CountOutsideEndPoints({front}, {0.01}, pairs);
    ASSERT_EQ(pairs.Count(), 1);
    EXPECT_EQ(pairs[0].first, 3);
    EXPECT_EQ(pairs[0].second, 0);
    EXPECT_TRUE(b.fitter.EndsNotInside({Vec3D(-1, 0.5, 0.5), Vec3D(2, 0.5, 0.5)}, 0.01));
    EXPECT_FALSE(b.fitter.EndsNotInside({Vec3D(0.5, 0.5, 0.5), Vec3D(2, 0.5, 0.5)}, 0.01));
    EXPECT_TRUE(b.fitter.MostlyOutside(front) == false);
}

TEST(FitChecks, NearSurfacePointsOfAFrontAlongAFace)
{
    // Ten points 0.005 below the top face z = 1 of the unit box; tolerance 0.004, so every point
    // is inside and within twice the tolerance of the face. Both ends inside: the open front is
    // searched from point 1 to point n - 2 = 8.
    BoxFitter b(0.01);
    Points front;
    for (int i = 0; i < 10; ++i) front.Append(Vec3D(0.05 + 0.1 * i, 0.5, 0.995));
    KTools::List<GeoSearchTree::PointType> classes;
    KTools::List<double> distances;
    KTools::List<int> indices;
    b.fitter.NearSurfacePoints(front, 0.004, classes, distances, indices, false);
    ASSERT_EQ(indices.Count(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(indices[i], i + 1);
        EXPECT_NEAR(distances[i], 0.005, 1e-12);
        EXPECT_EQ(classes[i], GeoSearchTree::PointType::Inside);
    }
    EXPECT_NE(b.box->optionWord & GeoSearchTree::kClosestBounding, 0);
    int index = -1;
    FlawFront::NearestNearSurfaceIndex(distances, indices, 0.01, index);
    EXPECT_EQ(index, 1);
}

TEST(FitChecks, ScaleAndProjectStoredFronts)
{
    FlawFront fitter;
    fitter.fitOldPoints = {Points{Vec3D(0, 0, 0), Vec3D(1, 0, 0)}};
    fitter.fitNewPoints = {Points{Vec3D(0, 1, 0), Vec3D(1, 2, 0)}};
    fitter.fitExtensions = {KTools::List<double>{1.0, 2.0}};
    KTools::List<Points> outNew;
    KTools::List<KTools::List<double>> outExt;
    fitter.ScaleFitExtensions(1.0, outNew, outExt);
    EXPECT_EQ(outNew[0][1], Vec3D(1, 2, 0));
    fitter.ScaleFitExtensions(0.5, outNew, outExt);
    EXPECT_EQ(outNew[0][1], Vec3D(1, 1, 0));
    EXPECT_EQ(outExt[0][1], 1.0);

    // Projection onto the plane z = 0 of the flaw front; a front beyond the geometry fronts
    // stays as it is, with a warning.
    fitter.geomFrontPoints = {Points{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 1, 0), Vec3D(0, 1, 0)}};
    KTools::List<Points> fronts{Points{Vec3D(0.5, 0.5, 0.3)}, Points{Vec3D(2, 2, 2)}};
    KelTest::LogCapture log;
    fitter.ProjectOntoFlawFrontPlanes(fronts);
    EXPECT_NEAR(fronts[0][0].z, 0.0, 1e-15);
    EXPECT_NEAR(fronts[0][0].x, 0.5, 1e-15);
    EXPECT_EQ(fronts[1][0], Vec3D(2, 2, 2));
    EXPECT_EQ(log.WarningCount(), 1);
}

}  // namespace
