// The fracture methods over one front: the M-integral on 200 layers and 20 results steps (goal
// under 1 s for the whole front), and displacement correlation, element-ring J and virtual crack
// closure on the same template, each timed per call; the goal check is printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/goal_line.hpp"
#include "fracture/params/disp_correlation.hpp"
#include "testsupport/fracture/exact_field_template.hpp"
#include "fracture/params/j_rings.hpp"
#include "fracture/params/m_integral.hpp"
#include "fracture/params/vcct.hpp"

namespace {

using namespace FractureParams;
using namespace FractureParams::testing;

constexpr int kLayers = 200, kSteps = 20;

Template& Front() {
    static const FractureParams::IsotropicCTFields field(kE, kNu);
    static Template t(16, 2, kLayers, false, field, Modes(30.0, 10.0, 5.0), 50.0,
                      std::vector<double>(kSteps, 1.0), 1, 1);
    return t;
}

void BM_MIntegral(benchmark::State& state) {
    Template& t = Front();
    TemplateParams tp;
    for (auto _ : state) {
        KTools::List<CrackParams> out;
        ComputeMIntegral(out, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, 0);
        benchmark::DoNotOptimize(out.Count());
    }
}
BENCHMARK(BM_MIntegral)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_DispCorr(benchmark::State& state) {
    Template& t = Front();
    TemplateParams tp;
    for (auto _ : state) {
        KTools::List<CrackParams> out;
        DispCorrMethod(out, t.model, t.results, tp, t.front, t.steps, 20.0, 0);
        benchmark::DoNotOptimize(out.Count());
    }
}
BENCHMARK(BM_DispCorr)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_JRings(benchmark::State& state) {
    Template& t = Front();
    TemplateParams tp;
    for (auto _ : state) {
        KTools::List<JOnlyParams> out;
        JRingsMethod(out, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, 0);
        benchmark::DoNotOptimize(out.Count());
    }
}
BENCHMARK(BM_JRings)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Vcct(benchmark::State& state) {
    Template& t = Front();
    TemplateParams tp;
    for (auto _ : state) {
        KTools::List<CrackParams> out;
        VcctMethod(out, t.model, t.results, tp, t.front, t.steps, 20.0, 0);
        benchmark::DoNotOptimize(out.Count());
    }
}
BENCHMARK(BM_Vcct)->Unit(benchmark::kMillisecond)->Iterations(2);

// Runs last: one timed M-integral over the whole front and the goal check.
void BM_MIntegralGoal(benchmark::State& state) {
    Template& t = Front();
    TemplateParams tp;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        KTools::List<CrackParams> out;
        ComputeMIntegral(out, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, 0);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(out.Count());
    }
    KelBench::PrintGoalLine("M-integral, " + std::to_string(kLayers) + " layers x " + std::to_string(kSteps) + " steps",
                            seconds, KelBench::Under(1.0), "s");
}
BENCHMARK(BM_MIntegralGoal)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
