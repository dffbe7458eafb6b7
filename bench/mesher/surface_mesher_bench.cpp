// The advancing-front surface mesher on one face:
//   square_<n>       a square of n x n sizes h (two flat facets), n = 100 and 141 (about twice
//                    the nodes); prints tris, tris_per_s, cache_hit (the share of SizeAt and
//                    ProjectToSurface calls answered by the one-entry cache) and the quality
//                    histogram 4 sqrt(3) A / (sum of squared edges) in ten bins (stderr);
//                    doubling_cost = time(141) / time(100) is printed by the second run
//                    (about 2.1-2.3 expected for twice the nodes);
//   gmsh_square_100  gmsh (`gmsh -2 -algo front2d`, when installed) on the same square and h:
//                    its triangles, its histogram and gmsh_ratio = our triangles per second /
//                    gmsh's (gmsh's time includes starting the program and writing its file);
//   paraboloid_<n>   z = (x^2 + y^2) / (2R) over a triangle of n sizes a side as one exact cubic
//                    facet, R = 5 n h: the same counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/goal_line.hpp"
#include "ktools/base/dict.hpp"
#include "msh3d/surface/surface_mesher.hpp"
#include "testsupport/msh3d/surface_test_shapes.hpp"
#include "testsupport/fem/gmsh_msh.hpp"
#include "testsupport/run_program.hpp"

