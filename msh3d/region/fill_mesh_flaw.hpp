#pragma once
// A flaw geometry copied into the mesher's flaw before meshing. Kept with the mesher flaw, so that
// the flaw library knows nothing of the mesher. The flaw geometry is only read.
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/list.hpp"
#include "msh3d/region/mesher_flaw.hpp"
#include "records/fronts/crack_front_ids.hpp"

namespace Msh3D {

/// Fills an empty mesher flaw: one facet per patch (its corners and control points), the vertex
/// table, and for a crack or notch each front j (from 0) with its vertex list and geometry
/// segments, j appended to `frontIds` when given; the bimaterial flag and the anchor nodes.
void FillMeshFlaw(const FlawGeometry& geometry, Flaw& flaw, KTools::List<int>* frontIds = nullptr);

/// FillMeshFlaw, with each front of a crack or notch given a new id of `ids` in front order
/// (CrackFrontIds::NewFrontId); a void, or a flaw without fronts, draws none.
void FillMesherFlaw(const FlawGeometry& geometry, Flaw& flaw, CrackFrontIds& ids);

}  // namespace Msh3D
