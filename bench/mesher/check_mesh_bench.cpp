// Mesh checks: nodes near exterior faces, every exterior node against every exterior triangle
// and with the nodes taken from a point search tree per triangle (same findings), on a
// structured tetrahedral block; printed per exterior triangle. Build with -DKEL_BENCH=ON.
#include <benchmark/benchmark.h>

#include "bench/goal_line.hpp"
#include "ktools/fem/fem_model.hpp"
#include "mesh_common/check_mesh.hpp"

namespace {

// n x n x n cells, six tetrahedra each (Kuhn split), unit cell size.
KTools::FemModel Block(int n)
{
    KTools::FemModel model;
    auto id = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) model.AddNode(id(i, j, k), KTools::Vec3D(i, j, k), 0);
    static const int kuhn[6][4] = {{0, 1, 3, 7}, {0, 1, 5, 7}, {0, 2, 3, 7}, {0, 2, 6, 7}, {0, 4, 5, 7}, {0, 4, 6, 7}};
    int e = 1;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                int c[8];
                for (int b = 0; b < 8; ++b) c[b] = id(i + (b & 1), j + ((b >> 1) & 1), k + ((b >> 2) & 1));
                for (const auto& t : kuhn) {
                    KTools::List<int> nodes{c[t[0]], c[t[1]], c[t[2]], c[t[3]]};
                    model.AddElem(e++, 1, KTools::FemModel::kTet4, nodes);
                }
            }
    return model;
}

void NearFaces(benchmark::State& state, bool byTree)
{
    const KTools::FemModel model = Block(static_cast<int>(state.range(0)));
    const char* name = byTree ? "BM_NodesNearFacesByTree" : "BM_NodesNearFacesEveryPair";
    const KelBench::IterationTime timer(state, KelBench::RunName(name, state.range(0)));
    for (auto _ : state) {
        CheckMesh check(model);
        check.nearFacesByTree = byTree;
        KTools::List<int> elems, nodes;
        benchmark::DoNotOptimize(check.Run(CheckMesh::kAspectRatio, elems, nodes));
    }
}

void BM_NodesNearFacesEveryPair(benchmark::State& state) { NearFaces(state, false); }
void BM_NodesNearFacesByTree(benchmark::State& state) { NearFaces(state, true); }

BENCHMARK(BM_NodesNearFacesEveryPair)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodesNearFacesByTree)->Arg(8)->Arg(16)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
