// Region labels rebuilt from connectivity, checked against geometry known by hand: nested
// spheres (containment by radius), a box cut by a sheet, floating shells, open sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ktools/spatial/search_tree_poly.hpp"
#include "msh3d/region/solid/solid_model.hpp"
#include "testsupport/fem/gmsh_msh.hpp"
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
    if (sphere == nullptr) FAIL() << "gmsh is not installed (make deps installs gmsh)";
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
    if (sphere == nullptr) FAIL() << "gmsh is not installed (make deps installs gmsh)";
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

// --- The rebuild against the plain walks it is built on ----------------------------------------

// The rebuild and the containment test as the plain shell walks give them: each walk through
// SetShellRegion and CollectFaceSides on the model's own tables, every state in dictionaries.
// The rebuild works on dense tables and remembers what lies across each edge; both must give
// the same labels, reports, seeds and failures.
namespace reference {

int SideCount(int bits) { return (bits & 1) + ((bits >> 1) & 1); }

int Merge(Dict<int, int>& pending, const Dict<int, int>& shell)
{
    int settled = 0;
    for (auto it = shell.Begin(); it.Valid(); it.Next()) {
        int* bits = pending.Lookup(it.Key());
        if (bits == nullptr) continue;
        const int before = *bits;
        *bits |= it.Value() & 3;
        settled += SideCount(*bits) - SideCount(before);
        if (*bits == 3) pending.Remove(it.Key());
    }
    return settled;
}

bool IsUndecided(int r) { return r == -2 || r == -3 || r == -5; }

bool Contain(SolidModel& model, Dict<int, int>& pending, const Dict<int, int>& candidates)
{
    if (pending.Count() == 0) return true;
    Dict<int, std::unique_ptr<KTools::SearchTreePoly>> trees;
    auto treeOf = [&](int d) -> KTools::SearchTreePoly* {
        if (auto* known = trees.Lookup(d)) return known->get();
        auto tree = std::make_unique<KTools::SearchTreePoly>();
        int polygon = 0;
        for (auto it = model.faceGeometry.Begin(); it.Valid(); it.Next()) {
            const SolidModel::Face* face = model.faces.Lookup(it.Key());
            if (face == nullptr || face->regionA == face->regionB || (face->regionA != d && face->regionB != d)) continue;
            const TrimmedFace& g = it.Value();
            auto enter = [&](int p) {
                const int v = g.vertexIds[p];
                if (!tree->vertices.Contains(v)) tree->vertices.Insert(v, g.surface.Evaluate(g.params[p].x, g.params[p].y));
                return v;
            };
            auto add = [&](int a, int b, int c) {
                const int i = enter(a);
                const int j = enter(b);
                const int k = enter(c);
                if (face->regionA == d) tree->AddPolygon(polygon++, List<int>{i, j, k});
                else tree->AddPolygon(polygon++, List<int>{i, k, j});
            };
            if (g.vertexIds.Count() == 3) add(0, 1, 2);
            else
                for (const auto& t : g.triangles) add(t.first, t.second, t.third);
        }
        if (polygon == 0) tree.reset();
        else tree->Rebuild();
        KTools::SearchTreePoly* raw = tree.get();
        trees.Insert(d, std::move(tree));
        return raw;
    };
    auto open = [&pending]() {
        int n = 0;
        for (auto it = pending.Begin(); it.Valid(); it.Next()) n += 2 - SideCount(it.Value());
        return n;
    };
    int previousOpen = -1;
    for (;;) {
        int f = 0;
        int side = -1;
        for (auto it = pending.Begin(); it.Valid(); it.Next()) {
            const SolidModel::Face* face = model.faces.Lookup(it.Key());
            const int s = it.Value() == 1 ? 1 : 0;
            if (!IsUndecided(s == 1 ? face->regionB : face->regionA)) continue;
            f = it.Key();
            side = s;
            break;
        }
        const int now = open();
        if (now == previousOpen) throw SolidModel::NotInsideError{f};
        previousOpen = now;
        if (side < 0) return false;
        const Vec3D point = model.GetVertexPoint(model.GetFaceVertices(f)[0]);
        for (auto it = candidates.Begin(); it.Valid(); it.Next()) {
            KTools::SearchTreePoly* tree = treeOf(it.Key());
            if (tree == nullptr || tree->ClassifyPoint(point, 0.0, false) != KTools::GeoSearchTree::PointType::Inside)
                continue;
            Dict<int, int> sides;
            model.SetShellRegion(f, side, it.Key(), sides);
            Merge(pending, sides);
        }
        if (pending.Count() == 0) return true;
    }
}

List<UPair<int>> Rebuild(SolidModel& model)
{
    List<UPair<int>> result;
    Dict<int, int> pending;
    int nextRegion = 0;
    for (auto it = model.faces.Begin(); it.Valid(); it.Next()) {
        SolidModel::Face& face = it.Value();
        if (face.regionA == -4) face.regionA = -1;
        if (face.regionB == -4) face.regionB = -1;
        nextRegion = std::max({nextRegion, face.regionA + 1, face.regionB + 1});
        pending.Insert(it.Key(), 0);
    }
    for (auto it = model.regionSeeds.Begin(); it.Valid(); it.Next()) nextRegion = std::max(nextRegion, it.Key() + 1);
    // The first pending entry with an open side whose region qualifies, side A first.
    auto firstOpen = [&](auto qualifies, int& side) {
        for (auto it = pending.Begin(); it.Valid(); it.Next()) {
            const SolidModel::Face* face = model.faces.Lookup(it.Key());
            side = (it.Value() & 1) == 0 && qualifies(face->regionA)   ? 0
                   : (it.Value() & 2) == 0 && qualifies(face->regionB) ? 1
                                                                        : -1;
            if (side >= 0) return it.Key();
        }
        return 0;
    };
    bool newVolume = false;
    for (;;) {
        int side = -1;
        const int f = firstOpen([](int r) { return r == -1 || r == -6; }, side);
        if (f == 0) break;
        const SolidModel::Face& face = *model.faces.Lookup(f);
        const int code = (side == 0 ? face.regionA : face.regionB) == -6 ? -6 : -1;
        newVolume = newVolume || code == -6;
        Dict<int, int> shell;
        model.SetShellRegion(f, side, code, shell);
        Merge(pending, shell);
    }
    if (newVolume) {
        Dict<int, int> oneSided;
        List<int> enclosed;
        for (auto it = model.faces.Begin(); it.Valid(); it.Next()) {
            const bool a = it.Value().regionA == -6;
            const bool b = it.Value().regionB == -6;
            if (a && b) enclosed.Append(it.Key());
            else if (a) oneSided.Insert(it.Key(), 0);
            else if (b) oneSided.Insert(it.Key(), 1);
        }
        for (const int f : enclosed) {
            model.DeleteFace(f);
            pending.Remove(f);
        }
        while (oneSided.Count() != 0) {
            const int f = oneSided.Begin().Key();
            Dict<int, int> shell;
            model.SetShellRegion(f, oneSided.Begin().Value(), nextRegion, shell);
            for (auto it = shell.Begin(); it.Valid(); it.Next()) oneSided.Remove(it.Key());
            oneSided.Remove(f);
            KTools::SmallSet<int, 3> seed;
            seed.Append(f);
            if (auto* known = model.regionSeeds.Lookup(nextRegion)) *known = seed;
            else model.regionSeeds.Insert(nextRegion, seed);
            result.Append(UPair<int>{nextRegion++, -6});
        }
    }
    Dict<int, int> firstSeed;
    while (pending.Count() != 0) {
        int side = -1;
        const int f = firstOpen([](int r) { return r >= 0; }, side);
        if (f == 0) break;
        int r = side == 0 ? model.faces.Lookup(f)->regionA : model.faces.Lookup(f)->regionB;
        if (firstSeed.Contains(r)) {
            const Dict<int, int> reached = model.CollectFaceSides(f, side);
            for (auto it = reached.Begin(); it.Valid(); it.Next()) {
                const SolidModel::Face* g = model.faces.Lookup(it.Key());
                if ((it.Value() == 1 && g->regionB == r) || (it.Value() == 2 && g->regionA == r)) {
                    result.Append(UPair<int>{nextRegion, r});
                    r = nextRegion++;
                    break;
                }
            }
        }
        Dict<int, int> shell;
        model.SetShellRegion(f, side, r, shell);
        Merge(pending, shell);
        if (int* known = firstSeed.Lookup(r)) *known = f;
        else firstSeed.Insert(r, f);
    }
    if (pending.Count() != 0) Contain(model, pending, firstSeed);
    return result;
}

}  // namespace reference

