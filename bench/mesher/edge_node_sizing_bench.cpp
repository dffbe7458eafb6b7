// The element-size field of the remesh region.
//
// BM_SmoothFlawCels: the sweep smoothing of a 10^5-node flaw triangulation (random start sizes,
// a fifth unknown) against one label-setting pass (Dijkstra order, composing the graded CEL edge
// by edge) that reaches the exact fixed point. Reports
//   sweeps          sweeps the smoothing ran,
//   oracle_ratio    smoothing time / label-setting time,
//   max_excess      largest smoothed / fixed-point value (the 1 % stop rule allows slightly
//                   above 1; the run fails below 1 or when a known node is left unknown).
// BM_RefineNearCrackFront: 5 x 10^5 surface vertices (a grid of quadrilaterals) and 50 fronts;
// the operation culls fronts by their bounding boxes; the plain scan projects every test point
// onto every front. Reports
//   plain_ratio     culled time / plain-scan time,
//   lowered         vertices whose CEL went down (the run fails unless both give bit-identical
//                   CELs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <vector>

#include "bench/goal_line.hpp"
#include "msh3d/sizing/mesh_edge_nodes.hpp"

namespace {

using KTools::BSpline3D;
using KTools::Dict;
using KTools::List;
using KTools::Vec3D;
using Msh3D::MeshEdgeNodes;

// Times two operations of MeshEdgeNodes against simpler references written here, and fails a run
// whose results disagree. Both benchmarks build their input once from fixed seeds, then let the
// operation and its reference work on separate results, each timed through Seconds. The smoothing
// is checked from below against a Dijkstra pass over the same edges, since it may stop slightly
// above the fixed point. The crack front refinement must match PlainScan bit for bit, so PlainScan
// has to visit corners, edges and face centres in the same order as the operation. FrontTemplate
// only supplies ready-made front points and one radius.
double Seconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// --- Smoothing -------------------------------------------------------------------------------------

void BM_SmoothFlawCels(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const int n = side * side;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> jitter(-0.2, 0.2);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Msh3D::Flaw flaw;
    std::vector<Vec3D> points(static_cast<std::size_t>(n));
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            // Each coordinate moves by at most 0.2, so grid neighbours stay at least 0.6 apart and
            // no edge gets length zero.
            points[j * side + i] = Vec3D(i + jitter(rng), j + jitter(rng), 0.0);
            // Vertex ids are index + 1; the adjacency table and nodeCels below use the same shift,
            // while points, adj and start stay zero-based.
            flaw.vertices.Insert(j * side + i + 1, points[j * side + i]);
        }
    std::vector<std::vector<std::pair<int, double>>> adj(static_cast<std::size_t>(n));
    // Stores the edge at both ends, because the smoothing table and the Dijkstra pass both look up
    // neighbours from one node only.
    auto edge = [&](int a, int b) {
        const double L = (points[a] - points[b]).Length();
        adj[a].push_back({b, L});
        adj[b].push_back({a, L});
    };
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int k = j * side + i;
            if (i + 1 < side) edge(k, k + 1);
            if (j + 1 < side) edge(k, k + side);
            // One diagonal per cell turns the grid of quadrilaterals into triangles.
            if (i + 1 < side && j + 1 < side) edge(k, k + side + 1);
        }
    std::vector<double> start(static_cast<std::size_t>(n));
    // A negative size marks an unknown node. The first draw decides whether the node is known, the
    // second gives a known one a size from 0.05 to 3.05.
    for (double& s : start) s = unit(rng) < 0.2 ? -1.0 : 0.05 + 3.0 * unit(rng);
    MeshEdgeNodes::AdjTable table;
    for (int k = 0; k < n; ++k) {
        List<MeshEdgeNodes::AdjEdge> list;
        for (const auto& [v, L] : adj[k]) list.Append({v + 1, L, false});
        table.Insert(k + 1, list);
    }

    int sweeps = 0;
    double smoothSeconds = 0.0;
    double oracleSeconds = 0.0;
    double maxExcess = 0.0;
    for (auto _ : state) {
        MeshEdgeNodes sizing;
        // Refilled from start in every iteration, because the smoothing overwrites nodeCels; start
        // itself must stay unchanged, as the Dijkstra pass reads it afterwards.
        for (int k = 0; k < n; ++k) sizing.nodeCels.Insert(k + 1, start[k]);
        smoothSeconds = Seconds([&] { sweeps = sizing.SmoothFlawCels(flaw, table); });

        std::vector<double> best;
        oracleSeconds = Seconds([&] {
            // Infinity stands for a node that no known size has reached; the check below skips
            // nodes that stay so.
            best.assign(static_cast<std::size_t>(n), std::numeric_limits<double>::infinity());
            using Item = std::pair<double, int>;
            // std::greater puts the smallest size on top, the order that label setting needs.
            std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
            for (int k = 0; k < n; ++k)
                if (start[k] >= 0.0) {
                    best[k] = start[k];
                    queue.push({start[k], k});
                }
            std::vector<char> done(static_cast<std::size_t>(n), 0);
            while (!queue.empty()) {
                const auto [value, u] = queue.top();
                queue.pop();
                // Entries are not updated in place: a node lowered from 2.0 to 1.2 is queued
                // twice. The pop at 1.2 settles it, and the stale 2.0 is skipped here.
                if (done[u]) continue;
                done[u] = 1;
                for (const auto& [v, L] : adj[u]) {
                    // Settling a node at its first pop is exact only if the graded size is never
                    // below the value it starts from. The 1.5 must equal the ratio the smoothing
                    // applies, or the two would solve different problems.
                    const double c = MeshEdgeNodes::GradedCel(value, L, 1.5);
                    if (c < best[v]) {
                        best[v] = c;
                        queue.push({c, v});
                    }
                }
            }
        });
        for (int k = 0; k < n; ++k) {
            const double got = *sizing.nodeCels.Lookup(k + 1);
            // The 1e-12 allows for rounding between the two orders of evaluation. A node left
            // unknown still holds a negative value and fails as well.
            if (std::isfinite(best[k]) && (got < best[k] * (1.0 - 1e-12) || got < 0.0)) {
                state.SkipWithError("smoothing went below the fixed point or left a node unknown");
                return;
            }
            // Values above the fixed point are recorded, not rejected: 1.01 means that the worst
            // node ended 1 % too coarse.
            if (std::isfinite(best[k])) maxExcess = std::max(maxExcess, got / best[k]);
        }
    }
    std::printf("SmoothFlawCels: %d nodes, %d sweeps\n", n, sweeps);
    state.counters["sweeps"] = sweeps;
    // Below 1 the sweeps were faster than the Dijkstra pass.
    state.counters["oracle_ratio"] = smoothSeconds / oracleSeconds;
    KelBench::ReportAtExit(KelBench::RunName(__func__, state.range(0)) + " oracle_ratio",
                           state.counters["oracle_ratio"], KelBench::NoGoal());
    state.counters["max_excess"] = maxExcess;
}
// 317 nodes per side give 100489 nodes.
BENCHMARK(BM_SmoothFlawCels)->Arg(317)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- Crack proximity -------------------------------------------------------------------------------

