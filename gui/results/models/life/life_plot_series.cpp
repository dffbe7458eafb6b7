/*
 * Turns integrated step records into the curves and labels of the life plot, and holds the small
 * rules that go with it: unit names, option limits and flaw triangles. BuildLifePlot first settles
 * the cases of missing records and missing values, then takes one branch per abscissa, with growth
 * step as the last resort. A record carries the counts of its own step alone, so the branches
 * build running sums as they go.
 */
#include "gui/results/models/life/life_plot_series.hpp"

#include <cstdio>

#include "ktools/io/message_catalog.hpp"
#include "records/base/units.hpp"

using KTools::String;

String PassUnitNameOf(const String& unitsText)
{
    Units units;
    units.FromString(unitsText);
    switch (units.PassesField()) {
    case Units::Passes::PASSES: return KTools::Translate("Passes");
    case Units::Passes::MISSIONS: return KTools::Translate("Missions");
    case Units::Passes::FLIGHTS: return KTools::Translate("Flights");
    case Units::Passes::DUTY_CYCLES: return KTools::Translate("Duty Cycles");
    }
    // Reached only when the field holds a value that none of the cases names.
    return "Passes";
}

// Any number other than the time and passes constants is named as load cycles, the same fallback
// ValueOf uses, so name and values stay in step.
String LifeQuantityName(int quantity, const String& passUnitName)
{
    if (quantity == kLifeTime) return KTools::Translate("Time");
    if (quantity == kLifePasses) return passUnitName;
    return KTools::Translate("Load Cycles");
}

String LifeTimeAxisLabel(int femUnits)
{
    const Units units(static_cast<std::uint32_t>(femUnits));
    const Units::Time t = units.TimeField();
    if (t == Units::Time::UNKNOWN || t == Units::Time::OTHER) return KTools::Translate("Time");
    char text[64];
    // The translated text serves as the format, so a translation must keep exactly one %s. A
    // longer result is cut to the buffer, still terminated.
    std::snprintf(text, sizeof text, KTools::Translate("Time %s"), units.TimeStr().c_str());
    return text;
}

String LifeLengthSuffix(int femUnits)
{
    // Inches are accepted with any stress unit, while metres and millimetres also need MPa; other
    // pairs leave the axis without a unit.
    const Units units(static_cast<std::uint32_t>(femUnits));
    if (units.LengthField() == Units::Length::INCH) return " (in)";
    if (units.StressField() == Units::Stress::MPA) {
        if (units.LengthField() == Units::Length::M) return " (m)";
        if (units.LengthField() == Units::Length::MM) return " (mm)";
    }
    return "";
}

namespace {

double ValueOf(const IntegrationData& r, int quantity)
{
    if (quantity == kLifeTime) return r.stepTime;
    if (quantity == kLifePasses) return static_cast<double>(r.passes);
    return static_cast<double>(r.stepCycles);
}

LifePlot TitleOnly(const char* title)
{
    LifePlot plot;
    plot.title = KTools::Translate(title);
    return plot;
}

void AddPoint(LifeCurve& c, double x, double y)
{
    c.x.Append(x);
    c.y.Append(y);
}

}  // namespace

