// The crack editing commands' windows on a display, run by the program's own prompter: each
// opens over the main window under its title, shows something, and its buttons end it as the
// user's press would: Accept, Finish and Next hand the result to the core. Each window is kept
// as a picture. (The traction dialog has its own file, crack_traction_commands_display_test.cpp.)
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/bcs/edit_retained_wizard.hpp"
#include "gui/bcs/select_surface.hpp"
#include "gui/growth_plan/options/crack_edit_dialog.hpp"
#include "gui/tractions/traction_list.hpp"
#include "gui/growth_plan/options/edge_extract_dialog.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/windows/app_window_testing.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/flaws/crack_surface_mesh_testing.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using KCore::KELCore;

std::unique_ptr<KTools::FemModel> FiveNodes(const std::vector<int>& marked)
{
    auto model = std::make_unique<KTools::FemModel>();
    for (int id = 1; id <= 5; ++id) model->AddNode(id, KTools::Vec3D(id, 0.0, 0.0), -1);
    for (const int id : marked)
        KTools::FemModel::SetStringValue(model->FindNode(id)->values.Ensure(), "Retain", "yes");
    return model;
}

// Sends the dialog the message of one of its buttons, as a click on it does.
void Press(FX::FXDialogBox* box, FX::FXButton* button)
{
    ASSERT_NE(button, nullptr);
    box->handle(button, FXSEL(FX::SEL_COMMAND, button->getSelector()), nullptr);
}

class CrackEditWindowsTest : public KelTest::AppWindowTest<KelTest::FakeCore> {
protected:
    CrackEditWindowsTest() : AppWindowTest(true) {}

    // Runs `command`; its window is handed to `act`, which must end the modal loop.
    SeenDialog RunAndAct(const char* command, const std::string& picture,
                         const std::function<void(FX::FXDialogBox*)>& act)
    {
        return RunCommandAndAct(command, picture, act);
    }

    void ExpectShownOverTheMainWindow(const SeenDialog& seen, const char* title)
    {
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, title);
        EXPECT_EQ(seen.owner, window) << "owned by the main window";
        EXPECT_GT(seen.ink, 0) << "the window shows nothing";
    }
};

// The retained-node editor's one step ends with Finish (its Next): the marks move.
TEST_F(CrackEditWindowsTest, RetainedNodeStepFinishesWithItsNextButton)
{
    KelTest::ModelsOf(core).model = FiveNodes({1});
    KelTest::ModelsOf(core).origModel = FiveNodes({1});
    KelTest::ModelsOf(core).origGeomRecon = std::make_unique<GeomRecon>();
    KelTest::ModelsOf(core).retainedNodes = KTools::List<int>{1};
    core.SetState(KELCore::kStateMeshLoaded);
    const SeenDialog seen = RunAndAct("CmdEditRetained", "crack_edit_retained.png", [&](FX::FXDialogBox* box) {
        auto* step = dynamic_cast<KELWizardDBox*>(box);
        ASSERT_NE(step, nullptr);
        auto* wizard = dynamic_cast<EditRetainedWizard*>(step->wizard);
        ASSERT_NE(wizard, nullptr);
        SelectSurface* widget = wizard->panel->widget;
        widget->faces.ClearSelection();
        widget->SetRetainedNodes(KTools::List<int>{5});
        EXPECT_EQ(std::string(step->nextButton->getText().text()), "Finish");
        Press(box, step->nextButton);
    });
    ExpectShownOverTheMainWindow(seen, "Edit retained nodes");
    const KTools::FemModel::Node* five = core.CurrentModel()->FindNode(5);
    EXPECT_TRUE(five->values && five->values.Contains("Retain"));
    const KTools::FemModel::Node* one = core.CurrentModel()->FindNode(1);
    EXPECT_FALSE(one->values && one->values.Contains("Retain"));
}

// The edge dialog's Accept stores the parameters and the main view gets a new display.
TEST_F(CrackEditWindowsTest, EdgeDialogAcceptStoresTheParameters)
{
    KelTest::ModelsOf(core).model = FiveNodes({});
    KelTest::ModelsOf(core).origGeomRecon = std::make_unique<GeomRecon>();
    KelTest::ModelsOf(core).edgeExtractParams.kink_angle = 120.4;
    core.SetState(KELCore::kStateMeshLoaded);
    const SeenDialog seen = RunAndAct("CmdEdgeWizard", "crack_edit_edges.png", [&](FX::FXDialogBox* box) {
        auto* wizard = dynamic_cast<ExtractEdgesWizard*>(box);
        ASSERT_NE(wizard, nullptr);
        EXPECT_TRUE(wizard->acceptButton->isEnabled()) << "the user can accept";
        Press(box, wizard->acceptButton);
    });
    ExpectShownOverTheMainWindow(seen, "Edge extraction");
    ASSERT_EQ(core.CountOf("SetEdgeParameters"), 1);
    EXPECT_EQ(core.LastCall("SetEdgeParameters").args[0], "120");
    EXPECT_NE(appObject->modelDisplay, nullptr);
    EXPECT_EQ(appObject->mainWindow->CurrentDisplay(), appObject->modelDisplay.get());
}

// The geometry editor's Accept, relabelled, replaces the core's flaw with the edited one.
TEST_F(CrackEditWindowsTest, GeometryEditorAcceptReplacesTheFlaw)
{
    KelTest::ModelsOf(core).origModel = FiveNodes({});
    KelTest::ModelsOf(core).origGeomRecon = std::make_unique<GeomRecon>();
    KelTest::FlawsOf(core).flawGeometry = CrackMeshTesting::OneFaceFlaw();
    core.SetState(KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches);
    const SeenDialog seen = RunAndAct("CmdEditCrackGeomDialog", "crack_edit_geometry.png", [&](FX::FXDialogBox* box) {
        auto* dialog = dynamic_cast<EditGeomDialog*>(box);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(std::string(dialog->acceptButton->getText().text()), "Replace crack with edited version...");
        dialog->panel->ReplaceMesh(std::make_unique<CrackSurfaceMesh>(*CrackMeshTesting::Square(), nullptr));
        Press(box, dialog->acceptButton);
    });
    ExpectShownOverTheMainWindow(seen, "Edit crack geometry");
    EXPECT_EQ(core.CurrentFlaw()->patches.Count(), 2);
}

}  // namespace
