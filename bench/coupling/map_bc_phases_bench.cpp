// The three mapper phases after a remesh (TransferDefinitions, MapBoundarySets, MapNodalTables)
// on a block pair: 8-node bricks carrying a fixed bottom, a pressure surface on the top, a node
// set along one edge, a point force on a corner and a nodal-force side, remeshed as 4-node
// tetrahedra at another density. Times each phase; the small pair's mapped sets are checked
// against the geometry (which new nodes and faces lie where) before anything is timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <memory>
#include <set>
#include <stdexcept>

#include "bench/goal_line.hpp"
#include "bench/coupling/map_bc_bench_loads.hpp"
#include "coupling/map_bc/map_bc.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::FemModelTools;
using KTools::List;
using KTools::Vec3D;
using BC = FemModel::BoundCond;

// Builds a loaded brick model and a bare tetrahedral one, runs the mapper from the first to the
// second, and reports the seconds spent in each phase. MakeOld places sets and conditions by
// testing node positions, and Check applies the same position tests to the new mesh, so the
// expected sets never come from the mapper. RunPhases keeps the phases in a fixed order on one
// mapper, as they share its state and the new model. Each pass works on a fresh copy of the new
// mesh, while the old model is built once and reused.
int GridId(int i, int j, int k, int nx, int ny) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); }

// The box [0, 1]^3 as bricks nx x ny x nz or as six tetrahedra per cell; ids from idBase.
std::unique_ptr<FemModel> MakeBlock(bool bricks, int nx, int ny, int nz, int idBase)
{
    // Nodes go in before elements because the tetrahedra look up their corner positions while
    // being built.
    auto model = std::make_unique<FemModel>();
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                model->AddNode(idBase + GridId(i, j, k, nx, ny), Vec3D(double(i) / nx, double(j) / ny, double(k) / nz), 0);
    // Elements are numbered from idBase + 1, as the nodes are. With base 10000000 the new mesh
    // shares no id with the old one, so a set still holding old ids cannot match the new geometry.
    int elemId = idBase;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                auto corner = [&](int bx, int by, int bz) { return idBase + GridId(i + bx, j + by, k + bz, nx, ny); };
                if (bricks) {
                    List<int> nodes;
                    for (int b = 0; b < 8; ++b) nodes.Append(corner((b >> 2) & 1, (b >> 1) & 1, b & 1));
                    model->AddElem(++elemId, 1, FemModel::kBrick8, nodes);
                    continue;
                }
                static constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
                for (const auto& order : kOrders) {
                    int bits[3] = {0, 0, 0};
                    int path[4] = {corner(0, 0, 0), 0, 0, 0};
                    for (int s = 0; s < 3; ++s) {
                        bits[order[s]] = 1;
                        path[s + 1] = corner(bits[0], bits[1], bits[2]);
                    }
                    const Vec3D p[4] = {model->FindNode(path[0])->position, model->FindNode(path[1])->position,
                                        model->FindNode(path[2])->position, model->FindNode(path[3])->position};
                    // A negative triple product means the opposite orientation, and swapping two
                    // nodes reverses it. This happens for the three orders that are even
                    // permutations of the axes.
                    if ((p[0] - p[3]).Dot((p[1] - p[3]).Cross(p[2] - p[3])) < 0.0) std::swap(path[0], path[1]);
                    model->AddElem(++elemId, 1, FemModel::kTet4, List<int>{path[0], path[1], path[2], path[3]});
                }
            }
    return model;
}

// Takes the keys of faceSpacing as the exterior faces and ignores the spacings themselves. A face
// counts only if all its nodes satisfy pred, so a side face that merely touches the top along an
// edge is left out.
std::set<int> ExteriorFacesWhere(FemModel& model, bool (*pred)(const Vec3D&))
{
    FemModelTools tools(&model);
    Dict<int, double> nodeSpacing, faceSpacing;
    Dict<FemModelTools::EdgeId, double> edgeSpacing;
    tools.GetBoundarySpacing(nodeSpacing, faceSpacing, edgeSpacing);
    std::set<int> out;
    for (auto it = faceSpacing.Begin(); it.Valid(); it.Next()) {
        bool all = true;
        for (const int n : tools.GetFaceNodes(it.Key()).nodes) all = all && pred(model.FindNode(n)->position);
        if (all) out.insert(it.Key());
    }
    return out;
}

