// The edge-against-surface cases of the crossing search on patches whose meetings are known by
// hand: the unit right triangle in z = 0, a cubic graph over it, straight and curved edges
// placed to meet them at chosen points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "msh3d/intersect/bezier/surface_patch.hpp"

namespace Msh3D {
namespace {

using KTools::CubicBezSurf;
using KTools::Vec3D;
using StartPoints = SurfacePatch::StartPoints;

constexpr double kTol = 1e-9;
constexpr int kThirds[10][2] = {{0, 3}, {0, 2}, {1, 2}, {0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}};

// The affine triangle with corners c0 (v = 1), c1 (w = 1), c2 (u = 1).
CubicBezSurf FlatTriangle(const Vec3D& c0, const Vec3D& c1, const Vec3D& c2)
{
    Vec3D pts[10];
    for (int i = 0; i < 10; ++i)
        pts[i] = c1 + (c2 - c1) * (kThirds[i][0] / 3.0) + (c0 - c1) * (kThirds[i][1] / 3.0);
    return CubicBezSurf(1, pts, 0);
}

double Graph(double x, double y) { return 0.3 * x * x * x - 0.5 * x * y * y + 0.6 * y * y - 0.4 * x + 0.1; }

// z = Graph(x, y) over the unit right triangle (x = u, y = v): exact through its ten nodes.
CubicBezSurf GraphTriangle()
{
    Vec3D pts[10];
    for (int i = 0; i < 10; ++i) {
        const double u = kThirds[i][0] / 3.0, v = kThirds[i][1] / 3.0;
        pts[i] = Vec3D(u, v, Graph(u, v));
    }
    return CubicBezSurf(1, pts, 1);
}

// The unit right triangle in z = 0: corner 0 (0, 1, 0), corner 1 the origin, corner 2 (1, 0, 0).
CubicBezSurf UnitTriangle() { return FlatTriangle(Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0)); }

// A patch whose edge 1 runs straight from a to b (its corners 1 and 2); its third corner apex.
CubicBezSurf WithStraightEdge(const Vec3D& a, const Vec3D& b, const Vec3D& apex) { return FlatTriangle(apex, a, b); }

void ExpectCoord(const SurfParCrd& p, double u, double v, double tol)
{
    EXPECT_NEAR(p.u, u, tol);
    EXPECT_NEAR(p.v, v, tol);
    EXPECT_NEAR(p.w, 1.0 - u - v, tol);
}

// Both patches with their hulls and edge curves, as the crossing search leaves them.
struct Pair {
    SurfacePatch e;
    SurfacePatch s;
    Pair(const CubicBezSurf& edgePatch, const CubicBezSurf& surfacePatch) : e(edgePatch, 1), s(surfacePatch, 2)
    {
        e.Hull();
        e.BuildEdgeHulls();
        s.Hull();
        s.BuildEdgeHulls();
    }
    const BezHull& EdgeHull(int k) const { return *e.EdgeHulls[k]; }
};

TEST(EdgeCrossingCases, PatchZeroToleranceFollowsTheLargestCoordinates)
{
    // 2.22044604925e-14 times the sum over the axes of the largest |coordinate|: 0 at the origin.
    Vec3D origin[10];
    EXPECT_EQ(SurfacePatch(CubicBezSurf(1, origin, 0), 4).ZeroTol, 0.0);
    const SurfacePatch graph(GraphTriangle(), 5);
    double largest[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 10; ++i) {
        const Vec3D& p = graph.Surface.ControlPoint(i);
        largest[0] = std::max(largest[0], std::fabs(p.x));
        largest[1] = std::max(largest[1], std::fabs(p.y));
        largest[2] = std::max(largest[2], std::fabs(p.z));
    }
    EXPECT_DOUBLE_EQ(graph.ZeroTol, 2.22044604925e-14 * (1.0 + 1.0 + largest[2]));
    EXPECT_FALSE(graph.EdgeCurvesBuilt);
    EXPECT_FALSE(graph.SurfaceHull);
}

TEST(EdgeCrossingCases, StraightEdgeAgainstCurvedPatch)
{
    const CubicBezSurf graph = GraphTriangle();
    const Vec3D c1 = graph.ControlPoint(6);
    const Vec3D c2 = graph.ControlPoint(9);
    {
        // Both ends on corners of s: the two corner points only.
        Pair p(WithStraightEdge(c1, c2, Vec3D(0.5, -1.0, 0.3)), graph);
        ASSERT_EQ(p.s.Hull()->kind, 2);
        ASSERT_EQ(p.EdgeHull(1).kind, 0);
        StartPoints out;
        p.e.StraightEdgeCrossings(0, p.s, p.EdgeHull(1), p.e.EdgeCurve(1), kTol, out);
        ASSERT_EQ(out.Count(), 2);
        EXPECT_EQ(out[0].ParamB, SurfacePatch::CornerCoordinate(1));
        EXPECT_EQ(out[0].ParamA, SurfacePatch::EdgeCoordinate(1, 0.0));
        EXPECT_EQ(out[1].ParamA, SurfacePatch::EdgeCoordinate(1, 1.0));
        EXPECT_EQ(out[1].ParamB, SurfacePatch::CornerCoordinate(2));
        EXPECT_LT((out[0].Point - c1).Length(), kTol);
        EXPECT_LT((out[1].Point - c2).Length(), kTol);
        EXPECT_EQ(out[0].FlagsB & 0x07, 0x03);  // corner 1 of s
        EXPECT_EQ(out[1].FlagsB & 0x07, 0x06);  // corner 2 of s
    }
    for (const double x : {0.2, 0.45}) {
        const double y = 0.3;
        {
            // Through the graph: one crossing at (x, y, f(x, y)), segment parameter (f + 2) / 4.
            Pair p(WithStraightEdge(Vec3D(x, y, -2.0), Vec3D(x, y, 2.0), Vec3D(x + 1.0, y, 0.0)), graph);
            StartPoints out;
            p.e.StraightEdgeCrossings(0, p.s, p.EdgeHull(1), p.e.EdgeCurve(1), kTol, out);
            ASSERT_GE(out.Count(), 1) << x;
            for (const SurfacePatch::StartPoint& sp : out) {
                EXPECT_NEAR((sp.Point - Vec3D(x, y, Graph(x, y))).Length(), 0.0, 1e-9);
                ExpectCoord(sp.ParamB, x, y, 1e-9);
                ExpectCoord(sp.ParamA, SurfacePatch::EdgeCoordinate(1, (Graph(x, y) + 2.0) / 4.0).u,
                            SurfacePatch::EdgeCoordinate(1, (Graph(x, y) + 2.0) / 4.0).v, 1e-9);
                EXPECT_EQ(sp.PatchA, 1);
                EXPECT_EQ(sp.PatchB, 2);
            }
        }
        {
            // Starting on the surface: the end itself, at parameter 0.
            const Vec3D onSurface(x, y, Graph(x, y));
            Pair p(WithStraightEdge(onSurface, Vec3D(x, y, 1.5), Vec3D(x + 1.0, y, 0.0)), graph);
            StartPoints out;
            p.e.StraightEdgeCrossings(1, p.s, p.EdgeHull(1), p.e.EdgeCurve(1), kTol, out);
            ASSERT_GE(out.Count(), 1);
            EXPECT_EQ(out[0].ParamB, SurfacePatch::EdgeCoordinate(1, 0.0));  // side 1: the edge's side is B
            ExpectCoord(out[0].ParamA, x, y, 1e-9);
            EXPECT_EQ(out[0].PatchA, 2);
            for (const SurfacePatch::StartPoint& sp : out) EXPECT_LT((sp.Point - onSurface).Length(), 1e-9);
        }
    }
}

TEST(EdgeCrossingCases, ProjectionSnapsToTheEdgesOfThePatch)
{
    SurfacePatch s(UnitTriangle(), 3);
    const double tol = 1e-6;
    // Near edge 0 (u = 0): on it.
    BezierSurface::Projection y = SurfacePatch::ProjectToPatch(s, Vec3D(0.3 * tol, 0.4, 0.2), tol);
    EXPECT_EQ(y.par.u, 0.0);
    EXPECT_NEAR(y.par.v, 0.4, 1e-12);
    EXPECT_EQ(y.par.w, 1.0 - y.par.v);
    EXPECT_EQ(y.point.x, 0.0);
    // Near edge 1 (v = 0) and near the hypotenuse (w = 0).
    y = SurfacePatch::ProjectToPatch(s, Vec3D(0.7, -0.3 * tol, -0.1), tol);
    EXPECT_EQ(y.par.v, 0.0);
    EXPECT_NEAR(y.par.u, 0.7, 1e-12);
    y = SurfacePatch::ProjectToPatch(s, Vec3D(0.6 + 0.2 * tol, 0.4 + 0.2 * tol, 0.3), tol);
    EXPECT_NEAR(y.par.u + y.par.v, 1.0, 1e-15);
    EXPECT_NEAR(y.point.x + y.point.y, 1.0, 1e-15);
    // Inside, away from the edges: the closest point as it is.
    y = SurfacePatch::ProjectToPatch(s, Vec3D(0.25, 0.35, 0.5), tol);
    ExpectCoord(y.par, 0.25, 0.35, 1e-12);
    EXPECT_NEAR(y.point.z, 0.0, 1e-15);
}

TEST(EdgeCrossingCases, EdgesThroughAFlatPatch)
{
    // A straight edge through the unit triangle at (0.3, 0.2): parameter 0.4 along it.
    {
        const Vec3D hit(0.3, 0.2, 0.0);
        const Vec3D dir(0.1, -0.2, 1.0);
        Pair p(WithStraightEdge(hit - dir * 0.4, hit + dir * 0.6, Vec3D(2, 2, 2)), UnitTriangle());
        ASSERT_EQ(p.s.Hull()->kind, 1);
        StartPoints out;
        p.e.StraightEdgeFlatCrossing(0, p.s, p.EdgeHull(1), p.e.EdgeCurve(1), kTol, out);
        ASSERT_EQ(out.Count(), 1);
        EXPECT_LT((out[0].Point - hit).Length(), 1e-12);
        ExpectCoord(out[0].ParamB, 0.3, 0.2, 1e-12);
        const SurfParCrd a = SurfacePatch::EdgeCoordinate(1, 0.4);
        ExpectCoord(out[0].ParamA, a.u, a.v, 1e-12);
    }
    // A curved edge whose height over z = 0 is 2 (t - 0.3)(t + 1)(t - 1.6): one crossing, at
    // t = 0.3, over (x, y) = (0.1 + 0.5 t, 0.2 + 0.1 t).
    {
        auto point = [](double t) {
            return Vec3D(0.1 + 0.5 * t, 0.2 + 0.1 * t, 2.0 * (t - 0.3) * (t + 1.0) * (t - 1.6));
        };
        Vec3D pts[10];
        for (int i = 0; i < 10; ++i) pts[i] = Vec3D(kThirds[i][0] / 3.0, kThirds[i][1] / 3.0 + 1.0, 3.0);
        // Edge 1 of the edge patch (nodes 6, 7, 8, 9) passes through the curve's thirds.
        for (int k = 0; k < 4; ++k) pts[6 + k] = point(k / 3.0);
        Pair p(CubicBezSurf(1, pts, 1), UnitTriangle());
        ASSERT_NE(p.EdgeHull(1).kind, 0);
        StartPoints out;
        p.e.CurvedEdgeFlatCrossings(0, p.s, p.EdgeHull(1), p.e.EdgeCurve(1), kTol, out);
        ASSERT_EQ(out.Count(), 1);
        EXPECT_LT((out[0].Point - point(0.3)).Length(), 1e-9);
        ExpectCoord(out[0].ParamB, 0.25, 0.23, 1e-9);
        const SurfParCrd a = SurfacePatch::EdgeCoordinate(1, 0.3);
        ExpectCoord(out[0].ParamA, a.u, a.v, 1e-9);
    }
}

TEST(EdgeCrossingCases, CurvedEdgeAgainstCurvedPatch)
{
    // A curved edge down through the graph at (0.3, 0.25): the height over the graph along the
    // edge is -3 (t - 0.4)(t + 0.5)(t - 1.5), one crossing at t = 0.4.
    auto along = [](double t) { return Vec3D(0.2 + 0.25 * t, 0.35 - 0.25 * t, 0.0); };
    auto point = [&](double t) {
        const Vec3D xy = along(t);
        return Vec3D(xy.x, xy.y, Graph(xy.x, xy.y) - 3.0 * (t - 0.4) * (t + 0.5) * (t - 1.5));
    };
    Vec3D pts[10];
    for (int i = 0; i < 10; ++i) pts[i] = Vec3D(kThirds[i][0] / 3.0 - 2.0, kThirds[i][1] / 3.0, 1.0 + kThirds[i][0]);
    for (int k = 0; k < 4; ++k) pts[6 + k] = point(k / 3.0);
    Pair p(CubicBezSurf(1, pts, 1), GraphTriangle());
    StartPoints out;
    p.e.CurvedEdgeCrossings(0, p.s, p.EdgeHull(1), p.e.EdgeCurve(1), kTol, out);
    ASSERT_GE(out.Count(), 1);
    for (const SurfacePatch::StartPoint& sp : out) {
        EXPECT_LT((sp.Point - point(0.4)).Length(), 1e-9);
        ExpectCoord(sp.ParamB, 0.3, 0.25, 1e-9);
        const SurfParCrd a = SurfacePatch::EdgeCoordinate(1, 0.4);
        ExpectCoord(sp.ParamA, a.u, a.v, 1e-9);
        EXPECT_EQ(sp.FlagsA, 0x22);  // on edge 1 of the edge patch
        EXPECT_EQ(sp.FlagsB, 0);     // inside the surface patch
    }
}

TEST(EdgeCrossingCases, StraightEdgeInThePlaneOfAFlatPatch)
{
    {
        // From outside to outside across the unit triangle along y = 0.2: its crossings with
        // edge 0 (x = 0) and with the hypotenuse (x = 0.8), no end points.
        Pair p(WithStraightEdge(Vec3D(-0.5, 0.2, 0), Vec3D(1.5, 0.2, 0), Vec3D(0.5, 2.0, 1.0)), UnitTriangle());
        StartPoints out;
        p.e.StraightEdgeFlatCrossing(0, p.s, p.EdgeHull(1), p.e.EdgeCurve(1), kTol, out);
        ASSERT_EQ(out.Count(), 2);
        EXPECT_LT((out[0].Point - Vec3D(0.0, 0.2, 0)).Length(), 1e-12);
        ExpectCoord(out[0].ParamB, 0.0, 0.2, 1e-12);
        ExpectCoord(out[0].ParamA, SurfacePatch::EdgeCoordinate(1, 0.25).u, SurfacePatch::EdgeCoordinate(1, 0.25).v,
                    1e-12);
        EXPECT_LT((out[1].Point - Vec3D(0.8, 0.2, 0)).Length(), 1e-12);
        ExpectCoord(out[1].ParamB, 0.8, 0.2, 1e-12);
        ExpectCoord(out[1].ParamA, SurfacePatch::EdgeCoordinate(1, 0.65).u, SurfacePatch::EdgeCoordinate(1, 0.65).v,
                    1e-12);
        EXPECT_EQ(out[0].FlagsB & 0x07, 0x01);
        EXPECT_EQ(out[1].FlagsB & 0x07, 0x04);
    }
    {
        // Starting inside at (0.2, 0.2): the crossing with the hypotenuse and the inside end.
        Pair p(WithStraightEdge(Vec3D(0.2, 0.2, 0), Vec3D(1.5, 0.2, 0), Vec3D(0.5, 2.0, 1.0)), UnitTriangle());
        StartPoints out;
        p.e.StraightEdgeFlatCrossing(0, p.s, p.EdgeHull(1), p.e.EdgeCurve(1), kTol, out);
        ASSERT_EQ(out.Count(), 2);
        EXPECT_LT((out[0].Point - Vec3D(0.8, 0.2, 0)).Length(), 1e-12);
        EXPECT_LT((out[1].Point - Vec3D(0.2, 0.2, 0)).Length(), 1e-12);
        ExpectCoord(out[1].ParamB, 0.2, 0.2, 1e-12);
        EXPECT_EQ(out[1].ParamA, SurfacePatch::EdgeCoordinate(1, 0.0));
        EXPECT_EQ(out[1].FlagsB, 0);
    }
}

TEST(EdgeCrossingCases, StraightEdgesOnOneLine)
{
    const CubicBezSurf s = UnitTriangle();
    {
        // Along edge 1 of the triangle (y = 0) from x = 0.25 to x = 2: the triangle's corner
        // (1, 0, 0) as a corner point, the edge's own start as a shared-edge point.
        Pair p(WithStraightEdge(Vec3D(0.25, 0, 0), Vec3D(2, 0, 0), Vec3D(1, -1, 0.5)), s);
        StartPoints out;
        p.e.StraightEdgeFlatCrossing(0, p.s, p.EdgeHull(1), p.e.EdgeCurve(1), kTol, out);
        ASSERT_EQ(out.Count(), 2);
        EXPECT_LT((out[0].Point - Vec3D(1, 0, 0)).Length(), 1e-15);
        EXPECT_EQ(out[0].ParamB, SurfacePatch::CornerCoordinate(2));
        EXPECT_FALSE(out[0].SharedEdge);
        EXPECT_LT((out[1].Point - Vec3D(0.25, 0, 0)).Length(), 1e-15);
        ExpectCoord(out[1].ParamB, 0.25, 0.0, 1e-15);
        EXPECT_EQ(out[1].ParamA, SurfacePatch::EdgeCoordinate(1, 0.0));
        EXPECT_TRUE(out[1].SharedEdge);

        // The overlap alone gives both ends of the common stretch [0.25, 1].
        StartPoints both;
        p.e.CollinearEdgeOverlap(0, p.s, p.EdgeHull(1), *p.s.EdgeHulls[1], 1, false, false, kTol, both);
        ASSERT_EQ(both.Count(), 2);
        EXPECT_LT((both[0].Point - Vec3D(0.25, 0, 0)).Length(), 1e-15);
        EXPECT_LT((both[1].Point - Vec3D(1, 0, 0)).Length(), 1e-15);
        ExpectCoord(both[1].ParamB, 1.0, 0.0, 1e-15);
        const SurfParCrd a = SurfacePatch::EdgeCoordinate(1, 0.75 / 1.75);
        ExpectCoord(both[1].ParamA, a.u, a.v, 1e-15);
        for (const SurfacePatch::StartPoint& sp : both) EXPECT_TRUE(sp.SharedEdge);
    }
    {
        // Meeting end to end at (1, 0, 0): a common stretch of zero length gives nothing.
        Pair p(WithStraightEdge(Vec3D(1, 0, 0), Vec3D(2, 0, 0), Vec3D(1.5, -1, 0.5)), s);
        StartPoints out;
        p.e.CollinearEdgeOverlap(0, p.s, p.EdgeHull(1), *p.s.EdgeHulls[1], 1, false, false, kTol, out);
        EXPECT_EQ(out.Count(), 0);
    }
}

TEST(EdgeCrossingCases, CurvedEdgeInThePlaneOfAFlatPatch)
{
    // A curve in z = 0 from (-0.5, 0.3) to (0.3, 0.5) with x linear in t: it crosses edge 0 of
    // the unit triangle (x = 0) at t = 0.625 and ends inside.
    const Vec3D ctrl[4] = {Vec3D(-0.5, 0.3, 0), Vec3D(-0.5 + 0.8 / 3.0, 0.6, 0), Vec3D(-0.5 + 1.6 / 3.0, 0.55, 0),
                           Vec3D(0.3, 0.5, 0)};
    auto bezier = [&](double t) {
        const double s = 1.0 - t;
        return ctrl[0] * (s * s * s) + ctrl[1] * (3.0 * s * s * t) + ctrl[2] * (3.0 * s * t * t) +
               ctrl[3] * (t * t * t);
    };
    Vec3D pts[10];
    for (int i = 0; i < 10; ++i) pts[i] = Vec3D(kThirds[i][0] / 3.0, kThirds[i][1] / 3.0 + 1.0, 1.0);
    for (int k = 0; k < 4; ++k) pts[6 + k] = ctrl[k];
    for (const int side : {0, 1}) {
        Pair p(CubicBezSurf(1, pts, 0), UnitTriangle());
        ASSERT_EQ(p.EdgeHull(1).kind, 1);
        StartPoints out;
        p.e.CurvedEdgeFlatCrossings(side, p.s, p.EdgeHull(1), p.e.EdgeCurve(1), kTol, out);
        ASSERT_EQ(out.Count(), 2) << side;
        // The inside end first, then the crossing.
        EXPECT_LT((out[0].Point - ctrl[3]).Length(), 1e-12);
        const SurfParCrd& onS0 = side == 0 ? out[0].ParamB : out[0].ParamA;
        ExpectCoord(onS0, 0.3, 0.5, 1e-12);
        const Vec3D cross = bezier(0.625);
        EXPECT_LT((out[1].Point - cross).Length(), 1e-9);
        const SurfParCrd& onS = side == 0 ? out[1].ParamB : out[1].ParamA;
        ExpectCoord(onS, 0.0, cross.y, 1e-9);
        EXPECT_EQ((side == 0 ? out[1].FlagsB : out[1].FlagsA) & 0x07, 0x01);
        if (side == 0) {
            EXPECT_EQ(out[1].Point.x, 0.0);  // placed on the patch's edge
        }
    }
}

}  // namespace
}  // namespace Msh3D
