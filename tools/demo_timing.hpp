#pragma once
// The demo report's account of the run's time. A solve may wait for memory before it starts (the
// ABAQUS stand-in takes its memory from the machine's pool of solves, shared with every other run
// of the user): that wait is inside the analysis runs' time and inside the wall time, but it is
// neither the program's work nor the analysis code's. The share of the program's own work is
// therefore taken of the wall time without the waits. Seconds throughout.
#include <filesystem>
#include <optional>
#include <string>

namespace KelDemo {

/// The waits for memory the solves of a run left in their job logs.
struct MemoryWaits {
    double seconds = 0.0;  ///< summed over the solves
    int solves = 0;        ///< the solves that waited
    std::string error;     ///< a log that cannot be read or a wait line that is not one: file and line
};

/// The lines "waited S s for memory" of the job logs (the files *.log) in `folder`, summed; the
/// program's own playback.log is not a job log. The logs are read in the order of their names.
MemoryWaits ReadMemoryWaits(const std::filesystem::path& folder);

/// The share in percent of the program's own work (the wall time less the analysis runs, whose
/// time includes the waits) in the wall time less the waits; none when no time is left.
std::optional<double> OwnWorkShare(double wallSeconds, double analysisSeconds, double waitSeconds);

}  // namespace KelDemo
