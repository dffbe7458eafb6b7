#include "ktools/spatial/spatial_core.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Item = KTools::SpatialDetail::PointItem<1>;

std::vector<Item> ItemsOf(const std::vector<double>& keys)
{
    std::vector<Item> items(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        items[k].point[0] = keys[k];
        items[k].id = static_cast<int>(k);
    }
    return items;
}

int Split(std::vector<Item>& items)
{
    std::vector<int> scratch(items.size());
    return KTools::SpatialDetail::MedianSplit(items.data(), static_cast<int>(items.size()), 0, scratch.data());
}

// The split's promises, checked against the keys themselves: the items are a permutation of
// the input, the split item has the key of rank n / 2, keys before it are at most its key and
// keys after it at least, and one side outnumbers the other by two or more only when that
// side holds no key equal to the split key. Infinite keys may defeat the mean-of-three pivot;
// the split then still orders the items but need not pick the median.
void ExpectSoundSplit(const std::vector<double>& keys, bool exactMedian = true)
{
    std::vector<Item> items = ItemsOf(keys);
    const int n = static_cast<int>(keys.size());
    const int p = Split(items);
    ASSERT_GE(p, 0);
    ASSERT_LT(p, n);

    std::vector<int> ids;
    for (const Item& item : items) ids.push_back(item.id);
    std::sort(ids.begin(), ids.end());
    for (int k = 0; k < n; ++k) ASSERT_EQ(ids[static_cast<std::size_t>(k)], k);
    for (const Item& item : items) EXPECT_EQ(item.point[0], keys[static_cast<std::size_t>(item.id)]);

    std::vector<double> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    const double f = items[static_cast<std::size_t>(p)].point[0];
    if (exactMedian) {
        EXPECT_EQ(f, sorted[static_cast<std::size_t>(n / 2)]);
    }
    for (int k = 0; k < p; ++k) EXPECT_LE(items[static_cast<std::size_t>(k)].point[0], f);
    for (int k = p + 1; k < n; ++k) EXPECT_GE(items[static_cast<std::size_t>(k)].point[0], f);

    const int surplus = (n - 1 - p) - p;
    if (surplus >= 2) {
        for (int k = p + 1; k < n; ++k) EXPECT_NE(items[static_cast<std::size_t>(k)].point[0], f);
    }
    if (surplus <= -2) {
        for (int k = 0; k < p; ++k) EXPECT_NE(items[static_cast<std::size_t>(k)].point[0], f);
    }
}

TEST(SpatialMedianSplit, WorkedExampleFiveKeys)
{
    // Selection: pivot (4 + 5 + 3) / 3 = 4 keeps {1, 2, 3}; pivot (2 + 1 + 3) / 3 = 2 leaves
    // {3}. Partition around 3 swaps 4 and 2, then 3 into place: 2 1 3 4 5.
    std::vector<Item> items = ItemsOf({5, 1, 4, 2, 3});
    EXPECT_EQ(Split(items), 2);
    const double expected[] = {2, 1, 3, 4, 5};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(items[static_cast<std::size_t>(k)].point[0], expected[k]);
}

TEST(SpatialMedianSplit, DistinctKeysSplitAtHalf)
{
    std::mt19937 random(7);
    for (int n = 1; n <= 40; ++n) {
        std::vector<double> ascending;
        for (int k = 0; k < n; ++k) ascending.push_back(k * 1.5 - 7.0);
        std::vector<double> descending(ascending.rbegin(), ascending.rend());
        std::vector<double> shuffled = ascending;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        const std::vector<double>* orders[] = {&ascending, &descending, &shuffled};
        for (const std::vector<double>* keys : orders) {
            SCOPED_TRACE(::testing::Message() << "n=" << n << " first key " << keys->front());
            std::vector<Item> items = ItemsOf(*keys);
            EXPECT_EQ(Split(items), n / 2);
            ExpectSoundSplit(*keys);
        }
    }
}

TEST(SpatialMedianSplit, TiesAreSpreadOverBothSides)
{
    for (int n = 1; n <= 40; ++n) {
        SCOPED_TRACE(::testing::Message() << "all equal, n=" << n);
        std::vector<Item> items = ItemsOf(std::vector<double>(static_cast<std::size_t>(n), 2.5));
        const int p = Split(items);
        EXPECT_LE(std::abs((n - 1 - p) - p), 1);
    }
    // Few distinct values in many arrangements: runs of ties on either side of the median.
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        const int n = 2 + static_cast<int>(random() % 60);
        const int values = 1 + static_cast<int>(random() % 4);
        std::vector<double> keys;
        for (int k = 0; k < n; ++k) keys.push_back(static_cast<double>(random() % static_cast<unsigned>(values)));
        if (round % 3 == 0) std::sort(keys.begin(), keys.end());
        if (round % 3 == 1) std::sort(keys.rbegin(), keys.rend());
        SCOPED_TRACE(::testing::Message() << "round " << round << " n=" << n);
        ExpectSoundSplit(keys);
    }
}

TEST(SpatialMedianSplit, KeysNearTheTopOfTheRangeStillSplitAtTheMedian)
{
    // The plain sum of three such keys overflows; the split must still find the median.
    std::vector<double> keys;
    for (int k = 0; k < 64; ++k) keys.push_back(1.0e308 + k * 1.0e306);
    std::vector<Item> items = ItemsOf(keys);
    EXPECT_EQ(Split(items), 32);
    ExpectSoundSplit(keys);
    std::vector<double> mixed;
    for (int k = 0; k < 64; ++k) mixed.push_back((k % 2 == 0 ? 1.0 : -1.0) * (1.7e308 - k * 1.0e306));
    ExpectSoundSplit(mixed);
}

