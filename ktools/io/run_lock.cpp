#include "ktools/io/run_lock.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ktools/io/logger.hpp"
#include "ktools/io/settings.hpp"

namespace KTools {

namespace {

namespace fs = std::filesystem;

// What a lock file says of its holder.
struct Holder {
    long pid = 0;
    std::string host;
    std::string start;    // the process's start in clock ticks after boot, as /proc gives it
    std::string started;  // the same moment for people: UTC
    std::string file;     // an identity lock's: the name of the file it was taken for
};

std::string HostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "unknown";
    return name;
}

// Field 22 of /proc/PID/stat: the process's start time; "" when there is no such process.
std::string ProcessStart(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!in || !std::getline(in, text)) return std::string();
    // the command name (field 2) is in parentheses and may hold blanks: count after its end
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return std::string();
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        if (!(fields >> field)) return std::string();
    return field;
}

// The moment `ticks` (clock ticks after boot) in UTC; now when the boot time cannot be read.
std::string UtcAt(const std::string& ticks)
{
    std::time_t at = std::time(nullptr);
    std::ifstream stat("/proc/stat");
    std::string key;
    long long boot = 0;
    while (stat >> key)
        if (key == "btime" && (stat >> boot)) break;
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (boot > 0 && perSecond > 0 && !ticks.empty())
        at = static_cast<std::time_t>(boot + std::strtoll(ticks.c_str(), nullptr, 10) / perSecond);
    std::tm utc{};
    gmtime_r(&at, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

Holder MakeHolder()
{
    Holder h;
    h.pid = static_cast<long>(::getpid());
    h.host = HostName();
    h.start = ProcessStart(h.pid);
    h.started = UtcAt(h.start);
    return h;
}

// A lock file this process made, and the owner in it that holds it.
struct Held {
    std::string file;  // absolute
    RunLockOwner owner;
    std::string with;  // an identity lock's: the lock file of the path it was taken with
};

std::vector<Held>& HeldFiles();

// This process as its lock files name it. Made once and never destroyed, as the release at the
// process's end still reads it; a forked child is a process of its own that holds nothing.
const Holder& ThisProcess()
{
    static Holder& self = *new Holder(MakeHolder());
    if (self.pid != static_cast<long>(::getpid())) {
        self = MakeHolder();
        HeldFiles().clear();
    }
    return self;
}

std::string LockText(const Holder& h)
{
    return "pid=" + std::to_string(h.pid) + "\nhost=" + h.host + "\nstart=" + h.start + "\nstarted=" + h.started + "\n";
}

// The holder a lock file names; false when it cannot be read or names none (a lock being
// written this moment, or a foreign file).
bool ReadHolder(const std::string& file, Holder& h, std::string& text)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "pid") h.pid = std::strtol(value.c_str(), nullptr, 10);
        else if (key == "host") h.host = value;
        else if (key == "start") h.start = value;
        else if (key == "started") h.started = value;
        else if (key == "file") h.file = value;
    }
    return h.pid > 0 && !h.host.empty();
}

std::string Describe(const Holder& h)
{
    return "process " + std::to_string(h.pid) + " on host " + h.host + ", started " + h.started;
}

bool SameProcess(const Holder& a, const Holder& b) { return a.pid == b.pid && a.host == b.host && a.start == b.start; }

// True when the holder is certainly gone: on this host, with no process under its id or
// another one (started at another moment).
bool Gone(const Holder& h)
{
    if (h.host != ThisProcess().host) return false;
    if (::kill(static_cast<pid_t>(h.pid), 0) != 0 && errno == ESRCH) return true;
    const std::string start = ProcessStart(h.pid);
    return !start.empty() && !h.start.empty() && start != h.start;
}

std::mutex gLock;

// The lock files this process made.
std::vector<Held>& HeldFiles()
{
    static std::vector<Held>& held = *new std::vector<Held>();
    return held;
}

std::vector<std::string> FilesOf(const std::vector<Held>& held)
{
    std::vector<std::string> files;
    for (const Held& h : held) files.push_back(h.file);
    return files;
}

