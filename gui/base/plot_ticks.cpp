/*
 * Turns curves and appearance settings into axis ranges, tick positions and label texts, and
 * supplies the title, legend, info box and colour data. ComputePlotTicks runs the chain for both
 * axes: data range, rounded range and step from NiceRange or LogRange, major ticks, labels, then
 * minor ticks. Ranges must come first, since they write computed ends, steps and a dropped log bit
 * back into the caller's settings, which later steps read. On a logarithmic axis, ticks and
 * visible ends are exponents of ten, not data values.
 */
#include "gui/base/plot_ticks.hpp"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "ktools/io/message_catalog.hpp"

namespace {

// More major ticks than this never fit on a screen; a fixed step that would give more (a step of
// 0 or less among them) is replaced by the automatic one, and no tick loop runs longer.
constexpr int kMaxTicks = 1000;

// The integer part (toward zero) of a value, clamped into the 64-bit range, NaN as 0.
long long Trunc(double v)
{
    if (!(v == v)) return 0;
    // The bounds lie just inside the 64-bit range, because casting a double beyond it is
    // undefined.
    if (v >= 9.2e18) return INT64_MAX;
    if (v <= -9.2e18) return INT64_MIN;
    return static_cast<long long>(v);
}

double Pow10(int n) { return std::pow(10.0, n); }

// The settings fields and bits of one axis.
struct AxisFields {
    // The references point into the caller's PlotSettings, so a write through them changes that
    // record, which must outlive this one.
    unsigned logBit, fixedMinBit, fixedMaxBit, fixedStepBit, fixedMinorBit;
    double& userMin;
    double& userMax;
    double& userStep;
    int& minorDivisions;
    int& labelStep;
};

AxisFields XFields(PlotSettings& s)
{
    return {PlotFlag::kLogX, PlotFlag::kFixedXMin, PlotFlag::kFixedXMax, PlotFlag::kFixedXStep,
            PlotFlag::kFixedXMinor, s.xMin, s.xMax, s.xMajorStep, s.xMinorDivisions, s.xLabelStep};
}

AxisFields YFields(PlotSettings& s)
{
    return {PlotFlag::kLogY, PlotFlag::kFixedYMin, PlotFlag::kFixedYMax, PlotFlag::kFixedYStep,
            PlotFlag::kFixedYMinor, s.yMin, s.yMax, s.yMajorStep, s.yMinorDivisions, s.yLabelStep};
}

// The data range of one axis (0: x, 1: y). The first value seen sets both ends, every further
// one widens them; blocks widen what the curves gave (0..0 when the curves gave nothing).
// `positiveOnly` (a logarithmic axis) leaves values of 0 or less out and counts them; blocks
// then only take part with their positive ends. Non-finite values are never ranged.
struct DataRange {
    double min = 0.0, max = 0.0;
    bool any = false;
    int leftOut = 0;
};

DataRange ComputeDataRange(const KTools::List<PlotCurve>& curves, const PlotSettings& s, int axis,
                           bool positiveOnly)
{
    DataRange r;
    auto take = [&r](double v) {
        if (!r.any) {
            r.min = r.max = v;
            r.any = true;
        } else {
            if (v < r.min) r.min = v;
            if (v > r.max) r.max = v;
        }
    };
    for (int c = 0; c < curves.Count(); ++c) {
        const auto& pts = curves[c].points;
        for (int i = 0; i < pts.Count(); ++i) {
            const double v = axis == 0 ? pts[i].first : pts[i].second;
            if (!std::isfinite(v)) continue;
            if (positiveOnly && !(v > 0.0)) {
                ++r.leftOut;
                continue;
            }
            take(v);
        }
    }
    // Curves without points and a block from 3 to 4 therefore give 0..4 on a linear axis; on a
    // logarithmic one the block's own ends give 3..4.
    if (!positiveOnly) r.any = true;  // blocks compare with 0 when no curve has points
    for (int b = 0; b < s.blocks.Count(); ++b) {
        const PlotBlockIcon& k = s.blocks[b];
        const double lo = axis == 0 ? k.x0 : k.y0;
        const double hi = axis == 0 ? k.x1 : k.y1;
        for (double v : {lo, hi}) {
            if (!std::isfinite(v)) continue;
            if (positiveOnly && !(v > 0.0)) {
                ++r.leftOut;
                continue;
            }
            take(v);
        }
    }
    return r;
}

// The major tick list from first by step while below the visible maximum (with 1 % of a step
// of tolerance); with a fixed minimum, first itself only when it is not below that minimum.
void MakeMajorTicks(PlotAxisTicks& a, bool fixedMin, double userMin)
{
    const double tol = a.majorStep * 0.01;
    a.majors.Clear();
    for (int i = 0; i <= kMaxTicks; ++i) {
        // Multiplying by i keeps rounding errors from adding up. With first 0, step 0.2 and
        // visible maximum 1, the tick at 1.0 is below 1.002 and stays; 1.2 ends the loop.
        const double v = a.firstTick + i * a.majorStep;
        if (!(v < a.visMax + tol)) break;
        if (i == 0 && fixedMin && !(userMin - a.firstTick < tol)) continue;
        a.majors.Append(v);
    }
}

void ComputeLinearAxis(PlotAxisTicks& a, PlotSettings& s, AxisFields f, bool useFixedEnds)
{
    const bool fixedMin = useFixedEnds && (s.flags & f.fixedMinBit) && std::isfinite(f.userMin);
    const bool fixedMax = useFixedEnds && (s.flags & f.fixedMaxBit) && std::isfinite(f.userMax);
    double lo = a.dataMin, hi = a.dataMax;
    // A fixed end enters the range only if it leaves some width; otherwise the data end stays for
    // the choice of step.
    if (fixedMin && a.dataMax > f.userMin) lo = f.userMin;
    if (fixedMax && lo < f.userMax) hi = f.userMax;

    const double step = f.userStep;
    // A fixed step must end the tick list: 0, negative, non-finite or too fine falls back to
    // the automatic step.
    const bool fixedStep = (s.flags & f.fixedStepBit) && std::isfinite(step) && step > 0.0 &&
                           (hi - lo) / step <= kMaxTicks;
    if (fixedStep) {
        a.majorStep = step;
        a.firstTick = std::floor(lo / step) * step;
        const long long intervals = Trunc(std::ceil((hi - lo) / step));
        // Data of no width still get one interval, so the axis has a width to map.
        a.lastTick = a.firstTick + static_cast<double>(intervals > 0 ? intervals : 1) * step;
    } else {
        const PlotTickRange r = NiceRange(lo, hi);
        a.firstTick = r.first;
        a.lastTick = r.last;
        a.majorStep = r.step;
        // Writes back the step in use, even over a fixed step that was rejected above; a fixed
        // number of minor divisions is kept.
        f.userStep = r.step;
        if (!(s.flags & f.fixedMinorBit)) f.minorDivisions = r.minorDivisions;
    }
    if (!fixedMin) f.userMin = a.firstTick;
    if (!fixedMax) f.userMax = a.lastTick;
    a.visMin = fixedMin ? f.userMin : a.firstTick;
    a.visMax = fixedMax ? f.userMax : a.lastTick;
    MakeMajorTicks(a, fixedMin, f.userMin);
}

void ComputeAxisRanges(PlotAxisTicks& a, const KTools::List<PlotCurve>& curves, PlotSettings& s,
                       AxisFields f, int axis)
{
    a.log = (s.flags & f.logBit) != 0;
    DataRange d = ComputeDataRange(curves, s, axis, a.log);
    if (a.log && !d.any) {
        // Nothing positive to show on a logarithmic axis: the axis becomes linear.
        s.flags &= ~f.logBit;
        a.log = false;
        d = ComputeDataRange(curves, s, axis, false);
    }
    a.dataMin = d.min;
    a.dataMax = d.max;
    a.leftOut = a.log ? d.leftOut : 0;

    double range = a.dataMax - a.dataMin;
    // For LogRange, data this close together count as one value: 100000 to 100000.5 is narrower
    // than 1, so the range becomes 0.
    if (std::fabs(a.dataMax * 1e-5) >= std::fabs(range)) range = 0.0;
    if (a.log && range == 0.0 && a.dataMin == 0.0) {
        s.flags &= ~f.logBit;
        a.log = false;
    }
    if (a.log) {
        // Fixed ends and a fixed step are not consulted on a logarithmic axis. Data from 3 to 500
        // give majors 0, 1, 2 and 3, standing for 1 to 1000.
        const PlotTickRange r = LogRange(a.dataMax, a.dataMin, range);
        a.firstTick = a.visMin = r.first;
        a.lastTick = a.visMax = r.last;
        a.majorStep = r.step;
        a.majors.Clear();
        for (int i = 0; i <= kMaxTicks; ++i) {
            const double e = r.first + i * r.step;
            if (e > r.last + r.step * 0.01) break;
            a.majors.Append(e);
        }
        return;
    }
    ComputeLinearAxis(a, s, f, true);
    // Fixed ends that leave no width (a minimum at or above the maximum, or beyond the data)
    // give way to the computed ones instead of an empty or inverted plot.
    if (!(a.visMax > a.visMin)) {
        // The second pass overwrites both fields with computed ends, so the values are saved
        // first.
        const double userMin = f.userMin, userMax = f.userMax;
        ComputeLinearAxis(a, s, f, false);
        // The user's ends stay in the settings while their fixed bits are set.
        if (s.flags & f.fixedMinBit) f.userMin = userMin;
        if (s.flags & f.fixedMaxBit) f.userMax = userMax;
    }
}

void MakeMinorTicks(PlotAxisTicks& a, int n)
{
    a.minors.Clear();
    if (n <= 0) return;
    // On a logarithmic axis n only switches the minor ticks on or off. They sit at the multiples 2
    // to 9 of each decade, from five decades on only at the even ones; k = 2 lies 0.301 above its
    // decade.
    if (a.log) {
        const double span = a.lastTick - a.firstTick;
        const long long d = Trunc(span);
        if (d >= 15 || span < 1.0) return;
        for (double c = a.firstTick; c < a.lastTick - 1e-9; c += 1.0) {
            for (int k = 2; k <= 9; ++k) {
                if (d > 4 && k % 2 != 0) continue;
                a.minors.Append(c + std::log10(static_cast<double>(k)));
            }
        }
        return;
    }
    if (a.majors.Count() == 0) return;
    const double s = a.majorStep / n;
    if (!(s > 0.0) || !std::isfinite(s)) return;
    const double t0 = a.majors[0];
    // Fills the stretch left of the first major tick, which exists when a fixed minimum lies
    // between ticks; the last loop does the same on the right.
    for (int i = 1; i <= kMaxTicks * n; ++i) {
        const double v = t0 - i * s;
        if (!(v > a.visMin)) break;
        a.minors.Append(v);
    }
    for (int m = 0; m + 1 < a.majors.Count(); ++m)
        for (int i = 1; i < n; ++i) a.minors.Append(a.majors[m] + i * s);
    const double tl = a.majors[-1];
    for (int i = 1; i <= kMaxTicks * n; ++i) {
        const double v = tl + i * s;
        if (!(v < a.visMax)) break;
        a.minors.Append(v);
    }
}

void MakeMinorTicksX(PlotTicks& t, const PlotSettings& s) { MakeMinorTicks(t.x, s.xMinorDivisions); }
void MakeMinorTicksY(PlotTicks& t, const PlotSettings& s) { MakeMinorTicks(t.y, s.yMinorDivisions); }

// Exponents from -4 to 3 read as plain decimals, others as math text between dollar signs, which
// MakeTickLabels detects by the first character.
KTools::String LogLabelText(long long e)
{
    switch (e) {
    case 0: return "1.0";
    case 1: return "10.0";
    case 2: return "100.0";
    case 3: return "1000.0";
    case -1: return "0.1";
    case -2: return "0.01";
    case -3: return "0.001";
    case -4: return "0.0001";
    default: return KTools::String::Format("$10^{%lld}$", e);
    }
}

void MakeTickLabels(PlotAxisTicks& a, int labelStep)
{
    a.labelTexts.Clear();
    a.labelPositions.Clear();
    // With a step of 0 the loop over the majors would not advance; the setting itself stays
    // unchanged.
    if (labelStep < 1) labelStep = 1;
    if (a.log) {
        bool anyMath = false;
        for (int i = 0; i <= kMaxTicks; ++i) {
            // Labels advance by whole decades, independent of the major ticks, so majors 0.2 apart
            // carry labels only at whole exponents.
            const double e = a.firstTick + static_cast<double>(i) * labelStep;
            if (e > a.lastTick + 1e-9) break;
            KTools::String t = LogLabelText(std::llround(e));
            anyMath = anyMath || t.CStr()[0] == '$';
            a.labelTexts.Append(t);
            a.labelPositions.Append(e);
        }
        // One math label turns the whole row into math text: beside $10^{4}$, 1000.0 becomes
        // $1000.0$.
        if (anyMath)
            for (int i = 0; i < a.labelTexts.Count(); ++i)
                if (a.labelTexts[i].CStr()[0] != '$') a.labelTexts[i] = "$" + a.labelTexts[i] + "$";
        return;
    }
    if (a.majors.Count() == 0) return;
    // A tick that misses 0 by rounding alone reads exactly 0.
    const double zeroBelow = (a.majors[-1] - a.majors[0]) * 1e-8;
    KTools::List<double> values;
    for (int i = 0; i < a.majors.Count(); i += labelStep) {
        const double v = a.majors[i];
        a.labelPositions.Append(v);
        values.Append(std::fabs(v) < zeroBelow ? 0.0 : v);
    }
    a.labelTexts = FormatTickValues(values, 3, ".", ",");
}

// Replaces the label step in the settings on a logarithmic axis. Exponents 0 to 3 give 4 / 7 + 1 =
// 1, and 0 to 7 give 8 / 7 + 1 = 2.
void SetLogLabelStep(const PlotAxisTicks& a, int& labelStep)
{
    if (a.log) labelStep = static_cast<int>(Trunc(a.lastTick - a.firstTick + 1.0)) / 7 + 1;
}

}  // namespace

