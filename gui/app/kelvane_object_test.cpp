/*
 * Checks the application object from its construction to its crack views. Cases built on
 * KelvaneObjectTest call Make, which puts a KelvaneObject on a fresh FOX application using
 * settings written beforehand, and many then set a FakeCore's state, model and results directly to
 * steer it. Helpers such as the file types, the help folder and the frame cameras are static and
 * run with no object at all. Surface queries go through KELObjectGetNode, which reads the core's
 * model and the trees filled along with the display. The logger, the environment, the global
 * settings and the installed prompter are shared by the whole process, so cases that change them
 * put them back.
 */
#include "gui/app/kelvane_object.hpp"

#include <cmath>
#include <cstdlib>
#include <set>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "display/model_display.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kel_object_get_node.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/settings.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/views/view_mngr_base.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/flaws/flaw_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/fem/structured_block.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

// The application object without a display: the toolkit's objects are made, not created.
class KelvaneObjectTest : public ::testing::Test {
protected:
    // Both pointers are still null in a case that never reached Make, and deleting null does
    // nothing.
    void TearDown() override
    {
        delete appObject;  // before the toolkit application, which destroys the main window
        delete app;
    }
    // Called from the test body and not from a SetUp, because the constructor reads `settings`:
    // whatever a case writes there has to be written first. Without an argument the object has no
    // core, which is enough for the window, menu and display-switch cases.
    void Make(KCore::KELCore* core = nullptr)
    {
        app = new FX::FXApp("kelvane", "test");
        appObject = new KelvaneObject(core, app, settings);
    }
    // Walks the menu bar's children in sibling order, which is the order the titles stand in. The
    // class check skips children that are no menu titles, and it is also what makes the
    // static_cast valid.
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (FX::FXWindow* w = appObject->mainWindow->MenuBar()->getFirst(); w != nullptr; w = w->getNext()) {
            if (w->isMemberOf(FXMETACLASS(FX::FXMenuTitle)))
                titles.push_back(static_cast<FX::FXMenuTitle*>(w)->getText().text());
        }
        return titles;
    }

    KTools::Settings settings;
    FX::FXApp* app = nullptr;
    KelvaneObject* appObject = nullptr;
};

TEST_F(KelvaneObjectTest, MembersStartAsTheirTableGives)
{
    Make();
    EXPECT_STREQ(appObject->title.CStr(), "KELVANE Version 9.0.0");
    EXPECT_STREQ(appObject->productLabel.CStr(), "KELVANE\nVersion 9.0.0");
    EXPECT_EQ(appObject->core, nullptr);
    EXPECT_FALSE(appObject->workingDirSet);
    EXPECT_TRUE(appObject->offerSessionLog);
    EXPECT_FALSE(appObject->sessionLogOpen);
    // 14, the set used when no "avail_codes" setting is written. In the file type table further
    // down these three bits are ANSYS, ABAQUS and NASTRAN.
    EXPECT_EQ(appObject->availableCodes, 2 | 4 | 8);
    EXPECT_EQ(appObject->plotFont, nullptr);
    EXPECT_EQ(appObject->splineTree, nullptr);
    EXPECT_EQ(appObject->polyTree, nullptr);
    EXPECT_EQ(appObject->history.Count(), 0);
    EXPECT_EQ(appObject->history.Position(), 0);
    ASSERT_NE(appObject->mainWindow, nullptr);
    EXPECT_STREQ(appObject->mainWindow->getTitle().text(), "KELVANE Version 9.0.0");
}

TEST_F(KelvaneObjectTest, UndoAndRedoAreRegisteredWithoutMenuRowsAndRefreshed)
{
    Make();
    // Commands are looked up by their registered names, so renaming one breaks this lookup and not
    // the build. The null checks that follow must stay assertions, since the pointers are used
    // right after.
    Kui::KuiCommand* undo = appObject->commands.Find("KuiUndo");
    Kui::KuiCommand* redo = appObject->commands.Find("KuiRedo");
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_TRUE(undo->Undoable());
    // No invoker means that no menu row or button is tied to the command; it can still be found
    // and run by name.
    EXPECT_EQ(undo->InvokerCount(), 0);
    EXPECT_EQ(redo->InvokerCount(), 0);
    // The refresh at the end of construction: an empty history offers neither.
    EXPECT_FALSE(undo->Enabled());
    EXPECT_FALSE(redo->Enabled());
}

TEST_F(KelvaneObjectTest, SettingsShapeTheWindowAndItsMenus)
{
    settings.WriteString("SETTINGS", "doublesize", "true");
    // The two sizes are judged separately: the width of 3000 is taken as written, while the height
    // of 100 is too small and comes out as 1350 with "doublesize" on.
    settings.WriteString("kel_startup_size", "width", "3000");
    settings.WriteString("kel_startup_size", "height", "100");
    settings.WriteString("avail_codes", "codes", "SIERRA|OXBOLT");
    settings.WriteString("prog_defs", "single_crystal", "true");
    settings.WriteString("prog_defs", "electrical", "true");
    Make();
    EXPECT_EQ(appObject->mainWindow->getWidth(), 3000);
    EXPECT_EQ(appObject->mainWindow->getHeight(), 1350);
    // 16 | 32, for the two names split at the bar. The setting replaces the default set and does
    // not add to it, which would give 14 | 48 = 62.
    EXPECT_EQ(appObject->availableCodes, 48);
    // The two "prog_defs" switches put their menus between Display and Advanced; the order is
    // checked as well as the presence.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"File", "Edit", "Cracks", "Loads", "Analysis", "Fatigue",
                                                  "Display", "SingleCrystal", "Electrical", "Advanced", "Help"}));
    // File's "Open..." takes the first menu id; its command is not built yet, so no command is bound.
    EXPECT_EQ(appObject->mainWindow->CommandOfId(KELMainWindow::ID_MENU_FIRST), nullptr);
}

