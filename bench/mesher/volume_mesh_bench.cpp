// The volume mesher's tetrahedron stage on closed surfaces made here (a sphere refined 5 and 6
// times, about 1.2e5 and 4.7e5 tetrahedra; a cube of 48 and 100 squares an edge, about 1e5 and
// 1e6), and
// TetGen 1.5 (`tetgen -pq1.414a<V>`, when installed) on the same surfaces with V chosen for a
// similar count. Each run prints
//   tets, tets_per_s, restarts        the stage (restarts: attempts after the first),
//   bytes_per_tet                     heap growth over the stage / tetrahedra,
//   tetgen_tets, tetgen_ratio         TetGen's count and its tetrahedra per second / ours
//                                     (TetGen's time includes writing and reading its files),
//   q_bins, min_dihedral_deg          quality (3 sqrt 6 / 2) V / (l A), l the rms edge, A the rms
//                                     face area (1 for the regular tetrahedron), in ten bins, for
//                                     both meshes (stderr), and the smallest dihedral angle.
// The Generate runs take the same surfaces and a box of unit quadrilaterals round a unit block
// (about 1e5 tetrahedra) through the whole mesher (pyramids, tetrahedra, three improvement
// passes), with TetGen (hole point in the block) for comparison, and print Generate's own rate
// and ratio (named "(Generate)", apart from the stage's) and each stage's time and share of
// Generate: the region input, the octree (timer "Oct_tree:"), the pyramids ("Pyramids:"), the
// tetrahedra ("Tetrahedrals:") and the improvement passes with the result model (from the
// tetrahedron stage's end to Generate's). The timers read the clock to the millisecond. Goals: each
// ratio to TetGen at least 0.6, Generate's on the cube at least 0.4. The improvement run times
// the passes alone against the tetrahedron stage.
// The SizeAt run compares the octree lookup with trilinear interpolation in a uniform grid of
// the finest cell size.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/goal_line.hpp"
#include "ktools/io/timers.hpp"
#include "msh3d/volume/volume_mesh.hpp"
#include "msh3d/volume/volume_smooth.hpp"
#include "testsupport/msh3d/volume_test_surfaces.hpp"

extern char** environ;

