#include "ktools/io/stop_signals.hpp"

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "ktools/io/platform.hpp"
#include "testsupport/mutate.hpp"

namespace {

// Whether a process of that id is there and not a zombie.
bool Alive(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return false;
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

pid_t ReadPid(const std::string& file)
{
    std::ifstream in(file);
    pid_t pid = 0;
    in >> pid;
    return pid;
}

TEST(StopSignals, NamesTable)
{
    struct Case {
        int signal;
        const char* text;
        const char* killed;
    };
    const Case cases[] = {
        {SIGKILL, "signal 9 (SIGKILL)",
         "killed by signal 9 (SIGKILL); the system's out-of-memory killer is its most common sender"},
        {SIGTERM, "signal 15 (SIGTERM)", "killed by signal 15 (SIGTERM)"},
        {SIGSEGV, "signal 11 (SIGSEGV)", "killed by signal 11 (SIGSEGV)"},
        {40, "signal 40", "killed by signal 40"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KTools::SignalText(c.signal), c.text);
        EXPECT_EQ(KTools::KilledBySignalText(c.signal), c.killed);
    }
}

// A process forked off the test runs an outside program (a shell that leaves a grandchild and
// ignores SIGTERM, as a code's driver may) under the stop-signal scopes; the test sends it a
// signal once the grandchild is there. Whatever the road, the program's whole group is gone
// at once, and the process ends as the case says.
TEST(StopSignals, ASignalEndsTheProgramsGroupAndThenTheProcess)
{
    const std::string dir = KelTest::TempDir("stop_signals");
    struct Case {
        const char* name;
        int signal;
        bool outerScope;     // a scope of the owner's, that ends the process itself (the batch road)
        bool ignoreFirst;    // the signal was ignored before (nohup): it stays ignored
        bool endsBySignal;   // else the exit status
        int exitStatus;
    };
    const Case cases[] = {
        {"SIGTERM, no scope but the runner's", SIGTERM, false, false, true, 0},
        {"SIGHUP, no scope but the runner's", SIGHUP, false, false, true, 0},
        {"SIGINT under the owner's scope", SIGINT, true, false, false, 50 + SIGINT},
        {"SIGHUP ignored before", SIGHUP, false, true, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pidFile = dir + "/grandchild.pid";
        std::remove(pidFile.c_str());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.ignoreFirst) std::signal(c.signal, SIG_IGN);
            const std::vector<std::string> words{
                "sh", "-c", "trap '' TERM; sleep 30 & echo $! > \"$0\"; sleep 1.5; exit 7", pidFile};
            if (c.outerScope) {
                const KTools::StopSignalScope owner(false);
                const KTools::ChildOutcome outcome = KTools::RunChild(words, "");
                ::_exit(outcome.cancelled ? 50 + KTools::StopSignalCaught() : 1);
            }
            const KTools::ChildOutcome outcome = KTools::RunChild(words, "");
            ::_exit(outcome.cancelled ? 2 : outcome.exitStatus);
        }
        pid_t grandchild = 0;
        for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             grandchild == 0 && std::chrono::steady_clock::now() < deadline;) {
            // fixed wait: the pause between two looks
            ::usleep(10000);
            grandchild = ReadPid(pidFile);
        }
        ASSERT_GT(grandchild, 0) << "waited 30 s for the program's child to write its pid";
        ::kill(child, c.signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.endsBySignal) {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), c.signal);
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), c.exitStatus);
        }
        if (c.ignoreFirst) {
            ::kill(grandchild, SIGKILL);
            continue;
        }
        for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             Alive(grandchild) && std::chrono::steady_clock::now() < deadline;)
            ::usleep(20000);  // fixed wait: the pause between two looks
        EXPECT_FALSE(Alive(grandchild)) << "the program's own child outlived the signal by 30 s";
    }
}

}  // namespace
