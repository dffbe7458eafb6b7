/*
 * Checks which node ids the model's collecting methods put into a table, and with which values.
 * The methods differ in how they treat a table that already holds entries: mid-side and set nodes
 * keep them, nodes of conditions and of named surfaces or sets overwrite them, and auxiliary nodes
 * empty the table first. Many tests therefore put in an entry with an odd value before the call
 * and look at it afterwards. The last group also checks a change to the model itself, since
 * collecting auxiliary nodes can move nodes to the reference nodes, and HasUnusedNodes relies on
 * that call.
 */
#include <initializer_list>

#include <gtest/gtest.h>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;
using BoundCond = FemModel::BoundCond;
using IdSet = FemModel::IdSet;

List<int> Ids(std::initializer_list<int> ids) { return List<int>(ids); }

// Both ends are included, and each node gets a position of its own.
void AddNodes(FemModel& model, int first, int last)
{
    for (int id = first; id <= last; ++id) model.AddNode(id, Vec3D(id, 2.0 * id, -id), 0);
}

// Exactly these keys, each with the given value.
void ExpectSet(const Dict<int, int>& set, std::initializer_list<int> ids, int value)
{
    // With equal counts and every listed id present there can be no extra key, provided the list
    // repeats no id.
    EXPECT_EQ(set.Count(), static_cast<int>(ids.size()));
    for (const int id : ids) {
        const int* found = set.Lookup(id);
        if (found == nullptr) {
            // Reports the missing id and goes on, so one run names all of them and the null
            // pointer is never read.
            ADD_FAILURE() << "id " << id << " missing";
        } else {
            EXPECT_EQ(*found, value) << "id " << id;
        }
    }
}

// Two 4-node tetrahedra 1 (nodes 1-4) and 2 (nodes 2-5); face 0 of tetrahedron 1 holds the
// corners at positions 0, 1, 2: nodes 1, 2, 3.
void TwoTets(FemModel& model)
{
    // The two tetrahedra share nodes 2, 3 and 4; node 1 belongs to the first only and node 5 to
    // the second only.
    AddNodes(model, 1, 5);
    model.AddElem(1, 1, FemModel::kTet4, Ids({1, 2, 3, 4}));
    model.AddElem(2, 1, FemModel::kTet4, Ids({2, 3, 4, 5}));
}

// ----- Mid-side nodes -----

TEST(FemEditMidsideNodes, PositionsPerQuadraticType)
{
    FemModel model;
    List<int> tet10;
    // Each id is a base for the element plus the position, so an expected id shows where it came
    // from: 104 is position 4 of the first element, 219 position 19 of the second. No nodes are
    // added, since the method reads only the elements' node lists.
    for (int i = 0; i < 10; ++i) tet10.Append(100 + i);
    model.AddElem(1, 1, FemModel::kTet10, tet10);
    List<int> brick20;
    for (int i = 0; i < 20; ++i) brick20.Append(200 + i);
    model.AddElem(2, 1, FemModel::kBrick20, brick20);
    model.AddElem(3, 1, FemModel::kSurfTriangle6, Ids({300, 301, 302, 303, 304, 305}));
    model.AddElem(4, 1, FemModel::kQuad8, Ids({400, 401, 402, 403, 404, 405, 406, 407}));
    // The 4-node tetrahedron and the 8-node brick have no mid-side range and are passed over.
    model.AddElem(5, 1, FemModel::kTet4, Ids({500, 501, 502, 503}));
    model.AddElem(6, 1, FemModel::kBrick8, Ids({600, 601, 602, 603, 604, 605, 606, 607}));
    // Held in the table of other elements, which the mid-side walk does not visit.
    model.AddOtherElem(7, 1, Ids({700, 701, 702}));

    Dict<int, int> set;
    model.CollectMidsideNodes(set);
    ExpectSet(set,
              {104, 105, 106, 107, 108, 109, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 303, 304,
               305, 404, 405, 406, 407},
              0);
}

