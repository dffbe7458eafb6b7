#include "testsupport/mutate.hpp"

#include <gtest/gtest.h>

TEST(Mutations, SameSeedSameVariantsAndFirstIsEmpty)
{
    const std::string text = "A 1, 2, 3\nB 4 5 6\nC 7 8 9\n";
    const auto a = KelTest::Mutations(text, 40, 7);
    const auto b = KelTest::Mutations(text, 40, 7);
    ASSERT_EQ(a.size(), 40u);
    EXPECT_EQ(a[0].text, "");
    int changed = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].text, b[i].text);
        if (a[i].text != text) ++changed;
    }
    EXPECT_GT(changed, 30);  // nearly every variant differs from the input
}

// Twenty byte cuts from byte 0 and a cut after each line end but the last, never the whole text.
TEST(Mutations, CutsAtByteOffsetsAndLineEnds)
{
    const std::string text = "first line\nsecond\nthird line here!\nlast\n";  // 40 bytes, 4 line ends
    const std::vector<KelTest::Mutation> cuts = KelTest::Cuts(text);
    ASSERT_EQ(cuts.size(), 20u + 3u);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(cuts[k].text.size(), size_t(2 * k)) << cuts[k].what;
    EXPECT_EQ(cuts[20].text, "first line\nsecond\nthird line here!\n");
    EXPECT_EQ(cuts[21].text, "first line\nsecond\n");
    EXPECT_EQ(cuts[22].text, "first line\n");
    EXPECT_TRUE(KelTest::Cuts("").empty());
}
