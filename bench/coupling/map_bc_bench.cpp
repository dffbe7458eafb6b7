// MapBc::MapNodalTables on a pair of 2 x 10^5-element blocks (8-node bricks carried onto 4-node
// tetrahedra of the same box) against a brute-force containing-element scan over every old
// element for a sample of 5 x 10^3 new nodes; both must give the same values. Reports nodes per
// second for each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/goal_line.hpp"
#include "coupling/map_bc/map_bc.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/id_set.hpp"

namespace {

using KTools::FemModel;
using KTools::FemModelTools;
using KTools::List;
using KTools::Vec3D;

// Builds two meshes of the unit box, gives the old one a linear nodal field behind a temperature
// condition, and times how fast that field reaches the new nodes. MakeBlock makes each mesh, and
// Pair adds the field and the condition to the old one. The benchmark lets the mapper fill the new
// model's table first, because the scan then checks each sampled value against it. Both sides work
// on set 0 and its table 0, so that slot must be filled before it is read.
constexpr int kSample = 5000;

// Linear on purpose of the comparison: brick and tetrahedron shape functions reproduce a linear
// field exactly, so a point on a shared face gets the same value from either neighbour. Over the
// box it runs from 1.0 at (0, 1, 0) to 4.5 at (1, 0, 1).
double Field(const Vec3D& p) { return 3.0 + p.x - 2.0 * p.y + 0.5 * p.z; }

// Ids start at 1 and x varies fastest. With nx = ny = 32, node (1, 2, 3) gets 1 + 1 + 33 * (2 + 33
// * 3) = 3335.
int GridId(int i, int j, int k, int nx, int ny) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); }

// The box [0, 1]^3 as a grid of nodes; bricks 100 x 50 x 40 or tetrahedra 6 x 32 x 32 x 33.
std::unique_ptr<FemModel> MakeBlock(bool bricks)
{
    const int nx = bricks ? 100 : 32, ny = bricks ? 50 : 32, nz = bricks ? 40 : 33;
    auto model = std::make_unique<FemModel>();
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                model->AddNode(GridId(i, j, k, nx, ny), Vec3D(double(i) / nx, double(j) / ny, double(k) / nz), 0);
    int elemId = 0;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                auto corner = [&](int bx, int by, int bz) { return GridId(i + bx, j + by, k + bz, nx, ny); };
                if (bricks) {
                    List<int> nodes;
                    // Bit 2 of b steps x, bit 1 steps y and bit 0 steps z, so b = 1 is corner (0,
                    // 0, 1) and b = 4 is (1, 0, 0).
                    for (int b = 0; b < 8; ++b) nodes.Append(corner((b >> 2) & 1, (b >> 1) & 1, b & 1));
                    model->AddElem(++elemId, 1, FemModel::kBrick8, nodes);
                    continue;
                }
                static constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
                // Each tetrahedron walks from corner (0, 0, 0) to (1, 1, 1), one axis at a time in
                // its own order. The six share that diagonal and fill the cell, and since every
                // cell is cut alike, the triangles on a face between two cells match.
                for (const auto& order : kOrders) {
                    int bits[3] = {0, 0, 0};
                    int path[4] = {corner(0, 0, 0), 0, 0, 0};
                    for (int s = 0; s < 3; ++s) {
                        bits[order[s]] = 1;
                        path[s + 1] = corner(bits[0], bits[1], bits[2]);
                    }
                    const Vec3D p[4] = {model->FindNode(path[0])->position, model->FindNode(path[1])->position,
                                        model->FindNode(path[2])->position, model->FindNode(path[3])->position};
                    // Keeps the node order of every tetrahedron in one orientation. Order {0, 1,
                    // 2} gives a negative triple product and is swapped, {0, 2, 1} gives a
                    // positive one and stays.
                    if ((p[0] - p[3]).Dot((p[1] - p[3]).Cross(p[2] - p[3])) < 0.0) std::swap(path[0], path[1]);
                    model->AddElem(++elemId, 1, FemModel::kTet4, List<int>{path[0], path[1], path[2], path[3]});
                }
            }
    model->GetOrAddNodeSet(FemModel::kAllNodesSetName);
    return model;
}

struct Pair {
    std::unique_ptr<FemModel> oldModel = MakeBlock(true);
    std::unique_ptr<FemModel> newModel = MakeBlock(false);
    Pair()
    {
        // The members are initialised before this body runs, so the old block is complete here.
        FemModel::IdSet* all = oldModel->FindNodeSetById(0);
        all->valueTables.AppendDefault();
        for (auto it = oldModel->nodes.Begin(); it.Valid(); it.Next())
            all->valueTables[0].Insert(it.Key(), Field(it.Value().position));
        FemModel::BoundCond* temp = oldModel->AddBoundCond(FemModel::BoundCond::kTempTable,
                                                           FemModel::BoundCond::kTargetNodeSet, 0);
        temp->hasTable = 1;
        // Ties the condition to the table filled above, valueTables[0] of its target set.
        temp->tableIndex = 0;
    }
};

