/*
 * Pins down the colour scale of contour plots: how nine or so colours are spread over a value
 * range, which values each plot quantity takes from a crack's lists, and when a plot has nothing
 * to show. The tests follow the path of a real plot, from value source to the range of one crack
 * and of all shown cracks, then through the thresholds to labels, levels and band colours. They
 * use small hand-built cracks and ranges whose expected numbers can be worked out by hand. Labels
 * and levels are checked together, because their counts must agree with the number of bands.
 */
#include "viewer/models/contours/contour_values.hpp"

#include <gtest/gtest.h>

#include <cmath>

using Viewer::ContourThresholds;
using Viewer::CrackPost;

namespace {

constexpr double kNo = CrackPost::kNoValue;

// One step per entry of `values`, each with the given point values of kMaxEquiv.
CrackPost WithK(std::initializer_list<std::initializer_list<double>> steps)
{
    // Only the front points are filled. The flight counts stay empty, which
    // FlightsOfStepZeroAreZeroWithoutAnEntry depends on.
    CrackPost crack;
    for (const auto& s : steps) {
        crack.frontPts.AppendDefault();
        for (double v : s) {
            CrackPost::FrontPt p;
            p.kMaxEquiv = v;
            // Index -1 is the last element, here the step just appended, so each point lands in
            // its own step.
            crack.frontPts[-1].Append(p);
        }
    }
    return crack;
}

void ExpectList(const KTools::List<double>& got, std::initializer_list<double> want, double tol)
{
    // A wrong count leaves this helper at once, so the loop below can't index past the end of the
    // list. The calling test still goes on.
    ASSERT_EQ(got.Count(), static_cast<int>(want.size()));
    int k = 0;
    for (double w : want) {
        EXPECT_NEAR(got[k], w, tol) << "entry " << k;
        ++k;
    }
}

}  // namespace

TEST(ContourValues, NiceScaleOfTenthsForValuesInsideZeroToOne)
{
    // (0.97 - 0.13) / 9 = 0.0933: base 0.01; only the multiplier 10 spans the values in nine steps.
    double low = 0, high = 0, step = 0;
    const double score = Viewer::FindNiceLevels(0.13, 0.97, 9, 0.8, low, high, step);
    EXPECT_GT(score, -1000.0);
    EXPECT_NEAR(low, 0.1, 1e-12);
    EXPECT_NEAR(high, 1.0, 1e-12);
    EXPECT_NEAR(step, 0.1, 1e-12);

    KTools::List<double> labels, levels;
    Viewer::ComputeContourLevels(9, true, ContourThresholds(), {0.13, 0.97}, labels, levels);
    ExpectList(labels, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}, 1e-12);
    // Nine colours need eight boundaries. The end labels 0.1 and 1.0 are therefore not levels, and
    // values beyond the inner levels simply take the first or last colour.
    ExpectList(levels, {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}, 1e-12);
}

TEST(ContourValues, NiceScaleFailsOnAnEmptyRange)
{
    // Three distinct start values make any write to the outputs visible.
    double low = 7, high = 8, step = 9;
    EXPECT_LE(Viewer::FindNiceLevels(5.0, 5.0, 9, 0.8, low, high, step), -1000.0);
    EXPECT_EQ(low, 7);  // untouched
}

TEST(ContourValues, PlainScaleHasEqualSteps)
{
    KTools::List<double> labels, levels;
    Viewer::ComputeContourLevels(4, false, ContourThresholds(), {0.0, 8.0}, labels, levels);
    // The step is (8 - 0) / 4 = 2, which gives five labels for four colours and three inner
    // levels.
    ExpectList(labels, {0, 2, 4, 6, 8}, 1e-12);
    ExpectList(levels, {2, 4, 6}, 1e-12);
}

TEST(ContourValues, TinyGrowthRatesKeepTheirOwnScale)
{
    // Growth rates in metres per flight: 1e-9 .. 3e-9. The range is not degenerate (it spans a
    // factor of three), so the nice scale must stay near the values, not become lo - 1 .. lo + 1.
    KTools::List<double> labels, levels;
    Viewer::ComputeContourLevels(9, true, ContourThresholds(), {1e-9, 3e-9}, labels, levels);
    ASSERT_EQ(labels.Count(), 10);
    EXPECT_LE(labels[0], 1e-9);
    // The slack is relative, because an absolute 1e-12 would be a noticeable part of values this
    // small.
    EXPECT_GE(labels[-1], 3e-9 * (1 - 1e-12));
    // A fallback of one unit either side would span 2, so this bound tells the two scales apart.
    EXPECT_LT(labels[-1] - labels[0], 1e-8);
    EXPECT_GT(labels[0], -1e-8);
}

