#include "viewer/models/crack_post.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <utility>

using Viewer::CrackPost;

namespace {

FrontPoint Point(double x, double y, double z)
{
    FrontPoint p;
    p.mask = FrontPoint::kCoord;
    p.Coord = KTools::Vec3D(x, y, z);
    return p;
}

// A step whose fronts hold the given points.
CrackStep Step(std::initializer_list<std::initializer_list<KTools::Vec3D>> fronts)
{
    CrackStep step;
    for (const auto& pts : fronts) {
        CrackFront front;
        for (const KTools::Vec3D& v : pts) front.points.Append(Point(v.x, v.y, v.z));
        step.fronts.Append(front);
    }
    return step;
}

// A straight front of n points along x at height y.
CrackStep Line(int n, double y)
{
    CrackStep step;
    CrackFront front;
    for (int k = 0; k < n; ++k) front.points.Append(Point(k, y, 0.0));
    step.fronts.Append(front);
    return step;
}

int TriangleCount(const CrackPost& post)
{
    int total = 0;
    for (const auto& strip : post.BuildSurfTris()) total += strip.Count();
    return total;
}

CrackPost Grown(std::initializer_list<CrackStep> steps)
{
    CrackGrowth growth;
    for (const CrackStep& s : steps) growth.steps.Append(s);
    CrackPost post("crack", {}, {}, {});
    post.SetGrowthData(growth, 1.0, 1.0);
    return post;
}

}  // namespace

TEST(LumaraCrackPost, MouthEdgesAreUnsharedEdgesOffTheFronts)
{
    KTools::Dict<int, KTools::Vec3D> nodes;
    nodes.Insert(1, {0, 0, 0});
    nodes.Insert(2, {1, 0, 0});
    nodes.Insert(3, {1, 1, 0});
    nodes.Insert(4, {0, 1, 0});
    // Two triangles sharing the edge 1-3.
    const CrackPost open("a", nodes, {1, 2, 3, 1, 3, 4}, {});
    EXPECT_EQ(open.faces.Count(), 2);
    EXPECT_EQ((*open.faces.Lookup(1))[3], -1);
    EXPECT_EQ(open.mouthEdges.size(), 4u);
    EXPECT_EQ(open.mouthEdges.count({1, 3}), 0u);
    EXPECT_TRUE(open.on);
    // The front line 4-3-2 takes two edges away; the shared edge never was one.
    const CrackPost fronted("b", nodes, {1, 2, 3, 1, 3, 4}, {{4, 3, 2}});
    EXPECT_EQ(fronted.mouthEdges.size(), 2u);
    EXPECT_EQ(fronted.mouthEdges.count({1, 2}), 1u);
    EXPECT_EQ(fronted.mouthEdges.count({1, 4}), 1u);
}

// The faces of a cracked mesh: two quadrilaterals side by side, (1 2 5 4) and (2 3 6 5), whose
// front line runs along 4-5-6 through the mid-side nodes 45 and 56 of quadratic faces. Of the
// six unshared edges the mouth is 1-2, 2-3, 3-6 and 4-1; the front edges 4-5 and 5-6 are none of
// it, though the line names no corner pair in a row.
TEST(LumaraCrackPost, MeshFacesKeepTheirCornersAndTheirFrontIsNoMouth)
{
    KTools::Dict<int, KTools::Vec3D> nodes;
    for (int i = 0; i < 3; ++i) {
        nodes.Insert(1 + i, {double(i), 0, 0});
        nodes.Insert(4 + i, {double(i), 1, 0});
    }
    KTools::List<std::array<int, 4>> faces;
    faces.Append({1, 2, 5, 4});
    faces.Append({2, 3, 6, 5});
    KTools::List<KTools::List<int>> fronts;
    fronts.AppendDefault();
    for (int id : {4, 45, 5, 56, 6}) fronts[0].Append(id);
    const CrackPost crack = CrackPost::OfFaces("mesh", nodes, faces, fronts);
    ASSERT_EQ(crack.faces.Count(), 2);
    EXPECT_EQ(*crack.faces.Lookup(1), (std::array<int, 4>{2, 3, 6, 5}));
    const std::set<std::pair<int, int>> mouth{{1, 2}, {2, 3}, {3, 6}, {1, 4}};
    EXPECT_EQ(crack.mouthEdges, mouth);
    // Without its front line the front edges are unshared edges like the others.
    EXPECT_EQ(CrackPost::OfFaces("mesh", nodes, faces, {}).mouthEdges.size(), 6u);
}

