#include "records/sif_paths/sif_hist_calc.hpp"

#include <cmath>
#include <memory>
#include <numbers>

#include <gtest/gtest.h>

#include "records/fronts/crack_data_files.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/near.hpp"
#include "testsupport/records/sif_path_testing.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;
using SifPathTesting::QuarterCircles;
using KelTest::Near;

constexpr double kPi = std::numbers::pi;

SifHistCalc::FrontPath AllFronts(const CrackGrowth& history)
{
    SifHistCalc::FrontPath path;
    for (int k = 0; k < history.steps.Count(); ++k)
        for (int f = 0; f < history.steps[k].fronts.Count(); ++f) path.Append(KTools::UPair<int>{k, f});
    return path;
}

double Distance(const Vec3D& a, const Vec3D& b) { return (a - b).Length(); }

// --- The quarter-circle history: independent truths -------------------------------------------

TEST(SifHistCalc, ConstNPathReturnsTheClosedFormWithinTheChordError)
{
    const QuarterCircles q;
    CrackGrowth history = SifPathTesting::QuarterCircleHistory(q);
    const SifHistCalc calc(&history);
    // Linear interpolation over a parameter step h has the error bound h^2/8 max|f''|; NPos is
    // proportional to phi, so interpolating in NPos is interpolating in phi with
    // h = (pi/2) / 40. The arc point a (cos phi, sin phi) has |d2/dphi2| = a; KI is linear in phi
    // (exact but for rounding); |KII''| <= 4 c sqrt(a).
    const double h = kPi / 2.0 / (q.pointCount - 1);
    const double chordFactor = h * h / 8.0;
    for (const double x : {0.5, 0.3137, 0.01, 0.999}) {
        SCOPED_TRACE(x);
        const std::unique_ptr<SifPath> path = calc.ConstNPath(x, AllFronts(history));
        ASSERT_EQ(path->entries.Count(), q.steps);
        const double phi = x * kPi / 2.0;
        for (int k = 0; k < q.steps; ++k) {
            SCOPED_TRACE(k);
            const double a = q.Radius(k);
            const SifPath::SifEntry& e = path->entries[k];
            EXPECT_TRUE(Near(e.nPos, x, 1e-14));
            EXPECT_LE(Distance(e.coord, QuarterCircles::ArcPoint(a, phi)), a * chordFactor + 1e-14);
            ASSERT_EQ(e.ks.Count(), 2);
            const double kI = QuarterCircles::KI(q.c, a, phi);
            const double kIIBound = chordFactor * 4.0 * q.c * std::sqrt(a);
            for (int r = 0; r < 2; ++r) {
                EXPECT_TRUE(Near(e.ks[r].x, (r + 1) * kI, 1e-13));
                EXPECT_LE(std::abs(e.ks[r].y - (r + 1) * QuarterCircles::KII(q.c, a, phi)), (r + 1) * kIIBound + 1e-13);
                EXPECT_EQ(e.ks[r].z, 0.0);
            }
            // J = KI^2 / E is quadratic in phi: |J''| = 2 (c sqrt(a) / 10)^2 / E.
            const double jBound = chordFactor * 2.0 * (q.c * q.c * a / 100.0) / SifPathTesting::kModulus;
            EXPECT_LE(std::abs(e.js[0] - kI * kI / SifPathTesting::kModulus), jBound + 1e-15);
            EXPECT_EQ(e.front, 0);
            EXPECT_EQ(e.kView.sifs, &e.ks);
            EXPECT_EQ(e.kView.loadStepMap, &history.GetLoadStepMap(k));
            EXPECT_EQ(e.jView.values, &e.js);
            // The frame: X radial and Y normal to the crack plane, each of unit length.
            EXPECT_TRUE(Near(e.axes[0].Length(), 1.0, 1e-14));
            EXPECT_LE(Distance(e.axes[0], Vec3D(std::cos(phi), std::sin(phi), 0.0)), chordFactor + 1e-14);
            EXPECT_EQ(e.axes[1], Vec3D(0.0, 0.0, 1.0));
            EXPECT_LE(Distance(e.axes[2], Vec3D(std::sin(phi), -std::cos(phi), 0.0)), chordFactor + 1e-14);
        }
        EXPECT_EQ(path->valueFlags, 0x1 | 0x2 | 0x4 | 0x38 | 0x80);
    }
}

