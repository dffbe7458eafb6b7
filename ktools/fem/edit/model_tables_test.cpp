/*
 * Checks the operations that edit and query a model's tables: removal of sets, materials and
 * conditions, flattening of set unions, comparison of material constants, and some look-ups and
 * copies. Each test fills a FemModel of its own, calls the operation and then reads the id table,
 * the name table or the copy it returned, so no state passes from test to test. Set contents go
 * through ExpectMembers, which ignores order; tests that care about order read the list by
 * position. The material tests share one two-element model and differ only in the constants they
 * set. The last test walks sets in their several representations and checks the paired value the
 * iterator reports.
 */
#include <cmath>
#include <initializer_list>
#include <limits>

#include <gtest/gtest.h>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;
using IdSet = FemModel::IdSet;
using MatProps = FemModel::MatProps;

List<int> Ids(std::initializer_list<int> ids) { return List<int>(ids); }

// The members of a set, gathered into a table (ids only).
Dict<int, int> Members(const IdSet& set)
{
    Dict<int, int> ids;
    set.MergeIdMap(ids, true);
    return ids;
}

// Equal counts plus the presence of every expected id make this an exact match, so the expected
// list must not repeat an id: {5, 5} would ask for a count of 2 that a table with one key 5 cannot
// give. Order and paired values are not compared.
void ExpectMembers(const IdSet& set, std::initializer_list<int> expected)
{
    const Dict<int, int> ids = Members(set);
    EXPECT_EQ(ids.Count(), static_cast<int>(expected.size()));
    for (const int id : expected) EXPECT_TRUE(ids.Contains(id)) << "id " << id;
}

// ----- Removal -----

TEST(FemEditRemoval, NodeSetLeavesOtherSetsAndConditionsAlone)
{
    FemModel model;
    IdSet* three = model.AddNodeSet(3, "three");
    three->AddIds(Ids({1, 2}), false);
    model.AddNodeSet(4, "four")->AddIds(Ids({5}), false);
    FemModel::BoundCond* cond = model.AddBoundCond(FemModel::BoundCond::kDisp, FemModel::BoundCond::kTargetNodeSet, 3);
    // The id is kept so that the condition can be looked up afresh after the removal instead of
    // being read through the earlier pointer.
    const int condId = cond->id;
    // Read before the removal, to show at the end that removing a set does not move the counter of
    // node set ids.
    const int highest = model.highestIds.nodeSet;

    model.RemoveNodeSet(3);
    EXPECT_FALSE(model.nodeSets.Contains(3));
    EXPECT_FALSE(model.nodeSetNames.Contains("three"));
    ASSERT_NE(model.FindNodeSet("four"), nullptr);
    ExpectMembers(*model.FindNodeSet("four"), {5});
    // Removal does not cascade: the condition goes on naming set 3, which no longer exists. Code
    // that resolves a condition's target must therefore expect to find nothing, as CollectBcNodes
    // does with its null tests.
    EXPECT_EQ(model.boundConds.Lookup(condId)->targetId, 3);
    EXPECT_EQ(model.highestIds.nodeSet, highest);
}

// One absent key is tried for each removal call, while the tables hold other entries that a wrong
// match would take away.
TEST(FemEditRemoval, AbsentIdOrNameChangesNothing)
{
    FemModel model;
    model.AddNodeSet(3, "three");
    model.NewElemSet("e");
    model.AddMatProps(2, "steel");
    model.AddBoundCond(FemModel::BoundCond::kDisp, FemModel::BoundCond::kTargetNodeSet, 3);
    // A model holds sets that no test adds, such as all_nodes, so the counts are read here instead
    // of being written as fixed numbers.
    const int nodeSets = model.nodeSets.Count();
    const int elemSets = model.elemSets.Count();

    model.RemoveNodeSet(99);
    model.RemoveNodeSetByName("nothing");
    model.RemoveElemSet(99);
    model.RemoveMatProps(99);
    model.RemoveBoundCond(99);
    EXPECT_EQ(model.nodeSets.Count(), nodeSets);
    // The name table is held against the set count: here each set has one name, so both tables
    // must keep the same size.
    EXPECT_EQ(model.nodeSetNames.Count(), nodeSets);
    EXPECT_EQ(model.elemSets.Count(), elemSets);
    EXPECT_EQ(model.materials.Count(), 1);
    EXPECT_EQ(model.matNames.Count(), 1);
    EXPECT_EQ(model.boundConds.Count(), 1);
}

