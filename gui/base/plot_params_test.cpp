/*
 * Checks the plot's data rules by calling them on fresh records and comparing stored curves,
 * display curves, settings and menu rows with values worked out by hand. Most data tests go
 * through PlotSetData first, because the first data clears the reversal and PlotSwapAB works on
 * what was stored. Both entry.curves and the shown list are examined where they could drift apart.
 * The small helpers at the top turn the toolkit's own lists into standard vectors, which can be
 * compared whole. No test depends on another's state.
 */
#include "gui/base/plot_params.hpp"

#include <cfloat>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Pt = KTools::UPair<double>;

// Lets a test write a curve as a braced list of (x, y) pairs, including an empty one.
PlotPoints Points(std::initializer_list<Pt> points) { return PlotPoints(points); }

// Copies the labels into std::string, so that the comparison is by text and a wrong order or an
// extra label fails as well.
std::vector<std::pair<double, std::string>> TickLabels(const PlotSettings& s)
{
    std::vector<std::pair<double, std::string>> out;
    for (int i = 0; i < s.extraXLabels.Count(); ++i)
        out.emplace_back(s.extraXLabels[i].first, s.extraXLabels[i].second.CStr());
    return out;
}

std::vector<Pt> AsVector(const PlotPoints& p)
{
    std::vector<Pt> out;
    for (int i = 0; i < p.Count(); ++i) out.push_back(p[i]);
    return out;
}

TEST(PlotParams, TheNoDataMarkerIsTheLargestFiniteDouble)
{
    // Exact equality matters: PlotSetData recognises the marker with ==, so a literal one step off
    // would let a curve without data through.
    EXPECT_EQ(kPlotNoDataMarker, DBL_MAX);
}

// (0, 1), (0.25, 2), (1, 3) reversed by hand: order reversed, x -> 1 - x.
TEST(PlotParams, SwapMirrorsThePointsAndSwapsTheEndLabels)
{
    PlotParams entry;
    PlotSettings settings;
    KTools::List<PlotCurve> shown;
    // The x values 0, 0.25 and 1 and their mirrors are exact in binary, so the points can be
    // compared with == after one swap or two.
    PlotSetData(entry, settings, PlotCurveData{Points({{0, 1}, {0.25, 2}, {1, 3}})}, "", "", {"a"}, shown);

    PlotSwapAB(entry, settings, shown);
    EXPECT_TRUE(entry.reversed);
    const std::vector<Pt> mirrored{{0, 3}, {0.75, 2}, {1, 1}};
    ASSERT_EQ(entry.curves.Count(), 1);
    EXPECT_EQ(AsVector(entry.curves[0]), mirrored);
    ASSERT_EQ(shown.Count(), 1);
    // The display list is rebuilt by the swap, not edited, so its points and its name are checked
    // separately from the stored curve.
    EXPECT_EQ(AsVector(shown[0].points), mirrored);
    EXPECT_STREQ(shown[0].name.CStr(), "a");
    EXPECT_EQ(TickLabels(settings), (std::vector<std::pair<double, std::string>>{{0, "B"}, {1, "A"}}));

    // A second swap has to undo the first completely: point order, x values, flag and end labels.
    PlotSwapAB(entry, settings, shown);
    EXPECT_FALSE(entry.reversed);
    const std::vector<Pt> original{{0, 1}, {0.25, 2}, {1, 3}};
    EXPECT_EQ(AsVector(entry.curves[0]), original);
    EXPECT_EQ(AsVector(shown[0].points), original);
    EXPECT_EQ(TickLabels(settings), (std::vector<std::pair<double, std::string>>{{0, "A"}, {1, "B"}}));
}

