#pragma once
// End flags of intersection-curve ends: per curve end and face, on which edges of the face's
// triangle the end lies. Bits 1, 2, 4: on edge 0, 1, 2 (within the point's own tolerance);
// 0x10, 0x20, 0x40: near edge 0, 1, 2 (within the wider tolerance). A corner is two on-bits:
// 1 and 4 corner 0, 1 and 2 corner 1, 2 and 4 corner 2. 0 is the face's interior.
#include "ktools/base/list.hpp"

namespace Msh3D {

/// 0 for bits 1 and 4, else 1 for 1 and 2, else 2 for 2 and 4, else -1.
int CornerOfFlags(int flags);
bool IsOnAnyEdge(int flags);
/// On-bit of edge k; false for k outside 0..2.
bool IsOnEdge(int flags, int k);
/// ORs the on-bits of corner k (5, 3 or 6).
void SetCornerFlags(int& flags, int k);
/// ORs the on- and near-bits of edge k (0x11, 0x22 or 0x44).
void SetOnEdgeFlags(int& flags, int k);
/// First set bit in the order 1, 2, 4, 0x10, 0x20, 0x40 as an edge index; -1 when none.
int FirstEdgeOf(int flags);
/// The same over the on-bits only.
int FirstOnEdgeOf(int flags);
/// Whether two end flag sets sharing a near edge disagree about lying on it.
bool EndsConflict(int flagsA, int flagsB);
/// Index of the edge (a, b), either direction, of the triangle t of three vertex ids; -1 if none.
int EdgeIndexInTriangle(const KTools::List<int>& t, int a, int b);

}  // namespace Msh3D
