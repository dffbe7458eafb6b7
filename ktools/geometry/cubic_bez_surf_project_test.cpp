#include <cmath>

#include <gtest/gtest.h>

#include "ktools/geometry/cubic_bez_surf.hpp"
#include "testsupport/near.hpp"

namespace {

using KTools::CubicBezSurf;
using KTools::DDValue;
using KTools::DDVec3D;
using KTools::Vec2D;
using KTools::Vec3D;
using KelTest::Near;

constexpr int kPowU[10] = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3};
constexpr int kPowV[10] = {3, 2, 2, 1, 1, 1, 0, 0, 0, 0};

void ExpectNearVec(const Vec3D& actual, const Vec3D& expected, double absTol)
{
    EXPECT_TRUE(Near(actual.x, expected.x, 0.0, absTol));
    EXPECT_TRUE(Near(actual.y, expected.y, 0.0, absTol));
    EXPECT_TRUE(Near(actual.z, expected.z, 0.0, absTol));
}

// S(u, v) = (u, v, 0) + offset: the linear net.
CubicBezSurf FlatPatch(const Vec3D& offset = Vec3D())
{
    Vec3D p[10];
    for (int k = 0; k < 10; ++k) p[k] = Vec3D(kPowU[k] / 3.0, kPowV[k] / 3.0, 0.0) + offset;
    return CubicBezSurf(1, p, 0);
}

// S(u, v) = (3u, 3v, Z) with Z = c (-v^3 + 3uv^2 + 6uvw + w^3/2 + 3uw^2 + 2u^3), c = 1/8: every
// control point is exact in binary, so at dyadic (u, v) all evaluations are exact.
constexpr double kC = 0.125;
CubicBezSurf PolyPatch()
{
    const double z[10] = {-kC, 0, kC, 0, kC, 0, 0.5 * kC, kC, 0, 2 * kC};
    Vec3D p[10];
    for (int k = 0; k < 10; ++k) p[k] = Vec3D(kPowU[k], kPowV[k], z[k]);
    return CubicBezSurf(1, p, 0);
}
double PolyZ(double u, double v)
{
    const double w = 1 - u - v;
    return kC * (-v * v * v + 3 * u * v * v + 6 * u * v * w + 0.5 * w * w * w + 3 * u * w * w + 2 * u * u * u);
}
double PolyZu(double u, double v)
{
    const double w = 1 - u - v;
    return kC * (3 * v * v + 6 * v * (w - u) - 1.5 * w * w + 3 * w * w - 6 * u * w + 6 * u * u);
}
double PolyZv(double u, double v)
{
    const double w = 1 - u - v;
    return kC * (-3 * v * v + 6 * u * v + 6 * u * (w - v) - 1.5 * w * w - 6 * u * w);
}
Vec3D PolyPoint(double u, double v) { return Vec3D(3 * u, 3 * v, PolyZ(u, v)); }
// Unit normal along Su x Sv = (-3 Zu, -3 Zv, 9).
Vec3D PolyNormal(double u, double v) { return Vec3D(-3 * PolyZu(u, v), -3 * PolyZv(u, v), 9).Normalized(); }

// Acceptance: on the flat patch the closest point of (u, v, d) is (u, v) at distance |d|, over a
// 50 x 50 grid of the unit square (beyond u + v = 1 the polynomial extends the plane).
TEST(CubicBezSurfProject, ClosestPointOnFlatPatchOverAGrid)
{
    const CubicBezSurf flat = FlatPatch();
    const long long refinesBefore = CubicBezSurf::RefineRunCount();
    for (int i = 0; i < 50; ++i) {
        for (int j = 0; j < 50; ++j) {
            const double u = i / 49.0;
            const double v = j / 49.0;
            const double d = 0.7 * ((i + 2 * j) % 7 - 3);
            SCOPED_TRACE(::testing::Message() << "u=" << u << " v=" << v << " d=" << d);
            Vec2D uv(-5, -5);
            Vec3D point;
            ASSERT_TRUE(flat.ClosestPoint(Vec3D(u, v, d), uv, point, true));
            EXPECT_TRUE(Near(uv.x, u, 0.0, 1e-14));
            EXPECT_TRUE(Near(uv.y, v, 0.0, 1e-14));
            ExpectNearVec(point, Vec3D(u, v, 0), 1e-14);
            EXPECT_TRUE(Near((point - Vec3D(u, v, d)).Length(), std::abs(d), 0.0, 1e-14));
        }
    }
    // A flat patch is the easy case: double precision converges everywhere.
    EXPECT_EQ(CubicBezSurf::RefineRunCount(), refinesBefore);
}

