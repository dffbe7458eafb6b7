#include "ktools/geometry/line3d.hpp"

#include <gtest/gtest.h>

namespace {

using KTools::Line3D;
using KTools::Vec3D;

struct Case {
    const char* what;
    Line3D self;
    Line3D other;
    double s;      // parameter on `self` by hand
    Vec3D point;
};

// Closest points worked out by hand: skew lines, crossing lines, scaled directions, parallel
// and degenerate lines.
TEST(Line3DClosestPointTo, HandWorkedCases)
{
    const Case cases[] = {
        {"x axis against the line x = 2 along z at y = 1", {{1, 0, 0}, {0, 0, 0}}, {{0, 0, 1}, {2, 1, 5}}, 2.0, {2, 0, 0}},
        {"direction of length 4 halves nothing but the parameter", {{4, 0, 0}, {0, 0, 0}}, {{0, 0, 1}, {2, 1, 5}}, 0.5, {2, 0, 0}},
        {"crossing lines meet", {{1, 1, 0}, {-1, -1, 0}}, {{1, -1, 0}, {0, 2, 0}}, 2.0, {1, 1, 0}},
        {"parallel lines give the origin", {{0, 1, 0}, {3, 4, 5}}, {{0, -2, 0}, {0, 0, 0}}, 0.0, {3, 4, 5}},
        {"a line without direction gives the origin", {{0, 0, 0}, {1, 2, 3}}, {{1, 0, 0}, {0, 0, 0}}, 0.0, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        double s = -99.0;
        const Vec3D p = c.self.ClosestPointTo(c.other, s);
        EXPECT_NEAR(s, c.s, 1e-14) << c.what;
        EXPECT_NEAR(p.x, c.point.x, 1e-14) << c.what;
        EXPECT_NEAR(p.y, c.point.y, 1e-14) << c.what;
        EXPECT_NEAR(p.z, c.point.z, 1e-14) << c.what;
    }
}

// For skew lines the connecting segment is perpendicular to both directions.
TEST(Line3DClosestPointTo, ConnectingSegmentIsPerpendicularToBoth)
{
    const Line3D a({1, 2, -1}, {0.5, -1, 2});
    const Line3D b({-3, 0.25, 2}, {4, 1, -2});
    double s = 0.0, t = 0.0;
    const Vec3D pa = a.ClosestPointTo(b, s);
    const Vec3D pb = b.ClosestPointTo(a, t);
    EXPECT_NEAR((pb - pa).Dot(a.direction), 0.0, 1e-12);
    EXPECT_NEAR((pb - pa).Dot(b.direction), 0.0, 1e-12);
}

}  // namespace
