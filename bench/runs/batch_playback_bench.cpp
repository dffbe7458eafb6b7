// Batch playback of a record of 10^3, 10^4 and 10^5 commands of the test command table (each
// looked up, bound, converted, echoed to the playback log on disk, executed and reset) against
// a plain tokenizer over the same bytes (names, numbers, quoted texts and punctuation, no
// statements) in the same run; the command language's parser alone is timed too, to tell the
// reading of statements from the rest of the playback. Goals: playback under 4x the tokenizer at 10^5 commands, and a
// flat time per command from 10^3 to 10^5 commands. The ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <map>
#include <streambuf>
#include <string>

#include "bench/goal_line.hpp"
#include "core/app/state/core_owner.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "testsupport/kcl/test_commands.hpp"

namespace {

// A record of `commands` statements as the recorder writes them: one command a line, every
// fifth with a list and a quoted text.
std::string Record(int commands)
{
    std::string text;
    for (int i = 0; i < commands; ++i) {
        if (i % 5 == 4)
            text += "TestTyped(count=" + std::to_string(i) + ", scale=2.5, flag=true, label=\"a,b\", values=[1,2,3])\n";
        else
            text += "TestOk(stop_reasons=" + std::to_string(i % 1024) + ")\n";
    }
    return text;
}

const std::string& RecordOf(int commands)
{
    static std::map<int, std::string> records;
    std::string& text = records[commands];
    if (text.empty()) text = Record(commands);
    return text;
}

// Reads a text held in memory without copying it.
class MemoryBuffer : public std::streambuf {
public:
    explicit MemoryBuffer(const std::string& text)
    {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

// The baseline: the record's tokens, read byte by byte from the same kind of stream.
long long Tokenize(std::istream& in)
{
    std::streambuf* buf = in.rdbuf();
    long long tokens = 0;
    std::string token;
    int c = buf->sbumpc();
    while (c != EOF) {
        token.clear();
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            c = buf->sbumpc();
            continue;
        }
        if (c == '"' || c == '\'') {
            const int quote = c;
            for (c = buf->sbumpc(); c != EOF && c != quote; c = buf->sbumpc()) token.push_back(static_cast<char>(c));
            c = buf->sbumpc();
        } else if (std::isalnum(c) || c == '_' || c == '.' || c == '-' || c == '+') {
            while (c != EOF && (std::isalnum(c) || c == '_' || c == '.' || c == '-' || c == '+')) {
                token.push_back(static_cast<char>(c));
                c = buf->sbumpc();
            }
        } else {
            token.push_back(static_cast<char>(c));
            c = buf->sbumpc();
        }
        ++tokens;
        benchmark::DoNotOptimize(token.data());
    }
    return tokens;
}

// Seconds per command of each benchmark and size, for the closing ratios.
struct Timings {
    std::map<int, double> playback;
    std::map<int, double> tokenize;
    std::map<int, double> parse;
    ~Timings()
    {
        std::printf("\n");
        for (const auto& [commands, seconds] : playback) {
            const auto base = tokenize.find(commands);
            if (base == tokenize.end() || base->second <= 0.0) continue;
            std::printf("%6d commands: playback %.3f us per command, tokenizer %.3f us", commands, seconds * 1e6,
                        base->second * 1e6);
            if (parse.count(commands) == 1)
                std::printf("; parser alone %.3f us, %.2f of the tokenizer", parse[commands] * 1e6,
                            parse[commands] / base->second);
            std::printf("\n");
            const KelBench::Goal goal = commands == 100000 ? KelBench::Under(4.0) : KelBench::NoGoal();
            KelBench::PrintGoalLine(std::to_string(commands) + " commands: playback / tokenizer time ratio",
                                    seconds / base->second, goal);
        }
        // Expected flat (about 1), with no bound stated.
        if (playback.count(1000) == 1 && playback.count(100000) == 1)
            KelBench::PrintGoalLine("playback time per command at 10^5 / at 10^3", playback[100000] / playback[1000],
                                    KelBench::NoGoal());
    }
} timings;

// Seconds per command of `body`; `prepare` runs untimed before each call.
template <class Prepare, class Body>
double TimedPerCommand(benchmark::State& state, int commands, Prepare prepare, Body body)
{
    double total = 0.0;
    for (auto _ : state) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetItemsProcessed(static_cast<long long>(commands) * state.iterations());
    return total / static_cast<double>(state.iterations()) / commands;
}

void BM_Tokenize(benchmark::State& state)
{
    const int commands = static_cast<int>(state.range(0));
    const std::string& text = RecordOf(commands);
    timings.tokenize[commands] = TimedPerCommand(state, commands, [] {}, [&] {
        MemoryBuffer buffer(text);
        std::istream in(&buffer);
        benchmark::DoNotOptimize(Tokenize(in));
    });
}

// The parser alone over the same bytes: what the playback costs beyond reading statements.
void BM_ParseOnly(benchmark::State& state)
{
    const int commands = static_cast<int>(state.range(0));
    const std::string& text = RecordOf(commands);
    timings.parse[commands] = TimedPerCommand(state, commands, [] {}, [&] {
        MemoryBuffer buffer(text);
        std::istream in(&buffer);
        KclParser parser(&in);
        while (parser.ParseStatement() != KclParser::kEndOfInput) benchmark::DoNotOptimize(parser.statement.name.CStr());
    });
}

void BM_BatchPlayback(benchmark::State& state)
{
    const int commands = static_cast<int>(state.range(0));
    const std::string& text = RecordOf(commands);
    const std::string logName = (std::filesystem::temp_directory_path() / "kel_bench_playback.log").string();
    const KCore::CoreHandle core = KCore::MakeCore();
    std::ofstream log;
    KelTest::CommandTable table = KelTest::TestCommandTable(*core, &log);
    // Each run writes a new log, as a batch run in a fresh folder does (replacing the log of
    // the run before costs the file system a flush of that log's data on close).
    const auto removeLog = [&] { std::filesystem::remove(logName); };
    timings.playback[commands] = TimedPerCommand(state, commands, removeLog, [&] {
        log.open(logName, std::ios::out | std::ios::trunc);
        KclPlayback engine(&table, &log, core.get());
        MemoryBuffer buffer(text);
        std::istream in(&buffer);
        benchmark::DoNotOptimize(engine.Run(in, "bench.kcl"));
        log.close();
    });
    std::filesystem::remove(logName);
}

BENCHMARK(BM_Tokenize)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOnly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchPlayback)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
