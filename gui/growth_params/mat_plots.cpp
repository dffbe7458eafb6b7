/*
 * Builds the material plot window: a panel of parameters and a log-log plot, both working on one
 * MatPlotParams record. The fields write to the record's observables; the plot panel watches these
 * and recomputes its curves, while the parameter panel watches the limits, maximum counts and
 * units and renews its labels and field ranges. The record's flags decide which rows exist, so
 * many widget pointers stay null. MatPlotsN prepares the record before it creates either panel.
 * Model and record are held by pointer and must outlive the panels, whose destructors take their
 * observers off the record.
 */
#include "gui/growth_params/mat_plots.hpp"

#include "fracture/rates/growth_model_data.hpp"
#include "gui/base/enable_groups.hpp"
#include "gui/growth_params/units_panels.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_equation.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

using namespace FX;
using KTools::String;
namespace Plot = MatPlotRules;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// Tags of the parameter panel's watches.
enum Tag {
    // Only the three maximum-count tags are told apart, in Update(int, int). The limit watches all
    // lead to a full refresh, and the units watch arrives in an overload of its own.
    kLowerTemp = 0,
    kUpperTemp = 1,
    kMaxTempCurves = 2,
    kLowerR = 3,
    kUpperR = 4,
    kMaxRCurves = 5,
    kLowerYs = 6,
    kUpperYs = 7,
    kMaxYsCurves = 8,
    kUnits = 9,
};

const char* const kYsRange = "(Ys > 0)";

}  // namespace

// ---- MatPlotParamPanelN ----

FXIMPLEMENT(MatPlotParamPanelN, FXVerticalFrame, nullptr, 0)

KELFloatFieldObs* MatPlotParamPanelN::RealRow(FXComposite* grid, const char* label, ObsDouble* value,
                                              KELEquation** rangeLabel, const String& rangeText)
{
    // Adds exactly three children, label, field and range text, to fill one row of the
    // three-column matrix. One more or one fewer would shift all the rows after it.
    new FXLabel(grid, Tr(label));
    auto* field = new KELFloatFieldObs(value, grid, 10);
    auto* range = new KELEquation(grid, rangeText);
    // Callers pass null when the range text is fixed, as for the yield stress, and no later
    // refresh has to reach it.
    if (rangeLabel != nullptr) *rangeLabel = range;
    return field;
}

// The range label is always handed back, because the permitted number of curves can change while
// the panel is open. As in RealRow, three children make one row.
KELIntFieldObs* MatPlotParamPanelN::CountRow(FXComposite* grid, ObsInt* value, KELEquation** rangeLabel, int maximum)
{
    new FXLabel(grid, Tr("Num curves:"));
    auto* field = new KELIntFieldObs(value, grid, 10);
    *rangeLabel = new KELEquation(grid, Plot::CountLabel(maximum));
    return field;
}

