// What a user waits for in the solve of a cracked deck, by the two paths the ABAQUS stand-in
// offers, measured in one run: the deck as the system writes it (no SOLVER= on *STATIC) with
// cpus=8, against the one-thread direct solve, the same deck with *STATIC, SOLVER=SPOOLES and
// cpus=1. Two cracked decks, both written by the ABAQUS wrapper through the batch road
// (kel_batch playing a record with RunAnalysis flags=[FILE_ONLY], outside the timed part):
//   - the demo's: testdata/demo/surface_growth.kcl up to its first RunAnalysis (the block
//     testdata/demo/block_hex20.inp with its semi-elliptical surface crack);
//   - a cube of 20 mm of twenty-node bricks under 100 MPa (KEL_BENCH_SOLVE_CUBE_CELLS cells along
//     each edge, default 32) with a centred penny of radius 2 mm, about 10^5 nodes cracked.
// Each deck is solved KEL_BENCH_SOLVE_PAIRS times by each path (default 3 pairs), the order
// within a pair alternating, each solve in a fresh folder: the stand-in's wall time from start
// to end and its peak resident set (ru_maxrss of wait4, which takes the larger of the stand-in's
// own and that of the ccx it waited for). After each pair, the largest difference of the nodal
// displacement vectors of the two .frd files over the largest displacement of the baseline.
// Printed per deck: nodes, each pair's times and ratio, the median ratio baseline / new, the
// peak memory ratio new / baseline (medians), the worst displacement difference; then a verdict
// on the goal, the new path at least 1.5x faster than the baseline on the cube. A solve that
// fails ends the program with status 1, naming the deck, the path and the folder.
//
// The stand-in is the analysis code the settings file names (KEL_BENCH_PENNY_SETTINGS, default
// tools/demo/demo_settings.ini, relative to the working folder: build/release/standins/abaqus,
// which a build with the tests generates); it must hold the source tree's stand-in, else the
// figures would be another stand-in's. Decks and solves go under
// $TMPDIR/kel_bench_solve_paths, where the last pair's solves of each deck stay. Each solve takes
// minutes: a plain main, no timing loop.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/goal_line.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/fem/tension_box_deck.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kNewPathCpus = 8;          // the threads a user's job asks the analysis code for
constexpr double kGoalSpeedUp = 1.5;     // on the cube: baseline time / new path time
constexpr double kCubeHalf = 10.0;       // mm, the cube [-10, 10]^3
constexpr double kPennyRadius = 2.0;     // mm
// Templates of 0.13 mm on 32 cells per edge give about 9.8 10^4 nodes cracked: the crack region's
// node count follows the templates' radius more than the cells of the uncracked cube.
constexpr double kTemplateRadius = 0.13;  // mm
constexpr int kDefaultCubeCells = 32;
constexpr int kDefaultPairs = 3;

/// Why the run cannot go on: printed, and the program ends with status 1.
class BenchFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

int EnvCount(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < 1 || n > 1000)
        throw BenchFailure(std::string(name) + "=" + text + " is not a count from 1 to 1000");
    return static_cast<int>(n);
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BenchFailure("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw BenchFailure("cannot write " + path.string());
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The keyword of a deck line ("*STATIC", blanks dropped, upper case), or "" for data and comments.
std::string Keyword(const std::string& line)
{
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] != '*' || line.compare(start, 2, "**") == 0) return {};
    std::string word;
    for (std::size_t i = start; i < line.size() && line[i] != ','; ++i)
        if (line[i] != ' ' && line[i] != '\t') word += line[i];
    return Upper(word);
}

// ----- The stand-in -----

/// The analysis code the settings file names, checked to be the source tree's ABAQUS stand-in.
fs::path StandIn()
{
    const char* settings = std::getenv("KEL_BENCH_PENNY_SETTINGS");
    const std::string settingsPath = settings != nullptr ? settings : "tools/demo/demo_settings.ini";
    KTools::Settings store;
    if (!store.ReadFile(settingsPath.c_str())) throw BenchFailure("cannot read the settings file " + settingsPath);
    const fs::path code(store.ReadString("kel_abaqus", "executable", "").CStr());
    if (code.empty() || !code.has_parent_path())
        throw BenchFailure("the settings file " + settingsPath + " names no analysis code with its folder "
                           "(kel_abaqus / executable)");
    const fs::path standIn = fs::absolute(code);
    if (!fs::is_regular_file(standIn))
        throw BenchFailure("no analysis code at " + standIn.string() + " (configure a build with the tests there)");
    // The generated program is the source with an interpreter line put first; its modules are
    // copies. A build configured before the stand-in changed still runs the old one.
    const fs::path sources = fs::path(KEL_SOURCE_DIR) / "testsupport/standins";
    const std::string program = ReadText(standIn);
    const std::size_t body = program.find('\n');
    if (body == std::string::npos || program.compare(body + 1, std::string::npos, ReadText(sources / "abaqus.py")) != 0)
        throw BenchFailure(standIn.string() + " is not " + (sources / "abaqus.py").string() +
                           " as it is now: configure its build again");
    for (const char* module : {"abaqus_deck.py", "standin_common.py"})
        if (ReadText(standIn.parent_path() / module) != ReadText(sources / module))
            throw BenchFailure((standIn.parent_path() / module).string() + " is not " + (sources / module).string() +
                               " as it is now: configure its build again");
    return standIn;
}

