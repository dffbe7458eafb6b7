#pragma once
// The most damaging load pairs of every crack-front point: of the fatigue events the growth
// integration reports for a point, the low-cycle and the high-cycle event that extended the
// crack most, named by their load steps, with their stress-intensity range over the threshold.
#include "fracture/growth/growth_predictor.hpp"
#include "ktools/fem/fem_model.hpp"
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

/// The pair lists of every crack step of one database: its growth sections re-read and each
/// step whose first point carries stress intensities and temperatures re-integrated over the
/// material table of `model` (an empty list for any other step, and for every step unless the
/// growth is subcritical). False, with `message` set and `perStep` emptied, when the file cannot
/// be read or a section or the integration fails.
bool ReadDamagingPairs(const KTools::String& fdbPath, const KTools::FemModel& model,
                       KTools::List<KTools::List<CrackPost::DamagingPairs>>& perStep, KTools::String& message);

/// Searches database k for crack k, for every database of `files` that has a crack, and stores
/// the lists in the crack. A database that fails keeps its crack's earlier pairs and adds its
/// message to `errors`; the others are still searched. True when every database was searched.
bool FindMostDamagingPairs(const KTools::List<KTools::String>& files, KTools::List<CrackPost>& cracks,
                           const KTools::FemModel& model, KTools::List<KTools::String>& errors);

}  // namespace Viewer
