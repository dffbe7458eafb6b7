// MapBc::TransferDefinitions + MapBoundarySets, as the insertion calls them, on block pairs of
// growing size: an uncracked box of twenty-node bricks (or ten-node tetrahedra) with the set of
// all its nodes, a fixed bottom, a pressure surface on the top, a node set along one edge,
// scattered single-point supports on a side, a point force on a corner and a nodal-force side,
// carried onto the same box
// meshed in the other element family (so most exterior nodes meet an old node and the rest lie
// on old faces). Both models are numbered corners first, mid-sides first or shuffled.
//
// Baseline in the same run: a copy of the new model (what any change of the model costs). Sizes:
// KEL_BENCH_MAP_BC_NODES, a comma list of approximate node counts of the uncracked model
// (default 100000,200000,400000,800000). Each run reports the mapping time, its ratio to the copy
// and the peak memory added by the mapping per uncracked node (freed memory goes back to the
// system and the process's high-water mark is set back before each mapping, so every run
// measures its own).
// Each run also prints a digest of what the mapping wrote (sets in table order with their value
// tables, conditions, node coordinate systems): two builds that map alike print the same digest.
// At exit: the time ratio between the numberings at each size (goal within 1.5) and between
// consecutive sizes per doubling of the node count (goal at most 2.3), and per numbering the
// exponent of the mapping time in the node count, fitted by least squares on logarithms over
// every size (goal at most 1.05), with the largest peak memory per uncracked node (goal at most
// 1 kB); each figure with "met" or "NOT met". The mapping's share of a whole insertion is
// measured by kel_bench_penny_stages.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/coupling/map_bc_bench_loads.hpp"
#include "coupling/map_bc/map_bc.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/platform.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::FemModelTools;
using KTools::List;
using KTools::Vec3D;
using BC = FemModel::BoundCond;

constexpr double kTol = 1e-9;
const char* const kNumberings[3] = {"corners_first", "midsides_first", "shuffled"};

std::vector<long> Sizes()
{
    const std::string text = KTools::GetEnv("KEL_BENCH_MAP_BC_NODES");
    std::vector<long> sizes;
    std::stringstream in(text.empty() ? std::string("100000,200000,400000,800000") : text);
    std::string item;
    while (std::getline(in, item, ','))
        if (std::atol(item.c_str()) >= 1000) sizes.push_back(std::atol(item.c_str()));
    return sizes;
}

// Cells per side of a cube whose mesh holds about `nodes` nodes (twenty-node bricks about 4 per
// cell, ten-node tetrahedra about 8).
int CellsFor(long nodes, bool bricks)
{
    return std::max(2, static_cast<int>(std::lround(std::cbrt(double(nodes) / (bricks ? 4.0 : 8.0)))));
}

// The unit box in c^3 cells, its nodes renumbered: corners first, mid-sides first, or shuffled
// with a fixed seed. Ids from idBase + 1.
std::unique_ptr<FemModel> MakeBlock(bool bricks, int c, int numbering, int idBase)
{
    FemModel scratch;
    KelTest::BlockMesher mesher(scratch);
    mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(1, 1, 1), c, c, c, bricks ? FemModel::kBrick20 : FemModel::kTet10);
    const int corners = bricks ? 8 : 4;
    std::vector<int> order;   // scratch node ids in the order of their new ids
    std::vector<char> corner(scratch.nodes.Count() + 2, 0);
    for (auto it = scratch.elems.Begin(); it.Valid(); it.Next())
        for (int k = 0; k < corners; ++k) corner[it.Value().nodes[k]] = 1;
    for (int id = 1; id <= scratch.nodes.Count(); ++id)
        if ((corner[id] != 0) == (numbering != 1)) order.push_back(id);
    for (int id = 1; id <= scratch.nodes.Count(); ++id)
        if ((corner[id] != 0) != (numbering != 1)) order.push_back(id);
    if (numbering == 2) std::shuffle(order.begin(), order.end(), std::mt19937(12345));
    std::vector<int> newId(scratch.nodes.Count() + 2, 0);
    for (std::size_t k = 0; k < order.size(); ++k) newId[order[k]] = idBase + 1 + static_cast<int>(k);
    auto model = std::make_unique<FemModel>();
    for (const int id : order) model->AddNode(newId[id], scratch.FindNode(id)->position, 0);
    List<int> nodes;
    for (auto it = scratch.elems.Begin(); it.Valid(); it.Next()) {
        nodes.Clear();
        for (const int n : it.Value().nodes) nodes.Append(newId[n]);
        model->AddElem(idBase + it.Key(), 1, FemModel::ElemType(it.Value().type), nodes);
    }
    return model;
}

