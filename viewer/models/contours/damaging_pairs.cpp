/*
 * Finds, for every point of a crack's fronts, the low-cycle and the high-cycle load pair that
 * contributes most growth, and stores their names and threshold ratios with the crack for
 * plotting. FindMostDamagingPairs drives it file by file: ReadDamagingPairs loads a growth
 * database and has the step predictor evaluate each step, SelectDamagingPairs reduces the events
 * of each point to one record, and SetDamagingPairs lays the records along the crack's own front
 * points. Records are matched to steps and points by position alone, so each stage has to keep
 * order and count.
 */
#include "viewer/models/contours/damaging_pairs.hpp"

#include <fstream>
#include <memory>

#include "fracture/growth/step_predictor.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "viewer/models/crack_database.hpp"

namespace Viewer {

KTools::String FormatPairSide(int loadStep, int subNumber)
{
    // A sub-number of zero or less is left out: (3, 0) gives "3" and (3, 2) gives "3(2)".
    if (subNumber <= 0) return KTools::String::Format("%d", loadStep);
    return KTools::String::Format("%d(%d)", loadStep, subNumber);
}

// Identifiers {1, 4, 0, 2} give "1 - 4(2)".
KTools::String FormatPairName(const FatigueGrowthData::FatigueEventData& e)
{
    // The identifiers are kept minimum and maximum side interleaved: load steps, then sub-numbers.
    return KTools::String::Format("%s - %s", FormatPairSide(e.ids[0], e.ids[2]).CStr(),
                                  FormatPairSide(e.ids[1], e.ids[3]).CStr());
}

namespace {

double RangeRatio(const FatigueGrowthData::FatigueEventData& e)
{
    // A zero threshold yields ratio 0 and no division. ContourHasNoData takes a ratio of 0
    // everywhere to mean there is no threshold range.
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
            // One side of type 1 is enough to make the event low-cycle; all other events compete
            // as high-cycle.
            if (e.minType == 1 || e.maxType == 1) {
                // The flag lets the first event in whatever its growth. After that only a strictly
                // larger one replaces it, so the earlier event wins a tie.
                if (!haveLcf || e.da > bestLcf) {
                    haveLcf = true;
                    bestLcf = e.da;
                    rec.lcfName = FormatPairName(e);
                    rec.lcfRatio = RangeRatio(e);
                }
            } else if (!haveHcf || e.da > bestHcf) {
                haveHcf = true;
                bestHcf = e.da;
                // A high-cycle pair is named by its first side only, unlike the two-sided
                // low-cycle name.
                rec.hcfName = FormatPairSide(e.ids[0], e.ids[2]);
                rec.hcfRatio = RangeRatio(e);
            }
        }
        // A point without events still gets a record, otherwise later records would shift to the
        // wrong points.
        out.Append(rec);
    }
    return out;
}

