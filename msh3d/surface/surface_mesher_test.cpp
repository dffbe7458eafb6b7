#include "msh3d/surface/surface_mesher.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "testsupport/msh3d/surface_test_shapes.hpp"

namespace Msh3D {
namespace {

using KTools::Vec2D;
using KTools::Vec3D;
using SurfaceTest::Loop;
using SurfaceTest::Paraboloid;

struct Meshed {
    KTools::Dict<int, Vec3D> nodes;
    KTools::List<BaseSurfaceMesher::Element> triangles;
    KTools::List<Loop> loops;
    SurfaceTest::MeshReport report;
    int firstNewId = 0;
};

// A square of side 20h at the origin (two flat facets of uniform size h), optionally with a
// centred square hole of side 6h; the hole's loop runs clockwise so the region is on its left.
Meshed MeshSquare(double h, bool hole)
{
    const Paraboloid plane;
    KTools::Dict<int, BaseSurfaceMesher::MeshNode> nodes;
    int nextId = 1;
    Meshed m;
    const double s = 20.0 * h;
    m.loops.Append(SurfaceTest::PolygonLoop(plane, {{0, 0}, {s, 0}, {s, s}, {0, s}}, nextId, nodes,
                                            SurfaceTest::EvenSpacing(h)));
    if (hole) {
        const double a = 7.0 * h;
        const double b = 13.0 * h;
        m.loops.Append(SurfaceTest::PolygonLoop(plane, {{a, a}, {a, b}, {b, b}, {b, a}}, nextId, nodes,
                                                SurfaceTest::EvenSpacing(h)));
    }
    SurfaceMesher mesher;
    SurfaceTest::Load(mesher, nodes, m.loops);
    mesher.AddSurface(SurfaceTest::Facet(plane, {0, s}, {0, 0}, {s, 0}), h, h, h);
    mesher.AddSurface(SurfaceTest::Facet(plane, {0, s}, {s, 0}, {s, s}), h, h, h);
    mesher.SetNextNodeId(nextId);
    mesher.DoIt(m.nodes, m.triangles);
    m.firstNewId = nextId + 1;
    m.report = SurfaceTest::Inspect(m.nodes, m.triangles, m.loops);
    return m;
}

double ShoelaceArea(const KTools::Dict<int, Vec3D>& nodes, const Loop& loop)
{
    double twice = 0.0;
    for (int i = 0; i < loop.ids.Count(); ++i) {
        const Vec3D& a = *nodes.Find(loop.ids[i]);
        const Vec3D& b = *nodes.Find(loop.ids[(i + 1) % loop.ids.Count()]);
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2.0;
}

TEST(SurfaceMesherPlanar, SquareAndSquareWithHoleTileExactly)
{
    const double h = 0.5;
    for (const bool hole : {false, true}) {
        SCOPED_TRACE(hole ? "with hole" : "plain");
        const Meshed m = MeshSquare(h, hole);
        const SurfaceTest::MeshReport& r = m.report;
        double area = 0.0;
        for (const Loop& loop : m.loops) area += ShoelaceArea(m.nodes, loop);
        EXPECT_NEAR(r.area, area, 1e-12 * area);
        EXPECT_NEAR(r.minNormalZ, 1.0, 1e-12);
        int boundarySegments = 0;
        for (const Loop& loop : m.loops) boundarySegments += loop.ids.Count();
        EXPECT_EQ(r.boundaryEdgesUsedOnce, boundarySegments);
        EXPECT_EQ(r.boundaryEdgesMisused, 0);
        EXPECT_EQ(r.interiorEdgesMisused, 0);
        EXPECT_EQ(r.vertices - r.edges + r.faces, hole ? 0 : 1);
        EXPECT_GE(r.meanEdgeLength, 0.7 * h);
        EXPECT_LE(r.meanEdgeLength, 1.3 * h);
    }
}

// The paraboloid z = (x^2 + y^2) / (2R) over the triangle (0, 0), (a, 0), (0, a), one exact facet.
struct CurvedCase {
    Meshed m;
    double h = 0.0;
};

constexpr double kRadius = 10.0;
constexpr double kSide = 8.0;

CurvedCase MeshParaboloid(double h)
{
    const Paraboloid shape{1.0 / kRadius};
    KTools::Dict<int, BaseSurfaceMesher::MeshNode> nodes;
    int nextId = 1;
    CurvedCase c;
    c.h = h;
    c.m.loops.Append(SurfaceTest::PolygonLoop(shape, {{0, 0}, {kSide, 0}, {0, kSide}}, nextId, nodes,
                                              SurfaceTest::EvenSpacing(h)));
    SurfaceMesher mesher;
    SurfaceTest::Load(mesher, nodes, c.m.loops);
    mesher.AddSurface(SurfaceTest::Facet(shape, {0, kSide}, {0, 0}, {kSide, 0}), h, h, h);
    mesher.SetNextNodeId(nextId);
    mesher.DoIt(c.m.nodes, c.m.triangles);
    c.m.firstNewId = nextId + 1;
    c.m.report = SurfaceTest::Inspect(c.m.nodes, c.m.triangles, c.m.loops);
    return c;
}

// Area of the paraboloid over the triangle: the integral of sqrt(1 + (x^2 + y^2) / R^2), by the
// midpoint rule on 4 x 400^2 sub-triangles (error far below the meshes' own).
double ParaboloidArea()
{
    const int n = 400;
    const double d = kSide / n;
    double sum = 0.0;
    auto f = [](double x, double y) { return std::sqrt(1.0 + (x * x + y * y) / (kRadius * kRadius)); };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; i + j < n; ++j) {
            const double x = i * d;
            const double y = j * d;
            // Lower sub-triangle (x, y), (x + d, y), (x, y + d): centroid rule.
            sum += f(x + d / 3.0, y + d / 3.0) * d * d / 2.0;
            if (i + j < n - 1) sum += f(x + 2.0 * d / 3.0, y + 2.0 * d / 3.0) * d * d / 2.0;
        }
    }
    return sum;
}

TEST(SurfaceMesherCurved, ParaboloidNodesLieOnItAndAreaConverges)
{
    const Paraboloid shape{1.0 / kRadius};
    const double exact = ParaboloidArea();
    double lastError = 0.0;
    for (const double h : {1.0, 0.5}) {
        SCOPED_TRACE(h);
        const CurvedCase c = MeshParaboloid(h);
        const SurfaceTest::MeshReport& r = c.m.report;
        int newNodes = 0;
        for (auto it = c.m.nodes.Begin(); it.Valid(); it.Next()) {
            if (it.Key() < c.m.firstNewId) continue;
            ++newNodes;
            const Vec3D& p = it.Value();
            EXPECT_NEAR(p.z, shape.Z(p.x, p.y), 1e-9 * h);
        }
        EXPECT_GT(newNodes, 0);
        EXPECT_EQ(r.boundaryEdgesMisused, 0);
        EXPECT_EQ(r.interiorEdgesMisused, 0);
        EXPECT_EQ(r.vertices - r.edges + r.faces, 1);
        EXPECT_GT(r.minNormalZ, 0.0);
        const double error = exact - r.area;
        EXPECT_GT(error, 0.0);  // flat triangles inscribed in a convex surface
        if (lastError > 0.0) {
            EXPECT_LT(error, 0.5 * lastError);
        }
        lastError = error;
    }
}

// Boundary points whose spacing follows a size growing linearly from sa to sb along the side.
std::function<KTools::List<double>(Vec2D, Vec2D)> GradedSpacing(const std::function<double(Vec2D)>& size)
{
    return [size](Vec2D a, Vec2D b) {
        const double length = (b - a).Length();
        const double sa = size(a);
        const double sb = size(b);
        const double ds = sb - sa;
        const double total = std::abs(ds) < 1e-14 ? length / sa : length / ds * std::log(sb / sa);
        const int pieces = std::max(1, static_cast<int>(std::lround(total)));
        KTools::List<double> ts;
        for (int k = 1; k < pieces; ++k) {
            const double s = total * k / pieces;
            ts.Append(std::abs(ds) < 1e-14 ? s * sa / length : sa / ds * (std::exp(s * ds / length) - 1.0));
        }
        return ts;
    };
}

TEST(SurfaceMesherGrading, EdgeLengthsFollowTheCornerSizes)
{
    const Paraboloid plane;
    const Vec2D c0{0, 0};
    const Vec2D c6{10, 0};
    const Vec2D c9{5, 8};
    // Barycentric size: 1 at c0 and c6, 0.1 at c9.
    auto size = [&](Vec2D p) {
        const double area = (c6 - c0).Cross(c9 - c0);
        const double l9 = (c6 - c0).Cross(p - c0) / area;
        return 1.0 - 0.9 * l9;
    };
    KTools::Dict<int, BaseSurfaceMesher::MeshNode> nodes;
    int nextId = 1;
    KTools::List<Loop> loops;
    loops.Append(SurfaceTest::PolygonLoop(plane, {c0, c6, c9}, nextId, nodes, GradedSpacing(size)));
    SurfaceMesher mesher;
    SurfaceTest::Load(mesher, nodes, loops);
    mesher.AddSurface(SurfaceTest::Facet(plane, c0, c6, c9), 1.0, 1.0, 0.1);
    mesher.SetNextNodeId(nextId);
    KTools::Dict<int, Vec3D> out;
    KTools::List<BaseSurfaceMesher::Element> tris;
    mesher.DoIt(out, tris);
    const SurfaceTest::MeshReport r = SurfaceTest::Inspect(out, tris, loops);
    EXPECT_EQ(r.interiorEdgesMisused, 0);
    EXPECT_EQ(r.vertices - r.edges + r.faces, 1);

    // Mean of length / size in three bands of the size field.
    double sum[3] = {0, 0, 0};
    int count[3] = {0, 0, 0};
    for (const auto& [a, b] : r.edgeEnds) {
        const Vec3D mid = (a + b) * 0.5;
        const double s = size({mid.x, mid.y});
        const int band = s < 0.4 ? 0 : (s < 0.7 ? 1 : 2);
        sum[band] += (b - a).Length() / s;
        ++count[band];
    }
    for (int band = 0; band < 3; ++band) {
        SCOPED_TRACE(band);
        ASSERT_GT(count[band], 5);
        const double mean = sum[band] / count[band];
        EXPECT_GT(mean, 0.65);
        EXPECT_LT(mean, 1.35);
    }
}

// Seeded star-shaped polygons with boundary spacing uneven from side to side, on a plane and on a paraboloid cut
// into many facets: every run closes, covers the polygon once and keeps its triangles upright.
TEST(SurfaceMesherRobustness, StarPolygonsOnPlaneAndParaboloid)
{
    std::mt19937 random(43);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        const Paraboloid shape{run % 2 == 0 ? 0.0 : 1.0 / 15.0};
        const int corners = 5 + run % 4;
        KTools::List<Vec2D> polygon;
        for (int k = 0; k < corners; ++k) {
            const double angle = 2.0 * 3.141592653589793 * (k + 0.3 * unit(random)) / corners;
            const double radius = 2.0 + 6.0 * unit(random);
            polygon.Append({radius * std::cos(angle), radius * std::sin(angle)});
        }
        const double h = 0.7 + 0.5 * unit(random);
        KTools::Dict<int, BaseSurfaceMesher::MeshNode> nodes;
        int nextId = 1;
        KTools::List<Loop> loops;
        auto uneven = [&](Vec2D a, Vec2D b) { return SurfaceTest::EvenSpacing(h * (0.4 + 1.4 * unit(random)))(a, b); };
        loops.Append(SurfaceTest::PolygonLoop(shape, polygon, nextId, nodes, uneven));
        SurfaceMesher mesher;
        SurfaceTest::Load(mesher, nodes, loops);
        // Facets: a fan of triangles from the centre out to a circle beyond the polygon.
        const int fan = 7;
        for (int k = 0; k < fan; ++k) {
            const double a0 = 2.0 * 3.141592653589793 * k / fan;
            const double a1 = 2.0 * 3.141592653589793 * (k + 1) / fan;
            mesher.AddSurface(SurfaceTest::Facet(shape, {0, 0}, {10 * std::cos(a0), 10 * std::sin(a0)},
                                                 {10 * std::cos(a1), 10 * std::sin(a1)}),
                              h, h, h);
        }
        mesher.SetNextNodeId(nextId);
        KTools::Dict<int, Vec3D> out;
        KTools::List<BaseSurfaceMesher::Element> tris;
        ASSERT_NO_THROW(mesher.DoIt(out, tris));
        const SurfaceTest::MeshReport r = SurfaceTest::Inspect(out, tris, loops);
        EXPECT_EQ(r.boundaryEdgesMisused, 0);
        EXPECT_EQ(r.interiorEdgesMisused, 0);
        EXPECT_EQ(r.vertices - r.edges + r.faces, 1);
        EXPECT_GT(r.minNormalZ, 0.0);
        for (auto it = out.Begin(); it.Valid(); it.Next())
            EXPECT_NEAR(it.Value().z, shape.Z(it.Value().x, it.Value().y), 1e-9 * h);
        if (shape.curvature == 0.0) {
            double twice = 0.0;
            for (int i = 0; i < loops[0].ids.Count(); ++i) {
                const Vec3D& p = *out.Find(loops[0].ids[i]);
                const Vec3D& q = *out.Find(loops[0].ids[(i + 1) % loops[0].ids.Count()]);
                twice += p.x * q.y - q.x * p.y;
            }
            EXPECT_NEAR(r.area, twice / 2.0, 1e-12 * r.area);
        }
    }
}

