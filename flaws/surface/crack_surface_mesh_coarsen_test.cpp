// Coarsening and smoothing of the crack-surface mesh against areas, counts and invariants.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flaws/surface/crack_surface_mesh.hpp"
#include "testsupport/flaws/crack_surface_mesh_testing.hpp"

using namespace CrackMeshTesting;
using KTools::List;
using KTools::UPair;
using KTools::UTriple;
using KTools::Vec3D;

namespace {

// A fan of flat faces around vertex 100 at `centre` over the closed ring of points.
std::unique_ptr<FlawGeometry> Fan(const Vec3D& centre, const std::vector<Vec3D>& ring,
                                  const std::vector<std::vector<int>>& fronts = {})
{
    std::vector<std::pair<int, Vec3D>> points{{100, centre}};
    std::vector<std::array<int, 3>> triangles;
    const int k = static_cast<int>(ring.size());
    for (int i = 0; i < k; ++i) {
        points.push_back({1 + i, ring[i]});
        triangles.push_back({100, 1 + i, 1 + (i + 1) % k});
    }
    return FlatFlaw(points, triangles, fronts);
}

}  // namespace

TEST(CrackSurfaceMeshCoarsen, TheFlatEllipseStaysFlatWithItsArea)
{
    const auto crack = FlawTesting::Ellipse(2, 1);
    for (const int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        CrackSurfaceMesh mesh(*crack, nullptr);
        if (extra == 0) {
            // The ellipse's own interior vertices have valence 5 or more: split some faces so
            // that valence-3 centres exist to be removed.
            KTools::List<int> some;
            for (auto it = mesh.faces.Begin(); it.Valid() && some.Count() < 20; it.Next()) some.Append(it.Key());
            for (int f : some) mesh.SplitFace(f);
        }
        const double area = SurfaceArea(mesh);
        const int faces = mesh.faces.Count();
        const int fronts = mesh.FrontEdges().Count();
        const bool changed = mesh.Coarsen(extra);
        EXPECT_TRUE(changed);
        EXPECT_TRUE(AllControlPointsInPlaneZ0(mesh));
        EXPECT_NEAR(SurfaceArea(mesh), area, 1e-9);
        EXPECT_EQ(EulerCharacteristic(mesh), 1);
        EXPECT_EQ(mesh.FrontEdges().Count(), fronts);  // boundary vertices never go
        if (changed) {
            EXPECT_LT(mesh.faces.Count(), faces);
        } else {
            EXPECT_EQ(mesh.faces.Count(), faces);
        }
    }
}

TEST(CrackSurfaceMeshCoarsen, ValenceFourFiveAndSixRings)
{
    // Valence 4 on a square ring: both diagonals equal, so the split runs along ring 1-3.
    const auto four = Fan(Vec3D(0, 0, 0), {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}, {{1, 2}});
    CrackSurfaceMesh square(*four, nullptr);
    EXPECT_TRUE(square.Coarsen(0));
    EXPECT_FALSE(square.vertices.Contains(100));
    EXPECT_EQ(square.faces.Count(), 2);
    EXPECT_TRUE(square.faceIds.Contains(UTriple<int>{1, 2, 4}));
    EXPECT_TRUE(square.faceIds.Contains(UTriple<int>{2, 3, 4}));
    EXPECT_NEAR(SurfaceArea(square), 2.0, 1e-9);
    // The ring side 1-2 is a front: it keeps its index.
    ASSERT_EQ(square.FrontEdges().Count(), 1);
    EXPECT_TRUE(square.FrontEdges().Contains(*square.edgeIds.Find(UPair<int>{1, 2})));

    // Valence 5: the triangle is cut off by the shortest diagonal, the rest is a
    // quad split in two. Diagonals from ring 1: 1.64, 2.06, 1.6 (3-5), 2.06, 1.64.
    const auto five = Fan(Vec3D(0.5, 0.8, 0), {{0, 0, 0}, {1, 0, 0}, {1.3, 1, 0}, {0.5, 2, 0}, {-0.3, 1, 0}});
    CrackSurfaceMesh pentagon(*five, nullptr);
    const double area = SurfaceArea(pentagon);
    EXPECT_TRUE(pentagon.Coarsen(1));
    EXPECT_EQ(pentagon.faces.Count(), 3);
    EXPECT_TRUE(pentagon.faceIds.Contains(UTriple<int>{3, 4, 5}));
    EXPECT_NEAR(SurfaceArea(pentagon), area, 1e-9);
    EXPECT_EQ(EulerCharacteristic(pentagon), 1);
    CrackSurfaceMesh limited(*five, nullptr);
    EXPECT_FALSE(limited.Coarsen(0));  // valence 5 is above 4 + 0

    // Valence 6 in a uniform triangulation: above 4 + 1, nothing is selected.
    std::vector<Vec3D> hexagon;
    for (int i = 0; i < 6; ++i) hexagon.push_back(Vec3D(std::cos(i * M_PI / 3), std::sin(i * M_PI / 3), 0));
    const auto six = Fan(Vec3D(0, 0, 0), hexagon);
    CrackSurfaceMesh hex(*six, nullptr);
    EXPECT_FALSE(hex.Coarsen(1));
    EXPECT_EQ(hex.faces.Count(), 6);

    // A ridge: the centre lies well above its ring's plane and stays.
    const auto ridge = Fan(Vec3D(0, 0, 1), {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}});
    CrackSurfaceMesh peak(*ridge, nullptr);
    EXPECT_FALSE(peak.Coarsen(0));
    EXPECT_EQ(peak.faces.Count(), 4);
}