// Blocks count only alongside at least one curve, which may have no points. A point whose y is
// DBL_MAX does not count as data.
bool PlotHasData(const KTools::List<PlotCurve>& curves, const PlotSettings& settings)
{
    if (curves.Count() == 0) return false;
    if (settings.blocks.Count() > 0) return true;
    for (const PlotCurve& curve : curves)
        for (const KTools::UPair<double>& p : curve.points)
            if (std::isfinite(p.first) && std::isfinite(p.second) && p.second != DBL_MAX) return true;
    return false;
}

PlotTicks ComputePlotTicks(const KTools::List<PlotCurve>& curves, PlotSettings& settings)
{
    PlotTicks t;
    if (curves.Count() == 0) return t;
    AxisFields xf = XFields(settings);
    AxisFields yf = YFields(settings);
    ComputeAxisRanges(t.x, curves, settings, xf, 0);
    ComputeAxisRanges(t.y, curves, settings, yf, 1);
    SetLogLabelStep(t.x, settings.xLabelStep);
    MakeTickLabels(t.x, settings.xLabelStep);
    SetLogLabelStep(t.y, settings.yLabelStep);
    // Reached on a linear axis with automatic ends and step when every y is DBL_MAX: NiceRange
    // subtracts and adds 1, which rounding loses. The y labels and all minor ticks are then not
    // built.
    if (t.y.firstTick == DBL_MAX && t.y.lastTick == DBL_MAX) {
        t.stopped = true;
        return t;
    }
    MakeTickLabels(t.y, settings.yLabelStep);
    MakeMinorTicksX(t, settings);
    MakeMinorTicksY(t, settings);
    return t;
}

