#pragma once
// Seeded mutations of a text fixture for robustness tests of file readers: every reader of
// outside files must end a mutated or truncated input in its documented exceptions or
// warnings, never in a crash, a hang or a silently wrong model.
#include <string>
#include <vector>

#include "testsupport/cpu_time.hpp"

namespace KelTest {

/// One mutated variant of the input and a short description of what was done to it.
struct Mutation {
    std::string text;
    std::string what;
};

/// `count` mutated copies of `text`, the same for the same seed: truncation at a random byte,
/// removed and duplicated lines, swapped lines, garbled and swapped tokens, random bytes,
/// huge and negative numbers, and an empty file.
std::vector<Mutation> Mutations(const std::string& text, int count, unsigned seed = 12345);

/// `text` cut short: at 20 byte offsets spread evenly over it (the first at byte 0) and after
/// each of its last 10 line ends, the text itself excluded. `what` names the cut.
std::vector<Mutation> Cuts(const std::string& text);

/// One input of a reader's battery: a path to read and what it holds.
struct BadInput {
    std::string path;
    std::string what;
    bool regularFile = true;  ///< false for the directory and the FIFO
};

/// The battery every reader of outside files must end cleanly: the Cuts of `text`, the empty
/// file, binary bytes and 50 MB of zeros, each written under `dir` as a file named "<case>_"
/// followed by `name` (so a reader that goes by the extension keeps it), then a directory and a
/// FIFO without a writer named the same way. The FIFO blocks whoever opens it for reading.
std::vector<BadInput> BadInputFiles(const std::string& dir, const std::string& name, const std::string& text);

/// What one call of a reader cost: wall time, and how far it raised the process's peak
/// resident memory above the peak before the call.
struct ReadCost {
    double seconds = 0.0;  ///< processor seconds
    double peakGrowthMb = 0.0;
};

/// Runs `read` and measures it; `read` catches what it expects, and anything else passes out
/// unmeasured.
template <class Read>
ReadCost Measure(Read&& read);

/// The bounds of the battery: under 5 s and under 500 MB of peak growth per input.
constexpr double kBatterySeconds = 5.0;
constexpr double kBatteryMegabytes = 500.0;

/// Reads a whole file into a string (binary), or throws std::runtime_error.
std::string ReadFile(const std::string& path);

/// Writes a string to a file (binary), or throws std::runtime_error.
void WriteFile(const std::string& path, const std::string& text);

/// The pieces of `text` between `separator`s, as std::getline reads them: no piece after a
/// separator that ends the text.
std::vector<std::string> Split(const std::string& text, char separator);

/// A fresh empty directory under the system temp folder, unique to this process and tag; it is
/// removed with everything in it when the process ends.
std::string TempDir(const std::string& tag);

/// Path of a fixture under testdata/.
std::string TestData(const std::string& relative);

/// The process's peak resident memory so far, in MB.
double PeakResidentMb();

template <class Read>
ReadCost Measure(Read&& read)
{
    // The processor time the read takes, not the wall time: a read that runs away costs it on an
    // idle machine and a loaded one alike, while the wall time of a sound read on a machine loaded
    // at twice its cores is many times its own.
    const double peakBefore = PeakResidentMb();
    const double start = ProcessCpuSeconds();
    read();
    ReadCost cost;
    cost.seconds = ProcessCpuSeconds() - start;
    cost.peakGrowthMb = PeakResidentMb() - peakBefore;
    return cost;
}

}  // namespace KelTest
