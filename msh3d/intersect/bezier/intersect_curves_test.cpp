#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "testsupport/msh3d/intersect_test_shapes.hpp"
#include "msh3d/intersect/bezier/intersection_curve.hpp"

namespace Msh3D {
namespace {

using KTools::BSpline3D;
using KTools::CubicBezSurf;
using KTools::Vec3D;
using TestShapes::FlatTriangle;
using TestShapes::GraphTriangle;
using ParamPair = IntersectionCurve::ParamPair;
using StartPoint = SurfacePatch::StartPoint;

SurfParCrd Coord(double u, double v) { return SurfParCrd{u, v, 1.0 - u - v}; }
Vec3D Uv2(const SurfParCrd& p) { return Vec3D(p.u, p.v, 0.0); }

// The paraboloid z = (x^2 + y^2) / 2 (R = 1) cut by the plane z = c is the circle x^2 + y^2 = 2c.
double Paraboloid(double x, double y) { return 0.5 * (x * x + y * y); }

// A large flat patch at height z = c (x = -1 + 4u, y = -1 + 4v).
CubicBezSurf Level(double c) { return FlatTriangle(Vec3D(-1, 3, c), Vec3D(-1, -1, c), Vec3D(3, -1, c)); }

// A: z = 0 over the unit right triangle (x = u, y = v); B: the plane x = 0.3,
// B(u, v) = (0.3, -0.5 + 2.5 u, -0.5 + 1.5 v). They cross along x = 0.3, z = 0, y in [0, 0.7].
struct FlatPair {
    SurfacePatch a{FlatTriangle(Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0)), 1};
    SurfacePatch b{FlatTriangle(Vec3D(0.3, -0.5, 1), Vec3D(0.3, -0.5, -0.5), Vec3D(0.3, 2, -0.5)), 2};
};

double PairCoord(const ParamPair& p, int k)
{
    const SurfParCrd& c = k < 3 ? p.first : p.second;
    return k % 3 == 0 ? c.u : (k % 3 == 1 ? c.v : c.w);
}

// Both patches agree at every pair within tol, and the point satisfies onCurve (a residual that
// is zero on the known intersection) within curveTol.
template <class F>
void ExpectOnBoth(const CubicBezSurf& a, const CubicBezSurf& b, const IntersectionCurve::TracePairs& pairs, double tol,
                  F onCurve, double curveTol)
{
    for (const ParamPair& p : pairs) {
        const Vec3D pa = a.Evaluate(p.first.u, p.first.v);
        const Vec3D pb = b.Evaluate(p.second.u, p.second.v);
        EXPECT_LT((pa - pb).Length(), 2.0 * tol) << pa;
        EXPECT_NEAR(onCurve(pa), 0.0, curveTol) << pa;
        for (int k = 0; k < 6; ++k) EXPECT_GT(PairCoord(p, k), -1e-6) << pa;
    }
}

TEST(IntersectTrace, GraphFixtureReproducesItsPolynomial)
{
    const CubicBezSurf s = GraphTriangle(Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0), Paraboloid);
    for (double u : {0.1, 0.4, 0.7})
        for (double v : {0.05, 0.2}) {
            const Vec3D p = s.Evaluate(u, v);
            EXPECT_NEAR(p.x, u, 1e-14);
            EXPECT_NEAR(p.y, v, 1e-14);
            EXPECT_NEAR(p.z, Paraboloid(u, v), 1e-14);
        }
}

TEST(IntersectTrace, TangentIsTheUnitNullVectorOfTheJacobian)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    for (int trial = 0; trial < 50; ++trial) {
        Vec3D v[4];
        for (Vec3D& x : v) x = Vec3D(d(rng), d(rng), d(rng));
        const IntersectionCurve::ParamDirection t = IntersectionCurve::ParamTangent(v[0], v[1], v[2], v[3]);
        const Vec3D residual = v[0] * t.d[0] + v[1] * t.d[1] - v[2] * t.d[2] - v[3] * t.d[3];
        EXPECT_LT(residual.Length(), 1e-12);
        EXPECT_NEAR(t.d[0] * t.d[0] + t.d[1] * t.d[1] + t.d[2] * t.d[2] + t.d[3] * t.d[3], 1.0, 1e-12);
    }
    // Four tangents in one plane (a tangential contact): no direction.
    const IntersectionCurve::ParamDirection none =
        IntersectionCurve::ParamTangent(Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(1, 1, 0), Vec3D(2, -1, 0));
    EXPECT_TRUE(none.IsZero());
}

