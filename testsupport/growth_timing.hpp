#pragma once
// How a reader's time grows with its input, measured in one run: the fastest of a few
// repetitions at each size, and the exponent of the least-squares line through (log size,
// log seconds); 1 is linear, 2 quadratic. The exponent is fitted to the processor time of the
// thread, which a shared machine's other work does not stretch; a limit on what a user waits
// for is checked on the wall-clock time, stretched by the factor this build is slower than an
// optimised one. Header-only; POSIX.
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <vector>

namespace KelTest {

/// The fastest of some runs: wall-clock seconds and the thread's processor seconds.
struct RunTime {
    double wall = 0.0;
    double processor = 0.0;
};

inline double ThreadProcessorSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// The fastest of `repeats` calls of `run`, each time taken on its own.
template <class Run>
RunTime Fastest(int repeats, Run&& run)
{
    RunTime best;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double processorStart = ThreadProcessorSeconds();
        run();
        const double processor = ThreadProcessorSeconds() - processorStart;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (i == 0 || wall < best.wall) best.wall = wall;
        if (i == 0 || processor < best.processor) best.processor = processor;
    }
    return best;
}

/// The slope of the least-squares line through (log sizes[i], log seconds[i]).
inline double GrowthExponent(const std::vector<double>& sizes, const std::vector<double>& seconds)
{
    const std::size_t n = sizes.size();
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = std::log(sizes[i]);
        // A time below the clock's grain would make the slope meaningless: one microsecond.
        const double y = std::log(seconds[i] > 1e-6 ? seconds[i] : 1e-6);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double count = static_cast<double>(n);
    return (count * sxy - sx * sy) / (count * sxx - sx * sx);
}

/// How many times slower than an optimised build this build runs the command-language reader:
/// 1 when optimised without sanitizers. Measured on the parser reading a 10^6-element list, word
/// and string: about 10 times under AddressSanitizer and UndefinedBehaviorSanitizer without
/// optimisation, about 5 times without optimisation alone; twice that here, for a loaded machine.
inline double BuildSlowdown()
{
#if defined(__SANITIZE_ADDRESS__)
    return 20.0;
#elif !defined(__OPTIMIZE__)
    return 10.0;
#else
    return 1.0;
#endif
}

}  // namespace KelTest
