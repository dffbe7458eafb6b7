// Vertex reconstruction at the origin with tolerance x = 0.01: two curve ends within the
// tolerance move the vertex onto their line (checked by the projection's own conditions: on the
// line, perpendicular to it), an on-edge curve or a third end blocks it, a curve that does not aim
// at the vertex lowers the registry sizes to the hand-computed radius, and the debug dump.
#include "msh3d/intersect/vertex_reconstruct.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

namespace Msh3D {
namespace {

using KTools::BSpline3D;
using KTools::CubicBezSurf;
using KTools::List;
using KTools::Vec3D;

constexpr double kX = 0.01;
constexpr int kVertex = 7;

// Flat triangle through corners A (index 0), B (index 6), C (index 9): the affine control net.
CubicBezSurf FlatTriangle(const Vec3D& a, const Vec3D& b, const Vec3D& c)
{
    const auto mix = [&](int i, int j, int k) { return (double(i) * a + double(j) * b + double(k) * c) * (1.0 / 3.0); };
    const Vec3D points[10] = {mix(3, 0, 0), mix(2, 1, 0), mix(2, 0, 1), mix(1, 2, 0), mix(1, 1, 1),
                              mix(1, 0, 2), mix(0, 3, 0), mix(0, 2, 1), mix(0, 1, 2), mix(0, 0, 3)};
    return CubicBezSurf(1, points, 0);
}

// Data points evenly along the segment from a to b.
List<Vec3D> Along(const Vec3D& a, const Vec3D& b, int count)
{
    List<Vec3D> points;
    for (int i = 0; i < count; ++i) points.Append(a + (double(i) / (count - 1)) * (b - a));
    return points;
}

struct Scene {
    PointRegistry registry;
    std::deque<CubicBezSurf> triangles;
    std::deque<IntersectionCurve> curves;
    VertexReconstruct recon{kVertex, kX, true};

