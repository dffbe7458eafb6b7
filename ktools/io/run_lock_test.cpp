#include "ktools/io/run_lock.hpp"

#include <csignal>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

std::string ReadAll(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What another process answers when it asks for the lock: 0 taken, 1 refused (the holder named
// on its standard output is checked by the caller through `holder`).
int LockInAnotherProcess(const std::string& path, std::string& holder)
{
    const std::string out = path + ".answer";
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 0;
        try {
            KTools::HoldRunLock(path);
        } catch (const KTools::RunLockHeld& held) {
            std::ofstream(out) << held.Holder();
            code = 1;
        }
        KTools::ReleaseRunLocks();
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    holder = ReadAll(out);
    std::remove(out.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RunLock, ASecondProcessIsRefusedNamingTheFirstUntilItReleases)
{
    const std::string dir = KelTest::TempDir("run_lock");
    const std::string job = dir + "/job";
    KTools::HoldRunLock(job);
    KTools::HoldRunLock(job);  // again: nothing
    const std::string text = ReadAll(KTools::RunLockFile(job));
    EXPECT_NE(text.find("pid=" + std::to_string(::getpid()) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nhost="), std::string::npos) << text;
    EXPECT_NE(text.find("\nstart="), std::string::npos) << text;
    std::string holder;
    EXPECT_EQ(LockInAnotherProcess(job, holder), 1);
    EXPECT_EQ(holder.rfind("process " + std::to_string(::getpid()) + " on host ", 0), 0u) << holder;
    EXPECT_NE(holder.find(", started 20"), std::string::npos) << holder;
    // Another job in the same folder goes on.
    EXPECT_EQ(LockInAnotherProcess(dir + "/other", holder), 0);
    KTools::ReleaseRunLocks();
    EXPECT_FALSE(std::ifstream(KTools::RunLockFile(job)).good());
    EXPECT_EQ(LockInAnotherProcess(job, holder), 0);
}

// A run's locks are its own while it runs: once its scope ends another process takes the job,
// while a lock held before the scope stays held.
TEST(RunLock, AScopesLocksEndWithIt)
{
    const std::string dir = KelTest::TempDir("run_lock_scope");
    const std::string before = dir + "/before";
    const std::string job = dir + "/job";
    std::string holder;
    KTools::HoldRunLock(before);
    {
        const KTools::RunLockScope run;
        KTools::HoldRunLock(job);
        KTools::HoldRunLock(before);  // held already: not the scope's
        EXPECT_EQ(LockInAnotherProcess(job, holder), 1);
    }
    EXPECT_FALSE(std::ifstream(KTools::RunLockFile(job)).good());
    EXPECT_EQ(LockInAnotherProcess(job, holder), 0);
    EXPECT_EQ(LockInAnotherProcess(before, holder), 1);
    KTools::ReleaseRunLocks();
}

// A process killed at any moment of taking its lock leaves no lock, or a whole one that names it:
// never an empty lock that names no one and keeps the job locked for good.
TEST(RunLock, AProcessKilledWhileTakingItsLockLeavesNoLockThatNamesNoOne)
{
    const std::string dir = KelTest::TempDir("run_lock_killed");
    const std::string job = dir + "/job";
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            const char go = 'g';
            if (::write(ready[1], &go, 1) != 1) ::_exit(3);
            for (;;) {
                KTools::HoldRunLock(job);
                KTools::ReleaseRunLocks();
            }
        }
        ::close(ready[1]);
        char go = 0;
        ASSERT_EQ(::read(ready[0], &go, 1), 1);
        ::close(ready[0]);
        // fixed wait: the moment of the kill is what each trial varies; the checks hold at any moment
        ::usleep(static_cast<useconds_t>(200 + 37 * trial));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        KelTest::LogCapture log;
        EXPECT_NO_THROW(KTools::HoldRunLock(job));
        KTools::ReleaseRunLocks();
    }
}

// A lock whose process is gone (no such process; another process under its id) is taken over
// with a line in the log; one of a live process, or of another host, is not.
TEST(RunLock, AStaleLockIsTakenOverWithALineInTheLog)
{
    const std::string dir = KelTest::TempDir("run_lock_stale");
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const pid_t gone = [] {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    struct Case {
        const char* name;
        std::string text;
        bool taken;
    };
    const Case cases[] = {
        {"process gone", "pid=" + std::to_string(gone) + "\nhost=" + host + "\nstart=1\nstarted=then\n", true},
        {"another process under the id", "pid=1\nhost=" + std::string(host) + "\nstart=999999999\nstarted=then\n",
         true},
        {"another host", "pid=" + std::to_string(gone) + "\nhost=elsewhere.invalid\nstart=1\nstarted=then\n", false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string job = dir + "/job" + std::to_string(index++);
        std::ofstream(KTools::RunLockFile(job)) << c.text;
        KelTest::LogCapture log;
        if (c.taken) {
            EXPECT_NO_THROW(KTools::HoldRunLock(job));
            EXPECT_EQ(log.Count("WARNING"), 1) << log.Text();
            EXPECT_EQ(log.Count("which has ended: taken over"), 1) << log.Text();
            EXPECT_NE(ReadAll(KTools::RunLockFile(job)).find("pid=" + std::to_string(::getpid())), std::string::npos);
        } else {
            EXPECT_THROW(KTools::HoldRunLock(job), KTools::RunLockHeld);
            EXPECT_EQ(ReadAll(KTools::RunLockFile(job)), c.text);
        }
    }
    KTools::ReleaseRunLocks();
}

}  // namespace
