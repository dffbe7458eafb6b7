// The toolkit-free rules of the "Window" and "3D View" preference pages, against hand computation:
// highlight and shadow colours, the colour texts, the stored scale, the OpenGL switch, and the
// packing of the mouse codes, read from and written into a settings registry of the test's own.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "gui/prefs/models/mouse_page_rules.hpp"
#include "gui/prefs/models/window_page_rules.hpp"
#include "ktools/io/settings.hpp"

namespace {

using namespace KelPrefs;
using KTools::String;

GuiColour Rgb(int r, int g, int b) { return MakeGuiColour(r, g, b); }

// Colours are compared as "#rrggbb", which keeps failures readable but says nothing about the
// alpha byte.
std::string Text(GuiColour c) { return GuiColourText(c).CStr(); }

// The toolkit registry's "SETTINGS" as the page writes it.
struct RecordingRegistry {
    std::map<std::string, std::string> entries;
    // The writer refers to this object, which must therefore outlive the Apply call it is passed
    // to. A second write to a key replaces the first.
    ToolkitRegistryWriter Writer()
    {
        return [this](const char* key, const String& value) { entries[key] = value.CStr(); };
    }
};

TEST(WindowPageRules, HighlightAndShadowFromTheBaseColour)
{
    struct Case {
        GuiColour base;
        const char* hilite;
        const char* shadow;
    };
    // For the highlight a channel below 31 is first raised to 31, then multiplied by 133/100 in
    // whole numbers and held at 255; that is why even black gets 41, or 0x29. The shadow has no
    // such floor: black stays black, and 200 gives 200*66/100 = 132, or 0x84.
    const Case cases[] = {
        {Rgb(0x10, 0x10, 0x10), "#292929", "#0a0a0a"},  // 16 -> 31 -> 31*133/100 = 41; 16*66/100 = 10
        {Rgb(0xd4, 0xd0, 0xc8), "#ffffff", "#8b8984"},  // every channel above 191 reaches 255; 212*66/100 = 139 ...
        {Rgb(0, 0, 0), "#292929", "#000000"},
        {Rgb(100, 191, 192), "#85feff", "#427e7e"},  // 133, 254 (191*1.33 = 254.03), 255; 66, 126, 126
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.base));
        EXPECT_EQ(Text(HiliteColour(c.base)), c.hilite);
        EXPECT_EQ(Text(ShadowColour(c.base)), c.shadow);
    }
}

TEST(WindowPageRules, ColourTextsDropTheFirstCharacterAndReadThreeHexPairs)
{
    GuiColour c = 0;
    ASSERT_TRUE(ParseGuiColourText("#0a246a", c));
    EXPECT_EQ(c, 0xff6a240au);  // red in the low byte, alpha 255 on top
    ASSERT_TRUE(ParseGuiColourText("xD4D0C8", c));  // any first character; upper-case hex too
    EXPECT_EQ(Text(c), "#d4d0c8");
    // A value that no parsed colour could leave behind, since parsing sets the top byte. Five
    // digits fail at once; in the next text the first pair is good and the second is not, and
    // still nothing may be written to the result.
    c = 123;
    EXPECT_FALSE(ParseGuiColourText("#12345", c));
    EXPECT_FALSE(ParseGuiColourText("#12g456", c));
    EXPECT_EQ(c, 123u);  // untouched
}

TEST(WindowPageRules, LeadingIntegerOfAFieldText)
{
    EXPECT_EQ(LeadingInteger("250"), 250);
    EXPECT_EQ(LeadingInteger("5"), 5);
    EXPECT_EQ(LeadingInteger("12abc"), 12);
    EXPECT_EQ(LeadingInteger("abc"), 0);
    EXPECT_EQ(LeadingInteger(""), 0);
    EXPECT_EQ(LeadingInteger("-40"), -40);
    // A number too large for an int stops at the largest int instead of wrapping round to some
    // other value.
    EXPECT_EQ(LeadingInteger("99999999999999"), 2147483647);
}

TEST(WindowPageRules, ReadsTheFallbacksOfAnEmptyRegistry)
{
    // The registry is const, so reading the page cannot store the fallbacks it shows.
    const KTools::Settings settings;
    const WindowPageValues v = ReadWindowPage(settings);
    EXPECT_EQ(Text(v.colours[0]), "#000000");
    EXPECT_EQ(Text(v.colours[1]), "#d4d0c8");
    EXPECT_EQ(Text(v.colours[2]), "#ffffff");
    EXPECT_EQ(Text(v.colours[3]), "#000000");
    EXPECT_EQ(Text(v.colours[4]), "#ffffff");
    EXPECT_EQ(Text(v.colours[5]), "#0a246a");
    EXPECT_STREQ(v.font.CStr(), "helvetica,90,bold");
    EXPECT_STREQ(v.scaleText.CStr(), "115");
    EXPECT_FALSE(v.gammaCorrect);
    EXPECT_STREQ(v.widthText.CStr(), "900");
    EXPECT_STREQ(v.heightText.CStr(), "675");
    EXPECT_EQ(v.defaultWidth, 900);
    EXPECT_EQ(v.defaultHeight, 675);
    EXPECT_FALSE(v.openGl11);
}