TEST(PlotParams, SwapMirrorsEveryPointOfOddAndEvenCounts)
{
    struct Case {
        PlotPoints in;
        std::vector<Pt> want;
    };
    // One point, five, two and none: the odd count has a middle point at 0.5 that stays where it
    // is, a single point is mirrored without a partner to swap with, and the empty curve must pass
    // through without any read.
    const Case cases[] = {
        {Points({{0.1, 5}}), {{0.9, 5}}},
        {Points({{0, 1}, {0.4, 2}, {0.5, 7}, {0.8, 4}, {1, 0}}), {{0, 0}, {0.2, 4}, {0.5, 7}, {0.6, 2}, {1, 1}}},
        {Points({{0.2, 1}, {0.3, 2}}), {{0.7, 2}, {0.8, 1}}},
        {Points({}), {}},
    };
    for (const Case& c : cases) {
        PlotParams entry;
        PlotSettings settings;
        KTools::List<PlotCurve> shown;
        PlotSetData(entry, settings, PlotCurveData{c.in}, "", "", {}, shown);
        PlotSwapAB(entry, settings, shown);
        ASSERT_EQ(entry.curves.Count(), 1);
        const std::vector<Pt> got = AsVector(entry.curves[0]);
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            // Values such as 0.1 are not exact in binary, so 1 - x is held to a tolerance. The y
            // values are only moved, never computed, and must match exactly.
            EXPECT_NEAR(got[k].first, c.want[k].first, 1e-15);
            EXPECT_EQ(got[k].second, c.want[k].second);
        }
    }
}

// Data given while reversed comes in mirrored, so that what is shown matches the tick labels.
TEST(PlotParams, DataGivenWhileReversedIsMirroredOnTheWayIn)
{
    PlotParams entry;
    PlotSettings settings;
    KTools::List<PlotCurve> shown;
    // The reversal has to come after some first data, since the first PlotSetData resets the flag.
    // Only the second set of data below then arrives while reversed.
    PlotSetData(entry, settings, PlotCurveData{Points({{0, 1}})}, "", "", {}, shown);
    PlotSwapAB(entry, settings, shown);
    PlotSetData(entry, settings, PlotCurveData{Points({{0, 1}, {0.25, 2}, {1, 3}})}, "", "", {}, shown);
    EXPECT_TRUE(entry.reversed);
    EXPECT_EQ(AsVector(shown[0].points), (std::vector<Pt>{{0, 3}, {0.75, 2}, {1, 1}}));
}

TEST(PlotParams, ACurveMarkedWithoutDataIsLeftOutAndTheNextKeepsItsName)
{
    PlotParams entry;
    PlotSettings settings;
    KTools::List<PlotCurve> shown;
    // The first curve carries the marker as its first y and has a valid second point, which must
    // not save it.
    const PlotCurveData curves{Points({{0, 1.7976931348623157e308}, {1, 2}}), Points({{0, 4}, {1, 5}}),
                               Points({{0, 6}})};
    PlotSetData(entry, settings, curves, "", "", {"none", "second", "third"}, shown);
    ASSERT_EQ(shown.Count(), 2);
    ASSERT_EQ(entry.curves.Count(), 2);
    EXPECT_EQ(AsVector(entry.curves[0]), (std::vector<Pt>{{0, 4}, {1, 5}}));
    // Names follow the input index: the first shown curve is input 1 and takes the name at index
    // 1, not at 0.
    EXPECT_STREQ(shown[0].name.CStr(), "second");
    EXPECT_STREQ(shown[1].name.CStr(), "third");
    // Three slots although only two curves were stored: the list is padded up to the index in use,
    // so slot 0 exists for the curve left out.
    ASSERT_EQ(entry.names.Count(), 3);
    EXPECT_STREQ(entry.names[1].CStr(), "second");
    EXPECT_STREQ(entry.names[2].CStr(), "third");

    // The names stay with their curves through a swap too.
    PlotSwapAB(entry, settings, shown);
    // The swap looks names up through curveInputs, here 1 and 2. Using the shown positions 0 and 1
    // would give an empty name and "second".
    ASSERT_EQ(shown.Count(), 2);
    EXPECT_STREQ(shown[0].name.CStr(), "second");
    EXPECT_STREQ(shown[1].name.CStr(), "third");
}

// A name list shorter than the curves names the first curves only; nothing is read past its end.
TEST(PlotParams, AShortNameListNamesTheFirstCurvesOnly)
{
    PlotParams entry;
    PlotSettings settings;
    KTools::List<PlotCurve> shown;
    PlotSetData(entry, settings, PlotCurveData{Points({{0, 1}}), Points({{0, 2}}), Points({{0, 3}})}, "", "",
                {"only"}, shown);
    // All three curves are shown; lacking a name does not drop a curve.
    ASSERT_EQ(shown.Count(), 3);
    EXPECT_STREQ(shown[0].name.CStr(), "only");
    EXPECT_STREQ(shown[1].name.CStr(), "");
    EXPECT_STREQ(shown[2].name.CStr(), "");
    // No empty names are stored for the curves past the end of the given list.
    EXPECT_EQ(entry.names.Count(), 1);
    // The legend goes by whether any names were given, not by whether each curve has one.
    EXPECT_NE(settings.flags & PlotFlag::kLegend, 0u);
}

