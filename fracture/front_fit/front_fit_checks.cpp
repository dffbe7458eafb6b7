// Queries of fitted fronts against the model surface used by the fit checks before meshing,
// and the operations that rescale, re-extrapolate or flatten the stored fit results.
#include <algorithm>
#include <cmath>

#include "fracture/front_fit/flaw_front.hpp"
#include "ktools/geometry/planar_polygon.hpp"

using KTools::List;
using KTools::Vec3D;
using PointType = KTools::GeoSearchTree::PointType;

// Samples fronts against the model surface, condenses the samples into counts, flags and indices,
// and rescales or moves the stored fit in place. NearSurfacePoints appends classes, distances and
// indices in parallel, and the flag, count and index helpers read such lists by common position.
// Classify's int is compared with 1 for inside and 3 for outside, and is also cast directly to
// PointType, so both numberings must agree.
void FlawFront::CountOutsideEndPoints(const List<Points>& fronts, const List<double>& radii,
                                      List<KTools::Pair<int, int>>& pairs) const
{
    // The tolerance outlives an iteration: a front beyond the end of radii reuses the last one
    // set, and 0.1 applies only when radii is empty.
    double tol = 0.1;
    for (int i = 0; i < fronts.Count(); ++i) {
        if (i < radii.Count()) tol = 2.0 * radii[i];
        const Points& f = fronts[i];
        const int n = f.Count();
        int lead = 0;
        // The leading count stops at n / 2 and the trailing scan stays above index n / 2, so no
        // point is counted from both ends. With 10 points all outside, lead is 5 and trail is 4.
        for (int k = 0; k < n && lead < n / 2; ++k) {
            if (Classify(f[k], tol) == 3) ++lead;
            else break;
        }
        int trail = 0;
        for (int k = n - 1; k > n / 2; --k) {
            if (Classify(f[k], tol) == 3) ++trail;
            else break;
        }
        // One outside point is held back at each end, so three leading outside points give 2, and
        // one or none gives 0.
        pairs.Append(KTools::Pair<int, int>{lead > 0 ? lead - 1 : 0, trail > 0 ? trail - 1 : 0});
    }
}

// Appends to the three lists without clearing them, so the caller passes empty lists for a fresh
// result. An empty front or a missing surface tree leaves them untouched.
void FlawFront::NearSurfacePoints(const Points& front, double tol, List<PointType>& classes, List<double>& distances,
                                  List<int>& indices, bool closed) const
{
    const int n = front.Count();
    if (n == 0 || surfaceTree == nullptr) return;
    const int step = n <= 100 ? 1 : 2;
    int first = 0;
    int last = n - 1;
    // An open front is trimmed at both ends. If the end point is inside, only that point is
    // dropped; otherwise sampling starts a little past the first inside point of that quarter, or
    // at the quarter mark if there is none. With n = 100 and point 3 the first inside, first
    // becomes 5.
    if (!closed) {
        if (Classify(front[0], tol) == 1) {
            first = 1;
        } else {
            first = n / 4;
            for (int k = 1; k <= n / 4 - 1; ++k) {
                if (Classify(front[k], tol) == 1) {
                    first = step + k + 1;
                    break;
                }
            }
        }
        if (Classify(front[n - 1], tol) == 1) {
            last = n - 2;
        } else {
            last = 3 * n / 4;
            for (int k = n - 2; k > 3 * n / 4; --k) {
                if (Classify(front[k], tol) == 1) {
                    last = k - 1 - step;
                    break;
                }
            }
        }
    }
    for (int k = first; k <= last && k < n; k += step) {
        // This sets a bit on the shared tree and leaves it set, although the method itself is
        // const.
        surfaceTree->optionWord |= KTools::GeoSearchTree::kClosestBounding;
        Vec3D nearest = front[k];
        List<Vec3D> vectors;
        if (!surfaceTree->FindClosestPoints(front[k], nearest, vectors)) continue;
        if (!closed && vectors.Count() == 1 && k + 1 < n) {
            const double c = vectors[0].Normalized().Dot((front[k + 1] - front[k]).Normalized());
            // Skips a point whose single returned vector lies within about 41 degrees of the
            // direction to the next point, in either sense, since the absolute cosine is compared
            // with 0.75.
            if (std::abs(c) > 0.75) continue;
        }
        const double d = (front[k] - nearest).Length();
        if (d < 2.0 * tol) {
            classes.Append(surfaceTree->ClassifyPoint(front[k], tol));
            distances.Append(d);
            indices.Append(k);
        }
    }
}

// Only ever sets the flags, so the caller must initialise both to false. From an inside start,
// crossIn needs an outside point first: inside, outside, inside sets both. From an outside start
// only crossIn can be set, and any other first class changes nothing.
void FlawFront::SurfaceCrossingFlags(const List<PointType>& classes, bool& crossOut, bool& crossIn)
{
    if (classes.Count() == 0) return;
    if (classes[0] == PointType::Inside) {
        for (int i = 1; i < classes.Count() && !(crossOut && crossIn); ++i) {
            if (!crossOut) {
                if (classes[i] == PointType::Outside) crossOut = true;
            } else if (classes[i] == PointType::Inside) {
                crossIn = true;
            }
        }
    } else if (classes[0] == PointType::Outside) {
        for (int i = 1; i < classes.Count(); ++i)
            if (classes[i] == PointType::Inside) crossIn = true;
    }
}

PointType FlawFront::ClassifyAgainstSurface(const Vec3D& point, double tol) const
{
    return static_cast<PointType>(Classify(point, tol));
}

