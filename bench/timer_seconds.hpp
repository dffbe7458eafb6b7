#pragma once
// The seconds the program's named timers (KTools::Timers) ran, summed over the timers of one name
// started from a given token on: how a benchmark takes one stage out of a command it times.
// Header only.
#include "ktools/io/timers.hpp"

namespace KelBench {

/// The seconds of every stopped timer called `name` from token `first` on.
inline double TimerSeconds(const char* name, int first)
{
    const KTools::Timers& timers = KTools::Timers::Instance();
    double seconds = 0.0;
    for (int t = first; t < timers.Count(); ++t) {
        const KTools::Timers::TimerData& data = timers.Timer(t);
        if (!(data.name == name) || data.stop.seconds == 0) continue;
        seconds += double(data.stop.seconds - data.start.seconds) +
                   1e-6 * double(data.stop.microseconds - data.start.microseconds);
    }
    return seconds;
}

}  // namespace KelBench
