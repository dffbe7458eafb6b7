// The template page's rules checked by hand: the shape radii and coarsening limits worked out
// from the shape dimensions, the front-length halving on a unit-free block whose inside is known,
// the slice halvings counted by hand, and the warnings at their stated thresholds.
#include "gui/flaws/models/template_proposal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "ktools/spatial/search_tree_poly.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;

// A straight front segment from p to q.
FrontGeomSegment Straight(const Vec3D& p, const Vec3D& q)
{
    FrontGeomSegment segment;
    // Spacing the four points evenly keeps the cubic straight and its speed constant, so the
    // segment's length is exactly |q - p|, the figure the length checks below rely on.
    for (int i = 0; i < 4; ++i) segment.curve[i] = p + (q - p) * (i / 3.0);
    return segment;
}

// The closed box [0, 4] x [0, 2] x [0, 2] as six quadrilaterals.
class BlockTree {
public:
    BlockTree()
    {
        const double x[2] = {0.0, 4.0}, y[2] = {0.0, 2.0}, z[2] = {0.0, 2.0};
        // The bits of i pick the corner: bit 0 chooses x, bit 1 y, bit 2 z. Vertex 6 is i = 5 =
        // 101 in binary, hence (4, 0, 2).
        for (int i = 0; i < 8; ++i) tree.vertices.Insert(i + 1, Vec3D(x[i & 1], y[(i >> 1) & 1], z[(i >> 2) & 1]));
        // Each face lists its corners so that the right-hand normal points out of the box. The
        // first, 1-3-4-2, turns from +y to +x and so faces -z, the outside at z = 0. A changed
        // face should keep this winding.
        const int faces[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
        for (int f = 0; f < 6; ++f) tree.AddPolygon(f + 1, List<int>{faces[f][0], faces[f][1], faces[f][2], faces[f][3]});
        // Rebuild runs last, when all the vertices and faces are in place.
        tree.Rebuild();
    }
    KTools::SearchTreePoly tree;
};

// A crack whose one front runs through the block: segments inside summing to `insideLength`,
// and one segment that leaves the block (never counted).
std::unique_ptr<FlawGeometry> FrontThroughBlock(double insideLength)
{
    // `insideLength` must stay below 3: the front starts at x = 1 and the counted part has to end
    // before the face at x = 4. Only then does the last segment, which ends at x = 6, cross that
    // face.
    auto flaw = std::make_unique<FlawGeometry>(FlawGeometry::kCrack, 0, TemplateParams());
    const Vec3D start(1.0, 1.0, 1.0);
    // Splitting the inside part in two means the length must be summed over segments. With 1.75
    // the last segment runs from x = 2.75 to 6; its 1.25 within the block must not be added, or
    // the result would be 3.
    const Vec3D middle = start + Vec3D(0.5 * insideLength, 0.0, 0.0);
    const Vec3D end = start + Vec3D(insideLength, 0.0, 0.0);
    flaw->front_geometry.Append(
        List<FrontGeomSegment>{Straight(start, middle), Straight(middle, end), Straight(end, Vec3D(6.0, 1.0, 1.0))});
    return flaw;
}

// Makes `data` a wizard-built ellipse crack and hands the same object back. The semi-axes are set
// before BuildCrack, so the flaw is built with them; calling it again on used data replaces the
// flaw but leaves the template radii and the other settings alone.
FlawWizardData& WithEllipse(FlawWizardData& data, double a, double b)
{
    data.flaw_type.Set(0);
    data.crack_type.Set(FlawShape::kEllipseCrack);
    data.ellipse_crack.a.Set(a);
    data.ellipse_crack.b.Set(b);
    data.flaw = data.BuildCrack();
    return data;
}

// --- The shape radius and crack mouth coarsening ------------------------------------------------

struct ShapeCase {
    const char* name;
    int crackType;
    std::vector<double> dims;  // in the order of the shape page's fields
    double radius;             // expected proposal (worked out from the dimensions)
    bool coarsening;           // the flag afterwards, from on
};

// Returns void because a fatal ASSERT needs it. Such a failure leaves only this helper, not the
// calling test, which would then go on with unset dimensions.
void PutDims(FlawWizardData& data, int crackType, const std::vector<double>& dims)
{
    List<ObsDouble*> fields;
    switch (crackType) {
    case FlawShape::kThroughCrack: fields = data.through_crack.Fields(); break;
    case FlawShape::kCenterCrack: fields = data.center_crack.Fields(); break;
    case FlawShape::kLongCrack: fields = data.long_crack.Fields(); break;
    case FlawShape::kRingCrack: fields = data.ring_crack.Fields(); break;
    case FlawShape::kELongCrack: fields = data.elong_crack.Fields(); break;
    default: break;
    }
    // A crack type the switch does not list leaves `fields` empty, so its dimensions fail here
    // instead of being dropped silently.
    ASSERT_EQ(fields.Count(), static_cast<int>(dims.size()));
    for (int i = 0; i < fields.Count(); ++i) fields[i]->Set(dims[static_cast<std::size_t>(i)]);
}

TEST(TemplateProposal, ShapeRadiusAndMouthCoarseningByShape)
{
    // The characteristic lengths: through and center 0.1 x the smallest front height, long
    // shallow 0.1 r, ring 0.1 x the smaller band width, pseudo-ellipse 0.1 r.
    const ShapeCase cases[] = {
        {"through d=20 over heights 1", FlawShape::kThroughCrack, {1, 1, 1, 20}, 0.1, false},
        {"through d=14 keeps coarsening", FlawShape::kThroughCrack, {1, 1, 1, 14}, 0.1, true},
        {"through d/10 below the length", FlawShape::kThroughCrack, {30, 30, 30, 20}, 2.0, true},
        {"center g=30 over heights 2", FlawShape::kCenterCrack, {2, 2, 2, 2, 2, 2, 30}, 0.2, false},
        {"center g/10 limits", FlawShape::kCenterCrack, {40, 40, 40, 40, 40, 40, 5}, 0.5, true},
        {"long shallow 14.5 b stays", FlawShape::kLongCrack, {14.5, 1, 1}, 0.1, true},
        {"long shallow 14.6 b off", FlawShape::kLongCrack, {14.6, 1, 1}, 0.1, false},
        {"ring always off", FlawShape::kRingCrack, {4, 4, 2, 3}, 0.1, false},
        {"pseudo-ellipse 30 r off", FlawShape::kELongCrack, {30, 2}, 0.2, false},
        {"pseudo-ellipse 20 r stays", FlawShape::kELongCrack, {20, 2}, 0.2, true},
    };
    // Two cases of one type bracket its coarsening limit: a through crack of heights 1 keeps
    // coarsening at d = 14 and loses it at d = 20. The d/10 and g/10 cases show the width capping
    // the radius: heights of 30 would give 3, but d = 20 allows only 2.
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        FlawWizardData data;
        data.flaw_type.Set(0);
        data.crack_type.Set(c.crackType);
        PutDims(data, c.crackType, c.dims);
        data.flaw = data.BuildCrack();
        ASSERT_NE(data.flaw, nullptr);
        // The mesh settings are made anew for each case because the flag only goes from on to off;
        // a shared object would carry one case's "off" into the next.
        Msh3D::MeshParams mesh;
        mesh.do_coarsen_crack_mouth = true;
        // ShapeRadius does two things: it answers the radius and may clear the coarsening flag in
        // `mesh`. The flag is therefore checked after this call.
        EXPECT_NEAR(TemplateProposal::ShapeRadius(data, false, mesh), c.radius, 1e-12);
        EXPECT_EQ(mesh.do_coarsen_crack_mouth, c.coarsening);
    }
}

