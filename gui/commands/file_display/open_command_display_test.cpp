// The open command on a display (label gui, run under xvfb-run) over a recording core that
// loads the demo block (20 mm across, centred on the origin) when it is asked to open: after a
// successful open the main window shows the opened model, the view is fitted to it, the
// window title names the database, the working directory is the database's folder and the
// crack views are made again; after a failed open nothing of that happens.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "gui/app/framework/command_set_hook.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/start_gui.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/fem/fem_model.hpp"
#include "records/views/view_mngr_base.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "ktools/io/platform.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::Vec3D;

// Records the open, and holds the demo block afterwards as the core's model (cracked with a
// penny of radius 2 mm at the centre when asked), as the real core's open leaves it; an armed
// error is raised after the model was read, as the core's warning of a missing node map is.
class OpeningCore : public KelTest::FakeCore {
public:
    void OpenFdbModel(const KTools::String& fileName, const KTools::String& origMeshFile,
                      const KTools::List<KTools::FileName>& extraFiles, const KTools::String& meshFile,
                      const KTools::String& respFile, const KTools::String& globalFile) override
    {
        if (pressesCancel) {
            // The user's Cancel on the read's status pop-up, then the read's next poll stops it.
            KELStatusMessage* status = KelTest::ShownStatusWindow(FX::FXApp::instance(), "Open Status");
            cancelPressed = status != nullptr && KelTest::PressStatusCancel(status);
            const auto start = std::chrono::steady_clock::now();
            while (cancelPressed && !KTools::CancelRequested() &&
                   std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
                // fixed wait: a poll's pause; the loop ends when the cancel is seen
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            throw KTools::WorkCancelled();
        }
        if (readsFile) {
            // The core's own reader, on the file as it is.
            KELCore::OpenFdbModel(fileName, origMeshFile, extraFiles, meshFile, respFile, globalFile);
            return;
        }
        KelTest::LoadDemoBlock(*this);
        KelTest::SetModelState(*this, ModelState() | KELCore::kStateMeshLoaded);
        if (cracked) {
            KelTest::FlawsOf(*this).flawGeometry = KelTest::CentredPenny(2.0);
            KelTest::SetModelState(*this, ModelState() | KELCore::kStateFlawPatches);
        }
        FakeCore::OpenFdbModel(fileName, origMeshFile, extraFiles, meshFile, respFile, globalFile);
    }
    bool cracked = false;
    bool readsFile = false;
    bool pressesCancel = false;
    bool cancelPressed = false;
};

class OpenCommandDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        ASSERT_TRUE(display != nullptr && *display != '\0') << "no DISPLAY: run under xvfb-run";
        home = KelTest::TempDir("open_display_home");
        dir = KelTest::TempDir("open_display_models");
        ::setenv("HOME", home.c_str(), 1);
        KelApp::InstalledCommandSet() = &KelCmd::InstallCommandSet;
        app = new FX::FXApp("kelvane", "test");
        core = new OpeningCore();
        core->SetResult("SetWorkingDirectory", 1);  // the core accepts the folder
        static char name[] = "kel_gui_commands_display_tests";
        char* argv[] = {name, nullptr};
        ASSERT_EQ(StartGui(1, argv, core, app, appObject), 0);
        ASSERT_NE(appObject, nullptr);
        for (int i = 0; i < 10; ++i) app->runWhileEvents();
        KelTest::PinLoadedLibraries();  // the shown main view has loaded the GL driver
        appObject->offerSessionLog = false;  // no session record files in these runs
        KelTest::WriteFile(dir + "/block.inp", "x\n");
        fdb = dir + "/block_run.fdb";
        KelTest::WriteFile(fdb, "KEL_V9.0\nORIG_MODEL_NAME: " + dir + "/block.inp\nSTATICMETA\nMESH_FILE: " + dir +
                                    "/block.inp\n)\n");
    }
    void TearDown() override
    {
        delete appObject;
        delete app;
        delete core;
        KelApp::InstalledCommandSet() = nullptr;
    }
    void Open()
    {
        Kui::KuiCommand* command = appObject->commands.Find("CmdOpenFile");
        ASSERT_NE(command, nullptr);
        delete command->Execute();
    }
    std::string Title() const { return appObject->mainWindow->getTitle().text(); }
    std::string Status() const
    {
        return appObject->mainWindow->StatusBar()->getStatusLine()->getNormalText().text();
    }

    std::string home;
    std::string dir;
    std::string fdb;
    FX::FXApp* app = nullptr;
    OpeningCore* core = nullptr;
    KelvaneObject* appObject = nullptr;
};

