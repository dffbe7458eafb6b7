// Curve against cubic triangle, and the small triangle and band operations the start-point
// searches use, against closed forms: flat and graph triangles met by cubics whose height over
// the surface is built from its roots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "msh3d/intersect/bezier/bez_hull.hpp"
#include "msh3d/intersect/bezier/bez_hull_gen.hpp"
#include "msh3d/intersect/bezier/bezier_boundary.hpp"
#include "msh3d/intersect/bezier/bezier_curve.hpp"
#include "msh3d/intersect/bezier/bezier_surface.hpp"

namespace Msh3D {
namespace {

using KTools::CubicBezSurf;
using KTools::List;
using KTools::Vec3D;

constexpr double kEps = 2.22044604925e-15;
constexpr int kNodes[10][2] = {{0, 3}, {0, 2}, {1, 2}, {0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}};

// The cubic triangle through the ten nodes of g(u, v): exact when g is a polynomial of degree 3.
template <class G>
CubicBezSurf NodeTriangle(G g)
{
    Vec3D pts[10];
    for (int k = 0; k < 10; ++k) pts[k] = g(kNodes[k][0] / 3.0, kNodes[k][1] / 3.0);
    return CubicBezSurf(1, pts, 1);
}

// The cubic with power-basis coefficients a0 + a1 t + a2 t^2 + a3 t^3.
BezierCurve FromPower(const Vec3D& a0, const Vec3D& a1, const Vec3D& a2, const Vec3D& a3)
{
    const Vec3D ctrl[4] = {a0, a0 + a1 * (1.0 / 3.0), a0 + a1 * (2.0 / 3.0) + a2 * (1.0 / 3.0), a0 + a1 + a2 + a3};
    return BezierCurve(ctrl, false);
}

// Power coefficients of k (t - r1)(t - r2)(t - r3), constant first.
void RootCubic(double k, const double r[3], double out[4])
{
    out[0] = -k * r[0] * r[1] * r[2];
    out[1] = k * (r[0] * r[1] + r[0] * r[2] + r[1] * r[2]);
    out[2] = -k * (r[0] + r[1] + r[2]);
    out[3] = k;
}

// Three roots in [-0.3, 1.3], at least 0.05 apart and clear of the curve's ends.
void RandomRoots(std::mt19937& rng, double r[3])
{
    std::uniform_real_distribution<double> u01(0.0, 1.0);
    do {
        for (int k = 0; k < 3; ++k) r[k] = -0.3 + 1.6 * u01(rng);
        std::sort(r, r + 3);
    } while (r[1] - r[0] < 0.05 || r[2] - r[1] < 0.05 || std::fabs(r[0]) < 1e-3 || std::fabs(r[1]) < 1e-3 ||
             std::fabs(r[2] - 1.0) < 1e-3 || std::fabs(r[1] - 1.0) < 1e-3);
}

struct Expected {
    double u, v, t;
};

// Whether the curve crosses the surface at every meeting near the triangle at an angle whose
// sine is at least 0.3. The driver finishes one meeting per small pair with Newton on the whole
// curve and triangle: two meetings close together or a grazing one can give one point only.
bool Transversal(const BezierCurve& c, const CubicBezSurf& s, const std::vector<Expected>& all)
{
    for (const Expected& e : all) {
        if (std::min({e.u, e.v, 1.0 - e.u - e.v}) < -0.1 || e.t < -0.05 || e.t > 1.05) continue;
        if (std::fabs(c.Derivative(e.t).Normalized().Dot(s.Normal(e.u, e.v).Normalized())) < 0.3) return false;
    }
    return true;
}

// The meetings inside the triangle that must be found, and those near its boundary that may be.
void SortExpected(const std::vector<Expected>& all, std::vector<Expected>& in, std::vector<Expected>& allowed)
{
    for (const Expected& e : all) {
        if (e.t < 0.0 || e.t > 1.0) continue;
        const double margin = std::min({e.u, e.v, 1.0 - e.u - e.v});
        if (margin > 1e-6) in.push_back(e);
        if (margin > -1e-6) allowed.push_back(e);
    }
}

// Every expected meeting is found to 1e-10 in (u, v, t), and every hit is one of them.
void ExpectHits(const List<SurfHit>& hits, const std::vector<Expected>& inside,
                const std::vector<Expected>& allowed, const BezierCurve& c, const CubicBezSurf& s, int trial)
{
    for (const Expected& e : inside) {
        bool found = false;
        for (const SurfHit& h : hits)
            found = found || (std::fabs(h.third - e.t) < 1e-10 && std::fabs(h.second.u - e.u) < 1e-10 &&
                              std::fabs(h.second.v - e.v) < 1e-10);
        EXPECT_TRUE(found) << "trial " << trial << " t " << e.t << " u " << e.u << " v " << e.v;
    }
    for (const SurfHit& h : hits) {
        bool known = false;
        for (const Expected& e : allowed)
            known = known || (std::fabs(h.third - e.t) < 1e-10 && std::fabs(h.second.u - e.u) < 1e-10 &&
                              std::fabs(h.second.v - e.v) < 1e-10);
        EXPECT_TRUE(known) << "trial " << trial << " stray hit t " << h.third << " u " << h.second.u << " v "
                           << h.second.v;
        EXPECT_NEAR(h.second.w, 1.0 - h.second.u - h.second.v, 1e-15);
        EXPECT_LT((h.first - c.Evaluate(h.third)).Length(), 1e-9);
        EXPECT_LT((h.first - s.Evaluate(h.second.u, h.second.v)).Length(), 1e-9);
    }
}

TEST(SurfaceCurve, FlatTriangleMatchesTheBarycentricSolve)
{
    // The triangle O + u E1 + v E2 in a tilted plane; the curve's height over it is
    // k (t - r1)(t - r2)(t - r3) and its in-plane path a random cubic over the triangle.
    const Vec3D o(0.5, -0.2, 1.0);
    const Vec3D e1(2.0, 0.3, -0.4);
    const Vec3D e2(-0.3, 1.5, 0.8);
    const Vec3D n = e1.Cross(e2).Normalized();
    const CubicBezSurf tri = NodeTriangle([&](double u, double v) { return o + e1 * u + e2 * v; });
    std::mt19937 rng(204);
    std::uniform_real_distribution<double> u01(0.0, 1.0);
    const double tol = 1e-11;
    int inside = 0;
    for (int trial = 0; trial < 60; ++trial) {
        BezierCurve c;
        std::vector<Expected> all;
        do {
            double r[3];
            RandomRoots(rng, r);
            double h[4];
            RootCubic((trial % 2 ? 1.0 : -1.0) * (2.0 + 10.0 * u01(rng)), r, h);
            // (u, v) along the curve: a cubic path starting near the triangle's lower left.
            double pu[4], pv[4];
            for (int k = 0; k < 4; ++k) {
                pu[k] = (k == 0 ? 0.05 : 0.0) + (u01(rng) - 0.3) * (k == 1 ? 1.2 : 0.4);
                pv[k] = (k == 0 ? 0.05 : 0.0) + (u01(rng) - 0.3) * (k == 1 ? 1.2 : 0.4);
            }
            auto coeff = [&](int k) { return e1 * pu[k] + e2 * pv[k] + n * h[k] + (k == 0 ? o : Vec3D()); };
            c = FromPower(coeff(0), coeff(1), coeff(2), coeff(3));
            all.clear();
            for (const double t : r) {
                // Barycentric solve of the meeting point in the plane (Cramer on the Gram system).
                const Vec3D p = c.Evaluate(t) - o;
                const double a11 = e1.Dot(e1), a12 = e1.Dot(e2), a22 = e2.Dot(e2);
                const double b1 = e1.Dot(p), b2 = e2.Dot(p);
                const double det = a11 * a22 - a12 * a12;
                all.push_back(Expected{(b1 * a22 - a12 * b2) / det, (a11 * b2 - a12 * b1) / det, t});
            }
        } while (!Transversal(c, tri, all));
        std::vector<Expected> in, allowed;
        SortExpected(all, in, allowed);
        inside += static_cast<int>(in.size());
        ExpectHits(BezierSurface::IntersectWithCurve(tri, c, tol, kEps), in, allowed, c, tri, trial);
    }
    EXPECT_GT(inside, 30);  // the trials do exercise meetings inside the triangle
}

TEST(SurfaceCurve, CurvedGraphTriangleMatchesTheBuiltRoots)
{
    // z = f(x, y) over the parameter triangle x = u, y = v; the curve runs along a straight path
    // in (x, y) with z(t) = f(x(t), y(t)) + k (t - r1)(t - r2)(t - r3), a cubic in t.
    auto f = [](double x, double y) { return 0.3 * x * x * x - 0.5 * x * y * y + 0.6 * y * y - 0.4 * x + 0.1; };
    const CubicBezSurf tri = NodeTriangle([&](double u, double v) { return Vec3D(u, v, f(u, v)); });
    std::mt19937 rng(2041);
    std::uniform_real_distribution<double> u01(0.0, 1.0);
    const double tol = 1e-11;
    int inside = 0;
    for (int trial = 0; trial < 60; ++trial) {
        BezierCurve c;
        std::vector<Expected> all;
        do {
            double r[3];
            RandomRoots(rng, r);
            double h[4];
            RootCubic((trial % 2 ? 1.0 : -1.0) * (2.0 + 10.0 * u01(rng)), r, h);
            const double x0 = -0.1 + 0.5 * u01(rng), y0 = -0.1 + 0.5 * u01(rng);
            const double dx = 0.8 * (u01(rng) - 0.3), dy = 0.8 * (u01(rng) - 0.3);
            // The curve through four of its points: exact, as z(t) is a cubic.
            Vec3D onPath[4];
            for (int k = 0; k < 4; ++k) {
                const double t = k / 3.0;
                const double x = x0 + dx * t, y = y0 + dy * t;
                onPath[k] = Vec3D(x, y, f(x, y) + h[0] + t * (h[1] + t * (h[2] + t * h[3])));
            }
            c = BezierCurve(onPath, true);
            all.clear();
            for (const double t : r) all.push_back(Expected{x0 + dx * t, y0 + dy * t, t});
        } while (!Transversal(c, tri, all));
        std::vector<Expected> in, allowed;
        SortExpected(all, in, allowed);
        inside += static_cast<int>(in.size());
        ExpectHits(BezierSurface::IntersectWithCurve(tri, c, tol, kEps), in, allowed, c, tri, trial);
    }
    EXPECT_GT(inside, 30);
}

TEST(SurfaceCurve, CurveDippingThroughASmallPartOfTheTriangle)
{
    // A nearly vertical curve that goes down through the graph, comes back up and goes down
    // again, all over a small patch of the triangle: three steep meetings close together in
    // (u, v), far apart along the curve. The curve starts inside the triangle's hull, leaves it
    // and comes back; the clip of the first step must keep that start.
    auto f = [](double x, double y) { return 0.3 * x * x * x - 0.5 * x * y * y + 0.6 * y * y - 0.4 * x + 0.1; };
    const CubicBezSurf tri = NodeTriangle([&](double u, double v) { return Vec3D(u, v, f(u, v)); });
    const double x0 = 0.249, y0 = 0.249, dx = -0.064, dy = -0.054;
    const double r[3] = {0.047, 0.265, 0.531};
    double h[4];
    RootCubic(8.0, r, h);
    Vec3D onPath[4];
    for (int k = 0; k < 4; ++k) {
        const double t = k / 3.0;
        const double x = x0 + dx * t, y = y0 + dy * t;
        onPath[k] = Vec3D(x, y, f(x, y) + h[0] + t * (h[1] + t * (h[2] + t * h[3])));
    }
    const BezierCurve c(onPath, true);
    std::vector<Expected> all;
    for (const double t : r) all.push_back(Expected{x0 + dx * t, y0 + dy * t, t});
    ExpectHits(BezierSurface::IntersectWithCurve(tri, c, 1e-11, kEps), all, all, c, tri, 0);

    // A curve of the same kind whose first clip against the triangle's hull must keep its start
    // although the curve slopes into the hull at the hull's first crossing: it starts inside,
    // leaves and comes back. All three meetings are found.
    const Vec3D ctrl[4] = {Vec3D(0.24918016029728182, 0.24912682253350157, 0.02096807894241829),
                           Vec3D(0.22782597448849054, 0.23127882652371998, 0.14559741234670467),
                           Vec3D(0.20647178867969898, 0.21343083051393796, -0.30119223109554383),
                           Vec3D(0.1851176028709077, 0.19558283450415634, 0.71578160829222659)};
    const BezierCurve dip(ctrl, false);
    Vec3D net[10];
    for (int k = 0; k < 10; ++k) net[k] = tri.ControlPoint(k);
    BezHullGen gen;
    gen.BuildTriangle(net);
    const BezHull hull(gen, 0);
    const KTools::UPair<double> range = BezHull::ClipCurveRange(dip, hull, 1e-11, kEps);
    int inside = 0;
    for (double t = 0.0; t <= 1.0; t += 1.0 / 64.0)
        if (hull.Contains(dip.Evaluate(t), 1e-12)) {
            ++inside;
            EXPECT_LE(range.first, t);
            EXPECT_GE(range.second, t);
        }
    EXPECT_GT(inside, 0);
    ASSERT_TRUE(hull.Contains(dip.Evaluate(0.0), 1e-12));
    const List<SurfHit> hits = BezierSurface::IntersectWithCurve(tri, dip, 1e-11, kEps);
    for (const double t : {0.0472177, 0.264619, 0.531182}) {
        bool found = false;
        for (const SurfHit& hit : hits) found = found || std::fabs(hit.third - t) < 1e-6;
        EXPECT_TRUE(found) << t;
    }
    for (const SurfHit& hit : hits) {
        EXPECT_LT((hit.first - dip.Evaluate(hit.third)).Length(), 1e-10);
        EXPECT_LT((hit.first - tri.Evaluate(hit.second.u, hit.second.v)).Length(), 1e-10);
    }
}

TEST(SurfaceCurve, MissesStraightCurvesAndEndSnaps)
{
    auto f = [](double x, double y) { return 0.3 * x * x * x - 0.5 * x * y * y + 0.6 * y * y - 0.4 * x + 0.1; };
    const CubicBezSurf tri = NodeTriangle([&](double u, double v) { return Vec3D(u, v, f(u, v)); });
    const double tol = 1e-9;
    auto line = [](const Vec3D& a, const Vec3D& b) {
        const Vec3D pts[4] = {a, a + (b - a) * (1.0 / 3.0), a + (b - a) * (2.0 / 3.0), b};
        return BezierCurve(pts, false);
    };
    // Far above the triangle, and beside it: nothing.
    EXPECT_EQ(BezierSurface::IntersectWithCurve(tri, line(Vec3D(0.2, 0.2, 5), Vec3D(0.3, 0.2, 6)), tol, kEps).Count(),
              0);
    EXPECT_EQ(BezierSurface::IntersectWithCurve(tri, line(Vec3D(0.8, 0.8, -2), Vec3D(0.8, 0.8, 2)), tol, kEps).Count(),
              0);
    // A line passing just above the top of a cap, through the control net's hull (which bulges
    // above the cap) but missing the surface: no meeting, although the subdivision reaches a
    // Newton finish there.
    const CubicBezSurf cap = NodeTriangle(
        [](double u, double v) { return Vec3D(u, v, 1.0 - 2.0 * ((u - 0.3) * (u - 0.3) + (v - 0.3) * (v - 0.3))); });
    for (const double gap : {1e-4})
        for (const double angle : {0.0, 0.7, 2.0}) {
            const Vec3D dir(std::cos(angle), std::sin(angle), 0.0);
            const Vec3D top(0.3, 0.3, 1.0 + gap);
            EXPECT_EQ(BezierSurface::IntersectWithCurve(cap, line(top - dir * 0.2, top + dir * 0.2), tol, kEps).Count(),
                      0)
                << gap << " " << angle;
        }
    // A straight curve (its hull a segment) through the graph: one meeting at (x, y, f).
    for (const double x : {0.1, 0.35, 0.6}) {
        for (const double y : {0.05, 0.3}) {
            const List<SurfHit> hits =
                BezierSurface::IntersectWithCurve(tri, line(Vec3D(x, y, -2), Vec3D(x, y, 2)), tol, kEps);
            ASSERT_GE(hits.Count(), 1) << x << " " << y;
            for (const SurfHit& hit : hits) {
                EXPECT_NEAR(hit.second.u, x, 1e-10);
                EXPECT_NEAR(hit.second.v, y, 1e-10);
                EXPECT_NEAR(hit.third, (f(x, y) + 2.0) / 4.0, 1e-10);
            }
        }
    }
    // A curve starting 0.4 tol above the surface and leaving it: the Newton meeting lies just
    // before the start, within tol of it, and is reported at t = 0 exactly, its point on the
    // surface (the mean of the two Newton points), not the curve's start.
    const Vec3D start(0.3, 0.2, f(0.3, 0.2) + 0.4 * tol);
    const Vec3D up[4] = {start, start + Vec3D(0.02, 0.0, 0.3), start + Vec3D(0.03, 0.01, 0.6),
                         start + Vec3D(0.05, 0.0, 0.9)};
    const List<SurfHit> snapped = BezierSurface::IntersectWithCurve(tri, BezierCurve(up, false), tol, kEps);
    ASSERT_GE(snapped.Count(), 1);
    for (const SurfHit& hit : snapped) {
        EXPECT_EQ(hit.third, 0.0);
        EXPECT_LT((hit.first - start).Length(), tol);
        EXPECT_GT((hit.first - start).Length(), 0.1 * tol);
        EXPECT_NEAR(hit.first.z, f(hit.first.x, hit.first.y), 0.1 * tol);
    }
}

TEST(SurfaceCurve, CurveLyingInTheTriangleGivesOnlyItsEnds)
{
    const Vec3D o(0.5, -0.2, 1.0);
    const Vec3D e1(2.0, 0.3, -0.4);
    const Vec3D e2(-0.3, 1.5, 0.8);
    const CubicBezSurf tri = NodeTriangle([&](double u, double v) { return o + e1 * u + e2 * v; });
    const double tol = 1e-9;
    // A bent curve in the plane from (u, v) = (0.1, 0.2) to (0.5, 0.3).
    const double uv[4][2] = {{0.1, 0.2}, {0.3, 0.05}, {0.35, 0.5}, {0.5, 0.3}};
    Vec3D pts[4];
    for (int k = 0; k < 4; ++k) pts[k] = o + e1 * uv[k][0] + e2 * uv[k][1];
    const BezierCurve c(pts, false);
    const List<SurfHit> hits = BezierSurface::IntersectWithCurve(tri, c, tol, kEps);
    bool sawStart = false, sawEnd = false;
    for (const SurfHit& h : hits) {
        ASSERT_TRUE(h.third == 0.0 || h.third == 1.0) << h.third;
        const int end = h.third == 0.0 ? 0 : 3;
        (end == 0 ? sawStart : sawEnd) = true;
        EXPECT_NEAR(h.second.u, uv[end][0], 1e-9);
        EXPECT_NEAR(h.second.v, uv[end][1], 1e-9);
        EXPECT_LT((h.first - pts[end]).Length(), tol);
    }
    EXPECT_TRUE(sawStart);
    EXPECT_TRUE(sawEnd);
}

TEST(SurfaceParams, PlanarParamsIsTheFootInTheCornerPlane)
{
    // Corners 6 (w = 1), 0 (v = 1), 9 (u = 1) of a curved triangle; the inner points do not count.
    const Vec3D A(1.0, 0.5, -0.2), B(0.2, 2.0, 0.4), C(2.5, 0.8, 0.1);
    const CubicBezSurf tri = NodeTriangle([&](double u, double v) {
        return A * (1.0 - u - v) + B * v + C * u + Vec3D(0.0, 0.0, 3.0 * u * v * (1.0 - u - v));
    });
    const Vec3D n = (B - A).Cross(C - A).Normalized();
    for (const double u : {0.2, -0.3, 0.7}) {
        for (const double v : {0.1, 0.6, 1.2}) {
            const Vec3D p = A * (1.0 - u - v) + B * v + C * u + n * 0.7;
            const SurfParCrd q = BezierSurface::PlanarParams(tri, p);
            EXPECT_NEAR(q.u, u, 1e-13);
            EXPECT_NEAR(q.v, v, 1e-13);
            EXPECT_NEAR(q.w, 1.0 - u - v, 1e-13);
        }
    }
}

TEST(SurfaceParams, DomainLimitAndSplitEnds)
{
    // |S_u| = 4, |S_v| = 2, |S_d| = |S_u + S_v| / sqrt(2) = sqrt(10): the limits are powers of two
    // for u and v, so "exactly at the limit" is exact.
    const CubicBezSurf s = NodeTriangle([](double u, double v) { return Vec3D(4.0 * u, 2.0 * v, 0.0); });
    EXPECT_TRUE(BezierSurface::InsideDomain(s, SurfParCrd{-0.25, 0.5, 0.75}, 1.0));
    EXPECT_FALSE(BezierSurface::InsideDomain(s, SurfParCrd{-0.2500001, 0.5, 0.7500001}, 1.0));
    EXPECT_TRUE(BezierSurface::InsideDomain(s, SurfParCrd{0.5, -0.5, 1.0}, 1.0));
    EXPECT_FALSE(BezierSurface::InsideDomain(s, SurfParCrd{0.5, -0.5000001, 1.0000001}, 1.0));
    // A triangle that does not move along u: any negative u passes.
    const CubicBezSurf flatU = NodeTriangle([](double, double v) { return Vec3D(0.0, v, v * v); });
    EXPECT_TRUE(BezierSurface::InsideDomain(flatU, SurfParCrd{-5.0, 0.5, 5.5}, 1e-9));

    // Split at 0: a left part that is the start point only and the whole curve on the right;
    // at 1 the reverse.
    const Vec3D pts[4] = {Vec3D(0, 0, 0), Vec3D(1, 2, 0), Vec3D(3, -1, 1), Vec3D(4, 0, 2)};
    const BezierCurve c(pts, false);
    BezierCurve parts[2];
    c.Split(0.0, parts);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(parts[0].ctrl[k], pts[0]);
        EXPECT_EQ(parts[1].ctrl[k], pts[k]);
    }
    c.Split(1.0, parts);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(parts[0].ctrl[k], pts[k]);
        EXPECT_EQ(parts[1].ctrl[k], pts[3]);
    }
}

