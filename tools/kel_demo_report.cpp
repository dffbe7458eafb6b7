// The demo through the product: a record of testdata/demo played by "kelvane -b" in a folder of
// its own (the demo block opened, a semi-elliptical surface crack inserted, the cracked block
// solved through the ABAQUS wrapper, K along the front, three growth steps under a
// constant-amplitude Paris law with AutoGrowth, the database saved, the SIF tables of every
// crack step and the cycles table written). Then, from the written tables alone:
//   - K_I at the deepest point of the first front beside the Newman-Raju equation for the
//     crack the record inserts;
//   - the cycles of every growth step beside the Paris integral of da / (C dK^n) by the
//     trapezoid rule on the K_I the run computed at the start and at the end of the step: the
//     mean over the middle of the front of each point's advance to the point at the same
//     position on the next front (the run's step cycles are such a mean), checked; and the
//     deepest point's advance in depth alone, shown;
//   - the program's own stage times and the run's wall time, the time its solves waited for
//     memory (the lines "waited S s for memory" of the job logs), and the share of the wall time
//     less those waits spent on everything but the analysis code's runs (its "Run abaqus"
//     stages) beside the goal of 5 %: a wait for other runs' solves is not the program's work.
// Exits 1 when the run fails, a table is missing or either comparison is outside its band.
//
//   kel_demo_report KELVANE RECORD DECK SETTINGS OUTPUT_FOLDER [K_BAND CYCLES_BAND]
//
// The bands are fractions (default 0.05 and 0.03). The folder receives the deck (as
// block_hex20.inp, the name the record opens), the record under its own name and the settings
// file kelvane.ini made from SETTINGS (the batch timing report switched on); it is the run's
// profile directory and working directory. The record runs "abaqus" from the search path, as a
// user's record does: the folder of the analysis code SETTINGS names (kel_abaqus / executable)
// goes first on the run's PATH. kelvane's output goes to kelvane.out.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "ktools/base/help_word.hpp"
#include "ktools/io/atomic_file.hpp"
#include "tools/demo_timing.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/fracture/handbook_sif.hpp"

namespace {

namespace fs = std::filesystem;

// What the demo records do: the crack they insert on the block's face y = +10 (depth a along
// -y, half-length c along x), the block's 100 MPa, its thickness across the crack and its
// half-width, the Paris constants of their growth law, the growth steps and the files written.
constexpr double kDepth = 1.5;
constexpr double kHalfLength = 2.5;
constexpr double kFace = 10.0;
constexpr double kStress = 100.0;
constexpr double kThickness = 20.0;
constexpr double kHalfWidth = 10.0;
constexpr double kParisC = 1e-12;
constexpr double kParisN = 3.0;
constexpr int kGrowthSteps = 3;
constexpr const char* kStatusFile = "surface.status";
constexpr const char* kDatabase = "surface.fdb";
constexpr const char* kCyclesTable = "surface_cycles.csv";

std::string SifTable(int step) { return "surface_sif_" + std::to_string(step) + ".csv"; }

int Fail(const std::string& what)
{
    std::fprintf(stderr, "kel_demo_report: %s\n", what.c_str());
    return 1;
}

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) fields.push_back(Trim(field));
    return fields;
}

bool Number(const std::string& text, double& value)
{
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != nullptr && *end == '\0' && std::isfinite(value);
}

// A comma-separated table: the last non-numeric row that names `key` is the heading, and the
// numeric rows of its width after it are the values.
struct Table {
    std::vector<std::string> heading;
    std::vector<std::vector<double>> rows;

    int Column(const std::string& name) const
    {
        for (std::size_t i = 0; i < heading.size(); ++i)
            if (heading[i] == name) return static_cast<int>(i);
        return -1;
    }
};

std::optional<Table> ReadTable(const fs::path& path, const std::string& key)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Table table;
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = Fields(line);
        std::vector<double> row;
        bool numeric = !fields.empty();
        for (const std::string& f : fields) {
            double v = 0.0;
            numeric = numeric && Number(f, v);
            row.push_back(v);
        }
        if (numeric && !table.heading.empty() && fields.size() == table.heading.size()) {
            table.rows.push_back(row);
        } else if (!numeric && std::find(fields.begin(), fields.end(), key) != fields.end()) {
            table.heading = fields;
            table.rows.clear();
        }
    }
    return table;
}

// One point of a front as the SIF table gives it: its normalised position along the front,
// its coordinates and K_I.
struct FrontPoint {
    double s = 0.0;
    double x = 0.0, y = 0.0, z = 0.0;
    double ki = 0.0;
};