TEST(CubicBezSurfProject, ClosestPointCases)
{
    const CubicBezSurf flat = FlatPatch();
    Vec2D uv;
    Vec3D point;
    EXPECT_TRUE(flat.ClosestPoint(Vec3D(0.2, 0.3, 5), uv, point, true));
    EXPECT_TRUE(Near(uv.x, 0.2, 0.0, 1e-15));
    EXPECT_TRUE(Near(uv.y, 0.3, 0.0, 1e-15));
    ExpectNearVec(point, Vec3D(0.2, 0.3, 0), 1e-15);

    // Far outside: the first guess clamps to about (0.5, 0.5), the capped steps walk out to (2, 2).
    const Vec2D guess = flat.FirstGuess(Vec3D(2, 2, 0));
    EXPECT_TRUE(Near(guess.x, 0.5, 0.0, 1e-12));
    EXPECT_TRUE(Near(guess.y, 0.5, 0.0, 1e-12));
    EXPECT_TRUE(flat.ClosestPoint(Vec3D(2, 2, 0), uv, point, true));
    EXPECT_TRUE(Near(uv.x, 2.0, 0.0, 1e-14));
    EXPECT_TRUE(Near(uv.y, 2.0, 0.0, 1e-14));
    ExpectNearVec(point, Vec3D(2, 2, 0), 1e-14);

    // Without the first guess the caller's pair is the start.
    uv = Vec2D(0.9, 0.05);
    EXPECT_TRUE(flat.ClosestPoint(Vec3D(0.1, 0.6, -1), uv, point, false));
    EXPECT_TRUE(Near(uv.x, 0.1, 0.0, 1e-14));
    EXPECT_TRUE(Near(uv.y, 0.6, 0.0, 1e-14));

    // A corner of the net is found by the first guess itself.
    const CubicBezSurf poly = PolyPatch();
    const Vec2D cornerGuess = poly.FirstGuess(poly.ControlPoint(0));
    EXPECT_TRUE(Near(cornerGuess.x, 0.0, 0.0, 1e-15));
    EXPECT_TRUE(Near(cornerGuess.y, 1.0, 0.0, 1e-15));
    EXPECT_TRUE(poly.ClosestPoint(poly.ControlPoint(0), uv, point, true));
    EXPECT_TRUE(Near(uv.x, 0.0, 0.0, 1e-14));
    EXPECT_TRUE(Near(uv.y, 1.0, 0.0, 1e-14));
}

// On a curved patch a point pushed off along the unit normal projects back to its foot.
TEST(CubicBezSurfProject, ClosestPointOnCurvedPatchFindsTheFoot)
{
    const CubicBezSurf poly = PolyPatch();
    const double feet[][2] = {{0.2, 0.2}, {0.1, 0.7}, {0.6, 0.3}, {0.45, 0.05}, {0.33, 0.33}};
    for (const auto& f : feet) {
        for (const double h : {0.0, 0.05, -0.05}) {
            SCOPED_TRACE(::testing::Message() << "u=" << f[0] << " v=" << f[1] << " h=" << h);
            const Vec3D x = PolyPoint(f[0], f[1]) + PolyNormal(f[0], f[1]) * h;
            Vec2D uv;
            Vec3D point;
            EXPECT_TRUE(poly.ClosestPoint(x, uv, point, true));
            EXPECT_TRUE(Near(uv.x, f[0], 0.0, 1e-13));
            EXPECT_TRUE(Near(uv.y, f[1], 0.0, 1e-13));
            ExpectNearVec(point, PolyPoint(f[0], f[1]), 1e-13);

            // The double-double fallback on its own reaches the same answer.
            Vec2D refined(-1, -1);
            EXPECT_TRUE(poly.RefineClosestPoint(x, refined, point));
            EXPECT_TRUE(Near(refined.x, f[0], 0.0, 1e-15));
            EXPECT_TRUE(Near(refined.y, f[1], 0.0, 1e-15));
        }
    }
}

