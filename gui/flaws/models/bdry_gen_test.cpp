// The boundary generators and the preview outline counts against the closed forms of their shapes.
#include "gui/flaws/models/bdry_gen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using KTools::List;
using KTools::Vec2D;
using KTools::Vec3D;

constexpr double kPi = 3.14159265358979323846;

TEST(BdryGen, EllipsePreviewCountsFollowTheAspectRatioAndTheLevel)
{
    struct Case {
        double a, b;
        int level, points;
    };
    // 50 per step: ratio 10 is the fourth step, ratio 3 the second; the level multiplies.
    const Case cases[] = {{10.0, 1.0, 1, 200}, {3.0, 1.0, 1, 100}, {10.0, 1.0, 2, 400},
                          {3.0, 1.0, 2, 200},  {1.0, 1.0, 1, 50},  {1.0, 5.0, 1, 150}};
    for (const Case& c : cases) {
        int count = -1;
        List<Vec3D> outline;
        BdryOutline::Ellipse(c.a, c.b, c.level, count, outline);
        ASSERT_EQ(outline.Count(), c.points) << c.a << " " << c.b << " level " << c.level;
        EXPECT_EQ(count * c.level, c.points);
        for (int i = 0; i < outline.Count(); ++i) {
            const Vec3D& p = outline[i];
            EXPECT_NEAR(p.x * p.x / (c.a * c.a) + p.y * p.y / (c.b * c.b), 1.0, 1e-12) << i;
            EXPECT_EQ(p.z, 0.0);
        }
        // No repeated closing point: the last differs from the first by one step of the angle.
        const double t = 2.0 * kPi * (c.points - 1) / c.points;
        EXPECT_NEAR(outline[-1].x, c.a * std::cos(t), 1e-12);
        EXPECT_NEAR(outline[-1].y, c.b * std::sin(t), 1e-12);
    }
}

TEST(BdryGen, AspectStepsAtTheirThresholdsEitherWayRound)
{
    EXPECT_EQ(BdryOutline::AspectStep(1.99, 1.0), 1);
    EXPECT_EQ(BdryOutline::AspectStep(2.0, 1.0), 2);
    EXPECT_EQ(BdryOutline::AspectStep(1.0, 2.0), 2);
    EXPECT_EQ(BdryOutline::AspectStep(4.99, 1.0), 2);
    EXPECT_EQ(BdryOutline::AspectStep(1.0, 5.0), 3);
    EXPECT_EQ(BdryOutline::AspectStep(9.99, 1.0), 3);
    EXPECT_EQ(BdryOutline::AspectStep(0.1, 1.0), 4);
    // The ring takes the larger step of its two ellipses.
    EXPECT_EQ(BdryOutline::RingBaseCount(2.0, 1.9, 1.0, 0.1, 50), 200);
    EXPECT_EQ(BdryOutline::RingBaseCount(6.0, 1.0, 1.0, 0.5, 50), 150);
}

TEST(BdryGen, EllipseGeneratorClosesAtTwoPi)
{
    EllipseBdryGen gen;
    gen.n = 8;
    gen.a = 2.0;
    gen.b = 1.0;
    BdryPolylines out;
    out.AppendDefault();  // emptied by Generate
    out.AppendDefault();
    gen.Generate(out, 3);
    ASSERT_EQ(out.Count(), 1);
    ASSERT_EQ(out[0].Count(), 25);
    EXPECT_NEAR(out[0][0].x, 2.0, 1e-15);
    EXPECT_NEAR(out[0][-1].x, 2.0, 1e-12);
    EXPECT_NEAR(out[0][-1].y, 0.0, 1e-12);
    EXPECT_NEAR(out[0][6].x, 0.0, 1e-12);  // t = pi/2
    EXPECT_NEAR(out[0][6].y, 1.0, 1e-12);
}

