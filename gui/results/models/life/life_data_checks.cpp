/*
 * Gates a life integration on its input data: temperatures are confirmed first for a model that
 * needs them, then yield stresses are written into the history's front points. Each stage stops at
 * the first gap, and the caller's LifeBox is filled only on failure. The temperature stage only
 * reads, while the yield stage changes points in place and marks them with the kYS bit, by which a
 * later run recognises a step as done.
 */
#include "gui/results/models/life/life_data_checks.hpp"

#include "ktools/numeric/interp_func.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/history/crack_growth.hpp"

namespace {

// An event whose type matches any of these bits is passed over by the temperature walk, so its own
// temperature fields are not looked at.
constexpr int kSkippedTypes = LoadEvent::kSchedule | LoadEvent::kDynamicPair | LoadEvent::kLowCycleReversal |
                              LoadEvent::kConstAmpHighCycle | LoadEvent::kResonanceBlossom;

// The first point of a front stands for the whole front, and one front with the kTemp bit is
// enough. An empty history answers false before steps[-1], the last step, is read.
bool LastStepHasFrontTemperature(const CrackGrowth& history)
{
    if (history.steps.Count() == 0) return false;
    const CrackStep& last = history.steps[-1];
    for (int f = 0; f < last.fronts.Count(); ++f) {
        const CrackFront& front = last.fronts[f];
        if (front.points.Count() > 0 && (front.points[0].mask & FrontPoint::kTemp) != 0) return true;
    }
    return false;
}

}  // namespace

bool ScheduleHasTemperatures(const FatigueLoadSchedule& schedule, const CrackGrowth& history)
{
    const bool frontTemps = LastStepHasFrontTemperature(history);
    FatigueLoadSchedule::NodeWalker walk(schedule.root.get(), 0);
    for (walk.Start(); walk.Valid(); walk.Next()) {
        const LoadEvent* event = walk.Current();
        if ((event->typeBit & kSkippedTypes) != 0) continue;
        if (!event->hasTemperature) return false;
        // Every other source, NO_TEMP included, relies on temperatures stored at the front.
        if (event->tempSource == LoadEvent::CONSTANT || event->tempSource == LoadEvent::FILE) continue;
        if (!frontTemps) return false;
    }
    return true;
}

bool FillYieldStresses(CrackGrowth& history, const CrackGrowthRate& model, const std::function<SurfaceDepth()>& depth,
                       LifeBox& failure)
{
    const KTools::List<KTools::UPair<double>> table = model.YieldStressTable();
    SurfaceDepth depthOf;
    bool depthAsked = false;
    KTools::InterpFunc byDepth;
    for (int i = 0; i < table.Count(); ++i) byDepth.SetValue(table[i].first, table[i].second);
    for (int s = 0; s < history.steps.Count(); ++s) {
        CrackStep& step = history.steps[s];
        // One point decides for the whole step. A step without fronts or points is not skipped and
        // still has to pass the table checks below.
        if (step.fronts.Count() > 0 && step.fronts[0].points.Count() > 0 &&
            (step.fronts[0].points[0].mask & FrontPoint::kYS) != 0)
            continue;
        // Tested inside the loop, so an empty table is an error only once some step lacks its
        // values.
        if (table.Count() == 0) {
            failure = {LifeBox::Error, "No Yield Stress Data",
                       "Life integration cannot be performed because\nthe growth model requires yield stress "
                       "data,\nand no yeild stress data has been defined for\nthe model."};
            return false;
        }
        // The flag limits the request to one call over all steps, even when it yields nothing; a
        // single pair never asks.
        if (table.Count() > 1 && !depthAsked) {
            depthAsked = true;
            if (depth) depthOf = depth();
        }
        if (table.Count() > 1 && !depthOf) {
            failure = {LifeBox::Error, "No Geometry Data",
                       "Life integration cannot be performed because\nthe growth model requires geometry "
                       "data,\nand no geometry information is available to\nuse to interpolate to find the "
                       "yield stress\nas a function of depth from a surface."};
            return false;
        }
        for (int f = 0; f < step.fronts.Count(); ++f)
            for (int p = 0; p < step.fronts[f].points.Count(); ++p) {
                FrontPoint& point = step.fronts[f].points[p];
                // A single pair must not reach depthOf, which is still empty in that case.
                point.YS = table.Count() == 1 ? table[0].second : byDepth.Evaluate(depthOf(point.Coord));
                point.mask |= FrontPoint::kYS;
            }
    }
    return true;
}

bool CheckLifeData(CrackGrowth& history, const CrackGrowthRate& model, const FatigueLoadSchedule* schedule,
                   const std::function<SurfaceDepth()>& depth, LifeBox& failure)
{
    // The null test comes first because the schedule is dereferenced next; a null schedule matters
    // only to a model that needs temperatures.
    if (model.NeedsTemperature() && (schedule == nullptr || !ScheduleHasTemperatures(*schedule, history))) {
        failure = {LifeBox::Error, "No Temperature Data",
                   "Life integration cannot be performed because\nthe growth model requires temperature "
                   "data,\nand no temperature data has been defined for\nthis model, nor are constant "
                   "temperatures\nspecified for all load schedule events."};
        return false;
    }
    if (model.NeedsYieldStress() && !FillYieldStresses(history, model, depth, failure)) return false;
    return true;
}
