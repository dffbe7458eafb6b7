#pragma once
// The parameter tables of the growth plan (how many steps an automatic growth run takes, how the
// step size is chosen, the checks and limits that end it) and of the growth step variables (the
// extension of one step by distance, cycles, time or passes, where it starts, per-front
// multipliers, the older spellings of the median step). Per parameter a row gives its keyword,
// the field a statement writes (its type follows from the field), the word table, the echo label
// and what the session record writes of it; the parser's descriptors and bindings, the echo and
// the recorder read these rows in row order. A parameter not given in a statement takes the
// value its field has in a newly made argument record; a list keeps what its field holds.
#include "core/params/param_table.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "records/growth/growth_variables.hpp"

namespace KParams {

/// The plan values one statement gives; `record` is what the core's automatic growth takes.
struct GrowthPlanArgs {
    KTools::String stepType;
    int maxCrackSteps = -1;  ///< kept, not used further
    bool checkGrowthFail = false;
    bool checkKc = false;
    bool checkDKth = false;
    int checkHcfThreshold = -1;  ///< -1: the HCF threshold check is off
    GrowthPlan record;
};

/// The step values one statement gives; `record` is what the core receives.
struct GrowthStepArgs {
    GrowthVariables record;
    double constMedianStep = 0.0;
    double constCyclesStep = 0.0;
    double medianStep = 0.0;
};

using GrowthPlanParam = TableParam<GrowthPlanArgs, GrowthPlan>;
using GrowthStepParam = TableParam<GrowthStepArgs, GrowthVariables>;

enum GrowthPlanRow : int {
    kNumSteps, kStepType, kConstStepSize, kLinStepStart, kLinStepInc, kUserStep, kMaxCrackSteps,
    kCheckGrowthFail, kCheckKc, kCheckDKth, kMaximumSteps, kMaximumCycles, kMaximumTime, kMaximumDepth,
    kCheckHcfThreshold,
    kGrowthPlanRowCount
};

enum GrowthStepRow : int {
    kMedianStep, kDistStep, kScaleNode, kCyclesStep, kTimeStep, kPassesStep, kStartCycle, kStartTime,
    kFrontMult, kConstMedianStep, kConstCyclesStep,
    kGrowthStepRowCount
};

/// The 15 plan rows and the 11 step rows, in the order of the descriptors and of the record.
const GrowthPlanParam* GrowthPlanTable();
const GrowthStepParam* GrowthStepTable();

/// The step type words (GrowthPlan::StepType).
extern const WordTable kStepTypeWords;

}  // namespace KParams
