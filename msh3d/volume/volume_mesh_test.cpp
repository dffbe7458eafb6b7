#include "msh3d/volume/volume_mesh.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "testsupport/msh3d/volume_test_surfaces.hpp"

namespace {

using KTools::Vec3D;
using Msh3D::VolumeMesh;
using VolumeTest::Surface;

struct MeshCheck {
    double volume = 0.0;
    int tets = 0;
    int nonPositive = 0;
    int badBoundaryUse = 0;   // input triangles not used by exactly one tetrahedron
    int badInteriorUse = 0;   // other faces not used by exactly two
    int interiorVertices = 0;
    int lowestCreatedId = 0;
};

// Independent checks of a finished tetrahedron mesh against its input surface.
MeshCheck Check(const VolumeMesh& vm, const Surface& s, int firstId)
{
    MeshCheck c;
    std::map<std::array<int, 3>, int> uses;
    std::set<int> used;
    c.lowestCreatedId = 0;
    for (auto it = vm.tetrahedra.Begin(); it.Valid(); it.Next()) {
        const std::array<int, 4>& t = it.Value();
        Vec3D p[4];
        for (int k = 0; k < 4; ++k) {
            p[k] = vm.vertices.Lookup(t[k])->position;
            used.insert(t[k]);
        }
        const double det = (p[1] - p[0]).Dot((p[2] - p[0]).Cross(p[3] - p[0]));
        if (!(det > 0.0)) ++c.nonPositive;
        c.volume += det / 6.0;
        ++c.tets;
        static constexpr int kFaces[4][3] = {{0, 1, 2}, {1, 3, 2}, {3, 0, 2}, {1, 0, 3}};
        for (const auto& f : kFaces) {
            std::array<int, 3> key = {t[f[0]], t[f[1]], t[f[2]]};
            std::sort(key.begin(), key.end());
            ++uses[key];
        }
    }
    std::set<std::array<int, 3>> boundary;
    for (const auto& t : s.triangles) {
        std::array<int, 3> key = {firstId + t[0], firstId + t[1], firstId + t[2]};
        std::sort(key.begin(), key.end());
        boundary.insert(key);
        if (uses[key] != 1) ++c.badBoundaryUse;
    }
    for (const auto& [key, n] : uses)
        if (boundary.count(key) == 0 && n != 2) ++c.badInteriorUse;
    const int lastBoundary = firstId + static_cast<int>(s.points.size()) - 1;
    for (const int id : used) {
        if (id >= firstId && id <= lastBoundary) continue;
        ++c.interiorVertices;
        if (c.lowestCreatedId == 0 || id < c.lowestCreatedId) c.lowestCreatedId = id;
    }
    return c;
}

// One meshing attempt per quality factor, as the driver restarts: reset, load, mesh.
bool MeshWithRestarts(VolumeMesh& vm, const Surface& s, int firstId, int* attempts)
{
    const double qualities[] = {1.0, 0.8, 0.6, 0.4, 0.2};
    *attempts = 0;
    for (const double q : qualities) {
        ++*attempts;
        vm.Reset();
        VolumeTest::LoadSurface(vm, s, firstId);
        vm.tetQuality = q;
        try {
            vm.MeshTetrahedra();
            return true;
        } catch (const VolumeMesh::MeshingFailure&) {
        }
    }
    return false;
}

struct Case {
    const char* name;
    Surface surface;
    bool needsInterior;
};

TEST(VolumeMesh, ClosedSurfacesAreFilledConformingly)
{
    const Case cases[] = {
        {"unit cube", VolumeTest::UnitCube(1), false},
        {"cube 8x8", VolumeTest::UnitCube(8), false},
        {"icosahedron", VolumeTest::Icosahedron(), false},
        {"L block", VolumeTest::LBlock(), false},
        {"twisted prism", VolumeTest::TwistedPrism(), true},
        {"sphere", VolumeTest::Sphere(1), false},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        const double expected = cs.surface.EnclosedVolume();
        ASSERT_GT(expected, 0.0);
        VolumeMesh vm;
        int attempts = 0;
        ASSERT_TRUE(MeshWithRestarts(vm, cs.surface, 1, &attempts));
        EXPECT_EQ(vm.faces.Count(), 0);
        const MeshCheck c = Check(vm, cs.surface, 1);
        EXPECT_GT(c.tets, 0);
        EXPECT_EQ(c.nonPositive, 0);
        EXPECT_EQ(c.badBoundaryUse, 0);
        EXPECT_EQ(c.badInteriorUse, 0);
        EXPECT_NEAR(c.volume, expected, 1e-12 * expected);
        if (cs.needsInterior) {
            EXPECT_GE(c.interiorVertices, 1);
        }
    }
}

TEST(VolumeMesh, CreatedVerticesKeepTheCallersFloorOnEveryAttempt)
{
    // The prism needs an interior vertex; its region ids stay small while the floor is 10^6.
    const Surface s = VolumeTest::TwistedPrism();
    VolumeMesh vm;
    vm.SetNextVertexId(1000000);
    for (int attempt = 0; attempt < 3; ++attempt) {
        vm.Reset();
        EXPECT_EQ(vm.nextVertexId, 1000000);
        VolumeTest::LoadSurface(vm, s, 1);
        EXPECT_EQ(vm.nextVertexId, 1000000);  // region ids below the floor do not lower it
        vm.tetQuality = 1.0 - 0.2 * attempt;
        try {
            vm.MeshTetrahedra();
        } catch (const VolumeMesh::MeshingFailure&) {
        }
        for (auto it = vm.vertices.Begin(); it.Valid(); it.Next())
            if (it.Key() > 6) {
                EXPECT_GE(it.Key(), 1000000) << "attempt " << attempt;
            }
    }
    EXPECT_GE(vm.vertices.Count(), 7);
}

TEST(VolumeMesh, FrontRecordsOfARegionCube)
{
    VolumeMesh vm;
    VolumeTest::LoadSurface(vm, VolumeTest::UnitCube(1), 1);
    ASSERT_EQ(vm.faces.Count(), 12);
    EXPECT_EQ(vm.edges.Count(), 18);
    for (auto it = vm.vertices.Begin(); it.Valid(); it.Next()) EXPECT_GE(it.Value().edgeCount, 3);
    for (auto it = vm.faces.Begin(); it.Valid(); it.Next()) {
        const VolumeMesh::Face& f = it.Value();
        // Normals point into the cube.
        EXPECT_LT((f.centroid + f.normal * 0.01 - Vec3D(0.5, 0.5, 0.5)).Length(),
                  (f.centroid - Vec3D(0.5, 0.5, 0.5)).Length());
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(f.neighbour[i], 0);
            const VolumeMesh::Face& g = *vm.faces.Lookup(f.neighbour[i]);
            const int j = f.neighbourEdge[i];
            EXPECT_EQ(g.neighbour[j], f.id);
            EXPECT_EQ(g.angle[j], f.angle[i]);
            // Across a cube edge the cavity angle is 90 degrees, across a face diagonal 180.
            const bool diagonal = std::abs(f.normal.Dot(g.normal) - 1.0) < 1e-12;
            EXPECT_NEAR(f.angle[i], diagonal ? M_PI : M_PI / 2, 1e-12);
        }
        // Edge planes: the far vertex lies inside each edge.
        for (int i = 0; i < 3; ++i)
            EXPECT_LT(f.edgePlaneNormal[i].Dot(f.v[(i + 2) % 3]->position) + f.edgePlaneOffset[i], 0.0);
    }
}

