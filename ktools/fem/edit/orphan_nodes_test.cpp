/*
 * Builds small models in memory, runs RemoveUnusedNodes or CollapseToLinear on them and checks
 * which nodes, elements and faces are left. The removal tests give each kind of user its own node
 * ids, so a lost node points at the rule that dropped it. The collapse tests mostly take their
 * mid-side ids from CollectMidsideNodes, which has to run while the elements are still quadratic,
 * and hand them to CollapseToLinear. The pyramid fixture adds a loaded face, because a collapse
 * can renumber faces and the load must follow its corners.
 */
#include <initializer_list>

#include <gtest/gtest.h>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;
using IdSet = FemModel::IdSet;

List<int> Ids(std::initializer_list<int> ids) { return List<int>(ids); }

// Both ends are included. The nodes lie on one straight line, which is enough here because these
// tests compare ids and counts, not shapes.
void AddNodes(FemModel& model, int first, int last)
{
    for (int id = first; id <= last; ++id) model.AddNode(id, Vec3D(id, 0.5 * id, 0.0), 0);
}

// Takes a count where AddNodes takes a last id: Range(101, 10) gives 101 to 110.
List<int> Range(int first, int count)
{
    List<int> ids;
    for (int i = 0; i < count; ++i) ids.Append(first + i);
    return ids;
}

// ----- Orphan node removal -----

TEST(FemEditRemoveUnused, KeepsWhatSomethingNeedsAndRemovesTheRest)
{
    FemModel model;
    AddNodes(model, 1, 12);
    model.AddElem(1, 1, FemModel::kTet4, Ids({1, 2, 3, 4}));
    model.AddOtherElem(2, 1, Ids({5, 6}));   // a beam
    IdSet* copied = model.GetOrAddNodeSet("copied");
    copied->AddRange(7, 8, 1);
    // RemoveUnusedNodes looks for the presence of this name and does not read the 1. Without the
    // entry, nodes 7 and 8 would go the way of node 9.
    FemModel::SetIntValue(copied->values.Ensure(), "from_ncopy", 1);
    model.GetOrAddNodeSet("ordinary")->AddIds(Ids({9}), true);
    FemModel::Equation equation;
    equation.nodes = Ids({10});
    model.equations.Insert(1, equation);
    // Node 11 sits in the second node list alone, so it survives only if that list is walked as
    // well as the first.
    model.AddConstraint(1, FemModel::Constraint::kRbe2)->secondNodes = Ids({11});
    // Taken before the removal: node 12 holds the highest id and is removed, yet the mark must not
    // drop, or a later node could be given an id that the model has used.
    const int highest = model.highestIds.node;
    // Brings the derived tables up to date, so that the false flag checked below can come only
    // from the removal.
    model.BuildNodeElemMap();

    model.RemoveUnusedNodes();
    for (const int id : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11}) EXPECT_TRUE(model.HasNode(id)) << id;
    EXPECT_FALSE(model.HasNode(9));    // only an ordinary node set names it
    EXPECT_FALSE(model.HasNode(12));   // named by nothing
    EXPECT_EQ(model.nodes.Count(), 10);
    EXPECT_TRUE(model.FindNodeSet("ordinary")->Contains(9));   // the set keeps the id
    EXPECT_EQ(model.highestIds.node, highest);
    EXPECT_FALSE(model.derivedTablesCurrent);
}

// The flag is cleared inside the removal loop, once per removed node, so a call that finds nothing
// to remove must leave the derived tables valid.
TEST(FemEditRemoveUnused, ModelWithEveryNodeUsedIsUnchanged)
{
    FemModel model;
    AddNodes(model, 1, 5);
    model.AddElem(1, 1, FemModel::kTet4, Ids({1, 2, 3, 4}));
    model.AddElem(2, 1, FemModel::kTet4, Ids({2, 3, 4, 5}));
    model.BuildNodeElemMap();
    model.RemoveUnusedNodes();
    EXPECT_EQ(model.nodes.Count(), 5);
    EXPECT_TRUE(model.derivedTablesCurrent);
}

// Neither set carries the from_ncopy value, so nodes 1 and 2 stay only because the coupling names
// their sets.
TEST(FemEditRemoveUnused, CoupledNodeSetsKeepTheirNodes)
{
    FemModel model;
    AddNodes(model, 1, 3);
    model.GetOrAddNodeSet("low")->AddIds(Ids({1}), false);
    model.GetOrAddNodeSet("high")->AddIds(Ids({2}), false);
    model.AddCoupledNodeSet(1, "low", "high");
    model.RemoveUnusedNodes();
    EXPECT_TRUE(model.HasNode(1));
    EXPECT_TRUE(model.HasNode(2));
    EXPECT_FALSE(model.HasNode(3));
}