// ----- The cracked decks, by the batch road -----

struct CrackedDeck {
    std::string label;
    std::string job;
    fs::path deck;  ///< as the ABAQUS wrapper wrote it
    int nodes = 0;
};

// The flags of a RunAnalysis that writes the deck and runs nothing; the others are those a
// RunAnalysis without flags takes, so the deck is the one the record's own analysis writes.
const char* const kFileOnlyFlags = "flags=[FILE_ONLY, NO_CFACE_CNTCT, NO_CFACE_TRACT, QTR_POINT, WEDGE], ";

/// Plays `record` with kel_batch in `folder` (its profile folder too, with the settings file as
/// kelvane.ini) and answers the deck `job`.inp it leaves.
fs::path PlayRecord(const fs::path& folder, const std::string& record, const std::string& job,
                    const fs::path& settingsFile)
{
    WriteText(folder / "make_deck.kcl", record);
    fs::copy_file(settingsFile, folder / "kelvane.ini", fs::copy_options::overwrite_existing);
    const int status = KelTest::RunProgram({KEL_BATCH_EXE, "make_deck.kcl"}, folder.string(),
                                          (folder / "kel_batch.out").string(),
                                          {"HOME=" + folder.string(), "USERPROFILE=" + folder.string()});
    const fs::path deck = folder / (job + ".inp");
    if (status != 0 || !fs::is_regular_file(deck))
        throw BenchFailure("kel_batch did not write " + deck.string() + " (status " + std::to_string(status) +
                           "; see kel_batch.out and playback.log in " + folder.string() + ")");
    return deck;
}

fs::path SettingsFile()
{
    const char* settings = std::getenv("KEL_BENCH_PENNY_SETTINGS");
    return fs::absolute(settings != nullptr ? settings : "tools/demo/demo_settings.ini");
}