TEST(SurfaceMesherRobustness, SquaresWithHoles)
{
    std::mt19937 random(4343);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        const Paraboloid shape{run % 2 == 0 ? 0.0 : 1.0 / 20.0};
        const double h = 0.6 + 0.4 * unit(random);
        KTools::Dict<int, BaseSurfaceMesher::MeshNode> nodes;
        int nextId = 1;
        KTools::List<Loop> loops;
        loops.Append(SurfaceTest::PolygonLoop(shape, {{-8, -8}, {8, -8}, {8, 8}, {-8, 8}}, nextId, nodes,
                                              SurfaceTest::EvenSpacing(h)));
        // Up to three holes in separate cells of the square, each a clockwise quadrilateral.
        const Vec2D cells[3] = {{-4, -4}, {4, -2}, {-2, 4}};
        const int holes = 1 + run % 3;
        for (int k = 0; k < holes; ++k) {
            const Vec2D c = cells[k];
            const double r = 1.0 + 1.5 * unit(random);
            const double t = unit(random);
            KTools::List<Vec2D> quad;
            for (int j = 3; j >= 0; --j) {
                const double angle = t + j * 3.141592653589793 / 2.0;
                quad.Append({c.x + r * std::cos(angle), c.y + r * std::sin(angle)});
            }
            loops.Append(SurfaceTest::PolygonLoop(shape, quad, nextId, nodes, SurfaceTest::EvenSpacing(h)));
        }
        SurfaceMesher mesher;
        SurfaceTest::Load(mesher, nodes, loops);
        const Vec2D sq[4] = {{-9, -9}, {9, -9}, {9, 9}, {-9, 9}};
        for (int k = 0; k < 4; ++k)
            mesher.AddSurface(SurfaceTest::Facet(shape, {0, 0}, sq[k], sq[(k + 1) % 4]), h, h, h);
        mesher.SetNextNodeId(nextId);
        KTools::Dict<int, Vec3D> out;
        KTools::List<BaseSurfaceMesher::Element> tris;
        ASSERT_NO_THROW(mesher.DoIt(out, tris));
        const SurfaceTest::MeshReport r = SurfaceTest::Inspect(out, tris, loops);
        EXPECT_EQ(r.boundaryEdgesMisused, 0);
        EXPECT_EQ(r.interiorEdgesMisused, 0);
        EXPECT_EQ(r.vertices - r.edges + r.faces, 1 - holes);
        EXPECT_GT(r.minNormalZ, 0.0);
    }
}

