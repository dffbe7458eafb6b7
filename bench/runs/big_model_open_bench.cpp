// Opening a big uncracked model, what a user waits for before anything else: OpenMeshModel of an
// ABAQUS deck of n x n x n unit eight-node bricks (C3D8) against the ABAQUS read of the same deck
// alone, in the same run. Two sizes: about 10^5 bricks (46^3) and 10^6 bricks (100^3, 1,030,301
// nodes), each deck written once into $TMPDIR/kel_bench_big_open_<pid> and removed at exit.
// Beside the open, the crop road of the README's big model on the same deck: the record's
// Submodeler cuts the box [c - 8, c + 8]^3 round the block's centre c out of the deck (completing
// its bricks to twenty nodes, writing the rest as the global model), OpenMeshModel opens the local
// model with its global one, InsertParamFlaw puts a penny of radius 3 at c, and a file-only
// RunAnalysis merges the cracked local model into the rest and writes the merged deck (the solve
// of a merged model of some 4 M nodes is left out). The statements play one after another on one
// core, as the batch program plays them, in a folder of their own under the run's folder.
//
// Every measurement runs in a child process of its own (this program started again with
// "--child read|open|close DECK" or "--child crop FOLDER"; "close" is run by hand: it prints the
// heap in use (mallinfo2) and the resident set before the open, after it and after CloseModel),
// so that the peak resident set of one does not hide in another's: the child prints its wall
// time and its VmHWM (the crop its stages' times too), the parent prints per size the read time,
// the open time, their ratio, and the peak memory per element of both, the open's stages by the
// timers the open keeps (the read of the deck, the completion to twenty-node bricks, the node-to-
// element map, the copy kept of the uncracked model, the hand-over to the surface reconstruction
// and the reconstruction itself), then the crop road's
// stages, its whole time, its peak memory and its ratio to the read alone, and the report of the
// program's timers in the crop road's child and in the whole-model insertion's (the stage split:
// the cut's read, split and writes, the merge's read, join, write and check of the deck as
// written, the insertion's meshing and load transfer).
// KEL_BENCH_BIG_OPEN_PAIRS (default 1) sets how many read/open/crop rounds each size gets (the
// fastest of each kind is kept); KEL_BENCH_BIG_OPEN_CELLS ("46,100" by default) the brick counts
// along an edge (the crop road needs 20 or more). The goals, for 10^6 bricks: the open under
// 10 s and 1.5 GB on an idle machine, or under 5 times the read alone when the machine is
// loaded, and in the end within 2 times the read and 1.0 GB; the crop road (cut, open,
// insertion and merge) under 20 s and 1.5 GB on an idle machine, and, loaded or not, within 2
// times the open of the same deck and 1.5 GiB (the medians of the rounds, each crop road against
// the open measured just before it); all are printed. Beside the crop
// road, the same penny inserted into the whole model ("--child whole DECK": OpenMeshModel of the
// deck, then InsertParamFlaw, played as records on one core): the insertion's time, the peak
// memory of the open and the insertion together, and the load transfer's share of the
// insertion (the core's "Map boundary conditions" timer); goals for 10^6 bricks: the insertion
// at most 60 s and the peak at most 3 GB, the transfer at most 15 % of it; and, every face of
// the cube being flat, the curved-boundary fit's share of it (the core's "Fit the curved
// boundary" timer) under 2 % at every size. A child that fails
// ends the program with status 1.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <malloc.h>
#include <sstream>
#include <string>
#include <vector>

#include "bench/goal_line.hpp"
#include "bench/timer_seconds.hpp"
#include "core/app/code_wrapper.hpp"
#include "core/app/state/core_owner.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "kcl/command_table.hpp"
#include "kcl/language/kcl_batch.hpp"
#include "ktools/io/timers.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/platform.hpp"
#include "testsupport/run_program.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"

