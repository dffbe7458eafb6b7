#pragma once
// AtomicFile: writes a file so that a reader, or the next run after a crash, finds either the old
// file or the whole new one, never a mix or a truncated one. The text goes to a temporary in the
// target's own folder (an unnamed file where the file system has them, else a uniquely named
// one), every write is checked, the data is synced to disk, and only then does the temporary
// take the target's name in one rename. A failed save leaves the old file as it was and removes
// the temporary. A process killed in the instant between naming the temporary and the rename
// leaves it behind; the next save of the same target removes such leftovers of processes that
// no longer run.
//
//     KTools::AtomicFile file(path);
//     WriteEverything(file.Stream());
//     if (!file.Commit()) ...          // a full disk, a quota, a lost folder: the old file stays
//
// Owns its file descriptor and the stream buffer; not copyable. Single-threaded.
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>

#include "ktools/io/file_fingerprint.hpp"

namespace KTools {

class AtomicFile {
public:
    /// Whether the file keeps the size and hash of its text as it goes to disk (Fingerprint).
    /// Hashing goes byte by byte: a deck of half a gigabyte no one asks it of is written
    /// without it.
    enum class Sum : bool { kNone, kKept };

    /// Opens the temporary in the folder of `target`. Good() answers false when that fails
    /// (no such folder, no permission); Stream() then accepts and drops everything.
    explicit AtomicFile(const std::string& target, Sum sum = Sum::kNone);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    /// Removes the temporary unless Commit succeeded.
    ~AtomicFile();

    /// The stream to write the file's text to; its failure state is tested by Commit.
    std::ostream& Stream() { return stream_; }
    /// The temporary is open and no write has failed so far.
    bool Good() const;
    /// Flushes, checks that every write reached the file, syncs it to disk and gives it a name
    /// beside the target: the text is whole on disk and only the rename is left. A save of
    /// several files prepares every one before it renames any. True on success; false (the
    /// target untouched, the temporary gone) on any failure. Prepare once; Commit does it when
    /// it was not done.
    bool Prepare();
    /// Prepares the file unless that was done, then puts it in the target's place. True on
    /// success; false (the target untouched, the temporary gone) on any failure. Commit once.
    bool Commit();
    /// The target path.
    const std::string& Target() const { return target_; }
    /// The size and hash of the text written so far (the stream flushed first): what the file
    /// will hold once committed, without reading it back. Only of a file opened with
    /// Sum::kKept; std::logic_error for one opened without.
    FileFingerprint Fingerprint();
    /// The system's error number of the first failure (opening, a write, the sync, the close or
    /// the rename), 0 while nothing has failed: a failed save can say why.
    int Error() const;

    /// The characters of the target's folder in which temporaries are named: the target's
    /// name, then this, then a unique suffix. Tests look for leftovers by it.
    static constexpr const char* kTemporaryTag = ".kel-tmp-";

    /// Test hook for the failing disk: from now on, in this process, every AtomicFile passes its
    /// text to the file in pieces of at most `pieceBytes` (0: the normal buffer) and the write
    /// of piece number `failingWrite` (counted from 1 over the file, 0: none) fails as a full
    /// disk does. With `onlyTargetEnding` only the files whose target's name ends so are cut
    /// into pieces and fail (a copy aside of one file among the saves of a run). Stays in force
    /// until cleared by SetWriteFaultForTest(0, 0).
    static void SetWriteFaultForTest(long failingWrite, std::size_t pieceBytes,
                                     const std::string& onlyTargetEnding = std::string());

    /// Makes `copyName` (in the folder of `target`) hold what `target` holds now, as a second
    /// name of the same file where the file system has hard links, else as a copy saved by
    /// CopyFile: the text stays on disk under that name when a rename then replaces the target.
    /// A target that does not exist leaves no copy (an old one is removed). True on success;
    /// false with errno set on failure (`copyName` then is absent).
    static bool KeepCopy(const std::string& target, const std::string& copyName);

    /// Makes `target` hold a copy of `from` through the atomic write: afterwards the target is
    /// either the whole copy or what it was before (the old file, or nothing), never a file cut
    /// short by a full disk, an I/O error or a kill. A target that is a symbolic link has the
    /// file it names replaced and stays a link. A target that exists and is no regular file (a
    /// folder, a FIFO, a device), or one this process may not write, is refused. A replaced file
    /// keeps its permissions; a new one takes those of `from`. True on success; false with errno
    /// set on failure.
    static bool CopyFile(const std::string& from, const std::string& target);

    /// Test hook for a process killed in the middle of a save: from now on, in this process,
    /// `hook` is called with the target's name just before a committed file is renamed into
    /// its place (null: none). A test's hook may end the process there.
    static void SetRenameHookForTest(void (*hook)(const std::string& target));

private:
    class FileBuffer;

    std::string target_;
    std::string temporaryName_;  ///< the named temporary, or "" for an unnamed one
    Sum sum_;
    int fd_ = -1;
    bool committed_ = false;
    bool prepared_ = false;
    int error_ = 0;  ///< errno of the first failure outside the stream buffer
    std::unique_ptr<FileBuffer> buffer_;
    std::ostream stream_;
};

}  // namespace KTools
