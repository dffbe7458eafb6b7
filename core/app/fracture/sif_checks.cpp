/*
 * Refuses computed stress intensity factors by throwing ExceptionBase when a front point lacks
 * them or when they vanish along a whole front in a loaded step. CheckFrontSifs goes over the
 * results steps twice: the first pass demands a K at each point and finds the largest, the second
 * measures each front against it. To tell which steps are loaded, StepCarriesLoad hands each
 * condition of nonzero scale to ConditionLoads, which decides by type and, where numbers matter,
 * looks at them through SomeValue and ValueTable. The model, results and crack step are only read.
 */
#include "core/app/fracture/sif_checks.hpp"

#include <algorithm>
#include <cmath>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "records/base/file_read_error.hpp"

namespace KCore {

namespace {

using KTools::FemModel;
using KTools::String;
using BoundCond = FemModel::BoundCond;

// The value table a condition takes its per-id values from, or null when it has one value.
const KTools::Dict<int, double>* ValueTable(const FemModel& model, const BoundCond& bc)
{
    if (bc.hasTable == 0 || bc.tableIndex < 0) return nullptr;
    const FemModel::IdSet* set = nullptr;
    if (bc.targetKind == BoundCond::kTargetNodeSet) set = model.FindNodeSetById(bc.targetId);
    if (bc.targetKind == BoundCond::kTargetSurfSet) set = model.FindSurfSet(bc.targetId);
    if (bc.targetKind == BoundCond::kTargetElemSet) set = model.elemSets.Lookup(bc.targetId);
    // An unknown set or an index past its tables also gives null, so the caller falls back to the
    // condition's single value.
    if (set == nullptr || bc.tableIndex >= set->valueTables.Count()) return nullptr;
    return &set->valueTables[bc.tableIndex];
}

// Whether some value of the condition (its one value, its value table, its per-id lists)
// satisfies `differs`.
template <class Differs>
bool SomeValue(const FemModel& model, const BoundCond& bc, const Differs& differs)
{
    // A table replaces value[0], which is then not looked at; an empty table contributes no value.
    // The per-id lists below are tested in either case.
    if (const KTools::Dict<int, double>* table = ValueTable(model, bc)) {
        for (auto it = table->Begin(); it.Valid(); it.Next())
            if (differs(it.Value())) return true;
    } else if (differs(bc.value[0])) {
        return true;
    }
    for (auto it = bc.realLists.Begin(); it.Valid(); it.Next())
        for (const double v : it.Value())
            if (differs(v)) return true;
    for (auto it = bc.vectorLists.Begin(); it.Valid(); it.Next())
        for (const KTools::Vec3D& v : it.Value())
            if (differs(v.x) || differs(v.y) || differs(v.z)) return true;
    return false;
}

bool ConditionLoads(const FemModel& model, const BoundCond& bc, bool referenceKnown, double reference)
{
    const auto nonzero = [](double v) { return v != 0.0; };
    switch (bc.type) {
    case BoundCond::kElecPot:
    case BoundCond::kElecPotTable: return false;
    case BoundCond::kDisp:
    // With no component selected nothing is prescribed, whatever the values say.
    case BoundCond::kDispTable: return bc.components != 0 && SomeValue(model, bc, nonzero);
    case BoundCond::kTempTable:
    case BoundCond::kTemp:
    case BoundCond::kSurfTempTable:
    case BoundCond::kSurfTemp: {
        if (!referenceKnown) return false;
        // Relative tolerance with a floor: for a reference of 20 a difference up to 2e-8 is
        // round-off, and for a reference of 0 the limit is 1e-9 rather than 0.
        const double allowed = 1e-9 * std::max(1.0, std::fabs(reference));
        return SomeValue(model, bc, [&](double v) { return std::fabs(v - reference) > allowed; });
    }
    // A function's values are not evaluated here, so it counts as a change as soon as there is a
    // reference to differ from.
    case BoundCond::kTempFunc: return referenceKnown;
    case BoundCond::kDispFunc:
    case BoundCond::kForceFunc:
    case BoundCond::kMomentFunc:
    case BoundCond::kPressFunc:
    case BoundCond::kTractFunc:
    case BoundCond::kInertiaFunc:
    case BoundCond::kSubmodDisp:
    case BoundCond::kSubmodPress: return true;
    case BoundCond::kBody:
    case BoundCond::kAccel:
    case BoundCond::kOmega:
    case BoundCond::kCoriolis:
        // A magnitude and a direction: a zero magnitude is no load whatever the direction.
        return bc.value[0] != 0.0 || !bc.tableName.IsEmpty();
    default: break;
    }
    // Types without a case of their own arrive here; a number outside the known range is no load.
    if (bc.type < BoundCond::kFirstType || bc.type > BoundCond::kLastType) return false;
    // Forces, moments, pressures, tractions and crack-face loads.
    return !bc.tableName.IsEmpty() || bc.function != nullptr || SomeValue(model, bc, nonzero);
}

// One component that is NaN, infinite or kNoValue makes the whole K missing.
bool Missing(const KTools::Vec3D& k)
{
    const auto bad = [](double v) { return !std::isfinite(v) || v == kNoValue; };
    return bad(k.x) || bad(k.y) || bad(k.z);
}

double Largest(const KTools::Vec3D& k) { return std::max({std::fabs(k.x), std::fabs(k.y), std::fabs(k.z)}); }

String StepName(int loadStep, int substep, const LoadStepMap& map)
{
    String name = "load step " + String(loadStep);
    // The substep is named only when the load step has several. The range test comes first so that
    // NumSubSteps is asked only about steps in the map.
    if (loadStep >= 1 && loadStep <= map.NumLoadSteps() && map.NumSubSteps(loadStep) > 1)
        name += " substep " + String(substep);
    return name;
}

String PointName(int front, int point, const FrontPoint& p)
{
    String name = "point " + String(point) + " of front " + String(front);
    if ((p.mask & FrontPoint::kNodeId) != 0) name += " (node " + String(p.NodeId) + ")";
    return name;
}

}  // namespace

bool StepCarriesLoad(const FemModel& model, const LoadStepMap& map, int loadStep, bool referenceKnown,
                     double referenceTemperature)
{
    if (loadStep >= 1 && loadStep <= map.NumLoadSteps() && map.IsTractionStep(loadStep)) return true;
    const FemModel::LoadStep* step = loadStep >= 1 ? model.GetLoadStep(loadStep) : nullptr;
    if (step == nullptr) return false;
    for (int i = 0; i < step->conditionIds.Count(); ++i) {
        // A condition without a matching scale counts in full: with two ids and one scale, the
        // second gets 1.0.
        const double scale = i < step->conditionScales.Count() ? step->conditionScales[i] : 1.0;
        if (scale == 0.0) continue;
        const BoundCond* bc = step->GetBoundCond(i);
        if (bc != nullptr && ConditionLoads(model, *bc, referenceKnown, referenceTemperature)) return true;
    }
    return false;
}

void CheckFrontSifs(const FemModel& model, const KTools::FemResults& results, const CrackStep& step,
                    const LoadStepMap& map, int frontCount, bool referenceKnown, double referenceTemperature)
{
    const int fronts = std::min(frontCount, step.fronts.Count());
    const KTools::List<KTools::UPair<int>> steps = map.GetStepList();
    KTools::List<bool> solved;
    // solved[i] belongs to steps[i], and i also indexes each point's Ks. Steps without
    // displacements are skipped in both passes.
    for (const KTools::UPair<int>& s : steps)
        solved.Append(!results.StepLacksDisplacement(0, KTools::FemResults::kDisplacement, {s.first, s.second}));
    double largest = 0.0;
    for (int f = 0; f < fronts; ++f) {
        const KTools::List<FrontPoint>& points = step.fronts[f].points;
        for (int p = 0; p < points.Count(); ++p) {
            for (int i = 0; i < steps.Count(); ++i) {
                if (!solved[i]) continue;
                // The mask bit alone is not enough, as the list may be shorter than the step list;
                // the length test also guards the Ks[i] read that follows.
                const bool has = (points[p].mask & FrontPoint::kKs) != 0 && i < points[p].Ks.Count();
                if (!has || Missing(points[p].Ks[i]))
                    throw ExceptionBase(kFrontPointWithoutK, PointName(f, p, points[p]) + ", " +
                                                                 StepName(steps[i].first, steps[i].second, map) +
                                                                 ": the computation gave no K there");
                largest = std::max(largest, Largest(points[p].Ks[i]));
            }
        }
    }
    // The limit needs the largest K of all fronts and steps, hence the separate second pass. With
    // a largest K of 50 it is 5e-8, so 5e-11 is zero and 5e-5 stands. If every K is 0 the limit is
    // 0, and the <= below still finds the fronts zero.
    const double zero = kZeroKFraction * largest;
    for (int i = 0; i < steps.Count(); ++i) {
        if (!solved[i] || !StepCarriesLoad(model, map, steps[i].first, referenceKnown, referenceTemperature)) continue;
        for (int f = 0; f < fronts; ++f) {
            const KTools::List<FrontPoint>& points = step.fronts[f].points;
            // A front without points is not reported. Ks[i] can be read unchecked in the loop
            // because the first pass has thrown for any point lacking it in a solved step.
            bool allZero = points.Count() > 0;
            for (int p = 0; allZero && p < points.Count(); ++p) allZero = Largest(points[p].Ks[i]) <= zero;
            if (allZero)
                throw ExceptionBase(kLoadsMissTheCrack,
                                    StepName(steps[i].first, steps[i].second, map) + ": K is zero at every point of front " +
                                        String(f) +
                                        " although the step is loaded: its loads did not reach the crack (a coupling "
                                        "or tie the solve ignored?)");
        }
    }
}

}  // namespace KCore