TEST(TemplateProposal, ThroughCrackOfWidthTwentyProposesAtMostTwo)
{
    FlawWizardData data;
    data.flaw_type.Set(0);
    data.crack_type.Set(FlawShape::kThroughCrack);
    PutDims(data, FlawShape::kThroughCrack, {1, 1, 1, 20});
    data.flaw = data.BuildCrack();
    Msh3D::MeshParams mesh;
    mesh.do_coarsen_crack_mouth = true;
    // With a null tree there is no front length to measure, so the proposal rests on the shape
    // alone.
    const double shown = TemplateProposal::ProposeCrack(data, false, mesh, nullptr);
    // The bound is d/10 = 20/10. The heights of 1 give a smaller length, 0.1, so the width does
    // not decide here.
    EXPECT_LE(shown, 2.0);
    EXPECT_GT(shown, 0.0);
    ASSERT_EQ(data.template_params.radii.Count(), 1);
    // Compared exactly: the value answered for display and the one stored must be the same number,
    // not two roundings of it.
    EXPECT_EQ(data.template_params.radii[0], shown);
    EXPECT_FALSE(mesh.do_coarsen_crack_mouth);
}

TEST(TemplateProposal, CoarseningSwitchedOffStaysOffForLaterShapes)
{
    FlawWizardData data;
    data.flaw_type.Set(0);
    data.crack_type.Set(FlawShape::kRingCrack);
    // The ring serves as the first shape because it switches coarsening off whatever its
    // dimensions are.
    PutDims(data, FlawShape::kRingCrack, {4, 4, 2, 3});
    data.flaw = data.BuildCrack();
    Msh3D::MeshParams mesh;
    mesh.do_coarsen_crack_mouth = true;
    TemplateProposal::ProposeCrack(data, false, mesh, nullptr);
    EXPECT_FALSE(mesh.do_coarsen_crack_mouth);
    // The same `data` and `mesh` go on to a second shape. A proposal that set the flag afresh for
    // each shape would show up as coarsening turned on again.
    WithEllipse(data, 1.0, 1.0);
    TemplateProposal::ProposeCrack(data, false, mesh, nullptr);
    EXPECT_FALSE(mesh.do_coarsen_crack_mouth);
}

