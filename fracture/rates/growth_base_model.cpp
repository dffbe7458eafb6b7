/*
 * Evaluates crack growth laws: the rate for a load, the limits below and above which it applies,
 * and the coefficient rows mixed between two temperatures or shifted by a factor on the load. Each
 * law reads its row by position, so the order of the coefficients is a contract shared by its
 * methods. AddDerivedParams extends a row with limit rates, and several interpolations and shifts
 * read those extra places, so it has to run on a row first. The Paris and NASGRO models remember
 * their last limits inside the object, while the NASGRO models share one template that builds a
 * fresh equation set per evaluation. MakeGrowthBaseModel picks the law by number.
 */
#include "fracture/rates/growth_base_model.hpp"

#include <cfloat>
#include <cmath>
#include <iostream>
#include <new>

#include "fracture/rates/growth_ratio_model.hpp"
#include "fracture/rates/nasgro.hpp"
#include "fracture/rates/user_api.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/settings.hpp"
#include "records/base/units.hpp"

namespace {

/// Weighted log-linear interpolation, the low value weighted by 1 − t.
double Geo(double a, double b, double t) { return std::pow(10.0, (1.0 - t) * std::log10(a) + t * std::log10(b)); }
// Does not clamp t: a value outside 0 to 1 extrapolates, which the power law below makes use of.
double Lin(double a, double b, double t) { return (1.0 - t) * a + t * b; }
// Replaces just NaN; an infinity passes through unchanged.
double NanToZero(double v) { return std::isnan(v) ? 0.0 : v; }

// Writes the whole unit code with the temperature field alone, so the result is meant for
// temperature conversion and not for lengths or stresses.
Units Kelvin()
{
    Units u;
    u.code = static_cast<std::uint32_t>(Units::Temperature::K) << Units::kTemperatureShift;
    return u;
}

double ToKelvin(double temperature, int fromUnits)
{
    return Units(static_cast<std::uint32_t>(fromUnits)).ConvertTemperature(temperature, Kelvin());
}

/// The transition ΔK of two power laws, or `fallback` when their exponents agree.
double Transition(double C1, double n1, double C2, double n2, double fallback)
{
    // Solves C1 * d^n1 = C2 * d^n2 for d. Example: C1 = 1e-10, n1 = 4, C2 = 1e-8, n2 = 2 gives 10,
    // where both lines reach 1e-6. Equal exponents mean parallel lines with no single crossing,
    // and the division would fail, hence the fallback.
    return n1 != n2 ? std::exp(-std::log(C1 / C2) / (n1 - n2)) : fallback;
}

// Lets a law read the state without a null test. The default object is static, so the returned
// pointer stays valid after the call.
const GrowthPointState* OrDefault(const GrowthPointState* state)
{
    static const GrowthPointState none;
    return state != nullptr ? state : &none;
}

// A missing state and a state whose temperature was not set both give -10000, the value the user
// hooks then receive.
double StateTemperature(const GrowthPointState* state)
{
    return (state != nullptr && (state->flags & GrowthPointState::kTemperatureKnown)) ? state->temperature : -10000.0;
}

}  // namespace

// --- Base defaults ---------------------------------------------------------------------------

void GrowthBaseModel::ThresholdSlip(double R, const SlipPlaneData*, const GrowthRow& params,
                                    const GrowthPointState* state, double& dKth, double& rateTh) const
{
    // The slip variants drop the slip data by default and end in the plain methods, so a law
    // without slip planes overrides just the plain ones.
    Threshold(R, params, state, dKth, rateTh);
}

void GrowthBaseModel::CriticalSlip(double R, const SlipPlaneData*, const GrowthRow& params,
                                   const GrowthPointState* state, double& dKc, double& rateC) const
{
    Critical(R, params, state, dKc, rateC);
}

double GrowthBaseModel::RateSlip(double dK, double R, const SlipPlaneData*, const GrowthRow& params, int callerUnits,
                                 const GrowthPointState* state) const
{
    return Rate(dK, R, params, callerUnits, state);
}

// A law that does not override this reports on stderr and yields an empty row. It does not throw,
// so a caller must look at the count before indexing the result.
GrowthRow GrowthBaseModel::InterpolateParams(double, double, bool, const GrowthRow&, const GrowthRow&) const
{
    std::cerr << "Interpolate Params Error" << std::endl;
    return {};
}

GrowthRow GrowthBaseModel::ShiftParams(double, double, const GrowthRow&) const
{
    std::cerr << "R Shift Params Error" << std::endl;
    return {};
}

GrowthTable GrowthBaseModel::ShiftTable(double, double, int, const GrowthTable&) const
{
    std::cerr << "R Shift Table Error" << std::endl;
    return {};
}

// Like the defaults above it reports without throwing; here the sign of failure is status 2.
GrowthRateResult GrowthBaseModel::RateBetweenTemps(double, double, int, double, const GrowthRow&, const GrowthRow&) const
{
    std::cerr << "Interpolate Temp Error" << std::endl;
    GrowthRateResult result;
    result.status = 2;
    return result;
}

// --- Paris -----------------------------------------------------------------------------------

double ParisBaseModel::Rate(double dK, double, const GrowthRow& p, int, const GrowthPointState*) const
{
    // A bare power law with no cut-off: below the threshold or above the critical value it still
    // returns a number, so the limits have to be applied from the two methods that follow.
    return p[0] * std::pow(dK, p[1]);
}

// With the threshold switched off both outputs are 0, so no load counts as too small to grow the
// crack.
void ParisBaseModel::Threshold(double, const GrowthRow& p, const GrowthPointState*, double& dKth, double& rateTh) const
{
    if (!useThreshold) {
        dKth = rateTh = 0.0;
        return;
    }
    dKth = p[2];
    // The rate at the threshold does not depend on R: the derived value when the row has it.
    rateTh = p.Count() > 4 ? p[4] : p[0] * std::pow(p[2], p[1]);
}

void ParisBaseModel::Critical(double R, const GrowthRow& p, const GrowthPointState*, double& dKc, double& rateC) const
{
    // The growth integration asks at one R for many ΔK: the last answer is kept with the exact
    // inputs it came from, so a repeated question gives the bit-identical answer without a pow.
    CriticalMemo& m = memo_;
    // The comparison is exact and covers each input the answer depends on. A NaN input never
    // equals itself, so it is recomputed each time. The method is const yet writes memo_, so calls
    // on one object are not independent of each other.
    if (!(m.R == R && m.C == p[0] && m.n == p[1] && m.Kc == p[3])) {
        // Example: R = 0.5 and Kc = 100 store dKc = 50. The rate is filled in on the next line
        // because it needs the stored dKc.
        m = {R, p[0], p[1], p[3], (1.0 - R) * p[3], 0.0};
        m.rateC = p[0] * std::pow(m.dKc, p[1]);
    }
    dKc = m.dKc;
    rateC = m.rateC;
}

