/*
 * Integrates crack growth at one front point through a load schedule until a limit, a failure
 * condition or the schedule's end stops it. RunEvent or WalkEvent descends the event tree to its
 * leaves, where RunCycles, RunHold and RunResonance add to a GrowthData and answer with a stop
 * code. Accelerate replaces long repetition by an integration over the repetition count, whose
 * Derivative runs one repetition through the same Run methods. PointIntegrator::Integrate first
 * sets the view, temperatures, path data and totals that these methods share.
 */
#include "fracture/growth/point_integrator.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "fracture/growth/front_point_context.hpp"
#include "ktools/numeric/minimize.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/growth_params.hpp"

namespace {

using State = RungeKutta::State;

// The first component is the crack extension and the second the tracked extension; b is their
// slope per unit of the independent variable, and f the distance moved along it.
State Plus(const State& a, const State& b, double f) { return State{a.first + f * b.first, a.second + f * b.second}; }

// A trial state beyond the target is pulled back onto it, both components in proportion.
State Clamp(const State& s, double A)
{
    // With a target of 2, the trial state (2.5, 1.0) is scaled by 0.8 to (2.0, 0.8), so the
    // tracked part keeps its share of the extension.
    if (s.first > A && s.first != 0.0) {
        const double f = A / s.first;
        return State{s.first * f, s.second * f};
    }
    return s;
}

// Both statuses end a trial step the same way: the step is accepted short, and the evaluation at
// its end decides whether the integration stops there.
bool IsCritOrDepth(int s) { return s == RungeKutta::D_CRITICAL || s == RungeKutta::D_DEPTH; }

// The walk's code as a derivative status.
int StatusOfCode(int code)
{
    // Codes without a case of their own, such as FULL_SCHED, MAX_CYCLES and MAX_TIME, leave a
    // usable slope and so count as normal. Derivative has by then scaled the growth of a cut
    // repetition up to a whole one.
    switch (code) {
    case StopCode::STEP_LENGTH: return RungeKutta::D_TARGET;
    case StopCode::K_CRITICAL:
    case StopCode::TK_CRITICAL: return RungeKutta::D_CRITICAL;
    case StopCode::THRESHOLD: return RungeKutta::D_NO_GROWTH;
    case StopCode::MAX_DEPTH: return RungeKutta::D_DEPTH;
    case StopCode::NUMERICAL_FAILURE: return RungeKutta::D_ABORT;
    default: return RungeKutta::D_NORMAL;
    }
}

// Stands in for the repeat count of events repeated forever, so that the same counting loops serve
// both kinds; growth, limits or a repetition without growth are expected to end them earlier.
constexpr int kMaxRepeats = INT_MAX;

}  // namespace

// ---------------------------------------------------------------------------------------------
// RungeKutta

void RungeKutta::SetMinStep(double value)
{
    tolerance = 0.0005;
    safety = 0.9;
    shrinkExponent = -0.5;
    growExponent = -0.3333;
    growthLimit = 4.0;
    // Below this scaled error the growth formula would ask for more than four times the step. The
    // value is (4 / 0.9) to the power of about -3, or 0.0114: there 0.9 * e^-0.3333 is just 4, so
    // the capped and the computed growth meet without a jump.
    growthThreshold = std::pow(growthLimit / safety, 1.0 / growExponent);
    minStep = value;
}