TEST(ContourValues, EqualEndsGiveTwoUnitsAroundTheValue)
{
    KTools::List<double> labels, levels;
    Viewer::ComputeContourLevels(9, true, ContourThresholds(), {5.0, 5.0}, labels, levels);
    ASSERT_EQ(labels.Count(), 10);
    // With no spread the scale runs from 5 - 1 to 5 + 1, and its nine steps are 2/9 each, so the
    // second label is about 4.222.
    EXPECT_DOUBLE_EQ(labels[0], 4.0);
    EXPECT_NEAR(labels[1], 4.0 + 2.0 / 9.0, 1e-12);
    EXPECT_DOUBLE_EQ(labels[-1], 6.0);
    // Equal to within the relative tolerance: the same.
    Viewer::ComputeContourLevels(9, true, ContourThresholds(), {1e6, 1e6 * (1 + 1e-13)}, labels, levels);
    EXPECT_DOUBLE_EQ(labels[0], 1e6 - 1);
    // Two values both below 1e-12 in size.
    Viewer::ComputeContourLevels(9, true, ContourThresholds(), {1e-14, 5e-13}, labels, levels);
    // These ends differ by a factor of fifty, yet the scale still falls back to one unit either
    // side of the value. ContourHasNoData, tested further down, counts the same range as data, so
    // the two decisions are not interchangeable.
    EXPECT_DOUBLE_EQ(labels[0], 1e-14 - 1);
}

TEST(ContourValues, LowerThresholdAddsAGreyBandBelow)
{
    ContourThresholds t;
    t.useLower = true;
    t.lower = 10.0;
    KTools::List<double> labels, levels;
    Viewer::ComputeContourLevels(9, false, t, {0.0, 100.0}, labels, levels);
    // step (100 - 10) / 9 = 10: labels 10 .. 100, nine levels from the threshold.
    ExpectList(labels, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 1e-12);
    // The lower threshold is itself a level, as it divides the grey band from the first colour.
    // Nine levels bound ten bands, matching the colour count checked below.
    ExpectList(levels, {10, 20, 30, 40, 50, 60, 70, 80, 90}, 1e-12);
    Viewer::PlotDisplayOptions plot;
    const KTools::List<Viewer::Rgba> colours = Viewer::BandColours(plot, t, 1);
    ASSERT_EQ(colours.Count(), 10);
    EXPECT_EQ(colours[0], (Viewer::Rgba{0.7f, 0.7f, 0.7f, 1.0f}));
    EXPECT_EQ(colours[1], Viewer::ColorScales()[0][0]);
}

TEST(ContourValues, BothThresholdsBoundTheScale)
{
    ContourThresholds t;
    t.useLower = true;
    t.useUpper = true;
    t.lower = 90.0;  // above the upper one: the ends are swapped
    t.upper = 0.0;
    KTools::List<double> labels, levels;
    Viewer::ComputeContourLevels(9, false, t, {-50.0, 500.0}, labels, levels);
    // The thresholds replace the data range entirely: -50 and 500 have no effect, and the step is
    // (90 - 0) / 9 = 10.
    ExpectList(labels, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, 1e-12);
    // With grey on both sides the two ends are levels too, so levels equal labels and ten of them
    // bound the eleven bands.
    ExpectList(levels, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, 1e-12);
    EXPECT_EQ(Viewer::BandColours(Viewer::PlotDisplayOptions(), t, 1).Count(), 11);
}

TEST(ContourValues, CentredScaleHasOneBandAroundTheCentre)
{
    ContourThresholds t;
    t.setCenter = true;
    t.centerValue = 50.0;
    t.centerRange = 10.0;
    KTools::List<double> labels, levels;
    Viewer::ComputeContourLevels(9, false, t, {0.0, 100.0}, labels, levels);
    // The centre value's band is 10 wide in all, 45 to 55, and takes one of the nine colours. The
    // other eight are split four to a side, so each step there is 45 / 4 = 11.25.
    ExpectList(labels, {0, 11.25, 22.5, 33.75, 45, 55, 66.25, 77.5, 88.75, 100}, 1e-12);
    ExpectList(levels, {11.25, 22.5, 33.75, 45, 55, 66.25, 77.5, 88.75}, 1e-12);
}

TEST(ContourValues, CentredScaleWithBothThresholds)
{
    ContourThresholds t;
    t.setCenter = t.useLower = t.useUpper = true;
    t.lower = 0.0;
    t.upper = 100.0;
    t.centerValue = 50.0;
    t.centerRange = 10.0;
    KTools::List<double> labels, levels;
    Viewer::ComputeContourLevels(9, false, t, {20.0, 30.0}, labels, levels);
    // The data range 20 to 30 plays no part once both thresholds are set. The steps match the test
    // above, with 0 and 100 added as levels for the grey bands.
    ExpectList(levels, {0, 11.25, 22.5, 33.75, 45, 55, 66.25, 77.5, 88.75, 100}, 1e-12);
}