TEST(BdryGen, CurvedEllipseLiesOnTheBentEllipse)
{
    // Arc length along the circle of radius r about (0, -r) and radial distance from it recover
    // (a sin t, b cos t): s / a and (rho - r) / b lie on the unit circle.
    const double a = 3.0, b = 1.0, r = 5.0;
    CEllipseBdryGen gen;
    gen.n = 96;
    gen.a = a;
    gen.b = b;
    gen.r = r;
    BdryPolylines out;
    gen.Generate(out, 1);
    ASSERT_EQ(out[0].Count(), 97);
    EXPECT_NEAR(out[0][0].x, 0.0, 1e-15);
    EXPECT_NEAR(out[0][0].y, b, 1e-15);
    for (int i = 0; i < out[0].Count(); ++i) {
        const Vec2D& p = out[0][i];
        const double rho = std::hypot(p.x, p.y + r);
        const double s = r * std::atan2(-p.x, p.y + r);
        EXPECT_NEAR(s * s / (a * a) + (rho - r) * (rho - r) / (b * b), 1.0, 1e-12) << i;
    }
    int count = 0;
    List<Vec3D> outline;
    BdryOutline::CurvedEllipse(a, b, r, 2, count, outline);
    EXPECT_EQ(count, 96);  // 48 at ratio 3
    EXPECT_EQ(outline.Count(), 192);
}

TEST(BdryGen, PseudoEllipseIsAStadium)
{
    struct Case {
        double a, r;
        int generated;
    };
    // Counts 10 + (c1 + 1) + 9 + (c3 + 1): c1 = c3 = 10, 20 (a/r >= 10) or 40 (a/r >= 20).
    const Case cases[] = {{10.0, 1.0, 61}, {20.0, 1.0, 101}, {5.0, 1.0, 41}};
    for (const Case& c : cases) {
        ELongBdryGen gen;
        gen.a = c.a;
        gen.r = c.r;
        BdryPolylines out;
        gen.Generate(out, 1);
        const List<Vec2D>& line = out[0];
        ASSERT_EQ(line.Count(), c.generated) << c.a;
        EXPECT_NEAR(line[-1].x, line[0].x, 1e-12);
        EXPECT_NEAR(line[-1].y, line[0].y, 1e-12);
        // Every point at distance r from the segment between the end centres (+-e, 0).
        const double e = c.a / 2.0 - c.r;
        for (int i = 0; i < line.Count(); ++i) {
            const double cx = std::clamp(line[i].x, -e, e);
            EXPECT_NEAR(std::hypot(line[i].x - cx, line[i].y), c.r, 1e-12) << i;
        }
        int count = 0;
        List<Vec3D> outline;
        BdryOutline::ELong(c.a, c.r, count, outline);
        EXPECT_EQ(count, c.generated - 1);
        EXPECT_EQ(outline.Count(), c.generated - 1);
    }
    // Twice the points at level 2: 20 + 41 + 19 + 41.
    ELongBdryGen gen;
    gen.a = 10.0;
    gen.r = 1.0;
    BdryPolylines out;
    EXPECT_EQ(gen.Generate(out, 2)[0].Count(), 121);
}

TEST(BdryGen, LongShallowRectangleWithRoundedUpperCorners)
{
    const double a = 10.0, b = 3.0, r = 0.5;
    LongBdryGen gen;
    gen.a = a;
    gen.b = b;
    gen.r = r;
    BdryPolylines out;
    gen.Generate(out, 1);
    const List<Vec2D>& line = out[0];
    ASSERT_EQ(line.Count(), 99);  // 5 + 4 + 41 + 4 + 4 + 41
    EXPECT_EQ(line[-1].x, line[0].x);
    EXPECT_EQ(line[-1].y, line[0].y);
    const double g = a / 2.0, h = b - r;
    EXPECT_NEAR(line[0].x, g, 1e-15);
    EXPECT_NEAR(line[0].y, -h, 1e-15);
    // On the boundary: a side x = +-g, the bottom y = -h, the top y = r, or a corner arc.
    for (int i = 0; i < line.Count(); ++i) {
        const double x = line[i].x, y = line[i].y;
        const double cx = std::clamp(x, -(g - r), g - r);
        const bool onSide = std::fabs(std::fabs(x) - g) < 1e-12 && y <= 1e-12 && y >= -h - 1e-12;
        const bool onBottom = std::fabs(y + h) < 1e-12 && std::fabs(x) <= g + 1e-12;
        const bool onTopOrCorner = y >= -1e-12 && std::fabs(std::hypot(x - cx, y) - r) < 1e-12;
        EXPECT_TRUE(onSide || onBottom || onTopOrCorner) << i << ": " << x << ", " << y;
    }
    int count = 0;
    List<Vec3D> outline;
    BdryOutline::Long(a, b, r, count, outline);
    EXPECT_EQ(count, 98);
    EXPECT_EQ(outline.Count(), 98);
}

