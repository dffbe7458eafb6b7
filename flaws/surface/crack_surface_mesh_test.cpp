/*
 * Checks a crack surface mesh through the tables it exposes and the flaw it turns back into. The
 * tests build a flaw from points and corner triples or from the parametric catalogue, construct a
 * CrackSurfaceMesh on it and compare faces, edges, uses and boundary queries with values that
 * follow by hand from the geometry. Ids matter throughout: faces and edges are counted up from 1,
 * and a side or use carries a sign for its running direction. Round trips go through
 * ToFlawGeometry and are judged by ExpectSameFlaw, which ignores the order of patches and fronts
 * but not their orientation.
 */
#include "flaws/surface/crack_surface_mesh.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <array>
#include <map>

#include "testsupport/flaws/crack_surface_mesh_testing.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"

using FlawTesting::FlatPatch;
using KTools::CubicBezSurf;
using KTools::List;
using KTools::UPair;
using KTools::Vec2D;
using KTools::Vec3D;

using namespace CrackMeshTesting;

namespace {

// Makes an order-free key for a face: corners 3, 1, 2 and 2, 3, 1 both give 1, 2, 3. The
// orientation is lost, so a caller that cares must compare the corners themselves as well.
std::vector<int> SortedCorners(int a, int b, int c)
{
    std::vector<int> v{a, b, c};
    std::sort(v.begin(), v.end());
    return v;
}

// Compares the ten control points bit for bit, with no tolerance; unlike ==, this tells 0.0 from
// -0.0. Each coordinate is compared on its own, so padding inside Vec3D could not matter.
bool SamePoints(const CubicBezSurf& a, const CubicBezSurf& b)
{
    for (int i = 0; i < 10; ++i) {
        const Vec3D& p = a.ControlPoint(i);
        const Vec3D& q = b.ControlPoint(i);
        if (std::memcmp(&p.x, &q.x, sizeof(double)) != 0 || std::memcmp(&p.y, &q.y, sizeof(double)) != 0 ||
            std::memcmp(&p.z, &q.z, sizeof(double)) != 0)
            return false;
    }
    return true;
}

// A closed front (last id repeats the first) without its repeat, rotated to start at its least id.
std::vector<int> Canonical(const List<int>& ids)
{
    std::vector<int> v(ids.begin(), ids.end());
    // The size check keeps a single id, whose front and back are the same element, from being
    // popped to nothing. A loop 3, 4, 1, 2, 3 becomes 1, 2, 3, 4; an open front passes through
    // unchanged, so its direction still counts.
    if (v.size() > 1 && v.front() == v.back()) {
        v.pop_back();
        std::rotate(v.begin(), std::min_element(v.begin(), v.end()), v.end());
    }
    return v;
}

// Patches are matched by their corner ids, so their order is free, but each must start at the same
// corner and run the same way. A failed ASSERT leaves only this helper; the calling test goes on.
void ExpectSameFlaw(const FlawGeometry& expected, const FlawGeometry& got)
{
    ASSERT_EQ(got.patches.Count(), expected.patches.Count());
    std::map<std::vector<int>, const FlawGeometry::Patch*> byCorners;
    for (const auto& p : got.patches) byCorners[SortedCorners(p.vertex0, p.vertex1, p.vertex2)] = &p;
    for (const auto& p : expected.patches) {
        const auto found = byCorners.find(SortedCorners(p.vertex0, p.vertex1, p.vertex2));
        ASSERT_NE(found, byCorners.end());
        // Both patches hold the same three ids here, so two equal corners fix the third.
        EXPECT_EQ(found->second->vertex0, p.vertex0);
        EXPECT_EQ(found->second->vertex1, p.vertex1);
        EXPECT_TRUE(SamePoints(found->second->surface, p.surface));
    }
    ASSERT_EQ(got.fronts.Count(), expected.fronts.Count());
    // Sorting the lists of fronts makes their order irrelevant, while the ids inside each front
    // stay in running order and must agree.
    std::vector<std::vector<int>> a, b;
    for (const auto& f : expected.fronts) a.push_back(Canonical(f));
    for (const auto& f : got.fronts) b.push_back(Canonical(f));
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
}

}  // namespace

