/*
 * Checks the results store on small hand-built cases and then with 100000 random values mirrored
 * in a std::map. Values go in under id, type, load step and substep in one of two groups, and
 * adding one also registers its step. Reads resolve substep -1 to the highest registered substep,
 * and temperatures can be redirected to another step or answered by a uniform value. Types are
 * registered by a separate call. Several tests look into the public tables and pools directly, and
 * no store is shared between tests.
 */
#include "ktools/fem/results/fem_results.hpp"

#include <algorithm>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {

using KTools::ColTensor;
using KTools::FemResults;
using KTools::List;
using KTools::ResultsId;
using KTools::Vec3D;

constexpr int kNodal = FemResults::kNodalGroup;
constexpr int kElem = FemResults::kElemGroup;

// Consecutive components make a swap visible: Tensor(2.0) is 2, 3, 4, 5, 6, 7 and differs from
// Tensor(1.0) in every place.
ColTensor Tensor(double base)
{
    ColTensor t;
    for (int i = 0; i < 6; ++i) t[i] = base + i;
    return t;
}

// ----- Keys -----

TEST(FemResultsKey, HashIsTheWrappedLinearFormOfTheFourInts)
{
    struct Case {
        FemResults::ResultsKey key;
        std::int64_t expected;   // computed by hand in 64 bits, wrapped below
    };
    // The first four cases set one field to 1 and the rest to 0, so each isolates one coefficient.
    // The last two mix all fields, with negative values too, to check the sum and its wrapping.
    const Case cases[] = {
        {{1, 0, 0, 0}, 1103515245LL},
        {{0, 1, 0, 0}, 1381466576LL},
        {{0, 0, 1, 0}, 929763872LL},
        {{0, 0, 0, 1}, -1512893312LL},
        {{7, 4, 2, 3}, 7LL * 1103515245 + 4LL * 1381466576 + 2LL * 929763872 - 3LL * 1512893312},
        {{-5, 53, -1, -1}, -5LL * 1103515245 + 53LL * 1381466576 - 929763872LL + 1512893312LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key.id << "," << c.key.type << "," << c.key.loadStep
                                          << "," << c.key.subStep);
        // Keeps the low 32 bits and reads them as a signed number. For the key 7, 4, 2, 3 the sum
        // is 10571320827; taking off 2^32 twice leaves 1981386235. Working in 64 bits avoids
        // signed overflow, which would be undefined.
        const auto wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(c.expected & 0xFFFFFFFFLL));
        EXPECT_EQ(c.key.HashCode(), wrapped);
    }
    // The extra parentheses are needed: the preprocessor does not group by braces, so the commas
    // inside them would split the macro's argument.
    EXPECT_TRUE((FemResults::ResultsKey{1, 2, 3, 4} == FemResults::ResultsKey{1, 2, 3, 4}));
    EXPECT_FALSE((FemResults::ResultsKey{1, 2, 3, 4} == FemResults::ResultsKey{1, 2, 3, 5}));
}

// The step pair used as a table key has its own hash, with a different substep coefficient from
// that of the four-part key.
TEST(FemResultsKey, StepPairHashesAsLoadStepAndSubstepTerms)
{
    using Traits = KTools::DictKeyTraits<ResultsId>;
    // 3310545735 - 582700144 = 2727845591, which is above the largest 32-bit signed value and so
    // wraps to -1567121705.
    const std::int64_t expected = 3LL * 1103515245 - 2LL * 291350072;
    EXPECT_EQ(Traits::Code(ResultsId{3, 2}),
              static_cast<std::int32_t>(static_cast<std::uint32_t>(expected & 0xFFFFFFFFLL)));
    // Load step 0 contributes nothing, and a substep of -1 turns the negative coefficient into a
    // positive hash.
    EXPECT_EQ(Traits::Code(ResultsId{0, -1}), 291350072);
}

// ----- Adding and reading -----

