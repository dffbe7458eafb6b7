#pragma once
// The fixture of the command tests that show the application's main window over a test core
// on a display (run under xvfb-run), without starting the whole program: the kit fixture's
// private home and empty settings, a toolkit application initialised and created, the
// application object over `core` with its main window shown. With the command set, the
// program's commands are installed and no session record is offered. Tear-down deletes the
// application object before the toolkit application (which destroys the windows) and keeps
// the main view's GL driver loaded past the display.
// Header only; the test links kel_gui_commands, kel_testsupport_fake_core and kel_testsupport_gl.
#include <cstdlib>
#include <functional>
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/app/framework/command_set_hook.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/base/command_set.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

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

    /// What a test saw of the dialog box a command showed inside its modal loop.
    struct SeenDialog {
        std::string title;
        FX::FXWindow* owner = nullptr;  // read while the window is open: it goes with its command
        bool shown = false;
        int ink = 0;         // dark pixels of its picture: it shows something
        int offCentre = -1;  // pixels between its centre and the main window's
    };

    /// Runs `run`; a timer inside its modal loop finds the dialog box shown, keeps its picture
    /// as `picture` and hands it to `act`, which ends the modal loop (a box still shown after
    /// `act` is closed as Cancel; with nothing shown the modal loop is ended, so that the test
    /// fails instead of hanging). `what` names the run in failures.
    SeenDialog RunAndAct(const std::string& what, const std::function<void()>& run, const std::string& picture,
                         const std::function<void(FX::FXDialogBox*)>& act)
    {
        SeenDialog seen;
        TimedAction step([&] {
            for (FX::FXWindow* w = app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext()) {
                auto* box = dynamic_cast<FX::FXDialogBox*>(w);
                if (box == nullptr || !box->shown()) continue;
                seen.owner = box->getOwner();
                seen.title = box->getTitle().text();
                seen.shown = true;
                const int dx = (box->getX() + box->getWidth() / 2) - (window->getX() + window->getWidth() / 2);
                const int dy = (box->getY() + box->getHeight() / 2) - (window->getY() + window->getHeight() / 2);
                seen.offCentre = std::abs(dx) + std::abs(dy);
                FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, box->getWidth(), box->getHeight());
                Capture(image, box);
                Keep(image, picture);
                seen.ink = DarkPixels(image, box, box);
                act(box);
                if (box->shown()) app->stopModal(box, 0);
                return;
            }
            app->stopModal(0);
        });
        app->addTimeout(&step, TimedAction::ID_RUN, 400);
        run();
        app->removeTimeout(&step, TimedAction::ID_RUN);
        EXPECT_TRUE(step.ran) << what << " returned before its window was looked at";
        return seen;
    }
    /// RunAndAct of the installed command registered as `command`.
    SeenDialog RunCommandAndAct(const char* command, const std::string& picture,
                                const std::function<void(FX::FXDialogBox*)>& act)
    {
        return RunAndAct(
            command,
            [&] {
                Kui::KuiCommand* run = appObject->commands.Find(command);
                EXPECT_NE(run, nullptr) << command;
                if (run != nullptr) {
                    EXPECT_EQ(run->Execute(), nullptr);
                }
            },
            picture, act);
    }

    KTools::Settings settings;
    Core core;
    KelvaneObject* appObject = nullptr;

private:
    bool withCommandSet_;
};

}  // namespace KelTest