// Index of the lock file `file` among `heldFiles`, whoever in this process holds it; -1 when
// none does. Under gLock.
std::ptrdiff_t HeldIndex(const std::vector<Held>& heldFiles, const std::string& file)
{
    std::error_code ec;
    const std::string absolute = fs::absolute(file, ec).string();
    for (std::size_t i = 0; i < heldFiles.size(); ++i)
        if (heldFiles[i].file == absolute || fs::equivalent(heldFiles[i].file, file, ec))
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

int gLinkFault = 0;    // SetRunLockLinkFaultForTest
int gCreateFault = 0;  // SetRunLockCreateFaultForTest

// Where making a lock file stopped.
enum class MakeStep { kMade, kCreate, kWrite, kLink };

struct Made {
    MakeStep step = MakeStep::kMade;
    int error = 0;  // errno of the failed step
};

// Makes the lock file whole or not at all: its text goes to a file of this process's own name
// first, is synced, and that file is then linked to the lock's name (failing with EEXIST when a
// lock is there). A process killed between the lock's creation and its text would otherwise
// leave an empty lock that names no one and keeps every later run off the job; a crash of the
// machine after the link, one whose text never reached the disk.
Made MakeLock(const std::string& file, const std::string& more = std::string())
{
    const std::string own = file + "." + std::to_string(ThisProcess().pid) + ".new";
    if (gCreateFault != 0) return {MakeStep::kCreate, gCreateFault};
    const int fd = ::open(own.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return {MakeStep::kCreate, errno};
    const std::string text = LockText(ThisProcess()) + more;
    int why = 0;
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) why = errno != 0 ? errno : EIO;
    if (why == 0 && ::fsync(fd) != 0) why = errno;
    if (::close(fd) != 0 && why == 0) why = errno;
    if (why != 0) {
        ::unlink(own.c_str());
        return {MakeStep::kWrite, why};
    }
    bool linked = false;
    if (gLinkFault != 0)
        why = gLinkFault;
    else if (::link(own.c_str(), file.c_str()) == 0)
        linked = true;
    else
        why = errno;
    ::unlink(own.c_str());
    if (!linked) return {MakeStep::kLink, why};
    return {};
}

// How long a half-made lock file that names no one may stand before it counts as left behind: a
// process of another host writing it this moment is done long before.
constexpr auto kUnnamedLeftoverAge = std::chrono::minutes(1);

// Removes the half-made lock files `<lock>.<pid>.new` of `file` that processes now gone left
// behind (killed between their creation and their link). One that names a holder goes when the
// holder is gone (Gone); one that names no one when no process of its id runs on this host and
// it has stood for kUnnamedLeftoverAge.
void RemoveLeftoverNewFiles(const std::string& file)
{
    const fs::path lock(file);
    const std::string prefix = lock.filename().string() + ".";
    const std::string suffix = ".new";
    const fs::path folder = lock.has_parent_path() ? lock.parent_path() : fs::path(".");
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    if (ec) return;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
        const long pid = std::strtol(digits.c_str(), nullptr, 10);
        if (pid <= 0 || pid == ThisProcess().pid) continue;
        Holder holder;
        std::string text;
        bool left = false;
        if (ReadHolder(entry.path().string(), holder, text)) {
            left = holder.pid == pid && Gone(holder);
        } else {
            std::error_code timeError;
            const fs::file_time_type written = fs::last_write_time(entry.path(), timeError);
            left = !timeError && fs::file_time_type::clock::now() - written > kUnnamedLeftoverAge &&
                   ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        }
        if (left && ::unlink(entry.path().c_str()) == 0)
            Logger::Instance().Info("Removed %s, left by process %ld, which has ended", entry.path().c_str(), pid);
    }
}

// The lock file of `path` cannot be made (`made` says where it stopped): the work stops, or goes
// on unlocked with a warning where the setting allows it; a session's read in a folder it
// cannot write in goes on with a line of information.
void NoLockMade(const std::string& path, const std::string& file, const Made& made, LockUse use)
{
    const std::string reason = SystemErrorText(made.error).CStr();
    // A folder that takes no new file now (read-only, full) takes none of the session's either.
    const bool noNewFile = made.step != MakeStep::kLink;
    if (use == LockUse::kRead && noNewFile) {
        Logger::Instance().Info("Cannot make the lock file %s (%s): the folder takes no new file, so nothing of "
                                "this session is written there; read without a lock",
                                file.c_str(), reason.c_str());
        return;
    }
    if (!AllowsUnlockedWork()) throw RunLockUnavailable(path, file, made.error);
    Logger::Instance().Warning("Cannot make the lock file %s (%s): going on without it, as %s=1 of section %s "
                               "allows; another program may write the same files meanwhile",
                               file.c_str(), reason.c_str(), kAllowUnlockedKey, kLockSettingsSection);
}

