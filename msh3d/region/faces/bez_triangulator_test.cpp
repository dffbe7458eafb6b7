/*
 * Runs the curved-face triangulator on a flat patch, where a parameter point and its space point
 * share their coordinates, so that expected areas, chords and crossings can be worked out by hand.
 * FlatLoop turns a list of parameter points into the points and edges that Triangulate takes.
 * Where a test asks for polylines or overlaps afterwards, surface and loop are named locals,
 * because the triangulator only borrows them.
 */
#include "msh3d/region/faces/bez_triangulator.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace Msh3D {
namespace {

using KTools::List;
using KTools::UPair;
using KTools::UTriple;
using KTools::Vec2D;
using KTools::Vec3D;

// The flat patch S(u, v) = (u, v, 0): evenly spaced control points, an affine parametrisation.
KTools::CubicBezSurf FlatPatch()
{
    const double t = 1.0 / 3.0;
    // The rows run by falling v: one point at v = 1, two at 2/3, three at 1/3 and four at 0. Index
    // 0 is thus the corner (0, 1), index 6 the corner (0, 0) and index 9 the corner (1, 0).
    const Vec3D points[10] = {{0, 1, 0}, {0, 2 * t, 0}, {t, 2 * t, 0}, {0, t, 0}, {t, t, 0},
                              {2 * t, t, 0}, {0, 0, 0}, {t, 0, 0}, {2 * t, 0, 0}, {1, 0, 0}};
    return KTools::CubicBezSurf(1, points, 0);
}

CartEdge StraightEdge(const Vec3D& a, const Vec3D& b)
{
    // Inner points at one and two thirds keep the cubic on the straight segment and its speed
    // constant.
    const Vec3D p[4] = {a, a + (b - a) * (1.0 / 3.0), a + (b - a) * (2.0 / 3.0), b};
    return CartEdge(p);
}

struct FlatLoop {
    // Held as a member so that the list lent to the triangulator lives as long as the loop.
    List<Vec2D> params;
    List<Vec3D> points;
    List<CartEdge> edges;

