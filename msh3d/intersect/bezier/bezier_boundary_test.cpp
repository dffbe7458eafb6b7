// Boundary frames on a flat right triangle, where the distance from the triangle in each
// corner and edge region is known in closed form, and on a curved triangle's interior.
#include "msh3d/intersect/bezier/bezier_boundary.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace Msh3D {
namespace {

using KTools::CubicBezSurf;
using KTools::Vec3D;

constexpr int kThirds[10][2] = {{0, 3}, {0, 2}, {1, 2}, {0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}};

// The triangle (0,1,0) (0,0,0) (1,0,0) in z = 0; corner 6 at the origin has the right angle.
CubicBezSurf FlatPatch()
{
    Vec3D ctrl[10];
    for (int k = 0; k < 10; ++k) ctrl[k] = Vec3D(kThirds[k][0] / 3.0, kThirds[k][1] / 3.0, 0.0);
    return CubicBezSurf(1, ctrl, 0);
}

TEST(BezierBoundary, FlatTriangleDistancesInEachRegion)
{
    const CubicBezSurf s = FlatPatch();
    const BezierBoundary frame(s);
    // Side directions lie in the plane and are perpendicular to their edge.
    for (int d = 0; d < 3; ++d)
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(frame.sideCurve[d][k].z, 0.0, 1e-15);
            EXPECT_NEAR(frame.sideCurve[d][k].Dot(frame.edgeCurve[d][3] - frame.edgeCurve[d][0]), 0.0, 1e-15);
        }
    EXPECT_NEAR(frame.MaxTangentAlignment(Vec3D(0, 0, 1)), 1.0, 1e-15);
    const double tol = 1e-12;
    struct Case {
        Vec3D p;
        Vec3D foot;  // in-plane projection
        double distance;
    };
    const double r2 = std::sqrt(2.0);
    const Case cases[] = {
        {{0.2, 0.3, 0.5}, {0.2, 0.3, 0}, 0.0},                              // over the triangle
        {{-0.3, -0.4, 0.7}, {-0.3, -0.4, 0}, 0.5},                         // corner 6
        {{1.5, -0.2, 0.3}, {1.5, -0.2, 0}, std::sqrt(0.25 + 0.04)},        // corner 9, outside both edges
        {{-0.2, 1.5, -0.3}, {-0.2, 1.5, 0}, std::sqrt(0.04 + 0.25)},       // corner 0, outside both edges
        {{-0.5, 0.4, 0.2}, {-0.5, 0.4, 0}, 0.5},                           // edge 0
        {{0.3, -0.2, 0.1}, {0.3, -0.2, 0}, 0.2},                           // edge 1
        {{0.6, 0.6, -0.3}, {0.6, 0.6, 0}, 0.2 / r2},                       // edge 2
        {{0.05, 0.5, 0.3}, {0.05, 0.5, 0}, 0.0},                           // near edge 0, inside
    };
    for (const Case& c : cases) {
        const BezierBoundary::Closest r = frame.ClosestBoundaryPoint(c.p, tol);
        EXPECT_NEAR((r.point - c.foot).Length(), 0.0, 1e-10) << c.p;
        EXPECT_NEAR(r.distance, c.distance, 1e-10) << c.p;
        EXPECT_NEAR(std::fabs(r.direction.z), 1.0, 1e-12) << c.p;
    }
}

TEST(BezierBoundary, CurvedTriangleInteriorPointHasZeroDistanceAndTheNormal)
{
    Vec3D nodes[10];
    for (int k = 0; k < 10; ++k) {
        const double x = kThirds[k][0] / 3.0;
        const double y = kThirds[k][1] / 3.0;
        nodes[k] = Vec3D(x, y, 0.3 * x * y + 0.2 * x * x - 0.1 * y * y * y);
    }
    const CubicBezSurf s(1, nodes, 1);
    const BezierBoundary frame(s);
    const double u = 0.3;
    const double v = 0.35;
    const Vec3D n = s.Normal(u, v).Normalized();
    const BezierBoundary::Closest r = frame.ClosestBoundaryPoint(s.Evaluate(u, v) + n * 0.01, 1e-12);
    EXPECT_EQ(r.distance, 0.0);
    EXPECT_NEAR((r.point - s.Evaluate(u, v)).Length(), 0.0, 1e-10);
    EXPECT_NEAR((r.direction - n).Length(), 0.0, 1e-10);
}

TEST(EdgeFrame, StraightCurveOnAFlatSurface)
{
    const Vec3D pts[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    const BezierCurve c(pts, false);
    const Vec3D n(0, 0, 1);
    const EdgeFrame f(c, n, n, n, n);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(f.side0.Distance(pts[k]), 0.0, 1e-15);
        EXPECT_NEAR(f.side1.Distance(pts[k]), 0.0, 1e-15);
        EXPECT_EQ(f.normalCurve.ctrl[k], n);
    }
    EXPECT_NEAR(std::fabs(f.side0.normal.y), 1.0, 1e-15);
    // Caps perpendicular to the curve: back from the start, on beyond the end.
    EXPECT_NEAR(f.cap0.normal.x, -1.0, 1e-15);
    EXPECT_NEAR(f.cap0.Distance(Vec3D(-1, 0, 0)), 1.0, 1e-15);
    EXPECT_NEAR(f.cap1.normal.x, 1.0, 1e-15);
    EXPECT_NEAR(f.cap1.Distance(Vec3D(4, 0, 0)), 1.0, 1e-15);
}

}  // namespace
}  // namespace Msh3D