TEST(PlotParams, AnEmptyCurveIsKeptAndTheMarkerCountsOnlyAsFirstY)
{
    PlotParams entry;
    PlotSettings settings;
    KTools::List<PlotCurve> shown;
    // Two edge cases at once: a curve with no first point to test, and DBL_MAX as a second y,
    // which is ordinary data there.
    const PlotCurveData curves{Points({}), Points({{0, 1}, {1, DBL_MAX}})};
    PlotSetData(entry, settings, curves, "", "", {}, shown);
    EXPECT_EQ(shown.Count(), 2);
    EXPECT_EQ(entry.curves.Count(), 2);
}

TEST(PlotParams, TheLegendFollowsTheNameList)
{
    PlotParams entry;
    PlotSettings settings;
    KTools::List<PlotCurve> shown;
    PlotSetData(entry, settings, PlotCurveData{Points({{0, 1}})}, "", "", {"n"}, shown);
    EXPECT_NE(settings.flags & PlotFlag::kLegend, 0u);
    PlotSetData(entry, settings, PlotCurveData{Points({{0, 1}})}, "", "", {}, shown);
    EXPECT_EQ(settings.flags & PlotFlag::kLegend, 0u);
    // 0x14 is what a fresh PlotSettings holds apart from the legend bit, so this fails if
    // switching the legend disturbs any other flag.
    EXPECT_EQ(settings.flags & ~PlotFlag::kLegend, 0x14u);  // the other bits untouched
}

TEST(PlotParams, TheFirstDataKeepsLabelsGivenEmptyALaterOneEmptiesThem)
{
    PlotParams entry;
    PlotSettings settings;
    settings.xTitle = "Position";
    settings.yTitle = "K";
    KTools::List<PlotCurve> shown;
    // No curves are needed here: even an empty set of data counts as the first call and sets
    // hasData.
    PlotSetData(entry, settings, PlotCurveData{}, "", "", {}, shown);
    EXPECT_STREQ(settings.xTitle.CStr(), "Position");
    EXPECT_STREQ(settings.yTitle.CStr(), "K");
    // The same arguments give a different result now, because hasData is set: the empty texts are
    // taken as given and wipe both labels.
    PlotSetData(entry, settings, PlotCurveData{}, "", "", {}, shown);
    EXPECT_STREQ(settings.xTitle.CStr(), "");
    EXPECT_STREQ(settings.yTitle.CStr(), "");

    PlotParams other;
    PlotSettings s2;
    s2.yTitle = "old";
    // A fresh entry gets the first-call rule again, applied to each label by itself: the given x
    // text is taken while the empty y text leaves "old" in place.
    PlotSetData(other, s2, PlotCurveData{}, "x", "", {}, shown);
    EXPECT_STREQ(s2.xTitle.CStr(), "x");
    EXPECT_STREQ(s2.yTitle.CStr(), "old");
}

TEST(PlotParams, ALaterCallReplacesTheStoredCurves)
{
    PlotParams entry;
    PlotSettings settings;
    KTools::List<PlotCurve> shown;
    PlotSetData(entry, settings, PlotCurveData{Points({{0, 1}}), Points({{0, 2}})}, "", "", {}, shown);
    // One curve after two: a leftover from the first call would show up in the counts as well as
    // in the points.
    PlotSetData(entry, settings, PlotCurveData{Points({{0.5, 9}})}, "", "", {}, shown);
    ASSERT_EQ(entry.curves.Count(), 1);
    EXPECT_EQ(AsVector(entry.curves[0]), (std::vector<Pt>{{0.5, 9}}));
    EXPECT_EQ(shown.Count(), 1);
}

TEST(PlotParams, TitleReplacesTheFirstLineOrBecomesIt)
{
    PlotSettings s;
    PlotSetTitle(s, "one");
    ASSERT_EQ(s.titleLines.Count(), 1);
    // The second line is added directly, to show that setting the title again leaves it alone.
    s.titleLines.Append("second line");
    PlotSetTitle(s, "two");
    ASSERT_EQ(s.titleLines.Count(), 2);
    EXPECT_STREQ(s.titleLines[0].CStr(), "two");
    EXPECT_STREQ(s.titleLines[1].CStr(), "second line");
}

