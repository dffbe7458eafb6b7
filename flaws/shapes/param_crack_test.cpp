#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "testsupport/flaws/flaw_testing.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "flaws/shapes/long_crack.hpp"
#include "flaws/shapes/through_crack.hpp"
#include "ktools/io/logger.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/near.hpp"

namespace {

using FlawTesting::Ellipse;
using KTools::Vec3D;
using KelTest::Near;

constexpr double kPi = std::numbers::pi;

// Six-point Gauss-Legendre rule on [0, 1]: exact for polynomials up to degree 11.
constexpr double kGaussX[6] = {0.033765242898423975, 0.16939530676686776, 0.38069040695840156,
                               0.61930959304159844, 0.83060469323313224, 0.96623475710157603};
constexpr double kGaussW[6] = {0.085662246189585178, 0.18038078652406930, 0.23395696728634552,
                               0.23395696728634552, 0.18038078652406930, 0.085662246189585178};

// Signed area of a planar (z = 0) patch: the integral of the z component of Su x Sv over the
// parameter triangle, by the collapsed (Duffy) product rule u = x, v = (1 - x) y. The Jacobian is
// a polynomial of degree 4, so the rule is exact.
double PatchArea(const KTools::CubicBezSurf& s)
{
    double area = 0.0;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            const double u = kGaussX[i];
            const double v = (1.0 - u) * kGaussX[j];
            const KTools::CubicBezSurf::Derivs d = s.Derivatives(u, v);
            area += kGaussW[i] * kGaussW[j] * (1.0 - u) * d.su.Cross(d.sv).z;
        }
    }
    return area;
}

double SurfaceArea(const FlawGeometry& flaw)
{
    double area = 0.0;
    for (const FlawGeometry::Patch& p : flaw.patches) area += PatchArea(p.surface);
    return area;
}

// Green's theorem over the patch edges that are not shared with another patch (the outline):
// area = 1/2 closed integral of (x y' - y x') dt, exact by Gauss for these cubics.
double OutlineArea(const FlawGeometry& flaw)
{
    KTools::Dict<KTools::UPair<int>, int> uses;
    for (const FlawGeometry::Patch& p : flaw.patches) {
        for (int j = 0; j < 3; ++j) {
            const int a = p.Corner(j);
            const int b = p.Corner((j + 1) % 3);
            const KTools::UPair<int> key{std::min(a, b), std::max(a, b)};
            if (int* n = uses.Lookup(key)) ++*n;
            else uses.Insert(key, 1);
        }
    }
    double area = 0.0;
    for (const FlawGeometry::Patch& p : flaw.patches) {
        for (int j = 0; j < 3; ++j) {
            const int a = p.Corner(j);
            const int b = p.Corner((j + 1) % 3);
            if (*uses.Lookup(KTools::UPair<int>{std::min(a, b), std::max(a, b)}) != 1) continue;
            const KTools::CubicBezCurve c = p.surface.EdgeCurve(j);
            for (int i = 0; i < 6; ++i) {
                const Vec3D x = c.Evaluate(kGaussX[i]);
                const Vec3D d = c.Derivative(kGaussX[i]);
                area += 0.5 * kGaussW[i] * (x.x * d.y - x.y * d.x);
            }
        }
    }
    return area;
}

double CornerAreaSum(const FlawGeometry& flaw)
{
    double sum = 0.0;
    for (const FlawGeometry::Patch& p : flaw.patches) sum += FlawGeometry::PatchCornerArea(p.surface);
    return sum;
}

