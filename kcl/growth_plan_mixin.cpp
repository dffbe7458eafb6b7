/*
 * Turns the growth keywords of a KCL statement into two records: a growth plan with its step rule
 * and stop limits, and the variables of a growth step. In each mixin AddParams declares a keyword
 * with its storage kind and default, and BindParams ties the same keyword to the field that
 * receives it, so the two lists must agree in spelling. Values that fit the record as given are
 * bound straight to it; those that need translating or ranking wait in members of the mixin. Apply
 * then works these into the record, and Echo prints the values without changing them.
 */
#include "kcl/growth_plan_mixin.hpp"

using KTools::String;

namespace {

using K = KclStorageKind;

}  // namespace

// ----- GrowthPlanMixin -----

GrowthPlanWordError::GrowthPlanWordError(const char* parameter, const String& word)
    : GrowthPlan::FormatException(word),
      SectionText::SectionReadError(String::Format("%s: %s", parameter, word.CStr()).CStr())
{
}

void GrowthPlanMixin::AddParams(KclDirective& c)
{
    // The step defaults are read from this plan, not repeated as literals, so they follow its
    // values.
    const GrowthPlan& d = built_;
    c.AddParameter({"num_steps", kKclNumber, false, K::Int, d.numSteps});
    c.AddParameter({"step_type", kKclString, false, K::EscapedString, ""});
    c.AddParameter({"const_step_size", kKclNumber, false, K::Double, d.constStepSize});
    c.AddParameter({"lin_step_start", kKclNumber, false, K::Double, d.linStepStart});
    c.AddParameter({"lin_step_inc", kKclNumber, false, K::Double, d.linStepInc});
    // A list default is passed as the address of the record's own list, the same one BindParams
    // binds.
    c.AddParameter({"user_step", kKclNumberList, false, K::DoubleList, &record.userSteps});
    c.AddParameter({"max_crack_steps", kKclNumber, false, K::Int, -1});
    c.AddParameter({"check_growth_fail", kKclBool, false, K::Bool, false});
    c.AddParameter({"check_Kc", kKclBool, false, K::Bool, false});
    c.AddParameter({"check_DKth", kKclBool, false, K::Bool, false});
    c.AddParameter({"maximum_steps", kKclNumber, false, K::Int, 0});
    c.AddParameter({"maximum_cycles", kKclNumber, false, K::Double, 0.0});
    c.AddParameter({"maximum_time", kKclNumber, false, K::Double, 0.0});
    c.AddParameter({"maximum_depth", kKclNumber, false, K::Double, 0.0});
    c.AddParameter({"check_HCF_threshold", kKclNumber, false, K::Int, -1});
}

void GrowthPlanMixin::BindParams(KclCommand& c)
{
    c.Bind("num_steps", record.numSteps);
    // Kept as a word because the record holds an integer code; Apply translates it.
    c.Bind("step_type", stepType);
    c.Bind("const_step_size", record.constStepSize);
    c.Bind("lin_step_start", record.linStepStart);
    c.Bind("lin_step_inc", record.linStepInc);
    c.Bind("user_step", record.userSteps);
    c.Bind("max_crack_steps", maxCrackSteps);
    c.Bind("check_growth_fail", checkGrowthFail);
    c.Bind("check_Kc", checkKc);
    c.Bind("check_DKth", checkDKth);
    c.Bind("maximum_steps", record.maximumSteps);
    c.Bind("maximum_cycles", record.maximumCycles);
    c.Bind("maximum_time", record.maximumTime);
    c.Bind("maximum_depth", record.maximumDepth);
    c.Bind("check_HCF_threshold", checkHcfThreshold);
}

// Completes the record from the bound values. A bad step_type throws before anything in the record
// is changed.
void GrowthPlanMixin::Apply()
{
    GrowthPlan& p = record;
    // An empty word leaves the step type already in the record.
    if (!stepType.IsEmpty()) {
        // A word's position is its stored code, so LINEAR gives 1 and COMPUTED gives 3; reordering
        // the words would change the meaning of the codes.
        constexpr const char* kWords[] = {"SCONST", "LINEAR", "SUSER", "COMPUTED"};
        int code = -1;
        for (int i = 0; i < 4; ++i)
            if (stepType == kWords[i]) code = i;
        // The error derives from both the plan's format exception and the section read error, so a
        // handler for either type catches it; the second carries the keyword in its text.
        if (code < 0) throw GrowthPlanWordError("step_type", stepType);
        p.stepType = code;
    }
    // An explicit maximum_steps wins: num_steps=5 alone gives a maximum of 5, while with
    // maximum_steps=8 it stays 8.
    if (p.maximumSteps == 0 && p.numSteps > 0) p.maximumSteps = p.numSteps;
    // The mask is built from zero and replaces the stored one, so check bits already in the record
    // do not survive.
    int flags = 0;
    if (p.numSteps > 0) flags |= GrowthPlan::kMaxSteps;
    if (checkGrowthFail) flags |= GrowthPlan::kCheckGrowthFail;
    if (checkKc) flags |= GrowthPlan::kCheckKc;
    if (checkDKth) flags |= GrowthPlan::kCheckDKth;
    // For the cycle, time and depth limits zero means no limit, and only a positive value sets the
    // bit.
    if (p.maximumCycles > 0.0) flags |= GrowthPlan::kMaxCycles;
    if (p.maximumTime > 0.0) flags |= GrowthPlan::kMaxTime;
    if (p.maximumDepth > 0.0) flags |= GrowthPlan::kMaxDepth;
    // Zero is a usable value here, so -1 stands for not given. The value is appended to the list,
    // not written over it.
    if (checkHcfThreshold >= 0) {
        flags |= GrowthPlan::kHcfThreshold;
        p.hcfThresholds.Append(checkHcfThreshold);
    }
    p.checkFlags = flags;
}

