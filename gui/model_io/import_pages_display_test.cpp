// The import wizard's own pages on a display: the wizard opens on "start" with the divide choice,
// the step titles follow the page table, the surface page hands over the nodes of the selected
// surfaces and the model's cut surface flag, the subdivide page always crops the model as read,
// the extra files page points at the model's folder and forgets the model file on Back, and the
// units page shows and takes the units code, starting on the units of the settings file. Expected
// counts are closed forms of the block meshes.
#include "gui/model_io/mesh_in_wizard.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/bcs/crop_panel.hpp"
#include "gui/bcs/select_surface.hpp"
#include "gui/growth_params/units_panels.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/model_io/import_pages.hpp"
#include "gui/model_io/models/import_pages_rules.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using namespace FX;
using KTools::Vec3D;

KELWizardPanel* PageOf(MeshInWizard& wizard, const char* name)
{
    const KELVsWizard::DAGItem* item = wizard.pages.Find(KTools::String(name));
    return item != nullptr ? item->panel : nullptr;
}

KELWizardDBox* StepOf(MeshInWizard& wizard, const char* name)
{
    const KELVsWizard::DAGItem* item = wizard.pages.Find(KTools::String(name));
    return item != nullptr ? item->dialog : nullptr;
}

/// The bound radio buttons under `window`, in child order.
void CollectRadios(FXWindow* window, std::vector<KELRadioButtonObs*>& out)
{
    for (FXWindow* child = window->getFirst(); child != nullptr; child = child->getNext()) {
        if (auto* radio = dynamic_cast<KELRadioButtonObs*>(child)) out.push_back(radio);
        CollectRadios(child, out);
    }
}

/// An n x n x n block of eight-node bricks on the unit cell size, section 1.
std::unique_ptr<KTools::FemModel> Block(int n)
{
    auto model = std::make_unique<KTools::FemModel>();
    KelTest::BlockMesher mesher(*model);
    mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(n, n, n), n, n, n, KTools::FemModel::kBrick8);
    return model;
}

class ImportPagesTest : public KelTest::KitWindowTest {
protected:
    void Picture(FXTopWindow* widget, const std::string& file)
    {
        // At its own size and wholly repainted, so that every child is in the picture.
        widget->resize(widget->getDefaultWidth(), widget->getDefaultHeight());
        widget->layout();
        RunIdle();
        widget->forceRefresh();
        RunIdle();
        FXPNGImage image(app, nullptr, IMAGE_KEEP, widget->getWidth(), widget->getHeight());
        Capture(image, widget);
        Keep(image, file);
    }
    /// Creates and shows the step of `name` after its page's Activate, as the wizard does.
    KELWizardPanel* ShowPage(MeshInWizard& wizard, const char* name)
    {
        KELWizardDBox* step = StepOf(wizard, name);
        KELWizardPanel* page = PageOf(wizard, name);
        if (step == nullptr || page == nullptr) return nullptr;
        if (!step->id()) step->create();
        page->Activate();
        Show(step);
        return page;
    }
};