TEST(IntersectTrace, CrossingPointMovesAcrossTheCurve)
{
    FlatPair f;
    // A at (0.35, 0.4): the correction reaches the line x = 0.3, z = 0 without sliding along it
    // (y stays 0.4), so on B u = (0.4 + 0.5) / 2.5 and v = 1 / 3.
    const ParamPair guess{Coord(0.35, 0.4), Coord(0.3, 0.5)};
    const double tol = 1e-10;
    const IntersectionCurve::Crossing c = IntersectionCurve::CrossingPoint(f.a.Surface, f.b.Surface, guess, tol);
    ASSERT_TRUE(c.converged);
    EXPECT_NEAR((c.point - Vec3D(0.3, 0.4, 0)).Length(), 0.0, 1e-10);
    EXPECT_NEAR(c.onA.u, 0.3, 1e-10);
    EXPECT_NEAR(c.onA.v, 0.4, 1e-10);
    EXPECT_NEAR(c.onA.u + c.onA.v + c.onA.w, 1.0, 1e-14);
    EXPECT_NEAR(c.onB.u, 0.36, 1e-10);
    EXPECT_NEAR(c.onB.v, 1.0 / 3.0, 1e-10);
}

// At a corner the rule sends the trace into the triangle whenever the tangent line passes
// through it; away from corners the trial step picks the side with more room.
TEST(IntersectTrace, DirectionEntersTheTriangleAtCorners)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    const int cornerFlags[3] = {0x05, 0x03, 0x06};
    int checked = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const double a = d(rng);
        const double b = d(rng);
        const int corner = trial % 3;
        // The coordinates that are zero at the corner change by these rates along (a, b).
        const double rates[3][2] = {{a, -(a + b)}, {a, b}, {b, -(a + b)}};
        const double r0 = rates[corner][0];
        const double r1 = rates[corner][1];
        if (r0 * r1 <= 0.0) continue;  // the tangent line only touches the triangle there
        IntersectionCurve::ParamDirection t;
        t.d[0] = a;
        t.d[1] = b;
        t.d[2] = 0.3;
        t.d[3] = 0.1;
        const ParamPair pair{SurfacePatch::CornerCoordinate(corner), Coord(0.3, 0.3)};
        const int onA = IntersectionCurve::TraceDirection(cornerFlags[corner], 0, pair, t, 0.04);
        EXPECT_GT(onA * r0, 0.0) << corner << " " << a << " " << b;
        EXPECT_GT(onA * r1, 0.0) << corner << " " << a << " " << b;
        // The same corner on B, with A in its interior.
        std::swap(t.d[0], t.d[2]);
        std::swap(t.d[1], t.d[3]);
        const ParamPair swapped{Coord(0.3, 0.3), SurfacePatch::CornerCoordinate(corner)};
        EXPECT_EQ(IntersectionCurve::TraceDirection(0, cornerFlags[corner], swapped, t, 0.04), onA);
        ++checked;
    }
    EXPECT_GT(checked, 50);
    // Interior: near uA = 0, moving with +uA gives the larger smallest coordinate.
    IntersectionCurve::ParamDirection t;
    t.d[0] = 1.0;
    const ParamPair nearEdge{Coord(0.01, 0.4), Coord(0.3, 0.3)};
    EXPECT_EQ(IntersectionCurve::TraceDirection(0, 0, nearEdge, t, 0.04), 1);
    t.d[0] = -1.0;
    EXPECT_EQ(IntersectionCurve::TraceDirection(0, 0, nearEdge, t, 0.04), -1);
}