// The square is cut into faces 1-2-3 and 1-3-4. They need six sides but only five edges, because
// both use the diagonal.
TEST(CrackSurfaceMesh, AddFaceSharesEdgesAndRejectsASecondFaceOnOneTriple)
{
    const auto flaw = Square();
    CrackSurfaceMesh mesh(*flaw, nullptr);
    ASSERT_EQ(mesh.faces.Count(), 2);
    EXPECT_EQ(mesh.maxFaceId, 2);
    EXPECT_EQ(mesh.maxEdgeId, 5);
    EXPECT_EQ(mesh.maxVertexId, 4);
    // The diagonal 1-3 is side 2 of face 1 (3 -> 1) and side 0 of face 2 (1 -> 3).
    const int diagonal = *mesh.edgeIds.Find(UPair<int>{1, 3});
    const auto& f1 = *mesh.faces.Find(1);
    const auto& f2 = *mesh.faces.Find(2);
    // A side is positive when the face runs the edge the way it was created. Face 1 created the
    // diagonal as 3 to 1, so face 2, running 1 to 3, holds the same id negated.
    EXPECT_EQ(f1.sides[2], diagonal);
    EXPECT_EQ(f2.sides[0], -diagonal);
    const List<int> uses = mesh.FaceUses(diagonal);
    ASSERT_EQ(uses.Count(), 2);
    EXPECT_EQ(uses[0], -2);  // newest first
    EXPECT_EQ(uses[1], 1);
    // Two uses make an edge interior, which leaves four of the five edges on the boundary.
    EXPECT_FALSE(mesh.BoundaryEdges().Contains(diagonal));
    EXPECT_EQ(mesh.BoundaryEdges().Count(), 4);
    int v[3];
    mesh.FaceVertices(f2, v);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 3);
    EXPECT_EQ(v[2], 4);

    // The same three corners, in the old order or reversed, return the id of the face already
    // there and add nothing.
    for (const auto& order : {std::array<int, 3>{1, 2, 3}, std::array<int, 3>{3, 2, 1}}) {
        EXPECT_EQ(mesh.AddFace(order[0], order[1], order[2], f1.patch), 1);
        EXPECT_EQ(mesh.faces.Count(), 2);
    }
    // Vertices less edges plus faces: 4 - 5 + 2 = 1, the value of a disc.
    EXPECT_EQ(EulerCharacteristic(mesh), 1);
}

TEST(CrackSurfaceMesh, DeleteFaceKeepsEdgeIdsAndHandlesLooseVertices)
{
    const auto flaw = Square({{2, 3}});
    // A fresh mesh for each mode, since the deletions below change it.
    for (const bool removeLoose : {false, true}) {
        SCOPED_TRACE(removeLoose);
        CrackSurfaceMesh mesh(*flaw, nullptr);
        const int front = *mesh.edgeIds.Find(UPair<int>{2, 3});
        ASSERT_EQ(mesh.edges.Find(front)->front, 0);
        // Taken before the deletion, because the face that holds the patch goes and AddFace needs
        // it again further down.
        const CubicBezSurf patch = mesh.faces.Find(1)->patch;
        mesh.DeleteFace(1, removeLoose);
        mesh.DeleteFace(1, removeLoose);  // absent: nothing
        mesh.DeleteFace(-1, removeLoose);
        EXPECT_EQ(mesh.faces.Count(), 1);
        EXPECT_FALSE(mesh.edges.Contains(front));
        // The pair keeps its id after the edge itself has gone; this is what lets the edge return
        // under its old number.
        EXPECT_TRUE(mesh.edgeIds.Contains(UPair<int>{2, 3}));
        EXPECT_FALSE(mesh.vertexFaces.Contains(2));
        // Vertex 2 belonged to face 1 alone, so it ends up loose; its position goes only when
        // loose vertices are to be removed.
        EXPECT_EQ(mesh.vertices.Contains(2), !removeLoose);
        EXPECT_EQ(mesh.vertexFaces.Find(1)->Count(), 1);
        EXPECT_EQ(mesh.FaceUses(*mesh.edgeIds.Find(UPair<int>{1, 3})).Count(), 1);
        // With removeLoose the position has gone, so it is put back before a face is formed on it
        // again.
        mesh.vertices.Insert(2, Vec3D(1, 0, 0));
        EXPECT_EQ(mesh.AddFace(1, 2, 3, patch), 3);  // face ids only grow
        EXPECT_EQ(mesh.maxEdgeId, 5);                // the pair 2-3 gets its old id back
        EXPECT_TRUE(mesh.edges.Contains(front));
        EXPECT_EQ(mesh.edges.Find(front)->front, -1);  // the front mark went with the edge
        EXPECT_EQ(EulerCharacteristic(mesh), 1);
    }
}

