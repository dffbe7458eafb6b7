#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/fem/cracked_block.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

std::vector<int> Sorted(const List<int>& list)
{
    std::vector<int> ids(list.begin(), list.end());
    std::sort(ids.begin(), ids.end());
    return ids;
}

int FrontMark(const FemModel& model, int nodeId)
{
    const FemModel::Node* node = model.FindNode(nodeId);
    if (node == nullptr || !node->values.Contains(FemModel::kFrontNodeValueName)) return -1;
    int value = -1;
    node->values.FindInt(FemModel::kFrontNodeValueName, value);
    return value;
}

// ----- Template node ids -----

TEST(FrontTemplateNodeIds, TheTemplateSetsByTheirLowerCasedPrefixOnly)
{
    struct Case {
        const char* name;
        List<int> ids;
        bool taken;
    };
    const Case cases[] = {
        {"front_temp_nodes_0", List<int>{1, 2}, true},
        {"FRONT_TEMP_NODES_7", List<int>{2, 3}, true},  // a node of two sets is listed twice
        {"Front_Temp_Nodes_x", List<int>{4}, true},
        {"front_temp_nodes", List<int>{5}, false},        // one character short of the prefix
        {"all_crack_node_pairs", List<int>{6}, false},
        {"my_front_temp_nodes_1", List<int>{7}, false},
        {"front_nodes_0", List<int>{8}, false},
    };
    FemModel model;
    std::vector<int> expected;
    for (const Case& c : cases) {
        model.GetOrAddNodeSet(c.name)->AddIds(c.ids, true);
        if (c.taken) expected.insert(expected.end(), c.ids.begin(), c.ids.end());
    }
    std::sort(expected.begin(), expected.end());
    List<int> out{-1};
    model.GetFrontTemplateNodeIds(out);
    EXPECT_EQ(Sorted(out), expected);

    FemModel none;
    none.GetOrAddNodeSet("all_crack_node_pairs")->AddIds(List<int>{1}, true);
    none.GetFrontTemplateNodeIds(out);
    EXPECT_EQ(out.Count(), 0);
}

TEST(FrontTemplateNodeIds, EachSetsIdsInTheSetsOwnOrder)
{
    FemModel model;
    model.GetOrAddNodeSet("front_temp_nodes_4")->AddIds(List<int>{30, 10, 20}, true);
    List<int> out;
    model.GetFrontTemplateNodeIds(out);
    EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{30, 10, 20}));
}

// ----- Refreshing a model just read -----

// One linear brick, side 4, corners in the brick's local order: x fastest, then y, then z.
void AddCube(FemModel& model)
{
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) model.AddNode(1 + i + 2 * j + 4 * k, Vec3D(4.0 * i, 4.0 * j, 4.0 * k), 0);
    model.AddElem(1, 1, FemModel::kBrick8, List<int>{1, 2, 3, 4, 5, 6, 7, 8});
}

TEST(RefreshFaceTables, FrontSetNodesAreMarkedAndGetQuarterPointNeighbours)
{
    FemModel model;
    AddCube(model);
    // The edge 1-2 lies on front 3; node 2 already carries a mark of its own, id 99 names no node.
    model.GetOrAddNodeSet("FRONT_NODES_3")->AddIds(List<int>{1, 2, 99}, true);
    FemModel::SetIntValue(model.FindNode(2)->values.Ensure(), FemModel::kFrontNodeValueName, 9);
    model.GetOrAddNodeSet("front_temp_nodes_3")->AddIds(List<int>{5, 6}, true);

    model.RefreshFaceTables();

    EXPECT_EQ(FrontMark(model, 1), 3);
    EXPECT_EQ(FrontMark(model, 2), 9);
    for (const int id : {3, 4, 5, 6, 7, 8}) EXPECT_EQ(FrontMark(model, id), -1) << id;
    EXPECT_EQ(model.FindNode(99), nullptr);

    const FemModel::Elem* brick = model.FindElem(1);
    ASSERT_EQ(brick->type, FemModel::kBrick20);
    ASSERT_EQ(brick->nodes.Count(), 20);
    EXPECT_EQ(model.nodes.Count(), 20);
    EXPECT_TRUE(model.quarterPointNodesPlaced);
    // Mid-side nodes in the brick's edge order; a quarter of the edge away from a front end,
    // the middle of an edge with no front end or two.
    const Vec3D expected[12] = {
        {2, 0, 0}, {2, 4, 0}, {2, 0, 4}, {2, 4, 4},  // (0,1) both ends on the front, (2,3) (4,5) (6,7)
        {0, 1, 0}, {4, 1, 0}, {0, 2, 4}, {4, 2, 4},  // (0,2) (1,3) next to front ends, (4,6) (5,7)
        {0, 0, 1}, {4, 0, 1}, {0, 4, 2}, {4, 4, 2},  // (0,4) (1,5) next to front ends, (2,6) (3,7)
    };
    for (int e = 0; e < 12; ++e) {
        SCOPED_TRACE(e);
        const FemModel::Node* node = model.FindNode(brick->nodes[8 + e]);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->position, expected[e]);
    }
    EXPECT_TRUE(model.derivedTablesCurrent);
    EXPECT_EQ(model.nodeElemMap.Lookup(brick->nodes[12]).size(), 1u);

    // A second refresh finds nothing left to do.
    const int nodesBefore = model.nodes.Count();
    model.RefreshFaceTables();
    EXPECT_EQ(model.nodes.Count(), nodesBefore);
    EXPECT_EQ(model.FindNode(brick->nodes[12])->position, Vec3D(0, 1, 0));
}

TEST(RefreshFaceTables, ACrackedModelGetsItsCrackFaceTables)
{
    FemModel model;
    KelTest::CrackedBlockOptions options;
    options.frontSets = false;
    const KelTest::CrackedBlock block = KelTest::BuildCrackedBlock(model, options);
    ASSERT_EQ(block.fronts.size(), 1u);
    List<int> front;
    for (const int id : block.fronts[0]) front.Append(id);
    model.GetOrAddNodeSet("front_nodes_5")->AddIds(front, true);
    const int nodesBefore = model.nodes.Count();
    ASSERT_EQ(model.crackFaces.Count(), 0);

    model.RefreshFaceTables();

    // The block is quadratic already: no node is made or moved; one main and one mate record per
    // cracked face (two cells are cracked).
    EXPECT_EQ(model.nodes.Count(), nodesBefore);
    EXPECT_FALSE(model.quarterPointNodesPlaced);
    EXPECT_EQ(model.crackFaces.Count(), 4);
    for (const int key : block.mainFaceKeys) EXPECT_TRUE(model.crackFaces.Contains(key)) << key;
    for (const int key : block.mateFaceKeys) EXPECT_TRUE(model.crackFaces.Contains(key)) << key;
    for (const int id : block.frontNodes) EXPECT_EQ(FrontMark(model, id), 5) << id;
}

}  // namespace
