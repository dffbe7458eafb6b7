// The load-pair choice against hand-picked ticks.
#include "gui/fretting/models/fret_load_pair.hpp"

#include <gtest/gtest.h>

namespace {

using KTools::List;
using KTools::ResultsId;

// All four ids differ, so a comparison shows exactly which step was picked.
const List<ResultsId> kSteps{{1, 0}, {2, 0}, {3, 1}, {4, 2}};

TEST(FretLoadPair, Validity)
{
    struct Case {
        int mode;
        List<bool> ticks;
        bool valid;
    };
    // Tick counts on both sides of each limit are tried: one, two and three for mode 0, none up to
    // three for mode 1. Two ticks under mode 2 show that an unknown mode is refused.
    const Case cases[] = {
        {0, {false, false, false, false}, false}, {0, {true, false, false, false}, false},
        {0, {true, false, true, false}, true},    {0, {true, true, true, false}, false},
        {1, {false, false, false, false}, true},  {1, {false, true, false, false}, true},
        {1, {false, true, false, true}, true},    {1, {true, true, false, true}, false},
        {2, {true, true, false, false}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(FretGui::LoadPairValid(c.mode, c.ticks), c.valid) << c.mode;
}

TEST(FretLoadPair, Selection)
{
    // The start value is no real mode, so the first check proves that it was written.
    int mode = -1;
    List<ResultsId> chosen;
    FretGui::LoadPairSelection(0, {false, false, false, false}, kSteps, mode, chosen);
    EXPECT_EQ(mode, 1);
    ASSERT_EQ(chosen.Count(), 2);
    EXPECT_EQ(chosen[0], (ResultsId{1, 0}));
    EXPECT_EQ(chosen[1], (ResultsId{4, 2}));

    // The same list is reused, so a count of two also shows that the earlier pair was cleared.
    FretGui::LoadPairSelection(0, {false, false, true, true}, kSteps, mode, chosen);
    EXPECT_EQ(mode, 0);
    ASSERT_EQ(chosen.Count(), 2);
    EXPECT_EQ(chosen[0], (ResultsId{3, 1}));
    EXPECT_EQ(chosen[1], (ResultsId{4, 2}));

    FretGui::LoadPairSelection(1, {false, true, false, false}, kSteps, mode, chosen);
    EXPECT_EQ(mode, 1);
    ASSERT_EQ(chosen.Count(), 1);
    EXPECT_EQ(chosen[0], (ResultsId{2, 0}));

    // Without any steps the mode still changes to 1, and the previous pick must be gone.
    FretGui::LoadPairSelection(0, {}, List<ResultsId>(), mode, chosen);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(chosen.Count(), 0);
}

}  // namespace
