// The boundary selection model: SurfFaces::Build on a block of 100^3 bricks against a sort-based
// exterior-face extraction (the face keys of all elements sorted, the singletons kept, with the
// same output of corners, codes and corner coordinates), and the latency of one pick on a model
// with about 10^6 boundary faces once the first pick has prepared it, against a walk over every
// face. Build with -DKEL_BENCH=ON (Release); the ratios are printed as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "bench/goal_line.hpp"
#include "gui/bcs/models/surf_faces.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/geometry/planar_polygon.hpp"
#include "ktools/topology/element_topology.hpp"
#include "ktools/topology/exterior_faces.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

using KelTest::UnitBrickBlock;

const FemModel& BigBlock()
{
    static const FemModel model = UnitBrickBlock(100, 100, 100);
    return model;
}

struct SortedFace {
    std::array<int, 4> key;  // corners ascending
    int elem;
    int localFace;
    bool operator<(const SortedFace& b) const { return key < b.key; }
};

struct PlainFace {
    std::array<int, 4> corners;
    int code;
};

// The exterior faces by sorting: every element's faces keyed by their sorted corners, sorted,
// the keys met once kept; then corners in element order, codes and corner coordinates.
std::size_t SortedExteriorFaces(const FemModel& model, std::vector<PlainFace>& out, std::vector<Vec3D>& coords)
{
    std::vector<SortedFace> all;
    all.reserve(static_cast<std::size_t>(model.elems.Count()) * 6);
    const KTools::ElementTopology& hex = KTools::kHexTopology;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& e = it.Value();
        for (int f = 0; f < hex.faceCount; ++f) {
            SortedFace face;
            for (int k = 0; k < 4; ++k) face.key[static_cast<std::size_t>(k)] = e.nodes[hex.faces[f][1 + k]];
            std::sort(face.key.begin(), face.key.end());
            face.elem = it.Key();
            face.localFace = f;
            all.push_back(face);
        }
    }
    std::sort(all.begin(), all.end());
    out.clear();
    coords.clear();
    for (std::size_t i = 0; i < all.size();) {
        std::size_t j = i + 1;
        while (j < all.size() && all[j].key == all[i].key) ++j;
        if (j == i + 1) {
            const FemModel::Elem* e = model.FindElem(all[i].elem);
            PlainFace face;
            for (int k = 0; k < 4; ++k) {
                face.corners[static_cast<std::size_t>(k)] = e->nodes[hex.faces[all[i].localFace][1 + k]];
                coords.push_back(model.FindNode(face.corners[static_cast<std::size_t>(k)])->position);
            }
            face.code = all[i].elem * 10 + all[i].localFace;
            out.push_back(face);
        }
        i = j;
    }
    return out.size();
}

double SecondsOf(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SurfFacesBuild(benchmark::State& state)
{
    const FemModel& model = BigBlock();
    // The baseline, measured in the same run.
    double sortSeconds = 1e300;
    for (int r = 0; r < 2; ++r) {
        std::vector<PlainFace> faces;
        std::vector<Vec3D> coords;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(SortedExteriorFaces(model, faces, coords));
        sortSeconds = std::min(sortSeconds, SecondsOf(start));
    }
    // The exterior-face table alone, filled with every brick: the part of Build that is
    // not SurfFaces's own.
    double tableSeconds = 1e300;
    for (int r = 0; r < 2; ++r) {
        KTools::ExteriorFaceTable table;
        const auto start = std::chrono::steady_clock::now();
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) table.AddHexFaces(it.Key(), it.Value().nodes);
        tableSeconds = std::min(tableSeconds, SecondsOf(start));
        benchmark::DoNotOptimize(table.FaceCount());
    }
    double buildSeconds = 1e300;
    int faceCount = 0;
    for (auto _ : state) {
        SurfFaces surf;
        const auto start = std::chrono::steady_clock::now();
        surf.Build(model);
        buildSeconds = std::min(buildSeconds, SecondsOf(start));
        faceCount = surf.faces.Count();
        benchmark::DoNotOptimize(surf.faces.Count());
    }
    state.counters["faces"] = faceCount;
    state.counters["sort_s"] = sortSeconds;
    state.counters["build_s"] = buildSeconds;
    state.counters["build_over_sort"] = buildSeconds / sortSeconds;
    KelBench::ReportAtExit(std::string(__func__) + " build_over_sort", state.counters["build_over_sort"],
                           KelBench::NoGoal());
    state.counters["table_s"] = tableSeconds;
}

