// The viewer's main object on a display: the main window and its menus, the commands run through
// the registry (Execute, IsEnabled) on crack databases the core wrote, and the boxes a damaged
// database or a failing command shows. Run under xvfb-run.
#include "viewer/lumara.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "display/display_object.hpp"
#include "display/display_settings.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/base/except.hpp"
#include "records/views/view_mngr_base.hpp"
#include "testsupport/image_decoder.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/records/penny_history.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/windows/side_panel_testing.hpp"
#include "viewer/floating_labels.hpp"
#include "viewer/lumara_commands.hpp"
#include "viewer/models/viewer_drawing.hpp"
#include "viewer/option_panels.hpp"

namespace {

// The 2 x 2 x 2 cube of bricks of side 3 around the origin, which holds the penny crack (radius
// about 2 in the plane z = 0): node (i, j, k) has id 1 + i + 3 j + 9 k at 3 (i - 1, j - 1, k - 1).
std::string CubeInp()
{
    auto node = [](int i, int j, int k) { return 1 + i + 3 * j + 9 * k; };
    std::string text = "*HEADING\ncube of eight bricks\n*NODE, NSET=NALL\n";
    char line[200];
    for (int k = 0; k <= 2; ++k)
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 2; ++i) {
                std::snprintf(line, sizeof line, "%d, %d., %d., %d.\n", node(i, j, k), 3 * (i - 1), 3 * (j - 1),
                              3 * (k - 1));
                text += line;
            }
    text += "*ELEMENT, TYPE=C3D8, ELSET=EALL\n";
    int id = 1;
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                std::snprintf(line, sizeof line, "%d, %d, %d, %d, %d, %d, %d, %d, %d\n", id++, node(x, y, z),
                              node(x + 1, y, z), node(x + 1, y + 1, z), node(x, y + 1, z), node(x, y, z + 1),
                              node(x + 1, y, z + 1), node(x + 1, y + 1, z + 1), node(x, y + 1, z + 1));
                text += line;
            }
    return text;
}

std::string PennyText() { return KelTest::ReadFile(KelTest::TestData("fdb/grown_penny/job_STEP_001.inp.fdb")); }

// The penny database naming `model` as its uncracked model.
std::string PennyNaming(const std::string& model)
{
    std::string text = PennyText();
    const std::string blankName = "ORIG_MODEL_NAME: \n";
    text.replace(text.find(blankName), blankName.size(), "ORIG_MODEL_NAME: " + model + "\n");
    return text;
}

int GroupItems(const DisplayObject& display, const char* name)
{
    const DisplayObject::Group* g = display.Groups().Lookup(name);
    if (g == nullptr) return -1;
    int n = 0;
    if (g->vectors) n += g->vectors->Count();
    if (g->triangles) n += g->triangles->Count();
    if (g->transTriangles) n += g->transTriangles->Count();
    return n;
}

class LumaraWindowTest : public KelTest::KitWindowTest {
protected:
    LumaraWindowTest() : KitWindowTest(false) {}

    void SetUp() override
    {
        KitWindowTest::SetUp();
        Lumara::Parts() = Lumara::ConnectedParts();
        ViewMngrBase::Instance().Reset();
        KTools::Settings::Instance().SetAppName("lumara");
        app = new FX::FXApp("", "");
        static char name[] = "lumara";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        app->init(argc, argv);
        viewer = new Lumara(app);
        window = viewer->mainWindow;
        app->create();
        Show(window);
        dir = KelTest::TempDir("lumara_window");
    }
    void TearDown() override
    {
        delete viewer;
        viewer = nullptr;
        Lumara::Parts() = Lumara::ConnectedParts();
        ViewMngrBase::Instance().Reset();
        KitWindowTest::TearDown();
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = dir + "/" + name;
        KelTest::WriteFile(path, text);
        return path;
    }

    Kui::KuiCommand& Command(const char* key)
    {
        Kui::KuiCommand* command = viewer->commands.Find(key);
        EXPECT_NE(command, nullptr) << key;
        return *command;
    }
    void Run(const char* key)
    {
        viewer->history.Execute(Command(key));
        viewer->RefreshCommands();
    }
    bool Enabled(const char* key) { return Command(key).IsEnabled(); }
    // "Export Image..." to `path` (the name the prompter gives the save dialog), read back by
    // ImageMagick into `image`.
    bool ExportImage(KelTest::ScriptedPrompter& prompter, const std::string& path, KelTest::DecodedImage& image)
    {
        prompter.AnswerFile(path.c_str());
        Run("CmdExportImage");
        return KelTest::DecodeImageFile(path, image);
    }

    // The menu item of `label` under the menu `title`, or null.
    FX::FXMenuCommand* MenuItem(const char* title, const char* label)
    {
        return KelTest::FindMenuCommand(viewer->mainWindow->MenuBar(), title, label);
    }
    bool ItemEnabled(const char* title, const char* label)
    {
        FX::FXMenuCommand* item = MenuItem(title, label);
        EXPECT_NE(item, nullptr) << title << " / " << label;
        return item != nullptr && item->isEnabled();
    }

    // The cube model and a penny database naming it, both in `dir`.
    std::string PennyWithCube(const std::string& name = "penny.fdb")
    {
        Write("cube.inp", CubeInp());
        return Write(name, PennyNaming(dir + "/cube.inp"));
    }

    Lumara* viewer = nullptr;
    std::string dir;
};

}  // namespace

TEST_F(LumaraWindowTest, MenusAndAvailabilityWithoutACrack)
{
    EXPECT_EQ(std::string(window->getTitle().text()), "Lumara");
    EXPECT_EQ(window->getWidth(), 900);  // no kel_startup_size yet
    EXPECT_EQ(window->getHeight(), 675);
    EXPECT_EQ(viewer->commands.Count(), 28);
    auto* plotEquiv = dynamic_cast<Viewer::ViewerCommand*>(&Command("CmdPlotKequiv"));
    ASSERT_NE(plotEquiv, nullptr);
    EXPECT_STREQ(plotEquiv->OwnName(), "CmdPlotEquiv");

    for (const char* label : {"Solid crack surface", "Max equivalent K", "Percent HCF growth", "Flight Cycles",
                              "Crack Step Number", "Crack Growth Rate", "Summary Assessment"})
        EXPECT_FALSE(ItemEnabled("Plot", label)) << label;
    for (const char* label : {"Plot Display Options...", "Contour Thresholds...", "Boundary Display Options...",
                              "Assessment Options...", "Crack Callouts On/Off", "Preferences..."})
        EXPECT_TRUE(ItemEnabled("Plot", label)) << label;
    EXPECT_FALSE(ItemEnabled("File", "Turn Cracks On/Off..."));
    EXPECT_TRUE(ItemEnabled("File", "Open Crack File..."));
    EXPECT_FALSE(ItemEnabled("Damage", "Find Most Damaging"));  // nothing to search yet
    EXPECT_FALSE(ItemEnabled("Damage", "Most Damaging LCF Pair"));
    // Rows without a menu item are registered all the same.
    EXPECT_FALSE(Enabled("CmdPlotKequivNorm"));
    EXPECT_TRUE(Enabled("CmdMeshFile"));
    // A plot with nothing loaded changes nothing.
    Run("CmdPlotStepNum");
    EXPECT_EQ(viewer->plotQuantity, 0);
}

TEST_F(LumaraWindowTest, OpenCrackFileShowsTheCrackOnItsBoundary)
{
    const std::string fdb = PennyWithCube();
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({fdb.c_str()});
    Run("CmdCrackFile");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "KELVANE database files");

    ASSERT_EQ(viewer->cracks.Count(), 1);
    EXPECT_STREQ(viewer->cracks[0].name.CStr(), "penny");
    ASSERT_EQ(viewer->crackFiles.Count(), 1);
    EXPECT_STREQ(viewer->crackFiles[0].CStr(), fdb.c_str());
    // The cube's exterior in closed form: 6 sides of 4 faces, 27 - 1 nodes (all but the centre),
    // 48 edges, and V - E + F = 2.
    ASSERT_TRUE(viewer->boundarySurface);
    EXPECT_EQ(viewer->boundarySurface->Faces().Count(), 24);
    EXPECT_EQ(viewer->boundarySurface->Nodes().Count(), 26);
    EXPECT_EQ(viewer->boundarySurface->Edges().Count(), 48);
    ASSERT_TRUE(viewer->display);
    EXPECT_EQ(viewer->mainWindow->CurrentDisplay(), viewer->display.get());
    EXPECT_EQ(GroupItems(*viewer->display, "bwframe"), 48);
    EXPECT_GT(GroupItems(*viewer->display, "crack_0"), 0);
    // One database chosen: its crack view is kept.
    KTools::List<KTools::String> views;
    ViewMngrBase::Instance().GetViewNames(views);
    int crackViews = 0;
    for (const KTools::String& v : views) crackViews += v == "(crack)" ? 1 : 0;
    EXPECT_EQ(crackViews, 1);

    EXPECT_TRUE(ItemEnabled("Plot", "Solid crack surface"));
    EXPECT_TRUE(ItemEnabled("Plot", "Crack Step Number"));
    EXPECT_FALSE(ItemEnabled("File", "Turn Cracks On/Off..."));  // needs two cracks

    std::filesystem::create_directories("/tmp/lumara_screens");
    Screenshot("/tmp/lumara_screens/lumara_main_window_crack.png");

    // The same database again: a second crack of the same name, no second crack view, and the
    // cracks can now be turned on and off.
    prompter.AnswerFiles({fdb.c_str()});
    Run("CmdCrackFile");
    ASSERT_EQ(viewer->cracks.Count(), 2);
    EXPECT_STREQ(viewer->cracks[1].name.CStr(), "penny");
    ViewMngrBase::Instance().GetViewNames(views);
    crackViews = 0;
    for (const KTools::String& v : views) crackViews += v == "(crack)" ? 1 : 0;
    EXPECT_EQ(crackViews, 1);
    EXPECT_TRUE(ItemEnabled("File", "Turn Cracks On/Off..."));
    EXPECT_GT(GroupItems(*viewer->display, "crack_1"), 0);
}

