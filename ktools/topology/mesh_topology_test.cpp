#include "ktools/topology/mesh_topology.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/fem/topology_test_grids.hpp"

namespace {

using KTools::Dict;
using KTools::MeshTopo3D;
using KTools::Vec3D;
using KelTest::TestElement;
using KelTest::TestMesh;
using Error = MeshTopo3D::MeshTopologyError;
using CornerSet = std::vector<int>;  // sorted corner ids of a face

CornerSet Sorted(const MeshTopo3D::FaceRecord& face)
{
    CornerSet ids(face.corners, face.corners + face.count);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The sorted corner sets of an element's own local faces, from its node list.
std::set<CornerSet> OwnFaces(const TestElement& e)
{
    const auto& shape = KelTest::TopologyOf(e.shape);
    std::set<CornerSet> faces;
    for (int f = 0; f < shape.faceCount; ++f) {
        CornerSet ids;
        for (int k = 0; k < shape.faces[f][0]; ++k) ids.push_back(e.nodes[shape.faces[f][1 + k]]);
        std::sort(ids.begin(), ids.end());
        faces.insert(ids);
    }
    return faces;
}

// Checks that the cell walk of every element returns exactly its own faces and corner nodes.
void CheckEveryCell(const TestMesh& mesh, const MeshTopo3D& topo)
{
    Dict<int, int> faces;
    Dict<int, int> nodes;
    for (const TestElement& e : mesh.elements) {
        SCOPED_TRACE(::testing::Message() << "element " << e.id);
        topo.ElementFaces(e.id, faces, nodes);
        std::set<CornerSet> found;
        for (auto it = faces.Begin(); it.Valid(); it.Next()) found.insert(Sorted(topo.GetFace(it.Key())));
        EXPECT_EQ(faces.Count(), static_cast<int>(found.size()));
        EXPECT_EQ(found, OwnFaces(e));
        const int corners = KelTest::TopologyOf(e.shape).cornerCount;
        std::set<int> foundNodes;
        for (auto it = nodes.Begin(); it.Valid(); it.Next()) {
            foundNodes.insert(it.Key());
            EXPECT_EQ(it.Value(), 1);
        }
        EXPECT_EQ(foundNodes, std::set<int>(e.nodes.begin(), e.nodes.begin() + corners));
    }
}

// The id of the face with the given corner set, or 0.
int FaceWithCorners(const MeshTopo3D& topo, CornerSet ids)
{
    std::sort(ids.begin(), ids.end());
    for (int id = 1; id <= topo.FaceCount(); ++id)
        if (Sorted(topo.GetFace(id)) == ids) return id;
    return 0;
}

// Sum over edges of the number of faces listed there.
int EdgeListings(const MeshTopo3D& topo, const TestMesh& mesh)
{
    std::set<std::pair<int, int>> edges;
    for (const TestElement& e : mesh.elements) {
        const auto& shape = KelTest::TopologyOf(e.shape);
        for (int k = 0; k < shape.edgeCount; ++k) {
            const int a = e.nodes[shape.edges[k][0]];
            const int b = e.nodes[shape.edges[k][1]];
            edges.insert({std::min(a, b), std::max(a, b)});
        }
    }
    int listings = 0;
    for (const auto& [a, b] : edges) listings += topo.EdgeFaces(a, b).Count();
    EXPECT_EQ(topo.EdgeCount(), static_cast<int>(edges.size()));
    return listings;
}

MeshTopo3D::MeshTopologyError::Reason ReasonOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& e) {
        return e.GetReason();
    }
    ADD_FAILURE() << "no MeshTopologyError";
    return Error::Reason::OpenEdge;
}

}  // namespace

