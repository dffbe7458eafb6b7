/*
 * Checks the crack-face tables of FemModel, the derivation of face pairs from node pairs, and the
 * queries for front, crack and exterior nodes. A test fills its own model through
 * BuildCrackedBlock, may alter the named id sets that serve as input, runs one build or query, and
 * compares the result with the ids the block reports. The tables crackFaces and nodeCrackFaceMap
 * live in the model, so BuildCrackFaceTable has to run before they are read. Small helpers copy
 * the library containers into standard ones, which compare by value and, for maps and sets, in
 * sorted order.
 */
#include "ktools/fem/crack_face.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/fem/faces/crack_set_lookup.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/fem/cracked_block.hpp"

namespace {

using KelTest::BuildCrackedBlock;
using KelTest::CrackedBlock;
using KelTest::CrackedBlockOptions;
using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;
using CrackFace = FemModel::CrackFace;
using IdSet = FemModel::IdSet;

// The copy is detached from the model, so a list taken before a rebuild can still be compared
// after it.
std::vector<int> ToVector(const List<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

// A std::set sorts the keys, so the comparison does not depend on the order in which the
// dictionary yields them.
std::set<int> Keys(const Dict<int, int>& dict)
{
    std::set<int> keys;
    for (auto it = dict.Begin(); it.Valid(); it.Next()) keys.insert(it.Key());
    return keys;
}

// Face key -> (kind, node ids) of the whole crack-face table.
std::map<int, std::pair<int, std::vector<int>>> TableOf(const FemModel& model)
{
    // The node ids stay a vector because their order within a face is part of what the tests
    // compare; only the face keys get sorted.
    std::map<int, std::pair<int, std::vector<int>>> table;
    for (auto it = model.crackFaces.Begin(); it.Valid(); it.Next())
        table[it.Key()] = {it.Value().kind, ToVector(it.Value().nodeIds)};
    return table;
}

// Node id -> face keys in list order.
std::map<int, std::vector<int>> NodeMapOf(const FemModel& model)
{
    // Lists keep their order here, so two builds that gave a node the same keys in a different
    // sequence would compare unequal.
    std::map<int, std::vector<int>> map;
    for (auto it = model.nodeCrackFaceMap.Begin(); it.Valid(); it.Next()) map[it.Key()] = ToVector(it.Value());
    return map;
}

// The node ids of the top face of the element below cracked cell (cx, cy), as the brick's face
// table lists them: corners counter-clockwise seen from +z from the cell's (x0, y0) corner, then
// the mid-side node after each corner.
std::vector<int> MainFaceNodes(const CrackedBlock& block, int cx, int cy)
{
    // Grid indices count half cells: even ones are corners, odd ones mid-sides. Cell (0, 1) gives
    // x0 = 0 and y0 = 2, hence corners (0,2), (2,2), (2,4), (0,4) and mid-sides (1,2), (2,3),
    // (1,4), (0,3).
    const int k = 2 * block.options.crackLayer;
    const int x0 = 2 * cx;
    const int y0 = 2 * cy;
    const int pts[8][2] = {{x0, y0},     {x0 + 2, y0},     {x0 + 2, y0 + 2}, {x0, y0 + 2},
                           {x0 + 1, y0}, {x0 + 2, y0 + 1}, {x0 + 1, y0 + 2}, {x0, y0 + 1}};
    std::vector<int> ids;
    // The order of pts is the expected order of nodeIds, since the result is compared element by
    // element.
    for (const auto& p : pts) ids.push_back(block.NodeId(p[0], p[1], k));
    return ids;
}

// The bottom face of the element above: corners clockwise seen from +z (outward is -z).
std::vector<int> MateFaceNodes(const CrackedBlock& block, int cx, int cy)
{
    // For cell (0, 0) the corners run (0,0), (0,2), (2,2), (2,0), the main face's loop reversed
    // from the same starting corner. The points with x = 2 lie on the front of the default block,
    // where both sides share one node, so MateId has to give that shared node there.
    const int x0 = 2 * cx;
    const int y0 = 2 * cy;
    const int pts[8][2] = {{x0, y0},     {x0, y0 + 2},     {x0 + 2, y0 + 2}, {x0 + 2, y0},
                           {x0, y0 + 1}, {x0 + 1, y0 + 2}, {x0 + 2, y0 + 1}, {x0 + 1, y0}};
    std::vector<int> ids;
    for (const auto& p : pts) ids.push_back(block.MateId(p[0], p[1]));
    return ids;
}

// Every key in a node's list names a record holding the node, and every node of every record
// lists the record's key exactly once.
void ExpectNodeMapInvariant(const FemModel& model)
{
    // First direction, from nodes to records: finds keys left behind for faces that are gone, and
    // keys filed under a node the face does not hold.
    for (auto it = model.nodeCrackFaceMap.Begin(); it.Valid(); it.Next()) {
        const std::vector<int> keys = ToVector(it.Value());
        // A set drops repeats, so equal sizes mean that no key stands twice in the list.
        EXPECT_EQ(std::set<int>(keys.begin(), keys.end()).size(), keys.size()) << "node " << it.Key();
        for (const int key : keys) {
            const CrackFace* record = model.crackFaces.Lookup(key);
            // ASSERT_NE leaves only this helper on failure, not the calling test, and it needs the
            // helper to return void. It guards the dereference below.
            ASSERT_NE(record, nullptr);
            const std::vector<int> nodes = ToVector(record->nodeIds);
            EXPECT_NE(std::find(nodes.begin(), nodes.end(), it.Key()), nodes.end());
        }
    }
    // Second direction, from records to nodes: finds a face that was never entered for one of its
    // nodes, which the first loop cannot notice.
    for (auto it = model.crackFaces.Begin(); it.Valid(); it.Next()) {
        for (const int nodeId : it.Value().nodeIds) {
            const auto* list = model.nodeCrackFaceMap.Lookup(nodeId);
            ASSERT_NE(list, nullptr) << "node " << nodeId;
            const std::vector<int> keys = ToVector(*list);
            // A count of exactly 1 rejects both a missing key and a doubled one.
            EXPECT_EQ(std::count(keys.begin(), keys.end(), it.Key()), 1);
        }
    }
}

// ----- The shared fixture -----

// System set names are matched by prefix in any letter case, as decks of every code spell them.
TEST(SetNamePrefix, MatchesThePrefixInAnyLetterCase)
{
    // The prefix ends in an underscore, which decides the near misses: "front_nodes_" matches with
    // nothing after it, while "front_nodes" is one character short. The match is anchored at the
    // start, so "xfront_nodes_1" fails, and an empty name cannot hold a non-empty prefix.
    const struct {
        const char* name;
        const char* prefix;
        bool matches;
    } cases[] = {
        {"front_nodes_1", FemModel::kFrontNodesPrefix, true},
        {"FRONT_Nodes_12", FemModel::kFrontNodesPrefix, true},
        {"front_nodes_", FemModel::kFrontNodesPrefix, true},
        {"front_nodes", FemModel::kFrontNodesPrefix, false},
        {"xfront_nodes_1", FemModel::kFrontNodesPrefix, false},
        {"Front_Temp_Nodes_3", FemModel::kFrontTempNodesPrefix, true},
        {"front_nodes_1", FemModel::kFrontTempNodesPrefix, false},
        {"All_Crack_Node_Pairs", FemModel::kFrontTempNodesPrefix, false},
        {"", "crack_", false},
        {"Crack_main_side_1", "crack_", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FemModel::HasSetNamePrefix(c.name, c.prefix), c.matches);
    }
}

// Pins down the numbers that later tests rely on, so a changed block shows up here first and not
// as a puzzling failure in a table test.
TEST(CrackedBlockFixture, DefaultBlockHasDuplicatedCrackNodesOffTheFront)
{
    FemModel model;
    const CrackedBlock block = BuildCrackedBlock(model);
    // 27 corners and 54 edge mid-points of the 2 x 2 x 2 serendipity grid, 8 mates.
    EXPECT_EQ(model.nodes.Count(), 81 + 8);
    EXPECT_EQ(model.elems.Count(), 8);
    // The crack covers two cells in a row along y, a grid of 3 x 5 points less the two face
    // centres, which serendipity elements lack: 15 - 2 = 13. Five of these lie on the front and
    // have no mate, which leaves 13 - 5 = 8 mates.
    EXPECT_EQ(block.mainSideNodes.size(), 13u);
    EXPECT_EQ(block.frontNodes.size(), 5u);
    EXPECT_EQ(block.mateNodes.size(), 8u);
    // A mate is a separate node at the same place; only the id tells the two sides of the closed
    // crack apart.
    for (const auto& [mainId, mateId] : block.mateOf) {
        EXPECT_NE(mainId, mateId);
        EXPECT_EQ(model.FindNode(mainId)->position, model.FindNode(mateId)->position);
    }
    // Every element lists 20 existing nodes; the cracked cell above the plane uses the mates.
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        ASSERT_EQ(it.Value().nodes.Count(), 20);
        for (const int id : it.Value().nodes) EXPECT_TRUE(model.HasNode(id)) << id;
    }
    // Cell (0, 0, 1) lies just above the crack, so it must hold the mate and not the main-side
    // node. Cell (1, 0, 1) lies beyond the front and keeps the ordinary node of the plane.
    const std::vector<int> above = ToVector(model.FindElem(block.ElemId(0, 0, 1))->nodes);
    EXPECT_NE(std::find(above.begin(), above.end(), block.MateId(0, 0)), above.end());
    EXPECT_EQ(std::find(above.begin(), above.end(), block.NodeId(0, 0, 2)), above.end());
    const std::vector<int> uncracked = ToVector(model.FindElem(block.ElemId(1, 0, 1))->nodes);
    EXPECT_NE(std::find(uncracked.begin(), uncracked.end(), block.NodeId(4, 0, 2)), uncracked.end());
    // The sets are the input of the code under test; a missing one would send the builds down
    // another path, such as deriving the face pairs.
    for (const char* name : {FemModel::kAllCrackNodePairsName, FemModel::kAllMainSideNodesName,
                             FemModel::kAllMateSideNodesName, FemModel::kAllFrontNodesName, "front_nodes_0",
                             "front_temp_nodes_0"})
        EXPECT_NE(model.FindNodeSet(name), nullptr) << name;
    for (const char* name : {FemModel::kAllCrackFacesName, FemModel::kAllCrackFacePairsName, "main_surface_0",
                             "mate_surface_0"})
        EXPECT_NE(KTools::CrackSetLookup::FindSurfSetNamed(model, name), nullptr) << name;
}

// ----- The record -----

TEST(CrackFaceRecord, MoveTakesTheNodeListAndCopiesTheInts)
{
    struct Case {
        const char* name;
        int nodeCount;   // six or fewer live inside the list, more on the heap
    };
    // The two sizes lie on either side of the inline limit, because the list stores its elements
    // differently in each case and so moves them differently.
    for (const Case& c : {Case{"inline", 6}, Case{"heap", 8}}) {
        SCOPED_TRACE(c.name);
        List<int> ids;
        for (int i = 0; i < c.nodeCount; ++i) ids.Append(100 + i);
        CrackFace source(12, 5, ids, CrackFace::kMainFrontFace);
        // The address has to be read before the move, as the source is empty afterwards.
        const int* heapData = source.nodeIds.begin();
        CrackFace target;
        EXPECT_EQ(target.nodeIds.Count(), 0);
        target = std::move(source);
        EXPECT_EQ(target.elemId, 12);
        EXPECT_EQ(target.faceIndex, 5);
        EXPECT_EQ(target.kind, CrackFace::kMainFrontFace);
        EXPECT_EQ(ToVector(target.nodeIds), ToVector(ids));
        EXPECT_EQ(source.nodeIds.Count(), 0);   // NOLINT: the moved-from state is specified
        // Only a heap buffer can change owner with its address unchanged; inline elements sit
        // inside the list object itself, so the target's must have another address.
        if (c.nodeCount > List<int>::kInlineCount) {
            EXPECT_EQ(target.nodeIds.begin(), heapData);
        }
    }
}

// ----- Building the tables -----

TEST(CrackFaceTable, CrackedBlockGivesOneMainAndOneMateRecordPerCrackedFace)
{
    FemModel model;
    const CrackedBlock block = BuildCrackedBlock(model);
    model.BuildCrackFaceTable();

    // Stops the test before the loop indexes the key lists with 0 and 1.
    ASSERT_EQ(block.mainFaceKeys.size(), 2u);
    EXPECT_EQ(model.crackFaces.Count(), 4);
    for (int cy = 0; cy < 2; ++cy) {
        SCOPED_TRACE(cy);
        // The cracked cells all have cx = 0 here, so the position in the key lists equals cy.
        const int mainKey = block.mainFaceKeys[static_cast<std::size_t>(cy)];
        const int mateKey = block.mateFaceKeys[static_cast<std::size_t>(cy)];
        const CrackFace* main = model.crackFaces.Lookup(mainKey);
        const CrackFace* mate = model.crackFaces.Lookup(mateKey);
        ASSERT_NE(main, nullptr);
        ASSERT_NE(mate, nullptr);
        // Both faces reach the front x = 1.
        EXPECT_EQ(main->kind, CrackFace::kMainFrontFace);
        EXPECT_EQ(mate->kind, CrackFace::kMateFrontFace);
        EXPECT_TRUE(main->IsMainSide());
        EXPECT_FALSE(mate->IsMainSide());
        EXPECT_EQ(main->elemId, block.ElemId(0, cy, 0));
        // Face 5 is the top of the lower element and face 4 the bottom of the upper one; the two
        // lie on each other across the crack.
        EXPECT_EQ(main->faceIndex, 5);
        EXPECT_EQ(mate->elemId, block.ElemId(0, cy, 1));
        EXPECT_EQ(mate->faceIndex, 4);
        // Compares the order as well as the ids. The two sides run in opposite senses because each
        // is listed as seen from outside its own element.
        EXPECT_EQ(ToVector(main->nodeIds), MainFaceNodes(block, 0, cy));
        EXPECT_EQ(ToVector(mate->nodeIds), MateFaceNodes(block, 0, cy));
    }
    ExpectNodeMapInvariant(model);

    // A front node lies on both sides: its list holds main and mate keys. A mouth node with a mate
    // lies on main faces only, its mate on mate faces only.
    std::map<int, std::vector<int>> nodeMap = NodeMapOf(model);
    // Grid point (2, 2) is a corner shared by both cracked cells and lies on the front, so it
    // collects two main and two mate keys. The comparison goes through sets since the order in the
    // list is not at issue.
    const std::vector<int>& atFront = nodeMap[block.NodeId(2, 2, 2)];
    EXPECT_EQ(std::set<int>(atFront.begin(), atFront.end()),
              (std::set<int>{block.mainFaceKeys[0], block.mainFaceKeys[1], block.mateFaceKeys[0], block.mateFaceKeys[1]}));
    // Grid point (0, 1) is a mid-side node of cell 0 alone, hence a single key. Indexing the map
    // with an absent node yields an empty vector, so a gap shows as a failed comparison.
    EXPECT_EQ(nodeMap[block.NodeId(0, 1, 2)], (std::vector<int>{block.mainFaceKeys[0]}));
    EXPECT_EQ(nodeMap[block.MateId(0, 1)], (std::vector<int>{block.mateFaceKeys[0]}));
    // 13 main-side nodes (5 of them on the front) and 8 mates.
    EXPECT_EQ(model.nodeCrackFaceMap.Count(), 21);
}

// A rebuild has to start from empty tables: appending to the old node lists would enter each face
// key a second time.
TEST(CrackFaceTable, BuildingTwiceGivesTheSameTables)
{
    for (const bool embedded : {false, true}) {
        SCOPED_TRACE(embedded ? "embedded" : "surface");
        FemModel model;
        BuildCrackedBlock(model, embedded ? KelTest::EmbeddedCrackOptions() : CrackedBlockOptions{});
        model.BuildCrackFaceTable();
        // TableOf and NodeMapOf return deep copies, so the second build cannot alter the values it
        // is compared with.
        const auto table = TableOf(model);
        const auto nodeMap = NodeMapOf(model);
        model.BuildCrackFaceTable();
        EXPECT_EQ(TableOf(model), table);
        EXPECT_EQ(NodeMapOf(model), nodeMap);
        ExpectNodeMapInvariant(model);
    }
}

TEST(CrackFaceTable, FacesOffTheFrontAreKindsOneAndTwo)
{
    CrackedBlockOptions options;
    // Two cells along x times two along y are cracked, which gives 4 main and 4 mate records, 8 in
    // all.
    options.cellsX = 3;
    options.crackX1 = 2;   // front at x = 2: the cells at x in [0, 1] do not reach it
    FemModel model;
    const CrackedBlock block = BuildCrackedBlock(model, options);
    model.BuildCrackFaceTable();
    EXPECT_EQ(model.crackFaces.Count(), 8);
    for (int cy = 0; cy < 2; ++cy) {
        for (int cx = 0; cx < 2; ++cx) {
            SCOPED_TRACE(testing::Message() << cx << "," << cy);
            // The key lists run through x first: cell (1, 1) is entry 1 + 2 * 1 = 3.
            const std::size_t n = static_cast<std::size_t>(cx + 2 * cy);
            const bool atFront = cx == 1;
            // Main faces are 1 off the front and 3 at it, mate faces 2 and 4, so a mate's kind is
            // its main face's kind plus one.
            EXPECT_EQ(model.crackFaces.Lookup(block.mainFaceKeys[n])->kind, atFront ? 3 : 1);
            EXPECT_EQ(model.crackFaces.Lookup(block.mateFaceKeys[n])->kind, atFront ? 4 : 2);
        }
    }
    ExpectNodeMapInvariant(model);
}

TEST(CrackFaceTable, MateTakesTheFrontKindOfItsMainFace)
{
    // Only a mouth node (which has a mate) is called a front node: the main face holding it is
    // kind 3 and its mate kind 4, though the mate face does not hold that node.
    FemModel model;
    const CrackedBlock block = BuildCrackedBlock(model);
    IdSet* front = model.FindNodeSet(FemModel::kAllFrontNodesName);
    // Changes the set alone and leaves the mesh as it is. Main face 1 still touches the geometric
    // front, yet it is expected to be kind 1: the kind follows the front node set, not the lack of
    // a mate.
    front->Clear();
    front->AddId(block.NodeId(0, 0, 2));
    model.BuildCrackFaceTable();
    EXPECT_EQ(model.crackFaces.Lookup(block.mainFaceKeys[0])->kind, 3);
    EXPECT_EQ(model.crackFaces.Lookup(block.mateFaceKeys[0])->kind, 4);
    EXPECT_EQ(model.crackFaces.Lookup(block.mainFaceKeys[1])->kind, 1);
    EXPECT_EQ(model.crackFaces.Lookup(block.mateFaceKeys[1])->kind, 2);
}

TEST(CrackFaceTable, KeyWithoutPairedValueGivesOneRecord)
{
    FemModel model;
    const CrackedBlock block = BuildCrackedBlock(model);
    IdSet* faces = KTools::CrackSetLookup::FindSurfSetNamed(model, FemModel::kAllCrackFacesName);
    faces->RemoveId(block.mainFaceKeys[1]);
    // A paired value of -1 stands for a face without a mate. The main record must still be made,
    // so 4 - 1 = 3 records remain.
    faces->AddIdValue(block.mainFaceKeys[1], -1);
    model.BuildCrackFaceTable();
    EXPECT_EQ(model.crackFaces.Count(), 3);
    EXPECT_TRUE(model.crackFaces.Contains(block.mainFaceKeys[1]));
    EXPECT_FALSE(model.crackFaces.Contains(block.mateFaceKeys[1]));
    ExpectNodeMapInvariant(model);
}

TEST(CrackFaceTable, KeysOfMissingElementsGetNoRecord)
{
    FemModel model;
    const CrackedBlock block = BuildCrackedBlock(model);
    IdSet* faces = KTools::CrackSetLookup::FindSurfSetNamed(model, FemModel::kAllCrackFacesName);
    // In the first pair neither element exists. In the second only the mate's is missing, so its
    // main face still gets a record: 4 + 0 + 1 = 5. Each side of a pair is judged on its own.
    faces->AddIdValue(FemModel::FaceKey(999, 5), FemModel::FaceKey(998, 4));
    faces->AddIdValue(FemModel::FaceKey(block.ElemId(1, 1, 0), 5), FemModel::FaceKey(997, 4));
    model.BuildCrackFaceTable();
    EXPECT_EQ(model.crackFaces.Count(), 5);
    EXPECT_TRUE(model.crackFaces.Contains(FemModel::FaceKey(block.ElemId(1, 1, 0), 5)));
    ExpectNodeMapInvariant(model);
}

TEST(CrackFaceTable, VoidFacesAloneWhenTheModelHasAVoid)
{
    FemModel model;
    const CrackedBlock block = BuildCrackedBlock(model);
    // The block's crack face set is still in place, so a count of 1 shows that the void set
    // replaces it as the source and does not add to it.
    IdSet* voids = model.NewSurfSet(FemModel::kAllVoidFacesName);
    const int voidKey = FemModel::FaceKey(block.ElemId(1, 1, 1), 1);
    voids->AddId(voidKey);
    voids->AddId(FemModel::FaceKey(4321, 0));   // no such element: passed over
    model.BuildCrackFaceTable();
    ASSERT_EQ(model.crackFaces.Count(), 1);
    const CrackFace* record = model.crackFaces.Lookup(voidKey);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, CrackFace::kVoidFace);
    EXPECT_EQ(record->nodeIds.Count(), 8);
    ExpectNodeMapInvariant(model);
}

