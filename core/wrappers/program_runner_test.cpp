// The outside program runner against a witness program that prints what it received: exact
// argument vectors (no shell anywhere), the job's folder, the inherited environment, the output
// file, and the failures (missing programs, exit statuses) with the caller's folder unchanged.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "ktools/io/platform.hpp"
#include "records/base/file_read_error.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::CodeWrapper;
using KTools::String;

// What the witness reported about its own start. A field whose line is absent from the output
// stays empty, so a run that printed nothing fails the comparisons rather than the parsing.
struct Dump {
    std::vector<std::string> args;
    std::string dir;
    std::string var;
};

// Reads the witness's output: "ARG <length> <word>", "DIR <folder>", "VAR <value>".
Dump ReadDump(const std::string& path)
{
    Dump d;
    std::istringstream in(KelTest::ReadFile(path));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("ARG ", 0) == 0) {
            // The length in front of a word keeps its blanks and its end unambiguous. For "ARG 7 a
            // b.cdb" the second blank is at index 5, n is 7 and the word is the 7 characters from
            // index 6. An empty word is "ARG 0 " with its closing blank: substr then starts
            // exactly at the line's end, which is allowed and gives "".
            const auto blank = line.find(' ', 4);
            const auto n = std::stoul(line.substr(4, blank - 4));
            d.args.push_back(line.substr(blank + 1, n));
        } else if (line.rfind("DIR ", 0) == 0) {
            d.dir = line.substr(4);
        } else if (line.rfind("VAR ", 0) == 0) {
            d.var = line.substr(4);
        }
    }
    return d;
}

// Both fields have to be looked at: a program killed by a signal comes back with exit status 0, as
// the signal cases further down expect.
bool EndedWell(const CodeWrapper::ProgramEnd& end) { return end.exitStatus == 0 && end.signal == 0; }

// Gives each test a folder of its own, named after the test, with a witness program and a job
// folder that both have a blank in their paths. A path that is split at blanks anywhere on the way
// therefore shows up as a failure.
class RunnerTest : public ::testing::Test {
protected:
    std::string t;     // the test's folder
    std::string dump;  // the witness, copied to a folder with a blank in its name
    std::string caller;
    void SetUp() override
    {
        // The path is made canonical because the witness reports its working directory with
        // symbolic links resolved; a temporary folder reached through a link would otherwise never
        // equal the reported one.
        t = fs::canonical(KelTest::TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name())).string();
        fs::create_directories(t + "/s i");
        fs::create_directories(t + "/j d");
        dump = t + "/s i/argv-dump";
        // Without the overwrite option copy_file fails when a copy from an earlier run is still
        // there.
        fs::copy_file(KEL_ARGV_DUMP, dump, fs::copy_options::overwrite_existing);
        caller = KTools::CurrentDirectory();
        // Set in this process, so that the witness can only see it by inheriting the environment.
        setenv("KEL_ARGV_DUMP_VAR", "inherited value", 1);
        // These two variables tell the witness how to end. A value left in the environment of the
        // test run would make every start in these tests end badly.
        unsetenv("KEL_ARGV_DUMP_EXIT");
        unsetenv("KEL_ARGV_DUMP_SIGNAL");
    }
    // Runs after every test, also after one with failed expectations. A test that changes the
    // folder itself has to change back before its end.
    void TearDown() override { EXPECT_EQ(KTools::CurrentDirectory(), caller) << "the caller's folder changed"; }
};