// The invariants of the front: keys, radial lists, edge counts and symmetric links.
::testing::AssertionResult FrontConsistent(const VolumeMesh& vm)
{
    std::map<int, int> edgeEnds;
    for (auto it = vm.edges.Begin(); it.Valid(); it.Next()) {
        const VolumeMesh::Edge& e = it.Value();
        if (e.faces == nullptr) return ::testing::AssertionFailure() << "edge " << e.id << " without faces";
        ++edgeEnds[e.start->id];
        ++edgeEnds[e.end->id];
        const int* id = vm.edgeKeys.Lookup({std::min(e.start->id, e.end->id), std::max(e.start->id, e.end->id)});
        if (id == nullptr || *id != e.id) return ::testing::AssertionFailure() << "edge key of " << e.id;
    }
    for (auto it = vm.vertices.Begin(); it.Valid(); it.Next())
        if (it.Value().edgeCount != edgeEnds[it.Key()])
            return ::testing::AssertionFailure() << "edge count of vertex " << it.Key();
    for (auto it = vm.faces.Begin(); it.Valid(); it.Next()) {
        const VolumeMesh::Face& f = it.Value();
        const int* key = vm.faceKeys.Lookup(VolumeMesh::KeyOfFace(f));
        if (key == nullptr || *key != f.id) return ::testing::AssertionFailure() << "face key of " << f.id;
        for (int i = 0; i < f.EdgeCount(); ++i) {
            const VolumeMesh::Edge* e = vm.edges.Lookup(std::abs(f.edge[i]));
            if (e == nullptr) return ::testing::AssertionFailure() << "face " << f.id << " edge missing";
            int uses = 0;
            for (const int u : vm.EdgeFaceIds(*e))
                if (u == (f.edge[i] > 0 ? f.id : -f.id)) ++uses;
            if (uses != 1) return ::testing::AssertionFailure() << "face " << f.id << " used " << uses << " times";
            if (f.neighbour[i] != 0) {
                const VolumeMesh::Face* g = vm.faces.Lookup(f.neighbour[i]);
                if (g == nullptr) return ::testing::AssertionFailure() << "face " << f.id << " linked to a closed face";
                const int j = f.neighbourEdge[i];
                if (g->neighbour[j] != f.id || g->neighbourEdge[j] != i || g->angle[j] != f.angle[i])
                    return ::testing::AssertionFailure() << "link " << f.id << " - " << g->id << " not symmetric";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(VolumeMesh, RadialListAtACrackFrontEdge)
{
    // Two crack faces on the front edge A-B (their third vertices coincide), then a third face
    // on that edge: it goes between the two crack faces, on the side the head's sign gives.
    VolumeMesh vm;
    const Vec3D pos[5] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0.5, 1, 0), Vec3D(0.5, 1, 0), Vec3D(0.5, 0, 1)};
    for (int i = 0; i < 5; ++i) vm.vertices.Insert(i + 1, VolumeMesh::Vertex{i + 1, 0, pos[i], Vec3D()});
    vm.AddBoundaryTriangle(1, 2, 3);  // face 1, normal +z, runs A -> B
    vm.AddBoundaryTriangle(2, 1, 4);  // face 2, normal -z, runs B -> A
    const int ab = *vm.edgeKeys.Lookup({1, 2});
    const VolumeMesh::Edge& edge = *vm.edges.Lookup(ab);
    auto ids = [&]() {
        std::vector<int> out;
        for (const int id : vm.EdgeFaceIds(edge)) out.push_back(id);
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<int>{-2, 1}));
    auto across = [&](int faceId) {
        const VolumeMesh::Face& f = *vm.faces.Lookup(faceId);
        for (int i = 0; i < 3; ++i)
            if (std::abs(f.edge[i]) == ab) return f.neighbour[i];
        return -1;
    };
    EXPECT_EQ(across(1), 2);  // two uses: linked whatever their signs
    EXPECT_EQ(across(2), 1);
    vm.AddBoundaryTriangle(1, 2, 5);  // face 3, normal -y, runs A -> B
    EXPECT_EQ(ids(), (std::vector<int>{1, 3, -2}));
    EXPECT_EQ(across(3), 2);
    EXPECT_EQ(across(2), 3);
    // Closing the third face of the edge links the two crack faces again.
    vm.mode = 1;
    vm.CloseFace(3, 7);
    EXPECT_EQ(ids(), (std::vector<int>{1, -2}));
    EXPECT_EQ(across(2), 1);
    EXPECT_EQ(across(1), 2);
    // Closing one of two leaves the other without a neighbour across the edge.
    vm.CloseFace(1, 8);
    EXPECT_EQ(across(2), 0);
    for (int i = 0; i < 3; ++i)
        if (std::abs(vm.faces.Lookup(2)->edge[i]) == ab) {
            EXPECT_EQ(vm.faces.Lookup(2)->angle[i], 1000.0);
        }
}

TEST(VolumeMesh, ClosedFaceGetsItsIdBackAndLinksFollow)
{
    VolumeMesh vm;
    VolumeTest::LoadSurface(vm, VolumeTest::UnitCube(1), 1);
    vm.mode = 1;
    // A tetrahedron on one bottom triangle with its apex at the cube's top corner.
    VolumeMesh::Face* base = nullptr;
    for (auto it = vm.faces.Begin(); it.Valid(); it.Next())
        if (it.Value().normal.z > 0.9) {
            base = &it.Value();
            break;
        }
    ASSERT_NE(base, nullptr);
    VolumeMesh::Vertex* apex = nullptr;
    for (auto it = vm.vertices.Begin(); it.Valid(); it.Next())
        if (it.Value().position == Vec3D(1, 1, 1)) apex = &it.Value();
    const int baseId = base->id;
    VolumeMesh::Vertex* const a[4] = {base->v[0], base->v[1], base->v[2], apex};
    const VolumeMesh::TriKey baseKey = VolumeMesh::KeyOfFace(*base);
    EXPECT_TRUE(FrontConsistent(vm));
    vm.AddTet(a, vm.nextElemId++);
    EXPECT_TRUE(FrontConsistent(vm));
    EXPECT_EQ(vm.faces.Lookup(baseId), nullptr);
    EXPECT_LT(*vm.faceKeys.Lookup(baseKey), 0);
    EXPECT_EQ(vm.tetrahedra.Count(), 1);
    // Removing it again (backtracking) reopens the base under its old id.
    vm.mode = 3;
    VolumeMesh::Face* opened = nullptr;
    for (auto it = vm.faces.Begin(); it.Valid(); it.Next())
        if (it.Value().level == 1) opened = &it.Value();
    ASSERT_NE(opened, nullptr);
    EXPECT_GE(vm.RemoveTetrahedronBehind(opened->id), -1);
    EXPECT_EQ(vm.tetrahedra.Count(), 0);
    ASSERT_NE(vm.faces.Lookup(baseId), nullptr);
    EXPECT_EQ(*vm.faceKeys.Lookup(baseKey), baseId);
    EXPECT_EQ(vm.faces.Count(), 12);
    EXPECT_TRUE(FrontConsistent(vm));
    // Back to the region: every face linked across all three edges again, angles as before.
    for (auto it = vm.faces.Begin(); it.Valid(); it.Next())
        for (int i = 0; i < 3; ++i) EXPECT_LT(it.Value().angle[i], 4.0);
}

// The seven rules of the face queue, written out independently as a strict "less".
bool QueueLess(const VolumeMesh::Face& a, const VolumeMesh::Face& b)
{
    const double ma = a.angle[a.minAngleEdge];
    const double mb = b.angle[b.minAngleEdge];
    if (a.attempts != b.attempts) return a.attempts < b.attempts;
    if ((a.level == 0) != (b.level == 0)) return a.level == 0;
    const bool sa = ma < 1.3, sb = mb < 1.3;
    if (sa != sb) return sa;
    if (sa && ma != mb) return ma < mb;
    if (std::abs(a.level - b.level) >= 2) return a.level < b.level;
    if (ma != mb) return ma < mb;
    if (a.area != b.area) return a.area < b.area;
    return a.id < b.id;
}

TEST(VolumeMesh, FaceQueuePopsInTheOrderOfItsRules)
{
    std::mt19937 rng(13102);
    std::uniform_int_distribution<int> small(0, 3);
    std::uniform_int_distribution<int> pick(0, 5);
    // Rule 4 only looks at levels two or more apart, so levels one apart can form cycles with
    // rule 5 (1 < 3 by level, 3 < 2 by angle, 2 < 1 by angle): no sort can follow such a
    // relation. Levels 0, 1, 3 and 5 keep the seven rules a strict order.
    const int levels[] = {0, 1, 3, 5};
    const double angles[] = {0.5, 1.0, 1.2, 1.3, 1.5, 2.0};
    const double areas[] = {0.5, 1.0, 2.0};
    std::vector<VolumeMesh::Face> faces(10000);
    for (int i = 0; i < 10000; ++i) {
        VolumeMesh::Face& f = faces[i];
        f.id = i + 1;
        f.attempts = small(rng) % 3;
        f.level = levels[small(rng)];
        f.minAngleEdge = static_cast<std::uint8_t>(small(rng) % 3);
        f.angle[f.minAngleEdge] = angles[pick(rng)];
        f.area = areas[pick(rng) % 3];
    }
    VolumeMesh::FacePriorityQueue queue(111);
    std::vector<KTools::Heap<const VolumeMesh::Face*>::Handle*> handles;
    for (const auto& f : faces) handles.push_back(queue.PushWithHandle(&f));
    std::vector<const VolumeMesh::Face*> expected;
    for (int i = 0; i < 10000; ++i) {
        if (i % 7 == 3) {
            ASSERT_TRUE(queue.Remove(handles[i]));
        } else {
            expected.push_back(&faces[i]);
        }
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const VolumeMesh::Face* a, const VolumeMesh::Face* b) { return QueueLess(*a, *b); });
    for (const VolumeMesh::Face* f : expected) {
        auto* e = queue.Pop();
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->item->id, f->id) << "popped a=" << e->item->attempts << " l=" << e->item->level
                                      << " m=" << e->item->angle[e->item->minAngleEdge] << " A=" << e->item->area
                                      << "; expected a=" << f->attempts << " l=" << f->level
                                      << " m=" << f->angle[f->minAngleEdge] << " A=" << f->area;
    }
    EXPECT_EQ(queue.Pop(), nullptr);
}

