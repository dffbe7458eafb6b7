#include "records/history/fit_front_params.hpp"

#include <gtest/gtest.h>

#include "ktools/base/except.hpp"

namespace {

using Data = FitFrontParams::FitData;

TEST(FitFrontParamsNames, CodesByNameFollowTheTable)
{
    EXPECT_EQ(FitFrontParams::SmoothingCode("CUBIC_SPLINE"), 4);
    EXPECT_EQ(FitFrontParams::SmoothingCode("MOVING_POLY"), 3);
    EXPECT_EQ(FitFrontParams::SmoothingCode("HERMITIAN"), 7);
    // The table stores CUBIC_SPLINE (4) before MOVING_POLY (3).
    EXPECT_EQ(FitFrontParams::kSmoothingMethodWords[3].code, 4);
    EXPECT_EQ(FitFrontParams::kSmoothingMethodWords.Count(), 8);
    EXPECT_STREQ(FitFrontParams::SmoothingCodeName(5), "NOFIT_EXTRAP");
    EXPECT_EQ(FitFrontParams::SmoothingCodeName(9), nullptr);
    try {
        FitFrontParams::SmoothingCode("MOVING_POLLY");
        FAIL() << "no exception";
    } catch (const KTools::ExceptBase& e) {
        EXPECT_EQ(e.Code(), 125);
        EXPECT_STREQ(e.Message().c_str(), "MOVING_POLLY");
    }
}

TEST(FitFrontParamsList, CompletesFromTheDefaults)
{
    FitFrontParams::Defaults defaults;
    defaults.polyOrder = 4;
    defaults.extrapolate = 3.5;
    defaults.discard = 2;

    // No parameters: one record of configuration values.
    KTools::List<Data> one = FitFrontParams::BuildFitDataList({}, defaults);
    ASSERT_EQ(one.Count(), 1);
    EXPECT_EQ(one[0].fitType, 1);
    EXPECT_EQ(one[0].polyOrder, 4);
    EXPECT_EQ(one[0].discardStart, 2);
    EXPECT_DOUBLE_EQ(one[0].extrapolateEnd, 3.5);
    EXPECT_FALSE(one[0].isPartialFit);
    EXPECT_EQ(one[0].partialExtensionTol, 0.0);

    // Two types, one order; one extrapolation value takes the default as its second.
    FitFrontParams::ScriptValues values;
    values.smoothingMethods = {KTools::String("MOVING_POLY"), KTools::String("CUBIC_SPLINE")};
    values.polynomialOrders = {2};
    values.extrapolates = {KTools::List<double>{7.0}};
    values.mvPolyRanges = {9, 9, 9};  // does not lengthen the list
    values.autoAdjustFit = {false};
    KTools::List<Data> two = FitFrontParams::BuildFitDataList(values, defaults);
    ASSERT_EQ(two.Count(), 2);
    EXPECT_EQ(two[0].fitType, 3);
    EXPECT_EQ(two[1].fitType, 4);
    EXPECT_EQ(two[0].polyOrder, 2);
    EXPECT_EQ(two[1].polyOrder, 4);
    EXPECT_DOUBLE_EQ(two[0].extrapolateStart, 7.0);
    EXPECT_DOUBLE_EQ(two[0].extrapolateEnd, 3.5);
    EXPECT_EQ(two[1].mvPolyRange, 9);
    EXPECT_FALSE(two[0].autoAdjustFit);
    EXPECT_FALSE(two[1].autoAdjustFit);
}

// Entry i of a front-fit list, counted from either end; outside the list nothing changes.
TEST(FitFrontParamsList, SetFitExtrapolationCountsFromEitherEnd)
{
    const struct {
        int index;
        bool set;
        int entry;  // the entry that changes when set
    } cases[] = {{0, true, 0}, {2, true, 2}, {-1, true, 2}, {-3, true, 0}, {3, false, -1}, {-4, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        KTools::List<FitFrontParams::FitData> fits;
        for (int i = 0; i < 3; ++i) fits.Append(FitFrontParams::FitData());
        EXPECT_EQ(SetFitExtrapolation(fits, c.index, 5.0, 7.5), c.set);
        ASSERT_EQ(fits.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(fits[i].extrapolateStart, i == c.entry ? 5.0 : 2.0) << i;
            EXPECT_EQ(fits[i].extrapolateEnd, i == c.entry ? 7.5 : 2.0) << i;
            EXPECT_EQ(fits[i].polyOrder, 3) << i;  // nothing else of the entry
        }
    }
    KTools::List<FitFrontParams::FitData> none;
    EXPECT_FALSE(SetFitExtrapolation(none, -1, 1.0, 1.0));
}

}  // namespace