// The value at p from the first old element whose natural point is inside, every element's box
// tried in turn.
double BruteForce(const std::vector<FemModelTools::ElemInfo>& elems, const KTools::Dict<int, double>& values,
                  const Vec3D& p)
{
    for (const FemModelTools::ElemInfo& info : elems) {
        // A cheap reject before the costlier natural coordinates; the 1e-9 slack keeps points that
        // lie on a box face from being lost to rounding.
        if (p.x < info.boxMin.x - 1e-9 || p.x > info.boxMax.x + 1e-9 || p.y < info.boxMin.y - 1e-9 ||
            p.y > info.boxMax.y + 1e-9 || p.z < info.boxMin.z - 1e-9 || p.z > info.boxMax.z + 1e-9)
            continue;
        Vec3D nat;
        if (!FemModelTools::GetNaturalCoords(info, p, nat) || !info.elemClass->IsInside(nat, 0.001)) continue;
        double N[20];
        const int n = info.elemClass->ShapeFunctions(nat, N);
        double value = 0.0;
        // Lookup is dereferenced directly, so every node of every element needs an entry in
        // values; Pair inserts one for each old node.
        for (int i = 0; i < n; ++i) value += N[i] * *values.Lookup(info.nodes[i]);
        return value;
    }
    throw std::runtime_error("no containing element");
}

void BM_MapNodalTables(benchmark::State& state)
{
    Pair pair;
    double mapped = 0.0, scanned = 0.0, mapSeconds = 0.0, scanSeconds = 0.0;
    for (auto _ : state) {
        // Empties the tables outside the timed span, so that table 0 read below is the one this
        // pass produced.
        pair.newModel->FindNodeSetById(0)->valueTables.Clear();
        auto t0 = std::chrono::steady_clock::now();
        {
            // The inner scope ends the mapper's life before t1, so the mapped rate also pays for
            // its construction, the definition transfer and its destruction.
            KTools::MapBc mapper(pair.oldModel.get(), pair.newModel.get());
            mapper.TransferDefinitions();
            mapper.MapNodalTables();
        }
        auto t1 = std::chrono::steady_clock::now();
        const KTools::Dict<int, double>& table = pair.newModel->FindNodeSetById(0)->valueTables[0];
        mapped += table.Count();
        mapSeconds += std::chrono::duration<double>(t1 - t0).count();

        FemModelTools tools(pair.oldModel.get());
        std::vector<FemModelTools::ElemInfo> elems;
        // Element data is gathered before the clock restarts, so the scan's rate leaves out this
        // preparation.
        for (auto it = pair.oldModel->elems.Begin(); it.Valid(); it.Next()) elems.push_back(tools.GetElemInfo(it.Key()));
        const KTools::Dict<int, double>& oldValues = pair.oldModel->FindNodeSetById(0)->valueTables[0];
        // Spreads the sample over the mesh: 33 * 33 * 34 = 37026 nodes give 37026 / 5000 = 7, so
        // every seventh node is taken until 5000 are done. The new mesh must hold at least kSample
        // nodes, or the stride becomes 0 and the modulo below is invalid.
        const int stride = pair.newModel->nodes.Count() / kSample;
        int index = 0, sampled = 0;
        t0 = std::chrono::steady_clock::now();
        for (auto it = pair.newModel->nodes.Begin(); it.Valid() && sampled < kSample; it.Next(), ++index) {
            if (index % stride != 0) continue;
            const double brute = BruteForce(elems, oldValues, it.Value().position);
            if (std::abs(brute - *table.Lookup(it.Key())) > 1e-9) throw std::runtime_error("values differ");
            ++sampled;
        }
        t1 = std::chrono::steady_clock::now();
        scanned += sampled;
        scanSeconds += std::chrono::duration<double>(t1 - t0).count();
    }
    state.counters["mapped_nodes_per_s"] = mapped / mapSeconds;
    state.counters["brute_force_nodes_per_s"] = scanned / scanSeconds;
    // A ratio of nodes per second, which is needed because the mapper handles all new nodes and
    // the scan only the sample.
    state.counters["speedup"] = (mapped / mapSeconds) / (scanned / scanSeconds);
    KelBench::ReportAtExit(std::string(__func__) + " speed-up over the brute-force scan", state.counters["speedup"],
                           KelBench::NoGoal());
}
BENCHMARK(BM_MapNodalTables)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