// One flat facet (0,0)-(4,0)-(0,4) with corner sizes 1 (cp 0 at (0,4)), 2 (cp 6 at (0,0)),
// 3 (cp 9 at (4,0)), meshed from its three corners so that the search tree exists.
struct OneFacet {
    SurfaceMesher mesher;
    KTools::Dict<int, Vec3D> nodes;
    KTools::List<BaseSurfaceMesher::Element> triangles;
    OneFacet()
    {
        const Paraboloid plane;
        KTools::Dict<int, BaseSurfaceMesher::MeshNode> given;
        int nextId = 1;
        KTools::List<Loop> loops;
        loops.Append(SurfaceTest::PolygonLoop(plane, {{0, 0}, {4, 0}, {0, 4}}, nextId, given,
                                              [](Vec2D, Vec2D) { return KTools::List<double>(); }));
        SurfaceTest::Load(mesher, given, loops);
        mesher.AddSurface(SurfaceTest::Facet(plane, {0, 4}, {0, 0}, {4, 0}), 1.0, 2.0, 3.0);
        mesher.SetNextNodeId(nextId);
        mesher.DoIt(nodes, triangles);
    }
};

TEST(SurfaceMesher, SizeIsBarycentricInTheCornerSizes)
{
    OneFacet f;
    const struct {
        Vec3D point;
        double size;
    } cases[] = {
        {{0, 4, 0}, 1.0}, {{0, 0, 0}, 2.0}, {{4, 0, 0}, 3.0},  // corners exactly
        {{4.0 / 3, 4.0 / 3, 0}, 2.0},                         // centre: the mean
        {{1000, 1000, 1000}, 2.0},                            // outside every box: facet 0 at cp 6
    };
    for (const auto& c : cases) EXPECT_NEAR(f.mesher.SizeAt(c.point), c.size, 1e-12) << c.point;
}