void CrackPost::SetDamagingPairs(const KTools::List<KTools::List<DamagingPairs>>& lists)
{
    pairs.Clear();
    // The first step with an empty list ends the loop, so the stored pairs cover an unbroken run
    // of steps from 0 and share their indices with the front points.
    for (int i = 0; i < frontPts.Count() && i < lists.Count() && lists[i].Count() > 0; ++i) {
        pairs.AppendDefault();
        KTools::List<DamagingPairs>& out = pairs[-1];
        const KTools::List<FrontPt>& pts = frontPts[i];
        // Counts only points that are not inserted, as the search has no records for inserted
        // ones. With the second of three points inserted, records 0 and 1 go to points 0 and 2.
        int next = 0;
        bool bridged = false;
        for (const FrontPt& p : pts) {
            if (p.inserted) {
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
            // Blending needs a real neighbour on both sides. A run of inserted points that touches
            // either end of the front keeps its ratios of 0.
            if (e < pts.Count() && b > 0) {
                auto blend = [](double lo, double hi, double d) {
                    // Across a neighbour without a value the bridge has none either.
                    if (lo == kNoValue || hi == kNoValue) return kNoValue;
                    return (1.0 - d) * lo + d * hi;
                };
                const DamagingPairs& lo = out[b - 1];
                const DamagingPairs& hi = out[e];
                for (int m = b; m < e; ++m) {
                    // For a run at 2 and 3, b is 2 and e is 4, so d is 1/3 and then 2/3.
                    // Neighbours of 0.6 and 0.9 give 0.7 and 0.8.
                    const double d = static_cast<double>(m - (b - 1)) / (e - (b - 1));
                    out[m].lcfRatio = blend(lo.lcfRatio, hi.lcfRatio, d);
                    out[m].hcfRatio = blend(lo.hcfRatio, hi.hcfRatio, d);
                }
            }
            // Resumes after the run; the loop's own increment moves on to e.
            b = e - 1;
        }
    }
}

bool ReadDamagingPairs(const KTools::String& fdbPath, const KTools::FemModel& model,
                       KTools::List<KTools::List<CrackPost::DamagingPairs>>& perStep, KTools::String& message)
{
    perStep.Clear();
    const KTools::String error = KTools::String("Error reading file (") + fdbPath + ")";
    try {
        std::ifstream in(fdbPath.CStr(), std::ios::binary);
        if (!in) {
            message = error;
            return false;
        }
        KTools::FileIterator it(in, 0);
        it.SetFileName(fdbPath);
        it.Rewind();
        it.ReadLine();
        GrowthParams params;
        GrowthVariables variables;
        CrackGrowth growth;
        if (!FindKeywordLine(it, "GROWTH_PARAMS")) {
            message = error;
            return false;
        }
        params.Read(it);
        if (!FindKeywordLine(it, "GROWTH_VARIABLES")) {
            message = error;
            return false;
        }
        variables.Read(it);
        if (!FindKeywordLine(it, "CRACK_GROWTH_DATA")) {
            message = error;
            return false;
        }
        growth.Read(it);
        KTools::MaterialTable table(model);
        for (int i = 0; i < growth.steps.Count(); ++i) {
            // Appended before the checks below, so a skipped step leaves an empty list and later
            // steps keep their index.
            perStep.AppendDefault();
            const CrackStep& step = growth.steps[i];
            if (step.fronts.Count() == 0 || step.fronts[0].points.Count() == 0) continue;
            // The first point of the first front decides for the whole step whether stress
            // intensities and temperatures are present.
            const int mask = step.fronts[0].points[0].mask;
            if (!(mask & FrontPoint::kKs) || !(mask & FrontPoint::kTemp)) continue;
            KTools::List<FatigueGrowthData> data;
            StepPredictor::SubcriticalGrowthStatus(i, params, variables, growth, table, data, 0);
            perStep[-1] = SelectDamagingPairs(data);
        }
        return true;
    } catch (...) {  // any failure of this database, foreign ones too
        // A damaged section or an integration that cannot run ends this database's search only.
        KTools::LogCaughtException("Damaging pairs search");
        // Drops the steps already gathered, so a failed read never hands back a partial result.
        perStep.Clear();
        message = error;
        return false;
    }
}

bool FindMostDamagingPairs(const KTools::List<KTools::String>& files, KTools::List<CrackPost>& cracks,
                           const KTools::FemModel& model, KTools::List<KTools::String>& errors)
{
    bool all = true;
    for (int k = 0; k < files.Count() && k < cracks.Count(); ++k) {
        KTools::List<KTools::List<CrackPost::DamagingPairs>> lists;
        KTools::String message;
        if (!ReadDamagingPairs(files[k], model, lists, message)) {
            errors.Append(message);
            all = false;
            // A failed database leaves its crack's pairs as they were, and the remaining files are
            // still processed.
            continue;
        }
        cracks[k].SetDamagingPairs(lists);
    }
    return all;
}

// Returns one name per stored record, by step and then by point, including inserted points.
// Quantity 13 selects the low-cycle names and any other value the high-cycle ones.
KTools::List<KTools::String> CrackPost::PairNames(int quantity) const
{
    KTools::List<KTools::String> names;
    for (const KTools::List<DamagingPairs>& step : pairs)
        for (const DamagingPairs& p : step) names.Append(quantity == 13 ? p.lcfName : p.hcfName);
    return names;
}

}  // namespace Viewer
