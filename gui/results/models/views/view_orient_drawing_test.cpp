// The orientation view's drawing checked against hand values: the wedge and crack axes in a
// rotated front frame, the normal plane's rectangle, a slip plane's rectangle worked out by hand,
// the plane that collapses when its normal lies along x, the cube without its axes, and the
// whole slip table drawn under the identity.
#include "gui/results/models/views/view_orient_drawing.hpp"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "records/history/crack_growth.hpp"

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

int TriangleCount(const DisplayObject::Group& g) { return CountOf(g.triangles) + CountOf(g.transTriangles); }

double Dot(const Vec3D& a, const Vec3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void ExpectPoint(const Vec3D& got, const Vec3D& want, double tol = 1e-14)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// A front frame turned so that local x is global y, local y is global z, local z is global x.
const Vec3D kTurned[3] = {Vec3D(0, 1, 0), Vec3D(0, 0, 1), Vec3D(1, 0, 0)};

TEST(ViewOrientDrawing, DefaultSwitchesDrawTheWedgeAndTheCrackAxesOnly)
{
    DisplayObject display;
    const ViewOrientSwitches on;
    DrawOrientCrack(display, kTurned, on);
    DrawOrientPlanes(display, kIdentity, on);
    DrawOrientCube(display, kIdentity, on);
    const auto& crack = GroupOf(display, "crack");
    // Seven wedge edges and three axes; two quads.
    ASSERT_EQ(CountOf(crack.vectors), 10);
    EXPECT_EQ(TriangleCount(crack), 4);
    // Wedge edge A-B: local (0,0,1.25) to (0,0,-1.25), global (1.25,0,0) to (-1.25,0,0).
    ExpectPoint((*crack.vectors)[0].tail, Vec3D(1.25, 0, 0));
    ExpectPoint((*crack.vectors)[0].head, Vec3D(-1.25, 0, 0));
    // Edge B-C ends at local (-0.75, 0.05, -1.25): global (-1.25, -0.75, 0.05).
    ExpectPoint((*crack.vectors)[1].head, Vec3D(-1.25, -0.75, 0.05));
    ASSERT_EQ(CountOf(crack.texts), 3);
    const char* names[3] = {"Xc", "Yc", "Zc"};
    const Vec3D tips[3] = {Vec3D(0, 1.5, 0), Vec3D(0, 0, 1.5), Vec3D(1.5, 0, 0)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::string((*crack.texts)[i].text.CStr()), names[i]);
        ExpectPoint((*crack.texts)[i].pos, tips[i]);
        ExpectPoint((*crack.vectors)[7 + i].tail, Vec3D(0, 0, 0));
        ExpectPoint((*crack.vectors)[7 + i].head, tips[i]);
    }
    const auto& cube = GroupOf(display, "cube");
    const auto& plane = GroupOf(display, "plane");
    EXPECT_EQ(CountOf(cube.vectors) + CountOf(cube.texts) + TriangleCount(cube), 0);
    EXPECT_EQ(CountOf(plane.vectors) + CountOf(plane.texts) + TriangleCount(plane), 0);
}

TEST(ViewOrientDrawing, NormalPlaneIsAGreyRectangleAcrossTheCrackPlane)
{
    DisplayObject display;
    ViewOrientSwitches on;
    on.crackAxis = false;
    on.normalPlane = true;
    DrawOrientCrack(display, kTurned, on);
    const auto& crack = GroupOf(display, "crack");
    ASSERT_EQ(CountOf(crack.vectors), 11);
    EXPECT_EQ(CountOf(crack.texts), 0);
    ASSERT_EQ(TriangleCount(crack), 6);
    // Local (0,1.25,0), (1.25,1.25,0), (1.25,-1.25,0), (0,-1.25,0) in the turned frame.
    const Vec3D r[4] = {Vec3D(0, 0, 1.25), Vec3D(0, 1.25, 1.25), Vec3D(0, 1.25, -1.25), Vec3D(0, 0, -1.25)};
    for (int i = 0; i < 4; ++i) {
        ExpectPoint((*crack.vectors)[7 + i].tail, r[i]);
        ExpectPoint((*crack.vectors)[7 + i].head, r[(i + 1) % 4]);
    }
    const auto& tris = CountOf(crack.triangles) == 6 ? *crack.triangles : *crack.transTriangles;
    EXPECT_FLOAT_EQ(tris[5].color.r, 0.85f);
    EXPECT_FLOAT_EQ(tris[5].color.a, 1.0f);
    // The wedge keeps the default polygon colour: the grey is pushed for the rectangle only.
    DisplayObject fresh;
    fresh.BeginGroup("g");
    fresh.AddTriangle(Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0));
    fresh.EndGroup();
    const auto& g = GroupOf(fresh, "g");
    const auto& plain = CountOf(g.triangles) == 1 ? (*g.triangles)[0].color : (*g.transTriangles)[0].color;
    EXPECT_EQ(tris[0].color.r, plain.r);
    EXPECT_EQ(tris[3].color.g, plain.g);
}

