// Template boundary faces into the template model, against hand geometry: split and
// re-triangulated faces with their ids, groups, marks and edge tables, curved triangle faces
// through given and bent edge points, the model edge's curve along a triangulated loop, and the
// queries over traced paths and paired template points.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "msh3d/intersect/template_insert.hpp"

namespace Msh3D {
namespace {

using KTools::List;
using KTools::UPair;
using KTools::UTriple;
using KTools::Vec3D;

// A template whose boundary faces are set by the test.
class FixedFacesTemplate : public Template3D {
public:
    FixedFacesTemplate() : Template3D(0, nullptr, TemplateParams(), false, false, nullptr) {}
    void BuildBoundaryFaces() override { faces = given; }
    /// Template point `node` standing for registry point `id` (code as given).
    void Point(int node, int id, int code = 0)
    {
        NodeRecord r;
        r.templateId = node;
        r.globalId = id;
        r.surfCode = code;
        nodes.Insert(node, r);
        if (!nodeOfGlobal.Contains(id)) nodeOfGlobal.Insert(id, UPair<int>{node, -1});
    }
    void AddFace(int a, int b, int c, int d, int flags)
    {
        Face f;
        f.nodes[0] = a;
        f.nodes[1] = b;
        f.nodes[2] = c;
        f.nodes[3] = d;
        f.flags = flags;
        given.Append(f);
    }
    List<Face> given;
};

struct Insertion {
    SolidModel solid;  // the working model
    PointRegistry registry;
    List<std::unique_ptr<Template3D>> templates;
    TemplateInsert insert{&solid, &registry, false, &templates};
    SolidModel target;
    TemplateInsert::EdgeTables tables;

