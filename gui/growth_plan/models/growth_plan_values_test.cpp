// The growth plan page's values against the record's flag bits worked out by hand: 0x1
// completed schedule, 0x4 critical K, 0x10 threshold K, 0x40 steps, 0x80 cycles, 0x100 time,
// 0x200 depth, 0x1020 extension failure, 0x400 the HCF threshold that the page does not keep.
#include <gtest/gtest.h>

#include "gui/growth_plan/models/growth_plan_values.hpp"
#include "records/growth/growth_params.hpp"

namespace {

using KelGrowth::GrowthPlanValues;

// One plain bool per criterion, so that an expected state can be written as a brace list. The
// order of the fields matters, since the tables below and Of fill them by position.
struct Criteria {
    bool completed, critical, threshold, steps, cycles, time, depth, failure;
};

Criteria Of(const GrowthPlanValues& v)
{
    return {v.completedSchedule.Get(), v.criticalK.Get(), v.thresholdK.Get(), v.maxStepsOn.Get(),
            v.maxCyclesOn.Get(),       v.maxTimeOn.Get(), v.maxDepthOn.Get(), v.extensionFailure.Get()};
}

// Uses EXPECT and not ASSERT, so one run reports all the criteria that differ, with `what` naming
// the table row.
void ExpectCriteria(const Criteria& want, const GrowthPlanValues& v, const char* what)
{
    const Criteria got = Of(v);
    EXPECT_EQ(got.completed, want.completed) << what;
    EXPECT_EQ(got.critical, want.critical) << what;
    EXPECT_EQ(got.threshold, want.threshold) << what;
    EXPECT_EQ(got.steps, want.steps) << what;
    EXPECT_EQ(got.cycles, want.cycles) << what;
    EXPECT_EQ(got.time, want.time) << what;
    EXPECT_EQ(got.depth, want.depth) << what;
    EXPECT_EQ(got.failure, want.failure) << what;
}

TEST(GrowthPlanValues, FlagWordTurnsIntoTheEightCriteria)
{
    struct Case {
        int flags;
        Criteria want;
        const char* what;
    };
    // The last row is 0x1000 + 0x400 + 0x3C0 + 0x20 + 0x10 + 0x4 + 0x1 = 0x17F5. The two rows with
    // a single failure bit show that either one is enough.
    const Case cases[] = {
        {0x1020, {false, false, false, false, false, false, false, true}, "extension failure alone"},
        {0x1000, {false, false, false, false, false, false, false, true}, "high failure bit alone"},
        {0x0020, {false, false, false, false, false, false, false, true}, "low failure bit alone"},
        {0x0001, {true, false, false, false, false, false, false, false}, "completed schedule alone"},
        {0x0014, {false, true, true, false, false, false, false, false}, "both K checks"},
        {0x03C0, {false, false, false, true, true, true, true, false}, "the four limits"},
        {0x0400, {false, false, false, false, false, false, false, false}, "HCF threshold shows nothing"},
        {0x17F5, {true, true, true, true, true, true, true, true}, "every bit"},
    };
    for (const Case& c : cases) {
        GrowthPlanValues v;
        // Starts with three criteria on, so the rows that expect them off also prove that a
        // non-zero flag word overwrites the built state. 0x0400 matches no criterion and still
        // clears all three.
        v.SetBuiltState();
        GrowthPlan plan;
        plan.checkFlags = c.flags;
        v.SetPlan(plan);
        ExpectCriteria(c.want, v, c.what);
    }
}

TEST(GrowthPlanValues, FlagWordZeroLeavesTheBuiltState)
{
    GrowthPlanValues v;
    v.SetBuiltState();
    GrowthPlan plan;
    plan.checkFlags = 0;
    // Not 0, so that the check on cyclesLimit can tell a skipped limit from a copied one.
    plan.maximumCycles = 5e6;
    v.SetPlan(plan);
    ExpectCriteria({true, true, true, false, false, false, false, false}, v, "flag word 0");
    EXPECT_EQ(v.cyclesLimit.Get(), 0.0);  // its criterion is off: the limit is not taken
}

TEST(GrowthPlanValues, LimitsAreTakenOnlyWhenTheirCriterionIsOn)
{
    GrowthPlanValues v;
    v.SetBuiltState();
    GrowthPlan plan;
    plan.checkFlags = 0x80 | 0x200;  // cycles and depth, not time
    plan.maximumCycles = 1.5e6;
    // Set in the record although its bit is missing from 0x280; timeLimit must stay at the 0.0 of
    // the built state.
    plan.maximumTime = 99.0;
    plan.maximumDepth = 0.25;
    v.SetPlan(plan);
    EXPECT_EQ(v.cyclesLimit.Get(), 1.5e6);
    EXPECT_EQ(v.timeLimit.Get(), 0.0);
    EXPECT_EQ(v.depthLimit.Get(), 0.25);
}

TEST(GrowthPlanValues, GetPlanRebuildsTheFlagWordAndClearsTheHcfBit)
{
    struct Case {
        int in;
        int out;
    };
    // In and out by hand: every bit the page knows survives, 0x400 never does, and either
    // failure bit comes back as both.
    const Case cases[] = {{0x1435, 0x1035}, {0x0400 | 0x1, 0x1}, {0x0020, 0x1020}, {0x17F5, 0x13F5}, {0x1000 | 0x80, 0x10A0}};
    // Traced for 0x1435: 0x1000 and 0x20 turn extension failure on, 0x10, 0x4 and 0x1 turn on
    // their own criteria, and 0x400 turns on none. Packing gives 0x1020 | 0x10 | 0x4 | 0x1 =
    // 0x1035.
    for (const Case& c : cases) {
        GrowthPlanValues v;
        v.SetBuiltState();
        GrowthPlan plan;
        plan.checkFlags = c.in;
        v.SetPlan(plan);
        GrowthPlan out;
        // The target starts with the incoming word, HCF bit included, so its absence afterwards
        // proves that GetPlan replaces the word and does not merge into it.
        out.checkFlags = c.in;
        v.GetPlan(out);
        EXPECT_EQ(out.checkFlags, c.out) << std::hex << c.in;
        EXPECT_EQ(out.checkFlags & GrowthPlan::kHcfThreshold, 0);
    }
}

TEST(GrowthPlanValues, QuasiStaticMaximumStepsReachesTheNumberOfSteps)
{
    struct Case {
        int flags, steps, maxBefore, maxAfter;
    };
    const Case cases[] = {
        {0x40, 7, 0, 7},   // the steps limit on: raised to the number of steps
        {0x40, 7, 12, 12}, // already above: kept
        {0x01, 7, 3, 3},   // the steps limit off: kept
    };
    for (const Case& c : cases) {
        GrowthPlanValues v;  // no criteria group: nothing built before SetPlan
        GrowthPlan plan;
        plan.checkFlags = c.flags;
        plan.numSteps = c.steps;
        plan.maximumSteps = c.maxBefore;
        v.SetPlan(plan);
        // Writes into the record that was just read, so maximumSteps still holds maxBefore when it
        // is compared with the 7 steps.
        v.GetPlan(plan);
        EXPECT_EQ(plan.maximumSteps, c.maxAfter) << c.flags << " " << c.maxBefore;
        // The raise changes maximumSteps alone; numSteps comes back as the 7 that went in.
        EXPECT_GE(plan.numSteps, 7);
    }
}

TEST(GrowthPlanValues, StepFieldsAndUserStepsGoThroughUnchanged)
{
    GrowthPlan plan;
    plan.numSteps = 3;
    plan.stepType = GrowthPlan::SUSER;
    plan.constStepSize = 0.05;
    plan.linStepStart = 0.02;
    plan.linStepInc = -0.001;
    // Three entries to agree with numSteps = 3. SetPlan copies the count and the list separately
    // and does not derive one from the other.
    plan.userSteps = KTools::List<double>{0.1, 0.2, 0.3};
    plan.lastValue = 9.0;
    plan.hcfThresholds = KTools::List<int>{4};
    GrowthPlanValues v;
    v.SetBuiltState();
    v.SetPlan(plan);
    GrowthPlan out;
    // These two fields are filled beforehand because GetPlan does not write them; a reset would
    // show in the last two checks.
    out.lastValue = 9.0;
    out.hcfThresholds = KTools::List<int>{4};
    v.GetPlan(out);
    EXPECT_EQ(out.numSteps, 3);
    EXPECT_EQ(out.stepType, GrowthPlan::SUSER);
    EXPECT_EQ(out.constStepSize, 0.05);
    EXPECT_EQ(out.linStepStart, 0.02);
    EXPECT_EQ(out.linStepInc, -0.001);
    ASSERT_EQ(out.userSteps.Count(), 3);
    EXPECT_EQ(out.userSteps[2], 0.3);
    EXPECT_EQ(out.lastValue, 9.0);  // not the page's: kept
    EXPECT_EQ(out.hcfThresholds.Count(), 1);
}

TEST(GrowthPlanValues, ALimitTypedWhileItsBoxIsOffIsNotWritten)
{
    GrowthPlanValues v;
    v.SetBuiltState();
    v.cyclesLimit.Set(4e5);  // typed, box unticked
    GrowthPlan plan;
    // Differs from the typed 4e5 and from 0, so an unwanted write of either would show.
    plan.maximumCycles = 1.0;
    v.GetPlan(plan);
    EXPECT_EQ(plan.maximumCycles, 1.0);
    // Turning the criterion on is enough: cyclesLimit has held the typed value since before the
    // first GetPlan, which skipped it.
    v.maxCyclesOn.Set(true);
    v.GetPlan(plan);
    EXPECT_EQ(plan.maximumCycles, 4e5);
}

TEST(GrowthPlanValues, UserPlanWithoutStepsIsInvalid)
{
    GrowthPlanValues v;
    v.stepPlan.Set(KelGrowth::kUserSteps);
    // No user steps were given yet, so the list is empty while the plan type asks for it.
    EXPECT_FALSE(v.IsValid());
    v.TakeUserSteps(KTools::List<double>{0.5, 0.25});
    EXPECT_TRUE(v.IsValid());
    EXPECT_EQ(v.numSteps.Get(), 2);
    // An empty list is accepted and replaces the two earlier steps. The plan type is still the
    // user-defined one, so the values become invalid again.
    v.TakeUserSteps(KTools::List<double>{});
    EXPECT_EQ(v.numSteps.Get(), 0);
    EXPECT_FALSE(v.IsValid());
    // The user list is still empty here, so these pass on the plan type alone. The loop leaves out
    // 2, which is kUserSteps; 3 is not in StepPlan and counts as valid too.
    for (int plan : {0, 1, 3}) {
        v.stepPlan.Set(plan);
        EXPECT_TRUE(v.IsValid()) << plan;
    }
}

TEST(GrowthPlanValues, StepGroupTextsFollowTheExtensionType)
{
    // The four types are probed on four different fields, so a text in the wrong position of a
    // brace list can show up as well as a wrong case.
    EXPECT_STREQ(KelGrowth::StepGroupTextsFor(GrowthParams::ExtensionType::DIST).constantLabel.CStr(),
                 "Crack growth step size = ");
    EXPECT_STREQ(KelGrowth::StepGroupTextsFor(GrowthParams::ExtensionType::CYCLES).title.CStr(),
                 "Specified cycles crack growth steps");
    EXPECT_STREQ(KelGrowth::StepGroupTextsFor(GrowthParams::ExtensionType::TIME).firstLabel.CStr(),
                 "first elapsed time = ");
    EXPECT_STREQ(KelGrowth::StepGroupTextsFor(GrowthParams::ExtensionType::PASSES).userChoice.CStr(),
                 "User specified number of passes for each step");
    // USER has no case of its own in the switch, so it takes the default and gets empty texts.
    const KelGrowth::StepGroupTexts none = KelGrowth::StepGroupTextsFor(GrowthParams::ExtensionType::USER);
    EXPECT_STREQ(none.title.CStr(), "");
    EXPECT_STREQ(none.constantChoice.CStr(), "");
    EXPECT_STREQ(none.userChoice.CStr(), "");
}

}  // namespace
