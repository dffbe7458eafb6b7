// The triangulated copy of the solid model (every face one cubic Bezier triangle) and the small
// bookkeeping that moves edge pairs, face groups and vertex marks between models.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "ktools/base/except.hpp"
#include "msh3d/region/solid/solid_model.hpp"
#include "ktools/io/platform.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

// Three boundary vertices that are the surface's corners in order: the face is its whole
// Bezier triangle and needs no subdivision.
bool IsPlainTriangle(const TrimmedFace& geometry)
{
    if (geometry.vertexIds.Count() != 3 || geometry.innerVertexIds.Count() != 0) return false;
    for (int i = 0; i < 3; ++i)
        if (geometry.vertexIds[i] != geometry.cornerIds[i]) return false;
    return true;
}

// The triangulation's side thirds in the form the subdivision takes: keyed by the side's
// (smaller, larger) boundary index, the points running from the smaller index.
Dict<UPair<int>, SolidModel::SidePoints> ProposedSidePoints(const TrimmedFace::ThirdsTable& thirds)
{
    Dict<UPair<int>, SolidModel::SidePoints> proposed;
    for (auto it = thirds.Begin(); it.Valid(); it.Next()) {
        SolidModel::SidePoints points;
        points.points[0] = it.Value().first;
        points.points[1] = it.Value().second;
        proposed.Insert(UPair<int>{it.Key().first, it.Key().second}, points);
    }
    return proposed;
}

}  // namespace

std::unique_ptr<SolidModel> SolidModel::TriangulatedCopy()
{
    std::unique_ptr<SolidModel> copy = CloneSettings(false);
    int counter = maxFaceId + 1;
    // Lives for the whole copy: a side shared by two faces gets the same inner points in both.
    Dict<UPair<int>, SidePoints> shared;
    // One working record for every face: assigning over it reuses its storage, where a fresh
    // copy would first build and later tear down a whole trimmed-face record each time.
    TrimmedFace work;

    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        // Each curved face is triangulated with its checks: the user's stop ends the copy at
        // the next face.
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();
        const int f = it.Key();
        const Face& face = it.Value();
        const TrimmedFace* geometry = faceGeometry.Lookup(f);
        // Every face of a model built by face insertion has its trimmed face.
        KEL_ASSERT(geometry != nullptr);
        if (IsPlainTriangle(*geometry)) {
            const int id = faceGroupOfFace.Contains(f) ? f : counter++;
            TrimmedFace plain(id, geometry->surface, geometry->vertexIds, geometry->paramCurves, face.regionA,
                              face.regionB);
            copy->AddTrimmedFace(id, face.flags, std::move(plain));
            copy->faces.Lookup(id)->flags |= face.flags;
            continue;
        }
        List<Vec3D> positions;
        for (const int v : geometry->vertexIds) positions.Append(GetVertexPoint(v));
        // First the plain triangulation with the fold check; a folded sub-triangle asks for the
        // checked triangulation (overlaps repaired, inner sides on the surface) without it.
        for (const int mode : {0, 1}) {
            work = *geometry;
            TrimmedFace::ThirdsTable thirds;
            work.TriangulateForSubdivision(thirds, positions, mode == 1, false);
            Dict<UPair<int>, SidePoints> sidePoints;
            ShareSidePoints(*this, sidePoints, work, ProposedSidePoints(thirds), shared);
            if (SplitFaceIntoTriangles(*this, mode == 0, f, face, work, sidePoints, counter, *copy)) break;
        }
    }

    copy->vertexMarks = vertexMarks;
    copy->SetFaceGroupOfFace(faceGroupOfFace);
    copy->faceGroups = faceGroups;
    for (auto it = vertices.Begin(); it.Valid(); it.Next()) {
        if (it.Value().flags == 0) continue;
        if (Vertex* vertex = copy->vertices.Lookup(it.Key())) vertex->flags |= it.Value().flags;
    }
    maxFaceId = counter - 1;
    return copy;
}

void SolidModel::RebuildEdgeIds()
{
    edgeIds.Clear();
    for (auto it = edges.Begin(); it.Valid(); it.Next()) {
        const Edge& edge = it.Value();
        const UPair<int> key{std::min(edge.first, edge.second), std::max(edge.first, edge.second)};
        if (int* known = edgeIds.Lookup(key)) *known = it.Key();
        else edgeIds.Insert(key, it.Key());
    }
}

void SolidModel::ImportFaceGroups(const Dict<int, int>& otherFaceGroupOfFace, const Dict<int, FaceGroup>& otherFaceGroups)
{
    // Above the largest grouped face id as the numbering has it, and above every group id in
    // use too: a group numbered past its faces' ids would otherwise be overwritten.
    int next = 0;
    for (auto it = faceGroupOfFace.Begin(); it.Valid(); it.Next())
        next = std::max({next, it.Key() + 1, it.Value() + 1});
    for (auto it = faceGroups.Begin(); it.Valid(); it.Next()) next = std::max(next, it.Key() + 1);

    Dict<int, int> renumbered;
    for (auto it = otherFaceGroupOfFace.Begin(); it.Valid(); it.Next()) {
        const int* group = renumbered.Lookup(it.Value());
        if (group == nullptr) {
            renumbered.Insert(it.Value(), next++);
            group = renumbered.Lookup(it.Value());
        }
        if (int* known = faceGroupOfFace.Lookup(it.Key())) *known = *group;
        else faceGroupOfFace.Insert(it.Key(), *group);
    }
    for (auto it = otherFaceGroups.Begin(); it.Valid(); it.Next()) {
        int id = 0;
        if (const int* group = renumbered.Lookup(it.Key())) {
            id = *group;
        } else {
            // A group none of whose faces is listed still comes across, under an id of its own.
            id = next++;
            renumbered.Insert(it.Key(), id);
        }
        const FaceGroup record{it.Value().faces, it.Value().corners};
        if (FaceGroup* known = faceGroups.Lookup(id)) *known = record;
        else faceGroups.Insert(id, record);
    }
    nextGroupId = std::max(nextGroupId, next);
}

void SolidModel::ReplaceFaceInGroup(int faceId, const List<int>& newFaces)
{
    const int* found = faceGroupOfFace.Lookup(faceId);
    if (found == nullptr) return;
    const int g = *found;
    FaceGroup* group = faceGroups.Lookup(g);
    if (group != nullptr) {
        for (int i = 0; i < group->faces.Count(); ++i) {
            if (group->faces[i] != faceId) continue;
            group->faces.Remove(i);
            break;
        }
    }
    for (const int f : newFaces) {
        if (group != nullptr) group->faces.Append(f);
        if (int* known = faceGroupOfFace.Lookup(f)) *known = g;
        else faceGroupOfFace.Insert(f, g);
    }
    faceGroupOfFace.Remove(faceId);
}

void SolidModel::MergeVertexMarks(const Dict<int, int>& otherMarks)
{
    for (auto it = otherMarks.Begin(); it.Valid(); it.Next()) {
        if (int* known = vertexMarks.Lookup(it.Key())) *known |= it.Value();
        else vertexMarks.Insert(it.Key(), it.Value());
    }
}

}  // namespace Msh3D
