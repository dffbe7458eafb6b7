#include "ktools/topology/exterior_faces.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include <type_traits>

#include <gtest/gtest.h>

#include "ktools/topology/mesh_topology.hpp"
#include "testsupport/fem/topology_test_grids.hpp"

namespace {

using KTools::ExteriorFaceTable;
using KTools::List;
using KTools::Vec3D;
using KelTest::TestMesh;

struct GridSize {
    int n, m, k;
};

const GridSize kGridSizes[] = {{1, 1, 1}, {2, 1, 1}, {3, 2, 1}, {2, 3, 4}, {5, 5, 5}};

ExteriorFaceTable TableOf(const TestMesh& mesh)
{
    ExteriorFaceTable table;
    for (const auto& e : mesh.elements) KelTest::AddTo(table, e);
    return table;
}

List<int> Nodes(std::initializer_list<int> ids)
{
    return List<int>(ids);
}

// Whether every corner of a face lies on one side plane of the box [0,n] x [0,m] x [0,k].
bool OnBoxBoundary(const TestMesh& mesh, const ExteriorFaceTable::FaceCorners& face, const GridSize& g)
{
    const double sides[3][2] = {{0.0, double(g.n)}, {0.0, double(g.m)}, {0.0, double(g.k)}};
    for (int axis = 0; axis < 3; ++axis)
        for (const double side : sides[axis]) {
            bool all = true;
            for (int c = 0; c < face.Count(); ++c) {
                const Vec3D& p = mesh.coords[face.ids[c]];
                const double value = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
                if (value != side) all = false;
            }
            if (all) return true;
        }
    return false;
}

// Checks the walk over the table: every face has corners and a code, the code names an element
// of the mesh whose nodes include every corner, and every face lies on the box boundary.
void CheckFacesOnBoundary(const TestMesh& mesh, const ExteriorFaceTable& table, const GridSize& g)
{
    int walked = 0;
    for (auto it = table.Begin(); it.Valid(); it.Next()) {
        ++walked;
        const int index = it.Value();
        const auto* corners = table.CornerTable().Lookup(index);
        const int* code = table.CodeTable().Lookup(index);
        ASSERT_NE(corners, nullptr);
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(it.Key().count, corners->Count());
        EXPECT_TRUE(OnBoxBoundary(mesh, *corners, g)) << "face " << index;
        const auto& element = mesh.elements.at(static_cast<std::size_t>(*code / 10 - 1));
        for (int c = 0; c < corners->Count(); ++c)
            EXPECT_NE(std::find(element.nodes.begin(), element.nodes.end(), corners->ids[c]), element.nodes.end());
    }
    EXPECT_EQ(walked, table.FaceCount());
    EXPECT_EQ(table.CornerTable().Count(), table.FaceCount());
    EXPECT_EQ(table.CodeTable().Count(), table.FaceCount());
}

}  // namespace

