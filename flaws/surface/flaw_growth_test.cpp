#include "flaws/surface/flaw_growth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/flaws/flaw_testing.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;
using Chain = FlawGrowth::Chain;

constexpr double kPi = std::numbers::pi;

using FlawTesting::CubeModel;

double CornerArea(const FlawGeometry& flaw)
{
    double area = 0.0;
    for (const auto& p : flaw.patches) area += FlawGeometry::PatchCornerArea(p.surface);
    return area;
}

// Directed edge uses: every edge used twice must be used once each way; answers the number of
// edges used once (the boundary) or -1 when some edge is used twice the same way or more often.
int CheckEdgeUse(const FlawGeometry& flaw)
{
    std::map<std::pair<int, int>, int> directed;
    for (const auto& p : flaw.patches)
        for (int k = 0; k < 3; ++k) ++directed[{p.Corner(k), p.Corner((k + 1) % 3)}];
    int boundary = 0;
    for (const auto& [edge, uses] : directed) {
        if (uses != 1) return -1;
        if (directed.count({edge.second, edge.first}) == 0) ++boundary;
    }
    return boundary;
}

struct PennyGrowth {
    std::unique_ptr<ParametricFlaw> old = ParametricFlaw::CreateCrack(3, {1.0, 1.0}, TemplateParams());
    CubeModel model{3.0};
    Vec3D centre, e1, e2;
    List<Vec3D> reference;
    List<Vec3D> fresh;
    List<double> extensions;

    explicit PennyGrowth(int n)
    {
        const List<int>& ids = old->fronts[0];
        for (int id : ids) reference.Append(*old->vertices.Lookup(id));
        // The crack's plane from its front: centre and two axes in it.
        for (int i = 0; i + 1 < reference.Count(); ++i) centre += reference[i];
        centre = (1.0 / (reference.Count() - 1)) * centre;
        e1 = (reference[0] - centre).Normalized();
        Vec3D normal;
        for (int i = 0; i + 1 < reference.Count(); ++i) normal += (reference[i] - centre).Cross(reference[i + 1] - centre);
        normal = normal.Normalized();
        e2 = normal.Cross(e1);
        for (int i = 0; i < n; ++i) {
            const double a = 2.0 * kPi * i / n;
            fresh.Append(centre + 1.1 * std::cos(a) * e1 + 1.1 * std::sin(a) * e2);
        }
        fresh.Append(fresh[0]);
        for (int i = 0; i < reference.Count(); ++i) extensions.Append(0.1);
    }
};

TEST(FlawGrowth, PennyCrackGrowsToThePolygonOfItsNewFront)
{
    PennyGrowth g(400);
    ASSERT_EQ(g.old->fronts.Count(), 1);
    ASSERT_EQ(g.old->fronts[0][0], g.old->fronts[0][-1]);  // one closed front
    FlawGrowth growth;
    EXPECT_EQ(growth.MatchOldFront(*g.old, g.fresh), 0);
    std::unique_ptr<FlawGeometry> slot = std::make_unique<FlawGeometry>(*g.old);
    ASSERT_EQ(growth.GrowFront(*g.old, 0, 0, false, g.reference, g.fresh, g.extensions, &g.model.tree, true, slot,
                               true),
              0);
    // Shoelace area of the regular 400-gon of radius 1.1.
    const double expected = 0.5 * 400 * 1.1 * 1.1 * std::sin(2.0 * kPi / 400);
    EXPECT_NEAR(CornerArea(*slot), expected, 1e-9 * expected);
    EXPECT_NEAR(expected, kPi * 1.1 * 1.1 * (1 - 4.112e-5), 4.2e-5 * expected);
    EXPECT_EQ(CheckEdgeUse(*slot), 400);
    // The new front: one closed chain of the given points.
    ASSERT_EQ(slot->fronts.Count(), 1);
    const List<int>& front = slot->fronts[0];
    ASSERT_EQ(front.Count(), 401);
    EXPECT_EQ(front[0], front[-1]);
    for (int i = 0; i + 1 < front.Count(); ++i) {
        const Vec3D p = *slot->vertices.Lookup(front[i]);
        EXPECT_NEAR((p - g.centre).Length(), 1.1, 1e-12);
    }
    EXPECT_EQ(slot->front_geometry[0].Count(), 400);
}

