/*
 * Feeds small hand-made curves and settings to the tick computation and compares the ticks, labels
 * and changed settings with results worked out beforehand. Helpers at the top build the curves,
 * copy the program's lists into standard vectors and produce the expected sequences, so many tests
 * are a table of inputs and results with one loop. ComputePlotTicks writes into the settings it is
 * given, so each case starts from a fresh PlotSettings; reusing one would carry the ranges and
 * steps of the previous case along.
 */
#include "gui/base/plot_ticks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Pairs xs[i] with ys[i]. The loop counts xs only, so ys must be at least as long; surplus y
// values are ignored.
KTools::List<PlotCurve> OneCurve(std::vector<double> xs, std::vector<double> ys)
{
    KTools::List<PlotCurve> curves;
    curves.AppendDefault();
    for (size_t i = 0; i < xs.size(); ++i) curves[0].points.Append({xs[i], ys[i]});
    return curves;
}

// A curve whose x values are `xs`, y values 0..1.
KTools::List<PlotCurve> XCurve(std::vector<double> xs)
{
    // Only the last y is 1, which gives the y axis a width while the test looks at x: three x
    // values get y = 0, 0, 1. The check for empty is needed because back() on an empty vector is
    // undefined.
    std::vector<double> ys(xs.size(), 0.0);
    if (!ys.empty()) ys.back() = 1.0;
    return OneCurve(xs, ys);
}

// A standard vector lets the tests compare sizes and elements as a whole and lets a failure print
// them.
std::vector<double> Values(const KTools::List<double>& l)
{
    std::vector<double> v;
    for (int i = 0; i < l.Count(); ++i) v.push_back(l[i]);
    return v;
}

std::vector<std::string> Texts(const KTools::List<KTools::String>& l)
{
    std::vector<std::string> v;
    for (int i = 0; i < l.Count(); ++i) v.emplace_back(l[i].CStr());
    return v;
}

// The size check ends this helper before the loop could index past a shorter list, but the calling
// test carries on. The tolerance is absolute, so it suits values of ordinary size, not very small
// ones.
void ExpectNear(const std::vector<double>& got, const std::vector<double>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << "index " << i;
}

// Multiplies instead of adding the step repeatedly, so rounding errors do not pile up. n counts
// values, not intervals: Arith(4.0, 0.5, 5) ends at 6.0.
std::vector<double> Arith(double first, double step, int n)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(first + i * step);
    return v;
}

