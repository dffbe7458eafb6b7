/*
 * Checks node smoothing, edge removal and the face flip on tetrahedral meshes, with the small
 * solver and search direction beneath them, against values worked out apart from the code under
 * test. Quality recomputes the element measure, and State reduces a mesh to its worst quality,
 * volume and counts of bad elements and faces. The pass tests build a mesh, take State, run the
 * passes and take State again. VolumeSmooth borrows its tables, so positions are filled before it
 * is constructed and results are read back from the same tables. New elements take numbers from a
 * counter passed by reference, which shows whether a change took place.
 */
#include "msh3d/volume/volume_smooth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "ktools/numeric/svd.hpp"
#include "msh3d/volume/volume_mesh.hpp"
#include "testsupport/msh3d/volume_test_surfaces.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using KTools::Vec3D;
using Msh3D::LinearSystem;
using Msh3D::VolumeSmooth;
using Tets = VolumeSmooth::Tets;

// The quality measure written out independently: 3 sqrt(6)/2 V / (rms edge * rms face area).
double Quality(const Vec3D& p0, const Vec3D& p1, const Vec3D& p2, const Vec3D& p3)
{
    const Vec3D p[4] = {p0, p1, p2, p3};
    double edges = 0.0;
    // The six unordered pairs of corners are the six edges. Squares are summed because the root is
    // taken once, of their mean.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) edges += (p[j] - p[i]).Dot(p[j] - p[i]);
    double areas = 0.0;
    const int f[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
    for (const auto& t : f) {
        // Half the length of the cross product is the triangle's area. The length drops the sign,
        // so the order of the corners in each row of f does not matter here.
        const double a = 0.5 * (p[t[1]] - p[t[0]]).Cross(p[t[2]] - p[t[0]]).Length();
        areas += a * a;
    }
    // The one signed factor, and so the sign of the quality: positive when p0, p1, p2 run
    // counter-clockwise seen from p3. Swapping two corners negates it.
    const double volume = (p1 - p0).Dot((p2 - p0).Cross(p3 - p0)) / 6.0;
    // The factor makes the regular tetrahedron score 1. With edge 1 the volume is 0.11785 and each
    // face 0.43301, so 3.6742 * 0.11785 / 0.43301 = 1. Four coincident points give 0/0, which is
    // NaN.
    return 1.5 * std::sqrt(6.0) * volume / (std::sqrt(edges / 6.0) * std::sqrt(areas / 4.0));
}

// What the pass tests compare before and after a change. An empty mesh keeps the starting values,
// so its minQuality reads 1e300 rather than a quality.
struct MeshState {
    double minQuality = 1e300;
    double volume = 0.0;
    int nonPositive = 0;
    int badFaces = 0;  // faces used more than twice, or twice from the same side
};

// Recomputes everything from the two tables and does not consult VolumeSmooth's own qualities, so
// a stale quality table cannot hide a poor element. Every node an element names must be in pos, as
// the lookups are dereferenced unchecked.
MeshState State(const Tets& tets, const VolumeSmooth::Positions& pos)
{
    MeshState s;
    // Per face, keyed by its sorted nodes: how often it was met as an even and as an odd
    // permutation of that sorted order.
    std::map<std::array<int, 3>, std::pair<int, int>> sides;
    for (auto it = tets.Begin(); it.Valid(); it.Next()) {
        const auto& n = it.Value();
        const Vec3D& p0 = *pos.Lookup(n[0]);
        const Vec3D& p1 = *pos.Lookup(n[1]);
        const Vec3D& p2 = *pos.Lookup(n[2]);
        const Vec3D& p3 = *pos.Lookup(n[3]);
        // std::min keeps its first argument when the second is NaN, so a fully collapsed element
        // does not show up here; the volume test below counts it.
        s.minQuality = std::min(s.minQuality, Quality(p0, p1, p2, p3));
        const double v = (p1 - p0).Dot((p2 - p0).Cross(p3 - p0)) / 6.0;
        // Written as a negated comparison so that a NaN volume is counted along with zero and
        // negative ones.
        if (!(v > 0.0)) ++s.nonPositive;
        s.volume += v;
        // The four faces, all wound the same way: in an element of positive volume each one turns
        // towards the corner it leaves out. Two sound neighbours therefore list their shared face
        // in opposite directions, which the parity count relies on.
        const int f[4][3] = {{0, 1, 2}, {1, 3, 2}, {3, 0, 2}, {1, 0, 3}};
        for (const auto& t : f) {
            std::array<int, 3> key = {n[t[0]], n[t[1]], n[t[2]]};
            const std::array<int, 3> given = key;
            std::sort(key.begin(), key.end());
            // True when the given order is a rotation of the sorted one, that is an even
            // permutation. For nodes 1, 2, 3 the orders 1-2-3, 2-3-1 and 3-1-2 are even, while
            // 1-3-2 is odd.
            const bool even = (given[0] == key[0] && given[1] == key[1]) || (given[0] == key[1] && given[1] == key[2]) ||
                              (given[0] == key[2] && given[1] == key[0]);
            auto& c = sides[key];
            (even ? c.first : c.second) += 1;
        }
    }
    // An interior face should count (1, 1) and an outer face (1, 0) or (0, 1). A face used three
    // times must have two uses on one side, so this one test covers both kinds of fault.
    for (const auto& [key, c] : sides)
        if (c.first > 1 || c.second > 1) ++s.badFaces;
    return s;
}

// A local change kept the mesh sound (no inverted tetrahedron, no face used twice the same way
// round), kept its volume and raised its worst quality.
void ExpectSoundAndBetter(const MeshState& before, const Tets& tets, const VolumeSmooth::Positions& pos)
{
    const MeshState after = State(tets, pos);
    EXPECT_EQ(after.nonPositive, 0);
    EXPECT_EQ(after.badFaces, 0);
    // The tolerance is relative, leaving room for rounding when the same region is summed over a
    // different set of elements.
    EXPECT_NEAR(after.volume, before.volume, 1e-12 * before.volume);
    // Strictly greater, so a pass that did nothing fails here. Use this helper where a change is
    // expected, not where the mesh may stay as it is.
    EXPECT_GT(after.minQuality, before.minQuality);
}

// ---------------------------------------------------------------------------------------------
// Quality and its gradient

TEST(VolumeSmooth, QualityMeasureAgainstClosedForms)
{
    // Alternate corners of a cube of side 2 form a regular tetrahedron with edges of length 2
    // sqrt(2).
    const Vec3D r[4] = {Vec3D(1, 1, 1), Vec3D(1, -1, -1), Vec3D(-1, 1, -1), Vec3D(-1, -1, 1)};
    // Ordered so that det[P1-P0, P2-P0, P3-P0] > 0.
    const double det = (r[1] - r[0]).Dot((r[2] - r[0]).Cross(r[3] - r[0]));
    ASSERT_NE(det, 0.0);
    // In the order listed the determinant is -16, so a becomes r[2] and b becomes r[1], which
    // turns it to +16.
    const Vec3D a = det > 0 ? r[1] : r[2];
    const Vec3D b = det > 0 ? r[2] : r[1];
    EXPECT_NEAR(VolumeSmooth::ElementQuality(r[0], a, b, r[3]), 1.0, 1e-15);
    EXPECT_NEAR(VolumeSmooth::ElementQuality(r[0], b, a, r[3]), -1.0, 1e-15);
    // Volume grows by 343, and edge times area by 7 * 49 = 343, so the measure does not depend on
    // size.
    EXPECT_NEAR(VolumeSmooth::ElementQuality(r[0] * 7.0, a * 7.0, b * 7.0, r[3] * 7.0), 1.0, 1e-15);
    // The right-angle corner: V = 1/6, rms edge sqrt(3/2), rms area sqrt(3/8).
    EXPECT_NEAR(VolumeSmooth::ElementQuality(Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, 1)),
                1.5 * std::sqrt(6.0) / 6.0 / std::sqrt(1.5 * 0.375), 1e-15);
    // Four corners of a unit square: the volume is exactly zero while edges and areas are not, so
    // the quotient is an exact 0 and needs no tolerance.
    EXPECT_EQ(VolumeSmooth::ElementQuality(Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(1, 1, 0)), 0.0);
    // Orientation is six times the volume with the opposite sign of the element rule.
    EXPECT_DOUBLE_EQ(VolumeSmooth::Orientation(Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, 1)), -1.0);
}

