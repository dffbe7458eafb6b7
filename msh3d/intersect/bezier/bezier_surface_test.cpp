// Bezier triangle pieces: exact subdivision against the parent at the mapped parameters, the
// Newton iterations against points built on the triangle, and the line-along-edge hits of a
// flat net whose answer is known by hand.
#include "msh3d/intersect/bezier/bezier_surface.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace Msh3D {
namespace {

using KTools::CubicBezSurf;
using KTools::List;
using KTools::Vec3D;

constexpr double kStepTol = 2.22044604925e-15;

// A curved cubic triangle over the unit right triangle: z = a smooth cubic of (x, y).
CubicBezSurf CurvedPatch()
{
    static const int thirds[10][2] = {{0, 3}, {0, 2}, {1, 2}, {0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}};
    Vec3D nodes[10];
    for (int k = 0; k < 10; ++k) {
        const double x = thirds[k][0] / 3.0;
        const double y = thirds[k][1] / 3.0;
        nodes[k] = Vec3D(x + 0.1 * y * y, y, 0.3 * x * x * y - 0.2 * y * y * y + 0.4 * x * y + 0.1 * x);
    }
    return CubicBezSurf(1, nodes, 1);
}

CubicBezSurf FlatPatch()
{
    static const int thirds[10][2] = {{0, 3}, {0, 2}, {1, 2}, {0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}};
    Vec3D ctrl[10];
    for (int k = 0; k < 10; ++k) ctrl[k] = Vec3D(thirds[k][0] / 3.0, thirds[k][1] / 3.0, 0.0);
    return CubicBezSurf(1, ctrl, 0);
}

double NetSize(const CubicBezSurf& s)
{
    double size = 0.0;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) size = std::max(size, (s.ControlPoint(i) - s.ControlPoint(j)).Length());
    return size;
}

// Parameter in the undivided triangle of the point (a, b) of a piece with the given corners.
SurfParCrd Map(const SurfParCrd c[3], double a, double b)
{
    SurfParCrd p;
    p.u = c[2].u * a + c[0].u * b + c[1].u * (1.0 - a - b);
    p.v = c[2].v * a + c[0].v * b + c[1].v * (1.0 - a - b);
    p.w = 1.0 - p.u - p.v;
    return p;
}

void ExpectReproduces(const CubicBezSurf& piece, const SurfParCrd c[3], const CubicBezSurf& parent)
{
    const double size = NetSize(parent);
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; i + j <= 8; ++j) {
            const SurfParCrd p = Map(c, i / 8.0, j / 8.0);
            EXPECT_LE((piece.Evaluate(i / 8.0, j / 8.0) - parent.Evaluate(p.u, p.v)).Length(), 1e-14 * size);
        }
}

TEST(BezierSurface, SplitAndSubTriangleReproduceTheParent)
{
    const CubicBezSurf root = CurvedPatch();
    List<BezierSurface::StackItem> stack;
    stack.Append(BezierSurface::Root(root));
    stack[0].driverData[2] = 7.5;
    int counter = 1;
    BezierSurface::SplitTop(stack, counter);
    ASSERT_EQ(stack.Count(), 4);
    EXPECT_EQ(counter, 5);
    EXPECT_TRUE(stack[-1].centralFlag);
    // Central child on top, corners (m12, m02, m01).
    EXPECT_EQ(stack[-1].corners[0], (SurfParCrd{0.5, 0.0, 0.5}));
    EXPECT_EQ(stack[-1].corners[1], (SurfParCrd{0.5, 0.5, 0.0}));
    EXPECT_EQ(stack[-1].corners[2], (SurfParCrd{0.0, 0.5, 0.5}));
    double area = 0.0;
    for (int k = 0; k < 4; ++k) {
        const BezierSurface::StackItem& child = stack[k];
        EXPECT_EQ(child.centralFlag, k == 3);
        EXPECT_EQ(child.id, 1 + k);
        EXPECT_EQ(child.driverData[2], 7.5);
        const SurfParCrd* c = child.corners;
        area += std::fabs((c[1].u - c[0].u) * (c[2].v - c[0].v) - (c[2].u - c[0].u) * (c[1].v - c[0].v)) / 2;
        ExpectReproduces(child.patch, c, root);
    }
    EXPECT_DOUBLE_EQ(area, 0.5);  // the children tile the parameter triangle
    // A second level below the central child, and an arbitrary sub-triangle.
    BezierSurface::SplitTop(stack, counter);
    for (int k = 3; k < 7; ++k) ExpectReproduces(stack[k].patch, stack[k].corners, root);
    const SurfParCrd sub[3] = {{0.1, 0.7, 0.2}, {0.2, 0.1, 0.7}, {0.6, 0.3, 0.1}};
    ExpectReproduces(BezierSurface::SubTriangle(root, sub), sub, root);
}