// Puts the rates at threshold and critical load in places 4 and 5. It appends, so it expects a row
// of exactly four; a second call would lengthen the row again.
void ParisBaseModel::AddDerivedParams(double, double R, GrowthRow& p) const
{
    const double C = p[0], n = p[1], DKth = p[2], Kc = p[3];
    p.Append(C * std::pow(DKth, n));
    p.Append(C * std::pow((1.0 - R) * Kc, n));
}

// Linear mode mixes the four coefficients and derives the rest again. Otherwise the end points of
// the curve, threshold and critical, are mixed on a log scale and a power law is fitted through
// them, so the curve moves smoothly between temperatures even when C and n differ widely.
GrowthRow ParisBaseModel::InterpolateParams(double R, double t, bool linear, const GrowthRow& lo, const GrowthRow& hi) const
{
    if (linear) {
        GrowthRow row{Lin(lo[0], hi[0], t), Lin(lo[1], hi[1], t), Lin(lo[2], hi[2], t), Lin(lo[3], hi[3], t)};
        AddDerivedParams(0.0, R, row);
        return row;
    }
    const double Kc = Geo(lo[3], hi[3], t);
    const double dKc = (1.0 - R) * Kc;
    // The critical rates are worked out at this R instead of being read from place 5, which holds
    // a value for the R the row was derived with.
    const double rc = Geo(lo[0] * std::pow((1.0 - R) * lo[3], lo[1]), hi[0] * std::pow((1.0 - R) * hi[3], hi[1]), t);
    double DKth = 0.0, rth = 0.0, n;
    // A zero threshold has no logarithm, so it cannot anchor the line; the exponent is then mixed
    // directly and threshold and its rate stay 0. The other branch reads place 4, so both rows
    // must carry derived values.
    if (lo[2] != 0.0 && hi[2] != 0.0) {
        DKth = Geo(lo[2], hi[2], t);
        rth = Geo(lo[4], hi[4], t);
        // Slope of the log-log line through both end points. Example: rates 1e-10 at 1 and 1e-4 at
        // 100 give n = 6 / 2 = 3.
        n = std::log(rc / rth) / std::log(dKc / DKth);
    } else {
        n = Lin(lo[1], hi[1], t);
    }
    // Chosen so the line passes through the critical point: 1e-4 / 100^3 = 1e-10 in the same
    // example.
    const double C = rc / std::pow(dKc, n);
    return {C, n, DKth, Kc, rth, rc};
}

// The new row gives at dK what the old one gives at s * dK. With s = 2, n = 3, C = 1e-10 and
// threshold 4, C becomes 8e-10 and the threshold 2, and both rows give 6.4e-9 there. That is why
// place 4 is copied; Kc does not move, so its rate is recomputed.
GrowthRow ParisBaseModel::ShiftParams(double s, double R, const GrowthRow& p) const
{
    const double C = p[0] * std::pow(s, p[1]);
    return {C, p[1], p[2] / s, p[3], p[4], C * std::pow((1.0 - R) * p[3], p[1])};
}

// --- Bilinear Paris --------------------------------------------------------------------------

double BiParisBaseModel::Rate(double dK, double R, const GrowthRow& p, int, const GrowthPointState*) const
{
    // Values in the settings section override the row on each call, and the row supplies the
    // default for a key that is absent.
    const KTools::Settings& s = KTools::Settings::Instance();
    const char* section = "bi_lin_walker";
    const double C1 = s.ReadReal(section, "C1", p[0]);
    const double C2 = s.ReadReal(section, "C2", p[2]);
    const double n1 = s.ReadReal(section, "N1", p[1]);
    const double n2 = s.ReadReal(section, "N2", p[3]);
    if (WalkerRatioModel::BiLinearRateCorrects()) {
        // Bi-linear Walker mode: each line gets its own Walker correction at the stress ratio of
        // this evaluation; the crossing of the corrected lines is found by Newton's method.
        const double mA = R >= 0.0 ? s.ReadReal(section, "MP1", -1.0) : s.ReadReal(section, "MN1", -1.0);
        // The sign of R picks which pair of exponents applies. Example: an exponent of 0.5 at R =
        // 0.75 gives a factor 0.25^-0.5 = 2 on the load.
        const double mB = R >= 0.0 ? s.ReadReal(section, "MP2", -1.0) : s.ReadReal(section, "MN2", -1.0);
        const double fA = std::pow(1.0 - R, mA - 1.0), fB = std::pow(1.0 - R, mB - 1.0);
        // The search for the crossing starts at Kc, place 5, and takes at most 50 steps.
        double h = p[5];
        for (int i = 0; i < 50; ++i) {
            const double g = C1 * std::pow(fA * h, n1) - C2 * std::pow(fB * h, n2);
            // The tolerance scales with C1 because the rates themselves are tiny; an absolute
            // limit would be met at once.
            if (std::fabs(g) < 0.001 * C1) break;
            // A Newton step: the denominator is the derivative of g by h, with fA and fB appearing
            // from the chain rule.
            h -= g / (n1 * C1 * fA * std::pow(fA * h, n1 - 1.0) - n2 * C2 * fB * std::pow(fB * h, n2 - 1.0));
        }
        // A load exactly at the crossing belongs to the first line, as in the uncorrected case
        // below.
        return h >= dK ? C1 * std::pow(fA * dK, n1) : C2 * std::pow(fB * dK, n2);
    }
    // With equal exponents the transition falls back to the threshold in place 4, so loads above
    // it follow the second line.
    const double tr = Transition(C1, n1, C2, n2, p[4]);
    return dK <= tr ? C1 * std::pow(dK, n1) : C2 * std::pow(dK, n2);
}

void BiParisBaseModel::Threshold(double, const GrowthRow& p, const GrowthPointState*, double& dKth, double& rateTh) const
{
    if (!useThreshold) {
        dKth = rateTh = 0.0;
        return;
    }
    // The threshold is taken to lie on the first line and, in Critical, the limit on the second;
    // neither is compared with the transition.
    dKth = p[4];
    rateTh = p[0] * std::pow(p[4], p[1]);
}

void BiParisBaseModel::Critical(double R, const GrowthRow& p, const GrowthPointState*, double& dKc, double& rateC) const
{
    dKc = (1.0 - R) * p[5];
    rateC = p[2] * std::pow(dKc, p[3]);
}

