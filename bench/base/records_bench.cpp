// Writing and reading the crack-growth section of a long history (100 steps x 10 fronts x 500
// points, 50 results steps of SIFs per point) against a plain stream write and read of the same
// numbers with the same precision. Goal: the section within 2x of the plain stream, both ways;
// the ratios are printed at the end.
//
// The history, its section text and the plain text are built once (a few GB in all). Both
// writers write into the same counting sink, both readers read from the same in-memory buffer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "bench/goal_line.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/history/crack_growth.hpp"

namespace {

// Together these give 100 * 10 * 500 = 500,000 points, and with 156 numbers a point 78,000,000
// doubles, so raising any of them raises memory use and run time in proportion.
constexpr int kSteps = 100;
constexpr int kFronts = 10;
constexpr int kPoints = 500;
constexpr int kResults = 50;
// Significant digits printed by the plain writer. The write ratio compares like with like only
// while the section is written with the same number of digits.
constexpr int kSectionPrecision = 8;

// Counts what is written and keeps nothing, so that neither writer pays for a growing string.
class CountingSink : public std::streambuf {
public:
    long long Count() const { return count_; }

protected:
    // No put area is ever set, so every single character written lands here and the count stays
    // exact. Returning the character tells the stream that the write succeeded.
    int_type overflow(int_type c) override
    {
        ++count_;
        return c;
    }
    // Claims the whole block as written; a smaller result would make the stream report a failure.
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        count_ += n;
        return n;
    }

private:
    long long count_ = 0;
};

