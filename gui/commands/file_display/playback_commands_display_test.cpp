// The user-extension command's windows on a display: the hook options of a loaded file and the
// error popup of a file that does not import, each run modally over the main window, titled as
// the command says and holding its panel. Each window is kept as a picture to look at.
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/commands/base/command_set.hpp"
#include "gui/growth_plan/options/user_extension_opts.hpp"
#include "testsupport/windows/app_window_testing.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

// The file chooser is scripted; the dialogs run for real.
class FilesOnlyPrompter : public KelTest::ScriptedPrompter {
public:
    FX::FXuint RunModal(FX::FXDialogBox& dialog) override { return dialog.execute(FX::PLACEMENT_OWNER); }
};

class UserExtensionWindowsTest : public KelTest::AppWindowTest<KelTest::FakeCore> {
protected:
    UserExtensionWindowsTest() : AppWindowTest(true) {}

    // Runs the command on `file`; its window is closed with `answer`.
    SeenDialog RunAndClose(const std::string& file, const std::string& picture, FX::FXuint answer)
    {
        FilesOnlyPrompter prompter;
        prompter.AnswerFile(file.c_str());
        return RunAndAct(
            "CmdUserExtension", [this] { appObject->commands.Find("CmdUserExtension")->Execute(); }, picture,
            [this, answer](FX::FXDialogBox* box) { app->stopModal(box, answer); });
    }
};

TEST_F(UserExtensionWindowsTest, TheOptionsAndTheErrorWindowsShowOverTheMainWindow)
{
    const std::string good = KelTest::TempDir("user_ext_windows") + "/hooks.py";
    KelTest::WriteFile(good, "def on_kink_angle(*args):\n    return 0.0\n\ndef on_end_step(*args):\n    return None\n");
    const SeenDialog options = RunAndClose(good, "user_extension_options.png", 0);
    ASSERT_TRUE(options.shown);
    EXPECT_EQ(options.title, "Python File Options");
    EXPECT_EQ(options.owner, window);
    EXPECT_GT(options.ink, 0);
    EXPECT_EQ(core.CountOf("SetUserExtensionsFile"), 0);  // closed as Cancel

    const std::string bad = KelTest::TempDir("user_ext_windows_bad") + "/broken.py";
    KelTest::WriteFile(bad, "def on_kink_angle(:\n");
    const SeenDialog error = RunAndClose(bad, "user_extension_error.png", 0);
    ASSERT_TRUE(error.shown);
    EXPECT_EQ(error.title, "Python File Error");
    EXPECT_EQ(error.owner, window);
    EXPECT_GT(error.ink, 0);
}

}  // namespace