// One pick by walking every face in index order: box overlap, then plane and polygon.
int BruteForcePick(const SurfFaces& surf, const SurfFaces::PickRay& ray)
{
    const Vec3D d = ray.farPoint - ray.nearPoint;
    const Vec3D lo(std::min(ray.nearPoint.x, ray.farPoint.x) - ray.farRadius,
                   std::min(ray.nearPoint.y, ray.farPoint.y) - ray.farRadius,
                   std::min(ray.nearPoint.z, ray.farPoint.z) - ray.farRadius);
    const Vec3D hi(std::max(ray.nearPoint.x, ray.farPoint.x) + ray.farRadius,
                   std::max(ray.nearPoint.y, ray.farPoint.y) + ray.farRadius,
                   std::max(ray.nearPoint.z, ray.farPoint.z) + ray.farRadius);
    double best = 2.0;
    int bestFace = -1;
    for (int f = 0; f < surf.faces.Count(); ++f) {
        const Vec3D& bmin = *surf.faceBoxMin->Lookup(f);
        const Vec3D& bmax = *surf.faceBoxMax->Lookup(f);
        if (bmax.x < lo.x || bmin.x > hi.x || bmax.y < lo.y || bmin.y > hi.y || bmax.z < lo.z || bmin.z > hi.z) continue;
        const auto& n = surf.faces[f].nodes;
        const Vec3D& p0 = *surf.nodeCoords.Lookup(n[0]);
        const Vec3D& p1 = *surf.nodeCoords.Lookup(n[1]);
        const Vec3D& p2 = *surf.nodeCoords.Lookup(n[2]);
        const Vec3D normal = Cross(p0 - p1, p2 - p1).Normalized();
        const double along = normal.Dot(d);
        if (along == 0.0) continue;
        const double s = normal.Dot(p0 - ray.nearPoint) / along;
        if (s < 0.0 || s > 1.0 || !(s < best)) continue;
        const Vec3D hit = ray.nearPoint + d * s;
        const double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
        const int drop = ax >= ay && ax > az ? 0 : ay > az ? 1 : 2;
        auto flat = [drop](const Vec3D& p) {
            return drop == 0 ? KTools::Vec2D(p.y, p.z) : drop == 1 ? KTools::Vec2D(p.x, p.z) : KTools::Vec2D(p.x, p.y);
        };
        KTools::Vec2D poly[4];
        for (int k = 0; k < n.Count(); ++k) poly[k] = flat(*surf.nodeCoords.Lookup(n[k]));
        if (!KTools::PointInPolygon2D(flat(hit), n.Count(), poly, 0.0)) continue;
        best = s;
        bestFace = f;
    }
    if (bestFace < 0) return -1;
    for (int g = 0; g < surf.groupFaces.Count(); ++g)
        if (surf.groupFaces[g].Contains(bestFace)) return g;
    return -1;
}

void BM_PickAfterFirst(benchmark::State& state)
{
    // A slab of 707 x 707 x 1 bricks: about 10^6 boundary faces, mostly on its two big sides.
    static const FemModel model = UnitBrickBlock(707, 707, 1);
    SurfFaces surf;
    surf.Build(model);
    KTools::Dict<int, int> all;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) all.Insert(it.Key());
    int range[2];
    surf.AddSmoothGroups(all, true, range);

    // Rays from an eye above and beside the slab through random points of the slab's extent.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> across(-50.0, 757.0);
    const Vec3D eye(-300.0, -200.0, 900.0);
    auto nextRay = [&] {
        const Vec3D target(across(random), across(random), 0.5);
        SurfFaces::PickRay ray;
        ray.nearPoint = eye + (target - eye) * 0.01;
        ray.farPoint = eye + (target - eye) * 3.0;
        ray.nearRadius = 0.001;
        ray.farRadius = 0.3;
        return ray;
    };
    const auto firstStart = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(surf.PickGroup(nextRay()));
    const double firstSeconds = SecondsOf(firstStart);

    // The baseline and the agreement of both on the same rays.
    int disagree = 0;
    double bruteSeconds = 0.0;
    const int bruteRays = 10;
    for (int r = 0; r < bruteRays; ++r) {
        const SurfFaces::PickRay ray = nextRay();
        const auto start = std::chrono::steady_clock::now();
        const int expected = BruteForcePick(surf, ray);
        bruteSeconds += SecondsOf(start);
        disagree += surf.PickGroup(ray) == expected ? 0 : 1;
    }

    double worst = 0.0;
    long picks = 0;
    double total = 0.0;
    for (auto _ : state) {
        const SurfFaces::PickRay ray = nextRay();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(surf.PickGroup(ray));
        const double t = SecondsOf(start);
        worst = std::max(worst, t);
        total += t;
        ++picks;
    }
    state.counters["faces"] = surf.faces.Count();
    state.counters["first_pick_ms"] = 1e3 * firstSeconds;
    state.counters["pick_mean_ms"] = 1e3 * total / static_cast<double>(picks);
    KelBench::ReportAtExit(std::string(__func__) + " pick_mean_ms", state.counters["pick_mean_ms"], KelBench::NoGoal(),
                           "ms");
    state.counters["pick_worst_ms"] = 1e3 * worst;
    state.counters["brute_ms"] = 1e3 * bruteSeconds / bruteRays;
    state.counters["disagree"] = disagree;
}

BENCHMARK(BM_SurfFacesBuild)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickAfterFirst)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
