// The front walk of a user mesh crack on a boundary loop of 1e5 nodes: the walk over the
// boundary-edge table's order through a per-node index of table positions, against the walk that
// scans the whole table in every pass. Both give the same front (checked once before timing).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/goal_line.hpp"
#include "flaws/shapes/user_flaw.hpp"

namespace {

using KTools::Dict;
using KTools::List;
using KTools::UPair;

// A loop through n node ids scattered by a multiplicative permutation, edges keyed
// (lower, higher) with true when the loop runs from the lower id.
Dict<UPair<int>, bool> Loop(int n)
{
    Dict<UPair<int>, bool> edges;
    auto id = [n](int i) { return static_cast<int>((static_cast<long long>(i) * 7919) % n) + 1; };
    for (int i = 0; i < n; ++i) {
        const int a = id(i);
        const int b = id((i + 1) % n);
        edges.Insert(a < b ? UPair<int>{a, b} : UPair<int>{b, a}, a < b);
    }
    return edges;
}

constexpr int kNodes = 100000;

const Dict<UPair<int>, bool>& Edges()
{
    static const Dict<UPair<int>, bool> edges = [] {
        Dict<UPair<int>, bool> e = Loop(kNodes);
        const BoundaryEdgeIndex index(e);
        const List<int> a = WalkBoundaryFront(index, nullptr, 1, nullptr);
        const List<int> b = WalkBoundaryFrontByScan(e, nullptr, 1, nullptr);
        bool same = a.Count() == b.Count();
        for (int i = 0; same && i < a.Count(); ++i) same = a[i] == b[i];
        if (!same || a.Count() != kNodes + 1) {
            std::fprintf(stderr, "front walks differ\n");
            std::abort();
        }
        return e;
    }();
    return edges;
}

void BM_IndexedWalk(benchmark::State& state)
{
    const auto& edges = Edges();
    const KelBench::IterationTime timer(state, std::string(__func__));
    for (auto _ : state) {
        const BoundaryEdgeIndex index(edges);  // built once per crack build, so timed with it
        benchmark::DoNotOptimize(WalkBoundaryFront(index, nullptr, 1, nullptr));
    }
}

void BM_ScanWalk(benchmark::State& state)
{
    const auto& edges = Edges();
    const KelBench::IterationTime timer(state, std::string(__func__));
    for (auto _ : state) benchmark::DoNotOptimize(WalkBoundaryFrontByScan(edges, nullptr, 1, nullptr));
}

BENCHMARK(BM_IndexedWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanWalk)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