TEST(CrackFaceTable, NoSystemSetsGiveEmptyTables)
{
    FemModel model;
    model.AddNode(1, Vec3D(), 0);
    // Puts stale entries into both tables. With no set to build from, the build must still clear
    // them and not return early with old data.
    model.crackFaces.Insert(15, CrackFace(1, 5, List<int>{1}, CrackFace::kMainFace));
    model.nodeCrackFaceMap.Insert(1, List<int>{15});
    model.BuildCrackFaceTable();
    EXPECT_EQ(model.crackFaces.Count(), 0);
    EXPECT_EQ(model.nodeCrackFaceMap.Count(), 0);
    // Without node pairs there is nothing to derive, and the build must not leave an empty face
    // set behind.
    EXPECT_EQ(KTools::CrackSetLookup::FindSurfSetNamed(model, FemModel::kAllCrackFacesName), nullptr);
}

// ----- Deriving the face pairs from the node pairs -----

TEST(CrackFacePairs, DerivedFromNodePairsWhenTheFaceSetIsMissing)
{
    FemModel model;
    CrackedBlockOptions options;
    // With the face set absent, the build has to derive it from the node pairs before it can fill
    // the tables.
    options.crackFaceSets = false;
    options.surfaceSets = false;
    const CrackedBlock block = BuildCrackedBlock(model, options);
    // Raises the highest surface set id to 5, so the derived set must take 5 + 1 = 6 and not reuse
    // an id.
    model.AddSurfSet(5, "other");
    model.BuildCrackFaceTable();

    const IdSet* faces = KTools::CrackSetLookup::FindSurfSetNamed(model, FemModel::kAllCrackFacesName);
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(faces->id, 6);
    EXPECT_EQ(model.highestIds.surfSet, 6);
    // The set has to store a mate key with each main key as plain entries; the paired lookups
    // further down depend on this form.
    EXPECT_NE(faces->flags & IdSet::kPairedValues, 0u);
    EXPECT_EQ(faces->flags & (IdSet::kRanges | IdSet::kUnion), 0u);
    EXPECT_EQ(faces->Count(), 2);
    // The lookup runs from main to mate: the main key is the id and the mate key its value.
    for (std::size_t n = 0; n < 2; ++n) EXPECT_EQ(faces->GetPairedValue(block.mainFaceKeys[n]), block.mateFaceKeys[n]);
    EXPECT_EQ(model.crackFaces.Count(), 4);

    // A second build reads the set made by the first.
    model.BuildCrackFaceTable();
    // Deriving again would have taken id 7, so an unchanged 6 proves that the existing set was
    // found.
    EXPECT_EQ(model.highestIds.surfSet, 6);
}

