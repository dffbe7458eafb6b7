// The solid model's search trees: which edges are sharp enough to enter the curve tree, which
// faces enter the triangle tree, and that the trees answer nearness and containment queries
// with the positions of the model's own geometry.
#include "msh3d/region/solid/solid_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

using KTools::GeoSearchTree;
using KTools::List;
using KTools::Vec3D;
using Msh3D::SolidModel;

void Triangle(SolidModel& model, int id, int a, int b, int c, const Vec3D& pa, const Vec3D& pb, const Vec3D& pc,
              int regionA = 0, int regionB = -1)
{
    const int ids[3] = {a, b, c};
    const Vec3D p[3] = {pa, pb, pc};
    model.AddTriangle(id, 1, regionA, regionB, ids, p, false);
}

std::set<std::pair<int, int>> IndexedEdges(const SolidModel& model, const KTools::SearchTreeBezCurve& tree)
{
    std::set<std::pair<int, int>> result;
    for (const int id : tree.ids) {
        const SolidModel::Edge* edge = model.edges.Lookup(id);
        EXPECT_NE(edge, nullptr);
        if (edge != nullptr)
            result.insert({std::min(edge->first, edge->second), std::max(edge->first, edge->second)});
    }
    return result;
}

// The unit cube [0, 1]^3, two triangles per square face, region 0 inside and -1 outside.
// Vertex 1 + x + 2 y + 4 z sits at (x, y, z).
void Cube(SolidModel& model, int regionA = 0, int regionB = -1)
{
    auto p = [](int v) { return Vec3D((v - 1) & 1, ((v - 1) >> 1) & 1, ((v - 1) >> 2) & 1); };
    const int quads[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
    int id = 1;
    for (const auto& q : quads) {
        Triangle(model, id++, q[0], q[1], q[2], p(q[0]), p(q[1]), p(q[2]), regionA, regionB);
        Triangle(model, id++, q[0], q[2], q[3], p(q[0]), p(q[2]), p(q[3]), regionA, regionB);
    }
}

TEST(SolidModelSearchTrees, EmptyModelGivesEmptyEdgeTreeAndNoFaceTree)
{
    const SolidModel model;
    const auto edges = model.MakeEdgeSearchTree();
    ASSERT_NE(edges, nullptr);
    EXPECT_EQ(edges->ids.Count(), 0);
    EXPECT_EQ(model.MakeFaceSearchTree(), nullptr);
}

TEST(SolidModelSearchTrees, FacesWithoutRegionsGiveNoFaceTree)
{
    SolidModel model;
    Cube(model, -1, -1);
    EXPECT_EQ(model.MakeFaceSearchTree(), nullptr);
}

TEST(SolidModelSearchTrees, FlatSheetSkipsItsInnerEdgeAndKeepsItsBorder)
{
    SolidModel model;
    const Vec3D a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
    Triangle(model, 1, 1, 2, 3, a, b, c);
    Triangle(model, 2, 1, 3, 4, a, c, d);
    const auto tree = model.MakeEdgeSearchTree();
    EXPECT_EQ(IndexedEdges(model, *tree), (std::set<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}, {1, 4}}));
}