namespace {

using KTools::Vec3D;
using Tet = std::array<Vec3D, 4>;

double Seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Quality {
    int bins[10] = {};
    double minDihedral = M_PI;
};

Quality Measure(const std::vector<Tet>& tets)
{
    Quality q;
    static constexpr int kFaces[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
    static constexpr int kEdges[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    for (const Tet& t : tets) {
        const double v = std::fabs((t[1] - t[0]).Dot((t[2] - t[0]).Cross(t[3] - t[0]))) / 6.0;
        double l2 = 0.0, a2 = 0.0;
        for (const auto& e : kEdges) l2 += (t[e[1]] - t[e[0]]).Dot(t[e[1]] - t[e[0]]);
        Vec3D n[4];
        for (int f = 0; f < 4; ++f) {
            n[f] = (t[kFaces[f][1]] - t[kFaces[f][0]]).Cross(t[kFaces[f][2]] - t[kFaces[f][0]]);
            a2 += 0.25 * n[f].Dot(n[f]);
        }
        const double quality = 1.5 * std::sqrt(6.0) * v / (std::sqrt(l2 / 6.0) * std::sqrt(a2 / 4.0));
        q.bins[std::min(9, std::max(0, static_cast<int>(quality * 10.0)))]++;
        // Dihedral angle at each edge from the two faces that share it (outward normals).
        const Vec3D c = (t[0] + t[1] + t[2] + t[3]) * 0.25;
        for (int f = 0; f < 4; ++f)
            if (n[f].Dot(t[kFaces[f][0]] - c) < 0.0) n[f] = n[f] * -1.0;
        for (int f = 0; f < 4; ++f)
            for (int g = f + 1; g < 4; ++g) {
                const double cosine = -n[f].Dot(n[g]) / (n[f].Length() * n[g].Length());
                q.minDihedral = std::min(q.minDihedral, std::acos(std::max(-1.0, std::min(1.0, cosine))));
            }
    }
    return q;
}

void PrintQuality(const char* who, const Quality& q, std::size_t count)
{
    std::fprintf(stderr, "%-8s %8zu tets, quality bins:", who, count);
    for (const int b : q.bins) std::fprintf(stderr, " %d", b);
    std::fprintf(stderr, ", smallest dihedral %.2f deg\n", q.minDihedral * 180.0 / M_PI);
}

// FNV-1a over the elements' corner coordinates in table order: runs that should make the same
// mesh print the same digest (stderr).
std::uint64_t Digest(const std::vector<Tet>& tets)
{
    std::uint64_t h = 1469598103934665603ull;
    for (const Tet& t : tets)
        for (const Vec3D& p : t)
            for (const double c : {p.x, p.y, p.z}) {
                unsigned char bytes[sizeof c];
                std::memcpy(bytes, &c, sizeof c);
                for (const unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
            }
    return h;
}

// Our rate against TetGen's on the same surface in the same run, and its goal.
void ReportRatio(const std::string& run, std::size_t ours, double seconds, std::size_t theirs, double tgSeconds,
                 double goal = 0.6)
{
    if (theirs == 0 || seconds <= 0.0 || tgSeconds <= 0.0) {
        std::fprintf(stderr, "%s: TetGen gave no mesh; no ratio\n", run.c_str());
        KelBench::ReportAtExit(run + " tets_per_s / TetGen's", std::nan(""), KelBench::AtLeast(goal));
        return;
    }
    KelBench::ReportAtExit(run + " tets_per_s / TetGen's", (ours / seconds) / (theirs / tgSeconds),
                           KelBench::AtLeast(goal));
}

// A piecewise linear complex for TetGen: points, polygons (0-based) and hole points.
struct Plc {
    std::vector<Vec3D> points;
    std::vector<std::vector<int>> facets;
    std::vector<Vec3D> holes;
};

Plc SurfacePlc(const VolumeTest::Surface& s)
{
    Plc plc;
    plc.points = s.points;
    for (const auto& t : s.triangles) plc.facets.push_back({t[0], t[1], t[2]});
    return plc;
}

// TetGen with these switches on the complex; its tetrahedra, or none when it is not installed or
// fails. The time includes writing and reading its files.
std::vector<Tet> RunTetGen(const Plc& plc, double maxVolume, double* seconds)
{
    std::vector<Tet> tets;
    if (access("/usr/bin/tetgen", X_OK) != 0) return tets;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kel_tetgen_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string base = (dir / "surface").string();
    const auto t0 = std::chrono::steady_clock::now();
    {
        std::ofstream out(base + ".poly");
        out.precision(17);
        out << plc.points.size() << " 3 0 0\n";
        for (std::size_t i = 0; i < plc.points.size(); ++i)
            out << i + 1 << " " << plc.points[i].x << " " << plc.points[i].y << " " << plc.points[i].z << "\n";
        out << plc.facets.size() << " 0\n";
        for (const auto& f : plc.facets) {
            out << "1\n" << f.size();
            for (const int v : f) out << " " << v + 1;
            out << "\n";
        }
        out << plc.holes.size() << "\n";
        for (std::size_t i = 0; i < plc.holes.size(); ++i)
            out << i + 1 << " " << plc.holes[i].x << " " << plc.holes[i].y << " " << plc.holes[i].z << "\n";
        out << "0\n";
    }
    char switches[64];
    std::snprintf(switches, sizeof switches, "-pq1.414a%.6gQ", maxVolume);
    std::string a0 = "tetgen", a1 = switches, a2 = base + ".poly";
    char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, "/usr/bin/tetgen", &actions, nullptr, argv, environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    std::vector<Vec3D> nodes;
    std::ifstream nodeFile(base + ".1.node");
    int n = 0, dim = 0, attrs = 0, marks = 0;
    if (status == 0 && (nodeFile >> n >> dim >> attrs >> marks)) {
        nodes.resize(static_cast<std::size_t>(n) + 1);
        for (int i = 0; i < n; ++i) {
            int id = 0;
            Vec3D p;
            nodeFile >> id >> p.x >> p.y >> p.z;
            for (int k = 0; k < attrs + marks; ++k) {
                double skip;
                nodeFile >> skip;
            }
            if (id >= 0 && id < static_cast<int>(nodes.size())) nodes[id] = p;
        }
        std::ifstream eleFile(base + ".1.ele");
        int m = 0, per = 0, eattrs = 0;
        eleFile >> m >> per >> eattrs;
        for (int e = 0; e < m; ++e) {
            int id = 0, v[4];
            eleFile >> id >> v[0] >> v[1] >> v[2] >> v[3];
            for (int k = 4; k < per + eattrs; ++k) {
                double skip;
                eleFile >> skip;
            }
            tets.push_back({nodes[v[0]], nodes[v[1]], nodes[v[2]], nodes[v[3]]});
        }
    }
    *seconds = Seconds(t0);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return tets;
}

std::vector<Tet> RunTetGen(const VolumeTest::Surface& s, double maxVolume, double* seconds)
{
    return RunTetGen(SurfacePlc(s), maxVolume, seconds);
}

void RunStage(benchmark::State& state, const VolumeTest::Surface& s, const char* name)
{
    int restarts = 0;
    double seconds = 0.0;
    std::size_t bytes = 0;
    std::vector<Tet> ours;
    for (auto _ : state) {
        Msh3D::VolumeMesh vm;
        const double qualities[] = {1.0, 0.8, 0.6, 0.4, 0.2};
        restarts = -1;
        for (const double q : qualities) {
            ++restarts;
            vm.Reset();
            VolumeTest::LoadSurface(vm, s, 1);
            vm.tetQuality = q;
            const std::size_t before = mallinfo2().uordblks;
            const auto t0 = std::chrono::steady_clock::now();
            try {
                vm.MeshTetrahedra();
            } catch (const Msh3D::VolumeMesh::MeshingFailure&) {
                continue;
            }
            seconds = Seconds(t0);
            const std::size_t after = mallinfo2().uordblks;
            bytes = after > before ? after - before : 0;
            break;
        }
        ours.clear();
        for (auto it = vm.tetrahedra.Begin(); it.Valid(); it.Next()) {
            Tet t;
            for (int k = 0; k < 4; ++k) t[k] = vm.vertices.Lookup(it.Value()[k])->position;
            ours.push_back(t);
        }
    }
    const double count = static_cast<double>(ours.size());
    state.counters["tets"] = count;
    state.counters["tets_per_s"] = count / seconds;
    KelBench::ReportAtExit(KelBench::RunName(name, state.range(0)) + " tets_per_s", state.counters["tets_per_s"],
                           KelBench::NoGoal());
    state.counters["restarts"] = restarts;
    state.counters["bytes_per_tet"] = count > 0 ? bytes / count : 0.0;
    const Quality q = Measure(ours);
    state.counters["min_dihedral_deg"] = q.minDihedral * 180.0 / M_PI;
    std::fprintf(stderr, "%s\n", name);
    PrintQuality("ours", q, ours.size());
    std::fprintf(stderr, "mesh digest %016llx\n", static_cast<unsigned long long>(Digest(ours)));

    double tgSeconds = 0.0;
    // A volume bound of twice our mean volume gives TetGen a count of the same order.
    const std::vector<Tet> tg = RunTetGen(s, 2.0 * s.EnclosedVolume() / std::max(1.0, count), &tgSeconds);
    if (!tg.empty()) {
        state.counters["tetgen_tets"] = static_cast<double>(tg.size());
        state.counters["tetgen_ratio"] = (tg.size() / tgSeconds) / (count / seconds);
        PrintQuality("tetgen", Measure(tg), tg.size());
    }
    ReportRatio(KelBench::RunName(name, state.range(0)), ours.size(), seconds, tg.size(), tgSeconds);
}

void BM_TetStageSphere(benchmark::State& state)
{
    RunStage(state, VolumeTest::Sphere(static_cast<int>(state.range(0))), "sphere");
}
BENCHMARK(BM_TetStageSphere)->Arg(5)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TetStageCube(benchmark::State& state)
{
    RunStage(state, VolumeTest::UnitCube(static_cast<int>(state.range(0))), "cube");
}
BENCHMARK(BM_TetStageCube)->Arg(48)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SizeAt(benchmark::State& state)
{
    Msh3D::VolumeMesh vm;
    VolumeTest::LoadSurface(vm, VolumeTest::Sphere(4), 1);
    const AdvOctTree& tree = *vm.octree;
    const int n = std::min(tree.finestCount, 256);
    const double h = tree.rootEdge / n;
    const Vec3D lo = tree.center - Vec3D(tree.rootEdge / 2, tree.rootEdge / 2, tree.rootEdge / 2);
    std::vector<double> grid(static_cast<std::size_t>(n + 1) * (n + 1) * (n + 1));
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                grid[(static_cast<std::size_t>(k) * (n + 1) + j) * (n + 1) + i] = tree.SizeAt(lo + Vec3D(i * h, j * h, k * h));
    std::mt19937_64 rng(13103);
    std::uniform_real_distribution<double> u(-0.99, 0.99);
    std::vector<Vec3D> points(1000000);
    for (Vec3D& p : points) p = Vec3D(u(rng), u(rng), u(rng));
    double octSeconds = 0.0, gridSeconds = 0.0, sum = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (const Vec3D& p : points) sum += tree.SizeAt(p);
        octSeconds = Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        for (const Vec3D& p : points) {
            const double x = (p.x - lo.x) / h, y = (p.y - lo.y) / h, z = (p.z - lo.z) / h;
            const int i = std::min(n - 1, static_cast<int>(x)), j = std::min(n - 1, static_cast<int>(y)),
                      k = std::min(n - 1, static_cast<int>(z));
            const double tx = x - i, ty = y - j, tz = z - k;
            double v = 0.0;
            for (int c = 0; c < 8; ++c) {
                const int di = c & 1, dj = (c >> 1) & 1, dk = (c >> 2) & 1;
                v += (di ? tx : 1 - tx) * (dj ? ty : 1 - ty) * (dk ? tz : 1 - tz) *
                     grid[(static_cast<std::size_t>(k + dk) * (n + 1) + j + dj) * (n + 1) + i + di];
            }
            sum += v;
        }
        gridSeconds = Seconds(t0);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["sizeat_per_s"] = points.size() / octSeconds;
    state.counters["grid_per_s"] = points.size() / gridSeconds;
    state.counters["max_level"] = tree.maxLevel;
}
BENCHMARK(BM_SizeAt)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Generate end to end: region input, pyramids, tetrahedra and three improvement passes.

double StampSeconds(const KTools::Timers::TimeStamp& s) { return static_cast<double>(s.seconds) + s.microseconds * 1e-6; }

// Seconds of the stopped timers of this name started at or after the token.
double TimerSeconds(const char* name, int firstToken)
{
    const KTools::Timers& timers = KTools::Timers::Instance();
    double total = 0.0;
    for (int t = firstToken; t < timers.Count(); ++t) {
        const KTools::Timers::TimerData& d = timers.Timer(t);
        if (std::string(d.name.CStr()) != name) continue;
        total += StampSeconds(d.stop) - StampSeconds(d.start);
    }
    return total;
}

// The stop of the last timer of this name started at or after the token (seconds on the timers'
// clock), or `otherwise` when there is none.
double LastStop(const char* name, int firstToken, double otherwise)
{
    const KTools::Timers& timers = KTools::Timers::Instance();
    double stop = otherwise;
    for (int t = firstToken; t < timers.Count(); ++t)
        if (std::string(timers.Timer(t).name.CStr()) == name) stop = StampSeconds(timers.Timer(t).stop);
    return stop;
}

// Generate's stages, in seconds on the timers' clock; they add up to Generate's time.
struct GenerateStages {
    double regionInput = 0.0;  // reading the region less its octree, for every attempt
    double octree = 0.0;
    double pyramids = 0.0;
    double tetrahedra = 0.0;
    double improvement = 0.0;  // the three passes and the result model
    double total = 0.0;
};

void ReportStages(const std::string& run, const GenerateStages& s)
{
    const struct {
        const char* name;
        double seconds;
    } rows[] = {{"region input", s.regionInput},
                {"octree", s.octree},
                {"pyramids", s.pyramids},
                {"tetrahedra", s.tetrahedra},
                {"improvement and result", s.improvement}};
    for (const auto& row : rows) {
        KelBench::ReportAtExit(run + " stage " + row.name + " time", 1e3 * row.seconds, KelBench::NoGoal(), "ms");
        KelBench::ReportAtExit(run + " stage " + row.name + " share of Generate",
                               s.total > 0.0 ? row.seconds / s.total : std::nan(""), KelBench::NoGoal());
    }
}

Plc RegionPlc(const KTools::FemModel& region, const std::vector<Vec3D>& holes)
{
    Plc plc;
    std::map<int, int> index;
    for (auto it = region.nodes.Begin(); it.Valid(); it.Next()) {
        index[it.Key()] = static_cast<int>(plc.points.size());
        plc.points.push_back(it.Value().position);
    }
    for (auto it = region.elems.Begin(); it.Valid(); it.Next()) {
        const int corners = it.Value().type == KTools::FemModel::kQuad4 ? 4 : 3;
        std::vector<int> f;
        for (int k = 0; k < corners; ++k) f.push_back(index[it.Value().nodes[k]]);
        plc.facets.push_back(f);
    }
    plc.holes = holes;
    return plc;
}

void RunGenerate(benchmark::State& state, const KTools::FemModel& region, const std::vector<Vec3D>& holes,
                 double volume, const char* name, double goal)
{
    std::vector<Tet> ours;
    double seconds = 0.0;
    GenerateStages stages;
    int pyramidCount = 0, tetCount = 0;
    for (auto _ : state) {
        KTools::Timers& timers = KTools::Timers::Instance();
        const int firstToken = timers.Count();
        Msh3D::VolumeMesh vm;
        KTools::Timers::TimeStamp start, end;
        timers.Now(start);
        const auto t0 = std::chrono::steady_clock::now();
        const std::unique_ptr<KTools::FemModel> mesh = vm.Generate(100000000, 4, region);
        seconds = Seconds(t0);
        timers.Now(end);
        stages.total = StampSeconds(end) - StampSeconds(start);
        stages.octree = TimerSeconds("Oct_tree:", firstToken);
        stages.pyramids = TimerSeconds("Pyramids:", firstToken);
        stages.tetrahedra = TimerSeconds("Tetrahedrals:", firstToken);
        stages.improvement = StampSeconds(end) - LastStop("Tetrahedrals:", firstToken, StampSeconds(end));
        stages.regionInput =
            stages.total - stages.octree - stages.pyramids - stages.tetrahedra - stages.improvement;
        ours.clear();
        pyramidCount = tetCount = 0;
        for (auto it = mesh->elems.Begin(); it.Valid(); it.Next()) {
            const KTools::List<int>& n = it.Value().nodes;
            auto p = [&](int k) { return mesh->nodes.Lookup(n[k])->position; };
            if (it.Value().type == KTools::FemModel::kPyramid5) {
                ++pyramidCount;  // measured as its two halves on one diagonal
                ours.push_back({p(0), p(1), p(2), p(4)});
                ours.push_back({p(0), p(2), p(3), p(4)});
            } else {
                ++tetCount;
                ours.push_back({p(0), p(1), p(2), p(3)});
            }
        }
    }
    state.counters["tets"] = tetCount;
    state.counters["pyramids"] = pyramidCount;
    state.counters["tets_per_s"] = tetCount / seconds;
    const std::string run = KelBench::RunName(std::string(name) + " (Generate)", state.range(0));
    KelBench::ReportAtExit(run + " tets_per_s", state.counters["tets_per_s"], KelBench::NoGoal());
    const double total = stages.total > 0.0 ? stages.total : std::nan("");
    state.counters["region_share"] = stages.regionInput / total;
    state.counters["octree_share"] = stages.octree / total;
    state.counters["pyramid_share"] = stages.pyramids / total;
    state.counters["tet_share"] = stages.tetrahedra / total;
    state.counters["improvement_share"] = stages.improvement / total;
    ReportStages(run, stages);
    const Quality q = Measure(ours);
    state.counters["min_dihedral_deg"] = q.minDihedral * 180.0 / M_PI;
    std::fprintf(stderr, "%s (Generate)\n", name);
    PrintQuality("ours", q, ours.size());
    std::fprintf(stderr, "mesh digest %016llx\n", static_cast<unsigned long long>(Digest(ours)));
    double tgSeconds = 0.0;
    const std::vector<Tet> tg = RunTetGen(RegionPlc(region, holes), 2.0 * volume / std::max(1, tetCount), &tgSeconds);
    if (!tg.empty()) {
        state.counters["tetgen_tets"] = static_cast<double>(tg.size());
        state.counters["tetgen_ratio"] = (tg.size() / tgSeconds) / (tetCount / seconds);
        PrintQuality("tetgen", Measure(tg), tg.size());
    }
    ReportRatio(run, tetCount, seconds, tg.size(), tgSeconds, goal);
}

void BM_GenerateSphere(benchmark::State& state)
{
    const VolumeTest::Surface s = VolumeTest::Sphere(static_cast<int>(state.range(0)));
    RunGenerate(state, VolumeTest::SurfaceRegion(s), {}, s.EnclosedVolume(), "sphere", 0.6);
}
BENCHMARK(BM_GenerateSphere)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GenerateCube(benchmark::State& state)
{
    const VolumeTest::Surface s = VolumeTest::UnitCube(static_cast<int>(state.range(0)));
    RunGenerate(state, VolumeTest::SurfaceRegion(s), {}, s.EnclosedVolume(), "cube", 0.4);
}
BENCHMARK(BM_GenerateCube)->Arg(48)->Iterations(1)->Unit(benchmark::kMillisecond);

// The box of n x n x n unit quadrilaterals round a unit hexahedral block (n = 41: about 1e5
// tetrahedra).
void BM_GenerateBoxWithBlock(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const double c = 0.5 * n;
    RunGenerate(state, VolumeTest::BoxWithBlockRegion(n), {Vec3D(c, c, c)}, n * n * n - 1.0, "box with block", 0.6);
}
BENCHMARK(BM_GenerateBoxWithBlock)->Arg(8)->Arg(41)->Iterations(1)->Unit(benchmark::kMillisecond);

// The three improvement passes alone against the tetrahedron stage on the same cavity.
void BM_ImprovementPasses(benchmark::State& state)
{
    const KTools::FemModel region = VolumeTest::SurfaceRegion(VolumeTest::Sphere(static_cast<int>(state.range(0))));
    double stage = 0.0, passes = 0.0;
    int before = 0, after = 0;
    for (auto _ : state) {
        Msh3D::VolumeMesh vm;
        vm.ReadRegion(region);
        vm.BuildPyramids();
        auto t0 = std::chrono::steady_clock::now();
        vm.MeshTetrahedra();
        stage = Seconds(t0);
        before = vm.tetrahedra.Count();
        KTools::Dict<int, Vec3D> positions;
        for (auto it = vm.vertices.Begin(); it.Valid(); it.Next()) positions.Insert(it.Key(), it.Value().position);
        t0 = std::chrono::steady_clock::now();
        Msh3D::VolumeSmooth smooth(vm.tetrahedra, vm.pyramids, positions, vm.boundaryVertices);
        for (int pass = 0; pass < 3; ++pass) {
            smooth.SmoothNodes();
            smooth.RemoveEdges(vm.nextElemId);
            smooth.FlipFaces(vm.nextElemId);
        }
        passes = Seconds(t0);
        after = vm.tetrahedra.Count();
    }
    state.counters["tets_before"] = before;
    state.counters["tets_after"] = after;
    state.counters["passes_per_stage"] = passes / stage;
}
BENCHMARK(BM_ImprovementPasses)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
