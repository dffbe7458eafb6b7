/*
 * Defines the tables for the growth plan and for the size of each growth step. Values flow two
 * ways through a row: a statement writes the bound field of the argument record, and the echo
 * label, value getter and recording mode describe how the value is read back from the finished
 * plan or variables. Plan rows may also carry a condition that tells whether the row matters for a
 * given plan. The row enums give the array sizes, so rows and enumerators have to keep the same
 * order.
 */
#include "core/params/growth_plan_params.hpp"

namespace KParams {

namespace {

using U = UnitKind;

// The codes come from the plan's own enumerators, so renumbering those needs no change here.
constexpr WordCode kStepTypes[] = {{GrowthPlan::SCONST, "SCONST"},
                                   {GrowthPlan::LINEAR, "LINEAR"},
                                   {GrowthPlan::SUSER, "SUSER"},
                                   {GrowthPlan::COMPUTED, "COMPUTED"}};

using PA = GrowthPlanArgs;
using GP = GrowthPlan;
using SA = GrowthStepArgs;
using GV = GrowthVariables;
using R = Recording;
using Steps = const KTools::List<double>&;

// The condition of a check or limit: its flag set in the plan's check flags.
template <int kFlag>
bool Flag(const GrowthPlan& p)
{
    // Comparing with the mask, and not with zero, demands every bit of it: for a mask of 6, flags
    // of 4 give 4 and fail, while flags of 7 give 6 and pass. The flag is a template argument
    // because a plain function pointer has nowhere to carry it; each flag gets a function of its
    // own.
    return (p.checkFlags & kFlag) == kFlag;
}

}  // namespace

// The step_type row needs this table in both directions, since the statement holds a word and the
// plan holds an int code.
const WordTable kStepTypeWords{kStepTypes};

// Step sizes depend on the step type. For a LINEAR plan the conditions of lin_step_start and
// lin_step_inc hold, while those of const_step_size and user_step fail; for COMPUTED all four
// fail. The limits depend on the check flags instead, because a number such as maximum_cycles does
// not show by itself whether the limit is in force.
const GrowthPlanParam* GrowthPlanTable()
{
    // A row that ends early has its remaining members empty, so num_steps and step_type carry no
    // condition. The three plain checks have an empty getter, as their whole state is the flag.
    // The unary plus turns a captureless lambda into an ordinary function pointer, the same kind
    // of value as Flag<...>. In the threshold getter the count is tested first: three entries read
    // index 2, but an empty list would read index -1, so it yields 0.
    static const GrowthPlanParam kRows[kGrowthPlanRowCount] = {
        {"num_steps", "the number of growth steps", U::None,
         KEL_PARAM_FIELD(PA, record.numSteps), nullptr, "    num_steps           : ",
         KEL_PARAM_VALUE(GP, int, numSteps), R::Changed},
        {"step_type", "how the size of each growth step is chosen", U::None,
         KEL_PARAM_FIELD(PA, stepType), &kStepTypeWords, "    step_type           : ",
         KEL_PARAM_VALUE(GP, int, stepType), R::Changed},
        {"const_step_size", "the size of a constant growth step", U::Length,
         KEL_PARAM_FIELD(PA, record.constStepSize), nullptr, "    const_step_size     : ",
         KEL_PARAM_VALUE(GP, double, constStepSize), R::Changed,
         +[](const GP& p) { return p.stepType == GP::SCONST; }},
        {"lin_step_start", "the first step size of linearly growing steps", U::Length,
         KEL_PARAM_FIELD(PA, record.linStepStart), nullptr, "    lin_step_start      : ",
         KEL_PARAM_VALUE(GP, double, linStepStart), R::Changed,
         +[](const GP& p) { return p.stepType == GP::LINEAR; }},
        {"lin_step_inc", "the step size increment of linearly growing steps", U::Length,
         KEL_PARAM_FIELD(PA, record.linStepInc), nullptr, "    lin_step_inc        : ",
         KEL_PARAM_VALUE(GP, double, linStepInc), R::Changed,
         +[](const GP& p) { return p.stepType == GP::LINEAR; }},
        {"user_step", "the step sizes given one per step", U::Length,
         KEL_PARAM_FIELD(PA, record.userSteps), nullptr, "    user_step           : ",
         KEL_PARAM_VALUE(GP, Steps, userSteps), R::Changed,
         +[](const GP& p) { return p.stepType == GP::SUSER; }},
        {"max_crack_steps", "the largest number of growth steps", U::None,
         KEL_PARAM_FIELD(PA, maxCrackSteps), nullptr, nullptr, {}, R::Never},
        {"check_growth_fail", "stop when the crack growth fails", U::None,
         KEL_PARAM_FIELD(PA, checkGrowthFail), nullptr, "    check_growth_fail   : ", {},
         R::Always,
         Flag<GP::kCheckGrowthFail>},
        {"check_Kc", "stop when a stress intensity reaches the toughness", U::None,
         KEL_PARAM_FIELD(PA, checkKc), nullptr, "    check_Kc            : ", {}, R::Always,
         Flag<GP::kCheckKc>},
        {"check_DKth", "stop when the stress intensity range falls below the threshold", U::None,
         KEL_PARAM_FIELD(PA, checkDKth), nullptr, "    check_DKth          : ", {}, R::Always,
         Flag<GP::kCheckDKth>},
        {"maximum_steps", "stop after this many steps", U::None,
         KEL_PARAM_FIELD(PA, record.maximumSteps), nullptr, "    maximum_steps       : ",
         KEL_PARAM_VALUE(GP, int, maximumSteps), R::Always,
         Flag<GP::kMaxSteps>},
        {"maximum_cycles", "stop after this many cycles", U::None,
         KEL_PARAM_FIELD(PA, record.maximumCycles), nullptr, "    maximum_cycles      : ",
         KEL_PARAM_VALUE(GP, double, maximumCycles), R::Always,
         Flag<GP::kMaxCycles>},
        {"maximum_time", "stop after this much time", U::None,
         KEL_PARAM_FIELD(PA, record.maximumTime), nullptr, "    maximum_time        : ",
         KEL_PARAM_VALUE(GP, double, maximumTime), R::Always,
         Flag<GP::kMaxTime>},
        {"maximum_depth", "stop at this crack depth", U::Length,
         KEL_PARAM_FIELD(PA, record.maximumDepth), nullptr, "    maximum_depth       : ",
         KEL_PARAM_VALUE(GP, double, maximumDepth), R::Always,
         Flag<GP::kMaxDepth>},
        // Every statement that checks the threshold appends its value to the plan's list: the last
        // entry is the statement's own, and playing the statements again builds the same list.
        {"check_HCF_threshold", "stop at the high-cycle fatigue threshold", U::None,
         KEL_PARAM_FIELD(PA, checkHcfThreshold), nullptr, "    check_HCF_threshold : ",
         +[](const GP& p) { return p.hcfThresholds.Count() > 0 ? p.hcfThresholds[p.hcfThresholds.Count() - 1] : 0; },
         R::Always,
         Flag<GP::kHcfThreshold>},
    };
    return kRows;
}

// The extension in dist_step has meaning only together with scale_node: 0.02 at 0.5 is the
// extension at the median, and 0.02 at 0.25 is the extension a quarter of the way along the front.
// That is why scale_node is marked R::Always while its neighbours are marked R::Changed.
const GrowthStepParam* GrowthStepTable()
{
    // Rows bound to record.* fields have a getter for the same member of the variables. The median
    // and constant-step rows write fields outside that record, and with no label, no getter and
    // R::Never they serve input only. The front_mult getter uses the Steps alias, a const
    // reference, so the list is not copied; its entries follow front order, so the second one
    // scales the second front.
    static const GrowthStepParam kRows[kGrowthStepRowCount] = {
        {"median_step", "the median extension of each step", U::Length,
         KEL_PARAM_FIELD(SA, medianStep), nullptr, nullptr, {}, R::Never},
        {"dist_step", "the extension of each step at the scale node's place on the front", U::Length,
         KEL_PARAM_FIELD(SA, record.dist_step), nullptr, "    dist_step       : ",
         KEL_PARAM_VALUE(GV, double, dist_step), R::Changed},
        {"scale_node", "where along the front dist_step is measured, as a fraction (0.5: the median)", U::None,
         KEL_PARAM_FIELD(SA, record.scale_node), nullptr, "    scale_node      : ",
         KEL_PARAM_VALUE(GV, double, scale_node), R::Always},
        {"cycles_step", "the cycles of each step", U::None,
         KEL_PARAM_FIELD(SA, record.cycles_step), nullptr, "    cycles_step     : ",
         KEL_PARAM_VALUE(GV, double, cycles_step), R::Changed},
        {"time_step", "the time of each step", U::None,
         KEL_PARAM_FIELD(SA, record.time_step), nullptr, "    time_step       : ",
         KEL_PARAM_VALUE(GV, double, time_step), R::Changed},
        {"passes_step", "the load schedule passes of each step", U::None,
         KEL_PARAM_FIELD(SA, record.passes_step), nullptr, "    passes_step     : ",
         KEL_PARAM_VALUE(GV, double, passes_step), R::Changed},
        {"start_cycle", "the cycle count growth starts at", U::None,
         KEL_PARAM_FIELD(SA, record.start_cycle), nullptr, "    start_cycle     : ",
         KEL_PARAM_VALUE(GV, double, start_cycle), R::Changed},
        {"start_time", "the time growth starts at", U::None,
         KEL_PARAM_FIELD(SA, record.start_time), nullptr, "    start_time      : ",
         KEL_PARAM_VALUE(GV, double, start_time), R::Changed},
        {"front_mult", "the extension multiplier of each crack front, in front order", U::None,
         KEL_PARAM_FIELD(SA, record.front_mult), nullptr, "    front_mult      : ",
         KEL_PARAM_VALUE(GV, Steps, front_mult), R::Changed},
        {"const_median_step", "a constant median extension per step", U::Length,
         KEL_PARAM_FIELD(SA, constMedianStep), nullptr, nullptr, {}, R::Never},
        {"const_cycles_step", "a constant number of cycles per step", U::None,
         KEL_PARAM_FIELD(SA, constCyclesStep), nullptr, nullptr, {}, R::Never},
    };
    // None of these rows sets a condition, so code that reads both tables has to accept an empty
    // one.
    return kRows;
}

}  // namespace KParams
