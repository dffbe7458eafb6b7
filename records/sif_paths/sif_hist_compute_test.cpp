#include <cmath>
#include <memory>
#include <numbers>

#include <gtest/gtest.h>

#include "records/history/crack_growth.hpp"
#include "records/fronts/front_graph.hpp"
#include "records/sif_paths/sif_hist_calc.hpp"
#include "testsupport/near.hpp"
#include "testsupport/records/sif_path_testing.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;
using KelTest::Near;
using SifPathTesting::QuarterCircles;

// Straight fronts y = k / 2 of eleven points at x = i / 10, KI = 1 + x + k. NPos is x shifted by
// -0.05 on even steps and +0.05 on odd ones, so a CONST_N path at 0.5 zig-zags between x = 0.55
// and x = 0.45.
double Shift(int k) { return k % 2 == 0 ? -0.05 : 0.05; }

CrackGrowth ZigZagFronts(int steps)
{
    CrackGrowth history;
    for (int k = 0; k < steps; ++k) {
        List<Vec3D> coords;
        List<double> kI;
        for (int i = 0; i <= 10; ++i) {
            coords.Append(Vec3D(i / 10.0, k / 2.0, 0.0));
            kI.Append(1.0 + i / 10.0 + k);
        }
        history.steps.AppendDefault();
        history.steps[k].fronts.Append(SifPathTesting::PolylineFront(coords, kI));
        for (FrontPoint& p : history.steps[k].fronts[0].points) p.NPos += Shift(k);
    }
    return history;
}

// --- Front paths, directions and start data ---------------------------------------------------

TEST(SifHistCompute, HistoriesOfOneStep)
{
    QuarterCircles q;
    q.steps = 1;
    CrackGrowth history = SifPathTesting::QuarterCircleHistory(q);
    SifHistCalc calc;
    calc.growth = &history;
    EXPECT_EQ(calc.Compute(SifHistParams(), nullptr), nullptr);
    const std::unique_ptr<SifPath> path = ComputeSifPath(history, SifPathParams(), nullptr);
    ASSERT_NE(path, nullptr);
    EXPECT_LE(path->entries.Count(), 1);

    // An unknown path type gives no path.
    CrackGrowth two = SifPathTesting::QuarterCircleHistory();
    calc.growth = &two;
    SifHistParams p;
    p.path_type = 7;
    EXPECT_EQ(calc.Compute(p, nullptr), nullptr);
    SifPathParams s;
    s.path_type = -1;
    EXPECT_EQ(ComputeSifPath(two, s, nullptr), nullptr);
    EXPECT_EQ(ComputeSifPathPoints(s, two, nullptr).Count(), 0);
}

TEST(SifHistCompute, ComputeSetsTheStartDataByStartType)
{
    CrackGrowth history = SifPathTesting::QuarterCircleHistory();
    const struct {
        int type;
        bool point;
        bool length;
    } cases[] = {{SifHistParams::NONE, false, false}, {SifHistParams::LENGTH, false, true},
                 {SifHistParams::POINT, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        SifHistCalc calc;
        calc.growth = &history;
        SifHistParams p;
        p.start_type = c.type;
        p.start_length = 2.5;
        p.start_point = Vec3D(0.0, 0.0, 0.0);
        const std::unique_ptr<SifPath> path = calc.Compute(p, nullptr);
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->hasStartPoint, c.point);
        EXPECT_EQ(path->hasStartLength, c.length);
        if (c.length) {
            EXPECT_EQ(path->startLength, 2.5);
        }
        // Either way the crack is a_0 = 2.5 long before the first front.
        if (c.type != SifHistParams::NONE) {
            EXPECT_TRUE(Near(path->TotalLength(), QuarterCircles().Radius(9), 1e-13));
        }
        // The calculator took the record's limits.
        EXPECT_EQ(calc.maxNDist, 1.0);
        EXPECT_EQ(calc.minSmoothNDist, 0.0);
    }
}

