/*
 * Pins the numbers and limits that the growth result views take from GrowthResultRules: export
 * bits, crack step labels, column selectors and event list sizes. The expected bits are written as
 * literals, so renumbering a flag fails here even if the rules stay consistent among themselves.
 * The calls are static and the tests share no state, so they can run in any order.
 */
#include "gui/results/models/views/growth_result_rules.hpp"

#include <gtest/gtest.h>

namespace {

TEST(GrowthResultRules, UntouchedExportWritesSpacesKmaxKminDk)
{
    EXPECT_EQ(GrowthResultRules::DefaultExportFlags(), 0x39u);
    const auto& checks = GrowthResultRules::ContentChecks();
    ASSERT_EQ(checks.Count(), 11);
    EXPECT_STREQ(checks[9].label, "front coordinates");
    EXPECT_EQ(checks[9].flag, 0x1000u);
    EXPECT_EQ(checks[10].flag, 0x2000u);
    EXPECT_EQ(GrowthResultRules::OptionChecks(true).Count(), 1);
    EXPECT_STREQ(GrowthResultRules::OptionChecks(false)[0].label, "Reverse order");
    EXPECT_EQ(GrowthResultRules::OptionChecks(false)[0].flag, 0x4000u);
}

TEST(GrowthResultRules, CrackStepsNewestFirst)
{
    // Four steps give the labels 3 down to 0, so row r stands for step 3 - r. A zero count gives
    // an empty list.
    const auto four = GrowthResultRules::CrackStepLabels(4);
    ASSERT_EQ(four.Count(), 4);
    const char* expected[] = {"3", "2", "1", "0"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(four[i].CStr(), expected[i]);
    EXPECT_EQ(GrowthResultRules::CrackStepLabels(0).Count(), 0);
}

TEST(GrowthResultRules, EventWithoutHoldDisablesHoldPageCheckAndColumns)
{
    LoadEvent::PointLoading plain;
    const auto none = GrowthResultRules::AvailabilityOf(plain);
    EXPECT_FALSE(none.holdPage);
    EXPECT_FALSE(GrowthResultRules::CheckEnabled(0x100, none));
    EXPECT_TRUE(GrowthResultRules::CheckEnabled(0x8, none));
    // This selector is the base that the second half extends by two bits, once hold and
    // temperature are both set.
    EXPECT_EQ(GrowthResultRules::TableSelector(none), 0x1678u);
    LoadEvent::PointLoading held;
    held.hasHold = true;
    held.hasTemperature = true;
    const auto some = GrowthResultRules::AvailabilityOf(held);
    EXPECT_TRUE(GrowthResultRules::CheckEnabled(0x100, some));
    EXPECT_FALSE(GrowthResultRules::CheckEnabled(0x80, some));
    EXPECT_EQ(GrowthResultRules::TableSelector(some), 0x1678u | 0x100u | 0x800u);
}

TEST(GrowthResultRules, EventListAndRefusal)
{
    EXPECT_EQ(GrowthResultRules::EventRows(1), 1);
    // The list grows with the events up to 15 rows, so 20 events still give 15.
    EXPECT_EQ(GrowthResultRules::EventRows(20), 15);
    EXPECT_FALSE(GrowthResultRules::EventBoxEnabled(1));
    EXPECT_TRUE(GrowthResultRules::EventBoxEnabled(2));
    // Selection 3 does not exist among 2 events and falls back to 0, while the valid index 1 is
    // kept.
    EXPECT_EQ(GrowthResultRules::EventAfterFill(3, 2), 0);
    EXPECT_EQ(GrowthResultRules::EventAfterFill(1, 2), 1);
    EXPECT_FALSE(GrowthResultRules::RefuseEvents(0).empty());
    EXPECT_TRUE(GrowthResultRules::RefuseEvents(1).empty());
}

}  // namespace
