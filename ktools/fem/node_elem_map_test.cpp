/*
 * Checks what a finite-element model derives from its tables: the highest and lowest ids, the
 * node-to-element maps for solid and other elements, and the queries that read them. Each test
 * fills a FemModel, calls UpdateIdRanges, BuildNodeElemMap or a query that builds the maps itself,
 * then compares the results with lists written by hand or with a slow reference map. The flag
 * derivedTablesCurrent links the steps: changing an element clears it, a build sets it, and a
 * query on a stale model rebuilds first. Order matters in the comparisons, since the lists must
 * follow the walk of the element table.
 */
#include <algorithm>
#include <climits>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/fem/constraint.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

// The parentheses of the call keep the commas of a braced list together inside gtest macros, which
// would split a bare List<int>{1, 2} into two arguments.
List<int> Ids(std::initializer_list<int> ids) { return List<int>(ids); }

// Both ends are included, so (14, 14) adds the one node 14. All nodes lie on the x axis at x = id,
// which leaves the elements flat; that does no harm because the tests compare ids, not geometry.
void AddNodes(FemModel& model, int first, int last)
{
    for (int id = first; id <= last; ++id) model.AddNode(id, Vec3D(id, 0.0, 0.0), 0);
}

// The ids of `elems` in the order the solid-element table walks them.
List<int> InTableOrder(const FemModel& model, std::initializer_list<int> elems)
{
    List<int> ordered;
    // The table sets the outer loop, so the result takes its order whatever order the caller names
    // the ids in. An id the model lacks drops out and makes the expected list shorter.
    for (auto it = model.elems.Begin(); it.Valid(); it.Next())
        for (const int id : elems)
            if (id == it.Key()) ordered.Append(id);
    return ordered;
}

void ExpectList(const FemModel::NodeElemMap& map, int nodeId, const List<int>& expected)
{
    // Several callers loop over nodes, and without the trace a failure would not tell which node
    // it belongs to.
    SCOPED_TRACE(::testing::Message() << "node " << nodeId);
    const std::span<const int> list = map.Lookup(nodeId);
    // A failed ASSERT leaves this helper, so the loop below cannot index past a shorter list; the
    // calling test itself carries on.
    ASSERT_EQ(static_cast<int>(list.size()), expected.Count());
    for (int i = 0; i < expected.Count(); ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)], expected[i]);
}

// Two 4-node tetrahedra on the face (1, 2, 3), apexes 4 and 5; a brick collapsed onto a wedge
// that lists node 7 twice; an element of another kind on nodes 4 and 13.
void BuildSmallMesh(FemModel& model)
{
    AddNodes(model, 1, 13);
    model.AddElem(10, 1, FemModel::kTet4, Ids({1, 2, 3, 4}));
    model.AddElem(11, 1, FemModel::kTet4, Ids({1, 3, 2, 5}));
    model.AddElem(20, 1, FemModel::kBrick8, Ids({6, 7, 8, 7, 9, 10, 11, 12}));
    // Goes into a table and a map of its own. Node 4 is thus in both maps, under 10 in one and
    // under 30 in the other, and node 13 is in the second alone.
    model.AddOtherElem(30, 2, Ids({4, 13}));
}

// ----- Id ranges -----

TEST(IdRanges, EmptyModelGivesTheStartValues)
{
    FemModel model;
    // Set to values other than the start values, so that the last two checks show the update
    // leaves the spare entries as they were.
    model.idRanges.spare[0] = 11;
    model.idRanges.spare[1] = 12;
    model.UpdateIdRanges();
    const FemModel::IdRanges& r = model.idRanges;
    EXPECT_EQ(r.highestNodeId, 0);
    EXPECT_EQ(r.lowestNodeId, INT_MAX);
    EXPECT_EQ(r.highestElemId, 0);
    EXPECT_EQ(r.lowestElemId, INT_MAX);
    EXPECT_EQ(r.highestMatId, 0);
    EXPECT_EQ(r.highestCoordSysId, 0);   // the base system does not count
    EXPECT_EQ(r.highestSectionId, 0);
    EXPECT_EQ(r.highestCoupledNodeSetId, 0);
    EXPECT_EQ(r.spare[0], 11);
    EXPECT_EQ(r.spare[1], 12);
}

