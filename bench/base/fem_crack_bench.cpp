// FemModel::ConvertToQuadratic on up to 10^6 linear tetrahedra (a cube grid, six tetrahedra per
// cube, one plane of front nodes, one node set) and FemModel::BuildCrackFaceTable on up to 10^5
// crack-face pairs (two layers of bricks with separate nodes, every bottom top face paired with
// the top bottom face above it). Each reports its complexity over the sizes: the goal is n log n
// or better (the operations are linear, every edge and face found by hashing).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "bench/goal_line.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

// The best seconds per call at each size; at exit, the growth exponent of the time from the
// smallest to the largest size beside that of n log n over the same sizes (the goal: no steeper).
struct Growth {
    const char* name;
    std::map<long long, double> seconds;
    ~Growth()
    {
        if (seconds.size() < 2) return;
        const double n0 = double(seconds.begin()->first), n1 = double(seconds.rbegin()->first);
        const double measured = std::log(seconds.rbegin()->second / seconds.begin()->second) / std::log(n1 / n0);
        const double nLogN = std::log(n1 * std::log(n1) / (n0 * std::log(n0))) / std::log(n1 / n0);
        char label[160];
        std::snprintf(label, sizeof label, "%s, time growth exponent from n = %.0f to %.0f (n log n: %.3f)", name, n0,
                      n1, nLogN);
        KelBench::PrintGoalLine(label, measured, KelBench::AtMost(nLogN));
    }
    template <class F>
    void Time(long long n, F&& call)
    {
        const auto start = std::chrono::steady_clock::now();
        call();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto it = seconds.find(n);
        if (it == seconds.end() || s < it->second) seconds[n] = s;
    }
};
Growth gConvertGrowth{"ConvertToQuadratic", {}};
Growth gCrackFaceGrowth{"BuildCrackFaceTable", {}};

// The six tetrahedra of a cube around its diagonal from corner 0 to corner 7 (corner bits: x 1,
// y 2, z 4).
constexpr int kCubeTets[6][4] = {{0, 1, 3, 7}, {0, 3, 2, 7}, {0, 2, 6, 7},
                                 {0, 6, 4, 7}, {0, 4, 5, 7}, {0, 5, 1, 7}};

// An n x n x n grid of unit cubes split into 6 n^3 linear tetrahedra; the nodes of the plane
// x = n / 2 are front nodes, the nodes of the face z = 0 a node set.
void BuildTetGrid(FemModel& model, int n)
{
    const int points = n + 1;
    auto id = [points](int i, int j, int k) { return 1 + i + points * (j + points * k); };
    KTools::FemModel::IdSet* base = model.GetOrAddNodeSet("base");
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                FemModel::Node* node = model.AddNode(id(i, j, k), Vec3D(i, j, k), 0);
                if (2 * i == n) FemModel::SetIntValue(node->values.Ensure(), FemModel::kFrontNodeValueName, 1);
                if (k == 0) base->AddId(id(i, j, k));
            }
    int elemId = 1;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                int corner[8];
                for (int c = 0; c < 8; ++c) corner[c] = id(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1));
                for (const auto& tet : kCubeTets)
                    model.AddElem(elemId++, 1, FemModel::kTet4,
                                  List<int>{corner[tet[0]], corner[tet[1]], corner[tet[2]], corner[tet[3]]});
            }
}

void BM_ConvertToQuadratic(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<FemModel>();
        BuildTetGrid(*model, n);
        state.ResumeTiming();
        gConvertGrowth.Time(6LL * n * n * n, [&] { model->ConvertToQuadratic(); });
        benchmark::DoNotOptimize(model->nodes.Count());
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(6LL * n * n * n);
    state.counters["tetrahedra"] = 6.0 * n * n * n;
}
// 6 n^3 = 10^4, 10^5 and 10^6 tetrahedra (998,250 for n = 55).
BENCHMARK(BM_ConvertToQuadratic)->Arg(12)->Arg(26)->Arg(55)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

// m x m crack-face pairs between two layers of 8-node bricks that share no node.
void BuildCrackedSlab(FemModel& model, int m)
{
    const int points = m + 1;
    auto id = [points](int layer, int i, int j, int k) { return 1 + i + points * (j + points * (k + 2 * layer)); };
    for (int layer = 0; layer < 2; ++layer)
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j <= m; ++j)
                for (int i = 0; i <= m; ++i) model.AddNode(id(layer, i, j, k), Vec3D(i, j, layer + k), 0);
    KTools::FemModel::IdSet* front = model.GetOrAddNodeSet(FemModel::kAllFrontNodesName);
    for (int j = 0; j <= m; ++j) front->AddId(id(0, m, j, 1));
    KTools::FemModel::IdSet* faces = model.NewSurfSet(FemModel::kAllCrackFacesName);
    int elemId = 1;
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i) {
            int keys[2];
            for (int layer = 0; layer < 2; ++layer) {
                List<int> nodes;
                // Corner bits: x highest, z lowest.
                for (int c = 0; c < 8; ++c)
                    nodes.Append(id(layer, i + ((c >> 2) & 1), j + ((c >> 1) & 1), c & 1));
                model.AddElem(elemId, 1, FemModel::kBrick8, nodes);
                keys[layer] = FemModel::FaceKey(elemId, layer == 0 ? 5 : 4);
                ++elemId;
            }
            faces->AddIdValue(keys[0], keys[1]);
        }
}

void BM_BuildCrackFaceTable(benchmark::State& state)
{
    const int m = static_cast<int>(state.range(0));
    FemModel model;
    BuildCrackedSlab(model, m);
    for (auto _ : state) {
        gCrackFaceGrowth.Time(static_cast<long long>(m) * m, [&] { model.BuildCrackFaceTable(); });
        benchmark::DoNotOptimize(model.crackFaces.Count());
    }
    state.SetComplexityN(static_cast<long long>(m) * m);
    state.counters["crack_faces"] = static_cast<double>(m) * m;
}
// m^2 = 10^3, 10^4 and 10^5 crack faces (99,856 for m = 316), each with its mate.
BENCHMARK(BM_BuildCrackFaceTable)->Arg(32)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

}  // namespace
