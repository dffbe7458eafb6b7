#include "coupling/flaw_handover.hpp"

#include "msh3d/remesh/crack_region.hpp"

void FlawFacetsFromCrackRegion(const Msh3D::CrackRegion3D& region, KTools::List<KTools::List<int>>& vertexIds,
                               KTools::List<KTools::CubicBezSurf>& patches)
{
    const Msh3D::Flaw& flaw = region.resultFlaw;
    for (auto it = flaw.facets.Begin(); it.Valid(); it.Next()) {
        const KTools::CubicBezSurf* patch = flaw.facetGeometry.Lookup(it.Key());
        if (!patch) continue;
        KTools::List<int> ids;
        for (const int v : it.Value().v) ids.Append(v);
        vertexIds.Append(std::move(ids));
        patches.Append(*patch);
    }
}
