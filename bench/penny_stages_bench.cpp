// The whole job's wall time split by stage, for two cracks: the penny embedded in the demo block
// and the semi-elliptical surface crack in the plate of the verification table's row (f) (its
// uncracked deck written by the test support's tension-box writer, outside the timed stages).
// Stages: the deck read, the crack inserted and the region remeshed, the cracked deck written,
// solved through the ABAQUS wrapper (results read back within that stage), the fracture
// parameters and the report. Each case reports every stage's seconds, insert and remesh against
// the solve ("insert / solve %") and everything but the solve against it ("others / solve %");
// goal: everything but the solve under 10 % of the solve's time. The analysis code is the one the
// settings file names (KEL_BENCH_PENNY_SETTINGS, default tools/demo/demo_settings.ini, relative
// to the working folder); the run is skipped, naming the stage, when the job stops.
// Big models go by crop, insert and merge: the whole job on the verification table's row (j), a
// cube of about 2 10^5 nodes of ten-node tetrahedra, by stage against the solve (goal as above,
// with ccx on 8 threads), and the same road without the solve on a cube of about 10^6 nodes
// (KEL_BENCH_CROP_MERGE_SIZE, the gmsh element size, default 0.73 mm): the time of each stage and
// the peak memory the stages add, per node of the uncracked model.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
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
    const std::string settingsPath = settings != nullptr ? settings : "tools/demo/demo_settings.ini";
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

void CropMergeStages(benchmark::State& state)
{
    Stages(state, "crop, insert and merge", [] {
        KelDemo::PennyCase job = KelVerify::CropMergePennyJob(BenchFolder("kel_bench_crop_merge"), 1.4);
        job.processors = 8;
        return job;
    });
}

// The process's resident set (VmRSS) or its peak (VmHWM) in kB.
long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::char_traits<char>::length(field));
    return 0;
}

void CropMergeWithoutSolve(benchmark::State& state)
{
    const char* sizeText = std::getenv("KEL_BENCH_CROP_MERGE_SIZE");
    const double size = sizeText != nullptr ? std::atof(sizeText) : 0.73;
    KelDemo::PennyCase job;
    try {
        job = KelVerify::CropMergePennyJob(BenchFolder("kel_bench_crop_merge_big"), size);
    } catch (const std::exception& e) {
        state.SkipWithError((std::string("cannot set the job up: ") + e.what()).c_str());
        return;
    }
    for (auto _ : state) {
        KelDemo::PennyRun run;
        run.job = job;
        long before = 0;
        try {
            KelDemo::ReadBlock(run);
            // The peak from here on: what cropping, inserting, merging and writing add.
            before = StatusKb("VmRSS:");
            std::ofstream("/proc/self/clear_refs") << "5";
            KelDemo::CropLocal(run);
            KelDemo::InsertPenny(run);
            KelDemo::MergeLocal(run);
            KelDemo::WriteCrackedDeck(run);
        } catch (const KelDemo::StageError& e) {
            state.SkipWithError(("stage \"" + e.stage + "\" failed: " + e.what()).c_str());
            return;
        }
        const double nodes = double(run.uncracked.nodes.Count());
        const double peakBytes = 1024.0 * double(StatusKb("VmHWM:") - before);
        state.counters["uncracked nodes"] = nodes;
        state.counters["peak B / uncracked node"] = peakBytes / nodes;
        double total = 0.0;
        for (const KelDemo::StageTime& t : run.timings) {
            state.counters[t.stage + " s"] = t.seconds;
            if (t.stage != "read") total += t.seconds;
        }
        state.counters["crop to write s"] = total;
        std::printf("crop, insert and merge without the solve: %.0f nodes, %.2f s from crop to write, %.0f B per "
                    "uncracked node at the peak\n",
                    nodes, total, peakBytes / nodes);
    }
}

BENCHMARK(PennyStages)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(SurfaceCrackStages)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(CropMergeStages)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(CropMergeWithoutSolve)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
