/*
 * Passes a finished read to the caller's container, with an emptiness test over ten tables
 * choosing between move and merge.
 */
#include "translators/results/results_hand_over.hpp"

#include <utility>

bool ResultsEmpty(const KTools::FemResults& r)
{
    return r.nodalResults.Count() == 0 && r.elemResults.Count() == 0 && r.nodalTypes.Count() == 0 &&
           r.elemTypes.Count() == 0 && r.uniformTemps.Count() == 0 && r.tempRefs.Count() == 0 &&
           r.noDispSteps.Count() == 0 && r.lastSubsteps.Count() == 0 && r.firstSubsteps.Count() == 0 &&
           r.stepTimes.Count() == 0;
}

void HandOverResults(KTools::FemResults& own, KTools::FemResults& target)
{
    // Without this, a filled container handed to itself would be merged into itself.
    if (&own == &target) return;
    if (ResultsEmpty(target))
        target = std::move(own);
    else
        target.Merge(own);
}