// Advances y along a variable x, which starts at zero and is a repetition count for Accelerate and
// a time for RunHold. A is the target of the first component and B the end of the x range. Each
// step is made once as two midpoint half steps and once as a whole midpoint step, and their
// difference steers the step size. On S_FAILED, out and xOut are not set, so callers must not read
// them.
int RungeKutta::Integrate(const State& y, double A, double B, double h, State& out, double& xOut, void* ctx,
                          const State& k0, bool autoStart)
{
    Prepare();
    double x = 0.0;
    State Y = y;
    State K = k0;
    int s = D_NORMAL;
    status = 0;
    // A zero first component means that the caller has no starting slope. Accelerate passes the
    // growth of its trial repetition and saves this evaluation; RunHold passes zero.
    if (k0.first == 0.0) {
        s = Derivative(Y, K, ctx);
        if (s == D_ABORT) return S_FAILED;
        if (s == D_CRITICAL) {
            // The negative slope is a marker: it keeps the automatic start below from choosing a
            // step, while the loop still runs its checks.
            K = State{-1.0, 0.0};
            status = S_CRITICAL;
        } else if (s == D_DEPTH) {
            K = State{-1.0, 0.0};
            status = S_DEPTH;
        } else if (s == D_NO_GROWTH) {
            // Nothing grows from the start: the state stays where it is.
            status = S_NO_GROWTH;
            out = y;
            xOut = 0.0;
            return status;
        }
    }
    if (autoStart && K.first > 0.0) {
        // The first step covers a tenth of the way to the target at the starting slope: 0.5 to go
        // at a slope of 0.01 gives h = 5. A negative minimum step means not yet known, as RunHold
        // leaves it for a hold without end, and becomes a thousandth of that step.
        h = 0.1 * (A - Y.first) / K.first;
        if (minStep < 0.0) minStep = h / 1000.0;
    }
    const double D = A - y.first;

    // The state at the target when the remaining distance is within one minimum step: the
    // tracked component follows the current slope to the target.
    auto reachTarget = [&](double xEnd) {
        // The slope test guards the division, because K holds a negative marker after a critical
        // or depth status.
        status = S_TARGET;
        const double toGo = K.first > 0.0 ? (A - Y.first) / K.first : 0.0;
        out = State{A, Y.second + K.second * toGo};
        xOut = xEnd;
        return status;
    };

    for (;;) {
        State N;
        double used = h;
        double e = 0.0;
        bool accepted = false;
        while (!accepted) {
            const double q = h / 2.0;
            if (D < K.first * minStep) return reachTarget(x + minStep);
            // First half step.
            State k2;
            // The slope at a quarter of h is the midpoint slope of the first half step. Clamping
            // keeps the trial state from being evaluated beyond the target.
            const int s2 = Derivative(Clamp(Plus(Y, K, h / 4.0), A), k2, ctx);
            if (s2 == D_ABORT) return S_FAILED;
            if (IsCritOrDepth(s2)) {
                // The trial met a critical or depth state somewhere inside this half step. The
                // current slope carries the state over the half step, and the evaluation at N
                // below then sets the final status, with P and N bracketing the crossing for
                // Finish.
                N = Plus(Y, K, q);
                used = q;
                accepted = true;
                break;
            }
            State Yh;
            // A state put on the target by a derivative is reached by the step that takes the
            // current slope there, not by the whole step.
            double halfUsed = q;
            if (s2 == D_TARGET) {
                halfUsed = std::min(q, (A - Y.first) / K.first);
                Yh = Plus(Y, K, (A - Y.first) / K.first);
            } else if (s2 == D_NO_GROWTH)
                Yh = Y;
            else
                Yh = Plus(Y, k2, q);
            // A state reached by the first half step is reached by half the step.
            if (Yh.first >= A) {
                N = Yh;
                used = halfUsed;
                accepted = true;
                break;
            }
            const double d1 = Yh.first - Y.first;
            // No growth in the first half leaves nothing to compare for an error, so the half step
            // is taken with the current slope.
            if (d1 == 0.0) {
                N = Plus(Y, K, q);
                used = q;
                accepted = true;
                break;
            }
            State k3;
            const int s3 = Derivative(Yh, k3, ctx);
            if (s3 == D_ABORT) return S_FAILED;
            if (IsCritOrDepth(s3)) {
                N = Yh;
                used = q;
                accepted = true;
                break;
            }
            if (D < k3.first * minStep) return reachTarget(x + minStep);
            // The second half would pass the target. A single midpoint step is made over the whole
            // of h, and Finish then interpolates back to the target, so no error estimate is
            // needed for it.
            if (A <= Yh.first + k3.first * h / 2.0) {
                // One full midpoint step instead.
                State kf;
                const int sf = Derivative(Clamp(Plus(Y, K, q), A), kf, ctx);
                if (sf == D_ABORT) return S_FAILED;
                if (IsCritOrDepth(sf)) {
                    N = Plus(Y, K, h);
                    used = h;
                } else if (sf == D_NO_GROWTH) {
                    // The midpoint no longer grows, so the state after the first half is the last
                    // one known to have grown.
                    status = S_NO_GROWTH;
                    out = Yh;
                    xOut = x;
                    return status;
                } else if (sf == D_TARGET) {
                    N = Plus(Y, K, (A - Y.first) / K.first);
                    used = std::min(h, (A - Y.first) / K.first);
                } else {
                    N = Plus(Y, kf, h);
                    used = h;
                }
                accepted = true;
                break;
            }
            // Second half step.
            State k4;
            const int s4 = Derivative(Clamp(Plus(Yh, k3, h / 4.0), A), k4, ctx);
            if (s4 == D_ABORT) return S_FAILED;
            if (IsCritOrDepth(s4)) {
                N = Plus(Yh, k3, q);
                used = h;
                accepted = true;
                break;
            }
            State Y2;
            double fullUsed = h;
            if (s4 == D_TARGET) {
                Y2 = Plus(Yh, k3, (A - Yh.first) / k3.first);
                // The first half step is complete, so its q counts in full; the second adds just
                // the share needed to get from Yh to the target, at most another q.
                fullUsed = q + std::min(q, (A - Yh.first) / k3.first);
            } else if (s4 == D_NO_GROWTH)
                Y2 = Yh;
            else
                Y2 = Plus(Yh, k4, q);
            if (Y2.first >= A) {
                N = Y2;
                used = fullUsed;
                accepted = true;
                break;
            }
            if (h == 0.0) {
                status = S_NO_GROWTH;
                out = Y2;
                xOut = x + h;
                return status;
            }
            // Full step for the error.
            State kf;
            // The same interval in one midpoint step, used for the error estimate. Statuses other
            // than normal replace its growth: none below threshold, the whole remaining distance
            // at the target, and the current slope where the midpoint is critical or too deep.
            const int sf = Derivative(Clamp(Plus(Y, K, q), A), kf, ctx);
            if (sf == D_ABORT) return S_FAILED;
            double df = kf.first * h;
            if (sf == D_NO_GROWTH)
                df = 0.0;
            else if (sf == D_TARGET)
                df = A - Y.first;
            else if (IsCritOrDepth(sf))
                df = K.first * h;
            // A step at the minimum is accepted whatever its error, or the loop could shrink
            // forever. The zero error also allows the next step to be up to four times longer.
            if (h <= minStep) {
                h = minStep;
                N = Y2;
                used = h;
                e = 0.0;
                accepted = true;
                break;
            }
            if (Y2.first == Y.first) return S_FAILED;
            const double d2 = Y2.first - Yh.first;
            // The error is relative to the extension reached and in units of the tolerance. Half
            // steps of 0.010 and 0.011 against a whole step of 0.0212, at an extension of 1,
            // differ by 0.0002; divided by 0.0005 that is 0.4, and the step is accepted.
            e = std::fabs((d1 + d2 - df) / Y2.first) / tolerance;
            if (e <= 1.0) {
                N = Y2;
                used = h;
                accepted = true;
                break;
            }
            // With an error of 4 the step is retried at 0.9 * 4^-0.5 = 0.45 of its length. K still
            // belongs to Y, so the retry needs no new evaluation of it.
            const double smaller = h * safety * std::pow(e, shrinkExponent);
            if (smaller < minStep) {
                // Y2 was made with the step h: it advances by h.
                N = Y2;
                used = h;
                accepted = true;
                break;
            }
            h = smaller;
        }

        // Accept N made with the step `used`.
        const double next = e <= growthThreshold ? growthLimit * used
                                                 : std::max(minStep, used * safety * std::pow(e, growExponent));
        // The slope at the new state serves as the first slope of the next step. Once N is at or
        // past the target no further step follows, so the evaluation is skipped.
        State kn = K;
        int sn = D_NORMAL;
        if (N.first < A) {
            sn = Derivative(N, kn, ctx);
            if (sn == D_ABORT) return S_FAILED;
            if (IsCritOrDepth(sn)) kn = State{-1.0, 0.0};
        }
        const double xBefore = x;
        x += used;
        int st = 0;
        // The order matters: a critical, threshold or depth status at N outranks the end of the
        // range, because the state there is no longer one to grow from. Target and range end can
        // both fall within one step, and Finish then finds which came first.
        if (sn == D_CRITICAL)
            st = S_CRITICAL;
        else if (sn == D_NO_GROWTH)
            st = S_NO_GROWTH;
        else if (sn == D_DEPTH)
            st = S_DEPTH;
        else if (N.first >= A)
            st = (B > 0.0 && x > B) ? S_TARGET_AND_END : S_TARGET;
        else if (B > 0.0 && x > B)
            st = S_RANGE_END;
        if (st != 0) {
            status = st;
            // The status goes in by reference, since Finish may turn S_TARGET_AND_END into one of
            // its two parts. Both the state before and the state after the step are passed, to let
            // it interpolate between them.
            Finish(status, y, A, Y, N, B, xBefore, x, out, xOut);
            return status;
        }
        Y = N;
        K = kn;
        // Written as a negated comparison so that a NaN slope fails here as well as a zero or
        // negative one.
        if (!(K.first > 0.0)) return S_FAILED;
        // Caps the next step at a tenth of the range and at twice the steps still needed at the
        // current slope, so that the target is not overshot by far. The error-based proposal can
        // shorten it further.
        h = std::min(0.1 * B, 2.0 * (A - N.first) / K.first);
        if (h < minStep) return reachTarget(x + (A - N.first) / K.first);
        h = std::min(h, next);
    }
}

// ---------------------------------------------------------------------------------------------
// HoldTimeIntegrator

HoldTimeIntegrator::HoldTimeIntegrator(PointIntegrator& owner, double target) : owner_(owner), target_(target)
{
    maxDepth = owner.maxDepth > 0.0 ? owner.maxDepth : -1.0;
}

// Position along the front point's path, measured from the extension at which this integration
// starts. Without a target there is no path to follow, and the loads are taken at its beginning.
double HoldTimeIntegrator::Fraction(double extension) const
{
    if (target_ == kNoLimit || target_ - startExtension_ <= 0.0) return 0.0;
    return std::clamp((extension - startExtension_) / (target_ - startExtension_), 0.0, 1.0);
}

// The slope is growth per unit of time. Its second component is zero because holds do not add to
// the tracked extension.
int HoldTimeIntegrator::Derivative(const State& p, State& d, void*)
{
    const double phi = Fraction(p.first);
    LoadEvent::PointLoading P;
    RatePointData rp;
    owner_.EvaluateAt(owner_.holdEvent, phi, 0, P, rp);
    // At the end of the path the depth test is skipped, so a target that lies just at the limit
    // can still be reached.
    if (phi < 1.0 && maxDepth > 0.0 && (rp.flags & RatePointData::kDepth) != 0 && maxDepth < rp.depth)
        return D_DEPTH;
    if (owner_.rates == nullptr || !owner_.rates->timeModel) return D_NO_GROWTH;
    const GrowthPointState st = rp.State();
    const GrowthRateResult r = owner_.rates->TimeRate(P.keqHold, owner_.units, &st);
    if (r.status == 1) return D_CRITICAL;
    if (r.status == 2) return D_NO_GROWTH;
    d = State{r.rate, 0.0};
    return D_NORMAL;
}

// Finds where, inside the last step, the hold K passes the critical value or the threshold, taking
// K as linear between the two ends. With 40 before, 50 after and a critical value of 44, l is 0.4,
// and the extension and the time are both placed 0.4 into the step.
void HoldTimeIntegrator::Crossing(bool critical, const State& P, const State& N, double xb, double xa, State& out,
                                  double& xOut)
{
    const double fp = Fraction(P.first), fn = Fraction(N.first);
    LoadEvent::PointLoading lp, ln;
    RatePointData rp, rn;
    owner_.EvaluateAt(owner_.holdEvent, fp, 0, lp, rp);
    owner_.EvaluateAt(owner_.holdEvent, fn, 0, ln, rn);
    // The material limit is looked up once, at the middle of the step, with the mean temperature
    // of its ends.
    RatePointData mid = owner_.pathData != nullptr ? owner_.pathData->At(0.5 * (fp + fn)) : RatePointData();
    if (lp.hasTemperature) {
        mid.flags |= RatePointData::kTemperature;
        mid.temperature = 0.5 * (lp.temperature + ln.temperature);
    }
    const GrowthPointState st = mid.State();
    double kstar = 0.0;
    if (owner_.rates != nullptr && owner_.rates->timeModel)
        kstar = critical ? owner_.rates->TimeCritical(owner_.units, &st) : owner_.rates->TimeThreshold(owner_.units, &st);
    const double dk = ln.keqHold - lp.keqHold;
    // An unchanged K gives no crossing to solve for, and the state before the step is used. The
    // clamp keeps the answer inside the step when the limit itself varies along the path.
    const double l = dk != 0.0 ? std::clamp((kstar - lp.keqHold) / dk, 0.0, 1.0) : 0.0;
    out = State{P.first + l * (N.first - P.first), P.second + l * (N.second - P.second)};
    xOut = xb + l * (xa - xb);
}

