// Reading an ASCII ABAQUS results file of 10^6 data records (5 x 10^5 nodal displacements and
// as many nodal stresses, each stress under its element header) with ReadAbaqusFilResults,
// against a plain loop over the same text that cuts every record into items by their widths and
// converts the numbers. The text is generated once in memory, in lines of 80 columns. Goal: the
// reader within 3 times the loop's time; the ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "bench/goal_line.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "translators/results/abaqus_fil_reader.hpp"

namespace {

constexpr int kNodes = 500000;

void AppendInt(std::string& s, long value)
{
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%ld", value);
    char head[8];
    std::snprintf(head, sizeof head, "I%2d", n);
    s += head;
    s.append(digits, static_cast<std::size_t>(n));
}

void AppendDouble(std::string& s, double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "D%22.15E", value);
    for (char* p = text; *p != '\0'; ++p)
        if (*p == 'E') *p = 'D';
    s += text;
}

const std::string& FilText()
{
    static const std::string text = [] {
        std::string records;
        records.reserve(static_cast<std::size_t>(kNodes) * 300);
        records += "*";
        AppendInt(records, 9);
        AppendInt(records, 2000);
        for (int i = 0; i < 4; ++i) AppendDouble(records, 1.0);
        AppendInt(records, 1);
        AppendInt(records, 1);
        AppendInt(records, 1);
        for (int n = 1; n <= kNodes; ++n) {
            const double u = 1e-4 * double(n % 9973);
            records += "*";
            AppendInt(records, 6);
            AppendInt(records, 101);
            AppendInt(records, n);
            AppendDouble(records, u);
            AppendDouble(records, -0.5 * u);
            AppendDouble(records, 2.0 * u);
            records += "*";
            AppendInt(records, 6);
            AppendInt(records, 1);
            AppendInt(records, n);
            AppendInt(records, 0);
            AppendInt(records, 0);
            AppendInt(records, 2);
            const double s = 0.25 * double(n % 7919);
            records += "*";
            AppendInt(records, 8);
            AppendInt(records, 11);
            for (int c = 0; c < 6; ++c) AppendDouble(records, s * (c + 1));
        }
        std::string lines;
        lines.reserve(records.size() + records.size() / 80 + 1);
        for (std::size_t at = 0; at < records.size(); at += 80) {
            lines.append(records, at, 80);
            lines += '\n';
        }
        return lines;
    }();
    return text;
}

// The best pass of each, and their ratio printed when the program ends.
struct Timings {
    double reader = 0.0;
    double loop = 0.0;
    ~Timings()
    {
        if (reader > 0.0 && loop > 0.0)
            KelBench::PrintGoalLine("\nReadAbaqusFilResults / (item-width loop) time ratio", reader / loop,
                                    KelBench::AtMost(3.0));
    }
} gTimings;

void BM_ReadAbaqusFil(benchmark::State& state)
{
    const std::string& text = FilText();
    for (auto _ : state) {
        KelBench::KeepBest(gTimings.reader, [&] {
            std::istringstream in(text);
            KTools::FemResults results;
            ReadAbaqusFilResults(in, results);
            benchmark::DoNotOptimize(results.nodalResults.Count());
        });
    }
}
BENCHMARK(BM_ReadAbaqusFil)->Unit(benchmark::kMillisecond)->Iterations(2);

// The records cut by item widths with no container: line ends dropped, each item converted.
void BM_PlainItemLoop(benchmark::State& state)
{
    const std::string& text = FilText();
    for (auto _ : state) KelBench::KeepBest(gTimings.loop, [&] {
        std::string record;
        double sum = 0.0;
        long count = 0;
        auto flush = [&] {
            std::size_t p = 0;
            while (p < record.size()) {
                const char marker = record[p];
                if (marker == 'I' && p + 3 <= record.size()) {
                    const int w = std::atoi(record.substr(p + 1, 2).c_str());
                    long v = 0;
                    std::from_chars(record.data() + p + 3, record.data() + p + 3 + w, v);
                    count += v;
                    p += 3 + static_cast<std::size_t>(w);
                } else if (marker == 'D' && p + 23 <= record.size()) {
                    char number[23];
                    record.copy(number, 22, p + 1);
                    number[22] = '\0';
                    for (char& c : number)
                        if (c == 'D') c = 'E';
                    sum += std::strtod(number, nullptr);
                    p += 23;
                } else {
                    break;
                }
            }
            record.clear();
        };
        for (const char c : text) {
            if (c == '*') {
                if (!record.empty()) flush();
            } else if (c != '\n' && c != '\r') {
                record += c;
            }
        }
        flush();
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(count);
    });
}
BENCHMARK(BM_PlainItemLoop)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