// Each axis reads and writes its own bits and fields; the other axis's stay as they were.
TEST(PlotParams, AxisValuesUseTheBitsOfTheirAxis)
{
    struct Case {
        bool isX;
        unsigned modeBits;   // max, min, unit
        unsigned minorBit;
        unsigned lineBits;   // major, minor lines
    };
    // The two rows have no bit in common, so a store that writes to the wrong axis cannot pass.
    const Case cases[] = {{true, 0x200 | 0x100 | 0x1000, 0x4000, 0x4 | 0x8},
                          {false, 0x800 | 0x400 | 0x2000, 0x8000, 0x10 | 0x20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isX);
        PlotSettings s;
        // Starting from no flags lets the whole word be compared, which also catches bits that
        // should not have been set.
        s.flags = 0;
        PlotAxisValues v;
        v.maximumMode = v.minimumMode = v.majorUnitMode = 1;
        v.maximum = 8.5;
        v.minimum = -2.0;
        v.majorUnit = 0.5;
        v.minorTicks = 4;
        v.majorLines = v.minorLines = true;
        StoreAxisValues(v, c.isX, s);
        EXPECT_EQ(s.flags, c.modeBits | c.minorBit | c.lineBits);
        EXPECT_EQ(c.isX ? s.xMax : s.yMax, 8.5);
        EXPECT_EQ(c.isX ? s.xMin : s.yMin, -2.0);
        EXPECT_EQ(c.isX ? s.xMajorStep : s.yMajorStep, 0.5);
        EXPECT_EQ(c.isX ? s.xMinorDivisions : s.yMinorDivisions, 4);
        // 1.0 is the untouched default maximum of the other axis.
        EXPECT_EQ(c.isX ? s.yMax : s.xMax, 1.0);  // other axis untouched

        const PlotAxisValues back = LoadAxisValues(s, c.isX);
        EXPECT_EQ(back.maximumMode, 1);
        EXPECT_EQ(back.minimumMode, 1);
        EXPECT_EQ(back.majorUnitMode, 1);
        EXPECT_TRUE(back.majorLines);
        EXPECT_TRUE(back.minorLines);

        // Automatic modes and no lines clear their bits; the minor-count bit stays set.
        PlotAxisValues off = back;
        // Only modes and lines change; the numbers loaded above go back in unchanged.
        off.maximumMode = off.minimumMode = off.majorUnitMode = 0;
        off.majorLines = off.minorLines = false;
        StoreAxisValues(off, c.isX, s);
        // The minor-count bit remains although everything else is off, since the store sets it on
        // every call.
        EXPECT_EQ(s.flags, c.minorBit);
        // Reading the other axis must give automatic modes, as no bit of its own was ever set.
        const PlotAxisValues other = LoadAxisValues(s, !c.isX);
        EXPECT_EQ(other.maximumMode + other.minimumMode + other.majorUnitMode, 0);
    }
}

TEST(PlotParams, LabelTextsLoadAndStoreTheFirstTitleLine)
{
    PlotSettings s;
    // Without a title line the load gives an empty text instead of reading index 0.
    PlotLabelTexts t = LoadLabelTexts(s);
    EXPECT_STREQ(t.title.CStr(), "");
    t = {"Title", "a", "K"};
    StoreLabelTexts(t, s);
    // One line, not two: storing into settings without a title creates the first line.
    ASSERT_EQ(s.titleLines.Count(), 1);
    EXPECT_STREQ(s.titleLines[0].CStr(), "Title");
    EXPECT_STREQ(s.xTitle.CStr(), "a");
    EXPECT_STREQ(s.yTitle.CStr(), "K");
    EXPECT_STREQ(LoadLabelTexts(s).title.CStr(), "Title");
}

TEST(PlotParams, LegendChoiceKeepsThePositionWhenSwitchedOff)
{
    PlotSettings s;
    StoreLegendChoice({true, 68}, s);
    EXPECT_NE(s.flags & PlotFlag::kLegend, 0u);
    EXPECT_EQ(s.legendPosition, 68);
    // Asks for position 20 while switching off; the stored 68 must win, so that the legend returns
    // to its old place.
    StoreLegendChoice({false, 20}, s);
    EXPECT_EQ(s.flags & PlotFlag::kLegend, 0u);
    EXPECT_EQ(s.legendPosition, 68);
    EXPECT_FALSE(LoadLegendChoice(s).shown);
}

