#include "msh3d/intersect/bezier/surface_patch.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "msh3d/intersect/bezier/bezier_boundary.hpp"
#include "testsupport/msh3d/intersect_test_shapes.hpp"

namespace Msh3D {
namespace {

using KTools::CubicBezSurf;
using KTools::Vec3D;

using TestShapes::FlatTriangle;

void ExpectCoord(const SurfParCrd& p, double u, double v, double tol)
{
    EXPECT_NEAR(p.u, u, tol);
    EXPECT_NEAR(p.v, v, tol);
    EXPECT_NEAR(p.w, 1.0 - u - v, tol);
}

TEST(SurfacePatch, EdgeCurvesHullsAndTolerance)
{
    const CubicBezSurf s = FlatTriangle(Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0));
    SurfacePatch p(s, 7);
    EXPECT_FALSE(p.SurfaceHull);
    EXPECT_FALSE(p.EdgeHulls[0]);
    // The largest |coordinate| per axis is 1, 1, 0.
    EXPECT_NEAR(p.ZeroTol, 2.22044604925e-14 * 2.0, 1e-28);
    EXPECT_EQ(p.Hull()->id, 7);
    p.BuildEdgeHulls();
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(p.EdgeHulls[k]->id, 70 + k);
        EXPECT_EQ(p.EdgeHulls[k]->kind, 0);  // straight edges of a flat triangle
        EXPECT_GE(p.Tolerance(), p.EdgeHulls[k]->tol);
        // Curve parameter t on edge k is the coordinate EdgeCoordinate(k, t).
        for (double t : {0.0, 0.3, 1.0}) {
            const SurfParCrd c = SurfacePatch::EdgeCoordinate(k, t);
            const Vec3D onEdge = p.EdgeCurve(k).Evaluate(t);
            EXPECT_NEAR((onEdge - s.Evaluate(c.u, c.v)).Length(), 0.0, 1e-14) << k << " " << t;
        }
        const SurfParCrd first = SurfacePatch::EdgeCoordinate(k, 0.0);
        EXPECT_EQ(first, SurfacePatch::CornerCoordinate(k));
    }
}

// A in z = 0 over the unit right triangle; B in the plane x = 0.3 reaching through it. The
// intersection is the segment x = 0.3, z = 0 from y = 0 (A's edge 1) to y = 0.7 (A's edge 2);
// none of B's edges meets A.
TEST(SurfacePatch, CrossingFlatPatchesGiveTheEndsOfTheLine)
{
    SurfacePatch a(FlatTriangle(Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0)), 1);
    SurfacePatch b(FlatTriangle(Vec3D(0.3, -0.5, 1), Vec3D(0.3, -0.5, -0.5), Vec3D(0.3, 2, -0.5)), 2);
    const SurfacePatch::StartPoints pts = a.CrossingStartPoints(b);
    ASSERT_EQ(pts.Count(), 2);
    // B(u, v) = (0.3, -0.5 + 2.5 u, -0.5 + 1.5 v).
    const struct {
        Vec3D x;
        double uA, vA;
        int flagsA;
        double uB, vB;
    } expected[2] = {{Vec3D(0.3, 0, 0), 0.3, 0.0, 0x22, 0.2, 1.0 / 3.0},
                     {Vec3D(0.3, 0.7, 0), 0.3, 0.7, 0x44, 0.48, 1.0 / 3.0}};
    for (int i = 0; i < 2; ++i) {
        const SurfacePatch::StartPoint& s = pts[i];
        const auto& e = expected[i];
        EXPECT_EQ(s.PatchA, 1);
        EXPECT_EQ(s.PatchB, 2);
        EXPECT_NEAR((s.Point - e.x).Length(), 0.0, 1e-10);
        ExpectCoord(s.ParamA, e.uA, e.vA, 1e-10);
        ExpectCoord(s.ParamB, e.uB, e.vB, 1e-10);
        EXPECT_EQ(s.FlagsA, e.flagsA);
        EXPECT_EQ(s.FlagsB, 0);
        EXPECT_FALSE(s.Coplanar);
        EXPECT_FALSE(s.SharedEdge);
        EXPECT_DOUBLE_EQ(s.Tolerance, std::max(a.Tolerance(), b.Tolerance()));
    }
    // Called the other way round, the roles of the sides swap.
    const SurfacePatch::StartPoints back = b.CrossingStartPoints(a);
    ASSERT_EQ(back.Count(), 2);
    for (const SurfacePatch::StartPoint& s : back) {
        EXPECT_EQ(s.PatchA, 2);
        EXPECT_EQ(s.PatchB, 1);
        EXPECT_EQ(s.FlagsA, 0);
        EXPECT_TRUE(s.FlagsB == 0x22 || s.FlagsB == 0x44);
    }
}

