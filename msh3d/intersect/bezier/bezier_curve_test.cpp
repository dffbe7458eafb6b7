// Bezier curve pieces and clipping against independent truths: the polynomial roots of Eigen's
// solver, de Casteljau halves, dense sampling refined by golden section, curves built to cross
// at a known point.
#include "msh3d/intersect/bezier/bezier_curve.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <unsupported/Eigen/Polynomials>

namespace Msh3D {
namespace {

using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

constexpr double kStepTol = 2.22044604925e-15;

double NetSize(const Vec3D* p, int n)
{
    double size = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) size = std::max(size, (p[i] - p[j]).Length());
    return size;
}

Vec3D RandomPoint(std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    return Vec3D(u(rng), u(rng), u(rng));
}

TEST(BezierCurve, InterpolationAndConvertersReproduceTheCubic)
{
    std::mt19937 rng(11);
    for (int trial = 0; trial < 20; ++trial) {
        Vec3D ctrl[4];
        for (Vec3D& p : ctrl) p = RandomPoint(rng);
        const BezierCurve c(ctrl, false);
        const Vec3D through[4] = {c.Evaluate(0.0), c.Evaluate(1.0 / 3.0), c.Evaluate(2.0 / 3.0), c.Evaluate(1.0)};
        const BezierCurve back(through, true);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR((back.ctrl[k] - ctrl[k]).Length(), 0.0, 1e-13);
        // Power basis against the Bernstein form of the general curve.
        const KTools::CubicBezCurve general = ToCubicBezCurve(c);
        for (double t = 0.0; t <= 1.0; t += 0.125) {
            EXPECT_NEAR((c.Evaluate(t) - general.Evaluate(t)).Length(), 0.0, 1e-14);
            EXPECT_NEAR((c.Derivative(t) - general.Derivative(t)).Length(), 0.0, 1e-13);
            EXPECT_NEAR((c.SecondDerivative(t) - general.SecondDerivative(t)).Length(), 0.0, 1e-13);
        }
        // Halves reproduce the parent at the mapped parameters.
        const double size = NetSize(ctrl, 4);
        const UPair<KTools::CubicBezCurve> halves = general.Subdivide();
        const BezierCurve first = FromCubicBezCurve(halves.first);
        const BezierCurve second = FromCubicBezCurve(halves.second);
        for (double s = 0.0; s <= 1.0; s += 0.0625) {
            EXPECT_LE((first.Evaluate(s) - c.Evaluate(0.5 * s)).Length(), 1e-14 * size);
            EXPECT_LE((second.Evaluate(s) - c.Evaluate(0.5 + 0.5 * s)).Length(), 1e-14 * size);
        }
    }
}

// Foot point by dense sampling, refined by golden section on the bracketing samples.
double GoldenFoot(const BezierCurve& c, const Vec3D& p)
{
    auto f = [&](double t) { const Vec3D d = c.Evaluate(t) - p; return d.Dot(d); };
    const int n = 2000;
    int best = 0;
    for (int i = 1; i <= n; ++i)
        if (f(double(i) / n) < f(double(best) / n)) best = i;
    double a = std::max(0.0, double(best - 1) / n);
    double b = std::min(1.0, double(best + 1) / n);
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int it = 0; it < 200 && b - a > 1e-15; ++it) {
        const double x1 = b - g * (b - a);
        const double x2 = a + g * (b - a);
        if (f(x1) < f(x2))
            b = x2;
        else
            a = x1;
    }
    return 0.5 * (a + b);
}

