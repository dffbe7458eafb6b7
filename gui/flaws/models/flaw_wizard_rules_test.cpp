// The flaw wizard's page rules and final build, checked against the rules as written for each
// page (tables of edge cases), the inputs handed in, and closed forms of the built shapes.
#include "gui/flaws/models/flaw_wizard_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <vector>

#include "ktools/fem/fem_model.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;
using namespace FlawWizardRules;

// Infinity and NaN are used for different reasons: plus infinity passes a plain "greater than
// zero" test, while NaN makes ordered comparisons false.
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");
// What a field stores for the text "1e400": strtod overflows to infinity.
const double kTyped1e400 = std::strtod("1e400", nullptr);

// ASSERT_EQ needs a function returning void, and on failure it leaves only this helper; the
// calling test runs on with its fields unset.
void SetFields(List<ObsDouble*> fields, std::initializer_list<double> values)
{
    ASSERT_EQ(fields.Count(), static_cast<int>(values.size()));
    int i = 0;
    for (const double v : values) fields[i++]->Set(v);
}

// The list holds pointers into `data`, so the record must outlive it. Codes without a field list
// give an empty one.
List<ObsDouble*> PageFields(FlawWizardData& data, int shape)
{
    // Plain numbers are used instead of the FlawShape names, so the tests also pin the numbering:
    // a renumbered shape would fail here rather than move along unnoticed.
    switch (shape) {
    case 0: return data.ellipse_crack.Fields();
    case 1: return data.through_crack.Fields();
    case 2: return data.center_crack.Fields();
    case 3: return data.long_crack.Fields();
    case 4: return data.ring_crack.Fields();
    case 5: return data.elong_crack.Fields();
    case 6: return data.curved_ellipse_crack.Fields();
    case 7: return data.partial_circle_crack.Fields();
    case 10: return data.ellipsoid_void.Fields();
    case 11: return data.ellipse_notch.Fields();
    case 12: return data.through_notch.Fields();
    case 13: return data.center_notch.Fields();
    case 14: return data.long_notch.Fields();
    case 15: return data.curved_ellipse_notch.Fields();
    default: return {};
    }
}

// One row of the validity table. `values` needs one number per field of the page, in the order of
// Fields(): for the partial circle the angle comes before the radius, and for the notches the tip
// radius is last.
struct ValidCase {
    const char* what;
    int shape;
    std::vector<double> values;  // the page's fields in page order
    bool valid;
};

// The validity rules of each shape page at and around their edges.
const ValidCase kValidCases[] = {
    {"ellipse", 0, {3, 1}, true},
    {"ellipse b zero", 0, {3, 0}, false},
    {"ellipse a negative", 0, {-3, 1}, false},
    {"through", 1, {1, 2, 3, 4}, true},
    {"through d zero", 1, {1, 2, 3, 0}, false},
    {"center", 2, {1, 2, 3, 4, 5, 6, 7}, true},
    {"center g zero", 2, {1, 2, 3, 4, 5, 6, 0}, false},
    {"center e negative", 2, {1, 2, 3, 4, -5, 6, 7}, false},
    {"long r = b", 3, {4, 1, 1}, true},
    {"long r < b", 3, {4, 1, 0.5}, true},
    {"long r > b", 3, {4, 1, 1.01}, false},
    {"long r zero", 3, {4, 1, 0}, false},
    {"ring 41/40", 4, {41, 41, 40, 40}, true},
    {"ring a = 5b", 4, {5, 1, 0.9, 0.5}, false},
    {"ring b = 5a", 4, {1, 5, 0.5, 0.9}, false},
    {"ring c = a", 4, {4, 4, 4, 2}, false},
    {"ring d = b", 4, {4, 4, 2, 4}, false},
    {"ring c = 5d", 4, {4, 4, 2.5, 0.5}, false},
    {"ring gap below 0.025", 4, {40.9, 41, 40, 40}, false},
    {"ring", 4, {4, 3, 2, 1.5}, true},
    {"pseudo-ellipse", 5, {4, 1}, true},
    {"pseudo-ellipse r zero", 5, {4, 0}, false},
    {"curved ellipse", 6, {3, 0.5, 1.001}, true},
    {"curved ellipse a = 3.01 r", 6, {3.01, 0.5, 1}, false},
    {"curved ellipse b = r", 6, {1, 1, 1}, false},
    {"curved ellipse b < r", 6, {1, 0.99, 1}, true},
    {"partial circle 30", 7, {30, 1}, true},
    {"partial circle 120", 7, {120, 1}, true},
    {"partial circle 29.9", 7, {29.9, 1}, false},
    {"partial circle 120.1", 7, {120.1, 1}, false},
    {"partial circle r zero", 7, {90, 0}, false},
    {"void -1, 2, 3", 10, {-1, 2, 3}, true},
    {"void c zero", 10, {1, 2, 0}, false},
    {"thick ellipse", 11, {2, 1, 0.1}, true},
    {"thick ellipse tip zero", 11, {2, 1, 0}, false},
    {"through notch", 12, {1, 2, 3, 4, 0.1}, true},
    {"through notch tip zero", 12, {1, 2, 3, 4, 0}, false},
    {"center notch", 13, {1, 2, 3, 4, 5, 6, 7, 0.1}, true},
    {"center notch tip negative", 13, {1, 2, 3, 4, 5, 6, 7, -0.1}, false},
    {"long notch r = b", 14, {4, 1, 1, 0.1}, true},
    {"long notch r > b", 14, {4, 1, 1.5, 0.1}, false},
    {"curved ellipse notch", 15, {1, 0.5, 2, 0.1}, true},
    {"curved ellipse notch a = 3.01 r", 15, {3.01, 0.5, 1, 0.1}, false},
    {"curved ellipse notch b = r", 15, {1, 2, 2, 0.1}, false},
    {"curved ellipse notch tip zero", 15, {1, 0.5, 2, 0}, false},
};