TEST(IntersectTrace, FlatPatchesTraceTheirLine)
{
    FlatPair f;
    SurfacePatch::StartPoints starts = f.a.CrossingStartPoints(f.b);
    ASSERT_EQ(starts.Count(), 2);
    const double tol = starts[0].Tolerance;
    bool incomplete = true;
    const IntersectionCurve::TracePairs pairs =
        IntersectionCurve::Trace(f.a.Surface, f.b.Surface, starts, tol, &incomplete);
    EXPECT_FALSE(incomplete);
    ASSERT_GE(pairs.Count(), 3);
    EXPECT_EQ(pairs[0].first, starts[0].ParamA);
    ExpectOnBoth(f.a.Surface, f.b.Surface, pairs, tol, [](const Vec3D& p) { return std::hypot(p.x - 0.3, p.z); },
                 1e-9);
    // The first step: the (u, v) step of the faster-moving triangle is the step limit.
    const double stepA = std::hypot(pairs[1].first.u - pairs[0].first.u, pairs[1].first.v - pairs[0].first.v);
    const double stepB = std::hypot(pairs[1].second.u - pairs[0].second.u, pairs[1].second.v - pairs[0].second.v);
    EXPECT_NEAR(std::max(stepA, stepB), 0.03536, 1e-9);
    // It ends at the other start point, exactly.
    EXPECT_EQ(pairs[-1].first, starts[1].ParamA);
    EXPECT_EQ(pairs[-1].second, starts[1].ParamB);

    // On a straight intersection the first halving already lies on both patches: three points.
    const IntersectionCurve::Curves refined = IntersectionCurve::RefinedCurve(f.a, f.b, starts);
    ASSERT_EQ(refined.Count(), 1);
    EXPECT_EQ(refined[0].xyz.SpanCount(), 2);
    for (double t : {0.25, 0.5, 0.75}) {
        const Vec3D x = refined[0].xyz.Evaluate(t);
        EXPECT_NEAR(std::hypot(x.x - 0.3, x.z), 0.0, 1e-9);
    }

    const IntersectionCurve::Curves curves = IntersectionCurve::TracedCurves(f.a, f.b, starts);
    EXPECT_EQ(starts.Count(), 0);
    ASSERT_EQ(curves.Count(), 1);
    const IntersectionCurve& c = curves[0];
    EXPECT_EQ(c.kind, 1);
    EXPECT_EQ(c.faceA, 1);
    EXPECT_EQ(c.faceB, 2);
    EXPECT_FALSE(c.boundaryCurve);
    EXPECT_NEAR((c.endPoints[0] - Vec3D(0.3, 0, 0)).Length(), 0.0, 1e-10);
    EXPECT_NEAR((c.endPoints[1] - Vec3D(0.3, 0.7, 0)).Length(), 0.0, 1e-10);
    for (double t = 0.0; t <= 1.0; t += 0.05) {
        const Vec3D x = c.xyz.Evaluate(t);
        EXPECT_NEAR(std::hypot(x.x - 0.3, x.z), 0.0, 1e-9);
        // On the flat A, (u, v) is (x, y).
        const Vec3D uv = c.uvA.Evaluate(t);
        EXPECT_NEAR(uv.x, 0.3, 1e-9);
        EXPECT_NEAR(uv.z, 0.0, 0.0);
    }
}

// The paraboloid over the unit right triangle against the level z = 1/8: a quarter of the
// circle of radius 1/2 from (1/2, 0) on A's edge 1 to (0, 1/2) on A's edge 0.
struct CirclePair {
    static constexpr double kC = 0.125;
    SurfacePatch a{GraphTriangle(Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0), Paraboloid), 1};
    SurfacePatch b{Level(kC), 2};
    static double OffCircle(const Vec3D& p) { return std::hypot(std::hypot(p.x, p.y) - 0.5, p.z - kC); }
};

