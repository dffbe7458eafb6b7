#include <initializer_list>

#include <gtest/gtest.h>

#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

List<int> Ids(std::initializer_list<int> ids) { return List<int>(ids); }

void ExpectNodes(const FemModel::Elem& elem, std::initializer_list<int> expected)
{
    ASSERT_EQ(elem.nodes.Count(), static_cast<int>(expected.size()));
    int i = 0;
    for (const int id : expected) {
        EXPECT_EQ(elem.nodes[i], id) << "position " << i;
        ++i;
    }
}

// A 10-node tetrahedron 1 on corners 1, 2, 3, 4 whose edges carry the mid-side nodes
// {1,2} 11, {2,3} 12, {1,3} 13, {3,4} 14, {2,4} 15, {1,4} 16 (positions 4 to 9 by the edges
// (0,1), (1,2), (2,0), (2,3), (1,3), (0,3)). Nodes up to 40 exist; section ids as given.
void QuadraticTet(FemModel& model, int section = 1)
{
    for (int id = 1; id <= 40; ++id) model.AddNode(id, Vec3D(id, id % 7, id % 3), 0);
    model.AddElem(1, section, FemModel::kTet10, Ids({1, 2, 3, 4, 11, 12, 13, 14, 15, 16}));
}

TEST(FemEditUpgrade, TetSharingAFaceTakesItsThreeMidsideNodes)
{
    FemModel model;
    QuadraticTet(model);
    model.AddElem(2, 1, FemModel::kTet4, Ids({1, 3, 2, 5}));   // shares the face 1, 2, 3
    FemModel::SetIntValue(model.FindElem(2)->values.Ensure(), "old", 1);
    ASSERT_TRUE(model.HasMixedTetOrders());

    model.UpgradeLinearNeighbours();
    const FemModel::Elem& elem = *model.FindElem(2);
    EXPECT_EQ(elem.type, FemModel::kTet10);
    // Edges (1,3), (3,2), (2,1) hold 13, 12, 11; the edges to node 5 have none.
    ExpectNodes(elem, {1, 3, 2, 5, 13, 12, 11, -1, -1, -1});
    EXPECT_FALSE(elem.values);
    EXPECT_TRUE(model.derivedTablesCurrent);
    EXPECT_FALSE(model.HasMixedTetOrders());
    EXPECT_EQ(model.nodes.Count(), 40);
}