TEST(FemResultsStore, EachKindReadsBackWhatWasStored)
{
    FemResults results;
    const ResultsId step{1, 2};
    // The three values share id, group and step and differ only in type, which is enough to keep
    // their keys apart. The result true means that the key was new.
    EXPECT_TRUE(results.AddScalar(10, kNodal, FemResults::kTemperature, 21.5, step));
    EXPECT_TRUE(results.AddVector(10, kNodal, FemResults::kDisplacement, Vec3D(1, 2, 3), step));
    EXPECT_TRUE(results.AddTensor(10, kNodal, FemResults::kStress, Tensor(100.0), step));
    results.AddScalarList(7, kElem, FemResults::kElasticEnergyDensity, List<double>{1.0, 2.0, 3.0}, step);
    results.AddTensorList(7, kElem, FemResults::kPointStress, List<ColTensor>{Tensor(1.0), Tensor(2.0)}, step);

    EXPECT_EQ(results.GetScalar(10, kNodal, FemResults::kTemperature, step), 21.5);
    EXPECT_EQ(results.GetVector(10, kNodal, FemResults::kDisplacement, step), Vec3D(1, 2, 3));
    EXPECT_EQ(results.GetTensor(10, kNodal, FemResults::kStress, step), Tensor(100.0));
    const List<double>& energies = results.GetScalarList(7, kElem, FemResults::kElasticEnergyDensity, step);
    ASSERT_EQ(energies.Count(), 3);
    EXPECT_EQ(energies[2], 3.0);

    // The tensor list is reached through the element store itself.
    FemResults::Results* const* stored =
        results.elemResults.Lookup(FemResults::ResultsKey{7, FemResults::kPointStress, 1, 2});
    // A missing key gives a null pointer, so the test has to stop here before it dereferences the
    // result.
    ASSERT_NE(stored, nullptr);
    // The kind has to be confirmed before the static_cast below, which takes the class on trust
    // and does no check at run time.
    ASSERT_EQ((*stored)->kind, FemResults::kTensorListKind);
    EXPECT_EQ((*stored)->type, FemResults::kPointStress);
    const auto* tensors = static_cast<const FemResults::TensorListResults*>(*stored);
    ASSERT_EQ(tensors->values.Count(), 2);
    EXPECT_EQ(tensors->values[1], Tensor(2.0));

    // Kinds and types recorded on the values.
    const FemResults::Results* scalar = *results.nodalResults.Lookup(
        FemResults::ResultsKey{10, FemResults::kTemperature, 1, 2});
    EXPECT_EQ(scalar->kind, FemResults::kScalarKind);
    EXPECT_EQ(scalar->type, FemResults::kTemperature);

    // Groups are separate stores.
    EXPECT_TRUE(results.HasResult(10, kNodal, FemResults::kStress, step));
    // Id 10 has this value among the nodal results only; the same key in the element group is
    // absent.
    EXPECT_FALSE(results.HasResult(10, kElem, FemResults::kStress, step));
    EXPECT_FALSE(results.HasResult(7, kNodal, FemResults::kPointStress, step));
    // A group number that is neither of the two, such as 2 or -1, is answered with false and does
    // not fail.
    EXPECT_FALSE(results.HasResult(10, 2, FemResults::kStress, step));
    EXPECT_FALSE(results.HasResult(10, -1, FemResults::kStress, step));
    EXPECT_EQ(results.nodalResults.Count(), 3);
    EXPECT_EQ(results.elemResults.Count(), 2);
}

// The answer depends on a value being found: a scalar, a missing id and the wrong group all give
// false.
TEST(FemResultsStore, IsListResultOnlyForTheListKinds)
{
    FemResults results;
    const ResultsId step{1, 1};
    results.AddScalar(1, kElem, 16, 2.0, step);
    results.AddScalarList(2, kElem, 48, List<double>{1.0}, step);
    results.AddTensorList(3, kElem, 53, List<ColTensor>{Tensor(0.0)}, step);
    EXPECT_FALSE(results.IsListResult(1, kElem, 16, step));
    EXPECT_TRUE(results.IsListResult(2, kElem, 48, step));
    EXPECT_TRUE(results.IsListResult(3, kElem, 53, step));
    // Substep -1 is resolved here too, to substep 1 as the highest one registered for load step 1.
    EXPECT_TRUE(results.IsListResult(3, kElem, 53, ResultsId{1, -1}));
    // Type 53 holds a list for element 3, but element 4 has no value at all, so the type alone
    // does not decide.
    EXPECT_FALSE(results.IsListResult(4, kElem, 53, step));
    EXPECT_FALSE(results.IsListResult(3, kNodal, 53, step));
}

TEST(FemResultsStore, ListsAreCopiedNotShared)
{
    FemResults results;
    List<double> values{1.0, 2.0};
    results.AddScalarList(1, kElem, 48, values, ResultsId{1, 1});
    // The caller's list is changed in both ways that sharing would reveal, by overwriting an
    // element and by growing. The stored list must keep its two elements and the 1.0.
    values[0] = 99.0;
    values.Append(3.0);
    const List<double>& stored = results.GetScalarList(1, kElem, 48, ResultsId{1, 1});
    ASSERT_EQ(stored.Count(), 2);
    EXPECT_EQ(stored[0], 1.0);
}