TEST_F(LumaraWindowTest, DamagedDatabaseIsShownAndAddsNoCrack)
{
    const std::string good = PennyWithCube("good.fdb");
    const std::string text = PennyText();
    // Cut inside the growth history: every section before it reads, the history does not.
    const std::size_t at = text.find("\nCRACK_GROWTH_DATA\n");
    ASSERT_NE(at, std::string::npos);
    const std::string bad = Write("cut.fdb", text.substr(0, at + 60));
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({bad.c_str(), good.c_str()});
    prompter.Answer(FX::MBOX_CLICKED_OK);
    Run("CmdCrackFile");
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].kind, MessageKind::Error);
    EXPECT_EQ(prompter.asked[1].title, "File Read Error");
    // The reader's reason follows, naming the file.
    EXPECT_EQ(prompter.asked[1].text.rfind("Error reading file (" + bad + ")\n" + bad, 0), 0u) << prompter.asked[1].text;
    // The good one still loads, alone.
    ASSERT_EQ(viewer->cracks.Count(), 1);
    EXPECT_STREQ(viewer->cracks[0].name.CStr(), "good");
    ASSERT_EQ(viewer->crackFiles.Count(), 1);
    EXPECT_STREQ(viewer->crackFiles[0].CStr(), good.c_str());
    EXPECT_EQ(viewer->mainWindow->StatusDepth(), 0);  // the status text was put back

    // The bad one alone: the box again, nothing added, and the viewer goes on.
    prompter.AnswerFiles({bad.c_str()});
    prompter.Answer(FX::MBOX_CLICKED_OK);
    Run("CmdCrackFile");
    EXPECT_EQ(viewer->cracks.Count(), 1);
    EXPECT_EQ(prompter.asked.back().title, "File Read Error");
    Run("CmdPlotSolid");
    EXPECT_EQ(viewer->plotQuantity, 0);
}

// Random bytes, an empty file and a database cut inside its growth parameters, each alone: a
// box with the reader's reason (the file, and the line where the reader knows it); no crack.
TEST_F(LumaraWindowTest, GarbageAndCutDatabasesAreShownWithTheReadersReason)
{
    const std::string cube = Write("cube.inp", CubeInp());
    viewer->LoadBoundaryModel(4, cube.c_str());
    std::string noise;
    for (int i = 0; i < 4000; ++i) noise += static_cast<char>((i * 7919 + 13) % 251 + 1);
    const std::string text = PennyText();
    const std::size_t params = text.find("\nGROWTH_PARAMS\n");
    ASSERT_NE(params, std::string::npos);
    struct Case {
        std::string name, bytes, reason;
    };
    const Case cases[] = {
        {"noise.fdb", "GARBAGE" + noise, ", line 1: not a KELVANE database"},
        {"empty.fdb", "", ": the file is empty"},
        {"cut.fdb", text.substr(0, params + 40), "section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, c.bytes);
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFiles({path.c_str()});
        prompter.Answer(FX::MBOX_CLICKED_OK);
        Run("CmdCrackFile");
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[1].kind, MessageKind::Error);
        EXPECT_EQ(prompter.asked[1].title, "File Read Error");
        const std::string& shown = prompter.asked[1].text;
        EXPECT_EQ(shown.rfind("Error reading file (" + path + ")\n" + path, 0), 0u) << shown;
        EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
        EXPECT_EQ(viewer->cracks.Count(), 0);
        EXPECT_EQ(viewer->mainWindow->StatusDepth(), 0);
    }
    EXPECT_FALSE(ItemEnabled("Damage", "Find Most Damaging"));
}

// The viewer's own box for a database that is no database, not a scripted answer: up while the
// load waits on it, captured (viewer_garbage_fdb.png in the test's folder), holding the file and
// the reader's reason, closed by its OK as the user would.
TEST_F(LumaraWindowTest, TheRealBoxForAGarbageDatabaseHoldsTheReadersReason)
{
    const std::string cube = Write("cube.inp", CubeInp());
    viewer->LoadBoundaryModel(4, cube.c_str());
    const std::string path = Write("roads.fdb", "\x7f\x45LF binary bytes\n\x01\x02\x03\n");
    std::string text;
    int ink = 0;
    KelTest::TimedAction answer([&] {
        FX::FXWindow* box = app->getModalWindow();
        ASSERT_NE(box, nullptr);
        auto* label = static_cast<FX::FXLabel*>(KelTest::FindWindow(box, [](FX::FXWindow* w) {
            return w->getMetaClass() == FXMETACLASS(FX::FXLabel) && !static_cast<FX::FXLabel*>(w)->getText().empty();
        }));
        if (label != nullptr) text = label->getText().text();
        RunIdle();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, box->getWidth(), box->getHeight());
        Capture(image, box);
        ink = DarkPixels(image, box, box);
        Keep(image, "viewer_garbage_fdb.png");
        auto* ok = KelTest::FindButtonNamed<FX::FXButton>(box, "OK");
        ASSERT_NE(ok, nullptr);
        box->handle(ok, FXSEL(FX::SEL_COMMAND, KELMessageBox::ID_CLICKED_OK), nullptr);
    });
    app->addTimeout(&answer, KelTest::TimedAction::ID_RUN, 300);
    viewer->LoadCrackFiles({path.c_str()});
    EXPECT_TRUE(answer.ran);
    EXPECT_EQ(text.rfind("Error reading file (" + path + ")\n" + path + ", line 1: not a KELVANE database", 0), 0u)
        << text;
    EXPECT_GT(ink, 0);
    EXPECT_EQ(viewer->cracks.Count(), 0);
}

TEST_F(LumaraWindowTest, AnErrorEndsTheCommandNotTheViewer)
{
    // A command whose work throws the library's exception while it reads a file, and one that
    // throws it without a file.
    Lumara::Parts().exportImage = [](Lumara& v) {
        v.fileInWork = "/data/plan.fdb";
        throw KTools::ExceptBase(3, "bad line");
    };
    Lumara::Parts().exportAll = [](Lumara&) { throw KTools::ExceptBase(4, "no pairs"); };
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(FX::MBOX_CLICKED_OK);
    prompter.Answer(FX::MBOX_CLICKED_OK);
    EXPECT_NO_THROW(Run("CmdExportImage"));
    EXPECT_NO_THROW(Run("CmdExportAll"));
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "File Read Error");
    EXPECT_EQ(prompter.asked[0].text, "Error reading file (/data/plan.fdb)");
    EXPECT_EQ(prompter.asked[1].title, "Error");
    EXPECT_EQ(prompter.asked[1].text, "no pairs");
    EXPECT_TRUE(viewer->fileInWork.IsEmpty());
}

TEST_F(LumaraWindowTest, DamageMenuTurnsOverAndBackOnTheNextLoad)
{
    const std::string fdb = PennyWithCube();
    Lumara::Parts().findDamaging = [](Lumara& v) { v.damagingFound = true; };
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({fdb.c_str()});
    Run("CmdCrackFile");
    viewer->plotQuantity = 12;  // HCF/Threshold on screen
    Run("CmdFindDamaging");
    EXPECT_FALSE(ItemEnabled("Damage", "Find Most Damaging"));
    for (const char* label : {"Most Damaging LCF Pair", "Most Damaging HCF Pair", "LCF/Threshold", "HCF/Threshold"})
        EXPECT_TRUE(ItemEnabled("Damage", label)) << label;
    EXPECT_EQ(viewer->mainWindow->StatusDepth(), 0);

    prompter.AnswerFiles({fdb.c_str()});
    Run("CmdCrackFile");
    EXPECT_TRUE(ItemEnabled("Damage", "Find Most Damaging"));
    for (const char* label : {"Most Damaging LCF Pair", "Most Damaging HCF Pair", "LCF/Threshold", "HCF/Threshold"})
        EXPECT_FALSE(ItemEnabled("Damage", label)) << label;
    EXPECT_EQ(viewer->plotQuantity, 0);  // the threshold plot became the solid one
}

TEST_F(LumaraWindowTest, CloseReturnsToEmptyTwice)
{
    const std::string fdb = PennyWithCube();
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({fdb.c_str()});
    Run("CmdCrackFile");
    Run("CmdPlotStepNum");
    EXPECT_EQ(viewer->plotQuantity, 8);
    KTools::List<KTools::String> views;
    ViewMngrBase::Instance().GetViewNames(views);
    EXPECT_EQ(views.Count(), 2);  // the reset view and "(crack)"
    Run("CmdClose");
    ViewMngrBase::Instance().GetViewNames(views);
    EXPECT_EQ(views.Count(), 1);  // back to the reset view alone
    EXPECT_EQ(viewer->cracks.Count(), 0);
    EXPECT_EQ(viewer->crackFiles.Count(), 0);
    EXPECT_FALSE(viewer->display);
    EXPECT_FALSE(viewer->boundaryModel);
    EXPECT_FALSE(viewer->boundarySurface);
    EXPECT_EQ(viewer->plotQuantity, 0);
    EXPECT_FALSE(ItemEnabled("Plot", "Solid crack surface"));
    EXPECT_EQ(viewer->commands.Count(), 28);
    Run("CmdClose");
    EXPECT_EQ(viewer->cracks.Count(), 0);
    EXPECT_TRUE(viewer->plotOptions.crack_fronts);  // the options stay
    RunIdle();  // the window draws on without the display

    // After a close the boundary model is looked for again.
    prompter.AnswerFiles({fdb.c_str()});
    Run("CmdCrackFile");
    ASSERT_TRUE(viewer->boundarySurface);
    EXPECT_EQ(viewer->boundarySurface->Faces().Count(), 24);
}

