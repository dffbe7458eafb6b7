#pragma once
// The processor time a process has used, for tests that bound how long a piece of work may
// take (a read that must not run away, a search that must not try every route) or place a
// signal inside a stage of another program: unlike the wall time it does not grow when other
// work loads the machine, so the bound holds on a busy machine as on an idle one. Header only.
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace KelTest {

/// Processor seconds used by every thread of this process so far.
inline double ProcessCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// The fields of /proc/<pid>/stat after the process's name, its state (field 3) first; empty
/// when the process is gone. The name is passed over by its last ')', as it may hold blanks.
inline std::vector<std::string> ProcStatFields(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return {};
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 > stat.size()) return {};
    std::istringstream text(stat.substr(close + 2));
    std::vector<std::string> fields;
    for (std::string field; text >> field;) fields.push_back(field);
    return fields;
}

/// Processor seconds process `pid` has used (user and system, every thread), with those of the
/// children it has waited for when `withWaitedChildren`; negative when it cannot be read. In
/// clock ticks of /proc (a hundredth of a second, as a rule).
inline double ProcessCpuSeconds(int pid, bool withWaitedChildren = false)
{
    const std::vector<std::string> fields = ProcStatFields(pid);
    // utime, stime, cutime and cstime: fields 14 to 17, the state (field 3) at index 0
    if (fields.size() < 15) return -1.0;
    long long ticks = 0;
    for (std::size_t i = 11; i < (withWaitedChildren ? 15u : 13u); ++i) ticks += std::stoll(fields[i]);
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace KelTest
