/*
 * Turns the keywords of a command statement into a growth plan record and a growth step record.
 * AddParams and BindParams hand the same table and the same argument group to the parser helpers,
 * so a row added to a table reaches declaration, binding and, if it has a label, echo. Apply must
 * follow the binding, since it derives record fields from the bound values. Echo only reads, and
 * before Apply it prints the values as bound.
 */
#include "kcl/params/growth_plan_mixin.hpp"

using KTools::String;

namespace P = KParams;

// ----- GrowthPlanMixin -----

GrowthPlanWordError::GrowthPlanWordError(const char* parameter, const String& word, const P::WordTable* words)
    : GrowthPlan::FormatException(word, String::Format("%s: %s", parameter, word.CStr()).CStr()),
      KclUnknownWord(parameter, word, words)
{
}

void GrowthPlanMixin::AddParams(KclDirective& c)
{
    KclAddTableParams(c, P::GrowthPlanTable(), P::kGrowthPlanRowCount, static_cast<P::GrowthPlanArgs&>(*this));
}

void GrowthPlanMixin::BindParams(KclCommand& c)
{
    KclBindTableParams(c, P::GrowthPlanTable(), P::kGrowthPlanRowCount, static_cast<P::GrowthPlanArgs&>(*this));
}

void GrowthPlanMixin::Apply()
{
    GrowthPlan& p = record;
    if (!stepType.IsEmpty()) {
        const P::GrowthPlanParam& row = P::GrowthPlanTable()[P::kStepType];
        const P::WordCode* word = row.words->Find(stepType);
        if (word == nullptr) throw GrowthPlanWordError(row.keyword, stepType, row.words);
        p.stepType = word->code;
    }
    if (p.maximumSteps == 0 && p.numSteps > 0) p.maximumSteps = p.numSteps;
    // Starts from zero, so a flag left in the record by an earlier statement does not survive.
    int flags = 0;
    if (p.numSteps > 0) flags |= GrowthPlan::kMaxSteps;
    if (checkGrowthFail) flags |= GrowthPlan::kCheckGrowthFail;
    if (checkKc) flags |= GrowthPlan::kCheckKc;
    if (checkDKth) flags |= GrowthPlan::kCheckDKth;
    if (p.maximumCycles > 0.0) flags |= GrowthPlan::kMaxCycles;
    if (p.maximumTime > 0.0) flags |= GrowthPlan::kMaxTime;
    if (p.maximumDepth > 0.0) flags |= GrowthPlan::kMaxDepth;
    // Zero is a usable threshold and a negative value means no check. The list is appended to, so
    // a second Apply with the threshold still set adds a second entry.
    if (checkHcfThreshold >= 0) {
        flags |= GrowthPlan::kHcfThreshold;
        p.hcfThresholds.Append(checkHcfThreshold);
    }
    p.checkFlags = flags;
}

void GrowthPlanMixin::Echo(std::ostream& out) const
{
    const P::GrowthPlanArgs& args = *this;
    for (int i = 0; i < P::kGrowthPlanRowCount; ++i) {
        const P::GrowthPlanParam& row = P::GrowthPlanTable()[i];
        if (row.echoLabel != nullptr) KclEchoTableField(out, row.echoLabel, row.field, args);
    }
}

// ----- GrowthVariablesMixin -----

void GrowthVariablesMixin::AddParams(KclDirective& c)
{
    KclAddTableParams(c, P::GrowthStepTable(), P::kGrowthStepRowCount, static_cast<P::GrowthStepArgs&>(*this));
}

void GrowthVariablesMixin::BindParams(KclCommand& c)
{
    KclBindTableParams(c, P::GrowthStepTable(), P::kGrowthStepRowCount, static_cast<P::GrowthStepArgs&>(*this));
}

void GrowthVariablesMixin::Apply()
{
    GrowthVariables& v = record;
    // The test is for exactly zero, so a negative distance step skips the median step and falls to
    // the rule below: -1 with a constant median step of 0.05 ends as 0.05. Taking the median step
    // also overwrites a scale_node that was supplied.
    if (v.dist_step == 0.0 && medianStep != 0.0) {
        v.dist_step = medianStep;
        v.scale_node = 0.5;
    }
    if (v.dist_step <= 0.0 && constMedianStep > 0.0) v.dist_step = constMedianStep;
    if (v.cycles_step <= 0.0 && constCyclesStep > 0.0) v.cycles_step = constCyclesStep;
}

void GrowthVariablesMixin::Echo(std::ostream& out) const
{
    const P::GrowthStepArgs& args = *this;
    for (int i = 0; i < P::kGrowthStepRowCount; ++i) {
        const P::GrowthStepParam& row = P::GrowthStepTable()[i];
        if (row.echoLabel == nullptr) continue;
        // The distance step shows the median step that Apply will take for it.
        if (i == P::kDistStep && record.dist_step == 0.0 && medianStep != 0.0)
            out << row.echoLabel << medianStep << std::endl;
        else
            KclEchoTableField(out, row.echoLabel, row.field, args);
    }
}
