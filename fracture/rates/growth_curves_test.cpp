// Rate curves for the plot panel and the editors' data operations, checked against the Paris
// law and log-log table interpolation worked by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_model_data.hpp"

namespace {

using Point = GrowthModelData::CurvePoint;

std::unique_ptr<GrowthModelData> Paris(double C, double n, double DKth, double Kc)
{
    auto m = MakeGrowthModel(0, 0, 0, 0, false, false);
    m->SetParams(0, 0, {C, n, DKth, Kc});
    return m;
}

TEST(GrowthCurves, ParisCurveRunsFromThresholdToCriticalWithItsEndLines)
{
    const auto m = Paris(1e-10, 3, 5, 50);
    Point low, high;
    m->CurveRange(0, nullptr, 0.0, low, high);
    EXPECT_EQ(low.first, 5.0);
    EXPECT_NEAR(low.second, 1e-8, 1e-22);  // 1.25e-8 rounded down
    EXPECT_EQ(high.first, 50.0);
    EXPECT_NEAR(high.second, 1e-4, 1e-18);  // 1.25e-5 rounded up
    GrowthTable curve;
    m->RateCurve(0, nullptr, 0.0, low, high, curve);
    ASSERT_EQ(curve.Count(), 103);
    EXPECT_EQ(curve[0].first, 5.0);
    EXPECT_EQ(curve[0].second, low.second);
    EXPECT_NEAR(curve[1].second, 1.25e-8, 1e-20);
    // Inner point 50 of 99 lies halfway in log ΔK: sqrt(5·50).
    const double K = std::sqrt(250.0);
    EXPECT_NEAR(curve[51].first, K, 1e-9);
    EXPECT_NEAR(curve[51].second, 1e-10 * K * K * K, 1e-18);
    EXPECT_NEAR(curve[101].second, 1.25e-5, 1e-17);
    EXPECT_EQ(curve[102].first, 50.0);
    EXPECT_EQ(curve[102].second, high.second);

    // At R = 0.5 the critical end moves to (1 − R)·Kc.
    m->CurveRange(0, nullptr, 0.5, low, high);
    EXPECT_EQ(high.first, 25.0);
}

TEST(GrowthCurves, RangesRoundOutToWholeDecades)
{
    struct Case {
        double DKth, Kc, low, high;  // Paris with C 1e-3, n 1: the rate is ΔK/1000
    };
    const Case cases[] = {
        {5, 50000, 1e-3, 100},     // 0.005 down, 50 up
        {1, 100000, 1e-4, 1000},   // exact powers: one decade out
        {400, 2000, 0.1, 10},      // a low rate of 0.4 goes to 0.1, not up to 1
        {100, 900, 0.01, 10},      // 0.1 is a power below 1: one decade down; 0.9 up to 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.DKth);
        const auto m = Paris(1e-3, 1, c.DKth, c.Kc);
        Point low, high;
        m->CurveRange(0, nullptr, 0.0, low, high);
        EXPECT_NEAR(low.second, c.low, c.low * 1e-12);
        EXPECT_NEAR(high.second, c.high, c.high * 1e-12);
        EXPECT_LE(low.second, m->Rate(c.DKth, 0.0, 0, nullptr).rate);  // the axis starts below the curve
    }
}

TEST(GrowthCurves, WithoutThresholdTheCurveStartsAtAThousandthOfTheLimit)
{
    const auto m = Paris(1e-10, 3, 0, 50);
    Point low, high;
    m->CurveRange(0, nullptr, 0.0, low, high);
    EXPECT_NEAR(low.first, 0.05, 1e-15);
    GrowthTable curve;
    m->RateCurve(0, nullptr, 0.0, low, high, curve);
    ASSERT_EQ(curve.Count(), 103);
    EXPECT_NEAR(curve[1].first, 0.05, 1e-15);
    EXPECT_NEAR(curve[1].second, 1e-10 * 0.05 * 0.05 * 0.05, 1e-25);
}

TEST(GrowthCurves, TableCurveInterpolatesLogLog)
{
    auto m = MakeGrowthModel(0, 9, 0, 0, false, false);
    m->SetTable(0, 0, {{5.0, 1e-8}, {20.0, 1e-6}, {80.0, 4e-4}});
    m->SetParams(0, 0, {40.0});
    Point low, high;
    m->CurveRange(0, nullptr, 0.0, low, high);
    EXPECT_EQ(low.first, 5.0);
    EXPECT_NEAR(low.second, 1e-9, 1e-23);
    EXPECT_EQ(high.first, 40.0);
    // At 40 (halfway in log between 20 and 80) the table gives sqrt(1e-6 · 4e-4) = 2e-5,
    // rounded up to 1e-4.
    EXPECT_NEAR(high.second, 1e-4, 1e-18);
    GrowthTable curve;
    m->RateCurve(0, nullptr, 0.0, low, high, curve);
    ASSERT_EQ(curve.Count(), 103);
    EXPECT_NEAR(curve[101].second, 2e-5, 1e-17);
    // Inner point 50: ΔK sqrt(5 · 40) between the rows 5 and 20.
    const double K = std::sqrt(200.0);
    EXPECT_NEAR(curve[51].first, K, 1e-9);
    EXPECT_NEAR(curve[51].second, 1e-8 * std::pow(K / 5.0, 2.0 / std::log10(4.0)), 1e-20);
    EXPECT_EQ(curve[102].second, high.second);
}

TEST(GrowthCurves, TemperatureEntriesCombinePointByPoint)
{
    auto m = MakeGrowthModel(0, 0, 0, 1, false, false);
    m->SetParams(0, 0, {1e-10, 3, 5, 50});
    m->tempParams[0].temperature = 0.0;
    m->SetParams(1, 0, {1e-10, 3, 5, 50});
    m->tempParams[1].temperature = 100.0;
    GrowthPointState s;
    s.flags = GrowthPointState::kTemperatureKnown;
    s.temperature = 50.0;
    Point low, high;
    m->CurveRange(0, &s, 0.0, low, high);
    EXPECT_NEAR(low.first, 5.0, 1e-12);
    EXPECT_NEAR(high.second, 1e-4, 1e-18);
    GrowthTable curve;
    m->RateCurve(0, &s, 0.0, low, high, curve);
    ASSERT_EQ(curve.Count(), 103);
    EXPECT_NEAR(curve[51].second, 1e-10 * std::pow(250.0, 1.5), 1e-18);
}

TEST(GrowthCurves, OrderCheckSortAndTableAccess)
{
    auto m = MakeGrowthModel(0, 9, 3, 1, false, false);
    m->SetRatios(0, {0.5, 0.0});
    m->tempParams[0].temperature = 200.0;
    m->SetTable(0, 0, {{5.0, 1e-8}, {30.0, 3e-5}, {20.0, 2e-6}});
    m->SetRatios(1, {0.0});
    m->tempParams[1].temperature = 100.0;
    const KTools::List<double> temps = m->GetTemperatures();
    ASSERT_EQ(temps.Count(), 2);
    EXPECT_EQ(temps[0], 200.0);
    EXPECT_EQ(temps[1], 100.0);
    const KTools::List<double> ratios = m->GetRatios(-2);
    ASSERT_EQ(ratios.Count(), 2);
    EXPECT_EQ(ratios[0], 0.5);
    EXPECT_EQ(ratios[1], 0.0);
    const auto flags = m->CheckAscending();
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags[2], 0);
    m->SortAscending();
    const auto sorted = m->CheckAscending();
    EXPECT_EQ(sorted[0] + sorted[1] + sorted[2], 3);
    EXPECT_EQ(m->tempParams[1].temperature, 200.0);
    const GrowthTable& t = m->tempParams[1].ratios[1].table;  // R 0.5 moved behind R 0
    ASSERT_EQ(t.Count(), 3);
    EXPECT_EQ(t[1].first, 20.0);
    EXPECT_EQ(t[1].second, 2e-6);  // each rate moved with its ΔK
    EXPECT_EQ(t[2].second, 3e-5);

    // GetTable beyond the R entries appends entries with R 0.
    GrowthTable& added = m->GetTable(0, 2);
    EXPECT_EQ(m->tempParams[0].ratios.Count(), 3);
    EXPECT_EQ(m->tempParams[0].ratios[2].ratio, 0.0);
    EXPECT_EQ(m->tempParams[0].ratios[2].kind, 2);
    EXPECT_EQ(added.Count(), 0);
    EXPECT_EQ(MakeGrowthModel(0, 0, 0, 0, false, false)->CheckAscending()[0], 1);
}

TEST(GrowthCurves, YieldStressTableAndTypeId)
{
    auto m = MakeGrowthModel(1, 8, 0, 0, false, false);
    m->SetParams(0, 0, {1, 2, 3, 4, 5, 60, 300});
    const GrowthTable ys = m->GetYieldStressTable();
    ASSERT_EQ(ys.Count(), 1);
    EXPECT_EQ(ys[0].first, 0.0);
    EXPECT_EQ(ys[0].second, 300.0);
    EXPECT_EQ(m->ModelTypeId(), 8);
    EXPECT_EQ(Paris(1, 2, 3, 4)->GetYieldStressTable().Count(), 0);
}

}  // namespace
