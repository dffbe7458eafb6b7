// The topology core of the crack-surface mesh: adding and deleting faces, edge ids, copying.
#include "flaws/surface/crack_surface_mesh.hpp"

#include <algorithm>

using KTools::CubicBezSurf;
using KTools::List;
using KTools::UPair;
using KTools::UTriple;
using KTools::Vec3D;

namespace {

// Sorting the corners makes the key independent of winding and starting corner: 3, 1, 2 and 2, 1,
// 3 both give 1, 2, 3.
UTriple<int> SortedTriple(int a, int b, int c)
{
    int v[3] = {a, b, c};
    std::sort(v, v + 3);
    return UTriple<int>{v[0], v[1], v[2]};
}

}  // namespace

// Copies the tables entry by entry and shares only the borrowed model tree. The derived tables
// start empty and lengthScale stays 0, so the copy computes its own on first query.
CrackSurfaceMesh::CrackSurfaceMesh(const CrackSurfaceMesh& other) : modelTree(other.modelTree)
{
    for (auto it = other.vertices.Begin(); it.Valid(); it.Next()) vertices.Insert(it.Key(), it.Value());
    // An edge's use list head is an index into the source's pool and means nothing here, so each
    // list is rebuilt in this mesh's pool. Uses the source has unlinked are not carried over.
    for (auto it = other.edges.Begin(); it.Valid(); it.Next()) {
        const Edge& source = it.Value();
        Edge copy;
        copy.from = source.from;
        copy.to = source.to;
        copy.front = source.front;
        // Pushing the source's uses in list order leaves the copy's list reversed.
        for (int u = source.uses; u >= 0; u = other.usePool_[u].next) PushUse(copy, other.usePool_[u].face);
        edges.Insert(it.Key(), copy);
    }
    for (auto it = other.edgeIds.Begin(); it.Valid(); it.Next()) edgeIds.Insert(it.Key(), it.Value());
    for (auto it = other.faces.Begin(); it.Valid(); it.Next()) {
        Face copy;
        for (int i = 0; i < 3; ++i) copy.sides[i] = it.Value().sides[i];
        copy.patch = it.Value().patch;
        faces.Insert(it.Key(), copy);
    }
    for (auto it = other.faceIds.Begin(); it.Valid(); it.Next()) faceIds.Insert(it.Key(), it.Value());
    for (auto it = other.vertexFaces.Begin(); it.Valid(); it.Next()) vertexFaces.Insert(it.Key(), it.Value());
    // The id counters come along so that new ids in the copy cannot collide with copied ones.
    maxVertexId = other.maxVertexId;
    maxEdgeId = other.maxEdgeId;
    maxFaceId = other.maxFaceId;
    useTemplates = other.useTemplates;
    kind = other.kind;
    symmetric = other.symmetric;
    symmetrySet = other.symmetrySet;
    symmetryBySurfaceSet = other.symmetryBySurfaceSet;
    bimaterial = other.bimaterial;
    bimaterialValue = other.bimaterialValue;
    for (auto it = other.frontRadii.Begin(); it.Valid(); it.Next()) frontRadii.Insert(it.Key(), it.Value());
    anchorNodes = other.anchorNodes;
    anchorPoints = other.anchorPoints;
    templateParams = other.templateParams;
}

CrackSurfaceMesh::~CrackSurfaceMesh() = default;

// Links are pool indices rather than pointers, so they stay valid when the pool grows.
int CrackSurfaceMesh::NewUse(int face, int next)
{
    FaceUse use;
    use.face = face;
    use.next = next;
    usePool_.Append(use);
    return usePool_.Count() - 1;
}

// The old head becomes the new node's next, which puts the newest use first.
void CrackSurfaceMesh::PushUse(Edge& edge, int face) { edge.uses = NewUse(face, edge.uses); }

int CrackSurfaceMesh::UseCount(const Edge& edge) const
{
    int n = 0;
    for (int u = edge.uses; u >= 0; u = usePool_[u].next) ++n;
    return n;
}

// The key is ordered low to high, so both directions of a pair share one id. A new id gets no
// entry in edges; AddFace makes that.
int CrackSurfaceMesh::EdgeIdFor(int a, int b)
{
    const UPair<int> key{std::min(a, b), std::max(a, b)};
    if (const int* id = edgeIds.Lookup(key)) return *id;
    ++maxEdgeId;
    edgeIds.Insert(key, maxEdgeId);
    return maxEdgeId;
}

