// The solid model's face level: insertion, duplicate detection, indexes and queries; the
// reconstruction options, vertex classes and the trimmed face's side curves.
#include "msh3d/region/solid/solid_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace {

using KTools::List;
using KTools::Vec3D;
using Msh3D::SolidModel;

std::vector<int> Vec(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

// Corner positions come from the ids: the first corner lies on the x axis at a, the second on y at
// b, the third on z at c, so (1, 2, 3) gives (1, 0, 0), (0, 2, 0), (0, 0, 3). The same vertex
// therefore has another position when it stands in another slot; tests built on this helper should
// compare topology, or know which insertion placed the vertex last.
void Triangle(SolidModel& model, int id, int flags, int a, int b, int c, int regionA = 0, int regionB = -1)
{
    const int ids[3] = {a, b, c};
    const Vec3D p[3] = {Vec3D(a, 0, 0), Vec3D(0, b, 0), Vec3D(0, 0, c)};
    model.AddTriangle(id, flags, regionA, regionB, ids, p, false);
}

TEST(SolidModelQueries, LoopFromSignedEdgesAndItsViewFromEachRegion)
{
    // Edges made in the order 3 = (10, 11), 7 = (12, 11), 2 = (12, 10) through earlier faces.
    SolidModel model;
    // Asking for the id of an unknown vertex pair assigns the next one, so row e of the table gets
    // id e. This fixes the edge numbers expected below before any face exists.
    for (int e = 1; e <= 7; ++e) {
        const int pair[7][2] = {{1, 2}, {12, 10}, {10, 11}, {3, 4}, {5, 6}, {7, 8}, {12, 11}};
        EXPECT_EQ(model.GetEdgeId(pair[e - 1][0], pair[e - 1][1]), e);
    }
    // Face 1 uses the edges first and so sets their forward directions. Face 2 runs the same
    // triangle the other way and meets all three against that direction, which gives the signs in
    // -3, -7, -2.
    model.AddFace(1, 0, 0, -1, List<int>{12, 11, 10});  // makes the edges with 12->11, 11->10, 10->12
    model.AddFace(2, 0, 5, 6, List<int>{10, 11, 12});
    const SolidModel::Face* face = model.faces.Lookup(2);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(Vec(face->edges), (std::vector<int>{-3, -7, -2}));
    EXPECT_EQ(Vec(model.GetFaceVertices(2)), (std::vector<int>{10, 11, 12}));
    // The sign of a face id does not turn the loop; only the overload with a region does. Region 5
    // is regionA and sees the stored order, region 6 is regionB and sees it reversed, and a region
    // on neither side gets an empty list.
    EXPECT_EQ(Vec(model.GetFaceVertices(-2)), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(Vec(model.GetFaceVertices(5, 2)), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(Vec(model.GetFaceVertices(6, 2)), (std::vector<int>{12, 11, 10}));
    EXPECT_TRUE(model.GetFaceVertices(7, 2).Count() == 0);
    EXPECT_TRUE(model.GetFaceVertices(99).Count() == 0);

    EXPECT_EQ(model.FindEdge(10, 11), 3);
    EXPECT_EQ(model.FindEdge(11, 10), 3);
    EXPECT_EQ(model.FindEdge(1, 2), -1);  // id given but no face made the edge
    EXPECT_EQ(model.FindEdge(10, 99), -1);
    // The search accepts any rotation but keeps the orientation: 11, 12, 10 is face 2 rotated,
    // while 10, 12, 11 is a rotation of face 1's loop 12, 11, 10.
    EXPECT_EQ(model.FindFace(List<int>{11, 12, 10}), 2);
    EXPECT_EQ(model.FindFace(List<int>{10, 12, 11}), 1);
    EXPECT_EQ(model.FindFace(List<int>{10, 12, 13}), -1);
    // The sign tells how the face runs along the edge, not how the question was put: asking with
    // (11, 10) or with -3 gives the same list. Face 1 was added first yet comes second, so the
    // list is not in insertion order.
    EXPECT_EQ(Vec(model.GetEdgeFaces(11, 10)), (std::vector<int>{-2, 1}));
    EXPECT_EQ(Vec(model.GetEdgeFaces(-3)), (std::vector<int>{-2, 1}));
    EXPECT_EQ(model.MaxGroupedFaceId(), 0);
}

TEST(SolidModelInsertion, DuplicatesRotationsAndReversals)
{
    SolidModel model;
    Triangle(model, 1, 1, 1, 2, 3);
    const int edgesBefore = model.lastEdgeId;
    // A rejected face must leave no trace: the checks after the two throws cover the face and
    // geometry tables, the largest face id, the edge counter and the index by smallest vertex.
    EXPECT_THROW(Triangle(model, 2, 1, 1, 2, 3), SolidModel::TopoFaceError);
    EXPECT_THROW(Triangle(model, 3, 1, 2, 3, 1), SolidModel::TopoFaceError);
    EXPECT_FALSE(model.faces.Contains(2));
    EXPECT_FALSE(model.faceGeometry.Contains(3));
    EXPECT_EQ(model.maxFaceId, 1);
    EXPECT_EQ(model.lastEdgeId, edgesBefore);
    EXPECT_EQ(Vec(model.facesByMinVertex.Lookup(1) ? model.GetVertexFaces(1) : List<int>()), std::vector<int>{1});

    // The loop 1, 3, 2 is the mirror of 1, 2, 3 and counts as a new face. It needs no new edges,
    // so the counter stays at 3.
    Triangle(model, 4, 1, 1, 3, 2);
    EXPECT_EQ(model.lastEdgeId, 3);
    for (int e = 1; e <= 3; ++e) {
        const List<int> uses = model.GetEdgeFaces(e);
        ASSERT_EQ(uses.Count(), 2);
        // Faces 1 and 4 with opposite signs multiply to -4 in either order, so the check does not
        // depend on which of them is listed first.
        EXPECT_EQ(uses[0] * uses[1], -4);  // once forward, once reversed
    }
}

TEST(SolidModelInsertion, FaceReferencesSeedsGroupsAndVertexFlags)
{
    SolidModel model;
    Triangle(model, 5, 1, 1, 2, 3);
    Triangle(model, 6, 1, 1, 3, 4);
    // Face 5 closes with 3 -> 1 and makes that edge; face 6 starts with 1 -> 3 and so refers to it
    // reversed.
    EXPECT_EQ(Vec(model.GetEdgeFaces(1, 3)), (std::vector<int>{-6, 5}));
    ASSERT_TRUE(model.regionSeeds.Contains(0));
    // Both faces border region 0, but only the first one inserted becomes its seed. The outside,
    // -1, gets no seed at all.
    EXPECT_EQ(model.regionSeeds.Lookup(0)->Count(), 1);
    EXPECT_EQ((*model.regionSeeds.Lookup(0))[0], 5);
    EXPECT_FALSE(model.regionSeeds.Contains(-1));
    EXPECT_EQ(Vec(model.GetVertexFaces(1)), (std::vector<int>{5, 6}));
    EXPECT_EQ(model.maxVertexId, 4);
    EXPECT_EQ(model.maxFaceId, 6);
    EXPECT_EQ(model.GetEdgeId(3, 1), model.FindEdge(1, 3));
    // Three edges come from the first triangle and two from the second, 3-4 and 4-1, as 1-3 is
    // shared.
    EXPECT_EQ(model.lastEdgeId, 5);

    // Flags 10 (bit 2) keeps positions and ORs the flags; flags 1 moves the vertices.
    const int ids[3] = {1, 4, 7};
    const Vec3D far[3] = {Vec3D(9, 9, 9), Vec3D(8, 8, 8), Vec3D(7, 7, 7)};
    // Vertex 1 had flags 1, and 1 | 10 is 11. Vertex 7 is new, so it takes its given position even
    // under flags that keep the positions of existing vertices. The last argument puts the face
    // into a new group, number 0.
    model.AddTriangle(7, 10, 0, -1, ids, far, true);
    EXPECT_EQ(model.GetVertexPoint(1), Vec3D(1, 0, 0));
    EXPECT_EQ(model.vertices.Lookup(1)->flags, 11);
    EXPECT_EQ(model.GetVertexPoint(7), Vec3D(7, 7, 7));
    const int ids2[3] = {1, 7, 8};
    model.AddTriangle(8, 1, 0, -1, ids2, far, false);
    EXPECT_EQ(model.GetVertexPoint(1), Vec3D(9, 9, 9));

    ASSERT_EQ(model.faceGroups.Count(), 1);
    EXPECT_EQ(*model.faceGroupOfFace.Lookup(7), 0);
    // Face 7 is in the group already and must not be listed twice. Adding face 8 extends the face
    // list but leaves the corners at those of face 7.
    model.AddFaceToGroup(0, 7);
    model.AddFaceToGroup(0, 8);
    EXPECT_EQ(Vec(model.faceGroups.Lookup(0)->faces), (std::vector<int>{7, 8}));
    EXPECT_EQ(Vec(model.faceGroups.Lookup(0)->corners), (std::vector<int>{1, 4, 7}));
    EXPECT_EQ(model.MaxGroupedFaceId(), 8);

    // The marks of a vertex accumulate: after the three calls all of the three lowest bits are
    // set, giving 7.
    model.MarkVertex(3, false);
    model.MarkVertex(3, true);
    model.MarkVertexSpecial(3);
    EXPECT_EQ(*model.vertexMarks.Lookup(3), 7);
}

TEST(SolidModelInsertion, DegenerateTriangleGetsZeroNormal)
{
    SolidModel model;
    const int ids[3] = {1, 2, 3};
    const Vec3D p[3] = {Vec3D(0, 0, 0), Vec3D(1, 1, 1), Vec3D(2, 2, 2)};
    model.AddTriangle(1, 1, 0, -1, ids, p, false);
    // The three points are collinear, so their cross product has no length to divide by. The
    // normal must then be the plain zero vector, compared exactly here, and not a NaN.
    EXPECT_EQ(model.FaceNormal(1), Vec3D(0, 0, 0));
    const Vec3D q[3] = {Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0)};
    const int ids2[3] = {4, 5, 6};
    model.AddTriangle(2, 1, 0, -1, ids2, q, false);
    // (q2 - q1) x (q0 - q1) = x-axis cross y-axis = +z.
    const Vec3D n = model.FaceNormal(2);
    EXPECT_NEAR(n.z, 1.0, 1e-12);
}

TEST(SolidModelGeometry, SidesAndFramesOfABezierTriangle)
{
    SolidModel model;
    const int ids[3] = {1, 2, 3};
    // Vertex 0 at (u, v) = (0, 1), 1 at (0, 0), 2 at (1, 0) of a flat triangle in z = 0.
    const Vec3D p[3] = {Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0)};
    model.AddTriangle(1, 1, 0, -1, ids, p, false);
    const Msh3D::TrimmedFace* g = model.FindFaceGeometry(1);
    ASSERT_NE(g, nullptr);
    // The geometry lookup wants the positive id, whereas the vertex query on the next line also
    // accepts the negated one.
    EXPECT_EQ(model.FindFaceGeometry(-1), nullptr);
    EXPECT_EQ(Vec(model.GetFaceGeometryVertices(-1)), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(g->cornerIds[2], 3);
    EXPECT_EQ(Vec(g->edgeTags), (std::vector<int>{-1, -1, -1}));
    ASSERT_EQ(g->triangles.Count(), 1);
    EXPECT_EQ(g->triangles[0], (KTools::UTriple<int>{0, 1, 2}));
    // A side is found only in the direction of the face's loop: 2 -> 3 is a side, 3 -> 2 is not.
    // An unknown face also gives a null pointer, so callers must test the result.
    EXPECT_NE(model.GetFaceSideCurve(1, 2, 3), nullptr);
    EXPECT_EQ(model.GetFaceSideCurve(1, 3, 2), nullptr);
    EXPECT_EQ(model.GetFaceSideCurve(9, 2, 3), nullptr);

    // Side 2 -> 3 runs from the origin along +x: tangent +x, left of travel (normal +z) is +y.
    const KTools::UPair<Vec3D> frame = model.EvalFaceSideFrame(1, 2, 3, 0.5);
    EXPECT_NEAR((frame.first - Vec3D(1, 0, 0)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((frame.second - Vec3D(0, 1, 0)).Length(), 0.0, 1e-12);
    const KTools::UPair<Vec3D> none = model.EvalFaceSideFrame(4, 2, 3, 0.5);
    EXPECT_EQ(none.first, Vec3D());

    // Space curves through the flat surface: the 11 samples already lie on it.
    Msh3D::TrimmedFace copy = *g;
    copy.BuildEdgeCurves(1e-6);
    ASSERT_EQ(copy.edgeCurves.Count(), 3);
    // Eleven samples are joined by ten spans. Curve 1 belongs to side 2 -> 3, whose middle is
    // (0.5, 0, 0), and curve 0 starts at vertex 0, at (0, 1, 0).
    EXPECT_EQ(copy.edgeCurves[1].spline.SpanCount(), 10);
    EXPECT_NEAR((copy.edgeCurves[1].Evaluate(0.5) - Vec3D(0.5, 0, 0)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((copy.edgeCurves[0].Evaluate(0.0) - Vec3D(0, 1, 0)).Length(), 0.0, 1e-12);
}

TEST(SolidModelInsertion, VertexPositionsFromEdgeCurvesAndInnerLoop)
{
    SolidModel model;
    const Vec3D p[3] = {Vec3D(0, 4, 0), Vec3D(0, 0, 0), Vec3D(4, 0, 0)};
    const Vec3D n[3] = {Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
    const KTools::CubicBezSurf surface(p, n);
    List<KTools::BSpline3D> sides;
    // The side curves live in the parameter plane, with x as u and y as v, and run (0, 1) -> (0,
    // 0) -> (1, 0) -> (0, 1), matching the order of the surface's corners.
    sides.Append(KTools::BSpline3D(List<Vec3D>{Vec3D(0, 1, 0), Vec3D(0, 0, 0)}, false));
    sides.Append(KTools::BSpline3D(List<Vec3D>{Vec3D(0, 0, 0), Vec3D(1, 0, 0)}, false));
    sides.Append(KTools::BSpline3D(List<Vec3D>{Vec3D(1, 0, 0), Vec3D(0, 1, 0)}, false));
    Msh3D::TrimmedFace face(3, surface, List<int>{1, 2, 3}, sides, 1, 2);
    face.innerVertexIds = {20, 21, 22};
    face.innerParams = {KTools::Vec2D(0.25, 0.25), KTools::Vec2D(0.5, 0.25), KTools::Vec2D(0.25, 0.5)};
    model.AddTrimmedFace(3, 1, face);
    // The surface maps (u, v) to (4u, 4v, 0), so vertex 21 with parameters (0.5, 0.25) lands at
    // (2, 1, 0).
    EXPECT_NEAR((model.GetVertexPoint(21) - Vec3D(2, 1, 0)).Length(), 0.0, 1e-12);
    EXPECT_EQ(model.maxVertexId, 3);  // inner vertices do not raise it
    EXPECT_EQ(Vec(model.GetFaceVertices(3)), (std::vector<int>{1, 2, 3, 20, 21, 22}));
    EXPECT_EQ(*model.regionSeeds.Lookup(2)->begin(), 3);

    const Vec3D bez[4] = {Vec3D(5, 5, 5), Vec3D(6, 5, 5), Vec3D(7, 5, 5), Vec3D(8, 5, 5)};
    List<Msh3D::CartEdge> curves;
    for (int i = 0; i < 3; ++i) curves.Append(Msh3D::CartEdge(bez));
    Msh3D::TrimmedFace withCurves(4, surface, List<int>{7, 8, 9}, sides, 1, -1, curves);
    model.AddTrimmedFace(4, 1, withCurves);
    // Given space curves win over the surface: vertex 8 starts side 1, which the surface would put
    // at the origin, but the curve begins at (5, 5, 5).
    EXPECT_EQ(model.GetVertexPoint(8), Vec3D(5, 5, 5));
}

// A set-of-cycles oracle: a loop is present when one of its rotations was added.
TEST(SolidModelInsertion, RandomTrianglesAgainstACycleOracle)
{
    // The seed fixes the engine's sequence, but the distribution's mapping may differ between
    // standard libraries, so no check may depend on particular triples.
    std::mt19937 random(33);
    std::uniform_int_distribution<int> vertex(1, 12);
    SolidModel model;
    std::set<std::vector<int>> present;  // each added loop in its canonical rotation
    // Rotating the smallest id to the front makes rotations equal and keeps mirrored loops apart:
    // 3, 1, 2 becomes 1, 2, 3, while 3, 2, 1 becomes 1, 3, 2.
    const auto canonical = [](std::vector<int> loop) {
        std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
        return loop;
    };
    int nextId = 1;
    for (int trial = 0; trial < 1000; ++trial) {
        std::vector<int> t = {vertex(random), vertex(random), vertex(random)};
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) continue;
        // next_permutation reaches all six orders only from the sorted one. They form two cycles
        // of three, so a fresh triple gives two insertions and four rejections.
        std::sort(t.begin(), t.end());
        do {
            const std::vector<int> key = canonical(t);
            const int expected = present.count(key) != 0 ? model.FindFace(List<int>{key[0], key[1], key[2]}) : -1;
            EXPECT_EQ(model.FindFace(List<int>{t[0], t[1], t[2]}), expected);
            const int faceCount = model.faces.Count();
            const int edgeCount = model.edges.Count();
            const int id = nextId++;
            if (present.count(key) != 0) {
                // Without this check, two searches that both fail with -1 would agree and hide a
                // lost face.
                EXPECT_GE(expected, 1);
                EXPECT_THROW(Triangle(model, id, 1, t[0], t[1], t[2]), SolidModel::TopoFaceError);
                EXPECT_EQ(model.faces.Count(), faceCount);
                EXPECT_EQ(model.edges.Count(), edgeCount);
            } else {
                Triangle(model, id, 1, t[0], t[1], t[2]);
                present.insert(key);
                EXPECT_EQ(model.FindFace(List<int>{t[1], t[2], t[0]}), id);
            }
        } while (std::next_permutation(t.begin(), t.end()));
    }
    EXPECT_EQ(model.faces.Count(), static_cast<int>(present.size()));
    // Every edge's references match the loops that use it.
    int uses = 0;
    for (auto it = model.edges.Begin(); it.Valid(); it.Next()) uses += model.GetEdgeFaces(it.Key()).Count();
    // Each triangle refers to three edges, once each, so a reference left behind by a rejected
    // insertion would break the sum.
    EXPECT_EQ(uses, 3 * model.faces.Count());
}

TEST(ReconOptions, DefaultsUseTheElevenDecimalPi)
{
    const Msh3D::TopoReconOptions o;
    const double pi = 3.14159265359;
    // The cosines are compared exactly, so both the shortened pi and the order of operations
    // matter. The angles reduce to 30, 60 and 40 degrees, the supplements of 150, 120 and 140.
    EXPECT_EQ(o.featureCos, std::cos(pi - 150.0 * pi / 180.0));
    EXPECT_EQ(o.sharpCos, std::cos(pi - 120.0 * pi / 180.0));
    EXPECT_EQ(o.featureMarginCos, std::cos(pi - 140.0 * pi / 180.0));
    EXPECT_NE(o.sharpCos, 0.5);  // not the cosine of the full double pi
    Msh3D::TopoReconOptions changed;
    changed.SetFeatureAngle(160.0);
    // The margin lies 10 degrees below the feature angle: with 160 it falls on 150, the default
    // feature angle, and so yields the same cosine.
    EXPECT_EQ(changed.featureMarginCos, o.featureCos);
}

TEST(VertexClassesTable, ClassesRemapAndKeepOldMembers)
{
    Msh3D::VertexClasses classes;
    EXPECT_EQ(classes.GetClass(5).Count(), 0);
    classes.AddClass(5, List<int>{9, 12});
    for (const int v : {5, 9, 12}) {
        const KTools::SmallSet<int, 2> c = classes.GetClass(v);
        EXPECT_EQ(std::vector<int>(c.begin(), c.end()), (std::vector<int>{5, 9, 12}));
    }
    // Vertex 9 now maps to the new class, but the old class keeps it as a member. The relation is
    // thus not symmetric: the class of 5 contains 9, while that of 9 lacks 5.
    classes.AddClass(9, List<int>{20});
    const KTools::SmallSet<int, 2> nine = classes.GetClass(9);
    const KTools::SmallSet<int, 2> five = classes.GetClass(5);
    EXPECT_EQ(std::vector<int>(nine.begin(), nine.end()), (std::vector<int>{9, 20}));
    EXPECT_EQ(std::vector<int>(five.begin(), five.end()), (std::vector<int>{5, 9, 12}));
    // An empty list still makes a class holding just its key. Two classes plus five make seven,
    // and the last has index 6.
    for (int i = 0; i < 5; ++i) classes.AddClass(100 + i, List<int>());
    EXPECT_EQ(classes.ClassCount(), 7);
    EXPECT_EQ(*classes.classOf.Lookup(104), 6);
}

TEST(SolidModelTopoLevel, TwinsAndTwinsOnAFace)
{
    SolidModel model;
    SolidModel::TopoEdge edge;
    edge.id = 1;
    edge.twins.Append({-2, 0, 5});
    edge.twins.Append({3, 1, -1});
    edge.spline = std::make_unique<KTools::BSpline3D>();
    model.topoEdges.Insert(1, edge);
    SolidModel::TopoFace face;
    face.id = 5;
    face.loops.Append(List<int>{2, 4, -2});
    model.topoFaces.Insert(5, face);
    EXPECT_EQ(Vec(model.GetTopoEdgeTwins(1)), (std::vector<int>{-2, 3}));
    // Edge 2 occurs twice in the loop, as 2 and as -2, and each occurrence gives one entry that
    // carries the twin's own sign. Twin 3 is not on the face and drops out.
    EXPECT_EQ(Vec(model.GetTopoEdgeTwinsOnFace(1, 5)), (std::vector<int>{-2, -2}));
    EXPECT_TRUE(model.GetTopoEdgeTwins(9).Count() == 0);
    EXPECT_TRUE(model.GetTopoEdgeTwinsOnFace(1, 9).Count() == 0);
    // Copies own their spline.
    const SolidModel::TopoEdge copy = *model.topoEdges.Lookup(1);
    EXPECT_NE(copy.spline.get(), model.topoEdges.Lookup(1)->spline.get());
}

}  // namespace
