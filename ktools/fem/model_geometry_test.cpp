// Edge lengths of a model and the local axes and coordinates of its coordinate systems.
#include <cmath>
#include <initializer_list>
#include <limits>

#include <gtest/gtest.h>

#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/named_values.hpp"
#include "testsupport/near.hpp"

namespace {

using KelTest::Near;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;
using CoordSys = FemModel::CoordSys;

// Adds nodes first, first + 1, ... at the given positions.
void AddNodes(FemModel& model, int first, std::initializer_list<Vec3D> positions)
{
    int id = first;
    for (const Vec3D& p : positions) model.AddNode(id++, p, 0);
}

List<int> Ids(int first, int count)
{
    List<int> ids;
    for (int k = 0; k < count; ++k) ids.Append(first + k);
    return ids;
}

// The 20 nodes of a box [0, a] x [0, b] x [0, c] in the 20-node brick's order: corners by the
// bits of the index (highest x), then the midpoints of the edges (0,1) (2,3) (4,5) (6,7) (0,2)
// (1,3) (4,6) (5,7) (0,4) (1,5) (2,6) (3,7).
List<Vec3D> BoxBrick20(double a, double b, double c)
{
    List<Vec3D> p;
    for (int i = 0; i < 8; ++i) p.Append(Vec3D((i & 4) ? a : 0.0, (i & 2) ? b : 0.0, (i & 1) ? c : 0.0));
    const int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                               {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : kEdges) p.Append((p[e[0]] + p[e[1]]) * 0.5);
    return p;
}

// ----- MinEdgeLength -----

TEST(ModelEdgeLengths, NoSolidElementGivesMinusOne)
{
    FemModel empty;
    EXPECT_EQ(empty.MinEdgeLength(), -1.0);

    // Surface elements have no edge table and other elements are never measured.
    FemModel model;
    AddNodes(model, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    model.AddElem(1, 1, FemModel::kSurfTriangle3, Ids(1, 3));
    model.AddOtherElem(2, 1, Ids(1, 2));
    EXPECT_EQ(model.MinEdgeLength(), -1.0);
}

TEST(ModelEdgeLengths, ShortestEdgeOfATetrahedron)
{
    // Corners at the origin and on the axes at 3, 4, 5: edges 3, 4, 5, 5, sqrt(41), sqrt(34).
    FemModel model;
    AddNodes(model, 1, {{3, 0, 0}, {0, 4, 0}, {0, 0, 5}, {0, 0, 0}});
    const FemModel::Elem* tet = model.AddElem(1, 1, FemModel::kTet4, Ids(1, 4));
    EXPECT_DOUBLE_EQ(model.ElemMinEdgeLength(*tet), 3.0);
    EXPECT_DOUBLE_EQ(model.MinEdgeLength(), 3.0);
}

TEST(ModelEdgeLengths, MidsideNodesAreIgnored)
{
    // A 2 x 3 x 4 box whose mid-side nodes are pulled off their edges, one of them onto a
    // corner: only corner-to-corner distances count.
    FemModel model;
    List<Vec3D> p = BoxBrick20(2, 3, 4);
    p[8] = p[8] + Vec3D(0.3, -0.2, 0.0);
    p[12] = p[0] + Vec3D(0.01, 0, 0);
    for (int k = 0; k < 20; ++k) model.AddNode(k + 1, p[k], 0);
    const FemModel::Elem* brick = model.AddElem(7, 1, FemModel::kBrick20, Ids(1, 20));
    EXPECT_DOUBLE_EQ(model.ElemMinEdgeLength(*brick), 2.0);
    EXPECT_DOUBLE_EQ(model.MinEdgeLength(), 2.0);
}

TEST(ModelEdgeLengths, ZeroLengthEdgesAndCollapsedElementsAreSkipped)
{
    FemModel model;
    // Element 1: every corner at one point.
    AddNodes(model, 1, {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}});
    const FemModel::Elem* collapsed = model.AddElem(1, 1, FemModel::kTet4, Ids(1, 4));
    EXPECT_EQ(model.ElemMinEdgeLength(*collapsed), -1.0);
    EXPECT_EQ(model.MinEdgeLength(), -1.0);

    // Element 2: a quadrilateral with two coincident corners; its shortest real side is 0.5.
    AddNodes(model, 11, {{0, 0, 0}, {0, 0, 0}, {2, 0.5, 0}, {2, 0, 0}});
    model.AddElem(2, 1, FemModel::kQuad4, Ids(11, 4));
    // Element 3: a larger triangle.
    AddNodes(model, 21, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
    model.AddElem(3, 1, FemModel::kTriangle3, Ids(21, 3));
    EXPECT_DOUBLE_EQ(model.MinEdgeLength(), 0.5);
}

TEST(ModelEdgeLengths, TheShortestElementDecides)
{
    FemModel model;
    int nextNode = 1;
    const double kScales[] = {2.0, 0.25, 7.0};
    for (int e = 0; e < 3; ++e) {
        const double s = kScales[e];
        AddNodes(model, nextNode, {{0, 0, 0}, {s, 0, 0}, {0, 2 * s, 0}, {0, 0, 3 * s}});
        model.AddElem(e + 1, 1, FemModel::kTet4, Ids(nextNode, 4));
        nextNode += 4;
    }
    EXPECT_DOUBLE_EQ(model.MinEdgeLength(), 0.25);
}

// A big model is scanned in runs of consecutive elements at once: the shortest element counts
// wherever it stands, first, last or on either side of where one run ends and the next begins.
TEST(ModelEdgeLengths, TheShortestElementOfABigModelDecidesWhereverItStands)
{
    constexpr int kTets = 100000;
    FemModel model;
    // Tetrahedron k: nodes 4k + 1 to 4k + 4 at x = 3k, edges 1, 1, 1 and three of sqrt(2).
    const auto place = [&model](int k, double scale) {
        const Vec3D base(3.0 * k, 0.0, 0.0);
        const Vec3D corners[4] = {{0, 0, 0}, {scale, 0, 0}, {0, scale, 0}, {0, 0, scale}};
        for (int i = 0; i < 4; ++i) model.AddNode(4 * k + 1 + i, base + corners[i], 0);
    };
    for (int k = 0; k < kTets; ++k) {
        place(k, 1.0);
        model.AddElem(k + 1, 1, FemModel::kTet4, Ids(4 * k + 1, 4));
    }
    List<int> order;  // the elements in the order the table walks them
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) order.Append(it.Key());
    const int positions[] = {0, kTets / 4 - 1, kTets / 4, kTets / 2, kTets - 1};
    for (const int at : positions) {
        const int k = order[at] - 1;
        place(k, 0.125);
        EXPECT_DOUBLE_EQ(model.MinEdgeLength(), 0.125) << "the short element walked " << at << "th";
        place(k, 1.0);
    }
    EXPECT_DOUBLE_EQ(model.MinEdgeLength(), 1.0);

    // An element of a broken node (NaN edges) as the first of the second run: the one-by-one
    // scan met numbers before it, so it ignores the NaN and still finds a shorter element after it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    place(order[kTets / 4] - 1, nan);
    place(order[kTets / 4 + 5] - 1, 0.125);
    EXPECT_DOUBLE_EQ(model.MinEdgeLength(), 0.125);
    // The same element walked first: the one-by-one scan keeps the NaN it met first.
    place(order[kTets / 4] - 1, 1.0);
    place(order[0] - 1, nan);
    EXPECT_TRUE(std::isnan(model.MinEdgeLength()));
}

TEST(ModelEdgeLengths, AnEdgeWithAMissingCornerIsNotMeasured)
{
    FemModel model;
    AddNodes(model, 1, {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}});
    List<int> nodes = Ids(1, 3);
    nodes.Append(99);   // not in the model
    const FemModel::Elem* tet = model.AddElem(1, 1, FemModel::kTet4, nodes);
    EXPECT_DOUBLE_EQ(model.ElemMinEdgeLength(*tet), 1.0);
}

