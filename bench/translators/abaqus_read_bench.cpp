// Reading a C3D10 ABAQUS deck (about 10^6 nodes and 120 MB by default; KEL_BENCH_ABAQUS_MB sets
// another size): the pre-scan and the mesh-only main pass of the ABAQUS reader against a plain
// std::getline loop that splits each line at commas and converts every field with
// std::from_chars, on the same generated file. Goals, printed at exit: the main pass within 3
// times the getline loop, the pre-scan under 30 % of the main pass.
//
// The floor of a whole read: a minimal parser that keeps the mesh (the file read whole, each
// node line into an id and three coordinates, each element line into an id and its node ids,
// all with std::from_chars into flat vectors). Goals, printed at exit: the whole ReadAbaqusModel
// within 2 times that parser, its peak heap within 1.3 times the parser's. The two are timed in
// one benchmark, in alternation after an untimed pass of each, and compared by their median
// passes: a pass's time depends on the heap it finds (pages a fresh heap must fault in, what
// earlier benchmarks left), so each is timed on the heap the other leaves, never one on a fresh
// heap and the other on a warm one. A pass is timed up to its return: the model's or the flat
// arrays' teardown falls outside the timer on both sides.
//
// The peak heap of a whole read (ReadAbaqusModel) of a block of C3D20 bricks (100 x 50 x 20 by
// default: 100,000 elements and 423,171 nodes; KEL_BENCH_ABAQUS_C3D20_NZ sets another nz), with
// a material and a solid section, beside the NASTRAN reader on the same mesh as GRID and CHEXA
// cards: the highest heap in use during the read above what was in use before it, per element
// (nodes included), and that of a deck of the nodes alone per node. Goal printed at exit: under
// 600 B per C3D20 element with its nodes.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/generated_deck.hpp"
#include "ktools/fem/fem_model.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

// Heap accounting for the peak figures: every block the program takes through operator new is
// counted at the size the allocator gives it plus its 8-byte header, while gCountHeap is set.
namespace {
bool gCountHeap = false;
long long gHeapInUse = 0;
long long gHeapPeak = 0;

void CountIn(void* p)
{
    if (!gCountHeap) return;
    gHeapInUse += static_cast<long long>(malloc_usable_size(p) + sizeof(std::size_t));
    gHeapPeak = std::max(gHeapPeak, gHeapInUse);
}
void CountOut(void* p)
{
    if (gCountHeap && p != nullptr) gHeapInUse -= static_cast<long long>(malloc_usable_size(p) + sizeof(std::size_t));
}
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    CountIn(p);
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p != nullptr) CountIn(p);
    return p;
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    CountOut(p);
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

// Nodes first (a line of about 60 bytes each), then 10-node tetrahedra on valid nodes, with
// set blocks between; the split keeps the node count near 10^6 for 120 MB.
constexpr long long kNodesPer120Mb = 1000000;
long long gNodes = kNodesPer120Mb;

int WriteDeckLine(long long i, char* line, std::size_t size)
{
    if (i == 1) return std::snprintf(line, size, "** generated C3D10 deck\n*NODE, NSET=NALL\n");
    const long long node = i - 1;
    if (node <= gNodes) {
        return std::snprintf(line, size, "%lld, %.9e, %.9e, %.9e\n", node, 0.001 * double(node),
                             -0.5 * double(node % 977), 1.0 / double(node));
    }
    const long long elem = node - gNodes;
    if (elem == 1) return std::snprintf(line, size, "*ELEMENT, TYPE=C3D10, ELSET=BODY\n");
    if (elem % 50000 == 0) return std::snprintf(line, size, "*NSET, NSET=S%lld, GENERATE\n1, %lld, 7\n*ELEMENT, TYPE=C3D10, ELSET=BODY\n", elem, gNodes);
    const long long first = 1 + (elem * 7) % (gNodes - 10);
    return std::snprintf(line, size, "%lld, %lld, %lld, %lld, %lld, %lld, %lld, %lld, %lld, %lld, %lld\n", elem, first,
                         first + 1, first + 2, first + 3, first + 4, first + 5, first + 6, first + 7, first + 8, first + 9);
}

const KelBench::GeneratedDeck& TheDeck()
{
    static const KelBench::GeneratedDeck deck = [] {
        const std::string text = KTools::GetEnv("KEL_BENCH_ABAQUS_MB");
        const long long mb = text.empty() ? 120 : std::max(1LL, std::atoll(text.c_str()));
        gNodes = std::max(100LL, kNodesPer120Mb * mb / 120);
        return KelBench::GeneratedDeck("abaqus", "deck.inp", "KEL_BENCH_ABAQUS_MB", 120, WriteDeckLine);
    }();
    return deck;
}