// Appends, in this order, the transition load and the rates at threshold, transition and critical
// load, filling places 6 to 9. InterpolateParams and ShiftParams index them there, so the order
// must not change.
void BiParisBaseModel::AddDerivedParams(double, double R, GrowthRow& p) const
{
    const double C1 = p[0], n1 = p[1], C2 = p[2], n2 = p[3], DKth = p[4], Kc = p[5];
    const double tr = Transition(C1, n1, C2, n2, DKth);
    p.Append(tr);
    p.Append(C1 * std::pow(DKth, n1));
    p.Append(C1 * std::pow(tr, n1));
    p.Append(C2 * std::pow((1.0 - R) * Kc, n2));
}

GrowthRow BiParisBaseModel::InterpolateParams(double R, double t, bool linear, const GrowthRow& lo, const GrowthRow& hi) const
{
    if (linear) {
        GrowthRow row;
        for (int i = 0; i < 6; ++i) row.Append(Lin(lo[i], hi[i], t));
        AddDerivedParams(0.0, R, row);
        return row;
    }
    // The log-scale mode mixes three points of the curve, threshold, transition and critical, and
    // fits one line through each neighbouring pair. Both rows need their derived places.
    const double Kc = Geo(lo[5], hi[5], t);
    const double dKc = (1.0 - R) * Kc;
    const double rc = Geo(lo[2] * std::pow((1.0 - R) * lo[5], lo[3]), hi[2] * std::pow((1.0 - R) * hi[5], hi[3]), t);
    const double tr = Geo(lo[6], hi[6], t);
    const double rtr = Geo(lo[8], hi[8], t);
    // Example: rates 1e-6 at a transition of 10 and 1e-3 at 100 give n2 = 3 / 1 = 3.
    const double n2 = std::log(rc / rtr) / std::log(dKc / tr);
    double DKth = 0.0, rth = 0.0, n1;
    if (lo[4] != 0.0 && hi[4] != 0.0) {
        DKth = Geo(lo[4], hi[4], t);
        rth = Geo(lo[7], hi[7], t);
        n1 = std::log(rtr / rth) / std::log(tr / DKth);
    } else {
        n1 = Lin(lo[1], hi[1], t);
    }
    // C1 is anchored at the transition and C2 at the critical point. As n2 is the slope between
    // those two points, the lines meet at the transition without a jump.
    const double C1 = rtr / std::pow(tr, n1);
    const double C2 = rc / std::pow(dKc, n2);
    return {C1, n1, C2, n2, DKth, Kc, tr, rth, rtr, rc};
}

// Threshold and transition are divided by s while both constants grow with it, so the rates at
// those two loads keep their values. Kc stays, so its rate alone is derived again.
GrowthRow BiParisBaseModel::ShiftParams(double s, double R, const GrowthRow& p) const
{
    const double C1 = p[0] * std::pow(s, p[1]);
    const double C2 = p[2] * std::pow(s, p[3]);
    return {C1, p[1], C2, p[3], p[4] / s, p[5], p[6] / s, p[7], p[8], C2 * std::pow((1.0 - R) * p[5], p[3])};
}

// --- Sigmoidal -------------------------------------------------------------------------------

double SigmoidalBaseModel::Rate(double dK, double R, const GrowthRow& p, int, const GrowthPointState*) const
{
    const double B = p[0], P = p[1], Q = p[2], D = p[3], DKth = p[4], Kc = p[5];
    // The logarithms below are raised to real exponents, so both ratios must stay above 1. A load
    // at or below the threshold is evaluated as if it were 0.1 % above it.
    const double x1 = std::max(dK / DKth, 1.001);
    double x2 = (1.0 - R) * Kc / dK;
    // Example: R = 0.5, Kc = 80, dK = 50 gives 0.8, past the critical load, and is replaced by
    // 1.001. The rate therefore stays finite there instead of failing on a negative logarithm.
    if (x2 <= 1.0) x2 = 1.001;
    return std::exp(B) * std::pow(x1, P) * std::pow(std::log(x1), Q) * std::pow(std::log(x2), D);
}

void SigmoidalBaseModel::Threshold(double R, const GrowthRow& p, const GrowthPointState* state, double& dKth,
                                   double& rateTh) const
{
    if (!useThreshold) {
        dKth = rateTh = 0.0;
        return;
    }
    dKth = p[4];
    // At the threshold itself the first ratio is 1 and Rate lifts it to 1.001, so this is the rate
    // just above the limit; Critical relies on the same lift of the second ratio.
    rateTh = Rate(dKth, R, p, units, state);
}

void SigmoidalBaseModel::Critical(double R, const GrowthRow& p, const GrowthPointState* state, double& dKc,
                                  double& rateC) const
{
    dKc = (1.0 - R) * p[5];
    rateC = Rate(dKc, R, p, units, state);
}

// The four shape coefficients are mixed linearly in both modes; the flag affects just the
// threshold and Kc. No derived places exist for this law, so plain rows of six are enough.
GrowthRow SigmoidalBaseModel::InterpolateParams(double, double t, bool linear, const GrowthRow& lo,
                                                const GrowthRow& hi) const
{
    GrowthRow row;
    for (int i = 0; i < 4; ++i) row.Append(Lin(lo[i], hi[i], t));
    for (int i = 4; i < 6; ++i) row.Append(linear ? Lin(lo[i], hi[i], t) : Geo(lo[i], hi[i], t));
    return row;
}

// The load enters the first ratio divided by the threshold, so dividing the threshold by s shifts
// that ratio. Kc and the second ratio keep their values.
GrowthRow SigmoidalBaseModel::ShiftParams(double s, double, const GrowthRow& p) const
{
    GrowthRow row = p;
    row[4] = p[4] / s;
    return row;
}

// --- Hyperbolic sine -------------------------------------------------------------------------

double SinhBaseModel::Rate(double dK, double, const GrowthRow& p, int, const GrowthPointState*) const
{
    // The sinh acts on the logarithm of the load and yields the logarithm of the rate. The curve
    // bends over where log10(dK) = -p[2]: with p[2] = -1 and p[3] = -6 the rate at dK = 10 is
    // 1e-6.
    return std::pow(10.0, p[0] * std::sinh(p[1] * (std::log10(dK) + p[2])) + p[3]);
}

void SinhBaseModel::Threshold(double R, const GrowthRow& p, const GrowthPointState* state, double& dKth,
                              double& rateTh) const
{
    if (!useThreshold) {
        dKth = rateTh = 0.0;
        return;
    }
    dKth = p[4];
    rateTh = Rate(dKth, R, p, units, state);
}

void SinhBaseModel::Critical(double R, const GrowthRow& p, const GrowthPointState* state, double& dKc,
                             double& rateC) const
{
    dKc = (1.0 - R) * p[5];
    rateC = Rate(dKc, R, p, units, state);
}

GrowthRow SinhBaseModel::InterpolateParams(double, double t, bool linear, const GrowthRow& lo, const GrowthRow& hi) const
{
    GrowthRow row;
    for (int i = 0; i < 4; ++i) row.Append(Lin(lo[i], hi[i], t));
    for (int i = 4; i < 6; ++i) row.Append(linear ? Lin(lo[i], hi[i], t) : Geo(lo[i], hi[i], t));
    return row;
}