KTools::List<KTools::String> PlotTitleLines(const PlotSettings& settings, const PlotTicks& ticks)
{
    KTools::List<KTools::String> lines = settings.titleLines;
    const char* note = nullptr;
    if (ticks.x.leftOut > 0 && ticks.y.leftOut > 0)
        note = "Values of 0 or less are left out of the logarithmic x and y axes";
    else if (ticks.x.leftOut > 0)
        note = "Values of 0 or less are left out of the logarithmic x axis";
    else if (ticks.y.leftOut > 0)
        note = "Values of 0 or less are left out of the logarithmic y axis";
    // The note goes below the first title line, or stands alone without one. The list is a copy,
    // so the settings keep their own lines.
    if (note) lines.Insert(lines.Count() > 0 ? 1 : 0, KTools::String(KTools::Translate(note)));
    return lines;
}

KTools::List<KTools::String> PlotLegendTexts(const KTools::List<PlotCurve>& curves)
{
    KTools::List<KTools::String> rows;
    for (int i = 0; i < curves.Count(); ++i)
        rows.Append(curves[i].name.Length() > 0 ? curves[i].name
                                                : KTools::String::Format("curve %d", i + 1));
    return rows;
}

PlotCurveRgb PlotCurveColour(int index, int count)
{
    static const float kPalette[7][3] = {{0.0f, 0.447f, 0.741f},   {0.85f, 0.325f, 0.098f}, {0.929f, 0.694f, 0.125f},
                                         {0.494f, 0.184f, 0.556f}, {0.466f, 0.674f, 0.188f}, {0.301f, 0.745f, 0.933f},
                                         {0.635f, 0.078f, 0.184f}};
    if (count <= 7 && index >= 0 && index < 7) return {kPalette[index][0], kPalette[index][1], kPalette[index][2]};
    int n = count;
    // An odd n shares no factor with n / 2, so indices 0 to n - 1 get distinct hues. For count 8,
    // n is 9: index 0 lies at 240 degrees, index 1 at 4 * 40 + 240 = 400, which wraps to 40.
    if (n % 2 == 0) n += 1;
    double h = double((n / 2) * index % n) * (360.0 / n) + 240.0;
    while (h > 360.0) h -= 360.0;
    const double v = 0.95 + h * h * (-4.54688e-05 + h * (3.55496e-07 + h * (-9.22309e-10 + h * 7.93708e-13)));
    const double s = h / 60.0;
    double r, g, b;
    if (s < 1) { r = v; g = v * s; b = 0; }
    else if (s < 2) { r = (2 - s) * v; g = v; b = 0; }
    else if (s < 3) { r = 0; g = v; b = (s - 2) * v; }
    else if (s < 4) { r = 0; g = (4 - s) * v; b = v; }
    else if (s < 5) { r = (s - 4) * v; g = 0; b = v; }
    else { r = v; g = 0; b = (6 - s) * v; }
    return {float(r), float(g), float(b)};
}

