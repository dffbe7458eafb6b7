// The trim graph of a square face cut by straight curves: loops and shoelace areas counted by
// hand (one cut, a diagonal, a cross, a keyhole around an inner loop), the rotation choice at a
// vertex, the doubled boundary pair, and random non-crossing chords whose faces tile the square.
#include "msh3d/intersect/trim_graph.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace Msh3D {
namespace {

using KTools::BSpline3D;
using KTools::List;
using KTools::UPair;
using KTools::Vec2D;
using KTools::Vec3D;

using Loop = std::vector<std::pair<int, int>>;  // (origin vertex, edge id)

BSpline3D Straight(const Vec3D& a, const Vec3D& b)
{
    return BSpline3D(List<Vec3D>{a, b}, false);
}

Loop ToLoop(const List<UPair<int>>& items)
{
    Loop loop;
    for (const auto& item : items) loop.emplace_back(item.first, item.second);
    return loop;
}

// A loop rotated to start at its smallest (vertex, edge) item: loops compare as cycles.
Loop Canonical(Loop loop)
{
    if (loop.empty()) return loop;
    std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
    return loop;
}

// A graph over a face in the plane whose vertex positions the test knows.
struct Face {
    TrimGraph graph;
    std::map<int, Vec3D> at;

    void Vertex(int id, double x, double y)
    {
        at[id] = Vec3D(x, y, 0.0);
        graph.AddVertex(id);
    }
    // One boundary loop, edges numbered from firstEdge in the order of the vertices.
    void BoundaryLoop(const std::vector<int>& ids, int firstEdge)
    {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const int a = ids[i];
            const int b = ids[(i + 1) % ids.size()];
            graph.AddBoundaryEdge(firstEdge + static_cast<int>(i), a, b, 0.0, 1.0, Straight(at[a], at[b]));
        }
    }
    bool Curve(int e, int a, int b) { return graph.AddCurveEdge(e, a, b, Straight(at[a], at[b]), at[a], at[b]); }

