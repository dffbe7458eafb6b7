// Point projection on the cubic Bezier triangle: flat first guess on the node grid, Newton in
// double precision, double-double refinement and a recursive coarse search as last resort;
// the point locator with caller tolerances; closest points on and proximity to the edges.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "ktools/geometry/cubic_bez_surf.hpp"

namespace KTools {

namespace {

constexpr double kNewtonTol = 7.1054273576e-15;   // 2^-47 on the parameter step in double
constexpr double kRefineEps = 2.22044604925e-16;  // 2^-52 in double-double
constexpr double kInsideTol = -1e-15;             // barycentric slack of the flat projection
constexpr double kIllConditioned = 1e-8;
constexpr double kStepCap = 0.25;
constexpr int kNewtonSteps = 10;
constexpr int kRefineSteps = 12;
constexpr int kRefineCoarseDepth = 5;
constexpr int kLastResortDepth = 6;

// The parameters of the ten nodes, with the decimal thirds the node grid has always used.
constexpr double kThirdLit = 0.333333333333333;
constexpr double kTwoThirdsLit = 0.666666666666667;
const Vec2D kNodeParams[10] = {{0, 1},
                               {0, kTwoThirdsLit},
                               {kThirdLit, kTwoThirdsLit},
                               {0, kThirdLit},
                               {kThirdLit, kThirdLit},
                               {kTwoThirdsLit, kThirdLit},
                               {0, 0},
                               {kThirdLit, 0},
                               {kTwoThirdsLit, 0},
                               {1, 0}};

// The nine flat sub-triangles (a, b, c) of the node grid, in visiting order.
constexpr int kSubTriangles[9][3] = {{0, 1, 2}, {1, 3, 4}, {1, 4, 2}, {2, 4, 5}, {3, 6, 7},
                                     {3, 7, 4}, {4, 7, 8}, {4, 8, 5}, {5, 8, 9}};

std::atomic<long long> g_refineRuns{0};

// The result of projecting onto the nine sub-triangles.
struct FlatResult {
    bool inside = false;  // the projection fell inside a sub-triangle (uv is exact for it)
    bool found = false;   // a candidate exists at all
    Vec2D uv;
    int triangle = -1;    // the sub-triangle of the answer, -1 for the nearest-node fallback
};

Vec2D Mix(const Vec2D& pb, double wb, const Vec2D& pa, double wa, const Vec2D& pc, double wc)
{
    return Vec2D(wb * pb.x + wa * pa.x + wc * pc.x, wb * pb.y + wa * pa.y + wc * pc.y);
}

// Projects x onto the flat sub-triangles with space points pts and parameter points params.
// The first sub-triangle containing the projection wins at once; otherwise the clamped
// candidate with the smallest distance (the first kept unless a later one is strictly closer).
FlatResult FlatProject(const Vec3D& x, const Vec3D* pts, const Vec2D* params)
{
    FlatResult best;
    double bestScore = 0.0;
    for (int tri = 0; tri < 9; ++tri) {
        const int ia = kSubTriangles[tri][0];
        const int ib = kSubTriangles[tri][1];
        const int ic = kSubTriangles[tri][2];
        const Vec3D& a = pts[ia];
        const Vec3D& b = pts[ib];
        const Vec3D& c = pts[ic];
        const Vec3D e1 = a - b;
        const Vec3D e2 = c - b;
        const Vec3D d = x - b;
        const double e11 = e1.Dot(e1);
        const double e22 = e2.Dot(e2);
        const double e12 = e1.Dot(e2);
        const double e1d = e1.Dot(d);
        const double e2d = e2.Dot(d);
        const double det = e11 * e22 - e12 * e12;
        // A sub-triangle with collinear or coincident points (a patch edge collapsed to a
        // point) has no plane to project on; its NaN score would otherwise stay the best.
        if (det == 0.0) continue;
        const double alpha = (e22 * e1d - e12 * e2d) / det;
        const double beta = (e11 * e2d - e12 * e1d) / det;
        const double gamma = 1.0 - alpha - beta;
        const Vec2D& pa = params[ia];
        const Vec2D& pb = params[ib];
        const Vec2D& pc = params[ic];
        if (alpha >= kInsideTol && beta >= kInsideTol && gamma >= kInsideTol) {
            best.inside = true;
            best.found = true;
            best.uv = Mix(pb, gamma, pa, alpha, pc, beta);
            best.triangle = tri;
            return best;
        }
        double wa = 0.0;
        double wc = 0.0;
        if (beta < 0.0) {
            if (alpha < 0.0) {
                wa = 0.0;  // vertex B
            } else if (gamma < 0.0) {
                wa = 1.0;  // vertex A
            } else {
                wa = alpha / (gamma + alpha);  // edge BA
            }
        } else if (alpha >= 0.0) {
            wa = alpha / (alpha + beta);  // edge AC
            wc = beta / (alpha + beta);
        } else if (gamma < 0.0) {
            wc = 1.0;  // vertex C
        } else {
            wc = beta / (gamma + beta);  // edge BC
        }
        const Vec3D candidate = b + (c - b) * wc + (a - b) * wa;
        const double score = (candidate - x).Length();
        if (!best.found || score < bestScore) {
            best.found = true;
            best.uv = Mix(pb, 1.0 - wa - wc, pa, wa, pc, wc);
            best.triangle = tri;
            bestScore = score;
        }
    }
    if (!best.found) {
        // Every sub-triangle is degenerate (a patch collapsed onto a curve or a point): the
        // nearest node is the best flat answer there is.
        int nearest = 0;
        double nearestDist = (pts[0] - x).Length();
        for (int k = 1; k < 10; ++k) {
            const double dist = (pts[k] - x).Length();
            if (dist < nearestDist) {
                nearest = k;
                nearestDist = dist;
            }
        }
        best.found = true;
        best.uv = params[nearest];
    }
    return best;
}

DDValue DDW(const DDValue& u, const DDValue& v) { return (-u + 1.0) + -v; }  // w = (1 + (-u)) + (-v)

bool AtMost(const DDValue& v, double eps) { return v.Abs() <= eps; }
bool Below(const DDValue& v, double eps) { return v.Abs() < eps; }

}  // namespace

long long CubicBezSurf::RefineRunCount() { return g_refineRuns.load(std::memory_order_relaxed); }

const Vec3D* CubicBezSurf::NodePoints() const
{
    if (!m_cache) {
        m_cache = std::make_unique<Vec3D[]>(10);
        for (int k = 0; k < 10; ++k) m_cache[k] = Evaluate(kNodeParams[k].x, kNodeParams[k].y);
        m_cache[0] = m_points[0];  // the corners are the control points themselves
        m_cache[6] = m_points[6];
        m_cache[9] = m_points[9];
    }
    return m_cache.get();
}

Vec2D CubicBezSurf::FirstGuess(const Vec3D& x) const
{
    return FlatProject(x, NodePoints(), kNodeParams).uv;
}

Vec2D CubicBezSurf::CoarseProject(const Vec3D& x, const Vec2D& c0, const Vec2D& c1, const Vec2D& c2,
                                  int depth) const
{
    Vec2D params[10];
    Vec3D pts[10];
    for (int k = 0; k < 10; ++k) {
        const double a = kNodeParams[k].x;
        const double b = kNodeParams[k].y;
        const double rest = 1.0 - a - b;
        params[k] = Vec2D(b * c0.x + rest * c1.x + a * c2.x, b * c0.y + rest * c1.y + a * c2.y);
        Evaluate(params[k].x, params[k].y, pts[k]);
    }
    const FlatResult result = FlatProject(x, pts, params);
    if (result.inside || depth <= 1 || result.triangle < 0) return result.uv;
    const int* tri = kSubTriangles[result.triangle];
    return CoarseProject(x, params[tri[0]], params[tri[1]], params[tri[2]], depth - 1);
}

bool CubicBezSurf::ClosestPoint(const Vec3D& x, Vec2D& uv, Vec3D& point, bool useFirstGuess) const
{
    // Newton on f(u, v) = |S(u, v) - x|^2 / 2 with the full Hessian.
    if (useFirstGuess) uv = FirstGuess(x);
    double u = uv.x;
    double v = uv.y;
    for (int count = 0;; ++count) {
        const Vec3D p = Evaluate(u, v);
        const Derivs d1 = Derivatives(u, v);
        const SecondDerivs d2 = SecondDerivatives(u, v);
        const Vec3D d = p - x;
        const double gu = d1.su.Dot(d);
        const double gv = d1.sv.Dot(d);
        const double huu = d1.su.Dot(d1.su) + d2.suu.Dot(d);
        const double hvv = d1.sv.Dot(d1.sv) + d2.svv.Dot(d);
        const double huv = d1.su.Dot(d1.sv) + d2.suv.Dot(d);
        const double det = huu * hvv - huv * huv;

        if ((std::abs(hvv) + std::abs(huu) + 2.0 * std::abs(huv)) * kIllConditioned > std::abs(det)) {
            uv = Vec2D(u, v);
            if (RefineClosestPoint(x, uv, point)) return true;
            uv = CoarseProject(x, Vec2D(1, 0), Vec2D(0, 1), Vec2D(0, 0), kLastResortDepth);
            return false;
        }
        if (det == 0.0) {
            point = p;
            return false;
        }
        double du = (hvv * gu - huv * gv) / det;
        double dv = (huu * gv - huv * gu) / det;
        if (std::abs(du) <= kNewtonTol && std::abs(dv) <= kNewtonTol) {
            point = p;
            uv = Vec2D(u, v);
            return true;
        }
        if (count == kNewtonSteps) {
            uv = Vec2D(u, v);
            return RefineClosestPoint(x, uv, point);
        }
        const double length = std::sqrt(du * du + dv * dv);
        if (length > kStepCap) {
            du *= kStepCap / length;
            dv *= kStepCap / length;
        }
        u -= du;
        v -= dv;
    }
}

CubicBezSurf::DDPatch CubicBezSurf::ToDD() const
{
    DDPatch dd;
    for (int k = 0; k < 10; ++k) dd.P[k] = DDVec3D(m_points[k]);
    return dd;
}

DDVec3D CubicBezSurf::DDEvaluate(const DDPatch& patch, const DDValue& u, const DDValue& v)
{
    const DDValue w = DDW(u, v);
    const DDValue weights[10] = {(v * v) * v,         ((v * 3.0) * v) * w, ((u * 3.0) * v) * v, ((v * 3.0) * w) * w,
                                 ((u * 6.0) * v) * w, ((u * 3.0) * u) * v, (w * w) * w,         ((u * 3.0) * w) * w,
                                 ((u * 3.0) * u) * w, (u * u) * u};
    return DDCombine(patch.P, weights, 10);
}

CubicBezSurf::DDDerivs CubicBezSurf::DDDerivatives(const DDPatch& patch, const DDValue& u, const DDValue& v)
{
    const DDValue w = DDW(u, v);
    const DDValue uu3 = (u * 3.0) * u;
    const DDValue vv3 = (v * 3.0) * v;
    const DDValue ww3 = (w * 3.0) * w;
    const DDValue uv6 = (u * 6.0) * v;
    const DDValue uw6 = (u * 6.0) * w;
    const DDValue vw6 = (v * 6.0) * w;
    const DDValue du[10] = {DDValue(0.0),
                            -vv3,
                            vv3,
                            -vw6,
                            (v * 6.0) * (w + -u),
                            uv6,
                            -ww3,
                            ww3 + -uw6,
                            uw6 + -uu3,
                            uu3};
    const DDValue dv[10] = {vv3,
                            vw6 + -vv3,
                            uv6,
                            ww3 + -vw6,
                            (u * 6.0) * (w + -v),
                            uu3,
                            -ww3,
                            -uw6,
                            -uu3,
                            DDValue(0.0)};
    DDDerivs d;
    d.su = DDCombine(patch.P, du, 10);
    d.sv = DDCombine(patch.P, dv, 10);
    return d;
}

CubicBezSurf::DDSecondDerivs CubicBezSurf::DDSecondDerivatives(const DDPatch& patch, const DDValue& u,
                                                              const DDValue& v)
{
    const DDValue w = DDW(u, v);
    const DDValue zero(0.0);
    const DDValue u6 = u * 6.0;
    const DDValue v6 = v * 6.0;
    const DDValue w6 = w * 6.0;
    const DDValue duu[10] = {zero,
                             zero,
                             zero,
                             v6,
                             v * -12.0,
                             v6,
                             w6,
                             (u * 18.0 + v * 12.0) + -12.0,
                             (-(u * 18.0) + 6.0) + -v6,
                             u6};
    const DDValue duv[10] = {zero,
                             -v6,
                             v6,
                             (u6 + v * 12.0) + -6.0,
                             (-(u * 12.0) + 6.0) + -(v * 12.0),
                             u6,
                             w6,
                             (u * 12.0 + v6) + -6.0,
                             -u6,
                             zero};
    const DDValue dvv[10] = {v6,
                             (-u6 + 6.0) + -(v * 18.0),
                             u6,
                             (u * 12.0 + v * 18.0) + -12.0,
                             u * -12.0,
                             zero,
                             w6,
                             u6,
                             zero,
                             zero};
    DDSecondDerivs d;
    d.suu = DDCombine(patch.P, duu, 10);
    d.suv = DDCombine(patch.P, duv, 10);
    d.svv = DDCombine(patch.P, dvv, 10);
    return d;
}

bool CubicBezSurf::RefineClosestPoint(const Vec3D& x, Vec2D& uv, Vec3D& point) const
{
    g_refineRuns.fetch_add(1, std::memory_order_relaxed);
    const DDPatch patch = ToDD();
    const DDVec3D target(x);
    const Vec2D start = CoarseProject(x, Vec2D(1, 0), Vec2D(0, 1), Vec2D(0, 0), kRefineCoarseDepth);
    DDValue u(start.x);
    DDValue v(start.y);
    DDValue gu;
    DDValue gv;
    for (int step = 0; step < kRefineSteps; ++step) {
        const DDVec3D p = DDEvaluate(patch, u, v);
        const DDDerivs d1 = DDDerivatives(patch, u, v);
        const DDSecondDerivs d2 = DDSecondDerivatives(patch, u, v);
        point = p.ToVec3D();
        const DDVec3D d = p - target;
        gu = d.Dot(d1.su);
        gv = d.Dot(d1.sv);
        const DDValue huu = d1.su.Dot(d1.su) + d.Dot(d2.suu);
        const DDValue huv = d1.su.Dot(d1.sv) + d.Dot(d2.suv);
        const DDValue hvv = d1.sv.Dot(d1.sv) + d.Dot(d2.svv);
        const DDValue det = huu * hvv + -(huv * huv);
        if (det.hi == 0.0 && det.lo == 0.0) return false;  // the parameter output stays as it was

        const DDValue a = hvv / det;
        const DDValue b = -huv / det;
        const DDValue c = huu / det;
        DDValue du = a * gu + b * gv;
        DDValue dv = b * gu + c * gv;
        if (AtMost(du, kRefineEps) && AtMost(dv, kRefineEps)) {
            uv = Vec2D(u.ToDouble(), v.ToDouble());
            return true;
        }
        const DDValue length = (du * du + dv * dv).Sqrt();
        if (length > kStepCap) {
            const DDValue scale = DDValue(kStepCap) / length;
            du *= scale;
            dv *= scale;
        }
        u += -du;
        v += -dv;
    }
    // Out of steps: accept a stationary point whose gradient is negligible against the
    // surface's area element |Su x Sv| at the updated parameters.
    uv = Vec2D(u.ToDouble(), v.ToDouble());
    const DDDerivs d1 = DDDerivatives(patch, u, v);
    const DDVec3D n = d1.su.Cross(d1.sv);
    const DDValue r = n.Dot(n).Sqrt().Sqrt();
    return Below(gu / r, kRefineEps) && Below(gv / r, kRefineEps);
}

bool CubicBezSurf::LocatePoint(const Vec3D& x, Vec3D& point, double& u, double& v, double& distance, bool noClamp,
                               double toleranceFactor, double absoluteTol) const
{
    constexpr int kMaxSteps = 30;
    constexpr int kGaussNewtonFrom = 21;
    constexpr double kLocateStepCap = 0.3;

    double distTol = 0.0;  // on each coordinate of S - x
    double stepTol = 0.0;  // on each parameter step
    if (toleranceFactor < 0.0) {
        distTol = (x.x + x.y + x.z) * 1e-5;  // the plain coordinate sum, possibly <= 0
        stepTol = 1e-4;
    } else {
        // The factor scales the smaller eigenvalue of the metric near the centre.
        const Derivs d = Derivatives(0.3333333333, 0.333333333);
        const double e = d.su.Dot(d.su);
        const double f = d.su.Dot(d.sv);
        const double g = d.sv.Dot(d.sv);
        const double half = (e - g) / 2.0;
        const double lambda = (e + g) / 2.0 - std::sqrt(half * half + f * f);
        distTol = toleranceFactor * lambda;
        stepTol = toleranceFactor;
    }
    if (absoluteTol > 0.0) {
        distTol = absoluteTol;
        stepTol = 1e-11;
    }

    double cu = 0.333333;
    double cv = 0.333333;
    for (int i = 1;; ++i) {
        if (i > kMaxSteps) {
            distance = (point - x).Length();
            u = cu;
            v = cv;
            return false;
        }
        const bool gaussNewton = i >= kGaussNewtonFrom;
        Evaluate(cu, cv, point);
        const Derivs d1 = Derivatives(cu, cv);
        const SecondDerivs d2 = SecondDerivatives(cu, cv);
        const Vec3D d = point - x;
        if (std::abs(d.x) <= distTol && std::abs(d.y) <= distTol && std::abs(d.z) <= distTol) {
            distance = d.Length();
            u = cu;
            v = cv;
            return true;
        }
        const double gu = d1.su.Dot(d);
        const double gv = d1.sv.Dot(d);
        double e = d1.su.Dot(d1.su);
        double f = d1.su.Dot(d1.sv);
        double g = d1.sv.Dot(d1.sv);
        const double e2 = e + d2.suu.Dot(d);
        const double f2 = f + d2.suv.Dot(d);
        const double g2 = g + d2.svv.Dot(d);
        if (!(gaussNewton || std::abs(f2) > std::abs(e2) || std::abs(f2) > std::abs(g2))) {
            e = e2;
            f = f2;
            g = g2;
        }
        const double det = e * g - f * f;
        if (det == 0.0) {
            distance = d.Length();
            u = cu;
            v = cv;
            return false;
        }
        double du = (g * gu - f * gv) / det;
        double dv = (e * gv - f * gu) / det;
        const double length = std::sqrt(du * du + dv * dv);
        if (length > kLocateStepCap) {
            du *= kLocateStepCap / length;
            dv *= kLocateStepCap / length;
        }
        double nu = cu - du;
        double nv = cv - dv;
        if (!noClamp) {
            for (int pass = 0; pass < 6; ++pass) {
                const double w = 1.0 - nu - nv;
                if (nu >= 0.0 && nv >= 0.0 && w >= 0.0) break;
                if (nu < 0.0) nu = 0.0;
                if (nv < 0.0) nv = 0.0;
                if (w < 0.0) {
                    const double sum = nu + nv;
                    nu /= sum;
                    nv /= sum;
                }
            }
        }
        if (std::abs(nu - cu) <= stepTol && std::abs(nv - cv) <= stepTol) {
            distance = d.Length();
            u = nu;
            v = nv;
            return true;
        }
        cu = nu;
        cv = nv;
    }
}

void CubicBezSurf::EdgeClosestPoint(const Vec3D& x, int edge, Vec3D& point, double& t, double& distance,
                                    bool noClamp) const
{
    if (edge < 0 || edge > 2) return;
    const CubicBezCurve curve = EdgeCurve(edge);
    curve.DistanceTo(x, point, t, distance);  // whether it converged is not passed on
    if (noClamp) return;
    if (t < 0.0) {
        t = 0.0;
        point = curve.P[0];
        distance = (point - x).Length();
    } else if (t > 1.0) {
        t = 1.0;
        point = curve.P[3];
        distance = (point - x).Length();
    }
}

int CubicBezSurf::EdgeProximity(const Vec3D& x, double tolerance, double* edgeParams, bool resolve,
                                bool twoNearest) const
{
    static constexpr int kStart[3] = {0, 6, 9};
    static constexpr int kEnd[3] = {6, 9, 0};
    double dist[3] = {0.0, 0.0, 0.0};
    int mask = 0;
    for (int k = 0; k < 3; ++k) {
        Vec3D point;
        double t = 0.0;
        EdgeCurve(k).DistanceTo(x, point, t, dist[k]);
        edgeParams[k] = t;
        if (dist[k] > tolerance) continue;
        const bool hit = (t >= 0.0 && t <= 1.0) || (t < 0.0 && (x - m_points[kStart[k]]).Length() < tolerance) ||
                         (t > 1.0 && (x - m_points[kEnd[k]]).Length() < tolerance);
        if (hit) mask |= 1 << k;
    }
    if (twoNearest) {
        if (dist[0] >= dist[1] && dist[0] >= dist[2]) return 6;
        if (dist[1] >= dist[2] && dist[1] >= dist[0]) return 5;
        if (dist[2] >= dist[0] && dist[2] >= dist[1]) return 3;
    }
    const int hits = ((mask & 1) != 0) + ((mask & 2) != 0) + ((mask & 4) != 0);
    if (hits <= 1 || !resolve) return mask;
    // Two or more edges: keep them all only at their shared corner, else the nearer one.
    if ((mask & 3) == 3) {
        if ((x - m_points[6]).Length() < tolerance) return mask;
        return dist[0] < dist[1] ? 1 : 2;
    }
    if ((mask & 6) == 6) {
        if ((x - m_points[9]).Length() <= tolerance) return mask;
        return dist[1] < dist[2] ? 2 : 4;
    }
    if ((x - m_points[0]).Length() <= tolerance) return mask;
    return dist[2] < dist[0] ? 4 : 1;
}

bool CubicBezSurf::InvertPoint(const Vec3D& x, Vec3D& point, Vec2D& uv, double& distance, const int option,
                               const double toleranceFactor, const double absoluteTol) const
{
    constexpr int kMaxSteps = 30;
    constexpr double kStepCap = 0.3;
    double distTol = 0.0;
    double stepTol = 0.0;
    if (absoluteTol > 0.0) {
        distTol = absoluteTol;
        stepTol = 1e-11;
    } else if (toleranceFactor < 0.0) {
        distTol = 1e-5 * (x.x + x.y + x.z);
        stepTol = 1e-4;
    } else {
        const Derivs d = Derivatives(1.0 / 3.0, 1.0 / 3.0);
        const double e = d.su.Dot(d.su);
        const double f = d.su.Dot(d.sv);
        const double g = d.sv.Dot(d.sv);
        const double half = (e - g) / 2.0;
        distTol = toleranceFactor * ((e + g) / 2.0 - std::sqrt(half * half + f * f));
        stepTol = toleranceFactor;
    }
    uv = Vec2D(1.0 / 3.0, 1.0 / 3.0);
    auto finish = [&](bool result) {
        Evaluate(uv.x, uv.y, point);
        distance = (point - x).Length();
        return result;
    };
    for (int step = 0; step < kMaxSteps; ++step) {
        Evaluate(uv.x, uv.y, point);
        const Vec3D r = point - x;
        if (std::abs(r.x) <= distTol && std::abs(r.y) <= distTol && std::abs(r.z) <= distTol) return finish(true);
        const Derivs d = Derivatives(uv.x, uv.y);
        const double e = d.su.Dot(d.su);
        const double f = d.su.Dot(d.sv);
        const double g = d.sv.Dot(d.sv);
        const double det = e * g - f * f;
        if (det == 0.0 || !std::isfinite(det)) return finish(false);
        const double gu = d.su.Dot(r);
        const double gv = d.sv.Dot(r);
        double du = -(g * gu - f * gv) / det;
        double dv = -(e * gv - f * gu) / det;
        const double length = std::sqrt(du * du + dv * dv);
        if (length > kStepCap) {
            du *= kStepCap / length;
            dv *= kStepCap / length;
        }
        Vec2D next(uv.x + du, uv.y + dv);
        if (option != 1) {
            next.x = std::max(next.x, 0.0);
            next.y = std::max(next.y, 0.0);
            const double sum = next.x + next.y;
            if (sum > 1.0) next = Vec2D(next.x / sum, next.y / sum);
        }
        const bool small = std::abs(next.x - uv.x) <= stepTol && std::abs(next.y - uv.y) <= stepTol;
        uv = next;
        if (small) return finish(true);
    }
    return finish(false);
}

}  // namespace KTools
