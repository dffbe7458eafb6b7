#include "msh3d/triangulate/triangulator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Msh3D {
namespace {

using KTools::List;
using KTools::UTriple;
using KTools::Vec2D;
using KTools::Vec3D;

struct IntPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

std::int64_t Orient(const IntPoint& a, const IntPoint& b, const IntPoint& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Proper crossing of two segments that share no end point (exact).
bool ProperlyCross(const IntPoint& a, const IntPoint& b, const IntPoint& c, const IntPoint& d)
{
    const std::int64_t o1 = Orient(a, b, c);
    const std::int64_t o2 = Orient(a, b, d);
    const std::int64_t o3 = Orient(c, d, a);
    const std::int64_t o4 = Orient(c, d, b);
    return ((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0));
}

// A star-shaped polygon about the origin, counter-clockwise, integer corners, no three corners
// on one line.
std::vector<IntPoint> StarPolygon(std::mt19937& rng, int n)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (;;) {
        std::vector<double> angles(static_cast<std::size_t>(n));
        for (double& a : angles) a = 2.0 * std::numbers::pi * unit(rng);
        std::sort(angles.begin(), angles.end());
        std::vector<IntPoint> points;
        for (const double a : angles) {
            const double r = 1000.0 + 99000.0 * unit(rng);
            points.push_back({std::llround(r * std::cos(a)), std::llround(r * std::sin(a))});
        }
        bool good = true;
        const IntPoint origin;
        for (int i = 0; i < n && good; ++i) {
            // Every edge sees the origin strictly on its left: star-shaped and counter-clockwise.
            if (Orient(points[i], points[(i + 1) % n], origin) <= 0) good = false;
        }
        // No three on a line: from each corner, no two others in the same or the opposite
        // direction (directions reduced by their gcd, sign fixed).
        std::vector<std::int64_t> directions;  // dx x 2^20 + dy, |dx|, |dy| < 2^18
        for (int i = 0; i < n && good; ++i) {
            directions.clear();
            for (int j = 0; j < n && good; ++j) {
                if (j == i) continue;
                std::int64_t dx = points[j].x - points[i].x;
                std::int64_t dy = points[j].y - points[i].y;
                const std::int64_t d = std::gcd(dx, dy);
                if (d == 0) {
                    good = false;  // coincident corners
                    break;
                }
                dx /= d;
                dy /= d;
                if (dx < 0 || (dx == 0 && dy < 0)) {
                    dx = -dx;
                    dy = -dy;
                }
                directions.push_back(dx * (std::int64_t(1) << 20) + dy);
            }
            std::sort(directions.begin(), directions.end());
            if (std::adjacent_find(directions.begin(), directions.end()) != directions.end())
                good = false;
        }
        if (good) return points;
    }
}

std::int64_t TwiceShoelace(const std::vector<IntPoint>& p)
{
    std::int64_t sum = 0;
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) sum += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
    return sum;
}

// Checks the triangles against the integer polygon: n - 2 of them, each counter-clockwise,
// twice-areas summing exactly to the shoelace sum, no two edges crossing.
void ExpectValidTriangulation(const std::vector<IntPoint>& p, const List<UTriple<int>>& triangles,
                              const std::string& what)
{
    const int n = static_cast<int>(p.size());
    ASSERT_EQ(triangles.Count(), n - 2) << what;
    std::int64_t area = 0;
    std::vector<std::pair<int, int>> edges;  // undirected, smaller index first
    for (const UTriple<int>& t : triangles) {
        const std::int64_t twice = Orient(p[t.first], p[t.second], p[t.third]);
        ASSERT_GT(twice, 0) << what;
        area += twice;
        const int v[3] = {t.first, t.second, t.third};
        for (int k = 0; k < 3; ++k)
            edges.push_back({std::min(v[k], v[(k + 1) % 3]), std::max(v[k], v[(k + 1) % 3])});
    }
    const double shoelace = static_cast<double>(TwiceShoelace(p));
    EXPECT_NEAR(static_cast<double>(area), shoelace, 1e-12 * shoelace) << what;
    // Sweep over the edges by their smallest x: only edges whose x ranges overlap can cross.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    const auto lowX = [&p](const std::pair<int, int>& e) { return std::min(p[e.first].x, p[e.second].x); };
    const auto highX = [&p](const std::pair<int, int>& e) { return std::max(p[e.first].x, p[e.second].x); };
    std::sort(edges.begin(), edges.end(), [&](const auto& x, const auto& y) { return lowX(x) < lowX(y); });
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const auto [a, b] = edges[i];
        const std::int64_t reach = highX(edges[i]);
        for (std::size_t j = i + 1; j < edges.size() && lowX(edges[j]) <= reach; ++j) {
            const auto [c, d] = edges[j];
            if (a == c || a == d || b == c || b == d) continue;
            ASSERT_FALSE(ProperlyCross(p[a], p[b], p[c], p[d])) << what;
        }
    }
}

