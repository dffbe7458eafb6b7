// Quit inside the running event loop (on a display; run under xvfb-run): a Cancel of the
// unsaved-model question leaves the loop running, an accepted quit ends it with code 0. Close,
// Open and the window manager's close of an unsaved cracked model, chosen by toolkit messages:
// each asks to save first, and only No (or a save that left the model saved) lets the model go.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "display/display_object.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/io/settings.hpp"
#include "gui/app/framework/command_set_hook.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/windows/side_panel_testing.hpp"
#include "testsupport/core/block_core.hpp"
// Last: Xlib's macros (the closers' header brings them, after the program's headers it needs).
#include "testsupport/windows/window_button_testing.hpp"
#include "testsupport/windows/kit_x_events.hpp"

namespace {

// The fake core, saving as the core does when asked to: the save clears the unsaved bit.
class SavingCore : public KelTest::FakeCore {
public:
    void SaveFdbModel(const KTools::String& fileName, const KTools::String& meshFileName,
                      const KTools::String& rsltFileName, const KTools::String& globalFileName, int analysisCode,
                      const KTools::List<AnalysisFlags>& flags) override
    {
        FakeCore::SaveFdbModel(fileName, meshFileName, rsltFileName, globalFileName, analysisCode, flags);
        if (saves) KelTest::SetModelState(*this, ModelState() & ~KCore::KELCore::kStateChanged);
    }
    bool saves = false;
};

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