// The index stays as the caller set it when no distance is below tol. The strict comparison keeps
// the earliest of equal distances.
void FlawFront::NearestNearSurfaceIndex(const List<double>& distances, const List<int>& indices, double tol, int& index)
{
    double best = tol;
    for (int i = 0; i < distances.Count() && i < indices.Count(); ++i) {
        if (distances[i] < best) {
            best = distances[i];
            index = indices[i];
        }
    }
}

int FlawFront::CountOutsideBeyond(const List<PointType>& classes, const List<double>& distances, double tol)
{
    int count = 0;
    for (int i = 0; i < classes.Count() && i < distances.Count(); ++i)
        if (classes[i] == PointType::Outside && distances[i] > tol) ++count;
    return count;
}

// Leaves index unchanged if no point qualifies; a point at distance 0 never does, because the
// search starts from 0 and compares strictly.
void FlawFront::FarthestNotInsideIndex(const List<PointType>& classes, const List<double>& distances,
                                       const List<int>& indices, int& index)
{
    double best = 0.0;
    for (int i = 0; i < classes.Count() && i < distances.Count() && i < indices.Count(); ++i) {
        if (classes[i] != PointType::Inside && distances[i] > best) {
            best = distances[i];
            index = indices[i];
        }
    }
}

// Compares interior points only, taking every second one above 100 points. A tie returns false, as
// does a front of two points or fewer, where both counts stay 0.
bool FlawFront::MostlyOutside(const Points& front) const
{
    const int n = front.Count();
    const int s = n > 100 ? 2 : 1;
    int inside = 0;
    int notInside = 0;
    for (int k = 1; k < n - 1; k += s) {
        if (Classify(front[k], pointSpacing) == 1) ++inside;
        else ++notInside;
    }
    return inside < notInside;
}

// Tests each end point and four points at distance r along the two axes of its basis. One such
// point that is not outside is enough for true.
bool FlawFront::EndCrossInside(const Points& front, const List<Basis>& axes, double r) const
{
    if (front.Count() == 0) return false;
    for (const int i : {0, front.Count() - 1}) {
        const Vec3D P = front[i];
        const Basis b = i < axes.Count() ? axes[i] : Basis();
        for (const Vec3D& q : {P, P + r * b.e1, P - r * b.e1, P + r * b.e2, P - r * b.e2}) {
            // The second, much tighter test must agree, so a point that is outside under either
            // tolerance does not count.
            if (Classify(q, pointSpacing) != 3 && Classify(q, 1e-8) != 3) return true;
        }
    }
    return false;
}

// Index -1 addresses the last point. An empty front counts as having no end inside.
bool FlawFront::EndsNotInside(const Points& front, double tol) const
{
    if (front.Count() == 0) return true;
    return Classify(front[0], tol) != 1 && Classify(front[-1], tol) != 1;
}

double FlawFront::MeanExtension(int m) const
{
    if (m < 0 || m >= extensions.Count() || extensions[m].Count() == 0) return 0.0;
    double sum = 0.0;
    for (double e : extensions[m]) sum += e;
    return sum / extensions[m].Count();
}

// Changes the stored fit, so calls compound: a factor of 2 followed by 0.5 restores it up to
// rounding. An old point at 1.0 and a new one at 1.2 with factor 0.5 give 1.1. Points without an
// old partner stay put.
void FlawFront::ScaleFitExtensions(double factor, List<Points>& outNew, List<List<double>>& outExt)
{
    for (int i = 0; i < fitNewPoints.Count(); ++i) {
        Points& fresh = fitNewPoints[i];
        for (int j = 0; j < fresh.Count(); ++j) {
            if (i < fitOldPoints.Count() && j < fitOldPoints[i].Count())
                fresh[j] = fitOldPoints[i][j] + factor * (fresh[j] - fitOldPoints[i][j]);
            if (i < fitExtensions.Count() && j < fitExtensions[i].Count()) fitExtensions[i][j] *= factor;
        }
    }
    outNew = fitNewPoints;
    outExt = fitExtensions;
}

void FlawFront::ReextrapolateFitEnds(FitList& fitParams, List<Points>& outNew)
{
    if (fitParams.Count() == 0) fitParams.AppendDefault();
    for (int i = 0; i < fitNewPoints.Count(); ++i) {
        Points P = fitNewPoints[i];
        if (P.Count() >= 2) {
            // Fronts beyond the settings list share its last entry; the list holds at least one by
            // now.
            const FitFrontParams::FitData& entry = fitParams[std::min(i, fitParams.Count() - 1)];
            double reached = 0.0;
            ExtrapolateFrontStart(P, entry, reached, true, false);
            ExtrapolateFrontEnd(P, entry, reached, true, false);
        }
        fitNewPoints[i] = P;
    }
    outNew = fitNewPoints;
}

// Mapping a point to the loop's 2D coordinates and back drops its part normal to the plane. Fewer
// than three geometry points span no plane, so such a front keeps its points.
void FlawFront::ProjectOntoFlawFrontPlanes(List<Points>& fronts) const
{
    for (int i = 0; i < fronts.Count(); ++i) {
        if (i >= geomFrontPoints.Count()) {
            FrontFitWarning("No flaw front to project the fitted front on");
            continue;
        }
        KTools::PointLoop3D loop;
        for (const Vec3D& p : geomFrontPoints[i]) loop.Append(p);
        if (loop.Count() < 3) continue;
        for (Vec3D& p : fronts[i]) p = loop.From2D(loop.To2D(p));
    }
}