// Reads a text held in memory without copying it.
class MemoryBuffer : public std::streambuf {
public:
    // The text must outlive the buffer, which only points into it. The base class supplies no
    // further characters once the get area is used up, so the end of the text reads as end of
    // file. Seeking is not overridden and therefore fails.
    explicit MemoryBuffer(const std::string& text)
    {
        // setg takes non-const pointers; nothing in this class writes through them.
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

// Repeatable spread of values between about -97.7 and 97.7: k = 0 gives -100000 / 1024 =
// -97.65625, k = 1 gives -92081 / 1024 = -89.92. The argument reaches about 77 million here, so
// the product needs 64 bits.
double Value(long long k) { return static_cast<double>((k * 7919) % 200003 - 100000) / 1024.0; }

struct Workload {
    std::unique_ptr<CrackGrowth> history = std::make_unique<CrackGrowth>();
    std::string sectionText;
    // Holds the per-point values only; the steps' Cycles and Length and the fronts' ID are not
    // copied here.
    std::vector<double> numbers;  // the numbers of the section, in its order
    std::string plainText;

    // The order matters: the history is filled first, the section text and the numbers are both
    // taken from it, and WritePlain needs the finished numbers.
    Workload()
    {
        long long k = 0;
        for (int s = 0; s < kSteps; ++s) {
            // Asks for the last front index, 9, because steps[s] and fronts[0] to fronts[9] are
            // used right afterwards.
            history->EnsureFront(s, kFronts - 1);
            CrackStep& step = history->steps[s];
            step.mask = CrackStep::kCycles | CrackStep::kLength;
            step.Cycles = 1000LL * s;
            step.Length = 0.05 + 0.001 * s;
            for (int f = 0; f < kFronts; ++f) {
                CrackFront& front = step.fronts[f];
                front.mask = CrackFront::kID;
                front.ID = f;
                KTools::List<FrontPoint> points(kPoints);
                for (int p = 0; p < kPoints; ++p) {
                    points.AppendDefault();
                    FrontPoint& point = points[-1];
                    // The mask names exactly the five fields assigned below; keep the two in step
                    // when adding or dropping a field.
                    point.mask = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kCoord | FrontPoint::kKAng |
                                 FrontPoint::kExt;
                    // Runs from 0 at the first point to 499 / 499 = 1 at the last, so kPoints must
                    // be at least 2.
                    point.NPos = static_cast<double>(p) / (kPoints - 1);
                    KTools::List<KTools::Vec3D> ks(kResults);
                    for (int r = 0; r < kResults; ++r, k += 3) ks.Append(KTools::Vec3D(Value(k), Value(k + 1), Value(k + 2)));
                    point.Ks = std::move(ks);
                    point.Coord = KTools::Vec3D(Value(k), Value(k + 1), Value(k + 2));
                    point.KAng = Value(k + 3) / 1000.0;
                    // Three values went to Coord and one to KAng. With the 150 used by Ks, each
                    // point advances k by 154.
                    k += 4;
                    point.Ext = 0.001;
                }
                front.points = std::move(points);
            }
        }
        LoadStepMap map;
        // One load step for each of the 50 Ks entries a point carries.
        map.EnsureLoadSteps(kResults);
        history->SetLoadStepMap(0, map);

        std::ostringstream section;
        history->WriteBody(section);
        sectionText = section.str();

        // The plain form: the same doubles, one point per line.
        numbers.reserve(static_cast<std::size_t>(kSteps) * kFronts * kPoints * (3 * kResults + 6));
        for (const CrackStep& step : history->steps)
            for (const CrackFront& front : step.fronts)
                for (const FrontPoint& point : front.points) {
                    numbers.push_back(point.NPos);
                    for (const KTools::Vec3D& v : point.Ks) {
                        numbers.push_back(v.x);
                        numbers.push_back(v.y);
                        numbers.push_back(v.z);
                    }
                    numbers.push_back(point.Coord.x);
                    numbers.push_back(point.Coord.y);
                    numbers.push_back(point.Coord.z);
                    numbers.push_back(point.KAng);
                    numbers.push_back(point.Ext);
                }
        std::ostringstream plain;
        WritePlain(plain);
        plainText = plain.str();
    }

    void WritePlain(std::ostream& out) const
    {
        out.precision(kSectionPrecision);
        // NPos, 150 Ks components, three of Coord, KAng and Ext: 1 + 150 + 3 + 1 + 1 = 156. This
        // must match the push_back sequence in the constructor, or the line breaks no longer fall
        // between points.
        const std::size_t perPoint = 3 * kResults + 6;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            out << ' ' << numbers[i];
            if ((i + 1) % perPoint == 0) out << '\n';
        }
    }
};

Workload& Data()
{
    // Built on the first call and shared by all four benchmarks. Each calls Data() before entering
    // Timed, so the build is never part of a measured time.
    static Workload workload;
    return workload;
}

// Seconds per iteration of each benchmark, for the closing ratios.
struct Timings {
    double sectionWrite = 0.0;
    double plainWrite = 0.0;
    double sectionRead = 0.0;
    double plainRead = 0.0;
    // Runs at program exit. A time still at zero means that benchmark did not run, for instance
    // because of a filter, and its ratio is left out.
    ~Timings()
    {
        if (plainWrite > 0.0 || plainRead > 0.0) std::printf("\n");
        if (plainWrite > 0.0 && sectionWrite > 0.0)
            KelBench::PrintGoalLine("section write / plain write time ratio", sectionWrite / plainWrite,
                                    KelBench::AtMost(2.0));
        if (plainRead > 0.0 && sectionRead > 0.0)
            KelBench::PrintGoalLine("section read / plain read time ratio", sectionRead / plainRead,
                                    KelBench::AtMost(2.0));
    }
} timings;

// Averages the body's wall time over the iterations. Whatever the body creates is also destroyed
// inside the measured span, so freeing the history or the vector counts towards the read times.
template <class Body>
double Timed(benchmark::State& state, Body body)
{
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return total / static_cast<double>(state.iterations());
}

void BM_SectionWrite(benchmark::State& state)
{
    const Workload& data = Data();
    long long bytes = 0;
    timings.sectionWrite = Timed(state, [&] {
        CountingSink sink;
        std::ostream out(&sink);
        data.history->WriteBody(out);
        // A fresh sink per pass makes this the size of one pass, which is then multiplied by the
        // iteration count.
        bytes = sink.Count();
    });
    state.SetBytesProcessed(bytes * state.iterations());
}

void BM_PlainWrite(benchmark::State& state)
{
    const Workload& data = Data();
    long long bytes = 0;
    timings.plainWrite = Timed(state, [&] {
        CountingSink sink;
        std::ostream out(&sink);
        data.WritePlain(out);
        bytes = sink.Count();
    });
    state.SetBytesProcessed(bytes * state.iterations());
}

void BM_SectionRead(benchmark::State& state)
{
    const Workload& data = Data();
    timings.sectionRead = Timed(state, [&] {
        MemoryBuffer buffer(data.sectionText);
        std::istream in(&buffer);
        KTools::FileIterator it(in, 0);
        auto history = std::make_unique<CrackGrowth>();
        history->Read(it);
        benchmark::DoNotOptimize(history->steps.Count());
    });
    state.SetBytesProcessed(static_cast<long long>(data.sectionText.size()) * state.iterations());
}

void BM_PlainRead(benchmark::State& state)
{
    const Workload& data = Data();
    timings.plainRead = Timed(state, [&] {
        MemoryBuffer buffer(data.plainText);
        std::istream in(&buffer);
        std::vector<double> numbers;
        // Reserved up front so that the plain reader does not pay for a growing vector.
        numbers.reserve(data.numbers.size());
        // Extraction fails at the end of the text, and that ends the loop.
        double v = 0.0;
        while (in >> v) numbers.push_back(v);
        benchmark::DoNotOptimize(numbers.data());
    });
    state.SetBytesProcessed(static_cast<long long>(data.plainText.size()) * state.iterations());
}

// One iteration each, since a single pass already handles tens of millions of numbers; each ratio
// thus rests on one run per side.
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SectionWrite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SectionRead)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
