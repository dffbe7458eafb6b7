// The planar point index against a plain scan of the same live points: random builds, removals,
// additions (some at the positions of live points, as a second use of a vertex) and box queries,
// over point sets that stress the splits (a row on one line, many equal points, a graded row).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include "ktools/planar/planar_point_index.hpp"

namespace {

using KTools::List;
using KTools::Pair;
using KTools::PlanarPointIndex;
using KTools::Vec2D;

std::vector<int> Sorted(const List<int>& ids)
{
    std::vector<int> v(ids.begin(), ids.end());
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<int> Scan(const std::map<int, Vec2D>& live, const Vec2D& lo, const Vec2D& hi)
{
    std::vector<int> v;
    for (const auto& [id, p] : live)
        if (lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y) v.push_back(id);
    return v;
}

enum class Layout { Scatter, Row, Duplicates, Graded };

Vec2D Draw(Layout layout, std::mt19937_64& rng, int i, int n)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    switch (layout) {
    case Layout::Scatter: return Vec2D(unit(rng), unit(rng));
    case Layout::Row: return Vec2D(static_cast<double>(i) / n, 0.0);
    case Layout::Duplicates: return Vec2D(std::floor(4.0 * unit(rng)) / 4.0, std::floor(3.0 * unit(rng)) / 3.0);
    case Layout::Graded: {
        const double t = unit(rng);
        return Vec2D(t, t * t * t * unit(rng));
    }
    }
    return Vec2D();
}

TEST(PlanarPointIndex, MatchesPlainScanThroughRemovalsAndAdditions)
{
    const struct {
        Layout layout;
        int count;
    } cases[] = {{Layout::Scatter, 0},    {Layout::Scatter, 1},     {Layout::Scatter, 7},
                 {Layout::Scatter, 3000}, {Layout::Row, 2500},      {Layout::Duplicates, 2000},
                 {Layout::Graded, 5000},  {Layout::Scatter, 6000}};
    std::mt19937_64 rng(20261219);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << static_cast<int>(c.layout) << ", " << c.count << " points");
        std::map<int, Vec2D> live;
        std::vector<int> liveIds;  // the same ids, for drawing one at random
        const auto drop = [&](std::size_t k) {
            live.erase(liveIds[k]);
            liveIds[k] = liveIds.back();
            liveIds.pop_back();
        };
        List<Pair<Vec2D, int>> points;
        for (int i = 0; i < c.count; ++i) {
            const Vec2D p = Draw(c.layout, rng, i, c.count);
            points.Append(Pair<Vec2D, int>{p, i});
            live[i] = p;
            liveIds.push_back(i);
        }
        PlanarPointIndex index;
        index.Build(points);
        int nextId = c.count;
        List<int> found;
        // Removals down to nothing (compaction rebuilds on the way), with additions between.
        const int steps = 3 * c.count + 50;
        for (int step = 0; step < steps; ++step) {
            const double action = unit(rng);
            if (action < 0.55 && !live.empty()) {
                const std::size_t k = rng() % liveIds.size();
                index.Remove(liveIds[k]);
                drop(k);
            } else if (action < 0.7) {
                // A second point at a live point's position, or a new one.
                Vec2D p = Draw(c.layout, rng, static_cast<int>(rng() % (c.count + 1)), c.count + 1);
                if (!live.empty() && unit(rng) < 0.5) p = live.begin()->second;
                index.Insert(p, nextId);
                liveIds.push_back(nextId);
                live[nextId++] = p;
            } else if (action < 0.75) {
                index.Remove(nextId + 5);  // never there
                if (!live.empty()) {
                    const std::size_t k = rng() % liveIds.size();
                    const int gone = liveIds[k];
                    index.Remove(gone);
                    drop(k);
                    index.Remove(gone);  // twice: nothing more changes
                }
            } else {
                const Vec2D centre(unit(rng), c.layout == Layout::Graded ? 0.1 * unit(rng) : unit(rng));
                const double h = 0.002 + 0.2 * unit(rng) * unit(rng);
                const Vec2D lo(centre.x - h, centre.y - h);
                const Vec2D hi(centre.x + h, centre.y + h);
                List<Vec2D> positions;
                index.FindInBox(lo, hi, found, &positions);
                ASSERT_EQ(Sorted(found), Scan(live, lo, hi)) << "step " << step;
                ASSERT_EQ(positions.Count(), found.Count());
                for (int k = 0; k < found.Count(); ++k) {
                    ASSERT_EQ(positions[k].x, live[found[k]].x);
                    ASSERT_EQ(positions[k].y, live[found[k]].y);
                }
            }
            ASSERT_EQ(index.LiveCount(), static_cast<int>(live.size())) << "step " << step;
        }
        // Boxes that touch points only on their edges, and boxes of a single point.
        for (const auto& [id, p] : live) {
            index.FindInBox(p, p, found);
            ASSERT_EQ(Sorted(found), Scan(live, p, p));
            index.FindInBox(Vec2D(p.x, p.y - 1.0), Vec2D(p.x + 1.0, p.y), found);
            ASSERT_EQ(Sorted(found), Scan(live, Vec2D(p.x, p.y - 1.0), Vec2D(p.x + 1.0, p.y)));
        }
    }
}

TEST(PlanarPointIndex, UnboundedEmptyAndInvalidBoxes)
{
    List<Pair<Vec2D, int>> points;
    for (int i = 0; i < 100; ++i) points.Append(Pair<Vec2D, int>{Vec2D(i % 10, i / 10), i});
    PlanarPointIndex index;
    index.Build(points);
    for (int i = 0; i < 100; i += 3) index.Remove(i);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    List<int> found;
    index.FindInBox(Vec2D(-inf, -inf), Vec2D(inf, inf), found);
    EXPECT_EQ(found.Count(), 66);
    index.FindInBox(Vec2D(5.0, 5.0), Vec2D(4.0, 6.0), found);  // minimum above maximum
    EXPECT_EQ(found.Count(), 0);
    index.FindInBox(Vec2D(nan, 0.0), Vec2D(9.0, 9.0), found);
    EXPECT_EQ(found.Count(), 0);
    index.FindInBox(Vec2D(1.0, 1.0), Vec2D(1.0, 1.0), found);  // (1, 1) is id 11, live
    ASSERT_EQ(found.Count(), 1);
    EXPECT_EQ(found[0], 11);
    // Everything removed: nothing left anywhere, and the index still takes new points, as does
    // one never built.
    for (int i = 0; i < 100; ++i) index.Remove(i);
    EXPECT_EQ(index.LiveCount(), 0);
    index.FindInBox(Vec2D(-inf, -inf), Vec2D(inf, inf), found);
    EXPECT_EQ(found.Count(), 0);
    index.Insert(Vec2D(3.0, 3.0), 7);
    index.FindInBox(Vec2D(2.0, 2.0), Vec2D(3.0, 3.0), found);
    ASSERT_EQ(found.Count(), 1);
    EXPECT_EQ(found[0], 7);
    PlanarPointIndex fresh;
    fresh.FindInBox(Vec2D(-inf, -inf), Vec2D(inf, inf), found);
    EXPECT_EQ(found.Count(), 0);
    fresh.Insert(Vec2D(0.0, 0.0), 3);
    fresh.Insert(Vec2D(1.0, 0.0), 4);
    fresh.Remove(3);
    fresh.FindInBox(Vec2D(-inf, -inf), Vec2D(inf, inf), found);
    ASSERT_EQ(found.Count(), 1);
    EXPECT_EQ(found[0], 4);
}

}  // namespace
