#include "ktools/io/platform.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

#include "testsupport/mutate.hpp"

TEST(Platform, JoinPathUsesOneSeparator)
{
    EXPECT_EQ(KTools::JoinPath("a", "b"), "a/b");
    EXPECT_EQ(KTools::JoinPath("a/", "b"), "a/b");
    EXPECT_EQ(KTools::JoinPath("a\\", "b"), "a\\b");
    EXPECT_EQ(KTools::JoinPath("", "b"), "b");
}

TEST(Platform, ProfileDirectoryPrefersUserProfileThenHome)
{
    const std::string oldProfile = KTools::GetEnv("USERPROFILE"), oldHome = KTools::GetEnv("HOME");
    ::setenv("USERPROFILE", "/p", 1);
    ::setenv("HOME", "/h", 1);
    EXPECT_EQ(KTools::ProfileDirectory(), "/p");
    ::setenv("USERPROFILE", "", 1);
    EXPECT_EQ(KTools::ProfileDirectory(), "/h");
    ::unsetenv("USERPROFILE");
    ::unsetenv("HOME");
    EXPECT_EQ(KTools::ProfileDirectory(), "");
    if (!oldHome.empty()) ::setenv("HOME", oldHome.c_str(), 1);
    if (!oldProfile.empty()) ::setenv("USERPROFILE", oldProfile.c_str(), 1);
}

TEST(Platform, WildcardTable)
{
    struct Case { const char* pattern; const char* name; bool match; };
    const Case cases[] = {{"*", "", true},          {"*.txt", "a.txt", true},   {"*.txt", "a.txt2", false},
                          {"a?c", "abc", true},     {"a?c", "ac", false},       {"run_*_*.log", "run_1_2.log", true},
                          {"run_*_*.log", "run_1.log", false}, {"**a", "bba", true}, {"", "x", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
        EXPECT_EQ(KTools::MatchWildcard(c.pattern, c.name), c.match);
    }
}

TEST(Platform, FindFilesAndRenameReplace)
{
    const std::string dir = KelTest::TempDir("platform");
    KelTest::WriteFile(dir + "/b_1.dat", "one");
    KelTest::WriteFile(dir + "/a_2.dat", "two");
    KelTest::WriteFile(dir + "/c.txt", "three");
    const auto names = KTools::FindFiles(dir, "*_?.dat");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "a_2.dat");
    EXPECT_EQ(names[1], "b_1.dat");
    EXPECT_TRUE(KTools::RenameReplace(dir + "/c.txt", dir + "/a_2.dat"));
    EXPECT_EQ(KelTest::ReadFile(dir + "/a_2.dat"), "three");
    EXPECT_FALSE(KTools::FileExists(dir + "/c.txt"));
    EXPECT_TRUE(KTools::FindFiles(dir + "/missing", "*").empty());
}

TEST(Platform, ClocksAreSixtyFourBit)
{
    EXPECT_GT(KTools::SecondsSince1970(), std::int64_t(1700000000));
    EXPECT_GE(KTools::MillisecondsSince1970() / 1000, KTools::SecondsSince1970() - 1);
}

namespace {

TEST(PlatformPrograms, OneSplitterForEveryCommandText)
{
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases{
        {"", {}},
        {" \t\r\n", {}},
        {"a  b\tc\nd", {"a", "b", "c", "d"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"y z\"w", {"xy zw"}},
        {"\"\" a", {"", "a"}},
        {"a \"unclosed b", {"a", "unclosed b"}},
        {"$(id) ;|* back\\slash it's", {"$(id)", ";|*", "back\\slash", "it's"}},
    };
    for (const auto& c : cases) EXPECT_EQ(KTools::SplitCommandLine(c.text), c.words) << c.text;
}

TEST(PlatformPrograms, ProgramsAreSoughtOnPathAndRunWithoutAShell)
{
    const std::string dir = KelTest::TempDir("platform_programs");
    const std::string oldPath = KTools::GetEnv("PATH");
    // "sh" exists on every system the build runs on; a name with '/' is taken as given
    EXPECT_NE(KTools::FindProgram("sh"), "");
    EXPECT_EQ(KTools::FindProgram("/no/such/dir/prog"), "/no/such/dir/prog");
    setenv("PATH", (dir + ":/nonexistent").c_str(), 1);
    EXPECT_EQ(KTools::FindProgram("sh"), "");
    setenv("PATH", oldPath.c_str(), 1);

    const std::string out = dir + "/out.txt";
    KelTest::WriteFile(out, "old text that must go\n");
    // the words reach the program one by one: the shell sees only its own -c text
    const auto ran = KTools::RunChild({"sh", "-c", "printf '%s|' \"$@\"; exit 4", "zero", "a b", "$(id)"}, out);
    EXPECT_TRUE(ran.started);
    EXPECT_EQ(ran.exitStatus, 4);
    EXPECT_EQ(KelTest::ReadFile(out), "a b|$(id)|");
    const auto missing = KTools::RunChild({"kel-no-such-program-51"}, "");
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.error.empty());
    const auto noFolder = KTools::RunChild({"sh", "-c", "true"}, dir + "/none/out.txt");
    EXPECT_FALSE(noFolder.started);  // the output file cannot be made: nothing runs

    // Standard error collected apart from standard output, whole however long, also when the
    // program fails; a program that writes none gives an empty text.
    struct ErrorCase {
        const char* what;
        std::string script;
        int status;
        std::string errors;
    };
    const std::string longLine(100000, 'e');
    const ErrorCase errorCases[] = {
        {"two lines and a failure", "printf out; printf 'one\\ntwo\\n' >&2; exit 3", 3, "one\ntwo\n"},
        {"more than a pipe holds", "printf '%s' " + longLine + " >&2", 0, longLine},
        {"nothing on standard error", "printf out", 0, ""},
    };
    for (const ErrorCase& c : errorCases) {
        std::string errors = "left from before";
        const auto end = KTools::RunChild({"sh", "-c", c.script}, out, &errors);
        EXPECT_TRUE(end.started) << c.what;
        EXPECT_EQ(end.exitStatus, c.status) << c.what;
        EXPECT_EQ(errors, c.errors) << c.what;
        EXPECT_EQ(KelTest::ReadFile(out), c.errors == longLine ? "" : "out") << c.what;
    }
}

}  // namespace
