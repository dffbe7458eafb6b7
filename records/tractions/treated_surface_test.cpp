#include "records/tractions/treated_surface.hpp"

#include <cmath>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

#include "testsupport/near.hpp"

namespace {

using KTools::Dict;
using KTools::List;
using KTools::Vec3D;

// Node ids 1.. of an (nx + 1) x (ny + 1) grid of points place(i, j), and its nx x ny quads,
// corners counter-clockwise.
struct GridSurface {
    Dict<int, Vec3D> coords;
    List<List<int>> faces;
};

template <class Place>
GridSurface MakeGrid(int nx, int ny, Place place)
{
    GridSurface grid;
    const auto id = [&](int i, int j) { return 1 + i + j * (nx + 1); };
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) grid.coords.Insert(id(i, j), place(i, j));
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) grid.faces.Append(List<int>{id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
    return grid;
}

// One triangle (0,0,0), (1,0,0), (0,1,0): normal length 1, longest edge sqrt 2.
TreatedSurface UnitTriangle(bool simple)
{
    Dict<int, Vec3D> coords;
    coords.Insert(1, Vec3D(0, 0, 0));
    coords.Insert(2, Vec3D(1, 0, 0));
    coords.Insert(3, Vec3D(0, 1, 0));
    TreatedSurface surface;
    surface.Build(List<List<int>>{List<int>{1, 2, 3}}, coords);
    surface.simple = simple;
    return surface;
}

TEST(TreatedSurface, BuildTurnsFacesIntoTrianglesOfTheirCorners)
{
    Dict<int, Vec3D> coords;
    for (int i = 0; i < 9; ++i) coords.Insert(i + 1, Vec3D(i % 3, i / 3, 0.0));  // a 3 x 3 grid, spacing 1
    struct Case {
        const char* what;
        List<int> face;
        int triangles;
    };
    const Case cases[] = {
        {"linear quad", {1, 2, 5, 4}, 2},
        {"quadratic quad (mid-side ids unused)", {1, 3, 9, 7, 2, 6, 8, 4}, 2},
        {"linear triangle", {1, 2, 5}, 1},
        {"quadratic triangle", {1, 3, 9, 2, 6, 5}, 1},
        {"five nodes", {1, 2, 3, 6, 5}, 0},
        {"a node without coordinates", {1, 2, 42}, 0},
        {"no area", {1, 2, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreatedSurface surface;
        surface.Build(List<List<int>>{c.face}, coords);
        EXPECT_EQ(surface.triangles.Count(), c.triangles);
        EXPECT_TRUE(surface.simple);
    }

    // The quadratic quad's triangles are (0, 1, 2) and (0, 2, 3) of its corners: the 2 x 2 square.
    TreatedSurface surface;
    surface.Build(List<List<int>>{List<int>{1, 3, 9, 7, 2, 6, 8, 4}}, coords);
    ASSERT_EQ(surface.triangles.Count(), 2);
    const TreatedTriangle& second = surface.triangles[1];
    EXPECT_EQ(second.corner_a, Vec3D(0, 0, 0));
    EXPECT_EQ(second.corner_b, Vec3D(2, 2, 0));
    EXPECT_EQ(second.corner_c, Vec3D(0, 2, 0));
    EXPECT_EQ(second.normal, Vec3D(0, 0, 4));  // (B - A) x (C - A), twice the area 2
    EXPECT_DOUBLE_EQ(second.normal_length, 4.0);
    EXPECT_TRUE(KelTest::Near(second.centroid.x, 2.0 / 3.0, 1e-15));
    EXPECT_TRUE(KelTest::Near(second.centroid.y, 4.0 / 3.0, 1e-15));
}

TEST(TreatedSurface, ToleranceIsATenthOfTheRootOfTheMeanNormalLength)
{
    // Two unit-square quads: four triangles of normal length 1.
    const GridSurface grid = MakeGrid(2, 1, [](int i, int j) { return Vec3D(i, j, 0); });
    TreatedSurface surface;
    EXPECT_DOUBLE_EQ(surface.Build(grid.faces, grid.coords), 0.1);
    EXPECT_DOUBLE_EQ(surface.tolerance, 0.1);

    // Squares of side 4: normal length 16, tolerance 4 / 10.
    const GridSurface big = MakeGrid(1, 1, [](int i, int j) { return Vec3D(4.0 * i, 0.0, 4.0 * j); });
    EXPECT_DOUBLE_EQ(surface.Build(big.faces, big.coords), 0.4);

    EXPECT_EQ(surface.Build({}, grid.coords), 0.0);
    EXPECT_EQ(surface.triangles.Count(), 0);
    EXPECT_EQ(surface.Distance(Vec3D(0, 0, 0)), TreatedSurface::kNoPoint);
}

TEST(TreatedSurface, DistanceToAFlatFaceIsThePlaneDistance)
{
    // The plane 2x + y + 2z = 6 (unit normal (2, 1, 2) / 3), meshed over a 4 x 4 patch.
    const auto onPlane = [](double u, double v) { return Vec3D(u, v, (6.0 - 2.0 * u - v) / 2.0); };
    const GridSurface grid = MakeGrid(4, 4, [&](int i, int j) { return onPlane(i, j); });
    for (bool simple : {true, false}) {
        TreatedSurface surface;
        surface.Build(grid.faces, grid.coords);
        surface.simple = simple;
        const Vec3D unitNormal(2.0 / 3.0, 1.0 / 3.0, 2.0 / 3.0);
        const struct {
            double u, v, offset;
        } points[] = {{0.3, 0.7, 0.25}, {2.5, 1.5, -1.0}, {3.9, 3.2, 0.0}, {1.1, 2.9, 0.6}, {2.0, 2.0, -0.05}};
        for (const auto& pt : points) {
            SCOPED_TRACE(::testing::Message() << "simple " << simple << " at " << pt.u << ", " << pt.v);
            const Vec3D p = onPlane(pt.u, pt.v) + unitNormal * pt.offset;
            // |2x + y + 2z - 6| / 3 from the plane's equation.
            const double expected = std::abs(2.0 * p.x + p.y + 2.0 * p.z - 6.0) / 3.0;
            EXPECT_TRUE(KelTest::Near(surface.Distance(p), expected, 1e-12, 1e-14));
        }
    }
}

TEST(TreatedSurface, ACornerOfTheNearestTriangleIsAtDepthZero)
{
    // A corner of a tilted triangle: the plane formula need not give an exact 0 there.
    Dict<int, Vec3D> coords;
    coords.Insert(1, Vec3D(0.1, 0.2, 0.3));
    coords.Insert(2, Vec3D(1.7, 0.3, 0.9));
    coords.Insert(3, Vec3D(0.4, 1.3, -0.7));
    TreatedSurface surface;
    surface.Build(List<List<int>>{List<int>{1, 2, 3}}, coords);
    for (bool simple : {true, false}) {
        surface.simple = simple;
        for (int id = 1; id <= 3; ++id) EXPECT_EQ(surface.Distance(*coords.Lookup(id)), 0.0);
    }
}

TEST(TreatedSurface, OffTheTriangleAPointCountsOnlyNearItsCornersAndMidpoints)
{
    // Unit triangle: tolerance 0.1, longest edge sqrt 2, near radius 0.275 sqrt 2 = 0.38891.
    const TreatedSurface surface = UnitTriangle(false);
    struct Case {
        const char* what;
        Vec3D p;
        double expected;
    };
    const Case cases[] = {
        {"foot inside", {0.2, 0.3, 0.7}, 0.7},
        {"foot 0.38 beyond corner B", {1.38, 0.0, 0.5}, 0.5},
        {"foot 0.39 beyond corner B", {1.39, 0.0, 0.5}, TreatedSurface::kNoPoint},
        {"far away", {3.0, 3.0, 0.5}, TreatedSurface::kNoPoint},
        // Nearly on the plane (h below the tolerance) the point itself is measured.
        {"on the plane 0.38 from B", {1.38, 0.0, 0.0}, 0.0},
        {"just off the plane near B", {1.2, 0.0, -0.05}, 0.05},
        // The inside test does not bound alpha + beta: a foot in the mirror image of the
        // triangle across edge AC counts as inside, far from every probe point.
        {"foot in the parallelogram beyond edge AC", {-0.8, 0.9, 0.4}, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(surface.Distance(c.p), c.expected);
    }
    // The same points in simple mode all get the plane distance.
    const TreatedSurface plain = UnitTriangle(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(plain.Distance(c.p), std::abs(c.p.z));
    }
}

TEST(TreatedSurface, SegmentHitsTriangleTestsBothCoordinatesStrictly)
{
    const Vec3D a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    // Coordinates relative to B along A - B = (-1, 0, 0) and C - B = (-1, 1, 0):
    // x = B + alpha (A - B) + beta (C - B) = (1 - alpha - beta, beta, 0).
    struct Case {
        const char* what;
        Vec3D p;
        bool inside;
    };
    const Case cases[] = {
        {"inside", {0.25, 0.25, 1.0}, true},
        {"below the plane, inside", {0.25, 0.25, -2.0}, true},
        {"on edge AB (beta = 0)", {0.5, 0.0, 1.0}, false},
        {"at corner B", {1.0, 0.0, 1.0}, false},
        {"outside beyond AC (alpha + beta > 1, both < 1)", {-0.2, 0.5, 1.0}, true},
        {"outside beyond AC (alpha > 1)", {-0.2, 0.1, 1.0}, false},
        {"outside beyond BC", {0.8, 0.8, 1.0}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Vec3D x(9, 9, 9);
        const Vec3D q = k.p + Vec3D(0, 0, 0.5);
        EXPECT_EQ(SegmentHitsTriangle(k.p, q, a, b, c, x), k.inside);
        EXPECT_TRUE(KelTest::Near(x.x, k.p.x, 1e-15, 1e-15));
        EXPECT_TRUE(KelTest::Near(x.y, k.p.y, 1e-15, 1e-15));
        EXPECT_EQ(x.z, 0.0);
    }
    // A segment parallel to the plane: false, x untouched.
    Vec3D x(9, 9, 9);
    EXPECT_FALSE(SegmentHitsTriangle(Vec3D(0.2, 0.2, 1.0), Vec3D(0.7, 0.2, 1.0), a, b, c, x));
    EXPECT_EQ(x, Vec3D(9, 9, 9));
}

TEST(TreatedSurface, UpdateSimpleModeComparesTheNodesWithTheSurfaceBox)
{
    // A flat unit square in z = 0: extents 1, 1, 0; the thickness falls back to the y extent 1.
    const GridSurface grid = MakeGrid(1, 1, [](int i, int j) { return Vec3D(i, j, 0); });
    const auto nodes = [](std::initializer_list<Vec3D> points) {
        Dict<int, Vec3D> d;
        int id = 1;
        for (const Vec3D& p : points) d.Insert(id++, p);
        return d;
    };
    struct Case {
        const char* what;
        Dict<int, Vec3D> nodes;
        bool simple;
    };
    const Case cases[] = {
        {"inside the box, short diagonal", nodes({{0.2, 0.2, -0.1}, {0.5, 0.6, -0.3}}), true},
        {"diagonal just under 1", nodes({{0.2, 0.2, 0.0}, {0.2, 0.2, -0.99}}), true},
        {"diagonal just over 1", nodes({{0.2, 0.2, 0.0}, {0.2, 0.2, -1.01}}), false},
        {"reaching below the box in all three", nodes({{0.0, 0.0, 0.0}, {0.1, 0.1, 0.0}}), false},
        {"reaching above the box in all three", nodes({{0.95, 0.95, 0.0}, {1.0, 1.0, 0.0}}), false},
        {"below in two of three", nodes({{0.0, 0.0, 0.1}, {0.1, 0.1, 0.2}}), true},
        {"no nodes", Dict<int, Vec3D>(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreatedSurface surface;
        surface.Build(grid.faces, grid.coords);
        surface.UpdateSimpleMode(c.nodes);
        EXPECT_EQ(surface.simple, c.simple);
        // Nothing sets it back.
        surface.UpdateSimpleMode(nodes({{0.2, 0.2, -0.1}}));
        EXPECT_EQ(surface.simple, c.simple);
    }

    // A thick surface (a bent strip) measures against its smallest extent: here y, 0.5.
    const GridSurface bent = MakeGrid(2, 1, [](int i, int j) { return Vec3D(i, 0.5 * j, i == 1 ? 0.8 : 0.0); });
    TreatedSurface surface;
    surface.Build(bent.faces, bent.coords);
    surface.UpdateSimpleMode(nodes({{0.5, 0.1, 0.1}, {0.5, 0.1, 0.55}}));
    EXPECT_TRUE(surface.simple);
    surface.UpdateSimpleMode(nodes({{0.5, 0.1, 0.1}, {0.5, 0.1, 0.65}}));
    EXPECT_FALSE(surface.simple);

    List<Vec3D> box;
    surface.BoundingBox(box);
    ASSERT_EQ(box.Count(), 2);
    EXPECT_EQ(box[0], Vec3D(0, 0, 0));
    EXPECT_EQ(box[1], Vec3D(2, 0.5, 0.8));
    TreatedSurface empty;
    empty.BoundingBox(box);
    EXPECT_EQ(box.Count(), 2);
}

// The distance as a scan of every centroid gives it: the first nearest centroid in list order,
// then the plane distance (simple mode), written out here independently of the index.
double ScannedPlaneDistance(const TreatedSurface& surface, const Vec3D& p)
{
    int best = -1;
    double bestD2 = 0.0;
    for (int i = 0; i < surface.triangles.Count(); ++i) {
        const Vec3D d = surface.triangles[i].centroid - p;
        const double d2 = d.x * d.x + d.y * d.y + d.z * d.z;
        if (best < 0 || d2 < bestD2) {
            best = i;
            bestD2 = d2;
        }
    }
    const TreatedTriangle& t = surface.triangles[best];
    if (p == t.corner_a || p == t.corner_b || p == t.corner_c) return 0.0;
    return std::abs((p - t.corner_a).Dot(t.normal)) / t.normal_length;
}

TEST(TreatedSurface, LargeSurfacesAnswerAsAScanOfEveryTriangle)
{
    // A faceted quarter cylinder of radius 5 along z: every facet has a plane of its own, so
    // picking the wrong triangle shows in the distance.
    constexpr int kAround = 24;
    constexpr int kAlong = 30;
    const auto place = [](int i, int j) {
        const double angle = 0.5 * std::numbers::pi * i / kAround;
        return Vec3D(5.0 * std::cos(angle), 5.0 * std::sin(angle), 0.4 * j);
    };
    const GridSurface grid = MakeGrid(kAround, kAlong, place);
    TreatedSurface surface;
    surface.Build(grid.faces, grid.coords);
    ASSERT_EQ(surface.triangles.Count(), 2 * kAround * kAlong);

    std::mt19937 random(4125);
    std::uniform_real_distribution<double> coord(-8.0, 14.0);
    List<Vec3D> probes;
    for (int i = 0; i < 400; ++i) probes.Append(Vec3D(coord(random), coord(random), coord(random)));
    // Grid nodes and points far away, where centroids tie or the search must widen a lot.
    for (int i = 0; i <= kAround; i += 5)
        for (int j = 0; j <= kAlong; j += 7) probes.Append(place(i, j));
    probes.Append(Vec3D(0, 0, 6));  // on the axis: a whole ring of centroids nearly equidistant
    probes.Append(Vec3D(1e6, -3e5, 2e7));
    probes.Append(Vec3D(-1e-9, 0, 0));

    for (const Vec3D& p : probes) {
        SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y << ", " << p.z);
        EXPECT_EQ(surface.Distance(p), ScannedPlaneDistance(surface, p));
    }

    // A copy answers the same; one whose triangles were rebuilt answers for the new ones.
    TreatedSurface copy = surface;
    EXPECT_EQ(copy.Distance(probes[0]), surface.Distance(probes[0]));
    const GridSurface flat = MakeGrid(kAround, kAlong, [](int i, int j) { return Vec3D(i, j, 0.0); });
    copy.Build(flat.faces, flat.coords);
    EXPECT_DOUBLE_EQ(copy.Distance(Vec3D(3.3, 4.4, -2.5)), 2.5);
    EXPECT_EQ(surface.Distance(probes[0]), ScannedPlaneDistance(surface, probes[0]));
}

TEST(TreatedSurface, ANonFinitePointGetsNoDepthInsideTheProfile)
{
    const GridSurface grid = MakeGrid(8, 8, [](int i, int j) { return Vec3D(i, j, 0.0); });
    TreatedSurface surface;
    surface.Build(grid.faces, grid.coords);
    KTools::InterpFunc profile;
    profile.SetValue(0.0, 100.0);
    profile.SetValue(2.0, -50.0);
    EXPECT_EQ(SurfaceProfileValue(surface, profile, Vec3D(NAN, 1.0, 1.0)), 0.0);
    EXPECT_EQ(SurfaceProfileValue(surface, profile, Vec3D(INFINITY, 1.0, 1.0)), 0.0);
    EXPECT_DOUBLE_EQ(SurfaceProfileValue(surface, profile, Vec3D(3.3, 2.2, 1.0)), 25.0);
}

}  // namespace