    Loop LoopOf(int face) const { return ToLoop(graph.FaceLoop(face)); }
    // Signed area of the polygon through the loop's origins (straight edges).
    double Area(int face) const
    {
        const Loop loop = LoopOf(face);
        double twice = 0.0;
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const Vec3D& p = at.at(loop[i].first);
            const Vec3D& q = at.at(loop[(i + 1) % loop.size()].first);
            twice += p.x * q.y - q.x * p.y;
        }
        return 0.5 * twice;
    }
    // Every item's edge joins its vertex to the next item's vertex.
    void ExpectChained(int face) const
    {
        const Loop loop = LoopOf(face);
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const TrimGraph::Edge* edge = graph.Edges.Lookup(loop[i].second);
            ASSERT_NE(edge, nullptr);
            const int from = loop[i].first;
            const int to = loop[(i + 1) % loop.size()].first;
            EXPECT_TRUE((edge->Vertex1 == from && edge->Vertex2 == to) ||
                        (edge->Vertex1 == to && edge->Vertex2 == from))
                << "face " << face << " item " << i;
        }
    }
    std::vector<int> Faces() const
    {
        std::vector<int> ids;
        for (const int f : graph.FaceIds()) ids.push_back(f);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

// Unit square, corners 1 (0,0), 2 (1,0), 3 (1,1), 4 (0,1).
void UnitSquare(Face& face)
{
    face.Vertex(1, 0, 0);
    face.Vertex(2, 1, 0);
    face.Vertex(3, 1, 1);
    face.Vertex(4, 0, 1);
}

TEST(TrimGraphTest, CWScoreGrowsWithTheClockwiseAngle)
{
    const Vec2D c(1.0, 0.0);
    struct Case {
        double degrees;  // counterclockwise angle of d from c
        double score;
    };
    const double h = std::sqrt(0.5);
    for (const Case& k : {Case{0.0, 1.0}, Case{90.0, h}, Case{180.0, 0.0}, Case{270.0, -h}, Case{-1e-3, -1.0}}) {
        const double r = k.degrees * M_PI / 180.0;
        EXPECT_NEAR(TrimGraph::CWScore(c, Vec2D(std::cos(r), std::sin(r))), k.score, 1e-6) << k.degrees;
    }
    // Strictly growing with the clockwise angle over a full turn.
    double last = -2.0;
    for (int step = 1; step < 360; ++step) {
        const double r = -step * M_PI / 180.0;
        const double score = TrimGraph::CWScore(c, Vec2D(std::cos(r), std::sin(r)));
        EXPECT_GT(score, last) << step;
        last = score;
    }
}

TEST(TrimGraphTest, FindCWEdgeTakesTheFirstEdgeClockwise)
{
    Face face;
    face.Vertex(0, 0, 0);
    face.Vertex(1, 1, 0);
    face.Vertex(2, 0, 1);
    face.Vertex(3, -1, 0);
    face.Vertex(9, 5, 5);
    face.graph.AddBoundaryEdge(1, 0, 1, 0.0, 1.0, Straight(face.at[0], face.at[1]));  // 0 degrees
    EXPECT_EQ(face.graph.FindCWEdge(9, face.at[9], Vec3D(), false), -1);             // no edge
    EXPECT_EQ(face.graph.FindCWEdge(1, face.at[1], Vec3D(7, 7, 0), false), 1);       // one edge
    ASSERT_TRUE(face.Curve(2, 0, 2));                                                  // 90 degrees
    ASSERT_TRUE(face.Curve(3, 0, 3));                                                  // 180 degrees

    const Vec3D origin;
    EXPECT_EQ(face.graph.FindCWEdge(0, origin, Vec3D(1, 1, 0), false), 1);    // 45: the edge at 0
    EXPECT_EQ(face.graph.FindCWEdge(0, origin, Vec3D(0, -1, 0), false), 3);   // 270: the edge at 180
    EXPECT_EQ(face.graph.FindCWEdge(0, origin, Vec3D(-1, 1, 0), false), 2);   // 135: the edge at 90
    EXPECT_EQ(face.graph.FindCWEdge(0, origin, Vec3D(1, 0, 0), false), 3);    // along edge 1: 180 next

    // Counterclockwise rotation 1, 2, 3 from whichever edge VertexOut holds.
    std::vector<int> around;
    for (const int e : face.graph.Topology.EdgesAround(0)) around.push_back(e);
    ASSERT_EQ(around.size(), 3u);
    std::rotate(around.begin(), std::find(around.begin(), around.end(), 1), around.end());
    EXPECT_EQ(around, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(face.graph.Topology.Adjacent(0, 3));
    EXPECT_TRUE(face.graph.Topology.Adjacent(3, 0));
    EXPECT_FALSE(face.graph.Topology.Adjacent(1, 2));
    EXPECT_FALSE(face.graph.Topology.Adjacent(42, 0));
    EXPECT_TRUE(face.graph.Topology.EdgesAround(42).Count() == 0);
}

TEST(TrimGraphTest, FindCWEdgeMeasuresAlongTheChordNotTheTangent)
{
    // Edge 2 leaves the origin heading up-right (about 60 degrees) but ends at (-1, 0.2): its
    // chord lies at 169 degrees. Turning clockwise from 120 degrees, the chord is 311 degrees
    // away and edge 1 (at 0) only 120, so edge 1 is met first.
    Face face;
    face.Vertex(0, 0, 0);
    face.Vertex(1, 1, 0);
    face.Vertex(2, -1, 0.2);
    face.graph.AddBoundaryEdge(1, 0, 1, 0.0, 1.0, Straight(face.at[0], face.at[1]));
    const BSpline3D bent(List<Vec3D>{face.at[0], Vec3D(0.5, 1, 0), face.at[2]}, false);
    ASSERT_GT(bent.Tangent(0.0).y, bent.Tangent(0.0).x);  // the start really heads up-right
    ASSERT_TRUE(face.graph.AddCurveEdge(2, 0, 2, bent, face.at[0], face.at[2]));
    const Vec3D at120(std::cos(2 * M_PI / 3), std::sin(2 * M_PI / 3), 0);
    EXPECT_EQ(face.graph.FindCWEdge(0, Vec3D(), at120, false), 1);
    EXPECT_EQ(face.graph.FindCWEdge(0, Vec3D(), Vec3D(-1, -1, 0), false), 2);  // 225: the chord at 169
}

TEST(TrimGraphTest, EqualScoresGoToTheEdgeListedFirst)
{
    Face face;
    face.Vertex(0, 0, 0);
    face.Vertex(1, 1, 0);
    face.Vertex(2, 2, 0);  // same direction as vertex 1 from 0
    face.graph.AddBoundaryEdge(1, 0, 1, 0.0, 1.0, Straight(face.at[0], face.at[1]));
    ASSERT_TRUE(face.Curve(2, 0, 2));
    const List<int> around = face.graph.Topology.EdgesAround(0);
    ASSERT_EQ(around.Count(), 2);
    EXPECT_EQ(face.graph.FindCWEdge(0, Vec3D(), Vec3D(1, 1, 0), false), around[0]);
}

TEST(TrimGraphTest, TraceWritesTheScoring)
{
    Face face;
    face.Vertex(0, 0, 0);
    face.Vertex(1, 1, 0);
    face.Vertex(2, 0, 1);
    face.graph.AddBoundaryEdge(1, 0, 1, 0.0, 1.0, Straight(face.at[0], face.at[1]));
    ASSERT_TRUE(face.Curve(2, 0, 2));
    testing::internal::CaptureStderr();
    const int e = face.graph.FindCWEdge(0, Vec3D(), Vec3D(-1, 0, 0), true);
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(e, 2);  // 180: the edge at 90 is 90 degrees clockwise, the edge at 0 is 180
    const List<int> around = face.graph.Topology.EdgesAround(0);
    std::string expected = "Find CW edge about 0\nAdjacent vectors\n";
    for (int i = 0; i < 2; ++i) {
        expected += std::to_string(i) + (around[i] == 1 ? " 1 0\n" : " 0 1\n");
    }
    expected += "check vector -1 0\n";
    for (int i = 0; i < 2; ++i) {
        expected += "edge score " + std::to_string(around[i]) + (around[i] == 1 ? " 0\n" : " -0.707107\n");
    }
    EXPECT_EQ(text, expected);
}

TEST(TrimGraphTest, SquareBoundaryIsOneFaceAndADiagonalCutsItInTwo)
{
    Face face;
    UnitSquare(face);
    face.BoundaryLoop({1, 2, 3, 4}, 1);
    EXPECT_EQ(face.Faces(), (std::vector<int>{1}));
    EXPECT_EQ(face.LoopOf(1), (Loop{{4, 4}, {1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(ToLoop(face.graph.Topology.LoopOf(-1)), (Loop{{1, 4}, {4, 3}, {3, 2}, {2, 1}}));
    EXPECT_DOUBLE_EQ(face.Area(1), 1.0);
    EXPECT_FALSE(face.graph.DuplicatePair);
    EXPECT_EQ(face.graph.NextFace, 2);

    ASSERT_TRUE(face.Curve(10, 1, 3));
    EXPECT_EQ(face.Faces(), (std::vector<int>{1, 2}));
    // The new face is the side to the left of the curve run from 1 to 3.
    EXPECT_EQ(face.LoopOf(2), (Loop{{1, 10}, {3, 3}, {4, 4}}));
    EXPECT_EQ(face.LoopOf(1), (Loop{{3, 10}, {1, 1}, {2, 2}}));
    EXPECT_DOUBLE_EQ(face.Area(1), 0.5);
    EXPECT_DOUBLE_EQ(face.Area(2), 0.5);
    EXPECT_TRUE(face.graph.VertexPairs.Lookup({1, 4}) != nullptr);
    EXPECT_TRUE(face.graph.VertexPairs.Lookup({1, 3}) == nullptr);  // curves stay out of the pairs
}

TEST(TrimGraphTest, OneCutFromSideToSideGivesTwoFaces)
{
    Face face;
    UnitSquare(face);
    face.Vertex(5, 0.5, 0);
    face.Vertex(6, 0.5, 1);
    face.BoundaryLoop({1, 5, 2, 3, 6, 4}, 1);  // edges 1: 1-5, 2: 5-2, 3: 2-3, 4: 3-6, 5: 6-4, 6: 4-1
    ASSERT_TRUE(face.Curve(10, 5, 6));
    const std::vector<int> faces = face.Faces();
    ASSERT_EQ(faces.size(), 2u);
    std::vector<Loop> loops;
    for (const int f : faces) {
        EXPECT_NEAR(face.Area(f), 0.5, 1e-15);
        face.ExpectChained(f);
        loops.push_back(Canonical(face.LoopOf(f)));
    }
    std::sort(loops.begin(), loops.end());
    EXPECT_EQ(loops[0], (Loop{{1, 1}, {5, 10}, {6, 5}, {4, 6}}));  // left half, counterclockwise
    EXPECT_EQ(loops[1], (Loop{{2, 3}, {3, 4}, {6, 10}, {5, 2}}));  // right half
}

TEST(TrimGraphTest, CrossOfTwoCurvesGivesFourFacesAndADanglingCurveNone)
{
    Face face;
    UnitSquare(face);
    face.Vertex(5, 0.5, 0);
    face.Vertex(6, 1, 0.5);
    face.Vertex(7, 0.5, 1);
    face.Vertex(8, 0, 0.5);
    face.Vertex(9, 0.5, 0.5);  // where the two curves cross
    face.BoundaryLoop({1, 5, 2, 6, 3, 7, 4, 8}, 1);

    // A curve ending inside the face hangs in it: still one face, the curve walked both ways.
    ASSERT_TRUE(face.Curve(11, 5, 9));
    EXPECT_EQ(face.Faces(), (std::vector<int>{1}));
    const Loop one = face.LoopOf(1);
    EXPECT_EQ(one.size(), 10u);
    EXPECT_EQ(std::count_if(one.begin(), one.end(), [](const auto& item) { return item.second == 11; }), 2);
    EXPECT_NEAR(face.Area(1), 1.0, 1e-15);

    ASSERT_TRUE(face.Curve(12, 6, 9));
    ASSERT_TRUE(face.Curve(13, 9, 7));
    ASSERT_TRUE(face.Curve(14, 8, 9));
    const std::vector<int> faces = face.Faces();
    EXPECT_EQ(faces, (std::vector<int>{1, 2, 3, 4}));
    std::vector<Loop> loops;
    for (const int f : faces) {
        EXPECT_NEAR(face.Area(f), 0.25, 1e-15) << f;
        face.ExpectChained(f);
        loops.push_back(Canonical(face.LoopOf(f)));
    }
    std::sort(loops.begin(), loops.end());
    EXPECT_EQ(loops[0], (Loop{{1, 1}, {5, 11}, {9, 14}, {8, 8}}));
    EXPECT_EQ(loops[1], (Loop{{2, 3}, {6, 12}, {9, 11}, {5, 2}}));
    EXPECT_EQ(loops[2], (Loop{{3, 5}, {7, 13}, {9, 12}, {6, 4}}));
    EXPECT_EQ(loops[3], (Loop{{4, 7}, {8, 14}, {9, 13}, {7, 6}}));
}

TEST(TrimGraphTest, InnerLoopBehindABridgeIsAHoleAndADisc)
{
    Face face;
    UnitSquare(face);
    face.Vertex(10, 0.25, 0.25);
    face.Vertex(11, 0.75, 0.25);
    face.Vertex(12, 0.5, 0.75);
    face.BoundaryLoop({1, 2, 3, 4}, 1);

    // A closed curve touching nothing yet cannot go in: refused, nothing recorded.
    EXPECT_FALSE(face.Curve(21, 10, 11));
    EXPECT_TRUE(face.graph.Edges.Lookup(21) == nullptr);
    EXPECT_EQ(face.graph.Topology.HalfEdges.Count(), 8);

    ASSERT_TRUE(face.Curve(20, 1, 10));  // the bridge from the corner
    ASSERT_TRUE(face.Curve(21, 10, 11));
    ASSERT_TRUE(face.Curve(22, 11, 12));
    ASSERT_TRUE(face.Curve(23, 12, 10));
    EXPECT_EQ(face.Faces(), (std::vector<int>{1, 2}));
    EXPECT_NEAR(face.Area(2), 0.125, 1e-15);        // the disc (triangle, base and height 1/2)
    EXPECT_NEAR(face.Area(1), 1.0 - 0.125, 1e-15);  // the square with the hole
    EXPECT_EQ(Canonical(face.LoopOf(2)), (Loop{{10, 21}, {11, 22}, {12, 23}}));
    const Loop outer = face.LoopOf(1);
    EXPECT_EQ(outer.size(), 9u);  // 4 sides, the bridge twice, the hole's 3 sides
    EXPECT_EQ(std::count_if(outer.begin(), outer.end(), [](const auto& item) { return item.second == 20; }), 2);
    face.ExpectChained(1);
    face.ExpectChained(2);
}

TEST(TrimGraphTest, CurveClosingOnOneVertexLeavesTheGraphAlone)
{
    Face face;
    UnitSquare(face);
    face.BoundaryLoop({1, 2, 3, 4}, 1);
    const BSpline3D loop(List<Vec3D>{face.at[1], Vec3D(0.5, 0.2, 0), Vec3D(0.2, 0.5, 0), face.at[1]}, false);
    face.graph.AddCurveEdge(30, 1, 1, loop, face.at[1], face.at[1]);
    EXPECT_TRUE(face.graph.Topology.EdgeHalf.Lookup(30) == nullptr);
    EXPECT_EQ(face.graph.Topology.HalfEdges.Count(), 8);
    EXPECT_EQ(face.LoopOf(1), (Loop{{4, 4}, {1, 1}, {2, 2}, {3, 3}}));
    EXPECT_FALSE(face.graph.Topology.SplitFace(2, 2, 31, -1, -1, 9));
}

TEST(TrimGraphTest, DoubledBoundaryPairGivesTheReversedOuterLoop)
{
    Face face;
    face.Vertex(1, 0, 0);
    face.Vertex(2, 1, 0);
    face.Vertex(3, 0, 1);
    face.BoundaryLoop({1, 2, 3}, 1);
    EXPECT_FALSE(face.graph.DuplicatePair);
    const Loop inside = face.LoopOf(1);
    face.graph.AddBoundaryEdge(4, 2, 1, 0.0, 1.0, Straight(face.at[2], face.at[1]));
    EXPECT_TRUE(face.graph.DuplicatePair);
    EXPECT_TRUE(face.graph.Edges.Lookup(4) != nullptr);  // kept as a record, not linked
    EXPECT_TRUE(face.graph.Topology.EdgeHalf.Lookup(4) == nullptr);
    EXPECT_EQ(*face.graph.VertexPairs.Lookup({1, 2}), 1);

    // The outer cycle (1-3, 3-2, 2-1) walked backwards, each vertex with the edge leaving it.
    EXPECT_EQ(ToLoop(face.graph.Topology.LoopOf(-1)), (Loop{{1, 3}, {3, 2}, {2, 1}}));
    const Loop expected{{2, 2}, {3, 3}, {1, 1}};
    EXPECT_EQ(face.LoopOf(1), expected);
    EXPECT_EQ(face.LoopOf(7), expected);
    EXPECT_EQ(Canonical(inside), Canonical(expected));
}

TEST(TrimGraphTest, LoopGivenOutOfOrderStillClosesOneFace)
{
    // The second vertex of edge 4 already has edges while its first has none: the edge hangs
    // from the known vertex, and the loop still closes into the square.
    Face face;
    UnitSquare(face);
    face.graph.AddBoundaryEdge(1, 1, 2, 0.0, 1.0, Straight(face.at[1], face.at[2]));
    face.graph.AddBoundaryEdge(2, 2, 3, 0.0, 1.0, Straight(face.at[2], face.at[3]));
    face.graph.AddBoundaryEdge(4, 4, 1, 0.0, 1.0, Straight(face.at[4], face.at[1]));
    face.graph.AddBoundaryEdge(3, 3, 4, 0.0, 1.0, Straight(face.at[3], face.at[4]));
    EXPECT_EQ(face.Faces(), (std::vector<int>{1}));
    EXPECT_EQ(Canonical(face.LoopOf(1)), (Loop{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    EXPECT_DOUBLE_EQ(face.Area(1), 1.0);
}

// Perimeter position s in [0, 4) of the unit square, counterclockwise from (0, 0).
Vec3D OnPerimeter(double s)
{
    const int side = static_cast<int>(s);
    const double f = s - side;
    switch (side) {
        case 0: return Vec3D(f, 0, 0);
        case 1: return Vec3D(1, f, 0);
        case 2: return Vec3D(1 - f, 1, 0);
        default: return Vec3D(0, 1 - f, 0);
    }
}

TEST(TrimGraphTest, RandomNonCrossingChordsTileTheSquare)
{
    std::mt19937 rng(2026);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    int trials = 0;
    for (int k = 1; k <= 7; ++k) {
        for (int round = 0; round < 12; ++round) {
            // 2k perimeter points off the corners, matched by a random non-crossing matching
            // (a stack walk); a chord with both ends on one side would lie along it: draw again.
            std::vector<double> s(2 * k);
            std::vector<std::pair<int, int>> chords;
            for (int attempt = 0; attempt < 10000; ++attempt) {
                for (double& value : s) {
                    const int side = static_cast<int>(uniform(rng) * 4.0) % 4;
                    value = side + 0.02 + 0.96 * uniform(rng);
                }
                std::sort(s.begin(), s.end());
                chords.clear();
                std::vector<int> open;
                for (int i = 0; i < 2 * k; ++i) {
                    const int remaining = 2 * k - i;
                    const bool close = !open.empty() && (static_cast<int>(open.size()) == remaining ||
                                                         uniform(rng) < 0.5);
                    if (close) {
                        chords.emplace_back(open.back(), i);
                        open.pop_back();
                    } else {
                        open.push_back(i);
                    }
                }
                bool valid = true;
                for (std::size_t i = 1; i < s.size(); ++i) valid = valid && s[i] - s[i - 1] > 1e-3;
                for (const auto& [a, b] : chords) {
                    valid = valid && static_cast<int>(s[a]) != static_cast<int>(s[b]);
                }
                if (valid) break;
                chords.clear();
            }
            ASSERT_EQ(static_cast<int>(chords.size()), k);
            ++trials;

            // Boundary: the corners and the chord ends in perimeter order.
            std::vector<std::pair<double, int>> boundary;
            Face face;
            for (int c = 0; c < 4; ++c) {
                face.Vertex(100 + c, OnPerimeter(c).x, OnPerimeter(c).y);
                boundary.emplace_back(c, 100 + c);
            }
            for (int i = 0; i < 2 * k; ++i) {
                const Vec3D p = OnPerimeter(s[i]);
                face.Vertex(i, p.x, p.y);
                boundary.emplace_back(s[i], i);
            }
            std::sort(boundary.begin(), boundary.end());
            std::vector<int> loop;
            for (const auto& item : boundary) loop.push_back(item.second);
            face.BoundaryLoop(loop, 1000);

            std::shuffle(chords.begin(), chords.end(), rng);
            int e = 2000;
            for (const auto& [a, b] : chords) {
                const bool forward = uniform(rng) < 0.5;
                ASSERT_TRUE(face.Curve(e++, forward ? a : b, forward ? b : a));
            }

            const std::vector<int> faces = face.Faces();
            ASSERT_EQ(static_cast<int>(faces.size()), k + 1) << "k " << k << " round " << round;
            double total = 0.0;
            for (const int f : faces) {
                const double area = face.Area(f);
                EXPECT_GT(area, 0.0) << "k " << k << " face " << f;
                face.ExpectChained(f);
                total += area;
            }
            EXPECT_NEAR(total, 1.0, 1e-12) << "k " << k << " round " << round;
            // Every chord bounds two faces, every boundary edge one.
            std::map<int, int> uses;
            for (const int f : faces) {
                for (const auto& item : face.LoopOf(f)) ++uses[item.second];
            }
            for (const auto& [edge, count] : uses) EXPECT_EQ(count, edge >= 2000 ? 2 : 1) << edge;
        }
    }
    EXPECT_EQ(trials, 7 * 12);
}

}  // namespace
}  // namespace Msh3D