TEST(ContourValues, PercentHcfAlwaysRunsFromZeroToHundred)
{
    ContourThresholds user;
    user.useLower = false;
    user.useUpper = true;
    user.upper = 7.0;
    user.setCenter = true;
    user.centerValue = 3.0;
    // The user's settings here conflict with the fixed scale in every respect, so each one has to
    // be overridden in the returned copy.
    const ContourThresholds t = Viewer::PlotThresholds(3, user);
    EXPECT_TRUE(t.useLower);
    EXPECT_TRUE(t.useUpper);
    EXPECT_FALSE(t.setCenter);
    EXPECT_EQ(t.lower, 0.0);
    EXPECT_EQ(t.upper, 100.0);
    // The user's record stays as it was, and other quantities use it.
    EXPECT_FALSE(user.useLower);
    EXPECT_EQ(user.upper, 7.0);
    EXPECT_TRUE(Viewer::PlotThresholds(1, user).setCenter);
    KTools::List<double> labels, levels;
    Viewer::ComputeContourLevels(9, false, t, {12.0, 40.0}, labels, levels);
    EXPECT_DOUBLE_EQ(labels[0], 0.0);
    EXPECT_NEAR(labels[-1], 100.0, 1e-9);
    // Both thresholds are on, so the ends 0 and 100 count as levels beside the eight inner ones.
    EXPECT_EQ(levels.Count(), 10);
}

TEST(ContourValues, ValueSourcesFollowTheirLists)
{
    CrackPost crack;
    crack.toughness = 2.0;
    crack.designLife = 1000.0;
    for (int s = 0; s < 3; ++s) {
        crack.frontPts.AppendDefault();
        CrackPost::FrontPt p;
        // The steps hold 10, 20 and 30, so a value taken from the wrong step shows up.
        p.kMaxEquiv = 10.0 * (s + 1);
        p.hcfFraction = 0.25;
        p.extension = 0.5;
        crack.frontPts[-1].Append(p);
    }
    crack.missions.Append(0);
    crack.missions.Append(100);
    crack.missions.Append(CrackPost::kNoMissions);
    auto v = [&](int code, int s, int p) { return Viewer::MakeContValue(crack, code)->Value(s, p); };
    EXPECT_EQ(v(1, 1, 0), 20.0);
    EXPECT_EQ(v(1, 1, 1), kNo);  // beyond the step's points
    EXPECT_EQ(v(1, 3, 0), kNo);  // beyond the steps
    // Step 2 holds 30, divided by the toughness 2.
    EXPECT_EQ(v(2, 2, 0), 15.0);
    EXPECT_EQ(v(3, 0, 0), 25.0);
    // 100 flights over a design life of 1000.
    EXPECT_EQ(v(4, 1, 0), 0.1);
    EXPECT_EQ(v(4, 2, 0), kNo);  // no flight count
    EXPECT_EQ(v(7, 0, 0), 0.0);
    EXPECT_EQ(v(7, 1, 0), 100.0);
    EXPECT_EQ(v(7, 2, 0), kNo);
    // The step index needs no data, so it is returned even for a step and point the crack does not
    // have.
    EXPECT_EQ(v(8, 7, 9), 7.0);
    // The rate divides the extension of step s by the flights between steps s and s + 1, here 0.5
    // / (100 - 0). The last step therefore has no rate.
    EXPECT_EQ(v(9, 0, 0), 0.5 / 100.0);  // step 0 uses missions[1]
    EXPECT_EQ(v(9, 1, 0), kNo);          // step 2 has no flight count
    EXPECT_EQ(v(9, 2, 0), kNo);          // no step 3
    EXPECT_EQ(v(11, 0, 0), kNo);         // no pairs searched
    EXPECT_EQ(v(5, 0, 0), 0.0);          // the base source
    // Equal counts make the divisor 100 - 100 = 0, which must give the no-value marker and not an
    // infinite rate.
    crack.missions[2] = 100;             // no flights in step 1
    EXPECT_EQ(v(9, 1, 0), kNo);
    // The marker is an ordinary double, so dividing it by the toughness would turn it into a
    // number that no longer compares equal to it.
    crack.frontPts[0][0].kMaxEquiv = kNo;
    EXPECT_EQ(v(2, 0, 0), kNo);
}