// A block of n x n x n unit cells whose every cell square (two triangles) is present with
// probability `keep`, each face side labelled with a code drawn from `codes`, and in some cells
// a small tetrahedron with its own drawn codes. Interior grid lines carry up to four faces, so
// the radial order is sorted by angle; missing squares leave open edges and sheets.
void RandomCellBlock(SolidModel& model, unsigned seed, int n, double keep, const std::vector<int>& codes)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto code = [&]() { return codes[random() % codes.size()]; };
    auto id = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
    int face = 1;
    for (int axis = 0; axis < 3; ++axis) {
        for (int level = 0; level <= n; ++level) {
            for (int a = 0; a < n; ++a) {
                for (int b = 0; b < n; ++b) {
                    if (unit(random) > keep) continue;
                    int v[4];
                    Vec3D p[4];
                    const int da[4] = {0, 1, 1, 0};
                    const int db[4] = {0, 0, 1, 1};
                    for (int c = 0; c < 4; ++c) {
                        int ijk[3];
                        ijk[axis] = level;
                        ijk[(axis + 1) % 3] = a + da[c];
                        ijk[(axis + 2) % 3] = b + db[c];
                        v[c] = id(ijk[0], ijk[1], ijk[2]);
                        p[c] = Vec3D(ijk[0], ijk[1], ijk[2]);
                    }
                    const int regionA = code();
                    const int regionB = code();
                    const int t1[3] = {v[0], v[1], v[2]};
                    const Vec3D q1[3] = {p[0], p[1], p[2]};
                    model.AddTriangle(face++, 1, regionA, regionB, t1, q1, false);
                    const int t2[3] = {v[0], v[2], v[3]};
                    const Vec3D q2[3] = {p[0], p[2], p[3]};
                    model.AddTriangle(face++, 1, regionA, regionB, t2, q2, false);
                }
            }
        }
    }
    int vertex = 100000;
    for (int cell = 0; cell < n * n * n; ++cell) {
        if (unit(random) > 0.5) continue;
        const Vec3D c(cell % n + 0.5, (cell / n) % n + 0.5, cell / (n * n) + 0.5);
        const Vec3D q[4] = {c + Vec3D(0.2, 0.1, 0.05), c + Vec3D(-0.2, 0.1, -0.05), c + Vec3D(0.05, -0.2, 0.1),
                            c + Vec3D(-0.05, 0.0, 0.2)};
        const int inner = code();
        const int outer = code();
        const int tris[4][3] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
        for (const auto& t : tris) {
            const int ids[3] = {vertex + t[0], vertex + t[1], vertex + t[2]};
            const Vec3D corners[3] = {q[t[0]], q[t[1]], q[t[2]]};
            model.AddTriangle(face++, 1, inner, outer, ids, corners, false);
        }
        vertex += 4;
    }
}

