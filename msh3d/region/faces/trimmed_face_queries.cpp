// The queries of a trimmed face: loop edges by vertex ids, parameter-plane containment, the
// crossing of a segment with a loop edge, the nearest edge point and the exported triangles.
#include <algorithm>
#include <cmath>
#include <span>

#include "msh3d/region/faces/trimmed_face.hpp"

namespace Msh3D {

using KTools::BSpline3D;
using KTools::List;
using KTools::UTriple;
using KTools::Vec2D;
using KTools::Vec3D;

TrimmedFace::TrimmedFace(int faceId, const KTools::CubicBezSurf& bezier, const List<int>& corners,
                         const List<int>& loop, const List<BSpline3D>& sideCurves,
                         const List<Vec2D>& loopParams, const List<int>& tags, int regionFront,
                         int regionBack, const List<CartEdge>& sideEdges)
    : id(faceId), surface(bezier), vertexIds(loop), paramCurves(sideCurves), edgeCurves(sideEdges),
      params(loopParams), edgeTags(tags), frontRegion(regionFront), backRegion(regionBack)
{
    for (int i = 0; i < 3 && i < corners.Count(); ++i) cornerIds[i] = corners[i];
    // Fewer than four vertices need no search for a triangulation. Longer loops go through
    // Retriangulate, which can throw, so constructing such a face can fail.
    if (vertexIds.Count() < 4) triangles.Append(UTriple<int>{0, 1, 2});
    else Retriangulate(false);
}

Vec2D TrimmedFace::Project(const Vec3D& x) const
{
    Vec2D uv;
    Vec3D point;
    surface.ClosestPoint(x, uv, point, true);
    return uv;
}

const BSpline3D* TrimmedFace::FindParamCurve(int a, int b) const
{
    const int n = vertexIds.Count();
    // The returned pointer refers to an element of paramCurves, so it must not be kept across an
    // edit of that list. Only the direction a -> b matches.
    for (int i = 0; i < n && i < paramCurves.Count(); ++i)
        if (vertexIds[i] == a && vertexIds[(i + 1) % n] == b) return &paramCurves[i];
    return nullptr;
}

Vec3D TrimmedFace::FirstVertexNormal() const
{
    if (params.Count() == 0) return Vec3D();
    return surface.Normal(params[0].x, params[0].y);
}

namespace {

// Crossings of the ray from (u, v) towards decreasing u with one closed loop (even-odd).
int LoopCrossings(const List<Vec2D>& points, std::span<const BSpline3D> curves, double u, double v)
{
    // Points this close to v count as lying on the ray's level; they are handled as vertices, so
    // that the two edges meeting there are not both counted.
    constexpr double kLevel = 1e-10;
    const int n = points.Count();
    const auto level = [v](const Vec2D& p) { return std::fabs(p.y - v) <= kLevel; };
    int crossings = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2D& a = points[i];
        const Vec2D& b = points[(i + 1) % n];
        if (level(a)) {
            // A vertex to the right of u is not on the ray. In a run of level vertices only the
            // last one is judged, because its next neighbour has left the level.
            if (u < a.x || level(b)) continue;
            // The ray passes through vertex i: it crosses when the loop goes on to the other
            // side of the level than it came from.
            int k = (i + n - 1) % n;
            // Walks back over level vertices to the last one off the level; the guard ends the
            // walk when the whole loop is level.
            for (int guard = 0; guard < n && level(points[k]); ++guard) k = (k + n - 1) % n;
            // For v = 0.5, neighbours at 0.2 and 0.8 give a negative product and count as a
            // crossing, while 0.8 and 0.9 only touch the level and do not.
            if ((points[k].y - v) * (b.y - v) < 0.0) ++crossings;
            continue;
        }
        if (level(b)) continue;  // counted as a vertex
        if (static_cast<std::size_t>(i) >= curves.size()) continue;
        const BSpline3D& curve = curves[static_cast<std::size_t>(i)];
        if (curve.IsStraight()) {
            const Vec3D p = curve.Evaluate(0.0);
            const Vec3D q = curve.Evaluate(1.0);
            if ((u < p.x && u < q.x) || p.y == q.y) continue;
            const double lo = std::min(p.y, q.y);
            const double hi = std::max(p.y, q.y);
            if (p.x != q.x) {
                const Vec3D& low = p.y < q.y ? p : q;
                if (v == lo) {
                    if (u > low.x) ++crossings;
                    continue;
                }
                if (v < lo || v > hi) continue;
                // The u at which the straight side reaches the level: from (0, 0) to (1, 2) with v
                // = 0.5 it is 0.25, so a point with u = 0.4 has a crossing to its left.
                const double at = p.x + (q.x - p.x) * (v - p.y) / (q.y - p.y);
                if (u > at) ++crossings;
            } else if (lo <= v && v < hi) {
                ++crossings;
            }
            continue;
        }
        const int m = curve.SpanCount();
        int found = 0;
        for (int j = 1; j <= m; ++j) {
            const double t0 = static_cast<double>(j - 1) / m;
            const double t1 = static_cast<double>(j) / m;
            // A span whose two ends lie strictly on the same side of the level is taken not to
            // cross it; otherwise one crossing is sought in it.
            if ((curve.Evaluate(t0).y - v) * (curve.Evaluate(t1).y - v) > 0.0) continue;
            double t = 0.5 * (t0 + t1);
            Vec3D at = curve.Evaluate(t);
            // Newton steps on the height of the curve, clamped to the span so that a flat slope
            // cannot throw t into a neighbouring one. The search ends after 30 steps at most, or
            // where the slope is zero.
            for (int step = 0; step < 30 && std::fabs(at.y - v) >= 1e-8; ++step) {
                const double slope = curve.Tangent(t).y;
                if (slope == 0.0) break;
                t = std::clamp(t - (at.y - v) / slope, t0, t1);
                at = curve.Evaluate(t);
            }
            if (at.x <= u) ++found;
        }
        // Only parity matters, so an even number of hits on one side cancels out.
        if (found % 2 == 1) ++crossings;
    }
    return crossings;
}

}  // namespace

