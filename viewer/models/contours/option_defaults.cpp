/*
 * Turns viewer option records into settings text that start-up can parse, and sorts cracks into
 * flight-count risk bands. The three writers each fill one settings section, passing every value
 * through a text helper so that it is stored in the form the reader expects. CrackRiskBand
 * supplies the band number that AssessmentLegendOf uses to decide which rows to show, and the same
 * number indexes band_colors. The legend prints its limits through the rounding helper that also
 * stores them.
 */
#include "viewer/models/contours/option_defaults.hpp"

#include <cmath>
#include <limits>

#include "viewer/models/startup_rules.hpp"

namespace Viewer {

KTools::String BoolText(bool value) { return value ? "true" : "false"; }

// Six significant digits are kept, so 1.0/3.0 is stored as 0.333333 and 1.0 as plain 1; a value
// with more digits does not read back exactly.
KTools::String RealText(double value) { return KTools::String::Format("%g", value); }

void WriteBoundaryDefaults(KTools::Settings& s, const BoundaryDisplayOptions& o)
{
    s.WriteString("bdry_def", "show_wireframe", BoolText(o.show_wireframe));
    s.WriteString("bdry_def", "show_surface", BoolText(o.show_surface));
    s.WriteString("bdry_def", "translucent", BoolText(o.translucent));
    s.WriteString("bdry_def", "surf_color", ColorText(o.surf_color));
    s.WriteString("bdry_def", "opacity", RealText(o.opacity));
}

void WritePlotDefaults(KTools::Settings& s, const PlotDisplayOptions& o)
{
    s.WriteString("plot_def", "contour_lines", BoolText(o.contour_lines));
    s.WriteString("plot_def", "crack_fronts", BoolText(o.crack_fronts));
    s.WriteString("plot_def", "crack_mouths", BoolText(o.crack_mouths));
    s.WriteString("plot_def", "initial_fronts", BoolText(o.initial_fronts));
    s.WriteString("plot_def", "nice_values", BoolText(o.nice_values));
    s.WriteString("plot_def", "reverse_scales", BoolText(o.reverse_scales));
    s.WriteString("plot_def", "solid_color", ColorText(o.solid_color));
    // The scale is stored by name, not by its index in the record.
    s.WriteString("plot_def", "color_scale", ColorScaleName(o.color_scale));
}

namespace {

// Start-up reads the limits as integers; a limit is stored rounded and within the int range.
KTools::String LimitText(double value)
{
    // NaN and both infinities become 0 here, so an infinite limit is not pinned to an end of the
    // int range.
    if (!std::isfinite(value)) value = 0.0;
    const double r = std::round(value);
    const double top = static_cast<double>(std::numeric_limits<int>::max());
    const double bottom = static_cast<double>(std::numeric_limits<int>::min());
    // The range is tested in double before the cast, because converting an out-of-range double to
    // int is undefined. 37500.6 gives 37501, and 1e12 gives 2147483647.
    const int n = r >= top ? std::numeric_limits<int>::max()
                           : (r <= bottom ? std::numeric_limits<int>::min() : static_cast<int>(r));
    return KTools::String::Format("%d", n);
}

}  // namespace

void WriteAssessmentDefaults(KTools::Settings& s, const AssessmentOptions& o)
{
    s.WriteString("assess", "lcf_low_mid", LimitText(o.lcf_low_mid));
    s.WriteString("assess", "lcf_mid_high", LimitText(o.lcf_mid_high));
    s.WriteString("assess", "comb_low_mid", LimitText(o.comb_low_mid));
    s.WriteString("assess", "comb_mid_high", LimitText(o.comb_mid_high));
    // Any value other than 1 or 2 is written as whole_crack.
    s.WriteString("assess", "color_type", o.color_type == 1 ? "contour" : (o.color_type == 2 ? "origin" : "whole_crack"));
}

int CrackRiskBand(const CrackPost& crack, const AssessmentOptions& o)
{
    std::int64_t last = CrackPost::kNoMissions;
    bool anyPass = false;
    // Walks from the last step back, so the first count found is the latest one recorded; steps
    // without a count are passed over. Counts 0, 100, kNoMissions leave last at 100. The loop runs
    // on to the start because anyPass needs a positive count from any step.
    for (int s = crack.missions.Count() - 1; s >= 0; --s) {
        const std::int64_t n = crack.missions[s];
        if (n == CrackPost::kNoMissions) continue;
        if (last == CrackPost::kNoMissions) last = n;
        anyPass = anyPass || n > 0;
    }
    if (last == CrackPost::kNoMissions || !anyPass) return -1;
    bool combined = false;
    // One front point with a positive fraction, at any step, makes the whole crack combined;
    // kNoValue has to be ruled out before the comparison.
    for (const auto& step : crack.frontPts)
        for (const CrackPost::FrontPt& p : step)
            if (p.hcfFraction != CrackPost::kNoValue && p.hcfFraction > 0.0) combined = true;
    const double lowMid = combined ? o.comb_low_mid : o.lcf_low_mid;
    const double midHigh = combined ? o.comb_mid_high : o.lcf_mid_high;
    const double flights = static_cast<double>(last);
    // Both limits belong to the middle band, since the comparisons are strict. With limits 2000
    // and 1000, 2001 flights give 0, 2000 and 1000 give 1, and 999 give 2; a combined crack adds
    // 3.
    const int band = flights > lowMid ? 0 : (flights < midHigh ? 2 : 1);
    return band + (combined ? 3 : 0);
}

namespace {

// A row of the legend as math text: its words in roman, blanks kept.
KTools::String RomanRow(const KTools::String& words)
{
    KTools::String out("${\\rm ");
    for (const char* p = words.CStr(); *p != '\0'; ++p) {
        if (*p == ' ')
            out += "\\ ";
        else
            out += *p;
    }
    out += "}";
    return out;
}

// Takes a copy, so the alpha stored in the options stays as it is.
Rgba Opaque(Rgba c)
{
    c[3] = 1.0f;
    return c;
}

}  // namespace

AssessmentLegend AssessmentLegendOf(const KTools::List<CrackPost>& cracks, const ViewerOptions& options)
{
    const AssessmentOptions& o = options.assess;
    bool kinds[2] = {false, false};  // LCF only, LCF+HCF
    bool unassessed = false;
    for (const CrackPost& crack : cracks) {
        if (!crack.on) continue;
        const int band = CrackRiskBand(crack, o);
        if (band < 0)
            unassessed = true;
        else
            kinds[band / 3] = true;
    }
    AssessmentLegend legend;
    // Returns empty even if unassessed is set; PlotCracks takes an empty legend as the sign to
    // show "no data".
    if (!kinds[0] && !kinds[1]) return legend;
    for (int kind = 0; kind < 2; ++kind) {
        if (!kinds[kind]) continue;
        // The kind is named only where both are shown.
        const KTools::String prefix = kinds[0] && kinds[1] ? KTools::String(kind == 0 ? "LCF " : "LCF+HCF ") : "";
        const KTools::String lowMid = LimitText(kind == 0 ? o.lcf_low_mid : o.comb_low_mid);
        const KTools::String midHigh = LimitText(kind == 0 ? o.lcf_mid_high : o.comb_mid_high);
        legend.items.Append(RomanRow(prefix + "Low Risk: over " + lowMid + " flights"));
        legend.items.Append(RomanRow(prefix + "Caution: " + midHigh + " to " + lowMid));
        legend.items.Append(RomanRow(prefix + "High Risk: under " + midHigh));
        // Colours must follow the order of the three rows above, as items and colours are matched
        // by index. For kind 1, band 2 the index is 5.
        for (int band = 0; band < 3; ++band) legend.colours.Append(Opaque(o.band_colors[3 * kind + band]));
    }
    if (unassessed) {
        legend.items.Append(RomanRow("no flights"));
        legend.colours.Append(Opaque(options.plot.solid_color));
    }
    return legend;
}

}  // namespace Viewer
