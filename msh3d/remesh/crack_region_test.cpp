/*
 * Feeds small hand-made meshes into a CrackRegion3D and reads its tables back, without inserting a
 * crack. Each case builds its own region, so no state passes from one test to the next. The feed
 * tests follow nodes, elements, boundary facets and region materials into the id counters, the
 * mid-side node table and the boundary finder that later steps draw on. The rest fixes the error
 * texts and the quality measure of a quadrilateral.
 */
#include "msh3d/remesh/crack_region.hpp"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/fem/topology_test_grids.hpp"

namespace {

using KTools::Vec3D;
using Msh3D::CrackRegion3D;

// Node slots past the end of the list keep the defaults of ElemRecord, so a four-node list fills
// slots 0 to 3 only. The list must not be longer than the record's node array.
CrackRegion3D::ElemRecord Record(int id, int region, int shape, int order, std::initializer_list<int> nodes)
{
    CrackRegion3D::ElemRecord e;
    e.id = id;
    e.region = region;
    e.shape = shape;
    e.order = order;
    int i = 0;
    for (const int n : nodes) e.nodes[i++] = n;
    return e;
}

TEST(CrackRegionErrors, MessagesAndTypes)
{
    EXPECT_STREQ(CrackRegion3D::WatertightMeshError(12).what(), "problem with watertight mesh for face (12)");
    EXPECT_STREQ(CrackRegion3D::Max3DRestartError().what(), "maximun restarts performed");
    EXPECT_STREQ(CrackRegion3D::FlawNotInsideError().what(), "the flaw does not appear to be in the body");
    // Under the common root, and still read through std::exception by the handlers that do.
    const KTools::ExceptBase& root = CrackRegion3D::InvalidFlawError();
    // The reference keeps the temporary error alive to the end of the test. The cast makes the
    // call go through the std::exception base, as a general handler would.
    EXPECT_STREQ(static_cast<const std::exception&>(root).what(), "invalid flaw description");
    EXPECT_EQ(root.Message(), KTools::String("invalid flaw description"));
}

TEST(CrackRegionFeed, DuplicatesAreRefusedAndLeaveTheRegionUnchanged)
{
    CrackRegion3D region;
    region.AddNode(5, Vec3D(1, 2, 3), true);
    region.AddNode(2, Vec3D(0, 0, 0), false);
    try {
        region.AddNode(5, Vec3D(9, 9, 9), false);
        FAIL();
    } catch (const CrackRegion3D::DuplicateNodeError& e) {
        EXPECT_STREQ(e.what(), "duplicate node id specified");
    }
    EXPECT_EQ(*region.nodes.Lookup(5), Vec3D(1, 2, 3));
    EXPECT_EQ(*region.nodeFlags.Lookup(5), 1);
    // A false flag leaves no entry at all, so a lookup in nodeFlags must expect to find nothing
    // for an ordinary node.
    EXPECT_FALSE(region.nodeFlags.Contains(2));
    // Node 2 was accepted after node 5 and the value is still 5, so this is not simply the id of
    // the latest accepted node.
    EXPECT_EQ(region.lastNodeId, 5);

    region.AddElem(Record(3, 1, CrackRegion3D::TET, 0, {1, 2, 3, 4}));
    // The second record has other corners than the first, so the lookup below can tell which of
    // the two was kept. The boundary finder must not have counted the refused one either.
    EXPECT_THROW(region.AddElem(Record(3, 1, CrackRegion3D::TET, 0, {5, 6, 7, 8})), CrackRegion3D::DuplicateElemError);
    EXPECT_EQ(region.elems.Lookup(3)->nodes[0], 1);
    EXPECT_EQ(region.boundFinder.ElemCount(), 1);
}

TEST(CrackRegionFeed, MidSideNodesOrderAndOtherShapes)
{
    CrackRegion3D region;
    // Six corners come first, then nine mid-side nodes, one for each edge of the wedge.
    region.AddElem(Record(1, 1, CrackRegion3D::WEDGE, 1, {1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
    EXPECT_EQ(region.midNodes.Count(), 9);
    EXPECT_EQ(region.midNodes.GetMidNode(2, 1), 10);  // node 6 of the list, between corners 0 and 1
    // Node 18 is the last of the list and lies between the third and sixth corners, here nodes 3
    // and 6.
    EXPECT_EQ(region.midNodes.GetMidNode(3, 6), 18);
    EXPECT_EQ(region.elemOrder, 1);
    region.AddElem(Record(2, 1, CrackRegion3D::WEDGE, 0, {21, 22, 23, 24, 25, 26}));
    EXPECT_EQ(region.midNodes.Count(), 9);  // a linear element registers none
    EXPECT_EQ(region.elemOrder, 0);         // the order of the last element fed
    region.AddElem(Record(9, 1, 4, 1, {1, 2, 3}));
    EXPECT_TRUE(region.elems.Contains(9));  // stored without faces or mid-side nodes
    EXPECT_FALSE(region.boundFinder.elemRegion.Contains(9));
    EXPECT_EQ(region.lastElemId, 9);
    // The corners 21 to 26 of element 2 do not count towards this number.
    EXPECT_EQ(region.midNodes.FindOrCreate(40, 41), 19);  // one past the largest mid-side id
}

TEST(CrackRegionFeed, BoundaryFacetsAndRegionMaterials)
{
    CrackRegion3D region;
    for (const int id : {5, 9, 2}) region.AddBoundaryFace(id, KTools::List<int>{1, 2, 3}, 1, -1, false);
    // The ids arrive as 5, 9, 2, so the next free id follows the largest one, not the last one
    // given.
    EXPECT_EQ(region.nextFaceId, 10);
    EXPECT_TRUE(region.boundaryGiven);
    // Unlike a repeated node or element, a repeated facet id is no error: the new facet replaces
    // the old one, here a triangle by a quadrilateral.
    region.AddBoundaryFace(9, KTools::List<int>{4, 5, 6, 7}, 1, 2, true);
    EXPECT_EQ(region.boundaryFaces.Lookup(9)->nodes[3], 7);
    EXPECT_THROW(region.AddBoundaryFace(3, KTools::List<int>{1, 2}, 1, 2, true), std::invalid_argument);

    CrackRegion3D zero;
    zero.AddBoundaryFace(0, KTools::List<int>{1, 2, 3}, 1, -1, false);
    EXPECT_EQ(zero.nextFaceId, 1);
    // Id 0 is accepted, but the region notes that it was used.
    EXPECT_TRUE(zero.zeroFaceId);

    CrackRegion3D materials;
    materials.AddRegionMaterial(2, 7);
    materials.AddRegionMaterial(2, 8);
    EXPECT_TRUE(materials.boundaryGiven);
    EXPECT_EQ(*materials.regionMaterials.Lookup(2), 8);
    EXPECT_EQ(*materials.regionMaterialCopy.Lookup(2), 8);
}

// A brick block fed through the region reaches the boundary finder and the mesh topology.
TEST(CrackRegionFeed, BrickBlockFeedsBoundaryFinderAndTopology)
{
    const KelTest::TestMesh mesh = KelTest::HexGrid(2, 2, 2);
    CrackRegion3D region;
    // Grid node ids start at 1, so slot 0 of the coordinates is passed over.
    for (std::size_t id = 1; id < mesh.coords.size(); ++id)
        region.AddNode(static_cast<int>(id), mesh.coords[id], false);
    for (const auto& e : mesh.elements) {
        CrackRegion3D::ElemRecord r;
        r.id = e.id;
        r.region = 1;
        r.shape = CrackRegion3D::BRICK;
        for (int i = 0; i < 8; ++i) r.nodes[i] = e.nodes[static_cast<std::size_t>(i)];
        region.AddElem(r);
    }
    region.LoadTopology();
    region.boundFinder.Run();
    // Each of the six sides of the block shows 2 x 2 faces, 24 in all. The 8 bricks have 48 faces,
    // and the other 24 pair up as 12 interior ones.
    EXPECT_EQ(region.boundFinder.exteriorFaces.Count(), 2 * (4 + 4 + 4));
}

TEST(CrackRegion, QuadQuality)
{
    CrackRegion3D region;
    region.AddNode(1, Vec3D(0, 0, 0), false);
    region.AddNode(2, Vec3D(1, 0, 0), false);
    region.AddNode(3, Vec3D(1, 1, 0), false);
    region.AddNode(4, Vec3D(0, 1, 0), false);
    region.AddNode(5, Vec3D(4, 0, 0), false);
    region.AddNode(6, Vec3D(4, 1, 0), false);
    EXPECT_NEAR(region.QuadQuality(KTools::List<int>{1, 2, 3, 4}), 1.0, 1e-15);
    // The 4 x 1 rectangle scores 1/4 where the unit square scores 1.
    EXPECT_NEAR(region.QuadQuality(KTools::List<int>{1, 5, 6, 4}), 0.25, 1e-15);
}

}  // namespace
