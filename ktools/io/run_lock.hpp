#pragma once
// Lock files that keep two processes off one job or one database: `<path>.kel-lock`, made with
// O_EXCL, naming the holder (process id, host, the process's start time). The process holds
// what it locked until it ends; a lock whose process is gone is taken over.
#include <cstddef>
#include <string>

#include "ktools/base/except.hpp"

namespace KTools {

/// The lock file of `path`: `path` + ".kel-lock".
std::string RunLockFile(const std::string& path);

/// A lock that another live process holds (or one of another host, whose process cannot be
/// asked): `holder` names it as "process 123 on host h, started 2027-01-01 18:50:03 UTC".
class RunLockHeld : public ExceptBase {
public:
    RunLockHeld(const std::string& path, const std::string& holder);
    const std::string& Path() const { return path_; }
    const std::string& Holder() const { return holder_; }

private:
    std::string path_;
    std::string holder_;
};

/// Holds the lock of `path` for this process until it ends (ReleaseRunLocks); again for a path
/// it holds is nothing. A lock left by a process that is gone (this host, no such process, or
/// another process under its id) is taken over, and the log says whose it was. Throws
/// RunLockHeld naming the holder; a lock file that cannot be made (a read-only folder) is
/// logged as information and the work goes on without it.
void HoldRunLock(const std::string& path);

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
    std::size_t first_;
};

/// Removes every lock file this process made and still owns. The process's end calls it (normal
/// exit, the batch road's _Exit, the end by a caught stop signal).
void ReleaseRunLocks();

}  // namespace KTools