bool TrimmedFace::ContainsParam(double u, double v) const
{
    int crossings =
        LoopCrossings(params, std::span<const BSpline3D>(paramCurves.begin(), paramCurves.end()), u, v);
    // A point in the hole typically crosses the outer loop once and the inner loop once, and the
    // even sum puts it outside.
    if (innerParams.Count() > 0) crossings += LoopCrossings(innerParams, innerParamCurves, u, v);
    return crossings % 2 == 1;
}

bool TrimmedFace::IntersectEdgeSegment(int edge, const Vec3D& a, const Vec3D& b, Vec3D& point,
                                       Vec2D& uv, double& distance)
{
    distance = -1.0;
    const int n = vertexIds.Count();
    // With three sides the boundary curves of the surface are used directly, so space curves are
    // built only for other loops.
    if (n != 3 && edgeCurves.Count() == 0) BuildEdgeCurves(-1.0);
    // Negative positions count from the end: -1 is the last side.
    if (edge < 0) edge += n;
    if (edge < 0 || edge >= n || edge >= paramCurves.Count()) return false;
    const Vec3D middle = (a + b) * 0.5;
    bool bezier = true;
    KTools::CubicBezCurve bez;
    const BSpline3D* spline = nullptr;
    double f = 0.0;
    Vec3D p;
    if (n == 3) {
        bez = surface.EdgeCurve(edge);
        bez.ClosestPoint(middle, f, p);
        f = std::clamp(f, 0.0, 1.0);
    } else {
        if (edge >= edgeCurves.Count()) return false;
        const CartEdge& curve = edgeCurves[edge];
        if (curve.isBezier) {
            bez = KTools::CubicBezCurve(curve.control, 0);
            bez.ClosestPoint(middle, f, p);
        } else {
            bezier = false;
            spline = &curve.spline;
            spline->ClosestPoint(middle, f, true, 1e-7);
        }
        p = curve.Evaluate(f);
    }
    // A positive product means that p sees a and b under an acute angle, so it lies outside the
    // sphere with a-b as its diameter. For a = (0, 0, 0) and b = (2, 0, 0), p = (1, 0.5, 0) gives
    // -0.75 and goes on, while p = (1, 2, 0) gives 3 and is rejected early.
    if ((b - p).Dot(a - p) > 0.0) return false;
    double s = 0.5;
    Vec3D onSegment;
    Vec3D onCurve;
    const bool converged = bezier ? bez.ClosestToSegment(a, b, onSegment, onCurve, s, f)
                                  : spline->ClosestPointsToLine(a, b, onSegment, onCurve, s, f);
    // Written as a negated conjunction so that a NaN in s or f is rejected too. On this path point
    // and uv keep the caller's values and distance stays -1.
    if (!(s >= 0.0 && s <= 1.0 && f >= 0.0 && f <= 1.0)) return false;
    point = onCurve;
    // The parameter found on the space curve is used on the parameter curve as well, which relies
    // on both running at the same pace along the side.
    const Vec3D uvw = paramCurves[edge].Evaluate(f);
    uv = Vec2D(uvw.x, uvw.y);
    const double d = (onSegment - onCurve).Length();
    distance = std::isnan(d) ? -1.0 : d;
    // The outputs are already filled when the search has not converged, so the return value has to
    // be checked, not just the distance.
    return converged;
}