// Reference nodes count towards the node id range but belong to no element, so both maps stay
// empty and the build still ends as current.
TEST(IdRanges, ReferenceNodesOnly)
{
    FemModel model;
    model.AddRefNode(9, Vec3D());
    model.AddRefNode(5, Vec3D());
    model.BuildNodeElemMap();
    EXPECT_EQ(model.idRanges.highestNodeId, 9);
    EXPECT_EQ(model.idRanges.lowestNodeId, 5);
    EXPECT_EQ(model.idRanges.highestElemId, 0);
    EXPECT_EQ(model.idRanges.lowestElemId, INT_MAX);
    EXPECT_EQ(model.nodeElemMap.Count(), 0);
    EXPECT_EQ(model.nodeOtherElemMap.Count(), 0);
    EXPECT_TRUE(model.derivedTablesCurrent);
}

// The extremes are spread over different tables: reference nodes give 100 and 2 around the
// ordinary 3 and 8, the solid elements give the lowest id -3, and the other element gives the
// highest, 50. Leaving out one of these tables changes a result.
TEST(IdRanges, EveryRangeOverItsTables)
{
    FemModel model;
    model.AddNode(3, Vec3D(), 0);
    model.AddNode(8, Vec3D(), 0);
    model.AddRefNode(100, Vec3D());
    model.AddRefNode(2, Vec3D());
    model.AddElem(4, 1, FemModel::kTet4, Ids({3, 8, 3, 8}));
    model.AddElem(-3, 1, FemModel::kTet4, Ids({3, 8, 3, 8}));
    model.AddOtherElem(50, 1, Ids({3}));
    for (const int id : {2, 7}) {
        FemModel::MatProps mat;
        mat.id = id;
        model.materials.Insert(id, std::move(mat));
    }
    // The larger id goes in first, so taking the last one inserted would give 4 instead of 9.
    for (const int id : {9, 4}) {
        FemModel::Section section;
        section.id = id;
        model.sections.Insert(id, std::move(section));
    }
    FemModel::CoupledNodeSet coupled;
    coupled.id = 6;
    model.coupledNodeSets.Insert(6, coupled);

    model.UpdateIdRanges();
    const FemModel::IdRanges& r = model.idRanges;
    EXPECT_EQ(r.highestNodeId, 100);
    EXPECT_EQ(r.lowestNodeId, 2);
    EXPECT_EQ(r.highestElemId, 50);
    EXPECT_EQ(r.lowestElemId, -3);
    EXPECT_EQ(r.highestMatId, 7);
    EXPECT_EQ(r.highestSectionId, 9);
    EXPECT_EQ(r.highestCoupledNodeSetId, 6);
}

TEST(IdRanges, CoordinateSystemsAboveTheBase)
{
    FemModel model;
    model.UpdateIdRanges();
    EXPECT_EQ(model.idRanges.highestCoordSysId, 0);

    FemModel::CoordSys local;
    local.id = 5;
    model.coordSystems.Insert(5, local);
    model.UpdateIdRanges();
    EXPECT_EQ(model.idRanges.highestCoordSysId, 5);
}

TEST(IdRanges, RecomputedByEveryBuildEvenWhenTheMapsAreCurrent)
{
    FemModel model;
    BuildSmallMesh(model);
    model.BuildNodeElemMap();
    EXPECT_EQ(model.idRanges.highestNodeId, 13);
    model.AddRefNode(500, Vec3D());   // leaves the maps current
    // If the maps were stale here, the next build would have to do its full work anyway and the
    // test would not show that the ranges are refreshed on their own.
    ASSERT_TRUE(model.derivedTablesCurrent);
    model.BuildNodeElemMap();
    EXPECT_EQ(model.idRanges.highestNodeId, 500);
}

// ----- Node-to-element maps -----

