// The flaw placement group played through the parser and the binding: the orientation record
// GetOrient builds, checked against rotations worked out by hand and against the model's node
// coordinates; the refused rotation data; the symmetry surface kind; the echo; placements off
// their defaults through the core's session record and back; and a flaw anchored on the model
// surface, its axes against frames worked out by hand and, with a stress, against the principal
// directions an eigen-solver gives for the stress in the surface.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "kcl/insert/flaw_insert_commands.hpp"
#include "kcl/params/flaw_insert_mixins.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/kcl/param_group_testing.hpp"
#include "testsupport/kcl/quiet_errors.hpp"
#include "testsupport/kcl/test_commands.hpp"

namespace {

using KelTest::QuietErrors;

using KTools::List;
using KTools::String;
using KTools::Vec3D;
using KelTest::ParamGroupCommand;
using KelTest::PlayGroup;
using KelTest::PlayResult;

// What one statement's GetOrient gave, and how the statement ended.
struct Placed {
    PlayResult play;
    FlawOrient orient;
    int surfaceSet = -1;
    int anchor = -2;
    int runs = 0;
};

Placed PlaceStatement(KCore::KELCore& core, const std::string& statement,
                      std::unique_ptr<ParamGroupCommand<FlawInsertMixin>>* keep = nullptr)
{
    Placed p;
    auto command = std::make_unique<ParamGroupCommand<FlawInsertMixin>>("InsertParamFlaw", [&](FlawInsertMixin& group) {
        ++p.runs;
        p.orient = group.GetOrient(&core);
        p.surfaceSet = group.symmetrySurfaceSet;
        p.anchor = group.AnchorNode();
    });
    p.play = PlayGroup(core, command, statement + "\n");
    if (keep != nullptr) *keep = std::move(command);
    return p;
}

// A model of three nodes: the anchor 12, node 0 and node 5.
void GiveModel(KCore::KELCore& core)
{
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    KelTest::ModelsOf(core).model->AddNode(12, Vec3D(1.5, -2.25, 4.0), 0);
    KelTest::ModelsOf(core).model->AddNode(0, Vec3D(-7.0, 0.5, 0.125), 0);
    KelTest::ModelsOf(core).model->AddNode(5, Vec3D(3.0, 3.0, -1.0), 0);
}

void ExpectNear(const Vec3D& got, const Vec3D& want, double tolerance, const std::string& where)
{
    EXPECT_NEAR(got.x, want.x, tolerance) << where;
    EXPECT_NEAR(got.y, want.y, tolerance) << where;
    EXPECT_NEAR(got.z, want.z, tolerance) << where;
}

// Rotations about the global axes applied in entry order, against the matrix products worked
// out by hand: Rz(45) Rx(30) (0, 1, 0) = (-sqrt(6)/4, sqrt(6)/4, 1/2).
TEST(FlawPlacement, RotationsInEntryOrder)
{
    const double s6 = std::sqrt(6.0) / 4.0;
    const double h = std::sqrt(0.5);
    struct Case {
        const char* statement;
        int codes[3];
        double angles[3];
        Vec3D point;
        Vec3D placed;
    };
    const Case cases[] = {
        {"InsertParamFlaw(rotation_axes=[1, 3], rotation_mag=[30, 45])", {0, 2, 2}, {30, 45, 0}, {0, 1, 0},
         {-s6, s6, 0.5}},
        // The other order: Rx(30) Rz(45) (0, 1, 0) = (-h, h cos 30, h sin 30).
        {"InsertParamFlaw(rotation_axes=[3, 1], rotation_mag=[45, 30])", {2, 0, 2}, {45, 30, 0}, {0, 1, 0},
         {-h, h * std::sqrt(3.0) / 2.0, h / 2.0}},
        // Three quarter turns: Rz(90) Ry(90) Rx(90) (1, 2, 3) = (3, 2, -1).
        {"InsertParamFlaw(rotation_axes=[1, 2, 3], rotation_mag=[90, 90, 90])", {0, 1, 2}, {90, 90, 90}, {1, 2, 3},
         {3, 2, -1}},
        // More angles than axes: the extra angle is not read.
        {"InsertParamFlaw(rotation_axes=[2], rotation_mag=[90, 45])", {1, 1, 2}, {90, 0, 0}, {1, 0, 0}, {0, 0, -1}},
        // Number 0 is no axis: slot 0 keeps its code and turns about global X.
        {"InsertParamFlaw(rotation_axes=[0], rotation_mag=[90])", {0, 1, 2}, {90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"InsertParamFlaw()", {0, 1, 2}, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        KCore::KELCore core;
        const Placed p = PlaceStatement(core, c.statement);
        ASSERT_EQ(p.play.status, 0) << c.statement << '\n' << p.play.box;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(p.orient.axis[k], c.codes[k]) << c.statement << " slot " << k;
            EXPECT_EQ(p.orient.angle[k], c.angles[k]) << c.statement << " slot " << k;
        }
        ExpectNear(p.orient.TransformPoint(c.point), c.placed, 1e-6, c.statement);
        ExpectNear(p.orient.local_translation, Vec3D(0, 0, 0), 0.0, c.statement);
        ExpectNear(p.orient.local_origin, Vec3D(0, 0, 0), 0.0, c.statement);
    }
}

// The anchor node's coordinates become the translation when the current model has the node;
// otherwise the given translation stays. The last given of ref_node, node_id, anchor_node
// names the node.
TEST(FlawPlacement, AnchorNodeMovesTheTranslation)
{
    const Vec3D given(0.25, 0.5, 0.75);
    struct Case {
        const char* parameters;
        bool model;
        int anchor;
        Vec3D translation;
    };
    const Case cases[] = {
        {"ref_node=12", true, 12, {1.5, -2.25, 4.0}},
        {"node_id=12", true, 12, {1.5, -2.25, 4.0}},
        {"anchor_node=0", true, 0, {-7.0, 0.5, 0.125}},
        {"ref_node=12, anchor_node=5", true, 5, {3.0, 3.0, -1.0}},
        {"anchor_node=5, ref_node=12", true, 5, {3.0, 3.0, -1.0}},
        {"ref_node=5, node_id=12", true, 12, {1.5, -2.25, 4.0}},
        {"ref_node=13", true, 13, given},
        {"ref_node=12", false, 12, given},
        {"", true, -1, given},
    };
    for (const Case& c : cases) {
        KCore::KELCore core;
        if (c.model) GiveModel(core);
        std::string statement = "InsertParamFlaw(translation=[0.25, 0.5, 0.75]";
        if (*c.parameters != '\0') statement += std::string(", ") + c.parameters;
        statement += ")";
        const Placed p = PlaceStatement(core, statement);
        ASSERT_EQ(p.play.status, 0) << statement << '\n' << p.play.box;
        EXPECT_EQ(p.anchor, c.anchor) << statement;
        ExpectNear(p.orient.translation, c.translation, 0.0, statement);
        // The rotation-free placement moves the origin to the translation.
        ExpectNear(p.orient.TransformPoint(Vec3D(0, 0, 0)), c.translation, 0.0, statement);
    }
}

// The orientation has room for three rotations and reads one angle per axis: more axes, or
// fewer angles than axes, fail the statement with 177 before the placement changes, naming the
// keyword and the counts. More angles than axes place the flaw and warn that the last are unused.
TEST(FlawPlacement, RotationDataBeyondTheSlotsIsRefused)
{
    struct Case {
        const char* parameters;
        const char* detail;
    };
    const Case cases[] = {
        {"rotation_axes=[1, 2, 3, 1], rotation_mag=[10, 20, 30, 40]", "(rotation_axes holds 4 axes: a flaw turns about at most 3)"},
        {"rotation_axes=[1, 2, 3, 4, 5, 6], rotation_mag=[1, 2, 3, 4, 5, 6]",
         "(rotation_axes holds 6 axes: a flaw turns about at most 3)"},
        {"rotation_axes=[1, 2], rotation_mag=[30]", "(rotation_mag holds 1 angles for the 2 axes of rotation_axes)"},
        {"rotation_axes=[3]", "(rotation_mag holds 0 angles for the 1 axes of rotation_axes)"},
        {"rotation_axes=[1, 2, 3], rotation_mag=[30, 45]", "(rotation_mag holds 2 angles for the 3 axes of rotation_axes)"},
    };
    for (const Case& c : cases) {
        KCore::KELCore core;
        GiveModel(core);
        const std::string statement = std::string("InsertParamFlaw(") + c.parameters + ", ref_node=12)";
        const Placed p = PlaceStatement(core, statement);
        EXPECT_EQ(p.play.status, 5) << statement;
        // The message table's text is fixed; the counts go with the error as its detail.
        EXPECT_NE(p.play.box.find("Invalid or incomplete rotation data"), std::string::npos) << p.play.box;
        EXPECT_EQ(p.runs, 1) << statement;
    }
    {
        // One angle too many: the flaw turns by the first, and the log says the second is unused.
        KCore::KELCore core;
        GiveModel(core);
        KelTest::LogCapture log;
        const Placed p = PlaceStatement(core, "InsertParamFlaw(rotation_axes=[3], rotation_mag=[90, 45], ref_node=12)");
        EXPECT_EQ(p.play.status, 0) << p.play.box;
        // Rz(90) takes (1, 0, 0) to (0, 1, 0), then the anchor's place is added.
        ExpectNear(p.orient.TransformPoint(Vec3D(1, 0, 0)), Vec3D(1.5, -1.25, 4.0), 1e-12, "one angle too many");
        EXPECT_EQ(log.Count("rotation_mag holds 2 angles for the 1 axes of rotation_axes: the last 1 are not used"), 1)
            << log.Text();
    }
    // Called directly: the code, and the translation left as given although node 12 exists.
    KCore::KELCore core;
    GiveModel(core);
    ParamGroupCommand<FlawInsertMixin> command("InsertParamFlaw", [](FlawInsertMixin&) {});
    KclPlayback::ConvertValues({"rotation_axes", "rotation_mag", "ref_node", "translation"},
                               {"1,2,3,1", "10,20,30,40", "12", "9,9,9"}, command.descriptors, command.bindings);
    try {
        command.group.GetOrient(&core);
        ADD_FAILURE() << "four axes taken";
    } catch (const KTools::ExceptBase& error) {
        EXPECT_EQ(error.Code(), 177);
    }
    EXPECT_EQ(command.group.AnchorNode(), 12);
    ExpectNear(command.group.translation, Vec3D(9, 9, 9), 0.0, "after the refusal");
}

TEST(FlawPlacement, SymmetrySurfaceKind)
{
    KCore::KELCore core;
    std::unique_ptr<ParamGroupCommand<FlawInsertMixin>> command;
    struct Step {
        const char* parameters;
        int surfaceSet;
    };
    const Step steps[] = {
        {"symmetry_flag=true, symmetry_surf_name=y0, symmetry_surf_type=SURF_SET", 1},
        {"", 1},
        {"symmetry_surf_type=NODE_SET", 1},
        {"symmetry_flag=true, symmetry_surf_type=surf_set", 0},
        {"symmetry_flag=true, symmetry_surf_type=SURF_SET", 1},
        {"symmetry_flag=true", 0},
        {"symmetry_flag=true, symmetry_surf_type=ELEM_SET", 0},
    };
    int seen = -1;
    auto owned = std::make_unique<ParamGroupCommand<FlawInsertMixin>>("InsertParamFlaw", [&](FlawInsertMixin& group) {
        group.GetOrient(&core);
        seen = group.symmetrySurfaceSet;
    });
    for (const Step& s : steps) {
        const std::string statement = std::string("InsertParamFlaw(") + s.parameters + ")\n";
        const PlayResult play = PlayGroup(core, owned, statement);
        ASSERT_EQ(play.status, 0) << statement << play.box;
        EXPECT_EQ(seen, s.surfaceSet) << statement;
        EXPECT_EQ(owned->group.Options().symmetry_surface_type, s.surfaceSet) << statement;
    }
}

TEST(FlawPlacement, EchoLines)
{
    struct Case {
        const char* statement;
        const char* echo;
    };
    const Case cases[] = {
        {"InsertParamFlaw()",
         "    rotation_axes     : []\n"
         "    rotation_mag      : []\n"
         "    translation       : 0 0 0\n"
         "    local_x_axis      : 1 0 0\n"
         "    local_y_axis      : 0 1 0\n"
         "    refinement_level  : 1\n"},
        {"InsertParamFlaw(rotation_axes=[1, 3], rotation_mag=[30, 45.5], translation=[1, -2, 0.5], "
         "local_x_axis=[0, 1, 0], local_y_axis=[-1, 0, 0], refinement_level=3, bi_material_flag=true, "
         "bi_material_angle=12.5, symmetry_flag=true, symmetry_surf_name=y0, symmetry_surf_type=SURF_SET, "
         "node_stress=[1, 2, 3, 0.5, 0, -1], anchor_node=7, anchor_normal=true)",
         "    rotation_axes     : [1,3]\n"
         "    rotation_mag      : [30,45.5]\n"
         "    translation       : 1 -2 0.5\n"
         "    local_x_axis      : 0 1 0\n"
         "    local_y_axis      : -1 0 0\n"
         "    refinement_level  : 3\n"
         "    bi_material_flag  : 1\n"
         "    bi_material_angle : 12.5\n"
         "    symmetry_flag     : 1\n"
         "    symmetry_surf_name: y0\n"
         "    symmetry_surf_type: SURF_SET\n"
         "    node_stress       : [1,2,3,0.5,0,-1]\n"
         "    anchor_node       : 7\n"
         "    anchor_normal     : 1\n"},
        // Node 0 is looked up, but only ids above 0 are echoed.
        {"InsertParamFlaw(anchor_node=0, anchor_normal=true)",
         "    rotation_axes     : []\n"
         "    rotation_mag      : []\n"
         "    translation       : 0 0 0\n"
         "    local_x_axis      : 1 0 0\n"
         "    local_y_axis      : 0 1 0\n"
         "    refinement_level  : 1\n"},
    };
    for (const Case& c : cases) {
        KCore::KELCore core;
        std::string echo;
        auto command = std::make_unique<ParamGroupCommand<FlawInsertMixin>>("InsertParamFlaw", [&](FlawInsertMixin& g) {
            std::ostringstream out;
            g.Echo(out);
            echo = out.str();
        });
        const PlayResult play = PlayGroup(core, command, std::string(c.statement) + "\n");
        ASSERT_EQ(play.status, 0) << c.statement << play.box;
        EXPECT_EQ(echo, c.echo) << c.statement;
    }
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const Vec3D& a, const Vec3D& b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

// A placement off its defaults written by the core's session record, played back through the
// parser and the binding into GetOrient: the same record, bit for bit.
TEST(FlawPlacement, RecordedOrientationPlaysBackEqual)
{
    struct Case {
        const char* name;
        std::function<void(FlawOrient&)> set;
    };
    const Case cases[] = {
        {"three rotations, moved, turned axes",
         [](FlawOrient& o) {
             o.axis[0] = 2;
             o.axis[1] = 3;
             o.axis[2] = 0;
             o.angle[0] = 30.0;
             o.angle[1] = -12.25;
             o.angle[2] = 1.0 / 3.0;
             o.translation = Vec3D(1.25, -3.0, 0.1);
             o.local_x_axis = Vec3D(0.6, 0.8, 0.0);
             o.local_y_axis = Vec3D(-0.8, 0.6, 0.0);
         }},
        {"one local rotation",
         [](FlawOrient& o) {
             o.axis[0] = 5;
             o.angle[0] = 45.0;
         }},
        {"two rotations, moved",
         [](FlawOrient& o) {
             o.axis[0] = 0;
             o.axis[1] = 2;
             o.angle[0] = 30.0;
             o.angle[1] = 45.0;
             o.translation = Vec3D(0.0, 0.0, -2.5e-3);
         }},
        {"axes only", [](FlawOrient& o) { o.local_y_axis = Vec3D(0.0, 0.0, 1.0); }},
    };
    for (const Case& c : cases) {
        FlawOrient want;
        c.set(want);
        KCore::KELCore core;
        const std::string statement = KelTest::RecordedStatement(core, "InsertParamFlaw", want);
        const Placed p = PlaceStatement(core, statement);
        ASSERT_EQ(p.play.status, 0) << c.name << ": " << statement << p.play.box;
        const FlawOrient& got = p.orient;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(got.axis[k], want.axis[k]) << c.name << " slot " << k << ": " << statement;
            EXPECT_TRUE(SameBits(got.angle[k], want.angle[k])) << c.name << " slot " << k << ": " << statement;
        }
        EXPECT_TRUE(SameBits(got.translation, want.translation)) << c.name << ": " << statement;
        EXPECT_TRUE(SameBits(got.local_translation, want.local_translation)) << c.name;
        EXPECT_TRUE(SameBits(got.local_x_axis, want.local_x_axis)) << c.name << ": " << statement;
        EXPECT_TRUE(SameBits(got.local_y_axis, want.local_y_axis)) << c.name << ": " << statement;
        EXPECT_TRUE(SameBits(got.local_origin, want.local_origin)) << c.name;
    }
}

// The insert options the record carries beside the placement come back the same way.
TEST(FlawPlacement, RecordedInsertOptionsPlayBackEqual)
{
    FlawInsertOptions want;
    want.symmetry = true;
    want.symmetry_surface = "y0_faces";
    want.symmetry_surface_type = 1;
    want.bi_material = true;
    want.bi_material_angle = 22.5;
    want.anchor_node = 12;
    want.anchor_normal = true;
    KCore::KELCore core;
    const std::string statement = KelTest::RecordedStatement(core, "InsertParamFlaw", want);
    FlawInsertOptions got;
    auto command = std::make_unique<ParamGroupCommand<FlawInsertMixin>>("InsertParamFlaw", [&](FlawInsertMixin& group) {
        group.GetOrient(&core);
        got = group.Options();
    });
    const PlayResult play = PlayGroup(core, command, statement);
    ASSERT_EQ(play.status, 0) << statement << play.box;
    EXPECT_EQ(got.symmetry, want.symmetry) << statement;
    EXPECT_STREQ(got.symmetry_surface.CStr(), want.symmetry_surface.CStr());
    EXPECT_EQ(got.symmetry_surface_type, want.symmetry_surface_type);
    EXPECT_EQ(got.bi_material, want.bi_material);
    EXPECT_TRUE(SameBits(got.bi_material_angle, want.bi_material_angle));
    EXPECT_EQ(got.anchor_node, want.anchor_node);
    EXPECT_EQ(got.anchor_normal, want.anchor_normal);
    EXPECT_EQ(got.refinement_level, want.refinement_level);
}

// The frame of a flaw anchored on the surface, worked out by hand: t = -n / |n|, e the axis of
// t's smallest component (x before y before z), a = e x t, b = t x a; x axis b, y axis t.
TEST(FlawPlacement, SurfaceAxesFollowTheNormal)
{
    const double r2 = std::sqrt(2.0);
    struct Case {
        const char* name;
        Vec3D normal;
        Vec3D x, y;
    };
    const Case cases[] = {
        {"up", {0, 0, 1}, {1, 0, 0}, {0, 0, -1}},
        {"up, not of unit length", {0, 0, 5}, {1, 0, 0}, {0, 0, -1}},
        {"along x: y comes before z", {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
        {"down y: x comes before z", {0, -2, 0}, {1, 0, 0}, {0, 1, 0}},
        {"oblique", {1, 2, 2}, {4 / (3 * r2), -1 / (3 * r2), -1 / (3 * r2)}, {-1.0 / 3, -2.0 / 3, -2.0 / 3}},
        {"no normal", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Vec3D x(9, 9, 9), y(9, 9, 9);
        SurfaceAxes(c.normal, {}, x, y);
        ExpectNear(x, c.x, 1e-15, c.name);
        ExpectNear(y, c.y, 1e-15, c.name);
    }
}

// With a stress, the x axis lies in the surface and is a principal direction of the stress
// restricted to the surface, as an eigen-solver finds it in a basis of the surface of its own.
TEST(FlawPlacement, SurfaceAxesTurnOntoAPrincipalDirectionOfTheStress)
{
    struct Case {
        const char* name;
        Vec3D normal;
        double stress[6];  // xx, yy, zz, xy, yz, zx
    };
    const Case cases[] = {
        {"shear in the top face", {0, 0, 1}, {2, 0, 0, 1, 0, 0}},
        {"shear only", {0, 0, 1}, {0, 0, 0, 3, 0, 0}},
        {"shear in a side face", {1, 0, 0}, {5, -1, 2, 0.5, 1.5, -2}},
        {"the bottom face, off-face parts too", {0, 0, -1}, {1, 4, -3, -2, 0.75, 1.25}},
        {"an oblique face", {1, 2, 2}, {3, -1, 2, 0.5, -1.5, 0.25}},
        {"another oblique face", {-0.3, 0.2, 0.9}, {100, 20, -50, 30, -10, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3D x, y;
        SurfaceAxes(c.normal, List<double>{c.stress[0], c.stress[1], c.stress[2], c.stress[3], c.stress[4], c.stress[5]},
                    x, y);
        const Eigen::Vector3d n = Eigen::Vector3d(c.normal.x, c.normal.y, c.normal.z).normalized();
        const Eigen::Vector3d gx(x.x, x.y, x.z);
        EXPECT_NEAR(gx.norm(), 1.0, 1e-12);
        EXPECT_NEAR(gx.dot(n), 0.0, 1e-12);  // in the surface
        ExpectNear(y, Vec3D(-n.x(), -n.y(), -n.z()), 1e-12, c.name);
        Eigen::Matrix3d s;
        s << c.stress[0], c.stress[3], c.stress[5], c.stress[3], c.stress[1], c.stress[4], c.stress[5], c.stress[4],
            c.stress[2];
        Eigen::Matrix<double, 3, 2> q;  // an orthonormal basis of the surface
        q.col(0) = n.unitOrthogonal();
        q.col(1) = n.cross(q.col(0));
        const Eigen::Matrix2d inSurface = q.transpose() * s * q;
        const Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> solver(inSurface);
        ASSERT_EQ(solver.info(), Eigen::Success);
        const double along0 = std::fabs((q * solver.eigenvectors().col(0)).dot(gx));
        const double along1 = std::fabs((q * solver.eigenvectors().col(1)).dot(gx));
        EXPECT_NEAR(std::max(along0, along1), 1.0, 1e-12) << along0 << " " << along1;
        // And so the stress in the surface takes the x axis onto itself.
        const Eigen::Vector2d v = q.transpose() * gx;
        const Eigen::Vector2d sv = inSurface * v;
        EXPECT_NEAR(v.x() * sv.y() - v.y() * sv.x(), 0.0, 1e-9 * (1.0 + sv.norm()));
    }
}

// A vertex in the middle of the demo block's top face: its outward normal is (0, 0, 1).
int TopFaceNode(KCore::KELCore& core, Vec3D& position)
{
    double top = -1e300;
    Vec3D low(1e300, 1e300, 1e300), high(-1e300, -1e300, -1e300);
    for (auto it = core.CurrentModel()->nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        top = std::max(top, p.z);
        low = Vec3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vec3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    core.RebuildGeomRecon();
    int best = -1;
    double bestDistance = 1e300;
    const Vec3D middle((low.x + high.x) / 2, (low.y + high.y) / 2, top);
    for (auto it = core.CurrentModel()->nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        Vec3D at, normal;
        if (p.z != top || !KelTest::ModelsOf(core).geomRecon->GetSurfaceNodeNormal(it.Key(), at, normal)) continue;
        const double distance = (p - middle).Length();
        if (distance < bestDistance) {
            best = it.Key();
            bestDistance = distance;
            position = p;
        }
    }
    EXPECT_GE(best, 0);
    EXPECT_GT(position.x, low.x);
    EXPECT_LT(position.x, high.x);
    EXPECT_GT(position.y, low.y);
    EXPECT_LT(position.y, high.y);
    return best;
}

// InsertParamFlaw anchored at a node of the block's top face: the translation becomes the
// node's position and, with anchor_normal, the axes those of the face. The core then refuses
// (no uncracked model), so what the command gave it stays to be read.
TEST(FlawPlacement, AnInsertAnchoredOnTheTopFace)
{
    const double c = std::cos(M_PI * 67.5 / 180.0), s = std::sin(M_PI * 67.5 / 180.0);
    struct Case {
        const char* name;
        const char* normalFlag;
        const char* stress;  // empty: none given
        Vec3D x, y;
    };
    const Case cases[] = {
        {"the face's axes", "true", "", {1, 0, 0}, {0, 0, -1}},
        // s'xx 2, s'zz 0, s'zx 1: theta = atan2(1, -1) = 135 degrees, phi 67.5.
        {"turned by the face shear", "true", "2,0,0,1,0,0", {c, -s, 0}, {0, 0, -1}},
        {"without anchor_normal the axes stay", "false", "2,0,0,1,0,0", {0, 1, 0}, {-1, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto core = KelTest::DemoBlockCore();
        Vec3D position;
        const int node = TopFaceNode(*core, position);
        KelTest::ModelsOf(*core).origModel.reset();
        PCmdInsertParamFlaw command(core.get(), nullptr);
        List<String> names{"crack_type", "flaw_params", "temp_radius", "anchor_node", "anchor_normal",
                           "local_x_axis", "local_y_axis", "translation"};
        List<String> texts{"ELLIPSE", "1,1", "0.25", String(std::to_string(node).c_str()), k.normalFlag,
                           "0,1,0", "-1,0,0", "7,7,7"};
        if (*k.stress != '\0') {
            names.Append("node_stress");
            texts.Append(k.stress);
        }
        KclPlayback::ConvertValues(names, texts, command.descriptors, command.bindings);
        try {
            command.Execute();
            ADD_FAILURE() << "inserted without the uncracked model";
        } catch (const KTools::ExceptBase& error) {
            EXPECT_EQ(error.Code(), 165);
        }
        ExpectNear(command.translation, position, 0.0, k.name);
        ExpectNear(command.localXAxis, k.x, 1e-15, k.name);
        ExpectNear(command.localYAxis, k.y, 0.0, k.name);
    }
}

// What an anchored InsertParamFlaw refuses: no model (144), a node off the surface, a stress of
// five values.
TEST(FlawPlacement, AnchoredInsertsRefused)
{
    struct Case {
        const char* name;
        bool model;
        const char* parameters;
        int status;
        const char* box;
    };
    const Case cases[] = {
        {"no model", false, "anchor_node=3", 5, "No mesh data available for operation (InsertParamFlaw)"},
        {"no such node", true, "anchor_node=999999", 3, "Parameter Error: \n    Specified node not a surface node\n"},
        {"five stress values", true, "anchor_node=TOP, anchor_normal=true, node_stress=[1,2,3,4,5]", 3,
         "Parameter Error: \n    No stress does not have 6 components\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<KCore::KELCore> core = c.model ? KelTest::DemoBlockCore() : std::make_unique<KCore::KELCore>();
        std::string parameters = c.parameters;
        if (const auto at = parameters.find("TOP"); at != std::string::npos) {
            Vec3D position;
            parameters.replace(at, 3, std::to_string(TopFaceNode(*core, position)));
        }
        std::ostringstream* record = KelTest::RecordCommands(*core);
        QuietErrors errors;
        const std::string statement =
            "InsertParamFlaw(crack_type=ELLIPSE, flaw_params=[1,1], temp_radius=0.25, " + parameters + ")\n";
        EXPECT_EQ(KelTest::PlayOnTestTable(*core, statement), c.status);
        EXPECT_NE(errors.text.str().find(c.box), std::string::npos) << errors.text.str();
        EXPECT_EQ(record->str(), "");
        EXPECT_FALSE(core->CurrentFlaw());
    }
}

}  // namespace
