#include "ktools/planar/planar_mesh.hpp"


#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/io/logger.hpp"
#include "ktools/planar/quadtree.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/near.hpp"

namespace {

using KTools::PlanarMesh;
using KTools::Vec2D;

struct Loop {
    std::vector<int> ids;
    std::vector<Vec2D> points;
};

// A loop of points with consecutive ids from firstId, joined in the order given.
Loop MakeLoop(int firstId, const std::vector<Vec2D>& points)
{
    Loop loop;
    loop.points = points;
    for (size_t i = 0; i < points.size(); ++i) loop.ids.push_back(firstId + static_cast<int>(i));
    return loop;
}

void AddLoop(PlanarMesh& mesh, const Loop& loop)
{
    for (size_t i = 0; i < loop.ids.size(); ++i) mesh.AddVertex(loop.ids[i], loop.points[i]);
    for (size_t i = 0; i < loop.ids.size(); ++i) mesh.AddEdge(loop.ids[i], loop.ids[(i + 1) % loop.ids.size()]);
}

// The boundary of an axis-aligned square, `perSide` points per side, counter-clockwise from
// its lower-left corner (or clockwise, for a hole).
std::vector<Vec2D> SquarePoints(double x0, double y0, double side, int perSide, bool clockwise)
{
    std::vector<Vec2D> points;
    const double h = side / perSide;
    for (int i = 0; i < perSide; ++i) points.emplace_back(x0 + i * h, y0);
    for (int i = 0; i < perSide; ++i) points.emplace_back(x0 + side, y0 + i * h);
    for (int i = 0; i < perSide; ++i) points.emplace_back(x0 + side - i * h, y0 + side);
    for (int i = 0; i < perSide; ++i) points.emplace_back(x0, y0 + side - i * h);
    if (clockwise) std::reverse(points.begin() + 1, points.end());
    return points;
}

std::vector<Vec2D> CirclePoints(int n, double radius)
{
    std::vector<Vec2D> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        points.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return points;
}

double SignedArea(const Vec2D& a, const Vec2D& b, const Vec2D& c)
{
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

Vec2D PositionOf(const PlanarMesh& mesh, int id)
{
    const PlanarMesh::Vertex* v = mesh.Vertices().Lookup(id);
    EXPECT_NE(v, nullptr) << id;
    return v == nullptr ? Vec2D() : v->position;
}

// Checks a triangulation of a region bounded by the given loops (first outer, then holes)
// against its known area: orientation, cover, conformity and Euler's count over the vertices
// used. With `everyVertexUsed` no vertex of the table may be left out.
void CheckMesh(const PlanarMesh& mesh, const KTools::List<PlanarMesh::Triangle>& triangles,
               const std::vector<Loop>& loops, double expectedArea, bool everyVertexUsed = true)
{
    ASSERT_GT(triangles.Count(), 0);
    double area = 0.0;
    std::map<std::pair<int, int>, int> directed;
    std::set<int> used;
    for (const PlanarMesh::Triangle& t : triangles) {
        const double a = SignedArea(PositionOf(mesh, t.ids[0]), PositionOf(mesh, t.ids[1]), PositionOf(mesh, t.ids[2]));
        EXPECT_GT(a, 0.0) << t.ids[0] << " " << t.ids[1] << " " << t.ids[2];
        area += a;
        for (int j = 0; j < 3; ++j) {
            ++directed[{t.ids[j], t.ids[(j + 1) % 3]}];
            used.insert(t.ids[j]);
        }
    }
    EXPECT_TRUE(KelTest::Near(area, expectedArea, 1e-12)) << "areas must sum to the region's area";

    // Every boundary edge is used once, in its own direction; every other edge once in each
    // direction (two triangles).
    std::set<std::pair<int, int>> boundary;
    std::set<int> boundaryVertices;
    for (const Loop& loop : loops) {
        for (size_t i = 0; i < loop.ids.size(); ++i) {
            boundary.insert({loop.ids[i], loop.ids[(i + 1) % loop.ids.size()]});
            boundaryVertices.insert(loop.ids[i]);
        }
    }
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1) << edge.first << "->" << edge.second << " used twice in one direction";
        const std::pair<int, int> reversed(edge.second, edge.first);
        if (boundary.count(edge) != 0) {
            EXPECT_EQ(directed.count(reversed), 0u) << "boundary edge used on its outer side";
        } else {
            EXPECT_EQ(directed.count(reversed), 1u) << edge.first << "-" << edge.second << " used by one triangle";
        }
    }
    for (const auto& edge : boundary) EXPECT_EQ(directed.count(edge), 1u) << "boundary edge not used";

    // Euler: T = Nb + 2 Ni - 2 + 2h.
    const int nb = static_cast<int>(boundaryVertices.size());
    const int ni = static_cast<int>(used.size()) - nb;
    if (everyVertexUsed) {
        EXPECT_EQ(static_cast<int>(used.size()), mesh.Vertices().Count()) << "vertex left out of the mesh";
    }
    const int holes = static_cast<int>(loops.size()) - 1;
    EXPECT_EQ(triangles.Count(), nb + 2 * ni - 2 + 2 * holes);
}