std::set<int> NodesWhere(const FemModel& model, bool (*pred)(const Vec3D&))
{
    std::set<int> out;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (pred(it.Value().position)) out.insert(it.Key());
    return out;
}

// Copies the ids into a std::set so that they compare directly with NodesWhere and
// ExteriorFacesWhere, whatever order the set stores them in.
std::set<int> Members(const FemModel::IdSet& set)
{
    List<int> ids;
    set.GetIds(ids, true);
    return std::set<int>(ids.begin(), ids.end());
}

using KelBench::AtBottom;
using KelBench::AtTop;
using KelBench::Condition;
using KelBench::OnAxis;
using KelBench::OnSide;

std::unique_ptr<FemModel> MakeOld(int nx, int ny, int nz)
{
    auto model = MakeBlock(true, nx, ny, nz, 0);
    FemModel::IdSet* fixed = model->GetOrAddNodeSet("fixed");
    for (const int n : NodesWhere(*model, AtBottom)) fixed->AddId(n);
    Condition(*model, BC::kDisp, BC::kTargetNodeSet, fixed->id, "FIX");
    FemModel::IdSet* axis = model->GetOrAddNodeSet("axis");
    for (const int n : NodesWhere(*model, OnAxis)) axis->AddId(n);
    Condition(*model, BC::kDisp, BC::kTargetNodeSet, axis->id, "AXIS");
    FemModel::IdSet* top = model->NewSurfSet("top");
    for (const int f : ExteriorFacesWhere(*model, AtTop)) top->AddId(f);
    Condition(*model, BC::kPress, BC::kTargetSurfSet, top->id, "PRESS");
    // The corner (1, 1, 1), which has the highest node id; for 25 x 20 x 10 that is 26 * 21 * 11 =
    // 6006. The bare GridId is right only because this block was made with idBase 0.
    Condition(*model, BC::kForce, BC::kTargetNode, GridId(nx, ny, nz, nx, ny), "TIP");
    FemModel::IdSet* side = model->GetOrAddNodeSet("side");
    side->valueTables.AppendDefault();
    // Shares a total force of 1 over the ny * nz equal faces at x = 1, a quarter of each face's
    // part per node. For 20 x 10 faces that is 0.25 / 200 = 0.00125.
    const double quarter = 0.25 / (ny * nz);
    FemModelTools tools(model.get());
    for (const int f : ExteriorFacesWhere(*model, OnSide))
        for (const int n : tools.GetFaceNodes(f).nodes) {
            side->AddId(n);
            // Neighbouring faces share nodes, so shares add up: in the small block a node inside
            // the side ends at 4 * 0.00125 = 0.005, one on an edge at 0.0025 and a corner at
            // 0.00125.
            if (double* held = side->valueTables[0].Lookup(n))
                *held += quarter;
            else
                side->valueTables[0].Insert(n, quarter);
        }
    // Condition points a force table at table 0 of the set, the one filled just above.
    Condition(*model, BC::kForceTable, BC::kTargetNodeSet, side->id, "SIDE");
    return model;
}

// Seconds per phase, for one run or summed over runs; the zero defaults let BM_MapPhases start
// adding at once.
struct Times {
    double transfer = 0.0;
    double sets = 0.0;
    double tables = 0.0;
};

Times RunPhases(FemModel& oldModel, FemModel& newModel)
{
    Times t;
    // Constructed before the first clock reading and destroyed after the last, so neither cost
    // falls in a phase. Each inner reading ends one phase and starts the next.
    KTools::MapBc mapper(&oldModel, &newModel);
    auto t0 = std::chrono::steady_clock::now();
    mapper.TransferDefinitions();
    auto t1 = std::chrono::steady_clock::now();
    mapper.MapBoundarySets(Dict<int, int>(), Vec3D());
    auto t2 = std::chrono::steady_clock::now();
    mapper.MapNodalTables();
    auto t3 = std::chrono::steady_clock::now();
    t.transfer = std::chrono::duration<double>(t1 - t0).count();
    t.sets = std::chrono::duration<double>(t2 - t1).count();
    t.tables = std::chrono::duration<double>(t3 - t2).count();
    return t;
}

