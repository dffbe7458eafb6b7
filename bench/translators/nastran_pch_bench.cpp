// The NASTRAN punch reader over the displacements of 10^6 grids (two-line records with sequence
// numbers in columns 73-80) against a std::getline loop that splits every line at blanks and
// converts each token with std::from_chars, on the same text (goal: within 3 times the loop);
// and the FORCE conversion of decks of 10^4, 10^5 and 10^6 FORCE cards in sets of 1000 cards,
// read by the NASTRAN reader (goal: the time per card flat over the three sizes). The same decks
// without their FORCE cards are read too: the difference is the cost of the FORCE cards alone,
// apart from the grid table the cards need.
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "bench/goal_line.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"
#include "translators/results/nastran_pch_reader.hpp"

namespace {

constexpr int kGrids = 1000000;

const std::string& PunchText()
{
    static const std::string text = [] {
        std::string out;
        out.reserve(std::size_t(kGrids) * 162 + 1000);
        char line[128];
        int seq = 0;
        auto card = [&](const char* body) {
            std::snprintf(line, sizeof line, "%-72s%8d\n", body, ++seq);
            out += line;
        };
        card("$TITLE   = BENCH");
        card("$DISPLACEMENTS");
        card("$REAL OUTPUT");
        card("$SUBCASE ID =           1");
        char body[96];
        for (int g = 1; g <= kGrids; ++g) {
            const double u = 1e-4 * (g % 9973);
            std::snprintf(body, sizeof body, "%10d%8s%18.6E%18.6E%18.6E", g, "G", u, -0.5 * u, 2.0 * u);
            card(body);
            std::snprintf(body, sizeof body, "%-18s%18.6E%18.6E%18.6E", "-CONT-", 0.0, 0.0, 0.0);
            card(body);
        }
        return out;
    }();
    return text;
}

// The best seconds per pass of the punch reader and of the loop, and the seconds per card of the
// FORCE decks by size, for the lines printed at exit.
struct Timings {
    double punch = 0.0;
    double loop = 0.0;
    std::map<int, double> perCard;
    ~Timings()
    {
        if (punch > 0.0 && loop > 0.0)
            KelBench::PrintGoalLine("\nReadNastranPchResults / (getline + split + from_chars) time ratio", punch / loop,
                                    KelBench::AtMost(3.0));
        // Expected flat over the sizes, with no bound stated.
        KelBench::PrintFlatPerSize("FORCE deck time per card", perCard, "cards");
    }
} gTimings;

void BM_PunchRead(benchmark::State& state)
{
    PunchText();   // generated outside the timing
    for (auto _ : state) KelBench::KeepBest(gTimings.punch, [&] {
        std::istringstream in(PunchText());
        KTools::FemResults results;
        ReadNastranPchResults(in, results);
        benchmark::DoNotOptimize(results.nodalResults.Count());
    });
    state.SetItemsProcessed(state.iterations() * kGrids);
}

void BM_GetlineSplitFromChars(benchmark::State& state)
{
    PunchText();
    for (auto _ : state) KelBench::KeepBest(gTimings.loop, [&] {
        std::istringstream in(PunchText());
        std::string line;
        double sum = 0.0;
        while (std::getline(in, line)) {
            std::size_t i = 0;
            while (i < line.size()) {
                while (i < line.size() && line[i] == ' ') ++i;
                std::size_t j = i;
                while (j < line.size() && line[j] != ' ') ++j;
                double v = 0.0;
                std::from_chars(line.data() + i, line.data() + j, v);
                sum += v;
                i = j;
            }
        }
        benchmark::DoNotOptimize(sum);
    });
    state.SetItemsProcessed(state.iterations() * kGrids);
}

std::string ForceDeck(int cards, bool forces)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ((forces ? "kel_bench_force_" : "kel_bench_grids_") + std::to_string(cards) + ".bdf"))
                                 .string();
    if (std::filesystem::exists(path)) return path;
    std::ofstream out(path);
    out << "BEGIN BULK\n";
    for (int g = 1; g <= cards; ++g) out << "GRID," << g << ",," << g << ".,0.,0.\n";
    if (forces)
        for (int c = 0; c < cards; ++c) out << "FORCE," << (c / 1000 + 1) << "," << (c + 1) << ",,1.,1.," << (c % 7) << ".,0.\n";
    out << "ENDDATA\n";
    return path;
}

void ReadDeck(benchmark::State& state, bool forces)
{
    const int cards = static_cast<int>(state.range(0));
    const std::string path = ForceDeck(cards, forces);
    double best = 0.0;
    for (auto _ : state) KelBench::KeepBest(best, [&] {
        KTools::FemModel model;
        std::istringstream unused;
        ReadNastranModel(unused, model, path.c_str(), 0, 0);
        benchmark::DoNotOptimize(model.boundConds.Count());
    });
    if (forces) gTimings.perCard[cards] = best / cards;
    state.SetItemsProcessed(state.iterations() * cards);
}

void BM_ForceConversion(benchmark::State& state) { ReadDeck(state, true); }
void BM_ForceDeckGridsOnly(benchmark::State& state) { ReadDeck(state, false); }

}  // namespace

BENCHMARK(BM_PunchRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetlineSplitFromChars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForceConversion)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForceDeckGridsOnly)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
