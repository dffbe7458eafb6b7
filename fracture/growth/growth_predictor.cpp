/*
 * Predicts how far one crack-front point grows under a tree of load events until a cycle, time or
 * extension limit stops it. PredictPoint stores the point's inputs in members, numbers the events
 * and calls IntegratePoint, which takes the growth per pass from GrowthPerPass (cached by event
 * id) and uses up the limits through IntegrateSchedule, IntegrateToLimit and ForeverToLimit.
 * EventRates and the rate functions supply the growth of single events. CollectEventData and
 * AddGrowthRates walk the same tree to report per-event results and do not use the cache. In the
 * integration functions 1 means that neither a limit nor an error was met.
 */
#include "fracture/growth/growth_predictor.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/numeric/minimize.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"

namespace {

// The same value as kNoCycleLimit: as a limit it means "none", so it must be tested for before any
// subtraction or division.
constexpr std::int64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();

bool IsGroup(const LoadEvent* e) { return e->typeBit == LoadEvent::kSchedule || e->typeBit == LoadEvent::kDynamicPair; }

// A dynamic pair keeps its events in pairedEvents, other groups in children. The list stays owned
// by the event.
LoadEventList& Members(LoadEvent* e)
{
    if (e->typeBit == LoadEvent::kDynamicPair) return static_cast<DynamicPairEvent*>(e)->pairedEvents;
    return e->children;
}

// Marker for a group that contains something without an end. The -1 values are not amounts: test
// for them before scaling or adding the record.
GrowthData NeverEnding()
{
    GrowthData g;
    g.cycles = -1;
    g.time = -1.0;
    g.extension = -1.0;
    return g;
}

// One overrun is enough, and landing exactly on a limit does not count as exceeding it.
bool Exceeds(const GrowthData& a, const GrowthData& L)
{
    return a.cycles > L.cycles || a.time > L.time || a.extension > L.extension;
}

// All three must be below. A total that lands exactly on a limit fails here, so it goes through
// the limit-seeking path.
bool StrictlyBelow(const GrowthData& a, const GrowthData& L)
{
    return a.cycles < L.cycles && a.time < L.time && a.extension < L.extension;
}

// Whole passes of p that fit in the room r; 0 when no limit bounds them (nothing is applied then
// rather than an unbounded multiple).
std::int64_t WholePasses(const GrowthData& p, const GrowthData& r)
{
    // The value -1 means that no limit has bounded the count yet; take() keeps the smallest
    // quotient. With room for 1000 cycles and 300 per pass the quotient is 3.33, which gives 3
    // passes.
    double w = -1.0;
    auto take = [&](double q) {
        if (w < 0.0 || q < w) w = q;
    };
    if (r.cycles != kMaxInt64 && p.cycles > 0) take(static_cast<double>(r.cycles) / static_cast<double>(p.cycles));
    if (r.time != kNoLimit && p.time > 0.0) take(r.time / p.time);
    if (r.extension != kNoLimit && p.extension > 0.0) take(r.extension / p.extension);
    if (w < 0.0) return 0;
    w = std::max(0.0, std::floor(w));
    // 9.0e18 lies just under the 64-bit maximum of about 9.22e18; converting a larger double would
    // be undefined.
    return w >= 9.0e18 ? 0 : static_cast<std::int64_t>(w);
}

// What is left of each limit after A. Missing limits keep their marker value, because WholePasses
// recognises them by equality.
GrowthData Room(const GrowthData& L, const GrowthData& A)
{
    GrowthData r;
    r.cycles = L.cycles == kMaxInt64 ? kMaxInt64 : L.cycles - A.cycles;
    r.time = L.time == kNoLimit ? kNoLimit : L.time - A.time;
    r.extension = L.extension == kNoLimit ? kNoLimit : L.extension - A.extension;
    return r;
}

// Function whose root is the offset w at which the stress-intensity range 2c falls to the model's
// threshold, with the amplitude c = o / sqrt(1 + w^2). Without a cyclic model the threshold is
// zero.
class OmegaRoot : public KTools::FindRoot {
public:
    OmegaRoot(double m, double o, const CrackGrowthRate* r, int units, const GrowthPointState& s)
        : m_(m), o_(o), r_(r), units_(units), s_(s)
    {
    }
    // At w = 0 the amplitude is the full o. The guard on m + c avoids a division by zero in the
    // ratio R.
    double Evaluate(double w) override
    {
        const double c = o_ / std::sqrt(1.0 + w * w);
        const double R = (m_ + c) != 0.0 ? (m_ - c) / (m_ + c) : 0.0;
        const double th = (r_ != nullptr && r_->cycleModel) ? r_->CycleThreshold(R, units_, &s_) : 0.0;
        return 2.0 * c - th;
    }

private:
    double m_, o_;
    const CrackGrowthRate* r_;
    int units_;
    GrowthPointState s_;
};

}  // namespace

// Exact comparison works because the markers are assigned, not computed. A single endless hold has
// time -1 but not the other two markers, so it is not matched here.
bool IsNeverEnding(const GrowthData& g) { return g.cycles == -1 && g.time == -1.0 && g.extension == -1.0; }

// The schedule pointer is read once from p, which keeps ownership: the parameters must outlive the
// predictor and keep the same schedule object. A null p leaves the schedule null.
GrowthPredictor::GrowthPredictor(CrackGrowthRate* r, int u, GrowthParams* p)
    : rate(r), schedule(p != nullptr ? p->load_schedule_data.get() : nullptr), params(p), units(u)
{
}

