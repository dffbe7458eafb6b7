// FemModel::BuildNodeElemMap over 10^6 4-node tetrahedra against the same map built the
// standard way (std::unordered_map of node id to std::vector of element ids, the same walk of
// the element table and the same duplicate check). Each run rebuilds both from scratch and
// reports "ratio" = model time / std time (goal: 2 or less).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bench/goal_line.hpp"
#include "ktools/fem/fem_model.hpp"

namespace {

using KTools::FemModel;
using KTools::List;

constexpr int kTetCount = 1000000;

// A structured grid of cubes, each cut into six tetrahedra around its main diagonal, until
// kTetCount tetrahedra exist; node (i, j, k) of the (n + 1)^3 grid has id 1 + i + (n + 1) j +
// (n + 1)^2 k.
std::unique_ptr<FemModel> MakeTetModel()
{
    constexpr int n = 56;   // 6 * 56^3 > 10^6
    constexpr int m = n + 1;
    auto model = std::make_unique<FemModel>();
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < m; ++i) model->AddNode(1 + i + m * j + m * m * k, KTools::Vec3D(i, j, k), 0);

    // Corner c of a cube by its bits (x lowest); the six tetrahedra share corners 0 and 7.
    static constexpr int kTets[6][4] = {{0, 1, 3, 7}, {0, 3, 2, 7}, {0, 2, 6, 7},
                                        {0, 6, 4, 7}, {0, 4, 5, 7}, {0, 5, 1, 7}};
    int elemId = 0;
    for (int k = 0; k < n && elemId < kTetCount; ++k) {
        for (int j = 0; j < n && elemId < kTetCount; ++j) {
            for (int i = 0; i < n && elemId < kTetCount; ++i) {
                int corner[8];
                for (int c = 0; c < 8; ++c)
                    corner[c] = 1 + (i + (c & 1)) + m * (j + ((c >> 1) & 1)) + m * m * (k + ((c >> 2) & 1));
                for (int t = 0; t < 6 && elemId < kTetCount; ++t) {
                    const List<int> nodes{corner[kTets[t][0]], corner[kTets[t][1]], corner[kTets[t][2]],
                                          corner[kTets[t][3]]};
                    model->AddElem(++elemId, 1, FemModel::kTet4, nodes);
                }
            }
        }
    }
    return model;
}

double SecondsOf(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BuildNodeElemMap(benchmark::State& state)
{
    const std::unique_ptr<FemModel> model = MakeTetModel();
    std::unordered_map<int, std::vector<int>> stdMap;
    double modelSeconds = 0.0;
    double stdSeconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        model->derivedTablesCurrent = false;
        model->BuildNodeElemMap();
        benchmark::DoNotOptimize(model->nodeElemMap.Count());
        modelSeconds += SecondsOf(start);

        start = std::chrono::steady_clock::now();
        stdMap.clear();
        for (auto it = model->elems.Begin(); it.Valid(); it.Next()) {
            const int elemId = it.Key();
            for (const int nodeId : it.Value().nodes) {
                std::vector<int>& list = stdMap[nodeId];
                bool held = false;
                for (const int other : list) held = held || other == elemId;
                if (!held) list.push_back(elemId);
            }
        }
        benchmark::DoNotOptimize(stdMap.size());
        stdSeconds += SecondsOf(start);
    }
    state.counters["ratio"] = modelSeconds / stdSeconds;
    KelBench::ReportAtExit(std::string(__func__) + " ratio", state.counters["ratio"], KelBench::AtMost(2.0));
    state.counters["model_ms"] = 1e3 * modelSeconds / static_cast<double>(state.iterations());
    state.counters["std_ms"] = 1e3 * stdSeconds / static_cast<double>(state.iterations());
}

BENCHMARK(BM_BuildNodeElemMap)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
