/*
 * Exercises NodeUse equality and the FemModelTools queries on small meshes and hand-made edge
 * records whose answers can be worked out by hand. In the mesh tests a BlockMesher first fills a
 * FemModel, a FemModelTools is then set on that model, and the records it returns are checked
 * directly or passed to the static spacing and projection functions. Expected values come from
 * plain geometry, such as counts on a cube, the foot of a perpendicular or a parabola, and not
 * from a second run of the tools. Edge records are cached, so a node has to be moved before its
 * edge is first asked for.
 */
#include "coupling/map_bc/model_tools.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"
#include "testsupport/near.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::FemModelTools;
using KTools::NodeUse;
using KTools::Vec3D;

constexpr double kPi = 3.14159265358979323846;

// Unit vector in the xy-plane, so the dot product of two of them is the cosine of the angle
// between them. That is the number the tolerances are compared with: 29 degrees gives 0.8746 and
// 31 degrees 0.8572, either side of kFaceCos; 2 degrees gives 0.9994 and 3 degrees 0.9986, either
// side of kEdgeCos.
Vec3D Dir(double degrees) { return {std::cos(degrees * kPi / 180.0), std::sin(degrees * kPi / 180.0), 0.0}; }

TEST(NodeUse, EqualityFollowsTheAngleTolerances)
{
    struct Case {
        const char* what;
        NodeUse a;
        NodeUse b;
        bool equal;
    };
    // Its x of 1000 lies above kUnsetLimit, while a unit vector's x cannot exceed 1, so a real
    // second direction is not mistaken for an unset one.
    const Vec3D unset = NodeUse::Unset();
    // Fields run node, point, first direction, second direction, kind, coordinate system. The
    // zero-direction row expects two identical uses to be unequal: their dot product is 0, below
    // kEdgeCos. Code that looks up edge uses by equality must therefore not count on a use without
    // a direction finding itself.
    const Case cases[] = {
        {"faces 29 degrees apart", {1, {}, Dir(0), unset, 2, 0}, {1, {}, Dir(29), unset, 2, 0}, true},
        {"faces 31 degrees apart", {1, {}, Dir(0), unset, 2, 0}, {1, {}, Dir(31), unset, 2, 0}, false},
        {"single edge directions 2 degrees apart", {1, {}, Dir(0), unset, 1, 0}, {1, {}, Dir(2), unset, 1, 0}, true},
        {"single edge directions 3 degrees apart", {1, {}, Dir(0), unset, 1, 0}, {1, {}, Dir(3), unset, 1, 0}, false},
        {"edge pairs in swapped order", {1, {}, Dir(0), Dir(90), 1, 0}, {1, {}, Dir(90), Dir(0), 1, 0}, true},
        {"edge pairs with one direction 3 degrees off", {1, {}, Dir(0), Dir(90), 1, 0}, {1, {}, Dir(0), Dir(93), 1, 0}, false},
        {"one pair against a single direction", {1, {}, Dir(0), Dir(90), 1, 0}, {1, {}, Dir(0), unset, 1, 0}, false},
        {"edge-phase uses (zero direction)", {1, {}, Vec3D(), unset, 1, 0}, {1, {}, Vec3D(), unset, 1, 0}, false},
        {"point uses ignore directions and points", {1, {0, 0, 0}, Dir(0), unset, 0, 0}, {1, {5, 5, 5}, Dir(90), unset, 0, 3}, true},
        {"reference nodes", {1, {}, Vec3D(), unset, 3, 0}, {1, {}, Dir(45), unset, 3, 0}, true},
        {"other node", {1, {}, Vec3D(), unset, 0, 0}, {2, {}, Vec3D(), unset, 0, 0}, false},
        {"other kind", {1, {}, Dir(0), unset, 2, 0}, {1, {}, Dir(0), unset, 1, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        // Checks symmetry as well, since the comparison of direction pairs could treat its two
        // operands differently.
        EXPECT_EQ(c.b == c.a, c.equal) << c.what;
    }
}

// A unit brick (8 or 20 nodes).
struct OneBrick {
    // Members are initialised in declaration order, so model must stay declared before mesher,
    // which is constructed from it.
    explicit OneBrick(FemModel::ElemType type) : mesher(model) { mesher.AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, type); }
    FemModel model;
    KelTest::BlockMesher mesher;
};

TEST(FemModelTools, EdgeRecordsOfLinearAndQuadraticEdges)
{
    OneBrick linear(FemModel::kBrick8);
    FemModelTools tools(&linear.model);
    const int a = linear.mesher.NodeAt({0, 0, 0});
    const int b = linear.mesher.NodeAt({1, 0, 0});
    const FemModelTools::EdgeInfo e = tools.GetEdgeInfo({a, b});
    EXPECT_EQ(e.midNode, -1);
    EXPECT_EQ(e.csysMid, -1);
    // A straight edge leaves pMid at zero, which is also a valid position; midNode is what tells
    // the two cases apart.
    EXPECT_EQ(e.pMid, Vec3D());
    EXPECT_DOUBLE_EQ(FemModelTools::EdgeSpacing(e), 1.0);
    EXPECT_EQ(e.dir, Vec3D(1, 0, 0));
    // The swapped key has its own cache entry, so it keeps its own end order and its direction
    // points the other way.
    const FemModelTools::EdgeInfo reversed = tools.GetEdgeInfo({b, a});
    EXPECT_EQ(reversed.node1, b);
    EXPECT_EQ(reversed.dir, Vec3D(-1, 0, 0));

    // The mid-side node moved to the quarter point: the spacing is the short part.
    OneBrick quadratic(FemModel::kBrick20);
    const int qa = quadratic.mesher.NodeAt({0, 0, 0});
    const int qb = quadratic.mesher.NodeAt({1, 0, 0});
    const int mid = quadratic.mesher.NodeAt({0.5, 0, 0});
    // This must come before the first GetEdgeInfo for the edge, because a cached record would keep
    // the old position. The halves are then 0.25 and 0.75 long, and the shorter one is the
    // spacing.
    quadratic.model.FindNode(mid)->position = {0.25, 0, 0};
    FemModelTools qtools(&quadratic.model);
    const FemModelTools::EdgeInfo q = qtools.GetEdgeInfo({qa, qb});
    EXPECT_EQ(q.midNode, mid);
    EXPECT_DOUBLE_EQ(FemModelTools::EdgeSpacing(q), 0.25);
}

TEST(FemModelTools, NodeEdgesOfAnInnerCornerAreItsSixEdges)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0, 0, 0}, {2, 2, 2}, 2, 2, 2, FemModel::kBrick8);
    FemModelTools tools(&model);
    const int centre = mesher.NodeAt({1, 1, 1});
    const KTools::List<FemModelTools::EdgeId> edges = tools.GetNodeEdges(centre);
    // Eight bricks meet at the centre and each brings three edges that end there, 24 in all. Every
    // such edge is shared by four bricks, so 6 remain once duplicates are dropped.
    ASSERT_EQ(edges.Count(), 6);
    for (const FemModelTools::EdgeId& e : edges) {
        EXPECT_LT(e.low, e.high);
        // The ids are sorted within the key, so the centre may be either end.
        const int other = e.low == centre ? e.high : e.low;
        EXPECT_DOUBLE_EQ((model.FindNode(other)->position - Vec3D(1, 1, 1)).Length(), 1.0);
    }
}