// Dereferences view, temperatures and params, so one of the public entry points must have set the
// first two.
void GrowthPredictor::Evaluate(LoadEvent* e, int cycle, LoadEvent::PointLoading& P)
{
    e->Evaluate(P, 0.0, *view, *temperatures, cycle, *params);
}

// Combines the path data at its start with the event's temperature. PathPointData does not supply
// a temperature, so without one in P the model is told that it is unknown.
GrowthPointState GrowthPredictor::RateInput(const LoadEvent::PointLoading& P) const
{
    RatePointData rp = pointData != nullptr ? pointData->At(0.0) : RatePointData();
    if (withExtra_ && (rp.flags & RatePointData::kExtra) == 0) {
        rp.flags |= RatePointData::kExtra;
        rp.extra = 1.0;
    }
    if (P.hasTemperature) {
        rp.flags |= RatePointData::kTemperature;
        rp.temperature = P.temperature;
    }
    return rp.State();
}

// Rate for one cycle. Status 0 carries a rate, 1 is an error and 2 means no growth; r starts at 2,
// so the early returns all mean no growth.
GrowthRateResult GrowthPredictor::CycleRateOf(LoadEvent* e, const LoadEvent::PointLoading& P, bool eventRules,
                                              double* kminOut)
{
    GrowthRateResult r;
    r.status = 2;
    const double kmax = P.keqMax;
    double kmin = P.keqMin;
    // With closure, a cycle whose minimum has a negative first component is treated as unloading
    // to zero. For kmax 20 and kmin -5 the range becomes 20 instead of 25, and R becomes 0 instead
    // of -0.25. Under eventRules this is not done for EQUIV_KRSS.
    if (params->closure_flag && P.kmin.x < 0.0 &&
        (!eventRules || params->equiv_type != GrowthParams::EquivType::EQUIV_KRSS))
        kmin = 0.0;
    // Written before the first return, so the caller gets the adjusted minimum even when there is
    // no cyclic model.
    if (kminOut != nullptr) *kminOut = kmin;
    if (rate == nullptr || !rate->cycleModel) return r;
    const double R = kmax != 0.0 ? kmin / kmax : 0.0;
    const GrowthPointState s = RateInput(P);
    if (rate->UsesSlipPlanes()) {
        // Slip-plane models need a positive maximum; the negKmaxGrowth exception below applies to
        // the other models.
        if (kmax <= 0.0) return r;
        SlipPlaneData slip;
        const double a[4] = {P.resolvedMaxA.x, P.resolvedMaxA.y, P.resolvedMaxA.z, P.resolvedMaxA.w};
        const double b[4] = {P.resolvedMaxB.x, P.resolvedMaxB.y, P.resolvedMaxB.z, P.resolvedMaxB.w};
        const double c[4] = {P.resolvedC.x, P.resolvedC.y, P.resolvedC.z, P.resolvedC.w};
        for (int i = 0; i < 4; ++i) {
            slip.ka[i] = a[i];
            slip.kb[i] = b[i];
            slip.theta[i] = c[i];
        }
        return rate->CycleRateSlip(kmax - kmin, R, &slip, units, &s);
    }
    if (kmax <= 0.0 && !e->negKmaxGrowth) return r;
    return rate->CycleRate(kmax - kmin, R, units, &s);
}

// Growth rate under a hold, with the same status meaning as CycleRateOf; no time model gives
// status 2.
GrowthRateResult GrowthPredictor::TimeRateOf(const LoadEvent::PointLoading& P)
{
    GrowthRateResult r;
    r.status = 2;
    if (rate == nullptr || !rate->timeModel) return r;
    const GrowthPointState s = RateInput(P);
    return rate->TimeRate(P.keqHold, units, &s);
}

// An angle already applied by the event wins over the kink computer. A null computer gives 0,
// which the reporting functions use to switch off the angle work.
double GrowthPredictor::CycleKink(const LoadEvent::PointLoading& P)
{
    if (P.mnplApplied) return P.mnplAngle;
    if (kinkComputer == nullptr) return 0.0;
    FractureParams::Vec3K k;
    k[0] = P.deltaK.x;
    k[1] = P.deltaK.y;
    k[2] = P.deltaK.z;
    return kinkComputer->ComputeKinkAngle(k);
}

double GrowthPredictor::TimeKink(const LoadEvent::PointLoading& P)
{
    if (kinkComputer == nullptr) return 0.0;
    FractureParams::Vec3K k;
    k[0] = P.khold.x;
    k[1] = P.khold.y;
    k[2] = P.khold.z;
    return kinkComputer->ComputeKinkAngle(k);
}

// Sums the rates of the cycles in one pass. n counts the available cycles, including those without
// growth, so g is the mean rate and g * n gives back the extension: rates 2e-6 and 0 give n = 2, g
// = 1e-6 and extension 2e-6. kc is the kink angle weighted by rate. Returns 4 when a rate fails.
int GrowthPredictor::SpectrumGrowth(LoadEvent* e, bool& below, double& g, double& extension, std::int64_t& n,
                                    double& kc)
{
    below = true;
    double sum = 0.0, kinkSum = 0.0;
    n = 0;
    const int cpp = e->CyclesPerPass();
    LoadEvent::PointLoading P;
    for (int i = 0; i < cpp; ++i) {
        Evaluate(e, i, P);
        // The first unavailable cycle ends the pass and is not counted in n.
        if (!P.cycleAvailable) break;
        const GrowthRateResult r = CycleRateOf(e, P, false, nullptr);
        if (r.status == 1) return 4;
        double rt = 0.0;
        if (r.status == 0) {
            below = false;
            rt = r.rate;
            kinkSum += rt * CycleKink(P);
        }
        ++n;
        sum += rt;
    }
    g = n > 0 ? sum / static_cast<double>(n) : 0.0;
    extension = sum;
    kc = sum > 0.0 ? kinkSum / sum : 0.0;
    return 1;
}