TEST(CrackSurfaceMeshCoarsen, NeighbouringCandidatesAreNotBothRemoved)
{
    // A 3 x 2 rectangle with the inner edge A-B (ids 10, 11): both ends interior with valence 4.
    std::vector<std::pair<int, Vec3D>> points{{1, {-1, -1, 0}}, {2, {2, -1, 0}}, {3, {2, 1, 0}}, {4, {-1, 1, 0}},
                                              {10, {0.1, 0, 0}}, {11, {1, 0, 0}}};
    const auto pair = FlatFlaw(points, {{1, 2, 11}, {1, 11, 10}, {11, 2, 3}, {11, 3, 10}, {10, 3, 4}, {10, 4, 1}});
    CrackSurfaceMesh mesh(*pair, nullptr);
    const auto selection = mesh.SelectRemovableVertices(0);
    EXPECT_EQ(selection.Count(), 1);
    EXPECT_NEAR(selection.Begin().Value().z, 1.0, 1e-15);
}

TEST(CrackSurfaceMeshSmooth, HundredPassesKeepThePlaneTheBoundaryAndTheArea)
{
    const auto crack = FlawTesting::Ellipse(2, 1);
    CrackSurfaceMesh mesh(*crack, nullptr);
    const double area = SurfaceArea(mesh);
    EXPECT_NEAR(area, 2 * M_PI, 2 * M_PI * 1e-7);
    const auto boundary = mesh.BoundaryVertices();
    CrackSurfaceMesh before(mesh);
    for (int pass = 0; pass < 100; ++pass)
        if (!mesh.Smooth()) break;
    EXPECT_TRUE(AllControlPointsInPlaneZ0(mesh));
    for (auto it = boundary.Begin(); it.Valid(); it.Next())
        EXPECT_EQ(*mesh.vertices.Find(it.Key()), *before.vertices.Find(it.Key()));
    EXPECT_NEAR(SurfaceArea(mesh), 2 * M_PI, 2 * M_PI * 1e-7);
}

TEST(CrackSurfaceMeshSmooth, OnePassMovesToTheRingMeanAndAnEquilibriumIsLeftAlone)
{
    const std::vector<Vec3D> ring{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    const auto level = Fan(Vec3D(0, 0, 0), ring);
    CrackSurfaceMesh flat(*level, nullptr);
    const Vec3D corner = flat.faces.Find(1)->patch.ControlPoint(4);
    EXPECT_FALSE(flat.Smooth());
    EXPECT_EQ(flat.faces.Find(1)->patch.ControlPoint(4), corner);  // patches not rebuilt

    const auto raised = Fan(Vec3D(0.2, 0.1, 0.5), ring);
    CrackSurfaceMesh bump(*raised, nullptr);
    bump.vertices.Insert(50, Vec3D(9, 9, 9));  // a position without faces is not moved
    EXPECT_TRUE(bump.Smooth());
    EXPECT_EQ(*bump.vertices.Find(100), Vec3D(0, 0, 0));
    EXPECT_EQ(*bump.vertices.Find(50), Vec3D(9, 9, 9));
    EXPECT_NEAR(SurfaceArea(bump), 2.0, 1e-5);  // straight sides at the six-decimal thirds
    // Back in the plane, up to the rounding of the raised fixture's own boundary sides.
    for (auto it = bump.faces.Begin(); it.Valid(); it.Next())
        for (int i = 0; i < 10; ++i) EXPECT_NEAR(it.Value().patch.ControlPoint(i).z, 0.0, 1e-15);
}
