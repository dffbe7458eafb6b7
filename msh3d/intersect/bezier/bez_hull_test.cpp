// Hull planes of generator hulls whose shape is known by hand: a straight curve, a flat
// triangle net and the tetrahedron of a twisted curve net.
#include "msh3d/intersect/bezier/bez_hull.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace Msh3D {
namespace {

using KTools::List;
using KTools::Vec3D;

// Flat cubic triangle net over the triangle (0,1,0) (0,0,0) (1,0,0) in z = 0.
void FlatNet(Vec3D pts[10])
{
    static const double uv[10][2] = {{0, 3}, {0, 2}, {1, 2}, {0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}};
    for (int k = 0; k < 10; ++k) pts[k] = Vec3D(uv[k][0] / 3.0, uv[k][1] / 3.0, 0.0);
}

TEST(BezHull, StraightCurveGivesTwoPointsAndOneEdge)
{
    const Vec3D pts[4] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    BezHullGen gen;
    gen.BuildCurve(pts);
    const BezHull hull(gen, 7);
    EXPECT_EQ(hull.kind, 0);
    EXPECT_EQ(hull.id, 7);
    ASSERT_EQ(hull.points.Count(), 2);
    EXPECT_EQ(hull.points[0], pts[0]);
    EXPECT_EQ(hull.points[1], pts[3]);
    ASSERT_EQ(hull.edges.Count(), 1);
    EXPECT_EQ(hull.facePlanes.Count(), 0);
    EXPECT_TRUE(hull.PointsInside(List<Vec3D>{Vec3D(50, -3, 2)}, 1e-9));
    EXPECT_FALSE(hull.PointsInside(List<Vec3D>(), 1e-9));
}

TEST(BezHull, FlatNetSidesMatchEdgesAndSegmentsTouchThePolygon)
{
    Vec3D net[10];
    FlatNet(net);
    BezHullGen gen;
    gen.BuildTriangle(net);
    BezHull hull(gen, 3);
    ASSERT_EQ(hull.kind, 1);
    ASSERT_EQ(hull.facePlanes.Count(), 1);
    ASSERT_EQ(hull.sidePlanes.Count(), 1);
    ASSERT_EQ(hull.points.Count(), 3);
    ASSERT_EQ(hull.sidePlanes[0].Count(), hull.edges.Count());
    for (int k = 0; k < hull.edges.Count(); ++k) {
        const BezHull::Plane& side = hull.sidePlanes[0][k];
        EXPECT_NEAR(side.Distance(hull.points[hull.edges[k].first]), 0.0, 1e-14);
        EXPECT_NEAR(side.Distance(hull.points[hull.edges[k].second]), 0.0, 1e-14);
        EXPECT_LT(side.Distance(hull.centroid), 0.0);  // outward
    }
    EXPECT_NEAR(hull.centroid.x, 1.0 / 3.0, 1e-14);
    EXPECT_NEAR(hull.centroid.y, 1.0 / 3.0, 1e-14);
    const double tol = 1e-9;
    // Ends exactly on the hypotenuse x + y = 1, from outside.
    EXPECT_TRUE(hull.SegmentTouchesPolygon(hull.points, hull.edges, hull.sidePlanes[0], Vec3D(2, 2, 0),
                                           Vec3D(0.5, 0.5, 0), tol));
    // Wholly inside.
    EXPECT_TRUE(hull.SegmentTouchesPolygon(hull.points, hull.edges, hull.sidePlanes[0], Vec3D(0.1, 0.1, 0),
                                           Vec3D(0.2, 0.3, 0), tol));
    // Outside, passing the corner (1, 0) at a distance.
    EXPECT_FALSE(hull.SegmentTouchesPolygon(hull.points, hull.edges, hull.sidePlanes[0], Vec3D(1.2, -1, 0),
                                            Vec3D(1.2, 1, 0), tol));
    // Moving leaves the source empty and keeps the scalars.
    BezHull moved(std::move(hull));
    EXPECT_EQ(moved.points.Count(), 3);
    EXPECT_EQ(hull.points.Count(), 0);
    EXPECT_EQ(hull.sidePlanes.Count(), 0);
    EXPECT_EQ(moved.id, 3);
}

TEST(BezHull, TetrahedronClipsSegmentsAndMeetsEdges)
{
    const Vec3D pts[4] = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    BezHullGen gen;
    gen.BuildCurve(pts);
    const BezHull hull(gen, 0);
    ASSERT_EQ(hull.kind, 2);
    EXPECT_EQ(hull.points.Count(), 4);
    EXPECT_EQ(hull.edges.Count(), 6);
    const double tol = 1e-12;
    // Both ends inside: unchanged.
    const Vec3D inside[2] = {{0.1, 0.1, 0.1}, {0.2, 0.1, 0.3}};
    const BezHull::ClippedSegment same = hull.ClipSegment(inside, tol);
    EXPECT_EQ(same.a, inside[0]);
    EXPECT_EQ(same.b, inside[1]);
    // Through the base z = 0 and out of the slanted face x + y + z = 1 at z = 0.8.
    const Vec3D through[2] = {{0.1, 0.1, -1}, {0.1, 0.1, 2}};
    const BezHull::ClippedSegment cut = hull.ClipSegment(through, tol);
    EXPECT_TRUE(cut.valid);
    EXPECT_NEAR(cut.a.z, 0.0, 1e-14);
    EXPECT_NEAR(cut.b.z, 0.8, 1e-14);
    // Passing beside the tetrahedron: crossings of face planes outside their faces are ignored,
    // the range comes out empty (lo > hi along the segment) or untouched planes leave it whole.
    const Vec3D beside[2] = {{2, 2, -1}, {2, 2, 2}};
    const BezHull::ClippedSegment miss = hull.ClipSegment(beside, tol);
    EXPECT_TRUE(miss.valid);
    EXPECT_FALSE(hull.PointsInside(List<Vec3D>{miss.a, miss.b}, 1e-6));

    // Another hull's edge with one end on the face z = 0, inside the face polygon.
    int base = -1;
    for (int i = 0; i < hull.facePlanes.Count(); ++i)
        if (std::fabs(hull.facePlanes[i].normal.z + 1.0) < 1e-12) base = i;
    ASSERT_GE(base, 0);
    const List<Vec3D> other{Vec3D(0.2, 0.2, 0.0), Vec3D(0.2, 0.2, -1.0)};
    const List<KTools::UPair<int>> otherEdges{{0, 1}};
    EXPECT_TRUE(BezHull::EdgesCrossFace(hull.facePlanes[base], hull.sidePlanes[base], otherEdges, other, tol));
    const List<Vec3D> far{Vec3D(2, 2, 1), Vec3D(2, 2, -1)};
    EXPECT_FALSE(BezHull::EdgesCrossFace(hull.facePlanes[base], hull.sidePlanes[base], otherEdges, far, tol));
    const List<Vec3D> crossing{Vec3D(0.1, 0.3, 1), Vec3D(0.1, 0.3, -1)};
    EXPECT_TRUE(BezHull::EdgesCrossFace(hull.facePlanes[base], hull.sidePlanes[base], otherEdges, crossing, tol));
}

BezHull CurveHull(const Vec3D (&pts)[4])
{
    BezHullGen gen;
    gen.BuildCurve(pts);
    return BezHull(gen, 0);
}

// Flat net of FlatNet lifted to z = h.
BezHull FlatHull(double h)
{
    Vec3D net[10];
    FlatNet(net);
    for (Vec3D& p : net) p.z = h;
    BezHullGen gen;
    gen.BuildTriangle(net);
    return BezHull(gen, 0);
}

TEST(BezHullOverlap, SolidsPolygonsAndSegmentsAgainstTheirGaps)
{
    const double tol = 1e-6;
    // Two tetrahedra facing each other across the plane x = 0 with a gap g: they overlap
    // within tol exactly when g < tol.
    const Vec3D tetra[4] = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const BezHull a = CurveHull(tetra);
    ASSERT_EQ(a.kind, 2);
    for (const double g : {0.0, 0.5 * tol, 10.0 * tol, 0.5}) {
        const Vec3D mirrored[4] = {{-1 - g, 0, 0}, {-g, 0, 0}, {-g, 1, 0}, {-g, 0, 1}};
        const BezHull b = CurveHull(mirrored);
        double t = tol;
        bool coplanar = true;
        EXPECT_EQ(a.MayIntersect(b, t, coplanar), g < tol) << g;
        EXPECT_FALSE(coplanar);
        EXPECT_EQ(t, tol);
    }
    // A tetrahedron pierced by a straight segment through two faces, with no end inside.
    const Vec3D line[4] = {{0.2, 0.2, -1}, {0.2, 0.2, 0}, {0.2, 0.2, 1}, {0.2, 0.2, 2}};
    const Vec3D aside[4] = {{2, 2, -1}, {2, 2, 0}, {2, 2, 1}, {2, 2, 2}};
    double t = tol;
    bool coplanar = false;
    EXPECT_TRUE(a.MayIntersect(CurveHull(line), t, coplanar));
    EXPECT_FALSE(a.MayIntersect(CurveHull(aside), t, coplanar));
    // A segment hull never overlaps as the first hull.
    EXPECT_FALSE(CurveHull(line).MayIntersect(a, t, coplanar));

    // Parallel flat nets h apart: the farther one as this hull widens tol to 1.1 h while h is
    // below 100 tol; beyond that the straddle test separates them.
    const BezHull base = FlatHull(0.0);
    for (const double h : {0.5 * tol, 20.0 * tol, 200.0 * tol}) {
        const BezHull lifted = FlatHull(h);
        double widened = tol;
        coplanar = false;
        const bool meet = lifted.MayIntersect(base, widened, coplanar);
        EXPECT_EQ(meet, h < 100.0 * tol) << h;
        EXPECT_EQ(coplanar, h < 100.0 * tol) << h;
        EXPECT_NEAR(widened, h > tol && h < 100.0 * tol ? 1.1 * h : tol, 1e-18) << h;
    }
    // A steep net through the base crosses it; the same net moved aside does not.
    const Vec3D through[4] = {{0.2, 0.2, -1}, {0.25, 0.2, 0}, {0.2, 0.3, 0.5}, {0.3, 0.2, 1}};
    coplanar = false;
    t = tol;
    EXPECT_TRUE(base.MayIntersect(CurveHull(through), t, coplanar));

    // A segment nearly parallel to the base (slope 1e-4) that crosses the plane 0.005 outside
    // the edge x = 0 passes that edge at height 0.5 tol: it counts; at 2 tol it does not.
    for (const double lift : {0.5 * tol, 2.0 * tol}) {
        const Vec3D p(-1, 0.3, -1e-4 + lift);
        const Vec3D q(1, 0.3, 1e-4 + lift);
        const Vec3D seg[4] = {p, p + (q - p) * (1.0 / 3.0), p + (q - p) * (2.0 / 3.0), q};
        t = tol;
        EXPECT_EQ(base.MayIntersect(CurveHull(seg), t, coplanar), lift < tol) << lift;
    }
    // A segment in the plane of the polygon, crossing it.
    const Vec3D inPlane[4] = {{-1, 0.2, 0}, {0, 0.2, 0}, {1, 0.2, 0}, {2, 0.2, 0}};
    EXPECT_TRUE(base.MayIntersect(CurveHull(inPlane), t, coplanar));
}

TEST(BezHullOverlap, PointAndPlaneTests)
{
    const Vec3D tetra[4] = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const BezHull a = CurveHull(tetra);
    EXPECT_TRUE(a.Contains(Vec3D(0.2, 0.2, 0.2), 0.0));
    EXPECT_FALSE(a.Contains(Vec3D(0.5, 0.5, 0.5), 1e-3));
    EXPECT_TRUE(a.Contains(Vec3D(0.5, 0.5, 0.0), 1e-12));
    EXPECT_TRUE(BezHull::InsidePlanes(Vec3D(9, 9, 9), List<BezHull::Plane>(), 0.0));
    EXPECT_FALSE(a.PointsInside(List<Vec3D>(), 1.0));
    const BezHull::Plane z0{Vec3D(0, 0, 1), Vec3D(), 0.0};
    EXPECT_FALSE(BezHull::Straddles(z0, List<Vec3D>(), 1.0));
    EXPECT_TRUE(BezHull::Straddles(z0, List<Vec3D>{Vec3D(0, 0, 0.5e-6)}, 1e-6));
    EXPECT_FALSE(BezHull::Straddles(z0, List<Vec3D>{Vec3D(0, 0, 2e-6), Vec3D(1, 0, 3e-6)}, 1e-6));
    EXPECT_TRUE(BezHull::Straddles(z0, List<Vec3D>{Vec3D(0, 0, 2e-6), Vec3D(1, 0, -3e-6)}, 1e-6));
    // Face i from the end: the last face's own centroid lies inside its side planes.
    const int last = a.facePlanes.Count() - 1;
    EXPECT_TRUE(a.InsideFace(a.facePlanes[last].point, -1, 0.0));
    EXPECT_TRUE(a.InsideFace(a.facePlanes[0].point, 0, 0.0));
}

}  // namespace
}  // namespace Msh3D