TEST(MeshTopo3D, OneHexahedron)
{
    MeshTopo3D topo;
    const int nodes[8] = {18, 17, 16, 15, 14, 13, 12, 11};
    topo.AddHex(5, nodes);
    ASSERT_EQ(topo.FaceCount(), 6);
    EXPECT_EQ(topo.BoundaryFaces().Count(), 6);
    for (int id = 1; id <= 6; ++id) {
        SCOPED_TRACE(id);
        const auto& face = topo.GetFace(id);
        EXPECT_EQ(face.front, 5);
        EXPECT_EQ(face.back, -1);
        EXPECT_EQ(face.count, 4);
        const auto* entry = topo.BoundaryFaces().Lookup(id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->elementId, 5);
        EXPECT_EQ(entry->localFace, id - 1);
        EXPECT_EQ(entry->cornerCount, 8);
    }
    // Local face 1 lists positions 4 6 7 5 = ids 14 12 11 13; rotated to start at the smallest.
    const auto& top = topo.GetFace(2);
    EXPECT_EQ((std::array<int, 4>{top.corners[0], top.corners[1], top.corners[2], top.corners[3]}),
              (std::array<int, 4>{11, 13, 14, 12}));
    EXPECT_EQ(topo.EdgeCount(), 12);
    const auto& shape = KTools::kHexTopology;
    for (int e = 0; e < 12; ++e) {
        SCOPED_TRACE(e);
        const auto list = topo.EdgeFaces(nodes[shape.edges[e][0]], nodes[shape.edges[e][1]]);
        ASSERT_EQ(list.Count(), 2);
        // The edge's two local faces, newest (higher id) first.
        EXPECT_EQ(list[0], shape.edgeFaces[e][1] + 1);
        EXPECT_EQ(list[1], shape.edgeFaces[e][0] + 1);
    }
}

TEST(MeshTopo3D, TwoTetsSharingAFace)
{
    MeshTopo3D topo;
    const int first[4] = {1, 2, 3, 4};
    const int second[4] = {1, 3, 2, 5};  // lists face (1, 2, 3) the other way round
    topo.AddTet(10, first);
    topo.AddTet(20, second);
    ASSERT_EQ(topo.FaceCount(), 7);
    const int shared = FaceWithCorners(topo, {1, 2, 3});
    ASSERT_EQ(shared, 1);
    EXPECT_EQ(topo.GetFace(shared).front, 10);
    EXPECT_EQ(topo.GetFace(shared).back, 20);
    EXPECT_EQ(topo.BoundaryFaces().Lookup(shared), nullptr);
    EXPECT_EQ(topo.BoundaryFaces().Count(), 6);
    const std::pair<int, int> sharedEdges[] = {{1, 2}, {2, 3}, {1, 3}};
    for (const auto& [a, b] : sharedEdges) EXPECT_EQ(topo.EdgeFaces(b, a).Count(), 3);
    const std::pair<int, int> otherEdges[] = {{1, 4}, {2, 4}, {3, 4}, {1, 5}, {2, 5}, {3, 5}};
    for (const auto& [a, b] : otherEdges) EXPECT_EQ(topo.EdgeFaces(a, b).Count(), 2);
}

// Closed forms for n x m x k cells: 3 nmk + nm + mk + nk distinct faces, 2 (nm + mk + nk) of them
// on the box surface with one element; each face listed once at each of its edges.
TEST(MeshTopo3D, HexGridCountsMatchClosedForms)
{
    const std::array<int, 3> sizes[] = {{1, 1, 1}, {2, 1, 1}, {3, 2, 1}, {2, 3, 4}, {4, 4, 4}};
    for (const auto& [n, m, k] : sizes) {
        SCOPED_TRACE(::testing::Message() << n << "x" << m << "x" << k);
        const TestMesh mesh = KelTest::HexGrid(n, m, k);
        MeshTopo3D topo;
        for (const auto& e : mesh.elements) KelTest::AddTo(topo, e);
        EXPECT_EQ(topo.FaceCount(), 3 * n * m * k + n * m + m * k + n * k);
        EXPECT_EQ(topo.BoundaryFaces().Count(), 2 * (n * m + m * k + n * k));
        const int edges = n * (m + 1) * (k + 1) + (n + 1) * m * (k + 1) + (n + 1) * (m + 1) * k;
        EXPECT_EQ(topo.EdgeCount(), edges);
        EXPECT_EQ(EdgeListings(topo, mesh), 4 * topo.FaceCount());
        int interior = 0;
        for (int id = 1; id <= topo.FaceCount(); ++id) interior += topo.GetFace(id).back >= 0;
        EXPECT_EQ(interior, 3 * n * m * k - n * m - m * k - n * k);
    }
}