TEST(NodeElemMap, SmallMeshByHand)
{
    FemModel model;
    BuildSmallMesh(model);
    EXPECT_FALSE(model.derivedTablesCurrent);
    model.BuildNodeElemMap();
    EXPECT_TRUE(model.derivedTablesCurrent);

    const FemModel::NodeElemMap& solid = model.nodeElemMap;
    EXPECT_EQ(solid.Count(), 12);   // nodes 1 to 12; 13 only belongs to the other element
    // Nodes 1 to 3 are in both tetrahedra. Their lists follow the table's walk, which need not be
    // ascending, so the expected order is read from the table.
    for (const int node : {1, 2, 3}) ExpectList(solid, node, InTableOrder(model, {10, 11}));
    ExpectList(solid, 4, Ids({10}));
    ExpectList(solid, 5, Ids({11}));
    for (int node = 6; node <= 12; ++node) ExpectList(solid, node, Ids({20}));   // 7 once
    // A node without solid elements gives an empty span, not a failure.
    EXPECT_TRUE(solid.Lookup(13).empty());
    EXPECT_FALSE(solid.Contains(13));

    const FemModel::NodeElemMap& other = model.nodeOtherElemMap;
    EXPECT_EQ(other.Count(), 2);
    ExpectList(other, 4, Ids({30}));
    ExpectList(other, 13, Ids({30}));
}

TEST(NodeElemMap, RebuiltAfterElementChanges)
{
    FemModel model;
    BuildSmallMesh(model);
    model.BuildNodeElemMap();

    model.RemoveElem(11);
    EXPECT_FALSE(model.derivedTablesCurrent);
    model.BuildNodeElemMap();
    ExpectList(model.nodeElemMap, 1, Ids({10}));
    // Node 5 was in element 11 alone, so its list goes with that element.
    EXPECT_TRUE(model.nodeElemMap.Lookup(5).empty());

    // Replacing an element's nodes drops it from its old nodes.
    model.AddElem(10, 1, FemModel::kTet4, Ids({1, 2, 3, 5}));
    model.BuildNodeElemMap();
    // Element 10 has swapped node 4 for node 5: 4 loses its only solid element, and 5, empty since
    // the removal, gets one again.
    EXPECT_TRUE(model.nodeElemMap.Lookup(4).empty());
    ExpectList(model.nodeElemMap, 5, Ids({10}));
}

// The map by its definition: per node id, in the order the table first names it, the node id
// and then the elements that list it, each once, in table order.
std::vector<std::vector<int>> MapByLookup(const Dict<int, FemModel::Elem>& elems)
{
    std::vector<std::vector<int>> walk;
    std::map<int, std::size_t> row;
    for (auto it = elems.Begin(); it.Valid(); it.Next())
        for (const int nodeId : it.Value().nodes) {
            // The row number is taken before the row exists: with three rows in walk, a new node
            // gets 3, the index the push_back below fills. For a known node emplace changes
            // nothing and returns its old row.
            auto [at, fresh] = row.emplace(nodeId, walk.size());
            if (fresh) walk.push_back({nodeId});
            // Taken after the push_back, which may move the rows and would leave an earlier
            // reference dangling.
            std::vector<int>& list = walk[at->second];
            // The search skips the first entry, the node id: otherwise element 5 on node 5 would
            // look as if it were listed already. Node 7, twice in brick 20, ends as {7, 20}.
            if (std::find(list.begin() + 1, list.end(), it.Key()) == list.end()) list.push_back(it.Key());
        }
    return walk;
}

// Node ids then element ids of a map, in its walk order; every node's list as Lookup gives it.
std::vector<std::vector<int>> Walk(const FemModel::NodeElemMap& map)
{
    std::vector<std::vector<int>> walk;
    map.ForEach([&](int nodeId, std::span<const int> elemIds) {
        walk.push_back({nodeId});
        walk.back().insert(walk.back().end(), elemIds.begin(), elemIds.end());
        const std::span<const int> looked = map.Lookup(nodeId);
        EXPECT_TRUE(std::equal(looked.begin(), looked.end(), elemIds.begin(), elemIds.end())) << "node " << nodeId;
    });
    EXPECT_EQ(static_cast<int>(walk.size()), map.Count());
    return walk;
}

