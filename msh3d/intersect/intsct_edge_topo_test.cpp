#include "msh3d/intersect/intsct_edge_topo.hpp"

#include <gtest/gtest.h>

namespace Msh3D {
namespace {

using KTools::List;
using KTools::Vec3D;

struct Tables {
    IntsctEdgeTopo::CurveDict curves;
    IntsctEdgeTopo::IdListDict faceCurves;
    IntsctEdgeTopo::IdListDict vertexCurves;
    IntsctEdgeTopo::ExclusionDict exclusions;
    PointRegistry registry;
};

TEST(IntersectionCurve, ConstructorSetsTheLiveDefaults)
{
    const KTools::BSpline3D line(List<Vec3D>{Vec3D(0, 0, 0), Vec3D(1, 0, 0)}, false);
    const IntersectionCurve curve(3, 8, line, line, line, Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0),
                                  Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 0.5, 0));
    EXPECT_EQ(curve.kind, 1);
    EXPECT_TRUE(curve.IsActive());
    EXPECT_EQ(curve.faceA, 3);
    EXPECT_EQ(curve.faceB, 8);
    EXPECT_EQ(curve.endVertices[0], -1);
    EXPECT_EQ(curve.endVertices[1], -1);
    EXPECT_EQ(curve.endUvA[0].y, 1.0);
    EXPECT_EQ(curve.endUvB[1].y, 0.5);
    EXPECT_EQ(curve.endFlags[1][1], 0);
    EXPECT_FALSE(curve.boundaryCurve);
}

TEST(IntsctEdgeTopo, SharedTablesAndExclusions)
{
    Tables t;
    t.registry.defaultTolerance = 0.25;
    SolidModel own;
    SolidModel other;
    const int ids[3] = {1, 2, 3};
    const Vec3D corners[3] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)};
    own.AddTriangle(10, 1, 0, -1, ids, corners, false);
    other.AddTriangle(20, 1, 0, -1, ids, corners, false);
    IntsctEdgeTopo topo(&own, &other, &t.curves, &t.faceCurves, &t.registry, &t.vertexCurves, &t.exclusions);
    EXPECT_EQ(topo.pointTol, 0.25);
    EXPECT_NE(topo.FaceSurface(10), nullptr);
    EXPECT_EQ(topo.FaceSurface(20), &other.FindFaceGeometry(20)->surface);
    EXPECT_EQ(topo.FaceSurface(30), nullptr);

    EXPECT_FALSE(topo.IsVertexExcluded(5, 1, 2));
    topo.ExcludeVertexFromEdge(5, 2, 1);
    EXPECT_TRUE(topo.IsVertexExcluded(5, 1, 2));
    EXPECT_TRUE(topo.IsVertexExcluded(5, 2, 1));
    EXPECT_FALSE(topo.IsVertexExcluded(5, 1, 3));

    const KTools::BSpline3D line(List<Vec3D>{Vec3D(0, 0, 0), Vec3D(1, 0, 0)}, false);
    const int flagsA[2] = {1, 2};
    const int flagsB[2] = {4, 8};
    const Vec3D o(0, 0, 0);
    EXPECT_EQ(topo.AddCurve(10, 20, 7, 9, line, line, line, o, o, o, o, o, o, flagsA, flagsB), 0);
    EXPECT_EQ(topo.AddCurve(10, 21, 9, 11, line, line, line, o, o, o, o, o, o, flagsA, flagsB), 1);
    const IntersectionCurve* second = t.curves.Lookup(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->endVertices[1], 11);
    EXPECT_EQ(second->endFlags[0][0], 1);
    EXPECT_EQ(second->endFlags[1][0], 2);
    EXPECT_EQ(second->endFlags[0][1], 4);
    EXPECT_EQ(second->endFlags[1][1], 8);
    EXPECT_EQ(t.faceCurves.Lookup(10)->Count(), 2);
    EXPECT_EQ(t.faceCurves.Lookup(21)->Count(), 1);
    EXPECT_EQ(topo.touchedFaces.Count(), 0);
}

TEST(IntsctEdgeTopo, EdgeKeyIsUnordered)
{
    const IntsctEdgeTopo::EdgeKey a(9, 4);
    const IntsctEdgeTopo::EdgeKey b(4, 9);
    EXPECT_EQ(a.low, 4);
    EXPECT_TRUE(a == b);
    KTools::Dict<IntsctEdgeTopo::EdgeKey, int> table;
    table.Insert(a, 3);
    ASSERT_NE(table.Lookup(b), nullptr);
    EXPECT_EQ(*table.Lookup(b), 3);
}

}  // namespace
}  // namespace Msh3D