// Runs the table with a new record for each row, so no value of one shape or row can help another
// to pass.
TEST(FlawWizardRules, ShapePageValidity)
{
    for (const ValidCase& c : kValidCases) {
        FlawWizardData data;
        List<ObsDouble*> fields = PageFields(data, c.shape);
        // Stops on a row of the wrong length before the loop below would index past `values`.
        ASSERT_EQ(fields.Count(), static_cast<int>(c.values.size())) << c.what;
        for (int i = 0; i < fields.Count(); ++i) fields[i]->Set(c.values[i]);
        EXPECT_EQ(ShapePageValid(data, c.shape), c.valid) << c.what;
    }
}

// Puts one bad value at a time into an otherwise valid page. An ellipse crack with its two fields
// gives 2 x 4 = 8 checks.
TEST(FlawWizardRules, ShapePageValidityRefusesValuesThatAreNotFinite)
{
    // From every valid case: each field in turn infinite, typed as 1e400, minus infinity or NaN.
    const double bad[] = {kInf, kTyped1e400, -kInf, kNaN};
    // Makes sure the text really overflowed; otherwise that column would only test a large finite
    // number.
    ASSERT_TRUE(std::isinf(kTyped1e400));
    for (const ValidCase& c : kValidCases) {
        // Starting from valid rows only, the bad value is the sole reason for a refusal. An
        // invalid row would be refused anyway and prove nothing.
        if (!c.valid) continue;
        for (size_t field = 0; field < c.values.size(); ++field) {
            for (const double value : bad) {
                FlawWizardData data;
                List<ObsDouble*> fields = PageFields(data, c.shape);
                for (int i = 0; i < fields.Count(); ++i) fields[i]->Set(c.values[i]);
                // Overwrites one field after all have been set to valid values.
                fields[static_cast<int>(field)]->Set(value);
                // For the void this is the check that needs the finite test most: its other rule
                // only excludes zero, which infinity and NaN would both pass.
                EXPECT_FALSE(ShapePageValid(data, c.shape)) << c.what << " field " << field << " = " << value;
            }
        }
    }
    // The draft settings of the thick ellipse notch are not fields, but reach the mesher too.
    for (const double value : bad) {
        FlawWizardData data;
        // The three page fields are valid, so a refusal can come only from the draft angle set
        // next.
        SetFields(data.ellipse_notch.Fields(), {2, 1, 0.1});
        data.ellipse_notch.draft_angle.Set(value);
        EXPECT_FALSE(ShapePageValid(data, 11)) << value;
    }
}

// Both fronts switched off still leave the page valid, because the ring rule reads only the four
// dimensions.
TEST(FlawWizardRules, RingFrontFlagsAreNotChecked)
{
    FlawWizardData data;
    SetFields(data.ring_crack.Fields(), {4, 3, 2, 1.5});
    data.ring_outer_front.Set(false);
    data.ring_inner_front.Set(false);
    EXPECT_TRUE(ShapePageValid(data, 4));
}

TEST(FlawWizardRules, CodesWithoutAParametricPageAreNotValid)
{
    FlawWizardData data;
    // 8, 9 and 16 are shapes without a parametric page, while -1, 17 and 100 are no shapes at all;
    // both groups end in the default branch.
    for (const int code : {8, 9, 16, -1, 17, 100}) EXPECT_FALSE(ShapePageValid(data, code)) << code;
}

