/*
 * Turns plain point lists and labels into a quick plot and shows it in a modal window. Both
 * ShowXYPlot forms run through the same two builders and hand the results to RunPlotWindow, which
 * returns only when the window is closed. The one-curve form passes an empty second list and no
 * style; the two-curve form leaves both axes linear.
 */
#include "gui/kit/plots/xy_plot_popups.hpp"

#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KelKit {
namespace {

// The plot pointer is not kept: clientFrame is its parent, so deleting the window after execute
// returns deletes the plot too.
void RunPlotWindow(FX::FXApp* app, const PlotSettings& settings, const KTools::List<PlotCurve>& curves)
{
    // Resized by the window manager, the plot following the window.
    constexpr FX::FXuint kDecor = FX::DECOR_TITLE | FX::DECOR_CLOSE | FX::DECOR_BORDER | FX::DECOR_RESIZE;
    KELModalTopLevel* window = new KELModalTopLevel(app, FX::FXString(KTools::Translate("XY Plot")), kDecor, 0, 0, 0,
                                                    0, 4, 4, 4, 4, 4, 4);
    new KELMXYPlot(window->clientFrame, settings, curves, nullptr, 0,
                   FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    window->execute(FX::PLACEMENT_CURSOR);
    delete window;
}

}  // namespace

PlotSettings XYPlotSettings(const KTools::String& xLabel, const KTools::String& yLabel, const KTools::String& title,
                            bool xLog, bool yLog)
{
    PlotSettings settings;
    const KTools::String font = KTools::Settings::Instance().ReadString("prog_defs", "plot font");
    settings.titleFont = font;
    settings.axisFont = font;
    settings.xTitle = xLabel;
    settings.yTitle = yLabel;
    if (!title.IsEmpty()) settings.titleLines.Append(title);
    // The bits are combined with the default flags, so two logarithmic axes add 0x3.
    if (xLog) settings.flags |= 0x1;
    if (yLog) settings.flags |= 0x2;
    return settings;
}

KTools::List<PlotCurve> XYPlotCurves(const XYPoints& first, bool firstLines, bool firstStyled, const XYPoints& second,
                                     bool secondLines, bool secondStyled)
{
    const auto make = [](const XYPoints& points, bool lines, bool styled) {
        PlotCurve curve;
        curve.points = points;
        // lines counts only together with styled; without styled the curve keeps its default style
        // whatever lines says.
        if (styled) curve.style = lines ? PlotCurve::kLineAndMarkers : PlotCurve::kMarkers;
        return curve;
    };
    KTools::List<PlotCurve> curves;
    curves.Append(make(first, firstLines, firstStyled));
    // An empty second list adds no curve, which is how the one-curve form gets a list of exactly
    // one. An empty first list still gives a curve, without points.
    if (second.Count() > 0) curves.Append(make(second, secondLines, secondStyled));
    return curves;
}

void ShowXYPlot(FX::FXApp* app, const XYPoints& points, const KTools::String& xLabel, const KTools::String& yLabel,
                const KTools::String& title, bool xLog, bool yLog)
{
    RunPlotWindow(app, XYPlotSettings(xLabel, yLabel, title, xLog, yLog),
                  XYPlotCurves(points, false, false, {}, false, false));
}

void ShowXYPlot(FX::FXApp* app, const XYPoints& first, bool firstLines, bool firstStyled, const XYPoints& second,
                bool secondLines, bool secondStyled, const KTools::String& xLabel, const KTools::String& yLabel,
                const KTools::String& title)
{
    RunPlotWindow(app, XYPlotSettings(xLabel, yLabel, title, false, false),
                  XYPlotCurves(first, firstLines, firstStyled, second, secondLines, secondStyled));
}

}  // namespace KelKit
