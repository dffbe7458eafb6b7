// Template insertion on flat models whose answers follow from hand geometry: where a traced
// template edge crosses the model's face edges, how a face cut by a path falls apart, where a ring
// arc meets a face, and which closed loops turn against themselves.
#include <gtest/gtest.h>

#include <pthread.h>

#include <cmath>
#include <vector>

#include "testsupport/msh3d/intersect_test_shapes.hpp"
#include "msh3d/intersect/template_insert.hpp"
#include "msh3d/region/front_desc.hpp"

namespace Msh3D {
namespace {

using KTools::List;
using KTools::Vec3D;

constexpr double kTol = 1e-3;

// A flat model in the plane z = 0 with its vertices in the registry under their own ids.
struct FlatModel {
    SolidModel solid;
    PointRegistry registry;
    TemplateParams params;
    Template3D templ{0, nullptr, params, false, false, nullptr};
    KTools::List<std::unique_ptr<Template3D>> templates;
    TemplateInsert insert{&solid, &registry, false, &templates};
    KTools::RangeSearchTree faceTree;

    FlatModel() { registry.defaultTolerance = kTol; }

    void Vertex(int id, double x, double y)
    {
        registry.AddPoint(id, Vec3D(x, y, 0.0), 0, 0);
        registry.nextId = std::max(registry.nextId, id + 1);
    }
    // Corners in the order of the face loop; region 1 on the front, none behind.
    void Triangle(int face, int a, int b, int c)
    {
        const int ids[3] = {a, b, c};
        const Vec3D corners[3] = {registry.GetPoint(a).position, registry.GetPoint(b).position,
                                  registry.GetPoint(c).position};
        solid.AddTriangle(face, 0, 1, -1, ids, corners, false);
    }
    void BuildFaceTree()
    {
        List<KTools::RangeSearchTree::AABB> boxes;
        for (const int f : solid.GetFaceIds()) {
            const auto box = solid.FindFaceGeometry(f)->surface.BoundingBox();
            const Vec3D c = (box.first + box.second) * 0.5;
            const double h = (box.second - box.first).Length() * 0.5;
            boxes.Append({c.x - h, c.y - h, c.z - h, c.x + h, c.y + h, c.z + h, f});
        }
        faceTree.Build(boxes.Count(), &boxes[0]);
    }
    TemplateInsert::PointInfo Point(int id, int kind, const Vec3D& pos, int entity)
    {
        TemplateInsert::PointInfo p;
        p.id = id;
        p.kind = kind;
        p.pos = pos;
        p.entity = entity;
        return p;
    }
    TemplateInsert::PointInfo Target(int id, int kind, const Vec3D& pos, int entity)
    {
        TemplateInsert::PointInfo t = Point(id, kind, pos, entity);
        t.templ = &templ;
        t.faceTree = &faceTree;
        t.tolerance = kTol;
        return t;
    }
};

// The square [0, 2] x [0, 2] as two triangles on the diagonal 1-3: face 1 below it, face 2 above.
void MakeSquare(FlatModel& m)
{
    m.Vertex(1, 0, 0);
    m.Vertex(2, 2, 0);
    m.Vertex(3, 2, 2);
    m.Vertex(4, 0, 2);
    m.Triangle(1, 1, 2, 3);
    m.Triangle(2, 1, 3, 4);
    m.BuildFaceTree();
}

std::vector<int> Ids(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

// Area of a flat face from its loop's vertex positions (shoelace in the xy plane).
double LoopArea(const SolidModel& solid, int face)
{
    const List<int> loop = solid.FindFaceGeometry(face)->vertexIds;
    double twice = 0.0;
    for (int i = 0; i < loop.Count(); ++i) {
        const Vec3D& a = solid.GetVertexPoint(loop[i]);
        const Vec3D& b = solid.GetVertexPoint(loop[(i + 1) % loop.Count()]);
        twice += a.x * b.y - a.y * b.x;
    }
    return std::fabs(twice) * 0.5;
}

// --- Tracing ------------------------------------------------------------------------------------

TEST(TemplateTrace, EdgeOverTwoFacesCrossesTheDiagonalAtItsMidpoint)
{
    for (const int pass : {1, 2}) {
        FlatModel m;
        MakeSquare(m);
        m.insert.pass = pass;
        const int s = m.registry.FindOrAdd(Vec3D(1.5, 0.5, 0), kTol).id;
        const int t = m.registry.FindOrAdd(Vec3D(0.5, 1.5, 0), kTol).id;
        TemplateInsert::Path path;
        path.Append(m.Point(s, TemplateInsert::OnFace, Vec3D(1.5, 0.5, 0), 1));
        TemplateInsert::PointInfo target = m.Target(t, TemplateInsert::OnFace, Vec3D(0.5, 1.5, 0), 2);
        ASSERT_TRUE(m.insert.TraceFromFace(target, m.templ, 0, true, 1.0, Vec3D(), path));
        ASSERT_EQ(path.Count(), 3) << "pass " << pass;
        EXPECT_EQ(path[1].kind, TemplateInsert::OnEdge);
        EXPECT_EQ(path[1].entity, m.solid.FindEdge(1, 3));
        EXPECT_NEAR((path[1].pos - Vec3D(1, 1, 0)).Length(), 0.0, 1e-9);
        EXPECT_EQ(path[2].id, t);
        if (pass == 1) {
            EXPECT_EQ(path[1].id, -1);  // no registry point before the model has settled
        } else {
            ASSERT_GE(path[1].id, 0);
            EXPECT_NE(path[1].id, s);
            EXPECT_NE(path[1].id, t);
            EXPECT_NEAR((m.registry.GetPoint(path[1].id).position - Vec3D(1, 1, 0)).Length(), 0.0, 1e-9);
        }
    }
}

TEST(TemplateTrace, TargetOnTheStartFaceIsReachedWithoutCrossings)
{
    FlatModel m;
    MakeSquare(m);
    m.insert.pass = 1;
    TemplateInsert::Path path;
    path.Append(m.Point(50, TemplateInsert::OnFace, Vec3D(1.5, 0.2, 0), 1));
    TemplateInsert::PointInfo target = m.Target(51, TemplateInsert::OnFace, Vec3D(1.8, 1.5, 0), 1);
    ASSERT_TRUE(m.insert.TraceFromFace(target, m.templ, 0, true, 1.0, Vec3D(), path));
    ASSERT_EQ(path.Count(), 2);
    EXPECT_EQ(path[1].id, 51);
}

TEST(TemplateTrace, OffModelEndsAreTracedAsTheTwoEndsAlone)
{
    FlatModel m;
    MakeSquare(m);
    m.insert.pass = 1;
    TemplateInsert::Path path;
    path.Append(m.Point(60, TemplateInsert::OffModel, Vec3D(1, 1, 5), -1));
    TemplateInsert::PointInfo target = m.Target(61, TemplateInsert::OffModel, Vec3D(1, 1, 6), -1);
    ASSERT_TRUE(m.insert.TraceFromOffModel(-1, target, m.templ, 0, true, 1.0, Vec3D(), m.faceTree, path));
    ASSERT_EQ(path.Count(), 2);
    EXPECT_EQ(path[1].id, 61);
}

// A strip of n unit squares, each cut by its rising diagonal: a segment along y = 1/2 crosses
// every diagonal at x = k + 1/2 and every inner vertical edge at x = k. A path of thousands of
// points is followed to its end without a deep call chain.
TEST(TemplateTrace, LongEdgeOverManySmallFacesCrossesEveryEdgeInOrder)
{
    constexpr int n = 1500;
    FlatModel m;
    for (int k = 0; k <= n; ++k) {
        m.Vertex(2 * k + 1, k, 0);  // bottom
        m.Vertex(2 * k + 2, k, 1);  // top
    }
    for (int k = 0; k < n; ++k) {
        const int b0 = 2 * k + 1, t0 = 2 * k + 2, b1 = 2 * k + 3, t1 = 2 * k + 4;
        m.Triangle(2 * k + 1, b0, b1, t1);  // below the diagonal
        m.Triangle(2 * k + 2, b0, t1, t0);  // above it
    }
    m.BuildFaceTree();
    m.insert.pass = 1;
    TemplateInsert::Path path;
    path.Append(m.Point(90001, TemplateInsert::OnFace, Vec3D(0.25, 0.5, 0), 2));
    TemplateInsert::PointInfo target = m.Target(90002, TemplateInsert::OnFace, Vec3D(n - 0.25, 0.5, 0), 2 * n - 1);
    // On a thread with a small stack: a call chain one level per path point would not fit.
    struct Job {
        FlatModel* m;
        TemplateInsert::PointInfo* target;
        TemplateInsert::Path* path;
        bool result = false;
    } job{&m, &target, &path};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 1 << 18);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* arg) -> void* {
                      Job& j = *static_cast<Job*>(arg);
                      j.result = j.m->insert.TraceFromFace(*j.target, j.m->templ, 0, true, 1.0, Vec3D(), *j.path);
                      return nullptr;
                  },
                  &job),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    ASSERT_TRUE(job.result);
    ASSERT_EQ(path.Count(), 2 * n + 1);
    for (int j = 1; j < 2 * n; ++j) {
        const double x = 0.5 * j;  // diagonals at odd j, verticals at even j
        ASSERT_NEAR(path[j].pos.x, x, 1e-9) << j;
        ASSERT_NEAR(path[j].pos.y, 0.5, 1e-9) << j;
        ASSERT_EQ(path[j].kind, TemplateInsert::OnEdge) << j;
    }
    EXPECT_EQ(path[2 * n].id, 90002);
}

