// Automatic fatigue growth through the solver, step by step: a penny crack of radius 2 mm in the
// centre of a 20 mm block of twenty-node bricks (about 10^5 nodes; KEL_BENCH_GROWTH_CELLS cells
// along each edge, default 28) under 100 MPa, grown under Paris by a cycle step of 3 % of the
// radius for KEL_BENCH_GROWTH_STEPS growth steps (default 2), each analysed through the ABAQUS
// wrapper by the code the settings file names (KEL_BENCH_PENNY_SETTINGS, default
// tools/demo/demo_settings.ini, relative to the working folder: the ABAQUS stand-in, ccx on one
// thread). The stages are the driver's own timers. Per growth step it reports the core's own
// work (fit check, front propagation, boundary-condition mapping, crack-face tractions, step
// database) against the same step's solve, the analysis code's run ("core%", goal under 10 %),
// and the rest of the step beside it: the crack region's remeshing, the deck, the results
// extracted and read back, the SIFs. The grown front's mean radius is printed beside the closed
// form a0 exp(4 C sigma^2 N / pi) after N cycles, so that a run that grew wrongly does not pass
// for a measurement.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/goal_line.hpp"
#include "core/app/code_wrapper.hpp"
#include "core/app/state/core_owner.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/wrappers/abaqus_wrapper.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/io/timers.hpp"
#include "mesh_common/template_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/paris_growth_setup.hpp"
#include "testsupport/fem/tension_box_deck.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::String;

constexpr double kPi = std::numbers::pi;
constexpr double kSigma = 100.0;  // MPa on the top face
constexpr double kA0 = 2.0;       // mm, the penny's radius
constexpr double kDN = 1000.0;    // cycles per growth step
// Paris da/dN = C dK^2 with the penny's dK = 2 sigma sqrt(a / pi): a step of kDN cycles grows
// the radius by 3 %.
constexpr double kC = 0.03 * kPi / (4.0 * kSigma * kSigma * kDN);

int EnvCount(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    if (text == nullptr) return fallback;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return end != text && n > 0 ? static_cast<int>(n) : fallback;
}

// A fresh folder under the system's temporary one, the current directory until the end of
// scope, removed with what the run left in it.
class RunFolder {
public:
    RunFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "kel_bench_growth_XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a folder for the run");
        dir_ = name.data();
        fs::current_path(dir_);
    }
    ~RunFolder()
    {
        std::error_code ignored;
        fs::current_path(old_, ignored);
        fs::remove_all(dir_, ignored);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

private:
    fs::path old_ = fs::current_path();
    fs::path dir_;
};

// The core holding the uncracked block as its current model and its uncracked copy, the
// centred penny inserted, and the growth of the run set up: Paris, one constant-amplitude event
// of load step 1 at R = 0 repeated without end, CYCLES extension by kDN, `steps` steps.
KCore::CoreHandle CrackedBlockCore(int cells, int steps)
{
    KelTest::TensionBox box;
    box.lo = KTools::Vec3D(-10.0, -10.0, -10.0);
    box.hi = KTools::Vec3D(10.0, 10.0, 10.0);
    box.sigma = kSigma;
    {
        std::ofstream deck("block.inp", std::ios::binary);
        deck << KelTest::TensionBoxDeckHex20(box, cells, cells, cells);
        if (!deck) throw std::runtime_error("cannot write block.inp");
    }
    KCore::CoreHandle core = KCore::MakeCore();
    auto block = std::make_unique<KTools::FemModel>();
    if (!ReadAbaqusModel(*block, "block.inp", 0, 0, false)) throw std::runtime_error("cannot read block.inp");
    KelTest::ModelsOf(*core).origModel = std::make_unique<KTools::FemModel>(*block);
    KelTest::ModelsOf(*core).origModelQueries = std::make_unique<KTools::MeshTools>(*KCore::ModelFrontOf(*core).OrigModel());
    KelTest::ModelsOf(*core).model = std::move(block);
    KelTest::SetModelType(*core, 4);

    TemplateParams templates;
    templates.radii = {kA0 / 4.0};
    const auto penny = ParametricFlaw::CreateCrack(3, {kA0, kA0}, templates);
    if (!penny) throw std::runtime_error("no penny from the flaw catalogue");
    penny->template_params.radii = templates.radii;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const std::unique_ptr<FlawGeometry> placed(penny->Transformed(identity, KTools::Vec3D(0.0, 0.0, 0.0)));
    if (!KCore::InsertFrontOf(*core).InsertAndMeshFlaw(*placed, nullptr)) throw std::runtime_error("the penny did not go in");

    static CrackGrowthRate rates;
    KelTest::SetParisGrowth(*core, rates, kC, kDN, steps);
    return core;
}