TEST(FlawGrowth, SimpleStripGivesTheSameEdgeUse)
{
    PennyGrowth g(400);
    FlawGrowth growth;
    std::unique_ptr<FlawGeometry> slot = std::make_unique<FlawGeometry>(*g.old);
    ASSERT_EQ(growth.GrowFrontSimple(*g.old, 0, 0, g.reference, g.fresh, g.extensions, &g.model.tree, slot, false), 0);
    const int boundary = CheckEdgeUse(*slot);
    EXPECT_GT(boundary, 0);
    EXPECT_EQ(boundary, slot->fronts[0].Count() - 1);
    EXPECT_EQ(slot->fronts[0][0], slot->fronts[0][-1]);
}

TEST(FlawGrowth, RegionRebuildKeepsThePolygonArea)
{
    PennyGrowth g(120);
    FlawGrowth growth;
    auto slot = std::make_unique<FlawGeometry>(*g.old);
    ASSERT_EQ(growth.GrowFrontRegion(*g.old, 0, 0, g.reference, g.fresh, g.extensions, false, &g.model.tree, slot,
                                     false),
              0);
    // 121 new points against an old front of 51: every second point is a vertex, a regular
    // 60-gon (the points between shape the edge curves only).
    const double expected = 0.5 * 60 * 1.1 * 1.1 * std::sin(2.0 * kPi / 60);
    EXPECT_NEAR(CornerArea(*slot), expected, 1e-9 * expected);
    EXPECT_EQ(CheckEdgeUse(*slot), 60);
    EXPECT_EQ(slot->fronts[0].Count(), 61);
    EXPECT_EQ(slot->fronts[0][0], slot->fronts[0][-1]);
}

TEST(FlawGrowth, TriangleWithoutAnIdStopsTheBand)
{
    FlawGrowth growth;
    FlawGeometry flaw;
    KTools::Dict<int, int> idMap;
    idMap.Insert(0, 10);
    idMap.Insert(1, 11);
    const List<Vec3D> points{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)};
    KTools::PlanarMesh::Triangle tri;
    tri.ids[0] = 0;
    tri.ids[1] = 1;
    tri.ids[2] = 2;
    {
        KelTest::LogCapture log;
        EXPECT_FALSE(growth.AddTriangles(0, {tri}, points, idMap, {}, {}, {}, false, flaw));
        EXPECT_EQ(log.Count("Error in node ID map"), 1);
    }
    tri.ids[2] = 7;
    KelTest::LogCapture log;
    EXPECT_FALSE(growth.AddTriangles(0, {tri}, points, idMap, {}, {}, {}, false, flaw));
    EXPECT_EQ(log.Count("AddTriangles node error: 7"), 1);
    EXPECT_EQ(flaw.patches.Count(), 0);
    EXPECT_EQ(flaw.fronts.Count(), 0);
}

TEST(FlawGrowth, NewFrontOutsideTheModel)
{
    PennyGrowth g(60);
    CubeModel small(0.5);  // the whole new front lies outside this model
    FlawGrowth growth;
    auto slot = std::make_unique<FlawGeometry>(*g.old);
    const int before = slot->patches.Count();
    EXPECT_EQ(growth.GrowFront(*g.old, 0, 0, false, g.reference, g.fresh, g.extensions, &small.tree, true, slot, false),
              1);
    EXPECT_GT(slot->patches.Count(), before);  // the band stays
    auto simple = std::make_unique<FlawGeometry>(*g.old);
    const std::vector<int> oldFront(simple->fronts[0].begin(), simple->fronts[0].end());
    EXPECT_EQ(growth.GrowFrontSimple(*g.old, 0, 0, g.reference, g.fresh, g.extensions, &small.tree, simple, false), 1);
    EXPECT_EQ(std::vector<int>(simple->fronts[0].begin(), simple->fronts[0].end()), oldFront);  // the new front was not written
}

TEST(FlawGrowth, MergingAClosedFrontIsRefused)
{
    PennyGrowth g(40);
    FlawGrowth growth;
    auto slot = std::make_unique<FlawGeometry>(*g.old);
    const int before = slot->patches.Count();
    GrowMergeResult merge;
    merge.mergedFronts.Append(0);
    merge.mergedForward.Append(true);
    merge.mergedNewFront = g.fresh;
    {
        KelTest::LogCapture log;
        EXPECT_EQ(growth.GrowMergedFronts(*g.old, merge, &g.model.tree, slot, false), 3);
        EXPECT_EQ(log.Count("Cannot grow and merge when prior front is closed"), 1);
    }
    EXPECT_EQ(slot->patches.Count(), before);
    merge.heldFronts.Append(1);
    KelTest::LogCapture log;
    EXPECT_EQ(growth.GrowMergedFronts(*g.old, merge, &g.model.tree, slot, false), 3);
    EXPECT_EQ(log.Count("Inconsistent number of fronts"), 1);
}