TEST(VolumeMesh, SolidAngleOfVerticesAboveAndBehind)
{
    KTools::Dict<int, VolumeMesh::Vertex> verts;
    verts.Insert(1, {1, 0, Vec3D(0, 0, 0), Vec3D()});
    verts.Insert(2, {2, 0, Vec3D(1, 0, 0), Vec3D()});
    verts.Insert(3, {3, 0, Vec3D(0, 1, 0), Vec3D()});
    VolumeMesh::Face f;
    f.v[0] = verts.Lookup(1);
    f.v[1] = verts.Lookup(2);
    f.v[2] = verts.Lookup(3);
    f.normal = Vec3D(0, 0, 1);
    VolumeMesh::VertexPriorityQueue q(f, verts, 111);
    // From the far corner of the unit cube on the origin, the triangle x, y >= 0, x + y <= 1
    // is seen under pi/2 / ... : checked against the closed form of the Van Oosterom formula.
    auto closedForm = [](const Vec3D& r1, const Vec3D& r2, const Vec3D& r3) {
        const double num = r1.Dot(r2.Cross(r3));
        const double l1 = r1.Length(), l2 = r2.Length(), l3 = r3.Length();
        const double den = l1 * l2 * l3 + r1.Dot(r2) * l3 + r1.Dot(r3) * l2 + r2.Dot(r3) * l1;
        return 2.0 * std::atan2(num, den);
    };
    for (const Vec3D& v : {Vec3D(0.2, 0.3, 0.5), Vec3D(2, -1, 0.25), Vec3D(0.3, 0.3, 3.0)}) {
        const double expected = std::fabs(closedForm(Vec3D(0, 0, 0) - v, Vec3D(1, 0, 0) - v, Vec3D(0, 1, 0) - v));
        EXPECT_NEAR(q.SolidAngle(v), expected, 1e-12);
        EXPECT_NEAR(q.SolidAngle(Vec3D(v.x, v.y, -v.z)), -expected, 1e-12);
    }
    EXPECT_NEAR(q.SolidAngle(Vec3D(0.25, 0.25, 1e-9)), 2 * M_PI, 1e-6);
}