TEST(CrackFacePairs, CandidateWhoseMatesMatchNoFaceIsLeftOut)
{
    FemModel model;
    CrackedBlockOptions options;
    options.crackFaceSets = false;
    const CrackedBlock block = BuildCrackedBlock(model, options);
    // The first corner of the first main face gets a "mate" far from the crack.
    model.FindNodeSet(FemModel::kAllCrackNodePairsName)->AddIdValue(block.NodeId(0, 0, 2), block.NodeId(4, 4, 0));
    // Main face 0 now maps to nodes that no single element face holds together, so it is dropped.
    // Main face 1 does not contain the altered corner and keeps its pair, which shows that one bad
    // candidate does not spoil the rest.
    model.DeriveCrackFacePairs();
    const IdSet* faces = KTools::CrackSetLookup::FindSurfSetNamed(model, FemModel::kAllCrackFacesName);
    ASSERT_NE(faces, nullptr);
    List<int> keys;
    faces->GetIds(keys, true);
    EXPECT_EQ(ToVector(keys), (std::vector<int>{block.mainFaceKeys[1]}));
}

TEST(CrackFacePairs, NothingWithoutNodePairsOrWithTheSetThere)
{
    // Two reasons to do nothing: no node pairs to work from, and a face set that is already there.
    // In the second case the highest id must stay put too, or later sets would skip a number.
    FemModel empty;
    empty.DeriveCrackFacePairs();
    EXPECT_EQ(empty.surfSets.Count(), 0);

    FemModel model;
    BuildCrackedBlock(model);
    const int setCount = model.surfSets.Count();
    const int highest = model.highestIds.surfSet;
    model.DeriveCrackFacePairs();
    EXPECT_EQ(model.surfSets.Count(), setCount);
    EXPECT_EQ(model.highestIds.surfSet, highest);
}

