// The material plot's rules: a Paris curve against its closed form in SI and, through the
// physical unit factors, in US units; the limits of a Terachi model per unit system; families
// with counts outside their bounds; the curves a logarithmic plot may show; the axis texts.
#include "gui/growth_params/models/mat_plot_values.hpp"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "fracture/rates/growth_model_catalog.hpp"
#include "records/base/units.hpp"

namespace {

// Packs to 0x1232, the record's default plot units: length in the lowest four bits, then stress,
// temperature and time.
const int kSi = static_cast<int>(Units(Units::Length::M, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC).code);
const int kUs = static_cast<int>(Units(Units::Length::INCH, Units::Stress::KSI, Units::Temperature::F, Units::Time::SEC).code);
const int kUsPsi =
    static_cast<int>(Units(Units::Length::INCH, Units::Stress::PSI, Units::Temperature::F, Units::Time::SEC).code);

// One parameter row whose rate is 1e-10 * K^3 between the limits 2 and 60, so K = 10 gives 1e-7.
// The tests compare against this formula, so a changed number here must be changed in their
// expected values too.
std::unique_ptr<GrowthModelData> Paris()
{
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(0, 0, 0, 0, false, false);
    GrowthRow row;
    row.Append(1e-10);
    row.Append(3.0);
    row.Append(2.0);   // threshold
    row.Append(60.0);  // toughness
    model->SetParams(0, 0, row);
    model->SetUnits(kSi);
    return model;
}

// The order matters: Prepare relies on the flags and sets the plot units itself, so the wanted
// units go in after it. They are set directly, without ChangeUnits, which leaves the temperature
// and its limits as Prepare made them; that suits a model without temperature dependence. An empty
// table comes back when there is no curve, so the callers' count assertions fail before they index
// a point.
GrowthTable SingleCurve(const GrowthModelData& model, int plotUnits)
{
    MatPlotParams p;
    p.flags = MatPlotParams::FlagsFor(model);
    MatPlotRules::Prepare(p, model);
    p.plotUnits.Set(plotUnits);
    MatPlotSeries series;
    EXPECT_TRUE(MatPlotRules::Compute(p, model, series));
    EXPECT_EQ(series.curves.Count(), 1);
    return series.curves.Count() > 0 ? series.curves[0] : GrowthTable();
}

TEST(MatPlotCurves, ParisInSiFollowsTheClosedFormEvenlyInLogDK)
{
    const auto model = Paris();
    EXPECT_EQ(MatPlotParams::FlagsFor(*model), MatPlotParams::kCyclic);
    const GrowthTable curve = SingleCurve(*model, kSi);
    // The vertical line and the limit point at each end, and the 99 points between.
    ASSERT_EQ(curve.Count(), 103);
    // Points 0 and 1 belong to the lower end and 101 and 102 to the upper one, so the even spacing
    // holds only for indices 2 to 100 (2 + 99 + 2 = 103).
    const double step = std::log10(curve[3].first) - std::log10(curve[2].first);
    EXPECT_GT(step, 0.0);
    for (int i = 2; i <= 100; ++i) {
        const double x = std::log10(curve[i].first);
        // The power law is a straight line in logarithms: at K = 10, x is 1 and the expected value
        // is -10 + 3 = -7.
        EXPECT_NEAR(std::log10(curve[i].second), std::log10(1e-10) + 3.0 * x, 1e-12) << i;
        if (i > 2) {
            EXPECT_NEAR(x - std::log10(curve[i - 1].first), step, 1e-12) << i;
        }
    }
    // The first and last interior points are a hundredth of the log span from the limits 2 and 60.
    EXPECT_NEAR(step, (std::log10(60.0) - std::log10(2.0)) / 100.0, 1e-12);
}

TEST(MatPlotCurves, ParisInUsUnitsMapsBackByThePhysicalFactors)
{
    const auto model = Paris();
    const GrowthTable si = SingleCurve(*model, kSi);
    const GrowthTable us = SingleCurve(*model, kUs);
    ASSERT_EQ(us.Count(), si.Count());
    // 1 ksi sqrt(in) = 6.894757 MPa * sqrt(0.0254 m); 1 in = 0.0254 m.
    const double sif = 6.894757 * std::sqrt(0.0254);
    // Points can be compared index by index because a change of units multiplies each K by the
    // same factor, which shifts the logarithms and keeps their spacing. The lower limit 2 becomes
    // about 1.82 ksi sqrt(in). The tolerance is relative, since the rates span several decades.
    for (int i = 2; i <= 100; ++i) {
        EXPECT_NEAR(us[i].first * sif, si[i].first, 3e-6 * si[i].first) << i;
        EXPECT_NEAR(us[i].second * 0.0254, si[i].second, 3e-6 * si[i].second) << i;
        // The closed form through the mapped-back K: its rounding enters cubed.
        const double dK = us[i].first * sif;
        // A relative error of 3e-6 in K grows to about 9e-6 in its cube, hence the wider 1e-5.
        EXPECT_NEAR(us[i].second * 0.0254, 1e-10 * dK * dK * dK, 1e-5 * si[i].second) << i;
    }
}

TEST(MatPlotRanges, TerachiLimitsFollowTheUnitSystem)
{
    // No parameter row is given: flags, limits and unit changes are expected to work from the
    // model's type and units alone.
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(1, 8, 0, 0, false, false);
    model->SetUnits(kSi);
    MatPlotParams p;
    p.flags = MatPlotParams::FlagsFor(*model);
    EXPECT_EQ(p.flags, MatPlotParams::kTime | MatPlotParams::kTemperature | MatPlotParams::kYieldStress |
                           MatPlotParams::kDefaultTemperatures);
    MatPlotRules::Prepare(p, *model);
    EXPECT_TRUE(p.temperatureChoice.Get());
    EXPECT_EQ(p.lowerTemperatureLimit.Get(), 0.0);
    EXPECT_EQ(p.upperTemperatureLimit.Get(), 1400.0);
    EXPECT_EQ(p.plotUnits.Get(), kSi);

    // Values with round counterparts: 100 C is 212 F, and 689.4757 MPa is 100000 psi.
    p.singleTemperature.Set(100.0);
    p.singleYieldStress.Set(689.4757);
    // Values are converted, but default limits are looked up anew for the new system. Converting
    // 1400 C would give 2552 F, while the expected limit is 2500.
    MatPlotRules::ChangeUnits(p, kSi, kUsPsi);
    EXPECT_EQ(p.lowerTemperatureLimit.Get(), 0.0);
    EXPECT_EQ(p.upperTemperatureLimit.Get(), 2500.0);
    EXPECT_EQ(p.lowerYieldStressLimit.Get(), 0.0);
    EXPECT_EQ(p.upperYieldStressLimit.Get(), 150000.0);
    EXPECT_NEAR(p.singleTemperature.Get(), 212.0, 1e-9);
    EXPECT_NEAR(p.singleYieldStress.Get(), 100000.0, 3e-6 * 100000.0);  // the unit table's rounding

    // Each call's old code is the previous call's new code; a wrong old code would convert the
    // values by the wrong factors.
    MatPlotRules::ChangeUnits(p, kUsPsi, kUs);
    EXPECT_EQ(p.upperYieldStressLimit.Get(), 150.0);
    const int kelvinPa =
        static_cast<int>(Units(Units::Length::M, Units::Stress::PA, Units::Temperature::K, Units::Time::SEC).code);
    // Again a lookup: 0 F converted would be about 255 K, yet the lower limit must read 273.
    MatPlotRules::ChangeUnits(p, kUs, kelvinPa);
    EXPECT_EQ(p.lowerTemperatureLimit.Get(), 273.0);
    EXPECT_EQ(p.upperTemperatureLimit.Get(), 1673.0);
    EXPECT_EQ(p.upperYieldStressLimit.Get(), 1e9);
}

TEST(MatPlotRanges, ModelTemperaturesAreConvertedWhenTheyAreNotDefaults)
{
    // The last index of 1 makes the model temperature dependent, and two entries are needed before
    // FlagsFor reports it. Without kDefaultTemperatures the limits come from the model's own
    // lowest and highest temperature.
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(0, 0, 0, 1, false, false);
    KTools::List<double> temps;
    temps.Append(20.0);
    temps.Append(120.0);
    model->SetTemperatures(temps);
    model->SetUnits(kSi);
    MatPlotParams p;
    p.flags = MatPlotParams::FlagsFor(*model);
    EXPECT_EQ(p.flags, MatPlotParams::kCyclic | MatPlotParams::kTemperature);
    MatPlotRules::Prepare(p, *model);
    EXPECT_EQ(p.lowerTemperatureLimit.Get(), 20.0);
    EXPECT_EQ(p.upperTemperatureLimit.Get(), 120.0);
    EXPECT_STREQ(MatPlotRules::TemperatureRangeLabel(p).c_str(), "$(20 \\le T \\le 120)$");
    // These limits are converted, unlike the default ones: 20 * 1.8 + 32 = 68 and 120 * 1.8 + 32 =
    // 248. The label is built from the limits as they stand after the change.
    MatPlotRules::ChangeUnits(p, kSi, kUs);
    EXPECT_NEAR(p.lowerTemperatureLimit.Get(), 68.0, 1e-9);
    EXPECT_NEAR(p.upperTemperatureLimit.Get(), 248.0, 1e-9);
    EXPECT_STREQ(MatPlotRules::MaxTemperatureLabel(p).c_str(), "$(Temp \\le 248)$");
}

TEST(MatPlotCurves, FamiliesAreSpacedAndCountsOutsideTheirBoundsFail)
{
    const auto model = MakeGrowthModel(0, 0, 1, 0, false, false);  // Paris with Walker: R dependent
    GrowthRow row;
    row.Append(1e-10);
    row.Append(3.0);
    row.Append(2.0);
    row.Append(60.0);
    model->SetParams(0, 0, row);
    // The ratio model's two numbers are kept apart from the growth row, in the same temperature
    // entry, so they are filled in separately.
    model->tempParams[0].ratioParams = GrowthRow();
    model->tempParams[0].ratioParams.Append(0.5);
    model->tempParams[0].ratioParams.Append(0.5);
    model->SetUnits(kSi);
    MatPlotParams p;
    p.flags = MatPlotParams::FlagsFor(*model);
    ASSERT_EQ(p.flags, MatPlotParams::kCyclic | MatPlotParams::kRatio);
    MatPlotRules::Prepare(p, *model);
    // Mode 2 means R-ratios here because the flags hold kRatio. With the default count of 4, the
    // curves lie (0.6 - 0) / 3 = 0.2 apart, both ends included.
    p.plotMode.Set(2);
    p.minR.Set(0.0);
    p.maxR.Set(0.6);
    MatPlotSeries series;
    ASSERT_TRUE(MatPlotRules::Compute(p, *model, series));
    ASSERT_EQ(series.curves.Count(), 4);
    EXPECT_STREQ(series.labels[0].c_str(), "R = 0");
    EXPECT_STREQ(series.labels[1].c_str(), "R = 0.2");
    EXPECT_STREQ(series.labels[3].c_str(), "R = 0.6");
    // A temperature-independent model at temperature 0: only the type name.
    ASSERT_EQ(series.info.Count(), 1);
    EXPECT_STREQ(series.info[0].c_str(), "PARIS");

    // One above the maximum of 4, then one below the minimum of 2: a family needs both of its
    // ends.
    p.rCurves.Set(5);
    EXPECT_FALSE(MatPlotRules::Compute(p, *model, series));
    EXPECT_STREQ(MatPlotRules::CountLabel(p.maxRCurves.Get()).c_str(), "$(2 \\le n \\le 4)$");
    p.rCurves.Set(1);
    EXPECT_FALSE(MatPlotRules::Compute(p, *model, series));
    // The count is valid again, so only the R limit can cause the failure.
    p.rCurves.Set(2);
    p.maxR.Set(0.95);  // above the upper R limit 0.9
    EXPECT_FALSE(MatPlotRules::Compute(p, *model, series));

    // maxR stays at 0.95 from here on, yet the single curve below succeeds: Compute checks just
    // the values that the current mode uses.
    p.plotMode.Set(0);
    p.singleTemperature.Set(0.5);  // outside the one temperature 0 ... 0
    EXPECT_FALSE(MatPlotRules::Compute(p, *model, series));
    p.singleTemperature.Set(0.0);
    p.singleR.Set(0.25);
    ASSERT_TRUE(MatPlotRules::Compute(p, *model, series));
    ASSERT_EQ(series.info.Count(), 2);
    EXPECT_STREQ(series.info[1].c_str(), "R Ratio = 0.25");
    // Only modes 0 to 2 exist; another number is refused, not treated as one of them.
    p.plotMode.Set(3);
    EXPECT_FALSE(MatPlotRules::Compute(p, *model, series));
}

// The first curve has a usable middle point but zero rates at both ends, and Take judges by the
// ends, so it goes. The second has good ends and stays, losing only its middle point. Labels must
// move with their curves, and the legend shows although one curve is left, because the series held
// several.
TEST(MatPlotCurves, TakeDropsZeroRateCurvesAndNonPositivePoints)
{
    MatPlotSeries series;
    GrowthTable zero;  // zero rate at both ends
    zero.Append({1.0, 0.0});
    zero.Append({2.0, 1e-8});
    zero.Append({3.0, 0.0});
    GrowthTable good;
    good.Append({1.0, 1e-9});
    good.Append({2.0, 0.0});
    good.Append({3.0, 1e-7});
    series.curves.Append(zero);
    series.curves.Append(good);
    series.labels.Append("a");
    series.labels.Append("b");
    MatPlotPicture picture = MatPlotRules::Take(series);
    ASSERT_EQ(picture.curves.Count(), 1);
    EXPECT_STREQ(picture.labels[0].c_str(), "b");
    EXPECT_TRUE(picture.legend);
    ASSERT_EQ(picture.curves[0].Count(), 2);  // the zero-rate middle point is left out
    EXPECT_EQ(picture.curves[0][1].second, 1e-7);

    // The first picture keeps every curve, each without its non-positive points.
    const MatPlotPicture first = MatPlotRules::Everything(series);
    ASSERT_EQ(first.curves.Count(), 2);
    EXPECT_TRUE(first.legend);
    ASSERT_EQ(first.curves[0].Count(), 1);
    EXPECT_EQ(first.curves[0][0].first, 2.0);

    // None taken: the first alone, without legend.
    series.curves.Remove(1);
    series.labels.Remove(1);
    series.curves.Append(zero);
    series.labels.Append("c");
    picture = MatPlotRules::Take(series);
    ASSERT_EQ(picture.curves.Count(), 1);
    EXPECT_FALSE(picture.legend);
    ASSERT_EQ(picture.curves[0].Count(), 1);
    EXPECT_EQ(picture.curves[0][0].first, 2.0);
}

TEST(MatPlotCurves, TemperatureFamilyLabelsAndTheTemperatureLine)
{
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(0, 0, 0, 1, false, false);
    KTools::List<double> temps;
    temps.Append(0.0);
    temps.Append(300.0);
    model->SetTemperatures(temps);
    GrowthRow row;
    row.Append(1e-10);
    row.Append(3.0);
    row.Append(2.0);
    row.Append(60.0);
    model->SetParams(0, 0, row);
    // The second temperature's row differs from the first only in its coefficient.
    row[0] = 4e-10;
    model->SetParams(1, 0, row);
    model->SetUnits(kSi);
    MatPlotParams p;
    p.flags = MatPlotParams::FlagsFor(*model);
    MatPlotRules::Prepare(p, *model);
    p.plotMode.Set(1);
    // Three curves over 0 to 300 are 150 apart; the middle one is not a temperature the model
    // defines.
    p.temperatureCurves.Set(3);
    MatPlotSeries series;
    ASSERT_TRUE(MatPlotRules::Compute(p, *model, series));
    ASSERT_EQ(series.curves.Count(), 3);
    EXPECT_STREQ(series.labels[0].c_str(), "Temp = 0 (C)");
    EXPECT_STREQ(series.labels[1].c_str(), "Temp = 150 (C)");
    EXPECT_STREQ(series.labels[2].c_str(), "Temp = 300 (C)");
    // With defined temperatures the model's own two entries are taken and the count of 3 is
    // ignored. Their labels follow the plot units: 300 C reads 572 F. The count of 2 also shows
    // that Compute replaces the series' earlier curves and does not append to them.
    p.definedTemperatures.Set(true);
    p.plotUnits.Set(kUs);
    ASSERT_TRUE(MatPlotRules::Compute(p, *model, series));
    ASSERT_EQ(series.curves.Count(), 2);
    EXPECT_STREQ(series.labels[1].c_str(), "Temp = 572 (F)");

    // Temperature dependent: the single curve always names its temperature.
    p.plotUnits.Set(kSi);
    p.plotMode.Set(0);
    ASSERT_TRUE(MatPlotRules::Compute(p, *model, series));
    ASSERT_EQ(series.info.Count(), 2);
    EXPECT_STREQ(series.info[1].c_str(), "Temperature = 0 (C)");
}

// Prepare too has to cope with the missing rows, since it runs before Compute can report the
// failure.
TEST(MatPlotCurves, ModelWithoutItsNumbersGivesNoCurvesInsteadOfThrowing)
{
    // A new model as the wizard makes it: no parameter rows yet.
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(1, 8, 0, 0, false, false);
    model->SetUnits(kSi);
    MatPlotParams p;
    p.flags = MatPlotParams::FlagsFor(*model);
    MatPlotRules::Prepare(p, *model);
    MatPlotSeries series;
    EXPECT_FALSE(MatPlotRules::Compute(p, *model, series));
    EXPECT_EQ(series.curves.Count(), 0);
}

// The flags choose the quantities, K range per cycle or K over time, and the units code fills in
// the units. The time unit appears only in the time-dependent rate; the cyclic one is always per
// cycle.
TEST(MatPlotTexts, AxisLabelsInThePlotUnits)
{
    KTools::String x;
    KTools::String y;
    MatPlotRules::AxisLabels(MatPlotParams::kCyclic, kSi, x, y);
    EXPECT_STREQ(x.c_str(), "$\\DK \\ \\ {\\rm (MPa \\sqrt{m})}$");
    EXPECT_STREQ(y.c_str(), "$da/dN \\ \\ {\\rm (m/cycle)}$");
    MatPlotRules::AxisLabels(MatPlotParams::kTime, kUs, x, y);
    EXPECT_STREQ(x.c_str(), "$K \\ \\ {\\rm (ksi \\sqrt{in})}$");
    EXPECT_STREQ(y.c_str(), "$da/dt \\ \\ {\\rm (in/sec)}$");
}

}  // namespace
