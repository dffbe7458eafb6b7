#pragma once
// The line every benchmark ends with for each of its figures: the figure, its goal and "met" or
// "NOT met", or "no goal" where the benchmark states none. A figure found inside a timed
// benchmark function is kept with ReportAtExit and printed when the program ends, after the
// benchmark library's table, in the order first reported (a name reported again keeps its
// latest figure). Header only.
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace KelBench {

/// What a figure must be: at most, under, at least or above `bound`; or nothing (no goal).
struct Goal {
    enum Kind { kNone, kAtMost, kUnder, kAtLeast, kAbove };
    Kind kind = kNone;
    double bound = 0.0;
};

inline Goal AtMost(double bound) { return {Goal::kAtMost, bound}; }
inline Goal Under(double bound) { return {Goal::kUnder, bound}; }
inline Goal AtLeast(double bound) { return {Goal::kAtLeast, bound}; }
inline Goal Above(double bound) { return {Goal::kAbove, bound}; }
inline Goal NoGoal() { return {}; }

/// Whether `figure` meets `goal`; a figure that is not a number meets none.
inline bool Met(double figure, const Goal& goal)
{
    switch (goal.kind) {
    case Goal::kAtMost: return figure <= goal.bound;
    case Goal::kUnder: return figure < goal.bound;
    case Goal::kAtLeast: return figure >= goal.bound;
    case Goal::kAbove: return figure > goal.bound;
    case Goal::kNone: break;
    }
    return false;
}

/// "NAME: FIGURE UNIT (goal <= BOUND UNIT): met", or "NAME: FIGURE UNIT: no goal"; the unit may
/// be empty.
inline std::string GoalLine(const std::string& name, double figure, const Goal& goal, const std::string& unit = "")
{
    const std::string space = unit.empty() ? "" : " " + unit;
    char number[64];
    std::snprintf(number, sizeof number, "%.4g", figure);
    std::string line = name + ": " + number + space;
    if (goal.kind == Goal::kNone) return line + ": no goal";
    static const char* const kSigns[] = {"", "<=", "<", ">=", ">"};
    std::snprintf(number, sizeof number, "%.4g", goal.bound);
    const char* verdict = Met(figure, goal) ? "met" : "NOT met";
    return line + " (goal " + kSigns[goal.kind] + " " + number + space + "): " + verdict;
}

/// Prints the goal line at once and answers whether the goal is met.
inline bool PrintGoalLine(const std::string& name, double figure, const Goal& goal, const std::string& unit = "")
{
    std::printf("%s\n", GoalLine(name, figure, goal, unit).c_str());
    std::fflush(stdout);
    return Met(figure, goal);
}

namespace Detail {
struct AtExitLines {
    struct Entry {
        std::string name;
        double figure;
        Goal goal;
        std::string unit;
    };
    std::vector<Entry> entries;
    ~AtExitLines()
    {
        if (entries.empty()) return;
        std::printf("\n");
        for (const Entry& e : entries) std::printf("%s\n", GoalLine(e.name, e.figure, e.goal, e.unit).c_str());
        std::fflush(stdout);
    }
};
inline AtExitLines& Lines()
{
    static AtExitLines lines;
    return lines;
}
}  // namespace Detail

/// "NAME/ARG", as the benchmark library names a run of NAME with one argument.
inline std::string RunName(const std::string& name, long long arg) { return name + "/" + std::to_string(arg); }

/// Keeps the figure's goal line to print when the program ends.
inline void ReportAtExit(const std::string& name, double figure, const Goal& goal, const std::string& unit = "")
{
    for (Detail::AtExitLines::Entry& e : Detail::Lines().entries)
        if (e.name == name) {
            e = {name, figure, goal, unit};
            return;
        }
    Detail::Lines().entries.push_back({name, figure, goal, unit});
}

/// The mean milliseconds per iteration of the benchmark loop that follows it, kept with no goal
/// under `name` when it goes out of scope (made just before the loop of a function that ends
/// with it). `State` is the benchmark library's state.
template <class State>
class IterationTime {
public:
    IterationTime(State& state, std::string name)
        : state_(state), name_(std::move(name)), start_(std::chrono::steady_clock::now())
    {
    }
    IterationTime(const IterationTime&) = delete;
    IterationTime& operator=(const IterationTime&) = delete;
    ~IterationTime()
    {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        if (state_.iterations() > 0)
            ReportAtExit(name_ + " time per iteration", 1e3 * seconds / static_cast<double>(state_.iterations()),
                         NoGoal(), "ms");
    }

private:
    State& state_;
    std::string name_;
    std::chrono::steady_clock::time_point start_;
};

/// Times one run of `pass` and keeps in `best` the fastest run seen (0 when none yet).
template <class F>
void KeepBest(double& best, F&& pass)
{
    const auto start = std::chrono::steady_clock::now();
    pass();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (best == 0.0 || seconds < best) best = seconds;
}

/// For a time per item that should stay flat from size to size (no bound stated): "WHAT, LARGEST /
/// SMALLEST ITEMS: RATIO: no goal", from the times per item keyed by item count; nothing with
/// fewer than two sizes.
template <class Count>
void PrintFlatPerSize(const std::string& what, const std::map<Count, double>& perSize, const std::string& items)
{
    if (perSize.size() < 2) return;
    PrintGoalLine(what + ", " + std::to_string(perSize.rbegin()->first) + " / " + std::to_string(perSize.begin()->first) +
                      " " + items,
                  perSize.rbegin()->second / perSize.begin()->second, NoGoal());
}

}  // namespace KelBench
