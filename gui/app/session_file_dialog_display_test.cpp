// The directory question of the session record in the real dialog: its page names the directory
// that failed, a directory chosen in its chooser and accepted takes the record, and its "No
// Recording" button declines; the page alone publishes the chosen directory only on Accept.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/app/log_file_path_panel.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

namespace fs = std::filesystem;
using KelTest::TimedAction;

template <class T>
T* FindIn(FX::FXWindow* window)
{
    if (auto* found = dynamic_cast<T*>(window)) return found;
    for (FX::FXWindow* child = window->getFirst(); child != nullptr; child = child->getNext())
        if (T* found = FindIn<T>(child)) return found;
    return nullptr;
}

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

// The texts of the labels and the number of separators directly in the page's frame, in order.
struct PageTexts {
    std::vector<std::string> labels;
    int separators = 0;
};
PageTexts TextsOf(LogFilePathPanel* page)
{
    PageTexts out;
    FX::FXWindow* frame = page->getFirst();
    for (FX::FXWindow* child = frame != nullptr ? frame->getFirst() : nullptr; child != nullptr; child = child->getNext()) {
        if (auto* label = dynamic_cast<FX::FXLabel*>(child)) out.labels.emplace_back(label->getText().text());
        if (dynamic_cast<FX::FXHorizontalSeparator*>(child) != nullptr) ++out.separators;
    }
    return out;
}

void Press(FX::FXButton* button)
{
    button->getTarget()->handle(button, FXSEL(FX::SEL_COMMAND, button->getSelector()), nullptr);
}

TEST_F(SessionFileDialogTest, ChosenDirectoryAcceptedTakesTheRecord)
{
    const fs::path missing = tree / "gone";
    const fs::path chosen = tree / "chosen dir";
    fs::create_directories(chosen);
    std::string title, decline;
    PageTexts texts;
    int mode = -1;
    bool typesShown = true;
    During([&](KELDialogBox* dialog) {
        title = dialog->getTitle().text();
        decline = dialog->cancelButton->getText().text();
        auto* page = dynamic_cast<LogFilePathPanel*>(dialog->Page());
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->file_panel, nullptr);
        texts = TextsOf(page);
        mode = page->file_panel->GetMode();
        typesShown = FindIn<FX::FXComboBox>(page->file_panel) != nullptr;
        fs::create_directories("/tmp/panels_screens");
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
        Capture(image, dialog);
        Keep(image, "/tmp/panels_screens/log_file_path_panel.png");
        page->file_panel->SetDirectory(chosen.c_str(), true);
        Press(dialog->acceptButton);
    });
    appObject->StartSessionLog((missing / "part.inp").c_str());
    EXPECT_EQ(title, "Session File");
    EXPECT_EQ(decline, "No Recording");
    EXPECT_EQ(texts.labels, (std::vector<std::string>{"A session file cannot be opened in the directory:",
                                                      missing.string(), "please select a new directory"}));
    EXPECT_EQ(texts.separators, 2);
    EXPECT_EQ(mode, int(KELFilePanel::SELECT_DIR));
    EXPECT_FALSE(typesShown) << "the directory chooser offers no file types";
    EXPECT_TRUE(fs::exists(chosen / "session01.log"));
    EXPECT_TRUE(appObject->sessionLogOpen);
    EXPECT_TRUE(core.IsRecording());
}

// The page alone in a dialog: "path_name" names the failed directory, is the chooser's directory
// once accepted, and a Cancel leaves it as it was.
TEST_F(SessionFileDialogTest, PathNameFollowsTheChooserOnlyOnAccept)
{
    const fs::path first = tree / "first";
    const fs::path second = tree / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    KELDialogBox dialog(appObject->mainWindow, "Session File", FX::DECOR_TITLE);
    const fs::path gone = tree / "gone";
    auto* page = new LogFilePathPanel(dialog.container, &dialog, KTools::String(gone.c_str()));
    dialog.create();
    ASSERT_NE(dialog.LookupData("path_name"), nullptr);
    EXPECT_EQ(dialog.LookupData("path_name")->kind, KELDataMixin::kString);
    const auto run = [&](const fs::path& dir, bool accept) {
        During([&, dir, accept](KELDialogBox* shown) {
            page->file_panel->SetDirectory(dir.c_str(), true);
            Press(accept ? shown->acceptButton : shown->cancelButton);
        });
        const FX::FXuint result = dialog.execute(FX::PLACEMENT_SCREEN);
        app->removeTimeout(guard.get(), TimedAction::ID_RUN);
        return result;
    };
    EXPECT_EQ(fs::path(dialog.GetText("path_name").CStr()), gone);
    EXPECT_EQ(run(first, false), 0u);
    EXPECT_EQ(fs::path(dialog.GetText("path_name").CStr()), gone);
    EXPECT_EQ(run(first, true), 1u);
    EXPECT_EQ(fs::path(dialog.GetText("path_name").CStr()), first);
    EXPECT_EQ(run(second, false), 0u);
    EXPECT_EQ(fs::path(dialog.GetText("path_name").CStr()), first);
}

TEST_F(SessionFileDialogTest, NoRecordingDeclinesForTheRun)
{
    During([](KELDialogBox* dialog) { dialog->handle(dialog->cancelButton, FXSEL(FX::SEL_COMMAND, KELDialogBox::ID_CANCEL_PAGE), nullptr); });
    appObject->StartSessionLog((tree / "gone" / "part.inp").c_str());
    EXPECT_FALSE(appObject->offerSessionLog);
    EXPECT_FALSE(appObject->sessionLogOpen);
    EXPECT_EQ(core.CommandRecorder().commandStream, nullptr);
    EXPECT_TRUE(fs::is_empty(tree));
}

}  // namespace
