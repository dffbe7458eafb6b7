/*
 * Checks the points of SpectrumSeries, the page state of SpectrumPaging and the ranges of
 * CycleRange against values worked out by hand. SpectrumOf builds the input from plain numbers and
 * Pairs turns the points into a form gtest can compare. The paging tests call Reset first and then
 * depend on the order of their steps, since each zoom or page move starts from the state the one
 * before left.
 */
#include "gui/load_schedule/models/cycle_plot.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

namespace {

using KelLoad::SpectrumPaging;
using KelLoad::SpectrumSeries;

// Each inner list is max, min, count and must hold all three. A point pair has the minimum first,
// so the expected lists below show the loads in the opposite order. A double holds INT_MAX
// exactly, so the cast back loses nothing.
LoadSpectrum SpectrumOf(std::vector<std::vector<double>> ranges)
{
    LoadSpectrum s;
    for (const auto& r : ranges) {
        LoadSpectrum::SpectrumItem item;
        item.smax = r[0];
        item.smin = r[1];
        item.count = static_cast<int>(r[2]);
        s.ranges.Append(item);
    }
    return s;
}

std::vector<std::pair<double, double>> Pairs(const KelLoad::PlotPoints& points)
{
    std::vector<std::pair<double, double>> out;
    for (const auto& p : points) out.emplace_back(p.first, p.second);
    return out;
}

TEST(SpectrumSeries, TwoRangesGiveTheirCyclesPointByPoint)
{
    const SpectrumSeries series(SpectrumOf({{2, 1, 1}, {3, 0, 2}}));
    EXPECT_EQ(series.Cycles(), 3);
    const std::vector<std::pair<double, double>> expected = {{0.5, 1}, {1, 2}, {1.5, 0}, {2, 3}, {2.5, 0}, {3, 3}};
    EXPECT_EQ(Pairs(series.Points(0, 100)), expected);
    // Any slice is the same slice of the whole.
    EXPECT_EQ(Pairs(series.Points(3, 2)), (std::vector<std::pair<double, double>>{{2, 3}, {2.5, 0}}));
    EXPECT_TRUE(series.Points(6, 4).Count() == 0);
}

TEST(SpectrumSeries, ARangeOfNoCountStillGivesOneCycle)
{
    const SpectrumSeries series(SpectrumOf({{1, 0, 0}, {2, 0, -3}}));
    EXPECT_EQ(series.Cycles(), 2);
}

TEST(SpectrumSeries, OnlyThePageAskedForIsBuiltEvenForTheLargestSpectrum)
{
    const SpectrumSeries series(SpectrumOf({{5, 1, INT_MAX}, {7, 2, 1}}));
    // Counted in 64 bits: one cycle more than an int holds.
    EXPECT_EQ(series.Cycles(), static_cast<std::int64_t>(INT_MAX) + 1);
    // This is the first point of the first range's last cycle. Ten points are asked for but only
    // four remain: two of that cycle and two of the second range.
    const KelLoad::PlotPoints last = series.Points(2 * static_cast<std::int64_t>(INT_MAX) - 2, 10);
    const double n = static_cast<double>(INT_MAX);
    EXPECT_EQ(Pairs(last), (std::vector<std::pair<double, double>>{{n - 0.5, 1}, {n, 5}, {n + 0.5, 2}, {n + 1, 7}}));
}

TEST(SpectrumPaging, ThirtyFiveCyclesPageByTensAndZoomBackOut)
{
    SpectrumPaging paging;
    paging.Reset(70);
    EXPECT_EQ(paging.maxExponent, 2);
    EXPECT_EQ(paging.exponent, 2);
    EXPECT_TRUE(paging.CanZoomIn());
    EXPECT_FALSE(paging.CanZoomOut());
    EXPECT_FALSE(paging.CanGoNext());
    paging.ZoomIn();
    // Exponent 1 means ten cycles, hence 20 points.
    EXPECT_EQ(paging.pageWidth, 20);
    EXPECT_FALSE(paging.CanZoomIn());
    EXPECT_TRUE(paging.CanZoomOut());
    // Pages start at cycles 1, 11, 21, 31; the last holds cycles 31 to 35.
    std::vector<std::int64_t> firsts;
    for (;;) {
        firsts.push_back(paging.firstPoint);
        if (!paging.CanGoNext()) break;
        paging.NextPage();
    }
    EXPECT_EQ(firsts, (std::vector<std::int64_t>{0, 20, 40, 60}));
    EXPECT_EQ(paging.ShownCount(), 10);
    EXPECT_TRUE(paging.CanGoPrevious());
    paging.PreviousPage();
    EXPECT_EQ(paging.firstPoint, 40);  // the page of cycle 21
    paging.ZoomOut();
    EXPECT_EQ(paging.firstPoint, 0);
    // Zooming out gives the full width of 100 cycles, not the 70 points that Reset set, so the
    // page reaches past the end of the series.
    EXPECT_EQ(paging.pageWidth, 200);
    EXPECT_FALSE(paging.CanGoPrevious());
    EXPECT_FALSE(paging.CanGoNext());
}

TEST(SpectrumPaging, NineCyclesOrFewerOfferNoZoom)
{
    SpectrumPaging paging;
    // Nine cycles have a log10 just under 1, which gives exponent 1, both the smallest and the
    // largest; the tenth cycle raises it to 2.
    paging.Reset(18);
    EXPECT_FALSE(paging.CanZoomIn());
    EXPECT_FALSE(paging.CanZoomOut());
    paging.Reset(20);
    EXPECT_EQ(paging.exponent, 2);  // ten cycles: log10(10) + 1
    paging.Reset(0);
    EXPECT_FALSE(paging.CanZoomIn());
    EXPECT_FALSE(paging.CanZoomOut());
    EXPECT_EQ(paging.ShownCount(), 0);
}

TEST(SpectrumPaging, PageAxesAreHalfThePointIndicesCutOnTheFirstPage)
{
    SpectrumPaging paging;
    paging.Reset(70);
    paging.ZoomIn();
    paging.NextPage();
    KelLoad::AxisRange axis = paging.PageAxis(36.0);
    EXPECT_EQ(axis.min, 10.0);
    EXPECT_EQ(axis.max, 20.0);
    // The width becomes 200 and the first point falls from 20 to 0, so the cut to autoMaxX applies
    // again, which it did not on the second page.
    paging.ZoomOut();
    axis = paging.PageAxis(36.0);
    EXPECT_EQ(axis.min, 0.0);
    EXPECT_EQ(axis.max, 36.0);  // 100 cut to the first drawing's own maximum
}

TEST(SpectrumRange, StartAndEndInEitherOrderDrawTheCyclesBetween)
{
    const KelLoad::RangeView v = KelLoad::CycleRange(12, 4, 35, 40.0);
    EXPECT_EQ(v.firstPoint, 6);  // cycle 4's points are 6 and 7
    EXPECT_EQ(v.count, 18);      // cycles 4 to 12
    EXPECT_EQ(v.axis.min, 3.0);
    EXPECT_EQ(v.axis.max, 12.0);
    // The end is cut to 35, leaving the six cycles 30 to 35.
    const KelLoad::RangeView cut = KelLoad::CycleRange(30, 99, 35, 40.0);
    EXPECT_EQ(cut.count, 12);
    EXPECT_EQ(cut.axis.max, 35.0);
    // There is no cycle 0: the points start with cycle 1, while the axis starts at 0.
    const KelLoad::RangeView fromZero = KelLoad::CycleRange(0, 35, 35, 30.0);
    EXPECT_EQ(fromZero.firstPoint, 0);
    EXPECT_EQ(fromZero.count, 70);
    EXPECT_EQ(fromZero.axis.min, 0.0);
    EXPECT_EQ(fromZero.axis.max, 30.0);
    // The start lies past the last cycle, so no points are left.
    EXPECT_EQ(KelLoad::CycleRange(40, 50, 35, 40.0).count, 0);
}

}  // namespace
