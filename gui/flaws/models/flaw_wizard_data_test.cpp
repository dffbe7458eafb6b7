// FlawWizardData: its first values, the placement it hands on and the flaws its builders make,
// checked against the record's member table, the catalogue codes and closed forms of the shapes.
#include "gui/flaws/models/flaw_wizard_data.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "flaws/shapes/user_flaw.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;

// Copies a catalogue parameter list into a std::vector, so that one EXPECT_EQ compares length,
// order and every value at once against a braced table of expected numbers.
std::vector<double> Values(const List<double>& list) { return std::vector<double>(list.begin(), list.end()); }

// The positions of the vertices of one front, in front order.
std::vector<Vec3D> FrontPoints(const FlawGeometry& flaw, int front)
{
    // A front holds vertex ids, not positions, so each id is looked up in the flaw's vertex table.
    // The order of the ids is kept, and an id that is not found is left out, so the result can be
    // shorter than the front.
    std::vector<Vec3D> points;
    for (const int id : flaw.fronts[front]) {
        const Vec3D* p = flaw.vertices.Find(id);
        // A missing vertex is recorded with EXPECT and then skipped. The ASSERT macros return
        // without a value, which a function that returns a vector cannot do.
        EXPECT_NE(p, nullptr) << "front vertex " << id;
        if (p) points.push_back(*p);
    }
    return points;
}

TEST(FlawWizardData, FirstValuesAreThoseOfTheRecordTable)
{
    FlawWizardData data;
    EXPECT_EQ(data.wizard, nullptr);
    EXPECT_EQ(data.flaw_type.value, 0);
    EXPECT_EQ(data.output_mode.value, 0);
    EXPECT_EQ(data.crack_type.value, 0);
    // The notch and void codes start at 0, which is neither a notch nor a void code. BuildNotch
    // and BuildVoid give null for 0, so a page has to set a code of its own before either builder
    // makes a flaw.
    EXPECT_EQ(data.notch_type.value, 0);
    EXPECT_EQ(data.void_type.value, 0);
    EXPECT_EQ(data.refinement_level, 1);
    EXPECT_EQ(data.preview_refinement_level, 1);
    for (const auto& icon : data.shape_icons) EXPECT_EQ(icon, nullptr);
    EXPECT_EQ(data.flaw, nullptr);
    EXPECT_EQ(data.placed_flaw, nullptr);
    EXPECT_FALSE(data.orientation_set);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(data.translation[i].value, 0.0);
        EXPECT_EQ(data.default_translation[i], 0.0);
        EXPECT_EQ(data.local_translation[i].value, 0.0);
        EXPECT_EQ(data.rotation_frame[i].value, 0);
        EXPECT_EQ(data.rotation_axis[i].value, 0);
        EXPECT_EQ(data.rotation_angle[i].value, 0.0);
    }
    EXPECT_EQ(data.local_origin, Vec3D(0, 0, 0));
    EXPECT_EQ(data.local_x_axis, Vec3D(0, 0, 0));
    EXPECT_EQ(data.local_y_axis, Vec3D(0, 0, 0));
    EXPECT_FALSE(data.show_node_numbers.value);
    EXPECT_EQ(data.node_labels.Count(), 0);
    EXPECT_FALSE(data.flaw_shown.value);
    EXPECT_FALSE(data.show_flaw_axes.value);
    EXPECT_EQ(data.flaw_size, 0.0);
    EXPECT_FALSE(data.show_template.value);
    EXPECT_EQ(data.sierra_output.value, 0);
    // The draft side starts at 1.0, the short semi-axis, unlike the draft angle beside it, which
    // starts at 0.
    EXPECT_EQ(data.ellipse_notch.draft_side.value, 1.0);
    EXPECT_EQ(data.ellipse_notch.draft_angle.value, 0.0);
    EXPECT_FALSE(data.ring_outer_front.value);
    EXPECT_FALSE(data.ring_inner_front.value);
    // Both mesh scales start at 0.0 and not at 1.0, so a usable scale has to be put in before a
    // mesh flaw is built.
    EXPECT_EQ(data.user_mesh_scale.value, 0.0);
    EXPECT_EQ(data.void_mesh_scale.value, 0.0);
    EXPECT_FALSE(data.user_mesh_option);
    EXPECT_EQ(data.user_template_radius, 0.0);
    EXPECT_FALSE(data.bimaterial.value);
    EXPECT_FALSE(data.symmetric.value);
    EXPECT_EQ(data.sym_surface_code, 0);
    for (const double v : data.sym_plane) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(data.sym_plane_axis, 0);
    EXPECT_FALSE(data.placement_changed);
    EXPECT_EQ(data.anchor_node, -1);
    EXPECT_FALSE(data.anchor_flag);
    // The template defaults: the first radius list is exactly {-1.0}.
    ASSERT_EQ(data.template_params.radii.Count(), 1);
    // The count is asserted first because this line indexes the list; an empty list ends the test
    // before the read.
    EXPECT_EQ(data.template_params.radii[0], -1.0);
    // Every shape dimension starts at 0.
    for (ObsDouble* field : data.center_notch.Fields()) EXPECT_EQ(field->value, 0.0);
    for (ObsDouble* field : data.ring_crack.Fields()) EXPECT_EQ(field->value, 0.0);
}

