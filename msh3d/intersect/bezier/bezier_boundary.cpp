/*
 * Extends a cubic Bezier triangle past its three edges and corners and finds where a point lies on
 * that extension. The BezierBoundary constructor does the set-up once: it samples normals, builds
 * edge and side curves, then the planes that ClosestBoundaryPoint uses to choose between corner,
 * edge ribbon and interior. The interior case still reads the surface itself, so the surface must
 * stay alive and keep the shape the frames were built from. EdgeFrame applies the same ribbon idea
 * to a single curve, but its band rises along the surface normals, and Classify reports a side
 * instead of a foot.
 */
#include "msh3d/intersect/bezier/bezier_boundary.hpp"

#include <algorithm>
#include <cmath>

namespace Msh3D {

using KTools::CubicBezCurve;
using KTools::CubicBezSurf;
using KTools::Vec3D;

namespace {

Vec3D CubicPoint(const Vec3D c[4], double t)
{
    const double s = 1.0 - t;
    return c[0] * (s * s * s) + c[1] * (3.0 * s * s * t) + c[2] * (3.0 * s * t * t) + c[3] * (t * t * t);
}

// The result is not normalised: its length is the speed of the curve, which ProjectToRibbon uses
// to turn a length tolerance into a parameter tolerance.
Vec3D CubicDerivative(const Vec3D c[4], double t)
{
    const double s = 1.0 - t;
    return (c[1] - c[0]) * (3.0 * s * s) + (c[2] - c[1]) * (6.0 * s * t) + (c[3] - c[2]) * (3.0 * t * t);
}

Vec3D CubicSecond(const Vec3D c[4], double t)
{
    return (c[2] - c[1] * 2.0 + c[0]) * (6.0 * (1.0 - t)) + (c[3] - c[2] * 2.0 + c[1]) * (6.0 * t);
}

}  // namespace

// The offset must use the normalised n, or Distance would be scaled by the length of the given
// normal.
FramePlane FramePlane::Through(const Vec3D& normal, const Vec3D& point)
{
    const Vec3D n = normal.Normalized();
    return FramePlane{n, -n.Dot(point)};
}

BezierBoundary::BezierBoundary(const CubicBezSurf& s) : surf(&s)
{
    // Normals at corners 0, 6, 9, then the thirds of edges 0, 1, 2.
    static const double kAt[9][2] = {{0, 1},         {0, 0},         {1, 0},         {0, 2.0 / 3},    {0, 1.0 / 3},
                                     {1.0 / 3, 0},   {2.0 / 3, 0},   {2.0 / 3, 1.0 / 3}, {1.0 / 3, 2.0 / 3}};
    Vec3D N[9];
    for (int k = 0; k < 9; ++k) N[k] = s.Normal(kAt[k][0], kAt[k][1]);
    // Normal index at edge parameters 0, 1/3, 2/3, 1 of each edge.
    static const int kEdgeNormals[3][4] = {{0, 3, 4, 1}, {1, 5, 6, 2}, {2, 7, 8, 0}};
    for (int d = 0; d < 3; ++d) {
        const CubicBezCurve e = s.EdgeCurve(d);
        for (int k = 0; k < 4; ++k) edgeCurve[d][k] = e.P[k];
        // Each side direction is tangent x normal, which points out of the triangle when the
        // normals follow the edge order corner 0, 6, 9. With tangent (0,-1,0) and normal (0,0,1)
        // it is (-1,0,0). ClosestBoundaryPoint relies on this sign when it takes s > 0 as outside.
        Vec3D sides[4];
        for (int k = 0; k < 4; ++k)
            sides[k] = CubicDerivative(edgeCurve[d], k / 3.0).Cross(N[kEdgeNormals[d][k]]).Normalized();
        const CubicBezCurve side(sides, 1);
        for (int k = 0; k < 4; ++k) sideCurve[d][k] = side.P[k];
    }
    auto dE = [&](int d, double t) { return CubicDerivative(edgeCurve[d], t); };
    const Vec3D& c6 = s.ControlPoint(6);
    const Vec3D& c9 = s.ControlPoint(9);
    const Vec3D& c0 = s.ControlPoint(0);
    // Edge k ends at the corner of tangentPlane[k] and edge k+1 starts there, so the two tangents
    // at the corner span the plane. Negating the outgoing one makes the normal agree with the
    // corner order 0, 6, 9.
    tangentPlane[0] = FramePlane::Through((dE(1, 0) * -1.0).Cross(dE(0, 1)), c6);
    tangentPlane[1] = FramePlane::Through((dE(2, 0) * -1.0).Cross(dE(1, 1)), c9);
    tangentPlane[2] = FramePlane::Through((dE(0, 0) * -1.0).Cross(dE(2, 1)), c0);
    // Each corner plane contains one edge's tangent and the surface normal; all six point into
    // the triangle, so a point outside both planes of a corner lies in the corner's region and
    // a point inside the planes of the edges next to edge d lies in edge d's region.
    cornerPlane[0] = FramePlane::Through(N[1].Cross(dE(1, 0)), c6);
    cornerPlane[1] = FramePlane::Through(N[1].Cross(dE(0, 1)), c6);
    cornerPlane[2] = FramePlane::Through(N[2].Cross(dE(2, 0)), c9);
    cornerPlane[3] = FramePlane::Through(N[2].Cross(dE(1, 1)), c9);
    cornerPlane[4] = FramePlane::Through(N[0].Cross(dE(0, 0)), c0);
    cornerPlane[5] = FramePlane::Through(N[0].Cross(dE(2, 1)), c0);
}

double BezierBoundary::MaxTangentAlignment(const Vec3D& n) const
{
    double best = 0.0;
    for (const FramePlane& p : tangentPlane) best = std::max(best, std::fabs(n.Dot(p.normal)));
    return best;
}

BezierBoundary::Closest BezierBoundary::ClosestBoundaryPoint(const Vec3D& p, double tol) const
{
    // Corners come first. The point is dropped onto the tangent plane before the side tests, so
    // its height does not affect the region. At a right-angled corner at the origin, (-0.3, -0.4,
    // 0.7) becomes (-0.3, -0.4, 0) at distance 0.5.
    for (int k = 0; k < 3; ++k) {
        const FramePlane& tp = tangentPlane[k];
        const Vec3D q = p - tp.normal * tp.Distance(p);
        if (cornerPlane[2 * k].Distance(q) <= 0.0 && cornerPlane[2 * k + 1].Distance(q) <= 0.0)
            return {q, tp.normal, (q - edgeCurve[k][3]).Length()};
    }
    // For edge d these are the planes along the two neighbouring edges, taken at the ends of edge
    // d: edge 0 runs from corner 0 to corner 6, hence plane 5 and plane 0.
    static const int kEdgePlanes[3][2] = {{5, 0}, {1, 2}, {3, 4}};
    for (int d = 0; d < 3; ++d) {
        if (cornerPlane[kEdgePlanes[d][0]].Distance(p) < 0.0 || cornerPlane[kEdgePlanes[d][1]].Distance(p) < 0.0)
            continue;
        const RibbonPoint r = ProjectToRibbon(p, edgeCurve[d], sideCurve[d], tol);
        // With s at or below zero the foot is on the edge or on the triangle's side of it, so the
        // search goes on and may end in the interior case.
        if (r.s > 0.0) {
            const Vec3D e = CubicPoint(edgeCurve[d], r.t);
            const Vec3D dir = CubicDerivative(edgeCurve[d], r.t).Cross(CubicPoint(sideCurve[d], r.t)).Normalized();
            return {r.point, dir, (r.point - e).Length()};
        }
    }
    // Interior: first guess by least squares in the plane of the corners, then the projection.
    const Vec3D& c6 = surf->ControlPoint(6);
    const Vec3D a = surf->ControlPoint(9) - c6;
    const Vec3D b = surf->ControlPoint(0) - c6;
    const Vec3D x = p - c6;
    // Normal equations of x = u a + v b, with u running towards corner 9 and v towards corner 0.
    // For a = (1,0,0), b = (0,1,0), x = (0.2,0.3,0.5) they give (0.2, 0.3). Collinear corners make
    // det zero, and uv keeps its default value.
    const double aa = a.Dot(a);
    const double ab = a.Dot(b);
    const double bb = b.Dot(b);
    const double det = aa * bb - ab * ab;
    KTools::Vec2D uv;
    if (det != 0.0) uv = KTools::Vec2D((bb * a.Dot(x) - ab * b.Dot(x)) / det, (aa * b.Dot(x) - ab * a.Dot(x)) / det);
    Vec3D point;
    surf->ClosestPoint(p, uv, point, false);
    return {point, surf->Normal(uv.x, uv.y).Normalized(), 0.0};
}

BezierBoundary::RibbonPoint BezierBoundary::ProjectToRibbon(const Vec3D& p, const Vec3D edge[4], const Vec3D side[4],
                                                            double tol)
{
    // Newton on half the squared distance from p to E(t) + s S(t), starting at mid-edge. For E =
    // (t,0,0), S = (0,-1,0), p = (0.3,-0.2,0) the gradient is (0.2, -0.2) and the Hessian the
    // identity, so one step reaches t = 0.3, s = 0.2. Neither parameter is clamped.
    double t = 0.5;
    double s = 0.0;
    const double len = CubicDerivative(edge, 0.5).Length();
    double prev = 0.0;
    Vec3D point;
    for (int iter = 1; iter <= 30; ++iter) {
        const Vec3D S = CubicPoint(side, t);
        const Vec3D S1 = CubicDerivative(side, t);
        point = CubicPoint(edge, t) + S * s;
        const Vec3D D = point - p;
        const double A = D.Dot(D);
        if (tol * tol > A) break;
        const Vec3D Rt = CubicDerivative(edge, t) + S1 * s;
        const Vec3D Rtt = CubicSecond(edge, t) + CubicSecond(side, t) * s;
        const double gt = Rt.Dot(D);
        const double gs = S.Dot(D);
        if (std::fabs(gt) < tol && std::fabs(gs) < tol) break;
        const double htt = Rtt.Dot(D) + Rt.Dot(Rt);
        const double hts = S.Dot(Rt) + S1.Dot(D);
        const double hss = S.Dot(S);
        const double det = hss * htt - hts * hts;
        if (std::fabs(det) < tol * tol) break;
        const double dt = (hss * gt - hts * gs) / det;
        const double ds = (htt * gs - hts * gt) / det;
        t -= dt;
        s -= ds;
        if (std::fabs(dt) < tol / len && std::fabs(ds) < tol) break;
        if (iter > 10 && A > prev) break;
        prev = A;
    }
    return {point, t, s};
}

EdgeFrame::EdgeFrame(const BezierCurve& c, const Vec3D& N0, const Vec3D& N1, const Vec3D& N2, const Vec3D& N3)
    : curve(&c)
{
    const Vec3D normals[4] = {N0, N1, N2, N3};
    normalCurve = BezierCurve(normals, true);
    side0 = FramePlane::Through(c.Derivative(0.0).Cross(N0), c.Evaluate(0.0));
    side1 = FramePlane::Through(c.Derivative(1.0).Cross(N3), c.Evaluate(1.0));
    // With tangent x and normal z, side0.normal is -y, so cap0 faces -x, back from the start,
    // while the swapped product makes cap1 face +x, beyond the end.
    cap0 = FramePlane::Through(side0.normal.Cross(N0), c.Evaluate(0.0));
    cap1 = FramePlane::Through(N3.Cross(side1.normal), c.Evaluate(1.0));
}

int EdgeFrame::Classify(const Vec3D& p, double tol) const
{
    const double h = 0.5 * tol;
    const FramePlane* ends[2] = {&side0, &side1};
    const FramePlane* caps[2] = {&cap0, &cap1};
    for (int i = 0; i < 2; ++i) {
        const double s = ends[i]->Distance(p);
        const Vec3D inPlane = p - ends[i]->normal * s;
        if (caps[i]->Distance(inPlane) >= 0.0) {
            if (std::fabs(s) <= h) return 2;
            return s >= 0.0 ? 1 : 0;
        }
    }
    const BezierCurve& c = *curve;
    const BezierCurve& q = normalCurve;
    const double a = c.Derivative(0.5).Length();
    double t = 0.5;
    double s = 0.0;
    double prev = 0.0;
    Vec3D r = c.Evaluate(t) - p;
    for (int iter = 1; iter <= 30; ++iter) {
        const Vec3D qt = q.Evaluate(t);
        r = c.Evaluate(t) + qt * s - p;
        const double rr = r.Dot(r);
        if (rr < h * h) break;
        const Vec3D bt = c.Derivative(t) + q.Derivative(t) * s;
        const Vec3D btt = c.SecondDerivative(t) + q.SecondDerivative(t) * s;
        const Vec3D bts = q.Derivative(t);
        const double g1 = r.Dot(bt);
        const double g2 = r.Dot(qt);
        if (std::fabs(g1) < h && std::fabs(g2) < h) break;
        const double h11 = bt.Dot(bt) + r.Dot(btt);
        const double h12 = bt.Dot(qt) + r.Dot(bts);
        const double h22 = qt.Dot(qt);
        const double det = h11 * h22 - h12 * h12;
        if (std::fabs(det) < h * h) break;
        const double dt = (h22 * g1 - h12 * g2) / det;
        const double ds = (h11 * g2 - h12 * g1) / det;
        if ((std::fabs(dt) < h / a && std::fabs(ds) < h) || (iter > 9 && rr > prev)) break;
        prev = rr;
        t -= dt;
        s -= ds;
        // The other exits leave t and s as they were when r was computed. Only the last pass steps
        // without another evaluation, so r is refreshed here to match them for the side test.
        if (iter == 30) r = c.Evaluate(t) + q.Evaluate(t) * s - p;
    }
    if (r.Length() < h) return 2;
    // r runs from p to the band, so the sign is the reverse of the end-plane test above. For
    // tangent +x, normal +z and p one unit towards -y, r is +y, the product is negative and the
    // answer is 1.
    return c.Derivative(t).Cross(q.Evaluate(t)).Dot(r) > 0.0 ? 0 : 1;
}

}  // namespace Msh3D
