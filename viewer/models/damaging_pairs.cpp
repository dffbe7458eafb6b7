/*
 * Picks the low-cycle and high-cycle events that extended the crack most at each front point and
 * fits the records to the displayed fronts. SelectDamagingPairs makes one record per point;
 * SetDamagingPairs takes a list of such records per step and aligns it with frontPts, which must
 * be filled beforehand. Inserted front points have no record, so their ratios are blended from
 * their neighbours. PairNames then flattens the names in the same step and point order.
 */
#include "viewer/models/damaging_pairs.hpp"

namespace Viewer {

KTools::String FormatPairSide(int loadStep, int subNumber)
{
    if (subNumber <= 0) return KTools::String::Format("%d", loadStep);
    return KTools::String::Format("%d(%d)", loadStep, subNumber);
}

KTools::String FormatPairName(const FatigueGrowthData::FatigueEventData& e)
{
    // The identifiers are kept minimum and maximum side interleaved: load steps, then sub-numbers.
    return KTools::String::Format("%s - %s", FormatPairSide(e.ids[0], e.ids[2]).CStr(),
                                  FormatPairSide(e.ids[1], e.ids[3]).CStr());
}

namespace {

double RangeRatio(const FatigueGrowthData::FatigueEventData& e)
{
    if (e.threshold == 0.0) return 0.0;
    return (e.kmax - e.kmin) / e.threshold;
}

}  // namespace

KTools::List<CrackPost::DamagingPairs> SelectDamagingPairs(const KTools::List<FatigueGrowthData>& fatigueData)
{
    KTools::List<CrackPost::DamagingPairs> out;
    for (const FatigueGrowthData& point : fatigueData) {
        CrackPost::DamagingPairs rec;
        bool haveLcf = false;
        bool haveHcf = false;
        double bestLcf = -1.0;
        double bestHcf = -1.0;
        for (const FatigueGrowthData::FatigueEventData& e : point.events) {
            if (e.minType == 1 || e.maxType == 1) {
                // The flag, not the starting -1, admits the first event, so even an extension
                // below -1 can be chosen.
                if (!haveLcf || e.da > bestLcf) {
                    haveLcf = true;
                    bestLcf = e.da;
                    rec.lcfName = FormatPairName(e);
                    rec.lcfRatio = RangeRatio(e);
                }
            } else if (!haveHcf || e.da > bestHcf) {
                haveHcf = true;
                bestHcf = e.da;
                // Unlike the LCF name, this one carries the minimum side alone.
                rec.hcfName = FormatPairSide(e.ids[0], e.ids[2]);
                rec.hcfRatio = RangeRatio(e);
            }
        }
        // Appended even when the point has no events, because SetDamagingPairs matches records to
        // points by position.
        out.Append(rec);
    }
    return out;
}

void CrackPost::SetDamagingPairs(const KTools::List<KTools::List<DamagingPairs>>& lists)
{
    pairs.Clear();
    // Stops at the first step without records, so pairs may be shorter than frontPts but keeps the
    // same step indices.
    for (int i = 0; i < frontPts.Count() && i < lists.Count() && lists[i].Count() > 0; ++i) {
        pairs.AppendDefault();
        KTools::List<DamagingPairs>& out = pairs[-1];
        const KTools::List<FrontPt>& pts = frontPts[i];
        int next = 0;
        bool bridged = false;
        for (const FrontPt& p : pts) {
            if (p.inserted) {
                // The placeholder keeps out as long as pts; its zero ratios remain if the run
                // cannot be blended.
                DamagingPairs bridge;
                bridge.lcfRatio = 0.0;
                bridge.hcfRatio = 0.0;
                out.Append(bridge);
                bridged = true;
            } else {
                // A point the search has no record for (a shorter list) keeps no names and no values.
                out.Append(next < lists[i].Count() ? lists[i][next] : DamagingPairs());
                ++next;
            }
        }
        if (!bridged) continue;
        for (int b = 0; b < pts.Count(); ++b) {
            if (!pts[b].inserted) continue;
            int e = b;
            while (e < pts.Count() && pts[e].inserted) ++e;
            // A run touching either end of the front lacks a neighbour on that side and is left at
            // zero.
            if (e < pts.Count() && b > 0) {
                auto blend = [](double lo, double hi, double d) {
                    // Across a neighbour without a value the bridge has none either.
                    if (lo == kNoValue || hi == kNoValue) return kNoValue;
                    return (1.0 - d) * lo + d * hi;
                };
                const DamagingPairs& lo = out[b - 1];
                const DamagingPairs& hi = out[e];
                for (int m = b; m < e; ++m) {
                    // With points 3 and 4 inserted (b = 3, e = 5), d is 1/3 and 2/3, so
                    // neighbouring ratios 1 and 4 give 2 and 3.
                    const double d = static_cast<double>(m - (b - 1)) / (e - (b - 1));
                    out[m].lcfRatio = blend(lo.lcfRatio, hi.lcfRatio, d);
                    out[m].hcfRatio = blend(lo.hcfRatio, hi.hcfRatio, d);
                }
            }
            b = e - 1;
        }
    }
}

KTools::List<KTools::String> CrackPost::PairNames(int quantity) const
{
    KTools::List<KTools::String> names;
    for (const KTools::List<DamagingPairs>& step : pairs)
        for (const DamagingPairs& p : step) names.Append(quantity == 13 ? p.lcfName : p.hcfName);
    return names;
}

}  // namespace Viewer
