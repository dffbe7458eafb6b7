#include "ktools/io/atomic_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <streambuf>
#include <string>
#include <vector>

#include "ktools/io/platform.hpp"

namespace KTools {

namespace {

long gFailingWrite = 0;         // test hook: the piece whose write fails (0: none)
std::size_t gPieceBytes = 0;    // test hook: the buffer size (0: the normal one)
std::string gFaultTargetEnding;  // test hook: the ending of the targets it applies to ("": all)
void (*gRenameHook)(const std::string&) = nullptr;  // test hook: called before each rename
constexpr std::size_t kBufferBytes = 64 * 1024;

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Writes all of [data, data + size) to fd; false on any failure (a short write is retried, an
// interrupted one too).
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

bool SyncFolder(const std::string& folder)
{
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return false;
    const bool ok = ::fsync(dirFd) == 0;
    ::close(dirFd);
    return ok;
}

// A name in the target's folder that no other save uses at the same time: the target, the tag,
// the process id and a counter of this process.
std::string TemporaryName(const std::string& target)
{
    static unsigned long counter = 0;
    return target + AtomicFile::kTemporaryTag + std::to_string(ProcessId()) + "-" + std::to_string(++counter);
}

// A save killed between naming its temporary and the rename leaves the temporary behind; the
// next save of the same target removes those of processes that no longer run.
void RemoveLeftovers(const std::string& folder, const std::string& target)
{
    const std::size_t slash = target.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string prefix = name + AtomicFile::kTemporaryTag;
    for (const std::string& entry : FindFiles(folder, prefix + "*")) {
        const std::string rest = entry.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos) continue;
        bool digits = true;
        for (std::size_t i = 0; i < dash; ++i) digits = digits && rest[i] >= '0' && rest[i] <= '9';
        if (!digits || dash > 9) continue;
        const int pid = std::atoi(rest.substr(0, dash).c_str());
        if (pid == ProcessId() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        ::unlink(JoinPath(folder, entry).c_str());
    }
}

}  // namespace

// The stream buffer over the temporary's descriptor: it keeps the first failure, after which
// nothing more is written and the stream goes bad.
class AtomicFile::FileBuffer : public std::streambuf {
public:
    FileBuffer(int fd, std::size_t size, bool faulted, bool summed)
        : fd_(fd), data_(size == 0 ? kBufferBytes : size), faulted_(faulted), summed_(summed)
    {
        setp(data_.data(), data_.data() + data_.size());
    }
    bool Failed() const { return failed_; }
    /// errno of the failed write, 0 while none failed.
    int Error() const { return error_; }
    /// The bytes handed to the file so far (the buffer drained first).
    FileFingerprint Fingerprint()
    {
        Drain();
        return sum_.Result();
    }

protected:
    int_type overflow(int_type ch) override
    {
        if (!Drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain()
    {
        if (failed_ || fd_ < 0) {
            failed_ = true;
            return false;
        }
        const std::size_t size = std::size_t(pptr() - pbase());
        if (size == 0) return true;
        ++writes_;
        if (faulted_ && gFailingWrite > 0 && writes_ == gFailingWrite) {
            errno = ENOSPC;
            failed_ = true;
        } else if (!WriteAll(fd_, pbase(), size)) {
            failed_ = true;
        } else if (summed_) {
            sum_.Add(pbase(), size);
        }
        // A zero-byte write sets no errno: the disk took nothing, as when it is full.
        if (failed_) error_ = errno != 0 ? errno : ENOSPC;
        setp(data_.data(), data_.data() + data_.size());
        return !failed_;
    }

    int fd_;
    std::vector<char> data_;
    bool faulted_;  ///< the test hook's fault applies to this file
    bool summed_;   ///< the bytes handed to the file go into sum_
    long writes_ = 0;
    FingerprintBuilder sum_;
    bool failed_ = false;
    int error_ = 0;
};

AtomicFile::AtomicFile(const std::string& target, Sum sum) : target_(target), sum_(sum), stream_(nullptr)
{
    const std::string folder = FolderOf(target);
    RemoveLeftovers(folder, target);
    // An unnamed file vanishes by itself if the process dies before the rename; it needs the
    // file system's support and /proc to be given a name.
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) == 0)
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#endif
    if (fd_ < 0) {
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            temporaryName_ = TemporaryName(target);
            fd_ = ::open(temporaryName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ < 0) temporaryName_.clear();
    }
    if (fd_ < 0) error_ = errno;
    const bool faulted = target.size() >= gFaultTargetEnding.size() &&
                         target.compare(target.size() - gFaultTargetEnding.size(), std::string::npos,
                                        gFaultTargetEnding) == 0;
    buffer_ = std::make_unique<FileBuffer>(fd_, faulted ? gPieceBytes : 0, faulted, sum == Sum::kKept);
    stream_.rdbuf(buffer_.get());
    if (fd_ < 0) stream_.setstate(std::ios::badbit);
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temporaryName_.empty()) ::unlink(temporaryName_.c_str());
}

bool AtomicFile::Good() const { return fd_ >= 0 && !buffer_->Failed() && !stream_.fail(); }

FileFingerprint AtomicFile::Fingerprint()
{
    // A hash begun late would be of the tail alone: a file opened without one has none to give.
    if (sum_ != Sum::kKept) throw std::logic_error("AtomicFile::Fingerprint of " + target_ + ", opened without Sum::kKept");
    stream_.flush();
    return buffer_->Fingerprint();
}

int AtomicFile::Error() const { return error_ != 0 ? error_ : buffer_->Error(); }

bool AtomicFile::Prepare()
{
    if (committed_ || prepared_ || fd_ < 0) return false;
    stream_.flush();
    bool ok = Good();
    if (ok && ::fsync(fd_) != 0) {
        error_ = errno;
        ok = false;
    }
    if (ok && temporaryName_.empty()) {
        // Give the unnamed file a unique name beside the target; the rename then replaces the
        // target in one step (a link cannot replace an existing file).
        const std::string fdPath = "/proc/self/fd/" + std::to_string(fd_);
        ok = false;
        for (int attempt = 0; attempt < 100 && !ok; ++attempt) {
            temporaryName_ = TemporaryName(target_);
            ok = ::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, temporaryName_.c_str(), AT_SYMLINK_FOLLOW) == 0;
            if (!ok && errno != EEXIST) break;
        }
        if (!ok) {
            error_ = errno;
            temporaryName_.clear();
        }
    }
    // Closing first: a failing close (a network file system reporting a late write error) fails
    // the save before the target is touched.
    if (::close(fd_) != 0 && ok) {
        error_ = errno;
        ok = false;
    }
    fd_ = -1;
    if (!ok) {
        if (!temporaryName_.empty()) ::unlink(temporaryName_.c_str());
        temporaryName_.clear();
        return false;
    }
    prepared_ = true;
    return true;
}

