// Loops of a square face cut by chords and slits, checked by Euler's count and the shoelace
// areas of the loops; the small cases whose loops are known by hand.
#include "msh3d/intersect/surf_loops.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace Msh3D {
namespace {

using KTools::List;
using KTools::Pair;
using KTools::Vec3D;

using Loops = List<List<Pair<int, Vec3D>>>;

std::vector<int> Ids(const List<Pair<int, Vec3D>>& loop)
{
    std::vector<int> ids;
    for (const auto& p : loop) ids.push_back(p.first);
    return ids;
}

double Shoelace(const List<Pair<int, Vec3D>>& loop)
{
    double area = 0.0;
    for (int i = 0; i < loop.Count(); ++i) {
        const Vec3D& p = loop[i].second;
        const Vec3D& q = loop[(i + 1) % loop.Count()].second;
        area += p.x * q.y - q.x * p.y;
    }
    return 0.5 * area;
}

// Square [0, 1]^2 with n points per side (corners included once): vertex k at boundary
// position k in counter-clockwise order.
struct Square {
    int perSide;
    std::vector<Vec3D> pts;
    explicit Square(int n) : perSide(n)
    {
        for (int side = 0; side < 4; ++side)
            for (int k = 0; k < n; ++k) {
                const double s = double(k) / n;
                static const double corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                static const double dir[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
                pts.emplace_back(corner[side][0] + s * dir[side][0], corner[side][1] + s * dir[side][1], 0.0);
            }
    }
    int Count() const { return static_cast<int>(pts.size()); }
    // Sides that vertex k lies on (a corner lies on two).
    bool SameSide(int i, int j) const
    {
        auto sides = [&](int k) {
            std::vector<int> s{k / perSide};
            if (k % perSide == 0) s.push_back((k / perSide + 3) % 4);
            return s;
        };
        for (int a : sides(i))
            for (int b : sides(j))
                if (a == b) return true;
        return false;
    }
    void Boundary(SurfLoops& loops) const
    {
        for (int k = 0; k < Count(); ++k) loops.AddBoundaryEdge(k, pts[k], (k + 1) % Count(), pts[(k + 1) % Count()]);
        loops.CloseBoundary();
    }
};

TEST(SurfLoops, BoundaryOrderFreeCutsAndSlits)
{
    const Vec3D p[5] = {{}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    SurfLoops loops;
    loops.AddBoundaryEdge(3, p[3], 4, p[4]);
    loops.AddBoundaryEdge(1, p[1], 2, p[2]);
    loops.AddBoundaryEdge(2, p[2], 3, p[3]);
    loops.AddBoundaryEdge(4, p[4], 1, p[1]);
    loops.CloseBoundary();
    EXPECT_EQ(loops.chains.Count(), 0);
    Loops out = loops.GetLoops();
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(Ids(out[0]), (std::vector<int>{1, 2, 3, 4}));
    // A free cut gives its own ring (b, a); a slit from vertex 2 to it is inserted at 2.
    loops.AddCutEdge(10, Vec3D(0.5, 0.5, 0), 11, Vec3D(0.6, 0.5, 0));
    out = loops.GetLoops();
    ASSERT_EQ(out.Count(), 2);
    EXPECT_EQ(Ids(out[1]), (std::vector<int>{11, 10}));
    SurfLoops slit;
    slit.AddBoundaryEdge(1, p[1], 2, p[2]);
    slit.AddBoundaryEdge(2, p[2], 3, p[3]);
    slit.AddBoundaryEdge(3, p[3], 4, p[4]);
    slit.AddBoundaryEdge(4, p[4], 1, p[1]);
    slit.CloseBoundary();
    slit.AddCutEdge(9, Vec3D(0.5, 0.5, 0), 2, p[2]);
    out = slit.GetLoops();
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(Ids(out[0]), (std::vector<int>{1, 2, 9, 2, 3, 4}));
    // The diagonal 1-3 splits the ring; repeating it, or its reverse, changes nothing.
    slit.AddCutEdge(1, p[1], 3, p[3]);
    slit.AddCutEdge(3, p[3], 1, p[1]);
    slit.AddCutEdge(1, p[1], 3, p[3]);
    out = slit.GetLoops();
    ASSERT_EQ(out.Count(), 2);
    EXPECT_NEAR(Shoelace(out[0]) + Shoelace(out[1]), 1.0, 1e-15);
    EXPECT_NEAR(Shoelace(out[0]), 0.5, 1e-15);
}

TEST(SurfLoops, JoiningAHoleMergesTheRings)
{
    const Square sq(2);
    SurfLoops loops;
    sq.Boundary(loops);
    // A hole as a free cut, then a cut from the boundary corner 0 to it.
    loops.AddCutEdge(20, Vec3D(0.4, 0.4, 0), 21, Vec3D(0.6, 0.4, 0));
    ASSERT_EQ(loops.rings.Count(), 2);
    loops.AddCutEdge(20, Vec3D(0.4, 0.4, 0), 0, sq.pts[0]);
    const Loops out = loops.GetLoops();
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(out[0].Count(), 8 + 2 + 2);
    EXPECT_NEAR(Shoelace(out[0]), 1.0, 1e-15);
}

TEST(SurfLoops, RandomChordsGiveEulerLoopsWhoseAreasSumToTheFace)
{
    std::mt19937 rng(8);
    for (int trial = 0; trial < 40; ++trial) {
        const Square sq(4);
        const int n = sq.Count();
        std::uniform_int_distribution<int> pick(0, n - 1);
        // Non-crossing chords between boundary vertices of different sides.
        std::vector<std::pair<int, int>> chords;
        for (int attempt = 0; attempt < 60; ++attempt) {
            int i = pick(rng);
            int j = pick(rng);
            if (i == j || sq.SameSide(i, j)) continue;
            if (i > j) std::swap(i, j);
            bool ok = true;
            for (auto [c, d] : chords) {
                if (c == i && d == j) ok = false;
                const bool cIn = c > i && c < j;
                const bool dIn = d > i && d < j;
                const bool cEnd = c == i || c == j;
                const bool dEnd = d == i || d == j;
                if (!cEnd && !dEnd && cIn != dIn) ok = false;
            }
            if (ok) chords.emplace_back(i, j);
        }
        std::vector<int> slitEnds;
        for (int k = 0; k < 3; ++k) slitEnds.push_back(pick(rng));
        SurfLoops loops;
        sq.Boundary(loops);
        int nextFree = 100;
        std::vector<std::pair<int, Vec3D>> slits;
        for (std::size_t c = 0; c < chords.size(); ++c) {
            auto [i, j] = chords[c];
            if (c % 2 == 1) std::swap(i, j);  // both directions of cut
            loops.AddCutEdge(i, sq.pts[i], j, sq.pts[j]);
            if (c < slitEnds.size()) {
                // A slit from boundary vertex toward the centroid, ending just inside the face.
                const int b = slitEnds[c];
                // Off the centre a little, so that no slit runs exactly along a chord (a cut
                // direction on a ring edge is rightly refused).
                const Vec3D tip = sq.pts[b] + (Vec3D(0.5123, 0.4871, 0) - sq.pts[b]) * 1e-3;
                loops.AddCutEdge(nextFree, tip, b, sq.pts[b]);
                ++nextFree;
            }
        }
        // Repeating every cut changes nothing.
        for (auto [i, j] : chords) loops.AddCutEdge(j, sq.pts[j], i, sq.pts[i]);
        const Loops out = loops.GetLoops();
        const int edges = n + static_cast<int>(chords.size());
        ASSERT_EQ(out.Count(), edges - n + 1) << "trial " << trial;
        double sum = 0.0;
        for (const auto& loop : out) {
            const double a = Shoelace(loop);
            EXPECT_GT(a, 0.0) << "trial " << trial;
            sum += a;
        }
        EXPECT_NEAR(sum, 1.0, 1e-12) << "trial " << trial;
        // Every vertex id a loop visits is followed by its neighbour through a real edge: the
        // loops hold every chord twice and every boundary edge once.
        int total = 0;
        for (const auto& loop : out) total += loop.Count();
        EXPECT_EQ(total, n + 2 * static_cast<int>(chords.size()) + 2 * std::min<int>(chords.size(), 3));
    }
}

// The fault case: the cut's end b is visited twice on the ring it shares with a and once on
// another ring whose corner at b holds the cut's direction (a hangs on a slit drawn across the
// dividing chord). A search over every visit of b would place the split on the other ring, from
// which the walk never reaches a; the cut must not corrupt the rings.
TEST(SurfLoops, SplitSearchesOnlyTheCommonRing)
{
    const Square sq(2);  // 0 (0,0) 1 (0.5,0) 2 (1,0) 3 (1,0.5) 4 (1,1) 5 (0.5,1) 6 (0,1) 7 (0,0.5)
    SurfLoops loops;
    sq.Boundary(loops);
    loops.AddCutEdge(1, sq.pts[1], 5, sq.pts[5]);  // left ring first, right ring second
    ASSERT_EQ(loops.rings.Count(), 2);
    const Vec3D p20(0.4, 0.2, 0.0);
    const Vec3D p21(0.7, 0.1, 0.0);
    loops.AddCutEdge(20, p20, 3, sq.pts[3]);  // slit hanging from 3 on the right ring
    loops.AddCutEdge(21, p21, 1, sq.pts[1]);  // slit at 1 into the right ring: 1 visited twice there
    ASSERT_EQ(loops.GetLoops()[1].Count(), 5 + 2 + 2);
    loops.AddCutEdge(20, p20, 1, sq.pts[1]);
    const Loops out = loops.GetLoops();
    int total = 0;
    double sum = 0.0;
    for (const auto& loop : out) {
        total += loop.Count();
        sum += Shoelace(loop);
        // Consecutive loop entries are joined by an edge of the ring: start of one is the end of
        // the previous one, so no entry repeats immediately.
        for (int i = 0; i < loop.Count(); ++i) EXPECT_NE(loop[i].first, loop[(i + 1) % loop.Count()].first);
    }
    EXPECT_EQ(total, 5 + 9 + 2);  // every edge kept, the cut added in both directions
    EXPECT_NEAR(sum, 1.0, 1e-12);
}

}  // namespace
}  // namespace Msh3D
