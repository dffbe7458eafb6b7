// Crack-surface mesh editing passes on a 2 * 10^4-face flat grid, against one linear pass over
// the faces. Face picking between changes must reuse its tree (counted). CoincidentVertexPairs is
// quadratic by design (run on request only): its time at 2 * 10^4 vertices is reported as is.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/goal_line.hpp"
#include "flaws/surface/crack_surface_mesh.hpp"
#include "flaws/surface/flaw_growth.hpp"

namespace {

using KTools::Vec3D;

KTools::CubicBezSurf Flat(const Vec3D& c0, const Vec3D& c1, const Vec3D& c2)
{
    Vec3D points[10];
    int k = 0;
    for (int r = 0; r <= 3; ++r)
        for (int j = 0; j <= r; ++j, ++k) points[k] = c0 + ((r - j) / 3.0) * (c1 - c0) + (j / 3.0) * (c2 - c0);
    return KTools::CubicBezSurf(1, points, 0);
}

// n x n unit cells, two faces each, with a slight interior waviness so smoothing has work.
std::unique_ptr<FlawGeometry> Grid(int n)
{
    auto flaw = std::make_unique<FlawGeometry>(FlawGeometry::kCrack, FlawGeometry::kGenericCrack, TemplateParams());
    auto id = [n](int i, int j) { return 1 + i + (n + 1) * j; };
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const bool inner = i > 0 && j > 0 && i < n && j < n;
            flaw->vertices.Insert(id(i, j), Vec3D(i + (inner ? 0.1 * ((i * 7 + j * 3) % 5 - 2) / 2.0 : 0.0), j, 0));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
            const Vec3D& pa = *flaw->vertices.Find(a);
            const Vec3D& pb = *flaw->vertices.Find(b);
            const Vec3D& pc = *flaw->vertices.Find(c);
            const Vec3D& pd = *flaw->vertices.Find(d);
            flaw->AddPatch(a, b, c, Flat(pa, pb, pc));
            flaw->AddPatch(a, c, d, Flat(pa, pc, pd));
        }
    return flaw;
}

const FlawGeometry& SharedGrid()
{
    static const std::unique_ptr<FlawGeometry> grid = Grid(100);
    return *grid;
}

// The box [-10, 50] x [-10, 110] x [-5, 5] as a tree of flat triangles: the grid sticks out of it.
KTools::SearchTreeSpline& Box()
{
    static KTools::SearchTreeSpline* tree = [] {
        auto* t = new KTools::SearchTreeSpline();
        const double lo[3] = {-10, -10, -5}, hi[3] = {50, 110, 5};
        Vec3D c[8];
        for (int i = 0; i < 8; ++i) c[i] = Vec3D(i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]);
        const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        int id = 0;
        for (const auto& q : quads) {
            t->ids.Append(++id);
            t->patches.Insert(id, Flat(c[q[0]], c[q[1]], c[q[2]]));
            t->ids.Append(++id);
            t->patches.Insert(id, Flat(c[q[0]], c[q[2]], c[q[3]]));
        }
        t->Rebuild();
        return t;
    }();
    return *tree;
}

void BM_LinearFacePass(benchmark::State& state)
{
    CrackSurfaceMesh mesh(SharedGrid(), nullptr);
    for (auto _ : state) {
        KTools::Dict<int, double> areas;
        KTools::List<KTools::Pair<int, double>> list;
        mesh.FaceAreas(areas, list);
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_LinearFacePass)->Unit(benchmark::kMillisecond);

template <class Op>
void RunOnCopies(benchmark::State& state, Op op)
{
    const CrackSurfaceMesh source(SharedGrid(), &Box());
    for (auto _ : state) {
        state.PauseTiming();
        CrackSurfaceMesh mesh(source);
        state.ResumeTiming();
        benchmark::DoNotOptimize(op(mesh));
    }
}

void BM_Coarsen(benchmark::State& state)
{
    RunOnCopies(state, [](CrackSurfaceMesh& m) { return m.Coarsen(1); });
}
BENCHMARK(BM_Coarsen)->Unit(benchmark::kMillisecond);

void BM_Smooth(benchmark::State& state)
{
    RunOnCopies(state, [](CrackSurfaceMesh& m) { return m.Smooth(); });
}
BENCHMARK(BM_Smooth)->Unit(benchmark::kMillisecond);

void BM_TrimPass(benchmark::State& state)
{
    RunOnCopies(state, [](CrackSurfaceMesh& m) { return m.Trim(&Box(), false); });
}
BENCHMARK(BM_TrimPass)->Unit(benchmark::kMillisecond);

void BM_FillPass(benchmark::State& state)
{
    RunOnCopies(state, [](CrackSurfaceMesh& m) { return m.FillBoundary(&Box(), false); });
}
BENCHMARK(BM_FillPass)->Unit(benchmark::kMillisecond);

void BM_RepeatedPickFace(benchmark::State& state)
{
    CrackSurfaceMesh mesh(SharedGrid(), nullptr);
    int i = 0;
    for (auto _ : state) {
        const double x = 0.5 + (i++ % 100);
        benchmark::DoNotOptimize(mesh.PickFace(Vec3D(x, 50.3, 1), Vec3D(x, 50.3, -1)));
    }
    state.counters["tree_builds"] = mesh.FaceTreeBuildCount();
    KelBench::ReportAtExit(std::string(__func__) + " tree_builds", state.counters["tree_builds"],
                           KelBench::AtMost(1.0));
}
BENCHMARK(BM_RepeatedPickFace)->Unit(benchmark::kMicrosecond);

// The growth step's smoothing of the whole new flaw (rounds of smoothing, with coarsening on an
// open front, until the kinks are gone; then trim and fill): against BM_LinearFacePass per round.
void BM_SmoothSurface(benchmark::State& state)
{
    FlawGrowth growth;
    for (auto _ : state) {
        state.PauseTiming();
        auto slot = std::make_unique<FlawGeometry>(SharedGrid());
        state.ResumeTiming();
        growth.SmoothSurface(slot, &Box(), false, true);
        benchmark::DoNotOptimize(slot->patches.Count());
    }
}
BENCHMARK(BM_SmoothSurface)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CoincidentVertexPairs(benchmark::State& state)
{
    const auto grid = Grid(141);  // 142^2 = 20164 vertices
    const CrackSurfaceMesh mesh(*grid, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(mesh.CoincidentVertexPairs().Count());
    state.counters["vertices"] = mesh.vertices.Count();
}
BENCHMARK(BM_CoincidentVertexPairs)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
