#pragma once
// The appearance record of the x-y plot and the small records that travel with it: a curve, a
// text attached to a data point and a filled block in data coordinates. All are plain values:
// copying one copies every member, lists and strings included. Free of any toolkit so that the
// range and tick computation can run without a display; the plot widget names them
// KELMXYPlot::Curve and KELMXYPlot::BlockIcon. Colours are toolkit colour words (32 bits, alpha
// in the top byte, then blue, green, red in the low byte); sizes are pixels.
#include <cstdint>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"

/// A toolkit colour word (same layout as FXColor).
using PlotColor = std::uint32_t;

/// Option bits of PlotSettings::flags.
namespace PlotFlag {
inline constexpr unsigned kLogX = 0x1;
inline constexpr unsigned kLogY = 0x2;
inline constexpr unsigned kGridXMajor = 0x4;
inline constexpr unsigned kGridXMinor = 0x8;
inline constexpr unsigned kGridYMajor = 0x10;
inline constexpr unsigned kGridYMinor = 0x20;
inline constexpr unsigned kLegend = 0x40;
inline constexpr unsigned kInfoBox = 0x80;
inline constexpr unsigned kFixedXMin = 0x100;
inline constexpr unsigned kFixedXMax = 0x200;
inline constexpr unsigned kFixedYMin = 0x400;
inline constexpr unsigned kFixedYMax = 0x800;
inline constexpr unsigned kFixedXStep = 0x1000;
inline constexpr unsigned kFixedYStep = 0x2000;
inline constexpr unsigned kFixedXMinor = 0x4000;
inline constexpr unsigned kFixedYMinor = 0x8000;
}  // namespace PlotFlag

/// Position codes of the legend and the information box: a vertical part (64 top, 32 middle,
/// 16 bottom) plus a horizontal part (4 left, 2 centre, 1 right).
namespace PlotPosition {
inline constexpr int kTop = 64, kMiddle = 32, kBottom = 16;
inline constexpr int kLeft = 4, kCentre = 2, kRight = 1;
}  // namespace PlotPosition

/// A text drawn at a data point (x, y in data units).
struct PlotPointLabel {
    double x = 0.0;
    double y = 0.0;
    KTools::String text;
};

/// A filled shape in data coordinates: shape 0 a rectangle, any other value the diamond
/// inscribed in the rectangle. x0 <= x1 and y0 <= y1 expected.
struct PlotBlockIcon {
    int shape = 0;
    double x0 = 0.0;
    double x1 = 0.0;
    double y0 = 0.0;
    double y1 = 0.0;
    PlotColor color = 0xffaa0000u;
};

/// One curve of the plot.
struct PlotCurve {
    /// The curve keeps its own colour and line width; without it the plot assigns a colour from
    /// its palette and draws with the settings' curve line width.
    static constexpr unsigned kOwnStyle = 0x100000;
    /// Line styles.
    static constexpr int kSolid = 0, kDashed = 1, kMarkers = 2, kLineAndMarkers = 3;

    unsigned flags = 0;
    int lineWidth = 2;
    int style = kSolid;
    PlotColor color = 0xffaa0000u;
    KTools::String name;  ///< legend text; empty shows as "curve %d"
    KTools::List<KTools::UPair<double>> points;  ///< (x, y) in data units, drawn in order
    KTools::List<PlotPointLabel> labels;

    /// Flags 0, line width 2, solid, colour 0xffaa0000, empty name, no points (labels kept).
    void ResetStyle();
};

/// The plot's appearance record. Where a "fixed" bit is clear the plot computes the value from
/// the data and writes it back into its own copy, so that an editor opened later shows the
/// values in use.
struct PlotSettings {
    unsigned flags = 0x14;  ///< PlotFlag bits; default: x and y major grid lines
    int margin = 5;         ///< spacing between stacked texts and inside legend and info box
    KTools::List<KTools::String> titleLines;
    KTools::String xTitle;
    KTools::String yTitle;
    double xMin = 0.0;
    double xMax = 1.0;
    double yMin = 0.0;
    double yMax = 1.0;
    double xMajorStep = 0.2;
    double yMajorStep = 0.2;
    int majorTickLength = 6;
    int minorTickLength = 3;
    int xMinorDivisions = 5;
    int yMinorDivisions = 5;
    int curveLineWidth = 2;  ///< for curves without their own style
    int frameLineWidth = 1;  ///< frame, grid lines, reference lines, box borders
    int xLabelStep = 1;      ///< every n-th major tick carries a number
    int yLabelStep = 1;
    PlotColor foreground = 0xff000000u;
    PlotColor background = 0xffffffffu;
    PlotColor majorGridColor = 0xffc8c8c8u;
    PlotColor minorGridColor = 0xffd7d7d7u;
    KTools::String titleFont = "times";
    KTools::String axisFont = "times";   ///< axis titles and point labels
    KTools::String labelFont = "times";  ///< tick numbers, legend, info box, extra x labels
    int titleSize = 12;
    int axisSize = 12;
    int labelSize = 10;
    int legendPosition = PlotPosition::kBottom + PlotPosition::kRight;  // 17
    int infoPosition = PlotPosition::kTop + PlotPosition::kCentre;      // 66
    int legendSampleLength = 22;
    KTools::List<KTools::String> infoLines;  ///< empty lines are skipped
    KTools::List<KTools::Pair<double, KTools::String>> extraXLabels;
    PlotColor extraXLabelColor = 0xff000000u;
    KTools::List<double> referenceLines;  ///< x values of vertical lines
    PlotColor referenceLineColor = 0xff323232u;
    int markerSize = 6;
    int dashLength = 3;
    KTools::List<PlotBlockIcon> blocks;

    /// Every member back to its default (the values above); lists emptied.
    void SetDefaults();
};
