/*
 * Tests the conversions between node sets, surface sets, element sets and faces, and the search
 * for a crack face by three of its corners. Most cases use two bricks sharing a plane, small
 * enough for the expected keys to be worked out by hand. A face key is ten times the element id
 * plus the face index, so 21 is face 1 of element 2. The crack-face cases need no elements, since
 * that search reads only the crack-face table and the node map.
 */
#include <initializer_list>
#include <memory>

#include <gtest/gtest.h>

#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;
using IdSet = KTools::FemModel::IdSet;

List<int> Ids(std::initializer_list<int> ids) { return List<int>(ids); }

// The keys of a set-like result, checked against the expected ids (order free).
void ExpectKeys(const Dict<int, int>& actual, std::initializer_list<int> expected)
{
    // Equal counts rule out extra keys, so finding each expected key proves the two sets equal.
    // This relies on the expected list having no duplicates.
    EXPECT_EQ(actual.Count(), static_cast<int>(expected.size()));
    for (const int key : expected) {
        SCOPED_TRACE(key);
        ASSERT_NE(actual.Lookup(key), nullptr);
        // These dictionaries serve as sets; a key inserted without a value carries 0.
        EXPECT_EQ(*actual.Lookup(key), 0);
    }
}

// Two unit 8-node bricks side by side along x: node (x, y, z) has id 1 + 4x + 2y + z, so the
// left brick is 1..8 and the right one 5..12, both in the class's bit order (x highest). Faces
// of the class: 0 x = low, 1 x = high, 2 y = low, 3 y = high, 4 z = low, 5 z = high.
void BuildTwoBricks(FemModel& model)
{
    // For example, node (1, 1, 0) gets 1 + 4 + 2 + 0 = 7. Nodes 5 to 8 lie on x = 1 and belong to
    // both bricks.
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 1; ++y)
            for (int z = 0; z <= 1; ++z) model.AddNode(1 + 4 * x + 2 * y + z, Vec3D(x, y, z), 0);
    // The shared plane is face 1 (x high) of this brick and face 0 (x low) of the next, so it has
    // the two keys 11 and 20.
    model.AddElem(1, 1, FemModel::kBrick8, Ids({1, 2, 3, 4, 5, 6, 7, 8}));
    model.AddElem(2, 1, FemModel::kBrick8, Ids({5, 6, 7, 8, 9, 10, 11, 12}));
}

IdSet* NodeSet(FemModel& model, const char* name, const List<int>& ids)
{
    IdSet* set = model.GetOrAddNodeSet(name);
    set->AddIds(ids, false);
    return set;
}

// ----- Faces of node sets -----

