// The whole job on the program's commands, its wall time split by command, for two cracks: the
// penny embedded in the demo block and the semi-elliptical surface crack in the plate of the
// verification table's row (f) (its uncracked deck written by the test support's tension-box
// writer, outside the timed commands). The commands: OpenMeshModel, InsertParamFlaw (the crack
// inserted and the region remeshed), RunAnalysis (the cracked deck written, solved through the
// ABAQUS wrapper and its results read back) and ComputeSif (both methods). Each case reports
// every command's seconds, the insertion against the analysis run ("insert / solve %") and
// everything but the analysis run against it ("others / solve %"); goal: everything but the
// analysis run under 10 % of its time. The analysis code is the one the settings file names
// (KEL_BENCH_PENNY_SETTINGS, default tools/demo/demo_settings.ini, relative to the working
// folder); the run is skipped, naming the command, when the job stops.
// Big models go by crop, insert and merge: the whole job on the verification table's row (j), a
// cube of about 2 10^5 nodes of ten-node tetrahedra, by command against the analysis run (goal
// as above, with ccx on 8 threads), and the same road with the analysis run only writing the
// merged deck on a cube of about 10^6 nodes (KEL_BENCH_CROP_MERGE_SIZE, the gmsh element size,
// default 0.73 mm): the time of each command and the peak memory the road adds, per node of the
// uncracked model; the same cube with the penny inserted into the whole model, its cracked deck
// written (goal: the crop road at least 5 times faster). Every case also gives the load transfer's
// share of the insertion (the core's "Map boundary conditions" timer over InsertParamFlaw; goal at
// most 15 %).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "bench/goal_line.hpp"
#include "bench/timer_seconds.hpp"
#include "core/app/state/model_front.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/io/timers.hpp"
#include "tools/verify/program_job.hpp"
#include "tools/verify/verification.hpp"

