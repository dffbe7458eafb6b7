#pragma once
// The decisions of a crack front propagation that depend only on the records of a growth step:
// how step fronts are matched to the old flaw's fronts and numbered in the new flaw, how the
// template radius list is extended, when a front counts as twisted, the advance tolerance and
// mean advance of a front, the orientation of fronts read from files along the model's fronts,
// and the template radii carried into a merged flaw. Pure functions; model units, radians.
#include <limits>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "records/history/crack_growth.hpp"

class FlawGeometry;
struct GrowMergeData;

namespace KCore::PropagationRules {

/// (step front, old flaw front, new flaw front); -1 in all three: the step front has no match.
using FrontMatch = KTools::UTriple<int>;

/// One match per step front. With one step front and one flaw front the match is (0, 0, 0);
/// otherwise each step front takes the flaw front nearest to its points, and when the counts
/// differ the new indices number the matched fronts in the order of their old fronts (step
/// order among equals). A step front that matches nothing keeps (-1, -1, -1) and no number.
KTools::List<FrontMatch> MatchFronts(const CrackStep& step, const FlawGeometry& oldFlaw);

/// Extends `radii` to `count` entries: copies of its first radius when it holds one, of its
/// last when it holds more. False, the list unchanged, when it is empty.
bool ExtendRadiusList(KTools::List<double>& radii, int count);

/// Whether the crack surface twists along the front: a point that advances (extension above 0)
/// with a kink angle above 1.5, or, on an open front with more than five such angles, the last
/// and the first of them more than 2.2 apart. Points are read while both lists last.
bool IsTwistedFront(const KTools::List<FrontPoint>& points, const KTools::List<double>& extensions, bool closed);

/// 0.1 times the shortest distance between consecutive points; the largest double for fewer
/// than two points.
double AdvanceTolerance(const KTools::List<KTools::Vec3D>& points);

/// The mean of the extensions above `tolerance`; 0 when there is none.
double MeanAdvance(const KTools::List<double>& extensions, double tolerance);

/// Whether the front's own fitting asks for a partial advance (moving polynomial with the
/// partial fit set), and then its tolerance.
bool PartialFitTolerance(const CrackFront& front, double& tolerance);

/// For each model front: the step front whose new points and extensions belong to it, and
/// whether they run against the model front's node order. One model front takes step front 0,
/// reversed when its first point lies nearer to the last old fitted point than to the first;
/// with several, each takes the step front holding the old fitted point nearest to its first
/// point, reversed when that point lies beyond the middle of its front. A model front without
/// points, or steps without old fitted points, gives -1.
struct Alignment {
    int stepFront = -1;
    bool reversed = false;
};
KTools::List<Alignment> AlignFileFronts(const KTools::List<KTools::List<KTools::Vec3D>>& modelFronts,
                                        const CrackStep& step);

/// The template radii of a merged flaw of `newCount` fronts: -1.0 everywhere, then for every old
/// front i in [0, oldCount) its new slot `map[i]` takes core radius i, or the old flaw's radius i
/// beyond the core's list. `missing` receives the old fronts for which neither list has a radius
/// or the map has no slot.
KTools::List<double> MergedRadii(const KTools::Dict<int, int>& map, int oldCount, int newCount,
                                 const KTools::List<double>& coreRadii, const KTools::List<double>& oldRadii,
                                 KTools::List<int>& missing);

}  // namespace KCore::PropagationRules