// Corner order sets the face's orientation. Corner positions are not stored here; the caller puts
// them in vertices.
int CrackSurfaceMesh::AddFace(int a, int b, int c, const CubicBezSurf& patch)
{
    const UTriple<int> key = SortedTriple(a, b, c);
    // The existing face keeps its own patch and orientation; the patch passed in is ignored.
    if (const int* existing = faceIds.Lookup(key)) return *existing;
    const int id = ++maxFaceId;
    faceIds.Insert(key, id);

    Face face;
    const int corners[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        const int start = corners[i];
        const int end = corners[(i + 1) % 3];
        const int e = EdgeIdFor(start, end);
        // The first face on an edge sets its direction. In an empty mesh, face 1, 2, 3 creates
        // edges 1, 2 and 3, the last running 3 to 1. Face 1, 3, 4 then runs that edge backwards,
        // so its sides are -3, 4, 5.
        if (const Edge* edge = edges.Lookup(e)) {
            face.sides[i] = edge->from == start ? e : -e;
        } else {
            Edge fresh;
            fresh.from = start;
            fresh.to = end;
            edges.Insert(e, fresh);
            face.sides[i] = e;
        }
    }
    face.patch = patch;
    // The sides are copied out because face is moved into the table on the next line.
    const int sides[3] = {face.sides[0], face.sides[1], face.sides[2]};
    faces.Insert(id, std::move(face));
    // Every side has an edge record by now, so the lookup cannot give null. The use carries the
    // same sign as the side.
    for (int s : sides) PushUse(*edges.Lookup(std::abs(s)), s > 0 ? id : -id);
    for (int v : corners) {
        if (List<int>* list = vertexFaces.Lookup(v)) list->Append(id);
        else vertexFaces.Insert(v, List<int>{id});
    }
    InvalidateCaches();
    return id;
}

// Corner i is where side i starts: the edge's from for a positive side, its to for a negative one.
// A side without an edge record gives -1.
void CrackSurfaceMesh::FaceVertices(const Face& face, int out[3]) const
{
    for (int i = 0; i < 3; ++i) {
        const int s = face.sides[i];
        const Edge* edge = edges.Lookup(std::abs(s));
        out[i] = edge == nullptr ? -1 : (s > 0 ? edge->from : edge->to);
    }
}

void CrackSurfaceMesh::DeleteFace(int faceId, bool removeLooseVertices)
{
    const Face* face = faces.Lookup(faceId);
    if (face == nullptr) return;
    int corners[3];
    // The corners are derived from the edge records, so they must be read before the loop below
    // removes any.
    FaceVertices(*face, corners);
    faceIds.Remove(SortedTriple(corners[0], corners[1], corners[2]));
    for (int v : corners) {
        List<int>* list = vertexFaces.Lookup(v);
        if (list == nullptr) continue;
        for (int i = 0; i < list->Count(); ++i) {
            if ((*list)[i] == faceId) {
                list->Remove(i);
                break;
            }
        }
        if (list->Count() == 0) {
            vertexFaces.Remove(v);
            if (removeLooseVertices) vertices.Remove(v);
        }
    }
    for (int s : face->sides) {
        const int e = std::abs(s);
        Edge* edge = edges.Lookup(e);
        if (edge == nullptr) continue;
        // link addresses either the edge's head or the next field of the previous use, so
        // unlinking the first use needs no special case. The pool must not grow while it is held.
        int* link = &edge->uses;
        while (*link >= 0) {
            FaceUse& use = usePool_[*link];
            if (std::abs(use.face) == faceId) {
                *link = use.next;
                break;
            }
            link = &use.next;
        }
        // The front mark goes with the record, but edgeIds keeps the pair's id for a later face on
        // the same vertices.
        if (edge->uses < 0) edges.Remove(e);
    }
    InvalidateCaches();
    // face points into this table and is read by the loops above, so the entry goes last.
    faces.Remove(faceId);
}

void CrackSurfaceMesh::InvalidateCaches()
{
    edgeCurves_.reset();
    facePatches_.reset();
    frontEdges_.reset();
    boundaryEdges_.reset();
    faceTree_.reset();
    // Zero marks the length scale as not computed.
    lengthScale = 0.0;
}
