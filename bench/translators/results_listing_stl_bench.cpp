// STL merging and ANSYS listing reading. The STL case reports time per facet for growing files
// (one k-d tree box query per corner: it should stay flat), beside admesh reading the same file
// (process start included; skipped when admesh is not installed); the listing case is printed
// beside a getline + split + from_chars loop over the same text (goal: within 3x).
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/goal_line.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "translators/results/ansys_listing_reader.hpp"
#include "translators/results/stl_mesh_reader.hpp"
#include "testsupport/run_program.hpp"

namespace {

// An n x n grid of squares, two facets each, written as ASCII STL.
std::string GridStl(int n)
{
    std::string text = "solid grid\n";
    char line[160];
    auto vertex = [&](int i, int j) {
        std::snprintf(line, sizeof line, "      vertex %d %d 0\n", i, j);
        text += line;
    };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            for (int t = 0; t < 2; ++t) {
                text += "  facet normal 0 0 1\n    outer loop\n";
                vertex(i, j);
                if (t == 0) {
                    vertex(i + 1, j);
                    vertex(i + 1, j + 1);
                } else {
                    vertex(i + 1, j + 1);
                    vertex(i, j + 1);
                }
                text += "    endloop\n  endfacet\n";
            }
        }
    }
    return text + "endsolid grid\n";
}

// The best seconds per pass of the listing read and its loop, and the STL merge's best seconds
// per facet by facet count, for the lines printed at exit.
struct Timings {
    double listing = 0.0;
    double baseline = 0.0;
    std::map<long, double> stlPerFacet;
    ~Timings()
    {
        if (listing > 0.0 && baseline > 0.0)
            KelBench::PrintGoalLine("\nReadAnsysListResults / (getline + split + from_chars) time ratio",
                                    listing / baseline, KelBench::AtMost(3.0));
        // Expected flat over the sizes, with no bound stated.
        KelBench::PrintFlatPerSize("STL merge time per facet", stlPerFacet, "facets");
    }
} gTimings;

void BM_StlAsciiMerge(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::string text = GridStl(n);
    double best = 0.0;
    for (auto _ : state) KelBench::KeepBest(best, [&] {
        std::istringstream in(text);
        KTools::FemModel model;
        ReadStlAscii(in, model, "grid.stl");
        benchmark::DoNotOptimize(model.nodes.Count());
    });
    gTimings.stlPerFacet[2L * n * n] = best / (2.0 * n * n);
    state.counters["ns_per_facet"] = benchmark::Counter(
        2.0 * n * n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StlAsciiMerge)->Arg(224)->Arg(708)->Arg(1000)->Unit(benchmark::kMillisecond);

// admesh reading the same file without checks or repairs, its output discarded.
void BM_AdmeshRead(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    if (KelTest::RunProgram({"admesh", "--version"}) != 0) {
        state.SkipWithError("admesh is not installed");
        return;
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kel_bench_stl_admesh";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / ("grid" + std::to_string(n) + ".stl")).string();
    {
        std::ofstream out(path, std::ios::binary);
        out << GridStl(n);
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = KelTest::RunProgram({"admesh", "--no-check", path});
        const auto end = std::chrono::steady_clock::now();
        if (status != 0) {
            state.SkipWithError("admesh failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["ns_per_facet"] = benchmark::Counter(
        2.0 * n * n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AdmeshRead)->Arg(224)->Arg(708)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

std::string DisplacementListing(int nodes)
{
    std::string text = "    NODE       UX           UY           UZ\n";
    char line[128];
    for (int k = 1; k <= nodes; ++k) {
        std::snprintf(line, sizeof line, "%8d  %.4E  %.4E  %.4E\n", k, 1e-3 * k, -2e-3, 3e-4);
        text += line;
    }
    return text + " MAXIMUM ABSOLUTE VALUES\n";
}

void BM_ListingRead(benchmark::State& state)
{
    const std::string text = DisplacementListing(static_cast<int>(state.range(0)));
    for (auto _ : state) KelBench::KeepBest(gTimings.listing, [&] {
        std::istringstream in(text);
        KTools::FemResults results;
        ReadAnsysListResults(in, results);
        benchmark::DoNotOptimize(results);
    });
}
BENCHMARK(BM_ListingRead)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The results store alone: as many displacement vectors as the listing holds, stored under
// their node ids. The part of the listing read that no parsing can save.
void BM_ListingStoreOnly(benchmark::State& state)
{
    const int nodes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        KTools::FemResults results;
        for (int k = 1; k <= nodes; ++k)
            results.AddVector(k, 0, KTools::FemResults::kDisplacement, KTools::Vec3D(1e-3 * k, -2e-3, 3e-4),
                              KTools::ResultsId{1, 0});
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK(BM_ListingStoreOnly)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ListingBaseline(benchmark::State& state)
{
    const std::string text = DisplacementListing(static_cast<int>(state.range(0)));
    for (auto _ : state) KelBench::KeepBest(gTimings.baseline, [&] {
        std::istringstream in(text);
        std::string line;
        std::vector<double> values;
        while (std::getline(in, line)) {
            const char* p = line.data();
            const char* end = p + line.size();
            while (p < end) {
                while (p < end && *p == ' ') ++p;
                double v = 0;
                const auto r = std::from_chars(p, end, v);
                if (r.ec != std::errc()) break;
                values.push_back(v);
                p = r.ptr;
            }
        }
        benchmark::DoNotOptimize(values.data());
    });
}
BENCHMARK(BM_ListingBaseline)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
