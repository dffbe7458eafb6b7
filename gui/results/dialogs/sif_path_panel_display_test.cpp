// The SIF path panel on the real toolkit: it draws into its own copy of the display, so the
// owner's groups never change, and a change in its path panel redraws the path at once.
#include "gui/results/dialogs/sif_path_panel.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "gui/prefs/kel_view_opt_panel.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/records/sif_path_testing.hpp"

namespace {

int Markers(DisplayObject& d, const char* group)
{
    const DisplayObject::Group* g = d.Groups().Find(group);
    return g != nullptr && g->markers ? g->markers->Count() : 0;
}

class SifPathPanelDisplay : public KelTest::KitWindowTest {};

TEST_F(SifPathPanelDisplay, OwnDisplayAndRedrawOnChange)
{
    SifPathTesting::QuarterCircles q;
    q.steps = 5;
    q.a0 = 1.0;
    q.da = 1.0;
    const CrackGrowth history = SifPathTesting::QuarterCircleHistory(q);
    DisplayObject owner;
    for (const char* name : {"mesh", "solid"}) {
        owner.BeginGroup(name);
        owner.AddMarker(KTools::Vec3D(0, 0, 0));
        owner.EndGroup();
    }
    window->resize(1200, 640);
    auto* panel = new SifPathPanel(window, ViewCameraSet(), history, owner);
    panel->PathPanel()->SetParams(SifPathParams());  // as its owner hands in the stored path
    Show();
    std::filesystem::create_directories("/tmp/resdlg_screens");
    panel->ViewPanel()->ResetView(true);
    window->layout();
    WaitLaidOut(window);
    Screenshot("/tmp/resdlg_screens/sif_path_panel.png");

    EXPECT_EQ(Markers(panel->Display(), "path"), 5);  // drawn at create
    EXPECT_EQ(Markers(owner, "path"), 0);
    EXPECT_EQ(KelTest::FindButtonNamed<FX::FXCheckButton>(panel->ViewPanel(), "Fronts"), nullptr);

    panel->SetMeshOn(false, true);
    EXPECT_FALSE(panel->Display().IsGroupVisible("mesh"));
    EXPECT_TRUE(panel->Display().IsGroupVisible("solid"));
    EXPECT_TRUE(owner.IsGroupVisible("mesh"));

    // A plane path without a plane: the path group empties at once.
    panel->PathPanel()->pathType.Set(2);
    EXPECT_EQ(Markers(panel->Display(), "path"), 0);
    panel->PathPanel()->pathType.Set(0);
    EXPECT_EQ(Markers(panel->Display(), "path"), 5);
}

}  // namespace