TEST(SifHistCompute, ComputeSifPathStartLengthCountsOnlyFromTheFirstStep)
{
    CrackGrowth history = SifPathTesting::QuarterCircleHistory();
    const struct {
        int startStep;
        int pathType;
        bool reverse;
        double expected;
    } cases[] = {{0, SifPathParams::CONST_N, false, 1.25},
                 {2, SifPathParams::CONST_N, false, 0.0},
                 {0, SifPathParams::CONST_N, true, 1.25},   // searched forward from step 0
                 {0, SifPathParams::CLOSEST, true, 0.0}};   // searched backward from the last step
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startStep);
        SifPathParams p;
        p.start_step = c.startStep;
        p.path_type = c.pathType;
        p.reverse_dir = c.reverse;
        p.start_length = 1.25;
        const std::unique_ptr<SifPath> path = ComputeSifPath(history, p, nullptr);
        EXPECT_TRUE(path->hasStartLength);
        EXPECT_FALSE(path->hasStartPoint);
        EXPECT_EQ(path->startLength, c.expected);
        EXPECT_EQ(path->entries.Count(), 10 - c.startStep);
    }
    SifPathParams p;
    p.start_type = SifPathParams::POINT;
    p.start_point = Vec3D(1.0, 2.0, 3.0);
    std::unique_ptr<SifPath> path = ComputeSifPath(history, p, nullptr);
    EXPECT_TRUE(path->hasStartPoint);
    EXPECT_FALSE(path->hasStartLength);
    EXPECT_EQ(path->startPoint, Vec3D(1.0, 2.0, 3.0));
    p.start_type = SifPathParams::NONE;
    path = ComputeSifPath(history, p, nullptr);
    EXPECT_FALSE(path->hasStartPoint);
    EXPECT_FALSE(path->hasStartLength);
}

TEST(SifHistCompute, ReverseDirectionOrdersTheEntries)
{
    const QuarterCircles q;
    CrackGrowth history = SifPathTesting::QuarterCircleHistory(q);
    const std::unique_ptr<FrontGraph> graph = FrontGraph::Build(history);

    // The table path with reverse_dir runs from the final front to the start front.
    SifPathParams s;
    s.reverse_dir = true;
    std::unique_ptr<SifPath> path = ComputeSifPath(history, s, graph.get());
    ASSERT_EQ(path->entries.Count(), q.steps);
    for (int k = 0; k < q.steps; ++k)
        EXPECT_TRUE(Near(path->entries[k].coord.Length(), q.Radius(q.steps - 1 - k), 1e-3));

    // The history command searches backward and reverses: from the start front onwards.
    SifHistCalc calc;
    calc.growth = &history;
    SifHistParams h;
    h.reverse_dir = true;
    path = calc.Compute(h, graph.get());
    ASSERT_EQ(path->entries.Count(), q.steps);
    for (int k = 0; k < q.steps; ++k) EXPECT_TRUE(Near(path->entries[k].coord.Length(), q.Radius(k), 1e-3));

    // Points are searched backward and reversed: from the start front onwards.
    const List<Vec3D> points = ComputeSifPathPoints(s, history, nullptr);
    ASSERT_EQ(points.Count(), q.steps);
    for (int k = 0; k < q.steps; ++k) EXPECT_TRUE(Near(points[k].Length(), q.Radius(k), 1e-3));
}