TEST(SpatialMedianSplit, NonComparableKeysNeitherCrashNorLoseItems)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<double>> cases = {
        {nan, nan, nan, nan, nan},
        {1, nan, 3, nan, 2, nan, 0},
        {nan, 1, 2, 3, 4, 5, 6, 7, 8},
        {inf, -inf, inf, -inf, 0, inf, -inf},
        {-inf, -inf, -inf, inf, inf, inf, inf, inf},
        {inf, nan, -inf, 1, nan, 2, -inf},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(::testing::Message() << "case " << c);
        std::vector<Item> items = ItemsOf(cases[c]);
        const int p = Split(items);
        EXPECT_GE(p, 0);
        EXPECT_LT(p, static_cast<int>(items.size()));
        std::vector<int> ids;
        for (const Item& item : items) ids.push_back(item.id);
        std::sort(ids.begin(), ids.end());
        for (std::size_t k = 0; k < ids.size(); ++k) EXPECT_EQ(ids[k], static_cast<int>(k));
    }
    // Infinite keys compare, so the ordering promise holds for them.
    ExpectSoundSplit({inf, -inf, inf, -inf, 0, inf, -inf}, false);
    ExpectSoundSplit({-inf, -inf, -inf, inf, inf, inf, inf, inf}, false);
}

}  // namespace

namespace {

using Box3 = KTools::SpatialDetail::BoxItem<3>;
using BoxNode3 = KTools::SpatialDetail::BoxNode<3>;

// n boxes of one unit whose corners lie on a grid of `spread` points an axis, shuffled: many
// centres share a coordinate, so the splits meet long runs of equal keys.
std::vector<Box3> GridBoxes(int n, int spread, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> at(0, spread - 1);
    std::vector<Box3> boxes(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        Box3& b = boxes[static_cast<std::size_t>(k)];
        for (int a = 0; a < 3; ++a) {
            b.itemMin[a] = at(rng);
            b.itemMax[a] = b.itemMin[a] + 1.0;
            b.centre[a] = b.itemMin[a] + 0.5;
        }
        b.id = k;
    }
    return boxes;
}

// The node's pre-order position among `nodes`, -1 for none.
int IndexOf(const BoxNode3* node, const std::vector<BoxNode3>& nodes)
{
    return node == nullptr ? -1 : static_cast<int>(node - nodes.data());
}

}  // namespace

// The build into nodes handed over in pre-order (threaded for large counts) makes the tree the
// node-by-node build makes: the same item, bounds, children and parent at every position, and
// the items left in the same order. Counts on both sides of the threaded size.
TEST(SpatialBalancedBuild, BuildIntoGivenNodesMatchesTheNodeByNodeBuild)
{
    using KTools::SpatialDetail::BuildBalanced;
    using KTools::SpatialDetail::BuildBalancedInto;
    using KTools::SpatialDetail::BuildScratch;
    for (const int n : {1, 2, 3, 9, 1000, 8191, 8192, 30011}) {
        for (const int spread : {3, 40}) {
            SCOPED_TRACE("n " + std::to_string(n) + ", spread " + std::to_string(spread));
            std::vector<Box3> one = GridBoxes(n, spread, static_cast<unsigned>(n + spread));
            std::vector<Box3> two = one;

            std::vector<BoxNode3> first(static_cast<std::size_t>(n));
            int taken = 0;
            BuildScratch<BoxNode3> scratchOne(n);
            const BoxNode3* rootOne = BuildBalanced(
                one.data(), n, scratchOne, [&] { return &first[static_cast<std::size_t>(taken++)]; },
                [](BoxNode3*) {});
            ASSERT_EQ(taken, n);

            std::vector<BoxNode3> second(static_cast<std::size_t>(n));
            std::vector<BoxNode3*> slots;
            for (BoxNode3& node : second) slots.push_back(&node);
            BuildScratch<BoxNode3> scratchTwo(n);
            const BoxNode3* rootTwo = BuildBalancedInto(two.data(), n, scratchTwo, slots.data());

            EXPECT_EQ(IndexOf(rootOne, first), 0);
            EXPECT_EQ(IndexOf(rootTwo, second), 0);
            int differing = 0;
            for (std::size_t k = 0; k < first.size(); ++k) {
                const BoxNode3& a = first[k];
                const BoxNode3& b = second[k];
                bool same = a.id == b.id && IndexOf(a.left, first) == IndexOf(b.left, second) &&
                            IndexOf(a.right, first) == IndexOf(b.right, second) &&
                            IndexOf(a.parent, first) == IndexOf(b.parent, second);
                for (int d = 0; d < 3; ++d)
                    same = same && a.boundsMin[d] == b.boundsMin[d] && a.boundsMax[d] == b.boundsMax[d] &&
                           a.itemMin[d] == b.itemMin[d] && a.itemMax[d] == b.itemMax[d];
                differing += static_cast<int>(!same);
            }
            EXPECT_EQ(differing, 0);
            int moved = 0;
            for (std::size_t k = 0; k < one.size(); ++k) moved += static_cast<int>(one[k].id != two[k].id);
            EXPECT_EQ(moved, 0);
            // The bounds hold every box of the subtree (checked at the root against the input).
            double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
            for (const Box3& b : one)
                for (int d = 0; d < 3; ++d) {
                    lo[d] = std::min(lo[d], b.itemMin[d]);
                    hi[d] = std::max(hi[d], b.itemMax[d]);
                }
            for (int d = 0; d < 3; ++d) {
                EXPECT_EQ(rootTwo->boundsMin[d], lo[d]);
                EXPECT_EQ(rootTwo->boundsMax[d], hi[d]);
            }
        }
    }
}