// The demo's record up to its first analysis, then that analysis writing the deck only.
CrackedDeck DemoDeck(const fs::path& root)
{
    const fs::path folder = root / "demo_make";
    fs::create_directories(folder);
    const fs::path demo = fs::path(KEL_SOURCE_DIR) / "testdata/demo";
    fs::copy_file(demo / "block_hex20.inp", folder / "block_hex20.inp", fs::copy_options::overwrite_existing);
    const std::string text = ReadText(demo / "surface_growth.kcl");
    const std::string opening = "\nRunAnalysis(";
    const std::size_t at = text.find(opening);
    if (at == std::string::npos) throw BenchFailure("surface_growth.kcl holds no RunAnalysis");
    const std::size_t paramsAt = at + opening.size();
    const std::size_t end = text.find(')', paramsAt);
    const std::string fileKey = "file_name='";
    const std::size_t fileAt = text.find(fileKey, paramsAt);
    const std::size_t fileEnd = fileAt == std::string::npos ? fileAt : text.find(".inp'", fileAt);
    if (end == std::string::npos || fileEnd == std::string::npos || fileEnd > end)
        throw BenchFailure("the first RunAnalysis of surface_growth.kcl names no .inp file");
    CrackedDeck deck;
    deck.label = "demo block, surface crack";
    deck.job = text.substr(fileAt + fileKey.size(), fileEnd - fileAt - fileKey.size());
    const std::string record = text.substr(0, paramsAt) + kFileOnlyFlags + text.substr(paramsAt, end + 1 - paramsAt) +
                               "\n";
    deck.deck = PlayRecord(folder, record, deck.job, SettingsFile());
    return deck;
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// The cube of `cells` bricks along each edge with the centred penny.
CrackedDeck CubeDeck(const fs::path& root, int cells)
{
    const fs::path folder = root / "cube_make";
    fs::create_directories(folder);
    KelTest::TensionBox box;
    box.lo = KTools::Vec3D(-kCubeHalf, -kCubeHalf, -kCubeHalf);
    box.hi = KTools::Vec3D(kCubeHalf, kCubeHalf, kCubeHalf);
    WriteText(folder / "cube_uncracked.inp", KelTest::TensionBoxDeckHex20(box, cells, cells, cells));
    CrackedDeck deck;
    deck.label = "cube, penny";
    deck.job = "cube";
    const std::string record =
        "OpenMeshModel(model_type=ABAQUS, file_name='cube_uncracked.inp')\n"
        "InsertParamFlaw(crack_type=ELLIPSE, flaw_params=[" + Number(kPennyRadius) + ", " + Number(kPennyRadius) +
        "], temp_radius=" + Number(kTemplateRadius) + ", use_qrtr_points=true)\n"
        "RunAnalysis(model_type=ABAQUS, file_name='cube.inp', " + kFileOnlyFlags +
        "command='\"abaqus\" job=cube cpus=8 -interactive -analysis')\n";
    deck.deck = PlayRecord(folder, record, deck.job, SettingsFile());
    return deck;
}

/// The nodes of a deck (data lines of its *NODE cards) and the text of its baseline: every
/// *STATIC line with SOLVER=SPOOLES. A deck whose *STATIC names a solver, or without one, fails:
/// the new path would not be the one measured.
int ScanDeck(CrackedDeck& deck, std::string& baseline)
{
    int nodes = 0, statics = 0;
    bool inNodes = false;
    baseline.clear();
    for (const std::string& line : Lines(ReadText(deck.deck))) {
        const std::string keyword = Keyword(line);
        std::string out = line;
        if (!keyword.empty()) {
            inNodes = keyword == "*NODE";
            if (keyword == "*STATIC") {
                if (Upper(line).find("SOLVER") != std::string::npos)
                    throw BenchFailure(deck.deck.string() + ": the deck names a solver on \"" + line + "\"");
                out = line.substr(0, line.find_last_not_of(" \t") + 1) + ", SOLVER=SPOOLES";
                ++statics;
            }
        } else if (inNodes && line.find_first_not_of(" \t") != std::string::npos && line.rfind("**", 0) != 0) {
            ++nodes;
        }
        baseline += out + "\n";
    }
    if (statics == 0) throw BenchFailure(deck.deck.string() + ": no *STATIC step");
    for (const std::string& line : Lines(baseline))
        if (Keyword(line) == "*INCLUDE") throw BenchFailure(deck.deck.string() + ": *INCLUDE is not copied along");
    deck.nodes = nodes;
    return statics;
}

// ----- One solve -----

struct Solve {
    double seconds = 0.0;
    long peakKb = 0;
    fs::path frd;
    std::string solver;  ///< what ccx's output says it ran
};

/// The equation solver and the most threads ccx's output (the stand-in's `job`.log) names: the
/// direct solver says it factors with spooles, the iterative one says nothing of its own.
std::string SolverSeen(const fs::path& log)
{
    std::ifstream in(log);
    std::string line;
    bool spooles = false;
    int cpus = 0;
    while (std::getline(in, line)) {
        if (line.find("using the symmetric spooles solver") != std::string::npos) spooles = true;
        const std::size_t at = line.find("Using up to ");
        if (at != std::string::npos) cpus = std::max(cpus, std::atoi(line.c_str() + at + 12));
    }
    return std::string(spooles ? "spooles" : "no spooles") + ", up to " + std::to_string(cpus) + " cpu(s)";
}

/// The stand-in on `deckText` as `job`.inp in the fresh folder `folder`, cpus=`cpus`.
Solve RunSolve(const fs::path& standIn, const std::string& deckText, const std::string& job, int cpus,
               const fs::path& folder, const std::string& what)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    WriteText(folder / (job + ".inp"), deckText);
    std::vector<std::string> words{standIn.string(), "job=" + job, "cpus=" + std::to_string(cpus), "-interactive",
                                   "-analysis"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string output = (folder / "standin.out").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw BenchFailure(what + ": cannot start " + words[0] + ": " + std::strerror(rc));
    int status = 0;
    struct rusage usage {};
    pid_t waited = 0;
    do {
        waited = ::wait4(pid, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    Solve solve;
    solve.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    solve.peakKb = usage.ru_maxrss;
    solve.frd = folder / (job + ".frd");
    solve.solver = SolverSeen(folder / (job + ".log"));
    if (waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::is_regular_file(solve.frd)) {
        std::string end = waited != pid             ? "was lost"
                          : WIFSIGNALED(status)     ? "ended by signal " + std::to_string(WTERMSIG(status))
                          : WEXITSTATUS(status) != 0 ? "ended with status " + std::to_string(WEXITSTATUS(status))
                                                     : "left no " + solve.frd.filename().string();
        throw BenchFailure(what + ": the solve " + end + " (see " + job + ".dat, " + job + ".log and standin.out in " +
                           folder.string() + ")");
    }
    return solve;
}

// ----- Displacements of an .frd file -----

using Displacements = std::map<int, std::array<double, 3>>;

/// Every DISP block of an ASCII .frd file, in file order (node id -> U1, U2, U3).
std::vector<Displacements> ReadDisplacements(const fs::path& frd)
{
    std::ifstream in(frd);
    if (!in) throw BenchFailure("cannot read " + frd.string());
    std::vector<Displacements> blocks;
    std::string line;
    int lineNo = 0;
    auto bad = [&](const std::string& why) {
        return BenchFailure(frd.string() + ":" + std::to_string(lineNo) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream header(line);
        std::string key;
        header >> key;
        if (key != "100CL") continue;
        // 100CL, set, value, node count, ..., the format last (0 short ids, 1 long ids, 2 and 3 binary)
        std::vector<std::string> fields{std::istream_iterator<std::string>(header), {}};
        const int format = fields.size() >= 4 ? std::atoi(fields.back().c_str()) : 0;
        if (!std::getline(in, line)) throw bad("a result block cut short");
        ++lineNo;
        if (line.rfind(" -4", 0) != 0) throw bad("a result block without its -4 line");
        std::istringstream name(line.substr(3));
        std::string field;
        name >> field;
        if (field != "DISP") continue;
        if (format >= 2) throw bad("binary results are not read here");
        const std::size_t idWidth = format == 0 ? 5 : 10;
        Displacements& block = blocks.emplace_back();
        while (std::getline(in, line)) {
            ++lineNo;
            if (line.rfind(" -3", 0) == 0) break;
            if (line.rfind(" -1", 0) != 0) continue;
            if (line.size() < 3 + idWidth + 36) throw bad("a displacement line cut short");
            const int node = std::atoi(line.substr(3, idWidth).c_str());
            std::array<double, 3>& u = block[node];
            for (int k = 0; k < 3; ++k) {
                const std::string number = line.substr(3 + idWidth + 12 * k, 12);
                char* end = nullptr;
                u[k] = std::strtod(number.c_str(), &end);
                if (end == number.c_str()) throw bad("a displacement that is no number: \"" + number + "\"");
            }
        }
    }
    if (blocks.empty()) throw BenchFailure(frd.string() + ": no displacements");
    return blocks;
}

double Norm(const std::array<double, 3>& u) { return std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]); }

/// max |u_new - u_baseline| / max |u_baseline| over every node of every DISP block; the two
/// files must hold the same blocks of the same nodes.
double DisplacementDifference(const fs::path& newFrd, const fs::path& baselineFrd)
{
    const std::vector<Displacements> a = ReadDisplacements(newFrd);
    const std::vector<Displacements> b = ReadDisplacements(baselineFrd);
    if (a.size() != b.size())
        throw BenchFailure(newFrd.string() + " and " + baselineFrd.string() + " hold different numbers of DISP blocks");
    double largestDiff = 0.0, largest = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].size() != b[k].size())
            throw BenchFailure(newFrd.string() + " and " + baselineFrd.string() + " hold different nodes");
        for (const auto& [node, u] : b[k]) {
            const auto other = a[k].find(node);
            if (other == a[k].end())
                throw BenchFailure(newFrd.string() + " lacks node " + std::to_string(node));
            const std::array<double, 3> d{other->second[0] - u[0], other->second[1] - u[1], other->second[2] - u[2]};
            largestDiff = std::max(largestDiff, Norm(d));
            largest = std::max(largest, Norm(u));
        }
    }
    if (!(largest > 0.0)) throw BenchFailure(baselineFrd.string() + ": every displacement is zero");
    return largestDiff / largest;
}

