#include "flaws/recon/mesh_boundary_3d.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "testsupport/log_capture.hpp"
#include "testsupport/fem/topology_test_grids.hpp"

namespace {

using KelTest::Shape;
using KelTest::TestElement;
using KelTest::TestMesh;
using KTools::UPair;

// The tables, node flags and boundary of one mesh; region(e) gives each element's region.
struct Fixture {
    GeomRecon::LookupTables tables;
    KTools::Dict<int, int> flags;
    MeshBoundary3D boundary{&tables, &flags};

    void Add(const TestElement& e, int region)
    {
        switch (e.shape) {
        case Shape::Tet: tables.AddTet(e.id, e.nodes.data()); break;
        case Shape::Pyramid: tables.AddPyramid(e.id, e.nodes.data()); break;
        case Shape::Wedge: tables.AddWedge(e.id, e.nodes.data()); break;
        case Shape::Hex: tables.AddBrick(e.id, e.nodes.data()); break;
        }
        boundary.AddElement(e.id, region);
    }
};

TEST(MeshBoundary3D, OneBrickAlone)
{
    Fixture f;
    const TestMesh mesh = KelTest::HexGrid(1, 1, 1);
    f.Add(mesh.elements[0], 1);
    f.boundary.Build();
    EXPECT_EQ(f.boundary.num_faces, 6);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(*f.boundary.face_groups.Lookup(k), (UPair<int>{-1, 0}));
        EXPECT_EQ(*f.boundary.face_elems.Lookup(k), (UPair<int>{-1, 1}));
        // Index k is the brick's face k.
        const KTools::List<int>& nodes = *f.boundary.face_nodes.Lookup(k);
        std::set<int> expected;
        for (int i = 1; i <= 4; ++i) expected.insert(mesh.elements[0].nodes[KTools::kHexTopology.faces[k][i]]);
        EXPECT_EQ(std::set<int>(nodes.begin(), nodes.end()), expected);
    }
    int visited = 0;
    for (MeshBoundary3D::FaceIterator it(f.boundary); !it.AtEnd(); it.Next()) {
        ++visited;
        ASSERT_NE(it.Groups(), nullptr);
        EXPECT_FALSE(it.Retained());
    }
    EXPECT_EQ(visited, 6);
}

TEST(MeshBoundary3D, SharedFacesByRegion)
{
    const TestMesh mesh = KelTest::HexGrid(2, 1, 1);
    Fixture same;
    for (const TestElement& e : mesh.elements) same.Add(e, 1);
    same.boundary.Build();
    EXPECT_EQ(same.boundary.num_faces, 10);
    EXPECT_EQ(same.boundary.groups.Count(), 1);

    Fixture two;
    two.Add(mesh.elements[0], 1);
    two.Add(mesh.elements[1], 2);
    two.boundary.Build();
    EXPECT_EQ(two.boundary.num_faces, 11);
    int between = 0;
    for (auto e = two.boundary.face_elems.Begin(); e.Valid(); e.Next()) {
        if (e.Value().first < 0) continue;
        ++between;
        const UPair<int> groups = *two.boundary.face_groups.Lookup(e.Key());
        const int groupOfA = e.Value().first == 1 ? 0 : 1;
        const int groupOfB = e.Value().second == 1 ? 0 : 1;
        EXPECT_EQ(groups, (UPair<int>{groupOfA, groupOfB}));
    }
    EXPECT_EQ(between, 1);
}

TEST(MeshBoundary3D, SeparateClustersOfOneRegionSplit)
{
    const TestMesh mesh = KelTest::HexGrid(3, 1, 1);
    Fixture f;
    f.Add(mesh.elements[0], 4);
    f.Add(mesh.elements[2], 4);  // not face-connected to the first
    f.boundary.Build();
    ASSERT_EQ(f.boundary.groups.Count(), 2);
    EXPECT_EQ(*f.boundary.group_region.Lookup(0), 4);
    EXPECT_EQ(*f.boundary.group_region.Lookup(1), 4);
    EXPECT_EQ(f.boundary.groups[0]->Count() + f.boundary.groups[1]->Count(), 2);
    EXPECT_EQ(f.boundary.num_faces, 12);
}