GrowthRow SinhBaseModel::ShiftParams(double s, double, const GrowthRow& p) const
{
    GrowthRow row = p;
    // log10(s * dK) is log10(dK) + log10(s), so a factor on the load becomes an addition here: s =
    // 10 adds 1. It needs s above 0.
    row[2] = p[2] + std::log10(s);
    row[4] = p[4] / s;
    return row;
}

// --- Crystallographic accelerated Paris ------------------------------------------------------

double SxAccParisBaseModel::Rate(double dK, double, const GrowthRow& p, int, const GrowthPointState*) const
{
    // The base line alone, from places 0 and 1. The slip-plane line in places 2 and 3 enters
    // through RateSlip.
    return p[0] * std::pow(dK, p[1]);
}

void SxAccParisBaseModel::Threshold(double, const GrowthRow& p, const GrowthPointState*, double& dKth,
                                    double& rateTh) const
{
    if (!useThreshold) {
        dKth = rateTh = 0.0;
        return;
    }
    dKth = p[4];
    rateTh = p[0] * std::pow(p[4], p[1]);
}

void SxAccParisBaseModel::Critical(double R, const GrowthRow& p, const GrowthPointState*, double& dKc,
                                   double& rateC) const
{
    dKc = (1.0 - R) * p[5];
    rateC = p[0] * std::pow(dKc, p[1]);
}

// Returns the fastest of the base line and four slip-plane lines. `slip` is read without a null
// test, so a caller has to supply it, and R must be below 1 for the division. Example: dK = 10 at
// R = 0.5 gives Kmax = 20 and Kmin = 10.
double SxAccParisBaseModel::RateSlip(double dK, double R, const SlipPlaneData* slip, const GrowthRow& p, int,
                                     const GrowthPointState*) const
{
    const double Kmax = dK / (1.0 - R);
    const double Kmin = Kmax - dK;
    // The order of the arguments matters: a NaN from the power fails the comparison, and max then
    // returns its first argument, 0.
    double rate = std::max(0.0, p[0] * std::pow(dK, p[1]));
    for (int i = 0; i < 4; ++i) {
        // The larger plane value stands for the top of the cycle and the smaller for the bottom,
        // and an end with negative K counts as 0. At R = -1 the bottom is therefore 0 and the
        // range is the larger value alone.
        const double hi = Kmax >= 0.0 ? std::max(slip->ka[i], slip->kb[i]) : 0.0;
        const double lo = Kmin >= 0.0 ? std::min(slip->ka[i], slip->kb[i]) : 0.0;
        rate = std::max(rate, p[2] * std::pow(hi - lo, p[3]) * std::cos(slip->theta[i]));
    }
    return rate;
}

// Starts from the base line and keeps the lowest rate among it and the four planes, whereas
// RateSlip keeps the highest. The plane lines are evaluated at the threshold load itself, not at
// the plane values ka and kb.
void SxAccParisBaseModel::ThresholdSlip(double, const SlipPlaneData* slip, const GrowthRow& p,
                                        const GrowthPointState*, double& dKth, double& rateTh) const
{
    if (!useThreshold) {
        dKth = rateTh = 0.0;
        return;
    }
    dKth = p[4];
    rateTh = p[0] * std::pow(dKth, p[1]);
    for (int i = 0; i < 4; ++i) rateTh = std::min(rateTh, p[2] * std::pow(dKth, p[3]) * std::cos(slip->theta[i]));
}

// Same scheme as ThresholdSlip at the critical load: the lowest of the five rates is reported.
void SxAccParisBaseModel::CriticalSlip(double R, const SlipPlaneData* slip, const GrowthRow& p,
                                       const GrowthPointState*, double& dKc, double& rateC) const
{
    dKc = (1.0 - R) * p[5];
    rateC = p[0] * std::pow(dKc, p[1]);
    for (int i = 0; i < 4; ++i) rateC = std::min(rateC, p[2] * std::pow(dKc, p[3]) * std::cos(slip->theta[i]));
}

// Fills places 6 and 7 from the base line; the slip line gets no derived rates of its own.
void SxAccParisBaseModel::AddDerivedParams(double, double R, GrowthRow& p) const
{
    const double C = p[0], n = p[1], DKth = p[4], Kc = p[5];
    p.Append(C * std::pow(DKth, n));
    p.Append(C * std::pow((1.0 - R) * Kc, n));
}

GrowthRow SxAccParisBaseModel::InterpolateParams(double R, double t, bool linear, const GrowthRow& lo,
                                                 const GrowthRow& hi) const
{
    if (linear) {
        GrowthRow row;
        for (int i = 0; i < 6; ++i) row.Append(Lin(lo[i], hi[i], t));
        AddDerivedParams(0.0, R, row);
        return row;
    }
    const double Kc = Geo(lo[5], hi[5], t);
    const double dKc = (1.0 - R) * Kc;
    const double rc = Geo(lo[0] * std::pow((1.0 - R) * lo[5], lo[1]), hi[0] * std::pow((1.0 - R) * hi[5], hi[1]), t);
    // The slip line has its own rate at the critical load, found like rc but from places 2 and 3.
    const double rcs = Geo(lo[2] * std::pow((1.0 - R) * lo[5], lo[3]), hi[2] * std::pow((1.0 - R) * hi[5], hi[3]), t);
    double DKth = 0.0, rth = 0.0, n, nSX;
    if (lo[4] != 0.0 && hi[4] != 0.0) {
        DKth = Geo(lo[4], hi[4], t);
        rth = Geo(lo[6], hi[6], t);
        // Both lines are fitted from the same threshold load and the same threshold rate, so they
        // start together and part towards the critical load. The shared log distance L is the
        // divisor for both slopes.
        const double L = std::log(dKc / DKth);
        n = std::log(rc / rth) / L;
        nSX = std::log(rcs / rth) / L;
    } else {
        n = Lin(lo[1], hi[1], t);
        nSX = Lin(lo[3], hi[3], t);
    }
    return {rc / std::pow(dKc, n), n, rcs / std::pow(dKc, nSX), nSX, DKth, Kc, rth, rc};
}

// Both constants are scaled, each with its own exponent, so base and slip lines shift by the same
// factor on the load.
GrowthRow SxAccParisBaseModel::ShiftParams(double s, double R, const GrowthRow& p) const
{
    const double C = p[0] * std::pow(s, p[1]);
    return {C, p[1], p[2] * std::pow(s, p[3]), p[3], p[4] / s, p[5], p[6], C * std::pow((1.0 - R) * p[5], p[1])};
}

// --- NASGRO ----------------------------------------------------------------------------------

