// The spatial indexes against a linear scan: box and point queries over up to 10^6 entries
// spread through a cube, as the mesher's proximity tests and the model-coupling lookups ask
// them. Each query run reports
//   per_query_ns     time of one tree query,
//   scan_ratio       time of a linear scan over the same entries / time of the tree query,
//   visited          nodes the query walks (same pruning as the tree), and
//   visited_per_log2n  visited / log2(n): flat across n when queries stay logarithmic.
// The churn runs push millions of insertions and removals through a dynamic tree and report
// the nodes it holds per live entry afterwards; the rebuild after 2000 changes must keep the
// dead ones below 2000 (the run fails otherwise).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/goal_line.hpp"
#include "ktools/spatial/kd_tree.hpp"
#include "ktools/spatial/point_search_tree.hpp"
#include "ktools/spatial/range_search_tree.hpp"

namespace {

using KTools::List;
using KTools::Pair;
using KTools::Vec2D;
using KTools::Vec3D;

constexpr double kSide = 1000.0;      // entries fill [0, 1000]^D
constexpr double kBoxSize = 1.0;      // stored boxes are at most this wide
constexpr double kQuerySize = 4.0;    // query boxes
constexpr int kQueryCount = 1000;
constexpr int kScanQueries = 20;      // the scan is slow: time it on the first few queries

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Box3 {
    double lo[3];
    double hi[3];
};

std::vector<Box3> RandomBoxes(int n, double size, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> place(0.0, kSide);
    std::uniform_real_distribution<double> extent(0.0, size > 0.0 ? size : 1.0);
    std::vector<Box3> boxes(static_cast<std::size_t>(n));
    for (Box3& b : boxes)
        for (int a = 0; a < 3; ++a) {
            b.lo[a] = place(random);
            b.hi[a] = size > 0.0 ? b.lo[a] + extent(random) : b.lo[a];
        }
    return boxes;
}

// ---- Nodes walked by a query, with the trees' own pruning ---------------------------------

template <int D>
long long VisitedBoxes(const KTools::SpatialDetail::BoxNode<D>* root, const double* lo, const double* hi)
{
    long long visited = 0;
    std::vector<std::pair<const KTools::SpatialDetail::BoxNode<D>*, int>> stack;
    if (root != nullptr) stack.push_back({root, 0});
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        ++visited;
        const int a = depth % D;
        if (!(hi[a] >= node->boundsMin[a] && node->boundsMax[a] >= lo[a])) continue;
        if (node->right != nullptr) stack.push_back({node->right, depth + 1});
        if (node->left != nullptr) stack.push_back({node->left, depth + 1});
    }
    return visited;
}

template <int D>
long long VisitedPoints(const KTools::SpatialDetail::PointNode<D>* root, const double* lo, const double* hi)
{
    long long visited = 0;
    std::vector<std::pair<const KTools::SpatialDetail::PointNode<D>*, int>> stack;
    if (root != nullptr) stack.push_back({root, 0});
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        ++visited;
        const int a = depth % D;
        if (!(node->boundsMax[a] >= lo[a] && hi[a] >= node->boundsMin[a])) continue;
        if (node->left != nullptr) stack.push_back({node->left, depth + 1});
        if (node->right != nullptr) stack.push_back({node->right, depth + 1});
    }
    return visited;
}

template <class Node>
long long NodeCount(const Node* root)
{
    long long count = 0;
    std::vector<const Node*> stack;
    if (root != nullptr) stack.push_back(root);
    while (!stack.empty()) {
        const Node* node = stack.back();
        stack.pop_back();
        ++count;
        if (node->left != nullptr) stack.push_back(node->left);
        if (node->right != nullptr) stack.push_back(node->right);
    }
    return count;
}

// ---- The indexes under test, one adapter each ---------------------------------------------

