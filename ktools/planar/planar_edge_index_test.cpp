// The planar edge index against a plain scan of the same live entries: random inserts, removals
// and box queries over layouts that stress the splits (a graded row along one axis, many boxes of
// one centre beyond the deepest split, centres outside the domain), with the entries each query
// tries compared as a set and the early stop checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "ktools/planar/planar_edge_index.hpp"

namespace {

using KTools::PlanarEdgeIndex;
using KTools::Vec2D;

using Box = PlanarEdgeIndex::Box;
using Segment = PlanarEdgeIndex::Segment;

struct Live {
    Box box;
    Segment segment;
};

bool Overlap(const Box& a, const Box& b)
{
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

// The id travels in the segment's start vertex, so that a test can tell the entries apart.
Segment SegmentOf(int id, const Box& box)
{
    Segment segment;
    segment.start = Vec2D(box.minX, box.minY);
    segment.end = Vec2D(box.maxX, box.maxY);
    segment.startVertex = id;
    segment.endVertex = -id - 1;
    return segment;
}

Box SquareAround(const Vec2D& centre, double halfWidth)
{
    return Box{centre.x - halfWidth, centre.y - halfWidth, centre.x + halfWidth, centre.y + halfWidth};
}

std::vector<int> Scan(const std::map<int, Live>& live, const Box& query)
{
    std::vector<int> ids;
    for (const auto& [id, entry] : live)
        if (Overlap(entry.box, query)) ids.push_back(id);
    return ids;
}

// Every entry the query tries (the test answering false throughout), each checked against what
// was stored under its id; sorted, duplicates kept so that a second visit shows.
std::vector<int> Tried(const PlanarEdgeIndex& index, const std::map<int, Live>& live, const Box& query)
{
    std::vector<int> ids;
    const bool any = index.AnyOverlapping(query, [&](const Segment& segment) {
        const auto it = live.find(segment.startVertex);
        EXPECT_TRUE(it != live.end()) << "a removed entry was tried: " << segment.startVertex;
        if (it != live.end()) {
            EXPECT_EQ(segment.endVertex, it->second.segment.endVertex);
            EXPECT_EQ(segment.start.x, it->second.segment.start.x);
            EXPECT_EQ(segment.end.y, it->second.segment.end.y);
        }
        ids.push_back(segment.startVertex);
        return false;
    });
    EXPECT_FALSE(any);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The query's answer for a test that holds for one id only: true exactly when that entry is live
// and overlaps, and then the walk tries nothing after it.
void CheckStopsAt(const PlanarEdgeIndex& index, const std::map<int, Live>& live, const Box& query, int wanted)
{
    const auto it = live.find(wanted);
    const bool expected = it != live.end() && Overlap(it->second.box, query);
    bool found = false;
    bool triedAfter = false;
    const bool any = index.AnyOverlapping(query, [&](const Segment& segment) {
        if (found) triedAfter = true;
        found = found || segment.startVertex == wanted;
        return segment.startVertex == wanted;
    });
    EXPECT_EQ(any, expected) << "id " << wanted;
    EXPECT_FALSE(triedAfter);
}

enum class Layout { Scatter, GradedRow, OneCentre, Outside };

Box Draw(Layout layout, std::mt19937_64& rng)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    switch (layout) {
    case Layout::Scatter: return SquareAround(Vec2D(unit(rng), unit(rng)), 0.05 * unit(rng));
    case Layout::GradedRow: {
        // Boxes along the x axis whose size grows with x, as the first rows above a finely
        // divided straight side.
        const double x = unit(rng);
        const double h = 1e-4 + 0.01 * x * x;
        return SquareAround(Vec2D(x, std::floor(4.0 * unit(rng)) * h), 0.55 * h);
    }
    case Layout::OneCentre: {
        // Most boxes share one centre: no split separates them.
        if (unit(rng) < 0.7) return SquareAround(Vec2D(0.25, 0.75), 0.01 + 0.01 * unit(rng));
        return SquareAround(Vec2D(unit(rng), unit(rng)), 0.02);
    }
    case Layout::Outside: return SquareAround(Vec2D(-3.0 + 7.0 * unit(rng), -2.0 + 5.0 * unit(rng)), 0.1 * unit(rng));
    }
    return Box{};
}

Box DrawQuery(std::mt19937_64& rng)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double h = std::pow(10.0, -4.0 + 4.0 * unit(rng));
    const Vec2D centre(-0.2 + 1.4 * unit(rng), -0.2 + 1.4 * unit(rng));
    return Box{centre.x - h * unit(rng), centre.y - h * unit(rng), centre.x + h * unit(rng), centre.y + h * unit(rng)};
}

void RunAgainstScan(Layout layout, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    PlanarEdgeIndex index(Box{0.0, 0.0, 1.0, 1.0});
    std::map<int, Live> live;
    std::vector<int> liveIds;  // the keys of `live`, for drawing one at random
    int nextId = 0;
    for (int step = 0; step < 6000; ++step) {
        const double r = unit(rng);
        // Mostly growth early on, then as many removals as insertions, as along an advancing front.
        if (r < (step < 2000 ? 0.8 : 0.5) || liveIds.empty()) {
            const Box box = Draw(layout, rng);
            const int id = nextId;
            nextId += 1 + static_cast<int>(3.0 * unit(rng));  // ids with gaps, as edge ids after removals
            index.Insert(id, box, SegmentOf(id, box));
            live[id] = Live{box, SegmentOf(id, box)};
            liveIds.push_back(id);
        } else {
            const std::size_t k = static_cast<std::size_t>(unit(rng) * static_cast<double>(liveIds.size()));
            const int id = liveIds[std::min(k, liveIds.size() - 1)];
            index.Remove(id);
            live.erase(id);
            liveIds.erase(std::find(liveIds.begin(), liveIds.end(), id));
        }
        ASSERT_EQ(index.LiveCount(), static_cast<int>(live.size()));
        if (step % 7 == 0) {
            const Box query = DrawQuery(rng);
            ASSERT_EQ(Tried(index, live, query), Scan(live, query)) << "step " << step;
            const std::vector<int> hits = Scan(live, query);
            if (!hits.empty()) CheckStopsAt(index, live, query, hits[hits.size() / 2]);
            CheckStopsAt(index, live, query, nextId);  // an id never entered
        }
    }
    // Everything removed again: no query finds anything.
    for (const int id : liveIds) index.Remove(id);
    live.clear();
    EXPECT_EQ(index.LiveCount(), 0);
    EXPECT_TRUE(Tried(index, live, Box{-10.0, -10.0, 10.0, 10.0}).empty());
}

}  // namespace