// What a rebuild leaves: every face's regions in table order, the report, the seeds and how it
// ended.
struct RebuildOutcome {
    std::vector<int> labels;
    std::vector<int> report;
    std::vector<int> seeds;
    std::string ending = "returned";
    bool operator==(const RebuildOutcome&) const = default;
};

template <class Run>
RebuildOutcome Outcome(SolidModel& model, Run run)
{
    RebuildOutcome out;
    try {
        for (const UPair<int>& made : run(model)) {
            out.report.push_back(made.first);
            out.report.push_back(made.second);
        }
    } catch (const SolidModel::NotInsideError& e) {
        out.ending = "not inside " + std::to_string(e.face);
    } catch (const SolidModel::TopoOrientError&) {
        out.ending = "topo orient";
    }
    for (auto it = model.faces.Begin(); it.Valid(); it.Next()) {
        out.labels.push_back(it.Key());
        out.labels.push_back(it.Value().regionA);
        out.labels.push_back(it.Value().regionB);
    }
    for (auto it = model.regionSeeds.Begin(); it.Valid(); it.Next()) {
        out.seeds.push_back(it.Key());
        for (const int f : it.Value()) out.seeds.push_back(f);
    }
    return out;
}

TEST(RebuildRegions, AgreesWithThePlainWalksOnRandomCellBlocks)
{
    // Code sets: settled regions with cuts, new volumes, undecided sides, resets, and all mixed.
    const std::vector<std::vector<int>> codeSets = {
        {0, 0, 0, 1, -1}, {-6, -6, -1, 0}, {0, -2, -5, -1}, {-4, 0, 2, -6, -2}, {0, 1, 2, -1, -2, -3, -4, -5, -6}};
    int outcomes[3] = {0, 0, 0};  // returned, not inside, topo orient
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const std::vector<int>& codes = codeSets[seed % codeSets.size()];
        const int n = 1 + static_cast<int>(seed % 3);
        const double keep = seed % 4 == 0 ? 1.0 : 0.8;
        SolidModel plain;
        SolidModel fast;
        RandomCellBlock(plain, seed, n, keep, codes);
        RandomCellBlock(fast, seed, n, keep, codes);
        if (seed % 5 == 0) {
            plain.regionSeeds.Insert(7, KTools::SmallSet<int, 3>());
            fast.regionSeeds.Insert(7, KTools::SmallSet<int, 3>());
        }
        const RebuildOutcome expected = Outcome(plain, [](SolidModel& m) { return reference::Rebuild(m); });
        const RebuildOutcome got = Outcome(fast, [](SolidModel& m) { return m.RebuildRegions(); });
        EXPECT_EQ(got, expected) << "seed " << seed << ": " << got.ending << " / " << expected.ending;
        ++outcomes[expected.ending == "returned" ? 0 : expected.ending == "topo orient" ? 2 : 1];
    }
    // The cases reach both the normal end and the containment failure.
    EXPECT_GT(outcomes[0], 0);
    EXPECT_GT(outcomes[1], 0);
}

