#pragma once
// The manager that turns a window showing x-y plots into a plot window: one entry per plot and
// the window's menu bar ("File", "Data", "Axes") built from one item table, with the manager as
// the target of every item. The command handlers and the option panels come with the plot
// window; this half adds plots and builds the menus. GUI thread only.
#include <fx.h>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"

class KELMXYPlot;

class PlotManager : public FX::FXObject {
    FXDECLARE(PlotManager)
public:
    /// One plot shown by the plot window.
    struct PlotParams {
        bool hasData = false;   ///< false until the plot is first given data
        bool reversed = false;  ///< the x direction is reversed ("Swap A-B")
        KTools::List<unsigned> curveFlags;
        KELMXYPlot* plot = nullptr;  ///< not owned
        KTools::List<KTools::List<KTools::UPair<double>>> curves;  ///< points of each curve as shown
        KTools::List<KTools::String> names;  ///< curve names, by input curve index
        KTools::List<double> values;

        PlotParams() = default;
        PlotParams(KELMXYPlot* plot, const KTools::List<KTools::String>& names);
        PlotParams(const PlotParams&) = default;
        PlotParams& operator=(const PlotParams&) = default;
        PlotParams(PlotParams&&) noexcept = default;
        /// Takes over the other entry's lists and leaves them empty.
        PlotParams& operator=(PlotParams&& other) noexcept;
    };

    /// Message ids of the menu items: the command numbers of the item table.
    enum {
        ID_EXPORT_PNG = 0,
        ID_EXPORT_JPG,
        ID_EXPORT_SVG,
        ID_CLOSE,
        ID_SWAP,
        ID_SELECT_DATA,
        ID_LEGEND,
        ID_INFO_BOX,
        ID_CONVERT_UNITS,
        ID_FORMAT_X,
        ID_FORMAT_Y,
        ID_LABELS,
    };

    PlotManager() = default;
    /// Deletes the menus it built (their panes and items). Must go before the window's
    /// application, which owns the panes' windows too.
    ~PlotManager() override;

    /// Appends an entry for `plot` (no curve names) and returns its index.
    int AddPlot(KELMXYPlot* plot);

    /// Builds the menu bar of `window` from the items whose bit is in `mask` (the two image
    /// exports, bits 0x1 and 0x2, always); menus without items are left out. A mask of 0 builds
    /// nothing. A second call replaces the menus of the first.
    void BuildMenus(FX::FXWindow* window, unsigned mask);

    const KTools::List<PlotParams>& Plots() const { return plots_; }
    FX::FXWindow* Parent() const { return parent_; }
    FX::FXMenuBar* MenuBar() const { return menuBar_; }

private:
    void DeleteMenus();

    FX::FXWindow* parent_ = nullptr;
    KTools::String menuTitles_[3];
    KTools::List<PlotParams> plots_;
    KTools::List<KTools::List<KTools::String>> plotTexts_;  ///< one string list per plot
    FX::FXMenuBar* menuBar_ = nullptr;
    KTools::List<FX::FXMenuTitle*> titles_;
    KTools::List<FX::FXMenuPane*> panes_;
};
