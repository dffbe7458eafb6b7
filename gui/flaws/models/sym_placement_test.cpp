// The placement on a symmetry surface against independent truths: the plane normal itself and
// Eigen's AngleAxisd for where the rotations take the crack's own normal, hand-computed centres,
// offsets, angles and plane solves, and a hex block built here for the candidate search.
#include "gui/flaws/models/sym_placement.hpp"

#include <cmath>
#include <numbers>

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/fem/structured_block.hpp"

using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

namespace {

// Builds a right-handed turn about global axis 0, 1 or 2. AngleAxisd takes radians, hence the
// conversion; Rot(1, 90) takes (0, 0, 1) to (1, 0, 0).
Eigen::Matrix3d Rot(int axis, double degrees)
{
    return Eigen::AngleAxisd(degrees * std::numbers::pi / 180.0, Eigen::Vector3d::Unit(axis)).toRotationMatrix();
}

// Where the record's placement takes the crack's local z axis.
Vec3D TurnedNormal(const FlawWizardData& data)
{
    return data.GetOrient().RotationMatrix().rotation * Vec3D(0, 0, 1);
}

// The same through Eigen: the global rotations of the record, first one applied first.
Eigen::Vector3d EigenTurnedNormal(const FlawWizardData& data)
{
    // Each new rotation is multiplied on the left, so the product is R2 * R1 * R0 and entry 0 acts
    // on the vector first, about axes that stay fixed.
    Eigen::Matrix3d r = Eigen::Matrix3d::Identity();
    for (int i = 0; i < 3; ++i) {
        // Left multiplication is right for global rotations only. An entry with another frame
        // value is therefore accepted only when its angle is zero and it cannot affect the
        // product.
        EXPECT_TRUE(data.rotation_frame[i].value == 0 || data.rotation_angle[i].value == 0.0);
        r = Rot(data.rotation_axis[i].value, data.rotation_angle[i].value) * r;
    }
    return r * Eigen::Vector3d(0, 0, 1);
}

// Two by one by one unit bricks: node (i, j, k) has id 1 + i + 3 (j + 2 k). Zero x displacement
// on the node set "left" (x = 0) and zero z displacement on the face set "bottom" (z = 0).
FemModel HexBlock()
{
    FemModel model = KelTest::UnitBrickBlock(2, 1, 1);
    auto* left = model.GetOrAddNodeSet("left");
    // These ids follow from the numbering with i = 0: 1, 1 + 3, 1 + 6 and 1 + 9.
    left->AddIds(List<int>({1, 4, 7, 10}), false);
    model.AddBoundCond(FemModel::BoundCond::kDisp, FemModel::BoundCond::kTargetNodeSet, left->id,
                       FemModel::BoundCond::kX);
    auto* bottom = model.NewSurfSet("bottom");
    List<int> codes;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        // A face counts as bottom when all its nodes have z exactly 0. Starting from a non-empty
        // check keeps a face number that yields no nodes from passing by default.
        for (int face = 0; face < 6; ++face) {
            KTools::Dict<int, int> nodes;
            FemModel::AddElemFaceNodes(it.Value(), face, nodes);
            bool onBottom = nodes.Count() > 0;
            for (auto n = nodes.Begin(); n.Valid(); n.Next())
                onBottom = onBottom && model.FindNode(n.Key())->position.z == 0.0;
            if (onBottom) codes.Append(FemModel::FaceKey(it.Key(), face));
        }
    }
    // One bottom face per brick is expected. The check is an EXPECT because gtest's ASSERT macros
    // need a function returning void, and this one returns the model.
    EXPECT_EQ(codes.Count(), 2);
    bottom->AddIds(codes, false);
    model.AddBoundCond(FemModel::BoundCond::kDisp, FemModel::BoundCond::kTargetSurfSet, bottom->id,
                       FemModel::BoundCond::kZ);
    return model;
}