// ----- Crack, front and template nodes -----

TEST(CrackNodeQueries, CollectionsClearTheirOutputFirst)
{
    FemModel model;
    const CrackedBlock block = BuildCrackedBlock(model);
    Dict<int, int> out;
    // A foreign key with a non-zero value: it must be gone after the first call, and the values
    // written must be 0.
    out.Insert(-5, 3);

    model.CollectFrontNodes(out);
    EXPECT_EQ(Keys(out), std::set<int>(block.frontNodes.begin(), block.frontNodes.end()));
    for (auto it = out.Begin(); it.Valid(); it.Next()) EXPECT_EQ(it.Value(), 0);

    model.CollectCrackNodes(out);
    // The front nodes count as main-side nodes, so all 13 are expected here, and none of the 8
    // mates.
    EXPECT_EQ(Keys(out), std::set<int>(block.mainSideNodes.begin(), block.mainSideNodes.end()));
    for (auto it = out.Begin(); it.Valid(); it.Next()) EXPECT_EQ(it.Value(), 0);

    FemModel empty;
    empty.CollectCrackNodes(out);
    // An empty model has to clear the output as well; otherwise the 13 ids from the call above
    // would remain.
    EXPECT_EQ(out.Count(), 0);
}

TEST(CrackNodeQueries, FrontSetPrefixIsCaseInsensitiveAndComplete)
{
    FemModel model;
    CrackedBlockOptions options;
    // The block's own front sets are left out, so that only the sets made below can contribute.
    options.frontSets = false;
    BuildCrackedBlock(model, options);
    struct Case {
        const char* name;
        int id;
        bool taken;
    };
    const Case cases[] = {
        {"front_nodes_0", 1001, true}, {"FRONT_NODES_3", 1002, true}, {"Front_Nodes_x", 1003, true},
        {"front_nodes", 1004, false},  {"my_front_nodes_1", 1005, false}, {"front_temp_nodes_0", 1006, false},
    };
    // Each set gets ids no other set has, for example 1001 and 1101, so a result can be traced
    // back to its set.
    for (const Case& c : cases) model.GetOrAddNodeSet(c.name)->AddIds(List<int>{c.id, c.id + 100}, true);

    Dict<int, int> nodes;
    model.CollectFrontNodeSetNodes(nodes);
    List<List<int>> lists;
    // Leaves one list in the output beforehand. Three of the six names match, so a final count of
    // 4 would mean the output was not cleared.
    lists.AppendDefault();
    model.GetFrontNodeLists(lists);
    std::set<std::vector<int>> listed;
    for (const List<int>& list : lists) listed.insert(ToVector(list));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nodes.Contains(c.id), c.taken);
        EXPECT_EQ(listed.count({c.id, c.id + 100}), c.taken ? 1u : 0u);
    }
    EXPECT_EQ(lists.Count(), 3);
}