// A process that releases its locks when it ends normally.
struct ReleaseAtExit {
    ~ReleaseAtExit() { ReleaseRunLocks(); }
};

}  // namespace

std::string RunLockTarget(const std::string& path)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    if (ec) return path;
    const fs::path resolved = fs::weakly_canonical(absolute, ec);
    if (ec || resolved == absolute.lexically_normal()) return path;
    return resolved.string();
}

std::string RunLockFile(const std::string& path) { return RunLockTarget(path) + ".kel-lock"; }

RunLockOwner NewRunLockOwner()
{
    static std::atomic<RunLockOwner> last{0};
    return ++last;
}

RunLockHeld::RunLockHeld(const std::string& path, const std::string& holder, const std::string& lockFile)
    : ExceptBase(0, String(path.c_str())), path_(path), holder_(holder), lockFile_(lockFile)
{
}

RunLockUnavailable::RunLockUnavailable(const std::string& path, const std::string& lockFile, int errorNumber)
    : ExceptBase(0, String(path.c_str())), path_(path), lockFile_(lockFile), errno_(errorNumber)
{
    reason = SystemErrorText(errorNumber);
}

std::string RunLockUnavailable::Reason() const { return SystemErrorText(errno_).CStr(); }

void SetRunLockLinkFaultForTest(int errorNumber) { gLinkFault = errorNumber; }

void SetRunLockCreateFaultForTest(int errorNumber) { gCreateFault = errorNumber; }

bool AllowsUnlockedWork() { return Settings::Instance().ReadBool(kLockSettingsSection, kAllowUnlockedKey, false); }

