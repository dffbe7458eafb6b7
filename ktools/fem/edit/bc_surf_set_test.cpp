/*
 * Checks the surface set that MakeSurfSetFromNodeSet builds from the node set of a boundary
 * condition. Models of one or two tetrahedra keep the expected faces few enough to write out as
 * FaceKey(element, face). A face is expected only when all its nodes are in the node set, mid-side
 * nodes included. The tests also compare the model's shared state, namely the highest surface set
 * id, the table of sets and the table of names, so values needed from before a call are read
 * first.
 */
#include <initializer_list>

#include <gtest/gtest.h>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;
using BoundCond = FemModel::BoundCond;
using IdSet = FemModel::IdSet;

// Two 4-node tetrahedra 1 (nodes 1, 2, 3, 4) and 2 (nodes 1, 3, 2, 5) on the common face 1, 2, 3,
// face 0 of both; a pressure condition on node set "pressed" holding the given nodes.
BoundCond* PressedModel(FemModel& model, std::initializer_list<int> pressed)
{
    // The 1.0 keeps the division in floating point: node 2 lies at (2, 4, 0.5), whereas 1 / id
    // would give nodes 2 to 5 a z of 0.
    for (int id = 1; id <= 5; ++id) model.AddNode(id, Vec3D(id, id * id, 1.0 / id), 0);
    model.AddElem(1, 1, FemModel::kTet4, List<int>({1, 2, 3, 4}));
    // The common face is listed as 1, 3, 2 here and as 1, 2, 3 in element 1. Both are expected for
    // the node set {1, 2, 3}, so the node order must not matter.
    model.AddElem(2, 1, FemModel::kTet4, List<int>({1, 3, 2, 5}));
    IdSet* set = model.GetOrAddNodeSet("pressed");
    set->AddIds(List<int>(pressed), false);
    return model.AddBoundCond(22, BoundCond::kTargetNodeSet, set->id);
}

void ExpectKeys(const IdSet& set, std::initializer_list<int> keys)
{
    // The count catches keys that were not expected and the loop catches missing ones. Together
    // they test for equality as long as the listed keys are distinct.
    EXPECT_EQ(set.Count(), static_cast<int>(keys.size()));
    for (const int key : keys) EXPECT_TRUE(set.Contains(key)) << key;
}

TEST(FemEditSurfSetFromNodeSet, FacesOfTheNodeSetUnderTheGivenName)
{
    FemModel model;
    BoundCond* cond = PressedModel(model, {1, 2, 3});
    // A set made beforehand moves the counter on, so the new id has to follow an existing set.
    model.NewSurfSet("earlier");
    // Read before the call, because the call itself raises the counter.
    const int expectedId = model.highestIds.surfSet + 1;
    const int targetId = cond->targetId;

    // The node set is called "pressed" too; the lookup below goes to the surface sets' own name
    // table.
    const int id = cond->MakeSurfSetFromNodeSet("pressed");
    EXPECT_EQ(id, expectedId);
    EXPECT_EQ(model.highestIds.surfSet, id);
    const IdSet* set = model.FindSurfSet(id);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->name, "pressed");
    EXPECT_EQ(*model.surfSetNames.Lookup("pressed"), id);
    ExpectKeys(*set, {FemModel::FaceKey(1, 0), FemModel::FaceKey(2, 0)});
    EXPECT_EQ(set->flags & (IdSet::kOrderedList | IdSet::kRanges), 0u);   // hash form
    // The condition is not changed.
    EXPECT_EQ(cond->targetKind, BoundCond::kTargetNodeSet);
    EXPECT_EQ(cond->targetId, targetId);
}

TEST(FemEditSurfSetFromNodeSet, EmptyNameGivesTheDefaultName)
{
    FemModel model;
    // Only element 1 has all three nodes. Element 2 (1, 3, 2, 5) lacks node 4, so it adds no face.
    BoundCond* cond = PressedModel(model, {1, 2, 4});
    const int id = cond->MakeSurfSetFromNodeSet(String());
    const IdSet* set = model.FindSurfSet(id);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->name, String::Format("surf_set_%d", id));
    ExpectKeys(*set, {FemModel::FaceKey(1, 3)});   // face 3: positions 0, 3, 1
}