// The deepest point of one crack step's front, the front's half-length at the surface and its
// points in order along it.
struct Front {
    double depth = 0.0;       // below the face
    double x = 0.0;           // along the crack's length
    double ki = 0.0;          // K_I there
    double halfLength = 0.0;  // the largest |x| of the front
    std::size_t points = 0;
    std::vector<FrontPoint> along;
};

std::optional<Front> ReadFront(const fs::path& path, std::string& why)
{
    const std::optional<Table> table = ReadTable(path, "KI");
    if (!table) {
        why = "no table " + path.filename().string();
        return std::nullopt;
    }
    const int ki = table->Column("KI"), x = table->Column("X"), y = table->Column("Y"), z = table->Column("Z");
    const int s = table->Column("NCoord");
    if (ki < 0 || x < 0 || y < 0 || z < 0 || s < 0 || table->rows.size() < 2) {
        why = "no K_I with its position and coordinates in " + path.filename().string();
        return std::nullopt;
    }
    Front front;
    front.depth = -1.0;
    for (const std::vector<double>& row : table->rows) {
        front.along.push_back({row[s], row[x], row[y], row[z], row[ki]});
        if (front.along.size() > 1 && !(row[s] > front.along[front.along.size() - 2].s)) {
            why = "the positions along the front do not rise in " + path.filename().string();
            return std::nullopt;
        }
        const double depth = kFace - row[y];
        if (depth > front.depth) {
            front.depth = depth;
            front.x = row[x];
            front.ki = row[ki];
        }
        front.halfLength = std::max(front.halfLength, std::fabs(row[x]));
    }
    front.points = table->rows.size();
    return front;
}

// The cycles of one growth step by the Paris law da/dN = C K^n at R = 0 (the range is K_max):
// the integral of da / (C K^n) over the advance, by the trapezoid rule on its two ends.
double TrapezoidCycles(double a0, double k0, double a1, double k1)
{
    const double rate0 = kParisC * std::pow(k0, kParisN), rate1 = kParisC * std::pow(k1, kParisN);
    return 0.5 * (a1 - a0) * (1.0 / rate0 + 1.0 / rate1);
}

// The point at normalised position s of a front, linear between its table points (held at the
// ends).
FrontPoint At(const std::vector<FrontPoint>& front, double s)
{
    if (s <= front.front().s) return front.front();
    if (s >= front.back().s) return front.back();
    std::size_t j = 1;
    while (front[j].s < s) ++j;
    const FrontPoint& p = front[j - 1];
    const FrontPoint& q = front[j];
    const double t = (s - p.s) / (q.s - p.s);
    return {s, p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.z + t * (q.z - p.z), p.ki + t * (q.ki - p.ki)};
}

// The growth step's cycles as the mean, over the start front's points between 7.5 % and 92.5 %
// of its length (the ends at the free surface left out), of each point's trapezoid cycles to the
// point at the same position on the end front.
double FrontMeanCycles(const Front& from, const Front& to)
{
    double sum = 0.0;
    int count = 0;
    for (const FrontPoint& p : from.along) {
        if (p.s < 0.075 || p.s > 0.925) continue;
        const FrontPoint q = At(to.along, p.s);
        const double advance = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z));
        sum += TrapezoidCycles(0.0, p.ki, advance, q.ki);
        ++count;
    }
    return count > 0 ? sum / count : 0.0;
}

// The seconds of the batch timing report's lines named `name` ("NAME   HHH:MM:SS.S"), summed;
// `count` receives how many there were.
double StageSeconds(const std::vector<std::string>& lines, const std::string& name, int& count)
{
    double total = 0.0;
    count = 0;
    for (const std::string& line : lines) {
        const std::string text = Trim(line);
        if (text.compare(0, name.size(), name) != 0) continue;
        const std::string time = Trim(text.substr(name.size()));
        int hours = 0, minutes = 0;
        double seconds = 0.0;
        char end = 0;
        if (time.empty() || std::sscanf(time.c_str(), "%d:%d:%lf%c", &hours, &minutes, &seconds, &end) != 3) continue;
        total += 3600.0 * hours + 60.0 * minutes + seconds;
        ++count;
    }
    return total;
}

bool Band(const char* text, double& band)
{
    return Number(text, band) && band > 0.0 && band < 1.0;
}

}  // namespace

