#pragma once
// The processor time this process has used, for tests that bound how long a piece of work may
// take (a read that must not run away, a search that must not try every route): unlike the
// wall time it does not grow when other work loads the machine, so the bound holds on a busy
// machine as on an idle one. Header only.
#include <time.h>

namespace KelTest {

/// Processor seconds used by every thread of this process so far.
inline double ProcessCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

}  // namespace KelTest
