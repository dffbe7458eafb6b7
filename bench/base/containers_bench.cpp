// List<T> appending against std::vector<T>::push_back, and Heap<int> push/pop against
// std::priority_queue: each run times both on the same work and reports "ratio" = ours / std;
// the goal is a ratio of 2 or less. Lists are built from empty (no reserve), as the model
// readers do, and destroyed inside the timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <queue>
#include <random>
#include <type_traits>
#include <vector>

#include "bench/goal_line.hpp"
#include "ktools/base/heap.hpp"
#include "ktools/base/list.hpp"

namespace {

constexpr std::int64_t kElementsPerRun = 1 << 20;

double SecondsOf(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Builds kElementsPerRun / n lists of n elements each, so short and long lists do equal work.
template <class T>
void ListAppend(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::int64_t lists = kElementsPerRun / n;
    double oursSeconds = 0.0, stdSeconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (std::int64_t l = 0; l < lists; ++l) {
            KTools::List<T> list;
            for (int i = 0; i < n; ++i) list.Append(static_cast<T>(i));
            benchmark::DoNotOptimize(list[-1]);
        }
        double seconds = SecondsOf(start);
        state.SetIterationTime(seconds);
        oursSeconds += seconds;

        start = std::chrono::steady_clock::now();
        for (std::int64_t l = 0; l < lists; ++l) {
            std::vector<T> vec;
            for (int i = 0; i < n; ++i) vec.push_back(static_cast<T>(i));
            benchmark::DoNotOptimize(vec.back());
        }
        stdSeconds += SecondsOf(start);
    }
    state.counters["ratio"] = oursSeconds / stdSeconds;
    const char* name = std::is_same_v<T, int> ? "BM_ListAppendInt" : "BM_ListAppendDouble";
    KelBench::ReportAtExit(KelBench::RunName(name, state.range(0)) + " ratio", state.counters["ratio"],
                           KelBench::AtMost(2.0));
    state.SetItemsProcessed(state.iterations() * lists * n);
}

void BM_ListAppendInt(benchmark::State& state) { ListAppend<int>(state); }
void BM_ListAppendDouble(benchmark::State& state) { ListAppend<double>(state); }

class MinHeap : public KTools::Heap<int> {
public:
    using KTools::Heap<int>::Heap;
    int Compare(const int& a, const int& b) override { return a < b ? -1 : (a > b ? 1 : 0); }
};

// Pushes n random ints into a heap made for 100 items (as the meshers do), then pops them all.
void BM_HeapPushPop(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<int> values(static_cast<std::size_t>(n));
    std::mt19937 random(11);
    for (int& v : values) v = static_cast<int>(random() % 1000000);

    double oursSeconds = 0.0, stdSeconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            MinHeap heap(100);
            for (const int v : values) heap.Push(v);
            std::int64_t sum = 0;
            while (const auto* entry = heap.Pop()) sum += entry->item;
            benchmark::DoNotOptimize(sum);
        }
        double seconds = SecondsOf(start);
        state.SetIterationTime(seconds);
        oursSeconds += seconds;

        start = std::chrono::steady_clock::now();
        {
            std::priority_queue<int, std::vector<int>, std::greater<int>> queue;
            for (const int v : values) queue.push(v);
            std::int64_t sum = 0;
            while (!queue.empty()) {
                sum += queue.top();
                queue.pop();
            }
            benchmark::DoNotOptimize(sum);
        }
        stdSeconds += SecondsOf(start);
    }
    state.counters["ratio"] = oursSeconds / stdSeconds;
    KelBench::ReportAtExit(KelBench::RunName(__func__, state.range(0)) + " ratio", state.counters["ratio"],
                           KelBench::AtMost(2.0));
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_ListAppendInt)->Arg(4)->Arg(50)->Arg(1000)->Arg(1 << 20)->UseManualTime();
BENCHMARK(BM_ListAppendDouble)->Arg(4)->Arg(50)->Arg(1000)->Arg(1 << 20)->UseManualTime();
BENCHMARK(BM_HeapPushPop)->Arg(1000)->Arg(100000)->UseManualTime();
