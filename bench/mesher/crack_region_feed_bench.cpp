// Feeding a ten-node tetrahedron block into a crack region (every node, then every element, with
// its faces into the boundary finder and its edges into the mid-side map), at about 10^5, 2x10^5,
// 10^6 and 2x10^6 nodes, numbered corners first (as gmsh numbers), mid-side nodes first and at
// random. The baseline in the same run sorts the sorted corner keys of all element faces. The
// boundary finder's Run and the topology load after the feed are timed too, with the bytes the
// loaded topology holds per node. At exit the ratios are printed for the feed and for the
// topology load: time / baseline per size and numbering, the spread of the three numberings at
// each size and the growth of each numbering's time when the model doubles.
//
// KEL_BENCH_FEED_CELLS (a comma list of cells per side, default "23,29,50,63") picks the sizes;
// KEL_BENCH_FEED_ONLY=1 leaves out Run and the topology load (for the peak memory of the feed).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/goal_line.hpp"
#include "msh3d/remesh/crack_region.hpp"
#include "testsupport/fem/topology_test_grids.hpp"

namespace {

using KelTest::Tet10Numbering;

const char* const kNumberingNames[3] = {"corners first", "mid-sides first", "shuffled"};

// One mesh at a time: the largest would not leave room for three.
const KelTest::TestMesh& Mesh(int cells, int numbering)
{
    static std::pair<int, int> held{-1, -1};
    static KelTest::TestMesh mesh;
    if (held != std::pair<int, int>{cells, numbering}) {
        mesh = KelTest::TestMesh();
        mesh = KelTest::Tet10Grid(cells, cells, cells, static_cast<Tet10Numbering>(numbering));
        held = {cells, numbering};
    }
    return mesh;
}

// Bytes held by the allocator (heap and mapped blocks; glibc).
double AllocatedBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

struct Timings {
    std::map<int, int> nodes;                       // cells -> node count
    std::map<std::pair<int, int>, double> feed;     // (cells, numbering) -> seconds
    std::map<std::pair<int, int>, double> topology; // (cells, numbering) -> seconds of LoadTopology
    std::map<int, double> baseline;                 // cells -> seconds