TEST(CrackSurfaceMesh, CopyHasSameContentReversedUseListsAndNoCaches)
{
    auto flaw = Square({{2, 3}});
    // The flaw gets non-default values here, so a member that the copy left out would show up in
    // the checks below.
    flaw->symmetric = true;
    flaw->symmetry_set = "SYM";
    flaw->symmetry_set_is_surface = 1;
    flaw->bimaterial = true;
    flaw->bimaterial_angle = 0.25;
    flaw->anchor_nodes.Append(7);
    flaw->anchor_points.Append(Vec3D(1, 2, 3));
    flaw->anchor_normals.Append(true);
    KTools::GeoSearchTree* tree = reinterpret_cast<KTools::GeoSearchTree*>(0x10);  // never used
    CrackSurfaceMesh source(*flaw, tree);
    source.BoundaryEdges();
    const CrackSurfaceMesh copy(source);
    EXPECT_EQ(copy.modelTree, tree);
    EXPECT_EQ(copy.symmetrySet, KTools::String("SYM"));
    EXPECT_TRUE(copy.symmetryBySurfaceSet);
    EXPECT_EQ(copy.bimaterialValue, 0.25);
    EXPECT_EQ(copy.anchorNodes.Count(), 1);
    EXPECT_EQ(copy.maxEdgeId, source.maxEdgeId);
    EXPECT_EQ(copy.edges.Find(*copy.edgeIds.Find(UPair<int>{2, 3}))->front, 0);
    // The same id is looked up in both meshes, which works because a copy keeps edge ids. The
    // source lists the uses as -2, 1 and the copy as 1, -2, so code must not rely on the order of
    // uses after a copy.
    const int diagonal = *source.edgeIds.Find(UPair<int>{1, 3});
    const List<int> a = source.FaceUses(diagonal);
    const List<int> b = copy.FaceUses(diagonal);
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(b[0], a[1]);
    EXPECT_EQ(b[1], a[0]);
    // Zero stands for a length scale not yet worked out: BoundaryLengthScale returns the stored
    // value only when it is positive.
    EXPECT_EQ(copy.lengthScale, 0.0);

    // Copies the copy, so the settings must survive two copies and the way back to a flaw.
    CrackSurfaceMesh again(copy);
    const auto back = again.ToFlawGeometry();
    EXPECT_TRUE(back->symmetric);
    EXPECT_EQ(back->symmetry_set, KTools::String("SYM"));
    EXPECT_EQ(back->symmetry_set_is_surface, 1);
    EXPECT_TRUE(back->bimaterial);
    ASSERT_EQ(back->anchor_normals.Count(), 1);
    // The number of anchor normals survives, but the flag put in as true reads back as false.
    EXPECT_FALSE(back->anchor_normals[0]);
}

