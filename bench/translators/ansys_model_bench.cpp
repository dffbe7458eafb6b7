// Reading a generated ANSYS deck of 20-node bricks into an FE model through ReadAnsysModel,
// against a plain std::getline loop that converts the numbers of each line with strtod over the
// same file; the same read with every mesh check on; and the heap the model keeps per node and
// per element. The deck is a block of nx x ny x nz bricks (100 x 50 x 50 by default: 1,037,901
// nodes, 250,000 elements, about 170 MB; KEL_BENCH_ANSYS_MODEL_NZ sets another nz) written into
// a fresh temporary directory and removed at exit. The goals are printed at the end as ratios:
// reading within 2x the getline loop, the checked read within 2x the plain read, under 64 B per
// node and 400 B per element. Peak memory: run one benchmark alone under /usr/bin/time -v.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "bench/generated_deck.hpp"
#include "bench/goal_line.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/platform.hpp"
#include "mesh_common/check_mesh.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"

namespace {

int LayerCount()
{
    const std::string text = KTools::GetEnv("KEL_BENCH_ANSYS_MODEL_NZ");
    const long n = text.empty() ? 0 : std::strtol(text.c_str(), nullptr, 10);
    return n > 0 ? int(n) : 50;
}

// Two decks of the same brick block: with its elements and with its nodes only.
class BrickDecks {
public:
    static constexpr int kNx = 100;
    static constexpr int kNy = 50;

    BrickDecks() : nz_(LayerCount())
    {
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() / ("kel_bench_ansys_model_" + std::to_string(KTools::ProcessId()));
        fs::create_directories(dir_);
        full_ = (dir_ / "bricks.cdb").string();
        nodesOnly_ = (dir_ / "nodes.cdb").string();
        Write(full_, true);
        Write(nodesOnly_, false);
    }
    ~BrickDecks()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    BrickDecks(const BrickDecks&) = delete;
    BrickDecks& operator=(const BrickDecks&) = delete;

    const std::string& Full() const { return full_; }
    const std::string& NodesOnly() const { return nodesOnly_; }
    long long Bytes() const { return bytes_; }
    long long Nodes() const { return nodes_; }
    long long Elements() const { return static_cast<long long>(kNx) * kNy * nz_; }

private:
    // Points of the doubled grid with at most one odd coordinate: corners and edge midpoints.
    int FineX() const { return 2 * kNx + 1; }
    int FineY() const { return 2 * kNy + 1; }
    int FineZ() const { return 2 * nz_ + 1; }
    bool Used(int i, int j, int k) const { return (i & 1) + (j & 1) + (k & 1) <= 1; }
    int Id(int i, int j, int k) const { return 1 + i + FineX() * (j + FineY() * k); }

    void Write(const std::string& path, bool withElements)
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
        long long count = 0;
        for (int k = 0; k < FineZ(); ++k)
            for (int j = 0; j < FineY(); ++j)
                for (int i = 0; i < FineX(); ++i) count += Used(i, j, k) ? 1 : 0;
        std::fprintf(out, "/COM,generated brick block\n/PREP7\nET,1,186\n");
        std::fprintf(out, "NBLOCK,6,SOLID,%9d,%9lld\n(3i9,6e21.13e3)\n", Id(FineX() - 1, FineY() - 1, FineZ() - 1), count);
        for (int k = 0; k < FineZ(); ++k)
            for (int j = 0; j < FineY(); ++j)
                for (int i = 0; i < FineX(); ++i)
                    if (Used(i, j, k))
                        std::fprintf(out, "%9d%9d%9d%21.13E%21.13E%21.13E\n", Id(i, j, k), 0, 0, 0.5 * i, 0.5 * j, 0.5 * k);
        std::fprintf(out, "N,R5.3,LOC,       -1,\nMP,EX,1,210000.0\nMP,PRXY,1,0.3\n");
        if (withElements) {
            std::fprintf(out, "EBLOCK,19,SOLID,%9lld,%9lld\n(19i9)\n", Elements(), Elements());
            int e = 0;
            for (int k = 0; k < nz_; ++k)
                for (int j = 0; j < kNy; ++j)
                    for (int i = 0; i < kNx; ++i) {
                        const int x = 2 * i, y = 2 * j, z = 2 * k;
                        // I J K L M N O P, the midsides Q R S T and U V W X, then Y Z A B.
                        const int n[20] = {
                            Id(x, y, z),         Id(x + 2, y, z),         Id(x + 2, y + 2, z),     Id(x, y + 2, z),
                            Id(x, y, z + 2),     Id(x + 2, y, z + 2),     Id(x + 2, y + 2, z + 2), Id(x, y + 2, z + 2),
                            Id(x + 1, y, z),     Id(x + 2, y + 1, z),     Id(x + 1, y + 2, z),     Id(x, y + 1, z),
                            Id(x + 1, y, z + 2), Id(x + 2, y + 1, z + 2), Id(x + 1, y + 2, z + 2), Id(x, y + 1, z + 2),
                            Id(x, y, z + 1),     Id(x + 2, y, z + 1),     Id(x + 2, y + 2, z + 1), Id(x, y + 2, z + 1)};
                        std::fprintf(out, "%9d%9d%9d%9d%9d%9d%9d%9d%9d%9d%9d", 1, 1, 1, 1, 0, 0, 0, 0, 20, 0, ++e);
                        for (int m = 0; m < 8; ++m) std::fprintf(out, "%9d", n[m]);
                        std::fprintf(out, "\n");
                        for (int m = 8; m < 20; ++m) std::fprintf(out, "%9d", n[m]);
                        std::fprintf(out, "\n");
                    }
            std::fprintf(out, "       -1\n");
        }
        std::fprintf(out, "FINISH\n");
        const long size = std::ftell(out);
        std::fclose(out);
        if (withElements) {
            bytes_ = size;
            nodes_ = count;
        }
    }