    void Vertex(int id, const Vec3D& p) { registry.AddPoint(id, p, 0, 0); }
    FixedFacesTemplate& NewTemplate()
    {
        templates.Append(std::make_unique<FixedFacesTemplate>());
        return static_cast<FixedFacesTemplate&>(*templates[-1]);
    }
};

std::vector<int> V(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

// The point of a face's surface at the corner's parameters: corner 0 at (0, 1), 1 at (0, 0), 2
// at (1, 0).
Vec3D CornerOf(const TrimmedFace& f, int k)
{
    const double uv[3][2] = {{0, 1}, {0, 0}, {1, 0}};
    return f.surface.Evaluate(uv[k][0], uv[k][1]);
}

double SignedAreaZ(const Vec3D& a, const Vec3D& b, const Vec3D& c) { return 0.5 * (b - a).Cross(c - a).z; }

// --- Curved triangle faces.

TEST(TemplateFaces, TriangleFaceFlatOrWithItsEdgesBent)
{
    const Vec3D corners[3] = {Vec3D(0, 0, 0), Vec3D(3, 0, 0), Vec3D(0, 3, 0)};
    const List<int> ids{7, 8, 9};
    // The model surface: the plane z = 0.3 (one large flat triangle).
    KTools::SearchTreeSpline tree;
    {
        const Vec3D big[3] = {Vec3D(-10, -10, 0.3), Vec3D(20, -10, 0.3), Vec3D(-10, 20, 0.3)};
        const Vec3D up[3] = {Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
        tree.patches.Insert(1, KTools::CubicBezSurf(big, up));
        tree.ids.Append(1);
        tree.Rebuild();
    }
    struct Case {
        int flags;
        bool bent[3];
    };
    const Case cases[] = {{0, {false, false, false}}, {7, {false, false, false}}, {2, {false, true, false}},
                          {5, {true, false, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "edge flags " << c.flags);
        const TrimmedFace f =
            TemplateInsert::MakeTriangleFace(42, ids, corners, TemplateInsert::EdgeThirds(), -4, -5, c.flags, &tree);
        EXPECT_EQ(f.id, 42);
        EXPECT_EQ(V(f.vertexIds), V(ids));
        EXPECT_EQ(f.frontRegion, -4);
        EXPECT_EQ(f.backRegion, -5);
        for (int k = 0; k < 3; ++k) EXPECT_LT((CornerOf(f, k) - corners[k]).Length(), 1e-12);
        for (int e = 0; e < 3; ++e) {
            const KTools::CubicBezCurve edge = f.surface.EdgeCurve(e);
            const Vec3D& a = corners[e];
            const Vec3D& b = corners[(e + 1) % 3];
            for (const double s : {1.0 / 3.0, 2.0 / 3.0}) {
                Vec3D expected = a * (1.0 - s) + b * s;
                if (c.bent[e]) expected.z = 0.3;  // straight down onto the plane
                EXPECT_LT((edge.Evaluate(s) - expected).Length(), 1e-8) << "edge " << e << " at " << s;
            }
        }
        // Unbent, the face is the flat triangle itself (up to the nine-digit thirds of the
        // straight edge points).
        if (c.flags == 0 || c.flags == 7)
            for (const auto& uv : {std::pair{0.2, 0.3}, std::pair{0.6, 0.1}}) {
                const Vec3D expected = corners[1] + (corners[2] - corners[1]) * uv.first +
                                       (corners[0] - corners[1]) * uv.second;
                EXPECT_LT((f.surface.Evaluate(uv.first, uv.second) - expected).Length(), 1e-8);
            }
    }
    // Given edge points are taken as they are.
    TemplateInsert::EdgeThirds inner;
    inner.Append({Vec3D(1, -0.4, 0), Vec3D(2, -0.4, 0)});
    inner.Append({Vec3D(2, 1, 0), Vec3D(1, 2, 0)});
    inner.Append({Vec3D(0, 2, 0), Vec3D(0, 1, 0)});
    const TrimmedFace f = TemplateInsert::MakeTriangleFace(1, ids, corners, inner, -4, -5, 0, nullptr);
    EXPECT_LT((f.surface.EdgeCurve(0).Evaluate(1.0 / 3.0) - Vec3D(1, -0.4, 0)).Length(), 1e-12);
    EXPECT_LT((f.surface.EdgeCurve(0).Evaluate(2.0 / 3.0) - Vec3D(2, -0.4, 0)).Length(), 1e-12);
}

// A working model with one curved face: vertices 1 (0,0,0), 2 (2,0,0) and 99 (1,-1,0), its
// side 1 -> 2 bowed to y = -0.2 at the thirds.
void CurvedFace(SolidModel& solid)
{
    Vec3D points[10] = {Vec3D(0, 0, 0),       Vec3D(2, 0, 0),        Vec3D(1, -1, 0),
                        Vec3D(2.0 / 3, -0.2, 0), Vec3D(4.0 / 3, -0.2, 0), Vec3D(5.0 / 3, -1.0 / 3, 0),
                        Vec3D(4.0 / 3, -2.0 / 3, 0), Vec3D(2.0 / 3, -2.0 / 3, 0), Vec3D(1.0 / 3, -1.0 / 3, 0)};
    solid.AddBezierTriangle(1, 1, 0, -1, List<int>{1, 2, 99}, KTools::CubicBezSurf(0, points, 0));
}

TEST(TemplateFaces, EdgeCurvesFollowTheModelEdgeAndAreStraightElsewhere)
{
    Insertion m;
    CurvedFace(m.solid);
    // A hexagon above the curved side, loop indices 0 .. 5, its side 4 -> 5 from vertex 2 to
    // vertex 1 (the loop runs clockwise seen from +z).
    const List<Vec3D> points{Vec3D(-0.5, 1, 0), Vec3D(0, 2, 0), Vec3D(2, 2, 0), Vec3D(2.5, 1, 0), Vec3D(2, 0, 0),
                             Vec3D(0, 0, 0)};
    const List<int> indices{0, 1, 2, 3, 4, 5};
    const List<UTriple<int>> triangles = TemplateInsert::TriangulateLoop(indices, points);
    ASSERT_EQ(triangles.Count(), 4);
    KTools::Dict<TemplateInsert::EdgeKey, UPair<Vec3D>> thirds;
    ASSERT_TRUE(m.insert.BuildEdgeCurves(triangles, 1, 2, 5, 4, points, thirds));
    // Stored from the smaller index: from vertex 2 back to vertex 1.
    const UPair<Vec3D>* curved = thirds.Lookup({4, 5});
    ASSERT_NE(curved, nullptr);
    EXPECT_LT((curved->first - Vec3D(4.0 / 3, -0.2, 0)).Length(), 1e-12);
    EXPECT_LT((curved->second - Vec3D(2.0 / 3, -0.2, 0)).Length(), 1e-12);
    int edges = 0;
    for (auto it = thirds.Begin(); it.Valid(); it.Next()) {
        ++edges;
        if (it.Key().first == 4 && it.Key().second == 5) continue;
        const Vec3D& a = points[it.Key().first];
        const Vec3D& b = points[it.Key().second];
        EXPECT_LT((it.Value().first - (a * 2.0 + b) * (1.0 / 3.0)).Length(), 1e-12);
        EXPECT_LT((it.Value().second - (a + b * 2.0) * (1.0 / 3.0)).Length(), 1e-12);
    }
    EXPECT_EQ(edges, 6 + 3);  // the loop's sides and three diagonals

    // No face runs the model edge from vertex 2 to vertex 1: that side is straight too.
    ASSERT_TRUE(m.insert.BuildEdgeCurves(triangles, 2, 1, 4, 5, points, thirds));
    curved = thirds.Lookup({4, 5});
    ASSERT_NE(curved, nullptr);
    EXPECT_LT((curved->first - Vec3D(4.0 / 3, 0, 0)).Length(), 1e-12);
    EXPECT_LT((curved->second - Vec3D(2.0 / 3, 0, 0)).Length(), 1e-12);
    // Nor between two vertices without a model edge.
    EXPECT_TRUE(m.insert.BuildEdgeCurves(triangles, 1, 77, 5, 4, points, thirds));
}

TEST(TemplateFaces, LoopTrianglesCoverTheLoopOnTheLoopsSide)
{
    // An L-shaped loop, clockwise seen from +z, in the plane z = 2.
    const List<Vec3D> points{Vec3D(0, 0, 2), Vec3D(0, 2, 2), Vec3D(1, 2, 2), Vec3D(1, 1, 2), Vec3D(2, 1, 2),
                             Vec3D(2, 0, 2)};
    const List<int> ids{10, 11, 12, 13, 14, 15};
    const List<UTriple<int>> triangles = TemplateInsert::TriangulateLoop(ids, points);
    ASSERT_EQ(triangles.Count(), 4);
    double area = 0.0;
    for (const UTriple<int>& t : triangles) {
        const int v[3] = {t.first, t.second, t.third};
        for (const int id : v) EXPECT_TRUE(id >= 10 && id <= 15);
        const double a = SignedAreaZ(points[v[0] - 10], points[v[1] - 10], points[v[2] - 10]);
        EXPECT_LT(a, 0.0);  // turning as the loop does
        area += a;
    }
    EXPECT_NEAR(area, -3.0, 1e-12);
}

// --- Queries over paths and templates.

TEST(TemplateFaces, EdgePathsAndPairedPoints)
{
    Insertion m;
    m.insert.edgePointIds.Insert({3, 9}, List<int>{3, 5, 7, 9});
    List<int> path{1};
    EXPECT_TRUE(m.insert.GetEdgePath(3, 9, path));
    EXPECT_EQ(V(path), (std::vector<int>{3, 5, 7, 9}));
    EXPECT_TRUE(m.insert.GetEdgePath(9, 3, path));
    EXPECT_EQ(V(path), (std::vector<int>{9, 7, 5, 3}));
    EXPECT_FALSE(m.insert.GetEdgePath(3, 8, path));
    EXPECT_EQ(path.Count(), 0);

    // Template points 100 (angle 0) and 101 (last angle) at one place, paired.
    EXPECT_EQ(m.insert.PairedPointRegistryId(20), -1);
    FixedFacesTemplate& first = m.NewTemplate();
    first.Point(100, 20);
    first.Point(101, 21, 2);
    first.Point(102, 22);
    first.firstToLastFace.Insert(100, 101);
    first.lastToFirstFace.Insert(101, 100);
    EXPECT_EQ(m.insert.PairedPointRegistryId(20), 21);
    EXPECT_EQ(m.insert.PairedPointRegistryId(22), -1);  // not paired
    EXPECT_EQ(m.insert.PairedPointRegistryId(99), -1);  // no template knows it
    // The second point at a place is tried when the first is not paired; a later template
    // answers when the first cannot.
    first.nodeOfGlobal.Lookup(22)->second = 100;
    EXPECT_EQ(m.insert.PairedPointRegistryId(22), 21);
    FixedFacesTemplate& second = m.NewTemplate();
    second.Point(5, 30);
    second.Point(6, 31);
    second.firstToLastFace.Insert(5, 6);
    EXPECT_EQ(m.insert.PairedPointRegistryId(30), 31);
}

// --- Boundary faces.

TEST(TemplateFaces, NoTemplatesLeaveTheTargetAlone)
{
    Insertion m;
    EXPECT_EQ(m.insert.AddBoundaryFaces(17, m.target, m.tables, nullptr), 17);
    EXPECT_EQ(m.target.faces.Count(), 0);
    EXPECT_EQ(m.tables.fixedPairs.Count(), 0);
}

TEST(TemplateFaces, FacesWithoutPathsAreSplitIntoTriangles)
{
    Insertion m;
    // A unit square 1-2-3-4 and a triangle 4-3-5 on it; template point 14 is the last-angle copy
    // of point 11 (code 2), so the triangle's corner is registry point 1.
    const Vec3D p[6] = {Vec3D(), Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 1, 0), Vec3D(0, 1, 0), Vec3D(0.5, 2, 0)};
    for (int i = 1; i <= 5; ++i) m.Vertex(i, p[i]);
    FixedFacesTemplate& t = m.NewTemplate();
    for (int i = 1; i <= 5; ++i) t.Point(10 + i, i);
    t.Point(16, 6, 2);
    t.lastToFirstFace.Insert(16, 14);
    t.AddFace(11, 12, 13, 14, 0b0110);
    t.AddFace(16, 13, 15, -1, 0b0001);
    // A traced path of two points is no path.
    m.insert.edgePointIds.Insert({1, 2}, List<int>{1, 2});
    m.insert.pathPoints.Insert(2, 1);

    EXPECT_EQ(m.insert.AddBoundaryFaces(50, m.target, m.tables, nullptr), 53);
    ASSERT_EQ(m.target.faces.Count(), 3);
    const auto corners = [&](int face) { return V(m.target.FindFaceGeometry(face)->vertexIds); };
    EXPECT_EQ(corners(50), (std::vector<int>{1, 4, 3}));
    EXPECT_EQ(corners(51), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(corners(52), (std::vector<int>{4, 5, 3}));
    for (const int f : {50, 51, 52}) {
        EXPECT_EQ(m.target.faces.Lookup(f)->flags, 64);
        EXPECT_EQ(m.target.faces.Lookup(f)->regionA, -4);
        EXPECT_EQ(m.target.faces.Lookup(f)->regionB, -5);
        const TrimmedFace& g = *m.target.FindFaceGeometry(f);
        for (int k = 0; k < 3; ++k) EXPECT_LT((CornerOf(g, k) - p[g.vertexIds[k]]).Length(), 1e-12);
    }
    EXPECT_EQ(*m.insert.nodePairs.Lookup(50), 51);
    EXPECT_EQ(*m.insert.nodePairs.Lookup(51), 50);
    EXPECT_FALSE(m.insert.nodePairs.Contains(52));
    EXPECT_EQ(*m.insert.pointNodes.Lookup(2), 51);
    // One group per template face, the corners reversed.
    ASSERT_EQ(m.target.faceGroups.Count(), 2);
    bool quad = false, triangle = false;
    for (auto it = m.target.faceGroups.Begin(); it.Valid(); it.Next()) {
        if (V(it.Value().faces) == std::vector<int>{50, 51}) {
            quad = true;
            EXPECT_EQ(V(it.Value().corners), (std::vector<int>{4, 3, 2, 1}));
        }
        if (V(it.Value().faces) == std::vector<int>{52}) {
            triangle = true;
            EXPECT_EQ(V(it.Value().corners), (std::vector<int>{5, 3, 4}));
        }
    }
    EXPECT_TRUE(quad && triangle);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(*m.target.vertexMarks.Lookup(i), 1) << i;
    // Template edges by the template points' own ids; the shared edge 3-4 is joined twice.
    EXPECT_EQ(m.tables.fixedPairs.Count(), 7);
    for (const auto& pair : {UPair<int>{1, 2}, UPair<int>{2, 3}, UPair<int>{3, 4}, UPair<int>{1, 4}, UPair<int>{3, 6},
                             UPair<int>{3, 5}, UPair<int>{5, 6}})
        EXPECT_EQ(m.tables.fixedPairs.Lookup(pair) != nullptr ? *m.tables.fixedPairs.Lookup(pair) : 0, 1);
    EXPECT_EQ(V(*m.tables.nodeLinks.Lookup(3)), (std::vector<int>{2, 4, 6, 5}));
    EXPECT_EQ(V(*m.tables.nodeLinks.Lookup(1)), (std::vector<int>{2, 4}));
}

TEST(TemplateFaces, FlaggedTemplateEdgesOfSplitFacesAreBent)
{
    Insertion m;
    KTools::SearchTreeSpline tree;  // the model surface: the plane z = 0.3
    {
        const Vec3D big[3] = {Vec3D(-10, -10, 0.3), Vec3D(20, -10, 0.3), Vec3D(-10, 20, 0.3)};
        const Vec3D up[3] = {Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
        tree.patches.Insert(1, KTools::CubicBezSurf(big, up));
        tree.ids.Append(1);
        tree.Rebuild();
    }
    const Vec3D p[6] = {Vec3D(), Vec3D(0, 0, 0), Vec3D(3, 0, 0), Vec3D(3, 3, 0), Vec3D(0, 3, 0), Vec3D(1.5, 6, 0)};
    for (int i = 1; i <= 5; ++i) m.Vertex(i, p[i]);
    FixedFacesTemplate& t = m.NewTemplate();
    for (int i = 1; i <= 5; ++i) t.Point(10 + i, i);
    t.AddFace(11, 12, 13, 14, 0b0001);  // the side 1 -> 2 lies on the surface
    t.AddFace(14, 13, 15, -1, 0b0100);  // so does the side 5 -> 4
    ASSERT_EQ(m.insert.AddBoundaryFaces(1, m.target, m.tables, &tree), 4);
    // Every side of the new faces: bent (its thirds on z = 0.3) exactly when it is a flagged
    // side of a template face, whichever way the triangle runs it.
    int bent = 0;
    for (const int f : {1, 2, 3}) {
        const TrimmedFace& g = *m.target.FindFaceGeometry(f);
        for (int k = 0; k < 3; ++k) {
            const int a = g.vertexIds[k], b = g.vertexIds[(k + 1) % 3];
            const bool flagged = (std::min(a, b) == 1 && std::max(a, b) == 2) || (std::min(a, b) == 4 && std::max(a, b) == 5);
            const Vec3D third = g.surface.EdgeCurve(k).Evaluate(1.0 / 3.0);
            const Vec3D straight = p[a] * (2.0 / 3.0) + p[b] * (1.0 / 3.0);
            EXPECT_NEAR(third.z, flagged ? 0.3 : 0.0, 1e-8) << f << ": " << a << "-" << b;
            EXPECT_NEAR(third.x, straight.x, 1e-8);
            EXPECT_NEAR(third.y, straight.y, 1e-8);
            bent += flagged ? 1 : 0;
        }
    }
    EXPECT_EQ(bent, 2);
}

TEST(TemplateFaces, FaceWithATracedPathIsTriangulatedThroughIt)
{
    Insertion m;
    // The square 1 (0,0), 2 (2,0), 3 (2,2), 4 (0,2); the side 3 -> 4 traced over three model
    // points bulging out to y = 2.2; the side 1 -> 2 lies on the curved model edge.
    CurvedFace(m.solid);
    const Vec3D p[4] = {Vec3D(0, 0, 0), Vec3D(2, 0, 0), Vec3D(2, 2, 0), Vec3D(0, 2, 0)};
    for (int i = 0; i < 4; ++i) m.Vertex(i + 1, p[i]);
    const Vec3D bulge[3] = {Vec3D(1.5, 2.2, 0), Vec3D(1, 2.2, 0), Vec3D(0.5, 2.2, 0)};
    for (int i = 0; i < 3; ++i) m.Vertex(30 + i, bulge[i]);
    m.insert.edgePointIds.Insert({3, 4}, List<int>{4, 32, 31, 30, 3});  // stored from 4
    for (const int id : {4, 32, 31, 30, 3}) m.insert.pathPoints.Insert(id, 1);
    FixedFacesTemplate& t = m.NewTemplate();
    for (int i = 1; i <= 4; ++i) t.Point(10 + i, i);
    t.AddFace(11, 12, 13, 14, 0);

    const int next = m.insert.AddBoundaryFaces(200, m.target, m.tables, nullptr);
    // Loop 1, 2, 3, 30, 31, 32, 4: seven points, five triangles.
    ASSERT_EQ(next, 205);
    ASSERT_EQ(m.target.faces.Count(), 5);
    ASSERT_EQ(m.target.faceGroups.Count(), 1);
    const SolidModel::FaceGroup& group = m.target.faceGroups.Begin().Value();
    EXPECT_EQ(V(group.faces), (std::vector<int>{200, 201, 202, 203, 204}));
    EXPECT_EQ(V(group.corners), (std::vector<int>{4, 3, 2, 1}));
    // The triangles cover the loop once, all turned against it (the loop runs anticlockwise
    // seen from +z). Corner points are the loop's; the side on the model edge is curved.
    double area = 0.0;
    int onCurvedSide = 0;
    std::set<int> cornerIds;
    for (const int f : group.faces) {
        const TrimmedFace& g = *m.target.FindFaceGeometry(f);
        Vec3D c[3];
        for (int k = 0; k < 3; ++k) {
            c[k] = CornerOf(g, k);
            EXPECT_LT((c[k] - m.registry.GetPoint(g.vertexIds[k]).position).Length(), 1e-12);
            cornerIds.insert(g.vertexIds[k]);
        }
        const double a = SignedAreaZ(c[0], c[1], c[2]);
        EXPECT_LT(a, 0.0);
        area += a;
        for (int k = 0; k < 3; ++k) {
            const int from = g.vertexIds[k], to = g.vertexIds[(k + 1) % 3];
            const KTools::CubicBezCurve side = g.surface.EdgeCurve(k);
            if (from == 2 && to == 1) {
                ++onCurvedSide;
                EXPECT_LT((side.Evaluate(1.0 / 3.0) - Vec3D(4.0 / 3, -0.2, 0)).Length(), 1e-9);
                EXPECT_LT((side.Evaluate(2.0 / 3.0) - Vec3D(2.0 / 3, -0.2, 0)).Length(), 1e-9);
            } else {
                const Vec3D a3 = m.registry.GetPoint(from).position, b3 = m.registry.GetPoint(to).position;
                EXPECT_LT((side.Evaluate(0.5) - (a3 + b3) * 0.5).Length(), 1e-9) << from << "-" << to;
            }
        }
        EXPECT_EQ(m.target.faces.Lookup(f)->flags, 64);
    }
    EXPECT_EQ(onCurvedSide, 1);
    EXPECT_EQ(cornerIds, (std::set<int>{1, 2, 3, 4, 30, 31, 32}));
    // Square plus the trapezoid under the bulge (0.5 .. 1.5 on top, 0 .. 2 below, 0.2 high).
    EXPECT_NEAR(area, -(4.0 + 0.2 * (2.0 + 1.0) / 2.0), 1e-12);
    // Path points that became corners name the last face having them.
    for (const int id : {3, 4, 30, 31, 32}) {
        ASSERT_TRUE(m.insert.pointNodes.Contains(id)) << id;
        const int f = *m.insert.pointNodes.Lookup(id);
        int last = -1;
        for (const int g : group.faces)
            for (const int v : m.target.FindFaceGeometry(g)->vertexIds)
                if (v == id) last = g;
        EXPECT_EQ(f, last) << id;
    }
    EXPECT_FALSE(m.insert.pointNodes.Contains(1));
    EXPECT_TRUE(m.insert.nodePairs.Count() == 0);
}

}  // namespace
}  // namespace Msh3D