TEST(CrackNodeQueries, FrontListsFollowSetOrderAndTableOrder)
{
    FemModel model;
    const CrackedBlock block = BuildCrackedBlock(model);
    // The ids are deliberately unsorted: a result of 3, 5, 7 would mean that the insertion order
    // was lost. For a crack front that order is the path along the front.
    model.GetOrAddNodeSet("front_nodes_1")->AddIds(List<int>{7, 3, 5}, true);
    List<List<int>> lists;
    model.GetFrontNodeLists(lists);
    // Lists in the order of the node-set table.
    std::vector<std::vector<int>> expected;
    // Reads the order from the table itself, so the test does not assume which of the two sets
    // comes first.
    for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next()) {
        if (it.Value().name == "front_nodes_0") expected.push_back(block.fronts[0]);
        if (it.Value().name == "front_nodes_1") expected.push_back({7, 3, 5});
    }
    // The element accesses below need two lists, so a wrong count ends the test here.
    ASSERT_EQ(lists.Count(), 2);
    EXPECT_EQ(ToVector(lists[0]), expected[0]);
    EXPECT_EQ(ToVector(lists[1]), expected[1]);
}

TEST(CrackNodeQueries, CrackAndTemplateNodesKeepDuplicatesAcrossSets)
{
    FemModel model;
    CrackedBlockOptions options;
    options.frontSets = false;
    const CrackedBlock block = BuildCrackedBlock(model, options);
    const int front = block.frontNodes[0];
    // This front node is in the main-side set too, and the result is a plain concatenation, so it
    // has to appear twice. That gives 13 + 2 = 15 ids.
    model.GetOrAddNodeSet("Front_Temp_Nodes_2")->AddIds(List<int>{front, 9001}, true);
    // Neither this name nor the next starts with the template prefix: the first lacks the final
    // underscore, the second is the node-pair name in capitals. Their ids 9002 and 9003 must stay
    // out.
    model.GetOrAddNodeSet("front_temp_nodes")->AddIds(List<int>{9002}, true);
    model.GetOrAddNodeSet("ALL_CRACK_NODE_PAIRS")->AddIds(List<int>{9003}, true);

    List<int> out;
    // A leftover entry that the call has to clear; its absence is checked last.
    out.Append(-1);
    model.GetCrackAndTemplateNodes(out);
    const std::vector<int> ids = ToVector(out);
    EXPECT_EQ(ids.size(), block.mainSideNodes.size() + 2);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), front), 2);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 9001), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 9002), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 9003), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), -1), 0);
}