TEST(FemResultsStore, AddingUnderAnExistingKeyReplacesAndLeavesTypesAlone)
{
    FemResults results;
    const ResultsId step{2, 1};
    EXPECT_TRUE(results.AddScalar(5, kNodal, 8, 1.0, step));
    // False does not mean that the value was refused: it reports that the key existed, and the new
    // value has taken its place.
    EXPECT_FALSE(results.AddScalar(5, kNodal, 8, 2.0, step));
    EXPECT_EQ(results.GetScalar(5, kNodal, 8, step), 2.0);
    EXPECT_EQ(results.nodalResults.Count(), 1);
    // The kind is not part of the key, so a vector can displace a scalar. The value then has to be
    // read with the getter of the new kind.
    EXPECT_FALSE(results.AddVector(5, kNodal, 8, Vec3D(1, 1, 1), step));   // same key, other kind
    EXPECT_EQ(results.GetVector(5, kNodal, 8, step), Vec3D(1, 1, 1));
    // Adding values leaves the type lists alone, so code that relies on them has to call
    // AddResultType itself.
    EXPECT_FALSE(results.HasResultType(8, kNodal));
    EXPECT_EQ(results.nodalTypes.Count(), 0);
}

TEST(FemResultsStore, ResultTypesAreListedPerGroupInOrderOfFirstRegistration)
{
    FemResults results;
    // The result is the position of the type in its group's list. Registering type 4 again returns
    // its old position 0 and adds no second entry.
    EXPECT_EQ(results.AddResultType(4, kNodal), 0);
    EXPECT_EQ(results.AddResultType(0, kNodal), 1);
    EXPECT_EQ(results.AddResultType(4, kNodal), 0);
    // Each group numbers its types from 0, so this is 0 although the nodal list already has two
    // entries.
    EXPECT_EQ(results.AddResultType(53, kElem), 0);
    ASSERT_EQ(results.nodalTypes.Count(), 2);
    EXPECT_EQ(results.nodalTypes[0], 4);
    EXPECT_EQ(results.nodalTypes[1], 0);
    EXPECT_TRUE(results.HasResultType(0, kNodal));
    EXPECT_FALSE(results.HasResultType(53, kNodal));
    EXPECT_TRUE(results.HasResultType(53, kElem));
    EXPECT_FALSE(results.HasResultType(4, kElem));
    // As with HasResult, an unknown group simply has no types.
    EXPECT_FALSE(results.HasResultType(4, 2));
    EXPECT_FALSE(results.HasResultType(4, -1));
}

// ----- Steps -----

TEST(FemResultsSteps, RegisterStepKeepsTheLowestAndHighestSubstep)
{
    FemResults results;
    // The order 3, 1, 2 makes the first substep move down after it was set, and ends with a middle
    // value that must change neither bound.
    for (const int sub : {3, 1, 2}) results.RegisterStep(ResultsId{1, sub});
    EXPECT_EQ(*results.firstSubsteps.Lookup(1), 1);
    EXPECT_EQ(*results.lastSubsteps.Lookup(1), 3);

    // A stored first substep of -1 gives way to any later one.
    results.RegisterStep(ResultsId{2, -1});
    EXPECT_EQ(*results.firstSubsteps.Lookup(2), -1);
    // Since -1 is less than 5, a plain minimum would hold on to it. It marks a first substep not
    // yet known and is replaced by the next one registered.
    results.RegisterStep(ResultsId{2, 5});
    EXPECT_EQ(*results.firstSubsteps.Lookup(2), 5);
    EXPECT_EQ(*results.lastSubsteps.Lookup(2), 5);
    // With a real substep stored the ordinary rule applies again: the first goes from 5 down to 4
    // and the last stays at 5.
    results.RegisterStep(ResultsId{2, 4});
    EXPECT_EQ(*results.firstSubsteps.Lookup(2), 4);
    EXPECT_EQ(*results.lastSubsteps.Lookup(2), 5);
}

TEST(FemResultsSteps, SubstepMinusOneFindsTheHighestRegisteredSubstep)
{
    FemResults results;
    // No explicit RegisterStep is needed, as adding a value registers its step. The substeps come
    // in the order 2, 7, 4, so the highest one is not the one added last.
    results.AddScalar(1, kNodal, 8, 10.0, ResultsId{3, 2});
    results.AddScalar(1, kNodal, 8, 30.0, ResultsId{3, 7});
    results.AddScalar(1, kNodal, 8, 20.0, ResultsId{3, 4});
    EXPECT_TRUE(results.HasResult(1, kNodal, 8, ResultsId{3, -1}));
    EXPECT_EQ(results.GetScalar(1, kNodal, 8, ResultsId{3, -1}), 30.0);
    // StepKey shows the resolution on its own: (3, -1) becomes (3, 7).
    EXPECT_EQ(results.StepKey(ResultsId{3, -1}), (ResultsId{3, 7}));

    // A registered step without this node's value: the last substep is taken all the same.
    results.RegisterStep(ResultsId{3, 9});
    // There is no fallback to substep 7, where the node does have a value. Substep -1 names the
    // last substep of the load step, not the last one that holds this result.
    EXPECT_FALSE(results.HasResult(1, kNodal, 8, ResultsId{3, -1}));
    // A load step never registered has no results at all.
    EXPECT_FALSE(results.HasResult(1, kNodal, 8, ResultsId{4, -1}));
    EXPECT_FALSE(results.HasResult(1, kNodal, 8, ResultsId{4, 2}));
}