// After Close the side panel works as at a start without a crack: the window's own empty
// display is current again, every button opens its window and the canvas draws its axes
// (captured as lumara_after_close.png).
TEST_F(LumaraWindowTest, AfterCloseEverySidePanelButtonOpensItsWindow)
{
    KELMainWindow* main = viewer->mainWindow;
    auto pressAll = [&](const char* when) {
        KelTest::ScriptedPrompter answers;
        for (const KelTest::SidePanelOutcome& o : KelTest::PressSidePanelButtons(
                 *main->SidePanel(), *main->Canvas(), answers, [this](std::function<bool()> done) { return PumpUntil(done); }))
            EXPECT_TRUE(o.opened) << when << ": " << o.button;
    };
    pressAll("at the start");
    const std::string fdb = PennyWithCube();
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFiles({fdb.c_str()});
        Run("CmdCrackFile");
    }
    ASSERT_EQ(viewer->cracks.Count(), 1);
    EXPECT_NE(main->CurrentDisplay(), main->MainDisplay());
    Run("CmdClose");
    EXPECT_EQ(main->CurrentDisplay(), main->MainDisplay());
    EXPECT_EQ(main->SidePanel()->GetDisplay(), main->MainDisplay());
    EXPECT_TRUE(main->MainDisplay()->GetShowAxes());
    pressAll("after Close");
    const KELView::Color bg = DisplayObject::BackgroundColor();
    const FX::FXColor background = FXRGB(int(bg.r * 255.0f + 0.5f), int(bg.g * 255.0f + 0.5f), int(bg.b * 255.0f + 0.5f));
    KELCanvas* canvas = main->Canvas();
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, canvas->getWidth(), canvas->getHeight());
    EXPECT_TRUE(WaitFor(
        [&] {
            main->MainDisplay()->Render();
            Capture(image, canvas);
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixel(x, y) != background) return true;
            return false;
        },
        "the axes drawn in the empty view"));
    Keep(image, "lumara_after_close.png");
}

TEST_F(LumaraWindowTest, MeshFileByItsExtension)
{
    const std::string upper = Write("part.CDB", "");
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(upper.c_str());
    prompter.Answer(FX::MBOX_CLICKED_OK);
    Run("CmdMeshFile");
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "File Open Error");
    EXPECT_EQ(prompter.asked[1].text, "Unrecognized file type (.CDB)");
    EXPECT_FALSE(viewer->boundaryModel);

    const std::string cube = Write("cube.inp", CubeInp());
    prompter.AnswerFile(cube.c_str());
    Run("CmdMeshFile");
    ASSERT_TRUE(viewer->boundarySurface);
    EXPECT_EQ(viewer->boundarySurface->Edges().Count(), 48);
    EXPECT_EQ(GroupItems(*viewer->display, "bwframe"), 48);

    // A deck that breaks its reader leaves an empty model, shown as a read error.
    const std::string broken = Write("broken.inp", "*NODE\n1, 0., 0., 0.\n*ELEMENT, TYPE=C3D8\n1, 1, 2\n");
    prompter.AnswerFile(broken.c_str());
    prompter.Answer(FX::MBOX_CLICKED_OK);
    Run("CmdMeshFile");
    EXPECT_EQ(prompter.asked.back().title, "File Read Error");
    ASSERT_TRUE(viewer->boundarySurface);
    EXPECT_EQ(viewer->boundarySurface->Faces().Count(), 0);
}

TEST_F(LumaraWindowTest, OptionsDialogCopiesBackOnlyOnAccept)
{
    const std::string fdb = PennyWithCube();
    // The open dialog's plot page turns "nice values" on, as a click on it would.
    int built = 0;
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&built](FX::FXDialogBox& d) {
        auto* dialog = dynamic_cast<KELDialogBox*>(&d);
        auto* page = dialog != nullptr ? dynamic_cast<Viewer::PlotOptionsPanel*>(dialog->Page()) : nullptr;
        if (page == nullptr) return;
        ++built;
        Viewer::PlotDisplayOptions edited;
        page->GetValues(edited);
        edited.nice_values = true;
        page->SetValues(edited);
    };
    prompter.AnswerFiles({fdb.c_str()});
    Run("CmdCrackFile");
    Run("CmdPlotStepNum");
    ASSERT_FALSE(viewer->plotOptions.nice_values);
    prompter.Answer(0);  // Cancel
    Run("CmdPlotOptions");
    EXPECT_FALSE(viewer->plotOptions.nice_values);
    prompter.Answer(1);  // Accept
    Run("CmdPlotOptions");
    EXPECT_TRUE(viewer->plotOptions.nice_values);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(prompter.asked.back().title, "Plot Display Options");
    EXPECT_EQ(viewer->plotQuantity, 8);  // redrawn with the quantity on screen
    // Each option command opens its own page.
    prompter.Answer(0);
    Run("CmdThresholds");
    EXPECT_EQ(prompter.asked.back().title, "Contour Threhodld Options");
    prompter.Answer(0);
    Run("CmdBoundaryOptions");
    EXPECT_EQ(prompter.asked.back().title, "Boundary Display Options");
    prompter.Answer(0);
    Run("CmdAssessmentOptions");
    EXPECT_EQ(prompter.asked.back().title, "Assesment Options");
}

TEST_F(LumaraWindowTest, QuitSavesTheSettingsAndTheToolkitSection)
{
    const std::string ini = home + "/lumara.ini";
    ASSERT_FALSE(std::filesystem::exists(ini));
    app->reg().writeStringEntry("SETTINGS", "basecolor", "#101010");
    Run("CmdQuit");
    ASSERT_TRUE(std::filesystem::exists(ini));
    KTools::Settings reread;
    ASSERT_TRUE(reread.ReadFile(ini.c_str()));
    EXPECT_STREQ(reread.ReadString("SETTINGS", "basecolor", "").CStr(), "#101010");
}

TEST_F(LumaraWindowTest, WorkingDirectoryThatCannotBeEntered)
{
    const std::filesystem::path before = std::filesystem::current_path();
    EXPECT_TRUE(viewer->SetWorkingDirectory(dir.c_str()));
    EXPECT_STREQ(viewer->workingDirectory.CStr(), dir.c_str());
    EXPECT_FALSE(viewer->SetWorkingDirectory((dir + "/none").c_str()));
    EXPECT_STREQ(viewer->workingDirectory.CStr(), dir.c_str());
    EXPECT_STREQ(KTools::Settings::Instance().ReadString("SETTINGS", "directory", "").CStr(), dir.c_str());
    std::filesystem::current_path(before);
}

namespace {

// Answers every box with OK and every file dialog with the next queued paths; counts the boxes.
class AnsweringPrompter : public UiPrompter {
public:
    AnsweringPrompter() : before_(UiPrompter::Install(this)) {}
    ~AnsweringPrompter() override { UiPrompter::Install(before_); }
    FX::FXuint Message(MessageKind, FX::FXWindow*, const KTools::String& title, const FX::FXString& text,
                       FX::FXuint = 0) override
    {
        titles.push_back(title.CStr());
        texts.push_back(text.text());
        return FX::MBOX_CLICKED_OK;
    }
    FX::FXuint RunModal(FX::FXDialogBox&) override { return 0; }
    bool OpenFile(FX::FXWindow*, const FileQuestion&, KTools::String&) override { return false; }
    bool OpenFiles(FX::FXWindow*, const FileQuestion&, KTools::List<KTools::String>& paths) override
    {
        paths = next;
        return paths.Count() > 0;
    }
    bool SaveFile(FX::FXWindow*, const FileQuestion&, KTools::String&) override { return false; }

    KTools::List<KTools::String> next;
    std::vector<std::string> titles, texts;

private:
    UiPrompter* before_;
};

}  // namespace

// Seeded mutations and cuts of a core database through the command: each adds its one crack or
// shows "File Read Error" with its name and adds none; the viewer goes on (and ASan stays quiet).
TEST_F(LumaraWindowTest, DamagedDatabasesThroughTheCommand)
{
    const std::string cube = Write("cube.inp", CubeInp());
    viewer->LoadBoundaryModel(4, cube.c_str());  // no mesh question for the damaged ones
    const std::string text = PennyText();
    std::vector<KelTest::Mutation> cases = KelTest::Mutations(text, 12, 157);
    const std::vector<KelTest::Mutation> cuts = KelTest::Cuts(text);
    for (std::size_t i = 0; i < cuts.size(); i += 3) cases.push_back(cuts[i]);
    AnsweringPrompter prompter;
    int loaded = 0, refused = 0;
    for (const KelTest::Mutation& m : cases) {
        const std::string path = Write("m.fdb", m.text);
        const int cracksBefore = viewer->cracks.Count();
        const std::size_t boxesBefore = prompter.titles.size();
        prompter.next = {path.c_str()};
        ASSERT_NO_THROW(Run("CmdCrackFile")) << m.what;
        const int added = viewer->cracks.Count() - cracksBefore;
        const std::size_t boxes = prompter.titles.size() - boxesBefore;
        if (added == 1) {
            EXPECT_EQ(boxes, 0u) << m.what;
            EXPECT_GT(viewer->cracks[-1].frontPts.Count(), 0) << m.what;
            ++loaded;
        } else {
            EXPECT_EQ(added, 0) << m.what;
            ++refused;
            // Never silent: one box, the reader's reason naming the file, or the note that
            // the file holds no growth data.
            ASSERT_EQ(boxes, 1u) << m.what;
            if (prompter.titles.back() == "File Read Error") {
                EXPECT_EQ(prompter.texts.back().rfind("Error reading file (" + path + ")\n" + path, 0), 0u) << m.what;
            } else {
                EXPECT_EQ(prompter.titles.back(), "No Crack Growth Data") << m.what;
                EXPECT_NE(prompter.texts.back().find(path), std::string::npos) << m.what;
            }
        }
        EXPECT_EQ(viewer->crackFiles.Count(), viewer->cracks.Count());
        EXPECT_EQ(viewer->mainWindow->StatusDepth(), 0) << m.what;
    }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
    RunIdle();  // and the window still draws
}