// Collects what the triangulator logs.
class PlanarMeshLog : public ::testing::Test {
protected:
    /// Whether the triangulator warned of a failure since the last call (or the test's start).
    bool WarnedOfFailure() { return log_.TakeWarningsContaining("Error during triangulation") > 0; }

    KelTest::LogCapture log_;
};

}  // namespace

TEST(PlanarMesh, JitterSequenceFromItsSeed)
{
    // The published sequence of the generator from 287, the last value a negative remainder.
    PlanarMesh::Jitter jitter;
    for (const int expected : {23538, 2729, 54260, 61123, -15034}) EXPECT_EQ(jitter.Next(), expected);
    EXPECT_EQ(PlanarMesh::Jitter(287).Next(), 23538);
    // Values stay within the truncating remainder's range whatever the state.
    for (const std::int32_t seed : {INT32_MIN, INT32_MAX, -1, 0}) {
        SCOPED_TRACE(seed);
        PlanarMesh::Jitter from(seed);
        for (int i = 0; i < 1000; ++i) {
            const int v = from.Next();
            ASSERT_GE(v, -65535);
            ASSERT_LE(v, 65535);
        }
    }
}

TEST(PlanarMesh, AngleIsCounterClockwiseFromAToB)
{
    const double pi = std::numbers::pi;
    struct Case {
        Vec2D p, a, b;
        double expected;
    };
    const Case cases[] = {
        {Vec2D(0, 0), Vec2D(1, 0), Vec2D(0, 1), pi / 2},
        {Vec2D(0, 0), Vec2D(0, 1), Vec2D(1, 0), 3 * pi / 2},
        {Vec2D(0, 0), Vec2D(1, 0), Vec2D(1, 0), 0.0},
        {Vec2D(0, 0), Vec2D(1, 0), Vec2D(-1, 0), pi},
        {Vec2D(1, 1), Vec2D(1, 1), Vec2D(2, 3), 0.0},  // a at p
        {Vec2D(1, 1), Vec2D(2, 3), Vec2D(1, 1), 0.0},  // b at p
        {Vec2D(2, 2), Vec2D(3, 2), Vec2D(3, 3), pi / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_TRUE(KelTest::Near(PlanarMesh::Angle(c.p, c.a, c.b), c.expected, 1e-15, 1e-15));
    }
}

TEST(PlanarMesh, SegmentsCrossOnlyProperly)
{
    struct Case {
        const char* name;
        Vec2D a, b, c, d;
        bool expected;
    };
    const Case cases[] = {
        {"X", Vec2D(0, 0), Vec2D(2, 2), Vec2D(0, 2), Vec2D(2, 0), true},
        {"X reversed", Vec2D(2, 2), Vec2D(0, 0), Vec2D(2, 0), Vec2D(0, 2), true},
        {"shared end point", Vec2D(0, 0), Vec2D(2, 2), Vec2D(2, 2), Vec2D(3, 0), false},
        {"end points a hair apart", Vec2D(0, 0), Vec2D(2, 2), Vec2D(2, 2 + 1e-12), Vec2D(3, 0), false},
        {"T: end on the other's inside", Vec2D(0, 0), Vec2D(2, 0), Vec2D(1, 0), Vec2D(1, 3), false},
        {"T the other way", Vec2D(1, 0), Vec2D(1, 3), Vec2D(0, 0), Vec2D(2, 0), false},
        {"parallel", Vec2D(0, 0), Vec2D(2, 0), Vec2D(0, 1), Vec2D(2, 1), false},
        {"collinear overlapping", Vec2D(0, 0), Vec2D(2, 0), Vec2D(1, 0), Vec2D(3, 0), false},
        {"apart, lines cross", Vec2D(0, 0), Vec2D(1, 1), Vec2D(3, 0), Vec2D(2, 1), false},
        {"apart to the left", Vec2D(-5, 0), Vec2D(-4, 1), Vec2D(0, 0), Vec2D(1, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlanarMesh::SegmentsCross(c.a, c.b, c.c, c.d), c.expected);
    }
}

TEST(PlanarMesh, TriangleQualityOfKnownShapes)
{
    const Vec2D p0(0, 0), p1(1, 0), p2(0.5, std::sqrt(3.0) / 2);
    EXPECT_TRUE(KelTest::Near(PlanarMesh::TriangleQuality(p0, p1, p2), 1.0, 1e-15));
    EXPECT_TRUE(KelTest::Near(PlanarMesh::TriangleQuality(p1, p0, p2), -1.0, 1e-15));
    // Right isosceles: 4 sqrt(3) * 1/2 / (1 + 1 + 2) = sqrt(3) / 2.
    EXPECT_TRUE(KelTest::Near(PlanarMesh::TriangleQuality(Vec2D(0, 0), Vec2D(1, 0), Vec2D(0, 1)), std::sqrt(3.0) / 2, 1e-15));
    EXPECT_EQ(PlanarMesh::TriangleQuality(Vec2D(0, 0), Vec2D(1, 0), Vec2D(2, 0)), 0.0);
    EXPECT_EQ(PlanarMesh::TriangleQuality(Vec2D(1, 1), Vec2D(1, 1), Vec2D(1, 1)), 0.0);
}

TEST(PlanarMesh, DistanceToSegmentAndTheGapThreshold)
{
    struct Case {
        Vec2D c, f, s;
        double expected;
    };
    const Case cases[] = {
        {Vec2D(5, 2), Vec2D(0, 0), Vec2D(10, 0), 2.0},    // foot inside: distance to the line
        {Vec2D(13, 4), Vec2D(0, 0), Vec2D(10, 0), 5.0},   // beyond s: distance to s
        {Vec2D(-3, -4), Vec2D(0, 0), Vec2D(10, 0), 5.0},  // before f: distance to f
        {Vec2D(10, 7), Vec2D(0, 0), Vec2D(10, 0), 7.0},   // foot exactly at s
        {Vec2D(3, 4), Vec2D(1, 1), Vec2D(1, 1), 3.6055512754639891},  // zero-length edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.c.x << "," << c.c.y);
        EXPECT_TRUE(KelTest::Near(PlanarMesh::DistanceToSegment(c.c, c.f, c.s), c.expected, 1e-15));
    }
    // With the default factor 0.2 a 10-long edge drops points closer than 2: exactly 2 is kept.
    EXPECT_FALSE(PlanarMesh::DistanceToSegment(Vec2D(5, 2), Vec2D(0, 0), Vec2D(10, 0)) < 0.2 * 10.0);
    EXPECT_TRUE(PlanarMesh::DistanceToSegment(Vec2D(5, 1.999), Vec2D(0, 0), Vec2D(10, 0)) < 0.2 * 10.0);
}

TEST(PlanarMesh, RayCrossesEdgeTowardsSmallerX)
{
    struct Case {
        const char* name;
        Vec2D c, f, s;
        bool expected;
    };
    const Case cases[] = {
        {"vertical edge to the left", Vec2D(1, 0.5), Vec2D(0, 0), Vec2D(0, 1), true},
        {"vertical edge at its lower end", Vec2D(1, 0), Vec2D(0, 0), Vec2D(0, 1), true},
        {"vertical edge at its upper end", Vec2D(1, 1), Vec2D(0, 1), Vec2D(0, 0), false},
        {"vertical edge to the right", Vec2D(-1, 0.5), Vec2D(0, 0), Vec2D(0, 1), false},
        {"horizontal edge", Vec2D(1, 0), Vec2D(-2, 0), Vec2D(0, 0), false},
        {"slanted edge left of the point", Vec2D(2, 1), Vec2D(0, 0), Vec2D(2, 2), true},
        {"slanted edge right of the point", Vec2D(0.5, 1), Vec2D(0, 0), Vec2D(2, 2), false},
        {"slanted edge above the point", Vec2D(5, 3), Vec2D(0, 0), Vec2D(2, 2), false},
        {"slanted edge, lower end point", Vec2D(1, 0), Vec2D(0, 0), Vec2D(-2, 2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlanarMesh::RayCrossesEdge(c.c, c.f, c.s), c.expected);
    }
}

TEST_F(PlanarMeshLog, InvalidBoundariesGiveNoTrianglesAndNoWarning)
{
    const Vec2D square[] = {Vec2D(0, 0), Vec2D(1, 0), Vec2D(1, 1), Vec2D(0, 1)};
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> edges;
    };
    const Case cases[] = {
        {"no edges", {}},
        {"two edges", {{0, 1}, {1, 2}}},
        {"three edges over two vertices", {{0, 1}, {1, 0}, {0, 1}}},
        {"edge from a vertex to itself", {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {2, 2}}},
        {"open chain", {{0, 1}, {1, 2}, {2, 3}}},
        {"clockwise only", {{0, 3}, {3, 2}, {2, 1}, {1, 0}}},
        {"edge to a vertex never added", {{0, 1}, {1, 2}, {2, 7}, {7, 0}}},
        {"edge from a vertex never added", {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {8, 9}, {9, 10}, {10, 8}}},
    };
    for (const bool refine : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << (refine ? ", refine" : ""));
            PlanarMesh mesh;
            mesh.refine = refine;
            for (int i = 0; i < 4; ++i) mesh.AddVertex(i, square[i]);
            for (const auto& [a, b] : c.edges) mesh.AddEdge(a, b);
            EXPECT_EQ(mesh.BoundaryLoops().Count(), 0);
            EXPECT_EQ(mesh.Triangulate().Count(), 0);
            EXPECT_EQ(mesh.VertexIds().Count(), 4) << "nothing generated";
        }
    }
    EXPECT_FALSE(WarnedOfFailure());
}

