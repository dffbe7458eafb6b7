// The triangulated copy and the bookkeeping around it: ids, regions, groups and marks carried
// over, trimmed faces split into flat triangles that tile them, and group and index maintenance.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {
namespace {

using KTools::BSpline3D;
using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec2D;
using KTools::Vec3D;

// Copies a list into a std::vector, so that loops can be compared with EXPECT_EQ against a braced
// vector and both sides are printed on failure.
std::vector<int> Std(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

void Triangle(SolidModel& model, int id, int regionA, int regionB, int a, int b, int c, const Vec3D& pa,
              const Vec3D& pb, const Vec3D& pc, bool ownGroup)
{
    // Corner ids and points are matched by position. With ownGroup the face enters
    // faceGroupOfFace, which is what lets TriangulatedCopy keep its id.
    const int ids[3] = {a, b, c};
    const Vec3D p[3] = {pa, pb, pc};
    model.AddTriangle(id, 1, regionA, regionB, ids, p, ownGroup);
}

// A tetrahedron of four grouped plain triangles, ids 3, 5, 8, 9; vertex 2 flagged and marked.
void GroupedTetrahedron(SolidModel& model)
{
    // p[i] is the point of vertex i + 1, so face 3 with the loop 1, 3, 2 takes p[0], p[2], p[1].
    const Vec3D p[4] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, 1)};
    Triangle(model, 3, 0, -1, 1, 3, 2, p[0], p[2], p[1], true);
    Triangle(model, 5, 0, -1, 1, 2, 4, p[0], p[1], p[3], true);
    Triangle(model, 8, 0, -1, 1, 4, 3, p[0], p[3], p[2], true);
    // This loop runs its three sides in the same direction as the neighbouring faces do, so it is
    // wound the other way round. Region 0 therefore sits on its B side here and on the A side of
    // the other three.
    Triangle(model, 9, 2, 0, 2, 4, 3, p[1], p[3], p[2], true);
    model.vertices.Lookup(2)->flags |= 16;
    // The flag lives in the vertex record and the mark in vertexMarks. TriangulatedCopy carries
    // the two over by separate steps, so the fixture sets both.
    model.MarkVertex(2, true);
}

TEST(TriangulatedCopy, GroupedPlainTrianglesKeepIdsRegionsGroupsAndMarks)
{
    SolidModel model;
    GroupedTetrahedron(model);
    // Set after the face was added, so the copy can only get this bit from the source face's
    // record.
    model.faces.Lookup(9)->flags |= 32;
    const int maxBefore = model.maxFaceId;
    const std::unique_ptr<SolidModel> copy = model.TriangulatedCopy();
    // All four faces are grouped, so none draws a new number: the counter starts at 9 + 1 = 10 and
    // maxFaceId is written back as 10 - 1 = 9.
    EXPECT_EQ(model.maxFaceId, maxBefore);
    ASSERT_EQ(copy->faces.Count(), 4);
    for (auto it = model.faces.Begin(); it.Valid(); it.Next()) {
        const SolidModel::Face* face = copy->faces.Lookup(it.Key());
        ASSERT_NE(face, nullptr) << "face " << it.Key();
        EXPECT_EQ(face->regionA, it.Value().regionA);
        EXPECT_EQ(face->regionB, it.Value().regionB);
        // Masked with the source flags: the copy may carry further bits, but may not lose one.
        EXPECT_EQ(face->flags & it.Value().flags, it.Value().flags);
        EXPECT_EQ(Std(copy->GetFaceVertices(it.Key())), Std(model.GetFaceVertices(it.Key())));
        EXPECT_EQ(*copy->faceGroupOfFace.Lookup(it.Key()), *model.faceGroupOfFace.Lookup(it.Key()));
        // The same Bezier triangle.
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(copy->faceGeometry.Lookup(it.Key())->surface.Evaluate(0.1 * k, 0.05 * k).x,
                      model.faceGeometry.Lookup(it.Key())->surface.Evaluate(0.1 * k, 0.05 * k).x);
    }
    EXPECT_EQ(copy->faceGroups.Count(), model.faceGroups.Count());
    EXPECT_EQ(copy->vertices.Lookup(2)->flags & 16, 16);
    // MarkVertex(2, true) left the value 2 in vertexMarks, and the table is copied whole.
    EXPECT_EQ(*copy->vertexMarks.Lookup(2), 2);
    for (int v = 1; v <= 4; ++v) EXPECT_EQ(copy->GetVertexPoint(v), model.GetVertexPoint(v));
}

