#pragma once
// Load-step records for the load schedule GUI's tests: one selection item, and a small map whose
// steps differ in their sub-steps so that every picker case shows.
#include "records/base/load_step_list.hpp"
#include "records/base/load_step_map.hpp"

namespace KelTest {

inline LoadStepList::LoadStepItem MakeItem(int step, int sub, double mult = 1.0)
{
    LoadStepList::LoadStepItem item;
    item.load_step = step;
    item.sub_step = sub;
    item.load_mult = mult;
    return item;
}

// Step 1 with sub-steps 1 to 5, step 2 with the one sub-step (-1, -1), step 3 with sub-steps 0 to 2.
inline LoadStepMap ThreeStepMap()
{
    LoadStepMap map;
    map.AddSubStep(1, 1);
    map.AddSubStep(1, 5);
    map.EnsureLoadSteps(2);
    map.AddSubStep(3, 0);
    map.AddSubStep(3, 2);
    return map;
}

}  // namespace KelTest
