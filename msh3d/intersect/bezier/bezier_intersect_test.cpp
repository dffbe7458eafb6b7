// The Bezier intersection drivers against closed forms: cubics built from their roots, curves
// and planes placed to meet at chosen parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "msh3d/intersect/bezier/bez_hull_gen.hpp"
#include "msh3d/intersect/bezier/bezier_curve.hpp"
#include "msh3d/intersect/bezier/bezier_surface.hpp"

namespace Msh3D {
namespace {

using KTools::List;
using KTools::Pair;
using KTools::UPair;
using KTools::Vec3D;

constexpr double kEps = 2.22044604925e-15;

// Control points of the cubic whose power-basis coefficients per axis are given.
BezierCurve FromPower(const Vec3D& a0, const Vec3D& a1, const Vec3D& a2, const Vec3D& a3)
{
    const Vec3D ctrl[4] = {a0, a0 + a1 * (1.0 / 3.0), a0 + a1 * (2.0 / 3.0) + a2 * (1.0 / 3.0), a0 + a1 + a2 + a3};
    return BezierCurve(ctrl, false);
}

// z(t) = height + k (t - r1)(t - r2)(t - r3); x and y an arbitrary space curve.
BezierCurve CurveWithHeightRoots(double height, double k, const double r[3])
{
    const double e1 = r[0] + r[1] + r[2];
    const double e2 = r[0] * r[1] + r[0] * r[2] + r[1] * r[2];
    const double e3 = r[0] * r[1] * r[2];
    return FromPower(Vec3D(0.3, -0.2, height - k * e3), Vec3D(1.0, 0.5, k * e2), Vec3D(-0.4, 1.0, -k * e1),
                     Vec3D(0.2, -0.3, k));
}

TEST(CurvePlane, FindsEveryRootOfABuiltCubicAndNothingElse)
{
    std::mt19937 rng(38);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double tol = 1e-10;
    for (int trial = 0; trial < 200; ++trial) {
        // Three roots, at least 0.01 apart; some may fall outside [0, 1].
        double r[3];
        do {
            for (double& x : r) x = -0.3 + 1.6 * u(rng);
            std::sort(r, r + 3);
        } while (r[1] - r[0] < 0.01 || r[2] - r[1] < 0.01 || std::fabs(r[0]) < 1e-3 ||
                 std::fabs(r[2] - 1.0) < 1e-3);
        const double k = (trial % 2 ? 1.0 : -1.0) * (1.0 + 20.0 * u(rng));
        const double height = 2.0 * u(rng) - 1.0;
        const BezierCurve c = CurveWithHeightRoots(height, k, r);
        // Plane 2z - 2height = 0: the normal is not unit on purpose.
        const Vec3D n(0.0, 0.0, 2.0);
        const List<Pair<Vec3D, double>> hits = c.IntersectWithPlane(n, -2.0 * height, tol, kEps);
        for (const double root : r) {
            if (root < 0.0 || root > 1.0) continue;
            bool found = false;
            for (const auto& h : hits) found = found || std::fabs(h.second - root) < 1e-10;
            EXPECT_TRUE(found) << "trial " << trial << " root " << root;
        }
        for (const auto& h : hits) {
            double nearest = 1.0;
            for (const double root : r) nearest = std::min(nearest, std::fabs(h.second - root));
            EXPECT_LT(nearest, 1e-10) << "trial " << trial << " t " << h.second;
            EXPECT_LT((h.first - c.Evaluate(h.second)).Length(), 1e-14);
            EXPECT_LT(std::fabs(n.Dot(h.first) - 2.0 * height), tol);
        }
    }
}

TEST(CurvePlane, MissesSnapsAndTouches)
{
    const double r[3] = {0.2, 0.5, 0.8};
    const BezierCurve c = CurveWithHeightRoots(0.0, 1.0, r);
    // A plane beyond the whole control polygon.
    EXPECT_EQ(c.IntersectWithPlane(Vec3D(0.0, 0.0, 1.0), -5.0, 1e-10, kEps).Count(), 0);

    // An end control point off the plane by less than |d eps| counts as lying in it.
    const Vec3D above[4] = {Vec3D(0, 0, 2), Vec3D(1, 0, 3), Vec3D(2, 0, 3), Vec3D(3, 0, 1.0 + 1e-16)};
    const BezierCurve touching(above, false);
    const List<Pair<Vec3D, double>> snapped = touching.IntersectWithPlane(Vec3D(0, 0, 2.0), -2.0, 1e-12, kEps);
    ASSERT_GE(snapped.Count(), 1);
    for (const auto& h : snapped) EXPECT_NEAR(h.second, 1.0, 1e-12);
    // An end 1e-10 above the plane is well beyond the snap and no crossing.
    const Vec3D clear[4] = {Vec3D(0, 0, 2), Vec3D(1, 0, 3), Vec3D(2, 0, 3), Vec3D(3, 0, 1.0 + 1e-10)};
    EXPECT_EQ(BezierCurve(clear, false).IntersectWithPlane(Vec3D(0, 0, 2.0), -2.0, 1e-12, kEps).Count(), 0);

    // A tangential touch at t = 0.5: z = (t - 1/2)^2. Every result lies at the touch point
    // (to the square root of tol, the conditioning of a double root) and none is lost to a
    // division by the vanishing slope.
    const BezierCurve tangent = FromPower(Vec3D(0, 0, 0.25), Vec3D(1, 0, -1), Vec3D(0, 1, 1), Vec3D(0, 0, 0));
    const List<Pair<Vec3D, double>> touch = tangent.IntersectWithPlane(Vec3D(0, 0, 1), 0.0, 1e-12, kEps);
    ASSERT_GE(touch.Count(), 1);
    for (const auto& h : touch) {
        EXPECT_TRUE(std::isfinite(h.second));
        EXPECT_NEAR(h.second, 0.5, 2e-6);
    }
}

TEST(CurveSplit, HalvesReproduceTheParentAndExtrapolate)
{
    const BezierCurve c = FromPower(Vec3D(0.1, 0.2, 0.3), Vec3D(1, -1, 2), Vec3D(-2, 3, 0.5), Vec3D(1, 0.5, -1));
    for (const double t : {0.0, 0.3, 1.0, 1.2, -0.1}) {
        BezierCurve parts[2];
        c.Split(t, parts);
        for (double s = 0.0; s <= 1.0; s += 0.125) {
            EXPECT_LT((parts[0].Evaluate(s) - c.Evaluate(t * s)).Length(), 1e-13) << t;
            EXPECT_LT((parts[1].Evaluate(s) - c.Evaluate(t + (1.0 - t) * s)).Length(), 1e-13) << t;
        }
    }
}

// A plane frame: curves given by 2-D power coefficients are embedded into a tilted plane.
struct Frame {
    Vec3D origin{0.4, -1.0, 2.0};
    Vec3D e1 = Vec3D(1.0, 2.0, 2.0) * (1.0 / 3.0);
    Vec3D e2 = Vec3D(2.0, 1.0, -2.0) * (1.0 / 3.0);
    Vec3D Normal() const { return e1.Cross(e2); }
    Vec3D At(double x, double y) const { return origin + e1 * x + e2 * y; }
    // Curve x(t) = sum xk t^k, y(t) = sum yk t^k in the plane.
    BezierCurve Curve(const double x[4], const double y[4]) const
    {
        auto axis = [&](int k) { return e1 * x[k] + e2 * y[k]; };
        return FromPower(origin + axis(0), axis(1), axis(2), axis(3));
    }
};

TEST(CoplanarCurves, CrossingsMatchTheRootsOfAGraphCurve)
{
    const Frame frame;
    std::mt19937 rng(203);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double tol = 1e-10;
    // This curve: the x axis from 0 to 1, run non-uniformly: x(t) = 1.2 t - 0.2 t^2, y = 0.
    const double ax[4] = {0.0, 1.2, -0.2, 0.0};
    const double ay[4] = {0.0, 0.0, 0.0, 0.0};
    const BezierCurve a = frame.Curve(ax, ay);
    for (int trial = 0; trial < 60; ++trial) {
        // Other: x(s) = 0.1 + 0.8 s, y(s) = k (s - r1)(s - r2)(s - r3).
        double r[3];
        do {
            for (double& x : r) x = -0.3 + 1.6 * u(rng);
            std::sort(r, r + 3);
        } while (r[1] - r[0] < 0.05 || r[2] - r[1] < 0.05 || std::fabs(r[0]) < 0.01 || std::fabs(r[2] - 1.0) < 0.01);
        const double k = (trial % 2 ? 1.0 : -1.0) * (0.5 + 3.0 * u(rng));
        const double bx[4] = {0.1, 0.8, 0.0, 0.0};
        const double by[4] = {-k * r[0] * r[1] * r[2], k * (r[0] * r[1] + r[0] * r[2] + r[1] * r[2]),
                              -k * (r[0] + r[1] + r[2]), k};
        const BezierCurve b = frame.Curve(bx, by);
        // The Newton finish stops within tol in space: along the curves that is tol over the
        // sine of the crossing angle, here tol over the other curve's slope |y'(s)| (a runs at
        // a speed of at least 0.8).
        auto ParamTol = [&](double s) {
            const double slope = k * ((s - r[1]) * (s - r[2]) + (s - r[0]) * (s - r[2]) + (s - r[0]) * (s - r[1]));
            return 1e-12 + 2.0 * tol / std::fabs(slope);
        };
        const List<UPair<double>> hits = a.IntersectWithCoplanarCurve(b, frame.Normal(), 123.0, tol, kEps);
        for (const double s : r) {
            if (s < 0.0 || s > 1.0) continue;
            // 1.2 t - 0.2 t^2 = 0.1 + 0.8 s
            const double x = 0.1 + 0.8 * s;
            const double t = (1.2 - std::sqrt(1.44 - 0.8 * x)) / 0.4;
            bool found = false;
            const double pTol = ParamTol(s);
            for (const UPair<double>& h : hits)
                found = found || (std::fabs(h.first - t) < pTol && std::fabs(h.second - s) < pTol);
            EXPECT_TRUE(found) << "trial " << trial << " s " << s;
        }
        for (const UPair<double>& h : hits) {
            bool near = false;
            for (const double s : r) near = near || std::fabs(h.second - s) < ParamTol(s);
            EXPECT_TRUE(near) << "trial " << trial << " s " << h.second;
            EXPECT_LT((a.Evaluate(h.first) - b.Evaluate(h.second)).Length(), tol);
        }
    }
}

TEST(CoplanarCurves, EndToEndContacts)
{
    const Frame frame;
    const double tol = 1e-9;
    const double ax[4] = {0.0, 1.0, 0.5, -0.5};  // ends at (1, 0.5) with direction (1, 1)
    const double ay[4] = {0.0, 0.0, 1.0, -0.5};
    const BezierCurve a = frame.Curve(ax, ay);
    // Smooth continuation: starts at a's end with a parallel tangent and bends away.
    const double bx[4] = {1.0, 0.5, 0.0, 0.2};
    const double by[4] = {0.5, 0.5, -0.3, 0.0};
    const BezierCurve smooth = frame.Curve(bx, by);
    const List<UPair<double>> joined = a.IntersectWithCoplanarCurve(smooth, frame.Normal(), 0.0, tol, kEps);
    ASSERT_EQ(joined.Count(), 1);
    EXPECT_EQ(joined[0].first, 1.0);
    EXPECT_EQ(joined[0].second, 0.0);
    // The same with the roles swapped.
    const List<UPair<double>> back = smooth.IntersectWithCoplanarCurve(a, frame.Normal(), 0.0, tol, kEps);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back[0].first, 0.0);
    EXPECT_EQ(back[0].second, 1.0);