void HoldTimeIntegrator::Finish(int& st, const State&, double target, const State& P, const State& N, double end,
                                double xb, double xa, State& out, double& xOut)
{
    // Critical and threshold crossings are solved here from the one hold event being integrated;
    // the owner's method would search the whole schedule for them. Target, range end and depth are
    // plain interpolation, so they go to the owner.
    if (st == S_CRITICAL)
        Crossing(true, P, N, xb, xa, out, xOut);
    else if (st == S_NO_GROWTH)
        Crossing(false, P, N, xb, xa, out, xOut);
    else
        owner_.Finish(st, State{0.0, 0.0}, target, P, N, end, xb, xa, out, xOut);
}

// ---------------------------------------------------------------------------------------------
// PointIntegrator

PointIntegrator::PointIntegrator(double depth, int unitCode, CrackGrowthRate* r, FatigueLoadSchedule* s,
                                 GrowthParams* p, LoadSequenceModel* ret)
    : units(unitCode), rates(r), schedule(s), params(p), retardation(ret)
{
    maxDepth = depth;
}

// Frames at this level and deeper belong to an event that has finished. Were they kept, the same
// event would match its frame on the next repetition of its parent and resume in the middle again.
void PointIntegrator::Truncate(Stack& stack, int level)
{
    while (stack.Count() > level) stack.Remove(stack.Count() - 1);
}

// Turns an extension into the position at which loads and point data are read: 0 at the current
// front and 1 at the target. Without a positive target everything is read at 0.
double PointIntegrator::PathFraction(double extension) const
{
    if (targetExtension == kNoLimit || !(targetExtension > 0.0)) return 0.0;
    return std::clamp(extension / targetExtension, 0.0, 1.0);
}

// Evaluates the event and the point's material data at the same path position. The temperature of
// the event comes first, then the fallback; if neither exists, what the path data holds stays in
// place.
void PointIntegrator::EvaluateAt(LoadEvent* e, double fraction, int cycle, LoadEvent::PointLoading& out,
                                 RatePointData& rp)
{
    e->Evaluate(out, fraction, *view, *temps, cycle, *params);
    rp = pathData != nullptr ? pathData->At(fraction) : RatePointData();
    if (out.hasTemperature) {
        rp.flags |= RatePointData::kTemperature;
        rp.temperature = out.temperature;
    } else if (fallbackTemperature != LoadStepList::kNoTemperature) {
        rp.flags |= RatePointData::kTemperature;
        rp.temperature = fallbackTemperature;
    }
}

// Remembers the counts at the latest growth. WalkEvent goes back to them when the schedule stops
// growing, so cycles run without effect at the end are not reported.
void PointIntegrator::MarkGrowth(const GrowthData& g)
{
    lastCycles = g.cycles;
    lastTime = g.time;
    lastPasses = g.passes;
}

int PointIntegrator::Integrate(std::int64_t startPasses, Stack stack, std::int64_t totalCycles, double totalTime,
                               EventTotalsTable& table, const IntegrationLimits& limits, FrontPointViewPair& v,
                               EventTemperatures& t, PathPointData& pd, PointIntegrationState& st, GrowthData& g)
{
    // These pointers refer to the caller's objects, which must outlive the call. The Run methods,
    // Derivative and Finish all read them.
    view = &v;
    temps = &t;
    pathData = &pd;
    totals = &table;
    targetExtension = limits.targetExtension;
    accelerationThreshold = 100;
    accelerate = params->accelerate;
    constantTimeK = params->constant_time_k;
    closure = params->closure_flag;
    // RebuildPairs overwrites the temperature lists, and these copies give each rebuild the same
    // starting point.
    savedInterpolate = t.interpolate;
    savedTempsA = t.a;
    savedTempsB = t.b;
    LoadEvent::ResetTemporaryIds();
    g.Clear();
    g.passes = startPasses;
    lastCycles = 0;
    lastTime = 0.0;
    lastPasses = startPasses;
    LoadEvent* root = schedule->root.get();
    int code = accelerate ? RunEvent(root, 0, stack, g, limits, st, true) : WalkEvent(root, 0, stack, g, limits, st, true);
    // A limit met while the schedule's own total lies below it is reported as the end of the
    // schedule: with a total of 500 cycles and a limit of 1000, MAX_CYCLES becomes FULL_SCHED. The
    // next line does the same for time.
    if (code == StopCode::MAX_CYCLES && totalCycles < limits.maxCycles) code = StopCode::FULL_SCHED;
    if (code == StopCode::MAX_TIME && totalTime < limits.maxTime) code = StopCode::FULL_SCHED;
    return code;
}

// Runs an event with all its repetitions, accelerating where it can. The stack describes where an
// earlier run stopped, one frame for each level; L is the level of E, and a matching frame
// supplies the repetition, member, cycle and hold time to continue from.
int PointIntegrator::RunEvent(LoadEvent* E, int L, Stack& stack, GrowthData& g, const IntegrationLimits& lim,
                              PointIntegrationState& st, bool root)
{
    int i = 0, c = 0;
    std::int64_t cyc = 0;
    double ht = 0.0;
    const bool resume = stack.Count() > L && stack[L].event == E;
    if (resume) {
        i = stack[L].repeats;
        c = stack[L].child;
        cyc = stack[L].cycle;
        ht = stack[L].holdTime;
    }
    if (!IsGroupEvent(E)) {
        const int code = RunLeaf(E, i, cyc, ht, g, lim, st);
        Truncate(stack, L);
        return code;
    }
    int code = 0;
    bool ran = false;
    if (resume) {
        // Finishes the interrupted repetition from its member c on, before whole repetitions are
        // counted.
        code = RunGroup(E, L, stack, c, g, lim, st);
        if (code != StopCode::FULL_SCHED) return code;
        ++i;
        if (root) ++g.passes;
        ran = true;
    }
    const int n = E->repeatCount;
    // Few repetitions are cheaper to run one by one than to integrate. With the threshold of 100,
    // a count of 120 resumed at repetition 30 leaves 90 and takes this branch.
    if (n != LoadEvent::kForever && n - i < accelerationThreshold) {
        for (; i < n; ++i) {
            code = RunGroup(E, L, stack, 0, g, lim, st);
            if (code != StopCode::FULL_SCHED) return code;
            if (root) ++g.passes;
            ran = true;
        }
        Truncate(stack, L);
        // A group that ran no repetition (a repeat count of 0) grew nothing.
        return ran ? StopCode::FULL_SCHED : StopCode::THRESHOLD;
    }
    // Runs one repetition as a trial and keeps the state before it. The trial's growth decides
    // whether acceleration is worthwhile and gives it the starting slope.
    GrowthData saved = g;
    code = RunGroup(E, L, stack, 0, g, lim, st);
    if (code != StopCode::FULL_SCHED) return code;
    const GrowthData r = GrowthData::Difference(g, saved);
    if (r.extension == 0.0) {
        if (n == LoadEvent::kForever || root) return StopCode::THRESHOLD;
        // The repetition is complete but added no extension. Those left are counted by scaling its
        // cycles and time: with 500 in all and none done before, the trial is added 499 more
        // times.
        g.Add(GrowthData::Scaled(n - i - 1, r));
        Truncate(stack, L);
        return StopCode::FULL_SCHED;
    }
    // The count includes the trial, because the integration starts from the state saved before it.
    // On success that state, now advanced, replaces g and with it the trial's own growth, which
    // would otherwise count twice.
    code = Accelerate(E, L, stack, n == LoadEvent::kForever ? -1 : n - i, r, saved, lim, st, root);
    if (code != StopCode::ACCELERATION_REJECTED) {
        g = saved;
        Truncate(stack, L);
        return code;
    }
    // After a rejection g still holds the trial repetition, so it counts as done and the loop goes
    // on from the next one.
    if (root) ++g.passes;
    ++i;
    const int limit = n == LoadEvent::kForever ? kMaxRepeats : n;
    for (; i < limit; ++i) {
        code = RunGroup(E, L, stack, 0, g, lim, st);
        if (code != StopCode::FULL_SCHED) return code;
        if (root) ++g.passes;
    }
    Truncate(stack, L);
    return StopCode::FULL_SCHED;
}