TEST(FemModelTools, FaceInfoListsNodesPointsNormalsAndSpacing)
{
    OneBrick brick(FemModel::kBrick20);
    FemModelTools tools(&brick.model);
    for (int j = 0; j < 6; ++j) {
        // The key is element id x 10 + local face, here 10 to 15 for element 1.
        const FemModelTools::FaceInfo f = tools.GetFaceInfo(FemModel::FaceKey(1, j));
        EXPECT_EQ(f.elem, 1);
        EXPECT_EQ(f.face, j);
        EXPECT_EQ(f.numNodes, 8);
        EXPECT_EQ(f.numCorners, 4);
        ASSERT_NE(f.surfClass, nullptr);
        ASSERT_EQ(f.coords.Count(), 8);
        ASSERT_EQ(f.normals.Count(), 8);
        // The mid-side nodes halve the unit edges, hence 0.5.
        EXPECT_DOUBLE_EQ(FemModelTools::FaceSpacing(f), 0.5);
        // Flat face: every node normal is the unit normal of the face plane.
        const Vec3D n = (f.coords[1] - f.coords[0]).Cross(f.coords[2] - f.coords[0]).Normalized();
        // The absolute value accepts either sense of the normal, because the sign of n depends on
        // the order of the face's nodes.
        for (const Vec3D& normal : f.normals) EXPECT_NEAR(std::abs(normal.Dot(n)), 1.0, 1e-12);
    }
    EXPECT_DOUBLE_EQ(FemModelTools::ElemSpacing(tools.GetElemInfo(1)), 0.5);
}