TEST(LumaraCrackPost, SweptTriangleCounts)
{
    // (m - 1) + (n - 1) per strip: 3 steps of 5 points give 2 * (5 + 5 - 2).
    EXPECT_EQ(TriangleCount(Grown({Line(5, 0), Line(5, 1), Line(5, 2)})), 16);
    EXPECT_EQ(TriangleCount(Grown({Line(4, 0), Line(4, 1)})), 6);
    const CrackPost fan = Grown({Line(1, 0), Line(5, 1)});
    const auto surface = fan.BuildSurfTris();
    ASSERT_EQ(surface.Count(), 1);
    ASSERT_EQ(surface[0].Count(), 4);
    for (const auto& tri : surface[0]) {
        EXPECT_EQ(tri.v[0].step, 0);
        EXPECT_EQ(tri.v[0].point, 0);  // every triangle shares the single lower point
    }
    EXPECT_EQ(Grown({Line(5, 0)}).BuildSurfTris().Count(), 0);
    KELView::Camera camera;
    EXPECT_FALSE(Grown({Line(5, 0)}).FitCamera(camera));
}

TEST(LumaraCrackPost, EqualAnglesAdvanceTheLowerLine)
{
    const CrackPost square = Grown({Line(2, 0), Line(2, 1)});
    const auto surface = square.BuildSurfTris();
    ASSERT_EQ(surface[0].Count(), 2);
    const auto& first = surface[0][0];
    EXPECT_EQ(first.v[0].step, 0);
    EXPECT_EQ(first.v[1].step, 1);
    EXPECT_EQ(first.v[2].step, 0);  // lower b + 1
    EXPECT_EQ(first.v[2].point, 1);
}

TEST(LumaraCrackPost, MissionsAndEquivalentK)
{
    CrackGrowth growth;
    CrackStep s0 = Line(3, 0);
    CrackStep s1 = Line(3, 1);
    s1.mask |= CrackStep::kTotalPasses;
    s1.TotalPasses = -40;
    FrontPoint& a = s0.fronts[0].points[0];
    a.mask |= FrontPoint::kKs | FrontPoint::kExt | FrontPoint::kFExt;
    a.Ks.Append(KTools::Vec3D(3.0, 4.0, 0.0));
    a.Ext = 0.25;
    a.FExt.Append(FractionalPart{"LCF", 0.7});
    a.FExt.Append(FractionalPart{"HCF", 0.3});
    FrontPoint& b = s0.fronts[0].points[1];
    b.mask |= FrontPoint::kKs;
    b.Ks.Append(KTools::Vec3D(0.0, 2.0, 0.0));
    FrontPoint& c = s0.fronts[0].points[2];
    c.mask |= FrontPoint::kKs;
    c.Ks.Append(KTools::Vec3D(-3.0, 0.0, 4.0));
    growth.steps.Append(s0);
    growth.steps.Append(s1);
    CrackPost post("k", {}, {}, {});
    post.SetGrowthData(growth, 1.5, 1.0);
    ASSERT_EQ(post.missions.Count(), 2);
    EXPECT_EQ(post.missions[0], CrackPost::kNoMissions);
    EXPECT_EQ(post.missions[1], 40);
    EXPECT_EQ(post.missions[0], 9223372036854775807LL);
    ASSERT_EQ(post.frontPts[0].Count(), 3);
    EXPECT_DOUBLE_EQ(post.frontPts[0][0].kMaxEquiv, std::sqrt(9.0 + 2.25 * 16.0));  // gammaII = 1.5
    EXPECT_DOUBLE_EQ(post.frontPts[0][1].kMaxEquiv, 3.0);                           // K_I 0: positive
    EXPECT_DOUBLE_EQ(post.frontPts[0][2].kMaxEquiv, -5.0);                          // K_I < 0: negative
    EXPECT_DOUBLE_EQ(post.frontPts[0][0].hcfFraction, 0.3);
    EXPECT_DOUBLE_EQ(post.frontPts[0][0].extension, 0.25);
    EXPECT_EQ(post.frontPts[0][1].extension, CrackPost::kNoValue);
    EXPECT_EQ(post.frontPts[1][0].kMaxEquiv, CrackPost::kNoValue);
    EXPECT_EQ(post.frontCounts[0], 1);
}

