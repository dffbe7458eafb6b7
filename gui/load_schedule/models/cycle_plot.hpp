#pragma once
// The spectrum view's series and paging, free of any toolkit. A spectrum is drawn as its cycles
// in order, two points per cycle: (n + 0.5, min) and (n + 1, max) for cycle n counted from 0,
// each range giving its count of cycles (at least one). The points are made only for the page
// or range shown, never for the whole spectrum at once; cycles and point indices are 64-bit.
//
// A page holds 10 to the power `exponent` cycles; the first page shows every cycle and its
// exponent is the largest, integer part of log10(cycles) + 1.
#include <cstdint>

#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "records/growth/load_event.hpp"

namespace KelLoad {

using PlotPoints = KTools::List<KTools::UPair<double>>;

class SpectrumSeries {
public:
    SpectrumSeries() = default;
    explicit SpectrumSeries(const LoadSpectrum& spectrum);

    std::int64_t Cycles() const { return ends_.Count() > 0 ? ends_[ends_.Count() - 1] : 0; }
    std::int64_t NumPoints() const { return 2 * Cycles(); }
    /// The points `first` to `first + count - 1`, cut to the series.
    PlotPoints Points(std::int64_t first, std::int64_t count) const;

private:
    KTools::List<std::int64_t> ends_;  ///< per range: the cycle after its last one
    KTools::List<KTools::UPair<double>> values_;  ///< per range: (min, max)
};

/// An x-axis range (minimum, maximum).
struct AxisRange {
    double min = 0.0;
    double max = 0.0;
};

/// The page state of the view and its navigation.
class SpectrumPaging {
public:
    /// One page over all `numPoints` points; both exponents log10(points / 2) + 1 (1 for no
    /// points, so neither zoom is offered).
    void Reset(std::int64_t numPoints);

    void ZoomIn();
    /// The page grows tenfold; its first point is rounded down to a multiple of the new width.
    void ZoomOut();
    void PreviousPage();
    void NextPage();

    bool CanZoomIn() const { return exponent != 1; }
    bool CanZoomOut() const { return exponent != maxExponent; }
    bool CanGoNext() const { return firstPoint + pageWidth < numPoints; }
    bool CanGoPrevious() const { return firstPoint > 0; }

    /// The shown points of the page: from firstPoint, pageWidth of them or fewer at the end.
    std::int64_t ShownCount() const;
    /// The x axis of a page drawn after the first: first point / 2 to (first point + width) / 2
    /// in integer arithmetic, the maximum cut to `autoMaxX` on the first page.
    AxisRange PageAxis(double autoMaxX) const;

    std::int64_t numPoints = 0;
    std::int64_t pageWidth = 0;
    std::int64_t firstPoint = 0;
    int exponent = 1;
    int maxExponent = 1;
};

/// The points and axis of a cycle range given by two cycle numbers in either order.
struct RangeView {
    std::int64_t firstPoint = 0;
    std::int64_t count = 0;
    AxisRange axis;
};
/// Cycles max(lo, 1) to hi, hi cut to `cycles`; the axis from lo - 1 (0 for lo <= 0) to hi,
/// hi replaced by `autoMaxX` when the axis starts at 0 and hi passes it.
RangeView CycleRange(std::int64_t start, std::int64_t end, std::int64_t cycles, double autoMaxX);

}  // namespace KelLoad
