// Fatigue life of one crack-front point over 10^7 constant-amplitude cycles, with accelerated
// counting and cycle by cycle, against the Paris closed form (goal: milliseconds accelerated), and
// the growth prediction of one point over a schedule of 1000 leaf events.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "bench/goal_line.hpp"
#include "testsupport/fatigue/fatigue_test_fixtures.hpp"
#include "fracture/growth/growth_predictor.hpp"

namespace {

using namespace fatigue_test;

// K = 10 all along, C 1e-10, m 3: 1e-7 per cycle, 10^7 cycles over a path of 1.
void PointLife(benchmark::State& state, bool accelerate)
{
    PointRig rig;
    rig.Paris(1e-10, 3.0);
    rig.SetK(1, 10.0, 10.0);
    rig.schedule.AddEvent(Cyclic(1, 1));
    rig.schedule.SetRepeatCount(-1);
    rig.gp.accelerate = accelerate;
    GrowthData g;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        rig.Run(1.0, g);
        benchmark::DoNotOptimize(g.cycles);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double exact = 1.0 / (1e-10 * 1000.0);
    state.counters["cycles"] = static_cast<double>(g.cycles);
    state.counters["rel_error"] = std::fabs(static_cast<double>(g.cycles) - exact) / exact;
    // Accelerated counting takes milliseconds, not seconds; cycle by cycle has no goal.
    const std::string name = accelerate ? "BM_PointLifeAccelerated" : "BM_PointLifeCycleByCycle";
    KelBench::ReportAtExit(name + " time per life", 1e3 * seconds / static_cast<double>(state.iterations()),
                           accelerate ? KelBench::Under(1000.0) : KelBench::NoGoal(), "ms");
    KelBench::ReportAtExit(name + " cycles / Paris closed form - 1", state.counters["rel_error"], KelBench::NoGoal());
}

void BM_PointLifeAccelerated(benchmark::State& state) { PointLife(state, true); }
void BM_PointLifeCycleByCycle(benchmark::State& state) { PointLife(state, false); }
BENCHMARK(BM_PointLifeAccelerated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointLifeCycleByCycle)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PredictPoint1000Leaves(benchmark::State& state)
{
    PointRig rig;
    rig.Paris(1e-10, 3.0);
    rig.SetK(1, 10.0, 10.0);
    rig.SetK(2, 12.0, 12.0);
    rig.view.interpolate = false;
    rig.gp.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    for (int i = 0; i < 1000; ++i) rig.gp.load_schedule_data->AddEvent(Cyclic(1 + i % 2, 10 + i % 7, 0.1 * (i % 5)));
    rig.gp.load_schedule_data->SetRepeatCount(-1);
    GrowthPredictor p(&rig.rates, 0, &rig.gp);
    GrowthData g;
    int status = 0;
    for (auto _ : state) {
        p.PredictPoint(status, 12345, 0.0, g, std::numeric_limits<std::int64_t>::max(), 0.01, kNoLimit,
                       std::numeric_limits<std::int64_t>::max(), rig.view, rig.temps, rig.path, nullptr);
        benchmark::DoNotOptimize(g.cycles);
    }
    state.counters["status"] = status;
    state.counters["cycles"] = static_cast<double>(g.cycles);
}
BENCHMARK(BM_PredictPoint1000Leaves)->Unit(benchmark::kMicrosecond);

}  // namespace