TEST(FlawWizardData, CoordSysDefStartsAsDefined)
{
    const CoordSysDef cs;
    EXPECT_EQ(cs.method, 3);
    EXPECT_TRUE(cs.normal_to_surface);
    EXPECT_EQ(cs.x_axis, Vec3D(0, 0, 0));
    EXPECT_EQ(cs.y_axis, Vec3D(0, 0, 0));
    // The extra parentheses around the array keep the commas inside its braces from being taken as
    // separators between macro arguments.
    EXPECT_EQ(cs.nodes, (std::array<int, 3>{-1, -1, -1}));
    // The three points start one unit out along x, y and z, while the two axis vectors above start
    // at zero.
    EXPECT_EQ(cs.points[0], Vec3D(1, 0, 0));
    EXPECT_EQ(cs.points[1], Vec3D(0, 1, 0));
    EXPECT_EQ(cs.points[2], Vec3D(0, 0, 1));
    EXPECT_EQ(cs.rotation_axes, (std::array<int, 3>{0, 1, 2}));
    EXPECT_EQ(cs.rotation_angles, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(cs.crystal_plane, 0);
}

TEST(FlawWizardData, OwnerIsKeptAndPicturesAreOwned)
{
    // A picture that notes its deletion: the record deletes what it holds.
    struct Picture : ShapePicture {
        // The picture keeps a pointer to a counter outside itself, because the count must still be
        // readable after the picture is gone. The record holds it as a ShapePicture, so this
        // destructor is reached through the virtual one of the base.
        explicit Picture(int* deleted) : deleted_(deleted) {}
        ~Picture() override { ++*deleted_; }
        int* deleted_;
    };
    // Declared outside the inner block so that it outlives the record, whose destructor makes the
    // pictures write to it.
    int deleted = 0;
    {
        // The record's header only declares FlawWizard, so the address of the counter serves as an
        // owner. The test needs nothing more than a non-null pointer it can compare.
        FlawWizard* owner = reinterpret_cast<FlawWizard*>(&deleted);  // never dereferenced
        FlawWizardData data(owner);
        EXPECT_EQ(data.wizard, owner);
        data.shape_icons[0] = std::make_unique<Picture>(&deleted);
        // Slot 16 is the last one, as kShapeCount is 17; with slot 0 the test covers both ends of
        // the array.
        data.shape_icons[16] = std::make_unique<Picture>(&deleted);
    }
    // The record was destroyed at the closing brace above, so both pictures must have counted
    // themselves by now: one for slot 0 and one for slot 16.
    EXPECT_EQ(deleted, 2);
}

TEST(FlawWizardData, OrientCodesAddThreeForALocalFrame)
{
    struct Case {
        int frame, axis, code;
    };
    // The code is the axis plus 3 times the frame: a global Z rotation gives 2 + 0 = 2, a local Z
    // rotation 2 + 3 = 5. The six rows are all the pairs of frame and axis.
    const Case cases[] = {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {1, 0, 3}, {1, 1, 4}, {1, 2, 5}};
    for (const Case& c : cases) {
        FlawWizardData data;
        // All three rotations get the same pair, so a slot that is converted differently from the
        // others shows up in the check below.
        for (int i = 0; i < 3; ++i) {
            data.rotation_frame[i].Set(c.frame);
            data.rotation_axis[i].Set(c.axis);
        }
        const FlawOrient orient = data.GetOrient();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(orient.axis[i], c.code) << "frame " << c.frame << " axis " << c.axis;
    }
}

TEST(FlawWizardData, OrientCarriesEveryPlacementValue)
{
    FlawWizardData data;
    // Frame, axis and angle differ from slot to slot, so a mixed-up index cannot pass. The
    // expected codes follow from the pairs: 2 + 0 = 2, 0 + 3 = 3 and 1 + 3 = 4.
    const int frames[3] = {0, 1, 1};
    const int axes[3] = {2, 0, 1};
    const double angles[3] = {90.0, -15.5, 7.25};
    for (int i = 0; i < 3; ++i) {
        data.rotation_frame[i].Set(frames[i]);
        data.rotation_axis[i].Set(axes[i]);
        data.rotation_angle[i].Set(angles[i]);
        data.translation[i].Set(1.0 + i);
        // Gives 0, -2 and -4. The first product is a negative zero, which compares equal to the 0
        // expected below.
        data.local_translation[i].Set(-2.0 * i);
    }
    data.local_x_axis = Vec3D(0, 0, 1);
    data.local_y_axis = Vec3D(0, 1, 0);
    data.local_origin = Vec3D(4, 5, 6);
    const FlawOrient orient = data.GetOrient();
    EXPECT_EQ(orient.axis[0], 2);
    EXPECT_EQ(orient.axis[1], 3);
    EXPECT_EQ(orient.axis[2], 4);
    // Compared exactly: the angles are handed on in degrees, with no conversion on the way.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(orient.angle[i], angles[i]);
    EXPECT_EQ(orient.translation, Vec3D(1, 2, 3));
    EXPECT_EQ(orient.local_translation, Vec3D(0, -2, -4));
    EXPECT_EQ(orient.local_x_axis, Vec3D(0, 0, 1));
    EXPECT_EQ(orient.local_y_axis, Vec3D(0, 1, 0));
    EXPECT_EQ(orient.local_origin, Vec3D(4, 5, 6));
}

TEST(FlawWizardData, CrackCodesReachTheirCatalogueClasses)
{
    // Page shape code -> catalogue crack type, with dimensions each shape accepts.
    FlawWizardData data;
    // Fields() returns pointers into the record, so Set reaches the record although the list
    // itself is passed by value. There is no bounds check, so there must not be more values than
    // fields; fields beyond the last value keep what they had.
    auto setAll = [](KTools::List<ObsDouble*> fields, std::initializer_list<double> values) {
        int i = 0;
        for (const double v : values) fields[i++]->Set(v);
    };
    setAll(data.ellipse_crack.Fields(), {2.0, 1.0});
    setAll(data.through_crack.Fields(), {1.0, 1.0, 1.0, 2.0});
    setAll(data.center_crack.Fields(), {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 2.0});
    setAll(data.long_crack.Fields(), {4.0, 1.0, 0.5});
    setAll(data.ring_crack.Fields(), {4.0, 4.0, 2.0, 2.0});
    setAll(data.elong_crack.Fields(), {4.0, 1.0});
    setAll(data.curved_ellipse_crack.Fields(), {1.0, 0.5, 2.0});
    setAll(data.partial_circle_crack.Fields(), {90.0, 1.0});
    // The front flags are not among the ring's Fields(), so they are set apart from its four
    // dimensions.
    data.ring_outer_front.Set(true);
    data.ring_inner_front.Set(true);
    struct Case {
        int shape, catalogue;
        std::vector<double> params;
    };
    // The page codes and the catalogue types are two numberings that agree here only for 1 and 2:
    // page code 0 is catalogue type 3, page code 3 is type 4. The ring row has six parameters, its
    // four dimensions followed by 1.0 and 1.0 for the two fronts set above.
    const Case cases[] = {
        {0, 3, {2.0, 1.0}},
        {1, 1, {1.0, 1.0, 1.0, 2.0}},
        {2, 2, {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 2.0}},
        {3, 4, {4.0, 1.0, 0.5}},
        {4, 5, {4.0, 4.0, 2.0, 2.0, 1.0, 1.0}},
        {5, 6, {4.0, 1.0}},
        {6, 7, {1.0, 0.5, 2.0}},
        {7, 8, {90.0, 1.0}},
    };
    // Set once before the loop; each flaw must carry this number, which shows that the builder
    // hands the record's template parameters on.
    data.template_params.num_rings = 5;
    for (const Case& c : cases) {
        // One record serves all the cases and only the code changes. Each build must therefore
        // pick its own group out of eight that are all filled.
        data.crack_type.Set(c.shape);
        const auto flaw = data.BuildCrack();
        ASSERT_NE(flaw, nullptr) << c.shape;
        EXPECT_EQ(flaw->kind, FlawGeometry::kCrack);
        EXPECT_EQ(flaw->crack_type, c.catalogue) << c.shape;
        EXPECT_EQ(Values(flaw->params), c.params) << c.shape;
        EXPECT_EQ(flaw->template_params.num_rings, 5) << c.shape;
        // Patches are present without a further call by the test, so BuildCrack returns a flaw
        // that is already built and not just one with its parameters set.
        EXPECT_GT(flaw->patches.Count(), 0) << "built: " << c.shape;
    }
    // A code without a shape gives an empty generic crack.
    for (const int code : {-1, 10, 11, 100}) {
        data.crack_type.Set(code);
        const auto flaw = data.BuildCrack();
        ASSERT_NE(flaw, nullptr);
        EXPECT_EQ(flaw->kind, FlawGeometry::kCrack);
        EXPECT_EQ(flaw->crack_type, FlawGeometry::kGenericCrack);
        EXPECT_EQ(flaw->patches.Count(), 0);
        EXPECT_EQ(flaw->template_params.num_rings, 5);
    }
}

TEST(FlawWizardData, RingFrontFlagsFollowTheDimensions)
{
    struct Case {
        bool outer, inner;
        double outerValue, innerValue;
    };
    // A front that is off is written as -1.0 and not as 0.0. With only the outer front on, the
    // list becomes 4, 3, 2, 1.5, 1, -1.
    const Case cases[] = {
        {true, false, 1.0, -1.0}, {false, true, -1.0, 1.0}, {true, true, 1.0, 1.0}, {false, false, -1.0, -1.0}};
    for (const Case& c : cases) {
        FlawWizardData data;
        data.crack_type.Set(FlawShape::kRingCrack);
        // Four different dimensions, so that a swapped pair shows in the parameter list.
        data.ring_crack.a.Set(4.0);
        data.ring_crack.b.Set(3.0);
        data.ring_crack.c.Set(2.0);
        data.ring_crack.d.Set(1.5);
        data.ring_outer_front.Set(c.outer);
        data.ring_inner_front.Set(c.inner);
        const auto flaw = data.BuildCrack();
        ASSERT_NE(flaw, nullptr);
        EXPECT_EQ(Values(flaw->params), (std::vector<double>{4.0, 3.0, 2.0, 1.5, c.outerValue, c.innerValue}));
    }
}

TEST(FlawWizardData, RingFrontsLieOnTheirCircles)
{
    // a = b = 4 and c = d = 2 with both fronts: one front on radius 4, the other on radius 2.
    FlawWizardData data;
    data.crack_type.Set(FlawShape::kRingCrack);
    data.ring_crack.a.Set(4.0);
    data.ring_crack.b.Set(4.0);
    data.ring_crack.c.Set(2.0);
    data.ring_crack.d.Set(2.0);
    data.ring_outer_front.Set(true);
    data.ring_inner_front.Set(true);
    const auto flaw = data.BuildCrack();
    ASSERT_NE(flaw, nullptr);
    ASSERT_EQ(flaw->fronts.Count(), 2);
    std::vector<double> radii;
    for (int f = 0; f < 2; ++f) {
        const auto points = FrontPoints(*flaw, f);
        ASSERT_GT(points.size(), 3u);
        // The first point gives the front's radius and the others are held against it. This proves
        // a circle before the test asks which of the two circles it is.
        const double r = std::hypot(points[0].x, points[0].y);
        for (const Vec3D& p : points) {
            EXPECT_NEAR(std::hypot(p.x, p.y), r, 1e-9);
            // The unplaced crack lies in its own x'y' plane, so z is exactly zero and needs no
            // tolerance.
            EXPECT_EQ(p.z, 0.0);
        }
        radii.push_back(r);
    }
    // Sorting makes the check independent of which front the builder lists first.
    std::sort(radii.begin(), radii.end());
    EXPECT_NEAR(radii[0], 2.0, 1e-9);
    EXPECT_NEAR(radii[1], 4.0, 1e-9);
}

TEST(FlawWizardData, PartialCircleFrontIsAQuarterArc)
{
    // a = 90 degrees, r = 1: every front point at radius 1, from angle 0 to 90 degrees.
    FlawWizardData data;
    data.crack_type.Set(FlawShape::kPartialCircleCrack);
    data.partial_circle_crack.a.Set(90.0);
    data.partial_circle_crack.r.Set(1.0);
    const auto flaw = data.BuildCrack();
    ASSERT_NE(flaw, nullptr);
    ASSERT_EQ(flaw->fronts.Count(), 1);
    const auto points = FrontPoints(*flaw, 0);
    ASSERT_GT(points.size(), 2u);
    // Both start far outside the range of atan2, which runs from -pi to pi, so the first point
    // replaces both of them.
    double lo = 1e9, hi = -1e9;
    for (const Vec3D& p : points) {
        EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-9);
        EXPECT_NEAR(p.z, 0.0, 1e-12);
        const double angle = std::atan2(p.y, p.x);
        lo = std::min(lo, angle);
        hi = std::max(hi, angle);
    }
    EXPECT_NEAR(lo, 0.0, 1e-9);
    // The dimension is given in degrees while atan2 answers in radians: 90 degrees is pi / 2,
    // about 1.5708.
    EXPECT_NEAR(hi, std::numbers::pi / 2.0, 1e-9);
}