TEST(FemEditMidsideNodes, LinearModelGivesNothingAndPresentIdsKeepTheirValue)
{
    FemModel model;
    TwoTets(model);
    Dict<int, int> set;
    model.CollectMidsideNodes(set);
    EXPECT_EQ(set.Count(), 0);

    model.AddElem(3, 1, FemModel::kPyramid13, Ids({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    model.AddElem(4, 1, FemModel::kWedge15, Ids({1, 2, 3, 4, 5, 6, 20, 21, 22, 23, 24, 25, 26, 27, 28}));
    // Pyramid positions 5 to 12 hold nodes 6 to 13, wedge positions 6 to 14 nodes 20 to 28;
    // node 6 was there before and keeps its value.
    set.Insert(6, 42);
    model.CollectMidsideNodes(set);
    EXPECT_EQ(*set.Lookup(6), 42);
    // ExpectSet wants one value for all keys, so the entry with 42 is checked by itself and taken
    // out first.
    set.Remove(6);
    ExpectSet(set, {7, 8, 9, 10, 11, 12, 13, 20, 21, 22, 23, 24, 25, 26, 27, 28}, 0);
}

TEST(FemEditMidsideNodes, MarkersOfAbsentNodesAreNoIds)
{
    FemModel model;
    // The mid-side positions 4 to 9 hold 5, -1, 0, 8, -1 and 10. The markers 0 and -1 are dropped
    // and the rest collected; the corners 1 to 4 lie before the range.
    model.AddElem(1, 1, FemModel::kTet10, Ids({1, 2, 3, 4, 5, -1, 0, 8, -1, 10}));
    Dict<int, int> set;
    model.CollectMidsideNodes(set);
    ExpectSet(set, {5, 8, 10}, 0);
}

// ----- Nodes under boundary conditions -----

TEST(FemEditBcNodes, TemperaturesAndRotationalVelocityAddNothing)
{
    // The set holds two nodes and the target kind is one that is collected, so a type that was not
    // skipped would give a count of 2.
    for (const int type : {16, 17, 18, 24}) {
        SCOPED_TRACE(type);
        FemModel model;
        TwoTets(model);
        const int setId = model.GetOrAddNodeSet("held")->id;
        model.FindNodeSet("held")->AddIds(Ids({1, 2}), false);
        model.AddBoundCond(type, BoundCond::kTargetNodeSet, setId, BoundCond::kX);
        Dict<int, int> set;
        model.CollectBcNodes(set);
        EXPECT_EQ(set.Count(), 0);
    }
}

TEST(FemEditBcNodes, EachTargetKindAddsItsNodesOverwriting)
{
    FemModel model;
    TwoTets(model);
    IdSet* held = model.GetOrAddNodeSet("held");
    held->AddIds(Ids({1, 2}), true);
    model.AddBoundCond(BoundCond::kDisp, BoundCond::kTargetNodeSet, held->id, BoundCond::kX);
    Dict<int, int> set;
    // Node 2 starts with 9 and must end with 0: conditions insert with an explicit value over what
    // is there, unlike the mid-side walk.
    set.Insert(2, 9);
    model.CollectBcNodes(set);
    ExpectSet(set, {1, 2}, 0);

    // Face 0 of tetrahedron 2 holds nodes 2, 3, 4; face 0 of tetrahedron 1 nodes 1, 2, 3.
    IdSet* faces = model.NewSurfSet("faces");
    // A surface set holds face keys, each one int made from an element id and a face index, which
    // the collecting code takes apart again.
    faces->AddIds(Ids({FemModel::FaceKey(2, 0)}), false);
    model.AddBoundCond(22, BoundCond::kTargetSurfSet, faces->id);
    IdSet* surfFaces = model.NewSurfSet("surfFaces");
    surfFaces->AddIds(Ids({FemModel::FaceKey(1, 0)}), false);
    FemModel::Surface* surface = model.AddSurface(1, "surf", FemModel::Surface::kElementBased);
    surface->AddSetId(surfFaces->id);
    // This target goes by way of the surface's name: CollectBcNodes passes it to
    // CollectNamedNodes, which looks the surface up again and walks its sets.
    model.AddBoundCond(22, BoundCond::kTargetSurface, 1);
    // An element-set target names no nodes here.
    model.NewElemSet("elems")->AddIds(Ids({2}), false);
    model.AddBoundCond(BoundCond::kDisp, BoundCond::kTargetElemSet, model.FindElemSet("elems")->id, BoundCond::kX);

    // All the conditions are still in the model, the first one included. Together they give 1, 2
    // from the node set, 2, 3, 4 from the surface set and 1, 2, 3 from the surface; the 9 entered
    // for node 4 is overwritten.
    set.Clear();
    set.Insert(4, 9);
    model.CollectBcNodes(set);
    ExpectSet(set, {1, 2, 3, 4}, 0);
}

TEST(FemEditBcNodes, WholeModelNodeSetYieldsEveryNode)
{
    FemModel model;
    TwoTets(model);
    // Node 9 belongs to no element, and the whole-model set has to yield it all the same.
    model.AddNode(9, Vec3D(), 0);
    model.AddBoundCond(BoundCond::kDisp, BoundCond::kTargetNodeSet, model.GetOrAddNodeSet("all_nodes")->id,
                       BoundCond::kZ);
    Dict<int, int> set;
    model.CollectBcNodes(set);
    ExpectSet(set, {1, 2, 3, 4, 5, 9}, 0);
}

// ----- Nodes of a named surface or node set -----

TEST(FemEditNamedNodes, NodeBasedSurfaceSkipsMissingSets)
{
    FemModel model;
    TwoTets(model);
    IdSet* a = model.GetOrAddNodeSet("a");
    a->AddIdValue(3, 33);   // paired values do not travel through a surface
    FemModel::Surface* surface = model.AddSurface(4, "nodeSurf", FemModel::Surface::kNodeBased);
    // The missing set comes first on purpose: it must be skipped and the walk go on, or node 3 of
    // the second set would be lost.
    surface->AddSetId(77);   // no such node set
    surface->AddSetId(a->id);
    Dict<int, int> set;
    model.CollectNamedNodes("nodeSurf", set);
    ExpectSet(set, {3}, 0);
}

TEST(FemEditNamedNodes, ElementBasedSurfaceTakesFaceNodes)
{
    FemModel model;
    TwoTets(model);
    IdSet* faces = model.NewSurfSet("faces");
    // Face 1 of tetrahedron 2 holds positions 1, 3, 2: nodes 3, 5, 4. Keys of a missing element
    // or of a face the element does not have name no nodes.
    faces->AddIds(Ids({FemModel::FaceKey(2, 1), FemModel::FaceKey(9, 0), FemModel::FaceKey(1, 6)}), false);
    FemModel::Surface* surface = model.AddSurface(2, "elemSurf", FemModel::Surface::kElementBased);
    surface->AddSetId(faces->id);
    surface->AddSetId(55);   // no such surface set
    Dict<int, int> set;
    // Node 5 is on the face as well, so its 8 must be replaced by 0.
    set.Insert(5, 8);
    // Key (9, 0) is dropped because no element 9 is found, and key (1, 6) by HasFace, since a
    // tetrahedron has four faces. That test has to come before AddElemFaceNodes is asked for the
    // face.
    model.CollectNamedNodes("elemSurf", set);
    ExpectSet(set, {3, 4, 5}, 0);
}

TEST(FemEditNamedNodes, NodeSetGivesPairedValuesOrMinusOne)
{
    FemModel model;
    TwoTets(model);
    IdSet* paired = model.GetOrAddNodeSet("paired");
    paired->AddIdValue(1, 11);
    paired->AddIdValue(2, 12);
    model.GetOrAddNodeSet("list")->AddIds(Ids({3, 4}), true);

    Dict<int, int> set;
    // A node set read by its own name passes on the value the iterator reports, whereas the same
    // set reached through a surface gives 0.
    model.CollectNamedNodes("paired", set);
    EXPECT_EQ(set.Count(), 2);
    EXPECT_EQ(*set.Lookup(1), 11);
    EXPECT_EQ(*set.Lookup(2), 12);

    // CollectNamedNodes adds to the table without emptying it, so the test clears it between
    // calls.
    set.Clear();
    model.CollectNamedNodes("list", set);
    ExpectSet(set, {3, 4}, -1);

    set.Clear();
    // A name that is neither a surface nor a node set adds nothing.
    model.CollectNamedNodes("neither", set);
    EXPECT_EQ(set.Count(), 0);
}

TEST(FemEditNamedNodes, SurfaceNameWinsOverNodeSetName)
{
    FemModel model;
    TwoTets(model);
    model.GetOrAddNodeSet("both")->AddIds(Ids({5}), false);
    IdSet* other = model.GetOrAddNodeSet("other");
    other->AddIds(Ids({1}), false);
    // The surface leads to node 1 and the node set of the same name holds node 5. Surface names
    // are looked up first and the method returns there, so the two are never combined.
    model.AddSurface(1, "both", FemModel::Surface::kNodeBased)->AddSetId(other->id);
    Dict<int, int> set;
    model.CollectNamedNodes("both", set);
    ExpectSet(set, {1}, 0);
}

TEST(FemEditSetNodes, KeysOnlyAndEarlierEntriesKept)
{
    FemModel model;
    TwoTets(model);
    IdSet* paired = model.GetOrAddNodeSet("paired");
    paired->AddIdValue(1, 11);
    paired->AddIdValue(2, 12);
    IdSet* faces = model.NewSurfSet("faces");
    faces->AddIds(Ids({FemModel::FaceKey(2, 1)}), false);   // nodes 3, 5, 4
    model.AddSurface(2, "elemSurf", FemModel::Surface::kElementBased)->AddSetId(faces->id);

    Dict<int, int> set;
    set.Insert(2, 7);   // an entry made before keeps its value
    // CollectSetNodes gathers into a table of its own and then inserts the keys alone. Had it
    // passed the caller's table on to CollectNamedNodes, nodes 1 and 2 would hold 11 and 12.
    model.CollectSetNodes("paired", set);
    EXPECT_EQ(set.Count(), 2);
    EXPECT_EQ(*set.Lookup(1), 0);   // no paired value travels
    EXPECT_EQ(*set.Lookup(2), 7);

    set.Clear();
    model.CollectSetNodes("elemSurf", set);
    ExpectSet(set, {3, 4, 5}, 0);

    set.Clear();
    model.CollectSetNodes("neither", set);
    EXPECT_EQ(set.Count(), 0);
}

// ----- Connection nodes -----

TEST(FemEditConnectionNodes, CrackSurfacesLeftOutByFirstSixLetters)
{
    struct Case {
        const char* surfaceName;
        bool collected;
    };
    // The prefix is "crack_" in upper or lower case. "crackle" has another sixth letter,
    // "my_crack_" has the prefix elsewhere than at the start, and "crack" is one character short,
    // so all three are collected.
    const Case cases[] = {{"Crack_Top", false}, {"crack_face_1", false}, {"CRACK_", false},
                          {"crackle", true},    {"my_crack_", true},     {"crack", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surfaceName);
        FemModel model;
        TwoTets(model);
        IdSet* nodes = model.GetOrAddNodeSet("nodes");
        nodes->AddIds(Ids({2}), false);
        model.AddSurface(1, c.surfaceName, FemModel::Surface::kNodeBased)->AddSetId(nodes->id);
        // The other side names no surface and no node set; it adds nothing, which leaves the count
        // to the surface under test.
        model.SetContactPair("pair", c.surfaceName, "missing");
        Dict<int, int> set;
        model.CollectConnectionNodes(set);
        EXPECT_EQ(set.Contains(2), c.collected);
        EXPECT_EQ(set.Count(), c.collected ? 1 : 0);
    }
}

TEST(FemEditConnectionNodes, TiesPairsAndRigidBodySets)
{
    FemModel model;
    AddNodes(model, 1, 9);
    // Makes a node-based surface over a set with a single node, so each collected id shows which
    // surface was read.
    auto surfaceOf = [&](const char* name, int surfaceId, int node) {
        IdSet* set = model.GetOrAddNodeSet(String::Format("%s_set", name));
        set->AddIds(Ids({node}), false);
        model.AddSurface(surfaceId, name, FemModel::Surface::kNodeBased)->AddSetId(set->id);
    };
    surfaceOf("tieMain", 1, 1);
    surfaceOf("tieMate", 2, 2);
    surfaceOf("pairMain", 3, 3);
    surfaceOf("pairMate", 4, 4);
    FemModel::Tie* tie = model.NewTie("tie");
    tie->mainSurfaces.Append("tieMain");
    tie->mateSurfaces.Append("tieMate");
    model.SetContactPair("pair", "pairMain", "pairMate");
    model.GetOrAddNodeSet("pins")->AddIds(Ids({5}), false);
    model.GetOrAddNodeSet("tied")->AddIds(Ids({6}), false);
    FemModel::RigidBody* body = model.AddRigidBody(1);
    body->pinNodeSet = "pins";
    body->tieNodeSet = "tied";
    FemModel::RigidBody* loose = model.AddRigidBody(2);
    // A rigid body may name a set the model does not have; NamedNodeSet then gives null and the
    // name is passed over.
    loose->pinNodeSet = "no_such_set";

    Dict<int, int> set;
    model.CollectConnectionNodes(set);
    // Surfaces give 0; node sets read by name give their paired values, -1 for plain ids.
    EXPECT_EQ(set.Count(), 6);
    // A missing id is turned into 99, which makes the check fail with that id instead of reading a
    // null pointer.
    for (const int id : {1, 2, 3, 4}) EXPECT_EQ(set.Contains(id) ? *set.Lookup(id) : 99, 0) << id;
    for (const int id : {5, 6}) EXPECT_EQ(set.Contains(id) ? *set.Lookup(id) : 99, -1) << id;
}

// ----- Auxiliary nodes and the orphan-node test -----

TEST(FemEditAuxiliaryNodes, ElementlessCoupledNodesBecomeReferenceNodes)
{
    FemModel model;
    TwoTets(model);
    // No element uses node 8. Its last argument and the value set below are there to show what is
    // lost in the move: AddRefNode is given only the id and the position.
    model.AddNode(8, Vec3D(1.5, -2.0, 4.25), 3);
    FemModel::SetIntValue(model.FindNode(8)->values.Ensure(), "keep", 1);
    // Node 2 is used by both tetrahedra and node 8 by none, so one set covers both outcomes.
    model.GetOrAddNodeSet("coupled")->AddIds(Ids({8, 2}), false);
    model.AddCoupledNodeSet(1, "coupled");
    const int highestNode = model.highestIds.node;

    Dict<int, int> set;
    set.Insert(99, 5);   // emptied first
    model.CollectAuxiliaryNodes(set);
    // Both nodes are collected, whether moved or not: the id goes into the table before the code
    // decides on the move.
    ExpectSet(set, {2, 8}, 0);
    EXPECT_FALSE(model.HasNode(8));
    const FemModel::Node* ref = model.FindRefNode(8);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->position, Vec3D(1.5, -2.0, 4.25));
    EXPECT_EQ(ref->coordSys, 0);
    EXPECT_FALSE(ref->values);
    EXPECT_TRUE(model.HasNode(2));   // used by the tetrahedra: stays a node
    EXPECT_FALSE(model.FindRefNode(2));
    EXPECT_EQ(model.highestIds.node, highestNode);

    // A second call finds nothing more to move.
    model.CollectAuxiliaryNodes(set);
    ExpectSet(set, {2, 8}, 0);
    // Node 8 is already a reference node, so the second call inserts its id and stops before
    // AddRefNode.
    EXPECT_EQ(model.refNodes.Count(), 1);
}

TEST(FemEditAuxiliaryNodes, LowAndHighSetsAreCollectedNotMoved)
{
    FemModel model;
    AddNodes(model, 1, 6);
    model.GetOrAddNodeSet("low")->AddIds(Ids({1, 2}), false);
    model.GetOrAddNodeSet("high")->AddIds(Ids({3}), false);
    model.GetOrAddNodeSet("single")->AddIds(Ids({6}), false);
    model.AddCoupledNodeSet(1, "low", "high");
    FemModel::CoupledNodeSet* single = model.AddCoupledNodeSet(2, "single");
    // With the low and high names empty only nodeSet is read, and that is the one name whose nodes
    // may be moved.
    single->lowNodeSet = "";
    single->highNodeSet = "";

    Dict<int, int> set;
    model.CollectAuxiliaryNodes(set);
    ExpectSet(set, {1, 2, 3, 6}, 0);
    // No element uses these nodes either; they stay because they come from the low and high sets.
    // Node 6, from the single set, goes.
    for (const int id : {1, 2, 3}) EXPECT_TRUE(model.HasNode(id)) << id;
    EXPECT_FALSE(model.HasNode(6));
    EXPECT_NE(model.FindRefNode(6), nullptr);
}

TEST(FemEditAuxiliaryNodes, OtherElementsEquationsAndConstraints)
{
    FemModel model;
    AddNodes(model, 1, 12);
    model.AddOtherElem(50, 1, Ids({1, 2}));
    FemModel::Equation equation;
    equation.id = 1;
    equation.nodes = Ids({3, 4});
    model.equations.Insert(1, equation);
    FemModel::Constraint* constraint = model.AddConstraint(1, FemModel::Constraint::kRbe2);
    // A constraint has three node lists, and each gets ids of its own here, so a list left unread
    // would show as a missing id.
    constraint->nodes = Ids({5});
    constraint->secondNodes = Ids({6, 7});
    constraint->thirdNodes = Ids({8});

    Dict<int, int> set;
    model.CollectAuxiliaryNodes(set);
    ExpectSet(set, {1, 2, 3, 4, 5, 6, 7, 8}, 0);
    // No coupled set exists, so no node is moved; nodes 9 to 12 are named by nothing and are not
    // collected.
    EXPECT_EQ(model.nodes.Count(), 12);
}

TEST(FemEditAuxiliaryNodes, HasUnusedNodes)
{
    FemModel model;
    TwoTets(model);
    // The tetrahedra use all five nodes.
    EXPECT_FALSE(model.HasUnusedNodes());

    model.AddNode(20, Vec3D(), 0);   // named by nothing
    EXPECT_TRUE(model.HasUnusedNodes());

    FemModel::Equation equation;
    equation.nodes = Ids({20});
    model.equations.Insert(1, equation);
    // Node 20 is still in no element, but the equation now names it, which makes it an auxiliary
    // node.
    EXPECT_FALSE(model.HasUnusedNodes());

    // An element-less coupled node is moved to the reference nodes on the way.
    model.AddNode(21, Vec3D(), 0);
    model.GetOrAddNodeSet("pilot")->AddIds(Ids({21}), false);
    model.AddCoupledNodeSet(1, "pilot");
    // The question changes the model: node 21 leaves the node table while the auxiliary nodes are
    // collected. That has to happen before HasUnusedNodes walks the node table, because entries
    // are removed from it.
    EXPECT_FALSE(model.HasUnusedNodes());
    EXPECT_FALSE(model.HasNode(21));
    EXPECT_NE(model.FindRefNode(21), nullptr);
}

}  // namespace