TEST(SurfacePatch, SeparateHullsGiveNothingAndBuildNoEdgeHulls)
{
    SurfacePatch a(FlatTriangle(Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0)), 1);
    SurfacePatch b(FlatTriangle(Vec3D(0.3, -0.5, 1), Vec3D(0.3, -0.5, 0.5), Vec3D(0.3, 2, 0.5)), 2);
    EXPECT_EQ(a.CrossingStartPoints(b).Count(), 0);
    EXPECT_FALSE(a.EdgeHulls[0]);
    EXPECT_FALSE(b.EdgeHulls[0]);
}

TEST(SurfacePatch, CoincidentFlatPatchesMarkEveryStartPointCoplanar)
{
    SurfacePatch a(FlatTriangle(Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0)), 1);
    SurfacePatch b(FlatTriangle(Vec3D(0.5, 1, 0), Vec3D(0.5, 0.2, 0), Vec3D(1.5, 0.2, 0)), 2);
    const SurfacePatch::StartPoints pts = a.CrossingStartPoints(b);
    EXPECT_GT(pts.Count(), 0);
    for (const SurfacePatch::StartPoint& s : pts) {
        EXPECT_TRUE(s.Coplanar);
        EXPECT_NEAR(s.Point.z, 0.0, 1e-12);
    }
}

TEST(SurfacePatch, StartPointBitsAtCornersAndEdges)
{
    SurfacePatch e(FlatTriangle(Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0)), 3);
    // S(u, v) = (-1 + 3u, -1 + 3v, 0): its edge 2 is the line x + y = 1.
    SurfacePatch s(FlatTriangle(Vec3D(-1, 2, 0), Vec3D(-1, -1, 0), Vec3D(2, -1, 0)), 4);
    e.BuildEdgeHulls();
    const double tol = 1e-6;
    // Edge 1 of E runs from corner 1 (0, 0, 0) to corner 2 (1, 0, 0).
    const struct {
        Vec3D x;
        double t;
        SurfParCrd p;
        int edgeBits, surfaceBits;
    } cases[] = {
        {Vec3D(0.5, 0, 0), 0.5, {0.5, 1.0 / 3.0, 1.0 / 6.0}, 0x22, 0},
        {Vec3D(0, 0, 0), 0.0, {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0}, 0x22 | 0x11, 0},  // E's corner 1
        {Vec3D(1, 0, 0), 1.0, {2.0 / 3.0, 1.0 / 3.0, 0.0}, 0x22 | 0x44, 0x44},      // E's corner 2, S's edge 2
    };
    for (const auto& c : cases) {
        const SurfacePatch::StartPoint a = e.MakeStartPoint(0, s, *e.EdgeHulls[1], c.x, c.p, c.t, tol, true);
        EXPECT_EQ(a.PatchA, 3);
        EXPECT_EQ(a.PatchB, 4);
        EXPECT_EQ(a.Point, c.x);
        EXPECT_EQ(a.FlagsA, c.edgeBits) << c.x;
        EXPECT_EQ(a.FlagsB, c.surfaceBits) << c.x;
        EXPECT_EQ(a.ParamA, SurfacePatch::EdgeCoordinate(1, c.t));
        EXPECT_EQ(a.ParamB, c.p);
        EXPECT_TRUE(a.SharedEdge);
        EXPECT_DOUBLE_EQ(a.Tolerance, tol);
        const SurfacePatch::StartPoint b = e.MakeStartPoint(1, s, *e.EdgeHulls[1], c.x, c.p, c.t, tol, false);
        EXPECT_EQ(b.PatchA, 4);
        EXPECT_EQ(b.PatchB, 3);
        EXPECT_EQ(b.ParamA, c.p);
        EXPECT_EQ(b.ParamB, SurfacePatch::EdgeCoordinate(1, c.t));
        EXPECT_EQ(b.FlagsA, c.surfaceBits);
        EXPECT_EQ(b.FlagsB, c.edgeBits);
        EXPECT_FALSE(b.SharedEdge);
    }
}