// What one crack's group holds for each switch, against the penny database's own counts: 38
// points on the first front (its "FrtPts: 38"), two steps so only the first front is drawn.
TEST_F(LumaraWindowTest, PlotGroupsBySwitchesAndQuantity)
{
    const std::string fdb = PennyWithCube();
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({fdb.c_str()});
    Run("CmdCrackFile");
    ASSERT_EQ(viewer->cracks.Count(), 1);
    const Viewer::CrackPost& crack = viewer->cracks[0];
    ASSERT_EQ(crack.frontPts.Count(), 2);
    ASSERT_EQ(crack.frontPts[0].Count(), 38);

    // The view panel's front switch starts as the plot option (on by default) and drives it.
    EXPECT_TRUE(viewer->plotOptions.crack_fronts);
    EXPECT_TRUE(viewer->mainWindow->SidePanel()->showFronts.value);
    // A contour quantity: the contour bands and both fronts of the history, the database's 38
    // and 40 points making 37 + 39 segments.
    viewer->Plot(8);
    const int withFronts = GroupItems(*viewer->display, "crack_0");
    viewer->Plot(13);  // the pair plots never draw fronts
    const int pairsWithFronts = GroupItems(*viewer->display, "crack_0");
    viewer->SetFrontsOn(false, true);
    EXPECT_EQ(viewer->plotQuantity, 13);
    EXPECT_EQ(GroupItems(*viewer->display, "crack_0"), pairsWithFronts);
    viewer->Plot(8);
    const int contoursOnly = GroupItems(*viewer->display, "crack_0");
    EXPECT_GT(contoursOnly, 0);
    ASSERT_EQ(crack.frontPts[1].Count(), 40);
    EXPECT_EQ(withFronts - contoursOnly, 37 + 39);

    // The initial surface is a disc: its distinct edges are V + F - 1 (Euler, one boundary).
    // The view panel's mesh switch turns it on.
    KELViewOptPanel* panel = viewer->mainWindow->SidePanel();
    ViewCameraSet view = *panel->GetViewRecord();
    view.showMesh = true;
    view.showFronts = false;  // as switched off above, not through the panel
    panel->ApplyView(view);
    EXPECT_TRUE(viewer->plotOptions.crack_mesh);
    const int withMesh = GroupItems(*viewer->display, "crack_0");
    EXPECT_EQ(withMesh - contoursOnly, crack.nodes.Count() + crack.faces.Count() - 1);
    viewer->SetMeshOn(true, true);
    EXPECT_EQ(GroupItems(*viewer->display, "crack_0"), withMesh);

    // A hidden crack keeps an empty group.
    viewer->cracks[0].on = false;
    viewer->Plot(0);
    EXPECT_EQ(GroupItems(*viewer->display, "crack_0"), 0);
}

// A database naming no model: the viewer asks for a boundary mesh, and "No Uncracked Mesh
// Available" (or Cancel) leaves it without one; the crack is shown all the same, and the next
// load asks again.
TEST_F(LumaraWindowTest, NoBoundaryMeshStillShowsTheCrack)
{
    const std::string fdb = Write("alone.fdb", PennyText());  // ORIG_MODEL_NAME is blank
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({fdb.c_str()});
    prompter.CancelFile();
    Run("CmdCrackFile");
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "Locate a boundary mesh file");
    EXPECT_EQ(std::string(prompter.asked[1].question.extraButton.CStr()), "No Uncracked Mesh Available");
    // Its header names no model, so no type either: every mesh type is offered.
    for (const char* ext : {"*.cdb", "*.inp", "*.bdf", "*.dat", "*.nas"})
        EXPECT_NE(prompter.asked[1].text.find(ext), std::string::npos) << prompter.asked[1].text;
    EXPECT_FALSE(viewer->boundaryModel);
    ASSERT_EQ(viewer->cracks.Count(), 1);
    ASSERT_TRUE(viewer->display);
    EXPECT_EQ(viewer->mainWindow->CurrentDisplay(), viewer->display.get());
    EXPECT_GT(GroupItems(*viewer->display, "crack_0"), 0);
    Screenshot("/tmp/lumara_screens/lumara_crack_without_boundary.png");

    prompter.AnswerFiles({fdb.c_str()});
    prompter.CancelFile();
    Run("CmdCrackFile");
    EXPECT_EQ(viewer->cracks.Count(), 2);
}

// A model path written on the other platform that no longer exists: its file name is found
// beside the database and read as the boundary (the type the database names, ABAQUS).
TEST_F(LumaraWindowTest, MovedModelIsReadFromBesideTheDatabase)
{
    Write("cube.inp", CubeInp());
    const std::string fdb = Write("moved.fdb", PennyNaming("D:\\old\\cube.inp"));
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({fdb.c_str()});
    Run("CmdCrackFile");
    EXPECT_EQ(prompter.asked.size(), 1u);  // no mesh question
    ASSERT_TRUE(viewer->boundarySurface);
    EXPECT_EQ(viewer->boundarySurface->Faces().Count(), 24);
    EXPECT_EQ(viewer->cracks.Count(), 1);
}

// Three databases, the second without GROWTH_PARAMS: it is passed over without a box, and the
// first and third become cracks 0 and 1 with their groups.
TEST_F(LumaraWindowTest, DatabaseWithoutGrowthDataIsPassedOver)
{
    const std::string a = PennyWithCube("a.fdb");
    std::string bare = PennyNaming(dir + "/cube.inp");
    bare.replace(bare.find("\nGROWTH_PARAMS\n"), 15, "\nNOT_GROWTH_PARAMS\n");
    const std::string b = Write("b.fdb", bare);
    const std::string c = Write("c.fdb", PennyNaming(dir + "/cube.inp"));
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({a.c_str(), b.c_str(), c.c_str()});
    Run("CmdCrackFile");
    EXPECT_EQ(prompter.asked.size(), 1u);
    ASSERT_EQ(viewer->cracks.Count(), 2);
    EXPECT_STREQ(viewer->cracks[0].name.CStr(), "a");
    EXPECT_STREQ(viewer->cracks[1].name.CStr(), "c");
    ASSERT_EQ(viewer->crackFiles.Count(), 2);
    EXPECT_STREQ(viewer->crackFiles[1].CStr(), c.c_str());
    EXPECT_GT(GroupItems(*viewer->display, "crack_0"), 0);
    EXPECT_GT(GroupItems(*viewer->display, "crack_1"), 0);
    EXPECT_EQ(GroupItems(*viewer->display, "crack_2"), -1);
    // Several databases: no crack view is kept.
    KTools::List<KTools::String> views;
    ViewMngrBase::Instance().GetViewNames(views);
    for (const KTools::String& v : views) EXPECT_FALSE(v == "(crack)");

    // Alone, it ends the command: nothing is added or shown, and a box says why.
    prompter.AnswerFiles({b.c_str()});
    prompter.Answer(FX::MBOX_CLICKED_OK);
    Run("CmdCrackFile");
    EXPECT_EQ(viewer->cracks.Count(), 2);
    EXPECT_EQ(viewer->mainWindow->StatusDepth(), 0);
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[2].kind, MessageKind::Information);
    EXPECT_EQ(prompter.asked[2].title, "No Crack Growth Data");
    EXPECT_NE(prompter.asked[2].text.find(b), std::string::npos) << prompter.asked[2].text;
}

// ---------------------------------------------------------------------------------------------
// The whole viewer at work: plots with their legends, the callouts and the image exports, run
// through the registry on databases the core wrote, the pictures read back by ImageMagick.

namespace {

const std::string kScreens = "/tmp/lumwire_screens";

// A flat crack: straight fronts of length 4 at y = 0, 1, 2 (x from x0 to x0 + 4) with the given
// flight counts, in the core's penny database.
std::string FlatCrack(const std::string& dir, const std::string& name, std::initializer_list<long> flights,
                      double x0 = 0.0)
{
    CrackGrowth growth;
    double y = 0.0;
    for (long n : flights) {
        growth.steps.Append(KelTest::StraightFrontStep(5, x0, 1.0, y, n));
        y += 1.0;
    }
    const std::string path = dir + "/" + name;
    KelTest::WriteFile(path, KelTest::PennyWithHistory(growth));
    return path;
}

bool IsGrey(unsigned rgb) { return (rgb >> 16 & 0xff) == (rgb >> 8 & 0xff) && (rgb >> 8 & 0xff) == (rgb & 0xff); }

unsigned RgbOf(FX::FXColor c) { return FXREDVAL(c) << 16 | FXGREENVAL(c) << 8 | FXBLUEVAL(c); }

}  // namespace

