#include "msh3d/triangulate/edge_angle_sort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace Msh3D {
namespace {

using Tri = std::array<int, 3>;

// Boundary edges of a set of counter-clockwise triangles, directed as the region sees them:
// the triangle edges whose reverse no triangle has.
std::set<std::pair<int, int>> BoundaryEdges(const std::vector<Tri>& triangles)
{
    std::set<std::pair<int, int>> directed;
    for (const Tri& t : triangles)
        for (int k = 0; k < 3; ++k) directed.insert({t[k], t[(k + 1) % 3]});
    std::set<std::pair<int, int>> boundary;
    for (const auto& [a, b] : directed)
        if (directed.count({b, a}) == 0) boundary.insert({a, b});
    return boundary;
}

// Feeds the corners (in a shuffled order) and then the boundary edges (shuffled) to the sorts
// and returns the chains as lists of (start, end) read from the end of each chain.
std::vector<std::vector<std::pair<int, int>>> Loops(const std::vector<Tri>& triangles, unsigned seed)
{
    const std::set<std::pair<int, int>> boundary = BoundaryEdges(triangles);
    std::vector<std::array<int, 5>> corners;
    for (const Tri& t : triangles) {
        for (int k = 0; k < 3; ++k) {
            const int prev = t[(k + 2) % 3];
            const int v = t[k];
            const int next = t[(k + 1) % 3];
            corners.push_back({v, prev, next, boundary.count({prev, v}) ? prev : -1,
                               boundary.count({v, next}) ? next : -1});
        }
    }
    std::mt19937 rng(seed);
    std::shuffle(corners.begin(), corners.end(), rng);
    FaceEdgeAngleSort angles;
    for (const auto& c : corners) angles.Add(c[0], c[1], c[2], c[3], c[4]);

    std::vector<std::pair<int, int>> edges(boundary.begin(), boundary.end());
    std::shuffle(edges.begin(), edges.end(), rng);
    FaceEdgeTopoSort sort(angles);
    for (std::size_t i = 0; i < edges.size(); ++i)
        sort.Add(static_cast<int>(i), edges[i].first, edges[i].second, 0);

    std::vector<std::vector<std::pair<int, int>>> loops;
    for (int i = 0; i < sort.ChainCount(); ++i) {
        const KTools::List<FaceEdgeTopoSort::Edge> chain = sort.Chain(i);
        std::vector<std::pair<int, int>> loop;
        for (int k = chain.Count() - 1; k >= 0; --k) loop.push_back({chain[k].start, chain[k].end});
        loops.push_back(loop);
    }
    return loops;
}

// Every loop runs head to tail and closes; together they hold each boundary edge once.
void ExpectClosedLoops(const std::vector<Tri>& triangles, std::size_t loopCount,
                       const std::vector<std::size_t>& sizes)
{
    const std::set<std::pair<int, int>> boundary = BoundaryEdges(triangles);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const auto loops = Loops(triangles, seed);
        ASSERT_EQ(loops.size(), loopCount) << "seed " << seed;
        std::set<std::pair<int, int>> seen;
        std::vector<std::size_t> got;
        for (const auto& loop : loops) {
            got.push_back(loop.size());
            for (std::size_t k = 0; k < loop.size(); ++k) {
                EXPECT_EQ(loop[k].second, loop[(k + 1) % loop.size()].first) << "seed " << seed;
                EXPECT_TRUE(seen.insert(loop[k]).second);
            }
        }
        EXPECT_EQ(seen, boundary) << "seed " << seed;
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, sizes) << "seed " << seed;
    }
}

TEST(EdgeAngleSort, SquareWithAHoleGivesOuterAndHoleLoops)
{
    // A 4 x 4 grid of vertices (id = 4 row + column) without its middle cell.
    std::vector<Tri> triangles;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (r == 1 && c == 1) continue;
            const int a = 4 * r + c;
            triangles.push_back({a, a + 1, a + 5});
            triangles.push_back({a, a + 5, a + 4});
        }
    }
    ExpectClosedLoops(triangles, 2, {4, 12});
    // The hole runs clockwise as the region sees it: 5 -> 9 -> 10 -> 6 -> 5.
    const auto loops = Loops(triangles, 7);
    for (const auto& loop : loops) {
        if (loop.size() != 4) continue;
        std::set<std::pair<int, int>> hole(loop.begin(), loop.end());
        EXPECT_EQ(hole, (std::set<std::pair<int, int>>{{5, 9}, {9, 10}, {10, 6}, {6, 5}}));
    }
}

TEST(EdgeAngleSort, SquaresSharingAVertexStaySeparateLoops)
{
    // Squares 0-1-2-3 and 2-4-5-6 touch at vertex 2 only: four boundary edges meet there.
    const std::vector<Tri> triangles = {{0, 1, 2}, {0, 2, 3}, {2, 4, 5}, {2, 5, 6}};
    ExpectClosedLoops(triangles, 2, {4, 4});
    for (const auto& loop : Loops(triangles, 3)) {
        std::set<int> nodes;
        for (const auto& e : loop) nodes.insert(e.first);
        EXPECT_TRUE(nodes == (std::set<int>{0, 1, 2, 3}) || nodes == (std::set<int>{2, 4, 5, 6}));
    }
}

TEST(EdgeAngleSort, CornersJoinIntoFans)
{
    FaceEdgeAngleSort sort;
    // The corners at vertex 0 of a ring of four triangles round it, neighbours 1 to 4.
    sort.Add(0, 1, 2, -1, -1);
    sort.Add(0, 3, 4, -1, -1);  // shares no edge with the first: a second fan
    ASSERT_EQ(sort.Fans(0)->Count(), 2);
    sort.Add(0, 2, 3, -1, -1);  // shares an edge with both: the fans merge
    ASSERT_EQ(sort.Fans(0)->Count(), 1);
    const auto& fan = (*sort.Fans(0))[0];
    ASSERT_EQ(fan.Count(), 3);
    for (int i = 0; i + 1 < fan.Count(); ++i) EXPECT_EQ(fan[i].previous, fan[i + 1].next);
    sort.Add(0, 4, 1, -1, -1);  // closes the ring: still one fan
    EXPECT_EQ(sort.Fans(0)->Count(), 1);
    EXPECT_EQ((*sort.Fans(0))[0].Count(), 4);
    // Nothing recorded at vertex 9.
    EXPECT_EQ(sort.MarkAfter(9, 1), -1);
    EXPECT_EQ(sort.MarkBefore(9, 1), -1);
}

TEST(EdgeAngleSort, ForwardWalkStartsAtTheMatchedCorner)
{
    FaceEdgeAngleSort sort;
    sort.Add(0, 7, 8, 7, 8);  // a lone triangle corner with both sides on the boundary
    EXPECT_EQ(sort.MarkAfter(0, 8), 7);
    EXPECT_EQ(sort.MarkBefore(0, 7), 8);
    EXPECT_EQ(sort.MarkAfter(0, 5), -1);
}

}  // namespace
}  // namespace Msh3D