TEST_F(ImportPagesTest, OpensOnStartWithTheDivideChoice)
{
    Show();
    MeshInWizard wizard(window, ViewCameraSet(), nullptr);
    EXPECT_EQ(wizard.data.importType.Get(), 1);
    EXPECT_FALSE(wizard.data.readError);
    ASSERT_GE(wizard.history.Count(), 1);
    EXPECT_EQ(wizard.history[0].panel, PageOf(wizard, "start")) << "the first page added is shown first";

    struct Title {
        const char* page;
        const char* title;
    };
    for (const Title& t : {Title{"start", "Select Type of Import"}, Title{"extra", "Select Extra Load Files"},
                           Title{"surf", "Select Retained BC Surfaces"},
                           Title{"units", "Specify the units used in FEM model"},
                           Title{"subdiv", "Define a Local Submodel"}}) {
        SCOPED_TRACE(t.page);
        KELWizardDBox* step = StepOf(wizard, t.page);
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(std::string(step->getTitle().text()), t.title);
    }
    EXPECT_NE(dynamic_cast<MeshStartPanel*>(PageOf(wizard, "start")), nullptr);
    EXPECT_NE(dynamic_cast<ExtraFilePanel*>(PageOf(wizard, "extra")), nullptr);
    EXPECT_NE(dynamic_cast<SurfacePanel*>(PageOf(wizard, "surf")), nullptr);
    EXPECT_NE(dynamic_cast<FemUnitsPanel*>(PageOf(wizard, "units")), nullptr);
    EXPECT_NE(dynamic_cast<SubdividePanel*>(PageOf(wizard, "subdiv")), nullptr);
    EXPECT_NE(wizard.data.cropDisplay, nullptr) << "the subdivide page makes the crop display";

    // The three radio choices, the divide one checked; a click moves the import type.
    std::vector<KELRadioButtonObs*> radios;
    CollectRadios(PageOf(wizard, "start"), radios);
    ASSERT_EQ(radios.size(), 3u);
    EXPECT_EQ(std::string(radios[0]->getText().text()), "Import a complete model.");
    EXPECT_EQ(std::string(radios[1]->getText().text()),
              "Import and divide into global and local models.\n(highly recommended for large and/or complex models)");
    EXPECT_EQ(std::string(radios[2]->getText().text()), "Import an already divided model.");
    EXPECT_FALSE(radios[0]->getCheck());
    EXPECT_TRUE(radios[1]->getCheck());
    EXPECT_FALSE(radios[2]->getCheck());
    // A click as the toolkit makes it: the button's command goes to its target.
    radios[2]->getTarget()->handle(radios[2], FXSEL(SEL_COMMAND, radios[2]->getSelector()), reinterpret_cast<void*>(1));
    EXPECT_EQ(wizard.data.importType.Get(), 2);
    EXPECT_EQ(PageOf(wizard, "start")->NextPage(), 2);
    wizard.data.importType.Set(1);

    ShowPage(wizard, "start");
    Picture(StepOf(wizard, "start"), "import_start_page.png");
    StepOf(wizard, "start")->hide();

    // Run: the first step is "start"; Cancel there ends the wizard unfinished.
    bool sawStart = false;
    KelTest::TimedAction cancel([&] {
        auto* step = dynamic_cast<KELWizardDBox*>(app->getModalWindow());
        sawStart = step == StepOf(wizard, "start");
        wizard.Cancel();
    });
    app->addTimeout(&cancel, KelTest::TimedAction::ID_RUN, 200);
    EXPECT_FALSE(wizard.Execute());
    EXPECT_TRUE(cancel.ran);
    EXPECT_TRUE(sawStart);
}

TEST_F(ImportPagesTest, SurfacePageHandsOverTheSelectedSurfacesNodes)
{
    Show();
    MeshInWizard wizard(window, ViewCameraSet(), nullptr);
    const int n = 3;
    wizard.data.model = Block(n);
    auto* page = dynamic_cast<SurfacePanel*>(ShowPage(wizard, "surf"));
    ASSERT_NE(page, nullptr);
    KELWizardDBox* step = StepOf(wizard, "surf");
    EXPECT_EQ(std::string(step->titleLabel->getText().text()), "Shift+Click to select surfaces");
    EXPECT_EQ(page->selector->Model(), wizard.data.model.get());
    // Above the view, in the page's width, the page says what retaining does and when it is wanted.
    ASSERT_NE(page->explanation, nullptr);
    const std::string said = page->explanation->getText().text();
    EXPECT_NE(said.find("kept unchanged by the\nremesh"), std::string::npos) << said;
    EXPECT_NE(said.find("rarely needed"), std::string::npos) << said;
    EXPECT_NE(said.find("an outside file names"), std::string::npos) << said;
    EXPECT_TRUE(page->explanation->shown());
    EXPECT_LT(page->explanation->getY() + page->explanation->getHeight(), page->selector->getY() + 1);
    EXPECT_LE(page->explanation->getDefaultWidth(), step->getWidth());

    // Nothing selected: no retained nodes; the block has no AUTO_CUT_SURF node set.
    page->Apply();
    EXPECT_EQ(wizard.data.retainedNodeIds.Count(), 0);
    EXPECT_FALSE(wizard.data.retainCutSurf);
    EXPECT_EQ(std::string(step->titleLabel->getText().text()), "");

    // Back and in again, then "Select all": every node on the block's boundary, (n+1)^3 - (n-1)^3.
    page->LeaveBackwards();
    EXPECT_EQ(std::string(step->titleLabel->getText().text()), "Shift+Click to select surfaces");
    page->Activate();
    page->selector->handle(page->selector, FXSEL(SEL_COMMAND, SelectSurface::ID_SELECT_ALL), nullptr);
    Picture(step, "import_surf_page.png");
    page->Apply();
    std::set<int> nodes(wizard.data.retainedNodeIds.begin(), wizard.data.retainedNodeIds.end());
    EXPECT_EQ(static_cast<int>(nodes.size()), (n + 1) * (n + 1) * (n + 1) - (n - 1) * (n - 1) * (n - 1));
    EXPECT_EQ(static_cast<int>(nodes.size()), wizard.data.retainedNodeIds.Count()) << "each node once";
    for (int id : nodes) {
        const KTools::FemModel::Node* node = wizard.data.model->FindNode(id);
        ASSERT_NE(node, nullptr);
        const Vec3D& p = node->position;
        const bool onBoundary = p.x == 0 || p.y == 0 || p.z == 0 || p.x == n || p.y == n || p.z == n;
        EXPECT_TRUE(onBoundary) << "node " << id;
    }

    // A model with an AUTO_CUT_SURF node set: the flag follows it even with nothing selected.
    wizard.data.model = Block(2);
    KTools::FemModel::IdSet* cut = wizard.data.model->GetOrAddNodeSet("AUTO_CUT_SURF");
    for (int id = 1; id <= 9; ++id) cut->AddId(id);
    page->LeaveBackwards();
    page->Activate();
    page->Apply();
    EXPECT_TRUE(wizard.data.retainCutSurf);
    EXPECT_EQ(wizard.data.retainedNodeIds.Count(), 0);
    step->hide();
}