// Which steps the results know: load step 2 read at substeps 3 and 6, load step 5 at substep 0.
TEST(FemResultsSteps, HasStepWithinTheRegisteredSubstepRangeOfALoadStep)
{
    FemResults results;
    // The higher substep is added first, so the range 3 to 6 has to be built by lowering the first
    // substep. Values of different ids and kinds feed the same range.
    results.AddScalar(1, kNodal, 8, 1.0, ResultsId{2, 6});
    results.AddVector(1, kNodal, 0, KTools::Vec3D(1, 2, 3), ResultsId{2, 3});
    results.AddScalar(4, kNodal, 8, 2.0, ResultsId{5, 0});
    struct Case {
        int loadStep;
        int subStep;
        bool known;
    };
    // The test is for a range and not for stored steps: (2, 4) is known although nothing was added
    // there. Of the negative substeps only -1 has a special meaning; -2 is just outside the range.
    const Case cases[] = {
        {2, 3, true},  {2, 6, true},  {2, -1, true},  // -1: the load step's last substep
        {2, 4, true},                                 // inside the range read
        {2, 2, false}, {2, 7, false}, {2, -2, false},
        {5, 0, true},  {5, -1, true}, {5, 1, false},
        {1, -1, false}, {3, 0, false}, {0, 0, false},  // load steps never read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.loadStep << ", " << c.subStep);
        EXPECT_EQ(results.HasStep(ResultsId{c.loadStep, c.subStep}), c.known);
    }
    // In an empty store -1 has no last substep to resolve to.
    EXPECT_FALSE(FemResults().HasStep(ResultsId{1, -1}));
}

TEST(FemResultsSteps, LastLoadStepIsTheHighestRegistered)
{
    FemResults results;
    // An empty store answers -1.
    EXPECT_EQ(results.LastLoadStep(), -1);
    results.RegisterStep(ResultsId{4, 1});
    results.RegisterStep(ResultsId{2, 1});
    // The highest load step is registered neither first nor last, so taking either end of the
    // sequence would give a wrong answer.
    results.RegisterStep(ResultsId{9, 0});
    results.RegisterStep(ResultsId{3, 1});
    EXPECT_EQ(results.LastLoadStep(), 9);

    // Load steps below -1 show that the empty answer must not serve as the start of the maximum:
    // -1 is greater than -3 and would win.
    FemResults negative;
    negative.RegisterStep(ResultsId{-5, 1});
    negative.RegisterStep(ResultsId{-3, 1});
    EXPECT_EQ(negative.LastLoadStep(), -3);
}

TEST(FemResultsSteps, StepLacksDisplacementOnlyForDisplacementsOfPositiveSubsteps)
{
    FemResults results;
    // All three steps are entered in the table, so the false answers for substeps 0 and -1 below
    // come from the rule about positive substeps and not from a missing entry.
    for (const ResultsId step : {ResultsId{1, 1}, ResultsId{1, 0}, ResultsId{1, -1}})
        results.noDispSteps.Insert(step, 1.0e308);
    EXPECT_TRUE(results.StepLacksDisplacement(kNodal, FemResults::kDisplacement, ResultsId{1, 1}));
    // The group makes no difference to the answer.
    EXPECT_TRUE(results.StepLacksDisplacement(kElem, FemResults::kDisplacement, ResultsId{1, 1}));
    EXPECT_FALSE(results.StepLacksDisplacement(kNodal, FemResults::kStress, ResultsId{1, 1}));
    EXPECT_FALSE(results.StepLacksDisplacement(kNodal, FemResults::kTemperature, ResultsId{1, 1}));
    EXPECT_FALSE(results.StepLacksDisplacement(kNodal, FemResults::kDisplacement, ResultsId{1, 0}));
    EXPECT_FALSE(results.StepLacksDisplacement(kNodal, FemResults::kDisplacement, ResultsId{1, -1}));
    EXPECT_FALSE(results.StepLacksDisplacement(kNodal, FemResults::kDisplacement, ResultsId{1, 2}));

    // Clearing removes the entry of this one step.
    results.ClearNoDisplacement(ResultsId{1, 1});
    EXPECT_FALSE(results.StepLacksDisplacement(kNodal, FemResults::kDisplacement, ResultsId{1, 1}));
    results.ClearNoDisplacement(ResultsId{8, 8});   // absent: nothing happens
    // Steps (1, 0) and (1, -1) are left of the three; clearing the absent step (8, 8) neither
    // removed nor added anything.
    EXPECT_EQ(results.noDispSteps.Count(), 2);
}