TEST(FlawGrowth, FrontEndInsideTheModel)
{
    CubeModel model(1.0);
    FlawGrowth growth;
    KelTest::LogCapture log;
    EXPECT_FALSE(growth.CheckFrontEnd(Vec3D(0.99, 0, 0), Vec3D(0.9, 0, 0), &model.tree));
    EXPECT_EQ(log.Count("New front end point falls inside region"), 1);
    EXPECT_TRUE(growth.CheckFrontEnd(Vec3D(1.0 - 1e-9, 0, 0), Vec3D(0.9, 0, 0), &model.tree));
    EXPECT_TRUE(growth.CheckFrontEnd(Vec3D(1.2, 0, 0), Vec3D(0.9, 0, 0), &model.tree));
}

TEST(FlawGrowth, OldFrontIsCutJustBeyondTheModelSurface)
{
    // A straight front from x = -2 to 2 in steps of 0.1 through the cube [-1, 1]^3, analysed from
    // x = -0.95 to 0.95. Tolerance: half the largest step, 0.05. From the straddled segment the
    // exit search walks out to the first point outside (x = -1.1) whose outer neighbour is
    // outside too, and keeps two more: x = -1.3; the end side mirrors it.
    CubeModel model(1.0);
    FlawGrowth growth;
    Chain chain;
    for (int i = 0; i <= 40; ++i) chain.Append({i + 1, Vec3D(-2.0 + 0.1 * i, 0, 0)});
    const List<Vec3D> reference{Vec3D(-0.95, 0, 0), Vec3D(0.95, 0, 0)};
    Chain plain = chain;
    growth.TrimOldFront(reference, false, &model.tree, plain);
    ASSERT_EQ(plain.Count(), 27);
    EXPECT_NEAR(plain[0].position.x, -1.3, 1e-12);
    EXPECT_NEAR(plain[-1].position.x, 1.3, 1e-12);
    // A front wholly inside the model stays whole.
    CubeModel big(10.0);
    Chain inside = chain;
    growth.TrimOldFront(reference, false, &big.tree, inside);
    EXPECT_EQ(inside.Count(), 41);
    // No straddling segment at the start (the reference begins beyond the chain): the start stays.
    Chain unstraddled = chain;
    growth.TrimOldFront(List<Vec3D>{Vec3D(-3, 0, 0), Vec3D(0.95, 0, 0)}, false, &model.tree, unstraddled);
    EXPECT_NEAR(unstraddled[0].position.x, -2.0, 1e-12);
    EXPECT_NEAR(unstraddled[-1].position.x, 1.3, 1e-12);
}

TEST(FlawGrowth, ThinningAndEdgeThirds)
{
    FlawGrowth growth;
    // Three collinear, equally spaced points: the thirds of the segment.
    Vec3D t1, t2;
    ASSERT_TRUE(growth.EdgeThirdsByLength(List<Vec3D>{Vec3D(0, 0, 0), Vec3D(1.5, 0, 0), Vec3D(3, 0, 0)}, t1, t2));
    EXPECT_NEAR(t1.x, 1.0, 0.04);
    EXPECT_NEAR(t2.x, 2.0, 0.04);
    // Step 2 on 9 points chooses 0, 2, 4, 6, 8, each edge with one point between.
    Chain old;
    for (int i = 0; i < 5; ++i) old.Append({i + 1, Vec3D(i, 0, 0)});
    List<Vec3D> fresh;
    for (int i = 0; i < 9; ++i) fresh.Append(Vec3D(0.5 * i, 1.0 + 0.01 * i * i, 0));
    // Keep-all: every point is a vertex, every edge straight.
    CubeModel model(100.0);
    Chain out;
    FlawGrowth::EdgeThirds thirds;
    int next = 100;
    growth.NewFrontPoints(old, fresh, List<double>{1, 1, 1, 1, 1}, &model.tree, true, false, false, next, out, thirds);
    EXPECT_EQ(out.Count(), 9);
    EXPECT_EQ(next, 109);
    EXPECT_EQ(thirds.Count(), 0);
    // The new points listed against the old chain are reversed first (start next to old's end).
    EXPECT_EQ(out[0].position.x, 4.0);
}

