// The triangles of the planar triangulator, vertex ids and all, against those recorded in
// testdata/planar/golden_triangles.txt: a change of speed must not change a single triangle.
// Each case records its triangle count, vertex count and a 64-bit FNV-1a hash of the id triples
// in output order. To record anew (only when the meshing rule itself changes on purpose):
//   KEL_PLANAR_GOLDEN_WRITE=<file> ./kel_ktools_planar_tests --gtest_filter='PlanarMeshGolden.*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/planar/planar_mesh.hpp"

namespace {

using KTools::PlanarMesh;
using KTools::Vec2D;

struct GoldenCase {
    std::string name;
    std::vector<std::vector<Vec2D>> loops;  // outer counter-clockwise, holes clockwise
    std::vector<Vec2D> loose;               // vertices without edges
    bool refine;
};

std::vector<Vec2D> Circle(int n, double radius, double cx = 0.0, double cy = 0.0)
{
    std::vector<Vec2D> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        points.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    return points;
}

std::vector<Vec2D> Square(double x0, double y0, double side, int perSide)
{
    std::vector<Vec2D> points;
    const double h = side / perSide;
    for (int i = 0; i < perSide; ++i) points.emplace_back(x0 + i * h, y0);
    for (int i = 0; i < perSide; ++i) points.emplace_back(x0 + side, y0 + i * h);
    for (int i = 0; i < perSide; ++i) points.emplace_back(x0 + side - i * h, y0 + side);
    for (int i = 0; i < perSide; ++i) points.emplace_back(x0, y0 + side - i * h);
    return points;
}

std::vector<Vec2D> Reversed(std::vector<Vec2D> points)
{
    std::reverse(points.begin() + 1, points.end());
    return points;
}

// A star-shaped polygon with n vertices at even angles and radii 1 + amplitude * u, u drawn from
// a fixed 64-bit linear congruential sequence (the same on every platform).
std::vector<Vec2D> RandomStar(int n, double amplitude, std::uint64_t seed)
{
    std::vector<Vec2D> points;
    std::uint64_t state = seed;
    for (int i = 0; i < n; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double u = static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
        const double r = 1.0 + amplitude * u;
        const double a = 2.0 * std::numbers::pi * i / n;
        points.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return points;
}

std::vector<Vec2D> Comb(int teeth)
{
    std::vector<Vec2D> points;
    const int width = 2 * teeth - 1;
    for (int x = 0; x < width; ++x) points.emplace_back(x, 0);
    for (int k = teeth - 1; k >= 0; --k) {
        for (int y = (k == teeth - 1 ? 0 : 1); y <= 4; ++y) points.emplace_back(2.0 * k + 1, y);
        for (int y = 4; y >= 1; --y) points.emplace_back(2.0 * k, y);
    }
    return points;
}

// The unit square with its bottom side divided into many more steps than the other three, as
// in the triangulator's benchmark: a long row of boundary points on one line, interior points
// graded away from it.
std::vector<Vec2D> GradedSquare(int n)
{
    const int coarse = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int fine = n - 3 * coarse;
    std::vector<Vec2D> points;
    for (int i = 0; i < fine; ++i) points.emplace_back(static_cast<double>(i) / fine, 0.0);
    for (int i = 0; i < coarse; ++i) points.emplace_back(1.0, static_cast<double>(i) / coarse);
    for (int i = 0; i < coarse; ++i) points.emplace_back(1.0 - static_cast<double>(i) / coarse, 1.0);
    for (int i = 0; i < coarse; ++i) points.emplace_back(0.0, 1.0 - static_cast<double>(i) / coarse);
    return points;
}

std::vector<GoldenCase> Cases()
{
    std::vector<GoldenCase> cases;
    for (const bool refine : {false, true}) {
        const std::string suffix = refine ? " refine" : " plain";
        cases.push_back({"square with hole" + suffix, {Square(0, 0, 4, 8), Reversed(Square(1.5, 1.5, 1, 2))}, {}, refine});
        cases.push_back({"disc 50" + suffix, {Circle(50, 2.0)}, {}, refine});
        cases.push_back({"disc 250" + suffix, {Circle(250, 1.0)}, {}, refine});
        cases.push_back({"square 16 per side" + suffix, {Square(0, 0, 4, 16)}, {}, refine});
        cases.push_back({"comb" + suffix, {Comb(4)}, {}, refine});
        cases.push_back({"annulus" + suffix, {Circle(40, 2.0), Reversed(Circle(16, 0.7))}, {}, refine});
        cases.push_back({"loose centre" + suffix, {Square(0, 0, 1, 1)}, {Vec2D(0.5, 0.5)}, refine});
        for (const int n : {3, 5, 13, 64}) cases.push_back({"regular " + std::to_string(n) + suffix, {Circle(n, 1.0)}, {}, refine});
        cases.push_back({"random star 1000" + suffix, {RandomStar(1000, 0.5, 17)}, {}, refine});
        cases.push_back({"random star 1000 with holes" + suffix,
                         {RandomStar(1000, 0.2, 23), Reversed(Circle(40, 0.2, 0.4, 0.0)), Reversed(Circle(60, 0.25, -0.4, 0.1))},
                         {},
                         refine});
    }
    cases.push_back({"random star 10000 plain", {RandomStar(10000, 0.05, 29)}, {}, false});
    cases.push_back({"random star 10000 refine", {RandomStar(10000, 0.05, 31)}, {}, true});
    // Beyond 1e150 the triangulator keeps to its plain search trees.
    std::vector<Vec2D> farStar = RandomStar(1000, 0.5, 41);
    for (Vec2D& p : farStar) p = Vec2D(p.x * 1e152, p.y * 1e152);
    cases.push_back({"random star 1000 at 1e152 plain", {farStar}, {}, false});
    cases.push_back({"random star 1000 at 1e152 refine", {farStar}, {}, true});
    cases.push_back({"graded square 4000 plain", {GradedSquare(4000)}, {}, false});
    cases.push_back({"graded square 4000 refine", {GradedSquare(4000)}, {}, true});
    cases.push_back({"random star 20000 with holes refine",
                     {RandomStar(20000, 0.1, 37), Reversed(Circle(400, 0.2, 0.4, 0.0)), Reversed(Circle(300, 0.25, -0.4, 0.1))},
                     {},
                     true});
    return cases;
}

struct Record {
    int triangles = 0;
    int vertices = 0;
    std::uint64_t hash = 0;
};

// The case's loops (vertices numbered from 1, each loop closed by its edges) and loose points.
void Fill(PlanarMesh& mesh, const GoldenCase& c)
{
    mesh.refine = c.refine;
    int id = 1;
    for (const std::vector<Vec2D>& loop : c.loops) {
        const int first = id;
        for (const Vec2D& p : loop) mesh.AddVertex(id++, p);
        const int n = static_cast<int>(loop.size());
        for (int i = 0; i < n; ++i) mesh.AddEdge(first + i, first + (i + 1) % n);
    }
    for (const Vec2D& p : c.loose) mesh.AddVertex(id++, p);
}

Record Mesh(const GoldenCase& c)
{
    PlanarMesh mesh;
    Fill(mesh, c);
    const KTools::List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
    Record r;
    r.triangles = triangles.Count();
    r.vertices = mesh.Vertices().Count();
    std::uint64_t h = 14695981039346656037ULL;
    for (const PlanarMesh::Triangle& t : triangles) {
        for (const int v : t.ids) {
            for (int b = 0; b < 4; ++b) {
                h ^= static_cast<std::uint64_t>((static_cast<std::uint32_t>(v) >> (8 * b)) & 0xFFu);
                h *= 1099511628211ULL;
            }
        }
    }
    r.hash = h;
    return r;
}

std::map<std::string, Record> ReadGolden(const std::string& path)
{
    std::map<std::string, Record> golden;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t bar = line.find('|');
        if (bar == std::string::npos) continue;
        std::istringstream fields(line.substr(bar + 1));
        Record r;
        fields >> r.triangles >> r.vertices >> std::hex >> r.hash;
        golden[line.substr(0, bar)] = r;
    }
    return golden;
}

// FNV-1a over the vertex table in its iteration order: each id and the bit patterns of its
// two coordinates, so that smoothing must place every vertex exactly where it did.
std::uint64_t PositionsHash(const GoldenCase& c)
{
    PlanarMesh mesh;
    Fill(mesh, c);
    mesh.Triangulate();
    std::uint64_t h = 14695981039346656037ULL;
    const auto add = [&h](std::uint64_t word) {
        for (int b = 0; b < 8; ++b) {
            h ^= (word >> (8 * b)) & 0xFFu;
            h *= 1099511628211ULL;
        }
    };
    for (auto it = mesh.Vertices().Begin(); it.Valid(); it.Next()) {
        add(static_cast<std::uint32_t>(it.Key()));
        std::uint64_t bits = 0;
        std::memcpy(&bits, &it.Value().position.x, sizeof bits);
        add(bits);
        std::memcpy(&bits, &it.Value().position.y, sizeof bits);
        add(bits);
    }
    return h;
}

}  // namespace

