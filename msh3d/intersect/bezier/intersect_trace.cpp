// The tracing kernel of the intersection curves: correcting a parameter pair onto the
// intersection of two cubic triangles, stepping along it, and marching a whole curve from a start
// point to the boundary of either triangle.
#include <algorithm>
#include <cmath>

#include "msh3d/intersect/bezier/end_flags.hpp"
#include "msh3d/intersect/bezier/intersection_curve.hpp"

namespace Msh3D {

using KTools::CubicBezSurf;
using KTools::Vec3D;

namespace {

constexpr double kHalfRoot2 = 0.7071067811865475;
// The (u, v) step of neither triangle exceeds this while marching.
constexpr double kMaxStep = 0.03536;
constexpr int kMaxMarchSteps = 100;
constexpr int kCorrectorIterations = 20;
// Relative size of the tangent minors below which the triangles touch tangentially (an angle of
// about 1e-12 between them).
constexpr double kTangentialContact = 1e-12;

double Det(const Vec3D& x, const Vec3D& y, const Vec3D& z) { return x.Dot(y.Cross(z)); }

Vec3D UnitNormal(const CubicBezSurf& s, double u, double v)
{
    const Vec3D n = s.Normal(u, v);
    const double len = n.Length();
    return len > 0.0 ? n * (1.0 / len) : Vec3D();
}

// Coordinate k of a pair: uA, vA, wA, uB, vB, wB for k = 0 to 5.
double PairCoordinate(const IntersectionCurve::ParamPair& p, int k)
{
    const SurfParCrd& c = k < 3 ? p.first : p.second;
    const int m = k % 3;
    return m == 0 ? c.u : (m == 1 ? c.v : c.w);
}

double SmallestCoordinate(const IntersectionCurve::ParamPair& p)
{
    return std::min({p.first.u, p.first.v, p.first.w, p.second.u, p.second.v, p.second.w});
}

IntersectionCurve::ParamPair PairOf(const IntersectionCurve::Crossing& c) { return {c.onA, c.onB}; }

// The pair moved by step along the tangent t (against it for a negative step); w = 1 - u - v.
IntersectionCurve::ParamPair StepAlong(const IntersectionCurve::ParamPair& pair,
                                       const IntersectionCurve::ParamDirection& t, double step)
{
    IntersectionCurve::ParamPair r;
    r.first.u = pair.first.u + step * t.d[0];
    r.first.v = pair.first.v + step * t.d[1];
    r.first.w = 1.0 - r.first.u - r.first.v;
    r.second.u = pair.second.u + step * t.d[2];
    r.second.v = pair.second.v + step * t.d[3];
    r.second.w = 1.0 - r.second.u - r.second.v;
    return r;
}

}  // namespace

IntersectionCurve::ParamDirection IntersectionCurve::ParamTangent(const Vec3D& au, const Vec3D& av, const Vec3D& bu,
                                                                  const Vec3D& bv)
{
    const Vec3D mbu = bu * -1.0;
    const Vec3D mbv = bv * -1.0;
    const double t[4] = {Det(av, mbu, mbv), -Det(au, mbu, mbv), Det(au, av, mbv), -Det(au, av, mbu)};
    const double len = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2] + t[3] * t[3]);
    ParamDirection r;
    // Where the triangles touch tangentially the null space is not a line: no direction. The
    // minors are products of three tangents, so "zero" is judged against that scale (the
    // rounding of the derivatives alone leaves minors of about 1e-16 of it).
    const double scale = std::max({au.Length(), av.Length(), bu.Length(), bv.Length()});
    if (!(len > kTangentialContact * scale * scale * scale) || !std::isfinite(len)) return r;
    for (int i = 0; i < 4; ++i) r.d[i] = t[i] / len;
    return r;
}

IntersectionCurve::ParamDirection IntersectionCurve::ParamTangentAt(const CubicBezSurf& a, const CubicBezSurf& b,
                                                                    const ParamPair& pair)
{
    const CubicBezSurf::Derivs da = a.Derivatives(pair.first.u, pair.first.v);
    const CubicBezSurf::Derivs db = b.Derivatives(pair.second.u, pair.second.v);
    return ParamTangent(da.su, da.sv, db.su, db.sv);
}