void ExpectCurveOnCircle(const IntersectionCurve& c, SurfacePatch& a, SurfacePatch& b, double tol)
{
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        EXPECT_LT(CirclePair::OffCircle(c.xyz.Evaluate(t)), tol) << t;
        // The parameter curves mapped back onto the patches lie on the same circle.
        const Vec3D ua = c.uvA.Evaluate(t);
        const Vec3D ub = c.uvB.Evaluate(t);
        EXPECT_LT(CirclePair::OffCircle(a.Surface.Evaluate(ua.x, ua.y)), tol) << t;
        EXPECT_LT(std::fabs(std::hypot(b.Surface.Evaluate(ub.x, ub.y).x, b.Surface.Evaluate(ub.x, ub.y).y) - 0.5), tol)
            << t;
    }
}

TEST(IntersectCurves, PlaneCutsParaboloidInACircle)
{
    CirclePair p;
    SurfacePatch::StartPoints starts = p.a.CrossingStartPoints(p.b);
    ASSERT_EQ(starts.Count(), 2);
    for (const StartPoint& s : starts) {
        EXPECT_LT(CirclePair::OffCircle(s.Point), 1e-9);
        EXPECT_NE(s.FlagsA & 0x07, 0);  // on A's boundary
    }
    const double tol = starts[0].Tolerance;
    const IntersectionCurve::TracePairs pairs = IntersectionCurve::Trace(p.a.Surface, p.b.Surface, starts, tol);
    ExpectOnBoth(p.a.Surface, p.b.Surface, pairs, tol, CirclePair::OffCircle, 4.0 * tol);

    SurfacePatch::StartPoints copy = starts;
    const IntersectionCurve::Curves traced = IntersectionCurve::TracedCurves(p.a, p.b, copy);
    ASSERT_EQ(traced.Count(), 1);
    // The ends are the start points: on the patch boundary.
    EXPECT_EQ(traced[0].endPoints[0], starts[0].Point);
    EXPECT_EQ(traced[0].endPoints[1], starts[1].Point);
    ExpectCurveOnCircle(traced[0], p.a, p.b, 5e-4);

    const IntersectionCurve::Curves refined = IntersectionCurve::RefinedCurve(p.a, p.b, starts);
    ASSERT_EQ(refined.Count(), 1);
    // The halving never brings every midpoint within 1e-9 of the circle: all five passes.
    EXPECT_EQ(refined[0].xyz.SpanCount(), 32);
    EXPECT_EQ(refined[0].endPoints[0], starts[0].Point);
    EXPECT_EQ(refined[0].endPoints[1], starts[1].Point);
    ExpectCurveOnCircle(refined[0], p.a, p.b, 5e-4);
}

// A parabolic cylinder z = x^2 over x >= -1, y >= -1, x + y <= 0 against the plane
// z = 1/4 + y/5: two branches x = +-sqrt(1/4 + y/5), each from the edge y = -1 to the edge
// x + y = 0.
TEST(IntersectCurves, CylinderAgainstAPlaneGivesBothBranches)
{
    SurfacePatch a(GraphTriangle(Vec3D(-1, 1, 0), Vec3D(-1, -1, 0), Vec3D(1, -1, 0),
                                 [](double x, double) { return x * x; }),
                   1);
    SurfacePatch b(FlatTriangle(Vec3D(-2, 3, 0.25 + 0.6), Vec3D(-2, -2, 0.25 - 0.4), Vec3D(3, -2, 0.25 - 0.4)), 2);
    const auto residual = [](const Vec3D& p) {
        return std::fabs(p.x * p.x - 0.25 - 0.2 * p.y) + std::fabs(p.z - p.x * p.x);
    };
    SurfacePatch::StartPoints starts = a.CrossingStartPoints(b);
    ASSERT_EQ(starts.Count(), 4);
    for (const StartPoint& s : starts) EXPECT_LT(residual(s.Point), 1e-8) << s.Point;
    const IntersectionCurve::Curves curves = IntersectionCurve::TracedCurves(a, b, starts);
    EXPECT_EQ(starts.Count(), 0);
    ASSERT_EQ(curves.Count(), 2);
    int positive = 0;
    for (const IntersectionCurve& c : curves) {
        positive += c.endPoints[0].x > 0.0;
        for (int i = 0; i <= 20; ++i) EXPECT_LT(residual(c.xyz.Evaluate(i / 20.0)), 5e-4);
        // One end on y = -1, the other on x + y = 0.
        const Vec3D& lo = c.endPoints[0].y < c.endPoints[1].y ? c.endPoints[0] : c.endPoints[1];
        const Vec3D& hi = c.endPoints[0].y < c.endPoints[1].y ? c.endPoints[1] : c.endPoints[0];
        EXPECT_NEAR(lo.y, -1.0, 1e-9);
        EXPECT_NEAR(hi.x + hi.y, 0.0, 1e-9);
    }
    EXPECT_EQ(positive, 1);
}