bool AtomicFile::Commit()
{
    if (committed_) return false;
    if (!prepared_ && !Prepare()) return false;
    if (gRenameHook != nullptr) gRenameHook(target_);
    if (!RenameReplace(temporaryName_, target_)) {
        error_ = errno;
        ::unlink(temporaryName_.c_str());
        temporaryName_.clear();
        return false;
    }
    committed_ = true;
    SyncFolder(FolderOf(target_));  // the rename itself on disk; the file is whole either way
    return true;
}

bool AtomicFile::KeepCopy(const std::string& target, const std::string& copyName)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // The old copy goes first: a link cannot replace a name. A process killed in between leaves
    // no copy, and the target as it was.
    fs::remove(copyName, ec);
    if (ec) {
        errno = ec.value();
        return false;
    }
    const bool present = fs::exists(target, ec);
    if (ec) {
        errno = ec.value();
        return false;
    }
    if (!present) return true;  // nothing to keep
    fs::create_hard_link(target, copyName, ec);
    // A file system without hard links: a copy, saved as every file is, so that the name never
    // holds a part of it.
    if (ec) return CopyFile(target, copyName);
    return SyncFolder(FolderOf(copyName));
}

bool AtomicFile::CopyFile(const std::string& from, const std::string& target)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Through a link to the file it names, as a copy written in place would go.
    std::string place = target;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        place = fs::weakly_canonical(target, ec).string();
        if (ec) {
            errno = ec.value();
            return false;
        }
    }
    const fs::file_status old = fs::status(place, ec);
    const bool replacing = fs::exists(old);
    if (replacing && !fs::is_regular_file(old)) {
        errno = fs::is_directory(old) ? EISDIR : EINVAL;
        return false;
    }
    // A file the user has made read-only is not replaced behind that protection.
    if (replacing && ::access(place.c_str(), W_OK) != 0) return false;
    // Not waiting for a writer when `from` is a FIFO: it is refused below.
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return false;
    struct stat source {};
    const bool statted = ::fstat(in, &source) == 0;
    const int statError = statted ? EINVAL : errno;
    if (!statted || !S_ISREG(source.st_mode)) {
        ::close(in);
        errno = statError;
        return false;
    }
    AtomicFile file(place);
    std::vector<char> data(kBufferBytes);
    bool readFailed = false;
    for (;;) {
        const ssize_t n = ::read(in, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            readFailed = true;
            break;
        }
        if (n == 0) break;
        file.Stream().write(data.data(), n);
    }
    const int readError = errno;
    ::close(in);
    if (readFailed) {
        errno = readError;
        return false;  // the temporary goes with `file`
    }
    if (!file.Commit()) {
        errno = file.Error() != 0 ? file.Error() : EIO;
        return false;
    }
    const fs::perms mode = replacing ? old.permissions() : fs::perms(source.st_mode & 07777);
    fs::permissions(place, mode, ec);
    return true;
}

void AtomicFile::SetRenameHookForTest(void (*hook)(const std::string& target)) { gRenameHook = hook; }

void AtomicFile::SetWriteFaultForTest(long failingWrite, std::size_t pieceBytes, const std::string& onlyTargetEnding)
{
    gFailingWrite = failingWrite;
    gPieceBytes = pieceBytes;
    gFaultTargetEnding = onlyTargetEnding;
}

}  // namespace KTools