// The smoothed positions of the refined cases of up to 25000 vertices, against
// testdata/planar/golden_positions.txt (name|fnv1a64). To record anew, as for the triangles:
//   KEL_PLANAR_POSITIONS_WRITE=<file> ./kel_ktools_planar_tests --gtest_filter='PlanarMeshGolden.*'
TEST(PlanarMeshGolden, EveryVertexWhereRecorded)
{
    std::vector<GoldenCase> cases;
    for (const GoldenCase& c : Cases())
        if (c.refine && c.name.find("20000") == std::string::npos) cases.push_back(c);
    if (const char* out = std::getenv("KEL_PLANAR_POSITIONS_WRITE")) {
        std::ofstream file(out);
        file << "# name|fnv1a64-of-ids-and-coordinate-bits\n";
        for (const GoldenCase& c : cases) file << c.name << '|' << std::hex << PositionsHash(c) << std::dec << '\n';
        GTEST_SKIP() << "recorded to " << out;
    }
    std::map<std::string, std::uint64_t> golden;
    std::ifstream in(std::string(KEL_TESTDATA_DIR) + "/planar/golden_positions.txt");
    std::string line;
    while (std::getline(in, line)) {
        const size_t bar = line.find('|');
        if (line.empty() || line[0] == '#' || bar == std::string::npos) continue;
        golden[line.substr(0, bar)] = std::stoull(line.substr(bar + 1), nullptr, 16);
    }
    ASSERT_EQ(golden.size(), cases.size());
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto it = golden.find(c.name);
        ASSERT_NE(it, golden.end());
        EXPECT_EQ(PositionsHash(c), it->second);
    }
}

TEST(PlanarMeshGolden, EveryTriangleAsRecorded)
{
    const std::vector<GoldenCase> cases = Cases();
    if (const char* out = std::getenv("KEL_PLANAR_GOLDEN_WRITE")) {
        std::ofstream file(out);
        file << "# name|triangles vertices fnv1a64-of-id-triples\n";
        for (const GoldenCase& c : cases) {
            const Record r = Mesh(c);
            file << c.name << '|' << r.triangles << ' ' << r.vertices << ' ' << std::hex << r.hash << std::dec << '\n';
        }
        GTEST_SKIP() << "recorded to " << out;
    }
    const std::map<std::string, Record> golden = ReadGolden(std::string(KEL_TESTDATA_DIR) + "/planar/golden_triangles.txt");
    ASSERT_EQ(golden.size(), cases.size());
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto it = golden.find(c.name);
        ASSERT_NE(it, golden.end());
        const Record r = Mesh(c);
        EXPECT_EQ(r.triangles, it->second.triangles);
        EXPECT_EQ(r.vertices, it->second.vertices);
        EXPECT_EQ(r.hash, it->second.hash) << "the same count of triangles, but not the same triangles";
    }
}
