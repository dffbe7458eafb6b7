#pragma once
// The fixture of the command tests that show the application's main window over a test core
// on a display (run under xvfb-run), without starting the whole program: the kit fixture's
// private home and empty settings, a toolkit application initialised and created, the
// application object over `core` with its main window shown. With the command set, the
// program's commands are installed and no session record is offered. Tear-down deletes the
// application object before the toolkit application (which destroys the windows) and keeps
// the main view's GL driver loaded past the display.
// Header only; the test links kel_gui_commands, kel_testsupport_fake_core and kel_testsupport_gl.
#include <fx.h>
#include <gtest/gtest.h>

#include "gui/app/command_set_hook.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/command_set.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/kit_window_testing.hpp"

namespace KelTest {

template <class Core = FakeCore>
class AppWindowTest : public KitWindowTest {
protected:
    explicit AppWindowTest(bool withCommandSet) : KitWindowTest(false), withCommandSet_(withCommandSet) {}

    void SetUp() override
    {
        KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        app = new FX::FXApp("kelvane", "test");
        static char name[] = "kel_gui_commands_display_tests";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        app->init(argc, argv);
        if (withCommandSet_) KelApp::InstalledCommandSet() = &KelCmd::InstallCommandSet;
        appObject = new KelvaneObject(&core, app, settings);
        if (withCommandSet_) appObject->offerSessionLog = false;
        window = appObject->mainWindow;
        app->create();
        Show(window);
    }
    void TearDown() override
    {
        delete appObject;  // before the toolkit application, which destroys the windows
        appObject = nullptr;
        if (withCommandSet_) KelApp::InstalledCommandSet() = nullptr;
        PinLoadedLibraries();  // the main view's GL driver stays loaded past the display
        KitWindowTest::TearDown();
    }

    KTools::Settings settings;
    Core core;
    KelvaneObject* appObject = nullptr;

private:
    bool withCommandSet_;
};

}  // namespace KelTest