TEST(EllipseCrack, PatchAreaMatchesTheOutlineCubicsAndTheEllipse)
{
    struct Case {
        double a, b;
        int n;
        double relToEllipse;  // the outline cubics through the equal-angle thirds overshoot by this
    };
    const Case cases[] = {{1.0, 1.0, 50, 7.7e-8}, {2.0, 1.0, 100, 0.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "a=" << k.a << " b=" << k.b);
        const auto crack = Ellipse(k.a, k.b);
        ASSERT_EQ(crack->boundary_count, k.n);
        const double ellipse = kPi * k.a * k.b;
        const double surface = SurfaceArea(*crack);
        const double outline = OutlineArea(*crack);
        EXPECT_TRUE(Near(surface, outline, 1e-12));
        if (k.relToEllipse > 0.0) {
            EXPECT_TRUE(Near(outline, ellipse * (1.0 + k.relToEllipse), 1e-9));
        }
        EXPECT_TRUE(Near(surface, ellipse, 1e-7));
        if (k.n == 100) {
            EXPECT_TRUE(Near(surface, ellipse, 1e-8));
        }
        // The corner triangles tile the inscribed polygon of the outline vertices.
        EXPECT_TRUE(Near(CornerAreaSum(*crack), k.n / 2.0 * k.a * k.b * std::sin(2.0 * kPi / k.n), 1e-12));

        // Two refinement levels: 16 patches per patch over the same region and outline.
        FlawGeometry refined(*crack);
        refined.RefinePatches(false, Vec3D());
        refined.RefinePatches(false, Vec3D());
        EXPECT_EQ(refined.patches.Count(), 16 * crack->patches.Count());
        EXPECT_TRUE(Near(SurfaceArea(refined), surface, 1e-12));
        EXPECT_TRUE(Near(OutlineArea(refined), outline, 1e-12));
        ASSERT_EQ(refined.fronts.Count(), 1);
        EXPECT_EQ(refined.fronts[0].Count(), 4 * k.n + 1);
        EXPECT_EQ(refined.front_geometry[0].Count(), 4 * k.n);
    }
}

TEST(EllipseCrack, OutlineCountsByAspectRatio)
{
    struct Case {
        double a, b;
        int factor;
        int n;
    };
    const Case cases[] = {{1, 1, 1, 50},    {1.99, 1, 1, 50}, {2, 1, 1, 100}, {1, 2, 1, 100}, {5, 1, 1, 150},
                          {10, 1, 1, 200},  {1, 10, 1, 200},  {1, 1, 2, 100}, {2, 1, 2, 200}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "a=" << k.a << " b=" << k.b << " factor=" << k.factor);
        EllipseCrack crack(KTools::List<double>{k.a, k.b}, TemplateParams());
        crack.division_factor = k.factor;
        EXPECT_EQ(crack.BoundaryPoints().Count(), k.n + 1);
    }
}

TEST(EllipseCrack, BuildMakesOneClosedFrontOnTheEllipse)
{
    const double a = 2.0;
    const double b = 1.0;
    const auto crack = Ellipse(a, b);
    const int n = crack->boundary_count;
    ASSERT_EQ(crack->fronts.Count(), 1);
    const KTools::List<int>& front = crack->fronts[0];
    ASSERT_EQ(front.Count(), n + 1);
    for (int i = 0; i < n; ++i) EXPECT_EQ(front[i], i);
    EXPECT_EQ(front[n], 0);
    ASSERT_EQ(crack->front_geometry.Count(), 1);
    ASSERT_EQ(crack->front_geometry[0].Count(), n);
    ASSERT_EQ(crack->template_params.radii.Count(), 1);
    EXPECT_DOUBLE_EQ(crack->template_params.radii[0], 0.1);
    EXPECT_DOUBLE_EQ(crack->CharLength(), 0.1);

    // Front vertex i sits at angle 2 pi i / n; the front curve stays on the ellipse between
    // vertices and its local x is the outward normal in the plane.
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * kPi * i / n;
        const Vec3D v = *crack->vertices.Lookup(i);
        EXPECT_NEAR(v.x, a * std::cos(t), 1e-14);
        EXPECT_NEAR(v.y, b * std::sin(t), 1e-14);
        const FrontGeomSegment& s = crack->front_geometry[0][i];
        EXPECT_FALSE(s.has_draft);
        for (const double u : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            const Vec3D p = s.frontCurve().Evaluate(u);
            EXPECT_NEAR((p.x / a) * (p.x / a) + (p.y / b) * (p.y / b), 1.0, 1e-6);
            EXPECT_EQ(p.z, 0.0);
        }
        const Vec3D normal = s.dirCurve().Evaluate(0.0);
        EXPECT_NEAR(normal.x, b * std::cos(t) / std::hypot(b * std::cos(t), a * std::sin(t)), 1e-14);
    }

    // Interior vertices lie inside; patches are flat with the normal +z.
    for (auto e = crack->vertices.Begin(); e.Valid(); e.Next()) {
        const Vec3D p = e.Value();
        EXPECT_LE((p.x / a) * (p.x / a) + (p.y / b) * (p.y / b), 1.0 + 1e-12);
        EXPECT_EQ(p.z, 0.0);
    }
    for (const FlawGeometry::Patch& p : crack->patches) EXPECT_GT(p.surface.Normal(1.0 / 3, 1.0 / 3).z, 0.0);

    // Building again rebuilds rather than adds.
    const int patchCount = crack->patches.Count();
    crack->Build();
    EXPECT_EQ(crack->patches.Count(), patchCount);
    EXPECT_EQ(crack->fronts.Count(), 1);
    EXPECT_EQ(crack->front_geometry.Count(), 1);
}

