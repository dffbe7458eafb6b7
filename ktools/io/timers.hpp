#pragma once
// The process-wide list of named wall-clock stopwatches. Start() hands back a token (the
// timer's index), Stop(token) records the stop time, and Report() gives one line per stopped
// timer, indented by nesting level, with the elapsed time as hours:minutes:seconds.
// Times are kept as 64-bit seconds since 1970 plus microseconds. Single-threaded.
#include <cstdint>
#include <functional>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {

class Timers {
public:
    /// A moment in UTC: whole seconds since 1970 and the microseconds within that second.
    struct TimeStamp {
        std::int64_t seconds = 0;
        int microseconds = 0;
    };

    /// One stopwatch. Stop seconds stay 0 while the timer runs.
    struct TimerData {
        TimeStamp start;
        TimeStamp stop;
        String name;
        int level = 0;
    };

    /// The clock the timers read, as milliseconds since 1970 UTC.
    using Clock = std::function<std::int64_t()>;

    /// The single timer list, created empty on first call.
    static Timers& Instance();

    /// An empty timer list on the system clock. The process uses Instance(); separate lists
    /// serve tests.
    Timers() = default;

    /// Appends a running timer with the name and nesting level; the token is its index.
    int Start(const String& name, int level);
    /// Records the stop time of the timer (again when already stopped). A token out of range
    /// writes "Invalid Timer Token" to standard error and changes nothing.
    void Stop(int token);
    /// Clears `lines` and fills it with one line per stopped timer, in token order.
    void Report(List<String>& lines) const;
    /// The current time from the clock, at millisecond resolution.
    void Now(TimeStamp& stamp) const;

    /// Replaces the clock (tests use a settable one); an empty function restores the system clock.
    void SetClock(Clock clock);

    int Count() const { return timers_.Count(); }
    const TimerData& Timer(int token) const;

private:
    List<TimerData> timers_;
    Clock clock_;
};

/// A stopwatch of the process-wide list that runs while its scope lasts, exceptions included.
class ScopedTimer {
public:
    explicit ScopedTimer(const String& name, int level = 0) : token_(Timers::Instance().Start(name, level)) {}
    ~ScopedTimer() { Timers::Instance().Stop(token_); }
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;

private:
    int token_;
};

}  // namespace KTools
