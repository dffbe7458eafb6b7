#include "records/tractions/resid_elem_tract.hpp"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/fem/elements/sec_triangle.hpp"
#include "testsupport/near.hpp"
#include "testsupport/cpu_time.hpp"

namespace {

// A list's elements as a vector, for comparisons in expectations.
template <class T>
std::vector<T> Items(const KTools::List<T>& list)
{
    return std::vector<T>(list.begin(), list.end());
}

using KTools::Dict;
using KTools::List;
using KTools::Vec3D;

// A point of the plane z = 0.3 x + 0.2 y above (x, y): its area element is sqrt(1.13) dx dy.
Vec3D OnTiltedPlane(double x, double y) { return Vec3D(x, y, 0.3 * x + 0.2 * y); }
const double kTiltedAreaFactor = std::sqrt(1.13);

// Twice the signed area of a polygon in the x-y plane (shoelace).
double TwiceShoelace(const List<Vec3D>& points)
{
    double sum = 0.0;
    for (int i = 0; i < points.Count(); ++i) {
        const Vec3D& a = points[i];
        const Vec3D& b = points[(i + 1) % points.Count()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

ResidElemTract FaceOf(const List<Vec3D>& points, CrackTraction& traction)
{
    List<int> ids;
    List<double> values;
    for (int i = 0; i < points.Count(); ++i) {
        ids.Append(100 + i);
        values.Append(traction.TractionAt(points[i]));
    }
    return ResidElemTract(7, 3, ids, points, values);
}

TEST(ResidElemTract, AConstantTractionIntegratesToPressureTimesArea)
{
    // A crack face meshed with a parallelogram, a general planar quadrilateral and two
    // triangles, all on one tilted plane.
    const List<List<Vec3D>> faces = {
        {OnTiltedPlane(0, 0), OnTiltedPlane(2, 0), OnTiltedPlane(2.5, 1), OnTiltedPlane(0.5, 1)},
        {OnTiltedPlane(2, 0), OnTiltedPlane(3.5, 0), OnTiltedPlane(3, 1.5), OnTiltedPlane(2.5, 1)},
        {OnTiltedPlane(0.5, 1), OnTiltedPlane(2.5, 1), OnTiltedPlane(1, 2.5)},
        {OnTiltedPlane(2.5, 1), OnTiltedPlane(3, 1.5), OnTiltedPlane(1, 2.5)},
    };
    ConstantCrackTraction traction;
    traction.pressure = 37.5;
    const KTools::SECTriangle3 triangleClass;

    double total = 0.0;
    double totalArea = 0.0;
    for (const List<Vec3D>& points : faces) {
        SCOPED_TRACE(points.Count());
        const ResidElemTract face = FaceOf(points, traction);
        const double area = 0.5 * TwiceShoelace(points) * kTiltedAreaFactor;
        EXPECT_TRUE(KelTest::Near(face.Integral(), traction.pressure * area, 1e-13));
        total += face.Integral();
        totalArea += area;
        if (points.Count() == 3) {
            // Consistent nodal forces of a uniform pressure on a linear triangle: p A / 3 each.
            double nodal[3];
            triangleClass.IntegrateScalarLoad(face.coords.begin(), face.values.begin(), nodal);
            for (double f : nodal) EXPECT_TRUE(KelTest::Near(f, traction.pressure * area / 3.0, 1e-13));
        }
    }
    // Areas by hand in the x-y plane: 2 + 1.25 + 1.5 + 0.75.
    EXPECT_TRUE(KelTest::Near(totalArea, 5.5 * kTiltedAreaFactor, 1e-14));
    EXPECT_TRUE(KelTest::Near(total, traction.pressure * totalArea, 1e-13));
}

TEST(ResidElemTract, ALinearTractionOverAUnitSquareIntegratesExactly)
{
    // A unit square spanned by orthonormal e1, e2 from o, carrying f(P) = g . P + k. With
    // P = o + s e1 + t e2 the integral over s, t in [0, 1] is g . o + k + (g . e1 + g . e2) / 2.
    const Vec3D o(1.0, -2.0, 0.5);
    const Vec3D e1 = Vec3D(1.0, 2.0, 2.0) * (1.0 / 3.0);
    const Vec3D e2 = Vec3D(2.0, 1.0, -2.0) * (1.0 / 3.0);
    const Vec3D g(3.0, -1.5, 4.0);
    const double k = -2.25;
    const auto f = [&](const Vec3D& p) { return g.Dot(p) + k; };
    const double exact = g.Dot(o) + k + 0.5 * (g.Dot(e1) + g.Dot(e2));

    const Vec3D p0 = o, p1 = o + e1, p2 = o + e1 + e2, p3 = o + e2;
    const ResidElemTract quad(1, 2, List<int>{1, 2, 3, 4}, List<Vec3D>{p0, p1, p2, p3},
                              List<double>{f(p0), f(p1), f(p2), f(p3)});
    EXPECT_TRUE(KelTest::Near(quad.Integral(), exact, 1e-13));

    const ResidElemTract lower(1, 2, 1, 2, 3, p0, p1, p2, f(p0), f(p1), f(p2));
    const ResidElemTract upper(1, 2, 1, 3, 4, p0, p2, p3, f(p0), f(p2), f(p3));
    EXPECT_TRUE(KelTest::Near(lower.Integral() + upper.Integral(), exact, 1e-13));
}

TEST(ResidElemTract, OnlyLinearFacesWithAValuePerPointIntegrate)
{
    const List<Vec3D> six = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 0, 0}, {0.5, 0.5, 0}, {0, 0.5, 0}};
    const ResidElemTract quadratic(1, 1, List<int>{1, 2, 3, 4, 5, 6}, six, List<double>{1, 1, 1, 1, 1, 1});
    EXPECT_EQ(quadratic.Integral(), 0.0);
    const ResidElemTract short_values(1, 1, List<int>{1, 2, 3}, List<Vec3D>{six[0], six[1], six[2]}, List<double>{1, 1});
    EXPECT_EQ(short_values.Integral(), 0.0);
    EXPECT_EQ(ResidElemTract().Integral(), 0.0);
}

// The treated surface z = 0 over [-1, 2] x [-1, 2] and a crack face perpendicular to it, in the
// plane x = 0.5: depth below the surface is -z.
struct DepthSetup {
    TreatedSurface surface;
    ResidElemTract triangle;  // (y, z) = (0, 0), (1, 0), (0, -1)
};

DepthSetup MakeDepthSetup(const KTools::InterpFunc& profile)
{
    DepthSetup setup;
    Dict<int, Vec3D> coords;
    List<List<int>> faces;
    for (int j = 0; j <= 3; ++j)
        for (int i = 0; i <= 3; ++i) coords.Insert(1 + i + 4 * j, Vec3D(i - 1.0, j - 1.0, 0.0));
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) faces.Append(List<int>{1 + i + 4 * j, 2 + i + 4 * j, 6 + i + 4 * j, 5 + i + 4 * j});
    setup.surface.Build(faces, coords);
    const Vec3D a(0.5, 0, 0), b(0.5, 1, 0), c(0.5, 0, -1);
    setup.triangle = ResidElemTract(11, 4, 21, 22, 23, a, b, c, SurfaceProfileValue(setup.surface, profile, a),
                                    SurfaceProfileValue(setup.surface, profile, b),
                                    SurfaceProfileValue(setup.surface, profile, c));
    return setup;
}

KTools::InterpFunc Tabulate(double (*f)(double), double last, int intervals)
{
    KTools::InterpFunc table;
    for (int i = 0; i <= intervals; ++i) {
        const double d = last * i / intervals;
        table.SetValue(d, f(d));
    }
    return table;
}

TEST(ResidElemTract, AdaptiveIntegralOfADepthProfileMatchesTheClosedForm)
{
    // Over the triangle (y, z) = (0, 0), (1, 0), (0, -1) the width at depth d is 1 - d, so
    // the integral of s(d) is the integral of s(d) (1 - d) for d from 0 to 1.
    struct Case {
        const char* what;
        double (*profile)(double);
        double exact;
        double relTol;
    };
    // A level is accepted once it lies within a fifth of the level above; for a smooth profile
    // its own error is then about a third of that difference, so a few per cent remain (the
    // plain integral of the nodal values is 100 % off for d^2 here).
    const Case cases[] = {
        {"linear 10 + 4 d: 10/2 + 4/6", [](double d) { return 10.0 + 4.0 * d; }, 5.0 + 4.0 / 6.0, 1e-12},
        {"quadratic d^2: 1/3 - 1/4", [](double d) { return d * d; }, 1.0 / 12.0, 0.08},
        {"cubic 50 d^3: 50 (1/4 - 1/5)", [](double d) { return 50.0 * d * d * d; }, 2.5, 0.08},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KTools::InterpFunc profile = Tabulate(c.profile, 2.0, 4000);
        const DepthSetup setup = MakeDepthSetup(profile);
        EXPECT_TRUE(KelTest::Near(setup.triangle.AdaptiveIntegral(setup.surface, profile), c.exact, c.relTol));
    }
}

TEST(ResidElemTract, AQuadrilateralIntegratesAsItsTwoTriangles)
{
    const KTools::InterpFunc profile = Tabulate([](double d) { return 3.0 - 2.0 * d; }, 2.0, 10);
    const DepthSetup setup = MakeDepthSetup(profile);
    // The square y in [0, 1], depth in [0, 1]: integral of 3 - 2 d is 3 - 1 = 2.
    List<Vec3D> corners = {{0.5, 0, 0}, {0.5, 1, 0}, {0.5, 1, -1}, {0.5, 0, -1}};
    List<double> values;
    for (const Vec3D& p : corners) values.Append(SurfaceProfileValue(setup.surface, profile, p));
    const ResidElemTract quad(5, 2, List<int>{1, 2, 3, 4, 5, 6, 7, 8}, corners, values);
    EXPECT_TRUE(KelTest::Near(quad.AdaptiveIntegral(setup.surface, profile), 2.0, 1e-12));
}

TEST(ResidElemTract, SubTrianglesCarryProfileValuesAndTheElement)
{
    const KTools::InterpFunc profile = Tabulate([](double d) { return 100.0 - 10.0 * d; }, 5.0, 5);
    const DepthSetup setup = MakeDepthSetup(profile);
    const ResidElemTract sub =
        setup.triangle.MakeSubTriangle(Vec3D(0.5, 0.2, -0.5), Vec3D(0.5, 0.3, -6.0), Vec3D(5, 5, 0), setup.surface, profile);
    EXPECT_EQ(sub.elem_id, 11);
    EXPECT_EQ(sub.face, 4);
    EXPECT_EQ(sub.node_ids[0], -1);
    EXPECT_EQ(sub.node_ids[2], -1);
    ASSERT_EQ(sub.values.Count(), 3);
    EXPECT_DOUBLE_EQ(sub.values[0], 95.0);
    EXPECT_EQ(sub.values[1], 0.0);  // depth 6 lies beyond the profile
    EXPECT_EQ(sub.coords[2], Vec3D(5, 5, 0));
    EXPECT_TRUE(sub.vectors.Count() == 0 && !sub.flag);
}

TEST(ResidElemTract, RescalingMatchesEachFaceToItsProfileIntegral)
{
    SurfTreatCrackTraction traction;
    traction.dist = Tabulate([](double d) { return d * d; }, 2.0, 4000);
    const DepthSetup setup = MakeDepthSetup(traction.dist);
    traction.surface = setup.surface;

    List<ResidElemTract> faces;
    faces.Append(setup.triangle);  // nodal values 0, 0, 1: own integral 1/6 against about 1/12
    // Equal values under a constant stretch of the profile: kept as they are.
    KTools::InterpFunc flat;
    flat.SetValue(0.0, 7.0);
    flat.SetValue(2.0, 7.0);
    const List<Vec3D> six = {{0.5, 0, 0}, {0.5, 1, 0}, {0.5, 0, -1}, {0.5, 0.5, 0}, {0.5, 0.5, -0.5}, {0.5, 0, -0.5}};
    faces.Append(ResidElemTract(2, 1, List<int>{1, 2, 3, 4, 5, 6}, six, List<double>{1, 2, 3, 4, 5, 6}));
    // A face too small to rescale.
    faces.Append(ResidElemTract(3, 1, 1, 2, 3, Vec3D(0.5, 0, -1), Vec3D(0.5, 1e-4, -1), Vec3D(0.5, 0, -1.0001), 1.0, 1.0,
                                1.0));

    RescaleSurfTreatValues(traction, faces);
    const double target = setup.triangle.AdaptiveIntegral(setup.surface, traction.dist);
    EXPECT_TRUE(KelTest::Near(faces[0].Integral(), target, 1e-12));
    EXPECT_TRUE(KelTest::Near(faces[0].Integral(), 1.0 / 12.0, 0.08));
    EXPECT_EQ(faces[0].values[0], 0.0);
    EXPECT_EQ(Items(faces[1].values), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Items(faces[2].values), (std::vector<double>{1, 1, 1}));

    // A linear triangle with equal values under a profile constant over it keeps its values.
    SurfTreatCrackTraction constant;
    constant.dist = flat;
    constant.surface = setup.surface;
    List<ResidElemTract> one;
    one.Append(ResidElemTract(4, 1, 1, 2, 3, Vec3D(0.5, 0, -0.2), Vec3D(0.5, 1, -0.2), Vec3D(0.5, 0, -1.2), 7.0, 7.0, 7.0));
    RescaleSurfTreatValues(constant, one);
    EXPECT_EQ(Items(one[0].values), (std::vector<double>{7.0, 7.0, 7.0}));
}

TEST(ResidElemTract, RefinementEndsOverJumpsAndNonFiniteValues)
{
    // Off the triangle's plane the non-simple surface stops answering: the profile's huge value
    // drops to 0 across a line through the face, which no refinement resolves.
    Dict<int, Vec3D> coords;
    coords.Insert(1, Vec3D(0, 0, 0));
    coords.Insert(2, Vec3D(1, 0, 0));
    coords.Insert(3, Vec3D(0, 1, 0));
    TreatedSurface surface;
    surface.Build(List<List<int>>{List<int>{1, 2, 3}}, coords);
    surface.simple = false;
    KTools::InterpFunc huge;
    huge.SetValue(0.0, 1e12);
    huge.SetValue(10.0, 1e12);
    const ResidElemTract face(1, 1, 1, 2, 3, Vec3D(0.2, 0.2, -0.1), Vec3D(3, 0.2, -0.1), Vec3D(0.2, 3, -4), 1e12, 0.0, 0.0);
    const double start = KelTest::ProcessCpuSeconds();
    const double value = face.AdaptiveIntegral(surface, huge);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_GT(value, 0.0);
    EXPECT_LT(KelTest::ProcessCpuSeconds() - start, 20.0);

    KTools::InterpFunc nanProfile;
    nanProfile.SetValue(0.0, NAN);
    nanProfile.SetValue(10.0, NAN);
    const ResidElemTract nanFace(1, 1, 1, 2, 3, Vec3D(0.2, 0.2, -0.1), Vec3D(0.4, 0.2, -0.1), Vec3D(0.2, 0.4, -0.1), NAN,
                                 NAN, NAN);
    EXPECT_TRUE(std::isnan(nanFace.AdaptiveIntegral(surface, nanProfile)));
}

// ----- FaceNodeTraction -------------------------------------------------------------------------

KTools::ColTensor Stress(double xx, double yy, double zz, double xy, double yz, double xz)
{
    KTools::ColTensor s;
    s[0] = xx;
    s[1] = yy;
    s[2] = zz;
    s[3] = xy;
    s[4] = yz;
    s[5] = xz;
    return s;
}

TEST(FaceNodeTraction, HydrostaticPressureGivesMinusPTimesTheNormalOnAnyFace)
{
    const double p = 12.5;
    const KTools::ColTensor hydrostatic = Stress(-p, -p, -p, 0, 0, 0);
    const List<List<Vec3D>> faces = {
        {OnTiltedPlane(0, 0), OnTiltedPlane(1, 0), OnTiltedPlane(0, 1)},
        {OnTiltedPlane(0, 0), OnTiltedPlane(2, 0), OnTiltedPlane(2, 1), OnTiltedPlane(0, 1)},
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0.5, 0, 0}, {0.5, 0, 0.5}, {0, 0, 0.5}},
        {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {0, 0.5, 0}, {0, 1, 0.5}, {0, 0.5, 1}, {0, 0, 0.5}},
        {{0, 0, 0}, {1, 0, 0.3}, {1.2, 1, 0.9}, {0, 1.1, -0.2}},  // warped
    };
    for (const List<Vec3D>& face : faces) {
        for (int k = 0; k < face.Count(); ++k) {
            SCOPED_TRACE(::testing::Message() << face.Count() << " points, node " << k);
            Vec3D n, t;
            ASSERT_TRUE(FaceNodeTraction(k, face, hydrostatic, n, t));
            EXPECT_TRUE(KelTest::Near(n.Length(), 1.0, 1e-14));
            EXPECT_TRUE(KelTest::Near(t.x, -p * n.x, 1e-14, 1e-14));
            EXPECT_TRUE(KelTest::Near(t.y, -p * n.y, 1e-14, 1e-14));
            EXPECT_TRUE(KelTest::Near(t.z, -p * n.z, 1e-14, 1e-14));
        }
    }
}