// --- Path points --------------------------------------------------------------------------------

// A crossing exactly at the current point cannot be separated from it by shrinking tolerances;
// the separation stops and takes the existing point.
TEST(TemplatePathPoints, CrossingAtTheCurrentPointEndsOnTheExistingPoint)
{
    FlatModel m;
    MakeSquare(m);
    m.insert.pass = 2;
    const Vec3D x(1, 1, 0);
    const int current = m.registry.FindOrAdd(x, kTol).id;
    const int target = m.registry.FindOrAdd(Vec3D(0.5, 1.5, 0), kTol).id;
    TemplateInsert::Path path;
    path.Append(m.Point(current, TemplateInsert::OnFace, x, 1));
    m.insert.AddEdgeCrossing(1, 3, x, 1, path, m.Target(target, TemplateInsert::OnFace, Vec3D(0.5, 1.5, 0), 2));
    ASSERT_EQ(path.Count(), 2);
    EXPECT_EQ(path[1].id, current);
    EXPECT_EQ(path[1].entity, m.solid.FindEdge(1, 3));
    ASSERT_EQ(path[0].faces.Count(), 1);
    EXPECT_EQ(path[0].faces[0], 1);
}

TEST(TemplatePathPoints, NearbyCrossingGetsItsOwnPointAndTheNeighbourShrinks)
{
    FlatModel m;
    MakeSquare(m);
    m.insert.pass = 2;
    const Vec3D c(1.0, 1.0, 0);
    const Vec3D x(1.0 + 2e-4, 1.0 + 2e-4, 0);  // within the current point's tolerance
    const int current = m.registry.FindOrAdd(c, kTol).id;
    TemplateInsert::Path path;
    path.Append(m.Point(current, TemplateInsert::OnFace, c, 1));
    m.insert.AddEdgeCrossing(1, 3, x, -1, path, m.Target(999, TemplateInsert::OnFace, Vec3D(0.5, 1.5, 0), 2));
    ASSERT_EQ(path.Count(), 2);
    EXPECT_NE(path[1].id, current);
    EXPECT_NEAR((m.registry.GetPoint(path[1].id).position - x).Length(), 0.0, 1e-12);
    EXPECT_NEAR(m.registry.GetPoint(current).tolerance, 0.09 * (x - c).Length(), 1e-15);
}