// Covers the two rules apart and together: type 0 with both flags fails on the first rule, type 1
// with symmetry on the second, and a bi-material notch breaks neither.
TEST(FlawWizardRules, FlawTypeValidity)
{
    struct Case {
        int type;
        bool bimaterial, symmetric, valid;
    };
    const Case cases[] = {
        {0, false, false, true}, {0, true, false, true},   {0, false, true, true},  {0, true, true, false},
        {1, false, false, true}, {1, false, true, false},  {2, false, false, true}, {2, false, true, false},
        {1, true, false, true},  {2, true, true, false},
    };
    for (const Case& c : cases) {
        FlawWizardData data;
        data.flaw_type.Set(c.type);
        data.bimaterial.Set(c.bimaterial);
        data.symmetric.Set(c.symmetric);
        // The failure text runs three digits together: 110 is type 1 with bi-material set and
        // symmetry not set.
        EXPECT_EQ(FlawTypeValid(data), c.valid) << c.type << c.bimaterial << c.symmetric;
    }
}

// Starts the template at "off" and NOTCH. Had the flags been set for type 0, both would have
// changed, so finding them as they were shows that the symmetric road skips them.
TEST(FlawWizardRules, FlawTypeNextWithSymmetryGoesToTheSurfaceAndLeavesTheTemplate)
{
    for (const int type : {0, 1, 2}) {
        FlawWizardData data;
        data.flaw_type.Set(type);
        data.symmetric.Set(true);
        data.placement_changed = true;
        data.template_params.use_templates = false;
        data.template_params.temp_type = TemplateParams::NOTCH;
        EXPECT_EQ(FlawTypeNext(data), 3);
        EXPECT_FALSE(data.placement_changed);
        EXPECT_FALSE(data.template_params.use_templates);
        EXPECT_EQ(data.template_params.temp_type, TemplateParams::NOTCH);
    }
}

// Each row starts from flags that the call has to change, so a call that wrote nothing would fail.
TEST(FlawWizardRules, FlawTypeNextSetsTheTemplateFlags)
{
    struct Case {
        int type;
        bool useTemplates;
        TemplateParams::TemplateType tempType;
    };
    // A void turns templates off and keeps whatever type was there (crack before, notch here).
    const Case cases[] = {{0, true, TemplateParams::CRACK}, {1, true, TemplateParams::NOTCH},
                          {2, false, TemplateParams::NOTCH}};
    for (const Case& c : cases) {
        FlawWizardData data;
        data.flaw_type.Set(c.type);
        data.placement_changed = true;
        // Begins at the opposite of the expected value.
        data.template_params.use_templates = !c.useTemplates;
        // Crack starts from NOTCH and notch from CRACK, so both must be written. The void starts
        // from NOTCH and must still have it afterwards.
        data.template_params.temp_type = c.type == 0 ? TemplateParams::NOTCH : c.type == 1 ? TemplateParams::CRACK
                                                                                           : TemplateParams::NOTCH;
        EXPECT_EQ(FlawTypeNext(data), c.type);
        EXPECT_EQ(data.template_params.use_templates, c.useTemplates) << c.type;
        EXPECT_EQ(data.template_params.temp_type, c.tempType) << c.type;
        EXPECT_TRUE(data.placement_changed) << "only the symmetric road clears it";
    }
}

// Checks the four small successor functions, including codes that belong to another page or to
// none.
TEST(FlawWizardRules, TypePagesChooseTheirSuccessors)
{
    FlawWizardData data;
    // Goes on past the parametric shapes to 8 and 9: the crack type page also leads to the pages
    // of the user cracks.
    for (int code = 0; code <= 9; ++code) {
        data.crack_type.Set(code);
        EXPECT_EQ(CrackTypeNext(data), code);
    }
    struct Case {
        int code, next;
    };
    // 11 is the first notch page and gives 0, and so does every code outside 12 to 15, such as 16
    // or -12.
    for (const Case c : {Case{11, 0}, Case{12, 1}, Case{13, 2}, Case{14, 3}, Case{15, 4}, Case{0, 0}, Case{10, 0},
                         Case{16, 0}, Case{101, 0}, Case{-12, 0}}) {
        data.notch_type.Set(c.code);
        EXPECT_EQ(NotchTypeNext(data), c.next) << c.code;
    }
    for (const Case c : {Case{10, 0}, Case{16, 1}, Case{0, 0}, Case{1, 0}, Case{102, 0}}) {
        data.void_type.Set(c.code);
        EXPECT_EQ(VoidTypeNext(data), c.next) << c.code;
    }
    // `code` holds a flaw type in this loop, not a shape code.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}}) {
        data.flaw_type.Set(c.code);
        EXPECT_EQ(FlawOrientNext(data), c.next) << c.code;
    }
}

