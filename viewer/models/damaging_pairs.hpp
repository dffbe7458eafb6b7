#pragma once
// The most damaging load pairs of every crack-front point: of the fatigue events the growth
// integration reports for a point, the low-cycle and the high-cycle event that extended the
// crack most, named by their load steps, with their stress-intensity range over the threshold.
#include "fracture/growth/growth_predictor.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "viewer/models/crack_post.hpp"

namespace Viewer {

/// One side's identifier: "%d" of the load step, or "%d(%d)" with a positive sub-number.
KTools::String FormatPairSide(int loadStep, int subNumber);
/// The LCF pair name of an event: the minimum side, " - ", the maximum side.
KTools::String FormatPairName(const FatigueGrowthData::FatigueEventData& event);
/// One record per front point, in order. An event is LCF when either side is of type 1; the
/// first of equal extensions stays chosen; a zero threshold range gives the ratio 0.
KTools::List<CrackPost::DamagingPairs> SelectDamagingPairs(const KTools::List<FatigueGrowthData>& fatigueData);

}  // namespace Viewer