TEST(TemplatePathPoints, SqueezeNamesTheNearerEndAndTheSecondOnATie)
{
    FlatModel m;
    MakeSquare(m);
    TemplateInsert::Path path;
    path.Append(m.Point(70, TemplateInsert::OnEdge, Vec3D(1, 1, 0), m.solid.FindEdge(1, 3)));
    m.insert.pass = 1;
    m.insert.AddSqueezePoint(1, 2, Vec3D(0.5, 0, 0), 1, path);
    EXPECT_EQ(path.Count(), 1);  // nothing in the first pass
    m.insert.pass = 2;
    m.insert.AddSqueezePoint(1, 2, Vec3D(0.5, 0, 0), 1, path);
    m.insert.AddSqueezePoint(1, 2, Vec3D(1.0, 0, 0), 1, path);
    ASSERT_EQ(path.Count(), 3);
    EXPECT_EQ(path[1].kind, TemplateInsert::Squeezed);
    EXPECT_EQ(path[1].id, 70);
    EXPECT_EQ(Ids(path[1].faces), (std::vector<int>{1, 1}));
    EXPECT_EQ(Ids(path[2].faces), (std::vector<int>{1, 2}));
}

// --- Placement ----------------------------------------------------------------------------------

TEST(TemplatePlacement, VertexEdgeFaceAndOffModelWithTheCache)
{
    FlatModel m;
    MakeSquare(m);
    struct Case {
        Vec3D at;
        int kind;
        int entity;  // -2: the edge 1-3
        Vec3D placed;
    };
    const Case cases[] = {
        {Vec3D(2, 2, 0), TemplateInsert::AtVertex, 3, Vec3D(2, 2, 0)},
        {Vec3D(1.0005, 0.9995, 0), TemplateInsert::OnEdge, -2, Vec3D(1, 1, 0)},
        {Vec3D(1.5, 0.5, 0.01), TemplateInsert::OnFace, 1, Vec3D(1.5, 0.5, 0)},
        {Vec3D(7, 7, 7), TemplateInsert::OffModel, -1, Vec3D(7, 7, 7)},
    };
    for (const Case& c : cases) {
        const int id = c.kind == TemplateInsert::AtVertex ? 3 : m.registry.AddDistinct(c.at, 1e-6).id;
        int entity = 0, kind = 0;
        Vec3D pos;
        bool holed = true, computed = false;
        m.insert.PlacePoint(id, 0, true, 1.0, Vec3D(), m.templ, m.faceTree, entity, kind, pos, holed, kTol, computed,
                            false);
        EXPECT_TRUE(computed);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(entity, c.entity == -2 ? m.solid.FindEdge(1, 3) : c.entity);
        EXPECT_NEAR((pos - c.placed).Length(), 0.0, 1e-9);
        if (c.kind == TemplateInsert::OnFace) {
            EXPECT_FALSE(holed);
        }
        // Again from the cache, the flag left alone.
        bool holedAgain = true;
        m.insert.PlacePoint(id, 0, true, 1.0, Vec3D(), m.templ, m.faceTree, entity, kind, pos, holedAgain, kTol,
                            computed, false);
        EXPECT_FALSE(computed);
        EXPECT_TRUE(holedAgain);
        EXPECT_EQ(m.insert.placedKind.Count(), m.insert.placedEntity.Count());
        EXPECT_EQ(m.insert.placedPos.Count(), m.insert.placedEntity.Count());
    }
}

TEST(TemplatePlacement, EdgeSearchRadiusFollowsTheEdgeFlag)
{
    // 5 tolerances from the diagonal: within 8 tolerances (flag false), beyond one (flag true).
    for (const bool flag : {false, true}) {
        FlatModel m;
        MakeSquare(m);
        const double off = 5 * kTol / std::sqrt(2.0);
        const int id = m.registry.AddDistinct(Vec3D(1 + off, 1 - off, 0), 1e-6).id;
        int entity = 0, kind = 0;
        Vec3D pos;
        bool holed = false, computed = false;
        m.insert.PlacePoint(id, 0, flag, 1.0, Vec3D(), m.templ, m.faceTree, entity, kind, pos, holed, kTol, computed,
                            false);
        EXPECT_EQ(kind, flag ? TemplateInsert::OnFace : TemplateInsert::OnEdge);
    }
}

// Where the crack faces meet the model (surface codes 3 and 4) a face whose normal points along
// the edge vector is passed over; other codes look at no normal.
TEST(TemplatePlacement, CrackFaceCodesPassOverFacesTurnedAlongTheEdgeVector)
{
    for (const int code : {0, 3, 4}) {
        int placedOnFace = 0;
        for (const double sign : {1.0, -1.0}) {
            FlatModel m;
            MakeSquare(m);
            const int id = m.registry.AddDistinct(Vec3D(1.5, 0.5, 0), 1e-6).id;
            int entity = 0, kind = 0;
            Vec3D pos;
            bool holed = false, computed = false;
            m.insert.PlacePoint(id, code, true, 1.0, Vec3D(0, 0, sign), m.templ, m.faceTree, entity, kind, pos, holed,
                                kTol, computed, false);
            if (kind == TemplateInsert::OnFace) {
                ++placedOnFace;
                EXPECT_EQ(entity, 1);
            } else {
                EXPECT_EQ(kind, TemplateInsert::OffModel);
            }
        }
        EXPECT_EQ(placedOnFace, code == 0 ? 2 : 1) << code;
    }
}

// --- Arc and face -------------------------------------------------------------------------------

TEST(TemplateArc, ArcMeetsFlatFaceWhereTheCircleCrossesItsPlane)
{
    const auto face = TestShapes::FlatTriangle(Vec3D(0, 4, 0), Vec3D(-1, -1, 0), Vec3D(4, 0, 0));
    struct Case {
        Vec3D axis;
        double end;
        double angle;
    };
    // Circle about (0.3, 0.3, 0.3) of radius 0.5 in the plane y = 0.3, angle 0 along +x: it meets
    // z = 0 where 0.5 sin|t| = 0.3, at (0.7, 0.3, 0), turning either way.
    const Case cases[] = {{Vec3D(0, 1, 0), 1.5, std::asin(0.6)}, {Vec3D(0, -1, 0), -1.5, -std::asin(0.6)}};
    for (const Case& c : cases) {
        Vec3D point;
        double angle = 0.0, u = 0.0, v = 0.0;
        const Vec3D centre(0.3, 0.3, 0.3);
        const bool ok = TemplateInsert::IntersectArcWithFace(centre, Vec3D(1, 0, 0), c.axis, 0.5, 0.0, c.end, face,
                                                             1e-7, point, angle, u, v);
        ASSERT_TRUE(ok);
        EXPECT_NEAR(angle, c.angle, 1e-6);
        EXPECT_NEAR((point - Vec3D(0.7, 0.3, 0)).Length(), 0.0, 1e-6);
        EXPECT_NEAR((face.Evaluate(u, v) - Vec3D(0.7, 0.3, 0)).Length(), 0.0, 1e-6);
    }
}