TEST(EllipseCrack, InvalidDimensionsBuildAnEmptyFlawSilently)
{
    KelTest::LogCapture log;
    for (const KTools::List<double>& dims :
         {KTools::List<double>{0.0, 1.0}, KTools::List<double>{1.0, -1.0}, KTools::List<double>{1.0}}) {
        EllipseCrack crack(dims, TemplateParams());
        crack.Build();
        EXPECT_EQ(crack.patches.Count(), 0);
        EXPECT_EQ(crack.fronts.Count(), 0);
        EXPECT_EQ(crack.front_geometry.Count(), 0);
        EXPECT_EQ(crack.boundary_count, -1);
    }
    EXPECT_EQ(log.WarningCount(), 0);
}

TEST(EllipseCrack, ArcLengthThirdsOfACircleAreEqualAngles)
{
    const KTools::UPair<double> t = ArcLengthThirds(1.0, 1.0, 0.0, kPi / 2);
    EXPECT_NEAR(t.first, kPi / 6, 1e-12);
    EXPECT_NEAR(t.second, kPi / 3, 1e-12);

    // On a flat ellipse the thirds of arc length are not the thirds of angle.
    const KTools::UPair<double> e = ArcLengthThirds(4.0, 1.0, 0.0, kPi / 2);
    auto arc = [](double t0, double t1) {  // fine chord sum as the independent arc length
        double s = 0.0;
        const int m = 200000;
        for (int i = 0; i < m; ++i) {
            const double u0 = t0 + (t1 - t0) * i / m;
            const double u1 = t0 + (t1 - t0) * (i + 1) / m;
            s += std::hypot(4.0 * (std::cos(u1) - std::cos(u0)), std::sin(u1) - std::sin(u0));
        }
        return s;
    };
    const double total = arc(0.0, kPi / 2);
    EXPECT_NEAR(arc(0.0, e.first) / total, 1.0 / 3.0, 2e-4);
    EXPECT_NEAR(arc(0.0, e.second) / total, 2.0 / 3.0, 2e-4);
}

// A ring (2, 1, 1, 0.5): the band between the ellipses has the area pi (ab - cd); its two fronts
// run round the outer ellipse counter-clockwise and round the inner one clockwise.
TEST(RingCrack, BandAreaTwoFrontsAndFlawSurfRoundTrip)
{
    const double a = 2.0, b = 1.0, c = 1.0, d = 0.5;
    RingCrack ring(KTools::List<double>{a, b, c, d, 1.0, 1.0}, TemplateParams());
    ring.Build();
    const int n = ring.boundary_count;
    ASSERT_EQ(n, 100);  // the outer aspect ratio 2
    EXPECT_TRUE(Near(SurfaceArea(ring), kPi * (a * b - c * d), 1e-6));
    EXPECT_TRUE(Near(OutlineArea(ring), SurfaceArea(ring), 1e-12));
    for (const FlawGeometry::Patch& p : ring.patches) EXPECT_GT(p.surface.Normal(1.0 / 3, 1.0 / 3).z, 0.0);
    for (auto e = ring.vertices.Begin(); e.Valid(); e.Next()) {
        const Vec3D p = e.Value();
        EXPECT_LE((p.x / a) * (p.x / a) + (p.y / b) * (p.y / b), 1.0 + 1e-12);
        EXPECT_GE((p.x / c) * (p.x / c) + (p.y / d) * (p.y / d), 1.0 - 1e-12);
    }

    ASSERT_EQ(ring.fronts.Count(), 2);
    ASSERT_EQ(ring.fronts[1].Count(), n + 1);
    EXPECT_EQ(ring.fronts[1][0], n);
    EXPECT_EQ(ring.fronts[1][1], 2 * n - 1);
    EXPECT_EQ(ring.fronts[1][n - 1], n + 1);
    EXPECT_EQ(ring.fronts[1][n], n);
    ASSERT_EQ(ring.front_geometry.Count(), 2);
    ASSERT_EQ(ring.front_geometry[1].Count(), n);
    // The inner front starts at (c, 0, 0) pointing into the hole and runs clockwise on the
    // inner ellipse, its directions the inward normals.
    const FrontGeomSegment& first = ring.front_geometry[1][0];
    EXPECT_NEAR((first.frontCurve().Evaluate(0.0) - Vec3D(c, 0, 0)).Length(), 0.0, 1e-15);
    EXPECT_NEAR((first.dirCurve().Evaluate(0.0) - Vec3D(-1, 0, 0)).Length(), 0.0, 1e-15);
    EXPECT_LT(first.frontCurve().Evaluate(1.0).y, 0.0);
    for (const FrontGeomSegment& s : ring.front_geometry[1]) {
        const Vec3D p = s.frontCurve().Evaluate(0.5);
        EXPECT_NEAR((p.x / c) * (p.x / c) + (p.y / d) * (p.y / d), 1.0, 1e-6);
        const Vec3D inward = Vec3D(-d * p.x / c, -c * p.y / d, 0).Normalized();
        EXPECT_GT(s.dirCurve().Evaluate(0.5).Normalized().Dot(inward), 1.0 - 1e-6);
    }
    ASSERT_EQ(ring.template_params.radii.Count(), 1);
    EXPECT_DOUBLE_EQ(ring.template_params.radii[0], 0.1 * c);
    EXPECT_DOUBLE_EQ(ring.CharLength(), 0.1 * std::min(a - c, b - d));

    const std::string text = FlawTesting::WriteText(ring);
    const auto back = FlawTesting::ReadText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(FlawTesting::WriteText(*back), text);
}

