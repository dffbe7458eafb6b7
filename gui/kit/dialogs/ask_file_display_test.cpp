// The file questions on a display, with the real chooser page in its dialog: what comes back to
// the caller when the user picks in it, and the overwrite question that follows (scripted).
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::String;

using KelTest::TimedAction;

// The message boxes scripted, the file dialogs the production ones.
class RealDialogs : public KelTest::ScriptedPrompter {
public:
    // The three file dialogs go straight to the real prompter and past the script, so `asked`
    // holds the message boxes alone. The tests below count on that when they expect one entry or
    // none.
    bool OpenFile(FX::FXWindow* o, const FileQuestion& q, String& p) override { return real.OpenFile(o, q, p); }
    bool OpenFiles(FX::FXWindow* o, const FileQuestion& q, KTools::List<String>& p) override
    {
        return real.OpenFiles(o, q, p);
    }
    bool SaveFile(FX::FXWindow* o, const FileQuestion& q, String& p) override { return real.SaveFile(o, q, p); }
    MessageBoxPrompter real;
};

class AskFileDisplayTest : public KelTest::KitWindowTest {
protected:
    // The base set-up comes first because the tree is laid out under its `home`.
    void SetUp() override
    {
        KitWindowTest::SetUp();
        tree = fs::path(home) / "tree";
        fs::create_directories(tree / "sub");
        // Each file contains its own name, so a test can tell from the bytes which file was read
        // or that it was left alone. The temporary stream closes at the end of the statement, so
        // the content is written before a dialog opens.
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) std::ofstream(tree / name) << name;
        Show();
    }

    /// The dialog running modally now with its chooser page; fails the test when there is none.
    KELFilePanel* Chooser(KELDialogBox*& dialog)
    {
        // The cast gives null for any other modal window. The expectation reports that but does
        // not stop the test, so each caller has to check the returned panel and leave its step;
        // the guard set by During then ends a dialog left open.
        dialog = dynamic_cast<KELDialogBox*>(app->getModalWindow());
        EXPECT_NE(dialog, nullptr) << "no page dialog is running";
        return dialog != nullptr ? dynamic_cast<KELFilePanel*>(dialog->Page()) : nullptr;
    }

    void KeepDialog(FX::FXWindow* dialog, const std::string& file)
    {
        RunIdle();
        // IMAGE_KEEP holds the pixels on the client side, where they are still at hand after the
        // capture for writing the file.
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
        Capture(image, dialog);
        Keep(image, file);
    }

    static void Select(KELFilePanel* panel, const std::string& name)
    {
        FX::FXFileList* list = panel->GetFileList();
        for (int i = 0; i < list->getNumItems(); ++i) {
            if (name != list->getItemFilename(i).text()) continue;
            list->selectItem(i);
            // selectItem changes the list without notifying its target, so the panel is sent the
            // selection message by hand. The item's index travels in the message's data pointer.
            panel->handle(list, FXSEL(FX::SEL_SELECTED, KELFilePanel::ID_FILE_LIST), reinterpret_cast<void*>(FX::FXival(i)));
            return;
        }
        ADD_FAILURE() << name << " is not listed";
    }

    // Sends the dialog the accept command with the button as sender. The button itself plays no
    // part, so no mouse position or focus is needed.
    static void Accept(KELDialogBox* dialog)
    {
        dialog->handle(dialog->acceptButton, FXSEL(FX::SEL_COMMAND, KELDialogBox::ID_ACCEPT_PAGE), nullptr);
    }

    // Runs `step` in the modal loop soon, and closes any dialog still open after five seconds.
    void During(std::function<void()> step)
    {
        // The Ask functions return only when their dialog closes, so the step has to be scheduled
        // before the call. It runs 200 ms into the modal loop; the guard follows at 5000 ms.
        action = std::make_unique<TimedAction>(std::move(step));
        guard = std::make_unique<TimedAction>([this] {
            // Ending the modal loop with 0 makes the blocked call return, so a step that never
            // closes its dialog fails the test instead of hanging it.
            if (FX::FXWindow* modal = app->getModalWindow()) app->stopModal(modal, 0);
            ADD_FAILURE() << "the dialog was still open after five seconds";
        });
        app->addTimeout(action.get(), TimedAction::ID_RUN, 200);
        app->addTimeout(guard.get(), TimedAction::ID_RUN, 5000);
    }
    void TearDown() override
    {
        // The application keeps plain pointers to the timer targets. Both timers are removed while
        // the application still exists and before the fixture frees the targets; this also stops
        // the guard from reporting a failure after a test that ended in time.
        if (action) app->removeTimeout(action.get(), TimedAction::ID_RUN);
        if (guard) app->removeTimeout(guard.get(), TimedAction::ID_RUN);
        KitWindowTest::TearDown();
    }

    fs::path tree;
    // Owned here, since addTimeout does not take ownership. Both stay null in a test that never
    // calls During, which is why TearDown checks them.
    std::unique_ptr<TimedAction> action;
    std::unique_ptr<TimedAction> guard;
};