void SetNormal(FlawWizardData& data, double a, double b, double c)
{
    data.sym_plane = {a, b, c, 0.0};
}

}  // namespace

TEST(SymPlacement, HexBlockGivesANodeSetAndAFaceSetSearchedOnce)
{
    const FemModel model = HexBlock();
    SymPlacement::CandidateCache cache;
    const SymPlacement::Candidates& found = cache.For(&model);
    // The count is asserted, not just expected, because the lines below index the lists at 0 and
    // 1.
    ASSERT_EQ(found.Count(), 2);
    // The order of the two candidates is not part of the contract, so the node set is located by
    // its kind and the other index is taken as 1 - nodeSet.
    int nodeSet = found.kinds[0] == 0 ? 0 : 1;
    EXPECT_EQ(found.kinds[nodeSet], 0);
    EXPECT_EQ(found.kinds[1 - nodeSet], 2);
    EXPECT_EQ(found.names[nodeSet], "left");
    EXPECT_EQ(found.names[1 - nodeSet], "bottom");
    EXPECT_EQ(found.sets[nodeSet].Count(), 4);
    EXPECT_EQ(found.sets[1 - nodeSet].Count(), 6);  // the z = 0 corners of both bricks
    EXPECT_EQ(SymPlacement::FaceCodesOf(model, "bottom").Count(), 2);
    EXPECT_EQ(SymPlacement::FaceCodesOf(model, "left").Count(), 0);
    // A repeated request for the same model must leave the search count at 1. After the request
    // for null, the same model has to be searched again, which brings the count to 2. The reads
    // through the reference `found` all come before that.
    cache.For(&model);
    EXPECT_EQ(cache.Searches(), 1);
    EXPECT_EQ(cache.For(nullptr).Count(), 0);
    EXPECT_EQ(cache.For(&model).Count(), 2);
    EXPECT_EQ(cache.Searches(), 2);
}

TEST(SymPlacement, NormalSnapsOntoAxes)
{
    struct Case {
        std::array<double, 3> in;
        std::array<double, 3> out;
        int axis;
    };
    // The values sit close to kSnapLimit on both sides: 0.99986 and 0.99990 snap and drop their
    // small companions to zero, while 0.99984 stays as given and yields 3. Negative coefficients
    // give the axis number plus 4.
    const Case cases[] = {
        {{0.99990, 0.01414, 0.0}, {1, 0, 0}, 0},    {{-0.99990, 0.0, 0.01414}, {-1, 0, 0}, 4},
        {{0.0141, 0.99990, 0.0}, {0, 1, 0}, 1},     {{0.0, -0.99986, 0.0167}, {0, -1, 0}, 5},
        {{0.0, 0.0, 1.0}, {0, 0, 1}, 2},            {{0.01, 0.0, -0.99995}, {0, 0, -1}, 6},
        {{0.7071, 0.7071, 0.0}, {0.7071, 0.7071, 0}, 3}, {{0.99984, 0.01788, 0.0}, {0.99984, 0.01788, 0}, 3},
    };
    for (const Case& c : cases) {
        // The offset -7.5 is carried along to show that snapping changes the normal but leaves D
        // alone, even where the normal moves.
        std::array<double, 4> plane = {c.in[0], c.in[1], c.in[2], -7.5};
        EXPECT_EQ(SymPlacement::SnapNormal(plane), c.axis);
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(plane[i], c.out[i]) << c.axis << " " << i;
        EXPECT_EQ(plane[3], -7.5);
    }
}

