#pragma once
// Starts an outside program for a test from its argument vector (never a shell), in a given
// folder, its output discarded or kept in a log file, and waits for it (or hands back its
// process id). Header-only; POSIX.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include <string>
#include <vector>

extern char** environ;

namespace KelTest {

/// The environment of a child: this process's, with the "NAME=value" entries of `environment`
/// put in over a variable of the same name; null-terminated, pointing into `environment` and
/// environ (which must outlive the spawn).
inline std::vector<char*> ChildEnvironment(const std::vector<std::string>& environment)
{
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& given : environment) replaced = replaced || given.substr(0, given.find('=')) == name;
        if (!replaced) envp.push_back(*e);
    }
    for (const std::string& given : environment) envp.push_back(const_cast<char*>(given.c_str()));
    envp.push_back(nullptr);
    return envp;
}

/// Starts `args[0]` (searched on the PATH when it has no '/') with `args`, in `workDir` when it
/// is not empty; standard output and error go to `logFile` (emptied first) when it is not empty,
/// else they are discarded; standard error goes to `errorFile` (emptied first) instead when that
/// is not empty. The program gets this process's environment with the "NAME=value" entries of
/// `environment` put in (over a variable of the same name). Answers its process id, or -1 when
/// it could not be started; the caller waits for it.
inline pid_t StartProgram(const std::vector<std::string>& args, const std::string& workDir = std::string(),
                          const std::string& logFile = std::string(),
                          const std::vector<std::string>& environment = std::vector<std::string>(),
                          const std::string& errorFile = std::string())
{
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp = ChildEnvironment(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (logFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? pid : -1;
}

/// StartProgram, then the wait: the exit status, or -1 when the program could not be started or
/// did not exit.
inline int RunProgram(const std::vector<std::string>& args, const std::string& workDir = std::string(),
                      const std::string& logFile = std::string(),
                      const std::vector<std::string>& environment = std::vector<std::string>(),
                      const std::string& errorFile = std::string())
{
    const pid_t pid = StartProgram(args, workDir, logFile, environment, errorFile);
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// The full path of an executable found on the PATH, or "" when there is none.
inline std::string FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

}  // namespace KelTest