using KelBench::AtBottom;
using KelBench::AtTop;
using KelBench::Condition;
using KelBench::OnAxis;
using KelBench::OnSide;
using KelBench::OnBack;

// The loads and supports of the uncracked box of c^3 cells.
void AddLoads(FemModel& model, int c)
{
    FemModelTools tools(&model);
    Dict<int, double> nodeSpacing, faceSpacing;
    Dict<FemModelTools::EdgeId, double> edgeSpacing;
    tools.GetBoundarySpacing(nodeSpacing, faceSpacing, edgeSpacing);
    const auto facesWhere = [&](bool (*pred)(const Vec3D&)) {
        std::vector<int> out;
        for (auto it = faceSpacing.Begin(); it.Valid(); it.Next()) {
            bool all = true;
            for (const int n : tools.GetFaceNodes(it.Key()).nodes) all = all && pred(model.FindNode(n)->position);
            if (all) out.push_back(it.Key());
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    // Decks name every node (*NODE, NSET=NALL); the mapper carries such a set by location too.
    FemModel::IdSet* all = model.GetOrAddNodeSet("NALL");
    FemModel::IdSet* fixed = model.GetOrAddNodeSet("fixed");
    FemModel::IdSet* axis = model.GetOrAddNodeSet("axis");
    FemModel::IdSet* points = model.GetOrAddNodeSet("points");
    int tip = 0;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        all->AddId(it.Key());
        if (AtBottom(p)) fixed->AddId(it.Key());
        if (OnAxis(p)) axis->AddId(it.Key());
        // Grid corners two cells apart on the back side: no element edge joins two of them.
        const long i = std::lround(p.x * c), k = std::lround(p.z * c);
        if (OnBack(p) && std::abs(p.x * c - double(i)) < 1e-6 && std::abs(p.z * c - double(k)) < 1e-6 && i % 2 == 0 &&
            k % 2 == 0 && k > 0)
            points->AddId(it.Key());
        if (std::abs(p.x - 1) < kTol && std::abs(p.y - 1) < kTol && std::abs(p.z - 1) < kTol) tip = it.Key();
    }
    Condition(model, BC::kDisp, BC::kTargetNodeSet, fixed->id, "FIX");
    Condition(model, BC::kDisp, BC::kTargetNodeSet, axis->id, "AXIS");
    Condition(model, BC::kDisp, BC::kTargetNodeSet, points->id, "POINTS");
    FemModel::IdSet* top = model.NewSurfSet("top");
    for (const int f : facesWhere(AtTop)) top->AddId(f);
    Condition(model, BC::kPress, BC::kTargetSurfSet, top->id, "PRESS");
    Condition(model, BC::kForce, BC::kTargetNode, tip, "TIP");
    FemModel::IdSet* side = model.GetOrAddNodeSet("side");
    side->valueTables.AppendDefault();
    for (const int f : facesWhere(OnSide))
        for (const int n : tools.GetFaceNodes(f).nodes) {
            side->AddId(n);
            if (double* held = side->valueTables[0].Lookup(n)) *held += 0.01;
            else side->valueTables[0].Insert(n, 0.01);
        }
    Condition(model, BC::kForceTable, BC::kTargetNodeSet, side->id, "SIDE");
}

// FNV-1a over the mapped content of the new model, in the tables' own order.
struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void Add(const void* data, std::size_t n)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t k = 0; k < n; ++k) h = (h ^ p[k]) * 1099511628211ull;
    }
    void Int(long long v) { Add(&v, sizeof v); }
    void Real(double v) { Add(&v, sizeof v); }
    void Sets(const Dict<int, FemModel::IdSet>& sets)
    {
        for (auto it = sets.Begin(); it.Valid(); it.Next()) {
            const FemModel::IdSet& set = it.Value();
            Add(set.name.CStr(), std::strlen(set.name.CStr()));
            List<int> ids;
            set.GetIds(ids, true);
            for (const int id : ids) Int(id);
            for (const Dict<int, double>& table : set.valueTables)
                for (auto v = table.Begin(); v.Valid(); v.Next()) {
                    Int(v.Key());
                    Real(v.Value());
                }
        }
    }
};

