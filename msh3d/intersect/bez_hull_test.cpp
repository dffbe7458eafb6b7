// Hull planes of generator hulls whose shape is known by hand: a straight curve, a flat
// triangle net and the tetrahedron of a twisted curve net.
#include "msh3d/intersect/bez_hull.hpp"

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

}  // namespace
}  // namespace Msh3D