namespace {

using KTools::Vec2D;
using KTools::Vec3D;
using Msh3D::BaseSurfaceMesher;
using Msh3D::SurfaceMesher;
namespace ST = Msh3D::SurfaceTest;

// The wanted edge length. Shapes are n * kH wide, so n is the number of elements along a side.
constexpr double kH = 1.0;

struct Histogram {
    int bins[10] = {};
    void Add(const Vec3D& a, const Vec3D& b, const Vec3D& c)
    {
        const double squares = (b - a).Dot(b - a) + (c - b).Dot(c - b) + (a - c).Dot(a - c);
        // The cross product's length is twice the area, hence the factor 2 and not 4. An
        // equilateral triangle gives 1; a right triangle with legs 1 gives 3.46 * 1 / 4 = 0.87 and
        // goes to bin 8. Three coinciding points would divide by zero and count as 0.
        const double q = squares > 0.0 ? 2.0 * std::sqrt(3.0) * (b - a).Cross(c - a).Length() / squares : 0.0;
        // The clamp is needed at the top: a quality of exactly 1 gives index 10 and belongs in the
        // last bin.
        ++bins[std::min(9, std::max(0, static_cast<int>(q * 10.0)))];
    }
    void Print(const char* name) const
    {
        std::fprintf(stderr, "%s quality bins (0-0.1 ... 0.9-1):", name);
        for (const int b : bins) std::fprintf(stderr, " %d", b);
        std::fprintf(stderr, "\n");
    }
};

struct Run {
    int triangles = 0;
    double seconds = 0.0;
    double cacheHit = 0.0;
    Histogram histogram;
};

// Meshes one outline and measures it. The corners must match the flag: four of them in order round
// the square, or three for a triangle, because the facets below pick them by index.
Run MeshLoop(const ST::Paraboloid& shape, const KTools::List<Vec2D>& corners, bool square)
{
    KTools::Dict<int, BaseSurfaceMesher::MeshNode> nodes;
    // One counter numbers the outline's nodes and is then handed to the mesher through
    // SetNextNodeId, so both draw on the same id sequence.
    int nextId = 1;
    KTools::List<ST::Loop> loops;
    loops.Append(ST::PolygonLoop(shape, corners, nextId, nodes, ST::EvenSpacing(kH)));
    SurfaceMesher mesher;
    ST::Load(mesher, nodes, loops);
    if (square) {
        // The two facets share the diagonal from corner 1 to corner 3 and together cover the
        // square.
        mesher.AddSurface(ST::Facet(shape, corners[3], corners[0], corners[1]), kH, kH, kH);
        mesher.AddSurface(ST::Facet(shape, corners[3], corners[1], corners[2]), kH, kH, kH);
    } else {
        mesher.AddSurface(ST::Facet(shape, corners[2], corners[0], corners[1]), kH, kH, kH);
    }
    mesher.SetNextNodeId(nextId);
    KTools::Dict<int, Vec3D> out;
    KTools::List<BaseSurfaceMesher::Element> tris;
    // Only DoIt is timed; making the outline and loading the facets are left out.
    const auto t0 = std::chrono::steady_clock::now();
    mesher.DoIt(out, tris);
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    run.triangles = tris.Count();
    // Without any lookup the share would be 0 / 0, so it is reported as 0.
    run.cacheHit = mesher.CacheLookups() > 0
                       ? static_cast<double>(mesher.CacheHits()) / static_cast<double>(mesher.CacheLookups())
                       : 0.0;
    // Corner positions are looked up in out by id, so out must hold every node that a triangle
    // names, outline nodes included. This runs after the clock has stopped.
    for (const auto& t : tris) run.histogram.Add(*out.Find(t.ids[0]), *out.Find(t.ids[1]), *out.Find(t.ids[2]));
    return run;
}

Run MeshSquare(int n)
{
    const double s = n * kH;
    return MeshLoop(ST::Paraboloid{}, {{0, 0}, {s, 0}, {s, s}, {0, s}}, true);
}

// Results of the 100 x 100 square, kept for the later benchmarks that compare against it. Zero
// seconds means it has not run, for example because a filter excluded it, and the comparisons are
// then left out.
double g_square100Seconds = 0.0;
int g_square100Triangles = 0;

void Report(benchmark::State& state, const std::string& name, const Run& run)
{
    state.counters["tris"] = run.triangles;
    state.counters["tris_per_s"] = run.triangles / run.seconds;
    KelBench::ReportAtExit(name + " tris_per_s", state.counters["tris_per_s"], KelBench::NoGoal());
    state.counters["cache_hit"] = run.cacheHit;
}

void BM_Square(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    // Declared outside the loop so that the result outlives it for the report and the histogram.
    Run run;
    for (auto _ : state) run = MeshSquare(n);
    Report(state, KelBench::RunName(__func__, state.range(0)), run);
    run.histogram.Print(("square_" + std::to_string(n)).c_str());
    if (n == 100) {
        g_square100Seconds = run.seconds;
        g_square100Triangles = run.triangles;
    } else if (g_square100Seconds > 0.0) {
        // 141^2 / 100^2 is 1.99, so a cost near 2 would mean time proportional to the number of
        // nodes.
        state.counters["doubling_cost"] = run.seconds / g_square100Seconds;
        KelBench::ReportAtExit(KelBench::RunName(__func__, state.range(0)) + " doubling_cost (about 2.1-2.3 expected)",
                               state.counters["doubling_cost"], KelBench::NoGoal());
    }
}
// The order of the arguments matters: 100 has to run first to supply the time that 141 is divided
// by.
BENCHMARK(BM_Square)->Arg(100)->Arg(141)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GmshSquare(benchmark::State& state)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kel_bench_surface_gmsh";
    std::filesystem::create_directories(dir);
    const std::string geo = (dir / "square.geo").string();
    const std::string msh = (dir / "square.msh").string();
    {
        // The enclosing block closes the stream, which writes the file out completely before gmsh
        // opens it.
        std::ofstream out(geo);
        // The same side length as BM_Square with 100, which gmsh_ratio depends on; change both
        // together.
        const double s = 100 * kH;
        out << "h = " << kH << ";\n"
            << "Point(1) = {0, 0, 0, h};\nPoint(2) = {" << s << ", 0, 0, h};\n"
            << "Point(3) = {" << s << ", " << s << ", 0, h};\nPoint(4) = {0, " << s << ", 0, h};\n"
            << "Line(1) = {1, 2};\nLine(2) = {2, 3};\nLine(3) = {3, 4};\nLine(4) = {4, 1};\n"
            << "Curve Loop(1) = {1, 2, 3, 4};\nPlane Surface(1) = {1};\n";
    }
    double seconds = 0.0;
    int status = -1;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // The format has to stay msh22, since the result is read by ReadGmsh22.
        status = KelTest::RunProgram({"gmsh", "-2", "-algo", "front2d", geo, "-format", "msh22", "-o", msh});
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Checked before reading, because a failed run may leave no mesh file.
    if (status != 0) {
        state.SkipWithError("gmsh is not installed or failed");
        return;
    }
    const KelTest::GmshMesh mesh = KelTest::ReadGmsh22(msh);
    Histogram histogram;
    int triangles = 0;
    // Type 2 is the three-node triangle in gmsh's format. The file may also list points and
    // boundary lines, which must not enter the count.
    for (const auto& el : mesh.OfType(2)) {
        histogram.Add(mesh.nodes.at(el.nodes[0]), mesh.nodes.at(el.nodes[1]), mesh.nodes.at(el.nodes[2]));
        ++triangles;
    }
    histogram.Print("gmsh_square_100");
    state.counters["tris"] = triangles;
    state.counters["tris_per_s"] = triangles / seconds;
    KelBench::ReportAtExit(std::string(__func__) + " tris_per_s", state.counters["tris_per_s"], KelBench::NoGoal());
    // Above 1 means that our mesher makes more triangles per second.
    if (g_square100Seconds > 0.0)
        state.counters["gmsh_ratio"] = (g_square100Triangles / g_square100Seconds) / (triangles / seconds);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GmshSquare)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Paraboloid(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const double s = n * kH;
    // The value passed is 1 / R: for n = 100 the side is 100, R is 500 and the value 0.002. R
    // grows with the side, so both sizes have the same shape, only scaled.
    const ST::Paraboloid shape{1.0 / (5.0 * s)};
    Run run;
    // A right triangle with legs s, half the area of the square with the same n, so roughly half
    // as many triangles are to be expected.
    for (auto _ : state) run = MeshLoop(shape, {{0, 0}, {s, 0}, {0, s}}, false);
    Report(state, KelBench::RunName(__func__, state.range(0)), run);
    run.histogram.Print(("paraboloid_" + std::to_string(n)).c_str());
}
BENCHMARK(BM_Paraboloid)->Arg(100)->Arg(141)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
