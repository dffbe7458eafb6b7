#pragma once
// Ranges, ticks and tick label texts of the x-y plot's two axes, computed from its curves, its
// blocks and its settings, without a display. The plot widget turns the texts into labels
// (math text through the math-text renderer) and maps the values onto its plot area.
#include "gui/base/plot_settings.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

/// What one axis shows. On a logarithmic axis the visible range, the ticks and the label
/// positions are decade exponents and the minor ticks log10 values.
struct PlotAxisTicks {
    bool log = false;
    double dataMin = 0.0;
    double dataMax = 0.0;
    double visMin = 0.0;
    double visMax = 1.0;
    double firstTick = 0.0;
    double lastTick = 0.0;
    double majorStep = 0.0;
    KTools::List<double> majors;          ///< major tick values (exponents on a logarithmic axis)
    KTools::List<double> minors;          ///< minor tick values (log10 values on a logarithmic axis)
    KTools::List<double> labelPositions;  ///< where each label text belongs, same units as majors
    KTools::List<KTools::String> labelTexts;  ///< "$" first: math text
    /// Values of 0 or less left out of a logarithmic axis (they are neither ranged nor drawn).
    int leftOut = 0;
};

struct PlotTicks {
    PlotAxisTicks x;
    PlotAxisTicks y;
    /// The y ticks came out at the largest finite double: no labels or minor ticks were made.
    bool stopped = false;
};

/// Whether the plot has anything to show: it has curves, and one of them has a point with
/// finite x and y (the no-data marker is no value) or the settings carry a block. A plot without
/// curves, or whose curves are all empty series, shows the no-data text rather than axes over nothing.
bool PlotHasData(const KTools::List<PlotCurve>& curves, const PlotSettings& settings);

/// Computes both axes from the curves and settings.blocks. Values the settings leave free
/// (range ends, major steps, minor divisions, logarithmic label steps) are written back into
/// `settings`; a logarithmic axis without a single positive value becomes linear there. With no
/// curve nothing is computed (default axes).
PlotTicks ComputePlotTicks(const KTools::List<PlotCurve>& curves, PlotSettings& settings);

/// The title lines the plot shows: the settings' lines, with a note in second place (after the
/// first line; first when there is none) when values were left out of a logarithmic axis.
KTools::List<KTools::String> PlotTitleLines(const PlotSettings& settings, const PlotTicks& ticks);

/// The legend rows: each curve's name, or "curve %d" (1-based) when it has none.
KTools::List<KTools::String> PlotLegendTexts(const KTools::List<PlotCurve>& curves);
/// The colour of curve `index` of `count` curves that keep no style of their own, each part 0..1:
/// a fixed table of seven far-apart colours for seven curves or fewer, else hues spread round
/// the circle. Anything else that shows a plot's curves (a view of what they stand for) takes
/// its colours from here, so that the same curve has the same colour there.
struct PlotCurveRgb {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};
PlotCurveRgb PlotCurveColour(int index, int count);
/// The information box rows: the settings' info lines that are not empty.
KTools::List<KTools::String> PlotInfoTexts(const PlotSettings& settings);

/// True when the axis can show the value (finite, and positive on a logarithmic axis).
bool PlotAxisShows(const PlotAxisTicks& axis, double value);
/// The value in the axis's own units (log10 on a logarithmic axis), to map from visMin..visMax.
double PlotAxisCoordinate(const PlotAxisTicks& axis, double value);

// The building blocks, for the plot and its tests.

struct PlotTickRange {
    double first = 0.0;
    double last = 0.0;
    double step = 0.0;
    int minorDivisions = 0;
};

/// Automatic linear ticks for data from lo to hi (scored candidates of 2 to 11 ticks).
PlotTickRange NiceRange(double lo, double hi);
/// Best candidate for n ticks over lo..hi; returns its score, -1000 when none passed.
double ScoreTicks(double lo, double hi, int n, double minCoverage, double target,
                  PlotTickRange& best);
/// First and last decade exponent and major step of a logarithmic axis. `range` 0 means all
/// values are (nearly) equal. The two exponents always differ by at least one decade.
PlotTickRange LogRange(double dataMax, double dataMin, double range);
/// The power of ten of the least significant digit the tick labels need (negative: decimals).
int TickDigitPower(const KTools::List<double>& values);
/// Label texts of tick values in one common format; scientific forms are math text.
KTools::List<KTools::String> FormatTickValues(const KTools::List<double>& values, int threshold,
                                              const char* decimalPoint, const char* separator);
/// "\times 10^{e}".
KTools::String ExponentText(int exponent);
/// Digits grouped by threes from the right: 1234567 -> 1,234,567.
KTools::String PlotGroupDigits(const KTools::String& digits, const char* separator);