TEST(VolumeSmooth, QualityGradientMatchesCentralDifferences)
{
    // A fixed seed gives the same tetrahedra on every run, so a failing trial number can be
    // reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int trial = 0; trial < 50; ++trial) {
        Vec3D p[4];
        for (auto& x : p) x = Vec3D(u(rng), u(rng), u(rng));
        // Leaves out nearly flat shapes. The absolute value keeps inverted elements in, so the
        // gradient is checked for negative qualities too.
        if (std::fabs(VolumeSmooth::ElementQuality(p[0], p[1], p[2], p[3])) < 0.05) continue;
        const auto qg = VolumeSmooth::QualityAndGradient(p[0], p[1], p[2], p[3]);
        EXPECT_NEAR(qg.first, Quality(p[0], p[1], p[2], p[3]), 1e-13);
        // The central difference has a truncation error of order h squared, about 1e-12, and a
        // rounding error of about 1e-16 / h = 1e-10. Both stay well below the 1e-6 tolerance; a
        // much smaller h would let rounding take over.
        const double h = 1e-6;
        const Vec3D axes[3] = {Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, 1)};
        const double g[3] = {qg.second.x, qg.second.y, qg.second.z};
        for (int k = 0; k < 3; ++k) {
            // Only the fourth point is shifted, because the gradient is defined with respect to
            // p3.
            const double fd = (Quality(p[0], p[1], p[2], p[3] + axes[k] * h) - Quality(p[0], p[1], p[2], p[3] - axes[k] * h)) / (2 * h);
            EXPECT_NEAR(g[k], fd, 1e-6 * (1.0 + std::fabs(fd))) << "trial " << trial << " axis " << k;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Small linear systems and the minimum-norm direction

TEST(VolumeSmooth, LinearSystemAgreesWithTheDenseLU)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int trial = 0; trial < 1000; ++trial) {
        // Sizes run through 1 to 9 in turn.
        const int n = 1 + trial % 9;
        LinearSystem system(n);
        KTools::DenseMatrix dense(n, n);
        std::vector<double> b(n);
        for (int i = 0; i < n; ++i) {
            // Both solvers get the same entries. The diagonal exceeds 2n - 1 in size while the
            // rest of a row sums to less than n - 1, for n = 9 at least 17 against less than 8, so
            // no matrix is singular. The sign alternates by row, giving pivots of both signs.
            for (int j = 0; j < n; ++j) dense[i][j] = system[i][j] = u(rng) + (i == j ? 2.0 * n * (i % 2 ? 1 : -1) : 0.0);
            // b keeps its own copy of the right-hand side for the second solver.
            b[i] = system.Rhs(i) = u(rng) * 10.0;
        }
        const KTools::List<double> x = system.Solve();
        ASSERT_EQ(x.Count(), n);
        std::vector<int> perm(n);
        ASSERT_TRUE(dense.LUDecompose(perm.data()));
        std::vector<double> y(n);
        dense.LUSolve(perm.data(), b.data(), y.data());
        for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], y[i], 1e-10 * (1.0 + std::fabs(y[i]))) << "trial " << trial;
    }
}

