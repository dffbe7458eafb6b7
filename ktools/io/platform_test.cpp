#include "ktools/io/platform.hpp"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/log_capture.hpp"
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

// One file under another spelling, through a symbolic link or a hard link, or a path not yet
// written spelt two ways, is one file; two files with the same bytes, or a name and nothing, are not.
TEST(Platform, SameFileTable)
{
    const std::string dir = KelTest::TempDir("platform_same");
    KelTest::WriteFile(dir + "/a.inp", "deck");
    KelTest::WriteFile(dir + "/copy.inp", "deck");
    ::mkdir((dir + "/sub").c_str(), 0777);
    ASSERT_EQ(::symlink("a.inp", (dir + "/soft.inp").c_str()), 0);
    ASSERT_EQ(::link((dir + "/a.inp").c_str(), (dir + "/hard.inp").c_str()), 0);
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"a.inp", "a.inp", true},        {"a.inp", "sub/../a.inp", true}, {"a.inp", "./soft.inp", true},
        {"a.inp", "hard.inp", true},     {"a.inp", "copy.inp", false},    {"new.inp", "sub/../new.inp", true},
        {"new.inp", "sub/new.inp", false}, {"a.inp", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " ~ " + c.b);
        const std::string b = c.b[0] == '\0' ? std::string() : dir + "/" + c.b;
        EXPECT_EQ(KTools::SameFile(dir + "/" + c.a, b), c.same);
        EXPECT_EQ(KTools::SameFile(b, dir + "/" + c.a), c.same);
    }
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

// The cancel poll: how many times it was asked, and from which call on it answers true
// (0: never).
int gPolls = 0;
int gCancelFrom = 0;
bool CountingPoll() { return gCancelFrom > 0 && ++gPolls >= gCancelFrom; }

// Running still: a process that has ended and waits only to be reaped (state Z) is not.
bool Alive(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return false;
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

TEST(PlatformPrograms, ACancelEndsTheProgramAndItsChildrenAtOnce)
{
    const std::string dir = KelTest::TempDir("platform_cancel");
    const std::string pidFile = dir + "/grandchild.pid";
    // A program that leaves a grandchild behind it, as an analysis code's driver does; the
    // shell ignores the request, so that only the kill ends it.
    const std::vector<std::string> words{"sh", "-c", "trap '' TERM; sleep 60 & echo $! > \"$0\"; wait", pidFile};
    struct Case {
        const char* name;
        int cancelFrom;  ///< the poll's first true answer
        bool cancelled;
    };
    for (const Case c : {Case{"never asked to stop", 0, false}, Case{"stopped", 5, true}}) {
        gPolls = 0;
        gCancelFrom = c.cancelFrom;
        std::remove(pidFile.c_str());
        const KTools::CancelPollScope scope(&CountingPoll);
        const std::int64_t start = KTools::MillisecondsSince1970();
        const std::vector<std::string> run =
            c.cancelled ? words : std::vector<std::string>{"sh", "-c", "exit 3"};
        const KTools::ChildOutcome outcome = KTools::RunChild(run, "");
        const std::int64_t took = KTools::MillisecondsSince1970() - start;
        EXPECT_TRUE(outcome.started) << c.name;
        EXPECT_EQ(outcome.cancelled, c.cancelled) << c.name;
        if (!c.cancelled) {
            EXPECT_EQ(outcome.exitStatus, 3) << c.name;
            continue;
        }
        // Five polls a tenth of a second apart, then the two seconds the request is given: under
        // 4 s idle; the bound leaves a loaded machine room and stays far below the minute the
        // program would run.
        EXPECT_LT(took, 30000) << c.name;
        EXPECT_GE(took, 2000) << c.name;  // the request's two seconds were given
        EXPECT_EQ(outcome.signal, SIGKILL) << c.name;
        std::ifstream in(pidFile);
        pid_t grandchild = 0;
        ASSERT_TRUE(in >> grandchild) << c.name;
        // The grandchild, reparented away, may take a moment to be reaped by its new parent.
        for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             Alive(grandchild) && std::chrono::steady_clock::now() < deadline;)
            ::usleep(20000);  // fixed wait: the pause between two looks
        EXPECT_FALSE(Alive(grandchild)) << c.name << ": the program's own child outlived the cancel by 30 s";
    }
    gCancelFrom = 0;
}