namespace {

/// The NASGRO equations of a generation on a row: a fresh set per evaluation.
template <class Set>
struct NasgroEval {
    /// Runs one evaluation: the set's own refusals (an exponent n below 0, a stress ratio out of
    /// the equation's range, Kmax at or above the critical K where no rate is made of it) reach
    /// the rate's callers as the rate's own error kind, naming the evaluation.
    template <class Evaluate>
    static decltype(auto) Guarded(const char* evaluation, Evaluate&& evaluate)
    {
        // Returning the call directly lets one wrapper serve evaluations that give a rate and
        // those that give nothing. Exceptions of other kinds pass through untouched.
        try {
            return evaluate();
        } catch (const typename Set::InvalidParameters&) {
            throw GrowthModel::GrowthModelError(KTools::String::Format("NASGRO %s: the exponent n is below 0", evaluation));
        } catch (const typename Set::InvalidInput&) {
            throw GrowthModel::GrowthModelError(
                KTools::String::Format("NASGRO %s: the stress ratio is out of the equation's range", evaluation));
        } catch (const typename Set::UnstableGrowth&) {
            throw GrowthModel::GrowthModelError(
                KTools::String::Format("NASGRO %s: Kmax reaches the critical K (unstable growth)", evaluation));
        }
    }

    // The generations name their critical value differently. The choice is made at compile time,
    // so a set needs just the method of its own branch.
    static double Kc(const Set& set)
    {
        if constexpr (std::is_same_v<Set, Nasgro4>)
            return set.EffectiveKc();
        else
            return set.FractureToughness();
    }

    static double Rate(double dK, double R, const GrowthRow& row)
    {
        Set set(row);
        try {
            // Unstable growth is an answer here, not an error: it becomes DBL_MAX. The other
            // refusals leave this method and are translated by Guarded.
            return set.dadN(dK, R, -1.0);
        } catch (const typename Set::UnstableGrowth&) {
            return DBL_MAX;
        }
    }

    static void Threshold(double R, const GrowthRow& row, double& dKth, double& rateTh)
    {
        Set set(row);
        dKth = set.Threshold(R, -1.0);
        const double dKc = (1.0 - R) * Kc(set);
        // The rate is taken a thousandth of the log distance above the threshold, because the
        // factor (1 - dKth/dK) is 0 on it. Example: limits 1 and 1000 give 10^0.003, about 1.007.
        rateTh = set.dadN(std::pow(10.0, std::log10(dKth) + 0.001 * std::log10(dKc / dKth)), R, -1.0);
    }

    static void Critical(double R, const GrowthRow& row, double& dKc, double& rateC)
    {
        Set set(row);
        dKc = (1.0 - R) * Kc(set);
        const double dKth = set.Threshold(R, -1.0);
        try {
            // The mirror image of the threshold case, a thousandth of the log distance below the
            // limit, where the divisor (1 - dK/dKc) has not yet reached 0. With limits 1 and 1000
            // this is about 993.
            rateC = set.dadN(std::pow(10.0, std::log10(dKc) - 0.001 * std::log10(dKc / dKth)), R, -1.0);
        } catch (const KTools::ExceptBase&) {
            // The NASGRO set refuses the rate there (its errors are all of the root).
            rateC = DBL_MAX;
            throw GrowthModel::GrowthModelError("NASGRO rate at the critical limit");
        }
    }

    // Gives the rate at a temperature between two rows. Limits are mixed on a log scale and
    // exponents linearly, and a matching constant is recovered from each set's own rate. The work
    // is done in model units, while dK arrives and the results leave in caller units.
    static GrowthRateResult Between(double dK, double R, int modelUnits, int callerUnits, double t, const GrowthRow& lowRow,
                                    const GrowthRow& highRow)
    {
        Set L(lowRow), H(highRow);
        const double thL = L.Threshold(R, -1.0), thH = H.Threshold(R, -1.0);
        const double dKth = Geo(thL, thH, t);
        const double Kc = Geo(NasgroEval::Kc(L), NasgroEval::Kc(H), t);
        const double dKc = (1.0 - R) * Kc;
        // The middle of the mixed range on a log scale, far from both limits, where the factors of
        // the equation are neither 0 nor unbounded.
        const double dKm = std::sqrt(dKth * dKc);
        // Solves the rate for its constant by dividing out the set's own threshold, power and
        // critical factors. Whatever else dadN applies at this R ends up in that constant and is
        // mixed with it.
        auto ceff = [&](Set& s, double th) {
            const double rate = s.dadN(dKm, R, -1.0);
            return rate * std::pow(1.0 - dKm / ((1.0 - R) * NasgroEval::Kc(s)), s.q) /
                   (std::pow(1.0 - th / dKm, s.p) * std::pow(dKm, s.n));
        };
        const double C = Geo(ceff(L, thL), ceff(H, thH), t);
        const double n = Lin(L.n, H.n, t), p = Lin(L.p, H.p, t), q = Lin(L.q, H.q, t);
        const Units model(static_cast<std::uint32_t>(modelUnits)), caller(static_cast<std::uint32_t>(callerUnits));
        const double x0 = caller.ConvertSif(dK, model);
        // Keeps the evaluation point off the limits, where the rate would be 0 or a division by 0.
        // Example: limits 4 and 104 give delta = 0.01, so the points are 4.01 and 103.99.
        const double delta = 1e-4 * (dKc - dKth);
        GrowthRateResult result;
        double x;
        // A load exactly on a limit counts as outside: equal to the threshold is status 2, equal
        // to the critical value is status 1.
        if (x0 <= dKth) {
            result.status = 2;
            x = dKth + delta;
        } else if (x0 >= dKc) {
            result.status = 1;
            x = dKc - delta;
        } else {
            result.status = 0;
            x = x0;
        }
        const double rate = model.ConvertLength(C * std::pow(1.0 - dKth / x, p) * std::pow(x, n) / std::pow(1.0 - x / dKc, q),
                                                caller);
        const double th = model.ConvertSif(dKth, caller), cr = model.ConvertSif(dKc, caller);
        // Outside the range the first entry is fixed, 0 below the threshold and DBL_MAX from the
        // critical load on. The rate computed just inside the limit is carried in a later entry,
        // so the caller can still see where the curve ends.
        if (result.status == 2) {
            result = {0.0, th, DBL_MAX, rate, DBL_MAX, 2};
        } else if (result.status == 1) {
            result = {DBL_MAX, 0.0, cr, 0.0, rate, 1};
        } else {
            result = {rate, th, cr, 0.0, DBL_MAX, 0};
        }
        return result;
    }
};

// The crack length the small-crack term needs is never passed to the NASGRO equations, so a
// given a0 changes nothing: the threshold is that of a long crack. Said once per model, since
// a user who gave a0 expects it to act.
void SayA0TakesNoPart(const GrowthRow& row, bool& said)
{
    constexpr int kA0 = 6;  // the place of a0 in the rows of both generations
    // The negated comparison also treats a NaN as not given. The flag is passed by reference, so
    // Rate and Threshold of one model share a single warning.
    if (said || row.Count() <= kA0 || !(row[kA0] > 0.0)) return;
    said = true;
    KTools::Logger::Instance().Warning(
        "NASGRO: a0 = %g is given, but the rate is evaluated without the crack length, so the small-crack term "
        "takes no part and the threshold is that of a long crack",
        row[kA0]);
}

}  // namespace

