/*
 * Builds ellipsoids directly, without the factories, and tests the result both as geometry and as
 * a mesh. The first test takes three different semi-axes and checks position, edge pairing, facing
 * and a write and read round trip. The second uses a sphere, whose exact normals are known, and
 * then dimensions that must give no patches.
 */
#include "flaws/shapes/ellipsoid_void.hpp"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "testsupport/flaws/flaw_testing.hpp"

namespace {

using KTools::Vec3D;

TEST(Ellipsoid, VerticesOnTheSurfaceAndAClosedTriangulation)
{
    const double a = 3.0, b = 2.0, c = 0.5;
    Ellipsoid e(KTools::List<double>{a, b, c});
    e.Build();
    EXPECT_EQ(e.kind, FlawGeometry::kVoid);
    EXPECT_EQ(e.void_type, 0);
    ASSERT_EQ(e.vertices.Count(), 32);
    ASSERT_EQ(e.patches.Count(), 60);
    EXPECT_EQ(e.fronts.Count(), 0);
    EXPECT_EQ(e.front_geometry.Count(), 0);
    for (int i = 0; i < 32; ++i) {
        const Vec3D p = *e.vertices.Lookup(i);
        EXPECT_NEAR(p.x * p.x / (a * a) + p.y * p.y / (b * b) + p.z * p.z / (c * c), 1.0, 1e-14) << i;
    }
    // Every edge is used twice, in opposite directions; V - E + F = 32 - 90 + 60 = 2.
    std::map<std::pair<int, int>, int> directed;
    std::map<int, int> corners;
    for (const FlawGeometry::Patch& p : e.patches)
        for (int j = 0; j < 3; ++j) {
            ++directed[{p.Corner(j), p.Corner((j + 1) % 3)}];
            ++corners[p.Corner(j)];
        }
    // 60 patches with 3 edges each give 180 directed edges, provided none repeats.
    EXPECT_EQ(directed.size(), 180u);
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1);
        EXPECT_EQ(directed.count({edge.second, edge.first}), 1u);
    }
    EXPECT_EQ(32 - static_cast<int>(directed.size()) / 2 + 60, 2);
    // 12 vertices with 5 corners and 20 with 6 make 60 + 120 = 180, the corners of 60 triangles.
    for (const auto& [id, count] : corners) EXPECT_EQ(count, id < 12 ? 5 : 6) << id;
    // The patches face the centre.
    for (const FlawGeometry::Patch& p : e.patches) {
        // The ellipsoid is centred on the origin, so this point on the patch also serves as an
        // outward vector.
        const Vec3D centre = p.surface.Evaluate(1.0 / 3, 1.0 / 3);
        EXPECT_LT(p.surface.Normal(1.0 / 3, 1.0 / 3).Dot(centre), 0.0);
    }
    const std::string text = FlawTesting::WriteText(e);
    const auto back = FlawTesting::ReadText(text);
    ASSERT_TRUE(back);
    // Texts are compared rather than doubles, because writing rounds to 15 digits.
    EXPECT_EQ(FlawTesting::WriteText(*back), text);
}

TEST(Ellipsoid, SphereNormalsAndInvalidAxes)
{
    const double r = 2.0;
    Ellipsoid sphere(KTools::List<double>{r, r, r});
    sphere.Build();
    for (const FlawGeometry::Patch& p : sphere.patches) {
        const Vec3D corner = p.surface.Evaluate(0.0, 1.0);  // vertex0
        EXPECT_NEAR(corner.Length(), r, 1e-14);
        // On a sphere the inward unit normal is -corner / r, so the sum must vanish.
        EXPECT_NEAR((p.surface.Normal(0.0, 1.0).Normalized() + corner * (1.0 / r)).Length(), 0.0, 1e-12);
    }
    // The first list fails on its zero semi-axis, the second on having only two entries.
    for (const KTools::List<double>& dims : {KTools::List<double>{1, 0, 1}, KTools::List<double>{1, 1}}) {
        Ellipsoid bad(dims);
        bad.Build();
        EXPECT_EQ(bad.patches.Count(), 0);
    }
}

}  // namespace