struct Timings {
    double prescan = 0.0;
    double mainPass = 0.0;
    double getline = 0.0;
    ~Timings()
    {
        if (mainPass > 0.0 && getline > 0.0)
            std::printf("\nABAQUS main pass / (getline + split + from_chars) time ratio: %.2f (goal <= 3.00: %s)\n",
                        mainPass / getline, mainPass / getline <= 3.0 ? "met" : "NOT met");
        if (prescan > 0.0 && mainPass > 0.0)
            std::printf("ABAQUS pre-scan / main pass time ratio: %.2f (goal < 0.30: %s)\n", prescan / mainPass,
                        prescan / mainPass < 0.3 ? "met" : "NOT met");
    }
} gTimings;

// The mesh the minimal parser keeps, in flat arrays.
struct FlatMesh {
    std::vector<int> nodeIds;
    std::vector<double> coords;    // three per node
    std::vector<int> elemIds;
    std::vector<int> elemStarts;   // where each element's node ids begin in elemNodes
    std::vector<int> elemNodes;
};

// The floor of a whole read: the file in one buffer, every line of a *NODE block into the node
// arrays and of an *ELEMENT block into the element arrays, other blocks skipped.
FlatMesh ParseMeshMinimally(const std::string& path)
{
    FlatMesh mesh;
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        in.seekg(0, std::ios::end);
        text.resize(static_cast<std::size_t>(in.tellg()));
        in.seekg(0);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
    }
    enum { kOther, kNodes, kElements } block = kOther;
    const char* p = text.data();
    const char* const end = p + text.size();
    auto field = [](const char*& at, const char* lineEnd, auto& value) {
        while (at < lineEnd && (*at == ' ' || *at == ',')) ++at;
        const auto result = std::from_chars(at, lineEnd, value);
        if (result.ec != std::errc()) return false;
        at = result.ptr;
        return true;
    };
    while (p < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (lineEnd == nullptr) lineEnd = end;
        if (*p == '*' && (lineEnd - p < 2 || p[1] != '*')) {
            // A keyword line: "*NODE" or "*ELEMENT" alone or followed by its options.
            const std::string_view line(p, static_cast<std::size_t>(lineEnd - p));
            auto opens = [&line](std::string_view keyword) {
                return line.rfind(keyword, 0) == 0 &&
                       (line.size() == keyword.size() || line[keyword.size()] == ',' || line[keyword.size()] == '\r');
            };
            block = opens("*NODE") ? kNodes : opens("*ELEMENT") ? kElements : kOther;
        } else if (block == kNodes) {
            int id = 0;
            double xyz[3] = {};
            if (field(p, lineEnd, id) && field(p, lineEnd, xyz[0]) && field(p, lineEnd, xyz[1]) &&
                field(p, lineEnd, xyz[2])) {
                mesh.nodeIds.push_back(id);
                mesh.coords.insert(mesh.coords.end(), xyz, xyz + 3);
            }
        } else if (block == kElements) {
            int id = 0;
            if (field(p, lineEnd, id)) {
                mesh.elemIds.push_back(id);
                mesh.elemStarts.push_back(static_cast<int>(mesh.elemNodes.size()));
                for (int node = 0; field(p, lineEnd, node);) mesh.elemNodes.push_back(node);
            }
        }
        p = lineEnd + 1;
    }
    return mesh;
}

struct WholeReadFigures {
    double floorSeconds = 0.0;
    double readSeconds = 0.0;
    long long floorPeak = 0;
    long long readPeak = 0;
    ~WholeReadFigures()
    {
        if (floorSeconds > 0.0 && readSeconds > 0.0) {
            const double ratio = readSeconds / floorSeconds;
            std::printf("\nABAQUS whole read / minimal mesh parser time ratio: %.2f (goal <= 2.00: %s)\n", ratio,
                        ratio <= 2.0 ? "met" : "NOT met");
        }
        if (floorPeak > 0 && readPeak > 0) {
            const double ratio = double(readPeak) / double(floorPeak);
            std::printf("ABAQUS whole read / minimal mesh parser peak heap: %.0f MB / %.0f MB = %.2f (goal <= 1.30: "
                        "%s)\n",
                        readPeak / 1e6, floorPeak / 1e6, ratio, ratio <= 1.3 ? "met" : "NOT met");
        }
    }
} gWholeRead;