// The count is compared before the entries, which keeps the loop in range for both rows. Equality
// is exact, so a NaN in R or the row never matches and leads to a new evaluation.
bool NasgroLimitMemo::Matches(const GrowthRow& p, double r) const
{
    if (!valid || !(R == r) || row.Count() != p.Count()) return false;
    for (int i = 0; i < p.Count(); ++i)
        if (!(row[i] == p[i])) return false;
    return true;
}

// Called after an evaluation has succeeded; when one throws, this is skipped and the earlier entry
// remains.
void NasgroLimitMemo::Store(const GrowthRow& p, double r, double limit, double limitRate)
{
    row = p;
    R = r;
    dK = limit;
    rate = limitRate;
    valid = true;
}

// Not remembered, unlike the limits, as dK is expected to change between calls. The default units
// are assumed: callerUnits is ignored and dK is used as it stands.
double NasgroV3BaseModel::Rate(double dK, double R, const GrowthRow& p, int, const GrowthPointState*) const
{
    SayA0TakesNoPart(p, a0Said_);
    return NasgroEval<Nasgro3>::Guarded("rate", [&] { return NasgroEval<Nasgro3>::Rate(dK, R, p); });
}

// Evaluates on a change of row or R and otherwise answers from the stored pair. useThreshold is
// not consulted, so this law reports its threshold whatever that switch says.
void NasgroV3BaseModel::Threshold(double R, const GrowthRow& p, const GrowthPointState*, double& dKth, double& rateTh) const
{
    SayA0TakesNoPart(p, a0Said_);
    if (!threshold_.Matches(p, R)) {
        NasgroEval<Nasgro3>::Guarded("threshold", [&] { NasgroEval<Nasgro3>::Threshold(R, p, dKth, rateTh); });
        threshold_.Store(p, R, dKth, rateTh);
    }
    dKth = threshold_.dK;
    rateTh = threshold_.rate;
}

void NasgroV3BaseModel::Critical(double R, const GrowthRow& p, const GrowthPointState*, double& dKc, double& rateC) const
{
    if (!critical_.Matches(p, R)) {
        NasgroEval<Nasgro3>::Critical(R, p, dKc, rateC);  // a failure is thrown, not kept
        critical_.Store(p, R, dKc, rateC);
    }
    dKc = critical_.dK;
    rateC = critical_.rate;
}

// Hands over the model's own units beside the caller's, since the conversion takes place inside
// Between.
GrowthRateResult NasgroV3BaseModel::RateBetweenTemps(double dK, double R, int callerUnits, double t, const GrowthRow& lo,
                                                     const GrowthRow& hi) const
{
    return NasgroEval<Nasgro3>::Guarded("rate between temperatures",
                                       [&] { return NasgroEval<Nasgro3>::Between(dK, R, units, callerUnits, t, lo, hi); });
}

// The same path as the previous generation with another equation set; the critical value comes
// from EffectiveKc instead of the fracture toughness.
double NasgroV4BaseModel::Rate(double dK, double R, const GrowthRow& p, int, const GrowthPointState*) const
{
    SayA0TakesNoPart(p, a0Said_);
    return NasgroEval<Nasgro4>::Guarded("rate", [&] { return NasgroEval<Nasgro4>::Rate(dK, R, p); });
}

void NasgroV4BaseModel::Threshold(double R, const GrowthRow& p, const GrowthPointState*, double& dKth, double& rateTh) const
{
    SayA0TakesNoPart(p, a0Said_);
    if (!threshold_.Matches(p, R)) {
        NasgroEval<Nasgro4>::Guarded("threshold", [&] { NasgroEval<Nasgro4>::Threshold(R, p, dKth, rateTh); });
        threshold_.Store(p, R, dKth, rateTh);
    }
    dKth = threshold_.dK;
    rateTh = threshold_.rate;
}

void NasgroV4BaseModel::Critical(double R, const GrowthRow& p, const GrowthPointState*, double& dKc, double& rateC) const
{
    // Threshold and critical values have separate memos, so asking for them in turn does not push
    // either one out.
    if (!critical_.Matches(p, R)) {
        NasgroEval<Nasgro4>::Critical(R, p, dKc, rateC);  // a failure is thrown, not kept
        critical_.Store(p, R, dKc, rateC);
    }
    dKc = critical_.dK;
    rateC = critical_.rate;
}

GrowthRateResult NasgroV4BaseModel::RateBetweenTemps(double dK, double R, int callerUnits, double t, const GrowthRow& lo,
                                                     const GrowthRow& hi) const
{
    return NasgroEval<Nasgro4>::Guarded("rate between temperatures",
                                       [&] { return NasgroEval<Nasgro4>::Between(dK, R, units, callerUnits, t, lo, hi); });
}

// --- Power law (da/dt) -----------------------------------------------------------------------

double PowerLawBaseModel::Rate(double K, double, const GrowthRow& p, int, const GrowthPointState*) const
{
    // A zero constant returns 0 before the power is taken; otherwise K = 0 with a negative
    // exponent would give 0 times infinity, a NaN.
    return p[0] == 0.0 ? 0.0 : p[0] * std::pow(K, p[1]);
}

void PowerLawBaseModel::Threshold(double, const GrowthRow& p, const GrowthPointState*, double& dKth, double& rateTh) const
{
    if (!useThreshold) {
        dKth = rateTh = 0.0;
        return;
    }
    dKth = p[2];
    rateTh = p[0] * std::pow(p[2], p[1]);
}

void PowerLawBaseModel::Critical(double, const GrowthRow& p, const GrowthPointState*, double& dKc, double& rateC) const
{
    // The load here is K itself and not a range, so the limit carries no (1 - R) factor, and
    // neither do the derived rates.
    dKc = p[3];
    rateC = p[0] * std::pow(p[3], p[1]);
}

void PowerLawBaseModel::AddDerivedParams(double, double, GrowthRow& p) const
{
    const double A = p[0], m = p[1], Kth = p[2], Kc = p[3];
    p.Append(A * std::pow(Kth, m));
    p.Append(A * std::pow(Kc, m));
}

