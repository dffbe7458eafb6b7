// The "Window" and mouse mapping pages on a display (run under xvfb-run), over the settings
// registry and the toolkit registry of the test's own application: what they show from stored
// values, what their buttons do, and what Apply writes, against hand-computed values. Captures
// are kept under /tmp/vcmds_screens/.
#include <cstdio>
#include <filesystem>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/kit/controls/kel_swatch.hpp"
#include "gui/prefs/kel_set_gui_color_panel.hpp"
#include "gui/prefs/kel_set_view_panel.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using KTools::String;

// The fixture reads results back from the two registries separately, so a test can tell which of
// them Apply reached.
class PreferencePagesTest : public KelTest::KitWindowTest {
protected:
    KTools::Settings& Settings() { return KTools::Settings::Instance(); }
    std::string Stored(const char* section, const char* key) { return Settings().ReadString(section, key, "<none>").CStr(); }
    std::string Toolkit(const char* key) { return app->reg().readStringEntry("SETTINGS", key, "<none>"); }
    // Waits for the layout after resizing, so that captures and size-dependent controls see the
    // new dimensions rather than the first ones.
    void ShowLarge(int w, int h)
    {
        Show();
        window->resize(w, h);
        WaitLaidOut(window);
    }
    void Keep(const std::string& name)
    {
        std::filesystem::create_directories("/tmp/vcmds_screens");
        // Pending repaints have to run first, or the capture could hold a half-drawn window.
        RunIdle();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
        Capture(image, window);
        // The qualified name is needed because this Keep hides the base class's Keep, which takes
        // the image as well.
        KitWindowTest::Keep(image, "/tmp/vcmds_screens/" + name);
    }
    // Delivers the command directly to the target's message map, as a button press would, but with
    // a null sender and no data.
    long Command(FX::FXObject* target, FX::FXSelector id) { return target->handle(nullptr, FXSEL(FX::SEL_COMMAND, id), nullptr); }
};

TEST_F(PreferencePagesTest, WindowPageShowsTheStoredValuesAndAppliesThemToBothRegistries)
{
    // Only some keys are stored, so one page shows both stored values and the defaults for missing
    // ones.
    Settings().WriteString("SETTINGS", "basecolor", "#101010");
    Settings().WriteString("SETTINGS", "eqn_scale_fact", "140");
    Settings().WriteString("SETTINGS", "eqn_gamma_correct", "true");
    Settings().WriteString("kel_startup_size", "width", "1024");
    // 777 and 555 are the current window size given to the page; they show up only after
    // ID_CURRENT_SIZE.
    auto* page = new KELSetGuiColorPanel(window, 777, 555);
    ShowLarge(640, 480);
    Keep("window_page.png");

    EXPECT_EQ(page->Swatch(1)->Color(), FXRGB(0x10, 0x10, 0x10));
    EXPECT_EQ(page->Swatch(5)->Color(), FXRGB(0x0a, 0x24, 0x6a));  // missing: the page's default
    EXPECT_STREQ(page->ScaleField()->getText().text(), "140");
    EXPECT_TRUE(page->GammaCheck()->getCheck());
    EXPECT_STREQ(page->WidthField()->getText().text(), "1024");
    // No height is stored, so the field falls back to 675 although the width beside it comes from
    // the settings.
    EXPECT_STREQ(page->HeightField()->getText().text(), "675");
    EXPECT_FALSE(page->OpenGlCheck()->getCheck());
    EXPECT_STREQ(page->FontDescription().text(), "helvetica,90,bold");  // missing key
    EXPECT_EQ(Stored("SETTINGS", "hilitecolor"), "<none>");  // nothing written before Apply

    // A colour chosen in a swatch reaches the page through its change message.
    FX::FXColor chosen = FXRGB(0x20, 0x40, 0x80);
    // The message id is 0 and the data is only the colour, so the sender is what ties the change
    // to swatch 2, which is stored as "backcolor".
    page->handle(page->Swatch(2), FXSEL(FX::SEL_CHANGED, 0), &chosen);
    page->ScaleField()->setText("5");
    Command(page, KELSetGuiColorPanel::ID_CURRENT_SIZE);
    EXPECT_STREQ(page->WidthField()->getText().text(), "777");
    EXPECT_STREQ(page->HeightField()->getText().text(), "555");
    page->Apply();

    EXPECT_EQ(Stored("SETTINGS", "backcolor"), "#204080");
    EXPECT_EQ(Toolkit("backcolor"), "#204080");
    EXPECT_EQ(Toolkit("hilitecolor"), "#292929");  // 16 -> 31 -> 41 per channel
    // The shadow is 66/100 of the base in whole numbers: 16 * 66 / 100 = 10, which is 0a.
    EXPECT_EQ(Toolkit("shadowcolor"), "#0a0a0a");
    EXPECT_EQ(Stored("SETTINGS", "shadowcolor"), "#0a0a0a");
    EXPECT_EQ(Stored("SETTINGS", "eqn_scale_fact"), "10");  // 5 raised to 10
    EXPECT_EQ(Toolkit("eqn_scale_fact"), "10");
    EXPECT_EQ(Toolkit("eqn_gamma_correct"), "true");
    EXPECT_EQ(Stored("kel_startup_size", "width"), "777");
    EXPECT_EQ(Stored("kel_startup_size", "height"), "555");
    // Nothing was stored under def_width, so Apply is expected to write the page's default of 900
    // along with the chosen size.
    EXPECT_EQ(Stored("kel_startup_size", "def_width"), "900");
    // The startup size belongs to the program's settings alone and must not leak into the toolkit
    // registry.
    EXPECT_EQ(app->reg().readStringEntry("kel_startup_size", "width", "<none>"), std::string("<none>"));
    EXPECT_FALSE(Settings().HasSection("open_gl"));  // absent and clear: stays absent

    // Setting the check creates the section with version 1. Clearing it afterwards writes 4
    // instead of removing the key, unlike the first Apply, where the section did not exist and
    // stayed absent.
    page->OpenGlCheck()->setCheck(TRUE);
    page->Apply();
    EXPECT_EQ(Stored("open_gl", "version"), "1");
    page->OpenGlCheck()->setCheck(FALSE);
    page->Apply();
    EXPECT_EQ(Stored("open_gl", "version"), "4");
}

