// The viewer's preferences dialog on a display (run under xvfb-run): its tabs and buttons, Cancel
// after edits on both pages leaving the settings registry, its file and the toolkit registry
// byte for byte as they were, and Accept storing the pages (the toolkit's own SETTINGS entries
// carried over) without resizing the main window now. A capture is kept under /tmp/vcmds_screens/.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/kit/controls/kel_swatch.hpp"
#include "gui/prefs/kel_set_gui_color_panel.hpp"
#include "gui/prefs/kel_set_view_panel.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "viewer/lm_preference_dialog.hpp"

namespace {

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PreferenceDialogTest : public KelTest::KitWindowTest {
protected:
    KTools::Settings& Settings() { return KTools::Settings::Instance(); }
    // The registry as its file would hold it, to compare whole.
    std::string RegistryText()
    {
        const std::string path = home + "/registry_now.ini";
        EXPECT_TRUE(Settings().WriteFile(path.c_str()));
        return FileBytes(path);
    }
    std::string ToolkitSection()
    {
        std::string text;
        FX::FXStringDict* section = app->reg().find("SETTINGS");
        if (section == nullptr) return text;
        for (FX::FXint at = section->first(); at < section->size(); at = section->next(at))
            text += std::string(section->key(at)) + "=" + section->data(at) + "\n";
        return text;
    }
    // Edits on both pages, as a user makes them before closing the dialog.
    static void EditBothPages(LMPreferenceDialog& dialog)
    {
        dialog.windowPage->ScaleField()->setText("250");
        dialog.windowPage->WidthField()->setText("1200");
        dialog.windowPage->OpenGlCheck()->setCheck(TRUE);
        FX::FXColor base = FXRGB(0x10, 0x10, 0x10);
        dialog.windowPage->handle(dialog.windowPage->Swatch(1), FXSEL(FX::SEL_CHANGED, 0), &base);
        dialog.viewPage->buttons[2].Set(3);  // Zoom on the wheel
        dialog.viewPage->projection.Set(1);
    }
};

TEST_F(PreferenceDialogTest, TabsNoticeAndButtons)
{
    Show();
    auto* dialog = new LMPreferenceDialog(window, 420, 320);
    Show(dialog);
    EXPECT_STREQ(dialog->getTitle().text(), "Preferences");
    // A fixed size, and the window manager's close button as every window has.
    EXPECT_EQ(dialog->getDecorations() & (FX::DECOR_RESIZE | FX::DECOR_CLOSE), FX::FXuint(FX::DECOR_CLOSE));
    ASSERT_NE(dialog->windowPage, nullptr);
    ASSERT_NE(dialog->viewPage, nullptr);
    ASSERT_NE(dialog->acceptButton, nullptr);
    EXPECT_STREQ(dialog->acceptButton->getText().text(), "Accept");
    EXPECT_EQ(dialog->acceptButton->getSelector(), static_cast<FX::FXSelector>(FX::FXDialogBox::ID_ACCEPT));
    // The notice and the buttons below the tab book are on the dialog, not squeezed out by it.
    FX::FXint x = 0, y = 0;
    dialog->acceptButton->translateCoordinatesTo(x, y, dialog, 0, 0);
    EXPECT_GT(dialog->acceptButton->getHeight(), 1);
    EXPECT_LE(y + dialog->acceptButton->getHeight(), dialog->getHeight());
    std::filesystem::create_directories("/tmp/vcmds_screens");
    RunIdle();
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
    Capture(image, dialog);
    Keep(image, "/tmp/vcmds_screens/lm_preference_dialog.png");
    // Accept closes the modal loop with 1, as the toolkit's own accept does.
    EXPECT_EQ(dialog->handle(dialog->acceptButton, FXSEL(FX::SEL_COMMAND, FX::FXDialogBox::ID_ACCEPT), nullptr), 1);
    EXPECT_FALSE(dialog->shown());
    delete dialog;
}

TEST_F(PreferenceDialogTest, CancelAfterEditsChangesNothing)
{
    Show();
    Settings().WriteString("SETTINGS", "basecolor", "#d4d0c8");
    Settings().WriteString("kel_3d_view_func", "Zoom", "4");
    ASSERT_TRUE(Settings().Save());
    const std::string file = Settings().FilePath().CStr();
    const std::string fileBefore = FileBytes(file);
    ASSERT_FALSE(fileBefore.empty());
    const std::string registryBefore = RegistryText();
    app->reg().writeStringEntry("SETTINGS", "directory", "/somewhere");
    const std::string toolkitBefore = ToolkitSection();

    KelTest::ScriptedPrompter prompter;
    prompter.fill = [](FX::FXDialogBox& box) { EditBothPages(dynamic_cast<LMPreferenceDialog&>(box)); };
    prompter.Answer(0);
    EXPECT_FALSE(Viewer::RunPreferencesDialog(window, 420, 320));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Preferences");

    EXPECT_EQ(RegistryText(), registryBefore);
    EXPECT_EQ(FileBytes(file), fileBefore);
    EXPECT_EQ(ToolkitSection(), toolkitBefore);
}

TEST_F(PreferenceDialogTest, AcceptStoresThePagesForTheNextStart)
{
    Show();
    app->reg().writeStringEntry("SETTINGS", "directory", "/somewhere");
    const int width = window->getWidth();
    const int height = window->getHeight();
    {
        KelTest::ScriptedPrompter prompter;
        prompter.fill = [](FX::FXDialogBox& box) { EditBothPages(dynamic_cast<LMPreferenceDialog&>(box)); };
        prompter.Answer(1);
        EXPECT_TRUE(Viewer::RunPreferencesDialog(window, width, height));
    }
    RunIdle();
    EXPECT_EQ(window->getWidth(), width);  // the new start-up size waits for the next start
    EXPECT_EQ(window->getHeight(), height);
    const auto stored = [this](const char* section, const char* key) {
        return std::string(Settings().ReadString(section, key, "<none>").CStr());
    };
    EXPECT_EQ(stored("kel_startup_size", "width"), "1200");
    EXPECT_EQ(stored("SETTINGS", "eqn_scale_fact"), "250");
    EXPECT_EQ(stored("SETTINGS", "hilitecolor"), "#292929");
    EXPECT_EQ(std::string(app->reg().readStringEntry("SETTINGS", "shadowcolor", "<none>")), "#0a0a0a");
    EXPECT_EQ(stored("open_gl", "version"), "1");
    EXPECT_EQ(stored("kel_3d_view_func", "Zoom"), "8");  // the wheel, no reverse
    EXPECT_EQ(stored("kel_3d_view_func", "ortho_view"), "true");
    EXPECT_EQ(stored("SETTINGS", "directory"), "/somewhere");  // the toolkit's own entry carried over

    // The next opening starts from what was stored.
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [](FX::FXDialogBox& box) {
        auto& dialog = dynamic_cast<LMPreferenceDialog&>(box);
        EXPECT_STREQ(dialog.windowPage->WidthField()->getText().text(), "1200");
        EXPECT_TRUE(dialog.windowPage->OpenGlCheck()->getCheck());
        EXPECT_EQ(dialog.viewPage->buttons[2].Get(), 3);
    };
    prompter.Answer(0);
    EXPECT_FALSE(Viewer::RunPreferencesDialog(window, width, height));
}

}  // namespace