// Recomputes the members of a dynamic-pair group for the loads at the given path position, because
// the pairing depends on K values that change as the crack grows.
void PointIntegrator::RebuildPairs(LoadEvent* group, double fraction)
{
    auto* dp = static_cast<DynamicPairEvent*>(group);
    KTools::List<double> a = savedTempsA, b = savedTempsB;
    temps->a = savedTempsA;
    temps->b = savedTempsB;
    temps->interpolate = savedInterpolate;
    PairRows rowsA, rowsB;
    BuildPairs(*dp, 0, fraction, *view, *temps, *params, a, b, 0, rowsA, rowsB, 0);
    temps->a = a;
    temps->b = b;
    temps->interpolate = true;
    // Accelerate takes cycles and time per repetition from this table, so the group's entry must
    // follow the new members.
    if (totals != nullptr) RefreshPairTotals(*totals, group);
}

int PointIntegrator::RunGroup(LoadEvent* G, int L, Stack& stack, int b, GrowthData& g, const IntegrationLimits& lim,
                              PointIntegrationState& st)
{
    if (!IsGroupEvent(G)) return b != 0 ? StopCode::FULL_SCHED : StopCode::THRESHOLD;
    // The rebuild has to come before the member list is fetched, since it replaces the pairs that
    // the loop below walks.
    if (G->typeBit == LoadEvent::kDynamicPair) RebuildPairs(G, PathFraction(g.extension));
    // A pass resumed behind its first member counts as grown, so that an idle remainder is not
    // taken for a whole pass without growth.
    bool grew = b > 0;
    LoadEventList& members = GroupMembers(G);
    for (int k = b; k < members.Count(); ++k) {
        const int code = RunEvent(members[k].get(), L + 1, stack, g, lim, st, false);
        if (code == StopCode::FULL_SCHED)
            grew = true;
        else if (code != StopCode::THRESHOLD)
            return code;
    }
    return grew ? StopCode::FULL_SCHED : StopCode::THRESHOLD;
}

// Runs a leaf event from repetition a, with b cycles and the hold time c of that repetition
// already used. The cases are, in order: a hold without end, a pure hold, the rest of a started
// repetition, few repetitions, and many repetitions through Accelerate.
int PointIntegrator::RunLeaf(LoadEvent* E, int a, std::int64_t b, double c, GrowthData& g,
                             const IntegrationLimits& lim, PointIntegrationState& st)
{
    const std::int64_t cpp = E->CyclesPerPass();
    const bool hasHold = E->HasHold();
    const double hold = hasHold ? E->holdTime : 0.0;
    const int n = E->repeatCount;
    int code = 0;
    if (hasHold && hold != 0.0) {
        // A hold without end leaves no later repetition to reach, so the cycles left are run and
        // the hold is the last thing done.
        if (hold == LoadEvent::kForeverTime) {
            if (b < cpp) {
                code = RunCycles(E, b, g, lim, st);
                // Cycles below threshold do not keep the hold without end from growing.
                if (code != StopCode::FULL_SCHED && code != StopCode::THRESHOLD) return code;
            }
            return RunHold(E, c, g, lim);
        }
        if (cpp == 0 && !constantTimeK) {
            // The remaining hold time of every repetition as one hold; a hold repeated forever
            // becomes a hold without end.
            const double all = n == LoadEvent::kForever ? LoadEvent::kForeverTime
                                                        : (n - a - 1) * hold + (hold - c);
            // Pure holds in a row act as one longer hold. With 10 repetitions of 100, 2 done and
            // 30 used of the third, the rest is 7 * 100 + 70 = 770. The event's own hold time is
            // replaced for the call, since RunHold reads it, and must be put back afterwards.
            E->holdTime = all;
            code = RunHold(E, 0.0, g, lim);
            E->holdTime = hold;
            return code;
        }
    }
    if (b > 0 || c > 0.0) {
        if (b < cpp) {
            code = RunCycles(E, b, g, lim, st);
            if (code != StopCode::FULL_SCHED && code != StopCode::THRESHOLD) return code;
        }
        if (hasHold && hold > c) {
            code = RunHold(E, c, g, lim);
            if (code != StopCode::FULL_SCHED && code != StopCode::THRESHOLD) return code;
        }
        // The started repetition is now complete, whether or not it grew.
        ++a;
    }
    if (n != LoadEvent::kForever && n - a < accelerationThreshold) {
        if (a < n) return RunRepeats(E, a, 0, 0.0, g, lim, st);
        return StopCode::FULL_SCHED;
    }
    GrowthData saved = g;
    if (cpp > 0) {
        code = RunCycles(E, 0, g, lim, st);
        if (code != StopCode::FULL_SCHED && code != StopCode::THRESHOLD) return code;
    }
    if (hasHold && hold > 0.0) {
        code = RunHold(E, 0.0, g, lim);
        if (code != StopCode::FULL_SCHED && code != StopCode::THRESHOLD) return code;
    }
    const GrowthData r = GrowthData::Difference(g, saved);
    // One repetition without growth stands for those left. Their cycles and time are added without
    // running them; with an endless count there is no such number to add.
    if (r.extension == 0.0) {
        if (n != LoadEvent::kForever) {
            const std::int64_t rest = static_cast<std::int64_t>(n) - a - 1;
            if (cpp > 0) g.cycles += cpp * rest;
            if (hold > 0.0) g.time += static_cast<double>(rest) * hold;
        }
        return StopCode::THRESHOLD;
    }
    // A leaf has no members to resume, so it passes level -1 and a scratch stack. The count again
    // includes the trial repetition, which starts from the saved state.
    code = Accelerate(E, -1, scratchStack_, n == LoadEvent::kForever ? -1 : n - a, r, saved, lim, st, false);
    if (code == StopCode::ACCELERATION_REJECTED) return RunRepeats(E, a + 1, 0, 0.0, g, lim, st);
    g = saved;
    return code;
}

// Runs repetitions one after another without acceleration. The first one starts at cycle b and
// hold time c, and the later ones start from the beginning. The result reports whether the last
// repetition run had growth.
int PointIntegrator::RunRepeats(LoadEvent* E, int a, std::int64_t b, double c, GrowthData& g,
                                const IntegrationLimits& lim, PointIntegrationState& st)
{
    const std::int64_t cpp = E->CyclesPerPass();
    const bool hasHold = E->HasHold();
    const double hold = hasHold ? E->holdTime : 0.0;
    const int n = E->repeatCount;
    const int limit = n == LoadEvent::kForever ? kMaxRepeats : n;
    bool lastGrew = false;
    bool any = false;
    for (int rep = a; rep < limit; ++rep) {
        any = true;
        bool grew = false;
        const std::int64_t from = rep == a ? b : 0;
        const double holdFrom = rep == a ? c : 0.0;
        if (from < cpp) {
            const int code = RunCycles(E, from, g, lim, st);
            if (code == StopCode::FULL_SCHED)
                grew = true;
            else if (code != StopCode::THRESHOLD)
                return code;
        }
        if (hasHold && (hold == LoadEvent::kForeverTime || hold > holdFrom)) {
            const int code = RunHold(E, holdFrom, g, lim);
            if (code == StopCode::FULL_SCHED)
                grew = true;
            else if (code != StopCode::THRESHOLD)
                return code;
        }
        lastGrew = grew;
        if (!grew) {
            // The repetitions left would not grow either; their cycles and time still count.
            if (n != LoadEvent::kForever) {
                const std::int64_t rest = static_cast<std::int64_t>(n) - rep - 1;
                if (cpp > 0) g.cycles += cpp * rest;
                if (hold > 0.0) g.time += static_cast<double>(rest) * hold;
            }
            break;
        }
    }
    return (any && lastGrew) ? StopCode::FULL_SCHED : StopCode::THRESHOLD;
}

