// The placement maths against independent truths: Eigen's AngleAxisd for the rotation order,
// hand-solved plane equations for the symmetry-plane rule, a box classifier for the front checks.
#include "gui/flaws/models/flaw_placement.hpp"

#include <cmath>
#include <numbers>

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include "flaws/shapes/front_geom_segment.hpp"

using KTools::Vec3D;

namespace {

// Lets results be subtracted from Eigen's expected vectors and judged by a single norm.
Eigen::Vector3d E(const Vec3D& v) { return {v.x, v.y, v.z}; }

// Takes degrees, as the record does, and converts them to the radians Eigen expects. Axis 0, 1 or
// 2 selects X, Y or Z; Rot(2, 90) turns x onto y.
Eigen::Matrix3d Rot(int axis, double degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    return Eigen::AngleAxisd(a, Eigen::Vector3d::Unit(axis)).toRotationMatrix();
}

// Fills one of the three rotation slots. The slot number i gives the place in the order of
// rotations and is independent of the axis; frame 0 is global, 1 local.
void SetRotation(FlawWizardData& data, int i, int axis, int frame, double angle)
{
    data.rotation_axis[i].Set(axis);
    data.rotation_frame[i].Set(frame);
    data.rotation_angle[i].Set(angle);
}

// The box (0,0,0)-(10,4,2): 1 strictly inside, 3 strictly outside, 2 on its faces.
int BoxClass(const Vec3D& p)
{
    // Both tests use strict comparisons, so a point on a face satisfies neither: (10, 3, 1) fails
    // x < 10 and also x > 10, and gets class 2.
    const bool in = p.x > 0 && p.x < 10 && p.y > 0 && p.y < 4 && p.z > 0 && p.z < 2;
    const bool out = p.x < 0 || p.x > 10 || p.y < 0 || p.y > 4 || p.z < 0 || p.z > 2;
    return in ? 1 : (out ? 3 : 2);
}

// A straight front segment from a to b (Bezier control points on the line).
FrontGeomSegment Straight(const Vec3D& a, const Vec3D& b)
{
    // Control points at the thirds make the cubic run evenly, so the curve at t is a + t (b - a)
    // and the class at each parameter can be worked out by hand.
    const Vec3D points[4] = {a, a + (b - a) * (1.0 / 3.0), a + (b - a) * (2.0 / 3.0), b};
    // The directions and drafts are plain filler: the functions under test read only the front
    // curve of a segment.
    const Vec3D localX[4] = {Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
    const double drafts[4] = {0, 0, 0, 0};
    return FrontGeomSegment(points, localX, drafts, false);
}

}  // namespace

// Pins the order of a global and a local rotation with angles simple enough to follow by hand. The
// third slot turns by 0 degrees and has no effect.
TEST(FlawPlacement, GlobalXThenLocalZMatchesEigen)
{
    FlawWizardData data;
    data.local_x_axis = Vec3D(1, 0, 0);
    data.local_y_axis = Vec3D(0, 1, 0);
    SetRotation(data, 0, 0, 0, 90.0);
    SetRotation(data, 1, 2, 1, 90.0);
    SetRotation(data, 2, 1, 0, 0.0);
    const FlawOrient::Placement placement = data.GetOrient().RotationMatrix();
    // The local rotation stands on the right and acts first: Z takes x to y, then X takes y to z.
    // In the opposite order x would end on y, so the test tells the two orders apart.
    const Eigen::Matrix3d expected = Rot(0, 90.0) * Rot(2, 90.0);
    const Vec3D x = placement.rotation * Vec3D(1, 0, 0);
    const Vec3D y = placement.rotation * Vec3D(0, 1, 0);
    EXPECT_NEAR((E(x) - expected.col(0)).norm(), 0.0, 1e-12);
    EXPECT_NEAR((E(y) - expected.col(1)).norm(), 0.0, 1e-12);
    // The closed forms: the flaw's x axis ends on global z, its y axis on -x.
    EXPECT_NEAR((E(x) - Eigen::Vector3d(0, 0, 1)).norm(), 0.0, 1e-12);
    EXPECT_NEAR((E(y) - Eigen::Vector3d(-1, 0, 0)).norm(), 0.0, 1e-12);
}

// Mixed frames, a tilted local system and all three translations: p goes to
// G3 G2 G1 L R1 R2 R3 (p + t_local) + t + o, built here from Eigen's rotations.
TEST(FlawPlacement, FullPlacementMatchesEigenComposition)
{
    struct Case {
        int axis[3];
        int frame[3];
        double angle[3];
    };
    // The rows cover all rotations global, all local, a global one between two local ones, and a
    // repeated axis with a zero angle.
    const Case cases[] = {
        {{0, 1, 2}, {0, 0, 0}, {30.0, 45.0, 60.0}},
        {{2, 0, 1}, {1, 1, 1}, {-20.0, 75.0, 10.0}},
        {{1, 2, 0}, {1, 0, 1}, {33.0, -120.0, 15.0}},
        {{0, 0, 2}, {0, 1, 0}, {90.0, 0.0, 200.0}},
    };
    // The two axes are perpendicular (-1 + 1 + 0 = 0), so together with their cross product they
    // form a true rotation without skew.
    const Eigen::Vector3d lx = Eigen::Vector3d(1, 1, 0).normalized();
    const Eigen::Vector3d ly = Eigen::Vector3d(-1, 1, 1).normalized();
    const Eigen::Vector3d lz = lx.cross(ly).normalized();
    Eigen::Matrix3d local;
    // The three vectors become the columns, so this matrix takes coordinates in the tilted local
    // system to global directions.
    local << lx, ly, lz;
    for (const Case& c : cases) {
        FlawWizardData data;
        for (int i = 0; i < 3; ++i) SetRotation(data, i, c.axis[i], c.frame[i], c.angle[i]);
        data.local_x_axis = Vec3D(lx.x(), lx.y(), lx.z());
        data.local_y_axis = Vec3D(ly.x(), ly.y(), ly.z());
        data.local_origin = Vec3D(0.5, -1.0, 2.0);
        // The origin and the two translations all differ, so a mix-up between them, or one applied
        // at the wrong stage, changes the expected point.
        const double t[3] = {3.0, 4.0, -5.0};
        const double tl[3] = {0.25, -0.5, 1.5};
        for (int i = 0; i < 3; ++i) {
            data.translation[i].Set(t[i]);
            data.local_translation[i].Set(tl[i]);
        }
        Eigen::Matrix3d globals = Eigen::Matrix3d::Identity();
        Eigen::Matrix3d locals = Eigen::Matrix3d::Identity();
        for (int i = 0; i < 3; ++i) {
            // Later global rotations go in front and later local ones behind. Frames 1, 0, 1 give
            // G2 L R1 R3: order matters within a frame, not between slots of different frames.
            if (c.frame[i] == 0)
                globals = Rot(c.axis[i], c.angle[i]) * globals;
            else
                locals = locals * Rot(c.axis[i], c.angle[i]);
        }
        const Eigen::Matrix3d m = globals * local * locals;
        const FlawOrient orient = data.GetOrient();
        const Vec3D p(0.7, -0.2, 0.4);
        // The local translation is added before the rotation and so turns with the flaw; the
        // global translation and the origin are added afterwards and stay along the global axes.
        const Eigen::Vector3d expected =
            m * (E(p) + Eigen::Vector3d(tl[0], tl[1], tl[2])) + Eigen::Vector3d(t[0], t[1], t[2]) + E(data.local_origin);
        EXPECT_NEAR((E(orient.TransformPoint(p)) - expected).norm(), 0.0, 1e-12);
        // The local axes' map leaves out the local rotations and the local translation.
        const Eigen::Vector3d axesExpected = globals * local * E(p) + Eigen::Vector3d(t[0], t[1], t[2]) +
                                             E(data.local_origin);
        EXPECT_NEAR((E(orient.GlobalFramePoint(p)) - axesExpected).norm(), 0.0, 1e-12);
    }
}

TEST(FlawPlacement, AboveTheModelBySphereRadius)
{
    // The box (0,0,0)-(10,4,2): centre (5,2,1), radius half the longest side, 5.
    const Vec3D above = FlawPlacement::PlaceAboveModel(Vec3D(5, 2, 1), 5.0);
    // Small whole numbers are exact in a double, so plain equality is enough here.
    EXPECT_EQ(above.x, 5.0);
    EXPECT_EQ(above.y, 2.0);
    EXPECT_EQ(above.z, 6.0);
}

// One record is changed step by step, and later expectations build on the values left by earlier
// ones, so the blocks cannot be reordered freely.
TEST(FlawPlacement, SitsInPlaceRules)
{
    const FlawPlacement::PointClassifier box = BoxClass;
    FlawWizardData data;
    data.crack_type.Set(FlawShape::kEllipseCrack);
    data.void_type.Set(FlawShape::kEllipsoidVoid);
    // For these shapes only the file flag can give a yes: the same record answers false here and
    // true on the next line.
    EXPECT_FALSE(FlawPlacement::FlawSitsInPlace(data, false, box));
    EXPECT_TRUE(FlawPlacement::FlawSitsInPlace(data, true, box));
    data.void_type.Set(FlawShape::kUserMeshVoid);
    EXPECT_TRUE(FlawPlacement::FlawSitsInPlace(data, false, box));

    // User crack mesh: a front through the model sits in place, one wholly outside does not,
    // whether read from a file or not.
    data.crack_type.Set(FlawShape::kUserMeshCrack);
    auto crack = std::make_unique<FlawGeometry>(FlawGeometry::kCrack, 0, TemplateParams());
    // Both ends lie outside the box, at x = -1 and x = 11, while t = 0.2 gives x = 1.4 inside.
    // Testing the ends alone would miss this front.
    crack->AddFront({1, 2}, {Straight(Vec3D(-1, 2, 1), Vec3D(11, 2, 1))});
    data.flaw = std::move(crack);
    EXPECT_TRUE(FlawPlacement::FlawSitsInPlace(data, false, box));
    auto outside = std::make_unique<FlawGeometry>(FlawGeometry::kCrack, 0, TemplateParams());
    // The same run in x, lifted to z = 5 above the box top at z = 2, so that no sample is inside.
    outside->AddFront({1, 2}, {Straight(Vec3D(-1, 2, 5), Vec3D(11, 2, 5))});
    data.flaw = std::move(outside);
    // The file flag is true and void_type still names the user mesh void; either would give true
    // if the crack type were not decided first.
    EXPECT_FALSE(FlawPlacement::FlawSitsInPlace(data, true, box));
    // With no geometry the mesh rule has to answer false without touching the null pointer.
    data.flaw.reset();
    EXPECT_FALSE(FlawPlacement::FlawSitsInPlace(data, false, box));

    // User crack points: only a front-flagged point inside counts, and the lists must agree.
    data.crack_type.Set(FlawShape::kUserPointsCrack);
    // The first point is inside the box, the second outside at x = 20. Moving the flag between
    // them changes the answer while the points stay the same.
    data.user_points = {Vec3D(5, 2, 1), Vec3D(20, 2, 1)};
    data.user_point_flags = {0, 1};
    EXPECT_FALSE(FlawPlacement::FlawSitsInPlace(data, false, box));
    data.user_point_flags = {1, 0};
    EXPECT_TRUE(FlawPlacement::FlawSitsInPlace(data, false, box));
    // One flag for two points: the length check refuses the lists although the flagged first point
    // is inside.
    data.user_point_flags = {1};
    EXPECT_FALSE(FlawPlacement::FlawSitsInPlace(data, false, box));
    // Matching flags are put back so that the empty classifier alone accounts for the false below.
    data.user_point_flags = {1, 0};
    EXPECT_FALSE(FlawPlacement::FlawSitsInPlace(data, false, FlawPlacement::PointClassifier()));
}

// Fronts pile up in one geometry and each call checks them all, so the front that fails has to be
// added after those expected to pass.
TEST(FlawPlacement, OpenFrontEndsAgainstTheSurface)
{
    const FlawPlacement::PointClassifier box = BoxClass;
    FlawGeometry crack(FlawGeometry::kCrack, 0, TemplateParams());
    // A closed front (first id = last id) is never checked, even lying inside.
    crack.AddFront({1, 2, 1}, {Straight(Vec3D(5, 2, 1), Vec3D(6, 2, 1)), Straight(Vec3D(6, 2, 1), Vec3D(5, 2, 1))});
    EXPECT_TRUE(FlawPlacement::OpenFrontEndsOutside(crack, box));
    // The joint at x = 5 is inside the model but is no end of the front; only x = -1 and x = 11
    // are classified.
    crack.AddFront({3, 4, 5}, {Straight(Vec3D(-1, 2, 1), Vec3D(5, 2, 1)), Straight(Vec3D(5, 2, 1), Vec3D(11, 2, 1))});
    EXPECT_TRUE(FlawPlacement::OpenFrontEndsOutside(crack, box));
    // An end on the surface (class 2) counts as not outside.
    crack.AddFront({6, 7}, {Straight(Vec3D(-1, 3, 1), Vec3D(10, 3, 1))});
    EXPECT_FALSE(FlawPlacement::OpenFrontEndsOutside(crack, box));
    // The geometry that has just failed passes once there is nothing to classify with.
    EXPECT_TRUE(FlawPlacement::OpenFrontEndsOutside(crack, FlawPlacement::PointClassifier()));

    // Written as numbers, not enum names, so that a renumbering of the shape codes shows up here.
    for (int code : {1, 2, 5, 8, 9}) EXPECT_TRUE(FlawPlacement::ChecksFrontEnds(code)) << code;
    for (int code : {0, 3, 4, 6, 7, 100}) EXPECT_FALSE(FlawPlacement::ChecksFrontEnds(code)) << code;
}

// Runs the reset once in each mode on a record filled with other values, so that a value the reset
// forgets stays visible: a translation of 9 has to come back as 1, 2 or 3.
TEST(FlawPlacement, ResetPutsBackTheFirstPlacement)
{
    for (const bool symmetricPage : {false, true}) {
        FlawWizardData data;
        data.default_translation = {1.0, 2.0, 3.0};
        for (int i = 0; i < 3; ++i) {
            SetRotation(data, i, 2, 1, 45.0);
            data.translation[i].Set(9.0);
            data.local_translation[i].Set(7.0);
        }
        data.local_origin = Vec3D(1, 1, 1);
        data.local_x_axis = Vec3D(0, 0, 1);
        data.local_y_axis = Vec3D(1, 0, 0);
        data.coord_sys.method = 1;
        data.coord_sys.nodes = {4, 5, 6};
        data.show_node_numbers.Set(true);
        data.node_labels.Append(FlawNodeLabel{3, Vec3D(1, 2, 3)});
        data.anchor_node = 12;
        data.anchor_flag = true;
        // Saved rotations are passed in both runs; without the keep flag they must be ignored.
        FlawPlacement::ResetPlacement(data, symmetricPage, {1, 2, 0}, {1, 0, 1}, {10.0, 20.0, 30.0});
        // The bool picks the row of each table: false reads row 0, the plain defaults, and true
        // reads row 1, the saved rotations.
        const int axes[2][3] = {{0, 1, 2}, {1, 2, 0}};
        const int frames[2][3] = {{0, 0, 0}, {1, 0, 1}};
        const double angles[2][3] = {{0, 0, 0}, {10.0, 20.0, 30.0}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(data.rotation_axis[i].value, axes[symmetricPage][i]);
            EXPECT_EQ(data.rotation_frame[i].value, frames[symmetricPage][i]);
            EXPECT_EQ(data.rotation_angle[i].value, angles[symmetricPage][i]);
            // i + 1.0 matches the default translation 1, 2, 3, which is restored in both modes
            // even when the rotations are kept.
            EXPECT_EQ(data.translation[i].value, i + 1.0);
            EXPECT_EQ(data.local_translation[i].value, 0.0);
        }
        EXPECT_EQ(data.local_origin.Length(), 0.0);
        EXPECT_EQ(data.local_x_axis.x, 1.0);
        EXPECT_EQ(data.local_y_axis.y, 1.0);
        EXPECT_EQ(data.coord_sys.method, CoordSysDef().method);
        EXPECT_EQ(data.coord_sys.nodes[0], -1);
        EXPECT_FALSE(data.show_node_numbers.value);
        EXPECT_EQ(data.node_labels.Count(), 0);
        // Node 12 survives only with the keep flag; otherwise the anchor falls back to -1.
        EXPECT_EQ(data.anchor_node, symmetricPage ? 12 : -1);
        EXPECT_EQ(data.anchor_flag, symmetricPage);
    }
}

TEST(FlawPlacement, TakeLocalSystemNormalisesAndAnchors)
{
    FlawWizardData data;
    for (int i = 0; i < 3; ++i) data.translation[i].Set(4.0);
    CoordSysDef definition;
    // The first node is -1 while the others are set, which shows that the anchor is copied from
    // slot 0 as it stands, with no search for another node.
    definition.nodes = {-1, 8, 9};
    definition.normal_to_surface = false;
    // (3, 0, 4) has length 5 and must become (0.6, 0, 0.8); the zero y axis takes the path without
    // a division.
    FlawPlacement::TakeLocalSystem(data, definition, Vec3D(3, 0, 4), Vec3D(0, 0, 0));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(data.translation[i].value, 0.0);
    EXPECT_EQ(data.anchor_node, -1);
    EXPECT_FALSE(data.anchor_flag);
    EXPECT_DOUBLE_EQ(data.local_x_axis.x, 0.6);
    EXPECT_DOUBLE_EQ(data.local_x_axis.z, 0.8);
    EXPECT_EQ(data.local_y_axis.Length(), 0.0);
    EXPECT_EQ(data.coord_sys.nodes[2], 9);
}

namespace {

// Calls the rule again from inside an update, as the page's own observer does.
class Reentrant : public DoubleObserver {
public:
    Reentrant(FlawPlacement::SymPlaneKeeper& k, FlawWizardData& d) : keeper(k), data(d) {}
    void Update(double, int) override
    {
        // Counted before the nested call, so an update is seen even though the rule returns at
        // once while it is running.
        ++calls;
        FlawPlacement::KeepOnSymPlane(keeper, data);
    }
    FlawPlacement::SymPlaneKeeper& keeper;
    FlawWizardData& data;
    int calls = 0;
};

// Writes the values directly and not through Set, so the observers stay silent and the call count
// holds only what the rule itself sets.
void Put(FlawWizardData& data, double x, double y, double z)
{
    data.translation[0].value = x;
    data.translation[1].value = y;
    data.translation[2].value = z;
}

}  // namespace

TEST(FlawPlacement, KeepOnSymPlaneSolvesTheRightCoordinate)
{
    struct Case {
        const char* name;
        std::array<double, 4> plane;
        int axis;
        // Compared with the typed values to find the changed coordinate. It need not lie on the
        // plane: (0, 0, 0) does not satisfy x + 2y + z = 4.
        Vec3D last;
        Vec3D typed;
        Vec3D expected;
    };
    // Each expected point solved by hand from the plane equation.
    const Case cases[] = {
        {"mode 0, x changed, k 0: z", {1, 1, 1, -3}, 0, Vec3D(1, 1, 1), Vec3D(2, 1, 1), Vec3D(2, 1, 0)},
        {"mode 0, z changed, k 0: y", {1, 1, 1, -3}, 0, Vec3D(2, 1, 0), Vec3D(2, 1, 4), Vec3D(2, -3, 4)},
        {"mode 0, x changed, k 2: y", {1, 2, 1, -4}, 2, Vec3D(0, 0, 0), Vec3D(2, 0, 0), Vec3D(2, 1, 0)},
        {"mode 0, y changed, k 2: x", {1, 2, 1, -4}, 2, Vec3D(0, 0, 0), Vec3D(0, 1, 0), Vec3D(2, 1, 0)},
        {"mode 0, y changed, k 1: z", {1, 2, 1, -4}, 1, Vec3D(0, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 1, 2)},
        {"mode 0, z changed, k 1: x", {1, 2, 1, -4}, 1, Vec3D(0, 0, 0), Vec3D(0, 0, 1), Vec3D(3, 0, 1)},
        // y + z = 1 (x flagged): x typed is kept and y follows z.
        {"mode 1, x flagged, x changed", {0, 1, 1, -1}, 0, Vec3D(0, 0, 0), Vec3D(5, 0, 0), Vec3D(5, 1, 0)},
        {"mode 1, x flagged, y changed: z", {0, 1, 1, -1}, 0, Vec3D(0, 0, 0), Vec3D(0, 3, 0), Vec3D(0, 3, -2)},
        // x + z = 2 (y flagged).
        {"mode 1, y flagged, x changed: z", {1, 0, 1, -2}, 0, Vec3D(0, 0, 0), Vec3D(3, 0, 0), Vec3D(3, 0, -1)},
        {"mode 1, y flagged, z changed: x", {1, 0, 1, -2}, 0, Vec3D(0, 0, 0), Vec3D(0, 0, 5), Vec3D(-3, 0, 5)},
        // x + y = 2 (z flagged): z typed is kept.
        {"mode 1, z flagged, x changed: y", {1, 1, 0.0005, -2}, 0, Vec3D(0, 0, 0), Vec3D(3, 0, 7), Vec3D(3, -1.0035, 7)},
        {"mode 1, z flagged, y changed: x", {1, 1, 0, -2}, 0, Vec3D(0, 0, 0), Vec3D(0, 5, 0), Vec3D(-3, 5, 0)},
        // z = 5: the plane fixes z by itself; nothing is solved.
        {"mode 2", {0, 0, 1, -5}, 0, Vec3D(0, 0, 5), Vec3D(1, 2, 3), Vec3D(1, 2, 3)},
    };
    for (const Case& c : cases) {
        FlawWizardData data;
        FlawPlacement::SymPlaneKeeper keeper;
        keeper.SetPlane(c.plane, c.axis);
        // Set by hand because SetPlane does not touch it; it plays the part of the translation
        // left by an earlier call.
        keeper.last = c.last;
        Reentrant again(keeper, data);
        // Watches all three coordinates, since the one that is solved differs from case to case.
        for (auto& t : data.translation) t.AddObserver(&again);
        Put(data, c.typed.x, c.typed.y, c.typed.z);
        // Cleared so that a true afterwards must come from the call. The rule sets it even in mode
        // 2, where no coordinate moves.
        data.placement_changed = false;
        FlawPlacement::KeepOnSymPlane(keeper, data);
        EXPECT_NEAR(data.translation[0].value, c.expected.x, 1e-12) << c.name;
        // A flagged coefficient still counts in the sum, though it is never the divisor: with
        // 0.0005 for z and z = 7, y = -(-2 + 3 + 0.0035) = -1.0035.
        EXPECT_NEAR(data.translation[1].value, c.expected.y, 1e-12) << c.name;
        EXPECT_NEAR(data.translation[2].value, c.expected.z, 1e-12) << c.name;
        EXPECT_TRUE(data.placement_changed) << c.name;
        EXPECT_FALSE(keeper.running) << c.name;
        EXPECT_EQ(keeper.last.z, c.expected.z) << c.name;
        // A solve tells the observers once; they call the rule again, which does nothing.
        EXPECT_EQ(again.calls, c.typed.x == c.expected.x && c.typed.y == c.expected.y && c.typed.z == c.expected.z
                                   ? 0
                                   : 1)
            << c.name;
    }
}
