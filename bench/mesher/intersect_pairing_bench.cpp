// Pairing flaw facets with model faces by overlapping boxes, as model intersection does before
// it traces any curve: 10^4 facets of a tilted square sheet against the 2 x 10^5 triangles of a
// box surface (6 faces of 129 x 129 cells). The pairing (box tree over the facets, one query per
// model face) against the curve tracing of the pairs it finds. Counters:
//   pairing_ms    tree build and queries,
//   tracing_ms    IntersectPatches over every pair found,
//   ratio         pairing / tracing (the pairing should stay well under the tracing),
//   pairs, curves found.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/goal_line.hpp"
#include "ktools/spatial/range_search_tree.hpp"
#include "msh3d/intersect/intersect_models.hpp"

namespace {

using KTools::CubicBezSurf;
using KTools::RangeSearchTree;
using KTools::Vec3D;

constexpr int kBoxCells = 129;   // 6 * 129^2 * 2 = 199692 model triangles
constexpr int kSheetCells = 71;  // 71^2 * 2 = 10082 flaw facets

CubicBezSurf Flat(const Vec3D& a, const Vec3D& b, const Vec3D& c)
{
    static const int kU[10] = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3};
    static const int kV[10] = {3, 2, 2, 1, 1, 1, 0, 0, 0, 0};
    Vec3D p[10];
    for (int i = 0; i < 10; ++i) {
        const double u = kU[i] / 3.0;
        const double v = kV[i] / 3.0;
        p[i] = a * v + b * (1.0 - u - v) + c * u;
    }
    return CubicBezSurf(1, p, 0);
}

RangeSearchTree::AABB Box(const CubicBezSurf& s, int id)
{
    const KTools::UPair<Vec3D> b = s.BoundingBox();
    return RangeSearchTree::AABB{b.first.x, b.first.y, b.first.z, b.second.x, b.second.y, b.second.z, id};
}

// The box [0, 1]^3: axis a held at 0 or 1, cells in the other two.
std::vector<CubicBezSurf> BoxSurface()
{
    std::vector<CubicBezSurf> out;
    const double h = 1.0 / kBoxCells;
    for (int a = 0; a < 3; ++a)
        for (const double side : {0.0, 1.0})
            for (int i = 0; i < kBoxCells; ++i)
                for (int j = 0; j < kBoxCells; ++j) {
                    auto at = [&](double x, double y) {
                        double c[3];
                        c[a] = side;
                        c[(a + 1) % 3] = x;
                        c[(a + 2) % 3] = y;
                        return Vec3D(c[0], c[1], c[2]);
                    };
                    const Vec3D p00 = at(i * h, j * h), p10 = at((i + 1) * h, j * h);
                    const Vec3D p01 = at(i * h, (j + 1) * h), p11 = at((i + 1) * h, (j + 1) * h);
                    out.push_back(Flat(p01, p00, p10));
                    out.push_back(Flat(p10, p11, p01));
                }
    return out;
}

// A square sheet through the box's middle, tilted, reaching out through four faces.
std::vector<CubicBezSurf> Sheet()
{
    std::vector<CubicBezSurf> out;
    const double h = 1.6 / kSheetCells;
    auto at = [](double s, double t) { return Vec3D(-0.3 + s, -0.3 + t, 0.45 + 0.1 * s - 0.05 * t); };
    for (int i = 0; i < kSheetCells; ++i)
        for (int j = 0; j < kSheetCells; ++j) {
            const Vec3D p00 = at(i * h, j * h), p10 = at((i + 1) * h, j * h);
            const Vec3D p01 = at(i * h, (j + 1) * h), p11 = at((i + 1) * h, (j + 1) * h);
            out.push_back(Flat(p01, p00, p10));
            out.push_back(Flat(p10, p11, p01));
        }
    return out;
}

void BM_IntersectPairing(benchmark::State& state)
{
    const std::vector<CubicBezSurf> model = BoxSurface();
    const std::vector<CubicBezSurf> flaw = Sheet();
    double pairingSeconds = 0.0;
    double tracingSeconds = 0.0;
    std::size_t pairCount = 0;
    int curveCount = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::vector<RangeSearchTree::AABB> boxes;
        boxes.reserve(flaw.size());
        for (std::size_t i = 0; i < flaw.size(); ++i) boxes.push_back(Box(flaw[i], static_cast<int>(i)));
        RangeSearchTree tree;
        tree.Build(static_cast<int>(boxes.size()), boxes.data());
        std::vector<std::pair<int, int>> pairs;
        for (std::size_t f = 0; f < model.size(); ++f)
            for (const int k : tree.FindOverlapping(Box(model[f], static_cast<int>(f))))
                pairs.emplace_back(static_cast<int>(f), k);
        pairingSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        pairCount = pairs.size();

        t0 = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<Msh3D::SurfacePatch>> flawPatches(flaw.size());
        curveCount = 0;
        for (const auto& [f, k] : pairs) {
            if (!flawPatches[k]) flawPatches[k] = std::make_unique<Msh3D::SurfacePatch>(flaw[k], 1000000 + k);
            Msh3D::SurfacePatch modelPatch(model[f], f);
            curveCount += Msh3D::IntersectModels::IntersectPatches(modelPatch, *flawPatches[k], false).Count();
        }
        tracingSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["pairing_ms"] = pairingSeconds * 1e3;
    state.counters["tracing_ms"] = tracingSeconds * 1e3;
    state.counters["ratio"] = pairingSeconds / tracingSeconds;
    KelBench::ReportAtExit(std::string(__func__) + " pairing / tracing", state.counters["ratio"], KelBench::NoGoal());
    state.counters["pairs"] = static_cast<double>(pairCount);
    state.counters["curves"] = curveCount;
}
BENCHMARK(BM_IntersectPairing)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
