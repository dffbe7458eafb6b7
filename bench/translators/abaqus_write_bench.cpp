// Writing a model of 10-node tetrahedra (10^6 nodes by default; KEL_BENCH_ABAQUS_NODES sets
// another count) with WriteAbaqusModel against a plain snprintf("%19.11e") loop over the same
// coordinates; goal within 2 times, printed at exit. The floor of the write beside it: one plain
// loop that formats the same numbers, every node's id and coordinates and every element's id and
// node ids, with std::to_chars in the deck's widths ("%8d", "%19.11e") into one buffer that holds
// the whole text, written to the stream in one go, on one thread (the writer may use a few);
// goal within 2 times, printed at exit. The same model with every id multiplied by
// 1000 measures the sparse-id path: its peak memory is printed beside the dense one (goal within
// 1.5 times).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "bench/goal_line.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/platform.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"

namespace {

long long NodeCount()
{
    const std::string text = KTools::GetEnv("KEL_BENCH_ABAQUS_NODES");
    const long long n = text.empty() ? 1000000 : std::atoll(text.c_str());
    return n > 100 ? n : 1000000;
}

// A model of `nodes` nodes and tetrahedra over consecutive nodes; ids times `scale`.
KTools::FemModel MakeModel(long long nodes, int scale)
{
    KTools::FemModel model;
    for (long long i = 1; i <= nodes; ++i)
        model.AddNode(static_cast<int>(i * scale), KTools::Vec3D(0.001 * double(i), -0.5 * double(i % 977), 1.0 / double(i)), 0);
    KTools::List<int> ids;
    for (long long e = 1; e + 10 <= nodes; e += 7) {
        ids.Clear();
        for (int k = 0; k < 10; ++k) ids.Append(static_cast<int>((e + k) * scale));
        model.AddElem(static_cast<int>(e * scale / 7 + 1), 0, KTools::FemModel::ElemType(1), ids);
    }
    return model;
}

struct Timings {
    double writer = 0.0;
    double plain = 0.0;
    double formatting = 0.0;
    long denseKb = 0;
    long sparseKb = 0;
    ~Timings()
    {
        if (writer > 0 || denseKb > 0) std::printf("\n");
        if (writer > 0 && plain > 0)
            KelBench::PrintGoalLine("WriteAbaqusModel / snprintf loop time ratio", writer / plain,
                                    KelBench::AtMost(2.0));
        if (writer > 0 && formatting > 0)
            KelBench::PrintGoalLine("WriteAbaqusModel / to_chars loop over the same numbers time ratio",
                                    writer / formatting, KelBench::AtMost(2.0));
        if (denseKb > 0 && sparseKb > 0)
            KelBench::PrintGoalLine("peak memory of the write, ids x1000 / dense", double(sparseKb) / double(denseKb),
                                    KelBench::AtMost(1.5));
    }
} gTimings;

long PeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_SnprintfLoop(benchmark::State& state)
{
    static KTools::FemModel model = MakeModel(NodeCount(), 1);
    long long bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::string out;
        char line[96];
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
            const KTools::Vec3D& p = it.Value().position;
            const int n = std::snprintf(line, sizeof line, "%8d,%19.11e,%19.11e,%19.11e\n", it.Key(), p.x, p.y, p.z);
            out.append(line, static_cast<size_t>(n));
        }
        benchmark::DoNotOptimize(out.data());
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (gTimings.plain == 0 || s < gTimings.plain) gTimings.plain = s;
        bytes = static_cast<long long>(out.size());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

// A number right-aligned in `width` columns written at `at`; the end of what was written.
char* PutField(char* at, const char* digits, const char* end, int width)
{
    const int length = static_cast<int>(end - digits);
    if (length < width) {
        std::memset(at, ' ', static_cast<std::size_t>(width - length));
        at += width - length;
    }
    std::memcpy(at, digits, static_cast<std::size_t>(length));
    return at + length;
}

// The most text the floor can give for `model`: an int is at most 11 characters, a "%.11e"
// number at most 19 ("-1.23456789012e+308"), so no field outgrows max(width, that).
std::size_t MostText(const KTools::FemModel& model)
{
    std::size_t size = static_cast<std::size_t>(model.nodes.Count()) * (11 + 3 * (1 + 19) + 1);
    for (auto it = model.elems.Begin(); it.Valid(); it.Next())
        size += 11 + static_cast<std::size_t>(it.Value().nodes.Count()) * (1 + 11) + 1;
    return size;
}

// The floor: the same numbers formatted with std::to_chars, as the writer formats them, into one
// buffer reserved for the whole text and kept from pass to pass (its pages are in memory, as the
// writer's reused piece buffers are), then handed to a fresh std::ostringstream in one write,
// the destination the writer is timed with. On one thread.
void BM_ToCharsLoop(benchmark::State& state)
{
    static KTools::FemModel model = MakeModel(NodeCount(), 1);
    static std::string buffer(MostText(model), ' ');
    long long bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        char* at = buffer.data();
        char digits[48];
        auto integer = [&](int value) {
            at = PutField(at, digits, std::to_chars(digits, digits + sizeof digits, value).ptr, 8);
        };
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
            const KTools::Vec3D& p = it.Value().position;
            integer(it.Key());
            for (const double value : {p.x, p.y, p.z}) {
                *at++ = ',';
                at = PutField(at, digits,
                              std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific, 11).ptr,
                              19);
            }
            *at++ = '\n';
        }
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
            integer(it.Key());
            for (int node : it.Value().nodes) {
                *at++ = ',';
                integer(node);
            }
            *at++ = '\n';
        }
        std::ostringstream out;
        out.write(buffer.data(), at - buffer.data());
        benchmark::DoNotOptimize(out);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (gTimings.formatting == 0 || s < gTimings.formatting) gTimings.formatting = s;
        bytes = static_cast<long long>(out.tellp());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void WriteModel(benchmark::State& state, int scale, double* best, long* peak)
{
    KTools::FemModel model = MakeModel(NodeCount(), scale);
    const long before = PeakKb();
    long long bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::ostringstream out;
        WriteAbaqusModel(out, model, AbaqusOutOptions(), kAbaqusOutIntermediate);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (best != nullptr && (*best == 0 || s < *best)) *best = s;
        bytes = static_cast<long long>(out.tellp());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    *peak = PeakKb() - before + 1;
}

void BM_WriteAbaqusModel(benchmark::State& state) { WriteModel(state, 1, &gTimings.writer, &gTimings.denseKb); }
void BM_WriteAbaqusModelSparseIds(benchmark::State& state) { WriteModel(state, 1000, nullptr, &gTimings.sparseKb); }

}  // namespace

BENCHMARK(BM_SnprintfLoop)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ToCharsLoop)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WriteAbaqusModel)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WriteAbaqusModelSparseIds)->Unit(benchmark::kMillisecond)->Iterations(1);