TEST(ViewOrientDrawing, SecondSlipPlaneUnderTheIdentityByHand)
{
    DisplayObject display;
    ViewOrientSwitches on;
    on.slipPlanes[1] = true;
    DrawOrientPlanes(display, kIdentity, on);
    const auto& plane = GroupOf(display, "plane");
    // n = (1,-1,-1)/sqrt3, u = (0,-1,1)/sqrt2, u x n = (2,1,1)/sqrt6.
    const double r2 = std::sqrt(2.0), r6 = std::sqrt(6.0);
    const Vec3D u(0, -1 / r2, 1 / r2), w = 1.25 * Vec3D(2 / r6, 1 / r6, 1 / r6);
    const Vec3D R[4] = {1.25 * u, -1.25 * u, -1.25 * u + w, 1.25 * u + w};
    ASSERT_EQ(CountOf(plane.vectors), 8);
    for (int i = 0; i < 4; ++i) {
        ExpectPoint((*plane.vectors)[i].tail, R[i]);
        ExpectPoint((*plane.vectors)[i].head, R[(i + 1) % 4]);
        EXPECT_FLOAT_EQ((*plane.vectors)[i].color.r, 1.0f);
        EXPECT_FLOAT_EQ((*plane.vectors)[i].color.g, 0.0f);
    }
    ASSERT_EQ(TriangleCount(plane), 2);
    const auto& tris = CountOf(plane.triangles) == 2 ? *plane.triangles : *plane.transTriangles;
    EXPECT_FLOAT_EQ(tris[0].color.r, 77 / 255.0f);
    EXPECT_FLOAT_EQ(tris[0].color.g, 193 / 255.0f);
    EXPECT_FLOAT_EQ(tris[0].color.b, 1.0f);
    ASSERT_EQ(CountOf(plane.texts), 4);
    const char* labels[4] = {"1-1-1", "0-11", "-10-1", "110"};
    const Vec3D tips[4] = {Vec3D(1, -1, -1), Vec3D(0, -1, 1), Vec3D(-1, 0, -1), Vec3D(1, 1, 0)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::string((*plane.texts)[i].text.CStr()), labels[i]);
        ExpectPoint((*plane.texts)[i].pos, tips[i]);
        ExpectPoint((*plane.vectors)[4 + i].head, tips[i]);
    }
    // The normal and slip lines keep the default line colour: the red was popped.
    DisplayObject fresh;
    fresh.BeginGroup("g");
    fresh.AddVector(Vec3D(0, 0, 0), Vec3D(1, 0, 0));
    fresh.EndGroup();
    const auto& plain = (*GroupOf(fresh, "g").vectors)[0].color;
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ((*plane.vectors)[i].color.r, plain.r);
        EXPECT_EQ((*plane.vectors)[i].color.g, plain.g);
        EXPECT_EQ((*plane.vectors)[i].color.b, plain.b);
    }
}

TEST(ViewOrientDrawing, PlaneWhoseNormalLiesAlongXCollapsesButKeepsItsLabels)
{
    // Rows (1,1,1)/sqrt3, (1,-1,0)/sqrt2, (1,1,-2)/sqrt6: plane (111) turns onto the x axis.
    const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0), r6 = std::sqrt(6.0);
    const double m[9] = {1 / r3, 1 / r3, 1 / r3, 1 / r2, -1 / r2, 0, 1 / r6, 1 / r6, -2 / r6};
    Vec3D corners[4];
    OrientPlaneCorners(m, 0, corners);
    for (const Vec3D& c : corners) ExpectPoint(c, Vec3D(0, 0, 0), 1e-15);
    DisplayObject display;
    ViewOrientSwitches on;
    on.slipPlanes[0] = true;
    DrawOrientPlanes(display, m, on);
    const auto& plane = GroupOf(display, "plane");
    EXPECT_EQ(CountOf(plane.vectors), 8);
    ASSERT_EQ(CountOf(plane.texts), 4);
    const char* labels[4] = {"111", "01-1", "-101", "1-10"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::string((*plane.texts)[i].text.CStr()), labels[i]);
    ExpectPoint((*plane.texts)[0].pos, Vec3D(r3, 0, 0));
    // Direction (0,1,-1): m d = (0, -1/sqrt2, 3/sqrt6), of length sqrt2.
    ExpectPoint((*plane.texts)[1].pos, Vec3D(0, -1 / r2, 3 / r6));
}

