/*
 * Intersects a cubic triangular Bezier patch with a line segment by clipping and subdivision, and
 * provides Newton solvers for point projection and for curve and line hits. The segment search
 * keeps a stack of patch pieces, each carrying its corners in the parameters of the undivided
 * patch plus the part of the segment still to test. A piece is dropped, shrunk, split in four or,
 * once small, turned into a starting guess that is refined against the undivided patch.
 * Throughout, u grows toward control point 9, v toward control point 0 and w toward control point
 * 6, with u + v + w = 1.
 */
#include "msh3d/intersect/bezier/bezier_surface.hpp"

#include <algorithm>
#include <cmath>

#include "msh3d/intersect/bezier/bez_hull_gen.hpp"

namespace Msh3D {

using KTools::CubicBezSurf;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

// Node k of the ten-node constructor at (u, v) = (kNodeThirds[k][0] / 3, kNodeThirds[k][1] / 3),
// in control-point order.
constexpr int kNodeThirds[10][2] = {{0, 3}, {0, 2}, {1, 2}, {0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}};

// Weighted sum of three parameter points. The result's w comes from u and v, so the inputs' w
// values are not read and the sum stays 1 even if the weights carry rounding.
SurfParCrd Mix(const SurfParCrd& a, double wa, const SurfParCrd& b, double wb, const SurfParCrd& c, double wc)
{
    SurfParCrd r;
    r.u = a.u * wa + b.u * wb + c.u * wc;
    r.v = a.v * wa + b.v * wb + c.v * wc;
    r.w = 1.0 - r.u - r.v;
    return r;
}

SurfParCrd Mid(const SurfParCrd& a, const SurfParCrd& b)
{
    SurfParCrd r;
    r.u = 0.5 * (a.u + b.u);
    r.v = 0.5 * (a.v + b.v);
    r.w = 1.0 - r.u - r.v;
    return r;
}

}  // namespace

