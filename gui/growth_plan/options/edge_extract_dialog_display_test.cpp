// The edge extraction dialog on a display (run under xvfb-run), over the reconstruction of a
// 2 x 2 x 2 block of unit bricks made here: its entries, the idle recompute, the planar seed
// rows, edge lines marked in the private reconstruction (the captured nodes follow from the
// block's node positions), the running labels, the "Line End Points" rule, "Print Curvatures"
// through the save chooser, and a failing recompute that keeps the last preview. A capture is
// kept as edge_extract_dialog.png.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "coupling/fem_model_adapters.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "gui/growth_plan/options/edge_extract_dialog.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::Vec3D;
namespace fs = std::filesystem;

class EdgeDialogTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KelTest::KitWindowTest::SetUp();
        KelTest::BlockMesher(model).AddBlock(Vec3D(0, 0, 0), Vec3D(2, 2, 2), 2, 2, 2, KTools::FemModel::kBrick8);
        GeomReconFromFemModel(model, source, false, -1, true);
        Show();
        dialog = new ExtractEdgesWizard(window, "Edge extraction", ViewCameraSet(), &source);
        panel = dialog->panel;
        Show(dialog);
        ASSERT_TRUE(WaitFor([&] { return panel->paintedOnce; }, "the first paint of the view"));
        ASSERT_TRUE(WaitFor([&] { return dialog->shown() && !app->hasChore(dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
    }
    void TearDown() override
    {
        delete dialog;
        KelTest::KitWindowTest::TearDown();
    }

    // Node ids of the private reconstruction carrying the user edge bit.
    std::set<int> Marked() const
    {
        std::set<int> ids;
        for (auto it = panel->reconstruction->node_flags.Begin(); it.Valid(); it.Next())
            if ((it.Value() & GeomRecon::kUserEdgeNode) != 0) ids.insert(it.Key());
        return ids;
    }
    // Node ids of the block whose position satisfies `keep`.
    template <class Keep>
    std::set<int> NodesWhere(Keep keep) const
    {
        std::set<int> ids;
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
            if (keep(it.Value().position)) ids.insert(it.Key());
        return ids;
    }
    std::string ComboText(int i) const { return panel->lineCombo->getItemText(i).text(); }

    static EdgeLine Line(const Vec3D& s, const Vec3D& e, double tol, bool infinite)
    {
        EdgeLine line;
        line.start = s;
        line.end = e;
        line.tolerance = tol;
        line.infinite = infinite;
        return line;
    }

    KTools::FemModel model;
    GeomRecon source;
    ExtractEdgesWizard* dialog = nullptr;
    EdgesPanel* panel = nullptr;
    KelTest::ScriptedPrompter prompter;
};

TEST_F(EdgeDialogTest, EntriesAreThePanelsAndChangesRecomputeOncePerIdleMoment)
{
    EXPECT_EQ(dialog->GetInt("kink_angle"), 150);
    EXPECT_FALSE(dialog->GetBool("do_planar_seed"));
    EXPECT_EQ(dialog->GetInt("planar_angle"), 179);
    EXPECT_EQ(dialog->GetInt("planar_facets"), 5);
    EXPECT_EQ(dialog->DataOfKind("retain_lines", KELDataMixin::kVec3List), &panel->lines.points);
    EXPECT_EQ(dialog->DataOfKind("retain_infinite_extent", KELDataMixin::kBoolList), &panel->lines.extents);
    EXPECT_EQ(dialog->DataOfKind("retain_tolerance", KELDataMixin::kDoubleList), &panel->lines.tolerances);
    EXPECT_EQ(dialog->DataOfKind("retain_number", KELDataMixin::kObsInt), &panel->lineCount);
    ASSERT_NE(panel->preview, nullptr);

    const int before = panel->recomputes;
    dialog->SetInt("kink_angle", 120);
    dialog->SetBool("do_planar_seed", true);
    dialog->SetInt("planar_angle", 170);
    dialog->SetInt("planar_facets", 9);
    EXPECT_EQ(panel->recomputes, before) << "no reconstruction inside the observers";
    EXPECT_TRUE(panel->RecomputePending());
    EXPECT_TRUE(WaitFor([&] { return !panel->RecomputePending(); }, "the pending recompute"));
    EXPECT_EQ(panel->recomputes, before + 1);
    EXPECT_FALSE(panel->RecomputePending());
    EXPECT_EQ(panel->reconstruction->kink_angle, 120.0);
}

TEST_F(EdgeDialogTest, PlanarSeedSwitchesItsRows)
{
    EXPECT_FALSE(panel->planarAngleSpinner->isEnabled());
    EXPECT_FALSE(panel->planarFacetsSpinner->isEnabled());
    dialog->SetBool("do_planar_seed", true);
    EXPECT_TRUE(panel->planarAngleSpinner->isEnabled());
    EXPECT_TRUE(panel->planarFacetsSpinner->isEnabled());
    dialog->SetBool("do_planar_seed", false);
    EXPECT_FALSE(panel->planarAngleSpinner->isEnabled());
    EXPECT_TRUE(panel->RecomputePending());
}

TEST_F(EdgeDialogTest, SeededLinesAreMarkedAndLabelledAndAddDeleteKeepTheCount)
{
    // The bottom front edge y = z = 0 from x = 0 to 1, finite: the nodes at x = 0 and x = 1
    // (t = 0 and 1), not x = 2 (t = 2). The edge x = z = 0 along y, infinite: all three nodes.
    dialog->SetVectors("retain_lines",
                       KTools::List<Vec3D>{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 0, 0), Vec3D(0, 0.5, 0)});
    dialog->SetBools("retain_infinite_extent", KTools::List<bool>{false, true});
    dialog->SetDoubles("retain_tolerance", KTools::List<double>{0.01, 0.01});
    dialog->SetInt("retain_number", 2);
    ASSERT_EQ(panel->lineCombo->getNumItems(), 2);
    EXPECT_EQ(ComboText(0), "Line: 0");
    EXPECT_EQ(ComboText(1), "Line: 1");
    auto onX = [](const Vec3D& p) { return p.y == 0 && p.z == 0 && p.x < 1.5; };
    auto onY = [](const Vec3D& p) { return p.x == 0 && p.z == 0; };
    std::set<int> expected = NodesWhere(onX);
    for (int id : NodesWhere(onY)) expected.insert(id);
    EXPECT_EQ(Marked(), expected);
    EXPECT_EQ(expected.size(), 4u);
    EXPECT_TRUE(source.node_flags.Count() == 0 || source.node_flags.Find(*expected.begin()) == nullptr)
        << "the core's reconstruction is left alone";

    // A third line, then the second deleted: labels 0 and 2, the next is 3; its nodes unmarked.
    panel->AddLine(Line(Vec3D(2, 2, 0), Vec3D(2, 2, 2), 0.01, false));
    EXPECT_EQ(ComboText(2), "Line: 2");
    EXPECT_EQ(panel->selectedLine.value, 2);
    panel->DeleteLine(1);
    ASSERT_EQ(panel->lineCombo->getNumItems(), 2);
    EXPECT_EQ(ComboText(0), "Line: 0");
    EXPECT_EQ(ComboText(1), "Line: 2");
    EXPECT_EQ(panel->selectedLine.value, 0);
    std::set<int> now = NodesWhere(onX);
    for (int id : NodesWhere([](const Vec3D& p) { return p.x == 2 && p.y == 2; })) now.insert(id);
    EXPECT_EQ(Marked(), now);
    panel->AddLine(Line(Vec3D(0, 2, 2), Vec3D(1, 2, 2), 0.01, true));
    EXPECT_EQ(ComboText(2), "Line: 3");
    EXPECT_EQ(panel->lines.points.Count(), 6);
    EXPECT_TRUE(WaitFor([&] { return !panel->RecomputePending(); }, "the pending recompute"));
    // Seen from a slant and from farther off, so that the capture shows the block's sides.
    KELView::Camera camera = panel->display->GetCamera();
    camera.eye = camera.centre + Vec3D(1, 0.8, 1.2).Normalized() * 8.0;
    camera.nearDist = 4.0;
    camera.farDist = 12.0;
    panel->display->SetCamera(camera);
    panel->display->Render();
    ASSERT_TRUE(WaitFor([&] { return dialog->shown() && !app->hasChore(dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
    Capture(image, dialog);
    Keep(image, "edge_extract_dialog.png");
}

TEST_F(EdgeDialogTest, ALineDialogWithEqualEndsCannotBeAccepted)
{
    KELDialogBox box(window, "Line End Points");
    auto* page = new EnterLinePanel(box.container, &box);
    EXPECT_FALSE(page->IsValid()) << "both ends at the origin";
    page->coords.SetValue(1, 2, 0.5);
    EXPECT_TRUE(page->IsValid());
    page->coords.SetValue(1, 2, 0.0);
    page->coords.SetValue(0, 1, std::nan(""));
    EXPECT_TRUE(page->IsValid()) << "a coordinate that is not a number differs";
    EXPECT_EQ(box.GetDouble("line_tolerance"), 1e-4);
    EXPECT_TRUE(box.GetBool("line_extent", false));
}

TEST_F(EdgeDialogTest, PrintCurvaturesGoesThroughTheChooserAndReportsAFailedOpen)
{
    const fs::path dir = fs::temp_directory_path() / ("kel_edges_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    dialog->workingDirectory = dir.string().c_str();
    const fs::path file = dir / "curvature.txt";
    prompter.AnswerFile(file.string().c_str());
    panel->handle(panel->printButton, FXSEL(FX::SEL_COMMAND, EdgesPanel::ID_PRINT_CURVATURES), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(std::string(prompter.asked[0].question.proposedName.CStr()), "curvature.txt");
    EXPECT_EQ(std::string(prompter.asked[0].question.directory.CStr()), dir.string() + "/");
    std::ifstream in(file);
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
        ++lines;
        int fields = 0;
        std::istringstream words(line);
        for (std::string w; words >> w;) ++fields;
        EXPECT_EQ(fields, 12) << line;  // id, two curvatures, three points
    }
    EXPECT_EQ(lines, panel->reconstruction->patches.Count());
    EXPECT_GT(lines, 0);

    // A folder that does not exist: the chooser's open fails and says so.
    prompter.AnswerFile((dir / "missing" / "curvature.txt").string().c_str());
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    panel->handle(panel->printButton, FXSEL(FX::SEL_COMMAND, EdgesPanel::ID_PRINT_CURVATURES), nullptr);
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[2].title, "File Save Error");
    fs::remove_all(dir);
}

TEST_F(EdgeDialogTest, AFailingRecomputeIsShownAndKeepsTheLastPreview)
{
    DisplayObject* last = panel->preview.get();
    ASSERT_NE(last, nullptr);
    // A facet corner the node table no longer has: the reconstruction throws.
    const int node = panel->reconstruction->nodes.Begin().Key();
    panel->reconstruction->nodes.Remove(node);
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    dialog->SetInt("kink_angle", 100);
    EXPECT_TRUE(WaitFor([&] { return !panel->RecomputePending(); }, "the pending recompute"));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "KELVANE Error");
    EXPECT_EQ(panel->preview.get(), last);
    EXPECT_EQ(panel->display, last);
}

}  // namespace

namespace {

// "Add" and "Edit" run the "Line End Points" dialog through the prompter: Cancel changes nothing,
// Accept takes the entered line; Edit opens on the selected line's values.
TEST_F(EdgeDialogTest, AddAndEditRunTheLineDialog)
{
    prompter.Answer(0);  // Cancel
    panel->handle(panel, FXSEL(FX::SEL_COMMAND, EdgesPanel::ID_ADD), nullptr);
    EXPECT_EQ(panel->lines.Count(), 0);

    prompter.fill = [](FX::FXDialogBox& box) {
        auto* dialogBox = dynamic_cast<KELDialogBox*>(&box);
        ASSERT_NE(dialogBox, nullptr);
        auto* page = dynamic_cast<EnterLinePanel*>(dialogBox->Page());
        ASSERT_NE(page, nullptr);
        page->coords.SetValue(1, 0, 2.0);  // (0, 0, 0) to (2, 0, 0)
        page->tolerance.Set(0.05);
        page->infiniteExtent.Set(false);
    };
    prompter.Answer(1);
    panel->handle(panel, FXSEL(FX::SEL_COMMAND, EdgesPanel::ID_ADD), nullptr);
    ASSERT_EQ(panel->lines.Count(), 1);
    EXPECT_EQ(panel->lines.At(0).end, Vec3D(2, 0, 0));
    EXPECT_EQ(panel->lines.At(0).tolerance, 0.05);
    EXPECT_FALSE(panel->lines.At(0).infinite);
    // The bottom front edge y = z = 0: its three nodes.
    EXPECT_EQ(Marked(), NodesWhere([](const Vec3D& p) { return p.y == 0 && p.z == 0; }));

    bool seenOld = false;
    prompter.fill = [&seenOld](FX::FXDialogBox& box) {
        auto* page = dynamic_cast<EnterLinePanel*>(dynamic_cast<KELDialogBox&>(box).Page());
        ASSERT_NE(page, nullptr);
        seenOld = page->coords.GetValue(1, 0) == 2.0 && page->tolerance.value == 0.05 && !page->infiniteExtent.value;
        page->coords.SetValue(1, 0, 0.0);
        page->coords.SetValue(1, 1, 2.0);  // now along y: x = z = 0
    };
    prompter.Answer(1);
    panel->handle(panel, FXSEL(FX::SEL_COMMAND, EdgesPanel::ID_EDIT), nullptr);
    EXPECT_TRUE(seenOld);
    EXPECT_EQ(Marked(), NodesWhere([](const Vec3D& p) { return p.x == 0 && p.z == 0; }));
    EXPECT_EQ(ComboText(0), "Line: 0") << "the entry keeps its label";
}

}  // namespace
