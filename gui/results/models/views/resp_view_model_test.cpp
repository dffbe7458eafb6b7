/*
 * Pins the response viewer's rules to values worked out by hand. Displacements come from small
 * lambdas in the position tests and from a FemResults holding a single vector in the lookup test.
 * The colour checks follow one region number through its hue to its colour components.
 */
#include "gui/results/models/views/resp_view_model.hpp"

#include <gtest/gtest.h>

using KTools::Vec3D;

namespace {

TEST(RespViewModel, LoadCaseListEndsWithSumForSeveralCases)
{
    const auto three = RespViewModel::LoadCaseLabels(3);
    ASSERT_EQ(three.Count(), 4);
    EXPECT_STREQ(three[0].CStr(), "1");
    EXPECT_STREQ(three[1].CStr(), "2");
    EXPECT_STREQ(three[2].CStr(), "3");
    EXPECT_STREQ(three[3].CStr(), "Sum");
    const auto one = RespViewModel::LoadCaseLabels(1);
    // A single case gets no "Sum" entry, because it would only repeat case 1.
    ASSERT_EQ(one.Count(), 1);
    EXPECT_STREQ(one[0].CStr(), "1");
    EXPECT_EQ(RespViewModel::LoadCaseLabels(0).Count(), 0);
}

TEST(RespViewModel, DeformedPositionsByHand)
{
    const Vec3D p(1, 2, 3);
    // Each case moves a different axis, so a dropped or wrongly chosen case shows up in its own
    // coordinate.
    const Vec3D u[3] = {{0.1, 0, 0}, {0, 0.2, 0}, {0, 0, -0.4}};
    // Load cases count from 1, the array from 0.
    auto all = [&](int i) -> std::optional<Vec3D> { return u[i - 1]; };
    // Case 4 of 3 asks for the sum: x = 1 + 10 * 0.1, y = 2 + 10 * 0.2, z = 3 - 10 * 0.4.
    const Vec3D sum = RespViewModel::DeformedPosition(p, 10.0, 4, 3, all);
    EXPECT_DOUBLE_EQ(sum.x, 2.0);
    EXPECT_DOUBLE_EQ(sum.y, 4.0);
    EXPECT_DOUBLE_EQ(sum.z, -1.0);
    const Vec3D second = RespViewModel::DeformedPosition(p, 10.0, 2, 3, all);
    EXPECT_DOUBLE_EQ(second.x, 1.0);
    EXPECT_DOUBLE_EQ(second.y, 4.0);
    // Missing results: the single case keeps p, the sum takes the cases that exist.
    auto some = [&](int i) -> std::optional<Vec3D> { return i == 2 ? std::nullopt : std::optional<Vec3D>(u[i - 1]); };
    const Vec3D kept = RespViewModel::DeformedPosition(p, 10.0, 2, 3, some);
    EXPECT_DOUBLE_EQ(kept.y, 2.0);
    const Vec3D partial = RespViewModel::DeformedPosition(p, 10.0, 4, 3, some);
    EXPECT_DOUBLE_EQ(partial.x, 2.0);
    EXPECT_DOUBLE_EQ(partial.y, 2.0);
    EXPECT_DOUBLE_EQ(partial.z, -1.0);
    // Magnification 0 and no load cases leave the node where it is.
    EXPECT_DOUBLE_EQ(RespViewModel::DeformedPosition(p, 0.0, 4, 3, all).z, 3.0);
    // Case 1 exceeds a count of 0, so this takes the summing path with no terms and the callback
    // is not called.
    EXPECT_DOUBLE_EQ(RespViewModel::DeformedPosition(p, 5.0, 1, 0, all).x, 1.0);
}

TEST(RespViewModel, ResultsDisplacementsOfSteps)
{
    KTools::FemResults results;
    // Group 0 and sub-step -1 must match what NodalDisplacement asks for, or the lookup finds
    // nothing.
    results.AddVector(7, 0, KTools::FemResults::kDisplacement, Vec3D(1, 2, 3), KTools::ResultsId{1, -1});
    const auto u = RespViewModel::NodalDisplacement(&results, 7, 1);
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(u->z, 3.0);
    // The three misses differ in cause: no such step, no such node, and no results at all.
    EXPECT_FALSE(RespViewModel::NodalDisplacement(&results, 7, 2).has_value());
    EXPECT_FALSE(RespViewModel::NodalDisplacement(&results, 8, 1).has_value());
    EXPECT_FALSE(RespViewModel::NodalDisplacement(nullptr, 7, 1).has_value());
}

TEST(RespViewModel, RegionHuesStepRoundTheCircle)
{
    EXPECT_NEAR(RespViewModel::RegionHueDegrees(0), 0.0, 0.1);
    EXPECT_NEAR(RespViewModel::RegionHueDegrees(1), 66.2, 0.1);
    EXPECT_NEAR(RespViewModel::RegionHueDegrees(2), 132.4, 0.1);
    // Region 0 has hue 0, the start of sector 0, where the rising component is still zero.
    const KELView::Color red = RespViewModel::RegionColour(0);
    EXPECT_FLOAT_EQ(red.r, 0.95f);
    EXPECT_FLOAT_EQ(red.g, 0.0f);
    EXPECT_FLOAT_EQ(red.b, 0.0f);
    // Region 1: hue 66.2 deg = sector 1, s = 0.1034: (0.95 (1 - s), 0.95, 0).
    const double s1 = 6.0 / (2.0 * 2.718281828459045) - 1.0;
    const KELView::Color c1 = RespViewModel::RegionColour(1);
    // The colour is stored as float while the expected value is double, hence the tolerance.
    EXPECT_NEAR(c1.r, 0.95 * (1.0 - s1), 1e-6);
    EXPECT_FLOAT_EQ(c1.g, 0.95f);
    EXPECT_FLOAT_EQ(c1.b, 0.0f);
}

}  // namespace
