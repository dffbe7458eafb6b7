/*
 * Holds the rules of the material plot: which options a model offers, the start values and limits,
 * unit changes, the curves themselves, and the axis and range texts. Prepare fills in the
 * temperature and R values from the model, ChangeUnits rewrites the values for another unit code,
 * and Compute reads them to build a MatPlotSeries, returning false when a value breaks a checked
 * limit. Everything or Take then turns the series into a picture without its non-positive points.
 * States, ratios and labels run parallel: index i of each describes curve i.
 */
#include "gui/growth_params/models/mat_plot_values.hpp"

#include <algorithm>
#include <string>

#include "ktools/io/message_catalog.hpp"
#include "records/base/units.hpp"

using KTools::String;

// Derives the option flags that the other rules branch on. Exactly one of kCyclic and kTime is
// set; the rest add up. A cyclic model of type 8 with one temperature entry and no ratio model
// gets kCyclic, kTemperature, kYieldStress and kDefaultTemperatures.
int MatPlotParams::FlagsFor(const GrowthModelData& model)
{
    int flags = model.isTimeRate == 0 ? kCyclic : kTime;
    const int type = model.ModelTypeId();
    // A single entry offers no range to choose from, so temperature becomes an option from two
    // entries on.
    if (model.tempParams.Count() > 1) flags |= kTemperature;
    // A stress-ratio model, or an equation of its own in R: NASGRO v4 (6), v3 (5) or MHS (11).
    if (model.RatioTypeId() != 0 || type == 6 || type == 5 || type == 11) flags |= kRatio;
    if (type == 8) flags |= kTemperature | kYieldStress | kDefaultTemperatures;
    if (type == 10) flags |= kRatio;
    return flags;
}