LifePlot BuildLifePlot(const LifePlotInput& in)
{
    // A null list is treated as an empty one. Both operands below are const lvalues of the same
    // type, so the reference binds without copying the records.
    static const KTools::List<IntegrationData> none;
    const KTools::List<IntegrationData>& records = in.records != nullptr ? *in.records : none;
    if (records.Count() == 0) return TitleOnly("No data to plot");
    const String name = LifeQuantityName(in.quantity, in.passUnitName);
    // A quantity that no step counts (the passes of a schedule without them, the time of one
    // without times) is said to be missing instead of drawn as a flat line at zero.
    bool anyValue = false;
    for (int j = 0; j < records.Count(); ++j) anyValue = anyValue || ValueOf(records[j], in.quantity) != 0.0;
    // Variance is let through even when all values are 0: its curves come from other fields as
    // well, and for passes it draws four lines at 0.
    if (!anyValue && in.abscissa != kLifeByVariance) {
        LifePlot none;
        none.title = String::Format(KTools::Translate("No %s to plot: every step counts 0"), name.CStr());
        return none;
    }
    const String valueLabel = in.quantity == kLifeTime ? LifeTimeAxisLabel(in.femUnits) : name;
    LifePlot plot;
    const int n = records.Count();
    if (in.abscissa == kLifeByPath) {
        if (in.pathPoints.Count() == 0) return TitleOnly("No Path Defined");
        LifeCurve curve;
        const auto& P = in.pathPoints;
        // Distance from path point k to the next one. Past the last point it is 0, so the curve
        // goes on in life without gaining length.
        const auto segment = [&](int k) { return k + 1 < P.Count() ? (P[k + 1] - P[k]).Length() : 0.0; };
        double length = 0.0, x = 0.0;
        // A path that begins at a later step starts at zero length and zero life; the start type
        // and its length or point are used only in the other branch.
        if (in.path.start_step != 0) {
            AddPoint(curve, 0.0, 0.0);
            for (int j = in.path.start_step; j < in.path.final_step && j < n; ++j) {
                const int k = j - in.path.start_step;
                if (k >= n) break;
                length += segment(k) * records[k].meanFraction;
                x += ValueOf(records[j], in.quantity);
                AddPoint(curve, x, length);
            }
        } else {
            // With neither type set, the length starts at 0. A start point counts by its straight
            // distance to the first path point.
            if (in.path.start_type == SifPathParams::LENGTH)
                length = in.path.start_length;
            else if (in.path.start_type == SifPathParams::POINT)
                length = (in.path.start_point - P[0]).Length();
            AddPoint(curve, 0.0, length);
            // With a start length of 1, segments of 5 and 2 and mean fractions of 1 and 0.5, the
            // lengths are 1, 6 and 7. A final step of 0 or less leaves just the starting point.
            for (int j = 0; j < n && j < in.path.final_step; ++j) {
                length += segment(j) * records[j].meanFraction;
                x += ValueOf(records[j], in.quantity);
                AddPoint(curve, x, length);
            }
        }
        plot.curves.Append(curve);
        plot.yLabel = KTools::Translate("Length on Path") + LifeLengthSuffix(in.femUnits);
        plot.xLabel = name;
        plot.title = KTools::Translate("Path Length vs. ") + name;
        return plot;
    }
    if (in.abscissa == kLifeByVariance) {
        const bool time = in.quantity == kLifeTime, cycles = in.quantity == kLifeCycles;
        const char* names[4] = {time ? "Max Time" : cycles ? "Max Cycles" : "Max Passes",
                                time ? "Min Time" : cycles ? "Min Cycles" : "Min Passes", "+ One Std Dev",
                                "- One Std Dev"};
        LifeCurve curves[4];
        for (int c = 0; c < 4; ++c) curves[c].name = KTools::Translate(names[c]);
        double T = 0.0, C = 0.0;
        // The last record gives no point, so a single record yields four named curves without
        // points.
        for (int i = 0; i + 1 < n; ++i) {
            T += records[i].stepTime;
            C += static_cast<double>(records[i].stepCycles);
            double hi = 0.0, lo = 0.0, s = 0.0;
            // Extremes and deviation are set against the running mean total, not the step's own
            // count. With a total of 100, a maximum of 120 and a minimum of 90 become 20 and -10
            // percent. A total of 0 would divide by zero, so the values stay 0 instead.
            if (time && T != 0.0) {
                hi = (records[i].maxTime - T) * 100.0 / T;
                lo = (records[i].minTime - T) * 100.0 / T;
                s = records[i].timeStdDeviation / T * 100.0;
            } else if (cycles && C != 0.0) {
                hi = (static_cast<double>(records[i].maxCycles) - C) * 100.0 / C;
                lo = (static_cast<double>(records[i].minCycles) - C) * 100.0 / C;
                s = records[i].cyclesStdDeviation / C * 100.0;
            }
            AddPoint(curves[0], i, hi);
            AddPoint(curves[1], i, lo);
            AddPoint(curves[2], i, s);
            AddPoint(curves[3], i, -s);
        }
        for (auto& c : curves) plot.curves.Append(c);
        plot.xLabel = KTools::Translate("Crack Growth Step");
        plot.yLabel = KTools::Translate("Percentage of Mean (%)");
        plot.title = KTools::Translate("Variance vs. Crack Growth Step");
        plot.legend = true;
        return plot;
    }
    if (in.abscissa == kLifeByArea) {
        LifeCurve curve;
        // Area 0 belongs to the state before the first record and area j to the state after record
        // j - 1, so n records want n + 1 areas. The 0.0 fallback matters only for an empty list,
        // since the loop stops by itself.
        const auto area = [&](int j) { return j < in.crackAreas.Count() ? in.crackAreas[j] : 0.0; };
        AddPoint(curve, 0.0, area(0));
        double x = 0.0;
        for (int j = 1; j <= n; ++j) {
            x += ValueOf(records[j - 1], in.quantity);
            // Ends the curve where the areas run out, which avoids a false drop to zero area.
            if (j >= in.crackAreas.Count()) break;
            AddPoint(curve, x, area(j));
        }
        plot.curves.Append(curve);
        char label[256];
        // In TeX-style math text plain spaces vanish; the backslash before them keeps the words
        // apart.
        std::snprintf(label, sizeof label, "${\\rm %s} %s", KTools::Translate("Crack \\ Area \\ "),
                      in.areaLabel.c_str());
        plot.yLabel = label;
        plot.xLabel = valueLabel;
        plot.title = KTools::Translate("Crack Area vs. ") + name;
        return plot;
    }
    LifeCurve curve;
    AddPoint(curve, 0.0, 0.0);
    double x = 0.0, y = 0.0;
    for (int j = 0; j < n; ++j) {
        // A partly used step moves x by its fraction: after fractions of 1 and 0.5 the curve
        // stands at 1.5, not 2.
        x += records[j].meanFraction;
        y += ValueOf(records[j], in.quantity);
        AddPoint(curve, x, y);
    }
    plot.curves.Append(curve);
    plot.xLabel = KTools::Translate("Crack Growth Step");
    plot.yLabel = valueLabel;
    plot.title = name + KTools::Translate(" vs. Crack Growth Step");
    return plot;
}

// A NaN bound fails its comparison and is refused. A negative last step is refused too, since no
// start can be both at least 0 and at most that.
bool LifeOptionsValid(int startStep, int lastStep, double lower, double upper)
{
    return startStep >= 0 && startStep <= lastStep && lower >= 0.0 && upper <= 1.0 && lower < upper;
}

KTools::List<KTools::List<int>> FlawSurfaceTriangles(int patchCount)
{
    KTools::List<KTools::List<int>> out;
    if (patchCount > 50) {
        out.Append(KTools::List<int>{0, 6, 9});
        return out;
    }
    // The ten points lie in rows of one to four: 0, then 1 2, then 3 4 5, then 6 7 8 9. Every
    // triangle runs round the same way, as does the corner one above, so keep the order within
    // each triple or the normals will disagree.
    const int net[9][3] = {{0, 1, 2}, {1, 3, 4}, {1, 4, 2}, {2, 4, 5}, {3, 6, 7},
                           {3, 7, 4}, {4, 7, 8}, {4, 8, 5}, {5, 8, 9}};
    for (const auto& t : net) out.Append(KTools::List<int>{t[0], t[1], t[2]});
    return out;
}
