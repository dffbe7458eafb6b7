/*
 * Checks the start-up rules against hand-worked values, without opening a window. Most cases fill
 * a Settings object in memory through WriteString and pass it straight to the function under test,
 * so they need no settings file. Two tests touch the disk: the first-start one saves an ini file
 * under a temporary home and reads it back, and the directory one creates and removes a folder
 * under /tmp. The last test ties the seeded defaults to the settings table, key by key.
 */
#include "viewer/models/startup_rules.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ktools/io/settings_table.hpp"

using Viewer::ParseStartupArgs;
using Viewer::StartupArgs;

namespace {

// Puts a program name in front of the words, because parsing starts at argv[1]. The count includes
// that name: Parse({"-cmd", "."}) passes argc 3, and Parse({}) passes 1.
StartupArgs Parse(std::initializer_list<const char*> words)
{
    std::vector<const char*> argv{"lumara"};
    argv.insert(argv.end(), words.begin(), words.end());
    return ParseStartupArgs(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

TEST(LumaraStartupArgs, TableOfArguments)
{
    struct Case {
        // The list does not own its words. The arrays behind it live as long as `cases` because
        // they are initialised as part of it, so a Case must not be copied out of this scope.
        std::initializer_list<const char*> words;
        const char* commandFile;
        bool currentDir;
        int gl;
        // Rows that leave this out still check that help stays false.
        bool help = false;
    };
    const Case cases[] = {
        {{}, "", false, 0},
        {{"-glv1x"}, "", false, 1},           // a prefix match counts
        {{"-cmd2"}, "", false, 0},            // not "-cmd": ignored
        {{"-cmd"}, "", false, 0},             // last: no name
        {{"-cmd", "."}, ".", true, 0},        // the name is examined again on its own
        {{"-cmd", "-glv1"}, "-glv1", false, 1},
        {{"-glv1", "-glv4"}, "", false, 4},   // the later one wins
        {{"-glv4", "-glv1"}, "", false, 1},
        {{"./somewhere", "-glv2"}, "", true, 0},
        {{"--help"}, "", false, 0, true},
        {{"-glv1", "-h"}, "", false, 1, true},
        {{"-help"}, "", false, 0, true},
        {{"--helpme"}, "", false, 0, false},  // a whole word only
        {{"-H"}, "", false, 0, false},
    };
    for (const Case& c : cases) {
        const StartupArgs args = Parse(c.words);
        EXPECT_STREQ(args.commandFile.CStr(), c.commandFile);
        EXPECT_EQ(args.useCurrentDir, c.currentDir);
        EXPECT_EQ(args.glVersion, c.gl);
        EXPECT_EQ(args.help, c.help);
    }
}

TEST(LumaraStartupArgs, BackEndFromArgumentOrSettings)
{
    KTools::Settings settings;
    EXPECT_EQ(Viewer::RequestedGlBackend(Parse({}), settings), 2);  // no open_gl section
    settings.WriteString("open_gl", "version", "1");
    EXPECT_EQ(Viewer::RequestedGlBackend(Parse({}), settings), 1);
    EXPECT_EQ(Viewer::RequestedGlBackend(Parse({"-glv4"}), settings), 2);  // the argument wins
    // The whole number counts, not its first digit: 45 is not 1, so it gives back end 2.
    settings.WriteString("open_gl", "version", "45");
    EXPECT_EQ(Viewer::RequestedGlBackend(Parse({}), settings), 2);
    EXPECT_EQ(Viewer::RequestedGlBackend(Parse({"-glv1"}), settings), 1);
}

TEST(LumaraSettingsSeed, FirstStartWritesEveryDefault)
{
    namespace fs = std::filesystem;
    // mkdtemp replaces the X's in place, so this has to be a writable array. After the call it
    // holds the new folder's name.
    char pattern[] = "/tmp/lumara_home_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    const char* oldHome = std::getenv("HOME");
    // Copied before setenv runs, because getenv's pointer may not survive a change to the
    // environment. Afterwards oldHome serves only as a null test for "was it set".
    const std::string savedHome = oldHome ? oldHome : "";
    const char* oldProfile = std::getenv("USERPROFILE");
    const std::string savedProfile = oldProfile ? oldProfile : "";
    setenv("HOME", home.c_str(), 1);
    // With this variable gone, a value inherited from the machine running the test cannot
    // influence the path expected below.
    unsetenv("USERPROFILE");

    KTools::Settings settings;
    settings.SetAppName("lumara");
    EXPECT_EQ(std::string(settings.FilePath().CStr()), home + "/lumara.ini");
    EXPECT_FALSE(settings.ReadFile(settings.FilePath()));  // no file yet
    settings.WriteString("kel_startup_size", "width", "1200");  // a value the user set keeps
    Viewer::SeedViewerSettings(settings);
    ASSERT_TRUE(settings.Save());

    // A second object reads the file, so the values compared come from disk and not from the
    // memory of the one that wrote them.
    KTools::Settings again;
    ASSERT_TRUE(again.ReadFile((home + "/lumara.ini").c_str()));
    int entries = 0;
    for (const Viewer::DefaultEntry& entry : Viewer::ViewerDefaults()) {
        // The exception is picked by key alone. A default named "width" in another section would
        // be expected to read "1200" as well.
        const std::string expected = std::string(entry.key) == "width" ? "1200" : entry.value;
        EXPECT_EQ(std::string(again.ReadString(entry.section, entry.key, "<missing>").CStr()), expected)
            << entry.section << "/" << entry.key;
        ++entries;
    }
    // Adding or removing a default means changing this count too.
    EXPECT_EQ(entries, 25);  // the table as written out by hand: 9 + 7 + 1 + 4 + 4
    EXPECT_EQ(std::string(again.ReadString("SETTINGS", "normalfont", "").CStr()), "helvetica,90,normal");

    // A variable that was not set is removed again, not left as an empty string. USERPROFILE needs
    // no such branch, as it is already unset here.
    if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
    if (oldProfile) setenv("USERPROFILE", savedProfile.c_str(), 1);
    fs::remove_all(home);
}

TEST(LumaraSettingsSeed, EmptyFontIsReplaced)
{
    KTools::Settings settings;
    // The key is present but empty, so filling in missing keys alone would leave it as it is; the
    // font has to be mended as a separate step.
    settings.WriteString("SETTINGS", "normalfont", "");
    Viewer::SeedViewerSettings(settings);
    EXPECT_STREQ(settings.ReadString("SETTINGS", "normalfont", "x").CStr(), "helvetica,90,normal");
}

TEST(LumaraColorText, HexDigitsOver255)
{
    // Starts as all zeros, so the alpha of 1 checked below must have been written by the parser.
    std::array<float, 4> c{};
    ASSERT_TRUE(Viewer::ParseColorText("#FF8000", c));
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_FLOAT_EQ(c[1], 128.0f / 255.0f);
    // 128/255 is 0.50196, inside the tolerance. Dividing by 256 would give 0.5, which is 0.002
    // away and fails.
    EXPECT_NEAR(c[1], 0.502, 5e-4);
    EXPECT_FLOAT_EQ(c[2], 0.0f);
    EXPECT_FLOAT_EQ(c[3], 1.0f);
    // Lower-case digits are read too: 0a is 10, 24 is 2 x 16 + 4 = 36, and 6a is 6 x 16 + 10 =
    // 106.
    ASSERT_TRUE(Viewer::ParseColorText("#0a246a", c));
    EXPECT_FLOAT_EQ(c[0], 10.0f / 255.0f);
    EXPECT_FLOAT_EQ(c[1], 36.0f / 255.0f);
    EXPECT_FLOAT_EQ(c[2], 106.0f / 255.0f);
    // Malformed texts leave the colour as it was.
    const std::array<float, 4> before = c;
    // "#FF80" and "#FF80 0" begin with valid pairs, so a parser that stored channels as it went
    // would change red before failing and be caught by the comparison.
    for (const char* bad : {"", "#", "FF8000", "#FF80", "#GG8000", "#FF80 0"}) {
        EXPECT_FALSE(Viewer::ParseColorText(bad, c)) << bad;
        EXPECT_EQ(c, before);
    }
}

TEST(LumaraColorText, SettingWithDefaultAndWrittenForm)
{
    KTools::Settings settings;
    settings.WriteString("bdry_def", "surf_color", "#FF8000");
    settings.WriteString("plot_def", "solid_color", "not a colour");
    const auto surf = Viewer::ReadColorSetting(settings, "bdry_def", "surf_color", "#BBBBBB");
    EXPECT_FLOAT_EQ(surf[1], 128.0f / 255.0f);
    const auto solid = Viewer::ReadColorSetting(settings, "plot_def", "solid_color", "#BBBBBB");
    EXPECT_FLOAT_EQ(solid[0], 187.0f / 255.0f);  // 0xBB = 187
    EXPECT_STREQ(Viewer::ColorText({1.0f, 128.0f / 255.0f, 0.0f, 1.0f}).CStr(), "#ff8000");
    // 0.5 x 255 = 127.5 becomes 127 (7f) and 0.999 x 255 = 254.7 becomes 254 (fe); rounding would
    // give 80 and ff.
    EXPECT_STREQ(Viewer::ColorText({0.5f, 0.999f, 0.0f, 1.0f}).CStr(), "#7ffe00");  // trunc, not round
    // -255 is clamped to 0 and 510 to 255.
    EXPECT_STREQ(Viewer::ColorText({-1.0f, 2.0f, 0.0f, 1.0f}).CStr(), "#00ff00");
}

TEST(LumaraStartupSize, NonPositiveGivesDefault)
{
    KTools::Settings settings;
    EXPECT_EQ(Viewer::ReadStartupSize(settings).width, 900);
    EXPECT_EQ(Viewer::ReadStartupSize(settings).height, 675);
    // A stored value that is not positive is treated like a missing one, separately for each
    // dimension.
    settings.WriteString("kel_startup_size", "width", "-5");
    settings.WriteString("kel_startup_size", "height", "0");
    EXPECT_EQ(Viewer::ReadStartupSize(settings).width, 900);
    EXPECT_EQ(Viewer::ReadStartupSize(settings).height, 675);
    settings.WriteString("kel_startup_size", "width", "1024");
    settings.WriteString("kel_startup_size", "height", "768");
    EXPECT_EQ(Viewer::ReadStartupSize(settings).width, 1024);
    EXPECT_EQ(Viewer::ReadStartupSize(settings).height, 768);
}

TEST(LumaraStartupDirectory, ChoiceByStartAndSettings)
{
    namespace fs = std::filesystem;
    const std::string current = fs::current_path().string();
    char pattern[] = "/tmp/lumara_wd_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string remembered = pattern;
    KTools::Settings settings;
    settings.WriteString("SETTINGS", "directory", remembered.c_str());
    // "directory" is already present and keeps its value; only the missing keys are filled in.
    Viewer::SeedViewerSettings(settings);  // def_dir "."
    // From a terminal, or with ".", the current directory wins over the remembered one.
    EXPECT_EQ(std::string(Viewer::ChooseWorkingDirectory(false, true, settings).CStr()), current);
    EXPECT_EQ(std::string(Viewer::ChooseWorkingDirectory(true, false, settings).CStr()), current);
    // Started on its own: the remembered directory while it exists.
    EXPECT_EQ(std::string(Viewer::ChooseWorkingDirectory(false, false, settings).CStr()), remembered);
    // The setting still names the folder, but the folder is gone, so the choice moves on to
    // def_dir. Its "." comes back as written, not as an absolute path.
    fs::remove_all(remembered);
    EXPECT_EQ(std::string(Viewer::ChooseWorkingDirectory(false, false, settings).CStr()), ".");  // the seeded def_dir
    settings.WriteString("prog_defs", "def_dir", "~");
    const char* home = std::getenv("HOME");
    // Skipped where HOME is unset or names nothing, since "~" then has no existing folder to stand
    // for.
    if (home != nullptr && fs::exists(home)) {
        EXPECT_EQ(std::string(Viewer::ChooseWorkingDirectory(false, false, settings).CStr()), std::string(home));
    }
    // Now neither the remembered folder nor def_dir exists, which leaves the current directory.
    settings.WriteString("prog_defs", "def_dir", "/nonexistent/lumara");
    EXPECT_EQ(std::string(Viewer::ChooseWorkingDirectory(false, false, settings).CStr()), current);
}

// Every key the viewer seeds is on the settings table, which the reference prints.
TEST(LumaraSettingsSeed, EverySeededKeyIsOnTheSettingsTable)
{
    // A default added to the viewer's table but not to the settings table fails here, with its
    // section and key in the message.
    for (const Viewer::DefaultEntry& entry : Viewer::ViewerDefaults())
        EXPECT_NE(KTools::FindSettingKey(entry.section, entry.key), nullptr) << entry.section << "/" << entry.key;
}