// ---- Application services ----

std::vector<std::string> Texts(const KTools::List<KTools::String>& list)
{
    // Copies the toolkit strings into standard ones so that a whole list can be compared with ==
    // and printed by a failed check.
    std::vector<std::string> texts;
    for (int i = 0; i < list.Count(); ++i) texts.push_back(list[i].CStr());
    return texts;
}

// The two functions return parallel lists: entry i of the extensions belongs to entry i of the
// names, so a code added to one must be added to the other at the same place. The first extension
// of an entry stands bare while later ones bring their own "*.", so "cdb,*.db" is a full pattern
// only once "*." is put in front of it.
TEST(KelvaneObjectFileTypes, TheDatabaseAlwaysThenTheAvailableCodesInTableOrder)
{
    using V = std::vector<std::string>;
    struct Case {
        int codes;
        V extensions;
        V names;
    };
    const Case cases[] = {
        {0, {"fdb"}, {"KELVANE Database"}},
        {2 | 8, {"fdb", "cdb,*.db", "bdf,*.dat,*.nas"}, {"KELVANE Database", "ANSYS", "NASTRAN"}},
        {32 | 4, {"fdb", "inp", "h5"}, {"KELVANE Database", "ABAQUS", "OxBOLT"}},
        {2 | 4 | 8 | 16 | 32, {"fdb", "cdb,*.db", "inp", "bdf,*.dat,*.nas", "fi", "h5"},
         {"KELVANE Database", "ANSYS", "ABAQUS", "NASTRAN", "SIERRA", "OxBOLT"}},
        {1 | 64, {"fdb"}, {"KELVANE Database"}},  // bits that name no code add nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Texts(KelvaneObject::FileTypeExtensions(c.codes)), c.extensions) << c.codes;
        EXPECT_EQ(Texts(KelvaneObject::FileTypeNames(c.codes)), c.names) << c.codes;
    }
}

TEST(KelvaneObjectHelpDirectory, OneOfTwoTrailingSeparatorsIsDropped)
{
    // At most one character is ever taken off. Written without the C++ escapes, the third row is
    // C:\docs followed by two backslashes, of which one remains, and the fourth already ends in a
    // single one and is left as it is.
    struct Case {
        const char* setting;  // null: not set
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "."},
        {".", "."},
        {"C:\\docs\\\\", "C:\\docs\\"},
        {"C:\\docs\\", "C:\\docs\\"},
        {"/opt/help//", "/opt/help/"},
        {"/opt/help/", "/opt/help/"},
        {"//", "//"},  // fewer than three characters stay
        {"/a\\/", "/a\\/"},  // mixed separators are not two of a kind
    };
    for (const Case& c : cases) {
        KTools::Settings settings;
        if (c.setting != nullptr) settings.WriteString("prog_defs", "help_dir", c.setting);
        EXPECT_STREQ(KelvaneObject::HelpDirectory(settings).CStr(), c.expected) << (c.setting ? c.setting : "unset");
    }
}

// The text is changed in place and grows by two characters for each blank, so two blanks become
// six characters. The second text has nothing but blanks, which covers one at the start, one at
// the end and two in a row.
TEST(KelvaneObjectEscapeSpaces, EveryBlankBecomesPercentTwenty)
{
    KTools::String text("C:/Program Files/a b.pdf");
    KelvaneObject::EscapeSpaces(text);
    EXPECT_STREQ(text.CStr(), "C:/Program%20Files/a%20b.pdf");
    KTools::String blanks("  ");
    KelvaneObject::EscapeSpaces(blanks);
    EXPECT_STREQ(blanks.CStr(), "%20%20");
}