// Growth during a pass through a resonance: the amplitude rises to its peak at w = 0 and falls off
// on both sides. The rate is integrated over one side, from the threshold offset W to the peak,
// and doubled.
int GrowthPredictor::ResonanceGrowth(LoadEvent* e, bool& below, double& g, double& extension, std::int64_t& n,
                                     double& kc)
{
    below = false;
    g = 0.0;
    extension = 0.0;
    n = 0;
    kc = 0.0;
    auto* rc = dynamic_cast<RCHighCycleEvent*>(e);
    if (rc == nullptr || rate == nullptr || !rate->cycleModel) {
        below = true;
        return 1;
    }
    LoadEvent::PointLoading P;
    // Evaluated first because P supplies the temperature for RateInput and the data for CycleKink.
    Evaluate(e, 0, P);
    LoadStepList statCase, vibCase;
    statCase.items.Append(rc->kstatCase);
    vibCase.items.Append(rc->kvibCase);
    const double m = params->EquivalentK(statCase.SumSifsAt(0.0, *view));
    const double o = params->EquivalentK(vibCase.SumSifsAt(0.0, *view));
    const GrowthPointState s = RateInput(P);
    // The cycle swings by amp around the mean m. For m = 10 and amp = 5 it runs from 5 to 15, so
    // the range is 10 and R is 1/3.
    auto rateAt = [&](double amp, int& status) {
        const double R = (m + amp) != 0.0 ? (m - amp) / (m + amp) : 0.0;
        const GrowthRateResult r = rate->CycleRate(2.0 * amp, R, units, &s);
        status = r.status;
        return r.rate;
    };
    int status = 0;
    const double peak = rateAt(o, status);
    if (status == 1) return 4;
    // No growth at the peak amplitude ends the calculation with n = 0 and zero growth.
    if (m + o < 0.0 || status == 2) {
        below = true;
        return 1;
    }
    kc = CycleKink(P);
    OmegaRoot f(m, o, rate, units, s);
    // The root is sought between w = -20 and the peak at 0. Without a sign change, or when the
    // solver finds none, the full width of 20 is integrated.
    const double fa = f.Evaluate(-20.0), fb = f.Evaluate(0.0);
    double w = fa * fb < 0.0 ? f.SolveWithValues(-20.0, 0.0, fa, fb, 0.0) : -20.0;
    if (w == KTools::FindRoot::kNoRoot) w = -20.0;
    const double W = std::fabs(w);
    double integral = 0.0;
    if (m + o > 0.0 && W > 0.0) {
        // First trapezoid over the whole width, with the rate at the outer end taken as zero: half
        // of W times the peak rate.
        double estimate = W / 2.0 * peak;
        int intervals = 1;
        // Each round averages the trapezoid estimate with a midpoint sum over the same intervals,
        // which equals a trapezoid rule with half the spacing; then the interval count doubles. At
        // most 14 rounds run, the last with 8192 midpoints.
        for (int k = 1; k < 15; ++k) {
            double sum = 0.0;
            for (int j = 0; j < intervals; ++j) {
                const double wm = (j + 0.5) * W / intervals;
                const double amp = o / std::sqrt(1.0 + wm * wm);
                // Points whose maximum is not positive add nothing.
                if (!(m + amp > 0.0)) continue;
                int st = 0;
                const double r = rateAt(amp, st);
                // The undefined value is put into the sum, so it shows in the resulting extension,
                // and the round stops there.
                if (std::isnan(r) || r == DBL_MAX) {
                    sum += r;
                    KTools::Logger::Instance().Warning("%s", KTools::Translate("Rate as computed is undefined"));
                    break;
                }
                sum += st == 0 ? r : 0.0;
            }
            const double next = (estimate + sum * W / intervals) / 2.0;
            // Converged when a round changes the estimate by less than 0.1 percent.
            const bool done = std::fabs(next - estimate) < 0.001 * std::fabs(estimate);
            estimate = next;
            intervals *= 2;
            if (done) break;
        }
        integral = estimate;
    }
    // D turns a width in w into cycles: with W = 5 and D = 100 the two sides together take 1000
    // cycles.
    const double D = rc->engineOrder * 2.0 * M_PI * rc->critDampRat * rc->frequency * rc->frequency / rc->radialAcc;
    n = static_cast<std::int64_t>(2.0 * W * D);
    extension = 2.0 * D * integral;
    // n has been truncated, so g is derived from the extension and n * g still gives the full
    // growth.
    g = n > 0 ? extension / static_cast<double>(n) : 0.0;
    return 1;
}

