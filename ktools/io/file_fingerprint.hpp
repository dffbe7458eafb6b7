#pragma once
// FileFingerprint: what identifies the exact bytes of a file, its size and a 64-bit FNV-1a hash
// of its text. A database records the fingerprint of the mesh it was saved with, so that a
// database opened beside a mesh of another save (a save cut between its two renames, a mesh
// overwritten by hand) is refused instead of read as one model.
//
//     KTools::FingerprintBuilder sum;
//     sum.Add(text, length);                       // as the bytes are written
//     std::optional<KTools::FileFingerprint> onDisk = KTools::FingerprintOfFile(path);
//     if (onDisk && *onDisk == sum.Result()) ...
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace KTools {

struct FileFingerprint {
    std::uint64_t bytes = 0;
    std::uint64_t hash = 0;

    bool operator==(const FileFingerprint&) const = default;
    /// The hash as 16 lower-case hexadecimal digits.
    std::string HashText() const;
    /// The inverse of HashText: nullopt unless `text` is 1 to 16 hexadecimal digits.
    static std::optional<std::uint64_t> ParseHash(const std::string& text);
};

/// Adds bytes to a running fingerprint; the order of the pieces is the order of the file.
class FingerprintBuilder {
public:
    void Add(const char* data, std::size_t size);
    FileFingerprint Result() const { return {bytes_, hash_}; }

private:
    std::uint64_t bytes_ = 0;
    std::uint64_t hash_ = 14695981039346656037ULL;  // the FNV-1a 64-bit offset basis
};

/// The fingerprint of the file at `path`, or nullopt when it is not a regular file that reads.
/// With `stopAtCancel` the cancel poll is asked once every 64 KB piece, and a true answer throws
/// KTools::WorkCancelled: a check of a big mesh file inside long work stops at the user's word.
std::optional<FileFingerprint> FingerprintOfFile(const std::string& path, bool stopAtCancel = false);

}  // namespace KTools