class FrontTemplate : public Msh3D::Template3D {
public:
    FrontTemplate(List<List<Vec3D>> fronts, double r0)
        : Template3D(0, nullptr, TemplateParams(), false, false, nullptr), fronts_(std::move(fronts))
    {
        // Cleared first, so that r0 is the only radius whatever the default parameters hold.
        params.radii.Clear();
        params.radii.Append(r0);
    }
    List<List<Vec3D>> GetFrontPoints() const override { return fronts_; }

private:
    List<List<Vec3D>> fronts_;
};

// The operation's loop without the culling: every test point against every front.
void PlainScan(MeshEdgeNodes& sizing, double ratio, const Msh3D::TemplateTable& templates)
{
    List<BSpline3D> curves;
    List<double> cels;
    // Curves and CELs share the index j. Taking them from the same function as the sizing class
    // leaves the scan as the thing compared; the ratio must be the one given to
    // RefineNearCrackFront.
    sizing.GetFrontCurves(ratio, 0.85, templates, curves, cels);
    const Msh3D::SolidModel& solid = *sizing.solid;
    auto point = [&](int v) { return solid.vertices.Lookup(v)->point; };
    auto graded = [&](int j, const Vec3D& p) {
        double t = 0.0;
        curves[j].ClosestPoint(p, t, false, 1e-7);
        // The closest parameter may lie beyond an end of the curve; clamping measures the distance
        // to the end point instead.
        t = std::clamp(t, 0.0, 1.0);
        return MeshEdgeNodes::GradedCel(cels[j], (p - curves[j].Evaluate(t)).Length(), ratio);
    };
    auto cel = [&](int v) {
        const double* c = sizing.nodeCels.Lookup(v);
        // A vertex without a CEL counts as infinitely coarse, so the first positive K sets it.
        return c != nullptr ? *c : HUGE_VAL;
    };
    // Both sets live across all surfaces, so a corner shared by four quadrilaterals, or an edge
    // shared by two, is tested once.
    Msh3D::IdSet visitedVertices;
    Dict<KTools::UPair<int>, int> visitedEdges;
    for (const int surfaceId : solid.GetTopoFaceIds()) {
        const Msh3D::SolidModel::TopoFace& surface = *solid.topoFaces.Lookup(surfaceId);
        // The test for an empty face list also protects the access to faces[0] below.
        if (surface.partner >= 0 || surface.faces.Count() == 0) continue;
        const int* group = solid.faceGroupOfFace.Lookup(surface.faces[0]);
        if (group != nullptr && *group >= 0) continue;
        for (const int f : surface.faces) {
            const List<int> v = solid.GetFaceVertices(f);
            const int m = v.Count();
            for (const int corner : v) {
                if (!visitedVertices.Insert(corner)) continue;
                for (int j = 0; j < curves.Count(); ++j) {
                    const double K = graded(j, point(corner));
                    // cel(corner) is read anew for each front, so the corner ends with the
                    // smallest positive K, or keeps its own value if that is lower.
                    if (K > 0.0 && K < cel(corner)) sizing.nodeCels.Insert(corner, K);
                }
            }
            for (int i = 0; i < m; ++i) {
                const int a = v[i];
                // The modulo closes the loop: in a quadrilateral, i = 3 pairs v[3] with v[0].
                const int b = v[(i + 1) % m];
                if (!visitedEdges.Insert(KTools::UPair<int>{std::min(a, b), std::max(a, b)}, 1)) continue;
                const Vec3D M = 0.5 * (point(a) + point(b));
                // Read after the corner tests of this face, so it already contains what they
                // lowered; swapping the two steps would change the result.
                const double mean = 0.5 * (cel(a) + cel(b));
                for (int j = 0; j < curves.Count(); ++j) {
                    const double K = graded(j, M);
                    if (K > 0.0 && K < mean) {
                        sizing.nodeCels.Insert(a, K);
                        sizing.nodeCels.Insert(b, K);
                    }
                }
            }
            if (curves.Count() > 0 && m >= 3) {
                // For a quadrilateral this is the centroid of its first three corners, and the
                // fourth corner is not touched by the test.
                const Vec3D Z = (point(v[0]) + point(v[1]) + point(v[2])) * (1.0 / 3.0);
                const double mean = (cel(v[0]) + cel(v[1]) + cel(v[2])) / 3.0;
                for (int j = 0; j < curves.Count(); ++j) {
                    const double K = graded(j, Z);
                    if (K > 0.0 && K < mean)
                        for (int i = 0; i < 3; ++i) sizing.nodeCels.Insert(v[i], K);
                }
            }
        }
    }
}

