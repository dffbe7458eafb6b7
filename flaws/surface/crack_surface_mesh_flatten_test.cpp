/*
 * Checks flattening on a small triangulated square whose first row of vertices is a front. Each
 * test builds a flaw, converts it to a mesh, flattens that mesh and compares it with the untouched
 * flaw or with a plane. Between them they cover a flat input, a bumped one, and stretching with
 * both face windings.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "flaws/surface/crack_surface_mesh.hpp"
#include "testsupport/flaws/crack_surface_mesh_testing.hpp"

namespace {

using namespace CrackMeshTesting;

// The unit square in 2 x 2 cells, optionally lifted by z = bump x y (1 - y) and with its faces
// turned over; front 0 along y = 0.
std::unique_ptr<FlawGeometry> Grid(double bump, bool flipped)
{
    std::vector<std::pair<int, Vec3D>> points;
    std::vector<std::array<int, 3>> triangles;
    // Ids run row by row from 1: id(2, 0) = 3, id(1, 1) = 5, id(2, 2) = 9.
    auto id = [](int i, int j) { return 1 + i + 3 * j; };
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 2; ++i) {
            const double x = 0.5 * i, y = 0.5 * j;
            // The lift vanishes at y = 0 and y = 1; with bump 0.4 the middle row rises to 0.1.
            points.push_back({id(i, j), Vec3D(x, y, bump * y * (1 - y))});
        }
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            // Both triangles share the diagonal from lower left to upper right and run
            // counter-clockwise seen from +z.
            std::array<int, 3> a{id(i, j), id(i + 1, j), id(i + 1, j + 1)}, b{id(i, j), id(i + 1, j + 1), id(i, j + 1)};
            if (flipped) {
                std::swap(a[1], a[2]);
                std::swap(b[1], b[2]);
            }
            triangles.push_back(a);
            triangles.push_back(b);
        }
    return FlatFlaw(points, triangles, {{id(0, 0), id(1, 0), id(2, 0)}});
}

TEST(CrackSurfaceMeshFlatten, PlanarMeshKeepsItsPositions)
{
    auto flaw = Grid(0.0, false);
    CrackSurfaceMesh mesh(*flaw, nullptr);
    mesh.Flatten(0.0);
    for (auto it = mesh.vertices.Begin(); it.Valid(); it.Next()) {
        const Vec3D given = *flaw->vertices.Lookup(it.Key());
        EXPECT_NEAR((it.Value() - given).Length(), 0.0, 1e-12);
    }
    // Vertices alone would not show a bulging patch, so the control points are checked too.
    for (auto it = mesh.faces.Begin(); it.Valid(); it.Next())
        for (int k = 0; k < 10; ++k) EXPECT_NEAR(it.Value().patch.ControlPoint(k).z, 0.0, 1e-12);
}

TEST(CrackSurfaceMeshFlatten, CurvedSurfaceEndsInOnePlane)
{
    auto flaw = Grid(0.4, false);
    CrackSurfaceMesh mesh(*flaw, nullptr);
    mesh.Flatten(0.0);
    // All vertices and patch points in one plane: the plane through three of them.
    const Vec3D a = *mesh.vertices.Lookup(1), b = *mesh.vertices.Lookup(3), c = *mesh.vertices.Lookup(7);
    const Vec3D n = (b - a).Cross(c - a).Normalized();
    for (auto it = mesh.faces.Begin(); it.Valid(); it.Next())
        for (double u : {0.1, 0.3, 0.6})
            for (double v : {0.1, 0.3})
                EXPECT_NEAR((it.Value().patch.Evaluate(u, v) - a).Dot(n), 0.0, 1e-9);
}

// Running both windings shows that outwards does not depend on how the faces are turned.
TEST(CrackSurfaceMeshFlatten, StretchMovesNonFrontBoundaryOutwards)
{
    for (const bool flipped : {false, true}) {
        auto flaw = Grid(0.0, flipped);
        CrackSurfaceMesh mesh(*flaw, nullptr);
        mesh.Flatten(0.1);
        // Front vertices (y = 0: ids 1, 2, 3) and the interior vertex 5 stay.
        for (int id : {1, 2, 3, 5}) EXPECT_NEAR((*mesh.vertices.Lookup(id) - *flaw->vertices.Lookup(id)).Length(), 0.0, 1e-12);
        // Side midpoints move straight out by 0.1; the far corners along their bisector.
        EXPECT_NEAR(mesh.vertices.Lookup(8)->y, 1.1, 1e-12) << flipped;
        EXPECT_NEAR(mesh.vertices.Lookup(4)->x, -0.1, 1e-12) << flipped;
        EXPECT_NEAR(mesh.vertices.Lookup(6)->x, 1.1, 1e-12) << flipped;
        const Vec3D corner = *mesh.vertices.Lookup(9);
        EXPECT_NEAR(corner.x, 1.0 + 0.1 / std::sqrt(2.0), 1e-12) << flipped;
        EXPECT_NEAR(corner.y, 1.0 + 0.1 / std::sqrt(2.0), 1e-12) << flipped;
    }
}

}  // namespace
