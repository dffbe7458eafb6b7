#include "msh3d/surface/surface_mesher.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "msh3d/surface/surface_test_shapes.hpp"

namespace Msh3D {
namespace {

using KTools::Vec2D;
using KTools::Vec3D;
using SurfaceTest::Loop;
using SurfaceTest::Paraboloid;

struct Meshed {
    KTools::Dict<int, Vec3D> nodes;
    KTools::List<BaseSurfaceMesher::Element> triangles;
    KTools::List<Loop> loops;
    SurfaceTest::MeshReport report;
    int firstNewId = 0;
};

// A square of side 20h at the origin (two flat facets of uniform size h), optionally with a
// centred square hole of side 6h; the hole's loop runs clockwise so the region is on its left.
Meshed MeshSquare(double h, bool hole)
{
    const Paraboloid plane;
    KTools::Dict<int, BaseSurfaceMesher::MeshNode> nodes;
    int nextId = 1;
    Meshed m;
    const double s = 20.0 * h;
    m.loops.Append(SurfaceTest::PolygonLoop(plane, {{0, 0}, {s, 0}, {s, s}, {0, s}}, nextId, nodes,
                                            SurfaceTest::EvenSpacing(h)));
    if (hole) {
        const double a = 7.0 * h;
        const double b = 13.0 * h;
        m.loops.Append(SurfaceTest::PolygonLoop(plane, {{a, a}, {a, b}, {b, b}, {b, a}}, nextId, nodes,
                                                SurfaceTest::EvenSpacing(h)));
    }
    SurfaceMesher mesher;
    SurfaceTest::Load(mesher, nodes, m.loops);
    mesher.AddSurface(SurfaceTest::Facet(plane, {0, s}, {0, 0}, {s, 0}), h, h, h);
    mesher.AddSurface(SurfaceTest::Facet(plane, {0, s}, {s, 0}, {s, s}), h, h, h);
    mesher.SetNextNodeId(nextId);
    mesher.DoIt(m.nodes, m.triangles);
    m.firstNewId = nextId + 1;
    m.report = SurfaceTest::Inspect(m.nodes, m.triangles, m.loops);
    return m;
}

double ShoelaceArea(const KTools::Dict<int, Vec3D>& nodes, const Loop& loop)
{
    double twice = 0.0;
    for (int i = 0; i < loop.ids.Count(); ++i) {
        const Vec3D& a = *nodes.Find(loop.ids[i]);
        const Vec3D& b = *nodes.Find(loop.ids[(i + 1) % loop.ids.Count()]);
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2.0;
}

TEST(SurfaceMesherPlanar, SquareAndSquareWithHoleTileExactly)
{
    const double h = 0.5;
    for (const bool hole : {false, true}) {
        SCOPED_TRACE(hole ? "with hole" : "plain");
        const Meshed m = MeshSquare(h, hole);
        const SurfaceTest::MeshReport& r = m.report;
        double area = 0.0;
        for (const Loop& loop : m.loops) area += ShoelaceArea(m.nodes, loop);
        EXPECT_NEAR(r.area, area, 1e-12 * area);
        EXPECT_NEAR(r.minNormalZ, 1.0, 1e-12);
        int boundarySegments = 0;
        for (const Loop& loop : m.loops) boundarySegments += loop.ids.Count();
        EXPECT_EQ(r.boundaryEdgesUsedOnce, boundarySegments);
        EXPECT_EQ(r.boundaryEdgesMisused, 0);
        EXPECT_EQ(r.interiorEdgesMisused, 0);
        EXPECT_EQ(r.vertices - r.edges + r.faces, hole ? 0 : 1);
        EXPECT_GE(r.meanEdgeLength, 0.7 * h);
        EXPECT_LE(r.meanEdgeLength, 1.3 * h);
    }
}

}  // namespace
}  // namespace Msh3D