// Rates and growth of one application of an event: g per cycle, b per unit of hold time. Returns
// 1, or 4 for a failed cyclic rate and 8 for a failed time rate. Spectrum and resonance events are
// handled by type first, because they count many cycles; other cyclic events count one.
int GrowthPredictor::EventRates(LoadEvent* e, const LoadEvent::PointLoading& P, double& g, double& b,
                                double& extension, std::int64_t& n, double& kc, double& kt)
{
    g = b = extension = kc = kt = 0.0;
    n = 0;
    if (e->typeBit == LoadEvent::kSpectrum || e->typeBit == LoadEvent::kMultiSpectra) {
        const int s = SpectrumGrowth(e, cyclicBelow, g, extension, n, kc);
        if (s != 1) return s;
    } else if (e->typeBit == LoadEvent::kResonanceBlossom) {
        const int s = ResonanceGrowth(e, cyclicBelow, g, extension, n, kc);
        if (s != 1) return s;
    } else if (P.isCyclic) {
        const GrowthRateResult r = CycleRateOf(e, P, true, nullptr);
        if (r.status == 1) return 4;
        if (r.status == 2) {
            // Each cyclic event overwrites cyclicBelow, while timeBelow can only be cleared here.
            // IntegratePoint consults both only when a pass has no extension.
            cyclicBelow = true;
        } else {
            cyclicBelow = false;
            g = r.rate;
            kc = CycleKink(P);
        }
        // The cycle counts even when it causes no growth, so cycles still run towards the cycle
        // limit.
        n += 1;
        extension += g;
    }
    // A hold is added on top of whichever cyclic branch ran, so one event can grow in both ways.
    if (P.hasHold) {
        const GrowthRateResult r = TimeRateOf(P);
        if (r.status == 1) return 8;
        if (r.status == 0) {
            timeBelow = false;
            b = r.rate;
            kt = TimeKink(P);
            extension += e->holdTime * b;
        }
    }
    return 1;
}

// Growth of one pass, without the event's own repeatCount; the caller multiplies by it. Results
// are cached by id, so events must be numbered and the cache cleared before a new point or changed
// inputs.
int GrowthPredictor::GrowthPerPass(LoadEvent* e, GrowthData& out)
{
    if (const GrowthData* cached = passCache.Lookup(e->id)) {
        out = *cached;
        return 1;
    }
    if (IsGroup(e)) {
        GrowthData sum;
        bool never = false;
        LoadEventList& members = Members(e);
        for (int i = 0; i < members.Count(); ++i) {
            LoadEvent* c = members[i].get();
            GrowthData p;
            const int s = GrowthPerPass(c, p);
            if (s != 1) return s;
            // After an endless member the sum no longer matters, but the loop goes on so that
            // later members are still evaluated, cached and checked for errors.
            if (c->repeatCount == LoadEvent::kForever || p.time == -1.0)
                never = true;
            else if (!never)
                sum.Add(GrowthData::Scaled(c->repeatCount, p));
        }
        out = never ? NeverEnding() : sum;
        passCache.Insert(e->id, out);
        return 1;
    }
    LoadEvent::PointLoading P;
    Evaluate(e, 0, P);
    double g = 0.0, b = 0.0, ext = 0.0, kc = 0.0, kt = 0.0;
    std::int64_t n = 0;
    const int s = EventRates(e, P, g, b, ext, n, kc, kt);
    if (s != 1) return s;
    GrowthData p;
    if (P.isCyclic) {
        p.cycles = n;
        hasCyclic = true;
    }
    if (P.hasHold) {
        p.time = P.holdTime;
        hasTime = true;
        // A hold time of -1 marks an endless hold. Negating b keeps the product positive: with b =
        // 3e-7, (-1) * (-3e-7) is the growth in one unit of time.
        if (p.time == -1.0) {
            b = -b;
            kt = -kt;
        }
    }
    p.cyclicExtension = static_cast<double>(p.cycles) * g;
    p.timeExtension = p.time * b;
    p.extension = p.cyclicExtension + p.timeExtension;
    p.cyclicKinkSum = kc * g * static_cast<double>(p.cycles);
    p.timeKinkSum = kt * b * p.time;
    p.kinkSum = p.cyclicKinkSum + p.timeKinkSum;
    // Tracked growth repeats the event's growth for tagged events and stays zero for the rest.
    if (P.hasTag) {
        p.cyclicTrackedExtension = p.cyclicExtension;
        p.timeTrackedExtension = p.timeExtension;
        p.trackedExtension = p.extension;
    }
    passCache.Insert(e->id, p);
    out = p;
    return 1;
}

