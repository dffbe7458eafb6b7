// Point queries of KTools::MeshTools on a block of ten-node tetrahedra (about 10^6 of them; set
// KEL_BENCH_TETS for another size): FindElement for random points and for runs of nearby points
// (the last-hit test answers most of those), against a brute-force scan of every element on
// 10^3 points, which must give the same elements; and NearestBoundaryNode (a plain walk over the
// boundary nodes) against a point-tree lookup. Each run reports
//   queries_per_s   point queries per second,
//   scan_ratio      time of the brute-force scan / time of FindElement on the same points,
//   tree_ratio      time of the plain nearest-node walk / time of the point-tree lookup.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "bench/goal_line.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/spatial/kd_tree.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::MeshTools;
using KTools::Vec3D;

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// n x n x n unit cubes, each cut into the six tetrahedra around its main diagonal (the same cut
// in every cube, so the faces match), with mid-side nodes.
struct Block {
    int n = 0;
    std::unique_ptr<MeshTools> tools;

    Block()
    {
        long target = 1000000;
        if (const char* env = std::getenv("KEL_BENCH_TETS")) target = std::atol(env);
        n = std::max(1, int(std::cbrt(double(target) / 6.0)));
        FemModel model;
        std::map<std::tuple<int, int, int>, int> ids;  // half-unit grid point -> node id
        auto node = [&](int x2, int y2, int z2) {
            const auto key = std::make_tuple(x2, y2, z2);
            auto it = ids.find(key);
            if (it != ids.end()) return it->second;
            const int id = int(ids.size()) + 1;
            ids[key] = id;
            model.AddNode(id, Vec3D(0.5 * x2, 0.5 * y2, 0.5 * z2), 0);
            return id;
        };
        const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        const int mids[6][2] = {{0, 1}, {1, 2}, {0, 2}, {2, 3}, {1, 3}, {0, 3}};
        int elemId = 1;
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    for (const auto& perm : perms) {
                        int c[4][3];
                        int p[3] = {2 * i, 2 * j, 2 * k};
                        for (int v = 0; v < 4; ++v) {
                            for (int a = 0; a < 3; ++a) c[v][a] = p[a];
                            if (v < 3) p[perm[v]] += 2;
                        }
                        List<int> elem;
                        for (const auto& corner : c) elem.Append(node(corner[0], corner[1], corner[2]));
                        for (const auto& m : mids)
                            elem.Append(node((c[m[0]][0] + c[m[1]][0]) / 2, (c[m[0]][1] + c[m[1]][1]) / 2,
                                             (c[m[0]][2] + c[m[1]][2]) / 2));
                        model.AddElem(elemId++, 1, FemModel::kTet10, elem);
                    }
        tools = std::make_unique<MeshTools>(model);
    }
};

Block& TheBlock()
{
    static Block block;
    return block;
}

std::vector<Vec3D> RandomPoints(int count, double side, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> u(0.0, side);
    std::vector<Vec3D> points(static_cast<std::size_t>(count));
    for (Vec3D& p : points) p = Vec3D(u(random), u(random), u(random));
    return points;
}

// The element holding a point, by trying every element in table order.
int ScanForElement(MeshTools& tools, const Vec3D& point)
{
    for (auto it = tools.model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        const KTools::ElemClass* ec = nullptr;
        FemModel::GetSolidElemClass(elem.type, ec);
        List<Vec3D> points;
        if (!tools.GetElemPoints(elem, ec, points)) continue;
        const Vec3D xi = tools.SolidNaturalCoords(ec, points, point);
        if (xi.x != MeshTools::kSingular && ec->IsInside(xi, tools.tolerance)) return elem.id;
    }
    return -1;
}