// The peak heap of one pass above the heap in use before it.
template <class Pass>
long long PeakHeapOf(Pass pass)
{
    gHeapInUse = 0;
    gHeapPeak = 0;
    gCountHeap = true;
    pass();
    gCountHeap = false;
    return gHeapPeak;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// The seconds from the start of `pass` to its return; what it returns is destroyed after.
template <class Pass>
double SecondsToReturn(Pass pass)
{
    const auto start = std::chrono::steady_clock::now();
    const auto result = pass();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(&result);
    return seconds;
}

void BM_WholeReadAgainstMinimalParser(benchmark::State& state)
{
    constexpr int kRounds = 7;
    const KelBench::GeneratedDeck& deck = TheDeck();
    auto parse = [&] { return ParseMeshMinimally(deck.Path()); };
    auto read = [&] {
        auto model = std::make_unique<KTools::FemModel>();
        if (!ReadAbaqusModel(*model, deck.Path().c_str(), kAbaqusReadOrdinary, 0, false)) {
            std::fprintf(stderr, "%s: the read failed\n", deck.Path().c_str());
            std::exit(1);
        }
        return model;
    };
    for (auto _ : state) {
        const long long parsed = static_cast<long long>(parse().elemIds.size());
        const long long kept = static_cast<long long>(read()->elems.Count());
        if (parsed != kept) {
            std::fprintf(stderr, "%s: the parser kept %lld elements, the read %lld\n", deck.Path().c_str(), parsed, kept);
            std::exit(1);
        }
        std::vector<double> floor;
        std::vector<double> whole;
        for (int round = 0; round < kRounds; ++round) {
            floor.push_back(SecondsToReturn(parse));
            whole.push_back(SecondsToReturn(read));
        }
        gWholeRead.floorSeconds = Median(floor);
        gWholeRead.readSeconds = Median(whole);
        state.counters["elements"] = double(parsed);
        state.counters["parser_median_ms"] = 1e3 * gWholeRead.floorSeconds;
        state.counters["read_median_ms"] = 1e3 * gWholeRead.readSeconds;
    }
    // The heap is counted in passes of their own: the count costs time on every allocation.
    gWholeRead.floorPeak = PeakHeapOf([&] { return parse().elemIds.size(); });
    gWholeRead.readPeak = PeakHeapOf([&] { return read()->elems.Count(); });
}

void BM_AbaqusPrescan(benchmark::State& state)
{
    const KelBench::GeneratedDeck& deck = TheDeck();
    gTimings.prescan = KelBench::BestPass(state, deck, "node sets", [&] {
        KTools::FemModel model;
        AbaqusFileStack files;
        files.Open(deck.Path().c_str());
        AbaqusModelReader reader(files, model, 0, false);
        reader.PreScan(deck.Path().c_str());
        return static_cast<long long>(reader.prescanNodeSets.Count());
    });
}

void BM_AbaqusMeshOnly(benchmark::State& state)
{
    const KelBench::GeneratedDeck& deck = TheDeck();
    gTimings.mainPass = KelBench::BestPass(state, deck, "elements", [&] {
        KTools::FemModel model;
        ReadAbaqusMeshOnly(model, deck.Path().c_str());
        return static_cast<long long>(model.elems.Count());
    });
}

void BM_GetlineSplitFromChars(benchmark::State& state)
{
    const KelBench::GeneratedDeck& deck = TheDeck();
    gTimings.getline = KelBench::BestPass(state, deck, "numbers", [&] {
        std::ifstream in(deck.Path(), std::ios::binary);
        std::string line;
        long long numbers = 0;
        double sum = 0.0;
        while (std::getline(in, line)) {
            const char* p = line.data();
            const char* end = p + line.size();
            while (p < end) {
                const char* comma = p;
                while (comma < end && *comma != ',') ++comma;
                const char* a = p;
                while (a < comma && *a == ' ') ++a;
                double value = 0;
                if (std::from_chars(a, comma, value).ec == std::errc()) {
                    sum += value;
                    ++numbers;
                }
                p = comma + 1;
            }
        }
        benchmark::DoNotOptimize(sum);
        return numbers;
    });
}

// ----- Peak heap of reading a block of 20-node bricks -----

int BlockLayers()
{
    const std::string text = KTools::GetEnv("KEL_BENCH_ABAQUS_C3D20_NZ");
    const long n = text.empty() ? 0 : std::strtol(text.c_str(), nullptr, 10);
    return n > 0 ? int(n) : 20;
}

// The decks of one brick block: ABAQUS and NASTRAN, each with its elements and with its nodes
// only, in a fresh temporary directory removed at exit.
class BrickBlock {
public:
    static constexpr int kNx = 100;
    static constexpr int kNy = 50;

    BrickBlock() : nz_(BlockLayers())
    {
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() / ("kel_bench_abaqus_block_" + std::to_string(KTools::ProcessId()));
        fs::create_directories(dir_);
        for (int i = 0; i < 4; ++i) {
            const bool nastran = i >= 2;
            const bool elements = (i % 2) == 0;
            paths_[i] = (dir_ / (std::string(elements ? "block" : "nodes") + (nastran ? ".bdf" : ".inp"))).string();
            Write(paths_[i], nastran, elements);
        }
    }
    ~BrickBlock()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    BrickBlock(const BrickBlock&) = delete;
    BrickBlock& operator=(const BrickBlock&) = delete;

    const std::string& Path(bool nastran, bool elements) const { return paths_[(nastran ? 2 : 0) + (elements ? 0 : 1)]; }
    long long Nodes() const { return nodes_; }
    long long Elements() const { return static_cast<long long>(kNx) * kNy * nz_; }

private:
    // Points of the doubled grid with at most one odd coordinate: corners and edge midpoints.
    int FineX() const { return 2 * kNx + 1; }
    int FineY() const { return 2 * kNy + 1; }
    int FineZ() const { return 2 * nz_ + 1; }
    static bool Used(int i, int j, int k) { return (i & 1) + (j & 1) + (k & 1) <= 1; }
    int Id(int i, int j, int k) const { return 1 + i + FineX() * (j + FineY() * k); }

    void Write(const std::string& path, bool nastran, bool withElements)
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
        std::fprintf(out, nastran ? "BEGIN BULK\n" : "*HEADING\ngenerated brick block\n*NODE, NSET=NALL\n");
        long long count = 0;
        for (int k = 0; k < FineZ(); ++k)
            for (int j = 0; j < FineY(); ++j)
                for (int i = 0; i < FineX(); ++i) {
                    if (!Used(i, j, k)) continue;
                    ++count;
                    std::fprintf(out, nastran ? "GRID,%d,,%.6f,%.6f,%.6f\n" : "%d, %.6f, %.6f, %.6f\n", Id(i, j, k),
                                 0.5 * i, 0.5 * j, 0.5 * k);
                }
        nodes_ = count;
        if (withElements) {
            if (!nastran) std::fprintf(out, "*ELEMENT, TYPE=C3D20, ELSET=BODY\n");
            int e = 0;
            for (int k = 0; k < nz_; ++k)
                for (int j = 0; j < kNy; ++j)
                    for (int i = 0; i < kNx; ++i) {
                        const int x = 2 * i, y = 2 * j, z = 2 * k;
                        // Corners of the face z, then of the face z + 2; the mid-edge nodes of
                        // the face z, of the face z + 2, then the edges between them.
                        const int n[20] = {
                            Id(x, y, z),         Id(x + 2, y, z),         Id(x + 2, y + 2, z),     Id(x, y + 2, z),
                            Id(x, y, z + 2),     Id(x + 2, y, z + 2),     Id(x + 2, y + 2, z + 2), Id(x, y + 2, z + 2),
                            Id(x + 1, y, z),     Id(x + 2, y + 1, z),     Id(x + 1, y + 2, z),     Id(x, y + 1, z),
                            Id(x + 1, y, z + 2), Id(x + 2, y + 1, z + 2), Id(x + 1, y + 2, z + 2), Id(x, y + 1, z + 2),
                            Id(x, y, z + 1),     Id(x + 2, y, z + 1),     Id(x + 2, y + 2, z + 1), Id(x, y + 2, z + 1)};
                        ++e;
                        if (nastran) {
                            // CHEXA takes the edges between the faces before those of the face z + 2.
                            const int order[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 12, 13, 14, 15};
                            std::fprintf(out, "CHEXA,%d,1", e);
                            for (int m = 0; m < 20; ++m) {
                                if (m == 6 || m == 14) std::fprintf(out, ",+E%d\n+E%d", m, m);
                                std::fprintf(out, ",%d", n[order[m]]);
                            }
                            std::fprintf(out, "\n");
                        } else {
                            // Sixteen numbers on the first line, the element id included.
                            std::fprintf(out, "%d", e);
                            for (int m = 0; m < 15; ++m) std::fprintf(out, ", %d", n[m]);
                            std::fprintf(out, ",\n%d", n[15]);
                            for (int m = 16; m < 20; ++m) std::fprintf(out, ", %d", n[m]);
                            std::fprintf(out, "\n");
                        }
                    }
        }
        if (nastran) {
            std::fprintf(out, "PSOLID,1,1\nMAT1,1,210000.,,0.3\nENDDATA\n");
        } else {
            std::fprintf(out, "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n");
            if (withElements) std::fprintf(out, "*SOLID SECTION, ELSET=BODY, MATERIAL=STEEL\n");
        }
        std::fclose(out);
    }

    int nz_;
    std::filesystem::path dir_;
    std::string paths_[4];
    long long nodes_ = 0;
};

