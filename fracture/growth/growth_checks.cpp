/*
 * Decides before a growth step whether the data behind the rate model is present, and fills in
 * step sizes. CheckGrowthData returns at the first missing item: temperatures are looked at before
 * yield stresses, and yield stresses are written into the points of the last crack step on the
 * way. The step-size functions share StepField, which maps the step type to one field of
 * GrowthVariables, so a further step type has to be added there. In those fields zero stands for
 * "not set yet".
 */
#include "fracture/growth/growth_checks.hpp"

#include <algorithm>

#include "ktools/numeric/interp_func.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "records/history/crack_growth.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/growth/load_event.hpp"

namespace {

// Null when there is no step, the last step has no front, or its first front has no points; index
// -1 counts from the end of the list.
const FrontPoint* FirstPointOfLastStep(const CrackGrowth& growth) {
    if (growth.steps.Count() == 0) return nullptr;
    const CrackStep& last = growth.steps[-1];
    if (last.fronts.Count() == 0 || last.fronts[0].points.Count() == 0) return nullptr;
    return &last.fronts[0].points[0];
}

// Walks the schedule's events and stops at the first one that lacks what a temperature-dependent
// model needs. No schedule at all counts as ready.
int TemperatureStatus(const GrowthParams& params, const CrackGrowth& growth) {
    if (!params.load_schedule_data) return kGrowthDataReady;
    constexpr int kSkipped = LoadEvent::kSchedule | LoadEvent::kDynamicPair | LoadEvent::kLowCycleReversal |
                             LoadEvent::kConstAmpHighCycle | LoadEvent::kResonanceBlossom;
    FatigueLoadSchedule::NodeWalker walk(params.load_schedule_data->root.get(), 2);
    for (walk.Start(); walk.Valid(); walk.Next()) {
        const LoadEvent* e = walk.Current();
        // Containers and these event kinds pass without a temperature test; the remaining kinds
        // must declare a temperature.
        if ((e->typeBit & kSkipped) != 0) continue;
        if (!e->hasTemperature) return kEventNotTemperatureDependent;
        if (e->tempSource == LoadEvent::CONSTANT || e->tempSource == LoadEvent::FILE) continue;
        // Reached when the temperature has to come from the front itself. The first point stands
        // for the whole front, so its mask bit decides for all points.
        const FrontPoint* first = FirstPointOfLastStep(growth);
        if (first == nullptr || (first->mask & FrontPoint::kTemp) == 0) return kNoFrontTemperatures;
    }
    return kGrowthDataReady;
}

void SetYieldStress(FrontPoint& p, double value) {
    p.mask |= FrontPoint::kYS;
    p.YS = value;
}

// A reference has to be returned even for an unsupported type, so the default case hands out
// dist_step as a placeholder. Callers must test `known` before they read or write the result.
double& StepField(int type, GrowthVariables& v, bool& known) {
    known = true;
    switch (type) {
    case GrowthParams::ExtensionType::DIST: return v.dist_step;
    case GrowthParams::ExtensionType::CYCLES: return v.cycles_step;
    case GrowthParams::ExtensionType::TIME: return v.time_step;
    case GrowthParams::ExtensionType::PASSES: return v.passes_step;
    default: known = false; return v.dist_step;
    }
}

}  // namespace

