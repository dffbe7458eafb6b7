// The edge-against-surface cases of the crossing search. Straight edges and flat patches are
// met by line and plane geometry; only a curved edge against a curved patch goes to the general
// curve-triangle intersection. An edge lying in the plane of a flat patch is met against the
// patch's boundary instead, and two straight edges on one line give the ends of their common
// stretch.
#include <algorithm>
#include <cmath>

#include "msh3d/intersect/bezier/end_flags.hpp"
#include "msh3d/intersect/bezier/surface_patch.hpp"

namespace Msh3D {

using KTools::List;
using KTools::Pair;
using KTools::UPair;
using KTools::Vec3D;

namespace {

constexpr double kEps = 2.22044604925e-15;
// 1 - eps and 1 + eps as doubles: the upper parameter bounds of the in-plane cases.
constexpr double kBelowOne = 0.9999999999999978;
constexpr double kAboveOne = 1.0000000000000022;
// Corners of a triangle: control points 0 (v = 1), 6 (w = 1), 9 (u = 1).
constexpr int kCornerPoint[3] = {0, 6, 9};

// Parameter of x along the segment from q0 with direction d.
double AlongSegment(const Vec3D& x, const Vec3D& q0, const Vec3D& d) { return (x - q0).Dot(d) / d.Dot(d); }

double Coordinate(const SurfParCrd& p, int m) { return m == 0 ? p.u : (m == 1 ? p.v : p.w); }

bool NotBelow(const SurfParCrd& p, double bound) { return p.u >= bound && p.v >= bound && p.w >= bound; }

// The position bits of the surface patch's side of a start point.
int& SurfaceBits(SurfacePatch::StartPoint& sp, int side) { return side == 0 ? sp.FlagsB : sp.FlagsA; }

// Adds the bits of every edge of the surface patch on which the coordinate p lies (within eps).
void AddEdgesOfCoordinate(SurfacePatch::StartPoint& sp, int side, const SurfParCrd& p)
{
    for (int m = 0; m < 3; ++m)
        if (std::fabs(Coordinate(p, m)) < kEps) SetOnEdgeFlags(SurfaceBits(sp, side), m);
}

}  // namespace

BezierSurface::Projection SurfacePatch::ProjectToPatch(SurfacePatch& s, const Vec3D& x, double tol)
{
    const BezierSurface::Projection y = s.ClosestPoint(x);
    const KTools::CubicBezSurf& surf = s.Surface;
    double u = y.par.u;
    double v = y.par.v;
    SurfParCrd p = y.par;
    bool snapped = false;
    if ((surf.Evaluate(0.0, v) - y.point).Length() < tol) {
        u = 0.0;
        p = SurfParCrd{0.0, v, 1.0 - v};
        snapped = true;
    }
    if ((surf.Evaluate(u, 0.0) - y.point).Length() < tol) {
        v = 0.0;
        p = SurfParCrd{u, 0.0, 1.0 - u};
        snapped = true;
    }
    const double g = 0.5 * (u + 1.0 - v);
    const double h = 0.5 * (1.0 - u + v);
    if ((surf.Evaluate(g, h) - y.point).Length() < tol) {
        u = g;
        v = h;
        p = SurfParCrd{g, h, 1.0 - g - h};
        snapped = true;
    }
    if (!snapped) return y;
    return BezierSurface::Projection{surf.Evaluate(u, v), p};
}

void SurfacePatch::CurvedEdgeCrossings(int side, SurfacePatch& s, const BezHull& edgeHull, const BezierCurve& c,
                                       double tol, StartPoints& out)
{
    for (const SurfHit& hit : BezierSurface::IntersectWithCurve(s.Surface, c, tol, kEps))
        out.Append(MakeStartPoint(side, s, edgeHull, hit.first, hit.second, hit.third, tol, false));
}

void SurfacePatch::StraightEdgeCrossings(int side, SurfacePatch& s, const BezHull& edgeHull, const BezierCurve&,
                                         double tol, StartPoints& out)
{
    const Vec3D q0 = edgeHull.points[0];
    const Vec3D q1 = edgeHull.points[1];
    const Vec3D d = q1 - q0;
    bool matched[2] = {false, false};

    // Corners of s on the edge.
    List<Pair<double, int>> cornerHits;
    for (int m = 0; m < 3; ++m) {
        const Vec3D corner = s.Surface.ControlPoint(kCornerPoint[m]);
        const double v = AlongSegment(corner, q0, d);
        const Vec3D y = q0 + d * v;
        if (!((corner - y).Length() < tol && -tol < v && v < 1.0 + tol)) continue;
        out.Append(MakeStartPoint(side, s, edgeHull, y, CornerCoordinate(m), v, tol, false));
        cornerHits.Append({v, m});
        if ((y - q0).Length() < tol) matched[0] = true;
        if ((y - q1).Length() < tol) matched[1] = true;
    }

    // Ends of the edge lying on s.
    if (!(matched[0] && matched[1])) {
        for (int e = 0; e < 2; ++e) {
            if (matched[e]) continue;
            const Vec3D end = e == 0 ? q0 : q1;
            if (!s.Hull()->Contains(end, tol)) continue;
            const SurfParCrd guess = BezierSurface::PlanarParams(s.Surface, end);
            if (guess.u < -0.25 || guess.v < -0.25 || guess.w < -0.25) continue;
            const BezierSurface::Projection y =
                BezierSurface::ProjectPoint(s.Surface, end, guess, s.Tolerance(), kEps);
            // Near an edge of s the end is placed on that edge's curve.
            int edge = -1;
            double t0 = 0.0;
            if (std::fabs(y.par.u) < 0.01) {
                edge = 0;
                t0 = 1.0 - y.par.v;
            } else if (std::fabs(y.par.v) < 0.01) {
                edge = 1;
                t0 = y.par.u;
            } else if (std::fabs(y.par.w) < 0.01) {
                edge = 2;
                t0 = y.par.v;
            }
            Vec3D point = y.point;
            SurfParCrd par = y.par;
            if (edge >= 0) {
                const BezierCurve::Projection z = s.EdgeCurve(edge).ProjectPoint(end, t0, tol, kEps);
                if (!((z.point - end).Length() < tol && -kEps < z.t && z.t < kAboveOne)) continue;
                point = z.point;
                par = EdgeCoordinate(edge, z.t);
            } else if (!((y.point - end).Length() < tol)) {
                continue;
            }
            out.Append(MakeStartPoint(side, s, edgeHull, point, par, e == 0 ? 0.0 : 1.0, tol, false));
            matched[e] = true;
        }
    }

    // Crossings of the segment with s, except repeats of the corner hits.
    if (matched[0] && matched[1]) return;
    static const SurfParCrd kCorner[3] = {CornerCoordinate(0), CornerCoordinate(1), CornerCoordinate(2)};
    for (const SurfHit& hit : BezierSurface::IntersectWithSegment(s.Surface, edgeHull, tol, kEps)) {
        const SurfParCrd& p = hit.second;
        const double t = hit.third;
        bool repeat = false;
        for (const Pair<double, int>& ch : cornerHits) {
            const int m = ch.second;
            // The coordinate that is 1 at corner m: v at corner 0, w at corner 1, u at corner 2.
            const double toCorner = m == 0 ? p.v : (m == 1 ? p.w : p.u);
            if (toCorner <= 0.99) continue;
            const double mu = 0.5 * (p.u + kCorner[m].u);
            const double mv = 0.5 * (p.v + kCorner[m].v);
            const double halfway = (q0 + d * (0.5 * (t + ch.first)) - s.Surface.Evaluate(mu, mv)).Length();
            const double here = (q0 + d * t - s.Surface.Evaluate(p.u, p.v)).Length();
            if (halfway < here) {
                repeat = true;
                break;
            }
        }
        if (!repeat) out.Append(MakeStartPoint(side, s, edgeHull, hit.first, p, t, tol, false));
    }
}

void SurfacePatch::CurvedEdgeFlatCrossings(int side, SurfacePatch& s, const BezHull& edgeHull, const BezierCurve& c,
                                           double tol, StartPoints& out)
{
    const BezHull& sHull = *s.Hull();
    const BezHull::Plane& plane = sHull.facePlanes[0];
    if (sHull.kind == 1 && edgeHull.facePlanes.Count() > 0) {
        // The edge and the patch lie in one plane when the patch's corners lie in the edge's
        // plane or the edge's control points in the patch's plane.
        const BezHull::Plane& edgePlane = edgeHull.facePlanes[0];
        double a = 0.0;
        for (const int k : kCornerPoint) a = std::max(a, std::fabs(edgePlane.Distance(s.Surface.ControlPoint(k))));
        double b = 0.0;
        for (const Vec3D& p : c.ctrl) b = std::max(b, std::fabs(plane.Distance(p)));
        if (tol > std::min(a, b)) {
            CoplanarEdgeCrossings(side, s, edgeHull, c, tol, out);
            return;
        }
    }
    for (const Pair<Vec3D, double>& hit : c.IntersectWithPlane(plane.normal, plane.offset, tol, kEps)) {
        const BezierSurface::Projection y = ProjectToPatch(s, hit.first, tol);
        if (NotBelow(y.par, -kEps))
            out.Append(MakeStartPoint(side, s, edgeHull, y.point, y.par, hit.second, tol, false));
    }
}

void SurfacePatch::CoplanarEdgeCrossings(int side, SurfacePatch& s, const BezHull& edgeHull, const BezierCurve& c,
                                         double tol, StartPoints& out)
{
    s.BuildEdgeHulls();
    const BezHull& sHull = *s.Hull();
    // Ends of the curve inside s.
    for (const double t : {0.0, 1.0}) {
        const Vec3D x = c.Evaluate(t);
        if (!sHull.InsideFace(x, 0, tol)) continue;
        const BezierSurface::Projection y = s.ClosestPoint(x);
        if (BezierSurface::InsideDomain(s.Surface, y.par, tol))
            out.Append(MakeStartPoint(side, s, edgeHull, y.point, y.par, t, tol, false));
    }
    // Crossings with the edges of s.
    const Vec3D planeNormal =
        edgeHull.facePlanes.Count() > 0 ? edgeHull.facePlanes[0].normal : sHull.facePlanes[0].normal;
    for (int j = 0; j < 3; ++j) {
        const BezHull& sEdge = *s.EdgeHulls[j];
        if (sEdge.kind != 0) {
            for (const UPair<double>& ab : c.IntersectWithCoplanarCurve(s.EdgeCurve(j), planeNormal, tol, tol, kEps)) {
                const SurfParCrd p = EdgeCoordinate(j, ab.second);
                StartPoint sp = MakeStartPoint(side, s, edgeHull, c.Evaluate(ab.first), p, ab.first, tol, false);
                AddEdgesOfCoordinate(sp, side, p);
                out.Append(sp);
            }
            continue;
        }
        // A straight edge of s: cut the curve by the plane through that edge across the common plane.
        const Vec3D r0 = sEdge.points[0];
        const Vec3D r = sEdge.points[1] - r0;
        const Vec3D n = r.Cross(planeNormal).Normalized();
        double lo = 0.0;
        double hi = 0.0;
        for (const Vec3D& p : c.ctrl) {
            double dist = n.Dot(p - r0);
            if (std::fabs(dist) < tol) dist = 0.0;
            lo = std::min(lo, dist);
            hi = std::max(hi, dist);
        }
        if (lo == 0.0 && hi == 0.0) {
            // The curve runs along the straight edge.
            CollinearEdgeOverlap(side, s, edgeHull, sEdge, j, false, false, tol, out);
            continue;
        }
        for (const Pair<Vec3D, double>& hit : c.IntersectWithPlane(n, -n.Dot(r0), tol, kEps)) {
            const double k = AlongSegment(hit.first, r0, r);
            if (!(-kEps < k && k < kBelowOne)) continue;
            const SurfParCrd p = EdgeCoordinate(j, k);
            // On side 0 the point is placed on the edge of s (the patch B side of the point).
            const Vec3D x = side == 0 ? s.EdgeCurve(j).ProjectPoint(hit.first, k, tol, tol).point : hit.first;
            StartPoint sp = MakeStartPoint(side, s, edgeHull, x, p, hit.second, tol, false);
            AddEdgesOfCoordinate(sp, side, p);
            out.Append(sp);
        }
    }
}

void SurfacePatch::StraightEdgeFlatCrossing(int side, SurfacePatch& s, const BezHull& edgeHull, const BezierCurve& c,
                                            double tol, StartPoints& out)
{
    const Vec3D q0 = edgeHull.points[0];
    const Vec3D d = edgeHull.points[1] - q0;
    const BezHull::Plane& plane = s.Hull()->facePlanes[0];
    const double l = plane.normal.Dot(d);
    const double m = plane.Distance(q0);
    if (std::fabs(l) < tol) {
        if (std::fabs(m) < tol) InPlaneStraightEdgeCrossings(side, s, edgeHull, c, tol, out);
        return;
    }
    const double t = -m / l;
    const double band = tol / d.Length();
    if (!(-band < t && t < 1.0 + band)) return;
    const BezierSurface::Projection y = ProjectToPatch(s, q0 + d * t, tol);
    if (!NotBelow(y.par, -kEps)) return;
    const double onEdge = c.ProjectPoint(y.point, t, tol, kEps).t;
    out.Append(MakeStartPoint(side, s, edgeHull, y.point, y.par, onEdge, tol, false));
}

void SurfacePatch::InPlaneStraightEdgeCrossings(int side, SurfacePatch& s, const BezHull& edgeHull,
                                                const BezierCurve& c, double tol, StartPoints& out)
{
    s.BuildEdgeHulls();
    double work = tol;  // widened by the overlap tests below
    const Vec3D q0 = edgeHull.points[0];
    const Vec3D q1 = edgeHull.points[1];
    const Vec3D d = q1 - q0;
    // The plane through the edge across the patch.
    const Vec3D n = d.Cross(s.Surface.Normal(0.333333, 0.333333)).Normalized();
    auto across = [&](const Vec3D& x) { return n.Dot(x - q0); };
    const int first = out.Count();

    // Corners of s on the edge.
    bool onEdge[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
        const Vec3D corner = s.Surface.ControlPoint(kCornerPoint[i]);
        if (!(std::fabs(across(corner)) < work)) continue;
        const double o = AlongSegment(corner, q0, d);
        if (!(-kEps < o && o < kAboveOne)) continue;
        onEdge[i] = true;
        out.Append(MakeStartPoint(side, s, edgeHull, corner, CornerCoordinate(i), o, tol, false));
    }

    // Crossings with the edges of s.
    for (int j = 0; j < 3; ++j) {
        const bool a = onEdge[j];
        const bool b = onEdge[(j + 1) % 3];
        const BezHull& sEdge = *s.EdgeHulls[j];
        if (sEdge.kind != 0) {
            // A curved edge of s; a segment hull never overlaps as the first hull of the test,
            // so the edge's own hull asks.
            bool flag = false;
            if (!sEdge.MayIntersect(edgeHull, work, flag)) continue;
            for (const Pair<Vec3D, double>& hit : s.EdgeCurve(j).IntersectWithPlane(n, -n.Dot(q0), tol, kEps)) {
                const double f = AlongSegment(hit.first, q0, d);
                if (!(-kEps < f && f < kAboveOne)) continue;
                const SurfParCrd p = EdgeCoordinate(j, hit.second);
                out.Append(MakeStartPoint(side, s, edgeHull, hit.first, p, f, tol, false));
            }
            continue;
        }
        if (a && b) continue;
        const Vec3D r0 = sEdge.points[0];
        const Vec3D r1 = sEdge.points[1];
        if (std::fabs(across(r0)) < work && std::fabs(across(r1)) < work) {
            CollinearEdgeOverlap(side, s, edgeHull, sEdge, j, a, b, tol, out);
            continue;
        }
        // Closest points of the lines q0 + L d and r0 + O e.
        const Vec3D e = r1 - r0;
        const Vec3D w = q0 - r0;
        const double dd = d.Dot(d), de = d.Dot(e), ee = e.Dot(e), dw = d.Dot(w), ew = e.Dot(w);
        const double det = dd * ee - de * de;
        double scale[3] = {0.0, 0.0, 0.0};
        for (const Vec3D& p : {q0, q1, r0, r1}) {
            scale[0] = std::max(scale[0], std::fabs(p.x));
            scale[1] = std::max(scale[1], std::fabs(p.y));
            scale[2] = std::max(scale[2], std::fabs(p.z));
        }
        if (std::fabs(det) < (scale[0] + scale[1] + scale[2]) * kEps) continue;
        const double L = (de * ew - ee * dw) / det;
        const double O = (dd * ew - de * dw) / det;
        if (!(-kEps < L && L < kAboveOne && -kEps < O && O < kAboveOne)) continue;
        if ((std::fabs(O) < kEps && a) || (std::fabs(1.0 - O) < kEps && b)) continue;
        const Vec3D mid = ((q0 + d * L) + (r0 + e * O)) * 0.5;
        const BezierCurve::Projection z = c.ProjectPoint(mid, L, work, kEps);
        const BezierCurve::Projection onS = s.EdgeCurve(j).ProjectPoint(mid, O, tol, kEps);
        const double pointTol = std::max(work, 1.5 * (z.point - onS.point).Length());
        out.Append(MakeStartPoint(side, s, edgeHull, z.point, EdgeCoordinate(j, onS.t), z.t, pointTol, false));
    }

    // Ends inside s, when the crossings found so far do not pair up.
    const int found = out.Count() - first;
    if (found != 0 && found % 2 == 0) return;
    for (int e = 0; e < 2; ++e) {
        const Vec3D end = e == 0 ? q0 : q1;
        if (!s.Hull()->InsideFace(end, 0, work)) continue;
        const BezierSurface::Projection y = s.ClosestPoint(end);
        if (NotBelow(y.par, kEps)) out.Append(MakeStartPoint(side, s, edgeHull, y.point, y.par, e, tol, false));
    }
}

void SurfacePatch::CollinearEdgeOverlap(int side, SurfacePatch& s, const BezHull& edgeHull, const BezHull& sHull,
                                        int j, bool excludeFirst, bool excludeSecond, double tol, StartPoints& out)
{
    // This patch's edge runs between its curve's end points (a linear hull holds the same two
    // points; a nearly straight curve lying along the other edge has a flat hull instead).
    const BezierCurve& c = EdgeCurves[edgeHull.id % 10];
    const Vec3D q0 = c.ctrl[0];
    const Vec3D l = c.ctrl[3] - q0;
    const Vec3D r0 = sHull.points[0];
    const Vec3D r = sHull.points[1] - r0;
    const double b0 = AlongSegment(r0, q0, l);
    const double b1 = AlongSegment(sHull.points[1], q0, l);
    const double lo = std::min(b0, b1);
    const double hi = std::max(b0, b1);
    // Apart, or touching at an end only.
    if (hi < 0.0 || lo > 1.0 || std::fabs(1.0 - lo) < kEps || std::fabs(hi) < kEps) return;
    const double from = lo < kEps ? 0.0 : lo;
    const double to = hi > kBelowOne ? 1.0 : hi;
    for (const double x : {from, to}) {
        if ((x == b0 && excludeFirst) || (x == b1 && excludeSecond)) continue;
        const Vec3D point = q0 + l * x;
        const double along = AlongSegment(point, r0, r);
        out.Append(MakeStartPoint(side, s, edgeHull, point, EdgeCoordinate(j, along), x, tol, true));
    }
}

}  // namespace Msh3D
