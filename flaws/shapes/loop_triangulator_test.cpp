/*
 * Checks the triangulator on random star-shaped outlines whose area is known from the flat polygon
 * before it is moved into space. Star and RandomMotion build the input, Shoelace gives the
 * expected area, and Covered measures what the triangles fill and which way they face. The cases
 * cover single loops, bands with a hole, refused input and inserted points. The generators have
 * fixed seeds, and the looped cases print the round k on most failures.
 */
#include "flaws/shapes/loop_triangulator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

using KTools::List;
using KTools::Vec3D;

constexpr double kPi = std::numbers::pi;

// A star-shaped polygon about the origin in the xy plane: increasing angles, random radii.
List<Vec3D> Star(std::mt19937& rng, int n, double rMin, double rMax)
{
    std::uniform_real_distribution<double> radius(rMin, rMax);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    List<Vec3D> points;
    for (int i = 0; i < n; ++i) {
        // The jitter keeps each angle within 0.2 to 0.8 of its own slot, so angles strictly
        // increase and neighbours are at most 1.6 slots apart. With 4 points that is 144 degrees,
        // still under half a turn, so the polygon goes round the origin without crossing itself.
        const double angle = 2.0 * kPi * (i + 0.5 + jitter(rng)) / n;
        const double r = radius(rng);
        points.Append(Vec3D(r * std::cos(angle), r * std::sin(angle), 0.0));
    }
    return points;
}

double Shoelace(const List<Vec3D>& p)
{
    double twice = 0.0;
    for (int i = 0; i < p.Count(); ++i) {
        const Vec3D& a = p[i];
        const Vec3D& b = p[(i + 1) % p.Count()];
        twice += a.x * b.y - b.x * a.y;
    }
    // The absolute value makes the area independent of the sense in which the points are listed.
    return 0.5 * std::abs(twice);
}

// A rigid motion: rotation about a random unit axis, then a shift.
struct Motion {
    // u, v and w are the images of the x, y and z axes, so w is the normal of a moved flat
    // polygon.
    Vec3D u, v, w, shift;
    Vec3D operator()(const Vec3D& p) const { return shift + p.x * u + p.y * v + p.z * w; }
};

Motion RandomMotion(std::mt19937& rng)
{
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    Vec3D axis(unit(rng), unit(rng), unit(rng));
    axis = axis.Normalized();
    // A helper nearly parallel to the axis would make the cross product almost vanish. If
    // abs(axis.x) is 0.9 or more, the y component is at most about 0.44, so the y axis is far
    // enough away.
    Vec3D helper = std::abs(axis.x) < 0.9 ? Vec3D(1, 0, 0) : Vec3D(0, 1, 0);
    const Vec3D u = axis.Cross(helper).Normalized();
    // Already of unit length, since axis and u are perpendicular unit vectors. u, v, axis is
    // right-handed, so the motion does not mirror the polygon.
    const Vec3D v = axis.Cross(u);
    return {u, v, axis, Vec3D(unit(rng) * 5, unit(rng) * 5, unit(rng) * 5)};
}

void Reverse(List<Vec3D>& p)
{
    List<Vec3D> out;
    for (int i = p.Count() - 1; i >= 0; --i) out.Append(p[i]);
    p = out;
}

List<Vec3D> Moved(const List<Vec3D>& p, const Motion& m)
{
    List<Vec3D> out;
    for (const Vec3D& q : p) out.Append(m(q));
    return out;
}

// Sum of triangle areas and the sign of every triangle's normal along the plane normal w.
double Covered(const LoopTriangulator& t, const List<int>& ids, const List<Vec3D>& points, const Vec3D& w,
               int& positive, int& negative)
{
    KTools::Dict<int, Vec3D> at;
    for (int i = 0; i < ids.Count(); ++i) at.Insert(ids[i], points[i]);
    double area = 0.0;
    positive = negative = 0;
    for (const auto& tri : t.triangles) {
        const Vec3D a = *at.Lookup(tri.ids[0]), b = *at.Lookup(tri.ids[1]), c = *at.Lookup(tri.ids[2]);
        const Vec3D n = (b - a).Cross(c - a);
        // Areas add up without sign, so a folded or overlapping triangle raises the sum instead of
        // cancelling out. The sign counts then show whether triangles face both ways.
        area += 0.5 * n.Length();
        (n.Dot(w) > 0 ? positive : negative)++;
    }
    return area;
}

TEST(LoopTriangulator, RandomStarPolygonsAreCoveredExactly)
{
    std::mt19937 rng(20261218);
    for (int k = 0; k < 200; ++k) {
        const int n = 5 + k % 40;
        const List<Vec3D> flat = Star(rng, n, 1.0, 3.0);
        const double expected = Shoelace(flat);
        const Motion m = RandomMotion(rng);
        List<Vec3D> points = Moved(flat, m);
        // Odd rounds list the outline in the opposite sense, so both orientations are exercised.
        if (k % 2 == 1) Reverse(points);
        List<int> ids;
        // Ids with gaps, starting at 100, are allowed here because insertion is off and no id
        // serves as a list index.
        for (int i = 0; i < n; ++i) ids.Append(100 + 3 * i);
        LoopTriangulator t;
        ASSERT_EQ(t.TriangulateLoop(ids, points, 1.1, 0.2, false), 0) << k;
        int positive = 0, negative = 0;
        EXPECT_NEAR(Covered(t, ids, points, m.w, positive, negative), expected, 1e-12 * expected * 10) << k;
        // Either side is accepted, but all triangles of one result must face the same way.
        EXPECT_TRUE(positive == 0 || negative == 0) << k;
        // A simple polygon with n corners and no added points always splits into n - 2 triangles.
        EXPECT_EQ(t.triangles.Count(), n - 2) << k;
    }
}