// Runs an endless event until the nearest limit. a is the extension per cycle, b the extension per
// unit time and p one pass. Returns 128, 256 or 2 for the cycle, time or extension limit, 16 when
// nothing grows and 4098 when no limit applies.
int GrowthPredictor::ForeverToLimit(double a, double b, const GrowthData& p, GrowthData& A, double kc, double kt,
                                    const GrowthData& L)
{
    if (a == 0.0 && b == 0.0 && (p.cycles > 0 || p.time != 0.0)) return 16;
    // fc, ft and fe are the numbers of passes until each limit. An endless hold has negative time
    // and adds no further cycles, so the cycle limit is left out for it.
    const double fc = (L.cycles != kMaxInt64 && p.time >= 0.0 && p.cycles > 0)
                          ? static_cast<double>(L.cycles - A.cycles) / static_cast<double>(p.cycles)
                          : kNoLimit;
    // The absolute value turns the marker -1 of an endless hold into one time unit per pass.
    const double ft = (L.time != kNoLimit && p.time != 0.0) ? (L.time - A.time) / std::fabs(p.time) : kNoLimit;
    const double fe = (L.extension != kNoLimit && p.extension > 0.0) ? (L.extension - A.extension) / p.extension
                                                                     : kNoLimit;
    if (fc == kNoLimit && ft == kNoLimit && fe == kNoLimit) {
        // Growth without end and no limit to stop it: no defined result.
        KTools::Logger::Instance().Warning(
            "%s", KTools::Translate("The load schedule never ends and the growth step sets no limit"));
        return 4098;
    }
    // The limit reached first decides (ties: cycles, time, extension).
    int branch = 0;
    double best = fc;
    // Strict comparisons keep the earlier candidate on a tie.
    if (ft < best) {
        branch = 1;
        best = ft;
    }
    if (fe < best) branch = 2;
    double k = 0.0, tau = 0.0;
    int status = 0;
    if (branch == 0) {
        status = 128;
        k = static_cast<double>(p.cycles) * fc;
        tau = fc * p.time;
    } else if (branch == 1) {
        status = 256;
        tau = std::fabs(p.time) * ft;
        // An endless hold is reached by a single cycle, however long it lasts.
        k = p.time < 0.0 ? 1.0 : static_cast<double>(p.cycles) * ft;
    } else {
        status = 2;
        k = static_cast<double>(p.cycles) * fe;
        // Rounded up so that whole cycles reach the target. With 0.01 left and 0.003 per cycle,
        // 3.33 becomes 4 cycles and the point ends slightly past the limit.
        if (a > 0.0) k = std::ceil(k);
        tau = p.time * fe;
        if (p.time < 0.0) {
            k = 1.0;
            tau = std::fabs(p.time) * fe;
        }
    }
    A.cycles += static_cast<std::int64_t>(k);
    const double c = k * a;
    const double d = tau * b;
    A.time += tau;
    A.cyclicExtension += c;
    A.cyclicKinkSum += c * kc;
    A.timeExtension += d;
    A.timeKinkSum += d * kt;
    A.kinkSum += c * kc + d * kt;
    A.extension += c + d;
    return status;
}

// Adds growth of e to A until a limit in L is met. Groups take whole passes first and then go
// member by member, descending into the one that would overrun; single events are cut at the
// limit. The callers come here when the repeats of e overrun a limit or have no end, so the whole
// passes are bounded by the limits and not by repeatCount.
int GrowthPredictor::IntegrateToLimit(LoadEvent* e, GrowthData& A, const GrowthData& L)
{
    if (IsGroup(e)) {
        GrowthData p;
        int s = GrowthPerPass(e, p);
        if (s != 1) return s;
        // Negative cycles mark an endless group, which has no pass that could be multiplied.
        if (p.cycles >= 0) A.Add(GrowthData::Scaled(WholePasses(p, Room(L, A)), p));
        LoadEventList& members = Members(e);
        for (int i = 0; i < members.Count(); ++i) {
            LoadEvent* c = members[i].get();
            GrowthData q;
            s = GrowthPerPass(c, q);
            if (s != 1) return s;
            // Tested before Scale, since multiplying would destroy the -1 markers.
            if (c->repeatCount == LoadEvent::kForever || q.cycles < 0 || q.time == -1.0)
                return IntegrateToLimit(c, A, L);
            q.Scale(c->repeatCount);
            // A does not contain q yet, so the recursive call starts exactly where the previous
            // member ended.
            if (Exceeds(GrowthData::Sum(A, q), L)) return IntegrateToLimit(c, A, L);
            A.Add(q);
        }
        return 1;
    }
    GrowthData p;
    const int s = GrowthPerPass(e, p);
    if (s != 1) return s;
    const double cyc = static_cast<double>(p.cycles);
    const double a1 = p.cycles > 0 ? p.cyclicExtension / cyc : 0.0;
    const double a2 = p.cycles > 0 ? p.cyclicTrackedExtension / cyc : 0.0;
    // A single cycle already grows more than the whole extension limit, so no cycle count can meet
    // it.
    if (a1 > L.extension) return 4097;
    const double kc = p.cyclicExtension > 0.0 ? p.cyclicKinkSum / p.cyclicExtension : 0.0;
    double b1 = 0.0, b2 = 0.0;
    if (p.time != 0.0) {
        b1 = p.timeExtension / p.time;
        b2 = p.timeTrackedExtension / p.time;
        // Undoes the sign that GrowthPerPass gave to the rate of an endless hold.
        if (p.time < 0.0) {
            b1 = std::fabs(b1);
            b2 = std::fabs(b2);
        }
    }
    double kt = p.timeExtension != 0.0 ? p.timeKinkSum / p.timeExtension : 0.0;
    if (p.timeExtension < 0.0) kt = std::fabs(kt);
    if (e->repeatCount == LoadEvent::kForever || p.time == -1.0) return ForeverToLimit(a1, b1, p, A, kc, kt, L);
    // From here on p stands for all repeats of the event.
    p.Scale(e->repeatCount);
    const double pc = static_cast<double>(p.cycles);
    // Each phi is the share of the repeats that fits under one limit, or 1 if that limit is not
    // passed. With A at 900 cycles, a limit of 1000 and 400 cycles in the event, phiC is 0.25.
    const double phiC = (L.cycles != kMaxInt64 && A.cycles + p.cycles > L.cycles)
                            ? static_cast<double>(L.cycles - A.cycles) / pc
                            : 1.0;
    const double phiT = (L.time != kNoLimit && A.time + p.time > L.time) ? (L.time - A.time) / p.time : 1.0;
    const double phiE = (L.extension != kNoLimit && A.extension + p.extension > L.extension)
                            ? (L.extension - A.extension) / p.extension
                            : 1.0;
    if (phiC >= 1.0 && phiT >= 1.0 && phiE >= 1.0) {
        A.Add(p);
        return 1;
    }
    std::int64_t k = 0;
    double tau = 0.0;
    int status = 0;
    // The smallest share decides; ties go to cycles, then time, then extension.
    if (phiC <= phiT && phiC <= phiE) {
        status = 128;
        // The limiting quantity is taken as the exact remainder instead of through the fraction,
        // so rounding cannot miss the limit.
        k = L.cycles - A.cycles;
        tau = p.time * phiC;
    } else if (phiT <= phiE) {
        status = 256;
        tau = L.time - A.time;
        // A cycle begun but not finished at the limit is dropped.
        k = static_cast<std::int64_t>(pc * phiT);
    } else {
        status = 2;
        tau = p.time * phiE;
        k = static_cast<std::int64_t>(pc * phiE);
    }
    // The growth is rebuilt from the whole cycles and the time actually used, with the per-cycle
    // and per-time rates from above.
    const double kd = static_cast<double>(k);
    A.cycles += k;
    A.time += tau;
    A.cyclicExtension += kd * a1;
    A.cyclicTrackedExtension += kd * a2;
    A.cyclicKinkSum += kd * a1 * kc;
    A.timeExtension += tau * b1;
    A.timeTrackedExtension += tau * b2;
    A.timeKinkSum += tau * b1 * kt;
    A.kinkSum += kd * a1 * kc + tau * b1 * kt;
    A.extension += kd * a1 + tau * b1;
    A.trackedExtension += kd * a2 + tau * b2;
    return status;
}