TEST(IntersectTrace, CornerTouchGivesTheStartPairAlone)
{
    // The line y = -x, z = 0 touches the unit triangle A only at its corner 1 (the origin).
    const CubicBezSurf a = FlatTriangle(Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0));
    // B(u, v) = (-2 + 4u, 2 - 4u, -1 + 4v), the vertical plane x + y = 0.
    const CubicBezSurf b = FlatTriangle(Vec3D(-2, 2, 3), Vec3D(-2, 2, -1), Vec3D(2, -2, -1));
    SurfacePatch::StartPoints starts;
    StartPoint s;
    s.ParamA = SurfacePatch::CornerCoordinate(1);
    s.ParamB = Coord(0.5, 0.25);
    s.FlagsA = 0x03;
    starts.Append(s);
    bool incomplete = true;
    const IntersectionCurve::TracePairs pairs = IntersectionCurve::Trace(a, b, starts, 1e-9, &incomplete);
    EXPECT_FALSE(incomplete);
    ASSERT_EQ(pairs.Count(), 1);
    EXPECT_EQ(pairs[0].first, s.ParamA);
}

TEST(IntersectTrace, TangentialContactEndsTheTraceFlagged)
{
    // z = (x^2 + y^2) / 2 touches z = 0 at the origin: no curve direction there.
    const CubicBezSurf a = GraphTriangle(Vec3D(-1, 2, 0), Vec3D(-1, -1, 0), Vec3D(2, -1, 0), Paraboloid);
    const CubicBezSurf b = Level(0.0);
    SurfacePatch::StartPoints starts;
    StartPoint s;
    s.ParamA = Coord(1.0 / 3.0, 1.0 / 3.0);
    s.ParamB = Coord(0.25, 0.25);
    s.Tolerance = 1e-9;
    starts.Append(s);
    bool incomplete = false;
    const IntersectionCurve::TracePairs pairs = IntersectionCurve::Trace(a, b, starts, 1e-9, &incomplete);
    EXPECT_TRUE(incomplete);
    ASSERT_EQ(pairs.Count(), 1);
    EXPECT_EQ(pairs[0].first, s.ParamA);
}

// A whole circle inside both triangles: the march runs its 100 steps without meeting a boundary,
// and the trace ends there, flagged, every point on the circle.
TEST(IntersectTrace, ClosedCurveStopsAfterTheStepLimit)
{
    const double c = CirclePair::kC;
    const CubicBezSurf a = GraphTriangle(Vec3D(-1, 2, 0), Vec3D(-1, -1, 0), Vec3D(2, -1, 0), Paraboloid);
    const CubicBezSurf b = Level(c);
    SurfacePatch::StartPoints starts;
    StartPoint s;
    s.Point = Vec3D(0.5, 0, c);
    s.ParamA = Coord(0.5, 1.0 / 3.0);  // x = -1 + 3u, y = -1 + 3v
    s.ParamB = Coord(0.375, 0.25);     // x = -1 + 4u, y = -1 + 4v
    s.Tolerance = 1e-9;
    starts.Append(s);
    bool incomplete = false;
    const IntersectionCurve::TracePairs pairs = IntersectionCurve::Trace(a, b, starts, 1e-9, &incomplete);
    EXPECT_TRUE(incomplete);
    EXPECT_EQ(pairs.Count(), 101);
    ExpectOnBoth(a, b, pairs, 1e-9, CirclePair::OffCircle, 4e-9);
}