// The element tables: every local face points out of a reference element, and the edge list
// matches the faces (each face side is one listed edge whose two faces include that face).
TEST(ElementTopology, FacesPointOutAndEdgesMatchFaces)
{
    struct Case {
        const char* name;
        const KTools::ElementTopology* shape;
        std::vector<Vec3D> corners;
    };
    const Case cases[] = {
        {"tet", &KTools::kTetTopology, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}}},
        {"pyramid", &KTools::kPyramidTopology, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0.5, 0.5, 1}}},
        {"wedge", &KTools::kWedgeTopology, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}}},
        {"hex", &KTools::kHexTopology, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vec3D> corners = c.corners;
        if (corners.empty())
            for (int k = 0; k < 8; ++k) {
                const auto o = KelTest::HexCornerOffset(k);
                corners.emplace_back(o[0], o[1], o[2]);
            }
        const auto& shape = *c.shape;
        ASSERT_EQ(static_cast<int>(corners.size()), shape.cornerCount);
        Vec3D centre;
        for (const Vec3D& p : corners) centre += p * (1.0 / shape.cornerCount);
        int sides = 0;
        for (int f = 0; f < shape.faceCount; ++f) {
            const int* row = shape.faces[f];
            const int count = row[0];
            sides += count;
            Vec3D faceCentre;
            Vec3D normal;  // Newell's normal of the polygon
            for (int k = 0; k < count; ++k) {
                const Vec3D& p = corners[row[1 + k]];
                const Vec3D& q = corners[row[1 + (k + 1) % count]];
                normal += KTools::Cross(p, q);
                faceCentre += p * (1.0 / count);
            }
            EXPECT_GT(normal.Dot(faceCentre - centre), 0.0) << "face " << f;
            for (int k = 0; k < count; ++k) {
                const int a = row[1 + k];
                const int b = row[1 + (k + 1) % count];
                int matches = 0;
                for (int e = 0; e < shape.edgeCount; ++e) {
                    const int* edge = shape.edges[e];
                    if (!((edge[0] == a && edge[1] == b) || (edge[0] == b && edge[1] == a))) continue;
                    ++matches;
                    EXPECT_TRUE(shape.edgeFaces[e][0] == f || shape.edgeFaces[e][1] == f) << "edge " << e;
                }
                EXPECT_EQ(matches, 1) << "face " << f << " side " << k;
            }
        }
        EXPECT_EQ(sides, 2 * shape.edgeCount);
    }
}

// Closed forms for a box of n x m x k cells: 2 (nm + mk + nk) cell faces on its surface; six
// tetrahedra per cell halve each into 2 triangles; two wedges per cell halve the top and bottom.
TEST(ExteriorFaceTable, GridsGiveTheBoxSurface)
{
    for (const GridSize& g : kGridSizes) {
        SCOPED_TRACE(::testing::Message() << g.n << "x" << g.m << "x" << g.k);
        const int nm = g.n * g.m, mk = g.m * g.k, nk = g.n * g.k;
        {
            const TestMesh mesh = KelTest::HexGrid(g.n, g.m, g.k);
            const ExteriorFaceTable table = TableOf(mesh);
            EXPECT_EQ(table.FaceCount(), 2 * (nm + mk + nk));
            // Every distinct face got an index once: 3 nmk + nm + mk + nk of them.
            EXPECT_EQ(table.NextFaceIndex(), 3 * g.n * g.m * g.k + nm + mk + nk);
            CheckFacesOnBoundary(mesh, table, g);
        }
        {
            const TestMesh mesh = KelTest::TetGrid(g.n, g.m, g.k);
            const ExteriorFaceTable table = TableOf(mesh);
            EXPECT_EQ(table.FaceCount(), 4 * (nm + mk + nk));
            CheckFacesOnBoundary(mesh, table, g);
        }
        {
            const TestMesh mesh = KelTest::WedgeGrid(g.n, g.m, g.k);
            const ExteriorFaceTable table = TableOf(mesh);
            int triangles = 0;
            for (auto it = table.Begin(); it.Valid(); it.Next()) triangles += it.Key().count == 3;
            EXPECT_EQ(triangles, 4 * nm);
            EXPECT_EQ(table.FaceCount() - triangles, 2 * (mk + nk));
            CheckFacesOnBoundary(mesh, table, g);
        }
    }
}

TEST(ExteriorFaceTable, TwoHexesSharingAFaceKeepTenFaces)
{
    const TestMesh mesh = KelTest::HexGrid(2, 1, 1);  // element 1 at x 0..1, element 2 at x 1..2
    const ExteriorFaceTable table = TableOf(mesh);
    ASSERT_EQ(table.FaceCount(), 10);
    std::set<int> codes;
    for (auto it = table.Begin(); it.Valid(); it.Next()) codes.insert(*table.CodeTable().Lookup(it.Value()));
    // The shared face is local face 3 (x = 1 side) of element 1 and local face 2 (x = 0) of 2.
    const std::set<int> expected = {10, 11, 12, 14, 15, 20, 21, 23, 24, 25};
    EXPECT_EQ(codes, expected);
}