// Crack A of missions 0, 1000, 3000 with the lower threshold at 2000: in the flights plot the
// strip y 0..1 is grey, and so is y 1..1.5, while above y = 1.5 the crack has its band colours.
// The picture holds the view, the contour legend where it floats, and those colours at the
// pixels the display's camera puts the crack's points on.
TEST_F(LumaraWindowTest, ThresholdedFlightPlotWithItsLegendInTheExportedImage)
{
    const std::string a = FlatCrack(dir, "a.fdb", {0, 1000, 3000});
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({a.c_str()});
    prompter.CancelFile();  // no uncracked mesh
    Run("CmdCrackFile");
    ASSERT_EQ(viewer->cracks.Count(), 1);
    viewer->thresholds.useLower = true;
    viewer->thresholds.lower = 2000.0;
    Run("CmdPlotNumPasses");
    EXPECT_EQ(viewer->plotQuantity, 7);
    EXPECT_TRUE(WaitFor([&] { return viewer->legends && viewer->legends->contourLegend != nullptr; }, "the contour legend"));
    WaitLaidOut(window);

    ASSERT_TRUE(viewer->legends);
    Viewer::ConValues* legend = viewer->legends->contourLegend;
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->shown());
    // The levels by hand: from the lower threshold 2000 to the top of the range, 3000.
    ASSERT_GE(legend->values.Count(), 2);
    EXPECT_EQ(legend->values[0], 2000.0);
    EXPECT_NEAR(legend->values[-1], 3000.0, 1e-9);
    std::filesystem::create_directories(kScreens);
    Screenshot(kScreens + "/lumara_flight_plot_with_legend.png");

    KelTest::DecodedImage image;
    ASSERT_TRUE(ExportImage(prompter, dir + "/view.png", image));
    KELCanvas* canvas = viewer->mainWindow->Canvas();
    EXPECT_EQ(image.width, canvas->getWidth());
    EXPECT_EQ(image.height, canvas->getHeight());

    // The legend: its black border from its place over the canvas, white inside, and its top
    // colour box in the colour of the highest band.
    const int lx = legend->getX() - canvas->getX();
    const int ly = legend->getY() - canvas->getY();
    ASSERT_GE(lx, 0);
    ASSERT_GE(ly, 0);
    EXPECT_EQ(image.At(lx, ly), 0x000000u);
    EXPECT_EQ(image.At(lx + legend->layout.width - 1, ly + legend->layout.height - 1), 0x000000u);
    EXPECT_EQ(image.At(lx + 1, ly + 1), 0xffffffu);
    const int boxX = lx + legend->layout.columnX + legend->metrics.boxWidth / 2;
    const int boxY = ly + legend->layout.columnTop + legend->metrics.boxHeight / 2;
    EXPECT_EQ(image.At(boxX, boxY), RgbOf(legend->colours[-1]));

    // The crack's own pixels, away from the front lines at y = 0, 1 and 2.
    auto pixelOf = [&](double x, double y) {
        int px = 0, py = 0;
        viewer->display->ProjectToScreen(KTools::Vec3D(x, y, 0.0), px, py);
        EXPECT_TRUE(px >= 0 && px < image.width && py >= 0 && py < image.height) << px << ", " << py;
        return image.At(std::clamp(px, 0, image.width - 1), std::clamp(py, 0, image.height - 1));
    };
    EXPECT_TRUE(IsGrey(pixelOf(2.0, 0.5)));
    EXPECT_TRUE(IsGrey(pixelOf(0.6, 1.25)));
    EXPECT_TRUE(IsGrey(pixelOf(3.4, 1.4)));
    // Above y = 1.5 the default scale runs from red at the threshold (2000) to blue at the top
    // (3000): y = 1.6 holds 2200, y = 1.9 holds 2800 (linear between the fronts).
    for (double x : {0.6, 2.0, 3.4}) {
        const unsigned low = pixelOf(x, 1.6), high = pixelOf(x, 1.9);
        EXPECT_GT(low >> 16 & 0xff, low & 0xff) << std::hex << low;
        EXPECT_GT(high & 0xff, high >> 16 & 0xff) << std::hex << high;
    }

    // The same view as "a.JPEG": JPEG data, of the same size.
    const std::string jpeg = dir + "/a.JPEG";
    KelTest::DecodedImage decoded;
    ASSERT_TRUE(ExportImage(prompter, jpeg, decoded));
    EXPECT_EQ(KelTest::FileHead(jpeg, 3), (std::vector<unsigned char>{0xff, 0xd8, 0xff}));
    EXPECT_EQ(decoded.width, image.width);
    EXPECT_EQ(decoded.height, image.height);
}

// The callouts made, hidden and shown through their command; an exported picture holds a shown
// label where it floats, with its black border.
TEST_F(LumaraWindowTest, CalloutsOnScreenAndInTheExportedImage)
{
    const std::string fdb = PennyWithCube();
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({fdb.c_str()});
    Run("CmdCrackFile");
    Run("CmdCallouts");
    ASSERT_TRUE(viewer->callouts);
    ASSERT_EQ(viewer->callouts->labels.Count(), 1);
    EXPECT_TRUE(viewer->calloutsCreated);
    EXPECT_TRUE(viewer->calloutsShown);
    Viewer::CrackName* label = viewer->callouts->labels[0];
    EXPECT_TRUE(label->shown());
    std::filesystem::create_directories(kScreens);
    Screenshot(kScreens + "/lumara_callout.png");

    KelTest::DecodedImage image;
    ASSERT_TRUE(ExportImage(prompter, dir + "/callout.png", image));
    KELCanvas* canvas = viewer->mainWindow->Canvas();
    const int x = label->getX() - canvas->getX();
    const int y = label->getY() - canvas->getY();
    ASSERT_TRUE(x >= 0 && y >= 0 && x + label->getWidth() <= image.width) << x << ", " << y;
    EXPECT_EQ(image.At(x, y), 0x000000u);
    EXPECT_EQ(image.At(x + label->getWidth() - 1, y + label->getHeight() - 1), 0x000000u);
    EXPECT_EQ(image.At(x + 1, y + 1), 0xffffffu);

    // Hidden: gone from the screen and from the next picture; a second database loaded while
    // they exist gets its own label, hidden as the others are.
    Run("CmdCallouts");
    EXPECT_FALSE(viewer->calloutsShown);
    EXPECT_FALSE(label->shown());
    prompter.AnswerFiles({fdb.c_str()});
    Run("CmdCrackFile");
    ASSERT_EQ(viewer->callouts->labels.Count(), 2);
    EXPECT_FALSE(viewer->callouts->labels[1]->shown());
    ASSERT_TRUE(ExportImage(prompter, dir + "/hidden.png", image));
    EXPECT_NE(image.At(x, y), 0x000000u);
    Run("CmdCallouts");
    EXPECT_TRUE(viewer->callouts->labels[0]->shown());
    EXPECT_TRUE(viewer->callouts->labels[1]->shown());
    // Close forgets them.
    Run("CmdClose");
    EXPECT_FALSE(viewer->callouts);
    EXPECT_FALSE(viewer->calloutsCreated);
}

// Export All through its command: the nine names built from the chosen one, and not the chosen
// one itself; where no file can be made, one box.
TEST_F(LumaraWindowTest, ExportAllWritesTheNinePlots)
{
    const std::string fdb = PennyWithCube();
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({fdb.c_str()});
    Run("CmdCrackFile");
    Run("CmdPlotStepNum");
    viewer->exportSettleMilliseconds = 0;
    const std::string folder = dir + "/D";
    std::filesystem::create_directories(folder);
    prompter.AnswerFile((folder + "/p.png").c_str());
    Run("CmdExportAll");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    const std::set<std::string> expected{"p_maxK.png",      "p_percentHCF.png",   "p_flights.png",
                                         "p_step.png",      "p_rate.png",         "p_damageLCF.png",
                                         "p_damageHCF.png", "p_LCFthreshold.png", "p_HCFthreshold.png"};
    EXPECT_EQ(names, expected);
    for (const std::string& name : expected) {
        KelTest::DecodedImage image;
        ASSERT_TRUE(KelTest::DecodeImageFile(folder + "/" + name, image)) << name;
        EXPECT_EQ(image.width, viewer->mainWindow->Canvas()->getWidth()) << name;
    }
    // Kept to look at: the HCF plots of this constant-amplitude case say "no data".
    for (const char* name : {"p_percentHCF.png", "p_HCFthreshold.png"})
        std::filesystem::copy_file(folder + "/" + name, name, std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(viewer->damagingFound);         // the pairs were searched first
    EXPECT_EQ(viewer->plotQuantity, 8);         // the plot on screen comes back
    EXPECT_EQ(viewer->mainWindow->StatusDepth(), 0);

    // A plain file where the folder should be (a read-only folder would not stop the superuser).
    const std::string blocked = dir + "/E";
    KelTest::WriteFile(blocked, "not a folder");
    prompter.AnswerFile((blocked + "/p.png").c_str());
    prompter.Answer(FX::MBOX_CLICKED_OK);
    const std::size_t before = prompter.asked.size();
    Run("CmdExportAll");
    ASSERT_EQ(prompter.asked.size(), before + 2);  // the file dialog and one box
    EXPECT_EQ(prompter.asked.back().title, "File Save Error");
}

// Preferences through its command: Cancel writes no settings file, Accept saves one.
TEST_F(LumaraWindowTest, PreferencesSavesOnlyOnAccept)
{
    const std::string ini = home + "/lumara.ini";
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(0);
    Run("CmdPreferences");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Preferences");
    EXPECT_FALSE(std::filesystem::exists(ini));
    app->reg().writeStringEntry("SETTINGS", "basecolor", "#101010");
    prompter.Answer(1);
    Run("CmdPreferences");
    ASSERT_TRUE(std::filesystem::exists(ini));
    KTools::Settings reread;
    ASSERT_TRUE(reread.ReadFile(ini.c_str()));
    EXPECT_FALSE(reread.ReadString("SETTINGS", "basecolor", "").IsEmpty());
}

// "Turn Cracks On/Off..." through its command: the first of two cracks turned off in the pop-up
// loses its drawing and its name label; the other keeps both.
TEST_F(LumaraWindowTest, CracksOnOffHidesACrackAndItsLabel)
{
    const std::string fdb = PennyWithCube();
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({fdb.c_str(), fdb.c_str()});
    Run("CmdCrackFile");
    ASSERT_EQ(viewer->cracks.Count(), 2);
    Run("CmdCallouts");
    ASSERT_EQ(viewer->callouts->labels.Count(), 2);
    prompter.fill = [this](FX::FXDialogBox& popup) {
        Show(&popup);
        auto* list = dynamic_cast<KELScrollToggleList*>(
            KelTest::FindWindow(&popup, [](FX::FXWindow* w) { return dynamic_cast<KELScrollToggleList*>(w) != nullptr; }));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->getNumItems(), 2);
        // A press and release over the first item turns it over.
        for (int y = 1; y < list->getHeight(); y += 2) {
            if (list->getItemAt(4, y) != 0) continue;
            for (FX::FXuint type : {FX::SEL_LEFTBUTTONPRESS, FX::SEL_LEFTBUTTONRELEASE}) {
                FX::FXEvent ev;
                ev.type = type;
                ev.win_x = ev.root_x = 4;
                ev.win_y = ev.root_y = y;
                ev.code = FX::LEFTBUTTON;
                list->handle(list, FXSEL(type, 0), &ev);
            }
            break;
        }
    };
    prompter.Answer(0);
    Run("CmdOnOff");
    ASSERT_EQ(prompter.asked.back().title, "Crack List");
    EXPECT_FALSE(viewer->cracks[0].on);
    EXPECT_TRUE(viewer->cracks[1].on);
    EXPECT_EQ(GroupItems(*viewer->display, "crack_0"), 0);
    EXPECT_GT(GroupItems(*viewer->display, "crack_1"), 0);
    EXPECT_FALSE(viewer->callouts->labels[0]->shown());
    EXPECT_TRUE(viewer->callouts->labels[1]->shown());
}