TEST(VolumeSmooth, LinearSystemRefusesSingularMatrices)
{
    struct Case {
        const char* what;
        std::vector<std::vector<double>> m;
    };
    // The dependent case has no zero row, so the row check lets it pass and elimination has to
    // find the vanishing pivot: the second row is twice the first and cancels completely.
    const Case cases[] = {
        {"zero row", {{1, 2}, {0, 0}}},
        {"dependent rows", {{1, 2, 3}, {2, 4, 6}, {0, 1, 1}}},
        {"zero matrix", {{0}}},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so that the count of exactly one warning belongs to this
        // matrix alone.
        KelTest::LogCapture log;
        const int n = static_cast<int>(c.m.size());
        LinearSystem system(n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) system[i][j] = c.m[i][j];
        // The right-hand side is left unfilled because the factorisation fails before a solution
        // is formed.
        EXPECT_EQ(system.Solve().Count(), 0) << c.what;
        EXPECT_EQ(log.Warnings("Singular matrix in routine LU_Decomp"), 1) << c.what;
    }
}

TEST(VolumeSmooth, MinimumNormPointOfTheGradientHull)
{
    // Two orthogonal unit gradients: the midpoint. A third gradient beyond the segment does not
    // take part (its weight is 0) and the answer stays.
    const Vec3D d2 = VolumeSmooth::SearchDirection({Vec3D(1, 0, 0), Vec3D(0, 1, 0)});
    // Every point of the segment is (t, 1 - t, 0), whose length is smallest at t = 0.5.
    EXPECT_NEAR((d2 - Vec3D(0.5, 0.5, 0)).Length(), 0.0, 1e-12);
    const Vec3D d3 = VolumeSmooth::SearchDirection({Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(2, 2, 0)});
    EXPECT_NEAR((d3 - Vec3D(0.5, 0.5, 0)).Length(), 0.0, 1e-9);
    // Opposite gradients: the origin lies in the hull.
    EXPECT_NEAR(VolumeSmooth::SearchDirection({Vec3D(0, 0, 2), Vec3D(0, 0, -1)}).Length(), 0.0, 1e-12);
    // Equal gradients make the system singular.
    KelTest::LogCapture log;
    // Both gradients have squared length 14, so all entries of their Gram matrix are 14 and its
    // rows coincide.
    EXPECT_THROW(VolumeSmooth::SearchDirection({Vec3D(1, 2, 3), Vec3D(1, 2, 3)}), VolumeSmooth::SingularSystem);
}

// ---------------------------------------------------------------------------------------------
// Passes on hand-made meshes