TEST(BezierCurve, ProjectPointAgreesWithGoldenSection)
{
    const Vec3D ctrl[4] = {{0, 0, 0}, {1, 1, 0}, {2, -1, 0.5}, {3, 0, 0}};
    const BezierCurve c(ctrl, false);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0.1, 0.9);
    for (int trial = 0; trial < 20; ++trial) {
        const double t = u(rng);
        // A point off the curve along a direction normal to the tangent, near enough to be unique.
        const Vec3D tangent = c.Derivative(t).Normalized();
        Vec3D off = Vec3D(0, 0, 1).Cross(tangent).Normalized();
        if (off.Length() == 0.0) off = Vec3D(1, 0, 0);
        const Vec3D p = c.Evaluate(t) + off * 0.05;
        const BezierCurve::Projection foot = c.ProjectPoint(p, 0.5, 1e-12, kStepTol);
        const double ref = GoldenFoot(c, p);
        EXPECT_NEAR(foot.t, ref, 1e-7);  // golden section on the squared distance is good to ~sqrt(eps)
        // The distance is stationary at the foot, so the reference distance is exact to
        // rounding although its parameter is good to about sqrt(eps) only.
        EXPECT_NEAR((c.Evaluate(foot.t) - p).Length(), (c.Evaluate(ref) - p).Length(), 1e-10);
        EXPECT_LE((c.Evaluate(foot.t) - p).Length(), (c.Evaluate(ref) - p).Length() + 1e-14);
    }
    // A point on the curve: returns at once with the start parameter.
    const BezierCurve::Projection on = c.ProjectPoint(c.Evaluate(0.3), 0.3, 1e-12, kStepTol);
    EXPECT_EQ(on.t, 0.3);
}

