/*
 * Implements the save-as and step page rules as functions that share no state. StepOfRow reads the
 * list that CrackStepRows builds, so the two must agree on its newest-first order.
 */
#include "gui/model_io/models/save_as_rules.hpp"

#include <algorithm>

namespace SaveAsRules {

Companions CompanionsOf(int code)
{
    switch (code) {
    case 2: return {2, ".cdb", ".dtp"};
    case 4: return {4, ".inp", ".dtp"};
    case 8: return {8, ".bdf", ".pch"};
    case 16: return {16, ".i", ".dtp"};
    case 32: return {32, kOxboltModelExtension, kOxboltResultsExtension};
    default: return {2, KTools::String(), KTools::String()};
    }
}

StepRows CrackStepRows(int steps)
{
    StepRows rows;
    if (steps <= 0) {
        // The list gets an entry although no row is shown, so looking up a step still yields 0.
        rows.stepList.Append(0);
        rows.rowCount = 0;
        rows.visibleRows = 0;
        rows.enabled = true;
        return rows;
    }
    for (int step = steps - 1; step >= 0; --step) rows.stepList.Append(step);
    rows.rowCount = steps;
    rows.visibleRows = std::min(steps, 15);
    rows.enabled = steps != 1;
    return rows;
}

int StepOfRow(const KTools::List<int>& stepList, int row)
{
    // Must come first, because the fallback below reads stepList[0].
    if (stepList.Count() == 0) return 0;
    if (row < 0 || row >= stepList.Count()) return stepList[0];
    return stepList[row];
}

bool AllowsExtraFrontFile(const KTools::String& pattern) { return pattern == KTools::String(kStlPattern); }

}  // namespace SaveAsRules