TEST_F(RunnerTest, CommandWordsReachTheProgramExactlyWithoutAShell)
{
    const std::string out = t + "/j d/o.txt";
    // The old content is longer-lived than the run only if the runner appends or leaves the file
    // alone; the last expectation of this test looks for it.
    KelTest::WriteFile(out, "left over from an earlier run\n");
    // Only blanks and double quotes mean something to the splitter. Quotes in the middle of a word
    // join its parts and vanish, so a"b c"d arrives as the one word "ab cd", while the apostrophe,
    // $(id), ;|* and the backslash arrive as typed.
    const std::string command = "\"" + dump + "\" -i \"a b.cdb\" it's $(id) ;|* back\\slash a\"b c\"d";
    // The job file is never created: only the folder part of its name is used here, as the place
    // to run in.
    EXPECT_TRUE(EndedWell(CodeWrapper::RunInJobDirectory((t + "/j d/job.cdb").c_str(), command.c_str(), out.c_str())));
    const Dump d = ReadDump(out);
    EXPECT_EQ(d.args, (std::vector<std::string>{dump, "-i", "a b.cdb", "it's", "$(id)", ";|*", "back\\slash", "ab cd"}));
    EXPECT_EQ(d.dir, t + "/j d");
    EXPECT_EQ(d.var, "inherited value");
    EXPECT_EQ(KelTest::ReadFile(out).find("left over"), std::string::npos);
}

TEST_F(RunnerTest, QuotedArgumentsStayWholeWords)
{
    const std::string out = t + "/o.txt";
    KTools::List<String> args;
    // RunQuotedArgs passes no output file; run its argument vector through the vector form to see it
    EXPECT_TRUE(CodeWrapper::RunQuotedArgs(dump.c_str(), "a \"b\" c", "x'y z"));
    // The same three words as in the call above. In the vector form nothing is split or unquoted,
    // so the double quotes around b belong to the word and must come out again.
    args.Append(dump.c_str());
    args.Append("a \"b\" c");
    args.Append("x'y z");
    EXPECT_TRUE(EndedWell(CodeWrapper::RunProgram(args, out.c_str())));
    EXPECT_EQ(ReadDump(out).args, (std::vector<std::string>{dump, "a \"b\" c", "x'y z"}));
    // an empty word stays a word
    EXPECT_TRUE(EndedWell(CodeWrapper::RunProgram(("\"" + dump + "\" \"\" x").c_str(), out.c_str())));
    EXPECT_EQ(ReadDump(out).args, (std::vector<std::string>{dump, "", "x"}));
}

TEST_F(RunnerTest, MissingProgramsRaiseTheBadFileNameAndStartNothing)
{
    const std::string missing = t + "/s i/no such program";
    const std::string out = t + "/j d/o.txt";
    struct Case {
        std::string command;
        std::string detail;
        bool warning;
        const char* lookedUp;  // where the reason says the program was sought
    };
    // The detail of the error differs with the quoting: a quoted program is named alone, an
    // unquoted command is given back whole, arguments included.
    const std::vector<Case> cases{
        {"\"" + missing + "\" -x", missing, false, "at that path"},  // quoted path: checked, nothing started
        {"\"kel-no-such-program-51\" -x", "kel-no-such-program-51", false, "on PATH"},  // quoted bare name
        {"kel-no-such-program-51 -x", "kel-no-such-program-51 -x", true, "on PATH"},      // unquoted: start fails
    };
    for (const auto& c : cases) {
        // Removed before each case, so that a file found afterwards can only come from this case's
        // command.
        fs::remove(out);
        KelTest::LogCapture log;
        try {
            CodeWrapper::RunInJobDirectory((t + "/j d/job.cdb").c_str(), c.command.c_str(), out.c_str());
            ADD_FAILURE() << "no exception for " << c.command;
        } catch (const KCore::BadFilename& e) {
            EXPECT_EQ(e.Code(), 101);
            EXPECT_EQ(std::string(e.Message().CStr()), c.detail);
            // The user learns where it was sought and where the code's program is named.
            const std::string reason = e.reason.CStr();
            EXPECT_NE(reason.find(c.lookedUp), std::string::npos) << reason;
            EXPECT_NE(reason.find("\"executable\""), std::string::npos) << reason;
        }
        EXPECT_EQ(log.Count("Failed trying to execute: " + c.command), c.warning ? 1 : 0) << c.command;
        EXPECT_EQ(KTools::CurrentDirectory(), caller) << c.command;
        EXPECT_FALSE(fs::exists(out)) << "a child was started for " << c.command;
    }
}