TEST(CrackSurfaceMesh, BoundaryQueriesOnOneFaceAndOnTwoFansTouchingAtAPoint)
{
    const auto one = FlatFlaw({{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {0, 1, 0}}}, {{1, 2, 3}});
    CrackSurfaceMesh mesh(*one, nullptr);
    EXPECT_EQ(mesh.BoundaryEdges().Count(), 3);
    const auto bv = mesh.BoundaryVertices();
    EXPECT_EQ(bv.Count(), 3);
    // The value tells whether a front touches the vertex; this flaw has no fronts, so each is
    // false.
    for (auto it = bv.Begin(); it.Valid(); it.Next()) EXPECT_FALSE(it.Value());
    // The signs are relative to the vertex: positive for the edge that leaves it, negative for the
    // one that arrives.
    const UPair<int> pair = mesh.BoundaryEdgePair(1);  // edges 1->2 (+) and 3->1 (-)
    EXPECT_EQ(pair.first, *mesh.edgeIds.Find(UPair<int>{1, 2}));
    EXPECT_EQ(pair.second, -*mesh.edgeIds.Find(UPair<int>{1, 3}));
    List<int> around;
    List<Vec3D> points;
    // A pull of zero does not mean that the outputs are empty: both neighbours are still listed.
    EXPECT_EQ(mesh.PullDirection(1, around, points).Length(), 0.0);  // no interior edge
    EXPECT_EQ(around.Count(), 2);

    // Two triangles that share only vertex 1, so four boundary edges meet there and no single pair
    // can be named.
    const auto bowtie = FlatFlaw({{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {1, 1, 0}}, {4, {-1, 0, 0}}, {5, {-1, -1, 0}}},
                                 {{1, 2, 3}, {1, 4, 5}});
    CrackSurfaceMesh tie(*bowtie, nullptr);
    EXPECT_EQ(tie.BoundaryEdgePair(1).first, -1);
    EXPECT_EQ(tie.BoundaryEdgePair(1).second, -1);
    EXPECT_EQ(EulerCharacteristic(tie), 1);  // V 5 - E 6 + F 2
}

TEST(CrackSurfaceMesh, EdgeCurveFollowsTheEdgeEvenWhenItsFaceRunsItReversed)
{
    const auto flaw = Square();
    CrackSurfaceMesh mesh(*flaw, nullptr);
    const int diagonal = *mesh.edgeIds.Find(UPair<int>{1, 3});
    const auto& edge = *mesh.edges.Find(diagonal);  // created by face 1 as 3 -> 1
    EXPECT_EQ(edge.from, 3);
    // The newest use is face 2, which runs it 1 -> 3: its side curve comes back reversed.
    const KTools::CubicBezCurve curve = mesh.EdgeCurveOf(diagonal);
    // The curve starts at vertex 3, at (1, 1), and ends at vertex 1, where x is 0. Its second
    // control point lies a third of the way along, so x is 1 - 1/3 = 2/3.
    EXPECT_EQ(curve.P[0].x, 1.0);
    EXPECT_EQ(curve.P[0].y, 1.0);
    EXPECT_EQ(curve.P[3].x, 0.0);
    EXPECT_NEAR(curve.P[1].x, 2.0 / 3.0, 1e-15);
    // The length is the same for either sign, unlike the curve lookup below.
    EXPECT_NEAR(mesh.EdgeLength(-diagonal), std::sqrt(2.0), 1e-15);
    const auto& curves = mesh.EdgeCurves();
    EXPECT_EQ(curves.Count(), 5);
    EXPECT_EQ(mesh.FacePatches().Count(), 2);
    EXPECT_EQ(mesh.EdgeCurveOf(-diagonal).P[3].x, 0.0);  // negative ids match no side: zero curve
    EXPECT_EQ(mesh.EdgeCurveOf(-diagonal).P[0].x, 0.0);
}

TEST(CrackSurfaceMesh, KinkEdgesAreaAndCoincidentPairs)
{
    // Two unit right triangles folded by 90 degrees along the x axis.
    const auto fold = FlatFlaw({{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {0, 1, 0}}, {4, {0, 0, 1}}}, {{1, 2, 3}, {2, 1, 4}});
    CrackSurfaceMesh mesh(*fold, nullptr);
    // The argument is the angle between the faces, so an edge is listed when its normals differ by
    // more than 180 degrees less that angle. At 0 the limit is 180 and nothing can exceed it; at
    // 180 the limit is 0 and the fold counts. With 85 the limit is 95, which the 90 degree fold
    // does not reach.
    EXPECT_EQ(mesh.KinkEdges(0).Count(), 0);
    EXPECT_EQ(mesh.KinkEdges(180).Count(), 1);
    EXPECT_EQ(mesh.KinkEdges(95).Count(), 1);  // normals 90 degrees apart, more than 85
    EXPECT_EQ(mesh.KinkEdges(85).Count(), 0);
    KTools::Dict<int, double> areas;
    List<KTools::Pair<int, double>> list;
    mesh.FaceAreas(areas, list);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_NEAR(*areas.Find(1), 0.5, 1e-15);
    EXPECT_NEAR(mesh.MeanFaceArea(), 0.5, 1e-5);  // the normal is sampled at six-decimal thirds

    // Neither new vertex has a face, yet both are found: the search goes by position. Three points
    // in one place give three pairs, not two.
    mesh.vertices.Insert(9, Vec3D(0, 0, 1));
    mesh.vertices.Insert(8, Vec3D(1e-13, 0, 1));  // coincident with 4 at this scale
    const auto pairs = mesh.CoincidentVertexPairs();
    ASSERT_EQ(pairs.Count(), 3);
    std::vector<std::pair<int, int>> got;
    for (const auto& p : pairs) got.emplace_back(p.first, p.second);
    // The pairs are sorted before the comparison, so the order in which they are found does not
    // matter; within a pair the lower id comes first.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{4, 8}, {4, 9}, {8, 9}}));
}

