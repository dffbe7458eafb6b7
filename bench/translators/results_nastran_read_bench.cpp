// Reading a DTP results file (displacements and element-nodal stresses of 10^6 nodes) with
// ReadDtpResults, and both passes of the NASTRAN reader over a deck of GRID* and CTETRA cards,
// each against a std::getline loop that splits every line at blanks and commas and converts
// each token with std::from_chars, on the same generated file. Files are generated once into
// fresh temporary directories (KEL_BENCH_DTP_MB, KEL_BENCH_NASTRAN_MB set their sizes) and
// removed at exit. Goals: the DTP read within 2 times the loop's time, the NASTRAN read within 3;
// the ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/generated_deck.hpp"
#include "bench/goal_line.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"
#include "translators/results/dtp_results_reader.hpp"

namespace {

constexpr long long kNodes = 1000000;

// LOADSTEP k, DISPLACEMENT and one line per node, STRESS ELEMENT NODAL and one line per node
// (its element's contribution), then the next load step.
int WriteDtpLine(long long i, char* line, std::size_t size)
{
    const long long period = 2 * kNodes + 3;
    const long long step = (i - 1) / period + 1;
    const long long at = (i - 1) % period;
    if (at == 0) return std::snprintf(line, size, "LOADSTEP %lld\nDISPLACEMENT\n", step);
    if (at <= kNodes) {
        const double u = 1e-4 * double(at % 9973);
        return std::snprintf(line, size, "%lld %.9g %.9g %.9g\n", at, u, -0.5 * u, 2.0 * u);
    }
    if (at == kNodes + 1) return std::snprintf(line, size, "STRESS ELEMENT NODAL\n");
    const long long node = at - kNodes - 1;
    const double s = 0.25 * double(node % 7919);
    return std::snprintf(line, size, "%lld %lld %.7g %.7g %.7g %.7g %.7g %.7g\n", node / 4 + 1, node, s, -s, 0.5 * s,
                         0.1 * s, 0.2 * s, 0.3 * s);
}

// Grids in large fields (two lines each) and four-node tetrahedra on earlier grids, alternating.
int WriteNastranLine(long long i, char* line, std::size_t size)
{
    if (i % 2 == 1) {
        const long long id = i / 2 + 1;
        return std::snprintf(line, size, "GRID*   %16lld%16d%16.8e%16.8e\n*       %16.8e\n", id, 0, 0.001 * double(id),
                             -0.5 * double(id % 977), 1.0 / double(id));
    }
    const long long id = i / 2;
    const long long g = id > 4 ? id : 5;
    return std::snprintf(line, size, "CTETRA  %8lld%8d%8lld%8lld%8lld%8lld\n", id, 1, g - 4, g - 3, g - 2, g - 1);
}

const KelBench::GeneratedDeck& DtpFile()
{
    static const KelBench::GeneratedDeck deck("dtp", "results.dtp", "KEL_BENCH_DTP_MB", 130, WriteDtpLine);
    return deck;
}

const KelBench::GeneratedDeck& NastranDeck()
{
    static const KelBench::GeneratedDeck deck("nastran", "deck.bdf", "KEL_BENCH_NASTRAN_MB", 150, WriteNastranLine);
    return deck;
}

// The peer loop: every blank- or comma-separated token converted as a double.
long long GetlineFromChars(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    long long numbers = 0;
    double sum = 0.0;
    while (std::getline(in, line)) {
        const char* p = line.data();
        const char* end = p + line.size();
        while (p < end) {
            while (p < end && (*p == ' ' || *p == ',' || *p == '\r')) ++p;
            const char* start = p;
            while (p < end && *p != ' ' && *p != ',' && *p != '\r') ++p;
            if (p == start) continue;
            double value = 0.0;
            if (std::from_chars(start, p, value).ec == std::errc()) {
                sum += value;
                ++numbers;
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    return numbers;
}

struct Timings {
    double dtp = 0.0;
    double dtpPeer = 0.0;
    double nastran = 0.0;
    double nastranPeer = 0.0;
    ~Timings()
    {
        if (dtp > 0.0 || nastran > 0.0) std::printf("\n");
        if (dtp > 0.0 && dtpPeer > 0.0)
            KelBench::PrintGoalLine("ReadDtpResults / (getline + split + from_chars) time ratio", dtp / dtpPeer,
                                    KelBench::AtMost(2.0));
        if (nastran > 0.0 && nastranPeer > 0.0)
            KelBench::PrintGoalLine("ReadNastranModel (both passes) / (getline + split + from_chars) time ratio",
                                    nastran / nastranPeer, KelBench::AtMost(3.0));
    }
} gTimings;

void BM_DtpPeer(benchmark::State& state)
{
    const KelBench::GeneratedDeck& file = DtpFile();
    gTimings.dtpPeer = KelBench::BestPass(state, file, "numbers", [&] { return GetlineFromChars(file.Path()); });
}

void BM_ReadDtpResults(benchmark::State& state)
{
    const KelBench::GeneratedDeck& file = DtpFile();
    gTimings.dtp = KelBench::BestPass(state, file, "values", [&] {
        KTools::FemResults results;
        std::istringstream unused;
        ReadDtpResults(unused, results, KTools::String(file.Path().c_str()));
        return static_cast<long long>(results.nodalResults.Count());
    });
}

void BM_NastranPeer(benchmark::State& state)
{
    const KelBench::GeneratedDeck& deck = NastranDeck();
    gTimings.nastranPeer = KelBench::BestPass(state, deck, "numbers", [&] { return GetlineFromChars(deck.Path()); });
}

void BM_ReadNastranModel(benchmark::State& state)
{
    const KelBench::GeneratedDeck& deck = NastranDeck();
    gTimings.nastran = KelBench::BestPass(state, deck, "grids", [&] {
        KTools::FemModel model;
        std::istringstream unused;
        ReadNastranModel(unused, model, KTools::String(deck.Path().c_str()), 0, 0);
        return static_cast<long long>(model.nodes.Count());
    });
}

}  // namespace

BENCHMARK(BM_DtpPeer)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadDtpResults)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_NastranPeer)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadNastranModel)->Unit(benchmark::kMillisecond)->Iterations(2);