// The orientation page's first values: once per wizard, so a placement the user made survives
// going Back to a shape page and forward again.
TEST(FlawWizardRules, FirstPlacementIsPutInOnce)
{
    // Values that differ from the first placement are set beforehand, so the checks after the call
    // show that they were overwritten.
    FlawWizardData data;
    data.translation[0].Set(7.0);
    data.rotation_axis[0].Set(2);
    data.refinement_level = 4;
    ASSERT_TRUE(PutFirstPlacement(data, false));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(data.rotation_axis[i].value, i);
        EXPECT_EQ(data.rotation_frame[i].value, 0);
        EXPECT_EQ(data.rotation_angle[i].value, 0.0);
        EXPECT_EQ(data.translation[i].value, 0.0);
        EXPECT_EQ(data.local_translation[i].value, 0.0);
    }
    EXPECT_EQ(data.local_x_axis, KTools::Vec3D(1.0, 0.0, 0.0));
    EXPECT_EQ(data.local_y_axis, KTools::Vec3D(0.0, 1.0, 0.0));
    EXPECT_TRUE(data.flaw_shown.value);
    EXPECT_FALSE(data.show_node_numbers.value);
    EXPECT_FALSE(data.show_flaw_axes.value);
    EXPECT_EQ(data.refinement_level, 1);
    // Rotation codes X, Y, Z in the global frame.
    const FlawOrient orient = data.GetOrient();
    // In the global frame the orientation's code equals the axis number, 0 to 2.
    EXPECT_EQ(orient.axis[0], 0);
    EXPECT_EQ(orient.axis[1], 1);
    EXPECT_EQ(orient.axis[2], 2);

    // Stands for the user's own edits. The second call must return false and leave them.
    data.translation[2].Set(3.5);
    data.rotation_angle[0].Set(90.0);
    EXPECT_FALSE(PutFirstPlacement(data, false));
    EXPECT_EQ(data.translation[2].value, 3.5);
    EXPECT_EQ(data.rotation_angle[0].value, 90.0);

    // A new record starts with the flaw not shown, and a placement for a flaw from a file leaves
    // it that way.
    FlawWizardData fromFile;
    ASSERT_TRUE(PutFirstPlacement(fromFile, true));
    EXPECT_FALSE(fromFile.flaw_shown.value);
}

// Tests right at the limit and just below it, in both orders of the sides. Dividing 10.01 by 1
// gives exactly 10.01, so the equality case doesn't suffer from rounding.
TEST(FlawWizardRules, HighAspectAsksFromTheLimit)
{
    struct Case {
        double a, b, limit;
        bool asks;
    };
    const Case cases[] = {
        {10.01, 1, 10.01, true}, {10, 1, 10.01, false}, {1, 10.01, 10.01, true}, {1, 10, 10.01, false},
        {20.01, 1, 20.01, true}, {20, 1, 20.01, false}, {1, 20.01, 20.01, true}, {3, 3, 10.01, false},
        {0, 1, 10.01, true},     {1, 0, 10.01, true},   {kNaN, 1, 10.01, false},
    };
    for (const Case& c : cases) EXPECT_EQ(HighAspect(c.a, c.b, c.limit), c.asks) << c.a << " / " << c.b;
    // The limits are compared with plain numbers, because the rows above carry their own limits
    // and wouldn't notice a changed constant.
    EXPECT_EQ(kEllipseAspectLimit, 10.01);
    EXPECT_EQ(kCurvedEllipseAspectLimit, 20.01);
}

// Fills every parametric page with the same two numbers and asks each, which shows both limits at
// work and that the remaining pages stay silent.
TEST(FlawWizardRules, OnlyTheEllipsePagesAskTheQuestion)
{
    // Every page with a = 15, b = 1: the ellipse crack asks (limit 10.01), the curved ellipse
    // crack and notch do not (20.01); with a = 25 all three ask; no other page ever asks.
    for (const double a : {15.0, 25.0}) {
        FlawWizardData data;
        for (const int shape : {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15}) {
            List<ObsDouble*> fields = PageFields(data, shape);
            // The first two fields are a and b on the three pages that ask. Elsewhere they may
            // mean something else, such as an angle, which doesn't matter since those pages don't
            // ask.
            fields[0]->Set(a);
            fields[1]->Set(1.0);
        }
        for (const int shape : {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15}) {
            const bool expected = shape == 0 || (a > 20.01 && (shape == 6 || shape == 15));
            EXPECT_EQ(AsksAspectQuestion(data, shape), expected) << "a " << a << " shape " << shape;
        }
    }
}

