#include "msh3d/surface/base_surface_mesher.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Msh3D {
namespace {

using KTools::Vec3D;
using Element = BaseSurfaceMesher::Element;
using MeshNode = BaseSurfaceMesher::MeshNode;

constexpr double kPi = 3.141592653589793;

// The plane z = 0 with a constant size; projection can be switched off to see the fall-backs.
class PlaneMesher : public BaseSurfaceMesher {
public:
    double size = 1.0;
    bool projectionWorks = true;
    double SizeAt(const Vec3D&) override { return size; }
    int ProjectToSurface(const Vec3D& point, Vec3D& foot, Vec3D& normal, unsigned char& nearEdge, double) override
    {
        if (!projectionWorks) return -1;
        foot = Vec3D(point.x, point.y, 0.0);
        normal = Vec3D(0.0, 0.0, 2.0);
        nearEdge = 0;
        return 0;
    }
};

struct LoopInput {
    KTools::Dict<int, MeshNode> nodes;
    KTools::List<KTools::List<int>> loops;
    KTools::List<KTools::List<Vec3D>> directions;
};

// One anticlockwise polygon loop in z = 0 with node ids from firstId, inward directions.
LoopInput Polygon(const KTools::List<Vec3D>& points, int firstId = 1)
{
    LoopInput in;
    KTools::List<int> ids;
    KTools::List<Vec3D> dirs;
    for (int i = 0; i < points.Count(); ++i) {
        in.nodes.Insert(firstId + i, MeshNode{points[i], true});
        ids.Append(firstId + i);
        const Vec3D seg = points[(i + 1) % points.Count()] - points[i];
        dirs.Append(Vec3D(0, 0, 1).Cross(seg).Normalized());
    }
    in.loops.Append(ids);
    in.directions.Append(dirs);
    return in;
}

LoopInput Square(double side, int firstId = 1)
{
    return Polygon({{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}}, firstId);
}

TEST(BaseSurfaceMesher, AttemptSetsSizeAndReachFactors)
{
    const double expected[5][2] = {{1, 2}, {0.95, 1.8}, {0.9, 1.6}, {0.85, 1.4}, {0.8, 1.2}};
    PlaneMesher mesher;
    const LoopInput in = Square(1.0);
    for (int attempt = 0; attempt < 5; ++attempt) {
        mesher.InitFront(in.nodes, in.loops, in.directions, attempt, 0);
        EXPECT_DOUBLE_EQ(mesher.SizeFactor(), expected[attempt][0]);
        EXPECT_DOUBLE_EQ(mesher.ReachFactor(), expected[attempt][1]);
    }
}

TEST(BaseSurfaceMesher, NewNodeIdsStartAboveTheLoopsAndTheFirstId)
{
    PlaneMesher mesher;
    const LoopInput in = Square(1.0, 247);  // ids 247 .. 250
    mesher.InitFront(in.nodes, in.loops, in.directions, 0, 100);
    EXPECT_EQ(mesher.NextNodeId(), 251);
    mesher.InitFront(in.nodes, in.loops, in.directions, 0, 300);
    EXPECT_EQ(mesher.NextNodeId(), 300);
}

TEST(BaseSurfaceMesher, InitialFrontLinksUsesEdgesAndAngles)
{
    PlaneMesher mesher;
    const LoopInput in = Square(2.0);
    mesher.InitFront(in.nodes, in.loops, in.directions, 0, 0);
    ASSERT_EQ(mesher.Edges().Count(), 4);
    EXPECT_DOUBLE_EQ(mesher.Tolerance(), 0.02);
    for (int i = 0; i < 4; ++i) {
        const auto& e = mesher.Edge(i);
        EXPECT_EQ(e.useA, i);
        EXPECT_EQ(e.useB, (i + 1) % 4);
        EXPECT_EQ(e.nextEdge, (i + 1) % 4);
        EXPECT_EQ(e.prevEdge, (i + 3) % 4);
        EXPECT_NEAR(e.angleA, kPi / 2, 1e-12);  // square corners
        EXPECT_NEAR(e.angleB, kPi / 2, 1e-12);
        EXPECT_NEAR(e.advance.Dot(in.directions[0][i]), 1.0, 1e-15);
        EXPECT_NEAR(mesher.NodeUses()[i].normal.z, 1.0, 1e-15);
    }
}

TEST(BaseSurfaceMesher, BadLoopsAreRefused)
{
    PlaneMesher mesher;
    const LoopInput good = Square(1.0);
    LoopInput twoNodes = good;
    twoNodes.loops[0] = {1, 2};
    twoNodes.directions[0] = {good.directions[0][0], good.directions[0][1]};
    LoopInput unknownNode = good;
    unknownNode.loops[0][2] = 99;
    LoopInput shortDirections = good;
    shortDirections.directions[0].Remove(3);
    LoopInput noDirections = good;
    noDirections.directions.Clear();
    LoopInput noLoops = good;
    noLoops.loops.Clear();
    noLoops.directions.Clear();
    for (const LoopInput* in : {&twoNodes, &unknownNode, &shortDirections, &noDirections, &noLoops})
        EXPECT_THROW(mesher.MeshSurface(in->nodes, in->loops, in->directions, 0, 0), BaseSurfaceMesher::UnknownMeshError);
    // A loop under three nodes is told at one of its nodes.
    try {
        mesher.MeshSurface(twoNodes.nodes, twoNodes.loops, twoNodes.directions, 0, 0);
        FAIL() << "a loop of two nodes was meshed";
    } catch (const BaseSurfaceMesher::UnknownMeshError& e) {
        ASSERT_TRUE(e.placed);
        const Vec3D first = twoNodes.nodes.Find(1)->position, second = twoNodes.nodes.Find(2)->position;
        EXPECT_TRUE((e.place - first).Length() == 0.0 || (e.place - second).Length() == 0.0) << e.place.x;
    }
}

TEST(BaseSurfaceMesher, ThreeNodeLoopIsOneTriangle)
{
    PlaneMesher mesher;
    const LoopInput in = Polygon({{0, 0, 0}, {1, 0, 0}, {0.5, 0.8, 0}});
    ASSERT_TRUE(mesher.MeshSurface(in.nodes, in.loops, in.directions, 0, 0));
    ASSERT_EQ(mesher.Elements().Count(), 1);
    const Element& t = mesher.Elements()[0];
    // Anticlockwise about +z, whichever edge closed it.
    int rotation = 0;
    while (t.ids[rotation] != 1) ++rotation;
    EXPECT_EQ(t.ids[(rotation + 1) % 3], 2);
    EXPECT_EQ(t.ids[(rotation + 2) % 3], 3);
    EXPECT_EQ(mesher.Edges().Count(), 0);
    EXPECT_EQ(mesher.TopEdge(), -1);
}

TEST(BaseSurfaceMesher, ZeroLengthEdgeIsAnUnknownMesh)
{
    PlaneMesher mesher;
    const LoopInput in = Polygon({{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    try {
        mesher.MeshSurface(in.nodes, in.loops, in.directions, 0, 0);
        FAIL() << "a loop with an edge of no length was meshed";
    } catch (const BaseSurfaceMesher::UnknownMeshError& e) {
        // Told where the edge of no length lies.
        ASSERT_TRUE(e.placed);
        EXPECT_EQ(e.place.x, 2.0);
        EXPECT_EQ(e.place.y, 0.0);
        EXPECT_EQ(e.place.z, 0.0);
    }
}

TEST(BaseSurfaceMesher, IdealPointOnAPlane)
{
    // Size 1: a unit edge gets its apex one unit ahead and wants 0.85; a half edge is clamped to 0.75.
    const struct {
        double side;
        double step;
    } cases[] = {{1.0, 1.0}, {0.5, 0.75}};
    for (const auto& c : cases) {
        PlaneMesher mesher;
        const LoopInput in = Square(c.side);
        mesher.InitFront(in.nodes, in.loops, in.directions, 0, 0);
        const auto& e = mesher.Edge(0);
        const auto ideal = mesher.IdealPoint(0);
        EXPECT_NEAR((ideal.point - (e.midpoint + c.step * e.advance)).Length(), 0.0, 1e-15);
        EXPECT_DOUBLE_EQ(ideal.size, 0.85);
        EXPECT_NEAR(ideal.normal.z, 1.0, 1e-15);
    }
}

TEST(BaseSurfaceMesher, UnreachableSurfaceFailsTheAttemptInsteadOfHanging)
{
    PlaneMesher mesher;
    LoopInput in = Square(4.0);
    // The boundary projects (midpoints fall back to straight ones), the interior never does.
    mesher.projectionWorks = false;
    EXPECT_FALSE(mesher.MeshSurface(in.nodes, in.loops, in.directions, 0, 0));
}

TEST(BaseSurfaceMesher, EdgeQueueOrder)
{
    KTools::Dict<int, BaseSurfaceMesher::FrontEdge> edges;
    auto edge = [&](int id, double length, double angle, int generation, int retries) {
        BaseSurfaceMesher::FrontEdge e;
        e.id = id;
        e.length = length;
        e.angleA = angle;
        e.angleB = angle;
        e.generation = generation;
        e.retries = retries;
        edges.Insert(id, e);
    };
    edge(0, 1.0, 0.5, 0, 0);   // sharp corner
    edge(1, 0.05, 3.0, 0, 0);  // far shorter, wide angle
    edge(2, 1.0, 0.5, 0, 1);   // retried once
    edge(3, 2.0, 3.0, 0, 0);
    edge(4, 1.0, 3.0, 1, 0);   // first ring
    edge(5, 1.0, 3.0, 3, 0);
    edge(6, 3.0, 3.0, 4, 0);
    BaseSurfaceMesher::EdgeHeapClass queue(100, &edges);
    EXPECT_LT(queue.Compare(1, 0), 0);  // a tenth of the length beats the angle
    EXPECT_LT(queue.Compare(0, 2), 0);  // fewer retries first
    EXPECT_LT(queue.Compare(0, 3), 0);  // smaller angle first
    EXPECT_LT(queue.Compare(3, 4), 0);  // boundary before the first ring
    EXPECT_LT(queue.Compare(5, 6), 0);  // later rings: shorter first
    EXPECT_GT(queue.Compare(4, 4), 0);  // equal: the second goes first
}

TEST(BaseSurfaceMesher, FrontAngleQualityAndSegmentTests)
{
    const Vec3D z(0, 0, 1);
    const Vec3D o(0, 0, 0);
    EXPECT_NEAR(BaseSurfaceMesher::FrontAngle(o, z, {1, 0, 0}, {0, 1, 0}), kPi / 2, 1e-15);
    EXPECT_NEAR(BaseSurfaceMesher::FrontAngle(o, z, {0, 1, 0}, {1, 0, 0}), 3 * kPi / 2, 1e-15);
    EXPECT_EQ(BaseSurfaceMesher::FrontAngle(o, z, o, {1, 0, 0}), 0.0);

    EXPECT_EQ(BaseSurfaceMesher::TriangleQuality(o, {1, 0, 0}, {2, 0, 0}), 0.0);
    EXPECT_NEAR(BaseSurfaceMesher::TriangleQuality(o, {1, 0, 0}, {0.5, std::sqrt(0.75), 0}), 1.0, 1e-9);
    EXPECT_NEAR(BaseSurfaceMesher::TriangleQuality(o, {1, 0, 0}, {0, 1, 0}), 3.464101615 / 4, 1e-15);

    // Near the middle half of a segment only.
    EXPECT_TRUE(BaseSurfaceMesher::NearSegmentMiddle({0.5, 0.01, 0}, o, {1, 0, 0}, 0.02));
    EXPECT_FALSE(BaseSurfaceMesher::NearSegmentMiddle({0.2, 0.0, 0}, o, {1, 0, 0}, 0.02));
    EXPECT_FALSE(BaseSurfaceMesher::NearSegmentMiddle({0.5, 0.03, 0}, o, {1, 0, 0}, 0.02));

    const Vec3D w1(1, 0, 0);
    const Vec3D w2(0, 1, 0);
    EXPECT_TRUE(BaseSurfaceMesher::SegmentsCross(o, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, w1, w2));
    EXPECT_FALSE(BaseSurfaceMesher::SegmentsCross(o, {2, 0, 0}, {2, 0, 0}, {3, 1, 0}, w1, w2));  // shared end
    EXPECT_FALSE(BaseSurfaceMesher::SegmentsCross(o, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}, w1, w2));  // T-junction
    EXPECT_FALSE(BaseSurfaceMesher::SegmentsCross(o, {2, 0, 0}, {3, -1, 0}, {3, 1, 0}, w1, w2));
}

TEST(BaseSurfaceMesher, PointInTriangleAndBaseAngles)
{
    PlaneMesher mesher;
    const LoopInput in = Square(1.0);
    mesher.InitFront(in.nodes, in.loops, in.directions, 0, 0);  // tolerance 0.01
    const Vec3D z(0, 0, 1);
    const Vec3D p0(0, 0, 0);
    const Vec3D p1(1, 0, 0);
    const Vec3D p2(0, 1, 0);
    EXPECT_FALSE(mesher.AnyPointInTriangle(p0, p1, p2, {{0.001, 0.001, 0}}, z, true));  // on a corner
    EXPECT_TRUE(mesher.AnyPointInTriangle(p0, p1, p2, {{0.25, 0.25, 0}}, z, false));
    EXPECT_FALSE(mesher.AnyPointInTriangle(p0, p1, p2, {{0.8, 0.8, 0}}, z, false));
    EXPECT_TRUE(mesher.AnyPointInTriangle(p0, p1, p2, {{0.5, -0.005, 0}}, z, true));   // within 1 % of a side
    EXPECT_FALSE(mesher.AnyPointInTriangle(p0, p1, p2, {{0.5, -0.005, 0}}, z, false));

    // Edge 0 runs (0,0) -> (1,0) with advance +y.
    EXPECT_TRUE(mesher.BaseAnglesOk(0, {0.5, 0.8, 0}));
    const double far = std::tan(110.0 * kPi / 180.0);
    EXPECT_FALSE(mesher.BaseAnglesOk(0, {1.0 + 1.0 / far, -1.0, 0}));  // wrong side
    EXPECT_FALSE(mesher.BaseAnglesOk(0, {-0.3, 0.8, 0}));              // about 110 degrees at A
    EXPECT_FALSE(mesher.BaseAnglesOk(0, {1.3, 0.8, 0}));               // about 110 degrees at B
    EXPECT_FALSE(mesher.BaseAnglesOk(0, {0.5, 0.004, 0}));             // nearly on the edge line
}

// Number of front loops and their edge counts, by walking nextEdge from every live edge.
KTools::List<int> LoopSizes(const BaseSurfaceMesher& mesher)
{
    KTools::List<int> sizes;
    KTools::Dict<int, int> seen;
    for (auto it = mesher.Edges().Begin(); it.Valid(); it.Next()) {
        if (seen.Contains(it.Key())) continue;
        int count = 0;
        for (int e = it.Key(); !seen.Contains(e); e = mesher.Edge(e).nextEdge) {
            seen.Insert(e, 1);
            ++count;
        }
        sizes.Append(count);
    }
    return sizes;
}

TEST(BaseSurfaceMesher, FrontUpdateWithNewNeighbourAndSplittingApex)
{
    // New node: one edge becomes two.
    {
        PlaneMesher mesher;
        const LoopInput in = Square(2.0);
        mesher.InitFront(in.nodes, in.loops, in.directions, 0, 0);
        KTools::List<int> uses;
        uses.Append(mesher.AddNode({1, 1, 0}, {0, 0, 1}));
        mesher.UpdateFront(0, uses);
        EXPECT_EQ(LoopSizes(mesher).Count(), 1);
        EXPECT_EQ(LoopSizes(mesher)[0], 5);
        EXPECT_TRUE(mesher.IsUsedEdge(0, 1));
        EXPECT_FALSE(mesher.Edges().Contains(0));
    }
    // The node before the edge: two edges become one and the edge's start leaves the front.
    {
        PlaneMesher mesher;
        const LoopInput in = Polygon({{0, 0, 0}, {1, -0.3, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
        mesher.InitFront(in.nodes, in.loops, in.directions, 0, 0);
        KTools::List<int> uses;
        uses.Append(0);
        mesher.UpdateFront(1, uses);  // edge 1 -> 2 with apex 0
        EXPECT_EQ(LoopSizes(mesher).Count(), 1);
        EXPECT_EQ(LoopSizes(mesher)[0], 4);
        const auto& merged = mesher.Edge(mesher.NodeUses()[0].nextEdge);
        EXPECT_EQ(merged.useB, 2);
        EXPECT_EQ(merged.generation, 1);
    }
    // A node elsewhere on the loop: the loop splits in two and the node gets a second use.
    {
        PlaneMesher mesher;
        const LoopInput in =
            Polygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 0.8, 0}, {0, 2, 0}});  // a notch at use 4
        mesher.InitFront(in.nodes, in.loops, in.directions, 0, 0);
        KTools::List<int> uses;
        uses.Append(4);
        mesher.UpdateFront(0, uses);  // edge 0 -> 1 with apex 4
        KTools::List<int> sizes = LoopSizes(mesher);
        ASSERT_EQ(sizes.Count(), 2);
        EXPECT_EQ(sizes[0] + sizes[1], 7);
        EXPECT_EQ(uses.Count(), 2);
        EXPECT_EQ(mesher.NodeUses()[uses[1]].nodeId, mesher.NodeUses()[4].nodeId);
    }
}

TEST(BaseSurfaceMesher, QuadClosing)
{
    // Four boundary edges are never closed as a quad.
    PlaneMesher boundary;
    const LoopInput square = Square(1.0);
    boundary.InitFront(square.nodes, square.loops, square.directions, 0, 0);
    EXPECT_FALSE(boundary.CloseQuadLoop(0).closed);

    // A unit square with one made edge: the qualities tie and the diagonal X1-X3 is taken.
    PlaneMesher mesher;
    const LoopInput in = Polygon({{0, 0, 0}, {0.5, -0.1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    mesher.InitFront(in.nodes, in.loops, in.directions, 0, 0);
    KTools::List<int> uses;
    uses.Append(0);
    mesher.UpdateFront(1, uses);
    const int made = mesher.NodeUses()[0].nextEdge;  // (0,0) -> (1,0), generation 1
    const auto quad = mesher.CloseQuadLoop(made);
    ASSERT_TRUE(quad.closed);
    EXPECT_EQ(quad.apexForPrev, 2);  // X3 = (1,0): triangle (X1, X2, X3)
    EXPECT_EQ(quad.apexForNext, 4);  // X1 = (0,1): triangle (X3, X4, X1)
    EXPECT_EQ(mesher.Edges().Count(), 0);
}

TEST(BaseSurfaceMesher, ValenceThreeNodeMergesIntoOneTriangle)
{
    KTools::Dict<int, MeshNode> nodes;
    nodes.Insert(1, MeshNode{{0, 0, 0}, true});
    nodes.Insert(2, MeshNode{{4, 0, 0}, true});
    nodes.Insert(3, MeshNode{{2, 3, 0}, true});
    for (const bool fixedCentre : {false, true}) {
        nodes.Insert(10, MeshNode{{2, 1, 0}, fixedCentre});
        PlaneMesher mesher;
        mesher.AdoptMesh(nodes, {Element{{1, 2, 10}}, Element{{2, 3, 10}}, Element{{3, 1, 10}}});
        mesher.RemoveValence3Nodes();
        const auto& els = mesher.Elements();
        if (fixedCentre) {
            EXPECT_EQ(els[0].ids[2], 10);
            EXPECT_EQ(els[1].ids[2], 10);
            continue;
        }
        EXPECT_EQ(els[0].ids[0], 1);
        EXPECT_EQ(els[0].ids[1], 2);
        EXPECT_EQ(els[0].ids[2], 3);  // anticlockwise like the fan
        for (const int k : {1, 2})
            for (const int id : els[k].ids) EXPECT_EQ(id, -1);
    }
}

TEST(BaseSurfaceMesher, ValenceThreeMergesSharingATriangleLeaveAValidMesh)
{
    // Free nodes 10 (inside 1-2-11) and 11 (a corner of that fan with one more triangle) both
    // have three triangles and share two; the second merge must not work on stale triangles.
    KTools::Dict<int, MeshNode> nodes;
    nodes.Insert(1, MeshNode{{0, 0, 0}, true});
    nodes.Insert(2, MeshNode{{4, 0, 0}, true});
    nodes.Insert(4, MeshNode{{4, 3, 0}, true});
    nodes.Insert(10, MeshNode{{2, 1, 0}, false});
    nodes.Insert(11, MeshNode{{2, 3, 0}, false});
    PlaneMesher mesher;
    mesher.AdoptMesh(nodes, {Element{{1, 2, 10}}, Element{{2, 11, 10}}, Element{{11, 1, 10}}, Element{{11, 2, 4}}});
    mesher.RemoveValence3Nodes();
    int kept = 0;
    for (const Element& el : mesher.Elements()) {
        if (el.ids[0] == -1) {
            EXPECT_EQ(el.ids[1], -1);
            EXPECT_EQ(el.ids[2], -1);
            continue;
        }
        ++kept;
        for (const int id : el.ids) EXPECT_TRUE(nodes.Contains(id)) << id;
        EXPECT_NE(el.ids[0], el.ids[1]);
        EXPECT_NE(el.ids[1], el.ids[2]);
        EXPECT_NE(el.ids[0], el.ids[2]);
    }
    EXPECT_EQ(kept, 2);  // one merge done, the other skipped
}

TEST(BaseSurfaceMesher, SmoothingMovesFreeNodesToTheMeanUnlessATriangleFlips)
{
    // A hexagon of fixed nodes round one free node.
    auto hexagon = [](const Vec3D& centre) {
        KTools::Dict<int, MeshNode> nodes;
        for (int k = 0; k < 6; ++k)
            nodes.Insert(k + 1, MeshNode{{std::cos(k * kPi / 3), std::sin(k * kPi / 3), 0}, true});
        nodes.Insert(10, MeshNode{centre, false});
        return nodes;
    };
    KTools::List<Element> fan;
    for (int k = 0; k < 6; ++k) fan.Append(Element{{k + 1, (k + 1) % 6 + 1, 10}});

    const struct {
        Vec3D start;
        bool projects;
        Vec3D expected;
    } cases[] = {
        {{0, 0, 0}, true, {0, 0, 0}},          // already at the mean
        {{0.3, 0.1, 0}, true, {0, 0, 0}},      // moves to the mean
        {{0.3, 0.1, 0}, false, {0.3, 0.1, 0}}, // mean not on the surface: stays
    };
    for (const auto& c : cases) {
        PlaneMesher mesher;
        mesher.projectionWorks = c.projects;
        mesher.AdoptMesh(hexagon(c.start), fan);
        mesher.Smooth();
        EXPECT_NEAR((mesher.Nodes().Find(10)->position - c.expected).Length(), 0.0, 1e-15);
    }

    // A node whose mean lies in the notch of an L-shaped fan would turn a triangle over: it stays.
    KTools::Dict<int, MeshNode> ell;
    const Vec3D corners[6] = {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 4, 0}, {0, 4, 0}};
    KTools::List<Element> ellFan;
    for (int k = 0; k < 6; ++k) {
        ell.Insert(k + 1, MeshNode{corners[k], true});
        ellFan.Append(Element{{k + 1, (k + 1) % 6 + 1, 10}});
    }
    ell.Insert(10, MeshNode{{0.5, 0.5, 0}, false});
    PlaneMesher mesher;
    mesher.AdoptMesh(ell, ellFan);
    mesher.Smooth();
    EXPECT_NEAR((mesher.Nodes().Find(10)->position - Vec3D(0.5, 0.5, 0)).Length(), 0.0, 1e-15);
}

// Runs in a scratch directory: the debug log is written to the working directory.
class FrontLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        old_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("kel_front_log_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override
    {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path old_;
    std::filesystem::path dir_;
};

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(FrontLogTest, NoLogUnlessSwitchedOn)
{
    PlaneMesher mesher;
    const LoopInput in = Square(3.0);
    ASSERT_TRUE(mesher.MeshSurface(in.nodes, in.loops, in.directions, 0, 0));
    EXPECT_FALSE(std::filesystem::exists("debug_surf.log"));
    EXPECT_FALSE(std::filesystem::exists("debug.svw"));
}

TEST_F(FrontLogTest, LogRecordsTheClosingAndSmoothing)
{
    PlaneMesher mesher;
    mesher.logFront = true;
    const LoopInput in = Polygon({{0, 0, 0}, {1, 0, 0}, {0.5, 0.8, 0}});
    ASSERT_TRUE(mesher.MeshSurface(in.nodes, in.loops, in.directions, 0, 0));
    const std::string text = ReadAll("debug_surf.log");
    // One closing of the whole loop on its first edge, then the clean-up.
    EXPECT_NE(text.find("0 Tri : "), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 10), "Smoothing\n");
}

TEST_F(FrontLogTest, LogDoesNotFollowASymbolicLink)
{
    {
        std::ofstream target("precious.txt");
        target << "keep me\n";
    }
    std::filesystem::create_symlink("precious.txt", "debug_surf.log");
    PlaneMesher mesher;
    mesher.logFront = true;
    const LoopInput in = Square(3.0);
    ASSERT_TRUE(mesher.MeshSurface(in.nodes, in.loops, in.directions, 0, 0));
    EXPECT_EQ(ReadAll("precious.txt"), "keep me\n");
}

TEST_F(FrontLogTest, GeometryDumpsStartAfterTheGivenStep)
{
    PlaneMesher mesher;
    mesher.dumpGeometry = true;
    mesher.dumpAfterStep = 10;
    KTools::List<Vec3D> ring;  // a square of side 6 with its boundary nodes a unit apart
    for (int k = 0; k < 24; ++k) {
        const int side = k / 6;
        const double t = k % 6;
        const Vec3D corners[4] = {{0, 0, 0}, {6, 0, 0}, {6, 6, 0}, {0, 6, 0}};
        ring.Append(corners[side] + (t / 6.0) * (corners[(side + 1) % 4] - corners[side]));
    }
    const LoopInput in = Polygon(ring);
    ASSERT_TRUE(mesher.MeshSurface(in.nodes, in.loops, in.directions, 0, 0));
    ASSERT_GT(BaseSurfaceMesher::stepCounter, 11);
    if (!std::filesystem::exists("debug.svw")) GTEST_SKIP() << "message streams were opened elsewhere";
    std::ifstream dump("debug.svw");
    std::string line;
    int trailers = 0;
    bool sawTriangle = false;
    while (std::getline(dump, line)) {
        if (line.rfind("a ", 0) == 0) {
            EXPECT_GE(std::stoi(line.substr(2)), 11) << line;
            ++trailers;
        }
        if (line.rfind("p 3 ", 0) == 0) sawTriangle = true;
    }
    EXPECT_GT(trailers, 0);
    EXPECT_TRUE(sawTriangle);
}

}  // namespace
}  // namespace Msh3D