TEST(BdryGen, RingOutlinesAreClosedByExactCopies)
{
    RingBdryGen gen;
    gen.n = 50;
    gen.a = 4.0;
    gen.b = 3.0;
    gen.c = 2.0;
    gen.d = 1.0;
    BdryPolylines out;
    gen.Generate(out, 2);
    ASSERT_EQ(out.Count(), 2);
    for (int l = 0; l < 2; ++l) {
        ASSERT_EQ(out[l].Count(), 101);
        EXPECT_TRUE(out[l][-1] == out[l][0]);
    }
    EXPECT_NEAR(out[1][25].x, 0.0, 1e-12);
    EXPECT_NEAR(out[1][25].y, 1.0, 1e-12);
    int count = 0;
    List<Vec3D> outer, inner;
    BdryOutline::Ring(4.0, 3.0, 2.0, 1.0, 2, count, outer, inner);
    EXPECT_EQ(count, 100);  // the inner ratio 2 is the second step
    EXPECT_EQ(outer.Count(), 200);
    EXPECT_EQ(inner.Count(), 200);
}

TEST(BdryGen, PartialCircleSector)
{
    int count = 0;
    List<Vec3D> outline;
    BdryOutline::PartialCircle(90.0, 1.0, count, outline);
    ASSERT_EQ(outline.Count(), 35);
    EXPECT_EQ(count, 35);
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(outline[i].x, 0.1 * i, 1e-15) << i;
        EXPECT_EQ(outline[i].y, 0.0);
    }
    for (int i = 10; i < 25; ++i) {
        EXPECT_NEAR(std::hypot(outline[i].x, outline[i].y), 1.0, 1e-12) << i;
        EXPECT_NEAR(std::atan2(outline[i].y, outline[i].x), (i - 10) * kPi / 30.0, 1e-12) << i;
    }
    for (int i = 25; i < 35; ++i) {
        EXPECT_NEAR(outline[i].x, 0.0, 1e-12) << i;
        EXPECT_NEAR(outline[i].y, 0.1 * (35 - i), 1e-12) << i;
    }
    // The level multiplies each count: 20 + 30 + 20.
    PCircleBdryGen gen;
    gen.k = 10;
    gen.m = 15;
    gen.angle = 90.0;
    gen.r = 1.0;
    BdryPolylines out;
    EXPECT_EQ(gen.Generate(out, 2)[0].Count(), 70);
}

TEST(BdryGen, ValuesFailingTheChecksLeaveTheOutlineEmptyAndTheCountAlone)
{
    List<Vec3D> outline{Vec3D(1.0, 2.0, 3.0)}, inner{Vec3D(1.0, 2.0, 3.0)};
    int count = 7;
    BdryOutline::Ellipse(0.0, 1.0, 1, count, outline);
    EXPECT_EQ(outline.Count(), 0);
    EXPECT_EQ(count, 7);
    BdryOutline::Long(10.0, 1.0, 0.96, count, outline);  // r/b >= 0.95
    EXPECT_EQ(outline.Count(), 0);
    BdryOutline::ELong(10.0, 5.0, count, outline);  // r/a >= 0.45
    EXPECT_EQ(outline.Count(), 0);
    BdryOutline::PartialCircle(121.0, 1.0, count, outline);
    EXPECT_EQ(outline.Count(), 0);
    BdryOutline::PartialCircle(29.9, 1.0, count, outline);
    EXPECT_EQ(outline.Count(), 0);
    outline.Append(Vec3D());
    BdryOutline::Ring(2.0, 2.0, 1.0, 2.0, 1, count, outline, inner);  // b > d fails
    EXPECT_EQ(outline.Count(), 0);
    EXPECT_EQ(inner.Count(), 0);
    BdryOutline::CurvedEllipse(1.0, 1.0, -1.0, 1, count, outline);
    EXPECT_EQ(outline.Count(), 0);
    EXPECT_EQ(count, 7);
    // A generator asked for no points gives an empty polyline rather than dividing by zero.
    EllipseBdryGen empty;
    BdryPolylines out;
    EXPECT_EQ(empty.Generate(out, 1)[0].Count(), 0);
}

}  // namespace
