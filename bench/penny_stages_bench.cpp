// The whole job's wall time split by stage, for two cracks: the penny embedded in the demo block
// and the semi-elliptical surface crack in the plate of the verification table's row (f) (its
// uncracked deck written by the test support's tension-box writer, outside the timed stages).
// Stages: the deck read, the crack inserted and the region remeshed, the cracked deck written,
// solved through the ABAQUS wrapper (results read back within that stage), the fracture
// parameters and the report. Each case reports every stage's seconds, insert and remesh against
// the solve ("insert / solve %") and everything but the solve against it ("others / solve %");
// goal: everything but the solve under 10 % of the solve's time. The analysis code is the one the
// settings file names (KEL_BENCH_PENNY_SETTINGS, default tools/demo/penny_settings.ini, relative
// to the working folder); the run is skipped, naming the stage, when the job stops.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "ktools/io/settings.hpp"
#include "tools/penny_chain.hpp"
#include "tools/verify/verification.hpp"

namespace {

std::string BenchFolder(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// Runs the job `makeJob` sets up once per iteration and reports its stages; `label` names the
// case in the summary line.
void Stages(benchmark::State& state, const char* label, const std::function<KelDemo::PennyCase()>& makeJob)
{
    const char* settings = std::getenv("KEL_BENCH_PENNY_SETTINGS");
    const std::string settingsPath = settings != nullptr ? settings : "tools/demo/penny_settings.ini";
    if (!KTools::Settings::Instance().ReadFile(settingsPath.c_str())) {
        state.SkipWithError(("cannot read the settings file " + settingsPath).c_str());
        return;
    }
    KelDemo::PennyCase job;
    try {
        job = makeJob();
    } catch (const std::exception& e) {
        state.SkipWithError((std::string("cannot set the job up: ") + e.what()).c_str());
        return;
    }
    std::map<std::string, double> seconds;
    for (auto _ : state) {
        KelDemo::PennyRun run;
        run.job = job;
        try {
            KelDemo::RunPennyChain(run);
        } catch (const KelDemo::StageError& e) {
            state.SkipWithError(("stage \"" + e.stage + "\" failed: " + e.what()).c_str());
            return;
        }
        for (const KelDemo::StageTime& t : run.timings) seconds[t.stage] += t.seconds;
        std::printf("%s:\n", label);
        for (const std::string& line : KelDemo::TimingLines(run.timings)) std::printf("  %s\n", line.c_str());
    }
    const double iterations = double(state.iterations());
    double solve = 0.0, others = 0.0;
    for (const auto& [stage, s] : seconds) {
        (stage == "solve" ? solve : others) += s;
        state.counters[stage + " s"] = s / iterations;
    }
    const double insert = seconds["insert and remesh"];
    if (solve > 0.0) {
        state.counters["insert / solve %"] = 100.0 * insert / solve;
        state.counters["others / solve %"] = 100.0 * others / solve;
        std::printf("%s: insert and remesh %.2f s, solve %.2f s, insert / solve %.2f %%\n", label,
                    insert / iterations, solve / iterations, 100.0 * insert / solve);
    }
}

void PennyStages(benchmark::State& state)
{
    Stages(state, "embedded penny", [] {
        KelDemo::PennyCase job;
        job.deck = KEL_SOURCE_DIR "/testdata/demo/block_hex20.inp";
        job.outputDir = BenchFolder("kel_bench_penny");
        return job;
    });
}

void SurfaceCrackStages(benchmark::State& state)
{
    Stages(state, "surface crack", [] { return KelVerify::SurfaceCrackJob(BenchFolder("kel_bench_surface_crack")); });
}

BENCHMARK(PennyStages)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(SurfaceCrackStages)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
