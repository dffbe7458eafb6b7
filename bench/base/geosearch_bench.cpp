// ClassifyPoint on a spline tree of about 10^5 curved Bezier triangles: the unit sphere as a
// cube sphere (6 faces of 91 x 91 quads, two triangles each), every patch built from its
// corners and the sphere's normals there, as the core builds its model boundary. Points are
// drawn in the box around the sphere, inside and outside. Target: well below 1 ms a point.
// A second benchmark checks each answer against |p| < 1 while timing (points within 1e-3 of
// the sphere are skipped, the flat-to-curved deviation of the patches being far below that).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/goal_line.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "ktools/spatial/geo_search_tree.hpp"
#include "ktools/spatial/search_tree_spline.hpp"

namespace {

constexpr int kQuadsPerSide = 91;  // 6 * 91 * 91 * 2 = 99372 patches

KTools::Vec3D CubeToSphere(int face, double a, double b)
{
    // Face `face` of the cube [-1, 1]^3: axis face / 2, side by face % 2.
    const int axis = face / 2;
    const double side = face % 2 == 0 ? -1.0 : 1.0;
    double c[3];
    c[axis] = side;
    c[(axis + 1) % 3] = a;
    c[(axis + 2) % 3] = b;
    return KTools::Vec3D(c[0], c[1], c[2]).Normalized();
}

std::unique_ptr<KTools::SearchTreeSpline> MakeSphereTree()
{
    auto tree = std::make_unique<KTools::SearchTreeSpline>();
    int id = 0;
    const double step = 2.0 / kQuadsPerSide;
    for (int face = 0; face < 6; ++face) {
        for (int i = 0; i < kQuadsPerSide; ++i) {
            for (int j = 0; j < kQuadsPerSide; ++j) {
                const double a0 = -1.0 + i * step;
                const double b0 = -1.0 + j * step;
                const KTools::Vec3D q[4] = {CubeToSphere(face, a0, b0), CubeToSphere(face, a0 + step, b0),
                                            CubeToSphere(face, a0 + step, b0 + step),
                                            CubeToSphere(face, a0, b0 + step)};
                const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
                for (const auto& t : triangles) {
                    // On the unit sphere the normal at a point is the point itself.
                    const KTools::Vec3D corners[3] = {q[t[0]], q[t[1]], q[t[2]]};
                    tree->ids.Append(id);
                    tree->patches.Insert(id, KTools::CubicBezSurf(corners, corners));
                    ++id;
                }
            }
        }
    }
    tree->Rebuild();
    return tree;
}

KTools::SearchTreeSpline& SphereTree()
{
    static std::unique_ptr<KTools::SearchTreeSpline> tree = MakeSphereTree();
    return *tree;
}

std::vector<KTools::Vec3D> SamplePoints(int count)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-1.5, 1.5);
    std::vector<KTools::Vec3D> points;
    while (static_cast<int>(points.size()) < count) {
        const KTools::Vec3D p(coordinate(random), coordinate(random), coordinate(random));
        if (std::abs(p.Length() - 1.0) > 1e-3) points.push_back(p);
    }
    return points;
}

void BM_ClassifyPointSphere(benchmark::State& state)
{
    KTools::SearchTreeSpline& tree = SphereTree();
    const std::vector<KTools::Vec3D> points = SamplePoints(1000);
    std::size_t next = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree.ClassifyPoint(points[next], 0.0));
        next = (next + 1) % points.size();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["patches"] = tree.patches.Count();
    KelBench::ReportAtExit("ClassifyPoint on the sphere's tree, time per point",
                           1e3 * seconds / static_cast<double>(state.iterations()), KelBench::Under(1.0), "ms");
}
BENCHMARK(BM_ClassifyPointSphere)->Unit(benchmark::kMicrosecond);

// The brief's 10,000 points, each answer checked against the sphere.
void BM_ClassifyPointSphereChecked(benchmark::State& state)
{
    KTools::SearchTreeSpline& tree = SphereTree();
    const std::vector<KTools::Vec3D> points = SamplePoints(10000);
    for (auto _ : state) {
        int wrong = 0;
        for (const KTools::Vec3D& p : points) {
            const auto expected = p.Length() < 1.0 ? KTools::GeoSearchTree::PointType::Inside
                                                   : KTools::GeoSearchTree::PointType::Outside;
            if (tree.ClassifyPoint(p, 0.0) != expected) ++wrong;
        }
        state.counters["wrong"] = wrong;
    }
    state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_ClassifyPointSphereChecked)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