// Hexes of layers other than `tetLayer` and the six-tet cells of that layer: the brick faces
// against the tets are each covered by two triangles.
void AddLayered(Fixture& f, int n, int m, int k, const std::set<int>& tetLayers)
{
    const TestMesh hexes = KelTest::HexGrid(n, m, k);
    const TestMesh tets = KelTest::TetGrid(n, m, k);
    for (const TestElement& e : hexes.elements)
        if (!tetLayers.count(e.cell[2])) f.Add(e, 1);
    for (TestElement e : tets.elements)
        if (tetLayers.count(e.cell[2])) {
            e.id += 100000;
            f.Add(e, 1);
        }
}

// Only the first pair of groups separated by brick/tet interfaces used to be merged, so a
// middle tet layer between two brick layers left a group and its interface faces behind.
TEST(MeshBoundary3D, EveryBrickTetInterfaceIsMerged)
{
    const int n = 2, m = 2, k = 3;
    Fixture f;
    AddLayered(f, n, m, k, {1});
    f.boundary.Build();
    ASSERT_EQ(f.boundary.groups.Count(), 1);
    EXPECT_EQ(f.boundary.groups[0]->Count(), 2 * n * m + 6 * n * m);
    // Left: bottom and top quads, the side quads of the brick layers, two triangles per side
    // quad of the tet layer; every face on the one remaining group.
    int quads = 0, triangles = 0;
    std::set<int> labels;
    for (MeshBoundary3D::FaceIterator it(f.boundary); !it.AtEnd(); it.Next()) {
        (it.Nodes().Count() == 4 ? quads : triangles) += 1;
        labels.insert(it.Groups()->first >= 0 ? it.Groups()->first : it.Groups()->second);
    }
    EXPECT_EQ(quads, 2 * n * m + 2 * 2 * (n + m));
    EXPECT_EQ(triangles, 2 * 2 * (n + m));
    EXPECT_EQ(labels.size(), 1u);

    // One interface only: a single merge.
    Fixture one;
    AddLayered(one, n, m, 2, {1});
    one.boundary.Build();
    EXPECT_EQ(one.boundary.groups.Count(), 1);
}

TEST(MeshBoundary3D, HalfCoveredBrickFaceStaysWithAWarning)
{
    // One brick and, against its top face, the single tet of the six per cell that lies on
    // one half of that face.
    const TestMesh hexes = KelTest::HexGrid(1, 1, 2);
    const TestMesh tets = KelTest::TetGrid(1, 1, 2);
    Fixture f;
    f.Add(hexes.elements[0], 1);
    const int top[4] = {KelTest::GridNode(1, 1, 0, 0, 1), KelTest::GridNode(1, 1, 1, 0, 1),
                        KelTest::GridNode(1, 1, 1, 1, 1), KelTest::GridNode(1, 1, 0, 1, 1)};
    int added = 0;
    for (TestElement e : tets.elements) {
        if (e.cell[2] != 1 || added > 0) continue;
        int onTop = 0;
        for (const int node : e.nodes)
            for (const int t : top) onTop += node == t ? 1 : 0;
        if (onTop != 3) continue;
        e.id = 50;
        f.Add(e, 1);
        ++added;
    }
    ASSERT_EQ(added, 1);
    KelTest::LogCapture log;
    f.boundary.Build();
    EXPECT_EQ(log.Warnings("Error: brick face half exposed on brick/tet interface"), 1);
    EXPECT_EQ(f.boundary.num_faces, 6 + 4);
    EXPECT_EQ(f.boundary.face_nodes.Count(), 10);
}

TEST(MeshBoundary3D, RetainedFacesAndDegenerateElements)
{
    const TestMesh mesh = KelTest::HexGrid(1, 1, 1);
    Fixture f;
    const TestElement& brick = mesh.elements[0];
    // Retain the corners of face 0 only.
    for (int i = 1; i <= 4; ++i) f.flags.Insert(brick.nodes[KTools::kHexTopology.faces[0][i]], 1);
    f.Add(brick, 1);
    f.boundary.Build();
    EXPECT_EQ(f.boundary.retained_faces.Count(), 1);
    EXPECT_TRUE(f.boundary.retained_faces.Contains(0));

    // A brick whose face 0 has one node at all four corners: that node's pair with itself
    // borders the face four times.
    Fixture bad;
    const int collapsed[8] = {7, 7, 7, 7, 5, 6, 8, 9};
    bad.tables.AddBrick(1, collapsed);
    bad.boundary.AddElement(1, 1);
    EXPECT_THROW(bad.boundary.Build(), MeshBoundary3D::InvalidMesh);
}

