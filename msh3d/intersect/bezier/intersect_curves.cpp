// The builders of intersection curves: from the start points of two surface patches to the
// curves in space and in both patches' parameter planes.
#include <algorithm>
#include <cmath>

#include "msh3d/intersect/bezier/end_flags.hpp"
#include "msh3d/intersect/bezier/intersection_curve.hpp"

namespace Msh3D {

using KTools::BSpline3D;
using KTools::CubicBezSurf;
using KTools::List;
using KTools::Vec3D;

namespace {

// Refinement passes of a curve between two start points: at most 2^5 + 1 points.
constexpr int kRefinePasses = 5;
// Control-point indices of triangle corners 0, 1 and 2 in the ten-point net.
constexpr int kCornerPoint[3] = {0, 6, 9};

// Drops w, which callers rebuild as 1 - u - v, and sets z to 0 so that parameter curves can use
// the same 3D spline type as space curves.
Vec3D Uv(const SurfParCrd& p) { return Vec3D(p.u, p.v, 0.0); }

// The point of s at the corner named by a position-flag word, or nothing.
bool CornerPoint(const CubicBezSurf& s, int flags, Vec3D& point)
{
    const int corner = CornerOfFlags(flags);
    // Leaves point untouched when the flags name no corner, so EdgeCurve can preload it with the
    // start point and call this unconditionally.
    if (corner < 0) return false;
    point = s.ControlPoint(kCornerPoint[corner]);
    return true;
}

// The three point lists of one curve: in space, on A and on B.
struct CurveLists {
    // Entry i of each list describes the same curve point, so the three must keep equal lengths.
    List<Vec3D> xyz;
    List<Vec3D> onA;
    List<Vec3D> onB;