    SavingCore core;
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

TEST_F(LeaveUnsavedTest, EachLeaveOfAnUnsavedCrackedModelAsksAndOnlyNoOrADoneSaveLetsTheModelGo)
{
    constexpr std::int32_t kCracked =
        KCore::KELCore::kStateChanged | KCore::KELCore::kStateMeshLoaded | KCore::KELCore::kStateFlawPatches;
    struct Case {
        const char* command;
        FX::FXuint answer;
        bool cancelSave;  // Yes, then the save's file dialog cancelled
        int saved;        // Yes, then a file chosen: 1 the save leaves the model saved, -1 it does not
        const char* text;
        int closes;       // the core's CloseModel calls
        bool fileAsked;   // the open's file dialog came up
    };
    const std::vector<Case> cases = {
        {"CmdCloseFile", KELMessageBox::ID_CLICKED_CANCEL, false, 0, "Model has not been saved. \nSave it before closing?", 0, false},
        {"CmdCloseFile", KELMessageBox::ID_CLICKED_YES, true, 0, "Model has not been saved. \nSave it before closing?", 0, false},
        {"CmdCloseFile", KELMessageBox::ID_CLICKED_YES, false, 1, "Model has not been saved. \nSave it before closing?", 1, false},
        {"CmdCloseFile", KELMessageBox::ID_CLICKED_YES, false, -1, "Model has not been saved. \nSave it before closing?", 0, false},
        {"CmdCloseFile", KELMessageBox::ID_CLICKED_NO, false, 0, "Model has not been saved. \nSave it before closing?", 1, false},
        {"CmdOpenFile", KELMessageBox::ID_CLICKED_CANCEL, false, 0,
         "Model has not been saved. \nSave it before opening another model?", 0, false},
        {"CmdOpenFile", KELMessageBox::ID_CLICKED_YES, true, 0,
         "Model has not been saved. \nSave it before opening another model?", 0, false},
        {"CmdOpenFile", KELMessageBox::ID_CLICKED_NO, false, 0,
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
        const std::string savedPath = KelTest::TempDir("leave_unsaved") + "/saved.fdb";
        core.saves = c.saved > 0;
        if (c.cancelSave) prompter.CancelFile();
        if (c.saved != 0) prompter.AnswerFile(savedPath.c_str());
        if (c.fileAsked) prompter.CancelFile();  // the open's chooser: nothing opened
        Choose(c.command);
        ASSERT_FALSE(prompter.asked.empty());
        EXPECT_EQ(prompter.asked[0].title, "Save Model Warning");
        EXPECT_EQ(prompter.asked[0].text, c.text);
        EXPECT_EQ(prompter.asked[0].buttons, FX::MBOX_YES_NO_CANCEL);
        const bool saveAsked = c.cancelSave || c.saved != 0;
        EXPECT_EQ(prompter.asked.size(), 1u + (saveAsked ? 1u : 0u) + (c.fileAsked ? 1u : 0u));
        if (saveAsked) {
            EXPECT_EQ(prompter.asked[1].dialog, KelTest::ScriptedPrompter::Dialog::SaveFile);
        }
        if (c.fileAsked) {
            EXPECT_EQ(prompter.asked.back().dialog, KelTest::ScriptedPrompter::Dialog::OpenFile);
        }
        EXPECT_EQ(Calls("CloseModel"), c.closes);
        EXPECT_EQ(Calls("SaveFdbModel"), c.saved != 0 ? 1 : 0);
        if (c.closes == 0) {
            EXPECT_NE(core.ModelState() & KCore::KELCore::kStateFlawPatches, 0);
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
    win->create();
    ASSERT_TRUE(WaitFor([&] { return win->shown() && !app->hasChore(win, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
    // The request as the window manager sends it, through the server.
    bool sent = false;
    KelTest::TimedAction close([&] { sent = KelTest::SendXDeleteWindow(win); });
    KelTest::TimedAction end([&] { app->stop(7); });
    app->addTimeout(&close, KelTest::TimedAction::ID_RUN, 100);
    app->addTimeout(&end, KelTest::TimedAction::ID_RUN, 600);
    EXPECT_EQ(app->run(), 7);  // the loop outlived the cancelled close
    EXPECT_TRUE(sent);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "Model has not been saved. \nSave it before quitting?");
    EXPECT_NE(win->id(), 0u);  // the window was not closed behind the question
    EXPECT_TRUE(win->shown());
}

// The program's own message box, not a scripted answer: captured while it is up (kept as
// unsaved_close_question.png in the test's folder), its three buttons found by their labels (the toolkit drops the hot-key marks), and
// its Cancel pressed as the user would.
TEST_F(LeaveUnsavedTest, TheRealQuestionOffersYesNoCancelAndItsCancelKeepsTheModel)
{
    Show();
    core.SetState(KCore::KELCore::kStateChanged | KCore::KELCore::kStateMeshLoaded | KCore::KELCore::kStateFlawPatches);
    std::string text;
    bool yes = false, no = false, cancel = false;
    int ink = 0;
    KelTest::TimedAction answer([&] {
        FX::FXWindow* box = app->getModalWindow();
        ASSERT_NE(box, nullptr);
        auto* label = static_cast<FX::FXLabel*>(KelTest::FindWindow(box, [](FX::FXWindow* w) {
            return w->getMetaClass() == FXMETACLASS(FX::FXLabel) && !static_cast<FX::FXLabel*>(w)->getText().empty();
        }));
        if (label != nullptr) text = label->getText().text();
        yes = KelTest::FindButtonNamed<FX::FXButton>(box, "Yes") != nullptr;
        no = KelTest::FindButtonNamed<FX::FXButton>(box, "No") != nullptr;
        auto* cancelButton = KelTest::FindButtonNamed<FX::FXButton>(box, "Cancel");
        cancel = cancelButton != nullptr;
        EXPECT_TRUE(WaitFor([&] { return box->shown() && !app->hasChore(box, FX::FXShell::ID_LAYOUT); }, "the question box laid out"));
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, box->getWidth(), box->getHeight());
        Capture(image, box);
        ink = DarkPixels(image, box, box);
        Keep(image, "unsaved_close_question.png");
        // The Cancel button's own message to its box.
        box->handle(cancelButton, FXSEL(FX::SEL_COMMAND, KELMessageBox::ID_CLICKED_CANCEL), nullptr);
    });
    app->addTimeout(&answer, KelTest::TimedAction::ID_RUN, 300);
    Choose("CmdCloseFile");
    EXPECT_TRUE(answer.ran);
    EXPECT_EQ(text, "Model has not been saved. \nSave it before closing?");
    EXPECT_TRUE(yes && no && cancel);
    EXPECT_GT(ink, 0);
    EXPECT_EQ(Calls("CloseModel"), 0);
    EXPECT_NE(core.ModelState() & KCore::KELCore::kStateChanged, 0);
}

// "Unit Conversion..." with a model: its "Model units" dialog, closed by Escape or by the window
// manager's close, ends the command as its Cancel does: it opens once, sets no units, and no
// second dialog opens after it. The capture of the open dialog is kept as unit_conversion.png.
TEST_F(LeaveUnsavedTest, TheUnitConversionDialogClosesOnceByEscapeAndTheWindowManager)
{
    Show();
    core.SetState(KCore::KELCore::kStateMeshLoaded);
    KELMainWindow* win = appObject->mainWindow;
    Show(win);
    ASSERT_TRUE(WaitFor([&] { return win->shown() && !app->hasChore(win, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
    for (const KelTest::CloseWay way : {KelTest::CloseWay::kEscape, KelTest::CloseWay::kWindowManager}) {
        SCOPED_TRACE(KelTest::CloseWayName(way));
        core.calls.clear();
        KelTest::CancellingPrompter prompter;
        prompter.showDialogs = true;
        const int endedBefore = KelTest::CancellingPrompter::EndedRuns();
        KelTest::ModalCanceller closer(app, way);
        // The dialog as it is met, before the closer's first tick ends it.
        std::unique_ptr<FX::FXPNGImage> shot;
        KelTest::TimedAction look([&] {
            if (auto* open = app->getModalWindow(); open != nullptr && way == KelTest::CloseWay::kEscape)
                shot = CaptureScreenAround(open, win);
        });
        app->addTimeout(&look, KelTest::TimedAction::ID_RUN, 150);
        Choose("CmdConvUnits");
        app->removeTimeout(&look, KelTest::TimedAction::ID_RUN);
        if (shot) Keep(*shot, "unit_conversion.png");
        // Anything the close left queued runs now: a second opening would come from it.
        app->runWhileEvents();
        EXPECT_EQ(prompter.asked, (std::vector<std::string>{"Model units"}));
        EXPECT_EQ(KelTest::CancellingPrompter::EndedRuns() - endedBefore, 1);
        EXPECT_TRUE(closer.failures.empty()) << closer.failures.front();
        EXPECT_EQ(closer.cancelled, 0);
        EXPECT_EQ(Calls("SetFemUnits"), 0);
        EXPECT_EQ(Calls("SetDisplayUnits"), 0);
    }
}

}  // namespace

namespace {

// File > Close of a model whose display is shown leaves the window as a start without a model
// has it: its own empty display current and driven by the side panel, whose every button opens
// its window as at such a start, and the canvas drawing the axes alone (a few pixels of it, not
// the block that filled the view before). Captures: close_fresh_start.png, close_after_close.png.
class CloseLeavesAFreshWindowTest : public KelTest::KitWindowTest {
protected:
    void TearDown() override
    {
        delete appObject;
        appObject = nullptr;
        core.reset();
        KelApp::InstalledCommandSet() = nullptr;
        KelTest::KitWindowTest::TearDown();
    }
    void Start(bool withModel)
    {
        KelApp::InstalledCommandSet() = &KelCmd::InstallCommandSet;
        core.reset(withModel ? KelTest::FakeCoreWithBlock(KTools::Vec3D(-1.5, -1.0, -0.5)) : new KelTest::FakeCore());
        if (withModel) core->SetState(KCore::KELCore::kStateMeshLoaded);
        appObject = new KelvaneObject(core.get(), app, settings);
        appObject->offerSessionLog = false;
        app->create();
        ASSERT_TRUE(WaitFor([&] { return appObject->mainWindow->shown(); }, "the main window shown"));
        if (withModel) appObject->RebuildDisplayAndResetView();
    }
    // The canvas's pixels that are not the background, after a fresh draw.
    int InkedPixels(const std::string& keep)
    {
        KELCanvas* canvas = appObject->mainWindow->Canvas();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, canvas->getWidth(), canvas->getHeight());
        if (DisplayObject* d = appObject->mainWindow->CurrentDisplay()) d->Render();
        Capture(image, canvas);
        Keep(image, keep);
        const KELView::Color bg = DisplayObject::BackgroundColor();
        const FX::FXColor background =
            FXRGB(int(bg.r * 255.0f + 0.5f), int(bg.g * 255.0f + 0.5f), int(bg.b * 255.0f + 0.5f));
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixel(x, y) != background) ++count;
        return count;
    }
    std::vector<KelTest::SidePanelOutcome> PressButtons()
    {
        KelTest::ScriptedPrompter prompter;
        return KelTest::PressSidePanelButtons(*appObject->mainWindow->SidePanel(), *appObject->mainWindow->Canvas(),
                                              prompter, [this](std::function<bool()> done) { return PumpUntil(done); });
    }

    std::unique_ptr<KelTest::FakeCore> core;
    KTools::Settings settings;
    KelvaneObject* appObject = nullptr;
};

TEST_F(CloseLeavesAFreshWindowTest, AtAFreshStartEverySidePanelButtonOpensItsWindow)
{
    Start(false);
    if (HasFatalFailure()) return;
    KELMainWindow* win = appObject->mainWindow;
    EXPECT_EQ(win->CurrentDisplay(), win->MainDisplay());
    for (const KelTest::SidePanelOutcome& o : PressButtons()) EXPECT_TRUE(o.opened) << o.button;
    EXPECT_TRUE(WaitFor([&] { return InkedPixels("close_fresh_start.png") > 0; }, "the axes drawn"));
}

TEST_F(CloseLeavesAFreshWindowTest, AfterCloseEverySidePanelButtonOpensItsWindowAsAtAFreshStart)
{
    Start(true);
    if (HasFatalFailure()) return;
    KELMainWindow* win = appObject->mainWindow;
    ASSERT_NE(appObject->modelDisplay.get(), nullptr);
    EXPECT_EQ(win->CurrentDisplay(), appObject->modelDisplay.get());
    int modelInk = -1;
    EXPECT_TRUE(WaitFor([&] { return (modelInk = InkedPixels("close_model_shown.png")) > 2000; },
                        "the block drawn over much of the view"))
        << modelInk;
    Kui::KuiCommand* close = appObject->commands.Find("CmdCloseFile");
    ASSERT_NE(close, nullptr);
    std::unique_ptr<Kui::KuiStateToken>(close->Execute());
    EXPECT_EQ(win->CurrentDisplay(), win->MainDisplay());
    EXPECT_EQ(win->SidePanel()->GetDisplay(), win->MainDisplay());
    EXPECT_TRUE(win->MainDisplay()->GetShowAxes());
    for (const KelTest::SidePanelOutcome& o : PressButtons()) EXPECT_TRUE(o.opened) << o.button;
    // The block is gone and the axes are back.
    int closedInk = -1;
    EXPECT_TRUE(WaitFor([&] { return (closedInk = InkedPixels("close_after_close.png")) > 0 && closedInk < modelInk / 4; },
                        "the axes alone drawn after Close"))
        << closedInk << " inked pixels after Close, " << modelInk << " with the model";
}

}  // namespace