TEST(MeshTopo3D, CellWalkReturnsEachElementsOwnFaces)
{
    struct Case {
        const char* name;
        TestMesh mesh;
    };
    Case cases[] = {
        {"hex 3x2x2", KelTest::HexGrid(3, 2, 2)},
        {"tet 2x2x2", KelTest::TetGrid(2, 2, 2)},
        {"wedge 2x2x2", KelTest::WedgeGrid(2, 2, 2)},
        {"hex 1x1x1", KelTest::HexGrid(1, 1, 1)},
    };
    // A pyramid on the top face of the single hexahedron, and a tetrahedron on a pyramid side.
    {
        TestMesh& mesh = cases[3].mesh;
        const auto hex = mesh.elements[0].nodes;
        const int apex = mesh.AddNode(Vec3D(0.5, 0.5, 2));
        const int tip = mesh.AddNode(Vec3D(0.5, -1, 1.5));
        mesh.elements.push_back(TestElement{2, KelTest::Shape::Pyramid, {hex[4], hex[5], hex[7], hex[6], apex}, {}});
        mesh.elements.push_back(TestElement{3, KelTest::Shape::Tet, {hex[4], apex, hex[6], tip}, {}});
        cases[3].name = "hex, pyramid and tet";
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshTopo3D topo;
        topo.SetCoordinateSource(&TestMesh::Coordinates, &c.mesh);
        for (const auto& e : c.mesh.elements) KelTest::AddTo(topo, e);
        CheckEveryCell(c.mesh, topo);
    }
}

// Four faces round the vertical edge in the middle of a 2 x 2 x 1 grid, at -y, +x, +y and -x
// from the edge. Seen from the -y face, turning positively about +z (the edge from its smaller
// to its larger id), the +x face comes first and the -x face last.
TEST(MeshTopo3D, AngularNeighboursFollowTheTurnAboutTheEdge)
{
    TestMesh mesh = KelTest::HexGrid(2, 2, 1);
    MeshTopo3D topo;
    topo.SetCoordinateSource(&TestMesh::Coordinates, &mesh);
    for (const auto& e : mesh.elements) KelTest::AddTo(topo, e);
    const int low = KelTest::GridNode(2, 2, 1, 1, 0);
    const int high = KelTest::GridNode(2, 2, 1, 1, 1);
    auto face = [&](int i0, int j0, int i1, int j1) {
        return FaceWithCorners(topo, {KelTest::GridNode(2, 2, i0, j0, 0), KelTest::GridNode(2, 2, i1, j1, 0),
                                      KelTest::GridNode(2, 2, i0, j0, 1), KelTest::GridNode(2, 2, i1, j1, 1)});
    };
    const int minusY = face(1, 0, 1, 1), plusY = face(1, 1, 1, 2);
    const int minusX = face(0, 1, 1, 1), plusX = face(1, 1, 2, 1);
    ASSERT_TRUE(minusY && plusY && minusX && plusX);
    struct Case {
        int face, before, after;
    };
    const Case cases[] = {{minusY, minusX, plusX}, {plusX, minusY, plusY}, {plusY, plusX, minusX}, {minusX, plusY, minusY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        int before = -5, after = -5;
        topo.AngularNeighbours(c.face, low, high, before, after);
        EXPECT_EQ(before, c.before);
        EXPECT_EQ(after, c.after);
        topo.AngularNeighbours(c.face, high, low, before, after);  // the edge's direction is fixed by its ids
        EXPECT_EQ(before, c.before);
        EXPECT_EQ(after, c.after);
    }
    // A boundary edge with only the two faces of one element: both neighbours are the other face.
    const int corner0 = KelTest::GridNode(2, 2, 0, 0, 0), corner1 = KelTest::GridNode(2, 2, 0, 0, 1);
    const int side = FaceWithCorners(topo, {corner0, corner1, KelTest::GridNode(2, 2, 1, 0, 0), KelTest::GridNode(2, 2, 1, 0, 1)});
    const int end = FaceWithCorners(topo, {corner0, corner1, KelTest::GridNode(2, 2, 0, 1, 0), KelTest::GridNode(2, 2, 0, 1, 1)});
    int before = 0, after = 0;
    topo.AngularNeighbours(side, corner0, corner1, before, after);
    EXPECT_EQ(before, end);
    EXPECT_EQ(after, end);
    // An edge no face has: no neighbours.
    topo.AngularNeighbours(side, 1000, 1001, before, after);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 0);
}