TEST(FemEditSurfSetFromNodeSet, NoCompleteFaceGivesAnEmptySetWithANewId)
{
    FemModel model;
    // Two nodes make an edge at most, while a face of a 4-node tetrahedron needs three. The result
    // is still a stored set with a valid id, not -1.
    BoundCond* cond = PressedModel(model, {1, 2});
    const int first = cond->MakeSurfSetFromNodeSet("p");
    ASSERT_NE(model.FindSurfSet(first), nullptr);
    EXPECT_EQ(model.FindSurfSet(first)->Count(), 0);

    // A second call makes a second set; the name now names it.
    const int second = cond->MakeSurfSetFromNodeSet("p");
    // The first call raised the counter although its set stayed empty, so the second gets the next
    // id.
    EXPECT_EQ(second, first + 1);
    EXPECT_NE(model.FindSurfSet(first), nullptr);
    EXPECT_EQ(*model.surfSetNames.Lookup("p"), second);
}

TEST(FemEditSurfSetFromNodeSet, QuadraticFaceNeedsItsMidsideNodesToo)
{
    FemModel model;
    // All ten nodes lie on one line, so no face has an area; the expected faces follow from node
    // ids alone.
    for (int id = 1; id <= 10; ++id) model.AddNode(id, Vec3D(id, 0, 0), 0);
    model.AddElem(1, 1, FemModel::kTet10, List<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    IdSet* corners = model.GetOrAddNodeSet("corners");
    corners->AddIds(List<int>({1, 2, 3}), false);
    IdSet* face = model.GetOrAddNodeSet("face");
    // Node n is at position n - 1 of the element, so face 0 has its corners at positions 0, 1, 2
    // and its mid-side nodes at 4, 5, 6.
    face->AddIds(List<int>({1, 2, 3, 5, 6, 7}), false);   // face 0 with its mid-side nodes
    BoundCond* onCorners = model.AddBoundCond(22, BoundCond::kTargetNodeSet, corners->id);
    BoundCond* onFace = model.AddBoundCond(22, BoundCond::kTargetNodeSet, face->id);

    EXPECT_EQ(model.FindSurfSet(onCorners->MakeSurfSetFromNodeSet("c"))->Count(), 0);
    ExpectKeys(*model.FindSurfSet(onFace->MakeSurfSetFromNodeSet("f")), {FemModel::FaceKey(1, 0)});
}

TEST(FemEditSurfSetFromNodeSet, OtherTargetsMakeNothing)
{
    FemModel model;
    PressedModel(model, {1, 2, 3});
    IdSet* faces = model.NewSurfSet("faces");
    BoundCond* onFaces = model.AddBoundCond(22, BoundCond::kTargetSurfSet, faces->id);
    BoundCond* onMissing = model.AddBoundCond(22, BoundCond::kTargetNodeSet, 99);
    // Taken after "faces" was made, so that only a set added by the refused calls could change the
    // count.
    const int sets = model.surfSets.Count();
    const int highest = model.highestIds.surfSet;
    EXPECT_EQ(onFaces->MakeSurfSetFromNodeSet("x"), -1);
    EXPECT_EQ(onMissing->MakeSurfSetFromNodeSet("y"), -1);
    EXPECT_EQ(BoundCond().MakeSurfSetFromNodeSet("z"), -1);   // in no model
    EXPECT_EQ(model.surfSets.Count(), sets);
    // The refusals return before a new id is chosen, so no id is used up.
    EXPECT_EQ(model.highestIds.surfSet, highest);
}

TEST(FemEditSurfSetFromNodeSet, SetStoredPastTheCounterIsNotReplaced)
{
    FemModel model;
    BoundCond* cond = PressedModel(model, {1, 2, 3});
    const int next = model.highestIds.surfSet + 1;
    // Inserting straight into the table leaves the counter where it was. The first id tried is
    // therefore already taken and the search has to step on: with the counter at 0 and a stray set
    // 1, the new set gets id 2.
    IdSet stray(next, "stray", IdSet::kSurfSetKind);
    stray.AddId(12345);
    model.surfSets.Insert(next, stray);

    const int id = cond->MakeSurfSetFromNodeSet("p");
    EXPECT_NE(id, next);
    // The key 12345 marks the stray set's content: finding it again shows that the set was neither
    // replaced nor emptied.
    EXPECT_TRUE(model.surfSets.Lookup(next)->Contains(12345));
    ExpectKeys(*model.FindSurfSet(id), {FemModel::FaceKey(1, 0), FemModel::FaceKey(2, 0)});
}

}  // namespace
