// Hulls of Bezier control nets against Qhull on the same nets (time ratio per hull, and heap
// allocations per hull made by one reused generator, goal 0 after warm-up), and the region walk of the
// solid model over a closed torus of about 500k faces against a breadth-first walk over
// precomputed face adjacency (counter "ratio", goal 3).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <new>
#include <random>
#include <vector>

extern "C" {
#include "libqhull_r/qhull_ra.h"
}

#include "bench/goal_line.hpp"
#include "msh3d/intersect/bezier/bez_hull_gen.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace {
// Counts each pass through the replaced operator new below, whoever makes it, the benchmark
// library and the standard containers included. The absolute value therefore says little; the hull
// benchmarks read it before and after their loop and use the difference. C code that calls malloc
// directly is not counted.
long long gAllocations = 0;
}

// Replaces the global operator new for the whole program, so allocations made inside the hull
// generator's own containers are seen without changing that code.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    ++gAllocations;
    // malloc(0) may return null, which would be taken for exhausted memory and thrown as
    // bad_alloc, so an empty request asks for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, so an array allocation is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
// Memory from the operators above comes from malloc, so every replaced form of delete has to hand
// it to free; leaving one to the library could pair malloc with a different deallocator.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using KTools::Vec3D;

// The seed is fixed, so each call repeats the same sequence: the benchmarks that ask for 1000 nets
// all get the same ones, and Nets(2000) starts with those 1000. This is what makes their times
// comparable.
std::vector<std::array<Vec3D, 10>> Nets(int count)
{
    std::mt19937_64 rng(12345u);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<std::array<Vec3D, 10>> nets(count);
    for (auto& net : nets)
        for (Vec3D& p : net) p = Vec3D(unit(rng), unit(rng), unit(rng));
    return nets;
}

// Runs a full Qhull life cycle for one hull, from setup to release, so the measured time includes
// both. n may be at most 10, the size of the net and of the 30 coordinates. Returns 0 when Qhull
// reports an error.
double QhullVolume(const std::array<Vec3D, 10>& net, int n)
{
    double coords[30];
    for (int i = 0; i < n; ++i) {
        // Qhull expects the coordinates packed point by point: point 4 occupies entries 12, 13 and
        // 14.
        coords[3 * i] = net[i].x;
        coords[3 * i + 1] = net[i].y;
        coords[3 * i + 2] = net[i].z;
    }
    qhT storage;
    qhT* qh = &storage;
    // The structure lives on the stack with undefined contents, and Qhull needs it cleared before
    // qh_new_qhull.
    qh_zero(qh, stderr);
    char options[] = "qhull Qt";
    double volume = 0.0;
    // False tells Qhull that the coordinates were not allocated with malloc, so it does not try to
    // free the stack array.
    if (qh_new_qhull(qh, 3, n, coords, False, options, nullptr, stderr) == 0) {
        // The volume is a by-product of this call; totvol is not set by building the hull alone.
        qh_getarea(qh, qh->facet_list);
        volume = qh->totvol;
    }
    // Reached after a failure too. This releases the long memory blocks, and qh_memfreeshort then
    // releases the short ones, so the order matters.
    qh_freeqhull(qh, !qh_ALL);
    int curLong = 0;
    int totLong = 0;
    qh_memfreeshort(qh, &curLong, &totLong);
    return volume;
}

void BM_BezHullGenTriangle(benchmark::State& state)
{
    const auto nets = Nets(1000);
    std::size_t i = 0;
    Msh3D::BezHullGen gen;
    // The warm-up visits every net the timed loop can pick, so buffers that the generator keeps
    // have already met the largest hull of the set.
    for (const auto& net : nets) gen.BuildTriangle(net.data());  // warm-up
    const long long before = gAllocations;
    long long hulls = 0;
    for (auto _ : state) {
        // The index wraps, so iteration 1000 takes net 0 again and any iteration count works.
        gen.BuildTriangle(nets[i++ % nets.size()].data());
        benchmark::DoNotOptimize(gen.faces.Count());
        ++hulls;
    }
    // An average over all hulls: 5 allocations in 1000 hulls would give 0.005 and already exceed
    // the goal of zero.
    state.counters["allocs_per_hull"] = double(gAllocations - before) / double(hulls);
    KelBench::ReportAtExit(std::string(__func__) + " allocs_per_hull", state.counters["allocs_per_hull"],
                           KelBench::AtMost(0.0));
}
BENCHMARK(BM_BezHullGenTriangle);

void BM_BezHullGenCurve(benchmark::State& state)
{
    const auto nets = Nets(1000);
    std::size_t i = 0;
    Msh3D::BezHullGen gen;
    // As for triangles, but warmed up through BuildCurve, the call that is measured.
    for (const auto& net : nets) gen.BuildCurve(net.data());  // warm-up
    const long long before = gAllocations;
    long long hulls = 0;
    for (auto _ : state) {
        gen.BuildCurve(nets[i++ % nets.size()].data());
        benchmark::DoNotOptimize(gen.faces.Count());
        ++hulls;
    }
    state.counters["allocs_per_hull"] = double(gAllocations - before) / double(hulls);
    KelBench::ReportAtExit(std::string(__func__) + " allocs_per_hull", state.counters["allocs_per_hull"],
                           KelBench::AtMost(0.0));
}
BENCHMARK(BM_BezHullGenCurve);

void BM_QhullTriangle(benchmark::State& state)
{
    const auto nets = Nets(1000);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(QhullVolume(nets[i++ % nets.size()], 10));
}
BENCHMARK(BM_QhullTriangle);