namespace {

// Four hexahedra round a crack front along y at x = 0, z = 0: A above and B below the crack
// (x < 0), C and D ahead of it (x > 0). The crack's nodes (x = -1, z = 0) are doubled, so A's
// bottom face and B's top face coincide in space but are distinct faces, meeting only at the
// front. Node ids are a permutation of 1..20, so the faces' stored orders vary.
struct CrackMesh {
    TestMesh mesh;
    int frontLow = 0, frontHigh = 0;  // front node ids at y = 0 and y = 1
    int upper = 0, lower = 0;         // A's crack face and B's crack face
    int aheadUpper = 0, aheadLower = 0, aheadMid = 0;  // faces A|C, B|D, C|D

    explicit CrackMesh(unsigned seed)
    {
        std::vector<int> ids(20);
        std::iota(ids.begin(), ids.end(), 1);
        std::mt19937 random(seed);
        std::shuffle(ids.begin(), ids.end(), random);
        mesh.coords.resize(21);
        std::map<std::array<int, 4>, int> idAt;  // (x, y, z, lower copy) -> id
        int next = 0;
        for (int x = -1; x <= 1; ++x)
            for (int y = 0; y <= 1; ++y)
                for (int z = -1; z <= 1; ++z)
                    for (int copy = 0; copy <= (x == -1 && z == 0 ? 1 : 0); ++copy) {
                        const int id = ids[static_cast<std::size_t>(next++)];
                        mesh.coords[static_cast<std::size_t>(id)] = Vec3D(x, y, z);
                        idAt[{x, y, z, copy}] = id;
                    }
        const std::array<int, 3> cells[] = {{-1, 0, 0}, {-1, 0, -1}, {0, 0, 0}, {0, 0, -1}};  // A, B, C, D
        for (int c = 0; c < 4; ++c) {
            TestElement e{c + 1, KelTest::Shape::Hex, {}, cells[c]};
            for (int corner = 0; corner < 8; ++corner) {
                const auto o = KelTest::HexCornerOffset(corner);
                const int x = cells[c][0] + o[0], y = cells[c][1] + o[1], z = cells[c][2] + o[2];
                const int copy = (c == 1 && x == -1 && z == 0) ? 1 : 0;  // B takes the lower copy
                e.nodes.push_back(idAt.at({x, y, z, copy}));
            }
            mesh.elements.push_back(e);
        }
        frontLow = idAt.at({0, 0, 0, 0});
        frontHigh = idAt.at({0, 1, 0, 0});
        MeshTopo3D probe;
        Fill(probe);
        upper = FaceWithCorners(probe, {idAt.at({-1, 0, 0, 0}), idAt.at({-1, 1, 0, 0}), frontLow, frontHigh});
        lower = FaceWithCorners(probe, {idAt.at({-1, 0, 0, 1}), idAt.at({-1, 1, 0, 1}), frontLow, frontHigh});
        aheadUpper = FaceWithCorners(probe, {frontLow, frontHigh, idAt.at({0, 0, 1, 0}), idAt.at({0, 1, 1, 0})});
        aheadLower = FaceWithCorners(probe, {frontLow, frontHigh, idAt.at({0, 0, -1, 0}), idAt.at({0, 1, -1, 0})});
        aheadMid = FaceWithCorners(probe, {frontLow, frontHigh, idAt.at({1, 0, 0, 0}), idAt.at({1, 1, 0, 0})});
    }

    void Fill(MeshTopo3D& topo)
    {
        topo.SetCoordinateSource(&TestMesh::Coordinates, &mesh);
        for (const auto& e : mesh.elements) KelTest::AddTo(topo, e);
    }
};

}  // namespace