TEST(VolumeMesh, TriangleHitsFacesAgainstTheFront)
{
    VolumeMesh vm;
    VolumeTest::LoadSurface(vm, VolumeTest::UnitCube(1), 1);
    KTools::List<int> all;
    for (auto it = vm.faces.Begin(); it.Valid(); it.Next()) all.Append(it.Key());
    auto vertexAt = [&](const Vec3D& p) -> VolumeMesh::Vertex* {
        for (auto it = vm.vertices.Begin(); it.Valid(); it.Next())
            if (it.Value().position == p) return &it.Value();
        return nullptr;
    };
    VolumeMesh::Vertex inside{100, 0, Vec3D(0.5, 0.5, 0.5), Vec3D()};
    VolumeMesh::Vertex outside{101, 0, Vec3D(0.5, 0.5, 1.5), Vec3D()};
    VolumeMesh::Vertex* c0 = vertexAt(Vec3D(0, 0, 0));
    VolumeMesh::Vertex* c1 = vertexAt(Vec3D(1, 0, 0));
    VolumeMesh::Vertex* c6 = vertexAt(Vec3D(1, 1, 1));
    // Inside the cube, touching the front only at shared vertices: free.
    const VolumeMesh::Vertex* t1[3] = {c0, c1, &inside};
    EXPECT_FALSE(vm.TriangleHitsFaces(-1, t1, all));
    // Piercing the top face.
    const VolumeMesh::Vertex* t2[3] = {c0, c1, &outside};
    EXPECT_TRUE(vm.TriangleHitsFaces(-1, t2, all));
    // The body diagonal triangle through the cube: shares vertices but crosses no face.
    const VolumeMesh::Vertex* t3[3] = {c0, c6, &inside};
    EXPECT_FALSE(vm.TriangleHitsFaces(-1, t3, all));
    // A triangle lying in the bottom face overlapping its triangles.
    VolumeMesh::Vertex flat{102, 0, Vec3D(0.6, 0.6, 0.0), Vec3D()};
    const VolumeMesh::Vertex* t4[3] = {c0, c1, &flat};
    EXPECT_TRUE(vm.TriangleHitsFaces(-1, t4, all));
}

