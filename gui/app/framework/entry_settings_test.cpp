// The settings at program start in a profile directory of the test's own: the settings file
// loaded when present and nothing written; with only the older file of an earlier release, the
// older file read once, copied to the new file (Python's configparser reads the same sections,
// keys and values from both), left unchanged, and named in the warning with the new path; the
// command-line language handed on only when it differs from the stored one.
#include "gui/app/framework/entry_settings.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ktools/io/logger.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/python_csv.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

namespace fs = std::filesystem;

// The profile directory (USERPROFILE and HOME) is the test's folder for the scope.
struct ProfileHere {
    KelTest::InTempDir dir{"kel_entry_settings"};
    std::string oldHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    bool hadProfile = std::getenv("USERPROFILE") != nullptr;
    std::string oldProfile = hadProfile ? std::getenv("USERPROFILE") : "";

    ProfileHere()
    {
        ::setenv("HOME", dir.dir.c_str(), 1);
        ::setenv("USERPROFILE", dir.dir.c_str(), 1);
    }
    ~ProfileHere()
    {
        ::setenv("HOME", oldHome.c_str(), 1);
        if (hadProfile)
            ::setenv("USERPROFILE", oldProfile.c_str(), 1);
        else
            ::unsetenv("USERPROFILE");
    }
    std::string Path(const std::string& name) const { return (dir.dir / name).string(); }
};

const char* const kOlderText =
    "[prog_defs]\n"
    "language=german\n"
    "default_fem_units=MM|MPA|C|SEC|PASSES\n"
    "\n"
    "[kel_abaqus]\n"
    "executable=/opt/abaqus/bin/abaqus\n"
    "version=1\n"
    "\n"
    "[SETTINGS]\n"
    "directory=/home/user/models\n";

std::string Runtime(const KTools::Settings& s, const char* key)
{
    return s.ReadString("runtime_only", key, "<none>").CStr();
}

// Every section, key and value of an INI file as Python's configparser reads it (keys exactly
// as written), one "section|key|value" line each, sections in the parser's order and keys sorted:
// the copy keeps every key and value, not the order of the keys within a section.
std::string ConfigParserView(const std::string& path, const std::string& scratch)
{
    static const char* const script =
        "import configparser, sys\n"
        "p = configparser.ConfigParser(interpolation=None)\n"
        "p.optionxform = str\n"
        "p.read(sys.argv[1])\n"
        "with open(sys.argv[2], 'w') as out:\n"
        "    for s in p.sections():\n"
        "        for k, v in sorted(p.items(s)):\n"
        "            out.write(s + '|' + k + '|' + v + '\\n')\n";
    const int status = KelTest::RunProgram({KelTest::PythonPath(), "-c", script, path, scratch}, "", scratch + ".log");
    EXPECT_EQ(status, 0) << KelTest::ReadFile(scratch + ".log");
    return status == 0 ? KelTest::ReadFile(scratch) : std::string();
}

TEST(EntrySettings, NoFileAtAllWritesNothing)
{
    ProfileHere here;
    KTools::Settings settings;
    KelTest::LogCapture capture;
    const KelSettingsStart start = StartSettings(settings, "", KTools::Logger::Instance());
    EXPECT_FALSE(start.fileFound);
    EXPECT_FALSE(start.legacyRead);
    EXPECT_EQ(start.filePath, here.Path("kelvane.ini").c_str());
    EXPECT_EQ(start.legacyPath, here.Path("foxrc/BRN/Kelvane.ini").c_str());
    EXPECT_EQ(Runtime(settings, "new_registry_file"), "true");
    EXPECT_TRUE(fs::is_empty(here.dir.dir));
    EXPECT_EQ(capture.WarningCount(), 0);
}

TEST(EntrySettings, OlderFileIsCopiedOnceAndLeftInPlace)
{
    ProfileHere here;
    fs::create_directories(here.Path("foxrc/BRN"));
    const std::string older = here.Path("foxrc/BRN/Kelvane.ini");
    KelTest::WriteFile(older, kOlderText);
    const std::string newer = here.Path("kelvane.ini");
    {
        KTools::Settings settings;
        KelTest::LogCapture capture;
        const KelSettingsStart start = StartSettings(settings, "", KTools::Logger::Instance());
        EXPECT_FALSE(start.fileFound);
        EXPECT_TRUE(start.legacyRead);
        EXPECT_EQ(Runtime(settings, "new_registry_file"), "true");
        EXPECT_EQ(std::string(settings.ReadString("kel_abaqus", "executable", "").CStr()), "/opt/abaqus/bin/abaqus");
        EXPECT_EQ(capture.Warnings("Preference file moved from " + older + " to " + newer), 1) << capture.Text();
    }
    ASSERT_TRUE(fs::exists(newer));
    EXPECT_EQ(KelTest::ReadFile(older), kOlderText);
    const std::string olderView = ConfigParserView(older, here.Path("older.view"));
    EXPECT_NE(olderView.find("kel_abaqus|executable|/opt/abaqus/bin/abaqus\n"), std::string::npos) << olderView;
    EXPECT_EQ(ConfigParserView(newer, here.Path("newer.view")), olderView);
    EXPECT_EQ(KelTest::ReadFile(newer).find("runtime_only"), std::string::npos);

    // The next start finds the new file: it is read, not written again, and the older file
    // is not looked at.
    const std::string bytes = KelTest::ReadFile(newer);
    const fs::file_time_type written = fs::last_write_time(newer);
    fs::remove(older);
    KTools::Settings again;
    KelTest::LogCapture capture;
    const KelSettingsStart start = StartSettings(again, "", KTools::Logger::Instance());
    EXPECT_TRUE(start.fileFound);
    EXPECT_FALSE(start.legacyRead);
    EXPECT_EQ(Runtime(again, "new_registry_file"), "<none>");
    EXPECT_EQ(std::string(again.ReadString("prog_defs", "language", "").CStr()), "german");
    EXPECT_EQ(KelTest::ReadFile(newer), bytes);
    EXPECT_EQ(fs::last_write_time(newer), written);
    EXPECT_EQ(capture.WarningCount(), 0);
}

TEST(EntrySettings, CommandLineLanguageOnlyWhenItDiffers)
{
    struct Case {
        const char* stored;  // null: no prog_defs / language in the file
        const char* cmdLine;
        const char* handedOn;
    };
    const Case cases[] = {
        {nullptr, "", "<none>"},
        {nullptr, "english", "<none>"},  // the default is "english"
        {nullptr, "chinese", "chinese"},
        {"german", "german", "<none>"},
        {"german", "english", "english"},
        {"english", "English", "English"},  // compared byte for byte
    };
    for (const Case& c : cases) {
        ProfileHere here;
        KelTest::WriteFile(here.Path("kelvane.ini"),
                           c.stored != nullptr ? std::string("[prog_defs]\nlanguage=") + c.stored + "\n" : "[x]\ny=1\n");
        KTools::Settings settings;
        StartSettings(settings, c.cmdLine, KTools::Logger::Instance());
        EXPECT_EQ(Runtime(settings, "cmd line language"), c.handedOn) << c.cmdLine;
        // The stored language is the GUI start-up's to change, not the entry's.
        EXPECT_EQ(std::string(settings.ReadString("prog_defs", "language", "<none>").CStr()),
                  c.stored != nullptr ? c.stored : "<none>");
    }
}

}  // namespace
