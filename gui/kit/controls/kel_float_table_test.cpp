// The default cell formatter against the C library: the notation is chosen here by the rule
// (exponent form when the value is not 0 and trunc(log10|v|) is above 5 or below -5) and the
// text must equal snprintf's; the texts named for the table are checked as written.
#include "gui/kit/controls/kel_float_table.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string Formatted(double value)
{
    KELFloatTable::DefaultFormatter formatter;
    char buffer[22];
    const int n = formatter.Format(value, sizeof buffer, buffer);
    EXPECT_GE(n, 0);
    EXPECT_LT(n, 22);
    return std::string(buffer);
}

TEST(KELFloatTableFormat, EqualsSnprintfByTheDecadeRule)
{
    const double values[] = {1234.5, -2500000, 0.00000123, 0.0000123, 0.000000123, 999999.9, 1e6, 0,
                             0.0000005, 0.0000011, -0.5, 123456.7, -1e-300, 1.7e308};
    for (const double v : values) {
        const long decades = v == 0 ? 0 : long(std::log10(std::fabs(v)));  // conversion truncates
        const bool exponent = v != 0 && (decades > 5 || decades < -5);
        char expected[64];
        std::snprintf(expected, sizeof expected, exponent ? "%12.6e" : "%12.6f", v);
        EXPECT_EQ(Formatted(v), expected) << v;
    }
}

TEST(KELFloatTableFormat, TheTextsTheTableShows)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1234.5, " 1234.500000"},     {-2500000, "-2.500000e+06"}, {0.00000123, "    0.000001"},
        {0.0000123, "    0.000012"},  {0.000000123, "1.230000e-07"}, {999999.9, "999999.900000"},
        {1e6, "1.000000e+06"},        {0.0000005, "5.000000e-07"}, {0.0000011, "    0.000001"},
        {0, "    0.000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(Formatted(c.value), c.text) << c.value;
}

TEST(KELFloatTableFormat, ValuesThatAreNotFiniteTakeTheExponentForm)
{
    // log10 of infinity has no integer part: these must not reach the decade test.
    char expected[64];
    std::snprintf(expected, sizeof expected, "%12.6e", INFINITY);
    EXPECT_EQ(Formatted(INFINITY), expected);
    std::snprintf(expected, sizeof expected, "%12.6e", -INFINITY);
    EXPECT_EQ(Formatted(-INFINITY), expected);
    EXPECT_NE(Formatted(NAN).find("nan"), std::string::npos);
}

}  // namespace