TEST(CrackSurfaceMesh, LongBoundaryEdgesAndPullDirection)
{
    const auto flaw = Square();
    CrackSurfaceMesh mesh(*flaw, nullptr);
    for (double factor : {1.0, 2.0}) EXPECT_EQ(mesh.LongBoundaryEdges(factor).Count(), 0);
    // The four sides of the square are listed and the longer diagonal is not, as it is an interior
    // edge.
    EXPECT_EQ(mesh.LongBoundaryEdges(0.5).Count(), 4);

    // A straight boundary 1-2-3 along x with interior points above, close to the boundary line.
    const auto fan = FlatFlaw({{1, {-1, 0, 0}}, {2, {0, 0, 0}}, {3, {2, 0, 0}}, {4, {1.5, 0.5, 0}}},
                              {{1, 2, 4}, {2, 3, 4}});
    CrackSurfaceMesh strip(*fan, nullptr);
    List<int> around;
    List<Vec3D> points;
    const Vec3D pull = strip.PullDirection(2, around, points);
    // The neighbours of vertex 2 are 1, 3 and 4, where only 4 is reached by an interior edge.
    EXPECT_EQ(around.Count(), 3);
    EXPECT_EQ(points.Count(), 1);
    // 2->4 runs 18.4 degrees from the boundary: skipped; the pull is the perpendicular of the
    // first boundary edge towards 4, as long as the shorter boundary edge (1).
    EXPECT_NEAR(pull.x, 0.0, 1e-15);
    EXPECT_NEAR(pull.y, 1.0, 1e-15);
    EXPECT_NEAR(pull.z, 0.0, 1e-15);
}

// The order of the list decides, not the distance: the hit at 0.75 is reported although a later
// segment is crossed at 0.25, nearer to the start.
TEST(CrackSurfaceMesh, FirstSegmentCrossingReportsTheFirstListedHit)
{
    List<UPair<Vec2D>> segments;
    segments.Append({Vec2D(5, -1), Vec2D(5, 1)});    // beyond the box: skipped
    segments.Append({Vec2D(0.75, -1), Vec2D(0.75, 1)});
    segments.Append({Vec2D(0.25, -1), Vec2D(0.25, 1)});
    double s = 0, t = 0;
    int index = 0;
    CrackSurfaceMesh::FirstSegmentCrossing(Vec2D(0, 0), Vec2D(1, 0), segments, 1e-12, s, t, index);
    EXPECT_EQ(index, 1);
    // s runs along the query segment and t along the listed one, which goes from y = -1 to y = 1
    // and so is cut at its middle.
    EXPECT_DOUBLE_EQ(s, 0.75);
    EXPECT_DOUBLE_EQ(t, 0.5);
    List<UPair<Vec2D>> collinear;
    // The two segments overlap from x = 0.5 to x = 1. The result has a negative s, which no
    // crossing inside the query segment gives, so a caller must handle it apart.
    collinear.Append({Vec2D(0.5, 0), Vec2D(2, 0)});
    CrackSurfaceMesh::FirstSegmentCrossing(Vec2D(0, 0), Vec2D(1, 0), collinear, 1e-12, s, t, index);
    EXPECT_EQ(index, 0);
    EXPECT_DOUBLE_EQ(s, -0.5);
    EXPECT_DOUBLE_EQ(t, 1.0);
    CrackSurfaceMesh::FirstSegmentCrossing(Vec2D(0, 2), Vec2D(1, 2), segments, 1e-12, s, t, index);
    // Without a hit the index is set to -1, so the 0 left by the call before does not remain.
    EXPECT_EQ(index, -1);
}

