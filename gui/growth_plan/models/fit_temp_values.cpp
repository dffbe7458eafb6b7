/*
 * Converts growth parameters and front multipliers into the page's choices and per-front factors,
 * and turns the factors back into multipliers; nothing is kept between calls.
 */
#include "gui/growth_plan/models/fit_temp_values.hpp"

#include "gui/growth_plan/models/front_profile_files.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/load_event.hpp"

namespace FitTempValues {

ExtensionChoices ChoicesOf(const GrowthParams& params)
{
    ExtensionChoices out;
    if (params.growth_type != GrowthParams::GrowthType::SUBCRITICAL || !params.load_schedule_data) return out;
    const LoadEvent* root = params.load_schedule_data->root.get();
    // A schedule without a root has no event tree to search, so both choices stay false.
    if (root == nullptr) return out;
    out.cycles = GrowthExtensions::HasCyclicLeaf(root);
    out.time = GrowthExtensions::HasTimedLeaf(root);
    return out;
}

GrowthFactorList InitialFactors(int fronts)
{
    GrowthFactorList out;
    // The loop bound never drops below 1, so 0 or a negative count still yields one growing entry.
    for (int f = 0; f < (fronts > 1 ? fronts : 1); ++f) out.Append(GrowthFactor{true, 1.0});
    return out;
}

GrowthFactorList FactorsOf(const KTools::List<double>& multipliers, int fronts)
{
    // The call needs this output argument; its result is dropped here.
    bool changed = false;
    return GrowthExtensions::FactorsFromMultipliers(multipliers, fronts, changed);
}

KTools::List<double> MultipliersOf(const GrowthFactorList& factors)
{
    // Entry i of both lists must describe the same front, so they are filled together.
    KTools::List<bool> grow;
    KTools::List<double> values;
    for (const GrowthFactor& f : factors) {
        grow.Append(f.grow);
        values.Append(f.factor);
    }
    return GrowthFactorHandOver::Multipliers(grow, values);
}

}  // namespace FitTempValues