const BrickBlock& Block()
{
    static const BrickBlock block;
    return block;
}

// The peak heap of one read above the heap in use before it; `retained` gets what the read
// model still holds when the read has returned.
template <class Read>
long long PeakHeapOfRead(Read read, long long& retained)
{
    KTools::FemModel model;
    gHeapInUse = 0;
    gHeapPeak = 0;
    gCountHeap = true;
    read(model);
    retained = gHeapInUse;
    gCountHeap = false;
    return gHeapPeak;
}

struct HeapFigures {
    double abaqusPerElement = 0.0;
    double abaqusPerNode = 0.0;
    double nastranPerElement = 0.0;
    double nastranPerNode = 0.0;
    ~HeapFigures()
    {
        if (abaqusPerElement > 0.0)
            std::printf("\nABAQUS read peak heap per C3D20 element with its nodes %.1f B (goal < 600: %s), of the nodes "
                        "alone per node %.1f B\n",
                        abaqusPerElement, abaqusPerElement < 600.0 ? "met" : "NOT met", abaqusPerNode);
        if (abaqusPerElement > 0.0 && nastranPerElement > 0.0)
            std::printf("NASTRAN read of the same mesh: %.1f B per element, %.1f B per node; ABAQUS / NASTRAN per "
                        "element %.2f\n",
                        nastranPerElement, nastranPerNode, abaqusPerElement / nastranPerElement);
    }
} gHeap;

