// The settings and curves of the quick x-y plot pop-ups: title line only when given, the
// logarithmic bits, the plot font for title and axis labels (tick numbers keep theirs), and the
// curve styles from the two pairs of flags.
#include "gui/kit/plots/xy_plot_popups.hpp"

#include <gtest/gtest.h>

#include "ktools/io/settings.hpp"

using KelKit::XYPoints;

namespace {
bool Same(const XYPoints& a, const XYPoints& b)
{
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}
}  // namespace

TEST(XYPlotSettings, TitleLogBitsAndFonts)
{
    struct Case {
        const char* title;
        bool xLog, yLog;
        int lines;
        unsigned logBits;
    };
    const Case cases[] = {{"", false, false, 0, 0x0}, {"growth", true, false, 1, 0x1}, {"t", false, true, 1, 0x2},
                          {"both", true, true, 1, 0x3}};
    const PlotSettings defaults;
    for (const Case& k : cases) {
        const PlotSettings s = KelKit::XYPlotSettings("a [mm]", "N", k.title, k.xLog, k.yLog);
        EXPECT_EQ(s.titleLines.Count(), k.lines) << k.title;
        if (k.lines == 1) {
            EXPECT_TRUE(s.titleLines[0] == k.title);
        }
        EXPECT_EQ(s.flags, defaults.flags | k.logBits) << k.title;
        EXPECT_TRUE(s.xTitle == "a [mm]");
        EXPECT_TRUE(s.yTitle == "N");
        EXPECT_TRUE(s.titleFont == "times");
    }
    KTools::Settings::Instance().WriteString("prog_defs", "plot font", "helvetica");
    const PlotSettings s = KelKit::XYPlotSettings("x", "y", "t", false, false);
    KTools::Settings::Instance().WriteString("prog_defs", "plot font", "times");
    EXPECT_TRUE(s.titleFont == "helvetica");
    EXPECT_TRUE(s.axisFont == "helvetica");
    EXPECT_TRUE(s.labelFont == "times");  // the tick numbers
}

TEST(XYPlotCurves, StylesFromTheFlagsAndTheSecondCurveOnlyWithPoints)
{
    const XYPoints first{{0, 1}, {1, 2}};
    const XYPoints second{{0, 3}};
    struct Case {
        bool lines, styled;
        int style;
    };
    const Case cases[] = {{false, false, PlotCurve::kSolid}, {true, false, PlotCurve::kSolid},
                          {false, true, PlotCurve::kMarkers}, {true, true, PlotCurve::kLineAndMarkers}};
    for (const Case& a : cases)
        for (const Case& b : cases) {
            const auto curves = KelKit::XYPlotCurves(first, a.lines, a.styled, second, b.lines, b.styled);
            ASSERT_EQ(curves.Count(), 2);
            EXPECT_EQ(curves[0].style, a.style);
            EXPECT_EQ(curves[1].style, b.style);
            EXPECT_TRUE(Same(curves[0].points, first));
            EXPECT_TRUE(Same(curves[1].points, second));
        }
    const auto one = KelKit::XYPlotCurves(first, true, true, {}, true, true);
    ASSERT_EQ(one.Count(), 1);
    EXPECT_TRUE(Same(one[0].points, first));
}
