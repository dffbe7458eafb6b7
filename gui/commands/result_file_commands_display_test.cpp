// View Response on a display: the command returns at once and leaves a new "Response" window of
// the application (not the main window) beside the main window, holding the response view over
// the core's model and results with the side panel's current camera; the status text it showed
// while building is gone again.
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/sif_results/result_dialogs.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/windows/result_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

class ViewResponseTest : public KelTest::ResultWindowTest<> {
protected:
    ViewResponseTest() : ResultWindowTest(true) {}
};

TEST_F(ViewResponseTest, OpensAModelessResponseWindowOverTheCoreRecords)
{
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    KelTest::ModelsOf(core).results = std::make_unique<KTools::FemResults>();
    core.SetState(KCore::KELCore::kStateMeshLoaded | KCore::KELCore::kStateDisplacements);
    const int depth = appObject->mainWindow->StatusDepth();
    KELViewOptPanel* panel = appObject->mainWindow->SidePanel();
    ASSERT_NE(panel, nullptr);
    KELView::Camera camera;
    camera.eye = KTools::Vec3D(2.0, -3.0, 7.0);
    camera.perspective = false;
    panel->GetViewRecord()->current = camera;

    KelTest::ScriptedPrompter prompter;  // nothing is asked
    Kui::KuiCommand* command = appObject->commands.Find("CmdViewResponse");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->Execute(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return !ResultWindows().empty(); }, "the Response window"));
    const std::vector<KELTopLevel*> windows = ResultWindows();
    ASSERT_EQ(windows.size(), 1u);
    KELTopLevel* window = windows[0];
    EXPECT_EQ(std::string(window->getTitle().text()), "Response");
    EXPECT_EQ(window->getOwner(), nullptr) << "owned by the application, not the main window";
    EXPECT_EQ(window->getDecorations(), static_cast<FX::FXuint>(FX::DECOR_ALL));
    EXPECT_EQ(window->frame->getPadLeft(), 4);  // the window keeps its padding in its frame
    EXPECT_EQ(window->frame->getPadBottom(), 4);
    auto* view = dynamic_cast<RespViewDialog*>(window->frame->getFirst());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Model(), core.CurrentModel());
    EXPECT_EQ(view->Results(), core.CurrentResults());
    EXPECT_EQ(view->InitialView().current, camera);
    EXPECT_EQ(appObject->mainWindow->StatusDepth(), depth) << "the status text is removed again";
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(appObject->mainWindow->shown()) << "the main window stays beside it";
}

}  // namespace
