/*
 * Gathers what load events read at one crack-front point: the point's view, the temperature table
 * and the paired events of the dynamic-pair groups. The two entry points at the end fetch the
 * view, resolve it on the crystal, collect the leaves and their temperatures, set the compliance
 * and then pair. Pairing comes last because it reads the view, the leaf temperatures and the
 * growth parameters. Leaves fill the front of the temperature table and paired events are appended
 * behind them, so an event's leafIndex is its row in that table.
 */
#include "fracture/growth/front_point_context.hpp"

#include <limits>
#include <stdexcept>
#include <string>

#include "fracture/fatigue/rainflow_mngr.hpp"
#include "fracture/growth/resolved_sifs.hpp"
#include "fracture/growth/step_predictor.hpp"
#include "records/history/crack_growth.hpp"
#include "records/growth/growth_params.hpp"
#include "records/base/load_step_map.hpp"

namespace {

constexpr double kNoTemperature = LoadStepList::kNoTemperature;

/// The temperature of a source event in one state; the no-temperature mark when the event has
/// no place in the table.
double SourceTemperature(const LoadEvent* e, const KTools::List<double>& table)
{
    // Callers may pass null for a pair that does not exist; a negative index or one past the
    // table's end gives the mark as well.
    if (e == nullptr || e->leafIndex < 0 || e->leafIndex >= table.Count()) return kNoTemperature;
    return table[e->leafIndex];
}

/// The material of a point's FE section; the preparations that resolve on the crystal need it.
int PointMaterial(const FrontPoint& p, KTools::MaterialTable* materials, const char* what)
{
    // The material table is checked before the section, so a null table is reported even when the
    // point has no section either.
    if (materials == nullptr) throw std::invalid_argument(std::string(what) + " needs the model's material table");
    if (p.SectId[0] < 0)
        throw std::invalid_argument(std::string(what) + ": the front point has no FE section");
    // The first section id itself is the result, and callers hand it on together with the material
    // table.
    return p.SectId[0];
}

// Does nothing for other equivalent-K types, which is why they may come with a null material
// table. For EQUIV_KRSS it stores the compliance in gp, so it has to run before anything evaluates
// events with gp.
void PrepareKrss(const FrontPoint& p, GrowthParams& gp, KTools::MaterialTable* materials,
                 const KTools::List<double>& tempsA)
{
    if (gp.equiv_type != GrowthParams::EquivType::EQUIV_KRSS) return;
    const int material = PointMaterial(p, materials, "EQUIV_KRSS");
    // An empty table, or a first leaf without a temperature, falls back to 0. For a table of 50,
    // 300, 100 the compliance is taken at 50.
    const double temperature = tempsA.Count() > 0 && tempsA[0] != kNoTemperature ? tempsA[0] : 0.0;
    StepPredictor::SetPointCompliance(gp, p.Coord, p.Axes, *materials, material, temperature);
}

}  // namespace

/// Steps 2 and 6 of a preparation for the point of the history: with CRYSTALLOGRAPHIC_KS one
/// pair of resolved records per results step (the largest-shear Krss of the four {111} planes,
/// then their normal Krns) and, from the first results step, the largest-shear plane's Krss,
/// Krns, in-plane angle and plane tilt as the view's scalars; with EQUIV_KRSS the point's
/// compliance for the resolved-shear equivalent K at the first leaf temperature.
void ResolvePointOnCrystal(FrontPointView& view, const FrontPoint& p, GrowthParams& gp, KTools::MaterialTable* materials)
{
    if (gp.crystallographic_ks) {
        const int material = PointMaterial(p, materials, "CRYSTALLOGRAPHIC_KS");
        const int n = p.Ks.Count();  // the rows of the view's SIF list
        for (int i = 0; i < n; ++i) {
            const KTools::Vec3D& k = p.Ks[i];
            // The largest double in the x component alone marks the whole K vector as missing.
            if (k.x == std::numeric_limits<double>::max()) {  // no value at this results step
                // A zero row is appended rather than skipped, so that row i of both tables still
                // belongs to results step i.
                view.firstTable.Append(KTools::Vec4D{});
                view.secondTable.Append(KTools::Vec4D{});
                continue;
            }
            const double temperature = i < p.Temp.Count() ? p.Temp[i] : 0.0;
            // The list holds a single K and temperature, so the largest-shear plane is found for
            // this step alone and not across the steps.
            ResolvedSifs::KTempItems items;
            items.Append({k, temperature});
            const ResolvedSifs::MaxDirResolved r = ResolvedSifs::MaxDirAtPoint(items, *materials, p.Axes, p.Coord, material);
            // Entries 0 to 3 of each result belong to the four planes; entry 4, read below,
            // belongs to the plane with the largest shear.
            view.firstTable.Append(KTools::Vec4D{r.shear[0], r.shear[1], r.shear[2], r.shear[3]});
            view.secondTable.Append(KTools::Vec4D{r.normal[0], r.normal[1], r.normal[2], r.normal[3]});
            // Reached only when step 0 has a K vector; otherwise the extra values stay as the view
            // brought them.
            if (i == 0) {
                view.extra[0] = r.shear[4];
                view.extra[1] = r.normal[4];
                view.extra[2] = r.angle[4];
                view.extra[3] = r.alpha[4];
            }
        }
    }
}