TEST(TemplateProposal, UserCracksAndFileCracks)
{
    Msh3D::MeshParams mesh;
    FlawWizardData data;
    data.flaw_type.Set(0);
    data.user_template_radius = 0.37;
    data.crack_type.Set(FlawShape::kUserPointsCrack);
    // The source of the radius depends on the crack type: a points crack takes the user's radius,
    // a mesh crack a fixed 0.1 even though 0.37 is set, and a file crack the user's radius only
    // when the second argument says it came from a file.
    EXPECT_DOUBLE_EQ(TemplateProposal::ShapeRadius(data, false, mesh), 0.37);
    data.crack_type.Set(FlawShape::kUserMeshCrack);
    EXPECT_DOUBLE_EQ(TemplateProposal::ShapeRadius(data, false, mesh), 0.1);
    data.crack_type.Set(FlawShape::kFileCrack);
    EXPECT_DOUBLE_EQ(TemplateProposal::ShapeRadius(data, true, mesh), 0.37);
    // Not from a file: the flaw's own length (none here).
    EXPECT_DOUBLE_EQ(TemplateProposal::ShapeRadius(data, false, mesh), -1.0);

    // A file crack keeps the radii its file held.
    data.template_params.radii = List<double>{0.25, 0.5};
    // The shown value and the stored radii part ways here: 0.37 is answered while the list keeps
    // 0.25 and 0.5. Code that needs the radii in force must read the list, not the return value.
    EXPECT_DOUBLE_EQ(TemplateProposal::ProposeCrack(data, true, mesh, nullptr), 0.37);
    EXPECT_EQ(data.template_params.radii.Count(), 2);
    EXPECT_DOUBLE_EQ(data.template_params.radii[0], 0.25);
}

TEST(TemplateProposal, FileCrackWithoutRadiusIsProposedForAsAWizardCrack)
{
    // The flaw an ellipse of semi-axes 2 and 3: as a crack made here it proposes 0.1 x 2.
    FlawWizardData data;
    // WithEllipse builds the flaw first and the type is changed to a file crack afterwards, so the
    // geometry stays an ellipse while the page treats it as read from a file.
    WithEllipse(data, 2.0, 3.0);
    data.crack_type.Set(FlawShape::kFileCrack);
    data.user_template_radius = 7.0;  // what the file reader left: no radius of the file
    // The empty list is what marks a file without radii. With radii present, as in the test
    // before, they would be kept and 7.0 would be the value shown.
    data.template_params.radii = List<double>();
    Msh3D::MeshParams mesh;
    const double shown = TemplateProposal::ProposeCrack(data, true, mesh, nullptr);
    EXPECT_NEAR(shown, 0.2, 1e-12);
    ASSERT_EQ(data.template_params.radii.Count(), 1);
    EXPECT_NEAR(data.template_params.radii[0], 0.2, 1e-12);

    // Without any length to go by the radius is 0 and Finish stays disabled.
    FlawWizardData bare;
    // `bare` has no flaw at all, so its own length is the -1 seen in the test above, which the
    // proposal turns into 0.
    bare.crack_type.Set(FlawShape::kFileCrack);
    bare.template_params.radii = List<double>();
    EXPECT_EQ(TemplateProposal::ProposeCrack(bare, true, mesh, nullptr), 0.0);
    // A radius is stored even when none could be found, so TemplateValid fails on the value 0 and
    // not on an empty list.
    ASSERT_EQ(bare.template_params.radii.Count(), 1);
    EXPECT_EQ(bare.template_params.radii[0], 0.0);
    EXPECT_FALSE(TemplateProposal::TemplateValid(bare));
}

