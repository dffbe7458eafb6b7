#pragma once
// Growing and merging crack fronts: fronts that grow into one another become one front, a
// front that grows into itself becomes a closed front, and fronts left over when only some
// meet are extended beyond the model surface. Works on a GrowMergeData record prepared by the
// caller (fitter lent, smoothing settings set). Throws nothing.
#include "flaws/surface/grow_merge_data.hpp"
#include "fracture/front_fit/flaw_front.hpp"

namespace GrowMerge {

using Points = KTools::List<KTools::Vec3D>;

/// True when a merged front was produced. False (with a warning for a missing fitter or
/// surface tree and for an unforeseen case) otherwise.
bool GrowMergeFronts(GrowMergeData& data, const KTools::List<double>& frontMult);

/// Puts the fronts in chain order from the leftmost end in their plane, reversing fronts as
/// needed; `projected` receives the fronts in plane coordinates (z = 0). False when two fronts
/// are given and one of them holds both extreme ends (no chain can be formed).
bool OrderGrowFronts(KTools::List<Points>& newPoints, KTools::List<Points>& oldPoints,
                     KTools::List<KTools::List<KTools::Basis>>& bases, KTools::List<Points>& projected,
                     KTools::List<int>& ids, KTools::List<bool>& orientations);
/// Segment p1-p2 against q1-q2 in z = 0: hit, and the parameter s on the first segment.
bool SegmentCrossing(const KTools::Vec3D& p1, const KTools::Vec3D& p2, const KTools::Vec3D& q1,
                     const KTools::Vec3D& q2, double& s);
/// Moving-polynomial smoothing of a point list with the record's order.
Points MovingPolySmooth(const Points& points, int polyOrder);
/// The spline through the points sampled at its k + 1 knots' parameters i / k.
Points SplineResample(const Points& points);

}  // namespace GrowMerge
