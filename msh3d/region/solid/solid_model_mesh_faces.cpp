/*
 * Answers id-based queries about faces, corners, twin edges and regions, and replaces a face's
 * surface. Geometry lookups drop the sign of the face id, and an unknown id gives an empty list or
 * no change.
 */
#include <cstdlib>

#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::List;

List<int> SolidModel::GetFaceVerticesForRegion(int regionId, int faceId) const
{
    return GetFaceVertices(regionId, faceId);
}

List<int> SolidModel::GetFaceCorners(int faceId) const
{
    List<int> corners;
    const TrimmedFace* geometry = faceGeometry.Lookup(std::abs(faceId));
    if (geometry == nullptr) return corners;
    for (const int id : geometry->cornerIds) corners.Append(id);
    return corners;
}

// Keeps the order and sign of the edge's twins; the loops are compared without sign, so direction
// does not matter.
List<int> SolidModel::GetTwinEdgesOnFace(int edgeId, int meshFaceId) const
{
    List<int> result;
    const TopoEdge* edge = topoEdges.Lookup(std::abs(edgeId));
    const TopoFace* face = topoFaces.Lookup(meshFaceId);
    if (edge == nullptr || face == nullptr) return result;
    for (const TopoEdgeTwin& twin : edge->twins) {
        bool onFace = false;
        for (const List<int>& loop : face->loops)
            for (const int e : loop)
                if (std::abs(e) == std::abs(twin.edge)) onFace = true;
        if (onFace) result.Append(twin.edge);
    }
    return result;
}

// Adds to out without clearing it. A face with the region on both sides is entered once.
void SolidModel::GetRegionFaces(int regionId, KTools::Dict<int, int>& out) const
{
    for (auto it = faces.Begin(); it.Valid(); it.Next())
        if (it.Value().regionA == regionId || it.Value().regionB == regionId) out.Insert(it.Key(), 1);
}

// Parameters and curves are left as they were.
void SolidModel::SetFaceSurface(int faceId, const KTools::CubicBezSurf& surface)
{
    TrimmedFace* geometry = faceGeometry.Lookup(std::abs(faceId));
    if (geometry != nullptr) geometry->surface = surface;
}

}  // namespace Msh3D