// Inverts by cofactors: c00, c01 and c02 give both the determinant and the first column of the
// inverse. There is no test for a zero determinant, which leaves infinite or NaN entries, so the
// value is returned for a caller to check before it uses inv.
double Invert3x3(const double m[3][3], double inv[3][3])
{
    const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    const double r = 1.0 / det;
    inv[0][0] = c00 * r;
    inv[1][0] = c01 * r;
    inv[2][0] = c02 * r;
    inv[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * r;
    inv[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * r;
    inv[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * r;
    inv[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * r;
    inv[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * r;
    inv[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * r;
    return det;
}

// The corner order is control points 0, 6, 9, and ToWhole, SplitTop and SubTriangle all depend on
// it. The driver data is not filled here; IntersectWithSegment stores the segment in it before
// pushing the item.
BezierSurface::StackItem BezierSurface::Root(const CubicBezSurf& s)
{
    StackItem item;
    item.patch = s;
    item.corners[0] = SurfParCrd{0.0, 1.0, 0.0};
    item.corners[1] = SurfParCrd{0.0, 0.0, 1.0};
    item.corners[2] = SurfParCrd{1.0, 0.0, 0.0};
    item.centralFlag = true;
    return item;
}

// A Bezier patch lies in the convex hull of its control points, so their extremes bound the
// surface too. The margin is 1% of the diagonal on every axis, which gives a flat patch some
// thickness: extents 3 x 4 x 0 have diagonal 5 and grow by 0.05 on each side. If all ten points
// coincide the margin is zero.
UPair<Vec3D> BezierSurface::BoundingBox(const Vec3D pts[10])
{
    Vec3D lo = pts[0];
    Vec3D hi = pts[0];
    for (int k = 1; k < 10; ++k) {
        lo = Vec3D(std::min(lo.x, pts[k].x), std::min(lo.y, pts[k].y), std::min(lo.z, pts[k].z));
        hi = Vec3D(std::max(hi.x, pts[k].x), std::max(hi.y, pts[k].y), std::max(hi.z, pts[k].z));
    }
    const double pad = 0.01 * (hi - lo).Length();
    const Vec3D p(pad, pad, pad);
    return {lo - p, hi + p};
}

// Restricting a cubic patch to a sub-triangle gives another cubic, which ten nodes determine, so
// sampling src at the nodes is enough to rebuild it. The corners c are in src's own parameters,
// not those of the undivided patch.
CubicBezSurf BezierSurface::SubTriangle(const CubicBezSurf& src, const SurfParCrd c[3])
{
    // Node (a, b) in thirds of the sub-triangle: a toward corner 9 (c[2]), b toward corner 0 (c[0]).
    Vec3D nodes[10];
    for (int k = 0; k < 10; ++k) {
        const double a = kNodeThirds[k][0] / 3.0;
        const double b = kNodeThirds[k][1] / 3.0;
        // The weight of c[1] is what a and b leave over. Node 2 has a = 1/3 and b = 2/3, so c[1]
        // drops out and the node lies on the side between c[0] and c[2].
        const SurfParCrd p = Mix(c[0], b, c[1], 1.0 - a - b, c[2], a);
        nodes[k] = src.Evaluate(p.u, p.v);
    }
    return CubicBezSurf(1, nodes, 1);
}

// Replaces the top item with four half-size children. Child nodes are thirds of a half, hence
// sixths of the parent, so one grid of parent points serves all four and shared nodes are
// evaluated once. The children inherit the parent's driver data unchanged.
void BezierSurface::SplitTop(List<StackItem>& stack, int& counter)
{
    // This must be a copy: the item is removed from the stack before the children are built, and
    // c0, c1 and c2 below refer into it.
    const StackItem parent = stack[-1];
    // The parent's points on the grid of spacing 1/6 in its own parameters, indexed by sixths
    // (i toward corner 9, j toward corner 0); the corners are its control points.
    Vec3D grid[7][7];
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; i + j <= 6; ++j) grid[i][j] = parent.patch.Evaluate(i / 6.0, j / 6.0);
    grid[0][6] = parent.patch.ControlPoint(0);
    grid[0][0] = parent.patch.ControlPoint(6);
    grid[6][0] = parent.patch.ControlPoint(9);
    // Child corners in halves of the parent's own parameters (i, j) and in the undivided triangle.
    const SurfParCrd& c0 = parent.corners[0];
    const SurfParCrd& c1 = parent.corners[1];
    const SurfParCrd& c2 = parent.corners[2];
    const SurfParCrd m01 = Mid(c0, c1);
    const SurfParCrd m02 = Mid(c0, c2);
    const SurfParCrd m12 = Mid(c1, c2);
    struct Corner {
        int i, j;  // in halves
        SurfParCrd par;
    };
    const Corner C0{0, 2, c0}, C1{0, 0, c1}, C2{2, 0, c2}, M01{0, 1, m01}, M02{1, 1, m02}, M12{1, 0, m12};
    // Each child lists its corners in the order 0, 6, 9. The last one is the middle triangle,
    // turned by half a turn, so all four keep the parent's orientation and the signed area
    // computed in IntersectWithSegment stays positive.
    const Corner children[4][3] = {{C0, M01, M02}, {M01, C1, M12}, {M02, M12, C2}, {M12, M02, M01}};
    stack.Remove(stack.Count() - 1);
    for (int k = 0; k < 4; ++k) {
        const Corner* cc = children[k];
        StackItem child;
        Vec3D nodes[10];
        for (int n = 0; n < 10; ++n) {
            const int a = kNodeThirds[n][0];  // toward child corner 9 (cc[2])
            const int b = kNodeThirds[n][1];  // toward child corner 0 (cc[0])
            const int r = 3 - a - b;          // toward child corner 6 (cc[1])
            // Corner indices in halves times weights in thirds add up to sixths. For the first
            // child and node 4 (a = b = r = 1), i = 1 + 0 + 0 = 1 and j = 1 + 2 + 1 = 4, which is
            // u = 1/6, v = 4/6, the centroid of that child.
            nodes[n] = grid[cc[2].i * a + cc[0].i * b + cc[1].i * r][cc[2].j * a + cc[0].j * b + cc[1].j * r];
        }
        child.patch = CubicBezSurf(1, nodes, 1);
        for (int d = 0; d < 6; ++d) child.driverData[d] = parent.driverData[d];
        for (int c = 0; c < 3; ++c) child.corners[c] = cc[c].par;
        child.centralFlag = k == 3;
        child.id = counter++;
        // The middle child is appended last and is therefore the next one taken from the stack.
        stack.Append(child);
    }
}

// Handles a piece whose given edge projects to a point across the segment's line. Nothing is added
// unless both end corners lie within tol of that line in both offset directions. A straight edge
// is reported by its overlap with the segment, a curved one by its end corners. The segment must
// have nonzero length, since its squared length is a divisor; IntersectWithSegment returns early
// for a zero-length one.
void BezierSurface::EdgeMeetsSegment(const CubicBezSurf& piece, int edge, const double offsets[10][2],
                                     const Vec3D ctrl[10], const Vec3D seg[2], const CubicBezSurf& surf,
                                     double tol, double tol2, List<SurfHit>& out)
{
    // Control points along each edge in order: edge 0 is u = 0, edge 1 is v = 0 and edge 2 is w =
    // 0.
    static constexpr int kEdgeCtrl[3][4] = {{0, 1, 3, 6}, {6, 7, 8, 9}, {9, 5, 2, 0}};
    if (edge < 0 || edge > 2) return;
    const int* e = kEdgeCtrl[edge];
    for (int end : {e[0], e[3]})
        if (std::fabs(offsets[end][0]) >= tol || std::fabs(offsets[end][1]) >= tol) return;
    double len = 0.0;
    if (edge == 0) {
        len = piece.Derivatives(0.0, 0.5).su.Length();
    } else if (edge == 1) {
        len = piece.Derivatives(0.5, 0.0).sv.Length();
    } else {
        const CubicBezSurf::Derivs d = piece.Derivatives(0.5, 0.5);
        len = ((d.su + d.sv) * (-1.0 / std::sqrt(2.0))).Length();
    }
    const double band = 1e-7 * len;
    bool straight = true;
    // If the inner control points keep the same offsets as the first end, the whole control
    // polygon runs parallel to the segment, and so does the curve it controls.
    for (int inner : {e[1], e[2]})
        if (std::fabs(offsets[inner][0] - offsets[e[0]][0]) > band ||
            std::fabs(offsets[inner][1] - offsets[e[0]][1]) > band)
            straight = false;
    if (straight) {
        const BezierCurve curve = FromCubicBezCurve(piece.EdgeCurve(edge));
        const List<UPair<double>> pairs = curve.OverlapWithSegment(seg[0], seg[1], tol2);
        for (const UPair<double>& p : pairs) {
            // E runs from the edge's first listed control point to its last, so E = 0.25 on edge 0
            // gives (0, 0.75, 0.25) and on edge 2 gives (0.75, 0.25, 0).
            const double E = p.first;
            SurfParCrd par;
            if (edge == 0)
                par = SurfParCrd{0.0, 1.0 - E, E};
            else if (edge == 1)
                par = SurfParCrd{E, 0.0, 1.0 - E};
            else
                par = SurfParCrd{1.0 - E, E, 0.0};
            out.Append(SurfHit{curve.Evaluate(E), par, p.second});
        }
        return;
    }
    const Vec3D d = seg[1] - seg[0];
    const double d2 = d.Dot(d);
    for (int end : {e[0], e[3]}) {
        // Position of the corner's foot along the segment, 0 at seg[0] and 1 at seg[1]. Corners
        // beyond either end are skipped with no tolerance, and both corners can produce a hit.
        const double m = (ctrl[end] - seg[0]).Dot(d) / d2;
        if (m < 0.0 || m > 1.0) continue;
        KTools::Vec2D uv;
        Vec3D point;
        surf.ClosestPoint(ctrl[end], uv, point, true);
        out.Append(SurfHit{ctrl[end], SurfParCrd{uv.x, uv.y, 1.0 - uv.x - uv.y}, m});
    }
}

// Newton iteration on half the squared distance from p to the surface, with D = S - p: the
// gradient is (su . D, sv . D) and the Hessian adds the second derivatives dotted with D. The
// parameters are not clamped, so the result may lie outside the triangle.
BezierSurface::Projection BezierSurface::ProjectPoint(const CubicBezSurf& s, const Vec3D& p, SurfParCrd start,
                                                      double tol, double stepTol)
{
    double u = start.u;
    double v = start.v;
    double w = start.w;
    double prev = 0.0;
    Vec3D S;
    for (int iter = 1; iter <= 30; ++iter) {
        S = s.Evaluate(u, v);
        const Vec3D D = S - p;
        const double A = D.Dot(D);
        if (tol * tol > A) break;
        const CubicBezSurf::Derivs d1 = s.Derivatives(u, v);
        const double gu = d1.su.Dot(D);
        const double gv = d1.sv.Dot(D);
        // The gradient test waits for the second round, so a start with a small gradient still
        // gets one Newton step.
        if (iter >= 2 && std::fabs(gu) < tol && std::fabs(gv) < tol) break;
        const CubicBezSurf::SecondDerivs d2 = s.SecondDerivatives(u, v);
        const double huu = d2.suu.Dot(D) + d1.su.Dot(d1.su);
        const double hvv = d2.svv.Dot(D) + d1.sv.Dot(d1.sv);
        const double huv = d2.suv.Dot(D) + d1.su.Dot(d1.sv);
        const double det = huu * hvv - huv * huv;
        if (std::fabs(det) < tol * tol) break;
        const double du = (hvv * gu - huv * gv) / det;
        const double dv = (huu * gv - huv * gu) / det;
        u -= du;
        v -= dv;
        // Moving w by the opposite of the u and v changes keeps the sum constant: du = 0.1 and dv
        // = -0.04 add 0.06 to w.
        w += du + dv;
        if (std::fabs(du) < stepTol && std::fabs(dv) < stepTol && std::fabs(du + dv) < stepTol) break;
        // The first ten rounds may increase the distance, as Newton can do far from the solution;
        // after that an increase ends the loop.
        if (iter > 10 && A > prev) break;
        prev = A;
    }
    return {S, SurfParCrd{u, v, w}};
}

// Minimises half the squared distance between curve and surface over u, v and t. Because it looks
// for a stationary distance rather than a zero one, it can settle on a closest approach where the
// two do not touch, so convergence alone does not prove an intersection.
BezierSurface::CurveHit BezierSurface::RefineCurveHit(const BezierCurve& c, const CubicBezSurf& s, double t0,
                                                      SurfParCrd start, double tol, double stepTol)
{
    double u = start.u;
    double v = start.v;
    double w = start.w;
    double t = t0;
    double prevGrad = 0.0;
    for (int iter = 1; iter <= 30; ++iter) {
        const Vec3D D = s.Evaluate(u, v) - c.Evaluate(t);
        const CubicBezSurf::Derivs d1 = s.Derivatives(u, v);
        const CubicBezSurf::SecondDerivs d2 = s.SecondDerivatives(u, v);
        const Vec3D ct = c.Derivative(t);
        // The t component is the derivative of the half squared distance in t, -c' . D: with
        // +c' . D against the Hessian below the iteration does not converge.
        const double g[3] = {d1.su.Dot(D), d1.sv.Dot(D), -ct.Dot(D)};
        if (std::fabs(g[0]) < tol && std::fabs(g[1]) < tol && std::fabs(g[2]) < tol) break;
        const double h[3][3] = {
            {d1.su.Dot(d1.su) + d2.suu.Dot(D), d1.su.Dot(d1.sv) + d2.suv.Dot(D), -d1.su.Dot(ct)},
            {d1.su.Dot(d1.sv) + d2.suv.Dot(D), d1.sv.Dot(d1.sv) + d2.svv.Dot(D), -d1.sv.Dot(ct)},
            {-d1.su.Dot(ct), -d1.sv.Dot(ct), ct.Dot(ct) - c.SecondDerivative(t).Dot(D)}};
        double inv[3][3];
        Invert3x3(h, inv);
        double step[3];
        for (int r = 0; r < 3; ++r) step[r] = inv[r][0] * g[0] + inv[r][1] * g[1] + inv[r][2] * g[2];
        u -= step[0];
        v -= step[1];
        t -= step[2];
        w += step[0] + step[1];
        const double grad = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
        if (std::fabs(step[0]) <= stepTol && std::fabs(step[1]) <= stepTol && std::fabs(step[2]) <= stepTol) break;
        if (iter > 10 && grad > prevGrad) break;
        prevGrad = grad;
    }
    return {u, v, w, t};
}

// Solves S(u, v) - C(t) = 0 directly, using first derivatives only, unlike RefineCurveHit, which
// minimises a distance. A nearly singular Jacobian, as when the curve is tangent to the surface,
// ends the loop with the current values.
BezierSurface::CurveHit BezierSurface::RefineCurveHitFixed(const BezierCurve& c, const CubicBezSurf& s, double t0,
                                                           SurfParCrd start, double tol, double stepTol)
{
    double u = start.u;
    double v = start.v;
    double w = start.w;
    double t = t0;
    double prev = 0.0;
    for (int iter = 1; iter <= 30; ++iter) {
        const Vec3D D = s.Evaluate(u, v) - c.Evaluate(t);
        if (std::fabs(D.x) < tol && std::fabs(D.y) < tol && std::fabs(D.z) < tol) break;
        const CubicBezSurf::Derivs d1 = s.Derivatives(u, v);
        // The curve enters the difference D with a minus sign, so its tangent is negated. The
        // Jacobian columns are in the order t, u, v, and the step entries below follow that order.
        const Vec3D ct = c.Derivative(t) * -1.0;
        const double jac[3][3] = {{ct.x, d1.su.x, d1.sv.x}, {ct.y, d1.su.y, d1.sv.y}, {ct.z, d1.su.z, d1.sv.z}};
        double inv[3][3];
        const double det = Invert3x3(jac, inv);
        if (std::fabs(det) < tol * tol * tol) break;
        const double dd[3] = {D.x, D.y, D.z};
        double step[3];
        for (int r = 0; r < 3; ++r) step[r] = inv[r][0] * dd[0] + inv[r][1] * dd[1] + inv[r][2] * dd[2];
        t -= step[0];
        u -= step[1];
        v -= step[2];
        w += step[1] + step[2];
        if (std::fabs(step[0]) <= stepTol && std::fabs(step[1]) <= stepTol && std::fabs(step[2]) <= stepTol) break;
        const double len = D.Length();
        // Written as a negated condition so that a NaN length also ends the loop after the tenth
        // round.
        if (!(iter <= 10 || len <= prev)) break;
        prev = len;
    }
    return {u, v, w, t};
}

// The same Newton scheme as RefineCurveHitFixed, for the line origin + dir * t. The returned t is
// in units of dir, so with dir spanning a segment the values 0 to 1 cover it. Neither t nor the
// surface parameters are limited here; the caller checks them.
SurfHit BezierSurface::RefineLineHit(const Vec3D& origin, const Vec3D& dir, const CubicBezSurf& s, double t0,
                                     SurfParCrd start, double stepTol)
{
    double u = start.u;
    double v = start.v;
    double w = start.w;
    double t = t0;
    const Vec3D first = origin + dir * t0;
    // The tolerance scales with the coordinates of the starting point, since rounding error in the
    // difference grows with their size.
    const double eps = 2.22044604925e-14 * (std::fabs(first.x) + std::fabs(first.y) + std::fabs(first.z));
    double prev = 0.0;
    for (int iter = 1; iter <= 30; ++iter) {
        const Vec3D S = s.Evaluate(u, v);
        const Vec3D D = S - (origin + dir * t);
        if (std::fabs(D.x) < eps && std::fabs(D.y) < eps && std::fabs(D.z) < eps)
            return SurfHit{S, SurfParCrd{u, v, w}, t};
        const CubicBezSurf::Derivs d1 = s.Derivatives(u, v);
        const double jac[3][3] = {{-dir.x, d1.su.x, d1.sv.x}, {-dir.y, d1.su.y, d1.sv.y}, {-dir.z, d1.su.z, d1.sv.z}};
        double inv[3][3];
        const double det = Invert3x3(jac, inv);
        if (std::fabs(det) < eps * eps) return SurfHit{S, SurfParCrd{u, v, w}, t};
        const double dd[3] = {D.x, D.y, D.z};
        double step[3];
        for (int r = 0; r < 3; ++r) step[r] = inv[r][0] * dd[0] + inv[r][1] * dd[1] + inv[r][2] * dd[2];
        t -= step[0];
        u -= step[1];
        v -= step[2];
        w += step[1] + step[2];
        const double len = D.Length();
        if ((std::fabs(step[0]) <= stepTol && std::fabs(step[1]) <= stepTol && std::fabs(step[2]) <= stepTol) ||
            (iter > 10 && len > prev))
            return SurfHit{S, SurfParCrd{u, v, w}, t};
        prev = len;
    }
    return SurfHit{s.Evaluate(u, v), SurfParCrd{u, v, w}, t};
}

// Solves the 2x2 normal equations for p - K6 = v (K0 - K6) + u (K9 - K6), which drops any part of
// p off the corner plane. With K6 at the origin, K0 = (0, 2, 0), K9 = (4, 0, 0) and p = (1, 1, 5),
// det is 64, v = 32 / 64 = 0.5, u = 16 / 64 = 0.25 and w = 0.25. The three corners must not be
// collinear, or det is zero.
SurfParCrd BezierSurface::PlanarParams(const CubicBezSurf& s, const Vec3D& p)
{
    const Vec3D& a = s.ControlPoint(6);
    const Vec3D e1 = s.ControlPoint(0) - a;
    const Vec3D e2 = s.ControlPoint(9) - a;
    const Vec3D r = p - a;
    const double m11 = e1.Dot(e1);
    const double m12 = e1.Dot(e2);
    const double m22 = e2.Dot(e2);
    const double b1 = e1.Dot(r);
    const double b2 = e2.Dot(r);
    const double det = m11 * m22 - m12 * m12;
    const double v = (b1 * m22 - m12 * b2) / det;
    const double u = (m11 * b2 - m12 * b1) / det;
    return SurfParCrd{u, v, 1.0 - u - v};
}

// Accepts points slightly outside the triangle by turning each negative parameter into an
// approximate distance with the derivative length at that point. For u = -0.001 and a derivative
// of length 5 the overshoot is 0.005, which passes with tol = 0.01.
bool BezierSurface::InsideDomain(const CubicBezSurf& s, const SurfParCrd& p, double tol)
{
    if (p.u >= 0.0 && p.v >= 0.0 && p.w >= 0.0) return true;
    const CubicBezSurf::Derivs d = s.Derivatives(p.u, p.v);
    const double coord[3] = {p.u, p.v, p.w};
    const double speed[3] = {d.su.Length(), d.sv.Length(), d.sd.Length()};
    for (int k = 0; k < 3; ++k)
        if (coord[k] < 0.0 && -coord[k] * speed[k] > tol) return false;
    return true;
}

namespace {

// Local coordinate (u, v, w) of a piece in the whole triangle: u K9 + v K0 + w K6.
SurfParCrd ToWhole(const BezierSurface::StackItem& item, const SurfParCrd& local)
{
    return Mix(item.corners[2], local.u, item.corners[0], local.v, item.corners[1], local.w);
}

// The segment still to be tested against an item, kept in its driver data.
void StoreSegment(BezierSurface::StackItem& item, const Vec3D& a, const Vec3D& b)
{
    // IntersectWithSegment reads these six values back in the same order, first end and then
    // second end.
    const double values[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
    for (int k = 0; k < 6; ++k) item.driverData[k] = values[k];
}

// Control points by rows of one coordinate's power (0 to 3), for u, v and w.
constexpr int kRows[3][10] = {
    {0, 1, 3, 6, 2, 4, 7, 5, 8, 9}, {6, 7, 8, 9, 3, 4, 5, 1, 2, 0}, {0, 2, 5, 9, 1, 4, 8, 3, 7, 6}};

}  // namespace

// Depth-first search for the hits of the segment formed by the first two hull points. Each hit
// holds the point, its parameters and its position along the segment. Hits are appended as pieces
// finish, so they are not sorted along the segment, and nothing here merges equal ones found from
// neighbouring pieces.
List<SurfHit> BezierSurface::IntersectWithSegment(const CubicBezSurf& s, const BezHull& segmentHull, double tol,
                                                  double eps)
{
    List<SurfHit> out;
    if (segmentHull.points.Count() < 2) return out;
    const Vec3D q0 = segmentHull.points[0];
    const Vec3D q1 = segmentHull.points[1];
    const Vec3D D = q1 - q0;
    const double dd = D.Dot(D);
    // A zero-length segment gives no direction for the frame and would divide by zero in
    // startParam.
    if (dd == 0.0) return out;
    // Frame across the segment's line: the line projects to the origin.
    Vec3D e(0.0, 0.0, 1.0);
    // Picks the axis along which D is smallest, so the cross product with D cannot vanish. For D =
    // (1, 5, 2) that is the x axis.
    const double ax = std::fabs(D.x), ay = std::fabs(D.y), az = std::fabs(D.z);
    if (ay > ax)
        e = ax < az ? Vec3D(1.0, 0.0, 0.0) : Vec3D(0.0, 0.0, 1.0);
    else if (ay < az)
        e = Vec3D(0.0, 1.0, 0.0);
    const Vec3D fa = D.Cross(e).Normalized();
    const Vec3D fb = D.Cross(fa).Normalized();
    // With these constants, the two offsets of a point are its signed distances from the segment's
    // line along fa and fb; both are zero exactly on the line.
    const double ha = -fa.Dot(q0);
    const double hb = -fb.Dot(q0);
    const Vec3D whole[2] = {q0, q1};
    auto startParam = [&](const Vec3D& x) { return (x - q0).Dot(D) / dd; };

    List<StackItem> stack;
    StackItem root = Root(s);
    StoreSegment(root, q0, q1);
    root.id = 0;
    stack.Append(root);
    int count = 1;
    while (stack.Count() > 0) {
        // A copy, because piece refers into it and the top of the stack is replaced or removed
        // further down.
        const StackItem item = stack[-1];
        const CubicBezSurf& piece = item.patch;
        Vec3D ctrl[10];
        for (int k = 0; k < 10; ++k) ctrl[k] = piece.ControlPoint(k);
        BezHullGen gen;
        gen.BuildTriangle(ctrl);
        const BezHull hull(gen, 0);
        bool coplanar = false;
        // The control hull encloses the piece, so a hull that stays clear of the segment rules out
        // a hit in the piece.
        if (!hull.MayIntersect(segmentHull, tol, coplanar)) {
            stack.Remove(stack.Count() - 1);
            continue;
        }
        const Vec3D stored[2] = {Vec3D(item.driverData[0], item.driverData[1], item.driverData[2]),
                                 Vec3D(item.driverData[3], item.driverData[4], item.driverData[5])};
        const BezHull::ClippedSegment current = hull.ClipSegment(stored, tol);
        double offs[10][2];
        for (int k = 0; k < 10; ++k) {
            offs[k][0] = fa.Dot(ctrl[k]) + ha;
            offs[k][1] = fb.Dot(ctrl[k]) + hb;
        }
        // Boundary edges whose end corners project together: the edge runs along the line.
        static constexpr int kEdgeEnds[3][2] = {{0, 6}, {6, 9}, {9, 0}};
        // An edge not caught here has projected ends at least tol apart in one direction, which
        // keeps len in the clipping loop from being zero for a positive tol.
        int along = -1;
        for (int edge = 0; edge < 3 && along < 0; ++edge) {
            const double* a = offs[kEdgeEnds[edge][0]];
            const double* b = offs[kEdgeEnds[edge][1]];
            if (std::fabs(b[0] - a[0]) < tol && std::fabs(b[1] - a[1]) < tol) along = edge;
        }
        if (along >= 0) {
            // The undivided segment is passed, not the clipped part, so that positions along it
            // refer to the whole segment. The piece is then finished whether or not a hit was
            // added.
            EdgeMeetsSegment(piece, along, offs, ctrl, whole, s, tol, tol, out);
            stack.Remove(stack.Count() - 1);
            continue;
        }
        double bound[3];
        bool missed = false;
        // Bezier clipping, once per coordinate: c = 0, 1, 2 bounds u, v, w from below. Each round
        // uses the direction of the projected edge where that coordinate is zero.
        for (int c = 0; c < 3; ++c) {
            const double* from = offs[kEdgeEnds[c][0]];
            const double* to = offs[kEdgeEnds[c][1]];
            double gx = to[0] - from[0];
            double gy = to[1] - from[1];
            const double len = std::sqrt(gx * gx + gy * gy);
            gx /= len;
            gy /= len;
            double d[10];
            for (int k = 0; k < 10; ++k) {
                const double* o = offs[kRows[c][k]];
                // Signed distance of the projected control point from the line through the origin
                // parallel to the edge. The segment projects to the origin, so a hit needs this
                // distance to be zero; kRows orders the values by rising power of the coordinate.
                d[k] = gx * o[1] - gy * o[0];
            }
            bound[c] = ClipDistanceRange(d, eps);
            if (bound[c] == -1.0) missed = true;
        }
        if (missed) {
            stack.Remove(stack.Count() - 1);
            continue;
        }
        const double lu = bound[0], lv = bound[1], lw = bound[2];
        // Corners of the region u >= lu, v >= lv, w >= lw, in the order 0, 6, 9. Bounds 0.2, 0.1
        // and 0.3 give (0.2, 0.5, 0.3), (0.2, 0.1, 0.7) and (0.6, 0.1, 0.3), a triangle of the
        // same shape scaled by 1 - 0.6 = 0.4.
        const SurfParCrd Q[3] = {SurfParCrd{lu, 1.0 - lu - lw, lw}, SurfParCrd{lu, lv, 1.0 - lu - lv},
                                 SurfParCrd{1.0 - lv - lw, lv, lw}};
        SurfParCrd G[3] = {item.corners[0], item.corners[1], item.corners[2]};
        if (lu > 0.0 || lv > 0.0 || lw > 0.0)
            for (int k = 0; k < 3; ++k) G[k] = ToWhole(item, Q[k]);
        // Area of the remaining region in the (u, v) plane of the undivided patch, where the full
        // triangle has 0.5. Halving the sides three times gives about 0.0078, which is under the
        // 0.01 limit below.
        const double area = 0.5 * ((G[2].u - G[1].u) * (G[0].v - G[1].v) - (G[2].v - G[1].v) * (G[0].u - G[1].u));
        // Refines on the undivided patch and the whole segment, so subdivision error affects the
        // start and not the equations being solved. The range check on t comes after refinement
        // because Newton can carry t past the segment's ends.
        auto finish = [&](const SurfParCrd& start, double t0, bool checkT) {
            const SurfHit hit = RefineLineHit(q0, D, s, t0, start, eps);
            const double t = hit.third;
            if (checkT && !(t > -eps && t < 1.0 + eps)) return;
            if (InsideDomain(s, hit.second, tol)) out.Append(hit);
        };
        if (area < 0.01) {
            const Vec3D ends[2] = {current.a, current.b};
            SurfParCrd local[2];
            Vec3D foot[2];
            double height[2];
            for (int k = 0; k < 2; ++k) {
                KTools::Vec2D uv;
                piece.ClosestPoint(ends[k], uv, foot[k], false);
                local[k] = SurfParCrd{uv.x, uv.y, 1.0 - uv.x - uv.y};
                // Signed height of the segment end over the piece. Heights below tol count as
                // zero, so an end touching the surface passes the sign test below.
                height[k] = (ends[k] - foot[k]).Dot(piece.Normal(uv.x, uv.y));
                if (std::fabs(height[k]) < tol) height[k] = 0.0;
            }
            if (height[0] * height[1] <= 0.0) {
                const double sum = std::fabs(height[0]) + std::fabs(height[1]);
                // Linear crossing point between the two feet: heights 3 and -1 give 3 / 4 = 0.75
                // of the way. The zero cases start at the first foot, which also avoids 0 / 0 when
                // both ends lie on the piece.
                const double lambda = height[0] == 0.0 || sum == 0.0 ? 0.0 : std::fabs(height[0]) / sum;
                SurfParCrd p;
                p.u = local[0].u + lambda * (local[1].u - local[0].u);
                p.v = local[0].v + lambda * (local[1].v - local[0].v);
                p.w = 1.0 - p.u - p.v;
                // The local parameters came from the unclipped piece, so they are mapped through
                // the item's corners and not through G.
                finish(ToWhole(item, p), startParam((foot[0] + foot[1]) * 0.5), true);
            }
            stack.Remove(stack.Count() - 1);
        } else if (std::fabs(G[2].u - G[1].u) < eps && std::fabs(G[0].v - G[1].v) < eps) {
            const SurfParCrd c = Mix(G[0], 1.0 / 3.0, G[1], 1.0 / 3.0, G[2], 1.0 / 3.0);
            finish(c, startParam(s.Evaluate(c.u, c.v)), false);
            stack.Remove(stack.Count() - 1);
        } else if (lu + lv + lw < 0.5) {
            SplitTop(stack, count);
        } else {
            StackItem next;
            next.patch = SubTriangle(piece, Q);
            // The shrunken piece carries on with the clipped segment, and its corners are stored
            // in the parameters of the undivided patch, as ToWhole expects in the next round.
            StoreSegment(next, current.a, current.b);
            for (int k = 0; k < 3; ++k) next.corners[k] = G[k];
            next.centralFlag = true;
            next.id = count++;
            stack[-1] = next;
        }
    }
    return out;
}

}  // namespace Msh3D
