// The Define Plane page on the real toolkit: the controls of the chosen way are the enabled
// ones, the crack start point choice needs a defined start point, and the inputs come back as
// they were loaded or typed, giving the plane the definition states.
#include "gui/results/dialogs/def_plane_panel.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "gui/kit/controls/bound_controls.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using KTools::Vec3D;

class DefPlanePanelDisplay : public KelTest::KitWindowTest {};

TEST_F(DefPlanePanelDisplay, ModesEnableTheirControlsAndInputsRoundTrip)
{
    window->resize(560, 520);
    auto* page = new DefPlanePanel(window);
    Show();
    std::filesystem::create_directories("/tmp/resdlg_screens");
    window->layout();
    WaitLaidOut(window);
    Screenshot("/tmp/resdlg_screens/define_plane.png");

    auto* inclination = KelTest::FieldAfterLabel(page, "Plane Inclination From Crack Normal (deg): ");
    ASSERT_NE(inclination, nullptr);
    auto* use = KelTest::FindButtonNamed<FX::FXRadioButton>(page, "Use Defined Crack Start Point ");
    ASSERT_NE(use, nullptr);
    EXPECT_TRUE(inclination->isEnabled());
    EXPECT_FALSE(use->isEnabled());  // no crack start point defined
    page->startPointDefined.Set(true);
    EXPECT_TRUE(use->isEnabled());

    page->mode.Set(PlaneDefinition::kThreePoints);
    EXPECT_FALSE(inclination->isEnabled());
    EXPECT_FALSE(use->isEnabled());

    // Typed into the third point's X field, the way the user does.
    KelTest::RetypeField(KelTest::FieldAfterLabel(page, "Point 3"), "2");
    KelKit::FlushPendingEdits(page);
    PlaneDefinition typed = page->Definition();
    EXPECT_EQ(typed.mode, PlaneDefinition::kThreePoints);
    EXPECT_EQ(typed.point3, Vec3D(2, 1, 0));
    const PlaneResult plane = PlaneFromDefinition(typed, CrackGrowth(), Vec3D(), Vec3D(0, 0, 1));
    EXPECT_FALSE(plane.colinear);
    EXPECT_NEAR(plane.normal.z, -1.0, 1e-15);

    PlaneDefinition loaded;
    loaded.mode = PlaneDefinition::kNormalAndPoint;
    loaded.normal = Vec3D(0, 0, 2);
    loaded.point = Vec3D(1, 2, 3);
    loaded.inclination = 30.0;
    loaded.startStep = 2;
    loaded.finalFront = 1;
    page->Load(loaded);
    EXPECT_EQ(page->Definition(), loaded);
    EXPECT_FALSE(inclination->isEnabled());
}

}  // namespace