TEST(SifHistCalc, ConstNPathAtMidFrontIsRadialAndItsLengthIsTheGrowth)
{
    const QuarterCircles q;
    CrackGrowth history = SifPathTesting::QuarterCircleHistory(q);
    const SifHistCalc calc(&history);
    const std::unique_ptr<SifPath> path = calc.ConstNPath(0.5, AllFronts(history));
    ASSERT_EQ(path->entries.Count(), q.steps);
    const double kI = QuarterCircles::KI(q.c, q.Radius(4), kPi / 4.0);
    EXPECT_TRUE(Near(path->entries[4].ks[0].x, kI, 1e-14));

    // The path runs along the ray phi = pi/4, so its steps add up to a_9 - a_0.
    EXPECT_TRUE(Near(path->TotalLength(), q.Radius(q.steps - 1) - q.Radius(0), 1e-13));
    List<double> lengths;
    path->CumulativeLengths(lengths);
    for (int k = 0; k < q.steps; ++k) EXPECT_TRUE(Near(lengths[k], q.Radius(k) - q.Radius(0), 1e-13, 1e-14));
    // Measured from the crack's centre, the lengths are the radii.
    path->hasStartPoint = true;
    path->startPoint = Vec3D();
    EXPECT_TRUE(Near(path->TotalLength(), q.Radius(q.steps - 1), 1e-13));
}

TEST(SifHistCalc, PlanePathCrossesEveryFrontAtTheAnalyticPoint)
{
    const QuarterCircles q;
    CrackGrowth history = SifPathTesting::QuarterCircleHistory(q);
    const SifHistCalc calc(&history);
    // The plane through the z axis at phi = theta. A chord between the points at phi_i and
    // phi_i + h lies at distance a cos(h/2) from the centre, its normal at the angle
    // phi_m = phi_i + h/2, so the ray at theta meets it at radius a cos(h/2) / cos(theta - phi_m).
    const double h = kPi / 2.0 / (q.pointCount - 1);
    for (const double theta : {kPi / 6.0, 0.7, 1.5}) {
        SCOPED_TRACE(theta);
        const Vec3D normal(-std::sin(theta), std::cos(theta), 0.0);
        const std::unique_ptr<SifPath> path = calc.PlanePath(normal, Vec3D(0.0, 0.0, 5.0), AllFronts(history));
        ASSERT_EQ(path->entries.Count(), q.steps);
        const int i = static_cast<int>(std::floor(theta / h));
        const double phiM = (i + 0.5) * h;
        for (int k = 0; k < q.steps; ++k) {
            const double r = q.Radius(k) * std::cos(h / 2.0) / std::cos(theta - phiM);
            const Vec3D expected(r * std::cos(theta), r * std::sin(theta), 0.0);
            EXPECT_LE(Distance(path->entries[k].coord, expected), 1e-13 * q.Radius(k));
            // The position is the crossing's parameter on the chord, between the two NPos values.
            EXPECT_GE(path->entries[k].nPos, static_cast<double>(i) / (q.pointCount - 1));
            EXPECT_LE(path->entries[k].nPos, static_cast<double>(i + 1) / (q.pointCount - 1));
        }
        const List<Vec3D> points = calc.PlanePoints(normal, 0.0, AllFronts(history));
        ASSERT_EQ(points.Count(), q.steps);
        for (int k = 0; k < q.steps; ++k) EXPECT_LE(Distance(points[k], path->entries[k].coord), 1e-13);
    }
}