TEST(SurfaceMesher, SamePointTwiceIsAnsweredFromTheCache)
{
    OneFacet f;
    const long long hits = f.mesher.CacheHits();
    const Vec3D p(1.0, 1.0, 0.25);
    f.mesher.SizeAt(p);
    Vec3D foot;
    Vec3D normal;
    unsigned char nearEdge = 7;
    EXPECT_EQ(f.mesher.ProjectToSurface(p, foot, normal, nearEdge, -1.0), 0);
    EXPECT_EQ(f.mesher.CacheHits(), hits + 1);
    EXPECT_NEAR((foot - Vec3D(1, 1, 0)).Length(), 0.0, 1e-12);
    EXPECT_NEAR(normal.Normalized().z, 1.0, 1e-12);
    EXPECT_EQ(nearEdge, 7);  // a cached answer leaves the flag alone

    // A fresh point query sets the near-edge flag, a radius query never does.
    const Vec3D nearSide(2.0, 0.001, 0.0);
    EXPECT_EQ(f.mesher.ProjectToSurface(nearSide, foot, normal, nearEdge, 0.5), 0);
    EXPECT_EQ(nearEdge, 7);
    EXPECT_EQ(f.mesher.ProjectToSurface(Vec3D(2.0, 0.002, 0.0), foot, normal, nearEdge, -1.0), 0);
    EXPECT_EQ(nearEdge, 1);
    EXPECT_EQ(f.mesher.ProjectToSurface(Vec3D(1.0, 1.0, 0.0), foot, normal, nearEdge, -1.0), 0);
    EXPECT_EQ(nearEdge, 0);
    EXPECT_EQ(f.mesher.ProjectToSurface(Vec3D(100, 100, 0), foot, normal, nearEdge, -1.0), -1);
}