// Works on a state that need not be in the history. A view without a load-step map or SIF list is
// read as having empty ones, and result i belongs to leaf i.
KTools::List<double> LeafTemperaturesAt(const KTools::List<const LoadEvent*>& leaves, const KTools::Vec3D& position,
                                        const FrontPointView& view, const KTools::List<double>& pointTemperatures,
                                        const GrowthParams& gp)
{
    KTools::List<double> out;
    static const KTools::List<KTools::Vec3D> kNoSifs;
    const LoadStepMap empty;
    const LoadStepMap& map = view.loadStepMap != nullptr ? *view.loadStepMap : empty;
    const KTools::List<KTools::Vec3D>& sifs = view.sifs != nullptr ? *view.sifs : kNoSifs;
    for (const LoadEvent* leaf : leaves) {
        // Temperatures from files read their analysis on first use, which the event keeps.
        auto* event = const_cast<LoadEvent*>(leaf);
        out.Append(event->TemperatureAt(position, sifs, pointTemperatures, map, gp));
    }
    return out;
}

KTools::List<double> LeafTemperatures(const KTools::List<const LoadEvent*>& leaves, CrackGrowth& history, int step,
                                      int front, int point, const GrowthParams& gp)
{
    const FrontPointView view = history.GetPointView(step, front, point);
    const FrontPoint& p = history.Point(step, front, point);
    return LeafTemperaturesAt(leaves, p.Coord, view, p.Temp, gp);
}

// Looks sources up in temps, which holds the leaves, and writes new rows to tempsA and tempsB,
// which the caller puts back into temps afterwards. When both tables are used they must have equal
// length on entry, because one leafIndex serves both.
void BuildPairs(DynamicPairEvent& group, int point, double t, const FrontPointViewPair& view,
                const EventTemperatures& temps, const GrowthParams& gp, KTools::List<double>& tempsA,
                KTools::List<double>& tempsB, int pairOption, PairRows& pairTableA, PairRows& pairTableB, int pairFlag)
{
    // Decided once, before anything is appended: an empty state B table stays empty.
    const bool withB = tempsB.Count() > 0;
    EventPairList pairs;
    // The first child alone selects the method. In the two spectrum branches the group's other
    // children are not read, and neither are t, temps and pairFlag.
    LoadEvent* first = group.children.Count() > 0 ? group.children[0].get() : nullptr;
    LoadEventList paired;
    if (auto* multi = dynamic_cast<MultiSpectraEvent*>(first)) {
        RainflowMultiSpectra counter(*multi, view, gp);
        counter.pairOrder = 1;
        paired.Append(counter.ToSpectrumEvent(pairs, pairOption != 0, pairTableA, pairTableB));
    } else if (auto* spectrum = dynamic_cast<SpectrumEvent*>(first)) {
        RainflowSpectrum counter(*spectrum, view, gp);
        counter.pairOrder = 1;
        paired.Append(counter.ToSpectrumEvent(pairs, pairOption != 0, pairTableA, pairTableB));
    } else {
        RainflowMngr mngr;
        // Pairs the whole child list; pairOption and the two row tables play no part here.
        paired = mngr.DynamicPair(group.children, point, t, view, temps, gp, pairs, pairFlag != 0);
    }
    // Replaces the events left from the point prepared before.
    group.pairedEvents = std::move(paired);

    if (!group.hasTemperature) return;
    // Without a blend, state B reads the state A temperatures.
    const KTools::List<double>& stateB = temps.interpolate ? temps.b : temps.a;
    for (int i = 0; i < group.pairedEvents.Count(); ++i) {
        LoadEvent& e = *group.pairedEvents[i];
        // Taken before the append below, so it is the row about to be added: with three leaves the
        // first paired event gets 3, the next one 4.
        e.leafIndex = tempsA.Count();
        // Pair i describes paired event i; where the list is shorter, both ends are null and their
        // lookups give the mark.
        const LoadEvent* atMin = i < pairs.Count() ? pairs[i].first : nullptr;
        const LoadEvent* atMax = i < pairs.Count() ? pairs[i].second : nullptr;
        double a = kNoTemperature, b = kNoTemperature;
        switch (group.tempSource) {
        case LoadEvent::CONSTANT: a = b = group.constTemp; break;
        case LoadEvent::T_AT_KMIN:
            a = SourceTemperature(atMin, temps.a);
            b = SourceTemperature(atMin, stateB);
            break;
        case LoadEvent::T_AT_KMAX:
            a = SourceTemperature(atMax, temps.a);
            b = SourceTemperature(atMax, stateB);
            break;
        case LoadEvent::INTERPOLATE: {
            // The weight runs from the Kmin event at 0 to the Kmax event at 1. With w = 0.25, 100
            // at Kmin and 300 at Kmax, the result is 0.75 * 100 + 0.25 * 300 = 150.
            const double w = group.interpParam;
            a = (1.0 - w) * SourceTemperature(atMin, temps.a) + w * SourceTemperature(atMax, temps.a);
            b = (1.0 - w) * SourceTemperature(atMin, stateB) + w * SourceTemperature(atMax, stateB);
            break;
        }
        default:
            // A source that gives paired events no temperature still fills their place, so no
            // paired event reads past the table.
            break;
        }
        tempsA.Append(a);
        if (withB) tempsB.Append(b);
    }
}