TEST(VolumeMesh, TetrahedronCheckGivesTheSameAnswerFromAGatheredFaceList)
{
    // A cube of two squares an edge; the front normals point into it. Apexes on a bottom
    // triangle (z = 0) whose answers the geometry tells: a short tetrahedron inside the cube is
    // free, one reaching through the top (z = 1) or out through the wall x = 0 cuts the front,
    // and one behind the face is refused before any face is read.
    VolumeMesh vm;
    VolumeTest::LoadSurface(vm, VolumeTest::UnitCube(2), 1);
    const VolumeMesh::Face* base = nullptr;
    for (auto it = vm.faces.Begin(); it.Valid() && base == nullptr; it.Next()) {
        const VolumeMesh::Face& f = it.Value();
        bool low = true;
        for (int i = 0; i < 3; ++i) low = low && f.v[i]->position.z == 0.0 && f.v[i]->position.x <= 0.5 &&
                                               f.v[i]->position.y <= 0.5;
        if (low) base = &f;
    }
    ASSERT_NE(base, nullptr);
    ASSERT_GT(base->normal.z, 0.99);
    const Vec3D c = base->centroid;
    const struct {
        const char* name;
        Vec3D apex;
        bool valid;
    } cases[] = {
        {"short, inside", c + Vec3D(0, 0, 0.3), true},
        {"through the top", c + Vec3D(0, 0, 1.5), false},
        {"out through the wall x = 0", Vec3D(-0.4, c.y, 0.3), false},
        {"behind the face", c - Vec3D(0, 0, 0.3), false},
    };
    // One reach for all the cases, as a round of checks gathers it, and each case's own box.
    KTools::RangeSearchTree::AABB all = VolumeMesh::TetBox(*base, cases[0].apex);
    for (const auto& k : cases) {
        const KTools::RangeSearchTree::AABB b = VolumeMesh::TetBox(*base, k.apex);
        all.minX = std::min(all.minX, b.minX);
        all.minY = std::min(all.minY, b.minY);
        all.minZ = std::min(all.minZ, b.minZ);
        all.maxX = std::max(all.maxX, b.maxX);
        all.maxY = std::max(all.maxY, b.maxY);
        all.maxZ = std::max(all.maxZ, b.maxZ);
    }
    VolumeMesh::NearFaces shared;
    vm.GatherNearFaces(all, shared);
    EXPECT_LT(shared.faces.size(), static_cast<std::size_t>(vm.faces.Count()));  // the reach leaves some out
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        VolumeMesh::NearFaces own;
        vm.GatherNearFaces(VolumeMesh::TetBox(*base, k.apex), own);
        EXPECT_EQ(vm.IsApexValidForFace(*base, k.apex), k.valid);
        EXPECT_EQ(vm.IsApexValidForFace(*base, k.apex, &shared), k.valid);
        EXPECT_EQ(vm.IsApexValidForFace(*base, k.apex, &own), k.valid);
    }
}

