/*
 * Holds a solid's boundary as faces, directed edges and vertices, with surface geometry kept
 * beside them under the same face ids. AddTriangle wraps its corners in a flat Bezier patch,
 * AddBezierTriangle turns a patch into a trimmed face, and AddTrimmedFace enters the vertices and
 * the loop through AddFace before it stores the geometry. AddFace keeps the lookup tables in step:
 * faces by smallest vertex, edge uses, region seeds and faces by vertex. The sign of an edge id in
 * a face, or of a face id in an edge's use list, says whether the face runs the edge from first to
 * second. The queries read these tables and mostly answer unknown ids with an empty result, null
 * or -1.
 */
#include "msh3d/region/solid/solid_model.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "ktools/base/except.hpp"

namespace Msh3D {

using KTools::BSpline3D;
using KTools::List;
using KTools::Vec3D;

// The spline is held by a unique_ptr, so a copy needs its own BSpline3D; an edge without a spline
// copies to one without.
SolidModel::TopoEdge::TopoEdge(const TopoEdge& other)
    : id(other.id), first(other.first), second(other.second), afterFirst(other.afterFirst),
      beforeSecond(other.beforeSecond), segments(other.segments), twins(other.twins),
      spline(other.spline ? std::make_unique<BSpline3D>(*other.spline) : nullptr)
{
}

SolidModel::TopoEdge& SolidModel::TopoEdge::operator=(const TopoEdge& other)
{
    if (this != &other) {
        // The copy is completed in a local before anything is moved in, so a throw while copying
        // leaves the target as it was.
        TopoEdge copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Nodes are handed out from fixed blocks. A full block is pushed onto the chain and stays alive
// there, so FaceRef pointers already stored in edges remain valid when the pool grows.
SolidModel::FaceRef* SolidModel::FaceRefPool::New(int face, FaceRef* next)
{
    if (used_ == kBlockSize) {
        auto block = std::make_unique<Block>();
        block->next = std::move(blocks_);
        blocks_ = std::move(block);
        used_ = 0;
    }
    FaceRef* ref = &blocks_->nodes[used_++];
    ref->face = face;
    ref->next = next;
    return ref;
}

SolidModel::SolidModel(int maxVertex) : maxVertexId(maxVertex) {}

// --- Face insertion ---------------------------------------------------------------------------

void SolidModel::AddTriangle(int faceId, int flags, int regionA, int regionB, const int vertexIds[3],
                             const Vec3D corners[3], bool ownGroup)
{
    // Right-hand normal of the loop, taken at corner 1: corners (0, 1, 0), (0, 0, 0), (1, 0, 0)
    // give (1, 0, 0) x (0, 1, 0) = (0, 0, 1). Using it at all three corners keeps the patch flat.
    const Vec3D n = (corners[2] - corners[1]).Cross(corners[0] - corners[1]).Normalized();
    const Vec3D normals[3] = {n, n, n};
    const KTools::CubicBezSurf surface(corners, normals);
    const List<int> ids = {vertexIds[0], vertexIds[1], vertexIds[2]};
    AddBezierTriangle(faceId, flags, regionA, regionB, ids, surface);
    if (ownGroup) AddFaceGroup(List<int>{faceId}, ids);
}

void SolidModel::AddBezierTriangle(int faceId, int flags, int regionA, int regionB,
                                   const List<int>& vertexIds, const KTools::CubicBezSurf& surface)
{
    // Corners of the parameter triangle in the order of vertexIds, with vertex 1 at the origin.
    // Side i has to run from vertex i to vertex i + 1, cyclically, because GetFaceSideCurve finds
    // a curve by that position.
    const Vec3D p0(0.0, 1.0, 0.0);
    const Vec3D p1(0.0, 0.0, 0.0);
    const Vec3D p2(1.0, 0.0, 0.0);
    List<BSpline3D> sides;
    sides.Append(BSpline3D(List<Vec3D>{p0, p1}, false));
    sides.Append(BSpline3D(List<Vec3D>{p1, p2}, false));
    sides.Append(BSpline3D(List<Vec3D>{p2, p0}, false));
    AddTrimmedFace(faceId, flags, TrimmedFace(faceId, surface, vertexIds, sides, regionA, regionB));
}

// Flag bit 2 protects the position of a known vertex: its point stays and only the flags are
// merged. A new vertex takes the point whatever the flags are, and flags gather over calls and are
// not cleared here.
void SolidModel::EnterVertex(int vertexId, const Vec3D& point, int flags)
{
    if (Vertex* known = vertices.Lookup(vertexId)) {
        if ((flags & 2) == 0) known->point = point;
        known->flags |= flags;
    } else {
        vertices.Insert(vertexId, Vertex{point, flags});
    }
}

void SolidModel::AddTrimmedFace(int faceId, int flags, const TrimmedFace& geometry)
{
    // Topology goes first because AddFace throws TopoFaceError when the loop is already present;
    // the geometry table is then left untouched.
    EnterTrimmedFace(faceId, flags, geometry);
    if (TrimmedFace* known = faceGeometry.Lookup(faceId)) *known = geometry;
    else faceGeometry.Insert(faceId, geometry);
    maxFaceId = std::max(maxFaceId, faceId);
}

void SolidModel::AddTrimmedFace(int faceId, int flags, TrimmedFace&& geometry)
{
    // Has to come before the move below, since it reads the vertex ids, curves and regions out of
    // geometry.
    EnterTrimmedFace(faceId, flags, geometry);
    if (TrimmedFace* known = faceGeometry.Lookup(faceId)) *known = std::move(geometry);
    else faceGeometry.Insert(faceId, std::move(geometry));
    maxFaceId = std::max(maxFaceId, faceId);
}

void SolidModel::EnterTrimmedFace(int faceId, int flags, const TrimmedFace& geometry)
{
    List<int> loop = geometry.vertexIds;
    const int n = loop.Count();
    // Where the face has edge curves, the start of curve i places vertex i. A vertex beyond the
    // curves falls back to its parameter point on the surface, and one with neither keeps the
    // default Vec3D.
    const bool fromCurves = geometry.edgeCurves.Count() != 0;
    for (int i = 0; i < n; ++i) {
        Vec3D p;
        if (fromCurves && i < geometry.edgeCurves.Count()) {
            p = geometry.edgeCurves[i].Evaluate(0.0);
        } else if (i < geometry.params.Count()) {
            p = geometry.surface.Evaluate(geometry.params[i].x, geometry.params[i].y);
        }
        EnterVertex(loop[i], p, flags);
        maxVertexId = std::max(maxVertexId, loop[i]);
    }
    for (int j = 0; j < geometry.innerVertexIds.Count(); ++j) {
        Vec3D p;
        if (j < geometry.innerParams.Count())
            p = geometry.surface.Evaluate(geometry.innerParams[j].x, geometry.innerParams[j].y);
        EnterVertex(geometry.innerVertexIds[j], p, flags);
        // Inner ids follow the outer ones in the loop, so GetFaceVertices returns both, while
        // GetFaceGeometryVertices returns the outer ones alone.
        loop.Append(geometry.innerVertexIds[j]);
    }
    AddFace(faceId, flags, geometry.frontRegion, geometry.backRegion, loop);
}

// Compares loops cyclically, lining both up at their smallest vertex. Stored 5, 2, 9 (minimum at
// 1) matches 2, 9, 5 (minimum at 0): after the 2 both go on with 9, then 5. The reversed loop 2,
// 5, 9 differs at the first step, so orientation counts.
int SolidModel::MatchLoop(const List<int>& loop, int minVertex, int minPosition) const
{
    const List<KTools::UPair<int>>* entries = facesByMinVertex.Lookup(minVertex);
    if (entries == nullptr) return -1;
    const int n = loop.Count();
    for (const KTools::UPair<int>& entry : *entries) {
        const Face* face = faces.Lookup(entry.first);
        // An index entry whose face is no longer in the table is passed over, as is a loop of
        // another length.
        if (face == nullptr || face->edges.Count() != n) continue;
        if (n < 2) return entry.first;
        const List<int> stored = GetFaceVertices(entry.first);
        bool same = true;
        for (int i = 1; i < n && same; ++i)
            same = stored[(entry.second + i) % n] == loop[(minPosition + i) % n];
        if (same) return entry.first;
    }
    return -1;
}

namespace {

// Smallest id of a loop (first) and the index of its first occurrence (second).
KTools::UPair<int> LoopMinimum(const List<int>& loop)
{
    // Index -1 means nothing has been found yet, so the first id is taken whatever its value; an
    // empty loop returns it unchanged.
    KTools::UPair<int> best{0, -1};
    for (int i = 0; i < loop.Count(); ++i)
        if (best.second < 0 || loop[i] < best.first) best = {loop[i], i};
    return best;
}

}  // namespace

void SolidModel::AddFace(int faceId, int flags, int regionA, int regionB, const List<int>& vertexLoop)
{
    const int n = vertexLoop.Count();
    // Callers take fresh face ids: a face id given twice would leave stale face references.
    KEL_ASSERT(n > 0 && !faces.Contains(faceId));
    const KTools::UPair<int> minimum = LoopMinimum(vertexLoop);
    // Checked before any table changes, so a rejected loop leaves no trace in them. The same
    // vertices in the opposite order are a different face and are accepted.
    if (MatchLoop(vertexLoop, minimum.first, minimum.second) >= 0) throw TopoFaceError();
    const KTools::UPair<int> entry{faceId, minimum.second};
    if (List<KTools::UPair<int>>* list = facesByMinVertex.Lookup(minimum.first)) list->Append(entry);
    else facesByMinVertex.Insert(minimum.first, List<KTools::UPair<int>>{entry});

    Face face;
    face.regionA = regionA;
    face.regionB = regionB;
    face.flags = flags;
    for (int i = 0; i < n; ++i) {
        const int a = vertexLoop[i];
        const int b = vertexLoop[(i + 1) % n];
        const int e = GetEdgeId(a, b);
        if (const Edge* edge = edges.Lookup(e)) {
            // An edge keeps the direction of the face that created it. If loop 1, 2, 3 made edge e
            // as 1 -> 2, a neighbour with loop 2, 1, 4 stores -e.
            face.edges.Append(edge->first == a ? e : -e);
        } else {
            face.edges.Append(e);
            edges.Insert(e, Edge{a, b, nullptr, 0, false});
        }
    }
    faces.Insert(faceId, face);

    // The use carries the edge's sign over to the face id. It is put at the head of the list
    // without regard to any order round the edge, hence usesOrdered is cleared.
    for (const int s : face.edges) {
        Edge* edge = edges.Lookup(std::abs(s));
        edge->uses = faceRefPool.New(s > 0 ? faceId : -faceId, edge->uses);
        edge->usesOrdered = false;
    }
    for (const int region : {regionA, regionB}) {
        // A negative region means there is none on that side. Only the first face met for a region
        // becomes its seed; later ones leave it alone.
        if (region < 0 || regionSeeds.Contains(region)) continue;
        KTools::SmallSet<int, 3> seed;
        seed.Append(faceId);
        regionSeeds.Insert(region, seed);
    }
    for (const int v : vertexLoop) {
        if (List<int>* list = vertexFaces.Lookup(v)) list->Append(faceId);
        else vertexFaces.Insert(v, List<int>{faceId});
    }
}

// The pair is sorted, so (5, 2) and (2, 5) share one id, and direction is left to the Edge entry.
// The id is reserved here even if no Edge exists yet.
int SolidModel::GetEdgeId(int vertexA, int vertexB)
{
    const KTools::UPair<int> key{std::min(vertexA, vertexB), std::max(vertexA, vertexB)};
    if (const int* id = edgeIds.Lookup(key)) return *id;
    edgeIds.Insert(key, ++lastEdgeId);
    return lastEdgeId;
}

void SolidModel::AddFaceGroup(const List<int>& faceIds, const List<int>& cornerVertexIds)
{
    const int g = nextGroupId++;
    faceGroups.Insert(g, FaceGroup{faceIds, cornerVertexIds});
    for (const int f : faceIds) {
        // A face already in a group is redirected, so looking it up names the group it was given
        // last.
        if (int* known = faceGroupOfFace.Lookup(f)) *known = g;
        else faceGroupOfFace.Insert(f, g);
    }
}

// The group must exist. Adding the same face again does not list it twice.
void SolidModel::AddFaceToGroup(int groupId, int faceId)
{
    FaceGroup* group = faceGroups.Lookup(groupId);
    KEL_ASSERT(group != nullptr);
    group->faces.AppendUnique(faceId);
    if (int* known = faceGroupOfFace.Lookup(faceId)) *known = groupId;
    else faceGroupOfFace.Insert(faceId, groupId);
}

void SolidModel::MarkVertex(int vertexId, bool second)
{
    // Marks are bits of one mask: 1 and 2 here, 4 from MarkVertexSpecial. They are combined with
    // |=, so setting one keeps the others.
    const int bit = second ? 2 : 1;
    if (int* marks = vertexMarks.Lookup(vertexId)) *marks |= bit;
    else vertexMarks.Insert(vertexId, bit);
}

void SolidModel::MarkVertexSpecial(int vertexId)
{
    if (int* marks = vertexMarks.Lookup(vertexId)) *marks |= 4;
    else vertexMarks.Insert(vertexId, 4);
}

// --- Queries ----------------------------------------------------------------------------------

List<int> SolidModel::GetFaceIds() const
{
    List<int> ids;
    for (auto it = faces.Begin(); it.Valid(); it.Next()) ids.Append(it.Key());
    return ids;
}

// Taken at the middle of the parameter triangle. The sign of faceId is dropped, so -f gives the
// same normal as f, and a face without geometry gives the zero vector.
Vec3D SolidModel::FaceNormal(int faceId) const
{
    const TrimmedFace* geometry = FindFaceGeometry(std::abs(faceId));
    if (geometry == nullptr) return Vec3D(0.0, 0.0, 0.0);
    return geometry->surface.Normal(1.0 / 3.0, 1.0 / 3.0).Normalized();
}

List<int> SolidModel::GetFaceVertices(int faceId) const
{
    List<int> loop;
    const Face* face = faces.Lookup(std::abs(faceId));
    if (face == nullptr) return loop;
    for (const int s : face->edges) {
        const Edge* edge = edges.Lookup(std::abs(s));
        KEL_ASSERT(edge != nullptr);
        // Picks the vertex where this face enters the edge: first when it runs the edge forward,
        // second when it runs it backward. This restores the loop order given to AddFace.
        loop.Append(s > 0 ? edge->first : edge->second);
    }
    return loop;
}

// Gives the loop as seen from one region: stored order for regionA, reversed for regionB, so 1, 2,
// 3 becomes 3, 2, 1. A region not on the face gets an empty list.
List<int> SolidModel::GetFaceVertices(int regionId, int faceId) const
{
    const Face* face = faces.Lookup(std::abs(faceId));
    if (face == nullptr) return {};
    if (face->regionA == regionId) return GetFaceVertices(faceId);
    if (face->regionB != regionId) return {};
    const List<int> loop = GetFaceVertices(faceId);
    List<int> reversed(loop.Count());
    for (int i = loop.Count() - 1; i >= 0; --i) reversed.Append(loop[i]);
    return reversed;
}

int SolidModel::FindEdge(int vertexA, int vertexB) const
{
    const int* id = edgeIds.Lookup(KTools::UPair<int>{std::min(vertexA, vertexB), std::max(vertexA, vertexB)});
    // An id may be reserved by GetEdgeId with no Edge behind it, so both tables are asked.
    if (id == nullptr || !edges.Contains(*id)) return -1;
    return *id;
}

List<int> SolidModel::GetEdgeFaces(int edgeId) const
{
    List<int> result;
    const Edge* edge = edges.Lookup(std::abs(edgeId));
    if (edge == nullptr) return result;
    // The ids come back signed: negative for a face that runs the edge from second to first.
    // Callers need std::abs before using one as a key.
    for (const FaceRef* ref = edge->uses; ref != nullptr; ref = ref->next) result.Append(ref->face);
    return result;
}

List<int> SolidModel::GetEdgeFaces(int vertexA, int vertexB) const
{
    const int e = FindEdge(vertexA, vertexB);
    return e < 0 ? List<int>() : GetEdgeFaces(e);
}

List<int> SolidModel::GetVertexFaces(int vertexId) const
{
    const List<int>* list = vertexFaces.Lookup(vertexId);
    return list == nullptr ? List<int>() : *list;
}

int SolidModel::FindFace(const List<int>& vertexLoop) const
{
    if (vertexLoop.Count() == 0) return -1;
    const KTools::UPair<int> minimum = LoopMinimum(vertexLoop);
    return MatchLoop(vertexLoop, minimum.first, minimum.second);
}

const TrimmedFace* SolidModel::FindFaceGeometry(int faceId) const { return faceGeometry.Lookup(faceId); }
TrimmedFace* SolidModel::FindFaceGeometry(int faceId) { return faceGeometry.Lookup(faceId); }

List<int> SolidModel::GetFaceGeometryVertices(int faceId) const
{
    const TrimmedFace* geometry = FindFaceGeometry(std::abs(faceId));
    return geometry == nullptr ? List<int>() : geometry->vertexIds;
}

// The side is matched in its direction, so asking for to -> from on the same face gives nullptr.
// The result points into the stored geometry and is only good while that stays in place.
const BSpline3D* SolidModel::GetFaceSideCurve(int faceId, int from, int to) const
{
    const TrimmedFace* geometry = FindFaceGeometry(std::abs(faceId));
    if (geometry == nullptr) return nullptr;
    const int n = geometry->vertexIds.Count();
    for (int i = 0; i < n && i < geometry->paramCurves.Count(); ++i)
        if (geometry->vertexIds[i] == from && geometry->vertexIds[(i + 1) % n] == to)
            return &geometry->paramCurves[i];
    return nullptr;
}

const Vec3D& SolidModel::GetVertexPoint(int vertexId) const
{
    const Vertex* vertex = vertices.Lookup(vertexId);
    KEL_ASSERT(vertex != nullptr);
    return vertex->point;
}

int SolidModel::MaxGroupedFaceId() const
{
    int largest = 0;
    bool any = false;
    for (auto it = faceGroupOfFace.Begin(); it.Valid(); it.Next()) {
        // The flag lets the first key replace the initial 0 even if it is smaller; 0 is the answer
        // when no face is grouped.
        if (!any || it.Key() > largest) largest = it.Key();
        any = true;
    }
    return largest;
}

KTools::UPair<Vec3D> SolidModel::EvalFaceSideFrame(int faceId, int from, int to, double t) const
{
    const TrimmedFace* geometry = FindFaceGeometry(std::abs(faceId));
    if (geometry == nullptr) return {};
    return geometry->EdgeDirections(from, to, t);
}

List<int> SolidModel::GetTopoEdgeTwins(int topoEdgeId) const
{
    List<int> result;
    const TopoEdge* edge = topoEdges.Lookup(topoEdgeId);
    if (edge == nullptr) return result;
    for (const TopoEdgeTwin& twin : edge->twins) result.Append(twin.edge);
    return result;
}

List<int> SolidModel::GetTopoEdgeTwinsOnFace(int topoEdgeId, int topoFaceId) const
{
    List<int> result;
    const TopoEdge* edge = topoEdges.Lookup(topoEdgeId);
    const TopoFace* face = topoFaces.Lookup(topoFaceId);
    if (edge == nullptr || face == nullptr) return result;
    for (const TopoEdgeTwin& twin : edge->twins)
        for (const List<int>& loop : face->loops)
            for (const int e : loop)
                if (std::abs(e) == std::abs(twin.edge)) result.Append(twin.edge);
    return result;
}

}  // namespace Msh3D