// Runs the cycles of one repetition one at a time, from the given first cycle on. THRESHOLD means
// that none of them was above threshold, FULL_SCHED that at least one was; other codes stop the
// integration.
int PointIntegrator::RunCycles(LoadEvent* E, std::int64_t first, GrowthData& g, const IntegrationLimits& lim,
                               PointIntegrationState& st)
{
    if (E->typeBit == LoadEvent::kResonanceBlossom) return RunResonance(E, g, lim);
    const std::int64_t cpp = E->CyclesPerPass();
    if (first >= cpp) return StopCode::THRESHOLD;
    bool allBelow = true;
    const bool tagged = !E->groupTag.IsEmpty();
    const bool haveModel = rates != nullptr && rates->cycleModel;
    LoadEvent::PointLoading P;
    RatePointData rp;
    for (std::int64_t i = first; i < cpp; ++i) {
        const double phi = PathFraction(g.extension);
        EvaluateAt(E, phi, static_cast<int>(i), P, rp);
        if (!P.cycleAvailable) return allBelow ? StopCode::THRESHOLD : StopCode::FULL_SCHED;
        if (maxDepth > 0.0 && (rp.flags & RatePointData::kDepth) != 0 && rp.depth > maxDepth)
            return StopCode::MAX_DEPTH;
        double kmax = P.keqMax, kmin = P.keqMin;
        // The retardation model sees each cycle in order with the current extension, which it
        // needs to measure how far the crack has moved into the overload zone. Its shifted values
        // replace the pair before closure and R are worked out.
        if (retardation != nullptr) {
            const KTools::UPair<double> eff = retardation->Adjust(kmin, kmax, g.extension, P.temperature, st);
            kmin = eff.first;
            kmax = eff.second;
        }
        // The compressive part of a cycle is dropped, judged by the mode I Kmin before
        // retardation. A pair of -5 and 20 then has a range of 20 instead of 25, and R becomes 0.
        if (closure && params->equiv_type != GrowthParams::EquivType::EQUIV_KRSS && P.kmin.x < 0.0) kmin = 0.0;
        double R = kmax != 0.0 ? kmin / kmax : 0.0;
        double dK = kmax - kmin;
        if (dK < 0.0) {
            dK = 0.0;
            R = 0.0;
        }
        double rate = 0.0;
        int status = 2;
        // With a maximum at or below zero the status stays 2, below threshold, unless the event
        // allows such growth and the rate model does not work on slip planes.
        if (haveModel && (kmax > 0.0 || (E->negKmaxGrowth && !rates->UsesSlipPlanes()))) {
            const GrowthPointState ps = rp.State();
            GrowthRateResult res;
            if (rates->UsesSlipPlanes()) {
                SlipPlaneData slip;
                const KTools::Vec4D& a = P.resolvedMaxA;
                const KTools::Vec4D& b = P.resolvedMaxB;
                const KTools::Vec4D& c = P.resolvedC;
                // Copies the four components into arrays, to fill the slip-plane data in one loop.
                const double av[4] = {a.x, a.y, a.z, a.w}, bv[4] = {b.x, b.y, b.z, b.w}, cv[4] = {c.x, c.y, c.z, c.w};
                for (int k = 0; k < 4; ++k) {
                    slip.ka[k] = av[k];
                    slip.kb[k] = bv[k];
                    slip.theta[k] = cv[k];
                }
                res = rates->CycleRateSlip(dK, R, &slip, units, &ps);
            } else {
                res = rates->CycleRate(dK, R, units, &ps);
            }
            status = res.status;
            rate = res.rate;
        }
        // A critical cycle ends the run before it is counted, so g holds the state before the
        // cycle that failed.
        if (status == 1) return StopCode::K_CRITICAL;
        if (status == 2)
            rate = 0.0;
        else
            allBelow = false;
        // Cycles below threshold count too; MarkGrowth records the count right after a growing
        // cycle has been included.
        ++g.cycles;
        if (rate > 0.0) MarkGrowth(g);
        g.extension += rate;
        if (tagged) g.trackedExtension += rate;
        // The target is tested before the cycle limit, so a cycle that meets both is reported as
        // STEP_LENGTH.
        if (lim.targetExtension != kNoLimit && g.extension >= lim.targetExtension) return StopCode::STEP_LENGTH;
        if (lim.maxCycles != kNoCycleLimit && g.cycles >= lim.maxCycles) return StopCode::MAX_CYCLES;
    }
    return allBelow ? StopCode::THRESHOLD : StopCode::FULL_SCHED;
}

// Grows the crack through the rest of a hold of which the time x is already used. A fixed rate is
// solved directly; otherwise a HoldTimeIntegrator follows the rate along the path. A negative hold
// time means a hold without end.
int PointIntegrator::RunHold(LoadEvent* E, double x, GrowthData& g, const IntegrationLimits& lim)
{
    LoadEvent::PointLoading P;
    RatePointData rp;
    EvaluateAt(E, PathFraction(g.extension), 0, P, rp);
    if (maxDepth > 0.0 && (rp.flags & RatePointData::kDepth) != 0 && rp.depth > maxDepth) return StopCode::MAX_DEPTH;
    GrowthRateResult res;
    res.status = 2;
    if (rates != nullptr && rates->timeModel) {
        const GrowthPointState ps = rp.State();
        res = rates->TimeRate(P.keqHold, units, &ps);
    }
    if (res.status == 1) return StopCode::TK_CRITICAL;
    const bool endless = E->holdTime < 0.0;
    const double t = E->holdTime - x;
    // Below threshold at its start, a finite hold passes in full without growth, and its time
    // still counts.
    if (res.status == 2) {
        // A hold without end below threshold ends there, adding no time.
        if (!endless) g.time += t;
        return StopCode::THRESHOLD;
    }
    const double target = lim.targetExtension;
    const bool hasTarget = target != kNoLimit;
    const bool hasTimeLimit = lim.maxTime != kNoLimit;
    if (constantTimeK || P.constantDaDt) {
        const double rate = res.rate;
        int code = StopCode::FULL_SCHED;
        if (!endless) {
            // With a constant rate the growth is linear in time. At 0.001 per unit of time a hold
            // of 100 would add 0.1; with 0.05 left to the target, the time advances by 50 and the
            // extension is set to the target exactly, free of rounding.
            const double delta = t * rate;
            if (hasTarget && g.extension + delta >= target) {
                g.time += (target - g.extension) / rate;
                g.extension = target;
                code = StopCode::STEP_LENGTH;
            } else if (hasTimeLimit && g.time + t >= lim.maxTime) {
                const double f = (lim.maxTime - g.time) / t;
                g.time = lim.maxTime;
                g.extension += f * delta;
                code = StopCode::MAX_TIME;
            } else {
                g.time += t;
                g.extension += delta;
            }
        } else if (hasTarget) {
            // The duration of an endless hold follows from what stops it: the distance to the
            // target divided by the rate or, without a target, the time left to the limit.
            g.time += (target - g.extension) / rate;
            g.extension = target;
            code = StopCode::STEP_LENGTH;
        } else if (hasTimeLimit) {
            g.extension += (lim.maxTime - g.time) * rate;
            g.time = lim.maxTime;
            code = StopCode::MAX_TIME;
        } else {
            return StopCode::NUMERICAL_FAILURE;  // growth without end and nothing to stop it
        }
        MarkGrowth(g);
        return code;
    }
    if (endless && !hasTarget && !hasTimeLimit) return StopCode::NUMERICAL_FAILURE;
    // The hold gets an integrator object of its own. It may be running inside an acceleration,
    // which is using the minimum step and status of this object at the same time.
    HoldTimeIntegrator hi(*this, target);
    holdEvent = E;
    // For a hold without end t is negative, and so is this minimum step; the automatic start
    // requested below then replaces it by one taken from the first slope.
    hi.SetMinStep(t / 10000.0);
    double B = t >= 0.0 ? t : kNoLimit;
    bool cut = false;
    // A hold that would reach the time limit is integrated just up to it. The flag lets the end of
    // that shorter range be reported as MAX_TIME and not as a completed hold.
    if (hasTimeLimit && (t < 0.0 || g.time + t >= lim.maxTime)) {
        B = lim.maxTime - g.time;
        cut = true;
    }
    State out;
    double reached = 0.0;
    const State y{g.extension, g.trackedExtension};
    const int s = hi.Integrate(y, hasTarget ? target : kNoLimit, B, t / 100.0, out, reached, nullptr, State{0.0, 0.0},
                               t <= 0.0);
    if (s == S_FAILED) {
        if (t > 0.0) g.time += t;
        return StopCode::NUMERICAL_FAILURE;
    }
    g.time += reached;
    g.extension = out.first;
    g.trackedExtension = y.second;  // holds do not grow the tracked extension
    MarkGrowth(g);
    switch (s) {
    case S_CRITICAL: return StopCode::TK_CRITICAL;
    case S_TARGET: return StopCode::STEP_LENGTH;
    case S_RANGE_END: return cut ? StopCode::MAX_TIME : StopCode::FULL_SCHED;
    case S_DEPTH: return StopCode::MAX_DEPTH;
    case S_NO_GROWTH: return StopCode::THRESHOLD;
    default: return StopCode::FULL_SCHED;
    }
}

