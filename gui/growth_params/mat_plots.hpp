#pragma once
// The material growth-rate plot window's content: MatPlotsN holds the parameter panel (one curve
// or a family of curves over temperatures, R-ratios or yield stresses, and the plot units) and
// the plot panel, a log-log plot of the model's rate curves redrawn on every change. The model
// and the record are borrowed and outlive the panels; the curves and their rules come from
// MatPlotRules (toolkit-free).
#include <memory>

#include <fx.h>

#include "gui/base/enable_groups.hpp"
#include "gui/growth_params/models/mat_plot_values.hpp"
#include "gui/growth_params/models/life_tables/units_codes.hpp"
#include "gui/base/plot_settings.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"

class GrowthModelData;
class KELEquation;
class KELFloatFieldObs;
class KELIntFieldObs;
class KELMXYPlot;
class KELCheckButtonObs;
class KELRadioButtonObs;

/// The choices of what to plot, with their ranges.
class MatPlotParamPanelN : public FX::FXVerticalFrame, public IntObserver, public DoubleObserver, public UnitsObserver {
    FXDECLARE(MatPlotParamPanelN)
protected:
    MatPlotParamPanelN() {}

public:
    MatPlotParamPanelN(FX::FXComposite* parent, const GrowthModelData* model, MatPlotParams* params,
                       FX::FXuint opts = 0);
    ~MatPlotParamPanelN() override;

    /// Tags 2, 5, 8: a maximum curve count changed.
    void Update(int value, int tag) override;
    /// Tags 0, 1, 3, 4, 6, 7: a limit changed.
    void Update(double value, int tag) override;
    /// Tag 9: the plot units changed.
    void Update(int newCode, int tag, int oldCode) override;

    /// Rebuilds the range labels and the fields' accepted ranges from the limits.
    void RefreshRanges();

    const GrowthModelData* model = nullptr;
    MatPlotParams* params = nullptr;
    // Rows the panel has (null where its flags leave the row out).
    KELFloatFieldObs* singleRField = nullptr;
    KELFloatFieldObs* singleYsField = nullptr;
    KELFloatFieldObs* singleTempField = nullptr;
    KELFloatFieldObs* minRField = nullptr;
    KELFloatFieldObs* maxRField = nullptr;
    KELIntFieldObs* rCountField = nullptr;
    KELFloatFieldObs* rTempField = nullptr;
    KELFloatFieldObs* minYsField = nullptr;
    KELFloatFieldObs* maxYsField = nullptr;
    KELIntFieldObs* ysCountField = nullptr;
    KELFloatFieldObs* ysTempField = nullptr;
    KELFloatFieldObs* minTempField = nullptr;
    KELFloatFieldObs* maxTempField = nullptr;
    KELIntFieldObs* tempCountField = nullptr;
    KELFloatFieldObs* tempRField = nullptr;
    KELFloatFieldObs* tempYsField = nullptr;
    KELRadioButtonObs* multiTempRadio = nullptr;
    KELCheckButtonObs* definedCheck = nullptr;
    // Range labels.
    KTools::List<KELEquation*> singleTempLabels;  ///< every "Temperature:" row's range
    KTools::List<KELEquation*> rRangeLabels;      ///< every "R-ratio:" row's range
    KELEquation* minRLabel = nullptr;
    KELEquation* maxRLabel = nullptr;
    KELEquation* rCountLabel = nullptr;
    KELEquation* ysCountLabel = nullptr;
    KELEquation* minTempLabel = nullptr;
    KELEquation* maxTempLabel = nullptr;
    KELEquation* tempCountLabel = nullptr;
    KTools::List<std::unique_ptr<KELEnableGroupBase>> groups;  ///< owned, deleted first

private:
    KELFloatFieldObs* RealRow(FX::FXComposite* grid, const char* label, ObsDouble* value, KELEquation** rangeLabel,
                              const KTools::String& rangeText);
    KELIntFieldObs* CountRow(FX::FXComposite* grid, ObsInt* value, KELEquation** rangeLabel, int maximum);
    void ModeRows(FX::FXWindow* a, FX::FXWindow* b, FX::FXWindow* c, int mode);
    KTools::List<FX::FXWindow*> rowsOf_[3];
    KTools::List<FX::FXWindow*> temperatureRows_;  ///< the "Temperature:" rows' widgets
    KTools::List<FX::FXWindow*> tempFamilyRows_;   ///< the temperature family's own rows
};

/// The plot of the current choice.
class MatPlotsNPanel : public FX::FXVerticalFrame,
                       public IntObserver,
                       public DoubleObserver,
                       public BoolObserver,
                       public UnitsObserver {
    FXDECLARE(MatPlotsNPanel)
protected:
    MatPlotsNPanel() {}

public:
    MatPlotsNPanel(FX::FXComposite* parent, const GrowthModelData* model, MatPlotParams* params, FX::FXuint opts = 0);
    ~MatPlotsNPanel() override;

    void Update(int value, int tag) override;
    void Update(double value, int tag) override;
    void Update(bool value, int tag) override;
    void Update(int newCode, int tag, int oldCode) override;

    /// Recomputes the curves; when that works the plot shows them, else it keeps its picture.
    void Redraw();

    const GrowthModelData* model = nullptr;
    MatPlotParams* params = nullptr;
    MatPlotSeries series;  ///< the last computation
    KELMXYPlot* plot = nullptr;

private:
    void Watch(bool add);
    PlotSettings Settings(const PlotSettings& base) const;
};

/// The two panels side by side (a model with a choice of temperature, R or yield stress), or
/// the plot over the plot units.
class MatPlotsN : public FX::FXHorizontalFrame {
    FXDECLARE(MatPlotsN)
protected:
    MatPlotsN() {}

public:
    MatPlotsN(FX::FXComposite* parent, const GrowthModelData* model, MatPlotParams* params, FX::FXuint opts = 0);

    const GrowthModelData* model = nullptr;
    MatPlotParams* params = nullptr;
    MatPlotParamPanelN* paramPanel = nullptr;
    MatPlotsNPanel* plotPanel = nullptr;
};

/// The "Material model" pop-up for `model` with the plot flags `flags`, run modally over `owner`.
void ShowMaterialPlot(FX::FXWindow* owner, const GrowthModelData& model, int flags);