TEST(MeshTopo3D, CrackFacesAreToldApartByTheCoincidentRule)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        CrackMesh crack(seed);
        MeshTopo3D topo;
        crack.Fill(topo);
        ASSERT_TRUE(crack.upper && crack.lower && crack.aheadUpper && crack.aheadLower && crack.aheadMid);
        EXPECT_EQ(topo.EdgeFaces(crack.frontLow, crack.frontHigh).Count(), 5);
        // The edge from its smaller to its larger id runs along +y or -y.
        const bool alongPlusY = crack.frontLow < crack.frontHigh;
        int before = 0, after = 0;
        // From A's crack face the lower crack face lies across the gap, on the side facing
        // down (-z); A|C lies on A's side. Turning about +y from -x goes to +z first.
        topo.AngularNeighbours(crack.upper, crack.frontLow, crack.frontHigh, before, after);
        EXPECT_EQ(before, alongPlusY ? crack.lower : crack.aheadUpper);
        EXPECT_EQ(after, alongPlusY ? crack.aheadUpper : crack.lower);
        topo.AngularNeighbours(crack.lower, crack.frontLow, crack.frontHigh, before, after);
        EXPECT_EQ(before, alongPlusY ? crack.aheadLower : crack.upper);
        EXPECT_EQ(after, alongPlusY ? crack.upper : crack.aheadLower);
        // From A|C (direction +z) the two crack faces are at the same angle; the one that
        // shares element A wins.
        topo.AngularNeighbours(crack.aheadUpper, crack.frontLow, crack.frontHigh, before, after);
        EXPECT_EQ(before, alongPlusY ? crack.upper : crack.aheadMid);
        EXPECT_EQ(after, alongPlusY ? crack.aheadMid : crack.upper);
        topo.AngularNeighbours(crack.aheadLower, crack.frontLow, crack.frontHigh, before, after);
        EXPECT_EQ(before, alongPlusY ? crack.aheadMid : crack.lower);
        EXPECT_EQ(after, alongPlusY ? crack.lower : crack.aheadMid);
        CheckEveryCell(crack.mesh, topo);
    }
}

TEST(MeshTopo3D, ThirdElementOnAFaceIsRefused)
{
    MeshTopo3D topo;
    const int first[4] = {1, 2, 3, 4};
    const int second[4] = {1, 3, 2, 5};
    const int third[4] = {6, 1, 3, 2};  // local face 0 (6, 1, 3) is new, local face 1 is (1, 2, 3)
    topo.AddTet(10, first);
    topo.AddTet(20, second);
    try {
        topo.AddTet(30, third);
        FAIL() << "third element accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.GetReason(), Error::Reason::FaceFull);
        EXPECT_EQ(e.FaceId(), 1);
        EXPECT_EQ(e.ElementId(), 30);
        EXPECT_STREQ(e.what(), "bad mesh topology");
    }
    // What was entered before the throw stays; the shared face keeps its two elements.
    EXPECT_EQ(topo.FaceCount(), 8);
    EXPECT_EQ(topo.GetFace(1).front, 10);
    EXPECT_EQ(topo.GetFace(1).back, 20);
}

// An element that lists a shared face in the same orientation as the element that created it
// would claim the same side of the face: refused, and the first owner keeps its slot.
TEST(MeshTopo3D, SameOrientationOnASharedFaceIsRefused)
{
    struct Case {
        const char* name;
        std::array<int, 4> second;
        int faceId;
    };
    const Case cases[] = {
        {"same cycle", {1, 2, 3, 5}, 1},
        {"same cycle, rotated", {2, 3, 1, 5}, 1},
        {"same cycle at local face 1", {5, 2, 3, 4}, 2},  // local face 1 = (2, 4, 3) in both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshTopo3D topo;
        const int first[4] = {1, 2, 3, 4};
        topo.AddTet(10, first);
        try {
            topo.AddTet(20, c.second.data());
            FAIL() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.GetReason(), Error::Reason::SameOrientation);
            EXPECT_EQ(e.FaceId(), c.faceId);
            EXPECT_EQ(e.ElementId(), 20);
        }
        EXPECT_EQ(topo.GetFace(c.faceId).front, 10);
        EXPECT_EQ(topo.GetFace(c.faceId).back, -1);
    }
    // The same two ids in a quadrilateral, same orientation from a different start corner.
    MeshTopo3D topo;
    const int hex[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    topo.AddHex(1, hex);
    const int twin[8] = {2, 4, 1, 3, 15, 16, 17, 18};  // local face 0 = (2, 4, 3, 1): cycle 1 2 4 3 as the first
    EXPECT_EQ(ReasonOf([&] { topo.AddHex(2, twin); }), Error::Reason::SameOrientation);
}

TEST(MeshTopo3D, QueriesOnUnknownIdsAreRefused)
{
    MeshTopo3D topo;
    const int nodes[4] = {1, 2, 3, 4};
    topo.AddTet(10, nodes);
    Dict<int, int> faces, cornerNodes;
    faces.Insert(99, 1);
    EXPECT_EQ(ReasonOf([&] { topo.GetFace(0); }), Error::Reason::UnknownFace);
    EXPECT_EQ(ReasonOf([&] { topo.GetFace(5); }), Error::Reason::UnknownFace);
    EXPECT_EQ(ReasonOf([&] { topo.ElementFaces(11, faces, cornerNodes); }), Error::Reason::UnknownElement);
    EXPECT_EQ(faces.Count(), 0);  // emptied before the lookup
    try {
        topo.GetFace(7);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.FaceId(), 7);
    }
}

