// Showing a large model: the exterior faces of a brick block (SurfaceFaces) at 50^3 and 100^3
// elements, against a baseline in the same run that sorts the face keys of every element and
// counts those met once. The time per element should stay flat from one size to the next.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

#include "bench/goal_line.hpp"
#include "gui/results/models/views/surface_faces.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/fem/topology_test_grids.hpp"

namespace {

// One mesh is kept at a time and the returned reference points to it, so a call with another size
// overwrites what earlier references see.
const KelTest::TestMesh& Block(int cells)
{
    static KelTest::TestMesh mesh;
    static int made = 0;
    if (made != cells) {
        mesh = KelTest::HexGrid(cells, cells, cells);
        made = cells;
    }
    return mesh;
}

KTools::FemModel Model(const KelTest::TestMesh& mesh)
{
    KTools::FemModel model;
    // The index in coords serves as the node id, so slot 0 is passed over and ids start at 1.
    for (std::size_t id = 1; id < mesh.coords.size(); ++id) {
        KTools::FemModel::Node node;
        node.id = static_cast<int>(id);
        node.position = mesh.coords[id];
        model.nodes.Insert(node.id, node);
    }
    for (const auto& e : mesh.elements) {
        KTools::FemModel::Elem elem;
        elem.id = e.id;
        elem.type = KTools::FemModel::kBrick8;
        elem.section = 1;
        for (int n : e.nodes) elem.nodes.Append(n);
        model.elems.Insert(elem.id, elem);
    }
    return model;
}

void SurfaceFacesOfBlock(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    const KTools::FemModel model = Model(Block(cells));
    int faces = 0;
    const KelBench::IterationTime timer(state, KelBench::RunName(__func__, state.range(0)));
    for (auto _ : state) {
        const SurfaceFaces surface = SurfaceFaces::FromModel(model);
        faces = surface.Faces().Count();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = faces;  // 6 n^2
    // The rate flag multiplies the count by the iterations and divides by the time; kInvert turns
    // that into seconds per element. For example, 10^6 elements in 0.5 s give 5e-7.
    state.counters["per_element"] =
        benchmark::Counter(static_cast<double>(model.elems.Count()), benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
}

void SortedFaceKeysBaseline(benchmark::State& state)
{
    // Corner numbers carry one bit per axis, so a row holds the four corners that agree in one
    // bit: {1, 5, 7, 3} are those with bit 0 set. The table relies on the element's nodes coming
    // in that order.
    static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                     {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    const KelTest::TestMesh& mesh = Block(static_cast<int>(state.range(0)));
    std::size_t boundary = 0;
    const KelBench::IterationTime timer(state, KelBench::RunName(__func__, state.range(0)));
    for (auto _ : state) {
        std::vector<std::array<int, 4>> keys;
        keys.reserve(mesh.elements.size() * 6);
        for (const auto& e : mesh.elements)
            for (const auto& f : kFaces) {
                std::array<int, 4> k = {e.nodes[f[0]], e.nodes[f[1]], e.nodes[f[2]], e.nodes[f[3]]};
                // Two bricks that share a face may list its corners in different orders; sorted,
                // both give the same key. Without this, inner faces would be counted as boundary.
                std::sort(k.begin(), k.end());
                keys.push_back(k);
            }
        std::sort(keys.begin(), keys.end());
        boundary = 0;
        // Equal keys are neighbours after the sort, so [i, j) is the run of one face and its
        // length tells how many bricks have it. At 50^3 the 750,000 keys form 15,000 runs of one
        // and 367,500 pairs.
        for (std::size_t i = 0; i < keys.size();) {
            std::size_t j = i + 1;
            while (j < keys.size() && keys[j] == keys[i]) ++j;
            if (j - i == 1) ++boundary;
            i = j;
        }
        benchmark::DoNotOptimize(boundary);
    }
    state.counters["faces"] = static_cast<double>(boundary);
    state.counters["per_element"] =
        benchmark::Counter(static_cast<double>(mesh.elements.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                                          benchmark::Counter::kInvert);
}

}  // namespace

// Run in this order, the sizes alternate 50, 100, 50, 100, so Block makes a new mesh before each
// run, outside the measured loop.
BENCHMARK(SurfaceFacesOfBlock)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SortedFaceKeysBaseline)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);