// "Find Most Damaging" through its command on the core's database, then the pair plot with its
// legend in place of the contour legend, and back.
TEST_F(LumaraWindowTest, PairSearchThenPairPlotWithItsLegend)
{
    const std::string fdb = PennyWithCube();
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({fdb.c_str()});
    Run("CmdCrackFile");
    Run("CmdPlotKequiv");
    ASSERT_TRUE(viewer->legends);
    ASSERT_NE(viewer->legends->contourLegend, nullptr);
    std::filesystem::create_directories(kScreens);
    Screenshot(kScreens + "/lumara_max_k_plot_with_legend.png");

    Run("CmdFindDamaging");
    EXPECT_TRUE(viewer->damagingFound);
    EXPECT_FALSE(Enabled("CmdFindDamaging"));
    ASSERT_TRUE(Enabled("CmdLCFMax"));
    Run("CmdLCFMax");
    EXPECT_EQ(viewer->plotQuantity, 13);
    EXPECT_EQ(viewer->legends->contourLegend, nullptr);
    ASSERT_NE(viewer->legends->pairLegend, nullptr);
    EXPECT_EQ(viewer->legends->ExportedLegend(13), viewer->legends->pairLegend);
    ASSERT_GE(viewer->legends->pairLegend->titles.Count(), 2);
    EXPECT_STREQ(viewer->legends->pairLegend->titles[1].CStr(), "${\\rm LCF\\ Pair}");
    Screenshot(kScreens + "/lumara_lcf_pair_plot.png");

    // The solid plot has no legend at all.
    Run("CmdPlotSolid");
    EXPECT_EQ(viewer->legends->pairLegend, nullptr);
    EXPECT_EQ(viewer->legends->contourLegend, nullptr);
}

// The summary assessment through its command: each crack's initial surface (the core's penny
// face, shared by both databases) in the colour of its risk. Crack A (last count 3000) below the
// high limit 12500 is High Risk, red; crack B (30000) above 25000 is Low Risk, green; with the
// high limit at 500 by hand, A is Caution, yellow. Read from exported pictures inside the face,
// one crack shown at a time.
TEST_F(LumaraWindowTest, SummaryAssessmentColoursEachCrackByItsRisk)
{
    const std::string a = FlatCrack(dir, "a.fdb", {0, 1000, 3000});
    const std::string b = FlatCrack(dir, "b.fdb", {0, 2000, 30000});
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({a.c_str(), b.c_str()});
    prompter.CancelFile();  // no uncracked mesh
    Run("CmdCrackFile");
    ASSERT_EQ(viewer->cracks.Count(), 2);

    int shot = 0;
    auto colourOf = [&](int shown) {
        for (int k = 0; k < 2; ++k) viewer->cracks[k].on = k == shown;
        Run("CmdAssessment");
        EXPECT_EQ(viewer->plotQuantity, 10);
        KelTest::DecodedImage image;
        if (!ExportImage(prompter, dir + "/risk" + std::to_string(shot++) + ".png", image)) return 0u;
        int px = 0, py = 0;
        viewer->display->ProjectToScreen(KTools::Vec3D(-0.5, -1.0, 0.0), px, py);  // inside, off the fronts
        EXPECT_TRUE(px >= 0 && px < image.width && py >= 0 && py < image.height) << px << ", " << py;
        return image.At(std::clamp(px, 0, image.width - 1), std::clamp(py, 0, image.height - 1));
    };
    auto red = [](unsigned c) { return static_cast<int>(c >> 16 & 0xff); };
    auto green = [](unsigned c) { return static_cast<int>(c >> 8 & 0xff); };
    auto blue = [](unsigned c) { return static_cast<int>(c & 0xff); };

    const unsigned high = colourOf(0);
    EXPECT_GT(red(high), 2 * green(high)) << std::hex << high;  // #FF0000
    EXPECT_GT(red(high), 2 * blue(high)) << std::hex << high;
    // Its legend names the three bands of an LCF crack, the last in the colour A is drawn in,
    // and is in the exported picture too.
    ASSERT_TRUE(viewer->legends);
    EXPECT_EQ(viewer->legends->contourLegend, nullptr);
    Viewer::DamagingValues* legend = viewer->legends->pairLegend;
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->shown());
    EXPECT_EQ(viewer->legends->ExportedLegend(10), legend);
    ASSERT_EQ(legend->titles.Count(), 1);
    EXPECT_STREQ(legend->titles[0].CStr(), "${\\rm Summary\\ Assessment}");
    ASSERT_EQ(legend->items.Count(), 3);
    EXPECT_STREQ(legend->items[2].CStr(), "${\\rm High\\ Risk:\\ under\\ 12500}");
    ASSERT_EQ(legend->colours.Count(), 3);
    EXPECT_GT(FXREDVAL(legend->colours[2]), 2 * FXGREENVAL(legend->colours[2]));  // red, as A is drawn
    EXPECT_GT(FXREDVAL(legend->colours[2]), 2 * FXBLUEVAL(legend->colours[2]));
    std::filesystem::create_directories(kScreens);
    WaitLaidOut(window);
    Screenshot(kScreens + "/lumara_summary_assessment_high_risk.png");

    // The search for the most damaging pairs leaves the plot, and its legend, as they were.
    Run("CmdFindDamaging");
    EXPECT_EQ(viewer->plotQuantity, 10);
    ASSERT_NE(viewer->legends->pairLegend, nullptr);
    EXPECT_EQ(viewer->legends->pairLegend->items.Count(), 3);
    const unsigned low = colourOf(1);
    EXPECT_GT(green(low), 2 * red(low)) << std::hex << low;  // #00BE00
    EXPECT_GT(green(low), 2 * blue(low)) << std::hex << low;

    viewer->assessOptions.lcf_mid_high = 500;
    const unsigned caution = colourOf(0);
    EXPECT_GT(red(caution), 2 * blue(caution)) << std::hex << caution;  // #FFE600
    EXPECT_GT(green(caution), 2 * blue(caution)) << std::hex << caution;
    const unsigned stillLow = colourOf(1);
    EXPECT_GT(green(stillLow), 2 * red(stillLow)) << std::hex << stillLow;
}

// The Max equivalent K legend carries the stress-intensity unit of the first database's FEM_UNITS
// (metres and MPa: MPa times the root of a metre); a database of unknown units gives none.
TEST_F(LumaraWindowTest, MaxKLegendTitleCarriesTheFirstDatabasesUnit)
{
    std::string text = PennyNaming(dir + "/cube.inp");
    Write("cube.inp", CubeInp());
    const std::string unknown = "FEM_UNITS: LEN: UNKNOWN STR: UNKNOWN TEMP: UNKNOWN TIME: UNKNOWN PASSES: PASSES";
    const std::size_t at = text.find(unknown);
    ASSERT_NE(at, std::string::npos);
    const std::string plain = Write("plain.fdb", text);
    text.replace(at, unknown.size(), "FEM_UNITS: LEN: M STR: MPA TEMP: C TIME: SEC PASSES: PASSES");
    const std::string metric = Write("metric.fdb", text);

    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({metric.c_str(), plain.c_str()});
    Run("CmdCrackFile");
    Run("CmdPlotKequiv");
    ASSERT_TRUE(viewer->legends && viewer->legends->contourLegend != nullptr);
    ASSERT_EQ(viewer->legends->contourLegend->titles.Count(), 1);
    const std::string title = viewer->legends->contourLegend->titles[0].CStr();
    EXPECT_EQ(title.rfind("$K_{max}^{equiv} \\ ", 0), 0u) << title;
    EXPECT_NE(title.find("MPa \\sqrt{m}"), std::string::npos) << title;

    Run("CmdClose");
    prompter.AnswerFiles({plain.c_str(), metric.c_str()});
    Run("CmdCrackFile");
    Run("CmdPlotKequiv");
    ASSERT_TRUE(viewer->legends && viewer->legends->contourLegend != nullptr);
    EXPECT_STREQ(viewer->legends->contourLegend->titles[0].CStr(), "$K_{max}^{equiv} \\ ");
}