// The mean radius about the z axis of the flaw's front vertices.
double MeanFrontRadius(const FlawGeometry& flaw)
{
    double sum = 0.0;
    int n = 0;
    for (const auto& front : flaw.fronts)
        for (const int id : front) {
            const KTools::Vec3D& p = *flaw.vertices.Lookup(id);
            sum += std::hypot(p.x, p.y);
            ++n;
        }
    return n > 0 ? sum / n : 0.0;
}

double Seconds(const KTools::Timers::TimerData& d)
{
    return static_cast<double>(d.stop.seconds - d.start.seconds) + (d.stop.microseconds - d.start.microseconds) * 1e-6;
}

// Seconds per timer name of each growth step: the timers from one "Growth step" timer up to the
// next, from the token `first` on. Index 0 holds what came before the first growth step.
std::vector<std::map<std::string, double>> StepTimes(int first)
{
    const KTools::Timers& timers = KTools::Timers::Instance();
    std::vector<std::map<std::string, double>> steps(1);
    for (int t = first; t < timers.Count(); ++t) {
        const KTools::Timers::TimerData& d = timers.Timer(t);
        const std::string name = d.name.CStr();
        if (d.level == 1 && name.rfind("Growth step ", 0) == 0) steps.emplace_back();
        steps.back()[name] += Seconds(d);
    }
    return steps;
}

// The core's own stages, each a timer of the driver or of the owner of the stage's work.
const char* const kCoreStages[] = {"Fit check", "Propagate the fronts", "Map boundary conditions",
                                   "Crack-face tractions", "Step database"};