TEST_F(PlanarMeshLog, TwoCounterClockwiseLoopsAreInvalid)
{
    PlanarMesh mesh;
    AddLoop(mesh, MakeLoop(0, SquarePoints(0, 0, 1, 1, false)));
    AddLoop(mesh, MakeLoop(10, SquarePoints(3, 0, 1, 1, false)));
    EXPECT_EQ(mesh.Triangulate().Count(), 0);
    EXPECT_FALSE(WarnedOfFailure());
}

TEST_F(PlanarMeshLog, HoleTouchingTheOuterLoopIsInvalid)
{
    // The hole shares vertex 0 with the outer loop: each vertex can have only one front use.
    for (const bool holeFirst : {false, true}) {
        SCOPED_TRACE(holeFirst);
        PlanarMesh mesh;
        mesh.refine = false;
        const std::vector<Vec2D> outer = SquarePoints(0, 0, 4, 1, false);
        for (int i = 0; i < 4; ++i) mesh.AddVertex(i, outer[i]);
        mesh.AddVertex(4, Vec2D(1, 2));
        mesh.AddVertex(5, Vec2D(2, 1));
        const std::vector<std::pair<int, int>> outerEdges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
        const std::vector<std::pair<int, int>> holeEdges = {{0, 4}, {4, 5}, {5, 0}};
        for (const auto& [a, b] : holeFirst ? holeEdges : outerEdges) mesh.AddEdge(a, b);
        for (const auto& [a, b] : holeFirst ? outerEdges : holeEdges) mesh.AddEdge(a, b);
        EXPECT_EQ(mesh.Triangulate().Count(), 0);
    }
    EXPECT_FALSE(WarnedOfFailure());
}