TEST(RingCrack, FrontSwitchesInvalidRingsAndMeshFactors)
{
    KelTest::LogCapture log;
    struct Case {
        double outer, inner;
        int fronts;
        int firstFrontStart;  // -1: none; else the first front's first vertex as a multiple of n
    };
    for (const Case& k : {Case{0, 0, 0, -1}, Case{0, 1, 1, 1}, Case{1, 0, 1, 0}}) {
        RingCrack ring(KTools::List<double>{1, 1, 0.5, 0.5, k.outer, k.inner}, TemplateParams());
        ring.Build();
        EXPECT_GT(ring.patches.Count(), 0);
        ASSERT_EQ(ring.fronts.Count(), k.fronts);
        EXPECT_EQ(ring.front_geometry.Count(), k.fronts);
        if (k.fronts > 0) {
            EXPECT_EQ(ring.fronts[0][0], k.firstFrontStart * ring.boundary_count);
        }
        EXPECT_EQ(ring.template_params.radii.Count(), 1);
    }
    for (const KTools::List<double>& dims : {KTools::List<double>{1, 1, 1, 0.5, 1, 1}, KTools::List<double>{1, 1, 0.5, 1, 1, 1},
                                             KTools::List<double>{1, 1, 0, 0.5, 1, 1}, KTools::List<double>{1, 1, 0.5}}) {
        RingCrack ring(dims, TemplateParams());
        ring.Build();
        EXPECT_EQ(ring.patches.Count(), 0);
        EXPECT_EQ(ring.boundary_count, -1);
    }
    EXPECT_EQ(log.WarningCount(), 0);

    struct Factors {
        double a, b, c, d;
        int n;
        double gap, cell;
    };
    for (const Factors& k : {Factors{4, 2, 1, 1, 100, 0.9, 1.8}, Factors{1, 1, 0.7, 0.5, 50, 0.6, 1.2},
                             Factors{11, 10, 1, 1, 50, 0.6, 1.2}, Factors{1, 1, 0.5, 0.05, 200, 0.9, 1.8}}) {
        RingCrack ring(KTools::List<double>{k.a, k.b, k.c, k.d, 1, 1}, TemplateParams());
        EXPECT_EQ(ring.BoundaryPoints().Count(), k.n + 1);
        EXPECT_EQ(ring.inner_points.Count(), k.n + 1);
        KTools::PlanarMesh mesh;
        ring.DefaultMeshParams(mesh);
        EXPECT_EQ(mesh.boundaryGapFactor, k.gap);
        EXPECT_EQ(mesh.cellSizeFactor, k.cell);
    }
}

