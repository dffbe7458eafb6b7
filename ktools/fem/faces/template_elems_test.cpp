// Crack-front template elements and the element rings around the fronts.
#include <set>

#include <gtest/gtest.h>

#include "ktools/fem/id_set.hpp"
#include "testsupport/fem/cracked_block.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

// Collects the keys into a sorted std::set, so comparisons don't depend on the dictionary's
// iteration order; the stored values are not looked at.
std::set<int> Keys(const Dict<int, int>& dict)
{
    std::set<int> keys;
    for (auto it = dict.Begin(); it.Valid(); it.Next()) keys.insert(it.Key());
    return keys;
}

// One element of `type` on nodes 1..nodeCount, and a template set of name `setName` holding the
// first `inTemplate` of them.
FemModel OneElemModel(FemModel::ElemType type, int nodeCount, int inTemplate, const char* setName)
{
    FemModel model;
    List<int> nodes;
    for (int n = 1; n <= nodeCount; ++n) {
        model.AddNode(n, Vec3D(n, 0, 0), 0);
        nodes.Append(n);
    }
    model.AddElem(1, 1, type, nodes);
    // Nodes above inTemplate belong to the element but not to the set, so the element has exactly
    // inTemplate of its nodes in the template.
    FemModel::IdSet* set = model.GetOrAddNodeSet(setName);
    for (int n = 1; n <= inTemplate; ++n) set->AddId(n);
    return model;
}

// Runs each case on a model of its own with ringCount 0, so only the classification is exercised.
// A 20-node brick passes with 20 or exactly 15 template nodes; 16 fails because the rule is an
// equality and not a lower bound.
TEST(TemplateElems, WhichElementsCountAsTemplateElements)
{
    const struct {
        FemModel::ElemType type;
        int nodeCount;
        int inTemplate;
        const char* setName;
        // Kept apart from isTemplate because a rejected element doesn't take its nodes out of the
        // node output: the case with 14 of 20 expects nodes 1 to 14 and no element.
        bool templateSet;   // the set's nodes are template nodes
        bool isTemplate;
    } kCases[] = {
        {FemModel::kBrick20, 20, 20, "front_temp_nodes_0", true, true},
        {FemModel::kBrick20, 20, 15, "front_temp_nodes_0", true, true},    // the face away from the front
        {FemModel::kBrick20, 20, 16, "front_temp_nodes_0", true, false},
        {FemModel::kBrick20, 20, 14, "front_temp_nodes_0", true, false},
        {FemModel::kTet10, 10, 10, "front_temp_nodes_0", true, true},
        {FemModel::kTet10, 10, 9, "front_temp_nodes_0", true, false},
        {FemModel::kBrick8, 8, 8, "FRONT_TEMP_NODES_12", true, true},      // names compare lower-cased
        {FemModel::kBrick8, 8, 8, "front_temp_nodes", false, false},        // one character short
        {FemModel::kBrick8, 8, 8, "front_temp_node", false, false},
        {FemModel::kBrick8, 8, 8, "front_nodes_0", false, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.type << ' ' << c.inTemplate << ' ' << c.setName);
        FemModel model = OneElemModel(c.type, c.nodeCount, c.inTemplate, c.setName);
        Dict<int, int> nodes;
        Dict<int, int> elems;
        nodes.Insert(999, 0);   // outputs are emptied first
        elems.Insert(999, 0);
        List<Dict<int, int>> rings;
        model.FindTemplateElems(nodes, elems, rings, 0);

        std::set<int> expectedNodes;
        if (c.templateSet)
            for (int n = 1; n <= c.inTemplate; ++n) expectedNodes.insert(n);
        EXPECT_EQ(Keys(nodes), expectedNodes);
        EXPECT_EQ(Keys(elems), c.isTemplate ? std::set<int>{1} : std::set<int>{});
        EXPECT_EQ(rings.Count(), 0);
        // The adds in OneElemModel leave this flag false, so true here means that the call brought
        // the node-to-element map up to date.
        EXPECT_TRUE(model.derivedTablesCurrent);
    }
}