TEST(SymPlacement, RotationsTurnTheCrackNormalOntoThePlaneNormal)
{
    // The normals have unit length, for example 0.2304 + 0.36 + 0.4096 = 1 for (0.48, 0.6, 0.64),
    // so a turned unit z axis can be compared with them directly at 1e-12. They cover both
    // directions of each axis, planes with one zero coefficient and mixed signs.
    const std::array<double, 3> normals[] = {{1, 0, 0},          {0, 1, 0},         {0, 0, 1},
                                             {-1, 0, 0},         {0, -1, 0},        {0, 0, -1},
                                             {0.6, 0, 0.8},      {0.48, 0.6, 0.64}, {0.6, 0, -0.8},
                                             {0.48, 0.6, -0.64}, {-0.48, -0.6, -0.64},
                                             {0.48, -0.6, -0.64}, {-0.6, 0, -0.8}, {0.36, -0.48, 0.8}};
    for (const auto& n : normals) {
        FlawWizardData data;
        data.local_x_axis = Vec3D(1, 0, 0);
        data.local_y_axis = Vec3D(0, 1, 0);
        SetNormal(data, n[0], n[1], n[2]);
        data.sym_plane_axis = SymPlacement::SnapNormal(data.sym_plane);
        // The third entry is put in frame 1 about axis 2. EigenTurnedNormal tolerates this only
        // while its angle is zero, so the test also fails if the placement gives that entry an
        // angle.
        data.rotation_frame[2].Set(1);
        data.rotation_axis[2].Set(2);
        SymPlacement::TurnOntoNormal(data);
        const Vec3D turned = TurnedNormal(data);
        const Eigen::Vector3d eigen = EigenTurnedNormal(data);
        SCOPED_TRACE(::testing::Message() << n[0] << " " << n[1] << " " << n[2]);
        EXPECT_NEAR((Eigen::Vector3d(turned.x, turned.y, turned.z) - Eigen::Vector3d(n[0], n[1], n[2])).norm(), 0.0,
                    1e-12);
        EXPECT_NEAR((eigen - Eigen::Vector3d(n[0], n[1], n[2])).norm(), 0.0, 1e-12);
    }
}

TEST(SymPlacement, InclinedPlaneAnglesAndSavedEntries)
{
    FlawWizardData data;
    // The largest coefficient, 0.8, is below the snap limit, so the general branch is used. A turn
    // about Y by t takes z to (sin t, 0, cos t); with sin t = 0.6 and cos t = 0.8, t is 36.87
    // degrees. With no y component, the second turn, about X, is zero.
    SetNormal(data, 0.6, 0.0, 0.8);
    data.sym_plane_axis = SymPlacement::SnapNormal(data.sym_plane);
    EXPECT_EQ(data.sym_plane_axis, 3);
    const SymPlacement::SavedRotations saved = SymPlacement::TurnOntoNormal(data);
    EXPECT_NEAR(data.rotation_angle[0].value, 36.8699, 1e-4);
    EXPECT_NEAR(data.rotation_angle[1].value, 0.0, 1e-12);
    EXPECT_EQ(data.rotation_axis[0].value, 1);
    EXPECT_EQ(data.rotation_axis[1].value, 0);
    EXPECT_EQ(saved.axis, (std::array<int, 3>{1, 0, 2}));
    EXPECT_EQ(saved.frame, (std::array<int, 3>{0, 0, 1}));
    EXPECT_NEAR(saved.angle[0], std::asin(0.6) * 180.0 / std::numbers::pi, 1e-12);

    // -Z: Y by 180, and the second rotation left as it stood.
    FlawWizardData down;
    // Axis 2 acts as a marker here: the inclined case above ends with axis 0 in this entry, so
    // finding 2 afterwards shows that it was not written.
    down.rotation_axis[1].Set(2);
    down.rotation_angle[1].Set(0.0);
    SetNormal(down, 0, 0, -1);
    down.sym_plane_axis = SymPlacement::SnapNormal(down.sym_plane);
    const SymPlacement::SavedRotations downSaved = SymPlacement::TurnOntoNormal(down);
    EXPECT_EQ(down.rotation_axis[0].value, 1);
    EXPECT_EQ(down.rotation_angle[0].value, 180.0);
    EXPECT_EQ(down.rotation_axis[1].value, 2);
    EXPECT_EQ(downSaved.frame, (std::array<int, 3>{0, 0, 1}));
}

