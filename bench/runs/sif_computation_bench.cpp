// The SIF computation of a solved model, per method, against the solve that gave its results:
// the demo block (testdata/demo/block_hex20.inp, relative to the working folder) with a centred
// penny crack of radius 2 mm and templates of radius a/4 is solved once through the ABAQUS
// wrapper by the code the settings file names (KEL_BENCH_PENNY_SETTINGS, default
// tools/demo/demo_settings.ini: the ABAQUS stand-in, ccx on one thread); then each benchmark
// runs the core's SIF computation over the front (RunSifComputation: the load-step map, the
// template fronts, the method's integrals and the store into the crack step) and reports its
// time as a share of that solve ("per_solve_pct", goal under 5 %). The mean KI of the front is
// printed beside the closed form 2 sigma sqrt(a / pi), so that a wrong run does not pass for a
// measurement.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/goal_line.hpp"
#include "core/app/code_wrapper.hpp"
#include "core/app/state/analysis_front.hpp"
#include "core/app/state/core_owner.hpp"
#include "core/app/state/fracture_front.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/io/timers.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/history/crack_growth.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::String;

constexpr double kSigma = 100.0;  // MPa on the top face
constexpr double kA = 2.0;        // mm

double Seconds(const KTools::Timers::TimerData& d)
{
    return static_cast<double>(d.stop.seconds - d.start.seconds) + (d.stop.microseconds - d.start.microseconds) * 1e-6;
}

// The solved penny, made once for every benchmark; `error` says why there is none.
struct SolvedPenny {
    KCore::CoreHandle core;
    double solveSeconds = 0.0;
    std::string error;
    fs::path folder;

    SolvedPenny()
    {
        const fs::path start = fs::current_path();
        try {
            const char* settings = std::getenv("KEL_BENCH_PENNY_SETTINGS");
            const std::string settingsPath = settings != nullptr ? settings : "tools/demo/demo_settings.ini";
            KTools::Settings& store = KTools::Settings::Instance();
            if (!store.ReadFile(settingsPath.c_str())) throw std::runtime_error("cannot read " + settingsPath);
            const fs::path deck = fs::absolute("testdata/demo/block_hex20.inp");
            if (!fs::exists(deck)) throw std::runtime_error("no deck " + deck.string());
            AbaqusOutOptions options;
            ReadAbaqusSettings(store, options);
            options.command = String();
            options.num_procs = 1;
            const fs::path code(options.executable.CStr());
            if (code.is_relative() && code.has_parent_path())
                options.executable = String(fs::absolute(code).string().c_str());
            if (code.has_parent_path() && !fs::exists(options.executable.CStr()))
                throw std::runtime_error("no analysis code at " + std::string(options.executable.CStr()));

            std::string pattern = (fs::temp_directory_path() / "kel_bench_sif_XXXXXX").string();
            std::vector<char> name(pattern.begin(), pattern.end());
            name.push_back('\0');
            if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a folder for the run");
            folder = name.data();
            fs::current_path(folder);

            KCore::InstallCodeWrappers();
            core = KCore::MakeCore();
            KCore::ModelFrontOf(*core).OpenMeshModel(KCore::kModelAbaqus, deck.string().c_str(), "", {}, {}, "", false,
                                                     nullptr, nullptr, true, true, false);
            TemplateParams templates;
            templates.radii = {kA / 4.0};
            std::unique_ptr<ParametricFlaw> penny = ParametricFlaw::CreateCrack(3, {kA, kA}, templates);
            if (!penny) throw std::runtime_error("no penny from the flaw catalogue");
            penny->template_params.radii = templates.radii;
            KCore::InsertFrontOf(*core).InsertParamFlaw(*penny, FlawOrient(), 1, nullptr);

            const KTools::Timers& timers = KTools::Timers::Instance();
            const int first = timers.Count();
            KCore::AnalysisFrontOf(*core).RunAnalysis(KCore::kModelAbaqus, "penny.inp", &options);
            for (int t = first; t < timers.Count(); ++t)
                if (std::string(timers.Timer(t).name.CStr()) == "Run abaqus") solveSeconds += Seconds(timers.Timer(t));
            if (!KCore::ModelFrontOf(*core).CurrentResults() || solveSeconds <= 0.0)
                throw std::runtime_error("the analysis gave no results");
        } catch (const KTools::ExceptBase& e) {
            error = "error " + std::to_string(e.code) + ": " + e.message.CStr();
        } catch (const std::exception& e) {
            error = e.what();
        }
        std::error_code ignored;
        fs::current_path(start, ignored);
    }
    ~SolvedPenny()
    {
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }
};