// At the centre of curvature of a bowl's apex the squared distance is flat to fourth order:
// z = (r^2)/2 about the apex and X one unit above it give f = (1 + r^4/4)/2, whose Hessian
// vanishes at the minimum. Double precision cannot converge there; the double-double fallback
// runs, and whatever it concludes the outputs stay finite and near the apex.
TEST(CubicBezSurfProject, DegenerateMinimumUsesTheFallback)
{
    const double u0 = 0.25, v0 = 0.5;
    const double uu[10] = {0, 0, 0, 0, 0, 1.0 / 3, 0, 0, 1.0 / 3, 1};
    const double vv[10] = {1, 1.0 / 3, 1.0 / 3, 0, 0, 0, 0, 0, 0, 0};
    Vec3D p[10];
    for (int k = 0; k < 10; ++k) {
        const double u = kPowU[k] / 3.0, v = kPowV[k] / 3.0;
        p[k] = Vec3D(u, v, 0.5 * (uu[k] - 2 * u0 * u + u0 * u0 + vv[k] - 2 * v0 * v + v0 * v0));
    }
    const CubicBezSurf bowl(1, p, 0);
    const long long before = CubicBezSurf::RefineRunCount();
    Vec2D uv;
    Vec3D point;
    bowl.ClosestPoint(Vec3D(u0, v0, 1), uv, point, true);
    EXPECT_GT(CubicBezSurf::RefineRunCount(), before);
    EXPECT_TRUE(Near(uv.x, u0, 0.0, 0.05));
    EXPECT_TRUE(Near(uv.y, v0, 0.0, 0.05));
    EXPECT_TRUE(Near(point.x, u0, 0.0, 0.05));
    EXPECT_TRUE(Near(point.y, v0, 0.0, 0.05));
    EXPECT_TRUE(std::isfinite(point.z));
}

TEST(CubicBezSurfProject, DoubleDoubleEvaluation)
{
    const CubicBezSurf poly = PolyPatch();
    const CubicBezSurf::DDPatch dd = poly.ToDD();
    EXPECT_EQ(dd.P[9].z, DDValue(0.25, 0.0));
    // At dyadic parameters with the binary-exact net every value is exact in double, and the
    // double-double results carry a zero low word.
    for (const auto& uv : {Vec2D(0.25, 0.5), Vec2D(0.125, 0.75), Vec2D(0.5, 0.0), Vec2D(-0.5, 1.25)}) {
        SCOPED_TRACE(::testing::Message() << "u=" << uv.x << " v=" << uv.y);
        const DDValue u(uv.x), v(uv.y);
        EXPECT_EQ(CubicBezSurf::DDEvaluate(dd, u, v).ToVec3D(), PolyPoint(uv.x, uv.y));
        EXPECT_EQ(CubicBezSurf::DDEvaluate(dd, u, v).z.lo, 0.0);
        const CubicBezSurf::DDDerivs d = CubicBezSurf::DDDerivatives(dd, u, v);
        EXPECT_EQ(d.su.ToVec3D(), Vec3D(3, 0, PolyZu(uv.x, uv.y)));
        EXPECT_EQ(d.sv.ToVec3D(), Vec3D(0, 3, PolyZv(uv.x, uv.y)));
        const CubicBezSurf::SecondDerivs expected = poly.SecondDerivatives(uv.x, uv.y);
        const CubicBezSurf::DDSecondDerivs d2 = CubicBezSurf::DDSecondDerivatives(dd, u, v);
        const double w = 1 - uv.x - uv.y;
        EXPECT_EQ(d2.suu.ToVec3D(), Vec3D(0, 0, kC * (-12 * uv.y - 9 * w + 18 * uv.x)));
        EXPECT_EQ(d2.suv.ToVec3D(), Vec3D(0, 0, kC * 3 * w));
        EXPECT_EQ(d2.svv.ToVec3D(), Vec3D(0, 0, kC * (-6 * uv.y + 3 * w)));
        EXPECT_EQ(d2.suu.ToVec3D(), expected.suu);
    }
    // Refinement on the flat patch.
    const CubicBezSurf flat = FlatPatch();
    Vec2D uv;
    Vec3D point;
    EXPECT_TRUE(flat.RefineClosestPoint(Vec3D(0.25, 0.5, 1), uv, point));
    EXPECT_TRUE(Near(uv.x, 0.25, 0.0, 1e-16));
    EXPECT_TRUE(Near(uv.y, 0.5, 0.0, 1e-16));
    ExpectNearVec(point, Vec3D(0.25, 0.5, 0), 1e-16);
}

