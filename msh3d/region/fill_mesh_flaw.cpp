/*
 * Copies a flaw geometry into the mesher's flaw; the second function runs the same copy, then
 * draws one new id per crack or notch front.
 */
#include "msh3d/region/fill_mesh_flaw.hpp"

namespace Msh3D {

void FillMeshFlaw(const FlawGeometry& geometry, Flaw& flaw, KTools::List<int>* frontIds)
{
    for (const FlawGeometry::Patch& patch : geometry.patches) {
        KTools::Vec3D points[10];
        for (int i = 0; i < 10; ++i) points[i] = patch.surface.ControlPoint(i);
        flaw.AddFacet(patch.vertex0, patch.vertex1, patch.vertex2, points);
    }
    for (auto it = geometry.vertices.Begin(); it.Valid(); it.Next()) {
        // An id already in the table takes the geometry's position, replacing the one held before.
        if (KTools::Vec3D* known = flaw.vertices.Lookup(it.Key())) *known = it.Value();
        else flaw.vertices.Insert(it.Key(), it.Value());
    }
    if (geometry.kind == FlawGeometry::kCrack || geometry.kind == FlawGeometry::kNotch) {
        for (int j = 0; j < geometry.fronts.Count(); ++j) {
            flaw.fronts.Insert(j, geometry.fronts[j]);
            // With 3 fronts and 1 segment list, fronts 1 and 2 get empty lists, so each front
            // index has an entry in both tables.
            flaw.frontGeometry.Insert(j, j < geometry.front_geometry.Count() ? geometry.front_geometry[j]
                                                                              : KTools::List<FrontGeomSegment>());
            if (frontIds != nullptr) frontIds->Append(j);
        }
    }
    // Only ever raised here: a flag already true survives a geometry that is not bimaterial.
    if (geometry.bimaterial) flaw.bimaterial = true;
    for (const int node : geometry.anchor_nodes) flaw.anchorNodes.Append(node);
}

void FillMesherFlaw(const FlawGeometry& geometry, Flaw& flaw, CrackFrontIds& ids)
{
    FillMeshFlaw(geometry, flaw);
    // the new ids are the fronts' ids in front order; nothing else ties id and index
    if (geometry.kind == FlawGeometry::kCrack || geometry.kind == FlawGeometry::kNotch)
        for (int j = 0; j < geometry.fronts.Count(); ++j) ids.NewFrontId();
}

}  // namespace Msh3D
