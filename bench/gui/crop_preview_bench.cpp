// The crop preview on a block of 10^6 nodes (99^3 eight-node bricks of the unit cube): one plane
// test per node, the verdicts of the elements that own an exterior face, and the coloured
// boundary drawn into the display, against a bare loop of one dot product per node over the
// same points in a plain array. Checks on every run: the judged elements are exactly the
// 99^3 - 97^3 boundary elements (the interior is never touched) and the retained count is the
// one the plane's position gives. Reports
//   preview_ms        one CropModelDisp::Preview,
//   classify_ms       its per-node part alone (CropModelDisp::ClassifyNodes),
//   draw_ms           the boundary's faces and edges drawn uncoloured (CropModelDisp::DrawBoundary),
//   bare_ms           the bare dot-product loop,
//   ratio             preview_ms / bare_ms, classify_ratio classify_ms / bare_ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "gui/bcs/models/crop_model_disp.hpp"
#include "gui/bcs/models/croppers.hpp"
#include "ktools/fem/fem_model.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

constexpr int kCells = 99;  // (kCells + 1)^3 = 10^6 nodes

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int GridId(int i, int j, int k) { return 1 + i + (kCells + 1) * (j + (kCells + 1) * k); }

struct Block {
    std::unique_ptr<CropModelDisp> crop;
    std::vector<Vec3D> points;
};

Block& TheBlock()
{
    static Block block = [] {
        Block b;
        FemModel model;
        const double h = 1.0 / kCells;
        for (int k = 0; k <= kCells; ++k)
            for (int j = 0; j <= kCells; ++j)
                for (int i = 0; i <= kCells; ++i) model.AddNode(GridId(i, j, k), Vec3D(i * h, j * h, k * h), 0);
        int id = 0;
        for (int k = 0; k < kCells; ++k)
            for (int j = 0; j < kCells; ++j)
                for (int i = 0; i < kCells; ++i) {
                    List<int> nodes;
                    for (int c = 0; c < 8; ++c) nodes.Append(GridId(i + ((c >> 2) & 1), j + ((c >> 1) & 1), k + (c & 1)));
                    model.AddElem(++id, 1, FemModel::kBrick8, nodes);
                }
        b.crop = std::make_unique<CropModelDisp>(&model);
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) b.points.push_back(it.Value().position);
        return b;
    }();
    return block;
}

void BM_CropPreviewAgainstDotLoop(benchmark::State& state)
{
    Block& block = TheBlock();
    // the planes x + y + z = 1.5 and 1.4 by turns (as a spinner moves one), keeping the side
    // towards the origin: each timed pass meets a slab of nodes whose class changed
    const Vec3D normal = Vec3D(1, 1, 1).Normalized();
    int turn = 0;
    const int boundary = kCells * kCells * kCells - (kCells - 2) * (kCells - 2) * (kCells - 2);
    double preview = 0, classify = 0, bare = 0, draw = 0;
    volatile long sink = 0;
    for (auto _ : state) {
        const double offset = (turn % 2 == 0 ? 1.5 : 1.4) / std::sqrt(3.0);
        const double otherOffset = (turn % 2 == 0 ? 1.4 : 1.5) / std::sqrt(3.0);
        ++turn;
        const NormalPlaneCropper plane(normal, offset, true, false);
        const NormalPlaneCropper other(normal, otherOffset, true, false);
        auto start = std::chrono::steady_clock::now();
        block.crop->Preview(plane);
        preview = SecondsSince(start);

        start = std::chrono::steady_clock::now();
        block.crop->ClassifyNodes(other);
        classify = SecondsSince(start);
        const double tol = block.crop->tolerance;

        start = std::chrono::steady_clock::now();
        long beyond = 0;
        for (const Vec3D& p : block.points) beyond += normal.Dot(p) > offset;
        bare = SecondsSince(start);
        sink = sink + beyond;

        // the uncoloured boundary alone: the display's share of the preview
        start = std::chrono::steady_clock::now();
        block.crop->DrawBoundary();
        draw = SecondsSince(start);

        if (block.crop->previewRetained.Count() != boundary) state.SkipWithError("elements beyond the boundary judged");
        // "One Node In": every boundary element with a corner on the kept side of the plane
        int expected = 0;
        for (int k = 0; k < kCells; ++k)
            for (int j = 0; j < kCells; ++j)
                for (int i = 0; i < kCells; ++i) {
                    const bool onBoundary = i == 0 || j == 0 || k == 0 || i == kCells - 1 || j == kCells - 1 ||
                                            k == kCells - 1;
                    // the lowest corner is the one nearest the origin: kept unless beyond the plane
                    const double s = (i + j + k) * (1.0 / kCells) / std::sqrt(3.0) - offset;
                    if (onBoundary && !(s > 0 && std::abs(s) >= tol)) ++expected;
                }
        if (block.crop->previewCount != expected) state.SkipWithError("retained count differs from the plane's");
    }
    state.counters["preview_ms"] = preview * 1e3;
    state.counters["classify_ms"] = classify * 1e3;
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["draw_ms"] = draw * 1e3;
    state.counters["ratio"] = preview / bare;
    state.counters["classify_ratio"] = classify / bare;
    state.counters["nodes"] = double(block.points.size());
    state.counters["judged_elements"] = block.crop->previewRetained.Count();
}

}  // namespace

BENCHMARK(BM_CropPreviewAgainstDotLoop)->Iterations(6)->Unit(benchmark::kMillisecond);
