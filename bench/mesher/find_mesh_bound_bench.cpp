// Feeding a brick block of 10^6 elements into the mesh boundary finder and finding its boundary,
// against a baseline that sorts the face keys of every element and keeps those met once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

#include "bench/goal_line.hpp"
#include "msh3d/region/find_mesh_bound.hpp"
#include "testsupport/fem/topology_test_grids.hpp"

namespace {

// With n cells a side the bricks give 6 n^3 face keys, and 6 n^2 faces lie outside: at 100 that is
// 6000000 keys, 60000 of them met once.
constexpr int kCells = 100;  // 100^3 bricks

const KelTest::TestMesh& Block()
{
    // Built on the first call and shared; both benchmarks fetch it before their loops, so no timed
    // pass builds the grid.
    static const KelTest::TestMesh mesh = KelTest::HexGrid(kCells, kCells, kCells);
    return mesh;
}

void FindMeshBoundFeedAndRun(benchmark::State& state)
{
    const KelTest::TestMesh& mesh = Block();
    const KelBench::IterationTime timer(state, std::string(__func__));
    for (auto _ : state) {
        Msh3D::FindMeshBound finder(nullptr);
        for (const auto& e : mesh.elements) finder.AddBrick(e.id, 1, e.nodes.data());
        finder.Run();
        benchmark::DoNotOptimize(finder.exteriorFaces.Count());
    }
}

void SortAndUniqueBaseline(benchmark::State& state)
{
    // Corner numbers read as three bits, and each row holds one bit fixed: {4, 6, 7, 5} are the
    // corners with bit 2 set.
    static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    const KelTest::TestMesh& mesh = Block();
    const KelBench::IterationTime timer(state, std::string(__func__));
    for (auto _ : state) {
        std::vector<std::array<int, 4>> keys;
        keys.reserve(mesh.elements.size() * 6);
        for (const auto& e : mesh.elements)
            for (const auto& f : kFaces) {
                std::array<int, 4> k = {e.nodes[f[0]], e.nodes[f[1]], e.nodes[f[2]], e.nodes[f[3]]};
                // Neighbouring bricks list a shared face in different corner orders; sorted node
                // ids give both the same key.
                std::sort(k.begin(), k.end());
                keys.push_back(k);
            }
        std::sort(keys.begin(), keys.end());
        std::size_t boundary = 0;
        // Equal keys are adjacent after the sort: i starts a run and j ends it, and an inner face
        // makes a run of two.
        for (std::size_t i = 0; i < keys.size();) {
            std::size_t j = i + 1;
            while (j < keys.size() && keys[j] == keys[i]) ++j;
            if (j - i == 1) ++boundary;
            i = j;
        }
        benchmark::DoNotOptimize(boundary);
    }
}

}  // namespace

BENCHMARK(FindMeshBoundFeedAndRun)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SortAndUniqueBaseline)->Unit(benchmark::kMillisecond)->Iterations(1);