TEST_F(KelvaneObjectTest, TitleNamesTheModelAndItsResultsFile)
{
    KelTest::FakeCore core;
    Make(&core);
    // The loop below writes the results name through this record, so the case has to stop here if
    // the fake core holds none.
    ASSERT_NE(core.StaticMeta(), nullptr);
    EXPECT_STREQ(appObject->WindowTitle().CStr(), "KELVANE Version 9.0.0");

    // With both names the title shows the two file names, folders removed and extensions kept.
    // With no results file the model's extension goes too, so C:\runs\plate.fdb gives "plate", and
    // backslashes count as separators like slashes. Without a model name the results name is
    // ignored and the plain version title is used.
    struct Case {
        const char* model;
        const char* results;
        const char* title;
    };
    const Case cases[] = {
        {"m.fdb", "r.rst", "KELVANE: m.fdb/r.rst"},
        {"/work/runs/m.fdb", "/work/runs/out/r.rst", "KELVANE: m.fdb/r.rst"},
        {"C:\\runs\\plate.fdb", "", "KELVANE: plate"},
        {"", "r.rst", "KELVANE Version 9.0.0"},
    };
    for (const Case& c : cases) {
        core.NameModel(c.model);
        KelTest::AnalysisOf(core).analysisMeta->rsltFile = c.results;
        EXPECT_STREQ(appObject->WindowTitle().CStr(), c.title) << c.model;
    }
    core.NameModel("m.fdb");
    // A core with no analysis record at all must be treated like one whose results name is empty,
    // not dereferenced.
    KelTest::AnalysisOf(core).analysisMeta.reset();
    EXPECT_STREQ(appObject->WindowTitle().CStr(), "KELVANE: m");
    // WindowTitle only puts the text together; it takes this call to set it on the window.
    appObject->UpdateWindowTitle();
    EXPECT_STREQ(appObject->mainWindow->getTitle().text(), "KELVANE: m");
}

TEST_F(KelvaneObjectTest, ShowErrorAsksAnErrorBoxWithOkOnly)
{
    Make();
    KelTest::ScriptedPrompter prompter;
    // Install hands back the prompter that was active. It is put back before the checks start,
    // because a failed ASSERT leaves the function at once and would otherwise leave the process
    // pointing at a local object that is gone.
    UiPrompter* before = UiPrompter::Install(&prompter);
    prompter.Answer(FX::MBOX_CLICKED_OK);
    const FX::FXuint answer = appObject->ShowError("node 12 not found");
    UiPrompter::Install(before);
    EXPECT_EQ(answer, static_cast<FX::FXuint>(FX::MBOX_CLICKED_OK));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Error);
    EXPECT_EQ(prompter.asked[0].title, "KELVANE Error");
    EXPECT_EQ(prompter.asked[0].text, "Error: \nnode 12 not found");
    EXPECT_EQ(prompter.asked[0].buttons, static_cast<FX::FXuint>(FX::MBOX_OK));
}

TEST_F(KelvaneObjectTest, AWorkingDirectoryTheCoreRefusesChangesNothing)
{
    KelTest::FakeCore core;
    Make(&core);
    // The directory is stored in the process-wide settings, not in the fixture's own `settings`,
    // so the earlier value is kept here and written back at the end for the cases that run later.
    KTools::Settings& global = KTools::Settings::Instance();
    const KTools::String before = global.ReadString("SETTINGS", "directory", "");
    global.WriteString("SETTINGS", "directory", "/before");

    // A result of 0 is the core's refusal. The core is asked first, and the flag, the settings and
    // the registry are touched only after it agrees; otherwise they would name a folder the core
    // is not working in.
    core.SetResult("SetWorkingDirectory", 0);
    EXPECT_FALSE(appObject->SetWorkingDirectory("/refused"));
    EXPECT_FALSE(appObject->workingDirSet);
    EXPECT_STREQ(global.ReadString("SETTINGS", "directory", "").CStr(), "/before");
    // Null as the default tells an entry that was never written from one written as an empty text.
    EXPECT_EQ(app->reg().readStringEntry("SETTINGS", "directory", nullptr), nullptr);

    core.SetResult("SetWorkingDirectory", 1);
    EXPECT_TRUE(appObject->SetWorkingDirectory("/work/runs"));
    EXPECT_TRUE(appObject->workingDirSet);
    EXPECT_STREQ(global.ReadString("SETTINGS", "directory", "").CStr(), "/work/runs");
    EXPECT_STREQ(app->reg().readStringEntry("SETTINGS", "directory", ""), "/work/runs");
    // Two calls: the refused directory was passed to the core as well, and was not turned down
    // before reaching it.
    ASSERT_EQ(core.calls.size(), 2u);
    EXPECT_EQ(core.calls[1].op, "SetWorkingDirectory");
    EXPECT_EQ(core.calls[1].args, std::vector<std::string>{"/work/runs"});
    global.WriteString("SETTINGS", "directory", before);
}

// The process log after SetLogDirectory: the file's text, or none when there is no file.
class LogDirectoryTest : public ::testing::Test {
protected:
    // Undoes what SetLogDirectory leaves in the one logger of the process: its open handlers and
    // the level, which it lowers to warnings only. The variable is set or removed depending on
    // whether it existed, because an empty value is not the same as none.
    void TearDown() override
    {
        KTools::Logger::Instance().CloseHandlers();
        KTools::Logger::Instance().SetLevel(KTools::kLogInfo);
        if (hadPath_) ::setenv("KELVANE_PATH", oldPath_.c_str(), 1);
        else ::unsetenv("KELVANE_PATH");
    }
    // KELVANE_PATH names the installation folder, for which no log file is written. It is cleared
    // so that a value from the surrounding shell cannot decide the outcome of a case.
    void SetUp() override
    {
        const char* old = std::getenv("KELVANE_PATH");
        hadPath_ = old != nullptr;
        // Copied at once, since the pointer from getenv need not stay valid after the environment
        // is changed.
        if (hadPath_) oldPath_ = old;
        ::unsetenv("KELVANE_PATH");
    }
    // Logs one warning after pointing the log at `dir`, then closes the log.
    void LogInto(const std::string& dir)
    {
        // The handlers are closed before the caller looks at the file, so the check does not
        // depend on output still held in a buffer. It also means that the next call starts with
        // none open.
        KelvaneObject::SetLogDirectory(dir.c_str(), settings);
        KTools::Logger::Instance().Warning("pressure %d", 7);
        KTools::Logger::Instance().CloseHandlers();
    }
    // A file that cannot be opened gives an empty text, the same as an empty file. Cases that
    // expect no file therefore ask the file system and not this function.
    static std::string Read(const std::filesystem::path& file)
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    KTools::Settings settings;
    bool hadPath_ = false;
    std::string oldPath_;
};