namespace {

// 2c - threshold(R) along the frequency offset of a resonance passage.
class OmegaThreshold : public KTools::FindRoot {
public:
    OmegaThreshold(double m, double o, const CrackGrowthRate* r, int units, const GrowthPointState& st)
        : m_(m), o_(o), rates_(r), units_(units), state_(st)
    {
    }
    double Evaluate(double w) override
    {
        // The vibration amplitude falls with the offset w from resonance, and the cycle swings by
        // c around the mean. With o = 10, m = 24 and w = 0.75, c is 10 / 1.25 = 8, the range 16
        // and R = 16 / 32 = 0.5.
        const double c = o_ / std::sqrt(1.0 + w * w);
        const double R = (m_ + c) != 0.0 ? (m_ - c) / (m_ + c) : 0.0;
        const double th = (rates_ != nullptr && rates_->cycleModel) ? rates_->CycleThreshold(R, units_, &state_) : 0.0;
        return 2.0 * c - th;
    }

private:
    double m_, o_;
    const CrackGrowthRate* rates_;
    int units_;
    GrowthPointState state_;
};

}  // namespace

// Treats a passage through a resonance as one block. The rate is integrated over the frequency
// offset from the peak out to where the range falls to the threshold, and then turned into cycles
// and growth for both sides of the peak. The loads are those at the extension where the block
// starts.
int PointIntegrator::RunResonance(LoadEvent* E, GrowthData& g, const IntegrationLimits& lim)
{
    auto* rc = dynamic_cast<RCHighCycleEvent*>(E);
    if (rc == nullptr) return StopCode::THRESHOLD;
    const double phi = PathFraction(g.extension);
    LoadEvent::PointLoading P;
    RatePointData rp;
    EvaluateAt(E, phi, 0, P, rp);
    if (maxDepth > 0.0 && (rp.flags & RatePointData::kDepth) != 0 && rp.depth > maxDepth) return StopCode::MAX_DEPTH;
    LoadStepList statCase, vibCase;
    statCase.items.Append(rc->kstatCase);
    vibCase.items.Append(rc->kvibCase);
    const KTools::Vec3D ks = statCase.SumSifsAt(phi, *view);
    const KTools::Vec3D kv = vibCase.SumSifsAt(phi, *view);
    const double m = params->EquivalentK(ks), o = params->EquivalentK(kv);
    const GrowthPointState ps = rp.State();
    if (rates == nullptr || !rates->cycleModel) return StopCode::THRESHOLD;
    auto rateAt = [&](double amp, int& status) {
        const double R = (m + amp) != 0.0 ? (m - amp) / (m + amp) : 0.0;
        const GrowthRateResult r = rates->CycleRate(2.0 * amp, R, units, &ps);
        status = r.status;
        return r.status == 0 ? r.rate : 0.0;
    };
    int status = 2;
    double peak = 0.0;
    // At the peak the amplitude is largest. If the highest K there is not positive and the event
    // does not allow growth at such values, the status stays below threshold.
    if (!(o + m <= 0.0 && !E->negKmaxGrowth)) peak = rateAt(o, status);
    if (status == 1) return StopCode::K_CRITICAL;
    if (status == 2) return StopCode::THRESHOLD;
    OmegaThreshold f(m, o, rates, units, ps);
    const double fa = f.Evaluate(-20.0), fb = f.Evaluate(0.0);
    // Without a change of sign between -20 and 0 there is no crossing to solve for, and the whole
    // range of 20 is used. At that offset the amplitude is down to about a twentieth of its peak.
    double w = (fa * fb < 0.0) ? f.SolveWithValues(-20.0, 0.0, fa, fb, 0.0) : -20.0;
    if (w == KTools::FindRoot::kNoRoot) w = -20.0;
    const double W = std::fabs(w);
    // The first trapezoid spans the whole width, with the peak rate at one end and a rate of zero
    // taken at the other.
    double estimate = W / 2.0 * peak;
    int intervals = 1;
    for (int k = 0; k < 14 && W > 0.0; ++k) {
        double sum = 0.0;
        for (int j = 0; j < intervals; ++j) {
            const double wm = (j + 0.5) * W / intervals;
            int s = 0;
            sum += rateAt(o / std::sqrt(1.0 + wm * wm), s);
        }
        // Halving the intervals of a trapezoid rule means averaging the old estimate with the
        // midpoint sum, so earlier rates are not evaluated again. The loop ends when a halving
        // changes the estimate by less than a thousandth, or after 14 of them.
        const double next = (estimate + sum * W / intervals) / 2.0;
        const bool done = std::fabs(next - estimate) < 0.001 * std::fabs(estimate);
        estimate = next;
        intervals *= 2;
        if (done) break;
    }
    // D is the number of cycles for each unit of frequency offset. The factor 2 below covers both
    // sides of the peak: a width of 3 with D = 500 gives 3000 cycles, and the integral of the rate
    // is scaled the same way.
    const double D = rc->engineOrder * 2.0 * M_PI * rc->critDampRat * rc->frequency * rc->frequency / rc->radialAcc;
    g.cycles += static_cast<std::int64_t>(2.0 * W * D);
    const double da = 2.0 * D * estimate;
    g.extension += da;
    if (!E->groupTag.IsEmpty()) g.trackedExtension += da;
    MarkGrowth(g);
    if (lim.targetExtension != kNoLimit && g.extension >= lim.targetExtension) return StopCode::STEP_LENGTH;
    if (lim.maxCycles != kNoCycleLimit && g.cycles >= lim.maxCycles) return StopCode::MAX_CYCLES;
    return StopCode::FULL_SCHED;
}

// Walks an event repetition by repetition, as RunEvent does but without acceleration. Resuming
// from the stack works in the same way, and leaves go straight to RunRepeats.
int PointIntegrator::WalkEvent(LoadEvent* E, int L, Stack& stack, GrowthData& g, const IntegrationLimits& lim,
                               PointIntegrationState& st, bool root)
{
    int i = 0, c = 0;
    std::int64_t cyc = 0;
    double ht = 0.0;
    const bool resume = stack.Count() > L && stack[L].event == E;
    if (resume) {
        i = stack[L].repeats;
        c = stack[L].child;
        cyc = stack[L].cycle;
        ht = stack[L].holdTime;
    }
    int result = StopCode::THRESHOLD;
    const int n = E->repeatCount;
    const int limit = n == LoadEvent::kForever ? kMaxRepeats : n;
    if (IsGroupEvent(E)) {
        // A dynamic-pair group repeated forever is walked like a schedule repeated forever.
        const bool pairs = E->typeBit == LoadEvent::kDynamicPair;
        for (int rep = i; rep < limit; ++rep) {
            // The saved member index holds for the interrupted repetition alone; later ones start
            // at the first member.
            const bool resumed = resume && rep == i;
            bool grew = resumed && c > 0;
            if (pairs) RebuildPairs(E, PathFraction(g.extension));
            LoadEventList& members = GroupMembers(E);
            for (int k = resumed ? c : 0; k < members.Count(); ++k) {
                const int code = WalkEvent(members[k].get(), L + 1, stack, g, lim, st, false);
                if (code == StopCode::FULL_SCHED)
                    grew = true;
                else if (code != StopCode::THRESHOLD)
                    return code;
            }
            // A whole pass of the schedule without growth means that the crack has stopped. The
            // counts go back to the last growth, so the idle pass is not reported.
            if (root && !grew) {
                g.cycles = lastCycles;
                g.time = lastTime;
                g.passes = lastPasses;
                return StopCode::THRESHOLD;
            }
            if (root) ++g.passes;
            result = grew ? StopCode::FULL_SCHED : StopCode::THRESHOLD;
            // Without this exit a group repeated forever and no longer growing would run on to the
            // largest integer.
            if (!grew && n == LoadEvent::kForever) break;
        }
        if (root && E->children.Count() == 1 && (g.cycles != lastCycles || g.time != lastTime)) {
            g.cycles = lastCycles;
            g.time = lastTime;
            g.passes = 0;
            result = StopCode::THRESHOLD;
        }
    } else {
        result = RunRepeats(E, i, cyc, ht, g, lim, st);
    }
    Truncate(stack, L);
    return result;
}