TEST(NodeElemMap, SameMapAndWalkAsOneLookupPerReference)
{
    // Random elements over dense and sparse node ids, with the markers 0 and -1, negative ids,
    // nodes listed twice, element ids of both signs and nodes the model lacks: the map holds the
    // same lists and walks in the same order as the map built by lookups.
    std::mt19937 random(7);
    // The remainders by 3, 4 and 5 choose sparse node ids, ids from -5 up, and random element ids;
    // 60 rounds meet each combination of remainders once. Round 4, for example, draws dense node
    // ids from -5 to 130 and gives its elements the ids 1, 4, 7 and so on.
    for (int round = 0; round < 60; ++round) {
        FemModel model;
        const int spread = round % 3 == 0 ? 1000000 : 50 + round * 20;
        std::uniform_int_distribution<int> nodeId(round % 4 == 0 ? -5 : 1, spread);
        const int elemCount = 1 + static_cast<int>(random() % 300);
        for (int e = 0; e < elemCount; ++e) {
            List<int> ids;
            const int n = 1 + static_cast<int>(random() % 20);
            // The test k > 0 comes first because the first node has no predecessor to repeat.
            // About one later node in eight copies the one before it.
            for (int k = 0; k < n; ++k) ids.Append(k > 0 && random() % 8 == 0 ? ids[k - 1] : nodeId(random));
            // In every fifth round the ids lie between -1000 and 999 and may repeat, so an element
            // can replace an earlier one. The reference reads the finished tables and sees the
            // same survivors.
            const int id = round % 5 == 0 ? static_cast<int>(random() % 2000) - 1000 : e * 3 + 1;
            if (random() % 6 == 0) model.AddOtherElem(id, 1, ids);
            else model.AddElem(id, 1, FemModel::kBrick20, ids);
        }
        model.BuildNodeElemMap();
        EXPECT_EQ(Walk(model.nodeElemMap), MapByLookup(model.elems)) << "round " << round;
        EXPECT_EQ(Walk(model.nodeOtherElemMap), MapByLookup(model.otherElems)) << "round " << round;
    }
}

// ----- Element by nodes -----

TEST(FindElemWithNodes, Cases)
{
    // The expected -1 stands both for no match and for several. One node is not enough either: {4}
    // gives -1 although node 4 is in solid element 10 alone.
    struct Case {
        const char* what;
        List<int> nodes;
        int expected;
    };
    const Case cases[] = {
        {"shared face: two candidates", {1, 2, 3}, -1},
        {"shared face and apex 4", {1, 2, 3, 4}, 10},
        {"apex 5 last", {3, 1, 2, 5}, 11},
        {"apex first", {5, 1}, 11},
        {"edge of both", {2, 3}, -1},
        {"one node in one element", {4}, -1},
        {"no nodes", {}, -1},
        {"first node of no solid element", {13, 4}, -1},
        {"unknown later node", {4, 99}, -1},
        {"nodes of different elements", {4, 5}, -1},
        {"collapsed brick", {7, 12}, 20},
        // One candidate is left after node 4, but node 6 is not in it.
        {"a later node outside the last candidate", {1, 4, 6}, -1},
    };
    FemModel model;
    BuildSmallMesh(model);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(model.FindElemWithNodes(c.nodes), c.expected);
        // The form taking a pointer and a count must agree with the list form, also for a count of
        // 0.
        EXPECT_EQ(model.FindElemWithNodes(c.nodes.begin(), c.nodes.Count()), c.expected);
    }
}

TEST(FindElemWithNodes, RebuildsStaleMapsFirst)
{
    FemModel model;
    BuildSmallMesh(model);
    EXPECT_EQ(model.FindElemWithNodes(Ids({1, 2, 3, 4})), 10);
    ASSERT_TRUE(model.derivedTablesCurrent);
    AddNodes(model, 14, 14);
    model.AddElem(12, 1, FemModel::kTet4, Ids({1, 2, 4, 14}));
    // No build is called in between: maps from before element 12 would know nothing of node 14 and
    // give -1.
    EXPECT_EQ(model.FindElemWithNodes(Ids({1, 14})), 12);
    EXPECT_EQ(model.FindElemWithNodes(Ids({1, 2, 4})), -1);   // now in 10 and 12
    EXPECT_TRUE(model.derivedTablesCurrent);
}