// Refits the line from its two end points like the Paris law, reading the rates from places 4 and
// 5, so both rows must have been through AddDerivedParams. The linear flag is ignored.
GrowthRow PowerLawBaseModel::InterpolateParams(double, double t, bool, const GrowthRow& lo, const GrowthRow& hi) const
{
    const bool inside = t >= 0.0 && t <= 1.0;
    // Log mixing is kept to the interval between the temperatures. For values 10 and 1000, t = 0.5
    // gives 100, while t = 1.5 extrapolates linearly to 1495 instead of 10000.
    auto mix = [&](double a, double b) { return inside ? Geo(a, b, t) : Lin(a, b, t); };
    const double Kc = mix(lo[3], hi[3]);
    const double rc = mix(lo[5], hi[5]);
    double Kth = 0.0, rth = 0.0, m;
    if (lo[2] != 0.0 && hi[2] != 0.0) {
        Kth = mix(lo[2], hi[2]);
        rth = mix(lo[4], hi[4]);
        m = std::log(rc / rth) / std::log(Kc / Kth);
    } else {
        m = Lin(lo[1], hi[1], t);
    }
    const double A = rc / std::pow(Kc, m);
    // Linear extrapolation can reach negative values whose logarithm is NaN. Such a NaN runs on
    // into A, which becomes 0 here, and Rate then returns 0 through its first test.
    return {NanToZero(A), NanToZero(m), NanToZero(Kth), NanToZero(Kc), NanToZero(rth), NanToZero(rc)};
}

// --- Terachi (da/dt) -------------------------------------------------------------------------

double TerachiBaseModel::Rate(double K, double, const GrowthRow& p, int callerUnits, const GrowthPointState* state) const
{
    state = OrDefault(state);
    // The exponential needs an absolute temperature, and the yield stress must be in the units the
    // coefficients were fitted in. K is not converted, so it has to arrive in model units.
    const double T = ToKelvin(state->temperature, callerUnits);
    const double ys = Units(static_cast<std::uint32_t>(callerUnits))
                          .ConvertStress(state->yieldStress, Units(static_cast<std::uint32_t>(units)));
    return p[0] * std::pow(ys, p[1]) * std::pow(K, p[2]) * std::exp(-p[3] / (1.9872036 * T));
}

void TerachiBaseModel::Threshold(double, const GrowthRow& p, const GrowthPointState* state, double& dKth,
                                 double& rateTh) const
{
    if (!useThreshold) {
        dKth = rateTh = 0.0;
        return;
    }
    dKth = p[4];
    // The 0 for R has no effect, since Rate ignores it; the state still matters, because the rate
    // depends on temperature and yield stress.
    rateTh = Rate(dKth, 0.0, p, units, state);
}

void TerachiBaseModel::Critical(double R, const GrowthRow& p, const GrowthPointState* state, double& dKc,
                                double& rateC) const
{
    dKc = (1.0 - R) * p[5];
    rateC = Rate(dKc, 0.0, p, units, state);
}

// --- Table -----------------------------------------------------------------------------------

double TableBaseModel::Rate(double, double, const GrowthRow&, int, const GrowthPointState*) const { return 0.0; }

void TableBaseModel::Threshold(double, const GrowthRow&, const GrowthPointState*, double& dKth, double& rateTh) const
{
    // The threshold is 0 regardless of useThreshold; this class computes no rate from the table
    // itself.
    dKth = rateTh = 0.0;
}

void TableBaseModel::Critical(double R, const GrowthRow& p, const GrowthPointState*, double& dKc, double& rateC) const
{
    // A table model's row holds the critical value in place 0, unlike the laws above, where that
    // place is a coefficient.
    dKc = (1.0 - R) * p[0];
    rateC = 0.0;
}

GrowthTable TableBaseModel::ShiftTable(double s, double, int, const GrowthTable& table) const
{
    GrowthTable shifted;
    // Moves the loads and keeps the rates: with s = 2 the pair (10, 1e-6) becomes (5, 1e-6). A
    // positive s keeps the order of the entries.
    for (const KTools::UPair<double>& pair : table) shifted.Append({pair.first / s, pair.second});
    return shifted;
}

// --- WTKR ------------------------------------------------------------------------------------

double WTKRBaseModel::Rate(double dK, double R, const GrowthRow& p, int, const GrowthPointState*) const
{
    // The correction acts for R of 0 and above: R = 0.5 gives 1 + 1.11 * 0.125 = 1.13875. It
    // multiplies both lines alike, so the transition does not depend on R.
    const double F = R >= 0.0 ? 1.0 + 1.11 * R * R * R : 1.0;
    const double tr = Transition(p[0], p[1], p[2], p[3], p[7]);
    return dK <= tr ? F * p[0] * std::pow(dK, p[1]) : F * p[2] * std::pow(dK, p[3]);
}

void WTKRBaseModel::Threshold(double R, const GrowthRow& p, const GrowthPointState* state, double& dKth,
                              double& rateTh) const
{
    if (!useThreshold) {
        dKth = rateTh = 0.0;
        return;
    }
    dKth = p[7];
    // Goes through Rate and so includes the R correction; unlike in the Paris law, the rate at the
    // threshold changes with R.
    rateTh = Rate(dKth, R, p, units, state);
}

void WTKRBaseModel::Critical(double R, const GrowthRow& p, const GrowthPointState* state, double& dKc,
                             double& rateC) const
{
    dKc = (1.0 - R) * p[8];
    rateC = Rate(dKc, R, p, units, state);
}

// --- Modified Hartman-Schijve ----------------------------------------------------------------

double ModHartmanSchijveBaseModel::Rate(double dK, double R, const GrowthRow& p, int, const GrowthPointState*) const
{
    const double D = p[0], P = p[1], DKth = p[2], Kc = p[3];
    // Defined for loads strictly between the limits: the numerator is 0 at the threshold, the root
    // is 0 at the critical load, and past it the root of a negative number gives NaN.
    return D * std::pow((dK - DKth) / std::sqrt(1.0 - dK / ((1.0 - R) * Kc)), P);
}

void ModHartmanSchijveBaseModel::Threshold(double R, const GrowthRow& p, const GrowthPointState* state, double& dKth,
                                           double& rateTh) const
{
    if (!useThreshold) {
        dKth = rateTh = 0.0;
        return;
    }
    dKth = p[2];
    // Steps a ten-thousandth of the range inside the limit to avoid a rate of 0. Example:
    // threshold 2, R = 0.5, Kc = 40 give a range of 18 and a point at 2.0018.
    rateTh = Rate(p[2] + 1e-4 * ((1.0 - R) * p[3] - p[2]), R, p, units, state);
}

void ModHartmanSchijveBaseModel::Critical(double R, const GrowthRow& p, const GrowthPointState* state, double& dKc,
                                          double& rateC) const
{
    dKc = (1.0 - R) * p[3];
    // The same step down from the critical load, 19.9982 in that example, keeps the root above 0
    // and the rate finite.
    rateC = Rate(dKc - 1e-4 * (dKc - p[2]), R, p, units, state);
}