TEST(TemplateArc, ArcInTheFacePlaneIsFoundAtItsStartButReportedParallel)
{
    const auto face = TestShapes::FlatTriangle(Vec3D(0, 4, 0), Vec3D(-1, -1, 0), Vec3D(4, 0, 0));
    Vec3D point;
    double angle = 9.0, u = 0.0, v = 0.0;
    EXPECT_FALSE(TemplateInsert::IntersectArcWithFace(Vec3D(0.5, 0.5, 0), Vec3D(1, 0, 0), Vec3D(0, 0, 1), 0.2, 0.0,
                                                      1.5, face, 1e-7, point, angle, u, v));
    EXPECT_EQ(angle, 0.0);
    EXPECT_NEAR((point - Vec3D(0.7, 0.5, 0)).Length(), 0.0, 1e-9);
}

TEST(TemplateArc, ArcAboveTheFaceGivesNothing)
{
    const auto face = TestShapes::FlatTriangle(Vec3D(0, 4, 0), Vec3D(-1, -1, 0), Vec3D(4, 0, 0));
    Vec3D point(5, 5, 5);
    double angle = 9.0, u = 0.0, v = 0.0;
    EXPECT_FALSE(TemplateInsert::IntersectArcWithFace(Vec3D(0.5, 0.5, 1), Vec3D(1, 0, 0), Vec3D(0, 1, 0), 0.3, 0.0,
                                                      1.5, face, 1e-7, point, angle, u, v));
    EXPECT_EQ(angle, 9.0);
    EXPECT_EQ(point, Vec3D(5, 5, 5));
}

// --- Loop turn test -----------------------------------------------------------------------------

List<CartEdge> Polygon(const List<Vec3D>& corners)
{
    List<CartEdge> loop;
    for (int i = 0; i < corners.Count(); ++i) {
        const Vec3D a = corners[i], b = corners[(i + 1) % corners.Count()];
        const Vec3D control[4] = {a, a + (b - a) * (1.0 / 3.0), a + (b - a) * (2.0 / 3.0), b};
        loop.Append(CartEdge(control));
    }
    return loop;
}

TEST(TemplateLoopTurn, ConvexLoopsDoNotTurnBackReflexOnesDo)
{
    const List<Vec3D> triangle{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)};
    EXPECT_FALSE(TemplateInsert::LoopHasReverseTurn(Polygon(triangle)));
    EXPECT_FALSE(TemplateInsert::LoopHasReverseTurn(Polygon({triangle[0], triangle[2], triangle[1]})));
    // A dart: its corner at (1, 1) is reflex. Every rotation of the loop starts at a different
    // corner and still turns back somewhere.
    const List<Vec3D> arrow{Vec3D(0, 0, 0), Vec3D(2, 1, 0), Vec3D(0, 2, 0), Vec3D(1, 1, 0)};
    for (int r = 0; r < 4; ++r) {
        List<Vec3D> rotated;
        for (int i = 0; i < 4; ++i) rotated.Append(arrow[(i + r) % 4]);
        EXPECT_TRUE(TemplateInsert::LoopHasReverseTurn(Polygon(rotated))) << r;
    }
    EXPECT_FALSE(TemplateInsert::LoopHasReverseTurn(List<CartEdge>()));
    List<CartEdge> one;
    one.Append(Polygon(arrow)[0]);
    EXPECT_FALSE(TemplateInsert::LoopHasReverseTurn(one));
}

TEST(TemplateLoopTurn, StraightFirstCornerTriggersNothing)
{
    // Corner 0 lies on a straight line (parallel tangents): no corner is compared against it.
    const List<Vec3D> corners{Vec3D(1, 0, 0), Vec3D(2, 0, 0), Vec3D(1, 0.5, 0), Vec3D(2, 1, 0), Vec3D(0, 0, 0)};
    EXPECT_FALSE(TemplateInsert::LoopHasReverseTurn(Polygon(corners)));
}

// --- Cut face rebuilding ------------------------------------------------------------------------

// A path from the bottom edge at (1, 0) to the right edge at (2, 1) cuts the corner 2 off face
// 1: a triangle of area 1/2 and a quadrilateral of area 3/2; face 2 stays.
TEST(TemplateCutFaces, PathAcrossAFaceCutsOffItsCorner)
{
    FlatModel m;
    MakeSquare(m);
    m.Vertex(10, 1, 0);
    m.Vertex(11, 2, 1);
    m.insert.nextFaceId = 100;
    const TemplateInsert::EdgeKey key{10, 11};
    m.insert.edgeNodeIds.Insert(key, List<int>{10, 11});
    m.insert.edgeFaceIds.Insert(key, List<int>{1, 1});
    m.insert.edgeCoords.Insert(key, List<Vec3D>{Vec3D(1, 0, 0), Vec3D(2, 1, 0)});
    m.insert.edgeModelEdges.Insert(key, List<KTools::UPair<int>>{{1, 2}, {2, 3}});
    m.insert.RebuildCutFaces();

    EXPECT_FALSE(m.solid.HasFace(1));
    EXPECT_TRUE(m.solid.HasFace(2));
    ASSERT_TRUE(m.solid.HasFace(100));
    ASSERT_TRUE(m.solid.HasFace(101));
    EXPECT_EQ(m.insert.nextFaceId, 102);
    double triangle = 0.0, quad = 0.0;
    for (const int f : {100, 101}) {
        const TrimmedFace& g = *m.solid.FindFaceGeometry(f);
        (g.vertexIds.Count() == 3 ? triangle : quad) = LoopArea(m.solid, f);
        ASSERT_EQ(g.paramCurves.Count(), g.vertexIds.Count());
        ASSERT_EQ(g.edgeTags.Count(), g.vertexIds.Count());
        // The cut side is new and runs straight from (1, 0) to (2, 1).
        int position = g.EdgePosition(10, 11);
        if (position < 0) position = g.EdgePosition(11, 10);
        ASSERT_GE(position, 0);
        EXPECT_EQ(g.edgeTags[position], -1);
        EXPECT_NEAR((g.edgeCurves[position].Evaluate(0.5) - Vec3D(1.5, 0.5, 0)).Length(), 0.0, 1e-9);
    }
    EXPECT_NEAR(triangle, 0.5, 1e-12);
    EXPECT_NEAR(quad, 1.5, 1e-12);
    EXPECT_NEAR(LoopArea(m.solid, 2), 2.0, 1e-12);
    // The model edges were split at the path points.
    EXPECT_GE(m.solid.FindEdge(1, 10), 0);
    EXPECT_GE(m.solid.FindEdge(10, 2), 0);
    EXPECT_GE(m.solid.FindEdge(2, 11), 0);
    EXPECT_GE(m.solid.FindEdge(11, 3), 0);
    EXPECT_LT(m.solid.FindEdge(1, 2), 0);
}

