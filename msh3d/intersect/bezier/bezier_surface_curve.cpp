// Curve against cubic Bezier triangle: the two are subdivided together. Each step clips the
// triangle's parameter domain by the lines through the edges of the curve's hull and the curve's
// parameter range by the planes of the triangle's hull; a pair that is small enough is finished
// by Newton on the whole triangle and the whole curve, so that the result does not carry the
// rounding of the subdivision.
#include <algorithm>
#include <cmath>

#include "msh3d/intersect/bezier/bez_hull_gen.hpp"
#include "msh3d/intersect/bezier/bezier_surface.hpp"

namespace Msh3D {

using KTools::CubicBezSurf;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

// A pair with a small sub-triangle is finished once its curve span is no wider than this (in
// the whole curve's parameter).
constexpr double kFinishWidth = 0.05;

// One pending span of the curve.
struct CrvStackItem {
    BezierCurve curve;  ///< the curve over [t0, t1], reparametrised to [0, 1]
    double t0 = 0.0;
    double t1 = 1.0;
    bool halved = true;  ///< the whole curve or a half made by splitting; false once clipped
};

// Control points by rows of one coordinate's power (0 to 3), for u, v and w.
constexpr int kRows[3][10] = {
    {0, 1, 3, 6, 2, 4, 7, 5, 8, 9}, {6, 7, 8, 9, 3, 4, 5, 1, 2, 0}, {0, 2, 5, 9, 1, 4, 8, 3, 7, 6}};
// The corner edge on which each coordinate is 0: u from corner 0 to 6, v from 6 to 9, w from 9 to 0.
constexpr int kZeroEdge[3][2] = {{0, 6}, {6, 9}, {9, 0}};

SurfParCrd Whole(const BezierSurface::StackItem& item, const SurfParCrd& local)
{
    const SurfParCrd& k0 = item.corners[0];
    const SurfParCrd& k6 = item.corners[1];
    const SurfParCrd& k9 = item.corners[2];
    SurfParCrd r;
    r.u = local.u * k9.u + local.v * k0.u + local.w * k6.u;
    r.v = local.u * k9.v + local.v * k0.v + local.w * k6.v;
    r.w = 1.0 - r.u - r.v;
    return r;
}

// The axis on which d is smallest, by the comparisons of the segment driver.
Vec3D SmallestAxis(const Vec3D& d)
{
    const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ay > ax) return ax < az ? Vec3D(1.0, 0.0, 0.0) : Vec3D(0.0, 0.0, 1.0);
    if (ay < az) return Vec3D(0.0, 1.0, 0.0);
    return Vec3D(0.0, 0.0, 1.0);
}

// Lowest values of u, v and w at which the sub-triangle's projection across the line O + s D can hold
// the line; 0 when the line gives no bound.
void LineBounds(const Vec3D ctrl[10], const Vec3D& O, const Vec3D& D, double eps, double bound[3])
{
    const Vec3D a = D.Cross(SmallestAxis(D)).Normalized();
    const Vec3D b = D.Cross(a).Normalized();
    double xy[10][2];
    for (int k = 0; k < 10; ++k) {
        const Vec3D r = ctrl[k] - O;
        xy[k][0] = a.Dot(r);
        xy[k][1] = b.Dot(r);
    }
    for (int c = 0; c < 3; ++c) {
        const double* from = xy[kZeroEdge[c][0]];
        const double* to = xy[kZeroEdge[c][1]];
        double gx = to[0] - from[0];
        double gy = to[1] - from[1];
        const double len = std::sqrt(gx * gx + gy * gy);
        // A corner edge that projects to a point gives no direction: every distance is 0 and
        // the bound is 0.
        if (len > 0.0) {
            gx /= len;
            gy /= len;
        } else {
            gx = gy = 0.0;
        }
        double d[10];
        for (int k = 0; k < 10; ++k) {
            const double* o = xy[kRows[c][k]];
            d[k] = gx * o[1] - gy * o[0];
        }
        bound[c] = ClipDistanceRange(d, eps);
    }
}

void CurveControl(const BezierCurve& c, Vec3D out[4])
{
    for (int k = 0; k < 4; ++k) out[k] = c.ctrl[k];
}

void SurfaceControl(const CubicBezSurf& s, Vec3D out[10])
{
    for (int k = 0; k < 10; ++k) out[k] = s.ControlPoint(k);
}

}  // namespace

