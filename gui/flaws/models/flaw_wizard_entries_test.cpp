// FlawWizardEntries: a record filled as a user fills the wizard, kept and put into a new record,
// builds the same flaw at the same placement; the new record's observers are told, and the
// orientation page's first placement no longer overwrites the kept one.
#include "gui/flaws/models/flaw_wizard_entries.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "gui/flaws/models/flaw_wizard_rules.hpp"
#include "mesh_common/mesh_params.hpp"

namespace {

using KTools::Vec3D;

// Result of one final build. `flaw` is null when BuildFlaw builds nothing, so tests check it
// before they read through it. The placement is kept beside the flaw because the vertices are
// stored unplaced.
struct Built {
    std::unique_ptr<FlawGeometry> flaw;
    FlawOrient orient;
};

// Runs the final build without a model, so no anchor node is looked up, and drops the meshing
// parameters and the level. `data` can't be const: BuildFlaw writes the output type into its
// template parameters.
Built Build(FlawWizardData& data)
{
    Built out;
    Msh3D::MeshParams meshing;
    int level = 0;
    FlawWizardRules::BuildFlaw(data, nullptr, Msh3D::MeshParams(), out.flaw, out.orient, meshing, level);
    return out;
}

// The placed positions of every vertex of the flaw, in id order.
std::vector<Vec3D> PlacedVertices(const Built& built)
{
    // `built.flaw` must not be null here; the caller asserts that first.
    std::vector<Vec3D> points;
    for (auto it = built.flaw->vertices.Begin(); it.Valid(); it.Next())
        points.push_back(built.orient.TransformPoint(it.Value()));
    return points;
}

// A placement with all three rotations and a translation, as the orientation page leaves it.
void Placement(FlawWizardData& d)
{
    // Has to come first: it resets rotations, translation, local axes and refinement level, and
    // would wipe the values set below. It also raises `orientation_set`, as a shown orientation
    // page does.
    FlawWizardRules::PutFirstPlacement(d, false);
    d.rotation_axis[0].Set(2);
    d.rotation_angle[0].Set(30.0);
    d.rotation_axis[1].Set(0);
    d.rotation_angle[1].Set(-12.5);
    // The third rotation keeps axis 2 from the first placement and moves to frame 1, so the kept
    // record has to carry frame and axis separately.
    d.rotation_frame[2].Set(1);
    d.rotation_angle[2].Set(7.0);
    d.translation[0].Set(4.0);
    d.translation[1].Set(-1.5);
    d.translation[2].Set(0.25);
    d.default_translation = {4.0, -1.5, 0.25};
    d.local_x_axis = Vec3D(1, 0, 0);
    d.local_y_axis = Vec3D(0, 1, 0);
    d.refinement_level = 2;
}

// Keeps the values it is told in order, so comparing the whole list checks both what was told and
// how often.
class CountingObserver : public DoubleObserver {
public:
    void Update(double value, int) override { told.push_back(value); }
    std::vector<double> told;
};

// Builds from the filled record, then from a new record that got its values only through
// FlawWizardEntries, and compares the two flaws. Each shape has its own dimension struct among the
// entries, so a field missed in Of or PutInto shows as a moved vertex.
TEST(FlawWizardEntries, ANewRecordBuildsTheSameFlawAtTheSamePlace)
{
    struct Case {
        const char* shape;
        std::function<void(FlawWizardData&)> describe;
    };
    // Cracks, a notch and a void are covered, since BuildFlaw takes a different build function for
    // each flaw type.
    const Case cases[] = {
        {"ellipse crack",
         [](FlawWizardData& d) {
             d.flaw_type.Set(0);
             d.crack_type.Set(FlawShape::kEllipseCrack);
             d.ellipse_crack.a.Set(0.5);
             d.ellipse_crack.b.Set(0.3);
         }},
        {"through crack",
         [](FlawWizardData& d) {
             d.flaw_type.Set(0);
             d.crack_type.Set(FlawShape::kThroughCrack);
             d.through_crack.a.Set(0.4);
             d.through_crack.b.Set(0.5);
             d.through_crack.c.Set(0.6);
             d.through_crack.d.Set(2.0);
         }},
        {"ring crack, inner front only",
         [](FlawWizardData& d) {
             d.flaw_type.Set(0);
             d.crack_type.Set(FlawShape::kRingCrack);
             d.ring_crack.a.Set(2.0);
             d.ring_crack.b.Set(1.5);
             d.ring_crack.c.Set(1.0);
             d.ring_crack.d.Set(0.75);
             d.ring_outer_front.Set(false);
         }},
        {"thick ellipse notch with a draft",
         [](FlawWizardData& d) {
             d.flaw_type.Set(1);
             d.notch_type.Set(FlawShape::kEllipseNotch);
             d.ellipse_notch.a.Set(0.6);
             d.ellipse_notch.b.Set(0.2);
             d.ellipse_notch.tip_radius.Set(0.01);
             d.ellipse_notch.draft_angle.Set(5.0);
             d.ellipse_notch.draft_side.Set(0.0);
         }},
        {"ellipsoid void",
         [](FlawWizardData& d) {
             d.flaw_type.Set(2);
             d.void_type.Set(FlawShape::kEllipsoidVoid);
             d.ellipsoid_void.a.Set(0.5);
             d.ellipsoid_void.b.Set(0.4);
             d.ellipsoid_void.c.Set(0.3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        FlawWizardData first;
        c.describe(first);
        Placement(first);
        const Built before = Build(first);
        // A null flaw would make the later comparisons crash instead of fail.
        ASSERT_NE(before.flaw, nullptr);

        const FlawWizardEntries kept = FlawWizardEntries::Of(first);
        FlawWizardData second;
        kept.PutInto(second);
        // The orientation page of the new wizard asks for its first placement: it is there.
        EXPECT_FALSE(FlawWizardRules::PutFirstPlacement(second, false));
        const Built after = Build(second);
        ASSERT_NE(after.flaw, nullptr);

        EXPECT_EQ(after.flaw->kind, before.flaw->kind);
        EXPECT_EQ(after.flaw->fronts.Count(), before.flaw->fronts.Count());
        EXPECT_EQ(after.flaw->template_params.notch_draft_angle, before.flaw->template_params.notch_draft_angle);
        EXPECT_EQ(after.flaw->template_params.notch_draft_location,
                  before.flaw->template_params.notch_draft_location);
        // Comparing placed positions covers shape and placement at once. Exact equality is right,
        // because the same numbers go through the same arithmetic twice.
        const std::vector<Vec3D> p = PlacedVertices(before), q = PlacedVertices(after);
        // The loop below indexes `q` by the size of `p`, so the sizes must agree first; the next
        // check keeps the loop from passing on no vertices.
        ASSERT_EQ(p.size(), q.size());
        ASSERT_FALSE(p.empty());
        for (std::size_t i = 0; i < p.size(); ++i) EXPECT_EQ(q[i], p[i]) << "vertex " << i;
        // The first placement would have put 1 here, so 2 shows both that the level was kept and
        // that PutFirstPlacement returned before writing.
        EXPECT_EQ(second.refinement_level, 2);
    }
}

// Looks at the way values arrive rather than at the flaw: through the observed fields, and without
// the symmetry surface.
TEST(FlawWizardEntries, TheNewRecordsObserversAreToldAndTheSymmetrySurfaceIsPickedAgain)
{
    FlawWizardData first;
    first.flaw_type.Set(0);
    first.crack_type.Set(FlawShape::kEllipseCrack);
    first.ellipse_crack.a.Set(0.5);
    first.ellipse_crack.b.Set(0.3);
    first.symmetric.Set(true);
    // Name and nodes are filled in the first record so that finding them empty in the second means
    // they were left out, not that they were never there.
    first.sym_surface_name = "SYMM";
    first.sym_surface_nodes = {3, 4, 5};
    first.translation[0].Set(4.0);

    FlawWizardData second;
    CountingObserver field, x;
    // The observers are attached before PutInto, because they only hear of values set afterwards.
    // Each must hear exactly one value.
    second.ellipse_crack.a.AddObserver(&field);
    second.translation[0].AddObserver(&x);
    FlawWizardEntries::Of(first).PutInto(second);
    EXPECT_EQ(field.told, std::vector<double>{0.5});
    EXPECT_EQ(x.told, std::vector<double>{4.0});
    EXPECT_TRUE(second.symmetric.value);
    // The surface belongs to the model the page looks at when it opens.
    EXPECT_TRUE(second.sym_surface_name.IsEmpty());
    EXPECT_EQ(second.sym_surface_nodes.Count(), 0);
}

}  // namespace
