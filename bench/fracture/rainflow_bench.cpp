// Rainflow counting of long load histories: Rainflow::Count through the virtual interface and
// the array core, against a plain stack counter written here. Both must give the same cycles.
// Goal: above 100 M samples/s (50 times a pure-Python counter's 2.3 M samples/s).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "bench/goal_line.hpp"
#include "fracture/fatigue/rainflow.hpp"

namespace {

// Times two library entry points and a reference counter on the same two histories, a random walk
// and white noise. Each benchmark fetches its history before the clock starts, runs the count
// through TimedRate, which records the throughput, and the two library variants then pass their
// last result to Check. Check counts again with PlainCount and marks the run as failed on a
// mismatch, so a fast but wrong counter does not pass unnoticed.
constexpr int kSamples = 10000000;

std::vector<double> History(bool walk)
{
    // The fixed seed makes the history repeat from run to run, so timings stay comparable.
    std::mt19937_64 rng(1049);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> v(kSamples);
    double x = 0.0;
    // The walk stores the running sum, the other history the bare draws, which reverse far more
    // often.
    for (double& y : v) y = walk ? (x += noise(rng)) : noise(rng);
    return v;
}

const std::vector<double>& Walk()
{
    // Built on first use and kept to the end, so a filtered run does not generate a history it
    // never asks for, and references to it stay valid.
    static const std::vector<double> v = History(true);
    return v;
}

const std::vector<double>& Noise()
{
    static const std::vector<double> v = History(false);
    return v;
}

/// The sequence behind the virtual interface.
class ArrayCounter : public Rainflow {
public:
    explicit ArrayCounter(const std::vector<double>& v) : v_(v) {}
    int NumPoints() const override { return static_cast<int>(v_.size()); }
    RangeValue Range(int i, int j) const override
    {
        const double r = std::fabs(v_[static_cast<std::size_t>(j)] - v_[static_cast<std::size_t>(i)]);
        return {r, r};
    }
    bool IsReversal(int a, int b, int c) const override
    {
        const double x = v_[static_cast<std::size_t>(a)], y = v_[static_cast<std::size_t>(b)], z = v_[static_cast<std::size_t>(c)];
        // Strict on both sides, so a point equal to a neighbour is no reversal.
        return (y > x && y > z) || (y < x && y < z);
    }

private:
    // A reference, which avoids copying 80 MB; the vector must outlive the counter.
    const std::vector<double>& v_;
};

/// Peaks and valleys, then pairing on a stack: the range before the newest is counted when it
/// is not larger than the newest, and at the end always.
std::size_t PlainCount(const std::vector<double>& v, double& sum)
{
    std::vector<double> rev;
    rev.reserve(v.size());
    // Needs at least one sample, since the first and last are read unconditionally.
    rev.push_back(v[0]);
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
        // Compares with the last kept reversal, not with v[i - 1], so a flat peak is found once:
        // in 1, 2, 2, 1 the first 2 fails against its equal neighbour and the second is kept.
        const double a = rev.back(), b = v[i], c = v[i + 1];
        if ((b > a && b > c) || (b < a && b < c)) rev.push_back(b);
    }
    rev.push_back(v.back());
    std::vector<double> s;
    s.reserve(rev.size());
    std::size_t cycles = 0;
    sum = 0.0;
    for (std::size_t i = 0; i < rev.size(); ++i) {
        const bool last = i + 1 == rev.size();
        s.push_back(rev[i]);
        while (s.size() >= 3) {
            const std::size_t k = s.size();
            const double x = std::fabs(s[k - 2] - s[k - 3]), y = std::fabs(s[k - 1] - s[k - 2]);
            // For 0, 3, 1, 4 the range 3 waits at the 1, being larger than 2. At the 4 the range 2
            // is counted and the stack becomes 0, 4. At the last reversal larger ranges are
            // counted too.
            if (x > y && !last) break;
            ++cycles;
            sum += x;
            // The newest point moves down over the counted pair before resize cuts the top two
            // entries; the other order would lose it.
            s[k - 3] = s[k - 1];
            s.resize(k - 2);
        }
    }
    return cycles;
}

void Check(benchmark::State& state, const KTools::List<Rainflow::CyclePair>& pairs, const std::vector<double>& v)
{
    double sum = 0.0;
    const std::size_t plain = PlainCount(v, sum);
    double mine = 0.0;
    for (const auto& p : pairs) mine += std::fabs(p.range);
    // Compares the number of cycles and the sum of ranges, not the pairs one by one, so their
    // order does not matter. The relative tolerance allows for rounding when the sums are added in
    // a different order.
    if (static_cast<std::size_t>(pairs.Count()) != plain || std::fabs(mine - sum) > 1e-9 * std::fabs(sum))
        state.SkipWithError("the counters disagree");
}

// The benchmark library's name of a run over one of the two histories.
std::string HistoryRunName(const char* function, const std::vector<double>& (*history)())
{
    // Tells the histories apart by function address; the suffixes must match the labels in the
    // BENCHMARK_CAPTURE lines below.
    return std::string(function) + (history == Walk ? "/random_walk" : "/white_noise");
}

// Times the benchmark's loop and keeps its rate in M samples/s for the line printed at exit.
template <class Body>
void TimedRate(benchmark::State& state, const std::string& name, const KelBench::Goal& goal, Body body)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Starting from a double keeps the product out of integer arithmetic. Twenty passes in one
    // second give 200.
    KelBench::ReportAtExit(name, 1e-6 * double(state.iterations()) * kSamples / seconds, goal, "M samples/s");
}

void BM_CountVirtual(benchmark::State& state, const std::vector<double>& (*history)())
{
    const std::vector<double>& v = history();
    const ArrayCounter counter(v);
    // Declared outside the timed body so that the last result is still there for Check.
    KTools::List<Rainflow::CyclePair> pairs;
    // __func__ is taken here, outside the lambda, where it would name the lambda's call operator
    // instead.
    TimedRate(state, HistoryRunName(__func__, history), KelBench::Above(100.0), [&] {
        pairs = counter.Count();
        benchmark::DoNotOptimize(pairs.Count());
    });
    Check(state, pairs, v);
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_CountValues(benchmark::State& state, const std::vector<double>& (*history)())
{
    const std::vector<double>& v = history();
    KTools::List<Rainflow::CyclePair> pairs;
    TimedRate(state, HistoryRunName(__func__, history), KelBench::Above(100.0), [&] {
        pairs = Rainflow::CountValues(v.data(), kSamples);
        benchmark::DoNotOptimize(pairs.Count());
    });
    Check(state, pairs, v);
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_PlainStack(benchmark::State& state, const std::vector<double>& (*history)())
{
    const std::vector<double>& v = history();
    // No goal and no Check, since this counter is itself the reference.
    TimedRate(state, HistoryRunName(__func__, history), KelBench::NoGoal(), [&] {
        double sum = 0.0;
        benchmark::DoNotOptimize(PlainCount(v, sum));
    });
    state.SetItemsProcessed(state.iterations() * kSamples);
}

}  // namespace

BENCHMARK_CAPTURE(BM_CountVirtual, random_walk, Walk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountVirtual, white_noise, Noise)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountValues, random_walk, Walk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountValues, white_noise, Noise)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainStack, random_walk, Walk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainStack, white_noise, Noise)->Unit(benchmark::kMillisecond);
