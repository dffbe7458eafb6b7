// The conversion of a flaw geometry into the mesher's flaw lives with the mesher flaw, so that
// the flaw library does not depend on the mesher.
#include "flaws/flaw_geometry.hpp"
#include "msh3d/region/mesher_flaw.hpp"
#include "records/fronts/crack_front_ids.hpp"

void FlawGeometry::FillMeshFlaw(Msh3D::Flaw& flaw, KTools::List<int>* frontIds) const
{
    for (const Patch& patch : patches) {
        KTools::Vec3D points[10];
        for (int i = 0; i < 10; ++i) points[i] = patch.surface.ControlPoint(i);
        flaw.AddFacet(patch.vertex0, patch.vertex1, patch.vertex2, points);
    }
    for (auto it = vertices.Begin(); it.Valid(); it.Next()) {
        if (KTools::Vec3D* known = flaw.vertices.Lookup(it.Key())) *known = it.Value();
        else flaw.vertices.Insert(it.Key(), it.Value());
    }
    if (kind == kCrack || kind == kNotch) {
        for (int j = 0; j < fronts.Count(); ++j) {
            flaw.fronts.Insert(j, fronts[j]);
            flaw.frontGeometry.Insert(j, j < front_geometry.Count() ? front_geometry[j]
                                                                     : KTools::List<FrontGeomSegment>());
            if (frontIds != nullptr) frontIds->Append(j);
        }
    }
    if (bimaterial) flaw.bimaterial = true;
    for (const int node : anchor_nodes) flaw.anchorNodes.Append(node);
}

void FlawGeometry::FillMesherFlaw(Msh3D::Flaw& flaw, CrackFrontIds& ids) const
{
    FillMeshFlaw(flaw);
    // the new ids are the fronts' ids in front order; nothing else ties id and index
    if (kind == kCrack || kind == kNotch)
        for (int j = 0; j < fronts.Count(); ++j) ids.NewFrontId();
}
