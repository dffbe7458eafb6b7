/*
 * Derives from a crack growth history what a view of the life needs: line segments along the
 * fronts, a frame for the front points, a camera for that frame, the fronts where the integration
 * ended, and the table flags. The functions leave the history unchanged and keep no state between
 * calls. LifeFrontsFrame builds the kind of frame LifeCameraForFrame takes. LifeFinalFronts also
 * needs the integration records, whose count and start step select the two steps it works between.
 */
#include "gui/results/models/life/life_views.hpp"

#include <algorithm>
#include <cmath>

#include "core/app/state/core_flags.hpp"
#include "gui/results/models/life/life_plot_series.hpp"
#include "ktools/base/jacobi_eigen3.hpp"
#include "records/history/crack_growth.hpp"

using KTools::Vec3D;

// An abscissa outside the three adds no flag, a quantity other than time or passes counts as
// cycles, and a delimiter other than 1 or 2 adds none.
unsigned LifeTableFlags(int abscissa, int quantity, int delimiter)
{
    using K = KCore::WriteFatigueFlags;
    unsigned flags = 0;
    if (abscissa == kLifeByStep) flags |= K::kFatSteps;
    if (abscissa == kLifeByPath) flags |= K::kFatPath;
    if (abscissa == kLifeByArea) flags |= K::kFatArea;
    flags |= quantity == kLifeTime ? K::kFatTime : quantity == kLifePasses ? K::kFatPasses : K::kFatCycles;
    if (delimiter == 1) flags |= K::kFatTab;
    if (delimiter == 2) flags |= K::kFatComma;
    return flags;
}

namespace {

bool HasCoord(const FrontPoint& p) { return (p.mask & FrontPoint::kCoord) != 0; }

// A point without coordinates breaks the line on both sides. The end lines do not count in
// between: three full points with start and stop give four segments but raise it by 2.
void AddFrontLines(const CrackFront& front, KTools::List<LifeSegment>& out, int& between, bool ends)
{
    const auto& pts = front.points;
    if (ends && (front.mask & CrackFront::kStart) != 0 && pts.Count() > 0 && HasCoord(pts[0]))
        out.Append({front.Start, pts[0].Coord});
    for (int i = 0; i + 1 < pts.Count(); ++i)
        if (HasCoord(pts[i]) && HasCoord(pts[i + 1])) {
            out.Append({pts[i].Coord, pts[i + 1].Coord});
            ++between;
        }
    if (ends && (front.mask & CrackFront::kStop) != 0 && pts.Count() > 0 && HasCoord(pts[-1]))
        out.Append({front.Stop, pts[-1].Coord});
}

}  // namespace

KTools::List<LifeSegment> LifeFrontLines(const CrackGrowth& history, int stepCount, int* between)
{
    KTools::List<LifeSegment> out;
    int count = 0;
    for (int s = 0; s < stepCount && s < history.steps.Count(); ++s)
        for (int f = 0; f < history.steps[s].fronts.Count(); ++f)
            AddFrontLines(history.steps[s].fronts[f], out, count, true);
    if (between != nullptr) *between = count;
    return out;
}

KTools::List<LifeSegment> LifeStepLines(const CrackGrowth& history, int step)
{
    KTools::List<LifeSegment> out;
    int count = 0;
    if (step < 0 || step >= history.steps.Count()) return out;
    for (int f = 0; f < history.steps[step].fronts.Count(); ++f)
        AddFrontLines(history.steps[step].fronts[f], out, count, false);
    return out;
}

FlawGeometry::LocalSegmentOrientList LifeFrontsFrame(const CrackGrowth& history, int stepCount)
{
    KTools::List<Vec3D> points;
    for (int s = 0; s < stepCount && s < history.steps.Count(); ++s)
        for (int f = 0; f < history.steps[s].fronts.Count(); ++f)
            for (const FrontPoint& p : history.steps[s].fronts[f].points) points.Append(p.Coord);
    FlawGeometry::LocalSegmentOrientList list;
    FlawGeometry::LocalSegmentOrient frame;
    frame.axis1 = Vec3D(1, 0, 0);
    frame.axis2 = Vec3D(0, 1, 0);
    frame.axis3 = Vec3D(0, 0, 1);
    frame.size = Vec3D(1, 1, 1);
    list.front_segment.Append(0);
    if (points.Count() == 0) {
        list.orients.Append(frame);
        return list;
    }
    Vec3D m(0, 0, 0);
    for (const Vec3D& p : points) m = m + p;
    m = m * (1.0 / points.Count());
    // The sum is not divided by the number of points, as that would scale the eigenvalues but not
    // the axes, and only the axes are used.
    double S[9] = {};
    for (const Vec3D& p : points) {
        const double d[3] = {p.x - m.x, p.y - m.y, p.z - m.z};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) S[3 * i + j] += d[i] * d[j];
    }
    Vec3D values, a1, a2, a3;
    KTools::JacobiEigen3(S, values, a1, a2, a3);
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const Vec3D& p : points) {
        const Vec3D d = p - m;
        const double u[3] = {a1.Dot(d) + m.x, a2.Dot(d) + m.y, a3.Dot(d) + m.z};
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], u[i]);
            hi[i] = std::max(hi[i], u[i]);
        }
    }
    frame.center = Vec3D(0.5 * (lo[0] + hi[0]), 0.5 * (lo[1] + hi[1]), 0.5 * (lo[2] + hi[2]));
    frame.axis1 = a1;
    frame.axis2 = a2;
    frame.axis3 = a3;
    frame.size = Vec3D(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
    list.orients.Append(frame);
    return list;
}