TEST(FacesOfNodeSets, TwoBricksByHand)
{
    struct Case {
        const char* what;
        List<int> nodes;
        std::initializer_list<int> faces;
    };
    // A face counts only when all its nodes are in the set. In the case of both ends, the left
    // brick's face y = 0 has nodes 1, 2, 5 and 6; 5 and 6 are missing, so only the end faces 10
    // and 21 remain.
    const Case cases[] = {
        {"shared plane x = 1: one key per element", Ids({5, 6, 7, 8}), {11, 20}},
        {"plane y = 0", Ids({1, 2, 5, 6, 9, 10}), {12, 22}},
        {"plane z = 0", Ids({1, 3, 5, 7, 9, 11}), {14, 24}},
        {"both ends", Ids({1, 2, 3, 4, 9, 10, 11, 12}), {10, 21}},
        {"three of four corners", Ids({5, 6, 7}), {}},
        {"one corner of each face", Ids({1, 12}), {}},
        {"every node", Ids({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
         {10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24, 25}},
        {"unknown nodes", Ids({40, 41}), {}},
    };
    // Each case gets a fresh model, so nothing picked by an earlier case can remain in the set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        BuildTwoBricks(model);
        const IdSet* set = NodeSet(model, "picked", c.nodes);
        // An 8-node brick has no mid-side nodes, so testing every face node and testing only the
        // corners must give the same faces.
        ExpectKeys(model.FindFacesOfNodeSet(*set), c.faces);
        ExpectKeys(set->FindFacesWithCornersInSet(), c.faces);
        // The search brings the node-to-element maps up to date itself; the test never asks for
        // that.
        EXPECT_TRUE(model.derivedTablesCurrent);
    }
}

// The ids may come in any order, but their number must equal the face's node count.
TEST(FindFaceByNodes, TwoBricksByHand)
{
    // The -7 values are what the outputs are preset to, so they show that a failed search leaves
    // both outputs alone.
    struct Case {
        const char* what;
        List<int> nodes;
        bool found;
        int elem, face;
    };
    // Candidates come from the elements at the first id only. Nodes 1, 2, 9 and 10 start at
    // element 1, none of whose faces contains 9 or 10; an unknown first id gives no candidates at
    // all.
    const Case cases[] = {
        {"left end, any order", Ids({4, 1, 3, 2}), true, 1, 0},
        {"right end", Ids({9, 10, 11, 12}), true, 2, 1},
        {"top of the right brick", Ids({6, 8, 10, 12}), true, 2, 5},
        {"three corners only", Ids({5, 6, 7}), false, -7, -7},
        {"five nodes", Ids({1, 2, 3, 4, 5}), false, -7, -7},
        {"corners of two elements", Ids({1, 2, 9, 10}), false, -7, -7},
        {"unknown node", Ids({40, 1, 2, 3}), false, -7, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        BuildTwoBricks(model);
        int elem = -7, face = -7;
        EXPECT_EQ(model.FindFaceByNodes(c.nodes, elem, face), c.found);
        EXPECT_EQ(elem, c.elem);
        EXPECT_EQ(face, c.face);
    }
    // A face two elements share is found as a face of one of them.
    FemModel model;
    BuildTwoBricks(model);
    int elem = -7, face = -7;
    ASSERT_TRUE(model.FindFaceByNodes(Ids({5, 6, 7, 8}), elem, face));
    // Either answer is right, as it depends on which element is listed first at node 5.
    EXPECT_TRUE((elem == 1 && face == 1) || (elem == 2 && face == 0)) << elem << " " << face;
}

// The test puts no ids into this set itself, yet it must behave as if it held every node of the
// model.
TEST(FacesOfNodeSets, WholeModelSetCoversEveryFace)
{
    FemModel model;
    BuildTwoBricks(model);
    const IdSet* all = model.GetOrAddNodeSet("all_nodes");
    ExpectKeys(model.FindFacesOfNodeSet(*all), {10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24, 25});
    ExpectKeys(all->FindFacesWithCornersInSet(), {10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24, 25});
}

TEST(FacesOfNodeSets, CornersOrEveryNodeOfQuadraticFaces)
{
    // One 10-node tetrahedron, element 7, nodes 1..10 in local order: face 0 has corners
    // 1, 2, 3 and mid-side nodes 5, 6, 7.
    FemModel model;
    // The nodes lie on one line, giving the element no volume, which does not matter here because
    // faces are found through node ids alone.
    for (int id = 1; id <= 10; ++id) model.AddNode(id, Vec3D(id, 0.0, 0.0), 0);
    model.AddElem(7, 1, FemModel::kTet10, Ids({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // The same three ids give two answers: the corner test accepts face 0, while the full test
    // misses mid-side nodes 5, 6 and 7.
    const IdSet* corners = NodeSet(model, "corners", Ids({1, 2, 3}));
    ExpectKeys(corners->FindFacesWithCornersInSet(), {70});
    ExpectKeys(model.FindFacesOfNodeSet(*corners), {});

    const IdSet* whole = NodeSet(model, "whole", Ids({1, 2, 3, 5, 6, 7}));
    ExpectKeys(whole->FindFacesWithCornersInSet(), {70});
    ExpectKeys(model.FindFacesOfNodeSet(*whole), {70});
}

// An element without a solid class has no face table and is skipped, even though the set holds all
// its nodes.
TEST(FacesOfNodeSets, OtherElementsHaveNoFaces)
{
    FemModel model;
    BuildTwoBricks(model);
    for (int id = 20; id <= 23; ++id) model.AddNode(id, Vec3D(), 0);
    model.AddOtherElem(30, 1, Ids({20, 21, 22, 23}));
    const IdSet* set = NodeSet(model, "loose", Ids({20, 21, 22, 23}));
    ExpectKeys(model.FindFacesOfNodeSet(*set), {});
    ExpectKeys(set->FindFacesWithCornersInSet(), {});

    // A set created on its own has no model pointer, so the corner search returns an empty result
    // before it looks at any ids.
    IdSet detached;
    detached.AddIds(Ids({5, 6, 7, 8}), false);
    ExpectKeys(detached.FindFacesWithCornersInSet(), {});   // no model to ask
}

// The first search builds the maps and the removal makes them out of date. The second search must
// not report key 20 of the removed element, although the set still holds the same ids.
TEST(FacesOfNodeSets, StaleMapsAreRebuiltFirst)
{
    FemModel model;
    BuildTwoBricks(model);
    const IdSet* set = NodeSet(model, "x1", Ids({5, 6, 7, 8}));
    ExpectKeys(model.FindFacesOfNodeSet(*set), {11, 20});
    model.RemoveElem(2);
    ExpectKeys(model.FindFacesOfNodeSet(*set), {11});
}

// ----- Nodes of faces and sets -----

TEST(NodesOfSets, FaceNodeIds)
{
    FemModel model;
    BuildTwoBricks(model);
    ExpectKeys(model.GetFaceNodeIds(1, 1), {5, 6, 7, 8});
    // Face 3 is y = high, which takes local positions 2, 3, 6 and 7 of the brick, here nodes 7, 8,
    // 11 and 12.
    ExpectKeys(model.GetFaceNodeIds(2, 3), {7, 8, 11, 12});
    ExpectKeys(model.GetFaceNodeIds(2, 6), {});    // a brick has six faces
    ExpectKeys(model.GetFaceNodeIds(99, 0), {});   // no such element
}

TEST(NodesOfSets, SurfaceSetNodes)
{
    // The test adds no nodes, because the ids are read from the elements' node lists.
    FemModel model;
    // Element 123, a brick on nodes 101..108: face 4 is local (0, 2, 6, 4), face 5 (1, 5, 7, 3).
    model.AddElem(123, 1, FemModel::kBrick8, Ids({101, 102, 103, 104, 105, 106, 107, 108}));
    // Element -4 on nodes 201..208: its face 4 has the key -4 * 10 + 4 = -36.
    model.AddElem(-4, 1, FemModel::kBrick8, Ids({201, 202, 203, 204, 205, 206, 207, 208}));

    struct Case {
        const char* what;
        List<int> keys;
        std::initializer_list<int> nodes;
    };
    // Nodes are gathered by id, so shared ones count once: faces 0 and 2 have four nodes each and
    // meet in 101 and 102, which leaves six. Key 1239 asks for face 9 of a brick and 9990 for an
    // element that does not exist; both add nothing.
    const Case cases[] = {
        {"faces 4 and 5", Ids({1234, 1235}), {101, 103, 105, 107, 102, 104, 106, 108}},
        {"faces 0 and 2 share an edge", Ids({1230, 1232}), {101, 102, 103, 104, 105, 106}},
        {"the same face twice", Ids({1234, 1234}), {101, 103, 105, 107}},
        {"negative element id", Ids({-36}), {201, 203, 205, 207}},
        {"no such face or element", Ids({1239, 9990}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IdSet* set = model.NewSurfSet("faces");
        set->AddIds(c.keys, true);
        ExpectKeys(set->GetSurfSetNodeIds(), c.nodes);
    }
}

// Expects the nodes of solid elements only, each listed once even where two elements share it.
TEST(NodesOfSets, ElementSetNodes)
{
    FemModel model;
    BuildTwoBricks(model);
    for (int id = 20; id <= 21; ++id) model.AddNode(id, Vec3D(), 0);
    model.AddOtherElem(30, 1, Ids({20, 21}));

    IdSet* right = model.NewElemSet("right");
    right->AddIds(Ids({2}), false);
    ExpectKeys(right->GetElemSetNodeIds(), {5, 6, 7, 8, 9, 10, 11, 12});

    IdSet* both = model.NewElemSet("both");
    both->AddIds(Ids({1, 2, 30}), false);   // the other element has no place here
    ExpectKeys(both->GetElemSetNodeIds(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});

    // As with the set of all nodes, no ids are added here. Nodes 20 and 21 stay out because they
    // belong only to element 30.
    const IdSet* all = model.NewElemSet("all_elements");
    ExpectKeys(all->GetElemSetNodeIds(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
}

// ----- Crack face by corners -----

void AddCrackFace(FemModel& model, int faceKey, const List<int>& nodeIds)
{
    // Splitting the key by division and remainder suits the positive keys used here; for a
    // negative one such as -36 it would give neither the element nor the face.
    model.crackFaces.Insert(faceKey, FemModel::CrackFace(faceKey / 10, faceKey % 10, nodeIds, 1));
    for (const int nodeId : nodeIds) {
        List<int>* keys = model.nodeCrackFaceMap.Lookup(nodeId);
        if (keys == nullptr) {
            model.nodeCrackFaceMap.Insert(nodeId, List<int>());
            keys = model.nodeCrackFaceMap.Lookup(nodeId);
        }
        // The search starts from the key list of the first node given and then looks up the
        // record, so both tables have to be filled.
        keys->AppendUnique(faceKey);
    }
}

// A match needs the first id to be a corner and the other two to be the next two corners, in
// either order.
TEST(FindCrackFaceByCorners, Cases)
{
    FemModel model;
    // Node 3 belongs to faces 50 and 60, so a search starting there has to pass over the one that
    // does not match.
    AddCrackFace(model, 50, Ids({1, 2, 3}));
    AddCrackFace(model, 60, Ids({3, 4, 5, 6}));
    AddCrackFace(model, 70, Ids({7, 8, 9, 71, 72, 73}));            // corners 7, 8, 9
    AddCrackFace(model, 80, Ids({10, 11, 12, 13, 81, 82, 83, 84}));  // corners 10 .. 13

    struct Case {
        const char* what;
        List<int> nodes;
        int faceKey;   // 0: none
    };
    // Up to four nodes are all corners; with more, the first half are. For 12, 13, 10 on face 80
    // the start is position 2, and the following positions 3 and (2 + 2) % 4 = 0 hold 13 and 10.
    // For 3, 4, 6 on face 60 the corners after 3 are 4 and 5, so it fails.
    const Case cases[] = {
        {"triangle in order", Ids({1, 2, 3}), 50},
        {"triangle reversed", Ids({1, 3, 2}), 50},
        {"triangle from its second corner", Ids({2, 3, 1}), 50},
        {"quadrilateral in order", Ids({3, 4, 5}), 60},
        {"quadrilateral, the two corners swapped", Ids({3, 5, 4}), 60},
        {"quadrilateral skipping a corner", Ids({3, 4, 6}), 0},
        {"six-node triangle", Ids({8, 9, 7}), 70},
        {"eight-node quadrilateral wrapping round", Ids({12, 13, 10}), 80},
        {"a mid-side node is no corner", Ids({71, 8, 9}), 0},
        {"not a crack-face node", Ids({99, 1, 2}), 0},
        {"extra ids are not read", Ids({1, 2, 3, 99}), 50},
        {"fewer than three ids", Ids({1, 2}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FemModel::CrackFace* found = model.FindCrackFaceByCorners(c.nodes);
        if (c.faceKey == 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            // Comparing addresses shows that the result is the stored record itself and not a
            // copy.
            EXPECT_EQ(found, model.crackFaces.Lookup(c.faceKey));
        }
        // The const and non-const overloads must agree, also when nothing is found.
        const FemModel& constModel = model;
        EXPECT_EQ(constModel.FindCrackFaceByCorners(c.nodes), found);
    }
}

}  // namespace
