/*
 * Decides which commands are available and which plots can be exported, from fixed tables. Each
 * command row names a rule, and RuleHolds tests that rule against the current state, so
 * availability changes with the state while the table stays constant. The plot numbers in the
 * export list also occur in the command table, so the two must be changed together.
 */
#include "viewer/models/command_rules.hpp"

#include <cstring>

namespace Viewer {

bool RuleHolds(CommandRule rule, const CommandState& state)
{
    // With one crack and no search done, kLoaded and kNotYetSearched hold but kSeveral and
    // kSearched do not. Once damagingFound is set, kNotYetSearched gives way to kSearched, so the
    // two never hold together.
    switch (rule) {
    case CommandRule::kAlways: return true;
    case CommandRule::kNever: return false;
    case CommandRule::kLoaded: return state.cracks > 0;
    case CommandRule::kSeveral: return state.cracks > 1;
    // With nothing loaded there is nothing to search: the item would run and do nothing.
    case CommandRule::kNotYetSearched: return state.cracks > 0 && !state.damagingFound;
    case CommandRule::kSearched: return state.damagingFound;
    }
    // Reached only by a value that matches no case; such a rule counts as not holding.
    return false;
}

const KTools::List<CommandEntry>& CommandTable()
{
    using R = CommandRule;
    // Built once, on the first call, and kept until the program ends, so references to it stay
    // valid. The two names in a row can differ, as in the CmdPlotKequiv row; -1 stands in rows
    // without a number, and the other numbers are unique.
    static const KTools::List<CommandEntry> table = {
        {"CmdWorkingDir", "CmdWorkingDir", R::kAlways, -1},
        {"CmdCrackFile", "CmdCrackFile", R::kAlways, -1},
        {"CmdMeshFile", "CmdMeshFile", R::kAlways, -1},
        {"CmdOnOff", "CmdOnOff", R::kSeveral, -1},
        {"CmdExportImage", "CmdExportImage", R::kAlways, -1},
        {"CmdExportAll", "CmdExportAll", R::kAlways, -1},
        {"CmdPlotGrowthType", "CmdPlotGrowthType", R::kLoaded, 3},
        {"CmdPlotKequiv", "CmdPlotEquiv", R::kLoaded, 1},
        {"CmdPlotKequivNorm", "CmdPlotEquivNorm", R::kNever, 2},
        {"CmdPlotLifeNorm", "CmdPlotLifeNorm", R::kNever, 4},
        {"CmdPlotNumPasses", "CmdNumPasses", R::kLoaded, 7},
        {"CmdPlotStepNum", "CmdPlotStepNum", R::kLoaded, 8},
        {"CmdPlotExtRate", "CmdExtRate", R::kLoaded, 9},
        {"CmdPlotSolid", "CmdPlotSolid", R::kLoaded, 0},
        {"CmdAssessment", "CmdAssessment", R::kLoaded, 10},
        {"CmdCallouts", "CmdCallouts", R::kAlways, -1},
        {"CmdPlotOptions", "CmdPlotOptions", R::kAlways, -1},
        {"CmdBoundaryOptions", "CmdBoundaryOptions", R::kAlways, -1},
        {"CmdAssessmentOptions", "CmdAssessmentOptions", R::kAlways, -1},
        {"CmdPreferences", "CmdPreferences", R::kAlways, -1},
        {"CmdThresholds", "CmdThresholds", R::kAlways, -1},
        {"CmdFindDamaging", "CmdFindDamaging", R::kNotYetSearched, -1},
        {"CmdLCFMax", "CmdLCFMax", R::kSearched, 13},
        {"CmdHCFMax", "CmdHCFMax", R::kSearched, 14},
        {"CmdLCFRatio", "CmdLCFRatio", R::kSearched, 11},
        {"CmdHCFRatio", "CmdHCFRatio", R::kSearched, 12},
        {"CmdClose", "CmdClose", R::kAlways, -1},
        {"CmdQuit", "CmdQuit", R::kAlways, -1},
    };
    return table;
}

// Compares the whole key, case included, and returns a pointer into the static table that the
// caller must not delete, or null when no row matches.
const CommandEntry* FindCommand(const KTools::String& key)
{
    for (const CommandEntry& entry : CommandTable())
        if (std::strcmp(entry.key, key.CStr()) == 0) return &entry;
    return nullptr;
}

KTools::List<ExportListItem> ExportList()
{
    return {{1, "maxK"},   {3, "percentHCF"}, {7, "flights"},      {8, "step"},         {9, "rate"},
            {13, "damageLCF"}, {14, "damageHCF"}, {11, "LCFthreshold"}, {12, "HCFthreshold"}};
}

}  // namespace Viewer
