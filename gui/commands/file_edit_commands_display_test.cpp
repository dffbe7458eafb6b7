// Quit inside the running event loop (on a display; run under xvfb-run): a Cancel of the
// unsaved-model question leaves the loop running, an accepted quit ends it with code 0. Close,
// Open and the window manager's close of an unsaved cracked model, chosen by toolkit messages:
// each asks to save first, and only No (or a save that left the model saved) lets the model go.
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "ktools/fem/fem_model.hpp"
#include "gui/app/command_set_hook.hpp"
#include "gui/app/kel_main_window.hpp"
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
    prompter.Answer(KELMessageBox::ID_CLICKED_NO);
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
    EXPECT_EQ(prompter.asked[0].text, "Model has not been saved. \nSave it before quitting?");
    EXPECT_EQ(prompter.asked[0].buttons, FX::MBOX_YES_NO_CANCEL);
}

class LeaveUnsavedTest : public QuitLoopTest {
protected:
    // Chooses the menu row of `command` as the menu does: its command message to the window.
    void Choose(const char* command)
    {
        KELMainWindow* win = appObject->mainWindow;
        for (int id = KELMainWindow::ID_MENU_FIRST; id <= KELMainWindow::ID_MENU_LAST; ++id) {
            Kui::KuiCommand* found = win->CommandOfId(id);
            if (found != nullptr && found->Name() == command) {
                win->handle(win, FXSEL(FX::SEL_COMMAND, id), nullptr);
                return;
            }
        }
        ADD_FAILURE() << "no menu row runs " << command;
    }
    int Calls(const char* op) const
    {
        int n = 0;
        for (const auto& call : core.calls) n += call.op == op ? 1 : 0;
        return n;
    }
};

TEST_F(LeaveUnsavedTest, EachLeaveOfAnUnsavedCrackedModelAsksAndOnlyNoLetsTheModelGo)
{
    constexpr std::int32_t kCracked =
        KCore::KELCore::kStateChanged | KCore::KELCore::kStateMeshLoaded | KCore::KELCore::kStateFlawPatches;
    struct Case {
        const char* command;
        FX::FXuint answer;
        bool cancelSave;  // Yes, then the save's file dialog cancelled
        const char* text;
        int closes;       // the core's CloseModel calls
        bool fileAsked;   // the open's file dialog came up
    };
    const std::vector<Case> cases = {
        {"CmdCloseFile", KELMessageBox::ID_CLICKED_CANCEL, false, "Model has not been saved. \nSave it before closing?", 0, false},
        {"CmdCloseFile", KELMessageBox::ID_CLICKED_YES, true, "Model has not been saved. \nSave it before closing?", 0, false},
        {"CmdCloseFile", KELMessageBox::ID_CLICKED_NO, false, "Model has not been saved. \nSave it before closing?", 1, false},
        {"CmdOpenFile", KELMessageBox::ID_CLICKED_CANCEL, false,
         "Model has not been saved. \nSave it before opening another model?", 0, false},
        {"CmdOpenFile", KELMessageBox::ID_CLICKED_YES, true,
         "Model has not been saved. \nSave it before opening another model?", 0, false},
        {"CmdOpenFile", KELMessageBox::ID_CLICKED_NO, false,
         "Model has not been saved. \nSave it before opening another model?", 0, true},
    };
    Show();
    core.SetFemModel(KTools::FemModel());  // "Save As..." needs a model to save
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " answered " + std::to_string(c.answer));
        core.calls.clear();
        core.SetState(kCracked);
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(c.answer);
        if (c.cancelSave) prompter.CancelFile();
        if (c.fileAsked) prompter.CancelFile();  // the open's chooser: nothing opened
        Choose(c.command);
        ASSERT_FALSE(prompter.asked.empty());
        EXPECT_EQ(prompter.asked[0].title, "Save Model Warning");
        EXPECT_EQ(prompter.asked[0].text, c.text);
        EXPECT_EQ(prompter.asked[0].buttons, FX::MBOX_YES_NO_CANCEL);
        EXPECT_EQ(prompter.asked.size(), 1u + (c.cancelSave ? 1u : 0u) + (c.fileAsked ? 1u : 0u));
        if (c.cancelSave) {
            EXPECT_EQ(prompter.asked[1].dialog, KelTest::ScriptedPrompter::Dialog::SaveFile);
        }
        if (c.fileAsked) {
            EXPECT_EQ(prompter.asked.back().dialog, KelTest::ScriptedPrompter::Dialog::OpenFile);
        }
        EXPECT_EQ(Calls("CloseModel"), c.closes);
        EXPECT_EQ(Calls("SaveFdbModel"), 0);
        if (c.closes == 0) {
            EXPECT_NE(core.modelState & KCore::KELCore::kStateFlawPatches, 0);
        }
    }
}

TEST_F(LeaveUnsavedTest, TheWindowManagersCloseAsksAsQuitDoesAndCancelKeepsTheLoop)
{
    Show();
    core.SetState(KCore::KELCore::kStateChanged | KCore::KELCore::kStateMeshLoaded | KCore::KELCore::kStateFlawPatches);
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(KELMessageBox::ID_CLICKED_CANCEL);
    KELMainWindow* win = appObject->mainWindow;
    bool closedCancelled = false;
    KelTest::TimedAction close([&] { closedCancelled = win->handle(win, FXSEL(FX::SEL_CLOSE, 0), nullptr) == 1; });
    KelTest::TimedAction end([&] { app->stop(7); });
    app->addTimeout(&close, KelTest::TimedAction::ID_RUN, 100);
    app->addTimeout(&end, KelTest::TimedAction::ID_RUN, 400);
    EXPECT_EQ(app->run(), 7);  // the loop outlived the cancelled close
    EXPECT_TRUE(closedCancelled);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "Model has not been saved. \nSave it before quitting?");
}

}  // namespace