TEST_F(AskFileDisplayTest, SaveOntoAnExistingFileDeclinedInTheRealDialogLeavesItByteIdentical)
{
    const fs::path target = tree / "b.txt";
    RealDialogs prompter;
    prompter.Answer(KELMessageBox::ID_CLICKED_CANCEL);  // the overwrite question
    std::string shownTitle;
    // The step captures locals by reference. That holds because it runs inside AskSaveFile below,
    // while they are all alive.
    During([&] {
        KELDialogBox* dialog = nullptr;
        KELFilePanel* panel = Chooser(dialog);
        if (panel == nullptr) return;
        shownTitle = dialog->getTitle().text();
        EXPECT_EQ(panel->GetMode(), KELFilePanel::SAVE_FILE);
        KeepDialog(dialog, "ask_save_file.png");
        Accept(dialog);  // the proposed name, in the directory of the caller's path
    });
    std::ofstream out;
    // No "old.txt" exists: the path only tells the chooser to open in the tree, where the proposed
    // "b.txt" meets an existing file.
    String path = (tree / "old.txt").c_str();
    EXPECT_FALSE(AskSaveFile(window, "txt", "Text", out, path, "b.txt"));
    EXPECT_EQ(shownTitle, "Save File As");
    // The refusal comes back before the stream is opened for writing, so the target is never
    // truncated.
    EXPECT_FALSE(out.is_open());
    EXPECT_EQ(std::string(path.CStr()), (tree / "old.txt").string());
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "b.txt");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "File (" + target.string() + ") exists. Overwrite?");
}

TEST_F(AskFileDisplayTest, OpenedFileInTheRealDialogIsReadThroughTheCallersStream)
{
    // An open question carries no directory of its own, so the chooser is led to the tree through
    // the setting it reads.
    KTools::Settings::Instance().WriteString("SETTINGS", "directory", tree.c_str());
    RealDialogs prompter;
    std::string shownTitle;
    During([&] {
        KELDialogBox* dialog = nullptr;
        KELFilePanel* panel = Chooser(dialog);
        if (panel == nullptr) return;
        shownTitle = dialog->getTitle().text();
        Select(panel, "c.txt");
        KeepDialog(dialog, "ask_open_file.png");
        Accept(dialog);
    });
    std::ifstream in;
    String path = "before";
    ASSERT_TRUE(AskOpenFile(window, "txt", "Text", in, path, "Read camera"));
    EXPECT_EQ(shownTitle, "Read camera");
    EXPECT_EQ(std::string(path.CStr()), (tree / "c.txt").string());
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "c.txt");
    // A file that opens needs no message box, so the script has recorded nothing.
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(AskFileDisplayTest, AbsolutePathTypedInTheRealOpenDialogIsRead)
{
    // The dialog shows one folder; the file typed lies in another, under a name with blanks.
    const fs::path elsewhere = fs::path(home) / "runs" / "case 1" / "roads.fdb";
    fs::create_directories(elsewhere.parent_path());
    std::ofstream(elsewhere) << "typed";
    KTools::Settings::Instance().WriteString("SETTINGS", "directory", tree.c_str());
    RealDialogs prompter;
    During([&] {
        KELDialogBox* dialog = nullptr;
        KELFilePanel* panel = Chooser(dialog);
        if (panel == nullptr) return;
        // The path is typed without Enter first, so that the Accept state and the picture can be
        // taken while the dialog is still open. The second call types nothing and only presses
        // Enter.
        TypeKeys(panel->GetNameField(), elsewhere.string());
        EXPECT_TRUE(panel->IsValid()) << "a typed path enables Accept";
        KeepDialog(dialog, "ask_open_typed_path.png");
        TypeKeys(panel->GetNameField(), "", true);  // Enter accepts
    });
    std::ifstream in;
    String path;
    ASSERT_TRUE(AskOpenFile(window, "fdb", "KELVANE", in, path, "Restart file"));
    EXPECT_EQ(std::string(path.CStr()), elsewhere.string());
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "typed");
}

TEST_F(AskFileDisplayTest, SeveralFilesPickedInTheRealDialogComeBackInListOrder)
{
    KTools::Settings::Instance().WriteString("SETTINGS", "directory", tree.c_str());
    RealDialogs prompter;
    During([&] {
        KELDialogBox* dialog = nullptr;
        KELFilePanel* panel = Chooser(dialog);
        if (panel == nullptr) return;
        EXPECT_EQ(std::string(dialog->getTitle().text()), "Open File(s)");
        EXPECT_EQ(panel->GetMode(), KELFilePanel::OPEN_FILES);
        // Picked in the order c, a; the result below is expected as a, c, which tells list order
        // from the order of picking.
        Select(panel, "c.txt");
        Select(panel, "a.txt");
        KeepDialog(dialog, "ask_open_files.png");
        Accept(dialog);
    });
    // The stale entry has to be gone afterwards: the result holds exactly the two picked files.
    KelStrings paths{"stale"};
    ASSERT_TRUE(AskOpenFiles(window, "txt", "Text", paths));
    ASSERT_EQ(paths.Count(), 2);
    EXPECT_EQ(std::string(paths[0].CStr()), (tree / "a.txt").string());
    EXPECT_EQ(std::string(paths[1].CStr()), (tree / "c.txt").string());
}

TEST_F(AskFileDisplayTest, CancelInTheRealDialogChangesNoOutput)
{
    KTools::Settings::Instance().WriteString("SETTINGS", "directory", tree.c_str());
    RealDialogs prompter;
    During([&] {
        KELDialogBox* dialog = nullptr;
        if (Chooser(dialog) == nullptr) return;
        KeepDialog(dialog, "ask_directory.png");
        // The cancel command goes directly to the dialog's handler, as Accept does for the other
        // button.
        dialog->handle(dialog->cancelButton, FXSEL(FX::SEL_COMMAND, KELDialogBox::ID_CANCEL_PAGE), nullptr);
    });
    String directory = "/kept";
    EXPECT_FALSE(AskDirectory(window, directory));
    EXPECT_EQ(directory, String("/kept"));
}

}  // namespace