// ----- AxesAt -----

Vec3D ColumnOf(const double m[9], int k) { return Vec3D(m[k], m[3 + k], m[6 + k]); }

::testing::AssertionResult SameVector(const Vec3D& actual, const Vec3D& expected)
{
    const double d = (actual - expected).Length();
    if (d <= 1e-12) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

CoordSys System(int type, const Vec3D& first, const Vec3D& second)
{
    CoordSys system;
    system.type = type;
    system.firstVector = first;
    system.secondVector = second;
    return system;
}

struct AxesCase {
    const char* name;
    CoordSys system;
    Vec3D point;
    Vec3D columns[3];
};

TEST(CoordSysAxes, ClosedFormAxes)
{
    const double h = 1.0 / std::sqrt(2.0);
    const AxesCase kCases[] = {
        {"cylinder about z", System(CoordSys::kCylindrical, {0, 0, 0}, {0, 0, 1}), {1, 1, 0},
         {{h, h, 0}, {-h, h, 0}, {0, 0, 1}}},
        {"cylinder about z, point above", System(CoordSys::kCylindrical, {0, 0, 0}, {0, 0, 2}), {0, -3, 7},
         {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
        {"on the z axis: moved along y", System(CoordSys::kCylindrical, {0, 0, 0}, {0, 0, 1}), {0, 0, 3},
         {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
        {"on the axis (0,1,1): moved along x", System(CoordSys::kCylindrical, {0, 0, 0}, {0, 1, 1}), {0, 2, 2},
         {{1, 0, 0}, {0, h, -h}, {0, h, h}}},
        {"on an axis pointing down z: moved along y", System(CoordSys::kCylindrical, {0, 0, 1}, {0, 0, 0}),
         {0, 0, 0.5}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},
        {"on an axis pointing down x: moved across it", System(CoordSys::kCylindrical, {0, 0, 0}, {-1, 0, 0}),
         {-4, 0, 0}, {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
        {"sphere at the origin", System(CoordSys::kSpherical, {0, 0, 0}, {0, 0, 1}), {1, 0, 0},
         {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"sphere, shifted centre", System(CoordSys::kSpherical, {1, 1, 1}, {1, 1, 5}), {1, 3, 1},
         {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
        {"default Cartesian", CoordSys(), {4, 5, 6}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"Cartesian, unnormalised directions", System(0, {2, 0, 0}, {0, 0, 3}), {1, 1, 1},
         {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}},
        {"polar-input flag alone is Cartesian", System(CoordSys::kPolarLocalCoords, {0, 1, 0}, {-1, 0, 0}), {1, 2, 3},
         {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
    };
    for (const AxesCase& c : kCases) {
        SCOPED_TRACE(c.name);
        double m[9];
        EXPECT_EQ(c.system.AxesAt(c.point, m), m);
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(SameVector(ColumnOf(m, k), c.columns[k])) << "column " << k;
    }
}

TEST(CoordSysAxes, SphericalAxesAreOrthonormalAndRightHanded)
{
    const CoordSys sphere = System(CoordSys::kSpherical, {0.5, -1, 2}, {1.5, 0, 4});
    const Vec3D kPoints[] = {{3, 1, 0}, {-2, 4, 1}, {0.5, -1, -7}, {10, 0.1, 2}};
    for (const Vec3D& p : kPoints) {
        SCOPED_TRACE(::testing::Message() << p);
        double m[9];
        sphere.AxesAt(p, m);
        const Vec3D c0 = ColumnOf(m, 0), c1 = ColumnOf(m, 1), c2 = ColumnOf(m, 2);
        EXPECT_TRUE(Near(c0.Length(), 1.0, 0.0, 1e-12));
        EXPECT_TRUE(Near(c1.Length(), 1.0, 0.0, 1e-12));
        EXPECT_TRUE(Near(c2.Length(), 1.0, 0.0, 1e-12));
        EXPECT_TRUE(Near(c0.Dot(c1), 0.0, 0.0, 1e-12));
        EXPECT_TRUE(Near(c1.Dot(c2), 0.0, 0.0, 1e-12));
        EXPECT_TRUE(Near(c0.Dot(c2), 0.0, 0.0, 1e-12));
        EXPECT_TRUE(SameVector(c0.Cross(c1), c2));
        // Radial from the centre.
        EXPECT_TRUE(SameVector(c0, (p - Vec3D(0.5, -1, 2)) * (1.0 / (p - Vec3D(0.5, -1, 2)).Length())));
    }
}

TEST(CoordSysAxes, CylindricalAxesOffTheAxisAreOrthonormalAndRightHanded)
{
    const CoordSys cylinder = System(CoordSys::kCylindrical, {1, 2, 3}, {2, 4, 5});
    const Vec3D kPoints[] = {{0, 0, 0}, {5, -1, 2}, {1, 2, 9}};
    for (const Vec3D& p : kPoints) {
        SCOPED_TRACE(::testing::Message() << p);
        double m[9];
        cylinder.AxesAt(p, m);
        const Vec3D c0 = ColumnOf(m, 0), c1 = ColumnOf(m, 1), c2 = ColumnOf(m, 2);
        EXPECT_TRUE(SameVector(c2, Vec3D(1, 2, 2) * (1.0 / 3.0)));
        EXPECT_TRUE(Near(c0.Length(), 1.0, 0.0, 1e-12));
        EXPECT_TRUE(Near(c0.Dot(c2), 0.0, 0.0, 1e-12));
        EXPECT_TRUE(SameVector(c0.Cross(c1), c2));
        // The radial axis points from the axis towards p.
        EXPECT_GT(c0.Dot(p - Vec3D(1, 2, 3)), 0.0);
    }
}

TEST(CoordSysAxes, PointsOnASlantedAxisAreMovedOffIt)
{
    // Points on an axis off the global directions leave a radial part of rounding noise; they
    // must still be moved off the axis and get a radial axis across it.
    const Vec3D S(1, 2, 3), T(4, 6, 15);
    const Vec3D a = (T - S) * (1.0 / 13.0);
    const CoordSys cylinder = System(CoordSys::kCylindrical, S, T);
    for (double f : {-2.5, 0.37, 1.0, 3.0 / 7.0, 12.0}) {
        SCOPED_TRACE(::testing::Message() << "f=" << f);
        double m[9];
        cylinder.AxesAt(S + (T - S) * f, m);
        const Vec3D c0 = ColumnOf(m, 0), c1 = ColumnOf(m, 1), c2 = ColumnOf(m, 2);
        EXPECT_TRUE(SameVector(c2, a));
        EXPECT_TRUE(Near(c0.Length(), 1.0, 0.0, 1e-12));
        EXPECT_TRUE(Near(c0.Dot(a), 0.0, 0.0, 1e-12));
        EXPECT_TRUE(SameVector(c0.Cross(c1), c2));
    }
    // A point a micrometre off the axis keeps its own radial direction.
    const Vec3D across = Vec3D(4, -3, 0) * 0.2;   // unit, perpendicular to (3, 4, 12)
    double m[9];
    cylinder.AxesAt(S + (T - S) * 0.5 + across * 1e-6, m);
    EXPECT_TRUE(Near((ColumnOf(m, 0) - across).Length(), 0.0, 0.0, 1e-8));
}

TEST(CoordSysAxes, CoincidentAxisPointsGiveZeroColumns)
{
    double m[9];
    System(CoordSys::kCylindrical, {1, 1, 1}, {1, 1, 1}).AxesAt({3, 1, 1}, m);
    EXPECT_TRUE(SameVector(ColumnOf(m, 0), {1, 0, 0}));
    EXPECT_TRUE(SameVector(ColumnOf(m, 1), {0, 0, 0}));
    EXPECT_TRUE(SameVector(ColumnOf(m, 2), {0, 0, 0}));

    // A point on the polar axis of a sphere: no second direction.
    System(CoordSys::kSpherical, {0, 0, 0}, {0, 0, 1}).AxesAt({0, 0, 2}, m);
    EXPECT_TRUE(SameVector(ColumnOf(m, 0), {0, 0, 1}));
    EXPECT_TRUE(SameVector(ColumnOf(m, 1), {0, 0, 0}));
    EXPECT_TRUE(SameVector(ColumnOf(m, 2), {0, 0, 0}));
}

// ----- LocalToGlobal and HasAngles -----

TEST(CoordSysLocalToGlobal, PolarInputWithIdentityAxes)
{
    CoordSys polar = System(CoordSys::kPolarLocalCoords, {1, 0, 0}, {0, 1, 0});
    polar.origin = Vec3D(1, 0, 0);
    const Vec3D global = polar.LocalToGlobal({2, 90, 5});
    EXPECT_TRUE(Near(global.x, 1.0, 0.0, 1e-12));
    EXPECT_TRUE(Near(global.y, 2.0, 0.0, 1e-12));
    EXPECT_TRUE(Near(global.z, 5.0, 0.0, 1e-12));

    const Vec3D at45 = polar.LocalToGlobal({std::sqrt(2.0), 45, -1});
    EXPECT_TRUE(SameVector(at45, {2, 1, -1}));
}

TEST(CoordSysLocalToGlobal, RotatedCartesianSystem)
{
    // Local x along global y, local y along global -x; origin (1, 2, 3).
    CoordSys system = System(0, {0, 1, 0}, {-1, 0, 0});
    system.origin = Vec3D(1, 2, 3);
    EXPECT_TRUE(SameVector(system.LocalToGlobal({1, 0, 0}), {1, 3, 3}));
    EXPECT_TRUE(SameVector(system.LocalToGlobal({0, 1, 0}), {0, 2, 3}));
    EXPECT_TRUE(SameVector(system.LocalToGlobal({0, 0, 2}), {1, 2, 5}));
    EXPECT_TRUE(SameVector(system.LocalToGlobal({2, 3, 4}), {-2, 4, 7}));

    // Polar input in the same frame: (r, theta) = (2, 180) is local (-2, 0, 0).
    system.type = CoordSys::kPolarLocalCoords;
    EXPECT_TRUE(SameVector(system.LocalToGlobal({2, 180, 0}), {1, 0, 3}));
}

TEST(CoordSysLocalToGlobal, AxesAreTakenAtThePointAsGiven)
{
    // A cylinder about z: at (1, 1, 0) the axes are radial (1,1,0)/sqrt2, circumferential
    // (-1,1,0)/sqrt2 and z, so the point maps to (0, sqrt2, 0) plus the origin.
    CoordSys cylinder = System(CoordSys::kCylindrical, {0, 0, 0}, {0, 0, 1});
    cylinder.origin = Vec3D(0, 0, 10);
    EXPECT_TRUE(SameVector(cylinder.LocalToGlobal({1, 1, 0}), {0, std::sqrt(2.0), 10}));
}

TEST(CoordSysLocalToGlobal, HasAngles)
{
    const CoordSys fromAngles(3, "rotated", Vec3D(10, 20, 30));
    EXPECT_TRUE(fromAngles.HasAngles());

    CoordSys plain;
    EXPECT_FALSE(plain.HasAngles());
    FemModel::SetIntValue(plain.values.Ensure(), "angle", 1);
    EXPECT_FALSE(plain.HasAngles());
    FemModel::SetVec3DValue(plain.values.Ensure(), "angles", Vec3D(0, 0, 0));
    EXPECT_TRUE(plain.HasAngles());
}

}  // namespace
