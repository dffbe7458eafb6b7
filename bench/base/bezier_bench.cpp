// CubicBezSurf::ClosestPoint per call, as the spline search tree calls it for its triangle
// leaves: first guess on, points scattered near a curved patch. The counter "dd_fallbacks"
// is the share of calls that ran the double-double refinement; it should stay rare (well
// below one in a hundred), the double-precision Newton doing the work.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/goal_line.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"

namespace {

// A doubly curved patch over the unit triangle: the linear net lifted by a smooth bump.
KTools::CubicBezSurf CurvedPatch()
{
    const int powU[10] = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3};
    const int powV[10] = {3, 2, 2, 1, 1, 1, 0, 0, 0, 0};
    const double lift[10] = {0.0, 0.2, 0.25, 0.15, 0.45, 0.3, 0.0, 0.1, 0.2, -0.1};
    KTools::Vec3D p[10];
    for (int k = 0; k < 10; ++k) p[k] = KTools::Vec3D(powU[k] / 3.0, powV[k] / 3.0, lift[k]);
    return KTools::CubicBezSurf(1, p, 0);
}

// Points within a band of +-0.2 around the patch, over a little more than its parameter range.
std::vector<KTools::Vec3D> QueryPoints(const KTools::CubicBezSurf& patch, int count)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> param(-0.1, 1.1);
    std::uniform_real_distribution<double> offset(-0.2, 0.2);
    std::vector<KTools::Vec3D> points;
    while (static_cast<int>(points.size()) < count) {
        const double u = param(random);
        const double v = param(random);
        if (u + v > 1.2) continue;
        points.push_back(patch.Evaluate(u, v) + KTools::Vec3D(0, 0, offset(random)));
    }
    return points;
}

void BM_BezSurfClosestPoint(benchmark::State& state)
{
    const KTools::CubicBezSurf patch = CurvedPatch();
    const std::vector<KTools::Vec3D> points = QueryPoints(patch, 4096);
    const long long refinesBefore = KTools::CubicBezSurf::RefineRunCount();
    std::size_t next = 0;
    long long failures = 0;
    for (auto _ : state) {
        KTools::Vec2D uv;
        KTools::Vec3D point;
        const bool converged = patch.ClosestPoint(points[next], uv, point, true);
        failures += converged ? 0 : 1;
        benchmark::DoNotOptimize(uv);
        benchmark::DoNotOptimize(point);
        next = (next + 1) % points.size();
    }
    const double calls = static_cast<double>(state.iterations());
    state.counters["dd_fallbacks"] =
        static_cast<double>(KTools::CubicBezSurf::RefineRunCount() - refinesBefore) / calls;
    KelBench::ReportAtExit(std::string(__func__) + " share of calls refined in double-double",
                           state.counters["dd_fallbacks"], KelBench::Under(0.01));
    state.counters["failures"] = static_cast<double>(failures) / calls;
}
BENCHMARK(BM_BezSurfClosestPoint);

}  // namespace