// Callouts switched on before anything is loaded: only the switches turn, and the crack loaded
// next gets its label, shown.
TEST_F(LumaraWindowTest, CalloutsOnBeforeALoadLabelTheCrackToCome)
{
    Run("CmdCallouts");
    EXPECT_TRUE(viewer->calloutsCreated);
    EXPECT_TRUE(viewer->calloutsShown);
    EXPECT_FALSE(viewer->callouts);
    const std::string fdb = PennyWithCube();
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({fdb.c_str()});
    Run("CmdCrackFile");
    ASSERT_TRUE(viewer->callouts);
    ASSERT_EQ(viewer->callouts->labels.Count(), 1);
    EXPECT_TRUE(viewer->callouts->labels[0]->shown());
    EXPECT_STREQ(viewer->callouts->labels[0]->name.CStr(), "penny");
}

// ---- The side panel's tools and buttons, the window holding the keyboard focus ----

// After every other part of this file: Xlib's event macros (KeyPress and the like) would rename
// their operations.
#include "testsupport/windows/window_button_testing.hpp"

namespace {

// The viewer's window with the keyboard focus, as a window manager gives it to the window
// clicked: the view's tools put the focus on the view, which the window passes down its chain.
class FocusedLumaraTest : public LumaraWindowTest {
protected:
    void SetUp() override
    {
        LumaraWindowTest::SetUp();
        if (HasFatalFailure()) return;
        KelTest::GiveKeyboardFocus(window);
        ASSERT_TRUE(PumpUntil([this] { return window->hasFocus(); })) << "the window took no focus";
    }
    KelTest::Pump Pumper()
    {
        return [this](int) { RunIdle(); };
    }
    void OpenPennyWithCube()
    {
        const std::string fdb = PennyWithCube();
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFiles({fdb.c_str()});
        Run("CmdCrackFile");
        ASSERT_EQ(viewer->cracks.Count(), 1);
        ASSERT_TRUE(viewer->boundarySurface);
        RunIdle();
    }
    // Every button of the side panel, then every menu row but Quit (it ends the program).
    void PressEveryButton(const char* capture, KelTest::CloseWay way = KelTest::CloseWay::kCancel)
    {
        KELMainWindow* main = viewer->mainWindow;
        KelTest::PressEveryButtonOnce(app, window, main->SideFrame(), main->SidePanel(), 20, Pumper(), way);
        KelTest::ChooseEveryMenuRowOnce(app, window, main->MenuBar(), {"Quit"}, 5, Pumper(), way);
        EXPECT_TRUE(window->shown());
        Screenshot(capture);
    }
};

}  // namespace

// The magnifier pressed, a box dragged in the view zooms to it; the ruler pressed, a click on the
// corner of the cube nearest the eye names that boundary node and its position.
TEST_F(FocusedLumaraTest, TheMagnifierZoomsAndTheRulerNamesTheBoundaryNodeClicked)
{
    OpenPennyWithCube();
    if (HasFatalFailure()) return;
    KELViewOptPanel* panel = viewer->mainWindow->SidePanel();
    KelTest::ExpectZoomBoxCentresTheView(panel, viewer->display.get(), Pumper());
    panel->ResetView(true);
    RunIdle();
    const KTools::Vec3D eye = panel->GetCamera().eye;
    int node = -1;
    double nearest = 0.0;
    for (auto it = viewer->boundarySurface->Nodes().Begin(); it.Valid(); it.Next()) {
        const double d = (it.Value() - eye).Length();
        if (node < 0 || d < nearest) {
            node = it.Key();
            nearest = d;
        }
    }
    // The cube is 6 wide: the point the ray met lies within 0.1 of the node.
    KelTest::ExpectRulerNamesTheNode(panel, viewer->display.get(), node, *viewer->boundarySurface->Nodes().Lookup(node),
                                     0.1, Pumper());
    Screenshot("lumara_after_ruler.png");
}

TEST_F(FocusedLumaraTest, EveryButtonAndMenuRowOnceWithoutACrack)
{
    PressEveryButton("lumara_every_button.png");
}

TEST_F(FocusedLumaraTest, EveryButtonAndMenuRowOnceWithACrack)
{
    OpenPennyWithCube();
    if (HasFatalFailure()) return;
    PressEveryButton("lumara_every_button_crack.png");
}

// Each dialog and window a button or row opens offers the window manager's close button and is
// left with Escape, and then with that close, as with its own close button.
TEST_F(FocusedLumaraTest, EveryWindowARowOpensClosesByEscape)
{
    PressEveryButton("lumara_every_button_escape.png", KelTest::CloseWay::kEscape);
}

TEST_F(FocusedLumaraTest, EveryWindowARowOpensWithACrackClosesByEscape)
{
    OpenPennyWithCube();
    if (HasFatalFailure()) return;
    PressEveryButton("lumara_every_button_crack_escape.png", KelTest::CloseWay::kEscape);
}

TEST_F(FocusedLumaraTest, EveryWindowARowOpensWithACrackClosesByTheWindowManager)
{
    OpenPennyWithCube();
    if (HasFatalFailure()) return;
    PressEveryButton("lumara_every_button_crack_close.png", KelTest::CloseWay::kWindowManager);
}

namespace {

// The box on the canvas of the points of every front of `growth`, as the display projects them.
Viewer::ViewRect FrontsOnCanvas(DisplayObject& display, const CrackGrowth& growth)
{
    Viewer::ViewRect box{1e9, 1e9, -1e9, -1e9};
    for (const CrackStep& step : growth.steps)
        for (const CrackFront& front : step.fronts)
            for (const FrontPoint& p : front.points) {
                int x = 0, y = 0;
                display.ProjectToScreen(p.Coord, x, y);
                box.left = std::min(box.left, double(x));
                box.right = std::max(box.right, double(x));
                box.top = std::min(box.top, double(y));
                box.bottom = std::max(box.bottom, double(y));
            }
    return box;
}

// Vectors of `group` in `colour`.
int VectorsIn(const DisplayObject& display, const char* group, const KELView::Color& colour)
{
    const DisplayObject::Group* g = display.Groups().Lookup(group);
    if (g == nullptr || !g->vectors) return 0;
    int n = 0;
    for (const DisplayObject::Vector& v : *g->vectors)
        n += v.color.r == colour.r && v.color.g == colour.g && v.color.b == colour.b ? 1 : 0;
    return n;
}

}  // namespace

