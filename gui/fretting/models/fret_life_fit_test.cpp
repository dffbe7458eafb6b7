// The life-data page's fit and equation texts against generating coefficients and hand-built texts.
#include "gui/fretting/models/fret_life_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using FretGui::LifePoint;
using KTools::List;

TEST(FretLifeFit, RecoversTheGeneratingTwoTermPowerLaw)
{
    List<LifePoint> points;
    for (int i = 0; i < 30; ++i) {
        // Thirty points run from 1e3 to 1e8 at equal steps of the exponent, so every decade
        // carries similar weight in the sample.
        const double x = std::pow(10.0, 3.0 + 5.0 * i / 29.0);
        points.Append(LifePoint{x, 2.0 * std::pow(x, -0.1) + 5.0 * std::pow(x, -0.5)});
    }
    const FretGui::LifeFit fit = FretGui::FitLifeCurve(points);
    ASSERT_TRUE(fit.ok);
    ASSERT_EQ(fit.coefficients.Count(), 4);
    // The larger exponent, -0.1, stands first, so the comparison holds whichever order the fit
    // itself ends in.
    const double truth[4] = {2.0, -0.1, 5.0, -0.5};
    // The tolerance is relative: 2.0 may be off by 2e-4, but -0.1 only by 1e-5.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(fit.coefficients[i], truth[i], 1e-4 * std::fabs(truth[i])) << i;
    // Exponents are padded to twelve characters, which puts three spaces before -0.100000.
    EXPECT_EQ(FretGui::LifeEquation(1, 2, List<double>{2.0, -0.1, 5.0, -0.5}),
              "y=2 (x^   -0.100000) +5 (x^   -0.500000)");
}

TEST(FretLifeFit, TooFewPointsFail)
{
    // Three points are one fewer than the four coefficients.
    const List<LifePoint> three{{1.0, 2.0}, {2.0, 3.0}, {3.0, 4.0}};
    EXPECT_FALSE(FretGui::FitLifeCurve(three).ok);
}

TEST(FretLifeFit, EquationTextOfEveryFit)
{
    struct Case {
        int type, id;
        List<double> c;
        const char* text;
    };
    // Texts are compared character by character, including the different spacing before the x^2
    // term in the quadratic and the cubic.
    const Case cases[] = {
        {0, 0, {1, 2}, "y=1 +2 * x"},
        {0, 1, {1, 2, 3}, "y=1 +2 * x + 3 * x^2"},
        {0, 2, {1, 2, 3, 4}, "y=1 +2 * x +3 * x^2 +4 * x^3"},
        {1, 0, {3.5, 0.25}, "y=3.5 (x^    0.250000)"},
        {1, 1, {3.5, -2e-7, 1}, "y=3.5 (x^-2.000000e-07) +1"},
        {1, 2, {1e6, -0.5, 2, 1e7}, "y=1e+06 (x^   -0.500000) +2 (x^1.000000e+07)"},
        {1, 3, {2, 1.5, -4}, "y=2 (e^    1.500000 * x) +-4"},
        {1, 2, {1, 2, 3}, ""},  // fewer coefficients than the formula uses
        {2, 0, {1, 2}, ""},
        {0, 3, {1, 2, 3, 4, 5}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FretGui::LifeEquation(c.type, c.id, c.c), c.text) << c.type << " " << c.id;
}

}  // namespace