// B lies flat inside A, both in z = 0: the overlap search gives B's three corners.
TEST(SurfacePatch, OverlapOfANestedPatchGivesItsCorners)
{
    SurfacePatch a(FlatTriangle(Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0)), 1);
    SurfacePatch b(FlatTriangle(Vec3D(0.2, 0.5, 0), Vec3D(0.2, 0.2, 0), Vec3D(0.5, 0.2, 0)), 2);
    const SurfacePatch::StartPoints pts = a.OverlapStartPoints(b);
    ASSERT_EQ(pts.Count(), 3);
    const Vec3D corners[3] = {Vec3D(0.2, 0.5, 0), Vec3D(0.2, 0.2, 0), Vec3D(0.5, 0.2, 0)};
    const int bits[3] = {0x05, 0x03, 0x06};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pts[i].Point, corners[i]);
        EXPECT_EQ(pts[i].FlagsB, bits[i]);
        EXPECT_EQ(pts[i].FlagsA, 0);
        EXPECT_EQ(pts[i].ParamB, SurfacePatch::CornerCoordinate(i));
        ExpectCoord(pts[i].ParamA, corners[i].x, corners[i].y, 1e-12);
        EXPECT_FALSE(pts[i].Coplanar);
        EXPECT_FALSE(pts[i].SharedEdge);
    }
    // Tilted beyond the cosine 0.8 (about 37 degrees) nothing is searched, however close.
    SurfacePatch tilted(FlatTriangle(Vec3D(0.2, 0.5, 0.3), Vec3D(0.2, 0.2, 0), Vec3D(0.5, 0.2, 0)), 3);
    EXPECT_EQ(a.OverlapStartPoints(tilted).Count(), 0);
}

// B's corner 1 lies on A's edge 1 (y = 0); B's other corners stick out past A's hypotenuse.
TEST(SurfacePatch, OverlapCornerOnAnEdgeAndBoundaryCrossings)
{
    SurfacePatch a(FlatTriangle(Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0)), 1);
    SurfacePatch b(FlatTriangle(Vec3D(0.4, 0.9, 0), Vec3D(0.4, 0, 0), Vec3D(1.2, 0, 0)), 2);
    const SurfacePatch::StartPoints pts = a.OverlapStartPoints(b);
    // B's corner 1 inside (on A's edge 1); A's corners all outside B; boundary crossings: B's
    // edge 0 (x = 0.4) meets A's hypotenuse at (0.4, 0.6), B's hypotenuse meets A's at
    // (0.8, 0.2)... and A's edge 1 overlaps B's edge 1 from x = 0.4 to 1.
    ASSERT_GE(pts.Count(), 1);
    EXPECT_EQ(pts[0].Point, Vec3D(0.4, 0, 0));
    EXPECT_EQ(pts[0].FlagsA, 0x22);
    EXPECT_EQ(pts[0].FlagsB, 0x03);
    bool crossingOnHypotenuse = false;
    for (int i = 1; i < pts.Count(); ++i) {
        if ((pts[i].Point - Vec3D(0.4, 0.6, 0)).Length() < 1e-9) {
            crossingOnHypotenuse = true;
            EXPECT_TRUE(pts[i].FlagsA & 0x04);
            EXPECT_TRUE(pts[i].FlagsB & 0x01);
            ExpectCoord(pts[i].ParamA, 0.4, 0.6, 1e-9);
        }
        // A crossing at the corner is the corner (up to the rounding of the curve's end).
        if ((pts[i].Point - Vec3D(0.4, 0, 0)).Length() < 1e-5) {
            EXPECT_NEAR((pts[i].Point - Vec3D(0.4, 0, 0)).Length(), 0.0, 1e-15);
        }
    }
    EXPECT_TRUE(crossingOnHypotenuse);
}

TEST(EdgeFrame, ClassifiesBySideAndOnTheBand)
{
    // Edge 0 of the unit triangle in z = 0 with upward normals: outside is x < 0.
    const Vec3D pts[4] = {Vec3D(0, 1, 0), Vec3D(0, 2.0 / 3.0, 0), Vec3D(0, 1.0 / 3.0, 0), Vec3D(0, 0, 0)};
    const BezierCurve c(pts, false);
    const Vec3D n(0, 0, 1);
    const EdgeFrame f(c, n, n, n, n);
    const double tol = 1e-3;
    const struct {
        Vec3D p;
        int answer;
    } cases[] = {
        {Vec3D(-0.1, 0.5, 0), 1},    {Vec3D(0.1, 0.5, 0), 0},     {Vec3D(0.0004, 0.5, 0.2), 2},
        {Vec3D(-0.0004, 0.3, -1), 2}, {Vec3D(0.01, 0.5, 0.3), 0}, {Vec3D(-0.3, 1.5, 0), 1},  // beyond the start cap
        {Vec3D(0.3, -0.5, 0), 0},    {Vec3D(0.0002, -0.5, 0), 2},  // beyond the end cap, within tol / 2
    };
    for (const auto& c2 : cases) EXPECT_EQ(f.Classify(c2.p, tol), c2.answer) << c2.p;
}

}  // namespace
}  // namespace Msh3D
