#include "gui/growth_models/models/kink_angle_values.hpp"

#include <numbers>

#include <gtest/gtest.h>

using namespace KelGrowthModels;

// The conversion constants are the double nearest 180/pi and pi/180.
TEST(KinkAngleValues, ConstantsAreTheDoublesOfPi)
{
    EXPECT_EQ(kDegreesPerRadian, 180.0 / std::numbers::pi);
    EXPECT_EQ(kRadiansPerDegree, std::numbers::pi / 180.0);
}