namespace MatPlotRules {

namespace {

const char* Tr(const char* text) { return KTools::Translate(text); }

bool Has(const MatPlotParams& p, int flag) { return (p.flags & flag) != 0; }

// Both limits belong to the range, so a value equal to one is accepted.
bool Outside(double value, double low, double high) { return value < low || value > high; }

/// A unit label without its parentheses: "(MPa)" gives "MPa".
std::string Bare(const String& label)
{
    const std::string text = label.c_str();
    // Cuts the first and last character without looking at them, so it suits only labels that are
    // wrapped in parentheses. A label shorter than two characters gives an empty text.
    return text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
}

// Prints the stored number without converting it: singleTemperature is already in the plot's unit.
String TemperatureLine(const MatPlotParams& p)
{
    const Units u(static_cast<std::uint32_t>(p.plotUnits.Get()));
    return String::Format(Tr("Temperature = %.0f %s"), p.singleTemperature.Get(), u.TemperatureLabel(u).c_str());
}

bool WantTemperatureLine(const MatPlotParams& p, const GrowthModelData& model)
{
    // A temperature of exactly 0 on a model that ignores temperature is not worth a line; it is
    // what Prepare sets for a model without entries.
    return model.DependsOnTemperature() || p.singleTemperature.Get() != 0.0;
}

/// The common extent of the curves at the given states and ratios, then one curve each.
void Curves(const GrowthModelData& model, int units, const KTools::List<GrowthPointState>& states,
            const KTools::List<double>& ratios, MatPlotSeries& series)
{
    // The first state replaces these zeros. Starting the minimum from 0 instead would pull the
    // common range down to 0 for curves that lie wholly above it.
    GrowthModelData::CurvePoint low{0.0, 0.0};
    GrowthModelData::CurvePoint high{0.0, 0.0};
    for (int i = 0; i < states.Count(); ++i) {
        GrowthModelData::CurvePoint l{0.0, 0.0};
        GrowthModelData::CurvePoint h{0.0, 0.0};
        model.CurveRange(units, &states[i], ratios[i], l, h);
        if (i == 0) {
            low = l;
            high = h;
        } else {
            low.first = std::min(low.first, l.first);
            low.second = std::min(low.second, l.second);
            high.first = std::max(high.first, h.first);
            high.second = std::max(high.second, h.second);
        }
    }
    // A second pass is needed because each curve is computed over the common range, known only
    // once every state has been asked. With no states nothing is appended.
    for (int i = 0; i < states.Count(); ++i) {
        GrowthTable curve;
        model.RateCurve(units, &states[i], ratios[i], low, high, curve);
        series.curves.Append(curve);
    }
}

// Evenly spaced values with both ends included: 0 to 0.5 with n = 3 gives 0, 0.25 and 0.5. It
// needs n of at least 2, since it divides by n - 1; every caller checks that first. The cast keeps
// the fraction from being an integer division.
KTools::List<double> Spaced(double low, double high, int n)
{
    KTools::List<double> values;
    for (int i = 0; i < n; ++i) values.Append(low + static_cast<double>(i) / (n - 1) * (high - low));
    return values;
}

}  // namespace

// Round limits for each unit, not exact conversions of one another. Any unit other than F or K, an
// unset one included, gets the range 0 to 1400.
void DefaultTemperatures(int unitsCode, double& low, double& high)
{
    const Units u(static_cast<std::uint32_t>(unitsCode));
    switch (u.TemperatureField()) {
    case Units::Temperature::F: low = 0.0; high = 2500.0; break;
    case Units::Temperature::K: low = 273.0; high = 1673.0; break;
    default: low = 0.0; high = 1400.0; break;
    }
}

// 1e9 Pa equals the 1000 of the default case, which serves MPa and also unset or other units. The
// psi and ksi limits equal each other, at a slightly higher stress.
double UpperYieldStress(int unitsCode)
{
    switch (Units(static_cast<std::uint32_t>(unitsCode)).StressField()) {
    case Units::Stress::PSI: return 150000.0;
    case Units::Stress::KSI: return 150.0;
    case Units::Stress::PA: return 1e9;
    default: return 1000.0;
    }
}

// Sets the start state for a model. The first and last temperatures become the limits without
// sorting, so the model's list must run from low to high. Yield stress values are not touched
// here.
void Prepare(MatPlotParams& p, const GrowthModelData& model)
{
    KTools::List<double> temperatures;
    if (Has(p, MatPlotParams::kDefaultTemperatures)) {
        double low = 0.0;
        double high = 0.0;
        DefaultTemperatures(model.units, low, high);
        temperatures.Append(low);
        temperatures.Append(high);
    } else {
        temperatures = model.GetTemperatures();
    }
    // A model without any entry has no temperature to offer: the plot uses 0.
    if (temperatures.Count() == 0) temperatures.Append(0.0);
    // With default temperatures the list always has two entries, so the choice is offered even if
    // the model itself has one entry or none.
    p.temperatureChoice.Set(temperatures.Count() > 1 || Has(p, MatPlotParams::kYieldStress));
    p.plotUnits.Set(model.units);
    p.plotMode.Set(0);
    const double first = temperatures[0];
    const double last = temperatures[temperatures.Count() - 1];
    p.lowerTemperatureLimit.Set(first);
    p.upperTemperatureLimit.Set(last);
    p.singleTemperature.Set(first);
    p.minTemperature.Set(first);
    p.maxTemperature.Set(last);
    p.minR.Set(0.0);
    p.maxR.Set(0.5);
}

// Rewrites the values from oldCode to newCode. The stored numbers must really be in oldCode, as
// nothing here checks it and a repeated call would convert twice. plotUnits is left alone, yet
// Compute takes its unit from there, so the two must agree.
void ChangeUnits(MatPlotParams& p, int oldCode, int newCode)
{
    const Units from(static_cast<std::uint32_t>(oldCode));
    const Units to(static_cast<std::uint32_t>(newCode));
    // The limits first: the plot recomputes on every value set below, and the last of them
    // must find every value and limit in the new units.
    if (Has(p, MatPlotParams::kDefaultTemperatures)) {
        double low = 0.0;
        double high = 0.0;
        // Default limits are looked up again instead of converted, which keeps them round: going
        // from C to K gives 273 to 1673.
        DefaultTemperatures(newCode, low, high);
        p.lowerTemperatureLimit.Set(low);
        p.upperTemperatureLimit.Set(high);
    } else {
        p.lowerTemperatureLimit.Set(from.ConvertTemperature(p.lowerTemperatureLimit.Get(), to));
        p.upperTemperatureLimit.Set(from.ConvertTemperature(p.upperTemperatureLimit.Get(), to));
    }
    p.lowerYieldStressLimit.Set(0.0);
    // The yield stress limits depend only on the new unit, so they need no conversion from the old
    // ones.
    p.upperYieldStressLimit.Set(UpperYieldStress(newCode));
    p.singleTemperature.Set(from.ConvertTemperature(p.singleTemperature.Get(), to));
    p.minTemperature.Set(from.ConvertTemperature(p.minTemperature.Get(), to));
    p.maxTemperature.Set(from.ConvertTemperature(p.maxTemperature.Get(), to));
    p.singleYieldStress.Set(from.ConvertStress(p.singleYieldStress.Get(), to));
    p.minYieldStress.Set(from.ConvertStress(p.minYieldStress.Get(), to));
    p.maxYieldStress.Set(from.ConvertStress(p.maxYieldStress.Get(), to));
}

namespace {

// Declared ahead because Compute, which wraps it, comes before its definition.
bool ComputeCurves(const MatPlotParams& p, const GrowthModelData& model, MatPlotSeries& series);

}  // namespace

// The return value decides whether the series may be used. After a plain refusal the series can
// still hold the rate type name, so it is not a sign of success that something is in it.
bool Compute(const MatPlotParams& p, const GrowthModelData& model, MatPlotSeries& series)
{
    // A model that cannot be evaluated yet (a new one without its numbers, rows too short)
    // throws from its curve: no curves, and the plot keeps what it shows.
    try {
        return ComputeCurves(p, model, series);
    } catch (...) {  // any failure of a curve, foreign ones too: no curves
        // Curves appends one curve at a time, so a throw midway would otherwise leave some curves
        // without the rest.
        series = MatPlotSeries();
        return false;
    }
}

namespace {

// Mode 0 gives one curve, mode 1 one per temperature, and mode 2 one per R ratio or per yield
// stress. Each mode checks its input, fills states and ratios in step, and only then calls Curves.
bool ComputeCurves(const MatPlotParams& p, const GrowthModelData& model, MatPlotSeries& series)
{
    series = MatPlotSeries();
    if (!model.rateTypeName.IsEmpty()) series.info.Append(model.rateTypeName);
    const int units = p.plotUnits.Get();
    const Units u(static_cast<std::uint32_t>(units));
    const bool withR = Has(p, MatPlotParams::kRatio);
    const bool withYs = Has(p, MatPlotParams::kYieldStress);
    const double tLow = p.lowerTemperatureLimit.Get();
    const double tHigh = p.upperTemperatureLimit.Get();
    const double yLow = p.lowerYieldStressLimit.Get();
    const double yHigh = p.upperYieldStressLimit.Get();
    KTools::List<GrowthPointState> states;
    KTools::List<double> ratios;
    // Marks the temperature as known. Callers pass a yield stress of 0 when the model has no such
    // option.
    auto state = [&](double temperature, double yieldStress) {
        GrowthPointState s;
        s.flags = GrowthPointState::kTemperatureKnown;
        s.temperature = temperature;
        s.yieldStress = yieldStress;
        return s;
    };

    switch (p.plotMode.Get()) {
    case 0: {
        if (Outside(p.singleTemperature.Get(), tLow, tHigh)) return false;
        if (withYs && Outside(p.singleYieldStress.Get(), yLow, yHigh)) return false;
        states.Append(state(p.singleTemperature.Get(), withYs ? p.singleYieldStress.Get() : 0.0));
        ratios.Append(p.singleR.Get());
        Curves(model, units, states, ratios, series);
        // An empty label keeps the labels parallel to the curves without switching the legend on.
        series.labels.Append(String());
        if (WantTemperatureLine(p, model)) series.info.Append(TemperatureLine(p));
        if (withR) series.info.Append(String::Format(Tr("R Ratio = %g"), p.singleR.Get()));
        if (withYs) series.info.Append(String::Format(Tr("Yield stress = %g"), p.singleYieldStress.Get()));
        return true;
    }
    case 1: {
        KTools::List<double> temperatures;
        if (p.definedTemperatures.Get()) {
            // The model's own temperatures, in the plot's unit.
            const Units modelUnits(static_cast<std::uint32_t>(model.units));
            // States must be in the plot's unit, since that code is passed along to the model. An
            // entry of 20 C becomes 68 when the plot is in F.
            for (double t : model.GetTemperatures()) temperatures.Append(modelUnits.ConvertTemperature(t, u));
        } else {
            const int n = p.temperatureCurves.Get();
            // The lower bound protects the division in Spaced; the upper one caps how many curves
            // are computed.
            if (n < 2 || n > p.maxTemperatureCurves.Get()) return false;
            if (Has(p, MatPlotParams::kTemperature) &&
                (p.minTemperature.Get() < tLow || p.maxTemperature.Get() > tHigh))
                return false;
            if (withR && Outside(p.singleR.Get(), p.lowerRLimit.Get(), p.upperRLimit.Get())) return false;
            if (withYs && Outside(p.singleYieldStress.Get(), yLow, yHigh)) return false;
            temperatures = Spaced(p.minTemperature.Get(), p.maxTemperature.Get(), n);
        }
        // Reached with an empty list only by way of the model's own temperatures, since the spaced
        // branch yields at least two.
        if (temperatures.Count() == 0) return false;
        for (double t : temperatures) {
            states.Append(state(t, withYs ? p.singleYieldStress.Get() : 0.0));
            ratios.Append(p.singleR.Get());
            series.labels.Append(String::Format(Tr("Temp = %.0f %s"), t, u.TemperatureLabel(u).c_str()));
        }
        Curves(model, units, states, ratios, series);
        if (withR) series.info.Append(String::Format(Tr("R ratio = %g"), p.singleR.Get()));
        if (withYs) series.info.Append(String::Format(Tr("Yield stress = %g"), p.singleYieldStress.Get()));
        return true;
    }
    case 2: {
        if (Outside(p.singleTemperature.Get(), tLow, tHigh)) return false;
        // R comes first when a model offers both options. The yield stress branch therefore serves
        // only models without a ratio, and passes 0 for R.
        if (withR) {
            const int n = p.rCurves.Get();
            if (p.minR.Get() < p.lowerRLimit.Get() || p.maxR.Get() > p.upperRLimit.Get()) return false;
            if (n < 2 || n > p.maxRCurves.Get()) return false;
            for (double r : Spaced(p.minR.Get(), p.maxR.Get(), n)) {
                states.Append(state(p.singleTemperature.Get(), 0.0));
                ratios.Append(r);
                series.labels.Append(String::Format("R = %g", r));
            }
        } else if (withYs) {
            const int n = p.yieldStressCurves.Get();
            if (yLow > p.minYieldStress.Get() || yLow > p.maxYieldStress.Get()) return false;
            if (n < 2 || n > p.maxYieldStressCurves.Get()) return false;
            for (double ys : Spaced(p.minYieldStress.Get(), p.maxYieldStress.Get(), n)) {
                states.Append(state(p.singleTemperature.Get(), ys));
                ratios.Append(0.0);
                series.labels.Append(String::Format("Ys = %g", ys));
            }
        } else {
            // With neither option there is nothing to vary in this mode.
            return false;
        }
        Curves(model, units, states, ratios, series);
        if (WantTemperatureLine(p, model)) series.info.Append(TemperatureLine(p));
        return true;
    }
    default: return false;
    }
}

}  // namespace

namespace {

// Keeps a point only if both coordinates are above zero, in the original order. Of (0, 2), (5, 0)
// and (10, 3) only the last remains, and a curve may end up empty.
GrowthTable PositivePoints(const GrowthTable& curve)
{
    GrowthTable kept;
    for (const auto& point : curve)
        if (point.first > 0.0 && point.second > 0.0) kept.Append(point);
    return kept;
}

}  // namespace

// Keeps every curve, even one left without points, so picture index and series index stay the
// same. One non-empty label is enough to turn the legend on.
MatPlotPicture Everything(const MatPlotSeries& series)
{
    MatPlotPicture picture;
    for (int i = 0; i < series.curves.Count(); ++i) {
        picture.curves.Append(PositivePoints(series.curves[i]));
        const String label = i < series.labels.Count() ? series.labels[i] : String();
        picture.labels.Append(label);
        if (!label.IsEmpty()) picture.legend = true;
    }
    return picture;
}

// Unlike Everything, leaves out curves without data, so picture indexes can differ from series
// indexes. If the first of three curves is dropped, picture curve 0 is series curve 1, with that
// curve's label.
MatPlotPicture Take(const MatPlotSeries& series)
{
    MatPlotPicture picture;
    const auto positive = PositivePoints;
    if (series.curves.Count() > 1) {
        for (int i = 0; i < series.curves.Count(); ++i) {
            const GrowthTable& curve = series.curves[i];
            // Must come before the next test, which reads the first and last point.
            if (curve.Count() == 0) continue;
            if (curve[0].second == 0.0 && curve[curve.Count() - 1].second == 0.0) continue;
            picture.curves.Append(positive(curve));
            const String label = i < series.labels.Count() ? series.labels[i] : String();
            picture.labels.Append(label);
            if (!label.IsEmpty()) picture.legend = true;
        }
    }
    // Serves two cases: a series with a single curve, which skips the loop above, and one whose
    // curves were all dropped. Either way the first curve is shown without label or legend. An
    // empty series gives an empty picture.
    if (picture.curves.Count() == 0 && series.curves.Count() > 0) {
        picture.curves.Append(positive(series.curves[0]));
        picture.labels.Append(String());
        picture.legend = false;
    }
    return picture;
}

// The parentheses are stripped from the unit labels because two units share one pair here, as in
// (MPa sqrt(mm)). Flags without kCyclic are treated as a time rate, and only then is the time unit
// needed.
void AxisLabels(int flags, int unitsCode, String& x, String& y)
{
    const Units u(static_cast<std::uint32_t>(unitsCode));
    const std::string stress = Bare(u.StressLabel(u));
    const std::string length = Bare(u.LengthLabel(u));
    if ((flags & MatPlotParams::kCyclic) != 0) {
        x = String::Format("$\\DK \\ \\ {\\rm (%s \\sqrt{%s})}$", stress.c_str(), length.c_str());
        y = String::Format("$da/dN \\ \\ {\\rm (%s/cycle)}$", length.c_str());
    } else {
        const std::string time = Bare(u.TimeLabel(u));
        x = String::Format("$K \\ \\ {\\rm (%s \\sqrt{%s})}$", stress.c_str(), length.c_str());
        y = String::Format("$da/dt \\ \\ {\\rm (%s/%s)}$", length.c_str(), time.c_str());
    }
}

// Rounds the limits to whole degrees, so 21.6 shows as 22, while the two single-sided labels below
// use %g and keep the fraction.
String TemperatureRangeLabel(const MatPlotParams& p)
{
    return String::Format(Tr("$(%.0f \\le T \\le %.0f)$"), p.lowerTemperatureLimit.Get(), p.upperTemperatureLimit.Get());
}

String MinTemperatureLabel(const MatPlotParams& p)
{
    return String::Format(Tr("$(Temp \\ge %g)$"), p.lowerTemperatureLimit.Get());
}

String MaxTemperatureLabel(const MatPlotParams& p)
{
    return String::Format(Tr("$(Temp \\le %g)$"), p.upperTemperatureLimit.Get());
}

// R limits have no unit, so unlike the temperature limits they stay the same through ChangeUnits.
String RRangeLabel(const MatPlotParams& p)
{
    return String::Format("$(%g \\le R \\le %g)$", p.lowerRLimit.Get(), p.upperRLimit.Get());
}

String MinRLabel(const MatPlotParams& p) { return String::Format("$(R \\ge %g)$", p.lowerRLimit.Get()); }

String MaxRLabel(const MatPlotParams& p) { return String::Format("$(R \\le %g)$", p.upperRLimit.Get()); }

// The fixed 2 matches the smallest curve count ComputeCurves accepts for an entered range; change
// both together.
String CountLabel(int maximum) { return String::Format("$(2 \\le n \\le %d)$", maximum); }

}  // namespace MatPlotRules
