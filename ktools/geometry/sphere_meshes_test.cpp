/*
 * Checks the two sphere tables against points computed from the golden ratio and against the rules
 * of a closed surface. CyclicSigned builds the expected points, Contains looks each stored vertex
 * up among them, and CheckClosedOutwardMesh tests the triangles: index range, facing and edge
 * sharing. Both checks are needed, since right positions say nothing about how the triangles join
 * them. The helpers keep no state, so the tests can run in any order.
 */
#include "ktools/geometry/sphere_meshes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

using Point = std::array<double, 3>;
using Tri = std::array<std::int32_t, 3>;

const double kPhi = (1.0 + std::sqrt(5.0)) / 2.0;

// (x, y, z), (y, z, x), (z, x, y) of every sign choice, from (u, 0, v) or (0, u, v).
std::vector<Point> CyclicSigned(double u, double v, bool zeroFirst = false)
{
    std::vector<Point> out;
    for (double su : {-1.0, 1.0}) {
        for (double sv : {-1.0, 1.0}) {
            // Each sign pair gives a point and its two rotations, so four pairs make twelve
            // points. With u = a and v = b, the default start (a, 0, b) rotates to (b, a, 0) and
            // (0, b, a). With zeroFirst, (0, a, b) rotates to (b, 0, a) and (a, b, 0), which is a
            // different set.
            const Point p = zeroFirst ? Point{0.0, su * u, sv * v} : Point{su * u, 0.0, sv * v};
            out.push_back(p);
            out.push_back({p[2], p[0], p[1]});
            out.push_back({p[1], p[2], p[0]});
        }
    }
    return out;
}

bool Contains(const std::vector<Point>& set, const Point& p, double tol)
{
    for (const Point& q : set) {
        // The tolerance applies to each coordinate by itself, not to the distance.
        if (std::fabs(q[0] - p[0]) <= tol && std::fabs(q[1] - p[1]) <= tol && std::fabs(q[2] - p[2]) <= tol) return true;
    }
    return false;
}

template <std::size_t NV, std::size_t NT>
void CheckClosedOutwardMesh(const std::array<Point, NV>& v, const std::array<Tri, NT>& t, const char* what)
{
    std::map<std::pair<int, int>, int> edgeUses;
    for (const Tri& raw : t) {
        // Must come before the lookups below, which index v unchecked. A failed ASSERT returns
        // from this helper only, and the calling test goes on.
        for (int c : raw) ASSERT_TRUE(c >= 0 && c < static_cast<int>(NV)) << what;
        const Tri tri = KTools::SphereTriangleOutward(raw);
        const Point& a = v[static_cast<std::size_t>(tri[0])];
        const Point& b = v[static_cast<std::size_t>(tri[1])];
        const Point& c = v[static_cast<std::size_t>(tri[2])];
        const Point ab{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, ac{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const Point n{ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2], ab[0] * ac[1] - ab[1] * ac[0]};
        // The corner sum is three times the centroid, so its dot product with the normal is
        // positive when the triangle faces away from the origin, which lies inside the mesh.
        const double outward = n[0] * (a[0] + b[0] + c[0]) + n[1] * (a[1] + b[1] + c[1]) + n[2] * (a[2] + b[2] + c[2]);
        EXPECT_GT(outward, 0.0) << what << ": triangle " << raw[0] << " " << raw[1] << " " << raw[2];
        // The raw table's own winding faces inwards.
        for (int k = 0; k < 3; ++k) {
            const int p = raw[static_cast<std::size_t>(k)], q = raw[static_cast<std::size_t>((k + 1) % 3)];
            // With the smaller index first, both triangles at an edge count under one key: 4-0 of
            // {0, 9, 4} and 0-4 of {0, 4, 1} both go to (0, 4).
            ++edgeUses[{std::min(p, q), std::max(p, q)}];
        }
    }
    for (const auto& [edge, uses] : edgeUses) EXPECT_EQ(uses, 2) << what << ": edge " << edge.first << "-" << edge.second;
    // Euler's formula for a sphere: 12 - 30 + 20 and 32 - 90 + 60 both give 2.
    const int euler = static_cast<int>(NV) - static_cast<int>(edgeUses.size()) + static_cast<int>(NT);
    EXPECT_EQ(euler, 2) << what;
}

TEST(SphereMeshes, IcosahedronVerticesAreTheClosedForm)
{
    const double a = 1.0 / std::sqrt(1.0 + kPhi * kPhi), b = kPhi / std::sqrt(1.0 + kPhi * kPhi);
    EXPECT_NEAR(KTools::kIcosahedronA, a, 1e-15);
    EXPECT_NEAR(KTools::kIcosahedronB, b, 1e-15);
    const std::vector<Point> expected = CyclicSigned(a, b);
    for (const Point& p : KTools::kIcosahedronVertices) {
        EXPECT_TRUE(Contains(expected, p, 1e-15)) << p[0] << " " << p[1] << " " << p[2];
        EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0, 1e-15);
    }
    CheckClosedOutwardMesh(KTools::kIcosahedronVertices, KTools::kIcosahedronTriangles, "icosahedron");
}

TEST(SphereMeshes, ThirtyTwoVerticesAreIcosahedronAndDodecahedron)
{
    const double a = 1.0 / std::sqrt(1.0 + kPhi * kPhi), b = kPhi / std::sqrt(1.0 + kPhi * kPhi);
    // This sphere's icosahedron is the mirror image of the 12-vertex one: (0, +-a, +-b) cyclic.
    const std::vector<Point> icosahedron = CyclicSigned(a, b, true);
    // Its dual dodecahedron: (+-1, +-1, +-1) and the cyclic (+-1/phi, 0, +-phi), all over sqrt(3).
    std::vector<Point> dodecahedron = CyclicSigned(1.0 / kPhi / std::sqrt(3.0), kPhi / std::sqrt(3.0));
    const double k = 1.0 / std::sqrt(3.0);
    for (double sx : {-k, k})
        for (double sy : {-k, k})
            for (double sz : {-k, k}) dodecahedron.push_back({sx, sy, sz});
    // Twelve vertices with five triangles and twenty with six make 180 corners, three for each of
    // the 60 triangles.
    std::map<int, int> uses;
    for (const Tri& t : KTools::kSphere32Triangles)
        for (int c : t) ++uses[c];
    for (std::size_t i = 0; i < KTools::kSphere32Vertices.size(); ++i) {
        const Point& p = KTools::kSphere32Vertices[i];
        EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0, 1e-15) << i;
        if (i < 12) {
            EXPECT_TRUE(Contains(icosahedron, p, 1e-15)) << i;
            EXPECT_EQ(uses[static_cast<int>(i)], 5) << i;
        } else {
            EXPECT_TRUE(Contains(dodecahedron, p, 1e-15)) << i;
            EXPECT_EQ(uses[static_cast<int>(i)], 6) << i;
        }
    }
    // The stored value of rows 0 to 11 is the product the table was made from, to the last bit.
    EXPECT_EQ(0.9105929973100293 * 0.5773502691896258, KTools::SphereValues::kS);
    CheckClosedOutwardMesh(KTools::kSphere32Vertices, KTools::kSphere32Triangles, "32-vertex sphere");
}

}  // namespace