TEST(PlanarMesh, LoopsWalkEachVertexOnceAndFindTheOrientation)
{
    PlanarMesh mesh;
    AddLoop(mesh, MakeLoop(0, SquarePoints(0, 0, 4, 2, false)));
    AddLoop(mesh, MakeLoop(100, SquarePoints(1, 1, 1, 1, true)));
    mesh.AddVertex(50, Vec2D(3, 3));  // loose: on no loop
    const KTools::List<KTools::List<int>> loops = mesh.BoundaryLoops();
    ASSERT_EQ(loops.Count(), 2);
    std::set<int> seen;
    int total = 0;
    for (const KTools::List<int>& loop : loops) {
        for (const int id : loop) seen.insert(id);
        total += loop.Count();
    }
    EXPECT_EQ(total, 12);
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_EQ(seen.count(50), 0u);
}

TEST(PlanarMesh, TriangleBoundaryGivesThatTriangle)
{
    // Edge lengths 3, sqrt(10), 1: the shortest edge 2 -> 0 is on top and closes the loop with
    // the start of its previous edge.
    PlanarMesh mesh;
    mesh.refine = false;
    AddLoop(mesh, MakeLoop(0, {Vec2D(0, 0), Vec2D(3, 0), Vec2D(0, 1)}));
    const KTools::List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
    ASSERT_EQ(triangles.Count(), 1);
    EXPECT_EQ(triangles[0], (PlanarMesh::Triangle{{2, 0, 1}}));
    EXPECT_TRUE(mesh.searchAllVertices) << "set whenever refine is off";
}

// A corner at infinity or at NaN cannot be meshed, nor can an interior point there be placed:
// such input gives no triangles at all, with or without refinement, as an invalid boundary
// does. The same input with the position finite meshes (the 13-gon with its loose point in
// its middle), so it is the position alone that refuses it.
TEST(PlanarMesh, VertexPositionThatIsNotFiniteGivesNoTriangles)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        int vertexId;  // 1 to 13 on the loop, 100 loose
        Vec2D position;
    };
    const Case cases[] = {
        {"loose point at infinite y", 100, Vec2D(0.0, inf)},
        {"loose point at NaN x", 100, Vec2D(nan, 0.0)},
        {"loop corner at minus infinite x", 5, Vec2D(-inf, 0.3)},
        {"loop corner at NaN", 5, Vec2D(nan, nan)},
        {"loop corner at infinity on both axes", 5, Vec2D(inf, -inf)},
    };
    for (const bool refine : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (refine ? " refine" : " plain"));
            const auto fill = [&](PlanarMesh& mesh, bool finite) {
                mesh.refine = refine;
                AddLoop(mesh, MakeLoop(1, CirclePoints(13, 1.0)));
                if (c.vertexId == 100) mesh.AddVertex(100, Vec2D(0.0, 0.0));
                if (!finite) mesh.AddVertex(c.vertexId, c.position);
            };
            PlanarMesh finite;
            fill(finite, true);
            EXPECT_GT(finite.Triangulate().Count(), 0);
            PlanarMesh refused;
            fill(refused, false);
            EXPECT_EQ(refused.Triangulate().Count(), 0);
        }
    }
}

TEST(PlanarMesh, UnitSquareWithoutRefinementHasTwoTriangles)
{
    PlanarMesh mesh;
    mesh.refine = false;
    const Loop loop = MakeLoop(0, SquarePoints(0, 0, 1, 1, false));
    AddLoop(mesh, loop);
    const KTools::List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
    ASSERT_EQ(triangles.Count(), 2);
    CheckMesh(mesh, triangles, {loop}, 1.0);
    // The two triangles share one diagonal, used once in each direction (checked above), and
    // each has exactly one corner the other lacks.
    std::set<int> first(std::begin(triangles[0].ids), std::end(triangles[0].ids));
    int shared = 0;
    for (const int id : triangles[1].ids) shared += static_cast<int>(first.count(id));
    EXPECT_EQ(shared, 2);
}

TEST(PlanarMesh, UnitSquareWithRefinementKeepsCornersAndNumbersNewVerticesAbove)
{
    PlanarMesh mesh;
    const std::vector<Vec2D> corners = SquarePoints(0, 0, 1, 1, false);
    const Loop loop = {{3, 7, 5, 1}, corners};
    AddLoop(mesh, loop);
    const KTools::List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
    CheckMesh(mesh, triangles, {loop}, 1.0);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(PositionOf(mesh, loop.ids[i]), corners[i]);
        EXPECT_TRUE(mesh.Vertices().Lookup(loop.ids[i])->boundary);
    }
    const KTools::List<int> ids = mesh.VertexIds();
    EXPECT_GT(ids.Count(), 4) << "the centre of the square is far enough from every edge";
    for (const int id : ids) {
        if (id == 3 || id == 7 || id == 5 || id == 1) continue;
        EXPECT_GE(id, 8);
        EXPECT_FALSE(mesh.Vertices().Lookup(id)->boundary);
    }
}