// Growth from the beginning of the schedule up to the limits L, written to A. It returns the
// status of the member that met a limit, or 1 if none did.
int GrowthPredictor::IntegrateSchedule(LoadEvent* root, const GrowthData& L, GrowthData& A)
{
    GrowthData p;
    const int s = GrowthPerPass(root, p);
    if (s != 1) return s;
    // A one-pass request returns the plain pass and does not look at the other limits.
    if (L.passes == 1) {
        A = p;
        return 1;
    }
    A.Clear();
    bool walk = false;
    if (root->repeatCount != LoadEvent::kForever) {
        if (p.cycles < 0)
            walk = true;
        else {
            const GrowthData all = GrowthData::Scaled(root->repeatCount, p);
            // The complete schedule stays below every limit, so no walk through the members is
            // needed.
            if (StrictlyBelow(all, L)) {
                A = all;
                return 1;
            }
        }
    }
    // Skips ahead by the whole passes that fit; the loop below then walks one more pass to find
    // the member in which a limit is met.
    if (!walk && p.cycles >= 0) A = GrowthData::Scaled(WholePasses(p, Room(L, A)), p);
    LoadEventList& members = Members(root);
    for (int i = 0; i < members.Count(); ++i) {
        LoadEvent* c = members[i].get();
        GrowthData q;
        const int st = GrowthPerPass(c, q);
        if (st != 1) return st;
        if (c->repeatCount == LoadEvent::kForever || q.cycles < 0 || q.time == -1.0) return IntegrateToLimit(c, A, L);
        q.Scale(c->repeatCount);
        if (Exceeds(GrowthData::Sum(A, q), L)) return IntegrateToLimit(c, A, L);
        A.Add(q);
    }
    return 1;
}

// Growth beyond the start state S. The schedule is integrated from its beginning twice, once to S
// (giving B) and once to the limits (giving A), and the difference is the result. Returns 2048
// when the schedule ends first and 16 when nothing grows.
int GrowthPredictor::IntegratePoint(const GrowthData& S, const GrowthData& L, GrowthData& G)
{
    // Rates depend on the point, so cached passes of the previous point must go. The flags are
    // reset together with the cache because a cached event does not set them again.
    passCache.Clear();
    cyclicBelow = timeBelow = true;
    hasCyclic = hasTime = false;
    LoadEvent* root = schedule->root.get();
    GrowthData B;
    if (S.cycles > 0 || S.time > 0.0) IntegrateSchedule(root, S, B);
    GrowthData q;
    const int s = GrowthPerPass(root, q);
    if (s != 1) return s;
    if (q.extension == 0.0 && ((hasCyclic && cyclicBelow) || (hasTime && timeBelow))) return 16;
    if (root->repeatCount != LoadEvent::kForever && q.cycles >= 0) {
        q.Scale(root->repeatCount);
        GrowthData room = L;
        // q counts from the beginning of the schedule, so the growth before the start is added to
        // the allowance. With 0.02 grown before and a limit of 0.1, the total may reach 0.12.
        // Cycle and time limits are used unshifted, as totals from the schedule's beginning.
        if (room.extension != kNoLimit) room.extension += B.extension;
        if (StrictlyBelow(q, room)) {
            G = GrowthData::Difference(q, B);
            return 2048;
        }
    }
    // An endless schedule needs at least one limit, or a one-pass request, to have a result.
    const bool finite = L.cycles != kMaxInt64 || L.time != kNoLimit || L.extension != kNoLimit || L.passes == 1;
    if (!finite) {
        KTools::Logger::Instance().Warning(
            "%s", KTools::Translate("The load schedule never ends and the growth step sets no limit"));
        G.Clear();
        return 4098;
    }
    // The extension limit is the step's own extension: it counts from the start.
    GrowthData limit = L;
    if (limit.extension != kNoLimit) limit.extension += B.extension;
    GrowthData A;
    const int st = IntegrateSchedule(root, limit, A);
    if (st == 4098) {
        G.Clear();
        return st;
    }
    G = GrowthData::Difference(A, B);
    // Status 1 means the walk finished without meeting a limit, which is reported as the
    // schedule's end.
    return st == 1 ? 2048 : st;
}