KTools::List<KTools::String> PlotInfoTexts(const PlotSettings& settings)
{
    KTools::List<KTools::String> rows;
    for (int i = 0; i < settings.infoLines.Count(); ++i)
        if (settings.infoLines[i].Length() > 0) rows.Append(settings.infoLines[i]);
    return rows;
}

bool PlotAxisShows(const PlotAxisTicks& axis, double value)
{
    return std::isfinite(value) && (!axis.log || value > 0.0);
}

// The result is in the units of the ticks, exponents on a logarithmic axis. Check PlotAxisShows
// first: log10 of 0 is minus infinity and of a negative value NaN.
double PlotAxisCoordinate(const PlotAxisTicks& axis, double value)
{
    return axis.log ? std::log10(value) : value;
}

// Tries twelve step sizes for exactly n ticks. A result of -1000 means that none fitted and best
// is untouched. Needs n of at least 2 and hi above lo, for the division and the logarithm.
double ScoreTicks(double lo, double hi, int n, double minCoverage, double target,
                  PlotTickRange& best)
{
    static const double kQ[12] = {10, 1, 5, 2, 2.5, 3, 4, 1.5, 7, 6, 8, 9};
    static const int kM[12] = {5, 5, 5, 4, 5, 6, 4, 6, 7, 6, 4, 3};
    const double simplicity = 1.0 - std::fabs(n - target) / target;
    const double magnitude = std::pow(10.0, std::floor(std::log10((hi - lo) / (n - 1))));
    double bestScore = -1000.0;
    // For 0..1 with n = 6 and minimum coverage 0.8, the magnitude is 0.1. Factor 1 ends at 0.5 and
    // misses hi; factor 5 ends at 2.5 and covers too little. Factor 2 fits with 1 - 2/12 + 1 + 1 =
    // 2.83, raised to 4.83 by the two bonuses.
    for (int i = 0; i < 12; ++i) {
        const double step = magnitude * kQ[i];
        const double first = std::floor(lo / step) * step;
        if (!(lo >= first)) continue;
        const double last = first + (n - 1) * step;
        if (!(last >= hi)) continue;
        const double coverage = (hi - lo) / (last - first);
        if (!(coverage > minCoverage)) continue;
        const double z = (first <= 0.0 && 0.0 <= last) ? 1.0 : 0.0;
        double score = 1.0 - (i - z) / 12.0 + simplicity + coverage;
        if (first == -last || first == 0.0 || last == 1.0 || last == 100.0) score += 1.0;
        if (first == 0.0 && (last == 1.0 || last == 100.0)) score += 1.0;
        if (score >= bestScore) {
            bestScore = score;
            best = {first, last, step, kM[i]};
        }
    }
    return bestScore;
}