// Two triangles hinged on the x axis: one lies in y < 0 of z = 0, the other leaves the axis in
// direction (0, cos t, sin t). Their in-face directions away from the edge have the dot product
// -cos t: kept when it is above -0.7071 (t > 45 degrees), skipped at or below.
TEST(SolidModelSearchTrees, HingeAngleDecidesWhetherTheSharedEdgeIsIndexed)
{
    struct Case {
        double degrees;
        bool indexed;
    };
    const Case cases[] = {{0.0, false}, {30.0, false}, {44.0, false}, {46.0, true}, {90.0, true}, {150.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const double t = c.degrees * M_PI / 180.0;
        SolidModel model;
        const Vec3D o(0, 0, 0), x(1, 0, 0);
        Triangle(model, 1, 1, 2, 3, o, x, Vec3D(0.5, -1, 0));
        Triangle(model, 2, 2, 1, 4, x, o, Vec3D(0.5, std::cos(t), std::sin(t)));
        const auto indexed = IndexedEdges(model, *model.MakeEdgeSearchTree());
        EXPECT_EQ(indexed.count({1, 2}) == 1, c.indexed);
        EXPECT_EQ(indexed.size(), c.indexed ? 5u : 4u);
    }
}

TEST(SolidModelSearchTrees, EdgeOfThreeFacesIsIndexedWithItsOwnEndPoints)
{
    SolidModel model;
    const Vec3D o(0, 0, 0), x(2, 0, 0);
    Triangle(model, 1, 1, 2, 3, o, x, Vec3D(1, -1, 0));
    Triangle(model, 2, 2, 1, 4, x, o, Vec3D(1, 1, 0));
    Triangle(model, 3, 1, 2, 5, o, x, Vec3D(1, 0, 1));
    const auto tree = model.MakeEdgeSearchTree();
    ASSERT_EQ(IndexedEdges(model, *tree).count({1, 2}), 1u);
    const int edgeId = model.FindEdge(1, 2);
    const KTools::CubicBezCurve* curve = tree->curves.Lookup(edgeId);
    ASSERT_NE(curve, nullptr);
    // The curve runs along the edge between its two vertices (either direction).
    const std::set<double> ends = {curve->P[0].x, curve->P[3].x};
    EXPECT_EQ(ends, (std::set<double>{0.0, 2.0}));
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(curve->P[k].y, 0.0, 1e-12);
        EXPECT_NEAR(curve->P[k].z, 0.0, 1e-12);
    }
}

TEST(SolidModelSearchTrees, CubeIndexesItsTwelveEdgesAndClassifiesPoints)
{
    SolidModel model;
    Cube(model);
    const auto edgeTree = model.MakeEdgeSearchTree();
    // 18 edges in all: the 12 cube edges (90 degrees) are sharp, the 6 face diagonals are flat.
    EXPECT_EQ(model.edges.Count(), 18);
    const auto indexed = IndexedEdges(model, *edgeTree);
    EXPECT_EQ(indexed.size(), 12u);
    for (const auto& e : indexed) {
        const Vec3D d = model.GetVertexPoint(e.first) - model.GetVertexPoint(e.second);
        EXPECT_NEAR(d.Length(), 1.0, 1e-12);  // a diagonal would be sqrt(2) long
    }
    // Nearest sharp edge: below the bottom face's centre it is a side of the square, half a unit
    // away, not the diagonal through the centre.
    Vec3D projected;
    edgeTree->FindClosestProjection(Vec3D(0.5, 0.5, -0.01), projected);
    EXPECT_NEAR((projected - Vec3D(0.5, 0.5, -0.01)).Length(), std::sqrt(0.25 + 1e-4), 1e-9);
    edgeTree->FindClosestProjection(Vec3D(0.25, -0.3, -0.4), projected);
    EXPECT_NEAR((projected - Vec3D(0.25, 0, 0)).Length(), 0.0, 1e-9);

    const auto faceTree = model.MakeFaceSearchTree();
    ASSERT_NE(faceTree, nullptr);
    EXPECT_EQ(faceTree->ids.Count(), 12);
    EXPECT_EQ(faceTree->ClassifyPoint(Vec3D(0.3, 0.6, 0.45), 1e-6), GeoSearchTree::PointType::Inside);
    EXPECT_EQ(faceTree->ClassifyPoint(Vec3D(1.7, 0.4, 0.5), 1e-6), GeoSearchTree::PointType::Outside);
    EXPECT_EQ(faceTree->ClassifyPoint(Vec3D(-0.2, 1.3, 2.5), 1e-6), GeoSearchTree::PointType::Outside);
}

TEST(SolidModelSearchTrees, FaceTreeTakesOnlyFacesWithARegion)
{
    SolidModel model;
    Cube(model);
    // A loose sheet with no region on either side stays out of the tree.
    Triangle(model, 50, 20, 21, 22, Vec3D(5, 0, 0), Vec3D(6, 0, 0), Vec3D(5, 1, 0), -1, -1);
    Triangle(model, 51, 30, 31, 32, Vec3D(8, 0, 0), Vec3D(9, 0, 0), Vec3D(8, 1, 0), -1, 3);
    const auto tree = model.MakeFaceSearchTree();
    ASSERT_NE(tree, nullptr);
    std::vector<int> ids(tree->ids.begin(), tree->ids.end());
    std::sort(ids.begin(), ids.end());
    std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 51};
    EXPECT_EQ(ids, expected);
    const KTools::CubicBezSurf* patch = tree->patches.Lookup(51);
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(tree->patches.Lookup(50), nullptr);
}

}  // namespace