TEST(SurfaceMesher, ThreeCornersGiveOneTriangle)
{
    OneFacet f;
    ASSERT_EQ(f.triangles.Count(), 1);
    EXPECT_EQ(f.nodes.Count(), 3);
}

// A face whose loop lies off the only surface given: no attempt can place a new node (only a few
// corners close on existing ones), and the failure tells how many attempts there were, how many
// front edges were left and where: the middle of the open edges, well inside the square.
TEST(SurfaceMesher, AFaceNoAttemptClosesSaysWhereItsFrontStayedOpen)
{
    const Paraboloid plane;
    const double h = 1.0;
    KTools::Dict<int, BaseSurfaceMesher::MeshNode> nodes;
    int nextId = 1;
    KTools::List<Loop> loops;
    loops.Append(SurfaceTest::PolygonLoop(plane, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, nextId, nodes,
                                          SurfaceTest::EvenSpacing(h)));
    SurfaceMesher mesher;
    SurfaceTest::Load(mesher, nodes, loops);
    mesher.AddSurface(SurfaceTest::Facet(plane, {100, 110}, {100, 100}, {110, 100}), h, h, h);
    mesher.SetNextNodeId(nextId);
    KTools::Dict<int, Vec3D> out;
    KTools::List<BaseSurfaceMesher::Element> triangles;
    try {
        mesher.DoIt(out, triangles);
        FAIL() << "a face off its surface was meshed";
    } catch (const SurfaceMesher::MaxElementsExceeded& e) {
        EXPECT_EQ(e.attempts, 5);
        ASSERT_TRUE(e.placed);
        // Of the loop's 40 edges most are still open.
        EXPECT_GT(e.openEdges, 20);
        EXPECT_LE(e.openEdges, 40);
        EXPECT_GT(e.place.x, 3.0 * h);
        EXPECT_LT(e.place.x, 7.0 * h);
        EXPECT_GT(e.place.y, 3.0 * h);
        EXPECT_LT(e.place.y, 7.0 * h);
        EXPECT_NEAR(e.place.z, 0.0, 1e-9);
        EXPECT_EQ(std::string(e.what()), "the advancing front did not close in 5 attempts; " +
                                             std::to_string(e.openEdges) + " front edges were left open");
    }
}