TEST(PlanarMesh, SquareWithHoleWithoutRefinementUsesOnlyBoundaryVertices)
{
    PlanarMesh mesh;
    mesh.refine = false;
    const Loop outer = MakeLoop(0, SquarePoints(0, 0, 3, 1, false));
    const Loop hole = MakeLoop(10, SquarePoints(1, 1, 1, 1, true));
    AddLoop(mesh, outer);
    AddLoop(mesh, hole);
    const KTools::List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
    CheckMesh(mesh, triangles, {outer, hole}, 9.0 - 1.0);
    EXPECT_EQ(triangles.Count(), 8);  // Euler: 8 boundary vertices, no interior, one hole
    for (const PlanarMesh::Triangle& t : triangles) {
        // No triangle covers the hole: its centroid lies outside the hole's square.
        const Vec2D a = PositionOf(mesh, t.ids[0]), b = PositionOf(mesh, t.ids[1]), c = PositionOf(mesh, t.ids[2]);
        const Vec2D centroid((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3);
        EXPECT_FALSE(centroid.x > 1 && centroid.x < 2 && centroid.y > 1 && centroid.y < 2);
    }
}

TEST(PlanarMesh, LooseCentreVertexIsACornerOfFourTriangles)
{
    PlanarMesh mesh;
    mesh.refine = false;
    const Loop loop = MakeLoop(0, SquarePoints(0, 0, 1, 1, false));
    AddLoop(mesh, loop);
    mesh.AddVertex(4, Vec2D(0.5, 0.5));
    const KTools::List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
    ASSERT_EQ(triangles.Count(), 4);
    CheckMesh(mesh, triangles, {loop}, 1.0);
    for (const PlanarMesh::Triangle& t : triangles)
        EXPECT_TRUE(t.ids[0] == 4 || t.ids[1] == 4 || t.ids[2] == 4);
}

TEST(PlanarMesh, ApexIsTheCandidateSeeingTheEdgeUnderTheLargestAngle)
{
    // The bottom edge (0,0)-(1,0) is the shortest; of the loose points (0.5, 0.2) sees it under
    // 2 atan(2.5) and (0.5, 2) under 2 atan(0.25), the corners above under less still.
    PlanarMesh mesh;
    mesh.refine = false;
    AddLoop(mesh, MakeLoop(0, {Vec2D(0, 0), Vec2D(1, 0), Vec2D(2, 3), Vec2D(-1, 3)}));
    mesh.AddVertex(10, Vec2D(0.5, 2));
    mesh.AddVertex(11, Vec2D(0.5, 0.2));
    const KTools::List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
    ASSERT_GT(triangles.Count(), 0);
    EXPECT_EQ(triangles[0], (PlanarMesh::Triangle{{0, 1, 11}}));
}

TEST(PlanarMesh, AcceptanceRegions)
{
    // Independent areas: the square 4 x 4 less its hole 1 x 1; the regular 50-gon of radius 2,
    // (n / 2) R^2 sin(2 pi / n).
    struct Region {
        const char* name;
        std::vector<Loop> loops;
        double area;
    };
    const Region regions[] = {
        {"square with square hole",
         {MakeLoop(0, SquarePoints(0, 0, 4, 8, false)), MakeLoop(1000, SquarePoints(1.5, 1.5, 1, 2, true))},
         16.0 - 1.0},
        {"disc of 50 points", {MakeLoop(1, CirclePoints(50, 2.0))}, 25.0 * 4.0 * std::sin(2.0 * std::numbers::pi / 50)},
    };
    for (const Region& region : regions) {
        for (const bool refine : {false, true}) {
            SCOPED_TRACE(::testing::Message() << region.name << (refine ? ", refine on" : ", refine off"));
            PlanarMesh mesh;
            mesh.refine = refine;
            int largestId = INT_MIN;
            for (const Loop& loop : region.loops) {
                AddLoop(mesh, loop);
                for (const int id : loop.ids) largestId = std::max(largestId, id);
            }
            const KTools::List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
            CheckMesh(mesh, triangles, region.loops, region.area);
            for (const Loop& loop : region.loops)
                for (size_t i = 0; i < loop.ids.size(); ++i) EXPECT_EQ(PositionOf(mesh, loop.ids[i]), loop.points[i]);
            const int generated = mesh.Vertices().Count() - [&] {
                int n = 0;
                for (const Loop& loop : region.loops) n += static_cast<int>(loop.ids.size());
                return n;
            }();
            if (refine) {
                EXPECT_GT(generated, 10);
                for (const int id : mesh.VertexIds()) {
                    if (!mesh.Vertices().Lookup(id)->boundary) {
                        EXPECT_GT(id, largestId);
                    }
                }
            } else {
                EXPECT_EQ(generated, 0);
            }
        }
    }
}

TEST(PlanarMesh, RefinementGradesWithTheBoundarySpacing)
{
    // A 4 x 4 square with 16 points per side (spacing 0.25): the interior points come from
    // cells of the boundary spacing.
    PlanarMesh mesh;
    const Loop loop = MakeLoop(0, SquarePoints(0, 0, 4, 16, false));
    AddLoop(mesh, loop);
    const KTools::List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
    CheckMesh(mesh, triangles, {loop}, 16.0);
    // Root 4.04 about (2, 2), halved four times to 0.2525 <= 1.1 * 0.25 at every edge: a
    // 16 x 16 grid of centres, the outermost 0.10625 from the sides, beyond the gap 0.2 * 0.25.
    EXPECT_EQ(mesh.Vertices().Count() - 64, 16 * 16);
}

TEST(PlanarMesh, DebugDumpStartsAfterTheGivenStep)
{
    PlanarMesh mesh;
    mesh.refine = false;
    AddLoop(mesh, MakeLoop(0, SquarePoints(0, 0, 1, 1, false)));
    mesh.AddVertex(4, Vec2D(0.5, 0.5));
    mesh.debugDump = true;
    mesh.debugFromStep = 2;
    ::testing::internal::CaptureStdout();
    const KTools::List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(triangles.Count(), 4);

    std::vector<std::string> closing;
    std::istringstream lines(out);
    std::string line, previous;
    int vertexLines = 0, polygonLines = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("a ", 0) == 0) closing.push_back(line);
        if (line == "f") {
            EXPECT_EQ(previous.rfind("a ", 0), 0u) << "\"f\" follows the step count";
        }
        if (line.rfind("p 3 ", 0) == 0) ++polygonLines;
        if (line == "v 0.5 0.5 0") ++vertexLines;
        previous = line;
    }
    EXPECT_EQ(closing, (std::vector<std::string>{"a 3", "a 4"}));
    EXPECT_EQ(previous, "f");
    EXPECT_EQ(polygonLines, 3 + 4) << "the triangles so far, in each block";
    EXPECT_EQ(vertexLines, 2) << "one vertex line for the centre in each block";
}