TEST(PlotParams, InfoBoxNeedsLinesToBeShown)
{
    PlotSettings s;
    // Asking for the box without any lines counts as switching it off, so neither the bit nor the
    // lines may appear.
    StoreInfoBoxChoice({true, 33}, {}, s);
    EXPECT_EQ(s.flags & PlotFlag::kInfoBox, 0u);
    EXPECT_EQ(s.infoLines.Count(), 0);
    EXPECT_FALSE(LoadInfoBoxChoice(s).shown);

    StoreInfoBoxChoice({true, 33}, {"R = 0.1", "N = 1e6"}, s);
    EXPECT_NE(s.flags & PlotFlag::kInfoBox, 0u);
    ASSERT_EQ(s.infoLines.Count(), 2);
    EXPECT_STREQ(s.infoLines[1].CStr(), "N = 1e6");
    EXPECT_EQ(s.infoPosition, 33);
    EXPECT_TRUE(LoadInfoBoxChoice(s).shown);

    // Both the lines and position 17 passed here are ignored: the lines end up empty and the
    // position stays 33.
    StoreInfoBoxChoice({false, 17}, {"R = 0.1"}, s);
    EXPECT_EQ(s.flags & PlotFlag::kInfoBox, 0u);
    EXPECT_EQ(s.infoLines.Count(), 0);
    EXPECT_EQ(s.infoPosition, 33);
}

std::vector<std::string> Labels(const std::vector<PlotMenuRow>& rows)
{
    std::vector<std::string> out;
    // The menu number goes in front of the label, so a row placed in the wrong menu fails too.
    for (const PlotMenuRow& r : rows) out.push_back(std::to_string(r.menu) + ":" + r.label);
    return out;
}

TEST(PlotParams, MenuMasksSelectTheirRows)
{
    struct Case {
        unsigned mask;
        std::vector<std::string> want;
    };
    // The masks cover nothing at all, whole menus, single rows and a high bit that matches no row.
    // Every mask but 0 brings the two image exports, even 0x80000000, and rows come in table
    // order: 0x71000 puts Convert Units before the axis items.
    const Case cases[] = {
        {0, {}},
        {0x70000,
         {"0:Export as .png...", "0:Export as .jpg...", "2:Format X Axis...", "2:Format Y Axis...", "2:Labels..."}},
        {0x71000,
         {"0:Export as .png...", "0:Export as .jpg...", "1:Convert Units...", "2:Format X Axis...",
          "2:Format Y Axis...", "2:Labels..."}},
        {0x71100,
         {"0:Export as .png...", "0:Export as .jpg...", "1:Swap A-B", "1:Convert Units...", "2:Format X Axis...",
          "2:Format Y Axis...", "2:Labels..."}},
        {0x8, {"0:Export as .png...", "0:Export as .jpg...", "0:Close"}},
        {0xc00, {"0:Export as .png...", "0:Export as .jpg...", "1:Legend...", "1:Information Box..."}},
        {0x80000000u, {"0:Export as .png...", "0:Export as .jpg..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(Labels(PlotMenuRowsFor(c.mask)), c.want);
    }
}

TEST(PlotParams, TheMenuTableHoldsTwelveRowsThenTheEnd)
{
    const char* helps[] = {"Export as .png file.", "Export as .jpg file.", "Export as .svg file.",
                           "Close the dialog.", "Reverse X Values.", "Select data in plot.", "Legend.",
                           "Information Box.", "Convert Units.", "Format X axis.", "Format Y axis.",
                           "Set plot and axis labels."};
    const unsigned masks[] = {0x1, 0x2, 0x4, 0x8, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x10000, 0x20000, 0x40000};
    const PlotMenuRow* rows = PlotMenuTable();
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(rows[i].mask, masks[i]) << i;
        EXPECT_STREQ(rows[i].help, helps[i]) << i;
        // The command values run in table order from 0, so a row inserted in the middle needs its
        // enumerator at the same place.
        EXPECT_EQ(static_cast<int>(rows[i].command), i);
    }
    // The zero mask is what ends the walk in PlotMenuRowsFor; without this row it would run past
    // the table.
    EXPECT_EQ(rows[12].mask, 0u);
}

}  // namespace