PlotTickRange NiceRange(double lo, double hi)
{
    const double big = std::fmax(std::fabs(lo), std::fabs(hi));
    // Data without width get a range around lo: 5 alone gives 4 to 6 by 0.5, and 0 divisions
    // switch the minor ticks off. The near-zero test comes first because big may then be 0.
    if ((std::fabs(lo) < 1e-12 && std::fabs(hi) < 1e-12) || std::fabs(hi - lo) / big < 1e-12 ||
        !std::isfinite(lo) || !std::isfinite(hi))
        return {lo - 1.0, lo + 1.0, 0.5, 0};
    const double mid = (lo + hi) / 2.0;
    // Positive data that differ by less than 1e-8 of their middle are widened by 5 % on each side:
    // 100 and 100.0000001 become 95 to 105.
    if (hi - lo < mid * 1e-8) {
        lo = 0.95 * mid;
        hi = 1.05 * mid;
    }
    // Coverage above 40 % is accepted only if no tick count from 2 to 11 exceeds 80 %; failing
    // both, lo..hi is cut into sixths.
    for (double coverage : {0.8, 0.4}) {
        PlotTickRange best;
        double bestScore = -1000.0;
        for (int n = 2; n <= 11; ++n) {
            PlotTickRange r;
            const double score = ScoreTicks(lo, hi, n, coverage, 6.0, r);
            // A later n must score strictly higher, so a tie keeps the smaller tick count. For
            // 0..1 six ticks win, giving step 0.2 and 4 minor divisions.
            if (score > -1000.0 && score > bestScore) {
                bestScore = score;
                best = r;
            }
        }
        if (bestScore > -1000.0) return best;
    }
    return {lo, hi, (hi - lo) / 6.0, 5};
}

