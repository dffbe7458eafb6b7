// The face triangulators (Triangulator3D and BezTriangulator3D) on a wavy star-shaped loop of
// 100 and 1000 vertices, against PlanarMesh with `refine` off on the same loop's parameters.
// The face triangulators scan every edge for every candidate by design (cost about n^2 to n^3),
// the planar mesher about n^2.25. Counters: the time ratio to PlanarMesh at the same size and
// the growth exponent log(t1000 / t100) / log(10). Over 100 ms at 1000 vertices would call for
// a box tree under the crossing scans.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <string>

#include "bench/goal_line.hpp"
#include "ktools/planar/planar_mesh.hpp"
#include "msh3d/region/faces/bez_triangulator.hpp"
#include "msh3d/triangulate/triangulator.hpp"

namespace {

using KTools::List;
using KTools::Vec2D;
using KTools::Vec3D;

KTools::CubicBezSurf Paraboloid()
{
    const double t = 1.0 / 3.0;
    const Vec3D p[10] = {{0, 1, 1},     {0, 2 * t, t}, {t, 2 * t, t}, {0, t, 0},     {t, t, 0},
                         {2 * t, t, t}, {0, 0, 0},     {t, 0, 0},     {2 * t, 0, t}, {1, 0, 1}};
    return KTools::CubicBezSurf(1, p, 0);
}

struct Loop {
    List<Vec2D> params;
    List<Vec3D> points;
    List<Msh3D::CartEdge> edges;
};

Loop MakeLoop(int n)
{
    static const KTools::CubicBezSurf surface = Paraboloid();
    Loop loop;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        const double r = 0.15 + 0.04 * std::sin(7.0 * a);
        loop.params.Append(Vec2D(0.3 + r * std::cos(a), 0.3 + r * std::sin(a)));
    }
    for (const Vec2D& p : loop.params) loop.points.Append(surface.Evaluate(p.x, p.y));
    for (int i = 0; i < n; ++i) {
        const Vec2D a = loop.params[i];
        const Vec2D b = loop.params[(i + 1) % n];
        const Vec2D s = a * (2.0 / 3.0) + b * (1.0 / 3.0);
        const Vec2D u = a * (1.0 / 3.0) + b * (2.0 / 3.0);
        const Vec3D through[4] = {loop.points[i], surface.Evaluate(s.x, s.y), surface.Evaluate(u.x, u.y),
                                  loop.points[(i + 1) % n]};
        loop.edges.Append(Msh3D::CartEdge(KTools::CubicBezCurve(through, 1).P));
    }
    return loop;
}

std::map<std::string, std::map<int, double>> g_seconds;

template <class Run>
void Measure(benchmark::State& state, const char* name, Run run)
{
    const int n = static_cast<int>(state.range(0));
    const Loop loop = MakeLoop(n);
    double seconds = 0.0;
    int triangles = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        triangles = run(loop);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
    }
    seconds /= static_cast<double>(state.iterations());
    if (triangles != n - 2) state.SkipWithError("triangulation failed");
    g_seconds[name][n] = seconds;
    // Over 100 ms at 1000 vertices would call for a box tree under the face triangulators' scans.
    const bool scanning = std::string(name) != "planar";
    KelBench::ReportAtExit(KelBench::RunName(name, state.range(0)) + " time", 1e3 * seconds,
                           n == 1000 && scanning ? KelBench::Under(100.0) : KelBench::NoGoal(), "ms");
    state.counters["triangles"] = triangles;
    const auto& planar = g_seconds["planar"];
    if (planar.count(n) != 0) state.counters["ratio_to_planar"] = seconds / planar.at(n);
    const auto& own = g_seconds[name];
    if (n == 1000 && own.count(100) != 0)
        state.counters["growth_exponent"] = std::log(seconds / own.at(100)) / std::log(10.0);
}

void BM_PlanarMesh(benchmark::State& state)
{
    Measure(state, "planar", [](const Loop& loop) {
        KTools::PlanarMesh mesh;
        mesh.refine = false;
        const int n = loop.params.Count();
        for (int i = 0; i < n; ++i) mesh.AddVertex(i, loop.params[i]);
        for (int i = 0; i < n; ++i) mesh.AddEdge(i, (i + 1) % n);
        return mesh.Triangulate().Count();
    });
}

void BM_Triangulator3D(benchmark::State& state)
{
    Measure(state, "spatial", [](const Loop& loop) {
        Msh3D::Triangulator3D triangulator;
        return triangulator.Triangulate(loop.points).Count();
    });
}

void BM_BezTriangulator3D(benchmark::State& state)
{
    static const KTools::CubicBezSurf surface = Paraboloid();
    Measure(state, "curved", [](const Loop& loop) {
        Msh3D::BezTriangulator3D triangulator;
        return triangulator.Triangulate(loop.points, loop.params, loop.edges, surface).Count();
    });
}

}  // namespace

BENCHMARK(BM_PlanarMesh)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Triangulator3D)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BezTriangulator3D)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
