// The save-as and step page rules against the tables the pages are defined with, written out
// here: the companion extensions of each analysis code (and the fallback to ANSYS), the rows of
// the crack step page for no, one, five and twenty steps, and the one pattern that allows an
// extra crack front file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/model_io/models/save_as_rules.hpp"

namespace {

using KTools::String;

// Each case gives the code passed in, the code expected back and the two extensions. Codes such as
// 6, which is 2 and 4 combined, are not split up but fall to the default like 0 or -1.
TEST(SaveAsRules, CompanionExtensionsFollowTheCode)
{
    const struct {
        int code;
        int saved;
        const char* model;
        const char* results;
    } cases[] = {
        {2, 2, ".cdb", ".dtp"}, {4, 4, ".inp", ".dtp"}, {8, 8, ".bdf", ".pch"}, {16, 16, ".i", ".dtp"},
        {32, 32, ".h5", ".h5m"}, {-1, 2, "", ""},       {0, 2, "", ""},         {1, 2, "", ""},
        {64, 2, "", ""},         {6, 2, "", ""},
    };
    for (const auto& c : cases) {
        const SaveAsRules::Companions got = SaveAsRules::CompanionsOf(c.code);
        // The input code is streamed into each check because the loop sets no trace, and without
        // it a failure would not tell which case it came from.
        EXPECT_EQ(got.code, c.saved) << c.code;
        EXPECT_EQ(std::string(got.modelExtension.CStr()), c.model) << c.code;
        EXPECT_EQ(std::string(got.resultsExtension.CStr()), c.results) << c.code;
    }
}

// Copies the step list into a standard vector, so a case can compare order and length in one
// check.
std::vector<int> Steps(const SaveAsRules::StepRows& rows)
{
    std::vector<int> out;
    for (int i = 0; i < rows.stepList.Count(); ++i) out.push_back(rows.stepList[i]);
    return out;
}

TEST(SaveAsRules, CrackStepRowsRunFromTheNewestStep)
{
    // With 0 or -3 steps the list still holds one 0 while both row counts are 0, so the list's
    // length is not always the row count. Only the case with exactly one step is disabled. Fifteen
    // steps is the largest count at which all rows are visible.
    const struct {
        int steps;
        std::vector<int> list;
        int rows;
        int visible;
        bool enabled;
    } cases[] = {
        {5, {4, 3, 2, 1, 0}, 5, 5, true},
        {1, {0}, 1, 1, false},
        {2, {1, 0}, 2, 2, true},
        {0, {0}, 0, 0, true},
        {-3, {0}, 0, 0, true},
        {15, {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 15, 15, true},
    };
    for (const auto& c : cases) {
        const SaveAsRules::StepRows rows = SaveAsRules::CrackStepRows(c.steps);
        EXPECT_EQ(Steps(rows), c.list) << c.steps;
        EXPECT_EQ(rows.rowCount, c.rows) << c.steps;
        EXPECT_EQ(rows.visibleRows, c.visible) << c.steps;
        EXPECT_EQ(rows.enabled, c.enabled) << c.steps;
    }
    // Above the limit only visibleRows is capped: all twenty steps stay in the list, from 19 in
    // row 0 down to 0 in row 19.
    const SaveAsRules::StepRows twenty = SaveAsRules::CrackStepRows(20);
    EXPECT_EQ(twenty.rowCount, 20);
    EXPECT_EQ(twenty.visibleRows, 15);
    EXPECT_EQ(twenty.stepList[0], 19);
    EXPECT_EQ(twenty.stepList[19], 0);
}

TEST(SaveAsRules, RowsMapToSteps)
{
    const SaveAsRules::StepRows five = SaveAsRules::CrackStepRows(5);
    // For five steps, row and step always add up to 4.
    const int expected[] = {4, 3, 2, 1, 0};
    for (int row = 0; row < 5; ++row) EXPECT_EQ(SaveAsRules::StepOfRow(five.stepList, row), expected[row]) << row;
    EXPECT_EQ(SaveAsRules::StepOfRow(five.stepList, 2), 2);  // the third row
    // Rows just past either end both give the newest step. Row 5 is not clamped to the nearest
    // row, which would give step 0.
    EXPECT_EQ(SaveAsRules::StepOfRow(five.stepList, -1), 4);
    EXPECT_EQ(SaveAsRules::StepOfRow(five.stepList, 5), 4);
    // Row 0 is a valid index even for zero steps, thanks to the single 0 in that list. The empty
    // list in the next check takes the separate early return instead.
    EXPECT_EQ(SaveAsRules::StepOfRow(SaveAsRules::CrackStepRows(0).stepList, 0), 0);
    EXPECT_EQ(SaveAsRules::StepOfRow(KTools::List<int>(), 3), 0);
}

TEST(SaveAsRules, OnlyTheStlPatternAllowsAnExtraFrontFile)
{
    // The pattern is compared as a whole string, so "*.stl" alone or the same two parts in the
    // other order is refused.
    const struct {
        const char* pattern;
        bool allowed;
    } cases[] = {
        {"*.stl,*.STL", true}, {"*.stl", false}, {"*.STL,*.stl", false}, {"*", false}, {"", false},
        {"*.inp,*.INP", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SaveAsRules::AllowsExtraFrontFile(String(c.pattern)), c.allowed) << c.pattern;
}

}  // namespace
