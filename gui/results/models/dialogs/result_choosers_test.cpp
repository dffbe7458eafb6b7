/*
 * Compares the labels, codes and flags of each chooser with lists written out in full, mainly for
 * the counts where the builders branch: none, one, several and more than fit on show. Labels and
 * Codes copy the toolkit lists into standard vectors, so that a mismatch compares and prints as a
 * whole.
 */
#include "gui/results/models/dialogs/result_choosers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Labels(const ChooserList& list)
{
    std::vector<std::string> out;
    for (const KTools::String& s : list.labels) out.emplace_back(s.c_str());
    return out;
}

std::vector<int> Codes(const ChooserList& list) { return {list.codes.begin(), list.codes.end()}; }

TEST(ResultChoosers, LoadSteps)
{
    // One step is the only disabled case, and it reports two visible rows for its single entry. No
    // steps still offer "sum", at position 0.
    const struct {
        int n;
        std::vector<std::string> labels;
        bool enabled;
        int sum;
        int visible;
    } cases[] = {
        {1, {"1"}, false, 0, 2},
        {3, {"1", "2", "3", "sum"}, true, 3, 4},
        {0, {"sum"}, true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const ChooserList list = LoadStepChooser(c.n);
        EXPECT_EQ(Labels(list), c.labels);
        EXPECT_EQ(list.enabled, c.enabled);
        EXPECT_EQ(list.sumPosition, c.sum);
        EXPECT_EQ(list.visible, c.visible);
    }
    // Forty steps and "sum" make 41 entries, which the cap cuts to 15 visible.
    EXPECT_EQ(LoadStepChooser(40).visible, 15);
    // Position 1 is the second entry; load step codes count from 1, so it stands for step 2.
    EXPECT_EQ(ChooserCode(LoadStepChooser(3), 1, 0), 2);
}

TEST(ResultChoosers, SubStepsRunFromFinalToAll)
{
    const ChooserList three = SubStepChooser(3);
    EXPECT_EQ(Labels(three), (std::vector<std::string>{"FINAL", "2", "1", "ALL"}));
    // The codes match the labels position by position: FINAL is sub-step 3 and ALL is -1.
    EXPECT_EQ(Codes(three), (std::vector<int>{3, 2, 1, -1}));
    EXPECT_TRUE(three.enabled);
    EXPECT_EQ(three.visible, 4);

    const ChooserList one = SubStepChooser(1);
    EXPECT_EQ(Labels(one), (std::vector<std::string>{"NA"}));
    EXPECT_EQ(Codes(one), (std::vector<int>{1}));
    EXPECT_FALSE(one.enabled);

    // Without sub-steps both offered entries stand for the one code: no position without a code.
    const ChooserList none = SubStepChooser(0);
    EXPECT_EQ(Labels(none), (std::vector<std::string>{"FINAL", "ALL"}));
    // Position 1 is "ALL". The fallback 99 would reveal a position that has a label but no code.
    EXPECT_EQ(ChooserCode(none, 1, 99), 1);
}

TEST(ResultChoosers, CrackStepsNewestFirstAndFronts)
{
    EXPECT_EQ(Labels(CrackStepChooser(4)), (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_EQ(Codes(CrackStepChooser(4)), (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(Codes(CrackStepChooser(0)), (std::vector<int>{0}));
    // A negative count behaves like zero and still offers step 0.
    EXPECT_EQ(Labels(CrackStepChooser(-2)), (std::vector<std::string>{"0"}));
    // Position -1 is the last entry, the oldest step 0. Position 4 is just past the end of four
    // entries and returns the fallback.
    EXPECT_EQ(ChooserCode(CrackStepChooser(4), -1, 7), 0);
    EXPECT_EQ(ChooserCode(CrackStepChooser(4), 4, 7), 7);

    const ChooserList one = FrontChooser(1);
    EXPECT_EQ(Labels(one), (std::vector<std::string>{"1"}));
    EXPECT_FALSE(one.enabled);
    const ChooserList twenty = FrontChooser(20);
    EXPECT_EQ(twenty.labels.Count(), 20);
    // The last of twenty fronts reads "20" but has the code 19, and the list keeps all its entries
    // although 15 are shown.
    EXPECT_EQ(std::string(twenty.labels[19].c_str()), "20");
    EXPECT_EQ(twenty.codes[19], 19);
    EXPECT_EQ(twenty.visible, 15);
    EXPECT_TRUE(twenty.enabled);
}

}  // namespace