// ----- Temperatures -----

TEST(FemResultsTemperature, UniformTemperatureStandsForEveryNodeOfTheStep)
{
    FemResults results;
    // Writing to uniformTemps directly does not register the step. Without this call substep -1
    // could not be resolved to substep 1 in the checks below.
    results.RegisterStep(ResultsId{1, 1});
    results.uniformTemps.Insert(ResultsId{1, 1}, 20.0);
    // None of these nodes has a value of its own, so each answer has to come from the uniform
    // temperature.
    for (const int node : {1, 17, 123456}) {
        SCOPED_TRACE(node);
        EXPECT_TRUE(results.HasResult(node, kNodal, FemResults::kTemperature, ResultsId{1, 1}));
        // The uniform temperature is found through the element group as well.
        EXPECT_TRUE(results.HasResult(node, kElem, FemResults::kTemperature, ResultsId{1, 1}));
        EXPECT_EQ(results.GetScalar(node, kNodal, FemResults::kTemperature, ResultsId{1, 1}), 20.0);
        EXPECT_EQ(results.GetScalar(node, kNodal, FemResults::kTemperature, ResultsId{1, -1}), 20.0);
    }
    // Only temperatures.
    EXPECT_FALSE(results.HasResult(1, kNodal, FemResults::kContactPressure, ResultsId{1, 1}));
    EXPECT_TRUE(results.HasUniformTemperature(ResultsId{1, -1}));
    EXPECT_EQ(results.GetUniformTemperature(ResultsId{1, 1}), 20.0);
    EXPECT_FALSE(results.HasUniformTemperature(ResultsId{2, 1}));
    // A step without a uniform temperature reads as 0.0, which could also be a stored value.
    // HasUniformTemperature is the call that tells the two apart.
    EXPECT_EQ(results.GetUniformTemperature(ResultsId{2, 1}), 0.0);
}

// A reference takes precedence over temperatures stored in the referring step, and no fallback to
// them takes place when the referenced step lacks the node.
TEST(FemResultsTemperature, ReferenceLeadsToTheReferencedStepEvenOverOwnValues)
{
    FemResults results;
    results.AddScalar(5, kNodal, FemResults::kTemperature, 100.0, ResultsId{1, 1});
    results.AddScalar(5, kNodal, FemResults::kTemperature, 150.0, ResultsId{1, 3});
    results.AddScalar(5, kNodal, FemResults::kTemperature, 999.0, ResultsId{2, 1});
    results.AddScalar(6, kNodal, FemResults::kTemperature, 999.0, ResultsId{2, 1});
    // The target of the reference is given with substep -1, which resolves to (1, 3). Node 5
    // therefore reads 150, not the 100 of substep 1 and not its own 999.
    results.tempRefs.Insert(ResultsId{2, 1}, ResultsId{1, -1});

    EXPECT_TRUE(results.HasResult(5, kNodal, FemResults::kTemperature, ResultsId{2, 1}));
    EXPECT_EQ(results.GetScalar(5, kNodal, FemResults::kTemperature, ResultsId{2, 1}), 150.0);
    // Node 6 has a temperature of its own in (2, 1) only: the reference makes it absent.
    EXPECT_FALSE(results.HasResult(6, kNodal, FemResults::kTemperature, ResultsId{2, 1}));
    // Other types are not redirected.
    results.AddScalar(5, kNodal, FemResults::kContactPressure, 7.0, ResultsId{2, 1});
    EXPECT_EQ(results.GetScalar(5, kNodal, FemResults::kContactPressure, ResultsId{2, 1}), 7.0);

    EXPECT_TRUE(results.HasTemperatureRef(ResultsId{2, 1}));
    EXPECT_TRUE(results.HasTemperatureRef(ResultsId{2, -1}));   // resolves to (2, 1)
    // The reference comes back as it was stored, with its -1 unresolved.
    EXPECT_EQ(results.GetTemperatureRef(ResultsId{2, 1}), (ResultsId{1, -1}));
    EXPECT_FALSE(results.HasTemperatureRef(ResultsId{1, 1}));
    // A step without a reference yields (-1, -1).
    EXPECT_EQ(results.GetTemperatureRef(ResultsId{1, 1}), (ResultsId{-1, -1}));
}

