// Reading a FLAWSURF section of 10^5 patches against std::getline plus strtod of every token of
// the same text. Goal: the section reader within 2x of the plain read; the ratio is printed at
// the end. The section is written once, from a flat crack of two triangles per grid square with
// one front along its bottom row, and both readers read it from the same in-memory buffer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>

#include "bench/goal_line.hpp"
#include "flaws/shapes/flaw_geometry.hpp"

namespace {

constexpr int kSquares = 224;  // 2 x 224^2 = 100352 patches

// Reads a text held in memory without copying it.
class MemoryBuffer : public std::streambuf {
public:
    explicit MemoryBuffer(const std::string& text)
    {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

KTools::CubicBezSurf FlatPatch(const KTools::Vec3D& c0, const KTools::Vec3D& c1, const KTools::Vec3D& c2)
{
    KTools::Vec3D points[10];
    int k = 0;
    for (int r = 0; r <= 3; ++r)
        for (int j = 0; j <= r; ++j, ++k) points[k] = c0 + ((r - j) / 3.0) * (c1 - c0) + (j / 3.0) * (c2 - c0);
    return KTools::CubicBezSurf(1, points, 0);
}

const std::string& SectionText()
{
    static const std::string text = [] {
        FlawGeometry flaw(FlawGeometry::kCrack, 0, TemplateParams());
        const double h = 1.0 / 3.0;  // a step whose multiples need all 15 digits
        auto id = [](int i, int j) { return 1 + i + j * (kSquares + 1); };
        for (int j = 0; j < kSquares; ++j) {
            for (int i = 0; i < kSquares; ++i) {
                const KTools::Vec3D a(i * h, j * h, 0), b((i + 1) * h, j * h, 0), c((i + 1) * h, (j + 1) * h, 0),
                    d(i * h, (j + 1) * h, 0);
                flaw.AddPatch(id(i, j), id(i + 1, j), id(i + 1, j + 1), FlatPatch(a, b, c));
                flaw.AddPatch(id(i, j), id(i + 1, j + 1), id(i, j + 1), FlatPatch(a, c, d));
            }
        }
        flaw.RebuildVertices();
        KTools::List<int> front;
        for (int i = 0; i <= kSquares; ++i) front.Append(id(i, 0));
        flaw.fronts.Append(front);
        flaw.BuildFrontGeometry();
        std::ostringstream out;
        flaw.Write(out);
        return out.str();
    }();
    return text;
}

struct Timings {
    double section = 0.0;
    double plain = 0.0;
    ~Timings()
    {
        if (section > 0.0 && plain > 0.0)
            KelBench::PrintGoalLine("\nFLAWSURF reader / (getline + strtod) time ratio", section / plain,
                                    KelBench::AtMost(2.0));
    }
};
Timings g_timings;

void BM_ReadFlawSurf(benchmark::State& state)
{
    const std::string& text = SectionText();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        MemoryBuffer buffer(text);
        std::istream in(&buffer);
        std::unique_ptr<FlawGeometry> flaw(FlawGeometry::ReadFlawSurf(in));
        benchmark::DoNotOptimize(flaw->patches.Count());
        g_timings.section = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["patches"] = 2.0 * kSquares * kSquares;
}
BENCHMARK(BM_ReadFlawSurf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GetlineStrtod(benchmark::State& state)
{
    const std::string& text = SectionText();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        MemoryBuffer buffer(text);
        std::istream in(&buffer);
        std::string line;
        double sum = 0.0;
        while (std::getline(in, line)) {
            const char* p = line.c_str();
            for (;;) {
                while (*p == ' ' || *p == '\t') ++p;
                if (*p == '\0') break;
                char* end = nullptr;
                sum += std::strtod(p, &end);
                if (end == p) {  // a keyword: skip the token
                    while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
                } else {
                    p = end;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
        g_timings.plain = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}
BENCHMARK(BM_GetlineStrtod)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
