// FileIterator tokenising a generated deck against std::getline plus a blank/tab split, on the
// same file through the same std::ifstream buffering. The deck is generated once into a fresh
// temporary directory (200 MB by default; KEL_BENCH_FILEIO_MB sets another size) and removed
// at exit. The goal is a time ratio within 1.5 of getline; the ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/generated_deck.hpp"
#include "bench/goal_line.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/platform.hpp"

namespace {


// The generated deck: node and element cards of a free-field deck, with comment and blank
// lines, tab separators and the occasional long line.
int WriteDeckLine(long long i, char* line, std::size_t size)
{
    int n = 0;
    switch (i % 16) {
    case 0: n = std::snprintf(line, size, "$ block %lld of the model\n", i / 16); break;
    case 1: n = std::snprintf(line, size, "\n"); break;
    case 2:
        n = std::snprintf(line, size, "CTETRA\t%lld\t1\t%lld\t%lld\t%lld\t%lld\t%lld\t%lld\n", i, i, i + 1,
                          i + 2, i + 3, i + 4, i + 5);
        break;
    case 3: {
        std::string longLine = "TITLE";
        for (int k = 0; k < 40; ++k) longLine += " word" + std::to_string(k);
        n = std::snprintf(line, size, "%s\n", longLine.c_str());
        break;
    }
    default:
        n = std::snprintf(line, size, "GRID  %lld  0  %.6e  %.6e  %.6e\n", i, 0.001 * double(i),
                          -0.5 * double(i % 977), 1.0 / double(i));
        break;
    }
    return n;
}

const KelBench::GeneratedDeck& TheDeck()
{
    static const KelBench::GeneratedDeck deck("fileio", "deck.txt", "KEL_BENCH_FILEIO_MB", 200, WriteDeckLine);
    return deck;
}

// Seconds per pass of each reader, for the ratio printed at exit.
struct Timings {
    double iterator = 0.0;
    double getline = 0.0;
    ~Timings()
    {
        if (iterator > 0.0 && getline > 0.0)
            KelBench::PrintGoalLine("\nFileIterator / (getline + split) time ratio", iterator / getline,
                                    KelBench::AtMost(1.5));
    }
} gTimings;

void BM_FileIteratorTokens(benchmark::State& state)
{
    const KelBench::GeneratedDeck& deck = TheDeck();
    gTimings.iterator = KelBench::BestPass(state, deck, "tokens", [&] {
        std::ifstream in(deck.Path(), std::ios::binary);
        KTools::FileIterator it(in, 0);
        long long tokens = 0;
        long long chars = 0;
        for (;;) {
            it.NextLine();
            if (in.eof() && it.Line().IsEmpty()) break;
            const int n = it.NumValues();
            for (int i = 0; i < n; ++i) chars += it[i].CStr()[0];  // a reader looks at every token
            tokens += n;
        }
        benchmark::DoNotOptimize(chars);
        return tokens;
    });
}

void BM_GetlineSplitTokens(benchmark::State& state)
{
    const KelBench::GeneratedDeck& deck = TheDeck();
    gTimings.getline = KelBench::BestPass(state, deck, "tokens", [&] {
        std::ifstream in(deck.Path(), std::ios::binary);
        std::string line;
        std::vector<std::string> fields;
        long long tokens = 0;
        long long chars = 0;
        while (std::getline(in, line)) {
            fields.clear();
            const size_t size = line.size();
            size_t i = 0;
            for (;;) {
                while (i < size && (line[i] == ' ' || line[i] == '\t')) ++i;
                if (i >= size) break;
                const size_t startToken = i;
                while (i < size && line[i] != ' ' && line[i] != '\t') ++i;
                fields.emplace_back(line, startToken, i - startToken);
            }
            for (const std::string& f : fields) chars += f[0];
            tokens += static_cast<long long>(fields.size());
        }
        benchmark::DoNotOptimize(chars);
        return tokens;
    });
}

}  // namespace

BENCHMARK(BM_GetlineSplitTokens)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FileIteratorTokens)->Unit(benchmark::kMillisecond)->Iterations(3);
