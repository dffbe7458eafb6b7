// Bezier clipping of a curve against a plane (DistanceHull, ZeroCrossingRange, subdivision to a
// parameter width of 1e-10) and the Newton refinement of two crossing curves, against Eigen's
// polynomial solver on the same distance cubic. The counters give the clipping rounds per root
// and the time ratio clipping / Eigen on one batch.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include <unsupported/Eigen/Polynomials>

#include "bench/goal_line.hpp"
#include "msh3d/intersect/bezier/bezier_curve.hpp"

namespace {

using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

struct Cubic {
    double d[4];      // Bernstein control distances
    double power[4];  // the same cubic in the power basis
};

// The fixed seed gives the same batch on every run; rejected draws are replaced until n cubics are
// kept.
std::vector<Cubic> MakeCubics(int n)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<Cubic> out;
    while (static_cast<int>(out.size()) < n) {
        Cubic c;
        for (double& x : c.d) x = u(rng);
        if (c.d[0] * c.d[3] > 0.0) continue;  // at least one root in [0, 1]
        c.power[0] = c.d[0];
        // Bernstein to power basis, constant term first. Distances {1, 0, 0, -1} give {1, -3, 3,
        // -2}, whose sum is the end value -1.
        c.power[1] = 3 * (c.d[1] - c.d[0]);
        c.power[2] = 3 * (c.d[0] - 2 * c.d[1] + c.d[2]);
        c.power[3] = c.d[3] - c.d[0] + 3 * (c.d[1] - c.d[2]);
        out.push_back(c);
    }
    return out;
}

// Restricts the cubic to [lo, hi] by two de Casteljau cuts: the part left of hi is kept, then the
// part of that right of lo.
void Sub(const double in[4], double lo, double hi, double out[4])
{
    auto split = [](const double src[4], double t, double left[4], double right[4]) {
        double a[4] = {src[0], src[1], src[2], src[3]};
        left[0] = a[0];
        right[3] = a[3];
        for (int level = 1; level < 4; ++level) {
            for (int i = 0; i < 4 - level; ++i) a[i] += (a[i + 1] - a[i]) * t;
            left[level] = a[0];
            right[3 - level] = a[3 - level];
        }
    };
    double l[4], r[4], l2[4];
    split(in, hi, l, r);
    // The second cut works in the parameter of the left part, hence lo / hi: for [0.25, 0.5] it
    // cuts at 0.5. The test on hi avoids a division by zero.
    split(l, hi > 0.0 ? lo / hi : 0.0, l2, out);
}

// Clips to every root; returns the number of clipping rounds.
int ClipRoots(const double d0[4], double lo, double hi, int depth, std::vector<double>& roots)
{
    // Bounds the recursion; a branch this deep ends without adding a root or a round.
    if (depth > 200) return 0;
    double d[4];
    // Each round restarts from the full cubic d0, so rounding errors do not build up over
    // successive clips.
    Sub(d0, lo, hi, d);
    // With abscissas i/3 these are the control points of the graph (t, d(t)), so the hull's
    // crossing range is a range of the local parameter.
    const Vec3D pts[4] = {{0, d[0], 0}, {1.0 / 3, d[1], 0}, {2.0 / 3, d[2], 0}, {1, d[3], 0}};
    const UPair<double> r = Msh3D::ZeroCrossingRange(Msh3D::DistanceHull(pts), 1e-15);
    // A negative start is taken as no crossing: the branch ends, but its round still counts.
    if (r.first < 0.0) return 1;
    // Maps the local range back to the full curve: [0.25, 0.5] within [0.2, 0.6] becomes [0.3,
    // 0.4].
    const double nlo = lo + (hi - lo) * r.first;
    const double nhi = lo + (hi - lo) * r.second;
    if (nhi - nlo < 1e-10) {
        roots.push_back(0.5 * (nlo + nhi));
        return 1;
    }
    // A clip that removes less than a fifth of the interval may be held up by several roots, so
    // the rest is halved and each half searched by itself.
    if (nhi - nlo > 0.8 * (hi - lo)) {
        const double mid = 0.5 * (nlo + nhi);
        return 1 + ClipRoots(d0, nlo, mid, depth + 1, roots) + ClipRoots(d0, mid, nhi, depth + 1, roots);
    }
    return 1 + ClipRoots(d0, nlo, nhi, depth + 1, roots);
}

void BM_CurvePlaneClipping(benchmark::State& state)
{
    const std::vector<Cubic> cubics = MakeCubics(256);
    std::vector<double> roots;
    long rounds = 0;
    long found = 0;
    double clipSeconds = 0.0;
    double eigenSeconds = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (const Cubic& c : cubics) {
            roots.clear();
            rounds += ClipRoots(c.d, 0.0, 1.0, 0, roots);
            found += static_cast<long>(roots.size());
        }
        auto t1 = std::chrono::steady_clock::now();
        for (const Cubic& c : cubics) {
            Eigen::PolynomialSolver<double, 3> solver;
            // Eigen takes the coefficients in ascending order, as power stores them. It solves for
            // real roots on the whole line, while the clipping looks only in [0, 1].
            solver.compute(Eigen::Vector4d(c.power[0], c.power[1], c.power[2], c.power[3]));
            std::vector<double> real;
            solver.realRoots(real);
            benchmark::DoNotOptimize(real.data());
        }
        auto t2 = std::chrono::steady_clock::now();
        clipSeconds += std::chrono::duration<double>(t1 - t0).count();
        eigenSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["rounds_per_root"] = found > 0 ? double(rounds) / double(found) : 0.0;
    state.counters["clip_over_eigen"] = eigenSeconds > 0.0 ? clipSeconds / eigenSeconds : 0.0;
    KelBench::ReportAtExit(std::string(__func__) + " clip_over_eigen", state.counters["clip_over_eigen"],
                           KelBench::NoGoal());
    // An iteration runs both solvers, so the item rate covers the two together; clip_over_eigen
    // separates them.
    state.SetItemsProcessed(state.iterations() * static_cast<long>(cubics.size()));
}
BENCHMARK(BM_CurvePlaneClipping);

void BM_RefineIntersection(benchmark::State& state)
{
    const Vec3D ca[4] = {{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {3, 1, 0}};
    const Msh3D::BezierCurve a(ca, false);
    const Vec3D x = a.Evaluate(0.4);
    Vec3D cb[4] = {{0, 3, 0}, {1, 1, 0}, {1.5, -1, 0}, {2.5, -3, 0}};
    const Vec3D shift = x - Msh3D::BezierCurve(cb, false).Evaluate(0.6);
    // Shifting every control point shifts the whole curve, so b at 0.6 meets a at 0.4. The
    // refinement below starts 0.05 away from each of these known parameters.
    for (Vec3D& p : cb) p = p + shift;
    const Msh3D::BezierCurve b(cb, false);
    for (auto _ : state) {
        const Msh3D::BezierCurve::Refined r = a.RefineIntersection(b, 0.35, 0.65, 1e-12);
        benchmark::DoNotOptimize(r.t);
    }
}
BENCHMARK(BM_RefineIntersection);

}  // namespace