// The sets that boundary conditions act on start selected: a node set named by its id in the
// candidate sets has exactly its nodes retained; key 0 (named sets only) selects nothing.
TEST_F(ImportPagesTest, SurfacePageStartsFromTheCandidateBcSets)
{
    Show();
    MeshInWizard wizard(window, ViewCameraSet(), nullptr);
    wizard.data.model = Block(2);
    KTools::FemModel::IdSet* fixed = wizard.data.model->GetOrAddNodeSet("FIXED");
    const std::set<int> fixedNodes{1, 2, 3, 4, 5};
    for (int id : fixedNodes) fixed->AddId(id);
    wizard.data.candidateBcSets.Insert(fixed->id, 0);
    auto* page = dynamic_cast<SurfacePanel*>(ShowPage(wizard, "surf"));
    ASSERT_NE(page, nullptr);
    page->Apply();
    EXPECT_EQ(std::set<int>(wizard.data.retainedNodeIds.begin(), wizard.data.retainedNodeIds.end()), fixedNodes);

    // Unselected by the user: nothing retained.
    page->LeaveBackwards();
    page->Activate();
    page->selector->handle(page->selector, FXSEL(SEL_COMMAND, SelectSurface::ID_UNSELECT_ALL), nullptr);
    page->Apply();
    EXPECT_EQ(wizard.data.retainedNodeIds.Count(), 0);

    wizard.data.candidateBcSets.Clear();
    wizard.data.candidateBcSets.Insert(0, 0);
    page->LeaveBackwards();
    page->Activate();
    page->Apply();
    EXPECT_EQ(wizard.data.retainedNodeIds.Count(), 0);
    StepOf(wizard, "surf")->hide();
}