TEST_F(LogDirectoryTest, WarningsGoToTheEmptiedFileOfTheWorkingDirectory)
{
    KelTest::InTempDir here("kel_log");
    const std::filesystem::path file = here.dir / "kel_warn_err.txt";
    // The unnamed stream is destroyed at the end of this statement, so the old line is written and
    // the file closed before the log opens it.
    std::ofstream(file) << "left from an earlier run\n";
    LogInto(here.dir.string());
    const std::string text = Read(file);
    EXPECT_EQ(text.find("left from an earlier run"), std::string::npos) << text;
    EXPECT_NE(text.find("pressure 7"), std::string::npos) << text;
    // The level is raised from informational messages to warnings, which is why the teardown has
    // to set it back.
    EXPECT_EQ(KTools::Logger::Instance().Level(), KTools::kLogWarning);
}

TEST_F(LogDirectoryTest, NoFileForTheInstallationFolderOrWhenTheLogIsOff)
{
    KelTest::InTempDir here("kel_log");
    const std::filesystem::path file = here.dir / "kel_warn_err.txt";
    ::setenv("KELVANE_PATH", here.dir.string().c_str(), 1);
    // Called on its own first, so that the handler can be counted before LogInto closes it. One
    // handler without a file means that the messages still go somewhere.
    KelvaneObject::SetLogDirectory(here.dir.string().c_str(), settings);
    EXPECT_EQ(KTools::Logger::Instance().HandlerCount(), 1);
    LogInto(here.dir.string());
    EXPECT_FALSE(std::filesystem::exists(file));

    ::unsetenv("KELVANE_PATH");
    settings.WriteString("prog_defs", "log_warn_err_messages", "false");
    LogInto(here.dir.string());
    EXPECT_FALSE(std::filesystem::exists(file));

    // Logging is switched on again and the installation variable is gone by now, so in the loop
    // the folder name alone can be the reason that no file appears.
    settings.WriteString("prog_defs", "log_warn_err_messages", "true");
    // An empty name, the current folder and bare roots do not count as working directories. Both
    // the absolute path and the relative name are checked, because "" and "." would put the file
    // wherever the process happens to stand.
    for (const char* dir : {"", ".", "/", "\\"}) {
        KelvaneObject::SetLogDirectory(dir, settings);
        EXPECT_EQ(KTools::Logger::Instance().HandlerCount(), 1) << dir;
        KTools::Logger::Instance().CloseHandlers();
        EXPECT_FALSE(std::filesystem::exists(file)) << dir;
        EXPECT_FALSE(std::filesystem::exists("kel_warn_err.txt")) << dir;
    }
    // A folder that is not there: standard error instead.
    LogInto((here.dir / "missing").string());
    // The missing folder must not be created just to hold the log.
    EXPECT_FALSE(std::filesystem::exists(here.dir / "missing"));
}

// A display whose renders are counted instead of drawn.
class CountingDisplay : public DisplayObject {
public:
    // The groups are left empty: the switches go by group name, so the names only have to exist
    // for visibility to be set and read back.
    CountingDisplay()
    {
        for (const char* name : {"mesh", "solid", "fronts", "template"}) {
            BeginGroup(name);
            EndGroup();
        }
    }
    void Render() override { ++renders; }
    int renders = 0;
};

// The first argument of each switch is the new state and the second asks for a redraw. Mesh and
// solid are opposites driven by one switch: turning the mesh off shows the solid, and the other
// way round.
TEST_F(KelvaneObjectTest, SwitchesShowAndHideTheirGroupsAndDrawOnlyWhenAsked)
{
    Make();
    appObject->SetMeshOn(false, true);  // no display yet: nothing, no crash
    auto owned = std::make_unique<CountingDisplay>();
    // Ownership moves to the application object in the next statement; this plain pointer stays
    // usable for as long as `modelDisplay` holds the same display.
    CountingDisplay* display = owned.get();
    appObject->modelDisplay = std::move(owned);

    appObject->SetMeshOn(true, false);
    EXPECT_TRUE(display->IsGroupVisible("mesh"));
    EXPECT_FALSE(display->IsGroupVisible("solid"));
    EXPECT_EQ(display->renders, 0);
    appObject->SetMeshOn(false, true);
    EXPECT_FALSE(display->IsGroupVisible("mesh"));
    EXPECT_TRUE(display->IsGroupVisible("solid"));
    EXPECT_EQ(display->renders, 1);

    // The count goes from 1 to 2 to 3 over the next four calls, because only the template switched
    // off and the fronts switched on ask for a redraw. A redraw on each change would end at 5.
    appObject->SetFrontsOn(false, false);
    EXPECT_FALSE(display->IsGroupVisible("fronts"));
    appObject->SetTemplateOn(false, true);
    EXPECT_FALSE(display->IsGroupVisible("template"));
    EXPECT_EQ(display->renders, 2);
    appObject->SetFrontsOn(true, true);
    appObject->SetTemplateOn(true, false);
    EXPECT_TRUE(display->IsGroupVisible("fronts"));
    EXPECT_TRUE(display->IsGroupVisible("template"));
    EXPECT_TRUE(display->IsGroupVisible("solid"));  // the other switches leave the mesh alone
    EXPECT_EQ(display->renders, 3);
}

