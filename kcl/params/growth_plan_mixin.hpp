#pragma once
// The parameter groups that say how far a crack grows per step and when a growth run stops:
// GrowthPlanMixin, the plan of an automatic growth run (the number of steps, how the step size
// is chosen, the limits and checks that end the run), and GrowthVariablesMixin, the variables
// of one growth step (extension by distance, cycles, time or passes, the start cycle and time,
// per-front multipliers, two older spellings of the median step). Each is embedded by value in
// its command, whose records live as long as it.
#include <ostream>

#include "core/params/growth_plan_params.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "kcl/language/kcl_command.hpp"
#include "ktools/base/string.hpp"
#include "records/base/section_text.hpp"
#include "records/growth/growth_variables.hpp"

/// A step type text that is none of "SCONST", "LINEAR", "SUSER", "COMPUTED": the plan's format
/// error, which also names the parameter and its text ("step_type: linear") as a parameter error
/// of the command, so that the playback reports what was refused and stops with status 3. The
/// format error is itself a section read error: one std::exception base, caught by any handler.
class GrowthPlanWordError : public GrowthPlan::FormatException, public KclUnknownWord {
public:
    GrowthPlanWordError(const char* parameter, const KTools::String& word, const KParams::WordTable* words);
};

/// The growth plan (the growth plan table's rows and their fields).
class GrowthPlanMixin : public KParams::GrowthPlanArgs {
public:
    /// Appends the 15 descriptors of the plan table, in its order;
    /// the defaults are the group's values now, so it is called on a group just made.
    void AddParams(KclDirective& command);
    void BindParams(KclCommand& command);
    /// Completes the plan: the step type's code, the maximum steps, the check flags rebuilt and
    /// the HCF threshold appended when that check is on. An unknown step type throws
    /// GrowthPlanWordError (a GrowthPlan::FormatException); an empty one keeps the plan's code.
    void Apply();
    /// Every line of the plan, as the values were supplied.
    void Echo(std::ostream& out) const;
};

/// The growth step variables (the step table's rows and their fields).
class GrowthVariablesMixin : public KParams::GrowthStepArgs {
public:
    /// Appends the 11 descriptors of the step table, in its order.
    void AddParams(KclDirective& command);
    void BindParams(KclCommand& command);
    /// The step size from the older spellings: the median step when no distance step is given,
    /// the constant median and cycles steps when the record's steps are not positive.
    void Apply();
    /// Every line of the variables; the distance step shows the median step that Apply will
    /// take for it.
    void Echo(std::ostream& out) const;
};
