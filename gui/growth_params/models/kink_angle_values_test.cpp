// The kink-angle page's rules against the page's own tables, worked by hand: which criteria use
// the eta factors, how a stored criterion is shown, the limit between degrees and radians (the
// exact conversions printed by an outside double arithmetic), the page's completeness and
// successor, and the toughness cells, where a text that is no number is refused, never read as 0.
#include "gui/growth_params/models/kink_angle_values.hpp"

#include <numbers>
#include <string>

#include <gtest/gtest.h>

using namespace KelGrowthModels;

namespace {

// The conversion constants are the doubles nearest 180/pi and pi/180.
TEST(KinkAngleValues, ConstantsAreTheDoublesOfPi)
{
    EXPECT_EQ(kDegreesPerRadian, 180.0 / std::numbers::pi);
    EXPECT_EQ(kRadiansPerDegree, std::numbers::pi / 180.0);
}

TEST(KinkAngleValues, OnlyShearWeightedCriteriaUseTheEtaFactors)
{
    // 0 unset, 1 MTS, 2 MSS, 3 generalized stress, 4 SERR, 5 planar, 6 user, 7 no criterion.
    const bool expected[] = {false, false, true, true, true, false, false, false};
    for (int code = 0; code < 8; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(UsesEtaFactors(code), expected[code]);
    }
}

TEST(KinkAngleValues, StoredCriterionAsThePageShowsIt)
{
    struct Case {
        int stored;
        bool planarOnly;
        bool userAvailable;
        int shown;
    };
    const Case cases[] = {
        {0, false, true, 6},   // unset with a user model: the user model
        {0, false, false, 1},  // unset without one: MTS
        {6, false, false, 1},  // a user criterion without the hook: MTS
        {6, false, true, 6},
        {1, false, false, 1}, {2, false, false, 2}, {3, false, true, 3}, {4, false, false, 4}, {5, false, false, 5},
        {2, true, false, 5},   // only planar growth possible: planar whatever was stored
        {6, true, true, 5},
        {0, true, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stored << " planar " << c.planarOnly << " user " << c.userAvailable);
        EXPECT_EQ(ShownKinkCriterion(c.stored, c.planarOnly, c.userAvailable), c.shown);
    }
}

TEST(KinkAngleValues, KinkLimitBetweenRadiansAndDegrees)
{
    // 0.5 * 57.29577951308232 and back, as Python's float arithmetic gives them.
    EXPECT_EQ(KinkLimitDegrees(true, 0.5), 28.64788975654116);
    EXPECT_NEAR(KinkLimitRadians(true, 28.64788975654116), 0.5, 1e-15);
    // A negative angle limits as much as its positive one: -30 degrees is pi/6 radians.
    EXPECT_NEAR(KinkLimitRadians(true, -30.0), std::numbers::pi / 6.0, 1e-15);
    EXPECT_GT(KinkLimitRadians(true, -30.0), 0.0);
    EXPECT_NEAR(KinkLimitRadians(true, 30.0), 0.5235987755982988, 1e-15);
    // Without the limit neither side carries an angle.
    EXPECT_EQ(KinkLimitDegrees(false, 0.5), 0.0);
    EXPECT_EQ(KinkLimitRadians(false, 28.0), 0.0);
    EXPECT_EQ(KinkLimitRadians(false, -30.0), 0.0);
}

TEST(KinkAngleValues, PageBlocksOnlyAnisotropicToughnessWithoutValues)
{
    EXPECT_FALSE(KinkPageComplete(true, 0));
    EXPECT_TRUE(KinkPageComplete(true, 1));
    EXPECT_TRUE(KinkPageComplete(true, 8));
    EXPECT_TRUE(KinkPageComplete(false, 0));
    EXPECT_TRUE(KinkPageComplete(false, 8));
}

TEST(KinkAngleValues, SubcriticalGrowthGoesOnToTheLifePageOthersToQuasiStatic)
{
    EXPECT_EQ(KinkNextPage(0), 0);  // "subcrit"
    EXPECT_EQ(KinkNextPage(1), 1);  // "qs"
    EXPECT_EQ(KinkNextPage(2), 1);
}

TEST(KinkAngleValues, ToughnessRowsInTheirOrder)
{
    const char* expected[] = {"Kc_12", "Kc_13", "Kc_21", "Kc_23", "Kc_31", "Kc_32", "l param", "n param"};
    for (int row = 0; row < kToughnessRows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_STREQ(ToughnessRowLabel(row).CStr(), expected[row]);
    }
    EXPECT_EQ(ToughnessRowLabel(-1).Length(), 0);
    EXPECT_EQ(ToughnessRowLabel(8).Length(), 0);
}

TEST(KinkAngleValues, ToughnessCellsShowFourSignificantDigits)
{
    struct Case {
        double value;
        const char* text;  // printf's "%.4g", by hand
    };
    const Case cases[] = {{1234.567, "1235"}, {0.5, "0.5"}, {1e-7, "1e-07"}, {12345678.0, "1.235e+07"},
                          {-2.5, "-2.5"},     {0.0, "0"},   {55.0, "55"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(ToughnessCellText(c.value).CStr(), c.text);
    }
}

TEST(KinkAngleValues, ToughnessCellReadsOneDecimalNumber)
{
    struct Case {
        std::string text;
        double value;
    };
    const Case cases[] = {{"55", 55.0},   {" 1.5e3 ", 1500.0}, {"\t-2\t", -2.0}, {"0", 0.0},
                          {"+.25", 0.25}, {"3.", 3.0},          {"1E2", 100.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -99.0;
        EXPECT_TRUE(ParseToughnessCell(c.text, value));
        EXPECT_EQ(value, c.value);
    }
}

// A cell that is no number was read as 0; it is refused now, the value left alone.
TEST(KinkAngleValues, ToughnessCellThatIsNoNumberIsRefusedNotZero)
{
    const std::string refused[] = {"abc", "1e", "", "   ", "nan", "NaN", "inf", "-inf", "infinity", "1e999",
                                   "1,5", "1.5x", "1 2", "0x10", "0X1p3", "-", ".", std::string("1\0", 2)};
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        double value = -99.0;
        EXPECT_FALSE(ParseToughnessCell(text, value));
        EXPECT_EQ(value, -99.0);
    }
}

TEST(KinkAngleValues, EightCellsGiveTheToughnessList)
{
    const KTools::List<KTools::String> cells{"10", "11", "12", "13", "14", "15", "0.5", "2"};
    KTools::List<double> values;
    ASSERT_TRUE(ToughnessFromCells(cells, values));
    const double expected[] = {10, 11, 12, 13, 14, 15, 0.5, 2};
    ASSERT_EQ(values.Count(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(values[i], expected[i]) << i;

    struct Case {
        const char* why;
        KTools::List<KTools::String> cells;
    };
    const Case refused[] = {
        {"seven cells", {"10", "11", "12", "13", "14", "15", "0.5"}},
        {"nine cells", {"10", "11", "12", "13", "14", "15", "0.5", "2", "3"}},
        {"an empty cell", {"10", "11", "12", "", "14", "15", "0.5", "2"}},
        {"a typo", {"10", "11", "12", "13", "14", "15", "0.5", "2x"}},
        {"a word", {"abc", "11", "12", "13", "14", "15", "0.5", "2"}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.why);
        KTools::List<double> kept{7.0};
        EXPECT_FALSE(ToughnessFromCells(c.cells, kept));
        ASSERT_EQ(kept.Count(), 1);
        EXPECT_EQ(kept[0], 7.0);
    }
}

}  // namespace
