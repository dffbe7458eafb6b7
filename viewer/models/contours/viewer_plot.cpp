#include "viewer/models/contours/viewer_plot.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "viewer/models/contours/contour_drawing.hpp"
#include "viewer/models/contours/contour_values.hpp"
#include "viewer/models/contours/option_defaults.hpp"
#include "viewer/models/viewer_drawing.hpp"

namespace Viewer {

KTools::List<KTools::String> PairLegendTitles(int quantity)
{
    KTools::List<KTools::String> titles;
    titles.Append("${\\rm Most\\ Damaging}");
    titles.Append(quantity == 13 ? "${\\rm LCF\\ Pair}" : "${\\rm HCF\\ Pair}");
    return titles;
}

namespace {

// The legend row of a plot with nothing to show.
constexpr const char* kNoDataItem = "$\\rm no \\ data$";
// The legend title of a summary assessment with nothing to show.
constexpr const char* kAssessmentTitle = "${\\rm Summary\\ Assessment}";

KELView::Color ToColor(const Rgba& c) { return KELView::Color(c[0], c[1], c[2], c[3]); }

// The legend of a plot with nothing to show: its title over the words "no data", with no colour
// sample beside them, as nothing is drawn in a colour of the plot.
void ShowNoDataLegend(const KTools::List<KTools::String>& titles, PlotLegendSink& legends)
{
    legends.ShowPairLegend(titles, {KTools::String(kNoDataItem)}, {});
    legends.Render();
}

void ContourPlot(const KTools::List<CrackPost>& cracks, int q, const ViewerOptions& options,
                 const KTools::String& kUnitLabel, KELView::DisplayManager& display, PlotLegendSink& legends)
{
    const std::pair<double, double> range = CommonValueRange(cracks, q);
    const ContourThresholds thresholds = PlotThresholds(q, options.thresholds);
    legends.DeleteLegends();
    if (ContourHasNoData(q, range, thresholds)) {
        // Nothing to scale: the shown cracks plain, and the legend says there is no data rather
        // than showing bands without values, or bands of one value.
        for (int k = 0; k < cracks.Count(); ++k)
            if (cracks[k].on) DrawCrackSurface(cracks[k], options.plot.solid_color, CrackGroupName(k), display);
        ShowNoDataLegend({ContourLegendTitle(q, kUnitLabel)}, legends);
        return;
    }
    KTools::List<double> labels, levels;
    ComputeContourLevels(ChosenColourMap(options.plot).Count(), options.plot.nice_values, thresholds, range, labels,
                         levels);
    for (int k = 0; k < cracks.Count(); ++k)
        if (cracks[k].on) DrawContours(cracks[k], q, levels, CrackGroupName(k), display, options.plot, thresholds);
    legends.ShowContourLegend(ContourLegendTitle(q, kUnitLabel), labels, LegendColours(options.plot, q),
                              options.plot.contour_lines);
    legends.Render();
}

void PairPlot(const KTools::List<CrackPost>& cracks, int q, const ViewerOptions& options,
              KELView::DisplayManager& display, PlotLegendSink& legends)
{
    const KTools::Dict<KTools::String, Rgba> colours = PairColours(cracks, q);
    for (int k = 0; k < cracks.Count(); ++k)
        if (cracks[k].on) DrawDamagingPairs(cracks[k], q, CrackGroupName(k), colours, display, options.plot);
    legends.DeleteLegends();
    // No pair was found on any shown crack: an empty list is no data, not a legend.
    if (colours.Count() == 0) {
        ShowNoDataLegend(PairLegendTitles(q), legends);
        return;
    }
    KTools::List<KTools::String> items;
    KTools::List<Rgba> rowColours;
    for (auto it = colours.Begin(); it.Valid(); it.Next()) {
        items.Append(it.Key().IsEmpty() ? KTools::String(kNoDataItem) : it.Key());
        Rgba c = it.Value();
        c[3] = 1.0f;
        rowColours.Append(c);
    }
    legends.ShowPairLegend(PairLegendTitles(q), items, rowColours);
    legends.Render();
}

}  // namespace

bool PlotCracks(const KTools::List<CrackPost>& cracks, int q, int& currentQuantity, const ViewerOptions& options,
                const KTools::String& kUnitLabel, KELView::DisplayManager& display, PlotLegendSink& legends)
{
    if (cracks.Count() == 0) return false;
    currentQuantity = q;
    const PlotDisplayOptions& plot = options.plot;
    for (int i = 0; i < cracks.Count(); ++i) {
        const CrackPost& crack = cracks[i];
        const KTools::String group = CrackGroupName(i);
        display.ClearGroup(group);
        display.BeginGroup(group);
        if (crack.on) {
            if (plot.crack_fronts && q != 13 && q != 14) DrawCrackFronts(crack, plot.initial_fronts ? 1 : 0, group, display);
            if (plot.crack_mouths) DrawCrackMouths(crack, group, display);
            if (plot.initial_fronts) DrawInitialFront(crack, group, display);
            if (plot.crack_mesh) DrawCrackMesh(crack, group, display);
            if (q == 0) DrawCrackSurface(crack, plot.solid_color, group, display);
        }
        display.EndGroup();
    }
    if (q == 0) {
        legends.DeleteLegends();
        legends.Render();
    } else if (q == 10) {
        for (int i = 0; i < cracks.Count(); ++i) {
            if (!cracks[i].on) continue;
            // Each crack in the colour of its risk band; one without flight counts in the solid colour.
            const int band = CrackRiskBand(cracks[i], options.assess);
            display.PushPolyColor(ToColor(band < 0 ? plot.solid_color : options.assess.band_colors[band]));
            DrawAssessment(cracks[i], plot.crack_fronts, CrackGroupName(i), display);
            display.PopPolyColor();
        }
        legends.DeleteLegends();
        const AssessmentLegend legend = AssessmentLegendOf(cracks, options);
        // Not one shown crack has a life to assess: the plain cracks are no assessment.
        if (legend.items.Count() == 0) {
            ShowNoDataLegend({KTools::String(kAssessmentTitle)}, legends);
        } else {
            legends.ShowPairLegend({KTools::String(kAssessmentTitle)}, legend.items, legend.colours);
            legends.Render();
        }
    } else if (q == 13 || q == 14) {
        PairPlot(cracks, q, options, display, legends);
    } else {
        ContourPlot(cracks, q, options, kUnitLabel, display, legends);
    }
    return true;
}

}  // namespace Viewer
