// Picking, splitting and adding faces on the crack-surface mesh, checked against closed forms:
// areas, counts and the Euler characteristic.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "flaws/surface/crack_surface_mesh.hpp"
#include "testsupport/flaws/crack_surface_mesh_testing.hpp"

using namespace CrackMeshTesting;
using FlawTesting::FlatPatch;
using KTools::CubicBezCurve;
using KTools::CubicBezSurf;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

// Runs four kinds of split on copies of one mesh. Splitting a flat mesh may change its counts but
// not its plane, its area or its Euler characteristic.
TEST(CrackSurfaceMeshSplit, SplitsOfTheFlatEllipseKeepThePlaneTheAreaAndTheTopology)
{
    const auto crack = FlawTesting::Ellipse(2, 1);
    const CrackSurfaceMesh original(*crack, nullptr);
    const double area = SurfaceArea(original);
    ASSERT_GT(area, 0.9 * M_PI * 2);

    // Pick an interior edge, a boundary (front) edge and a face that touches no front.
    int interior = -1, frontEdge = -1;
    for (auto it = original.edges.Begin(); it.Valid(); it.Next()) {
        // The number of faces using an edge tells the kinds apart: two for an interior edge, one
        // for a boundary edge.
        const int uses = original.FaceUses(it.Key()).Count();
        if (uses == 2 && interior < 0) interior = it.Key();
        if (uses == 1 && it.Value().front >= 0 && frontEdge < 0) frontEdge = it.Key();
    }
    // Both start at -1, so this stops the test if the search found no such edge.
    ASSERT_GT(interior, 0);
    ASSERT_GT(frontEdge, 0);

    struct Case {
        const char* name;
        int addedFaces;
        int addedEdges;
    };
    // A split face becomes three, adding two faces and three spokes. An interior edge turns two
    // faces into four: two halves for one edge, plus two spokes. On the boundary one face becomes
    // two, with one spoke. With the one new vertex, V - E + F changes by 1 - 3 + 2 = 0 or 1 - 2 +
    // 1 = 0.
    const Case cases[] = {{"face", 2, 3}, {"interior edge", 2, 3}, {"front edge", 1, 2}, {"boundary edge", 1, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh copy for each case keeps the edge ids picked above valid.
        CrackSurfaceMesh mesh(original);
        const int faces = mesh.faces.Count();
        const int edges = mesh.edges.Count();
        const int maxVertex = mesh.maxVertexId;
        const int maxFace = mesh.maxFaceId;
        const std::string name = k.name;
        const CrackSurfaceMesh::Edge& fe = *mesh.edges.Find(frontEdge);
        const int from = fe.from, to = fe.to;
        if (name == "face") {
            mesh.SplitFace(mesh.faces.Begin().Key());
            mesh.SplitFace(-1);  // a failed pick changes nothing
        } else if (name == "interior edge") {
            mesh.SplitEdge(interior);
        } else if (name == "front edge") {
            // Unequal radii at the ends show that the new vertex gets their mean, (0.2 + 0.4) / 2
            // = 0.3; equal ones could not tell a mean from a copy.
            mesh.frontRadii.Insert(from, 0.2);
            mesh.frontRadii.Insert(to, 0.4);
            mesh.SplitEdge(frontEdge);
        } else {
            // Clearing first turns the same edge into a plain boundary edge, so its halves must
            // come out without a front.
            mesh.ClearFrontEdge(frontEdge);
            mesh.SplitEdge(frontEdge);
        }
        EXPECT_EQ(mesh.faces.Count(), faces + k.addedFaces);
        EXPECT_EQ(mesh.edges.Count(), edges + k.addedEdges);
        EXPECT_EQ(mesh.maxVertexId, maxVertex + 1);
        EXPECT_GT(mesh.maxFaceId, maxFace);
        EXPECT_EQ(EulerCharacteristic(mesh), 1);
        EXPECT_TRUE(AllControlPointsInPlaneZ0(mesh));
        EXPECT_NEAR(SurfaceArea(mesh), area, 1e-9);
        // Exactly one vertex was added, so the highest id is the new one.
        const int m = mesh.maxVertexId;
        // May be null in the face and interior edge cases, where the new vertex need not be joined
        // to this end; those branches do not read it.
        const int* half1 = mesh.edgeIds.Find(UPair<int>{std::min(from, m), std::max(from, m)});
        if (name == "front edge") {
            ASSERT_TRUE(half1 != nullptr);
            const int half2 = *mesh.edgeIds.Find(UPair<int>{std::min(to, m), std::max(to, m)});
            EXPECT_EQ(mesh.edges.Find(*half1)->front, fe.front);
            EXPECT_EQ(mesh.edges.Find(half2)->front, fe.front);
            EXPECT_DOUBLE_EQ(*mesh.frontRadii.Find(m), 0.3);
            // The front is still one closed chain, one vertex longer.
            const auto chains = mesh.FrontChains();
            ASSERT_EQ(chains.Count(), 1);
            EXPECT_EQ(chains[0].second.Count(), crack->fronts[0].Count() + 1);
        } else if (name == "face") {
            // The centre is the patch point at the six-decimal third, and the front stays whole.
            EXPECT_EQ(mesh.FrontEdges().Count(), CrackSurfaceMesh(original).FrontEdges().Count());
        } else if (name == "boundary edge") {
            EXPECT_EQ(mesh.edges.Find(*half1)->front, -1);
            // One less for the cleared edge, and the split must not bring it back through a half.
            EXPECT_EQ(mesh.FrontEdges().Count(), CrackSurfaceMesh(original).FrontEdges().Count() - 1);
        }
    }
}

TEST(CrackSurfaceMeshSplit, SplitFaceKeepsTwoFrontSidesAndCentresOnThePatch)
{
    // A curved patch: the centre vertex is S(0.333333, 0.333333), not the corner centroid.
    auto flaw = OneFaceFlaw();
    KTools::CubicBezSurf bent = flaw->patches[0].surface;
    bent.SetControlPoint(4, bent.ControlPoint(4) + Vec3D(0, 0, 0.3));
    flaw->patches[0].surface = bent;
    // Three vertices in a chain mark two sides of the face as front and leave the third unmarked.
    flaw->fronts.Append(List<int>{1, 2, 3});
    CrackSurfaceMesh mesh(*flaw, nullptr);
    ASSERT_EQ(mesh.FrontEdges().Count(), 2);
    mesh.SplitFace(1);
    EXPECT_EQ(mesh.faces.Count(), 3);
    // The three new faces take over the outer sides, and the two marks have to survive that while
    // the spokes gain none.
    EXPECT_EQ(mesh.FrontEdges().Count(), 2);
    const Vec3D centre = *mesh.vertices.Find(4);
    const Vec3D expected = bent.Evaluate(0.333333, 0.333333);
    // Exact equality holds only if the split evaluates the patch at the same six-decimal
    // parameters; 1.0 / 3 would give a slightly different point.
    EXPECT_EQ(centre, expected);
    EXPECT_GT(centre.z, 0.0);
}

TEST(CrackSurfaceMeshSplit, SplitLongBoundaryEdgesSplitsOnlyOutliersAndIdsStayValid)
{
    const auto flaw = Square();
    CrackSurfaceMesh mesh(*flaw, nullptr);
    // With no side much longer than the others nothing is split, and the return value says so.
    EXPECT_FALSE(mesh.SplitLongBoundaryEdges());
    EXPECT_EQ(mesh.faces.Count(), 2);

    // A fan whose long side 1-2 is 12 units against unit sides elsewhere.
    std::vector<std::pair<int, Vec3D>> points{{1, {0, 0, 0}}, {2, {12, 0, 0}}};
    std::vector<std::array<int, 3>> triangles;
    for (int i = 0; i <= 12; ++i) points.push_back({3 + i, Vec3D(i, 1, 0)});
    triangles.push_back({1, 2, 15});
    // Twelve thin triangles from vertex 1 to the upper row, 13 faces in all, with a total area of
    // 6 + 12 * 0.5 = 12.
    for (int i = 0; i < 12; ++i) triangles.push_back({1, 15 - i, 14 - i});
    const auto fan = FlatFlaw(points, triangles);
    CrackSurfaceMesh wide(*fan, nullptr);
    const double area = SurfaceArea(wide);
    const int longEdge = *wide.edgeIds.Find(UPair<int>{1, 2});
    EXPECT_TRUE(wide.SplitLongBoundaryEdges());
    // The halves do not reuse the id of the split edge, so a caller holding it can tell that the
    // edge is gone.
    EXPECT_FALSE(wide.edges.Contains(longEdge));
    // 13 + 1 faces: one split took place. The inner edge 1-15 is even longer, about 12.04, but is
    // not on the boundary and stays whole.
    EXPECT_EQ(wide.faces.Count(), 14);
    EXPECT_NEAR(SurfaceArea(wide), area, 1e-9);
    // The new vertex sits halfway along the side from x = 0 to x = 12.
    EXPECT_NEAR((*wide.vertices.Find(wide.maxVertexId) - Vec3D(6, 0, 0)).Length(), 0.0, 1e-14);
}

TEST(CrackSurfaceMeshPick, PicksTheNearestBoundaryVertexEdgeAndFace)
{
    // A 3 x 3 grid of unit squares: vertex 6 (1, 1) is interior.
    std::vector<std::pair<int, Vec3D>> points;
    for (int j = 0; j <= 3; ++j)
        for (int i = 0; i <= 3; ++i) points.push_back({1 + i + 4 * j, Vec3D(i, j, 0)});
    std::vector<std::array<int, 3>> triangles;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int a = 1 + i + 4 * j;
            triangles.push_back({a, a + 1, a + 5});
            triangles.push_back({a, a + 5, a + 4});
        }
    const auto grid = FlatFlaw(points, triangles);
    CrackSurfaceMesh mesh(*grid, nullptr);
    // A vertical ray straight through the interior vertex 6: the nearest boundary vertex wins.
    const int v = mesh.PickBoundaryVertex(Vec3D(1, 1, 5), Vec3D(1, 1, -5));
    EXPECT_NE(v, 6);
    // Vertices 2 and 5 are both at distance 1, so the test checks the distance and not which of
    // them wins.
    EXPECT_NEAR((*mesh.vertices.Find(v) - Vec3D(1, 1, 0)).Length(), 1.0, 1e-15);
    // The ray passes outside the grid, about 0.14 from the corner (3, 3), which has id 1 + 3 + 4 *
    // 3 = 16. Picking a vertex needs no hit on a face.
    EXPECT_EQ(mesh.PickBoundaryVertex(Vec3D(3.1, 2.9, 5), Vec3D(3.1, 2.9, -5)), 16);

    // Edge 2-3 lies 0.1 from the ray, while the diagonal 2-7 of the same cell is about 0.28 away.
    const int e = mesh.PickEdge(Vec3D(1.5, 0.1, 5), Vec3D(1.5, 0.1, -5));
    EXPECT_EQ(e, *mesh.edgeIds.Find(UPair<int>{2, 3}));
    // A ray parallel to edge 1-2: both parameters 0, distance from A to the edge's start.
    const int parallel = mesh.PickEdge(Vec3D(0, -0.01, 0), Vec3D(1, -0.01, 0));
    EXPECT_EQ(parallel, *mesh.edgeIds.Find(UPair<int>{1, 2}));

    // In the cell with a = 3 the point is 0.8 along x and 0.5 along y, below the diagonal, so the
    // face is 3, 4, 8.
    const int f = mesh.PickFace(Vec3D(2.8, 0.5, 1), Vec3D(2.8, 0.5, -1));
    ASSERT_GT(f, 0);
    int c[3];
    mesh.FaceVertices(*mesh.faces.Find(f), c);
    EXPECT_EQ(c[0], 3);
    EXPECT_EQ(c[1], 4);
    // Unlike the vertex and edge picks, a face pick needs a hit and reports a miss as -1.
    EXPECT_EQ(mesh.PickFace(Vec3D(5, 5, 1), Vec3D(5, 5, -1)), -1);
    EXPECT_EQ(mesh.FaceTreeBuildCount(), 1);  // built once between changes
    // The split replaces face f and outdates the search tree. The next pick must therefore return
    // another id, and it rebuilds the tree, which raises the count to 2.
    mesh.SplitFace(f);
    EXPECT_NE(mesh.PickFace(Vec3D(2.8, 0.5, 1), Vec3D(2.8, 0.5, -1)), f);
    EXPECT_EQ(mesh.FaceTreeBuildCount(), 2);
}