TEST(FemEditRemoval, EachKindLeavesItsTableAndNameTable)
{
    FemModel model;
    model.AddMatProps(2, "steel");
    model.AddMatProps(3, "alu");
    const int elemSetId = model.NewElemSet("hot")->id;
    FemModel::BoundCond* cond = model.AddBoundCond(FemModel::BoundCond::kDisp, FemModel::BoundCond::kTargetNodeSet, 1);
    const int condId = cond->id;
    // No name was passed to AddBoundCond, so the test reads the one the condition has. The copy
    // must be made before RemoveBoundCond, because cond points to the entry that goes away.
    const String condName = cond->name;
    // The ids and scales of a load step are filled together, so that one position in both lists
    // belongs to one condition.
    model.GetLoadStep(0)->conditionIds.Append(condId);
    model.GetLoadStep(0)->conditionScales.Append(1.0);
    model.AddNodeSet(5, "byName");

    model.RemoveMatProps(2);
    EXPECT_FALSE(model.materials.Contains(2));
    EXPECT_FALSE(model.matNames.Contains("steel"));
    // The neighbour's name must survive, which shows that one name is dropped and not the whole
    // name table.
    EXPECT_TRUE(model.matNames.Contains("alu"));

    model.RemoveElemSet(elemSetId);
    EXPECT_FALSE(model.elemSets.Contains(elemSetId));
    EXPECT_FALSE(model.elemSetNames.Contains("hot"));

    model.RemoveBoundCond(condId);
    EXPECT_FALSE(model.boundConds.Contains(condId));
    EXPECT_FALSE(model.boundCondNames.Contains(condName));
    // The load step keeps naming the removed condition; it finds nothing there now.
    ASSERT_EQ(model.GetLoadStep(0)->conditionIds.Count(), 1);
    // Null is the answer for an id that no longer resolves; a walk over a load step's conditions
    // has to test for it.
    EXPECT_EQ(model.GetLoadStep(0)->GetBoundCond(0), nullptr);

    model.RemoveNodeSetByName("byName");
    EXPECT_FALSE(model.nodeSets.Contains(5));
    EXPECT_FALSE(model.nodeSetNames.Contains("byName"));
}

// Two sets may carry one name, and the name table then leads to the later one. Removing the
// earlier set may drop the name only if the name still leads to that set; otherwise the second set
// would stay in the model but could not be found by name.
TEST(FemEditRemoval, NameTakenOverByLaterSetKeepsPointingThere)
{
    FemModel model;
    const int first = model.NewElemSet("shared")->id;
    const int second = model.NewElemSet("shared")->id;   // the name now names the second set
    // The remaining checks tell the two sets apart by id alone, so the test stops here if the ids
    // are equal.
    ASSERT_NE(first, second);

    model.RemoveElemSet(first);
    EXPECT_FALSE(model.elemSets.Contains(first));
    ASSERT_NE(model.FindElemSet("shared"), nullptr);
    EXPECT_EQ(model.FindElemSet("shared")->id, second);
}

// ----- Set unions -----

TEST(FemEditUnion, ElemUnionOfTwoPlainSetsBecomesPlainSet)
{
    FemModel model;
    model.NewElemSet("A")->AddIds(Ids({1, 2}), false);
    model.NewElemSet("B")->AddIds(Ids({2, 3}), false);
    model.DefineElemSetFromSets("U", List<String>{String("A"), String("B")});
    // Before flattening, U is stored as a union that refers to its members. Without this check the
    // test could pass on a set that was plain from the start.
    ASSERT_NE(model.FindElemSet("U")->flags & IdSet::kUnion, 0u);

    model.FlattenElemSetUnion("U");
    const IdSet& set = *model.FindElemSet("U");
    // One mask covers three flags: the result is 0 only if none of them is left, which is what
    // marks a plain id table.
    EXPECT_EQ(set.flags & (IdSet::kUnion | IdSet::kOrderedList | IdSet::kWholeModel), 0u);
    // In a union idList holds the ids of the member sets, not of elements. Left behind, those
    // numbers could be mistaken for members of the set.
    EXPECT_EQ(set.idList.Count(), 0);
    // Id 2 is in both A and B and counts once: {1, 2} and {2, 3} give three members, not four.
    ExpectMembers(set, {1, 2, 3});
    // The value -1 stands for an id without a paired value.
    EXPECT_EQ(set.GetPairedValue(2), -1);
    // The members themselves are not touched.
    ExpectMembers(*model.FindElemSet("A"), {1, 2});
}

