#include "msh3d/region/faces/trimmed_face.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "msh3d/region/faces/bez_triangulator.hpp"

namespace Msh3D {
namespace {

using KTools::BSpline3D;
using KTools::List;
using KTools::UTriple;
using KTools::Vec2D;
using KTools::Vec3D;

// Control points of the cubic triangle S(u, v) = (u, v, k (u^2 + v^2)) (the degree-elevated
// net of the quadratic; k = 0 gives the flat identity patch), in the patch's point order.
KTools::CubicBezSurf Paraboloid(double k)
{
    const double third = 1.0 / 3.0;
    const Vec3D points[10] = {
        {0, 1, k},       {0, 2 * third, k * third}, {third, 2 * third, k * third},
        {0, third, 0},   {third, third, 0},         {2 * third, third, k * third},
        {0, 0, 0},       {third, 0, 0},             {2 * third, 0, k * third},
        {1, 0, k}};
    return KTools::CubicBezSurf(1, points, 0);
}

List<BSpline3D> StraightCurves(const List<Vec2D>& p)
{
    List<BSpline3D> curves;
    for (int i = 0; i < p.Count(); ++i) {
        const Vec2D& a = p[i];
        const Vec2D& b = p[(i + 1) % p.Count()];
        curves.Append(BSpline3D({Vec3D(a.x, a.y, 0), Vec3D(b.x, b.y, 0)}, false));
    }
    return curves;
}

TrimmedFace MakeFace(const KTools::CubicBezSurf& surface, const List<Vec2D>& p, int firstId = 100)
{
    List<int> ids;
    List<int> tags;
    for (int i = 0; i < p.Count(); ++i) {
        ids.Append(firstId + i);
        tags.Append(i);
    }
    return TrimmedFace(7, surface, ids, ids, StraightCurves(p), p, tags, 1, 2, {});
}

void AddHole(TrimmedFace& face, const List<Vec2D>& hole)
{
    for (int j = 0; j < hole.Count(); ++j) face.innerVertexIds.Append(500 + j);
    face.innerParams = hole;
    const List<BSpline3D> curves = StraightCurves(hole);
    face.innerParamCurves.assign(curves.begin(), curves.end());
}

double TwiceArea(const Vec2D& a, const Vec2D& b, const Vec2D& c) { return (b - a).Cross(c - a); }

double TwiceShoelace(const List<Vec2D>& p)
{
    double sum = 0.0;
    for (int i = 0; i < p.Count(); ++i) sum += p[i].Cross(p[(i + 1) % p.Count()]);
    return sum;
}

// The point of a triangle position: outer loop, then the hole (n + j).
Vec2D PointAt(const TrimmedFace& face, int p)
{
    const int n = face.params.Count();
    return p < n ? face.params[p] : face.innerParams[p - n];
}

double TrianglesTwiceArea(const TrimmedFace& face)
{
    double sum = 0.0;
    for (const UTriple<int>& t : face.triangles)
        sum += TwiceArea(PointAt(face, t.first), PointAt(face, t.second), PointAt(face, t.third));
    return sum;
}

const List<Vec2D> kSquare = {Vec2D(0.1, 0.1), Vec2D(0.45, 0.1), Vec2D(0.45, 0.45), Vec2D(0.1, 0.45)};
const List<Vec2D> kHole = {Vec2D(0.2, 0.2), Vec2D(0.2, 0.3), Vec2D(0.3, 0.3), Vec2D(0.3, 0.2)};  // clockwise

TEST(TrimmedFaceLoops, EdgePositions)
{
    TrimmedFace face = MakeFace(Paraboloid(0.0), {Vec2D(0.1, 0.1), Vec2D(0.5, 0.1), Vec2D(0.1, 0.5)});
    face.vertexIds = {7, 3, 9};
    EXPECT_EQ(face.EdgePosition(9, 7), 2);
    EXPECT_EQ(face.EdgePosition(7, 9), -1);
    EXPECT_EQ(face.UndirectedEdgePosition(7, 9), 2);
    EXPECT_EQ(face.UndirectedEdgePosition(3, 7), 0);
    EXPECT_EQ(face.UndirectedEdgePosition(3, 8), -1);
    TrimmedFace empty;
    EXPECT_EQ(empty.EdgePosition(1, 2), -1);
    EXPECT_EQ(empty.UndirectedEdgePosition(1, 2), -1);
}

TEST(TrimmedFaceLoops, EdgeEndTangentAndCornerPlane)
{
    TrimmedFace face = MakeFace(Paraboloid(0.0), {Vec2D(0.1, 0.1), Vec2D(0.5, 0.1), Vec2D(0.1, 0.5)});
    const auto start = face.EdgeEndTangent(100, 101, Vec3D(0, 0, 0), Vec3D(2, 0, 0), true);
    const auto end = face.EdgeEndTangent(100, 101, Vec3D(0, 0, 0), Vec3D(2, 0, 0), false);
    EXPECT_EQ(start.direction, Vec3D(1, 0, 0));
    EXPECT_EQ(end.direction, Vec3D(-1, 0, 0));
    EXPECT_EQ(start.mode, 1);
    EXPECT_EQ(end.mode, 1);
    // Corners v (0,1,0), w (0,0,0), u (1,0,0): counter-clockwise seen from +z.
    EXPECT_EQ(face.CornerPlaneNormal(), Vec3D(0, 0, 1));
}

TEST(TrimmedFace, UntrimmedTriangleAndExport)
{
    TrimmedFace face = MakeFace(Paraboloid(0.0), {Vec2D(0, 1), Vec2D(0, 0), Vec2D(1, 0)});
    ASSERT_EQ(face.triangles.Count(), 1);
    EXPECT_EQ(face.triangles[0], (UTriple<int>{0, 1, 2}));
    const auto front = face.ExportTriangles(1);
    EXPECT_EQ(front.triangles[0], (UTriple<int>{100, 101, 102}));
    const auto back = face.ExportTriangles(2);
    EXPECT_EQ(back.triangles[0], (UTriple<int>{102, 101, 100}));
    EXPECT_EQ(back.vertices[1].second, Vec3D(0, 0, 0));
}

// A flat sliver whose middle row of control points sags below its long side: the patch folds
// along that side, so its normal there is turned over while the face's inside still faces +z.
// The direction into the face from that side points to the face's own third corner all the
// same; the radial order of the faces round the side reads it.
TEST(TrimmedFace, EdgeDirectionsPointIntoAFaceFoldedAlongTheSide)
{
    const double third = 1.0 / 3.0;
    const Vec3D points[10] = {{0.5, 0.06, 0},    {0.35, 0.02, 0},  {0.65, 0.02, 0}, {0.2, -0.02, 0},
                              {0.5, -0.02, 0},   {0.8, -0.02, 0},  {0, 0, 0},       {third, 0, 0},
                              {2 * third, 0, 0}, {1, 0, 0}};
    const KTools::CubicBezSurf sliver(1, points, 0);
    const auto normalAt = [&](double u, double v) {
        const KTools::CubicBezSurf::Derivs d = sliver.Derivatives(u, v);
        return d.su.Cross(d.sv);
    };
    // The fixture is what it says: folded along v = 0, not at its middle.
    ASSERT_LT(normalAt(0.5, 0.0).z, 0.0);
    ASSERT_GT(normalAt(1.0 / 3, 1.0 / 3).z, 0.0);
    const TrimmedFace face(7, sliver, List<int>{100, 101, 102},
                           StraightCurves({Vec2D(0, 1), Vec2D(0, 0), Vec2D(1, 0)}), 1, 2);
    const auto along = face.EdgeDirections(101, 102, 0.5);
    EXPECT_NEAR(along.first.x, 1.0, 1e-9);
    EXPECT_GT(along.second.y, 0.9);
    const auto back = face.EdgeDirections(102, 100, 0.5);  // an unfolded side is as before
    EXPECT_LT(back.second.x, 0.0);
}

TEST(TrimmedFace, ContainsParamMatchesEvenOdd)
{
    // A non-convex outer loop with a hole, straight edges.
    const List<Vec2D> outer = {Vec2D(0.05, 0.05), Vec2D(0.6, 0.08), Vec2D(0.35, 0.25),
                               Vec2D(0.55, 0.4), Vec2D(0.1, 0.7)};
    const List<Vec2D> hole = {Vec2D(0.15, 0.3), Vec2D(0.2, 0.45), Vec2D(0.25, 0.2)};
    TrimmedFace face = MakeFace(Paraboloid(0.3), outer);
    AddHole(face, hole);
    const auto evenOdd = [](const List<Vec2D>& loop, double u, double v) {
        bool inside = false;
        for (int i = 0, j = loop.Count() - 1; i < loop.Count(); j = i++) {
            const Vec2D& a = loop[i];
            const Vec2D& b = loop[j];
            if ((a.y > v) != (b.y > v) && u < (b.x - a.x) * (v - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside;
    };
    std::mt19937 rng(34);
    std::uniform_real_distribution<double> coordinate(0.0, 0.75);
    int insideCount = 0;
    for (int k = 0; k < 10000; ++k) {
        const double u = coordinate(rng);
        const double v = coordinate(rng);
        const bool expected = evenOdd(outer, u, v) != evenOdd(hole, u, v);
        ASSERT_EQ(face.ContainsParam(u, v), expected) << u << " " << v;
        insideCount += expected;
    }
    EXPECT_GT(insideCount, 1000);
    // Exactly level with a vertex: the loop passing through (0.35, 0.25) counts once, the hole
    // only touching the level at (0.25, 0.2) not at all.
    EXPECT_FALSE(face.ContainsParam(0.4, 0.25));
    EXPECT_TRUE(face.ContainsParam(0.3, 0.2));
}

TEST(TrimmedFaceEdit, ReverseTwiceRestoresTheFace)
{
    TrimmedFace face = MakeFace(Paraboloid(0.4), {Vec2D(0.1, 0.1), Vec2D(0.5, 0.12), Vec2D(0.4, 0.3),
                                                  Vec2D(0.3, 0.45), Vec2D(0.1, 0.4)});
    face.BuildEdgeCurves(-1.0);
    const TrimmedFace original = face;
    face.Reverse();
    EXPECT_EQ(face.vertexIds[0], 104);
    EXPECT_EQ(face.frontRegion, 2);
    // The new first edge (old vertex 4 to old vertex 3) is old edge 3 backwards, u and v swapped.
    const Vec3D start = face.paramCurves[0].Evaluate(0.0);
    EXPECT_DOUBLE_EQ(start.x, 0.4);
    EXPECT_DOUBLE_EQ(start.y, 0.1);
    face.Reverse();
    ASSERT_EQ(face.vertexIds.Count(), original.vertexIds.Count());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(face.surface.ControlPoint(i), original.surface.ControlPoint(i));
    EXPECT_EQ(face.surface.Flags(), original.surface.Flags());
    for (int i = 0; i < face.vertexIds.Count(); ++i) {
        EXPECT_EQ(face.vertexIds[i], original.vertexIds[i]);
        EXPECT_EQ(face.params[i], original.params[i]);
        EXPECT_EQ(face.edgeTags[i], original.edgeTags[i]);
        for (const double t : {0.0, 0.3, 1.0}) {
            EXPECT_EQ(face.paramCurves[i].Evaluate(t), original.paramCurves[i].Evaluate(t));
            EXPECT_EQ(face.edgeCurves[i].Evaluate(t), original.edgeCurves[i].Evaluate(t));
        }
    }
    ASSERT_EQ(face.triangles.Count(), original.triangles.Count());
    for (int i = 0; i < face.triangles.Count(); ++i) EXPECT_EQ(face.triangles[i], original.triangles[i]);
    EXPECT_EQ(face.frontRegion, original.frontRegion);
    EXPECT_EQ(face.backRegion, original.backRegion);
}

TEST(TrimmedFaceEdit, HoleTriangulationAndMergeInnerLoop)
{
    TrimmedFace face = MakeFace(Paraboloid(0.0), kSquare);
    AddHole(face, kHole);
    face.Retriangulate(false);
    // The planar mesh numbers the hole after the outer loop; area = square - hole.
    const double expected = TwiceShoelace(kSquare) + TwiceShoelace(kHole);
    EXPECT_NEAR(TrianglesTwiceArea(face), expected, 1e-12 * expected);
    bool usesHole = false;
    for (const UTriple<int>& t : face.triangles) usesHole |= t.first >= 4 || t.second >= 4 || t.third >= 4;
    EXPECT_TRUE(usesHole);

    face.MergeInnerLoop();
    EXPECT_TRUE(face.slit);
    EXPECT_EQ(face.vertexIds.Count(), 4 + 4 + 2);
    EXPECT_EQ(face.params.Count(), 10);
    EXPECT_EQ(face.paramCurves.Count(), 10);
    EXPECT_EQ(face.edgeTags.Count(), 10);
    EXPECT_EQ(face.innerVertexIds.Count(), 0);
    EXPECT_EQ(face.edgeCurves.Count(), 0);
    // Two coincident bridge edges: the outer bridge vertex and the inner one each appear twice.
    EXPECT_EQ(face.vertexIds[0], face.vertexIds[4]);
    EXPECT_EQ(face.vertexIds[5], face.vertexIds[9]);
    EXPECT_EQ(face.params[4], face.params[0]);
    EXPECT_EQ(face.params[9], face.params[5]);
    EXPECT_NEAR(TrianglesTwiceArea(face), expected, 1e-12 * expected);
    for (const UTriple<int>& t : face.triangles)
        EXPECT_GT(TwiceArea(face.params[t.first], face.params[t.second], face.params[t.third]), 0.0);
}

TEST(TrimmedFaceEdit, RetriangulateNeverLeavesTheFaceWithoutTriangles)
{
    // A surface that maps the parameter triangle onto a line: the loop's points in space have
    // no normal, the spatial triangulator finds nothing (without an exception), and the planar
    // triangulation of the parameters must take over.
    const Vec3D line[10] = {{1, 0, 0}, {2.0 / 3, 0, 0}, {1, 0, 0}, {1.0 / 3, 0, 0}, {2.0 / 3, 0, 0},
                            {1, 0, 0}, {0, 0, 0},       {1.0 / 3, 0, 0}, {2.0 / 3, 0, 0}, {1, 0, 0}};
    TrimmedFace face = MakeFace(KTools::CubicBezSurf(1, line, 0), kSquare);
    ASSERT_EQ(face.triangles.Count(), 2);
    for (const UTriple<int>& t : face.triangles)
        EXPECT_GT(TwiceArea(face.params[t.first], face.params[t.second], face.params[t.third]), 0.0);
    // Clockwise parameters as well: nothing triangulates; the face says so and keeps its
    // triangles.
    const List<UTriple<int>> before = face.triangles;
    face.params = {Vec2D(0.1, 0.1), Vec2D(0.1, 0.45), Vec2D(0.45, 0.45), Vec2D(0.45, 0.1)};
    EXPECT_THROW(face.Retriangulate(false), TrimmedFace::WatertightMeshError);
    ASSERT_EQ(face.triangles.Count(), before.Count());
    for (int i = 0; i < before.Count(); ++i) EXPECT_EQ(face.triangles[i], before[i]);
}

TEST(TrimmedFaceEdit, InsertEdgeVertexSplitsAndKeepsListsInStep)
{
    TrimmedFace face = MakeFace(Paraboloid(0.2), kSquare);
    const Vec3D x = face.surface.Evaluate(0.3, 0.1);
    face.InsertEdgeVertex(200, x, 100, 101);
    ASSERT_EQ(face.vertexIds.Count(), 5);
    EXPECT_EQ(face.vertexIds[1], 200);
    EXPECT_EQ(face.edgeTags[0], 0);
    EXPECT_EQ(face.edgeTags[1], 0);
    EXPECT_EQ(face.paramCurves.Count(), 5);
    EXPECT_EQ(face.edgeCurves.Count(), 5);
    EXPECT_NEAR(face.params[1].x, 0.3, 1e-9);
    EXPECT_NEAR(face.params[1].y, 0.1, 1e-9);
    EXPECT_EQ(face.triangles.Count(), 3);
    // Again on the same edge: nothing changes.
    face.InsertEdgeVertex(200, x, 100, 101);
    EXPECT_EQ(face.vertexIds.Count(), 5);
    // On an edge the loop does not hold: nothing changes.
    face.InsertEdgeVertex(201, x, 100, 102);
    EXPECT_EQ(face.vertexIds.Count(), 5);
}

TEST(TrimmedFaceEdit, InsertEdgeVertexAtTheEndOfTheSpaceCurveStaysFinite)
{
    // The space curve of edge 0 ends at (0.3, 0.1, 0), short of the parameter curve's end; the
    // new vertex stands above that end, so its nearest space-curve parameter is c = 1 (to rounding) while it
    // lies inside the parameter curve. The offset blend would divide
    // 0 by 1 - c = 0 there, or by its rounding error.
    TrimmedFace face = MakeFace(Paraboloid(0.0), kSquare);
    face.BuildEdgeCurves(-1.0);
    const Vec3D end(0.3, 0.1, 0);
    const Vec3D x(0.3, 0.1, 0.05);
    CartEdge shorter;
    shorter.spline = BSpline3D({Vec3D(0.1, 0.1, 0), Vec3D(0.2, 0.1, 0), end}, false);
    face.edgeCurves[0] = shorter;
    double c = 0.0;
    shorter.spline.ClosestPoint(x, c, true, 1e-7);
    ASSERT_NEAR(c, 1.0, 1e-13);
    face.InsertEdgeVertex(200, x, 100, 101);
    ASSERT_EQ(face.vertexIds.Count(), 5);
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k <= 10; ++k) {
            const Vec3D p = face.edgeCurves[i].Evaluate(k / 10.0);
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
        }
    }
    // The halves meet at the new vertex; the second runs on to the old curve's end.
    EXPECT_NEAR((face.edgeCurves[0].Evaluate(1.0) - x).Length(), 0.0, 1e-14);
    EXPECT_NEAR((face.edgeCurves[1].Evaluate(0.0) - x).Length(), 0.0, 1e-14);
    EXPECT_NEAR((face.edgeCurves[1].Evaluate(1.0) - end).Length(), 0.0, 1e-14);
    EXPECT_NEAR(face.edgeCurves[0].Evaluate(0.0).x, 0.1, 1e-12);
}

TEST(TrimmedFaceEdit, SlitEdgeIsSplitTwiceAndSpikesGo)
{
    // A slit 103 -> 104 -> 105 and back: splitting 103-104 splits both passes.
    const List<Vec2D> p = {Vec2D(0.1, 0.1),    Vec2D(0.45, 0.1),   Vec2D(0.45, 0.45),
                           Vec2D(0.275, 0.45), Vec2D(0.275, 0.35), Vec2D(0.275, 0.25),
                           Vec2D(0.275, 0.35), Vec2D(0.275, 0.45), Vec2D(0.1, 0.45)};
    TrimmedFace face = MakeFace(Paraboloid(0.0), p);
    face.vertexIds[6] = 104;  // the slit returns over the same vertices
    face.vertexIds[7] = 103;
    face.InsertEdgeVertex(300, face.surface.Evaluate(0.275, 0.4), 103, 104);
    EXPECT_EQ(face.vertexIds.Count(), 11);
    int count = 0;
    for (const int id : face.vertexIds) count += id == 300;
    EXPECT_EQ(count, 2);
    EXPECT_EQ(face.params.Count(), 11);
    EXPECT_EQ(face.edgeCurves.Count(), 11);
    EXPECT_EQ(face.edgeTags.Count(), 11);

    // Splitting the edge to the slit's tip makes 300, 105, 300 - a spike, which goes: the loop
    // is two positions shorter than after the two insertions.
    TrimmedFace tip = MakeFace(Paraboloid(0.0), p);
    tip.vertexIds[6] = 104;
    tip.vertexIds[7] = 103;
    tip.InsertEdgeVertex(300, tip.surface.Evaluate(0.275, 0.3), 104, 105);
    EXPECT_EQ(tip.vertexIds.Count(), 9 + 2 - 2);
    count = 0;
    for (const int id : tip.vertexIds) count += id == 300;
    EXPECT_EQ(count, 1);
    for (const int id : tip.vertexIds) EXPECT_NE(id, 105);
    EXPECT_EQ(tip.paramCurves.Count(), 9);
    EXPECT_EQ(tip.edgeCurves.Count(), 9);
    EXPECT_EQ(tip.edgeTags.Count(), 9);
    EXPECT_EQ(tip.params.Count(), 9);

    // RemoveSpike(0) takes the last and the first position.
    TrimmedFace small = MakeFace(Paraboloid(0.0), {Vec2D(0.1, 0.1), Vec2D(0.3, 0.1), Vec2D(0.3, 0.3),
                                                   Vec2D(0.2, 0.35), Vec2D(0.1, 0.3)});
    small.RemoveSpike(0);
    ASSERT_EQ(small.vertexIds.Count(), 3);
    EXPECT_EQ(small.vertexIds[0], 101);
    EXPECT_EQ(small.vertexIds[2], 103);
    ASSERT_EQ(small.triangles.Count(), 1);
    EXPECT_EQ(small.triangles[0], (UTriple<int>{0, 1, 2}));
}

TEST(TrimmedFace, EdgePointQueries)
{
    TrimmedFace face = MakeFace(Paraboloid(0.0), kSquare);
    // Nearest edge point: the bottom edge (0.1..0.45, 0.1) is 0.02 below (0.3, 0.12).
    const auto near = face.NearestEdgePoint(Vec3D(0.3, 0.12, 0), 0.05);
    EXPECT_EQ(near.edge, 0);
    EXPECT_NEAR(near.point.x, 0.3, 1e-9);
    EXPECT_NEAR(near.point.y, 0.1, 1e-9);
    EXPECT_NEAR(near.u, 0.3, 1e-9);
    EXPECT_NEAR(near.v, 0.1, 1e-9);
    const auto none = face.NearestEdgePoint(Vec3D(0.3, 0.3, 0), 0.05);
    EXPECT_EQ(none.edge, -1);
    EXPECT_EQ(none.point, Vec3D());
    EXPECT_EQ(none.u, 0.0);

    // A segment across the right edge (u = 0.45) meets it at (0.45, 0.2).
    Vec3D point;
    Vec2D uv;
    double distance = 0.0;
    EXPECT_TRUE(face.IntersectEdgeSegment(1, Vec3D(0.4, 0.2, 0), Vec3D(0.5, 0.2, 0), point, uv, distance));
    EXPECT_NEAR(point.x, 0.45, 1e-9);
    EXPECT_NEAR(point.y, 0.2, 1e-9);
    EXPECT_NEAR(uv.x, 0.45, 1e-9);
    EXPECT_NEAR(distance, 0.0, 1e-9);
    // Both ends on one side: false, distance left at -1.
    EXPECT_FALSE(face.IntersectEdgeSegment(1, Vec3D(0.2, 0.2, 0), Vec3D(0.3, 0.2, 0), point, uv, distance));
    EXPECT_EQ(distance, -1.0);
}

TEST(TrimmedFaceEdit, ReplaceAndMoveVertices)
{
    TrimmedFace face = MakeFace(Paraboloid(0.0), kSquare);
    face.BuildEdgeCurves(-1.0);
    // Move corner 102 (0.45, 0.45) in along the diagonal: both its edges are trimmed to it.
    face.ReplaceVertex(102, 900, Vec3D(0.4, 0.4, 0));
    EXPECT_EQ(face.vertexIds[2], 900);
    EXPECT_NEAR(face.params[2].x, 0.4, 1e-9);
    const Vec3D inEnd = face.paramCurves[1].Evaluate(1.0);
    const Vec3D outStart = face.paramCurves[2].Evaluate(0.0);
    // The straight edges are cut where they pass nearest the new point: (0.45, 0.4), (0.4, 0.45).
    EXPECT_NEAR(inEnd.x, 0.45, 1e-9);
    EXPECT_NEAR(inEnd.y, 0.4, 1e-9);
    EXPECT_NEAR(outStart.x, 0.4, 1e-9);
    EXPECT_NEAR(outStart.y, 0.45, 1e-9);
    EXPECT_EQ(face.triangles.Count(), 2);

    face.MoveVertexParam(900, Vec3D(0.42, 0.43, 0));
    EXPECT_EQ(face.edgeCurves.Count(), 0);
    EXPECT_NEAR(face.params[2].x, 0.42, 1e-9);
    EXPECT_NEAR(face.params[2].y, 0.43, 1e-9);
}

// The curved triangulation of a slit face on a paraboloid: the triangles cover the parameter
// polygon exactly and no two edges cross (the surface is a graph over the parameter plane, so
// the edges' seven-point polylines seen from +z are their parameter chords).
TEST(TrimmedFaceTriangulation, CurvedSlitFaceOnAParaboloid)
{
    const List<Vec2D> p = {Vec2D(0.1, 0.1), Vec2D(0.45, 0.1), Vec2D(0.45, 0.45), Vec2D(0.275, 0.45),
                           Vec2D(0.275, 0.3), Vec2D(0.275, 0.45), Vec2D(0.1, 0.45)};
    TrimmedFace face = MakeFace(Paraboloid(1.0), p);
    List<Vec3D> positions;
    for (const Vec2D& q : p) positions.Append(face.surface.Evaluate(q.x, q.y));
    for (const bool check : {false, true}) {
        TrimmedFace::ThirdsTable thirds;
        face.BezierTriangulate(thirds, positions, check, false);
        ASSERT_EQ(face.triangles.Count(), p.Count() - 2);
        const double shoelace = TwiceShoelace(face.params);
        EXPECT_NEAR(TrianglesTwiceArea(face), shoelace, 1e-12 * shoelace);
        // Seven-point polylines of every triangle side, seen along z.
        List<List<Vec3D>> lines;
        List<TrimmedFace::EdgeKey> keys;
        const int n = p.Count();
        for (const UTriple<int>& t : face.triangles) {
            const int v[3] = {t.first, t.second, t.third};
            for (int k = 0; k < 3; ++k) {
                const TrimmedFace::EdgeKey key(v[k], v[(k + 1) % 3]);
                bool seen = false;
                for (const auto& other : keys) seen |= other == key;
                if (seen) continue;
                List<Vec3D> line;
                if (key.second - key.first == 1 || key.second - key.first == n - 1) {
                    const int e = key.second - key.first == 1 ? key.first : n - 1;
                    for (int j = 0; j <= 6; ++j) line.Append(face.edgeCurves[e].Evaluate(j / 6.0));
                } else {
                    const Vec2D a = face.params[key.first];
                    const Vec2D b = face.params[key.second];
                    const Vec2D s = a * (2.0 / 3.0) + b * (1.0 / 3.0);
                    const Vec2D u = a * (1.0 / 3.0) + b * (2.0 / 3.0);
                    const Vec3D through[4] = {positions[key.first], face.surface.Evaluate(s.x, s.y),
                                              face.surface.Evaluate(u.x, u.y), positions[key.second]};
                    const KTools::CubicBezCurve curve(through, 1);
                    for (int j = 0; j <= 6; ++j) line.Append(curve.Evaluate(j / 6.0));
                }
                lines.Append(line);
                keys.Append(key);
            }
            // Thirds of every side are in the result.
            for (int k = 0; k < 3; ++k) EXPECT_TRUE(thirds.Contains(TrimmedFace::EdgeKey(v[k], v[(k + 1) % 3])));
        }
        const auto orient = [](const Vec3D& a, const Vec3D& b, const Vec3D& c) {
            return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        };
        const double eps = 1e-12;
        for (int i = 0; i < lines.Count(); ++i) {
            for (int j = i + 1; j < lines.Count(); ++j) {
                for (int a = 0; a < 6; ++a) {
                    for (int b = 0; b < 6; ++b) {
                        const Vec3D& p1 = lines[i][a];
                        const Vec3D& p2 = lines[i][a + 1];
                        const Vec3D& p3 = lines[j][b];
                        const Vec3D& p4 = lines[j][b + 1];
                        const double o1 = orient(p1, p2, p3), o2 = orient(p1, p2, p4);
                        const double o3 = orient(p3, p4, p1), o4 = orient(p3, p4, p2);
                        const bool cross = ((o1 > eps && o2 < -eps) || (o1 < -eps && o2 > eps)) &&
                                           ((o3 > eps && o4 < -eps) || (o3 < -eps && o4 > eps));
                        ASSERT_FALSE(cross) << "edges " << i << " and " << j;
                    }
                }
            }
        }
    }
}

// The subdivision form triangulates exactly as the full one (same params, triangles and thirds,
// bit for bit) and leaves the parameter curves as they were.
TEST(TrimmedFaceTriangulation, SubdivisionFormMatchesTheFullOneAndKeepsParamCurves)
{
    const List<Vec2D> p = {Vec2D(0.1, 0.1), Vec2D(0.45, 0.1), Vec2D(0.45, 0.45), Vec2D(0.275, 0.45),
                           Vec2D(0.275, 0.3), Vec2D(0.275, 0.45), Vec2D(0.1, 0.45)};
    for (const bool check : {false, true}) {
        TrimmedFace full = MakeFace(Paraboloid(1.0), p);
        List<Vec3D> positions;
        for (const Vec2D& q : p) positions.Append(full.surface.Evaluate(q.x, q.y) + Vec3D(0.0, 0.0, 1e-3 * q.x));
        TrimmedFace work = full;
        const Vec3D curveBefore = work.paramCurves[1].Evaluate(0.5);
        TrimmedFace::ThirdsTable fullThirds;
        TrimmedFace::ThirdsTable workThirds;
        full.BezierTriangulate(fullThirds, positions, check, false);
        work.TriangulateForSubdivision(workThirds, positions, check, false);

        ASSERT_EQ(work.params.Count(), full.params.Count());
        for (int i = 0; i < full.params.Count(); ++i) {
            EXPECT_EQ(work.params[i].x, full.params[i].x) << i;
            EXPECT_EQ(work.params[i].y, full.params[i].y) << i;
        }
        ASSERT_EQ(work.triangles.Count(), full.triangles.Count());
        for (int i = 0; i < full.triangles.Count(); ++i) EXPECT_TRUE(work.triangles[i] == full.triangles[i]) << i;
        ASSERT_EQ(workThirds.Count(), fullThirds.Count());
        for (auto it = fullThirds.Begin(); it.Valid(); it.Next()) {
            const auto* other = workThirds.Find(it.Key());
            ASSERT_NE(other, nullptr);
            EXPECT_TRUE(other->first == it.Value().first && other->second == it.Value().second);
        }
        // The full form rebuilt its curves through the projected loop; the subdivision form did not.
        EXPECT_TRUE(work.paramCurves[1].Evaluate(0.5) == curveBefore);
        EXPECT_FALSE(full.paramCurves[1].Evaluate(0.5) == curveBefore);
    }
}

TEST(TrimmedFaceTriangulation, InnerThirdsFollowTheCheckFlag)
{
    TrimmedFace face = MakeFace(Paraboloid(1.0), kSquare);
    List<Vec3D> positions;
    for (const Vec2D& q : kSquare) positions.Append(face.surface.Evaluate(q.x, q.y));
    TrimmedFace::ThirdsTable thirds;
    face.BezierTriangulate(thirds, positions, false, false);
    ASSERT_EQ(face.triangles.Count(), 2);
    // The diagonal of the two triangles.
    TrimmedFace::EdgeKey diagonal;
    for (auto it = thirds.Begin(); it.Valid(); it.Next())
        if (it.Key().second - it.Key().first == 2) diagonal = it.Key();
    ASSERT_EQ(diagonal.second - diagonal.first, 2);
    const Vec2D a = face.params[diagonal.first];
    const Vec2D b = face.params[diagonal.second];
    const Vec2D s = a * (2.0 / 3.0) + b * (1.0 / 3.0);
    const Vec3D fromParams = face.surface.Evaluate(s.x, s.y);
    EXPECT_NEAR((thirds.Find(diagonal)->first - fromParams).Length(), 0.0, 1e-12);

    face.BezierTriangulate(thirds, positions, true, false);
    // With the check the inner thirds are the straight thirds moved onto the surface: above
    // the chord of the convex paraboloid's points, i.e. not the parameter-plane thirds.
    const Vec3D straight = positions[diagonal.first] * (2.0 / 3.0) + positions[diagonal.second] * (1.0 / 3.0);
    const Vec3D moved = thirds.Find(diagonal)->first;
    EXPECT_LT(moved.z, straight.z);
    // A boundary side's thirds come from its space curve.
    const auto* side = thirds.Find(TrimmedFace::EdgeKey(0, 1));
    ASSERT_NE(side, nullptr);
    EXPECT_NEAR((side->first - face.edgeCurves[0].Evaluate(1.0 / 3.0)).Length(), 0.0, 1e-15);
    const auto* closing = thirds.Find(TrimmedFace::EdgeKey(0, 3));
    ASSERT_NE(closing, nullptr);
    EXPECT_NEAR((closing->first - face.edgeCurves[3].Evaluate(2.0 / 3.0)).Length(), 0.0, 1e-15);
}

// The debug file is written through the safe opener: in a fresh directory it appears and holds
// frames; where "triangulate.svw" is a link to another file, that file is left untouched.
TEST(TrimmedFaceTriangulation, DebugFileIsSafe)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kel_trimmed_debug";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    TrimmedFace face = MakeFace(Paraboloid(0.5), kSquare);
    face.Retriangulate(true);
    std::ifstream in("triangulate.svw");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\nf\n"), std::string::npos);

    std::filesystem::remove("triangulate.svw");
    { std::ofstream("precious.txt") << "keep me\n"; }
    std::filesystem::create_symlink("precious.txt", "triangulate.svw");
    face.Retriangulate(true);
    EXPECT_EQ(face.triangles.Count(), 2);
    std::ifstream kept("precious.txt");
    std::string line;
    std::getline(kept, line);
    EXPECT_EQ(line, "keep me");
    ASSERT_EQ(chdir(previous), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace Msh3D