namespace {

// The folder of the locks that hold files by their identity: one for every process of the host,
// which any user may add to (sticky, as the temporary folder is); empty when it cannot be made.
std::string IdentityLockFolder()
{
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path(ec) / "kelvane-locks";
    if (ec) return std::string();
    if (::mkdir(folder.c_str(), 0777) == 0) ::chmod(folder.c_str(), 01777);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::string();
    return folder.string();
}

// Whether `file` names the file of identity `device`, `inode`.
bool IsTheFile(const std::string& file, dev_t device, ino_t inode)
{
    struct stat info {};
    return !file.empty() && ::stat(file.c_str(), &info) == 0 && info.st_dev == device && info.st_ino == inode;
}

// Takes over the lock file `file` of an ended holder, judged by its text `text`: moved out of the
// way under a name of our own, and only if it is still the lock that was judged (another process
// may have taken it over meanwhile); false when it was not, to be tried again.
bool TakeOver(const std::string& file, const std::string& text)
{
    const std::string aside = file + "." + std::to_string(ThisProcess().pid);
    if (::rename(file.c_str(), aside.c_str()) != 0) return false;
    Holder moved;
    std::string movedText;
    if (!ReadHolder(aside, moved, movedText) || movedText != text) {
        // Not the one judged: it goes back unless a newer one is there already.
        (void)::link(aside.c_str(), file.c_str());
        ::unlink(aside.c_str());
        return false;
    }
    ::unlink(aside.c_str());
    return true;
}

// Holds for `owner` the lock of the file that `path` names by its identity (device and inode),
// beside the lock of its name (`pathLock`): another name of the same file (a hard link in
// another folder) takes no other lock file, and is refused while the holder lives. A path that
// names no regular file, or a host whose folder of identity locks cannot be made, takes none:
// the name's lock holds alone. Under gLock.
void HoldIdentityLock(const std::string& path, const std::string& pathLock, RunLockOwner owner)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    const std::string folder = IdentityLockFolder();
    if (folder.empty()) return;
    char name[64];
    std::snprintf(name, sizeof name, "%llx-%llx.kel-lock", static_cast<unsigned long long>(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    const std::string file = folder + "/" + name;
    std::error_code ec;
    const std::string named = fs::absolute(path, ec).string();
    std::vector<Held>& heldFiles = HeldFiles();
    if (const std::ptrdiff_t at = HeldIndex(heldFiles, file); at >= 0) {
        Held& held = heldFiles[static_cast<std::size_t>(at)];
        if (held.owner == owner) return;
        Holder holder;
        std::string text;
        if (ReadHolder(file, holder, text) && IsTheFile(holder.file, info.st_dev, info.st_ino))
            throw RunLockHeld(path,
                              "another session of this program, " + Describe(ThisProcess()) + ", through " +
                                  holder.file + ", another name of the same file",
                              file);
        // The other session's file was replaced since: the number is this file's now.
        const std::string again = "file=" + named + "\n";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << LockText(ThisProcess()) << again;
        held.owner = owner;
        held.with = pathLock;
        return;
    }
    RemoveLeftoverNewFiles(file);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Made made = MakeLock(file, "file=" + named + "\n");
        if (made.step == MakeStep::kMade) {
            heldFiles.push_back({file, owner, pathLock});
            return;
        }
        if (made.step != MakeStep::kLink || made.error != EEXIST) return;
        Holder holder;
        std::string text;
        if (!ReadHolder(file, holder, text)) {
            ::usleep(50000);
            if (!ReadHolder(file, holder, text)) return;
        }
        if (SameProcess(holder, ThisProcess())) {
            heldFiles.push_back({file, owner, pathLock});
            return;
        }
        // A live holder whose file still has this identity holds it; one whose file was replaced
        // since (a save puts a new file in place) held another file, whose number this one took.
        if (!Gone(holder) && IsTheFile(holder.file, info.st_dev, info.st_ino))
            throw RunLockHeld(path, Describe(holder) + ", through " + holder.file + ", another name of the same file",
                              file);
        if (!TakeOver(file, text)) continue;
    }
}

// Holds the lock of the name `path` (its lock file `file`); whether it is held now.
bool HoldPathLock(const std::string& path, const std::string& file, LockUse use, RunLockOwner owner)
{
    std::error_code ec;
    std::vector<Held>& heldFiles = (static_cast<void>(ThisProcess()), HeldFiles());
    if (const std::ptrdiff_t at = HeldIndex(heldFiles, file); at >= 0) {
        // Two sessions of one process on one case would write the same files as two processes.
        if (heldFiles[static_cast<std::size_t>(at)].owner == owner) return true;
        throw RunLockHeld(path, "another session of this program, " + Describe(ThisProcess()));
    }
    RemoveLeftoverNewFiles(file);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Made made = MakeLock(file);
        if (made.step == MakeStep::kMade) {
            heldFiles.push_back({fs::absolute(file, ec).string(), owner, std::string()});
            return true;
        }
        if (made.step != MakeStep::kLink || made.error != EEXIST) {
            // Work without its lock is what two runs of one job, or a save under another
            // program's run, went wrong by: it stops unless the user chose otherwise.
            NoLockMade(path, file, made, use);
            return false;
        }
        Holder holder;
        std::string text;
        if (!ReadHolder(file, holder, text)) {
            // Being written this moment by its maker: look again.
            ::usleep(50000);
            if (!ReadHolder(file, holder, text)) throw RunLockHeld(path, "a process that left the lock file " + file + " without its name");
        }
        if (SameProcess(holder, ThisProcess())) {
            heldFiles.push_back({fs::absolute(file, ec).string(), owner, std::string()});
            return true;
        }
        if (!Gone(holder)) throw RunLockHeld(path, Describe(holder));
        if (!TakeOver(file, text)) continue;
        Logger::Instance().Warning("The lock file %s was left by %s, which has ended: taken over", file.c_str(),
                                   Describe(holder).c_str());
    }
    throw RunLockHeld(path, "another process that keeps taking the lock file " + file);
}

void RemoveOwnLocks(const std::vector<std::string>& files);

}  // namespace