// Each corner of the 20 mm block lies inside the camera's viewing cone and between its near
// and far planes: the view was fitted to the opened model, not left at the default camera
// (which sees only the unit region about the origin).
void ExpectBlockInView(const KELView::Camera& camera)
{
    const Vec3D axis = (camera.centre - camera.eye).Normalized();
    const double halfAngle = 0.5 * camera.fieldOfView * M_PI / 180.0;
    for (int i = 0; i < 8; ++i) {
        const Vec3D corner((i & 1) ? 10.0 : -10.0, (i & 2) ? 10.0 : -10.0, (i & 4) ? 10.0 : -10.0);
        const Vec3D ray = corner - camera.eye;
        const double depth = ray.Dot(axis);
        EXPECT_GE(depth, camera.nearDist - 1e-9) << "corner " << i;
        EXPECT_LE(depth, camera.farDist + 1e-9) << "corner " << i;
        EXPECT_LE(std::acos(std::min(1.0, depth / ray.Length())), halfAngle + 1e-9) << "corner " << i;
    }
}

TEST_F(OpenCommandDisplayTest, ASuccessfulOpenShowsTheOpenedModel)
{
    const std::string statusBefore = Status();
    ASSERT_EQ(appObject->modelDisplay, nullptr);
    const DisplayObject* startDisplay = appObject->mainWindow->CurrentDisplay();  // what the start shows
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(fdb.c_str());
    Open();

    EXPECT_EQ(prompter.asked.size(), 1u);  // the file only: a first folder is taken without asking
    ASSERT_EQ(core->CountOf("OpenFdbModel"), 1);
    EXPECT_EQ(core->LastCall("OpenFdbModel").args[0], fdb);
    ASSERT_EQ(core->CountOf("SetWorkingDirectory"), 1);
    EXPECT_EQ(core->LastCall("SetWorkingDirectory").args[0], dir);
    EXPECT_TRUE(appObject->workingDirSet);

    EXPECT_EQ(std::string(core->ModelName().CStr()), "block_run");
    EXPECT_EQ(Title(), "KELVANE: block_run");
    ASSERT_NE(appObject->modelDisplay, nullptr);
    EXPECT_EQ(appObject->mainWindow->CurrentDisplay(), appObject->modelDisplay.get());
    EXPECT_NE(appObject->mainWindow->CurrentDisplay(), startDisplay);
    const ViewCameraSet* view = appObject->mainWindow->SidePanel()->GetViewRecord();
    ASSERT_NE(view, nullptr);
    ExpectBlockInView(view->current);
    EXPECT_EQ(view->reference, view->current);  // the fitted view is the one a reset goes back to
    EXPECT_EQ(Status(), statusBefore);           // "Reading File (...) ..." gone again
    EXPECT_EQ(core->ModelState() & KELCore::kStateGrowthAnalysis, 0);
}

TEST_F(OpenCommandDisplayTest, ACrackedModelGetsItsCrackViewAndAWarnedOpenIsShownToo)
{
    core->cracked = true;
    core->ThrowOn("OpenFdbModel", KelTest::FakeCore::kNoSubmodelNodeMap);
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(fdb.c_str());
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);  // "No Node Map"
    Open();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "No Node Map");

    EXPECT_EQ(Title(), "KELVANE: block_run");
    ASSERT_NE(appObject->modelDisplay, nullptr);
    EXPECT_EQ(appObject->mainWindow->CurrentDisplay(), appObject->modelDisplay.get());
    KTools::List<KTools::String> names;
    ViewMngrBase::Instance().GetViewNames(names);
    int crackViews = 0;
    for (int i = 0; i < names.Count(); ++i) crackViews += std::string(names[i].CStr()) == "(crack)" ? 1 : 0;
    EXPECT_EQ(crackViews, 1);  // the one front of the penny: one view
}

