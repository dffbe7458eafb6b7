#include "msh3d/triangulate/fix_overlap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ktools/geometry/bez_from_normals.hpp"

namespace Msh3D {
namespace {

using KTools::CubicBezCurve;
using KTools::List;
using KTools::UTriple;
using KTools::Vec2D;
using KTools::Vec3D;

// The flat patch S(u, v) = (u, v, 0).
KTools::CubicBezSurf FlatPatch()
{
    const double t = 1.0 / 3.0;
    const Vec3D points[10] = {{0, 1, 0}, {0, 2 * t, 0}, {t, 2 * t, 0}, {0, t, 0}, {t, t, 0},
                              {2 * t, t, 0}, {0, 0, 0}, {t, 0, 0}, {2 * t, 0, 0}, {1, 0, 0}};
    return KTools::CubicBezSurf(1, points, 0);
}

CubicBezCurve Straight(const Vec3D& a, const Vec3D& b)
{
    const Vec3D p[4] = {a, a + (b - a) * (1.0 / 3.0), a + (b - a) * (2.0 / 3.0), b};
    return CubicBezCurve(p, 0);
}

double AngleBetween(const Vec3D& a, const Vec3D& b)
{
    const Vec3D x = a.Normalized();
    const Vec3D y = b.Normalized();
    return std::atan2(x.Cross(y).Length(), x.Dot(y));
}

// A square 0 (0,0), 1 (0.5,0), 2 (0.5,0.5), 3 (0,0.5) split along 0-2, with the first leg of
// boundary edge 0-1 swung past the diagonal, so that triangle (0, 1, 2) folds at corner 0.
struct FoldedSquare {
    List<Vec3D> positions = {Vec3D(0, 0, 0), Vec3D(0.5, 0, 0), Vec3D(0.5, 0.5, 0), Vec3D(0, 0.5, 0)};
    List<Vec2D> params = {Vec2D(0, 0), Vec2D(0.5, 0), Vec2D(0.5, 0.5), Vec2D(0, 0.5)};
    List<UTriple<int>> triangles = {UTriple<int>{0, 1, 2}, UTriple<int>{0, 2, 3}};
    List<CubicBezCurve> boundary;