    // Per size: each numbering's time and its ratio to the baseline, and the spread of the three;
    // then each numbering's growth when the model doubles.
    void Print(const char* title, const std::map<std::pair<int, int>, double>& times)
    {
        if (times.empty()) return;
        std::printf("\n%s, time / baseline (sort of the faces' sorted corner keys):\n", title);
        std::printf("%10s %12s %16s %16s %12s %8s\n", "nodes", "baseline s", kNumberingNames[0], kNumberingNames[1],
                    kNumberingNames[2], "spread");
        std::vector<std::pair<int, double>> spreads;  // nodes, slowest / fastest numbering
        for (const auto& [cells, base] : baseline) {
            std::printf("%10d %12.3f", nodes[cells], base);
            double lo = 0.0, hi = 0.0;
            for (int numbering = 0; numbering < 3; ++numbering) {
                const auto it = times.find({cells, numbering});
                if (it == times.end()) {
                    std::printf(" %16s", "-");
                    continue;
                }
                std::printf(" %9.3f (%4.1fx)", it->second, it->second / base);
                lo = lo == 0.0 ? it->second : std::min(lo, it->second);
                hi = std::max(hi, it->second);
            }
            std::printf(" %7.2fx\n", lo > 0.0 ? hi / lo : 0.0);
            if (lo > 0.0) spreads.push_back({nodes[cells], hi / lo});
        }
        for (const auto& [count, spread] : spreads)
            KelBench::PrintGoalLine(std::to_string(count) + " nodes: slowest / fastest numbering", spread,
                                    KelBench::AtMost(1.5));
        // Doubling: consecutive sizes whose node counts are within 10 % of a factor two.
        for (auto a = nodes.begin(); a != nodes.end(); ++a) {
            for (auto b = std::next(a); b != nodes.end(); ++b) {
                const double factor = double(b->second) / double(a->second);
                if (factor < 1.8 || factor > 2.2) continue;
                for (int numbering = 0; numbering < 3; ++numbering) {
                    const auto ta = times.find({a->first, numbering}), tb = times.find({b->first, numbering});
                    if (ta == times.end() || tb == times.end()) continue;
                    char name[128];
                    std::snprintf(name, sizeof name, "%d -> %d nodes (x%.2f), %s: time growth", a->second, b->second,
                                  factor, kNumberingNames[numbering]);
                    KelBench::PrintGoalLine(name, tb->second / ta->second, KelBench::AtMost(2.3));
                }
            }
        }
    }
    ~Timings()
    {
        Print("Crack region feed of C3D10 blocks", feed);
        Print("Topology load after the feed (LoadTopology)", topology);
    }
} gTimings;

void CrackRegionFeed(benchmark::State& state, int cells, int numbering)
{
    const KelTest::TestMesh& mesh = Mesh(cells, numbering);
    const int nodeCount = int(mesh.coords.size()) - 1;
    double best = 0.0, run = 0.0, topology = 0.0, bestTopology = 0.0, grown = 0.0, topologyGrown = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = AllocatedBytes();
        auto region = std::make_unique<Msh3D::CrackRegion3D>();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int id = 1; id <= nodeCount; ++id) region->AddNode(id, mesh.coords[std::size_t(id)], false);
        Msh3D::CrackRegion3D::ElemRecord record;
        record.shape = Msh3D::CrackRegion3D::TET;
        record.order = 1;
        record.region = 1;
        for (const KelTest::TestElement& e : mesh.elements) {
            record.id = e.id;
            std::copy(e.nodes.begin(), e.nodes.end(), record.nodes);
            region->AddElem(record);
        }
        const double seconds = Seconds(start);
        state.PauseTiming();
        grown = AllocatedBytes() - before;
        best = best == 0.0 ? seconds : std::min(best, seconds);
        static const bool feedOnly = std::getenv("KEL_BENCH_FEED_ONLY") != nullptr;
        if (feedOnly) {
            region.reset();
            state.ResumeTiming();
            continue;
        }
        auto t = std::chrono::steady_clock::now();
        region->boundFinder.Run();
        run = Seconds(t);
        const double beforeTopology = AllocatedBytes();
        t = std::chrono::steady_clock::now();
        region->LoadTopology();
        topology = Seconds(t);
        topologyGrown = AllocatedBytes() - beforeTopology;
        bestTopology = bestTopology == 0.0 ? topology : std::min(bestTopology, topology);
        benchmark::DoNotOptimize(region->boundFinder.exteriorFaces.Count());
        region.reset();
        state.ResumeTiming();
    }
    gTimings.nodes[cells] = nodeCount;
    gTimings.feed[{cells, numbering}] = best;
    if (bestTopology > 0.0) gTimings.topology[{cells, numbering}] = bestTopology;
    state.SetLabel(kNumberingNames[numbering]);
    state.counters["nodes"] = nodeCount;
    state.counters["feed_bytes_per_node"] = grown / nodeCount;  // held by the region after the feed
    state.counters["run_s"] = run;
    state.counters["load_topology_s"] = bestTopology;
    state.counters["topology_bytes_per_node"] = topologyGrown / nodeCount;  // held by the loaded topology
}

void SortFaceKeysBaseline(benchmark::State& state, int cells)
{
    static const int kFaces[4][3] = {{0, 2, 1}, {1, 2, 3}, {2, 0, 3}, {0, 1, 3}};
    const KelTest::TestMesh& mesh = Mesh(cells, int(Tet10Numbering::CornersFirst));
    double best = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::array<int, 3>> keys;
        keys.reserve(mesh.elements.size() * 4);
        for (const KelTest::TestElement& e : mesh.elements)
            for (const auto& f : kFaces) {
                std::array<int, 3> k = {e.nodes[f[0]], e.nodes[f[1]], e.nodes[f[2]]};
                std::sort(k.begin(), k.end());
                keys.push_back(k);
            }
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
        const double seconds = Seconds(start);
        best = best == 0.0 ? seconds : std::min(best, seconds);
    }
    gTimings.nodes[cells] = int(mesh.coords.size()) - 1;
    gTimings.baseline[cells] = best;
}

std::vector<int> CellCounts()
{
    const char* text = std::getenv("KEL_BENCH_FEED_CELLS");
    std::string list = text != nullptr && *text != '\0' ? text : "23,29,50,63";
    std::vector<int> cells;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = std::min(list.find(',', at), list.size());
        const int n = std::atoi(list.substr(at, end - at).c_str());
        if (n > 0) cells.push_back(n);
        at = end + 1;
    }
    return cells;
}

// Per size: the baseline and the three numberings one after another, so each mesh is built once
// for the baseline and the corners-first feed.
const bool kRegistered = [] {
    for (const int cells : CellCounts()) {
        const std::string size = std::to_string(cells);
        benchmark::RegisterBenchmark(("SortFaceKeysBaseline/" + size).c_str(), SortFaceKeysBaseline, cells)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
        for (int numbering = 0; numbering < 3; ++numbering)
            benchmark::RegisterBenchmark(("CrackRegionFeed/" + size + "/" + std::to_string(numbering)).c_str(),
                                         CrackRegionFeed, cells, numbering)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(2);
    }
    return true;
}();

}  // namespace