TEST(BezierSurface, BoundingBoxIsPaddedInTheFlatDirection)
{
    const CubicBezSurf flat = FlatPatch();
    Vec3D pts[10];
    for (int k = 0; k < 10; ++k) pts[k] = flat.ControlPoint(k);
    const KTools::UPair<Vec3D> box = BezierSurface::BoundingBox(pts);
    const double pad = 0.01 * std::sqrt(2.0);
    EXPECT_DOUBLE_EQ(box.first.z, -pad);
    EXPECT_DOUBLE_EQ(box.second.z, pad);
    EXPECT_DOUBLE_EQ(box.second.x, 1.0 + pad);
}

TEST(BezierSurface, ProjectPointFindsTheFootOfANormalOffset)
{
    const CubicBezSurf s = CurvedPatch();
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> r(0.15, 0.4);
    for (int trial = 0; trial < 10; ++trial) {
        const double u = r(rng);
        const double v = r(rng);
        const Vec3D n = s.Normal(u, v).Normalized();
        const Vec3D p = s.Evaluate(u, v) + n * 0.02;  // foot is (u, v) by construction
        const BezierSurface::Projection foot =
            BezierSurface::ProjectPoint(s, p, SurfParCrd{0.3, 0.3, 0.4}, 1e-13, kStepTol);
        EXPECT_NEAR(foot.par.u, u, 1e-10);
        EXPECT_NEAR(foot.par.v, v, 1e-10);
        EXPECT_NEAR(foot.par.w, 1.0 - u - v, 1e-10);
    }
    // A point on the triangle: returned at once with the start parameters.
    const SurfParCrd start{0.2, 0.3, 0.5};
    const BezierSurface::Projection on = BezierSurface::ProjectPoint(s, s.Evaluate(0.2, 0.3), start, 1e-12, kStepTol);
    EXPECT_EQ(on.par, start);
}

