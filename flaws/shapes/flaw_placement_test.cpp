/*
 * Checks both halves of moving a flaw: FlawOrient turns angles and shifts into a rotation and a
 * translation, and FlawGeometry applies them to vertices, patches and front curves. The rotations
 * are compared with matrices built here from the Rodrigues formula, so the tested code is not its
 * own reference. The transformed flaw is then compared with TransformPoint, which makes the
 * orientation tests the base for the geometry tests. The last tests split flaws into connected
 * pieces and compare their boxes with values worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "flaws/shapes/flaw_orient.hpp"
#include "testsupport/flaws/flaw_testing.hpp"

namespace {

using FlawTesting::FlatPatch;
using KTools::List;
using KTools::Vec3D;
using Matrix3 = FlawOrient::Matrix3;

// Rotation by theta about the unit axis k (Rodrigues): R = I + sin(theta) K + (1 - cos(theta)) K^2.
Matrix3 Rodrigues(const Vec3D& k, double theta)
{
    // K is the cross-product matrix of k: K p equals k x p. The formula gives a rotation only for
    // an axis of length 1.
    const double K[9] = {0, -k.z, k.y, k.z, 0, -k.x, -k.y, k.x, 0};
    Matrix3 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double k2 = 0.0;
            // Sums entry (i, j) of K squared.
            for (int m = 0; m < 3; ++m) k2 += K[3 * i + m] * K[3 * m + j];
            r.m[3 * i + j] = (i == j ? 1.0 : 0.0) + std::sin(theta) * K[3 * i + j] + (1.0 - std::cos(theta)) * k2;
        }
    }
    return r;
}

// Multiplies with a plain triple loop, so the expected values do not depend on the Matrix3 product
// that RotationMatrix uses.
Matrix3 Product(const Matrix3& a, const Matrix3& b)
{
    Matrix3 c;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // A new Matrix3 is the identity, so without this the diagonal sums would start from 1.
            c.m[3 * i + j] = 0.0;
            for (int m = 0; m < 3; ++m) c.m[3 * i + j] += a.m[3 * i + m] * b.m[3 * m + j];
        }
    return c;
}

// Gives the largest absolute difference of any entry, so a tolerance on it holds for all nine.
double MaxDifference(const Matrix3& a, const Matrix3& b)
{
    double d = 0.0;
    for (int i = 0; i < 9; ++i) d = std::max(d, std::abs(a.m[i] - b.m[i]));
    return d;
}

TEST(FlawOrient, RotationsAgreeWithRodriguesMatrices)
{
    // The fixed seed repeats the same angles on each run, so a failing trial number can be looked
    // at again.
    std::mt19937 rng(2024);
    // The range covers a full turn both ways, so negative and obtuse angles are included.
    std::uniform_real_distribution<double> degrees(-360.0, 360.0);
    const double toRad = 0.0174532925199433;  // the placement's own degree factor
    const Vec3D xAxis(1, 0, 0), yAxis(0, 1, 0), zAxis(0, 0, 1);
    for (int trial = 0; trial < 1000; ++trial) {
        SCOPED_TRACE(trial);
        const double a = degrees(rng);
        const double b = degrees(rng);
        const double c = degrees(rng);
        const Matrix3 rx = Rodrigues(xAxis, a * toRad);
        const Matrix3 ry = Rodrigues(yAxis, b * toRad);
        const Matrix3 rz = Rodrigues(zAxis, c * toRad);

        FlawOrient global;
        // The axis codes keep their defaults 0, 1, 2, so setting two angles means a turn about X
        // and then one about Y.
        global.angle[0] = a;
        global.angle[1] = b;
        FlawOrient local = global;
        local.axis[0] = 3;
        local.axis[1] = 4;
        const Matrix3 g = global.RotationMatrix().rotation;
        // Global turns apply in entry order, so the X matrix stands on the right. With both angles
        // at 90 degrees, (0, 0, 1) goes to (0, -1, 0).
        EXPECT_LE(MaxDifference(g, Product(ry, rx)), 1e-14);
        // Local turns multiply the other way round. With the same 90 degree angles, (0, 0, 1) now
        // goes to (1, 0, 0).
        EXPECT_LE(MaxDifference(local.RotationMatrix().rotation, Product(rx, ry)), 1e-14);

        // Three global rotations: G2 G1 G0, first entry first; orthonormal with det +1.
        FlawOrient three = global;
        three.angle[2] = c;
        const Matrix3 r = three.RotationMatrix().rotation;
        EXPECT_LE(MaxDifference(r, Product(rz, Product(ry, rx))), 1e-14);
        // The second factor is r with rows and columns swapped, so the product is the identity
        // exactly when the rows are orthonormal.
        const Matrix3 rtr = Product(r, Matrix3{{r.m[0], r.m[3], r.m[6], r.m[1], r.m[4], r.m[7], r.m[2], r.m[5], r.m[8]}});
        EXPECT_LE(MaxDifference(rtr, Matrix3()), 1e-14);
        // Expands the determinant along the first row. A mirror would pass the orthonormal check
        // too, but its determinant is -1.
        const double det = r.m[0] * (r.m[4] * r.m[8] - r.m[5] * r.m[7]) - r.m[1] * (r.m[3] * r.m[8] - r.m[5] * r.m[6]) +
                           r.m[2] * (r.m[3] * r.m[7] - r.m[4] * r.m[6]);
        EXPECT_NEAR(det, 1.0, 1e-14);
    }
}

TEST(FlawOrient, PlacementCases)
{
    const FlawOrient neutral;
    const FlawOrient::Placement identity = neutral.RotationMatrix();
    // An exact comparison works because angles of 0 are skipped, so no sine or cosine enters the
    // product.
    EXPECT_EQ(MaxDifference(identity.rotation, Matrix3()), 0.0);
    EXPECT_EQ(identity.translation, Vec3D());

    // Global z and local z' give the same result here because the local axes are still the global
    // ones.
    for (const int code : {2, 5}) {
        SCOPED_TRACE(code);
        FlawOrient z;
        z.axis[0] = code;
        z.angle[0] = 90.0;
        const Vec3D p = z.TransformPoint(Vec3D(1, 0, 0));
        // A tolerance is needed because the cosine of 90 degrees does not come out as exactly 0.
        EXPECT_NEAR(p.x, 0.0, 1e-15);
        EXPECT_NEAR(p.y, 1.0, 1e-15);
        EXPECT_NEAR(p.z, 0.0, 1e-15);
    }

    FlawOrient moved;
    moved.axis[0] = 2;
    moved.angle[0] = 90.0;
    moved.local_translation = Vec3D(1, 0, 0);
    moved.translation = Vec3D(10, 0, 0);
    moved.local_origin = Vec3D(0, 0, 5);
    // The local translation is turned to (0, 1, 0); adding (10, 0, 0) and (0, 0, 5) gives (10, 1,
    // 5).
    const Vec3D t = moved.Translation();
    EXPECT_NEAR(t.x, 10.0, 1e-15);
    EXPECT_NEAR(t.y, 1.0, 1e-15);
    EXPECT_NEAR(t.z, 5.0, 1e-15);
    // The panel's axes: no local rotation, no local translation.
    moved.axis[1] = 5;
    moved.angle[1] = 45.0;
    // The point turns to (0, 1, 0) and ends at (10, 1, 5). Including the local translation would
    // give y = 2, and the 45 degree turn would move the point off these values.
    const Vec3D frame = moved.GlobalFramePoint(Vec3D(1, 0, 0));
    EXPECT_NEAR(frame.x, 10.0, 1e-15);
    EXPECT_NEAR(frame.y, 1.0, 1e-15);
    EXPECT_NEAR(frame.z, 5.0, 1e-15);

    FlawOrient recorded;
    recorded.axis[0] = 2;
    recorded.axis[1] = 0;
    recorded.axis[2] = 1;
    recorded.angle[0] = 30.0;
    // Entry 1 keeps the angle 0 and drops out of both lists, so the remaining entries close up.
    recorded.angle[2] = 45.0;
    const List<int> axes = recorded.RotationAxes();
    const List<double> mags = recorded.RotationMags();
    ASSERT_EQ(axes.Count(), 2);
    // The lists report code + 1: code 2 becomes 3 and code 1 becomes 2.
    EXPECT_EQ(axes[0], 3);
    EXPECT_EQ(axes[1], 2);
    ASSERT_EQ(mags.Count(), 2);
    EXPECT_EQ(mags[0], 30.0);
    EXPECT_EQ(mags[1], 45.0);

    FlawOrient parallel;
    // With y along x the cross product is zero and has no direction, so the third column stays
    // zero instead of becoming NaN.
    parallel.local_y_axis = Vec3D(2, 0, 0);
    const Matrix3 b = parallel.LocalAxesMatrix();
    EXPECT_EQ(b(0, 2), 0.0);
    EXPECT_EQ(b(1, 2), 0.0);
    EXPECT_EQ(b(2, 2), 0.0);
    EXPECT_EQ(b(0, 1), 2.0);  // used as given, not normalised
}

TEST(FlawGeometry, TransformedMovesPointsAndTurnsDirections)
{
    auto crack = FlawTesting::Ellipse(1.0, 0.5);
    // The anchor data is filled in so that the checks at the end can see that it is carried over.
    crack->anchor_nodes.Append(7);
    crack->anchor_points.Append(Vec3D(1, 2, 3));
    crack->anchor_normals.Append(true);

    const FlawOrient neutral;
    const FlawOrient::Placement none = neutral.RotationMatrix();
    // Transformed returns a new object that the caller must delete, hence the smart pointer.
    const std::unique_ptr<FlawGeometry> same(crack->Transformed(none.rotation.m, none.translation));
    // The neutral placement must reproduce the flaw down to the written text, so a written member
    // lost in the copy would show.
    EXPECT_EQ(FlawTesting::WriteText(*same), FlawTesting::WriteText(*crack));

    FlawOrient orient;
    orient.axis[0] = 0;
    orient.angle[0] = 90.0;
    orient.translation = Vec3D(5, 6, 7);
    const FlawOrient::Placement placement = orient.RotationMatrix();
    const std::unique_ptr<FlawGeometry> placed(crack->Transformed(placement.rotation.m, placement.translation));
    EXPECT_STREQ(placed->TypeName().CStr(), "crack_ellipse");
    EXPECT_EQ(placed->CharLength(), -1.0);  // a plain record, whatever the shape was
    for (auto e = crack->vertices.Begin(); e.Valid(); e.Next()) {
        const Vec3D expected = orient.TransformPoint(e.Value());
        EXPECT_NEAR((*placed->vertices.Lookup(e.Key()) - expected).Length(), 0.0, 1e-14);
    }
    const FlawGeometry::Patch& p = placed->patches[3];
    // A point inside the patch depends on all ten control points, while a corner would test only
    // one.
    const Vec3D before = crack->patches[3].surface.Evaluate(0.2, 0.3);
    EXPECT_NEAR((p.surface.Evaluate(0.2, 0.3) - orient.TransformPoint(before)).Length(), 0.0, 1e-14);
    const FrontGeomSegment& s0 = crack->front_geometry[0][4];
    const FrontGeomSegment& s1 = placed->front_geometry[0][4];
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR((s1.curve[k] - orient.TransformPoint(s0.curve[k])).Length(), 0.0, 1e-14);
        // Directions are compared with the rotation alone; a shift by (5, 6, 7) would show at
        // once.
        EXPECT_NEAR((s1.local_x[k] - placement.rotation * s0.local_x[k]).Length(), 0.0, 1e-15);
    }
    // The anchor points stay where they were although the flaw has moved.
    EXPECT_EQ(placed->anchor_points[0], Vec3D(1, 2, 3));
    EXPECT_TRUE(placed->anchor_normals[0]);
    EXPECT_EQ(placed->fronts[0].Count(), crack->fronts[0].Count());
}

// Two separate flat squares: one in z = 0, one shifted and tilted.
FlawGeometry TwoPieces()
{
    // The pieces use ids 1 to 4 and 11 to 14, so they share no edge. The first is 4 long and 1
    // wide, the second lies in the plane y = 0 between z = 10 and z = 12.
    FlawGeometry flaw(FlawGeometry::kCrack, 0, TemplateParams());
    flaw.AddPatch(1, 2, 3, FlatPatch({0, 0, 0}, {4, 0, 0}, {0, 1, 0}));
    flaw.AddPatch(2, 4, 3, FlatPatch({4, 0, 0}, {4, 1, 0}, {0, 1, 0}));
    flaw.AddPatch(11, 12, 13, FlatPatch({0, 0, 10}, {1, 0, 10}, {0, 0, 12}));
    flaw.AddPatch(12, 14, 13, FlatPatch({1, 0, 10}, {1, 0, 12}, {0, 0, 12}));
    flaw.RebuildVertices();
    return flaw;
}

TEST(FlawGeometry, ConnectedPiecesAndTheirBoxes)
{
    FlawGeometry flaw = TwoPieces();
    // The fronts start on the second, the first and again the second piece, so the expected
    // indices cannot come from simply counting fronts.
    flaw.fronts.Append(List<int>{12, 14});
    flaw.fronts.Append(List<int>{1, 2});
    flaw.fronts.Append(List<int>{13, 11});
    const List<List<int>> pieces = flaw.ConnectedPatchGroups();
    ASSERT_EQ(pieces.Count(), 2);
    EXPECT_EQ(pieces[0].Count() + pieces[1].Count(), 4);
    // The order of the pieces depends on which edge the table yields first, so the test finds out
    // instead of assuming it.
    const int first = pieces[0][0] < 2 ? 0 : 1;  // the piece that holds patches 0 and 1

    const FlawGeometry::LocalSegmentOrientList orients = flaw.GetLocalSegmentOrients();
    ASSERT_EQ(orients.orients.Count(), 2);
    ASSERT_EQ(orients.front_segment.Count(), 3);
    EXPECT_EQ(orients.front_segment[0], 1 - first);
    EXPECT_EQ(orients.front_segment[1], first);
    EXPECT_EQ(orients.front_segment[2], 1 - first);

    // The z = 0 piece: its two patch points (the centroids (4/3, 1/3) and (8/3, 2/3)) lie on the
    // line of direction (4, 1); axis3 is the plane normal and the box has no extent along it.
    const FlawGeometry::LocalSegmentOrient& flat = orients.orients[first];
    EXPECT_NEAR(std::abs(flat.axis3.z), 1.0, 1e-14);
    // A unit vector reaches the full length of (4, 1, 0), the root of 17, only when parallel to
    // it. The absolute value is taken because an axis may point either way.
    EXPECT_NEAR(std::abs(flat.axis1.Dot(Vec3D(4, 1, 0))), std::sqrt(17.0), 1e-12);
    // The two centres differ by (4/3, 1/3), which has length sqrt(17) / 3, about 1.374.
    EXPECT_NEAR(flat.size.x, std::sqrt(17.0) / 3.0, 1e-12);
    EXPECT_NEAR(flat.size.y, 0.0, 1e-12);
    EXPECT_NEAR(flat.size.z, 0.0, 1e-14);
    // The triple product is +1 only for a right-handed set of unit axes.
    EXPECT_NEAR(flat.axis1.Cross(flat.axis2).Dot(flat.axis3), 1.0, 1e-14);

    // One front only: the single piece index 0.
    FlawGeometry single = TwoPieces();
    single.fronts.Append(List<int>{12, 14});
    const FlawGeometry::LocalSegmentOrientList one = single.GetLocalSegmentOrients();
    ASSERT_EQ(one.front_segment.Count(), 1);
    // The index is 0 whichever piece holds vertex 12.
    EXPECT_EQ(one.front_segment[0], 0);
}

// A piece of one patch has a single weighted point: the unbiased covariance would divide by 0.
TEST(FlawGeometry, OnePatchPieceTakesItsAxesFromThePatch)
{
    FlawGeometry flaw(FlawGeometry::kCrack, 0, TemplateParams());
    // The edges from the first corner are (0, 3, 0) and (0, 0, 3). Their cross product (9, 0, 0)
    // puts the normal along x.
    flaw.AddPatch(1, 2, 3, FlatPatch({0, 0, 2}, {0, 3, 2}, {0, 0, 5}));
    flaw.RebuildVertices();
    const FlawGeometry::LocalSegmentOrientList orients = flaw.GetLocalSegmentOrients();
    ASSERT_EQ(orients.orients.Count(), 1);
    const FlawGeometry::LocalSegmentOrient& box = orients.orients[0];
    // Looks for NaN or infinity first, since a division by 0 would spread into all of these
    // vectors.
    for (const Vec3D& v : {box.center, box.size, box.axis1, box.axis2, box.axis3}) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
    EXPECT_NEAR(box.axis1.y, 1.0, 1e-15);              // along edge 0
    EXPECT_NEAR(std::abs(box.axis3.x), 1.0, 1e-15);    // the patch normal
    EXPECT_NEAR(box.axis1.Cross(box.axis2).Dot(box.axis3), 1.0, 1e-15);
    EXPECT_NEAR(box.center.y, 1.0, 1e-14);             // the patch centre (0, 1, 3)
    EXPECT_NEAR(box.center.z, 3.0, 1e-14);
    // One centre gives equal lower and upper bounds, so the size is exactly zero.
    EXPECT_EQ(box.size, Vec3D());
}

}  // namespace