TEST(TriangulatedCopy, UngroupedPlainTriangleTakesTheNextId)
{
    SolidModel model;
    Triangle(model, 4, 0, -1, 1, 2, 3, Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), false);
    Triangle(model, 7, 0, -1, 1, 3, 4, Vec3D(0, 0, 0), Vec3D(0, 1, 0), Vec3D(-1, 0, 0), true);
    const std::unique_ptr<SolidModel> copy = model.TriangulatedCopy();
    // The counter starts at 7 + 1 = 8. Face 4 has no group and takes 8, while face 7 keeps its id.
    // Only one face draws a number, so the walking order of the table does not matter.
    EXPECT_EQ(model.maxFaceId, 8);
    EXPECT_TRUE(copy->HasFace(7));
    EXPECT_TRUE(copy->HasFace(8));
    EXPECT_FALSE(copy->HasFace(4));
    EXPECT_EQ(Std(copy->GetFaceVertices(8)), (std::vector<int>{1, 2, 3}));
}

// Two unit squares side by side in z = 0 as trimmed faces on one flat Bezier triangle, (x, y)
// = (-1, -1) + 4 (u, v), sharing the side 2-5.
TrimmedFace FlatSquare(int faceId, const List<int>& loop, const List<Vec3D>& points)
{
    // The second corner is the parameter origin, the third lies at u = 1 and the first at v = 1,
    // which gives the mapping stated above.
    const Vec3D corners[3] = {Vec3D(-1, 3, 0), Vec3D(-1, -1, 0), Vec3D(3, -1, 0)};
    const Vec3D normals[3] = {Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
    const KTools::CubicBezSurf surface(corners, normals);
    List<Vec2D> params;
    // The inverse of that mapping: (1, 1) becomes (0.5, 0.5). The far corner (2, 1) becomes (0.75,
    // 0.5), which lies beyond the side u + v = 1, so the squares are not confined to the corner
    // triangle.
    for (const Vec3D& p : points) params.Append(Vec2D((p.x + 1.0) / 4.0, (p.y + 1.0) / 4.0));
    List<BSpline3D> sides;
    for (int i = 0; i < 4; ++i) {
        // Each trim curve is the straight segment between two neighbouring corners in parameter
        // space, with the third coordinate 0. The remainder closes the loop from corner 3 back to
        // corner 0.
        const Vec2D& a = params[i];
        const Vec2D& b = params[(i + 1) % 4];
        sides.Append(BSpline3D(List<Vec3D>{Vec3D(a.x, a.y, 0), Vec3D(b.x, b.y, 0)}, false));
    }
    // Four boundary vertices make IsPlainTriangle fail, so the copy has to subdivide the face. The
    // regions are 4 in front and -1 behind.
    return TrimmedFace(faceId, surface, List<int>{loop[0], loop[1], loop[2]}, loop, sides, params,
                       List<int>{-1, -1, -1, -1}, 4, -1, List<CartEdge>{});
}

TEST(TriangulatedCopy, TrimmedSquaresBecomeFlatTrianglesThatTileThem)
{
    SolidModel model;
    // p[i] is again the point of vertex i + 1. Square 10 runs the common side from 2 to 5 and
    // square 11 runs it from 5 to 2.
    const Vec3D p[6] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(2, 0, 0), Vec3D(0, 1, 0), Vec3D(1, 1, 0), Vec3D(2, 1, 0)};
    model.AddTrimmedFace(10, 0, FlatSquare(10, List<int>{1, 2, 5, 4}, List<Vec3D>{p[0], p[1], p[4], p[3]}));
    model.AddTrimmedFace(11, 0, FlatSquare(11, List<int>{2, 3, 6, 5}, List<Vec3D>{p[1], p[2], p[5], p[4]}));
    // The group does not save the id of face 10: only a plain triangle keeps its number, and a
    // subdivided face hands out new ones.
    model.faceGroupOfFace.Insert(10, 0);
    const std::unique_ptr<SolidModel> copy = model.TriangulatedCopy();
    ASSERT_EQ(copy->faces.Count(), 4);
    // The largest source id is 11, so the two triangles of each square take 12 to 15 and the
    // counter ends at 16.
    EXPECT_EQ(model.maxFaceId, 15);
    double area = 0.0;
    for (auto it = copy->faces.Begin(); it.Valid(); it.Next()) {
        EXPECT_GE(it.Key(), 12);
        EXPECT_LE(it.Key(), 15);
        EXPECT_EQ(it.Value().regionA, 4);
        EXPECT_EQ(it.Value().regionB, -1);
        const List<int> loop = copy->GetFaceVertices(it.Key());
        ASSERT_EQ(loop.Count(), 3);
        const Vec3D a = copy->GetVertexPoint(loop[0]);
        const Vec3D b = copy->GetVertexPoint(loop[1]);
        const Vec3D c = copy->GetVertexPoint(loop[2]);
        // Half the length of the cross product is the triangle's area. The two unit squares must
        // add up to 2.
        area += 0.5 * (b - a).Cross(c - a).Length();
        // Every new face is a flat Bezier triangle of the plane z = 0 within its square.
        const TrimmedFace* geometry = copy->faceGeometry.Lookup(it.Key());
        ASSERT_NE(geometry, nullptr);
        // Fifteen parameter points with u + v at most 1, the corners and sides of the triangle
        // among them.
        for (int i = 0; i <= 4; ++i) {
            for (int j = 0; i + j <= 4; ++j) {
                const Vec3D q = geometry->surface.Evaluate(0.25 * i, 0.25 * j);
                EXPECT_NEAR(q.z, 0.0, 1e-12);
                EXPECT_GE(q.x, -1e-12);
                EXPECT_LE(q.x, 2.0 + 1e-12);
                EXPECT_GE(q.y, -1e-12);
                EXPECT_LE(q.y, 1.0 + 1e-12);
            }
        }
    }
    EXPECT_NEAR(area, 2.0, 1e-12);
    // Watertight: the six outer sides have one use, the shared side and the two diagonals two.
    int single = 0;
    int twice = 0;
    for (auto it = copy->edges.Begin(); it.Valid(); it.Next()) {
        const int uses = copy->GetEdgeFaces(it.Key()).Count();
        single += uses == 1 ? 1 : 0;
        twice += uses == 2 ? 1 : 0;
    }
    // Four triangles have twelve sides, and 6 * 1 + 3 * 2 = 12 accounts for all of them. If the
    // side 2-5 were not shared, there would be eight single edges and two double ones.
    EXPECT_EQ(single, 6);
    EXPECT_EQ(twice, 3);
    // The group table came across unchanged; the split face's own id is gone from the copy.
    EXPECT_EQ(*copy->faceGroupOfFace.Lookup(10), 0);
}

