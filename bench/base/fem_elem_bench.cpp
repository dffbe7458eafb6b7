// Shape functions and their derivatives per call, through the element-class interface as the
// point location, interpolation and fracture integrals call them in their inner loops. Each
// benchmark also counts heap allocations made inside the timed loop ("allocs_per_call", goal 0).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "bench/goal_line.hpp"
#include "ktools/fem/elements/ec_brick.hpp"
#include "ktools/fem/elements/ec_pyramid.hpp"
#include "ktools/fem/elements/ec_quadrilateral.hpp"
#include "ktools/fem/elements/ec_tetrahedral.hpp"
#include "ktools/fem/elements/ec_triangle.hpp"
#include "ktools/fem/elements/ec_wedge.hpp"
#include "ktools/fem/elements/sec_quadrilateral.hpp"
#include "ktools/fem/elements/sec_triangle.hpp"

// Every allocation of the process passes here, so the loops below can show they make none.
// Kept out of line: inlined into one another, g++ takes the malloc/free pair for a mismatch.
namespace {
long long gAllocations = 0;
}

[[gnu::noinline]] void* operator new(std::size_t size)
{
    ++gAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using KTools::ElemClass;
using KTools::SurfElemClass;
using KTools::Vec2D;
using KTools::Vec3D;

const KTools::ECTetrahedral4 kTet4;
const KTools::ECTetrahedral10 kTet10;
const KTools::ECPyramid5 kPyr5;
const KTools::ECPyramid13 kPyr13;
const KTools::ECWedge6 kWedge6;
const KTools::ECWedge15 kWedge15;
const KTools::ECBrick8 kBrick8;
const KTools::ECBrick20 kBrick20;
const KTools::ECTriangle3 kTri3;
const KTools::ECTriangle6 kTri6;
const KTools::ECQuadrilateral4 kQuad4;
const KTools::ECQuadrilateral8 kQuad8;
const KTools::SECTriangle6 kSurfTri6;
const KTools::SECQuadrilateral8 kSurfQuad8;

const ElemClass* const kClasses[] = {&kTet4,   &kTet10,  &kPyr5, &kPyr13, &kWedge6, &kWedge15,
                                     &kBrick8, &kBrick20, &kTri3, &kTri6,  &kQuad4,  &kQuad8};
const char* const kNames[] = {"tet4",   "tet10",   "pyramid5", "pyramid13", "wedge6", "wedge15",
                              "brick8", "brick20", "tri3",     "tri6",      "quad4",  "quad8"};

constexpr int kPointCount = 256;   // cycled through so that nothing is folded to a constant

// Interior points of the class's domain: a random point of [-1, 1]^3 pulled in by the clamp.
std::vector<Vec3D> Points(const ElemClass& cls)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> coord(-1.0, 1.0);
    std::vector<Vec3D> pts;
    for (int i = 0; i < kPointCount; ++i) pts.push_back(cls.ClampToElem(Vec3D(coord(rng), coord(rng), coord(rng))));
    return pts;
}

void ReportAllocations(benchmark::State& state, const char* name, long long before)
{
    state.counters["allocs_per_call"] =
        static_cast<double>(gAllocations - before) / static_cast<double>(state.iterations());
    KelBench::ReportAtExit(KelBench::RunName(name, state.range(0)) + " allocs_per_call",
                           state.counters["allocs_per_call"], KelBench::AtMost(0.0));
}

void BM_ShapeFunctions(benchmark::State& state)
{
    const ElemClass& cls = *kClasses[state.range(0)];
    state.SetLabel(kNames[state.range(0)]);
    const std::vector<Vec3D> pts = Points(cls);
    double N[20];
    int i = 0;
    const long long before = gAllocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cls.ShapeFunctions(pts[i], N));
        benchmark::ClobberMemory();
        i = (i + 1) & (kPointCount - 1);
    }
    ReportAllocations(state, __func__, before);
}
BENCHMARK(BM_ShapeFunctions)->DenseRange(0, 11);

void BM_ShapeDerivatives(benchmark::State& state)
{
    const ElemClass& cls = *kClasses[state.range(0)];
    state.SetLabel(kNames[state.range(0)]);
    const std::vector<Vec3D> pts = Points(cls);
    double dN[20][3];
    int i = 0;
    const long long before = gAllocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cls.ShapeDerivatives(pts[i], dN));
        benchmark::ClobberMemory();
        i = (i + 1) & (kPointCount - 1);
    }
    ReportAllocations(state, __func__, before);
}
BENCHMARK(BM_ShapeDerivatives)->DenseRange(0, 11);

// The face classes as the crack-face traction code uses them: derivatives and consistent loads.
void BM_SurfaceLoad(benchmark::State& state)
{
    const SurfElemClass& cls = state.range(0) == 0 ? static_cast<const SurfElemClass&>(kSurfTri6)
                                                   : static_cast<const SurfElemClass&>(kSurfQuad8);
    state.SetLabel(state.range(0) == 0 ? "tri6 face" : "quad8 face");
    Vec3D pts[8];
    double vals[8];
    for (int k = 0; k < cls.NumNodes(); ++k) {
        const Vec2D nat = cls.NodeNatCoords(k);
        pts[k] = Vec3D(nat.x, nat.y, 0.1 * nat.x * nat.y);
        vals[k] = 1.0 + k;
    }
    double nodal[8];
    const long long before = gAllocations;
    for (auto _ : state) {
        cls.IntegrateScalarLoad(pts, vals, nodal);
        benchmark::DoNotOptimize(nodal);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, __func__, before);
}
BENCHMARK(BM_SurfaceLoad)->DenseRange(0, 1);

}  // namespace