namespace {

std::string BenchFolder(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

constexpr const char* kSolve = "RunAnalysis";

// The command timings as table lines: each command's seconds and its share of the analysis
// run's time, then the sum of every command but the analysis run against it.
std::vector<std::string> TimingLines(const std::vector<KelVerify::ProgramStageTime>& timings)
{
    double solve = 0.0, others = 0.0;
    for (const KelVerify::ProgramStageTime& t : timings) (t.stage == kSolve ? solve : others) += t.seconds;
    std::vector<std::string> out;
    char line[160];
    std::snprintf(line, sizeof line, "%-22s %10s %12s", "command", "seconds", "% of solve");
    out.emplace_back(line);
    auto add = [&](const std::string& stage, double s) {
        if (solve > 0.0) std::snprintf(line, sizeof line, "%-22s %10.3f %12.1f", stage.c_str(), s, 100.0 * s / solve);
        else std::snprintf(line, sizeof line, "%-22s %10.3f %12s", stage.c_str(), s, "-");
        out.emplace_back(line);
    };
    for (const KelVerify::ProgramStageTime& t : timings) add(t.stage, t.seconds);
    add("all but the solve", others);
    return out;
}

// The load transfer (the core's "Map boundary conditions" timer) against the insertion that holds
// it: the seconds of the timers of that name started from token `first` on.
constexpr double kTransferShareGoal = 15.0;

double TransferSeconds(int first) { return KelBench::TimerSeconds("Map boundary conditions", first); }

// One line: the load transfer's share of InsertParamFlaw beside its goal.
void PrintTransferShare(const char* label, double transfer, double insert)
{
    if (insert <= 0.0) return;
    const double share = 100.0 * transfer / insert;
    std::printf("%s: load transfer %.2f s of InsertParamFlaw %.2f s, %.1f %% (goal <= %.0f %%) %s\n", label, transfer,
                insert, share, kTransferShareGoal, share <= kTransferShareGoal ? "met" : "NOT met");
}

double StageSeconds(const std::vector<KelVerify::ProgramStageTime>& timings, const char* stage)
{
    double seconds = 0.0;
    for (const KelVerify::ProgramStageTime& t : timings)
        if (t.stage == stage) seconds += t.seconds;
    return seconds;
}

// Runs the job `makeJob` sets up once per iteration and reports its stages; `label` names the
// case in the summary line.
void Stages(benchmark::State& state, const char* label, const std::function<KelVerify::JobCase()>& makeJob)
{
    const char* settings = std::getenv("KEL_BENCH_PENNY_SETTINGS");
    const std::string settingsPath = settings != nullptr ? settings : "tools/demo/demo_settings.ini";
    if (!KTools::Settings::Instance().ReadFile(settingsPath.c_str())) {
        state.SkipWithError(("cannot read the settings file " + settingsPath).c_str());
        return;
    }
    KelVerify::JobCase job;
    try {
        job = makeJob();
    } catch (const std::exception& e) {
        state.SkipWithError((std::string("cannot set the job up: ") + e.what()).c_str());
        return;
    }
    std::map<std::string, double> seconds;
    double transfer = 0.0;
    for (auto _ : state) {
        KelVerify::ProgramRun run;
        run.job = job;
        const int firstTimer = KTools::Timers::Instance().Count();
        try {
            KelVerify::RunOnProgram(run);
        } catch (const KelVerify::ProgramJobError& e) {
            state.SkipWithError(("command \"" + e.stage + "\" failed: " + e.what()).c_str());
            return;
        }
        for (const KelVerify::ProgramStageTime& t : run.timings) seconds[t.stage] += t.seconds;
        transfer += TransferSeconds(firstTimer);
        std::printf("%s:\n", label);
        for (const std::string& line : TimingLines(run.timings)) std::printf("  %s\n", line.c_str());
    }
    const double iterations = double(state.iterations());
    double solve = 0.0, others = 0.0;
    for (const auto& [stage, s] : seconds) {
        (stage == kSolve ? solve : others) += s;
        state.counters[stage + " s"] = s / iterations;
    }
    const double insert = seconds["InsertParamFlaw"];
    if (insert > 0.0) state.counters["transfer / insert %"] = 100.0 * transfer / insert;
    PrintTransferShare(label, transfer / iterations, insert / iterations);
    if (solve > 0.0) {
        state.counters["insert / solve %"] = 100.0 * insert / solve;
        state.counters["others / solve %"] = 100.0 * others / solve;
        std::printf("%s: InsertParamFlaw %.2f s, RunAnalysis %.2f s, insert / solve %.2f %%\n", label,
                    insert / iterations, solve / iterations, 100.0 * insert / solve);
        KelBench::PrintGoalLine(std::string(label) + ": everything but the analysis run / the run",
                                100.0 * others / solve,
                                KelBench::Under(10.0), "%");
    }
}

void PennyStages(benchmark::State& state)
{
    Stages(state, "embedded penny", [] {
        KelVerify::JobCase job;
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
        KelVerify::JobCase job = KelVerify::CropMergePennyJob(BenchFolder("kel_bench_crop_merge"), 1.4);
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

// The cube of CropMergePennyJob with the analysis run only writing the cracked deck: by crop,
// insert and merge (crop true) or with the penny inserted into the whole cube.
void WithoutSolve(benchmark::State& state, bool crop)
{
    const char* sizeText = std::getenv("KEL_BENCH_CROP_MERGE_SIZE");
    const double size = sizeText != nullptr ? std::atof(sizeText) : 0.73;
    const char* label = crop ? "crop, insert and merge without the solve" : "whole-model insertion without the solve";
    KelVerify::JobCase job;
    try {
        const char* folder = crop ? "kel_bench_crop_merge_big" : "kel_bench_whole_insert_big";
        job = KelVerify::CropMergePennyJob(BenchFolder(folder), size);
    } catch (const std::exception& e) {
        state.SkipWithError((std::string("cannot set the job up: ") + e.what()).c_str());
        return;
    }
    job.cropInsertMerge = crop;
    for (auto _ : state) {
        KelVerify::ProgramRun run;
        run.job = job;
        run.solve = false;  // the analysis run writes the cracked (merged) deck and stops
        // The peak from here on: what cropping, opening, inserting, merging and writing add.
        const long before = StatusKb("VmRSS:");
        std::ofstream("/proc/self/clear_refs") << "5";
        const int firstTimer = KTools::Timers::Instance().Count();
        try {
            KelVerify::RunOnProgram(run);
        } catch (const KelVerify::ProgramJobError& e) {
            state.SkipWithError(("command \"" + e.stage + "\" failed: " + e.what()).c_str());
            return;
        }
        const double peakBytes = 1024.0 * double(StatusKb("VmHWM:") - before);
        const KCore::ModelFront& model = KCore::ModelFrontOf(*run.core);
        if (crop && (!model.GlobalFeModel() || !model.OrigModel())) {
            state.SkipWithError("the core holds no submodel and rest after the crop");
            return;
        }
        // The uncracked model's nodes: for a crop the submodel's and the rest's, the cut
        // surface's once.
        double nodes = model.OrigModel() ? double(model.OrigModel()->nodes.Count()) : 0.0;
        if (crop) {
            const KTools::FemModel& global = *model.GlobalFeModel();
            nodes = double(global.nodes.Count());
            for (auto it = model.OrigModel()->nodes.Begin(); it.Valid(); it.Next())
                if (global.nodes.Lookup(it.Key()) == nullptr) nodes += 1.0;
        }
        state.counters["uncracked nodes"] = nodes;
        if (nodes > 0.0) state.counters["peak B / uncracked node"] = peakBytes / nodes;
        double total = 0.0;
        for (const KelVerify::ProgramStageTime& t : run.timings) {
            state.counters[t.stage + " s"] = t.seconds;
            total += t.seconds;
        }
        state.counters[crop ? "crop to write s" : "open to write s"] = total;
        const double insert = StageSeconds(run.timings, "InsertParamFlaw");
        const double transfer = TransferSeconds(firstTimer);
        if (insert > 0.0) state.counters["transfer / insert %"] = 100.0 * transfer / insert;
        PrintTransferShare(label, transfer, insert);
        std::printf("%s: %.0f nodes, %.2f s to the cracked deck, %.0f B per uncracked node at the peak\n", label, nodes,
                    total, nodes > 0.0 ? peakBytes / nodes : 0.0);
        // The crop road is there to be cheaper than the insertion into the whole model: once both
        // have run, the whole insertion's time over the crop road's.
        static double cropSeconds = 0.0, wholeSeconds = 0.0;
        (crop ? cropSeconds : wholeSeconds) = total;
        if (cropSeconds > 0.0 && wholeSeconds > 0.0)
            KelBench::ReportAtExit("whole-model insertion / crop, insert and merge, without the solve",
                                   wholeSeconds / cropSeconds, KelBench::AtLeast(5.0));
    }
}

void CropMergeWithoutSolve(benchmark::State& state) { WithoutSolve(state, true); }
void WholeInsertWithoutSolve(benchmark::State& state) { WithoutSolve(state, false); }

BENCHMARK(PennyStages)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(SurfaceCrackStages)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(CropMergeStages)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(CropMergeWithoutSolve)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(WholeInsertWithoutSolve)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