// Replaces many repetitions by an integration with the repetition count as a continuous variable
// and the growth of one repetition as the slope. Here r is the growth of the trial repetition and
// s the state before it, which is advanced on success. A rejection or a failed integration leaves
// s untouched.
int PointIntegrator::Accelerate(LoadEvent* E, int L, Stack& stack, std::int64_t n, const GrowthData& r, GrowthData& s,
                                const IntegrationLimits& lim, PointIntegrationState& st, bool root)
{
    const std::int64_t leftCycles = lim.maxCycles == kNoCycleLimit ? kNoCycleLimit : lim.maxCycles - s.cycles;
    const double leftTime = lim.maxTime == kNoLimit ? kNoLimit : lim.maxTime - s.time;
    const double leftExt = lim.targetExtension == kNoLimit ? kNoLimit : lim.targetExtension - s.extension;
    // A repetition that covers more than 0.5 percent of the distance left would reach the target
    // within about 200, too few for a smooth slope. With 0.1 to go, growth above 0.0005 is
    // rejected.
    if (r.extension == 0.0 || r.extension > 0.005 * leftExt) return StopCode::ACCELERATION_REJECTED;
    EventTotals t;
    if (totals != nullptr) {
        if (const EventTotals* found = totals->Lookup(E->id)) t = *found;
    }
    const double cp = static_cast<double>(t.cyclesPerPass);
    const double tp = t.timePerPass;
    double f = kNoLimit;
    // Turns the cycles left into repetitions, provided the event has enough cycles to use them up.
    // With 1000 repetitions of 10 cycles and 4000 cycles left, f is 400; it becomes the range and
    // makes the cycle limit the reason for its end.
    if (leftCycles != kNoCycleLimit && t.totalCycles >= leftCycles && cp >= 1.0)
        f = static_cast<double>(leftCycles) / cp;
    double gl = kNoLimit;
    if (leftTime != kNoLimit && leftTime <= t.totalTime && tp > 0.0 && tp != kForeverTime) gl = leftTime / tp;
    const double nn = n < 0 ? kNoLimit : static_cast<double>(n);
    const double m = std::min(nn, f);
    const bool cycleDecides = nn > f;
    const bool timeDecides = gl < m;

    AccelerationContext ctx;
    ctx.event = E;
    ctx.level = L;
    ctx.stack = &stack;
    ctx.limits = &lim;
    ctx.state = &st;
    ctx.root = root;
    ctx.cyclesPerRep = t.cyclesPerPass;
    ctx.timePerRep = tp;
    if (IsGroupEvent(E)) {
        ctx.mode = 0;
    } else {
        const bool cyc = E->CyclesPerPass() > 0;
        const bool hold = E->HasHold() && E->holdTime > 0.0;
        // The mode tells Derivative what one repetition consists of: 1 cycles, 2 a hold, 3 both,
        // and 0 a group or a leaf with neither.
        ctx.mode = cyc ? (hold ? 3 : 1) : (hold ? 2 : 0);
    }
    // A nested acceleration (a repeated child inside a repeated group) must not disturb the
    // integration that evaluates it.
    const double savedMin = minStep;
    const int savedStatus = status;
    // The minimum step is one cycle, or less where a thousandth of a unit of time is shorter. A
    // repetition of 50 cycles without a hold gives 1 / 50.
    SetMinStep(std::min(cp < 1.0 ? kNoLimit : 1.0 / cp, (tp <= 0.0 || tp == kForeverTime) ? kNoLimit : 1.0 / (1000.0 * tp)));
    State out;
    double v = 0.0;
    // The trial's growth goes in as the starting slope and one repetition as the first step. The
    // range is the smallest of the repetition, cycle and time limits.
    const int s2 = RungeKutta::Integrate(State{s.extension, s.trackedExtension}, lim.targetExtension, std::min(gl, m), 1.0,
                                         out, v, &ctx, State{r.extension, r.trackedExtension}, false);
    minStep = savedMin;
    status = savedStatus;
    if (s2 == S_FAILED) return StopCode::NUMERICAL_FAILURE;
    // Cycles and time follow from the fractional repetitions v and the trial's counts: 250.5
    // repetitions of 10 cycles add 2505. Fractions of a cycle, and below of a pass, are cut off.
    s.cycles += static_cast<std::int64_t>(static_cast<double>(r.cycles) * v);
    s.time += v * r.time;
    s.extension = out.first;
    s.trackedExtension = out.second;
    if (root) s.passes += static_cast<std::int64_t>(v);
    switch (s2) {
    case S_NO_GROWTH: return (cp > 0.0 || tp > 0.0) ? StopCode::THRESHOLD : StopCode::FULL_SCHED;
    case S_CRITICAL: return StopCode::K_CRITICAL;
    // The end of the range is named after the limit that set it; when neither time nor cycles did,
    // the event simply ran all its repetitions.
    case S_RANGE_END: return timeDecides ? StopCode::MAX_TIME : cycleDecides ? StopCode::MAX_CYCLES : StopCode::FULL_SCHED;
    case S_DEPTH: return StopCode::MAX_DEPTH;
    case S_TARGET:
    case S_TARGET_AND_END: return StopCode::STEP_LENGTH;
    default: return StopCode::FULL_SCHED;
    }
}

// Runs one repetition from the extension p and returns its growth as the slope. The counts in the
// local g belong to this repetition and serve to judge how much of it was run; they do not reach
// the caller's totals.
int PointIntegrator::Derivative(const State& p, State& d, void* context)
{
    auto& ctx = *static_cast<AccelerationContext*>(context);
    GrowthData g;
    g.extension = p.first;
    g.trackedExtension = p.second;
    LoadEvent* E = ctx.event;
    const IntegrationLimits& lim = *ctx.limits;
    int code = StopCode::FULL_SCHED;
    bool complete = true;
    switch (ctx.mode) {
    case 1:
        code = RunCycles(E, 0, g, lim, *ctx.state);
        if (code == StopCode::K_CRITICAL) return D_CRITICAL;
        complete = code == StopCode::FULL_SCHED || code == StopCode::THRESHOLD;
        break;
    case 2:
        code = RunHold(E, 0.0, g, lim);
        if (code == StopCode::TK_CRITICAL) return D_CRITICAL;
        complete = code == StopCode::FULL_SCHED || code == StopCode::THRESHOLD;
        break;
    case 3: {
        code = RunCycles(E, 0, g, lim, *ctx.state);
        if (code == StopCode::K_CRITICAL || code == StopCode::TK_CRITICAL) return D_CRITICAL;
        if (code != StopCode::FULL_SCHED && code != StopCode::THRESHOLD) {
            complete = false;
            break;
        }
        const bool cyclesGrew = code == StopCode::FULL_SCHED;
        const GrowthData afterCycles = g;
        const int hc = RunHold(E, 0.0, g, lim);
        if (hc == StopCode::TK_CRITICAL) return D_CRITICAL;
        if (hc == StopCode::NUMERICAL_FAILURE) {
            // When the hold cannot be integrated, the growth of the cycles alone still gives a
            // slope, and the acceleration can continue.
            d = State{afterCycles.extension - p.first, afterCycles.trackedExtension - p.second};
            return D_NORMAL;
        }
        if (hc != StopCode::FULL_SCHED && hc != StopCode::THRESHOLD) {
            complete = false;
            code = hc;
            break;
        }
        code = (cyclesGrew || hc == StopCode::FULL_SCHED) ? StopCode::FULL_SCHED : StopCode::THRESHOLD;
        break;
    }
    default:
        if (IsGroupEvent(E)) {
            // A group is run from its first member with loads for the extension p, and a
            // dynamic-pair group is paired anew on the way.
            code = RunGroup(E, ctx.level, *ctx.stack, 0, g, lim, *ctx.state);
            complete = code == StopCode::FULL_SCHED || code == StopCode::THRESHOLD;
        } else {
            code = ctx.root ? StopCode::THRESHOLD : StopCode::FULL_SCHED;
        }
        break;
    }
    d = State{g.extension - p.first, g.trackedExtension - p.second};
    if (ctx.mode == 1 && d.first == 0.0) return D_NO_GROWTH;
    if (!complete) {
        // A repetition cut short by a limit is scaled up to a whole one, or its slope would come
        // out too small. Growth of 0.002 in 4 of 10 cycles becomes 0.002 / 0.4 = 0.005. If cycles
        // and time give different shares, the smaller one is used.
        double divisor = kNoLimit;
        if (ctx.cyclesPerRep > 0) {
            const double m = static_cast<double>(g.cycles) / static_cast<double>(ctx.cyclesPerRep);
            if (m > 0.0) divisor = std::min(divisor, m);
        }
        if (ctx.timePerRep > 0.0 && ctx.timePerRep != kForeverTime) {
            const double t = g.time / ctx.timePerRep;
            if (t > 0.0) divisor = std::min(divisor, t);
        }
        if (divisor != kNoLimit) d = State{d.first / divisor, d.second / divisor};
    }
    return StatusOfCode(code);
}

