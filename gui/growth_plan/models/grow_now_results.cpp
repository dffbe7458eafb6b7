/*
 * Copies the increment, scale node, cycles and growth factors into the caller's step record as
 * given, with no range checks or defaults.
 */
#include "gui/growth_plan/models/grow_now_results.hpp"

#include "gui/growth_plan/models/front_profile_files.hpp"

namespace GrowNowResults {

void StepValues(const GrowthParams& params, double extension, double scaleNode, double cycles,
                const GrowthFactorList& factors, GrowthVariables& out)
{
    // The same argument fills one of two fields: for user points 2.0 becomes the scale and an
    // earlier dist_step of 0.125 survives.
    if (params.growth_type == GrowthParams::GrowthType::USER_POINTS)
        out.user_ext_scale = extension;
    else
        out.dist_step = extension;
    out.scale_node = scaleNode;
    out.cycles_step = cycles;
    // Two parallel lists: entry i of both must describe the same front.
    KTools::List<bool> grow;
    KTools::List<double> values;
    for (int i = 0; i < factors.Count(); ++i) {
        grow.Append(factors[i].grow);
        values.Append(factors[i].factor);
    }
    out.front_mult = GrowthFactorHandOver::Multipliers(grow, values);
}

}  // namespace GrowNowResults