TEST(PlanarMesh, DebugHalvesHaveTheDrawingFormat)
{
    PlanarMesh mesh;
    mesh.refine = false;
    AddLoop(mesh, MakeLoop(0, {Vec2D(0, 0), Vec2D(1, 0), Vec2D(0, 1.5)}));
    ASSERT_EQ(mesh.Triangulate().Count(), 1);
    std::ostringstream front, tris;
    mesh.WriteFrontDebug(front, false);
    mesh.WriteTrianglesDebug(tris, true);
    // The front is empty: only the vertices, in the table's order.
    std::set<std::string> vertexLines;
    std::istringstream in(front.str());
    for (std::string line; std::getline(in, line);) vertexLines.insert(line);
    EXPECT_EQ(vertexLines, (std::set<std::string>{"v 0 0 0", "v 1 0 0", "v 0 1.5 0"}));
    // Shortest edge 0 -> 1 on top: the triangle (0, 1, 2).
    EXPECT_EQ(tris.str(),
              "e 0 0 0 1 0 0\n"
              "e 1 0 0 0 1.5 0\n"
              "e 0 1.5 0 0 0 0\n"
              "p 3 0 0 0 1 0 0 0 1.5 0 \n"
              "t 0.333333 0.5 0 0\n"
              "a 1\n"
              "f\n");
}

TEST_F(PlanarMeshLog, ZeroLengthBoundaryEdgeFailsWithAWarningNotACrash)
{
    // Vertex 4 lies on vertex 0: the edge 4 -> 0 has length 0. Refinement must not split
    // without end, and the front cannot build a triangle on it.
    for (const bool refine : {true, false}) {
        SCOPED_TRACE(refine);
        PlanarMesh mesh;
        mesh.refine = refine;
        AddLoop(mesh, MakeLoop(0, {Vec2D(0, 0), Vec2D(1, 0), Vec2D(1, 1), Vec2D(0, 1), Vec2D(0, 0)}));
        EXPECT_EQ(mesh.Triangulate().Count(), 0);
        EXPECT_TRUE(WarnedOfFailure());
        if (refine) {
            // One interior point from the single leaf centre (0.5, 0.5), moved by the first two
            // draws (23538, 2729) times 1e-5 of the extent; no smoothing after the failure.
            ASSERT_EQ(mesh.VertexIds().Count(), 6);
            const Vec2D p = PositionOf(mesh, 5);
            EXPECT_EQ(p.x, 0.5 + (23538.0 / 65536 - 0.5) * 1e-5);
            EXPECT_EQ(p.y, 0.5 + (2729.0 / 65536 - 0.5) * 1e-5);
            EXPECT_LT(std::abs(p.x - 0.5), 1e-5);
        }
    }
}

TEST(PlanarMesh, LargestIntIdLeavesNoRoomForGeneratedVertices)
{
    PlanarMesh mesh;
    const Loop loop = {{INT_MAX - 3, INT_MAX - 2, INT_MAX - 1, INT_MAX}, SquarePoints(0, 0, 1, 1, false)};
    AddLoop(mesh, loop);
    const KTools::List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
    EXPECT_EQ(mesh.Vertices().Count(), 4);
    CheckMesh(mesh, triangles, {loop}, 1.0);
}