// Places the final state within the last step, between P at xb and N at xa, according to what
// ended it. Target and range end are found on the step itself; critical, threshold and depth
// positions come from the path as a whole.
void PointIntegrator::Finish(int& st, const State& y, double A, const State& P, const State& N, double B, double xb,
                             double xa, State& out, double& xOut)
{
    auto along = [&](double d) {
        out = State{P.first + d * (N.first - P.first), P.second + d * (N.second - P.second)};
        xOut = xb + d * (xa - xb);
    };
    // The state at a crossing found as a path fraction d: the extension d of the path, kept
    // between the states before and after the step.
    auto atPathFraction = [&](double d) {
        const double pathLength = targetExtension != kNoLimit ? targetExtension : A;
        double pos = d * pathLength;
        // The fraction assumes K linear over the whole path and may point outside the step that
        // met the condition. On a path of 2, a fraction of 0.3 means 0.6; for a step from 0.4 to
        // 0.5 the answer is held at 0.5.
        pos = std::clamp(pos, std::min(P.first, N.first), std::max(P.first, N.first));
        const double span = N.first - P.first;
        const double f = span != 0.0 ? (pos - P.first) / span : 1.0;
        out = State{pos, P.second + f * (N.second - P.second)};
        xOut = xb + f * (xa - xb);
    };
    if (st == S_TARGET || st == S_RANGE_END || st == S_TARGET_AND_END) {
        // Shares of the step at which the range end and the target are met; the smaller comes
        // first. Going from 0.8 to 1.2 with a target of 1.0 gives 0.5, and from x = 100 to 140
        // with an end at 110 gives 0.25, so the step ends at the range end, with an extension of
        // 0.9.
        const double rf = xa != xb ? (B - xb) / (xa - xb) : 1.0;
        const double tf = N.first != P.first ? (A - P.first) / (N.first - P.first) : 1.0;
        if (st == S_RANGE_END)
            along(rf);
        else if (st == S_TARGET)
            along(tf);
        else if (rf > tf) {
            st = S_TARGET;
            along(tf);
        } else {
            st = S_RANGE_END;
            along(rf);
        }
    } else if (st == S_CRITICAL || st == S_NO_GROWTH) {
        const double d = st == S_CRITICAL ? CriticalFraction() : ThresholdFraction();
        if (d != 0.0)
            atPathFraction(d);
        else {
            out = y;
            xOut = xb;
        }
    } else if (st == S_DEPTH) {
        double d = 0.0;
        // Solves the depth limit on a linear change along the path: from a depth of 3 that grows
        // by 2, a limit of 4 lies at 0.5.
        if (pathData != nullptr && pathData->dDepth != 0.0) d = (maxDepth - pathData->depth) / pathData->dDepth;
        atPathFraction(std::clamp(d, 0.0, 1.0));
    } else {
        out = N;
        xOut = xa;
    }
}

namespace {

// Every (leaf event, cycle index) of the schedule once: evaluations depend on nothing else, so
// repeats need not be walked again (a leaf repeated forever would never end).
template <class Visit>
void ForEachLeafCycle(FatigueLoadSchedule& schedule, Visit visit)
{
    FatigueLoadSchedule::NodeWalker walk(schedule.root.get(), 1);
    for (walk.Start(); walk.Valid(); walk.Next()) {
        LoadEvent* e = walk.Current();
        if (IsGroupEvent(e)) continue;
        // A leaf without cycles, such as a pure hold, is still visited once so that its hold is
        // considered.
        const int cpp = std::max(1, e->CyclesPerPass());
        for (int i = 0; i < cpp; ++i) visit(e, i);
    }
}

}  // namespace

// Estimates how far along the path the first event turns critical. Each event is evaluated at both
// ends, and K is taken as linear between them: from 40 to 60 with a critical value of 55 the
// fraction is 0.75. The result may lie outside 0 to 1, and is 0 if no event gives a crossing.
double PointIntegrator::CriticalFraction()
{
    bool seeded = false;
    double best = 0.0;
    const RatePointData base = pathData != nullptr ? pathData->At(0.0) : RatePointData();
    ForEachLeafCycle(*schedule, [&](LoadEvent* e, int i) {
        LoadEvent::PointLoading a, b;
        RatePointData ra, rb;
        EvaluateAt(e, 0.0, i, a, ra);
        EvaluateAt(e, 1.0, i, b, rb);
        RatePointData rp = base;
        if (a.hasTemperature) {
            rp.flags |= RatePointData::kTemperature;
            rp.temperature = a.temperature;
        }
        const GrowthPointState ps = rp.State();
        auto consider = [&](double d) {
            // The smallest fraction is kept, because one critical event is enough to end the
            // growth. The flag lets the first candidate replace the initial zero.
            if (!seeded || d < best) best = d;
            seeded = true;
        };
        if (a.isCyclic && rates != nullptr && rates->cycleModel && b.keqMax != a.keqMax) {
            const double R = a.keqMax != 0.0 ? a.keqMin / a.keqMax : 0.0;
            consider((rates->CycleCritical(R, units, &ps) - a.keqMax) / (b.keqMax - a.keqMax));
        }
        if (a.hasHold && rates != nullptr && rates->timeModel && b.keqHold != a.keqHold)
            consider((rates->TimeCritical(units, &ps) - a.keqHold) / (b.keqHold - a.keqHold));
    });
    return best;
}

// Estimates how far along the path growth stops, the counterpart of CriticalFraction for ranges
// that fall to the threshold.
double PointIntegrator::ThresholdFraction()
{
    bool seeded = false;
    double best = 0.0;
    const RatePointData base = pathData != nullptr ? pathData->At(0.0) : RatePointData();
    ForEachLeafCycle(*schedule, [&](LoadEvent* e, int i) {
        LoadEvent::PointLoading a, b;
        RatePointData ra, rb;
        EvaluateAt(e, 0.0, i, a, ra);
        EvaluateAt(e, 1.0, i, b, rb);
        RatePointData rp = base;
        if (a.hasTemperature) {
            rp.flags |= RatePointData::kTemperature;
            rp.temperature = a.temperature;
        }
        rp.flags |= RatePointData::kExtra;
        rp.extra = 1.0;
        const GrowthPointState ps = rp.State();
        auto consider = [&](double d) {
            // The largest fraction is kept: the point goes on growing until the last of its events
            // has dropped below threshold.
            if (!seeded || d > best) best = d;
            seeded = true;
        };
        if (a.isCyclic && rates != nullptr && rates->cycleModel) {
            const double r0 = a.keqMax != 0.0 ? a.keqMin / a.keqMax : 0.0;
            const double r1 = b.keqMax != 0.0 ? b.keqMin / b.keqMax : 0.0;
            const double dk0 = a.keqMax - a.keqMin, dk1 = b.keqMax - b.keqMin;
            const double R = dk1 > 0.0 ? 0.5 * (r0 + r1) : r0;
            // A range falling from 12 to 4 with a threshold of 6 gives (6 - 12) / (4 - 12) = 0.75.
            // The threshold is read at the mean R of the two ends, or at the starting R if no
            // positive range is left at the far end.
            if (dk1 != dk0) consider((rates->CycleThreshold(R, units, &ps) - dk0) / (dk1 - dk0));
        }
        if (a.hasHold && rates != nullptr && rates->timeModel && b.keqHold != a.keqHold)
            consider((rates->TimeThreshold(units, &ps) - a.keqHold) / (b.keqHold - a.keqHold));
    });
    return best;
}