// The 2 x 2 x 2 cube split into six tetrahedra per unit cube along the main diagonal; the centre
// node (id 14) is the only one inside.
void FreudenthalCube(Tets& tets, VolumeSmooth::Positions& pos, KTools::Set<int>& boundary)
{
    // Numbers the 27 grid points from 1, x fastest. The centre (1, 1, 1) gets 1 + 1 + 3 + 9 = 14.
    auto id = [](int i, int j, int k) { return 1 + i + 3 * j + 9 * k; };
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                pos.Insert(id(i, j, k), Vec3D(i, j, k));
                if (i != 1 || j != 1 || k != 1) boundary.Insert(id(i, j, k));
            }
    // The six orders of stepping once along each axis. Each order leads from a cube's lowest
    // corner to its highest and gives one tetrahedron, so all six share that diagonal. Using the
    // same diagonal direction in every cube makes the triangles on shared cube sides match.
    const int paths[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    int e = 1;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                for (const auto& path : paths) {
                    int c[3] = {i, j, k};
                    std::array<int, 4> t;
                    t[0] = id(c[0], c[1], c[2]);
                    for (int s = 0; s < 3; ++s) {
                        ++c[path[s]];
                        t[s + 1] = id(c[0], c[1], c[2]);
                    }
                    // Odd axis orders come out inverted, and swapping two corners repairs them.
                    // Path 0, 2, 1 visits (1,0,0), (1,0,1), (1,1,1) from the origin, with
                    // determinant -1.
                    const Vec3D& p0 = *pos.Lookup(t[0]);
                    if ((*pos.Lookup(t[1]) - p0).Dot((*pos.Lookup(t[2]) - p0).Cross(*pos.Lookup(t[3]) - p0)) < 0)
                        std::swap(t[2], t[3]);
                    // Eight cubes of six give elements 1 to 48, so callers start their counter for
                    // new elements at 49.
                    tets.Insert(e++, t);
                }
}

TEST(VolumeSmooth, AGoodMeshComesOutUnchanged)
{
    Tets tets;
    VolumeSmooth::Positions pos;
    KTools::Set<int> boundary;
    FreudenthalCube(tets, pos, boundary);
    const MeshState before = State(tets, pos);
    // All 48 elements have the same shape up to reflection, with a quality of about 0.775.
    ASSERT_GE(before.minQuality, 0.5);
    const KTools::Dict<int, std::array<int, 5>> noPyramids;
    VolumeSmooth smooth(tets, noPyramids, pos, boundary);
    std::int32_t next = 49;
    for (int pass = 0; pass < 3; ++pass) {
        smooth.SmoothNodes();
        smooth.RemoveEdges(next);
        smooth.FlipFaces(next);
    }
    // Replacement elements draw their numbers from this counter, so an unchanged value shows that
    // neither the edge nor the face pass replaced anything.
    EXPECT_EQ(next, 49);
    EXPECT_EQ(tets.Count(), 48);
    const Vec3D c = *pos.Lookup(14);
    // Compared exactly: the centre must not drift even by a rounding error over three passes.
    EXPECT_EQ(c.x, 1.0);
    EXPECT_EQ(c.y, 1.0);
    EXPECT_EQ(c.z, 1.0);
}

TEST(VolumeSmooth, SmoothingRaisesTheWorstElementAroundAMovedNode)
{
    Tets tets;
    VolumeSmooth::Positions pos;
    KTools::Set<int> boundary;
    FreudenthalCube(tets, pos, boundary);
    *pos.Lookup(14) = Vec3D(1.6, 1.5, 0.7);
    // Holds the positions after the centre was displaced but before smoothing; the fixed nodes are
    // compared with it below.
    const VolumeSmooth::Positions original = pos;
    const MeshState before = State(tets, pos);
    ASSERT_LT(before.minQuality, 0.5);
    // The displaced centre must still leave every element upright, so that the test is about poor
    // shape and not about inversion.
    ASSERT_EQ(before.nonPositive, 0);
    const KTools::Dict<int, std::array<int, 5>> noPyramids;
    VolumeSmooth smooth(tets, noPyramids, pos, boundary);
    smooth.SmoothNodes();
    const MeshState after = State(tets, pos);
    // The margin of 0.1 rules out a token improvement.
    EXPECT_GT(after.minQuality, before.minQuality + 0.1);
    // The node has to end nearer the middle than its starting distance of sqrt(0.36 + 0.25 +
    // 0.09), about 0.84; it need not reach the middle.
    EXPECT_LT((*pos.Lookup(14) - Vec3D(1, 1, 1)).Length(), (Vec3D(1.6, 1.5, 0.7) - Vec3D(1, 1, 1)).Length());
    // The qualities table follows the node.
    for (auto it = tets.Begin(); it.Valid(); it.Next()) {
        const auto& n = it.Value();
        EXPECT_NEAR(*smooth.Qualities().Lookup(it.Key()),
                    Quality(*pos.Lookup(n[0]), *pos.Lookup(n[1]), *pos.Lookup(n[2]), *pos.Lookup(n[3])), 1e-12);
    }
    // A fixed node never moves, however poor its elements.
    for (auto it = pos.Begin(); it.Valid(); it.Next())
        if (it.Key() != 14) {
            EXPECT_EQ(it.Value(), *original.Lookup(it.Key())) << it.Key();
        }
}