TEST_F(RunnerTest, ProgramsFoundOnPathAndHowTheyEndedAreReportedNotFailed)
{
    const std::string out = t + "/o.txt";
    const std::string oldPath = KTools::GetEnv("PATH");
    // The search has to get past a folder that does not exist and an empty entry before it reaches
    // the witness's folder. The old PATH stays behind them.
    setenv("PATH", (std::string("/nonexistent::") + t + "/s i:" + oldPath).c_str(), 1);
    {
        KelTest::LogCapture log;
        EXPECT_TRUE(EndedWell(CodeWrapper::RunProgram("\"argv-dump\" one", out.c_str())));
        // The log names the file that was found, while the program still receives the word of the
        // command as its first argument: "argv-dump", not the full path.
        EXPECT_EQ(log.Count("executing: " + dump), 1);
    }
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(ReadDump(out).args, (std::vector<std::string>{"argv-dump", "one"}));

    // How the program ended comes back with its name, and is logged.
    struct Case {
        const char* variable;
        const char* value;
        int exitStatus, signal;
        std::string logged;
    };
    // Exit status and signal exclude each other: a killed program has status 0 and its signal
    // number, one that ended by itself has signal 0.
    const Case cases[] = {
        {"KEL_ARGV_DUMP_EXIT", "3", 3, 0, "Program " + dump + " ended with exit status 3"},
        {"KEL_ARGV_DUMP_SIGNAL", "15", 0, 15, "Program " + dump + " was killed by signal 15 (SIGTERM)"},
        {"KEL_ARGV_DUMP_SIGNAL", "9", 0, 9, "Program " + dump + " was killed by signal 9 (SIGKILL); the system's out-of-memory killer is its most common sender"},
    };
    for (const Case& c : cases) {
        setenv(c.variable, c.value, 1);
        KelTest::LogCapture log;
        const CodeWrapper::ProgramEnd end = CodeWrapper::RunProgram(("\"" + dump + "\"").c_str(), out.c_str());
        // Cleared right after the run, because the next case sets another variable and would
        // otherwise start a witness with two instructions.
        unsetenv(c.variable);
        EXPECT_EQ(std::string(end.program.CStr()), dump) << c.variable << "=" << c.value;
        EXPECT_EQ(end.exitStatus, c.exitStatus) << c.variable << "=" << c.value;
        EXPECT_EQ(end.signal, c.signal) << c.variable << "=" << c.value;
        EXPECT_EQ(log.Count(c.logged), 1) << log.Text();
    }
}

// An analysis code's run fails on a signal, and on a non-zero status unless its listing tells
// how the run ended; the failure carries the wrapper's code and the program's name.
TEST(CodeEnd, SignalsAndStatusesWithoutAFinishedListingFail)
{
    struct Case {
        int exitStatus, signal;
        bool finishedListing;
        bool fails;
    };
    // The two rows that settle the rule are {2, 0, true}, where a finished listing outweighs a bad
    // status, and {0, 9, true}, where it does not outweigh a signal.
    const Case cases[] = {
        {0, 0, false, false}, {0, 0, true, false}, {2, 0, true, false},
        {2, 0, false, true},  {0, 9, true, true},  {0, 11, false, true},
    };
    for (const Case& c : cases) {
        CodeWrapper::ProgramEnd end;
        end.program = "/opt/code/bin/solver";
        end.exitStatus = c.exitStatus;
        end.signal = c.signal;
        try {
            // The 203 is handed in by the caller and must come back as the exception's code. Both
            // ways out are checked: returning is wrong for a failing case, throwing for a passing
            // one.
            CodeWrapper::CheckCodeEnd(end, 203, c.finishedListing);
            EXPECT_FALSE(c.fails) << c.exitStatus << " " << c.signal << " " << c.finishedListing;
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_TRUE(c.fails) << c.exitStatus << " " << c.signal << " " << c.finishedListing;
            EXPECT_EQ(e.Code(), 203);
            EXPECT_EQ(std::string(e.Message().CStr()), "/opt/code/bin/solver");
        }
    }
}

