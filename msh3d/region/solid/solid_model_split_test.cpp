// Edge and corner splits of the solid model on small models whose loops, uses and indexes after
// the split are counted by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {
namespace {

using KTools::List;
using KTools::Vec3D;

std::vector<int> Sorted(const List<int>& l)
{
    std::vector<int> v(l.begin(), l.end());
    std::sort(v.begin(), v.end());
    return v;
}

// Whether two vertex loops are the same cycle in the same direction.
bool SameCycle(const List<int>& a, std::vector<int> b)
{
    if (a.Count() != static_cast<int>(b.size())) return false;
    for (size_t shift = 0; shift < b.size(); ++shift) {
        bool same = true;
        for (int i = 0; i < a.Count() && same; ++i) same = a[i] == b[(i + shift) % b.size()];
        if (same) return true;
    }
    return false;
}

void AddFlat(SolidModel& model, int faceId, std::initializer_list<int> ids, const std::vector<Vec3D>& points)
{
    const std::vector<int> v(ids);
    const int vertexIds[3] = {v[0], v[1], v[2]};
    const Vec3D corners[3] = {points[v[0]], points[v[1]], points[v[2]]};
    model.AddTriangle(faceId, 1, 0, -1, vertexIds, corners, false);
}

// Three triangles round the edge 1-2, two running it forwards and one backwards.
TEST(SolidModelSplit, EdgeOfThreeFacesSplitsIntoTwoEdgesWithThreeUses)
{
    std::vector<Vec3D> p(6);
    p[1] = Vec3D(0, 0, 0);
    p[2] = Vec3D(1, 0, 0);
    p[3] = Vec3D(0.5, 1, 0);
    p[4] = Vec3D(0.5, -1, 0);
    p[5] = Vec3D(0.5, 0, 1);
    SolidModel model;
    AddFlat(model, 1, {1, 2, 3}, p);
    AddFlat(model, 2, {2, 1, 4}, p);
    AddFlat(model, 3, {1, 2, 5}, p);
    model.vertices.Lookup(1)->flags = 3;
    model.vertices.Lookup(2)->flags = 6;

    model.SplitEdge(2, 10, 1, Vec3D(0.5, 0, 0), 512);

    EXPECT_EQ(model.FindEdge(1, 2), -1);
    const int e0 = model.FindEdge(1, 10);
    const int e1 = model.FindEdge(10, 2);
    ASSERT_GE(e0, 0);
    ASSERT_GE(e1, 0);
    EXPECT_EQ(Sorted(model.GetEdgeFaces(e0)), (std::vector<int>{-2, 1, 3}));
    EXPECT_EQ(Sorted(model.GetEdgeFaces(e1)), (std::vector<int>{-2, 1, 3}));
    EXPECT_EQ(model.edges.Lookup(e0)->first, 1);
    EXPECT_EQ(model.edges.Lookup(e1)->second, 2);

    const std::vector<std::vector<int>> loops = {{1, 10, 2, 3}, {2, 10, 1, 4}, {1, 10, 2, 5}};
    for (int f = 1; f <= 3; ++f) {
        SCOPED_TRACE(f);
        const std::vector<int>& loop = loops[f - 1];
        EXPECT_TRUE(SameCycle(model.GetFaceVertices(f), loop));
        List<int> asList;
        for (const int v : loop) asList.Append(v);
        EXPECT_EQ(model.FindFace(asList), f);  // smallest-vertex index
        EXPECT_TRUE(SameCycle(model.GetFaceGeometryVertices(f), loop));
    }
    EXPECT_EQ(Sorted(model.GetVertexFaces(10)), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(model.GetVertexPoint(10), Vec3D(0.5, 0, 0));
    EXPECT_EQ(model.vertices.Lookup(10)->flags, 512 | 2);  // the caller's bits and the shared bit

    // The edge form finds the piece by id and cuts it again.
    model.SplitEdge(e0, 11, Vec3D(0.25, 0, 0), 0);
    EXPECT_TRUE(SameCycle(model.GetFaceVertices(2), {2, 10, 11, 1, 4}));
    EXPECT_EQ(Sorted(model.GetVertexFaces(11)), (std::vector<int>{1, 2, 3}));
}

TEST(SolidModelSplit, EdgeSplitWithoutSuchEdgeOrAtAnEndChangesNothing)
{
    SolidModel model;
    model.AddFace(1, 0, 0, -1, List<int>{1, 2, 3});
    const int edgeCount = model.edges.Count();
    model.SplitEdge(1, 9, 4, Vec3D(), 0);
    model.SplitEdge(1, 2, 2, Vec3D(), 0);
    model.SplitEdge(99, 9, Vec3D(), 0);
    EXPECT_EQ(model.edges.Count(), edgeCount);
    EXPECT_FALSE(model.vertices.Contains(9));
    EXPECT_TRUE(SameCycle(model.GetFaceVertices(1), {1, 2, 3}));
}

// A face with a slit runs the edge 2-3 in both directions: both runs are cut.
TEST(SolidModelSplit, FaceRunningTheEdgeTwiceGetsBothRunsCut)
{
    SolidModel model;
    model.AddFace(1, 0, 0, -1, List<int>{1, 2, 3, 2, 4});
    model.SplitEdge(3, 9, 2, Vec3D(), 0);
    EXPECT_TRUE(SameCycle(model.GetFaceVertices(1), {1, 2, 9, 3, 9, 2, 4}));
    EXPECT_EQ(Sorted(model.GetVertexFaces(9)), (std::vector<int>{1, 1}));  // once per passage
    EXPECT_EQ(Sorted(model.GetEdgeFaces(model.FindEdge(2, 9))), (std::vector<int>{-1, 1}));
    EXPECT_EQ(model.FindFace(List<int>{1, 2, 9, 3, 9, 2, 4}), 1);
}

// The piece 1-10 exists already, running 10 -> 1. Face 3 ran 10 -> 1 -> 2: after the cut it
// would run out to 1 and straight back, so both runs and its use of that edge go.
TEST(SolidModelSplit, ReusedPieceRunningBackwardsAndTheSpikeItLeaves)
{
    SolidModel model;
    model.AddFace(1, 0, 0, -1, List<int>{1, 2, 3});
    model.AddFace(2, 0, 0, -1, List<int>{10, 1, 4});
    model.AddFace(3, 0, 0, -1, List<int>{10, 1, 2, 11});
    const int existing = model.FindEdge(10, 1);
    ASSERT_EQ(model.edges.Lookup(existing)->first, 10);

    model.SplitEdge(1, 10, 2, Vec3D(2, 0, 0), 0);

    EXPECT_EQ(model.FindEdge(1, 10), existing);
    EXPECT_TRUE(SameCycle(model.GetFaceVertices(1), {1, 10, 2, 3}));
    EXPECT_TRUE(SameCycle(model.GetFaceVertices(3), {10, 2, 11}));
    EXPECT_EQ(model.faces.Lookup(1)->edges[0], -existing);
    EXPECT_EQ(Sorted(model.GetEdgeFaces(existing)), (std::vector<int>{-1, 2}));
    EXPECT_EQ(Sorted(model.GetEdgeFaces(model.FindEdge(10, 2))), (std::vector<int>{1, 3}));
    EXPECT_EQ(Sorted(model.GetVertexFaces(1)), (std::vector<int>{1, 2}));
    EXPECT_EQ(Sorted(model.GetVertexFaces(10)), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(model.FindFace(List<int>{10, 2, 11}), 3);
    EXPECT_EQ(model.FindFace(List<int>{10, 1, 4}), 2);
}

// The unit square as faces 1 = (1, 2, 3) and 2 = (1, 3, 4). Face 1's corner 3 moves to 10:
// face 1 becomes (1, 2, 10); face 2 keeps 3 and gains the short edge: (1, 10, 3, 4).
TEST(SolidModelSplit, CornerSplitMovesTheCornerAndLinksTheNeighbour)
{
    std::vector<Vec3D> p(5);
    p[1] = Vec3D(0, 0, 0);
    p[2] = Vec3D(1, 0, 0);
    p[3] = Vec3D(1, 1, 0);
    p[4] = Vec3D(0, 1, 0);
    SolidModel model;
    AddFlat(model, 1, {1, 2, 3}, p);
    AddFlat(model, 2, {1, 3, 4}, p);
    const int g = model.FindEdge(2, 3);
    const int h = model.FindEdge(3, 1);

    model.SplitFaceCorner(3, 1, 10, Vec3D(0.9, 0.8, 0));

    EXPECT_TRUE(SameCycle(model.GetFaceVertices(1), {1, 2, 10}));
    EXPECT_TRUE(SameCycle(model.GetFaceVertices(2), {1, 10, 3, 4}));
    EXPECT_TRUE(SameCycle(model.GetFaceGeometryVertices(1), {1, 2, 10}));
    EXPECT_TRUE(SameCycle(model.GetFaceGeometryVertices(2), {1, 10, 3, 4}));
    EXPECT_EQ(model.FindFace(List<int>{1, 2, 10}), 1);
    EXPECT_EQ(model.FindFace(List<int>{1, 10, 3, 4}), 2);

    // The moved edges are found under their new pairs, the link under (3, 10).
    EXPECT_EQ(model.FindEdge(2, 10), g);
    EXPECT_EQ(model.FindEdge(1, 10), h);
    EXPECT_EQ(model.FindEdge(2, 3), -1);
    EXPECT_EQ(model.FindEdge(1, 3), -1);
    const int link = model.FindEdge(3, 10);
    ASSERT_GE(link, 0);
    EXPECT_EQ(model.edges.Lookup(link)->first, 3);
    EXPECT_EQ(Sorted(model.GetEdgeFaces(link)), (std::vector<int>{-2}));  // face 2 runs 10 -> 3
    EXPECT_EQ(Sorted(model.GetEdgeFaces(h)), (std::vector<int>{-2, 1}));

    EXPECT_EQ(Sorted(model.GetVertexFaces(3)), (std::vector<int>{2}));
    EXPECT_EQ(Sorted(model.GetVertexFaces(10)), (std::vector<int>{1, 2}));
    EXPECT_FALSE(model.vertices.Contains(10));  // the caller enters the vertex
}

TEST(SolidModelSplit, CornerSplitOfAMissingCornerThrowsAndChangesNothing)
{
    SolidModel model;
    model.AddFace(1, 0, 0, -1, List<int>{1, 2, 3});
    model.AddFace(2, 0, 0, -1, List<int>{3, 2, 4});
    EXPECT_THROW(model.SplitFaceCorner(4, 1, 10, Vec3D()), SolidModel::TopoUpdateError);
    EXPECT_THROW(model.SplitFaceCorner(1, 7, 10, Vec3D()), SolidModel::TopoUpdateError);
    EXPECT_TRUE(SameCycle(model.GetFaceVertices(1), {1, 2, 3}));
    EXPECT_EQ(model.FindFace(List<int>{1, 2, 3}), 1);
    EXPECT_EQ(Sorted(model.GetVertexFaces(2)), (std::vector<int>{1, 2}));
    EXPECT_FALSE(model.vertexFaces.Contains(10));
}

// The new vertex is the corner's successor: face 1 = (1, 2, 3, 4) gives up its use of the edge
// 3-4 (the loop keeps the entry), the edge 2-3 now ends at 4, and face 2 = (3, 2, 5), beside it,
// runs 3 -> 4 -> 2 on the edge 3-4 in its old direction.
TEST(SolidModelSplit, CornerSplitOntoTheSuccessorEditsOnlyTheOtherSide)
{
    SolidModel model;
    model.AddFace(1, 0, 0, -1, List<int>{1, 2, 3, 4});
    model.AddFace(2, 0, 0, -1, List<int>{3, 2, 5});
    const int g = model.FindEdge(2, 3);
    const int h = model.FindEdge(3, 4);

    model.SplitFaceCorner(3, 1, 4, Vec3D());

    EXPECT_EQ(model.FindEdge(2, 4), g);
    EXPECT_EQ(model.FindEdge(2, 3), -1);
    EXPECT_EQ(model.FindEdge(3, 4), h);
    EXPECT_TRUE(SameCycle(model.GetFaceVertices(2), {3, 4, 2, 5}));
    EXPECT_EQ(Sorted(model.GetEdgeFaces(h)), (std::vector<int>{2}));
    EXPECT_EQ(model.FindFace(List<int>{3, 4, 2, 5}), 2);
    EXPECT_EQ(Sorted(model.GetVertexFaces(4)), (std::vector<int>{1, 2}));
    EXPECT_EQ(Sorted(model.GetVertexFaces(3)), (std::vector<int>{1, 2}));
}


// --- Sliver split -------------------------------------------------------------------------------

// The flat strip (0,0)-(10,0)-(10,1)-(0,1) as two triangles A (face 1) and B (face 2), read
// forwards or backwards from q0, with a face beside each long side. The strip maps onto its
// parameter square linearly, so every new triangle is flat and linear: its corners are its
// vertices and its centre is their mean.
struct StripCase {
    std::vector<int> faceA;
    std::vector<int> faceB;
    std::vector<std::vector<int>> loops;  // faces 1, 2, 5, 6 (A, B, m + 1, m + 2)
};

class SolidModelSliverFlat : public testing::TestWithParam<StripCase> {};

TEST_P(SolidModelSliverFlat, TwoTrianglesBecomeFourAcrossTheStrip)
{
    const StripCase& c = GetParam();
    std::vector<Vec3D> p = {Vec3D(), Vec3D(0, 0, 0), Vec3D(10, 0, 0), Vec3D(10, 1, 0), Vec3D(0, 1, 0),
                            Vec3D(5, -3, 0), Vec3D(5, 4, 0)};
    SolidModel model;
    const auto add = [&](int id, std::vector<int> v, int regionA, int regionB) {
        const int ids[3] = {v[0], v[1], v[2]};
        const Vec3D corners[3] = {p[v[0]], p[v[1]], p[v[2]]};
        model.AddTriangle(id, 4, regionA, regionB, ids, corners, false);
    };
    add(1, c.faceA, 7, -2);
    add(2, c.faceB, 7, -2);
    add(3, {2, 1, 5}, 7, -2);
    add(4, {4, 3, 6}, 7, -2);
    const int quad[4] = {1, 2, 3, 4};
    int newVertexIds[2] = {0, 0};
    List<int> newFaces{99};

    model.SplitSliver(quad, newVertexIds, newFaces);

    EXPECT_EQ(newVertexIds[0], 7);
    EXPECT_EQ(newVertexIds[1], 8);
    EXPECT_EQ(std::vector<int>(newFaces.begin(), newFaces.end()), (std::vector<int>{1, 6, 2, 5}));
    for (const int v : {7, 8}) EXPECT_EQ(model.vertices.Lookup(v)->flags, 1);
    EXPECT_NEAR((model.GetVertexPoint(7) - Vec3D(5, 0, 0)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((model.GetVertexPoint(8) - Vec3D(5, 1, 0)).Length(), 0.0, 1e-12);
    p.push_back(Vec3D(5, 0, 0));
    p.push_back(Vec3D(5, 1, 0));

    const int ids[4] = {1, 2, 5, 6};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(ids[k]);
        const std::vector<int>& loop = c.loops[k];
        EXPECT_TRUE(SameCycle(model.GetFaceVertices(ids[k]), loop));
        const SolidModel::Face* face = model.faces.Lookup(ids[k]);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->flags, 1);
        EXPECT_EQ(face->regionA, 7);
        EXPECT_EQ(face->regionB, -2);
        KTools::CubicBezSurf surface;
        model.GetFaceSurface(ids[k], surface);
        EXPECT_NEAR((surface.Evaluate(0, 1) - p[loop[0]]).Length(), 0.0, 1e-12);
        EXPECT_NEAR((surface.Evaluate(0, 0) - p[loop[1]]).Length(), 0.0, 1e-12);
        EXPECT_NEAR((surface.Evaluate(1, 0) - p[loop[2]]).Length(), 0.0, 1e-12);
        const Vec3D centre = (p[loop[0]] + p[loop[1]] + p[loop[2]]) * (1.0 / 3.0);
        EXPECT_NEAR((surface.Evaluate(1.0 / 3, 1.0 / 3) - centre).Length(), 0.0, 1e-12);
    }
    // The faces beside the long sides gain the middles through the edge splits.
    EXPECT_TRUE(SameCycle(model.GetFaceVertices(3), {2, 7, 1, 5}));
    EXPECT_TRUE(SameCycle(model.GetFaceVertices(4), {4, 8, 3, 6}));
    EXPECT_EQ(model.faces.Count(), 6);
    EXPECT_GE(model.FindEdge(7, 8), 0);
}

INSTANTIATE_TEST_SUITE_P(
    ReadBothWays, SolidModelSliverFlat,
    testing::Values(
        // A = (q0, q1, q2) read forwards: strip corners (q0, q1, q2, q3).
        StripCase{{1, 2, 3}, {3, 4, 1}, {{1, 7, 8}, {7, 2, 3}, {3, 8, 7}, {8, 4, 1}}},
        // A = (q1, q0, q2) read backwards: strip corners (q1, q0, q3, q2).
        StripCase{{2, 1, 3}, {3, 1, 4}, {{2, 7, 8}, {7, 1, 4}, {4, 8, 7}, {8, 3, 2}}},
        // The other diagonal, q1-q3, read forwards and backwards.
        StripCase{{1, 2, 4}, {3, 4, 2}, {{1, 7, 8}, {7, 2, 3}, {3, 8, 7}, {8, 4, 1}}},
        StripCase{{2, 1, 4}, {3, 2, 4}, {{2, 7, 8}, {7, 1, 4}, {4, 8, 7}, {8, 3, 2}}}));

// A long side holding a vertex already (shape with M) and an extra vertex R on the right short
// side: M is taken as the middle, only q2-q3 is cut, and the right half gets three triangles.
TEST(SolidModelSliver, ExistingMiddleAndExtraShortSideVertex)
{
    SolidModel model;
    model.AddFace(1, 0, 3, 4, List<int>{1, 9, 2, 10, 3});  // q0, M, q1, R, q2
    model.AddFace(2, 0, 3, 4, List<int>{3, 4, 1});
    model.maxFaceId = 2;  // the plain face insertion leaves the counters to its callers
    model.maxVertexId = 10;
    const int quad[4] = {1, 2, 3, 4};
    int newVertexIds[2];
    List<int> newFaces;
    const int m = model.maxFaceId;

    model.SplitSliver(quad, newVertexIds, newFaces);

    EXPECT_EQ(newVertexIds[0], 9);
    EXPECT_EQ(newVertexIds[1], 11);
    EXPECT_EQ(std::vector<int>(newFaces.begin(), newFaces.end()), (std::vector<int>{1, m + 2, 2, m + 1, m + 4}));
    EXPECT_TRUE(SameCycle(model.GetFaceVertices(1), {1, 9, 11}));
    EXPECT_TRUE(SameCycle(model.GetFaceVertices(m + 2), {11, 4, 1}));
    EXPECT_TRUE(SameCycle(model.GetFaceVertices(2), {3, 11, 10}));
    EXPECT_TRUE(SameCycle(model.GetFaceVertices(m + 1), {10, 11, 9}));
    EXPECT_TRUE(SameCycle(model.GetFaceVertices(m + 4), {2, 10, 9}));
    EXPECT_FALSE(model.faces.Contains(m + 3));
    EXPECT_EQ(model.faces.Lookup(m + 4)->regionA, 3);
}

TEST(SolidModelSliver, NoFaceOfTheShapeThrowsAndChangesNothing)
{
    SolidModel model;
    model.AddFace(1, 0, 0, -1, List<int>{1, 2, 3});
    model.AddFace(2, 0, 0, -1, List<int>{3, 5, 4});  // no face runs q2, q3 towards q0 or q1
    const int quad[4] = {1, 2, 3, 4};
    int newVertexIds[2];
    List<int> newFaces{5};
    EXPECT_THROW(model.SplitSliver(quad, newVertexIds, newFaces), SolidModel::TopoUpdateError);
    EXPECT_EQ(model.faces.Count(), 2);
    EXPECT_EQ(model.FindEdge(1, 2) >= 0, true);
    EXPECT_TRUE(SameCycle(model.GetFaceVertices(1), {1, 2, 3}));
    EXPECT_EQ(model.maxVertexId, 0);
    EXPECT_EQ(newFaces.Count(), 0);
}

}  // namespace
}  // namespace Msh3D
