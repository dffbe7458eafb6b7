#pragma once
// The rules of the subcritical growth page, free of any toolkit: when the page is complete, the
// schedule and rate-model flags its refresh sets, when its warning icons show, and the one-line
// summaries of the schedule and of the rate model.
#include "gui/growth_params/models/life_tables/obs_life_params.hpp"
#include "ktools/base/string.hpp"

namespace LifeValues {

/// What the page needs to know of a schedule: present, every event complete (an empty root is
/// not), and whether a cyclic or a hold event is reached through nested schedules.
struct ScheduleState {
    bool present = false;
    bool complete = false;
    bool cyclic = false;
    bool hold = false;
    bool operator==(const ScheduleState&) const = default;
};
/// All false without a schedule.
ScheduleState StateOf(const FatigueLoadSchedule* schedule);

/// Sets hasSchedule, scheduleComplete, needCycleModel and needTimeModel from the schedule (in
/// that order), then hasCycleModel and hasTimeModel from the rate model, every observed value
/// through its Set.
void RefreshFlags(ObsLifeParams& params);

/// The four lowest unit fields of the code (length, stress, temperature, time) are all known.
bool UnitsKnown(int code);

/// A complete schedule, the da/dN and da/dt models it needs, set load interaction parameters
/// when that model is used, and known FE units.
bool PageValid(const ObsLifeParams& params);

/// The rate-model group's warning: no model at all, or a needed model missing.
bool ModelGroupWarning(const ObsLifeParams& params);
/// The "New model" button's warning: some model present, but a needed one missing.
bool NewModelWarning(const ObsLifeParams& params);

/// The one-line summary of a schedule for the schedule group's text field: the root's events as
/// they describe themselves, joined by "; ", then the root's repeat count ("Repeat count: N" or
/// "Repeat FOREVER", the schedule wizard's words). "(no events)" for an empty root; empty
/// without a schedule.
KTools::String ScheduleSummary(const FatigueLoadSchedule* schedule);

/// The stress-ratio correction's keyword: 0 "NONE", 1 "WALKER", 2 "CLOSURE", 3 "TABLE"; empty
/// for any other code.
KTools::String RatioCorrectionWord(int code);

/// The summary of the rate model with the file names it came from and the "NEED" notes. Without
/// a rate model only the notes.
KTools::String RateModelSummary(const ObsLifeParams& params);

}  // namespace LifeValues