int CheckGrowthData(GrowthParams& params, const SurfacePatches* surface, CrackGrowth& growth) {
    if (params.growth_type != GrowthParams::GrowthType::SUBCRITICAL) return kGrowthDataReady;
    const CrackGrowthRate* rates = params.current_growth_model;
    if (rates == nullptr) return kGrowthDataReady;
    if (rates->NeedsTemperature()) {
        const int status = TemperatureStatus(params, growth);
        if (status != kGrowthDataReady) return status;
    }
    if (!rates->NeedsYieldStress()) return kGrowthDataReady;
    const FrontPoint* first = FirstPointOfLastStep(growth);
    // A yield stress on the first point is taken as proof that the whole step has them, so
    // existing values are not overwritten.
    if (first != nullptr && (first->mask & FrontPoint::kYS) != 0) return kGrowthDataReady;
    KTools::List<KTools::UPair<double>> table = rates->YieldStressTable();
    if (table.Count() == 0) return kNoYieldStress;
    if (growth.steps.Count() == 0) return kGrowthDataReady;
    CrackStep& last = growth.steps[-1];
    // A single pair means a constant yield stress: its depth is ignored and no surface is needed.
    if (table.Count() == 1) {
        for (int f = 0; f < last.fronts.Count(); ++f)
            for (int k = 0; k < last.fronts[f].points.Count(); ++k)
                SetYieldStress(last.fronts[f].points[k], table[0].second);
        return kGrowthDataReady;
    }
    if (surface == nullptr || surface->Count() == 0) return kNoYieldStress;

    KTools::SearchTreeSpline tree;
    for (auto it = surface->Begin(); it.Valid(); it.Next()) {
        // Null patches are skipped before the dereference. Both containers of the tree get the
        // same keys and must be complete before Rebuild.
        if (!it.Value()) continue;
        tree.patches.Insert(it.Key(), *it.Value());
        tree.ids.Append(it.Key());
    }
    tree.Rebuild();
    bool increasing = true;
    // Equal depths count as ordered, and the stable sort keeps their given order, so the later of
    // two pairs with the same depth is also the later one handed to byDepth.
    for (int i = 1; i < table.Count(); ++i) increasing = increasing && table[i - 1].first <= table[i].first;
    if (!increasing)
        std::stable_sort(&table[0], &table[0] + table.Count(),
                         [](const KTools::UPair<double>& a, const KTools::UPair<double>& b) { return a.first < b.first; });
    KTools::InterpFunc byDepth;
    for (int i = 0; i < table.Count(); ++i) byDepth.SetValue(table[i].first, table[i].second);
    for (int f = 0; f < last.fronts.Count(); ++f) {
        for (int k = 0; k < last.fronts[f].points.Count(); ++k) {
            FrontPoint& p = last.fronts[f].points[k];
            KTools::Vec3D closest = p.Coord;
            KTools::List<KTools::Vec3D> normals;
            if (!tree.FindClosestPoints(p.Coord, closest, normals)) return kNoYieldStress;
            // The depth is the straight distance from the point to the closest surface point.
            SetYieldStress(p, byDepth.Evaluate((p.Coord - closest).Length()));
        }
    }
    return kGrowthDataReady;
}

bool EnsureStepSize(const GrowthParams& params, GrowthVariables& variables, double d) {
    bool known = false;
    double& field = StepField(params.extension_type, variables, known);
    // An unsupported step type has nothing to set and so reports success; a field that already
    // holds a size is kept.
    if (!known || field != 0.0) return true;
    if (d == 0.0) return false;
    field = d;
    return true;
}

double* StepSizeField(const GrowthParams& params, GrowthVariables& variables) {
    bool known = false;
    double& field = StepField(params.extension_type, variables, known);
    return known ? &field : nullptr;
}

void ApplyStepSchedule(int n, const GrowthParams& params, const StepSizeSchedule& schedule,
                       GrowthVariables& variables) {
    // Steps 0 and 1 both use the first size. With start 1.0 and increment 0.5, step 4 gives m = 3
    // and a size of 2.5.
    const int m = n > 0 ? n - 1 : 0;
    double x = 0.0;
    switch (schedule.kind) {
    case 0:
    case 3: x = schedule.value; break;
    case 1: x = schedule.start + m * schedule.increment; break;
    case 2:
        if (schedule.table.Count() == 0) return;  // no size to take
        // Steps past the end of the table repeat its last size; the empty-table return above keeps
        // this index from becoming -1.
        x = schedule.table[std::min(m, schedule.table.Count() - 1)];
        break;
    default: x = 0.0; break;
    }
    bool known = false;
    double& field = StepField(params.extension_type, variables, known);
    if (known) field = x;
}
