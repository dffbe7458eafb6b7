// Growth-rate evaluation through a growth-rate entry (CycleRate) against the same law written
// inline: Paris, NASGRO v4, a 50-row rate table and a Paris model at two temperatures; and a
// user hook called through the hook host against a bare call of the same Python function.
// Goal: Paris within 3x of the inline law; the ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/goal_line.hpp"
#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/nasgro.hpp"
#include "fracture/rates/script_host.hpp"
#include "fracture/rates/user_api.hpp"
#include "records/growth/crack_growth_rate.hpp"

namespace {

// Sums the growth rate over one sweep of ΔK for each law, once through the library call and once
// through a hand-written or bare equivalent. Timed runs the sweep in the benchmark loop, and its
// mean seconds go into one half of a Pair in the global timings object, whose destructor turns the
// halves into ratios. The two functions of a pair hold their own constants, so these must be kept
// equal by hand or the ratio compares different work.
constexpr int kPoints = 1000;  // ΔK values per iteration, spread over the model's range

// Runs from 5 at i = 0 to 44.96 at i = 999. The product 40.0 * i is a double, so the division is
// not cut to an integer. The sweep must stay inside the limits of the laws below, such as the
// table's 4 to about 69.5.
double DeltaK(int i) { return 5.0 + 40.0 * i / kPoints; }

struct Pair {
    const char* name;
    double model = 0.0;
    double inlined = 0.0;
};

struct Timings {
    Pair paris{"Paris"}, nasgro{"NASGRO v4"}, table{"50-row table"}, twoTemp{"Paris at two temperatures"},
        hook{"user hook (host / bare call)"};
    ~Timings()
    {
        std::printf("\n");
        // A half still at 0 means its benchmark did not run, for example under a name filter, or
        // was skipped; that pair then prints no line.
        for (const Pair* p : {&paris, &nasgro, &table, &twoTemp, &hook})
            if (p->model > 0.0 && p->inlined > 0.0)
                KelBench::PrintGoalLine(std::string(p->name) + ": CycleRate / inline time ratio", p->model / p->inlined,
                                        p == &paris ? KelBench::AtMost(3.0) : KelBench::NoGoal());
    }
} timings;

// Clocks each call of body on its own and answers the mean in seconds. The library may call a
// benchmark function several times while it settles the iteration count; callers assign the result
// each time, so the last run's mean stands.
template <class Body>
double Timed(benchmark::State& state, Body body)
{
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return total / static_cast<double>(state.iterations());
}

CrackGrowthRate Entry(std::unique_ptr<GrowthModelData> model)
{
    CrackGrowthRate entry;
    entry.cycleModel = std::move(model);
    return entry;
}

void Run(benchmark::State& state, const CrackGrowthRate& entry, double& slot, const GrowthPointState* s = nullptr)
{
    slot = Timed(state, [&] {
        double sum = 0.0;
        for (int i = 0; i < kPoints; ++i) sum += entry.CycleRate(DeltaK(i), 0.1, 0, s).rate;
        // Without this use of the sum the compiler could drop the work as dead code.
        benchmark::DoNotOptimize(sum);
    });
}

// --- Paris -----------------------------------------------------------------------------------

void BM_ParisModel(benchmark::State& state)
{
    auto m = MakeGrowthModel(0, 0, 0, 0, false, false);
    // The order is C, n, threshold, Kc, with the same values as in BM_ParisInline.
    m->SetParams(0, 0, {1e-10, 3.0, 2.0, 100.0});
    const CrackGrowthRate entry = Entry(std::move(m));
    Run(state, entry, timings.paris.model);
}

void BM_ParisInline(benchmark::State& state)
{
    // volatile forces a read at each use, so the compiler cannot fold the constants or replace pow
    // by a multiplication for n = 3.
    volatile double C = 1e-10, n = 3.0, th = 2.0, Kc = 100.0;
    timings.paris.inlined = Timed(state, [&] {
        double sum = 0.0;
        for (int i = 0; i < kPoints; ++i) {
            const double dK = DeltaK(i);
            // The window is 2 to 90, so the whole sweep passes; the test is there for its cost.
            if (dK >= th && dK <= 0.9 * Kc) sum += C * std::pow(dK, n);
        }
        benchmark::DoNotOptimize(sum);
    });
}

// --- NASGRO v4 -------------------------------------------------------------------------------

GrowthRow NasgroRow()
{
    GrowthRow row;
    // The row gets its full length first because the loop below assigns by index; entries not
    // listed stay 0. The highest index is 28, so kRowLength must be larger.
    for (int i = 0; i < Nasgro4::kRowLength; ++i) row.Append(0.0);
    const double values[][2] = {{0, 80}, {1, 70}, {2, 60}, {3, 50}, {6, 0.0015}, {8, 1e-8}, {9, 3},
                                {10, 0.5}, {11, 1}, {12, 2}, {13, 1.5}, {15, 2}, {16, 0.3}, {17, 2},
                                {18, 0.3}, {27, 1}, {28, -1}};
    for (const auto& v : values) row[static_cast<int>(v[0])] = v[1];
    return row;
}

void BM_NasgroModel(benchmark::State& state)
{
    auto m = MakeGrowthModel(0, 6, 0, 0, false, false);
    m->SetParams(0, 0, NasgroRow());
    const CrackGrowthRate entry = Entry(std::move(m));
    Run(state, entry, timings.nasgro.model);
}

void BM_NasgroInline(benchmark::State& state)
{
    // The equation written out for this set: K1e option 0, no crack length, R = 0.1.
    const double C = 1e-8, n = 3, p = 0.5, q = 1, DK1 = 2, Kc = 60, alpha = 2, S = 0.3, R = 0.1;
    timings.nasgro.inlined = Timed(state, [&] {
        double sum = 0.0;
        for (int i = 0; i < kPoints; ++i) {
            const double dK = DeltaK(i);
            const double A0 = (0.825 - 0.34 * alpha + 0.05 * alpha * alpha) * std::pow(std::cos(M_PI * S / 2), 1 / alpha);
            const double A1 = (0.415 - 0.071 * alpha) * S;
            // A3 is declared before A2 because A2 uses it. The four coefficients add up to 1,
            // which makes the polynomial equal 1 at R = 1.
            const double A3 = 2 * A0 + A1 - 1, A2 = 1 - A0 - A1 - A3;
            // With alpha = 2 and S = 0.3, A0 is about 0.326 and f about 0.342, which puts th at
            // about 2.74.
            const double f = std::max(R, A0 + A1 * R + A2 * R * R + A3 * R * R * R);
            const double th = DK1 * (1 - R) / (1 - f);
            const double Kmax = dK / (1 - R);
            // Keeps the bases of the powers below positive: under th the root of 1 - th / dK would
            // be NaN, and at Kc the divisor would be 0. In this sweep Kmax peaks near 49.96, so no
            // point is skipped.
            if (dK < th || Kmax >= Kc) continue;
            sum += C * std::pow((1 - f) / (1 - R) * dK, n) * std::pow(1 - th / dK, p) / std::pow(1 - Kmax / Kc, q);
        }
        benchmark::DoNotOptimize(sum);
    });
}

// --- 50-row table ----------------------------------------------------------------------------

GrowthTable Table50()
{
    GrowthTable t;
    for (int i = 0; i < 50; ++i) {
        // Rows rise by 6 % each, and the bisection in BM_TableInline relies on that ascending
        // order. The rates follow a pure cube law, so interpolation in logarithms reproduces it up
        // to rounding.
        const double dK = 4.0 * std::pow(1.06, i);
        t.Append({dK, 1e-10 * std::pow(dK, 3.0)});
    }
    return t;
}

void BM_TableModel(benchmark::State& state)
{
    auto m = MakeGrowthModel(0, 9, 0, 0, false, false);
    m->SetParams(0, 0, {200.0});
    m->SetTable(0, 0, Table50());
    const CrackGrowthRate entry = Entry(std::move(m));
    Run(state, entry, timings.table.model);
}

void BM_TableInline(benchmark::State& state)
{
    // Built before Timed, so the cost of making the table is not measured.
    const GrowthTable t = Table50();
    timings.table.inlined = Timed(state, [&] {
        double sum = 0.0;
        for (int i = 0; i < kPoints; ++i) {
            const double dK = DeltaK(i);
            // Bisection keeps t[lo].first < dK <= t[hi].first for this sweep. For dK = 5 the pair
            // goes (0, 49), (0, 24), (0, 12), (0, 6), (3, 6), (3, 4).
            int lo = 0, hi = t.Count() - 1;
            while (hi - lo > 1) {
                const int mid = (lo + hi) / 2;
                (t[mid].first < dK ? lo : hi) = mid;
            }
            // c is the position between the two rows on a log scale. For dK = 5 between 4.764 and
            // 5.050 it is about 0.83, and the next line gives 1.25e-8.
            const double c = std::log10(dK / t[lo].first) / std::log10(t[hi].first / t[lo].first);
            sum += std::pow(10.0, (1 - c) * std::log10(t[lo].second) + c * std::log10(t[hi].second));
        }
        benchmark::DoNotOptimize(sum);
    });
}

// --- Paris at two temperatures ---------------------------------------------------------------

void BM_TwoTempModel(benchmark::State& state)
{
    auto m = MakeGrowthModel(0, 0, 0, 1, false, false);
    m->SetTemperatures({20.0, 300.0});
    m->SetParams(0, 0, {1e-10, 3.0, 2.0, 100.0});
    m->SetParams(1, 0, {3e-10, 2.8, 1.8, 90.0});
    const CrackGrowthRate entry = Entry(std::move(m));
    GrowthPointState s;
    s.flags = GrowthPointState::kTemperatureKnown;
    s.temperature = 150.0;
    Run(state, entry, timings.twoTemp.model, &s);
}

void BM_TwoTempInline(benchmark::State& state)
{
    // The position of 150 between 20 and 300, matching the temperatures in BM_TwoTempModel.
    const double f = 130.0 / 280.0;
    timings.twoTemp.inlined = Timed(state, [&] {
        double sum = 0.0;
        for (int i = 0; i < kPoints; ++i) {
            const double dK = DeltaK(i);
            // The two laws are blended in logarithms at their end points, not coefficient by
            // coefficient: here the rates at 0.9 Kc (90 and 81), then those at the thresholds (2
            // and 1.8).
            const double geoC = std::pow(10.0, (1 - f) * std::log10(1e-10 * std::pow(90.0, 3.0)) +
                                                   f * std::log10(3e-10 * std::pow(81.0, 2.8)));
            const double geoT = std::pow(10.0, (1 - f) * std::log10(1e-10 * 8.0) + f * std::log10(3e-10 * std::pow(1.8, 2.8)));
            const double th = std::pow(10.0, (1 - f) * std::log10(2.0) + f * std::log10(1.8));
            const double Kc = 0.9 * std::pow(10.0, (1 - f) * std::log10(100.0) + f * std::log10(90.0));
            // The slope of the log-log line through the two blended end points, about 2.91 here,
            // between the exponents 2.8 and 3. The next line evaluates that line, anchored at the
            // upper point.
            const double n = std::log(geoC / geoT) / std::log(Kc / th);
            sum += geoC / std::pow(Kc, n) * std::pow(dK, n);
        }
        benchmark::DoNotOptimize(sum);
    });
}

// --- User hook -------------------------------------------------------------------------------

bool LoadHook()
{
    // The static runs the lambda once per process, so both hook benchmarks share one load, and a
    // failed load is remembered too.
    static bool loaded = [] {
        const std::string path = (std::filesystem::temp_directory_path() / "kel_bench_hooks.py").string();
        // The stream is a temporary, destroyed at the end of this statement; that closes the file
        // and flushes it before LoadFile reads it.
        std::ofstream(path) << "def on_cycles_growth_rate(dK, R, T):\n    return 1e-10*dK**3\n";
        return UserAPI::Instance().LoadFile(path.c_str());
    }();
    return loaded;
}

void BM_HookHost(benchmark::State& state)
{
    if (!LoadHook()) {
        // The return must follow, so that the loop is not entered; the timing then stays 0 and no
        // ratio is printed.
        state.SkipWithError("hook file not loaded");
        return;
    }
    timings.hook.model = Timed(state, [&] {
        double sum = 0.0, rate = 0.0;
        for (int i = 0; i < kPoints; ++i)
            if (UserAPI::Instance().CyclesGrowthRate(DeltaK(i), 0.1, 20.0, rate)) sum += rate;
        benchmark::DoNotOptimize(sum);
    });
}

void BM_HookBare(benchmark::State& state)
{
    if (!LoadHook()) {
        state.SkipWithError("hook file not loaded");
        return;
    }
    timings.hook.inlined = Timed(state, [&] {
        double sum = 0.0, rate = 0.0;
        for (int i = 0; i < kPoints; ++i) {
            // The order matches the hook's parameters dK, R, T, and the values equal those passed
            // in BM_HookHost.
            const double args[3] = {DeltaK(i), 0.1, 20.0};
            if (ScriptHost::BareCall("on_cycles_growth_rate", args, 3, rate) == ScriptHost::CallStatus::kOk) sum += rate;
        }
        benchmark::DoNotOptimize(sum);
    });
}

BENCHMARK(BM_ParisInline);
BENCHMARK(BM_ParisModel);
BENCHMARK(BM_NasgroInline);
BENCHMARK(BM_NasgroModel);
BENCHMARK(BM_TableInline);
BENCHMARK(BM_TableModel);
BENCHMARK(BM_TwoTempInline);
BENCHMARK(BM_TwoTempModel);
BENCHMARK(BM_HookBare);
BENCHMARK(BM_HookHost);

}  // namespace