TEST(FemResultsTemperature, ChainsOfReferencesReachAUniformTemperature)
{
    FemResults results;
    results.RegisterStep(ResultsId{1, 1});
    results.RegisterStep(ResultsId{2, 1});
    results.RegisterStep(ResultsId{3, 1});
    results.uniformTemps.Insert(ResultsId{1, 1}, 55.0);
    results.tempRefs.Insert(ResultsId{3, 1}, ResultsId{2, -1});
    // This entry is keyed with substep -1, exactly as the previous reference names it. The walk
    // goes from (3, 1) to (2, -1) to (1, -1), and the last substep of load step 1 holds the
    // uniform 55.
    results.tempRefs.Insert(ResultsId{2, -1}, ResultsId{1, -1});
    EXPECT_TRUE(results.HasResult(9, kNodal, FemResults::kTemperature, ResultsId{3, 1}));
    EXPECT_EQ(results.GetScalar(9, kNodal, FemResults::kTemperature, ResultsId{3, 1}), 55.0);
}

// References may lead back to a step already visited. The reads must still return, with the value
// of the last step reached before the repetition.
TEST(FemResultsTemperature, CyclicReferencesEnd)
{
    FemResults results;
    results.AddScalar(1, kNodal, FemResults::kTemperature, 10.0, ResultsId{1, 1});
    results.AddScalar(1, kNodal, FemResults::kTemperature, 20.0, ResultsId{2, 1});
    results.tempRefs.Insert(ResultsId{1, 1}, ResultsId{2, 1});
    results.tempRefs.Insert(ResultsId{2, 1}, ResultsId{1, 1});
    // The walk stops at the last step before it would come back: (1, 1) -> (2, 1).
    EXPECT_TRUE(results.HasResult(1, kNodal, FemResults::kTemperature, ResultsId{1, 1}));
    // From (1, 1) the walk moves to (2, 1), whose reference would lead back to the start, so the
    // value is 20 and not the 10 stored in (1, 1).
    EXPECT_EQ(results.GetScalar(1, kNodal, FemResults::kTemperature, ResultsId{1, 1}), 20.0);

    FemResults self;
    self.AddScalar(1, kNodal, FemResults::kTemperature, 30.0, ResultsId{1, 1});
    self.tempRefs.Insert(ResultsId{1, 1}, ResultsId{1, 1});
    // A step that refers to itself is the shortest cycle: the walk stays where it is and reads the
    // step's own 30.
    EXPECT_EQ(self.GetScalar(1, kNodal, FemResults::kTemperature, ResultsId{1, 1}), 30.0);
}

// ----- Pools -----

TEST(FemResultsPool, TheThousandAndFirstValueOpensANewBlockAndEarlierValuesStay)
{
    FemResults results;
    const ResultsId step{1, 1};
    // Keeps the address of each stored value, to show later that opening another block moves none
    // of them.
    std::vector<const FemResults::Results*> first;
    for (int i = 0; i < FemResults::kPoolBlockSize; ++i) {
        results.AddScalar(i, kNodal, 8, i * 0.5, step);
        first.push_back(*results.nodalResults.Lookup(FemResults::ResultsKey{i, 8, 1, 1}));
    }
    EXPECT_EQ(results.scalarPool.BlockCount(), 1);
    // A block that has just become full still counts 1000 entries. The next block is opened by the
    // next value, not in advance.
    EXPECT_EQ(results.scalarPool.UsedInNewest(), 1000);

    results.AddScalar(1000, kNodal, 8, 500.0, step);
    EXPECT_EQ(results.scalarPool.BlockCount(), 2);
    EXPECT_EQ(results.scalarPool.UsedInNewest(), 1);
    // Other kinds have pools of their own.
    EXPECT_EQ(results.vectorPool.BlockCount(), 0);

    for (int i = 0; i <= 1000; ++i) {
        const FemResults::Results* now = *results.nodalResults.Lookup(FemResults::ResultsKey{i, 8, 1, 1});
        if (i < 1000) {
            // Pointers handed out earlier must remain valid as the pool grows, because the result
            // tables hold pointers into it.
            ASSERT_EQ(now, first[static_cast<std::size_t>(i)]) << i;
        }
        ASSERT_EQ(results.GetScalar(i, kNodal, 8, step), i * 0.5) << i;
    }

    // Replacing never gives an entry back: the replaced value keeps its slot.
    results.AddScalar(0, kNodal, 8, -1.0, step);
    // The replacement took a fresh slot, which raises the count in the second block from 1 to 2.
    // Replacing often therefore uses up pool space although the number of keys stays the same.
    EXPECT_EQ(results.scalarPool.UsedInNewest(), 2);
    // The old pointer can still be read and shows the 0 * 0.5 stored at first, while the table now
    // leads to the -1.0.
    EXPECT_EQ(static_cast<const FemResults::ScalarResults*>(first[0])->value, 0.0);
}

