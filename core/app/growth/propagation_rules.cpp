/*
 * Answers the questions the propagation methods ask before they touch any geometry, from the
 * step's records and the old flaw alone. MatchFronts comes first, since its indices address both
 * the old and the new flaw. For a single front, AdvanceTolerance gives a distance that
 * PartialFitTolerance may replace, and MeanAdvance then averages what lies above it.
 * AlignFileFronts serves fronts read from files and MergedRadii serves merged flaws. Nothing is
 * kept between calls; the only side effects are on the arguments passed by reference.
 */
#include "core/app/growth/propagation_rules.hpp"

#include <algorithm>
#include <cmath>

#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/surface/flaw_growth.hpp"
#include "records/history/fit_front_params.hpp"

namespace KCore::PropagationRules {

using KTools::List;
using KTools::Vec3D;

List<FrontMatch> MatchFronts(const CrackStep& step, const FlawGeometry& oldFlaw)
{
    const int n = step.fronts.Count();
    const int m = oldFlaw.fronts.Count();
    List<FrontMatch> match;
    // A lone pair is matched without measuring, so it holds however far the front has moved and
    // even when the step front has no points.
    if (n == 1 && m == 1) {
        match.Append(FrontMatch{0, 0, 0});
        return match;
    }
    const FlawGrowth growth;
    for (int k = 0; k < n; ++k) {
        List<Vec3D> coords;
        for (const FrontPoint& p : step.fronts[k].points) coords.Append(p.Coord);
        // No point to compare: no nearest front either.
        const int f = coords.Count() > 0 ? growth.MatchOldFront(oldFlaw, coords) : -1;
        match.Append(f >= 0 ? FrontMatch{k, f, f} : FrontMatch{-1, -1, -1});
    }
    if (n != m) {
        // Number the matched fronts in the order of their old fronts; a stable sort keeps the
        // step order among fronts of one old front.
        List<int> order;
        for (int k = 0; k < n; ++k)
            if (match[k].first >= 0) order.Append(k);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return match[a].second < match[b].second; });
        // Position in the sorted order becomes the new index. Step fronts lying on old fronts 1, 0
        // and 1 sort to 1, 0, 2 and so receive the new indices 1, 0 and 2.
        for (int i = 0; i < order.Count(); ++i) match[order[i]].third = i;
    }
    return match;
}

bool ExtendRadiusList(List<double>& radii, int count)
{
    if (radii.Count() >= count) return true;
    if (radii.Count() == 0) return false;
    const double copy = radii.Count() == 1 ? radii[0] : radii[-1];
    while (radii.Count() < count) radii.Append(copy);
    return true;
}

bool IsTwistedFront(const List<FrontPoint>& points, const List<double>& extensions, bool closed)
{
    List<double> angles;
    bool twisted = false;
    for (int i = 0; i < points.Count() && i < extensions.Count(); ++i) {
        // The presence bit is tested before the angle is read, and a point that stands still has
        // no say in the shape of the new surface.
        if ((points[i].mask & FrontPoint::kKAng) == 0 || !(extensions[i] > 0.0)) continue;
        angles.Append(points[i].KAng);
        if (points[i].KAng > 1.5) twisted = true;
    }
    // Compares the ends of the collected angles, not of the front: -1.15 and 1.15 are 2.3 apart
    // and count as twisted. On a closed front both ends are the same point, so the test is left
    // out.
    if (angles.Count() > 5 && !closed && std::fabs(angles[-1] - angles[0]) > 2.2) twisted = true;
    return twisted;
}

double AdvanceTolerance(const List<Vec3D>& points)
{
    double shortest = std::numeric_limits<double>::max();
    for (int i = 1; i < points.Count(); ++i) shortest = std::min(shortest, (points[i] - points[i - 1]).Length());
    // The largest double is returned unscaled, so that callers comparing it with an extension find
    // it larger.
    return points.Count() < 2 ? shortest : 0.1 * shortest;
}

double MeanAdvance(const List<double>& extensions, double tolerance)
{
    double sum = 0.0;
    int count = 0;
    for (double e : extensions)
        if (e > tolerance) {
            sum += e;
            ++count;
        }
    return count > 0 ? sum / count : 0.0;
}

bool PartialFitTolerance(const CrackFront& front, double& tolerance)
{
    if ((front.mask & CrackFront::kFitParams) == 0) return false;
    if (front.FitParams.fitType != FitFrontParams::MOVING_POLY || !front.FitParams.isPartialFit) return false;
    // Written only on success. Callers pass in a tolerance they already hold and go on using it
    // when the answer is false.
    tolerance = front.FitParams.partialExtensionTol;
    return true;
}

List<Alignment> AlignFileFronts(const List<List<Vec3D>>& modelFronts, const CrackStep& step)
{
    List<Alignment> aligned;
    for (int i = 0; i < modelFronts.Count(); ++i) aligned.Append(Alignment{});
    if (step.fronts.Count() == 0) return aligned;
    if (modelFronts.Count() == 1) {
        const List<Vec3D>& old = step.fronts[0].FitOld;
        if (modelFronts[0].Count() == 0 || old.Count() == 0) return aligned;
        const Vec3D& first = modelFronts[0][0];
        // The comparison is strict, so equal distances leave the front as it is. That includes a
        // closed front, whose first and last points coincide.
        aligned[0] = Alignment{0, (first - old[-1]).Length() < (first - old[0]).Length()};
        return aligned;
    }
    for (int i = 0; i < modelFronts.Count(); ++i) {
        if (modelFronts[i].Count() == 0) continue;
        const Vec3D& first = modelFronts[i][0];
        double nearest = -1.0;
        int front = -1, index = -1;
        for (int o = 0; o < step.fronts.Count(); ++o)
            for (int p = 0; p < step.fronts[o].FitOld.Count(); ++p) {
                const double d = (step.fronts[o].FitOld[p] - first).Length();
                // A negative `nearest` means nothing has been measured yet; among equal distances
                // the first point found is kept.
                if (nearest < 0.0 || d < nearest) {
                    nearest = d;
                    front = o;
                    index = p;
                }
            }
        // Integer division sets the middle: with four points it is index 2, so a start at 2 keeps
        // the order and a start at 3 reverses it.
        if (front >= 0) aligned[i] = Alignment{front, index > step.fronts[front].FitOld.Count() / 2};
    }
    return aligned;
}

List<double> MergedRadii(const KTools::Dict<int, int>& map, int oldCount, int newCount, const List<double>& coreRadii,
                         const List<double>& oldRadii, List<int>& missing)
{
    List<double> radii;
    for (int i = 0; i < newCount; ++i) radii.Append(-1.0);
    missing.Clear();
    // Every old front carries its radius: the core's where its list reaches, the flaw's own
    // beyond it.
    for (int i = 0; i < oldCount; ++i) {
        const int* slot = map.Lookup(i);
        const bool fromCore = i < coreRadii.Count();
        if (slot == nullptr || *slot < 0 || *slot >= newCount || (!fromCore && i >= oldRadii.Count())) {
            missing.Append(i);
            continue;
        }
        // Old fronts that merged share a slot, and the one with the highest index writes last:
        // radii 1 and 2 for old fronts 0 and 1 in slot 0 leave 2.
        radii[*slot] = fromCore ? coreRadii[i] : oldRadii[i];
    }
    return radii;
}

}  // namespace KCore::PropagationRules
