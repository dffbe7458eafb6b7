#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <numeric>
#include <random>

#include "flaws/recon/geom_recon.hpp"
#include "testsupport/fem/topology_test_grids.hpp"

namespace {

using Tables = GeomRecon::LookupTables;

TEST(GeomReconTables, TwoTetsShareOneFace)
{
    Tables tables;
    const int first[4] = {1, 2, 3, 4};
    const int second[4] = {2, 1, 3, 5};  // face 0 is (2, 1, 3): the shared face wound the other way
    tables.AddTet(10, first);
    tables.AddTet(20, second);
    EXPECT_EQ(tables.FaceCount(), 7);
    const Tables::Face& shared = tables.FaceRecord(1);
    EXPECT_EQ(shared.elem_b, 10);
    EXPECT_EQ(shared.elem_a, 20);
    EXPECT_EQ(shared.count, 3);
    EXPECT_EQ(shared.nodes[0], 1);  // rotated to the smallest id, in the creator's winding
    EXPECT_EQ(shared.nodes[1], 2);
    EXPECT_EQ(shared.nodes[2], 3);
    for (int id = 2; id <= 7; ++id) EXPECT_EQ(tables.FaceRecord(id).elem_a, -1) << id;
    // Ids in order of first appearance: the first tet's four, then the second's three new ones.
    EXPECT_EQ(tables.ElemFaces(10)[3], 4);
    EXPECT_EQ(tables.ElemFaces(20)[0], 1);
    EXPECT_EQ(tables.ElemFaces(20)[1], 5);
    // Edge (1, 2) lies on face 1 and on one new face of each tet, newest first.
    const KTools::List<int> faces = tables.EdgeFaces(2, 1);
    ASSERT_EQ(faces.Count(), 3);
    EXPECT_EQ(faces[2], 1);
    EXPECT_GT(faces[0], faces[1]);

    // A third element on the face.
    const int third[4] = {1, 2, 3, 6};
    try {
        tables.AddTet(30, third);
        FAIL() << "a face met a third time was accepted";
    } catch (const KTools::MeshTopo3D::MeshTopologyError& e) {
        EXPECT_EQ(e.GetReason(), KTools::MeshTopo3D::MeshTopologyError::Reason::FaceFull);
        EXPECT_EQ(e.FaceId(), 1);
        EXPECT_EQ(e.ElementId(), 30);
    }
}

TEST(GeomReconTables, SameWindingReplacesTheCreator)
{
    Tables tables;
    const int first[4] = {1, 2, 3, 4};
    const int second[4] = {3, 1, 2, 5};  // face 0 (3, 1, 2) rotates to (1, 2, 3): the same winding
    tables.AddTet(10, first);
    tables.AddTet(20, second);
    EXPECT_EQ(tables.FaceRecord(1).elem_b, 20);
    EXPECT_EQ(tables.FaceRecord(1).elem_a, -1);
}

TEST(GeomReconTables, CollapsedBrickIsAWedge)
{
    Tables tables;
    const int brick[8] = {1, 1, 3, 4, 5, 5, 7, 8};
    tables.AddBrick(1, brick);
    EXPECT_EQ(tables.FaceCount(), 5);
    int triangles = 0;
    for (int id = 1; id <= 5; ++id) triangles += tables.FaceRecord(id).count == 3 ? 1 : 0;
    EXPECT_EQ(triangles, 2);
    EXPECT_EQ(tables.ElemTable(1), &KTools::kWedgeTopology);
}

TEST(GeomReconTables, HexGridFacesInClosedForm)
{
    // An n x m x k grid has 3nmk + nm + mk + nk distinct faces, 2(nm + mk + nk) of them with
    // one element only.
    const int n = 3, m = 2, k = 2;
    const KelTest::TestMesh mesh = KelTest::HexGrid(n, m, k);
    Tables tables;
    for (const KelTest::TestElement& e : mesh.elements) tables.AddBrick(e.id, e.nodes.data());
    EXPECT_EQ(tables.FaceCount(), 3 * n * m * k + n * m + m * k + n * k);
    int single = 0;
    for (int id = 1; id <= tables.FaceCount(); ++id) single += tables.FaceRecord(id).elem_a < 0 ? 1 : 0;
    EXPECT_EQ(single, 2 * (n * m + m * k + n * k));
}

// The tables against a plain map of sorted corner ids on meshes large enough for many growths of
// the face slots, tetrahedra and bricks, with node numberings in grid order, shuffled, widely
// strided, and a fan of elements round one node that is the lowest corner of most faces; once
// with the face index released halfway, so that the later elements meet the faces through the
// index rebuilt from the records.
struct ReferenceFace {
    int elem_a = -1;
    int elem_b = -1;
    std::vector<int> nodes;
    bool shared = false;
};

struct ReferenceTables {
    std::map<std::array<int, 5>, int> ids;
    std::vector<ReferenceFace> faces;  // face id i at i - 1
    std::map<int, std::vector<int>> elemFaces;