TEST(VolumeMesh, SurfacesThatEncloseNoCavityEndWithAnError)
{
    // An open box: the front leaks out and would grow for ever; the element limit stops it.
    {
        Surface s = VolumeTest::UnitCube(1);
        s.triangles.pop_back();
        s.triangles.pop_back();
        VolumeMesh vm;
        vm.maxGeneratedElems = 500;
        VolumeTest::LoadSurface(vm, s, 1);
        EXPECT_THROW(vm.MeshTetrahedra(), VolumeMesh::MaxGeneratedElementsError);
    }
    // Two triangles back to back enclose nothing: refused before any tetrahedron is made.
    {
        Surface s;
        s.points = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)};
        s.triangles = {{0, 1, 2}, {0, 2, 1}};
        VolumeMesh vm;
        vm.maxGeneratedElems = 500;
        VolumeTest::LoadSurface(vm, s, 1);
        EXPECT_THROW(vm.MeshTetrahedra(), VolumeMesh::InsideOutError);
        EXPECT_EQ(vm.tetrahedra.Count(), 0);
    }
}

TEST(VolumeMesh, InsideOutSurfaceIsRefusedBeforeMeshing)
{
    // The unit cube with every triangle wound the other way encloses -1: no element is made,
    // and the driver does not restart on it.
    Surface s = VolumeTest::UnitCube(2);
    for (auto& t : s.triangles) std::swap(t[1], t[2]);
    VolumeMesh vm;
    VolumeTest::LoadSurface(vm, s, 1);
    EXPECT_THROW(vm.MeshTetrahedra(), VolumeMesh::InsideOutError);
    EXPECT_EQ(vm.tetrahedra.Count(), 0);
    // Wound as it should be, the same cube encloses its unit volume.
    VolumeMesh good;
    VolumeTest::LoadSurface(good, VolumeTest::UnitCube(2), 1);
    good.MeshTetrahedra();
    EXPECT_NEAR(good.cavityVolume, 1.0, 1e-12);
    EXPECT_NEAR(good.meshedVolume, 1.0, 1e-9);
}

