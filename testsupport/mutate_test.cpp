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