TEST(ViewOrientDrawing, CubeWithoutAxesStillRunsItsEdgesThroughTheOriginTo1Point4)
{
    DisplayObject display;
    ViewOrientSwitches on;
    on.materialCube = true;
    // A quarter turn about z: a1 = (0,1,0), a2 = (-1,0,0), a3 = (0,0,1).
    const double m[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    DrawOrientCube(display, m, on);
    const auto& cube = GroupOf(display, "cube");
    ASSERT_EQ(CountOf(cube.vectors), 12);
    EXPECT_EQ(CountOf(cube.texts), 0);
    EXPECT_EQ(TriangleCount(cube), 12);
    // K0-T3, T1-K0 and K0-T2 in the table's order of lines.
    ExpectPoint((*cube.vectors)[0].head, Vec3D(0, 0, 1.4));
    ExpectPoint((*cube.vectors)[3].tail, Vec3D(0, 1.4, 0));
    ExpectPoint((*cube.vectors)[8].head, Vec3D(-1.4, 0, 0));
    // K6 = (1,1,1) in crystal axes lands at a1 + a2 + a3.
    ExpectPoint((*cube.vectors)[5].head, Vec3D(-1, 1, 1));

    on.materialCube = false;
    on.materialAxis = true;
    DrawOrientCube(display, m, on);
    const auto& axes = GroupOf(display, "cube");
    EXPECT_EQ(CountOf(axes.vectors), 3);
    EXPECT_EQ(TriangleCount(axes), 0);
    ASSERT_EQ(CountOf(axes.texts), 3);
    EXPECT_EQ(std::string((*axes.texts)[1].text.CStr()), "a2");
    ExpectPoint((*axes.texts)[1].pos, Vec3D(-1.4, 0, 0));
}

TEST(ViewOrientDrawing, EveryPlaneUnderTheIdentityShowsTheOctahedralTable)
{
    // The twelve systems written out by hand: normal, then its three slip directions.
    const char* table[4][4] = {{"111", "01-1", "-101", "1-10"},
                               {"1-1-1", "0-11", "-10-1", "110"},
                               {"-11-1", "011", "10-1", "-1-10"},
                               {"-1-11", "0-1-1", "101", "-110"}};
    DisplayObject display;
    ViewOrientSwitches on;
    for (bool& p : on.slipPlanes) p = true;
    DrawOrientPlanes(display, kIdentity, on);
    const auto& plane = GroupOf(display, "plane");
    ASSERT_EQ(CountOf(plane.texts), 16);
    const double r3 = std::sqrt(3.0), r2 = std::sqrt(2.0);
    for (int p = 0; p < 4; ++p) {
        const Vec3D n = (*plane.texts)[4 * p].pos;
        EXPECT_EQ(std::string((*plane.texts)[4 * p].text.CStr()), table[p][0]);
        for (double c : {n.x, n.y, n.z}) EXPECT_DOUBLE_EQ(std::fabs(c) / n.Length(), 1 / r3);
        for (int d = 1; d < 4; ++d) {
            const Vec3D s = (*plane.texts)[4 * p + d].pos;
            EXPECT_EQ(std::string((*plane.texts)[4 * p + d].text.CStr()), table[p][d]);
            EXPECT_DOUBLE_EQ(s.Length(), r2);
            EXPECT_LE(std::fabs(Dot(n, s) / (n.Length() * s.Length())), 1e-15);
        }
        // The rectangle lies in its plane: every corner is orthogonal to the unit normal.
        Vec3D corners[4];
        OrientPlaneCorners(kIdentity, p, corners);
        for (const Vec3D& c : corners) EXPECT_NEAR(Dot(c, n) / n.Length(), 0.0, 1e-15);
        EXPECT_NEAR((corners[0] - corners[1]).Length(), 2.5, 1e-14);
        EXPECT_NEAR((corners[2] - corners[1]).Length(), 1.25, 1e-14);
    }
}

TEST(ViewOrientDrawing, FrontPointOfAHistoryGivesTheAxesAndAMissingOneLeavesTheWedgeOut)
{
    CrackGrowth history;
    history.steps.AppendDefault();
    history.steps[0].fronts.AppendDefault();
    for (int i = 0; i < 31; ++i) history.steps[0].fronts[0].points.AppendDefault();
    for (int k = 0; k < 3; ++k) history.steps[0].fronts[0].points[15].Axes[k] = kTurned[k];
    const ViewOrientSwitches on;
    DisplayObject display;
    DrawOrientCrack(display, history, 0, 0, 15, on);
    ASSERT_EQ(CountOf(GroupOf(display, "crack").texts), 3);
    ExpectPoint((*GroupOf(display, "crack").texts)[0].pos, Vec3D(0, 1.5, 0));

    const int missing[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 31}, {-1, 0, 0}};
    for (const auto& at : missing) {
        DrawOrientCrack(display, history, at[0], at[1], at[2], on);
        const auto& crack = GroupOf(display, "crack");
        EXPECT_EQ(CountOf(crack.vectors) + CountOf(crack.texts) + TriangleCount(crack), 0) << at[0] << at[1] << at[2];
    }
}

}  // namespace