TEST(LumaraCrackPost, SplitFrontIsBridged)
{
    // Spacing 1 along each new front; the gap from x = 1 to x = 4 is 3 spacings: 2 points.
    const CrackPost post =
        Grown({Line(5, 0), Step({{{0, 1, 0}, {1, 1, 0}}, {{4, 1, 0}, {5, 1, 0}}})});
    const auto& pts = post.frontPts[1];
    ASSERT_EQ(pts.Count(), 6);
    EXPECT_EQ(post.frontCounts[1], 2);
    for (int k : {2, 3}) {
        EXPECT_TRUE(pts[k].inserted);
        EXPECT_EQ(pts[k].front, -1);
        EXPECT_DOUBLE_EQ(pts[k].pos.x, k);
        EXPECT_DOUBLE_EQ(pts[k].pos.y, 1.0);
        EXPECT_EQ(pts[k].extension, 0.0);
        EXPECT_EQ(pts[k].kMaxEquiv, CrackPost::kNoValue);  // the neighbours carry no K
    }
    EXPECT_EQ(pts[4].front, 1);
    // The one lower front joins the bridged line: (5 - 1) + (6 - 1) triangles.
    EXPECT_EQ(TriangleCount(post), 9);
    // As many fronts as before: nothing inserted, and two fronts are joined front by front.
    const CrackPost twice = Grown({Step({{{0, 0, 0}, {1, 0, 0}}, {{4, 0, 0}, {5, 0, 0}}}),
                                   Step({{{0, 1, 0}, {1, 1, 0}}, {{4, 1, 0}, {5, 1, 0}}})});
    EXPECT_EQ(twice.frontPts[1].Count(), 4);
    const auto surface = twice.BuildSurfTris();
    ASSERT_EQ(surface[0].Count(), 4);
    for (const auto& tri : surface[0]) {
        const int front = twice.frontPts[tri.v[0].step][tri.v[0].point].front;
        for (const auto& v : tri.v) EXPECT_EQ(twice.frontPts[v.step][v.point].front, front);
    }
    // A gap of 1e12 spacings (damaged coordinates) is bridged by a bounded number of points.
    const CrackPost huge = Grown({Line(5, 0), Step({{{0, 1, 0}, {1, 1, 0}}, {{1e12, 1, 0}, {1e12 + 1, 1, 0}}})});
    EXPECT_EQ(huge.frontPts[1].Count(), 4 + CrackPost::kMaxBridgePoints);
    EXPECT_DOUBLE_EQ(huge.frontPts[1][2].pos.x, 1.0 + (1e12 - 1.0) / (CrackPost::kMaxBridgePoints + 1));
    // Single-point fronts: no same-front pair, nothing inserted.
    const CrackPost single = Grown({Line(1, 0), Step({{{0, 1, 0}}, {{4, 1, 0}}})});
    EXPECT_EQ(single.frontPts[1].Count(), 2);
}

TEST(LumaraCrackPost, FitLooksAlongTheNormal)
{
    // A flat strip in the plane z = 0, 4 long in x and 2 wide in y. Every centroid lies in the
    // plane, so the smallest spread is along z with extent 0; the strip's diagonals all lean one
    // way, so the in-plane axes are tilted a little and are only checked to lie in the plane.
    const CrackPost post = Grown({Line(5, 0), Line(5, 2)});
    CrackPost::SweptFrame frame;
    ASSERT_TRUE(post.FitFrame(frame));
    EXPECT_NEAR(std::fabs(frame.axes[2].z), 1.0, 1e-12);
    EXPECT_NEAR(frame.axes[0].z, 0.0, 1e-12);
    EXPECT_GT(std::fabs(frame.axes[0].x), 0.99);  // the long direction
    EXPECT_NEAR(frame.axes[0].Cross(frame.axes[1]).Dot(frame.axes[2]), 1.0, 1e-12);  // right-handed
    EXPECT_NEAR(frame.centre.z, 0.0, 1e-12);
    EXPECT_NEAR(frame.extents.z, 0.0, 1e-12);
    EXPECT_GT(frame.extents.x, frame.extents.y);
    KELView::Camera camera;
    ASSERT_TRUE(post.FitCamera(camera));
    EXPECT_NEAR(camera.eye.x, frame.centre.x, 1e-9);  // straight above the strip
    EXPECT_NEAR(camera.eye.y, frame.centre.y, 1e-9);
    EXPECT_GT(std::fabs(camera.eye.z), 0.0);
    EXPECT_TRUE(camera.perspective);
    EXPECT_EQ(camera.fieldOfView, 35.0);
}

TEST(LumaraCrackPost, ClearEmptiesEverything)
{
    KTools::Dict<int, KTools::Vec3D> nodes;
    nodes.Insert(1, {0, 0, 0});
    nodes.Insert(2, {1, 0, 0});
    nodes.Insert(3, {1, 1, 0});
    CrackPost post("c", nodes, {1, 2, 3}, {{1, 2}});
    CrackGrowth growth;
    growth.steps.Append(Line(3, 0));
    post.SetGrowthData(growth, 1.0, 1.0);
    post.Clear();
    EXPECT_EQ(post.nodes.Count(), 0);
    EXPECT_EQ(post.faces.Count(), 0);
    EXPECT_EQ(post.frontPts.Count(), 0);
    EXPECT_EQ(post.missions.Count(), 0);
    EXPECT_TRUE(post.mouthEdges.empty());
}