template <int D>
bool Overlap(const Box3& b, const Box3& q)
{
    for (int a = 0; a < D; ++a)
        if (!(b.lo[a] <= q.hi[a] && q.lo[a] <= b.hi[a])) return false;
    return true;
}

struct RangeBoxes3 {
    static constexpr int kDims = 3;
    static constexpr bool kPointQuery = false;
    static constexpr double kStoredSize = kBoxSize;
    KTools::RangeSearchTree tree;
    explicit RangeBoxes3(const std::vector<Box3>& boxes)
    {
        std::vector<KTools::RangeSearchTree::AABB> input;
        int id = 0;
        for (const Box3& b : boxes) input.push_back({b.lo[0], b.lo[1], b.lo[2], b.hi[0], b.hi[1], b.hi[2], id++});
        tree.Build(static_cast<int>(input.size()), input.data());
    }
    int Query(const Box3& q) const
    {
        return tree.FindOverlapping({q.lo[0], q.lo[1], q.lo[2], q.hi[0], q.hi[1], q.hi[2], 0}).Count();
    }
    long long Visited(const Box3& q) const { return VisitedBoxes<3>(tree.Root(), q.lo, q.hi); }
};

struct RangePoints3 : RangeBoxes3 {  // FindContaining: a point query against the boxes
    static constexpr bool kPointQuery = true;
    using RangeBoxes3::RangeBoxes3;
    int Query(const Box3& q) const { return tree.FindContaining(Vec3D(q.lo[0], q.lo[1], q.lo[2])).Count(); }
};

struct RangeBoxes2 {
    static constexpr int kDims = 2;
    static constexpr bool kPointQuery = false;
    static constexpr double kStoredSize = kBoxSize;
    KTools::RangeSearchTree2D tree;
    explicit RangeBoxes2(const std::vector<Box3>& boxes)
    {
        std::vector<KTools::RangeSearchTree2D::AABB> input;
        int id = 0;
        for (const Box3& b : boxes) input.push_back({b.lo[0], b.lo[1], b.hi[0], b.hi[1], id++});
        tree.Build(static_cast<int>(input.size()), input.data());
    }
    int Query(const Box3& q) const { return tree.FindOverlapping({q.lo[0], q.lo[1], q.hi[0], q.hi[1], 0}).Count(); }
    long long Visited(const Box3& q) const { return VisitedBoxes<2>(tree.Root(), q.lo, q.hi); }
};

struct Points3 {
    static constexpr int kDims = 3;
    static constexpr bool kPointQuery = false;
    static constexpr double kStoredSize = 0.0;
    std::unique_ptr<KTools::PointSearchTree> tree;
    explicit Points3(const std::vector<Box3>& boxes)
    {
        List<Pair<Vec3D, int>> input;
        int id = 0;
        for (const Box3& b : boxes) input.Append({Vec3D(b.lo[0], b.lo[1], b.lo[2]), id++});
        tree = std::make_unique<KTools::PointSearchTree>(input);
    }
    int Query(const Box3& q) const
    {
        return tree->FindInBox(Vec3D(q.lo[0], q.lo[1], q.lo[2]), Vec3D(q.hi[0], q.hi[1], q.hi[2])).Count();
    }
    long long Visited(const Box3& q) const { return VisitedPoints<3>(tree->Root(), q.lo, q.hi); }
};

struct Points2 {
    static constexpr int kDims = 2;
    static constexpr bool kPointQuery = false;
    static constexpr double kStoredSize = 0.0;
    std::unique_ptr<KTools::PointSearchTree2D> tree;
    explicit Points2(const std::vector<Box3>& boxes)
    {
        List<Pair<Vec2D, int>> input;
        int id = 0;
        for (const Box3& b : boxes) input.Append({Vec2D(b.lo[0], b.lo[1]), id++});
        tree = std::make_unique<KTools::PointSearchTree2D>(input);
    }
    int Query(const Box3& q) const { return tree->FindInBox(Vec2D(q.lo[0], q.lo[1]), Vec2D(q.hi[0], q.hi[1])).Count(); }
    long long Visited(const Box3& q) const { return VisitedPoints<2>(tree->Root(), q.lo, q.hi); }
};

