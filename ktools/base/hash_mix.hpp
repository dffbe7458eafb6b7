#pragma once
// A 64-bit bit mixer for the open-addressing tables of large meshes (faces, edges and ids by
// the million), whose keys are small integers that a plain modulo would cluster.
#include <cstdint>

namespace KTools {

/// The finaliser of MurmurHash3: every input bit reaches every output bit.
inline std::uint64_t MixBits64(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

/// The hash of a face's corner key: its four corner ids in their sorted order (a triangle's
/// missing corner is -1), each mixed into every bit. Face tables home their keys by it; a key
/// made of part of the ids only (the smallest corner, a sum) lets the faces of a mesh numbered
/// corners first, mid-side nodes after, pile up on a few homes.
inline std::uint64_t MixCorners(const int* ids)
{
    std::uint64_t h = static_cast<std::uint32_t>(ids[0]);
    for (int i = 1; i < 4; ++i) h = MixBits64(h ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ids[i])) << 32));
    return h;
}

}  // namespace KTools