TEST(TemplateProposal, NonPositiveProposalBecomesZero)
{
    FlawWizardData data;
    data.flaw_type.Set(0);
    data.crack_type.Set(FlawShape::kUserPointsCrack);
    // A negative user radius passes through the shape rule unchanged; the clamp to 0 belongs to
    // ProposeCrack and applies to both the answer and the stored radius.
    data.user_template_radius = -0.5;
    Msh3D::MeshParams mesh;
    EXPECT_EQ(TemplateProposal::ProposeCrack(data, false, mesh, nullptr), 0.0);
    ASSERT_EQ(data.template_params.radii.Count(), 1);
    EXPECT_EQ(data.template_params.radii[0], 0.0);
}

// --- The inside front length -------------------------------------------------------------------

TEST(TemplateProposal, HalvingByInsideFrontLength)
{
    // 1.75 / 0.125 = 14 radii, fewer than 15: halved; 1.875 / 0.125 = 15: kept.
    EXPECT_DOUBLE_EQ(TemplateProposal::HalveForFrontLength(0.125, 1.75), 0.0625);
    // The limit itself is not short enough to halve. All these numbers are sums of powers of two,
    // so the quotient is exactly 15 and no rounding can tip the comparison.
    EXPECT_DOUBLE_EQ(TemplateProposal::HalveForFrontLength(0.125, 1.875), 0.125);
    // A length of 0 means no front was found inside, not a very short one. Without this exception
    // 0 / 0.125 = 0 would count as fewer than 15 radii and halve.
    EXPECT_DOUBLE_EQ(TemplateProposal::HalveForFrontLength(0.125, 0.0), 0.125);
}

// Takes the halving through the whole path: the radius comes from the ellipse in `flaw`, the
// length from `placed_flaw` measured against the block. The two need not be the same geometry,
// which lets each number be chosen freely.
TEST(TemplateProposal, BlockFrontLengthHalvesTheEllipseProposal)
{
    BlockTree block;
    for (const double inside : {1.75, 1.875}) {
        SCOPED_TRACE(inside);
        const auto placed = FrontThroughBlock(inside);
        EXPECT_NEAR(TemplateProposal::InsideFrontLength(*placed, block.tree), inside, 1e-12);

        FlawWizardData data;
        WithEllipse(data, 1.25, 2.0);  // proposes 0.1 x 1.25 = 0.125
        // A second copy is built because the wizard data takes ownership of its placed flaw, while
        // `placed` stays with the loop.
        data.placed_flaw = FrontThroughBlock(inside);
        Msh3D::MeshParams mesh;
        const double shown = TemplateProposal::ProposeCrack(data, false, mesh, &block.tree);
        // The kept case sits right on the limit: 1.875 / 0.125 = 15. If the ellipse radius came
        // out even slightly above 0.125, the quotient would drop below 15 and the proposal would
        // be halved.
        EXPECT_DOUBLE_EQ(shown, inside == 1.75 ? 0.0625 : 0.125);
        EXPECT_DOUBLE_EQ(data.template_params.radii[0], shown);
    }
}

TEST(TemplateProposal, FrontOutsideTheBlockDoesNotHalve)
{
    BlockTree block;
    // One segment crosses the face at x = 4 and the other lies wholly beyond it, so neither
    // counts, although half of the first is within the block.
    auto outside = std::make_unique<FlawGeometry>(FlawGeometry::kCrack, 0, TemplateParams());
    outside->front_geometry.Append(List<FrontGeomSegment>{Straight(Vec3D(3.5, 1, 1), Vec3D(4.5, 1, 1)),
                                                          Straight(Vec3D(5, 1, 1), Vec3D(6, 1, 1))});
    // Measured before the flaw is moved into `data`; afterwards `outside` is empty and must not be
    // dereferenced.
    EXPECT_EQ(TemplateProposal::InsideFrontLength(*outside, block.tree), 0.0);

    FlawWizardData data;
    WithEllipse(data, 1.25, 2.0);
    data.placed_flaw = std::move(outside);
    Msh3D::MeshParams mesh;
    EXPECT_DOUBLE_EQ(TemplateProposal::ProposeCrack(data, false, mesh, &block.tree), 0.125);
}

// --- Notch, void and validity ------------------------------------------------------------------