TEST(VolumeMesh, BacktrackRefillsAStarShapedCavityFromItsKernel)
{
    // On the untouched L-block front nothing can be removed (region faces have no element
    // behind them); the cavity is star-shaped about [0,1]^3, so the backtrack fills it from the
    // kernel's centre.
    const Surface s = VolumeTest::LBlock();
    VolumeMesh vm;
    VolumeTest::LoadSurface(vm, s, 1);
    VolumeMesh::Face& start = vm.faces.Begin().Value();
    const KTools::List<int> component = vm.FrontComponent(start);
    EXPECT_EQ(component.Count(), vm.faces.Count());
    const auto kernel = vm.FindCavityKernelPoint(component);
    ASSERT_TRUE(kernel.first);
    EXPECT_NEAR((kernel.second - Vec3D(0.5, 0.5, 0.5)).Length(), 0.0, 1e-12);
    EXPECT_EQ(vm.RemoveTetrahedronBehind(start.id), 0);
    vm.mode = 3;
    EXPECT_EQ(vm.Backtrack(start, 10), nullptr);
    EXPECT_EQ(vm.mode, 2);
    EXPECT_EQ(vm.faces.Count(), 0);
    const MeshCheck c = Check(vm, s, 1);
    EXPECT_EQ(c.tets, static_cast<int>(s.triangles.size()));
    EXPECT_EQ(c.nonPositive, 0);
    EXPECT_EQ(c.badBoundaryUse, 0);
    EXPECT_EQ(c.badInteriorUse, 0);
    EXPECT_NEAR(c.volume, s.EnclosedVolume(), 1e-12 * s.EnclosedVolume());

    // The U-block has no kernel: the backtrack uses its tries and hands back a front face.
    const Surface u = VolumeTest::UBlock();
    VolumeMesh vu;
    VolumeTest::LoadSurface(vu, u, 1);
    vu.mode = 3;
    VolumeMesh::Face* left = vu.Backtrack(vu.faces.Begin().Value(), 10);
    ASSERT_NE(left, nullptr);
    EXPECT_NE(vu.faces.Lookup(left->id), nullptr);
    EXPECT_EQ(vu.tetrahedra.Count(), 0);
    EXPECT_TRUE(FrontConsistent(vu));
}

// Reaches the backtrack's start, which the stage calls at a face's third failure.
class BacktrackProbe : public VolumeMesh {
public:
    using VolumeMesh::StartBacktrack;
};

TEST(VolumeMesh, FruitlessBacktrackQueuesItsFaceAgainUntilTheCountsRunOut)
{
    // The U-block front has no kernel and nothing to remove: every backtrack ends without
    // refilling. The face that started it must go back into the queue (it would otherwise stay
    // in the front unmeshed), and the 22nd involvement of a face ends the attempt.
    BacktrackProbe vm;
    VolumeTest::LoadSurface(vm, VolumeTest::UBlock(), 1);
    VolumeMesh::Face& f = vm.faces.Begin().Value();
    const int id = f.id;
    f.attempts = 3;
    ASSERT_EQ(f.queueHandle, nullptr);
    vm.StartBacktrack(f);
    VolumeMesh::Face* again = vm.faces.Lookup(id);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->queueHandle, nullptr);
    EXPECT_EQ(again->attempts, 0);
    EXPECT_EQ(*vm.backtrackCounts.Lookup(id), 0);  // first involvement
    for (int n = 2; n <= 21; ++n) {
        again->queueHandle = nullptr;  // as if popped again
        ASSERT_NO_THROW(vm.StartBacktrack(*again)) << "involvement " << n;
        EXPECT_EQ(*vm.backtrackCounts.Lookup(id), n - 1);
    }
    EXPECT_THROW(vm.StartBacktrack(*again), VolumeMesh::MeshingFailure);
    vm.faceQueue.Clear();
}

