// The model-surface reconstruction at scale:
//  - MeshBoundary3D::Build with its face lookup tables on a grid of 10^6 tetrahedra (4 10^6 element
//    faces) against a baseline that sorts the faces' sorted-corner keys and scans for unpaired
//    ones; goal within 2x; memory per face is reported (resident set growth over the face count);
//  - Reconstruct of a brick slab with about 1.3 10^5 exterior facets (seconds, nothing quadratic);
//  - PointsInside of 10^4 points on the 81920 patches of a sphere against a flat-triangle
//    winding-number baseline (the same answers are counted).
// The ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/goal_line.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "flaws/recon/mesh_boundary_3d.hpp"
#include "flaws/recon/topo_recon_3d.hpp"

namespace {

// Six tetrahedra per cell of an n x n x n grid (the split around the main diagonal).
struct TetMesh {
    // Cells along a side; there is one more node than cells in each direction.
    int n = 0;
    std::vector<std::array<int, 4>> tets;
    // Ids start at 1 and i runs fastest. With n = 55, Node(1,0,0) = 2, Node(0,1,0) = 57,
    // Node(0,0,1) = 3137 and the last node is 56^3 = 175616.
    int Node(int i, int j, int k) const { return 1 + i + (n + 1) * (j + (n + 1) * k); }
};

TetMesh MakeTets(int n)
{
    // Each row is an order of the three axes. Walking from the cell's low corner to its high
    // corner one axis at a time visits four nodes, which form one tetrahedron. All cells are cut
    // alike, so the diagonals on a shared cell face coincide and interior faces pair up.
    static const int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    TetMesh mesh;
    mesh.n = n;
    for (int c = 0; c < n; ++c)
        for (int b = 0; b < n; ++b)
            for (int a = 0; a < n; ++a)
                for (const auto& order : kOrders) {
                    int p[3] = {a, b, c};
                    int q[4][3];
                    std::array<int, 4> t{};
                    t[0] = mesh.Node(p[0], p[1], p[2]);
                    std::copy(p, p + 3, q[0]);
                    for (int s = 0; s < 3; ++s) {
                        // Order {0, 1, 2} in the first cell visits (0,0,0), (1,0,0), (1,1,0) and
                        // (1,1,1). The coordinates are kept in `q` for the orientation test.
                        ++p[order[s]];
                        t[s + 1] = mesh.Node(p[0], p[1], p[2]);
                        std::copy(p, p + 3, q[s + 1]);
                    }
                    // The first three corners turn clockwise seen from the fourth (faces point out).
                    int e[3][3];
                    for (int r = 1; r <= 3; ++r)
                        for (int x = 0; x < 3; ++x) e[r - 1][x] = q[r][x] - q[0][x];
                    // The determinant of the three edges from corner 0, six times the signed
                    // volume: always 1 or -1 here. Order {0, 1, 2} gives 1 and is swapped; {0, 2,
                    // 1} gives -1 and stays.
                    const int volume = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
                                       e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                                       e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
                    if (volume > 0) std::swap(t[1], t[2]);
                    mesh.tets.push_back(t);
                }
    return mesh;
}

// Reads the process's resident size from Linux's /proc. The `rfind` at position 0 is a prefix
// test, and `atol` skips the blanks and stops at the unit. Without the file or the entry the
// result is 0.
long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Built once and shared, so both boundary benchmarks work on identical tetrahedra and neither
// times their generation.
const TetMesh& Mesh()
{
    static const TetMesh mesh = MakeTets(55);  // 6 * 55^3 = 998250 tetrahedra
    return mesh;
}

struct Timings {
    // Seconds of the latest iteration of the matching benchmark; 0 means it did not run, and a
    // ratio needs both of its halves.
    double boundary = 0.0;
    double baseline = 0.0;
    double inside = 0.0;
    double winding = 0.0;
    ~Timings()
    {
        if (boundary > 0.0 || inside > 0.0) std::printf("\n");
        if (boundary > 0.0 && baseline > 0.0)
            KelBench::PrintGoalLine("MeshBoundary3D build / (sort + scan) time ratio", boundary / baseline,
                                    KelBench::AtMost(2.0));
        if (inside > 0.0 && winding > 0.0)
            KelBench::PrintGoalLine("PointsInside / flat-triangle winding number time ratio", inside / winding,
                                    KelBench::NoGoal());
    }
};
Timings g_timings;

void BM_MeshBoundaryBuild(benchmark::State& state)
{
    const TetMesh& mesh = Mesh();
    for (auto _ : state) {
        // Taken before the tables exist, so the growth covers the lookup tables as well as the
        // boundary; the shared mesh is already resident by then.
        const long before = ResidentKb();
        const auto start = std::chrono::steady_clock::now();
        GeomRecon::LookupTables tables;
        KTools::Dict<int, int> flags;
        MeshBoundary3D boundary(&tables, &flags);
        int id = 1;
        for (const auto& t : mesh.tets) {
            // The tables get the element's nodes before the boundary is told of the element under
            // the same id. `Build` follows once all elements are in.
            tables.AddTet(id, t.data());
            boundary.AddElement(id, 1);
            ++id;
        }
        boundary.Build();
        g_timings.boundary = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["exterior_faces"] = boundary.face_nodes.Count();
        // Evaluated while the tables and the boundary are still alive. The divisor is 4 faces per
        // tetrahedron, 3,993,000, so interior faces count twice; a growth of 390,000 kB would give
        // about 100 bytes per face.
        state.counters["bytes_per_face"] =
            1024.0 * static_cast<double>(ResidentKb() - before) / (4.0 * static_cast<double>(mesh.tets.size()));
    }
}
BENCHMARK(BM_MeshBoundaryBuild)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SortAndScanBaseline(benchmark::State& state)
{
    const TetMesh& mesh = Mesh();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::array<int, 3>> keys;
        keys.reserve(4 * mesh.tets.size());
        // The four corner triples of a tetrahedron. Their winding does not matter here, as the
        // corners are sorted next.
        static const int kFaces[4][3] = {{0, 1, 2}, {1, 3, 2}, {3, 0, 2}, {1, 0, 3}};
        for (const auto& t : mesh.tets)
            for (const auto& f : kFaces) {
                std::array<int, 3> k{t[f[0]], t[f[1]], t[f[2]]};
                // Two tetrahedra list their common face in different orders; sorting turns (9, 2,
                // 5) and (5, 9, 2) alike into (2, 5, 9).
                std::sort(k.begin(), k.end());
                keys.push_back(k);
            }
        std::sort(keys.begin(), keys.end());
        long unpaired = 0;
        // Equal keys are now adjacent, so each run is one face: length 2 is interior, length 1
        // exterior. Jumping to the end of the run keeps the scan linear. The grid should give 6 x
        // 2 x 55^2 = 36300 exterior faces.
        for (std::size_t i = 0; i < keys.size();) {
            std::size_t j = i + 1;
            while (j < keys.size() && keys[j] == keys[i]) ++j;
            if (j - i == 1) ++unpaired;
            i = j;
        }
        benchmark::DoNotOptimize(unpaired);
        g_timings.baseline = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["exterior_faces"] = static_cast<double>(unpaired);
    }
}
BENCHMARK(BM_SortAndScanBaseline)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReconstructBox(benchmark::State& state)
{
    // A 180 x 180 x 1 brick slab: 2 x 2 x 180^2 + 4 x 2 x 180 facets.
    const int n = 180;
    for (auto _ : state) {
        GeomRecon recon;
        // Same numbering as `TetMesh::Node`: 181^2 = 32761 nodes lie in the lower layer, so the
        // upper one starts at id 32762.
        auto node = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
        for (int k = 0; k <= 1; ++k)
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i) recon.AddNode(node(i, j, k), i, j, k, false);
        int id = 1;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // The corners do not run round the face: j changes fastest, then i, then the
                // layer, so c[1] and c[2] are opposite corners of the bottom square.
                const int c[8] = {node(i, j, 0),     node(i, j + 1, 0),     node(i + 1, j, 0),     node(i + 1, j + 1, 0),
                                  node(i, j, 1),     node(i, j + 1, 1),     node(i + 1, j, 1),     node(i + 1, j + 1, 1)};
                recon.AddElement(id++, 1, GeomRecon::kBrick, 0, KTools::List<int>{c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]});
            }
        // The `seconds` counter covers the reconstruction alone, while the library's own time also
        // includes adding the nodes and elements.
        const auto start = std::chrono::steady_clock::now();
        recon.Reconstruct(false);
        state.counters["facets"] = recon.topo->facet_vertices.Count();
        state.counters["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}
BENCHMARK(BM_ReconstructBox)->Unit(benchmark::kMillisecond)->Iterations(1);

// A sphere of radius 1 as a surface mesh: an icosahedron subdivided `levels` times (20 4^levels
// facets, outward winding).
struct SphereMesh {
    std::vector<KTools::Vec3D> points;
    // Zero-based indices into `points`; neighbouring triangles share their points.
    std::vector<std::array<int, 3>> triangles;
};

SphereMesh MakeSphere(int levels)
{
    SphereMesh m;
    // The golden ratio: the points (±1, ±g, 0) and their cyclic permutations are the corners of a
    // regular icosahedron, scaled to length 1 as they are added.
    const double g = (1.0 + std::sqrt(5.0)) / 2.0;
    for (const KTools::Vec3D& p : {KTools::Vec3D(-1, g, 0), KTools::Vec3D(1, g, 0), KTools::Vec3D(-1, -g, 0),
                                   KTools::Vec3D(1, -g, 0), KTools::Vec3D(0, -1, g), KTools::Vec3D(0, 1, g),
                                   KTools::Vec3D(0, -1, -g), KTools::Vec3D(0, 1, -g), KTools::Vec3D(g, 0, -1),
                                   KTools::Vec3D(g, 0, 1), KTools::Vec3D(-g, 0, -1), KTools::Vec3D(-g, 0, 1)})
        m.points.push_back(p.Normalized());
    m.triangles = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                   {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                   {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (int level = 0; level < levels; ++level) {
        // Midpoints made at this level, by edge. Two triangles meet at an edge and must get the
        // same new point, or the surface would have duplicate points and open seams.
        std::map<std::pair<int, int>, int> mids;
        auto mid = [&](int a, int b) {
            // The neighbours walk the edge in opposite directions; ordering the ends gives both
            // the same key.
            const auto key = std::minmax(a, b);
            const auto found = mids.find(key);
            if (found != mids.end()) return found->second;
            // The midpoint of a chord lies inside the sphere, so it is pushed out to radius 1.
            m.points.push_back((m.points[a] + m.points[b]).Normalized());
            return mids[key] = static_cast<int>(m.points.size()) - 1;
        };
        std::vector<std::array<int, 3>> finer;
        for (const auto& t : m.triangles) {
            const int ab = mid(t[0], t[1]), bc = mid(t[1], t[2]), ca = mid(t[2], t[0]);
            // Three corner triangles and the middle one, all turning the same way as their parent,
            // so the outward winding survives each level.
            finer.push_back({t[0], ab, ca});
            finer.push_back({t[1], bc, ab});
            finer.push_back({t[2], ca, bc});
            finer.push_back({ab, bc, ca});
        }
        m.triangles = finer;
    }
    return m;
}

struct InsideCase {
    // Six levels give 20 x 4^6 = 81920 triangles. Being initialised before the constructor body
    // runs, the sphere is ready to be copied into `recon`.
    SphereMesh sphere = MakeSphere(6);
    std::unique_ptr<GeomRecon> recon;
    KTools::List<KTools::Vec3D> points;
    std::vector<bool> expected;  // the flat-triangle answers
    InsideCase()
    {
        recon = std::make_unique<GeomRecon>();
        for (std::size_t i = 0; i < sphere.points.size(); ++i)
            recon->AddNode(static_cast<int>(i) + 1, sphere.points[i].x, sphere.points[i].y, sphere.points[i].z, false);
        int id = 1;
        for (const auto& t : sphere.triangles) {
            // Node ids were given as index + 1 above, so the zero-based corners are shifted to
            // match.
            const int nodes[3] = {t[0] + 1, t[1] + 1, t[2] + 1};
            recon->AddSurfaceFacet(id++, 3, nodes, 0, -1, false);
        }
        recon->Reconstruct(false);
        // The fixed seed repeats the same points from run to run. The sphere fills about 4.19 of
        // the cube's volume of 27, so roughly 1550 of the 10000 points fall inside.
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> coordinate(-1.5, 1.5);
        while (points.Count() < 10000) points.Append(KTools::Vec3D(coordinate(rng), coordinate(rng), coordinate(rng)));
    }
};

InsideCase& Inside()
{
    static InsideCase c;
    return c;
}

// Winding number of a closed flat-triangle mesh round p (the solid angle of each triangle by the
// half-angle formula of Van Oosterom and Strackee, summed over 4 pi).
double WindingNumber(const SphereMesh& m, const KTools::Vec3D& p)
{
    double sum = 0.0;
    for (const auto& t : m.triangles) {
        const KTools::Vec3D a = m.points[t[0]] - p, b = m.points[t[1]] - p, c = m.points[t[2]] - p;
        const double la = a.Length(), lb = b.Length(), lc = c.Length();
        const double numerator = a.Dot(b.Cross(c));
        const double denominator = la * lb * lc + a.Dot(b) * lc + b.Dot(c) * la + c.Dot(a) * lb;
        // `atan2` keeps the right angle when the denominator is negative, as for a triangle seen
        // from very close, where a plain arctangent of the quotient would be off by pi.
        sum += 2.0 * std::atan2(numerator, denominator);
    }
    // A full turn of solid angle is 4 pi, so the result is near 1 or -1 inside, depending on the
    // winding, and near 0 outside.
    return sum / (4.0 * 3.141592653589793);
}

void BM_WindingNumberBaseline(benchmark::State& state)
{
    InsideCase& c = Inside();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        c.expected.clear();
        // The absolute value makes the test independent of the winding, and 0.5 lies midway
        // between outside and inside. Each point visits all triangles, about 8.2 x 10^8 terms in
        // total.
        for (const KTools::Vec3D& p : c.points) c.expected.push_back(std::abs(WindingNumber(c.sphere, p)) > 0.5);
        g_timings.winding = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["patches"] = static_cast<double>(c.sphere.triangles.size());
}
BENCHMARK(BM_WindingNumberBaseline)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PointsInside(benchmark::State& state)
{
    InsideCase& c = Inside();
    KTools::List<bool> results;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        c.recon->PointsInside(c.points, results, true);
        g_timings.inside = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    int same = 0;
    // The comparison is outside the timed part. The bound on `expected` covers a run without the
    // baseline: it is then empty and `same_answers` is 0. Full agreement shows as `same_answers`
    // equal to `points`.
    for (int i = 0; i < results.Count() && i < static_cast<int>(c.expected.size()); ++i)
        same += results[i] == c.expected[static_cast<std::size_t>(i)] ? 1 : 0;
    state.counters["same_answers"] = same;
    state.counters["points"] = c.points.Count();
}
// Registered after the baseline, whose answers it is compared with.
BENCHMARK(BM_PointsInside)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