TEST(TemplateProposal, NotchProposesItsTipRadius)
{
    FlawWizardData data;
    data.flaw_type.Set(1);
    // Templates off and two leftover radii are what another page might leave behind. ProposeNotch
    // has to switch templates on again and replace the whole list, not just its first entry.
    data.template_params.use_templates = false;
    data.template_params.radii = List<double>{0.9, 0.8};
    data.through_notch.tip_radius.Set(0.04);
    data.notch_type.Set(FlawShape::kThroughNotch);
    EXPECT_DOUBLE_EQ(TemplateProposal::ProposeNotch(data, false), 0.04);
    EXPECT_TRUE(data.template_params.use_templates);
    ASSERT_EQ(data.template_params.radii.Count(), 1);
    EXPECT_TRUE(TemplateProposal::TemplateValid(data));

    // A file notch whose flaw is not from a file has no page to take a tip radius from. The answer
    // is 0 and the list is emptied, where a crack would store a 0; TemplateValid rejects both.
    data.notch_type.Set(FlawShape::kFileNotch);
    EXPECT_EQ(TemplateProposal::ProposeNotch(data, false), 0.0);
    EXPECT_EQ(data.template_params.radii.Count(), 0);
    EXPECT_FALSE(TemplateProposal::TemplateValid(data));

    // A notch from a file gets the single radius of its file flaw, whatever its radii were.
    data.template_params.radii = List<double>{0.9, 0.8};
    data.user_template_radius = 0.015;
    EXPECT_DOUBLE_EQ(TemplateProposal::ProposeNotch(data, true), 0.015);
    // This differs from a file crack, which keeps its own radii: here the two old entries give way
    // to the single 0.015.
    ASSERT_EQ(data.template_params.radii.Count(), 1);
}

TEST(TemplateProposal, VoidHasNoTemplateAndMayFinish)
{
    FlawWizardData data;
    data.flaw_type.Set(2);
    // Void is the one flaw type here for which an empty radius list passes as valid.
    TemplateProposal::ProposeVoid(data);
    EXPECT_FALSE(data.template_params.use_templates);
    EXPECT_EQ(data.template_params.radii.Count(), 0);
    EXPECT_TRUE(TemplateProposal::TemplateValid(data));

    // Only the flaw type changes, and the same empty list now blocks Finish: a crack needs a
    // positive radius.
    data.flaw_type.Set(0);
    EXPECT_FALSE(TemplateProposal::TemplateValid(data));
    for (const double r : {0.0, -1.0}) {
        data.template_params.radii = List<double>{r};
        EXPECT_FALSE(TemplateProposal::TemplateValid(data)) << r;
    }
    // Any positive radius will do, however small. `use_templates` is still false from ProposeVoid,
    // so the crack passes on its radius alone.
    data.template_params.radii = List<double>{1e-6};
    EXPECT_TRUE(TemplateProposal::TemplateValid(data));
}