// Crosses symmetry with the user's answer. The rows with a false `goOn` expect the stay index even
// when symmetry is set, so the refusal has to be looked at first.
TEST(FlawWizardRules, ShapePagesChooseTheirSuccessors)
{
    struct Case {
        int shape;
        bool symmetric, goOn;
        int next;
    };
    const Case cases[] = {
        // Crack pages: "FlawOrient" 0, "SymOrient" 1; E and Ce stay on 2 after No.
        {0, false, true, 0},  {0, true, true, 1},   {0, false, false, 2}, {0, true, false, 2},
        {6, false, true, 0},  {6, true, true, 1},   {6, true, false, 2},  {1, true, true, 1},
        {2, false, true, 0},  {3, true, true, 1},   {4, true, true, 1},   {5, false, true, 0},
        {7, true, true, 1},   {7, false, true, 0},
        // Notch pages and the void: "FlawOrient" 0; TCe stays on 1 after No.
        {15, false, true, 0}, {15, false, false, 1}, {11, false, true, 0}, {12, false, true, 0},
        {10, false, true, 0},
    };
    for (const Case& c : cases) {
        FlawWizardData data;
        data.symmetric.Set(c.symmetric);
        EXPECT_EQ(ShapePageNext(data, c.shape, c.goOn), c.next) << c.shape << c.symmetric << c.goOn;
    }
    EXPECT_EQ(ShapeStayIndex(0), 2);
    EXPECT_EQ(ShapeStayIndex(6), 2);
    EXPECT_EQ(ShapeStayIndex(15), 1);
    // The partial circle page has no stay index; a negative value tells ShapePageNext to go on as
    // usual.
    EXPECT_EQ(ShapeStayIndex(7), -1);
}

// Checks which semi-axis the draft side picks, for a longer, b longer and both equal.
TEST(FlawWizardRules, NotchTemplateOfTheThickEllipse)
{
    struct Case {
        double a, b, side, location;
    };
    // Row by row: a = 2, b = 1 with side 1 picks b, the shorter, and gives 0.25; side 0 picks a
    // and gives 0.0. 1.7 truncates to 1 and counts as short, while 2.0 doesn't and counts as long.
    const Case cases[] = {
        {2, 1, 1.0, 0.25}, {2, 1, 0.0, 0.0},  {1, 2, 1.0, 0.0}, {1, 2, 0.0, 0.25},
        {1, 1, 1.0, 0.25}, {1, 1, 0.0, 0.0},  {2, 1, 1.7, 0.25}, {2, 1, 2.0, 0.0},
    };
    for (const Case& c : cases) {
        FlawWizardData data;
        // Two marks: the ring count must survive the call, while the impossible location -5 must
        // be replaced, even where the right answer is 0.0.
        data.template_params.num_rings = 7;
        data.template_params.notch_draft_location = -5.0;
        SetFields(data.ellipse_notch.Fields(), {c.a, c.b, 0.3});
        // The draft settings are not part of Fields(), so they are set one by one.
        data.ellipse_notch.draft_side.Set(c.side);
        data.ellipse_notch.draft_angle.Set(12.0);
        SetNotchTemplate(data, 11);
        EXPECT_EQ(data.template_params.temp_type, TemplateParams::NOTCH);
        EXPECT_EQ(data.template_params.notch_radius, 0.3);
        EXPECT_EQ(data.template_params.notch_draft_angle, 12.0);
        EXPECT_EQ(data.template_params.notch_draft_location, c.location) << c.a << " " << c.b << " " << c.side;
        EXPECT_EQ(data.template_params.num_rings, 7);
    }
}

// The four other notches take over the tip radius and nothing more; codes of cracks and voids
// change nothing at all.
TEST(FlawWizardRules, NotchTemplateOfTheOtherNotches)
{
    for (const int shape : {12, 13, 14, 15}) {
        FlawWizardData data;
        List<ObsDouble*> fields = PageFields(data, shape);
        // The radius differs from shape to shape, 0.6 for 12 up to 0.75 for 15, so taking it from
        // the wrong page's struct would show.
        fields[fields.Count() - 1]->Set(0.05 * shape);  // the tip radius is the last field
        // Draft values as a thick ellipse notch might have left them; they have to stay.
        data.template_params.notch_draft_angle = 3.0;
        data.template_params.notch_draft_location = 0.25;
        SetNotchTemplate(data, shape);
        EXPECT_EQ(data.template_params.temp_type, TemplateParams::NOTCH);
        EXPECT_EQ(data.template_params.notch_radius, 0.05 * shape);
        EXPECT_EQ(data.template_params.notch_draft_angle, 3.0) << "only the thick ellipse sets the draft";
        EXPECT_EQ(data.template_params.notch_draft_location, 0.25);
    }
    // A crack or void page code changes nothing.
    for (const int shape : {0, 6, 10, 16}) {
        // A new record starts with template type CRACK and notch radius 0, so finding these
        // afterwards means nothing was written.
        FlawWizardData data;
        SetNotchTemplate(data, shape);
        EXPECT_EQ(data.template_params.temp_type, TemplateParams::CRACK) << shape;
        EXPECT_EQ(data.template_params.notch_radius, 0.0) << shape;
    }
}