TEST_F(PreferencePagesTest, WindowPageDefaultsAndFontChoice)
{
    Settings().WriteString("SETTINGS", "normalfont", "helvetica,90,normal");
    Settings().WriteString("SETTINGS", "basecolor", "#102030");
    // These differ from the 400 x 300 given to the page and from the built-in 900, so the later
    // size check shows which source was used.
    Settings().WriteString("kel_startup_size", "def_width", "800");
    Settings().WriteString("kel_startup_size", "def_height", "600");
    auto* page = new KELSetGuiColorPanel(window, 400, 300);
    ShowLarge(640, 480);

    {
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(0);  // Cancel: nothing changes
        Command(page, KELSetGuiColorPanel::ID_SELECT_FONT);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, "Font Selection");
        EXPECT_STREQ(page->FontDescription().text(), "helvetica,90,normal");

        // The callback fills in the dialog in place of a user. A failed ASSERT_NE leaves only this
        // lambda, not the whole test.
        prompter.fill = [](FX::FXDialogBox& dialog) {
            auto* fonts = dynamic_cast<FX::FXFontDialog*>(&dialog);
            ASSERT_NE(fonts, nullptr);
            EXPECT_EQ(dialog.getWidth(), 600);
            EXPECT_EQ(dialog.getHeight(), 380);
            FX::FXFontDesc desc;
            // Starting from the dialog's own selection keeps the fields that are not set here,
            // such as slant and encoding, at valid values.
            fonts->getFontSelection(desc);
            std::snprintf(desc.face, sizeof desc.face, "%s", "courier");
            // The toolkit counts font sizes in tenths of a point, so 120 is 12 points.
            desc.size = 120;
            desc.weight = FX::FXFont::Bold;
            fonts->setFontSelection(desc);
        };
        prompter.Answer(1);
        Command(page, KELSetGuiColorPanel::ID_SELECT_FONT);
        // The face is whatever the display's font list matched; size and weight are ours.
        const std::string font = page->FontDescription().text();
        EXPECT_NE(font.find(",120,bold"), std::string::npos) << font;
    }

    // Restores fonts and colours to the built-in values, not to the "normalfont" and "basecolor"
    // stored above.
    Command(page, KELSetGuiColorPanel::ID_DEFAULTS);
    EXPECT_STREQ(page->FontDescription().text(), "helvetica,90,bold");
    EXPECT_EQ(page->Swatch(1)->Color(), FXRGB(0xd4, 0xd0, 0xc8));
    // The default size, in contrast, comes from the stored def_width and def_height.
    Command(page, KELSetGuiColorPanel::ID_DEFAULT_SIZE);
    EXPECT_STREQ(page->WidthField()->getText().text(), "800");
    EXPECT_STREQ(page->HeightField()->getText().text(), "600");
    page->Apply();
    EXPECT_EQ(Toolkit("normalfont"), "helvetica,90,bold");
    // The highlight is 133/100 of the base, capped at 255: even the smallest channel, 200, gives
    // 266, so all three end at ff.
    EXPECT_EQ(Toolkit("hilitecolor"), "#ffffff");
    // The channels 212, 208 and 200 times 66/100 give 139, 137 and 132, which is 8b, 89 and 84.
    EXPECT_EQ(Toolkit("shadowcolor"), "#8b8984");
}