PlotTickRange LogRange(double dataMax, double dataMin, double range)
{
    PlotTickRange r;
    if (range == 0.0) {
        r.step = 0.2;
        r.first = std::floor(std::log10(dataMin));
        r.last = std::ceil(std::log10(dataMin));
    } else {
        double l = std::log10(dataMax);
        // A maximum just under a power of ten gets another decade: 980 has 2.991, becomes 3.991
        // and ends at 4, not 3.
        if (l - std::trunc(l) >= 0.99) l += 1.0;
        r.last = std::ceil(l);
        const double lm = std::log10(dataMin);
        double p = std::trunc(lm);
        const double f = lm - p;
        // trunc moves negative exponents toward zero, so one is taken off: 0.05 gives -1.301, p =
        // -1 and then -2. Within 0.01 of p, as for 0.099, p stays.
        if (p <= 0.0 && f < -0.01) p -= 1.0;
        r.first = p;
        r.step = 1.0;
        long long d = Trunc(r.last + 0.5) - Trunc(r.first + 0.5);
        // Doubles the step until fewer than seven intervals remain: 12 decades give step 2.
        while (d >= 7) {
            r.step *= 2.0;
            d /= 2;
        }
    }
    // All values at one power of ten: one decade of width, so the axis can be mapped.
    if (!(r.last > r.first)) r.last = r.first + 1.0;
    return r;
}

// Finds the power of ten of the last digit that labels need to tell neighbouring ticks apart: 4
// means units of 10000, -2 two decimals. The first and last values must hold the largest
// magnitude.
int TickDigitPower(const KTools::List<double>& v)
{
    const int k = v.Count();
    if (k == 0) return 0;
    const double big = std::fmax(std::fabs(v[0]), std::fabs(v[-1]));
    const int c = big > 0.0 && std::isfinite(big) ? static_cast<int>(std::ceil(std::log10(big))) : 0;
    const int lowest = c - 17 > 0 ? c - 17 : 0;
    for (int p = c - 2; p > lowest; --p) {
        if (k == 1) return p;
        const double d = Pow10(p);
        bool distinct = true;
        for (int i = 1; i < k && distinct; ++i)
            distinct = Trunc(v[i] / d + 0.5) != Trunc(v[i - 1] / d + 0.5);
        if (distinct) return p;
    }
    for (int n = 1; n <= 16; ++n) {
        const double scale = Pow10(n), finer = Pow10(n + 1);
        bool fails = false, exact = false, half = false;
        for (int i = 1; i < k && !fails; ++i) {
            const long long g = Trunc(v[i] * scale + 0.5);
            if (g == Trunc(v[i - 1] * scale + 0.5)) fails = true;
            const long long r = 10 * g - Trunc(v[i] * finer + 0.5);
            if (r == 0) exact = true;
            if (r == 5) half = true;
        }
        // Another decimal is needed if some ticks are exact while another loses a 5: with one
        // decimal, 0.25 would show as 0.3 beside an exact 0.5, so n = 2 is taken.
        if (!fails && !(exact && half)) return -n;
    }
    return -17;
}