    Scene()
    {
        registry.defaultTolerance = kX;
        registry.AddPoint(kVertex, Vec3D(), 1, 0);
        // Two faces at the vertex: corner 0 of the first, corner 2 of the second.
        triangles.push_back(FlatTriangle(Vec3D(), Vec3D(-1, 1, 0), Vec3D(-1, -1, 0)));
        triangles.push_back(FlatTriangle(Vec3D(1, 1, 0), Vec3D(1, -1, 0), Vec3D()));
        const int ids1[3] = {kVertex, 20, 21};
        const int ids2[3] = {22, 23, kVertex};
        recon.AddFace(11, ids1, 0, &triangles[0]);
        recon.AddFace(12, ids2, 2, &triangles[1]);
    }
    // A curve from a to b through `count` data points, its parameter curves distinctive.
    IntersectionCurve& Curve(int face, const Vec3D& a, const Vec3D& b, int count = 5)
    {
        const BSpline3D xyz(Along(a, b, count), false);
        const BSpline3D uvA(List<Vec3D>{Vec3D(0.1, 0.2, 0), Vec3D(0.3, 0.5, 0)}, false);
        const BSpline3D uvB(List<Vec3D>{Vec3D(0.7, 0.1, 0), Vec3D(0.2, 0.2, 0), Vec3D(0.1, 0.6, 0)}, false);
        curves.emplace_back(100, 200, xyz, uvA, uvB, a, b, Vec3D(0.1, 0.2, 0), Vec3D(0.3, 0.5, 0),
                            Vec3D(0.7, 0.1, 0), Vec3D(0.1, 0.6, 0));
        recon.AddCurve(face, &curves.back());
        return curves.back();
    }
};

bool SameSpline(const BSpline3D& a, const BSpline3D& b)
{
    if (a.ControlPoints().Count() != b.ControlPoints().Count()) return false;
    for (int i = 0; i < a.ControlPoints().Count(); ++i) {
        if (!(a.ControlPoints()[i] == b.ControlPoints()[i])) return false;
    }
    return true;
}

TEST(VertexReconstructTest, FreshRecordHoldsTheFactorsAndNothingElse)
{
    for (const double tolerance : {1e-6, 0.5, 42.0}) {
        const VertexReconstruct recon(3, tolerance, false);
        EXPECT_EQ(recon.vertexId, 3);
        EXPECT_EQ(recon.tolerance, tolerance);
        EXPECT_EQ(recon.farFactor, 10.0);
        EXPECT_EQ(recon.nearFactor, 0.025);
        EXPECT_EQ(recon.angleLimit, 2.879793216666667);
        EXPECT_FALSE(recon.enabled);
        EXPECT_FALSE(recon.move);
        EXPECT_FALSE(recon.dump);
        EXPECT_EQ(recon.faces.Count(), 0);
        EXPECT_EQ(recon.points.Count() + recon.curves.Count() + recon.curvesToMove.Count() +
                      recon.endsToMove.Count() + recon.disabledCurves.Count() + recon.splines.Count(),
                  0);
        EXPECT_EQ(recon.nextPointNumber, 0);
        EXPECT_EQ(recon.nextCurveNumber, 0);
    }
}

TEST(VertexReconstructTest, TwoEndsWithinTheToleranceMoveTheVertexOntoTheirLine)
{
    Scene scene;
    const Vec3D p(-0.004, 0.001, 0.0);  // 0.41 x from the vertex
    const Vec3D q(0.003, 0.004, 0.0);   // 0.5 x
    const Vec3D farP(-0.5, 0.2, 0.0);
    const Vec3D farQ(0.4, 0.3, 0.0);
    IntersectionCurve& toP = scene.Curve(11, farP, p);  // ends at the vertex: its end moves
    IntersectionCurve& fromQ = scene.Curve(12, q, farQ);  // starts there: its start moves
    const BSpline3D uvA = toP.uvA;
    const BSpline3D uvB = fromQ.uvB;

    scene.recon.Reconstruct(scene.registry);
    ASSERT_TRUE(scene.recon.move);
    const Vec3D moved = scene.registry.GetPoint(kVertex).position;
    EXPECT_TRUE(moved == scene.recon.newPosition);
    // The projection of the vertex (origin) onto line pq: on the line, and the vertex lies
    // perpendicular to the line from it.
    const Vec3D along = q - p;
    EXPECT_NEAR((moved - p).Cross(along).Length(), 0.0, 1e-17);
    EXPECT_NEAR((Vec3D() - moved).Dot(along), 0.0, 1e-17);
    EXPECT_GT((moved - Vec3D()).Length(), 0.0);

    EXPECT_TRUE(toP.endPoints[1] == moved);
    EXPECT_TRUE(fromQ.endPoints[0] == moved);
    EXPECT_NEAR((toP.xyz.Evaluate(1.0) - moved).Length(), 0.0, 1e-12);
    EXPECT_NEAR((fromQ.xyz.Evaluate(0.0) - moved).Length(), 0.0, 1e-12);
    EXPECT_NEAR((toP.xyz.Evaluate(0.0) - farP).Length(), 0.0, 1e-12);  // the far ends stay
    EXPECT_NEAR((fromQ.xyz.Evaluate(1.0) - farQ).Length(), 0.0, 1e-12);
    EXPECT_TRUE(toP.endPoints[0] == farP);
    EXPECT_TRUE(SameSpline(toP.uvA, uvA));  // parameter curves untouched
    EXPECT_TRUE(SameSpline(fromQ.uvB, uvB));
    EXPECT_EQ(scene.registry.GetPoint(kVertex).tolerance, kX);  // no size was lowered
}

TEST(VertexReconstructTest, NoMoveWithAnEdgeCurveAThirdEndOrAnEndAtTheVertex)
{
    enum Variant { kEdgeCurve, kThirdEnd, kEndAtVertex, kDisabled };
    for (const Variant variant : {kEdgeCurve, kThirdEnd, kEndAtVertex, kDisabled}) {
        Scene scene;
        if (variant == kDisabled) scene.recon.enabled = false;
        const Vec3D p = variant == kEndAtVertex ? Vec3D(-0.0001, 0.0, 0.0) : Vec3D(-0.005, 0.0, 0.0);
        IntersectionCurve& first = scene.Curve(11, Vec3D(-1, 0.001, 0), p);
        IntersectionCurve& second = scene.Curve(12, Vec3D(0.005, 0.0, 0), Vec3D(1, 0.001, 0));
        if (variant == kEdgeCurve) second.boundaryCurve = true;
        if (variant == kThirdEnd) scene.Curve(12, Vec3D(0.0, 0.006, 0), Vec3D(0.001, 1, 0));
        const BSpline3D before = first.xyz;

        scene.recon.Reconstruct(scene.registry);
        EXPECT_FALSE(scene.recon.move) << variant;
        EXPECT_TRUE(scene.registry.GetPoint(kVertex).position == Vec3D()) << variant;
        EXPECT_TRUE(SameSpline(first.xyz, before)) << variant;
        EXPECT_TRUE(first.endPoints[1] == p) << variant;
        if (variant == kEdgeCurve) {
            EXPECT_TRUE(scene.recon.IsConsistent());  // blocked by the edge curve alone
            EXPECT_EQ(scene.registry.GetPoint(kVertex).tolerance, kX);
        }
    }
}

TEST(VertexReconstructTest, CurveNotAimingAtTheVertexLowersTheSizes)
{
    // p's curve comes from o, 0.036 away (outside), where the directions to p and to the vertex
    // differ by 7.9 degrees.
    Scene scene;
    const Vec3D p(-0.003, 0.004, 0.0);
    const Vec3D q(0.003, 0.004, 0.0);
    const Vec3D o(-0.03, -0.02, 0.0);
    scene.Curve(11, o, p);
    scene.Curve(12, q, Vec3D(1, 0.004, 0));
    scene.recon.Analyse();
    EXPECT_FALSE(scene.recon.IsConsistent());

    scene.recon.Reconstruct(scene.registry);
    // a = min(|p|, |q|, |op|, |q far|) = 0.005; r = 0.25 max(0.025 x, a).
    const double r = 0.25 * 0.005;
    const PointRegistry::Point vertex = scene.registry.GetPoint(kVertex);
    EXPECT_TRUE(vertex.position == Vec3D());  // nothing moved
    EXPECT_DOUBLE_EQ(vertex.tolerance, r);
    EXPECT_EQ(scene.registry.PointCount(), 3);  // new points of size r at p and q
    for (const Vec3D& end : {p, q}) {
        const PointRegistry::Point found = scene.registry.Find(end);
        EXPECT_NEAR((found.position - end).Length(), 0.0, 1e-15);
        EXPECT_DOUBLE_EQ(found.tolerance, r);
        EXPECT_NE(found.id, kVertex);
    }
    EXPECT_DOUBLE_EQ(scene.recon.LimitSizes(scene.registry), r);
}

TEST(VertexReconstructTest, SizeLimitingDissolvesTheVertexGroup)
{
    Scene scene;
    scene.registry.AddPoint(8, Vec3D(0.004, 0, 0), 2, 0);  // another kind: joins the vertex's group
    ASSERT_EQ(scene.registry.GroupMembers(kVertex).Count(), 2);
    scene.Curve(11, Vec3D(-0.03, -0.02, 0), Vec3D(-0.003, 0.004, 0));  // does not aim at the vertex
    scene.recon.Reconstruct(scene.registry);
    // r = 0.25 * 0.005 is below the members' distance 0.004: each member alone with a quarter
    // of it, which is already below r.
    EXPECT_EQ(scene.registry.GroupOf(kVertex), -1);
    EXPECT_EQ(scene.registry.GroupOf(8), -1);
    EXPECT_DOUBLE_EQ(scene.registry.GetPoint(8).tolerance, 0.25 * 0.004);
    EXPECT_DOUBLE_EQ(scene.registry.GetPoint(kVertex).tolerance, 0.25 * 0.004);
    EXPECT_TRUE(scene.registry.GetPoint(kVertex).position == Vec3D());
}

TEST(VertexReconstructTest, EmptyCurveSlotsAreNotReadAsTheLastCurve)
{
    // Each end within the tolerance has one curve. The last curve of the list starts 1.5 x
    // below the vertex, where p and q are 9 degrees off the direction to the vertex: read in
    // place of an empty slot it would fail the test.
    Scene scene;
    scene.Curve(11, Vec3D(-1, 0.004, 0), Vec3D(-0.003, 0.004, 0));
    scene.Curve(11, Vec3D(0.003, 0.004, 0), Vec3D(1, 0.004, 0));
    scene.Curve(11, Vec3D(0, -0.015, 0), Vec3D(0, -0.5, 0));
    scene.recon.Analyse();
    ASSERT_EQ(scene.recon.curves.Count(), 3);
    EXPECT_EQ(scene.recon.points[1].curves[1], -1);
    EXPECT_TRUE(scene.recon.IsConsistent());
    scene.recon.Reconstruct(scene.registry);
    EXPECT_TRUE(scene.recon.move);
    EXPECT_NEAR((scene.registry.GetPoint(kVertex).position - Vec3D(0, 0.004, 0)).Length(), 0.0, 1e-18);
}

TEST(VertexReconstructTest, ShortCurveNeedsItsNeighbourInLine)
{
    // A curve of length x from 0.5 x out to 1.5 x, continued by a neighbour to a far point:
    // straight on is consistent, a bend of 11 degrees seen from the near end is not.
    struct Case {
        Vec3D farEnd;
        bool consistent;
    };
    for (const Case& c : {Case{Vec3D(0.2, 0, 0), true}, Case{Vec3D(0.2, 0.04, 0), false}}) {
        Scene scene;
        scene.Curve(12, Vec3D(0.005, 0, 0), Vec3D(0.015, 0, 0));
        scene.Curve(12, Vec3D(0.015, 0, 0), c.farEnd);
        scene.recon.Analyse();
        ASSERT_EQ(scene.recon.curves.Count(), 2);
        EXPECT_EQ(scene.recon.curves[0].neighbours[0], -1);
        EXPECT_EQ(scene.recon.curves[0].neighbours[1], 1);
        EXPECT_EQ(scene.recon.IsConsistent(), c.consistent);
    }
}

TEST(VertexReconstructTest, AnalysisMergesCoincidentEndsAndClassifies)
{
    Scene scene;
    // The same curve listed twice and a reversed copy shifted by 1e-7: one curve.
    IntersectionCurve& c = scene.Curve(11, Vec3D(-0.005, 0, 0), Vec3D(-0.2, 0, 0));
    scene.recon.AddCurve(11, &c);
    scene.Curve(11, Vec3D(-0.2, 1e-7, 0), Vec3D(-0.005, 1e-7, 0));
    scene.Curve(11, Vec3D(0, 0.0002, 0), Vec3D(0, 0.05, 0));
    EXPECT_DOUBLE_EQ(scene.recon.MergeDistance(), 0.25 * 0.0498);
    scene.recon.Analyse();
    ASSERT_EQ(scene.recon.points.Count(), 4);
    ASSERT_EQ(scene.recon.curves.Count(), 2);
    const int expectedClass[4] = {VertexReconstruct::kWithin, VertexReconstruct::kFar, VertexReconstruct::kAtVertex,
                                  VertexReconstruct::kOutside};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(scene.recon.points[i].number, i);
        EXPECT_EQ(scene.recon.points[i].pointClass, expectedClass[i]) << i;
    }
    EXPECT_NEAR(scene.recon.points[3].distance, 0.05, 1e-15);
    EXPECT_EQ(scene.recon.curves[0].curve, &c);
    EXPECT_EQ(scene.recon.curves[0].faceId, 11);
    EXPECT_EQ(scene.recon.curves[0].neighbours[0], 0);  // its own number: it was listed again
    EXPECT_NEAR(scene.recon.curves[0].length, 0.195, 1e-15);
    EXPECT_EQ(scene.recon.curves[1].points[0], 2);  // the nearer end first
    EXPECT_FALSE(scene.recon.move);  // an end at the vertex
}

TEST(VertexReconstructTest, VertexWithoutCurvesChangesNothing)
{
    Scene scene;
    EXPECT_EQ(scene.recon.MergeDistance(), -0.25);
    scene.recon.Reconstruct(scene.registry);
    EXPECT_EQ(scene.recon.points.Count(), 0);
    EXPECT_FALSE(scene.recon.move);
    EXPECT_TRUE(scene.registry.GetPoint(kVertex).position == Vec3D());
    EXPECT_EQ(scene.registry.GetPoint(kVertex).tolerance, kX);
    EXPECT_EQ(scene.registry.PointCount(), 1);
}

TEST(VertexReconstructTest, DebugDumpDrawsPointsCurvesAndFaces)
{
    // Straight curves with binary fractions: every number is written exactly.
    const auto fill = [](Scene& scene) {
        scene.Curve(11, Vec3D(-1, 0.00390625, 0), Vec3D(-0.0029296875, 0.00390625, 0), 2);
        scene.Curve(11, Vec3D(0.0029296875, 0.00390625, 0), Vec3D(1, 0.00390625, 0), 2);
    };
    Scene scene;
    fill(scene);
    scene.recon.Analyse();
    std::ostringstream out;
    scene.recon.DebugDump(out);

    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u * 2 + 2u * 2 + 2u * 10 + 2);
    EXPECT_EQ(lines[0], "v -1 0.00390625 0");
    EXPECT_EQ(lines[1], "t -1 0.00390625 0 0F");
    EXPECT_EQ(lines[2], "v -0.0029296875 0.00390625 0");
    EXPECT_EQ(lines[3], "t -0.0029296875 0.00390625 0 1W");
    EXPECT_EQ(lines[5], "t 0.0029296875 0.00390625 0 2W");
    EXPECT_EQ(lines[8], "e -0.0029296875 0.00390625 0 -1 0.00390625 0");  // nearer end first
    EXPECT_EQ(lines[9], "t -0.50146484375 0.00390625 0 0");
    EXPECT_EQ(lines[11], "t 0.50146484375 0.00390625 0 1");
    int edges = 0;
    int faceLabels = 0;
    for (std::size_t i = 12; i + 2 < lines.size(); ++i) {
        edges += lines[i].rfind("e ", 0) == 0;
        faceLabels += lines[i].rfind("t ", 0) == 0;
    }
    EXPECT_EQ(edges, 18);
    EXPECT_EQ(faceLabels, 2);
    EXPECT_EQ(lines[lines.size() - 2], "a Recon_7");
    EXPECT_EQ(lines.back(), "f");

    // Reconstruct writes the same drawing to standard output when asked.
    Scene again;
    fill(again);
    again.recon.dump = true;
    testing::internal::CaptureStdout();
    again.recon.Reconstruct(again.registry);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), out.str());
}

}  // namespace
}  // namespace Msh3D
