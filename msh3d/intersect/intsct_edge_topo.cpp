#include "msh3d/intersect/intsct_edge_topo.hpp"

#include "msh3d/intersect/end_flags.hpp"

#include <algorithm>
#include <cmath>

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

namespace {

struct EdgeFoot {
    double t = 0.0;
    KTools::Vec3D point;
    double distance = 0.0;
};

// Unclamped foot of p on edge k of the face.
EdgeFoot FootOnEdge(const KTools::Vec3D& p, const KTools::CubicBezSurf& face, int k)
{
    const KTools::CubicBezCurve curve = face.EdgeCurve(k);
    EdgeFoot foot;
    curve.ClosestPoint(p, foot.t, foot.point);
    foot.distance = (foot.point - p).Length();
    return foot;
}

}  // namespace

int& IntsctEdgeTopo::ClassifyPoint(int& flags, const KTools::Vec3D& p, const KTools::CubicBezSurf& face, double tol,
                                   double factor)
{
    flags = 0;
    double d[3];
    for (int k = 0; k < 3; ++k) {
        const EdgeFoot foot = FootOnEdge(p, face, k);
        d[k] = foot.distance;
        if (d[k] <= tol) {
            flags |= 0x11 << k;
            continue;
        }
        const KTools::CubicBezCurve curve = face.EdgeCurve(k);
        const double wide = std::max(factor * (curve.P[3] - curve.P[0]).Length(), 2.0 * tol);
        if (d[k] > wide) continue;
        if (foot.t < 0.0 && (foot.point - curve.P[0]).Length() > wide) continue;
        if (foot.t > 1.0 && (foot.point - curve.P[3]).Length() > wide) continue;
        flags |= 0x10 << k;
    }
    if ((flags & 7) == 0 && ((flags & 0x10 ? 1 : 0) + (flags & 0x20 ? 1 : 0) + (flags & 0x40 ? 1 : 0)) > 1) {
        int best = -1;
        for (int k = 0; k < 3; ++k)
            if ((flags & (0x10 << k)) && (best < 0 || d[k] < d[best])) best = k;
        flags = (flags & ~0x70) | (0x10 << best);
    }
    if ((flags & 0x70) == 0x70) flags = ReduceNearFlags(p, face, flags);
    return flags;
}

int IntsctEdgeTopo::ReduceNearFlags(const KTools::Vec3D& p, const KTools::CubicBezSurf& face, int flags)
{
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = FootOnEdge(p, face, k).distance;
    // Keep edges i and j: an on-bit carries its near-bit with it, near-bits stay.
    auto keep = [flags](int i, int j) {
        int out = 0;
        for (int k : {i, j}) {
            if (flags & (1 << k)) out |= 0x11 << k;
            out |= flags & (0x10 << k);
        }
        return out;
    };
    if (d[0] >= d[1] && d[0] >= d[2]) return keep(1, 2);
    if (d[1] >= d[2] && d[0] <= d[1]) return keep(2, 0);
    return keep(0, 1);
}

KTools::UPair<int> IntsctEdgeTopo::SplitCornerFlags(int flagsA, int flagsB, const KTools::Vec3D& start,
                                                    const KTools::Vec3D& end, const KTools::CubicBezSurf& face)
{
    const int combined = flagsA | flagsB;
    int first = -1;
    int second = -1;
    if ((combined & 4) && (combined & 1)) {
        first = 2;
        second = 0;
    } else if ((combined & 1) && (combined & 2)) {
        first = 0;
        second = 1;
    } else if ((combined & 2) && (combined & 4)) {
        first = 1;
        second = 2;
    } else {
        return {flagsA, flagsB};  // not at a corner: nothing to split
    }
    const int F = 0x11 << first;
    const int S = 0x11 << second;
    auto pick = [&](const KTools::Vec3D& x) {
        return FootOnEdge(x, face, second).distance > FootOnEdge(x, face, first).distance ? F : S;
    };
    return {pick(start), pick(end)};
}

PointRegistry::Point IntsctEdgeTopo::SnapEndToCorner(int end, const PointRegistry::Point& rec, int side,
                                                     const KTools::CubicBezSurf& surface,
                                                     const KTools::List<int>& triangle, const KTools::Vec3D& endPoint,
                                                     IntersectionCurve& curve, int& flags)
{
    const int k = CornerOfFlags(flags);
    if (k < 0 || triangle.Count() < 3) return rec;
    const int c = triangle[k];
    const PointRegistry::Point corner = points->GetPoint(c);  // a missing id gives the origin
    const PointRegistry::Point found = points->FindOrAdd(corner.position, -1.0);
    if (found.id == rec.id) {
        SetCornerFlags(flags, k);
        const int* mapped = vertexMap.Lookup(c);
        if (rec.id == c && mapped != nullptr) {
            curve.endVertices[end] = *mapped;
        } else {
            curve.endVertices[end] = rec.id;
            vertexMap.Insert(c, rec.id);
        }
        return rec;
    }
    // A different point within the corner's edge tolerances: shrink its reach and reclassify.
    const double x = rec.tolerance * (curve.kind == 1 ? 0.1 : 1.0);
    ClassifyPoint(flags, endPoint, surface, x, 0.0);
    points->SetTolerance(rec.id, x, false);
    ReRegisterVertexEnds(rec.id, x, side, surface);
    const PointRegistry::Point r = points->FindOrAdd(endPoint, x);
    return r.id != rec.id ? r : rec;
}

void IntsctEdgeTopo::ReRegisterVertexEnds(int vertex, double tol, int side, const KTools::CubicBezSurf& surface)
{
    const List<int>* listed = vertexCurves->Lookup(vertex);
    if (listed == nullptr) return;
    const List<int> ids = *listed;  // the list changes below
    for (int i = ids.Count() - 1; i >= 0; --i) {
        IntersectionCurve* curve = curves->Lookup(ids[i]);
        if (curve == nullptr) continue;
        bool moved = false;
        for (int end = 0; end < 2; ++end) {
            if (curve->endVertices[end] != vertex) continue;
            if (points->Find(curve->endPoints[end]).id != -1) continue;
            const PointRegistry::Point r = points->FindOrAdd(curve->endPoints[end], tol);
            if (r.id == curve->endVertices[end]) continue;
            List<int>* target = vertexCurves->Lookup(r.id);
            if (target == nullptr) {
                vertexCurves->Insert(r.id, List<int>());
                target = vertexCurves->Lookup(r.id);
            }
            target->Append(ids[i]);
            curve->endVertices[end] = r.id;
            ClassifyPoint(curve->endFlags[end][side], r.position, surface, tol, 0.0046);
            moved = true;
        }
        if (moved && curve->endVertices[0] != vertex && curve->endVertices[1] != vertex) {
            List<int>* own = vertexCurves->Lookup(vertex);
            for (int j = 0; own != nullptr && j < own->Count(); ++j)
                if ((*own)[j] == ids[i]) {
                    own->Remove(j);
                    break;
                }
        }
    }
}

}  // namespace Msh3D