// Without a coordinate source every node is at the origin: the walk still ends.
TEST(MeshTopo3D, WalkWithoutCoordinatesTerminates)
{
    const TestMesh mesh = KelTest::HexGrid(2, 1, 1);
    MeshTopo3D topo;
    for (const auto& e : mesh.elements) KelTest::AddTo(topo, e);
    Dict<int, int> faces, nodes;
    topo.ElementFaces(1, faces, nodes);
    EXPECT_GE(faces.Count(), 1);
    EXPECT_LE(faces.Count(), topo.FaceCount());
}

TEST(MeshTopo3D, RecordsOutliveManyBlocks)
{
    TestMesh mesh = KelTest::HexGrid(10, 10, 10);  // 3 300 faces: four record blocks
    MeshTopo3D topo;
    topo.SetCoordinateSource(&TestMesh::Coordinates, &mesh);
    for (const auto& e : mesh.elements) KelTest::AddTo(topo, e);
    EXPECT_EQ(topo.FaceCount(), 3 * 1000 + 300);
    Dict<int, int> faces, nodes;
    topo.ElementFaces(1000, faces, nodes);
    EXPECT_EQ(faces.Count(), 6);
    EXPECT_EQ(nodes.Count(), 8);
}

namespace {

// What adding elements records, kept apart from the topology's own tables: faces found by their
// sorted corner sets in an ordered map, ids in order of creation, the creator in front, each
// edge's faces newest first, and the faces that so far have one element.
struct TopologyAccount {
    struct Face {
        int back = -1;
        int front = -1;
        std::vector<int> corners;  // the creator's cyclic order, smallest id first
    };
    std::map<CornerSet, int> idByCorners;
    std::vector<Face> faces;  // face id i at i - 1
    std::map<std::pair<int, int>, std::vector<int>> edges;
    std::map<int, std::array<int, 3>> boundary;  // face id -> element, local face, corner count

    void Add(const TestElement& e)
    {
        const auto& shape = KelTest::TopologyOf(e.shape);
        int ids[6] = {};
        bool created[6] = {};
        for (int f = 0; f < shape.faceCount; ++f) {
            std::vector<int> corners;
            for (int k = 0; k < shape.faces[f][0]; ++k) corners.push_back(e.nodes[shape.faces[f][1 + k]]);
            std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
            CornerSet key = corners;
            std::sort(key.begin(), key.end());
            const auto known = idByCorners.find(key);
            if (known == idByCorners.end()) {
                faces.push_back(Face{-1, e.id, corners});
                ids[f] = static_cast<int>(faces.size());
                created[f] = true;
                idByCorners[key] = ids[f];
                boundary[ids[f]] = {e.id, f, shape.cornerCount};
            } else {
                ids[f] = known->second;
                Face& face = faces[static_cast<std::size_t>(ids[f] - 1)];
                (corners[1] == face.corners[1] ? face.front : face.back) = e.id;
                boundary.erase(ids[f]);
            }
        }
        for (int k = 0; k < shape.edgeCount; ++k) {
            const int a = e.nodes[shape.edges[k][0]];
            const int b = e.nodes[shape.edges[k][1]];
            std::vector<int>& list = edges[{std::min(a, b), std::max(a, b)}];
            const int f0 = shape.edgeFaces[k][0];
            const int f1 = shape.edgeFaces[k][1];
            if (created[f0]) list.insert(list.begin(), ids[f0]);
            if (created[f1] && ids[f1] != ids[f0]) list.insert(list.begin(), ids[f1]);
        }
    }
};

// The mesh with every node id n replaced by map(n) (coordinates are then no longer at hand).
TestMesh Renumbered(TestMesh mesh, const std::function<int(int)>& map)
{
    for (TestElement& e : mesh.elements)
        for (int& node : e.nodes) node = map(node);
    return mesh;
}

// The mesh with every element id e replaced by map(e).
TestMesh WithElementIds(TestMesh mesh, const std::function<int(int)>& map)
{
    for (TestElement& e : mesh.elements) e.id = map(e.id);
    return mesh;
}

}  // namespace

