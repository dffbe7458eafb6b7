// Growth model data classes: picking and interpolating stored data, rate tables, blending,
// setters and the catalogue.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_model_data.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/base/units.hpp"
#include "testsupport/near.hpp"

namespace {

using KelTest::Near;

// Only the temperature flag is set, so a model that reads any other point value sees it as not
// known.
GrowthPointState At(double T)
{
    GrowthPointState s;
    s.flags = GrowthPointState::kTemperatureKnown;
    s.temperature = T;
    return s;
}

TEST(GrowthModelData, RateTableLogLogByHand)
{
    // (5, 1e-8), (10, 1e-7), (20, 2e-6): at 7, c = log(7/5)/log 2 and the rate is
    // 10^((1−c)·(−8) + c·(−7)) = 3.05792e-8; at 30 the last segment extends to 1.15368e-5.
    auto m = MakeGrowthModel(0, 9, 0, 0, false, false);
    // SetTable gives the ΔK and rate pairs and SetParams the one-value row beside them, here 100,
    // which limits ΔK to (1 − R)·100. The first table ΔK, 5, serves as the threshold.
    m->SetTable(0, 0, {{5.0, 1e-8}, {10.0, 1e-7}, {20.0, 2e-6}});
    m->SetParams(0, 0, {100.0});
    EXPECT_TRUE(Near(m->Rate(7.0, 0.0, 0, nullptr).rate, 3.05792e-8, 1e-5));
    EXPECT_TRUE(Near(m->Rate(30.0, 0.0, 0, nullptr).rate, 1.15368e-5, 1e-5));
    EXPECT_EQ(m->Rate(10.0, 0.0, 0, nullptr).rate, 1e-7);  // a row's ΔK gives its rate exactly
    // Below the first row nothing is extrapolated: the status is 2 and the rate 0, while the
    // threshold is still reported.
    const GrowthRateResult below = m->Rate(4.0, 0.0, 0, nullptr);
    EXPECT_EQ(below.status, 2);
    EXPECT_EQ(below.rate, 0.0);
    EXPECT_EQ(below.dKThreshold, 5.0);
    const GrowthRateResult above = m->Rate(60.0, 0.4, 0, nullptr);  // (1 − 0.4)·100 = 60: in range
    EXPECT_EQ(above.status, 0);
    // The limit moves with R: at R 0.4 it is (1 − 0.4)·100 = 60, so 60.1 is just over it although
    // R 0 would allow it. The threshold of a table does not move with R and stays 5.
    EXPECT_EQ(m->Rate(60.1, 0.4, 0, nullptr).status, 1);
    EXPECT_EQ(m->CriticalDK(0.4, 0, nullptr), 60.0);
    EXPECT_EQ(m->ThresholdDK(0.4, 0, nullptr), 5.0);

    auto one = MakeGrowthModel(0, 9, 0, 0, false, false);
    // One row gives no segment to take a slope from, so its rate holds for a ΔK above it as well.
    one->SetTable(0, 0, {{5.0, 3e-8}});
    one->SetParams(0, 0, {100.0});
    EXPECT_EQ(one->Rate(50.0, 0.0, 0, nullptr).rate, 3e-8);
}

TEST(GrowthModelData, LimitsAreInRangeAndUnitsConvert)
{
    // The row holds C, n, the threshold 4 and the critical 60. Both limits count as in range, so
    // 4.0 and 60.0 give status 0, and the values just outside give 2 and 1.
    auto m = MakeGrowthModel(0, 0, 0, 0, false, false);
    const int mMpa = static_cast<int>(Units(Units::Length::M, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC).code);
    const int mmMpa = static_cast<int>(Units(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC).code);
    m->SetUnits(mMpa);
    m->SetParams(0, 0, {1e-11, 3.0, 4.0, 60.0});
    EXPECT_EQ(m->Rate(4.0, 0.0, mMpa, nullptr).status, 0);
    EXPECT_EQ(m->Rate(60.0, 0.0, mMpa, nullptr).status, 0);
    EXPECT_EQ(m->Rate(3.999, 0.0, mMpa, nullptr).status, 2);
    const GrowthRateResult over = m->Rate(60.001, 0.0, mMpa, nullptr);
    EXPECT_EQ(over.status, 1);
    // Above the critical limit the rate is DBL_MAX and the threshold field is 0, not the row's 4.
    // A caller must look at the status before using the other fields.
    EXPECT_EQ(over.rate, DBL_MAX);
    EXPECT_EQ(over.dKThreshold, 0.0);
    // In mm: ΔK in MPa√mm is √1000 times larger, the rate 1000 times.
    const GrowthRateResult mm = m->Rate(10.0 * std::sqrt(1000.0), 0.0, mmMpa, nullptr);
    // In metres the rate is 1e-11·10³ = 1e-8; the second factor of 1000 turns that into 1e-5 mm.
    // ΔK has to be converted on the way in and the rate on the way out, and the reported threshold
    // is scaled like ΔK.
    EXPECT_TRUE(Near(mm.rate, 1e-11 * 1000.0 * 1000.0, 1e-6));
    EXPECT_TRUE(Near(mm.dKThreshold, 4.0 * std::sqrt(1000.0), 1e-6));
}

TEST(GrowthModelData, TemperatureBrackets)
{
    // The three rows differ only in C, and the limits 0 and 1000 keep ΔK 10 in range. The rate is
    // then C·10³, which shows directly which row was picked or built.
    auto make = [](int mode, bool capped) {
        auto m = MakeGrowthModel(0, 0, 0, mode, false, capped);
        m->SetTemperatures({100.0, 200.0, 400.0});
        m->SetParams(0, 0, {1e-10, 3.0, 0.0, 1000.0});
        m->SetParams(1, 0, {2e-10, 3.0, 0.0, 1000.0});
        m->SetParams(2, 0, {8e-10, 3.0, 0.0, 1000.0});
        return m;
    };
    struct Case {
        int mode;
        bool capped;
        double T;
        double C;  // expected coefficient of the picked or interpolated row
    };
    // NEXT_HIGHEST below the first temperature takes the second entry, not the first: 50 gives
    // 2e-10. Above the last temperature it stays on the last. For the uncapped row, 300 is halfway
    // between 200 and 400, so C is √(2e-10·8e-10) = 4e-10.
    const Case cases[] = {
        {2, false, 150.0, 1e-10},  // CLOSEST: midway picks the lower
        {2, false, 50.0, 1e-10},   {2, false, 500.0, 8e-10},
        {3, false, 200.0, 2e-10},  // NEXT_HIGHEST: an inner entry picks itself
        {3, false, 150.0, 2e-10},  {3, false, 50.0, 2e-10},   {3, false, 500.0, 8e-10},
        {1, true, 50.0, 1e-10},    // INTERPOLATE CAPPED: the end entry exactly
        {1, true, 500.0, 8e-10},
        {1, false, 300.0, 4e-10},  // geometric between 2e-10 and 8e-10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.T);
        const auto m = make(c.mode, c.capped);
        const GrowthPointState s = At(c.T);
        EXPECT_TRUE(Near(m->Rate(10.0, 0.0, 0, &s).rate, c.C * 1000.0, 1e-12));
    }
    const auto m = make(1, false);
    EXPECT_TRUE(m->DependsOnTemperature());
    // A temperature equal to the first entry gives fraction 0 from entry 0, so that row is used
    // unblended.
    const GrowthModelData::Bracket b = m->FindTempBracket(100.0, false, 0);
    EXPECT_EQ(b.lo, 0);
    EXPECT_EQ(b.f, 0.0);
}

TEST(GrowthModelData, RatioTablesAndBlending)
{
    // Tables at R 0 (Kc 100) and 0.5 (Kc 80) asked at R 0.25: halfway geometric blend; each
    // table's critical limit uses its own R (100 and 40).
    auto m = MakeGrowthModel(0, 9, 3, 0, false, false);
    // The R entries come first, because SetRatios replaces the entries of a temperature and would
    // drop tables set before it.
    m->SetRatios(0, {0.0, 0.5});
    m->SetTable(0, 0, {{5.0, 1e-8}, {20.0, 1e-6}});
    m->SetParams(0, 0, {100.0});
    m->SetTable(0, 1, {{5.0, 4e-8}, {20.0, 4e-6}});
    m->SetParams(0, 1, {80.0});
    const GrowthRateResult r = m->Rate(10.0, 0.25, 0, nullptr);
    EXPECT_EQ(r.status, 0);
    // ΔK 10 is the geometric middle of 5 and 20, so the tables give √(1e-8·1e-6) = 1e-7 and 4e-7.
    // Halfway between them on a log scale is 2e-7.
    EXPECT_TRUE(Near(r.rate, 2.0 * 1e-7, 1e-10));
    // The critical limits are (1 − 0)·100 = 100 and (1 − 0.5)·80 = 40, blended linearly to 70.
    // Blending the two Kc values first and then applying R 0.25 would give 67.5 instead.
    EXPECT_TRUE(Near(r.dKCritical, 70.0, 1e-12));
    // Above the R = 0.5 table's limit (40) but below the other's: the R 0 secant is moved to the
    // blended critical limit.
    EXPECT_EQ(m->Rate(71.0, 0.25, 0, nullptr).status, 1);

    // Blending a result below the threshold with one in range.
    GrowthRateResult L{0.0, 8.0, DBL_MAX, 1e-8, DBL_MAX, 2};
    GrowthRateResult H{1e-7, 2.0, 50.0, 1e-9, 1e-4, 0};
    const double th = std::sqrt(16.0), rth = std::sqrt(1e-17);
    EXPECT_EQ(GrowthModelData::BlendResults(3.0, L, H, 0.5).status, 2);
    const GrowthRateResult blended = GrowthModelData::BlendResults(10.0, L, H, 0.5);
    EXPECT_EQ(blended.status, 0);
    // With no rate from L, the slope is that of H's line from its threshold point (2, 1e-9) to
    // (10, 1e-7), about 2.86 in log-log. It is laid through the blended threshold point (4,
    // √1e-17), which gives about 4.35e-8 at ΔK 10.
    const double slope = (std::log10(1e-7) - std::log10(1e-9)) / (std::log10(10.0) - std::log10(2.0));
    EXPECT_TRUE(Near(blended.rate, std::pow(10.0, std::log10(rth) + slope * (1.0 - std::log10(th))), 1e-12));
}

TEST(GrowthModelData, RatioCorrectionsAndCappedRatioTables)
{
    // Walker with m_pos 0.5 at R 0.5: ΔKeff = √2·ΔK.
    auto w = MakeGrowthModel(0, 0, 1, 0, false, false);
    w->SetParams(0, 0, {1e-10, 3.0, 1.0, 100.0});
    // The ratio parameters have no setter here; they are written into the temperature entry that
    // SetParams has just filled. R is positive, so the first value, 0.5, is the one that counts.
    w->tempParams[0].ratioParams = {0.5, 0.2};
    EXPECT_TRUE(Near(w->Rate(10.0, 0.5, 0, nullptr).rate, 1e-10 * std::pow(10.0 * std::sqrt(2.0), 3.0), 1e-12));
    // The row's threshold 1 applies to the effective ΔK. ThresholdDK returns the applied ΔK that
    // reaches it, 1/√2, about 0.707.
    EXPECT_TRUE(Near(w->ThresholdDK(0.5, 0, nullptr), 1.0 / std::sqrt(2.0), 1e-12));
    EXPECT_EQ(w->RatioTypeId(), 1);

    // Parameter rows by R, capped: an R at the first tabulated R is already clamped.
    auto t = MakeGrowthModel(0, 0, 3, 0, true, false);
    t->SetRatios(0, {0.1, 0.5});
    t->SetParams(0, 0, {1e-10, 3.0, 0.0, 100.0});
    t->SetParams(0, 1, {4e-10, 3.0, 0.0, 100.0});
    EXPECT_TRUE(t->FindRatioBracket(0.1, 0, true).clamped);
    // R 0 lies below the first tabulated R of 0.1. Capped, the first row is used unchanged, so the
    // rate is 1e-10·10³ = 1e-7.
    EXPECT_TRUE(Near(t->Rate(10.0, 0.0, 0, nullptr).rate, 1e-7, 1e-12));
    EXPECT_EQ(t->RatioTypeId(), 3);
}

TEST(GrowthModelData, SettersBuildEntries)
{
    auto m = MakeGrowthModel(0, 0, 0, 1, false, false);
    m->SetParams(0, 0, {1e-10, 3.0, 4.0, 60.0});
    // An index past the end appends entries up to it. Entry 1 is only a filler without R entries
    // and cannot be evaluated until it gets its data.
    m->SetParams(2, 0, {2e-10, 3.0, 4.0, 60.0});
    ASSERT_EQ(m->tempParams.Count(), 3);
    EXPECT_EQ(m->tempParams[1].ratios.Count(), 0);
    EXPECT_EQ(m->tempParams[2].ratios[0].params.Count(), 6);  // with the derived values
    // Setting a row again starts from the given four values, so the two derived ones are worked
    // out anew and do not pile up.
    m->SetParams(2, 0, {3e-10, 3.0, 4.0, 60.0});
    EXPECT_EQ(m->tempParams[2].ratios[0].params.Count(), 6);  // replaced, not appended
    // A negative temperature index appends one new entry here, unlike in GetRatios, where it
    // counts from the end. R index 3 makes four R entries, the first three being parameter entries
    // with empty rows.
    m->SetParams(-1, 3, {1e-10, 3.0, 4.0, 60.0});
    ASSERT_EQ(m->tempParams.Count(), 4);
    EXPECT_EQ(m->tempParams[3].ratios.Count(), 4);
    EXPECT_EQ(m->tempParams[3].ratios[1].params.Count(), 0);
    EXPECT_EQ(m->tempParams[3].ratios[1].kind, 1);

    // SetTable turns the entry into a table entry but keeps its row, so a table and its limit
    // values can be set in either order.
    m->SetTable(0, 0, {{1.0, 2.0}});
    EXPECT_EQ(m->tempParams[0].ratios[0].kind, 2);
    EXPECT_EQ(m->tempParams[0].ratios[0].params.Count(), 6);
    m->SetRatios(0, {0.0, 0.3, 0.6, 0.9});
    EXPECT_EQ(m->tempParams[0].ratios.Count(), 4);
    EXPECT_EQ(m->tempParams[0].ratios[0].table.Count(), 0);
    // SetRatioValues overwrites R values in place. A list shorter than the entries leaves the rest
    // alone, so entry 2 keeps 0.6.
    m->SetRatioValues(0, {0.05, 0.35});
    EXPECT_EQ(m->tempParams[0].ratios[1].ratio, 0.35);
    EXPECT_EQ(m->tempParams[0].ratios[2].ratio, 0.6);
    // Going from four temperatures to three drops the last entry; entry 2 keeps the R entry it
    // had.
    m->SetTemperatures({1.0, 2.0, 3.0});
    ASSERT_EQ(m->tempParams.Count(), 3);
    EXPECT_EQ(m->tempParams[2].ratios.Count(), 1);
    m->SetTemperatures({});
    EXPECT_EQ(m->tempParams.Count(), 0);
}

TEST(GrowthModelCatalog, ClassesNamesAndFormulas)
{
    auto sx = MakeGrowthModel(0, 4, 1, 0, false, false);
    EXPECT_EQ(sx->modelFormula, "$$da/dN = C \\left( \\Delta K_{\\rm eff} \\right)^n$$");
    EXPECT_EQ(sx->modelLabel, "Crystallographic accelerated Paris growth model");
    EXPECT_NE(dynamic_cast<GrowthParamParamNoTemp*>(sx.get()), nullptr);

    // A time rate keeps the name of the ratio type asked for but gets no ratio model, parameter
    // names or label, so a null ratioModel has to be expected even with ratio id 1.
    auto time = MakeGrowthModel(1, 7, 1, 0, false, false);
    EXPECT_EQ(time->ratioTypeName, "WALKER");
    EXPECT_EQ(time->ratioModel, nullptr);
    EXPECT_EQ(time->ratioParamNames.Count(), 0);
    EXPECT_TRUE(time->ratioLabel.IsEmpty());

    // Ratio id 3 means stored entries by R. They are interpolated and not corrected by an
    // equation, so there is a label but no ratio model.
    auto byR = MakeGrowthModel(0, 0, 3, 0, false, false);
    EXPECT_NE(dynamic_cast<GrowthParamTableNoTemp*>(byR.get()), nullptr);
    EXPECT_EQ(byR->ratioLabel, "Stress ratio model");
    EXPECT_EQ(byR->ratioModel, nullptr);

    EXPECT_NE(dynamic_cast<GrowthTableTableNoTemp*>(MakeGrowthModel(0, 9, 3, 0, false, false).get()), nullptr);
    EXPECT_NE(dynamic_cast<GrowthParamParamTemp*>(MakeGrowthModel(0, 0, 1, 1, false, false).get()), nullptr);
    EXPECT_EQ(MakeGrowthModel(0, 6, 0, 0, false, false)->paramNames.Count(), 29);
    EXPECT_EQ(MakeGrowthModel(0, 6, 0, 0, false, false)->title, "NASGRO v4");
    EXPECT_EQ(MakeGrowthModel(0, 10, 0, 0, false, false)->modelFormulaLines.Count(), 9);
    EXPECT_EQ(GrowthModelTypeName(11), "MHS");
    EXPECT_TRUE(GrowthModelTypeName(15).IsEmpty());

    // A clone evaluates exactly as its source.
    auto w = MakeGrowthModel(0, 1, 2, 0, false, false);
    // Both the equation and the ratio correction are held by unique_ptr, so a clone needs its own
    // of each. Exact equality is fair, since the same arithmetic runs on the same doubles.
    w->SetParams(0, 0, {1e-10, 4.0, 1e-8, 2.0, 2.0, 80.0});
    w->tempParams[0].ratioParams = {2.0, 0.3};
    const auto copy = w->Clone();
    EXPECT_EQ(copy->Rate(12.0, 0.3, 0, nullptr).rate, w->Rate(12.0, 0.3, 0, nullptr).rate);
    EXPECT_EQ(copy->RatioTypeId(), 2);
}

TEST(CrackGrowthRateEntry, Questions)
{
    // An entry without models still answers: no slip planes, and a threshold of 0.
    CrackGrowthRate entry;
    EXPECT_FALSE(entry.UsesSlipPlanes());
    EXPECT_EQ(entry.CycleThreshold(0.0, 0, nullptr), 0.0);
    auto cycle = MakeGrowthModel(0, 0, 0, 1, false, false);
    cycle->SetTemperatures({20.0});
    cycle->SetParams(0, 0, {1e-10, 3.0, 4.0, 60.0});
    entry.cycleModel = std::move(cycle);
    // One temperature entry leaves nothing to choose between, so no temperature is needed although
    // the model has a temperature mode. The second entry, at 300, changes that.
    EXPECT_FALSE(entry.NeedsTemperature());
    auto& data = static_cast<GrowthModelData&>(*entry.cycleModel);
    data.SetParams(1, 0, {1e-10, 3.0, 4.0, 60.0});
    data.tempParams[1].temperature = 300.0;
    EXPECT_TRUE(entry.NeedsTemperature());
    EXPECT_EQ(entry.YieldStressTable().Count(), 0);

    auto time = MakeGrowthModel(1, 8, 0, 0, false, false);
    // The last three values come back below as the threshold 1, the critical limit 80 and the
    // yield stress 300.
    time->SetParams(0, 0, {1e-12, 1.5, 2.0, 3000.0, 1.0, 80.0, 300.0});
    entry.timeModel = std::move(time);
    EXPECT_TRUE(entry.NeedsYieldStress());
    ASSERT_EQ(entry.YieldStressTable().Count(), 1);
    EXPECT_EQ(entry.YieldStressTable()[0].second, 300.0);

    entry.SetThresholdsOn(false);
    EXPECT_EQ(entry.CycleThreshold(0.0, 0, nullptr), 0.0);
    const GrowthPointState s = At(20.0);
    EXPECT_EQ(entry.TimeThreshold(0, &s), 0.0);  // its equation's threshold is off too
    // Switching thresholds off does not erase the stored values: 4 and 1 are back once they are on
    // again.
    entry.SetThresholdsOn(true);
    EXPECT_EQ(entry.CycleThreshold(0.0, 0, &s), 4.0);
    EXPECT_EQ(entry.TimeThreshold(0, &s), 1.0);
    EXPECT_EQ(entry.TimeCritical(0, &s), 80.0);

    CrackGrowthRate copy;
    copy = entry;
    EXPECT_EQ(copy.CycleRate(10.0, 0.0, 0, &s).rate, entry.CycleRate(10.0, 0.0, 0, &s).rate);
    // Assignment must copy the model itself; a shared one would let a change to one entry alter
    // the other.
    EXPECT_NE(copy.cycleModel.get(), entry.cycleModel.get());
}

}  // namespace