TEST(FlawWizardData, NotchCodesReachTheirCatalogueClasses)
{
    FlawWizardData data;
    auto setAll = [](KTools::List<ObsDouble*> fields, std::initializer_list<double> values) {
        int i = 0;
        for (const double v : values) fields[i++]->Set(v);
    };
    // Three values are enough here because Fields() of this group leaves out the draft angle and
    // draft side. The two lines below set those directly, and Values() still returns all five.
    setAll(data.ellipse_notch.Fields(), {2.0, 1.0, 0.1});
    data.ellipse_notch.draft_angle.Set(5.0);
    // 0.0 differs from the record's first value of 1.0, so the parameter list shows that the side
    // was really taken from the record.
    data.ellipse_notch.draft_side.Set(0.0);
    setAll(data.through_notch.Fields(), {1.0, 1.0, 1.0, 2.0, 0.1});
    setAll(data.center_notch.Fields(), {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 2.0, 0.1});
    setAll(data.long_notch.Fields(), {4.0, 1.0, 0.5, 0.1});
    setAll(data.curved_ellipse_notch.Fields(), {1.0, 0.5, 2.0, 0.1});
    struct Case {
        int shape, catalogue;
        std::vector<double> params;
    };
    // In these rows the catalogue type is the page code less 11: 11 gives 0 and 15 gives 4. Cracks
    // have no such fixed offset, so each table is spelled out.
    const Case cases[] = {
        {11, 0, {2.0, 1.0, 0.1, 5.0, 0.0}},
        {12, 1, {1.0, 1.0, 1.0, 2.0, 0.1}},
        {13, 2, {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 2.0, 0.1}},
        {14, 3, {4.0, 1.0, 0.5, 0.1}},
        {15, 4, {1.0, 0.5, 2.0, 0.1}},
    };
    for (const Case& c : cases) {
        data.notch_type.Set(c.shape);
        const auto flaw = data.BuildNotch();
        ASSERT_NE(flaw, nullptr) << c.shape;
        EXPECT_EQ(flaw->kind, FlawGeometry::kNotch);
        EXPECT_EQ(flaw->notch_type, c.catalogue) << c.shape;
        EXPECT_EQ(Values(flaw->params), c.params) << c.shape;
    }
    // 10 and 16 are the codes just outside the notch range of 11 to 15; 0 is a crack and 101 the
    // file notch.
    for (const int code : {0, 10, 16, 101}) {
        data.notch_type.Set(code);
        EXPECT_EQ(data.BuildNotch(), nullptr) << code;
    }
}