List<SurfHit> BezierSurface::IntersectWithCurve(const CubicBezSurf& s, const BezierCurve& curve, double tol,
                                                double eps)
{
    List<SurfHit> out;
    List<StackItem> tris;
    List<CrvStackItem> crvs;
    StackItem root = Root(s);
    root.id = 0;
    tris.Append(root);
    crvs.Append(CrvStackItem{curve, 0.0, 1.0, true});
    int counter = 1;
    // Generators are reused: after the first pair they build without allocating.
    BezHullGen triGen;
    BezHullGen crvGen;
    Vec3D triCtrl[10];
    Vec3D crvCtrl[4];
    auto pop = [&]() {
        tris.Remove(tris.Count() - 1);
        crvs.Remove(crvs.Count() - 1);
    };

    while (tris.Count() > 0) {
        const StackItem S = tris[-1];
        const CrvStackItem Q = crvs[-1];
        const double W = Q.t1 - Q.t0;

        // 1. Hull test.
        SurfaceControl(S.patch, triCtrl);
        CurveControl(Q.curve, crvCtrl);
        triGen.BuildTriangle(triCtrl);
        crvGen.BuildCurve(crvCtrl);
        const BezHull triHull(triGen, 0);
        const BezHull crvHull(crvGen, 0);
        bool coplanar = false;
        if (!triHull.MayIntersect(crvHull, tol, coplanar)) {
            pop();
            continue;
        }

        // 2. Triangle clip by the lines through the curve hull's edges.
        double lu = 1.0, lv = 1.0, lw = 1.0;
        for (const UPair<int>& edge : crvHull.edges) {
            const Vec3D& O = crvHull.points[edge.first];
            const Vec3D D = crvHull.points[edge.second] - O;
            double bound[3];
            LineBounds(triCtrl, O, D, eps, bound);
            lu = std::min(lu, std::max(0.0, bound[0]));
            lv = std::min(lv, std::max(0.0, bound[1]));
            lw = std::min(lw, std::max(0.0, bound[2]));
        }

        // 3. Curve clip by the triangle hull's planes.
        double f = 0.0;
        double e = 1.0;
        if (!(triHull.kind == 1 && crvHull.kind == 1 && W < 0.01)) {
            const UPair<double> range = BezHull::ClipCurveRange(Q.curve, triHull, tol, eps);
            f = range.first;
            e = range.second;
            e = std::max(e, 0.001);
            f = std::min(f, 0.999);
            // Crossed bounds leave the stretch between them: keep it in the curve's own direction
            // rather than cut a reversed span by a far extrapolating split.
            if (f > e) std::swap(f, e);
        }
        const double gLo = Q.t0 + f * W;
        const double gHi = Q.t0 + e * W;
        auto cutSpan = [&]() { return (f == 0.0 && e == 1.0) ? Q.curve : Q.curve.Cut(f, e); };

        // 4. The sub-triangle left by the clip, in local and in whole-triangle parameters.
        const SurfParCrd L[3] = {SurfParCrd{lu, 1.0 - lu - lw, lw}, SurfParCrd{lu, lv, 1.0 - lu - lv},
                                 SurfParCrd{1.0 - lv - lw, lv, lw}};
        SurfParCrd G[3];
        for (int k = 0; k < 3; ++k) G[k] = Whole(S, L[k]);
        const double area = 0.5 * ((G[2].u - G[1].u) * (G[0].v - G[1].v) - (G[2].v - G[1].v) * (G[0].u - G[1].u));
        auto subTriangle = [&]() {
            StackItem next;
            next.patch = SubTriangle(S.patch, L);
            for (int k = 0; k < 3; ++k) next.corners[k] = G[k];
            next.centralFlag = true;
            next.id = -1;
            return next;
        };

        // The clipped span in halves, each paired with the sub-triangle.
        auto halveWithSubTriangle = [&]() {
            BezierCurve halves[2];
            cutSpan().Split(0.5, halves);
            const double mid = 0.5 * (gLo + gHi);
            crvs[-1] = CrvStackItem{halves[0], gLo, mid, true};
            crvs.Append(CrvStackItem{halves[1], mid, gHi, true});
            const StackItem next = subTriangle();
            tris[-1] = next;
            tris.Append(next);
        };

        // 5. Weak curve clip: halve the curve.
        if (e - f > 0.8 && W > 0.05) {
            BezierCurve halves[2];
            Q.curve.Split(0.5, halves);
            const double mid = 0.5 * (Q.t0 + Q.t1);
            crvs[-1] = CrvStackItem{halves[0], Q.t0, mid, true};
            crvs.Append(CrvStackItem{halves[1], mid, Q.t1, true});
            const StackItem next = subTriangle();
            tris[-1] = next;
            tris.Append(next);
            continue;
        }

        // Small sub-triangle: finish, once the curve span is short as well. A long span can pass
        // through a small part of the triangle twice, and one Newton run finds one meeting only.
        if (area < 0.01 && gHi - gLo > kFinishWidth) {
            halveWithSubTriangle();
            continue;
        }
        if (area < 0.01) {
            const SurfParCrd c{(G[0].u + G[1].u + G[2].u) / 3.0, (G[0].v + G[1].v + G[2].v) / 3.0,
                               1.0 - (G[0].u + G[1].u + G[2].u) / 3.0 - (G[0].v + G[1].v + G[2].v) / 3.0};
            const Vec3D N = s.Normal(c.u, c.v).Normalized();
            const double tm = 0.5 * (gLo + gHi);
            const Vec3D T = curve.Derivative(tm).Normalized();
            const double alpha = std::fabs(T.Dot(N));
            if (alpha < tol) {
                // The curve runs along the surface here: only its ends are points of the result.
                double te = -1.0;
                if (gLo < 0.01) te = 0.0;
                else if (gHi > 0.99) te = 1.0;
                if (te >= 0.0) {
                    const Projection p = ProjectPoint(s, curve.Evaluate(te), c, tol, eps);
                    if (InsideDomain(s, p.par, tol)) out.Append(SurfHit{p.point, p.par, te});
                }
                pop();
                continue;
            }
            if (alpha < 0.05) {
                // Grazing: test the clipped pair once more before trusting a Newton start.
                const StackItem sub = subTriangle();
                const BezierCurve cut = cutSpan();
                SurfaceControl(sub.patch, triCtrl);
                CurveControl(cut, crvCtrl);
                triGen.BuildTriangle(triCtrl);
                crvGen.BuildCurve(crvCtrl);
                const BezHull subHull(triGen, 0);
                const BezHull cutHull(crvGen, 0);
                bool flag = false;
                if (!subHull.MayIntersect(cutHull, tol, flag)) {
                    pop();
                    continue;
                }
            }
            const CurveHit hit = RefineCurveHitFixed(curve, s, tm, c, tol, eps);
            double t = hit.t;
            const Vec3D pc = curve.Evaluate(t);
            const Vec3D ps = s.Evaluate(hit.u, hit.v);
            if ((pc - curve.ctrl[0]).Length() < tol) t = 0.0;
            else if ((pc - curve.ctrl[3]).Length() < tol) t = 1.0;
            const SurfParCrd par{hit.u, hit.v, hit.w};
            // A Newton run that ends apart from the surface has found no meeting point: the
            // curve passed through the hulls without touching the triangle.
            if ((pc - ps).Length() < 2.0 * tol && t > -eps && t < 1.0 + eps && InsideDomain(s, par, tol))
                out.Append(SurfHit{(pc + ps) * 0.5, par, t});
            pop();
            continue;
        }

        // Sub-triangle degenerate in parameters: Newton on the closest approach of sub-triangle and span.
        if (std::fabs(G[2].u - G[1].u) < eps && std::fabs(G[0].v - G[1].v) < eps) {
            const double cu = (L[0].u + L[1].u + L[2].u) / 3.0;
            const double cv = (L[0].v + L[1].v + L[2].v) / 3.0;
            const CurveHit hit = RefineCurveHit(Q.curve, S.patch, 0.5, SurfParCrd{cu, cv, 1.0 - cu - cv}, tol, eps);
            const Vec3D ps = S.patch.Evaluate(hit.u, hit.v);
            const Vec3D pc = Q.curve.Evaluate(hit.t);
            const SurfParCrd local{hit.u, hit.v, hit.w};
            if ((ps - pc).Length() < 2.0 * tol && hit.t > -eps && hit.t < 1.0 + eps && InsideDomain(s, local, tol))
                out.Append(SurfHit{(ps + pc) * 0.5, Whole(S, local), Q.t0 + hit.t * W});
            pop();
            continue;
        }

        // Weak triangle clip: four children, each paired with the clipped curve span.
        if (lu + lv + lw < 0.5) {
            SplitTop(tris, counter);
            const CrvStackItem span{cutSpan(), gLo, gHi, false};
            crvs[-1] = span;
            for (int k = 0; k < 3; ++k) crvs.Append(span);
            continue;
        }

        tris[-1] = subTriangle();
        crvs[-1] = CrvStackItem{cutSpan(), gLo, gHi, false};
    }
    return out;
}

}  // namespace Msh3D