    // At a right angle the ends meet through the Newton finish.
    const double cx[4] = {1.0, -0.5, 0.0, 0.1};
    const double cy[4] = {0.5, 1.0, 0.2, 0.0};
    const BezierCurve corner = frame.Curve(cx, cy);
    const List<UPair<double>> met = a.IntersectWithCoplanarCurve(corner, frame.Normal(), 0.0, tol, kEps);
    ASSERT_GE(met.Count(), 1);
    for (const UPair<double>& h : met) {
        EXPECT_NEAR(h.first, 1.0, 1e-8);
        EXPECT_NEAR(h.second, 0.0, 1e-8);
        EXPECT_LT((a.Evaluate(h.first) - corner.Evaluate(h.second)).Length(), tol);
    }

    // Disjoint curves: nothing.
    const double dx[4] = {0.0, 1.0, 0.0, 0.0};
    const double dy[4] = {2.0, 0.0, 0.1, 0.0};
    EXPECT_EQ(a.IntersectWithCoplanarCurve(frame.Curve(dx, dy), frame.Normal(), 0.0, tol, kEps).Count(), 0);
}

TEST(CoplanarCurves, ClippingKeepsPiecesInsideTheBandAndShallowCrossingsConverge)
{
    const Vec3D n(0.0, 0.0, 1.0);
    // b bulges between y = -0.3 and y = 0.3 around its chord on the x axis.
    const Vec3D bPts[4] = {Vec3D(0, 0, 0), Vec3D(1, 0.4, 0), Vec3D(2, -0.4, 0), Vec3D(3, 0, 0)};
    const BezierCurve b(bPts, false);
    // A short piece lying wholly inside b's fat line: nothing can be cut away.
    const Vec3D inside[4] = {Vec3D(1.0, 0.01, 0), Vec3D(1.1, 0.02, 0), Vec3D(1.2, 0.02, 0), Vec3D(1.3, 0.01, 0)};
    const UPair<double> kept = ClipAgainstFatLine(BezierCurve(inside, false), b, n, kEps, true);
    EXPECT_EQ(kept.first, 0.0);
    EXPECT_EQ(kept.second, 1.0);
    // Both ends inside the band, the middle bulging out through its upper bound: still whole.
    const Vec3D bulge[4] = {Vec3D(1.0, 0.0, 0), Vec3D(1.1, 1.0, 0), Vec3D(1.2, 1.0, 0), Vec3D(1.3, 0.0, 0)};
    const UPair<double> whole = ClipAgainstFatLine(BezierCurve(bulge, false), b, n, kEps, true);
    EXPECT_EQ(whole.first, 0.0);
    EXPECT_EQ(whole.second, 1.0);
    // A piece wholly above the band is dropped.
    const Vec3D above[4] = {Vec3D(1.0, 1.0, 0), Vec3D(1.1, 1.2, 0), Vec3D(1.2, 1.2, 0), Vec3D(1.3, 1.0, 0)};
    EXPECT_LT(ClipAgainstFatLine(BezierCurve(above, false), b, n, kEps, true).first, 0.0);

    // A crossing at a shallow angle (about 11 degrees): the Newton must run on until the curves
    // meet within tol rather than stop once the distance gradient is below tol.
    const double r[3] = {-0.12663165182714603, 0.94669416023260711, 1.2321927992196557};
    const double k = 0.61181803572459592;
    const BezierCurve axis = FromPower(Vec3D(0, 0, 0), Vec3D(1.2, 0, 0), Vec3D(-0.2, 0, 0), Vec3D());
    const BezierCurve graph = FromPower(Vec3D(0.1, -k * r[0] * r[1] * r[2], 0),
                                        Vec3D(0.8, k * (r[0] * r[1] + r[0] * r[2] + r[1] * r[2]), 0),
                                        Vec3D(0, -k * (r[0] + r[1] + r[2]), 0), Vec3D(0, k, 0));
    const BezierCurve::Refined hit = axis.RefineIntersection(graph, 0.8304, 0.9467, 1e-10);
    EXPECT_TRUE(hit.converged);
    const double x = 0.1 + 0.8 * r[1];
    EXPECT_NEAR(hit.t, (1.2 - std::sqrt(1.44 - 0.8 * x)) / 0.4, 1e-9);
    EXPECT_NEAR(hit.s, r[1], 1e-9);
}

// The affine triangle O + u E1 + v E2 as a cubic net (control point k at the node (a/3, b/3)).
KTools::CubicBezSurf AffineTriangle(const Vec3D& o, const Vec3D& e1, const Vec3D& e2)
{
    static const int nodes[10][2] = {{0, 3}, {0, 2}, {1, 2}, {0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}};
    Vec3D pts[10];
    for (int k = 0; k < 10; ++k) pts[k] = o + e1 * (nodes[k][0] / 3.0) + e2 * (nodes[k][1] / 3.0);
    return KTools::CubicBezSurf(1, pts, 1);
}

BezHull SegmentHull(const Vec3D& p, const Vec3D& q)
{
    const Vec3D pts[4] = {p, p + (q - p) * (1.0 / 3.0), p + (q - p) * (2.0 / 3.0), q};
    BezHullGen gen;
    gen.BuildCurve(pts);
    return BezHull(gen, 0);
}

TEST(SurfaceSegment, FlatTriangleMatchesTheBarycentricSolve)
{
    const Vec3D o(0.5, -0.2, 1.0);
    const Vec3D e1(2.0, 0.3, -0.4);
    const Vec3D e2(-0.3, 1.5, 0.8);
    const KTools::CubicBezSurf tri = AffineTriangle(o, e1, e2);
    std::mt19937 rng(205);
    std::uniform_real_distribution<double> u01(0.0, 1.0);
    const double tol = 1e-9;
    int found = 0;
    for (int trial = 0; trial < 60; ++trial) {
        // A hit at (u, v) inside, at segment parameter t, along a random direction.
        double u = u01(rng), v = u01(rng);
        if (u + v > 1.0) {
            u = 1.0 - u;
            v = 1.0 - v;
        }
        const double t = 0.1 + 0.8 * u01(rng);
        Vec3D dir(u01(rng) - 0.5, u01(rng) - 0.5, u01(rng) - 0.5);
        const Vec3D n = e1.Cross(e2).Normalized();
        if (std::fabs(dir.Normalized().Dot(n)) < 0.2) dir = dir + n;
        const Vec3D hit = o + e1 * u + e2 * v;
        const Vec3D q0 = hit - dir * t;
        const Vec3D q1 = q0 + dir;
        // The closed form, by Cramer's rule on [E1 E2 -D](u, v, t) = q0 - O.
        const Vec3D r = q0 - o;
        const Vec3D mD = dir * -1.0;
        const double det = e1.Dot(e2.Cross(mD));
        const double uc = r.Dot(e2.Cross(mD)) / det;
        const double vc = e1.Dot(r.Cross(mD)) / det;
        const double tc = e1.Dot(e2.Cross(r)) / det;
        const List<SurfHit> hits = BezierSurface::IntersectWithSegment(tri, SegmentHull(q0, q1), tol, kEps);
        ASSERT_GE(hits.Count(), 1) << "trial " << trial;
        for (const SurfHit& h : hits) {
            EXPECT_NEAR(h.second.u, uc, 1e-10) << "trial " << trial;
            EXPECT_NEAR(h.second.v, vc, 1e-10) << "trial " << trial;
            EXPECT_NEAR(h.second.w, 1.0 - uc - vc, 1e-10) << "trial " << trial;
            EXPECT_NEAR(h.third, tc, 1e-10) << "trial " << trial;
            EXPECT_LT((h.first - hit).Length(), 1e-10) << "trial " << trial;
        }
        ++found;
    }
    EXPECT_EQ(found, 60);

    // A segment beyond the triangle's plane, and one passing beside the triangle.
    const Vec3D n = e1.Cross(e2).Normalized();
    EXPECT_EQ(BezierSurface::IntersectWithSegment(tri, SegmentHull(o + n, o + n * 2.0), tol, kEps).Count(), 0);
    const Vec3D beside = o + e1 * 1.5 + e2 * 1.5;
    EXPECT_EQ(BezierSurface::IntersectWithSegment(tri, SegmentHull(beside - n, beside + n), tol, kEps).Count(), 0);
    // A segment ending exactly on the surface is still found, at t = 1.
    const Vec3D inside = o + e1 * 0.25 + e2 * 0.25;
    const List<SurfHit> ending = BezierSurface::IntersectWithSegment(tri, SegmentHull(inside + n, inside), tol, kEps);
    ASSERT_GE(ending.Count(), 1);
    for (const SurfHit& h : ending) {
        EXPECT_NEAR(h.third, 1.0, 1e-10);
        EXPECT_NEAR(h.second.u, 0.25, 1e-10);
        EXPECT_NEAR(h.second.v, 0.25, 1e-10);
    }
}

TEST(SurfaceSegment, CurvedGraphTriangleMeetsVerticalSegments)
{
    // (u, v, f(u, v)) with a cubic f: the ten-node net reproduces it exactly.
    auto f = [](double u, double v) { return 0.3 * u * u - 0.5 * u * v + 0.4 * v * v * v - 0.2 * u; };
    static const int nodes[10][2] = {{0, 3}, {0, 2}, {1, 2}, {0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}};
    Vec3D pts[10];
    for (int k = 0; k < 10; ++k) {
        const double u = nodes[k][0] / 3.0, v = nodes[k][1] / 3.0;
        pts[k] = Vec3D(u, v, f(u, v));
    }
    const KTools::CubicBezSurf tri(1, pts, 1);
    for (const double u : {0.1, 0.33, 0.6}) {
        for (const double v : {0.05, 0.3}) {
            const List<SurfHit> hits = BezierSurface::IntersectWithSegment(
                tri, SegmentHull(Vec3D(u, v, -2.0), Vec3D(u, v, 2.0)), 1e-9, kEps);
            ASSERT_GE(hits.Count(), 1) << u << " " << v;
            for (const SurfHit& h : hits) {
                EXPECT_NEAR(h.second.u, u, 1e-10);
                EXPECT_NEAR(h.second.v, v, 1e-10);
                EXPECT_NEAR(h.third, (f(u, v) + 2.0) / 4.0, 1e-10);
            }
        }
    }
}

TEST(SurfaceSegment, SegmentAlongAnEdgeAndTheDomainTest)
{
    const KTools::CubicBezSurf tri = AffineTriangle(Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0));
    // Along the edge v = 0 (corners 6 to 9), overhanging both ends: the overlap is the edge.
    const List<SurfHit> hits =
        BezierSurface::IntersectWithSegment(tri, SegmentHull(Vec3D(-0.5, 0, 0), Vec3D(1.5, 0, 0)), 1e-9, kEps);
    ASSERT_GE(hits.Count(), 1);
    for (const SurfHit& h : hits) {
        EXPECT_NEAR(h.first.y, 0.0, 1e-12);
        EXPECT_NEAR(h.first.z, 0.0, 1e-12);
        EXPECT_NEAR(h.third, (h.first.x + 0.5) / 2.0, 1e-12);  // parameter on the segment
    }
    // The domain test measures the overshoot in model length: |u| |S_u| against tol.
    const KTools::CubicBezSurf big = AffineTriangle(Vec3D(0, 0, 0), Vec3D(100, 0, 0), Vec3D(0, 1, 0));
    EXPECT_TRUE(BezierSurface::InsideDomain(big, SurfParCrd{0.3, 0.3, 0.4}, 0.0));
    EXPECT_TRUE(BezierSurface::InsideDomain(big, SurfParCrd{-0.009, 0.5, 0.509}, 1.0));
    EXPECT_FALSE(BezierSurface::InsideDomain(big, SurfParCrd{-0.011, 0.5, 0.511}, 1.0));
    EXPECT_TRUE(BezierSurface::InsideDomain(big, SurfParCrd{0.5, -0.9, 1.4}, 1.0));
}

}  // namespace
}  // namespace Msh3D