// ----- Crack nodes on the model's outer surface -----

// The main-side crack nodes on the outer surface of the default block, front nodes excepted:
// the mouth x = 0 (five nodes) and the mid-side nodes at x = 0.5 on the sides y = 0 and y = 2.
std::map<int, Vec3D> MouthAndSideNodes(const CrackedBlock& block)
{
    std::map<int, Vec3D> expected;
    // Half-cell indices become coordinates by a factor of 0.5, so j = 3 is y = 1.5. Multiples of
    // 0.5 are exact in binary floating point, so the positions can be compared for equality. The
    // seven nodes here and the five on the front leave one of the 13, the point (1, 2) inside the
    // crack.
    for (int j = 0; j <= 4; ++j) expected[block.NodeId(0, j, 2)] = Vec3D(0.0, 0.5 * j, 1.0);
    expected[block.NodeId(1, 0, 2)] = Vec3D(0.5, 0.0, 1.0);
    expected[block.NodeId(1, 4, 2)] = Vec3D(0.5, 2.0, 1.0);
    return expected;
}

std::map<int, Vec3D> ToMap(const Dict<int, Vec3D>& dict)
{
    std::map<int, Vec3D> map;
    // A plain copy of key and position, which lets a whole result be checked in one comparison,
    // extra nodes included.
    for (auto it = dict.Begin(); it.Valid(); it.Next()) map[it.Key()] = it.Value();
    return map;
}

