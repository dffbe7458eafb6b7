// Penny crack insertion in a block of 20 x 20 x 20 bricks (side 20, crack radius 2, front
// templates of radius 0.5): wall time of each stage the crack region reports through its status
// callback, and in total, against gmsh meshing the uncracked cube to about the same number of
// tetrahedra (`gmsh -3`, started from an argument vector; skipped with a message when gmsh is
// not installed).
//
// Stages, in the order reported: 0 topology and solid boundary, 3 flaw points, 1 intersection,
// templates and edge nodes, 4 surface meshing, 5 volume meshing (and what follows it up to the
// return). Counters: stage_N_s, total_s, tets, surface_share and volume_share (surface and
// volume meshing over the total); gmsh's run: gmsh_s, gmsh_tets, gmsh_surface_share and
// gmsh_volume_share (from its own "Done meshing 2D/3D" wall times), and ratio = our time /
// gmsh's time for the same element count (gmsh's time includes starting the program and
// writing its file). A second run writes the mesher trace "debug.tst" and reports what it adds
// as a share of the untraced insertion.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/goal_line.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "msh3d/region/fill_mesh_flaw.hpp"
#include "msh3d/region/trace_file.hpp"
#include "msh3d/remesh/crack_region.hpp"
#include "testsupport/fem/gmsh_msh.hpp"
#include "testsupport/run_program.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using KTools::Vec3D;
using Msh3D::CrackRegion3D;

constexpr int kCells = 20;
constexpr double kSide = 20.0;
constexpr double kRadius = 2.0;
constexpr double kTemplateRadius = 0.5;

struct StageClock {
    Clock::time_point last;
    int stage = -1;
    std::map<int, double> seconds;
    void Mark(int next)
    {
        const Clock::time_point now = Clock::now();
        if (stage >= 0) seconds[stage] += std::chrono::duration<double>(now - last).count();
        stage = next;
        last = now;
    }
};

void OnStatus(int stage, int /*count*/, void* data)
{
    auto* clock = static_cast<StageClock*>(data);
    // Stage 5 comes once per volume sub-region: the sub-regions share one stage.
    if (stage != clock->stage) clock->Mark(stage);
}

void FeedBlock(CrackRegion3D& region)
{
    const int n = kCells;
    auto id = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                region.AddNode(id(i, j, k), Vec3D(kSide * i / n - kSide / 2, kSide * j / n - kSide / 2,
                                                  kSide * k / n - kSide / 2), false);
    int elem = 1;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                CrackRegion3D::ElemRecord e;
                e.id = elem++;
                e.region = 1;
                e.shape = CrackRegion3D::BRICK;
                for (int c = 0; c < 8; ++c) e.nodes[c] = id(i + ((c >> 2) & 1), j + ((c >> 1) & 1), k + (c & 1));
                region.AddElem(e);
            }
}

double g_ourSeconds = 0.0;
int g_ourElements = 0;

// The penny of the benchmark with its templates, as the mesher takes it; false when the flaw
// cannot be made.
bool MakePenny(TemplateParams& params, Msh3D::Flaw& flaw)
{
    params.radii = {kTemplateRadius};
    const auto penny = ParametricFlaw::CreateCrack(3, {kRadius, kRadius}, params);
    if (!penny) return false;
    Msh3D::FillMeshFlaw(*penny, flaw);
    flaw.useTemplates = true;
    return true;
}

void BM_PennyInsertion(benchmark::State& state)
{
    StageClock clock;
    int elements = 0;
    double total = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        CrackRegion3D region;
        FeedBlock(region);
        TemplateParams params;
        Msh3D::Flaw flaw;
        if (!MakePenny(params, flaw)) {
            state.SkipWithError("the penny flaw could not be made");
            return;
        }
        region.SetTemplateParams(params);
        clock = StageClock();
        region.SetStatusCallback(&OnStatus, 1, &clock);
        state.ResumeTiming();
        const Clock::time_point t0 = Clock::now();
        region.InsertCrack(flaw);
        clock.Mark(-1);
        total = std::chrono::duration<double>(Clock::now() - t0).count();
        elements = region.output.elems.Count();
    }
    for (const int stage : {0, 3, 1, 4, 5})
        state.counters["stage_" + std::to_string(stage) + "_s"] = clock.seconds[stage];
    state.counters["total_s"] = total;
    state.counters["elements"] = elements;
    state.counters["surface_share"] = clock.seconds[4] / total;
    state.counters["volume_share"] = clock.seconds[5] / total;
    KelBench::ReportAtExit("penny insertion", total, KelBench::NoGoal(), "s");
    g_ourSeconds = total;
    g_ourElements = elements;
}
BENCHMARK(BM_PennyInsertion)->Iterations(1)->Unit(benchmark::kMillisecond);