TEST(VolumeSmooth, ASingularDirectionLeavesTheNodeWhereItWas)
{
    // One element listed twice: two active elements with equal gradients.
    Tets tets;
    VolumeSmooth::Positions pos;
    pos.Insert(1, Vec3D(0, 0, 0));
    pos.Insert(2, Vec3D(1, 0, 0));
    pos.Insert(3, Vec3D(0, 1, 0));
    pos.Insert(4, Vec3D(0.2, 0.2, 0.1));
    KTools::Set<int> boundary;
    const KTools::Dict<int, std::array<int, 5>> noPyramids;
    // The element table is empty, so the constructor finds no element to rate. The problem below
    // is built by hand and handed straight to OptimizeNode.
    VolumeSmooth smooth(tets, noPyramids, pos, boundary);
    VolumeSmooth::LocalProblem problem;
    for (const int number : {101, 102}) {
        problem.elements.Append(number);
        // Both entries point at the same four position objects, the free node last as LocalProblem
        // requires, so moving node 4 would move it in both elements at once.
        problem.points.Append({pos.Lookup(1), pos.Lookup(2), pos.Lookup(3), pos.Lookup(4)});
    }
    KelTest::LogCapture log;
    smooth.OptimizeNode(problem);
    // Exactly one warning: the node is given up after the first failed solve.
    EXPECT_EQ(log.Warnings("Singular matrix in routine LU_Decomp"), 1);
    // The next line says what was done instead: the node kept, named by its place.
    EXPECT_EQ(log.WarningsContaining("the node at (0.2, 0.2, 0.1) was left where it was"), 1);
    // An exact match, since the position must be put back and not merely approximated.
    EXPECT_EQ(*pos.Lookup(4), Vec3D(0.2, 0.2, 0.1));
    // Number 101 is in no table and a node that stays put writes no qualities, so no entry may
    // appear.
    EXPECT_EQ(smooth.Qualities().Lookup(101), nullptr);
}

// A caller that meshes a shifted copy of its model gives the shift back: the warning names the
// node where the user has it, (0.2, 0.2, 0.1) plus the offset.
TEST(VolumeSmooth, TheKeptNodesWarningNamesItInTheCallersFrame)
{
    Tets tets;
    VolumeSmooth::Positions pos;
    pos.Insert(1, Vec3D(0, 0, 0));
    pos.Insert(2, Vec3D(1, 0, 0));
    pos.Insert(3, Vec3D(0, 1, 0));
    pos.Insert(4, Vec3D(0.2, 0.2, 0.1));
    KTools::Set<int> boundary;
    const KTools::Dict<int, std::array<int, 5>> noPyramids;
    VolumeSmooth smooth(tets, noPyramids, pos, boundary);
    // A public field set after construction and before the call that logs. Left alone it adds
    // nothing, as the test above shows with its unshifted coordinates.
    smooth.reportOffset = Vec3D(10.0, -20.0, 30.0);
    VolumeSmooth::LocalProblem problem;
    for (const int number : {101, 102}) {
        problem.elements.Append(number);
        problem.points.Append({pos.Lookup(1), pos.Lookup(2), pos.Lookup(3), pos.Lookup(4)});
    }
    KelTest::LogCapture log;
    smooth.OptimizeNode(problem);
    EXPECT_EQ(log.WarningsContaining("the node at (10.2, -19.8, 30.1) was left where it was"), 1);
    // The node itself stays in the mesher's own frame.
    EXPECT_EQ(*pos.Lookup(4), Vec3D(0.2, 0.2, 0.1));
}