// --- COMET (da/dt) ---------------------------------------------------------------------------

double CometBaseModel::Rate(double K, double, const GrowthRow& p, int callerUnits, const GrowthPointState* state) const
{
    // Places 6 and 7 are the blend coefficients from AddDerivedParams, so a row without them
    // cannot be evaluated.
    const double n = p[0], A = p[1], B = p[2], Tth = p[3], Tblend = p[4], E = p[6], F = p[7];
    const double T = OrDefault(state)->temperature;
    double D;
    // Three temperature regions. With Tth = 300 and Tblend = 50, nothing grows at 299, 320 follows
    // the blend E * 20^F, and from 350 on the exponential applies. Only the last one converts to
    // kelvin; the first two compare and subtract temperatures as given.
    if (T < Tth)
        D = 0.0;
    else if (T < Tth + Tblend)
        D = E * std::pow(T - Tth, F);
    else
        D = A * std::exp(-B / ToKelvin(T, callerUnits));
    return std::pow(K, n) * D;
}

void CometBaseModel::Threshold(double, const GrowthRow&, const GrowthPointState*, double& dKth, double& rateTh) const
{
    dKth = rateTh = 0.0;
}

void CometBaseModel::Critical(double, const GrowthRow& p, const GrowthPointState* state, double& dKc, double& rateC) const
{
    dKc = p[5];
    rateC = Rate(dKc, 0.0, p, units, state);
}

void CometBaseModel::AddDerivedParams(double, double, GrowthRow& p) const
{
    // E and F make value and slope of E·(T − Tth)^F meet those of A·exp(−B/T) at Tth + Tblend.
    // The two conditions divide to F = B·Tblend/Tb², which gives E directly: the root that a
    // Newton iteration on them converges to.
    const double A = p[1], B = p[2], Tblend = p[4];
    // Tblend is a difference, so it is added after the conversion and is not converted itself.
    const double Tb = ToKelvin(p[3], units) + Tblend;
    // Example: Tb = 500, Tblend = 50 and B = 10000 give F = 2. The relative slopes then agree: F /
    // Tblend and B / Tb^2 are both 0.04.
    const double F = B * Tblend / (Tb * Tb);
    const double E = A * std::exp(-B / Tb) / std::pow(Tblend, F);
    p.Append(E);
    p.Append(F);
}

GrowthRow CometBaseModel::InterpolateParams(double, double t, bool, const GrowthRow& lo, const GrowthRow& hi) const
{
    // Just the exponent of K is mixed; the rest comes from the low row. E and F do not depend on
    // that exponent, so the copied values still fit and need no new derivation.
    GrowthRow row = lo;
    row[0] = Lin(lo[0], hi[0], t);
    return row;
}

// --- User hooks ------------------------------------------------------------------------------

double UserBaseModel::Rate(double dK, double R, const GrowthRow&, int, const GrowthPointState* state) const
{
    // Three outcomes are kept apart: a library that is not loaded or a hook that reports failure
    // throws, a hook that is not enabled gives rate 0, and a hook that signals the critical K
    // gives DBL_MAX.
    UserAPI& api = UserAPI::Instance();
    if (!api.IsLoaded()) throw GrowthModel::UserModelError("on_cycles_growth_rate");
    if (!(api.HooksEnabled() & UserAPI::kOnCyclesGrowthRate)) return 0.0;
    double rate = 0.0;
    try {
        if (!api.CyclesGrowthRate(dK, R, StateTemperature(state), rate))
            throw GrowthModel::UserModelError("on_cycles_growth_rate");
    } catch (const UserAPI::KCriticalException&) {
        return DBL_MAX;
    }
    return rate;
}

void UserBaseModel::Threshold(double, const GrowthRow&, const GrowthPointState*, double& dKth, double& rateTh) const
{
    dKth = rateTh = 0.0;
}

void UserBaseModel::Critical(double, const GrowthRow&, const GrowthPointState*, double& dKc, double& rateC) const
{
    // The user's library states no limits in advance, so the critical load is out of reach here
    // and instability shows up through the DBL_MAX from Rate.
    dKc = rateC = DBL_MAX;
}

// The time-dependent twin of the cyclic hook: it has its own enable bit, and R is not passed on
// because the load is a single K.
double UserTimeBaseModel::Rate(double K, double, const GrowthRow&, int, const GrowthPointState* state) const
{
    UserAPI& api = UserAPI::Instance();
    if (!api.IsLoaded()) throw GrowthModel::UserModelError("on_time_growth_rate");
    if (!(api.HooksEnabled() & UserAPI::kOnTimeGrowthRate)) return 0.0;
    double rate = 0.0;
    try {
        if (!api.TimeGrowthRate(K, StateTemperature(state), rate)) throw GrowthModel::UserModelError("on_time_growth_rate");
    } catch (const UserAPI::KCriticalException&) {
        return DBL_MAX;
    }
    return rate;
}

void UserTimeBaseModel::Threshold(double, const GrowthRow&, const GrowthPointState*, double& dKth, double& rateTh) const
{
    dKth = rateTh = 0.0;
}

void UserTimeBaseModel::Critical(double, const GrowthRow&, const GrowthPointState*, double& dKc, double& rateC) const
{
    dKc = rateC = DBL_MAX;
}

// --- Factory ---------------------------------------------------------------------------------

std::unique_ptr<GrowthBaseModel> MakeGrowthBaseModel(int typeId)
{
    // The numbers select the law and must stay tied to their classes. An unknown number gives
    // null, so the caller has to test the pointer. Each call makes a new object with its own
    // remembered limits and warning flag.
    switch (typeId) {
    case 0: return std::make_unique<ParisBaseModel>();
    case 1: return std::make_unique<BiParisBaseModel>();
    case 2: return std::make_unique<SigmoidalBaseModel>();
    case 3: return std::make_unique<SinhBaseModel>();
    case 4: return std::make_unique<SxAccParisBaseModel>();
    case 5: return std::make_unique<NasgroV3BaseModel>();
    case 6: return std::make_unique<NasgroV4BaseModel>();
    case 7: return std::make_unique<PowerLawBaseModel>();
    case 8: return std::make_unique<TerachiBaseModel>();
    case 9: return std::make_unique<TableBaseModel>();
    case 10: return std::make_unique<WTKRBaseModel>();
    case 11: return std::make_unique<ModHartmanSchijveBaseModel>();
    case 12: return std::make_unique<CometBaseModel>();
    case 13: return std::make_unique<UserBaseModel>();
    case 14: return std::make_unique<UserTimeBaseModel>();
    default: return nullptr;
    }
}
