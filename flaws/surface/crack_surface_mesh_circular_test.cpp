#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "flaws/surface/crack_surface_mesh.hpp"
#include "testsupport/flaws/crack_surface_mesh_testing.hpp"

namespace {

using namespace CrackMeshTesting;

// The square [-1, 1]^2 at z = 0.5 in n x n cells, two flat faces each; front 0 along y = -1.
std::unique_ptr<FlawGeometry> Plate(int n)
{
    std::vector<std::pair<int, Vec3D>> points;
    std::vector<std::array<int, 3>> triangles;
    auto id = [n](int i, int j) { return 1 + i + j * (n + 1); };
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) points.push_back({id(i, j), Vec3D(-1 + 2.0 * i / n, -1 + 2.0 * j / n, 0.5)});
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            triangles.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            triangles.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    std::vector<int> front;
    for (int i = 0; i <= n; ++i) front.push_back(id(i, 0));
    return FlatFlaw(points, triangles, {front});
}

double Area(const CrackSurfaceMesh& mesh)
{
    double area = 0.0;
    for (auto it = mesh.faces.Begin(); it.Valid(); it.Next()) area += FlawGeometry::PatchCornerArea(it.Value().patch);
    return area;
}

TEST(CrackSurfaceMeshCircular, DiskInsideAFlatCrack)
{
    auto plate = Plate(4);
    CrackSurfaceMesh source(*plate, nullptr);
    const double r = 0.5;
    const auto disk = CrackSurfaceMesh::MapToCircularCrack(source, r, Vec3D(0.1, 0.0, 3.0));
    // The 50-gon of radius r about the projected centre (0.1, 0, 0.5), flat on the plate.
    const double polygon = 0.5 * 50 * r * r * std::sin(2.0 * std::numbers::pi / 50);
    EXPECT_NEAR(Area(*disk), polygon, 1e-12);
    for (auto it = disk->vertices.Begin(); it.Valid(); it.Next()) {
        EXPECT_NEAR(it.Value().z, 0.5, 1e-12);
        EXPECT_LE(std::hypot(it.Value().x - 0.1, it.Value().y), r + 1e-12);
    }
    // The rim carries the plate's front; every rim vertex has the rim id 0 to 49.
    EXPECT_EQ(disk->FrontEdges().Count(), 50);
    for (int k = 0; k < 50; ++k) EXPECT_TRUE(disk->vertices.Contains(k));
    EXPECT_EQ(source.faces.Count(), 32);  // the source is unchanged
}

TEST(CrackSurfaceMeshCircular, DiskLargerThanTheCrackFollowsItsOutline)
{
    auto plate = Plate(4);
    CrackSurfaceMesh source(*plate, nullptr);
    const auto disk = CrackSurfaceMesh::MapToCircularCrack(source, 1.3, Vec3D(0, 0, 0.5));
    // Cut to the square: at most its area (the clipped triangles cut small chords off the four
    // corners), all within it; the outline's front passes to the edges placed on y = -1.
    EXPECT_LE(Area(*disk), 4.0 + 1e-9);
    EXPECT_GT(Area(*disk), 3.8);
    for (auto it = disk->vertices.Begin(); it.Valid(); it.Next()) {
        EXPECT_LE(std::abs(it.Value().x), 1.0 + 1e-9);
        EXPECT_LE(std::abs(it.Value().y), 1.0 + 1e-9);
    }
    int onFrontSide = 0;
    const auto& fronts = disk->FrontEdges();
    for (auto it = fronts.Begin(); it.Valid(); it.Next()) {
        const auto& e = *disk->edges.Lookup(it.Key());
        if (std::abs(disk->vertices.Lookup(e.from)->y + 1) < 1e-9 && std::abs(disk->vertices.Lookup(e.to)->y + 1) < 1e-9)
            ++onFrontSide;
    }
    EXPECT_GT(onFrontSide, 0);
}

}  // namespace