TEST(FlawWizardData, VoidCodes)
{
    FlawWizardData data;
    data.void_type.Set(FlawShape::kEllipsoidVoid);
    data.ellipsoid_void.a.Set(1.0);
    data.ellipsoid_void.b.Set(2.0);
    data.ellipsoid_void.c.Set(3.0);
    const auto ellipsoid = data.BuildVoid();
    ASSERT_NE(ellipsoid, nullptr);
    EXPECT_EQ(ellipsoid->kind, FlawGeometry::kVoid);
    // Page code 10 becomes catalogue void type 0.
    EXPECT_EQ(ellipsoid->void_type, 0);
    EXPECT_EQ(Values(ellipsoid->params), (std::vector<double>{1.0, 2.0, 3.0}));
    // Every vertex on the ellipsoid x^2 + y^2/4 + z^2/9 = 1.
    ASSERT_GT(ellipsoid->vertices.Count(), 0);
    // The assertion above keeps this loop from passing on an empty table. For a vertex at (0, 2,
    // 0) the sum is 0 + 4/4 + 0 = 1.
    for (auto it = ellipsoid->vertices.Begin(); it.Valid(); it.Next()) {
        const Vec3D p = it.Value();
        EXPECT_NEAR(p.x * p.x + p.y * p.y / 4.0 + p.z * p.z / 9.0, 1.0, 1e-9);
    }

    // The user mesh void takes the file and the scale (the file is absent: an empty void).
    KelTest::LogCapture log;
    data.void_type.Set(FlawShape::kUserMeshVoid);
    data.void_mesh_file = "absent_void_mesh.inp";
    data.void_mesh_scale.Set(2.5);
    const auto meshVoid = data.BuildVoid();
    ASSERT_NE(meshVoid, nullptr);
    // The builder returns the common base class, so the cast both proves which class was made and
    // gives access to the file and the scale. The pointer is borrowed and valid only as long as
    // `meshVoid` is.
    const auto* typed = dynamic_cast<const UserMeshVoid*>(meshVoid.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->mesh_file, KTools::String("absent_void_mesh.inp"));
    EXPECT_EQ(typed->scaling, 2.5);
    EXPECT_EQ(typed->void_type, UserMeshVoid::kVoidType);

    // 11 and 15 lie between the two void codes 10 and 16, so this also shows that the void codes
    // are two single values and not a range.
    for (const int code : {0, 11, 15, 102}) {
        data.void_type.Set(code);
        EXPECT_EQ(data.BuildVoid(), nullptr) << code;
    }
}

