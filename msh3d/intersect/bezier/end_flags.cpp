/*
 * Keeps on-edge marks in bits 0 to 2 and near-edge marks in bits 4 to 6, so a near bit is the
 * on-bit of the same edge shifted left by four.
 */
#include "msh3d/intersect/bezier/end_flags.hpp"

namespace Msh3D {

int CornerOfFlags(int flags)
{
    // With all three on-bits set (7) the answer is 0, because this pair is tested first.
    if ((flags & 1) && (flags & 4)) return 0;
    if ((flags & 1) && (flags & 2)) return 1;
    if ((flags & 2) && (flags & 4)) return 2;
    return -1;
}

bool IsOnAnyEdge(int flags) { return (flags & 7) != 0; }

bool IsOnEdge(int flags, int k) { return k >= 0 && k <= 2 && (flags & (1 << k)) != 0; }

void SetCornerFlags(int& flags, int k)
{
    static constexpr int kCorner[3] = {5, 3, 6};
    if (k >= 0 && k <= 2) flags |= kCorner[k];
}

void SetOnEdgeFlags(int& flags, int k)
{
    if (k >= 0 && k <= 2) flags |= 0x11 << k;
}

int FirstEdgeOf(int flags)
{
    // On-bits come first, so 0x14 gives edge 2, not 0.
    static constexpr int kBits[6] = {1, 2, 4, 0x10, 0x20, 0x40};
    for (int i = 0; i < 6; ++i)
        if (flags & kBits[i]) return i % 3;
    return -1;
}

int FirstOnEdgeOf(int flags)
{
    for (int k = 0; k < 3; ++k)
        if (flags & (1 << k)) return k;
    return -1;
}

bool EndsConflict(int flagsA, int flagsB)
{
    const int common = flagsA & flagsB;
    if (common == 0) return false;
    // For 0x11 and 0x12 the shared edge is 0; the second lies on edge 1 instead, so they conflict.
    const int e = (common & 0x10) ? 0 : (common & 0x20) ? 1 : (common & 0x40) ? 2 : -1;
    if (IsOnAnyEdge(flagsA) && !IsOnEdge(flagsA, e)) return true;
    if (IsOnAnyEdge(flagsB) && !IsOnEdge(flagsB, e)) return true;
    return false;
}

int EdgeIndexInTriangle(const KTools::List<int>& t, int a, int b)
{
    if (t.Count() < 3) return -1;
    for (int k = 0; k < 3; ++k) {
        if (a != t[k]) continue;
        if (b == t[(k + 1) % 3]) return k;
        // The pair runs backwards: in {7, 8, 9}, (9, 8) is found at k = 2 and gives edge 1.
        if (b == t[(k + 2) % 3]) return (k + 2) % 3;
    }
    return -1;
}

}  // namespace Msh3D
