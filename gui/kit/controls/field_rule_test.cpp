// The range rules of the bound numeric fields: which colour each value gets.
#include "gui/kit/controls/field_rule.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using KelKit::FieldRule;
using KelKit::kFieldErrorColour;
using KelKit::kFieldNormalColour;
using KelKit::kFieldWarningColour;

TEST(FieldRuleTest, ColoursOfEachRule)
{
    struct Case {
        // Printed when the row fails, since the loop gives no other hint which one it was.
        const char* what;
        FieldRule rule;
        double value;
        std::uint32_t colour;
    };
    // The rule's fields are filled by position: error mode, low, high, warning mode, warning
    // bound. Reordering FieldRule's members would silently change these rows. A bound the mode
    // does not use is left 0, as low is in "<= 5". The bounds are tested exactly because >
    // excludes its bound while the other rules include theirs; NaN gets the error colour because
    // both comparisons of kBetween are false for it.
    const Case cases[] = {
        {"no rule", {}, -1e300, kFieldNormalColour},
        {"> 0 at 0", {FieldRule::kAbove, 0, 0, 0, 0}, 0.0, kFieldErrorColour},
        {"> 0 at 1e-300", {FieldRule::kAbove, 0, 0, 0, 0}, 1e-300, kFieldNormalColour},
        {"<= 5 at 5", {FieldRule::kAtMost, 0, 5, 0, 0}, 5.0, kFieldNormalColour},
        {"<= 5 at 5.0001", {FieldRule::kAtMost, 0, 5, 0, 0}, 5.0001, kFieldErrorColour},
        {">= 2 at 1.9", {FieldRule::kAtLeast, 2, 0, 0, 0}, 1.9, kFieldErrorColour},
        {"[1,3] at 1", {FieldRule::kBetween, 1, 3, 0, 0}, 1.0, kFieldNormalColour},
        {"[1,3] at 3", {FieldRule::kBetween, 1, 3, 0, 0}, 3.0, kFieldNormalColour},
        {"[1,3] at 3.5", {FieldRule::kBetween, 1, 3, 0, 0}, 3.5, kFieldErrorColour},
        {"[1,3] at NaN", {FieldRule::kBetween, 1, 3, 0, 0}, std::nan(""), kFieldErrorColour},
        // The edge case of a field that must be >= 0 and warns at 0: -1 error, 0 warning, 0.5 white.
        {">= 0 warn <= 0 at -1", {FieldRule::kAtLeast, 0, 0, FieldRule::kAtMost, 0}, -1.0, kFieldErrorColour},
        {">= 0 warn <= 0 at 0", {FieldRule::kAtLeast, 0, 0, FieldRule::kAtMost, 0}, 0.0, kFieldWarningColour},
        {">= 0 warn <= 0 at 0.5", {FieldRule::kAtLeast, 0, 0, FieldRule::kAtMost, 0}, 0.5, kFieldNormalColour},
        {"warning alone", {FieldRule::kNone, 0, 0, FieldRule::kAtMost, 10}, 10.0, kFieldWarningColour},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure.
    for (const Case& c : cases) EXPECT_EQ(c.rule.Colour(c.value), c.colour) << c.what;
}

}  // namespace
