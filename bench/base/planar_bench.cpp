// PlanarMesh::Triangulate of 10^3, 10^4 and 10^5 boundary points in its default (refine) mode,
// and the growth exponent of each size against the first: log(t / t1) / log(n / n1), against
// the exponent that n log n growth would give and the goal of at most 1.3 from 10^3 to 10^5.
//
// The region is the unit square with its bottom side divided finely and the other three into
// about sqrt(n) steps. The interior points are capped at the coarsest boundary spacing, so this
// keeps their number proportional to n (a square or disc divided evenly would get about n^2
// of them); boundary and interior points together are about six times n.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "bench/goal_line.hpp"
#include "ktools/planar/planar_mesh.hpp"

namespace {

void AddGradedSquare(KTools::PlanarMesh& mesh, int n)
{
    const int coarse = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int fine = n - 3 * coarse;
    int id = 0;
    for (int i = 0; i < fine; ++i) mesh.AddVertex(id++, KTools::Vec2D(static_cast<double>(i) / fine, 0.0));
    for (int i = 0; i < coarse; ++i) mesh.AddVertex(id++, KTools::Vec2D(1.0, static_cast<double>(i) / coarse));
    for (int i = 0; i < coarse; ++i) mesh.AddVertex(id++, KTools::Vec2D(1.0 - static_cast<double>(i) / coarse, 1.0));
    for (int i = 0; i < coarse; ++i) mesh.AddVertex(id++, KTools::Vec2D(0.0, 1.0 - static_cast<double>(i) / coarse));
    for (int i = 0; i < id; ++i) mesh.AddEdge(i, (i + 1) % id);
}

// Seconds per triangulation of the smaller size, kept for the exponent of the larger one.
double g_firstSeconds = 0.0;
double g_firstCount = 0.0;

void BM_PlanarTriangulate(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    double seconds = 0.0;
    int triangles = 0;
    int vertices = 0;
    for (auto _ : state) {
        KTools::PlanarMesh mesh;
        AddGradedSquare(mesh, n);
        const auto start = std::chrono::steady_clock::now();
        const KTools::List<KTools::PlanarMesh::Triangle> result = mesh.Triangulate();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        triangles = result.Count();
        vertices = mesh.Vertices().Count();
        if (triangles == 0) state.SkipWithError("triangulation failed");
    }
    seconds /= static_cast<double>(state.iterations());
    state.counters["triangles"] = triangles;
    state.counters["vertices"] = vertices;
    if (g_firstCount == 0.0) {
        g_firstSeconds = seconds;
        g_firstCount = n;
    } else {
        const double sizeRatio = n / g_firstCount;
        state.counters["exponent"] = std::log(seconds / g_firstSeconds) / std::log(sizeRatio);
        state.counters["nlogn_exponent"] = 1.0 + std::log(std::log(static_cast<double>(n)) / std::log(g_firstCount)) / std::log(sizeRatio);
        state.counters["goal_exponent"] = 1.3;
        // The goal holds from 10^3 to 10^5; the sizes between have none.
        KelBench::ReportAtExit("Triangulate growth exponent, " + std::to_string(static_cast<long>(g_firstCount)) +
                                   " -> " + std::to_string(n) + " points",
                               state.counters["exponent"], n >= 100000 ? KelBench::AtMost(1.3) : KelBench::NoGoal());
    }
}

}  // namespace

BENCHMARK(BM_PlanarTriangulate)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