    int nz_;
    std::filesystem::path dir_;
    std::string full_;
    std::string nodesOnly_;
    long long bytes_ = 0;
    long long nodes_ = 0;
};

const BrickDecks& Decks()
{
    static const BrickDecks decks;
    return decks;
}

// Heap bytes in use, including the chunks the allocator maps on their own.
long long HeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks) + static_cast<long long>(info.hblkhd);
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Fastest passes in seconds and the heap figures, for the summary printed at exit.
struct Figures {
    double getline = 0.0;
    double read = 0.0;
    double checkedRead = 0.0;
    double bytesPerNode = 0.0;
    double bytesPerElement = 0.0;
    ~Figures()
    {
        if (read > 0.0 || bytesPerNode > 0.0) std::printf("\n");
        if (getline > 0.0 && read > 0.0)
            KelBench::PrintGoalLine("ReadAnsysModel / (getline + strtod) time ratio", read / getline,
                                    KelBench::AtMost(2.0));
        if (read > 0.0 && checkedRead > 0.0)
            KelBench::PrintGoalLine("mesh checks: checked read / read - 1", checkedRead / read - 1.0,
                                    KelBench::AtMost(2.0));
        if (bytesPerNode > 0.0) {
            KelBench::PrintGoalLine("heap per node", bytesPerNode, KelBench::Under(64.0), "B");
            KelBench::PrintGoalLine("heap per 20-node brick", bytesPerElement, KelBench::Under(400.0), "B");
        }
    }
} gFigures;

template <class Pass>
double Best(benchmark::State& state, Pass pass)
{
    double best = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        const double seconds = Seconds(start);
        if (best == 0.0 || seconds < best) best = seconds;
    }
    state.SetBytesProcessed(state.iterations() * Decks().Bytes());
    return best;
}

void BM_GetlineStrtod(benchmark::State& state)
{
    const BrickDecks& decks = Decks();
    gFigures.getline = Best(state, [&] {
        double sum = 0.0;
        const long long numbers = KelBench::GetlineStrtodPass(decks.Full(), sum);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(numbers);
    });
}

void ReadPass(benchmark::State& state, int meshCheckFlags, double& best)
{
    const BrickDecks& decks = Decks();
    best = Best(state, [&] {
        KTools::FemModel model;
        ReadAnsysModel(model, KTools::String(decks.Full().c_str()), kAnsysReadOrdinary, meshCheckFlags, false);
        if (model.elems.Count() != decks.Elements()) state.SkipWithError("wrong element count");
        benchmark::DoNotOptimize(model.nodes.Count());
    });
}

void BM_ReadAnsysModel(benchmark::State& state) { ReadPass(state, 0, gFigures.read); }

void BM_ReadAnsysModelChecked(benchmark::State& state)
{
    ReadPass(state, CheckMesh::kDoubledMesh | CheckMesh::kDoubledElems | CheckMesh::kAspectRatio |
                        CheckMesh::kExteriorFaces | CheckMesh::kCloseNodes,
             gFigures.checkedRead);
}

// The heap a read model keeps: the nodes-only deck gives the bytes per node, the full deck the
// rest per element (everything the reader keeps for writing the element back included).
void BM_ModelHeap(benchmark::State& state)
{
    const BrickDecks& decks = Decks();
    for (auto _ : state) {
        const long long base = HeapBytes();
        long long nodesOnly = 0;
        {
            KTools::FemModel model;
            ReadAnsysModel(model, KTools::String(decks.NodesOnly().c_str()), kAnsysReadOrdinary, 0, false);
            nodesOnly = HeapBytes() - base;
        }
        long long full = 0;
        {
            KTools::FemModel model;
            ReadAnsysModel(model, KTools::String(decks.Full().c_str()), kAnsysReadOrdinary, 0, false);
            full = HeapBytes() - base;
        }
        gFigures.bytesPerNode = double(nodesOnly) / double(decks.Nodes());
        gFigures.bytesPerElement = double(full - nodesOnly) / double(decks.Elements());
        state.counters["B_per_node"] = gFigures.bytesPerNode;
        state.counters["B_per_elem"] = gFigures.bytesPerElement;
    }
}

}  // namespace

BENCHMARK(BM_GetlineStrtod)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadAnsysModel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadAnsysModelChecked)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ModelHeap)->Unit(benchmark::kMillisecond)->Iterations(1);