// --- BuildFlaw ----------------------------------------------------------------------------------

struct BuildOut {
    // Null when the build gave no flaw, so tests assert on it before reading through it.
    std::unique_ptr<FlawGeometry> flaw;
    FlawOrient orient;
    Msh3D::MeshParams meshParams;
    // Starts at a value that no test expects, so a build that failed to write the level would be
    // noticed.
    int level = -1;
};

// Defaults to no model and default meshing parameters; only the tests about anchors and meshing
// pass their own.
BuildOut Build(FlawWizardData& data, const KTools::FemModel* model = nullptr,
               const Msh3D::MeshParams& page = Msh3D::MeshParams())
{
    BuildOut out;
    BuildFlaw(data, model, page, out.flaw, out.orient, out.meshParams, out.level);
    return out;
}

// The plain flaw most build tests start from: one crack with a single front and nothing else set,
// so each test adds just the setting it is about.
void Ellipse(FlawWizardData& data, double a, double b)
{
    data.flaw_type.Set(0);
    data.crack_type.Set(FlawShape::kEllipseCrack);
    SetFields(data.ellipse_crack.Fields(), {a, b});
}

// Checks the built shape against the equation of the ellipse instead of stored coordinates, so it
// doesn't depend on how many points the front gets.
TEST(FlawWizardBuild, EllipseFrontLiesOnTheEllipse)
{
    FlawWizardData data;
    Ellipse(data, 3.0, 1.0);
    const BuildOut out = Build(data);
    ASSERT_NE(out.flaw, nullptr);
    ASSERT_EQ(out.flaw->fronts.Count(), 1);
    // Makes sure the loop below has a real front to check and can't pass on an empty or tiny list.
    ASSERT_GT(out.flaw->fronts[0].Count(), 8);
    for (const int id : out.flaw->fronts[0]) {
        const Vec3D* p = out.flaw->vertices.Find(id);
        ASSERT_NE(p, nullptr);
        // With a = 3 and b = 1 the equation is x²/9 + y² = 1. The tolerance allows for rounding; z
        // needs none, as the unplaced crack lies in its own plane.
        EXPECT_NEAR(p->x * p->x / 9.0 + p->y * p->y, 1.0, 1e-9) << id;
        EXPECT_EQ(p->z, 0.0);
    }
}

TEST(FlawWizardBuild, SeveralFrontsTakeTheFirstRadius)
{
    // Three runs of front points on a nine-sided boundary give three fronts.
    FlawWizardData data;
    data.flaw_type.Set(0);
    data.crack_type.Set(FlawShape::kUserPointsCrack);
    for (int i = 0; i < 9; ++i) {
        // Nine points on the unit circle, 40 degrees apart.
        const double t = 2.0 * std::numbers::pi * i / 9.0;
        data.user_points.Append(Vec3D(std::cos(t), std::sin(t), 0.0));
    }
    // Points 0-1, 3-4 and 6-7 form the three fronts. The zero at the end also keeps the last run
    // apart from the first, which it would otherwise meet on the closed boundary.
    data.user_point_flags = List<int>{1, 1, 0, 1, 1, 0, 1, 1, 0};
    // Three different radii, one for each front, so that copying the first over the others can be
    // told from leaving the list alone.
    data.template_params.radii = List<double>{0.5, 0.7, 0.9};
    const BuildOut out = Build(data);
    ASSERT_NE(out.flaw, nullptr);
    ASSERT_EQ(out.flaw->fronts.Count(), 3);
    EXPECT_EQ(std::vector<double>(out.flaw->template_params.radii.begin(), out.flaw->template_params.radii.end()),
              (std::vector<double>{0.5, 0.5, 0.5}));

    // One front: the radii stay as they are.
    FlawWizardData one;
    // The same three radii with a single front must come through whole, not cut down to one.
    Ellipse(one, 3.0, 1.0);
    one.template_params.radii = List<double>{0.5, 0.7, 0.9};
    const BuildOut single = Build(one);
    ASSERT_EQ(single.flaw->fronts.Count(), 1);
    EXPECT_EQ(std::vector<double>(single.flaw->template_params.radii.begin(),
                                  single.flaw->template_params.radii.end()),
              (std::vector<double>{0.5, 0.7, 0.9}));
}