namespace {

namespace fs = std::filesystem;

// The deck of n^3 unit bricks: nodes on the integer grid (id 1 + i + (n+1) (j + (n+1) k)),
// elements with i fastest, an elastic steel, the rollers' node set on z = 0 and one static step.
void WriteBrickDeck(const std::string& path, int n)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    const int m = n + 1;
    auto node = [m](int i, int j, int k) { return 1 + i + m * (j + m * k); };
    std::fputs("*HEADING\nbricks for the open benchmark\n*NODE, NSET=NALL\n", out);
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < m; ++i) std::fprintf(out, "%d, %d., %d., %d.\n", node(i, j, k), i, j, k);
    std::fputs("*ELEMENT, TYPE=C3D8, ELSET=EALL\n", out);
    int id = 1;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                std::fprintf(out, "%d, %d, %d, %d, %d, %d, %d, %d, %d\n", id++, node(i, j, k), node(i + 1, j, k),
                             node(i + 1, j + 1, k), node(i, j + 1, k), node(i, j, k + 1), node(i + 1, j, k + 1),
                             node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1));
    std::fputs("*NSET, NSET=BOTTOM, GENERATE\n", out);
    std::fprintf(out, "1, %d, 1\n", m * m);
    std::fputs("*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
               "*STEP\n*STATIC\n*BOUNDARY\nBOTTOM, 3\n*END STEP\n",
               out);
    std::fclose(out);
}

long PeakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Bytes the allocator has handed out and not had back (mallinfo2's uordblks and hblkhd).
long HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>(info.uordblks + info.hblkhd);
}

// The close child: opens the deck in a core, closes it with the core's CloseModel and prints
// "<heap before> <heap open> <heap closed> <rss before> <rss open> <rss closed> <free> <taken>"
// (heap in bytes, resident in kB, then the bytes the allocator holds free and has taken from
// the system after the close): what a close leaves held, and what is only not given back.
int RunCloseChild(const std::string& deck)
{
    KCore::InstallCodeWrappers();
    const KCore::CoreHandle handle = KCore::MakeCore();
    KCore::ModelFront& core = KCore::ModelFrontOf(*handle);
    const long heapBefore = HeapInUse(), rssBefore = ResidentKb();
    KCore::ModelFrontOf(*handle).OpenMeshModel(KCore::kModelAbaqus, deck.c_str(), "", {}, {}, "", false, nullptr,
                                                  nullptr, true, true, false);
    if (!core.CurrentModel() || !core.ModelRecon()) return 3;
    const long heapOpen = HeapInUse(), rssOpen = ResidentKb();
    core.CloseModel();
    const long heapClosed = HeapInUse(), rssClosed = ResidentKb();
    const struct mallinfo2 info = mallinfo2();
    std::printf("%ld %ld %ld %ld %ld %ld %zu %zu\n", heapBefore, heapOpen, heapClosed, rssBefore, rssOpen, rssClosed,
                info.fordblks, info.arena + info.hblkhd);
    return 0;
}

// The open's stages, as its timers name them, in the order they run.
constexpr const char* kOpenStages[] = {"Read the model deck",
                                       "Complete to quadratic elements",
                                       "Map nodes to elements",
                                       "Keep the uncracked model",
                                       "Hand the model to the reconstruction",
                                       "Reconstruct the model's surface"};

// The child's one measurement: prints "<seconds> <peak kB> <elements>" on success, the open then
// each of its stages' seconds. The clock stops when the call returns: tearing the model down
// afterwards is nobody's wait.
int RunChild(const std::string& what, const std::string& deck)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    double seconds = 0.0;
    long elems = 0;
    if (what == "read") {
        KTools::FemModel model;
        if (!ReadAbaqusModel(model, deck.c_str(), 0, 0, false)) return 2;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        elems = model.elems.Count();
    } else if (what == "open") {
        KCore::InstallCodeWrappers();
        const KCore::CoreHandle handle = KCore::MakeCore();
        KCore::ModelFront& core = KCore::ModelFrontOf(*handle);
        KCore::ModelFrontOf(*handle).OpenMeshModel(KCore::kModelAbaqus, deck.c_str(), "", {}, {}, "", false,
                                                      nullptr, nullptr, true, true, false);
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!core.CurrentModel() || !core.ModelRecon()) return 3;
        elems = core.CurrentModel()->elems.Count();
        std::printf("%.3f %ld %ld", seconds, PeakResidentKb(), elems);
        for (const char* stage : kOpenStages) std::printf(" %.3f", KelBench::TimerSeconds(stage, 0));
        std::printf("\n");
        return 0;
    } else {
        return 4;
    }
    std::printf("%.3f %ld %ld\n", seconds, PeakResidentKb(), elems);
    return 0;
}