// Exterior face indices are given in the walk of the group sets: group by group, each set in its
// iteration order, each element's faces in order, a face numbered where it is first met. Checked
// against that walk on meshes of thousands of elements (sets grown many times, most elements
// without an exterior face), shuffled, with regions, gaps that split groups, and element ids
// spread out.
TEST(MeshBoundary3D, ExteriorFaceIndicesFollowTheWalksOfTheGroupSets)
{
    struct Case {
        const char* name;
        bool tets;
        int n, m, k;
        int regionSplit;  // cells with x >= regionSplit in region 2 (0: one region)
        int gapColumn;    // cells with x == gapColumn left out (-1: none)
        unsigned shuffle; // 0: grid order
        int idStride;
        int groups;
    };
    const Case cases[] = {
        {"bricks in grid order", false, 14, 13, 12, 0, -1, 0, 1, 1},
        {"tets shuffled", true, 9, 8, 7, 0, -1, 5, 1, 1},
        {"tets, two regions, shuffled", true, 9, 8, 6, 4, -1, 9, 1, 2},
        {"bricks, split by a gap, shuffled, spread ids", false, 15, 12, 11, 0, 7, 13, 37, 2},
        {"tets, regions and a gap", true, 10, 7, 6, 3, 6, 21, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestMesh mesh = c.tets ? KelTest::TetGrid(c.n, c.m, c.k) : KelTest::HexGrid(c.n, c.m, c.k);
        std::vector<TestElement> elements;
        for (TestElement e : mesh.elements)
            if (e.cell[0] != c.gapColumn) {
                e.id *= c.idStride;
                elements.push_back(e);
            }
        if (c.shuffle != 0) std::shuffle(elements.begin(), elements.end(), std::mt19937(c.shuffle));
        Fixture f;
        for (const TestElement& e : elements) f.Add(e, c.regionSplit > 0 && e.cell[0] >= c.regionSplit ? 2 : 1);
        f.boundary.Build();
        ASSERT_EQ(f.boundary.groups.Count(), c.groups);

        std::vector<std::vector<int>> expected;  // exterior face index -> corner ids
        std::vector<int> numberOf(static_cast<std::size_t>(f.tables.FaceCount()) + 1, -1);
        for (int g = 0; g < f.boundary.groups.Count(); ++g)
            for (auto e = f.boundary.groups[g]->Begin(); e.Valid(); e.Next()) {
                const int region = *f.boundary.elem_region.Lookup(e.Key());
                for (const int face : f.tables.ElemFaces(e.Key())) {
                    const GeomRecon::LookupTables::Face& record = f.tables.FaceRecord(face);
                    const int other = record.elem_a == e.Key() ? record.elem_b : record.elem_a;
                    if (other >= 0 && *f.boundary.elem_region.Lookup(other) == region) continue;
                    if (numberOf[static_cast<std::size_t>(face)] >= 0) continue;
                    numberOf[static_cast<std::size_t>(face)] = static_cast<int>(expected.size());
                    expected.emplace_back(record.nodes, record.nodes + record.count);
                }
            }
        ASSERT_EQ(f.boundary.num_faces, static_cast<int>(expected.size()));
        ASSERT_EQ(f.boundary.face_nodes.Count(), static_cast<int>(expected.size()));
        for (int k = 0; k < f.boundary.num_faces; ++k) {
            const KTools::List<int>* nodes = f.boundary.face_nodes.Lookup(k);
            ASSERT_NE(nodes, nullptr) << k;
            ASSERT_EQ(std::vector<int>(nodes->begin(), nodes->end()), expected[static_cast<std::size_t>(k)]) << k;
        }
    }
}

}  // namespace
