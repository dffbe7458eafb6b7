/*
 * Computes how many load cycles and how much time the crack needs to grow from each recorded crack
 * step to the next. For a pair of steps, every front point is first given a target on the next
 * front, then the K values, temperatures and other data there, and is then integrated along the
 * path to it under the load schedule. The point results are reduced to one record and one stop
 * code, and the overload states are passed on to the points of the next front. The points list is
 * shared by these stages and rebuilt for each step, so their order is fixed.
 */
#include "fracture/growth/step_integrator.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ostream>

#include "fracture/growth/front_point_context.hpp"
#include "fracture/rates/user_api.hpp"
#include "records/history/crack_growth.hpp"
#include "records/growth/growth_params.hpp"
#include "records/base/load_step_map.hpp"

namespace {

using KTools::Vec3D;

double Dot(const Vec3D& a, const Vec3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3D Sub(const Vec3D& a, const Vec3D& b) { return Vec3D(a.x - b.x, a.y - b.y, a.z - b.z); }
Vec3D Lerp(const Vec3D& a, const Vec3D& b, double t)
{
    return Vec3D(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
}
// DBL_MAX in a single component is enough to treat the whole vector as absent.
bool MissingK(const Vec3D& k) { return k.x == DBL_MAX || k.y == DBL_MAX || k.z == DBL_MAX; }

// Stands in for the temperature of each load step when the next front carries none, so the
// temperature list keeps the length of the K list.
constexpr double kNoTargetTemperature = -10000.0;

// The point at parameter t of segment j of a front's points on the smooth curve through them:
// the cubic through the points j - 1 to j + 2 (the quadratic at an end), each at its
// cumulative chord length. The points of a crack step sample a curved front; the straight
// segment between two of them lies inside it by its sag, which would shorten every extension
// measured to it (on a circle sampled every ten degrees, by about 0.3 % of the radius).
Vec3D OnFrontCurve(const KTools::List<FrontPoint>& points, int j, double t)
{
    // A neighbour beyond either end of the front is null and drops out of the interpolation. The
    // points j and j + 1 must exist; the callers' segment index ensures that.
    const Vec3D* q[4] = {j > 0 ? &points[j - 1].Coord : nullptr, &points[j].Coord, &points[j + 1].Coord,
                         j + 2 < points.Count() ? &points[j + 2].Coord : nullptr};
    // Curve parameters of the four points, measured from point j: the point before it is negative,
    // point j is 0 and point j + 1 lies at the segment length.
    double u[4] = {0.0, 0.0, 0.0, 0.0};
    const double length = std::sqrt(Dot(Sub(*q[2], *q[1]), Sub(*q[2], *q[1])));
    u[2] = length;
    if (q[0] != nullptr) u[0] = -std::sqrt(Dot(Sub(*q[1], *q[0]), Sub(*q[1], *q[0])));
    if (q[3] != nullptr) u[3] = length + std::sqrt(Dot(Sub(*q[3], *q[2]), Sub(*q[3], *q[2])));
    // Coincident neighbours would give two equal parameters and a zero divisor in the weights
    // below, so the straight segment is used instead.
    if (length == 0.0 || (q[0] != nullptr && u[0] == 0.0) || (q[3] != nullptr && u[3] == length))
        return Lerp(*q[1], *q[2], t);
    const double x = t * length;
    Vec3D sum(0.0, 0.0, 0.0);
    // Lagrange weights over the points present. Four evenly spaced points at t = 0.5 get -1/16,
    // 9/16, 9/16 and -1/16; with two points the weights are 1 - t and t, the straight segment. At
    // t = 0 and t = 1 the curve passes exactly through the segment's ends.
    for (int i = 0; i < 4; ++i) {
        if (q[i] == nullptr) continue;
        double w = 1.0;
        for (int k = 0; k < 4; ++k)
            if (k != i && q[k] != nullptr) w *= (x - u[k]) / (u[i] - u[k]);
        sum = Vec3D(sum.x + w * q[i]->x, sum.y + w * q[i]->y, sum.z + w * q[i]->z);
    }
    return sum;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Console progress

void ConsoleIntegrationStatus::Start(bool detailed)
{
    detailed_ = detailed;
    out_ << "Integrating Cycles\n";
}
// The console version has no means of cancelling: its progress calls return true, whereas a false
// from another implementation makes the integrator throw UserCancel.
bool ConsoleIntegrationStatus::StepProgress(int done, int total)
{
    out_ << "crack growth step " << done << " of " << total << "\n";
    return true;
}
bool ConsoleIntegrationStatus::PointProgress(int done, int total)
{
    if (detailed_) out_ << "front point " << done << " of " << total << "\n";
    return true;
}
bool ConsoleIntegrationStatus::CyclesProgress(int cycles)
{
    out_ << "cumulative cycles " << cycles << "\n";
    return true;
}
void ConsoleIntegrationStatus::Finish() { out_ << "done\n"; }

// ---------------------------------------------------------------------------------------------
// StepIntegrator

StepIntegrator::StepIntegrator(CrackGrowth& growth, GrowthParams& params, KTools::MaterialTable* materials)
    : growth_(growth), params_(&params), materials_(materials), stack_(std::make_unique<EventStartStack::Stack>())
{
    // The integration dereferences the schedule without a test, so parameters that come without
    // one get an empty schedule here. This changes the caller's object.
    if (!params_->load_schedule_data) params_->load_schedule_data = std::make_unique<FatigueLoadSchedule>();
}

// A null pointer is accepted and stored, but real parameters have to be set before the next
// integration, which dereferences them.
void StepIntegrator::SetGrowthParams(GrowthParams* params)
{
    params_ = params;
    if (params_ == nullptr) return;
    if (!params_->load_schedule_data) params_->load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    // Parameters without a map of their own index results as the crack history did at step 0.
    if (!params_->load_step_map) params_->load_step_map = std::make_unique<LoadStepMap>(growth_.GetLoadStepMap(0));
}

StepIntegrator::~StepIntegrator() = default;

// The bounds are inclusive and apply to the normalised position of the point on the starting
// front. Points outside them are still integrated and still pass their states on; they are left
// out of the stop code and of the averages.
bool StepIntegrator::InBounds(const GrowthStepData& d, int step) const
{
    const double npos = growth_.steps[step].fronts[d.front].points[d.point].NPos;
    return npos >= lower && npos <= upper;
}

// Marches from step start to the last step, feeding the cycles, time, passes and overload states
// reached at one step into the next. The march goes on only while a step ends with STEP_LENGTH.
// Another code ends it after the record is appended, except a numerical failure, which appends
// nothing. Returns 0 if there is no step after start, and 2 when the history is used up or the
// next step has no K values.
int StepIntegrator::IntegrateSteps(int start, KTools::List<std::int64_t>& cumulative,
                                   KTools::List<IntegrationData>& out, IntegrationStatus* progress)
{
    params_->load_schedule_data->NumberEvents();
    stack_ = std::make_unique<EventStartStack::Stack>();
    if (progress != nullptr) progress->Start(!params_->accelerate);
    out.Clear();
    cumulative.Clear();
    // The list of running cycles starts with 0 and so has one entry more than the list of records.
    cumulative.Append(0);
    const int n = growth_.steps.Count();
    if (progress != nullptr && !progress->StepProgress(0, n - 1)) throw UserCancel();
    if (start >= n - 1) {
        if (progress != nullptr) progress->Finish();
        return 0;
    }
    // S and T are the cycles and the time spent before the current step; they decide where in the
    // schedule the step begins.
    std::int64_t S = 0;
    double T = 0.0;
    std::int64_t P = 0;  // the passes of the schedule so far, counted on as a growth step counts them
    KTools::List<PointIntegrationState> states;
    for (int a = start;;) {
        const int c = a + 1;
        const CrackStep& next = growth_.steps[c];
        if (next.fronts.Count() == 0 || next.fronts[0].points.Count() == 0 ||
            (next.fronts[0].points[0].mask & FrontPoint::kKs) == 0)
            return 2;
        IntegrationData record;
        const int code = AdvanceStep(a, S, T, P, record, states, progress);
        if (code == StopCode::NUMERICAL_FAILURE) return code;
        // The points count passes on from P, so the record's total is a running one and the passes
        // of this step are the difference: 5 in total after an earlier 3 gives 2.
        record.passes = record.totalPasses - P;
        P = record.totalPasses;
        S += record.stepCycles;
        cumulative.Append(S);
        out.Append(record);
        if (code != StopCode::STEP_LENGTH) return code;
        if (progress != nullptr) {
            if (!progress->StepProgress(c, n - 1)) throw UserCancel();
            // The progress interface takes an int, so the 64-bit count is capped before the
            // conversion.
            if (!progress->CyclesProgress(static_cast<int>(std::min<std::int64_t>(S, INT32_MAX)))) throw UserCancel();
        }
        T += record.stepTime;
        if (c >= n - 1) {
            if (progress != nullptr) progress->Finish();
            return 2;
        }
        a = c;
    }
}

// Runs one step in fixed order: the targets are found first, because that rebuilds the points,
// then given their data, and only then can the incoming states be assigned. For ONE_CYCLE and
// NUMERICAL_FAILURE it returns early and leaves record and states as they were.
int StepIntegrator::AdvanceStep(int a, std::int64_t S, double T, std::int64_t P, IntegrationData& record,
                                KTools::List<PointIntegrationState>& states, IntegrationStatus* progress)
{
    params_->CheckCrystallographicModels();
    FindTargets(a);
    PrepareTargetData(a);
    // Points and states match by index because both run through the fronts in order and through
    // each front's points in order. At the first step the list is empty and the points keep their
    // default states.
    if (states.Count() > 0)
        for (int i = 0; i < points.Count() && i < states.Count(); ++i) points[i].state = states[i];
    int code = IntegratePoints(a, S, T, P, states, progress);
    if (code == StopCode::ONE_CYCLE || code == StopCode::NUMERICAL_FAILURE) return code;
    code = SummarizeStep(a, code, S, T, record);
    CarryStatesForward(a, states);
    return code;
}

// Integrates a single step on its own. The states are local, so no overload is remembered from an
// earlier call, unlike in IntegrateSteps; S, T and P are the caller's totals before the step, from
// which the cumulative values are formed.
int StepIntegrator::IntegrateStep(int a, std::int64_t S, double T, std::int64_t P, IntegrationData& record)
{
    params_->load_schedule_data->NumberEvents();
    if (a + 1 >= growth_.steps.Count() || a < 0) return 2;
    const CrackStep& next = growth_.steps[a + 1];
    if (next.fronts.Count() == 0 || next.fronts[0].points.Count() == 0 ||
        (next.fronts[0].points[0].mask & FrontPoint::kKs) == 0)
        return 2;
    KTools::List<PointIntegrationState> states;
    record = IntegrationData();
    const int code = AdvanceStep(a, S, T, P, record, states, nullptr);
    if (code == StopCode::ONE_CYCLE || code == StopCode::NUMERICAL_FAILURE) return code;
    record.cumulativeCycles = S + record.stepCycles;
    record.cumulativeTime = T + record.stepTime;
    record.passes = record.totalPasses - P;
    return code;
}

int StepIntegrator::IntegratePoints(int a, std::int64_t S, double T, std::int64_t P,
                                    KTools::List<PointIntegrationState>&, IntegrationStatus* progress)
{
    FatigueLoadSchedule& schedule = *params_->load_schedule_data;
    // The first point decides for the whole step whether depths are used; a point without a depth
    // of its own is still skipped further down.
    const bool depths = points.Count() > 0 &&
                        (growth_.steps[a].fronts[points[0].front].points[points[0].point].mask & FrontPoint::kDepth) != 0;
    PointIntegrator pi(maxDepth > 0.0 ? maxDepth : 0.0, params_->fem_units, params_->current_growth_model, &schedule,
                       params_, nullptr);
    retardation_.reset();
    // Static because the retardation model built from this reference is a member and outlives the
    // call.
    static const KTools::InterpFunc noTable;
    const KTools::InterpFunc& ys = params_->ys_vs_temp ? *params_->ys_vs_temp : noTable;
    if (params_->load_sequence_alg == GrowthParams::LoadSequenceAlg::GEN_WILLENBORG)
        retardation_ = std::make_unique<GenWillenborg>(params_->current_growth_model, params_->fem_units,
                                                       params_->willenborg_shutoff, ys);
    else if (params_->load_sequence_alg == GrowthParams::LoadSequenceAlg::MOD_GEN_WILLENBORG)
        retardation_ = std::make_unique<ModGenWillenborg>(params_->willenborg_phi0, ys);
    // The integrator receives a plain pointer; ownership stays with retardation_, which must live
    // until the last point is done.
    pi.retardation = retardation_.get();
    const bool hasPairs = schedule.HasDynamicPair();
    // Schedules with a dynamic pair switch on the tracking of a share of the growth. The setting
    // is written into the caller's parameters and stays there after the call.
    if (hasPairs) {
        params_->track_fractional = true;
        params_->fractional_label = "HCF";
    }
    EventTotalsTable totals;
    std::int64_t C = 0;
    double Theta = 0.0;
    EventStartStack::ComputeTotals(totals, schedule.root.get(), C, Theta);
    // A schedule of a single cycle that takes no time ends the step before any point is
    // integrated.
    if (C == 1 && Theta == 0.0) return StopCode::ONE_CYCLE;
    stack_ = std::make_unique<EventStartStack::Stack>();
    // Moves the start to the place in the schedule reached after S cycles and time T. At the very
    // beginning, or with dynamic pairs, the stack stays empty.
    if ((S != 0 || T != 0.0) && !hasPairs) EventStartStack::Position(*stack_, schedule.root.get(), S, T, totals, false);
    UserAPI& user = UserAPI::Instance();
    const bool userRates =
        user.IsLoaded() && (user.HooksPresent() & (UserAPI::kOnCyclesGrowthRate | UserAPI::kOnTimeGrowthRate)) != 0;
    if (progress != nullptr && !progress->PointProgress(0, points.Count())) throw UserCancel();

    for (int i = 0; i < points.Count(); ++i) {
        GrowthStepData& d = points[i];
        if (!d.active) continue;
        const FrontPoint& p = growth_.steps[a].fronts[d.front].points[d.point];
        if (userRates) user.SetCurrent(&growth_, a, d.front, d.point);
        FrontPointViewPair view;
        EventTemperatures temps;
        PrepareFrontPointBlend(schedule, a, d.front, d.point, 0.0, d.target, d.targetView, d.targetTemps, growth_,
                               *params_, materials_, view, temps);
        // One model object serves all points, so what it kept from the previous point is cleared;
        // the overload state that belongs to this point travels separately in d.state.
        if (retardation_) retardation_->Reset();
        PathPointData path;
        path.interpolate = true;
        path.known = RatePointData::kCoordinates;
        path.coordinates[0] = p.Coord.x;
        path.coordinates[1] = p.Coord.y;
        path.coordinates[2] = p.Coord.z;
        // The path is given as start values plus their changes up to the target. A quantity known
        // here but not at the target gets a value without a change.
        path.changeKnown = RatePointData::kCoordinates;
        path.dCoordinates[0] = d.target.x - p.Coord.x;
        path.dCoordinates[1] = d.target.y - p.Coord.y;
        path.dCoordinates[2] = d.target.z - p.Coord.z;
        if ((p.mask & FrontPoint::kYS) != 0) {
            path.known |= RatePointData::kYieldStress;
            path.yieldStress = p.YS;
            if ((d.targetData.known & RatePointData::kYieldStress) != 0) {
                path.changeKnown |= RatePointData::kYieldStress;
                path.dYieldStress = d.targetData.yieldStress - p.YS;
            }
        }
        if (depths && (p.mask & FrontPoint::kDepth) != 0) {
            path.known |= RatePointData::kDepth;
            path.depth = p.DEPTH;
            if ((d.targetData.known & RatePointData::kDepth) != 0) {
                path.changeKnown |= RatePointData::kDepth;
                path.dDepth = d.targetData.depth - p.DEPTH;
            }
        }
        const Vec3D diff = Sub(d.target, p.Coord);
        const double L = std::sqrt(Dot(diff, diff));
        IntegrationLimits lim;
        lim.targetExtension = L;
        if (hasPairs) RefreshPairTotals(totals, schedule.root.get());
        d.code = pi.Integrate(P, *stack_, C, Theta, totals, lim, view, temps, path, d.state, d.growth);
        // A numerical failure at one point ends the whole step at once; the remaining points are
        // not integrated.
        if (d.code == StopCode::NUMERICAL_FAILURE) return d.code;
        // Share of the way to the target that was covered, at most 1: an extension of 0.002 on a
        // path of 0.008 gives 0.25. A path of zero length takes the other branch, so nothing is
        // divided by zero.
        d.fraction = L > d.growth.extension ? d.growth.extension / L : 1.0;
        if (params_->track_fractional) {
            // A point that did not grow has no tracked share; the test avoids 0 / 0.
            const double share = d.growth.extension != 0.0 ? d.growth.trackedExtension / d.growth.extension : 0.0;
            growth_.SetFractionalValue(a, d.front, d.point, params_->fractional_label, share);
        }
        if (progress != nullptr && !progress->PointProgress(i + 1, points.Count())) throw UserCancel();
    }

    // Reduces the point codes to one code for the step. A single critical point within the bounds
    // decides it, then a single point at the depth limit; the remaining outcomes are settled by
    // majority.
    bool any = false, critical = false, depth = false, threshold = false;
    int ones = 0, twos = 0;
    for (int i = 0; i < points.Count(); ++i) {
        const GrowthStepData& d = points[i];
        if (!d.active || !InBounds(d, a)) continue;
        any = true;
        if (d.code == 4 || d.code == 8) critical = true;
        if (d.code == 512) depth = true;
        if (d.code == 16 || d.code == 32) threshold = true;
        if (d.code == 1) ++ones;
        if (d.code == 2) ++twos;
    }
    // With no point to count, the 0 returned here becomes an empty step in SummarizeStep, which
    // reports STEP_LENGTH, so the march goes on.
    if (!any) return 0;
    if (critical) return StopCode::K_CRITICAL;
    if (depth) return StopCode::MAX_DEPTH;
    int code = threshold ? StopCode::THRESHOLD : 0;
    // The majority must be strict: three points with code 2 against two with code 1 give
    // STEP_LENGTH, two against two give FULL_SCHED. The threshold bit may be set beside either
    // one.
    if (twos > ones)
        code |= StopCode::STEP_LENGTH;
    else if (ones + twos > 0)
        code |= StopCode::FULL_SCHED;
    return code;
}

// Condenses the points into one record and the combined bits into one code. Two lists are used:
// inBounds holds the points that enter the extremes and deviations, mean holds those that set the
// step's cycles, time and fraction.
int StepIntegrator::SummarizeStep(int a, int code, std::int64_t S, double T, IntegrationData& r)
{
    KTools::List<int> inBounds, mean;
    for (int i = 0; i < points.Count(); ++i)
        if (points[i].active && InBounds(points[i], a)) inBounds.Append(i);
    if ((code & StopCode::K_CRITICAL) != 0) {
        int best = -1;
        // For a critical step the life is that of the point that covered the smallest fraction of
        // its path, not an average; the first such point wins a tie.
        for (int k = 0; k < inBounds.Count(); ++k)
            if (best < 0 || points[inBounds[k]].fraction < points[best].fraction) best = inBounds[k];
        if (best >= 0) mean.Append(best);
    } else {
        // Points stopped at the threshold are left out of the mean as long as other points did
        // something else. If the step's code is THRESHOLD alone they are kept, as the mean would
        // otherwise be empty.
        const bool dropThreshold = (code & StopCode::THRESHOLD) != 0 && code != StopCode::THRESHOLD;
        for (int k = 0; k < inBounds.Count(); ++k)
            if (!(dropThreshold && points[inBounds[k]].code == StopCode::THRESHOLD)) mean.Append(inBounds[k]);
    }
    r = IntegrationData();
    if (inBounds.Count() == 0 || mean.Count() == 0) {
        r.stepCycles = 0;
        r.stepTime = 0.0;
    } else {
        std::int64_t cycleSum = 0, passSum = 0;
        double timeSum = 0.0, fractionSum = 0.0;
        for (int k = 0; k < mean.Count(); ++k) {
            const GrowthStepData& d = points[mean[k]];
            cycleSum += S + d.growth.cycles;
            timeSum += T + d.growth.time;
            fractionSum += d.fraction;
            passSum += d.growth.passes;
        }
        const int m = mean.Count();
        // Integer division drops the fraction: S = 1000 with points at 10 and 13 cycles gives 2023
        // / 2 = 1011, hence 11 cycles for the step.
        const std::int64_t meanCycles = cycleSum / m;
        const double meanTime = timeSum / m;
        r.meanFraction = fractionSum / m;
        r.totalPasses = passSum / m;
        r.stepCycles = meanCycles - S;
        r.stepTime = meanTime - T;
        double cAbs = 0.0, cSq = 0.0, tAbs = 0.0, tSq = 0.0, fAbs = 0.0, fSq = 0.0;
        for (int k = 0; k < inBounds.Count(); ++k) {
            const GrowthStepData& d = points[inBounds[k]];
            r.maxCycles = std::max(r.maxCycles, d.growth.cycles);
            // A negative minimum means that no point has been entered yet, so the first point sets
            // it.
            r.minCycles = r.minCycles < 0 ? d.growth.cycles : std::min(r.minCycles, d.growth.cycles);
            r.maxTime = std::max(r.maxTime, d.growth.time);
            r.minTime = r.minTime < 0.0 ? d.growth.time : std::min(r.minTime, d.growth.time);
            r.maxFraction = std::max(r.maxFraction, d.fraction);
            r.minFraction = r.minFraction < 0.0 ? d.fraction : std::min(r.minFraction, d.fraction);
            const double dc = static_cast<double>(d.growth.cycles - r.stepCycles);
            const double dt = d.growth.time - r.stepTime, df = d.fraction - r.meanFraction;
            cAbs += std::fabs(dc);
            cSq += dc * dc;
            tAbs += std::fabs(dt);
            tSq += dt * dt;
            fAbs += std::fabs(df);
            fSq += df * df;
        }
        r.cyclesMeanDeviation = cAbs / m;
        r.timeMeanDeviation = tAbs / m;
        r.fractionMeanDeviation = fAbs / m;
        // The sample deviation over the points of the mean; a mean of one point among several
        // has none (0), where the sum of squares would be divided by zero.
        auto deviation = [&](double sq) {
            if (inBounds.Count() > 1) return m > 1 ? std::sqrt(sq / (m - 1)) : 0.0;
            return std::sqrt(sq);
        };
        r.cyclesStdDeviation = deviation(cSq);
        r.timeStdDeviation = deviation(tSq);
        r.fractionStdDeviation = deviation(fSq);
    }
    // The order of these tests is the precedence. THRESHOLD is returned only when it stands alone;
    // combined with STEP_LENGTH it is dropped, and IntegrateSteps continues with the next step.
    if ((code & StopCode::K_CRITICAL) != 0) return StopCode::K_CRITICAL;
    if ((code & StopCode::MAX_DEPTH) != 0) return StopCode::MAX_DEPTH;
    if (code == StopCode::THRESHOLD) return StopCode::THRESHOLD;
    if ((code & StopCode::FULL_SCHED) != 0) return StopCode::FULL_SCHED;
    return StopCode::STEP_LENGTH;
}

// Gives each point of step r its target on the next front: the nearest place, ahead of the point,
// where the next front crosses the plane through the point normal to the front tangent. A point
// without such a crossing stays inactive and is skipped by every later stage.
void StepIntegrator::FindTargets(int r)
{
    if (r < 0 || r + 1 >= growth_.steps.Count()) throw MissingData();
    const CrackStep& cur = growth_.steps[r];
    const CrackStep& next = growth_.steps[r + 1];
    for (int f = 0; f < cur.fronts.Count(); ++f) {
        const auto& pts = cur.fronts[f].points;
        // The second point of each front is taken as the sample for its data; a front with fewer
        // than two points has no segment and is refused.
        if (pts.Count() < 2 || (pts[1].mask & FrontPoint::kCoord) == 0 || (pts[1].mask & FrontPoint::kAxes) == 0)
            throw MissingData();
    }
    for (int f = 0; f < next.fronts.Count(); ++f) {
        const auto& pts = next.fronts[f].points;
        if (pts.Count() < 2 || (pts[1].mask & FrontPoint::kCoord) == 0) throw MissingData();
    }
    points.Clear();
    for (int f = 0; f < cur.fronts.Count(); ++f) {
        for (int k = 0; k < cur.fronts[f].points.Count(); ++k) {
            const FrontPoint& p = cur.fronts[f].points[k];
            points.AppendDefault();
            GrowthStepData& d = points[-1];
            d.front = f;
            d.point = k;
            // By the convention of the axes, row 2 is the front tangent, which is the normal of
            // the search plane, and row 0 points ahead of the crack.
            const Vec3D x = p.Coord, n = p.Axes[2], dir = p.Axes[0];
            double best = -1.0;
            for (int g = 0; g < next.fronts.Count(); ++g) {
                const auto& np = next.fronts[g].points;
                for (int j = 0; j + 1 < np.Count(); ++j) {
                    const Vec3D A = np[j].Coord, B = np[j + 1].Coord;
                    const double sa = Dot(n, Sub(A, x)), sb = Dot(n, Sub(B, x));
                    // Signed distances of the segment's ends from the plane. The same sign on both
                    // means no crossing; an end lying exactly on the plane still counts.
                    if ((sa > 0.0 && sb > 0.0) || (sa < 0.0 && sb < 0.0)) continue;
                    const double denom = Dot(n, Sub(B, A));
                    // The segment lies in the plane and has no single crossing point; dividing
                    // would give no usable t.
                    if (denom == 0.0) continue;
                    // Position of the crossing along the segment, between 0 and 1: distances of -1
                    // at A and 3 at B give t = 1/4.
                    const double t = (Dot(n, x) - Dot(n, A)) / denom;
                    const Vec3D y = Lerp(A, B, t);
                    // Crossings behind the point, or at the point itself, are not growth. Where
                    // the front has not moved the point therefore finds no target there.
                    if (Dot(Sub(y, x), dir) <= 0.0) continue;
                    const Vec3D e = Sub(y, x);
                    // The squared distance is enough to compare candidates; a negative best means
                    // that none has been found so far.
                    const double dist = Dot(e, e);
                    if (best < 0.0 || dist < best) {
                        best = dist;
                        d.active = true;
                        d.targetFront = g;
                        d.targetSegment = j;
                        d.t = t;
                        d.target = y;
                    }
                }
            }
        }
    }
}

// Fills in what the integration needs at each target, blended between the ends of its segment with
// the t from FindTargets. The K values are indexed by the load step map of step r + 1, the front
// they were taken from.
void StepIntegrator::PrepareTargetData(int r)
{
    const CrackStep& next = growth_.steps[r + 1];
    for (int f = 0; f < next.fronts.Count(); ++f) {
        const auto& pts = next.fronts[f].points;
        if (pts.Count() < 2 || (pts[1].mask & FrontPoint::kKs) == 0) throw MissingData();
    }
    const LoadStepMap& map = growth_.GetLoadStepMap(r + 1);
    // The first active point decides for all points whether temperatures are used.
    bool temps = false;
    for (int i = 0; i < points.Count(); ++i) {
        if (!points[i].active) continue;
        const FrontPoint& j = next.fronts[points[i].targetFront].points[points[i].targetSegment];
        temps = (j.mask & FrontPoint::kTemp) != 0;
        break;
    }
    for (int i = 0; i < points.Count(); ++i) {
        GrowthStepData& d = points[i];
        if (!d.active) continue;
        const FrontPoint& pj = next.fronts[d.targetFront].points[d.targetSegment];
        const FrontPoint& pk = next.fronts[d.targetFront].points[d.targetSegment + 1];
        const double t = d.t;
        d.targetKs.Clear();
        for (int k = 0; k < pj.Ks.Count(); ++k) {
            const Vec3D a = pj.Ks[k];
            const Vec3D b = k < pk.Ks.Count() ? pk.Ks[k] : Vec3D(DBL_MAX, DBL_MAX, DBL_MAX);
            // A value missing at either end stays missing. Interpolating with DBL_MAX would yield
            // a huge number that is no longer recognised as the marker.
            d.targetKs.Append(MissingK(a) || MissingK(b) ? Vec3D(DBL_MAX, DBL_MAX, DBL_MAX) : Lerp(a, b, t));
        }
        d.targetTemps.Clear();
        if (temps) {
            for (int k = 0; k < pj.Temp.Count(); ++k) {
                const double a = pj.Temp[k], b = k < pk.Temp.Count() ? pk.Temp[k] : DBL_MAX;
                d.targetTemps.Append(a == DBL_MAX || b == DBL_MAX ? DBL_MAX : a + t * (b - a));
            }
        } else {
            for (int k = 0; k < pj.Ks.Count(); ++k) d.targetTemps.Append(kNoTargetTemperature);
        }
        d.targetData = PathPointData();
        d.targetData.known = RatePointData::kCoordinates;
        // Replaces the chord point found by the search with the one on the smooth front curve. The
        // parameter t is unchanged, so the blended values still belong to the same place on the
        // segment.
        d.target = OnFrontCurve(next.fronts[d.targetFront].points, d.targetSegment, t);
        if ((pj.mask & FrontPoint::kYS) != 0) {
            d.targetData.known |= RatePointData::kYieldStress;
            d.targetData.yieldStress = pj.YS + t * (pk.YS - pj.YS);
        }
        if ((pj.mask & FrontPoint::kDepth) != 0) {
            d.targetData.known |= RatePointData::kDepth;
            d.targetData.depth = pj.DEPTH + t * (pk.DEPTH - pj.DEPTH);
        }
    }
    // The views point into the records, which no longer move.
    for (int i = 0; i < points.Count(); ++i) {
        GrowthStepData& d = points[i];
        if (!d.active) continue;
        d.targetView = FrontPointView(&d.targetKs, &map);
        if (!params_->crystallographic_ks) continue;
        // The resolved records of the two ends of the target segment, blended like the K vectors.
        FrontPointView vj, vk;
        // Both ends are resolved separately and the results are then blended, rather than
        // resolving the blended K vector.
        AddResolvedSifs(r + 1, d.targetFront, d.targetSegment, vj);
        AddResolvedSifs(r + 1, d.targetFront, d.targetSegment + 1, vk);
        const auto blend = [t = d.t](const KTools::Vec4D& a, const KTools::Vec4D& b) {
            return KTools::Vec4D{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z),
                                 a.w + t * (b.w - a.w)};
        };
        for (int k = 0; k < vj.firstTable.Count(); ++k) {
            // If the second end has fewer entries, the first end's values are used without
            // blending.
            const bool other = k < vk.firstTable.Count();
            d.targetView.firstTable.Append(other ? blend(vj.firstTable[k], vk.firstTable[k]) : vj.firstTable[k]);
            d.targetView.secondTable.Append(other ? blend(vj.secondTable[k], vk.secondTable[k]) : vj.secondTable[k]);
        }
        for (int e = 0; e < 4; ++e) d.targetView.extra[e] = vj.extra[e] + d.t * (vk.extra[e] - vj.extra[e]);
    }
}

void StepIntegrator::AddResolvedSifs(int step, int front, int point, FrontPointView& view)
{
    ResolvePointOnCrystal(view, growth_.Point(step, front, point), *params_, materials_);
}

// Distributes the state of each integrated point to the two ends of its target segment and
// averages what arrives at each point of the next front. The result is in the order in which
// FindTargets will list those points at the next step.
void StepIntegrator::CarryStatesForward(int a, KTools::List<PointIntegrationState>& states)
{
    states.Clear();
    if (a + 1 >= growth_.steps.Count()) return;
    const CrackStep& next = growth_.steps[a + 1];
    // Index of each front's first point in the flat list: after a front of five points, point 2 of
    // the second front has index 5 + 2 = 7.
    KTools::List<int> offsets;
    int total = 0;
    for (int f = 0; f < next.fronts.Count(); ++f) {
        offsets.Append(total);
        total += next.fronts[f].points.Count();
    }
    KTools::List<PointIntegrationMap> maps;
    for (int i = 0; i < total; ++i) maps.AppendDefault();
    for (int i = 0; i < points.Count(); ++i) {
        const GrowthStepData& d = points[i];
        if (!d.active) continue;
        const int j = offsets[d.targetFront] + d.targetSegment;
        // The nearer end receives the larger weight: t = 0.25 gives 0.75 to the first end and 0.25
        // to the second. The second end always exists, as the search stops one point before the
        // end of a front.
        maps[j].Add(d.state, 1.0 - d.t);
        maps[j + 1].Add(d.state, d.t);
    }
    // A point that received nothing gets an inactive state, so no overload acts on it at the start
    // of the next step.
    for (int i = 0; i < total; ++i) states.Append(maps[i].Average());
}

// Runs the whole march in one call. The growth history and the parameters must not be null, as
// both are dereferenced; the running cycle list is dropped, so the caller gets the records and the
// final code.
int RunStepIntegration(const StepIntegrationInput& input, int start, double lower, double upper,
                       KTools::List<IntegrationData>& out, IntegrationStatus* progress)
{
    StepIntegrator integrator(*input.growth, *input.params, input.materials);
    // A depth limit of zero or less means no limit given; IntegratePoints hands it to the point
    // integrator as 0.
    integrator.maxDepth = input.maxDepth > 0.0 ? input.maxDepth : -1.0;
    integrator.lower = lower;
    integrator.upper = upper;
    KTools::List<std::int64_t> cumulative;
    return integrator.IntegrateSteps(start, cumulative, out, progress);
}
