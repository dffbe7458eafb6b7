// Region labels rebuilt from connectivity, checked against geometry known by hand: nested
// spheres (containment by radius), a box cut by a sheet, floating shells, open sheets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "msh3d/region/solid_model.hpp"
#include "testsupport/gmsh_msh.hpp"
#include "testsupport/mutate.hpp"

namespace Msh3D {
namespace {

using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

bool Holds(const List<int>& list, int value)
{
    for (const int v : list)
        if (v == value) return true;
    return false;
}

// A flat triangle wound counter-clockwise about `towardA`: region A sees its loop in stored
// order, so its normal points into region A.
void OrientedTriangle(SolidModel& model, int faceId, int regionA, int regionB, int a, int b, int c,
                      const Vec3D& pa, const Vec3D& pb, const Vec3D& pc, const Vec3D& towardA)
{
    int ids[3] = {a, b, c};
    Vec3D p[3] = {pa, pb, pc};
    if ((p[1] - p[0]).Cross(p[2] - p[0]).Dot(towardA) < 0.0) {
        std::swap(ids[1], ids[2]);
        std::swap(p[1], p[2]);
    }
    model.AddTriangle(faceId, 1, regionA, regionB, ids, p, false);
}

// --- A grid box --------------------------------------------------------------------------------

// The box [0, 2] x [0, 1] x [0, 1] on the grid x in {0, 1, 2}, y in {0, 1}, z in {0, 0.5, 1}:
// every boundary cell two triangles wound about the inward normal, `inside` on side A and
// `outside` on side B.
// Vertex 1 + i + 3 j + 6 k sits at (i, j, k / 2).
struct GridBox {
    static int Id(int i, int j, int k) { return 1 + i + 3 * j + 6 * k; }
    static Vec3D At(int i, int j, int k) { return Vec3D(i, j, 0.5 * k); }

    SolidModel model;
    int nextFace = 1;

    GridBox(int inside, int outside)
    {
        const Vec3D centre(1.0, 0.5, 0.5);
        auto cell = [&](int i0, int j0, int k0, int di[2], int dj[2], int dk[2]) {
            const int i[4] = {i0, i0 + di[0], i0 + di[0] + di[1], i0 + di[1]};
            const int j[4] = {j0, j0 + dj[0], j0 + dj[0] + dj[1], j0 + dj[1]};
            const int k[4] = {k0, k0 + dk[0], k0 + dk[0] + dk[1], k0 + dk[1]};
            Vec3D p[4];
            int v[4];
            for (int n = 0; n < 4; ++n) {
                p[n] = At(i[n], j[n], k[n]);
                v[n] = Id(i[n], j[n], k[n]);
            }
            const Vec3D mid = (p[0] + p[2]) * 0.5;
            OrientedTriangle(model, nextFace++, inside, outside, v[0], v[1], v[2], p[0], p[1], p[2], centre - mid);
            OrientedTriangle(model, nextFace++, inside, outside, v[0], v[2], v[3], p[0], p[2], p[3], centre - mid);
        };
        for (int k = 0; k < 2; ++k) {
            for (const int i0 : {0, 2}) {  // the ends x = 0 and x = 2
                int di[2] = {0, 0}, dj[2] = {1, 0}, dk[2] = {0, 1};
                cell(i0, 0, k, di, dj, dk);
            }
            for (int i = 0; i < 2; ++i) {
                for (const int j0 : {0, 1}) {  // the sides y = 0 and y = 1
                    int di[2] = {1, 0}, dj[2] = {0, 0}, dk[2] = {0, 1};
                    cell(i, j0, k, di, dj, dk);
                }
            }
        }
        for (int i = 0; i < 2; ++i) {
            for (const int k0 : {0, 2}) {  // bottom and top
                int di[2] = {1, 0}, dj[2] = {0, 1}, dk[2] = {0, 0};
                cell(i, 0, k0, di, dj, dk);
            }
        }
    }