void BM_GrowthLoop(benchmark::State& state)
{
    const char* settings = std::getenv("KEL_BENCH_PENNY_SETTINGS");
    const std::string settingsPath = settings != nullptr ? settings : "tools/demo/demo_settings.ini";
    KTools::Settings& store = KTools::Settings::Instance();
    if (!store.ReadFile(settingsPath.c_str())) {
        state.SkipWithError(("cannot read the settings file " + settingsPath).c_str());
        return;
    }
    AbaqusOutOptions options;
    ReadAbaqusSettings(store, options);
    options.command = String();
    options.num_procs = 1;
    // The code runs in the run's folder: a relative path the settings give means the folder the
    // benchmark started in.
    const fs::path code(options.executable.CStr());
    if (code.is_relative() && code.has_parent_path()) options.executable = String(fs::absolute(code).string().c_str());
    if (code.has_parent_path() && !fs::exists(options.executable.CStr())) {
        state.SkipWithError(("no analysis code at " + std::string(options.executable.CStr())).c_str());
        return;
    }

    const int cells = EnvCount("KEL_BENCH_GROWTH_CELLS", 28);
    const int steps = EnvCount("KEL_BENCH_GROWTH_STEPS", 2);
    std::vector<std::map<std::string, double>> times;
    int nodes = 0, crackedNodes = 0, mask = -1;
    double radius = 0.0;
    for (auto _ : state) {
        try {
            RunFolder folder;
            const KCore::CoreHandle core = CrackedBlockCore(cells, steps);
            const KCore::ModelFront& model = KCore::ModelFrontOf(*core);
            KCore::GrowthFront& growth = KCore::GrowthFrontOf(*core);
            const KCore::InsertFront& insert = KCore::InsertFrontOf(*core);
            nodes = model.OrigModel()->nodes.Count();
            KCore::AbaqusWrapper wrapper;
            const int first = KTools::Timers::Instance().Count();
            mask = growth.AutoGrowthLoop("job.inp", String(), wrapper, options, 0, steps, nullptr, nullptr, true);
            times = StepTimes(first);
            crackedNodes = model.CurrentModel() ? model.CurrentModel()->nodes.Count() : 0;
            radius = insert.CurrentFlaw() ? MeanFrontRadius(*insert.CurrentFlaw()) : 0.0;
            if (mask != 64 || !growth.CrackHistory() || growth.CrackHistory()->steps.Count() != steps + 1) {
                state.SkipWithError(("the run stopped early, mask " + std::to_string(mask)).c_str());
                return;
            }
            for (int s = 1; s <= steps; ++s) {
                const String fdb = KCore::NumberFileName("job.inp", s, "STEP") + ".fdb";
                if (!fs::exists(fdb.CStr())) {
                    state.SkipWithError(("no step database " + std::string(fdb.CStr())).c_str());
                    return;
                }
            }
        } catch (const KTools::ExceptBase& e) {
            state.SkipWithError(("error " + std::to_string(e.code) + ": " + e.message.CStr()).c_str());
            return;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
    }

    state.counters["nodes"] = nodes;
    state.counters["cracked_nodes"] = crackedNodes;
    std::printf("\ngrowth loop: %d nodes uncracked, %d cracked after step %d\n", nodes, crackedNodes, steps);
    std::printf("%-6s %8s %8s %8s %8s %8s %8s | %8s %8s %8s %8s %8s %8s | %8s %8s %8s\n", "step", "fit",
                "propag", "mapping", "tract", "fdb", "core", "remesh", "deck", "extract", "read", "sifs", "solve",
                "core%", "rest%", "step");
    for (int s = 1; s < static_cast<int>(times.size()); ++s) {
        std::map<std::string, double>& t = times[s];
        double core = 0.0;
        for (const char* stage : kCoreStages) core += t[stage];
        const double solve = t["Run abaqus"];
        const double remesh = t["Insert and mesh"] - t["Map boundary conditions"];
        const double extract = t["Extract results"];
        const double deck = t["FEM analysis"] - t["Crack-face tractions"] - solve - extract - t["Read results"];
        const double stepTotal = t["Growth step " + std::to_string(s)];
        const double corePercent = solve > 0.0 ? 100.0 * core / solve : 0.0;
        const double restPercent = solve > 0.0 ? 100.0 * (stepTotal - solve) / solve : 0.0;
        std::printf("%-6d %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f | %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f | %8.2f %8.1f "
                    "%8.3f\n",
                    s, t["Fit check"], t["Propagate the fronts"], t["Map boundary conditions"],
                    t["Crack-face tractions"], t["Step database"], core, remesh, deck, extract, t["Read results"],
                    t["Compute SIF's"], solve, corePercent, restPercent, stepTotal);
        const std::string tag = "s" + std::to_string(s) + "_";
        state.counters[tag + "core_per_solve_pct"] = corePercent;
        state.counters[tag + "solve_s"] = solve;
        state.counters[tag + "core_s"] = core;
    }
    for (int s = 1; s < static_cast<int>(times.size()); ++s) {
        std::map<std::string, double>& t = times[s];
        const double solve = t["Run abaqus"];
        double core = 0.0;
        for (const char* stage : kCoreStages) core += t[stage];
        if (solve > 0.0)
            KelBench::PrintGoalLine("growth step " + std::to_string(s) + ": core / solve", 100.0 * core / solve,
                                    KelBench::Under(10.0), "%");
    }
    // da/dN = (4 C sigma^2 / pi) a: the radius after n cycles is a0 exp(4 C sigma^2 n / pi).
    const double expected = kA0 * std::exp(4.0 * kC * kSigma * kSigma * kDN * steps / kPi);
    std::printf("front radius %.4f mm after %d steps, closed form %.4f mm (%+.1f %% of the growth)\n", radius, steps,
                expected, 100.0 * (radius - expected) / (expected - kA0));
    std::printf("core = fit + propag + mapping + tract + fdb; remesh = the insertion but the mapping; deck = the\n"
                "analysis but tractions, solve, extraction and read; rest = all of the step but the solve\n");
}
BENCHMARK(BM_GrowthLoop)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