// A block of 6 x 1 x 2 unit bricks cracked at z = 1 over x in [0, 3]: the front is the line
// x = 3, z = 1; its template is every node of the four bricks around it.
TEST(TemplateElems, RingsAroundAFrontOfBricks)
{
    KelTest::CrackedBlockOptions options;
    options.cellsX = 6;
    options.cellsY = 1;
    options.cellsZ = 2;
    options.crackX0 = 0;
    options.crackX1 = 3;
    options.crackY0 = 0;
    options.crackY1 = 1;
    FemModel model;
    const KelTest::CrackedBlock block = KelTest::BuildCrackedBlock(model, options);

    // Element ids of whole columns of cells, both layers in z. column({2, 3}) gives four ids, the
    // bricks on either side of x = 3 below and above the crack plane.
    auto column = [&](std::initializer_list<int> xs) {
        std::set<int> ids;
        for (const int cx : xs)
            for (int cz = 0; cz < 2; ++cz) ids.insert(block.ElemId(cx, 0, cz));
        return ids;
    };

    Dict<int, int> nodes;
    Dict<int, int> elems;
    List<Dict<int, int>> rings;
    model.FindTemplateElems(nodes, elems, rings, 3);

    EXPECT_EQ(Keys(elems), column({2, 3}));
    std::set<int> templateNodes;
    for (const int id : column({2, 3}))
        for (const int n : model.FindElem(id)->nodes) templateNodes.insert(n);
    EXPECT_EQ(Keys(nodes), templateNodes);
    ASSERT_EQ(rings.Count(), 3);
    // Columns 2 and 3 span x from 2 to 4 and so touch the front at x = 3. Each further ring moves
    // one column outwards on both sides, which uses up all six columns by ring 2.
    EXPECT_EQ(Keys(rings[0]), column({2, 3}));
    EXPECT_EQ(Keys(rings[1]), column({1, 4}));
    EXPECT_EQ(Keys(rings[2]), column({0, 5}));

    // Ring 2 touches ring 1 but not the front.
    std::set<int> front(block.frontNodes.begin(), block.frontNodes.end());
    for (const int id : Keys(rings[2]))
        for (const int n : model.FindElem(id)->nodes) EXPECT_EQ(front.count(n), 0u) << id;
}

// Ring 0 takes elements of any type on a front node, while later rings take only kBrick20. Brick 3
// shares the face x = 2 with brick 2, yet stays out of ring 1 because it has 8 nodes.
TEST(TemplateElems, LaterRingsHoldOnlyTwentyNodeBricks)
{
    // Three 8-node bricks in a row along x; the front is the face x = 1 between the first two.
    FemModel model;
    int id = 1;
    for (int x = 0; x <= 3; ++x)
        for (int y = 0; y <= 1; ++y)
            for (int z = 0; z <= 1; ++z) model.AddNode(id++, Vec3D(x, y, z), 0);
    // Inverse of the numbering in the loops above, where z runs fastest and x slowest: node(1, 0,
    // 0) is 5 and node(3, 1, 1) is 16.
    auto node = [](int x, int y, int z) { return 1 + 4 * x + 2 * y + z; };
    for (int cx = 0; cx < 3; ++cx) {
        List<int> corners;
        // Bit 2 of the counter picks the x side, bit 1 the y side and bit 0 the z side, so brick 1
        // gets nodes 1 to 8, brick 2 nodes 5 to 12 and brick 3 nodes 9 to 16. The order within the
        // list has no effect on this test, since template and ring membership only ask which nodes
        // an element lists.
        for (int bit = 0; bit < 8; ++bit) corners.Append(node(cx + (bit >> 2 & 1), bit >> 1 & 1, bit & 1));
        model.AddElem(cx + 1, 1, FemModel::kBrick8, corners);
    }
    FemModel::IdSet* front = model.GetOrAddNodeSet("front_nodes_0");
    // Node 5 alone is enough to put bricks 1 and 2 in ring 0, as both list it.
    front->AddId(node(1, 0, 0));
    FemModel::IdSet* temp = model.GetOrAddNodeSet("front_temp_nodes_0");
    // The template is nodes 1 to 8. Brick 2 has only 5 to 8 of them, four of its eight, and is
    // therefore no template element although it is in ring 0.
    for (const int n : model.FindElem(1)->nodes) temp->AddId(n);

    Dict<int, int> nodes;
    Dict<int, int> elems;
    List<Dict<int, int>> rings;
    model.FindTemplateElems(nodes, elems, rings, 3);
    EXPECT_EQ(Keys(elems), (std::set<int>{1}));
    ASSERT_EQ(rings.Count(), 3);
    EXPECT_EQ(Keys(rings[0]), (std::set<int>{1, 2}));
    // Empty rings are still appended, so a ring's index stays its number whatever the mesh holds.
    EXPECT_EQ(rings[1].Count(), 0);
    EXPECT_EQ(rings[2].Count(), 0);
}

// Three of 20 nodes make no template element, and without one the ring step is skipped even though
// node 1 is a front node. The three template nodes are still reported.
TEST(TemplateElems, NoRingsWithoutTemplateElements)
{
    FemModel model = OneElemModel(FemModel::kBrick20, 20, 3, "front_temp_nodes_0");
    model.GetOrAddNodeSet("front_nodes_0")->AddId(1);
    Dict<int, int> nodes;
    Dict<int, int> elems;
    List<Dict<int, int>> rings;
    model.FindTemplateElems(nodes, elems, rings, 2);
    EXPECT_EQ(nodes.Count(), 3);
    EXPECT_EQ(elems.Count(), 0);
    EXPECT_EQ(rings.Count(), 0);

    // The outputs are reused on purpose: nodes still holds three entries from the first call and
    // has to come back empty.
    FemModel bare;
    bare.FindTemplateElems(nodes, elems, rings, 2);
    EXPECT_EQ(nodes.Count(), 0);
    EXPECT_EQ(rings.Count(), 0);
}

}  // namespace