// S(u, v) = (u, u v, 0): edge 0 (u = 0) is collapsed to the origin, so the first sub-triangle
// of the node grid has coincident points. It must not poison the flat search with NaN.
TEST(CubicBezSurfProject, CollapsedEdgeGivesFiniteParameters)
{
    // u v = (B4 / 6 + (B2 + B5) / 3) in the Bernstein basis: y control values iu iv / 6.
    Vec3D p[10];
    for (int k = 0; k < 10; ++k) p[k] = Vec3D(kPowU[k] / 3.0, kPowU[k] * kPowV[k] / 6.0, 0.0);
    const CubicBezSurf fan(1, p, 0);
    ExpectNearVec(fan.Evaluate(0.5, 0.4), Vec3D(0.5, 0.2, 0), 1e-15);
    ExpectNearVec(fan.Evaluate(0.0, 0.7), Vec3D(0, 0, 0), 1e-15);

    struct Case {
        Vec3D x;
        Vec2D expected;
    };
    const Case cases[] = {
        {{1.5, -0.5, 0.25}, {1.5, -1.0 / 3.0}},  // beyond the patch: only clamped candidates
        {{0.5, 0.1, 0.3}, {0.5, 0.2}},
        {{0.9, 0.05, -0.1}, {0.9, 0.05 / 0.9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "x=" << c.x);
        const Vec2D guess = fan.FirstGuess(c.x);
        EXPECT_TRUE(std::isfinite(guess.x) && std::isfinite(guess.y));
        const Vec2D coarse = fan.CoarseProject(c.x, Vec2D(1, 0), Vec2D(0, 1), Vec2D(0, 0), 6);
        EXPECT_TRUE(std::isfinite(coarse.x) && std::isfinite(coarse.y));
        Vec2D uv;
        Vec3D point;
        EXPECT_TRUE(fan.ClosestPoint(c.x, uv, point, true));
        EXPECT_TRUE(Near(uv.x, c.expected.x, 0.0, 1e-12));
        EXPECT_TRUE(Near(uv.y, c.expected.y, 0.0, 1e-12));
        EXPECT_TRUE(Near(point.z, 0.0, 0.0, 1e-15));
    }
    // A patch collapsed onto one point: the node points agree up to rounding, and the answer
    // must still be finite. With exactly coincident points (the zero patch) every sub-triangle
    // is skipped and the first nearest node answers.
    Vec3D same[10];
    for (Vec3D& q : same) q = Vec3D(1, 2, 3);
    const CubicBezSurf dot(1, same, 0);
    Vec2D guess = dot.FirstGuess(Vec3D(0, 0, 0));
    EXPECT_TRUE(std::isfinite(guess.x) && std::isfinite(guess.y));
    const CubicBezSurf zero;
    guess = zero.FirstGuess(Vec3D(1, 1, 1));
    EXPECT_EQ(guess.x, 0.0);
    EXPECT_EQ(guess.y, 1.0);
    // The coarse search maps node (a, b) to (b, 1 - a - b): node 0 answers (1, 0) there.
    guess = zero.CoarseProject(Vec3D(1, 1, 1), Vec2D(1, 0), Vec2D(0, 1), Vec2D(0, 0), 6);
    EXPECT_EQ(guess.x, 1.0);
    EXPECT_EQ(guess.y, 0.0);
}

TEST(CubicBezSurfProject, CoarseProjectMapsTheNodes)
{
    // Inside the whole triangle the coarse search answers the flat projection at once; deeper
    // levels only refine a clamped answer.
    const CubicBezSurf flat = FlatPatch();
    const Vec2D inside = flat.CoarseProject(Vec3D(0.3, 0.2, 4), Vec2D(1, 0), Vec2D(0, 1), Vec2D(0, 0), 6);
    EXPECT_TRUE(Near(inside.x, 0.3, 0.0, 1e-14));
    EXPECT_TRUE(Near(inside.y, 0.2, 0.0, 1e-14));
    // Outside, the answer is clamped onto the boundary edge v = 0 (along the barycentric
    // direction of the sub-triangle, so not necessarily at the orthogonal foot u = 0.4).
    const Vec2D outside = flat.CoarseProject(Vec3D(0.4, -1, 0), Vec2D(1, 0), Vec2D(0, 1), Vec2D(0, 0), 6);
    EXPECT_TRUE(Near(outside.y, 0.0, 0.0, 1e-12));
    EXPECT_GE(outside.x, 1.0 / 3.0 - 1e-12);
    EXPECT_LE(outside.x, 2.0 / 3.0 + 1e-12);
    // A sub-triangle of parameter space: only its part of the patch is searched.
    const Vec2D sub = flat.CoarseProject(Vec3D(0.3, 0.2, 0), Vec2D(0.5, 0.5), Vec2D(0.5, 0), Vec2D(1, 0), 1);
    EXPECT_GE(sub.x, 0.5 - 1e-12);
}

TEST(CubicBezSurfProject, LocatePoint)
{
    const CubicBezSurf flat = FlatPatch();
    Vec3D point;
    double u = 0.0, v = 0.0, distance = -1.0;

    // Clamped: (2, 2, 0) stops at (0.5, 0.5), through the step test, with the distance of the
    // point evaluated there.
    EXPECT_TRUE(flat.LocatePoint(Vec3D(2, 2, 0), point, u, v, distance, false, 1e-9, -1.0));
    EXPECT_TRUE(Near(u, 0.5, 0.0, 1e-12));
    EXPECT_TRUE(Near(v, 0.5, 0.0, 1e-12));
    EXPECT_TRUE(Near(distance, 1.5 * std::sqrt(2.0), 1e-12));
    // IntersectLine is the same operation.
    double u2 = 0.0, v2 = 0.0, distance2 = 0.0;
    Vec3D point2;
    EXPECT_TRUE(flat.IntersectLine(Vec3D(2, 2, 0), point2, u2, v2, distance2, false, 1e-9, -1.0));
    EXPECT_EQ(u2, u);
    EXPECT_EQ(v2, v);
    EXPECT_EQ(distance2, distance);

    // Unclamped, the plane is extended.
    EXPECT_TRUE(flat.LocatePoint(Vec3D(1.2, 0.3, 0), point, u, v, distance, true, 1e-9, -1.0));
    EXPECT_TRUE(Near(u, 1.2, 0.0, 1e-12));
    EXPECT_TRUE(Near(v, 0.3, 0.0, 1e-12));
    EXPECT_TRUE(Near(distance, 0.0, 0.0, 1e-12));

    // Factor -1: the distance tolerance is 1e-5 times the coordinate sum, here negative, so only
    // the step tolerance 1e-4 can end the search.
    const CubicBezSurf shifted = FlatPatch(Vec3D(-1, -1, 0));
    EXPECT_TRUE(shifted.LocatePoint(Vec3D(-0.7, -0.8, 0), point, u, v, distance, true, -1.0, -1.0));
    EXPECT_TRUE(Near(u, 0.3, 0.0, 1e-4));
    EXPECT_TRUE(Near(v, 0.2, 0.0, 1e-4));

    // On the curved patch with an absolute tolerance.
    const CubicBezSurf poly = PolyPatch();
    EXPECT_TRUE(poly.LocatePoint(PolyPoint(0.3, 0.45), point, u, v, distance, false, -1.0, 1e-12));
    EXPECT_TRUE(Near(u, 0.3, 0.0, 1e-11));
    EXPECT_TRUE(Near(v, 0.45, 0.0, 1e-11));
    EXPECT_LE(distance, 1e-11);
    // With a tolerance factor on the metric.
    EXPECT_TRUE(poly.LocatePoint(PolyPoint(0.6, 0.1), point, u, v, distance, false, 1e-9, -1.0));
    EXPECT_TRUE(Near(u, 0.6, 0.0, 1e-8));
    EXPECT_TRUE(Near(v, 0.1, 0.0, 1e-8));
}

TEST(CubicBezSurfProject, InvertPoint)
{
    Vec3D point;
    Vec2D uv;
    double distance = -1.0;
    // A point above the flat patch: its foot, at the height as distance.
    const CubicBezSurf flat = FlatPatch();
    EXPECT_TRUE(flat.InvertPoint(Vec3D(0.2, 0.5, 0.25), point, uv, distance, 0, 1e-9, -1.0));
    EXPECT_TRUE(Near(uv.x, 0.2, 0.0, 1e-9));
    EXPECT_TRUE(Near(uv.y, 0.5, 0.0, 1e-9));
    EXPECT_TRUE(Near(distance, 0.25, 1e-9));
    // Outside the triangle: clamped onto the hypotenuse by default, extended with option 1.
    flat.InvertPoint(Vec3D(2, 2, 0), point, uv, distance, 0, 1e-9, -1.0);
    EXPECT_TRUE(Near(uv.x + uv.y, 1.0, 0.0, 1e-12));
    EXPECT_TRUE(Near(uv.x, 0.5, 0.0, 1e-9));
    EXPECT_TRUE(Near(distance, 1.5 * std::sqrt(2.0), 1e-9));
    EXPECT_TRUE(flat.InvertPoint(Vec3D(1.2, -0.3, 0), point, uv, distance, 1, 1e-9, -1.0));
    EXPECT_TRUE(Near(uv.x, 1.2, 0.0, 1e-9));
    EXPECT_TRUE(Near(uv.y, -0.3, 0.0, 1e-9));
    // On the curved patch with an absolute tolerance: the parameters it was made from.
    const CubicBezSurf poly = PolyPatch();
    EXPECT_TRUE(poly.InvertPoint(PolyPoint(0.3, 0.45), point, uv, distance, 0, 1e-9, 1e-12));
    EXPECT_TRUE(Near(uv.x, 0.3, 0.0, 1e-10));
    EXPECT_TRUE(Near(uv.y, 0.45, 0.0, 1e-10));
    EXPECT_LE(distance, 1e-10);
    // A degenerate patch (all control points equal) has a singular system: false, outputs set.
    Vec3D same[10];
    for (Vec3D& p : same) p = Vec3D(1, 2, 3);
    EXPECT_FALSE(CubicBezSurf(1, same, 0).InvertPoint(Vec3D(1, 2, 4), point, uv, distance, 0, 1e-9, -1.0));
    EXPECT_TRUE(Near(distance, 1.0, 1e-12));
}

TEST(CubicBezSurfProject, EdgeClosestPoint)
{
    const CubicBezSurf flat = FlatPatch();
    Vec3D point;
    double t = 0.0, distance = 0.0;
    flat.EdgeClosestPoint(Vec3D(0.5, -1, 0), 1, point, t, distance, false);
    EXPECT_TRUE(Near(t, 0.5, 0.0, 1e-8));
    EXPECT_TRUE(Near(distance, 1.0, 0.0, 1e-8));

    flat.EdgeClosestPoint(Vec3D(-1, -1, 0), 1, point, t, distance, false);
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(point, flat.ControlPoint(6));
    EXPECT_TRUE(Near(distance, std::sqrt(2.0), 1e-15));
    flat.EdgeClosestPoint(Vec3D(-1, -1, 0), 1, point, t, distance, true);
    EXPECT_TRUE(Near(t, -1.0, 0.0, 1e-8));
    EXPECT_TRUE(Near(distance, 1.0, 0.0, 1e-8));

    flat.EdgeClosestPoint(Vec3D(2, 0.5, 0), 1, point, t, distance, false);
    EXPECT_EQ(t, 1.0);
    EXPECT_EQ(point, flat.ControlPoint(9));

    // Edge 2 runs from (1, 0) to (0, 1); the foot of (1, 1) is its midpoint.
    flat.EdgeClosestPoint(Vec3D(1, 1, 0), 2, point, t, distance, false);
    EXPECT_TRUE(Near(t, 0.5, 0.0, 1e-8));
    EXPECT_TRUE(Near(distance, std::sqrt(0.5), 0.0, 1e-8));

    point = Vec3D(7, 7, 7);
    t = 7.0;
    distance = 7.0;
    flat.EdgeClosestPoint(Vec3D(1, 1, 0), 3, point, t, distance, false);
    flat.EdgeClosestPoint(Vec3D(1, 1, 0), -1, point, t, distance, false);
    EXPECT_EQ(point, Vec3D(7, 7, 7));
    EXPECT_EQ(t, 7.0);
    EXPECT_EQ(distance, 7.0);
}

TEST(CubicBezSurfProject, EdgeProximity)
{
    const CubicBezSurf flat = FlatPatch();
    struct Case {
        Vec3D x;
        double tol;
        bool resolve;
        bool twoNearest;
        int mask;
        const char* what;
    };
    const Case cases[] = {
        {{0, 0, 0}, 1e-6, false, false, 3, "corner P6 hits edges 0 and 1"},
        {{0, 0, 0}, 1e-6, true, false, 3, "resolved at P6: both kept"},
        {{0, 0.5, 0}, 1e-6, true, false, 1, "middle of edge 0"},
        {{0.5, 0.5, 0}, 1e-6, false, false, 4, "middle of edge 2"},
        {{0.3, 0.3, 0}, 1e-6, false, false, 0, "interior"},
        {{0.008, 0.009, 0}, 0.01, false, false, 3, "near both edges at P6, unresolved"},
        {{0.008, 0.009, 0}, 0.01, true, false, 1, "resolved away from P6: the nearer edge 0"},
        {{0.009, 0.008, 0}, 0.01, true, false, 2, "resolved away from P6: the nearer edge 1"},
        {{0.001, 0.002, 0}, 0.01, true, false, 3, "resolved within the tolerance of P6"},
        {{0.1, 0.5, 0}, 1e-6, false, true, 5, "two nearest: edge 1 is farthest"},
        {{0.5, 0.1, 0}, 1e-6, false, true, 6, "two nearest: edge 0 is farthest"},
        {{0.2, 0.2, 0}, 1e-6, false, true, 3, "two nearest: edge 2 is farthest"},
        {{-0.005, 1.004, 0}, 0.01, false, false, 1 | 4, "beyond corner P0 within the tolerance"},
        {{-0.005, 1.004, 0}, 0.01, true, false, 5, "resolved at P0: both kept"},
        {{-0.5, -0.004, 0}, 0.01, false, false, 0, "beyond P6 on edge 1's line, far from the corner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double params[3] = {-9, -9, -9};
        EXPECT_EQ(flat.EdgeProximity(c.x, c.tol, params, c.resolve, c.twoNearest), c.mask);
        // Edge parameters: edge 0 t = 1 - v, edge 1 t = u, edge 2 t = v + (u + v - 1)/2 ... the
        // foot on x + y = 1 from (1, 0): t = (1 - x + y) / 2.
        EXPECT_TRUE(Near(params[0], 1 - c.x.y, 0.0, 1e-8));
        EXPECT_TRUE(Near(params[1], c.x.x, 0.0, 1e-8));
        EXPECT_TRUE(Near(params[2], (1 - c.x.x + c.x.y) / 2, 0.0, 1e-8));
    }
}

}  // namespace
