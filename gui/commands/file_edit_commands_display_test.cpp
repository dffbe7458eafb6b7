// Quit inside the running event loop (on a display; run under xvfb-run): a Cancel of the
// unsaved-model question leaves the loop running, an accepted quit ends it with code 0.
#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "gui/app/command_set_hook.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/command_set.hpp"
#include "gui/kit/kel_message_box.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/kit_window_testing.hpp"
#include "testsupport/scripted_prompter.hpp"

namespace {

class QuitLoopTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KelTest::KitWindowTest::SetUp();
        KelApp::InstalledCommandSet() = &KelCmd::InstallCommandSet;
        appObject = new KelvaneObject(&core, app, settings);
        appObject->offerSessionLog = false;
    }
    void TearDown() override
    {
        delete appObject;
        KelApp::InstalledCommandSet() = nullptr;
        KelTest::KitWindowTest::TearDown();
    }

    KelTest::FakeCore core;
    KTools::Settings settings;
    KelvaneObject* appObject = nullptr;
};

TEST_F(QuitLoopTest, CancelledQuitKeepsTheLoopAndAnAcceptedOneEndsIt)
{
    Show();
    core.SetState(KCore::KELCore::kStateChanged | KCore::KELCore::kStateMeshLoaded);
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(KELMessageBox::ID_CLICKED_CANCEL);
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    Kui::KuiCommand* quit = appObject->commands.Find("CmdQuit");
    ASSERT_NE(quit, nullptr);

    KelTest::TimedAction cancelled([&] { quit->Execute(); });
    bool runningAfterCancel = false;
    KelTest::TimedAction accepted([&] {
        runningAfterCancel = true;
        quit->Execute();
    });
    // Should the quit not end the loop, this one does, with a code the test refuses.
    KelTest::TimedAction guard([&] { app->stop(99); });
    app->addTimeout(&cancelled, KelTest::TimedAction::ID_RUN, 100);
    app->addTimeout(&accepted, KelTest::TimedAction::ID_RUN, 400);
    app->addTimeout(&guard, KelTest::TimedAction::ID_RUN, 5000);

    const FX::FXint code = app->run();
    app->removeTimeout(&guard, KelTest::TimedAction::ID_RUN);
    EXPECT_TRUE(cancelled.ran);
    EXPECT_TRUE(runningAfterCancel);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].text, "Model has not been saved. \nSelect OK to Quit anyway!");
}

}  // namespace