void BM_RefineNearCrackFront(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));  // side^2 vertices
    const double h = 0.1;
    Msh3D::SolidModel model;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            model.vertices.Insert(j * side + i + 1, Msh3D::SolidModel::Vertex{
                                                        Vec3D(i * h, j * h, 0.05 * std::sin(0.3 * i) * std::cos(0.2 * j)), 0});
    Msh3D::SolidModel::TopoFace surface;
    surface.id = 1;
    int face = 1;
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            const int k = j * side + i + 1;
            // Corner ids in order around the cell: with side 708, the first face is 1, 2, 710,
            // 709.
            model.AddFace(face, 1, 0, -1, List<int>{k, k + 1, k + side + 1, k + side});
            // AddFace and this list must use the same id, so the counter advances only after both.
            surface.faces.Append(face++);
        }
    model.topoFaces.Insert(1, surface);

    std::mt19937 rng(11);
    const double extent = (side - 1) * h;
    std::uniform_real_distribution<double> place(0.0, extent);
    // The surface height stays within 0.05 of zero, so fronts at 0.2 or higher never touch it.
    std::uniform_real_distribution<double> lift(0.2, 2.0);
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
    Msh3D::TemplateTable templates;
    for (int t = 0; t < 50; ++t) {
        // A quarter circle of radius 2 above the surface, points every 0.05.
        const Vec3D centre(place(rng), place(rng), lift(rng));
        const double a0 = angle(rng);
        List<Vec3D> front;
        for (int k = 0; k <= 63; ++k) {
            // The arc is about 3.14 long, and 63 steps give the spacing of 0.05; k = 63 lands
            // exactly on the quarter turn.
            const double a = a0 + 1.5707963267948966 * k / 63.0;
            front.Append(centre + Vec3D(2.0 * std::cos(a), 2.0 * std::sin(a), 0.0));
        }
        templates.Insert(t + 1, std::make_unique<FrontTemplate>(List<List<Vec3D>>{front}, 0.05));
    }

    double culledSeconds = 0.0;
    double plainSeconds = 0.0;
    int lowered = 0;
    for (auto _ : state) {
        MeshEdgeNodes culled;
        MeshEdgeNodes plain;
        // Both read the same model, and each keeps its results in its own nodeCels.
        culled.solid = plain.solid = &model;
        for (int v = 1; v <= side * side; ++v) {
            // One start value for all vertices, so any CEL below 0.5 at the end was lowered by a
            // front; the count below relies on it.
            culled.nodeCels.Insert(v, 0.5);
            plain.nodeCels.Insert(v, 0.5);
        }
        culledSeconds = Seconds([&] { culled.RefineNearCrackFront(2.0, templates); });
        plainSeconds = Seconds([&] { PlainScan(plain, 2.0, templates); });
        lowered = 0;
        for (int v = 1; v <= side * side; ++v) {
            const double a = *culled.nodeCels.Lookup(v);
            const double b = *plain.nodeCels.Lookup(v);
            // Compares the bits, so even 0.0 against -0.0 would count as a difference. It holds
            // only while both scans evaluate the same expressions in the same order.
            if (std::memcmp(&a, &b, sizeof a) != 0) {
                state.SkipWithError("culled and plain scans gave different CELs");
                return;
            }
            if (a < 0.5) ++lowered;
        }
    }
    // Below 1 the culling pays off; 0.1 means a tenth of the plain scan's time.
    state.counters["plain_ratio"] = culledSeconds / plainSeconds;
    KelBench::ReportAtExit(KelBench::RunName(__func__, state.range(0)) + " plain_ratio", state.counters["plain_ratio"],
                           KelBench::NoGoal());
    state.counters["lowered"] = lowered;
}
// 708 vertices per side give 501264 vertices and 499849 quadrilaterals.
BENCHMARK(BM_RefineNearCrackFront)->Arg(708)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