std::string MappedDigest(const FemModel& model)
{
    Digest d;
    d.Sets(model.nodeSets);
    d.Sets(model.surfSets);
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next()) {
        d.Int(it.Key());
        d.Int(it.Value().type);
        d.Int(it.Value().targetKind);
        d.Int(it.Value().targetId);
        d.Real(it.Value().value[0]);
    }
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) d.Int(it.Value().coordSys);
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(d.h));
    return text;
}

// The process's resident set (VmRSS) or its peak (VmHWM) in kB.
long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::char_traits<char>::length(field));
    return 0;
}

// The peak from here on: the memory earlier runs freed goes back to the system (or this run
// would reuse it unseen) and the kernel's high-water mark of the resident set is set back.
long ResetPeakKb()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKb("VmRSS:");
}

const char* Verdict(bool met) { return met ? "met" : "NOT met"; }

constexpr double kExponentGoal = 1.05;
constexpr double kKbPerNodeGoal = 1.0;
constexpr double kNumberingGoal = 1.5;
constexpr double kDoublingGoal = 2.3;

// The slope of log y against log x by least squares; 0 for fewer than two points.
double FittedExponent(const std::vector<std::pair<double, double>>& xy)
{
    if (xy.size() < 2) return 0.0;
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (const auto& [x, y] : xy) {
        sx += std::log(x);
        sy += std::log(y);
        sxx += std::log(x) * std::log(x);
        sxy += std::log(x) * std::log(y);
    }
    const double n = double(xy.size());
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// (old element family, numbering, size) -> mapping seconds, uncracked node count and peak kB
// per uncracked node; printed as ratios and fits at exit.
struct Summary {
    std::map<std::tuple<int, int, long>, double> seconds;
    std::map<std::tuple<int, int, long>, long> oldNodes;
    std::map<std::tuple<int, int, long>, double> peakKbPerNode;
    ~Summary()
    {
        if (seconds.empty()) return;
        std::printf("\n");
        for (int bricks = 1; bricks >= 0; --bricks) {
            const char* family = bricks ? "C3D20 -> C3D10" : "C3D10 -> C3D20";
            std::vector<long> sizes;
            for (const auto& [key, s] : seconds)
                if (std::get<0>(key) == bricks && std::find(sizes.begin(), sizes.end(), std::get<2>(key)) == sizes.end())
                    sizes.push_back(std::get<2>(key));
            std::sort(sizes.begin(), sizes.end());
            for (std::size_t k = 0; k < sizes.size(); ++k) {
                double lo = 1e300, hi = 0.0;
                for (int n = 0; n < 3; ++n) {
                    const auto found = seconds.find({bricks, n, sizes[k]});
                    if (found == seconds.end()) continue;
                    lo = std::min(lo, found->second);
                    hi = std::max(hi, found->second);
                }
                std::printf("%s, %ld nodes: slowest / fastest numbering %.2f (goal <= %.2f) %s\n", family, sizes[k],
                            hi / lo, kNumberingGoal, Verdict(hi / lo <= kNumberingGoal));
                if (k == 0) continue;
                for (int n = 0; n < 3; ++n) {
                    const auto a = seconds.find({bricks, n, sizes[k - 1]});
                    const auto b = seconds.find({bricks, n, sizes[k]});
                    if (a == seconds.end() || b == seconds.end()) continue;
                    const double perDoubling =
                        std::pow(b->second / a->second, std::log(2.0) / std::log(double(sizes[k]) / sizes[k - 1]));
                    std::printf("  %s: time per doubling of the nodes %.2f (goal <= %.2f) %s\n", kNumberings[n],
                                perDoubling, kDoublingGoal, Verdict(perDoubling <= kDoublingGoal));
                }
            }
            for (int n = 0; n < 3; ++n) {
                std::vector<std::pair<double, double>> points;
                double peak = 0.0;
                for (const long size : sizes) {
                    const auto key = std::make_tuple(bricks, n, size);
                    const auto found = seconds.find(key);
                    if (found == seconds.end()) continue;
                    points.emplace_back(double(oldNodes[key]), found->second);
                    peak = std::max(peak, peakKbPerNode[key]);
                }
                if (points.empty()) continue;
                const double exponent = FittedExponent(points);
                std::printf("%s %s: time ~ nodes^%.3f over %zu sizes (goal <= %.2f) %s; peak %.3f kB per uncracked "
                            "node (goal <= %.1f) %s\n",
                            family, kNumberings[n], exponent, points.size(), kExponentGoal,
                            points.size() < 2 ? "NOT met (one size only)" : Verdict(exponent <= kExponentGoal), peak,
                            kKbPerNodeGoal, Verdict(peak <= kKbPerNodeGoal));
            }
        }
    }
} gSummary;

// Args: old family (1 bricks, 0 tetrahedra), numbering, approximate uncracked node count.
void BM_MapBoundarySets(benchmark::State& state)
{
    const bool bricks = state.range(0) == 1;
    const int numbering = static_cast<int>(state.range(1));
    const long size = static_cast<long>(state.range(2));
    const int c = CellsFor(size, bricks);
    const std::unique_ptr<FemModel> oldModel = MakeBlock(bricks, c, numbering, 0);
    AddLoads(*oldModel, c);
    const std::unique_ptr<FemModel> fresh = MakeBlock(!bricks, c, numbering, 10000000);
    fresh->GetOrAddNodeSet(FemModel::kAllNodesSetName);
    double mapSeconds = 0.0, copySeconds = 0.0;
    long addedKb = 0;
    int filled = 0;
    std::string digest;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        FemModel copy(*fresh);
        auto t1 = std::chrono::steady_clock::now();
        copySeconds += std::chrono::duration<double>(t1 - t0).count();
        const long before = ResetPeakKb();
        t0 = std::chrono::steady_clock::now();
        {
            KTools::MapBc mapper(oldModel.get(), &copy);
            mapper.TransferDefinitions();
            mapper.MapBoundarySets(Dict<int, int>(), Vec3D());
        }
        t1 = std::chrono::steady_clock::now();
        mapSeconds += std::chrono::duration<double>(t1 - t0).count();
        addedKb = std::max(addedKb, StatusKb("VmHWM:") - before);
        filled = copy.FindNodeSet("fixed")->Count() + copy.FindNodeSet("points")->Count();
        // The set of every node comes out as every node of the new model, no more and no fewer.
        const FemModel::IdSet* every = copy.FindNodeSet(FemModel::kAllNodesSetName);
        bool whole = every != nullptr && every->Count() == copy.nodes.Count();
        for (auto it = copy.nodes.Begin(); whole && it.Valid(); it.Next())
            whole = every->Contains(it.Key());
        if (!whole) {  // a wrong mapping is no figure: the run ends failed
            std::fprintf(stderr, "the set of every node is not every node of the new model\n");
            std::exit(1);
        }
        digest = MappedDigest(copy);
    }
    const double runs = double(state.iterations());
    const auto key = std::make_tuple(bricks ? 1 : 0, numbering, size);
    gSummary.seconds[key] = mapSeconds / runs;
    gSummary.oldNodes[key] = oldModel->nodes.Count();
    gSummary.peakKbPerNode[key] = double(addedKb) / oldModel->nodes.Count();
    state.SetLabel(std::string(bricks ? "C3D20->C3D10 " : "C3D10->C3D20 ") + kNumberings[numbering] + " digest " + digest);
    state.counters["old_nodes"] = oldModel->nodes.Count();
    state.counters["new_nodes"] = fresh->nodes.Count();
    state.counters["filled"] = filled;
    state.counters["map_s"] = mapSeconds / runs;
    state.counters["copy_s"] = copySeconds / runs;
    state.counters["map_over_copy"] = mapSeconds / copySeconds;
    state.counters["peak_kB_per_old_node"] = double(addedKb) / oldModel->nodes.Count();
}
BENCHMARK(BM_MapBoundarySets)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (const int bricks : {1, 0})
            for (const long size : Sizes())
                for (int numbering = 0; numbering < 3; ++numbering) b->Args({bricks, numbering, size});
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