// The upgrade drops the element's values; a deck node list it held there as read stays.
TEST(FemEditUpgrade, UpgradedElementKeepsTheNodeListItWasReadWith)
{
    FemModel model;
    QuadraticTet(model);
    model.AddElem(2, 1, FemModel::kTet4, Ids({1, 3, 2, 5}));
    FemModel::SetIntListValue(model.FindElem(2)->values.Ensure(), FemModel::kNativeNodeListValue,
                              Ids({1, 3, 2, 2, 5, 5, 5, 5}));
    model.MarkNativeNodeListInValues(2);

    model.UpgradeLinearNeighbours();
    ASSERT_EQ(model.FindElem(2)->type, FemModel::kTet10);
    EXPECT_FALSE(model.FindElem(2)->values);
    List<int> asRead;
    ASSERT_TRUE(model.NativeNodeList(2, asRead));
    const int expected[] = {1, 3, 2, 2, 5, 5, 5, 5};
    ASSERT_EQ(asRead.Count(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(asRead[i], expected[i]) << "position " << i;
}

TEST(FemEditUpgrade, EdgeNeighbourFollowsCornerNeighbourStays)
{
    FemModel model;
    QuadraticTet(model);
    model.AddElem(2, 1, FemModel::kTet4, Ids({1, 3, 2, 5}));     // shares a face
    model.AddElem(3, 1, FemModel::kTet4, Ids({1, 2, 6, 7}));     // shares the edge 1-2 only
    model.AddElem(4, 1, FemModel::kTet4, Ids({3, 8, 9, 10}));    // shares node 3 only
    model.BuildNodeElemMap();

    model.UpgradeLinearNeighbours();
    EXPECT_EQ(model.FindElem(2)->type, FemModel::kTet10);
    ASSERT_EQ(model.FindElem(3)->type, FemModel::kTet10);
    ExpectNodes(*model.FindElem(3), {1, 2, 6, 7, 11, -1, -1, -1, -1, -1});
    EXPECT_EQ(model.FindElem(4)->type, FemModel::kTet4);
    ExpectNodes(*model.FindElem(4), {3, 8, 9, 10});
    EXPECT_TRUE(model.derivedTablesCurrent);
}

TEST(FemEditUpgrade, PyramidOnATriangleTakesApexEdgesOnly)
{
    FemModel model;
    QuadraticTet(model);
    // Base 1, 2, 21, 20 and apex 3: its triangle (1, 3, 2) is the tetrahedron's face.
    model.AddElem(2, 1, FemModel::kPyramid5, Ids({1, 2, 21, 20, 3}));
    model.BuildNodeElemMap();

    model.UpgradeLinearNeighbours();
    const FemModel::Elem& elem = *model.FindElem(2);
    EXPECT_EQ(elem.type, FemModel::kPyramid13);
    // The base edge 1-2 has node 11 in the tetrahedron, but base edges never get one; the apex
    // edges 1-3 and 2-3 take 13 and 12.
    ExpectNodes(elem, {1, 2, 21, 20, 3, -1, -1, -1, -1, 13, 12, -1, -1});
}

TEST(FemEditUpgrade, PyramidSurfaceLoadStaysOnItsCorners)
{
    FemModel model;
    QuadraticTet(model);
    model.AddElem(2, 1, FemModel::kPyramid5, Ids({1, 2, 21, 20, 3}));
    // 5-node face 2 holds positions 0, 3, 4: nodes 1, 20, 3.
    FemModel::IdSet* loaded = model.NewSurfSet("loaded");
    loaded->AddIds(Ids({FemModel::FaceKey(2, 2)}), false);
    model.BuildNodeElemMap();

    model.UpgradeLinearNeighbours();
    ASSERT_EQ(model.FindElem(2)->type, FemModel::kPyramid13);
    List<int> keys;
    loaded->GetIds(keys, true);
    ASSERT_EQ(keys.Count(), 1);
    const Dict<int, int> nodes = model.GetFaceNodeIds(FemModel::FaceKeyElemId(keys[0]), FemModel::FaceKeyFaceIndex(keys[0]));
    for (const int id : {1, 20, 3}) EXPECT_TRUE(nodes.Contains(id)) << id;
    // The new face also lists its mid-side entries: edge 20-3 has none, edge 3-1 took 13.
    EXPECT_TRUE(nodes.Contains(13));
    EXPECT_FALSE(nodes.Contains(2));
}

TEST(FemEditUpgrade, SectionsMustAgreeWhenBothAreSet)
{
    struct Case {
        int quadraticSection, linearSection;
        bool upgraded;
    };
    const Case cases[] = {{1, 2, false}, {1, 1, true}, {0, 2, true}, {3, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.quadraticSection << " / " << c.linearSection);
        FemModel model;
        QuadraticTet(model, c.quadraticSection);
        model.AddElem(2, c.linearSection, FemModel::kTet4, Ids({1, 3, 2, 5}));
        model.BuildNodeElemMap();
        model.UpgradeLinearNeighbours();
        EXPECT_EQ(model.FindElem(2)->type, c.upgraded ? FemModel::kTet10 : FemModel::kTet4);
    }
}

TEST(FemEditUpgrade, NothingToUpgradeLeavesTheModelAlone)
{
    {
        SCOPED_TRACE("no 10-node tetrahedron");
        FemModel model;
        for (int id = 1; id <= 5; ++id) model.AddNode(id, Vec3D(id, 0, 0), 0);
        model.AddElem(1, 1, FemModel::kTet4, Ids({1, 2, 3, 4}));
        model.AddElem(2, 1, FemModel::kTet4, Ids({1, 3, 2, 5}));
        model.BuildNodeElemMap();
        model.UpgradeLinearNeighbours();
        EXPECT_EQ(model.FindElem(1)->type, FemModel::kTet4);
        EXPECT_EQ(model.FindElem(2)->nodes.Count(), 4);
        EXPECT_TRUE(model.derivedTablesCurrent);
    }
    {
        SCOPED_TRACE("no linear element");
        FemModel model;
        QuadraticTet(model);
        model.AddElem(2, 1, FemModel::kBrick8, Ids({1, 2, 3, 4, 5, 6, 7, 8}));
        model.BuildNodeElemMap();
        model.UpgradeLinearNeighbours();
        EXPECT_EQ(model.FindElem(2)->type, FemModel::kBrick8);
        ExpectNodes(*model.FindElem(1), {1, 2, 3, 4, 11, 12, 13, 14, 15, 16});
    }
}

TEST(FemEditUpgrade, StopsAfterAPassThatUpgradedEveryNeighbour)
{
    FemModel model;
    QuadraticTet(model);
    model.AddElem(2, 1, FemModel::kTet4, Ids({1, 3, 2, 5}));
    // Shares node 5 with element 2 and no node with the 10-node tetrahedron.
    model.AddElem(5, 1, FemModel::kTet4, Ids({5, 30, 31, 32}));
    model.BuildNodeElemMap();

    model.UpgradeLinearNeighbours();
    EXPECT_EQ(model.FindElem(2)->type, FemModel::kTet10);
    // Element 5 only touches the upgraded element: it was no neighbour in the first pass, and
    // that pass left no linear neighbour behind.
    EXPECT_EQ(model.FindElem(5)->type, FemModel::kTet4);
}

TEST(FemEditUpgrade, UpgradedNeighbourWithoutNodesGivesNone)
{
    FemModel model;
    QuadraticTet(model);
    // A 10-node tetrahedron that lacks the nodes of its face 1, 2, 5 edges but for 1-2.
    model.AddElem(2, 1, FemModel::kTet10, Ids({1, 2, 5, 6, 11, -1, 0, -1, -1, -1}));
    model.AddElem(3, 1, FemModel::kTet4, Ids({2, 1, 5, 7}));   // shares the face 1, 2, 5
    model.BuildNodeElemMap();

    model.UpgradeLinearNeighbours();
    ASSERT_EQ(model.FindElem(3)->type, FemModel::kTet10);
    ExpectNodes(*model.FindElem(3), {2, 1, 5, 7, 11, -1, -1, -1, -1, -1});
}

}  // namespace