// A penny crack grown in three steps, more to the left than to the right: through the saved
// view "(crack)" every front of the growth lies on the 3-D canvas and clear of the legend in its
// top-left corner, as the display projects them; a plot that changes the legend refits the view
// and the view on screen follows it; the two earlier fronts are drawn lighter, the current one
// in the display's colour. Kept as crack_view_grown_<plot>.png in /tmp/lumara_screens.
TEST_F(LumaraWindowTest, TheCrackViewShowsTheWholeGrowthClearOfTheLegend)
{
    constexpr int kPoints = 40;
    CrackGrowth growth;
    struct Circle {
        double cx, r;
    };
    for (const Circle c : {Circle{0.0, 1.9}, Circle{-0.2, 2.2}, Circle{-0.4, 2.5}}) {
        CrackStep step;
        CrackFront front;
        for (int k = 0; k <= kPoints; ++k) {  // closed: the last point is the first
            FrontPoint p;
            p.mask = FrontPoint::kCoord;
            const double t = 2.0 * M_PI * k / kPoints;
            p.Coord = KTools::Vec3D(c.cx + c.r * std::cos(t), c.r * std::sin(t), 0.0);
            front.points.Append(p);
        }
        step.fronts.Append(front);
        growth.steps.Append(step);
    }
    std::string text = KelTest::PennyWithHistory(growth);
    const std::string blankName = "ORIG_MODEL_NAME: \n";
    text.replace(text.find(blankName), blankName.size(), "ORIG_MODEL_NAME: " + dir + "/cube.inp\n");
    Write("cube.inp", CubeInp());
    const std::string fdb = Write("grown.fdb", text);
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({fdb.c_str()});
    Run("CmdCrackFile");
    ASSERT_EQ(viewer->cracks.Count(), 1);
    ASSERT_EQ(viewer->cracks[0].frontPts.Count(), 3);
    ASSERT_TRUE(viewer->display);
    std::filesystem::create_directories("/tmp/lumara_screens");

    FX::FXWindow* canvas = viewer->mainWindow->Canvas();
    // The legend shown: the step numbers' scale, or the "no data" of K, which this history of
    // places alone does not hold.
    auto shownLegend = [&]() -> const FX::FXWindow* {
        if (!viewer->legends) return nullptr;
        if (viewer->legends->contourLegend != nullptr) return viewer->legends->contourLegend;
        return viewer->legends->pairLegend;
    };
    KELView::Camera previous;
    for (const char* plot : {"CmdPlotStepNum", "CmdPlotKequiv"}) {
        Run(plot);
        EXPECT_TRUE(WaitFor([&] { return shownLegend() != nullptr; }, std::string("the legend of ") + plot));
        WaitLaidOut(window);
        ASSERT_NE(shownLegend(), nullptr) << plot;
        KELView::Camera camera;
        ASSERT_TRUE(ViewMngrBase::Instance().GetViewCamera("(crack)", camera)) << plot;
        ASSERT_TRUE(viewer->ownCrackView) << plot;
        EXPECT_EQ(camera, *viewer->ownCrackView) << plot;
        if (std::string(plot) == "CmdPlotKequiv") {
            // Another title, another legend width: the view was refitted, and the screen,
            // which showed the old crack view, shows the new one.
            EXPECT_FALSE(camera == previous);
            EXPECT_EQ(viewer->mainWindow->SidePanel()->GetCamera(), camera);
        }
        viewer->mainWindow->SidePanel()->SetCamera(camera);
        WaitLaidOut(window);
        const FX::FXWindow* legend = shownLegend();
        const Viewer::ViewRect legendBox{double(legend->getX() - canvas->getX()), double(legend->getY() - canvas->getY()),
                                         double(legend->getX() - canvas->getX() + legend->getWidth()),
                                         double(legend->getY() - canvas->getY() + legend->getHeight())};
        EXPECT_GT(legendBox.Width(), 20.0) << plot;
        const Viewer::ViewRect fronts = FrontsOnCanvas(*viewer->display, growth);
        EXPECT_FALSE(Viewer::Overlap(fronts, legendBox))
            << plot << ": fronts " << fronts.left << "," << fronts.top << " .. " << fronts.right << ","
            << fronts.bottom << " legend " << legendBox.right << "," << legendBox.bottom;
        EXPECT_GE(fronts.left, 0.0) << plot;
        EXPECT_GE(fronts.top, 0.0) << plot;
        EXPECT_LE(fronts.right, canvas->getWidth()) << plot;
        EXPECT_LE(fronts.bottom, canvas->getHeight()) << plot;
        // Not lost in a corner: the growth spans most of the free part's height or width.
        EXPECT_GT(std::max(fronts.Width() / (canvas->getWidth() - legendBox.right), fronts.Height() / canvas->getHeight()),
                  0.6)
            << plot;
        // Every front of the history is drawn: the two earlier ones lighter, the current one
        // in the display's colour (the crack's other lines are its mouths, none here).
        EXPECT_EQ(VectorsIn(*viewer->display, "crack_0", Viewer::kEarlierFrontColour), 2 * kPoints) << plot;
        EXPECT_GE(VectorsIn(*viewer->display, "crack_0", KELView::ProcessDisplaySettings().vector), kPoints) << plot;
        Screenshot(std::string("/tmp/lumara_screens/crack_view_grown_") + plot + ".png");
        previous = camera;
    }
}

namespace {

const std::string kPlotScreens = "/tmp/lumplots_screens";

// Whether every point `group` of `display` holds (its triangles' corners and its lines' ends)
// lies in the box lo .. hi; `what` names the first one that does not.
bool AllInside(const DisplayObject& display, const char* group, const KTools::Vec3D& lo, const KTools::Vec3D& hi,
               std::string& what, int& points)
{
    const DisplayObject::Group* g = display.Groups().Lookup(group);
    if (g == nullptr) return false;
    auto inside = [&](const KTools::Vec3D& p) {
        ++points;
        const bool in = p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
        if (!in && what.empty()) what = std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z);
        return in;
    };
    bool all = true;
    if (g->triangles)
        for (const auto& t : *g->triangles)
            for (const KTools::Vec3D& p : t.pts) all = inside(p) && all;
    if (g->vectors)
        for (const auto& v : *g->vectors) all = inside(v.tail) && inside(v.head) && all;
    return all;
}

}  // namespace

// A database grown under a schedule of cycles alone stores 0 passes at every step: Flight
// Cycles and Crack Growth Rate have nothing to show and say "no data" in place of a scale, and
// the summary assessment, with no life in flights, says so too. Those words are all such a plot
// shows over its plain crack: no colour sample beside them, and the crack's callout, switched
// on, is withheld until a plot with values (the step numbers) brings it back.
TEST_F(LumaraWindowTest, FlightCyclesOfADatabaseWithoutPassesSaysNoData)
{
    const std::string fdb = FlatCrack(dir, "cycles.fdb", {0, 0, 0});
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({fdb.c_str()});
    prompter.CancelFile();  // no uncracked mesh
    Run("CmdCrackFile");
    ASSERT_EQ(viewer->cracks.Count(), 1);
    Run("CmdCallouts");
    ASSERT_TRUE(viewer->callouts);
    ASSERT_EQ(viewer->callouts->labels.Count(), 1);
    Viewer::CrackName* callout = viewer->callouts->labels[0];
    const KTools::String calloutGroup = callout->name;
    EXPECT_TRUE(callout->shown());
    std::filesystem::create_directories(kPlotScreens);
    const struct {
        const char* command;
        bool noData;
    } plots[] = {{"CmdPlotNumPasses", true}, {"CmdPlotStepNum", false}, {"CmdPlotExtRate", true},
                 {"CmdAssessment", true},    {"CmdPlotStepNum", false}};
    for (const auto& plot : plots) {
        SCOPED_TRACE(plot.command);
        Run(plot.command);
        ASSERT_TRUE(WaitFor([&] { return viewer->legends && (viewer->legends->pairLegend != nullptr ||
                                                             viewer->legends->contourLegend != nullptr); },
                            "the legend of the plot"));
        EXPECT_EQ(viewer->legends->ShowsNoData(), plot.noData);
        // The callout comes and goes with the values; the user's switch stays on throughout.
        EXPECT_EQ(callout->shown(), !plot.noData);
        EXPECT_EQ(viewer->display->IsGroupVisible(calloutGroup), !plot.noData);
        EXPECT_TRUE(viewer->calloutsShown);
        if (!plot.noData) continue;
        EXPECT_EQ(viewer->legends->contourLegend, nullptr) << "no scale";
        Viewer::DamagingValues* legend = viewer->legends->pairLegend;
        ASSERT_NE(legend, nullptr);
        EXPECT_TRUE(legend->shown());
        ASSERT_EQ(legend->items.Count(), 1);
        EXPECT_STREQ(legend->items[0].CStr(), "$\\rm no \\ data$");
        EXPECT_EQ(legend->colours.Count(), 0) << "a colour sample beside \"no data\"";
        // The words sit in the middle of the box: no room is kept for a sample.
        ASSERT_EQ(legend->itemLabels.Count(), 1);
        const Viewer::FloatingLabel& words = legend->itemLabels[0];
        EXPECT_LE(std::abs(2 * words.x + words.width - legend->layout.width), 1);
        WaitLaidOut(window);
        Screenshot(kPlotScreens + "/" + plot.command + "_no_passes.png");
        if (std::string(plot.command) == "CmdAssessment") {
            EXPECT_STREQ(legend->titles[0].CStr(), "${\\rm Summary\\ Assessment}");
            // Switched off and on again while withheld: still withheld.
            Run("CmdCallouts");
            Run("CmdCallouts");
            EXPECT_FALSE(callout->shown());
        }
    }
}

// The crack of a database whose stored flaw surface reaches out of the body is drawn as its
// cracked mesh holds it: in the summary assessment and in the pair plot after the search for the
// most damaging pairs, with the mesh and the mouths on, every point drawn lies inside the body.
TEST_F(LumaraWindowTest, TheCrackIsDrawnInsideTheBody)
{
    Write("job_STEP_001.inp", KelTest::PennyMeshText());
    std::string text = KelTest::PennyWithSurfaceMoved(100.0);
    const std::string blankName = "ORIG_MODEL_NAME: \n";
    text.replace(text.find(blankName), blankName.size(), "ORIG_MODEL_NAME: " + dir + "/job_STEP_001.inp\n");
    const std::string fdb = Write("job_STEP_001.inp.fdb", text);
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({fdb.c_str()});
    Run("CmdCrackFile");
    ASSERT_EQ(viewer->cracks.Count(), 1);
    ASSERT_TRUE(viewer->boundarySurface);
    KTools::Vec3D lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
    for (auto it = viewer->boundarySurface->Nodes().Begin(); it.Valid(); it.Next()) {
        const KTools::Vec3D& p = it.Value();
        lo = KTools::Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = KTools::Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    ASSERT_LT(hi.x + 2.0, 100.0);
    viewer->plotOptions.crack_mesh = true;
    viewer->plotOptions.crack_mouths = true;
    viewer->plotOptions.crack_fronts = true;
    std::filesystem::create_directories(kPlotScreens);
    Run("CmdAssessment");
    {
        std::string outside;
        int points = 0;
        EXPECT_TRUE(AllInside(*viewer->display, "crack_0", lo, hi, outside, points)) << "a point at " << outside;
        EXPECT_GT(points, 100);
        WaitLaidOut(window);
        Screenshot(kPlotScreens + "/assessment_inside_body.png");
    }
    Run("CmdFindDamaging");
    Run("CmdLCFMax");
    EXPECT_EQ(viewer->plotQuantity, 13);
    std::string outside;
    int points = 0;
    EXPECT_TRUE(AllInside(*viewer->display, "crack_0", lo, hi, outside, points)) << "a point at " << outside;
    EXPECT_GT(points, 100);
    WaitLaidOut(window);
    Screenshot(kPlotScreens + "/most_damaging_inside_body.png");
}