TEST(VolumeSmooth, ThreeTetrahedraRoundAnEdgeBecomeTwo)
{
    // Edge (1, 2) from (0,0,-2) to (0,0,2) inside a counter-clockwise ring 3, 4, 5 of radius 1.
    Tets tets;
    VolumeSmooth::Positions pos;
    pos.Insert(1, Vec3D(0, 0, -2));
    pos.Insert(2, Vec3D(0, 0, 2));
    for (int k = 0; k < 3; ++k) pos.Insert(3 + k, Vec3D(std::cos(2 * M_PI * k / 3), std::sin(2 * M_PI * k / 3), 0));
    // Each element takes the edge and two neighbouring ring nodes; the modulo closes the ring with
    // 5 followed by 3. Every one has quality of about 0.44, and the two that replace them about
    // 0.95.
    for (int k = 0; k < 3; ++k) tets.Insert(k + 1, {1, 2, 3 + k, 3 + (k + 1) % 3});
    const MeshState before = State(tets, pos);
    ASSERT_EQ(before.nonPositive, 0);
    ASSERT_LT(before.minQuality, 0.5);
    KTools::Set<int> boundary;
    // Every node is fixed, yet the edge can go: its ring is closed, so it lies inside, and
    // removing it moves no node.
    for (int i = 1; i <= 5; ++i) boundary.Insert(i);
    const KTools::Dict<int, std::array<int, 5>> noPyramids;
    VolumeSmooth smooth(tets, noPyramids, pos, boundary);
    std::int32_t next = 4;
    smooth.RemoveEdges(next);
    // Three elements disappear and two arrive as 4 and 5, so the counter ends at 6.
    EXPECT_EQ(next, 6);
    ASSERT_EQ(tets.Count(), 2);
    ASSERT_NE(tets.Lookup(4), nullptr);
    ASSERT_NE(tets.Lookup(5), nullptr);
    // The ring polygon's one triangle, first with the edge's far end and then reversed with its
    // near end (the ring starts wherever its list does).
    std::array<int, 4> upper = *tets.Lookup(4);
    std::array<int, 4> lower = *tets.Lookup(5);
    EXPECT_EQ(upper[3], 2);
    EXPECT_EQ(lower[3], 1);
    // Exchanging the last two ring nodes turns the triangle round to face node 1 below it, which
    // keeps the lower element's volume positive.
    EXPECT_EQ(lower[0], upper[0]);
    EXPECT_EQ(lower[1], upper[2]);
    EXPECT_EQ(lower[2], upper[1]);
    // Sorts just the three ring nodes, whose starting point is not fixed; the apex stays last.
    std::sort(upper.begin(), upper.begin() + 3);
    EXPECT_EQ(upper, (std::array<int, 4>{3, 4, 5, 2}));
    const MeshState after = State(tets, pos);
    EXPECT_EQ(after.nonPositive, 0);
    EXPECT_NEAR(after.volume, before.volume, 1e-12 * before.volume);
    EXPECT_GT(after.minQuality, before.minQuality);
}

TEST(VolumeSmooth, TwoTetrahedraAcrossAFaceBecomeThree)
{
    // Face 1, 2, 3 (counter-clockwise seen from +z) between apexes 4 at +0.2 and 5 at -0.2.
    Tets tets;
    VolumeSmooth::Positions pos;
    for (int k = 0; k < 3; ++k) pos.Insert(1 + k, Vec3D(std::cos(2 * M_PI * k / 3), std::sin(2 * M_PI * k / 3), 0));
    pos.Insert(4, Vec3D(0, 0, 0.2));
    pos.Insert(5, Vec3D(0, 0, -0.2));
    tets.Insert(7, {1, 2, 3, 4});
    // Apex 5 lies below the face, so the face is listed in reverse to keep this volume positive.
    tets.Insert(8, {1, 3, 2, 5});
    const MeshState before = State(tets, pos);
    ASSERT_EQ(before.nonPositive, 0);
    ASSERT_LT(before.minQuality, 0.5);
    KTools::Set<int> boundary;
    const KTools::Dict<int, std::array<int, 5>> noPyramids;
    VolumeSmooth smooth(tets, noPyramids, pos, boundary);
    // Starts away from 7 and 8 so that the new numbers can be told from the old ones.
    std::int32_t next = 20;
    smooth.FlipFaces(next);
    EXPECT_EQ(next, 23);
    ASSERT_EQ(tets.Count(), 3);
    // Each new element joins both apexes to one side of the old face: 1-2, 2-3, then 3-1. The
    // worst quality rises from about 0.29 to about 0.54.
    EXPECT_EQ(*tets.Lookup(20), (std::array<int, 4>{4, 5, 2, 1}));
    EXPECT_EQ(*tets.Lookup(21), (std::array<int, 4>{4, 5, 3, 2}));
    EXPECT_EQ(*tets.Lookup(22), (std::array<int, 4>{4, 5, 1, 3}));
    ExpectSoundAndBetter(before, tets, pos);
}

// The passes group the mesh's edges and faces by their node ids: ids of any size, far apart or
// straddling powers of two, and elements in any order, must group as well as small ones.
struct RenumberedCase {
    const char* what;
    int node[5];     // the fixture's nodes 1..5 renumbered
    int element[3];  // its elements renumbered
};
// The first row repeats the plain fixtures' node ids. The second has ids on both sides of 2048 and
// 4096, the third gives the edge's first node the larger id so that its ends must be swapped to
// form a key, and the last sits just below the largest 32-bit integer, where a sum or shift of ids
// can overflow. Elements are listed out of order in the last three.
const RenumberedCase kRenumbered[] = {
    {"small ids", {1, 2, 3, 4, 5}, {1, 2, 3}},
    {"ids across one sort digit", {2047, 2048, 4095, 4096, 1}, {3, 1, 2}},
    {"the edge's ends in falling order", {4194309, 4194308, 7, 1073741825, 2147483646}, {1000000, 5, 70000}},
    {"ids one apart at the top", {2147483645, 2147483646, 2147483644, 2147483643, 2147483642}, {2, 3, 1}},
};