void PrepareDynamicPairs(FatigueLoadSchedule& schedule, int point, double t, const FrontPointViewPair& view,
                         const EventTemperatures& temps, const GrowthParams& gp, KTools::List<double>& tempsA,
                         KTools::List<double>& tempsB, int pairOption, PairRows& pairTableA, PairRows& pairTableB,
                         int pairFlag)
{
    // The tables keep growing from group to group, so the indices of a later group continue after
    // those of an earlier one.
    FatigueLoadSchedule::NodeWalker walk(schedule.root.get(), 0);
    for (walk.Start(); walk.Valid(); walk.Next()) {
        if (auto* group = dynamic_cast<DynamicPairEvent*>(walk.Current()))
            BuildPairs(*group, point, t, view, temps, gp, tempsA, tempsB, pairOption, pairTableA, pairTableB, pairFlag);
    }
}

void PrepareFrontPointEvaluation(FatigueLoadSchedule& schedule, int step, int front, int point, CrackGrowth& history,
                                 GrowthParams& gp, KTools::MaterialTable* materials, FrontPointViewPair& view,
                                 EventTemperatures& temps, int pairOption, PairRows& pairTableA, PairRows& pairTableB,
                                 int pairFlag)
{
    // Resolving on the crystal appends rows, so a reused view has to be emptied first or the rows
    // of the previous point would stay in front.
    view = FrontPointViewPair();
    // The view points into the history, for instance at the point's K list, so the history must
    // outlive it and the point must stay in place.
    view.first = history.GetPointView(step, front, point);
    const FrontPoint& p = history.Point(step, front, point);
    ResolvePointOnCrystal(view.first, p, gp, materials);
    KTools::List<const LoadEvent*> leaves;
    const bool hasPairs = schedule.CollectLeafEvents(leaves);
    KTools::List<double> tempsA = LeafTemperatures(leaves, history, step, front, point, gp);
    temps = EventTemperatures();
    // Pairing looks up the leaf temperatures here, so they are set before it runs and replaced by
    // the extended table after it.
    temps.a = tempsA;
    PrepareKrss(p, gp, materials, tempsA);
    if (hasPairs) {
        KTools::List<double> tempsB;
        PrepareDynamicPairs(schedule, point, 0.0, view, temps, gp, tempsA, tempsB, pairOption, pairTableA, pairTableB,
                            pairFlag);
        temps.a = tempsA;
    }
}

void PrepareFrontPointBlend(FatigueLoadSchedule& schedule, int step, int front, int point, double t,
                            const KTools::Vec3D& positionB, const FrontPointView& viewB,
                            const KTools::List<double>& pointTemperaturesB, CrackGrowth& history, GrowthParams& gp,
                            KTools::MaterialTable* materials, FrontPointViewPair& view, EventTemperatures& temps)
{
    view = FrontPointViewPair();
    view.first = history.GetPointView(step, front, point);
    const FrontPoint& p = history.Point(step, front, point);
    ResolvePointOnCrystal(view.first, p, gp, materials);
    // State B is used as given: the crystal step above fills the resolved tables of state A only.
    view.second = viewB;
    view.interpolate = true;
    KTools::List<const LoadEvent*> leaves;
    const bool hasPairs = schedule.CollectLeafEvents(leaves);
    KTools::List<double> tempsA = LeafTemperatures(leaves, history, step, front, point, gp);
    KTools::List<double> tempsB = LeafTemperaturesAt(leaves, positionB, viewB, pointTemperaturesB, gp);
    temps = EventTemperatures();
    temps.a = tempsA;
    temps.b = tempsB;
    temps.interpolate = true;
    // The blend has one compliance, taken with the point, axes and first leaf temperature of state
    // A.
    PrepareKrss(p, gp, materials, tempsA);
    if (hasPairs) {
        PairRows table;
        // With the pair option at 0 no rows are wanted, so one local table stands in for both
        // outputs and is dropped.
        PrepareDynamicPairs(schedule, point, t, view, temps, gp, tempsA, tempsB, 0, table, table, 0);
        temps.a = tempsA;
        temps.b = tempsB;
    }
}