TEST_F(OpenCommandDisplayTest, AFailedOpenShowsNothingNew)
{
    const std::string titleBefore = Title();
    const DisplayObject* startDisplay = appObject->mainWindow->CurrentDisplay();
    core->ThrowOn("OpenFdbModel", KelTest::FakeCore::kFlawInsertOrGrowError, "detail");
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(fdb.c_str());
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    Open();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "KELVANE Error");
    EXPECT_EQ(Title(), titleBefore);
    EXPECT_EQ(appObject->modelDisplay, nullptr);
    EXPECT_EQ(appObject->mainWindow->CurrentDisplay(), startDisplay);
    EXPECT_TRUE(core->ModelName().IsEmpty());
}

// Cancel pressed on the read's "Open Status" pop-up: a stop the user asked for is no error. It
// is told in a plain box under that pop-up's title, never in the error box, and the open shows
// nothing new.
TEST_F(OpenCommandDisplayTest, ACancelledReadIsToldInAPlainBoxNotAsAnError)
{
    const std::string titleBefore = Title();
    const std::string statusBefore = Status();
    const DisplayObject* startDisplay = appObject->mainWindow->CurrentDisplay();
    core->pressesCancel = true;
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(fdb.c_str());
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    Open();
    ASSERT_TRUE(core->cancelPressed) << "no Open Status pop-up with its Cancel while the file was read";
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].kind, MessageKind::Information);
    EXPECT_EQ(prompter.asked[1].title, "Open Status");
    EXPECT_EQ(prompter.asked[1].text, "Reading the file was cancelled (" + fdb + ")");
    EXPECT_EQ(KelTest::ShownStatusWindow(app, "Open Status"), nullptr) << "the pop-up went before the box";
    EXPECT_EQ(Title(), titleBefore);
    EXPECT_EQ(Status(), statusBefore);
    EXPECT_EQ(appObject->modelDisplay, nullptr);
    EXPECT_EQ(appObject->mainWindow->CurrentDisplay(), startDisplay);
}

TEST_F(OpenCommandDisplayTest, AGarbledOrCutDatabaseGivesTheReadersErrorInAMessageBox)
{
    const std::string seed = KelTest::ReadFile(KelTest::TestData("fdb/seeds/every_section.fdb"));
    const std::size_t meshEntry = seed.find("MESH_FILE:");
    ASSERT_NE(meshEntry, std::string::npos);
    std::string garbage;
    for (unsigned i = 0, x = 2463534242u; i < 3000; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        garbage += char(33 + x % 94);
        if (x % 61 == 0) garbage += '\n';
    }
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"garbage.fdb", garbage},
        {"cut_in_header.fdb", seed.substr(0, 40)},
        {"cut_before_mesh.fdb", seed.substr(0, meshEntry - 3)},
    };
    core->readsFile = true;
    const std::string titleBefore = Title();
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.name;
        KelTest::WriteFile(path, c.text);
        // What the core's reader says of the file, read on its own.
        std::string readerText;
        try {
            KELCore reader;
            reader.OpenFdbModel(path.c_str(), "", {}, "", "", "");
        } catch (const KTools::ExceptBase& error) {
            KTools::String message;
            GetExceptionMessages().Format(message, error.Code(), error.Message());
            readerText = message.CStr();
        }
        ASSERT_FALSE(readerText.empty()) << c.name << " was read without an error";
        appObject->workingDirSet = false;  // the folder is taken without a question each time
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(path.c_str());
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        Open();
        ASSERT_EQ(prompter.asked.size(), 2u) << c.name << ": the file, then one message";
        EXPECT_EQ(prompter.asked[1].title, "KELVANE Error") << c.name;
        EXPECT_EQ(prompter.asked[1].text, "Error: \n" + readerText) << c.name;
        EXPECT_EQ(Title(), titleBefore) << c.name;
        EXPECT_EQ(appObject->modelDisplay, nullptr) << c.name;
    }
}

}  // namespace