TEST(CrackSurfaceMeshAdd, NewTrianglesFollowTheirNeighboursAndQuadsTakeTheShortDiagonal)
{
    // Face 1 with a bulged side 1-2; vertex 4 on the other side of it.
    auto flaw = OneFaceFlaw();
    KTools::CubicBezSurf bent = flaw->patches[0].surface;
    // Side 0 (corner 0 -> 1) bows out in -y: points 1 and 3 of the control net lie on it.
    bent.SetControlPoint(1, bent.ControlPoint(1) + Vec3D(0, 0, 0.2));
    bent.SetControlPoint(3, bent.ControlPoint(3) + Vec3D(0, 0, 0.2));
    flaw->patches[0].surface = bent;
    flaw->vertices.Insert(4, Vec3D(-1, 0.5, 0));
    CrackSurfaceMesh mesh(*flaw, nullptr);
    // Vertex 4 came in with the flaw, without a face. The new face walks the shared side from 2 to
    // 1, against face 1.
    const int f = mesh.AddTriangle(2, 1, 4);
    const CubicBezCurve shared = mesh.faces.Find(f)->patch.EdgeCurve(0);
    const CubicBezCurve old = bent.EdgeCurve(0);
    // Because of the opposite direction, t = 0.25 on the new side is compared with 0.75 on the old
    // one. The tolerance leaves room for six-decimal thirds.
    for (double t : {0.1, 0.25, 0.5, 0.8}) EXPECT_LT((shared.Evaluate(t) - old.Evaluate(1 - t)).Length(), 2e-6);
    // The corners are the same three in rotated order, and the id of the existing face comes back.
    EXPECT_EQ(mesh.AddTriangle(4, 2, 1), f);  // the same triple adds nothing

    // Three vertices without edges: straight sides, so the patch is the flat one.
    mesh.vertices.Insert(10, Vec3D(5, 0, 0));
    mesh.vertices.Insert(11, Vec3D(6, 0, 0));
    mesh.vertices.Insert(12, Vec3D(5, 1, 0));
    const int flat = mesh.AddTriangle(10, 11, 12);
    const CubicBezSurf exact = FlatPatch(Vec3D(5, 0, 0), Vec3D(6, 0, 0), Vec3D(5, 1, 0));
    for (int i = 0; i < 10; ++i)
        EXPECT_LT((mesh.faces.Find(flat)->patch.ControlPoint(i) - exact.ControlPoint(i)).Length(), 3e-6);  // six-decimal thirds

    const int ids[4] = {20, 21, 22, 23};
    // A unit square has equal diagonals, and the tie goes to the one between corners 1 and 3.
    const Vec3D corners[4] = {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
    mesh.AddQuadFromCorners(ids, corners, nullptr);
    EXPECT_TRUE(mesh.faceIds.Contains(KTools::UTriple<int>{20, 21, 23}));
    EXPECT_TRUE(mesh.faceIds.Contains(KTools::UTriple<int>{21, 22, 23}));
    // Diagonal 0-2 measures about 1.70 against 1.41 for 1-3, so the cut runs from 31 to 33.
    const Vec3D skew[4] = {{0, 0, 7}, {1, 0, 7}, {1.2, 1.2, 7}, {0, 1, 7}};  // 0-2 is longer
    const int other[4] = {30, 31, 32, 33};
    mesh.AddQuadFromCorners(other, skew, nullptr);
    EXPECT_TRUE(mesh.faceIds.Contains(KTools::UTriple<int>{30, 31, 33}));
    // Here 0-2 measures about 0.57 against 1.41. Corner 2 is also reflex, so a cut along 1-3 would
    // run outside the quad.
    const Vec3D kite[4] = {{0, 0, 9}, {1, 0, 9}, {0.4, 0.4, 9}, {0, 1, 9}};  // 0-2 is shorter
    const int third[4] = {40, 41, 42, 43};
    mesh.AddQuadFromCorners(third, kite, nullptr);
    EXPECT_TRUE(mesh.faceIds.Contains(KTools::UTriple<int>{40, 41, 42}));
    EXPECT_TRUE(mesh.faceIds.Contains(KTools::UTriple<int>{40, 42, 43}));
}

TEST(CrackSurfaceMeshAdd, SetAndClearFrontEdges)
{
    const auto flaw = Square();
    CrackSurfaceMesh mesh(*flaw, nullptr);
    const int e12 = *mesh.edgeIds.Find(UPair<int>{1, 2});
    const int e23 = *mesh.edgeIds.Find(UPair<int>{2, 3});
    mesh.frontRadii.Insert(1, 0.7);
    // A negative id names the same edge as its positive one. Vertex 2 has no radius yet and takes
    // the 0.7 of vertex 1.
    mesh.SetFrontEdge(-e12, 0);
    EXPECT_EQ(*mesh.frontRadii.Find(2), 0.7);
    const int before = mesh.frontRadii.Count();
    mesh.SetFrontEdge(*mesh.edgeIds.Find(UPair<int>{3, 4}), 0);  // no radius at either end
    // With nothing to copy from either end, no radius is made up.
    EXPECT_EQ(mesh.frontRadii.Count(), before);
    mesh.SetFrontEdge(e23, 0);
    auto chains = mesh.FrontChains();
    ASSERT_EQ(chains.Count(), 1);  // 1-2, 2-3 and 3-4 join end to start
    EXPECT_EQ(chains[0].second.Count(), 4);
    // Clearing is tried with the edge caches already filled and with them not requested
    // beforehand, since it has to give the same chains both ways.
    for (const bool cached : {true, false}) {
        SCOPED_TRACE(cached);
        CrackSurfaceMesh copy(mesh);
        if (cached) {
            copy.EdgeCurves();
            copy.FrontEdges();
        }
        copy.ClearFrontEdge(e23);
        chains = copy.FrontChains();
        ASSERT_EQ(chains.Count(), 2);
        // Without the middle edge 2-3, the chains 1-2 and 3-4 remain, with two vertices each.
        EXPECT_EQ(chains[0].second.Count() + chains[1].second.Count(), 4);
        if (cached) {
            // The curve cached before the clearing must not keep the old front index.
            EXPECT_EQ(copy.EdgeCurves().Find(e23)->front, -1);
        }
        copy.ClearFrontEdge(e12);
        // Just 3-4 is left.
        EXPECT_EQ(copy.FrontChains().Count(), 1);
    }
}