TEST(PlanarMesh, AddVertexReplacesAndASecondTriangulateRepeatsTheResult)
{
    PlanarMesh mesh;
    mesh.refine = false;
    mesh.AddVertex(2, Vec2D(5, 5));
    AddLoop(mesh, MakeLoop(0, {Vec2D(0, 0), Vec2D(3, 0), Vec2D(0, 1)}));  // replaces vertex 2
    EXPECT_EQ(PositionOf(mesh, 2), Vec2D(0, 1));
    const KTools::List<PlanarMesh::Triangle> first = mesh.Triangulate();
    const KTools::List<PlanarMesh::Triangle> second = mesh.Triangulate();
    ASSERT_EQ(first.Count(), 1);
    ASSERT_EQ(second.Count(), 1);
    EXPECT_EQ(first[0], second[0]);
}

// A refined mesh is the same whatever was meshed before it: the interior points' jitter starts
// afresh with every triangulation (it once ran on from mesh to mesh through the process, so
// that the same flaw facets came out differently the second time they were built).
TEST(PlanarMesh, RefinedMeshDependsOnItsInputAloneNotOnEarlierMeshes)
{
    struct Result {
        std::vector<std::pair<int, Vec2D>> vertices;
        std::vector<PlanarMesh::Triangle> triangles;
    };
    const auto meshDisc = [] {
        PlanarMesh mesh;
        AddLoop(mesh, MakeLoop(0, CirclePoints(40, 1.0)));
        Result r;
        for (const PlanarMesh::Triangle& t : mesh.Triangulate()) r.triangles.push_back(t);
        for (const int id : mesh.VertexIds()) r.vertices.emplace_back(id, PositionOf(mesh, id));
        return r;
    };
    const Result first = meshDisc();
    {
        // Other refined meshes in between draw jitter of their own.
        PlanarMesh other;
        AddLoop(other, MakeLoop(0, SquarePoints(0, 0, 4, 16, false)));
        ASSERT_GT(other.Triangulate().Count(), 0);
    }
    const Result again = meshDisc();
    ASSERT_GT(first.vertices.size(), 40u);  // interior points were added, so jitter was drawn
    ASSERT_EQ(again.vertices.size(), first.vertices.size());
    for (size_t k = 0; k < first.vertices.size(); ++k) {
        EXPECT_EQ(again.vertices[k].first, first.vertices[k].first) << k;
        // Bit for bit: == on the coordinates, no tolerance.
        EXPECT_EQ(again.vertices[k].second, first.vertices[k].second) << k;
    }
    EXPECT_EQ(again.triangles, first.triangles);
}

