// The directory question of the session record in the real dialog: typed into its page and
// accepted, or declined with its "No Recording" button.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/app/log_file_path_panel.hpp"
#include "gui/kit/kel_dialog_box.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/kit_window_testing.hpp"

namespace {

namespace fs = std::filesystem;
using KelTest::TimedAction;

class SessionFileDialogTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KelTest::KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        appObject = new KelvaneObject(&core, app, settings);
        app->create();
        Show(appObject->mainWindow);
        tree = fs::path(home) / "records";
        fs::create_directories(tree);
    }
    void TearDown() override
    {
        if (action) app->removeTimeout(action.get(), TimedAction::ID_RUN);
        if (guard) app->removeTimeout(guard.get(), TimedAction::ID_RUN);
        delete appObject;
        KitWindowTest::TearDown();
    }

    // Runs `step` on the open dialog soon, and closes any dialog still open after five seconds.
    void During(std::function<void(KELDialogBox*)> step)
    {
        action = std::make_unique<TimedAction>([this, step] {
            auto* dialog = dynamic_cast<KELDialogBox*>(app->getModalWindow());
            if (dialog == nullptr) {
                ADD_FAILURE() << "no page dialog is open";
                return;
            }
            step(dialog);
        });
        guard = std::make_unique<TimedAction>([this] {
            if (FX::FXWindow* modal = app->getModalWindow()) app->stopModal(modal, 0);
            ADD_FAILURE() << "the dialog was still open after five seconds";
        });
        app->addTimeout(action.get(), TimedAction::ID_RUN, 300);
        app->addTimeout(guard.get(), TimedAction::ID_RUN, 5000);
    }

    KTools::Settings settings;
    KelTest::FakeCore core;
    KelvaneObject* appObject = nullptr;
    fs::path tree;
    std::unique_ptr<TimedAction> action;
    std::unique_ptr<TimedAction> guard;
};

TEST_F(SessionFileDialogTest, TypedDirectoryAcceptedTakesTheRecord)
{
    const fs::path missing = tree / "gone";
    const fs::path chosen = tree / "chosen dir";
    fs::create_directories(chosen);
    std::string title, decline, shown;
    During([&](KELDialogBox* dialog) {
        title = dialog->getTitle().text();
        decline = dialog->cancelButton->getText().text();
        auto* page = dynamic_cast<LogFilePathPanel*>(dialog->Page());
        ASSERT_NE(page, nullptr);
        shown = page->pathField->getText().text();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
        Capture(image, dialog);
        Keep(image, "session_file_dialog.png");
        page->pathField->setText(chosen.c_str());
        dialog->handle(dialog->acceptButton, FXSEL(FX::SEL_COMMAND, KELDialogBox::ID_ACCEPT_PAGE), nullptr);
    });
    appObject->StartSessionLog((missing / "part.inp").c_str());
    EXPECT_EQ(title, "Session File");
    EXPECT_EQ(decline, "No Recording");
    EXPECT_EQ(shown, missing.string());
    EXPECT_TRUE(fs::exists(chosen / "session01.log"));
    EXPECT_TRUE(appObject->sessionLogOpen);
    EXPECT_TRUE(core.recordingOn);
}

TEST_F(SessionFileDialogTest, NoRecordingDeclinesForTheRun)
{
    During([](KELDialogBox* dialog) { dialog->handle(dialog->cancelButton, FXSEL(FX::SEL_COMMAND, KELDialogBox::ID_CANCEL_PAGE), nullptr); });
    appObject->StartSessionLog((tree / "gone" / "part.inp").c_str());
    EXPECT_FALSE(appObject->offerSessionLog);
    EXPECT_FALSE(appObject->sessionLogOpen);
    EXPECT_EQ(core.recorder.commandStream, nullptr);
    EXPECT_TRUE(fs::is_empty(tree));
}

}  // namespace