// A 90 degree sector of radius 2: area (90/360) pi r^2, 15 arc edges, an open front of 16 ids
// along the arc with radial directions.
TEST(PartialCircleCrack, QuarterDiskAreaAndArcFront)
{
    const double r = 2.0;
    PartialCircleCrack sector(KTools::List<double>{90.0, r}, TemplateParams());
    EXPECT_EQ(sector.arc_points, 15);
    sector.Build();
    EXPECT_EQ(sector.boundary_count, 35);
    EXPECT_TRUE(Near(SurfaceArea(sector), 0.25 * kPi * r * r, 1e-7));
    EXPECT_TRUE(Near(OutlineArea(sector), SurfaceArea(sector), 1e-12));
    ASSERT_EQ(sector.fronts.Count(), 1);
    ASSERT_EQ(sector.fronts[0].Count(), 16);
    EXPECT_EQ(sector.fronts[0][0], 10);
    EXPECT_EQ(sector.fronts[0][15], 25);
    EXPECT_NEAR((*sector.vertices.Lookup(25) - Vec3D(0, r, 0)).Length(), 0.0, 1e-15);
    ASSERT_EQ(sector.front_geometry.Count(), 1);
    ASSERT_EQ(sector.front_geometry[0].Count(), 15);
    for (const FrontGeomSegment& s : sector.front_geometry[0]) {
        for (const double u : {0.0, 0.5, 1.0}) {
            const Vec3D p = s.frontCurve().Evaluate(u);
            EXPECT_NEAR(p.Length(), r, 1e-6);
            EXPECT_GT(s.dirCurve().Evaluate(u).Normalized().Dot(p.Normalized()), 1.0 - 1e-6);
        }
    }
    EXPECT_DOUBLE_EQ(sector.template_params.radii[0], 0.1 * r);
    EXPECT_EQ(sector.TypeName(), "crack");
    const std::string text = FlawTesting::WriteText(sector);
    const auto back = FlawTesting::ReadText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(FlawTesting::WriteText(*back), text);

    // Less than 6 degrees: no arc edge, a front of the single id 10 and no segment.
    PartialCircleCrack thin(KTools::List<double>{5.0, r}, TemplateParams());
    EXPECT_EQ(thin.arc_points, 0);
    thin.Build();
    EXPECT_EQ(thin.boundary_count, 20);
    ASSERT_EQ(thin.fronts.Count(), 1);
    ASSERT_EQ(thin.fronts[0].Count(), 1);
    EXPECT_EQ(thin.fronts[0][0], 10);
    ASSERT_EQ(thin.front_geometry.Count(), 1);
    EXPECT_EQ(thin.front_geometry[0].Count(), 0);
}