// The points of a face without its normals: the nodes, their positions and coordinate systems
// as the model holds them, the spacing of the face; a face with a node the model lacks keeps
// its nodes but no points, as GetFaceInfo does.
TEST(FemModelTools, FacePointsAreTheFaceRecordWithoutNormals)
{
    // A negative spacing is a marker: the expected value is then computed from the corners of the
    // face at hand. dropMidside removes the last node of the face from the model before the points
    // are read.
    struct Case {
        FemModel::ElemType type;
        int face;
        int nodes;
        bool dropMidside;
        double spacing;
    };
    const Case cases[] = {
        {FemModel::kBrick20, 2, 8, false, 0.5},
        {FemModel::kBrick8, 5, 4, false, 1.0},
        {FemModel::kTet10, 0, 6, false, -1.0},   // half its shortest side, from the corners
        {FemModel::kBrick20, 0, 8, true, DBL_MAX},
    };
    for (const Case& c : cases) {
        OneBrick brick(c.type);
        // Gives the nodes differing coordinate systems, 0 to 2 by id, so that a csys list out of
        // step with the node list shows up.
        for (auto it = brick.model.nodes.Begin(); it.Valid(); it.Next()) it.Value().coordSys = it.Key() % 3;
        FemModelTools tools(&brick.model);
        const int code = FemModel::FaceKey(brick.model.elems.Begin().Key(), c.face);
        const FemModelTools::FaceNodes nodes = tools.GetFaceNodes(code);
        ASSERT_EQ(nodes.nodes.Count(), c.nodes);
        // Corners come first in the node list, so the last entry is a mid-side node. Its id has to
        // be taken from the face record before the node is removed.
        if (c.dropMidside) brick.model.nodes.Remove(nodes.nodes[c.nodes - 1]);
        const FemModelTools::FaceInfo f = tools.GetFacePoints(code);
        EXPECT_EQ(f.numNodes, c.nodes);
        EXPECT_EQ(f.normals.Count(), 0);
        ASSERT_EQ(f.nodes.Count(), c.nodes);
        // One absent node empties the whole point list, not just its own entry, so callers must
        // check the count before indexing coords by node position.
        ASSERT_EQ(f.coords.Count(), c.dropMidside ? 0 : c.nodes);
        ASSERT_EQ(f.csys.Count(), f.coords.Count());
        for (int i = 0; i < f.coords.Count(); ++i) {
            EXPECT_EQ(f.nodes[i], nodes.nodes[i]);
            EXPECT_EQ(f.coords[i], brick.model.FindNode(f.nodes[i])->position);
            EXPECT_EQ(f.csys[i], f.nodes[i] % 3);
        }
        double spacing = c.spacing;
        if (spacing < 0.0) {
            spacing = DBL_MAX;
            // The modulo closes the triangle: sides 0-1, 1-2 and 2-0. The factor 0.5 stands for
            // the mid-side node in the middle of a side.
            for (int a = 0; a < 3; ++a) spacing = std::min(spacing, 0.5 * (f.coords[a] - f.coords[(a + 1) % 3]).Length());
        }
        // For the face without points both values are DBL_MAX, whose difference is 0, so the same
        // tolerance check serves that case too.
        EXPECT_NEAR(FemModelTools::FaceSpacing(f), spacing, 1e-12);
    }
}

// Every exterior node, face and edge of a unit block of n^3 bricks has the mesh's node spacing.
TEST(FemModelTools, BoundarySpacingOfAStructuredBlock)
{
    struct Case {
        FemModel::ElemType type;
        int n;
        double spacing;
    };
    // With 3 bricks along a unit side the spacing is 1/3; mid-side nodes halve it to 1/6.
    for (const Case& c : {Case{FemModel::kBrick8, 3, 1.0 / 3.0}, Case{FemModel::kBrick20, 3, 1.0 / 6.0},
                          Case{FemModel::kBrick8, 1, 1.0}}) {
        FemModel model;
        KelTest::BlockMesher mesher(model);
        mesher.AddBlock({0, 0, 0}, {1, 1, 1}, c.n, c.n, c.n, c.type);
        FemModelTools tools(&model);
        KTools::Dict<int, double> nodes, faces;
        KTools::Dict<FemModelTools::EdgeId, double> edges;
        tools.GetBoundarySpacing(nodes, faces, edges);
        // Each cube side shows n x n brick faces: 54 for n = 3 and 6 for n = 1.
        EXPECT_EQ(faces.Count(), 6 * c.n * c.n) << c.type;
        // Exterior nodes: all grid nodes minus the interior ones.
        int exterior = 0;
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
            const Vec3D& p = it.Value().position;
            const bool onBoundary = p.x == 0 || p.x == 1 || p.y == 0 || p.y == 1 || p.z == 0 || p.z == 1;
            exterior += onBoundary ? 1 : 0;
            // Tests both directions: boundary nodes must be in the table and interior nodes must
            // be absent.
            EXPECT_EQ(nodes.Contains(it.Key()), onBoundary);
        }
        EXPECT_EQ(nodes.Count(), exterior);
        // The 12 cube edges hold n element edges each, and each of the 6 sides adds 2n(n-1) inside
        // it: 36 + 72 = 108 for n = 3. The count is the same for 20-node bricks because edges are
        // keyed by their corners, not split at the mid-side node.
        EXPECT_EQ(edges.Count(), 12 * c.n + 2 * 6 * c.n * (c.n - 1)) << c.type;
        for (auto it = nodes.Begin(); it.Valid(); it.Next()) EXPECT_NEAR(it.Value(), c.spacing, 1e-15);
        for (auto it = faces.Begin(); it.Valid(); it.Next()) EXPECT_NEAR(it.Value(), c.spacing, 1e-15);
        for (auto it = edges.Begin(); it.Valid(); it.Next()) EXPECT_NEAR(it.Value(), c.spacing, 1e-15);
    }
}

