#include "ktools/io/settings.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "testsupport/mutate.hpp"

namespace {

using KTools::List;
using KTools::Settings;
using KTools::String;

std::string Str(const String& s) { return s.CStr(); }

// Sets or unsets an environment variable for one test and puts the old value back.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvGuard()
    {
        if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Reads a file into a registry with standard error captured; returns ReadFile's answer.
bool ReadCapturing(Settings& settings, const std::string& path, std::string& errors)
{
    ::testing::internal::CaptureStderr();
    const bool read = settings.ReadFile(path.c_str());
    errors = ::testing::internal::GetCapturedStderr();
    return read;
}

std::string WriteToText(const Settings& settings, const std::string& path)
{
    EXPECT_TRUE(settings.WriteFile(path.c_str()));
    return KelTest::ReadFile(path);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// --- the file: reading, writing, round trips -------------------------------------------------

TEST(SettingsFile, FixtureReadsAsWritten)
{
    Settings settings;
    std::string errors;
    ASSERT_TRUE(ReadCapturing(settings, KelTest::TestData("settings/roundtrip.ini"), errors));
    EXPECT_EQ(errors, "");
    EXPECT_FALSE(settings.Modified());  // reading is no change

    EXPECT_EQ(Str(settings.ReadString("prog_defs", "language", "")), "english");
    EXPECT_EQ(Str(settings.ReadString("prog_defs", "after_empty", "")), "still prog_defs");  // "[]" ignored
    EXPECT_FALSE(settings.HasSection(""));
    EXPECT_TRUE(settings.HasSection(" "));
    EXPECT_EQ(Str(settings.ReadString(" ", "blank section", "")), "  two leading blanks");
    EXPECT_EQ(Str(settings.ReadString("paths", "with_tab", "")), "tab\tend");
    EXPECT_EQ(Str(settings.ReadString("paths", "accent", "")), "caf\xE9");
    EXPECT_EQ(Str(settings.ReadString("paths", "quoted", "")), "say \"hi\" and 'bye' \\ done");
    EXPECT_EQ(Str(settings.ReadString("paths", "indented", "")), "yes");
    EXPECT_EQ(Str(settings.ReadString("runtime_only", "new_registry_file", "")), "true");
}

TEST(SettingsFile, WriteReadWriteIsByteIdentical)
{
    const std::string dir = KelTest::TempDir("settings_roundtrip");
    Settings first;
    ASSERT_TRUE(first.ReadFile(KelTest::TestData("settings/roundtrip.ini").c_str()));
    const std::string written = WriteToText(first, dir + "/a.ini");

    Settings second;
    ASSERT_TRUE(second.ReadFile((dir + "/a.ini").c_str()));
    EXPECT_EQ(WriteToText(second, dir + "/b.ini"), written);

    const std::vector<std::string> lines = Lines(written);
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("[ ]"));
    EXPECT_FALSE(has("[]"));
    EXPECT_FALSE(has("[runtime_only]"));
    EXPECT_TRUE(has("with_tab=\"tab\\tend\""));
    EXPECT_TRUE(has("accent=\"caf\\xE9\""));
    EXPECT_TRUE(has("quoted=\"say \\\"hi\\\" and \\'bye\\' \\\\ done\""));
    EXPECT_TRUE(has("blank section=  two leading blanks"));
    EXPECT_EQ(written.find('\r'), std::string::npos);
    EXPECT_EQ(written.substr(written.size() - 2), "\n\n");  // every section ends with an empty line
}

TEST(SettingsFile, SectionsAreHeaderEntriesEmptyLine)
{
    Settings settings;
    settings.WriteString("only", "key", "value");
    settings.WriteString("runtime_only", "key", "value");
    const std::string dir = KelTest::TempDir("settings_layout");
    EXPECT_EQ(WriteToText(settings, dir + "/s.ini"), "[only]\nkey=value\n\n");
}

TEST(SettingsFile, RegistryBuiltInMemoryRoundTripsThroughTheFile)
{
    // Enough sections and keys that both tables grow two and three times (12, 48, 192 entries),
    // so that the order of the written file depends on the regrouping at growth.
    Settings settings;
    for (int s = 0; s < 60; ++s) {
        const String section = String::Format("section_%d", s);
        for (int k = 0; k < (s == 7 ? 250 : 3); ++k)
            settings.WriteString(section, String::Format("key %d", k), String::Format("value\t%d\xE9", k * s));
    }
    settings.WriteString(" ", "in blank", "x");
    settings.WriteString("", "lost", "would slide into the section above");  // kept in memory only
    settings.WriteString("runtime_only", "run", "1");

    const std::string dir = KelTest::TempDir("settings_memory");
    const std::string written = WriteToText(settings, dir + "/a.ini");
    EXPECT_EQ(written.find("[]"), std::string::npos);
    EXPECT_EQ(written.find("lost="), std::string::npos);

    Settings reread;
    ASSERT_TRUE(reread.ReadFile((dir + "/a.ini").c_str()));
    EXPECT_EQ(WriteToText(reread, dir + "/b.ini"), written);
    EXPECT_EQ(Str(reread.ReadString("section_7", "key 249", "")), "value\t1743\xE9");
    EXPECT_EQ(Str(reread.ReadString(" ", "in blank", "")), "x");
    EXPECT_FALSE(reread.HasSection("runtime_only"));
}

TEST(SettingsFile, RoundTripAfterRemovals)
{
    // Removals leave a table with more buckets than a fresh read of its entries needs.
    Settings settings;
    for (int k = 0; k < 200; ++k) settings.WriteString("s", String::Format("k%d", k), String(k));
    for (int k = 0; k < 200; k += 4) settings.RemoveEntry("s", String::Format("k%d", k));
    for (int k = 1; k < 200; k += 4) settings.RemoveEntry("s", String::Format("k%d", k));
    for (int k = 2; k < 200; k += 4) settings.RemoveEntry("s", String::Format("k%d", k));

    const std::string dir = KelTest::TempDir("settings_removals");
    const std::string written = WriteToText(settings, dir + "/a.ini");
    EXPECT_EQ(Lines(written).size(), 1u + 50u + 1u);
    Settings reread;
    ASSERT_TRUE(reread.ReadFile((dir + "/a.ini").c_str()));
    EXPECT_EQ(WriteToText(reread, dir + "/b.ini"), written);
}

TEST(SettingsFile, RepeatedHeaderStartsTheSectionAfresh)
{
    const std::string dir = KelTest::TempDir("settings_repeat");
    KelTest::WriteFile(dir + "/r.ini", "[a]\nx=1\n[b]\nx=2\n[a]\ny=3\n");
    Settings settings;
    ASSERT_TRUE(settings.ReadFile((dir + "/r.ini").c_str()));
    EXPECT_EQ(Str(settings.ReadString("a", "x", "gone")), "gone");
    EXPECT_EQ(Str(settings.ReadString("a", "y", "")), "3");
    EXPECT_EQ(Str(settings.ReadString("b", "x", "")), "2");
    EXPECT_EQ(WriteToText(settings, dir + "/w.ini").find("x=1"), std::string::npos);
}

TEST(SettingsFile, SyntaxErrorsAreReportedWithLineNumbersAndSkipped)
{
    const std::string path = KelTest::TestData("settings/errors.ini");
    Settings settings;
    std::string errors;
    ASSERT_TRUE(ReadCapturing(settings, path, errors));
    EXPECT_FALSE(settings.Modified());
    EXPECT_EQ(errors, path + " 1 settings entry should follow a section.\n" +  //
                          path + " 3 expected '=' to follow key.\n" +          //
                          path + " 4 expected '=' to follow key.\n" +          //
                          path + " 6 illegal section name.\n" +                //
                          path + " 7 illegal section name.\n");

    EXPECT_EQ(Str(settings.ReadString("good", "=", "")), "v");              // "==v"
    EXPECT_EQ(Str(settings.ReadString("good", "after", "")), "bad headers");  // bad headers keep "good"
    EXPECT_EQ(Str(settings.ReadString("good", "a ", "")), " b");             // blanks belong to both
    EXPECT_EQ(Str(settings.ReadString("good", "raw", "")), "caf");           // stops at byte 233
    EXPECT_EQ(Str(settings.ReadString("x", "k", "")), "v");                 // junk after "]" ignored
    EXPECT_FALSE(settings.HasSection("bad name"));
}

TEST(SettingsFile, EveryLineEndCountsOnce)
{
    struct Case {
        const char* what;
        const char* text;
    };
    // The bad line is always the fourth; the last line lacks an end.
    const Case kCases[] = {{"LF", "[s]\na=1\n\nbad\nb=2"},
                           {"CRLF", "[s]\r\na=1\r\n\r\nbad\r\nb=2"},
                           {"CR", "[s]\ra=1\r\rbad\rb=2"},
                           {"mixed", "[s]\na=1\r\n\rbad\r\nb=2"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string path = KelTest::TempDir("settings_ends") + "/e.ini";
        KelTest::WriteFile(path, c.text);
        Settings settings;
        std::string errors;
        ASSERT_TRUE(ReadCapturing(settings, path, errors));
        EXPECT_EQ(errors, path + " 4 expected '=' to follow key.\n");
        EXPECT_EQ(Str(settings.ReadString("s", "a", "")), "1");
        EXPECT_EQ(Str(settings.ReadString("s", "b", "")), "2");
    }
}

// A garbage file read as an empty registry marked modified, and the next save replaced the
// user's file with nothing: reading never marks the registry modified.
TEST(SettingsFile, GarbageFileIsNotSavedOver)
{
    const std::string dir = KelTest::TempDir("settings_garbage");
    EnvGuard profile("USERPROFILE", dir.c_str());
    Settings settings;
    const std::string path = Str(settings.FilePath());
    static const char kGarbage[] = "\x01\xff garbage\nno section\n\0\0\0";
    const std::string garbage(kGarbage, sizeof kGarbage - 1);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    KelTest::WriteFile(path, garbage);
    std::string errors;
    ASSERT_TRUE(ReadCapturing(settings, path, errors));
    EXPECT_NE(errors, "");
    EXPECT_FALSE(settings.Modified());
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(KelTest::ReadFile(path), garbage);
}

TEST(SettingsFile, MissingFileIsNoErrorAndChangesNothing)
{
    Settings fresh;
    std::string errors;
    EXPECT_FALSE(ReadCapturing(fresh, KelTest::TempDir("settings_missing") + "/none.ini", errors));
    EXPECT_FALSE(ReadCapturing(fresh, KelTest::TempDir("settings_dir"), errors));  // a directory
    EXPECT_FALSE(ReadCapturing(fresh, "", errors));
    EXPECT_FALSE(ReadCapturing(fresh, "/dev/zero", errors));  // endless, not a settings file
    EXPECT_EQ(errors, "");
    EXPECT_FALSE(fresh.Modified());
    EXPECT_EQ(fresh.ReadInt("s", "k", 42), 42);
}

TEST(SettingsFile, WriteFailuresAreReported)
{
    Settings settings;
    settings.WriteString("s", "k", "v");
    EXPECT_FALSE(settings.WriteFile((KelTest::TempDir("settings_nodir") + "/missing/x.ini").c_str()));
    // A full disk: the data never reaches the file, so the write must not count as done.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(settings.WriteFile("/dev/full"));
    }
}

TEST(SettingsFile, MutatedFilesNeverThrowAndStillRoundTrip)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("settings/roundtrip.ini"));
    const std::string dir = KelTest::TempDir("settings_mutations");
    const std::string path = dir + "/m.ini";
    const char* const kMessages[] = {" illegal section name.", " settings entry should follow a section.",
                                     " expected '=' to follow key."};
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 300, 20240611)) {
        SCOPED_TRACE(m.what);
        KelTest::WriteFile(path, m.text);
        Settings settings;
        std::string errors;
        bool read = false;
        EXPECT_NO_THROW(read = ReadCapturing(settings, path, errors));
        EXPECT_TRUE(read);
        for (const std::string& line : Lines(errors)) {
            // "<path> <line number><message>"
            ASSERT_EQ(line.compare(0, path.size() + 1, path + " "), 0) << line;
            size_t digits = path.size() + 1;
            while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
            EXPECT_GT(digits, path.size() + 1) << line;
            const std::string message = line.substr(digits);
            EXPECT_TRUE(message == kMessages[0] || message == kMessages[1] || message == kMessages[2]) << line;
        }
        const std::string written = WriteToText(settings, dir + "/a.ini");
        Settings reread;
        ASSERT_TRUE(reread.ReadFile((dir + "/a.ini").c_str()));
        EXPECT_EQ(WriteToText(reread, dir + "/b.ini"), written);
    }
}