// Face ids, records, edge lists and one-element faces as an account kept apart from the topology
// builds them, on meshes whose ids make many faces share a sum of corner ids (corners numbered
// first), spread node and element ids over the whole int range and arrive in an order unrelated
// to the ids; where coordinates are at hand, every cell is walked by its element id.
TEST(MeshTopo3D, AddingMatchesAnIndependentAccount)
{
    using KelTest::Tet10Numbering;
    struct Case {
        const char* name;
        TestMesh mesh;
        bool shuffle;  // add the elements in a drawn order instead of by id
        bool walk;     // coordinates are at hand: walk every cell too
    };
    Case cases[] = {
        {"hex 4x3x2", KelTest::HexGrid(4, 3, 2), false, true},
        {"wedge 3x2x3, drawn order, element ids from the top of the int range down",
         WithElementIds(KelTest::WedgeGrid(3, 2, 3), [](int e) { return 2147483647 - 977 * e; }), true, true},
        {"tet10 corners first", KelTest::Tet10Grid(5, 4, 3, Tet10Numbering::CornersFirst), true, true},
        {"tet10 mid-sides first", KelTest::Tet10Grid(5, 4, 3, Tet10Numbering::MidsFirst), true, true},
        {"tet10 shuffled", KelTest::Tet10Grid(5, 4, 3, Tet10Numbering::Shuffled, 7), false, true},
        {"tet ids near the int limits",
         Renumbered(KelTest::TetGrid(4, 4, 4),
                    [](int n) { return n % 2 == 0 ? 2147483647 - n : -2147483647 + 3 * n; }),
         true, false},
        {"hex ids in steps of 2^20", Renumbered(KelTest::HexGrid(3, 3, 3), [](int n) { return n << 20; }), false, false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TestElement> order = c.mesh.elements;
        if (c.shuffle) std::shuffle(order.begin(), order.end(), std::mt19937(11));
        MeshTopo3D topo;
        if (c.walk) topo.SetCoordinateSource(&TestMesh::Coordinates, &c.mesh);
        TopologyAccount account;
        // The one-element faces as the account has them; asked for half-way through the mesh
        // too, through a reference held while the rest is added.
        auto checkBoundary = [&](const Dict<int, MeshTopo3D::BoundaryFace>& listed) {
            EXPECT_EQ(listed.Count(), static_cast<int>(account.boundary.size()));
            for (const auto& [id, entry] : account.boundary) {
                const MeshTopo3D::BoundaryFace* found = listed.Lookup(id);
                ASSERT_NE(found, nullptr) << "face " << id;
                EXPECT_EQ((std::array<int, 3>{found->elementId, found->localFace, found->cornerCount}), entry);
            }
        };
        const Dict<int, MeshTopo3D::BoundaryFace>* halfWay = nullptr;
        for (std::size_t i = 0; i < order.size(); ++i) {
            KelTest::AddTo(topo, order[i]);
            account.Add(order[i]);
            if (i + 1 == order.size() / 2) {
                halfWay = &topo.BoundaryFaces();
                checkBoundary(*halfWay);
            }
        }

        ASSERT_EQ(topo.FaceCount(), static_cast<int>(account.faces.size()));
        for (int id = 1; id <= topo.FaceCount(); ++id) {
            const MeshTopo3D::FaceRecord& face = topo.GetFace(id);
            const TopologyAccount::Face& expected = account.faces[static_cast<std::size_t>(id - 1)];
            ASSERT_EQ(face.count, static_cast<int>(expected.corners.size())) << "face " << id;
            EXPECT_EQ(std::vector<int>(face.corners, face.corners + face.count), expected.corners) << "face " << id;
            for (int k = face.count; k < 4; ++k) EXPECT_EQ(face.corners[k], -1) << "face " << id;
            EXPECT_EQ(face.front, expected.front) << "face " << id;
            EXPECT_EQ(face.back, expected.back) << "face " << id;
        }
        EXPECT_EQ(topo.EdgeCount(), static_cast<int>(account.edges.size()));
        for (const auto& [edge, faces] : account.edges) {
            const KTools::List<int> listed = topo.EdgeFaces(edge.second, edge.first);
            EXPECT_EQ(std::vector<int>(listed.begin(), listed.end()), faces) << edge.first << "-" << edge.second;
        }
        checkBoundary(topo.BoundaryFaces());
        if (halfWay != nullptr) checkBoundary(*halfWay);
        if (c.walk) CheckEveryCell(c.mesh, topo);
    }
}