// Counters: the peak heap per element of the whole deck and per node of the nodes-only deck,
// and the heap the read model keeps, per element and per node likewise.
void HeapPass(benchmark::State& state, bool nastran, double& perElement, double& perNode)
{
    const BrickBlock& block = Block();
    auto reader = [nastran, &block](bool elements) {
        return [nastran, elements, &block](KTools::FemModel& model) {
            const std::string& path = block.Path(nastran, elements);
            if (nastran) {
                std::istringstream unused;
                ReadNastranModel(unused, model, path.c_str(), 0, 0);
            } else {
                ReadAbaqusModel(model, path.c_str(), kAbaqusReadOrdinary, 0, false);
            }
            if (model.nodes.Count() != block.Nodes() || model.elems.Count() != (elements ? block.Elements() : 0)) {
                std::fprintf(stderr, "%s: %d nodes and %d elements read\n", path.c_str(), model.nodes.Count(),
                             model.elems.Count());
                std::exit(1);
            }
        };
    };
    for (auto _ : state) {
        long long keptFull = 0;
        long long keptNodes = 0;
        const long long full = PeakHeapOfRead(reader(true), keptFull);
        const long long nodes = PeakHeapOfRead(reader(false), keptNodes);
        perElement = double(full) / double(block.Elements());
        perNode = double(nodes) / double(block.Nodes());
        state.counters["peak_B_per_elem"] = perElement;
        state.counters["peak_B_per_node"] = perNode;
        state.counters["kept_B_per_elem"] = double(keptFull) / double(block.Elements());
        state.counters["kept_B_per_node"] = double(keptNodes) / double(block.Nodes());
    }
}

void BM_AbaqusC3D20BlockHeap(benchmark::State& state)
{
    HeapPass(state, false, gHeap.abaqusPerElement, gHeap.abaqusPerNode);
}

void BM_NastranC3D20BlockHeap(benchmark::State& state)
{
    HeapPass(state, true, gHeap.nastranPerElement, gHeap.nastranPerNode);
}

}  // namespace

BENCHMARK(BM_GetlineSplitFromChars)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AbaqusPrescan)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AbaqusMeshOnly)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WholeReadAgainstMinimalParser)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AbaqusC3D20BlockHeap)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NastranC3D20BlockHeap)->Unit(benchmark::kMillisecond)->Iterations(1);