// Automatic linear ranges, worked by hand from the scoring rules.
TEST(PlotTicks, AutomaticLinearRanges)
{
    // `count` is the number of major ticks; `minor` is the number of parts each major interval is
    // split into, one more than the minor ticks inside it.
    struct Case {
        double lo, hi, first, step;
        int count, minor;
        std::vector<std::string> labels;
    };
    // The last tick follows from first, step and count: in the second row -5.0 + 7 * 2.5 = 12.5,
    // just past the data end of 12.2.
    const Case cases[] = {
        {0.0, 1.0, 0.0, 0.2, 6, 4, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
        {-3.7, 12.2, -5.0, 2.5, 8, 5, {"-5.0", "-2.5", "0.0", "2.5", "5.0", "7.5", "10.0", "12.5"}},
        {3.7, 18.2, 3.0, 3.0, 7, 6, {"3.0", "6.0", "9.0", "12.0", "15.0", "18.0", "21.0"}},
        {-2.5, 7.3, -2.5, 2.5, 5, 5, {"-2.5", "0.0", "2.5", "5.0", "7.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lo);
        PlotSettings s;
        const PlotTicks t = ComputePlotTicks(XCurve({c.lo, c.hi}), s);
        ExpectNear(Values(t.x.majors), Arith(c.first, c.step, c.count));
        EXPECT_NEAR(t.x.majorStep, c.step, 1e-12);
        EXPECT_EQ(s.xMinorDivisions, c.minor);
        EXPECT_NEAR(s.xMajorStep, c.step, 1e-12);  // written back
        EXPECT_NEAR(s.xMin, c.first, 1e-12);
        EXPECT_NEAR(s.xMax, c.first + (c.count - 1) * c.step, 1e-12);
        EXPECT_EQ(Texts(t.x.labelTexts), c.labels);
        // n major ticks bound n - 1 intervals: for 0..1 that is 5 intervals with 3 inner ticks
        // each, 15 in all.
        EXPECT_EQ(t.x.minors.Count(), (c.count - 1) * (c.minor - 1));
    }
}

TEST(PlotTicks, LinearMinorTicksFillEveryInterval)
{
    PlotSettings s;
    const PlotTicks t = ComputePlotTicks(XCurve({0.0, 1.0}), s);
    std::vector<double> want;
    // k leaves out 0 and 4 because those places hold major ticks: the list starts 0.05, 0.10, 0.15
    // and goes on at 0.25.
    for (int i = 0; i < 5; ++i)
        for (int k = 1; k < 4; ++k) want.push_back(0.2 * i + 0.05 * k);
    ExpectNear(Values(t.x.minors), want);
}

// The value k * 10^c lies at c + log10(k) on the axis, so k = 2 in decade 0 gives about 0.301.
// `last` is exclusive: it is the right end of the axis, and no decade starts there.
std::vector<double> LogMinors(int first, int last, std::vector<int> ks)
{
    std::vector<double> v;
    for (int c = first; c < last; ++c)
        for (int k : ks) v.push_back(c + std::log10(k));
    return v;
}

TEST(PlotTicks, LogarithmicAxes)
{
    // `first` and `last` are decade exponents. `step` spaces the major ticks and `labelStep` the
    // labels, and the two can differ: 14 decades have a major step of 4 but a label on every third
    // decade.
    struct Case {
        double lo, hi;
        int first, last;
        double step;
        int labelStep;
        std::vector<double> labelAt;
        std::vector<std::string> labels;
        std::vector<int> minorKs;  // empty: no minor ticks
    };
    // Ends widen to whole decades: 0.5 and 50 have logarithms of about -0.3 and 1.7, giving -1..2.
    // Labels stop at the last multiple of the label step inside the axis, so 0..14 by 3 ends at 12
    // while 0..15 reaches 15. Minor ticks thin out as decades are added, from 2 to 9, to even
    // multiples, to none at 15 decades.
    const Case cases[] = {
        {1, 1000, 0, 3, 1, 1, {0, 1, 2, 3}, {"1.0", "10.0", "100.0", "1000.0"}, {2, 3, 4, 5, 6, 7, 8, 9}},
        {0.5, 50, -1, 2, 1, 1, {-1, 0, 1, 2}, {"0.1", "1.0", "10.0", "100.0"}, {2, 3, 4, 5, 6, 7, 8, 9}},
        {1, 1e7, 0, 7, 2, 2, {0, 2, 4, 6}, {"$1.0$", "$100.0$", "$10^{4}$", "$10^{6}$"}, {2, 4, 6, 8}},
        {1, 1e14, 0, 14, 4, 3, {0, 3, 6, 9, 12},
         {"$1.0$", "$1000.0$", "$10^{6}$", "$10^{9}$", "$10^{12}$"}, {2, 4, 6, 8}},
        {1, 1e15, 0, 15, 4, 3, {0, 3, 6, 9, 12, 15},
         {"$1.0$", "$1000.0$", "$10^{6}$", "$10^{9}$", "$10^{12}$", "$10^{15}$"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hi);
        PlotSettings s;
        s.flags |= PlotFlag::kLogX;
        const PlotTicks t = ComputePlotTicks(XCurve({c.lo, c.hi}), s);
        ASSERT_TRUE(t.x.log);
        EXPECT_EQ(t.x.visMin, c.first);
        EXPECT_EQ(t.x.visMax, c.last);
        EXPECT_EQ(t.x.majorStep, c.step);
        EXPECT_EQ(s.xLabelStep, c.labelStep);
        ExpectNear(Values(t.x.labelPositions), c.labelAt);
        EXPECT_EQ(Texts(t.x.labelTexts), c.labels);
        ExpectNear(Values(t.x.minors), c.minorKs.empty() ? std::vector<double>{}
                                                         : LogMinors(c.first, c.last, c.minorKs));
        EXPECT_EQ(t.x.leftOut, 0);
    }
}

TEST(PlotTicks, TickValueFormats)
{
    struct Case {
        std::vector<double> values;
        std::vector<std::string> texts;
    };
    // One list shares one power of ten, so 1e6 beside 2e5 reads 10.0 times 10^5 rather than 1.0
    // times 10^6. Zero keeps a short form of its own: "0.0" next to "0.25", and no exponent in the
    // scientific rows.
    const Case cases[] = {
        {{0, 20, 40, 60, 80, 100}, {"0.0", "20.0", "40.0", "60.0", "80.0", "100.0"}},
        {{0, 0.25, 0.5, 0.75, 1}, {"0.0", "0.25", "0.50", "0.75", "1.00"}},
        {{0, 200, 400, 600, 800, 1000}, {"0", "200", "400", "600", "800", "1,000"}},
        {{0, 2e5, 4e5, 6e5, 8e5, 1e6},
         {"$0.0$", "$2.0\\times 10^{5}$", "$4.0\\times 10^{5}$", "$6.0\\times 10^{5}$",
          "$8.0\\times 10^{5}$", "$10.0\\times 10^{5}$"}},
        {{0, 2e-5, 4e-5, 6e-5},
         {"$0.0$", "$2.0\\times 10^{-5}$", "$4.0\\times 10^{-5}$", "$6.0\\times 10^{-5}$"}},
        {{-2e5, 0, 2e5}, {"$-2.0\\times 10^{5}$", "$0.0$", "$2.0\\times 10^{5}$"}},
        {{-3000, 0, 3000, 6000}, {"-3,000", "0", "3,000", "6,000"}},
    };
    for (const Case& c : cases) {
        KTools::List<double> v;
        for (double x : c.values) v.Append(x);
        EXPECT_EQ(Texts(FormatTickValues(v, 3, ".", ",")), c.texts);
    }
    // Three digits are the longest text without a separator and four the shortest with one, so
    // these calls cover both sides of the boundary.
    EXPECT_STREQ(PlotGroupDigits("1234567", ",").CStr(), "1,234,567");
    EXPECT_STREQ(PlotGroupDigits("123", ",").CStr(), "123");
    EXPECT_STREQ(PlotGroupDigits("1234", ",").CStr(), "1,234");
}

TEST(PlotTicks, EqualValuesGiveAUnitRangeAroundThem)
{
    PlotSettings s;
    const PlotTicks t = ComputePlotTicks(XCurve({5.0, 5.0, 5.0}), s);
    // Data without width offers no scale to pick a step from; the expected ticks reach one unit to
    // either side of 5, from 4.0 to 6.0.
    ExpectNear(Values(t.x.majors), Arith(4.0, 0.5, 5));
}

TEST(PlotTicks, LogarithmicAxisOfZerosBecomesLinear)
{
    PlotSettings s;
    s.flags |= PlotFlag::kLogX;
    const PlotTicks t = ComputePlotTicks(XCurve({0.0, 0.0}), s);
    EXPECT_FALSE(t.x.log);
    // The flag is cleared in the caller's settings too. The zeros are then treated as equal values
    // on a linear axis, hence ticks from -1.0 to 1.0.
    EXPECT_EQ(s.flags & PlotFlag::kLogX, 0u);
    ExpectNear(Values(t.x.majors), Arith(-1.0, 0.5, 5));
}

// A fixed step of 0 or less would never end the tick list: the automatic step is used.
TEST(PlotTicks, FixedStepOfZeroOrLessFallsBackToTheAutomaticStep)
{
    // 1e-300 is positive, yet adding it to 1.0 changes nothing, and NaN makes every ordering
    // comparison false, so a plain test for 0 or less would catch neither.
    for (double step : {0.0, -1.0, 1e-300, double(NAN)}) {
        SCOPED_TRACE(step);
        PlotSettings s;
        s.flags |= PlotFlag::kFixedXStep;
        s.xMajorStep = step;
        const PlotTicks t = ComputePlotTicks(XCurve({0.0, 1.0}), s);
        ExpectNear(Values(t.x.majors), Arith(0.0, 0.2, 6));
        EXPECT_EQ(t.x.minors.Count(), 15);
    }
}

TEST(PlotTicks, FixedStepIsUsed)
{
    PlotSettings s;
    s.flags |= PlotFlag::kFixedXStep;
    s.xMajorStep = 0.25;
    const PlotTicks t = ComputePlotTicks(XCurve({0.1, 0.9}), s);
    // The ends go outwards to multiples of the step: 0.1 down to 0.0 and 0.9 up to 1.0, which
    // makes five ticks.
    ExpectNear(Values(t.x.majors), Arith(0.0, 0.25, 5));
    EXPECT_EQ(s.xMajorStep, 0.25);
}

TEST(PlotTicks, FixedStepOverEqualValuesKeepsOneInterval)
{
    PlotSettings s;
    s.flags |= PlotFlag::kFixedXStep;
    s.xMajorStep = 1.0;
    const PlotTicks t = ComputePlotTicks(XCurve({5.0, 5.0}), s);
    // 5.0 is already a multiple of 1.0, so both ends would fall on 5.0; the tick at 6.0 gives the
    // axis a width to map over.
    ExpectNear(Values(t.x.majors), {5.0, 6.0});
    EXPECT_LT(t.x.visMin, t.x.visMax);
}

// Values of 0 or less cannot sit on a logarithmic axis: they are left out of the range, and
// the plot says so in its second title line.
TEST(PlotTicks, NonPositiveValuesAreLeftOutOfALogarithmicAxis)
{
    PlotSettings s;
    s.flags |= PlotFlag::kLogY;
    s.titleLines.Append("Crack growth");
    const PlotTicks t = ComputePlotTicks(OneCurve({1, 2, 3, 4}, {0.0, -3.0, 10.0, 100.0}), s);
    ASSERT_TRUE(t.y.log);
    EXPECT_EQ(t.y.leftOut, 2);
    // Only 10 and 100 count for the range, so it runs over the exponents 1 to 2.
    EXPECT_EQ(t.y.visMin, 1.0);
    EXPECT_EQ(t.y.visMax, 2.0);
    EXPECT_EQ(Texts(t.y.labelTexts), (std::vector<std::string>{"10.0", "100.0"}));
    EXPECT_FALSE(PlotAxisShows(t.y, 0.0));
    EXPECT_FALSE(PlotAxisShows(t.y, -3.0));
    EXPECT_TRUE(PlotAxisShows(t.y, 10.0));
    const auto lines = Texts(PlotTitleLines(s, t));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Crack growth");
    EXPECT_NE(lines[1].find("logarithmic y axis"), std::string::npos);
    EXPECT_EQ(s.titleLines.Count(), 1);  // the settings' own lines are untouched
}

TEST(PlotTicks, LogarithmicAxisWithoutPositiveValuesBecomesLinear)
{
    PlotSettings s;
    s.flags |= PlotFlag::kLogX;
    const PlotTicks t = ComputePlotTicks(XCurve({0.0, -3.0}), s);
    EXPECT_FALSE(t.x.log);
    EXPECT_EQ(s.flags & PlotFlag::kLogX, 0u);
    EXPECT_GT(t.x.majors.Count(), 1);
    EXPECT_LE(t.x.majors[0], -3.0);
    // Index -1 is the last element. The two bounds only ask that the ticks cover -3..0, not which
    // step was chosen.
    EXPECT_GE(t.x.majors[-1], 0.0);
    // Once the axis is linear nothing is left out, so no note is added to the empty title.
    EXPECT_EQ(Texts(PlotTitleLines(s, t)).size(), 0u);
}

// Values that all sit on one power of ten get one decade of width, so the axis maps.
TEST(PlotTicks, OnePowerOfTenGetsOneDecade)
{
    PlotSettings s;
    s.flags |= PlotFlag::kLogX;
    const PlotTicks t = ComputePlotTicks(XCurve({100.0, 100.0}), s);
    ASSERT_TRUE(t.x.log);
    EXPECT_EQ(t.x.visMin, 2.0);
    EXPECT_EQ(t.x.visMax, 3.0);
}

// Blocks widen the range the curves give.
TEST(PlotTicks, BlocksWidenTheDataRange)
{
    PlotSettings s;
    PlotBlockIcon b;
    // The block lowers the x minimum to -0.4, but its right end of 0.2 lies inside the curve's
    // range, so the maximum stays at 1.0.
    b.x0 = -0.4;
    b.x1 = 0.2;
    b.y0 = 0.0;
    b.y1 = 3.0;
    s.blocks.Append(b);
    const PlotTicks t = ComputePlotTicks(OneCurve({0.0, 1.0}, {0.0, 1.0}), s);
    EXPECT_EQ(t.x.dataMin, -0.4);
    EXPECT_EQ(t.x.dataMax, 1.0);
    EXPECT_EQ(t.y.dataMax, 3.0);
}

// Fixed ends that leave no width give way to the computed ones.
TEST(PlotTicks, FixedEndsWithoutWidthGiveWay)
{
    PlotSettings s;
    s.flags |= PlotFlag::kFixedXMin | PlotFlag::kFixedXMax;
    s.xMin = 5.0;
    s.xMax = 5.0;
    const PlotTicks t = ComputePlotTicks(XCurve({0.0, 10.0}), s);
    EXPECT_LT(t.x.visMin, t.x.visMax);
    EXPECT_EQ(s.xMin, 5.0);  // the user's values stay
}

TEST(PlotTicks, FixedEndsAreUsed)
{
    PlotSettings s;
    s.flags |= PlotFlag::kFixedXMin | PlotFlag::kFixedXMax | PlotFlag::kFixedXStep;
    s.xMin = 0.0;
    s.xMax = 2.0;
    s.xMajorStep = 0.5;
    const PlotTicks t = ComputePlotTicks(XCurve({0.3, 1.2}), s);
    EXPECT_EQ(t.x.visMin, 0.0);
    EXPECT_EQ(t.x.visMax, 2.0);
    // Ticks fill the fixed range up to 2.0 although the data ends at 1.2.
    ExpectNear(Values(t.x.majors), Arith(0.0, 0.5, 5));
}

TEST(PlotTicks, LegendAndInformationRows)
{
    KTools::List<PlotCurve> curves;
    curves.AppendDefault();
    curves.AppendDefault();
    curves[1].name = "$da/dN$";
    curves.AppendDefault();
    // The number is the curve's position in the list, not a count of unnamed curves: the third is
    // "curve 3" although only one unnamed curve precedes it.
    EXPECT_EQ(Texts(PlotLegendTexts(curves)),
              (std::vector<std::string>{"curve 1", "$da/dN$", "curve 3"}));
    PlotSettings s;
    s.infoLines.Append("R = 0.1");
    s.infoLines.Append("");
    s.infoLines.Append("$K_{max}$");
    EXPECT_EQ(Texts(PlotInfoTexts(s)), (std::vector<std::string>{"R = 0.1", "$K_{max}$"}));
}

}  // namespace

// A plot has something to show only when a curve has a finite point (or the settings carry a
// block over its curves): no curve, empty series, the no-data marker and values that are not
// finite say "no data".
TEST(PlotTicks, APlotOfEmptySeriesHasNoData)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The marker is the largest double, which is finite, so a check for finite values alone would
    // let it through. In the row of non-finite values each point has one good coordinate, which is
    // not enough.
    const struct {
        const char* what;
        std::vector<std::vector<std::pair<double, double>>> curves;
        bool block;
        bool data;
    } cases[] = {
        {"no curve", {}, false, false},
        {"no curve, a block", {}, true, false},
        {"one empty series", {{}}, false, false},
        {"two empty series", {{}, {}}, false, false},
        {"the no-data marker", {{{0.0, std::numeric_limits<double>::max()}}}, false, false},
        {"values that are not finite", {{{nan, 1.0}, {1.0, inf}}}, false, false},
        {"one point", {{{0.5, 2.0}}}, false, true},
        {"an empty series and one with a point", {{}, {{0.0, 0.0}}}, false, true},
        {"empty series over a block", {{}}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KTools::List<PlotCurve> curves;
        for (const auto& points : c.curves) {
            // Appended even when the series has no points, which keeps a plot with one empty curve
            // apart from a plot with no curve.
            curves.AppendDefault();
            for (const auto& p : points) curves[-1].points.Append({p.first, p.second});
        }
        PlotSettings settings;
        if (c.block) settings.blocks.AppendDefault();
        EXPECT_EQ(PlotHasData(curves, settings), c.data);
    }
}