// One whole-model member is enough to make the result a whole-model set, whatever the other
// members hold.
TEST(FemEditUnion, WholeModelMemberMakesWholeModelSet)
{
    FemModel model;
    for (int id = 1; id <= 4; ++id) model.AddNode(id, Vec3D(id, 0, 0), 0);
    model.AddElem(7, 1, FemModel::kTet4, Ids({1, 2, 3, 4}));
    model.AddElem(8, 1, FemModel::kTet4, Ids({1, 3, 2, 4}));
    model.NewElemSet("A")->AddIds(Ids({7}), false);
    // The set all_elements is used by name although the test never adds it.
    model.DefineElemSetFromSets("U", List<String>{String("A"), String("all_elements")});

    model.FlattenElemSetUnion("U");
    const IdSet& set = *model.FindElemSet("U");
    EXPECT_NE(set.flags & IdSet::kWholeModel, 0u);
    EXPECT_EQ(set.flags & IdSet::kUnion, 0u);
    // Element 7 comes in through A and through all_elements but counts once. Element 8 is reached
    // through all_elements only, so the next check fails if that member is passed over.
    EXPECT_EQ(set.Count(), 2);
    EXPECT_TRUE(set.Contains(8));
}

TEST(FemEditUnion, OrderedListMembersKeepTheirIdsAndOrder)
{
    FemModel model;
    // The true makes this an ordered list. Its ids are given in falling order on purpose, so that
    // a sorted result would show.
    model.GetOrAddNodeSet("A")->AddIds(Ids({5, 3}), true);
    model.GetOrAddNodeSet("B")->AddIds(Ids({4}), true);
    model.DefineNodeSetFromSets("U", List<String>{String("A"), String("B")});

    model.FlattenNodeSetUnion("U");
    const IdSet& set = *model.FindNodeSet("U");
    EXPECT_NE(set.flags & IdSet::kOrderedList, 0u);
    List<int> ids;
    set.GetIds(ids, true);
    ASSERT_EQ(ids.Count(), 3);
    // Members follow in the order they were named, each in its own order: 5, 3 from A, then 4 from
    // B. A sorted result would read 3, 4, 5.
    EXPECT_EQ(ids[0], 5);
    EXPECT_EQ(ids[1], 3);
    EXPECT_EQ(ids[2], 4);
}

// The members are stored in different ways, one as a list and one as a table. Flattening has to
// read both; only membership is checked, since no order is required of the mixed result.
TEST(FemEditUnion, ListMemberBesideTableMemberLosesNoId)
{
    FemModel model;
    model.GetOrAddNodeSet("list")->AddIds(Ids({5, 3}), true);
    model.GetOrAddNodeSet("table")->AddIds(Ids({8}), false);
    model.DefineNodeSetFromSets("U", List<String>{String("list"), String("table")});

    model.FlattenNodeSetUnion("U");
    ExpectMembers(*model.FindNodeSet("U"), {3, 5, 8});
}

TEST(FemEditUnion, OwnEntriesStayAndMemberIdsTakeMinusOne)
{
    FemModel model;
    // The second call with the same name returns the same set, so A ends up with two pairs, 9 to
    // 77 and 10 to 78.
    model.GetOrAddNodeSet("A")->AddIdValue(9, 77);
    model.GetOrAddNodeSet("A")->AddIdValue(10, 78);
    IdSet* target = model.GetOrAddNodeSet("U");
    // This union is put together by hand because it needs entries of its own beside its member:
    // the table holds the own entries, idList the member's set id, and the flag makes it a union.
    target->idTable.Insert(9, 90);
    target->idTable.Insert(11, 91);
    target->idList.Append(model.FindNodeSet("A")->id);
    target->flags |= IdSet::kUnion;

    model.FlattenNodeSetUnion("U");
    const IdSet& set = *model.FindNodeSet("U");
    ExpectMembers(set, {9, 10, 11});
    EXPECT_EQ(*set.idTable.Lookup(9), -1);    // present already: the member's entry replaces it
    // Not 78: the paired values of a member do not travel into the flattened set.
    EXPECT_EQ(*set.idTable.Lookup(10), -1);
    EXPECT_EQ(*set.idTable.Lookup(11), 91);   // own entry kept
}