TEST_F(ImportPagesTest, SubdividePageCropsTheModelAsFirstRead)
{
    Show();
    MeshInWizard wizard(window, ViewCameraSet(), nullptr);
    // Without a model the page does nothing more.
    auto* page = dynamic_cast<SubdividePanel*>(ShowPage(wizard, "subdiv"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(wizard.data.savedModel, nullptr);
    EXPECT_EQ(wizard.data.model, nullptr);

    const int n = 4;
    wizard.data.model = Block(n);
    page->Activate();
    ASSERT_NE(wizard.data.savedModel, nullptr);
    EXPECT_EQ(wizard.data.savedModel->elems.Count(), n * n * n);
    EXPECT_NE(wizard.data.savedModel.get(), wizard.data.model.get());
    Picture(StepOf(wizard, "subdiv"), "import_subdiv_page.png");

    // A first pass cut the model (as "globloc" does with the local part); shown again, the page
    // starts from the model as read.
    wizard.data.model = Block(2);
    page->Activate();
    EXPECT_EQ(wizard.data.model->elems.Count(), n * n * n);
    EXPECT_EQ(wizard.data.model->nodes.Count(), (n + 1) * (n + 1) * (n + 1));

    // Back from the page drops the copy: the next visit keeps a copy of the model then read.
    page->LeaveBackwards();
    EXPECT_EQ(wizard.data.savedModel, nullptr);
    wizard.data.model = Block(2);
    page->Activate();
    ASSERT_NE(wizard.data.savedModel, nullptr);
    EXPECT_EQ(wizard.data.savedModel->elems.Count(), 8);
    EXPECT_TRUE(page->Verify()) << "no selection box is pending";
    StepOf(wizard, "subdiv")->hide();
}

TEST_F(ImportPagesTest, ExtraPagePointsAtTheModelFolderAndForgetsTheModelFileOnBack)
{
    Show();
    MeshInWizard wizard(window, ViewCameraSet(), nullptr);
    const std::filesystem::path folder = std::filesystem::path(home) / "model dir";
    std::filesystem::create_directories(folder);
    wizard.data.fileType.Set(2);
    wizard.data.modelFileName = (folder / "part.cdb").string().c_str();
    auto* page = dynamic_cast<ExtraFilePanel*>(ShowPage(wizard, "extra"));
    ASSERT_NE(page, nullptr);
    KTools::String shown;
    page->chooser->GetDirectory(shown);
    EXPECT_EQ(std::filesystem::weakly_canonical(shown.CStr()), std::filesystem::weakly_canonical(folder));
    EXPECT_EQ(page->chooser->GetMode(), KELFilePanel::OPEN_FILES);
    Picture(StepOf(wizard, "extra"), "import_extra_page.png");
    page->LeaveBackwards();
    EXPECT_TRUE(wizard.data.modelFileName.IsEmpty());
    StepOf(wizard, "extra")->hide();
}

TEST_F(ImportPagesTest, UnitsPageShowsAndTakesTheUnitsCode)
{
    Show();
    MeshInWizard wizard(window, ViewCameraSet(), nullptr);
    // Packed fields (length, stress, temperature, time, 4 bits each from bit 0): inch 1, psi 1,
    // F 1, sec 1; mm 3, MPa 3, C 2, hour 3.
    struct Case {
        int code;
        int system;
    };
    for (const Case& c : {Case{0x1111, 1}, Case{0x3233, 0}}) {
        SCOPED_TRACE(c.code);
        MeshImportRecord record;
        record.unitsCode = c.code;
        wizard.SetStartValues(record);
        auto* page = dynamic_cast<FemUnitsPanel*>(ShowPage(wizard, "units"));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->units->units.system.Get(), c.system);
        EXPECT_EQ(std::string(page->units->units.groupBox->getText().text()), "FEM model units");
        wizard.data.unitsCode = -1;
        page->Apply();
        EXPECT_EQ(wizard.data.unitsCode, c.code);
        if (c.code == 0x1111) Picture(StepOf(wizard, "units"), "import_units_page.png");
        StepOf(wizard, "units")->hide();
    }
    // The last page: its step shows Finish once the wizard reaches it.
    const KELVsWizard::DAGItem* units = wizard.pages.Find(KTools::String("units"));
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->successors.Count(), 1);
    EXPECT_TRUE(units->successors[0].IsEmpty());
}

// The page as the import command opens it, its start values read from a settings file that
// holds the default FE units of mm and MPa: SI, mm and MPa are the chosen radio buttons.
TEST_F(ImportPagesTest, UnitsPageStartsOnTheSettingsFileUnits)
{
    Show();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("kel_units_page_" + std::to_string(KTools::ProcessId()) + ".ini");
    std::ofstream(file) << "[prog_defs]\ndefault_fem_units=MM|MPA|C|SEC|PASSES\n";
    KTools::Settings settings;
    ASSERT_TRUE(settings.ReadFile(file.string().c_str()));
    std::filesystem::remove(file);
    MeshInWizard wizard(window, ViewCameraSet(), nullptr);
    wizard.SetStartValues(ImportPages::StartRecord(settings));
    ASSERT_NE(ShowPage(wizard, "units"), nullptr);
    std::vector<KELRadioButtonObs*> radios;
    CollectRadios(StepOf(wizard, "units"), radios);
    std::set<std::string> chosen;
    for (KELRadioButtonObs* radio : radios)
        if (radio->getCheck() == TRUE && radio->isEnabled()) chosen.insert(radio->getText().text());
    EXPECT_EQ(chosen, (std::set<std::string>{"SI units", "mm", "MPa", "C", "sec"}));
    Picture(StepOf(wizard, "units"), "import_units_from_settings.png");
    StepOf(wizard, "units")->hide();
}

}  // namespace