// A unit cube of six region quadrilaterals (corner k at the bits of k), ready for pyramids.
void LoadQuadCube(VolumeMesh& vm)
{
    for (int k = 0; k < 8; ++k)
        vm.vertices.Insert(k + 1, VolumeMesh::Vertex{k + 1, 0, Vec3D(k & 1, (k >> 1) & 1, (k >> 2) & 1), Vec3D()});
    // Outward quads (1-based ids), handed over reversed as the region input does.
    const int quads[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 5, 7, 3}, {2, 4, 8, 6}, {1, 2, 6, 5}, {3, 7, 8, 4}};
    for (const auto& q : quads) vm.AddBoundaryQuad(q[3], q[2], q[1], q[0]);
    vm.BuildSizeField();
    vm.BuildFaceBoxTree();
}

TEST(VolumeMesh, PyramidsOnRegionQuadrilaterals)
{
    VolumeMesh vm;
    LoadQuadCube(vm);
    ASSERT_EQ(vm.faces.Count(), 6);
    VolumeMesh::Face* bottom = nullptr;
    VolumeMesh::Face* top = nullptr;
    for (auto it = vm.faces.Begin(); it.Valid(); it.Next()) {
        if (it.Value().normal.z > 0.9) bottom = &it.Value();
        if (it.Value().normal.z < -0.9) top = &it.Value();
    }
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(top, nullptr);
    EXPECT_DOUBLE_EQ(bottom->area, 1.0);
    // A quadrilateral and a triangle on its three smallest ids share the key.
    {
        int ids[4] = {bottom->v[0]->id, bottom->v[1]->id, bottom->v[2]->id, bottom->v[3]->id};
        std::sort(ids, ids + 4);
        EXPECT_EQ(VolumeMesh::KeyOfFace(*bottom), VolumeMesh::KeyOf(ids[2], ids[0], ids[1]));
    }
    const std::array<int, 3> low = VolumeMesh::LowestThreeIds(7, 2, 9, 4);
    EXPECT_EQ(low, (std::array<int, 3>{2, 4, 7}));

    // Apices off the quads' diagonals, so that the line from the base centre meets the top
    // inside one of its triangles.
    auto apexAt = [&](double z) {
        return VolumeMesh::Vertex{vm.nextVertexId, 0, Vec3D(0.5 + z / 6, 0.5 - z / 3, z), Vec3D()};
    };
    VolumeMesh::Vertex through = apexAt(1.5);
    VolumeMesh::Vertex near = apexAt(0.95);  // the top must overlap the pyramid's box to be tested
    VolumeMesh::Vertex low04 = apexAt(0.4);
    auto pyramid = [&](VolumeMesh::Vertex* apex) {
        return std::array<VolumeMesh::Vertex*, 5>{bottom->v[0], bottom->v[1], bottom->v[2], bottom->v[3], apex};
    };
    EXPECT_FALSE(vm.PyramidFits(0, bottom, pyramid(&through).data(), false, false));  // sides pierce the top
    EXPECT_FALSE(vm.PyramidFits(0, bottom, pyramid(&near).data(), true, false));      // top closer than 2 h
    EXPECT_TRUE(vm.PyramidFits(0, bottom, pyramid(&near).data(), false, false));
    EXPECT_TRUE(vm.PyramidFits(0, bottom, pyramid(&near).data(), true, true));        // no facing test on the last try
    EXPECT_TRUE(vm.PyramidFits(0, bottom, pyramid(&low04).data(), true, false));      // top at 2.5 h
    // The facing test on a quadrilateral: its plane is the face's own, not one through the origin.
    const auto hit = VolumeMesh::SegmentFaceIntersection(Vec3D(0.5, 0.5, 0), near.position, *top);
    EXPECT_TRUE(hit.first);
    EXPECT_NEAR(hit.second, 1.0 / 0.95, 1e-12);

    VolumeMesh::Vertex* w = vm.AddVertex(Vec3D(0.5, 0.5, 0.4));
    vm.mode = 0;
    EXPECT_TRUE(vm.AddPyramid(pyramid(w).data(), vm.nextElemId++));
    EXPECT_EQ(vm.pyramids.Count(), 1);
    EXPECT_EQ(vm.faces.Count(), 9);  // five quadrilaterals and the four new sides
    int sides = 0;
    for (auto it = vm.faces.Begin(); it.Valid(); it.Next()) {
        const VolumeMesh::Face& f = it.Value();
        if (f.IsQuad()) continue;
        ++sides;
        EXPECT_EQ(f.level, 0);
        // New sides face away from the pyramid, into the rest of the cube.
        EXPECT_GT(f.normal.Dot(f.centroid - Vec3D(0.5, 0.5, 0.2)), 0.0);
    }
    EXPECT_EQ(sides, 4);
}

}  // namespace