// --- values: decoding, encoding, typed readers -----------------------------------------------

TEST(SettingsValues, DecodingFollowsTheEscapes)
{
    struct Case {
        std::string raw;
        std::string decoded;
    };
    const Case kCases[] = {
        {"plain text", "plain text"},
        {"not \"quoted\" at start", "not \"quoted\" at start"},
        {"\"a\\\"b\"", "a\"b"},
        {"\"\\'\\\\\"", "'\\"},
        {"\"\\a\\b\\t\\n\\v\\f\\r\"", "\a\b\t\n\v\f\r"},
        {"\"\\101\"", "A"},                 // octal
        {"\"\\0101\"", "\b1"},              // at most three octal digits
        {"\"\\777\"", "\xFF"},              // 511 modulo 256
        {"\"\\18\"", "\x01" "8"},           // 8 is no octal digit
        {"\"\\x41\\xe9\\xE9\"", "A\xE9\xE9"},
        {"\"\\x4g\"", "\x04g"},             // one hex digit
        {"\"\\x414\"", "A4"},               // at most two hex digits
        {"\"\\xg\"", "xg"},                 // no hex digit: the letter x
        {"\"\\q\"", "q"},                   // unknown escape: the character itself
        {"\"unterminated", "unterminated"},
        {"\"closed\" and the rest", "closed"},
        {"\"", ""},
        {"\"ends in a backslash\\", "ends in a backslash"},
        {"\"line\nfeed\"", "line"},         // a line feed ends the value
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(Str(Settings::DecodeValue(c.raw.c_str())), c.decoded);
    }
}

