#pragma once
// An outside program run for a test with its standard error read as it comes: each line with
// the moment it arrived, so that a test can hold the program to how often it tells the terminal
// something. Started from its argument vector (never a shell), waited for with a deadline:
// a program still running then is ended (SIGKILL) and the run says so. Header-only; POSIX.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "testsupport/run_program.hpp"

namespace KelTest {

/// One line of standard error (without its line feed) and when it came, in seconds after the
/// start.
struct TimedLine {
    double seconds = 0.0;
    std::string text;
};

/// What a timed run left: the exit status (-1 when the program could not start, did not exit
/// or was ended at the deadline), whether the deadline ended it, the lines of standard error in
/// order, and when the program ended, in seconds after the start.
struct TimedRun {
    int status = -1;
    bool timedOut = false;
    std::vector<TimedLine> lines;
    double endSeconds = 0.0;
};

/// Runs `args` in `workDir` with `environment` put into this process's environment (as
/// StartProgram does), standard output to `outputFile`, standard error read line by line until
/// it closes and the program has ended, at most `deadlineSeconds`.
inline TimedRun RunWithTimedErrors(const std::vector<std::string>& args, const std::string& workDir,
                                   const std::string& outputFile, const std::vector<std::string>& environment,
                                   double deadlineSeconds)
{
    using Clock = std::chrono::steady_clock;
    TimedRun run;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return run;

    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp = ChildEnvironment(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (started != 0) {
        ::close(pipeEnds[0]);
        return run;
    }
    const auto elapsed = [&start] { return std::chrono::duration<double>(Clock::now() - start).count(); };

    std::string pending;
    bool open = true;
    while (open) {
        const double left = deadlineSeconds - elapsed();
        if (left <= 0.0) {
            run.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd wait{pipeEnds[0], POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left * 1000.0) + 1);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            open = false;
            break;
        }
        const double now = elapsed();
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            run.lines.push_back(TimedLine{now, pending.substr(0, end)});
            pending.erase(0, end + 1);
        }
    }
    if (!pending.empty()) run.lines.push_back(TimedLine{elapsed(), pending});
    ::close(pipeEnds[0]);
    int status = 0;
    const bool reaped = ::waitpid(pid, &status, 0) == pid;
    run.endSeconds = elapsed();
    if (reaped && !run.timedOut && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

}  // namespace KelTest
