/*
 * Supplies the numbers and colours behind a contour plot: a value per front point, the value range
 * over the shown cracks, the contour levels with their legend labels, and the band colours.
 * MakeContValue picks the value source for a quantity code, and the range functions scan the
 * cracks through it. PlotThresholds settles the limits, which must then go unchanged to both
 * ComputeContourLevels and BandColours, since each limit in use adds one level and one grey band.
 * Missing data travels as the marker kNoValue, which is tested for by equality and kept out of
 * arithmetic.
 */
#include "viewer/models/contours/contour_values.hpp"

#include <algorithm>
#include <cmath>

namespace Viewer {

namespace {

constexpr double kNo = CrackPost::kNoValue;

// Gives null for a missing list or an index outside it, so the value sources can ask about any
// step and point. The result points into the crack's list and lasts only as long as that list is
// unchanged.
const CrackPost::FrontPt* PointAt(const KTools::List<KTools::List<CrackPost::FrontPt>>* pts, int step, int point)
{
    if (pts == nullptr || step < 0 || step >= pts->Count()) return nullptr;
    const KTools::List<CrackPost::FrontPt>& list = (*pts)[step];
    if (point < 0 || point >= list.Count()) return nullptr;
    return &list[point];
}

// Pair lists are indexed like the front points but have their own lengths, so a point can exist
// without an entry here.
const CrackPost::DamagingPairs* PairAt(const KTools::List<KTools::List<CrackPost::DamagingPairs>>* pairs, int step,
                                       int point)
{
    if (pairs == nullptr || step < 0 || step >= pairs->Count()) return nullptr;
    const KTools::List<CrackPost::DamagingPairs>& list = (*pairs)[step];
    if (point < 0 || point >= list.Count()) return nullptr;
    return &list[point];
}

// The flight count of a step, or kNoMissions when the list has no such step.
std::int64_t FlightsAt(const KTools::List<std::int64_t>* missions, int step)
{
    if (missions == nullptr || step < 0 || step >= missions->Count()) return CrackPost::kNoMissions;
    return (*missions)[step];
}

}  // namespace

// The base source, used for codes that have no source of their own, gives 0 everywhere.
double CrackPost::ContValue::Value(int, int) const { return 0.0; }

double CrackPost::KequivValue::Value(int step, int point) const
{
    const FrontPt* p = PointAt(pts, step, point);
    return p == nullptr ? kNo : p->kMaxEquiv;
}

double CrackPost::KequivNormValue::Value(int step, int point) const
{
    const FrontPt* p = PointAt(pts, step, point);
    // The marker is checked before dividing, because a scaled marker would no longer compare equal
    // to kNo and would pass for data.
    if (p == nullptr || p->kMaxEquiv == kNo) return kNo;
    return p->kMaxEquiv / toughness;
}

double CrackPost::GrowthTypeValue::Value(int step, int point) const
{
    const FrontPt* p = PointAt(pts, step, point);
    if (p == nullptr || p->hcfFraction == kNo) return kNo;
    // As a percentage, a fraction of 0.1 becomes 10, which fits the fixed 0 to 100 scale
    // PlotThresholds sets for this quantity.
    return 100.0 * p->hcfFraction;
}

// The flight count belongs to the whole step, so every point of a front gets the same value.
double CrackPost::LifeNormValue::Value(int step, int) const
{
    const std::int64_t n = FlightsAt(missions, step);
    if (n == kNoMissions) return kNo;
    return static_cast<double>(n) / designLife;
}

double CrackPost::NumPassValue::Value(int step, int) const
{
    // The first step counts as 0 flights whatever the list holds, even when it holds no entry.
    if (step == 0) return 0.0;
    const std::int64_t n = FlightsAt(missions, step);
    return n == kNoMissions ? kNo : static_cast<double>(n);
}

double CrackPost::StepNumValue::Value(int step, int) const { return step; }

// Divides the extension at a point by the flights between its step and the next. With counts 0,
// 1000 and 3000, step 1 divides by 2000, and step 2 has no value because no next count exists.
double CrackPost::ExtRateValue::Value(int step, int point) const
{
    const FrontPt* p = PointAt(pts, step, point);
    if (p == nullptr || p->extension == kNo) return kNo;
    const std::int64_t next = FlightsAt(missions, step + 1);
    if (next == kNoMissions) return kNo;
    std::int64_t flights = next;
    // Step 0 divides by the whole count of step 1, in keeping with NumPassValue, where step 0
    // stands at 0 flights.
    if (step > 0) {
        const std::int64_t here = FlightsAt(missions, step);
        if (here == kNoMissions) return kNo;
        flights = next - here;
    }
    // Two steps with the same count have no rate; returning the marker avoids an infinite value.
    if (flights == 0) return kNo;
    return p->extension / static_cast<double>(flights);
}

double CrackPost::LcfRatioValue::Value(int step, int point) const
{
    const DamagingPairs* p = PairAt(pairs, step, point);
    return p == nullptr ? kNo : p->lcfRatio;
}

double CrackPost::HcfRatioValue::Value(int step, int point) const
{
    const DamagingPairs* p = PairAt(pairs, step, point);
    return p == nullptr ? kNo : p->hcfRatio;
}

// Each source is handed the addresses of the crack's lists, so the crack must outlive it. Codes
// not listed, such as 10, 13 and 14, get the base source.
std::unique_ptr<CrackPost::ContValue> MakeContValue(const CrackPost& crack, int code)
{
    switch (code) {
    case 1: return std::make_unique<CrackPost::KequivValue>(&crack.frontPts);
    case 2: return std::make_unique<CrackPost::KequivNormValue>(&crack.frontPts, crack.toughness);
    case 3: return std::make_unique<CrackPost::GrowthTypeValue>(&crack.frontPts);
    case 4: return std::make_unique<CrackPost::LifeNormValue>(&crack.missions, crack.designLife);
    case 7: return std::make_unique<CrackPost::NumPassValue>(&crack.missions);
    case 8: return std::make_unique<CrackPost::StepNumValue>();
    case 9: return std::make_unique<CrackPost::ExtRateValue>(&crack.frontPts, &crack.missions);
    case 11: return std::make_unique<CrackPost::LcfRatioValue>(&crack.pairs);
    case 12: return std::make_unique<CrackPost::HcfRatioValue>(&crack.pairs);
    default: return std::make_unique<CrackPost::ContValue>();
    }
}

bool QuantityReversed(int code) { return code == 4 || code == 7 || code == 9; }

// Scans every front point and returns the smallest and largest usable value, or the marker in both
// places when there is none.
std::pair<double, double> CrackPost::ValueRange(int code) const
{
    const std::unique_ptr<ContValue> source = MakeContValue(*this, code);
    double lo = kNo;
    double hi = kNo;
    bool any = false;
    for (int s = 0; s < frontPts.Count(); ++s)
        for (int p = 0; p < frontPts[s].Count(); ++p) {
            const double v = source->Value(s, p);
            // A value that is not finite (a zero divisor) has no place on a scale either.
            if (v == kNo || !std::isfinite(v)) continue;
            if (!any) {
                lo = hi = v;
                any = true;
            } else {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    return {lo, hi};
}

// Hidden cracks are skipped, so the scale follows what is shown. Ranges 0 to 3000 and 0 to 30000
// combine to 0 to 30000.
std::pair<double, double> CommonValueRange(const KTools::List<CrackPost>& cracks, int code)
{
    std::pair<double, double> range{kNo, kNo};
    bool first = true;
    for (const CrackPost& crack : cracks) {
        if (!crack.on) continue;
        const std::pair<double, double> r = crack.ValueRange(code);
        if (first) {
            range = r;
            first = false;
            continue;
        }
        // Cracks without values must be passed over before the min and max below, or the marker
        // would become an end of the scale.
        if (r.first == kNo) continue;
        if (range.first == kNo) {
            range = r;  // the first shown crack had no value: the next one with values starts the range
            continue;
        }
        range.first = std::min(range.first, r.first);
        range.second = std::max(range.second, r.second);
    }
    return range;
}

// The tolerance is relative to the larger magnitude, so 1e-9 to 2e-9 counts as spread although the
// difference is tiny. Two zeros count as no spread.
bool RangeWithoutSpread(std::pair<double, double> range)
{
    const double big = std::max(std::fabs(range.first), std::fabs(range.second));
    return std::fabs(range.second - range.first) <= 1e-12 * big;
}

bool ContourHasNoData(int code, std::pair<double, double> range, const ContourThresholds& thresholds)
{
    if (range.first == kNo) return true;
    // A threshold ratio is stored as 0 where its pair has no threshold range (a constant-amplitude
    // case without thresholds): 0 everywhere is no ratio at all, not a scale of zeros.
    if ((code == 11 || code == 12) && range.first == 0.0 && range.second == 0.0) return true;
    // A range of one single value can still be plotted when the user fixes both ends, since the
    // scale then does not depend on the data.
    return RangeWithoutSpread(range) && !(thresholds.useLower && thresholds.useUpper);
}

// Growth type is a percentage, so its scale is fixed at 0 to 100 and any user limits or centre are
// dropped. The other quantities take the user's settings as they are.
ContourThresholds PlotThresholds(int code, const ContourThresholds& user)
{
    if (code != 3) return user;
    ContourThresholds t = user;
    t.useLower = true;
    t.useUpper = true;
    t.lower = 0.0;
    t.upper = 100.0;
    t.setCenter = false;
    return t;
}

// Tries twelve round step sizes and scores each scale that covers the data; returns the best
// score, or -1000 with low, high and step untouched. For 0 to 30000 in 9 intervals the base is
// 1000. At a minFill of 0.8 only the multiplier 4 passes, giving 0 to 36000 in steps of 4000,
// filled to 0.83.
double FindNiceLevels(double min, double max, int intervals, double minFill, double& low, double& high,
                      double& step)
{
    double best = -1000.0;
    // Written as a negated comparison so that NaN ends is rejected along with an empty or reversed
    // range.
    if (intervals < 1 || !(max > min) || !std::isfinite(max - min)) return best;
    const double base = std::pow(10.0, std::floor(std::log10((max - min) / intervals)));
    if (!(base > 0.0) || !std::isfinite(base)) return best;
    // The order is a preference: each place further back costs 1/12 in the score, so sorting this
    // table would change the scales chosen.
    static const double multipliers[] = {10, 1, 5, 2, 2.5, 3, 4, 1.5, 7, 6, 8, 9};
    for (int i = 0; i < 12; ++i) {
        const double g = base * multipliers[i];
        // The low end is the multiple of the step at or below min; the high end follows from the
        // number of intervals and may fall short of max, which rejects the candidate.
        const double h = std::floor(min / g) * g;
        if (!(min >= h)) continue;
        const double l = h + intervals * g;
        if (!(max <= l)) continue;
        // Share of the scale that the data occupies; a low share would leave many colours unused.
        const double fill = (max - min) / (l - h);
        if (!(fill > minFill)) continue;
        const int z = (h <= 0.0 && 0.0 <= l) ? 1 : 0;
        double score = 2.0 - (i - z) / 12.0 + fill;
        // Scales that are symmetric about zero, start at 0 or end at 1 or 100 gain a point; 0 to 1
        // and 0 to 100 gain a second one below.
        if (h == -l || h == 0.0 || l == 1.0 || l == 100.0) score += 1.0;
        if (h == 0.0 && (l == 1.0 || l == 100.0)) score += 1.0;
        // On equal scores the later multiplier wins.
        if (score >= best) {
            best = score;
            low = h;
            high = l;
            step = g;
        }
    }
    return best;
}

// Fills two lists that differ in purpose: labels are the ticks including both ends of the scale,
// while levels are the values where the colour changes. With no limits and no centre, n colours
// give n + 1 labels and n - 1 levels.
void ComputeContourLevels(int colours, bool niceValues, const ContourThresholds& t, std::pair<double, double> range,
                          KTools::List<double>& labels, KTools::List<double>& levels)
{
    labels.Clear();
    levels.Clear();
    const int n = std::max(1, colours);
    double lo = range.first;
    double hi = range.second;
    if (!t.useLower && !t.useUpper && !t.setCenter) {
        double step = (hi - lo) / n;
        if (niceValues) {
            const double big = std::max(std::fabs(lo), std::fabs(hi));
            // A relative test: growth rates in metres per flight are tiny but far from equal.
            const bool degenerate =
                (std::fabs(lo) < 1e-12 && std::fabs(hi) < 1e-12) || std::fabs(hi - lo) <= 1e-12 * big;
            // A single value gets a scale of one unit on each side: 5 becomes 4 to 6. The high end
            // must be set first, because it uses the old lo.
            if (degenerate) {
                hi = lo + 1.0;
                lo = lo - 1.0;
                step = 2.0 / n;
            } else {
                double nl = 0.0, nh = 0.0, ns = 0.0;
                double score = FindNiceLevels(lo, hi, n, 0.8, nl, nh, ns);
                // A looser fill is accepted when 0.8 finds nothing; if this fails too, the raw
                // ends and the even step stay in force.
                if (!(score > -1000.0)) score = FindNiceLevels(lo, hi, n, 0.6, nl, nh, ns);
                if (score > -1000.0) {
                    lo = nl;
                    hi = nh;
                    step = ns;
                }
            }
        }
        double v = lo;
        labels.Append(v);
        for (int k = 1; k < n; ++k) {
            v += step;
            labels.Append(v);
            levels.Append(v);
        }
        // The end itself is appended, not the running sum, so rounding in the additions does not
        // shift the last label.
        labels.Append(hi);
        return;
    }
    double low = t.useLower ? t.lower : lo;
    double high = t.useUpper ? t.upper : hi;
    // Limits given in reverse, such as 5 and 2, become 2 and 5, which keeps the step from turning
    // negative.
    if (low > high) std::swap(low, high);
    if (!t.setCenter) {
        // Each limit in use adds a level, making n - 1 + e in all. Nine colours with a lower limit
        // of 2000 and data up to 30000 give 9 levels: 2000, then steps of about 3111 up to about
        // 26889.
        const int e = (t.useLower ? 1 : 0) + (t.useUpper ? 1 : 0);
        const double step = (high - low) / n;
        double v = low;
        labels.Append(v);
        for (int k = 1; k <= n; ++k) {
            v += step;
            labels.Append(v);
        }
        // A lower limit is itself a level, because the grey band lies below it. Without one, the
        // first colour change comes a step above the low end.
        double level = t.useLower ? low : low + step;
        levels.Append(level);
        for (int k = 0; k < n - 2 + e; ++k) {
            level += step;
            levels.Append(level);
        }
        return;
    }
    // A centred scale needs three colours at least; fewer still get one band each side.
    const int m = std::max(1, (n - 1) / 2);
    // The scale has m bands on each side of a centre band centerRange wide. For 0 to 100 with
    // centre 50, range 20 and nine colours, m is 4 and both steps are 10: levels 10 to 40, then 60
    // to 90.
    const double c = t.centerValue;
    const double r = t.centerRange / 2.0;
    const double stepDown = (c - r - low) / m;
    const double stepUp = (high - c - r) / m;
    double v = low;
    labels.Append(v);
    for (int k = 0; k < m; ++k) {
        v += stepDown;
        labels.Append(v);
    }
    v += t.centerRange;
    labels.Append(v);
    for (int k = 0; k < m; ++k) {
        v += stepUp;
        labels.Append(v);
    }
    double level = t.useLower ? low : low + stepDown;
    levels.Append(level);
    for (int k = 0; k < (t.useLower ? m : m - 1); ++k) {
        level += stepDown;
        levels.Append(level);
    }
    // Jumps over the centre band in one step, so that values around the centre share one colour.
    level += t.centerRange;
    levels.Append(level);
    for (int k = 0; k < (t.useUpper ? m : m - 1); ++k) {
        level += stepUp;
        levels.Append(level);
    }
}

KTools::List<Rgba> ChosenColourMap(const PlotDisplayOptions& options)
{
    // The built-in scales are kept in a local so that the reference below stays valid until the
    // chosen map is copied out.
    const KTools::List<KTools::List<Rgba>> builtIn = options.color_scales == nullptr ? ColorScales()
                                                                                    : KTools::List<KTools::List<Rgba>>();
    const KTools::List<KTools::List<Rgba>>& maps = options.color_scales == nullptr ? builtIn : *options.color_scales;
    if (maps.Count() == 0) return {};
    // An index outside the list falls back to the first map.
    const int index = options.color_scale >= 0 && options.color_scale < maps.Count() ? options.color_scale : 0;
    return maps[index];
}

// Settings are looked up in order: the argument, then the crack's own thresholds, then none. The
// number of colours in the chosen map becomes the number of intervals.
void ComputeContourLevels(const CrackPost& crack, std::pair<double, double> range, KTools::List<double>& labels,
                          KTools::List<double>& levels, const ContourThresholds* thresholds)
{
    const PlotDisplayOptions defaults;
    const PlotDisplayOptions& plot = crack.plotOptions != nullptr ? *crack.plotOptions : defaults;
    const ContourThresholds none;
    const ContourThresholds& t =
        thresholds != nullptr ? *thresholds : (crack.thresholds != nullptr ? *crack.thresholds : none);
    ComputeContourLevels(ChosenColourMap(plot).Count(), plot.nice_values, t, range, labels, levels);
}

namespace {

KTools::List<Rgba> OrderedMap(const PlotDisplayOptions& options, int code)
{
    KTools::List<Rgba> map = ChosenColourMap(options);
    // The two reversals cancel out: flight cycles (code 7) run backwards by default and forwards
    // once reverse_scales is set.
    const bool reverse = QuantityReversed(code) ? !options.reverse_scales : options.reverse_scales;
    if (!reverse) return map;
    KTools::List<Rgba> out;
    for (int k = map.Count() - 1; k >= 0; --k) out.Append(map[k]);
    return out;
}

}  // namespace

// The greys go outside the map, in the same places where limits add levels. A map of nine with a
// lower limit gives ten colours, matching the ten bands that nine levels make.
KTools::List<Rgba> BandColours(const PlotDisplayOptions& options, const ContourThresholds& thresholds, int code)
{
    const Rgba grey{0.7f, 0.7f, 0.7f, 1.0f};
    KTools::List<Rgba> out;
    if (thresholds.useLower) out.Append(grey);
    for (const Rgba& c : OrderedMap(options, code)) out.Append(c);
    if (thresholds.useUpper) out.Append(grey);
    return out;
}

// Leaves out the grey end bands and forces full opacity, so the legend stays solid even for a
// transparent map. The loop variable is a copy, which leaves the map as it was.
KTools::List<Rgba> LegendColours(const PlotDisplayOptions& options, int code)
{
    KTools::List<Rgba> out;
    for (Rgba c : OrderedMap(options, code)) {
        c[3] = 1.0f;
        out.Append(c);
    }
    return out;
}

// Titles are math markup, with each backslash doubled for the C++ literal. Code 1 alone appends
// the unit label, and codes without a title give an empty string.
KTools::String ContourLegendTitle(int code, const KTools::String& kUnitLabel)
{
    switch (code) {
    case 1: return KTools::String("$K_{max}^{equiv} \\ ") + kUnitLabel;
    case 2: return "$K_{max}^{equiv} / K_{\\rm Ic}";
    case 3: return "${\\rm %\\ HCF\\ growth}";
    case 4: return "$\\frac{\\rm missions}{\\rm design \\ life}";
    case 7: return "${\\rm flight\\ cycles}";
    case 8: return "${\\rm step\\ number}";
    case 9: return "$\\Delta a {\\rm per \\ flight}";
    case 11: return "$\\frac{\\Delta K_{\\rm Max\\ LCF}}{\\Delta K_{th}}";
    case 12: return "$\\frac{\\Delta K_{\\rm Max\\ HCF}}{\\Delta K_{th}}";
    default: return "";
    }
}

}  // namespace Viewer