// ----- The measurement -----

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

struct DeckFigures {
    double medianRatio = 0.0;
    double worstDifference = 0.0;
};

DeckFigures Measure(const fs::path& standIn, CrackedDeck& deck, const fs::path& root, int pairs)
{
    std::string baseline;
    const int statics = ScanDeck(deck, baseline);
    const std::string asWritten = ReadText(deck.deck);
    std::printf("\n%s: %d nodes, %d *STATIC step(s) (%s)\n", deck.label.c_str(), deck.nodes, statics,
                deck.deck.string().c_str());
    std::fflush(stdout);
    std::vector<double> ratios, newPeaks, basePeaks;
    double worst = 0.0;
    for (int pair = 1; pair <= pairs; ++pair) {
        // The order within a pair alternates, so that neither path always runs on a warmer machine.
        const bool newFirst = pair % 2 == 1;
        Solve fresh, base;
        const fs::path newFolder = root / (deck.job + "_pair" + std::to_string(pair) + "_new");
        const fs::path baseFolder = root / (deck.job + "_pair" + std::to_string(pair) + "_baseline");
        const std::string where = deck.label + ", pair " + std::to_string(pair);
        auto runNew = [&] {
            fresh = RunSolve(standIn, asWritten, deck.job, kNewPathCpus, newFolder, where + ", new path (cpus=8)");
        };
        auto runBase = [&] {
            base = RunSolve(standIn, baseline, deck.job, 1, baseFolder, where + ", baseline (SPOOLES, cpus=1)");
        };
        if (newFirst) {
            runNew();
            runBase();
        } else {
            runBase();
            runNew();
        }
        const double difference = DisplacementDifference(fresh.frd, base.frd);
        const double ratio = base.seconds / fresh.seconds;
        std::printf("  pair %d (%s first): new %.1f s, %.0f MiB [%s] | baseline %.1f s, %.0f MiB [%s] | "
                    "baseline/new %.2f | max|du|/max|u| %.2e\n",
                    pair, newFirst ? "new" : "baseline", fresh.seconds, fresh.peakKb / 1024.0, fresh.solver.c_str(),
                    base.seconds, base.peakKb / 1024.0, base.solver.c_str(), ratio, difference);
        std::fflush(stdout);
        ratios.push_back(ratio);
        newPeaks.push_back(double(fresh.peakKb));
        basePeaks.push_back(double(base.peakKb));
        worst = std::max(worst, difference);
        // The last pair's solves stay for a look at what was compared.
        if (pair < pairs) {
            fs::remove_all(newFolder);
            fs::remove_all(baseFolder);
        }
    }
    DeckFigures figures;
    figures.medianRatio = Median(ratios);
    figures.worstDifference = worst;
    const double newPeak = Median(newPeaks), basePeak = Median(basePeaks);
    std::printf("  %s: median time ratio baseline/new %.2f, peak memory new/baseline %.2f (medians %.0f / %.0f MiB), "
                "max|du|/max|u| %.2e (worst pair)\n",
                deck.label.c_str(), figures.medianRatio, newPeak / basePeak, newPeak / 1024.0, basePeak / 1024.0,
                worst);
    return figures;
}

