#include "mesh_common/notch_xc_mesh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <sstream>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(NotchXCParams, SizingRules)
{
    // An odd arc count gets one more; too few steps become 4; a total radius at the root gives
    // one ring.
    EXPECT_EQ(NotchXCParams::FromRingsAndArc(1.0, 0.0, 1.0, 3, 15).num_on_arc, 16);
    EXPECT_EQ(NotchXCParams::FromRadiusAndArc(1.0, 0.0, 1.0, 4.0, 3).num_on_arc, 4);
    EXPECT_EQ(NotchXCParams::FromRadiusAndArc(1.0, 0.0, 1.0, 1.0, 8).num_rings, 1);

    // α = 1 and 10 steps give Δ = 0.2; aspect 1 gives q = 2.2 / 1.8.
    const NotchXCParams p = NotchXCParams::FromRingsAndArc(2.0, kPi - 2.0, 1.0, 3, 10);
    EXPECT_NEAR(p.angle_step, 0.2, 1e-15);
    EXPECT_NEAR(p.ratio, 2.2 / 1.8, 1e-15);
    EXPECT_NEAR(p.total_radius, 2.0 * std::pow(2.2 / 1.8, 3), 1e-13);
    EXPECT_NEAR(p.flank_length, std::sqrt(p.total_radius * p.total_radius - 4.0), 1e-13);
    EXPECT_EQ(p.param_type, TemplateParams::NRING_AND_NARC);
    // Tangent points at angle ±α on the root, flanks perpendicular to the radius there.
    EXPECT_NEAR(std::atan2(p.tangent_upper[1], p.tangent_upper[0]), 1.0, 1e-15);
    EXPECT_NEAR(std::atan2(p.tangent_lower[1], p.tangent_lower[0]), -1.0, 1e-15);
    EXPECT_NEAR(p.tangent_upper[0] * p.flank_dir_upper[0] + p.tangent_upper[1] * p.flank_dir_upper[1], 0.0, 1e-15);
    EXPECT_LT(p.flank_dir_upper[0], 0.0);

    // a = 1, β = 0, c = 1, 4 rings to R = 16: q0 = 2, m = [π / (2/3) + 0.5] = 5, made 6.
    const NotchXCParams r = NotchXCParams::FromRingsAndRadius(1.0, 0.0, 1.0, 4, 16.0);
    EXPECT_EQ(r.num_on_arc, 6);
    EXPECT_NEAR(r.angle_step, kPi / 6.0, 1e-15);
    EXPECT_NEAR(r.ratio, (2.0 + kPi / 6.0) / (2.0 - kPi / 6.0), 1e-15);
    EXPECT_EQ(r.param_type, TemplateParams::NRING_AND_RADIUS);

    // Rings from the radius: q = (2 + π/8) / (2 - π/8), n = [ln 10 / ln q + 0.5].
    const NotchXCParams s = NotchXCParams::FromRadiusAndArc(1.0, 0.0, 1.0, 10.0, 8);
    const double q = (2.0 + kPi / 8.0) / (2.0 - kPi / 8.0);
    EXPECT_EQ(s.num_rings, static_cast<int>(std::log(10.0) / std::log(q) + 0.5));
    EXPECT_EQ(s.param_type, TemplateParams::RADIUS_AND_NARC);
}

TEST(NotchXCParams, ForOpeningAngleKeepsCountsAndRadii)
{
    const NotchXCParams p = NotchXCParams::FromRingsAndArc(1.5, 0.3, 1.2, 4, 12);
    const NotchXCParams o = NotchXCParams::ForOpeningAngle(p, 1.1);
    EXPECT_EQ(o.num_on_arc, 12);
    EXPECT_EQ(o.num_rings, 4);
    EXPECT_DOUBLE_EQ(o.root_radius, 1.5);
    EXPECT_NEAR(o.total_radius, p.total_radius, 1e-12);
    EXPECT_NEAR(o.ratio, p.ratio, 1e-14);
    EXPECT_NEAR(o.angle_step, (kPi - 1.1) / 12.0, 1e-15);
    EXPECT_NEAR(std::atan2(o.tangent_upper[1], o.tangent_upper[0]), (kPi - 1.1) / 2.0, 1e-15);
}