// --- Bookkeeping -------------------------------------------------------------------------------

TEST(SolidModelBookkeeping, RebuildEdgeIdsKeepsTheLastEdgeOfAPair)
{
    SolidModel model;
    Triangle(model, 1, 0, -1, 1, 2, 3, Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), false);
    const int e12 = model.FindEdge(1, 2);
    // A twin of edge 1-2 entered after it, as edge splitting at open faces leaves them.
    SolidModel::Edge twin;
    // The ends are entered in reverse order, so the twin only falls on the same key if
    // RebuildEdgeIds sorts them.
    twin.first = 2;
    twin.second = 1;
    // Written straight into the edge table, so edgeIds learns of it only through the rebuild.
    model.edges.Insert(99, twin);
    model.edgeIds.Clear();
    model.RebuildEdgeIds();
    // Four edges but three vertex pairs: the twin shares the key {1, 2} with the first edge.
    EXPECT_EQ(model.edgeIds.Count(), 3);
    EXPECT_EQ(model.FindEdge(1, 2), 99);
    EXPECT_EQ(model.FindEdge(2, 3), model.FindEdge(3, 2));
    EXPECT_NE(model.FindEdge(1, 3), -1);
    // Shows that 99 really replaced another id, rather than being the number the triangle's own
    // edge had from the start.
    EXPECT_NE(e12, 99);
}