// Covers the record's level being the smaller, the larger and the equal one of the two.
TEST(FlawWizardBuild, RefinementLevelIsTheLargerOfBoth)
{
    struct Case {
        int level, count, expected;
    };
    for (const Case c : {Case{1, 3, 3}, Case{4, 3, 4}, Case{2, 2, 2}, Case{1, 1, 1}}) {
        FlawWizardData data;
        Ellipse(data, 3.0, 1.0);
        data.refinement_level = c.level;
        // The current flaw matters here only for its division factor; BuildFlaw makes a new flaw
        // and doesn't return this one.
        data.flaw = data.BuildCrack();
        // The cast is unchecked and relies on an ellipse crack being a ParametricFlaw.
        static_cast<ParametricFlaw*>(data.flaw.get())->division_factor = c.count;
        EXPECT_EQ(Build(data).level, c.expected) << c.level << " " << c.count;
    }
    // Without a current flaw the record's level alone.
    FlawWizardData data;
    Ellipse(data, 3.0, 1.0);
    data.refinement_level = 2;
    EXPECT_EQ(Build(data).level, 2);
}

TEST(FlawWizardBuild, AnchorOnlyForANodeTheModelHolds)
{
    // Unit bricks 2 x 1 x 1: node (i, j, k) has id 1 + i + 3 (j + 2 k), so node 4 is at (0, 1, 0)
    // and there are 12 nodes.
    const KTools::FemModel model = KelTest::UnitBrickBlock(2, 1, 1);
    struct Case {
        int node;
        bool anchored;
    };
    // -1 and 0 already fail the test for a positive id. 13 passes that test but isn't among the 12
    // nodes, so the lookup finds nothing. Only 4 gets through both.
    for (const Case c : {Case{-1, false}, Case{0, false}, Case{13, false}, Case{4, true}}) {
        FlawWizardData data;
        Ellipse(data, 3.0, 1.0);
        data.anchor_node = c.node;
        // Set to true so that the check on the anchor normal shows the flag was carried over.
        data.anchor_flag = true;
        const BuildOut out = Build(data, &model);
        ASSERT_NE(out.flaw, nullptr);
        // All three lists are counted, because entry i of each has to describe the same anchor.
        ASSERT_EQ(out.flaw->anchor_nodes.Count(), c.anchored ? 1 : 0) << c.node;
        ASSERT_EQ(out.flaw->anchor_points.Count(), c.anchored ? 1 : 0) << c.node;
        ASSERT_EQ(out.flaw->anchor_normals.Count(), c.anchored ? 1 : 0) << c.node;
        if (c.anchored) {
            EXPECT_EQ(out.flaw->anchor_nodes[0], 4);
            // From the numbering above, i = 0, j = 1, k = 0 gives 1 + 0 + 3 x 1 = 4.
            EXPECT_EQ(out.flaw->anchor_points[0], Vec3D(0, 1, 0));
            EXPECT_TRUE(out.flaw->anchor_normals[0]);
        }
    }
    // No model: no anchor.
    FlawWizardData data;
    Ellipse(data, 3.0, 1.0);
    // An id the block model would hold, so the missing model is the only reason for there being no
    // anchor.
    data.anchor_node = 4;
    EXPECT_EQ(Build(data, nullptr).flaw->anchor_nodes.Count(), 0);
}

// The expected columns give what must reach the flaw. With neither flag set, the surface name and
// code in the record must not reach it.
TEST(FlawWizardBuild, SymmetryAndBimaterial)
{
    struct Case {
        bool symmetric, bimaterial;
        int surfaceCode;
        bool flawSymmetric;
        int isSurface;
        bool flawBimaterial;
    };
    const Case cases[] = {
        {true, false, 1, true, 1, false},
        {true, false, 0, true, 0, false},
        {true, true, 1, true, 1, false},  // symmetry wins; the page never lets both through
        {false, true, 1, false, 0, true},
        {false, false, 1, false, 0, false},
    };
    for (const Case& c : cases) {
        FlawWizardData data;
        Ellipse(data, 3.0, 1.0);
        data.symmetric.Set(c.symmetric);
        data.bimaterial.Set(c.bimaterial);
        // Name and code are filled in for every row, also those without symmetry, so that a name
        // taken over by mistake would be seen.
        data.sym_surface_name = "sym_face";
        data.sym_surface_code = c.surfaceCode;
        const BuildOut out = Build(data);
        ASSERT_NE(out.flaw, nullptr);
        EXPECT_EQ(out.flaw->symmetric, c.flawSymmetric);
        EXPECT_EQ(out.flaw->symmetry_set_is_surface, c.isSurface);
        EXPECT_EQ(out.flaw->symmetry_set, KTools::String(c.flawSymmetric ? "sym_face" : ""));
        EXPECT_EQ(out.flaw->bimaterial, c.flawBimaterial);
        EXPECT_EQ(out.flaw->bimaterial_angle, 0.0);
    }
}

