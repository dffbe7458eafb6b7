/*
 * Resets a growth plan to its defaults and turns step type names into their codes.
 */
#include "fracture/front_fit/growth_plan.hpp"

#include <cstring>

void GrowthPlan::SetDefaults()
{
    numSteps = 1;
    stepType = COMPUTED;
    constStepSize = 0.01;
    linStepStart = 1.0;
    linStepInc = 1.0;
    userSteps = KTools::List<double>();
    checkFlags = kDefaultChecks;
    maximumSteps = 0;
    maximumCycles = 0.0;
    maximumTime = 0.0;
    maximumDepth = 0.0;
    hcfThresholds = KTools::List<int>();
    lastValue = 5.0;
}

int GrowthPlan::StepTypeFromName(const KTools::String& name)
{
    static const char* const kNames[] = {"SCONST", "LINEAR", "SUSER", "COMPUTED"};
    // The array position is the code, so kNames has to keep the order of StepType; matching is
    // exact, case included.
    for (int code = 0; code < 4; ++code)
        if (std::strcmp(kNames[code], name.c_str()) == 0) return code;
    throw FormatException(name);
}