TEST(AssignRegionsByContainment, AgreesWithThePlainWalksOnRandomCellBlocks)
{
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SolidModel plain;
        SolidModel fast;
        RandomCellBlock(plain, seed, 2, 0.9, {0, 1, -2, -5, -1});
        RandomCellBlock(fast, seed, 2, 0.9, {0, 1, -2, -5, -1});
        // Pending: most faces, with drawn side bits (3 included: such an entry is still tested).
        Dict<int, int> plainPending;
        Dict<int, int> fastPending;
        std::mt19937 random(seed);
        for (auto it = plain.faces.Begin(); it.Valid(); it.Next()) {
            if (random() % 5 == 0) continue;
            const int bits = static_cast<int>(random() % 4);
            plainPending.Insert(it.Key(), bits);
            fastPending.Insert(it.Key(), bits);
        }
        Dict<int, int> candidates;
        candidates.Insert(1, 0);
        candidates.Insert(0, 0);
        auto run = [&candidates](SolidModel& model, Dict<int, int>& pending) {
            RebuildOutcome out = Outcome(model, [&](SolidModel& m) {
                const bool emptied = m.AssignRegionsByContainment(pending, candidates);
                return List<UPair<int>>{UPair<int>{emptied ? 1 : 0, 0}};
            });
            for (auto it = pending.Begin(); it.Valid(); it.Next()) {
                out.seeds.push_back(it.Key());
                out.seeds.push_back(it.Value());
            }
            return out;
        };
        const RebuildOutcome expected = Outcome(plain, [&](SolidModel& m) {
            const bool emptied = reference::Contain(m, plainPending, candidates);
            return List<UPair<int>>{UPair<int>{emptied ? 1 : 0, 0}};
        });
        RebuildOutcome expectedWithPending = expected;
        for (auto it = plainPending.Begin(); it.Valid(); it.Next()) {
            expectedWithPending.seeds.push_back(it.Key());
            expectedWithPending.seeds.push_back(it.Value());
        }
        EXPECT_EQ(run(fast, fastPending), expectedWithPending) << "seed " << seed;
    }
}

}  // namespace
}  // namespace Msh3D