TEST(WindowPageRules, ApplyWritesBothRegistries)
{
    KTools::Settings settings;
    settings.WriteString("SETTINGS", "basecolor", "#101010");
    settings.WriteString("SETTINGS", "normalfont", "courier,120,normal");
    settings.WriteString("kel_startup_size", "def_width", "1000");
    WindowPageValues v = ReadWindowPage(settings);
    EXPECT_STREQ(v.font.CStr(), "courier,120,normal");
    // Below the smallest scale that is stored, so Apply writes 10; the 250 further down is written
    // as it is. The height "x" has no leading digits and becomes 0.
    v.scaleText = "5";
    v.gammaCorrect = true;
    v.widthText = "1280";
    v.heightText = "x";
    RecordingRegistry toolkit;
    ApplyWindowPage(v, settings, toolkit.Writer());

    // Eleven entries from six colours: the highlight and the shadow are worked out from the base
    // colour while applying. #101010 gives 41 and 10 per channel, hence #292929 and #0a0a0a.
    const std::map<std::string, std::string> expected = {
        {"bordercolor", "#000000"}, {"basecolor", "#101010"},     {"backcolor", "#ffffff"},
        {"forecolor", "#000000"},   {"selforecolor", "#ffffff"},  {"selbackcolor", "#0a246a"},
        {"hilitecolor", "#292929"}, {"shadowcolor", "#0a0a0a"},   {"normalfont", "courier,120,normal"},
        {"eqn_scale_fact", "10"},   {"eqn_gamma_correct", "true"}};
    // The whole map is compared, so the window size, which is kept in the settings alone, must not
    // turn up in the toolkit's registry.
    EXPECT_EQ(toolkit.entries, expected);
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(key);
        EXPECT_STREQ(settings.ReadString("SETTINGS", key.c_str(), "?").CStr(), value.c_str());
    }
    EXPECT_STREQ(settings.ReadString("kel_startup_size", "width", "?").CStr(), "1280");
    EXPECT_STREQ(settings.ReadString("kel_startup_size", "height", "?").CStr(), "0");
    // The default size goes back as it was read: the stored 1000 is kept, and the height that was
    // not stored is written with its fallback, 675.
    EXPECT_STREQ(settings.ReadString("kel_startup_size", "def_width", "?").CStr(), "1000");
    EXPECT_STREQ(settings.ReadString("kel_startup_size", "def_height", "?").CStr(), "675");

    v.scaleText = "250";
    ApplyWindowPage(v, settings, toolkit.Writer());
    EXPECT_EQ(toolkit.entries["eqn_scale_fact"], "250");
}

TEST(WindowPageRules, DefaultsSetTheBoldFontAndTheTableColours)
{
    KTools::Settings settings;
    settings.WriteString("SETTINGS", "normalfont", "helvetica,90,normal");
    settings.WriteString("SETTINGS", "selbackcolor", "#123456");
    WindowPageValues v = ReadWindowPage(settings);
    v.scaleText = "77";
    // Takes the page values and no registry, so nothing is stored until the page is applied.
    SetLookDefaults(v);
    EXPECT_STREQ(v.font.CStr(), "helvetica,90,bold");
    EXPECT_EQ(Text(v.colours[5]), "#0a246a");
    EXPECT_STREQ(v.scaleText.CStr(), "77");  // only the look
}

TEST(WindowPageRules, OpenGlSwitchWritesOnlyAChange)
{
    KTools::Settings settings;
    WindowPageValues v = ReadWindowPage(settings);
    // An empty writer is accepted; the settings are then the one registry written.
    ApplyWindowPage(v, settings, {});
    EXPECT_FALSE(settings.HasSection("open_gl"));  // absent and clear: stays absent

    v.openGl11 = true;
    ApplyWindowPage(v, settings, {});
    EXPECT_STREQ(settings.ReadString("open_gl", "version", "?").CStr(), "1");
    EXPECT_TRUE(ReadWindowPage(settings).openGl11);

    v.openGl11 = false;
    ApplyWindowPage(v, settings, {});
    // Clearing the switch over a stored 1 writes 4, the text that stands for the switch being off.
    EXPECT_STREQ(settings.ReadString("open_gl", "version", "?").CStr(), "4");

    settings.WriteString("open_gl", "version", "4");
    v.openGl11 = false;  // clear over 4: nothing written
    // Version 7 is not 1, so the page already reads it as a clear switch. The field and the
    // registry agree, Apply sees no change, and 7 is kept instead of being turned into 4.
    settings.WriteString("open_gl", "version", "7");
    ApplyWindowPage(v, settings, {});
    EXPECT_STREQ(settings.ReadString("open_gl", "version", "?").CStr(), "7");
}

