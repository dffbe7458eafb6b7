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

}  // namespace KTools