TEST_F(RunnerTest, JobWithoutFolderRunsInTheCurrentOne)
{
    // An ASSERT, since the relative "o.txt" below would otherwise be written into the caller's
    // folder.
    ASSERT_TRUE(KTools::ChangeCurrentDirectory(t + "/j d"));
    EXPECT_TRUE(EndedWell(CodeWrapper::RunInJobDirectory("job.cdb", ("\"" + dump + "\"").c_str(), "o.txt")));
    EXPECT_EQ(ReadDump(t + "/j d/o.txt").dir, t + "/j d");
    EXPECT_EQ(KTools::CurrentDirectory(), t + "/j d");
    // Back to the caller's folder before the last check, which also lets TearDown's comparison
    // hold.
    ASSERT_TRUE(KTools::ChangeCurrentDirectory(caller));
    // a job folder that does not exist: nothing runs, the folder stays
    EXPECT_THROW(CodeWrapper::RunInJobDirectory((t + "/none/job.cdb").c_str(), ("\"" + dump + "\"").c_str(), ""),
                 KCore::BadFilename);
}

TEST_F(RunnerTest, HousekeepingUsesTheFileSystemNotAShell)
{
    // The third name would fall apart into several commands in a shell; to the file system it is
    // one ordinary name.
    const std::string a = t + "/j d/r.dtp", b = t + "/j d/r.dtp.old", odd = t + "/j d/x\"; rm -rf ~; \".txt";
    KelTest::WriteFile(a, "new");
    KelTest::WriteFile(b, "old");
    KelTest::WriteFile(odd, "odd");
    // The target exists already and is replaced: afterwards it holds "new".
    EXPECT_TRUE(CodeWrapper::MoveFile(a.c_str(), b.c_str()));
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(KelTest::ReadFile(b), "new");
    {
        KelTest::LogCapture log;
        // The source went away with the first move, so this one has nothing to move: it returns
        // false and logs the failure instead of throwing.
        EXPECT_FALSE(CodeWrapper::MoveFile(a.c_str(), b.c_str()));
        EXPECT_EQ(log.Count("Error executing: move \"" + a + "\""), 1);
    }
    KTools::List<String> files;
    files.Append(b.c_str());
    // A missing file in the middle of the list must not stop the deletion: the odd name after it
    // has to go as well.
    files.Append((t + "/j d/missing.txt").c_str());
    files.Append(odd.c_str());
    CodeWrapper::DeleteExistingFiles(files);
    EXPECT_FALSE(fs::exists(b));
    EXPECT_FALSE(fs::exists(odd));
    EXPECT_TRUE(fs::exists(t + "/s i/argv-dump"));

    KelTest::LogCapture log;
    EXPECT_TRUE(CodeWrapper::IsSafeDeleteEntry(" rst "));
    EXPECT_FALSE(CodeWrapper::IsSafeDeleteEntry("../x"));
    EXPECT_FALSE(CodeWrapper::IsSafeDeleteEntry("a/b"));
    EXPECT_FALSE(CodeWrapper::IsSafeDeleteEntry("a\\b"));
    EXPECT_FALSE(CodeWrapper::IsSafeDeleteEntry("*"));
    EXPECT_FALSE(CodeWrapper::IsSafeDeleteEntry("r*"));
    // One warning for each of the five refused entries, which leaves none for " rst ", accepted
    // despite the blanks around it.
    EXPECT_EQ(log.WarningCount(), 5);
}

}  // namespace
