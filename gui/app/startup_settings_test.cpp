#include "gui/app/startup_settings.hpp"

#include <optional>

#include <gtest/gtest.h>

namespace {

using KelApp::ParseAvailableCodes;
using KelApp::ReadStartupSettings;

TEST(StartupSettingsTest, WindowSizeFallbacksAndLimits)
{
    struct Case {
        bool doubleSize;
        std::optional<const char*> width, height;
        int expectWidth, expectHeight;
    };
    const Case cases[] = {
        {false, std::nullopt, std::nullopt, 900, 675},
        {true, std::nullopt, std::nullopt, 1800, 1350},  // nothing seeded: the doubled fallback
        {true, "900", "675", 900, 675},                  // the seeded values stay
        {true, "3000", "2000", 3000, 2000},
        {false, "3000", "2000", 900, 675},
        {false, "150", "100", 900, 675},
        {true, "150", "100", 1800, 1350},
        {false, "200", "200", 200, 200},
        {false, "1900", "1050", 1900, 1050},
        {false, "1901", "1051", 900, 675},
        {false, "199", "199", 900, 675},
        {true, "3800", "2100", 3800, 2100},
        {true, "3801", "2101", 1800, 1350},
        {false, "abc", "-5", 900, 675},  // read like atoi: 0 and -5 are below the limits
    };
    for (const Case& c : cases) {
        KTools::Settings settings;
        if (c.doubleSize) settings.WriteString("SETTINGS", "doublesize", "true");
        if (c.width) settings.WriteString("kel_startup_size", "width", *c.width);
        if (c.height) settings.WriteString("kel_startup_size", "height", *c.height);
        const KelApp::StartupSettings s = ReadStartupSettings(settings);
        EXPECT_EQ(s.doubleSize, c.doubleSize);
        EXPECT_EQ(s.width, c.expectWidth) << c.doubleSize << " " << c.width.value_or("-");
        EXPECT_EQ(s.height, c.expectHeight) << c.doubleSize << " " << c.height.value_or("-");
    }
}

TEST(StartupSettingsTest, AvailableCodesText)
{
    struct Case {
        const char* text;
        int bits;
    };
    const Case cases[] = {
        {"ANSYS|abaqus", 2},
        {"SIERRA|OXBOLT", 48},
        {"ANSYS||NASTRAN", 10},
        {"ANSYS|ABAQUS|NASTRAN", 14},
        {"ANSYS|ABAQUS|NASTRAN|SIERRA|OXBOLT", 62},
        {"", 0},
        {"|", 0},
        {"FOO|BAR", 0},
        {" ANSYS", 0},
        {"ANSYS ", 0},
        {"OxBOLT", 0},
        {"NASTRAN|NASTRAN", 8},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseAvailableCodes(c.text), c.bits) << '"' << c.text << '"';
}

TEST(StartupSettingsTest, MissingEntriesTakeTheirFallbacks)
{
    KTools::Settings empty;
    const KelApp::StartupSettings s = ReadStartupSettings(empty);
    EXPECT_EQ(s.availableCodes, 2 | 4 | 8);
    EXPECT_FALSE(s.menus.singleCrystal);
    EXPECT_FALSE(s.menus.fretting);
    EXPECT_FALSE(s.menus.electrical);
    EXPECT_FALSE(s.orthoView);
}

TEST(StartupSettingsTest, StoredFlagsAndCodesAreRead)
{
    KTools::Settings settings;
    settings.WriteString("avail_codes", "codes", "");
    settings.WriteString("prog_defs", "single_crystal", "true");
    settings.WriteString("prog_defs", "fretting", "1");
    settings.WriteString("prog_defs", "electrical", "false");
    settings.WriteString("kel_3d_view_func", "ortho_view", "true");
    const KelApp::StartupSettings s = ReadStartupSettings(settings);
    EXPECT_EQ(s.availableCodes, 0);  // a stored empty text offers no code
    EXPECT_TRUE(s.menus.singleCrystal);
    EXPECT_TRUE(s.menus.fretting);
    EXPECT_FALSE(s.menus.electrical);
    EXPECT_TRUE(s.orthoView);
}

}  // namespace