// ----- Collapse to linear -----

TEST(FemEditCollapse, EachQuadraticTypeKeepsItsCorners)
{
    struct Case {
        FemModel::ElemType quadratic, linear;
        int nodes, corners;
    };
    const Case cases[] = {{FemModel::kTet10, FemModel::kTet4, 10, 4},
                          {FemModel::kPyramid13, FemModel::kPyramid5, 13, 5},
                          {FemModel::kWedge15, FemModel::kWedge6, 15, 6},
                          {FemModel::kBrick20, FemModel::kBrick8, 20, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quadratic);
        FemModel model;
        // For the 10-node tetrahedron this makes nodes 101 to 110, in the element's own order:
        // corners 101 to 104, then six mid-side nodes.
        AddNodes(model, 101, 100 + c.nodes);
        model.AddElem(1, 1, c.quadratic, Range(101, c.nodes));
        Dict<int, int> midsides;
        model.CollectMidsideNodes(midsides);
        EXPECT_EQ(midsides.Count(), c.nodes - c.corners);

        model.CollapseToLinear(midsides);
        const FemModel::Elem& elem = *model.FindElem(1);
        EXPECT_EQ(elem.type, c.linear);
        ASSERT_EQ(elem.nodes.Count(), c.corners);
        // Ids are dropped from the end of the list, so the corners must keep both their ids and
        // their places.
        for (int i = 0; i < c.corners; ++i) EXPECT_EQ(elem.nodes[i], 101 + i);
        EXPECT_EQ(model.nodes.Count(), c.corners);
        EXPECT_FALSE(model.derivedTablesCurrent);
    }
}

// No element changes type here, but the collapse clears the derived-table flag regardless.
TEST(FemEditCollapse, LinearModelOnlyLosesTheGivenNodes)
{
    FemModel model;
    AddNodes(model, 1, 9);
    model.AddElem(1, 1, FemModel::kTet4, Ids({1, 2, 3, 4}));
    model.AddElem(2, 1, FemModel::kBrick8, Ids({1, 2, 3, 4, 5, 6, 7, 8}));
    model.BuildNodeElemMap();
    Dict<int, int> gone;
    gone.Insert(9, 0);
    gone.Insert(55, 0);   // not a node: skipped
    model.CollapseToLinear(gone);
    EXPECT_EQ(model.FindElem(1)->type, FemModel::kTet4);
    EXPECT_EQ(model.FindElem(2)->nodes.Count(), 8);
    EXPECT_EQ(model.nodes.Count(), 8);
    EXPECT_FALSE(model.HasNode(9));
    EXPECT_FALSE(model.derivedTablesCurrent);
}

// The brick would drop 12 ids but has 10, so the loop stops at an empty list; the tetrahedron
// drops 6 of 7 and keeps one.
TEST(FemEditCollapse, ShortNodeListLosesWhatItHas)
{
    FemModel model;
    model.AddElem(1, 1, FemModel::kBrick20, Range(1, 10));
    model.AddElem(2, 1, FemModel::kTet10, Range(1, 7));
    model.CollapseToLinear(Dict<int, int>());
    EXPECT_EQ(model.FindElem(1)->type, FemModel::kBrick8);
    EXPECT_EQ(model.FindElem(1)->nodes.Count(), 0);
    EXPECT_EQ(model.FindElem(2)->nodes.Count(), 1);
}