TEST(ExteriorFaceTable, SingleTetKeepsItsFourFacesInOrder)
{
    ExteriorFaceTable table;
    table.AddTetFaces(7, Nodes({40, 41, 42, 43}));
    ASSERT_EQ(table.FaceCount(), 4);
    EXPECT_EQ(table.NextFaceIndex(), 4);
    const int expected[4][3] = {{40, 41, 42}, {41, 43, 42}, {43, 40, 42}, {41, 40, 43}};
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        const auto* corners = table.CornerTable().Lookup(f);
        ASSERT_NE(corners, nullptr);
        EXPECT_EQ(corners->Count(), 3);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(corners->ids[k], expected[f][k]);
        EXPECT_EQ(corners->ids[3], -1);
        EXPECT_EQ(*table.CodeTable().Lookup(f), 70 + f);
    }
}

TEST(ExteriorFaceTable, MixedShapesCancelSharedFaces)
{
    // A unit hexahedron, a pyramid on its top face (z = 1) and a tetrahedron on one pyramid side.
    TestMesh mesh = KelTest::HexGrid(1, 1, 1);
    const int apex = mesh.AddNode(Vec3D(0.5, 0.5, 2));
    const int tip = mesh.AddNode(Vec3D(0.5, -1, 1.5));
    const auto& hex = mesh.elements[0].nodes;
    ExteriorFaceTable table = TableOf(mesh);
    // Pyramid base = the hexahedron's top face in reverse (pointing down, out of the pyramid).
    table.AddPyramidFaces(2, Nodes({hex[4], hex[5], hex[7], hex[6], apex}));
    EXPECT_EQ(table.FaceCount(), 5 + 4);
    // The pyramid side over the y = 0 edge (local face 4: corners 3, 4, 0 = hex 6, apex, hex 4).
    table.AddTetFaces(3, Nodes({hex[4], apex, hex[6], tip}));
    EXPECT_EQ(table.FaceCount(), 5 + 3 + 3);
}

TEST(ExteriorFaceTable, QuadAndTriangleOnTheSameIdsNeverCancel)
{
    ExteriorFaceTable table;
    const List<int> nodes = Nodes({1, 2, 3, 4});
    const int quad[] = {4, 0, 1, 2, 3};
    const int triangle[] = {3, 0, 1, 2};
    table.AddFace(1, nodes, quad, 0);
    table.AddFace(2, nodes, triangle, 0);
    EXPECT_EQ(table.FaceCount(), 2);
    table.AddFace(3, nodes, triangle, 1);  // the same triangle again does cancel
    EXPECT_EQ(table.FaceCount(), 1);
    EXPECT_EQ(*table.CodeTable().Lookup(0), 10);
}

TEST(ExteriorFaceTable, SameElementTwiceLeavesNothing)
{
    ExteriorFaceTable table;
    const List<int> nodes = Nodes({1, 2, 3, 4, 5, 6, 7, 8});
    table.AddHexFaces(1, nodes);
    table.AddHexFaces(1, nodes);
    EXPECT_EQ(table.FaceCount(), 0);
    EXPECT_EQ(table.CornerTable().Count(), 0);
    EXPECT_EQ(table.CodeTable().Count(), 0);
    EXPECT_EQ(table.NextFaceIndex(), 6);
    // A face met a third time is exterior again, under a new index.
    const int row[] = {4, 0, 1, 3, 2};
    table.AddFace(1, nodes, row, 0);
    ASSERT_EQ(table.FaceCount(), 1);
    EXPECT_EQ(table.Begin().Value(), 6);
}