TEST(CrackNodesOnExterior, SurfaceCrackGivesItsMouthAndSideNodes)
{
    FemModel model;
    const CrackedBlock block = BuildCrackedBlock(model);
    Dict<int, Vec3D> out;
    // Unlike the collection queries, this one adds to its output, so a caller can gather over
    // several calls; the entry must survive.
    out.Insert(-7, Vec3D(1.0, 2.0, 3.0));   // not cleared
    model.FindCrackNodesOnExterior(out);
    std::map<int, Vec3D> expected = MouthAndSideNodes(block);
    expected[-7] = Vec3D(1.0, 2.0, 3.0);
    EXPECT_EQ(ToMap(out), expected);
}

TEST(CrackNodesOnExterior, FrontNodesCountWithoutFrontSets)
{
    // Without "front_nodes_" sets the front nodes are not excepted: they lie on the side faces
    // y = 0 and y = 2 and on the mate faces, which reach off the crack.
    FemModel model;
    CrackedBlockOptions options;
    options.frontSets = false;
    const CrackedBlock block = BuildCrackedBlock(model, options);
    Dict<int, Vec3D> out;
    model.FindCrackNodesOnExterior(out);
    std::map<int, Vec3D> expected = MouthAndSideNodes(block);
    // Adds the five front nodes to the seven of the mouth and sides, twelve in all.
    for (int j = 0; j <= 4; ++j) expected[block.NodeId(2, j, 2)] = Vec3D(1.0, 0.5 * j, 1.0);
    EXPECT_EQ(ToMap(out), expected);
}