// The output type must arrive in the record and in the flaw's copy alike, and the other template
// parameters must come along unchanged.
TEST(FlawWizardBuild, TemplateOutputTypeAndCopy)
{
    for (const int output : {0, 1, 2}) {
        FlawWizardData data;
        Ellipse(data, 3.0, 1.0);
        data.sierra_output.Set(output);
        data.template_params.num_rings = 6;
        data.template_params.radii = List<double>{0.25};
        const BuildOut out = Build(data);
        EXPECT_EQ(static_cast<int>(data.template_params.model_output_type), output);
        EXPECT_EQ(static_cast<int>(out.flaw->template_params.model_output_type), output);
        EXPECT_EQ(out.flaw->template_params.num_rings, 6);
        // One front and one radius: the copying of the first radius does not apply, and the list
        // arrives as given.
        ASSERT_EQ(out.flaw->template_params.radii.Count(), 1);
        EXPECT_EQ(out.flaw->template_params.radii[0], 0.25);
    }
}

// Tries a value just below the range, one just above it and one far outside.
TEST(FlawWizardBuild, OutputTypeOutsideTheThreeIsWithTemplate)
{
    for (const int output : {-1, 3, 99}) {
        FlawWizardData data;
        Ellipse(data, 3.0, 1.0);
        data.sierra_output.Set(output);
        // Begins with a different valid type, so the test fails if an unknown value merely leaves
        // the old type in place.
        data.template_params.model_output_type = TemplateParams::TEMPLATE_ONLY;
        const BuildOut out = Build(data);
        EXPECT_EQ(out.flaw->template_params.model_output_type, TemplateParams::WITH_TEMPLATE) << output;
    }
}

// Pairs flaw types and shape codes, right and wrong ones. A wrong pair must give no flaw and no
// failure, and the other outputs must still be filled.
TEST(FlawWizardBuild, KindsAndTypesOutsideTheNumbering)
{
    struct Case {
        int flawType, shape;
        bool built;
        int kind;
    };
    // 3 and -1 are no flaw types, so nothing is built for them. 16 is no notch code and 11 no void
    // code, so there the type is right but its build function gives nothing.
    const Case cases[] = {
        {0, 0, true, FlawGeometry::kCrack}, {1, 11, true, FlawGeometry::kNotch}, {2, 10, true, FlawGeometry::kVoid},
        {3, 0, false, 0},                   {-1, 0, false, 0},                   {1, 16, false, 0},
        {2, 11, false, 0},
    };
    for (const Case& c : cases) {
        FlawWizardData data;
        // The same code goes into all three shape fields, since only the one belonging to the flaw
        // type is read.
        data.flaw_type.Set(c.flawType);
        data.crack_type.Set(c.shape);
        data.notch_type.Set(c.shape);
        data.void_type.Set(c.shape);
        // Dimensions are filled for all three shapes, so a missing flaw is due to the codes and
        // not to empty fields.
        SetFields(data.ellipse_crack.Fields(), {3, 1});
        SetFields(data.ellipse_notch.Fields(), {3, 1, 0.1});
        SetFields(data.ellipsoid_void.Fields(), {1, 2, 3});
        data.rotation_axis[0].Set(2);
        data.rotation_frame[0].Set(1);
        Msh3D::MeshParams page;
        // An arbitrary mark that shows the page's parameters were copied and not replaced by
        // defaults.
        page.max_generated_elems = 1234;
        const BuildOut out = Build(data, nullptr, page);
        EXPECT_EQ(out.flaw != nullptr, c.built) << c.flawType << " " << c.shape;
        if (out.flaw) {
            EXPECT_EQ(out.flaw->kind, c.kind);
        }
        // The placement and the meshing parameters are handed on in every case.
        EXPECT_EQ(out.orient.axis[0], 5);
        EXPECT_EQ(out.meshParams.max_generated_elems, 1234);
        EXPECT_TRUE(out.meshParams == page);
        // The level a new record starts with, as the test neither sets one nor provides a current
        // flaw.
        EXPECT_EQ(out.level, 1);
    }
}

}  // namespace