TEST(SifHistCalc, ConstNPathExtrapolatesFromTheEndSegment)
{
    const QuarterCircles q;
    CrackGrowth history = SifPathTesting::QuarterCircleHistory(q);
    const SifHistCalc calc(&history);
    const std::unique_ptr<SifPath> path = calc.ConstNPath(1.2, AllFronts(history));
    ASSERT_EQ(path->entries.Count(), q.steps);
    for (int k = 0; k < q.steps; ++k) {
        // KI is linear in phi, so the extrapolation of the last segment is KI itself.
        const double phi = 1.2 * kPi / 2.0;
        EXPECT_TRUE(Near(path->entries[k].ks[0].x, QuarterCircles::KI(q.c, q.Radius(k), phi), 1e-12));
        EXPECT_TRUE(Near(path->entries[k].nPos, 1.2, 1e-13));
        // On the line of the last chord, eight segment lengths past its end.
        const Vec3D p39 = history.Point(k, 0, 39).Coord;
        const Vec3D p40 = history.Point(k, 0, 40).Coord;
        EXPECT_LE(Distance(path->entries[k].coord, p40 + 8.0 * (p40 - p39)), 1e-12);
    }
    // Below the front the first segment is extended.
    const std::unique_ptr<SifPath> below = calc.ConstNPath(-0.05, AllFronts(history));
    EXPECT_TRUE(Near(below->entries[0].ks[0].x, QuarterCircles::KI(q.c, q.Radius(0), -0.05 * kPi / 2.0), 1e-12));
}

TEST(SifHistCalc, PointsMatchTheEntriesOfTheSamePath)
{
    CrackGrowth history = SifPathTesting::QuarterCircleHistory();
    const SifHistCalc calc(&history);
    const SifHistCalc::FrontPath fronts = AllFronts(history);
    const std::unique_ptr<SifPath> constN = calc.ConstNPath(0.42, fronts);
    const List<Vec3D> constNPoints = calc.ConstNPoints(0.42, fronts);
    ASSERT_EQ(constNPoints.Count(), constN->entries.Count());
    for (int k = 0; k < constNPoints.Count(); ++k) EXPECT_LE(Distance(constNPoints[k], constN->entries[k].coord), 1e-14);

    const std::unique_ptr<SifPath> closest = calc.ClosestPath(0.42, fronts);
    const List<Vec3D> closestPoints = calc.ClosestPoints(0.42, calc.minNDist, calc.maxNDist, fronts);
    ASSERT_EQ(closestPoints.Count(), closest->entries.Count());
    for (int k = 0; k < closestPoints.Count(); ++k) EXPECT_LE(Distance(closestPoints[k], closest->entries[k].coord), 1e-13);

    EXPECT_LE(Distance(PointAtNormalizedPosition(0.42, -1, 0, history), constN->entries[-1].coord), 1e-14);
    EXPECT_LE(Distance(PointAtNormalizedPosition(0.42, 3, 0, history), constN->entries[3].coord), 1e-14);
}

// Parallel straight fronts y = k / 2 of eleven points at x = i / 10 (NPos = x), with
// KI = 1 + x + k: the nearest point of the next front lies straight ahead.
CrackGrowth StraightFronts(int steps)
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
    }
    return history;
}