void HoldRunLock(const std::string& path, LockUse use, RunLockOwner owner)
{
    static ReleaseAtExit releaser;
    const std::string file = RunLockFile(path);
    const std::lock_guard<std::mutex> hold(gLock);
    std::error_code ec;
    std::vector<Held>& heldFiles = (static_cast<void>(ThisProcess()), HeldFiles());
    const bool held = HeldIndex(heldFiles, file) >= 0;
    if (!HoldPathLock(path, file, use, owner)) return;
    try {
        HoldIdentityLock(path, fs::absolute(file, ec).string(), owner);
    } catch (const RunLockHeld&) {
        // Refused: the name's lock this call took goes again.
        if (const std::ptrdiff_t at = HeldIndex(heldFiles, file); !held && at >= 0) {
            const std::vector<std::string> taken{heldFiles[static_cast<std::size_t>(at)].file};
            heldFiles.erase(heldFiles.begin() + at);
            RemoveOwnLocks(taken);
        }
        throw;
    }
}

namespace {

// Removes the lock files of `files` that still hold this process's own text: a lock another
// process took over after a wrong judgement stays its own. Under gLock.
void RemoveOwnLocks(const std::vector<std::string>& files)
{
    const std::string own = LockText(ThisProcess());
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        in.close();
        // An identity lock's text goes on with the name it was taken for.
        if (text.str() == own || (text.str().rfind(own, 0) == 0 && text.str().compare(own.size(), 5, "file=") == 0))
            ::unlink(file.c_str());
    }
}

}  // namespace

bool HoldsRunLock(const std::string& path, RunLockOwner owner)
{
    const std::lock_guard<std::mutex> hold(gLock);
    const std::vector<Held>& heldFiles = (static_cast<void>(ThisProcess()), HeldFiles());
    const std::ptrdiff_t at = HeldIndex(heldFiles, RunLockFile(path));
    return at >= 0 && heldFiles[static_cast<std::size_t>(at)].owner == owner;
}

void ReleaseRunLock(const std::string& path, RunLockOwner owner)
{
    const std::lock_guard<std::mutex> hold(gLock);
    std::vector<Held>& heldFiles = (static_cast<void>(ThisProcess()), HeldFiles());
    const std::ptrdiff_t at = HeldIndex(heldFiles, RunLockFile(path));
    if (at < 0 || heldFiles[static_cast<std::size_t>(at)].owner != owner) return;
    // The name's lock, and the identity locks taken with it.
    const std::string lock = heldFiles[static_cast<std::size_t>(at)].file;
    std::vector<std::string> released;
    std::vector<Held> kept;
    for (const Held& held : heldFiles) {
        if (held.owner == owner && (held.file == lock || held.with == lock))
            released.push_back(held.file);
        else
            kept.push_back(held);
    }
    heldFiles = kept;
    RemoveOwnLocks(released);
}

void ReleaseRunLocksOf(RunLockOwner owner)
{
    const std::lock_guard<std::mutex> hold(gLock);
    std::vector<Held>& heldFiles = (static_cast<void>(ThisProcess()), HeldFiles());
    std::vector<std::string> released;
    std::vector<Held> kept;
    for (const Held& held : heldFiles) {
        if (held.owner == owner) released.push_back(held.file);
        else kept.push_back(held);
    }
    if (released.empty()) return;
    heldFiles = kept;
    RemoveOwnLocks(released);
}

RunLockScope::RunLockScope()
{
    const std::lock_guard<std::mutex> hold(gLock);
    before_ = FilesOf((static_cast<void>(ThisProcess()), HeldFiles()));
}

RunLockScope::~RunLockScope()
{
    const std::lock_guard<std::mutex> hold(gLock);
    // The locks taken meanwhile are the scope's, whatever was released in between.
    std::vector<Held>& heldFiles = HeldFiles();
    std::vector<std::string> taken;
    std::vector<Held> kept;
    for (const Held& held : heldFiles) {
        if (std::find(before_.begin(), before_.end(), held.file) == before_.end()) taken.push_back(held.file);
        else kept.push_back(held);
    }
    if (taken.empty()) return;
    heldFiles = kept;
    RemoveOwnLocks(taken);
}
void ReleaseRunLocks()
{
    const std::lock_guard<std::mutex> hold(gLock);
    std::vector<Held>& heldFiles = (static_cast<void>(ThisProcess()), HeldFiles());
    if (heldFiles.empty()) return;
    RemoveOwnLocks(FilesOf(heldFiles));
    heldFiles.clear();
}

}  // namespace KTools
