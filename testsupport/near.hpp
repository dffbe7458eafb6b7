#pragma once
// Tolerance check for tests: absolute plus relative, with the reason written at each use.
#include <cmath>
#include <gtest/gtest.h>

namespace KelTest {

inline ::testing::AssertionResult Near(double actual, double expected, double relTol, double absTol = 0.0)
{
    const double allowed = absTol + relTol * std::abs(expected);
    if (std::abs(actual - expected) <= allowed) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " vs " << expected << " (allowed " << allowed << ")";
}

}  // namespace KelTest