SolvedPenny& Penny()
{
    static SolvedPenny penny;
    return penny;
}

// The methods: 0 M-integral, 1 displacement correlation, 2 VCCT, 3 J by element rings.
const char* const kMethodNames[] = {"M_INTEGRAL", "DISP_CORR", "VCCT", "J_RINGS"};

void BM_RunSifComputation(benchmark::State& state)
{
    SolvedPenny& penny = Penny();
    if (!penny.error.empty()) {
        state.SkipWithError(penny.error.c_str());
        return;
    }
    const int method = static_cast<int>(state.range(0));
    KCore::ModelFront& model = KCore::ModelFrontOf(*penny.core);
    SifCompParams params;
    params.sif_method = method == 3 ? SifCompParams::M_INTEGRAL : method;
    const bool jRings = method == 3;
    double seconds = 0.0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        try {
            KCore::FractureFrontOf(*penny.core)
                .RunSifComputation(*model.ModelForChange(), *model.CurrentResults(), params, jRings);
        } catch (const KTools::ExceptBase& e) {
            state.SkipWithError(("error " + std::to_string(e.code)).c_str());
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
    }
    const double perRun = runs > 0 ? seconds / static_cast<double>(runs) : 0.0;
    state.counters["solve_s"] = penny.solveSeconds;
    state.counters["per_solve_pct"] = 100.0 * perRun / penny.solveSeconds;
    KelBench::ReportAtExit(std::string(kMethodNames[method]) + ": SIF computation / solve",
                           100.0 * perRun / penny.solveSeconds,
                           KelBench::Under(5.0), "%");

    // The check line once per method (the library calls the benchmark again while it sizes its
    // iterations).
    static bool printed[4] = {false, false, false, false};
    if (printed[method]) return;
    printed[method] = true;
    double sum = 0.0;
    int points = 0;
    const CrackStep& step = KCore::GrowthFrontOf(*penny.core).CrackHistory()->steps[-1];
    for (const FrontPoint& p : step.fronts[0].points) {
        if (jRings) {
            if (p.EPJs.Count() > 0 && p.EPJs[0].Count() > 0) sum += p.EPJs[0][p.EPJs[0].Count() - 1];
        } else if (p.Ks.Count() > 0) {
            sum += p.Ks[0].x;
        }
        ++points;
    }
    const double mean = points > 0 ? sum / points : 0.0;
    const double ki = 2.0 * kSigma * std::sqrt(kA / std::numbers::pi);
    if (jRings) {
        const double j = ki * ki * (1.0 - 0.09) / 210000.0;
        std::printf("\n%s: %d points, mean J of the outer ring %.5f, closed form %.5f (%+.2f %%); %.4f s a run "
                    "against a solve of %.2f s\n",
                    kMethodNames[method], points, mean, j, 100.0 * (mean / j - 1.0), perRun, penny.solveSeconds);
    } else {
        std::printf("\n%s: %d points, mean KI %.2f, closed form %.2f (%+.2f %%); %.4f s a run against a solve of "
                    "%.2f s\n",
                    kMethodNames[method], points, mean, ki, 100.0 * (mean / ki - 1.0), perRun, penny.solveSeconds);
    }
}
BENCHMARK(BM_RunSifComputation)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