TEST_F(KelvaneObjectTest, TheAdapterLooksNodesUpInTheCoresModel)
{
    KelTest::FakeCore core;
    Make(&core);
    // Made while the core has no model and used again once there is one, which shows that the
    // adapter asks the application object's core on each call and keeps no model of its own.
    KELObjectGetNode nodes(appObject);
    KTools::Vec3D point(9, 9, 9);
    EXPECT_FALSE(nodes.GetNodeCoord(1, point));  // no model
    EXPECT_EQ(nodes.GetModel(), nullptr);
    EXPECT_EQ(nodes.GetCornerNodes().Count(), 0);
    KTools::Vec3D normal;
    EXPECT_FALSE(nodes.GetNodeNormal(1, point, normal));
    double distance = -1;
    KTools::Vec3D closest;
    EXPECT_FALSE(nodes.ClosestSurfacePoint(distance, KTools::Vec3D(0, 0, 0), closest, normal));

    // Node 7 is the only node, so asking for 8 covers an unknown id in a model that exists, a
    // different path from having no model at all.
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    KelTest::ModelsOf(core).model->AddNode(7, KTools::Vec3D(1.5, -2, 3), 0);
    EXPECT_EQ(nodes.GetModel(), core.CurrentModel());
    ASSERT_TRUE(nodes.GetNodeCoord(7, point));
    EXPECT_EQ(point.x, 1.5);
    EXPECT_EQ(point.y, -2.0);
    EXPECT_EQ(point.z, 3.0);
    EXPECT_FALSE(nodes.GetNodeCoord(8, point));
}

std::vector<std::string> ViewNames(const ViewMngrBase& views)
{
    KTools::List<KTools::String> names;
    views.GetViewNames(names);
    return Texts(names);
}

// `x` serves as the label of a camera: two cameras made from different values differ in eye and
// centre, so a stored view can be traced back to the call that made it.
KELView::Camera CameraAt(double x)
{
    KELView::Camera camera;
    camera.eye = KTools::Vec3D(x, 0, 5);
    camera.centre = KTools::Vec3D(x, 0, 0);
    return camera;
}

TEST(KelvaneObjectCrackViews, ThreeFramesReplaceEveryEarlierCrackView)
{
    ViewMngrBase views;
    views.AddView("(crack)", CameraAt(9));
    views.AddView("side", CameraAt(8));
    views.AddView("(crack_1)", CameraAt(7));
    views.AddView("(cracked top)", CameraAt(6));  // begins with "(crack" too
    views.AddView("my (crack)", CameraAt(5));     // does not
    const std::vector<std::string> before = ViewNames(views);
    // Five views were added but six are there, because a new view manager already holds one of its
    // own. It comes first and must survive each replacement, so later checks refer to it as
    // before[0].
    ASSERT_EQ(before.size(), 6u);

    // Earlier crack views are found by the prefix "(crack", so "(cracked top)" goes as well while
    // "my (crack)" stays. The new ones are added at the end and numbered from 1.
    KelvaneObject::ReplaceCrackNamedViews(views, {CameraAt(1), CameraAt(2), CameraAt(3)});
    EXPECT_EQ(ViewNames(views), (std::vector<std::string>{before[0], "side", "my (crack)", "(crack_1)", "(crack_2)",
                                                           "(crack_3)"}));
    KELView::Camera camera;
    ASSERT_TRUE(views.GetViewCamera("(crack_2)", camera));
    EXPECT_EQ(camera, CameraAt(2));

    // A single frame gets the plain name without a number. The three numbered views of the
    // previous call must go, or they would show frames that no longer exist.
    KelvaneObject::ReplaceCrackNamedViews(views, {CameraAt(4)});
    EXPECT_EQ(ViewNames(views), (std::vector<std::string>{before[0], "side", "my (crack)", "(crack)"}));
    ASSERT_TRUE(views.GetViewCamera("(crack)", camera));
    EXPECT_EQ(camera, CameraAt(4));

    // No frames still means removal: the old crack views go and nothing takes their place.
    KelvaneObject::ReplaceCrackNamedViews(views, {});
    EXPECT_EQ(ViewNames(views), (std::vector<std::string>{before[0], "side", "my (crack)"}));
}