TEST(FemResultsPool, ListKindsOpenBlocksTooAndReleaseTheirLists)
{
    FemResults results;
    // Two full blocks of 1000 and one value more, so three blocks are expected in each list pool.
    for (int i = 0; i < 2001; ++i) {
        List<ColTensor> tensors;
        for (int k = 0; k < 8; ++k) tensors.Append(Tensor(i + k));   // beyond the inline slots
        results.AddTensorList(i, kElem, 53, tensors, ResultsId{1, 1});
        // The last element repeats the id, which ties each list to its key when it is read back.
        results.AddScalarList(i, kElem, 48, List<double>{1, 2, 3, 4, 5, 6, 7, static_cast<double>(i)},
                              ResultsId{1, 1});
    }
    EXPECT_EQ(results.tensorListPool.BlockCount(), 3);
    EXPECT_EQ(results.scalarListPool.BlockCount(), 3);
    // Value 1500 lies in the second block, so the check reaches beyond the first one.
    EXPECT_EQ(results.GetScalarList(1500, kElem, 48, ResultsId{1, 1})[7], 1500.0);
    // Destruction releases every list (checked by the leak sanitizer).
}

TEST(FemResultsPool, CloneCopiesIntoTheTargetPool)
{
    FemResults source;
    FemResults target;
    source.AddTensor(1, kNodal, 2, Tensor(3.0), ResultsId{1, 1});
    source.AddScalarList(2, kElem, 48, List<double>{4.0, 5.0}, ResultsId{1, 1});
    const FemResults::Results* tensor = *source.nodalResults.Lookup(FemResults::ResultsKey{1, 2, 1, 1});
    const FemResults::Results* list = *source.elemResults.Lookup(FemResults::ResultsKey{2, 48, 1, 1});

    // The argument is the store whose pool receives the copy. The result comes back as a base
    // pointer, and its kind tells which class to cast it to.
    FemResults::Results* tensorCopy = tensor->Clone(target);
    FemResults::Results* listCopy = list->Clone(target);
    EXPECT_EQ(target.tensorPool.BlockCount(), 1);
    EXPECT_EQ(target.scalarListPool.BlockCount(), 1);
    EXPECT_NE(tensorCopy, tensor);
    EXPECT_EQ(tensorCopy->kind, FemResults::kTensorKind);
    EXPECT_EQ(tensorCopy->type, 2);
    EXPECT_EQ(static_cast<FemResults::TensorResults*>(tensorCopy)->value, Tensor(3.0));
    auto* copiedList = static_cast<FemResults::ScalarListResults*>(listCopy);
    ASSERT_EQ(copiedList->values.Count(), 2);
    // Changing the clone and then reading the source shows that the list elements were duplicated
    // too, and not only the entry that holds them.
    copiedList->values[0] = -1.0;
    EXPECT_EQ(source.GetScalarList(2, kElem, 48, ResultsId{1, 1})[0], 4.0);
}

// ----- Against an oracle -----

