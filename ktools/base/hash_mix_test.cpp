#include "ktools/base/hash_mix.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <set>
#include <vector>

namespace {

// The sorted corner keys of the triangles of an n^3 grid of cells, six tetrahedra per cell
// around its main diagonal, with the grid's corner ids spread over 1 .. last as a quadratic mesh
// numbers them: corners either first (ids 1 .. C, mid-side ids after), or at every stride-th id.
std::vector<std::array<int, 4>> GridFaceKeys(int n, int stride)
{
    static const int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    auto node = [n, stride](const int p[3]) { return 1 + stride * (p[0] + (n + 1) * (p[1] + (n + 1) * p[2])); };
    std::set<std::array<int, 4>> keys;
    for (int c = 0; c < n; ++c)
        for (int b = 0; b < n; ++b)
            for (int a = 0; a < n; ++a)
                for (const auto& order : kOrders) {
                    int p[3] = {a, b, c};
                    int tet[4] = {node(p)};
                    for (int step = 0; step < 3; ++step) {
                        ++p[order[step]];
                        tet[step + 1] = node(p);
                    }
                    for (int skip = 0; skip < 4; ++skip) {
                        std::array<int, 4> key = {-1};
                        for (int i = 0, j = 1; i < 4; ++i)
                            if (i != skip) key[j++] = tet[i];
                        std::sort(key.begin(), key.end());
                        keys.insert(key);
                    }
                }
    return {keys.begin(), keys.end()};
}

// The longest probe (slots walked past the home) when the keys are entered, in order, into a
// linear-probing table of at least twice their number of slots homed by the hash's low bits.
std::size_t LongestProbe(const std::vector<std::array<int, 4>>& keys)
{
    std::size_t size = 64;
    while (size < 2 * keys.size()) size *= 2;
    std::vector<char> used(size, 0);
    std::size_t longest = 0;
    for (const auto& key : keys) {
        std::size_t i = static_cast<std::size_t>(KTools::MixCorners(key.data())) & (size - 1), walked = 0;
        for (; used[i] != 0; i = (i + 1) & (size - 1)) ++walked;
        used[i] = 1;
        longest = std::max(longest, walked);
    }
    return longest;
}

TEST(MixCorners, FaceKeysOfQuadraticMeshesSpreadOverTheTable)
{
    // Dense ids, corners first of a ten-node mesh (about one id in eight a corner) and a wide
    // stride: a half-full table of random homes has probes of a few dozen slots at most; homes
    // clustered by the smallest corner walk thousands.
    for (const int stride : {1, 8, 1000}) {
        const auto keys = GridFaceKeys(16, stride);
        ASSERT_EQ(keys.size(), std::size_t(6 * 16 * 16 * 16 * 2 + 6 * 16 * 16));  // inner twice, boundary once
        EXPECT_LE(LongestProbe(keys), std::size_t(60)) << "stride " << stride;
    }
}

TEST(MixCorners, EveryCornerReachesTheHash)
{
    // Changing any one corner of a key changes the hash (on a few keys; a collision of these
    // would be a one in 2^64 event).
    const int base[4] = {-1, 17, 4242, 99999};
    std::set<std::uint64_t> seen{KTools::MixCorners(base)};
    for (int i = 0; i < 4; ++i)
        for (const int delta : {1, 2, 1 << 20}) {
            int key[4] = {base[0], base[1], base[2], base[3]};
            key[i] += delta;
            EXPECT_TRUE(seen.insert(KTools::MixCorners(key)).second) << "corner " << i << " + " << delta;
        }
}

}  // namespace