TEST(SettingsValues, EncodingQuotesOnlyWhatNeedsIt)
{
    struct Case {
        std::string value;
        std::string encoded;
    };
    const Case kCases[] = {
        {"plain text", "plain text"},
        {"  blanks kept  ", "  blanks kept  "},
        {"", ""},
        {"tab\tend", "\"tab\\tend\""},
        {"caf\xE9", "\"caf\\xE9\""},
        {"a\"b", "\"a\\\"b\""},
        {"it's", "\"it\\'s\""},
        {"C:\\dir", "\"C:\\\\dir\""},
        {"\a\b\n\v\f\r", "\"\\a\\b\\n\\v\\f\\r\""},
        {"\x01\x1F\x7F\x80\xFF", "\"\\x01\\x1F\\x7F\\x80\\xFF\""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Str(Settings::EncodeValue(c.value.c_str())), c.encoded);
    }

    std::string everyByte;
    for (int b = 1; b < 256; ++b) everyByte += char(b);
    EXPECT_EQ(Str(Settings::DecodeValue(Settings::EncodeValue(everyByte.c_str()))), everyByte);
}

TEST(SettingsValues, ReadBool)
{
    Settings settings;
    struct Case {
        const char* text;
        bool withDefaultFalse;
        bool withDefaultTrue;
    };
    const Case kCases[] = {{"Yes", true, true},   {"ON", true, true},    {"TRUE", true, true},  {"1", true, true},
                           {"tRuE", true, true},  {"false", false, false}, {"No", false, false}, {"OFF", false, false},
                           {"0", false, false},   {"y", false, true},    {"2", false, true},    {"", false, true},
                           {" true", false, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        settings.WriteString("b", "k", c.text);
        EXPECT_EQ(settings.ReadBool("b", "k", false), c.withDefaultFalse);
        EXPECT_EQ(settings.ReadBool("b", "k", true), c.withDefaultTrue);
    }
    EXPECT_TRUE(settings.ReadBool("b", "missing", true));
    EXPECT_FALSE(settings.ReadBool("missing", "k", false));
}

TEST(SettingsValues, ReadIntLikeAtoi)
{
    Settings settings;
    struct Case {
        const char* text;
        int value;
    };
    const Case kCases[] = {{"12abc", 12},   {"abc", 0},          {"  -7", -7},       {"\t+5", 5},
                           {"", 0},         {"- 3", 0},          {"007", 7},         {"2147483647", INT_MAX},
                           {"-2147483648", INT_MIN}, {"99999999999999999999", INT_MAX}, {"-99999999999", INT_MIN},
                           {"3.9", 3}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        settings.WriteString("i", "k", c.text);
        EXPECT_EQ(settings.ReadInt("i", "k", 99), c.value);
    }
    EXPECT_EQ(settings.ReadInt("i", "missing", 99), 99);
    EXPECT_EQ(settings.ReadInt("missing", "k", -4), -4);
}

TEST(SettingsValues, ReadRealLikeAtofInTheCLocale)
{
    Settings settings;
    struct Case {
        const char* text;
        double value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case kCases[] = {{"2.5e3x", 2500.0}, {"  -1.5", -1.5}, {"+0.25", 0.25}, {"abc", 0.0}, {"", 0.0},
                           {"1e999", inf},     {"-1e999", -inf}, {"1e-999", 0.0}, {"7", 7.0},   {"3,5", 3.0},
                           {".5", 0.5},        {"--1", 0.0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        settings.WriteString("r", "k", c.text);
        EXPECT_EQ(settings.ReadReal("r", "k", 99.0), c.value);
    }
    EXPECT_EQ(settings.ReadReal("r", "missing", 1.25), 1.25);
}

// --- the registry: entries, the modified flag, saving ----------------------------------------

TEST(SettingsRegistry, EntriesAndTheModifiedFlag)
{
    Settings settings;
    EXPECT_FALSE(settings.Modified());
    EXPECT_EQ(Str(settings.ReadString("s", "k", "default")), "default");

    settings.WriteString("s", "k", "v1");
    EXPECT_TRUE(settings.Modified());
    EXPECT_TRUE(settings.HasSection("s"));
    settings.WriteString("s", "k", "v2");
    EXPECT_EQ(Str(settings.ReadString("s", "k", "")), "v2");

    Settings other;
    other.RemoveEntry("s", "k");  // absent: nothing happens
    EXPECT_FALSE(other.Modified());
    other.WriteString("s", "k", "v");
    const std::string dir = KelTest::TempDir("settings_flag");
    EnvGuard profile("USERPROFILE", dir.c_str());
    ASSERT_TRUE(other.Save());
    EXPECT_FALSE(other.Modified());
    other.RemoveEntry("s", "other");
    EXPECT_FALSE(other.Modified());
    other.RemoveEntry("s", "k");
    EXPECT_TRUE(other.Modified());
    EXPECT_EQ(Str(other.ReadString("s", "k", "gone")), "gone");
    EXPECT_TRUE(other.HasSection("s"));  // the section stays, empty
    ASSERT_TRUE(other.Save());
    other.WriteString("s", "k", "v");  // the same value again still counts as a change
    EXPECT_TRUE(other.Modified());
}

TEST(SettingsRegistry, FilePathsFollowTheProfileDirectory)
{
    Settings settings;
    settings.SetAppName("kelvane");
    {
        EnvGuard profile("USERPROFILE", "/profile/user");
        EXPECT_EQ(Str(settings.FilePath()), "/profile/user/kelvane.ini");
        EXPECT_EQ(Str(settings.LegacyRegistryPath("BRN", "Kelvane")), "/profile/user/foxrc/BRN/Kelvane.ini");
    }
    {
        EnvGuard profile("USERPROFILE", nullptr);
        EnvGuard home("HOME", "/home/user");
        EXPECT_EQ(Str(settings.FilePath()), "/home/user/kelvane.ini");
        EXPECT_EQ(Str(settings.LegacyRegistryPath("BRN", "Kelvane")), "/home/user/foxrc/BRN/Kelvane.ini");
    }
    {
        EnvGuard profile("USERPROFILE", nullptr);
        EnvGuard home("HOME", nullptr);
        EXPECT_EQ(Str(settings.FilePath()), "");
        EXPECT_EQ(Str(settings.LegacyRegistryPath("BRN", "Kelvane")), "");
    }
}

class SettingsSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.SetAppName("kelvane");
        target = dir + "/kelvane.ini";
        temporary = target + "_" + std::to_string(::getpid());
    }

    std::string dir = KelTest::TempDir("settings_save");
    EnvGuard profile{"USERPROFILE", dir.c_str()};
    std::string target;
    std::string temporary;
    Settings settings;
};

TEST_F(SettingsSave, SavesOnlyWhenModified)
{
    EXPECT_TRUE(settings.Save());  // nothing to save
    EXPECT_FALSE(std::filesystem::exists(target));

    settings.WriteString("prog_defs", "language", "english");
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(KelTest::ReadFile(target), "[prog_defs]\nlanguage=english\n\n");
    EXPECT_FALSE(std::filesystem::exists(temporary));

    std::filesystem::remove(target);
    EXPECT_TRUE(settings.Save());  // a second Save writes nothing
    EXPECT_FALSE(std::filesystem::exists(target));
}

// Reading marked the registry modified, so that the next save rewrote (or, for a file that
// yielded nothing, emptied) the user's file: a read registry is saved only once it changes.
TEST_F(SettingsSave, ReadingMarksNothingSoSaveLeavesTheFile)
{
    KelTest::WriteFile(target, "[s]\r\nk = v\r\n");
    ASSERT_TRUE(settings.ReadFile(settings.FilePath()));
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(KelTest::ReadFile(target), "[s]\r\nk = v\r\n");
    settings.WriteString("s", "t", "w");
    ASSERT_TRUE(settings.Save());
    const std::string saved = KelTest::ReadFile(target);  // entries in the table's own order
    EXPECT_NE(saved.find("\nt=w\n"), std::string::npos);
    EXPECT_NE(saved.find("\nk = v\n"), std::string::npos);  // the key is "k " as read
}

TEST_F(SettingsSave, StartUpMovesTheLegacyFileOnce)
{
    // The start-up sequence: no settings file yet, the old toolkit registry is read and saved
    // under the new name; the old file stays where it was.
    const std::string legacy = dir + "/foxrc/BRN/Kelvane.ini";
    std::filesystem::create_directories(dir + "/foxrc/BRN");
    KelTest::WriteFile(legacy, "[SETTINGS]\ndirectory=/work\n");
    ASSERT_FALSE(settings.ReadFile(settings.FilePath()));
    ASSERT_EQ(Str(settings.LegacyRegistryPath("BRN", "Kelvane")), legacy);
    ASSERT_TRUE(settings.ReadFile(settings.LegacyRegistryPath("BRN", "Kelvane")));
    // Noting the new file is the change that makes the save write it (reading is none).
    settings.WriteString("runtime_only", "new_registry_file", "true");
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(KelTest::ReadFile(target), "[SETTINGS]\ndirectory=/work\n\n");
    EXPECT_TRUE(std::filesystem::exists(legacy));
}

TEST_F(SettingsSave, FailedRenameKeepsTheRegistryAndTheTemporaryFile)
{
    std::filesystem::create_directory(target);  // a directory cannot be replaced by a file
    settings.WriteString("s", "k", "v");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(settings.Save());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Unable to save registry.\n");
    EXPECT_TRUE(settings.Modified());
    EXPECT_TRUE(std::filesystem::exists(temporary));

    std::filesystem::remove(target);
    EXPECT_TRUE(settings.Save());  // a later Save tries again
    EXPECT_EQ(KelTest::ReadFile(target), "[s]\nk=v\n\n");
}

TEST_F(SettingsSave, FailedWriteReportsNothingAndLeavesNoFile)
{
    EnvGuard missing("USERPROFILE", (dir + "/no_such_directory").c_str());
    settings.WriteString("s", "k", "v");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(settings.Save());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(settings.Modified());
}

TEST_F(SettingsSave, WithoutProfileOrHomeTheRegistryStaysInMemory)
{
    EnvGuard noProfile("USERPROFILE", nullptr);
    EnvGuard noHome("HOME", nullptr);
    settings.WriteString("s", "k", "v");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(settings.Save());
    EXPECT_FALSE(settings.Save());
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Lines(errors).size(), 1u);  // said once
    EXPECT_TRUE(settings.Modified());
    EXPECT_EQ(Str(settings.ReadString("s", "k", "")), "v");
    EXPECT_FALSE(std::filesystem::exists("/kelvane.ini"));
}

