// Writing an ANSYS deck of a generated model of 8-node bricks (10^6 elements by default;
// KEL_BENCH_ANSYS_WRITE_ELEMS sets another count) through WriteAnsysModel, against raw formatted
// output of the same numbers (snprintf into a buffer, written to a stream). Both go to an
// in-memory stream so the disk does not take part. The MB/s of both and their ratio are reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "bench/goal_line.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/platform.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

namespace {

int ElementCount()
{
    const std::string text = KTools::GetEnv("KEL_BENCH_ANSYS_WRITE_ELEMS");
    const long n = text.empty() ? 0 : std::strtol(text.c_str(), nullptr, 10);
    return n > 0 ? int(n) : 1000000;
}

// An n x n x m block of unit bricks with about `elements` elements, in one section.
struct BlockModel {
    KTools::FemModel model;
    int nx = 0, ny = 0, nz = 0;

    explicit BlockModel(int elements)
    {
        nx = ny = 100;
        nz = std::max(1, elements / (nx * ny));
        auto nodeId = [this](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
        for (int k = 0; k <= nz; ++k)
            for (int j = 0; j <= ny; ++j)
                for (int i = 0; i <= nx; ++i) model.AddNode(nodeId(i, j, k), KTools::Vec3D(i, j, k), 0);
        const int section = model.NewSection(1, 0)->id;
        int id = 1;
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    const KTools::List<int> nodes{nodeId(i, j, k),         nodeId(i + 1, j, k),
                                                  nodeId(i + 1, j + 1, k), nodeId(i, j + 1, k),
                                                  nodeId(i, j, k + 1),     nodeId(i + 1, j, k + 1),
                                                  nodeId(i + 1, j + 1, k + 1), nodeId(i, j + 1, k + 1)};
                    model.AddElem(id++, section, KTools::FemModel::kBrick8, nodes);
                }
    }
};

BlockModel& Model()
{
    static BlockModel block(ElementCount());
    return block;
}

void BM_WriteAnsysModel(benchmark::State& state)
{
    BlockModel& block = Model();
    std::size_t bytes = 0;
    const KelBench::IterationTime timer(state, std::string(__func__));
    for (auto _ : state) {
        std::ostringstream out;
        AnsysOutOptions options;
        WriteAnsysModel(out, block.model, options, 0, "bench.cdb");
        bytes = out.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// The same numbers as raw records: one node line (id and three coordinates) and one element
// line (ids of the eight nodes) each, formatted with snprintf.
void BM_RawFormattedOutput(benchmark::State& state)
{
    BlockModel& block = Model();
    std::size_t bytes = 0;
    char line[256];
    const KelBench::IterationTime timer(state, std::string(__func__));
    for (auto _ : state) {
        std::ostringstream out;
        for (auto it = block.model.nodes.Begin(); it.Valid(); it.Next()) {
            const KTools::Vec3D& p = it.Value().position;
            const int n = std::snprintf(line, sizeof line, "%9d%9d%9d%21.13E%21.13E%21.13E\n", it.Key(), 0, 0, p.x,
                                        p.y, p.z);
            out.write(line, n);
        }
        for (auto it = block.model.elems.Begin(); it.Valid(); it.Next()) {
            const KTools::List<int>& v = it.Value().nodes;
            const int n = std::snprintf(line, sizeof line, "%8d%8d%8d%8d%8d%8d%8d%8d%8d\n", it.Key(), v[0], v[1], v[2],
                                        v[3], v[4], v[5], v[6], v[7]);
            out.write(line, n);
        }
        bytes = out.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

BENCHMARK(BM_WriteAnsysModel)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawFormattedOutput)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
