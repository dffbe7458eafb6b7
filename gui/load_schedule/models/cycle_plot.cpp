/*
 * Makes plot points from a spectrum on demand and does the index arithmetic of its pages. The
 * series keeps a running cycle total per range, so the memory it needs grows with the ranges, not
 * with the cycles. Paging counts in points, two per cycle, while the axes are in cycles;
 * firstPoint and ShownCount are in the units that Points takes. Reset sets the total and the
 * largest exponent that all later zooming and paging depend on.
 */
#include "gui/load_schedule/models/cycle_plot.hpp"

#include <algorithm>
#include <cmath>

namespace KelLoad {

namespace {

std::int64_t PagePoints(int exponent)
{
    // Computed in floating point and truncated, so a page of 10^e cycles holds 2 * 10^e points.
    const double width = 2.0 * std::pow(10.0, exponent);
    // Converting a double beyond the 64-bit range is undefined, so huge widths are replaced before
    // the cast.
    return width >= 9.0e18 ? INT64_MAX / 2 : static_cast<std::int64_t>(width);
}

}  // namespace

SpectrumSeries::SpectrumSeries(const LoadSpectrum& spectrum)
{
    std::int64_t end = 0;
    for (const LoadSpectrum::SpectrumItem& item : spectrum.ranges) {
        // Counts 1 and 2 give ends 1 and 3. Taking at least one cycle per range keeps the ends
        // rising, as the binary search in Points requires.
        end += item.count > 1 ? item.count : 1;
        ends_.Append(end);
        values_.Append({item.smin, item.smax});
    }
}

PlotPoints SpectrumSeries::Points(std::int64_t first, std::int64_t count) const
{
    PlotPoints points;
    if (first < 0) {
        // Points before the start are taken off the count: first -2 with count 5 becomes 0 with 3.
        count += first;
        first = 0;
    }
    const std::int64_t last = std::min(first + std::max<std::int64_t>(count, 0), NumPoints());
    if (first >= last) return points;
    // The range of the first point's cycle, found by halving, then walked forward.
    std::int64_t cycle = first / 2;
    // The first end greater than the cycle marks its range: with ends 1 and 3, cycle 1 lies in
    // range 1.
    int range = static_cast<int>(std::upper_bound(ends_.begin(), ends_.end(), cycle) - ends_.begin());
    for (std::int64_t p = first; p < last; ++p) {
        cycle = p / 2;
        while (range < ends_.Count() && ends_[range] <= cycle) ++range;
        if ((p & 1) == 0) points.Append({static_cast<double>(cycle) + 0.5, values_[range].first});
        else points.Append({static_cast<double>(cycle + 1), values_[range].second});
    }
    return points;
}

void SpectrumPaging::Reset(std::int64_t points)
{
    numPoints = points;
    pageWidth = points;
    firstPoint = 0;
    // 70 points are 35 cycles: log10 is about 1.54, floored to 1, so the exponent is 2.
    exponent = points > 0 ? static_cast<int>(std::floor(std::log10(static_cast<double>(points) / 2.0))) + 1 : 1;
    // Fewer cycles than one give log10 below 0; a page never holds less than ten cycles.
    exponent = std::max(exponent, 1);
    maxExponent = exponent;
}

void SpectrumPaging::ZoomIn()
{
    if (!CanZoomIn() || exponent <= 1) return;
    --exponent;
    // The first point needs no rounding: a multiple of the old width is also one of the new, ten
    // times smaller.
    pageWidth = PagePoints(exponent);
}

void SpectrumPaging::ZoomOut()
{
    if (!CanZoomOut()) return;
    ++exponent;
    pageWidth = PagePoints(exponent);
    firstPoint -= firstPoint % pageWidth;
}

void SpectrumPaging::PreviousPage()
{
    if (!CanGoPrevious()) return;
    firstPoint = std::max<std::int64_t>(firstPoint - pageWidth, 0);
}

void SpectrumPaging::NextPage()
{
    if (!CanGoNext()) return;
    firstPoint += pageWidth;
}

std::int64_t SpectrumPaging::ShownCount() const
{
    return std::max<std::int64_t>(std::min(pageWidth, numPoints - firstPoint), 0);
}

AxisRange SpectrumPaging::PageAxis(double autoMaxX) const
{
    AxisRange axis;
    const std::int64_t lo = firstPoint / 2;
    const std::int64_t hi = (firstPoint + pageWidth) / 2;
    axis.min = static_cast<double>(lo);
    axis.max = static_cast<double>(hi);
    if (lo == 0 && axis.max > autoMaxX) axis.max = autoMaxX;
    return axis;
}

RangeView CycleRange(std::int64_t start, std::int64_t end, std::int64_t cycles, double autoMaxX)
{
    RangeView view;
    const std::int64_t lo = std::min(start, end);
    const std::int64_t hi = std::min(std::max(start, end), cycles);
    const std::int64_t from = std::max<std::int64_t>(lo, 1);
    // Cycle numbers count from 1 here, so cycle 4 starts at point 6.
    view.firstPoint = 2 * (from - 1);
    view.count = hi >= from ? 2 * (hi - from + 1) : 0;
    view.axis.min = lo <= 0 ? 0.0 : static_cast<double>(lo - 1);
    view.axis.max = static_cast<double>(hi);
    if (view.axis.min == 0.0 && view.axis.max > autoMaxX) view.axis.max = autoMaxX;
    return view;
}

}  // namespace KelLoad