TEST(CrackSurfaceMesh, FrontChainsJoinScatteredEdgesCloseLoopsAndKeepTheStartingIndex)
{
    // A strip of four faces 1-2-3-4-5 along the bottom, 6-7-8 ... all run counter-clockwise.
    const auto strip = FlatFlaw({{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {2, 0, 0}}, {4, {3, 0, 0}}, {5, {0, 1, 0}},
                                 {6, {1, 1, 0}}, {7, {2, 1, 0}}, {8, {3, 1, 0}}},
                                {{1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 4, 8}, {3, 8, 7}},
                                {{1, 2}, {2, 3, 4}});
    CrackSurfaceMesh mesh(*strip, nullptr);
    // The flaw's two fronts meet at vertex 2, so they come out as one chain and later as one front
    // of the new flaw.
    const auto chains = mesh.FrontChains();
    ASSERT_EQ(chains.Count(), 1);
    EXPECT_EQ(std::vector<int>(chains[0].second.begin(), chains[0].second.end()), (std::vector<int>{1, 2, 3, 4}));
    const auto back = mesh.ToFlawGeometry();
    ASSERT_EQ(back->fronts.Count(), 1);

    // The closed boundary of the square, given with its first id repeated.
    const auto square = Square({{1, 2, 3, 4, 1}});
    CrackSurfaceMesh closed(*square, nullptr);
    EXPECT_EQ(closed.FrontEdges().Count(), 4);
    const auto loop = closed.FrontChains();
    ASSERT_EQ(loop.Count(), 1);
    // Four edges give five ids, because a closed chain repeats its first id at the end. The
    // starting vertex is left open, so the comparison goes through Canonical.
    EXPECT_EQ(loop[0].second.Count(), 5);
    EXPECT_EQ(loop[0].second[0], loop[0].second[4]);
    EXPECT_EQ(Canonical(loop[0].second), (std::vector<int>{1, 2, 3, 4}));
}

TEST(CrackSurfaceMesh, FrontRadiiAndKindsComeFromTheFlaw)
{
    auto flaw = Square({{1, 2}, {3, 4}});
    // One radius for two fronts: both fronts receive it.
    flaw->template_params.radii = List<double>{0.5};
    CrackSurfaceMesh mesh(*flaw, nullptr);
    EXPECT_EQ(*mesh.frontRadii.Find(0), 0.5);
    EXPECT_EQ(*mesh.frontRadii.Find(1), 0.5);
    EXPECT_EQ(mesh.templateParams.Count(), 2);
    flaw->template_params.radii.Clear();
    CrackSurfaceMesh bare(*flaw, nullptr);
    // With no radius given, the front falls back to 0.01.
    EXPECT_EQ(*bare.frontRadii.Find(1), 0.01);

    for (const int kind : {0, 1, 2}) {
        auto k = Square();
        k->kind = kind;
        CrackSurfaceMesh m(*k, nullptr);
        const auto back = m.ToFlawGeometry();
        EXPECT_EQ(back->kind, kind);
        EXPECT_EQ(back->fronts.Count(), 0);
        EXPECT_EQ(back->TypeName(), KTools::String(kind == 0 ? "crack_generic" : kind == 1 ? "notch_generic" : "void_generic"));
        // Positions of the new flaw are the patch corners.
        EXPECT_EQ(*back->vertices.Find(3), Vec3D(1, 1, 0));
    }
}

