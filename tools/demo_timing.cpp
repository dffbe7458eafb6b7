/*
 * Adds up the seconds that solves waited for memory, read from the job logs of one folder, and
 * works out a percentage of a run's wall time with such waits taken out. The folder reader hands
 * each line to a strict line parser and stops at the first fault, so a result with its error set
 * may hold partial sums. The share uses nothing but its arguments; the caller brings the two
 * together.
 */
#include "tools/demo_timing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

namespace KelDemo {

namespace {

namespace fs = std::filesystem;

constexpr const char* kWaited = "waited ";
constexpr const char* kForMemory = " s for memory";

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The seconds of a line "waited S s for memory"; none for a line of another kind. `bad` is set
// for a line of that form whose S is not a number of seconds.
std::optional<double> WaitOfLine(const std::string& line, bool& bad)
{
    bad = false;
    const std::string text = Trimmed(line);
    const std::size_t head = std::char_traits<char>::length(kWaited);
    const std::size_t tail = std::char_traits<char>::length(kForMemory);
    // The length test keeps the fixed parts from overlapping: "waited s for memory" has 19
    // characters against 7 + 13, so it counts as another kind of line, not a bad one.
    if (text.size() < head + tail || text.compare(0, head, kWaited) != 0 ||
        text.compare(text.size() - tail, tail, kForMemory) != 0)
        return std::nullopt;
    const std::string number = text.substr(head, text.size() - head - tail);
    char* end = nullptr;
    const double seconds = number.empty() ? 0.0 : std::strtod(number.c_str(), &end);
    // strtod accepts "inf" and "nan", hence the finite test; text left after the number also makes
    // the line bad.
    if (number.empty() || end == nullptr || *end != '\0' || !std::isfinite(seconds) || seconds < 0.0) {
        bad = true;
        return std::nullopt;
    }
    return seconds;
}

}  // namespace

MemoryWaits ReadMemoryWaits(const fs::path& folder)
{
    MemoryWaits waits;
    std::error_code ec;
    std::vector<fs::path> logs;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (path.extension() == ".log" && path.filename() != "playback.log" && it->is_regular_file(ec)) logs.push_back(path);
    }
    if (ec) {
        waits.error = folder.string() + ": cannot list the folder: " + ec.message();
        return waits;
    }
    // Directory order is unspecified; sorting makes the first fault reported repeatable.
    std::sort(logs.begin(), logs.end());
    for (const fs::path& path : logs) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            waits.error = path.string() + ": cannot be read";
            return waits;
        }
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            bool bad = false;
            const std::optional<double> seconds = WaitOfLine(line, bad);
            if (bad) {
                waits.error = path.string() + ":" + std::to_string(lineNumber) +
                              ": a wait for memory without its seconds: " + Trimmed(line);
                return waits;
            }
            // Tests for presence, not value: a wait of 0 s still counts as a solve.
            if (!seconds) continue;
            waits.seconds += *seconds;
            ++waits.solves;
        }
        // getline also ends the loop on a read error, which only bad() tells from the end of the
        // file.
        if (in.bad()) {
            waits.error = path.string() + ": cannot be read";
            return waits;
        }
    }
    return waits;
}

std::optional<double> OwnWorkShare(double wallSeconds, double analysisSeconds, double waitSeconds)
{
    const double working = wallSeconds - waitSeconds;
    // The negated test also turns away NaN.
    if (!(working > 0.0)) return std::nullopt;
    // Wall 250, analysis 241.5 and wait 150 give 100 * 8.5 / 100 = 8.5.
    return 100.0 * (wallSeconds - analysisSeconds) / working;
}

}  // namespace KelDemo
