/*
 * Checks AdvanceFronts on an open front, a closed front and a wrong number of fronts. The two
 * geometric tests run with the new points in both orders and judge the band mainly by its triangle
 * count and the total face area, which an overlap or a gap would change. The helpers read the
 * mesh's faces and edges directly. AdvanceFronts changes the mesh in place, so values needed for
 * comparison, such as the old area or the highest vertex id, are taken before the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "flaws/surface/crack_surface_mesh.hpp"
#include "testsupport/flaws/crack_surface_mesh_testing.hpp"

namespace {

using namespace CrackMeshTesting;

double FaceArea(const CrackSurfaceMesh& mesh)
{
    double area = 0.0;
    for (auto it = mesh.faces.Begin(); it.Valid(); it.Next()) area += FlawGeometry::PatchCornerArea(it.Value().patch);
    return area;
}

// Faces whose normals point up (+z) and down.
void Facing(const CrackSurfaceMesh& mesh, int& up, int& down)
{
    up = down = 0;
    for (auto it = mesh.faces.Begin(); it.Valid(); it.Next())
        (CrackSurfaceMesh::FaceNormal(it.Value().patch).z > 0 ? up : down)++;
}

// Returns -2 if no such edge exists, which keeps that case apart from -1, the mark of an edge off
// the front.
int FrontOf(CrackSurfaceMesh& mesh, int a, int b)
{
    const int* e = mesh.edgeIds.Lookup(a < b ? KTools::UPair<int>{a, b} : KTools::UPair<int>{b, a});
    return e == nullptr ? -2 : mesh.edges.Lookup(*e)->front;
}

// A 1 x 2 strip with its front along x = 1 (vertices 2, 3, 5).
std::unique_ptr<FlawGeometry> Strip()
{
    return FlatFlaw({{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {1, 1, 0}}, {4, {0, 1, 0}}, {5, {1, 2, 0}}, {6, {0, 2, 0}}},
                    {{1, 2, 3}, {1, 3, 4}, {4, 3, 5}, {4, 5, 6}}, {{2, 3, 5}});
}

TEST(CrackSurfaceMeshAdvance, OpenFrontFromEitherEndGivesOneBand)
{
    for (const bool reversed : {false, true}) {
        auto flaw = Strip();
        CrackSurfaceMesh mesh(*flaw, nullptr);
        List<Vec3D> fresh;
        for (int i = 0; i <= 4; ++i) fresh.Append(Vec3D(1.5, 0.5 * i, 0));
        if (reversed) {
            List<Vec3D> back;
            for (int i = fresh.Count() - 1; i >= 0; --i) back.Append(fresh[i]);
            fresh = back;
        }
        KTools::Dict<int, List<Vec3D>> fronts;
        fronts.Insert(1, fresh);
        const int first = mesh.maxVertexId + 1;
        const auto triangles = mesh.AdvanceFronts(fronts);
        // The band's outline has 3 old and 5 new vertices, and a polygon of 8 vertices splits into
        // 6 triangles.
        EXPECT_EQ(triangles.Count(), 3 + 5 - 2) << reversed;
        // The strip covers 1 x 2 and the band 0.5 x 2.
        EXPECT_NEAR(FaceArea(mesh), 2.0 + 1.0, 1e-12);
        int up = 0, down = 0;
        Facing(mesh, up, down);
        EXPECT_TRUE(up == 0 || down == 0) << up << " " << down;
        // Old front edges are interior now; the new ones carry front 0.
        EXPECT_EQ(FrontOf(mesh, 2, 3), -1);
        EXPECT_EQ(FrontOf(mesh, 3, 5), -1);
        for (int l = 1; l < 5; ++l) EXPECT_EQ(FrontOf(mesh, first + l - 1, first + l), 0);
        // The new front runs from the old front's last vertex back: vertex `first` is at y = 2.
        EXPECT_EQ(mesh.vertices.Lookup(first)->y, 2.0);
    }
}

TEST(CrackSurfaceMeshAdvance, ClosedFrontInEitherSense)
{
    for (const bool reversed : {false, true}) {
        auto disk = ParametricFlaw::CreateCrack(3, {1.0, 1.0}, TemplateParams());
        CrackSurfaceMesh mesh(*disk, nullptr);
        const double before = FaceArea(mesh);
        const int n = 80;
        List<Vec3D> fresh;
        // The crack lies in a plane through its front; take that plane from three front points.
        const List<int>& ids = disk->fronts[0];
        const Vec3D c0 = *disk->vertices.Lookup(ids[0]);
        Vec3D centre;
        // The last id repeats the first and is left out, or that vertex would weigh double in the
        // mean.
        for (int i = 0; i + 1 < ids.Count(); ++i) centre += *disk->vertices.Lookup(ids[i]);
        centre = (1.0 / (ids.Count() - 1)) * centre;
        const Vec3D e1 = (c0 - centre).Normalized();
        const Vec3D normal = e1.Cross(*disk->vertices.Lookup(ids[1]) - centre).Normalized();
        const Vec3D e2 = normal.Cross(e1);
        for (int i = 0; i <= n; ++i) {
            const double a = 2.0 * std::numbers::pi * (reversed ? -i : i) / n;
            fresh.Append(centre + 1.1 * std::cos(a) * e1 + 1.1 * std::sin(a) * e2);
        }
        // The cosine and sine of a full turn are rounded, while AdvanceFronts drops the closing
        // point only on exact equality.
        fresh[n] = fresh[0];
        KTools::Dict<int, List<Vec3D>> fronts;
        fronts.Insert(1, fresh);
        const auto triangles = mesh.AdvanceFronts(fronts);
        // A ring between loops of n and m vertices takes n + m triangles; m is ids.Count() - 1
        // because of the repeated id.
        ASSERT_EQ(triangles.Count(), n + ids.Count() - 1) << reversed;
        // Area of the regular 80-sided polygon, about 3.797, and not of the circle, about 3.801,
        // as the faces reach only to the chords.
        const double polygon = 0.5 * n * 1.1 * 1.1 * std::sin(2.0 * std::numbers::pi / n);
        EXPECT_NEAR(FaceArea(mesh), polygon, 1e-9);
        EXPECT_GT(FaceArea(mesh), before);
        const auto chains = mesh.FrontChains();
        ASSERT_EQ(chains.Count(), 1);
        EXPECT_EQ(chains[0].second.Count(), n + 1);
        EXPECT_EQ(chains[0].second[0], chains[0].second[n]);
    }
}

TEST(CrackSurfaceMeshAdvance, FrontCountMismatchChangesNothing)
{
    auto flaw = Strip();
    CrackSurfaceMesh mesh(*flaw, nullptr);
    KTools::Dict<int, List<Vec3D>> fronts;
    fronts.Insert(1, List<Vec3D>{Vec3D(2, 0, 0), Vec3D(2, 2, 0)});
    fronts.Insert(2, List<Vec3D>{Vec3D(3, 0, 0), Vec3D(3, 2, 0)});
    const int faces = mesh.faces.Count();
    // The strip has one front chain against two entries, so the call returns before it changes a
    // face.
    EXPECT_EQ(mesh.AdvanceFronts(fronts).Count(), 0);
    EXPECT_EQ(mesh.faces.Count(), faces);
}

}  // namespace
