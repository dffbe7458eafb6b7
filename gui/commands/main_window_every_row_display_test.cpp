// The program's main window survives its every button and menu row (ctest label gui, run under
// xvfb-run): the program's command set installed, every optional menu shown, the window holding
// the keyboard focus as a window manager gives it, the core a recording core without a model
// and then with a meshed block. Each row and button is chosen once; each question, dialog and
// window it opens is cancelled or closed. Quit is left out: it ends the program, as it should.
#include <iostream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "flaws/recon/geom_recon.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/block_core.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/windows/program_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/fem/structured_block.hpp"

// After the program's headers: Xlib's event macros (KeyPress and the like) would rename their
// operations.
#include "testsupport/windows/window_button_testing.hpp"

namespace {

using KCore::KELCore;

class EveryRowDisplayTest : public KelTest::ProgramWindowTest {
protected:
    void Start(KelTest::FakeCore* core)
    {
        KTools::Settings& settings = KTools::Settings::Instance();
        settings.WriteString("prog_defs", "fretting", "true");
        settings.WriteString("prog_defs", "single_crystal", "true");
        settings.WriteString("prog_defs", "electrical", "true");
        StartProgram(core, 20);
        if (HasFatalFailure()) return;
        if (core->CurrentModel()) appObject->RebuildDisplayAndResetView();
        KelTest::GiveKeyboardFocus(window);
        ASSERT_TRUE(PumpUntil([this] { return window->hasFocus(); })) << "the window took no focus";
        ASSERT_TRUE(WaitFor([&] { return window->shown() && !app->hasChore(window, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
    }
    // Runs what the server has been sent so far: the sync has it deliver every event sent
    // before it, so all of them are queued here and dispatched now, however loaded the machine.
    void Deliver()
    {
        app->flush(true);
        app->runWhileEvents();
    }
    // The shared press helpers pause between the events they send: the events sent so far are
    // delivered and run, which is what each pause is for.
    KelTest::Pump Pumper()
    {
        return [this](int) { Deliver(); };
    }
    void ChooseEverything(const char* capture, KelTest::CloseWay way = KelTest::CloseWay::kCancel)
    {
        KELMainWindow* main = appObject->mainWindow;
        KelTest::PressEveryButtonOnce(app, main, main->SideFrame(), main->SidePanel(), 20, Pumper(), way);
        const std::vector<std::string> chosen =
            KelTest::ChooseEveryMenuRowOnce(app, main, main->MenuBar(), {"Quit"}, 15, Pumper(), way);
        // The window still answers: its view draws and its title is the program's.
        EXPECT_TRUE(WaitFor([&] { return main->shown() && !app->hasChore(main, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
        EXPECT_TRUE(main->shown());
        EXPECT_EQ(std::string(main->getTitle().text()).rfind("KELVANE", 0), 0u) << main->getTitle().text();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, main->getWidth(), main->getHeight());
        Capture(image, main);
        Keep(image, capture);
        std::string names;
        for (const std::string& n : chosen) names += n + "; ";
        std::cout << chosen.size() << " rows chosen: " << names << "\n";
    }
};

// A block [0, 3] x [0, 2] x [0, 1] of bricks, with its surface reconstruction, as a mesh read in.
KelTest::FakeCore* CoreWithBlock()
{
    KelTest::FakeCore* core = KelTest::FakeCoreWithBlock(KTools::Vec3D(0, 0, 0));
    core->SetState(KELCore::kStateMeshLoaded);
    return core;
}

TEST_F(EveryRowDisplayTest, EveryButtonAndMenuRowOnceWithoutAModel)
{
    Start(new KelTest::FakeCore());
    if (HasFatalFailure()) return;
    ChooseEverything("main_window_every_row.png");
}

TEST_F(EveryRowDisplayTest, EveryButtonAndMenuRowOnceWithAModel)
{
    Start(CoreWithBlock());
    if (HasFatalFailure()) return;
    ChooseEverything("main_window_every_row_model.png");
}

// Each dialog and window a row or button opens is shown and left with Escape, and then with the
// window manager's close (its title-bar X), as with its own close button; each offers that
// close button. Without a model and with one, as the program is met.
TEST_F(EveryRowDisplayTest, EveryWindowARowOpensClosesByEscape)
{
    Start(new KelTest::FakeCore());
    if (HasFatalFailure()) return;
    ChooseEverything("main_window_every_row_escape.png", KelTest::CloseWay::kEscape);
}

TEST_F(EveryRowDisplayTest, EveryWindowARowOpensClosesByTheWindowManager)
{
    Start(new KelTest::FakeCore());
    if (HasFatalFailure()) return;
    ChooseEverything("main_window_every_row_close.png", KelTest::CloseWay::kWindowManager);
}

TEST_F(EveryRowDisplayTest, EveryWindowARowOpensWithAModelClosesByEscape)
{
    Start(CoreWithBlock());
    if (HasFatalFailure()) return;
    ChooseEverything("main_window_every_row_model_escape.png", KelTest::CloseWay::kEscape);
}

TEST_F(EveryRowDisplayTest, EveryWindowARowOpensWithAModelClosesByTheWindowManager)
{
    Start(CoreWithBlock());
    if (HasFatalFailure()) return;
    ChooseEverything("main_window_every_row_model_close.png", KelTest::CloseWay::kWindowManager);
}

}  // namespace