KTools::List<KTools::List<Vec3D>> LifeFinalFronts(const CrackGrowth& history,
                                                  const KTools::List<IntegrationData>& records, int startStep)
{
    KTools::List<KTools::List<Vec3D>> out;
    if (records.Count() == 0) return out;
    // Record i spans the steps startStep + i to startStep + i + 1, so the last interval runs from
    // F to E: two records from step 0 give F = 1 and E = 2.
    const int E = records.Count() + startStep, F = E - 1;
    if (F < 0 || E >= history.steps.Count()) return out;
    const double Z = records[-1].meanFraction;
    constexpr int kNeeded = FrontPoint::kCoord | FrontPoint::kAxes | FrontPoint::kExt;
    // One front failing these checks empties the whole result, so no partial set is returned.
    for (const CrackFront& front : history.steps[F].fronts)
        if (front.points.Count() < 2 || (front.points[1].mask & kNeeded) != kNeeded) return out;
    for (const CrackFront& front : history.steps[E].fronts)
        if (front.points.Count() < 2 || !HasCoord(front.points[1])) return out;
    for (const CrackFront& front : history.steps[F].fronts) {
        KTools::List<Vec3D> line;
        for (const FrontPoint& point : front.points) {
            const Vec3D w = point.Coord;
            const double P = point.Ext;
            // A point that did not advance stays where it is and needs no search.
            if (P <= 0.0) {
                line.Append(w);
                continue;
            }
            const Vec3D D = point.Axes[0] * P, M = point.Axes[1] * P, n = point.Axes[2];
            bool found = false;
            for (const CrackFront& next : history.steps[E].fronts) {
                for (int i = 0; !found && i + 1 < next.points.Count(); ++i) {
                    const Vec3D s0 = next.points[i].Coord, s1 = next.points[i + 1].Coord, e = s1 - s0;
                    // Both ends on the same side of the plane through w with normal n means no
                    // crossing. An end lying in the plane gives 0 and passes.
                    if ((n.Dot(s0) - n.Dot(w)) * (n.Dot(s1) - n.Dot(w)) > 0.0) continue;
                    const Vec3D Me = M.Cross(e);
                    const double denom = D.Dot(Me);
                    if (denom == 0.0) continue;
                    // The dot product with Me removes the parts along M and e, leaving the
                    // distance along D counted in extensions, since D has length P for a unit
                    // axis.
                    const double t = (s0 - w).Dot(Me) / denom;
                    if (t < 0.0 || t > 1.5) continue;
                    const double ne = n.Dot(e);
                    if (ne == 0.0) continue;
                    const Vec3D X = s0 + e * ((n.Dot(w) - n.Dot(s0)) / ne);
                    if ((X - w).Length() >= 2.0 * P) continue;
                    // Z is the fraction the last record reached: 0.25 puts the point a quarter of
                    // the way from w to X. The first accepted segment wins; a point without one is
                    // left out of the line.
                    line.Append(w * (1.0 - Z) + X * Z);
                    found = true;
                }
                if (found) break;
            }
        }
        out.Append(line);
    }
    return out;
}

KELView::Camera LifeCameraForFrame(const FlawGeometry::LocalSegmentOrient& frame, const KELView::Camera& start)
{
    KELView::Camera camera = start;
    const double extent = 0.5 * frame.size.Length();
    const double normal = frame.axis3.Length();
    // The negated comparisons refuse NaN too; the start camera then comes back unchanged.
    if (!(extent > 0.0) || !std::isfinite(extent) || !(normal > 0.0)) return camera;
    // Half the box diagonal is the radius of a sphere around the box, and degrees times pi / 360
    // is half the view angle in radians. A size of (3, 4, 0) gives extent 2.5; at 60 degrees the
    // distance is 2.5 / 0.5 = 5, near 1.25 and far 8.75.
    const double distance = extent / std::sin(camera.fieldOfView * M_PI / 360.0);
    camera.centre = frame.center;
    camera.eye = frame.center + frame.axis3 * (distance / normal);
    camera.up = frame.axis2.Length() > 0.0 ? frame.axis2 : Vec3D(0.0, 1.0, 0.0);
    // The floor of a hundredth of the distance keeps the near plane in front of the eye at wide
    // angles, where 1.5 extents exceed the distance.
    camera.nearDist = std::max(distance - 1.5 * extent, 0.01 * distance);
    camera.farDist = distance + 1.5 * extent;
    return camera;
}