TEST(SifHistCompute, ReverseSearchFollowsTheNearestParentsOfASplitFront)
{
    // Step 0: one front across x = 0 .. 1; steps 1 and 2: a left and a right front.
    CrackGrowth history;
    const auto line = [](double x0, double x1, double y) {
        List<Vec3D> coords;
        List<double> kI;
        for (int i = 0; i <= 4; ++i) {
            coords.Append(Vec3D(x0 + (x1 - x0) * i / 4.0, y, 0.0));
            kI.Append(10.0 * y + i);
        }
        return SifPathTesting::PolylineFront(coords, kI);
    };
    history.steps.AppendDefault();
    history.steps[0].fronts.Append(line(0.0, 1.0, 0.0));
    for (int k = 1; k <= 2; ++k) {
        history.steps.AppendDefault();
        history.steps[k].fronts.Append(line(0.0, 0.4, 0.5 * k));
        history.steps[k].fronts.Append(line(0.6, 1.0, 0.5 * k));
    }
    SifHistCalc calc;
    calc.growth = &history;
    SifHistParams p;
    p.final_front = 1;
    p.reverse_dir = true;
    const std::unique_ptr<SifPath> path = calc.Compute(p, nullptr);
    ASSERT_EQ(path->entries.Count(), 3);
    const int fronts[] = {0, 1, 1};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(path->entries[k].front, fronts[k]);
        EXPECT_EQ(path->entries[k].coord.y, 0.5 * k);
        EXPECT_EQ(path->entries[k].ks[0].x, 5.0 * k + 2.0);  // the middle point of each front
    }
    EXPECT_EQ(path->entries[2].coord.x, 0.8);
}

// --- K smoothing ------------------------------------------------------------------------------

// Polynomials of NPos for the three K components.
Vec3D Cubic(double n) { return Vec3D(2.0 + 3.0 * n - n * n + 0.5 * n * n * n, 1.0 - 2.0 * n, 4.0 * n * n); }

// One step, one front of 21 points at NPos = i / 20 with K = Cubic(NPos) at every results step.
CrackGrowth CubicKHistory(int results)
{
    CrackGrowth history;
    history.steps.AppendDefault();
    history.steps[0].fronts.AppendDefault();
    for (int i = 0; i <= 20; ++i) {
        FrontPoint p;
        p.mask = FrontPoint::kNPos | FrontPoint::kCoord | FrontPoint::kKs;
        p.NPos = i / 20.0;
        p.Coord = Vec3D(i, 0.0, 0.0);
        for (int r = 0; r < results; ++r) p.Ks.Append(Cubic(p.NPos));
        history.steps[0].fronts[0].points.Append(p);
    }
    return history;
}

void ExpectCubic(const Vec3D& k, double n)
{
    const Vec3D expected = Cubic(n);
    EXPECT_TRUE(Near(k.x, expected.x, 1e-9, 1e-9));
    EXPECT_TRUE(Near(k.y, expected.y, 1e-9, 1e-9));
    EXPECT_TRUE(Near(k.z, expected.z, 1e-9, 1e-9));
}

TEST(SifHistCompute, SmoothingFitsInsideTheWindowAndReplacesEveryValue)
{
    CrackGrowth history = CubicKHistory(2);
    List<FrontPoint>& points = history.steps[0].fronts[0].points;
    points[1].Ks[0] = Vec3D(500.0, -500.0, 500.0);   // outside the window 0.15 .. 0.85: not fitted
    points[10].Ks[1] = Vec3D(kNoValue, kNoValue, kNoValue);  // no value: left out and kept
    points[19].Ks.Clear();                            // no value at all
    const SifHistCalc calc(&history);
    const std::unique_ptr<CrackGrowth> smoothed = calc.SmoothFrontKs(3);

    const List<FrontPoint>& out = smoothed->steps[0].fronts[0].points;
    for (int i = 0; i <= 20; ++i) {
        SCOPED_TRACE(i);
        if (i == 19) {
            EXPECT_EQ(out[i].Ks.Count(), 0);
            continue;
        }
        ExpectCubic(out[i].Ks[0], i / 20.0);
        if (i == 10) EXPECT_EQ(out[i].Ks[1], Vec3D(kNoValue, kNoValue, kNoValue));
        else ExpectCubic(out[i].Ks[1], i / 20.0);
    }
    // The history itself is unchanged and gained no map; the copy has the default one.
    EXPECT_EQ(points[1].Ks[0], Vec3D(500.0, -500.0, 500.0));
    EXPECT_EQ(history.loadStepMaps.Count(), 0);
    EXPECT_EQ(smoothed->loadStepMaps.Count(), 1);
}

