/*
 * Checks how a model splits its crack faces into main and mate surface sets, how it derives
 * ordered front node sets from them, which names count as user set names, and how old filter flags
 * are treated. Most tests build a cracked block, switch off the sets that the call under test
 * should create, run that call and compare the result with the keys and fronts recorded in the
 * block. The model carries all the state between steps, so counts and highest ids are read before
 * the call. Contents with no fixed order are compared as multisets, sets or sorted lists, while
 * open fronts are compared node by node because their direction matters.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/faces/crack_set_lookup.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "testsupport/fem/cracked_block.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KelTest::BuildCrackedBlock;
using KelTest::CrackedBlock;
using KelTest::CrackedBlockOptions;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using IdSet = FemModel::IdSet;
using KTools::CrackSetLookup::FindSurfSetNamed;

std::vector<int> ToVector(const List<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

std::vector<std::string> ToStrings(const List<String>& list)
{
    std::vector<std::string> out;
    // Copies the characters, so the result stays valid after the list is gone; several tests pass
    // a temporary list.
    for (const String& s : list) out.emplace_back(s.CStr());
    return out;
}

// Drops the order but keeps repeats, so a set holding the same key twice does not equal one
// holding it once.
std::multiset<int> IdsOf(const IdSet& set)
{
    List<int> ids;
    set.GetIds(ids, true);
    return std::multiset<int>(ids.begin(), ids.end());
}

std::multiset<int> AsMultiset(const std::vector<int>& v)
{
    return std::multiset<int>(v.begin(), v.end());
}

// Whether a closed front (first node repeated at the end) is the expected loop started
// elsewhere, in the same direction.
bool SameLoop(const std::vector<int>& actual, const std::vector<int>& expected)
{
    // The size check also guards the iterator arithmetic below: a non-empty actual of equal size
    // means expected has a last element to drop.
    if (actual.size() != expected.size() || actual.empty() || actual.front() != actual.back()) return false;
    // Drops the closing node so that the ring can be turned. With expected {1, 2, 3, 1} and actual
    // {2, 3, 1, 2}, the ring is {1, 2, 3}, turning it to start at 2 gives {2, 3, 1}, and closing
    // it again gives {2, 3, 1, 2}, a match. The reversed loop {2, 1, 3, 2} fails the final
    // comparison.
    const std::vector<int> ring(expected.begin(), expected.end() - 1);
    const auto start = std::find(ring.begin(), ring.end(), actual.front());
    if (start == ring.end()) return false;
    std::vector<int> rotated(start, ring.end());
    rotated.insert(rotated.end(), ring.begin(), start);
    rotated.push_back(rotated.front());
    return rotated == actual;
}

using KelTest::LogCapture;

// ----- Main and mate surfaces -----

TEST(MainMateSurfaces, OneSurfaceCrackGivesOneMainAndOneMateSet)
{
    FemModel model;
    CrackedBlockOptions options;
    // Without this the block would come with surface sets of its own, and the lookups below could
    // find those instead of new ones.
    options.surfaceSets = false;
    const CrackedBlock block = BuildCrackedBlock(model, options);
    // Read before the build, which raises the counter by two: the main set takes the next id and
    // its mate the one after.
    const int highest = model.highestIds.surfSet;

    const List<String> names = model.BuildMainMateSurfaces();
    EXPECT_EQ(ToStrings(names), (std::vector<std::string>{"main_surface_0"}));
    EXPECT_EQ(model.crackFaces.Count(), 4);   // the empty table was built first

    const IdSet* main = FindSurfSetNamed(model, "main_surface_0");
    const IdSet* mate = FindSurfSetNamed(model, "mate_surface_0");
    // Fatal checks, because the pointers are dereferenced below.
    ASSERT_NE(main, nullptr);
    ASSERT_NE(mate, nullptr);
    EXPECT_EQ(main->id, highest + 1);
    EXPECT_EQ(mate->id, highest + 2);
    EXPECT_EQ(model.highestIds.surfSet, highest + 2);
    // The main set is a plain list of face keys; the link to the mate keys is not stored in it as
    // paired values.
    EXPECT_EQ(main->flags & IdSet::kPairedValues, 0u);
    EXPECT_EQ(IdsOf(*main), AsMultiset(block.mainFaceKeys));
    // Exactly one mate face key per main face key.
    EXPECT_EQ(IdsOf(*mate), AsMultiset(block.mateFaceKeys));
}

TEST(MainMateSurfaces, LargerCrackStaysOneSurfaceAndAgainMakesNewSets)
{
    CrackedBlockOptions options;
    // The crack spans 3 by 3 cells, so faces at opposite corners share no node. They end up in one
    // surface through the faces between them.
    options.cellsX = 4;
    options.cellsY = 3;
    options.crackX1 = 3;
    options.crackY1 = 3;
    options.surfaceSets = false;
    FemModel model;
    const CrackedBlock block = BuildCrackedBlock(model, options);
    ASSERT_EQ(ToStrings(model.BuildMainMateSurfaces()), (std::vector<std::string>{"main_surface_0"}));
    const int firstId = FindSurfSetNamed(model, "main_surface_0")->id;
    EXPECT_EQ(IdsOf(*FindSurfSetNamed(model, "main_surface_0")), AsMultiset(block.mainFaceKeys));
    EXPECT_EQ(IdsOf(*FindSurfSetNamed(model, "mate_surface_0")), AsMultiset(block.mateFaceKeys));

    // A second call makes sets with new ids; the names then refer to the newer sets and the
    // older ones stay under their ids.
    model.BuildMainMateSurfaces();
    // Each call uses two ids per surface. If the first call made main 5 and mate 6, the second
    // makes main 7 and mate 8, hence the step of two.
    EXPECT_EQ(FindSurfSetNamed(model, "main_surface_0")->id, firstId + 2);
    ASSERT_NE(model.FindSurfSet(firstId), nullptr);
    // The older set must also keep its contents: the second call may not empty it or add to it.
    EXPECT_EQ(IdsOf(*model.FindSurfSet(firstId)), AsMultiset(block.mainFaceKeys));
}

TEST(MainMateSurfaces, CracksTouchingAtAFrontNodeStaySeparate)
{
    // The whole plane z = 1 of the block is cut (every crack node has a mate); the crack faces
    // are those of two diagonal cells, whose only common node, the centre, is made a front node.
    CrackedBlockOptions options;
    options.crackX1 = 2;
    // The face set is left out so that the test can supply its own with just two of the four
    // cells.
    options.crackFaceSets = false;
    options.surfaceSets = false;
    options.frontSets = false;
    FemModel model;
    const CrackedBlock block = BuildCrackedBlock(model, options);
    IdSet* faces = model.NewSurfSet(FemModel::kAllCrackFacesName);
    faces->AddIdValue(block.mainFaceKeys[0], block.mateFaceKeys[0]);   // cell (0, 0)
    faces->AddIdValue(block.mainFaceKeys[3], block.mateFaceKeys[3]);   // cell (1, 1)
    // The value -1 in place of a mate id is what makes the node a front node. Indices count half
    // cells, so (2, 2, 2) is the point (1, 1, 1) in the middle of the crack plane.
    model.FindNodeSet(FemModel::kAllCrackNodePairsName)->AddIdValue(block.NodeId(2, 2, 2), -1);

    const List<String> names = model.BuildMainMateSurfaces();
    EXPECT_EQ(ToStrings(names), (std::vector<std::string>{"main_surface_0", "main_surface_1"}));
    // Which cell becomes surface 0 is not fixed, so the main keys of both surfaces are gathered
    // and compared together after the loop.
    std::multiset<int> mains;
    std::multiset<int> mates;
    for (int n = 0; n < 2; ++n) {
        // The formatted string is a temporary that lives until the end of this statement, long
        // enough for the lookup to read its characters.
        const IdSet* main = FindSurfSetNamed(model, String::Format("main_surface_%d", n).CStr());
        const IdSet* mate = FindSurfSetNamed(model, String::Format("mate_surface_%d", n).CStr());
        ASSERT_NE(main, nullptr);
        ASSERT_NE(mate, nullptr);
        // Exactly one key each, which also makes it valid to dereference the first element below.
        ASSERT_EQ(main->Count(), 1);
        ASSERT_EQ(mate->Count(), 1);
        // Each mate set holds the mate of its own main face.
        const int mainKey = *IdsOf(*main).begin();
        EXPECT_EQ(*IdsOf(*mate).begin(), faces->GetPairedValue(mainKey));
        mains.insert(mainKey);
    }
    EXPECT_EQ(mains, (std::multiset<int>{block.mainFaceKeys[0], block.mainFaceKeys[3]}));
}

TEST(MainMateSurfaces, NoCrackFacesGiveNothing)
{
    struct Case {
        const char* name;
        bool emptyFaceSet;
        bool voidFaces;
    };
    // The two cases differ in what is there: a crack face set with no entries, or void faces with
    // no crack face set. Each one gets a fresh model, so neither affects the other.
    for (const Case& c : {Case{"empty all_crack_faces", true, false}, Case{"voids only", false, true}}) {
        SCOPED_TRACE(c.name);
        CrackedBlockOptions options;
        options.crackFaceSets = false;
        options.surfaceSets = false;
        options.frontSets = false;
        FemModel model;
        const CrackedBlock block = BuildCrackedBlock(model, options);
        if (c.emptyFaceSet) model.NewSurfSet(FemModel::kAllCrackFacesName);
        if (c.voidFaces) model.NewSurfSet(FemModel::kAllVoidFacesName)->AddId(block.mateFaceKeys[0]);
        // Counted after the setup and before the calls, so a set created without its name being
        // returned would still be noticed.
        const int setCount = model.surfSets.Count();
        const int nodeSetCount = model.nodeSets.Count();
        EXPECT_EQ(model.BuildMainMateSurfaces().Count(), 0);
        EXPECT_EQ(model.BuildFrontNodeSets().Count(), 0);
        EXPECT_EQ(model.surfSets.Count(), setCount);
        EXPECT_EQ(model.nodeSets.Count(), nodeSetCount);
    }
}

TEST(MainMateSurfaces, NoNodePairsGiveNothing)
{
    // A model with nothing in it must be accepted by both calls and left without surface sets.
    FemModel model;
    EXPECT_EQ(model.BuildMainMateSurfaces().Count(), 0);
    EXPECT_EQ(model.BuildFrontNodeSets().Count(), 0);
    EXPECT_EQ(model.surfSets.Count(), 0);
}

// ----- Front node sets -----

TEST(FrontNodeSets, SurfaceCrackGivesAnOpenChainAcrossTheBlock)
{
    struct Case {
        const char* name;
        int cellsY;
    };
    // Longer fronts meet their edges out of order in the edge table: chains are extended at
    // either end and bridged until one is left.
    for (const Case& c : {Case{"two edges", 2}, Case{"six edges", 6}, Case{"eleven edges", 11}}) {
        SCOPED_TRACE(c.name);
        CrackedBlockOptions options;
        options.cellsY = c.cellsY;
        options.crackY1 = c.cellsY;
        options.surfaceSets = false;
        options.frontSets = false;
        FemModel model;
        const CrackedBlock block = BuildCrackedBlock(model, options);
        const List<String> names = model.BuildFrontNodeSets();
        ASSERT_EQ(ToStrings(names), (std::vector<std::string>{"front_nodes_0"}));
        const IdSet* front = model.FindNodeSet("front_nodes_0");
        ASSERT_NE(front, nullptr);
        // The set must be marked as ordered, since the sequence of the ids is the path along the
        // front.
        EXPECT_NE(front->flags & IdSet::kOrderedList, 0u);
        // The list is compared below as individual node ids, so it may not be a range or union
        // form.
        EXPECT_EQ(front->flags & (IdSet::kRanges | IdSet::kUnion), 0u);
        // From y = 0 to y = cellsY along x = 1, z = 1, following the main faces' orientation.
        std::vector<int> expected;
        // Even j are cell corners and odd j the midside nodes, so a front of n edges has 2n + 1
        // nodes: five for two edges, 23 for eleven.
        for (int j = 0; j <= 2 * c.cellsY; ++j) expected.push_back(block.NodeId(2, j, 2));
        EXPECT_EQ(ToVector(front->idList), expected);
        // Ties the block's own record to the same order and direction, since other tests use that
        // record as their expected value.
        EXPECT_EQ(expected, block.fronts[0]);
    }
}

TEST(FrontNodeSets, EmbeddedCrackGivesOneClosedLoop)
{
    for (const int size : {2, 4}) {
        SCOPED_TRACE(size);
        CrackedBlockOptions options = KelTest::EmbeddedCrackOptions();
        options.cellsX = size + 2;
        options.cellsY = size + 2;
        options.crackX1 = size + 1;
        options.crackY1 = size + 1;
        options.surfaceSets = false;
        options.frontSets = false;
        FemModel model;
        const CrackedBlock block = BuildCrackedBlock(model, options);
        ASSERT_EQ(ToStrings(model.BuildFrontNodeSets()), (std::vector<std::string>{"front_nodes_0"}));
        const std::vector<int> front = ToVector(model.FindNodeSet("front_nodes_0")->idList);
        // The square crack has 4 * size edges on its rim, each adding a corner and a midside node,
        // plus the repeated first node: 17 for size 2 and 33 for size 4.
        EXPECT_EQ(front.size(), static_cast<std::size_t>(8 * size + 1));
        EXPECT_EQ(front.front(), front.back());
        // The node where the loop starts is left open, but its direction is not.
        EXPECT_TRUE(SameLoop(front, block.fronts[0]));
    }
}

TEST(FrontNodeSets, ExistingSetIsExtended)
{
    FemModel model;
    const CrackedBlock block = BuildCrackedBlock(model);   // already holds "front_nodes_0"
    model.BuildFrontNodeSets();
    // The new chain is appended to the nodes already there, with no duplicates removed, so the
    // same front appears twice in a row.
    std::vector<int> expected = block.fronts[0];
    expected.insert(expected.end(), block.fronts[0].begin(), block.fronts[0].end());
    EXPECT_EQ(ToVector(model.FindNodeSet("front_nodes_0")->idList), expected);
}

TEST(FrontNodeSets, CrackWithoutFrontGivesNoSet)
{
    // The whole plane is cut: every crack node has a mate, so no edge is a front edge.
    CrackedBlockOptions options;
    options.crackX1 = 2;
    options.surfaceSets = false;
    options.frontSets = false;
    FemModel model;
    BuildCrackedBlock(model, options);
    EXPECT_EQ(model.BuildFrontNodeSets().Count(), 0);
    // The block was built without surface sets, so this one was made by the front call itself: it
    // builds the main and mate surfaces when they are absent, even if no front follows.
    EXPECT_NE(FindSurfSetNamed(model, "main_surface_0"), nullptr);
    EXPECT_EQ(model.FindNodeSet("front_nodes_0"), nullptr);
}

TEST(FrontNodeSets, FrontCounterRunsAcrossSurfaces)
{
    // Two separate surface cracks in one plane: cells x = 0 and x = 3 of a 4-cell row, each
    // with its own front.
    CrackedBlockOptions options;
    options.cellsX = 4;
    options.crackX1 = 4;
    options.crackFaceSets = false;
    options.surfaceSets = false;
    options.frontSets = false;
    FemModel model;
    const CrackedBlock block = BuildCrackedBlock(model, options);
    // Keep the faces of cells x = 0 and x = 3; the nodes at x = 1 and x = 3 become front nodes.
    IdSet* faces = model.NewSurfSet(FemModel::kAllCrackFacesName);
    IdSet* pairs = model.FindNodeSet(FemModel::kAllCrackNodePairsName);
    for (int cy = 0; cy < 2; ++cy)
        for (const int cx : {0, 3}) {
            // Faces are stored with x running fastest over the four cells of a row, so cell (3, 1)
            // has index 3 + 4 = 7.
            const std::size_t n = static_cast<std::size_t>(cx + 4 * cy);
            faces->AddIdValue(block.mainFaceKeys[n], block.mateFaceKeys[n]);
        }
    // Two cells in y give half-cell indices 0 to 4, so midside nodes are marked as well as
    // corners.
    for (int j = 0; j <= 4; ++j) {
        pairs->AddIdValue(block.NodeId(2, j, 2), -1);
        pairs->AddIdValue(block.NodeId(6, j, 2), -1);
    }
    const List<String> names = model.BuildFrontNodeSets();
    ASSERT_EQ(ToStrings(names), (std::vector<std::string>{"front_nodes_0", "front_nodes_1"}));
    // Either crack may get number 0, so the fronts are compared as a set, while the node order
    // within each front still has to match.
    std::set<std::vector<int>> fronts;
    for (const char* name : {"front_nodes_0", "front_nodes_1"}) fronts.insert(ToVector(model.FindNodeSet(name)->idList));
    // Faces run counter-clockwise seen from +z: up the right side x = 1, down the left side x = 3.
    std::vector<int> right;
    std::vector<int> left;
    for (int j = 0; j <= 4; ++j) right.push_back(block.NodeId(2, j, 2));
    for (int j = 4; j >= 0; --j) left.push_back(block.NodeId(6, j, 2));
    EXPECT_EQ(fronts, (std::set<std::vector<int>>{right, left}));
}

// ----- User set names -----

TEST(UserSetNames, SystemNamesAreLeftOutInAnyCase)
{
    FemModel model;
    struct Case {
        const char* name;
        bool listed;
    };
    // Fixed system names must match as a whole, so all_crack_node_pairs_2 is listed. Numbered
    // families match by prefix including the last underscore: mate_side_ is left out even without
    // a number, while main_side and front_nodes are listed. The prefix counts only at the start,
    // which keeps my_front_nodes_1.
    const Case nodeSets[] = {
        {"all_nodes", false},          {"ALL", false},
        {"All_Main_Side_Nodes", false}, {"all_mate_side_nodes", false},
        {"all_front_nodes", false},     {"ALL_CRACK_NODE_PAIRS", false},
        {"Main_Side_7", false},         {"mate_side_", false},
        {"FRONT_NODES_3", false},       {"front_temp_nodes_12", false},
        {"my_front_nodes_1", true},     {"front_nodes", true},
        {"main_side", true},            {"bolts", true},
        {"all_crack_node_pairs_2", true},
    };
    for (const Case& c : nodeSets) model.GetOrAddNodeSet(c.name);
    model.NewElemSet("welds");   // element sets are never gathered
    model.NewSurfSet("flange");  // nor surface sets
    FemModel::Surface surface;
    surface.id = 1;
    surface.name = "bolts";      // the same name as a node set: listed once
    model.surfaces.Insert(1, surface);
    FemModel::Surface contact;
    contact.id = 2;
    contact.name = "contact_top";
    model.surfaces.Insert(2, contact);

    List<String> out;
    // The output list must be cleared by the call, or this entry would show up in the comparison.
    out.Append("stale");
    model.GetUserSetNames(out);
    std::vector<std::string> names = ToStrings(out);
    // The order of the gathered names is not part of the contract. Sorting keeps repeats, so bolts
    // listed twice would still fail.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected{"contact_top"};
    for (const Case& c : nodeSets)
        if (c.listed) expected.emplace_back(c.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST(RetainFilterFlags, AreIgnoredWithAWarning)
{
    FemModel model;
    // Must exist before the call below so that the warning is captured.
    LogCapture log;
    model.IgnoreRetainFilterFlags(true, false, true, false, true, false);
    const std::string text = log.Text();
    EXPECT_NE(text.find("WARNING"), std::string::npos);
    EXPECT_NE(text.find("Old retain filter flags are ignored"), std::string::npos);
    // The flags may leave no trace in the model, neither as node sets nor as stored values.
    EXPECT_EQ(model.nodeSets.Count(), 0);
    EXPECT_EQ(model.modelValues.Count(), 0);
}

}  // namespace