IntersectionCurve::Crossing IntersectionCurve::CrossingPoint(const CubicBezSurf& a, const CubicBezSurf& b,
                                                             const ParamPair& pair, double tol)
{
    double uA = pair.first.u, vA = pair.first.v, wA = pair.first.w;
    double uB = pair.second.u, vB = pair.second.v, wB = pair.second.w;
    double inv[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    bool haveInverse = false;
    const double detLimit = tol * tol * tol;
    for (int i = 0; i < kCorrectorIterations; ++i) {
        const Vec3D pa = a.Evaluate(uA, vA);
        const Vec3D pb = b.Evaluate(uB, vB);
        const Vec3D d = pa - pb;
        if (i > 0 && std::fabs(d.x) < tol && std::fabs(d.y) < tol && std::fabs(d.z) < tol)
            return Crossing{(pa + pb) * 0.5, SurfParCrd{uA, vA, wA}, SurfParCrd{uB, vB, wB}, true};
        const CubicBezSurf::Derivs da = a.Derivatives(uA, vA);
        const CubicBezSurf::Derivs db = b.Derivatives(uB, vB);
        const Vec3D* cols[4] = {&da.su, &da.sv, &db.su, &db.sv};
        double m[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        for (const Vec3D* c : cols) {
            const double x[3] = {c->x, c->y, c->z};
            for (int r = 0; r < 3; ++r)
                for (int s = 0; s < 3; ++s) m[r][s] += x[r] * x[s];
        }
        double candidate[3][3];
        if (std::fabs(Invert3x3(m, candidate)) >= detLimit) {
            std::copy(&candidate[0][0], &candidate[0][0] + 9, &inv[0][0]);
            haveInverse = true;
        }
        // A singular system before any usable inverse leaves no step to take.
        if (!haveInverse) break;
        const double dd[3] = {d.x, d.y, d.z};
        Vec3D delta;
        delta.x = -(inv[0][0] * dd[0] + inv[0][1] * dd[1] + inv[0][2] * dd[2]);
        delta.y = -(inv[1][0] * dd[0] + inv[1][1] * dd[1] + inv[1][2] * dd[2]);
        delta.z = -(inv[2][0] * dd[0] + inv[2][1] * dd[1] + inv[2][2] * dd[2]);
        const ParamDirection t = ParamTangent(da.su, da.sv, db.su, db.sv);
        const Vec3D curveDir = UnitNormal(a, uA, vA).Cross(UnitNormal(b, uB, vB));
        const double a1 = da.su.Dot(curveDir);
        const double a2 = da.sv.Dot(curveDir);
        const double sA = delta.Dot(da.su);
        const double sB = delta.Dot(da.sv);
        const double denom = t.d[0] * a1 + t.d[1] * a2;
        // At a tangential contact there is no curve direction to keep the step across: the
        // plain least-norm step remains.
        const double lambda = denom != 0.0 ? -(a1 * sA + a2 * sB) / denom : 0.0;
        const double duA = t.d[0] * lambda + sA;
        const double dvA = t.d[1] * lambda + sB;
        const double duB = t.d[2] * lambda - delta.Dot(db.su);
        const double dvB = t.d[3] * lambda - delta.Dot(db.sv);
        if (!std::isfinite(duA + dvA + duB + dvB)) break;
        uA += duA;
        vA += dvA;
        wA -= duA + dvA;
        uB += duB;
        vB += dvB;
        wB -= duB + dvB;
    }
    return Crossing{};
}

IntersectionCurve::ParamPair IntersectionCurve::Predict(const CubicBezSurf& a, const CubicBezSurf& b,
                                                        const ParamPair& pair, double step, double)
{
    return StepAlong(pair, ParamTangentAt(a, b, pair), step);
}

int IntersectionCurve::TraceDirection(int flagsA, int flagsB, const ParamPair& pair, const ParamDirection& t,
                                      double step)
{
    const int corners[2] = {CornerOfFlags(flagsA), CornerOfFlags(flagsB)};
    for (int side = 0; side < 2; ++side) {
        const int corner = corners[side];
        if (corner < 0) continue;
        const double a = t.d[2 * side];
        const double b = t.d[2 * side + 1];
        if (corner == 0) {
            if (std::fabs(a) > std::fabs(a + b)) return a > 0.0 ? 1 : -1;
            return a + b < 0.0 ? 1 : -1;
        }
        if (corner == 1) {
            if (std::fabs(a) > std::fabs(b)) return a > 0.0 ? 1 : -1;
            return b > 0.0 ? 1 : -1;
        }
        if (std::fabs(b) > std::fabs(a + b)) return b > 0.0 ? 1 : -1;
        return a + b < 0.0 ? 1 : -1;
    }
    const double s = 0.001 * step;
    auto trial = [&](double sign) {
        ParamPair p = pair;
        p.first.u += sign * s * t.d[0];
        p.first.v += sign * s * t.d[1];
        p.first.w = 1.0 - p.first.u - p.first.v;
        p.second.u += sign * s * t.d[2];
        p.second.v += sign * s * t.d[3];
        p.second.w = 1.0 - p.second.u - p.second.v;
        return SmallestCoordinate(p);
    };
    const double forward = trial(1.0);
    const double backward = trial(-1.0);
    return backward < forward ? 1 : -1;
}

double IntersectionCurve::CrossingRoot::Evaluate(double x)
{
    if (index < 0 || index > 5) return -1.0;
    const ParamPair q = Predict(*patchA, *patchB, *basePair, x, tolerance);
    return PairCoordinate(PairOf(CrossingPoint(*patchA, *patchB, q, tolerance)), index);
}

IntersectionCurve::TracePairs IntersectionCurve::Trace(const CubicBezSurf& a, const CubicBezSurf& b,
                                                       const StartPoints& starts, double tol, bool* incomplete)
{
    KEL_ASSERT(starts.Count() > 0);
    if (incomplete) *incomplete = false;
    auto stopEarly = [incomplete]() {
        if (incomplete) *incomplete = true;
    };
    const SurfacePatch::StartPoint& start = starts[0];
    const ParamPair first{start.ParamA, start.ParamB};
    TracePairs out;
    out.Append(first);

    const ParamDirection t0 = ParamTangentAt(a, b, first);
    if (t0.IsZero()) {
        stopEarly();
        return out;
    }
    double h = std::min(kMaxStep / std::hypot(t0.d[2], t0.d[3]), kMaxStep / std::hypot(t0.d[0], t0.d[1]));
    if (TraceDirection(start.FlagsA, start.FlagsB, first, t0, h) == -1) h = -h;

    // Coordinate tolerances: tol of model length in each coordinate's own scale, the largest at
    // most a hundredth of the step.
    double e[6];
    const double g = 0.01 * std::fabs(h);
    for (int side = 0; side < 2; ++side) {
        const SurfParCrd& p = side == 0 ? first.first : first.second;
        const CubicBezSurf::Derivs d = (side == 0 ? a : b).Derivatives(p.u, p.v);
        const double speed[3] = {d.su.Length(), d.sv.Length(), d.sd.Length()};
        double* ep = e + 3 * side;
        // A vanishing derivative (a collapsed edge) puts no limit below g on its coordinate.
        for (int k = 0; k < 3; ++k) ep[k] = speed[k] > 0.0 ? tol / speed[k] : g;
        for (int k = 0; k < 3; ++k)
            if (ep[k] > g) {
                const double scale = g / ep[k];
                for (int m = 0; m < 3; ++m) ep[m] *= scale;
            }
    }

    // March until a coordinate drops to zero or below.
    bool lastConverged = true;
    for (int n = 0; n < kMaxMarchSteps; ++n) {
        const ParamDirection t = ParamTangentAt(a, b, out[-1]);
        if (t.IsZero()) {
            stopEarly();
            return out;
        }
        const Crossing c = CrossingPoint(a, b, StepAlong(out[-1], t, h), tol);
        out.Append(PairOf(c));
        lastConverged = c.converged;
        if (SmallestCoordinate(out[-1]) <= 0.0) break;
    }

    if (out.Count() == 2) {
        const Crossing c = CrossingPoint(a, b, Predict(a, b, first, 0.5 * h, tol), tol);
        bool inside = true;
        for (int k = 0; k < 6; ++k)
            if (PairCoordinate(PairOf(c), k) < -e[k]) inside = false;
        if (inside) out.Insert(1, PairOf(c));
    }

    if (out.Count() == 2) {
        const int flags[2] = {start.FlagsA, start.FlagsB};
        for (int side = 0; side < 2; ++side) {
            const int corner = CornerOfFlags(flags[side]);
            if (corner < 0) continue;
            const SurfParCrd& p = side == 0 ? out[-1].first : out[-1].second;
            const double pairAtCorner[3][2] = {{p.u, p.w}, {p.u, p.v}, {p.v, p.w}};
            if (pairAtCorner[corner][0] < 0.0 || pairAtCorner[corner][1] < 0.0) {
                out.Remove(out.Count() - 1);
                return out;
            }
        }
    }

    // A start point on the last segment ends the trace exactly there. A failed last correction
    // has no segment to test.
    const Vec3D p1 = a.Evaluate(out[-2].first.u, out[-2].first.v);
    const Vec3D p2 = a.Evaluate(out[-1].first.u, out[-1].first.v);
    const Vec3D dir = p2 - p1;
    const double len = dir.Length();
    bool captured = false;
    for (const SurfacePatch::StartPoint& s : starts) {
        if (!lastConverged) break;
        const double k = (s.Point - p1).Dot(dir) / (len * len);
        if (tol / len < k && k < 1.0 && (s.Point - (p1 + dir * k)).Length() < 0.001 * len) {
            out[-1] = ParamPair{s.ParamA, s.ParamB};
            captured = true;
        }
    }
    if (captured) return out;

    // The boundary: the coordinate expected to reach zero first, found by a bracketed search.
    const ParamPair base = out[-2];
    const ParamDirection t = ParamTangentAt(a, b, base);
    const double rates[6] = {t.d[0], t.d[1], (t.d[0] + t.d[1]) * -kHalfRoot2,
                             t.d[2], t.d[3], (t.d[2] + t.d[3]) * -kHalfRoot2};
    int index = -1;
    double best = 0.0;
    for (int k = 0; k < 6; ++k) {
        if (!(PairCoordinate(out[-1], k) < e[k])) continue;
        const double estimate = std::fabs(PairCoordinate(base, k) / rates[k]);
        if (index < 0 || estimate < best) {
            index = k;
            best = estimate;
        }
    }
    // No coordinate near zero (the march ran out of steps inside both triangles): the curve
    // goes on, and the last marched pair is where this trace ends.
    if (index < 0) {
        stopEarly();
        if (!lastConverged) out.Remove(out.Count() - 1);
        return out;
    }
    CrossingRoot root(a, b, index, base, tol);
    const double x = root.Solve(0.0, h, 0.0);
    if (x == KTools::FindRoot::kNoRoot || !std::isfinite(x)) {
        stopEarly();
        if (!lastConverged) out.Remove(out.Count() - 1);
        return out;
    }
    if (x == 0.0) {
        out.Remove(out.Count() - 1);
        return out;
    }
    const Crossing end = CrossingPoint(a, b, Predict(a, b, base, x, tol), tol);
    if (end.converged) {
        out[-1] = PairOf(end);
        // The bracketed search places the end to a fraction of the step, not to the model
        // tolerance: a start point that close to it (the one at this boundary crossing) is
        // the exact end, as on the last segment above.
        const Vec3D x2 = a.Evaluate(end.onA.u, end.onA.v);
        for (int i = 1; i < starts.Count(); ++i)
            if ((starts[i].Point - x2).Length() < 0.001 * len) out[-1] = ParamPair{starts[i].ParamA, starts[i].ParamB};
    } else {
        stopEarly();
        if (!lastConverged) out.Remove(out.Count() - 1);
    }
    return out;
}

}  // namespace Msh3D
