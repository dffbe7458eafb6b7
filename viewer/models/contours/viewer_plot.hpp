#pragma once
// The redraw of every loaded crack for one plot quantity: each crack's display group emptied and
// refilled with the extras the plot options ask for, then the surface, summary assessment,
// load-pair or contour plot of the quantity, and the legend of the plot through a seam that the
// main window fills with its floating legend windows. Every plot but the plain surface has a
// legend: its scale, its rows of colours, or its title over "no data".
#include "display/display_manager.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "viewer/models/crack_post.hpp"
#include "viewer/models/viewer_options.hpp"

namespace Viewer {

/// What a plot asks of the legends over the 3-D view.
class PlotLegendSink {
public:
    virtual ~PlotLegendSink() = default;
    /// Removes the contour and the pair legend (the first crack's).
    virtual void DeleteLegends() = 0;
    /// A new contour legend: one title line, the level labels (empty when no shown crack has a
    /// value of the quantity), one opaque colour per band and the contour-lines flag.
    virtual void ShowContourLegend(const KTools::String& title, const KTools::List<double>& labels,
                                   const KTools::List<Rgba>& colours, bool lines) = 0;
    /// A new row legend (the load pairs, the risk bands): its title lines and one row per item
    /// with its colour. Rows without colours are the legend of a plot with nothing to show: the
    /// words alone, with no sample of a colour nothing is drawn in.
    virtual void ShowPairLegend(const KTools::List<KTools::String>& titles, const KTools::List<KTools::String>& items,
                                const KTools::List<Rgba>& colours) = 0;
    /// Renders the display.
    virtual void Render() = 0;
};

/// Redraws every crack for plot quantity `quantity` and makes it `currentQuantity`. Nothing at
/// all (false) when no crack is loaded. `kUnitLabel` follows the title of quantity 1.
bool PlotCracks(const KTools::List<CrackPost>& cracks, int quantity, int& currentQuantity, const ViewerOptions& options,
                const KTools::String& kUnitLabel, KELView::DisplayManager& display, PlotLegendSink& legends);

/// The pair legend's title lines for quantity 13 (LCF) or 14 (HCF).
KTools::List<KTools::String> PairLegendTitles(int quantity);

}  // namespace Viewer
