/*
 * Checks the defaults of a fresh and a reset plan, and the exact mapping of step type names to
 * codes.
 */
#include "fracture/front_fit/growth_plan.hpp"

#include <gtest/gtest.h>

namespace {

TEST(GrowthPlan, DefaultsAndReset)
{
    GrowthPlan plan;
    EXPECT_EQ(plan.numSteps, 1);
    EXPECT_EQ(plan.stepType, GrowthPlan::COMPUTED);
    // 0x1035 shares no bit with 0x40, 0x80, 0x100, 0x200 or 0x400, so the masked value is 0.
    EXPECT_EQ(plan.checkFlags & (GrowthPlan::kMaxSteps | GrowthPlan::kMaxCycles | GrowthPlan::kMaxTime |
                                 GrowthPlan::kMaxDepth | GrowthPlan::kHcfThreshold),
              0);
    // kCheckGrowthFail has two bits; comparing with the whole mask fails if just one is set, which
    // a non-zero test would miss.
    EXPECT_EQ(plan.checkFlags & GrowthPlan::kCheckGrowthFail, GrowthPlan::kCheckGrowthFail);
    EXPECT_NE(plan.checkFlags & GrowthPlan::kCheckKc, 0);
    EXPECT_NE(plan.checkFlags & GrowthPlan::kCheckDKth, 0);
    EXPECT_EQ(plan.checkFlags, 0x1035);
    EXPECT_DOUBLE_EQ(plan.constStepSize, 0.01);
    EXPECT_DOUBLE_EQ(plan.lastValue, 5.0);

    // The lists are filled first so that the reset has something to clear.
    plan.userSteps.Append(0.5);
    plan.hcfThresholds.Append(3);
    plan.stepType = GrowthPlan::SUSER;
    plan.SetDefaults();
    EXPECT_EQ(plan.userSteps.Count(), 0);
    EXPECT_EQ(plan.hcfThresholds.Count(), 0);
    EXPECT_EQ(plan.stepType, GrowthPlan::COMPUTED);
}

TEST(GrowthPlan, StepTypeNames)
{
    EXPECT_EQ(GrowthPlan::StepTypeFromName("SCONST"), 0);
    EXPECT_EQ(GrowthPlan::StepTypeFromName("LINEAR"), 1);
    EXPECT_EQ(GrowthPlan::StepTypeFromName("SUSER"), 2);
    EXPECT_EQ(GrowthPlan::StepTypeFromName("COMPUTED"), 3);
    EXPECT_THROW(GrowthPlan::StepTypeFromName("computed"), GrowthPlan::FormatException);
}

}  // namespace
