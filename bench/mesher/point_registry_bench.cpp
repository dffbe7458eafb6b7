// The mesher's point registry against a brute-force grid hash of the same capture rule: 10^6
// FindOrAdd calls on random points in a cube, some of them close enough to be captured. Reports
//   per_call_ns   time of one FindOrAdd,
//   grid_ratio    registry time / grid-hash time (the hash is the floor a tree cannot beat on
//                 uniform data; the registry pays for a dynamic box tree that also serves groups),
//   points        points created (the run fails when the two disagree).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "bench/goal_line.hpp"
#include "mesh_common/point_registry.hpp"

namespace {

using KTools::Vec3D;

constexpr double kSide = 100.0;
constexpr double kMaxTol = 0.2;

struct Query {
    Vec3D pos;
    double tol;
};

std::vector<Query> MakeQueries(int n)
{
    std::mt19937_64 rng(120);
    std::uniform_real_distribution<double> place(0.0, kSide);
    std::uniform_real_distribution<double> tol(0.02, kMaxTol);
    std::uniform_real_distribution<double> jitter(-0.1, 0.1);
    std::vector<Query> q(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (i > 0 && i % 4 == 0) {  // every fourth call lands near an earlier one
            const Vec3D base = q[static_cast<std::size_t>(rng() % static_cast<unsigned>(i))].pos;
            q[i].pos = base + Vec3D(jitter(rng), jitter(rng), jitter(rng));
        } else {
            q[i].pos = Vec3D(place(rng), place(rng), place(rng));
        }
        q[i].tol = tol(rng);
    }
    return q;
}

// The same rule by a uniform grid of cells as wide as the largest tolerance: nearest capturing
// point (distance <= its tolerance), the larger id on a tie, else a new point.
class GridHash {
public:
    int FindOrAdd(const Vec3D& p, double tol)
    {
        const std::int64_t cx = Cell(p.x), cy = Cell(p.y), cz = Cell(p.z);
        int best = -1;
        double bestD = 0.0;
        for (std::int64_t i = cx - 1; i <= cx + 1; ++i)
            for (std::int64_t j = cy - 1; j <= cy + 1; ++j)
                for (std::int64_t k = cz - 1; k <= cz + 1; ++k) {
                    const auto it = cells_.find(Key(i, j, k));
                    if (it == cells_.end()) continue;
                    for (const int id : it->second) {
                        const Pt& q = pts_[static_cast<std::size_t>(id - 1)];
                        const double d = (q.pos - p).Length();
                        if (!(d <= q.tol)) continue;
                        if (best == -1 || d < bestD || (d == bestD && id > best)) {
                            best = id;
                            bestD = d;
                        }
                    }
                }
        if (best != -1) return best;
        pts_.push_back({p, tol});
        const int id = static_cast<int>(pts_.size());
        cells_[Key(cx, cy, cz)].push_back(id);
        return id;
    }
    std::size_t Count() const { return pts_.size(); }

private:
    struct Pt {
        Vec3D pos;
        double tol;
    };
    static std::int64_t Cell(double v) { return static_cast<std::int64_t>(std::floor(v / kMaxTol)); }
    static std::int64_t Key(std::int64_t i, std::int64_t j, std::int64_t k)
    {
        return ((i + 4096) << 42) ^ ((j + 4096) << 21) ^ (k + 4096);
    }
    std::vector<Pt> pts_;
    std::unordered_map<std::int64_t, std::vector<int>> cells_;
};

void BM_PointRegistryFindOrAdd(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<Query> queries = MakeQueries(n);
    double regSeconds = 0.0;
    double gridSeconds = 0.0;
    int regPoints = 0;
    std::size_t gridPoints = 0;
    for (auto _ : state) {
        Msh3D::PointRegistry reg;
        auto t0 = std::chrono::steady_clock::now();
        for (const Query& q : queries) benchmark::DoNotOptimize(reg.FindOrAdd(q.pos, q.tol));
        regSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        regPoints = reg.PointCount();

        GridHash grid;
        t0 = std::chrono::steady_clock::now();
        for (const Query& q : queries) benchmark::DoNotOptimize(grid.FindOrAdd(q.pos, q.tol));
        gridSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        gridPoints = grid.Count();
    }
    if (static_cast<std::size_t>(regPoints) != gridPoints) {
        state.SkipWithError("registry and grid hash created different points");
        return;
    }
    state.counters["per_call_ns"] = regSeconds * 1e9 / n;
    KelBench::ReportAtExit(KelBench::RunName(__func__, state.range(0)) + " per_call_ns", state.counters["per_call_ns"],
                           KelBench::NoGoal(), "ns");
    state.counters["grid_ratio"] = regSeconds / gridSeconds;
    KelBench::ReportAtExit(KelBench::RunName(__func__, state.range(0)) + " grid_ratio", state.counters["grid_ratio"],
                           KelBench::NoGoal());
    state.counters["points"] = regPoints;
}
BENCHMARK(BM_PointRegistryFindOrAdd)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