TEST(BezierCurve, RefineIntersectionFindsTheBuiltCrossingOrTheClosestApproach)
{
    // Curve A through X at t = 0.4; curve B shifted so that it passes X at s = 0.6.
    const Vec3D ctrlA[4] = {{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {3, 1, 0}};
    const BezierCurve a(ctrlA, false);
    const Vec3D x = a.Evaluate(0.4);
    Vec3D ctrlB[4] = {{0, 3, 0}, {1, 1, 0}, {1.5, -1, 0}, {2.5, -3, 0}};
    const Vec3D shift = x - BezierCurve(ctrlB, false).Evaluate(0.6);
    for (Vec3D& p : ctrlB) p = p + shift;
    const BezierCurve b(ctrlB, false);
    const double tol = 1e-12;
    const BezierCurve::Refined r = a.RefineIntersection(b, 0.35, 0.65, tol);
    EXPECT_TRUE(r.converged);
    EXPECT_NEAR(r.t, 0.4, 1e-10);
    EXPECT_NEAR(r.s, 0.6, 1e-10);
    EXPECT_LT((a.Evaluate(r.t) - x).Length(), 10 * tol);

    // Two straight skew curves one unit apart: closest approach at (0.5, 0.25), not converged.
    const Vec3D lineA[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    const Vec3D lineB[4] = {{1.5, -1, 1}, {1.5, 3, 1}, {1.5, 7, 1}, {1.5, 11, 1}};
    const BezierCurve::Refined miss = BezierCurve(lineA, false).RefineIntersection(BezierCurve(lineB, false), 0.2, 0.7, tol);
    EXPECT_FALSE(miss.converged);
    EXPECT_NEAR(miss.t, 0.5, 1e-12);
    EXPECT_NEAR(miss.s, 1.0 / 12.0, 1e-12);
}

TEST(BezierCurve, OverlapWithSegmentGivesTheEndsOfTheOverlap)
{
    const Vec3D line[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    const BezierCurve c(line, false);
    const double tol = 1e-9;
    // Touching only at the piece's end.
    List<UPair<double>> r = c.OverlapWithSegment(Vec3D(3, 0, 0), Vec3D(5, 0, 0), tol);
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r[0], (UPair<double>{1.0, 0.0}));
    r = c.OverlapWithSegment(Vec3D(-2, 0, 0), Vec3D(0, 0, 0), tol);
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r[0], (UPair<double>{0.0, 1.0}));
    // Covering the whole piece and more: (0, s0) and (1, s3) with s from the segment's start.
    r = c.OverlapWithSegment(Vec3D(5, 0, 0), Vec3D(-1, 0, 0), tol);
    ASSERT_EQ(r.Count(), 2);
    EXPECT_DOUBLE_EQ(r[0].first, 0.0);
    EXPECT_DOUBLE_EQ(r[0].second, 5.0 / 6.0);
    EXPECT_DOUBLE_EQ(r[1].first, 1.0);
    EXPECT_DOUBLE_EQ(r[1].second, 2.0 / 6.0);
    // Inside the piece.
    r = c.OverlapWithSegment(Vec3D(0.75, 0, 0), Vec3D(1.5, 0, 0), tol);
    ASSERT_EQ(r.Count(), 2);
    EXPECT_DOUBLE_EQ(r[0].first, 0.25);
    EXPECT_DOUBLE_EQ(r[1].first, 0.5);
    EXPECT_TRUE(c.OverlapWithSegment(Vec3D(4, 0, 0), Vec3D(5, 0, 0), tol).Count() == 0);
}

// --- Clipping ----------------------------------------------------------------------------------

List<Vec3D> Hull(const double d[4])
{
    const Vec3D pts[4] = {{0, d[0], 0}, {1.0 / 3.0, d[1], 0}, {2.0 / 3.0, d[2], 0}, {1, d[3], 0}};
    return DistanceHull(pts);
}

TEST(BezierClipping, DistanceHullAndCrossingCases)
{
    const double flat[4] = {2, 2, 2, 2};
    EXPECT_EQ(ZeroCrossingRange(Hull(flat), 1e-12), (UPair<double>{-1.0, -1.0}));
    const double inBand[4] = {1e-14, -1e-14, 0, 1e-14};
    EXPECT_EQ(ZeroCrossingRange(Hull(inBand), 1e-12), (UPair<double>{-1.0, -1.0}));
    // Straight distance from -1 to 2: one crossing at t = 1/3, both ends equal.
    const double line[4] = {-1, 0, 1, 2};
    const UPair<double> once = ZeroCrossingRange(Hull(line), 1e-12);
    EXPECT_NEAR(once.first, 1.0 / 3.0, 1e-15);
    EXPECT_EQ(once.first, once.second);
    // A hull is convex and counter-clockwise: positive signed area.
    const double wave[4] = {1, -3, 4, -1};
    const List<Vec3D> hull = Hull(wave);
    double area = 0.0;
    for (int i = 0; i < hull.Count(); ++i) area += hull[i].Cross(hull[(i + 1) % hull.Count()]).z;
    EXPECT_GT(area, 0.0);
    // A crossing just before a side's start (within the band) is clamped to 0.
    const double nearStart[4] = {1e-13, 1, 2, 3};
    const UPair<double> start = ZeroCrossingRange(Hull(nearStart), 1e-12);
    EXPECT_GE(start.first, 0.0);
    EXPECT_LT(start.first, 1e-12);
}

TEST(BezierClipping, TriangleNetAndFatLineEdgeCases)
{
    const double straddle[10] = {-1, 1, 2, 3, 1, 2, 3, 2, 3, 3};
    EXPECT_EQ(ClipDistanceRange(straddle, 1e-9), 0.0);
    const double beyond[10] = {1, 1, 2, 3, 1, 2, 3, 2, 3, 3};
    EXPECT_EQ(ClipDistanceRange(beyond, 1e-9), -1.0);
    // Rows at parameters 0, 1/3, 2/3, 1: lower envelope 1, 1/3, -1/3, -1 crosses at 1/2.
    const double falling[10] = {1, 2, 3, 4, 1.0 / 3.0, 1, 2, -1.0 / 3.0, 0, -1};
    EXPECT_NEAR(ClipDistanceRange(falling, 1e-12), 0.5, 1e-15);

    // A curve on the other's chord line: no range.
    const Vec3D onLine[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    const Vec3D other[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {5, 0, 0}};
    EXPECT_EQ(ClipAgainstFatLine(BezierCurve(onLine, false), BezierCurve(other, false), Vec3D(0, 0, 1), 1e-12, true),
              (UPair<double>{-1.0, -1.0}));
    // A straight curve crossing the straight line y = 0 at x = 1: its range contains t = 1/3.
    const Vec3D cross[4] = {{1, -1, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}};
    const UPair<double> r =
        ClipAgainstFatLine(BezierCurve(cross, false), BezierCurve(onLine, false), Vec3D(0, 0, 1), 1e-12, true);
    EXPECT_LE(r.first, 1.0 / 3.0 + 1e-12);
    EXPECT_GE(r.second, 1.0 / 3.0 - 1e-12);
    EXPECT_LT(r.second - r.first, 1e-9);
}

// The control distances of the sub-range [lo, hi] of a 1-D cubic in Bernstein form.
void SubDistances(const double d[4], double lo, double hi, double out[4])
{
    auto split = [](const double in[4], double t, double left[4], double right[4]) {
        double a[4] = {in[0], in[1], in[2], in[3]};
        left[0] = a[0];
        right[3] = a[3];
        for (int level = 1; level < 4; ++level) {
            for (int i = 0; i < 4 - level; ++i) a[i] = a[i] + (a[i + 1] - a[i]) * t;
            left[level] = a[0];
            right[3 - level] = a[3 - level];
        }
    };
    double l[4];
    double r[4];
    split(d, hi, l, r);
    double l2[4];
    split(l, hi > 0.0 ? lo / hi : 0.0, l2, out);
}

struct ClipRun {
    std::vector<UPair<double>> intervals;
    int rounds = 0;
};

// Bezier clipping to width 1e-10, halving where a clip removes less than a fifth.
void ClipToRoots(const double d0[4], double lo, double hi, ClipRun& run, int depth)
{
    if (depth > 200) return;
    double d[4];
    SubDistances(d0, lo, hi, d);
    ++run.rounds;
    const UPair<double> r = ZeroCrossingRange(Hull(d), 1e-15);
    if (r.first < 0.0) return;
    const double nlo = lo + (hi - lo) * r.first;
    const double nhi = lo + (hi - lo) * r.second;
    if (nhi - nlo < 1e-10) {
        run.intervals.push_back({nlo, nhi});
        return;
    }
    if (nhi - nlo > 0.8 * (hi - lo)) {
        const double mid = 0.5 * (nlo + nhi);
        ClipToRoots(d0, nlo, mid, run, depth + 1);
        ClipToRoots(d0, mid, nhi, run, depth + 1);
        return;
    }
    ClipToRoots(d0, nlo, nhi, run, depth + 1);
}

TEST(BezierClipping, RangesContainThePolynomialRootsAndConverge)
{
    std::mt19937 rng(2024);
    int rootsSeen = 0;
    for (int trial = 0; trial < 300; ++trial) {
        Vec3D ctrl[4];
        for (Vec3D& p : ctrl) p = RandomPoint(rng);
        const BezierCurve c(ctrl, false);
        const Vec3D n = RandomPoint(rng).Normalized();
        const double offset = -n.Dot(c.Evaluate(std::uniform_real_distribution<double>(0.0, 1.0)(rng)));
        double d[4];
        for (int k = 0; k < 4; ++k) d[k] = n.Dot(ctrl[k]) + offset;
        // The distance cubic in the power basis, from the curve's power coefficients.
        Eigen::Vector4d coeffs(n.Dot(c.a0) + offset, n.Dot(c.a1), n.Dot(c.a2), n.Dot(c.a3));
        Eigen::PolynomialSolver<double, 3> solver;
        solver.compute(coeffs);
        std::vector<double> roots;
        solver.realRoots(roots, 1e-9);
        const UPair<double> range = ZeroCrossingRange(Hull(d), 1e-15);
        for (double root : roots) {
            if (root < 0.0 || root > 1.0) continue;
            ++rootsSeen;
            EXPECT_LE(range.first, root + 1e-12) << "trial " << trial;
            EXPECT_GE(range.second, root - 1e-12) << "trial " << trial;
            // Simple roots only for the convergence check.
            const double slope = n.Dot(c.Derivative(root));
            if (std::fabs(slope) < 1e-3) continue;
            ClipRun run;
            ClipToRoots(d, 0.0, 1.0, run, 0);
            bool found = false;
            for (const UPair<double>& iv : run.intervals)
                if (iv.first <= root + 1e-9 && iv.second >= root - 1e-9 && iv.second - iv.first < 1e-10) found = true;
            EXPECT_TRUE(found) << "trial " << trial << " root " << root;
            EXPECT_LT(run.rounds, 400) << "trial " << trial;
        }
    }
    EXPECT_GT(rootsSeen, 100);
}

}  // namespace
}  // namespace Msh3D
