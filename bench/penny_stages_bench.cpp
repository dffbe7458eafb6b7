// The penny-crack job's wall time split by stage: the block deck read, the penny inserted and the
// region remeshed, the cracked deck written, solved through the ABAQUS wrapper (results read back
// within that stage), the fracture parameters and the report. Goal: everything but the solve
// under 10 % of the solve's time. The analysis code is the one the settings file names
// (KEL_BENCH_PENNY_SETTINGS, default tools/demo/penny_settings.ini, relative to the working
// folder); the run is skipped, naming the stage, when the chain stops.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "ktools/io/settings.hpp"
#include "tools/penny_chain.hpp"

namespace {

void PennyStages(benchmark::State& state)
{
    const char* settings = std::getenv("KEL_BENCH_PENNY_SETTINGS");
    const std::string settingsPath = settings != nullptr ? settings : "tools/demo/penny_settings.ini";
    if (!KTools::Settings::Instance().ReadFile(settingsPath.c_str())) {
        state.SkipWithError(("cannot read the settings file " + settingsPath).c_str());
        return;
    }
    std::map<std::string, double> seconds;
    for (auto _ : state) {
        KelDemo::PennyRun run;
        run.job.deck = KEL_SOURCE_DIR "/testdata/demo/block_hex20.inp";
        run.job.outputDir = (std::filesystem::temp_directory_path() / "kel_bench_penny").string();
        try {
            KelDemo::RunPennyChain(run);
        } catch (const KelDemo::StageError& e) {
            state.SkipWithError(("stage \"" + e.stage + "\" failed: " + e.what()).c_str());
            return;
        }
        for (const KelDemo::StageTime& t : run.timings) seconds[t.stage] += t.seconds;
        for (const std::string& line : KelDemo::TimingLines(run.timings)) std::printf("%s\n", line.c_str());
    }
    double solve = 0.0, others = 0.0;
    for (const auto& [stage, s] : seconds) {
        (stage == "solve" ? solve : others) += s;
        state.counters[stage + " s"] = s / double(state.iterations());
    }
    if (solve > 0.0) state.counters["others / solve %"] = 100.0 * others / solve;
}

BENCHMARK(PennyStages)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
