/*
 * Checks StepValues on both routes of the increment, each time with a value preset in the field
 * that must not change. The increment, scale node and cycles can be compared exactly because they
 * are assigned, not computed.
 */
#include "gui/growth_plan/models/grow_now_results.hpp"

#include <gtest/gtest.h>

#include "testsupport/log_capture.hpp"

namespace {

// Three fronts: front 1 checked with 1.0, front 2 checked with 0.5, front 3 unchecked.
const GrowthFactorList kThreeFronts{GrowthFactor{true, 1.0}, GrowthFactor{true, 0.5}, GrowthFactor{false, 0.8}};

TEST(GrowNowResults, FrontMultipliersAndIncrementOfADistanceStep)
{
    GrowthParams params;
    params.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    GrowthVariables out;
    // Set beforehand so that clearing the record, or writing the increment to the wrong field,
    // fails the checks below.
    out.start_cycle = 12.0;
    out.user_ext_scale = 3.0;
    GrowNowResults::StepValues(params, 0.02, 0.75, 500.0, kThreeFronts, out);
    ASSERT_EQ(out.front_mult.Count(), 3);
    EXPECT_EQ(out.front_mult[0], 1.0);
    EXPECT_EQ(out.front_mult[1], 0.5);
    // The unchecked flag wins over the factor 0.8.
    EXPECT_EQ(out.front_mult[2], 0.0);
    EXPECT_EQ(out.dist_step, 0.02);
    EXPECT_EQ(out.scale_node, 0.75);
    EXPECT_EQ(out.cycles_step, 500.0);
    EXPECT_EQ(out.start_cycle, 12.0);   // kept as passed
    EXPECT_EQ(out.user_ext_scale, 3.0);
}

TEST(GrowNowResults, UserPointsScaleReachesUserScaleAndKeepsDistance)
{
    GrowthParams params;
    params.growth_type = GrowthParams::GrowthType::USER_POINTS;
    GrowthVariables out;
    out.dist_step = 0.125;
    // Has to exist before the call, because the message counted below is logged during it.
    KelTest::LogCapture log;
    GrowNowResults::StepValues(params, 2.0, 0.5, 1.0, GrowthFactorList{GrowthFactor{true, 0.0}}, out);
    EXPECT_EQ(out.user_ext_scale, 2.0);
    EXPECT_EQ(out.dist_step, 0.125);
    ASSERT_EQ(out.front_mult.Count(), 1);
    EXPECT_EQ(out.front_mult[0], 0.0);
    EXPECT_EQ(log.Count("Crack growth flag is true, but factor = 0.0"), 1);
}

}  // namespace
