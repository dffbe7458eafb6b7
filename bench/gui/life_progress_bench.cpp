// The life integration of the fatigue life dialog with its real progress reporter (the progress
// windows on the toolkit, run under xvfb-run) against the same integration with a reporter that
// does nothing: a through crack whose fronts hold 2000 points, about 10^5 cycles in all. The
// reporter handles events at most every 30 ms, so its share should stay under 10 %.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <fx.h>

#include "bench/gui/bench_toolkit.hpp"
#include "bench/goal_line.hpp"
#include "gui/results/fatigue_lifing.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/fatigue/through_crack_history.hpp"

namespace {

class NullStatus : public IntegrationStatus {
public:
    void Start(bool) override {}
    bool StepProgress(int, int) override { return true; }
    bool PointProgress(int, int) override { return true; }
    bool CyclesProgress(int) override { return true; }
    void Finish() override {}
};

struct Session {
    std::string home;
    FX::FXApp* app = nullptr;  // never deleted: the process ends with its windows
    FX::FXMainWindow* window = nullptr;
    std::string error;

    Session()
    {
        error = KelBench::StartToolkit("kel_bench_life_progress", home, app, window);
        if (!error.empty()) return;
        window->show();
    }
    ~Session()
    {
        if (!home.empty()) std::filesystem::remove_all(home);
    }
};

Session& TheSession()
{
    static Session session;
    return session;
}

// 2000 points per front, a = 1 to 1.5 mm in 0.1 mm steps; C chosen for about 10^5 cycles.
double Integrate(bool detailed, IntegrationStatus* status, double& cycles)
{
    fatigue_test::ThroughCrackHistory h(1.0, 1.5, 0.1, 2000);
    static_cast<fatigue_test::PowerLaw&>(*h.rates.cycleModel).C = 6.6e-13;
    h.gp.accelerate = !detailed;
    KTools::List<IntegrationData> records;
    StepIntegrationInput input{&h.cg, &h.gp, nullptr, 0.0};
    const auto start = std::chrono::steady_clock::now();
    RunStepIntegration(input, 0, 0.075, 0.925, records, status);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cycles = 0.0;
    for (int i = 0; i < records.Count(); ++i) cycles += static_cast<double>(records[i].stepCycles);
    return seconds;
}

void LifeWithProgress(benchmark::State& state, bool detailed)
{
    Session& s = TheSession();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    double withWindows = 0.0, without = 0.0, cycles = 0.0;
    int rounds = 0;
    for (auto _ : state) {
        {
            IntProgress progress(s.window);
            withWindows += Integrate(detailed, &progress, cycles);
        }
        NullStatus null;
        without += Integrate(detailed, &null, cycles);
        ++rounds;
    }
    state.counters["cycles"] = cycles;
    state.counters["progress_s"] = withWindows / rounds;
    state.counters["null_s"] = without / rounds;
    state.counters["overhead"] = withWindows / without - 1.0;
    KelBench::ReportAtExit("progress reporter's share of the life integration", 100.0 * (withWindows / without - 1.0),
                           KelBench::Under(10.0), "%");
}

void BM_LifeAcceleratedWithProgress(benchmark::State& state) { LifeWithProgress(state, false); }
void BM_LifeCycleByCycleWithProgress(benchmark::State& state) { LifeWithProgress(state, true); }
BENCHMARK(BM_LifeAcceleratedWithProgress)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LifeCycleByCycleWithProgress)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