TEST(SifHistCompute, SmoothingReplacesTheLastSubstepOfEveryLoadStep)
{
    // Load step 1 with the substeps 0 to 2 (results steps 0 to 2), load step 2 with none of its
    // own (results step 3).
    CrackGrowth history = CubicKHistory(4);
    LoadStepMap map;
    map.AddSubStep(1, 0);
    map.AddSubStep(1, 2);
    map.EnsureLoadSteps(2);
    ASSERT_EQ(map.GetStepIndex(1), 2);
    ASSERT_EQ(map.GetStepIndex(2), 3);
    history.SetLoadStepMap(0, map);
    // An outlier outside the window at every results step.
    for (int r = 0; r < 4; ++r) history.steps[0].fronts[0].points[20].Ks[r] = Vec3D(-9.0, -9.0, -9.0);
    const SifHistCalc calc(&history);
    const std::unique_ptr<CrackGrowth> smoothed = calc.SmoothFrontKs(3);
    const FrontPoint& last = smoothed->steps[0].fronts[0].points[20];
    EXPECT_EQ(last.Ks[0], Vec3D(-9.0, -9.0, -9.0));
    EXPECT_EQ(last.Ks[1], Vec3D(-9.0, -9.0, -9.0));
    ExpectCubic(last.Ks[2], 1.0);
    ExpectCubic(last.Ks[3], 1.0);

    // A step whose first front's first point has no K values is left alone.
    history.steps[0].fronts[0].points[0].mask &= ~FrontPoint::kKs;
    const std::unique_ptr<CrackGrowth> untouched = calc.SmoothFrontKs(3);
    EXPECT_EQ(untouched->steps[0].fronts[0].points[20].Ks[3], Vec3D(-9.0, -9.0, -9.0));
}

TEST(SifHistCompute, ComputeSamplesTheSmoothedHistoryOnce)
{
    // Three steps of the cubic K front, shifted in y, with a wrong value at NPos = 0.05, outside
    // the smoothing window 0.15 .. 0.85: the fit replaces it by the cubic's value.
    CrackGrowth history;
    const CrackGrowth one = CubicKHistory(1);
    for (int k = 0; k < 3; ++k) {
        history.steps.Append(one.steps[0]);
        for (FrontPoint& p : history.steps[k].fronts[0].points) p.Coord.y = k;
        history.steps[k].fronts[0].points[1].Ks[0] = Vec3D(1e3, 1e3, 1e3);
    }
    SifHistCalc calc;
    calc.growth = &history;
    SifHistParams p;
    p.const_n_dist = 0.05;
    p.do_smooth_Ks = true;
    p.Ks_poly_order = 3;
    p.min_smooth_n_dist = 0.15;
    p.max_smooth_n_dist = 0.85;
    p.max_n_dist = 0.8;
    std::unique_ptr<SifPath> path = calc.Compute(p, nullptr);
    ASSERT_NE(calc.smoothed, nullptr);
    const SifHistCalc* first = calc.smoothed.get();
    ASSERT_EQ(path->entries.Count(), 3);
    for (const SifPath::SifEntry& e : path->entries) ExpectCubic(e.ks[0], 0.05);
    // The record's limits reach the smoothed calculator.
    EXPECT_EQ(first->maxNDist, 0.8);
    EXPECT_EQ(first->minSmoothNDist, 0.15);
    path = calc.Compute(p, nullptr);
    EXPECT_EQ(calc.smoothed.get(), first);
    // Without smoothing the wrong value is sampled as it is, and the history kept it.
    p.do_smooth_Ks = false;
    path = calc.Compute(p, nullptr);
    EXPECT_EQ(path->entries[1].ks[0].x, 1e3);
    EXPECT_EQ(history.loadStepMaps.Count(), 0);
}