TEST(VolumeSmooth, ARingRoundAnEdgeIsRemovedWhateverItsIds)
{
    for (const RenumberedCase& c : kRenumbered) {
        SCOPED_TRACE(c.what);
        // Edge (1, 2) from (0,0,-2) to (0,0,2) inside the counter-clockwise ring 3, 4, 5 of radius
        // 1, as the fixture above, renumbered.
        auto id = [&c](int n) { return c.node[n - 1]; };
        Tets tets;
        VolumeSmooth::Positions pos;
        pos.Insert(id(1), Vec3D(0, 0, -2));
        pos.Insert(id(2), Vec3D(0, 0, 2));
        for (int k = 0; k < 3; ++k)
            pos.Insert(id(3 + k), Vec3D(std::cos(2 * M_PI * k / 3), std::sin(2 * M_PI * k / 3), 0));
        for (int k = 0; k < 3; ++k) tets.Insert(c.element[k], {id(1), id(2), id(3 + k), id(3 + (k + 1) % 3)});
        const MeshState before = State(tets, pos);
        ASSERT_EQ(before.nonPositive, 0);
        KTools::Set<int> boundary;
        for (int n = 1; n <= 5; ++n) boundary.Insert(id(n));
        const KTools::Dict<int, std::array<int, 5>> noPyramids;
        VolumeSmooth smooth(tets, noPyramids, pos, boundary);
        // Above the largest element number in the table, 1000000, so new elements cannot clash
        // with old ones.
        std::int32_t next = 2000000;
        smooth.RemoveEdges(next);
        EXPECT_EQ(next, 2000002);
        ASSERT_EQ(tets.Count(), 2);
        // The ring's triangle with each end of the edge; the edge itself is gone.
        std::set<std::set<int>> corners;
        // Corners are compared as sets because their order may depend on the ids; winding is
        // covered by the soundness check that follows.
        for (auto it = tets.Begin(); it.Valid(); it.Next()) corners.insert({it.Value().begin(), it.Value().end()});
        const std::set<std::set<int>> expected = {{id(3), id(4), id(5), id(1)}, {id(3), id(4), id(5), id(2)}};
        EXPECT_EQ(corners, expected);
        ExpectSoundAndBetter(before, tets, pos);
    }
}

TEST(VolumeSmooth, AFaceBetweenTwoTetrahedraIsFlippedWhateverItsIds)
{
    for (const RenumberedCase& c : kRenumbered) {
        SCOPED_TRACE(c.what);
        // Face 1, 2, 3 between apexes 4 at +0.2 and 5 at -0.2, as the fixture above, renumbered.
        auto id = [&c](int n) { return c.node[n - 1]; };
        Tets tets;
        VolumeSmooth::Positions pos;
        for (int k = 0; k < 3; ++k)
            pos.Insert(id(1 + k), Vec3D(std::cos(2 * M_PI * k / 3), std::sin(2 * M_PI * k / 3), 0));
        pos.Insert(id(4), Vec3D(0, 0, 0.2));
        pos.Insert(id(5), Vec3D(0, 0, -0.2));
        tets.Insert(c.element[0], {id(1), id(2), id(3), id(4)});
        tets.Insert(c.element[1], {id(1), id(3), id(2), id(5)});
        const MeshState before = State(tets, pos);
        ASSERT_EQ(before.nonPositive, 0);
        KTools::Set<int> boundary;
        const KTools::Dict<int, std::array<int, 5>> noPyramids;
        VolumeSmooth smooth(tets, noPyramids, pos, boundary);
        std::int32_t next = 2000000;
        smooth.FlipFaces(next);
        // One flip uses three numbers, so a second flip or none at all would show here.
        EXPECT_EQ(next, 2000003);
        ASSERT_EQ(tets.Count(), 3);
        // Each new tetrahedron holds the two apexes and one side of the old face.
        std::set<std::set<int>> corners;
        for (auto it = tets.Begin(); it.Valid(); it.Next()) corners.insert({it.Value().begin(), it.Value().end()});
        const std::set<std::set<int>> expected = {
            {id(4), id(5), id(1), id(2)}, {id(4), id(5), id(2), id(3)}, {id(4), id(5), id(3), id(1)}};
        EXPECT_EQ(corners, expected);
        ExpectSoundAndBetter(before, tets, pos);
    }
}