// Throws on the first mismatch. Sets must match the geometry exactly, with no node or face missing
// or extra.
void Check(const FemModel& oldModel, FemModel& newModel)
{
    if (Members(*newModel.FindNodeSet("fixed")) != NodesWhere(newModel, AtBottom)) throw std::runtime_error("fixed set");
    if (Members(*newModel.FindNodeSet("axis")) != NodesWhere(newModel, OnAxis)) throw std::runtime_error("axis set");
    {
        // Surface sets are reached in two steps, from name to id and from id to set.
        auto got = Members(*newModel.surfSets.Lookup(*newModel.surfSetNames.Lookup("top")));
        auto want = ExteriorFacesWhere(newModel, AtTop);
        if (got != want) {
            fprintf(stderr, "got %zu want %zu\n", got.size(), want.size());
            int shown = 0;
            // Lists at most five missing faces with their node positions; the counter moves only
            // for faces that are really missing. Extra faces are all listed, by id alone.
            for (int f : want) if (!got.count(f) && shown++ < 5) {
                FemModelTools tools(&newModel);
                fprintf(stderr, "missing %d:", f);
                for (int n : tools.GetFaceNodes(f).nodes) { auto p = newModel.FindNode(n)->position; fprintf(stderr, " (%g %g %g)", p.x, p.y, p.z); }
                fprintf(stderr, "\n");
            }
            for (int f : got) if (!want.count(f)) fprintf(stderr, "extra %d\n", f);
            throw std::runtime_error("top surface set");
        }
    }
    double oldSum = 0.0, newSum = 0.0;
    for (auto it = oldModel.FindNodeSet("side")->valueTables[0].Begin(); it.Valid(); it.Next()) oldSum += it.Value();
    for (auto it = newModel.FindNodeSet("side")->valueTables[0].Begin(); it.Valid(); it.Next()) newSum += it.Value();
    // The two meshes have different side nodes, so single values cannot be compared, but the total
    // force must survive the mapping. The tolerance is relative to the old sum, which is 1 up to
    // rounding.
    if (std::abs(newSum - oldSum) > 1e-10 * std::abs(oldSum)) throw std::runtime_error("side force sum");
}

// Arg 0: the 5 x 10^3-element pair, checked against the geometry; arg 1: the 2 x 10^5 pair.
void BM_MapPhases(benchmark::State& state)
{
    const bool large = state.range(0) == 1;
    const std::unique_ptr<FemModel> oldModel = large ? MakeOld(100, 50, 40) : MakeOld(25, 20, 10);
    const std::unique_ptr<FemModel> fresh = large ? MakeBlock(false, 32, 32, 33, 10000000) : MakeBlock(false, 9, 9, 10, 10000000);
    Times sum;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Copied with the timer paused, so every pass starts from a mesh without mapped conditions
        // and fresh stays unchanged for the element count below.
        FemModel newModel(*fresh);
        state.ResumeTiming();
        const Times t = RunPhases(*oldModel, newModel);
        state.PauseTiming();
        // Runs with the timer paused and before the times are added, so a failed check stops the
        // benchmark before anything is reported for the small pair.
        if (!large) Check(*oldModel, newModel);
        state.ResumeTiming();
        // These sums come from RunPhases' own clock. The library's time for the pass is wider: it
        // also includes the mapper's construction and the destruction of newModel at the end of
        // the loop body.
        sum.transfer += t.transfer;
        sum.sets += t.sets;
        sum.tables += t.tables;
        ++runs;
    }
    state.counters["old_elems"] = oldModel->elems.Count();
    state.counters["new_elems"] = fresh->elems.Count();
    // Mean seconds per pass, as are the two phase counters below.
    state.counters["transfer_s"] = sum.transfer / runs;
    KelBench::ReportAtExit(KelBench::RunName(__func__, state.range(0)) + " transfer_s", state.counters["transfer_s"],
                           KelBench::NoGoal(), "s");
    state.counters["map_sets_s"] = sum.sets / runs;
    KelBench::ReportAtExit(KelBench::RunName(__func__, state.range(0)) + " map_sets_s", state.counters["map_sets_s"],
                           KelBench::NoGoal(), "s");
    state.counters["map_tables_s"] = sum.tables / runs;
    KelBench::ReportAtExit(KelBench::RunName(__func__, state.range(0)) + " map_tables_s",
                           state.counters["map_tables_s"], KelBench::NoGoal(), "s");
}
// Registers two separate runs, small and large, each with a single pass, so each mean is that one
// measurement.
BENCHMARK(BM_MapPhases)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