// FNV-1a of a file's bytes: two builds that trace alike print the same digest.
std::string FileDigest(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::uint64_t h = 1469598103934665603ull;
    char c = 0;
    while (in.get(c)) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// The same insertion with its trace "debug.tst" written: what the trace adds (the traced feed
// and the closing of the file against the same feed without a trace) as a share of the whole
// untraced insertion (feed and meshing). Counters: feed_s, traced_feed_s, trace_close_s,
// insertion_s, trace_share (goal at most 0.05), trace_bytes; the label holds the file's digest.
void BM_PennyInsertionTrace(benchmark::State& state)
{
    const auto dir = std::filesystem::temp_directory_path() / ("kel_bench_penny_trace_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    double feed = 0.0, tracedFeed = 0.0, closing = 0.0, insertion = 0.0;
    std::uintmax_t bytes = 0;
    std::string digest;
    for (auto _ : state) {
        TemplateParams params;
        Msh3D::Flaw flaw;
        if (!MakePenny(params, flaw)) {
            state.SkipWithError("the penny flaw could not be made");
            return;
        }
        {
            CrackRegion3D region;
            const Clock::time_point t0 = Clock::now();
            FeedBlock(region);
            const Clock::time_point t1 = Clock::now();
            region.SetTemplateParams(params);
            region.InsertCrack(flaw);
            feed = std::chrono::duration<double>(t1 - t0).count();
            insertion = std::chrono::duration<double>(Clock::now() - t0).count();
        }
        CrackRegion3D region;
        Msh3D::TraceFile file;
        if (!file.Open(dir)) {
            state.SkipWithError("the trace file could not be made");
            return;
        }
        region.trace = file.Stream();
        region.traceFlag = true;
        const Clock::time_point t0 = Clock::now();
        FeedBlock(region);
        tracedFeed = std::chrono::duration<double>(Clock::now() - t0).count();
        region.SetTemplateParams(params);
        region.InsertCrack(flaw);
        const Clock::time_point t1 = Clock::now();
        const std::filesystem::path written = file.Close();
        closing = std::chrono::duration<double>(Clock::now() - t1).count();
        region.trace = nullptr;
        region.traceFlag = false;
        {
            // The untraced feed again, after the traced one: the first feed of the process also
            // pays for fresh memory, which is no part of the trace.
            CrackRegion3D again;
            const Clock::time_point t2 = Clock::now();
            FeedBlock(again);
            feed = std::min(feed, std::chrono::duration<double>(Clock::now() - t2).count());
        }
        bytes = written.empty() ? 0 : std::filesystem::file_size(written);
        digest = written.empty() ? std::string("none") : FileDigest(written);
    }
    std::filesystem::remove_all(dir);
    state.counters["feed_s"] = feed;
    state.counters["traced_feed_s"] = tracedFeed;
    state.counters["trace_close_s"] = closing;
    state.counters["insertion_s"] = insertion;
    state.counters["trace_share"] = (tracedFeed - feed + closing) / insertion;
    KelBench::ReportAtExit("the trace's share of the insertion", state.counters["trace_share"], KelBench::AtMost(0.05));
    state.counters["trace_bytes"] = double(bytes);
    state.SetLabel("trace digest " + digest);
}
BENCHMARK(BM_PennyInsertionTrace)->Iterations(1)->Unit(benchmark::kMillisecond);

struct GmshRun {
    bool ok = false;
    double seconds = 0.0, surface = 0.0, volume = 0.0;
    int tets = 0;
};

// The wall time gmsh reports for one meshing dimension ("Done meshing 3D (Wall 1.23s, ...").
double GmshWall(const std::string& log, int dimension)
{
    const std::regex pattern("Done meshing " + std::to_string(dimension) + "D \\(Wall ([0-9.eE+-]+)s");
    std::smatch match;
    if (!std::regex_search(log, match, pattern)) return 0.0;
    return std::stod(match[1].str());
}

GmshRun MeshCube(const std::filesystem::path& dir, double h)
{
    const std::string geo = (dir / "cube.geo").string();
    const std::string msh = (dir / "cube.msh").string();
    const std::string log = (dir / "gmsh.log").string();
    {
        std::ofstream out(geo);
        out.imbue(std::locale::classic());
        out.precision(17);
        out << "SetFactory(\"OpenCASCADE\");\n"
            << "Box(1) = {" << -kSide / 2 << ", " << -kSide / 2 << ", " << -kSide / 2 << ", " << kSide << ", "
            << kSide << ", " << kSide << "};\n"
            << "Mesh.MeshSizeMin = " << h << ";\nMesh.MeshSizeMax = " << h << ";\n";
    }
    GmshRun run;
    const Clock::time_point t0 = Clock::now();
    const int status = KelTest::RunProgram({"/usr/bin/gmsh", "-3", geo, "-format", "msh22", "-o", msh}, "", log);
    run.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (status != 0) return run;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    run.surface = GmshWall(text.str(), 2);
    run.volume = GmshWall(text.str(), 3);
    run.tets = int(KelTest::ReadGmsh22(msh).OfType(4).size());
    run.ok = run.tets > 0;
    return run;
}

void BM_GmshUncrackedCube(benchmark::State& state)
{
    if (!std::filesystem::exists("/usr/bin/gmsh")) {
        state.SkipWithError("gmsh is not installed (/usr/bin/gmsh): no comparison");
        return;
    }
    if (g_ourElements <= 0) {
        state.SkipWithError("the penny insertion did not run: no element count to match");
        return;
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kel_bench_penny_gmsh";
    std::filesystem::create_directories(dir);
    // A first run at a guessed size, then the size scaled by the cube root of the count ratio.
    double h = kSide / std::cbrt(g_ourElements / 4.7);
    GmshRun run;
    for (auto _ : state) {
        // Up to five sizes, until the count is within 2 %; the closest run is kept.
        GmshRun closest;
        double closestH = h;
        for (int pass = 0; pass < 5; ++pass) {
            run = MeshCube(dir, h);
            if (!run.ok) break;
            if (!closest.ok || std::abs(run.tets - g_ourElements) < std::abs(closest.tets - g_ourElements)) {
                closest = run;
                closestH = h;
            }
            if (std::abs(run.tets - g_ourElements) <= 0.02 * g_ourElements) break;
            h *= std::cbrt(double(run.tets) / g_ourElements);
        }
        if (closest.ok) {
            run = closest;
            h = closestH;
        }
    }
    std::filesystem::remove_all(dir);
    if (!run.ok) {
        state.SkipWithError("gmsh failed on the cube");
        return;
    }
    state.counters["h"] = h;
    state.counters["gmsh_s"] = run.seconds;
    state.counters["gmsh_tets"] = run.tets;
    state.counters["gmsh_surface_share"] = run.surface / run.seconds;
    state.counters["gmsh_volume_share"] = run.volume / run.seconds;
    state.counters["ratio"] = g_ourSeconds / run.seconds;
    // The same ratio per element, for the count that was not matched exactly.
    state.counters["ratio_per_element"] = (g_ourSeconds / g_ourElements) / (run.seconds / run.tets);
    std::printf("penny insertion %.3f s for %d elements; gmsh %.3f s for %d tetrahedra\n", g_ourSeconds,
                g_ourElements, run.seconds, run.tets);
    KelBench::ReportAtExit("penny insertion / gmsh time ratio", g_ourSeconds / run.seconds, KelBench::NoGoal());
}
BENCHMARK(BM_GmshUncrackedCube)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
