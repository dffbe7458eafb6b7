// The mixed-cell table's number forms and boolean reading, without a display: the decimals code
// shows a value to six significant digits without trailing zeros, the scientific form is
// "0.dddddd" with a signed two-digit exponent, and a boolean cell takes "1" and "true" as true.
#include "gui/kit/tables/kel_mixed_table.hpp"

#include <gtest/gtest.h>

namespace {

TEST(KELMixedTableForms, DecimalsCodeCountsTheDecimalsOfSixSignificantDigits)
{
    struct Case {
        double x;
        int code;
    };
    const Case cases[] = {
        {0.0, 3},         {2.0, 3},       {2.5, 4},          {-2.5, 4},        {0.5, 4},
        {0.125, 6},       {0.123456789, 9}, {1.0 / 3.0, 9},  {123.456, 6},     {100.0, 3},
        {999999.0, 3},    {0.000123, 9},  {1e-6, 9},         {12345678.0, 12}, {1e6, 12},
        {9.9e-7, 12},     {-1e7, 12},     {3.14159265, 8},   {0.1, 4},         {0.07, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(KELMixedTable::DecimalsCode(c.x, 6), c.code) << c.x;
    EXPECT_EQ(KELMixedTable::DecimalsCode(2.5, 1), 3);        // two and a half to one digit: 3
    EXPECT_EQ(KELMixedTable::DecimalsCode(0.125, 2), 5);      // 0.13
}

TEST(KELMixedTableForms, ScientificFormHasSixDigitsAndASignedExponent)
{
    struct Case {
        double x;
        const char* text;
    };
    const Case cases[] = {
        {12345.0, "0.123450E+05"},  {1.0, "0.100000E+01"},      {0.5, "0.500000E+00"},
        {-0.05, "-.500000E-01"},    {0.0, "0.000000E+00"},      {12345678.0, "0.123457E+08"},
        {9999999.7, "0.100000E+08"}, {1e-7, "0.100000E-06"},    {-2.5, "-.250000E+01"},
        {1e100, "0.100000E+101"},   {1000.0, "0.100000E+04"},   {0.001, "0.100000E-02"},
    };
    for (const Case& c : cases) EXPECT_EQ(KELMixedTable::ScientificText(c.x, 6), c.text) << c.x;
    EXPECT_EQ(KELMixedTable::ScientificText(0.0, 3), "0.000E+00");
    EXPECT_EQ(KELMixedTable::ScientificText(0.5, 3), "0.500E+00");
}

TEST(KELMixedTableForms, RealTextFollowsTheCode)
{
    EXPECT_EQ(KELMixedTable::RealText(2.0, 6, 6), "2.000");
    EXPECT_EQ(KELMixedTable::RealText(0.125, 6, 6), "0.125");
    EXPECT_EQ(KELMixedTable::RealText(2.5, 3, 6), "2");           // no decimals, no point
    EXPECT_EQ(KELMixedTable::RealText(-1.25, 5, 6), "-1.25");
    EXPECT_EQ(KELMixedTable::RealText(12345678.0, 12, 6), "0.123457E+08");
    // A column never given a code (0) shows no decimals rather than a broken format.
    EXPECT_EQ(KELMixedTable::RealText(7.0, 0, 6), "7");
    EXPECT_EQ(KELMixedTable::RealText(1.5, 13, 6), "1.5000000000");
}

TEST(KELMixedTableForms, BooleanTextIsTrueForOneAndTrueOnly)
{
    struct Case {
        const char* text;
        bool value;
    };
    const Case cases[] = {{"1", true},   {"true", true},  {" 1 ", true}, {"0", false}, {"false", false},
                          {"", false},   {"2", false},    {"10", false}, {"-1", false}, {"True", false},
                          {"truex", false}};
    for (const Case& c : cases) EXPECT_EQ(KELMixedTable::BoolFromText(c.text), c.value) << '"' << c.text << '"';
    EXPECT_FALSE(KELMixedTable::BoolFromText(nullptr));
}

}  // namespace
