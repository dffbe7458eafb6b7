#pragma once
// The fatigue step evaluation behind the growth status checks, and the text of the fatigue
// status table: per crack-front point its position, the total growth of the step and, for each
// load pair, its maximum and minimum events, Kmax, Kmin, temperature, da/dN, da and repeats,
// tab-separated under one header of ten columns per pair.
#include <iosfwd>

#include "fracture/growth/growth_predictor.hpp"
#include "ktools/base/list.hpp"

namespace KCore {

class KELCore;

/// The fatigue step evaluation of crack step index `step` with the core's growth parameters and
/// variables (defaults where it has none) over the material table of its current model: the
/// per-point data into `points`; answers the status 0 normal, 1 critical or 2 threshold. Nothing
/// of the core but the parameters' evaluation state changes.
int EvaluateFatigueStep(KELCore& core, int step, int debugPlotPairs, KTools::List<FatigueGrowthData>& points);

/// The header (as many groups of ten columns as the point with the most pairs has) and one line
/// per point, numbers in the stream's default format. The stream should be in the "C" locale.
void WriteFatigueStatusLines(std::ostream& out, const KTools::List<FatigueGrowthData>& points);

}  // namespace KCore