TEST(ExteriorFaceTable, KeysHashAsDocumented)
{
    ExteriorFaceTable::FaceKey triangle{3, {5, 7, 9, -1}};
    EXPECT_EQ(triangle.HashCode(), 21);
    ExteriorFaceTable::FaceKey quad{4, {5, 7, 9, 11}};
    EXPECT_EQ(quad.HashCode(), 21);
    EXPECT_FALSE(triangle == quad);
    // Corners in any order give the one canonical key, a triangle's -1 last.
    const int turned[] = {9, 5, 7};
    const int mirrored[] = {7, 5, 9};
    EXPECT_TRUE(KTools::FaceKey::Of(turned, 3) == triangle);
    EXPECT_TRUE(KTools::FaceKey::Of(mirrored, 3) == triangle);
    const int quadCorners[] = {11, 9, 5, 7};
    EXPECT_TRUE(KTools::FaceKey::Of(quadCorners, 4) == quad);
    // The shared-face topology keys its faces the same way.
    static_assert(std::is_same_v<ExteriorFaceTable::FaceKey, KTools::MeshTopo3D::FaceKey>);
    EXPECT_EQ((ExteriorFaceTable::EdgeKey{3, 5}.HashCode()), 3 * 65536 + 5);
    // 32-bit wrap-around, no overflow trap.
    EXPECT_EQ((ExteriorFaceTable::EdgeKey{65536, 7}.HashCode()), 7);
}

