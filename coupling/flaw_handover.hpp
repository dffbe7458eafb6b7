#pragma once
// The flaw surface as the mesher left it inside the cracked model, read back for the inserted
// flaw's new geometry.
#include "ktools/base/list.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"

namespace Msh3D {
class CrackRegion3D;
}

/// Appends, for every facet of the meshed region's flaw surface in its table's order, the
/// facet's three vertex ids to `vertexIds` and its cubic Bezier triangle (its ten control points
/// as stored) to `patches`; entry i of one belongs to entry i of the other. A facet without a
/// stored triangle is left out of both.
void FlawFacetsFromCrackRegion(const Msh3D::CrackRegion3D& region, KTools::List<KTools::List<int>>& vertexIds,
                               KTools::List<KTools::CubicBezSurf>& patches);
