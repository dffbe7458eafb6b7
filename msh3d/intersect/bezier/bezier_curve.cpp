/*
 * Finds where cubic Bezier curves meet planes, segments and each other, mostly by Bezier clipping.
 * Signed distances of control points become a graph over the parameter; DistanceHull wraps it in a
 * convex polygon and ZeroCrossingRange reads off the parameters where that polygon meets zero.
 * Because the hull contains the curve, whatever lies outside this range can be cut away. The
 * intersection methods keep pieces on an explicit stack, halve those that barely shrink, and
 * finish narrow ones with Newton steps on whole curves. A first value of -1 marks an empty range
 * throughout.
 */
#include "msh3d/intersect/bezier/bezier_curve.hpp"

#include <algorithm>
#include <cmath>

#include "msh3d/intersect/bezier/bez_hull.hpp"

namespace Msh3D {

using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {
// Parameter steps this small count as no progress in RefineIntersection.
constexpr double kStepFloor = 2.22044604925e-14;
// A cubic with control abscissae at 0, 1/3, 2/3, 1 has x(t) = t, so an x read from the hull of a
// distance graph is directly a curve parameter.
constexpr double kThirds[4] = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
}  // namespace

BezierCurve::BezierCurve(const Vec3D pts[4], bool interpolate)
{
    if (!interpolate) {
        for (int k = 0; k < 4; ++k) ctrl[k] = pts[k];
    } else {
        // At t = 1/3 the cubic is (8 p0 + 12 c1 + 6 c2 + p3) / 27, and mirrored at 2/3. Taking the
        // end terms away leaves r and l, and the 2x2 system solves to the two lines below. For
        // values 0, 1, 2, 3: r = 8/9, l = 10/9, so c1 = 8/3 - 5/3 = 1.
        const Vec3D& p0 = pts[0];
        const Vec3D& p3 = pts[3];
        const Vec3D r = pts[1] - (p0 * 8.0 + p3) * (1.0 / 27.0);
        const Vec3D l = pts[2] - (p3 * 8.0 + p0) * (1.0 / 27.0);
        ctrl[0] = p0;
        ctrl[1] = r * 3.0 - l * 1.5;
        ctrl[2] = l * 3.0 - r * 1.5;
        ctrl[3] = p3;
    }
    ComputeCoefficients();
}

// Power form a0 + a1 t + a2 t^2 + a3 t^3 of the same curve. The constructor runs this once ctrl is
// filled; changing ctrl directly leaves the coefficients behind.
void BezierCurve::ComputeCoefficients()
{
    a0 = ctrl[0];
    a1 = (ctrl[1] - ctrl[0]) * 3.0;
    a2 = (ctrl[0] - ctrl[1] * 2.0 + ctrl[2]) * 3.0;
    a3 = ctrl[3] - ctrl[0] + (ctrl[1] - ctrl[2]) * 3.0;
}

// width is the parameter length of curve B only, so rangeA may be changed in place without
// updating it. clipA says that curveA is the piece of the curve the search was started on, which
// is needed because the two roles swap.
BezierCurve::StackItem::StackItem(const BezierCurve& a, const BezierCurve& b, const double rA[2],
                                  const double rB[2], bool clip)
    : curveA(a), curveB(b), rangeA{rA[0], rA[1]}, rangeB{rB[0], rB[1]}, width(rB[1] - rB[0]), clipA(clip)
{
}

// Newton on half the squared distance: g is its first derivative and the divisor its second. t is
// not clamped to 0..1, so the foot can lie on the extension of the curve. After ten passes a
// growing distance ends the search.
BezierCurve::Projection BezierCurve::ProjectPoint(const Vec3D& p, double t0, double tol, double stepTol) const
{
    double t = t0;
    double prev = tol;
    Vec3D point;
    for (int iter = 1; iter <= 30; ++iter) {
        point = Evaluate(t);
        const Vec3D d = point - p;
        const double a = d.Dot(d);
        if (tol * tol > a) break;
        const Vec3D d1 = Derivative(t);
        const double g = d.Dot(d1);
        if (std::fabs(g) < tol) break;
        const double step = g / (SecondDerivative(t).Dot(d) + d1.Dot(d1));
        t -= step;
        if (std::fabs(step) <= stepTol || (iter > 10 && a > prev)) break;
        prev = a;
    }
    return {point, t};
}

BezierCurve::Refined BezierCurve::RefineIntersection(const BezierCurve& other, double t, double s, double tol) const
{
    double prev = 0.0;
    for (int iter = 1; iter <= 30; ++iter) {
        const Vec3D d = Evaluate(t) - other.Evaluate(s);
        const double a = d.Dot(d);
        if (tol * tol > a) return {t, s, true};
        const Vec3D bt = Derivative(t);
        const Vec3D cs = other.Derivative(s);
        const double gt = bt.Dot(d);
        const double gs = -d.Dot(cs);
        // The gradient is |d| times the speeds times the crossing angle's sine: compared with
        // tol it would stop shallow crossings still a few tol apart.
        if (std::fabs(gt) < tol * tol && std::fabs(gs) < tol * tol) return {t, s, false};
        const double htt = SecondDerivative(t).Dot(d) + bt.Dot(bt);
        const double hss = cs.Dot(cs) - other.SecondDerivative(s).Dot(d);
        const double hts = -bt.Dot(cs);
        const double det = htt * hss - hts * hts;
        // The determinant falls towards zero as the tangents become parallel, and the step would
        // then be unbounded.
        if (std::fabs(det) < tol * tol) return {t, s, false};
        const double dt = (hss * gt - hts * gs) / det;
        const double ds = (htt * gs - hts * gt) / det;
        if (std::fabs(dt) <= kStepFloor && std::fabs(ds) <= kStepFloor) return {t, s, false};
        t -= dt;
        s -= ds;
        if (!(iter <= 10 || a <= prev)) return {t, s, false};
        prev = a;
    }
    return {t, s, false};
}

// Treats the curve as its chord and returns pairs (parameter on the curve, parameter on the
// segment): none, one for a touch at an end, or two. Only positions along the chord are compared,
// not the distance from it, and the chord must have length since chord2 divides.
List<UPair<double>> BezierCurve::OverlapWithSegment(const Vec3D& p, const Vec3D& q, double tol) const
{
    const Vec3D chord = ctrl[3] - ctrl[0];
    const double chord2 = chord.Dot(chord);
    const double tp = (p - ctrl[0]).Dot(chord) / chord2;
    const double tq = (q - ctrl[0]).Dot(chord) / chord2;
    const double lo = std::min(tp, tq);
    const double hi = std::max(tp, tq);
    // Segment parameters belonging to lo and hi; they swap when the segment runs against the
    // curve.
    const double sLo = tp <= tq ? 0.0 : 1.0;
    const double sHi = 1.0 - sLo;
    List<UPair<double>> out;
    if (hi < 0.0 || lo > 1.0) return out;
    if (std::fabs(1.0 - lo) < tol) {
        out.Append({1.0, sLo});
        return out;
    }
    if (std::fabs(hi) < tol) {
        out.Append({0.0, sHi});
        return out;
    }
    const Vec3D pq = q - p;
    const double pq2 = pq.Dot(pq);
    auto segParam = [&](const Vec3D& x) { return (x - p).Dot(pq) / pq2; };
    // Each end of the overlap is the segment's end if that lies within the curve, otherwise the
    // curve's end, whose segment parameter is computed. For a chord from 0 to 3 and a segment from
    // 1 to 5 the pairs are (1/3, 0) and (1, 0.5).
    if (lo > tol)
        out.Append({lo, sLo});
    else if (lo < -tol)
        out.Append({0.0, segParam(ctrl[0])});
    else
        out.Append({0.0, sLo});
    if (hi > 1.0 + tol)
        out.Append({1.0, segParam(ctrl[3])});
    else if (hi >= 1.0 - tol)
        out.Append({1.0, sHi});
    else
        out.Append({hi, sHi});
    return out;
}

// De Casteljau subdivision. Both halves share the same point x, so no gap opens between them, and
// all points are computed before out is written.
void BezierCurve::Split(double t, BezierCurve out[2]) const
{
    const double s = 1.0 - t;
    const Vec3D l1 = ctrl[0] * s + ctrl[1] * t;
    const Vec3D m = ctrl[1] * s + ctrl[2] * t;
    const Vec3D r2 = ctrl[2] * s + ctrl[3] * t;
    const Vec3D l2 = l1 * s + m * t;
    const Vec3D r1 = m * s + r2 * t;
    const Vec3D x = l2 * s + r1 * t;
    const Vec3D left[4] = {ctrl[0], l1, l2, x};
    const Vec3D right[4] = {x, r1, r2, ctrl[3]};
    out[0] = BezierCurve(left, false);
    out[1] = BezierCurve(right, false);
}

BezierCurve BezierCurve::Cut(double lo, double hi) const
{
    BezierCurve halves[2];
    if (lo == 0.0) {
        Split(hi, halves);
        return halves[0];
    }
    BezierCurve cut = *this;
    if (hi != 1.0) {
        Split(hi, halves);
        cut = halves[0];
        // After the first split the parameter runs from 0 to 1 over the old 0..hi, so lo has to be
        // rescaled. Cut(0.25, 0.5) splits at 0.5 and then at 0.5 again.
        lo = lo / hi;
    }
    cut.Split(lo, halves);
    return halves[1];
}

// Solves n . C(t) + d = 0. Clipping isolates the roots and Newton polishes them on the whole
// curve's polynomial, so errors from repeated cutting do not reach the result. The hits are
// neither sorted nor merged. A curve lying in the plane gives a flat hull without crossings and
// yields nothing.
List<KTools::Pair<Vec3D, double>> BezierCurve::IntersectWithPlane(const Vec3D& n, double d, double tol,
                                                                   double eps) const
{
    struct PlaneItem {
        BezierCurve piece;
        double t0 = 0.0;
        double t1 = 1.0;
    };
    List<KTools::Pair<Vec3D, double>> result;
    List<PlaneItem> stack;
    stack.Append({*this, 0.0, 1.0});
    const double snap = std::fabs(d * eps);
    // Distance polynomial of the whole curve in power form, for the Newton finish.
    double e[4];
    for (int k = 0; k < 4; ++k) e[k] = n.Dot(ctrl[k]);
    const double f0 = e[0] + d;
    const double f1 = 3.0 * (e[1] - e[0]);
    const double f2 = 3.0 * (e[0] - 2.0 * e[1] + e[2]);
    const double f3 = e[3] - e[0] + 3.0 * e[1] - 3.0 * e[2];
    while (stack.Count() > 0) {
        const PlaneItem item = stack[stack.Count() - 1];
        stack.Remove(stack.Count() - 1);
        const double w = item.t1 - item.t0;
        Vec3D poly[4];
        for (int k = 0; k < 4; ++k) {
            double dist = n.Dot(item.piece.ctrl[k]) + d;
            if (std::fabs(dist) < snap) dist = 0.0;
            poly[k] = Vec3D(kThirds[k], dist, 0.0);
        }
        const BezierCurve distance(poly, false);
        const UPair<double> range = ZeroCrossingRange(DistanceHull(distance.ctrl), eps);
        if (range.first < 0.0) continue;
        const double a = range.first;
        const double b = range.second;
        const double lo = item.t0 + a * w;
        const double hi = item.t0 + b * w;
        // A range that keeps more than 80% of the piece suggests several roots, which clipping
        // alone cannot separate, so the piece is halved.
        if (hi - lo > 0.8 * w) {
            BezierCurve halves[2];
            item.piece.Split(0.5, halves);
            const double mid = item.t0 + 0.5 * w;
            stack.Append({halves[0], item.t0, mid});
            stack.Append({halves[1], mid, item.t1});
        } else if (hi - lo <= 0.01) {
            double t = 0.5 * (lo + hi);
            for (int iter = 0; iter < 30; ++iter) {
                const double s = f0 + (f1 + (f2 + f3 * t) * t) * t;
                const double slope = f1 + (2.0 * f2 + 3.0 * f3 * t) * t;
                // A flat distance (tangential touch hit exactly) has no Newton step: keep t
                // rather than step to infinity.
                if (slope == 0.0) break;
                t -= s / slope;
                if (std::fabs(s) < tol) break;
            }
            result.Append({Evaluate(t), t});
        } else {
            // a and b are local to the piece, while lo and hi are the same bounds on the whole
            // curve; the stack needs both.
            stack.Append({item.piece.Cut(a, b), lo, hi});
        }
    }
    return result;
}

// Clips one curve against the other and swaps their roles after each cut, so both parameter ranges
// shrink in turn. n must be the unit normal of the common plane, because the final projection
// subtracts n times a dot product. The pairs returned always have this curve's parameter first.
List<UPair<double>> BezierCurve::IntersectWithCoplanarCurve(const BezierCurve& other, const Vec3D& n,
                                                            double /*tol0*/, double tol, double eps) const
{
    List<UPair<double>> result;
    List<StackItem> stack;
    const double whole[2] = {0.0, 1.0};
    stack.Append(StackItem(*this, other, whole, whole, true));
    while (stack.Count() > 0) {
        StackItem& top = stack[stack.Count() - 1];
        const UPair<double> local = ClipAgainstFatLine(top.curveA, top.curveB, n, eps, true);
        double lo = local.first;
        double hi = local.second;
        if (lo < 0.0 && hi < 0.0) {
            stack.Remove(stack.Count() - 1);
            continue;
        }
        // Keeps the next piece from collapsing to a point, whose chord would give no direction to
        // clip against. The margin may reach slightly past 0 or 1.
        if (hi - lo < 1e-4) {
            lo -= 5e-5;
            hi += 5e-5;
        }
        const double a0 = top.rangeA[0];
        const double a1 = top.rangeA[1];
        const double gLo = a0 + lo * (a1 - a0);
        const double gHi = a0 + hi * (a1 - a0);
        const double w = gHi - gLo;
        // Little was cut away, which happens when the curves meet more than once. The left half
        // stays in this slot and the right half goes on top, so it is handled first.
        if (w > 0.01 && hi - lo > 0.8) {
            BezierCurve halves[2];
            top.curveA.Split(0.5, halves);
            const double mid = 0.5 * (a0 + a1);
            const double right[2] = {mid, a1};
            const StackItem pushed(halves[1], top.curveB, right, top.rangeB, top.clipA);
            top.curveA = halves[0];
            top.rangeA[1] = mid;
            stack.Append(pushed);  // may move the list: top is not used after this
            continue;
        }
        if (w <= 0.01 && top.width <= 0.1) {
            const double s = 0.5 * (gLo + gHi);
            const double r = 0.5 * (top.rangeB[0] + top.rangeB[1]);
            // (parameter on this curve, parameter on other)
            const double tThis = top.clipA ? s : r;
            const double tOther = top.clipA ? r : s;
            stack.Remove(stack.Count() - 1);
            const bool nearEndThis = tThis < 0.02 || tThis > 0.98;
            const bool nearEndOther = tOther < 0.02 || tOther > 0.98;
            // Curves that join end to end with nearly parallel tangents make the Newton
            // determinant almost zero, and RefineIntersection would report no convergence. Such a
            // meeting is accepted as the exact end parameters instead.
            if (nearEndThis && nearEndOther) {
                const double eThis = tThis < 0.02 ? 0.0 : 1.0;
                const double eOther = tOther < 0.02 ? 0.0 : 1.0;
                const Vec3D t1 = Derivative(eThis).Normalized();
                const Vec3D t2 = other.Derivative(eOther).Normalized();
                if ((Evaluate(eThis) - other.Evaluate(eOther)).Length() < tol && std::fabs(t1.Dot(t2)) > 0.999) {
                    result.Append({eThis, eOther});
                    continue;
                }
            }
            // Both curves are flattened into the plane through this curve's start, so that a small
            // offset along n cannot keep their gap above tol.
            const Vec3D& origin = ctrl[0];
            auto project = [&](const BezierCurve& c) {
                Vec3D pts[4];
                for (int k = 0; k < 4; ++k) pts[k] = c.ctrl[k] - n * (c.ctrl[k] - origin).Dot(n);
                return BezierCurve(pts, false);
            };
            const BezierCurve flatThis = project(*this);
            const BezierCurve flatOther = project(other);
            const Refined hit = flatThis.RefineIntersection(flatOther, tThis, tOther, tol);
            if (hit.converged) result.Append({hit.t, hit.s});
            continue;
        }
        const BezierCurve cut = (lo == 0.0 && hi == 1.0) ? top.curveA : top.curveA.Cut(lo, hi);
        const double rangeCut[2] = {gLo, gHi};
        // The other curve becomes the one to clip and the piece just cut becomes the reference, so
        // width now holds the length of the new cut.
        top = StackItem(top.curveB, cut, top.rangeB, rangeCut, !top.clipA);
    }
    return result;
}

KTools::CubicBezCurve ToCubicBezCurve(const BezierCurve& c)
{
    KTools::CubicBezCurve out;
    for (int k = 0; k < 4; ++k) out.P[k] = c.ctrl[k];
    return out;
}

BezierCurve FromCubicBezCurve(const KTools::CubicBezCurve& c) { return BezierCurve(c.P, false); }

// --- Bezier clipping --------------------------------------------------------------------------

List<Vec3D> DistanceHull(const Vec3D pts[4])
{
    const Vec3D& p0 = pts[0];
    const Vec3D& p1 = pts[1];
    const Vec3D& p2 = pts[2];
    const Vec3D& p3 = pts[3];
    auto height = [&](const Vec3D& p) { return (p3.x - p0.x) * (p.y - p0.y) - (p3.y - p0.y) * (p.x - p0.x); };
    const double h1 = height(p1);
    const double h2 = height(p2);
    if (h1 < 0.0 && h2 > 0.0) return {p0, p1, p3, p2};
    if (h1 >= 0.0 && h2 < 0.0) return {p0, p2, p3, p1};
    if (h1 < 0.0) {  // both below (h2 <= 0)
        // With x at thirds, the line from p1 to p3 has half of p1's height at p2. So p2 is a hull
        // corner only if it is more than half as far from the chord: for heights -1 and -0.4 it
        // lies inside and is dropped.
        if (std::fabs(h1) > std::fabs(h2))
            return std::fabs(h2) > 0.5 * std::fabs(h1) ? List<Vec3D>{p0, p1, p2, p3} : List<Vec3D>{p0, p1, p3};
        return std::fabs(h1) > 0.5 * std::fabs(h2) ? List<Vec3D>{p0, p1, p2, p3} : List<Vec3D>{p0, p2, p3};
    }
    // both above or on
    if (h1 > h2) return h2 > 0.5 * h1 ? List<Vec3D>{p0, p3, p2, p1} : List<Vec3D>{p0, p3, p1};
    return h1 > 0.5 * h2 ? List<Vec3D>{p0, p3, p2, p1} : List<Vec3D>{p0, p3, p2};
}

// Walks the closed polygon and returns the smallest and largest x where it meets y = 0, both -1 if
// it does not, and the same value twice for one crossing. Heights 1, -1, -1, 1 at the thirds cross
// at 1/6 and 5/6.
UPair<double> ZeroCrossingRange(const List<Vec3D>& poly, double tol)
{
    double low = -1.0;
    double high = -1.0;
    const int n = poly.Count();
    for (int i = 0; i < n; ++i) {
        const Vec3D& a = poly[i];
        const Vec3D& b = poly[(i + 1) % n];
        const double di = a.y;
        const double dj = b.y;
        const bool considered = (di < tol && dj > -tol) || (di > -tol && dj < tol);
        if (!considered) continue;
        const double delta = dj - di;
        if (std::fabs(delta) < tol) continue;
        const double f = -di / delta;
        // A zero at an edge's end vertex is left to the next edge, where it has f = 0, so the
        // vertex is not counted twice.
        if (f >= 1.0) continue;
        const double t = std::clamp(a.x + (b.x - a.x) * f, 0.0, 1.0);
        if (low < 0.0)
            low = t;
        else
            high = t;
    }
    if (high < 0.0) high = low;
    if (low > high) std::swap(low, high);
    return {low, high};
}

// Lower bound for the parameter, running across the rows of a ten-point triangular net, at which
// the distance can reach zero. It is -1 if all values lie beyond tol on one side and 0 if the
// first row already touches or straddles zero.
double ClipDistanceRange(const double d[10], double tol)
{
    bool allBelow = true;
    bool allAbove = true;
    for (int k = 0; k < 10; ++k) {
        if (d[k] >= -tol) allBelow = false;
        if (d[k] <= tol) allAbove = false;
    }
    if (allBelow || allAbove) return -1.0;
    // The rows hold 4, 3, 2 and 1 values; the last entry closes the final row.
    static constexpr int kRowStart[5] = {0, 4, 7, 9, 10};
    double rowMax[4];
    double rowMin[4];
    for (int r = 0; r < 4; ++r) {
        rowMax[r] = d[kRowStart[r]];
        rowMin[r] = d[kRowStart[r]];
        for (int k = kRowStart[r] + 1; k < kRowStart[r + 1]; ++k) {
            rowMax[r] = std::max(rowMax[r], d[k]);
            rowMin[r] = std::min(rowMin[r], d[k]);
        }
    }
    const double* envelope = nullptr;
    // If the first row is below zero, the row maxima bound the patch from above, so it cannot
    // reach zero before their hull does. Maxima -1, -1/3, 1/3, 1 give 0.5. The minima serve the
    // mirrored case.
    if (rowMax[0] < 0.0)
        envelope = rowMax;
    else if (rowMin[0] > 0.0)
        envelope = rowMin;
    else
        return 0.0;
    Vec3D pts[4];
    for (int r = 0; r < 4; ++r) pts[r] = Vec3D(kThirds[r], envelope[r], 0.0);
    return ZeroCrossingRange(DistanceHull(pts), tol).first;
}

// Narrows 0..1 by each face plane in turn, positive distance being outside. A face that the
// distance hull does not cross leaves the range as it is. Cuts from different faces can leave
// first greater than second.
UPair<double> BezHull::ClipCurveRange(const BezierCurve& piece, const BezHull& hull, double sideTol,
                                      double tolerance)
{
    UPair<double> result{0.0, 1.0};
    for (int i = 0; i < hull.facePlanes.Count(); ++i) {
        const Plane& f = hull.facePlanes[i];
        Vec3D pts[4];
        for (int k = 0; k < 4; ++k) pts[k] = Vec3D(kThirds[k], f.Distance(piece.ctrl[k]), 0.0);
        const UPair<double> range = ZeroCrossingRange(DistanceHull(pts), tolerance);
        if (range.first < 0.0) continue;
        // A crossing outside the face's side planes meets the plane beyond the face itself, so
        // that face must not cut the range.
        if (i < hull.sidePlanes.Count() && hull.sidePlanes[i].Count() > 0) {
            const Vec3D x = piece.Evaluate(range.first);
            bool off = false;
            for (const Plane& s : hull.sidePlanes[i])
                if (s.Distance(x) > sideTol) off = true;
            if (off) continue;
        }
        // The distance hull lies wholly outside the plane before its first and after its last
        // zero crossing on the side of its end points: an end outside cuts its side of the range
        // away. The curve's slope at the first crossing cannot tell this: a curve that starts
        // inside, leaves and comes back may slope inwards there, and its inside start was lost.
        if (pts[0].y > 0.0) result.first = std::max(result.first, range.first);
        if (pts[3].y > 0.0) result.second = std::min(result.second, range.second);
    }
    return result;
}

UPair<double> ClipAgainstFatLine(const BezierCurve& a, const BezierCurve& b, const Vec3D& n, double tol,
                                 bool fatLine)
{
    Vec3D dir;
    double c = 0.0;
    double bandLo = 0.0;
    double bandHi = 0.0;
    if (fatLine) {
        // dir lies in the plane and is perpendicular to b's chord, so the band between the extreme
        // control distances encloses b. Both chord ends have distance zero, hence the 0.0 in the
        // minimum and maximum.
        dir = (b.ctrl[3] - b.ctrl[0]).Cross(n).Normalized();
        c = -dir.Dot(b.ctrl[0]);
        const double d1 = dir.Dot(b.ctrl[1]) + c;
        const double d2 = dir.Dot(b.ctrl[2]) + c;
        bandLo = std::min({0.0, d1, d2});
        bandHi = std::max({0.0, d1, d2});
    } else {
        // The second kind of band runs along the chord and covers b's extent in that direction. It
        // can still cut when a stays within the first band over its whole length.
        dir = (b.ctrl[3] - b.ctrl[0]).Normalized();
        c = -dir.Dot((b.ctrl[0] + b.ctrl[3]) * 0.5);
        bandLo = bandHi = dir.Dot(b.ctrl[0]) + c;
        for (int k = 1; k < 4; ++k) {
            const double d = dir.Dot(b.ctrl[k]) + c;
            bandLo = std::min(bandLo, d);
            bandHi = std::max(bandHi, d);
        }
    }
    double da[4];
    bool allZero = true;
    for (int k = 0; k < 4; ++k) {
        da[k] = dir.Dot(a.ctrl[k]) + c;
        if (da[k] != 0.0) allZero = false;
    }
    const double maxA = std::max({da[0], da[1], da[2], da[3]});
    const double minA = std::min({da[0], da[1], da[2], da[3]});
    if (allZero || bandLo > maxA || bandHi < minA) return {-1.0, -1.0};
    auto crossAt = [&](double level) {
        Vec3D pts[4];
        for (int k = 0; k < 4; ++k) pts[k] = Vec3D(kThirds[k], da[k] - level, 0.0);
        return ZeroCrossingRange(DistanceHull(pts), tol);
    };
    // Each band line gives the whole range of the hull's crossings with it, so the result keeps
    // every parameter where the curve can be inside the band.
    const UPair<double> m = crossAt(bandLo);
    const UPair<double> nn = crossAt(bandHi);
    const bool lowCrossed = m.first >= 0.0;
    const bool highCrossed = nn.first >= 0.0;
    if (!lowCrossed && !highCrossed) {
        // The retry passes fatLine as false, so it recurses at most once.
        if (fatLine) return ClipAgainstFatLine(a, b, n, tol, false);
        // Neither bound crossed and not beyond one: a lies wholly inside the slab and nothing
        // can be cut away. Dropping it would lose its meetings with b.
        if (minA >= bandLo - tol && maxA <= bandHi + tol) return {0.0, 1.0};
        return {-1.0, -1.0};
    }
    // The hull's part inside the band is convex: its parameter range spans the crossings with
    // the bounds and the control points inside the band. A hull that bulges out through one
    // bound with both ends inside keeps its whole range.
    double lo = 2.0;
    double hi = -1.0;
    auto include = [&](double t) {
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    };
    if (lowCrossed) {
        include(m.first);
        include(m.second);
    }
    if (highCrossed) {
        include(nn.first);
        include(nn.second);
    }
    // For band 0..0.3 and distances -0.6, 0, 0.6, 1.2 the crossings are 1/3 and 0.5, and the
    // control point at 1/3 lies inside, so the result is 1/3..0.5.
    for (int k = 0; k < 4; ++k)
        if (da[k] >= bandLo - tol && da[k] <= bandHi + tol) include(kThirds[k]);
    return {lo, hi};
}

}  // namespace Msh3D
