/*
 * Checks the life plot's curves, labels and empty states, along with the unit names, the option
 * limits and the flaw triangles. One test integrates a through crack and compares the result with
 * a closed form; the other plot tests use hand-made records whose sums can be followed by eye.
 * They choose quantity and abscissa through LifePlotInput, which only points at the records, so
 * the list must outlive the call that builds the plot.
 */
#include "gui/results/models/life/life_plot_series.hpp"

#include <gtest/gtest.h>

#include <string>

#include "records/base/units.hpp"
#include "testsupport/fatigue/through_crack_history.hpp"

namespace {

using fatigue_test::ThroughCrackHistory;

// Passes, extremes and deviations are left as the record's defaults, so a test that needs them
// sets them afterwards.
IntegrationData Record(std::int64_t cycles, double time, double fraction = 1.0)
{
    IntegrationData r;
    r.stepCycles = cycles;
    r.stepTime = time;
    r.meanFraction = fraction;
    return r;
}

TEST(LifePlot, CyclesAgainstGrowthStepFollowTheClosedForm)
{
    ThroughCrackHistory h(1.0, 6.0, 0.25);
    KTools::List<IntegrationData> records;
    StepIntegrationInput input{&h.cg, &h.gp, nullptr, 0.0};
    RunStepIntegration(input, 0, 0.075, 0.925, records, nullptr);
    // One record spans two neighbouring crack sizes, so there is one fewer record than sizes. The
    // curve gains a point at the origin and has as many points as sizes again.
    ASSERT_EQ(records.Count(), static_cast<int>(h.a.size()) - 1);
    LifePlotInput in;
    in.records = &records;
    const LifePlot plot = BuildLifePlot(in);
    ASSERT_EQ(plot.curves.Count(), 1);
    const LifeCurve& curve = plot.curves[0];
    ASSERT_EQ(curve.x.Count(), static_cast<int>(h.a.size()));
    for (int k = 0; k < curve.x.Count(); ++k) {
        EXPECT_NEAR(curve.x[k], k, 1e-9);
        const double N = h.Cycles(h.a[k]);
        // The tolerance is one percent plus one cycle; the added cycle keeps it from shrinking to
        // nothing where N is small.
        EXPECT_NEAR(curve.y[k], N, 0.01 * N + 1.0) << k;
    }
    EXPECT_EQ(std::string(plot.title.CStr()), "Load Cycles vs. Crack Growth Step");
    EXPECT_EQ(std::string(plot.xLabel.CStr()), "Crack Growth Step");
}

TEST(LifePlot, EmptyStatesSayWhy)
{
    KTools::List<IntegrationData> records;
    LifePlotInput in;
    in.records = &records;
    EXPECT_EQ(std::string(BuildLifePlot(in).title.CStr()), "No data to plot");
    // Ten cycles get the input past the check for all-zero values, so that the missing path is
    // what stops the plot.
    records.Append(Record(10, 0.0));
    in.abscissa = kLifeByPath;
    const LifePlot plot = BuildLifePlot(in);
    EXPECT_EQ(plot.curves.Count(), 0);
    EXPECT_EQ(std::string(plot.title.CStr()), "No Path Defined");
}

// A quantity no step counts says so rather than lying flat at zero, on each abscissa that plots
// it; one step that counts any is enough for a curve.
TEST(LifePlot, AQuantityNoStepCountsSaysSo)
{
    struct Case {
        int quantity, abscissa;
        const char* title;  // empty: a curve is drawn
    };
    const Case cases[] = {
        {kLifePasses, kLifeByStep, "No Passes to plot: every step counts 0"},
        {kLifeTime, kLifeByStep, "No Time to plot: every step counts 0"},
        {kLifePasses, kLifeByArea, "No Passes to plot: every step counts 0"},
        {kLifeCycles, kLifeByStep, ""},
    };
    KTools::List<IntegrationData> records;
    records.Append(Record(100, 0.0));
    records.Append(Record(300, 0.0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        LifePlotInput in;
        in.records = &records;
        in.quantity = c.quantity;
        in.abscissa = c.abscissa;
        // Two records need three areas, the first for the state before any growth.
        in.crackAreas = {1.0, 2.0, 3.0};
        const LifePlot plot = BuildLifePlot(in);
        EXPECT_EQ(plot.curves.Count(), *c.title == '\0' ? 1 : 0);
        if (*c.title != '\0') {
            EXPECT_STREQ(plot.title.CStr(), c.title);
        }
    }
    // Only the second record counts passes, which is enough to draw the curve; the total at its
    // end is 0 + 2.
    records[1].passes = 2;  // one step that counted passes
    LifePlotInput in;
    in.records = &records;
    in.quantity = kLifePasses;
    const LifePlot plot = BuildLifePlot(in);
    ASSERT_EQ(plot.curves.Count(), 1);
    EXPECT_DOUBLE_EQ(plot.curves[0].y[2], 2.0);
}

TEST(LifePlot, PartStepAndTimeAxis)
{
    KTools::List<IntegrationData> records;
    records.Append(Record(0, 2.0));
    // Half a step: x ends at 1 + 0.5, while the time is added in full, 2 + 3. The fraction scales
    // the step axis and not the counted value.
    records.Append(Record(0, 3.0, 0.5));
    LifePlotInput in;
    in.records = &records;
    in.quantity = kLifeTime;
    // The input takes units as a packed integer code, so they are built by field and then cast.
    in.femUnits = static_cast<int>(Units(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::HOUR).code);
    const LifePlot plot = BuildLifePlot(in);
    const LifeCurve& c = plot.curves[0];
    ASSERT_EQ(c.x.Count(), 3);
    EXPECT_DOUBLE_EQ(c.x[2], 1.5);
    EXPECT_DOUBLE_EQ(c.y[2], 5.0);
    EXPECT_EQ(std::string(plot.yLabel.CStr()), "Time (hour)");
}

TEST(LifePlot, PathLengthAndArea)
{
    KTools::List<IntegrationData> records;
    records.Append(Record(100, 0.0));
    records.Append(Record(300, 0.0, 0.5));
    LifePlotInput in;
    in.records = &records;
    in.abscissa = kLifeByPath;
    // Segments of length 5 (a 3-4-5 triangle) and 2, one for each record.
    in.pathPoints = {KTools::Vec3D(0, 0, 0), KTools::Vec3D(3, 4, 0), KTools::Vec3D(3, 4, 2)};
    in.path.start_step = 0;
    // A final step beyond the two records is harmless, because the loop also stops at the record
    // count.
    in.path.final_step = 5;
    in.path.start_type = SifPathParams::LENGTH;
    in.path.start_length = 1.0;
    LifePlot plot = BuildLifePlot(in);
    ASSERT_EQ(plot.curves[0].x.Count(), 3);
    EXPECT_DOUBLE_EQ(plot.curves[0].y[0], 1.0);
    EXPECT_DOUBLE_EQ(plot.curves[0].x[1], 100.0);
    EXPECT_DOUBLE_EQ(plot.curves[0].y[1], 6.0);   // 1 + 5
    EXPECT_DOUBLE_EQ(plot.curves[0].x[2], 400.0);
    EXPECT_DOUBLE_EQ(plot.curves[0].y[2], 7.0);   // + 2 x 0.5
    // With a negative final step no record is visited and just the starting point is left.
    in.path.final_step = -1;
    EXPECT_EQ(BuildLifePlot(in).curves[0].x.Count(), 1);

    in.abscissa = kLifeByArea;
    in.crackAreas = {2.0, 3.0, 5.0};
    plot = BuildLifePlot(in);
    ASSERT_EQ(plot.curves[0].x.Count(), 3);
    // The areas pair with running cycles as (0, 2), (100, 3) and (400, 5). The half fraction of
    // the second record does not scale its 300 cycles.
    EXPECT_DOUBLE_EQ(plot.curves[0].x[2], 400.0);
    EXPECT_DOUBLE_EQ(plot.curves[0].y[2], 5.0);
}

TEST(LifePlot, VarianceCurvesInPercentOfTheMean)
{
    KTools::List<IntegrationData> records;
    IntegrationData r = Record(100, 0.0);
    // Against a mean of 100 cycles these give 20 and -10 percent, and the deviation of 5 gives the
    // mirrored pair 5 and -5.
    r.maxCycles = 120;
    r.minCycles = 90;
    r.cyclesStdDeviation = 5.0;
    records.Append(r);
    // Needed only so that the first record is not the last one, which gives no point.
    records.Append(Record(100, 0.0));
    LifePlotInput in;
    in.records = &records;
    in.abscissa = kLifeByVariance;
    LifePlot plot = BuildLifePlot(in);
    ASSERT_EQ(plot.curves.Count(), 4);
    EXPECT_TRUE(plot.legend);
    EXPECT_EQ(std::string(plot.curves[0].name.CStr()), "Max Cycles");
    ASSERT_EQ(plot.curves[0].y.Count(), 1);  // the last record gives no point
    EXPECT_DOUBLE_EQ(plot.curves[0].y[0], 20.0);
    EXPECT_DOUBLE_EQ(plot.curves[1].y[0], -10.0);
    EXPECT_DOUBLE_EQ(plot.curves[2].y[0], 5.0);
    EXPECT_DOUBLE_EQ(plot.curves[3].y[0], -5.0);
    // Passes have no spread to show, so the four curves are drawn at 0. On the other abscissas
    // these records, which count no passes, would give a title without curves.
    in.quantity = kLifePasses;
    plot = BuildLifePlot(in);
    for (int c = 0; c < 4; ++c) EXPECT_DOUBLE_EQ(plot.curves[c].y[0], 0.0);
}

TEST(LifePlot, NamesOfTheQuantities)
{
    EXPECT_EQ(std::string(PassUnitNameOf("").CStr()), "Passes");
    EXPECT_EQ(std::string(LifeQuantityName(kLifePasses, "Flights").CStr()), "Flights");
    EXPECT_EQ(std::string(LifeQuantityName(kLifeCycles, "Flights").CStr()), "Load Cycles");
    EXPECT_EQ(std::string(LifeQuantityName(kLifeTime, "Flights").CStr()), "Time");
    const int mmMpa = static_cast<int>(Units(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC).code);
    EXPECT_EQ(std::string(LifeLengthSuffix(mmMpa).CStr()), " (mm)");
    // Code 0 carries no usable time unit, so the label stays without one.
    EXPECT_EQ(std::string(LifeTimeAxisLabel(0).CStr()), "Time");
}

TEST(LifeOptions, StartStepAndBoundsRule)
{
    // The limits themselves are allowed: start equal to last, a lower bound of 0 and an upper
    // bound of 1. Equal bounds are refused, since they leave no range between them.
    const struct {
        int start, last;
        double lower, upper;
        bool ok;
    } cases[] = {{0, 5, 0.0, 1.0, true},   {5, 5, 0.075, 0.925, true}, {6, 5, 0.075, 0.925, false},
                 {-1, 5, 0.1, 0.9, false}, {0, 5, 0.5, 0.5, false},    {0, 5, 0.1, 1.01, false},
                 {0, 5, -0.1, 0.9, false}};
    for (const auto& c : cases)
        EXPECT_EQ(LifeOptionsValid(c.start, c.last, c.lower, c.upper), c.ok)
            << c.start << " " << c.last << " " << c.lower << " " << c.upper;
}

TEST(LifeView, FlawPatchesAsTriangles)
{
    // The change comes between 50 and 51 patches, so both sides of the limit are tried.
    EXPECT_EQ(FlawSurfaceTriangles(50).Count(), 9);
    const auto one = FlawSurfaceTriangles(51);
    ASSERT_EQ(one.Count(), 1);
    EXPECT_EQ(one[0][0], 0);
    EXPECT_EQ(one[0][1], 6);
    EXPECT_EQ(one[0][2], 9);
    // The nine triangles cover each of the ten control points.
    bool seen[10] = {};
    // A single patch gets the full net, since the count only chooses between the two lists. A
    // wrong index in the net would leave one of the points unseen.
    for (const auto& t : FlawSurfaceTriangles(1))
        for (int i = 0; i < 3; ++i) seen[t[i]] = true;
    for (bool s : seen) EXPECT_TRUE(s);
}

}  // namespace
