// The panels of a user Python extension file on a display (label gui, under xvfb-run), with a
// real hook file loaded through the hook interface: which boxes are offered and ticked, what
// Accept and Cancel leave in the enabled-hooks mask, and the error panel. Captures are kept as
// PNG.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "fracture/rates/user_api.hpp"
#include "gui/growth_plan/options/user_extension_opts.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;

class UserExtensionOptsTest : public KelTest::KitWindowTest {
protected:
    std::string Write(const char* name, const char* body)
    {
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("frontfit_" + std::to_string(::getpid()) + "_" + name);
        std::ofstream(path) << body;
        return path.string();
    }
    /// The dialog of the options, run through the prompter as the command runs it.
    bool RunOptions(FXuint answer, bool untickKink)
    {
        KELDialogBox dialog(window, "Python File Options");
        auto* panel = new UserExtensionOpts(dialog.container);
        panel->LoadOptions();
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(answer);
        prompter.fill = [&](FXDialogBox&) {
            if (untickKink) {
                // As a click on the box does it.
                panel->hookButtons[2]->setCheck(FALSE);
                panel->hookButtons[2]->handle(nullptr, FXSEL(SEL_COMMAND, panel->hookButtons[2]->getSelector()), nullptr);
            }
        };
        const bool accepted = UiPrompter::Current().RunModal(dialog) != 0;
        if (accepted) panel->StoreOptions();
        return accepted;
    }
};

TEST_F(UserExtensionOptsTest, OnlyTheKinkAngleHookIsOfferedAndAcceptStoresTheUntick)
{
    const std::string path = Write("kink_only.py", "def on_kink_angle(*args):\n    return 0.0\n");
    UserAPI& hooks = UserAPI::Instance();
    ASSERT_TRUE(hooks.LoadFile(path.c_str())) << hooks.ErrorText().CStr();
    ASSERT_EQ(hooks.HooksPresent(), UserAPI::kOnKinkAngle);
    ASSERT_EQ(hooks.HooksEnabled(), UserAPI::kOnKinkAngle);

    app->create();
    {
        KELDialogBox dialog(window, "Python File Options");
        auto* panel = new UserExtensionOpts(dialog.container);
        panel->LoadOptions();
        EXPECT_EQ(std::string(panel->fileName.Get().CStr()), std::string(hooks.FileName().CStr()));
        for (int i = 0; i < UserExtensionOpts::kOptionCount; ++i) {
            const bool kink = i == 2;
            EXPECT_EQ(panel->hookButtons[i]->isEnabled() != 0, kink) << i;
            EXPECT_EQ(panel->Option(i).Get(), kink) << i;
            EXPECT_EQ(panel->hookButtons[i]->getCheck() == TRUE, kink) << i;
        }
        Show(&dialog);
        ASSERT_TRUE(WaitFor([&] { return dialog.shown() && !app->hasChore(&dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
        Capture(image, &dialog);
        std::filesystem::create_directories("/tmp/frontfit_screens");
        Keep(image, "/tmp/frontfit_screens/user_extension_options.png");
        dialog.hide();
    }

    // Cancel keeps the mask; Accept clears only the kink-angle bit.
    EXPECT_FALSE(RunOptions(0, true));
    EXPECT_EQ(hooks.HooksEnabled(), UserAPI::kOnKinkAngle);
    EXPECT_TRUE(RunOptions(1, true));
    EXPECT_EQ(hooks.HooksEnabled(), 0);
    // Ticked again and accepted: the bit comes back.
    {
        KELDialogBox dialog(window, "Python File Options");
        auto* panel = new UserExtensionOpts(dialog.container);
        panel->LoadOptions();
        EXPECT_FALSE(panel->useKinkAngle.Get());
        panel->useKinkAngle.Set(true);
        panel->useEndStep.Set(true);  // a hook the file lacks stays off
        panel->StoreOptions();
        EXPECT_EQ(hooks.HooksEnabled(), UserAPI::kOnKinkAngle);
    }
}

TEST_F(UserExtensionOptsTest, ErrorPanelShowsTheHeadingOverTheText)
{
    app->create();
    for (const char* message : {"SyntaxError: invalid syntax (line 1)", ""}) {
        FXDialogBox box(window, "Python File Error", DECOR_TITLE | DECOR_BORDER);
        auto* panel = new UserExtensionError(&box, "Python import error", message);
        EXPECT_STREQ(panel->label->getText().text(), "Python import error");
        EXPECT_STREQ(panel->text->getText().text(), message);
        EXPECT_FALSE(panel->text->isEditable());
        Show(&box);
        ASSERT_TRUE(WaitFor([&] { return box.shown() && !app->hasChore(&box, FX::FXShell::ID_LAYOUT); }, "the box laid out"));
        EXPECT_EQ(panel->text->getWidth(), 500);
        EXPECT_EQ(panel->text->getHeight(), 200);
        if (*message != '\0') {
            FXPNGImage image(app, nullptr, IMAGE_KEEP, box.getWidth(), box.getHeight());
            Capture(image, &box);
            std::filesystem::create_directories("/tmp/frontfit_screens");
            Keep(image, "/tmp/frontfit_screens/user_extension_error.png");
        }
        box.hide();
    }
}

}  // namespace