TEST(FaceNodeTraction, NormalsFollowTheCornerOrderAndTheMidsidePoint)
{
    // Flat faces: the normal of the corner order, the same at every node.
    {
        const List<Vec3D> tri = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0.5, 0, 0}, {0.5, 0, 0.5}, {0, 0, 0.5}};
        Vec3D n, t;
        ASSERT_TRUE(FaceNodeTraction(5, tri, Stress(0, 0, 0, 0, 0, 0), n, t));
        EXPECT_EQ(n, Vec3D(0, -1, 0));  // (1, 0, 0) x (0, 0, 1)
        EXPECT_EQ(t, Vec3D(0, 0, 0));
    }
    // A warped quadrilateral x0..x3 at natural (-1,-1), (1,-1), (1,1), (-1,1). On edge eta = -1
    // at xi = 0 (node 4, between corners 0 and 1): dX/dxi = (x1 - x0) / 2 and
    // dX/deta = (x3 + x2 - x1 - x0) / 4; on edge xi = -1 at eta = 0 (node 7, between 3 and 0):
    // dX/dxi = (x1 + x2 - x0 - x3) / 4 and dX/deta = (x3 - x0) / 2.
    const Vec3D x0(0, 0, 0), x1(2, 0, 0.5), x2(2.2, 1.8, -0.3), x3(-0.1, 2, 0.4);
    const List<Vec3D> quad8 = {x0, x1, x2, x3, (x0 + x1) * 0.5, (x1 + x2) * 0.5, (x2 + x3) * 0.5, (x3 + x0) * 0.5};
    struct Case {
        int node;
        Vec3D a, b;
    };
    const Case cases[] = {
        {4, (x1 - x0) * 0.5, (x3 + x2 - x1 - x0) * 0.25},
        {7, (x1 + x2 - x0 - x3) * 0.25, (x3 - x0) * 0.5},
    };
    // A general stress: t_i = sigma_ij n_j.
    const KTools::ColTensor sigma = Stress(10, -4, 7, 2.5, -1.5, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        const Vec3D expected = c.a.Cross(c.b) * (1.0 / c.a.Cross(c.b).Length());
        Vec3D n, t;
        ASSERT_TRUE(FaceNodeTraction(c.node, quad8, sigma, n, t));
        EXPECT_TRUE(KelTest::Near(n.x, expected.x, 1e-14, 1e-15));
        EXPECT_TRUE(KelTest::Near(n.y, expected.y, 1e-14, 1e-15));
        EXPECT_TRUE(KelTest::Near(n.z, expected.z, 1e-14, 1e-15));
        EXPECT_TRUE(KelTest::Near(t.x, 10 * n.x + 2.5 * n.y + 3 * n.z, 1e-13, 1e-14));
        EXPECT_TRUE(KelTest::Near(t.y, 2.5 * n.x - 4 * n.y - 1.5 * n.z, 1e-13, 1e-14));
        EXPECT_TRUE(KelTest::Near(t.z, 3 * n.x - 1.5 * n.y + 7 * n.z, 1e-13, 1e-14));
    }
}

TEST(FaceNodeTraction, OtherNodeCountsAndNodesOutsideTheFaceGiveNothing)
{
    const Vec3D untouched(9, 9, 9);
    const List<Vec3D> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const List<Vec3D> five = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0, 0}};
    struct Case {
        const char* what;
        int k;
        const List<Vec3D>* points;
    };
    const List<Vec3D> none;
    const Case cases[] = {{"five points", 0, &five}, {"no points", 0, &none}, {"node 3 of 3", 3, &tri}, {"node -1", -1, &tri}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec3D n = untouched, t = untouched;
        EXPECT_FALSE(FaceNodeTraction(c.k, *c.points, Stress(1, 1, 1, 0, 0, 0), n, t));
        EXPECT_EQ(n, untouched);
        EXPECT_EQ(t, untouched);
    }
}

}  // namespace