TEST(IntersectCurves, RefinementThatCannotCorrectFallsBackToTracing)
{
    // Two start points on the circle at (+-1/2, 0): the first midpoint guess is the circle's
    // centre, where the corrector has no system to solve. No curve may run through a failure
    // value; what is built lies on the circle.
    const double c = CirclePair::kC;
    SurfacePatch a(GraphTriangle(Vec3D(-1, 2, 0), Vec3D(-1, -1, 0), Vec3D(2, -1, 0), Paraboloid), 1);
    SurfacePatch b(Level(c), 2);
    SurfacePatch::StartPoints starts;
    StartPoint s;
    s.Tolerance = 1e-9;
    s.Point = Vec3D(0.5, 0, c);
    s.ParamA = Coord(0.5, 1.0 / 3.0);
    s.ParamB = Coord(0.375, 0.25);
    starts.Append(s);
    s.Point = Vec3D(-0.5, 0, c);
    s.ParamA = Coord(1.0 / 6.0, 1.0 / 3.0);
    s.ParamB = Coord(0.125, 0.25);
    starts.Append(s);
    const IntersectionCurve::Curves curves = IntersectionCurve::RefinedCurve(a, b, starts);
    ASSERT_GE(curves.Count(), 1);
    for (const IntersectionCurve& curve : curves)
        for (int i = 0; i <= 100; ++i) EXPECT_LT(CirclePair::OffCircle(curve.xyz.Evaluate(i / 100.0)), 5e-4);
}

TEST(IntersectCurves, TracingRefusesANonPositiveTolerance)
{
    FlatPair f;
    SurfacePatch::StartPoints starts = f.a.CrossingStartPoints(f.b);
    ASSERT_EQ(starts.Count(), 2);
    for (double bad : {0.0, -1e-9, std::nan("")}) {
        SurfacePatch::StartPoints copy = starts;
        copy[0].Tolerance = bad;
        EXPECT_THROW(IntersectionCurve::TracedCurves(f.a, f.b, copy), IntersectionCurve::TracingToleranceError);
    }
}

// The curves of one patch pair, as the model intersection makes them: start points merged when
// closer than the smaller of their tolerances, then the builder that their number and marks call
// for.
IntersectionCurve::Curves PairCurves(SurfacePatch& a, SurfacePatch& b)
{
    SurfacePatch::StartPoints starts;
    for (const StartPoint& p : a.CrossingStartPoints(b)) {
        bool near = false;
        for (const StartPoint& q : starts)
            near = near || (p.Point - q.Point).Length() < std::min(p.Tolerance, q.Tolerance);
        if (!near) starts.Append(p);
    }
    if (starts.Count() < 2) return {};
    if (starts.Count() > 2) return IntersectionCurve::TracedCurves(a, b, starts);
    if (starts[0].SharedEdge) return IntersectionCurve::StraightCurve(a, b, starts);
    if (((starts[0].FlagsA & starts[1].FlagsA) | (starts[0].FlagsB & starts[1].FlagsB)) & 0x07)
        return IntersectionCurve::SharedEdgeCurve(a, b, starts);
    return IntersectionCurve::RefinedCurve(a, b, starts);
}

