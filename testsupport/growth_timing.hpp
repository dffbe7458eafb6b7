#pragma once
// How a reader's time grows with its input, measured in one run: the fastest of a few
// repetitions at each size, and the exponent of the least-squares line through (log size,
// log seconds); 1 is linear, 2 quadratic. A wall-clock limit stated for an optimised build is
// stretched here by the factor this build is slower. Header-only.
#include <chrono>
#include <cmath>
#include <cstddef>
#include <vector>

namespace KelTest {

/// Seconds of the fastest of `repeats` calls of `run`.
template <class Run>
double FastestSeconds(int repeats, Run&& run)
{
    double best = 0.0;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (i == 0 || seconds < best) best = seconds;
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