TEST(MousePageRules, CodesShowAndWriteBack)
{
    struct Case {
        int function;
        int stored;
        int button;
        bool shift, ctrl, alt, reverse;
        int written;
    };
    // The low bits name the button (1 left, 2 middle, 4 right, 8 wheel) and the next ones the
    // modifiers (16 shift, 32 ctrl, 64 alt, 128 reverse). Where two buttons are set the lowest
    // wins, so 3 is shown as left and written back as 1. Rotate and 129 lose the 128, because that
    // function has no reverse control.
    const Case cases[] = {
        {KelMouse::kZoom, 132, kRightButton, false, false, false, true, 132},    // 128 + 4
        {KelMouse::kRotate, 129, kLeftButton, false, false, false, false, 1},    // no reverse control
        {KelMouse::kPan, 3, kLeftButton, false, false, false, false, 1},         // bit 0 wins
        {KelMouse::kPan, 0, kLeftButton, false, false, false, false, 1},         // no button: left
        {KelMouse::kSpin, 40, kWheel, false, true, false, false, 40},            // 8 + 32
        {KelMouse::kFrontClip, 242, kMiddleButton, true, true, true, true, 242}, // 128+64+32+16+2
        {KelMouse::kSelect, 256 + 17, kLeftButton, true, false, false, false, 17},  // above bit 7 ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        KTools::Settings settings;
        settings.WriteString("kel_3d_view_func", KelMouse::kBindingNames[static_cast<std::size_t>(c.function)],
                             String::Format("%d", c.stored));
        const MousePageValues v = ReadMousePage(settings);
        const MouseMapping& m = v.functions[static_cast<std::size_t>(c.function)];
        EXPECT_EQ(m.button, c.button);
        EXPECT_EQ(m.shift, c.shift);
        EXPECT_EQ(m.ctrl, c.ctrl);
        EXPECT_EQ(m.alt, c.alt);
        EXPECT_EQ(m.reverse, c.reverse);
        ApplyMousePage(v, settings);
        // No code is negative, so the fallback -1 fails the comparison if Apply did not write the
        // key.
        EXPECT_EQ(settings.ReadInt("kel_3d_view_func", KelMouse::kBindingNames[static_cast<std::size_t>(c.function)], -1),
                  c.written);
    }
}

TEST(MousePageRules, DefaultsThenApply)
{
    KTools::Settings settings;
    // Both stored texts differ from the defaults, so the checks below show that applying the
    // default page overwrites what was there.
    settings.WriteString("kel_3d_view_func", "Zoom", "136");
    settings.WriteString("kel_3d_view_func", "ortho_view", "true");
    EXPECT_EQ(ReadMousePage(settings).projection, kOrthographic);
    ApplyMousePage(DefaultMousePage(), settings);
    const char* names[] = {"Rotate", "Pan", "Zoom", "Spin", "Select", "Group Select", "Front Clip", "Back Clip"};
    // With shift as 16 and ctrl as 32, 17 is shift and left, 49 is ctrl, shift and left, 18 is
    // shift and middle, and 20 is shift and right.
    const int expected[] = {1, 2, 4, 4, 17, 49, 18, 20};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_STREQ(settings.ReadString("kel_3d_view_func", names[i], "?").CStr(), String::Format("%d", expected[i]).CStr());
    }
    EXPECT_STREQ(settings.ReadString("kel_3d_view_func", "ortho_view", "?").CStr(), "false");
}

TEST(MousePageRules, SpinOnTheWheelWithCtrlStores40)
{
    KTools::Settings settings;
    MousePageValues v = ReadMousePage(settings);
    // After the button come shift, ctrl, alt and reverse, in that order. The wheel is 8 and ctrl
    // is 32, which makes the 40 expected below.
    v.functions[KelMouse::kSpin] = MouseMapping{kWheel, false, true, false, false};
    v.projection = kOrthographic;
    ApplyMousePage(v, settings);
    EXPECT_EQ(settings.ReadInt("kel_3d_view_func", "Spin", -1), 40);
    EXPECT_STREQ(settings.ReadString("kel_3d_view_func", "ortho_view", "?").CStr(), "true");
}

}  // namespace
