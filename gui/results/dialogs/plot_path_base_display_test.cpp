// The path definition panel on the real toolkit, over concentric quarter-circle fronts r = 1..5:
// its lists follow the fronts, a PLANE path waits for its plane, the Define Plane dialog gives
// it, and a changed choice takes it away again.
#include "gui/results/dialogs/plot_path_base.hpp"

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "gui/kit/controls/bound_controls.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/records/sif_path_testing.hpp"

namespace {

struct CountingUpdater : PlotPathBase::Updater {
    void Update() override { ++calls; }
    int calls = 0;
};

class PlotPathBaseDisplay : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        SifPathTesting::QuarterCircles q;
        q.steps = 5;
        q.a0 = 1.0;
        q.da = 1.0;
        history = SifPathTesting::QuarterCircleHistory(q);
        window->resize(900, 560);
        panel = new PlotPathBase(window, history, &updater);
        panel->InitLists();
        panel->UpdatePath();
        Show();
    }

    CrackGrowth history;
    CountingUpdater updater;
    PlotPathBase* panel = nullptr;
};

TEST_F(PlotPathBaseDisplay, ListsPlanePathAndDefinePlane)
{
    std::filesystem::create_directories("/tmp/resdlg_screens");
    window->layout();
    WaitLaidOut(window);
    Screenshot("/tmp/resdlg_screens/path_definition.png");
    ASSERT_EQ(panel->startStepList->getNumItems(), 4);
    ASSERT_EQ(panel->finalStepList->getNumItems(), 4);
    EXPECT_EQ(std::string(panel->finalStepList->getItemText(3).text()), "  4");
    EXPECT_EQ(panel->finalStepList->getCurrentItem(), 3);
    EXPECT_FALSE(panel->startFrontList->isEnabled());
    EXPECT_EQ(panel->Path().entries.Count(), 5);

    panel->pathType.Set(2);
    EXPECT_EQ(panel->Path().entries.Count(), 0);

    PlaneDefinition& def = panel->Definition().Definition();
    def.mode = PlaneDefinition::kNormalAndPoint;
    def.normal = KTools::Vec3D(1, -1, 0);
    const int before = updater.calls;
    {
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(1);  // accept the page as loaded
        panel->handle(panel, FXSEL(SEL_COMMAND, PlotPathBase::ID_DEFINE_PLANE), nullptr);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, "Define Plane");
    }
    EXPECT_EQ(updater.calls, before + 1);
    ASSERT_EQ(panel->Path().entries.Count(), 5);
    for (const SifPath::SifEntry& e : panel->Path().entries) EXPECT_NEAR(e.coord.x, e.coord.y, 1e-9);

    // Colinear points: the warning, and the plane stays undefined.
    def.mode = PlaneDefinition::kThreePoints;
    def.point3 = KTools::Vec3D(5, 0, 0);
    {
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(1);
        prompter.Answer(FX::MBOX_CLICKED_OK);
        panel->handle(panel, FXSEL(SEL_COMMAND, PlotPathBase::ID_DEFINE_PLANE), nullptr);
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[1].title, "Colinear Points");
    }
    EXPECT_FALSE(panel->Definition().PlaneDefined());
    EXPECT_EQ(panel->Path().entries.Count(), 0);

    // A later start step: the crack start group is off, the final step kept.
    panel->pathType.Set(0);
    panel->startStepChoice.Set(2);
    EXPECT_FALSE(panel->startInfoGroup->isEnabled());
    EXPECT_EQ(panel->finalStepList->getNumItems(), 2);
    EXPECT_EQ(panel->finalStepList->getCurrentItem(), 1);
    EXPECT_EQ(panel->Path().entries.Count(), 3);
}

}  // namespace