Vec3D Rotate(const double m[3][3], const Vec3D& v)
{
    return Vec3D(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                 m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                 m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
}

// A rotation from three seeded angles (z, then x, then z again).
void RandomRotation(std::mt19937& rng, double m[3][3])
{
    std::uniform_real_distribution<double> angle(0.0, 2.0 * std::numbers::pi);
    const double a = angle(rng), b = angle(rng), c = angle(rng);
    const double rz1[3][3] = {{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}};
    const double rx[3][3] = {{1, 0, 0}, {0, std::cos(b), -std::sin(b)}, {0, std::sin(b), std::cos(b)}};
    const double rz2[3][3] = {{std::cos(c), -std::sin(c), 0}, {std::sin(c), std::cos(c), 0}, {0, 0, 1}};
    double t[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) t[i][j] += rx[i][k] * rz1[k][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            m[i][j] = 0.0;
            for (int k = 0; k < 3; ++k) m[i][j] += rz2[i][k] * t[k][j];
        }
}

TEST(TriangulatorAcceptance, StarPolygonsAgreeWithShoelace)
{
    std::mt19937 rng(20261218);
    std::uniform_int_distribution<int> size(3, 200);
    for (int poly = 0; poly < (getenv("KN") ? atoi(getenv("KN")) : 500); ++poly) {
        const int n = size(rng);
        const std::vector<IntPoint> p = StarPolygon(rng, n);
        const std::string what = "polygon " + std::to_string(poly) + " of " + std::to_string(n);

        List<Vec2D> flat;
        for (const IntPoint& q : p) flat.Append(Vec2D(double(q.x), double(q.y)));
        Triangulator2D planar;
        if (getenv("KDBG")) { fprintf(stderr, "POLY %d %d\n", poly, n); for (auto& q : p) fprintf(stderr, "P %lld %lld\n", (long long)q.x, (long long)q.y); }
        ExpectValidTriangulation(p, planar.Triangulate(flat), what + " (2D)");

        double m[3][3];
        RandomRotation(rng, m);
        List<Vec3D> spatial;
        for (const IntPoint& q : p) spatial.Append(Rotate(m, Vec3D(double(q.x), double(q.y), 0.0)));
        Triangulator3D solid;
        ExpectValidTriangulation(p, solid.Triangulate(spatial), what + " (3D)");

        // The same loop clockwise places no triangle.
        List<Vec2D> reversed;
        for (int i = n - 1; i >= 0; --i) reversed.Append(flat[i]);
        EXPECT_EQ(Triangulator2D().Triangulate(reversed).Count(), 0) << what;
        if (poly % 10 == 0) {
            // In space a reversed loop has the reversed normal: counter-clockwise again about
            // its own normal, so it triangulates.
            List<Vec3D> reversedSpatial;
            for (int i = n - 1; i >= 0; --i) reversedSpatial.Append(spatial[i]);
            EXPECT_EQ(Triangulator3D().Triangulate(reversedSpatial).Count(), n - 2) << what;
        }
        if (HasFatalFailure()) return;
    }
}

TEST(Triangulator, ThreePointsGiveOneTriangleOrNone)
{
    Triangulator2D planar;
    const List<UTriple<int>> ccw = planar.Triangulate({Vec2D(0, 0), Vec2D(4, 0), Vec2D(0, 1)});
    ASSERT_EQ(ccw.Count(), 1);
    // The shortest edge (2 -> 0) is the base edge.
    EXPECT_EQ(ccw[0], (UTriple<int>{2, 0, 1}));
    EXPECT_EQ(planar.Triangulate({Vec2D(0, 0), Vec2D(0, 1), Vec2D(4, 0)}).Count(), 0);

    Triangulator3D spatial;
    EXPECT_EQ(spatial.Triangulate({Vec3D(0, 0, 0), Vec3D(4, 0, 0), Vec3D(0, 1, 0)}).Count(), 1);
    // Collinear points: no normal, no triangle.
    EXPECT_EQ(spatial.Triangulate({Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(2, 0, 0)}).Count(), 0);
}

TEST(Triangulator, SecondRunAfterFailureMatchesFreshObject)
{
    const List<Vec2D> square = {Vec2D(0, 0), Vec2D(2, 0), Vec2D(2, 1.5), Vec2D(0, 1.4)};
    Triangulator2D reused;
    EXPECT_EQ(reused.Triangulate({Vec2D(0, 0), Vec2D(0, 1), Vec2D(1, 0), Vec2D(1, 1)}).Count(), 0);
    const List<UTriple<int>> again = reused.Triangulate(square);
    Triangulator2D fresh;
    const List<UTriple<int>> first = fresh.Triangulate(square);
    ASSERT_EQ(again.Count(), 2);
    ASSERT_EQ(first.Count(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(again[i], first[i]);
}

TEST(Triangulator, SwapPicksTheBetterDiagonal)
{
    // A kite whose short diagonal 1-3 is the better split; the front first cuts along 0-2
    // only when forced, so the finished mesh must use 1-3 either way.
    const List<Vec2D> kite = {Vec2D(0, 0), Vec2D(5, -1), Vec2D(10, 0), Vec2D(5, 1)};
    Triangulator2D planar;
    const List<UTriple<int>> t = planar.Triangulate(kite);
    ASSERT_EQ(t.Count(), 2);
    for (const UTriple<int>& tri : t) {
        const bool has1 = tri.first == 1 || tri.second == 1 || tri.third == 1;
        const bool has3 = tri.first == 3 || tri.second == 3 || tri.third == 3;
        EXPECT_TRUE(has1 && has3);
    }
}

TEST(Triangulator, ReflexVertexOutsideTheWedgeIsPassedOver)
{
    // An arrow-head: vertex 3 is reflex; a fan from it is the only valid split.
    const std::vector<IntPoint> p = {{0, 0}, {10, 5}, {0, 10}, {3, 5}};
    List<Vec2D> flat;
    for (const IntPoint& q : p) flat.Append(Vec2D(double(q.x), double(q.y)));
    Triangulator2D planar;
    ExpectValidTriangulation(p, planar.Triangulate(flat), "arrow");
}

TEST(Triangulator, AngleQualityAndArea)
{
    Triangulator2D planar;
    planar.Triangulate({Vec2D(0, 1), Vec2D(0, 0), Vec2D(1, 0)});
    EXPECT_EQ(planar.Angle(0, 1, 2), 0.5 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(planar.TwiceArea(0, 1, 2), 1.0);

    const double h = std::sqrt(3.0) / 2.0;
    planar.Triangulate({Vec2D(0, 0), Vec2D(1, 0), Vec2D(0.5, h)});
    EXPECT_NEAR(planar.Quality(UTriple<int>{0, 1, 2}), 3.0 * std::sin(std::numbers::pi / 3.0), 1e-14);
    EXPECT_EQ(planar.Quality(UTriple<int>{0, 2, 1}), -1.0);
    EXPECT_NEAR(planar.Angle(0, 1, 2), std::numbers::pi / 3.0, 1e-15);

    Triangulator3D spatial;
    spatial.Triangulate({Vec3D(0, 0, 2), Vec3D(1, 0, 2), Vec3D(0.5, h, 2)});
    EXPECT_NEAR(spatial.Quality(UTriple<int>{0, 1, 2}), 1.0, 1e-14);
    EXPECT_EQ(spatial.Quality(UTriple<int>{0, 2, 1}), -1.0);
    EXPECT_NEAR(spatial.TwiceArea(0, 1, 2), h, 1e-15);
    EXPECT_NEAR(spatial.Distance(0, -1), 1.0, 1e-15);  // negative index: from the end
    // Right triangle 3-4-5: quality = 2 r / R = 2 x 1 / 2.5.
    spatial.Triangulate({Vec3D(0, 0, 0), Vec3D(4, 0, 0), Vec3D(0, 3, 0)});
    EXPECT_NEAR(spatial.Quality(UTriple<int>{0, 1, 2}), 0.8, 1e-14);
}

TEST(Triangulator, SegmentsCrossCases)
{
    Triangulator3D t;
    t.Triangulate({Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)});
    const Vec3D z(0, 0, 1);
    struct Case {
        Vec3D p1, p2, p3, p4;
        bool bounded;
        bool expected;
        const char* what;
    };
    const Case cases[] = {
        {{0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true, true, "plain X"},
        {{0, 0, 0}, {2, 2, 0}, {0, 2, 1}, {2, 0, 1}, true, true, "X stacked along the normal"},
        {{0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1.5, 1.5, 0}, false, true, "T end on the other (closed)"},
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, true, false, "shared end, bounded"},
        {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, false, false, "parallel"},
        {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, false, false, "overlapping, parallel"},
        {{0, 0, 0}, {2, 2, 0}, {3, 0, 0}, {3, 5, 0}, false, false, "apart"},
        {{0, 0, 0}, {2, 0, 0}, {1, -1, 5}, {1, 1, 5}, false, true, "above one another"},
        {{0, 0, 0}, {2, 0, 0}, {1, 5, -1}, {1, 5, 1}, false, false, "skew, side by side"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.SegmentsCross(c.p1, c.p2, c.p3, c.p4, z, c.bounded), c.expected) << c.what;
}

TEST(Triangulator, PolygonNormalIsNewell)
{
    const Vec3D n = Triangulator3D::PolygonNormal(
        {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 1, 0.5), Vec3D(0, 1, 0.5)});
    EXPECT_NEAR(n.x, 0.0, 1e-15);
    EXPECT_NEAR(n.y, -0.5 / std::sqrt(1.25), 1e-15);
    EXPECT_NEAR(n.z, 1.0 / std::sqrt(1.25), 1e-15);
    EXPECT_EQ(Triangulator3D::PolygonNormal({Vec3D(0, 0, 0), Vec3D(1, 1, 1)}), Vec3D());
}

TEST(Triangulator, DebugStreamWritesOneFramePerTriangleAndSwap)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kel_triang_debug";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "triangulate.svw").string();
    int triangles = 0;
    {
        Triangulator3D t;
        auto log = std::make_unique<DebugLogFile>();
        ASSERT_TRUE(log->Open(file.c_str()));
        t.AttachDebugStream(std::move(log));
        // A hexagon: four triangles and some swaps.
        List<Vec3D> hexagon;
        for (int i = 0; i < 6; ++i)
            hexagon.Append(Vec3D(std::cos(i * std::numbers::pi / 3), 0.6 * std::sin(i * std::numbers::pi / 3), 0));
        triangles = t.Triangulate(hexagon).Count();
    }
    ASSERT_EQ(triangles, 4);
    std::ifstream in(file);
    std::string line;
    int frames = 0;
    int swaps = 0;
    int vertexLines = 0;
    while (std::getline(in, line)) {
        if (line == "f") ++frames;
        if (line == "a swap") ++swaps;
        if (line.rfind("v ", 0) == 0) ++vertexLines;
    }
    EXPECT_EQ(vertexLines, 6);
    EXPECT_EQ(frames, 1 + 4 + swaps);  // the loop, one per triangle, one per swap
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace Msh3D