// A 13-node pyramid on nodes 1-13 (base 1-4, apex 5) under a pressure on its triangle of base
// corners 3, 4 and the apex: 13-node face 3 (positions 2, 4, 3).
class FemEditCollapsedPyramid : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.AddNode(1, Vec3D(0, 0, 0), 0);
        model.AddNode(2, Vec3D(2, 0, 0), 0);
        model.AddNode(3, Vec3D(2, 2, 0), 0);
        model.AddNode(4, Vec3D(0, 2, 0), 0);
        model.AddNode(5, Vec3D(1, 1, 1), 0);
        AddNodes(model, 6, 13);
        model.AddElem(7, 1, FemModel::kPyramid13, Range(1, 13));
        loaded = model.NewSurfSet("loaded");
        loaded->AddIds(Ids({FemModel::FaceKey(7, 3)}), false);
        model.AddBoundCond(22, FemModel::BoundCond::kTargetSurfSet, loaded->id);
    }

    // The corner node ids of the faces a surface set names.
    static Dict<int, int> CornerIds(const IdSet& set)
    {
        // Before the collapse the face also yields mid-side ids, 6 to 13 in this fixture; leaving
        // them out makes the sets from before and after comparable.
        Dict<int, int> corners;
        const Dict<int, int> nodes = set.GetSurfSetNodeIds();
        for (auto it = nodes.Begin(); it.Valid(); it.Next())
            if (it.Key() <= 5) corners.Insert(it.Key());
        return corners;
    }

    FemModel model;
    IdSet* loaded = nullptr;
};

TEST_F(FemEditCollapsedPyramid, SurfaceLoadStaysOnTheSameCorners)
{
    Dict<int, int> before = CornerIds(*loaded);
    ASSERT_EQ(before.Count(), 3);
    for (const int id : {3, 4, 5}) ASSERT_TRUE(before.Contains(id)) << id;

    Dict<int, int> midsides;
    model.CollectMidsideNodes(midsides);
    model.CollapseToLinear(midsides);
    ASSERT_EQ(model.FindElem(7)->type, FemModel::kPyramid5);
    const Dict<int, int> after = CornerIds(*loaded);
    EXPECT_EQ(after.Count(), 3);
    for (const int id : {3, 4, 5}) EXPECT_TRUE(after.Contains(id)) << id;

    Dict<int, int> loadedNodes;
    model.CollectBcNodes(loadedNodes);
    // No filter this time: a mid-side node still reached through the load would raise the count
    // above 3.
    EXPECT_EQ(loadedNodes.Count(), 3);
    for (const int id : {3, 4, 5}) EXPECT_TRUE(loadedNodes.Contains(id)) << id;
}

TEST_F(FemEditCollapsedPyramid, CrackFaceTableMatchesOneBuiltAfresh)
{
    // The loaded face and its neighbour (13-node face 2: corners 2, 5, 3) as a crack pair.
    IdSet* pairs = model.NewSurfSet(FemModel::kAllCrackFacesName);
    // One pair fills two table entries, one for each face, hence the count of 2 below.
    pairs->AddIdValue(FemModel::FaceKey(7, 3), FemModel::FaceKey(7, 2));
    model.BuildCrackFaceTable();
    ASSERT_EQ(model.crackFaces.Count(), 2);

    Dict<int, int> midsides;
    model.CollectMidsideNodes(midsides);
    model.CollapseToLinear(midsides);

    // The remapped table against one rebuilt from the remapped pairs.
    Dict<int, FemModel::CrackFace> kept = model.crackFaces;
    model.BuildCrackFaceTable();
    ASSERT_EQ(kept.Count(), model.crackFaces.Count());
    // With equal counts, finding every rebuilt key in the kept table proves that both hold the
    // same keys.
    for (auto it = model.crackFaces.Begin(); it.Valid(); it.Next()) {
        SCOPED_TRACE(it.Key());
        const FemModel::CrackFace* mine = kept.Lookup(it.Key());
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(mine->faceIndex, it.Value().faceIndex);
        EXPECT_EQ(mine->kind, it.Value().kind);
        ASSERT_EQ(mine->nodeIds.Count(), it.Value().nodeIds.Count());
        // Compared place by place, since a remapped face with the right corners in another order
        // would still differ from a rebuilt one.
        for (int i = 0; i < mine->nodeIds.Count(); ++i) EXPECT_EQ(mine->nodeIds[i], it.Value().nodeIds[i]);
    }
    // By corners: 5-node face 4 holds 3, 5, 4 and face 3 holds 2, 5, 3.
    EXPECT_TRUE(model.crackFaces.Contains(FemModel::FaceKey(7, 4)));
    EXPECT_TRUE(model.crackFaces.Contains(FemModel::FaceKey(7, 3)));
    // Key 3 exists before and after the collapse but means another face: old face 3 becomes 4 and
    // old face 2 becomes 3. Node 2 in first place shows that this is the neighbour and not a
    // leftover entry of the loaded face, which has no node 2.
    EXPECT_EQ(model.crackFaces.Lookup(FemModel::FaceKey(7, 3))->nodeIds[0], 2);
}

}  // namespace