TEST(EdgeFrame, ClassifyBySideOnTheBandAndBeyondTheEnds)
{
    // A bent edge curve in the plane z = 0 with the surface normal +z all along: the band is the
    // vertical wall over the curve, and the surface lies to the left of the curve.
    const Vec3D pts[4] = {{0, 0, 0}, {1, 0.6, 0}, {2, -0.4, 0}, {3, 0.2, 0}};
    const BezierCurve c(pts, false);
    const Vec3D up(0, 0, 1);
    const EdgeFrame band(c, up, up, up, up);
    const double tol = 1e-6;
    for (const double t : {0.1, 0.35, 0.5, 0.8, 0.95}) {
        const Vec3D foot = c.Evaluate(t);
        const Vec3D left = up.Cross(c.Derivative(t)).Normalized();
        for (const double height : {0.0, 0.4, -0.7}) {
            const Vec3D base = foot + up * height;
            EXPECT_EQ(band.Classify(base + left * 0.01, tol), 0) << t << " " << height;
            EXPECT_EQ(band.Classify(base - left * 0.01, tol), 1) << t << " " << height;
            EXPECT_EQ(band.Classify(base + left * (0.2 * tol), tol), 2) << t << " " << height;
            EXPECT_EQ(band.Classify(base - left * (0.2 * tol), tol), 2) << t << " " << height;
            EXPECT_EQ(band.Classify(base + left * (2.0 * tol), tol), 0) << t << " " << height;
        }
    }
    // Beyond the start, on the extension of the band within tol / 2 of its end plane: 2 by the
    // end plane alone; off it, by the end plane's side.
    const Vec3D back = pts[0] - c.Derivative(0.0).Normalized() * 0.5;
    const Vec3D left0 = up.Cross(c.Derivative(0.0)).Normalized();
    EXPECT_EQ(band.Classify(back + left0 * (0.3 * tol), tol), 2);
    EXPECT_EQ(band.Classify(back + left0 * 0.1, tol), 0);
    EXPECT_EQ(band.Classify(back - left0 * 0.1, tol), 1);
    const Vec3D past = pts[3] + c.Derivative(1.0).Normalized() * 0.5;
    const Vec3D left1 = up.Cross(c.Derivative(1.0)).Normalized();
    EXPECT_EQ(band.Classify(past - left1 * (0.3 * tol), tol), 2);
    EXPECT_EQ(band.Classify(past + left1 * 0.1, tol), 0);
    EXPECT_EQ(band.Classify(past - left1 * 0.1, tol), 1);
}

}  // namespace
}  // namespace Msh3D
