#include "ktools/io/run_lock.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "ktools/io/settings.hpp"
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

// A lock follows the file it guards, not the spelling of its name: another process that reaches
// the held file through a symbolic link to it, through a linked folder, or through a hard link in
// another folder (another name of the same file, device and inode), is refused naming the holder;
// a link to another file is not, nor a file that took the name of the held one since.
TEST(RunLock, ANameThroughSymbolicLinksSharesTheLockOfTheFileItReaches)
{
    namespace fs = std::filesystem;
    const std::string dir = KelTest::TempDir("run_lock_links");
    fs::create_directories(dir + "/case");
    fs::create_directories(dir + "/elsewhere");
    std::ofstream(dir + "/case/job.fdb") << "held\n";
    std::ofstream(dir + "/case/other.fdb") << "free\n";
    fs::create_symlink(dir + "/case/job.fdb", dir + "/elsewhere/job.fdb");
    fs::create_symlink("../case/other.fdb", dir + "/elsewhere/other.fdb");
    fs::create_directory_symlink(dir + "/case", dir + "/folder_link");
    fs::create_directories(dir + "/hard");
    fs::create_hard_link(dir + "/case/job.fdb", dir + "/hard/job.fdb");
    fs::create_hard_link(dir + "/case/other.fdb", dir + "/hard/other.fdb");
    KTools::HoldRunLock(dir + "/case/job.fdb");
    struct Case {
        const char* name;
        std::string path;
        int answer;  // 1 refused
    };
    const Case cases[] = {
        {"a link to the held file", dir + "/elsewhere/job.fdb", 1},
        {"the held file in a linked folder", dir + "/folder_link/job.fdb", 1},
        {"the held file by a path with ..", dir + "/elsewhere/../case/job.fdb", 1},
        {"a link to another file", dir + "/elsewhere/other.fdb", 0},
        {"a hard link to the held file", dir + "/hard/job.fdb", 1},
        {"a hard link to another file", dir + "/hard/other.fdb", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string holder;
        EXPECT_EQ(LockInAnotherProcess(c.path, holder), c.answer) << holder;
        if (c.answer == 1) {
            EXPECT_EQ(holder.rfind("process " + std::to_string(::getpid()) + " on host ", 0), 0u) << holder;
        }
    }
    // The hard link is refused by the name the holder holds the file by.
    std::string holder;
    ASSERT_EQ(LockInAnotherProcess(dir + "/hard/job.fdb", holder), 1);
    EXPECT_NE(holder.find(", through " + dir + "/case/job.fdb, another name of the same file"), std::string::npos)
        << holder;
    // The lock file stands beside the file the links reach, under its own name.
    EXPECT_EQ(KTools::RunLockFile(dir + "/elsewhere/job.fdb"),
              fs::weakly_canonical(dir + "/case/job.fdb").string() + ".kel-lock");
    EXPECT_EQ(KTools::RunLockFile(dir + "/case/job.fdb"), dir + "/case/job.fdb.kel-lock");
    KTools::ReleaseRunLocks();
}

// Each owner in a process holds its locks as a process of its own would: a second owner asking
// for a held lock is refused, the holder asking again is nothing, and only the holder releases.
TEST(RunLock, TwoOwnersInOneProcessRefuseEachOther)
{
    const std::string dir = KelTest::TempDir("run_lock_owners");
    const std::string job = dir + "/job";
    const KTools::RunLockOwner first = KTools::NewRunLockOwner();
    const KTools::RunLockOwner second = KTools::NewRunLockOwner();
    ASSERT_NE(first, second);
    KTools::HoldRunLock(job, KTools::LockUse::kRead, first);
    KTools::HoldRunLock(job, KTools::LockUse::kRead, first);  // again: nothing
    try {
        KTools::HoldRunLock(job, KTools::LockUse::kRead, second);
        ADD_FAILURE() << "the second owner took the first's lock";
    } catch (const KTools::RunLockHeld& held) {
        EXPECT_EQ(held.Holder().rfind("another session of this program, process " + std::to_string(::getpid()) +
                                          " on host ",
                                      0),
                  0u)
            << held.Holder();
    }
    EXPECT_TRUE(KTools::HoldsRunLock(job, first));
    EXPECT_FALSE(KTools::HoldsRunLock(job, second));
    KTools::ReleaseRunLock(job, second);  // not its own: stays
    EXPECT_TRUE(KTools::HoldsRunLock(job, first));
    std::string holder;
    EXPECT_EQ(LockInAnotherProcess(job, holder), 1);
    KTools::ReleaseRunLocksOf(first);
    EXPECT_FALSE(std::ifstream(KTools::RunLockFile(job)).good());
    KTools::HoldRunLock(job, KTools::LockUse::kRead, second);
    EXPECT_TRUE(KTools::HoldsRunLock(job, second));
    KTools::ReleaseRunLocks();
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

// The link failure of a file system without hard links (FAT, exFAT, SMB shares without Unix
// extensions), made through the lock layer's own seam: the work stops naming the lock file and the
// reason, unless the setting lets it go on unlocked, and then every attempt warns. In a folder that
// takes no new file a session's open only reads, so it goes on; a run there stops.
TEST(RunLock, AFolderWithoutHardLinksStopsTheWorkUnlessTheSettingAllowsIt)
{
    const std::string dir = KelTest::TempDir("run_lock_no_links");
    const std::string job = dir + "/job";
    KTools::Settings& settings = KTools::Settings::Instance();
    struct Case {
        const char* name;
        const char* allow;  // the setting's value; nullptr: not set
        KTools::LockUse use;
        int linkFault;    // the link's errno; 0: the creation fails instead
        bool stops;
        int warnings;     // per attempt that goes on
    };
    const Case cases[] = {
        {"a run, no setting", nullptr, KTools::LockUse::kWrite, EPERM, true, 0},
        {"a session's open, no setting", nullptr, KTools::LockUse::kRead, EPERM, true, 0},
        {"a run, setting 0", "0", KTools::LockUse::kWrite, EPERM, true, 0},
        {"a run, setting 1", "1", KTools::LockUse::kWrite, EPERM, false, 1},
        {"a session's open, setting 1", "1", KTools::LockUse::kRead, EPERM, false, 1},
        // A folder that takes no new file: a run there stops, a session only reads there.
        {"a run in a read-only folder", nullptr, KTools::LockUse::kWrite, 0, true, 0},
        {"a session's open in a read-only folder", nullptr, KTools::LockUse::kRead, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KTools::SetRunLockLinkFaultForTest(c.linkFault);
        KTools::SetRunLockCreateFaultForTest(c.linkFault == 0 ? EROFS : 0);
        const int fault = c.linkFault != 0 ? c.linkFault : EROFS;
        if (c.allow != nullptr)
            settings.WriteString(KTools::kLockSettingsSection, KTools::kAllowUnlockedKey, c.allow);
        else
            settings.RemoveEntry(KTools::kLockSettingsSection, KTools::kAllowUnlockedKey);
        KelTest::LogCapture log;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (c.stops) {
                try {
                    KTools::HoldRunLock(job, c.use);
                    ADD_FAILURE() << "went on without a lock";
                } catch (const KTools::RunLockUnavailable& e) {
                    EXPECT_EQ(e.Path(), job);
                    EXPECT_EQ(e.LockFile(), KTools::RunLockFile(job));
                    EXPECT_EQ(e.Errno(), fault);
                    EXPECT_EQ(e.Reason(), std::strerror(fault));
                }
            } else {
                EXPECT_NO_THROW(KTools::HoldRunLock(job, c.use));
            }
        }
        EXPECT_EQ(log.Count("WARNING"), 2 * c.warnings) << log.Text();
        if (!c.stops) {
            EXPECT_EQ(log.Count("Cannot make the lock file " + KTools::RunLockFile(job) + " ("), 2) << log.Text();
        }
        EXPECT_FALSE(KTools::HoldsRunLock(job));
        // Neither the lock nor this process's half-made file stays behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 0);
    }
    KTools::SetRunLockLinkFaultForTest(0);
    KTools::SetRunLockCreateFaultForTest(0);
    settings.RemoveEntry(KTools::kLockSettingsSection, KTools::kAllowUnlockedKey);
    EXPECT_NO_THROW(KTools::HoldRunLock(job));
    EXPECT_TRUE(KTools::HoldsRunLock(job));
    KTools::ReleaseRunLock(job);
    EXPECT_FALSE(KTools::HoldsRunLock(job));
    EXPECT_FALSE(std::ifstream(KTools::RunLockFile(job)).good());
}

// A process killed between writing its half-made lock file and linking it leaves
// `<lock>.<pid>.new`: the next lock of the job removes those of processes that are gone and keeps
// those of live ones and the fresh ones that name no one (another host's being written).
TEST(RunLock, HalfMadeLockFilesOfEndedProcessesAreRemoved)
{
    namespace fs = std::filesystem;
    const std::string dir = KelTest::TempDir("run_lock_leftovers");
    const std::string job = dir + "/job";
    const std::string lock = KTools::RunLockFile(job);
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const pid_t gone = [] {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    const pid_t parent = ::getppid();
    const std::string goneText = "pid=" + std::to_string(gone) + "\nhost=" + host + "\nstart=1\nstarted=then\n";
    const std::string liveStart = [&] {
        std::ifstream in("/proc/" + std::to_string(parent) + "/stat");
        std::string text;
        std::getline(in, text);
        std::istringstream fields(text.substr(text.rfind(')') + 1));
        std::string field;
        for (int i = 3; i <= 22; ++i) fields >> field;
        return field;
    }();
    const std::string liveText =
        "pid=" + std::to_string(parent) + "\nhost=" + host + "\nstart=" + liveStart + "\nstarted=now\n";
    struct Case {
        const char* name;
        std::string file;
        std::string text;
        bool old;  // written long ago
        bool removed;
    };
    const Case cases[] = {
        {"names a process that is gone", lock + "." + std::to_string(gone) + ".new", goneText, false, true},
        {"names a live process", lock + "." + std::to_string(parent) + ".new", liveText, false, false},
        {"empty, long ago, no such process", lock + ".999999990.new", "", true, true},
        {"empty, just written", lock + ".999999991.new", "", false, false},
        {"another host's", lock + "." + std::to_string(gone) + "7.new",
         "pid=" + std::to_string(gone) + "7\nhost=elsewhere.invalid\nstart=1\nstarted=then\n", true, false},
        {"another job's", dir + "/other.kel-lock." + std::to_string(gone) + ".new", goneText, true, false},
    };
    for (const Case& c : cases) {
        std::ofstream(c.file) << c.text;
        if (c.old) fs::last_write_time(c.file, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    KelTest::LogCapture log;
    KTools::HoldRunLock(job);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs::exists(c.file), !c.removed);
    }
    EXPECT_EQ(log.Count("which has ended"), 2) << log.Text();
    KTools::ReleaseRunLocks();
}