TrimmedFace::NearestEdgeResult TrimmedFace::NearestEdgePoint(const Vec3D& point, double tolerance)
{
    // The tolerance serves both as sampling accuracy and as reach. Curves already stored are used
    // as they are, whatever tolerance they were built with.
    if (edgeCurves.Count() == 0) BuildEdgeCurves(tolerance);
    NearestEdgeResult best;
    double bestDistance = 0.0;
    for (int i = 0; i < edgeCurves.Count() && i < paramCurves.Count(); ++i) {
        const CartEdge& curve = edgeCurves[i];
        double o = 0.0;
        if (curve.isBezier) {
            Vec3D found;
            KTools::CubicBezCurve(curve.control, 0).ClosestPoint(point, o, found);
        } else {
            curve.spline.ClosestPoint(point, o, true, 1e-7);
        }
        if (!(o >= 0.0 && o <= 1.0)) continue;
        const Vec3D at = curve.Evaluate(o);
        const double d = (at - point).Length();
        if (!(d <= tolerance)) continue;
        // Only a strictly smaller distance replaces the best, so at a shared corner with equal
        // distances the lower side wins. The test on best.edge lets the first hit through.
        if (best.edge >= 0 && !(d < bestDistance)) continue;
        best.edge = i;
        best.point = at;
        const Vec3D uvw = paramCurves[i].Evaluate(o);
        best.u = uvw.x;
        best.v = uvw.y;
        bestDistance = d;
    }
    return best;
}

TrimmedFace::ExportedTriangles TrimmedFace::ExportTriangles(int region) const
{
    ExportedTriangles out;
    const int n = vertexIds.Count();
    for (int i = 0; i < n && i < params.Count(); ++i)
        out.vertices.Append({vertexIds[i], surface.Evaluate(params[i].x, params[i].y)});
    const auto idOf = [this, n](int p) {
        if (p < 0) p += n;
        // Negative positions count from the end. Those of n and above, which stand for inner-loop
        // vertices, give -1.
        return p >= 0 && p < n ? vertexIds[p] : -1;
    };
    List<UTriple<int>> source;
    if (n == 3) source.Append(UTriple<int>{0, 1, 2});
    else source = triangles;
    for (const UTriple<int>& t : source) {
        UTriple<int> ids{idOf(t.first), idOf(t.second), idOf(t.third)};
        // Exchanging the first and third ids turns the winding: (7, 8, 9) becomes (9, 8, 7). Any
        // region other than frontRegion gets the reversed form.
        if (region != frontRegion) std::swap(ids.first, ids.third);
        out.triangles.Append(ids);
    }
    return out;
}

// ---- loop queries ----

int TrimmedFace::EdgePosition(int a, int b) const
{
    const int n = vertexIds.Count();
    for (int i = 0; i < n; ++i)
        if (vertexIds[i] == a && vertexIds[(i + 1) % n] == b) return i;
    return -1;
}

int TrimmedFace::UndirectedEdgePosition(int a, int b) const
{
    const int n = vertexIds.Count();
    for (int i = 0; i < n; ++i) {
        if (vertexIds[i] != a) continue;
        if (vertexIds[(i + 1) % n] == b) return i;
        const int previous = i == 0 ? n - 1 : i - 1;
        // The side between the two vertices starts at the earlier one, so its position is
        // returned: in the loop 5, 6, 7 the pair (6, 5) gives 0.
        if (vertexIds[previous] == b) return previous;
    }
    return -1;
}

TrimmedFace::EdgeEndTangentResult TrimmedFace::EdgeEndTangent(int a, int b, const Vec3D& pointA,
                                                              const Vec3D& pointB,
                                                              bool atStart) const
{
    EdgeEndTangentResult result;
    if (paramCurves.Count() == 0) return result;
    const BSpline3D& curve = paramCurves[EdgePosition(a, b)];  // -1: the last curve
    if (curve.IsStraight()) {
        // A straight side takes its direction from the two points passed in, without consulting
        // the surface.
        result.direction = (atStart ? pointB - pointA : pointA - pointB).Normalized();
        result.mode = 1;
        return result;
    }
    const double t = atStart ? 0.0 : 1.0;
    const Vec3D uv = curve.Evaluate(t);
    Vec3D duv = curve.Tangent(t);
    // The tangent follows the direction of travel, so at the far end it is negated to point back
    // into the edge.
    if (!atStart) duv = -duv;
    const KTools::CubicBezSurf::Derivs d = surface.Derivatives(uv.x, uv.y);
    result.direction = (d.su * duv.x + d.sv * duv.y).Normalized();
    result.mode = curve.SpanCount();
    return result;
}

Vec3D TrimmedFace::CornerPlaneNormal() const
{
    const Vec3D& cv = surface.ControlPoint(0);
    const Vec3D& cw = surface.ControlPoint(6);
    const Vec3D& cu = surface.ControlPoint(9);
    // Both differences start at control point 0, and their order decides which side the normal
    // points to; swapping them would reverse it.
    return (cw - cv).Cross(cu - cv).Normalized();
}

}  // namespace Msh3D
