// The crack geometry editor on a display (run under xvfb-run), over a 2 x 2 x 2 block of unit
// bricks with a flat square crack at z = 1: the first picture and its groups, a picking tool run
// and its Cancel, the " face kinks " check on a flat crack, and the "File" menu (a truncated flaw
// file refused with the surface kept, a good one read and then Reset, the STL written). A capture
// is kept as /tmp/crackedit_screens/crack_edit_dialog.png.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/growth_plan/options/crack_edit_dialog.hpp"
#include "gui/growth_plan/models/crack_edit_files.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/flaws/crack_surface_mesh_testing.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::Vec3D;
namespace fs = std::filesystem;

constexpr FX::FXuint kOk = 63;  // KELMessageBox::ID_CLICKED_OK

// The square 0.5 .. 1.5 in x and y at z = 1, two faces, its front along x = 1.5.
std::unique_ptr<FlawGeometry> SquareCrack()
{
    return CrackMeshTesting::FlatFlaw(
        {{1, {0.5, 0.5, 1}}, {2, {1.5, 0.5, 1}}, {3, {1.5, 1.5, 1}}, {4, {0.5, 1.5, 1}}}, {{1, 2, 3}, {1, 3, 4}},
        {{2, 3}});
}

class CrackEditDialogTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KelTest::KitWindowTest::SetUp();
        KelTest::BlockMesher(model).AddBlock(Vec3D(0, 0, 0), Vec3D(2, 2, 2), 2, 2, 2, KTools::FemModel::kBrick8);
        flaw = SquareCrack();
        Show();
        dialog = new EditGeomDialog(window, "Edit crack geometry", ViewCameraSet(), &model, flaw.get(), nullptr);
        panel = dialog->panel;
        Show(dialog);
        ASSERT_TRUE(WaitFor([&] { return dialog->shown() && !app->hasChore(dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
    }
    void TearDown() override
    {
        delete dialog;
        KelTest::KitWindowTest::TearDown();
    }
    // A group with something in it.
    bool HasGroup(const char* name) const
    {
        const DisplayObject::Group* g = panel->display->Groups().Lookup(name);
        return g != nullptr && (g->triangles || g->transTriangles || g->vectors || g->markers || g->texts);
    }
    std::string Temp(const std::string& name) const
    {
        return (fs::temp_directory_path() / ("crackedit_" + std::to_string(::getpid()) + "_" + name)).string();
    }

    KTools::FemModel model;
    std::unique_ptr<FlawGeometry> flaw;
    EditGeomDialog* dialog = nullptr;
    EditGeomPanel* panel = nullptr;
};

TEST_F(CrackEditDialogTest, FirstPictureShowsTheModelTheEdgesAndTheFront)
{
    EXPECT_EQ(panel->tools.size(), 14u);
    EXPECT_TRUE(HasGroup("mesh_bdry"));
    EXPECT_TRUE(HasGroup("edges"));
    EXPECT_TRUE(HasGroup("fronts"));
    EXPECT_FALSE(HasGroup("faces"));
    // 24 exterior quadrilaterals of the block: four segments and one polygon each.
    const DisplayObject::Group& boundary = *panel->display->Groups().Lookup("mesh_bdry");
    ASSERT_TRUE(boundary.vectors);
    EXPECT_EQ(boundary.vectors->Count(), 24 * 4);
    // The front edge (three segments) drawn wide in its own group.
    const DisplayObject::Group& fronts = *panel->display->Groups().Lookup("fronts");
    ASSERT_TRUE(fronts.vectors);
    EXPECT_EQ(fronts.vectors->Count(), 3);
    EXPECT_EQ((*fronts.vectors)[0].width, 3.0f);
    EXPECT_FALSE(panel->cancelButton->isEnabled());
    EXPECT_TRUE(panel->resetButton->isEnabled());

    panel->showFaces.Set(true);
    EXPECT_TRUE(HasGroup("faces"));

    panel->viewOpt->ResetView(true);
    ASSERT_TRUE(WaitFor([&] { return dialog->shown() && !app->hasChore(dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
    fs::create_directories("/tmp/crackedit_screens");
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
    Capture(image, dialog);
    Keep(image, "/tmp/crackedit_screens/crack_edit_dialog.png");

    // A flat crack has no kinks: the box, and the switch stays on.
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(kOk);
    panel->showKinks.Set(true);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "No kinks");
    EXPECT_EQ(prompter.asked[0].text, "No adjacent faces with different normal directions!");
    EXPECT_TRUE(panel->showKinks.value);
    EXPECT_FALSE(HasGroup("kinks"));
}

TEST_F(CrackEditDialogTest, PickingRunLocksTheOtherToolsAndCancelRestoresTheView)
{
    FX::FXCursor* before = panel->canvas->getDefaultCursor();
    CrackEditHandler& del = *panel->tools[1];
    del.startState.Set(true);
    EXPECT_EQ(panel->activeTool, &del);
    EXPECT_TRUE(panel->picking);
    EXPECT_EQ(panel->canvas->getDefaultCursor(), panel->pickCursor);
    for (size_t i = 0; i < panel->tools.size(); ++i)
        EXPECT_EQ(panel->startButtons[i]->isEnabled(), i == 1) << "tool " << i;
    EXPECT_TRUE(panel->cancelButton->isEnabled());
    EXPECT_FALSE(panel->resetButton->isEnabled());

    // A ray through the lower face: it is selected and "Delete" is live.
    del.Pick(Vec3D(1.2, 0.8, 3), Vec3D(1.2, 0.8, -1));
    EXPECT_TRUE(HasGroup("edit"));
    EXPECT_TRUE(panel->applyButtons[1]->isEnabled());

    panel->handle(panel->cancelButton, FXSEL(FX::SEL_COMMAND, EditGeomPanel::ID_CANCEL_TOOL), nullptr);
    EXPECT_EQ(panel->activeTool, nullptr);
    EXPECT_FALSE(panel->picking);
    EXPECT_FALSE(HasGroup("edit"));
    EXPECT_EQ(panel->canvas->getDefaultCursor(), before);
    EXPECT_FALSE(del.startState.value);
    for (size_t i = 0; i < panel->tools.size(); ++i) {
        EXPECT_TRUE(panel->startButtons[i]->isEnabled()) << "tool " << i;
        EXPECT_FALSE(panel->applyButtons[i]->isEnabled()) << "tool " << i;
    }
    EXPECT_EQ(panel->mesh->faces.Count(), 2) << "nothing applied";
    // A release with no tool running reaches no tool.
    panel->PickAtPixel(10, 10);
    EXPECT_EQ(panel->mesh->faces.Count(), 2);
}

TEST_F(CrackEditDialogTest, FileMenuRefusesABrokenFileReadsAGoodOneAndResetReturns)
{
    // A good file: the square with one face deleted.
    CrackSurfaceMesh smaller(*flaw, nullptr);
    smaller.DeleteFace(smaller.faces.Begin().Key(), true);
    std::ostringstream text;
    CrackEditFiles::WriteFlawFile(smaller, text);
    const std::string good = Temp("good.crk"), broken = Temp("broken.crk"), stl = Temp("out.stl");
    std::ofstream(good, std::ios::binary) << text.str();
    std::ofstream(broken, std::ios::binary) << text.str().substr(0, text.str().size() / 2);

    CrackSurfaceMesh* kept = panel->mesh;
    {
        KelTest::ScriptedPrompter prompter;
        // Reading while a tool picks ends its run first.
        panel->tools[1]->startState.Set(true);
        prompter.AnswerFile(broken.c_str());
        prompter.Answer(kOk);
        panel->handle(nullptr, FXSEL(FX::SEL_COMMAND, EditGeomPanel::ID_READ_CRK), nullptr);
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[0].title, "Locate a .crk flaw file");
        EXPECT_EQ(prompter.asked[1].kind, MessageKind::Error);
        EXPECT_FALSE(panel->picking);
        EXPECT_EQ(panel->mesh, kept);
        EXPECT_EQ(panel->mesh->faces.Count(), 2);
    }
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(good.c_str());
        panel->handle(nullptr, FXSEL(FX::SEL_COMMAND, EditGeomPanel::ID_READ_CRK), nullptr);
        EXPECT_EQ(panel->mesh->faces.Count(), 1);
        prompter.AnswerFile(stl.c_str());
        panel->handle(nullptr, FXSEL(FX::SEL_COMMAND, EditGeomPanel::ID_SAVE_STL), nullptr);
    }
    std::ifstream in(stl, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str().substr(0, 6), "solid\n");
    EXPECT_NE(written.str().find("facet normal 0 0 1"), std::string::npos) << written.str();

    panel->handle(panel->resetButton, FXSEL(FX::SEL_COMMAND, EditGeomPanel::ID_RESET), nullptr);
    EXPECT_EQ(panel->mesh->faces.Count(), 2) << "the geometry the editor was opened with";
    EXPECT_EQ(dialog->GetFlaw()->patches.Count(), 2);
    for (const std::string& f : {good, broken, stl}) fs::remove(f);
}

}  // namespace