// --- Least-squares refits ---------------------------------------------------------------------

TEST(SifHistCompute, LineRefitMovesEveryEntryOntoTheChordOfTheEnds)
{
    CrackGrowth history = ZigZagFronts(10);
    SifHistCalc calc;
    calc.growth = &history;
    SifHistParams p;
    p.do_least_squares = true;
    p.poly_order = 1;
    std::unique_ptr<SifPath> path = calc.Compute(p, nullptr);
    ASSERT_EQ(path->entries.Count(), 10);
    // The line from (0.55, 0) to (0.45, 4.5) meets the front y = k / 2 at x = 0.55 - k / 90.
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        const double x = 0.55 - k / 90.0;
        const SifPath::SifEntry& e = path->entries[k];
        EXPECT_TRUE(Near(e.coord.x, x, 0.0, 1e-5));
        EXPECT_EQ(e.coord.y, k / 2.0);
        EXPECT_TRUE(Near(e.nPos, x + Shift(k), 0.0, 1e-5));
        EXPECT_TRUE(Near(e.ks[0].x, 1.0 + x + k, 0.0, 1e-5));
    }

    // Clamped into the smoothing window: every position below 0.5 is moved up to 0.5.
    p.min_smooth_n_dist = 0.5;
    path = calc.Compute(p, nullptr);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        const double x = 0.55 - k / 90.0;
        EXPECT_TRUE(Near(path->entries[k].nPos, std::max(0.5, x + Shift(k)), 0.0, 1e-5));
    }

    // The display points take the same line.
    SifPathParams s;
    s.do_smooth = true;
    const List<Vec3D> points = ComputeSifPathPoints(s, history, nullptr);
    ASSERT_EQ(points.Count(), 10);
    for (int k = 0; k < 10; ++k) EXPECT_TRUE(Near(points[k].x, 0.55 - k / 90.0, 0.0, 1e-5));
}

TEST(SifHistCompute, RefitKeepsEachEntryOnItsOwnFrontWhenAFrontGaveNone)
{
    CrackGrowth history = ZigZagFronts(10);
    for (FrontPoint& point : history.steps[3].fronts[0].points) point.ClearResults();  // not analysed
    SifHistCalc calc;
    calc.growth = &history;
    SifHistParams p;
    p.do_least_squares = true;
    const std::unique_ptr<SifPath> path = calc.Compute(p, nullptr);
    ASSERT_EQ(path->entries.Count(), 9);
    const double ys[] = {0.0, 0.5, 1.0, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5};
    for (int b = 0; b < 9; ++b) EXPECT_EQ(path->entries[b].coord.y, ys[b]);

    SifPathParams s;
    s.do_smooth = true;
    const std::unique_ptr<SifPath> table = ComputeSifPath(history, s, nullptr);
    ASSERT_EQ(table->entries.Count(), 9);
    EXPECT_EQ(table->entries[3].coord.y, 2.0);
}

TEST(SifHistCompute, PlanePointsAreNeverRefitted)
{
    CrackGrowth history = ZigZagFronts(6);
    SifPathParams s;
    s.path_type = SifPathParams::PLANE;
    s.plane_normal = Vec3D(1.0, 0.1, 0.0);
    s.plane_D = -0.6;
    s.do_smooth = true;
    const List<Vec3D> points = ComputeSifPathPoints(s, history, nullptr);
    ASSERT_EQ(points.Count(), 6);
    // x + 0.1 y = 0.6 on the front y = k / 2.
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(Near(points[k].x, 0.6 - 0.05 * k, 1e-14));

    // The table path cuts the same plane; its point only picks among crossings.
    s.plane_point = Vec3D(100.0, 100.0, 100.0);
    const std::unique_ptr<SifPath> path = ComputeSifPath(history, s, nullptr);
    ASSERT_EQ(path->entries.Count(), 6);
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(Near(path->entries[k].coord.x, 0.6 - 0.05 * k, 0.0, 1e-5));
}