// Random values of three kinds in both groups, read back against a std::map, with replacements
// (keys drawn from a small space) and substep -1 queries against the highest substep seen.
TEST(FemResultsOracle, RandomValuesReadBackEqualToAMap)
{
    using Key = std::tuple<int, int, int, int, int>;   // group, id, type, load step, substep
    // There is room for each of the three kinds, and kind says which member counts. The others
    // keep their initial values and are not compared.
    struct Expected {
        int kind;
        double scalar;
        Vec3D vector;
        ColTensor tensor;
    };
    std::map<Key, Expected> oracle;
    // Mirror the store's substep tables: the highest and the lowest substep drawn for each load
    // step.
    std::map<int, int> lastSub;
    std::map<int, int> firstSub;

    // A fixed seed repeats the same generator sequence on each run, so a failure reported with its
    // draw number can be reproduced with the same standard library.
    std::mt19937 rng(20240611u);
    // With 2 groups, 3000 ids, 6 types, 4 load steps and 6 substeps there are 864000 possible
    // keys. Among 100000 draws thousands repeat, which exercises replacement.
    std::uniform_int_distribution<int> idDist(1, 3000);
    std::uniform_int_distribution<int> groupDist(0, 1);
    std::uniform_int_distribution<int> typeDist(0, 5);
    std::uniform_int_distribution<int> stepDist(1, 4);
    std::uniform_int_distribution<int> subDist(0, 5);
    std::uniform_real_distribution<double> valueDist(-1.0e3, 1.0e3);
    const int types[6] = {0, 2, 4, 8, 16, 41};   // vector, tensor, and four scalar types

    FemResults results;
    const int count = 100000;
    for (int n = 0; n < count; ++n) {
        const int group = groupDist(rng);
        const int id = idDist(rng);
        const int type = types[typeDist(rng)];
        const int loadStep = stepDist(rng);
        const int subStep = subDist(rng);
        const ResultsId step{loadStep, subStep};
        const Key key{group, id, type, loadStep, subStep};
        // Has to be asked before the oracle is updated further down, otherwise no key would ever
        // count as new.
        const bool isNew = oracle.find(key) == oracle.end();
        Expected e{};
        bool added = false;
        if (type == 0) {
            e.kind = FemResults::kVectorKind;
            // The order in which the three draws are evaluated is unspecified. That does no harm,
            // because the finished vector is what goes to both the store and the oracle.
            e.vector = Vec3D(valueDist(rng), valueDist(rng), valueDist(rng));
            added = results.AddVector(id, group, type, e.vector, step);
        } else if (type == 2) {
            e.kind = FemResults::kTensorKind;
            for (int i = 0; i < 6; ++i) e.tensor[i] = valueDist(rng);
            added = results.AddTensor(id, group, type, e.tensor, step);
        } else {
            e.kind = FemResults::kScalarKind;
            e.scalar = valueDist(rng);
            added = results.AddScalar(id, group, type, e.scalar, step);
        }
        ASSERT_EQ(added, isNew) << n;
        // Assigning through the index overwrites an existing entry, which mirrors the replacement
        // in the store.
        oracle[key] = e;
        // emplace leaves an existing entry untouched and reports that in its second result, in
        // which case the maximum is formed by hand. The lowest substep is handled the same way.
        auto [lastIt, lastNew] = lastSub.emplace(loadStep, subStep);
        if (!lastNew) lastIt->second = std::max(lastIt->second, subStep);
        auto [firstIt, firstNew] = firstSub.emplace(loadStep, subStep);
        if (!firstNew) firstIt->second = std::min(firstIt->second, subStep);
    }

    std::size_t nodal = 0;
    // Groups are drawn as plain 0 and 1, and 0 is counted as the nodal group. The oracle's size
    // counts each key once, so replacements must not have raised the store's counts either.
    for (const auto& [key, e] : oracle) nodal += std::get<0>(key) == 0 ? 1 : 0;
    EXPECT_EQ(static_cast<std::size_t>(results.nodalResults.Count()), nodal);
    EXPECT_EQ(static_cast<std::size_t>(results.elemResults.Count()), oracle.size() - nodal);

    // The ASSERT macros return from this lambda only, not from the test, so the caller has to
    // check for failures itself.
    auto expectValue = [&](int group, int id, int type, const ResultsId& step, const Expected& e) {
        ASSERT_TRUE(results.HasResult(id, group, type, step));
        if (e.kind == FemResults::kVectorKind) {
            ASSERT_EQ(results.GetVector(id, group, type, step), e.vector);
        } else if (e.kind == FemResults::kTensorKind) {
            ASSERT_EQ(results.GetTensor(id, group, type, step), e.tensor);
        } else {
            ASSERT_EQ(results.GetScalar(id, group, type, step), e.scalar);
        }
    };
    for (const auto& [key, e] : oracle) {
        const auto [group, id, type, loadStep, subStep] = key;
        SCOPED_TRACE(::testing::Message() << group << " " << id << " " << type << " " << loadStep << " " << subStep);
        expectValue(group, id, type, ResultsId{loadStep, subStep}, e);
        // Only a value in the highest substep of its load step can be reached through -1, so the
        // second read is limited to those.
        if (subStep == lastSub[loadStep]) expectValue(group, id, type, ResultsId{loadStep, -1}, e);
        // Ends the test at the first failure; otherwise one defect could print a message for each
        // of the many entries.
        if (HasFailure()) return;
    }

    // Absent keys: every substep -1 query whose last substep holds nothing, and fresh ids.
    std::uniform_int_distribution<int> freshId(3001, 6000);
    for (int n = 0; n < 2000; ++n) {
        const int group = groupDist(rng);
        const int id = idDist(rng);
        const int type = types[typeDist(rng)];
        const int loadStep = stepDist(rng);
        // The expected answer comes from looking up the resolved substep in the oracle, so both
        // present and absent results occur. Temperatures need no exception, since no reference or
        // uniform value was set.
        const bool expected = oracle.count(Key{group, id, type, loadStep, lastSub[loadStep]}) != 0;
        ASSERT_EQ(results.HasResult(id, group, type, ResultsId{loadStep, -1}), expected);
        // Ids from 3001 upwards were never drawn above, so no group, type or step can hold a value
        // for them.
        ASSERT_FALSE(results.HasResult(freshId(rng), group, type, ResultsId{loadStep, subDist(rng)}));
    }

    for (const auto& [loadStep, sub] : lastSub) EXPECT_EQ(*results.lastSubsteps.Lookup(loadStep), sub);
    for (const auto& [loadStep, sub] : firstSub) EXPECT_EQ(*results.firstSubsteps.Lookup(loadStep), sub);
    // std::map keeps its keys sorted, so the last entry carries the highest load step.
    EXPECT_EQ(results.LastLoadStep(), lastSub.rbegin()->first);
}

}  // namespace