TEST(FemModelTools, BoundarySpacingOfTetrahedraKeepsMidsideNodesAndCornerEdges)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kTet10);
    FemModelTools tools(&model);
    KTools::Dict<int, double> nodes, faces;
    KTools::Dict<FemModelTools::EdgeId, double> edges;
    tools.GetBoundarySpacing(nodes, faces, edges);
    EXPECT_EQ(faces.Count(), 12);   // two triangles per cube side
    // Corners 8, mid-sides on the 12 cube edges and the 6 side diagonals.
    EXPECT_EQ(nodes.Count(), 26);
    // The 12 cube edges plus one diagonal on each of the 6 sides.
    EXPECT_EQ(edges.Count(), 18);
    for (auto it = edges.Begin(); it.Valid(); it.Next()) {
        const Vec3D d = model.FindNode(it.Key().low)->position - model.FindNode(it.Key().high)->position;
        // A key that ended at a mid-side node would give 0.5 or about 0.71, well below this bound.
        EXPECT_GE(d.Length(), 1.0 - 1e-12);   // corner to corner: a cube edge or a side diagonal
    }
    // A face shared by two elements is not exterior.
    FemModel two;
    KelTest::BlockMesher twoMesher(two);
    twoMesher.AddBlock({0, 0, 0}, {2, 1, 1}, 2, 1, 1, FemModel::kBrick8);
    // Fresh tables, because GetBoundarySpacing adds to what it is given without emptying it.
    KTools::Dict<int, double> n2, f2;
    KTools::Dict<FemModelTools::EdgeId, double> e2;
    FemModelTools(&two).GetBoundarySpacing(n2, f2, e2);
    // Two bricks have 12 faces; the common one occurs twice, an even number, so both occurrences
    // drop out. Its four nodes still lie on other exterior faces, so all 12 nodes remain.
    EXPECT_EQ(f2.Count(), 10);
    EXPECT_EQ(n2.Count(), 12);
}

// On flat faces the projection is the foot of the perpendicular.
TEST(FemModelTools, ProjectionOntoFlatFacesIsTheFootOfThePerpendicular)
{
    std::mt19937 random(7);
    // Scaled by the block's 1 x 2 x 3 size below, this reaches one block length beyond either end,
    // so feet outside the face are covered as well; the projection does not clamp them.
    std::uniform_real_distribution<double> u(-1.0, 2.0);
    for (const FemModel::ElemType type : {FemModel::kBrick8, FemModel::kBrick20, FemModel::kTet4, FemModel::kTet10}) {
        FemModel model;
        KelTest::BlockMesher mesher(model);
        mesher.AddBlock({0, 0, 0}, {1, 2, 3}, 1, 1, 1, type);
        FemModelTools tools(&model);
        const int faceCount = type == FemModel::kBrick8 || type == FemModel::kBrick20 ? 6 : 4;
        for (int j = 0; j < faceCount; ++j) {
            const FemModelTools::FaceInfo f = tools.GetFaceInfo(FemModel::FaceKey(1, j));
            const Vec3D n = (f.coords[1] - f.coords[0]).Cross(f.coords[2] - f.coords[0]).Normalized();
            for (int trial = 0; trial < 5; ++trial) {
                const Vec3D P(u(random), 2 * u(random), 3 * u(random));
                Vec3D X;
                KTools::Vec2D uv;
                ASSERT_TRUE(FemModelTools::ProjectToFace(f, P, X, uv)) << type << " face " << j;
                // Removes the part of P along n, measured from a point of the plane. For the plane
                // z = 0 and P = (0.5, 1, 2) that part is (0, 0, 2) and the foot is (0.5, 1, 0).
                // The sign of n cancels because it enters twice.
                const Vec3D foot = P - (P - f.coords[0]).Dot(n) * n;
                EXPECT_NEAR((X - foot).Length(), 0.0, 1e-12) << type << " face " << j;
                // The natural point maps to the foot.
                const Vec3D mapped = f.surfClass->InterpolatePoint(uv, f.coords.begin());
                EXPECT_NEAR((mapped - foot).Length(), 0.0, 1e-9);
            }
        }
    }
}