TEST(PlanarEdgeIndex, ScatterAgainstScan) { RunAgainstScan(Layout::Scatter, 11); }

TEST(PlanarEdgeIndex, GradedRowAgainstScan) { RunAgainstScan(Layout::GradedRow, 12); }

TEST(PlanarEdgeIndex, BoxesOfOneCentreAgainstScan) { RunAgainstScan(Layout::OneCentre, 13); }

TEST(PlanarEdgeIndex, CentresOutsideTheDomainAgainstScan) { RunAgainstScan(Layout::Outside, 14); }

TEST(PlanarEdgeIndex, EmptyIndexFindsNothing)
{
    PlanarEdgeIndex index(Box{0.0, 0.0, 1.0, 1.0});
    EXPECT_EQ(index.LiveCount(), 0);
    EXPECT_FALSE(index.AnyOverlapping(Box{-1.0, -1.0, 2.0, 2.0}, [](const Segment&) { return true; }));
    index.Remove(0);  // nothing to remove
    index.Remove(123456);
    EXPECT_EQ(index.LiveCount(), 0);
}

TEST(PlanarEdgeIndex, TouchingBoxesOverlap)
{
    PlanarEdgeIndex index(Box{0.0, 0.0, 1.0, 1.0});
    const Box box{0.2, 0.2, 0.4, 0.4};
    index.Insert(5, box, SegmentOf(5, box));
    const auto always = [](const Segment&) { return true; };
    EXPECT_TRUE(index.AnyOverlapping(Box{0.4, 0.4, 0.6, 0.6}, always));  // corner to corner
    EXPECT_TRUE(index.AnyOverlapping(Box{0.0, 0.3, 0.2, 0.3}, always));  // a flat query on the side
    EXPECT_FALSE(index.AnyOverlapping(Box{0.41, 0.0, 0.6, 1.0}, always));
    EXPECT_FALSE(index.AnyOverlapping(Box{0.0, 0.0, 1.0, 0.19}, always));
}

TEST(PlanarEdgeIndex, RemovedIdMayComeBack)
{
    PlanarEdgeIndex index(Box{0.0, 0.0, 1.0, 1.0});
    const auto always = [](const Segment&) { return true; };
    const Box first{0.1, 0.1, 0.2, 0.2};
    const Box second{0.7, 0.7, 0.8, 0.8};
    index.Insert(3, first, SegmentOf(3, first));
    index.Remove(3);
    index.Remove(3);  // a second removal changes nothing
    EXPECT_EQ(index.LiveCount(), 0);
    EXPECT_FALSE(index.AnyOverlapping(first, always));
    index.Insert(3, second, SegmentOf(3, second));
    EXPECT_EQ(index.LiveCount(), 1);
    EXPECT_FALSE(index.AnyOverlapping(first, always));
    EXPECT_TRUE(index.AnyOverlapping(second, always));
}

// Removals from a crowded row and of one wide box among it: a query where only removed entries
// were finds nothing, one that reaches the remaining entries still finds them.
TEST(PlanarEdgeIndex, AnswersAfterRemovalsFromACrowdedRow)
{
    PlanarEdgeIndex index(Box{0.0, 0.0, 1.0, 1.0});
    const auto always = [](const Segment&) { return true; };
    int id = 0;
    for (int i = 0; i < 200; ++i, ++id) {
        const Box box = SquareAround(Vec2D(0.001 * i, 0.5), 0.0004);
        index.Insert(id, box, SegmentOf(id, box));
    }
    const Box wide = SquareAround(Vec2D(0.1, 0.5), 0.3);  // far wider than the others
    index.Insert(id, wide, SegmentOf(id, wide));
    EXPECT_TRUE(index.AnyOverlapping(Box{0.35, 0.75, 0.36, 0.76}, always));
    index.Remove(id);
    EXPECT_FALSE(index.AnyOverlapping(Box{0.35, 0.75, 0.36, 0.76}, always));
    for (int i = 0; i < 150; ++i) index.Remove(i);
    EXPECT_FALSE(index.AnyOverlapping(Box{0.0, 0.4, 0.1495, 0.6}, always));
    EXPECT_TRUE(index.AnyOverlapping(Box{0.0, 0.4, 0.1497, 0.6}, always));
    EXPECT_EQ(index.LiveCount(), 50);
}