// The unit cube [0, 1]^3 as one brick: the core's current model and its surface reconstruction.
void GiveCoreAUnitCube(KelTest::FakeCore& core)
{
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    // One division each way gives a single element whose 8 nodes are the corners of the cube.
    KelTest::BlockMesher(*KelTest::ModelsOf(core).model).AddBlock(KTools::Vec3D(0, 0, 0), KTools::Vec3D(1, 1, 1), 1, 1, 1,
                                               KTools::FemModel::kBrick8);
    // Built from the same node and element ids as the model, so that a corner reported by the
    // reconstruction can be looked up in the mesh. Nodes go in before the elements that refer to
    // them, and Reconstruct runs once everything is there.
    auto recon = std::make_unique<GeomRecon>();
    for (auto it = core.CurrentModel()->nodes.Begin(); it.Valid(); it.Next()) {
        const KTools::Vec3D& p = it.Value().position;
        recon->AddNode(it.Key(), p.x, p.y, p.z, false);
    }
    for (auto it = core.CurrentModel()->elems.Begin(); it.Valid(); it.Next())
        recon->AddElement(it.Key(), 1, GeomRecon::kBrick, 0, it.Value().nodes);
    recon->Reconstruct(false);
    // The core owns the reconstruction from here on and `recon` is null afterwards, so this has to
    // be the last step.
    KelTest::ModelsOf(core).origGeomRecon = std::move(recon);
}

TEST_F(KelvaneObjectTest, SurfaceQueriesOnAUnitCube)
{
    KelTest::FakeCore core;
    GiveCoreAUnitCube(core);
    Make(&core);
    KELObjectGetNode nodes(appObject);

    // Every corner of the cube is a surface corner, each once, at its mesh position.
    const KTools::List<NodeCoordHandler::CornerNode> corners = nodes.GetCornerNodes();
    ASSERT_EQ(corners.Count(), 8);
    // The count of 8 alone would also pass with one corner listed twice and another missing.
    // Collecting the positions in a set rules that out, since a repeated position does not enlarge
    // it.
    std::set<std::tuple<double, double, double>> seen;
    for (int i = 0; i < corners.Count(); ++i) {
        KTools::Vec3D p;
        ASSERT_TRUE(nodes.GetNodeCoord(corners[i].first, p));
        EXPECT_EQ(p.x, corners[i].second.x);
        EXPECT_EQ(p.y, corners[i].second.y);
        EXPECT_EQ(p.z, corners[i].second.z);
        seen.insert({p.x, p.y, p.z});
    }
    EXPECT_EQ(seen.size(), 8u);

    // At the corner (0, 0, 0) three equal faces meet: the mean normal points along -(1, 1, 1).
    int origin = 0;
    for (auto it = core.CurrentModel()->nodes.Begin(); it.Valid(); it.Next()) {
        const KTools::Vec3D& p = it.Value().position;
        if (p.x == 0.0 && p.y == 0.0 && p.z == 0.0) origin = it.Key();
    }
    // 0 stands for not found, so the case stops here if no node lies exactly at the origin.
    ASSERT_NE(origin, 0);
    KTools::Vec3D point, normal;
    ASSERT_TRUE(nodes.GetNodeNormal(origin, point, normal));
    EXPECT_NEAR(point.x, 0.0, 1e-12);
    // The normal is not taken to have unit length; only its direction is checked, each component
    // divided by the length giving -1/sqrt(3), about -0.577.
    const double length = normal.Length();
    ASSERT_GT(length, 0.0);
    for (const double c : {normal.x, normal.y, normal.z}) EXPECT_NEAR(c / length, -1.0 / std::sqrt(3.0), 1e-9);

    // The nearest surface point through the trees kept with the display: straight below a
    // point above the top face, at the distance between them, on the face's outward normal.
    appObject->modelDisplay =
        BuildModelDisplay(*core.OrigGeomRecon(), nullptr, appObject->splineTree, appObject->polyTree);
    // Starts at a value no distance can have, so a result that was never written is noticed.
    double distance = -1;
    KTools::Vec3D closest;
    // x = 0.25 and y = 0.5 lie within the top face, so the nearest point is (0.25, 0.5, 1) and the
    // distance is 4 - 1 = 3. The trees used were filled by the BuildModelDisplay call above;
    // before it both are null.
    ASSERT_TRUE(nodes.ClosestSurfacePoint(distance, KTools::Vec3D(0.25, 0.5, 4.0), closest, normal));
    EXPECT_NEAR(closest.x, 0.25, 1e-9);
    EXPECT_NEAR(closest.y, 0.5, 1e-9);
    EXPECT_NEAR(closest.z, 1.0, 1e-9);
    EXPECT_NEAR(distance, 3.0, 1e-9);
    EXPECT_NEAR(normal.z, 1.0, 1e-9);
}