TEST_F(PreferencePagesTest, MousePageShowsStoredCodesAndWritesThemBack)
{
    // A code is a sum of bits: 1, 2, 4 and 8 for the button, 16 for Shift, 32 for Ctrl and 128 for
    // reverse. So 132 is 128 + 4.
    Settings().WriteString("kel_3d_view_func", "Zoom", "132");
    Settings().WriteString("kel_3d_view_func", "Rotate", "129");
    Settings().WriteString("kel_3d_view_func", "Pan", "3");
    Settings().WriteString("kel_3d_view_func", "ortho_view", "true");
    auto* page = new KELSetViewPanel(window);
    ShowLarge(520, 420);
    Keep("mouse_page.png");

    EXPECT_EQ(page->buttons[2].Get(), 2);  // Zoom: right button, reversed
    EXPECT_TRUE(page->reverse[2].Get());
    EXPECT_EQ(page->buttons[0].Get(), 0);  // Rotate: left, no reverse control
    EXPECT_FALSE(page->reverse[0].Get());
    // 3 has the bits of buttons 0 and 1 set. One button can be shown, and Apply later writes back
    // the plain 1.
    EXPECT_EQ(page->buttons[1].Get(), 0);  // Pan 3: bit 0 wins
    EXPECT_EQ(page->projection.Get(), 1);
    EXPECT_STREQ(page->functionNames[5].CStr(), "Group Select");

    page->buttons[3].Set(3);  // Spin on the wheel with Ctrl
    // Shift is cleared explicitly so that the expected code does not depend on what the page
    // showed for the missing Spin key.
    page->shift[3].Set(false);
    page->ctrl[3].Set(true);
    page->Apply();
    EXPECT_EQ(Stored("kel_3d_view_func", "Zoom"), "132");
    // The reverse bit of 129 is dropped on writing, leaving 129 - 128 = 1.
    EXPECT_EQ(Stored("kel_3d_view_func", "Rotate"), "1");
    EXPECT_EQ(Stored("kel_3d_view_func", "Pan"), "1");
    // The wheel is 8 and Ctrl is 32, together 40.
    EXPECT_EQ(Stored("kel_3d_view_func", "Spin"), "40");
    EXPECT_EQ(Stored("kel_3d_view_func", "ortho_view"), "true");

    Command(page, KELSetViewPanel::ID_DEFAULTS);
    page->Apply();
    // The two arrays run in parallel. Group Select, for instance, is 1 + 16 + 32 = 49: left button
    // with Shift and Ctrl.
    const char* names[] = {"Rotate", "Pan", "Zoom", "Spin", "Select", "Group Select", "Front Clip", "Back Clip"};
    const char* codes[] = {"1", "2", "4", "4", "17", "49", "18", "20"};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(Stored("kel_3d_view_func", names[i]), codes[i]);
    }
    EXPECT_EQ(Stored("kel_3d_view_func", "ortho_view"), "false");
}

}  // namespace
