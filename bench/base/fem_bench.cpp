// FemModel::AddNode and AddElem of 10^6 records against a std::unordered_map of equivalent
// records: a translator reading a large deck. Each run times both on the same ids and reports
// "ratio" = model time / std time (goal: 2 or less; filling and releasing, not the heap
// measurement) and the heap bytes held per record by each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <memory>
#include <numeric>
#include <random>
#include <unordered_map>
#include <vector>

#include "bench/goal_line.hpp"
#include "ktools/fem/fem_model.hpp"

namespace {

// Heap bytes in use by the process (glibc), for the bytes-per-record counters.
long long HeapBytesInUse()
{
    return static_cast<long long>(mallinfo2().uordblks);
}

}  // namespace

namespace {

using KTools::FemModel;

constexpr int kRecordCount = 1000000;

// The same record as the model's, held the standard way.
struct StdNode {
    int id = 0;
    KTools::Vec3D position;
    int coordSys = 0;
    std::unique_ptr<FemModel::ValueDict> values;
};

struct StdElem {
    int id = 0;
    int section = 0;
    int type = 0;
    std::vector<int> nodes;
    std::unique_ptr<FemModel::ValueDict> values;
};

// Ids as a deck gives them: ascending (argument 0) or shuffled (argument 1).
std::vector<int> MakeIds(bool shuffled)
{
    std::vector<int> ids(kRecordCount);
    std::iota(ids.begin(), ids.end(), 1);
    if (shuffled) {
        std::mt19937 random(42);
        std::shuffle(ids.begin(), ids.end(), random);
    }
    return ids;
}

double SecondsOf(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FemAddNode(benchmark::State& state)
{
    const std::vector<int> ids = MakeIds(state.range(0) != 0);
    double modelSeconds = 0.0, stdSeconds = 0.0;
    double modelBytes = 0.0, stdBytes = 0.0;
    for (auto _ : state) {
        {
            const long long before = HeapBytesInUse();
            const auto start = std::chrono::steady_clock::now();
            auto model = std::make_unique<FemModel>();
            for (const int id : ids) model->AddNode(id, KTools::Vec3D(id, 0.5 * id, 0.25), 0);
            benchmark::DoNotOptimize(model->nodes.Count());
            double seconds = SecondsOf(start);
            modelBytes = static_cast<double>(HeapBytesInUse() - before) / kRecordCount;
            const auto release = std::chrono::steady_clock::now();
            model.reset();
            seconds += SecondsOf(release);
            state.SetIterationTime(seconds);
            modelSeconds += seconds;
        }
        {
            const long long before = HeapBytesInUse();
            const auto start = std::chrono::steady_clock::now();
            auto table = std::make_unique<std::unordered_map<int, StdNode>>();
            for (const int id : ids) {
                StdNode& node = (*table)[id];
                node.id = id;
                node.position = KTools::Vec3D(id, 0.5 * id, 0.25);
                node.coordSys = 0;
                node.values.reset();
            }
            benchmark::DoNotOptimize(table->size());
            double seconds = SecondsOf(start);
            stdBytes = static_cast<double>(HeapBytesInUse() - before) / kRecordCount;
            const auto release = std::chrono::steady_clock::now();
            table.reset();
            stdSeconds += seconds + SecondsOf(release);
        }
    }
    state.counters["ratio"] = modelSeconds / stdSeconds;
    KelBench::ReportAtExit(KelBench::RunName(__func__, state.range(0)) + " ratio", state.counters["ratio"],
                           KelBench::AtMost(2.0));
    state.counters["bytes_per_node"] = modelBytes;
    KelBench::ReportAtExit(KelBench::RunName(__func__, state.range(0)) + " bytes_per_node",
                           state.counters["bytes_per_node"], KelBench::NoGoal(), "B");
    state.counters["std_bytes_per_node"] = stdBytes;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ids.size()));
}

// Ten-node tetrahedra: the node list is longer than the six ids a list holds inside itself.
void BM_FemAddElem(benchmark::State& state)
{
    const std::vector<int> ids = MakeIds(state.range(0) != 0);
    const KTools::List<int> nodeIds{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::vector<int> stdNodeIds{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    double modelSeconds = 0.0, stdSeconds = 0.0;
    double modelBytes = 0.0, stdBytes = 0.0;
    for (auto _ : state) {
        {
            const long long before = HeapBytesInUse();
            const auto start = std::chrono::steady_clock::now();
            auto model = std::make_unique<FemModel>();
            for (const int id : ids) model->AddElem(id, 1, FemModel::kTet10, nodeIds);
            benchmark::DoNotOptimize(model->elems.Count());
            double seconds = SecondsOf(start);
            modelBytes = static_cast<double>(HeapBytesInUse() - before) / kRecordCount;
            const auto release = std::chrono::steady_clock::now();
            model.reset();
            seconds += SecondsOf(release);
            state.SetIterationTime(seconds);
            modelSeconds += seconds;
        }
        {
            const long long before = HeapBytesInUse();
            const auto start = std::chrono::steady_clock::now();
            auto table = std::make_unique<std::unordered_map<int, StdElem>>();
            for (const int id : ids) {
                StdElem& elem = (*table)[id];
                elem.id = id;
                elem.section = 1;
                elem.type = FemModel::kTet10;
                elem.nodes = stdNodeIds;
                elem.values.reset();
            }
            benchmark::DoNotOptimize(table->size());
            double seconds = SecondsOf(start);
            stdBytes = static_cast<double>(HeapBytesInUse() - before) / kRecordCount;
            const auto release = std::chrono::steady_clock::now();
            table.reset();
            stdSeconds += seconds + SecondsOf(release);
        }
    }
    state.counters["ratio"] = modelSeconds / stdSeconds;
    KelBench::ReportAtExit(KelBench::RunName(__func__, state.range(0)) + " ratio", state.counters["ratio"],
                           KelBench::AtMost(2.0));
    state.counters["bytes_per_elem"] = modelBytes;
    KelBench::ReportAtExit(KelBench::RunName(__func__, state.range(0)) + " bytes_per_elem",
                           state.counters["bytes_per_elem"], KelBench::NoGoal(), "B");
    state.counters["std_bytes_per_elem"] = stdBytes;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ids.size()));
}

}  // namespace

// Argument 0: ascending ids; 1: shuffled ids.
BENCHMARK(BM_FemAddNode)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FemAddElem)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