    explicit FoldedSquare(bool folded)
    {
        for (int i = 0; i < 4; ++i) boundary.Append(Straight(positions[i], positions[(i + 1) % 4]));
        if (folded) boundary[0].P[1] = Vec3D(0.1, 0.15, 0);  // leg at 56 degrees, diagonal at 45
    }
};

TEST(FixOverlap, NothingFoldedChangesNothing)
{
    FoldedSquare square(false);
    FixOverlap fix(square.boundary, square.params, square.positions, square.triangles, FlatPatch());
    EXPECT_EQ(fix.FindOverlaps(square.triangles).Count(), 0);
    EXPECT_FALSE(fix.IsFolded(square.triangles));
    FixOverlap::Result result;
    fix.Fix(result, square.triangles);
    EXPECT_EQ(result.Count(), 0);
    // The closing edge 3 -> 0 is stored from position 0.
    EXPECT_EQ(fix.curves.Find(FixOverlap::EdgeKey(0, 3))->P[0], Vec3D(0, 0, 0));
}

TEST(FixOverlap, FoldedCornerTurnsTheInnerLegPastTheBoundaryLeg)
{
    FoldedSquare square(true);
    FixOverlap fix(square.boundary, square.params, square.positions, square.triangles, FlatPatch());
    const List<FixOverlap::Overlap> overlaps = fix.FindOverlaps(square.triangles);
    ASSERT_EQ(overlaps.Count(), 1);
    EXPECT_EQ(overlaps[0].triangle, 0);
    EXPECT_EQ(overlaps[0].corner, 0);
    EXPECT_FALSE(overlaps[0].inBoundary);  // 2 -> 0 is the inner diagonal
    EXPECT_TRUE(overlaps[0].outBoundary);  // 0 -> 1 runs along the loop
    EXPECT_TRUE(fix.IsFolded(square.triangles));

    const CubicBezCurve diagonalBefore = *fix.curves.Find(FixOverlap::EdgeKey(0, 2));
    const CubicBezCurve boundaryBefore = *fix.curves.Find(FixOverlap::EdgeKey(0, 1));
    FixOverlap::Result result;
    fix.Fix(result, square.triangles);
    EXPECT_FALSE(fix.IsFolded(square.triangles));

    // The boundary edge is untouched; the inner diagonal's first leg keeps its length and lies
    // 0.03 rad past the boundary leg (first attempt).
    EXPECT_EQ(*fix.curves.Find(FixOverlap::EdgeKey(0, 1)), boundaryBefore);
    const CubicBezCurve& diagonal = *fix.curves.Find(FixOverlap::EdgeKey(0, 2));
    const Vec3D legBefore = diagonalBefore.P[1] - diagonalBefore.P[0];
    const Vec3D legAfter = diagonal.P[1] - diagonal.P[0];
    const Vec3D boundaryLeg = boundaryBefore.P[1] - boundaryBefore.P[0];
    EXPECT_NEAR(legAfter.Length(), legBefore.Length(), 1e-15);
    EXPECT_NEAR(AngleBetween(legAfter, boundaryLeg), 0.03, 1e-12);
    EXPECT_NEAR(AngleBetween(legAfter, legBefore),
                AngleBetween(legBefore, boundaryLeg) + 0.03, 1e-12);
    EXPECT_EQ(diagonal.P[3], diagonalBefore.P[3]);

    // Thirds of every edge, from the smaller position; the closing edge's measured from 0.
    EXPECT_EQ(result.Count(), 5);
    const auto* closing = result.Find(FixOverlap::EdgeKey(0, 3));
    ASSERT_NE(closing, nullptr);
    EXPECT_NEAR((closing->first - Vec3D(0, 0.5 / 3, 0)).Length(), 0.0, 1e-15);
}

// The paraboloid z = (x^2 + y^2) / 4 over the plane: a quadratic surface, so every chord of its
// parameter plane maps to a quadratic curve, which the cubic through four of its points is exactly.
Vec3D Paraboloid(const Vec2D& q) { return Vec3D(q.x, q.y, 0.25 * (q.x * q.x + q.y * q.y)); }

// One triangle of a face on the paraboloid, its sides the exact images of its parameter chords,
// filled in by hand as an owner of the repair may do.
FixOverlap ParaboloidTriangle(const Vec2D (&corners)[3])
{
    FixOverlap fix;
    fix.boundaryCount = 3;
    for (int k = 0; k < 3; ++k) fix.positions.Append(Paraboloid(corners[k]));
    for (int k = 0; k < 3; ++k) {
        const int a = k;
        const int b = (k + 1) % 3;
        const Vec2D& p = corners[std::min(a, b)];
        const Vec2D& q = corners[std::max(a, b)];
        const Vec3D through[4] = {Paraboloid(p), Paraboloid(p + (q - p) * (1.0 / 3.0)),
                                  Paraboloid(p + (q - p) * (2.0 / 3.0)), Paraboloid(q)};
        fix.curves.Insert(FixOverlap::EdgeKey(a, b), CubicBezCurve(through, 1));
    }
    return fix;
}

double NetDistortion(const FixOverlap& fix, const UTriple<int>& t)
{
    KTools::CubicBezBoundary net;
    const int v[3] = {t.first, t.second, t.third};
    for (int k = 0; k < 3; ++k) {
        const CubicBezCurve side = fix.CurveFrom(v[k], v[(k + 1) % 3]);
        net.Corner(k) = side.P[0];
        net.EdgePoint(k, 0) = side.Evaluate(1.0 / 3.0);
        net.EdgePoint(k, 1) = side.Evaluate(2.0 / 3.0);
    }
    return net.Distortion();
}

TEST(FixOverlap, WellShapedCurvedNetIsFittedByTheCentreRule)
{
    // Corner 0 of the patch sits at (u, v) = (0, 1), corner 1 at (0, 0), corner 2 at (1, 0), so
    // the patch at (u, v) must be the paraboloid at v q0 + (1 - u - v) q1 + u q2.
    struct Case {
        const char* name;
        Vec2D corners[3];
    };
    const Case cases[] = {
        {"equilateral", {Vec2D(0, 0), Vec2D(1, 0), Vec2D(0.5, std::sqrt(3.0) / 2)}},
        {"right isosceles off centre", {Vec2D(0.5, -0.2), Vec2D(1.5, -0.2), Vec2D(0.5, 0.8)}},
        {"obtuse, 120 degrees", {Vec2D(-1, 0), Vec2D(1, 0), Vec2D(0, 1 / std::sqrt(3.0))}},
        {"small and far out", {Vec2D(2, 1), Vec2D(2.3, 1.05), Vec2D(2.1, 1.25)}},
    };
    const UTriple<int> triangle{0, 1, 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FixOverlap fix = ParaboloidTriangle(c.corners);
        ASSERT_LE(NetDistortion(fix, triangle), 25.0);
        const KTools::CubicBezSurf patch = fix.NetPatch(triangle);
        for (const Vec2D uv : {Vec2D(1.0 / 3, 1.0 / 3), Vec2D(0.2, 0.5), Vec2D(0.6, 0.1), Vec2D(0.05, 0.05)}) {
            const Vec2D q =
                c.corners[0] * uv.y + c.corners[1] * (1.0 - uv.x - uv.y) + c.corners[2] * uv.x;
            const Vec3D expected = Paraboloid(q);
            const Vec3D got = patch.Evaluate(uv.x, uv.y);
            EXPECT_NEAR(got.x, expected.x, 1e-12);
            EXPECT_NEAR(got.y, expected.y, 1e-12);
            EXPECT_NEAR(got.z, expected.z, 1e-12);
        }
        EXPECT_EQ(patch.Flags(), 0);
        EXPECT_FALSE(fix.IsFolded(List<UTriple<int>>{triangle}));
    }
}

TEST(FixOverlap, DistortedCurvedNetIsFittedFromItsEdgeCurves)
{
    // A thin triangle on the paraboloid with an apex angle of about 170 degrees: the corner
    // legs at its ends are nearly parallel, far beyond the distortion limit. The fit for such
    // nets marks its longest edge (edge 0, from corner 0 to corner 1) as that of an obtuse
    // triangle: flags exactly 0x48; the centre rule sets no flag.
    const Vec2D corners[3] = {Vec2D(0, 0), Vec2D(1, 0), Vec2D(0.5, 0.04)};
    const UTriple<int> triangle{0, 1, 2};
    const FixOverlap fix = ParaboloidTriangle(corners);
    ASSERT_GT(NetDistortion(fix, triangle), 25.0);
    const KTools::CubicBezSurf patch = fix.NetPatch(triangle);
    EXPECT_EQ(patch.Flags(), 0x48);
    // Its boundary is the triangle's own sides: the paraboloid along the three chords.
    const Vec2D q[3] = {corners[0], corners[1], corners[2]};
    for (const double t : {0.0, 0.25, 0.5, 0.8, 1.0}) {
        const Vec3D side0 = patch.Evaluate(0.0, 1.0 - t);  // corner 0 -> corner 1
        const Vec3D side1 = patch.Evaluate(t, 0.0);        // corner 1 -> corner 2
        const Vec3D side2 = patch.Evaluate(1.0 - t, t);    // corner 2 -> corner 0
        const Vec3D e0 = Paraboloid(q[0] + (q[1] - q[0]) * t);
        const Vec3D e1 = Paraboloid(q[1] + (q[2] - q[1]) * t);
        const Vec3D e2 = Paraboloid(q[2] + (q[0] - q[2]) * t);
        EXPECT_LT((side0 - e0).Length(), 1e-12);
        EXPECT_LT((side1 - e1).Length(), 1e-12);
        EXPECT_LT((side2 - e2).Length(), 1e-12);
    }
    // The paraboloid is not folded anywhere: its upward normal and the fitted one agree.
    EXPECT_FALSE(fix.IsFolded(List<UTriple<int>>{triangle}));
}

TEST(FixOverlap, RotateAboutAxisIsRightHanded)
{
    const Vec3D turned = FixOverlap::RotateAboutAxis(Vec3D(1, 0, 0), Vec3D(0, 0, 1), M_PI / 2);
    EXPECT_NEAR(turned.x, 0.0, 1e-15);
    EXPECT_NEAR(turned.y, 1.0, 1e-15);
    EXPECT_NEAR(turned.z, 0.0, 1e-15);
}

}  // namespace
}  // namespace Msh3D