TEST(FlawWizardData, UserMeshCrackTakesPointsBeforeGroups)
{
    KelTest::LogCapture log;  // the mesh file is absent; its warning is not the point here
    const List<Vec3D> points{Vec3D(0, 0, 0), Vec3D(1, 0, 0)};
    const List<KTools::String> groups{"front_a", "front_b"};
    struct Case {
        bool withPoints;
        int pointCount, groupCount;
    };
    // Naming Case in each element lets the braced list have a type the loop can deduce. With
    // points the crack holds 2 points and 0 groups, without them 0 points and 2 groups.
    for (const Case c : {Case{true, 2, 0}, Case{false, 0, 2}}) {
        FlawWizardData data;
        data.crack_type.Set(FlawShape::kUserMeshCrack);
        data.user_mesh_file = "absent_crack_mesh.inp";
        data.user_mesh_scale.Set(3.0);
        data.user_mesh_option = true;
        // The groups are set in both cases. The case with points therefore shows that the points
        // win and the groups are dropped, not merely that no groups were given.
        data.user_mesh_front_groups = groups;
        if (c.withPoints) data.user_mesh_front_points = points;
        const auto flaw = data.BuildCrack();
        const auto* crack = dynamic_cast<const UserMeshCrack*>(flaw.get());
        ASSERT_NE(crack, nullptr);
        EXPECT_EQ(crack->mesh_file, KTools::String("absent_crack_mesh.inp"));
        EXPECT_EQ(crack->scaling, 3.0);
        // The record's `user_mesh_option` arrives in the crack as its reverse flag.
        EXPECT_TRUE(crack->do_reverse);
        EXPECT_EQ(crack->front_points.Count(), c.pointCount);
        EXPECT_EQ(crack->front_groups.Count(), c.groupCount);
        if (c.withPoints) {
            EXPECT_EQ(crack->front_points[1], Vec3D(1, 0, 0));
        } else {
            EXPECT_EQ(crack->front_groups[1], KTools::String("front_b"));
        }
    }
}