// The facet of a cylinder of radius r about z over the triangle (angle, z) of c0, c6, c9: the
// patch through the cylinder's points at the triangle's ten nodes.
KTools::CubicBezSurf CylinderFacet(double r, KTools::Vec2D c0, KTools::Vec2D c6, KTools::Vec2D c9)
{
    const int counts[10][3] = {{3, 0, 0}, {2, 1, 0}, {2, 0, 1}, {1, 2, 0}, {1, 1, 1},
                               {1, 0, 2}, {0, 3, 0}, {0, 2, 1}, {0, 1, 2}, {0, 0, 3}};
    Vec3D points[10];
    for (int k = 0; k < 10; ++k) {
        const KTools::Vec2D at = (c0 * counts[k][0] + c6 * counts[k][1] + c9 * counts[k][2]) * (1.0 / 3.0);
        points[k] = Vec3D(r * std::cos(at.x), r * std::sin(at.x), at.y);
    }
    return KTools::CubicBezSurf(1, points, 1);
}

// The place a failure of a face is told at lies on the face. The cases: a strip of a bore of
// radius 20 round a quarter turn and 4 long, its boundary nodes every 4 mm (the mean of its
// boundary lies 3.6 inside the bore); the strip round a twelfth of a turn; a flat square, whose
// mean is on it; and nodes off the only facet given, told at their mean.
TEST(SurfaceMesher, TheFacePlaceOfAFailureLiesOnTheFace)
{
    constexpr double kR = 20.0, kLength = 4.0;
    const double quarter = std::acos(-1.0) / 2.0;
    struct Case {
        const char* name;
        double span;      // the bore strip's angle; 0 for the flat square
        bool offFacets;   // the nodes lie away from the facet given
    };
    for (const Case& c : {Case{"bore strip round a quarter turn", quarter, false},
                          Case{"bore strip round a twelfth of a turn", quarter / 3.0, false},
                          Case{"flat square", 0.0, false}, Case{"nodes off the facets", 0.0, true}}) {
        SCOPED_TRACE(c.name);
        SurfaceMesher mesher;
        KTools::List<Vec3D> boundary;
        if (c.span > 0.0) {
            const int cells = std::max(1, static_cast<int>(std::lround(c.span * kR / 4.0)));
            const double step = c.span / cells;
            for (int k = 0; k < cells; ++k) {
                const double a = k * step, b = a + step;
                mesher.AddSurface(CylinderFacet(kR, {a, 0.0}, {b, 0.0}, {b, kLength}), 4, 4, 4);
                mesher.AddSurface(CylinderFacet(kR, {a, 0.0}, {b, kLength}, {a, kLength}), 4, 4, 4);
            }
            // The two arcs, and the straight sides with a node half way.
            for (int k = 0; k <= cells; ++k)
                for (const double z : {0.0, kLength})
                    boundary.Append(Vec3D(kR * std::cos(k * step), kR * std::sin(k * step), z));
            for (const double a : {0.0, c.span}) boundary.Append(Vec3D(kR * std::cos(a), kR * std::sin(a), kLength / 2));
        } else {
            const Paraboloid plane;
            const double at = c.offFacets ? 100.0 : 0.0;
            mesher.AddSurface(SurfaceTest::Facet(plane, {at, at + 10}, {at, at}, {at + 10, at}), 1, 1, 1);
            mesher.AddSurface(SurfaceTest::Facet(plane, {at, at + 10}, {at + 10, at}, {at + 10, at + 10}), 1, 1, 1);
            for (int k = 0; k < 10; ++k)
                for (const Vec3D& p : {Vec3D(k, 0, 0), Vec3D(10, k, 0), Vec3D(10 - k, 10, 0), Vec3D(0, 10 - k, 0)})
                    boundary.Append(p);
        }
        const Vec3D place = mesher.PlaceOnFace(boundary);
        if (c.span > 0.0) {
            // On the cylinder, inside the strip.
            EXPECT_NEAR(std::hypot(place.x, place.y), kR, 1e-4 * kR);
            const double angle = std::atan2(place.y, place.x);
            EXPECT_GT(angle, 0.0);
            EXPECT_LT(angle, c.span);
            EXPECT_NEAR(angle, c.span / 2, 1e-6);
            EXPECT_NEAR(place.z, kLength / 2, 1e-6);
        } else {
            // The square's middle, where the nodes' own plane is.
            EXPECT_NEAR(place.x, 5.0, 1e-12);
            EXPECT_NEAR(place.y, 5.0, 1e-12);
            EXPECT_NEAR(place.z, 0.0, 1e-12);
        }
    }
}

TEST(SurfaceMesher, DuplicateNodeIsRefusedAndInputIsDumped)
{
    std::ostringstream dump;
    SurfaceMesher mesher(&dump);
    mesher.AddNode(5, {1.5, 0, -2}, 0, 9);
    EXPECT_THROW(mesher.AddNode(5, {7, 7, 7}, 1, 1), SurfaceMesher::Exception);
    mesher.SetLoops({{5, 5, 5}}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    const std::string text = dump.str();
    EXPECT_EQ(text.substr(0, text.find('\n') + 1),
              "NODE: 5                     1.5                       0                      -2 0 9\n");
    EXPECT_NE(text.find("NUM_LOOPS: 1\nLOOP_LEN: 3\nID: 5                       1"), std::string::npos) << text;
    EXPECT_EQ(text.find("NODE: 5 ", 1), std::string::npos);  // the refused node wrote nothing

    // Without a surface there is nothing to mesh on.
    KTools::Dict<int, Vec3D> nodes;
    KTools::List<BaseSurfaceMesher::Element> triangles;
    EXPECT_THROW(mesher.DoIt(nodes, triangles), SurfaceMesher::Exception);
}

}  // namespace
}  // namespace Msh3D
