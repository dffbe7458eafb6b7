// FemModel::CopyFrom of a model of 8-node bricks (a cube of n^3 cells, with its node-to-element
// map built and a node and an element set) against the time to build that model: a tool taking
// a private copy of the current model. Reports "ratio" = copy time / build time (goal: 3 or
// less) and the copy time per element, which stays flat from 10^5 to 10^6 elements when the copy
// is linear in the model's size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "bench/goal_line.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"

namespace {

using KTools::FemModel;
using KTools::List;

double SecondsOf(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A cube of cells^3 unit bricks: nodes, elements, a node set of the bottom face, an element set
// of the bottom layer, and the node-to-element maps a checker would have built.
std::unique_ptr<FemModel> BuildBrickCube(int cells)
{
    auto model = std::make_unique<FemModel>();
    const int side = cells + 1;
    auto nodeId = [side](int i, int j, int k) { return 1 + i + side * (j + side * k); };
    for (int k = 0; k < side; ++k)
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) model->AddNode(nodeId(i, j, k), KTools::Vec3D(i, j, k), 0);
    FemModel::IdSet* bottomNodes = model->GetOrAddNodeSet("bottom");
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) bottomNodes->AddId(nodeId(i, j, 0));
    FemModel::IdSet* bottomElems = model->NewElemSet("bottom_layer");
    List<int> corners;
    int elemId = 0;
    for (int k = 0; k < cells; ++k) {
        for (int j = 0; j < cells; ++j) {
            for (int i = 0; i < cells; ++i) {
                corners.Clear();
                // Corner index bits: highest xi, then eta, lowest zeta.
                for (int bit = 0; bit < 8; ++bit)
                    corners.Append(nodeId(i + (bit >> 2 & 1), j + (bit >> 1 & 1), k + (bit & 1)));
                model->AddElem(++elemId, 1, FemModel::kBrick8, corners);
                if (k == 0) bottomElems->AddId(elemId);
            }
        }
    }
    model->BuildNodeElemMap();
    return model;
}

void BM_FemCopyFrom(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    const std::int64_t elemCount = static_cast<std::int64_t>(cells) * cells * cells;
    double buildSeconds = 0.0, copySeconds = 0.0;
    for (auto _ : state) {
        const auto buildStart = std::chrono::steady_clock::now();
        std::unique_ptr<FemModel> source = BuildBrickCube(cells);
        buildSeconds += SecondsOf(buildStart);

        FemModel target;
        const auto copyStart = std::chrono::steady_clock::now();
        target.CopyFrom(*source);
        const double seconds = SecondsOf(copyStart);
        benchmark::DoNotOptimize(target.elems.Count());
        state.SetIterationTime(seconds);
        copySeconds += seconds;
    }
    state.counters["ratio"] = copySeconds / buildSeconds;
    KelBench::ReportAtExit(KelBench::RunName(__func__, state.range(0)) + " ratio", state.counters["ratio"],
                           KelBench::AtMost(3.0));
    state.counters["ns_per_elem"] =
        1e9 * copySeconds / (static_cast<double>(state.iterations()) * static_cast<double>(elemCount));
    KelBench::ReportAtExit(KelBench::RunName(__func__, state.range(0)) + " ns_per_elem", state.counters["ns_per_elem"],
                           KelBench::NoGoal(), "ns");
    state.SetItemsProcessed(state.iterations() * elemCount);
}

}  // namespace

// Argument: cells per side; 47^3 ~ 10^5 and 100^3 = 10^6 elements.
BENCHMARK(BM_FemCopyFrom)->Arg(47)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
