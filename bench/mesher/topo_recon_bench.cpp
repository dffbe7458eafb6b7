// Reconstructing the topology of a finely triangulated box (about 500k faces) against a baseline
// that groups faces with a union-find over the shared mesh edges, using the same crossing
// predicate (the inward side vectors of the two faces compared with the feature cosine). The
// ratio of the two times is printed as the counter "ratio" of the reconstruction (goal: 3).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "bench/goal_line.hpp"
#include "msh3d/region/faces/topo_recon.hpp"

namespace {

using KTools::Vec3D;

constexpr int kCells = 204;  // 6 x 2 x 204^2 = 499 392 faces

struct Mesh {
    std::vector<Vec3D> points;                // index = vertex id - 1
    std::vector<std::array<int, 3>> faces;    // vertex ids, counter-clockwise from outside
};

// The mesh is built on the first call and kept for the whole run. Both benchmarks call this before
// their timing loops, so building it is not part of either time.
const Mesh& Box()
{
    static const Mesh mesh = [] {
        Mesh m;
        std::unordered_map<std::int64_t, int> ids;
        const auto point = [&](int i, int j, int k) {
            // Indices run from 0 to kCells, so base kCells + 1 gives each lattice point its own
            // key: (1, 0, 0) becomes 205 * 205 = 42025.
            const std::int64_t key = (static_cast<std::int64_t>(i) * (kCells + 1) + j) * (kCells + 1) + k;
            // The id is taken before the point is appended, so ids start at 1. A point on a box
            // edge or corner is reached from several sides and must get the same id each time, or
            // the sides would share no mesh edges.
            auto [it, fresh] = ids.emplace(key, static_cast<int>(m.points.size()) + 1);
            if (fresh) m.points.push_back(Vec3D(i, j, k));
            return it->second;
        };
        const int n = kCells;
        // Each side as (origin, u axis, v axis) with u x v pointing outward.
        const int sides[6][9] = {{0, 0, 0, 0, 1, 0, 1, 0, 0}, {0, 0, n, 1, 0, 0, 0, 1, 0},
                                 {0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, n, 0, 0, 0, 1, 1, 0, 0},
                                 {0, 0, 0, 0, 0, 1, 0, 1, 0}, {n, 0, 0, 0, 1, 0, 0, 0, 1}};
        for (const auto& s : sides)
            for (int a = 0; a < n; ++a)
                for (int b = 0; b < n; ++b) {
                    // For the first side u = (0, 1, 0) and v = (1, 0, 0), so u x v = (0, 0, -1),
                    // which is outward at z = 0.
                    const auto at = [&](int da, int db) {
                        return point(s[0] + (a + da) * s[3] + (b + db) * s[6], s[1] + (a + da) * s[4] + (b + db) * s[7],
                                     s[2] + (a + da) * s[5] + (b + db) * s[8]);
                    };
                    const int p00 = at(0, 0), p10 = at(1, 0), p11 = at(1, 1), p01 = at(0, 1);
                    // Both triangles keep the u, v turning sense and run along the diagonal
                    // p00-p11 in opposite directions, as neighbours on a consistently oriented
                    // surface must.
                    m.faces.push_back({p00, p10, p11});
                    m.faces.push_back({p00, p11, p01});
                }
        return m;
    }();
    return mesh;
}

class BoxRecon : public Msh3D::TopoRecon {
public:
    explicit BoxRecon(const Mesh& m) : TopoRecon(150.0, 1), mesh(m) {}
    // Held by reference, so the mesh must outlive this object; the static one from Box() does.
    const Mesh& mesh;
    Vec3D P(int v) const { return mesh.points[static_cast<std::size_t>(v - 1)]; }
    Vec3D Normal(int face) const
    {
        const auto& f = mesh.faces[static_cast<std::size_t>(face - 1)];
        return (P(f[1]) - P(f[0])).Cross(P(f[2]) - P(f[0])).Normalized();
    }
    // Normal x tangent points into the face only when from -> to follows the face's own winding;
    // swapping the two vertices turns it outward.
    SideFrameResult SideFrame(int from, int to, int face) override
    {
        const Vec3D t = (P(to) - P(from)).Normalized();
        return {t, Normal(face).Cross(t).Normalized()};
    }
    // The tangent starts at the chosen end and points along the edge towards the other one.
    SideTangentResult SideTangent(int a, int b, bool atFirst, int) override
    {
        return {(atFirst ? P(b) - P(a) : P(a) - P(b)).Normalized(), 1};
    }
    Vec3D VertexPosition(int v) override { return P(v); }
    Vec3D FaceNormal(int, int, int face) override { return Normal(face); }
};

double g_reconSeconds = 0.0;
double g_baselineSeconds = 0.0;

void Reconstruct(benchmark::State& state)
{
    const Mesh& mesh = Box();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        BoxRecon recon(mesh);
        for (std::size_t i = 0; i < mesh.faces.size(); ++i) {
            const auto& f = mesh.faces[i];
            // Face ids start at 1 because Normal subtracts 1 to index the faces.
            recon.AddFace(static_cast<int>(i) + 1, KTools::List<int>{f[0], f[1], f[2]}, 0, -1);
        }
        recon.Reconstruct(true);
        benchmark::DoNotOptimize(recon.faceGroups.Count());
        g_reconSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Stays zero until the baseline has run, for example when a filter leaves it out; then no
    // ratio is reported.
    if (g_baselineSeconds > 0.0) {
        state.counters["ratio"] = g_reconSeconds / g_baselineSeconds;
        KelBench::ReportAtExit("Reconstruct / union-find baseline time ratio", g_reconSeconds / g_baselineSeconds,
                               KelBench::AtMost(3.0));
    }
}

void UnionFindBaseline(benchmark::State& state)
{
    const Mesh& mesh = Box();
    const double featureCos = Msh3D::TopoReconOptions().featureCos;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        BoxRecon geometry(mesh);
        const int n = static_cast<int>(mesh.faces.size());
        std::vector<int> parent(static_cast<std::size_t>(n));
        std::iota(parent.begin(), parent.end(), 0);
        // Path halving: each step links x to its grandparent, which shortens later searches. A
        // root is its own parent.
        const auto find = [&parent](int x) {
            while (parent[x] != x) x = parent[x] = parent[parent[x]];
            return x;
        };
        std::unordered_map<std::int64_t, std::pair<int, int>> edgeFaces;  // edge -> (face, from)
        // A closed triangle surface has 3n/2 edges, here 749 088, so room for 2n entries avoids
        // rehashing during the timed loop.
        edgeFaces.reserve(static_cast<std::size_t>(n) * 2);
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) {
                const int a = mesh.faces[i][k], b = mesh.faces[i][(k + 1) % 3];
                // The smaller id goes in the high half, so 3 -> 7 and 7 -> 3 give the same key.
                const std::int64_t key = static_cast<std::int64_t>(std::min(a, b)) << 32 | std::max(a, b);
                auto [it, fresh] = edgeFaces.emplace(key, std::make_pair(i, a));
                if (fresh) continue;
                const int j = it->second.first;
                // The earlier face j runs along this edge from b to a, so each call gets its own
                // face's direction and both vectors point inward.
                const Vec3D w1 = geometry.SideFrame(a, b, i + 1).inward;
                const Vec3D w2 = geometry.SideFrame(b, a, j + 1).inward;
                // Coplanar neighbours give -1 and faces meeting at a box edge give 0, so with a
                // cosine from 0 to below 1 only the former are joined.
                if (w1.Dot(w2) < -featureCos) parent[find(i)] = find(j);
            }
        int groups = 0;
        // Each set has exactly one root, so counting roots counts groups.
        for (int i = 0; i < n; ++i) groups += find(i) == i ? 1 : 0;
        benchmark::DoNotOptimize(groups);
        g_baselineSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}

// Registered first because benchmarks run in registration order by default and Reconstruct needs
// the baseline's time for its ratio.
BENCHMARK(UnionFindBaseline)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Reconstruct)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
