#pragma once
// What the grow-one-step wizard hands back after Finish, free of any toolkit: the step values
// from the display page's increment, scale node, cycles and growth factors.
#include "gui/growth_plan/models/growth_extensions.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"

namespace GrowNowResults {

/// Writes into `out` (the caller's step values, otherwise kept): the distance step from
/// `extension`, except for user growth points, where `extension` is the user extension scale
/// and the distance step stays; the scale node; the cycle step; the front multipliers from the
/// growth factors (GrowthFactorHandOver::Multipliers).
void StepValues(const GrowthParams& params, double extension, double scaleNode, double cycles,
                const GrowthFactorList& factors, GrowthVariables& out);

}  // namespace GrowNowResults
