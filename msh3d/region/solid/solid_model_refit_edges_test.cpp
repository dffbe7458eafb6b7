// Refit splines of topological edges: the sampling rules and the segment parameters, checked
// against hand-placed vertices on straight and closed chains.
#include <gtest/gtest.h>

#include <cmath>

#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {
namespace {

using KTools::BSpline3D;
using KTools::Dict;
using KTools::List;
using KTools::Vec3D;

// A topological edge through the vertices in order (one segment per step, no model edges).
void ChainEdge(SolidModel& model, int id, const List<int>& chain)
{
    SolidModel::TopoEdge e;
    e.id = id;
    e.first = chain[0];
    e.second = chain[-1];
    for (int i = 0; i + 1 < chain.Count(); ++i) {
        SolidModel::EdgeSegData s;
        s.first = chain[i];
        s.second = chain[i + 1];
        s.edge = model.FindEdge(s.first, s.second);
        e.segments.Append(s);
    }
    model.topoEdges.Insert(id, e);
}

// Vertices 1, 2, ... on the x axis, each the given length after the one before.
SolidModel AxisChain(std::initializer_list<double> lengths)
{
    SolidModel model;
    double x = 0.0;
    int v = 1;
    model.vertices.Insert(v, SolidModel::Vertex{Vec3D(x, 0, 0), 0});
    List<int> chain = {1};
    for (const double l : lengths) {
        x += l;
        model.vertices.Insert(++v, SolidModel::Vertex{Vec3D(x, 0, 0), 0});
        chain.Append(v);
    }
    ChainEdge(model, 5, chain);
    return model;
}

std::vector<double> Xs(const List<Vec3D>& points)
{
    std::vector<double> xs;
    for (const Vec3D& p : points) xs.push_back(std::round(p.x * 1e9) / 1e9);
    return xs;
}

TEST(RefitEdgeSamples, TinySegmentsAndSpacing)
{
    struct Case {
        const char* what;
        std::initializer_list<double> lengths;
        std::vector<double> xs;
    };
    const Case cases[] = {
        // 0.004 < 0.005 x 1: left out; every other segment one step of 1.
        {"tiny second", {1, 0.004, 1, 1}, {0, 1, 2.004, 3.004}},
        // The segment before the last is compared with its previous one only.
        {"tiny third", {1, 1, 0.001, 1}, {0, 1, 2, 3.001}},
        {"short third not dropped", {1, 1, 0.02, 10}, {}},
        // The last segment tiny: the last point becomes the edge's end vertex.
        {"tiny last", {1, 1, 0.003}, {0, 1, 2.003}},
        // Steps of the shortest length, rounded halves up: 2.5 -> 3 steps.
        {"rounded steps", {1, 2.5}, {0, 1, 1 + 2.5 / 3, 1 + 5.0 / 3, 3.5}},
    };
    for (const Case& c : cases) {
        SolidModel model = AxisChain(c.lengths);
        const List<Vec3D> points = model.TopoEdgeSamples(*model.topoEdges.Lookup(5));
        if (!c.xs.empty()) {
            std::vector<double> want;
            for (const double x : c.xs) want.push_back(std::round(x * 1e9) / 1e9);
            EXPECT_EQ(Xs(points), want) << c.what;
        } else {
            // 0.02 is not below 0.005 of its previous segment, and the next one is not asked:
            // the unit is 0.02, so 50 + 50 + 1 + 500 steps.
            EXPECT_EQ(points.Count(), 602) << c.what;
            EXPECT_NEAR(points[100].x, 2.0, 1e-12) << c.what;
            EXPECT_NEAR(points[101].x, 2.02, 1e-12) << c.what;
        }
    }
}

TEST(RefitEdgeSamples, OneSegmentFollowsAFaceSideFromItsFirstVertex)
{
    // Face 1 runs 1 -> 3 -> 2 (it holds side 2 -> 1 only); the segment runs 1 -> 2.
    SolidModel model;
    const int ids[3] = {1, 3, 2};
    const Vec3D corners[3] = {Vec3D(0, 0, 0), Vec3D(1, 1, 0), Vec3D(3, 0, 0)};
    model.AddTriangle(1, 1, 0, -1, ids, corners, false);
    ChainEdge(model, 5, List<int>{1, 2});
    const List<Vec3D> points = model.TopoEdgeSamples(*model.topoEdges.Lookup(5));
    ASSERT_EQ(points.Count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR((points[i] - Vec3D(i, 0, 0)).Length(), 0.0, 1e-12) << i;

    // Without any face along it: the two vertices.
    SolidModel bare = AxisChain({3});
    const List<Vec3D> two = bare.TopoEdgeSamples(*bare.topoEdges.Lookup(5));
    ASSERT_EQ(two.Count(), 2);
    EXPECT_EQ(two[1].x, 3.0);
}

TEST(RefitEdgeSplines, SegmentParametersOnOpenAndClosedEdges)
{
    // Open: three unit segments on a straight line; the evened-out spline (to its sampling)
    // puts the inner vertices at thirds, and exactly on the vertices at their parameters.
    SolidModel open = AxisChain({1, 1, 1});
    Dict<int, BSpline3D> splines;
    open.FitTopoEdgeSplines(splines);
    ASSERT_TRUE(splines.Contains(5));
    const List<SolidModel::EdgeSegData>& segs = open.topoEdges.Lookup(5)->segments;
    const double expected[4] = {0.0, 1.0 / 3, 2.0 / 3, 1.0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(segs[i].t0, expected[i], 1e-3) << i;
        EXPECT_NEAR(segs[i].t1, expected[i + 1], 1e-3) << i;
        EXPECT_NEAR((splines.Lookup(5)->Evaluate(segs[i].t1) - Vec3D(i + 1, 0, 0)).Length(), 0.0, 1e-9);
    }

    // Closed: a unit square 1 -> 2 -> 3 -> 4 -> 1; the ends are exactly 0 and 1, and every
    // corner's parameter finds the (evened out, slightly rounded) spline next to the corner.
    SolidModel closed;
    const Vec3D square[4] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 1, 0), Vec3D(0, 1, 0)};
    for (int v = 0; v < 4; ++v) closed.vertices.Insert(v + 1, SolidModel::Vertex{square[v], 0});
    ChainEdge(closed, 8, List<int>{1, 2, 3, 4, 1});
    Dict<int, BSpline3D> loops;
    loops.Insert(8, BSpline3D());  // assigned over
    closed.FitTopoEdgeSplines(loops);
    const List<SolidModel::EdgeSegData>& ring = closed.topoEdges.Lookup(8)->segments;
    EXPECT_EQ(ring[0].t0, 0.0);
    EXPECT_EQ(ring[3].t1, 1.0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(ring[i].t1, (i + 1) / 4.0, 0.05) << i;
        EXPECT_NEAR((loops.Lookup(8)->Evaluate(ring[i].t1) - square[i + 1]).Length(), 0.0, 0.01) << i;
    }
}

}  // namespace
}  // namespace Msh3D
