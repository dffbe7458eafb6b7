// The demo through the product: the record testdata/demo/penny.kcl played by "kelvane -b" in a
// folder of its own, then K_I of the written SIF table at every front point beside the embedded
// penny's closed form 2 sigma sqrt(a / pi), with the error and the stage times. Exits 1 when the
// run fails or any point is off by more than 2 %.
//
//   kel_demo_report KELVANE RECORD DECK SETTINGS OUTPUT_FOLDER
//
// The folder receives the deck (as block_hex20.inp, the name the record opens), the record and
// the settings file kelvane.ini made from SETTINGS (the batch timing report switched on); it is
// the run's profile directory and working directory. The record runs "abaqus" from the search
// path, as a user's record does: the folder of the analysis code SETTINGS names
// (kel_abaqus / executable) goes first on the run's PATH. kelvane's output goes to kelvane.out.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "ktools/io/settings.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

// What the record does: a = 2 mm under the deck's 100 MPa, the table it writes, its status file.
constexpr double kRadius = 2.0;
constexpr double kStress = 100.0;
constexpr const char* kSifTable = "penny_sif.csv";
constexpr const char* kStatusFile = "penny.status";
constexpr double kTolerance = 0.02;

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

struct FrontPoint {
    std::vector<double> values;  // the table's row
};

// The heading row that names "KI" and the numeric rows of the same width after it.
bool ReadSifTable(const std::string& path, std::vector<std::string>& heading, std::vector<FrontPoint>& points)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = Fields(line);
        FrontPoint point;
        bool numeric = !fields.empty();
        for (const std::string& f : fields) {
            double v = 0.0;
            numeric = numeric && Number(f, v);
            point.values.push_back(v);
        }
        if (numeric && !heading.empty() && fields.size() == heading.size()) {
            points.push_back(point);
        } else if (!numeric) {
            for (const std::string& f : fields)
                if (f == "KI") heading = fields;
        }
    }
    return true;
}

int Column(const std::vector<std::string>& heading, const std::string& name)
{
    for (std::size_t i = 0; i < heading.size(); ++i)
        if (heading[i] == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: kel_demo_report KELVANE RECORD DECK SETTINGS OUTPUT_FOLDER\n");
        return 64;
    }
    std::error_code ec;
    const fs::path kelvane = fs::absolute(argv[1]);
    const fs::path folder = fs::absolute(argv[5]);
    fs::create_directories(folder, ec);
    if (ec) return Fail("cannot make the folder " + folder.string());
    // A table or status left from an earlier run must not pass for this run's.
    for (const char* stale : {kSifTable, kStatusFile, "kel_timing_batch.txt"}) fs::remove(folder / stale, ec);
    fs::copy_file(argv[3], folder / "block_hex20.inp", fs::copy_options::overwrite_existing, ec);
    if (ec) return Fail(std::string("cannot copy the deck ") + argv[3]);
    fs::copy_file(argv[2], folder / "penny.kcl", fs::copy_options::overwrite_existing, ec);
    if (ec) return Fail(std::string("cannot copy the record ") + argv[2]);

    KTools::Settings settings;
    if (!settings.ReadFile(argv[4])) return Fail(std::string("cannot read the settings file ") + argv[4]);
    // A relative path of the analysis code means the folder the demo starts in; the run itself
    // starts in the output folder.
    const fs::path analysisCode(settings.ReadString("kel_abaqus", "executable", "").CStr());
    if (analysisCode.filename() != "abaqus" || !analysisCode.has_parent_path())
        return Fail("the settings name no analysis code \"abaqus\" with its folder (kel_abaqus / executable)");
    const std::string codeFolder = fs::absolute(analysisCode).parent_path().string();
    settings.WriteString("kel_abaqus", "executable", fs::absolute(analysisCode).string().c_str());
    const char* path = std::getenv("PATH");
    const std::string searchPath = "PATH=" + codeFolder + (path != nullptr && *path != '\0' ? ":" + std::string(path) : "");
    settings.WriteString("prog_defs", "file_timing_info", "true");
    if (!settings.WriteFile((folder / "kelvane.ini").string().c_str()))
        return Fail("cannot write " + (folder / "kelvane.ini").string());

    std::printf("kelvane -b penny.kcl in %s\n", folder.string().c_str());
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const int status = KelTest::RunProgram({kelvane.string(), "-b", "penny.kcl"}, folder.string(),
                                          (folder / "kelvane.out").string(),
                                          {"HOME=" + folder.string(), "USERPROFILE=" + folder.string(), searchPath});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
        std::ifstream out(folder / "kelvane.out");
        std::printf("%s", std::string(std::istreambuf_iterator<char>(out), {}).c_str());
        return Fail("kelvane -b ended with " + std::to_string(status) + " (see playback.log and kelvane.out in " +
                    folder.string() + ")");
    }

    std::vector<std::string> heading;
    std::vector<FrontPoint> points;
    if (!ReadSifTable((folder / kSifTable).string(), heading, points)) return Fail(std::string("no table ") + kSifTable);
    const int ki = Column(heading, "KI");
    if (ki < 0 || points.empty()) return Fail(std::string("no K_I values in ") + kSifTable);
    const int nc = Column(heading, "NCoord");
    const int x = Column(heading, "X"), y = Column(heading, "Y"), z = Column(heading, "Z");
    const bool coords = x >= 0 && y >= 0 && z >= 0;

    const double exact = 2.0 * kStress * std::sqrt(kRadius / std::numbers::pi);
    std::printf("\nK_I along the front (a = %g mm, sigma = %g MPa): 2 sigma sqrt(a / pi) = %.3f MPa sqrt(mm)\n", kRadius,
                kStress, exact);
    std::printf("%5s %8s", "point", "NCoord");
    if (coords) std::printf(" %9s %9s %9s", "x", "y", "z");
    std::printf(" %10s %10s %8s\n", "K_I", "closed", "err %");
    double worst = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::vector<double>& v = points[i].values;
        const double error = (v[ki] - exact) / exact;
        worst = std::max(worst, std::fabs(error));
        std::printf("%5zu %8.4f", i + 1, nc >= 0 ? v[nc] : 0.0);
        if (coords) std::printf(" %9.4f %9.4f %9.4f", v[x], v[y], v[z]);
        std::printf(" %10.3f %10.3f %8.2f%s\n", v[ki], exact, 100.0 * error, std::fabs(error) > kTolerance ? "  <-- off" : "");
    }

    std::printf("\nstage times (the program's batch timing report)\n");
    std::ifstream timing(folder / "kel_timing_batch.txt");
    std::string line;
    while (std::getline(timing, line)) std::printf("  %s\n", line.c_str());
    std::printf("  kelvane -b, start to end: %.1f s\n", seconds);

    std::printf("\nlargest K_I error %.2f %% over %zu front points (allowed %.0f %%)\n", 100.0 * worst, points.size(),
                100.0 * kTolerance);
    if (worst > kTolerance) return Fail("K_I is off the closed form by more than 2 % at a front point");
    return 0;
}
