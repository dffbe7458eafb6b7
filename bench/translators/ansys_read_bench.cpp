// Reading an ANSYS deck through AnsysFileStack (line tokenizer, include test, every token
// converted by strtod) against a plain std::getline loop that converts the numbers of each line
// with strtod, on the same generated file. The deck is generated once into a fresh temporary
// directory (100 MB by default; KEL_BENCH_ANSYS_MB sets another size) and removed at exit. The
// goal is a time ratio within 3 of the getline loop; the ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/generated_deck.hpp"
#include "bench/goal_line.hpp"
#include "ktools/io/platform.hpp"
#include "translators/ansys/reader/ansys_file_stack.hpp"

namespace {


// The generated deck: command lines with empty comma fields, NBLOCK and EBLOCK records in fixed
// columns, comment lines and /INPUT-like lines that are no includes.
int WriteDeckLine(long long i, char* line, std::size_t size)
{
    int n = 0;
    switch (i % 10) {
    case 0: n = std::snprintf(line, size, "/COM, block %lld of the model\n", i / 10); break;
    case 1: n = std::snprintf(line, size, "N,%lld,%.6g,,%.6g\n", i, 0.001 * double(i), 1.0 / double(i)); break;
    case 2: n = std::snprintf(line, size, "D,%lld,UX,0.0,,,,UY,UZ\n", i); break;
    case 3:
        n = std::snprintf(line, size, "%10lld%10d%10d%10d%10d%10d%10d%10d%10d%10d%10d%10lld%10lld%10lld%10lld%10lld%10lld%10lld%10lld\n",
                          i, 1, 1, 1, 0, 0, 0, 0, 8, 0, 0, i, i + 1, i + 2, i + 3, i + 4, i + 5, i + 6, i + 7);
        break;
    case 4: n = std::snprintf(line, size, "/INP,not_an_include,inp\n"); break;
    default:
        n = std::snprintf(line, size, "%9lld%9d%9d%21.13E%21.13E%21.13E\n", i, 0, 0, 0.001 * double(i),
                          -0.5 * double(i % 977), 1.0 / double(i));
        break;
    }
    return n;
}

const KelBench::GeneratedDeck& TheDeck()
{
    static const KelBench::GeneratedDeck deck("ansys", "deck.cdb", "KEL_BENCH_ANSYS_MB", 100, WriteDeckLine);
    return deck;
}

// Seconds per pass of each reader, for the ratio printed at exit.
struct Timings {
    double stack = 0.0;
    double getline = 0.0;
    ~Timings()
    {
        if (stack > 0.0 && getline > 0.0)
            KelBench::PrintGoalLine("\nAnsysFileStack / (getline + strtod) time ratio", stack / getline,
                                    KelBench::AtMost(3.0));
    }
} gTimings;

void BM_AnsysFileStackTokens(benchmark::State& state)
{
    const KelBench::GeneratedDeck& deck = TheDeck();
    gTimings.stack = KelBench::BestPass(state, deck, "tokens", [&] {
        AnsysFileStack stack;
        stack.Open(KTools::String(deck.Path().c_str()));
        long long tokens = 0;
        double sum = 0.0;
        for (; !stack.AtEnd(); stack.NextLine()) {
            AnsysFileIterator& it = stack.Current();
            const int n = it.NumValues();
            for (int i = 0; i < n; ++i) sum += std::strtod(it[i].CStr(), nullptr);
            tokens += n;
        }
        benchmark::DoNotOptimize(sum);
        return tokens;
    });
}

void BM_GetlineStrtod(benchmark::State& state)
{
    const KelBench::GeneratedDeck& deck = TheDeck();
    gTimings.getline = KelBench::BestPass(state, deck, "numbers", [&] {
        double sum = 0.0;
        const long long numbers = KelBench::GetlineStrtodPass(deck.Path(), sum);
        benchmark::DoNotOptimize(sum);
        return numbers;
    });
}

}  // namespace

BENCHMARK(BM_GetlineStrtod)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AnsysFileStackTokens)->Unit(benchmark::kMillisecond)->Iterations(3);
