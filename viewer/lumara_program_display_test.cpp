// The program lumara started as a user starts it, from its argument vector, with a home of its
// own: it opens its window and keeps running its event loop until it is stopped, start-up alone
// writes no settings file, and the start after a Quit looks as the first. Run under xvfb-run;
// the window is found, captured and sent its keys by xdotool and ImageMagick's import.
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
#include "testsupport/run_program.hpp"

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

// What `args` print on standard output (xdotool's answers), read from `scratch`; empty when the
// program failed.
std::string Output(const std::vector<std::string>& args, const std::string& scratch)
{
    const pid_t pid = KelTest::StartProgram(args, std::string(), scratch, {}, scratch + ".err");
    if (pid < 0) return {};
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return KelTest::ReadFile(scratch);
}

using Clock = std::chrono::steady_clock;
constexpr auto kDeadline = std::chrono::seconds(120);  // a hang's, not a pace

// The program's main window (title "Lumara") once it is mapped; empty when none came by the
// deadline.
std::string MainWindowId(const std::string& scratch)
{
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end) {
        const std::string found = Output({"xdotool", "search", "--onlyvisible", "--name", "^Lumara$"}, scratch);
        if (!found.empty()) return found.substr(0, found.find('\n'));
        // fixed wait: the pause between two looks of a poll bounded by the deadline
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

// True when the program started as `pid` shows its main window and still runs a while after it
// came; it is stopped either way. What went otherwise is said in the test's output.
bool ShowsItsWindowAndRuns(pid_t pid, const std::string& scratch)
{
    int status = 0;
    bool shown = false;
    for (const auto end = Clock::now() + kDeadline; !shown && Clock::now() < end;) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ADD_FAILURE() << "the program ended before its window came";
            return false;
        }
        shown = !Output({"xdotool", "search", "--onlyvisible", "--name", "^Lumara$"}, scratch).empty();
        // fixed wait: the pause between two looks of a poll bounded by the deadline
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    bool running = shown;
    EXPECT_TRUE(shown) << "no main window came";
    for (const auto end = Clock::now() + std::chrono::seconds(2); running && Clock::now() < end;) {
        running = waitpid(pid, &status, WNOHANG) != pid;
        // fixed wait: the pause between two looks; the program must NOT end within the span after
        // its window came, which a loaded machine can only make it pass
        if (running) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(running || !shown) << "the program ended after its window came";
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    return running;
}

// The window's size and pixels (raw RGB), once two captures in a row agree: the window has been
// laid out and drawn. Empty when it never stood still by the deadline.
std::string SettledPicture(const std::string& window, const std::string& scratch)
{
    std::string previous;
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end) {
        const std::string size = Output({"xdotool", "getwindowgeometry", "--shell", window}, scratch);
        const std::string raw = scratch + ".rgb";
        std::filesystem::remove(raw);
        if (KelTest::RunProgram({"import", "-window", window, "-depth", "8", "rgb:" + raw}) == 0 &&
            std::filesystem::exists(raw)) {
            const std::string picture = size.substr(size.find("WIDTH")) + KelTest::ReadFile(raw);
            if (picture == previous) return picture;
            previous = picture;
        }
        // fixed wait: the pause between two captures of a poll bounded by the deadline
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return {};
}

// One start in `home` as a user makes it: its main window captured once drawn (also saved as
// `png` to look at), then File > Quit by its accelerator Ctrl-Q; answers the picture, empty
// when a step failed (said in the test's output).
std::string StartCaptureAndQuit(const std::string& home, const std::string& png)
{
    const std::string scratch = home + "/../" + std::filesystem::path(png).stem().string() + ".out";
    const pid_t pid = KelTest::StartProgram({LUMARA_EXE, "-glv1"}, home, home + "/../lumara_out.log",
                                            {"HOME=" + home, "USERPROFILE=" + home});
    EXPECT_GT(pid, 0);
    if (pid <= 0) return {};
    const std::string window = MainWindowId(scratch);
    EXPECT_FALSE(window.empty()) << "no main window came";
    std::string picture;
    if (!window.empty()) {
        picture = SettledPicture(window, scratch);
        EXPECT_FALSE(picture.empty()) << "the window never stood still";
        KelTest::RunProgram({"import", "-window", window, png});
        KelTest::RunProgram({"xdotool", "windowfocus", "--sync", window});
        KelTest::RunProgram({"xdotool", "key", "--clearmodifiers", "ctrl+q"});
    }
    // Quit ends the program; one that does not is stopped, and the test fails.
    int status = 0;
    bool ended = false;
    for (const auto end = Clock::now() + kDeadline; !ended && Clock::now() < end;) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        // fixed wait: the pause between two looks of a poll bounded by the deadline
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended) << "Quit did not end the program";
    return picture;
}

}  // namespace

// The first start writes no settings; its Quit writes them, font included, and the second start,
// which reads them, looks as the first to the pixel: font, panel, buttons and menus alike.
TEST(LumaraProgramTest, TheStartAfterAQuitLooksAsTheFirst)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    for (const char* tool : {"xdotool", "import"})
        ASSERT_FALSE(KelTest::FindOnPath(tool).empty()) << tool << " is not installed (make deps installs it)";
    const std::string root = KelTest::TempDir("lumara_second_start");
    const std::string home = root + "/home";
    std::filesystem::create_directories(home);
    const std::string first = StartCaptureAndQuit(home, root + "/lumara_first_start.png");
    ASSERT_FALSE(first.empty());
    const std::string settings = KelTest::ReadFile(home + "/lumara.ini");
    EXPECT_NE(settings.find("normalfont=helvetica,90,normal"), std::string::npos) << settings;
    const std::string second = StartCaptureAndQuit(home, root + "/lumara_second_start.png");
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(first == second) << "the second start differs from the first: compare "
                                 << root << "/lumara_first_start.png and lumara_second_start.png";
    if (!HasFailure()) std::filesystem::remove_all(root);
}

TEST(LumaraProgramTest, StartsAndRunsItsEventLoop)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    ASSERT_FALSE(KelTest::FindOnPath("xdotool").empty()) << "xdotool is not installed (make deps installs it)";
    const std::string home = KelTest::TempDir("lumara_program");
    const pid_t pid = Start({"-glv1", "-cmd", "."}, home, home + "/out.log");
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(ShowsItsWindowAndRuns(pid, home + "/xdotool.out")) << KelTest::ReadFile(home + "/out.log");
    EXPECT_FALSE(std::filesystem::exists(home + "/lumara.ini"));
}

// A settings file that is no settings file at all: the program starts with its defaults.
TEST(LumaraProgramTest, UnreadableSettingsFileIsNoObstacle)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    ASSERT_FALSE(KelTest::FindOnPath("xdotool").empty()) << "xdotool is not installed (make deps installs it)";
    const std::string home = KelTest::TempDir("lumara_program_bad");
    KelTest::WriteFile(home + "/lumara.ini", std::string("[SETTINGS\n\x01\x02=\n[kel_startup_size]\nwidth=abc\n"));
    const pid_t pid = Start({}, home, home + "/out.log");
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(ShowsItsWindowAndRuns(pid, home + "/xdotool.out")) << KelTest::ReadFile(home + "/out.log");
}