TEST(SymPlacement, PlaceOnPlaneXFromTheBlock)
{
    const FemModel model = HexBlock();
    FlawWizardData data;
    data.local_x_axis = Vec3D(1, 0, 0);
    data.local_y_axis = Vec3D(0, 1, 0);
    data.crack_type.Set(0);
    SetNormal(data, 0.99990, 0.01414, 0.0);
    data.sym_surface_nodes = List<int>({3, 6, 9, 12});  // the nodes at x = 2
    data.rotation_frame[2].Set(1);
    data.rotation_axis[2].Set(2);
    // The display values start out different from those a new placement should leave, so the
    // checks at the end cannot pass on untouched fields.
    data.show_node_numbers.Set(true);
    data.refinement_level = 3;
    SymPlacement::PlaceOnSymmetrySurface(data, model);
    EXPECT_EQ(data.sym_plane_axis, 0);
    // The first listed node is number 3 at x = 2, so with the normal snapped to (1, 0, 0) the
    // offset is D = -2. The surface spans 0 to 1 in y and z, which puts its centre at (2, 0.5,
    // 0.5).
    EXPECT_EQ(data.sym_plane, (std::array<double, 4>{1, 0, 0, -2}));
    EXPECT_NEAR(data.translation[0].value, 2.0, 1e-12);
    EXPECT_NEAR(data.translation[1].value, 0.5, 1e-12);
    EXPECT_NEAR(data.translation[2].value, 0.5, 1e-12);
    EXPECT_EQ(data.default_translation, (std::array<double, 3>{2.0, 0.5, 0.5}));
    const Vec3D turned = TurnedNormal(data);
    EXPECT_NEAR((Eigen::Vector3d(turned.x, turned.y, turned.z) - Eigen::Vector3d::UnitX()).norm(), 0.0, 1e-12);
    // The turn about Z leaves the z axis where it is, and the turn about Y then takes it to +X.
    const Eigen::Vector3d expected = Rot(1, 90) * Rot(2, 90) * Eigen::Vector3d::UnitZ();
    EXPECT_NEAR((Eigen::Vector3d(turned.x, turned.y, turned.z) - expected).norm(), 0.0, 1e-12);
    EXPECT_FALSE(data.show_node_numbers.value);
    EXPECT_TRUE(data.flaw_shown.value);
    EXPECT_EQ(data.refinement_level, 1);

    FlawPlacement::SymPlaneKeeper keeper;
    // B and C are zero on this plane, giving mode 2, and the fixed axis must be 0 even though the
    // current choice passed in is 1.
    keeper.SetPlane(data.sym_plane, 1);
    EXPECT_EQ(keeper.mode, 2);
    EXPECT_EQ(SymPlacement::FixedAxisFor(keeper, 1), 0);
}