int main(int argc, char** argv)
{
    constexpr const char* kUsage = "usage: kel_demo_report KELVANE RECORD DECK SETTINGS OUTPUT_FOLDER [K_BAND CYCLES_BAND]\n";
    if (argc == 2 && KTools::IsHelpWord(argv[1])) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 6 && argc != 8) {
        std::fputs(kUsage, stderr);
        return 64;
    }
    double kBand = 0.05, cyclesBand = 0.03;
    if (argc == 8 && (!Band(argv[6], kBand) || !Band(argv[7], cyclesBand)))
        return Fail("the bands are fractions between 0 and 1");
    std::error_code ec;
    const fs::path kelvane = fs::absolute(argv[1]);
    const fs::path record = fs::path(argv[2]).filename();
    const fs::path folder = fs::absolute(argv[5]);
    fs::create_directories(folder, ec);
    if (ec) return Fail("cannot make the folder " + folder.string());
    // Tables, database and status left from an earlier run must not pass for this run's.
    std::vector<std::string> stale{kStatusFile, kDatabase, kCyclesTable, "kel_timing_batch.txt"};
    for (int step = 0; step <= kGrowthSteps; ++step) stale.push_back(SifTable(step));
    for (const std::string& name : stale) fs::remove(folder / name, ec);
    // The job logs too: an earlier run's waits for memory must not count for this run.
    std::vector<fs::path> staleLogs;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".log") staleLogs.push_back(it->path());
    for (const fs::path& log : staleLogs) fs::remove(log, ec);
    if (!KTools::AtomicFile::CopyFile(argv[3], (folder / "block_hex20.inp").string()))
        return Fail(std::string("cannot copy the deck ") + argv[3]);
    if (!KTools::AtomicFile::CopyFile(argv[2], (folder / record).string()))
        return Fail(std::string("cannot copy the record ") + argv[2]);

    KTools::Settings settings;
    if (!settings.ReadFile(argv[4])) return Fail(std::string("cannot read the settings file ") + argv[4]);
    // A relative path of the analysis code means the folder the demo starts in; the run itself
    // starts in the output folder.
    const fs::path analysisCode(settings.ReadString("kel_abaqus", "executable", "").CStr());
    if (analysisCode.filename() != "abaqus" || !analysisCode.has_parent_path())
        return Fail("the settings name no analysis code \"abaqus\" with its folder (kel_abaqus / executable)");
    if (!fs::is_regular_file(analysisCode, ec))
        return Fail("the analysis code " + analysisCode.string() + " the settings name is not there");
    const std::string codeFolder = fs::absolute(analysisCode).parent_path().string();
    settings.WriteString("kel_abaqus", "executable", fs::absolute(analysisCode).string().c_str());
    const char* path = std::getenv("PATH");
    const std::string searchPath = "PATH=" + codeFolder + (path != nullptr && *path != '\0' ? ":" + std::string(path) : "");
    settings.WriteString("prog_defs", "file_timing_info", "true");
    if (!settings.WriteFile((folder / "kelvane.ini").string().c_str()))
        return Fail("cannot write " + (folder / "kelvane.ini").string());

    std::printf("kelvane -b %s in %s\n", record.string().c_str(), folder.string().c_str());
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const int status = KelTest::RunProgram({kelvane.string(), "-b", record.string()}, folder.string(),
                                          (folder / "kelvane.out").string(),
                                          {"HOME=" + folder.string(), "USERPROFILE=" + folder.string(), searchPath});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
        std::ifstream out(folder / "kelvane.out");
        std::printf("%s", std::string(std::istreambuf_iterator<char>(out), {}).c_str());
        return Fail("kelvane -b ended with " + std::to_string(status) + " (see playback.log and kelvane.out in " +
                    folder.string() + ")");
    }
    if (!fs::is_regular_file(folder / kDatabase, ec) || fs::file_size(folder / kDatabase, ec) == 0)
        return Fail(std::string("the run saved no database ") + kDatabase);

    std::vector<Front> fronts;
    for (int step = 0; step <= kGrowthSteps; ++step) {
        std::string why;
        const std::optional<Front> front = ReadFront(folder / SifTable(step), why);
        if (!front) return Fail(why);
        fronts.push_back(*front);
    }
    bool pass = true;

    // K_I at the deepest point of the inserted crack.
    const Front& first = fronts.front();
    const double phi = std::atan2(first.depth / kDepth, std::fabs(first.x) / kHalfLength);
    const double handbook = KelTest::NewmanRajuSurfaceKI(kStress, kDepth, kHalfLength, kThickness, kHalfWidth, phi);
    const double kError = (first.ki - handbook) / handbook;
    std::printf("\nsurface crack a = %g mm deep, c = %g mm, on the face of the %g mm block, sigma = %g MPa\n", kDepth,
                kHalfLength, kThickness, kStress);
    std::printf("K_I at the deepest point (%zu front points; x = %.4f, depth %.4f mm, 2 phi / pi = %.4f)\n",
                first.points, first.x, first.depth, 2.0 * phi / std::numbers::pi);
    std::printf("  computed %.3f, Newman-Raju %.3f MPa sqrt(mm): %+.2f %% (allowed %.0f %%)%s\n", first.ki, handbook,
                100.0 * kError, 100.0 * kBand, std::fabs(kError) > kBand ? "  <-- off" : "");
    if (!(std::fabs(kError) <= kBand)) pass = false;

    // The cycles of every growth step.
    const std::optional<Table> cycles = ReadTable(folder / kCyclesTable, "Step_Cycles");
    if (!cycles) return Fail(std::string("no table ") + kCyclesTable);
    const int stepColumn = cycles->Column("Crack_Step"), cyclesColumn = cycles->Column("Step_Cycles");
    if (stepColumn < 0 || cyclesColumn < 0) return Fail(std::string("no step cycles in ") + kCyclesTable);
    std::printf("\ncycles per growth step, Paris da/dN = %g dK^%g at R = 0, the run's beside the trapezoid rule\n"
                "on the K_I the run computed at both ends of the step: along the front (the mean over the\n"
                "start front's points from 7.5 %% to 92.5 %% of its length, each to the point at the same\n"
                "position on the end front, as the run's step cycles are the mean over those points; checked)\n"
                "and at the deepest point alone (in its depth a; shown)\n",
                kParisC, kParisN);
    std::printf("%5s %9s %9s %10s %10s %11s %11s %8s %11s %8s\n", "step", "a start", "a end", "K_I start", "K_I end",
                "run", "front", "err %", "deepest", "err %");
    for (int step = 1; step <= kGrowthSteps; ++step) {
        const Front& from = fronts[static_cast<std::size_t>(step - 1)];
        const Front& to = fronts[static_cast<std::size_t>(step)];
        const std::vector<double>* row = nullptr;
        for (const std::vector<double>& r : cycles->rows)
            if (r[static_cast<std::size_t>(stepColumn)] == step) row = &r;
        if (row == nullptr) return Fail("no cycles of growth step " + std::to_string(step) + " in " + kCyclesTable);
        const double run = (*row)[static_cast<std::size_t>(cyclesColumn)];
        const double front = FrontMeanCycles(from, to);
        const double deepest = TrapezoidCycles(from.depth, from.ki, to.depth, to.ki);
        const double error = (run - front) / front, deepestError = (run - deepest) / deepest;
        const bool off = !(std::fabs(error) <= cyclesBand) || !(to.depth > from.depth);
        if (off) pass = false;
        std::printf("%5d %9.4f %9.4f %10.3f %10.3f %11.0f %11.0f %8.2f %11.0f %8.2f%s\n", step, from.depth, to.depth,
                    from.ki, to.ki, run, front, 100.0 * error, deepest, 100.0 * deepestError, off ? "  <-- off" : "");
    }
    std::printf("  (allowed %.0f %%)\n", 100.0 * cyclesBand);

    std::printf("\nstage times (the program's batch timing report)\n");
    std::ifstream timing(folder / "kel_timing_batch.txt");
    std::vector<std::string> timingLines;
    for (std::string line; std::getline(timing, line);) {
        std::printf("  %s\n", line.c_str());
        timingLines.push_back(line);
    }
    std::printf("  kelvane -b, start to end: %.1f s\n", seconds);
    // The goal: everything but the analysis code's runs within 5 % of the wall time.
    constexpr double kOthersGoal = 5.0;
    int runs = 0;
    const double solve = StageSeconds(timingLines, "Run abaqus", runs);
    const KelDemo::MemoryWaits waits = KelDemo::ReadMemoryWaits(folder);
    if (!waits.error.empty()) return Fail(waits.error);
    std::printf("  waited for memory (the machine's pool of solves, held by other runs): %.1f s in %d of the "
                "solves\n", waits.seconds, waits.solves);
    const std::optional<double> share = KelDemo::OwnWorkShare(seconds, solve, waits.seconds);
    if (runs == 0) {
        std::printf("  no analysis run in the timing report: the share of everything but the solve is unknown\n");
    } else if (!share) {
        std::printf("  the waits for memory take the whole wall time: the share of everything but the solve is "
                    "unknown\n");
    } else {
        std::printf("  everything but the %d analysis runs (%.1f s, the waits included): %.1f s, %.1f %% of the "
                    "%.1f s not spent waiting (goal <= %.0f %%): %s\n",
                    runs, solve, seconds - solve, *share, seconds - waits.seconds, kOthersGoal,
                    *share <= kOthersGoal ? "met" : "NOT met");
    }

    if (!pass) return Fail("K_I or the cycles are outside their bands");
    return 0;
}
