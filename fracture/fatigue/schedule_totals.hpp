#pragma once
// Schedule totals and the event start stack. Every event of a load schedule gets its cycles and
// time per pass and in total; the cycles and time already applied by earlier growth steps become
// a start position in the schedule tree, so that the next step resumes exactly where the last one
// stopped (inside a repeated group, between the cycles of a spectrum or inside a hold).
#include <cfloat>
#include <cstdint>
#include <limits>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "records/growth/load_event.hpp"

/// Cycle and time totals of one event. The largest value stands for "forever"; sums saturate.
struct EventTotals {
    std::int64_t cyclesPerPass = 0;
    std::int64_t totalCycles = 0;
    double timePerPass = 0.0;
    double totalTime = 0.0;
};

/// Totals by event id.
using EventTotalsTable = KTools::Dict<int, EventTotals>;

constexpr std::int64_t kForeverCycles = std::numeric_limits<std::int64_t>::max();
constexpr double kForeverTime = DBL_MAX;

class EventStartStack {
public:
    /// Where the walk of the event at one depth of the tree resumes.
    struct StackItem {
        LoadEvent* event = nullptr;
        int repeats = 0;         ///< repetitions done
        int child = 0;           ///< child of a group at which to resume
        std::int64_t cycle = 0;  ///< cycle within the pass
        double holdTime = 0.0;   ///< hold time within the pass
    };
    using Stack = KTools::List<StackItem>;

    /// Fills the table for the event and everything under it and adds the event's totals to
    /// the running cycles and time.
    static void ComputeTotals(EventTotalsTable& table, LoadEvent* event, std::int64_t& cycles, double& time);
    /// The start position of cycles a and time x already applied; empty for the start of the
    /// schedule (nothing applied, the whole schedule applied, or a dynamic-pair group in it).
    static void Position(Stack& stack, LoadEvent* root, std::int64_t a, double x, const EventTotalsTable& table,
                         bool hasPairs);
    static void Descend(Stack& stack, std::int64_t a, double x, const EventTotalsTable& table);
    static void SetLeafPosition(Stack& stack, std::int64_t a, double x, const EventTotalsTable& table);

    /// The cycles and time per pass of a leaf event (-1 cycles or time mean forever).
    static void LeafPerPass(LoadEvent* event, std::int64_t& cycles, double& time);
    /// Saturating arithmetic of the totals.
    static std::int64_t AddCycles(std::int64_t a, std::int64_t b);
    static std::int64_t MulCycles(std::int64_t a, std::int64_t n);
    static double AddTime(double a, double b);
    static double MulTime(double a, std::int64_t n);
};

/// The entries of the paired events under an event, after their group was rebuilt.
void RefreshPairTotals(EventTotalsTable& table, LoadEvent* event);
/// True for a schedule or a dynamic-pair group.
bool IsGroupEvent(const LoadEvent* event);
/// The events a group runs: a schedule's children, a dynamic-pair group's paired events.
LoadEventList& GroupMembers(LoadEvent* event);
