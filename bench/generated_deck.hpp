#pragma once
// A text deck generated once into a fresh temporary directory for the reading benchmarks, and
// removed with it at exit. Its size in MB comes from an environment variable (a default when unset
// or not a positive number); the caller's line writer produces line i into a buffer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "ktools/io/platform.hpp"

namespace KelBench {

/// Writes line `i` (from 1) into `line` of `size` bytes; answers the number of bytes written.
using DeckLineWriter = int (*)(long long i, char* line, std::size_t size);

class GeneratedDeck {
public:
    GeneratedDeck(const std::string& tag, const std::string& fileName, const char* sizeVariable,
                  long long defaultMegabytes, DeckLineWriter writeLine)
    {
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() / ("kel_bench_" + tag + "_" + std::to_string(KTools::ProcessId()));
        fs::create_directories(dir_);
        path_ = (dir_ / fileName).string();
        std::FILE* out = std::fopen(path_.c_str(), "wb");
        if (out == nullptr) {
            std::fprintf(stderr, "cannot write %s\n", path_.c_str());
            std::exit(1);
        }
        const long long target = Megabytes(sizeVariable, defaultMegabytes) * 1024 * 1024;
        char line[512];
        for (long long i = 1; bytes_ < target; ++i) {
            const int n = writeLine(i, line, sizeof line);
            std::fwrite(line, 1, static_cast<std::size_t>(n), out);
            bytes_ += n;
        }
        std::fclose(out);
    }
    ~GeneratedDeck()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    GeneratedDeck(const GeneratedDeck&) = delete;
    GeneratedDeck& operator=(const GeneratedDeck&) = delete;

    const std::string& Path() const { return path_; }
    long long Bytes() const { return bytes_; }

private:
    static long long Megabytes(const char* variable, long long fallback)
    {
        const std::string text = KTools::GetEnv(variable);
        if (text.empty()) return fallback;
        char* end = nullptr;
        const long long mb = std::strtoll(text.c_str(), &end, 10);
        return (end != text.c_str() && mb > 0) ? mb : fallback;
    }

    std::filesystem::path dir_;
    std::string path_;
    long long bytes_ = 0;
};

/// Runs one reading pass of `deck` per benchmark iteration (`pass` answers the count of items it
/// read), reports that count as the counter `counterName` and the deck's bytes per iteration, and
/// answers the fastest pass in seconds, for the ratios the benchmarks print at exit.
template <class Pass>
double BestPass(benchmark::State& state, const GeneratedDeck& deck, const char* counterName, Pass pass)
{
    double best = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const long long count = pass();
        benchmark::DoNotOptimize(count);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (best == 0.0 || seconds < best) best = seconds;
        state.counters[counterName] = double(count);
    }
    state.SetBytesProcessed(state.iterations() * deck.Bytes());
    return best;
}

/// The floor a deck reader is measured against: one getline pass over `path` reading each number
/// where one starts with strtod, skipping everything strtod cannot read. Answers the count of
/// numbers; their sum goes to `sum` so that the pass cannot be optimised away.
inline long long GetlineStrtodPass(const std::string& path, double& sum)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    long long numbers = 0;
    sum = 0.0;
    while (std::getline(in, line)) {
        const char* p = line.c_str();
        while (*p != '\0') {
            char* end = nullptr;
            const double value = std::strtod(p, &end);
            if (end == p) {
                ++p;
                continue;
            }
            sum += value;
            ++numbers;
            p = end;
        }
    }
    return numbers;
}

}  // namespace KelBench