// Entry point for one point. The members keep the addresses of v, t, pd and kink after the return,
// so these objects must stay alive while the predictor may still use them.
void GrowthPredictor::PredictPoint(int& status, std::int64_t startCycles, double startTime, GrowthData& result,
                                   std::int64_t cycleLimit, double extensionLimit, double timeLimit,
                                   std::int64_t passLimit, FrontPointViewPair& v, EventTemperatures& t,
                                   PathPointData& pd, FractureParams::KinkAngleComputer* kink)
{
    retardation = nullptr;
    view = &v;
    temperatures = &t;
    pointData = &pd;
    kinkComputer = kink;
    withExtra_ = true;
    // Must come before the integration, since the pass cache is keyed by the event ids.
    schedule->NumberEvents();
    LoadEvent::ResetTemporaryIds();
    result.Clear();
    GrowthData S;
    S.cycles = startCycles;
    S.time = startTime;
    // The start is given in cycles and time, so extension must not stop the integration up to it.
    S.extension = kNoLimit;
    GrowthData L;
    L.cycles = cycleLimit;
    L.time = timeLimit;
    L.extension = extensionLimit;
    L.passes = passLimit;
    status = IntegratePoint(S, L, result);
    withExtra_ = false;
}

// Appends one record per single event in tree order, descending through groups. hc and ht are only
// ever set and cb and tb only cleared, so the caller has to initialise them; errors are collected
// as bits in status.
void GrowthPredictor::AddEventData(LoadEvent* e, FatigueGrowthData& F, int& status, bool& hc, bool& ht, bool& cb,
                                   bool& tb)
{
    if (IsGroup(e)) {
        LoadEventList& members = Members(e);
        for (int i = 0; i < members.Count(); ++i) AddEventData(members[i].get(), F, status, hc, ht, cb, tb);
        return;
    }
    LoadEvent::PointLoading P;
    Evaluate(e, 0, P);
    F.events.AppendDefault();
    // The reference is taken after the append and stays in use while nothing more is appended.
    FatigueGrowthData::FatigueEventData& d = F.events[-1];
    d.repeats = e->repeatCount;
    // -1 stands for an empty list of load steps.
    auto firstStep = [](const LoadStepList& l) { return l.items.Count() > 0 ? l.items[0].load_step : -1; };
    switch (e->typeBit) {
    case LoadEvent::kSimpleCyclic: {
        auto* sc = static_cast<SimpleCyclic*>(e);
        d.minType = d.maxType = 2;
        d.ids[0] = d.ids[1] = firstStep(sc->kmaxCases);
        d.ids[2] = d.ids[3] = firstStep(sc->staticCases);
        d.ids[4] = d.ids[5] = sc->pairSource;
        break;
    }
    case LoadEvent::kNonPropCyclic: {
        auto* np = static_cast<NonPropCyclic*>(e);
        d.minType = np->minFromPair ? 2 : 1;
        d.maxType = np->maxFromPair ? 2 : 1;
        for (int k = 0; k < 3; ++k) {
            // Even slots describe the minimum and odd slots the maximum. Without a pair only the
            // first slot of each has a load step, and the others get -1.
            d.ids[2 * k] = np->minFromPair ? np->pairSources[2 * k] : (k == 0 ? firstStep(np->kminCases) : -1);
            d.ids[2 * k + 1] = np->maxFromPair ? np->pairSources[2 * k + 1] : (k == 0 ? firstStep(np->kmaxCases) : -1);
        }
        break;
    }
    case LoadEvent::kTransient:
        d.minType = d.maxType = 4;
        d.ids[0] = d.ids[1] = firstStep(static_cast<TransientEvent*>(e)->cases);
        break;
    case LoadEvent::kSpectrum: {
        auto* sp = static_cast<SpectrumEvent*>(e);
        d.minType = d.maxType = 5;
        d.ids[0] = d.ids[1] = sp->spectrumCases.Count() > 0 ? firstStep(sp->spectrumCases[0]) : -1;
        break;
    }
    case LoadEvent::kResonanceBlossom: {
        auto* rc = static_cast<RCHighCycleEvent*>(e);
        d.minType = d.maxType = 3;
        d.ids[0] = d.ids[1] = rc->kvibCase.load_step;
        d.ids[2] = d.ids[3] = rc->kstatCase.load_step;
        auto* hb = dynamic_cast<HCFResonanceBlossom*>(e);
        d.ids[4] = d.ids[5] = hb != nullptr ? hb->pairSource : 0;
        break;
    }
    default: break;
    }
    if (P.isCyclic) {
        hc = true;
        double kmin = P.keqMin;
        // kmin comes back with the closure adjustment, so the record shows the minimum that the
        // rate was computed from.
        const GrowthRateResult r = CycleRateOf(e, P, false, &kmin);
        double rt = r.rate;
        if (r.status == 1) {
            status |= 4;
            cb = false;
        } else if (r.status == 2) {
            rt = 0.0;
        } else {
            cb = false;
        }
        d.kmin = kmin;
        d.kmax = P.keqMax;
        d.temperature = P.temperature;
        d.dadN = rt;
        d.threshold = r.dKThreshold;
        if (e->typeBit == LoadEvent::kSimpleCyclic || e->typeBit == LoadEvent::kNonPropCyclic ||
            e->typeBit == LoadEvent::kTransient) {
            // For these events da covers all repeats: 1000 repeats at 2e-6 give 2e-3. Spectrum and
            // resonance events below add the extension of one application.
            d.da += e->repeatCount * rt;
        } else if (e->typeBit == LoadEvent::kSpectrum || e->typeBit == LoadEvent::kMultiSpectra) {
            bool scratch = true;
            double g = 0.0, ext = 0.0, kc = 0.0;
            std::int64_t n = 0;
            // The kink angles are not reported here, so the computer is taken out during the call
            // and put back afterwards.
            FractureParams::KinkAngleComputer* saved = kinkComputer;
            kinkComputer = nullptr;
            SpectrumGrowth(e, scratch, g, ext, n, kc);
            kinkComputer = saved;
            d.da += ext;
        } else if (e->typeBit == LoadEvent::kResonanceBlossom) {
            bool scratch = true;
            double g = 0.0, ext = 0.0, kc = 0.0;
            std::int64_t n = 0;
            FractureParams::KinkAngleComputer* saved = kinkComputer;
            kinkComputer = nullptr;
            ResonanceGrowth(e, scratch, g, ext, n, kc);
            kinkComputer = saved;
            d.da += ext;
        }
    }
    // The hold adds to the da of the cyclic part, using the hold time of one application.
    if (P.hasHold) {
        ht = true;
        const GrowthRateResult r = TimeRateOf(P);
        double rt = r.rate;
        if (r.status == 1) {
            status |= 8;
            tb = false;
        } else if (r.status == 2) {
            rt = 0.0;
        } else {
            tb = false;
        }
        d.khold = P.keqHold;
        d.holdStep = e->holdCases.items.Count() > 0 ? e->holdCases.items[0].load_step : -1;
        d.holdTemperature = P.temperature;
        d.dadt = rt;
        d.da += rt * e->holdTime;
    }
}

