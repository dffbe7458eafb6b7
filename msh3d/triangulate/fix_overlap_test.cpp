#include "msh3d/triangulate/fix_overlap.hpp"

#include <gtest/gtest.h>

#include <cmath>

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

TEST(FixOverlap, RotateAboutAxisIsRightHanded)
{
    const Vec3D turned = FixOverlap::RotateAboutAxis(Vec3D(1, 0, 0), Vec3D(0, 0, 1), M_PI / 2);
    EXPECT_NEAR(turned.x, 0.0, 1e-15);
    EXPECT_NEAR(turned.y, 1.0, 1e-15);
    EXPECT_NEAR(turned.z, 0.0, 1e-15);
}

}  // namespace
}  // namespace Msh3D
