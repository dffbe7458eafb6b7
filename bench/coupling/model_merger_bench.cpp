// Global and local models on a block of n^3 eight-node bricks (n = 100: about 10^6 nodes; set
// KEL_BENCH_CELLS for another n) with a corner cut-out of m^3 bricks (m = 45: about 10^5 nodes;
// KEL_BENCH_CUT): the split of the block, the node matching of a renumbered copy of the cut-out by
// coordinates, and the merge of that copy back, against a brute-force scan of every global node
// on 10^3 local boundary nodes, which must find the same nodes. Each run reports
//   walked       global solid elements the candidate search took in (those touching the box),
//   scan_ratio   brute-force time per node / MatchByCoordinates time per node.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "coupling/model_merger.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::ModelMerger;
using KTools::Vec3D;

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int EnvInt(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text ? std::max(1, std::atoi(text)) : fallback;
}

struct Fixture {
    int n = EnvInt("KEL_BENCH_CELLS", 100);
    int m = EnvInt("KEL_BENCH_CUT", 45);
    FemModel source = KelTest::UnitBrickBlock(n, n, n);
    FemModel local, global, renumbered;
    List<int> cutElems;

    Fixture()
    {
        m = std::min(m, n - 1);
        // UnitBrickBlock numbers elements from 1 with i fastest, then j, then k.
        for (int k = 0; k < m; ++k)
            for (int j = 0; j < m; ++j)
                for (int i = 0; i < m; ++i) cutElems.Append(1 + i + n * (j + n * k));
        ModelMerger().SplitSubmodel(source, cutElems, local, global);
        const int offset = 10 * (n + 1) * (n + 1) * (n + 1);
        for (auto it = local.nodes.Begin(); it.Valid(); it.Next())
            renumbered.AddNode(it.Key() + offset, it.Value().position, 0);
        for (auto it = local.elems.Begin(); it.Valid(); it.Next()) {
            List<int> nodes;
            for (const int node : it.Value().nodes) nodes.Append(node + offset);
            renumbered.AddElem(it.Key(), 1, it.Value().type, nodes);
        }
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_Split(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        FemModel local, global;
        ModelMerger().SplitSubmodel(f.source, f.cutElems, local, global);
        benchmark::DoNotOptimize(local.nodes.Count());
    }
    state.counters["nodes"] = f.source.nodes.Count();
    state.counters["local_nodes"] = f.local.nodes.Count();
}

void BM_MatchByCoordinates(benchmark::State& state)
{
    Fixture& f = Shared();
    double seconds = 0.0;
    int walked = 0, matched = 0, boundary = 0;
    List<int> sample;
    List<int> sampleMatches;
    for (auto _ : state) {
        ModelMerger merger;
        merger.localModel = &f.renumbered;
        merger.globalModel = &f.global;
        const auto start = std::chrono::steady_clock::now();
        merger.SetTolerance();
        merger.CollectLocalBoundary();
        merger.CollectGlobalCandidates();
        merger.MatchByCoordinates();
        seconds = SecondsSince(start);
        walked = merger.globalElemsWalked;
        matched = merger.localToGlobal.Count();
        boundary = merger.localBoundaryNodes.Count();
        sample.Clear();
        sampleMatches.Clear();
        for (auto it = merger.localBoundaryNodes.Begin(); it.Valid() && sample.Count() < 1000; it.Next()) {
            sample.Append(it.Key());
            const int* g = merger.localToGlobal.Lookup(it.Key());
            sampleMatches.Append(g ? *g : -1);
        }
    }
    // brute force: every global node against each sampled local boundary node (the half width
    // of the search box: 0.05 of the shortest edge, 1)
    const double h = 0.05;
    const auto start = std::chrono::steady_clock::now();
    int agree = 0;
    for (int s = 0; s < sample.Count(); ++s) {
        const Vec3D& p = f.renumbered.FindNode(sample[s])->position;
        int best = -1;
        double bestDistance = 1e300;
        for (auto it = f.global.nodes.Begin(); it.Valid(); it.Next()) {
            const Vec3D& q = it.Value().position;
            if (std::fabs(q.x - p.x) > h || std::fabs(q.y - p.y) > h || std::fabs(q.z - p.z) > h) continue;
            const double d = std::hypot(q.x - p.x, q.y - p.y, q.z - p.z);
            if (d < bestDistance) {
                bestDistance = d;
                best = it.Key();
            }
        }
        agree += best == sampleMatches[s];
    }
    const double scanPerNode = SecondsSince(start) / std::max(1, sample.Count());
    state.counters["walked"] = walked;
    state.counters["matched"] = matched;
    state.counters["boundary_nodes"] = boundary;
    state.counters["scan_agrees"] = agree == sample.Count() ? 1 : 0;
    state.counters["scan_ratio"] = scanPerNode / (seconds / std::max(1, boundary));
}

void BM_Merge(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        FemModel merged;
        ModelMerger merger;
        merged.CopyFrom(f.global);
        merger.MergeCrackedLocal(f.renumbered, merged, false);
        state.counters["walked"] = merger.globalElemsWalked;
        state.counters["merged_nodes"] = merged.nodes.Count();
    }
}

BENCHMARK(BM_Split)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MatchByCoordinates)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
