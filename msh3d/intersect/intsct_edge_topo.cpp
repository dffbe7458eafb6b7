#include "msh3d/intersect/intsct_edge_topo.hpp"

#include <algorithm>

namespace Msh3D {

using KTools::List;

IntsctEdgeTopo::IntsctEdgeTopo(SolidModel* ownModel, SolidModel* other, CurveDict* curveTable,
                               IdListDict* faceCurveTable, PointRegistry* registry, IdListDict* vertexCurveTable,
                               ExclusionDict* exclusions)
    : pointTol(registry->defaultTolerance), model(ownModel), otherModel(other), curves(curveTable),
      faceCurves(faceCurveTable), points(registry), vertexCurves(vertexCurveTable),
      vertexEdgeExclusions(exclusions)
{
}

const KTools::CubicBezSurf* IntsctEdgeTopo::FaceSurface(int face) const
{
    if (const TrimmedFace* own = model->FindFaceGeometry(face)) return &own->surface;
    if (otherModel != nullptr)
        if (const TrimmedFace* theirs = otherModel->FindFaceGeometry(face)) return &theirs->surface;
    return nullptr;
}

void IntsctEdgeTopo::ExcludeVertexFromEdge(int vertex, int a, int b)
{
    const KTools::UPair<int> pair{std::min(a, b), std::max(a, b)};
    if (List<KTools::UPair<int>>* list = vertexEdgeExclusions->Lookup(vertex)) {
        list->Append(pair);
    } else {
        vertexEdgeExclusions->Insert(vertex, List<KTools::UPair<int>>{pair});
    }
}

bool IntsctEdgeTopo::IsVertexExcluded(int vertex, int a, int b) const
{
    const List<KTools::UPair<int>>* list = vertexEdgeExclusions->Lookup(vertex);
    if (list == nullptr) return false;
    const KTools::UPair<int> pair{std::min(a, b), std::max(a, b)};
    for (const KTools::UPair<int>& entry : *list)
        if (entry.first == pair.first && entry.second == pair.second) return true;
    return false;
}

int IntsctEdgeTopo::AddCurve(int faceA, int faceB, int vertex0, int vertex1, const KTools::BSpline3D& xyz,
                             const KTools::BSpline3D& uvA, const KTools::BSpline3D& uvB,
                             const KTools::Vec3D& point0, const KTools::Vec3D& point1,
                             const KTools::Vec3D& uvA0, const KTools::Vec3D& uvA1, const KTools::Vec3D& uvB0,
                             const KTools::Vec3D& uvB1, const int flagsA[2], const int flagsB[2])
{
    IntersectionCurve curve(faceA, faceB, xyz, uvA, uvB, point0, point1, uvA0, uvA1, uvB0, uvB1);
    curve.endVertices[0] = vertex0;
    curve.endVertices[1] = vertex1;
    for (int end = 0; end < 2; ++end) {
        curve.endFlags[end][0] = flagsA[end];
        curve.endFlags[end][1] = flagsB[end];
    }
    const int id = curves->Count();
    curves->Insert(id, curve);
    for (const int face : {faceA, faceB}) {
        if (List<int>* list = faceCurves->Lookup(face)) list->Append(id);
        else faceCurves->Insert(face, List<int>{id});
    }
    return id;
}

}  // namespace Msh3D
