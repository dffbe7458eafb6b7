// The program lumara started as a user starts it, from its argument vector, with a home of its
// own: it opens its window and keeps running its event loop until it is stopped, and start-up
// alone writes no settings file. Run under xvfb-run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/mutate.hpp"

extern char** environ;

namespace {

// Starts the program with `args` and HOME and USERPROFILE set to `home`; its output goes to
// `log`. Answers its process id, or 0 when it could not be started.
pid_t Start(const std::vector<std::string>& args, const std::string& home, const std::string& log)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("USERPROFILE=", 0) != 0) env.push_back(entry);
    }
    env.push_back("HOME=" + home);
    env.push_back("USERPROFILE=" + home);
    std::vector<char*> envp, argv;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = args;
    words.insert(words.begin(), LUMARA_EXE);
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, home.c_str());
    pid_t pid = 0;
    const int started = posix_spawn(&pid, LUMARA_EXE, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? pid : 0;
}

// True when the process is still running after `seconds`; it is stopped either way.
bool RunsFor(pid_t pid, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        // fixed wait: the pause between two looks; the program must NOT end within the span, which
        // a loaded machine can only make it pass
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    return true;
}

}  // namespace

TEST(LumaraProgramTest, StartsAndRunsItsEventLoop)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    const std::string home = KelTest::TempDir("lumara_program");
    const pid_t pid = Start({"-glv1", "-cmd", "."}, home, home + "/out.log");
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(RunsFor(pid, 4)) << KelTest::ReadFile(home + "/out.log");
    EXPECT_FALSE(std::filesystem::exists(home + "/lumara.ini"));
}

// A settings file that is no settings file at all: the program starts with its defaults.
TEST(LumaraProgramTest, UnreadableSettingsFileIsNoObstacle)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    const std::string home = KelTest::TempDir("lumara_program_bad");
    KelTest::WriteFile(home + "/lumara.ini", std::string("[SETTINGS\n\x01\x02=\n[kel_startup_size]\nwidth=abc\n"));
    const pid_t pid = Start({}, home, home + "/out.log");
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(RunsFor(pid, 4)) << KelTest::ReadFile(home + "/out.log");
}
