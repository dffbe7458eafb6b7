/*
 * Converts a growth plan between its record form, with one packed flag word, and separate observed
 * values that controls can bind to. SetPlan unpacks the flag word first and then copies in the
 * limits whose criteria ended up on; GetPlan packs the same criteria back into a new word.
 * SetBuiltState gives the starting criteria, which a plan with flag word 0 leaves standing, so
 * where they matter it has to run before SetPlan. A separate lookup gives the wording of the step
 * group from an extension type.
 */
#include "gui/growth_plan/models/growth_plan_values.hpp"

#include "records/growth/growth_params.hpp"

namespace KelGrowth {

namespace {

// The bit for the completed schedule. SetPlan and GetPlan must use the same constant, or the
// criterion would not survive a round trip.
constexpr int kCompletedSchedule = 0x1;

}  // namespace

// Leaves the step fields and the user steps as they are, so those need SetPlan or the controls to
// fill them.
void GrowthPlanValues::SetBuiltState()
{
    completedSchedule.Set(true);
    criticalK.Set(true);
    thresholdK.Set(true);
    maxStepsOn.Set(false);
    maxCyclesOn.Set(false);
    maxTimeOn.Set(false);
    maxDepthOn.Set(false);
    extensionFailure.Set(false);
    cyclesLimit.Set(0.0);
    timeLimit.Set(0.0);
    depthLimit.Set(0.0);
}

void GrowthPlanValues::SetPlan(const GrowthPlan& plan)
{
    numSteps.Set(plan.numSteps);
    stepPlan.Set(plan.stepType);
    constantStep.Set(plan.constStepSize);
    firstStep.Set(plan.linStepStart);
    stepChange.Set(plan.linStepInc);
    userSteps = plan.userSteps;

    const int flags = plan.checkFlags;
    // With flag word 0 the criteria keep whatever they held before: the built state on a new page,
    // or the previous plan's criteria if one was loaded earlier.
    if (flags != 0) {
        completedSchedule.Set((flags & kCompletedSchedule) != 0);
        criticalK.Set((flags & GrowthPlan::kCheckKc) != 0);
        thresholdK.Set((flags & GrowthPlan::kCheckDKth) != 0);
        maxStepsOn.Set((flags & GrowthPlan::kMaxSteps) != 0);
        maxCyclesOn.Set((flags & GrowthPlan::kMaxCycles) != 0);
        maxTimeOn.Set((flags & GrowthPlan::kMaxTime) != 0);
        maxDepthOn.Set((flags & GrowthPlan::kMaxDepth) != 0);
        // The constant covers two bits, so the test is for any overlap, not equality: 0x0020 alone
        // turns the criterion on, and GetPlan then writes back 0x1020.
        extensionFailure.Set((flags & GrowthPlan::kCheckGrowthFail) != 0);
    }
    // Reads the criteria as they stand now, so this must follow the unpacking above. A limit whose
    // criterion is off keeps its earlier value.
    if (maxCyclesOn.Get()) cyclesLimit.Set(plan.maximumCycles);
    if (maxTimeOn.Get()) timeLimit.Set(plan.maximumTime);
    if (maxDepthOn.Get()) depthLimit.Set(plan.maximumDepth);
}

void GrowthPlanValues::GetPlan(GrowthPlan& plan) const
{
    plan.numSteps = numSteps.Get();
    plan.stepType = stepPlan.Get();
    plan.constStepSize = constantStep.Get();
    plan.linStepStart = firstStep.Get();
    plan.linStepInc = stepChange.Get();
    plan.userSteps = userSteps;

    // Starts from 0 and not from plan.checkFlags, so a criterion that was turned off loses its
    // bit.
    int flags = 0;
    if (completedSchedule.Get()) flags |= kCompletedSchedule;
    if (criticalK.Get()) flags |= GrowthPlan::kCheckKc;
    if (thresholdK.Get()) flags |= GrowthPlan::kCheckDKth;
    if (maxStepsOn.Get()) flags |= GrowthPlan::kMaxSteps;
    if (maxCyclesOn.Get()) flags |= GrowthPlan::kMaxCycles;
    if (maxTimeOn.Get()) flags |= GrowthPlan::kMaxTime;
    if (maxDepthOn.Get()) flags |= GrowthPlan::kMaxDepth;
    if (extensionFailure.Get()) flags |= GrowthPlan::kCheckGrowthFail;
    plan.checkFlags = flags;

    if (maxCyclesOn.Get()) plan.maximumCycles = cyclesLimit.Get();
    if (maxTimeOn.Get()) plan.maximumTime = timeLimit.Get();
    if (maxDepthOn.Get()) plan.maximumDepth = depthLimit.Get();
    // Compares with the numSteps written above. With 7 steps a maximum of 0 becomes 7, while 12
    // stays 12.
    if (maxStepsOn.Get() && plan.numSteps > plan.maximumSteps) plan.maximumSteps = plan.numSteps;
}

bool GrowthPlanValues::IsValid() const { return !(stepPlan.Get() == kUserSteps && userSteps.Count() == 0); }

void GrowthPlanValues::TakeUserSteps(const KTools::List<double>& steps)
{
    userSteps = steps;
    // Keeps the step count in line with the list, also for an empty list, which gives 0.
    numSteps.Set(steps.Count());
}

StepGroupTexts StepGroupTextsFor(int extensionType)
{
    // The texts are filled by position, so their order must follow the fields of StepGroupTexts.
    switch (extensionType) {
    case GrowthParams::ExtensionType::DIST:
        return {"Specified crack growth steps", "Constant crack growth increments", "Crack growth step size = ",
                "Linearly increasing/decreasing crack growth increments", "First crack growth step size = ",
                "Change in step size at each step = ", "User defined crack growth increments"};
    case GrowthParams::ExtensionType::CYCLES:
        return {"Specified cycles crack growth steps", "Constant cycle count increments", "Cycle count for each step = ",
                "Linearly increasing/decreasing cycle count increments", "First step cycle count = ",
                "Change in cycle count at each step = ", "User specified cycle counts for each step"};
    case GrowthParams::ExtensionType::TIME:
        return {"Specified time crack growth steps", "Constant elapsed time crack increments",
                "Elapsed time for each step = ", "Linearly increasing/decreasing time increments",
                "first elapsed time = ", "Change in elapsed time at each step = ",
                "User specified elapsed time for each step"};
    case GrowthParams::ExtensionType::PASSES:
        return {"Specified schedule passes crack growth steps", "Constant number of passes increments",
                "Number of passes for each step = ", "Linearly increasing/decreasing pass increments",
                "First number of passes = ", "Change in number of passes at each step = ",
                "User specified number of passes for each step"};
    default:
        break;
    }
    return {};
}

}  // namespace KelGrowth