// Two path points at one place (a template layer of zero length) leave a side without length in
// the cut face, which no triangulation can take: the rebuild ends in the face's documented
// triangulation error naming the new face, not in an error of the curve fit.
TEST(TemplateCutFaces, CoincidingPathPointsEndInTheFaceTriangulationError)
{
    FlatModel m;
    MakeSquare(m);
    m.Vertex(10, 1, 0);
    m.Vertex(11, 2, 1);
    m.Vertex(12, 1.5, 0.4);
    m.Vertex(13, 1.5, 0.4);
    m.insert.nextFaceId = 100;
    const TemplateInsert::EdgeKey key{10, 11};
    m.insert.edgeNodeIds.Insert(key, List<int>{10, 12, 13, 11});
    m.insert.edgeFaceIds.Insert(key, List<int>{1, 1, 1, 1});
    m.insert.edgeCoords.Insert(key, List<Vec3D>{Vec3D(1, 0, 0), Vec3D(1.5, 0.4, 0), Vec3D(1.5, 0.4, 0), Vec3D(2, 1, 0)});
    m.insert.edgeModelEdges.Insert(key, List<KTools::UPair<int>>{{1, 2}, {-1, -1}, {-1, -1}, {2, 3}});
    try {
        m.insert.RebuildCutFaces();
        FAIL() << "no error";
    } catch (const TrimmedFace::WatertightMeshError& e) {
        EXPECT_GE(e.faceId, 100);
    }
}

// A model edge met by three path points is split three times in order from its first vertex.
TEST(TemplateCutFaces, EdgeMetByThreePointsIsSplitInOrder)
{
    FlatModel m;
    MakeSquare(m);
    m.Vertex(20, 1.5, 0);
    m.Vertex(21, 0.5, 0);
    m.Vertex(22, 1.0, 0);
    m.insert.nextFaceId = 100;
    // Three one-point records on the bottom edge (no face to cut).
    const int ids[3] = {20, 21, 22};
    for (const int id : ids) {
        const TemplateInsert::EdgeKey key{id, id};
        m.insert.edgeNodeIds.Insert(key, List<int>{id});
        m.insert.edgeFaceIds.Insert(key, List<int>{-1});
        m.insert.edgeCoords.Insert(key, List<Vec3D>{m.registry.GetPoint(id).position});
        m.insert.edgeModelEdges.Insert(key, List<KTools::UPair<int>>{{1, 2}});
    }
    m.insert.RebuildCutFaces();
    EXPECT_EQ(Ids(m.solid.FindFaceGeometry(1)->vertexIds), (std::vector<int>{1, 21, 22, 20, 2, 3}));
    EXPECT_EQ(m.insert.nextFaceId, 100);
}


// A three-sided piece whose kept side leaves its corner backwards turns against itself: all
// three sides are built again as straight cuts, and the piece carries exactly three parameter
// curves, three space curves and three new edge ids (none left over from the first build).
TEST(TemplateCutFaces, ThreeSidedPieceTurningBackIsRebuiltWithThreeSidesOnly)
{
    FlatModel m;
    MakeSquare(m);
    m.Vertex(10, 1, 0);
    // Face 1 maps (u, v) to (2 - 2v, 2u); its side 2 -> 3 now leaves vertex 2 towards -x
    // and slightly down before bending round to vertex 3.
    TrimmedFace* face = m.solid.FindFaceGeometry(1);
    face->paramCurves[1] = KTools::BSpline3D(
        List<Vec3D>{Vec3D(0, 0, 0), Vec3D(-0.05, 0.3, 0), Vec3D(0.5, 0.4, 0), Vec3D(1, 0, 0)}, false);
    face->edgeCurves.Clear();
    m.insert.nextFaceId = 100;
    const TemplateInsert::EdgeKey key{3, 10};
    m.insert.edgeNodeIds.Insert(key, List<int>{10, 3});
    m.insert.edgeFaceIds.Insert(key, List<int>{1, -1});
    m.insert.edgeCoords.Insert(key, List<Vec3D>{Vec3D(1, 0, 0), Vec3D(2, 2, 0)});
    m.insert.edgeModelEdges.Insert(key, List<KTools::UPair<int>>{{1, 2}, {-1, -1}});
    m.insert.RebuildCutFaces();

    ASSERT_EQ(m.insert.nextFaceId, 102);
    const TrimmedFace* piece = m.solid.FindFaceGeometry(100);
    if (piece->EdgePosition(2, 3) < 0) piece = m.solid.FindFaceGeometry(101);
    ASSERT_EQ(piece->vertexIds.Count(), 3);
    EXPECT_EQ(piece->paramCurves.Count(), 3);
    EXPECT_EQ(piece->edgeCurves.Count(), 3);
    ASSERT_EQ(piece->edgeTags.Count(), 3);
    for (const int tag : piece->edgeTags) EXPECT_EQ(tag, -1);
    const int side = piece->EdgePosition(2, 3);
    ASSERT_GE(side, 0);
    EXPECT_NEAR((piece->edgeCurves[side].Evaluate(0.5) - Vec3D(2, 1, 0)).Length(), 0.0, 1e-9);
    EXPECT_FALSE(TemplateInsert::LoopHasReverseTurn(piece->edgeCurves));
}