TEST(SifHistCalc, ClosestPathFollowsTheNearestPointWithinItsLimits)
{
    CrackGrowth history = StraightFronts(6);
    SifHistCalc calc(&history);
    EXPECT_EQ(calc.minNDist, 0.1);
    EXPECT_EQ(calc.maxNDist, 0.9);
    const SifHistCalc::FrontPath fronts = AllFronts(history);
    const struct {
        double start;
        double minLimit;
        double later;  // the position of every entry after the first
    } cases[] = {{0.43, 0.1, 0.43}, {0.95, 0.1, 0.9}, {0.05, 0.1, 0.1}, {0.05, 0.2, 0.2}, {-0.3, 0.1, 0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        calc.minNDist = c.minLimit;
        const std::unique_ptr<SifPath> path = calc.ClosestPath(c.start, fronts);
        ASSERT_EQ(path->entries.Count(), 6);
        // The first entry is where it was asked for, limits or not.
        EXPECT_TRUE(Near(path->entries[0].nPos, c.start, 1e-14));
        EXPECT_TRUE(Near(path->entries[0].ks[0].x, 1.0 + c.start, 1e-14));
        for (int k = 1; k < 6; ++k) {
            SCOPED_TRACE(k);
            EXPECT_TRUE(Near(path->entries[k].nPos, c.later, 1e-14));
            EXPECT_TRUE(Near(path->entries[k].coord.x, c.later, 1e-14));
            EXPECT_EQ(path->entries[k].coord.y, k / 2.0);
            EXPECT_TRUE(Near(path->entries[k].ks[0].x, 1.0 + c.later + k, 1e-14));
        }
        const List<Vec3D> points = calc.ClosestPoints(c.start, c.minLimit, 0.9, fronts);
        ASSERT_EQ(points.Count(), 6);
        for (int k = 0; k < 6; ++k) EXPECT_LE(Distance(points[k], path->entries[k].coord), 1e-14);
    }
    // The point list moves a position at a limit itself, the entries only one beyond it; both
    // land on the same point.
    const List<Vec3D> points = calc.ClosestPoints(0.5, 0.1, 0.5, fronts);
    EXPECT_TRUE(Near(points[3].x, 0.5, 1e-14));
}

TEST(SifHistCalc, FrontsWithoutKEndThePathButNotTheValueFlags)
{
    const QuarterCircles q;
    CrackGrowth history = SifPathTesting::QuarterCircleHistory(q);
    // The last fronts were grown but not analysed yet.
    for (FrontPoint& p : history.steps[-1].fronts[0].points) p.ClearResults();
    SifHistCalc calc(&history);
    const SifHistCalc::FrontPath fronts = AllFronts(history);
    EXPECT_EQ(calc.ConstNPath(0.5, fronts)->entries.Count(), q.steps - 1);
    EXPECT_EQ(calc.ClosestPath(0.5, fronts)->entries.Count(), q.steps - 1);
    EXPECT_EQ(calc.PlanePath(Vec3D(-1.0, 1.0, 0.0), Vec3D(), fronts)->entries.Count(), q.steps - 1);
    EXPECT_EQ(calc.ValueFlags() & 0x38, 0x38);
    // Points need no K.
    EXPECT_EQ(calc.ConstNPoints(0.5, fronts).Count(), q.steps);

    // Missing steps and fronts are passed over.
    SifHistCalc::FrontPath odd = fronts;
    odd.Append(KTools::UPair<int>{42, 0});
    odd.Append(KTools::UPair<int>{2, 3});
    EXPECT_EQ(calc.ConstNPath(0.5, odd)->entries.Count(), q.steps - 1);
    EXPECT_EQ(calc.ConstNPoints(0.5, odd).Count(), q.steps);

    // Nothing to sample from.
    const SifHistCalc empty;
    EXPECT_EQ(empty.ValueFlags(), 0);
    EXPECT_EQ(empty.ConstNPath(0.5, fronts)->entries.Count(), 0);
    EXPECT_EQ(calc.ConstNPath(0.5, SifHistCalc::FrontPath())->entries.Count(), 0);
}

TEST(SifHistCalc, ValueFlagsFollowTheCompleteSteps)
{
    CrackGrowth history = SifPathTesting::QuarterCircleHistory();
    SifHistCalc calc(&history);
    EXPECT_EQ(calc.ValueFlags(), 0x1 | 0x2 | 0x4 | 0x38 | 0x80);
    // T and temperature complete only at the last step count; the geometry bits do not.
    for (FrontPoint& p : history.steps[-1].fronts[0].points) {
        p.mask |= FrontPoint::kTs | FrontPoint::kTemp;
        p.mask &= ~FrontPoint::kAxes;
    }
    EXPECT_EQ(calc.ValueFlags(), 0x1 | 0x2 | 0x4 | 0x38 | 0x80 | 0x100 | 0x40);
    for (int k = 0; k + 1 < history.steps.Count(); ++k) history.steps[k].fronts[0].points[3].mask &= ~FrontPoint::kAxes;
    EXPECT_EQ(calc.ValueFlags() & 0x4, 0);
    // Every step before the last has a point without K values.
    for (int k = 0; k + 1 < history.steps.Count(); ++k) history.steps[k].fronts[0].points[7].Ks.Clear();
    EXPECT_EQ(calc.ValueFlags() & 0x38, 0);
}

// --- Interpolation and the no-value marker ----------------------------------------------------

// One step with one front of two points, for interpolation by hand.
CrackGrowth TwoPointHistory()
{
    CrackGrowth history;
    history.EnsureFront(0, 0);
    FrontPoint a;
    a.mask = FrontPoint::kNPos | FrontPoint::kCoord | FrontPoint::kKs | FrontPoint::kJs | FrontPoint::kTs;
    a.NPos = 0.0;
    a.Coord = Vec3D(0.0, 0.0, 0.0);
    a.Ks = {Vec3D(10.0, 20.0, 30.0), Vec3D(kNoValue, kNoValue, kNoValue), Vec3D(4.0, 8.0, 12.0)};
    a.Js = {1.0, kNoValue, 3.0};
    a.Ts = {5.0, 6.0};
    FrontPoint b = a;
    b.NPos = 1.0;
    b.Coord = Vec3D(2.0, 0.0, 0.0);
    b.Ks = {Vec3D(20.0, 40.0, kNoValue), Vec3D(1.0, 1.0, 1.0)};  // no third results step
    b.Js = {2.0, 2.0};                                         // nor here
    b.Ts = {7.0, 8.0};
    b.mask &= ~FrontPoint::kTs;                                 // T only on the first point
    history.steps[0].fronts[0].points = {a, b};
    return history;
}

TEST(SifHistCalc, InterpolationKeepsTheNoValueMarkerOutOfArithmetic)
{
    CrackGrowth history = TwoPointHistory();
    const SifHistCalc calc(&history);
    SifPath::SifEntry e;
    e.ts = {99.0};
    calc.InterpolateEntry(0.25, 0, 0, 0, 1, e);
    EXPECT_EQ(e.nPos, 0.25);
    EXPECT_EQ(e.coord, Vec3D(0.5, 0.0, 0.0));
    ASSERT_EQ(e.ks.Count(), 3);
    EXPECT_EQ(e.ks[0], Vec3D(12.5, 25.0, kNoValue));           // a missing component stays missing
    EXPECT_EQ(e.ks[1], Vec3D(kNoValue, kNoValue, kNoValue));   // never 0.75 * 1.8e308 + ...
    EXPECT_EQ(e.ks[2], Vec3D(3.0, 6.0, 9.0));                   // towards the zero vector the second lacks
    ASSERT_EQ(e.js.Count(), 3);
    EXPECT_EQ(e.js[0], 1.25);
    EXPECT_EQ(e.js[1], kNoValue);
    EXPECT_EQ(e.js[2], kNoValue);  // the second point has no J at this results step
    // T is carried by one point only: the entry keeps what it had.
    ASSERT_EQ(e.ts.Count(), 1);
    EXPECT_EQ(e.ts[0], 99.0);
    EXPECT_EQ(e.tView.values, nullptr);
    // Without maps in the history the views have none, and the history gains none.
    EXPECT_EQ(e.kView.sifs, &e.ks);
    EXPECT_EQ(e.kView.loadStepMap, nullptr);
    EXPECT_EQ(history.loadStepMaps.Count(), 0);
}

TEST(SifHistCalc, DegenerateSegmentsAndOnePointFronts)
{
    CrackGrowth history = TwoPointHistory();
    history.steps[0].fronts[0].points[1].NPos = 0.0;          // no extent in position
    history.steps[0].fronts[0].points[1].Coord = Vec3D();     // nor in space
    SifHistCalc calc(&history);
    SifHistCalc::FrontPath fronts;
    fronts.Append(KTools::UPair<int>{0, 0});
    std::unique_ptr<SifPath> path = calc.ConstNPath(0.5, fronts);
    ASSERT_EQ(path->entries.Count(), 1);
    EXPECT_EQ(path->entries[0].ks[0].x, 10.0);  // the first point, not 0/0
    path = calc.ClosestPath(0.5, fronts);
    EXPECT_EQ(path->entries[0].coord, Vec3D());

    // A front of one point: no segment, yet no read beyond it.
    history.steps[0].fronts[0].points.Remove(1);
    EXPECT_EQ(calc.SegmentAt(0.5, 0, 0), -1);
    EXPECT_EQ(calc.SegmentAt(-0.5, 0, 0), 0);
    path = calc.ConstNPath(0.5, fronts);
    ASSERT_EQ(path->entries.Count(), 1);
    EXPECT_EQ(path->entries[0].ks[0].x, 10.0);
    path = calc.ConstNPath(-0.5, fronts);
    EXPECT_EQ(path->entries[0].ks.Count(), 0);  // point 0 with a point that does not exist
    EXPECT_EQ(PointAtNormalizedPosition(0.5, 0, 0, history), Vec3D());
    EXPECT_EQ(calc.ConstNPoints(0.5, fronts).Count(), 1);
}

TEST(SifHistCalc, SegmentAtFindsTheEnclosingSegment)
{
    CrackGrowth history;
    history.steps.AppendDefault();
    history.steps[0].fronts.Append(SifPathTesting::PolylineFront(
        {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(2, 0, 0), Vec3D(3, 0, 0)}, {}));
    const SifHistCalc calc(&history);
    const struct {
        double x;
        int segment;
    } cases[] = {{-1.0, 0}, {0.0, 0}, {0.2, 0}, {1.0 / 3.0, 0}, {0.5, 1}, {2.0 / 3.0, 1}, {0.9, 2}, {1.0, 2}, {7.0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(calc.SegmentAt(c.x, 0, 0), c.segment);
    }
}

// --- Plane crossings --------------------------------------------------------------------------

TEST(SifHistCalc, PlaneCrossingPrefersTheSegmentNearestTheReference)
{
    CrackGrowth history;
    history.steps.AppendDefault();
    // A V touching the plane y = 0 at its vertex, and a W crossing it twice.
    history.steps[0].fronts.Append(
        SifPathTesting::PolylineFront({Vec3D(-1, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 1, 0)}, {1.0, 2.0, 3.0}));
    history.steps[0].fronts.Append(
        SifPathTesting::PolylineFront({Vec3D(-1, -1, 0), Vec3D(0, 1, 0), Vec3D(1, -1, 0)}, {1.0, 2.0, 3.0}));
    const SifHistCalc calc(&history);
    const Vec3D normal(0.0, 1.0, 0.0);
    const struct {
        int front;
        Vec3D reference;
        int segment;
    } cases[] = {{0, Vec3D(0.9, 0, 0), 1},  {0, Vec3D(-0.9, 0, 0), 0}, {0, Vec3D(0, 0, 0), 0},
                 {1, Vec3D(0.6, 0, 0), 1},  {1, Vec3D(-0.6, 0, 0), 0}, {1, Vec3D(0, 5, 0), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference.x);
        EXPECT_EQ(calc.PlaneCrossing(normal, 0.0, 0, c.front, c.reference), c.segment);
        EXPECT_EQ(calc.FirstPlaneCrossing(normal, 0.0, 0, c.front), 0);
    }
    EXPECT_EQ(calc.PlaneCrossing(normal, -5.0, 0, 0, Vec3D()), -1);
    EXPECT_EQ(calc.FirstPlaneCrossing(normal, -5.0, 0, 0), -1);

    // The path takes the crossing nearer its reference point, the points the first one.
    SifHistCalc::FrontPath fronts;
    fronts.Append(KTools::UPair<int>{0, 1});
    const std::unique_ptr<SifPath> path = calc.PlanePath(normal, Vec3D(0.6, 0.0, 0.0), fronts);
    ASSERT_EQ(path->entries.Count(), 1);
    EXPECT_EQ(path->entries[0].coord, Vec3D(0.5, 0.0, 0.0));
    EXPECT_EQ(path->entries[0].ks[0].x, 2.5);
    const List<Vec3D> points = calc.PlanePoints(normal, 0.0, fronts);
    ASSERT_EQ(points.Count(), 1);
    EXPECT_EQ(points[0], Vec3D(-0.5, 0.0, 0.0));

    // A front lying in the plane crosses it at its first point of the chosen segment.
    history.steps[0].fronts[0] = SifPathTesting::PolylineFront({Vec3D(0, 0, 0), Vec3D(1, 0, 0)}, {4.0, 6.0});
    fronts[0].second = 0;
    EXPECT_EQ(calc.PlanePath(normal, Vec3D(), fronts)->entries[0].ks[0].x, 4.0);
}

}  // namespace

// Callers name the readers through the SIF history calculator.
TEST(CrackDataFiles, ReadersAreReachedThroughTheSifHistoryCalculator)
{
    EXPECT_EQ(&SifHistCalc::ReadFrontDataFile, &CrackDataFiles::ReadFrontDataFile);
}