struct KdPoints3 {
    static constexpr int kDims = 3;
    static constexpr bool kPointQuery = false;
    static constexpr double kStoredSize = 0.0;
    std::unique_ptr<KTools::KdTree> tree;
    explicit KdPoints3(const std::vector<Box3>& boxes)
    {
        std::vector<Vec3D> points;
        std::vector<int> ids;
        for (const Box3& b : boxes) {
            points.push_back(Vec3D(b.lo[0], b.lo[1], b.lo[2]));
            ids.push_back(static_cast<int>(ids.size()));
        }
        tree = std::make_unique<KTools::KdTree>(static_cast<int>(points.size()), points.data(), ids.data());
    }
    int Query(const Box3& q) const
    {
        return tree->FindInBox(Vec3D(q.lo[0], q.lo[1], q.lo[2]), Vec3D(q.hi[0], q.hi[1], q.hi[2])).Count();
    }
    long long Visited(const Box3& q) const { return VisitedPoints<3>(tree->Root(), q.lo, q.hi); }
};

// Times the tree on kQueryCount queries per iteration, the linear scan on the first few.
template <class Index>
void BM_Query(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<Box3> stored = RandomBoxes(n, Index::kStoredSize, 1);
    const Index index(stored);
    std::vector<Box3> queries = RandomBoxes(kQueryCount, kQuerySize, 2);
    if (Index::kPointQuery)
        for (Box3& q : queries)
            for (int a = 0; a < 3; ++a) q.hi[a] = q.lo[a];

    long long found = 0;
    double treeSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const Box3& q : queries) found += index.Query(q);
        treeSeconds += SecondsSince(start);
    }
    benchmark::DoNotOptimize(found);

    const auto scanStart = std::chrono::steady_clock::now();
    long long scanned = 0;
    for (int k = 0; k < kScanQueries; ++k)
        for (const Box3& b : stored) scanned += Overlap<Index::kDims>(b, queries[static_cast<std::size_t>(k)]) ? 1 : 0;
    const double scanPerQuery = SecondsSince(scanStart) / kScanQueries;
    benchmark::DoNotOptimize(scanned);

    long long visited = 0;
    for (const Box3& q : queries) visited += index.Visited(q);
    const double perQuery = treeSeconds / (static_cast<double>(state.iterations()) * kQueryCount);
    const double visitedPerQuery = static_cast<double>(visited) / kQueryCount;
    state.counters["per_query_ns"] = perQuery * 1e9;
    state.counters["scan_ratio"] = scanPerQuery / perQuery;
    state.counters["visited"] = visitedPerQuery;
    state.counters["visited_per_log2n"] = visitedPerQuery / std::log2(static_cast<double>(n));
    state.counters["hits"] = static_cast<double>(found) / (static_cast<double>(state.iterations()) * kQueryCount);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int n : {1 << 10, 1 << 14, 1 << 17, 1000000}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK_TEMPLATE(BM_Query, RangeBoxes3)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_Query, RangePoints3)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_Query, RangeBoxes2)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_Query, Points3)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_Query, Points2)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_Query, KdPoints3)->Apply(Sizes);

// ---- Churn: millions of changes, then count what the tree still holds ----------------------

// Heap bytes in use (glibc): the node blocks the tree keeps show up here even when no node
// reaches them.
double HeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks) + static_cast<double>(info.hblkhd);
}