// A browser that cannot be started is only logged, with the program and the URL it was given.
TEST(KelvaneObjectBrowser, AFailedStartIsLoggedAsAWarning)
{
    const char* old = std::getenv("BROWSER");
    // A copy, because the setenv call that follows may invalidate the pointer; after that `old`
    // only tells whether there was a value.
    const std::string oldValue = old != nullptr ? old : "";
    ::setenv("BROWSER", "/nonexistent/kel_browser", 1);
    bool started = true;
    std::string text;
    {
        // The capture covers the start alone, and its text is taken while it still exists, before
        // the block ends.
        KelTest::LogCapture log;
        started = KelvaneObject::StartBrowser("/help dir/index.htm");
        text = log.Text();
    }
    if (old != nullptr) ::setenv("BROWSER", oldValue.c_str(), 1);
    else ::unsetenv("BROWSER");
    EXPECT_FALSE(started);
    EXPECT_NE(text.find("WARNING"), std::string::npos) << text;
    EXPECT_NE(text.find("Failed to start browser with: /nonexistent/kel_browser file:///help%20dir/index.htm"),
              std::string::npos)
        << text;
}

TEST(KelvaneObjectCrackViews, AFrameIsSeenFaceOnAlongItsThirdAxis)
{
    FlawGeometry::LocalSegmentOrient frame;
    frame.center = KTools::Vec3D(1, 2, 3);
    frame.size = KTools::Vec3D(4, 2, 1);  // half-sizes 2, 1, 0.5
    frame.axis1 = KTools::Vec3D(0, 1, 0);
    frame.axis2 = KTools::Vec3D(0, 0, 1);
    frame.axis3 = KTools::Vec3D(1, 0, 0);
    // Distance that shows 1.1 times the larger half-size within half the 35-degree field.
    const double d = 1.1 * 2.0 / std::tan(17.5 * M_PI / 180.0);
    // Half the depth, but never less than a fifth of the larger half-size: here the larger of 0.5
    // and 0.4. Without that floor a perfectly flat frame would leave no room between the near and
    // far distances.
    const double c = 0.5;  // max(depth 0.5, 2 / 5)
    for (const bool projection : {true, false}) {
        // With d about 6.978 the eye is at x = 8.478, which is 7.478 from the centre. The near and
        // far distances are 0.875 to either side of that, about 6.603 and 8.353. The flag changes
        // nothing but `perspective`.
        const KELView::Camera camera = KelvaneObject::FrameCamera(frame, projection);
        EXPECT_NEAR(camera.eye.x, 1.0 + d + 0.5, 1e-9);
        EXPECT_NEAR(camera.eye.y, 2.0, 1e-12);
        EXPECT_NEAR(camera.eye.z, 3.0, 1e-12);
        EXPECT_EQ(camera.centre.x, 1.0);
        EXPECT_EQ(camera.up.z, 1.0);
        EXPECT_EQ(camera.fieldOfView, 35.0);
        EXPECT_NEAR(camera.nearDist, d + c - 1.75 * c, 1e-9);
        EXPECT_NEAR(camera.farDist, d + c + 1.75 * c, 1e-9);
        EXPECT_EQ(camera.perspective, projection);
    }
}