// A penny of radius 0.7 at height z = 0.45 about (0.5, 0.5), a fan of 16 flat cubic triangles
// with a circular rim, against the cube face x = 1 cut into 4 x 4 cells of two triangles: the
// curves lie on the line x = 1, z = 0.45 and together cover the chord |y - 0.5| <= sqrt(0.49 -
// 0.25) once.
TEST(IntersectCurves, PennyAgainstACubeFaceCoversTheChordOnce)
{
    const double z = 0.45;
    const double radius = 0.7;
    std::vector<std::unique_ptr<SurfacePatch>> penny;
    const int sectors = 16;
    for (int k = 0; k < sectors; ++k) {
        const double phi0 = 2.0 * M_PI * k / sectors;
        const double phi1 = 2.0 * M_PI * (k + 1) / sectors;
        Vec3D nodes[10];
        for (int i = 0; i < 10; ++i) {
            const double u = TestShapes::kNodeThirds[i][0] / 3.0;
            const double v = TestShapes::kNodeThirds[i][1] / 3.0;
            const double r = u + v;
            const double phi = r > 0.0 ? phi0 + (phi1 - phi0) * (u / r) : phi0;
            nodes[i] = Vec3D(0.5 + radius * r * std::cos(phi), 0.5 + radius * r * std::sin(phi), z);
        }
        penny.push_back(std::make_unique<SurfacePatch>(CubicBezSurf(1, nodes, 1), 100 + k));
    }
    std::vector<std::unique_ptr<SurfacePatch>> face;
    const double h = 0.25;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const Vec3D p00(1, i * h, j * h), p10(1, (i + 1) * h, j * h);
            const Vec3D p01(1, i * h, (j + 1) * h), p11(1, (i + 1) * h, (j + 1) * h);
            face.push_back(std::make_unique<SurfacePatch>(FlatTriangle(p01, p00, p10), 1 + 2 * (4 * i + j)));
            face.push_back(std::make_unique<SurfacePatch>(FlatTriangle(p10, p11, p01), 2 + 2 * (4 * i + j)));
        }
    double length = 0.0;
    int count = 0;
    for (auto& f : face)
        for (auto& p : penny)
            for (const IntersectionCurve& c : PairCurves(*f, *p)) {
                ++count;
                length += c.xyz.Length(50);
                for (int i = 0; i <= 10; ++i) {
                    const Vec3D x = c.xyz.Evaluate(i / 10.0);
                    EXPECT_NEAR(x.x, 1.0, 1e-9);
                    EXPECT_NEAR(x.z, z, 1e-9);
                    EXPECT_LE(std::fabs(x.y - 0.5), std::sqrt(radius * radius - 0.25) + 1e-4);
                }
            }
    EXPECT_GT(count, 1);
    EXPECT_NEAR(length, 2.0 * std::sqrt(radius * radius - 0.25), 1e-3);
}

// Start points on A's edges of the flat unit triangle A (x = u, y = v) and the flat B = A
// shifted: position bits name the edges.
StartPoint At(double x, double y, int flagsA, int flagsB)
{
    StartPoint s;
    s.Point = Vec3D(x, y, 0);
    s.ParamA = Coord(x, y);
    s.ParamB = Coord(x + 0.1, y + 0.1);
    s.FlagsA = flagsA;
    s.FlagsB = flagsB;
    s.Tolerance = 1e-9;
    return s;
}