// Resets status but appends to out, so records already in it are kept.
void GrowthPredictor::CollectEventData(int& status, bool& hc, bool& ht, bool& cb, bool& tb, FrontPointViewPair& v,
                                       EventTemperatures& t, PathPointData& pd, FatigueGrowthData& out)
{
    view = &v;
    temperatures = &t;
    pointData = &pd;
    status = 0;
    AddEventData(schedule->root.get(), out, status, hc, ht, cb, tb);
}

// Returns the growth of one pass of e and records the value of each child in the node tree, which
// is matched to the schedule by position.
double GrowthPredictor::NodeGrowthPerPass(GrowthRateNode* node, LoadEvent* e)
{
    if (e->typeBit == LoadEvent::kSchedule) {
        double sum = 0.0;
        for (int i = 0; i < e->children.Count(); ++i) {
            // A missing node stops the recording but not the sum: the child's growth is still
            // counted in its parent.
            GrowthRateNode* child = node != nullptr && i < node->children.Count() ? node->children[i].get() : nullptr;
            const double v = NodeGrowthPerPass(child, e->children[i].get());
            if (child != nullptr) child->rates.Append(v);
            sum += v;
        }
        return sum;
    }
    if (e->typeBit == LoadEvent::kDynamicPair) {
        double sum = 0.0;
        LoadEventList& paired = static_cast<DynamicPairEvent*>(e)->pairedEvents;
        // The members of a pair have no nodes of their own; their sum is recorded on the pair's
        // node by the caller.
        for (int i = 0; i < paired.Count(); ++i) sum += NodeGrowthPerPass(nullptr, paired[i].get());
        return sum;
    }
    LoadEvent::PointLoading P;
    Evaluate(e, 0, P);
    double value = 0.0;
    FractureParams::KinkAngleComputer* saved = kinkComputer;
    kinkComputer = nullptr;
    if (P.isCyclic) {
        bool scratch = true;
        double g = 0.0, ext = 0.0, kc = 0.0;
        std::int64_t n = 0;
        if (e->typeBit == LoadEvent::kSpectrum || e->typeBit == LoadEvent::kMultiSpectra) {
            SpectrumGrowth(e, scratch, g, ext, n, kc);
            value += ext;
        } else if (e->typeBit == LoadEvent::kResonanceBlossom) {
            ResonanceGrowth(e, scratch, g, ext, n, kc);
            value += ext;
        } else {
            const GrowthRateResult r = CycleRateOf(e, P, false, nullptr);
            // Repeats are multiplied in here, unlike in GrowthPerPass, where the caller does it.
            // Status 2 counts as zero.
            value += r.status == 0 ? e->repeatCount * r.rate : (r.status == 1 ? e->repeatCount * r.rate : 0.0);
        }
    }
    if (P.hasHold) {
        const GrowthRateResult r = TimeRateOf(P);
        value += (r.status == 2 ? 0.0 : r.rate) * e->holdTime;
    }
    kinkComputer = saved;
    return value;
}

// Each call appends one value to the root and to every node matched by a schedule's child, so the
// position in rates follows the order of the calls. The root gets its total last.
void GrowthPredictor::AddGrowthRates(FrontPointViewPair& v, EventTemperatures& t, PathPointData& pd,
                                     GrowthRateNode& root)
{
    view = &v;
    temperatures = &t;
    pointData = &pd;
    root.rates.Append(NodeGrowthPerPass(&root, schedule->root.get()));
}