// Through cracks: the front on L(s) = L0 + (4 L1 - 3 L0 - L2) s + (2 (L0 + L2) - 4 L1) s^2 and
// the surface area t (L0 + 4 L1 + L2) / 6 (Simpson, exact for a quadratic).
TEST(ThroughCrack, FrontOnTheQuadraticAndGridCounts)
{
    const double l0 = 1.0, l1 = 1.5, l2 = 1.2, t = 0.8;
    auto length = [&](double s) { return l0 + (4 * l1 - 3 * l0 - l2) * s + (2 * (l0 + l2) - 4 * l1) * s * s; };
    ThroughCrack crack(KTools::List<double>{l0, l1, l2, t}, TemplateParams());
    crack.Build();
    const int n = crack.thickness_divisions;
    EXPECT_EQ(n, 2);                      // t < mean length
    EXPECT_EQ(crack.length_divisions, 3);  // trunc(2 x 1.2333 / 0.8)
    EXPECT_TRUE(Near(SurfaceArea(crack), t * (l0 + 4 * l1 + l2) / 6, 1e-12));
    ASSERT_EQ(crack.front_geometry.Count(), 1);
    ASSERT_EQ(crack.front_geometry[0].Count(), n);
    // Nine points along the front, from s = 1 down to s = 0.
    for (int j = 0; j <= 8; ++j) {
        const double s = 1.0 - j / 8.0;
        const int seg = std::min(n - 1, static_cast<int>((1.0 - s) * n));
        const double u = (1.0 - s) * n - seg;
        const FrontGeomSegment& g = crack.front_geometry[0][seg];
        const Vec3D p = g.frontCurve().Evaluate(u);
        EXPECT_NEAR(p.x, s * t, 1e-12);
        EXPECT_NEAR(p.y, length(s), 1e-12);
        EXPECT_GT(g.dirCurve().Evaluate(u).y, 0.0);
    }
    // At the points the direction curve passes through, the unit normal of the front: square to
    // its tangent (t, L'(s)).
    for (int seg = 0; seg < n; ++seg)
        for (int k = 0; k <= 3; ++k) {
            const double s = 1.0 - (seg + k / 3.0) / n;
            const double slope = (4 * l1 - 3 * l0 - l2) + 2 * (2 * (l0 + l2) - 4 * l1) * s;
            const Vec3D d = crack.front_geometry[0][seg].dirCurve().Evaluate(k / 3.0);
            EXPECT_NEAR(d.x * t + d.y * slope, 0.0, 1e-12);
            EXPECT_NEAR(d.Length(), 1.0, 1e-12);
        }
    // The front vertices and the patch edges along the front lie on the quadratic too.
    for (const int id : crack.fronts[0]) {
        const Vec3D v = *crack.vertices.Lookup(id);
        EXPECT_NEAR(v.y, length(v.x / t), 1e-12);
    }
    for (const FlawGeometry::Patch& p : crack.patches) {
        const KTools::CubicBezCurve edge = p.surface.EdgeCurve(0);
        for (const double u : {0.25, 0.5, 0.75}) {
            const Vec3D q = edge.Evaluate(u);
            if (std::abs(q.y - length(q.x / t)) > 1e-3) continue;  // not a front edge
            EXPECT_NEAR(q.y, length(q.x / t), 1e-12);
        }
    }
    const std::string text = FlawTesting::WriteText(crack);
    const auto back = FlawTesting::ReadText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(FlawTesting::WriteText(*back), text);

    struct Case {
        double t;
        int n, m, patches;
        KTools::List<int> front;
    };
    for (const Case& k : {Case{0.5, 2, 4, 16, {14, 9, 4}}, Case{3.0, 6, 2, 24, {20, 17, 14, 11, 8, 5, 2}}}) {
        ThroughCrack straight(KTools::List<double>{1, 1, 1, k.t}, TemplateParams());
        straight.Build();
        EXPECT_EQ(straight.thickness_divisions, k.n);
        EXPECT_EQ(straight.length_divisions, k.m);
        EXPECT_EQ(straight.patches.Count(), k.patches);
        EXPECT_EQ(straight.vertices.Count(), (k.n + 1) * (k.m + 1));
        ASSERT_EQ(straight.fronts.Count(), 1);
        ASSERT_EQ(straight.fronts[0].Count(), k.front.Count());
        for (int i = 0; i < k.front.Count(); ++i) EXPECT_EQ(straight.fronts[0][i], k.front[i]);
        ASSERT_EQ(straight.front_geometry[0].Count(), k.n);
        for (const FrontGeomSegment& g : straight.front_geometry[0])
            for (const double u : {0.0, 0.5, 1.0}) EXPECT_NEAR((g.dirCurve().Evaluate(u) - Vec3D(0, 1, 0)).Length(), 0.0, 1e-12);
        EXPECT_TRUE(Near(SurfaceArea(straight), k.t, 1e-12));
        EXPECT_EQ(straight.template_params.radii.Count(), TemplateParams().radii.Count());
    }
    ThroughCrack bad(KTools::List<double>{1, 1, 1, 0}, TemplateParams());
    bad.Build();
    EXPECT_EQ(bad.patches.Count(), 0);
    EXPECT_DOUBLE_EQ(ThroughCrack(KTools::List<double>{0, 2, 3, 1}, TemplateParams()).CharLength(), 0.2);
}

