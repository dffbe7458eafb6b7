// Merge, copy and extraction of results stores.
#include <memory>

#include <gtest/gtest.h>

#include "ktools/fem/results/fem_results.hpp"

namespace {

using KTools::ColTensor;
using KTools::Dict;
using KTools::FemResults;
using KTools::List;
using KTools::ResultsId;
using KTools::Vec3D;

constexpr int kNodal = FemResults::kNodalGroup;
constexpr int kElem = FemResults::kElemGroup;

// The six components run from base to base + 5, so Tensor(7.0) holds 7, 8, 9, 10, 11, 12. Two
// tensors with different bases differ in every component, and a swapped pair of components shows
// up as well.
ColTensor Tensor(double base)
{
    ColTensor t;
    for (int k = 0; k < 6; ++k) t[k] = base + k;
    return t;
}

// A store with one value of every kind: node ids first .. first + 2 in load step 1, the given
// substeps; element id first + 100 with an integration-point list.
void Fill(FemResults& store, int first, int subFirst, int subLast, double offset)
{
    // Both ends are inclusive. If subLast is below subFirst no value is added, yet the types
    // further down are still registered.
    for (int sub = subFirst; sub <= subLast; ++sub) {
        const ResultsId step{1, sub};
        // The vector keeps offset and substep in separate components, while temperature and stress
        // hold their sum: offset 10 in substep 6 gives the vector (10, 6, 0) and the temperature
        // 16.
        store.AddVector(first, kNodal, FemResults::kDisplacement, Vec3D(offset, sub, 0), step);
        store.AddScalar(first + 1, kNodal, FemResults::kTemperature, offset + sub, step);
        store.AddTensor(first + 2, kNodal, FemResults::kStress, Tensor(offset + sub), step);
        // Both list values depend on the offset alone. They tell which call of Fill wrote them,
        // but not which substep they belong to.
        store.AddScalarList(first + 100, kElem, FemResults::kPlasticStrain, List<double>{offset, offset + 1.0}, step);
        store.AddTensorList(first + 100, kElem, FemResults::kPointStress, List<ColTensor>{Tensor(offset)}, step);
    }
    // Adding a value does not register its type, so the type lists have to be filled here. Without
    // these calls the tests that count types would find empty lists.
    store.AddResultType(FemResults::kDisplacement, kNodal);
    store.AddResultType(FemResults::kTemperature, kNodal);
    store.AddResultType(FemResults::kStress, kNodal);
    store.AddResultType(FemResults::kPlasticStrain, kElem);
    store.AddResultType(FemResults::kPointStress, kElem);
}

// The list is returned by value, so the caller holds its own copy and does not depend on the store
// staying alive or unchanged.
List<double> PointValues(const FemResults& store, int id, const ResultsId& step)
{
    return store.GetScalarList(id, kElem, FemResults::kPlasticStrain, step);
}

// Whether the two stores hold equal values under equal keys, and equal type lists and tables.
::testing::AssertionResult SameContents(const FemResults& a, const FemResults& b)
{
    for (int group : {kNodal, kElem}) {
        const FemResults::Store& sa = group == kNodal ? a.nodalResults : a.elemResults;
        const FemResults::Store& sb = group == kNodal ? b.nodalResults : b.elemResults;
        // Equal counts are what make the one-way lookup below sufficient. If a held ids 1 and 2
        // and b held 1, 2 and 3, every key of a would be found in b and the extra one would go
        // unnoticed.
        if (sa.Count() != sb.Count()) return ::testing::AssertionFailure() << "value counts differ";
        for (auto it = sa.Begin(); it.Valid(); it.Next()) {
            FemResults::Results* const* other = sb.Lookup(it.Key());
            if (other == nullptr) return ::testing::AssertionFailure() << "key of id " << it.Key().id << " missing";
            const FemResults::Results* x = it.Value();
            const FemResults::Results* y = *other;
            // Each store must own its values, so the same pointer in both is a failure even though
            // the contents agree. For that reason a non-empty store compared with itself does not
            // pass.
            if (x == y) return ::testing::AssertionFailure() << "a value is shared";
            // This has to come before the switch: the casts there treat y as the class chosen by
            // the kind of x, and static_cast does not check that at run time.
            if (x->kind != y->kind || x->type != y->type) return ::testing::AssertionFailure() << "kinds differ";
            bool equal = true;
            switch (x->kind) {
            case FemResults::kScalarKind:
                equal = static_cast<const FemResults::ScalarResults*>(x)->value ==
                        static_cast<const FemResults::ScalarResults*>(y)->value;
                break;
            case FemResults::kVectorKind:
                equal = static_cast<const FemResults::VectorResults*>(x)->value ==
                        static_cast<const FemResults::VectorResults*>(y)->value;
                break;
            case FemResults::kTensorKind:
                equal = static_cast<const FemResults::TensorResults*>(x)->value ==
                        static_cast<const FemResults::TensorResults*>(y)->value;
                break;
            case FemResults::kScalarListKind: {
                const List<double>& u = static_cast<const FemResults::ScalarListResults*>(x)->values;
                const List<double>& v = static_cast<const FemResults::ScalarListResults*>(y)->values;
                // A difference in length sets equal to false, which also keeps the loop from
                // starting and indexing past the end of the shorter list.
                equal = u.Count() == v.Count();
                for (int k = 0; equal && k < u.Count(); ++k) equal = u[k] == v[k];
                break;
            }
            // Whatever the cases above leave over is cast to a tensor list. A further kind of
            // value would need a case of its own before this one.
            default: {
                const List<ColTensor>& u = static_cast<const FemResults::TensorListResults*>(x)->values;
                const List<ColTensor>& v = static_cast<const FemResults::TensorListResults*>(y)->values;
                equal = u.Count() == v.Count();
                for (int k = 0; equal && k < u.Count(); ++k) equal = u[k] == v[k];
            }
            }
            if (!equal) return ::testing::AssertionFailure() << "value of id " << it.Key().id << " differs";
        }
    }
    // The order counts here, not just the membership: the lists 4, 0 and 0, 4 are different.
    auto sameList = [](const List<int>& u, const List<int>& v) {
        if (u.Count() != v.Count()) return false;
        for (int k = 0; k < u.Count(); ++k)
            if (u[k] != v[k]) return false;
        return true;
    };
    if (!sameList(a.nodalTypes, b.nodalTypes) || !sameList(a.elemTypes, b.elemTypes))
        return ::testing::AssertionFailure() << "type lists differ";
    // As with the values, equal counts plus a lookup of each key in one direction prove that both
    // tables hold the same entries, whatever order they are iterated in.
    auto sameSteps = [](const Dict<int, int>& u, const Dict<int, int>& v) {
        if (u.Count() != v.Count()) return false;
        for (auto it = u.Begin(); it.Valid(); it.Next())
            if (v.Lookup(it.Key()) == nullptr || *v.Lookup(it.Key()) != it.Value()) return false;
        return true;
    };
    if (!sameSteps(a.firstSubsteps, b.firstSubsteps) || !sameSteps(a.lastSubsteps, b.lastSubsteps))
        return ::testing::AssertionFailure() << "substep tables differ";
    // For these four tables only the number of entries is compared. A test that cares about a
    // stored temperature, reference or time has to look it up itself.
    if (a.uniformTemps.Count() != b.uniformTemps.Count() || a.tempRefs.Count() != b.tempRefs.Count() ||
        a.noDispSteps.Count() != b.noDispSteps.Count() || a.stepTimes.Count() != b.stepTimes.Count())
        return ::testing::AssertionFailure() << "step tables differ";
    return ::testing::AssertionSuccess();
}

// ----- Merge -----

TEST(FemResultsMerge, SubstepRangesWidenAndValuesAccumulate)
{
    FemResults target;
    // The target gets substeps 1 to 3 with offset 0 and the source substeps 4 to 6 with offset 10.
    // The keys do not overlap, so nothing is replaced and the offset tells where each value came
    // from.
    Fill(target, 1, 1, 3, 0.0);
    {
        auto source = std::make_unique<FemResults>();
        Fill(*source, 1, 4, 6, 10.0);
        target.Merge(*source);
    }   // the source is gone: the merged values must be the target's own
    EXPECT_EQ(*target.firstSubsteps.Lookup(1), 1);
    EXPECT_EQ(*target.lastSubsteps.Lookup(1), 6);
    for (int sub = 1; sub <= 6; ++sub) {
        SCOPED_TRACE(::testing::Message() << "substep " << sub);
        // Substep 2 must still read the target's temperature 0 + 2 = 2, while substep 5 must read
        // the source's 10 + 5 = 15.
        const double offset = sub <= 3 ? 0.0 : 10.0;
        const ResultsId step{1, sub};
        EXPECT_EQ(target.GetVector(1, kNodal, FemResults::kDisplacement, step), Vec3D(offset, sub, 0));
        EXPECT_EQ(target.GetScalar(2, kNodal, FemResults::kTemperature, step), offset + sub);
        EXPECT_EQ(target.GetTensor(3, kNodal, FemResults::kStress, step), Tensor(offset + sub));
        // Fill numbers its element first + 100, hence 101 for first = 1.
        const List<double> points = PointValues(target, 101, step);
        ASSERT_EQ(points.Count(), 2);
        EXPECT_EQ(points[1], offset + 1.0);
    }
    // The last substep of load step 1 now reads the merged store's substep 6.
    EXPECT_EQ(target.GetScalar(2, kNodal, FemResults::kTemperature, ResultsId{1, -1}), 16.0);
    // A type held by both is listed once.
    EXPECT_EQ(target.nodalTypes.Count(), 3);
    EXPECT_EQ(target.elemTypes.Count(), 2);
}

// On a shared key the source's value wins, and a key held by the source alone is added. The type
// list keeps the target's order and appends what is new.
TEST(FemResultsMerge, AValueUnderAnExistingKeyIsReplacedAndMergingTwiceIsMergingOnce)
{
    FemResults target;
    target.AddScalar(5, kNodal, FemResults::kTemperature, 1.0, ResultsId{2, 1});
    target.AddResultType(FemResults::kTemperature, kNodal);
    FemResults source;
    source.AddScalar(5, kNodal, FemResults::kTemperature, 2.0, ResultsId{2, 1});
    source.AddScalar(6, kNodal, FemResults::kTemperature, 3.0, ResultsId{2, 1});
    // The source lists the new type first, so the order checked below can only come from keeping
    // the target's entries in place. Taking over the source's list would put Mises stress at index
    // 0.
    source.AddResultType(FemResults::kMisesStress, kNodal);
    source.AddResultType(FemResults::kTemperature, kNodal);

    target.Merge(source);
    EXPECT_EQ(target.GetScalar(5, kNodal, FemResults::kTemperature, ResultsId{2, 1}), 2.0);
    EXPECT_EQ(target.GetScalar(6, kNodal, FemResults::kTemperature, ResultsId{2, 1}), 3.0);
    ASSERT_EQ(target.nodalTypes.Count(), 2);
    EXPECT_EQ(target.nodalTypes[0], FemResults::kTemperature);
    EXPECT_EQ(target.nodalTypes[1], FemResults::kMisesStress);
    // The source is unchanged.
    EXPECT_EQ(source.GetScalar(5, kNodal, FemResults::kTemperature, ResultsId{2, 1}), 2.0);

    // The copy freezes the state after the first merge. The second merge replaces both values by
    // equal ones and finds both types listed already, so the contents must still match.
    const FemResults once(target);
    target.Merge(source);
    EXPECT_TRUE(SameContents(target, once));
}

TEST(FemResultsMerge, StepTablesAreTakenPerStep)
{
    // Two rules meet in this test: temperatures, references and times are taken from the source
    // step by step, while the substep tables are widened to cover both ranges.
    FemResults target;
    target.uniformTemps.Insert(ResultsId{1, 1}, 20.0);
    target.uniformTemps.Insert(ResultsId{1, 2}, 30.0);
    target.stepTimes.Insert(ResultsId{1, 1}, 0.5);
    // A first substep of -1 is a placeholder and not a lower bound. A plain minimum of -1 and 5
    // would keep it, so the merge has to treat it separately.
    target.firstSubsteps.Insert(3, -1);
    target.firstSubsteps.Insert(4, 2);
    target.lastSubsteps.Insert(4, 9);

    FemResults source;
    source.uniformTemps.Insert(ResultsId{1, 2}, 35.0);
    source.tempRefs.Insert(ResultsId{2, 1}, ResultsId{1, 1});
    source.noDispSteps.Insert(ResultsId{2, 1}, 0.0);
    source.stepTimes.Insert(ResultsId{1, 1}, 0.75);
    source.firstSubsteps.Insert(3, 5);   // replaces the -1
    source.firstSubsteps.Insert(4, 3);   // 2 is lower: kept
    source.lastSubsteps.Insert(4, 7);    // 9 is higher: kept
    source.firstSubsteps.Insert(5, 1);   // new load step
    source.lastSubsteps.Insert(5, 4);

    target.Merge(source);
    // Step (1, 1) is missing from the source's table and keeps its 20, whereas (1, 2) is in both
    // and changes from 30 to 35.
    EXPECT_EQ(*target.uniformTemps.Lookup(ResultsId{1, 1}), 20.0);
    EXPECT_EQ(*target.uniformTemps.Lookup(ResultsId{1, 2}), 35.0);
    EXPECT_EQ(*target.tempRefs.Lookup(ResultsId{2, 1}), (ResultsId{1, 1}));
    // For this table the presence of the key is checked, not the number stored with it.
    EXPECT_TRUE(target.noDispSteps.Contains(ResultsId{2, 1}));
    EXPECT_EQ(*target.stepTimes.Lookup(ResultsId{1, 1}), 0.75);
    EXPECT_EQ(*target.firstSubsteps.Lookup(3), 5);
    EXPECT_EQ(*target.firstSubsteps.Lookup(4), 2);
    EXPECT_EQ(*target.lastSubsteps.Lookup(4), 9);
    EXPECT_EQ(*target.firstSubsteps.Lookup(5), 1);
    EXPECT_EQ(*target.lastSubsteps.Lookup(5), 4);
}

TEST(FemResultsMerge, MergingAStoreIntoItselfChangesNothing)
{
    FemResults store;
    Fill(store, 1, 1, 2, 0.0);
    const FemResults before(store);
    // SameContents cannot see whether a merge cloned values needlessly, since the clones would
    // compare equal. The pool counters can: Fill stores two scalars here, and adding them again
    // would raise the used count from 2 to 4.
    const int blocks = store.scalarPool.BlockCount();
    const int used = store.scalarPool.UsedInNewest();
    store.Merge(store);
    EXPECT_TRUE(SameContents(store, before));
    EXPECT_EQ(store.scalarPool.BlockCount(), blocks);
    EXPECT_EQ(store.scalarPool.UsedInNewest(), used);
}

// ----- Copy -----

TEST(FemResultsCopy, ACopyOutlivesItsSource)
{
    // The store lives on the heap so that it can be destroyed in the middle of the test, before
    // the copy is read again.
    auto source = std::make_unique<FemResults>();
    Fill(*source, 1, 1, 2, 5.0);
    source->uniformTemps.Insert(ResultsId{3, 1}, 100.0);
    source->stepTimes.Insert(ResultsId{1, 2}, 2.5);
    const FemResults copy(*source);
    // This comparison walks both stores and so has to run before the source is released.
    EXPECT_TRUE(SameContents(copy, *source));
    source.reset();

    // Offset 5 plus substep 2 gives the base 7.
    EXPECT_EQ(copy.GetTensor(3, kNodal, FemResults::kStress, ResultsId{1, 2}), Tensor(7.0));
    EXPECT_EQ(PointValues(copy, 101, ResultsId{1, 1})[0], 5.0);
    EXPECT_EQ(copy.GetUniformTemperature(ResultsId{3, 1}), 100.0);
    EXPECT_EQ(*copy.stepTimes.Lookup(ResultsId{1, 2}), 2.5);
    EXPECT_EQ(*copy.lastSubsteps.Lookup(1), 2);
}

TEST(FemResultsCopy, AssignmentReplacesEverything)
{
    FemResults source;
    // One substep only, so the source holds exactly one scalar value. The pool counts after the
    // assignment rely on that.
    Fill(source, 50, 2, 2, 1.0);
    FemResults target;
    // Enough values to open a second block of scalars, all of which must go.
    for (int id = 0; id < FemResults::kPoolBlockSize + 10; ++id)
        target.AddScalar(id, kNodal, FemResults::kMisesStress, id, ResultsId{9, 1});
    target.AddResultType(FemResults::kMisesStress, kNodal);
    target.uniformTemps.Insert(ResultsId{9, 1}, 1.0);

    target = source;
    EXPECT_TRUE(SameContents(target, source));
    // Id 3 had this value before the assignment, so the lookup proves that old entries are removed
    // and not merely joined by the new ones.
    EXPECT_FALSE(target.HasResult(3, kNodal, FemResults::kMisesStress, ResultsId{9, 1}));
    EXPECT_FALSE(target.HasUniformTemperature(ResultsId{9, 1}));
    // Before the assignment 1010 scalars filled one block of 1000 and ten entries of a second.
    // Afterwards the pool holds just the one temperature copied from the source.
    EXPECT_EQ(target.scalarPool.BlockCount(), 1);
    EXPECT_EQ(target.scalarPool.UsedInNewest(), 1);
    // Still a working store: new values go on after the copied ones.
    target.AddScalar(7, kNodal, FemResults::kTemperature, 3.0, ResultsId{1, 2});
    EXPECT_EQ(target.GetScalar(7, kNodal, FemResults::kTemperature, ResultsId{1, 2}), 3.0);
}

TEST(FemResultsCopy, SelfAssignmentLeavesTheStoreUnchanged)
{
    FemResults store;
    Fill(store, 1, 1, 3, 2.0);
    const FemResults before(store);
    // Going through a reference avoids the warning some compilers give for a plain store = store,
    // and still hands the operator its own object.
    FemResults& alias = store;
    store = alias;
    EXPECT_TRUE(SameContents(store, before));
    // Were the store cleared before being copied from, this value, 2 + 3 = 5 as base, would be
    // lost.
    EXPECT_EQ(store.GetTensor(3, kNodal, FemResults::kStress, ResultsId{1, 3}), Tensor(5.0));
}

// ----- Extract -----

TEST(FemResultsExtract, RenumberedOrNot)
{
    FemResults store;
    Fill(store, 1, 1, 1, 0.0);   // nodes 1, 2, 3; element 101
    store.uniformTemps.Insert(ResultsId{1, 1}, 15.0);
    Dict<int, int> nodeMap;
    nodeMap.Insert(1, 501);
    nodeMap.Insert(3, 503);
    nodeMap.Insert(77, 577);   // an id without values
    Dict<int, int> elementMap;
    elementMap.Insert(101, 9001);
    const ResultsId step{1, 1};

    const FemResults renumbered = store.Extract(nodeMap, elementMap, true);
    // Nodes 1 and 3 bring one value each. Node 2 is not in the map, and id 77 is in the map but
    // has no value, so it adds nothing and causes no failure.
    EXPECT_EQ(renumbered.nodalResults.Count(), 2);
    EXPECT_EQ(renumbered.GetVector(501, kNodal, FemResults::kDisplacement, step), Vec3D(0, 1, 0));
    EXPECT_EQ(renumbered.GetTensor(503, kNodal, FemResults::kStress, step), Tensor(1.0));
    EXPECT_FALSE(renumbered.HasResult(1, kNodal, FemResults::kDisplacement, step));
    // The key is looked up in the store itself because HasResult would answer true here: the
    // uniform temperature of step (1, 1) stands for any node.
    EXPECT_FALSE(renumbered.nodalResults.Contains(FemResults::ResultsKey{2, FemResults::kTemperature, 1, 1}));
    // Element 101 has two values in this step, the plastic strain list and the stress list, and
    // both move to id 9001.
    EXPECT_EQ(renumbered.elemResults.Count(), 2);
    EXPECT_EQ(PointValues(renumbered, 9001, step)[1], 1.0);
    // The type list is taken over whole. Temperature stays listed although node 2, the only one
    // with a temperature value, was left out.
    EXPECT_EQ(renumbered.nodalTypes.Count(), 3);
    EXPECT_EQ(renumbered.elemTypes.Count(), 2);
    EXPECT_EQ(renumbered.GetUniformTemperature(step), 15.0);
    EXPECT_EQ(*renumbered.lastSubsteps.Lookup(1), 1);

    // Without renumbering, the keys of the maps still choose what is extracted, but the ids they
    // map to are ignored.
    const FemResults kept = store.Extract(nodeMap, elementMap, false);
    EXPECT_EQ(kept.nodalResults.Count(), 2);
    EXPECT_EQ(kept.GetVector(1, kNodal, FemResults::kDisplacement, step), Vec3D(0, 1, 0));
    EXPECT_TRUE(kept.HasResult(3, kNodal, FemResults::kStress, step));
    EXPECT_FALSE(kept.HasResult(501, kNodal, FemResults::kDisplacement, step));
    EXPECT_EQ(PointValues(kept, 101, step)[0], 0.0);
}

TEST(FemResultsExtract, AnEmptyMapLeavesItsGroupOut)
{
    FemResults store;
    Fill(store, 1, 1, 2, 0.0);
    Dict<int, int> nodeMap;
    // Node 2 is mapped to itself, so renumbering is switched on and the id stays the same.
    nodeMap.Insert(2, 2);
    const Dict<int, int> none;

    std::unique_ptr<FemResults> extracted = std::make_unique<FemResults>(store.Extract(nodeMap, none, true));
    EXPECT_EQ(extracted->elemResults.Count(), 0);
    EXPECT_EQ(extracted->elemTypes.Count(), 0);
    EXPECT_EQ(extracted->nodalResults.Count(), 2);   // node 2 in substeps 1 and 2
    // Only temperatures were extracted, yet all three nodal types remain listed, because the nodal
    // map is not empty.
    EXPECT_EQ(extracted->nodalTypes.Count(), 3);

    const FemResults nothing = store.Extract(none, none, false);
    EXPECT_EQ(nothing.nodalResults.Count(), 0);
    EXPECT_EQ(nothing.nodalTypes.Count(), 0);
    // The substep ranges do not depend on the maps: they survive even when no value is taken.
    EXPECT_EQ(*nothing.firstSubsteps.Lookup(1), 1);
    EXPECT_EQ(*nothing.lastSubsteps.Lookup(1), 2);

    // The extracted store owns its values.
    store = FemResults();
    // The store was just overwritten by an empty one, so a value still pointing into its pools
    // would be gone by now. Offset 0 plus substep 2 gives 2.
    EXPECT_EQ(extracted->GetScalar(2, kNodal, FemResults::kTemperature, ResultsId{1, 2}), 2.0);
}

}  // namespace
