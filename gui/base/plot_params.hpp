#pragma once
// The plot window's data rules, free of any toolkit: the record kept per plot (the curves as
// shown and their names), the curve data a host hands over, the reversal of the normalised x axis
// ("Swap A-B"), the plot title, and the values the option panels move between a settings record
// and their fields. Each rule edits a settings copy and fills the curve list the caller gives to
// the plot; the plot itself is only carried here (not owned, never dereferenced). Also the item
// table of the plot window's menus.
#include <vector>

#include "gui/base/plot_settings.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"

class KELMXYPlot;

using PlotPoints = KTools::List<KTools::UPair<double>>;
using PlotCurveData = KTools::List<PlotPoints>;

/// The first y of a curve that has no data (the largest finite double).
inline constexpr double kPlotNoDataMarker = 1.7976931348623157e308;

/// One plot of a plot window.
struct PlotParams {
    bool hasData = false;   ///< false until the plot is first given data
    bool reversed = false;  ///< the x direction is reversed ("Swap A-B")
    KTools::List<unsigned> curveFlags;
    KELMXYPlot* plot = nullptr;  ///< not owned
    PlotCurveData curves;        ///< points of each shown curve as shown (mirrored while reversed)
    KTools::List<KTools::String> names;  ///< curve names, by input curve index
    KTools::List<int> curveInputs;       ///< input curve index of each shown curve
    KTools::List<double> values;

    PlotParams() = default;
    PlotParams(KELMXYPlot* plot, const KTools::List<KTools::String>& names);
    PlotParams(const PlotParams&) = default;
    PlotParams& operator=(const PlotParams&) = default;
    PlotParams(PlotParams&&) noexcept = default;
    /// Takes over the other entry's lists and leaves them empty.
    PlotParams& operator=(PlotParams&& other) noexcept;
};

/// Takes new curves into `entry` and `settings`; `shown` becomes the plot's curve list. A curve
/// whose first y is kPlotNoDataMarker is left out. The first call keeps a label whose given text
/// is empty and clears the reversal; later calls set both labels as given. The legend is on
/// exactly when `names` is not empty.
void PlotSetData(PlotParams& entry, PlotSettings& settings, const PlotCurveData& curves,
                 const KTools::String& xLabel, const KTools::String& yLabel,
                 const KTools::List<KTools::String>& names, KTools::List<PlotCurve>& shown);

/// Reverses the normalised x axis: toggles the flag, x -> 1 - x with the point order reversed,
/// the tick labels (0, "A"), (1, "B") or, reversed, (0, "B"), (1, "A").
void PlotSwapAB(PlotParams& entry, PlotSettings& settings, KTools::List<PlotCurve>& shown);

/// The first title line becomes `title` (appended when there is none).
void PlotSetTitle(PlotSettings& settings, const KTools::String& title);

/// The nine values of the axis panel for one axis. Modes: 0 automatic, 1 fixed.
struct PlotAxisValues {
    int maximumMode = 0;
    int minimumMode = 0;
    int majorUnitMode = 0;
    double maximum = 0.0;
    double minimum = 0.0;
    double majorUnit = 0.0;
    int minorTicks = 0;
    bool majorLines = false;
    bool minorLines = false;
};
PlotAxisValues LoadAxisValues(const PlotSettings& settings, bool isX);
/// Writes every value; the axis's "minor tick count given" bit is always set.
void StoreAxisValues(const PlotAxisValues& values, bool isX, PlotSettings& settings);

/// The texts of the labels panel.
struct PlotLabelTexts {
    KTools::String title;
    KTools::String xLabel;
    KTools::String yLabel;
};
PlotLabelTexts LoadLabelTexts(const PlotSettings& settings);
void StoreLabelTexts(const PlotLabelTexts& texts, PlotSettings& settings);

/// The shown flag and the position code of the legend or the information box.
struct PlotBoxChoice {
    bool shown = false;
    int position = 0;
};
PlotBoxChoice LoadLegendChoice(const PlotSettings& settings);
/// Not shown clears the legend bit and keeps the stored position.
void StoreLegendChoice(const PlotBoxChoice& choice, PlotSettings& settings);
PlotBoxChoice LoadInfoBoxChoice(const PlotSettings& settings);
/// Shown with `lines` not empty: the box on with `lines` and the position; otherwise the box off
/// and its lines emptied.
void StoreInfoBoxChoice(const PlotBoxChoice& choice, const KTools::List<KTools::String>& lines,
                        PlotSettings& settings);

/// The nine position codes in the picker's order, row by row (top, middle, bottom; left, centre,
/// right).
inline constexpr int kPlotPositionCodes[9] = {68, 66, 65, 36, 34, 33, 20, 18, 17};

/// Commands of the plot window's menu items.
enum class PlotCommand {
    ExportPng = 0,
    ExportJpg,
    ExportSvg,
    Close,
    SwapAB,
    SelectData,
    Legend,
    InfoBox,
    ConvertUnits,
    FormatX,
    FormatY,
    Labels,
};

/// One item of the plot window's menus; menu 0 "File", 1 "Data", 2 "Axes".
struct PlotMenuRow {
    unsigned mask = 0;
    int menu = 0;
    PlotCommand command = PlotCommand::ExportPng;
    const char* label = "";
    const char* help = "";
};

/// The item table in menu order, ended by a row with mask 0.
const PlotMenuRow* PlotMenuTable();
/// The rows a menu mask selects: those with ((mask | 3) & row mask) != 0, in table order; none
/// for a mask of 0.
std::vector<PlotMenuRow> PlotMenuRowsFor(unsigned mask);
