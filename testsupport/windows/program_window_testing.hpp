#pragma once
// The fixture of the command tests that run the whole program on a display (run under
// xvfb-run): the kit fixture's private home and empty settings, the program's command set
// installed, and StartProgram, which starts the GUI as the program does (toolkit application,
// StartGui with a core, the main window shown and its events run) with the GL driver of the
// shown main view pinned. Tear-down follows the program's order: application object, toolkit
// application, core.
// Header only; the test links kel_gui_commands and kel_testsupport_gl.
#include <memory>

#include <unistd.h>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "gui/app/framework/command_set_hook.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/app/start_gui.hpp"
#include "gui/commands/base/command_set.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace KelTest {

class ProgramWindowTest : public KitWindowTest {
protected:
    // StartGui initialises the toolkit: the kit fixture makes only the home and the settings.
    ProgramWindowTest() : KitWindowTest(false) {}

    void SetUp() override
    {
        KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        KelApp::InstalledCommandSet() = &KelCmd::InstallCommandSet;
    }
    void TearDown() override
    {
        PinLoadedLibraries();  // the main view's GL driver stays loaded past the display
        delete appObject;
        appObject = nullptr;
        KitWindowTest::TearDown();  // the toolkit application and the home
        programCore.reset();
        KelApp::InstalledCommandSet() = nullptr;
    }

    /// Starts the program on `core` (taken over; kept to the end of the test), waits for its
    /// main window to be mapped and laid out and then runs its events until idle and `turns`
    /// more idle rounds, so its view has drawn. The settings a test wants seen at start-up are
    /// written before.
    void StartProgram(KCore::KELCore* core, int turns = 10)
    {
        programCore.reset(core);
        app = new FX::FXApp("kelvane", "test");
        static char name[] = "kel_gui_commands_display_tests";
        char* argv[] = {name, nullptr};
        ASSERT_EQ(StartGui(1, argv, core, app, appObject), 0);
        ASSERT_NE(appObject, nullptr);
        window = appObject->mainWindow;
        ASSERT_NE(window, nullptr);
        WaitLaidOut(window);
        for (int i = 0; i < turns; ++i) RunIdle();
        // The shown main view has loaded the GL driver: kept loaded, its set-up is no leak.
        PinLoadedLibraries();
    }

    KelvaneObject* appObject = nullptr;
    std::unique_ptr<KCore::KELCore> programCore;
};

}  // namespace KelTest
