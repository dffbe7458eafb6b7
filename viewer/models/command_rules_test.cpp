/*
 * Checks the command table, the availability rules and the export list against values written out
 * by hand. Menu tests go through Available, which looks a key up and applies its rule to a made-up
 * state, so they cover the table and the rules together. The first test feeds the rules directly,
 * and the last two read the table and the export list as data. No display or loaded crack is
 * needed, since a state is just a count and a flag.
 */
#include "viewer/models/command_rules.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

using Viewer::CommandRule;
using Viewer::CommandState;

namespace {

// An unknown key records a failure and also returns false, so a misspelt key cannot slip through
// an EXPECT_FALSE unnoticed.
bool Available(const char* key, int cracks, bool searched)
{
    const Viewer::CommandEntry* entry = Viewer::FindCommand(key);
    EXPECT_NE(entry, nullptr) << key;
    return entry != nullptr && Viewer::RuleHolds(entry->rule, CommandState{cracks, searched});
}

}  // namespace

TEST(LumaraCommandRules, EachRuleByHand)
{
    struct Case {
        CommandRule rule;
        int cracks;
        bool searched;
        bool holds;
    };
    // Counts sit on both sides of each limit: kLoaded turns between 0 and 1, kSeveral between 1
    // and 2. The last row shows that kSearched looks at the flag alone and holds even with 0
    // cracks.
    const Case cases[] = {
        {CommandRule::kAlways, 0, false, true},          {CommandRule::kNever, 3, true, false},
        {CommandRule::kLoaded, 0, false, false},         {CommandRule::kLoaded, 1, false, true},
        {CommandRule::kSeveral, 1, false, false},        {CommandRule::kSeveral, 2, false, true},
        {CommandRule::kNotYetSearched, 2, false, true},  {CommandRule::kNotYetSearched, 2, true, false},
        {CommandRule::kNotYetSearched, 1, false, true},  {CommandRule::kNotYetSearched, 0, false, false},
        {CommandRule::kSearched, 2, false, false},       {CommandRule::kSearched, 0, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Viewer::RuleHolds(c.rule, CommandState{c.cracks, c.searched}), c.holds)
            << static_cast<int>(c.rule) << " " << c.cracks << " " << c.searched;
}

TEST(LumaraCommandRules, MenuItemsWithoutACrack)
{
    // The seven plot items of the Plot menu.
    for (const char* key : {"CmdPlotSolid", "CmdPlotKequiv", "CmdPlotGrowthType", "CmdPlotNumPasses",
                            "CmdPlotStepNum", "CmdPlotExtRate", "CmdAssessment"}) {
        EXPECT_FALSE(Available(key, 0, false)) << key;
        EXPECT_TRUE(Available(key, 1, false)) << key;
    }
    // Its four option items, the callouts and the preferences.
    for (const char* key : {"CmdPlotOptions", "CmdThresholds", "CmdBoundaryOptions", "CmdAssessmentOptions",
                            "CmdCallouts", "CmdPreferences"})
        EXPECT_TRUE(Available(key, 0, false)) << key;
    EXPECT_FALSE(Available("CmdOnOff", 1, false));
    EXPECT_TRUE(Available("CmdOnOff", 2, false));
    // The two plots without a menu item never run.
    EXPECT_FALSE(Available("CmdPlotKequivNorm", 2, true));
    // With two cracks and a finished search, kLoaded, kSeveral and kSearched would all hold, so
    // false here rules those rules out for this command.
    EXPECT_FALSE(Available("CmdPlotLifeNorm", 2, true));
}

TEST(LumaraCommandRules, DamageMenuTurnsOverWithTheSearch)
{
    EXPECT_TRUE(Available("CmdFindDamaging", 2, false));
    EXPECT_FALSE(Available("CmdFindDamaging", 2, true));
    EXPECT_FALSE(Available("CmdFindDamaging", 0, false));  // nothing loaded, nothing to search
    // The crack count stays at 2 in both checks, so the flag alone must switch these four commands
    // on.
    for (const char* key : {"CmdLCFMax", "CmdHCFMax", "CmdLCFRatio", "CmdHCFRatio"}) {
        EXPECT_FALSE(Available(key, 2, false)) << key;
        EXPECT_TRUE(Available(key, 2, true)) << key;
    }
}

TEST(LumaraCommandRules, TableKeysNamesAndQuantities)
{
    const auto& table = Viewer::CommandTable();
    // ASSERT leaves the test on a wrong count, which keeps table[27] below from reading past a
    // shorter table.
    ASSERT_EQ(table.Count(), 28);
    std::set<std::string> keys;
    // Keys are compared as text in a set; insert reports false in second for a repeated key, so
    // each duplicate is named.
    for (const Viewer::CommandEntry& e : table) EXPECT_TRUE(keys.insert(e.key).second) << e.key;
    EXPECT_STREQ(table[0].key, "CmdWorkingDir");
    EXPECT_STREQ(table[27].key, "CmdQuit");
    // Three commands have own names other than their keys.
    EXPECT_STREQ(Viewer::FindCommand("CmdPlotKequiv")->ownName, "CmdPlotEquiv");
    EXPECT_STREQ(Viewer::FindCommand("CmdPlotNumPasses")->ownName, "CmdNumPasses");
    EXPECT_STREQ(Viewer::FindCommand("CmdPlotExtRate")->ownName, "CmdExtRate");
    const std::pair<const char*, int> quantities[] = {
        {"CmdPlotSolid", 0}, {"CmdPlotKequiv", 1}, {"CmdPlotKequivNorm", 2}, {"CmdPlotGrowthType", 3},
        {"CmdPlotLifeNorm", 4}, {"CmdPlotNumPasses", 7}, {"CmdPlotStepNum", 8}, {"CmdPlotExtRate", 9},
        {"CmdAssessment", 10}, {"CmdLCFRatio", 11}, {"CmdHCFRatio", 12}, {"CmdLCFMax", 13}, {"CmdHCFMax", 14},
        {"CmdClose", -1}, {"CmdFindDamaging", -1}};
    for (const auto& [key, quantity] : quantities) EXPECT_EQ(Viewer::FindCommand(key)->plotQuantity, quantity) << key;
    EXPECT_EQ(Viewer::FindCommand("CmdNope"), nullptr);
}

TEST(LumaraCommandRules, ExportListInOrder)
{
    const auto list = Viewer::ExportList();
    // The order is not ascending: 13 and 14 come before 11 and 12, so sorting the list by quantity
    // would fail here.
    const std::pair<int, const char*> expected[] = {{1, "maxK"},      {3, "percentHCF"}, {7, "flights"},
                                                    {8, "step"},      {9, "rate"},       {13, "damageLCF"},
                                                    {14, "damageHCF"}, {11, "LCFthreshold"}, {12, "HCFthreshold"}};
    ASSERT_EQ(list.Count(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(list[i].quantity, expected[i].first);
        EXPECT_STREQ(list[i].key.CStr(), expected[i].second);
    }
}