MatPlotParamPanelN::MatPlotParamPanelN(FXComposite* parent, const GrowthModelData* plotted, MatPlotParams* record,
                                       FXuint opts)
    : FXVerticalFrame(parent, opts), model(plotted), params(record)
{
    MatPlotParams& p = *params;
    // The flags are read once, here. Changing them later does not add or remove rows.
    const int f = p.flags;
    const bool withT = (f & MatPlotParams::kTemperature) != 0;
    const bool withR = (f & MatPlotParams::kRatio) != 0;
    const bool withYs = (f & MatPlotParams::kYieldStress) != 0;
    const auto grid = [this](FXComposite* into) {
        auto* row = new FXHorizontalFrame(into, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        new FXFrame(row, LAYOUT_FIX_WIDTH, 0, 0, 20, 0);
        return new FXMatrix(row, 3, MATRIX_BY_COLUMNS, 0, 0, 0, 0, 0, 0, 0, 0);
    };
    // Every widget of a row goes into the group of its radio; "Temperature:" rows also need the
    // temperature choice.
    const auto rowWidgets = [](FXMatrix* m, int from) {
        // Collects the children from index from onwards. Rows are told apart only by the order in
        // which they were added, so each caller notes the child count before it adds the row it
        // wants to pick out.
        KTools::List<FXWindow*> widgets;
        int i = 0;
        for (FXWindow* w = m->getFirst(); w != nullptr; w = w->getNext(), ++i)
            if (i >= from) widgets.Append(w);
        return widgets;
    };

    // The pairs are tested before the single kinds, because a single test would match them too:
    // with temperature and R-ratio both set, testing temperature first would give "Single
    // temperature" and leave the R-ratio out of the title.
    const char* singleText = nullptr;
    if (withT && withR) singleText = "Single R-ratio and temperature";
    else if (withT && withYs) singleText = "Single yield stress and temperature";
    else if (withT) singleText = "Single temperature";
    else if (withR) singleText = "Single R-ratio";
    else if (withYs) singleText = "Single yield stress";

    // With none of the three flags set there is nothing to choose, and the panel ends up with the
    // units row alone.
    if (singleText != nullptr) {
        new KELRadioButtonObs(&p.plotMode, 0, this, Tr(singleText));
        FXMatrix* m = grid(this);
        KELEquation* label = nullptr;
        if (withR) {
            singleRField = RealRow(m, "R-ratio:", &p.singleR, &label, Plot::RRangeLabel(p));
            rRangeLabels.Append(label);
        }
        if (withYs) singleYsField = RealRow(m, "Yield Stress:", &p.singleYieldStress, nullptr, kYsRange);
        // With an R-ratio row already in the grid this is 3, so the temperature row is picked out
        // as children 3 to 5.
        const int before = m->numChildren();
        if (withT) {
            singleTempField = RealRow(m, "Temperature:", &p.singleTemperature, &label, Plot::TemperatureRangeLabel(p));
            singleTempLabels.Append(label);
            // The temperature widgets are entered in temperatureRows_ and, below, in rowsOf_ as
            // well; the enable groups later use the first list to split the second.
            for (FXWindow* w : rowWidgets(m, before)) temperatureRows_.Append(w);
        }
        for (FXWindow* w : rowWidgets(m, 0)) rowsOf_[0].Append(w);
    }
    if (withR) {
        // Plot mode 2 stands for the family over R-ratio here and for the family over yield stress
        // below. The index into rowsOf_ is the plot mode.
        new KELRadioButtonObs(&p.plotMode, 2, this, Tr("Multiple R-ratios"));
        FXMatrix* m = grid(this);
        minRField = RealRow(m, "Minimum R:", &p.minR, &minRLabel, Plot::MinRLabel(p));
        maxRField = RealRow(m, "Maximum R:", &p.maxR, &maxRLabel, Plot::MaxRLabel(p));
        rCountField = CountRow(m, &p.rCurves, &rCountLabel, p.maxRCurves.Get());
        const int before = m->numChildren();
        if (withT) {
            KELEquation* label = nullptr;
            // Bound to the same singleTemperature as the row under the first radio, so a
            // temperature typed in one mode carries over to the other.
            rTempField = RealRow(m, "Temperature:", &p.singleTemperature, &label, Plot::TemperatureRangeLabel(p));
            singleTempLabels.Append(label);
            for (FXWindow* w : rowWidgets(m, before)) temperatureRows_.Append(w);
        }
        for (FXWindow* w : rowWidgets(m, 0)) rowsOf_[2].Append(w);
    }
    if (withYs) {
        new KELRadioButtonObs(&p.plotMode, 2, this, Tr("Multiple yield stresses"));
        FXMatrix* m = grid(this);
        minYsField = RealRow(m, "Minimum Ys:", &p.minYieldStress, nullptr, kYsRange);
        maxYsField = RealRow(m, "Maximum Ys:", &p.maxYieldStress, nullptr, kYsRange);
        ysCountField = CountRow(m, &p.yieldStressCurves, &ysCountLabel, p.maxYieldStressCurves.Get());
        const int before = m->numChildren();
        KELEquation* label = nullptr;
        ysTempField = RealRow(m, "Temperature:", &p.singleTemperature, &label, Plot::TemperatureRangeLabel(p));
        singleTempLabels.Append(label);
        for (FXWindow* w : rowWidgets(m, before)) temperatureRows_.Append(w);
        for (FXWindow* w : rowWidgets(m, 0)) rowsOf_[2].Append(w);
    }
    KTools::List<FXWindow*> tempOthers;
    if (withT) {
        multiTempRadio = new KELRadioButtonObs(&p.plotMode, 1, this, Tr("Multiple temperatures"));
        // With the default-temperatures flag set, the check button is not created and definedCheck
        // is tested for null further down.
        if ((f & MatPlotParams::kDefaultTemperatures) == 0) {
            auto* row = new FXHorizontalFrame(this, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            new FXFrame(row, LAYOUT_FIX_WIDTH, 0, 0, 20, 0);
            definedCheck = new KELCheckButtonObs(&p.definedTemperatures, row, Tr("Plot for defined model temperatures"));
        }
        FXMatrix* m = grid(this);
        minTempField = RealRow(m, "Minimum Temp:", &p.minTemperature, &minTempLabel, Plot::MinTemperatureLabel(p));
        maxTempField = RealRow(m, "Maximum Temp:", &p.maxTemperature, &maxTempLabel, Plot::MaxTemperatureLabel(p));
        tempCountField = CountRow(m, &p.temperatureCurves, &tempCountLabel, p.maxTemperatureCurves.Get());
        // The three rows of the temperature family make 9 children, so an R-ratio or yield stress
        // row starts at index 9. The two sets are kept apart because only the family's rows are
        // greyed when the model's defined temperatures are plotted; the R-ratio is still needed
        // then.
        const int family = m->numChildren();
        for (FXWindow* w : rowWidgets(m, 0)) tempFamilyRows_.Append(w);
        KELEquation* label = nullptr;
        if (withR) {
            tempRField = RealRow(m, "R-ratio:", &p.singleR, &label, Plot::RRangeLabel(p));
            rRangeLabels.Append(label);
        }
        if (withYs) tempYsField = RealRow(m, "Yield stress:", &p.singleYieldStress, nullptr, kYsRange);
        for (FXWindow* w : rowWidgets(m, family)) tempOthers.Append(w);
    }

    auto* unitsRow = new FXHorizontalFrame(this, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(unitsRow, Tr("Plot units:"));
    new UnitsDisplay(&p.plotUnits, "", unitsRow);

    // Enable groups: a row follows its radio; a "Temperature:" row also the temperature choice;
    // the temperature family's own rows also the check button being off.
    auto andGroup = [this, &p](int mode) {
        // The list takes ownership, and the raw pointer returned is only for adding conditions and
        // widgets. The group lives until the destructor clears the list.
        auto* g = new KELEnableAndGroupObs();
        g->AddIntCondition(p.plotMode, mode);
        groups.Append(std::unique_ptr<KELEnableGroupBase>(g));
        return g;
    };
    const auto isTempRow = [this](FXWindow* w) {
        for (FXWindow* t : temperatureRows_)
            if (t == w) return true;
        return false;
    };
    // Mode 1 is left out because its rows need further conditions and are grouped below. If the
    // flags left a mode without rows, its groups simply stay empty.
    for (int mode : {0, 2}) {
        KELEnableAndGroupObs* plain = andGroup(mode);
        KELEnableAndGroupObs* temp = andGroup(mode);
        temp->AddBoolCondition(p.temperatureChoice);
        // Each widget goes into just one of the two groups, so that two groups never set the same
        // widget to different states.
        for (FXWindow* w : rowsOf_[mode]) (isTempRow(w) ? temp : plain)->AddWidget(w);
    }
    if (withT) {
        // This radio follows the temperature choice alone. If it also depended on plot mode 1, it
        // would be greyed until that mode was chosen, and the user could not choose it.
        auto* radio = new KELEnableGroupObs(p.temperatureChoice);
        groups.Append(std::unique_ptr<KELEnableGroupBase>(radio));
        radio->AddWidget(multiTempRadio);
        // Applies the present value at once instead of waiting for the next change.
        radio->Update(p.temperatureChoice.Get(), -1);
        KELEnableAndGroupObs* others = andGroup(1);
        others->AddBoolCondition(p.temperatureChoice);
        for (FXWindow* w : tempOthers) others->AddWidget(w);
        KELEnableAndGroupObs* family = andGroup(1);
        family->AddBoolCondition(p.temperatureChoice);
        for (FXWindow* w : tempFamilyRows_) family->AddWidget(w);
        if (definedCheck != nullptr) {
            // The check button gets a group apart from the family's rows: it has to stay usable
            // while it is on, or it could not be switched off again.
            KELEnableAndGroupObs* check = andGroup(1);
            check->AddBoolCondition(p.temperatureChoice);
            check->AddWidget(definedCheck);
            auto* notDefined = new KELEnableNotGroupObs(p.definedTemperatures);
            groups.Append(std::unique_ptr<KELEnableGroupBase>(notDefined));
            // The whole group is made a child, so the family's rows still need mode 1 and the
            // temperature choice in addition to the check button being off.
            notDefined->AddChildGroup(family);
        }
    }

    // The casts select the observer base that matches the type of the value. Each registration
    // from here on needs its counterpart in the destructor.
    p.lowerTemperatureLimit.AddObserver(static_cast<DoubleObserver*>(this), kLowerTemp);
    p.upperTemperatureLimit.AddObserver(static_cast<DoubleObserver*>(this), kUpperTemp);
    p.maxTemperatureCurves.AddObserver(static_cast<IntObserver*>(this), kMaxTempCurves);
    p.lowerRLimit.AddObserver(static_cast<DoubleObserver*>(this), kLowerR);
    p.upperRLimit.AddObserver(static_cast<DoubleObserver*>(this), kUpperR);
    p.maxRCurves.AddObserver(static_cast<IntObserver*>(this), kMaxRCurves);
    p.lowerYieldStressLimit.AddObserver(static_cast<DoubleObserver*>(this), kLowerYs);
    p.upperYieldStressLimit.AddObserver(static_cast<DoubleObserver*>(this), kUpperYs);
    p.maxYieldStressCurves.AddObserver(static_cast<IntObserver*>(this), kMaxYsCurves);
    p.plotUnits.AddObserver(this, kUnits);
    // The limits were set before the observers were attached, so the fields are given their ranges
    // once by hand.
    RefreshRanges();
    // Comes after the groups are wired, so the panel opens on the first radio with only that
    // mode's rows enabled.
    p.plotMode.Set(0);
}

MatPlotParamPanelN::~MatPlotParamPanelN()
{
    // The groups point to child widgets, which the FOX base class deletes only after this body, so
    // they are dropped while those widgets still exist.
    groups.Clear();
    MatPlotParams& p = *params;
    // The record outlives the panel; an observer left on it would be called after the panel is
    // gone.
    p.lowerTemperatureLimit.RemoveObserver(this);
    p.upperTemperatureLimit.RemoveObserver(this);
    p.maxTemperatureCurves.RemoveObserver(this);
    p.lowerRLimit.RemoveObserver(this);
    p.upperRLimit.RemoveObserver(this);
    p.maxRCurves.RemoveObserver(this);
    p.lowerYieldStressLimit.RemoveObserver(this);
    p.upperYieldStressLimit.RemoveObserver(this);
    p.maxYieldStressCurves.RemoveObserver(this);
    p.plotUnits.RemoveObserver(this);
}

// Called when a maximum number of curves changes. The tag selects the row, and any tag other than
// the temperature and R-ratio ones means yield stress. With kMaxRCurves and a value of 8, for
// instance, the R-ratio count accepts 2 to 8. A row that the flags left out has null pointers and
// is skipped.
void MatPlotParamPanelN::Update(int value, int tag)
{
    KELEquation* label = tag == kMaxTempCurves ? tempCountLabel : tag == kMaxRCurves ? rCountLabel : ysCountLabel;
    KELIntFieldObs* field = tag == kMaxTempCurves ? tempCountField : tag == kMaxRCurves ? rCountField : ysCountField;
    if (label != nullptr) label->SetEquation(Plot::CountLabel(value));
    if (field != nullptr) field->SetRange(2, value);
}

// Value and tag are ignored, since one limit can appear in several labels and fields; all of them
// are read again from the record.
void MatPlotParamPanelN::Update(double, int) { RefreshRanges(); }

void MatPlotParamPanelN::Update(int newCode, int, int oldCode)
{
    // The record is converted first, so that the refresh reads limits already expressed in the new
    // units.
    Plot::ChangeUnits(*params, oldCode, newCode);
    RefreshRanges();
}

// Brings every label and field range in line with the record. It may be called at any time and
// repeatedly, as it only reads the record, and it passes over rows that were not created.
void MatPlotParamPanelN::RefreshRanges()
{
    const MatPlotParams& p = *params;
    const double tLow = p.lowerTemperatureLimit.Get();
    const double tHigh = p.upperTemperatureLimit.Get();
    const double yLow = p.lowerYieldStressLimit.Get();
    const double yHigh = p.upperYieldStressLimit.Get();
    for (KELEquation* label : singleTempLabels) label->SetEquation(Plot::TemperatureRangeLabel(p));
    for (KELEquation* label : rRangeLabels) label->SetEquation(Plot::RRangeLabel(p));
    if (minTempLabel != nullptr) minTempLabel->SetEquation(Plot::MinTemperatureLabel(p));
    if (maxTempLabel != nullptr) maxTempLabel->SetEquation(Plot::MaxTemperatureLabel(p));
    if (minRLabel != nullptr) minRLabel->SetEquation(Plot::MinRLabel(p));
    if (maxRLabel != nullptr) maxRLabel->SetEquation(Plot::MaxRLabel(p));
    if (tempCountLabel != nullptr) tempCountLabel->SetEquation(Plot::CountLabel(p.maxTemperatureCurves.Get()));
    if (rCountLabel != nullptr) rCountLabel->SetEquation(Plot::CountLabel(p.maxRCurves.Get()));
    if (ysCountLabel != nullptr) ysCountLabel->SetEquation(Plot::CountLabel(p.maxYieldStressCurves.Get()));

    // A half degree of slack around the temperature limits, as a typed value may be rounded.
    if (singleTempField != nullptr) singleTempField->SetRange(tLow - 0.5, tHigh + 0.5);
    // The minimum field is bounded only from below and the maximum field only from above: limits
    // of 20 and 300 accept a minimum from 19.5 and a maximum up to 300.5.
    if (minTempField != nullptr) minTempField->SetMin(tLow - 0.5);
    if (maxTempField != nullptr) maxTempField->SetMax(tHigh + 0.5);
    if (rTempField != nullptr) rTempField->SetRange(tLow, tHigh);
    if (ysTempField != nullptr) ysTempField->SetRange(tLow, tHigh);
    if (singleYsField != nullptr) singleYsField->SetMin(yLow);
    if (minYsField != nullptr) minYsField->SetMin(yLow);
    if (maxYsField != nullptr) maxYsField->SetRange(yLow, yHigh);
    if (tempYsField != nullptr) tempYsField->SetMinExclusive(yLow);
    if (singleRField != nullptr) singleRField->SetRange(p.lowerRLimit.Get(), p.upperRLimit.Get());
    if (tempRField != nullptr) tempRField->SetRange(p.lowerRLimit.Get(), p.upperRLimit.Get());
    if (minRField != nullptr) minRField->SetMin(p.lowerRLimit.Get());
    if (maxRField != nullptr) maxRField->SetMax(p.upperRLimit.Get());
    if (tempCountField != nullptr) tempCountField->SetRange(2, p.maxTemperatureCurves.Get());
    if (rCountField != nullptr) rCountField->SetRange(2, p.maxRCurves.Get());
    if (ysCountField != nullptr) ysCountField->SetRange(2, p.maxYieldStressCurves.Get());
}

// ---- MatPlotsNPanel ----

FXIMPLEMENT(MatPlotsNPanel, FXVerticalFrame, nullptr, 0)

namespace {

// Joins curves and labels by index, so the picture must hold a label for each of its curves.
KTools::List<PlotCurve> PlotCurves(const MatPlotPicture& picture)
{
    KTools::List<PlotCurve> curves;
    for (int i = 0; i < picture.curves.Count(); ++i) {
        PlotCurve curve;
        curve.points = picture.curves[i];
        curve.name = picture.labels[i];
        curves.Append(curve);
    }
    return curves;
}

}  // namespace

MatPlotsNPanel::MatPlotsNPanel(FXComposite* parent, const GrowthModelData* plotted, MatPlotParams* record, FXuint opts)
    : FXVerticalFrame(parent, opts, 0, 0, 0, 0, 0, 0, 0, 0), model(plotted), params(record)
{
    // If nothing can be computed, the plot is still created, with no curves, because Redraw needs
    // an existing plot to fill after a later change.
    const bool computed = Plot::Compute(*params, *model, series);
    const MatPlotPicture picture = computed ? Plot::Everything(series) : MatPlotPicture();
    // Must follow Compute, since Settings takes its info lines from the series.
    PlotSettings settings = Settings(PlotSettings());
    if (picture.legend) settings.flags |= PlotFlag::kLegend;
    // The size is read once, here, so a change of the setting shows only in the next window.
    const int size = KTools::Settings::Instance().ReadBool("SETTINGS", "doublesize") ? 1024 : 512;
    plot = new KELMXYPlot(this, settings, PlotCurves(picture), nullptr, 0,
                          FXuint(LAYOUT_FIX_WIDTH) | LAYOUT_FIX_HEIGHT, 0, 0, size, size);
    // Watching starts last, because a notification leads to Redraw, which uses the plot without
    // testing it for null.
    Watch(true);
}

MatPlotsNPanel::~MatPlotsNPanel() { Watch(false); }

// Adding and removing go through the same lists, so a parameter entered here is also taken off
// again in the destructor. The limits and maximum counts are not watched, as changing them alone
// does not redraw the curves.
void MatPlotsNPanel::Watch(bool add)
{
    MatPlotParams& p = *params;
    ObsInt* ints[] = {&p.plotMode, &p.temperatureCurves, &p.rCurves, &p.yieldStressCurves};
    ObsDouble* doubles[] = {&p.singleTemperature, &p.singleR,       &p.singleYieldStress, &p.minTemperature,
                            &p.maxTemperature,    &p.minR,          &p.maxR,              &p.minYieldStress,
                            &p.maxYieldStress};
    // The tag is -1 throughout, because the Update overloads do not look at it.
    for (ObsInt* v : ints) add ? v->AddObserver(static_cast<IntObserver*>(this), -1) : v->RemoveObserver(this);
    for (ObsDouble* v : doubles) add ? v->AddObserver(static_cast<DoubleObserver*>(this), -1) : v->RemoveObserver(this);
    if (add) {
        p.definedTemperatures.AddObserver(static_cast<BoolObserver*>(this), -1);
        p.plotUnits.AddObserver(this, -1);
    } else {
        p.definedTemperatures.RemoveObserver(this);
        p.plotUnits.RemoveObserver(this);
    }
}

// Which value changed does not matter: Redraw computes from the whole record each time.
void MatPlotsNPanel::Update(int, int) { Redraw(); }
void MatPlotsNPanel::Update(double, int) { Redraw(); }
void MatPlotsNPanel::Update(bool, int) { Redraw(); }
void MatPlotsNPanel::Update(int, int, int) { Redraw(); }

// Starts from base and overrides only what the material plot dictates, namely fonts, axis titles,
// log axes and info box. Redraw passes the plot's current settings, so everything else in them
// survives a redraw.
PlotSettings MatPlotsNPanel::Settings(const PlotSettings& base) const
{
    PlotSettings settings = base;
    const String font = KTools::Settings::Instance().ReadString("prog_defs", "plot font");
    settings.titleFont = font;
    settings.axisFont = font;
    Plot::AxisLabels(params->flags, params->plotUnits.Get(), settings.xTitle, settings.yTitle);
    settings.flags |= PlotFlag::kLogX | PlotFlag::kLogY;
    // The legend is always switched off here. The caller switches it on again afterwards if the
    // picture asks for it, so a legend from an earlier picture does not linger.
    settings.flags &= ~PlotFlag::kLegend;
    settings.infoLines = series.info;
    // Both branches are needed, as base may still carry the info box of the previous drawing.
    if (series.info.Count() > 0)
        settings.flags |= PlotFlag::kInfoBox;
    else
        settings.flags &= ~PlotFlag::kInfoBox;
    return settings;
}

void MatPlotsNPanel::Redraw()
{
    // Computes into a local series, so that a failure, for example halfway through an edit, leaves
    // the stored series and the drawing in agreement.
    MatPlotSeries fresh;
    if (!Plot::Compute(*params, *model, fresh)) return;  // the plot keeps its picture
    // Has to precede the call of Settings, which reads the info lines from the stored series.
    series = fresh;
    const MatPlotPicture picture = Plot::Take(series);
    PlotSettings settings = Settings(plot->Settings());
    if (picture.legend) settings.flags |= PlotFlag::kLegend;
    // Settings and curves are both replaced before the layout and the transform are computed from
    // them; update() then only marks the window for repainting.
    plot->SetSettings(settings);
    plot->curves = PlotCurves(picture);
    plot->ComputeLayout();
    plot->UpdateTransform();
    plot->update();
}

// ---- MatPlotsN ----

FXIMPLEMENT(MatPlotsN, FXHorizontalFrame, nullptr, 0)

MatPlotsN::MatPlotsN(FXComposite* parent, const GrowthModelData* plotted, MatPlotParams* record, FXuint opts)
    : FXHorizontalFrame(parent, opts, 0, 0, 0, 0, 0, 0, 0, 0), model(plotted), params(record)
{
    // Runs before either panel is created, because their constructors already read limits, maximum
    // counts and parameter values from the record.
    Plot::Prepare(*params, *model);
    const int choices = MatPlotParams::kTemperature | MatPlotParams::kRatio | MatPlotParams::kYieldStress;
    // One flag is enough to put the parameters beside the plot. With none, only the units row
    // remains and goes below it; the children are laid out in the order of creation, so the plot
    // is created first in that branch.
    if ((params->flags & choices) != 0) {
        auto* raised = new FXHorizontalFrame(this, FRAME_RAISED, 0, 0, 0, 0, 10, 10, 10, 10);
        paramPanel = new MatPlotParamPanelN(raised, model, params);
        auto* sunken = new FXVerticalFrame(raised, FRAME_SUNKEN, 0, 0, 0, 0, 0, 0, 0, 0);
        plotPanel = new MatPlotsNPanel(sunken, model, params);
    } else {
        auto* column = new FXVerticalFrame(this, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        auto* sunken = new FXVerticalFrame(column, FRAME_SUNKEN, 0, 0, 0, 0, 0, 0, 0, 0);
        plotPanel = new MatPlotsNPanel(sunken, model, params);
        paramPanel = new MatPlotParamPanelN(column, model, params);
    }
}

void ShowMaterialPlot(FXWindow* owner, const GrowthModelData& model, int flags)
{
    // Declared before the frame and therefore destroyed after it, so the panels can still remove
    // their observers from the record while the frame is taken down.
    MatPlotParams params;
    // The flags must be set before MatPlotsN is created, as they decide its layout and rows.
    params.flags = flags;
    KELPopupFrame frame(owner, Tr("Material model"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10,
                        10, 10);
    frame.contentFrame->setVSpacing(10);
    // The content frame owns the new widget. Passing the address of the caller's model is sound
    // because the call does not return until the dialog is closed.
    new MatPlotsN(frame.contentFrame, &model, &params);
    // The result is not used: the window only displays, and the parameters are dropped with it.
    UiPrompter::Current().RunModal(frame);
}