TEST(VolumeSmooth, PyramidHalvesTakeTheShorterDiagonal)
{
    VolumeSmooth::Positions pos;
    // Base 1..4 with diagonal 1-3 shorter than 2-4, then a square base (equal diagonals).
    pos.Insert(1, Vec3D(0, 0, 0));
    pos.Insert(2, Vec3D(1, -2, 0));
    pos.Insert(3, Vec3D(2.5, 0, 0));
    pos.Insert(4, Vec3D(1, 2, 0));
    pos.Insert(5, Vec3D(1.5, 0, 1));
    pos.Insert(6, Vec3D(0, 0, 5));
    pos.Insert(7, Vec3D(1, 0, 5));
    pos.Insert(8, Vec3D(1, 1, 5));
    pos.Insert(9, Vec3D(0, 1, 5));
    pos.Insert(10, Vec3D(0.5, 0.5, 6));
    KTools::Dict<int, std::array<int, 5>> pyramids;
    pyramids.Insert(1, {1, 2, 3, 4, 5});
    pyramids.Insert(2, {6, 7, 8, 9, 10});
    Tets tets;
    KTools::Set<int> boundary;
    // Splitting and rating the halves happens in the constructor, so all ten positions must
    // already be there. No pass is run in this test.
    VolumeSmooth smooth(tets, pyramids, pos, boundary);
    const Tets& halves = smooth.PyramidHalves();
    ASSERT_EQ(halves.Count(), 4);
    // Halves are numbered -1, -2 for the first pyramid of the table and -3, -4 for the next.
    const bool firstIsOne = (*halves.Lookup(-1))[3] == 5;
    // The table's iteration order is not assumed: the apex of half -1 tells which pyramid came
    // first.
    const int one = firstIsOne ? -1 : -3;
    const int two = firstIsOne ? -3 : -1;
    // Diagonal 1-3 measures 2.5 against 4 for 2-4, so both halves contain nodes 1 and 3.
    EXPECT_EQ(*halves.Lookup(one), (std::array<int, 4>{1, 2, 3, 5}));
    EXPECT_EQ(*halves.Lookup(one - 1), (std::array<int, 4>{1, 3, 4, 5}));
    // Both diagonals measure sqrt(2), and the tie goes to the one from the second to the fourth
    // base node, 7-9. Changing the comparison to accept equality would change this split.
    EXPECT_EQ(*halves.Lookup(two), (std::array<int, 4>{7, 8, 9, 10}));
    EXPECT_EQ(*halves.Lookup(two - 1), (std::array<int, 4>{7, 9, 6, 10}));
    for (int h = -4; h <= -1; ++h) EXPECT_GT(*smooth.Qualities().Lookup(h), 0.0);
}

// ---------------------------------------------------------------------------------------------
// On the tetrahedron stage's meshes

TEST(VolumeSmooth, ImprovementNeverLowersTheWorstElementOfAMesherOutput)
{
    const VolumeTest::Surface surfaces[] = {VolumeTest::UnitCube(3), VolumeTest::Icosahedron(), VolumeTest::Sphere(1)};
    for (const auto& s : surfaces) {
        Msh3D::VolumeMesh vm;
        VolumeTest::LoadSurface(vm, s, 1);
        ASSERT_NO_THROW(vm.MeshTetrahedra());
        // Smoothing works on this separate table, so the mesher's own vertex records keep their
        // positions.
        VolumeSmooth::Positions pos;
        for (auto it = vm.vertices.Begin(); it.Valid(); it.Next()) pos.Insert(it.Key(), it.Value().position);
        const VolumeSmooth::Positions original = pos;
        const MeshState before = State(vm.tetrahedra, pos);
        ASSERT_EQ(before.nonPositive, 0);
        {
            VolumeSmooth smooth(vm.tetrahedra, vm.pyramids, pos, vm.boundaryVertices);
            for (int pass = 0; pass < 3; ++pass) {
                smooth.SmoothNodes();
                // The mesher's own counter is passed on, so new elements continue its numbering.
                smooth.RemoveEdges(vm.nextElemId);
                smooth.FlipFaces(vm.nextElemId);
                const MeshState now = State(vm.tetrahedra, pos);
                // Each pass is measured against the mesher's output, not against the pass before
                // it. The small allowance is for rounding.
                EXPECT_GE(now.minQuality, before.minQuality - 1e-12) << "pass " << pass;
            }
        }
        const MeshState after = State(vm.tetrahedra, pos);
        EXPECT_EQ(after.nonPositive, 0);
        EXPECT_EQ(after.badFaces, 0);
        // Measured against the volume of the input surface, which the fixed boundary must still
        // enclose, so volume lost by the mesher itself would also fail here.
        EXPECT_NEAR(after.volume, s.EnclosedVolume(), 1e-12 * s.EnclosedVolume());
        for (auto it = vm.boundaryVertices.Begin(); it.Valid(); it.Next()) {
            const Vec3D& a = *pos.Lookup(it.Key());
            const Vec3D& b = *original.Lookup(it.Key());
            EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << "boundary vertex " << it.Key() << " moved";
        }
    }
}

}  // namespace