// Two flat pieces, a 4 x 1 rectangle in z = 0 and a 1 x 2 one in y = 0 far up the z axis, and a
// growth history whose later front reaches past each piece: each crack-view frame holds every
// patch corner of its piece and the front points nearest it (not the other piece's), with its
// middle in the middle of what it holds.
TEST(KelvaneObjectCrackViews, TheFramesHoldTheWholeGrownCrack)
{
    FlawGeometry flaw(FlawGeometry::kCrack, 0, TemplateParams());
    // The three numbers are vertex ids. Patches 1 and 2 share vertices 2 and 3 and so form one
    // piece, while the pair after them uses only ids from 11 to 14 and stays apart.
    flaw.AddPatch(1, 2, 3, FlawTesting::FlatPatch({0, 0, 0}, {4, 0, 0}, {0, 1, 0}));
    flaw.AddPatch(2, 4, 3, FlawTesting::FlatPatch({4, 0, 0}, {4, 1, 0}, {0, 1, 0}));
    flaw.AddPatch(11, 12, 13, FlawTesting::FlatPatch({0, 0, 10}, {1, 0, 10}, {0, 0, 12}));
    flaw.AddPatch(12, 14, 13, FlawTesting::FlatPatch({1, 0, 10}, {1, 0, 12}, {0, 0, 12}));
    flaw.RebuildVertices();
    CrackGrowth history;
    // The mask says which fields of a front point hold data, and only the coordinates do here.
    // Points, front and step are each filled completely before being appended.
    auto step = [&](const std::vector<KTools::Vec3D>& points) {
        CrackStep s;
        CrackFront front;
        for (const KTools::Vec3D& p : points) {
            FrontPoint fp;
            fp.mask = FrontPoint::kCoord;
            fp.Coord = p;
            front.points.Append(fp);
        }
        s.fronts.Append(front);
        history.steps.Append(s);
    };
    // Each point of this first step is already a corner of a patch and adds nothing. Only the
    // second step reaches beyond the pieces, so a frame made from the first front alone would
    // fail.
    step({{4.0, 0.0, 0.0}, {4.0, 1.0, 0.0}, {1.0, 0.0, 12.0}});
    step({{5.0, -0.5, 0.0}, {5.5, 1.5, 0.0}, {1.5, 0.0, 12.5}});
    // Worked out by hand: the corners of each piece and the second step's points nearest to it.
    // The first piece then spans x from 0 to 5.5 and y from -0.5 to 1.5, the second x from 0 to
    // 1.5 and z from 10 to 12.5.
    const std::vector<KTools::Vec3D> held[2] = {
        {{0, 0, 0}, {4, 0, 0}, {0, 1, 0}, {4, 1, 0}, {5.0, -0.5, 0.0}, {5.5, 1.5, 0.0}},
        {{0, 0, 10}, {1, 0, 10}, {0, 0, 12}, {1, 0, 12}, {1.5, 0.0, 12.5}}};

    const FlawGeometry::LocalSegmentOrientList plain = flaw.GetLocalSegmentOrients();
    const FlawGeometry::LocalSegmentOrientList frames = KelvaneObject::CrackViewFrames(flaw, &history);
    ASSERT_EQ(frames.orients.Count(), 2);
    // Frame i is taken to belong to group i. The order of the groups themselves is not relied on,
    // so the first patch index decides which list is meant: 0 and 1 are the first piece, 2 and 3
    // the second.
    const KTools::List<KTools::List<int>> pieces = flaw.ConnectedPatchGroups();
    for (int i = 0; i < 2; ++i) {
        const FlawGeometry::LocalSegmentOrient& f = frames.orients[i];
        // The piece of patches 0 and 1 is the z = 0 rectangle.
        const std::vector<KTools::Vec3D>& mine = held[pieces[i][0] < 2 ? 0 : 1];
        const std::vector<KTools::Vec3D>& theirs = held[pieces[i][0] < 2 ? 1 : 0];
        EXPECT_EQ(f.axis3, plain.orients[i].axis3) << i;  // the flaw's own axes
        const KTools::Vec3D axes[3] = {f.axis1, f.axis2, f.axis3};
        const double halves[3] = {0.5 * f.size.x, 0.5 * f.size.y, 0.5 * f.size.z};
        for (int a = 0; a < 3; ++a) {
            double lo = 1e300, hi = -1e300;
            for (const KTools::Vec3D& p : mine) {
                // The position along one of the frame's axes measured from its centre, so a box
                // that fits exactly has its extremes at plus and minus the half-size. Across a
                // flat piece both are 0.
                const double q = axes[a].Dot(p - f.center);
                lo = std::min(lo, q);
                hi = std::max(hi, q);
            }
            // Held, and exactly: the box's faces touch what it holds, its middle in the middle.
            EXPECT_NEAR(hi, halves[a], 1e-12) << i << " axis " << a;
            EXPECT_NEAR(lo, -halves[a], 1e-12) << i << " axis " << a;
        }
        // One axis beyond its half-size is enough to be outside. The tolerance makes the box
        // slightly larger, so a foreign point lying right on a face would count as inside and
        // fail.
        for (const KTools::Vec3D& p : theirs) {
            bool inside = true;
            for (int a = 0; a < 3; ++a) inside = inside && std::fabs(axes[a].Dot(p - f.center)) <= halves[a] + 1e-12;
            EXPECT_FALSE(inside) << i;
        }
        // Larger than the frame of the patch centroids alone.
        EXPECT_GT(f.size.x, plain.orients[i].size.x) << i;
    }
    // Without a history the frames hold the patch corners alone.
    const FlawGeometry::LocalSegmentOrientList bare = KelvaneObject::CrackViewFrames(flaw, nullptr);
    // Front points can only widen a frame. Equality is allowed, with a small margin for rounding.
    for (int i = 0; i < 2; ++i) EXPECT_LE(bare.orients[i].size.x, frames.orients[i].size.x + 1e-12);
}

TEST_F(KelvaneObjectTest, WithoutAFlawTheCrackCameraIsTheDefaultAndOnlyACrackedModelRemakesViews)
{
    KelTest::FakeCore core;
    Make(&core);
    // Asked for with false, yet `perspective` is true below: with no flaw to frame, the default
    // camera comes back and the argument has no effect on it. The near and far distances lie 0.8
    // to either side of the eye's distance of 1.
    const KELView::Camera camera = appObject->CrackCamera(false);
    EXPECT_EQ(camera.eye.z, 1.0);
    EXPECT_EQ(camera.centre.z, 0.0);
    EXPECT_EQ(camera.up.y, 1.0);
    EXPECT_EQ(camera.fieldOfView, 35.0);
    EXPECT_EQ(camera.nearDist, 0.2);
    EXPECT_EQ(camera.farDist, 1.8);
    EXPECT_TRUE(camera.perspective);
    EXPECT_EQ(appObject->UpdateCrackFrames(), nullptr);

    ViewMngrBase views;
    views.AddView("(crack_1)", CameraAt(1));
    core.SetState(KCore::KELCore::kStateMeshLoaded);
    appObject->MakeCrackNamedViews(true, views);
    EXPECT_EQ(ViewNames(views).size(), 2u);  // uncracked: nothing touched
    // The state bits alone make the model count as cracked. The core still has no flaw geometry,
    // so there are no frames to make new views from, and the one view left is the manager's own.
    core.SetState(KCore::KELCore::kStateMeshLoaded | KCore::KELCore::kStateFlawPatches);
    appObject->MakeCrackNamedViews(true, views);
    EXPECT_EQ(ViewNames(views).size(), 1u);  // cracked, no frames: the old crack view goes
}

}  // namespace
