// The flaw display wizard on a display (label gui, under xvfb-run): its one page draws the
// highlighted flaw and the others into "flaw" over the model copy, and the moved copies are the
// flaws under their placements (checked against Eigen). Keeps a capture in /tmp/orient_screens/.
#include <filesystem>
#include <numbers>
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "gui/flaws/flaw_display_wizard.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/kit/plots/display_drawing.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using namespace FX;
using KTools::Vec3D;

const char* const kScreens = "/tmp/orient_screens";

// Builds the crack through the wizard's own data record. The record is gone on return, and the
// flaw belongs to the caller.
std::unique_ptr<FlawGeometry> Ellipse(double a, double b)
{
    FlawWizardData data;
    data.crack_type.Set(FlawShape::kEllipseCrack);
    data.ellipse_crack.a.Set(a);
    data.ellipse_crack.b.Set(b);
    return data.BuildCrack();
}

struct Colours {
    int highlighted = 0;
    int plain = 0;
};

// Tells the flaws apart by colour, as they share one group: two channels are compared with each of
// the two flaw colours. Opaque and transparent triangles are counted together, so the result does
// not depend on which list the drawing uses.
Colours FlawTriangles(const DisplayObject& display)
{
    Colours c;
    const DisplayObject::Group* group = display.Groups().Lookup(KTools::String("flaw"));
    if (group == nullptr) return c;
    for (const auto* list : {group->triangles.get(), group->transTriangles.get()}) {
        if (list == nullptr) continue;
        for (int i = 0; i < list->Count(); ++i) {
            const KELView::Color& colour = (*list)[i].color;
            if (colour.g == KelKit::kFlawHighlightColor.g && colour.r == KelKit::kFlawHighlightColor.r) ++c.highlighted;
            if (colour.b == KelKit::kFlawNormalColor.b && colour.r == KelKit::kFlawNormalColor.r) ++c.plain;
        }
    }
    return c;
}

// Draws the flaw highlighted into a display of its own. The count also serves as the expected
// number for a plain flaw, because the colour does not alter the triangulation.
int TriangleCount(const FlawGeometry& flaw)
{
    DisplayObject alone;
    KelKit::DrawFlawSurface(flaw, alone, "flaw", true);
    return FlawTriangles(alone).highlighted;
}

class FlawDisplayWizardTest : public KelTest::KitWindowTest {
protected:
    // The application must be created before a test shows its wizard.
    void SetUp() override
    {
        KitWindowTest::SetUp();
        app->create();
    }
};

TEST_F(FlawDisplayWizardTest, ThePageDrawsTheHighlightedFlawAndTheOthers)
{
    DisplayObject model;
    model.BeginGroup("solid");
    // Gives the model a group of its own, so the copied display holds more than the flaws.
    model.AddTriangle(Vec3D(-5, -5, 0), Vec3D(5, -5, 0), Vec3D(0, 5, -2));
    model.EndGroup();
    const auto first = Ellipse(2.0, 1.0);
    const auto second = Ellipse(1.0, 1.0);
    const KTools::List<const FlawGeometry*> others{second.get()};
    auto* wizard = new FlawDisplayWizard(window, "Flaw display", ViewCameraSet(), &model, first.get(), others);
    ASSERT_EQ(wizard->pages.Count(), 1);
    const KELWizard::DAGItem* item = wizard->pages.Lookup("FlawDisplay");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->successors.Count(), 1);
    EXPECT_TRUE(item->successors[0].IsEmpty()) << "the empty successor: Finish at once";
    EXPECT_NE(wizard->display, &model) << "the model display is copied";
    Show(wizard);
    // The first paint sets fitted, so this waits until the page has really drawn once.
    ASSERT_TRUE(PumpUntil([wizard] { return wizard->page->fitted; }, 60000));
    app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    const Colours colours = FlawTriangles(*wizard->display);
    EXPECT_EQ(colours.highlighted, TriangleCount(*first));
    EXPECT_EQ(colours.plain, TriangleCount(*second));
    EXPECT_EQ(FlawTriangles(model).highlighted, 0) << "the caller's display is untouched";

    // A later update redraws the same group, not a second copy of it.
    wizard->page->handle(wizard->page, FXSEL(SEL_UPDATE, 0), nullptr);
    // If the group were not emptied before drawing, the count would be twice as large here.
    EXPECT_EQ(FlawTriangles(*wizard->display).highlighted, TriangleCount(*first));

    std::filesystem::create_directories(kScreens);
    wizard->layout();
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
    Capture(image, wizard);
    Keep(image, std::string(kScreens) + "/flaw_display.png");
    wizard->hide();
    // The wizard was made with new and is deleted while the flaws and the model it was given still
    // exist.
    delete wizard;
}

TEST_F(FlawDisplayWizardTest, MovedCopiesFollowTheirPlacements)
{
    const auto flaw = Ellipse(2.0, 1.0);
    FlawOrient orient;
    // Axis 1 is Y and the angle is in degrees. A point (2, 0, 0) turns to about (1.732, 0, -1),
    // and the translation takes it to (2.732, -2, 2).
    orient.axis[0] = 1;
    orient.angle[0] = 30.0;
    orient.translation = Vec3D(1.0, -2.0, 3.0);
    // The same flaw stands twice, around a null entry, with a placement for the first only. One
    // call thus covers a moved flaw, a null one and one without a placement.
    const KTools::List<const FlawGeometry*> flaws{flaw.get(), nullptr, flaw.get()};
    const KTools::List<FlawOrient> orients{orient};
    const auto moved = FlawDisplayWizard::MovedCopies(flaws, orients);
    ASSERT_EQ(moved.Count(), 3);
    EXPECT_EQ(moved[1], nullptr);
    const Eigen::Matrix3d r =
        Eigen::AngleAxisd(30.0 * std::numbers::pi / 180.0, Eigen::Vector3d::UnitY()).toRotationMatrix();
    for (auto it = flaw->vertices.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value();
        const Eigen::Vector3d expected = r * Eigen::Vector3d(p.x, p.y, p.z) + Eigen::Vector3d(1, -2, 3);
        // The copy keeps the vertex keys, which is what lets each vertex be compared with its
        // original.
        const Vec3D* q = moved[0]->vertices.Lookup(it.Key());
        ASSERT_NE(q, nullptr);
        EXPECT_LT((expected - Eigen::Vector3d(q->x, q->y, q->z)).norm(), 1e-12);
        // A flaw without a placement stays where it is.
        const Vec3D* same = moved[2]->vertices.Lookup(it.Key());
        ASSERT_NE(same, nullptr);
        EXPECT_LT((*same - p).Length(), 1e-15);
    }
}

TEST_F(FlawDisplayWizardTest, ShowWithoutFlawsDoesNothing)
{
    // An index no flaw could have, to show that the early return comes before the correction to 0.
    int selected = 4;
    FlawDisplayWizard::Show(window, ViewCameraSet(), nullptr, KTools::List<const FlawGeometry*>(),
                            KTools::List<FlawOrient>(), selected);
    EXPECT_EQ(selected, 4) << "no flaw: the selection is left and no wizard runs";
}

}  // namespace