KTools::String ExponentText(int e)
{
    return e < 0 ? KTools::String::Format("\\times 10^{-%d}", -e)
                 : KTools::String::Format("\\times 10^{%d}", e);
}

// Cuts groups of three from the right: 1234567 becomes 1,234,567 with a comma. It takes digits
// only; the callers add the sign.
KTools::String PlotGroupDigits(const KTools::String& digits, const char* separator)
{
    const char* s = digits.CStr();
    int front = digits.Length();
    KTools::String out;
    while (front > 3) {
        out = KTools::String(separator) + KTools::String(s + front - 3, 3) + out;
        front -= 3;
    }
    return KTools::String(s, front) + out;
}

// Turns each value into an integer digit string, in units of 10^p if p is negative or above the
// threshold, then places point, separators and exponent by cutting strings. The labels thus share
// one precision and, in exponent form, one exponent.
KTools::List<KTools::String> FormatTickValues(const KTools::List<double>& v, int threshold,
                                              const char* decimalPoint, const char* separator)
{
    const int n = v.Count();
    const int p = TickDigitPower(v);
    KTools::List<KTools::String> digits;
    for (int i = 0; i < n; ++i) {
        const double a = std::fabs(v[i]);
        long long d;
        if (p < 0)
            d = Trunc(a * Pow10(-p) + 0.5);
        else if (p >= threshold + 1)
            d = Trunc(a / Pow10(p) + 0.5);
        else
            d = Trunc(a);
        digits.Append(KTools::String::Format("%lld", d));
    }
    // h becomes the length of the shortest non-zero value's digits and picks the form for the
    // whole list; it stays -1 if all are 0.
    int h = -1;
    for (int i = 0; i < n; ++i)
        if (v[i] != 0.0 && (h < 0 || digits[i].Length() < h)) h = digits[i].Length();

    KTools::List<KTools::String> out;
    for (int i = 0; i < n; ++i) {
        const KTools::String& d = digits[i];
        const char* ds = d.CStr();
        const int len = d.Length();
        const bool zero = v[i] == 0.0;
        const char* sign = v[i] < 0.0 ? "-" : "";
        KTools::String t;
        // Each non-zero value has digits before the point here: 2 and 10 with p = -1 are held as
        // 20 and 100 and read 2.0 and 10.0.
        if (p < 0 && (-p) - h < 0) {
            if (zero) {
                t = "0.0";
            } else {
                const int intLen = len - (-p) > 0 ? len - (-p) : 0;
                t = KTools::String(sign) + PlotGroupDigits(KTools::String(ds, intLen), separator) +
                    decimalPoint + KTools::String(ds + intLen);
            }
        } else if (p < 0 && (-p) - h <= threshold) {
            if (zero) {
                t = "0.0";
            } else {
                // z counts the zeros between point and digits: 0.002 with p = -3 has z = 2. Below
                // 0 it gives the digits before the point: 1 with p = -1 is held as 10 and reads
                // 1.0.
                const int z = (-p) - len;
                if (z >= 0) {
                    t = KTools::String(sign) + "0" + decimalPoint;
                    for (int j = 0; j < z; ++j) t += '0';
                    t += d;
                } else {
                    t = KTools::String(sign) + KTools::String(ds, -z) + decimalPoint +
                        KTools::String(ds + (-z));
                }
            }
        } else if (p < 0 || p > threshold) {
            if (zero) {
                t = "$0.0$";
            } else {
                KTools::String dd = d;
                // The extra digit leaves one after the point: 0.00002 with p = -5 is held as 2,
                // becomes 20 and reads 2.0 with exponent h + p - 1 = -5. In that list 0.0001 reads
                // 10.0 with the same exponent.
                if (h == 1) dd += '0';
                const int k = len - h + 1;
                t = KTools::String(v[i] < 0.0 ? "$-" : "$") + KTools::String(dd.CStr(), k) +
                    decimalPoint + KTools::String(dd.CStr() + k) + ExponentText(h + p - 1) +
                    "$";
            }
        } else {
            t = zero ? KTools::String("0") : KTools::String(sign) + PlotGroupDigits(d, separator);
        }
        out.Append(t);
    }
    return out;
}