// After a child's figures line: the report of the program's timers, one line per stopped timer
// (name indented by its level, then its time), the stage split the parent prints.
void PrintTimerReport()
{
    KTools::List<KTools::String> lines;
    KTools::Timers::Instance().Report(lines);
    for (const KTools::String& line : lines) std::printf("%s\n", line.CStr());
}

// The mark that opens the figures line of a child that plays records: the batch's progress lines
// ("Geometry Reconstruction...") come before it on the same output.
constexpr const char* kFiguresMark = "figures: ";

// The crop road's statements, one record each, in the order they play.
constexpr const char* kCropStages[] = {"cut", "open", "insert", "merge"};

// Writes the crop road's records for the deck of n^3 bricks into `folder`.
void WriteCropRecords(const fs::path& folder, const std::string& deck, int n)
{
    const double c = 0.5 * n, lo = c - 8.01, hi = c + 8.01;
    char range[160];
    std::snprintf(range, sizeof range, "x_range=[%g,%g],\n    y_range=[%g,%g],\n    z_range=[%g,%g])\n", lo, hi, lo,
                  hi, lo, hi);
    char centre[80];
    std::snprintf(centre, sizeof centre, "[%g,%g,%g]", c, c, c);
    std::ofstream(folder / "cut.kcl") << "Submodeler(\n    model_type=ABAQUS,\n    orig_file_name='" << deck
                                      << "',\n    submodel_file_name='local.inp',\n"
                                         "    global_file_name='global.inp',\n    "
                                      << range;
    std::ofstream(folder / "open.kcl") << "OpenMeshModel(\n    model_type=ABAQUS,\n    file_name='local.inp',\n"
                                          "    global_name='global.inp')\n";
    std::ofstream(folder / "insert.kcl") << "InsertParamFlaw(\n    flaw_type=CRACK,\n    crack_type=ELLIPSE,\n"
                                            "    flaw_params=[3,3],\n    temp_radius=0.5,\n    translation="
                                         << centre << ")\n";
    std::ofstream(folder / "merge.kcl") << "RunAnalysis(\n    model_type=ABAQUS,\n    file_name='crop.fdb',\n"
                                           "    global_model='global.inp',\n    merge_tol=1e-06,\n"
                                           "    command='\"abaqus\" job=crop_full cpus=4 -interactive -analysis',\n"
                                           "    flags=[FILE_ONLY])\n";
}