TEST(IntersectCurves, EdgeCurvesFollowThePatchEdges)
{
    SurfacePatch a(GraphTriangle(Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0), Paraboloid), 1);
    SurfacePatch b(FlatTriangle(Vec3D(-0.1, 0.9, 0), Vec3D(-0.1, -0.1, 0), Vec3D(0.9, -0.1, 0)), 2);
    // Two points on A's edge 1 (y = 0): the curve's inner points lie on that edge of the
    // paraboloid, z = x^2 / 2.
    SurfacePatch::StartPoints two;
    two.Append(At(0.2, 0, 0x22, 0));
    two.Append(At(0.8, 0, 0x22, 0));
    two[0].Point.z = Paraboloid(0.2, 0);
    two[1].Point.z = Paraboloid(0.8, 0);
    const IntersectionCurve::Curves shared = IntersectionCurve::SharedEdgeCurve(a, b, two);
    ASSERT_EQ(shared.Count(), 1);
    EXPECT_TRUE(shared[0].boundaryCurve);
    EXPECT_EQ(shared[0].endFlags[0][0], 0x22);
    for (double t : {0.0, 1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0}) {
        const Vec3D x = shared[0].xyz.Evaluate(t);
        EXPECT_NEAR(x.y, 0.0, 1e-12);
        EXPECT_NEAR(x.z, Paraboloid(x.x, 0), 2e-3);
    }
    // A start point at A's corner 2 (1, 0) takes the corner point; B's corner 1 wins over it.
    two[1] = At(0.99, 0, 0x06, 0);
    IntersectionCurve::Curves withCorner = IntersectionCurve::SharedEdgeCurve(a, b, two);
    ASSERT_EQ(withCorner.Count(), 1);
    EXPECT_EQ(withCorner[0].endPoints[1], Vec3D(1, 0, 0.5));
    two[1].FlagsB = 0x03;
    withCorner = IntersectionCurve::SharedEdgeCurve(a, b, two);
    EXPECT_EQ(withCorner[0].endPoints[1], Vec3D(-0.1, -0.1, 0));

    // Overlap mode: three points on A's edge 1 give one curve from the first to the third; a
    // pair of points shared by A's edge 2 and B's edge 2 gives one curve, from A's edge.
    SurfacePatch::StartPoints many;
    many.Append(At(0.1, 0, 0x22, 0));
    many.Append(At(0.5, 0, 0x22, 0));
    many.Append(At(0.9, 0, 0x22, 0));
    many.Append(At(0.7, 0.3, 0x44, 0x44));
    many.Append(At(0.3, 0.7, 0x44, 0x44));
    const IntersectionCurve::Curves edges = IntersectionCurve::PatchEdgeCurves(a, b, many);
    ASSERT_EQ(edges.Count(), 2);
    EXPECT_EQ(edges[0].endPoints[0], many[0].Point);
    EXPECT_EQ(edges[0].endPoints[1], many[2].Point);
    EXPECT_EQ(edges[1].endPoints[0], many[3].Point);
    EXPECT_EQ(edges[1].endPoints[1], many[4].Point);
    EXPECT_EQ(edges[1].endUvA[1], Vec3D(0.3, 0.7, 0));
    EXPECT_EQ(edges[1].endUvB[1], Uv2(many[4].ParamB));
    for (const IntersectionCurve& c : edges) EXPECT_TRUE(c.boundaryCurve);

    // A start point at A's corner 2 lies on edges 1 and 2 and begins a curve along each.
    SurfacePatch::StartPoints corner;
    corner.Append(At(1, 0, 0x06, 0));
    corner.Append(At(0.4, 0, 0x22, 0));
    corner.Append(At(0.5, 0.5, 0x44, 0));
    const IntersectionCurve::Curves fromCorner = IntersectionCurve::PatchEdgeCurves(a, b, corner);
    ASSERT_EQ(fromCorner.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(fromCorner[i].endPoints[0], Vec3D(1, 0, 0.5));  // the corner's own point
        EXPECT_EQ(fromCorner[i].endPoints[1], corner[i + 1].Point);
        EXPECT_EQ(fromCorner[i].endFlags[0][0], 0x06);
    }

    // Straight: the segment between the two points, in space and in both parameter planes.
    const IntersectionCurve::Curves straight = IntersectionCurve::StraightCurve(a, b, two);
    ASSERT_EQ(straight.Count(), 1);
    EXPECT_TRUE(straight[0].xyz.IsStraight());
    EXPECT_FALSE(straight[0].boundaryCurve);
    EXPECT_EQ(straight[0].endFlags[1][1], 0);
    EXPECT_EQ(straight[0].uvB.Evaluate(0.5), (Uv2(two[0].ParamB) + Uv2(two[1].ParamB)) * 0.5);

    // Two start points at one place carry no curve: nothing is built, nothing thrown.
    SurfacePatch::StartPoints same;
    same.Append(At(0.5, 0, 0x22, 0));
    same.Append(At(0.5, 0, 0x22, 0));
    EXPECT_EQ(IntersectionCurve::StraightCurve(a, b, same).Count(), 0);
    EXPECT_EQ(IntersectionCurve::SharedEdgeCurve(a, b, same).Count(), 0);
    EXPECT_EQ(IntersectionCurve::PatchEdgeCurves(a, b, same).Count(), 0);
}

}  // namespace
}  // namespace Msh3D