TEST(BezierSurface, CurveAndLineHitsReachTheBuiltCrossing)
{
    const CubicBezSurf s = CurvedPatch();
    const double u0 = 0.3;
    const double v0 = 0.25;
    const Vec3D x = s.Evaluate(u0, v0);
    const Vec3D dir = s.Normal(u0, v0).Normalized() + Vec3D(0.2, -0.1, 0.0);
    // A straight curve through x at t = 0.5 and a slightly bent one.
    const Vec3D line[4] = {x - dir, x - dir * (1.0 / 3.0), x + dir * (1.0 / 3.0), x + dir};
    const BezierCurve c(line, false);
    const BezierSurface::CurveHit fixed =
        BezierSurface::RefineCurveHitFixed(c, s, 0.4, SurfParCrd{0.35, 0.2, 0.45}, 1e-13, kStepTol);
    EXPECT_NEAR(fixed.u, u0, 1e-11);
    EXPECT_NEAR(fixed.v, v0, 1e-11);
    EXPECT_NEAR(fixed.t, 0.5, 1e-11);
    const BezierSurface::CurveHit closest =
        BezierSurface::RefineCurveHit(c, s, 0.5, SurfParCrd{0.35, 0.2, 0.45}, 1e-13, kStepTol);
    EXPECT_NEAR(closest.u, u0, 1e-9);
    EXPECT_NEAR(closest.v, v0, 1e-9);
    EXPECT_NEAR(closest.t, 0.5, 1e-9);
    const SurfHit hit = BezierSurface::RefineLineHit(x - dir * 2.0, dir, s, 1.5, SurfParCrd{0.35, 0.2, 0.45}, kStepTol);
    EXPECT_NEAR(hit.second.u, u0, 1e-11);
    EXPECT_NEAR(hit.second.v, v0, 1e-11);
    EXPECT_NEAR(hit.third, 2.0, 1e-11);
    EXPECT_NEAR((hit.first - x).Length(), 0.0, 1e-11);

    // A curve lying in a flat triangle's plane: the Jacobian is singular at once.
    const CubicBezSurf flat = FlatPatch();
    const Vec3D inPlane[4] = {{0, 0.2, 0}, {0.3, 0.2, 0}, {0.6, 0.2, 0}, {0.9, 0.2, 0}};
    const SurfParCrd start{0.1, 0.1, 0.8};
    const BezierSurface::CurveHit tangent =
        BezierSurface::RefineCurveHitFixed(BezierCurve(inPlane, false), flat, 0.5, start, 1e-12, kStepTol);
    EXPECT_EQ(tangent.u, start.u);
    EXPECT_EQ(tangent.v, start.v);
    EXPECT_EQ(tangent.t, 0.5);
}

TEST(BezierSurface, EdgeAlongTheSegmentLineGivesTheOverlapEnds)
{
    const CubicBezSurf flat = FlatPatch();
    Vec3D ctrl[10];
    double offsets[10][2];
    for (int k = 0; k < 10; ++k) {
        ctrl[k] = flat.ControlPoint(k);
        offsets[k][0] = ctrl[k].y;  // offsets from the line y = z = 0
        offsets[k][1] = ctrl[k].z;
    }
    const Vec3D seg[2] = {{0.25, 0, 0}, {2, 0, 0}};
    List<SurfHit> out;
    BezierSurface::EdgeMeetsSegment(flat, 1, offsets, ctrl, seg, flat, 1e-9, 1e-9, out);
    ASSERT_EQ(out.Count(), 2);
    EXPECT_NEAR(out[0].second.u, 0.25, 1e-15);
    EXPECT_EQ(out[0].second.v, 0.0);
    EXPECT_NEAR(out[0].third, 0.0, 1e-15);
    EXPECT_EQ(out[1].second, (SurfParCrd{1.0, 0.0, 0.0}));
    EXPECT_NEAR(out[1].third, 0.75 / 1.75, 1e-15);
    // Edge 0 does not lie along the line.
    out.Clear();
    BezierSurface::EdgeMeetsSegment(flat, 0, offsets, ctrl, seg, flat, 1e-9, 1e-9, out);
    EXPECT_EQ(out.Count(), 0);
    // A curved edge with both corners on the line: only the corners within the segment.
    Vec3D bent[10];
    for (int k = 0; k < 10; ++k) bent[k] = ctrl[k];
    bent[7].z = 0.1;
    bent[8].z = 0.1;
    const CubicBezSurf curved(1, bent, 0);
    double bentOffsets[10][2];
    for (int k = 0; k < 10; ++k) {
        bentOffsets[k][0] = bent[k].y;
        bentOffsets[k][1] = bent[k].z;
    }
    out.Clear();
    BezierSurface::EdgeMeetsSegment(curved, 1, bentOffsets, bent, seg, curved, 1e-9, 1e-9, out);
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(out[0].first, bent[9]);
    EXPECT_NEAR(out[0].second.u, 1.0, 1e-9);
    EXPECT_NEAR(out[0].third, 0.75 / 1.75, 1e-15);
}

}  // namespace
}  // namespace Msh3D