    void Add(int elemId, const std::vector<int>& nodes, const KTools::ElementTopology& table)
    {
        std::vector<int> faceIds;
        for (int f = 0; f < table.faceCount; ++f) {
            const int n = table.faces[f][0];
            std::vector<int> corners;
            for (int i = 0; i < n; ++i) corners.push_back(nodes[static_cast<std::size_t>(table.faces[f][1 + i])]);
            std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
            std::array<int, 5> key = {n, -1, -1, -1, -1};
            std::vector<int> sorted = corners;
            std::sort(sorted.begin(), sorted.end());
            std::copy(sorted.begin(), sorted.end(), key.begin() + 1);
            const auto known = ids.find(key);
            if (known == ids.end()) {
                faces.push_back(ReferenceFace{-1, elemId, corners, false});
                ids[key] = static_cast<int>(faces.size());
                faceIds.push_back(static_cast<int>(faces.size()));
                continue;
            }
            ReferenceFace& face = faces[static_cast<std::size_t>(known->second - 1)];
            if (corners[1] == face.nodes[1]) face.elem_b = elemId;
            else face.elem_a = elemId;
            ASSERT_FALSE(face.shared) << "the reference meshes have no face met a third time";
            face.shared = true;
            faceIds.push_back(known->second);
        }
        elemFaces[elemId] = faceIds;
    }
};

TEST(GeomReconTables, LargeMeshesMatchAPlainMapOfSortedCorners)
{
    struct Numbering {
        const char* name;
        std::function<int(int)> node;
        bool fan;  // a fan of tetrahedra round node 1 instead of the grid
        bool releaseHalfway = false;
    };
    std::vector<int> shuffled(20000);
    std::iota(shuffled.begin(), shuffled.end(), 1);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    const Numbering numberings[] = {
        {"grid order", [](int id) { return id; }, false},
        {"shuffled", [&](int id) { return shuffled[static_cast<std::size_t>(id)]; }, false},
        {"strided", [](int id) { return id * 65536 + 7; }, false},
        {"fan round the lowest node", [](int id) { return id; }, true},
        {"shuffled, index released halfway", [&](int id) { return shuffled[static_cast<std::size_t>(id)]; }, false, true},
    };
    for (const Numbering& numbering : numberings) {
        SCOPED_TRACE(numbering.name);
        std::vector<KelTest::TestElement> elements;
        if (numbering.fan) {
            // 3000 tetrahedra on node 1 with their other corners on a strip: three of every
            // element's faces have node 1 as their lowest corner, none is met three times.
            for (int i = 0; i < 3000; ++i)
                elements.push_back(KelTest::TestElement{i + 1, KelTest::Shape::Tet, {1, 2 * i + 2, 2 * i + 3, 2 * i + 4}, {}});
        } else {
            const KelTest::TestMesh tets = KelTest::TetGrid(9, 8, 7);
            const KelTest::TestMesh hexes = KelTest::HexGrid(9, 8, 7);
            for (const KelTest::TestElement& e : tets.elements)
                if (e.cell[2] < 4) elements.push_back(e);
            for (KelTest::TestElement e : hexes.elements)
                if (e.cell[2] >= 4) {
                    e.id += 100000;
                    elements.push_back(e);
                }
            for (KelTest::TestElement& e : elements)
                for (int& node : e.nodes) node = numbering.node(node);
        }
        Tables tables;
        ReferenceTables reference;
        for (const KelTest::TestElement& e : elements) {
            if (numbering.releaseHalfway && &e == &elements[elements.size() / 2]) tables.ReleaseFaceIndex();
            const bool tet = e.shape == KelTest::Shape::Tet;
            if (tet) tables.AddTet(e.id, e.nodes.data());
            else tables.AddBrick(e.id, e.nodes.data());
            reference.Add(e.id, e.nodes, tet ? KTools::kTetTopology : KTools::kHexTopology);
        }
        ASSERT_EQ(tables.FaceCount(), static_cast<int>(reference.faces.size()));
        for (int id = 1; id <= tables.FaceCount(); ++id) {
            const Tables::Face& face = tables.FaceRecord(id);
            const ReferenceFace& expected = reference.faces[static_cast<std::size_t>(id - 1)];
            ASSERT_EQ(face.elem_a, expected.elem_a) << id;
            ASSERT_EQ(face.elem_b, expected.elem_b) << id;
            ASSERT_EQ(std::vector<int>(face.nodes, face.nodes + face.count), expected.nodes) << id;
        }
        for (const KelTest::TestElement& e : elements) {
            const auto faces = tables.ElemFaces(e.id);
            ASSERT_EQ(std::vector<int>(faces.begin(), faces.end()), reference.elemFaces[e.id]) << e.id;
        }
    }
}

}  // namespace
