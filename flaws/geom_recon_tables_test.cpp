#include <gtest/gtest.h>

#include "flaws/geom_recon.hpp"
#include "testsupport/topology_test_grids.hpp"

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

}  // namespace