TEST(NotchXCParams, RejectsArgumentsOutOfRange)
{
    auto argument = [](auto make) {
        try {
            make();
        } catch (const NotchXCParams::RangeError& e) {
            return std::string(e.Argument().CStr());
        }
        return std::string("none");
    };
    EXPECT_EQ(argument([] { NotchXCParams::FromRingsAndArc(0.0, 0.0, 1.0, 3, 8); }), "root radius");
    EXPECT_EQ(argument([] { NotchXCParams::FromRingsAndArc(1.0, kPi, 1.0, 3, 8); }), "opening angle");
    EXPECT_EQ(argument([] { NotchXCParams::FromRingsAndArc(1.0, 0.0, 1.0, 0, 8); }), "rings");
    EXPECT_EQ(argument([] { NotchXCParams::FromRingsAndArc(1.0, 0.0, 10.0, 3, 4); }), "aspect");
    EXPECT_EQ(argument([] { NotchXCParams::FromRingsAndRadius(1.0, 0.0, 1.0, 3, 1.0); }), "total radius");
    EXPECT_EQ(argument([] { NotchXCParams::FromRadiusAndArc(1.0, 0.0, 1.0, std::nan(""), 8); }), "total radius");
}

using Point2 = NotchXCParams::Point2;

double Cross(const Point2& o, const Point2& a, const Point2& b)
{
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

double SignedArea(const NotchTempXCMesh& mesh, const NotchXCParams& p, const NotchTempXCMesh::Element& e)
{
    double area = 0.0;
    for (int i = 1; i + 1 < e.Count(); ++i)
        area += 0.5 * Cross(mesh.NodePosition(e[0], p), mesh.NodePosition(e[i], p), mesh.NodePosition(e[i + 1], p));
    return area;
}

// The material round the root out to R: the annular sector over the material arc [-α, α] and,
// on each side, the outer sector beyond α up to the flank less the right triangle O, T, F.
double ExactMaterialArea(const NotchXCParams& p)
{
    const double a = p.root_radius;
    const double r = p.total_radius;
    const double alpha = std::atan2(p.tangent_upper[1], p.tangent_upper[0]);
    const double l = std::sqrt(r * r - a * a);
    return alpha * (r * r - a * a) + 2.0 * (0.5 * r * r * std::atan(l / a) - 0.5 * a * l);
}

// Checks that hold for every section mesh: plain nodes on their ring, flank nodes on their
// flank within it, elements counter-clockwise, symmetry about the x axis, ring lists in arc
// order, and the node counts against the mesh's own vertices, edges and quadrilaterals.
void CheckMesh(const NotchXCParams& p, const NotchTempXCMesh& mesh)
{
    const int n = p.num_rings;
    ASSERT_EQ(mesh.NumBands(), n);
    const double a = p.root_radius;
    const double sh = p.flank_dir_upper[1];
    const double ch = -p.flank_dir_upper[0];
    for (int id = 0; id < mesh.NumNodes(); ++id) {
        const auto& node = mesh.GetNode(id);
        const Point2 x = mesh.NodePosition(id, p);
        if (!node.flank) {
            EXPECT_NEAR(std::hypot(x[0], x[1]), a * std::pow(p.ratio, node.ring), 1e-12 * p.total_radius);
        } else {
            const double along = node.side == 1 ? x[0] * sh - x[1] * ch : x[0] * sh + x[1] * ch;
            EXPECT_NEAR(along, a, 1e-12 * p.total_radius);
            EXPECT_GE(node.fraction, -1e-12);
            EXPECT_LE(node.fraction, 1.0 + 1e-12);
        }
        // The mirror node: same ring, opposite arc index, y negated.
        const int mirror = mesh.NodeAt(node.ring, -node.arc);
        ASSERT_GE(mirror, 0) << "ring " << node.ring << " arc " << node.arc;
        const Point2 y = mesh.NodePosition(mirror, p);
        EXPECT_NEAR(y[0], x[0], 1e-12 * p.total_radius);
        EXPECT_NEAR(y[1], -x[1], 1e-12 * p.total_radius);
    }
    double area = 0.0;
    std::set<std::pair<int, int>> edges;
    int quads = 0;
    for (int b = 0; b < n; ++b) {
        for (const auto& e : mesh.GetBand(b)) {
            const double ea = SignedArea(mesh, p, e);
            EXPECT_GT(ea, 0.0) << "band " << b;
            area += ea;
            quads += e.Count() == 4 ? 1 : 0;
            for (int i = 0; i < e.Count(); ++i) {
                const int u = e[i];
                const int v = e[(i + 1) % e.Count()];
                edges.insert({std::min(u, v), std::max(u, v)});
            }
        }
    }
    // The rings' chords and the flank nodes of the rings, which sit on the flank where a grid
    // point projects rather than where the ring meets it, leave out up to about one cell per
    // ring and flank: of the order of 2/m of the area.
    EXPECT_NEAR(area, ExactMaterialArea(p), ExactMaterialArea(p) * 2.0 / p.num_on_arc);
    int listed = 0;
    for (int k = 0; k <= n; ++k) {
        const KTools::List<int> ring = mesh.RingNodes(k);
        const int h = mesh.HalfCount(k);
        ASSERT_EQ(ring.Count(), 2 * h + 1) << "ring " << k;
        for (int i = 0; i < ring.Count(); ++i) {
            EXPECT_EQ(mesh.GetNode(ring[i]).ring, k);
            EXPECT_EQ(mesh.GetNode(ring[i]).arc, i - h);
        }
        listed += ring.Count();
        // Outer rings reach at least as far round as inner ones.
        if (k > 0) {
            EXPECT_GE(h, mesh.HalfCount(k - 1));
        }
    }
    EXPECT_EQ(listed, mesh.NumNodes());
    const int v = mesh.NumNodes();
    const int e = static_cast<int>(edges.size());
    EXPECT_EQ(mesh.NodeCount(n, false, false), v);
    EXPECT_EQ(mesh.NodeCount(n, true, false), v + e);
    EXPECT_EQ(mesh.NodeCount(n, false, true), v + e);
    EXPECT_EQ(mesh.NodeCount(n, true, true), v + e + quads);
    // Euler for a disc: V - E + F = 1.
    int faces = 0;
    for (int b = 0; b < n; ++b) faces += mesh.GetBand(b).Count();
    EXPECT_EQ(v - e + faces, 1);
}

TEST(NotchTempXCMesh, SectionsOverOpeningAnglesCountsAndAspects)
{
    std::ostringstream log;
    for (double betaDeg : {0.0, 10.0, 30.0, 60.0, 90.0, 120.0, 150.0}) {
        for (int m : {4, 8, 16, 24}) {
            for (int rings : {1, 3, 6}) {
                for (double aspect : {0.5, 1.0, 2.0}) {
                    SCOPED_TRACE(testing::Message() << "beta " << betaDeg << " m " << m << " n " << rings
                                                    << " c " << aspect);
                    const double beta = betaDeg * kPi / 180.0;
                    if (aspect * (kPi - beta) / m >= 2.0) continue;
                    const NotchXCParams p = NotchXCParams::FromRingsAndArc(0.7, beta, aspect, rings, m);
                    const NotchTempXCMesh mesh = NotchTempXCMesh::Build(p, log);
                    CheckMesh(p, mesh);
                    if (testing::Test::HasFailure()) return;
                }
            }
        }
    }
    EXPECT_TRUE(log.str().empty());
}

TEST(NotchTempXCMesh, RootRingRunsOnAlongTheFlanks)
{
    // A U-notch (β = 0, flanks y = ±a) with 16 steps of π/16: the root ring has the half
    // circle from arc -8 to 8 and, where ring 1 crosses the rays beyond, nodes on the flanks
    // where those rays meet them, x = a·cos(jΔ)/|sin(jΔ)|.
    std::ostringstream log;
    const double a = 1.0;
    const NotchXCParams p = NotchXCParams::FromRingsAndArc(a, 0.0, 1.0, 2, 16);
    const NotchTempXCMesh mesh = NotchTempXCMesh::Build(p, log);
    const int h = mesh.HalfCount(0);
    EXPECT_GT(h, 8);
    const KTools::List<int> root = mesh.RingNodes(0);
    for (int i = 0; i < root.Count(); ++i) {
        const int j = i - h;
        const Point2 x = mesh.NodePosition(root[i], p);
        const double phi = j * kPi / 16.0;
        if (std::abs(j) <= 8) {
            EXPECT_NEAR(x[0], a * std::cos(phi), 1e-12) << j;
            EXPECT_NEAR(x[1], a * std::sin(phi), 1e-12) << j;
        } else {
            EXPECT_NEAR(x[0], a * std::cos(phi) / std::abs(std::sin(phi)), 1e-12) << j;
            EXPECT_NEAR(x[1], j < 0 ? -a : a, 1e-12) << j;
        }
    }
    // Ring 1 reaches further round than the root: band 0 opens and closes with triangles.
    EXPECT_EQ(mesh.GetBand(0)[0].Count(), 3);
    EXPECT_EQ(mesh.GetBand(0)[-1].Count(), 3);
    CheckMesh(p, mesh);
    // A move leaves the source empty.
    NotchTempXCMesh source = mesh;
    const NotchTempXCMesh moved = std::move(source);
    EXPECT_EQ(source.NumNodes(), 0);
    EXPECT_EQ(moved.NumNodes(), mesh.NumNodes());
}

TEST(NotchTempXCMesh, UNotchAreaConvergesToTheClosedForm)
{
    // Opening angle 0: flanks y = ±a, the material is the annulus a < r < R less the slot
    // x < 0, |y| < a. Refining the arc halves the element size; the chords and the flank
    // corners make the area error fall about fourfold.
    std::ostringstream log;
    const double a = 1.0;
    double previous = 0.0;
    for (const int m : {16, 32, 64}) {
        SCOPED_TRACE(testing::Message() << "m " << m);
        const NotchXCParams p = NotchXCParams::FromRadiusAndArc(a, 0.0, 1.0, 4.5, m);
        const double r = p.total_radius;
        ASSERT_GE(r, 4.0 * a);
        const double slot = a * std::sqrt(r * r - a * a) + r * r * std::asin(a / r) - kPi * a * a / 2.0;
        const double exact = kPi * (r * r - a * a) - slot;
        const NotchTempXCMesh mesh = NotchTempXCMesh::Build(p, log);
        double area = 0.0;
        for (int b = 0; b < mesh.NumBands(); ++b)
            for (const auto& e : mesh.GetBand(b)) {
                const double ea = SignedArea(mesh, p, e);
                EXPECT_GT(ea, 0.0) << "band " << b;  // counter-clockwise
                area += ea;
            }
        const double error = std::fabs(area - exact) / exact;
        if (m == 16) EXPECT_LT(error, 0.01);
        else EXPECT_GT(previous / error, 3.0) << previous << " -> " << error;
        previous = error;
    }
    EXPECT_TRUE(log.str().empty());
}

TEST(NotchTempXCMesh, InsideOutElementsAreRefused)
{
    // Elements a hundred times wider than deep: ring 1 meets the flank so close to the root
    // that its flank node lands behind its neighbour.
    std::ostringstream log;
    const NotchXCParams p = NotchXCParams::FromRingsAndArc(1.0, 0.0, 0.01, 2, 4);
    EXPECT_THROW(NotchTempXCMesh::Build(p, log), NotchTempXCMesh::BuildError);
}

}  // namespace