void GrowthPlanMixin::Echo(std::ostream& out) const
{
    const GrowthPlan& p = record;
    out << "    num_steps           : " << p.numSteps << std::endl;
    // Prints the word from the statement, not the code Apply stored.
    out << "    step_type           : " << stepType.CStr() << std::endl;
    out << "    const_step_size     : " << p.constStepSize << std::endl;
    out << "    lin_step_start      : " << p.linStepStart << std::endl;
    out << "    lin_step_inc        : " << p.linStepInc << std::endl;
    out << "    user_step           : ";
    WriteListValue(out, p.userSteps) << std::endl;
    out << "    check_growth_fail   : " << (checkGrowthFail ? 1 : 0) << std::endl;
    out << "    check_Kc            : " << (checkKc ? 1 : 0) << std::endl;
    out << "    check_DKth          : " << (checkDKth ? 1 : 0) << std::endl;
    out << "    maximum_steps       : " << p.maximumSteps << std::endl;
    out << "    maximum_cycles      : " << p.maximumCycles << std::endl;
    out << "    maximum_time        : " << p.maximumTime << std::endl;
    out << "    maximum_depth       : " << p.maximumDepth << std::endl;
    out << "    check_HCF_threshold : " << checkHcfThreshold << std::endl;
}

// ----- GrowthVariablesMixin -----

void GrowthVariablesMixin::AddParams(KclDirective& c)
{
    c.AddParameter({"median_step", kKclNumber, false, K::Double, 0.0});
    c.AddParameter({"dist_step", kKclNumber, false, K::Double, 0.0});
    c.AddParameter({"scale_node", kKclNumber, false, K::Double, 0.5});
    c.AddParameter({"cycles_step", kKclNumber, false, K::Double, 0.0});
    c.AddParameter({"time_step", kKclNumber, false, K::Double, 0.0});
    c.AddParameter({"passes_step", kKclNumber, false, K::Double, 0.0});
    c.AddParameter({"start_cycle", kKclNumber, false, K::Double, 0.0});
    c.AddParameter({"start_time", kKclNumber, false, K::Double, 0.0});
    c.AddParameter({"front_mult", kKclNumberList, false, K::DoubleList, &record.front_mult});
    c.AddParameter({"const_median_step", kKclNumber, false, K::Double, 0.0});
    c.AddParameter({"const_cycles_step", kKclNumber, false, K::Double, 0.0});
}

// The median and constant steps go to members because they are only substitutes, which Apply ranks
// against the record's own values.
void GrowthVariablesMixin::BindParams(KclCommand& c)
{
    c.Bind("median_step", medianStep);
    c.Bind("dist_step", record.dist_step);
    c.Bind("scale_node", record.scale_node);
    c.Bind("cycles_step", record.cycles_step);
    c.Bind("time_step", record.time_step);
    c.Bind("passes_step", record.passes_step);
    c.Bind("start_cycle", record.start_cycle);
    c.Bind("start_time", record.start_time);
    c.Bind("front_mult", record.front_mult);
    c.Bind("const_median_step", constMedianStep);
    c.Bind("const_cycles_step", constCyclesStep);
}

// Picks the step by rank: dist_step, then median_step, then const_median_step.
void GrowthVariablesMixin::Apply()
{
    GrowthVariables& v = record;
    // Taking median_step also resets scale_node: median_step=0.2 with scale_node=0.3 and no
    // dist_step ends as 0.2 at 0.5.
    if (v.dist_step == 0.0 && medianStep != 0.0) {
        v.dist_step = medianStep;
        v.scale_node = 0.5;
    }
    // Tested after median_step, so it applies only if the distance is still not positive;
    // scale_node keeps its value.
    if (v.dist_step <= 0.0 && constMedianStep > 0.0) v.dist_step = constMedianStep;
    if (v.cycles_step <= 0.0 && constCyclesStep > 0.0) v.cycles_step = constCyclesStep;
}

void GrowthVariablesMixin::Echo(std::ostream& out) const
{
    const GrowthVariables& v = record;
    // Repeats the median_step substitution of Apply on a local, since Echo is const, so the
    // distance shows even when Apply has not run yet.
    const double distStep = v.dist_step == 0.0 && medianStep != 0.0 ? medianStep : v.dist_step;
    out << "    dist_step       : " << distStep << std::endl;
    out << "    scale_node      : " << v.scale_node << std::endl;
    out << "    cycles_step     : " << v.cycles_step << std::endl;
    out << "    time_step       : " << v.time_step << std::endl;
    out << "    passes_step     : " << v.passes_step << std::endl;
    out << "    start_cycle     : " << v.start_cycle << std::endl;
    out << "    start_time      : " << v.start_time << std::endl;
    out << "    front_mult      : ";
    WriteListValue(out, v.front_mult) << std::endl;
}
