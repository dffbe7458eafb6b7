/*
 * Counts the crack steps by the flags of each step's first front point, and evaluates one load
 * event at the first point of step 0. The evaluation copies the history and the parameters, finds
 * the copied schedule's counterpart of the caller's event, prepares the working values and only
 * then evaluates that leaf. Input that gives nothing to evaluate, and a standard exception on the
 * way, both yield a default record.
 */
#include "gui/results/models/views/growth_dialog_data.hpp"

#include <exception>

#include "fracture/growth/front_point_context.hpp"
#include "records/base/front_point_view.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"

namespace {

// `step` must be a valid index; a step without fronts or points counts as lacking the flag.
bool FirstPointHas(const CrackGrowth& history, int step, int bit)
{
    const CrackStep& s = history.steps[step];
    if (s.fronts.Count() == 0 || s.fronts[0].points.Count() == 0) return false;
    return (s.fronts[0].points[0].mask & bit) != 0;
}

int CountSteps(const CrackGrowth& history, int bit)
{
    // A gap ends the count: flags set, set, missing, set give 2.
    int n = 0;
    while (n < history.steps.Count() && FirstPointHas(history, n, bit)) ++n;
    return n;
}

}  // namespace

int GrowthStepCount(const CrackGrowth& history)
{
    const int withSifs = CountSteps(history, FrontPoint::kKs);
    return withSifs > 0 ? withSifs : CountSteps(history, FrontPoint::kGs);
}

LoadEvent::PointLoading EvaluateGrowthEvent(const LoadEvent* event, const GrowthParams* params,
                                            const CrackGrowth* history, KTools::MaterialTable* materials)
{
    LoadEvent::PointLoading out;
    if (event == nullptr || params == nullptr || !params->load_schedule_data || history == nullptr) return out;
    if (history->steps.Count() == 0 || history->FrontPointCount(0, 0) == 0) return out;
    try {
        CrackGrowth work(*history);
        // The preparation fills working values into the parameters and their schedule's events.
        GrowthParams gp(*params);
        // The copy's leaves have other addresses, so the caller's event is matched in its own
        // schedule and its position picks the leaf here.
        const KTools::List<KTools::Pair<int, const LoadEvent*>> given = params->load_schedule_data->GetLeafEvents();
        const KTools::List<KTools::Pair<int, const LoadEvent*>> own = gp.load_schedule_data->GetLeafEvents();
        const LoadEvent* leaf = nullptr;
        for (int i = 0; i < given.Count() && i < own.Count(); ++i)
            if (given[i].second == event) leaf = own[i].second;
        if (leaf == nullptr) return out;
        FrontPointViewPair view;
        EventTemperatures temps;
        PairRows tableA, tableB;
        PrepareFrontPointEvaluation(*gp.load_schedule_data, 0, 0, 0, work, gp, materials, view, temps, 0, tableA,
                                    tableB, 0);
        // The leaf belongs to the copy's schedule, which this evaluation owns.
        const_cast<LoadEvent*>(leaf)->Evaluate(out, 0.0, view, temps, 0, gp);
    } catch (const std::exception&) {
        // An exception may come after `out` was partly filled, so it is reset.
        out = LoadEvent::PointLoading();
    }
    return out;
}