// A long run is said every ten seconds with its program and time, with a cancel poll and
// without, so that a solve is never silent; a short one says nothing.
TEST(PlatformPrograms, ALongProgramIsSaidToBeRunningEveryTenSeconds)
{
    {
        KelTest::LogCapture log;
        const KTools::ChildOutcome outcome = KTools::RunChild({"sh", "-c", "sleep 10.6"}, "");
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(log.LinesEndingIn("INFO : ", "Program sh is still running (10 s)"), 1) << log.Text();
        EXPECT_EQ(log.Count("is still running"), 1) << log.Text();
    }
    KelTest::LogCapture log;
    EXPECT_EQ(KTools::RunChild({"sh", "-c", "sleep 0.2"}, "").exitStatus, 0);
    EXPECT_EQ(log.Count("is still running"), 0) << log.Text();
}

// The notes a batch run's terminal and a script's logger show while a long work goes: a
// running program's, and a growth step begun in the words NoteGrowthStep logs; nothing else that
// merely starts alike.
TEST(PlatformPrograms, ProgressNotesAreTheRunningProgramsAndTheGrowthStepsOnly)
{
    {
        KelTest::LogCapture log;
        KTools::NoteGrowthStep(2, 5, "analysis");
        KTools::NoteGrowthStep(7, 0, "fitting the crack fronts");
        EXPECT_EQ(log.LinesEndingIn("INFO : ", "Growth step 2 of 5: analysis"), 1) << log.Text();
        EXPECT_EQ(log.LinesEndingIn("INFO : ", "Growth step 7: fitting the crack fronts"), 1) << log.Text();
    }
    const struct {
        const char* message;
        bool progress;
    } cases[] = {
        {"Growth step 2 of 5: analysis", true},
        {"Growth step 12: growing the crack and remeshing", true},
        {"Program abaqus is still running (10 s)", true},
        {"Program abaqus: waited 2.5 s for memory", true},
        {"Growth step", false},
        {"Growth step of 5: analysis", false},
        {"Growth step 3", false},
        {"Growth step 3x of 5: analysis", false},
        {"growth step 1 of 2: analysis", false},
        {"AutoGrowth (steps.inp)", false},
        {"Geometry Reconstruction...", false},
        {"Program abaqus", false},
    };
    for (const auto& c : cases) EXPECT_EQ(KTools::IsProgressNote(c.message), c.progress) << c.message;
}

// A followed program's output reaches the caller line by line while the program runs: the
// program goes on past its first line only once the caller has had that line (it waits for the
// file the handler makes, and fails after a minute without it).
TEST(PlatformPrograms, AFollowedProgramsLinesComeWhileItRuns)
{
    const std::string dir = KelTest::TempDir("platform_followed");
    const std::string go = dir + "/go";
    // fixed wait: the pause between the script's looks for the go file, bounded to a minute
    const std::string waitForGo = "i=0; while [ ! -e '" + go + "' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); " +
                                  "done; [ -e '" + go + "' ] || exit 9; ";
    struct Case {
        const char* what;
        std::string script;
        std::string outputFile;  // empty: none named
        std::vector<std::string> lines;
        std::string fileText;  // what the named file holds afterwards
    };
    const Case cases[] = {
        {"lines, a CR LF end and a last line without an end",
         "printf 'one\\n'; " + waitForGo + "printf 'two\\r\\n\\nthree'", "", {"one", "two", "", "three"}, ""},
        {"into a named file, which keeps the text", "printf 'one\\n'; " + waitForGo + "printf 'two\\n'",
         dir + "/out.txt", {"one", "two"}, "one\ntwo\n"},
        {"no output at all", "true", "", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(go.c_str());
        std::vector<std::string> lines;
        const KTools::OutputLines follow = [&](const std::string& line) {
            lines.push_back(line);
            if (line == "one") KelTest::WriteFile(go, "");
        };
        const KTools::ChildOutcome outcome = KTools::RunChild({"sh", "-c", c.script}, c.outputFile, nullptr, follow);
        EXPECT_TRUE(outcome.started);
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(lines, c.lines);
        if (!c.outputFile.empty()) {
            EXPECT_EQ(KelTest::ReadFile(c.outputFile), c.fileText);
        }
    }
}

TEST(PlatformPrograms, WithoutAPollTheProgramRunsToItsEnd)
{
    const KTools::ChildOutcome outcome = KTools::RunChild({"sh", "-c", "sleep 0.3; exit 2"}, "");
    EXPECT_TRUE(outcome.started);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(outcome.exitStatus, 2);
}

}  // namespace