// The crop road's child: plays the records of `folder`, there, in order on one core and prints
// "<seconds> <peak kB> <elements>" and then each stage's seconds, the elements being the cracked
// local model's; the merged deck the last record writes must be there.
int RunCropChild(const std::string& folder)
{
    using Clock = std::chrono::steady_clock;
    fs::current_path(folder);
    KCore::InstallCodeWrappers();
    const KCore::CoreHandle handle = KCore::MakeCore();
    KCore::KELCore& core = *handle;
    KclCommandTable commands;
    BuildCommandTable(&core, nullptr, commands, 0, nullptr);
    std::vector<double> stages;
    const auto start = Clock::now();
    for (const char* stage : kCropStages) {
        const auto from = Clock::now();
        if (KclPlayBatch(core, commands, (std::string(stage) + ".kcl").c_str()) != 0) return 5;
        stages.push_back(std::chrono::duration<double>(Clock::now() - from).count());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const KTools::FemModel* cracked = KCore::ModelFrontOf(core).CurrentModel();
    if (!cracked || !fs::exists("crop_full.inp")) return 6;
    std::printf("%s%.3f %ld %ld", kFiguresMark, seconds, PeakResidentKb(), static_cast<long>(cracked->elems.Count()));
    for (const double s : stages) std::printf(" %.3f", s);
    std::printf("\n");
    PrintTimerReport();
    return 0;
}

// The whole-model insertion's records for the deck of n^3 bricks into `folder`: the deck opened
// alone and the crop road's penny put into it.
void WriteWholeRecords(const fs::path& folder, const std::string& deck, int n)
{
    const double c = 0.5 * n;
    char centre[80];
    std::snprintf(centre, sizeof centre, "[%g,%g,%g]", c, c, c);
    std::ofstream(folder / "open.kcl") << "OpenMeshModel(\n    model_type=ABAQUS,\n    file_name='" << deck << "')\n";
    std::ofstream(folder / "insert.kcl") << "InsertParamFlaw(\n    flaw_type=CRACK,\n    crack_type=ELLIPSE,\n"
                                            "    flaw_params=[3,3],\n    temp_radius=0.5,\n    translation="
                                         << centre << ")\n";
}

// The whole-model insertion's child: plays the records of `folder` there and prints "<insertion
// seconds> <peak kB> <elements> <transfer seconds> <fit seconds>", the elements being the cracked
// model's, the fit the core's "Fit the curved boundary" timer (the uncracked surface classified,
// the new boundary nodes put on it, the volumes compared).
int RunWholeChild(const std::string& folder)
{
    using Clock = std::chrono::steady_clock;
    fs::current_path(folder);
    KCore::InstallCodeWrappers();
    const KCore::CoreHandle handle = KCore::MakeCore();
    KCore::KELCore& core = *handle;
    KclCommandTable commands;
    BuildCommandTable(&core, nullptr, commands, 0, nullptr);
    if (KclPlayBatch(core, commands, "open.kcl") != 0) return 5;
    const int firstTimer = KTools::Timers::Instance().Count();
    const auto start = Clock::now();
    if (KclPlayBatch(core, commands, "insert.kcl") != 0) return 5;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const KTools::FemModel* cracked = KCore::ModelFrontOf(core).CurrentModel();
    if (!cracked || !KCore::InsertFrontOf(core).CurrentFlaw()) return 6;
    std::printf("%s%.3f %ld %ld %.3f %.3f\n", kFiguresMark, seconds, PeakResidentKb(),
                static_cast<long>(cracked->elems.Count()), KelBench::TimerSeconds("Map boundary conditions", firstTimer),
                KelBench::TimerSeconds("Fit the curved boundary", firstTimer));
    PrintTimerReport();
    return 0;
}

struct Figures {
    double seconds = 1e300;
    long peakKb = 0;
    long elems = 0;
    std::vector<double> stages;  // the open's or the crop road's, in kOpenStages or kCropStages order; the
                                 // whole insertion's transfer and curved-boundary fit
    std::vector<std::string> timerLines;  // the crop road's and the whole insertion's timer report
};

// Starts this program again for one measurement and keeps the faster figures; answers this
// measurement's.
Figures Measure(const std::string& self, const std::string& what, const std::string& input, const fs::path& dir,
                Figures& best)
{
    const std::string log = (dir / (what + ".log")).string();
    const int status = KelTest::RunProgram({self, "--child", what, input}, std::string(), log);
    std::ifstream in(log);
    if (what == "crop" || what == "whole") {
        // past the progress lines to the figures line, read from just after its mark
        const std::string mark = kFiguresMark;
        std::string line;
        while (std::getline(in, line) && line.rfind(mark, 0) != 0) {
        }
        if (in) in.seekg(-static_cast<std::streamoff>(line.size() + 1 - mark.size()), std::ios::cur);
    }
    Figures f;
    bool read = static_cast<bool>(in >> f.seconds >> f.peakKb >> f.elems);
    if (read && what == "crop") {
        f.stages.resize(std::size(kCropStages));
        for (double& s : f.stages) read = read && static_cast<bool>(in >> s);
    }
    if (read && what == "open") {
        f.stages.resize(std::size(kOpenStages));
        for (double& s : f.stages) read = read && static_cast<bool>(in >> s);
    }
    if (read && what == "whole") {
        f.stages.resize(2);
        read = static_cast<bool>(in >> f.stages[0] >> f.stages[1]);
    }
    if (read && (what == "crop" || what == "whole")) {
        std::string line;
        std::getline(in, line);  // the rest of the figures line
        while (std::getline(in, line))
            if (!line.empty()) f.timerLines.push_back(line);
    }
    if (status != 0 || !read) {
        std::fprintf(stderr, "the %s of %s failed (status %d):\n", what.c_str(), input.c_str(), status);
        std::ifstream again(log);
        std::fprintf(stderr, "%s", std::string(std::istreambuf_iterator<char>(again), {}).c_str());
        // The decks are large: none stays behind a failed run.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        std::exit(1);
    }
    if (f.seconds < best.seconds) best = f;
    return f;
}

// The median of the figures (the mean of the middle two of an even count); 0 for none.
double Median(std::vector<double> figures)
{
    if (figures.empty()) return 0.0;
    std::sort(figures.begin(), figures.end());
    const std::size_t half = figures.size() / 2;
    return figures.size() % 2 == 1 ? figures[half] : 0.5 * (figures[half - 1] + figures[half]);
}

int PositiveEnv(const char* name, int fallback)
{
    const std::string text = KTools::GetEnv(name);
    const int value = text.empty() ? 0 : std::atoi(text.c_str());
    return value > 0 ? value : fallback;
}

std::vector<int> CellCounts()
{
    std::string text = KTools::GetEnv("KEL_BENCH_BIG_OPEN_CELLS");
    if (text.empty()) text = "46,100";
    std::vector<int> cells;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ','))
        if (std::atoi(item.c_str()) > 0) cells.push_back(std::atoi(item.c_str()));
    return cells;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return std::strcmp(argv[2], "crop") == 0    ? RunCropChild(argv[3])
               : std::strcmp(argv[2], "whole") == 0 ? RunWholeChild(argv[3])
               : std::strcmp(argv[2], "close") == 0 ? RunCloseChild(argv[3])
                                                    : RunChild(argv[2], argv[3]);

    const std::string self = fs::canonical("/proc/self/exe").string();
    const fs::path dir = fs::temp_directory_path() / ("kel_bench_big_open_" + std::to_string(KTools::ProcessId()));
    fs::create_directories(dir);
    const int pairs = PositiveEnv("KEL_BENCH_BIG_OPEN_PAIRS", 1);
    std::printf("%-8s %9s %9s %9s %7s %12s %12s\n", "bricks", "nodes", "read s", "open s", "ratio", "read B/elem",
                "open B/elem");
    for (const int n : CellCounts()) {
        const std::string deck = (dir / ("bricks_" + std::to_string(n) + ".inp")).string();
        WriteBrickDeck(deck, n);
        const bool crops = n >= 20;
        const fs::path folder = dir / ("crop_" + std::to_string(n));
        const fs::path wholeFolder = dir / ("whole_" + std::to_string(n));
        Figures read, open, crop, whole;
        // Per round the crop road against the open just before it, and its peak: the machine is
        // shared, so the goals are held to the medians of the rounds.
        std::vector<double> cropOverOpen, cropPeakGiB;
        for (int p = 0; p < pairs; ++p) {
            Measure(self, "read", deck, dir, read);
            const Figures opened = Measure(self, "open", deck, dir, open);
            if (!crops) continue;
            // Each round starts from the deck alone: the cut's and the merge's decks are large.
            fs::remove_all(folder);
            fs::create_directories(folder);
            WriteCropRecords(folder, deck, n);
            const Figures cropped = Measure(self, "crop", folder.string(), dir, crop);
            cropOverOpen.push_back(cropped.seconds / opened.seconds);
            cropPeakGiB.push_back(cropped.peakKb / (1024.0 * 1024.0));
            fs::remove_all(folder);
            fs::create_directories(wholeFolder);
            WriteWholeRecords(wholeFolder, deck, n);
            Measure(self, "whole", wholeFolder.string(), dir, whole);
            fs::remove_all(wholeFolder);
        }
        fs::remove(deck);
        const long nodes = static_cast<long>(n + 1) * (n + 1) * (n + 1);
        const double ratio = open.seconds / read.seconds;
        std::printf("%-8ld %9ld %9.2f %9.2f %7.2f %12.0f %12.0f\n", open.elems, nodes, read.seconds, open.seconds, ratio,
                    1024.0 * read.peakKb / read.elems, 1024.0 * open.peakKb / open.elems);
        std::printf("  open's stages:");
        for (std::size_t k = 0; k < open.stages.size(); ++k)
            std::printf("%s %s %.2f s", k == 0 ? "" : ";", kOpenStages[k], open.stages[k]);
        std::printf("\n");
        if (crops)
            std::printf("  crop road: cut %.2f s, open %.2f s, insert %.2f s, merge %.2f s; whole %.2f s, peak "
                        "%.2f GB (%.0f B/elem), crop road / read %.1f\n",
                        crop.stages[0], crop.stages[1], crop.stages[2], crop.stages[3], crop.seconds,
                        crop.peakKb / (1024.0 * 1024.0), 1024.0 * crop.peakKb / open.elems,
                        crop.seconds / read.seconds);
        if (crops) {
            std::printf("  crop road's timers:\n");
            for (const std::string& line : crop.timerLines) std::printf("    %s\n", line.c_str());
        }
        if (crops) {
            const double share = whole.seconds > 0.0 ? 100.0 * whole.stages[0] / whole.seconds : 0.0;
            std::printf("  whole-model insertion: %.2f s, peak %.2f GB (%.0f B/elem), load transfer %.2f s\n",
                        whole.seconds, whole.peakKb / (1024.0 * 1024.0), 1024.0 * whole.peakKb / open.elems,
                        whole.stages[0]);
            std::printf("  whole-model insertion's timers:\n");
            for (const std::string& line : whole.timerLines) std::printf("    %s\n", line.c_str());
            const std::string size = std::to_string(open.elems) + " bricks: whole-model insertion";
            // The cube's faces are all flat: the fit moves nodes by round-off alone (onto the
            // planes), so its share is the price of building the uncracked surface, walking the
            // new boundary and comparing the volumes.
            const double fitShare = whole.seconds > 0.0 ? 100.0 * whole.stages[1] / whole.seconds : 0.0;
            std::printf("  whole-model insertion: curved-boundary fit %.2f s\n", whole.stages[1]);
            KelBench::PrintGoalLine(size + ", curved-boundary fit's share (all faces flat)", fitShare,
                                    KelBench::Under(2.0), "%");
            if (n >= 100) {
                KelBench::PrintGoalLine(size + " time", whole.seconds, KelBench::AtMost(60.0), "s");
                KelBench::PrintGoalLine(size + " peak", whole.peakKb / (1024.0 * 1024.0), KelBench::AtMost(3.0), "GB");
                KelBench::PrintGoalLine(size + ", load transfer's share", share, KelBench::AtMost(15.0), "%");
            } else {
                KelBench::PrintGoalLine(size + ", load transfer's share", share, KelBench::NoGoal(), "%");
            }
        }
        if (n >= 100) {
            const bool idleGoal = open.seconds < 10.0 && open.peakKb < 1.5 * 1024 * 1024;
            const bool loadedGoal = ratio < 5.0 && open.peakKb < 1.5 * 1024 * 1024;
            std::printf("10^6 bricks: open %.2f s, peak %.2f GB (goal under 10 s and 1.5 GB: %s); "
                        "open / read %.2f (goal under 5 when loaded: %s)\n",
                        open.seconds, open.peakKb / (1024.0 * 1024.0), idleGoal ? "met" : "NOT met", ratio,
                        loadedGoal ? "met" : "NOT met");
            const bool readGoal = ratio <= 2.0 && open.peakKb <= 1024 * 1024;
            std::printf("10^6 bricks: open / read %.2f, open peak %.2f GB (goal within 2 times the read and 1.0 GB: "
                        "%s)\n",
                        ratio, open.peakKb / (1024.0 * 1024.0), readGoal ? "met" : "NOT met");
            KelBench::PrintGoalLine("10^6 bricks: crop road / open of the same deck, median of " +
                                        std::to_string(cropOverOpen.size()) + " rounds",
                                    Median(cropOverOpen), KelBench::AtMost(2.0));
            KelBench::PrintGoalLine("10^6 bricks: crop road peak, median of " + std::to_string(cropPeakGiB.size()) +
                                        " rounds",
                                    Median(cropPeakGiB), KelBench::AtMost(1.5), "GiB");
            const bool cropGoal = crop.seconds <= 20.0 && crop.peakKb <= 1.5 * 1024 * 1024;
            std::printf("10^6 bricks: crop, insertion and merge %.2f s, peak %.2f GB (goal at most 20 s and 1.5 GB on "
                        "an idle machine: %s); crop road / read %.1f\n",
                        crop.seconds, crop.peakKb / (1024.0 * 1024.0), cropGoal ? "met" : "NOT met",
                        crop.seconds / read.seconds);
        }
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return 0;
}