TEST(SettingsInstance, IsOneRegistryForTheProcess)
{
    Settings& settings = Settings::Instance();
    EXPECT_EQ(&settings, &Settings::Instance());
    EXPECT_FALSE(settings.Modified());
    EXPECT_EQ(Str(settings.AppName()), "");
}

}  // namespace

// What the reference page lists the settings keys from: every read while a log is set, with
// the default the reader gave as text (numbers in the "C" locale whatever the user's) and the
// source file of the read; none once the log is taken away, and a stored value changes nothing.
TEST(SettingsReads, EveryReadIsNotedWithItsDefaultAndItsSourceFile)
{
    const char* const saved = std::setlocale(LC_NUMERIC, nullptr);
    const std::string restore = saved != nullptr ? saved : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    Settings settings;
    settings.WriteString("kel_abaqus", "executable", "abq2023");
    List<Settings::KeyRead> reads;
    settings.NoteReads(&reads);
    settings.ReadString("kel_abaqus", "executable", "abaqus");
    settings.ReadInt("kel_abaqus", "version", 0);
    settings.ReadReal("kel_template", "prog_ratio", 1.25);
    settings.ReadBool("prog_defs", "save_crk_file", false);
    settings.NoteReads(nullptr);
    settings.ReadInt("kel_meshing", "max_volume_elements", 7);
    std::setlocale(LC_NUMERIC, restore.c_str());

    struct Expected {
        const char* section;
        const char* key;
        const char* defaultValue;
    };
    const Expected expected[] = {{"kel_abaqus", "executable", "abaqus"},
                                 {"kel_abaqus", "version", "0"},
                                 {"kel_template", "prog_ratio", "1.25"},
                                 {"prog_defs", "save_crk_file", "false"}};
    ASSERT_EQ(reads.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(reads[i].section, expected[i].section);
        EXPECT_EQ(reads[i].key, expected[i].key);
        EXPECT_EQ(reads[i].defaultValue, expected[i].defaultValue);
        EXPECT_NE(std::string(reads[i].sourceFile.CStr()).find("settings_test.cpp"), std::string::npos)
            << reads[i].sourceFile.CStr();
    }
}