TEST(LoopTriangulator, BandCoversOuterMinusInner)
{
    std::mt19937 rng(7);
    for (int k = 0; k < 200; ++k) {
        const int no = 6 + k % 30, ni = 4 + k % 17;
        // The outlines cannot touch. With at least 6 outer points, neighbours are at most 96
        // degrees apart, so an outer edge stays at least 2 * cos(48 degrees), about 1.34, from the
        // origin, while the inner radii end at 1.0.
        const List<Vec3D> outerFlat = Star(rng, no, 2.0, 3.0);
        const List<Vec3D> innerFlat = Star(rng, ni, 0.5, 1.0);
        const Motion m = RandomMotion(rng);
        List<Vec3D> outer = Moved(outerFlat, m), inner = Moved(innerFlat, m);
        // Both outlines are reversed together, since a band needs them in the same sense.
        if (k % 2 == 1) {
            Reverse(outer);
            Reverse(inner);
        }
        List<int> outerIds, innerIds;
        for (int i = 0; i < no; ++i) outerIds.Append(i);
        for (int i = 0; i < ni; ++i) innerIds.Append(no + i);
        LoopTriangulator t;
        List<int> ids;
        List<Vec3D> points;
        ASSERT_EQ(t.TriangulateBand(outerIds, outer, innerIds, inner, ids, points, 1.8, 0.9, false), 0) << k;
        ASSERT_EQ(ids.Count(), no + ni);
        EXPECT_EQ(ids[0], innerIds[0]);
        EXPECT_EQ(ids[ni], outerIds[0]);
        const double expected = Shoelace(outerFlat) - Shoelace(innerFlat);
        int positive = 0, negative = 0;
        EXPECT_NEAR(Covered(t, ids, points, m.w, positive, negative), expected, 1e-11) << k;
        EXPECT_TRUE(positive == 0 || negative == 0) << k;
    }
}

TEST(LoopTriangulator, BandOutlinesInOppositeSensesFail)
{
    std::mt19937 rng(3);
    const List<Vec3D> outer = Star(rng, 12, 2.0, 3.0);
    List<Vec3D> inner = Star(rng, 8, 0.5, 1.0);
    // SetUpLoops takes the sense from the outer outline only, so the reversed hole's edges now run
    // the same way round as the outer ones and no triangles result.
    Reverse(inner);
    List<int> outerIds, innerIds;
    for (int i = 0; i < 12; ++i) outerIds.Append(i);
    for (int i = 0; i < 8; ++i) innerIds.Append(12 + i);
    LoopTriangulator t;
    List<int> ids;
    List<Vec3D> points;
    EXPECT_EQ(t.TriangulateBand(outerIds, outer, innerIds, inner, ids, points, 1.8, 0.9, false), 1);
    EXPECT_EQ(t.triangles.Count(), 0);
    // Too short or mismatched lists are refused before anything is touched.
    List<int> shortIds{0};
    EXPECT_EQ(t.TriangulateBand(outerIds, outer, shortIds, List<Vec3D>{Vec3D()}, ids, points, 1.8, 0.9, false), 1);
    // The failed call above had already filled the list with 8 inner and 12 outer ids; the refused
    // call returns before clearing it.
    EXPECT_EQ(ids.Count(), 20);
}

TEST(LoopTriangulator, InsertedPointsOfBandLieInThePlaneAtTheirIds)
{
    std::mt19937 rng(11);
    for (int k = 0; k < 20; ++k) {
        const Motion m = RandomMotion(rng);
        const List<Vec3D> outer = Moved(Star(rng, 24, 4.0, 5.0), m);
        const List<Vec3D> inner = Moved(Star(rng, 10, 0.8, 1.0), m);
        List<int> outerIds, innerIds;
        // Numbered in the order of the output lists (inner outline first), as insertion needs.
        for (int i = 0; i < 10; ++i) innerIds.Append(i);
        for (int i = 0; i < 24; ++i) outerIds.Append(10 + i);
        LoopTriangulator t;
        List<int> ids;
        List<Vec3D> points;
        ASSERT_EQ(t.TriangulateBand(outerIds, outer, innerIds, inner, ids, points, 1.1, 0.2, true), 0) << k;
        // More than the 10 + 24 given ids means that at least one point was inserted.
        ASSERT_GT(ids.Count(), 34);
        for (int i = 0; i < ids.Count(); ++i) {
            EXPECT_EQ(ids[i], i);
            // The component along m.w is the distance from the moved plane, which passes through
            // m.shift.
            EXPECT_NEAR((points[i] - m.shift).Dot(m.w), 0.0, 1e-9);
        }
        // Exact equality is intended: given points must come back unchanged, not projected into
        // the plane and back.
        for (int i = 0; i < 10; ++i) EXPECT_EQ((points[i] - inner[i]).Length(), 0.0);
        for (int i = 0; i < 24; ++i) EXPECT_EQ((points[10 + i] - outer[i]).Length(), 0.0);
    }
}

}  // namespace