void BM_FindElementRandom(benchmark::State& state)
{
    Block& block = TheBlock();
    const std::vector<Vec3D> points = RandomPoints(10000, block.n, 1);
    std::size_t i = 0;
    for (auto _ : state) {
        int id;
        const KTools::ElemClass* ec;
        Vec3D xi;
        double d;
        benchmark::DoNotOptimize(block.tools->FindElement(points[i++ % points.size()], id, ec, xi, d, -1, false));
    }
    state.counters["queries_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["elements"] = block.tools->model.elems.Count();
}

void BM_FindElementRuns(benchmark::State& state)
{
    Block& block = TheBlock();
    // Runs of 100 points within a small ball around a moving centre.
    std::mt19937_64 random(2);
    std::uniform_real_distribution<double> u(0.0, block.n), jitter(-0.02, 0.02);
    std::vector<Vec3D> points;
    for (int run = 0; run < 100; ++run) {
        const Vec3D c(u(random), u(random), u(random));
        for (int k = 0; k < 100; ++k) points.push_back(Vec3D(c.x + jitter(random), c.y + jitter(random), c.z + jitter(random)));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        int id;
        const KTools::ElemClass* ec;
        Vec3D xi;
        double d;
        benchmark::DoNotOptimize(block.tools->FindElement(points[i++ % points.size()], id, ec, xi, d, -1, false));
    }
    state.counters["queries_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Brute force on 10^3 points (a few of them when the block is large, the scan being slow):
// same elements, printed ratio.
void BM_FindElementAgainstScan(benchmark::State& state)
{
    Block& block = TheBlock();
    const int count = block.tools->model.elems.Count() > 100000 ? 20 : 1000;
    const std::vector<Vec3D> points = RandomPoints(count, block.n, 3);
    double ratio = 0.0;
    for (auto _ : state) {
        std::vector<int> found, scanned;
        auto start = std::chrono::steady_clock::now();
        for (const Vec3D& p : points) {
            int id = -1;
            const KTools::ElemClass* ec;
            Vec3D xi;
            double d;
            block.tools->FindElement(p, id, ec, xi, d, -1, true);
            found.push_back(id);
        }
        const double tFind = SecondsSince(start);
        start = std::chrono::steady_clock::now();
        for (const Vec3D& p : points) scanned.push_back(ScanForElement(*block.tools, p));
        const double tScan = SecondsSince(start);
        for (std::size_t k = 0; k < points.size(); ++k) {
            // A point on a face shared by two elements may be given either; check the one found.
            if (found[k] == scanned[k]) continue;
            const FemModel::Elem* e = block.tools->model.FindElem(found[k]);
            const KTools::ElemClass* ec = nullptr;
            FemModel::GetSolidElemClass(e->type, ec);
            List<Vec3D> pts;
            block.tools->GetElemPoints(*e, ec, pts);
            if (!ec->IsInside(block.tools->SolidNaturalCoords(ec, pts, points[k]), block.tools->tolerance))
                state.SkipWithError("FindElement and the scan disagree");
        }
        ratio = tScan / tFind;
    }
    state.counters["scan_ratio"] = ratio;
    KelBench::ReportAtExit(std::string(__func__) + " scan_ratio", state.counters["scan_ratio"], KelBench::NoGoal());
    state.counters["points"] = count;
}

void BM_NearestBoundaryNode(benchmark::State& state)
{
    Block& block = TheBlock();
    const FemModel& boundary = block.tools->BoundaryModel();
    std::vector<Vec3D> nodePoints;
    std::vector<int> nodeIds;
    for (auto it = boundary.nodes.Begin(); it.Valid(); it.Next()) {
        nodePoints.push_back(it.Value().position);
        nodeIds.push_back(it.Value().id);
    }
    const KTools::KdTree tree(int(nodePoints.size()), nodePoints.data(), nodeIds.data());
    // Nearest by the tree: boxes that double until one holds a node, then the box of that
    // distance, which holds the nearest.
    auto treeNearest = [&](const Vec3D& p) {
        double h = 0.25;
        List<int> ids;
        for (;; h *= 2) {
            ids = tree.FindInBox(Vec3D(p.x - h, p.y - h, p.z - h), Vec3D(p.x + h, p.y + h, p.z + h));
            if (ids.Count() > 0 || h > 4 * block.n) break;
        }
        double best = 1e300;
        for (int id : ids) best = std::fmin(best, std::hypot(boundary.FindNode(id)->position.x - p.x,
                                                             boundary.FindNode(id)->position.y - p.y,
                                                             boundary.FindNode(id)->position.z - p.z));
        ids = tree.FindInBox(Vec3D(p.x - best, p.y - best, p.z - best), Vec3D(p.x + best, p.y + best, p.z + best));
        int bestId = -1;
        best = 1e300;
        for (int id : ids) {
            const Vec3D& q = boundary.FindNode(id)->position;
            const double d = std::hypot(q.x - p.x, q.y - p.y, q.z - p.z);
            if (d < best) {
                best = d;
                bestId = id;
            }
        }
        return bestId;
    };
    const std::vector<Vec3D> points = RandomPoints(50, block.n, 4);
    double ratio = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::vector<int> walk;
        for (const Vec3D& p : points) walk.push_back(block.tools->NearestBoundaryNode(p, false));
        const double tWalk = SecondsSince(start);
        start = std::chrono::steady_clock::now();
        std::vector<int> fromTree;
        for (const Vec3D& p : points) fromTree.push_back(treeNearest(p));
        const double tTree = SecondsSince(start);
        for (std::size_t k = 0; k < points.size(); ++k) {
            const Vec3D& a = boundary.FindNode(walk[k])->position;
            const Vec3D& b = boundary.FindNode(fromTree[k])->position;
            const Vec3D& p = points[k];
            if (std::fabs(std::hypot(a.x - p.x, a.y - p.y, a.z - p.z) - std::hypot(b.x - p.x, b.y - p.y, b.z - p.z)) > 1e-12)
                state.SkipWithError("the walk and the tree disagree");
        }
        ratio = tWalk / tTree;
    }
    state.counters["tree_ratio"] = ratio;
    KelBench::ReportAtExit(std::string(__func__) + " tree_ratio", state.counters["tree_ratio"], KelBench::NoGoal());
    state.counters["boundary_nodes"] = double(nodePoints.size());
}

BENCHMARK(BM_FindElementRandom);
BENCHMARK(BM_FindElementRuns);
BENCHMARK(BM_FindElementAgainstScan)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestBoundaryNode)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