namespace {

double ShoelaceArea(const std::vector<Vec2D>& points)
{
    double twice = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec2D& a = points[i];
        const Vec2D& b = points[(i + 1) % points.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return 0.5 * twice;
}

std::vector<Vec2D> StarPoints(int n, double wobble, int lobes)
{
    std::vector<Vec2D> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        const double r = 1.0 + wobble * std::sin(lobes * a);
        points.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return points;
}

// A comb: a base 0 <= y <= 1 with `teeth` teeth of width 1 and height 3 on top, slots of width
// 1 between them, every side in unit steps; counter-clockwise from the origin.
std::vector<Vec2D> CombPoints(int teeth)
{
    std::vector<Vec2D> points;
    const int width = 2 * teeth - 1;
    for (int x = 0; x < width; ++x) points.emplace_back(x, 0);
    for (int k = teeth - 1; k >= 0; --k) {
        const double right = 2.0 * k + 1;
        const double left = 2.0 * k;
        for (int y = (k == teeth - 1 ? 0 : 1); y <= 4; ++y) points.emplace_back(right, y);  // up the right side
        for (int y = 4; y >= 1; --y) points.emplace_back(left, y);                          // down the left side
    }
    return points;
}

}  // namespace

TEST(PlanarMesh, NonConvexRegionsAndRegularPolygons)
{
    struct Region {
        std::string name;
        std::vector<std::vector<Vec2D>> loops;  // outer counter-clockwise, holes clockwise
    };
    std::vector<Region> regions = {
        {"five-lobed star", {StarPoints(60, 0.35, 5)}},
        {"comb of four teeth", {CombPoints(4)}},
        {"annulus", {CirclePoints(40, 2.0), [] {
                         std::vector<Vec2D> hole = CirclePoints(16, 0.7);
                         std::reverse(hole.begin(), hole.end());
                         return hole;
                     }()}},
        {"L shape", {{Vec2D(0, 0), Vec2D(2, 0), Vec2D(4, 0), Vec2D(4, 1), Vec2D(2, 1), Vec2D(1, 1),
                      Vec2D(1, 2), Vec2D(1, 3), Vec2D(0, 3), Vec2D(0, 1.5)}}},
    };
    for (const int n : {3, 4, 5, 8, 13, 29, 64}) regions.push_back({"regular " + std::to_string(n) + "-gon", {CirclePoints(n, 1.0)}});

    for (const Region& region : regions) {
        double area = 0.0;
        std::vector<Loop> loops;
        int nextId = 1;
        for (const std::vector<Vec2D>& points : region.loops) {
            area += ShoelaceArea(points);  // negative for the clockwise holes
            loops.push_back(MakeLoop(nextId, points));
            nextId += static_cast<int>(points.size());
        }
        for (const bool refine : {false, true}) {
            SCOPED_TRACE(region.name + (refine ? ", refine on" : ", refine off"));
            PlanarMesh mesh;
            mesh.refine = refine;
            for (const Loop& loop : loops) AddLoop(mesh, loop);
            // A front loop of three edges closes at once, leaving out any interior point that
            // it encloses (the 3-gon's centre): such points stay unused.
            CheckMesh(mesh, mesh.Triangulate(), loops, area, /*everyVertexUsed=*/false);
        }
    }
}

TEST(PlanarMesh, LargerDiscsMeshCompletely)
{
    // Enough front changes for the search trees to insert, remove and rebuild many times.
    struct Case {
        int points;
        bool refine;
    };
    const Case cases[] = {{100, false}, {250, false}, {60, true}, {120, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.points << (c.refine ? " points, refine on" : " points, refine off"));
        PlanarMesh mesh;
        mesh.refine = c.refine;
        const Loop loop = MakeLoop(0, CirclePoints(c.points, 1.0));
        AddLoop(mesh, loop);
        const double area = 0.5 * c.points * std::sin(2.0 * std::numbers::pi / c.points);
        CheckMesh(mesh, mesh.Triangulate(), {loop}, area);
    }
}

TEST(PlanarMesh, InteriorPointsAreTheGradedLeafCentresInsideTheRegion)
{
    // The interior points, checked against the plain definition: every leaf centre of the graded
    // quadtree tested against every boundary edge, then jittered. A zero-length closing edge
    // (vertex 61 on vertex 1) adds nothing to the grading and makes the advance fail, so the
    // points are read back unsmoothed.
    std::vector<Vec2D> star = StarPoints(60, 0.3, 4);
    star.push_back(star.front());
    std::vector<Vec2D> hole = CirclePoints(12, 0.35);
    std::reverse(hole.begin(), hole.end());
    const std::vector<Loop> loops = {MakeLoop(1, star), MakeLoop(100, hole)};

    // The defaults, and the factors of the caller that spaces its points more widely.
    for (const auto& [gapFactor, cellFactor] : {std::pair(0.2, 1.1), std::pair(0.9, 1.8)}) {
        SCOPED_TRACE(gapFactor);
        PlanarMesh mesh;
        mesh.boundaryGapFactor = gapFactor;
        mesh.cellSizeFactor = cellFactor;
        for (const Loop& loop : loops) AddLoop(mesh, loop);
        EXPECT_EQ(mesh.Triangulate().Count(), 0);

        // The reference, step by step.
        std::vector<std::pair<Vec2D, Vec2D>> edges;
        double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
        for (const Loop& loop : loops) {
            for (size_t i = 0; i < loop.points.size(); ++i) {
                edges.emplace_back(loop.points[i], loop.points[(i + 1) % loop.points.size()]);
                minX = std::min(minX, loop.points[i].x);
                maxX = std::max(maxX, loop.points[i].x);
                minY = std::min(minY, loop.points[i].y);
                maxY = std::max(maxY, loop.points[i].y);
            }
        }
        const double extent = std::max(maxX - minX, maxY - minY);
        KTools::QuadTree tree;
        tree.Reset(Vec2D((minX + maxX) / 2, (minY + maxY) / 2), 1.01 * extent);
        const auto midpoint = [](const std::pair<Vec2D, Vec2D>& e) { return (e.first + e.second) * 0.5; };
        const auto length = [](const std::pair<Vec2D, Vec2D>& e) { return (e.second - e.first).Length(); };
        for (const auto& e : edges) tree.RefineAt(midpoint(e), cellFactor * length(e), *tree.Root());
        double coarsest = 0.0;
        for (const auto& e : edges) coarsest = std::max(coarsest, tree.CellSizeAt(midpoint(e)));
        tree.RefineAll(1.99 * coarsest, *tree.Root());
        while (KTools::QuadTree::BalanceCell(*tree.Root(), 1)) {
        }
        std::vector<Vec2D> expected;
        PlanarMesh::Jitter jitter;
        for (const Vec2D& c : tree.LeafCentres()) {
            bool keep = true;
            int crossings = 0;
            for (const auto& e : edges) {
                if (PlanarMesh::DistanceToSegment(c, e.first, e.second) < gapFactor * length(e)) keep = false;
                if (PlanarMesh::RayCrossesEdge(c, e.first, e.second)) ++crossings;
            }
            if (!keep || crossings % 2 == 0) continue;
            const double r1 = jitter.Next();
            const double r2 = jitter.Next();
            expected.emplace_back(c.x + (r1 / 65536 - 0.5) * 1e-5 * extent, c.y + (r2 / 65536 - 0.5) * 1e-5 * extent);
        }

        ASSERT_GT(expected.size(), 10u);
        ASSERT_EQ(mesh.Vertices().Count(), 61 + 12 + static_cast<int>(expected.size()));
        for (size_t k = 0; k < expected.size(); ++k) {
            const Vec2D p = PositionOf(mesh, 112 + static_cast<int>(k));  // ids from one above 111
            EXPECT_EQ(p, expected[k]) << k;
        }
    }
}
