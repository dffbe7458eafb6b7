#include "flaws/recon/flat_index.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Record {
    int a = 0;
    int b[3] = {0, 0, 0};
};

// Growth one value at a time and in runs, through sizes that move a block from the heap to its own
// mapping, keeps every value; copies are deep; a grown tail takes the fill value.
TEST(PodArray, GrowthKeepsValuesAndCopiesAreDeep)
{
    PodArray<Record> records;
    PodArray<int> runs;
    std::vector<int> expectedRuns;
    const int n = 1 << 20;  // 16 MiB of records
    for (int i = 0; i < n; ++i) {
        records.push_back(Record{i, {-i, 2 * i, 3}});
        if (i % 1000 == 0) {
            const int run[5] = {i, i + 1, i + 2, i + 3, i + 4};
            runs.append(run, 5);
            expectedRuns.insert(expectedRuns.end(), run, run + 5);
        }
    }
    ASSERT_EQ(records.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; i += 4099) {
        EXPECT_EQ(records[static_cast<std::size_t>(i)].a, i);
        EXPECT_EQ(records[static_cast<std::size_t>(i)].b[1], 2 * i);
    }
    EXPECT_EQ(records[static_cast<std::size_t>(n - 1)].a, n - 1);
    ASSERT_EQ(runs.size(), expectedRuns.size());
    EXPECT_TRUE(std::equal(expectedRuns.begin(), expectedRuns.end(), runs.data()));

    PodArray<Record> copy(records);
    records[5].a = -1;
    EXPECT_EQ(copy[5].a, 5);
    EXPECT_EQ(copy.size(), records.size());
    PodArray<Record> assigned;
    assigned = copy;
    copy[6].a = -1;
    EXPECT_EQ(assigned[6].a, 6);

    PodArray<int> slots;
    slots.grow_to(3, -1);
    slots[1] = 7;
    slots.grow_to(2, 9);  // never shrinks
    slots.grow_to(6, 4);
    EXPECT_EQ(std::vector<int>(slots.data(), slots.data() + slots.size()), (std::vector<int>{-1, 7, -1, 4, 4, 4}));
}

TEST(PodArray, AssignZeroedReplacesTheValues)
{
    PodArray<std::uint64_t> slots;
    for (int i = 0; i < 100; ++i) slots.push_back(~std::uint64_t{0});
    for (const std::size_t n : {std::size_t{64}, std::size_t{1} << 22}) {
        slots.AssignZeroed(n);
        ASSERT_EQ(slots.size(), n);
        std::size_t nonZero = 0;
        for (std::size_t i = 0; i < n; ++i) nonZero += slots[i] != 0 ? 1 : 0;
        EXPECT_EQ(nonZero, 0u);
        slots[n - 1] = 5;
    }
    slots.AssignZeroed(0);
    EXPECT_TRUE(slots.empty());
}

}  // namespace
