// Evaluation of the load events at one crack-front point: Kmax, Kmin, hold and static K, the
// range used for growth, the temperature and the event's flags, and the event temperatures.
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/load_event.hpp"
#include "records/growth/load_event_services.hpp"
#include "records/base/load_step_map.hpp"

namespace {

using KTools::Vec3D;
using KTools::Vec4D;

// A SIF component equal to the largest finite double: the results do not hold that SIF.
constexpr double kMissing = std::numeric_limits<double>::max();
// Sentinel for a point without a temperature. It is recognised by exact comparison, so it has to
// be tested before any arithmetic touches it.
constexpr double kNoTemp = LoadStepList::kNoTemperature;

// Process-wide service pointers shared by all events. They are null until registered, nothing here
// deletes them, and registering again replaces the former pointer, so the registered object has to
// outlive every evaluation that uses it.
LoadEventServices::Fracture* g_fracture = nullptr;
LoadEventServices::Core* g_core = nullptr;

// Only the first component is tested, and for exact equality. Test before scaling or blending: the
// marker times 0.5 is just a large number, and times 2 it is infinity, and neither would be
// recognised any more.
bool Missing(const Vec3D& k) { return k.x == kMissing; }

Vec3D Scaled(const Vec3D& v, double s) { return Vec3D(v.x * s, v.y * s, v.z * s); }
Vec3D Sum(const Vec3D& a, const Vec3D& b) { return Vec3D(a.x + b.x, a.y + b.y, a.z + b.z); }
Vec3D Diff(const Vec3D& a, const Vec3D& b) { return Vec3D(a.x - b.x, a.y - b.y, a.z - b.z); }
Vec4D Scaled4(const Vec4D& v, double s) { return Vec4D{v.x * s, v.y * s, v.z * s, v.w * s}; }

// K of one results step of one state; zeros without data or outside the point's list.
bool RowOf(const FrontPointView& view, int step, int substep, Vec3D& k)
{
    // On every false return k is left untouched, so the caller has to supply the zero vector
    // itself.
    if (view.sifs == nullptr || view.loadStepMap == nullptr) return false;
    // Any negative substep is folded to -1, the map's request for the last substep of the load
    // step.
    const int index = view.loadStepMap->GetStepIndex(step, substep < 0 ? -1 : substep);
    // The map may know a step that the point's SIF list does not reach, so the index is checked
    // against the list as well as against a failed lookup.
    if (index < 0 || index >= view.sifs->Count()) return false;
    k = (*view.sifs)[index];
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Services hook

void LoadEventServices::RegisterFracture(Fracture* services) { g_fracture = services; }
void LoadEventServices::RegisterCore(Core* services) { g_core = services; }

// `what` names the feature that needed the service and begins the error text, as in "The mixed
// non-proportional loading equivalent not built yet". The check happens at the moment of use, so a
// program that never needs the service can run without registering it.
LoadEventServices::Fracture& LoadEventServices::GetFracture(const char* what)
{
    if (g_fracture == nullptr) throw std::logic_error(std::string(what) + " not built yet");
    return *g_fracture;
}

LoadEventServices::Core& LoadEventServices::GetCore(const char* what)
{
    if (g_core == nullptr) throw std::logic_error(std::string(what) + " not built yet");
    return *g_core;
}

// ---------------------------------------------------------------------------------------------
// Accessors of the point's view

namespace {

// K at (step, substep) blended by t; a substep below 0 takes the load step's last substep.
// Zeros when the view has no data there; missing when either blended state lacks the value.
Vec3D KAtStep(const FrontPointViewPair& view, int step, int substep, double t)
{
    Vec3D a;
    if (!RowOf(view.first, step, substep, a)) return Vec3D();
    // Without interpolation the first state's K goes back as stored, possibly still the missing
    // marker, so every caller has to test Missing before using it. The second state is not
    // consulted.
    if (!view.interpolate) return a;
    Vec3D b;
    // A second state without a row counts as zero K, not as missing: with 8 in the first state and
    // t = 0.25 the blend is 8 + (0 - 8) * 0.25 = 6. If the first state has no row, the result is
    // zero whatever the second one holds.
    if (!RowOf(view.second, step, substep, b)) b = Vec3D();
    // This has to come before the blend. Half way between the marker and 0 lies a huge finite
    // number that Missing would let through as a real K.
    if (Missing(a) || Missing(b)) return Vec3D(kMissing, kMissing, kMissing);
    return Vec3D(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

// A resolved record (first or second table) at (step, substep), the two states blended component
// by component; zeros where a state has no row.
Vec4D ExtraAtStep(const FrontPointViewPair& view, KTools::List<Vec4D> FrontPointView::*table, int step, int substep,
                  double t)
{
    // The member pointer picks the table, so one routine serves both. An absent map or row gives a
    // zero record, and unlike KAtStep no missing marker is looked for here.
    auto rowOf = [&](const FrontPointView& v) {
        if (v.loadStepMap == nullptr) return Vec4D{};
        const KTools::List<Vec4D>& rows = v.*table;
        const int index = v.loadStepMap->GetStepIndex(step, substep < 0 ? -1 : substep);
        return index >= 0 && index < rows.Count() ? rows[index] : Vec4D{};
    };
    const Vec4D a = rowOf(view.first);
    if (!view.interpolate) return a;
    const Vec4D b = rowOf(view.second);
    return Vec4D{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

// Works component by component, so the result may be a record that no single substep has: (1, 5,
// 0, 0) and (3, 2, 0, 0) give (3, 5, 0, 0).
Vec4D Max4(const Vec4D& a, const Vec4D& b)
{
    return Vec4D{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}
Vec4D Min4(const Vec4D& a, const Vec4D& b)
{
    return Vec4D{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

// The scaled K of one case at one substep; the zero vector when its KI is missing.
Vec3D CaseK(const FrontPointViewPair& view, const LoadStepList::LoadStepItem& item, int substep, double t)
{
    // The marker is tested on the raw K, before load_mult could turn it into an ordinary number.
    const Vec3D k = KAtStep(view, item.load_step, substep, t);
    return Missing(k) ? Vec3D() : Scaled(k, item.load_mult);
}

// The substeps of a load step in the view's map; false when the step has none.
bool SubRange(const FrontPointViewPair& view, int step, int& first, int& last)
{
    // Load steps count from 1. Only the first state's map sets the range; when two states are
    // blended, a substep that the second state lacks enters KAtStep as zero K.
    if (view.first.loadStepMap == nullptr || step < 1 || step > view.first.loadStepMap->NumLoadSteps()) return false;
    view.first.loadStepMap->GetSubRange(step, first, last);
    return true;
}

// Among the substeps of a load step, the first whose KI is not missing, replaced by a later one
// only when its absolute equivalent K is strictly larger. False when none was found.
bool LargestOverSubsteps(const FrontPointViewPair& view, const LoadStepList::LoadStepItem& item, double t,
                         const GrowthParams& gp, Vec3D& best, int& bestSub)
{
    // The range is inclusive at both ends, and starting with last below first makes the loop empty
    // unless SubRange fills it in. When false is returned, best and bestSub still hold what the
    // caller put there.
    int first = 0, last = -1;
    if (!SubRange(view, item.load_step, first, last)) return false;
    bool found = false;
    for (int sub = first; sub <= last; ++sub) {
        const Vec3D raw = KAtStep(view, item.load_step, sub, t);
        if (Missing(raw)) continue;
        const Vec3D k = Scaled(raw, item.load_mult);
        // The `found` test comes first so that the caller's initial best is never compared.
        // Magnitudes decide but the signed K is kept: equivalents of 5, -7 and 7 select the -7,
        // since the later 7 ties and is not strictly larger.
        if (!found || std::fabs(gp.EquivalentK(k)) > std::fabs(gp.EquivalentK(best))) {
            best = k;
            bestSub = sub;
            found = true;
        }
    }
    return found;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The common final step

void LoadEvent::FinishEvaluation(PointLoading& out, double t, const FrontPointViewPair& view,
                                 const EventTemperatures& temps, const GrowthParams& gp)
{
    // The order below matters: static K is added first, then equivalents are formed from the final
    // Kmax and Kmin, then the two may be swapped, and the range is taken last. Callers must have
    // set kmax, kmin and isCyclic before they come here.
    out.eventId = id;
    out.repeatCount = repeatCount;
    out.constantDaDt = constantDaDt;
    out.mnplApplied = false;

    // Static cases count only for cyclic events. A static K shifts both ends alike: Kmax 10 and
    // Kmin 2 with a static 5 become 15 and 7, so the range stays 8 while the ratio rises from 0.2
    // to about 0.47.
    if (out.isCyclic && hasStaticCases && staticCases.items.Count() > 0) {
        out.hasStatic = true;
        out.kstatic = staticCases.SumSifsAt(t, view);
        // ApplyMnpl adds the static K itself before it forms its equivalent pair, so the plain
        // sums belong in the other branch only; doing both would count the static load twice.
        if (doMnpl) {
            ApplyMnpl(out, out.kstatic, gp);
        } else {
            out.kmax = Sum(out.kmax, out.kstatic);
            out.kmin = Sum(out.kmin, out.kstatic);
        }
    }

    // An event without a place in the temperature table has no temperature (never a read past
    // the table).
    const bool inTable = leafIndex >= 0 && leafIndex < temps.a.Count() && (!temps.interpolate || leafIndex < temps.b.Count());
    // With two states to blend, the index has to lie inside both tables, because At may need an
    // entry from each.
    out.temperature = inTable ? temps.At(leafIndex, t) : kNoTemp;
    out.hasTemperature = out.temperature != kNoTemp;

    // The forever value is accepted by name, so it passes whatever its sign; any other hold time
    // must be above 0. The hold K is the sum of the hold cases alone, without the static K.
    if (hasHold && (holdTime > 0.0 || holdTime == kForeverTime)) {
        out.holdTime = holdTime;
        out.khold = holdCases.SumSifsAt(t, view);
        out.hasHold = true;
    }

    // Computed only now because the static load and the mixed-mode step above may both have
    // replaced Kmax and Kmin.
    out.keqMax = gp.EquivalentK(out.kmax);
    out.keqMin = gp.EquivalentK(out.kmin);
    out.keqHold = gp.EquivalentK(out.khold);
    out.keqStatic = gp.EquivalentK(out.kstatic);

    // Vectors and equivalents change places together so that they keep describing the same states.
    // With keqMax 3 and keqMin 8 the event leaves with 8 and 3 and `swapped` set; without
    // reverseSense the inverted order stands.
    if (reverseSense && out.keqMax < out.keqMin) {
        std::swap(out.kmax, out.kmin);
        std::swap(out.keqMax, out.keqMin);
        out.swapped = true;
    }

    out.hasTag = groupTag.Length() > 0;
    if (out.hasTag) out.tag = groupTag;

    // Here the kink angle is driven by Kmax itself, so the range is Kmax as it stands after any
    // swap. The early return also means that the closure scaling below does not apply.
    if (gp.kink_angle_parameter == GrowthParams::KinkAngleParameter::KMAX) {
        out.deltaK = out.kmax;
        return;
    }
    out.deltaK = Diff(out.kmax, out.kmin);
    // With closure, the part of the cycle below KI = 0 is left out. For KI from -5 to 10 the range
    // 15 is scaled by 10 / 15 to 10, and the other two components shrink by the same factor, so
    // the mode mix of the range is kept. The nonzero test guards the division.
    if (gp.closure_flag && out.kmin.x < 0.0 && out.deltaK.x != 0.0)
        out.deltaK = Scaled(out.deltaK, out.kmax.x / out.deltaK.x);
}

// Replaces Kmax and Kmin by a pure KI pair that has the range and ratio returned by the service.
// It runs before the equivalents are computed in FinishEvaluation, so those describe the replaced
// pair. Throws if no fracture service has been registered.
void LoadEvent::ApplyMnpl(PointLoading& out, const Vec3D& kstatic, const GrowthParams& gp)
{
    const LoadEventServices::MnplResult r = LoadEventServices::GetFracture("The mixed non-proportional loading equivalent")
                                                .Mnpl(Sum(out.kmax, kstatic), Sum(out.kmin, kstatic), gp);
    out.mnplAngle = r.angle;
    // Solves Kmax - Kmin = range with Kmin = ratio * Kmax. A range of 12 at ratio 0.25 gives 16
    // and 4; at ratio -1 it gives 6 and -6. At ratio 1 the divisor would be 0.
    if (r.ratio < 1.0) {
        out.kmax = Vec3D(r.range / (1.0 - r.ratio), 0.0, 0.0);
        out.kmin = Vec3D(r.ratio * r.range / (1.0 - r.ratio), 0.0, 0.0);
    } else {
        // A kinked crack that never opens (ratio 1) has no Kmax = range / (1 - ratio): the
        // range, often zero, stands alone at ratio 0 rather than as 0/0 or infinity.
        out.kmax = Vec3D(r.range, 0.0, 0.0);
        out.kmin = Vec3D();
    }
    out.mnplApplied = true;
}

// ---------------------------------------------------------------------------------------------
// Evaluation by class

void LoadEvent::Evaluate(PointLoading& out, double, const FrontPointViewPair&, const EventTemperatures&, int,
                         const GrowthParams&)
{
    // The base event only clears the result. It does not go through FinishEvaluation, so not even
    // the event id or repeat count is filled in.
    out = PointLoading();
}

// A hold event leaves isCyclic and the two cycle ends as the reset made them. FinishEvaluation
// therefore skips the static cases and adds the hold K, the temperature and the flags.
void HoldEvent::Evaluate(PointLoading& out, double t, const FrontPointViewPair& view, const EventTemperatures& temps,
                         int, const GrowthParams& gp)
{
    out = PointLoading();
    FinishEvaluation(out, t, view, temps, gp);
}

void SimpleCyclic::Evaluate(PointLoading& out, double t, const FrontPointViewPair& view, const EventTemperatures& temps,
                            int, const GrowthParams& gp)
{
    // The caller may pass the same object for event after event. Without this reset, flags such as
    // hasHold, swapped or hasStatic would carry over, since they are only ever switched on later.
    out = PointLoading();
    out.kmax = kmaxCases.SumSifsAt(t, view);
    // Kmin is a fixed fraction of Kmax before any static load. With r = 0.1 and Kmax 20 it is 2; a
    // static 10 added later makes 30 and 12, so the final ratio is 0.4, not r.
    out.kmin = Scaled(out.kmax, r);
    out.isCyclic = true;
    if (gp.crystallographic_ks) {
        // A crack point with KI at or below 0 keeps the reset records, and the minimum records are
        // then scaled from those. The test uses the summed Kmax, before the static K is added.
        if (out.kmax.x > 0.0) {
            out.resolvedMaxA = kmaxCases.SumFirstTableAt(t, view);
            out.resolvedMaxB = kmaxCases.SumSecondTableAt(t, view);
        }
        out.resolvedMinA = Scaled4(out.resolvedMaxA, r);
        out.resolvedMinB = Scaled4(out.resolvedMaxB, r);
        out.resolvedC = LoadStepList::ViewExtraAt(t, view);
    }
    FinishEvaluation(out, t, view, temps, gp);
}

void HCFSimpleCyclic::Evaluate(PointLoading& out, double t, const FrontPointViewPair& view,
                               const EventTemperatures& temps, int, const GrowthParams& gp)
{
    out = PointLoading();
    // Only the first case counts; further ones in the list are ignored. With no case, or no usable
    // substep under ALL, Kmax stays at its reset value and Kmin follows from it.
    if (kmaxCases.items.Count() > 0) {
        const LoadStepList::LoadStepItem& item = kmaxCases.items[0];
        if (item.sub_step == LoadStepList::ALL) {
            // The search needs somewhere to put the substep it chose, but this event does not
            // report it.
            int sub = -1;
            LargestOverSubsteps(view, item, t, gp, out.kmax, sub);
        } else {
            out.kmax = CaseK(view, item, item.sub_step, t);
        }
    }
    out.kmin = Scaled(out.kmax, r);
    out.isCyclic = true;
    FinishEvaluation(out, t, view, temps, gp);
}

void NonPropCyclic::Evaluate(PointLoading& out, double t, const FrontPointViewPair& view,
                             const EventTemperatures& temps, int, const GrowthParams& gp)
{
    out = PointLoading();
    // The two ends come from separate case lists, so they may differ in mode mix as well as in
    // size; no ratio ties them together. The resolved records follow the same split.
    out.kmax = kmaxCases.SumSifsAt(t, view);
    out.kmin = kminCases.SumSifsAt(t, view);
    out.isCyclic = true;
    if (gp.crystallographic_ks) {
        out.resolvedMaxA = kmaxCases.SumFirstTableAt(t, view);
        out.resolvedMaxB = kmaxCases.SumSecondTableAt(t, view);
        out.resolvedMinA = kminCases.SumFirstTableAt(t, view);
        out.resolvedMinB = kminCases.SumSecondTableAt(t, view);
        out.resolvedC = LoadStepList::ViewExtraAt(t, view);
    }
    FinishEvaluation(out, t, view, temps, gp);
}

void TransientEvent::Evaluate(PointLoading& out, double t, const FrontPointViewPair& view,
                              const EventTemperatures& temps, int, const GrowthParams& gp)
{
    out = PointLoading();
    out.isCyclic = true;
    if (cases.items.Count() > 0) {
        const bool resolved = gp.crystallographic_ks;
        // The substeps a case stands for: every one for ALL, the last for FINAL, else its own.
        // `use` gets the raw K, the case's scale and the results substep (-1: the last).
        auto visit = [&](const LoadStepList::LoadStepItem& item, auto&& use) {
            // A load step without a range in the map yields no call at all under ALL, whereas the
            // other branch always makes exactly one, possibly with a zero or missing K.
            if (item.sub_step == LoadStepList::ALL) {
                int first = 0, last = -1;
                if (SubRange(view, item.load_step, first, last))
                    for (int sub = first; sub <= last; ++sub)
                        use(KAtStep(view, item.load_step, sub, t), item.load_mult, item.load_step, sub);
            } else {
                const int sub = item.sub_step == LoadStepList::FINAL ? -1 : item.sub_step;
                use(KAtStep(view, item.load_step, sub, t), item.load_mult, item.load_step, sub);
            }
        };
        // The scaled resolved records of a K: zeros unless its KI is above 0.
        auto records = [&](const Vec3D& k, double scale, int step, int sub, Vec4D& a, Vec4D& b) {
            // k is the scaled K, so a negative load multiplier can decide the outcome. Written as
            // a negation, the test also sends a NaN to the zero records.
            if (!(k.x > 0.0)) {
                a = Vec4D{};
                b = Vec4D{};
                return;
            }
            a = Scaled4(ExtraAtStep(view, &FrontPointView::firstTable, step, sub, t), scale);
            b = Scaled4(ExtraAtStep(view, &FrontPointView::secondTable, step, sub, t), scale);
        };
        // The starting state comes from the first case. Under ALL the callback runs for each
        // substep and overwrites the one before, so the last substep visited is the one that
        // stays. If that one is missing, the zero vector is the start and takes part in the
        // search.
        Vec3D start;
        visit(cases.items[0], [&](const Vec3D& raw, double scale, int step, int sub) {
            const bool have = !Missing(raw);
            start = have ? Scaled(raw, scale) : Vec3D();
            if (resolved) {
                if (have) {
                    records(start, scale, step, sub, out.resolvedMaxA, out.resolvedMaxB);
                } else {
                    out.resolvedMaxA = Vec4D{};
                    out.resolvedMaxB = Vec4D{};
                }
                // Both envelopes start from the same record, so that Max4 and Min4 below can only
                // widen them from there.
                out.resolvedMinA = out.resolvedMaxA;
                out.resolvedMinB = out.resolvedMaxB;
            }
        });
        out.kmax = start;
        out.kmin = start;
        // Signed equivalents are compared here, not magnitudes as in LargestOverSubsteps, because
        // the lowest state is wanted too.
        double best = gp.EquivalentK(start);
        double lowest = best;
        // The first case is visited again on purpose: under ALL only one of its substeps served as
        // the start. Equivalents 5, 12, -3, 12 give Kmax from the second and Kmin from the third;
        // the later 12 is a tie and changes nothing.
        for (const LoadStepList::LoadStepItem& item : cases.items) {
            visit(item, [&](const Vec3D& raw, double scale, int step, int sub) {
                if (Missing(raw)) return;
                const Vec3D k = Scaled(raw, scale);
                const double keq = gp.EquivalentK(k);
                if (keq > best) {
                    best = keq;
                    out.kmax = k;
                }
                if (keq < lowest) {
                    lowest = keq;
                    out.kmin = k;
                }
                if (resolved) {
                    Vec4D a, b;
                    // A substep with KI not above 0 supplies zero records, which still enter both
                    // envelopes: it pulls positive minimum components down to 0. The envelopes run
                    // over all substeps and need not belong to the states chosen as Kmax and Kmin.
                    records(k, scale, step, sub, a, b);
                    out.resolvedMaxA = Max4(out.resolvedMaxA, a);
                    out.resolvedMaxB = Max4(out.resolvedMaxB, b);
                    out.resolvedMinA = Min4(out.resolvedMinA, a);
                    out.resolvedMinB = Min4(out.resolvedMinB, b);
                }
            });
        }
    }
    FinishEvaluation(out, t, view, temps, gp);
}

void SpectrumEvent::Evaluate(PointLoading& out, double t, const FrontPointViewPair& view,
                             const EventTemperatures& temps, int cycleIndex, const GrowthParams& gp)
{
    out = PointLoading();
    // Each spectrum adds its own share to both ends of the cycle, with spectrumCases matched to it
    // by position.
    for (int i = 0; i < spectra.Count(); ++i) {
        LoadSpectrum& spectrum = spectra[i];
        const int n = spectrum.NumCycles();
        // Has to stand before GetCycle, because the remainder by n is undefined when n is 0.
        if (n <= 0) throw LoadSpectrum::CycleError(cycleIndex);  // IsComplete rejects such events
        // A spectrum with no case list at its position gets a zero base K. It then contributes
        // only in cycles that name their own load steps.
        const Vec3D c = i < spectrumCases.Count() ? spectrumCases[i].SumSifsAt(t, view) : Vec3D();
        double smax = 0.0, smin = 0.0;
        int kmaxStep = -1, kmaxSub = -1, kminStep = -1, kminSub = -1;
        // Shorter spectra start over while longer ones run on: at cycleIndex 9, a spectrum of 4
        // cycles supplies its cycle 1 and one of 10 supplies its cycle 9.
        if (!spectrum.GetCycle(cycleIndex % n, smax, smin, kmaxStep, kmaxSub, kminStep, kminSub)) {
            // The sums then hold only the spectra handled so far, yet FinishEvaluation still runs,
            // so a caller has to look at cycleAvailable before using the K values.
            out.cycleAvailable = false;
            break;
        }
        // A cycle may name a results step for either end; otherwise the summed cases serve as the
        // base. The spectrum values act as multipliers: a base KI of 20 with smax 1.5 and smin 0.2
        // gives 30 and 4.
        const Vec3D kmaxBase = kmaxStep >= 0 ? KAtStep(view, kmaxStep, kmaxSub, t) : c;
        const Vec3D kminBase = kminStep >= 0 ? KAtStep(view, kminStep, kminSub, t) : c;
        // The marker is replaced by zero before scaling, so that a missing step adds nothing to
        // the other spectra's share.
        out.kmax = Sum(out.kmax, Scaled(Missing(kmaxBase) ? Vec3D() : kmaxBase, smax));
        out.kmin = Sum(out.kmin, Scaled(Missing(kminBase) ? Vec3D() : kminBase, smin));
    }
    out.isCyclic = true;
    out.cycleIndex = cycleIndex;
    FinishEvaluation(out, t, view, temps, gp);
}

void MultiSpectraEvent::Evaluate(PointLoading& out, double t, const FrontPointViewPair& view,
                                 const EventTemperatures& temps, int cycleIndex, const GrowthParams& gp)
{
    out = PointLoading();
    const int columns = spectrumCases.Count();
    KTools::List<Vec3D> k;
    KTools::List<double> e;
    for (int c = 0; c < columns; ++c) {
        // K and its equivalent are worked out once per column, since they do not depend on the
        // row. The rows below only weight them.
        k.Append(spectrumCases[c].SumSifsAt(t, view));
        e.Append(gp.EquivalentK(k[c]));
    }
    // Rows may be shorter than the number of columns; the absent factors count as 0.
    auto factor = [&](int row, int c) { return c < factorRows[row].Count() ? factorRows[row][c] : 0.0; };
    if (factorRows.Count() > 0) {
        Vec3D first;
        double best = 0.0;
        for (int c = 0; c < columns; ++c) {
            first = Sum(first, Scaled(k[c], factor(0, c)));
            best += factor(0, c) * e[c];
        }
        out.kmax = first;
        out.kmin = first;
        for (int j = 0; j < factorRows.Count(); ++j) {
            double s = 0.0;
            // Rows are ranked by the weighted sum of column equivalents, not by the equivalent of
            // the summed K. With column equivalents 10 and 4, the row (1, 1) scores 14 and (0.5,
            // 3) scores 17, so the second supplies Kmax. The K vector is built only for a row that
            // beats the best so far.
            for (int c = 0; c < columns; ++c) s += factor(j, c) * e[c];
            if (best < s) {
                Vec3D sum;
                for (int c = 0; c < columns; ++c) sum = Sum(sum, Scaled(k[c], factor(j, c)));
                out.kmax = sum;
                best = s;
            }
        }
    }
    out.isCyclic = true;
    // The index is only recorded: all rows are searched on every call, whichever cycle is asked
    // for.
    out.cycleIndex = cycleIndex;
    FinishEvaluation(out, t, view, temps, gp);
}

void LowCycleRevEvent::Evaluate(PointLoading& out, double t, const FrontPointViewPair& view,
                                const EventTemperatures& temps, int, const GrowthParams& gp)
{
    out = PointLoading();
    // A single case gives Kmax, and Kmin keeps its reset value until FinishEvaluation adds any
    // static cases.
    out.kmax = CaseK(view, kCase, kCase.sub_step, t);
    out.isCyclic = true;
    FinishEvaluation(out, t, view, temps, gp);
}

namespace {

// Kstat +- Kvib by the sign of the vibratory equivalent K.
void CombineHighCycle(LoadEvent::PointLoading& out, const Vec3D& kstat, const Vec3D& kvib, const GrowthParams& gp)
{
    // Picks the signs so that the vibration raises Kmax in either sense. A static 30 with a
    // vibratory 5 gives 35 and 25, and with -5 again 35 and 25 but with vibReversed set. An
    // equivalent of exactly 0 takes the reversed branch.
    if (gp.EquivalentK(kvib) > 0.0) {
        out.kmax = Sum(kstat, kvib);
        out.kmin = Diff(kstat, kvib);
    } else {
        out.kmax = Diff(kstat, kvib);
        out.kmin = Sum(kstat, kvib);
        out.vibReversed = true;
    }
}

}  // namespace

void HighCycleEvent::Evaluate(PointLoading& out, double t, const FrontPointViewPair& view,
                              const EventTemperatures& temps, int, const GrowthParams& gp)
{
    out = PointLoading();
    out.isCyclic = true;
    const Vec3D kstat = CaseK(view, kstatCase, kstatCase.sub_step, t);
    const int sub = kvibCase.sub_step;
    // MAX asks for the substep with the largest vibratory magnitude, which is then reported in
    // vibSubstep. The load multiplier is already in the K that the search returns.
    if (sub == LoadStepList::MAX) {
        Vec3D kvib;
        int found = -1;
        if (LargestOverSubsteps(view, kvibCase, t, gp, kvib, found)) {
            out.vibSubstep = found;
            CombineHighCycle(out, kstat, kvib, gp);
        } else {
            // No substep with a value (or none at all): the static load alone.
            out.vibSubstep = -1;
            // These values agree with what CombineHighCycle gives for a zero vibratory K whose
            // equivalent is not above 0, including the reversed flag.
            out.kmax = kstat;
            out.kmin = kstat;
            out.vibReversed = true;
        }
    } else {
        // A missing vibratory K is the zero vector like every other missing case, never the
        // missing marker carried into Kmax and Kmin.
        const Vec3D kvib = CaseK(view, kvibCase, sub == LoadStepList::NONE || sub == LoadStepList::FINAL ? -1 : sub, t);
        // NONE is reported as -1, while FINAL is reported under its own value even though its
        // lookup used -1.
        out.vibSubstep = sub == LoadStepList::NONE ? -1 : sub;
        CombineHighCycle(out, kstat, kvib, gp);
    }
    FinishEvaluation(out, t, view, temps, gp);
}

void HCFResonanceBlossom::Evaluate(PointLoading& out, double t, const FrontPointViewPair& view,
                                   const EventTemperatures& temps, int, const GrowthParams& gp)
{
    out = PointLoading();
    out.isCyclic = true;
    const Vec3D kstat = CaseK(view, kstatCase, kstatCase.sub_step, t);
    // The vibratory substep is used as given, without the search that HighCycleEvent makes for
    // MAX.
    const Vec3D kvib = CaseK(view, kvibCase, kvibCase.sub_step, t);
    out.vibSubstep = kvibCase.sub_step;
    CombineHighCycle(out, kstat, kvib, gp);
    FinishEvaluation(out, t, view, temps, gp);
}

// ---------------------------------------------------------------------------------------------
// Temperatures

double LoadEvent::TemperatureAt(const Vec3D& position, const KTools::List<Vec3D>&, const KTools::List<double>& pointTemps,
                                const LoadStepMap& map, const GrowthParams&)
{
    // The shared fallback for the derived rules. NO_TEMP answers 0.0, a definite value, while a
    // source that this class cannot resolve, or a hold source without hold cases, answers kNoTemp.
    switch (tempSource) {
    case NO_TEMP: return 0.0;
    case CONSTANT: return constTemp;
    case T_AT_HOLD: return holdCases.items.Count() > 0 ? holdCases.AverageTemperature(pointTemps, map) : kNoTemp;
    case FILE: return FileTemperatureAt(position);
    default: return kNoTemp;
    }
}

double SimpleCyclic::TemperatureAt(const Vec3D& position, const KTools::List<Vec3D>& sifs,
                                   const KTools::List<double>& pointTemps, const LoadStepMap& map, const GrowthParams& gp)
{
    switch (tempSource) {
    case NO_TEMP: return 0.0;
    // Kmin is only a scaled copy of Kmax here, so both ends share one set of cases and one
    // temperature, and interpolating between them changes nothing.
    case T_AT_KMIN:
    case T_AT_KMAX:
    case INTERPOLATE: return kmaxCases.AverageTemperature(pointTemps, map);
    default: return LoadEvent::TemperatureAt(position, sifs, pointTemps, map, gp);
    }
}

double NonPropCyclic::TemperatureAt(const Vec3D& position, const KTools::List<Vec3D>& sifs,
                                    const KTools::List<double>& pointTemps, const LoadStepMap& map, const GrowthParams& gp)
{
    switch (tempSource) {
    case NO_TEMP: return 0.0;
    case T_AT_KMIN: return kminCases.AverageTemperature(pointTemps, map);
    case T_AT_KMAX: return kmaxCases.AverageTemperature(pointTemps, map);
    case INTERPOLATE:
        // interpParam runs from the Kmin end at 0 to the Kmax end at 1: with 100 at Kmin, 300 at
        // Kmax and 0.25 the result is 150.
        return (1.0 - interpParam) * kminCases.AverageTemperature(pointTemps, map) +
               interpParam * kmaxCases.AverageTemperature(pointTemps, map);
    default: return LoadEvent::TemperatureAt(position, sifs, pointTemps, map, gp);
    }
}

double SpectrumEvent::TemperatureAt(const Vec3D& position, const KTools::List<Vec3D>& sifs,
                                    const KTools::List<double>& pointTemps, const LoadStepMap& map, const GrowthParams& gp)
{
    // The extremes are taken over the temperatures of the case lists, not over their K values.
    // Lists without a temperature are skipped and the first usable one sets both: averages of 120,
    // none and 80 give high 120 and low 80.
    double high = kNoTemp, low = kNoTemp;
    for (LoadStepList& list : spectrumCases) {
        const double temp = list.AverageTemperature(pointTemps, map);
        if (temp == kNoTemp) continue;
        if (high == kNoTemp || temp > high) high = temp;
        if (low == kNoTemp || temp < low) low = temp;
    }
    switch (tempSource) {
    case T_AT_KMIN: return low;
    case T_AT_KMAX: return high;
    case INTERPOLATE: return (1.0 - interpParam) * low + interpParam * high;
    default: return LoadEvent::TemperatureAt(position, sifs, pointTemps, map, gp);
    }
}

double MultiSpectraEvent::TemperatureAt(const Vec3D&, const KTools::List<Vec3D>&, const KTools::List<double>&,
                                        const LoadStepMap&, const GrowthParams&)
{
    // Overrides the base rule entirely, so a constant or file source set on this event has no
    // effect here.
    return 0.0;  // no temperature rule of its own
}

double TransientEvent::TemperatureAt(const Vec3D& position, const KTools::List<Vec3D>& sifs,
                                     const KTools::List<double>& pointTemps, const LoadStepMap& map, const GrowthParams& gp)
{
    // SIFs and temperatures are matched by results index. The raw K values are ranked by signed
    // equivalent, without load multipliers, and if no K is usable both temperatures remain 0.0.
    double tMax = 0.0, tMin = 0.0, best = 0.0, lowest = 0.0;
    bool started = false;
    for (int i = 0; i < sifs.Count(); ++i) {
        if (Missing(sifs[i])) continue;
        const double keq = gp.EquivalentK(sifs[i]);
        const bool hasTemp = i < pointTemps.Count();
        // The first usable K seeds both extremes; starting from 0.0 instead would hide a set whose
        // equivalents are all negative or all positive.
        if (!started) {
            started = true;
            best = lowest = keq;
            tMax = tMin = hasTemp ? pointTemps[i] : 0.0;
            continue;
        }
        if (keq > best) {
            best = keq;
            if (hasTemp) tMax = pointTemps[i];
        }
        if (keq < lowest) {
            lowest = keq;
            if (hasTemp) tMin = pointTemps[i];
        }
    }
    switch (tempSource) {
    case T_AT_KMIN: return tMin;
    case T_AT_KMAX: return tMax;
    case INTERPOLATE: return (1.0 - interpParam) * tMin + interpParam * tMax;
    default: return LoadEvent::TemperatureAt(position, sifs, pointTemps, map, gp);
    }
}

namespace {

// The point temperature at the results step of one case; 0.0 when the point has none there.
double PointTempAt(const LoadStepList::LoadStepItem& item, const KTools::List<double>& pointTemps, const LoadStepMap& map)
{
    if (pointTemps.Count() == 0) return 0.0;
    // As in RowOf, every negative substep asks the map for the last one, so the temperature comes
    // from the same results step as the K.
    const int index = map.GetStepIndex(item.load_step, item.sub_step < 0 ? -1 : item.sub_step);
    return index >= 0 && index < pointTemps.Count() ? pointTemps[index] : 0.0;
}

// Reversal and high-cycle events take the source kind of their group.
double FirstCaseTemperature(LoadEvent& event, const LoadStepList::LoadStepItem& first, const Vec3D& position,
                            const KTools::List<Vec3D>& sifs, const KTools::List<double>& pointTemps,
                            const LoadStepMap& map, const GrowthParams& gp)
{
    // An event inside a group follows the group's choice of source; its own counts only when it
    // has no parent.
    const int kind = event.parent != nullptr ? event.parent->tempSource : event.tempSource;
    switch (kind) {
    case LoadEvent::NO_TEMP: return 0.0;
    case LoadEvent::T_AT_KMIN:
    case LoadEvent::T_AT_KMAX:
    case LoadEvent::INTERPOLATE: return PointTempAt(first, pointTemps, map);
    // The qualified call runs the base rule directly. An ordinary virtual call would land in the
    // override that called this helper and recurse without end.
    default: return event.LoadEvent::TemperatureAt(position, sifs, pointTemps, map, gp);
    }
}

}  // namespace

double LowCycleRevEvent::TemperatureAt(const Vec3D& position, const KTools::List<Vec3D>& sifs,
                                       const KTools::List<double>& pointTemps, const LoadStepMap& map, const GrowthParams& gp)
{
    return FirstCaseTemperature(*this, kCase, position, sifs, pointTemps, map, gp);
}

double HighCycleEvent::TemperatureAt(const Vec3D& position, const KTools::List<Vec3D>& sifs,
                                     const KTools::List<double>& pointTemps, const LoadStepMap& map, const GrowthParams& gp)
{
    // The static case decides the temperature; the vibratory case has no say in it.
    return FirstCaseTemperature(*this, kstatCase, position, sifs, pointTemps, map, gp);
}

double LoadEvent::FileTemperatureAt(const Vec3D& position)
{
    LoadEventServices::Core& services = LoadEventServices::GetCore("Temperatures from a temperature analysis");
    // The analysis is read on first use and kept on the event through pointQuery, so later points
    // skip the read. A reader that reports success without setting pointQuery is treated as a
    // failure too.
    if (!pointQuery) {
        // A temperature analysis that cannot be read is an error, never temperatures of 0.
        if (!services.ReadTemperatureAnalysis(*this) || !pointQuery)
            throw EvaluationError(std::string("Cannot read the temperature analysis: model file \"") +
                                  tempModelFile.CStr() + "\", results file \"" + tempResultsFile.CStr() + "\"");
    }
    return services.TemperatureAtPoint(*this, position);
}

// ---------------------------------------------------------------------------------------------
// The schedule iterator's current event

void FatigueLoadSchedule::Iterator::Evaluate(LoadEvent::PointLoading& out, double t)
{
    const StackEntry& top = stack_[-1];
    // The entry's cycle count becomes the cycle index that spectrum events wrap to their own
    // length; the other classes ignore it or merely record it.
    top.node->Evaluate(out, t, *view_, *temps_, top.cycles, *params_);
    // These two lines must follow Evaluate, because each event class resets the whole result
    // first. A hold of 100 with 30 already elapsed leaves 70.
    out.repeatIndex = top.passes;
    out.holdRemaining = out.holdTime - top.holdElapsed;
}
