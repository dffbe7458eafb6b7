#pragma once
// The manager that turns a window showing x-y plots into a plot window: one entry per plot, the
// window's menu bar ("File", "Data", "Axes") built from one item table with the manager as the
// target of every item, and the items' commands on the current plot: image export (PNG, JPEG),
// Swap A-B, legend and information box, axis formats, labels, closing the owner and unit
// conversion, which goes to the host. The data rules are the toolkit-free ones of
// gui/base/plot_params.hpp. GUI thread only.
#include <fx.h>

#include "gui/base/plot_params.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"

class KELMXYPlot;

/// The host's side of "Convert Units...".
class PlotConvUnitsDelagate {
public:
    virtual ~PlotConvUnitsDelagate() = default;
    virtual void ConvertUnits() = 0;
};

class PlotManager : public FX::FXObject {
    FXDECLARE(PlotManager)
public:
    /// One plot shown by the plot window.
    using PlotParams = ::PlotParams;

    /// Message ids of the menu items: the command numbers of the item table.
    enum {
        ID_EXPORT_PNG = static_cast<int>(PlotCommand::ExportPng),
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

    /// index < 0: every menu title disabled, the current index kept; else the titles enabled
    /// and `index` current.
    void SetCurrentPlot(int index);
    /// The first title line of the current plot.
    void SetPlotTitle(const KTools::String& title);
    /// New curves for the current plot (the rules of PlotSetData).
    void SetPlotData(const PlotCurveData& curves, const KTools::String& xLabel, const KTools::String& yLabel,
                     const KTools::List<KTools::String>& names);

    /// Writes the current plot to `path` as PNG (`png` true) or JPEG, at twice its size unless
    /// the double-size setting is on. On failure shows "Error writing file (%s)" and removes what
    /// was written; answers whether the file was written.
    bool ExportImage(const KTools::String& path, bool png);

    const KTools::List<PlotParams>& Plots() const { return plots_; }
    FX::FXWindow* Parent() const { return parent_; }
    FX::FXMenuBar* MenuBar() const { return menuBar_; }
    int Current() const { return current_; }
    /// The menu titles of the bar, in bar order.
    const KTools::List<FX::FXMenuTitle*>& Titles() const { return titles_; }

    long onCmdExport(FX::FXObject*, FX::FXSelector, void*);
    long onCmdClose(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSwap(FX::FXObject*, FX::FXSelector, void*);
    long onCmdBoxOptions(FX::FXObject*, FX::FXSelector, void*);
    long onCmdConvertUnits(FX::FXObject*, FX::FXSelector, void*);
    long onCmdAxisOptions(FX::FXObject*, FX::FXSelector, void*);
    long onCmdLabels(FX::FXObject*, FX::FXSelector, void*);

    FX::FXTopWindow* owner = nullptr;  ///< closed by "Close"; may be null
    bool modal = false;                ///< the owner is a modal dialog
    KTools::List<KTools::String> informationLines;  ///< shown in the information box
    PlotConvUnitsDelagate* unitsDelegate = nullptr;  ///< receives "Convert Units..."; may be null

private:
    void DeleteMenus();
    /// The current entry, or null when there is none (no plot, index out of range, no widget).
    PlotParams* CurrentEntry();
    /// Gives `settings` (and, when given, `curves`) to the plot and redraws it.
    static void Refresh(KELMXYPlot& plot, const PlotSettings& settings, KTools::List<PlotCurve>* curves);

    FX::FXWindow* parent_ = nullptr;
    int current_ = 0;
    KTools::String menuTitles_[3];
    KTools::List<PlotParams> plots_;
    KTools::List<KTools::List<KTools::String>> plotTexts_;  ///< one string list per plot
    FX::FXMenuBar* menuBar_ = nullptr;
    KTools::List<FX::FXMenuTitle*> titles_;
    KTools::List<FX::FXMenuPane*> panes_;
};
