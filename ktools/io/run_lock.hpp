#pragma once
// Lock files that keep two processes off one job or one database: `<path>.kel-lock`, its text
// (process id, host, the process's start time) written and synced under a name of the process's
// own and then hard-linked to the lock's name, which fails when a lock is there. The process
// holds what it locked until it ends or releases it; a lock whose process is gone is taken over.
// A folder where no lock can be made (a file system without hard links) stops the work, unless
// the setting kAllowUnlockedKey of section kLockSettingsSection lets it go on with a warning.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ktools/base/except.hpp"

namespace KTools {

/// The file the lock of `path` guards: `path` with its symbolic links (of the file and of its
/// folders) resolved as far as it exists, so that every name of a file through links shares one
/// lock; `path` as given when it has none.
std::string RunLockTarget(const std::string& path);

/// The lock file of `path`: RunLockTarget(`path`) + ".kel-lock".
std::string RunLockFile(const std::string& path);

/// Who in this process holds a lock: each session (one analysis core) is an owner of its own,
/// so that two sessions of one process on one case refuse each other as two processes do. 0 is
/// the process as a whole.
using RunLockOwner = std::uint64_t;

/// An owner no other of this process is (from 1 on).
RunLockOwner NewRunLockOwner();

/// A lock that another live process holds (or one of another host, whose process cannot be
/// asked): `holder` names it as "process 123 on host h, started 2027-01-01 18:50:03 UTC".
/// `lockFile`, when not empty, is the lock file that holds it when that is not the path's own
/// (RunLockFile): a lock of the file's identity.
class RunLockHeld : public ExceptBase {
public:
    RunLockHeld(const std::string& path, const std::string& holder, const std::string& lockFile = std::string());
    const std::string& Path() const { return path_; }
    const std::string& Holder() const { return holder_; }
    const std::string& LockFile() const { return lockFile_; }

private:
    std::string path_;
    std::string holder_;
    std::string lockFile_;
};

/// The lock file of `path` cannot be made: the folder takes no hard link (FAT, exFAT, SMB
/// shares without Unix extensions) or no new file. `Reason()` is the system's text for `Errno()`.
class RunLockUnavailable : public ExceptBase {
public:
    RunLockUnavailable(const std::string& path, const std::string& lockFile, int errorNumber);
    const std::string& Path() const { return path_; }
    const std::string& LockFile() const { return lockFile_; }
    int Errno() const { return errno_; }
    std::string Reason() const;

private:
    std::string path_;
    std::string lockFile_;
    int errno_;
};

/// The setting that lets work go on where no lock can be made: `allow_unlocked` (1 or 0,
/// default 0) of section `prog_defs`.
inline constexpr const char* kLockSettingsSection = "prog_defs";
inline constexpr const char* kAllowUnlockedKey = "allow_unlocked";

/// Whether the settings let work go on where no lock can be made (kAllowUnlockedKey).
bool AllowsUnlockedWork();

/// What the lock protects, which decides what a folder that takes no new file means.
enum class LockUse {
    kWrite,  ///< the work writes beside the lock (a run, a save): no lock, no work
    kRead,   ///< a session's open: a folder that takes no new file (read-only, full) is read unlocked
};

/// Holds the lock of `path` for `owner` of this process until the process ends
/// (ReleaseRunLocks) or the owner releases it (ReleaseRunLock, ReleaseRunLocksOf); again for a
/// path the owner holds is nothing, and a path another owner of this process holds throws
/// RunLockHeld naming this process as another session. A lock left by a process that is gone
/// (this host, no such process, or another process under its id) is taken over, and the log
/// says whose it was; so are the half-made lock files (`<lock>.<pid>.new`) of processes that are
/// gone. A path that names a regular file also holds the file by its identity (device and
/// inode, a lock file in the host's folder `kelvane-locks` of the temporary folder), so that a
/// hard link to it in another folder, which shares no lock file by name, is refused as well:
/// RunLockHeld then names the holder and the name it holds the file by. Throws RunLockHeld
/// naming the holder. A lock file that cannot be made throws
/// RunLockUnavailable, unless the setting kAllowUnlockedKey is on: then a warning names the file
/// and the reason and the work goes on unlocked. For LockUse::kRead a folder that takes no new
/// file (read-only, full) is logged as information and read unlocked: nothing of the session can
/// be written there either.
void HoldRunLock(const std::string& path, LockUse use = LockUse::kWrite, RunLockOwner owner = 0);

/// Whether `owner` of this process holds the lock of `path`.
bool HoldsRunLock(const std::string& path, RunLockOwner owner = 0);

/// Removes the lock of `path` if `owner` of this process holds it: it stops keeping other
/// processes and sessions off.
void ReleaseRunLock(const std::string& path, RunLockOwner owner = 0);

/// Removes every lock `owner` holds (a session that ends).
void ReleaseRunLocksOf(RunLockOwner owner);

/// Makes every later lock's link fail with `errorNumber`, as on a file system without hard
/// links; 0 clears it.
void SetRunLockLinkFaultForTest(int errorNumber);

/// Makes every later lock file's creation fail with `errorNumber`, as in a folder that takes no
/// new file (EROFS, EACCES, ENOSPC); 0 clears it.
void SetRunLockCreateFaultForTest(int errorNumber);

/// The locks a piece of work takes are its own while it runs: the locks this process takes
/// while the scope lives (and did not hold before) are removed when it ends, so that a finished
/// run does not keep another process off its job for as long as this process lives.
class RunLockScope {
public:
    RunLockScope();
    ~RunLockScope();
    RunLockScope(const RunLockScope&) = delete;
    RunLockScope& operator=(const RunLockScope&) = delete;

private:
    std::vector<std::string> before_;  ///< the lock files held when the scope began, by any owner
};

/// Removes every lock file this process made and still owns. The process's end calls it (normal
/// exit, the batch road's _Exit, the end by a caught stop signal).
void ReleaseRunLocks();

}  // namespace KTools