TEST(SymPlacement, CentreOfTheSurfaceProjectedOntoThePlane)
{
    FemModel model;
    // The box spans 0 to 4 in x and 0 to 2 in y, so its centre is (2, 1). The mean of the y values
    // would be 5.5 / 6, about 0.92, so the check on y tells a box centre from an average of the
    // nodes.
    const double xy[6][2] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}, {1, 1}, {3, 0.5}};
    List<int> ids;
    for (int i = 0; i < 6; ++i) {
        model.AddNode(i + 1, Vec3D(xy[i][0], xy[i][1], 1.0), 0);
        ids.Append(i + 1);
    }
    ids.Append(99);  // no such node: skipped
    FlawWizardData data;
    data.crack_type.Set(1);
    SetNormal(data, 0, 0, 1);
    data.sym_surface_nodes = ids;
    SymPlacement::PlaceOnSymmetrySurface(data, model);
    EXPECT_EQ(data.sym_plane[3], -1.0);
    EXPECT_EQ(data.translation[0].value, 2.0);
    EXPECT_EQ(data.translation[1].value, 1.0);
    EXPECT_EQ(data.translation[2].value, 1.0);

    // A user crack stays at its default translation, its rotations untouched.
    FlawWizardData user;
    user.crack_type.Set(FlawShape::kUserPointsCrack);
    // The defaults differ from the surface centre (2, 1, 1), so a y translation of 6 shows that
    // the centre was not applied. The angle of 12 must survive in the record and also come back in
    // the saved entries.
    user.default_translation = {5, 6, 7};
    user.rotation_angle[0].Set(12.0);
    SetNormal(user, 1, 0, 0);
    user.sym_surface_nodes = ids;
    const SymPlacement::SavedRotations saved = SymPlacement::PlaceOnSymmetrySurface(user, model);
    EXPECT_EQ(user.translation[1].value, 6.0);
    EXPECT_EQ(user.rotation_angle[0].value, 12.0);
    EXPECT_EQ(saved.angle[0], 12.0);
}

TEST(SymPlacement, PlaneModesAndTheFreeCoordinate)
{
    struct Case {
        std::array<double, 4> plane;
        int current;
        int mode;
        int fixed;
    };
    // In these cases the mode equals the number of coefficients that count as zero. With one zero
    // the current axis 2 is kept; with none, the current 2 is replaced by 0. In the last case
    // 0.0001 and 0.0002 are below kZeroCoefficient, so all three are zero.
    const Case cases[] = {
        {{0, 1, 0, -3}, 0, 2, 1}, {{0, 0, -1, 2}, 1, 2, 2},     {{0.6, 0, 0.8, 0}, 2, 1, 2},
        {{0.48, 0.6, 0.64, -1}, 2, 0, 0}, {{0.0001, 0.0002, 0.0, 0}, 1, 3, 0},
    };
    for (const Case& c : cases) {
        FlawPlacement::SymPlaneKeeper keeper;
        keeper.SetPlane(c.plane, c.current);
        EXPECT_EQ(keeper.mode, c.mode);
        EXPECT_EQ(SymPlacement::FixedAxisFor(keeper, c.current), c.fixed);
    }

    // Editing y on 0.48 x + 0.6 y + 0.64 z - 1 = 0 with X fixed solves z.
    FlawWizardData data;
    data.translation[0].Set(0.5);
    data.translation[1].Set(0.2);
    // The start point lies on the plane: 0.48 * 0.5 = 0.24 and 0.6 * 0.2 = 0.12 leave z = 0.64 /
    // 0.64 = 1.
    data.translation[2].Set((1.0 - 0.24 - 0.12) / 0.64);
    FlawPlacement::SymPlaneKeeper keeper;
    keeper.SetPlane({0.48, 0.6, 0.64, -1.0}, 0);
    // `last` holds the point before the edit, so it must be set before y changes; y is then the
    // only coordinate in which the record differs from it. The solve gives z = 0.16 / 0.64 = 0.25.
    keeper.last = Vec3D(0.5, 0.2, data.translation[2].value);
    data.translation[1].Set(1.0);
    FlawPlacement::KeepOnSymPlane(keeper, data);
    EXPECT_NEAR(data.translation[2].value, (1.0 - 0.24 - 0.6) / 0.64, 1e-12);
    EXPECT_EQ(data.translation[0].value, 0.5);
}

TEST(SymPlacement, AnchorNodeMustBeOnTheSurface)
{
    // 18 lies between listed ids, so the check has to be for membership and not for a range.
    const List<int> nodes({3, 17, 40});
    EXPECT_TRUE(SymPlacement::IsSurfaceNode(nodes, 17));
    EXPECT_FALSE(SymPlacement::IsSurfaceNode(nodes, 18));
    EXPECT_FALSE(SymPlacement::IsSurfaceNode(List<int>(), 17));
}