// Ratio of the two on the same nets, measured in one run.
void BM_HullRatio(benchmark::State& state)
{
    // The generator has no warm-up here, so the first of the three iterations includes the growth
    // of its storage. The counter is overwritten each time and ends with the last iteration.
    const auto nets = Nets(2000);
    Msh3D::BezHullGen gen;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& net : nets) {
            gen.BuildTriangle(net.data());
            benchmark::DoNotOptimize(gen.faces.Count());
        }
        const auto t1 = std::chrono::steady_clock::now();
        for (const auto& net : nets) benchmark::DoNotOptimize(QhullVolume(net, 10));
        const auto t2 = std::chrono::steady_clock::now();
        state.counters["ours_over_qhull"] = std::chrono::duration<double>(t1 - t0).count() /
                                            std::chrono::duration<double>(t2 - t1).count();
        KelBench::ReportAtExit("hulls / Qhull time ratio", state.counters["ours_over_qhull"], KelBench::NoGoal());
    }
}
BENCHMARK(BM_HullRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

// --- Region walk ----------------------------------------------------------------------------

constexpr int kU = 500;
constexpr int kV = 500;  // 2 x 500 x 500 = 500 000 triangles

// Ids start at 1 and wrap in both directions: (499, 499) gives 250000, and (500, 0) gives 1 again,
// the same as (0, 0). The wrap closes the surface. Indices must not be negative, since % keeps the
// sign.
int TorusVertex(int i, int j) { return (i % kU) * kV + (j % kV) + 1; }

std::vector<std::array<int, 3>> TorusFaces()
{
    std::vector<std::array<int, 3>> faces;
    faces.reserve(2 * kU * kV);
    for (int i = 0; i < kU; ++i)
        for (int j = 0; j < kV; ++j) {
            const int a = TorusVertex(i, j), b = TorusVertex(i + 1, j), c = TorusVertex(i + 1, j + 1),
                      d = TorusVertex(i, j + 1);
            // The diagonal runs from c to a here and from a to c in the next triangle. Sides
            // between cells are also walked in opposite directions, so the whole torus is wound
            // consistently.
            faces.push_back({a, b, c});
            faces.push_back({a, c, d});
        }
    return faces;
}

void BM_RegionWalkRatio(benchmark::State& state)
{
    const auto tris = TorusFaces();
    Msh3D::SolidModel model;
    // The model's face ids start at 1, while the baseline uses the index into tris, one less.
    for (int f = 0; f < static_cast<int>(tris.size()); ++f)
        model.AddFace(f + 1, 0, 0, -1, KTools::List<int>{tris[f][0], tris[f][1], tris[f][2]});
    // Baseline adjacency: faces across each side, precomputed.
    std::vector<std::array<int, 3>> adjacent(tris.size());
    {
        // One slot per edge id, including the unused slot 0, so ids index directly.
        std::vector<std::vector<int>> sideFaces(model.lastEdgeId + 1);
        for (int f = 0; f < static_cast<int>(tris.size()); ++f)
            for (int k = 0; k < 3; ++k) sideFaces[model.FindEdge(tris[f][k], tris[f][(k + 1) % 3])].push_back(f);
        for (int f = 0; f < static_cast<int>(tris.size()); ++f)
            for (int k = 0; k < 3; ++k) {
                const auto& list = sideFaces[model.FindEdge(tris[f][k], tris[f][(k + 1) % 3])];
                // Relies on each side having exactly two faces, which the closed torus guarantees.
                // With the list {0, 5}, face 0 gets 5 and face 5 gets 0.
                adjacent[f][k] = list[0] == f ? list[1] : list[0];
            }
    }
    for (auto _ : state) {
        KTools::Dict<int, int> faceSide;
        KTools::Dict<int, int> vertexSet;
        const auto t0 = std::chrono::steady_clock::now();
        const bool closed = model.CollectRegion(0, faceSide, vertexSet, true);
        const auto t1 = std::chrono::steady_clock::now();
        // Allocating the marks and the queue counts towards the baseline's time; the adjacency
        // does not.
        std::vector<char> seen(tris.size(), 0);
        std::deque<int> queue{0};
        seen[0] = 1;
        std::size_t reached = 0;
        while (!queue.empty()) {
            const int f = queue.front();
            queue.pop_front();
            ++reached;
            for (const int g : adjacent[f])
                if (!seen[g]) {
                    // Marked when queued, not when taken out, so a face reachable from several
                    // neighbours enters the queue once and reached counts it once.
                    seen[g] = 1;
                    queue.push_back(g);
                }
        }
        const auto t2 = std::chrono::steady_clock::now();
        // A ratio means something only if both walks covered the whole torus, so the number of
        // faces is checked for each.
        if (!closed || faceSide.Count() != static_cast<int>(tris.size()) || reached != tris.size())
            state.SkipWithError("walk did not reach every face");
        state.counters["walk_ms"] = 1e3 * std::chrono::duration<double>(t1 - t0).count();
        state.counters["bfs_ms"] = 1e3 * std::chrono::duration<double>(t2 - t1).count();
        state.counters["ratio"] = std::chrono::duration<double>(t1 - t0).count() /
                                  std::chrono::duration<double>(t2 - t1).count();
        KelBench::ReportAtExit("region walk / breadth-first walk time ratio", state.counters["ratio"],
                               KelBench::AtMost(3.0));
    }
}
BENCHMARK(BM_RegionWalkRatio)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