    explicit FlatLoop(const List<Vec2D>& p) : params(p)
    {
        for (const Vec2D& q : p) points.Append(Vec3D(q.x, q.y, 0));
        // Edge i runs from vertex i to the next; the modulo closes the loop from the last vertex
        // to vertex 0.
        for (int i = 0; i < p.Count(); ++i) edges.Append(StraightEdge(points[i], points[(i + 1) % p.Count()]));
    }
};

// Positive when a, b, c run counter-clockwise.
double TwiceArea(const Vec2D& a, const Vec2D& b, const Vec2D& c) { return (b - a).Cross(c - a); }

TEST(BezTriangulator3D, FlatHexagonTriangulatesWithoutFindings)
{
    List<Vec2D> hexagon;
    for (int i = 0; i < 6; ++i)
        hexagon.Append(Vec2D(0.3 + 0.15 * std::cos(i * M_PI / 3), 0.3 + 0.1 * std::sin(i * M_PI / 3)));
    const FlatLoop loop(hexagon);
    const KTools::CubicBezSurf surface = FlatPatch();
    BezTriangulator3D triangulator;
    const List<UTriple<int>> triangles = triangulator.Triangulate(loop.points, loop.params, loop.edges, surface);
    // A simple loop of n vertices gives n - 2 triangles, here 6 - 2.
    ASSERT_EQ(triangles.Count(), 4);
    double area = 0.0;
    for (const UTriple<int>& t : triangles) {
        const double a = TwiceArea(hexagon[t.first], hexagon[t.second], hexagon[t.third]);
        EXPECT_GT(a, 0.0);
        area += a;
    }
    // Each of the six sectors around the centre has twice the area 0.15 * 0.1 * sin 60°, about
    // 0.078 in all. A flipped triangle fails the sign test above, a missing one this sum.
    EXPECT_NEAR(area, 6 * 0.15 * 0.1 * std::sin(M_PI / 3), 1e-14);
    // An inner edge's polyline lies on its chord.
    const UTriple<int>& t = triangles[0];
    const auto& line = triangulator.EdgePolyline(Triangulator::EdgeKey(t.first, t.third));
    ASSERT_EQ(line.Count(), 7);
    const Vec3D chord = line[6] - line[0];
    for (const Vec3D& p : line) EXPECT_NEAR((p - line[0]).Cross(chord).Length(), 0.0, 1e-15);

    List<UPair<int>> pairs;
    const KTools::Dict<UPair<int>, int> noEdges;
    triangulator.CheckOverlaps(pairs, loop.points, loop.params, loop.edges, triangles, noEdges, surface);
    EXPECT_EQ(pairs.Count(), 0);
}

TEST(BezTriangulator3D, SlitEdgesArePairedAndLeftAlone)
{
    // A square with a slit running in from the top and back out again.
    const FlatLoop loop({Vec2D(0.1, 0.1), Vec2D(0.45, 0.1), Vec2D(0.45, 0.45), Vec2D(0.275, 0.45),
                         Vec2D(0.275, 0.3), Vec2D(0.275, 0.45), Vec2D(0.1, 0.45)});
    BezTriangulator3D triangulator;
    const List<UTriple<int>> triangles =
        triangulator.Triangulate(loop.points, loop.params, loop.edges, FlatPatch());
    // Vertices 3 and 5 share a place but count separately, so seven vertices give five triangles.
    EXPECT_EQ(triangles.Count(), 5);
    const auto& pairs = triangulator.CoincidentEdges();
    const auto* partner = pairs.Lookup(Triangulator::EdgeKey(3, 4));
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(*partner, Triangulator::EdgeKey(4, 5));
    EXPECT_EQ(*pairs.Lookup(Triangulator::EdgeKey(4, 5)), Triangulator::EdgeKey(3, 4));
}

TEST(BezTriangulator3D, SmallLoopsLookForNoCoincidentEdges)
{
    // Adding 1e-20 to 0.1 changes nothing in double precision, so vertices 0 and 2 coincide and
    // edges 0-1 and 1-2 lie on each other. A loop of four is still expected to report no pair.
    const FlatLoop loop({Vec2D(0.1, 0.1), Vec2D(0.4, 0.1), Vec2D(0.1, 0.1 + 1e-20), Vec2D(0.05, 0.3)});
    BezTriangulator3D triangulator;
    triangulator.Triangulate(loop.points, loop.params, loop.edges, FlatPatch());
    EXPECT_EQ(triangulator.CoincidentEdges().Count(), 0);
}

TEST(BezTriangulator3D, CurvedBoundaryCrossingAnInnerEdgeIsReported)
{
    // Square split along 0-2; boundary edge 0-1 bulges up across the diagonal.
    FlatLoop loop({Vec2D(0, 0), Vec2D(0.5, 0), Vec2D(0.5, 0.5), Vec2D(0, 0.5)});
    // The second point lies above the diagonal y = x and the third below it, so the curve has to
    // cross the diagonal on its way.
    const Vec3D bent[4] = {Vec3D(0, 0, 0), Vec3D(0.1, 0.3, 0), Vec3D(0.3, 0.1, 0), Vec3D(0.5, 0, 0)};
    loop.edges[0] = CartEdge(bent);
    // Written out by hand, so that the diagonal 0-2 is sure to be among the edges.
    const List<UTriple<int>> triangles = {UTriple<int>{0, 1, 2}, UTriple<int>{0, 2, 3}};
    const KTools::CubicBezSurf surface = FlatPatch();  // must outlive the triangulator's calls
    BezTriangulator3D triangulator;
    triangulator.Triangulate(loop.points, loop.params, loop.edges, surface);
    List<UPair<int>> pairs;
    const KTools::Dict<UPair<int>, int> noEdges;
    triangulator.CheckOverlaps(pairs, loop.points, loop.params, loop.edges, triangles, noEdges, surface);
    // One finding makes two entries: the diagonal, then the boundary edge that crosses it.
    ASSERT_EQ(pairs.Count(), 2);
    EXPECT_EQ(pairs[0], (UPair<int>{0, 2}));
    EXPECT_EQ(pairs[1], (UPair<int>{0, 1}));
}

}  // namespace
}  // namespace Msh3D
