#include "ktools/io/platform.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

#include "ktools/io/logger.hpp"
#include "ktools/io/stop_signals.hpp"

extern char** environ;

namespace KTools {

char PathSeparator() { return '/'; }

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

std::string JoinPath(const std::string& dir, const std::string& name)
{
    if (dir.empty()) return name;
    if (IsPathSeparator(dir.back())) return dir + name;
    return dir + PathSeparator() + name;
}

std::string GetEnv(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string ProfileDirectory()
{
    std::string dir = GetEnv("USERPROFILE");
    if (dir.empty()) dir = GetEnv("HOME");
    return dir;
}

std::string HomeDirectory() { return GetEnv("HOME"); }

int ProcessId() { return int(::getpid()); }

bool RenameReplace(const std::string& from, const std::string& to)
{
    std::error_code ec;
    std::filesystem::rename(from, to, ec);  // POSIX rename replaces an existing file
    if (ec) errno = ec.value();
    return !ec;
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool SameFile(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    const bool aExists = fs::exists(a, ec);
    const bool bExists = fs::exists(b, ec);
    if (aExists && bExists) return fs::equivalent(a, b, ec) && !ec;
    // Absolute first: a path none of which exists would otherwise stay relative.
    const fs::path left = fs::weakly_canonical(fs::absolute(a, ec), ec);
    if (ec) return false;
    const fs::path right = fs::weakly_canonical(fs::absolute(b, ec), ec);
    if (ec) return false;
    return left == right;
}

bool MatchWildcard(const std::string& pattern, const std::string& name)
{
    // Iterative match with one back-track point for the last '*'.
    size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> FindFiles(const std::string& dir, const std::string& pattern)
{
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(dir.empty() ? std::string(".") : dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (MatchWildcard(pattern, name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::int64_t SecondsSince1970()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t MillisecondsSince1970()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string CurrentDirectory()
{
    std::error_code ec;
    const auto p = std::filesystem::current_path(ec);
    return ec ? std::string() : p.string();
}

bool ChangeCurrentDirectory(const std::string& dir) { return !dir.empty() && ::chdir(dir.c_str()) == 0; }

std::vector<std::string> SplitCommandLine(const std::string& commandLine)
{
    std::vector<std::string> words;
    std::string current;
    bool inWord = false;
    bool inQuotes = false;
    for (const char c : commandLine) {
        if (inQuotes) {
            if (c == '"') inQuotes = false;
            else current += c;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord) words.push_back(current);
            current.clear();
            inWord = false;
        } else if (c == '"') {
            inQuotes = true;
            inWord = true;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(current);
    return words;
}

std::string FindProgram(const std::string& program)
{
    if (program.empty()) return std::string();
    if (program.find('/') != std::string::npos) return program;
    const std::string path = GetEnv("PATH");
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find(':', start);
        const std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = dir.empty() ? program : dir + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0 && !DirectoryExists(candidate)) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return std::string();
}

namespace {

CancelPoll gCancelPoll = nullptr;

// Waits up to `ms` milliseconds (-1: without end) for the child to end or a stop signal to
// come: on its process file descriptor and the signals' wake-up pipe when the system gives them,
// else by sleeping a short slice.
void AwaitChild(int pidfd, int ms)
{
    const int wake = StopSignalWakeFd();
    if (pidfd >= 0) {
        pollfd entries[2] = {{pidfd, POLLIN, 0}, {wake, POLLIN, 0}};
        (void)::poll(entries, wake >= 0 ? 2 : 1, ms);  // an interrupted wait is a wake-up like any other
    } else {
        (void)::poll(nullptr, 0, ms < 0 || ms > 20 ? 20 : ms);
    }
}

// Reaps the child when it has ended; true then, with `status` its wait status.
bool Reaped(pid_t pid, int& status, bool& lost)
{
    pid_t waited = 0;
    do {
        waited = ::waitpid(pid, &status, WNOHANG);
    } while (waited < 0 && errno == EINTR);
    // A child that cannot be waited for (reaped elsewhere) is gone as far as we can tell.
    if (waited < 0) lost = true;
    return waited != 0;
}

// Ends the child's process group: a request first, then the kill for whatever is left.
void EndGroup(pid_t pid, int pidfd, int& status, bool& lost)
{
    (void)::kill(-pid, SIGTERM);
    const std::int64_t deadline = MillisecondsSince1970() + 2000;
    bool ended = Reaped(pid, status, lost);
    while (!ended && MillisecondsSince1970() < deadline) {
        AwaitChild(pidfd, 100);
        ended = Reaped(pid, status, lost);
    }
    // The group id stays reserved while any member lives, so this reaches only the group.
    (void)::kill(-pid, SIGKILL);
    while (!ended) {
        AwaitChild(pidfd, 100);
        ended = Reaped(pid, status, lost);
    }
}

// How often a running program is said to be running.
constexpr int kChildNoteSeconds = 10;
// How often the output of a followed program is looked at.
constexpr int kFollowMs = 200;

// The standard output of a followed program: read through a descriptor of its own (an offset
// apart from the program's), cut into lines as it comes.
class FollowedOutput {
public:
    explicit FollowedOutput(const OutputLines& lines) : lines_(lines) {}
    ~FollowedOutput()
    {
        if (read_ >= 0) ::close(read_);
        if (write_ >= 0) ::close(write_);
    }
    FollowedOutput(const FollowedOutput&) = delete;
    FollowedOutput& operator=(const FollowedOutput&) = delete;

    // A file of no name for the program to write to (WriteEnd) and this process to read; false
    // when none can be made.
    bool MakeNameless()
    {
        std::error_code ec;
        std::string name = (std::filesystem::temp_directory_path(ec) / "kel_output_XXXXXX").string();
        if (ec) name = "/tmp/kel_output_XXXXXX";
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back('\0');
        write_ = ::mkstemp(buffer.data());
        if (write_ < 0) return false;
        read_ = ::open(buffer.data(), O_RDONLY | O_CLOEXEC);
        ::unlink(buffer.data());
        (void)::fcntl(write_, F_SETFD, FD_CLOEXEC);  // the child gets it as its standard output only
        return read_ >= 0;
    }
    // The named output file, once the program has opened it.
    void OpenNamed(const std::string& file) { read_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC); }
    int WriteEnd() const { return write_; }
    // The program has it now: this process keeps only its reading end.
    void CloseWriteEnd()
    {
        if (write_ >= 0) ::close(write_);
        write_ = -1;
    }

    // Hands over the lines written since the last look; at `end` the last one without its end too.
    void Look(bool end)
    {
        if (read_ < 0) return;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(read_, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
            if (n > 0) pending_.append(buffer, static_cast<std::size_t>(n));
        }
        std::size_t start = 0;
        for (std::size_t cut = pending_.find('\n'); cut != std::string::npos; cut = pending_.find('\n', start)) {
            Hand(pending_.substr(start, cut - start));
            start = cut + 1;
        }
        pending_.erase(0, start);
        if (end && !pending_.empty()) {
            Hand(pending_);
            pending_.clear();
        }
    }

private:
    void Hand(std::string line)
    {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_(line);
    }

    const OutputLines& lines_;
    int read_ = -1;
    int write_ = -1;
    std::string pending_;
};

// The program's file name, as a user knows it.
std::string ProgramName(const std::string& program)
{
    const std::size_t cut = program.find_last_of('/');
    return cut == std::string::npos ? program : program.substr(cut + 1);
}

// The whole content of a file opened for reading and writing, from its start.
std::string ReadBack(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
}

}  // namespace

namespace {
std::FILE* gProgramEcho = nullptr;  // null: standard output
}  // namespace

void SetProgramEchoStream(std::FILE* stream) { gProgramEcho = stream; }

std::FILE* ProgramEchoStream() { return gProgramEcho != nullptr ? gProgramEcho : stdout; }

namespace {
ProgramLineSink gProgramLineSink = nullptr;
// the words of the note RunChild logs while a program runs ("Program sh is still running (10 s)")
constexpr const char* kStillRunning = " is still running (";
}  // namespace

ProgramLineSinkScope::ProgramLineSinkScope(ProgramLineSink sink) : previous_(gProgramLineSink)
{
    gProgramLineSink = sink;
}

ProgramLineSinkScope::~ProgramLineSinkScope() { gProgramLineSink = previous_; }

void NoteProgramLine(const std::string& program, const std::string& line)
{
    const std::string name = ProgramName(program);
    Logger::Instance().Info("Program %s: %s", name.c_str(), line.c_str());
    if (gProgramLineSink != nullptr) gProgramLineSink(name, line);
}

bool IsRunningProgramNote(const std::string& message)
{
    if (!message.starts_with("Program ")) return false;
    return message.find(kStillRunning) != std::string::npos || message.find(": ") != std::string::npos;
}

namespace {
constexpr std::string_view kGrowthStep = "Growth step ";
}  // namespace

void NoteGrowthStep(int step, int count, const char* doing)
{
    if (count > 0)
        Logger::Instance().Info("%.*s%d of %d: %s", static_cast<int>(kGrowthStep.size()), kGrowthStep.data(), step,
                                count, doing);
    else
        Logger::Instance().Info("%.*s%d: %s", static_cast<int>(kGrowthStep.size()), kGrowthStep.data(), step, doing);
}

bool IsProgressNote(const std::string& message)
{
    if (IsRunningProgramNote(message)) return true;
    // "Growth step 3 of 5: ..." or "Growth step 3: ...", the step a number.
    if (!message.starts_with(kGrowthStep)) return false;
    std::size_t at = kGrowthStep.size();
    const std::size_t digits = at;
    while (at < message.size() && message[at] >= '0' && message[at] <= '9') ++at;
    if (at == digits) return false;
    return message.compare(at, 4, " of ") == 0 || message.compare(at, 2, ": ") == 0;
}

CancelPollScope::CancelPollScope(CancelPoll poll) : previous_(gCancelPoll) { gCancelPoll = poll; }

CancelPollScope::~CancelPollScope() { gCancelPoll = previous_; }

namespace {
thread_local int gCancelChecksOff = 0;
}  // namespace

CancelChecksOffScope::CancelChecksOffScope() { ++gCancelChecksOff; }

CancelChecksOffScope::~CancelChecksOffScope() { --gCancelChecksOff; }

bool CancelRequested()
{
    if (gCancelChecksOff > 0) return false;
    return StopSignalCaught() != 0 || (gCancelPoll != nullptr && gCancelPoll());
}

ChildOutcome RunChild(const std::vector<std::string>& args, const std::string& outputFile, std::string* errorText,
                      const OutputLines& outputLines)
{
    ChildOutcome outcome;
    if (errorText != nullptr) errorText->clear();
    if (args.empty() || args[0].empty()) {
        outcome.error = "no program named";
        return outcome;
    }
    const std::string program = FindProgram(args[0]);
    if (program.empty()) {
        outcome.error = "not found on PATH";
        return outcome;
    }
    std::vector<std::string> words(args);
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    // The stop signals are caught while the program runs, so that they end its group too.
    const StopSignalScope stopSignals;
    if (CancelRequested()) {
        outcome.cancelled = true;  // nothing new starts once the user or a signal asked for the stop
        return outcome;
    }
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        outcome.error = "cannot prepare the child";
        return outcome;
    }
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        outcome.error = "cannot prepare the child";
        return outcome;
    }
    // A group of its own: a terminal's interrupt reaches this process only, which ends the
    // whole group, whatever the program started in turn, and puts its files right.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::optional<FollowedOutput> followed;
    if (outputLines) followed.emplace(outputLines);
    if (!outputFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else if (followed) {
        if (!followed->MakeNameless()) {
            posix_spawn_file_actions_destroy(&actions);
            posix_spawnattr_destroy(&attributes);
            outcome.error = "cannot make a file for the program's standard output";
            return outcome;
        }
        posix_spawn_file_actions_adddup2(&actions, followed->WriteEnd(), 1);
    }
    // The child's standard error into a file that is gone once closed.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> errors(errorText != nullptr ? std::tmpfile() : nullptr,
                                                            &std::fclose);
    if (errorText != nullptr && !errors) {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        outcome.error = "cannot make a file for the program's standard error";
        return outcome;
    }
    if (errors) posix_spawn_file_actions_adddup2(&actions, fileno(errors.get()), 2);
    pid_t pid = 0;
    // glibc reports a failed exec, and a failed open of the output file, as the error here
    const int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        outcome.error = std::strerror(rc);
        return outcome;
    }
    outcome.started = true;
    if (followed) {
        followed->CloseWriteEnd();
        // the spawn returns once the program has opened its output file (or failed to start)
        if (!outputFile.empty()) followed->OpenNamed(outputFile);
    }
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    int status = 0;
    bool lost = false;
    bool ended = Reaped(pid, status, lost);
    // A long solve is never silent: its program and the time it has run are said every
    // kChildNoteSeconds, so a user (and a script's logger) sees the run is alive.
    const auto started = std::chrono::steady_clock::now();
    int notes = 0;
    while (!ended) {
        if (CancelRequested()) {
            outcome.cancelled = true;
            EndGroup(pid, pidfd, status, lost);
            break;
        }
        const auto next = started + std::chrono::seconds(kChildNoteSeconds * (notes + 1));
        const auto now = std::chrono::steady_clock::now();
        if (now >= next) {
            ++notes;
            Logger::Instance().Info("Program %s is still running (%d s)", ProgramName(args[0]).c_str(),
                                    kChildNoteSeconds * notes);
            continue;
        }
        const int untilNote =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()) + 1;
        int wait = untilNote;
        if (gCancelPoll != nullptr || StopSignalWakeFd() < 0) wait = std::min(100, wait);
        if (followed) wait = std::min(kFollowMs, wait);
        AwaitChild(pidfd, wait);
        ended = Reaped(pid, status, lost);
        if (followed) followed->Look(false);
    }
    if (followed) followed->Look(true);
    // A stop asked for while the program was ending is still the user's stop: the caller must
    // not go on with what the program left.
    if (!outcome.cancelled && CancelRequested()) outcome.cancelled = true;
    if (pidfd >= 0) ::close(pidfd);
    if (lost) return outcome;
    if (WIFEXITED(status)) {
        outcome.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    if (errors) *errorText = ReadBack(errors.get());
    return outcome;
}

}  // namespace KTools