TEST(FlawGrowth, EdgesOfPointsKeptByThinningFollowTheCurveThroughTheirNeighbours)
{
    // A new front whose every point becomes a vertex (thinning step 1: as many points as the
    // old chain) has no points between its vertices. Its edges take the curve through their
    // neighbours: the thirds of a front sampled on a circle every 10 degrees lie on the circle
    // to the cubic's 2e-5 of the radius, where the straight thirds sit inside it by 3.4e-3; a
    // straight front keeps the straight thirds, and an edge next to a corner does not bend
    // around it.
    struct Case {
        const char* name;
        bool closed;
        List<Vec3D> oldPoints, newPoints;
        double (*offCurve)(const Vec3D&);  // distance of a point from the new front's curve
        double tolerance;
    };
    const auto circle = [](double radius, int count, bool closed) {
        List<Vec3D> p;
        for (int i = 0; i < count; ++i) {
            const double a = 2.0 * std::numbers::pi * i / (closed ? count : 2.0 * (count - 1));
            p.Append(Vec3D(radius * std::cos(a), radius * std::sin(a), 0.0));
        }
        if (closed) p.Append(p[0]);
        return p;
    };
    List<Vec3D> line, lineOld, corner, cornerOld;
    for (int i = 0; i < 8; ++i) {
        line.Append(Vec3D(0.5 * i, 1.2, 0.0));
        lineOld.Append(Vec3D(0.5 * i, 1.0, 0.0));
    }
    for (int i = 0; i < 5; ++i) {
        corner.Append(Vec3D(0.5 * i, 1.2, 0.0));
        cornerOld.Append(Vec3D(0.5 * i, 1.0, 0.0));
    }
    for (int i = 1; i < 5; ++i) {
        corner.Append(Vec3D(2.0, 1.2 + 0.5 * i, 0.0));
        cornerOld.Append(Vec3D(1.8, 1.2 + 0.5 * i, 0.0));
    }
    const Case cases[] = {
        {"closed circle", true, circle(1.0, 36, true), circle(1.1, 36, true),
         [](const Vec3D& p) { return std::fabs(std::hypot(p.x, p.y) - 1.1); }, 5e-5},
        {"half circle", false, circle(1.0, 19, false), circle(1.1, 19, false),
         [](const Vec3D& p) { return std::fabs(std::hypot(p.x, p.y) - 1.1); }, 5e-5},
        {"straight", false, lineOld, line, [](const Vec3D& p) { return std::fabs(p.y - 1.2); }, 1e-12},
        {"corner", false, cornerOld, corner,
         [](const Vec3D& p) { return std::min(std::fabs(p.y - 1.2), std::fabs(p.x - 2.0)); }, 1e-12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chain old;
        for (int i = 0; i < c.oldPoints.Count(); ++i)
            old.Append({c.closed && i == c.oldPoints.Count() - 1 ? 1 : i + 1, c.oldPoints[i]});
        List<double> extensions;
        for (int i = 0; i < c.newPoints.Count(); ++i) extensions.Append(0.1);
        CubeModel model(100.0);
        Chain out;
        FlawGrowth::EdgeThirds thirds;
        int next = 100;
        FlawGrowth growth;
        growth.NewFrontPoints(old, c.newPoints, extensions, &model.tree, false, false, c.closed, next, out, thirds);
        ASSERT_EQ(out.Count(), c.newPoints.Count());
        int curved = 0;
        for (int i = 0; i + 1 < out.Count(); ++i) {
            SCOPED_TRACE(i);
            const auto* edge = thirds.Lookup(FlawGrowth::Key(out[i].id, out[i + 1].id));
            ASSERT_NE(edge, nullptr);
            EXPECT_LE(c.offCurve(edge->first), c.tolerance);
            EXPECT_LE(c.offCurve(edge->second), c.tolerance);
            // in order along the edge, near its thirds
            const Vec3D d = out[i + 1].position - out[i].position;
            const double t1 = (edge->first - out[i].position).Dot(d) / d.Dot(d);
            const double t2 = (edge->second - out[i].position).Dot(d) / d.Dot(d);
            EXPECT_NEAR(t1, 1.0 / 3.0, 0.01);
            EXPECT_NEAR(t2, 2.0 / 3.0, 0.01);
            if ((0.5 * (edge->first + edge->second) - 0.5 * (out[i].position + out[i + 1].position)).Length() > 1e-6)
                ++curved;
        }
        if (std::string(c.name).find("circle") != std::string::npos) {
            EXPECT_EQ(curved, out.Count() - 1);
        }
    }
}

}  // namespace