// --- Vertex crossings ---------------------------------------------------------------------------

// The square as four triangles about a centre vertex 5: a trace along x = 1 passes the centre.
void MakeFan(FlatModel& m, const Vec3D& centre)
{
    m.Vertex(1, 0, 0);
    m.Vertex(2, 2, 0);
    m.Vertex(3, 2, 2);
    m.Vertex(4, 0, 2);
    m.Vertex(5, centre.x, centre.y);
    m.Triangle(1, 1, 2, 5);
    m.Triangle(2, 2, 3, 5);
    m.Triangle(3, 3, 4, 5);
    m.Triangle(4, 4, 1, 5);
    m.BuildFaceTree();
}

TEST(TemplateTrace, VertexNearTheTraceMovesOntoItAndTheTraceGoesOn)
{
    for (const double offset : {0.0, 4e-4}) {
        FlatModel m;
        MakeFan(m, Vec3D(1 + offset, 1, 0));
        m.insert.pass = 2;
        const int s = m.registry.FindOrAdd(Vec3D(1, 0.3, 0), kTol).id;
        const int t = m.registry.FindOrAdd(Vec3D(1, 1.7, 0), kTol).id;
        TemplateInsert::Path path;
        path.Append(m.Point(s, TemplateInsert::OnFace, Vec3D(1, 0.3, 0), 1));
        TemplateInsert::PointInfo target = m.Target(t, TemplateInsert::OnFace, Vec3D(1, 1.7, 0), 3);
        ASSERT_TRUE(m.insert.TraceFromFace(target, m.templ, 0, true, 1.4, Vec3D(), path));
        ASSERT_EQ(path.Count(), 3) << offset;
        EXPECT_EQ(path[1].kind, TemplateInsert::AtVertex);
        EXPECT_EQ(path[1].id, 5);
        // Within the plane of the flat faces the vertex lands on the trace exactly.
        EXPECT_NEAR((path[1].pos - Vec3D(1, 1, 0)).Length(), 0.0, 1e-12);
        EXPECT_NEAR((m.registry.GetPoint(5).position - Vec3D(1, 1, 0)).Length(), 0.0, 1e-12);
        EXPECT_NEAR((m.solid.GetVertexPoint(5) - Vec3D(1, 1, 0)).Length(), 0.0, 1e-12);
        EXPECT_EQ(path[2].id, t);
        // Placed again after the vertex moved: still inside the top face.
        EXPECT_EQ(target.kind, TemplateInsert::OnFace);
        EXPECT_EQ(target.entity, 3);
    }
}

