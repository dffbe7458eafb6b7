/*
 * Reduces bytes to a size and a 64-bit hash, and converts that hash to and from hexadecimal text.
 * FingerprintOfFile feeds one FingerprintBuilder piece by piece. The builder carries its state
 * between calls, so where the pieces are cut does not change the result.
 */
#include "ktools/io/file_fingerprint.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "ktools/io/platform.hpp"

namespace KTools {

std::string FileFingerprint::HashText() const
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::optional<std::uint64_t> FileFingerprint::ParseHash(const std::string& text)
{
    // A 17th digit would shift the first out of the 64 bits.
    if (text.empty() || text.size() > 16) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        // "FF" gives 15, then 15 * 16 + 15 = 255.
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return value;
}

void FingerprintBuilder::Add(const char* data, std::size_t size)
{
    constexpr std::uint64_t kPrime = 1099511628211ULL;
    std::uint64_t hash = hash_;
    // Without the cast, a signed char of 0x80 or more would sign-extend into the upper 56 bits.
    // The product wraps modulo 2^64.
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<unsigned char>(data[i])) * kPrime;
    hash_ = hash;
    bytes_ += size;
}

std::optional<FileFingerprint> FingerprintOfFile(const std::string& path, bool stopAtCancel)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    FingerprintBuilder sum;
    std::vector<char> piece(1 << 16);
    while (in) {
        if (stopAtCancel && CancelRequested()) throw WorkCancelled();
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        // The last read usually falls short and fails the stream, yet its bytes count: 200000
        // bytes end with a piece of 3392.
        sum.Add(piece.data(), static_cast<std::size_t>(in.gcount()));
    }
    // A normal end also sets failbit, so only badbit marks a read error.
    if (in.bad()) return std::nullopt;
    return sum.Result();
}

}  // namespace KTools