TEST(TemplateProposal, FinishNotchValues)
{
    // The first six values are what the pages hold, the rest what the template must hold
    // afterwards. A `side` of 1 is the short side, 0 the long side.
    struct Case {
        const char* name;
        int flawType;
        int notchType;
        double a, b, tip, side;
        TemplateParams::TemplateType type;
        double radius, angle, location;
    };
    // The location starts at 0.6 (a value no rule writes) so that a kept location shows.
    const Case cases[] = {
        {"thick ellipse a=2 b=1 short side", 1, 11, 2, 1, 0.1, 1.0, TemplateParams::NOTCH, 0.1, 12.0, 0.25},
        {"thick ellipse a=b short side", 1, 11, 1, 1, 0.1, 1.0, TemplateParams::NOTCH, 0.1, 12.0, 0.0},
        {"thick ellipse long side keeps", 1, 11, 2, 1, 0.1, 0.0, TemplateParams::NOTCH, 0.1, 12.0, 0.6},
        {"thick ellipse tip 0 is a crack", 1, 11, 2, 1, 0.0, 1.0, TemplateParams::CRACK, 0.0, 3.0, 0.6},
        {"through notch", 1, 12, 2, 1, 0.2, 1.0, TemplateParams::NOTCH, 0.2, 0.0, 0.0},
        {"crack after a notch page", 0, 11, 2, 1, 0.1, 1.0, TemplateParams::CRACK, 0.0, 3.0, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlawWizardData data;
        data.flaw_type.Set(c.flawType);
        data.notch_type.Set(c.notchType);
        data.ellipse_notch.a.Set(c.a);
        data.ellipse_notch.b.Set(c.b);
        data.ellipse_notch.tip_radius.Set(c.tip);
        // The page's angle, 12, differs from the template's starting 3 below, so the result tells
        // whether the angle was copied (12), kept (3) or cleared (0, the through notch).
        data.ellipse_notch.draft_angle.Set(12.0);
        data.ellipse_notch.draft_side.Set(c.side);
        // Both notch pages get the tip radius, so whichever page the case's notch type selects has
        // it.
        data.through_notch.tip_radius.Set(c.tip);
        // Starting from NOTCH makes the fall back to CRACK visible, both for a tip radius of 0 and
        // for a crack chosen after a notch page was filled in.
        data.template_params.temp_type = TemplateParams::NOTCH;
        data.template_params.notch_draft_angle = 3.0;
        data.template_params.notch_draft_location = 0.6;
        TemplateProposal::FinishNotchValues(data, false);
        EXPECT_EQ(data.template_params.temp_type, c.type);
        EXPECT_EQ(data.template_params.notch_radius, c.radius);
        EXPECT_EQ(data.template_params.notch_draft_angle, c.angle);
        EXPECT_EQ(data.template_params.notch_draft_location, c.location);
    }

    // A file notch keeps its notch radius, type and draft values.
    FlawWizardData file;
    file.flaw_type.Set(1);
    file.notch_type.Set(FlawShape::kFileNotch);
    file.template_params.temp_type = TemplateParams::NOTCH;
    file.template_params.notch_radius = 0.3;
    file.template_params.notch_draft_angle = 5.0;
    file.template_params.notch_draft_location = 0.25;
    // The second argument marks the notch as coming from a file, which is what protects the values
    // set above from the page rules.
    TemplateProposal::FinishNotchValues(file, true);
    EXPECT_EQ(file.template_params.temp_type, TemplateParams::NOTCH);
    EXPECT_EQ(file.template_params.notch_radius, 0.3);
    EXPECT_EQ(file.template_params.notch_draft_angle, 5.0);
    EXPECT_EQ(file.template_params.notch_draft_location, 0.25);
}

TEST(TemplateProposal, ConfigureDialogStartValues)
{
    FlawWizardData data;
    // 0.7 is the fallback to recognise: wherever it comes back below, the dialog started from the
    // stored template radius and not from a page's tip radius.
    data.template_params.notch_radius = 0.7;
    data.flaw_type.Set(1);
    data.notch_type.Set(FlawShape::kEllipseNotch);
    data.ellipse_notch.tip_radius.Set(0.05);
    data.ellipse_notch.draft_angle.Set(30.0);
    EXPECT_DOUBLE_EQ(TemplateProposal::ConfigureNotchRadius(data), 0.05);
    // The page holds degrees and the dialog starts in radians: 30 x pi / 180 = pi / 6.
    EXPECT_NEAR(TemplateProposal::ConfigureDraftAngleRadians(data), std::numbers::pi / 6.0, 1e-15);
    // A tip radius that is not positive counts as not given, so the stored radius is used.
    data.ellipse_notch.tip_radius.Set(-1.0);
    EXPECT_DOUBLE_EQ(TemplateProposal::ConfigureNotchRadius(data), 0.7);
    data.notch_type.Set(FlawShape::kLongNotch);
    // The ellipse page still holds 30 degrees, but a long notch does not read it and starts at 0.
    EXPECT_EQ(TemplateProposal::ConfigureDraftAngleRadians(data), 0.0);
    data.notch_type.Set(FlawShape::kFileNotch);
    EXPECT_DOUBLE_EQ(TemplateProposal::ConfigureNotchRadius(data), 0.7);
    data.flaw_type.Set(0);
    // The long notch has a usable tip radius of 0.2, so only the flaw type, now a crack, can make
    // the answer 0.7.
    data.notch_type.Set(FlawShape::kLongNotch);
    data.long_notch.tip_radius.Set(0.2);
    EXPECT_DOUBLE_EQ(TemplateProposal::ConfigureNotchRadius(data), 0.7);
}

// --- Refinement --------------------------------------------------------------------------------

TEST(TemplateProposal, RefinementLevelsFromSliceCount)
{
    // A level is added for each value still at least 8, the starting count included: 8 gives 1 and
    // 7 gives 0. In whole numbers 1000 runs 500, 250, 125, 62, 31, 15, 7. The lower limit of 3 for
    // through and center cracks holds only for flaw type 0, as the pair with 1000 slices shows.
    struct Case {
        int slices, flawType, crackType, levels;
    };
    // 40, 20, 10 are at least 8, 5 is not; 1000 halves past 8 seven times, limited to 5 or 3.
    const Case cases[] = {
        {40, 0, FlawShape::kEllipseCrack, 3},  {1000, 0, FlawShape::kEllipseCrack, 5},
        {1000, 0, FlawShape::kThroughCrack, 3}, {1000, 0, FlawShape::kCenterCrack, 3},
        {1000, 1, FlawShape::kThroughCrack, 5}, {7, 0, FlawShape::kEllipseCrack, 0},
        {8, 0, FlawShape::kEllipseCrack, 1},    {0, 0, FlawShape::kEllipseCrack, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TemplateProposal::RefinementLevelsToAdd(c.slices, c.flawType, c.crackType), c.levels)
            << c.slices << " slices, crack type " << c.crackType;
}

// One flat patch of corner area 100: (0,0,0), (20,0,0), (0,10,0).
std::unique_ptr<ParametricFlaw> HundredAreaFlaw()
{
    auto flaw = std::make_unique<ParametricFlaw>(FlawGeometry::kCrack, 0, TemplateParams());
    KTools::CubicBezSurf surface;
    // Only the corners, control points 0, 6 and 9 of the ten in a cubic triangle, are set. The
    // mean area is expected to follow from them alone: 20 x 10 / 2 = 100.
    surface.SetControlPoint(0, Vec3D(0, 0, 0));
    surface.SetControlPoint(6, Vec3D(20, 0, 0));
    surface.SetControlPoint(9, Vec3D(0, 10, 0));
    flaw->AddPatch(1, 2, 3, surface);
    return flaw;
}

TEST(TemplateProposal, RefinementCountRaisedByMeanPatchArea)
{
    // The comparison is strict, as the points crack shows: an area of 100 raises at radius 99 but
    // not at 100. The partial circle stays at 1 although 100 > 25 x 2, because its type is not
    // among those raised.
    struct Case {
        int crackType;
        double radius;
        int count;
    };
    // 100 > 25 x 2 raises, 100 > 25 x 4 does not; a user points crack compares with the radius.
    const Case cases[] = {{FlawShape::kEllipseCrack, 2.0, 2},     {FlawShape::kEllipseCrack, 4.0, 1},
                          {FlawShape::kCurvedEllipseCrack, 2.0, 2}, {FlawShape::kPartialCircleCrack, 2.0, 1},
                          {FlawShape::kUserPointsCrack, 99.0, 2},  {FlawShape::kUserPointsCrack, 100.0, 1}};
    for (const Case& c : cases) {
        FlawWizardData data;
        data.flaw_type.Set(0);
        data.crack_type.Set(c.crackType);
        data.flaw = HundredAreaFlaw();
        // Checks the ground the cases stand on: with another mean area the expected counts would
        // mean nothing.
        ASSERT_DOUBLE_EQ(data.flaw->MeanPatchArea(), 100.0);
        data.template_params.radii = List<double>{c.radius};
        TemplateProposal::RaiseRefinementCount(data);
        // The cast is valid because HundredAreaFlaw makes a ParametricFlaw, while `data.flaw` only
        // knows the base type.
        EXPECT_EQ(static_cast<ParametricFlaw*>(data.flaw.get())->division_factor, c.count)
            << "type " << c.crackType << " radius " << c.radius;
    }
    // One step per refresh: 100 / 2 = 50 > 25 x 1 raises again to 3 on the next call.
    FlawWizardData data;
    data.flaw_type.Set(0);
    data.flaw = HundredAreaFlaw();
    data.template_params.radii = List<double>{1.0};
    // The first call compares the full area, 100 > 25, and goes from 1 to 2. The true result
    // reports that the count changed.
    EXPECT_TRUE(TemplateProposal::RaiseRefinementCount(data));
    EXPECT_TRUE(TemplateProposal::RaiseRefinementCount(data));
    EXPECT_EQ(static_cast<ParametricFlaw*>(data.flaw.get())->division_factor, 3);
    // No radius, a notch: nothing.
    data.template_params.radii = List<double>();
    EXPECT_FALSE(TemplateProposal::RaiseRefinementCount(data));
    // For a crack so tiny a radius would certainly raise the count, so the false answer below can
    // only come from the flaw type.
    data.template_params.radii = List<double>{1e-6};
    data.flaw_type.Set(1);
    EXPECT_FALSE(TemplateProposal::RaiseRefinementCount(data));
}

// --- The preview's warnings and radii ------------------------------------------------------------

TEST(TemplateProposal, SmallRadiusWarningAtOneTwoHundredth)
{
    // `position` is the index of the first radius that is too small, or -1 for none. The limit is
    // included: 0.5 / 200 = 0.0025 warns. A radius of 0 does not warn.
    struct Case {
        double activation, radius;
        int position;
    };
    const Case cases[] = {{0.5, 0.0025, 0}, {0.5, 0.003, -1}, {2.0, 0.01, 0}, {2.0, 0.011, -1}, {2.0, 0.0, -1}};
    for (const Case& c : cases) {
        // A fresh list for each case, since SmallRadiusPosition may lengthen the activation list
        // it is given.
        List<double> activation{c.activation};
        EXPECT_EQ(TemplateProposal::SmallRadiusPosition(activation, List<double>{c.radius}), c.position)
            << c.activation << " then " << c.radius;
    }
    // Positions beyond the activation radii compare with themselves: never a warning there, and
    // the list grows by them; the first warning position is the one answered.
    List<double> activation{1.0};
    EXPECT_EQ(TemplateProposal::SmallRadiusPosition(activation, List<double>{0.5, 1e-9}), -1);
    ASSERT_EQ(activation.Count(), 2);
    EXPECT_EQ(activation[1], 1e-9);
    // Depends on the call above, which added 1e-9 as the second activation radius. Its limit is
    // now 1e-9 / 200 = 5e-12, and 1e-12 lies below that.
    EXPECT_EQ(TemplateProposal::SmallRadiusPosition(activation, List<double>{0.5, 1e-12}), 1);
    // Both positions are too small here, 0.001 against 1 / 200 = 0.005, and the earlier one is
    // answered.
    EXPECT_EQ(TemplateProposal::SmallRadiusPosition(activation, List<double>{0.001, 1e-12}), 0);
}

TEST(TemplateProposal, PreviewRadiusPerFront)
{
    // Front 1 has no radius of its own in a list of one, so it shares the single radius; with two
    // entries it takes its own. A missing or negative radius draws as 0.
    EXPECT_EQ(TemplateProposal::PreviewRadius(List<double>{0.5}, 1), 0.5);
    EXPECT_EQ(TemplateProposal::PreviewRadius(List<double>{0.5, 0.25}, 1), 0.25);
    EXPECT_EQ(TemplateProposal::PreviewRadius(List<double>(), 0), 0.0);
    EXPECT_EQ(TemplateProposal::PreviewRadius(List<double>{-0.5}, 0), 0.0);
}

TEST(TemplateProposal, CrackPreviewSectionsAlongTheFront)
{
    // Two straight segments of lengths 4 and 6; step = (1/3) x 0.01 x 2 = 1/150.
    const List<FrontGeomSegment> front{Straight(Vec3D(0, 0, 0), Vec3D(4, 0, 0)),
                                       Straight(Vec3D(4, 0, 0), Vec3D(4, 6, 0))};
    // The total length over the step: (4 + 6) / (1/150) = 1500. Both segments count, so the corner
    // between them does not matter.
    EXPECT_NEAR(TemplateProposal::CrackPreviewSections(front, 1.0 / 3.0, 0.01, 2.0), 1500.0, 1e-9);
    // A step of 0 answers infinity, not 0 or an error; a caller has to test for it before turning
    // the count into a whole number.
    EXPECT_TRUE(std::isinf(TemplateProposal::CrackPreviewSections(front, 1.0 / 3.0, 0.0, 2.0)));
    EXPECT_TRUE(std::isinf(TemplateProposal::CrackPreviewSections(front, 1.0 / 3.0, 0.01, 0.0)));
}

TEST(TemplateProposal, OddCircumferentialCountWarnsOnce)
{
    TemplateParams params;
    params.num_circ = 9;
    // The second argument tells whether the warning was already given, which silences it even
    // though the count is still odd.
    EXPECT_TRUE(TemplateProposal::OddCircWarningDue(params, false));
    EXPECT_FALSE(TemplateProposal::OddCircWarningDue(params, true));
    params.num_circ = 8;
    EXPECT_FALSE(TemplateProposal::OddCircWarningDue(params, false));
}

TEST(TemplateProposal, StartingTemplate)
{
    TemplateParams params;
    // These values differ from the starting template, so each one the call resets shows as a
    // change; the arc count of 20 is the one that must survive.
    params.use_templates = false;
    params.temp_type = TemplateParams::NOTCH;
    params.num_circ = 11;
    params.notch_radius = 0.4;
    params.notch_num_on_arc = 20;
    TemplateProposal::PutStartingTemplate(params);
    EXPECT_TRUE(params.use_templates);
    EXPECT_EQ(params.temp_type, TemplateParams::CRACK);
    EXPECT_EQ(params.radius_type, TemplateParams::ABSOLUTE);
    ASSERT_EQ(params.radii.Count(), 1);
    EXPECT_EQ(params.radii[0], 0.1);
    EXPECT_EQ(params.num_rings, 3);
    EXPECT_EQ(params.num_circ, 8);
    EXPECT_EQ(params.front_elem_type, TemplateParams::WEDGE);
    EXPECT_EQ(params.notch_radius, 0.0);
    EXPECT_EQ(params.notch_num_on_arc, 20);  // left as it was
}

}  // namespace