// A const model's lookups fill the maps they need, and threads asking one stale model at once
// all get the answers of the model on its own (each through the one rebuild).
TEST(FindElemWithNodes, AConstModelFillsItsMapsOnceForEveryThread)
{
    FemModel model;
    BuildSmallMesh(model);
    const FemModel& reader = model;
    ASSERT_FALSE(reader.derivedTablesCurrent);
    EXPECT_EQ(reader.FindElemWithNodes(Ids({3, 1, 2, 5})), 11);
    EXPECT_TRUE(reader.derivedTablesCurrent);

    // The model is made stale again before the threads start and is not edited while they run; the
    // only change they can meet is the rebuild their own queries set off.
    AddNodes(model, 14, 14);
    model.AddElem(12, 1, FemModel::kTet4, Ids({1, 2, 4, 14}));
    ASSERT_FALSE(reader.derivedTablesCurrent);
    constexpr int kThreads = 8;
    // Each thread writes only its own slot, so no lock is needed. The 0 is no element's id here,
    // so a lookup that fails shows up in the checks.
    std::vector<int> found(kThreads, 0), foundFace(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index t is captured by value, as the loop goes on changing it while the thread runs.
        threads.emplace_back([&reader, &found, &foundFace, t] {
            found[static_cast<std::size_t>(t)] = reader.FindElemWithNodes(Ids({1, 14}));
            int elemId = 0, faceIndex = -1;
            if (reader.FindFaceByNodes(Ids({2, 4, 14}), elemId, faceIndex))
                foundFace[static_cast<std::size_t>(t)] = elemId;
        });
    }
    // The joins must come before the results are read; they make the threads' writes visible here.
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(found[static_cast<std::size_t>(t)], 12) << t;
        EXPECT_EQ(foundFace[static_cast<std::size_t>(t)], 12) << t;
    }
    EXPECT_TRUE(reader.derivedTablesCurrent);
    EXPECT_EQ(reader.FindElemWithNodes(Ids({1, 2, 4})), -1);  // in 10 and 12
}

// ----- Mixed tetrahedron orders -----

TEST(HasMixedTetOrders, Cases)
{
    struct Case {
        const char* what;
        FemModel::ElemType firstType;
        FemModel::ElemType secondType;
        bool shareNode;
        bool expected;
    };
    // True is expected only where a linear tetrahedron or pyramid shares a node with a 10-node
    // tetrahedron. A brick or a 13-node pyramid beside one does not count.
    const Case cases[] = {
        {"linear and quadratic tetrahedra", FemModel::kTet4, FemModel::kTet10, true, true},
        {"pyramid and quadratic tetrahedron", FemModel::kPyramid5, FemModel::kTet10, true, true},
        {"apart", FemModel::kTet4, FemModel::kTet10, false, false},
        {"quadratic only", FemModel::kTet10, FemModel::kTet10, true, false},
        {"linear only", FemModel::kTet4, FemModel::kPyramid5, true, false},
        {"quadratic pyramid", FemModel::kPyramid13, FemModel::kTet10, true, false},
        {"brick", FemModel::kBrick8, FemModel::kTet10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        AddNodes(model, 1, 40);
        List<int> first;
        List<int> second;
        const auto count = [](FemModel::ElemType type) {
            switch (type) {
            case FemModel::kTet4: return 4;
            case FemModel::kTet10: return 10;
            case FemModel::kPyramid5: return 5;
            case FemModel::kPyramid13: return 13;
            // Serves the 8-node brick, the one type in the cases without a label; a case with
            // another type needs its own label here.
            default: return 8;
            }
        };
        for (int i = 0; i < count(c.firstType); ++i) first.Append(1 + i);
        // Sharing: the second element starts at the first one's last node.
        const int secondStart = c.shareNode ? count(c.firstType) : 20;
        // With a shared node, a 4-node first element has nodes 1 to 4 and the 10-node second one
        // has 4 to 13. Apart, the second has 20 to 29, clear of the first and within the 40 nodes
        // made.
        for (int i = 0; i < count(c.secondType); ++i) second.Append(secondStart + i);
        model.AddElem(1, 1, c.firstType, first);
        model.AddElem(2, 1, c.secondType, second);
        EXPECT_EQ(model.HasMixedTetOrders(), c.expected);
        // The query was asked of a model whose maps were never built, so it has to have built them
        // itself.
        EXPECT_TRUE(model.derivedTablesCurrent);
    }
}

}  // namespace
