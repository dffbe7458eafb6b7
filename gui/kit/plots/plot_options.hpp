#pragma once
// The option pages of the plot window, each shown in a dialog by PlotManager: the format of one
// axis (AxisOptions, which also redraws the plot while its values change), the plot and axis
// labels (EditLabels) and the legend or information-box choice (InfoLegend). The plot is borrowed
// and must outlive the page; the value rules are those of gui/base/plot_params.hpp.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/base/plot_params.hpp"
#include "gui/base/plot_settings.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class KELMXYPlot;

class AxisOptions : public KELDialogPanel, public IntObserver, public DoubleObserver, public BoolObserver {
    FXDECLARE(AxisOptions)
public:
    AxisOptions(FX::FXComposite* parent, KELMXYPlot* plot, bool isX);
    ~AxisOptions() override;

    /// The panel's nine values from `settings` for its axis; `settings` becomes the working copy.
    void LoadSettings(const PlotSettings& settings);
    /// The nine values into `settings` for the panel's axis.
    void StoreSettings(PlotSettings& settings);

    void Update(int value, int tag) override;
    void Update(double value, int tag) override;
    void Update(bool value, int tag) override;

    ObsInt maximumMode, minimumMode, majorUnitMode;
    ObsDouble maximum, minimum, majorUnit;
    ObsInt minorTicks;
    ObsBool majorLines, minorLines;

protected:
    AxisOptions() = default;

private:
    /// The panel's values shown in the plot at once; the panel then reloads what the plot made.
    void ApplyLive();

    KELMXYPlot* plot_ = nullptr;
    bool isX_ = true;
    PlotSettings working_;
    bool loaded_ = false;
    ObsRegistrations registrations_;
};

class EditLabels : public KELDialogPanel {
    FXDECLARE(EditLabels)
public:
    EditLabels(FX::FXComposite* parent, KELMXYPlot* plot);

    void LoadSettings(const PlotSettings& settings);
    void StoreSettings(PlotSettings& settings);

    ObsString title, xLabel, yLabel;

protected:
    EditLabels() = default;

private:
    KELMXYPlot* plot_ = nullptr;
};

class InfoLegend : public KELDialogPanel {
    FXDECLARE(InfoLegend)
public:
    InfoLegend(FX::FXComposite* parent, KELMXYPlot* plot, const KTools::String& checkLabel);
    ~InfoLegend() override;
    /// Makes the position pictures on the display with the page.
    void create() override;

    ObsBool shown;
    ObsInt position;

protected:
    InfoLegend() = default;

private:
    KELMXYPlot* plot_ = nullptr;
    FX::FXIcon* icons_[9] = {};
};
