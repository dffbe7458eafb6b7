#pragma once
// The parameter groups that say how far a crack grows per step and when a growth run stops:
// GrowthPlanMixin, the plan of an automatic growth run (the number of steps, how the step size
// is chosen, the limits and checks that end the run), and GrowthVariablesMixin, the variables
// of one growth step (extension by distance, cycles, time or passes, the start cycle and time,
// per-front multipliers, two older spellings of the median step). Each is embedded by value in
// its command, whose records live as long as it.
#include <ostream>

#include "fracture/front_fit/growth_plan.hpp"
#include "kcl/language/kcl_command.hpp"
#include "ktools/base/string.hpp"
#include "records/base/section_text.hpp"
#include "records/growth/growth_variables.hpp"

/// A step type text that is none of "SCONST", "LINEAR", "SUSER", "COMPUTED": the plan's format
/// error, which also names the parameter and its text ("step_type: linear") as a parameter error
/// of the command, so that the playback reports what was refused and stops with status 3.
class GrowthPlanWordError : public GrowthPlan::FormatException, public SectionText::SectionReadError {
public:
    GrowthPlanWordError(const char* parameter, const KTools::String& word);
    const char* what() const noexcept override { return SectionText::SectionReadError::what(); }
};

class GrowthPlanMixin {
public:
    /// Appends the 15 descriptors, from "num_steps" to "check_HCF_threshold".
    void AddParams(KclDirective& command);
    void BindParams(KclCommand& command);
    /// Completes the plan: the step type's code, the maximum steps, the check flags rebuilt and
    /// the HCF threshold appended when that check is on. An unknown step type throws
    /// GrowthPlanWordError (a GrowthPlan::FormatException); an empty one keeps the plan's code.
    void Apply();
    /// Every line of the plan, as the values were supplied.
    void Echo(std::ostream& out) const;

    KTools::String stepType;
    int maxCrackSteps = -1;  ///< kept, not used further
    bool checkGrowthFail = false;
    bool checkKc = false;
    bool checkDKth = false;
    int checkHcfThreshold = -1;  ///< -1: the HCF threshold check is off
    GrowthPlan record;           ///< what the core's automatic growth takes

private:
    GrowthPlan built_;  ///< the plan's values when the group was made: the defaults
};

class GrowthVariablesMixin {
public:
    /// Appends the 11 descriptors, from "median_step" to "const_cycles_step".
    void AddParams(KclDirective& command);
    void BindParams(KclCommand& command);
    /// The step size from the older spellings: the median step when no distance step is given,
    /// the constant median and cycles steps when the record's steps are not positive.
    void Apply();
    /// Every line of the variables; the distance step shows the median step that Apply will
    /// take for it.
    void Echo(std::ostream& out) const;

    GrowthVariables record;  ///< what the core receives
    double constMedianStep = 0.0;
    double constCyclesStep = 0.0;
    double medianStep = 0.0;
};