TEST(CrackNodesOnExterior, MaterialInterfaceCountsAsExterior)
{
    FemModel model;
    const CrackedBlock block = BuildCrackedBlock(model);
    // Gives the cells with cy = 1 another section on both sides of the crack plane, so the plane y
    // = 1 becomes a boundary between sections. The front node on that plane stays excepted, which
    // is why only one node is added below.
    for (int cz = 0; cz < 2; ++cz)
        for (int cx = 0; cx < 2; ++cx) model.FindElem(block.ElemId(cx, 1, cz))->section = 2;
    Dict<int, Vec3D> out;
    model.FindCrackNodesOnExterior(out);
    std::map<int, Vec3D> expected = MouthAndSideNodes(block);
    expected[block.NodeId(1, 2, 2)] = Vec3D(0.5, 1.0, 1.0);   // on the interface y = 1
    EXPECT_EQ(ToMap(out), expected);
}

TEST(CrackNodesOnExterior, EmbeddedCrackAddsNothing)
{
    FemModel model;
    BuildCrackedBlock(model, KelTest::EmbeddedCrackOptions());
    Dict<int, Vec3D> out;
    model.FindCrackNodesOnExterior(out);
    // No node of an embedded crack reaches the outer surface, and its front nodes are excepted as
    // well, so the output stays empty.
    EXPECT_EQ(out.Count(), 0);
}

}  // namespace
