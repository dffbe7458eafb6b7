// The crack region's output: quadratic completion of 10^6 tetrahedra against a baseline that
// sorts and uniques the edge keys of every element; the mesher trace "debug.tst" of 10^6 NODE
// records against the node feed without a trace and against writing the same bytes to disk.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/goal_line.hpp"
#include "msh3d/remesh/crack_region.hpp"
#include "msh3d/region/trace_file.hpp"
#include "testsupport/fem/topology_test_grids.hpp"

namespace {

// Measures two features of the crack region, each beside a plain reference for the same amount of
// data. CompleteTets and SortUniqueEdgeKeys work on the one tetrahedral block that Block() keeps,
// while the trace runs and WriteSameBytes each handle kTraceNodes records. CompleteTets needs a
// fresh region per iteration, so it builds one with the benchmark clock paused and times the
// completion by hand. The trace runs and WriteSameBytes create and remove the same per-process
// directory, so they must run one after another.
constexpr int kCells = 55;  // 55^3 cells of 6 tetrahedra: about 10^6

// Built on the first call and kept for the whole run; both users fetch it before their loop, so
// its construction stays out of the iteration times.
const KelTest::TestMesh& Block()
{
    static const KelTest::TestMesh mesh = KelTest::TetGrid(kCells, kCells, kCells);
    return mesh;
}

void CompleteTets(benchmark::State& state)
{
    const KelTest::TestMesh& mesh = Block();
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto region = std::make_unique<Msh3D::CrackRegion3D>();
        // Node ids are indices into coords, and entry 0 is no node, so the copy starts at 1.
        for (std::size_t i = 1; i < mesh.coords.size(); ++i) region->output.nodes.Insert(int(i), mesh.coords[i]);
        for (const auto& e : mesh.elements) {
            Msh3D::CrackRegion3D::OutputElem out;
            for (const int n : e.nodes) out.corners[out.cornerCount++] = n;
            region->output.elems.Insert(e.id, out);
        }
        // Corner ids end at size() - 1, so size() is the first free id. With 8 corners coords has
        // 9 entries and mid-side nodes start at 9; a lower start would collide with corners.
        region->midNodes.SetNextMid(int(mesh.coords.size()));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        region->CompleteElements();
        benchmark::DoNotOptimize(region->midNodes.Count());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        // Freed while the clock is paused, so tearing down the region does not count as completion
        // time.
        region.reset();
        state.ResumeTiming();
    }
    state.counters["elements"] = double(mesh.elements.size());
    KelBench::ReportAtExit(std::string(__func__) + " time per iteration",
                           1e3 * seconds / static_cast<double>(state.iterations()),
                           KelBench::NoGoal(), "ms");
}

void SortUniqueEdgeKeys(benchmark::State& state)
{
    static const int kEdges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    const KelTest::TestMesh& mesh = Block();
    const KelBench::IterationTime timer(state, std::string(__func__));
    for (auto _ : state) {
        std::vector<std::pair<int, int>> keys;
        keys.reserve(mesh.elements.size() * 6);
        for (const auto& e : mesh.elements)
            for (const auto& k : kEdges) {
                const int a = e.nodes[k[0]], b = e.nodes[k[1]];
                // Smaller id first: two elements that see an edge as (7, 3) and (3, 7) both store
                // (3, 7), otherwise the edge would be counted twice.
                keys.emplace_back(std::min(a, b), std::max(a, b));
            }
        std::sort(keys.begin(), keys.end());
        // std::unique drops only adjacent equals, so it depends on the sort above.
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        benchmark::DoNotOptimize(keys.size());
    }
}

constexpr int kTraceNodes = 1000000;

std::filesystem::path BenchDir()
{
    const auto dir = std::filesystem::temp_directory_path() / ("kel_bench_trace_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

KelTest::TestMesh TraceNodes()
{
    KelTest::TestMesh mesh;
    // Filler for entry 0, so that node i sits at coords[i] in the feed loop.
    mesh.AddNode(KTools::Vec3D());
    // The product runs left to right in double, so i * i is never formed as an int; the last z is
    // about 3.3e9.
    for (int i = 0; i < kTraceNodes; ++i) mesh.AddNode(KTools::Vec3D(0.1 * i, 1.0 / (i + 1.0), 3.3e-3 * i * i));
    return mesh;
}

void FeedNodes(benchmark::State& state, bool traced)
{
    static const KelTest::TestMesh mesh = TraceNodes();
    const auto dir = BenchDir();
    const KelBench::IterationTime timer(state, traced ? "FeedWithTrace" : "FeedWithoutTrace");
    for (auto _ : state) {
        Msh3D::CrackRegion3D region;
        Msh3D::TraceFile file;
        if (traced && file.Open(dir)) {
            region.trace = file.Stream();
            region.traceFlag = true;
        }
        for (int i = 1; i <= kTraceNodes; ++i) region.AddNode(i, mesh.coords[std::size_t(i)], false);
        // Closed inside the loop, so finishing the file is part of the traced iteration.
        file.Close();
    }
    std::filesystem::remove_all(dir);
}

void FeedWithoutTrace(benchmark::State& state) { FeedNodes(state, false); }
void FeedWithTrace(benchmark::State& state) { FeedNodes(state, true); }

// The disk's write speed for the same amount of text (about 80 bytes a record).
void WriteSameBytes(benchmark::State& state)
{
    const auto dir = BenchDir();
    // 79 characters and the newline make 80 bytes, so one pass writes 80 MB.
    const std::string line(79, 'x');
    const KelBench::IterationTime timer(state, std::string(__func__));
    for (auto _ : state) {
        std::FILE* f = std::fopen((dir / "raw.txt").c_str(), "w");
        for (int i = 0; i < kTraceNodes; ++i) {
            std::fputs(line.c_str(), f);
            std::fputc('\n', f);
        }
        std::fclose(f);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

// Iterations(1) fixes the count; the library would otherwise choose it from its minimum run time.
BENCHMARK(CompleteTets)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SortUniqueEdgeKeys)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FeedWithoutTrace)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FeedWithTrace)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WriteSameBytes)->Unit(benchmark::kMillisecond)->Iterations(1);