    // The sheet x = 1 from z = 0 up to z = kTop / 2, both sides `region`; its faces' ids.
    List<int> AddSheet(int kTop, int region)
    {
        List<int> ids;
        for (int k = 0; k < kTop; ++k) {
            const int v[4] = {Id(1, 0, k), Id(1, 1, k), Id(1, 1, k + 1), Id(1, 0, k + 1)};
            const Vec3D p[4] = {At(1, 0, k), At(1, 1, k), At(1, 1, k + 1), At(1, 0, k + 1)};
            ids.Append(nextFace);
            OrientedTriangle(model, nextFace++, region, region, v[0], v[1], v[2], p[0], p[1], p[2], Vec3D(1, 0, 0));
            ids.Append(nextFace);
            OrientedTriangle(model, nextFace++, region, region, v[0], v[2], v[3], p[0], p[2], p[3], Vec3D(1, 0, 0));
        }
        return ids;
    }
};

// The side of a boundary face of the grid box that looks into the box, by its centroid.
double CentroidX(const SolidModel& model, int faceId)
{
    const List<int> loop = model.GetFaceVertices(faceId);
    double x = 0.0;
    for (const int v : loop) x += model.GetVertexPoint(v).x;
    return x / loop.Count();
}

TEST(RebuildRegions, ConsistentLabelsStayAndReportNothing)
{
    GridBox box(0, -1);
    const List<UPair<int>> result = box.model.RebuildRegions();
    EXPECT_EQ(result.Count(), 0);
    for (auto it = box.model.faces.Begin(); it.Valid(); it.Next()) {
        EXPECT_EQ(it.Value().regionA, 0);
        EXPECT_EQ(it.Value().regionB, -1);
    }
}

TEST(RebuildRegions, SheetThroughTheBoxSplitsItAndOneStoppingShortDoesNot)
{
    // Through: the box falls into x < 1 and x > 1; one half keeps 0, the other is new.
    GridBox through(0, -1);
    const List<int> sheet = through.AddSheet(2, 0);
    const List<UPair<int>> result = through.model.RebuildRegions();
    ASSERT_EQ(result.Count(), 1);
    EXPECT_EQ(result[0].first, 1);
    EXPECT_EQ(result[0].second, 0);
    int left = -100;
    int right = -100;
    for (auto it = through.model.faces.Begin(); it.Valid(); it.Next()) {
        if (Holds(sheet, it.Key())) continue;
        const double x = CentroidX(through.model, it.Key());
        EXPECT_EQ(it.Value().regionB, -1);
        int& half = x < 1.0 ? left : right;
        if (half == -100) half = it.Value().regionA;
        EXPECT_EQ(it.Value().regionA, half) << "face " << it.Key();
    }
    EXPECT_NE(left, right);
    EXPECT_TRUE((left == 0 && right == 1) || (left == 1 && right == 0));
    // The sheet's normal points to +x: side A looks into x > 1, side B into x < 1.
    for (const int f : sheet) {
        EXPECT_EQ(through.model.faces.Lookup(f)->regionA, right);
        EXPECT_EQ(through.model.faces.Lookup(f)->regionB, left);
    }

    // Stopping half-way up: the volume goes round the sheet's free edge; one region.
    GridBox shortSheet(0, -1);
    const List<int> half = shortSheet.AddSheet(1, 0);
    EXPECT_EQ(shortSheet.model.RebuildRegions().Count(), 0);
    for (auto it = shortSheet.model.faces.Begin(); it.Valid(); it.Next()) {
        EXPECT_EQ(it.Value().regionA, 0);
        EXPECT_EQ(it.Value().regionB, Holds(half, it.Key()) ? 0 : -1);
    }
}

TEST(RebuildRegions, DanglingSheetTakesItsRegionOnBothSides)
{
    // A sheet hanging from the bottom with -2 on both sides: the walk from the box goes round
    // its free edge and gives it region 0 on both sides; no containment test is needed.
    GridBox box(0, -1);
    const List<int> sheet = box.AddSheet(1, -2);
    EXPECT_EQ(box.model.RebuildRegions().Count(), 0);
    for (const int f : sheet) {
        EXPECT_EQ(box.model.faces.Lookup(f)->regionA, 0);
        EXPECT_EQ(box.model.faces.Lookup(f)->regionB, 0);
    }
}

// A small tetrahedron about (1, 0.5, 0.5), well inside the grid box, faces 100 to 103.
void AddTetrahedron(SolidModel& model, int inside, int outside)
{
    const Vec3D c(1.0, 0.5, 0.5);
    const Vec3D p[4] = {c + Vec3D(0.2, 0.1, 0.05), c + Vec3D(-0.2, 0.1, -0.05), c + Vec3D(0.05, -0.2, 0.1),
                        c + Vec3D(-0.05, 0.0, 0.2)};
    const Vec3D centroid = (p[0] + p[1] + p[2] + p[3]) * 0.25;
    const int tris[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
    for (int t = 0; t < 4; ++t) {
        const int* q = tris[t];
        const Vec3D mid = (p[q[0]] + p[q[1]] + p[q[2]]) * (1.0 / 3.0);
        OrientedTriangle(model, 100 + t, inside, outside, 1000 + q[0], 1000 + q[1], 1000 + q[2], p[q[0]], p[q[1]],
                         p[q[2]], centroid - mid);
    }
}

TEST(RebuildRegions, NewVolumeIdsStartAboveEveryRegionInUse)
{
    // Region 7 on the faces but no seed table: the new region must be neither 0 nor 7.
    GridBox box(7, -4);
    box.model.regionSeeds.Clear();
    AddTetrahedron(box.model, -6, -2);
    const List<UPair<int>> result = box.model.RebuildRegions();
    ASSERT_EQ(result.Count(), 1);
    EXPECT_EQ(result[0].first, 8);
    EXPECT_EQ(result[0].second, -6);
    ASSERT_TRUE(box.model.regionSeeds.Contains(8));
    EXPECT_FALSE(box.model.regionSeeds.Contains(0));
    for (auto it = box.model.faces.Begin(); it.Valid(); it.Next()) {
        const bool tetrahedron = it.Key() >= 100;
        EXPECT_EQ(it.Value().regionA, tetrahedron ? 8 : 7);
        EXPECT_EQ(it.Value().regionB, tetrahedron ? 7 : -1);  // -4 reset to outside
    }

    // A seed key above every face region counts too.
    GridBox seeded(7, -1);
    seeded.model.regionSeeds.Insert(12, KTools::SmallSet<int, 3>());
    AddTetrahedron(seeded.model, -6, -2);
    const List<UPair<int>> above = seeded.model.RebuildRegions();
    ASSERT_EQ(above.Count(), 1);
    EXPECT_EQ(above[0].first, 13);
}

TEST(RebuildRegions, FacesWithNewVolumeOnBothSidesGoAndTheVolumeIsOneRegion)
{
    // The whole box is a new volume, with a sheet inside it marked on both sides: the sheet is
    // deleted and the box becomes one region, reported once.
    GridBox box(-6, -1);
    const List<int> sheet = box.AddSheet(2, -6);
    const List<UPair<int>> result = box.model.RebuildRegions();
    ASSERT_EQ(result.Count(), 1);
    EXPECT_EQ(result[0].second, -6);
    for (const int f : sheet) EXPECT_FALSE(box.model.HasFace(f));
    EXPECT_EQ(box.model.faces.Count(), 32);
    for (auto it = box.model.faces.Begin(); it.Valid(); it.Next()) {
        EXPECT_EQ(it.Value().regionA, result[0].first);
        EXPECT_EQ(it.Value().regionB, -1);
    }
}

TEST(RebuildRegions, FloatingShellUndecidedOnBothSidesIsSettledOnBoth)
{
    // Both sides of a closed shell inside region 0 are undecided: both lie in region 0. The
    // first containment sweep settles one side only, which is progress all the same.
    GridBox box(0, -1);
    AddTetrahedron(box.model, -2, -2);
    EXPECT_EQ(box.model.RebuildRegions().Count(), 0);
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(box.model.faces.Lookup(100 + t)->regionA, 0);
        EXPECT_EQ(box.model.faces.Lookup(100 + t)->regionB, 0);
    }
}

// --- Containment alone --------------------------------------------------------------------------

TEST(AssignRegionsByContainment, EmptyPendingAndSettledSidesEndWithoutTesting)
{
    GridBox box(0, -1);
    Dict<int, int> pending;
    Dict<int, int> candidates;
    candidates.Insert(0, 1);
    EXPECT_TRUE(box.model.AssignRegionsByContainment(pending, candidates));

    // Face 1 with side A settled (-1 is no undecided code): nothing to test, no throw.
    pending.Insert(1, 0);
    EXPECT_FALSE(box.model.AssignRegionsByContainment(pending, candidates));
    EXPECT_EQ(*pending.Lookup(1), 0);
}

TEST(AssignRegionsByContainment, NestedCandidatesApplyInOrderAndTheLastWins)
{
    // A tetrahedron inside the box, its outside undecided. The box carries 0 on A and 5 on B,
    // so both candidates' trees are the box and both contain the tetrahedron.
    GridBox box(0, 5);
    AddTetrahedron(box.model, 3, -5);
    Dict<int, int> pending;
    for (int t = 0; t < 4; ++t) pending.Insert(100 + t, 1);
    Dict<int, int> candidates;
    candidates.Insert(0, 1);
    candidates.Insert(5, 1);
    List<int> order;
    for (auto it = candidates.Begin(); it.Valid(); it.Next()) order.Append(it.Key());
    EXPECT_TRUE(box.model.AssignRegionsByContainment(pending, candidates));
    EXPECT_EQ(pending.Count(), 0);
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(box.model.faces.Lookup(100 + t)->regionA, 3);
        EXPECT_EQ(box.model.faces.Lookup(100 + t)->regionB, order[1]);
    }
}

// --- Nested gmsh spheres --------------------------------------------------------------------------

// The gmsh unit sphere, scaled and moved, wound about the inward normal with `inside` on side A; vertex and face
// ids shifted by `offset`.
void AddSphere(SolidModel& model, const KelTest::GmshMesh& mesh, double radius, const Vec3D& centre, int offset,
               int inside, int outside)
{
    for (const KelTest::GmshElement& e : mesh.OfType(2)) {
        Vec3D p[3];
        for (int k = 0; k < 3; ++k) p[k] = centre + mesh.nodes.at(e.nodes[k]) * radius;
        const Vec3D mid = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
        OrientedTriangle(model, offset + e.id, inside, outside, offset + e.nodes[0], offset + e.nodes[1],
                         offset + e.nodes[2], p[0], p[1], p[2], centre - mid);
    }
}

const KelTest::GmshMesh* UnitSphere()
{
    static const std::string path = KelTest::MeshWithGmsh("gmsh/sphere_surface.geo", KelTest::TempDir("regions_sphere"), 2);
    if (path.empty()) return nullptr;
    static const KelTest::GmshMesh mesh = KelTest::ReadGmsh22(path);
    return &mesh;
}

TEST(RebuildRegions, ConcentricSpheresGiveTheShellAndOneNewInnerRegion)
{
    const KelTest::GmshMesh* sphere = UnitSphere();
    if (sphere == nullptr) GTEST_SKIP() << "gmsh is not installed";
    SolidModel model;
    AddSphere(model, *sphere, 2.0, Vec3D(0, 0, 0), 100000, 0, -1);
    AddSphere(model, *sphere, 1.0, Vec3D(0, 0, 0), 0, -6, -2);
    const List<UPair<int>> result = model.RebuildRegions();
    ASSERT_EQ(result.Count(), 1);
    EXPECT_EQ(result[0].first, 1);
    EXPECT_EQ(result[0].second, -6);
    ASSERT_TRUE(model.regionSeeds.Contains(1));
    int inner = 0;
    for (auto it = model.faces.Begin(); it.Valid(); it.Next()) {
        // Which sphere a face belongs to, by the radius of its first vertex.
        const double r = model.GetVertexPoint(model.GetFaceVertices(it.Key())[0]).Length();
        if (r < 1.5) {
            ++inner;
            EXPECT_EQ(it.Value().regionA, 1);
            EXPECT_EQ(it.Value().regionB, 0);  // |x| = 1 < 2: inside the big sphere
        } else {
            EXPECT_EQ(it.Value().regionA, 0);
            EXPECT_EQ(it.Value().regionB, -1);
        }
    }
    EXPECT_EQ(inner, static_cast<int>(sphere->OfType(2).size()));
}

TEST(RebuildRegions, SphereOutsideEveryRegionIsNotInside)
{
    const KelTest::GmshMesh* sphere = UnitSphere();
    if (sphere == nullptr) GTEST_SKIP() << "gmsh is not installed";
    SolidModel model;
    AddSphere(model, *sphere, 2.0, Vec3D(0, 0, 0), 100000, 0, -1);
    AddSphere(model, *sphere, 1.0, Vec3D(5, 0, 0), 0, -6, -2);
    try {
        model.RebuildRegions();
        FAIL() << "the sphere at x = 5 lies outside the sphere of radius 2";
    } catch (const SolidModel::NotInsideError& error) {
        EXPECT_TRUE(model.HasFace(error.face));
        EXPECT_LT(error.face, 100000);
    }
}

}  // namespace
}  // namespace Msh3D