// Flattening must pass over a set that is no union, and a name that no set has. The list's idList
// holds node ids, so treating it as a union would read 4 and 2 as set ids.
TEST(FemEditUnion, NameOfNoUnionChangesNothing)
{
    FemModel model;
    IdSet* list = model.GetOrAddNodeSet("list");
    list->AddIds(Ids({4, 2}), true);
    model.FlattenNodeSetUnion("list");
    model.FlattenNodeSetUnion("missing");
    // The count is asserted first because the next check indexes the list.
    ASSERT_EQ(list->idList.Count(), 2);
    EXPECT_EQ(list->idList[0], 4);
    EXPECT_NE(list->flags & IdSet::kOrderedList, 0u);
}

// ----- Material checks -----

// Two tetrahedra in sections 1 and 2 using materials 1 and 2.
void TwoMaterialModel(FemModel& model)
{
    for (int id = 1; id <= 5; ++id) model.AddNode(id, Vec3D(id, id * id, 0), 0);
    // Elements reach a material through their section: element 1, section 1, material 1. The
    // materials themselves are not added here; each test adds those it needs, and may leave out a
    // constant.
    model.AddSection(1)->material = 1;
    model.AddSection(2)->material = 2;
    model.AddElem(1, 1, FemModel::kTet4, Ids({1, 2, 3, 4}));
    model.AddElem(2, 2, FemModel::kTet4, Ids({2, 3, 4, 5}));
}

// Gives the Poisson ratio in its major form and leaves the density unset, so density tests add
// that themselves.
void SetElastic(MatProps& mat, double e, double nu)
{
    mat.Set(MatProps::kYoungsModulus, e, 20.0);
    mat.Set(MatProps::kMajorPoisson, nu, 20.0);
}

TEST(FemEditMaterials, DensitiesDifferWithEqualElasticConstants)
{
    FemModel model;
    TwoMaterialModel(model);
    MatProps* steel = model.AddMatProps(1, "a");
    MatProps* alu = model.AddMatProps(2, "b");
    SetElastic(*steel, 2.0e5, 0.3);
    SetElastic(*alu, 2.0e5, 0.3);
    // The two densities differ by only 5.1e-9. An absolute tolerance such as 1e-6 would call them
    // equal, so the comparison has to suit the size of the values.
    steel->Set(MatProps::kDensity, 7.8e-9, 20.0);
    alu->Set(MatProps::kDensity, 2.7e-9, 20.0);
    EXPECT_TRUE(model.DensitiesDiffer());
    EXPECT_FALSE(model.ElasticConstantsDiffer());
}

// Material 2 is used by an element but has no density. Reading the missing value as 0 would make
// it differ from the 7.8e-9 of the other two; it has to be left out instead, and materials 1 and 3
// then agree.
TEST(FemEditMaterials, MaterialWithoutDensityTakesNoPart)
{
    FemModel model;
    TwoMaterialModel(model);
    model.AddSection(3)->material = 3;
    model.AddElem(3, 3, FemModel::kTet4, Ids({1, 3, 4, 5}));
    model.AddMatProps(1, "a")->Set(MatProps::kDensity, 7.8e-9, 20.0);
    model.AddMatProps(2, "b");
    model.AddMatProps(3, "c")->Set(MatProps::kDensity, 7.8e-9, 20.0);
    EXPECT_FALSE(model.DensitiesDiffer());
}

// NaN is unequal to everything, itself included, and an ordered comparison with it is false. A
// test of the form "difference greater than tolerance" would therefore report two NaN densities as
// equal; the result here has to be true.
TEST(FemEditMaterials, NaNDensityCountsAsDifferent)
{
    FemModel model;
    TwoMaterialModel(model);
    model.AddMatProps(1, "a")->Set(MatProps::kDensity, std::numeric_limits<double>::quiet_NaN(), 20.0);
    model.AddMatProps(2, "b")->Set(MatProps::kDensity, std::numeric_limits<double>::quiet_NaN(), 20.0);
    EXPECT_TRUE(model.DensitiesDiffer());
}