TEST(ExteriorFaceTable, FeatureEdgesOfBoxes)
{
    struct Case {
        int cells;
        int edges;
    };
    // One cube: its 12 edges, all right-angle creases. Two cubes side by side: the 4 edges round
    // the shared face join coplanar faces and go; 12 + 4 (the long edges are split) remain.
    const Case cases[] = {{1, 12}, {2, 16}, {3, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        const TestMesh mesh = KelTest::HexGrid(c.cells, 1, 1);
        ExteriorFaceTable table = TableOf(mesh);
        EXPECT_FALSE(table.EdgesBuilt());
        table.ComputeEdges([&](int id) { return mesh.coords.at(static_cast<std::size_t>(id)); });
        EXPECT_TRUE(table.EdgesBuilt());
        EXPECT_EQ(table.EdgeTable().Count(), c.edges);
        for (auto it = table.EdgeTable().Begin(); it.Valid(); it.Next()) {
            EXPECT_LT(it.Key().first, it.Key().second);
            EXPECT_EQ(it.Value(), 0);
            // Every remaining edge runs along an edge of the box: two of its coordinates are
            // extreme (0 or the box size) at both ends.
            const Vec3D& p = mesh.coords[it.Key().first];
            const Vec3D& q = mesh.coords[it.Key().second];
            const int extremes = (p.x == q.x && (p.x == 0 || p.x == c.cells)) + (p.y == q.y) + (p.z == q.z);
            EXPECT_EQ(extremes, 2);
        }
        // A second call rebuilds the same table rather than folding it into itself.
        table.ComputeEdges([&](int id) { return mesh.coords.at(static_cast<std::size_t>(id)); });
        EXPECT_EQ(table.EdgeTable().Count(), c.edges);
    }
}

TEST(ExteriorFaceTable, EdgesOfOpenSurfaceAndCreaseThreshold)
{
    // Two triangles on the edge (1, 2) along the x axis: triangle 0 in the plane z = 0, triangle 1
    // turned about the edge by `angle`. Their normals meet at that angle, and the edge is kept
    // as a crease when cos(angle) <= 0.98 (about 11.48 degrees).
    const double limit = std::acos(0.98) * 180.0 / std::numbers::pi;
    struct Case {
        double degrees;
        bool crease;
    };
    const Case cases[] = {{0.0, false}, {limit - 0.01, false}, {limit + 0.01, true}, {90.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const double a = c.degrees * std::numbers::pi / 180.0;
        std::vector<Vec3D> coords = {{}, {0, 0, 0}, {1, 0, 0}, {0.5, -1, 0}, {0.5, std::cos(a), std::sin(a)}};
        ExteriorFaceTable table;
        const List<int> nodes = Nodes({1, 2, 3, 4});
        const int first[] = {3, 0, 2, 1};   // corners 1, 3, 2: normal (0, 0, 1)
        const int second[] = {3, 0, 1, 3};  // corners 1, 2, 4
        table.AddFace(1, nodes, first, 0);
        table.AddFace(2, nodes, second, 0);
        table.ComputeEdges([&](int id) { return coords.at(static_cast<std::size_t>(id)); });
        const int* shared = table.EdgeTable().Lookup({1, 2});
        if (c.crease) {
            ASSERT_NE(shared, nullptr);
            EXPECT_EQ(*shared, 0);
        } else {
            EXPECT_EQ(shared, nullptr);
        }
        // The other four edges are used by one face only and hold its index.
        EXPECT_EQ(*table.EdgeTable().Lookup({1, 3}), 0);
        EXPECT_EQ(*table.EdgeTable().Lookup({2, 3}), 0);
        EXPECT_EQ(*table.EdgeTable().Lookup({1, 4}), 1);
        EXPECT_EQ(*table.EdgeTable().Lookup({2, 4}), 1);
        EXPECT_EQ(table.EdgeTable().Count(), c.crease ? 5 : 4);
    }
}

TEST(ExteriorFaceTable, DegenerateFaceMakesItsSharedEdgesCreases)
{
    // Face 1 has two coincident corners (node 4 on node 1): zero normal. Lying in face 0's
    // plane it still cannot match face 0's normal, so the shared edge stays as a crease.
    const std::vector<Vec3D> coords = {{}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    ExteriorFaceTable table;
    const List<int> nodes = Nodes({1, 2, 3, 4});
    const int first[] = {3, 0, 1, 2};
    const int second[] = {3, 0, 3, 2};  // corners 1, 4, 3
    table.AddFace(1, nodes, first, 0);
    table.AddFace(2, nodes, second, 0);
    table.ComputeEdges([&](int id) { return coords.at(static_cast<std::size_t>(id)); });
    ASSERT_NE(table.EdgeTable().Lookup({1, 3}), nullptr);
    EXPECT_EQ(*table.EdgeTable().Lookup({1, 3}), 0);
    EXPECT_EQ(table.EdgeTable().Count(), 5);
}

TEST(ExteriorFaceTable, CopiesAreIndependent)
{
    ExteriorFaceTable table;
    table.AddTetFaces(1, Nodes({1, 2, 3, 4}));
    ExteriorFaceTable copy(table);
    copy.AddTetFaces(2, Nodes({1, 3, 2, 5}));  // shares face (1, 2, 3)
    EXPECT_EQ(table.FaceCount(), 4);
    EXPECT_EQ(copy.FaceCount(), 6);
    EXPECT_EQ(copy.NextFaceIndex(), 7);
    EXPECT_EQ(table.NextFaceIndex(), 4);
    table = copy;
    EXPECT_EQ(table.FaceCount(), 6);
}

TEST(ExteriorFaceTable, RejectsUnusableElements)
{
    using Error = ExteriorFaceTable::ElementInputError;
    struct Case {
        const char* name;
        int elementId;
        int nodeCount;
        Error::Reason reason;
    };
    const Case cases[] = {
        {"short node list", 5, 7, Error::Reason::TooFewNodes},
        {"negative id", -3, 8, Error::Reason::IdOutOfRange},
        {"code overflows", ExteriorFaceTable::kMaxElementId + 1, 8, Error::Reason::IdOutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExteriorFaceTable table;
        List<int> nodes;
        for (int i = 0; i < c.nodeCount; ++i) nodes.Append(i + 1);
        try {
            table.AddHexFaces(c.elementId, nodes);
            FAIL() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.GetReason(), c.reason);
            EXPECT_EQ(e.ElementId(), c.elementId);
            EXPECT_EQ(e.NodeCount(), c.nodeCount);
        }
        EXPECT_EQ(table.FaceCount(), 0);
        EXPECT_EQ(table.NextFaceIndex(), 0);
    }
    // The largest usable id still gives a code from which it comes back.
    ExteriorFaceTable table;
    table.AddTetFaces(ExteriorFaceTable::kMaxElementId, Nodes({1, 2, 3, 4}));
    EXPECT_EQ(*table.CodeTable().Lookup(3) / 10, ExteriorFaceTable::kMaxElementId);
    EXPECT_EQ(*table.CodeTable().Lookup(3) % 10, 3);
}