TEST(CenterCrack, TwoFrontsOnTheirQuadratics)
{
    const double t = 2.0;
    CenterCrack crack(KTools::List<double>{1.0, 1.4, 1.1, 0.5, 0.8, 0.6, t}, TemplateParams());
    crack.Build();
    EXPECT_EQ(crack.vertices.Count(), 9);
    EXPECT_EQ(crack.patches.Count(), 8);
    ASSERT_EQ(crack.fronts.Count(), 2);
    EXPECT_EQ(crack.fronts[0][0], 5);
    EXPECT_EQ(crack.fronts[1][0], 6);
    ASSERT_EQ(crack.front_geometry.Count(), 2);
    const QuadraticFront upper{1.0, 1.4, 1.1}, lower{0.5, 0.8, 0.6};
    EXPECT_TRUE(Near(SurfaceArea(crack), t * (1.0 + 4 * 1.4 + 1.1 + 0.5 + 4 * 0.8 + 0.6) / 6, 1e-12));
    for (int f = 0; f < 2; ++f) {
        ASSERT_EQ(crack.front_geometry[f].Count(), 2);
        for (const FrontGeomSegment& g : crack.front_geometry[f])
            for (const double u : {0.0, 0.3, 0.7, 1.0}) {
                const Vec3D p = g.frontCurve().Evaluate(u);
                const double expected = f == 0 ? upper.Length(p.x / t) : -lower.Length(p.x / t);
                EXPECT_NEAR(p.y, expected, 1e-12);
                EXPECT_GT(g.dirCurve().Evaluate(u).y * (f == 0 ? 1.0 : -1.0), 0.0);
            }
    }
    EXPECT_DOUBLE_EQ(crack.CharLength(), 0.05);
    const std::string text = FlawTesting::WriteText(crack);
    const auto back = FlawTesting::ReadText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(FlawTesting::WriteText(*back), text);
}

