#include "gui/load_schedule/models/external_cft_rules.hpp"

#include <gtest/gtest.h>

TEST(ExternalCftRules, CodesInTableOrder) { EXPECT_EQ(KelLoad::CftCodes().Count(), 5); }