TEST(CrackSurfaceMesh, CatalogueCracksSurviveTheRoundTripExactly)
{
    struct Case {
        int code;
        List<double> dimensions;
        // Expected vertices less edges plus faces: 1 for a disc, 0 for a ring, which here is code
        // 5 alone.
        int euler;
    };
    const Case cases[] = {{1, {1, 1, 1, 0.5}, 1},    {2, {1, 1, 1, 1, 1, 1, 2}, 1}, {3, {2, 1}, 1},
                          {4, {2, 1, 0.5}, 1},       {5, {2, 1, 1, 0.5, 1, 1}, 0}, {6, {2, 0.5}, 1},
                          {7, {2, 1, 3}, 1},         {8, {90, 1}, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        const auto crack = ParametricFlaw::CreateCrack(k.code, k.dimensions, TemplateParams());
        ASSERT_TRUE(crack);
        // An empty crack would pass the round trip without comparing a single patch.
        ASSERT_GT(crack->patches.Count(), 0);
        CrackSurfaceMesh mesh(*crack, nullptr);
        EXPECT_EQ(EulerCharacteristic(mesh), k.euler);
        const auto back = mesh.ToFlawGeometry();
        ExpectSameFlaw(*crack, *back);
        // The copy has its use lists reversed, and the flaw made from it must still agree to the
        // last bit.
        CrackSurfaceMesh copy(mesh);
        ExpectSameFlaw(*crack, *copy.ToFlawGeometry());
    }
}

// The faces around a vertex of the square (1-2-3, 1-3-4) and the positions by id, before and
// after a face goes.
TEST(CrackSurfaceMesh, FacesAtAndVertexPositionFollowTheFaces)
{
    const auto flaw = Square();
    CrackSurfaceMesh mesh(*flaw, nullptr);
    // Only copies the ids into a vector; the sorting is done by the caller.
    auto sorted = [](const List<int>& ids) { return std::vector<int>(ids.begin(), ids.end()); };
    std::vector<int> all;
    for (auto it = mesh.faces.Begin(); it.Valid(); it.Next()) all.push_back(it.Key());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), 2u);
    auto at1 = sorted(mesh.FacesAt(1));
    std::sort(at1.begin(), at1.end());
    // Vertex 1 lies on the diagonal and so belongs to both faces, while 2 and 4 have one each.
    EXPECT_EQ(at1, all);
    EXPECT_EQ(mesh.FacesAt(2).Count(), 1);
    EXPECT_EQ(mesh.FacesAt(4).Count(), 1);
    EXPECT_EQ(mesh.FacesAt(99).Count(), 0);
    EXPECT_EQ(mesh.VertexPosition(3), Vec3D(1, 1, 0));
    EXPECT_EQ(mesh.VertexPosition(4), Vec3D(0, 1, 0));
    // An unknown id gives the origin, so the result alone does not tell a missing vertex from one
    // that lies there.
    EXPECT_EQ(mesh.VertexPosition(99), Vec3D(0, 0, 0));

    const int faceOf2 = mesh.FacesAt(2)[0];
    mesh.DeleteFace(faceOf2, true);
    EXPECT_EQ(mesh.FacesAt(2).Count(), 0);
    EXPECT_EQ(mesh.FacesAt(1).Count(), 1);
    EXPECT_EQ(mesh.VertexPosition(2), Vec3D(0, 0, 0));  // loose and removed
}

// Merging a copy of a corner re-forms the copy's face on the kept vertex; the face's other
// corners keep their positions and the merged copy's position goes.
TEST(CrackSurfaceMesh, MergeKeepsThePositionsOfTheReformedFacesOtherCorners)
{
    const auto flaw = FlatFlaw({{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {0, 1, 0}}, {4, {1, 1, 0}}, {5, {1, 0, 0}},
                                {6, {0, 1, 0}}},
                               {{1, 2, 3}, {5, 4, 6}});
    CrackSurfaceMesh mesh(*flaw, nullptr);
    // Vertex 5 lies on 2, so face 5-4-6 becomes 2-4-6. Corners 4 and 6 have no other face and
    // would lose their positions if they were treated as loose in between.
    mesh.MergeCoincidentVertex(2);
    EXPECT_EQ(mesh.vertices.Lookup(5), nullptr);
    ASSERT_NE(mesh.vertices.Lookup(4), nullptr);
    ASSERT_NE(mesh.vertices.Lookup(6), nullptr);
    EXPECT_EQ(*mesh.vertices.Lookup(4), Vec3D(1, 1, 0));
    EXPECT_EQ(mesh.FacesAt(2).Count(), 2);
    // One call merges one duplicate, so vertex 6 needs its own. The faces are then 1-2-3 and
    // 2-4-3, with five edges of which 2-3 is shared, leaving four on the boundary.
    mesh.MergeCoincidentVertex(3);
    EXPECT_EQ(mesh.vertices.Count(), 4);
    EXPECT_EQ(mesh.BoundaryEdges().Count(), 4);
}
