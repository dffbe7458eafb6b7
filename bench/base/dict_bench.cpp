// Dict<int,int> against std::unordered_map<int,int>: inserting and finding 10^6 keys, as the FE
// model does with its node and element id maps. Each run times both containers on the same keys
// and reports "ratio" = Dict time / std time; the goal is a ratio of 2 or less.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>
#include <unordered_map>
#include <vector>

#include "bench/goal_line.hpp"
#include "ktools/base/dict.hpp"

namespace {

constexpr int kKeyCount = 1000000;

// Dense ids 1..n in a shuffled order (a renumbered mesh), or scattered ids over the int range.
std::vector<int> MakeKeys(bool scattered)
{
    std::vector<int> keys(kKeyCount);
    std::iota(keys.begin(), keys.end(), 1);
    std::mt19937 random(42);
    if (scattered) {
        for (int& k : keys) k = static_cast<int>(random());
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    }
    std::shuffle(keys.begin(), keys.end(), random);
    return keys;
}

double SecondsOf(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DictInsert(benchmark::State& state)
{
    const std::vector<int> keys = MakeKeys(state.range(0) != 0);
    double dictSeconds = 0.0, stdSeconds = 0.0;
    for (auto _ : state) {
        {
            const auto start = std::chrono::steady_clock::now();
            KTools::Dict<int, int> table;
            for (int k : keys) table.Insert(k, k);
            benchmark::DoNotOptimize(table.Count());
            const double seconds = SecondsOf(start);  // destruction included, as for std
            state.SetIterationTime(seconds);
            dictSeconds += seconds;
        }
        const auto start = std::chrono::steady_clock::now();
        {
            std::unordered_map<int, int> table;
            for (int k : keys) table.insert_or_assign(k, k);
            benchmark::DoNotOptimize(table.size());
        }
        stdSeconds += SecondsOf(start);
    }
    state.counters["ratio"] = dictSeconds / stdSeconds;
    KelBench::ReportAtExit(KelBench::RunName(__func__, state.range(0)) + " ratio", state.counters["ratio"],
                           KelBench::AtMost(2.0));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}

void BM_DictFind(benchmark::State& state)
{
    const std::vector<int> keys = MakeKeys(state.range(0) != 0);
    KTools::Dict<int, int> dict;
    std::unordered_map<int, int> map;
    for (int k : keys) {
        dict.Insert(k, k);
        map.insert_or_assign(k, k);
    }
    // Look up in another order than the insertion, half of the probes for absent keys.
    std::vector<int> probes = keys;
    std::mt19937 random(7);
    std::shuffle(probes.begin(), probes.end(), random);
    for (std::size_t i = 0; i < probes.size(); i += 2) probes[i] = -probes[i] - 1;

    double dictSeconds = 0.0, stdSeconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        long long sum = 0;
        for (int k : probes) {
            if (const int* v = dict.Find(k)) sum += *v;
        }
        benchmark::DoNotOptimize(sum);
        const double seconds = SecondsOf(start);
        state.SetIterationTime(seconds);
        dictSeconds += seconds;

        start = std::chrono::steady_clock::now();
        long long stdSum = 0;
        for (int k : probes) {
            const auto found = map.find(k);
            if (found != map.end()) stdSum += found->second;
        }
        benchmark::DoNotOptimize(stdSum);
        stdSeconds += SecondsOf(start);
    }
    state.counters["ratio"] = dictSeconds / stdSeconds;
    KelBench::ReportAtExit(KelBench::RunName(__func__, state.range(0)) + " ratio", state.counters["ratio"],
                           KelBench::AtMost(2.0));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(probes.size()));
}

}  // namespace

// Argument 0: shuffled dense ids; 1: scattered ids.
BENCHMARK(BM_DictInsert)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DictFind)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
