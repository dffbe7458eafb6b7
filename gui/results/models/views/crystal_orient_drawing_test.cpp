// The crystal orientation drawing checked against closed forms: the (111) disc of the identity
// orientation, the direction labels at distance s sqrt(2), the cube's corners, the collapse of a
// zero orientation, and the size commands.
#include "gui/results/models/views/crystal_orient_drawing.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "display/display_object.hpp"

namespace {

using KTools::Vec3D;

const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

const DisplayObject::Group& GroupOf(DisplayObject& display, const char* name)
{
    const DisplayObject::Group* group = display.Groups().Find(name);
    EXPECT_NE(group, nullptr) << name;
    static const DisplayObject::Group none;
    return group != nullptr ? *group : none;
}

template <class T>
int CountOf(const std::unique_ptr<KTools::List<T>>& list)
{
    return list ? list->Count() : 0;
}

double Dot(const Vec3D& a, const Vec3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

TEST(CrystalOrientDrawing, IdentityOrientationDrawsThe111DiscWithItsLabelsAtSRootTwo)
{
    DisplayObject display;
    const bool shown[4] = {true, false, false, false};
    const Vec3D anchor(1.0, 2.0, 3.0);
    const double s = 0.75;
    DrawCrystalPlanes(display, kIdentity, shown, anchor, s);
    const DisplayObject::Group& plane = GroupOf(display, "plane");
    ASSERT_EQ(CountOf(plane.triangles) + CountOf(plane.transTriangles), 36);
    const Vec3D normal = Vec3D(1, 1, 1) * (1.0 / std::sqrt(3.0));
    // Every disc vertex lies at distance s from the anchor in the plane through it with normal (1,1,1)/sqrt(3).
    const auto& triangles = CountOf(plane.triangles) > 0 ? *plane.triangles : *plane.transTriangles;
    for (const auto& t : triangles) {
        for (int i = 0; i < 2; ++i) {
            const Vec3D d = t.pts[i] + anchor * -1.0;
            EXPECT_NEAR(d.Length(), s, 1e-12);
            EXPECT_NEAR(Dot(d, normal), 0.0, 1e-12);
        }
        EXPECT_NEAR((t.pts[2] + anchor * -1.0).Length(), 0.0, 1e-15);
    }
    // The three directions (0,1,-1), (-1,0,1), (1,-1,0): labels at anchor + s d, |s d| = s sqrt(2).
    ASSERT_EQ(CountOf(plane.texts), 3);
    const char* labels[3] = {"$ 0 1 \\overline 1 $", "$ \\overline 1 0 1 $", "$ 1 \\overline 1 0 $"};
    const Vec3D dirs[3] = {Vec3D(0, 1, -1), Vec3D(-1, 0, 1), Vec3D(1, -1, 0)};
    for (int i = 0; i < 3; ++i) {
        const auto& text = (*plane.texts)[i];
        EXPECT_EQ(std::string(text.text.CStr()), labels[i]);
        const Vec3D d = text.pos + anchor * -1.0;
        EXPECT_NEAR(d.Length(), s * std::sqrt(2.0), 1e-12);
        EXPECT_NEAR((d + dirs[i] * -s).Length(), 0.0, 1e-12);
        EXPECT_NEAR(Dot(d, normal), 0.0, 1e-12);  // the slip directions lie in the plane
    }
    // 36 rim segments and 3 direction segments.
    EXPECT_EQ(CountOf(plane.vectors), 39);
}

TEST(CrystalOrientDrawing, TheCubeOfARotatedOrientationHasItsCornersAlongTheColumns)
{
    // A rotation by 90 degrees about z: a1 = (0, 1, 0), a2 = (-1, 0, 0), a3 = (0, 0, 1).
    const double m[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    DisplayObject display;
    DrawCrystalCube(display, m, Vec3D(0, 0, 0), 2.0);
    const DisplayObject::Group& cube = GroupOf(display, "cube");
    EXPECT_EQ(CountOf(cube.vectors), 15);
    EXPECT_EQ(CountOf(cube.triangles) + CountOf(cube.transTriangles), 12);  // six quads
    ASSERT_EQ(CountOf(cube.texts), 3);
    const Vec3D tips[3] = {Vec3D(0, 2.8, 0), Vec3D(-2.8, 0, 0), Vec3D(0, 0, 2.8)};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(((*cube.texts)[i].pos + tips[i] * -1.0).Length(), 0.0, 1e-12);
    EXPECT_EQ(std::string((*cube.texts)[0].text.CStr()), "a1");
    // Drawing again replaces the group.
    DrawCrystalCube(display, m, Vec3D(0, 0, 0), 2.0);
    EXPECT_EQ(CountOf(GroupOf(display, "cube").vectors), 15);
}

TEST(CrystalOrientDrawing, AZeroOrientationCollapsesOntoTheAnchor)
{
    const double zero[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    const bool all[4] = {true, true, true, true};
    const Vec3D anchor(5, 6, 7);
    DisplayObject display;
    DrawCrystalPlanes(display, zero, all, anchor, 3.0);
    const DisplayObject::Group& plane = GroupOf(display, "plane");
    ASSERT_EQ(CountOf(plane.texts), 12);
    for (const auto& t : *plane.texts) EXPECT_EQ((t.pos + anchor * -1.0).Length(), 0.0);
    for (const auto& v : *plane.vectors) {
        EXPECT_EQ((v.tail + anchor * -1.0).Length(), 0.0);
        EXPECT_EQ((v.head + anchor * -1.0).Length(), 0.0);
    }
}

TEST(CrystalOrientDrawing, PickedAxesAndLabelsByTheTable)
{
    struct Case {
        Vec3D n, axis;
    };
    const Case cases[] = {
        {Vec3D(1, 1, 1), Vec3D(1, 0, 0)},    // x <= y, z >= x
        {Vec3D(1, 2, 0), Vec3D(0, 0, 1)},    // x <= y, z < x
        {Vec3D(2, 1, 1), Vec3D(0, 0, 1)},    // x > y, z <= y
        {Vec3D(2, 1, 3), Vec3D(0, 1, 0)},    // x > y, z > y
        {Vec3D(1, -1, -1), Vec3D(0, 0, 1)},  // x > y, z <= y
    };
    for (const Case& c : cases) {
        const Vec3D a = CrystalPickAxis(c.n);
        EXPECT_EQ(a.x, c.axis.x);
        EXPECT_EQ(a.y, c.axis.y);
        EXPECT_EQ(a.z, c.axis.z);
    }
    EXPECT_EQ(std::string(CrystalDirectionLabel(Vec3D(-1, -1, 0)).CStr()), "$ \\overline 1 \\overline 1 0 $");
    EXPECT_EQ(std::string(CrystalPlane(1).label), "$\\left( 1 \\overline1 \\overline1 \\right)$");
    EXPECT_EQ(CrystalPlane(3).rgba[1], 80);
}

TEST(CrystalOrientDrawing, SizeCommandsKeepThePlaceInTheRange)
{
    CrystalSize s = CrystalSize::FromRadius(4.0);
    EXPECT_DOUBLE_EQ(s.minimum, 0.4);
    EXPECT_DOUBLE_EQ(s.maximum, 4.0);
    EXPECT_DOUBLE_EQ(s.size, 2.0);
    s.Larger();
    s.Larger();
    s.Smaller();
    EXPECT_NEAR(s.size, 20.0, 1e-12);  // 10 times in all
    EXPECT_NEAR(s.minimum, 4.0, 1e-12);
    EXPECT_NEAR(s.maximum, 40.0, 1e-12);
    s.FineAdjust(100);
    EXPECT_DOUBLE_EQ(s.size, s.maximum);
    s.FineAdjust(1);
    EXPECT_NEAR(s.size, s.minimum + 0.01 * (s.maximum - s.minimum), 1e-12);
    // An empty display still gives a usable range.
    const CrystalSize empty = CrystalSize::FromRadius(0.0);
    EXPECT_DOUBLE_EQ(empty.size, 0.5);
    EXPECT_GT(empty.maximum, empty.minimum);
}

}  // namespace