// Elongated cracks: areas of straight pieces and circular arcs, piece counts by proportions and
// fronts on the outline.
TEST(ElongatedCracks, AreasCountsAndFronts)
{
    const double a = 10.0, b = 2.0, r = 0.5, e = b - r;
    LongCrack slot(KTools::List<double>{a, b, r}, TemplateParams());
    slot.Build();
    // a / b = 5 < 10 but a / r = 20: top and bottom doubled twice; b / r = 4 < 5.
    ASSERT_EQ(slot.segment_counts.Count(), 6);
    EXPECT_EQ(slot.segment_counts[2], 40);
    EXPECT_EQ(slot.segment_counts[0], 2);
    const int k = 2 + 5 + 40 + 5 + 2;
    EXPECT_EQ(slot.boundary_count, k + 40);
    EXPECT_TRUE(Near(SurfaceArea(slot), a * e + (a - 2 * r) * r + kPi * r * r / 2, 1e-7));
    ASSERT_EQ(slot.fronts.Count(), 1);
    ASSERT_EQ(slot.fronts[0].Count(), k + 1);
    EXPECT_EQ(slot.fronts[0][k], k);
    ASSERT_EQ(slot.front_geometry[0].Count(), k);
    EXPECT_NEAR((*slot.vertices.Lookup(k) - Vec3D(-a / 2, -e, 0)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((slot.front_geometry[0][0].frontCurve().Evaluate(0.0) - Vec3D(a / 2, -e, 0)).Length(), 0.0, 1e-15);
    // On the right corner the front and its directions follow the circle round (h - r, 0).
    for (int i = 2; i < 7; ++i) {
        const FrontGeomSegment& g = slot.front_geometry[0][i];
        EXPECT_NEAR((g.frontCurve().Evaluate(0.5) - Vec3D(a / 2 - r, 0, 0)).Length(), r, 1e-5 * r);
        const Vec3D p = g.frontCurve().Evaluate(2.0 / 3) - Vec3D(a / 2 - r, 0, 0);  // a point it passes
        EXPECT_NEAR(p.Length(), r, 1e-12);
        EXPECT_NEAR(g.dirCurve().Evaluate(2.0 / 3).Dot(p * (1.0 / r)), 1.0, 1e-12);
    }
    const std::string text = FlawTesting::WriteText(slot);
    const auto back = FlawTesting::ReadText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(FlawTesting::WriteText(*back), text);

    ELongCrack pseudo(KTools::List<double>{a, 1.0}, TemplateParams());
    pseudo.Build();
    EXPECT_EQ(pseudo.boundary_count, 60);  // a = 10 r
    // Ten cubic edges per half circle: the interpolating cubics cut the arcs by a few 1e-6.
    EXPECT_TRUE(Near(SurfaceArea(pseudo), (a - 2.0) * 2.0 + kPi, 1e-5));
    EXPECT_TRUE(Near(OutlineArea(pseudo), SurfaceArea(pseudo), 1e-12));
    ASSERT_EQ(pseudo.fronts[0].Count(), 61);
    EXPECT_EQ(pseudo.fronts[0][60], 0);
    ASSERT_EQ(pseudo.front_geometry[0].Count(), 60);
    EXPECT_NEAR((pseudo.front_geometry[0][0].dirCurve().Evaluate(0.0) - Vec3D(0, -1, 0)).Length(), 0.0, 1e-15);
    ELongCrack finer(KTools::List<double>{a, 1.0}, TemplateParams());
    finer.division_factor = 2;
    finer.Build();
    EXPECT_EQ(finer.boundary_count, 120);

    struct Counts {
        double a, b, r;
        int top, side;
    };
    for (const Counts& c : {Counts{10, 1, 1, 20, 2}, Counts{20, 1, 1, 40, 2}, Counts{1, 1, 0.25, 10, 4},
                            Counts{1, 2, 0.2, 10, 32}}) {
        LongCrack shape(KTools::List<double>{c.a, c.b, c.r}, TemplateParams());
        shape.BoundaryPoints();
        EXPECT_EQ(shape.segment_counts[2], c.top);
        EXPECT_EQ(shape.segment_counts[5], c.top);
        EXPECT_EQ(shape.segment_counts[0], c.side);
        EXPECT_EQ(shape.segment_counts[4], c.side);
    }
    LongCrack bad(KTools::List<double>{1, 0, 0.1}, TemplateParams());
    bad.Build();
    EXPECT_EQ(bad.patches.Count(), 0);
}

// The curved ellipse maps the ellipse u^2/a^2 + v^2/b^2 <= 1 onto the band round the circle by
// (u, v) -> polar angle u/r and radius r + v: the Jacobian 1 + v/r averages to 1, so the area
// stays pi a b. A concave outline keeps its outer half as front, one segment per edge.
TEST(CurvedEllipseCrack, AreaPiABAndTheConcaveHalfFront)
{
    struct Case {
        double a, b, r;
        bool concave;
        int n;
    };
    for (const Case& k : {Case{2.0, 1.0, 20.0, false, 96}, Case{3.0, 0.5, 1.5, true, 144}}) {
        SCOPED_TRACE(k.r);
        CurvedEllipseCrack crack(KTools::List<double>{k.a, k.b, k.r}, TemplateParams());
        crack.Build();
        EXPECT_EQ(crack.concave, k.concave);
        ASSERT_EQ(crack.boundary_count, k.n);
        EXPECT_TRUE(Near(SurfaceArea(crack), kPi * k.a * k.b, 1e-6));
        for (int i = 0; i < k.n; ++i) {  // outline vertices on the bent ellipse
            const Vec3D p = *crack.vertices.Lookup(i) + Vec3D(0, k.r, 0);
            const double u = k.r * std::atan2(-p.x, p.y), v = p.Length() - k.r;
            EXPECT_NEAR(u * u / (k.a * k.a) + v * v / (k.b * k.b), 1.0, 1e-12);
        }
        ASSERT_EQ(crack.fronts.Count(), 1);
        const KTools::List<int>& front = crack.fronts[0];
        const int edges = k.concave ? k.n / 2 : k.n;
        ASSERT_EQ(front.Count(), edges + 1);
        ASSERT_EQ(crack.front_geometry[0].Count(), edges);
        if (k.concave) {
            EXPECT_EQ(front[0], k.n / 4);
            EXPECT_EQ(front[edges], 3 * k.n / 4);
            EXPECT_NEAR((*crack.vertices.Lookup(k.n / 2) - Vec3D(0, k.b, 0)).Length(), 0.0, 1e-12);
        } else {
            EXPECT_EQ(front[edges], front[0]);
        }
        // Each segment runs along its front edge: it starts and ends at the edge's vertices.
        for (int i = 0; i < edges; ++i) {
            const FrontGeomSegment& g = crack.front_geometry[0][i];
            EXPECT_NEAR((g.frontCurve().Evaluate(0.0) - *crack.vertices.Lookup(front[i])).Length(), 0.0, 1e-12);
            EXPECT_NEAR((g.frontCurve().Evaluate(1.0) - *crack.vertices.Lookup(front[i + 1])).Length(), 0.0, 1e-12);
        }
        const std::string text = FlawTesting::WriteText(crack);
        const auto back = FlawTesting::ReadText(text);
        ASSERT_TRUE(back);
        EXPECT_EQ(FlawTesting::WriteText(*back), text);
    }
}

}  // namespace