// Keeps `live` boxes (or points) in the tree and replaces one at random per step: a removal and
// an insertion, two changes, so 2 x 10^6 steps make 4 x 10^6 changes and 2000 rebuilds (the
// extra 500 steps stop the run half way between two rebuilds). Afterwards every node must be
// live but for fewer than 2000, and the heap must hold no more than after the first build
// plus what 2000 dead nodes and the id map's churn can take.
template <bool Points>
void BM_Churn(benchmark::State& state)
{
    const int live = static_cast<int>(state.range(0));
    const long long steps = state.range(1);
    const std::vector<Box3> initial = RandomBoxes(live, Points ? 0.0 : kBoxSize, 3);
    std::mt19937_64 random(4);
    std::uniform_real_distribution<double> place(0.0, kSide);
    std::uniform_int_distribution<int> pick(0, live - 1);

    long long nodes = 0;
    int liveCount = 0;
    double churnSeconds = 0.0;
    double heapAfterBuild = 0.0;
    double heapAfterChurn = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<int> idAt(static_cast<std::size_t>(live));
        KTools::RangeSearchTree boxes;
        std::unique_ptr<KTools::PointSearchTree> points;
        if (Points) {
            List<Pair<Vec3D, int>> input;
            for (int k = 0; k < live; ++k) input.Append({Vec3D(initial[k].lo[0], initial[k].lo[1], initial[k].lo[2]), k});
            points = std::make_unique<KTools::PointSearchTree>(input);
        } else {
            std::vector<KTools::RangeSearchTree::AABB> input;
            for (int k = 0; k < live; ++k) {
                const Box3& b = initial[static_cast<std::size_t>(k)];
                input.push_back({b.lo[0], b.lo[1], b.lo[2], b.hi[0], b.hi[1], b.hi[2], k});
            }
            boxes.Build(live, input.data());
        }
        for (int k = 0; k < live; ++k) idAt[static_cast<std::size_t>(k)] = k;
        int nextId = live;
        heapAfterBuild = HeapBytes();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        for (long long s = 0; s < steps; ++s) {
            const int slot = pick(random);
            const double x = place(random), y = place(random), z = place(random);
            if (Points) {
                points->Remove(idAt[static_cast<std::size_t>(slot)]);
                points->Insert(Vec3D(x, y, z), nextId);
            } else {
                boxes.Remove(idAt[static_cast<std::size_t>(slot)]);
                boxes.Insert({x, y, z, x + 0.5, y + 0.5, z + 0.5, nextId});
            }
            idAt[static_cast<std::size_t>(slot)] = nextId++;
        }

        churnSeconds += SecondsSince(start);
        state.PauseTiming();
        heapAfterChurn = HeapBytes();
        nodes = Points ? NodeCount(points->Root()) : NodeCount(boxes.Root());
        liveCount = Points ? points->LiveCount() : boxes.LiveCount();
        state.ResumeTiming();
    }
    state.counters["per_change_ns"] = churnSeconds * 1e9 / (2.0 * static_cast<double>(steps) * static_cast<double>(state.iterations()));
    state.counters["live"] = liveCount;
    state.counters["nodes_per_live"] = static_cast<double>(nodes) / liveCount;
    state.counters["dead_nodes"] = static_cast<double>(nodes - liveCount);
    state.counters["heap_growth"] = heapAfterChurn / heapAfterBuild;
    const std::string name = std::string(Points ? "point" : "box") + " churn, " + std::to_string(live) + " live";
    KelBench::ReportAtExit(name + ": dead nodes after the churn", static_cast<double>(nodes - liveCount),
                           KelBench::Under(2000.0));
    if (liveCount != live) state.SkipWithError("the live count drifted");
    if (nodes - liveCount >= 2000) state.SkipWithError("dead nodes piled up past the rebuild threshold");
    if (heapAfterChurn > 2.0 * heapAfterBuild + 4.0e6) state.SkipWithError("the heap grew with the changes");
}

BENCHMARK_TEMPLATE(BM_Churn, false)->Args({10000, 2000500})->Args({1000, 2000500})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_TEMPLATE(BM_Churn, true)->Args({10000, 2000500})->Args({1000, 2000500})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