int Run()
{
    const int cells = EnvCount("KEL_BENCH_SOLVE_CUBE_CELLS", kDefaultCubeCells);
    const int pairs = EnvCount("KEL_BENCH_SOLVE_PAIRS", kDefaultPairs);
    const fs::path standIn = StandIn();
    const fs::path root = fs::temp_directory_path() / "kel_bench_solve_paths";
    fs::remove_all(root);
    fs::create_directories(root);
    std::printf("solve paths: %s; new path: the deck as written, cpus=%d; baseline: *STATIC, SOLVER=SPOOLES, "
                "cpus=1; %d pairs per deck\n",
                standIn.string().c_str(), kNewPathCpus, pairs);
    std::printf("making the cracked decks with %s in %s (not timed)\n", KEL_BATCH_EXE, root.string().c_str());
    std::fflush(stdout);
    CrackedDeck demo = DemoDeck(root);
    CrackedDeck cube = CubeDeck(root, cells);
    std::printf("load average at the first solve: %s\n", LoadAverage().c_str());
    const DeckFigures demoFigures = Measure(standIn, demo, root, pairs);
    const DeckFigures cubeFigures = Measure(standIn, cube, root, pairs);
    std::printf("load average at the end: %s\n", LoadAverage().c_str());
    std::printf("largest max|du|/max|u| %.2e\n", std::max(demoFigures.worstDifference, cubeFigures.worstDifference));
    KelBench::PrintGoalLine("demo block: one-thread direct solve / new path, median time ratio",
                            demoFigures.medianRatio, KelBench::NoGoal());
    KelBench::PrintGoalLine(std::to_string(cube.nodes) +
                                "-node cube: one-thread direct solve / new path, median time ratio",
                            cubeFigures.medianRatio, KelBench::AtLeast(kGoalSpeedUp));
    return 0;
}

}  // namespace

int main()
{
    try {
        return Run();
    } catch (const BenchFailure& e) {
        std::fprintf(stderr, "kel_bench_solve_paths: %s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kel_bench_solve_paths: %s\n", e.what());
    }
    return 1;
}