TEST(FemEditMaterials, OneUsedMaterialNeverDiffers)
{
    FemModel model;
    TwoMaterialModel(model);
    // Section 2 and material 2 stay in the model, but no element leads to them any more.
    model.elems.Lookup(2)->section = 1;   // both elements now use material 1
    MatProps* a = model.AddMatProps(1, "a");
    MatProps* b = model.AddMatProps(2, "b");   // held but not used
    SetElastic(*a, 2.0e5, 0.3);
    SetElastic(*b, 7.0e4, 0.33);
    a->Set(MatProps::kDensity, 7.8e-9, 20.0);
    b->Set(MatProps::kDensity, 2.7e-9, 20.0);
    // Material 2 differs in density, modulus and ratio, so either check would be true if it went
    // through the material table and not through the elements.
    EXPECT_FALSE(model.DensitiesDiffer());
    EXPECT_FALSE(model.ElasticConstantsDiffer());
}

TEST(FemEditMaterials, ElasticConstantsCompareModulusAndEitherPoissonForm)
{
    struct Case {
        // Printed by SCOPED_TRACE with a failure, to tell which row it came from.
        const char* what;
        double e1, e2;
        bool major1, major2;   // Poisson ratio given as PRXY (else NUXY)
        double nu1, nu2;
        bool differ;
    };
    // Each row changes one thing against the first. In the fourth, 0.3 is given in the major form
    // for one material and in the minor form for the other, and they count as equal: the numbers
    // are compared as they stand, without conversion.
    const Case cases[] = {
        {"same modulus and ratio", 2e5, 2e5, true, true, 0.3, 0.3, false},
        {"moduli differ", 2e5, 7e4, true, true, 0.3, 0.3, true},
        {"ratios differ", 2e5, 2e5, true, true, 0.3, 0.33, true},
        {"minor form stands in for the major one", 2e5, 2e5, true, false, 0.3, 0.3, false},
        {"minor ratios differ", 2e5, 2e5, false, false, 0.3, 0.25, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new model for each row, so that no constant set for an earlier row remains.
        FemModel model;
        TwoMaterialModel(model);
        MatProps* a = model.AddMatProps(1, "a");
        MatProps* b = model.AddMatProps(2, "b");
        a->Set(MatProps::kYoungsModulus, c.e1, 20.0);
        b->Set(MatProps::kYoungsModulus, c.e2, 20.0);
        // Each material gets just one of the two forms, so the comparison must take whichever is
        // present.
        a->Set(c.major1 ? MatProps::kMajorPoisson : MatProps::kMinorPoisson, c.nu1, 20.0);
        b->Set(c.major2 ? MatProps::kMajorPoisson : MatProps::kMinorPoisson, c.nu2, 20.0);
        EXPECT_EQ(model.ElasticConstantsDiffer(), c.differ);
    }
}

TEST(FemEditMaterials, AllSectionMaterialsDefined)
{
    FemModel model;
    // With nothing to check the answer is true.
    EXPECT_TRUE(model.AllSectionMaterialsDefined());   // no sections
    model.AddMatProps(1, "a");
    model.AddSection(1)->material = 1;
    EXPECT_TRUE(model.AllSectionMaterialsDefined());
    // Material 7 is not in the table, and one such section turns the answer to false. No element
    // uses these sections: the check goes by the sections alone.
    model.AddSection(2)->material = 7;
    EXPECT_FALSE(model.AllSectionMaterialsDefined());
}

// ----- Queries and copies -----

TEST(FemEditQueries, GetNodeElemsCopiesTheElementsAroundANode)
{
    FemModel model;
    for (int id = 1; id <= 6; ++id) model.AddNode(id, Vec3D(id, 0, 0), 0);
    model.AddElem(10, 3, FemModel::kTet4, Ids({1, 2, 3, 4}));
    model.AddElem(11, 4, FemModel::kTet4, Ids({2, 3, 4, 5}));
    FemModel::SetIntValue(model.elems.Lookup(11)->values.Ensure(), "tag", 5);

    List<FemModel::Elem> around;
    around.AppendDefault();   // filled from empty
    // The list already holds one default element. A call that only appended would leave three
    // entries instead of two.
    model.GetNodeElems(around, 2);
    ASSERT_EQ(around.Count(), 2);
    // Gathered by id because the order of the elements around a node is not part of what is
    // checked.
    Dict<int, int> seen;
    for (const FemModel::Elem& elem : around) seen.Insert(elem.id, elem.section);
    EXPECT_EQ(*seen.Lookup(10), 3);
    EXPECT_EQ(*seen.Lookup(11), 4);
    for (const FemModel::Elem& elem : around) {
        // Only element 11 was given values, so the copy is examined on that one.
        if (elem.id != 11) continue;
        ASSERT_TRUE(elem.values);
        EXPECT_EQ(FemModel::GetIntValue(*elem.values, "tag"), 5);
        // A copy: its values are not the element's own.
        EXPECT_NE(elem.values.get(), model.elems.Lookup(11)->values.get());
    }

    model.GetNodeElems(around, 6);   // a node no element uses
    // The list still held two elements from the call before; it must be emptied even when there is
    // nothing to put in.
    EXPECT_EQ(around.Count(), 0);
    EXPECT_TRUE(model.derivedTablesCurrent);
}

TEST(FemEditQueries, RefNodesBeginWalksTheReferenceNodes)
{
    FemModel model;
    model.AddRefNode(7, Vec3D(1, 2, 3));
    model.AddRefNode(9, Vec3D(4, 5, 6));
    // An ordinary node, which the walk must not meet: reference nodes are kept in a table of their
    // own.
    model.AddNode(1, Vec3D(), 0);
    Dict<int, int> seen;
    for (auto it = model.RefNodesBegin(); it.Valid(); it.Next()) seen.Insert(it.Key());
    EXPECT_EQ(seen.Count(), 2);
    EXPECT_TRUE(seen.Contains(7));
    EXPECT_TRUE(seen.Contains(9));
    const FemModel& constModel = model;
    EXPECT_TRUE(constModel.RefNodesBegin().Valid());
    // The temporary model lives until the end of the full expression, so the iterator may still be
    // asked here. It must not be stored beyond that.
    EXPECT_FALSE(FemModel().RefNodesBegin().Valid());
}

TEST(FemEditQueries, MidsideEndsByElementType)
{
    struct Case {
        FemModel::ElemType type;
        // A position within the element, not a node id; the element below is given a type and no
        // nodes.
        int node;
        int end1, end2;   // -7: left as it was
    };
    // Brick20 edges: node 8 on corners (0, 1), node 13 on (1, 3), node 19 on (3, 7); tet10 node
    // 6 on (0, 2); 8-node surface quadrilateral node 5 between corners 1 and 2; corners give
    // themselves; planar and other types write nothing.
    const Case cases[] = {
        {FemModel::kBrick20, 8, 0, 1},   {FemModel::kBrick20, 13, 1, 3}, {FemModel::kBrick20, 19, 3, 7},
        {FemModel::kBrick20, 5, 5, 5},   {FemModel::kTet10, 6, 0, 2},    {FemModel::kSurfQuad8, 5, 1, 2},
        {FemModel::kSurfQuad8, 2, 2, 2}, {FemModel::kQuad8, 5, -7, -7},  {FemModel::kOtherElem, 1, -7, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " node " << c.node);
        FemModel::Elem elem;
        elem.type = c.type;
        // No position is negative, so a -7 that is still there shows that the call did not write.
        int end1 = -7;
        int end2 = -7;
        elem.MidsideEnds(c.node, end1, end2);
        // The ends may come in either order, while the rows list the smaller first. Position 13 of
        // a Brick20 may thus answer 1, 3 or 3, 1.
        const int low = end1 < end2 ? end1 : end2;
        const int high = end1 < end2 ? end2 : end1;
        EXPECT_EQ(low, c.end1);
        EXPECT_EQ(high, c.end2);
    }
}

TEST(FemEditQueries, CopyCaseControlCopiesSetsScalesAndCombinations)
{
    FemModel model;
    FemModel::LoadStep* source = model.GetLoadStep(0);
    FemModel::LoadStep* target = model.AddLoadStep();
    source = model.GetLoadStep(0);   // the list may have moved
    source->spcSetId = 11;
    source->loadSetId = 12;
    source->dloadSetId = 13;
    source->initTempSetId = 14;
    source->spcSetIds.Insert(21, 0);
    source->loadScale = 2.0;
    source->dloadScale = 3.0;
    source->loadCombination.Append({5, 0.5});
    source->dloadCombination.Append({6, 0.25});
    source->name = "source";
    // Set on the source only, so that the false expected on the target shows the flag was not
    // copied.
    source->caseControl = true;
    target->name = "target";
    // The target starts with a set id the source lacks. The copy must replace the table: merging
    // would leave both 21 and 99 and a count of 2.
    target->spcSetIds.Insert(99, 0);
    target->conditionIds.Append(4);
    target->conditionScales.Append(1.0);

    target->CopyCaseControl(*source);
    EXPECT_EQ(target->spcSetId, 11);
    EXPECT_EQ(target->loadSetId, 12);
    EXPECT_EQ(target->dloadSetId, 13);
    EXPECT_EQ(target->initTempSetId, 14);
    EXPECT_EQ(target->spcSetIds.Count(), 1);
    EXPECT_TRUE(target->spcSetIds.Contains(21));
    EXPECT_EQ(target->loadScale, 2.0);
    EXPECT_EQ(target->dloadScale, 3.0);
    ASSERT_EQ(target->loadCombination.Count(), 1);
    EXPECT_EQ(target->loadCombination[0].first, 5);
    ASSERT_EQ(target->dloadCombination.Count(), 1);
    EXPECT_EQ(target->dloadCombination[0].second, 0.25);
    // Not case control: name, flag and conditions stay.
    EXPECT_EQ(target->name, "target");
    EXPECT_FALSE(target->caseControl);
    EXPECT_EQ(target->conditionIds.Count(), 1);
}

// ----- Paired value under an iterator -----

TEST(FemEditIterator, CurrentValueByRepresentation)
{
    FemModel model;
    for (int id = 1; id <= 3; ++id) model.AddNode(id, Vec3D(), 0);
    IdSet* paired = model.GetOrAddNodeSet("paired");
    // Paired values are ten times the id, so the expected value can be worked out from the current
    // id during the walk.
    paired->AddIdValue(7, 70);
    paired->AddIdValue(8, 80);
    IdSet* list = model.GetOrAddNodeSet("list");
    // Nodes 7 and 8 are not in the model, which has nodes 1 to 3 only, and yet the walk has to
    // visit them: a set may name ids without a node.
    list->AddIds(Ids({7, 8}), true);
    IdSet* ranges = model.GetOrAddNodeSet("ranges");
    ranges->AddRange(1, 5, 2);
    model.DefineNodeSetFromSets("union", List<String>{String("list"), String("paired")});

    struct Case {
        const char* name;
        bool paired;   // values are the id times ten, else -1
    };
    const Case cases[] = {{"paired", true}, {"list", false}, {"ranges", false}, {"all_nodes", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IdSet::Iterator it;
        model.FindNodeSet(c.name)->NewNodeIterator(it);
        int visited = 0;
        for (it.First(); it.More(); it.Next(), ++visited)
            EXPECT_EQ(it.CurrentValue(), c.paired ? 10 * it.Current() : -1) << "id " << it.Current();
        // Without this an empty walk would pass, since the check inside the loop would never run.
        EXPECT_GT(visited, 0);
        EXPECT_EQ(it.CurrentValue(), -1);   // past the end
    }

    // A union answers through the member being walked: -1 from the list, the pair from the table.
    IdSet::Iterator it;
    model.FindNodeSet("union")->NewIterator(it);
    int fromList = 0;
    int fromTable = 0;
    for (it.First(); it.More(); it.Next()) {
        if (it.CurrentValue() == -1) {
            ++fromList;
        } else {
            EXPECT_EQ(it.CurrentValue(), 10 * it.Current());
            ++fromTable;
        }
    }
    // Ids 7 and 8 are in both members, and the walk meets them once in each: four visits for two
    // distinct ids. Code that counts the steps of a union walk does not get the number of distinct
    // members.
    EXPECT_EQ(fromList, 2);
    EXPECT_EQ(fromTable, 2);
    // An iterator that was never attached to a set must answer too.
    EXPECT_EQ(IdSet::Iterator().CurrentValue(), -1);
}

}  // namespace