TEST(ContourValues, FlightsOfStepZeroAreZeroWithoutAnEntry)
{
    CrackPost crack = WithK({{1.0}, {2.0}});
    EXPECT_EQ(Viewer::MakeContValue(crack, 7)->Value(0, 0), 0.0);
    EXPECT_EQ(Viewer::MakeContValue(crack, 7)->Value(1, 0), kNo);
}

TEST(ContourValues, RangeSkipsPointsWithoutValues)
{
    const CrackPost crack = WithK({{3.0, kNo}, {-1.0, 8.0}});
    // The range spans all steps: the low end comes from the second step, and the marker in the
    // first must not widen it.
    EXPECT_EQ(crack.ValueRange(1), std::make_pair(-1.0, 8.0));
    const CrackPost none = WithK({{kNo}});
    EXPECT_EQ(none.ValueRange(1), std::make_pair(kNo, kNo));
}

TEST(ContourValues, CommonRangeOverShownCracksWithValues)
{
    KTools::List<CrackPost> cracks;
    cracks.Append(WithK({{kNo}}));             // shown, no value: starts nothing
    cracks.Append(WithK({{2.0, 5.0}}));
    cracks.Append(WithK({{-100.0, 100.0}}));  // hidden
    // If the hidden crack were counted, its -100 to 100 would swamp the expected 2 to 9.
    cracks[2].on = false;
    cracks.Append(WithK({{4.0, 9.0}}));
    EXPECT_EQ(Viewer::CommonValueRange(cracks, 1), std::make_pair(2.0, 9.0));
    cracks[1].on = false;
    cracks[3].on = false;
    EXPECT_EQ(Viewer::CommonValueRange(cracks, 1), std::make_pair(kNo, kNo));
}

TEST(ContourValues, ReversedQuantitiesTurnTheMapRound)
{
    Viewer::PlotDisplayOptions plot;
    const auto map = Viewer::ColorScales()[0];
    EXPECT_EQ(Viewer::LegendColours(plot, 1)[0], map[0]);
    // Quantity 7 is reversed by its own rule, so its legend starts with the last of the map's nine
    // colours.
    EXPECT_EQ(Viewer::LegendColours(plot, 7)[0], map[8]);
    plot.reverse_scales = true;
    EXPECT_EQ(Viewer::LegendColours(plot, 1)[0], map[8]);
    // The user's reversal and the quantity's own cancel out, which brings back the map's order.
    EXPECT_EQ(Viewer::LegendColours(plot, 7)[0], map[0]);
    EXPECT_STREQ(Viewer::ContourLegendTitle(7, "").CStr(), "${\\rm flight\\ cycles}");
    EXPECT_STREQ(Viewer::ContourLegendTitle(1, "ksi").CStr(), "$K_{max}^{equiv} \\ ksi");
}

// Which ranges a contour plot shows as "no data": no value at all, a threshold ratio of 0
// everywhere, or one value on a scale that the thresholds do not fix at both ends (its legend
// would repeat that value). Tiny values that differ are values.
TEST(ContourValues, NoDataWhereTheLegendWouldHaveNothingToScale)
{
    ContourThresholds free;
    ContourThresholds lowerOnly;
    lowerOnly.useLower = true;
    // Zero lies inside both threshold ranges used below, so the result depends on how many ends
    // are fixed and not on where the value falls.
    lowerOnly.lower = -5.0;
    ContourThresholds both = lowerOnly;
    both.useUpper = true;
    both.upper = 1000.0;
    const struct {
        const char* what;
        int code;
        std::pair<double, double> range;
        const ContourThresholds* thresholds;
        bool noData;
    } cases[] = {
        {"no value", 1, {kNo, kNo}, &free, true},
        {"flight counts all 0", 7, {0.0, 0.0}, &free, true},
        {"one K everywhere", 1, {12.5, 12.5}, &free, true},
        {"equal within 1e-12", 1, {1e6, 1e6 * (1 + 1e-13)}, &free, true},
        {"one value, lower threshold only", 7, {0.0, 0.0}, &lowerOnly, true},
        {"one value on a scale fixed at both ends", 7, {0.0, 0.0}, &both, false},
        {"HCF ratio 0 everywhere, even on a fixed scale", 12, {0.0, 0.0}, &both, true},
        {"LCF ratios 0.5 .. 1", 11, {0.5, 1.0}, &free, false},
        {"flight counts 0 .. 300", 7, {0.0, 300.0}, &free, false},
        {"tiny growth rates that differ", 9, {1e-14, 5e-13}, &free, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Viewer::ContourHasNoData(c.code, c.range, *c.thresholds), c.noData);
    }
    // Percent HCF growth runs over its fixed 0 .. 100: a crack of no HCF growth at all is 0 %.
    EXPECT_FALSE(Viewer::ContourHasNoData(3, {0.0, 0.0}, Viewer::PlotThresholds(3, free)));
}