TEST(SifHistCompute, RefitWarningsAndTheNearestSegment)
{
    CrackGrowth history = ZigZagFronts(3);
    SifHistCalc calc(&history);
    {
        SifPathTesting::LogCapture log;
        const std::unique_ptr<SifPath> path = RefitPathLeastSquares(calc, 2, SifHistCalc::FrontPath(), SifPath(0x1ff));
        EXPECT_EQ(path->entries.Count(), 0);
        EXPECT_EQ(path->valueFlags, 0);
        EXPECT_EQ(log.Count("No points for path; no smoothing done"), 1);
    }
    {
        // An order no curve has: the fitter warns, and the zig-zag path stays as it was sampled.
        SifPathTesting::LogCapture log;
        SifHistCalc::FrontPath fronts;
        for (int k = 0; k < 3; ++k) fronts.Append(KTools::UPair<int>{k, 0});
        const std::unique_ptr<SifPath> sampled = calc.ConstNPath(0.5, fronts);
        const std::unique_ptr<SifPath> path = RefitPathLeastSquares(calc, 0, fronts, *sampled);
        ASSERT_EQ(path->entries.Count(), 3);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(path->entries[k].coord, sampled->entries[k].coord);
        EXPECT_EQ(path->entries[1].kView.sifs, &path->entries[1].ks);
        SifPathParams s;
        const List<Vec3D> points = RefitPointsLeastSquares(calc, s, 0, fronts, calc.ConstNPoints(0.5, fronts));
        ASSERT_EQ(points.Count(), 3);
        EXPECT_EQ(points[1], sampled->entries[1].coord);
        EXPECT_EQ(log.Count("Error computing polynomial coefficients"), 2);
    }
    const struct {
        Vec3D x;
        int segment;
        bool warned;
    } cases[] = {{Vec3D(0.25, 3.0, 0.0), 2, false},
                 {Vec3D(1.0005, 0.0, 0.0), 9, false},   // within 1 % beyond the last point
                 {Vec3D(-0.0005, 0.0, 0.0), 0, false},
                 {Vec3D(1.5, 0.0, 0.0), 0, true},      // beyond every segment
                 {Vec3D(0.3, 0.0, 0.0), 2, false}};    // at a shared point: the first segment
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x.x);
        SifPathTesting::LogCapture log;
        EXPECT_EQ(calc.NearestSegment(c.x, 0, 0), c.segment);
        EXPECT_EQ(log.Count("Error finding point on front"), c.warned ? 1 : 0);
        EXPECT_EQ(calc.NearestSegmentOrNone(c.x, 0, 0), c.warned ? -1 : c.segment);
    }
}

TEST(SifHistCompute, NearestApproachIsTheDistanceToTheLine)
{
    // The chord from (0, 0, 0) to (2, 2, 0); the line is parallel to the x axis through (5, 1, 0):
    // the distance is |2 s - 1|, least at s = 1/2.
    const KTools::XYZPolyFit curve(1, List<Vec3D>{Vec3D(0.0, 0.0, 0.0), Vec3D(2.0, 2.0, 0.0)});
    const Vec3D direction(3.0, 0.0, 0.0);
    const Vec3D origin(5.0, 1.0, 0.0);
    FindLinePolyMin distance(&curve, &direction, &origin);
    for (const double s : {0.0, 0.25, 1.0}) EXPECT_TRUE(Near(distance.Evaluate(s), std::abs(2.0 * s - 1.0), 1e-15));
    EXPECT_TRUE(Near(distance.Minimize(0.0, 0.3, 1.0, 0.00001), 0.5, 0.0, 1e-4));
}

}  // namespace