// From vertex 1 at the origin towards (1.8, 0.9) in face 2: the centre vertex (1, 1), whose
// wide tolerance reaches the trace, lies too far off its direction (|a x b| / (a . b) = 1/3) and
// is not taken; both tolerances shrink to half the distance between the two vertices, and the
// trace crosses the edge 2-5 (x + y = 2) at (4/3, 2/3) into face 2.
TEST(TemplateTrace, VertexOffTheDirectionFromAVertexIsPassedAndBothTolerancesShrink)
{
    FlatModel m;
    MakeFan(m, Vec3D(1, 1, 0));
    m.registry.SetTolerance(5, 0.8, false);
    m.registry.SetTolerance(1, 0.8, false);
    m.insert.pass = 1;
    TemplateInsert::Path path;
    path.Append(m.Point(1, TemplateInsert::AtVertex, Vec3D(0, 0, 0), 1));
    TemplateInsert::PointInfo target = m.Target(77, TemplateInsert::OnFace, Vec3D(1.8, 0.9, 0), 2);
    ASSERT_TRUE(m.insert.TraceFromVertex(-1, target, m.templ, 0, true, 2.0, Vec3D(), path));
    ASSERT_EQ(path.Count(), 3);
    EXPECT_EQ(path[1].kind, TemplateInsert::OnEdge);
    EXPECT_EQ(path[1].entity, m.solid.FindEdge(2, 5));
    EXPECT_NEAR((path[1].pos - Vec3D(4.0 / 3.0, 2.0 / 3.0, 0)).Length(), 0.0, 1e-9);
    EXPECT_EQ(path[2].id, 77);
    EXPECT_NEAR(m.registry.GetPoint(5).tolerance, 0.5 * std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(m.registry.GetPoint(1).tolerance, 0.5 * std::sqrt(2.0), 1e-12);
}

// From (1/2, 1/2) on the edge 1-5, having come through face 4, towards (2, 1/2) on the model
// edge 2-3: inside face 1 the trace meets the edge 2-5 (x + y = 2) at (3/2, 1/2) with no gap,
// the near miss of edge 1-2 half a unit away losing to it, and reaches the target from face 2.
TEST(TemplateTrace, FromAModelEdgeTheCrossingWithTheSmallestGapIsTaken)
{
    FlatModel m;
    MakeFan(m, Vec3D(1, 1, 0));
    m.insert.pass = 1;
    const int e15 = m.solid.FindEdge(1, 5);
    TemplateInsert::Path path;
    path.Append(m.Point(80, TemplateInsert::OnEdge, Vec3D(0.5, 0.5, 0), e15));
    TemplateInsert::PointInfo target = m.Target(81, TemplateInsert::OnEdge, Vec3D(2, 0.5, 0), m.solid.FindEdge(2, 3));
    ASSERT_TRUE(m.insert.TraceFromEdge(4, target, m.templ, 0, true, 1.5, Vec3D(), path));
    ASSERT_EQ(path.Count(), 3);
    EXPECT_EQ(path[1].entity, m.solid.FindEdge(2, 5));
    EXPECT_NEAR((path[1].pos - Vec3D(1.5, 0.5, 0)).Length(), 0.0, 1e-9);
    EXPECT_EQ(path[2].id, 81);
    // Faces noted on the way: face 1 at the start, face 2 where the target was seen.
    ASSERT_EQ(path[0].faces.Count(), 1);
    EXPECT_EQ(path[0].faces[0], 1);
    ASSERT_EQ(path[1].faces.Count(), 1);
    EXPECT_EQ(path[1].faces[0], 2);
}

// --- One template -------------------------------------------------------------------------------

// A stand-in template: its outer-surface edges, rim and ring points are given directly.
struct GivenTemplate : Template3D {
    GivenTemplate() : Template3D(0, nullptr, TemplateParams(), false, false, nullptr) {}
    List<KTools::UPair<int>> edges;
    int rimSections = 1;
    List<Vec3D> ringTips, ringNormals;
    List<KTools::Pair<int, Vec3D>> ringPoints;

    void GetRimPoints(List<Vec3D>& front, List<KTools::Pair<Vec3D, Vec3D>>& outer,
                      List<KTools::UPair<int>>& codes) const override
    {
        front.Clear();
        outer.Clear();
        codes.Clear();
        for (int i = 0; i < rimSections; ++i) {
            front.Append(Vec3D());
            outer.Append({Vec3D(), Vec3D()});
            codes.Append({3, 4});
        }
    }
    void GetSurfaceEdges(List<KTools::UPair<int>>& ids, List<int>& codes, List<Vec3D>& vectors, List<bool>& flags,
                         List<double>& lengths) const override
    {
        ids = edges;
        codes.Clear();
        vectors.Clear();
        flags.Clear();
        lengths.Clear();
        for (int i = 0; i < edges.Count(); ++i) {
            codes.Append(0);
            vectors.Append(Vec3D());
            flags.Append(true);
            lengths.Append(1.0);
        }
    }
    void GetSectorBoundaries(List<Vec3D>& tips, List<KTools::Pair<int, Vec3D>>& points,
                             List<Vec3D>& normals) const override
    {
        tips = ringTips;
        points = ringPoints;
        normals = ringNormals;
    }
};

TEST(TemplateInsertOne, TemplateWithoutSectionsChangesNothing)
{
    FlatModel m;
    MakeSquare(m);
    GivenTemplate t;
    t.rimSections = 0;
    t.edges.Append({1, 3});
    m.insert.nextFaceId = 7;
    EXPECT_FALSE(m.insert.InsertTemplate(t));
    EXPECT_EQ(m.insert.nextFaceId, 7);
    EXPECT_EQ(m.insert.pass, 0);
    EXPECT_EQ(m.insert.placedEntity.Count(), 0);
    EXPECT_EQ(m.insert.edgePointIds.Count(), 0);
    EXPECT_TRUE(m.solid.HasFace(1));
    EXPECT_TRUE(m.solid.HasFace(2));
}

// One outer-surface edge from (1, 0) on the bottom edge to (2, 1) on the right edge: placed on
// both model edges, traced inside face 1, recorded in the second pass and cut out of face 1.
TEST(TemplateInsertOne, SurfaceEdgeAcrossAFaceIsPlacedTracedAndCut)
{
    FlatModel m;
    MakeSquare(m);
    const int a = m.registry.AddDistinct(Vec3D(1, 0, 0), kTol).id;
    const int b = m.registry.AddDistinct(Vec3D(2, 1, 0), kTol).id;
    GivenTemplate t;
    t.edges.Append({a, b});
    m.insert.nextFaceId = 100;
    ASSERT_TRUE(m.insert.InsertTemplate(t));
    EXPECT_EQ(m.insert.pass, 2);
    EXPECT_EQ(*m.insert.placedKind.Lookup(a), TemplateInsert::OnEdge);
    EXPECT_EQ(*m.insert.placedKind.Lookup(b), TemplateInsert::OnEdge);
    const List<int>* ids = m.insert.edgePointIds.Lookup({std::min(a, b), std::max(a, b)});
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(Ids(*ids), (std::vector<int>{a, b}));
    EXPECT_TRUE(m.insert.pathPoints.Contains(a));
    EXPECT_TRUE(m.insert.pathPoints.Contains(b));
    EXPECT_FALSE(m.solid.HasFace(1));
    EXPECT_EQ(m.insert.nextFaceId, 102);
    double area = 0.0;
    for (const int f : {100, 101}) area += LoopArea(m.solid, f);
    EXPECT_NEAR(area, 2.0, 1e-12);
    const TrimmedFace* cornerFace = m.solid.FindFaceGeometry(100);
    if (cornerFace->vertexIds.Count() != 3) cornerFace = m.solid.FindFaceGeometry(101);
    EXPECT_NEAR(LoopArea(m.solid, cornerFace->id), 0.5, 1e-12);
}

// A ring point between the crack faces moves to where its ring arc meets the model: the circle
// of radius 1/2 about (1.2, 0.5, 0.3) in the plane y = 1/2 meets z = 0 at (1.6, 0.5, 0).
TEST(TemplateInsertOne, RingPointSnapsOntoTheFaceItsArcMeets)
{
    FlatModel m;
    MakeSquare(m);
    GivenTemplate t;
    const Vec3D tip(1.2, 0.5, 0.3), q(1.7, 0.5, 0.3);
    const int g = m.registry.AddDistinct(q, kTol).id;
    Template3D::NodeRecord node;
    node.templateId = 7;
    node.globalId = g;
    node.point = q;
    t.nodes.Insert(7, node);
    t.ringTips.Append(tip);
    t.ringPoints.Append({7, q});
    t.ringNormals.Append(Vec3D(0, 1, 0));
    m.insert.nextFaceId = 100;
    ASSERT_TRUE(m.insert.InsertTemplate(t));
    // Accepted within half the registry tolerance of the face.
    EXPECT_NEAR((t.nodes.Lookup(7)->point - Vec3D(1.6, 0.5, 0)).Length(), 0.0, 0.5 * kTol);
    EXPECT_NEAR(t.nodes.Lookup(7)->point.z, 0.0, 0.25 * kTol);
    EXPECT_EQ(m.registry.GetPoint(g).position, t.nodes.Lookup(7)->point);
    EXPECT_EQ(m.insert.nextFaceId, 100);  // no surface edges, no face cut
}


// --- A built template in a block -----------------------------------------------------------------

// A block [-3, 3] x [-3, 3] x [0, 5] with a straight crack front along z through its whole
// thickness at (0.2, 0.1), the crack growing along +x. At the bottom face the template's radial
// edge from the front point towards the crack face, (0.2, 0.1) to (-0.05, 0.1), crosses the
// diagonal y = x of the bottom face at (0.1, 0.1); the edges along the front run inside the
// block, off the model.
TEST(TemplateSurfaceEdgePasses, BuiltTemplateCrossesTheBlockFaceDiagonalWhereHandGeometrySays)
{
    SolidModel solid;
    PointRegistry registry;
    registry.defaultTolerance = 1e-4;
    const Vec3D c[8] = {Vec3D(-3, -3, 0), Vec3D(3, -3, 0), Vec3D(-3, 3, 0), Vec3D(3, 3, 0),
                        Vec3D(-3, -3, 5), Vec3D(3, -3, 5), Vec3D(-3, 3, 5), Vec3D(3, 3, 5)};
    for (int i = 0; i < 8; ++i) registry.AddPoint(i + 1, c[i], 0, 0);
    registry.nextId = 9;
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    int face = 1;
    for (const auto& q : quads)
        for (const int k : {1, 2}) {
            const int ids[3] = {q[0] + 1, q[k] + 1, q[k + 1] + 1};
            const Vec3D pts[3] = {c[q[0]], c[q[k]], c[q[k + 1]]};
            solid.AddTriangle(face++, 1, 0, -1, ids, pts, false);
        }
    // Bottom faces: 1 above the diagonal y = x (vertices 1, 3, 4), 2 below it (1, 4, 2).

    FrontDesc front(0.5, false);
    front.AddSegment(FrontDesc::Line(Vec3D(0.2, 0.1, 0), Vec3D(0.2, 0.1, 5), Vec3D(1, 0, 0), 0));
    front.Finish();
    TemplateParams p;
    p.radii.Clear();
    p.radii.Append(0.5);
    p.num_rings = 2;
    p.num_circ = 8;
    p.prog_ratio = 1.0;
    p.max_aspect = 2.0;
    p.front_elem_type = TemplateParams::WEDGE;
    p.tet_elems = false;
    p.constrained_front = true;
    Template3D t(0, &front, p, false, false, &solid);
    t.Build(nullptr, nullptr);
    t.NumberPoints(registry);

    List<KTools::RangeSearchTree::AABB> boxes;
    for (const int f : solid.GetFaceIds()) {
        const auto box = solid.FindFaceGeometry(f)->surface.BoundingBox();
        const Vec3D m = (box.first + box.second) * 0.5;
        const double h = (box.second - box.first).Length() * 0.5;
        boxes.Append({m.x - h, m.y - h, m.z - h, m.x + h, m.y + h, m.z + h, f});
    }
    KTools::RangeSearchTree faceTree;
    faceTree.Build(boxes.Count(), &boxes[0]);

    KTools::List<std::unique_ptr<Template3D>> templates;
    TemplateInsert insert(&solid, &registry, false, &templates);
    KTools::Dict<int, int> renamed;
    insert.pass = 1;
    insert.TraceSurfaceEdges(t, faceTree, renamed);
    EXPECT_EQ(insert.edgePointIds.Count(), 0);  // the first pass records nothing
    insert.pass = 2;
    insert.placedEntity.Clear();
    insert.placedKind.Clear();
    insert.placedPos.Clear();
    insert.TraceSurfaceEdges(t, faceTree, renamed);

    List<KTools::UPair<int>> ids;
    List<int> codes;
    List<Vec3D> vectors;
    List<bool> flags;
    List<double> lengths;
    t.GetSurfaceEdges(ids, codes, vectors, flags, lengths);
    int radialOnBottom = 0, alongFront = 0;
    for (int i = 0; i < ids.Count(); ++i) {
        Vec3D a, b;
        ASSERT_TRUE(TemplatePointPosition(t, ids[i].first, a));
        ASSERT_TRUE(TemplatePointPosition(t, ids[i].second, b));
        if (flags[i]) {
            ++alongFront;
            continue;
        }
        if (a.z != 0.0 || (a - Vec3D(0.2, 0.1, 0)).Length() > 1e-12) continue;
        // The radial edge from the front point on the bottom face.
        ++radialOnBottom;
        const TemplateInsert::EdgeKey key{std::min(ids[i].first, ids[i].second),
                                          std::max(ids[i].first, ids[i].second)};
        const List<Vec3D>* coords = insert.edgeCoords.Lookup(key);
        const List<int>* faces = insert.edgeFaceIds.Lookup(key);
        const List<KTools::UPair<int>>* pairs = insert.edgeModelEdges.Lookup(key);
        ASSERT_NE(coords, nullptr);
        ASSERT_EQ(coords->Count(), 3);
        EXPECT_NEAR(((*coords)[0] - a).Length(), 0.0, 1e-12);
        EXPECT_NEAR(((*coords)[1] - Vec3D(0.1, 0.1, 0)).Length(), 0.0, 1e-9);
        EXPECT_NEAR(((*coords)[2] - b).Length(), 0.0, 1e-12);
        EXPECT_EQ((*faces)[0], 2);  // starts below the diagonal
        EXPECT_EQ((*faces)[2], 1);  // ends above it
        const KTools::UPair<int> diagonal = (*pairs)[1];
        EXPECT_EQ(std::min(diagonal.first, diagonal.second), 1);
        EXPECT_EQ(std::max(diagonal.first, diagonal.second), 4);
        EXPECT_EQ(*insert.placedKind.Lookup(ids[i].first), TemplateInsert::OnFace);
        EXPECT_TRUE(insert.pathPoints.Contains(insert.edgePointIds.Lookup(key)->operator[](1)));
    }
    EXPECT_EQ(radialOnBottom, 1);
    EXPECT_GT(alongFront, 0);
    // The points along the front inside the block lie off the model.
    for (int i = 0; i < ids.Count(); ++i) {
        Vec3D a;
        TemplatePointPosition(t, ids[i].first, a);
        if (a.z > 0.25 && a.z < 4.75) {
            EXPECT_EQ(*insert.placedKind.Lookup(ids[i].first), TemplateInsert::OffModel);
        }
    }
}

}  // namespace
}  // namespace Msh3D
