#pragma once
// The text of the fatigue status table: per crack-front point its position, the total growth of
// the step and, for each load pair, its maximum and minimum events, Kmax, Kmin, temperature,
// da/dN, da and repeats, tab-separated under one header of ten columns per pair.
#include <iosfwd>

#include "fracture/growth/growth_predictor.hpp"
#include "ktools/base/list.hpp"

namespace KCore {

/// The header (as many groups of ten columns as the point with the most pairs has) and one line
/// per point, numbers in the stream's default format. The stream should be in the "C" locale.
void WriteFatigueStatusLines(std::ostream& out, const KTools::List<FatigueGrowthData>& points);

}  // namespace KCore