TEST(FlawWizardData, UserPointsCrackTakesItsBoundary)
{
    // A unit square, every point on the front: one closed front over the four points.
    FlawWizardData data;
    data.crack_type.Set(FlawShape::kUserPointsCrack);
    data.user_points = List<Vec3D>{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 1, 0), Vec3D(0, 1, 0)};
    // One flag per point, in the same order as the points.
    data.user_point_flags = List<int>{1, 1, 1, 1};
    const auto flaw = data.BuildCrack();
    const auto* crack = dynamic_cast<const UserBdryCrack*>(flaw.get());
    ASSERT_NE(crack, nullptr);
    EXPECT_EQ(crack->points.Count(), 4);
    EXPECT_EQ(crack->front_flags.Count(), 4);
    EXPECT_EQ(crack->crack_type, UserBdryCrack::kCrackType);
    ASSERT_EQ(crack->fronts.Count(), 1);
    for (const Vec3D& p : FrontPoints(*crack, 0)) {
        // A vertex passes when its x or y is exactly 0 or 1, so points added along an edge are
        // accepted too: (0.5, 0, 0) passes by its y, while (0.5, 0.5, 0) would fail.
        const bool onSquare = p.x == 0.0 || p.x == 1.0 || p.y == 0.0 || p.y == 1.0;
        EXPECT_TRUE(onSquare) << p.x << " " << p.y;
    }
}

}  // namespace
