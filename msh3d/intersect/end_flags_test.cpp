// End flags: the bit helpers' stated cases, and the classification of points against a flat
// right triangle whose edge distances are known by hand.
#include "msh3d/intersect/bezier/end_flags.hpp"

#include <gtest/gtest.h>

#include "msh3d/intersect/intsct_edge_topo.hpp"

namespace Msh3D {
namespace {

using KTools::CubicBezSurf;
using KTools::Vec3D;

// Corners c0 = (0, s), c1 = origin, c2 = (s, 0): edge 0 on x = 0, edge 1 on y = 0, edge 2 the hypotenuse.
CubicBezSurf Flat(double s)
{
    static const int thirds[10][2] = {{0, 3}, {0, 2}, {1, 2}, {0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}};
    Vec3D ctrl[10];
    for (int k = 0; k < 10; ++k) ctrl[k] = Vec3D(s * thirds[k][0] / 3.0, s * thirds[k][1] / 3.0, 0.0);
    return CubicBezSurf(1, ctrl, 0);
}

TEST(EndFlags, BitHelpers)
{
    EXPECT_EQ(CornerOfFlags(7), 0);
    EXPECT_EQ(CornerOfFlags(0x11), -1);
    EXPECT_EQ(CornerOfFlags(0x33), 1);
    EXPECT_EQ(CornerOfFlags(0x66), 2);
    int f = 0;
    SetCornerFlags(f, 2);
    EXPECT_EQ(f, 6);
    SetOnEdgeFlags(f, 0);
    EXPECT_EQ(f, 0x17);
    SetOnEdgeFlags(f, 3);
    EXPECT_EQ(f, 0x17);
    EXPECT_FALSE(IsOnEdge(0x77, 3));
    EXPECT_EQ(FirstEdgeOf(0x24), 2);
    EXPECT_EQ(FirstEdgeOf(0x40), 2);
    EXPECT_EQ(FirstEdgeOf(0), -1);
    EXPECT_EQ(FirstOnEdgeOf(0x60), -1);
    EXPECT_FALSE(EndsConflict(0x11, 0x33));
    EXPECT_FALSE(EndsConflict(0x22, 0x20));
    EXPECT_TRUE(EndsConflict(0x22, 0x21));
    EXPECT_FALSE(EndsConflict(0x11, 0x22));
    const KTools::List<int> t{10, 20, 30};
    EXPECT_EQ(EdgeIndexInTriangle(t, 20, 30), 1);
    EXPECT_EQ(EdgeIndexInTriangle(t, 30, 20), 1);
    EXPECT_EQ(EdgeIndexInTriangle(t, 10, 30), 2);
    EXPECT_EQ(EdgeIndexInTriangle(t, 10, 40), -1);
}

TEST(EndFlags, ClassifyPointAgainstAFlatTriangle)
{
    const CubicBezSurf face = Flat(1.0);
    const double tol = 1e-3;
    const double factor = 0.0046;  // wide tolerance 0.0046 on unit edges
    struct Case {
        Vec3D p;
        int flags;
    };
    const Case cases[] = {
        {{0, 1, 0}, 0x55},            // corner 0
        {{0, 0, 0}, 0x33},            // corner 1
        {{1, 0, 0}, 0x66},            // corner 2
        {{0.0005, 0.5, 0}, 0x11},     // on edge 0
        {{0.3, 0.3, 0}, 0},           // interior
        {{0.003, 0.004, 0}, 0x10},    // near edges 0 and 1: only the nearer stays
        {{-0.003, -0.002, 0}, 0x20},  // beyond the ends of edges 0 and 1, within reach of the corner
        {{-0.01, -0.002, 0}, 0},      // beyond the end of edge 1, too far from its end point
    };
    for (const Case& c : cases) {
        int flags = -1;
        EXPECT_EQ(IntsctEdgeTopo::ClassifyPoint(flags, c.p, face, tol, factor), c.flags) << c.p;
        EXPECT_EQ(flags, c.flags);
    }
    // All three edges within tol of a tiny triangle: the farthest edge (2) is dropped.
    const CubicBezSurf tiny = Flat(1e-3);
    int flags = 0;
    EXPECT_EQ(IntsctEdgeTopo::ClassifyPoint(flags, Vec3D(0.0002, 0.0003, 0), tiny, 1e-3, factor), 0x33);
    // d0 = 0.6, d1 = 0.1, d2 = 0.3 / sqrt 2: edge 0 is farthest.
    EXPECT_EQ(IntsctEdgeTopo::ReduceNearFlags(Vec3D(0.6, 0.1, 0), face, 0x77), 0x66);
    EXPECT_EQ(IntsctEdgeTopo::ReduceNearFlags(Vec3D(0.6, 0.1, 0), face, 0x43), 0x62);  // on 0 dropped, on 1 with its near-bit, near 2 kept
    // Both ends of a curve at corner 1: each goes to its nearer edge.
    const KTools::UPair<int> split =
        IntsctEdgeTopo::SplitCornerFlags(0x33, 0x33, Vec3D(0.001, 0.0005, 0), Vec3D(0.0002, 0.001, 0), face);
    EXPECT_EQ(split.first, 0x22);
    EXPECT_EQ(split.second, 0x11);
}

struct Tables {
    IntsctEdgeTopo::CurveDict curves;
    IntsctEdgeTopo::IdListDict faceCurves;
    IntsctEdgeTopo::IdListDict vertexCurves;
    IntsctEdgeTopo::ExclusionDict exclusions;
    PointRegistry registry;
};

IntersectionCurve Straight(const Vec3D& a, const Vec3D& b)
{
    const KTools::BSpline3D line(KTools::List<Vec3D>{a, b}, false);
    return IntersectionCurve(1, 2, line, line, line, a, b, a, b, a, b);
}

TEST(CornerSnapping, TheCornerVertexItselfIsIdentified)
{
    Tables t;
    t.registry.defaultTolerance = 1e-3;
    t.registry.AddPoint(1, Vec3D(0, 1, 0), 0, 0);
    t.registry.AddPoint(2, Vec3D(0, 0, 0), 0, 0);
    t.registry.AddPoint(3, Vec3D(1, 0, 0), 0, 0);
    IntsctEdgeTopo topo(nullptr, nullptr, &t.curves, &t.faceCurves, &t.registry, &t.vertexCurves, &t.exclusions);
    const CubicBezSurf face = Flat(1.0);
    const KTools::List<int> triangle{1, 2, 3};
    const Vec3D end(0.0002, 0.0001, 0);
    IntersectionCurve curve = Straight(end, Vec3D(0.5, 0.5, 0));
    int flags = 0;
    IntsctEdgeTopo::ClassifyPoint(flags, end, face, 1e-3, 0.0046);
    ASSERT_EQ(flags, 0x33);
    const PointRegistry::Point rec = t.registry.FindOrAdd(end, -1.0);
    ASSERT_EQ(rec.id, 2);
    const PointRegistry::Point out = topo.SnapEndToCorner(0, rec, 0, face, triangle, end, curve, flags);
    EXPECT_EQ(out.id, 2);
    EXPECT_EQ(curve.endVertices[0], 2);
    ASSERT_NE(topo.vertexMap.Lookup(2), nullptr);
    EXPECT_EQ(*topo.vertexMap.Lookup(2), 2);
    // Not at a corner: nothing changes.
    int edgeFlags = 0x11;
    EXPECT_EQ(topo.SnapEndToCorner(1, rec, 0, face, triangle, end, curve, edgeFlags).id, rec.id);
    EXPECT_EQ(curve.endVertices[1], -1);
}

TEST(CornerSnapping, ADifferentPointNearTheCornerShrinksAndMovesTheEnds)
{
    Tables t;
    t.registry.defaultTolerance = 1e-3;
    t.registry.AddPoint(1, Vec3D(0, 1, 0), 0, 0);
    t.registry.AddPoint(2, Vec3D(0, 0, 0), 0, 0);
    t.registry.AddPoint(3, Vec3D(1, 0, 0), 0, 0);
    IntsctEdgeTopo topo(nullptr, nullptr, &t.curves, &t.faceCurves, &t.registry, &t.vertexCurves, &t.exclusions);
    const CubicBezSurf face = Flat(1.0);
    const KTools::List<int> triangle{1, 2, 3};
    // A registered curve-end point 1.2e-3 from the corner, on neither corner edge within its
    // shrunk tolerance 1e-4.
    const Vec3D end(0.0009, 0.0008, 0);
    const PointRegistry::Point rec = t.registry.FindOrAdd(end, 1e-3);
    ASSERT_NE(rec.id, 2);
    // Two curves end at it: one exactly at the point, one 5e-4 away.
    const Vec3D off = end + Vec3D(0.0005, 0, 0);
    t.curves.Insert(0, Straight(end, Vec3D(0.5, 0.5, 0)));
    t.curves.Insert(1, Straight(Vec3D(0.5, 0.2, 0), off));
    t.curves.Lookup(0)->endVertices[0] = rec.id;
    t.curves.Lookup(1)->endVertices[1] = rec.id;
    t.vertexCurves.Insert(rec.id, KTools::List<int>{0, 1});
    IntersectionCurve curve = *t.curves.Lookup(0);
    int flags = 0x33;
    const PointRegistry::Point out = topo.SnapEndToCorner(0, rec, 0, face, triangle, end, curve, flags);
    EXPECT_EQ(out.id, rec.id);
    EXPECT_EQ(flags, 0);  // 0.8e-3 and 0.9e-3 from the edges: beyond 2 x 1e-4
    EXPECT_DOUBLE_EQ(t.registry.GetPoint(rec.id).tolerance, 1e-4);
    EXPECT_EQ(topo.vertexMap.Count(), 0);
    // The end at the point stays; the other moved to a new point with the curve listed there.
    EXPECT_EQ(t.curves.Lookup(0)->endVertices[0], rec.id);
    const int moved = t.curves.Lookup(1)->endVertices[1];
    EXPECT_NE(moved, rec.id);
    EXPECT_EQ(t.registry.GetPoint(moved).position, off);
    ASSERT_NE(t.vertexCurves.Lookup(moved), nullptr);
    ASSERT_EQ(t.vertexCurves.Lookup(moved)->Count(), 1);
    EXPECT_EQ((*t.vertexCurves.Lookup(moved))[0], 1);
    ASSERT_EQ(t.vertexCurves.Lookup(rec.id)->Count(), 1);
    EXPECT_EQ((*t.vertexCurves.Lookup(rec.id))[0], 0);
}

}  // namespace
}  // namespace Msh3D