TEST(FemModelTools, ProjectionOntoEdges)
{
    FemModelTools::EdgeInfo straight;
    straight.p1 = {0, 0, 0};
    straight.p2 = {2, 0, 0};
    Vec3D X;
    double t = 0;
    ASSERT_TRUE(FemModelTools::ProjectToEdge(straight, {3, 1, 0}, X, t));
    // t = (P - p1).(p2 - p1) / |p2 - p1|^2 = 6 / 4 = 1.5, past the end of the edge, since t is not
    // clamped.
    EXPECT_DOUBLE_EQ(t, 1.5);
    EXPECT_EQ(X, Vec3D(3, 0, 0));

    // A curved edge: the arc y = 1 - x^2 through (-1, 0), (0, 1), (1, 0) with the middle node
    // at the apex. A point above the apex projects onto it.
    FemModelTools::EdgeInfo curved;
    curved.p1 = {-1, 0, 0};
    curved.p2 = {1, 0, 0};
    curved.pMid = {0, 1, 0};
    // Any id other than -1 marks the edge as curved. The number need not belong to a model,
    // because the projection works from the points in the record.
    curved.midNode = 9;
    ASSERT_TRUE(FemModelTools::ProjectToEdge(curved, {0, 3, 0}, X, t));
    // The apex is at t = 0.5, where the iteration starts, so this point hardly tests the stepping;
    // the one off the apex does.
    EXPECT_NEAR(t, 0.5, 1e-12);
    EXPECT_NEAR((X - Vec3D(0, 1, 0)).Length(), 0.0, 1e-12);
    // A point off the apex settles on the parabola y = 1 - x^2 where P - X is normal to it.
    const Vec3D P(0.5, 2.0, 0);
    ASSERT_TRUE(FemModelTools::ProjectToEdge(curved, P, X, t));
    const Vec3D tangent(1.0, -2.0 * X.x, 0.0);
    EXPECT_NEAR(X.y, 1.0 - X.x * X.x, 1e-12);
    // Dividing by the tangent's length turns the dot product into a distance along the curve. The
    // tolerance is wider than the one above because any t gives a point on the parabola, while
    // perpendicularity depends on how closely t has settled.
    EXPECT_NEAR((P - X).Dot(tangent) / tangent.Length(), 0.0, 1e-4);
}

TEST(FemModelTools, NaturalCoordinatesOfPoints)
{
    OneBrick brick(FemModel::kBrick8);
    FemModelTools tools(&brick.model);
    const FemModelTools::ElemInfo info = tools.GetElemInfo(1);
    // Corner c of the 8-node class sits at the bits of c on [0, 1]^3.
    for (int c = 0; c < 8; ++c) {
        Vec3D nat;
        ASSERT_TRUE(FemModelTools::GetNaturalCoords(info, info.coords[c], nat));
        // The highest bit is x and the lowest z: corner 6, binary 110, is expected at (1, 1, 0).
        EXPECT_NEAR((nat - Vec3D((c >> 2) & 1, (c >> 1) & 1, c & 1)).Length(), 0.0, 1e-5);
    }
    FemModel tets;
    KelTest::BlockMesher mesher(tets);
    mesher.AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kTet10);
    const FemModelTools::ElemInfo tet = FemModelTools(&tets).GetElemInfo(1);
    Vec3D nat;
    // A true result means that the iteration settled, not that the point is inside. This point is
    // far outside the unit cube, so IsInside has to reject it separately.
    ASSERT_TRUE(FemModelTools::GetNaturalCoords(tet, {40, -30, 25}, nat));
    EXPECT_FALSE(tet.elemClass->IsInside(nat, 0.001));
    // The mapped natural point is the far point.
    double N[10];
    tet.elemClass->ShapeFunctions(nat, N);
    Vec3D x;
    for (int i = 0; i < 10; ++i) x += N[i] * tet.coords[i];
    EXPECT_NEAR((x - Vec3D(40, -30, 25)).Length(), 0.0, 1e-6);
}

}  // namespace