TEST(SolidModelBookkeeping, ImportFaceGroupsNumbersAboveTheGroupedFaces)
{
    SolidModel model;
    // The face ids 40 and 12 lie far above the group ids 0 and 1, so here the faces decide where
    // the new numbers start.
    model.faceGroupOfFace.Insert(40, 0);
    model.faceGroupOfFace.Insert(12, 1);
    model.faceGroups.Insert(0, SolidModel::FaceGroup{List<int>{40}, List<int>{1, 2, 3}});
    model.faceGroups.Insert(1, SolidModel::FaceGroup{List<int>{12}, List<int>{4, 5, 6}});
    Dict<int, int> otherOfFace;
    otherOfFace.Insert(100, 7);
    otherOfFace.Insert(101, 3);
    otherOfFace.Insert(102, 7);
    Dict<int, SolidModel::FaceGroup> otherGroups;
    otherGroups.Insert(7, SolidModel::FaceGroup{List<int>{100, 102}, List<int>{7, 8, 9}});
    otherGroups.Insert(3, SolidModel::FaceGroup{List<int>{101}, List<int>{10, 11, 12}});
    // The order of first appearance is the other table's walking order.
    List<int> firstSeen;
    for (auto it = otherOfFace.Begin(); it.Valid(); it.Next()) {
        bool seen = false;
        for (const int g : firstSeen) seen = seen || g == it.Value();
        if (!seen) firstSeen.Append(it.Value());
    }
    model.ImportFaceGroups(otherOfFace, otherGroups);
    // Numbering starts at the largest of 40 + 1, 12 + 1, 0 + 1 and 1 + 1, which is 41. The group
    // met first gets 41 and the other 42.
    const int id7 = firstSeen[0] == 7 ? 41 : 42;
    const int id3 = firstSeen[0] == 7 ? 42 : 41;
    EXPECT_EQ(*model.faceGroupOfFace.Lookup(100), id7);
    EXPECT_EQ(*model.faceGroupOfFace.Lookup(102), id7);
    EXPECT_EQ(*model.faceGroupOfFace.Lookup(101), id3);
    // The records must follow the same renumbering as the faces, with their face and corner lists
    // unchanged.
    EXPECT_EQ(Std(model.faceGroups.Lookup(id7)->corners), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(Std(model.faceGroups.Lookup(id3)->faces), (std::vector<int>{101}));
    EXPECT_EQ(Std(model.faceGroups.Lookup(0)->faces), (std::vector<int>{40}));
}

TEST(SolidModelBookkeeping, ImportFaceGroupsNeverOverwritesAGroupNumberedPastItsFaces)
{
    // Group 9 holds face 2: numbering from the largest face id alone would hand out 3 ... 9.
    SolidModel model;
    model.faceGroupOfFace.Insert(2, 9);
    model.faceGroups.Insert(9, SolidModel::FaceGroup{List<int>{2}, List<int>{1, 2, 3}});
    Dict<int, int> otherOfFace;
    Dict<int, SolidModel::FaceGroup> otherGroups;
    for (int g = 0; g < 8; ++g) {
        otherOfFace.Insert(100 + g, g);
        otherGroups.Insert(g, SolidModel::FaceGroup{List<int>{100 + g}, List<int>{}});
    }
    // The start is the larger of 2 + 1 and 9 + 1, so the eight imported groups take 10 to 17.
    model.ImportFaceGroups(otherOfFace, otherGroups);
    EXPECT_EQ(Std(model.faceGroups.Lookup(9)->faces), (std::vector<int>{2}));
    EXPECT_EQ(*model.faceGroupOfFace.Lookup(2), 9);
    // The old group and eight new ones. A smaller count would mean that two groups had landed on
    // one id.
    EXPECT_EQ(model.faceGroups.Count(), 9);
    for (int g = 0; g < 8; ++g) EXPECT_GE(*model.faceGroupOfFace.Lookup(100 + g), 10);
    // One past the last id handed out, 17, so that a later RegroupFaces does not reuse one.
    EXPECT_GE(model.nextGroupId, 18);
}

TEST(SolidModelBookkeeping, ReplaceFaceInGroupHandsTheGroupOn)
{
    SolidModel model;
    model.faceGroupOfFace.Insert(5, 2);
    model.faceGroupOfFace.Insert(6, 2);
    model.faceGroups.Insert(2, SolidModel::FaceGroup{List<int>{5, 6}, List<int>{1, 2, 3}});
    model.ReplaceFaceInGroup(8, List<int>{20});  // no group: nothing happens
    EXPECT_FALSE(model.faceGroupOfFace.Contains(20));
    model.ReplaceFaceInGroup(5, List<int>{20, 21});
    // Face 5 is taken out where it stood and the new faces go to the end, so face 6 moves up to
    // the front.
    EXPECT_EQ(Std(model.faceGroups.Lookup(2)->faces), (std::vector<int>{6, 20, 21}));
    EXPECT_FALSE(model.faceGroupOfFace.Contains(5));
    EXPECT_EQ(*model.faceGroupOfFace.Lookup(21), 2);
    // An empty replacement just takes the face out of its group. The group itself stays.
    model.ReplaceFaceInGroup(6, List<int>{});
    EXPECT_EQ(Std(model.faceGroups.Lookup(2)->faces), (std::vector<int>{20, 21}));
    EXPECT_FALSE(model.faceGroupOfFace.Contains(6));
}

TEST(SolidModelBookkeeping, MergeVertexMarksOrsIntoExistingMarks)
{
    SolidModel model;
    model.vertexMarks.Insert(7, 1);
    Dict<int, int> other;
    other.Insert(7, 2);
    other.Insert(8, 2);
    model.MergeVertexMarks(other);
    // The bits are joined, 1 | 2 = 3. Vertex 8 had no mark, so it takes the other table's value as
    // it is.
    EXPECT_EQ(*model.vertexMarks.Lookup(7), 3);
    EXPECT_EQ(*model.vertexMarks.Lookup(8), 2);
}

TEST(SolidModelBookkeeping, IndexFaceByMinVertexEntersTheFirstPositionOfTheSmallest)
{
    SolidModel model;
    // The smallest vertex, 5, stands at positions 1 and 3 of the loop. The index must name the
    // first of them.
    model.AddFace(3, 0, 0, -1, List<int>{12, 5, 9, 5});
    model.UnindexFaceByMinVertex(3);
    // Taking out the last entry also removes the key, so no empty list is left behind.
    EXPECT_FALSE(model.facesByMinVertex.Contains(5));
    model.IndexFaceByMinVertex(3);
    const List<UPair<int>>* entries = model.facesByMinVertex.Lookup(5);
    ASSERT_NE(entries, nullptr);
    ASSERT_EQ(entries->Count(), 1);
    // An entry holds the face id first and the position of the smallest vertex in its loop second.
    EXPECT_EQ((*entries)[0].first, 3);
    EXPECT_EQ((*entries)[0].second, 1);
    // Nothing is removed: a second call adds a second entry.
    model.IndexFaceByMinVertex(3);
    EXPECT_EQ(model.facesByMinVertex.Lookup(5)->Count(), 2);
}

}  // namespace
}  // namespace Msh3D
