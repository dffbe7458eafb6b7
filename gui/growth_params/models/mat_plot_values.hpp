#pragma once
// The material growth-rate plot's record and its rules, free of any toolkit: the choices of one
// curve or a family of curves (temperatures, R-ratios or yield stresses) with their limits, the
// limits per unit system, the curves in the plot units, which of them a log-log plot may show,
// and the axis and range texts. The plot window's panels bind to the record; the model is
// borrowed. Temperatures, stresses and rates are in the plot units.
#include "fracture/rates/growth_model_data.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/growth_params/models/life_tables/units_codes.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

struct MatPlotParams {
    // Flags: what the model depends on.
    static constexpr int kCyclic = 0x1;
    static constexpr int kTime = 0x2;
    static constexpr int kTemperature = 0x4;
    static constexpr int kRatio = 0x8;
    static constexpr int kYieldStress = 0x10;
    static constexpr int kDefaultTemperatures = 0x20;

    /// The flags word of a model as the growth-model page's "Plot" sets it: cyclic or time;
    /// temperature with more than one temperature entry; R with a stress-ratio model or a NASGRO
    /// v3, v4 or MHS equation; temperature, yield stress and default temperatures for TERACHI;
    /// R for WTKR.
    static int FlagsFor(const GrowthModelData& model);

    int flags = 0;
    ObsInt plotMode{0};  ///< 0 single curve, 1 temperatures, 2 R-ratios or yield stresses
    ObsDouble singleTemperature{0.0};
    ObsDouble singleR{0.0};
    ObsDouble singleYieldStress{215.0};
    ObsBool definedTemperatures{false};
    ObsBool temperatureChoice{false};
    ObsDouble minTemperature{0.0};
    ObsDouble maxTemperature{1.0};
    ObsDouble lowerTemperatureLimit{0.0};
    ObsDouble upperTemperatureLimit{1.0};
    ObsInt temperatureCurves{4};
    ObsInt maxTemperatureCurves{4};
    ObsDouble minR{0.0};
    ObsDouble maxR{0.5};
    ObsDouble lowerRLimit{-2.0};
    ObsDouble upperRLimit{0.9};
    ObsInt rCurves{4};
    ObsInt maxRCurves{4};
    ObsDouble minYieldStress{100.0};
    ObsDouble maxYieldStress{2000.0};
    ObsDouble lowerYieldStressLimit{0.0};
    ObsDouble upperYieldStressLimit{1e16};
    ObsInt yieldStressCurves{4};
    ObsInt maxYieldStressCurves{4};
    ObsUnits plotUnits{0x1232};  ///< m, MPa, C, sec
};

/// One computation of the plot's curves: (K, rate) points in the plot units.
struct MatPlotSeries {
    KTools::List<GrowthTable> curves;
    KTools::List<KTools::String> labels;  ///< one per curve; empty: the curve has no label
    KTools::List<KTools::String> info;    ///< the information legend lines
};

/// What the plot draws of a series: the curves taken and whether the legend shows.
struct MatPlotPicture {
    KTools::List<GrowthTable> curves;
    KTools::List<KTools::String> labels;
    bool legend = false;
};

namespace MatPlotRules {

/// The default temperature range of a unit system: F 0-2500, K 273-1673, else 0-1400.
void DefaultTemperatures(int unitsCode, double& low, double& high);
/// The upper yield stress limit of a unit system: psi 150000, ksi 150, Pa 1e9, else 1000.
double UpperYieldStress(int unitsCode);

/// Prepares the record for `model` (flags already set): temperatures and their limits, the
/// temperature choice, the plot units (observers told) and the single curve.
void Prepare(MatPlotParams& params, const GrowthModelData& model);
/// The plot units changed from `oldCode` to `newCode`: values and limits follow them.
void ChangeUnits(MatPlotParams& params, int oldCode, int newCode);

/// The curves of the current choice; false (the series then undefined) when a value lies
/// outside its limits or a curve count outside [2, maximum].
bool Compute(const MatPlotParams& params, const GrowthModelData& model, MatPlotSeries& series);
/// The curves a logarithmic plot shows: of several, those whose first or last point has a
/// non-zero rate, with the legend; one curve, or none taken, gives the first alone. Points of
/// non-positive K or rate are left out of what is taken, so the log axes never see them.
MatPlotPicture Take(const MatPlotSeries& series);

/// The first picture of a new plot: every curve, the legend when any has a label; points of
/// non-positive K or rate are left out as in Take.
MatPlotPicture Everything(const MatPlotSeries& series);

/// The x and y axis labels (math text) in the plot units.
void AxisLabels(int flags, int unitsCode, KTools::String& x, KTools::String& y);

// Range labels of the parameter rows.
KTools::String TemperatureRangeLabel(const MatPlotParams& params);
KTools::String MinTemperatureLabel(const MatPlotParams& params);
KTools::String MaxTemperatureLabel(const MatPlotParams& params);
KTools::String RRangeLabel(const MatPlotParams& params);
KTools::String MinRLabel(const MatPlotParams& params);
KTools::String MaxRLabel(const MatPlotParams& params);
KTools::String CountLabel(int maximum);

}  // namespace MatPlotRules