    void Append(const Vec3D& x, const Vec3D& a, const Vec3D& b)
    {
        xyz.Append(x);
        onA.Append(a);
        onB.Append(b);
    }
};

// Appends the curve through the three lists (re-spaced by arc length) unless their points
// cannot carry a spline (coincident neighbours: two start points at one place); returns the
// appended record or null.
IntersectionCurve* AppendCurve(const SurfacePatch& a, const SurfacePatch& b, const CurveLists& lists,
                               IntersectionCurve::Curves& curves)
{
    try {
        // All three splines are built before anything is appended, so if one rejects its points,
        // curves stays as it was.
        const BSpline3D xyz(lists.xyz, true);
        const BSpline3D onA(lists.onA, true);
        const BSpline3D onB(lists.onB, true);
        curves.Append(IntersectionCurve(a.Id, b.Id, xyz, onA, onB, lists.xyz[0], lists.xyz[-1], lists.onA[0],
                                        lists.onA[-1], lists.onB[0], lists.onB[-1]));
    } catch (const BSpline3D::InvalidPointsError&) {
        return nullptr;
    }
    // Points at the list's own element; finish using it before appending another curve.
    return &curves[-1];
}

}  // namespace

IntersectionCurve::TracingToleranceError::TracingToleranceError(double tolerance)
    : KTools::ExceptBase(kCode, "intersection curve tracing needs a positive tolerance"), tolerance_(tolerance)
{
}

// Builds a four-point curve from start point i to j. Parameters run linearly on both patches,
// while the two inner space points are evaluated on the patch whose edge is followed, so they keep
// to a curved edge.
void IntersectionCurve::EdgeCurve(SurfacePatch& a, SurfacePatch& b, const StartPoints& starts, int i, int j,
                                  bool alongA, Curves& curves)
{
    // Negative indices count from the end of the list, hence the two-sided check.
    KEL_ASSERT(i < starts.Count() && -i <= starts.Count() && j < starts.Count() && -j <= starts.Count());
    const SurfacePatch::StartPoint& si = starts[i];
    const SurfacePatch::StartPoint& sj = starts[j];
    const Vec3D pa0 = Uv(si.ParamA);
    const Vec3D pa3 = Uv(sj.ParamA);
    const Vec3D pb0 = Uv(si.ParamB);
    const Vec3D pb3 = Uv(sj.ParamB);
    CurveLists lists;
    // Points at 0, 1/3, 2/3 and 1 of the way: u from 0.2 to 0.8 gives 0.4 and 0.6 between.
    lists.onA = {pa0, (pa0 * 2.0 + pa3) * (1.0 / 3.0), (pa0 + pa3 * 2.0) * (1.0 / 3.0), pa3};
    lists.onB = {pb0, (pb0 * 2.0 + pb3) * (1.0 / 3.0), (pb0 + pb3 * 2.0) * (1.0 / 3.0), pb3};
    const CubicBezSurf& edgeSurf = alongA ? a.Surface : b.Surface;
    const List<Vec3D>& own = alongA ? lists.onA : lists.onB;
    Vec3D q0 = si.Point;
    Vec3D q3 = sj.Point;
    // A corner is taken exactly; B's corner wins over A's.
    CornerPoint(a.Surface, si.FlagsA, q0);
    CornerPoint(b.Surface, si.FlagsB, q0);
    CornerPoint(a.Surface, sj.FlagsA, q3);
    CornerPoint(b.Surface, sj.FlagsB, q3);
    lists.xyz = {q0, edgeSurf.Evaluate(own[1].x, own[1].y), edgeSurf.Evaluate(own[2].x, own[2].y), q3};
    IntersectionCurve* c = AppendCurve(a, b, lists, curves);
    // Coincident points gave no curve, so there is no record to mark.
    if (c == nullptr) return;
    c->endFlags[0][0] = si.FlagsA;
    c->endFlags[0][1] = si.FlagsB;
    c->endFlags[1][0] = sj.FlagsA;
    c->endFlags[1][1] = sj.FlagsB;
    c->boundaryCurve = true;
}

IntersectionCurve::Curves IntersectionCurve::PatchEdgeCurves(SurfacePatch& a, SurfacePatch& b,
                                                            const StartPoints& starts)
{
    // Slots: edges 0, 1, 2 of A, then of B; (first, last) start point on that edge.
    int first[6] = {-1, -1, -1, -1, -1, -1};
    int last[6] = {-1, -1, -1, -1, -1, -1};
    for (int s = 0; s < starts.Count(); ++s) {
        for (int k = 0; k < 3; ++k) {
            const int flags[2] = {starts[s].FlagsA, starts[s].FlagsB};
            for (int side = 0; side < 2; ++side) {
                if (!IsOnEdge(flags[side], k)) continue;
                // The first hit fills first and each later one overwrites last, so with points 0,
                // 1 and 2 on one edge the slot ends as (0, 2) and point 1 is skipped. This is list
                // order, not position along the edge. A corner point has two on-bits and enters
                // two slots.
                const int slot = 3 * side + k;
                (first[slot] == -1 ? first[slot] : last[slot]) = s;
            }
        }
    }
    // An edge of A and one of B can hold the same pair of points, which would give the curve
    // twice. The earlier slot stays, so A's edge is preferred: if slots 2 and 5 both hold (3, 4),
    // slot 5 is cleared.
    for (int slot = 0; slot < 5; ++slot) {
        if (first[slot] == -1) continue;
        for (int later = slot + 1; later < 6; ++later)
            if (first[later] == first[slot] && last[later] == last[slot]) first[later] = last[later] = -1;
    }
    Curves curves;
    // A slot with a single start point still has last at -1 and yields no curve.
    for (int slot = 0; slot < 6; ++slot)
        if (first[slot] != -1 && last[slot] != -1) EdgeCurve(a, b, starts, first[slot], last[slot], slot < 3, curves);
    return curves;
}

IntersectionCurve::Curves IntersectionCurve::SharedEdgeCurve(SurfacePatch& a, SurfacePatch& b,
                                                            const StartPoints& starts)
{
    KEL_ASSERT(starts.Count() >= 2);
    Curves curves;
    // True when both points lie on a common edge of A. Otherwise B's surface is followed, without
    // checking that they share an edge there.
    const bool alongA = IsOnAnyEdge(starts[0].FlagsA & starts[1].FlagsA);
    EdgeCurve(a, b, starts, 0, 1, alongA, curves);
    return curves;
}

// Joins the first two start points directly, without evaluating either surface; end flags and the
// boundary mark are not set here.
IntersectionCurve::Curves IntersectionCurve::StraightCurve(SurfacePatch& a, SurfacePatch& b,
                                                          const StartPoints& starts)
{
    KEL_ASSERT(starts.Count() >= 2);
    Curves curves;
    CurveLists lists;
    for (int i = 0; i < 2; ++i) lists.Append(starts[i].Point, Uv(starts[i].ParamA), Uv(starts[i].ParamB));
    AppendCurve(a, b, lists, curves);
    return curves;
}

// Repeatedly halves the curve between the first two start points, moving each new midpoint onto
// both patches with CrossingPoint, until the midpoints need no real correction or the passes run
// out.
IntersectionCurve::Curves IntersectionCurve::RefinedCurve(SurfacePatch& a, SurfacePatch& b,
                                                         const StartPoints& starts)
{
    KEL_ASSERT(starts.Count() >= 2);
    const double tol = std::max(starts[0].Tolerance, starts[1].Tolerance);
    CurveLists current;
    for (int i = 0; i < 2; ++i) current.Append(starts[i].Point, Uv(starts[i].ParamA), Uv(starts[i].ParamB));
    int n = 2;
    Curves curves;
    try {
        for (int pass = 1; pass <= kRefinePasses; ++pass) {
            const BSpline3D splineA(current.onA, false);
            const BSpline3D splineB(current.onB, false);
            CurveLists next;
            bool marked = false;
            bool failed = false;
            for (int i = 0; i <= n && !failed; ++i) {
                // Even i copies an existing point and odd i makes a new one. In pass 2, n is 4: i
                // = 0, 2, 4 copy points 0, 1, 2, and i = 1, 3 are guessed at t = 0.25 and 0.75.
                if (i % 2 == 0) {
                    next.Append(current.xyz[i / 2], current.onA[i / 2], current.onB[i / 2]);
                    continue;
                }
                const double t = static_cast<double>(i) / n;
                const Vec3D ua = splineA.Evaluate(t);
                const Vec3D ub = splineB.Evaluate(t);
                const ParamPair guess{SurfParCrd{ua.x, ua.y, 1.0 - ua.x - ua.y},
                                      SurfParCrd{ub.x, ub.y, 1.0 - ub.x - ub.y}};
                const Crossing c = CrossingPoint(a.Surface, b.Surface, guess, tol);
                // A failed correction has no point to give: the lists of the last pass stand.
                if (!c.converged) {
                    failed = true;
                    break;
                }
                next.Append(c.point, Uv(c.onA), Uv(c.onB));
                // Compares A's point at the uncorrected guess with the corrected one. A single
                // midpoint off by more than tol asks for another pass over the whole curve.
                if ((a.Surface.Evaluate(ua.x, ua.y) - c.point).Length() > tol) marked = true;
            }
            if (failed) {
                // In the first pass only the two start points exist, so there is no refined curve
                // to keep and tracing takes over. It works on a copy because TracedCurves empties
                // the list it is given.
                if (pass == 1) {
                    StartPoints copy = starts;
                    return TracedCurves(a, b, copy);
                }
                break;
            }
            // Taken over before the test below, so the corrected midpoints of the final pass are
            // part of the curve.
            current = next;
            if (!marked) break;
            n *= 2;
        }
    } catch (const BSpline3D::InvalidPointsError&) {
        return curves;
    }
    AppendCurve(a, b, current, curves);
    return curves;
}

// Traces from the first remaining start point, removes the start points that the trace begins or
// ends at, and repeats until none are left. The caller's list is consumed.
IntersectionCurve::Curves IntersectionCurve::TracedCurves(SurfacePatch& a, SurfacePatch& b, StartPoints& starts)
{
    Curves curves;
    if (starts.Count() == 0) return curves;
    const double tol = starts[0].Tolerance;
    // Written as a negation so that NaN is refused too. A positive tolerance is also what lets the
    // loop advance: starts[0] is at distance 0 from its own trace's beginning and is removed only
    // if 0 < tol.
    if (!(tol > 0.0)) throw TracingToleranceError(tol);
    while (starts.Count() > 0) {
        const TracePairs pairs = Trace(a.Surface, b.Surface, starts, tol);
        // A reference into starts, so it has to be read before the removal loop below.
        const SurfacePatch::StartPoint& s0 = starts[0];
        CurveLists lists;
        lists.Append(s0.Point, Uv(s0.ParamA), Uv(s0.ParamB));
        if (pairs.Count() == 2) {
            const Vec3D q = a.Surface.Evaluate(pairs[1].first.u, pairs[1].first.v);
            // A lone step shorter than tol is dropped, leaving one point and therefore no curve.
            if ((q - s0.Point).Length() >= tol) lists.Append(q, Uv(pairs[1].first), Uv(pairs[1].second));
        } else {
            for (int i = 1; i < pairs.Count(); ++i)
                lists.Append(a.Surface.Evaluate(pairs[i].first.u, pairs[i].first.v), Uv(pairs[i].first),
                             Uv(pairs[i].second));
        }
        // Runs backwards so that a removal does not shift the entries still to be visited.
        for (int i = starts.Count() - 1; i >= 0; --i) {
            const SurfacePatch::StartPoint& s = starts[i];
            if ((s.Point - lists.xyz[0]).Length() < tol) {
                starts.Remove(i);
            } else if ((s.Point - lists.xyz[-1]).Length() < tol) {
                // The trace's end is replaced by the start point it reached, in space and in both
                // parameter planes, so the curve finishes exactly there.
                lists.xyz[-1] = s.Point;
                lists.onA[-1] = Uv(s.ParamA);
                lists.onB[-1] = Uv(s.ParamB);
                starts.Remove(i);
            }
        }
        // A start point whose trace went nowhere has been removed by now and simply leaves no
        // curve.
        if (lists.xyz.Count() >= 2) AppendCurve(a, b, lists, curves);
    }
    return curves;
}

}  // namespace Msh3D
