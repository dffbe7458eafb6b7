// The volume mesher's records and front operations, its two priority queues, the sizing field
// and the pyramid bookkeeping.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "ktools/base/except.hpp"
#include "msh3d/volume/volume_mesh.hpp"

namespace Msh3D {

namespace {

constexpr int kFaceUseBlock = 2000;

// A zero-length vector comes back as the zero vector, not as NaN, so degenerate edges and faces
// yield zero dot products further on.
KTools::Vec3D Unit(const KTools::Vec3D& v)
{
    const double l = v.Length();
    return l > 0.0 ? v * (1.0 / l) : KTools::Vec3D();
}

// Whether b follows a in the cyclic order of the sorted key.
bool FollowsInKey(const VolumeMesh::TriKey& key, int a, int b)
{
    // For the key (2, 5, 9) the pairs (2, 5), (5, 9) and (9, 2) follow and (5, 2) does not, so one
    // edge of a triangle is enough to tell its winding from the opposite one.
    return (a == key.first && b == key.second) || (a == key.second && b == key.third) ||
           (a == key.third && b == key.first);
}

}  // namespace

void SortIdTriple(const int source[3], int target[3])
{
    target[0] = source[0];
    target[1] = source[1];
    target[2] = source[2];
    std::sort(target, target + 3);
}

VolumeMesh::VolumeMesh()
{
    // The front's face index is kept as faces come and go: a closed face's box only dies, and
    // the index rebalances once the changes since it last did reach the share below of its live
    // faces, so its upkeep grows with the front, not with the front's square as a rebalance every
    // few thousand changes did. Live bounds let queries skip the ground the front has left. The
    // meshes do not depend on when it rebalances (the faces near a new vertex are taken by id).
    faceBoxes.SetRebuildGrowsWithSize(true, kFaceIndexRebuildShare);
    faceBoxes.SetLiveBounds(true);
}

VolumeMesh::~VolumeMesh()
{
    // The queue holds pointers to Face records, so it is emptied while they still exist. The nodes
    // come from new[] blocks that only ClearFaceUsePool frees.
    faceQueue.Clear();
    ClearFaceUsePool();
}

// Both windings of a triangle share one key. Where the side matters, FollowsInKey recovers it from
// the order of two vertices.
VolumeMesh::TriKey VolumeMesh::KeyOf(int a, int b, int c)
{
    const int s[3] = {a, b, c};
    int t[3];
    SortIdTriple(s, t);
    return TriKey{t[0], t[1], t[2]};
}

VolumeMesh::TriKey VolumeMesh::KeyOfFace(const Face& face)
{
    // A quadrilateral is keyed by the lowest three of its four ids, so 7, 3, 9, 5 gives (3, 5, 7).
    // FindPyramidFaces builds its base key by the same rule, and the two must stay in step.
    if (face.IsQuad()) {
        const std::array<int, 3> k =
            LowestThreeIds(face.v[0]->id, face.v[1]->id, face.v[2]->id, face.v[3]->id);
        return TriKey{k[0], k[1], k[2]};
    }
    return KeyOf(face.v[0]->id, face.v[1]->id, face.v[2]->id);
}

std::array<int, 3> VolumeMesh::LowestThreeIds(int a, int b, int c, int d)
{
    int v[4] = {a, b, c, d};
    std::sort(v, v + 4);
    return {v[0], v[1], v[2]};
}

void VolumeMesh::SetNextVertexId(int id)
{
    // The floor is remembered so that Reset restarts numbering there. The running counter is only
    // raised, so ids already handed out are not given again.
    vertexIdFloor_ = id;
    if (nextVertexId < id) nextVertexId = id;
}

void VolumeMesh::Reset()
{
    // The queue goes before the faces it points to, and the node pool goes last, after the edges
    // whose radial lists run through it.
    faceQueue.Clear();
    pyramids.Clear();
    tetrahedra.Clear();
    faces.Clear();
    edges.Clear();
    vertices.Clear();
    faceKeys.Clear();
    edgeKeys.Clear();
    triangleSides.Clear();
    boundaryVertices.Clear();
    faceBoxes.Clear();
    vertexTree.reset();
    coincidentVertices.Clear();
    octree.reset();
    nextElemId = 1;
    nextFaceId = 1;
    nextEdgeId = 1;
    nextVertexId = vertexIdFloor_;
    backtrackCounts.Clear();
    ClearFaceUsePool();
}

// ---------------------------------------------------------------------------------------------
// Radial-list node pool

VolumeMesh::FaceUse* VolumeMesh::TakeFaceUse()
{
    // Nodes come from a free list. When it is empty a whole block is allocated and chained, and
    // the null link of the block's last node is what triggers the next allocation.
    if (freeFaceUses_ == nullptr) {
        FaceUse* block = new FaceUse[kFaceUseBlock];
        faceUseBlocks_.Append(block);
        for (int i = 0; i < kFaceUseBlock; ++i) block[i].next = i + 1 < kFaceUseBlock ? &block[i + 1] : nullptr;
        freeFaceUses_ = block;
    }
    FaceUse* use = freeFaceUses_;
    freeFaceUses_ = use->next;
    // The node still carries its free-list link. Left in place, it would splice the unused nodes
    // into an edge's radial list.
    use->next = nullptr;
    use->face = 0;
    return use;
}

void VolumeMesh::ReleaseFaceUse(FaceUse* use)
{
    // The node goes to the front of the free list for reuse. Its memory stays in its block until
    // ClearFaceUsePool, so the caller must have unlinked it from its edge first.
    use->next = freeFaceUses_;
    freeFaceUses_ = use;
}

void VolumeMesh::ClearFaceUsePool()
{
    for (FaceUse* block : faceUseBlocks_) delete[] block;
    faceUseBlocks_.Clear();
    freeFaceUses_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Records

VolumeMesh::Vertex* VolumeMesh::AddVertex(const KTools::Vec3D& position)
{
    // The vertex enters the search tree only if one exists at this point. Faces and edges keep the
    // returned pointer, so the record must stay where it is while they use it.
    const int id = nextVertexId++;
    vertices.Insert(id, Vertex{id, 0, position, KTools::Vec3D()});
    if (vertexTree) vertexTree->Insert(position, id);
    return vertices.Lookup(id);
}

VolumeMesh::Face& VolumeMesh::NewFaceRecord(int id)
{
    // One walk of the id's chain: the entry goes where Insert would put it, and a record the
    // id still held is replaced as Insert would replace it.
    Face& record = faces.FindOrInsert(id);
    // AddFace can reuse the id of a closed face, so the whole record is reset to keep old links,
    // angles and queue handle from surviving.
    record = Face();
    record.id = id;
    return record;
}

KTools::List<int> VolumeMesh::FaceVertexIds(int faceId) const
{
    KTools::List<int> ids;
    const Face* f = faces.Lookup(faceId);
    if (f == nullptr) return ids;
    for (int i = 0; i < f->EdgeCount(); ++i) ids.Append(f->v[i]->id);
    return ids;
}

KTools::List<int> VolumeMesh::EdgeFaceIds(const Edge& edge) const
{
    KTools::List<int> ids;
    // The ids keep their signs and their order around the edge: positive where the face runs the
    // edge from start to end, negative where it runs it backwards.
    for (const FaceUse* u = edge.faces; u != nullptr; u = u->next) ids.Append(u->face);
    return ids;
}

KTools::List<KTools::Vec3D> VolumeMesh::VertexPositions(const KTools::Dict<int, KTools::Vec3D>& table) const
{
    KTools::List<KTools::Vec3D> out;
    for (auto it = table.Begin(); it.Valid(); it.Next()) out.Append(it.Value());
    return out;
}

// Returns a signed id that tells the direction of travel. If (4, 9) creates edge 12, a later call
// with (9, 4) finds the same edge and returns -12. The vertices' edge counts rise only on
// creation, and UnlinkFaceFromEdge lowers them when the edge goes.
int VolumeMesh::EdgeFor(Vertex* a, Vertex* b)
{
    const EdgeKey key{std::min(a->id, b->id), std::max(a->id, b->id)};
    if (const int* id = edgeKeys.Lookup(key)) {
        const Edge* e = edges.Lookup(*id);
        return e->start == a ? *id : -*id;
    }
    const int id = nextEdgeId++;
    edges.Insert(id, Edge{id, a, b, nullptr});
    edgeKeys.Insert(key, id);
    ++a->edgeCount;
    ++b->edgeCount;
    return id;
}

// Turns the face normal by 2 radians about each edge and puts a plane through that edge with the
// turned normal. For n = (0, 0, 1) and e = (1, 0, 0) the result is about (0, -0.91, -0.42),
// pointing away from the triangle. A point x lies on the plane when normal . x + offset is 0.
void VolumeMesh::ComputeEdgePlanes(Face& face) const
{
    const double c2 = std::cos(2.0);
    const double s2 = std::sin(2.0);
    const KTools::Vec3D& n = face.normal;
    for (int i = 0; i < 3; ++i) {
        const KTools::Vec3D& p = face.v[i]->position;
        const KTools::Vec3D e = Unit(face.v[(i + 1) % 3]->position - p);
        face.edgeUnit[i] = e;
        const KTools::Vec3D r = n * c2 + e.Cross(n) * s2 + e * ((1.0 - c2) * e.Dot(n));
        face.edgePlaneNormal[i] = r;
        face.edgePlaneOffset[i] = -r.Dot(p);
    }
}

// Must run before InsertFaceAtEdge, which orders and links faces by their normals. A degenerate
// face gets a zero normal. Only triangles get a plane offset, a target size and edge planes, and
// the target size is read only for meshed faces once the sizing field exists.
void VolumeMesh::FaceGeometry(Face& face, bool meshed) const
{
    const KTools::Vec3D& p0 = face.v[0]->position;
    const KTools::Vec3D& p1 = face.v[1]->position;
    const KTools::Vec3D& p2 = face.v[2]->position;
    const KTools::Vec3D n = (p1 - p0).Cross(p2 - p0);
    const double len = n.Length();
    face.normal = len > 0.0 ? n * (1.0 / len) : KTools::Vec3D();
    face.area = len / 2.0;
    if (!face.IsQuad()) {
        face.centroid = (p0 + p1 + p2) * (1.0 / 3.0);
        face.planeOffset = -face.normal.Dot(p0);
        if (meshed && octree) face.targetSize = octree->SizeAt(face.centroid);
        ComputeEdgePlanes(face);
    } else {
        const KTools::Vec3D& p3 = face.v[3]->position;
        // The diagonal from v[0] to v[2] splits the quadrilateral. len / 2 covered the first half
        // and this adds the second, while the normal stays that of the first half.
        face.area += (p0 - p3).Cross(p2 - p3).Length() / 2.0;
        face.centroid = (p0 + p1 + p2 + p3) * 0.25;
        // The index wraps at 3, so the third direction is the diagonal from v[2] back to v[0].
        // These are the edges of the first half, as NewTrianglesHitFace expects.
        for (int i = 0; i < 3; ++i) face.edgeUnit[i] = Unit(face.v[(i + 1) % 3]->position - face.v[i]->position);
    }
}

void VolumeMesh::FaceBox(const Face& face, KTools::RangeSearchTree::AABB* box) const
{
    KTools::Vec3D lo = face.v[0]->position;
    KTools::Vec3D hi = lo;
    for (int i = 1; i < face.EdgeCount(); ++i) {
        const KTools::Vec3D& p = face.v[i]->position;
        lo = KTools::Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = KTools::Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    // The box grows by a twentieth of its diagonal on each side, so a face lying flat in a
    // coordinate plane still has thickness. Corners (0, 0, 0), (3, 0, 0), (0, 4, 0) have diagonal
    // 5 and margin 0.25, giving z from -0.25 to 0.25.
    const double g = 0.05 * (hi - lo).Length();
    *box = {lo.x - g, lo.y - g, lo.z - g, hi.x + g, hi.y + g, hi.z + g, face.id};
}

// ---------------------------------------------------------------------------------------------
// Region faces and meshed faces

void VolumeMesh::AddBoundaryTriangle(int a, int b, int c)
{
    int ids[3] = {a, b, c};
    // The lowest id moves to the front by rotation, not by sorting, which keeps the winding: (7,
    // 2, 5) becomes (2, 5, 7).
    std::rotate(ids, std::min_element(ids, ids + 3), ids + 3);
    Vertex* v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = vertices.Lookup(ids[i]);
        KEL_ASSERT(v[i] != nullptr);
    }
    AddBoundaryFace(3, v);
}

void VolumeMesh::AddBoundaryQuad(int a, int b, int c, int d)
{
    int ids[4] = {a, b, c, d};
    std::rotate(ids, std::min_element(ids, ids + 4), ids + 4);
    Vertex* v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = vertices.Lookup(ids[i]);
        KEL_ASSERT(v[i] != nullptr);
    }
    AddBoundaryFace(4, v);
}

// Records a face of the region's boundary at level 0. Unlike AddFace it leaves faceQueue and
// faceBoxes alone; BuildFaceBoxTree indexes such faces in one batch.
void VolumeMesh::AddBoundaryFace(int count, Vertex* const* v)
{
    const int id = nextFaceId++;
    Face& face = NewFaceRecord(id);
    face.level = 0;
    for (int i = 0; i < count; ++i) {
        face.v[i] = v[i];
        face.edge[i] = EdgeFor(v[i], v[(i + 1) % count]);
    }
    for (int i = 0; i < count; ++i) {
        if (v[i]->id >= nextVertexId) nextVertexId = v[i]->id + 1;
        boundaryVertices.Insert(v[i]->id);
    }
    FaceGeometry(face, false);
    for (int i = 0; i < count; ++i) {
        Edge& e = *edges.Lookup(std::abs(face.edge[i]));
        InsertFaceAtEdge(e, face.edge[i] > 0 ? id : -id, face);
    }
    faceKeys.Insert(KeyOfFace(face), id);
}

// Opens a face of a new element. The vertices are stored as a, c, b, the reverse of the order
// given, so callers pass the winding opposite to the one the front is to hold.
int VolumeMesh::AddFace(Vertex* a, Vertex* b, Vertex* c, int level, int elementId)
{
    const TriKey key = KeyOf(a->id, b->id, c->id);
    // The key's entry, made now when it is missing (face ids are never 0), and given the id once
    // the face is linked: one walk of its chain where a look-up and an insert took two.
    int& known = faceKeys.FindOrInsert(key);
    // A closed face leaves its negated id under the key, so opening the same triangle again takes
    // the old id: -42 becomes 42.
    const int id = known != 0 ? std::abs(known) : nextFaceId++;
    Face& face = NewFaceRecord(id);
    face.level = level;
    face.v[0] = a;
    face.v[1] = c;
    face.v[2] = b;

    const bool s = FollowsInKey(key, a->id, c->id);
    const int sidesBefore = triangleSides.Count();
    KTools::Pair<int, int>& sides = triangleSides.FindOrInsert(key);
    // An unchanged count means the key was already there. In that case both sides are rewritten,
    // with -1 on the one that has no element yet.
    if (triangleSides.Count() == sidesBefore) {
        const bool second = (mode == 3) ? !s : s;
        (second ? sides.second : sides.first) = elementId;
    } else {
        sides = s ? KTools::Pair<int, int>{-1, elementId} : KTools::Pair<int, int>{elementId, -1};
    }
    for (int i = 0; i < 3; ++i) face.edge[i] = EdgeFor(face.v[i], face.v[(i + 1) % 3]);
    FaceGeometry(face, true);
    for (int i = 0; i < 3; ++i) {
        Edge& e = *edges.Lookup(std::abs(face.edge[i]));
        InsertFaceAtEdge(e, face.edge[i] > 0 ? id : -id, face);
    }
    known = id;
    // Queued once area and smallest angle are known, since FacePriorityQueue::Compare reads them.
    // The queue keeps the record's address, which is why CloseFace takes the face out of the queue
    // before erasing it.
    face.queueHandle = faceQueue.PushWithHandle(&face);
    KTools::RangeSearchTree::AABB box;
    FaceBox(face, &box);
    faceBoxes.Insert(box);
    return id;
}

// Takes a face off the front: unlinks it from its edges, joins the faces it leaves facing each
// other, then clears it from the queue, the box index and the tables. The id must be that of a
// recorded face.
void VolumeMesh::CloseFace(int faceId, int elementId)
{
    Face* fp = faces.Lookup(faceId);
    KEL_ASSERT(fp != nullptr);
    Face& f = *fp;
    for (int i = 0; i < f.EdgeCount(); ++i) {
        const int edgeId = std::abs(f.edge[i]);
        Edge* e = edges.Lookup(edgeId);
        KEL_ASSERT(e != nullptr);
        // This call erases the edge if the face was its last use, so e must not be used
        // afterwards. The edge is looked up again only where c names a face that remains on it.
        const int c = UnlinkFaceFromEdge(*e, faceId);
        const int d = f.neighbour[i];
        if (d != 0 && f.neighbourEdge[i] < 4) {
            Face* df = faces.Lookup(d);
            if (df == nullptr) continue;
            if (c < 0 || c == d) {
                const int k = f.neighbourEdge[i];
                // The neighbour has nobody to pair with on this edge now. An angle of 1000 is also
                // what the queue assumes for a face without a smallest angle, so this side no
                // longer gives it priority.
                df->neighbour[k] = 0;
                df->neighbourEdge[k] = 15;
                df->angle[k] = 1000.0;
            } else if (Face* cf = faces.Lookup(c)) {
                LinkFaces(*df, *cf, *edges.Lookup(edgeId));
            }
        }
    }
    if (f.queueHandle != nullptr) {
        faceQueue.Remove(f.queueHandle);
        f.queueHandle = nullptr;
    }
    faceBoxes.Remove(faceId);
    const TriKey key = KeyOfFace(f);
    // The entry stays with a negative id, marking the triangle as closed while letting AddFace
    // find its old number.
    if (int* k = faceKeys.Lookup(key)) *k = -std::abs(*k);
    if (KTools::Pair<int, int>* sides = triangleSides.Lookup(key)) {
        const bool s = FollowsInKey(key, f.v[0]->id, f.v[1]->id);
        const bool first = (mode == 3) ? !s : s;
        (first ? sides->first : sides->second) = elementId;
    }
    // Erased last, because f refers to this record and the steps above still read it.
    faces.Remove(faceId);
}

// ---------------------------------------------------------------------------------------------
// Radial lists and links

double VolumeMesh::DihedralAngle(const KTools::Vec3D& nF, const KTools::Vec3D& nG, const KTools::Vec3D& d)
{
    // Rounding can carry the dot product of two unit vectors just past 1, where acos gives NaN.
    const double x = std::clamp(nF.Dot(nG), -1.0, 1.0);
    const KTools::Vec3D c = nF.Cross(nG);
    // Coplanar faces with equal normals give pi and folded ones 0. For nF = (0, 0, 1) and nG = (1,
    // 0, 0) the cross product is (0, 1, 0): with d along it the angle is 3 pi / 2, with d against
    // it pi / 2.
    if (c.Length() != 0.0) return c.Dot(d) > 0.0 ? M_PI + std::acos(x) : M_PI - std::acos(x);
    return x > 0.0 ? M_PI : 0.0;
}

void VolumeMesh::LinkFaces(Face& f, Face& g, const Edge& edge)
{
    auto localIndex = [&](const Face& face) {
        for (int k = 0; k < 4; ++k)
            if (std::abs(face.edge[k]) == edge.id) return k;
        return -1;
    };
    const int i = localIndex(f);
    const int j = localIndex(g);
    if (i < 0 || j < 0 || &f == &g) return;
    KTools::Vec3D d = Unit(edge.end->position - edge.start->position);
    // d has to follow f's own direction of travel, or the angle would come out as its complement
    // to a full turn.
    if (f.edge[i] < 0) d = d * -1.0;
    const double angle = DihedralAngle(f.normal, g.normal, d);
    f.neighbour[i] = g.id;
    f.neighbourEdge[i] = static_cast<std::uint8_t>(j);
    f.angle[i] = angle;
    if (f.minAngleEdge == 15 || angle < f.angle[f.minAngleEdge]) f.minAngleEdge = static_cast<std::uint8_t>(i);
    g.neighbour[j] = f.id;
    g.neighbourEdge[j] = static_cast<std::uint8_t>(i);
    g.angle[j] = angle;
    if (g.minAngleEdge == 15 || angle < g.angle[g.minAngleEdge]) g.minAngleEdge = static_cast<std::uint8_t>(j);
}

// Keeps the edge's uses sorted by angle around it, starting from the head, and links the new face
// to the neighbour it bounds space with. The sign of a is the face's direction along the edge.
void VolumeMesh::InsertFaceAtEdge(Edge& edge, int a, Face& face)
{
    FaceUse* node = TakeFaceUse();
    node->face = a;
    if (edge.faces == nullptr) {
        edge.faces = node;
        return;
    }
    const KTools::Vec3D t = Unit(edge.end->position - edge.start->position);
    // Gives the direction from the edge into the face. With n = z and t = x a forward face extends
    // along y; a backward face needs the cross product the other way round.
    auto inPlane = [&](int k, const KTools::Vec3D& n) { return Unit(k > 0 ? n.Cross(t) : t.Cross(n)); };
    auto normalOf = [&](int k) -> KTools::Vec3D {
        if (std::abs(k) == face.id) return face.normal;
        const Face* g = faces.Lookup(std::abs(k));
        return g != nullptr ? g->normal : KTools::Vec3D();
    };
    FaceUse* head = edge.faces;
    const KTools::Vec3D w0 = inPlane(head->face, normalOf(head->face));
    const KTools::Vec3D r0 = Unit(t.Cross(w0));
    auto code = [&](int k) {
        const KTools::Vec3D w = inPlane(k, normalOf(k));
        // The code falls from 1 at the head's direction through 0 opposite it towards -1 on the
        // way back round, so a quarter turn gives about 0.71 and three quarters about -0.71.
        // Descending codes therefore mean increasing angle.
        return HalfAngleCode(KTools::Vec3D(1, 0, 0), KTools::Vec3D(w.Dot(w0), w.Dot(r0), 0));
    };

    if (head->next == nullptr) {
        // With two uses the backward one is put first. The pair is linked whatever the signs.
        if (a < 0) {
            node->next = head;
            edge.faces = node;
        } else {
            head->next = node;
        }
        if (Face* hf = faces.Lookup(std::abs(head->face))) LinkFaces(face, *hf, edge);
        return;
    }

    const double p = code(a);
    FaceUse* prev = head;
    double dPrev = 1.0;
    bool placed = false;
    for (FaceUse* g = head->next; g != nullptr; prev = g, g = g->next) {
        const double q = code(g->face);
        // The second use lies in the same direction as the head, so codes cannot order them and
        // the sign of the head decides where the new use fits between the two.
        if (dPrev == 1.0 && (q == 1.0 || q == -1.0)) {
            if (head->face <= 0) {
                // g, new, head, then the rest of the list without g.
                prev->next = g->next;
                g->next = node;
                node->next = head;
                edge.faces = g;
            } else {
                node->next = g;
                prev->next = node;
            }
            placed = true;
            break;
        }
        // With codes 1, 0.7, -0.7 in the list, a new code of 0 passes 0.7 and goes in before -0.7.
        // A use whose code is below all others falls through and is appended.
        if (q == 1.0 || (q < p && p < dPrev)) {
            node->next = g;
            prev->next = node;
            placed = true;
            break;
        }
        dPrev = q;
    }
    if (!placed) prev->next = node;

    FaceUse* last = edge.faces;
    while (last->next != nullptr) last = last->next;
    FaceUse* successor = node->next != nullptr ? node->next : edge.faces;
    FaceUse* predecessor = nullptr;
    if (node == edge.faces) {
        predecessor = last;
    } else {
        for (FaceUse* u = edge.faces; u != nullptr; u = u->next)
            if (u->next == node) predecessor = u;
    }
    // The list is cyclic, so the last use precedes the first. A forward face pairs with the use
    // after it and a backward one with the use before, and only if that use runs the other way.
    FaceUse* partner = a > 0 ? successor : predecessor;
    if (partner != nullptr && partner != node && ((a > 0) != (partner->face > 0))) {
        if (Face* pf = faces.Lookup(std::abs(partner->face))) LinkFaces(face, *pf, edge);
    }
}

int VolumeMesh::UnlinkFaceFromEdge(Edge& edge, int f)
{
    int n = 0;
    FaceUse* prev = nullptr;
    FaceUse* target = nullptr;
    FaceUse* targetPrev = nullptr;
    FaceUse* last = nullptr;
    for (FaceUse* u = edge.faces; u != nullptr; prev = u, u = u->next) {
        ++n;
        if (target == nullptr && std::abs(u->face) == f) {
            target = u;
            targetPrev = prev;
        }
        last = u;
    }
    if (target == nullptr) return -1;
    int result = -1;
    // With an odd count, removal leaves the target's former partner facing the use on the target's
    // other side, and that one is returned. In +3, +8, -5, removing 8 returns 3, and CloseFace
    // then links 3 with 5. Otherwise the result is -1.
    if (n % 2 == 1 && n >= 3) {
        if (target->face <= 0) {
            const FaceUse* next = target->next != nullptr ? target->next : edge.faces;
            result = std::abs(next->face);
        } else {
            const FaceUse* before = targetPrev != nullptr ? targetPrev : last;
            result = std::abs(before->face);
        }
    }
    if (targetPrev != nullptr)
        targetPrev->next = target->next;
    else
        edge.faces = target->next;
    ReleaseFaceUse(target);
    if (edge.faces == nullptr) {
        Vertex* ends[2] = {edge.start, edge.end};
        for (Vertex* v : ends) {
            // A vertex without edges leaves the search tree, but its record stays in vertices.
            if (--v->edgeCount == 0 && vertexTree) vertexTree->Remove(v->id);
        }
        // The key is built from the edge's ends, so it goes first; the reference edge is dead
        // after the line that follows.
        edgeKeys.Remove(EdgeKey{std::min(edge.start->id, edge.end->id), std::max(edge.start->id, edge.end->id)});
        edges.Remove(edge.id);
    }
    return result;
}

VolumeMesh::Vertex* VolumeMesh::NeighbourApex(const Face& face, int i) const
{
    const Face* g = faces.Lookup(face.neighbour[i]);
    if (face.neighbour[i] == 0 || g == nullptr || face.neighbourEdge[i] > 3) return nullptr;
    const int j = face.neighbourEdge[i];
    // Edge j joins corners j and j + 1, so the edge after it ends at the corner opposite. For j =
    // 2 that is edge 0, which ends at v[1]. The sign tells which end of the edge record is
    // reached.
    const int e = g->edge[(j + 1) % 3];
    const Edge* edge = edges.Lookup(std::abs(e));
    if (edge == nullptr) return nullptr;
    return e > 0 ? edge->end : edge->start;
}

KTools::Pair<KTools::Vec3D, double> VolumeMesh::IdealApex(const Face& face) const
{
    const double s = (face.level != 0 && octree) ? octree->SizeAt(face.centroid) : std::sqrt(face.area);
    const double q = tetQuality;
    const double g = octree ? octree->SizeAt(face.centroid + face.normal * (q * s)) : s;
    // With s = 1, a size of 1.5 ahead gives height 1.5, while 0.5 gives 1 / 1.5, about 0.67. The
    // second form meets the first at g = s and stays at or above s / 2 for sizes not below zero,
    // so a sharp drop in size does not flatten the element.
    const double h = g >= s ? g : s * s / (2.0 * s - g);
    return {face.centroid + face.normal * h, h};
}

// ---------------------------------------------------------------------------------------------
// Queues

int VolumeMesh::FacePriorityQueue::Compare(const Face* const& a, const Face* const& b)
{
    // Ranks by fewest attempts, then boundary level, then angles below 1.3 radians, sharpest
    // first. Levels decide only when they differ by more than one: 2 against 3 falls through to
    // angle, area and finally id, which separates otherwise equal faces.
    auto minAngle = [](const Face* f) { return f->minAngleEdge < 4 ? f->angle[f->minAngleEdge] : 1000.0; };
    if (a->attempts < b->attempts) return -1;
    if (a->attempts > b->attempts) return 1;
    if (a->level == 0 && b->level > 0) return -1;
    if (b->level == 0 && a->level > 0) return 1;
    const double ma = minAngle(a);
    const double mb = minAngle(b);
    if (ma < 1.3) {
        if (!(mb < 1.3)) return -1;
        if (ma < mb) return -1;
        if (ma > mb) return 1;
    } else if (mb < 1.3) {
        return 1;
    }
    if (a->level < b->level - 1) return -1;
    if (b->level < a->level - 1) return 1;
    if (ma < mb) return -1;
    if (ma > mb) return 1;
    if (a->area < b->area) return -1;
    if (a->area > b->area) return 1;
    return a->id < b->id ? -1 : 1;
}

VolumeMesh::VertexPriorityQueue::VertexPriorityQueue(const Face& face, const KTools::Dict<int, Vertex>& vertices,
                                                     int capacity)
    : KTools::Heap<int>(capacity),
      p0_(face.v[0]->position),
      p1_(face.v[1]->position),
      p2_(face.v[2]->position),
      n_(face.normal),
      vertices_(vertices)
{
}

// The three dihedral angles along the lines from v to the corners, less pi, give the solid angle
// of the triangle seen from v. Three right angles give 3 pi / 2 - pi = pi / 2. A point behind the
// face gets a negative value.
double VolumeMesh::VertexPriorityQueue::SolidAngle(const KTools::Vec3D& v) const
{
    const KTools::Vec3D p[3] = {p0_, p1_, p2_};
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        const KTools::Vec3D& c = p[i];
        const KTools::Vec3D& prev = p[(i + 2) % 3];
        const KTools::Vec3D& next = p[(i + 1) % 3];
        const KTools::Vec3D a = (prev - c).Cross(c - v);
        const KTools::Vec3D b = (c - v).Cross(next - c);
        const double la = a.Length() * b.Length();
        const double theta = std::acos(la > 0.0 ? std::clamp(a.Dot(b) / la, -1.0, 1.0) : 1.0);
        sum += (prev - c).Cross(next - c).Dot(n_) >= 0.0 ? M_PI + theta : M_PI - theta;
    }
    double omega = sum - M_PI;
    if (n_.Dot(p2_ - v) > 0.0) omega = -omega;
    return omega;
}

// Each angle is computed once per id, so vertices must not move while the queue is in use. An
// unknown id gets -10, below the -2 pi a point behind the face can approach, and so ranks last.
double VolumeMesh::VertexPriorityQueue::CachedAngle(int id)
{
    if (const double* w = cache_.Lookup(id)) return *w;
    const Vertex* v = vertices_.Lookup(id);
    const double w = v != nullptr ? SolidAngle(v->position) : -10.0;
    cache_.Insert(id, w);
    return w;
}

int VolumeMesh::VertexPriorityQueue::Compare(const int& a, const int& b)
{
    const double wa = CachedAngle(a);
    const double wb = CachedAngle(b);
    if (wa > wb) return -1;
    if (wa < wb) return 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Sizing field

void VolumeMesh::BuildSizeField()
{
    // Without vertices octree stays as it was. Code that reads sizes tests the pointer first.
    if (vertices.Count() == 0) return;
    KTools::Vec3D lo, hi;
    bool first = true;
    for (auto it = vertices.Begin(); it.Valid(); it.Next()) {
        const KTools::Vec3D& p = it.Value().position;
        if (first) {
            lo = hi = p;
            first = false;
        }
        lo = KTools::Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = KTools::Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    const double extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    octree = std::make_unique<AdvOctTree>((lo + hi) * 0.5, 1.01 * extent);

    // Cell key (level in the top 7 bits over a 57-bit code) -> size, in first-insertion order.
    std::vector<std::pair<std::uint64_t, double>> table;
    std::unordered_map<std::uint64_t, std::size_t> index;
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        const Face& f = it.Value();
        const double s = 2.6 * std::sqrt(f.area);
        const AdvOctTree::Cell* cell = octree->Insert(f.centroid, s);
        if (cell == nullptr) continue;
        const std::uint64_t key = (static_cast<std::uint64_t>(cell->level) << 57) | (cell->code & ((1ull << 57) - 1));
        const auto found = index.find(key);
        if (found == index.end()) {
            index.emplace(key, table.size());
            table.emplace_back(key, s);
        } else {
            // A later face in the same cell replaces the size but keeps the cell's place in the
            // table, so the order of the pass below depends only on first insertions.
            table[found->second].second = s;
        }
    }
    octree->UpdateMinCellSize();
    KTools::List<int> nodeIds;
    KTools::Set<int> seen;
    double largest = 0.0;
    for (const auto& [key, g] : table) {
        // Cells are found again by level and code instead of by kept pointers, since later
        // insertions can change the tree. One no longer found is skipped.
        AdvOctTree::Cell* cell = octree->FindCell(static_cast<int>(key >> 57), key & ((1ull << 57) - 1));
        if (cell == nullptr) continue;
        for (AdvOctTree::Node* node : cell->corner) {
            // A negative size means unset. A corner shared by several cells ends with the smallest
            // of their sizes.
            if (node->size < 0.0 || node->size > g) node->size = g;
            if (seen.Insert(node->id)) nodeIds.Append(node->id);
        }
        largest = std::max(largest, g);
    }
    // Corners that no face's cell touched are still negative here, so they take the largest size
    // before grading starts.
    octree->SetUnsetSizes(largest);
    octree->Grade(nodeIds, 3.0);
    octree->Finalize();
}

// ---------------------------------------------------------------------------------------------
// Pyramids

void VolumeMesh::FindPyramidFaces(Vertex* const* v, int entries[5], Vertex* descriptors[5][3])
{
    static constexpr int kSides[4][3] = {{1, 0, 4}, {2, 1, 4}, {3, 2, 4}, {0, 3, 4}};
    const std::array<int, 3> baseKey = LowestThreeIds(v[0]->id, v[1]->id, v[2]->id, v[3]->id);
    const int* base = faceKeys.Lookup(TriKey{baseKey[0], baseKey[1], baseKey[2]});
    entries[0] = base != nullptr ? *base : 0;
    for (int k = 0; k < 3; ++k) descriptors[0][k] = v[k];
    for (int i = 1; i <= 4; ++i) {
        for (int k = 0; k < 3; ++k) descriptors[i][k] = v[kSides[i - 1][k]];
        const int* id = faceKeys.Lookup(KeyOf(descriptors[i][0]->id, descriptors[i][1]->id, descriptors[i][2]->id));
        // A side counts as present only when its id is positive. One closed earlier reads as 0 and
        // will be opened anew.
        entries[i] = (id != nullptr && *id > 0) ? *id : 0;
        if (v[i]->id >= nextVertexId) nextVertexId = v[i]->id + 1;
    }
}

// Closes the faces the pyramid covers and opens those it lacks. The entries are read once
// beforehand, so a face closed here is not opened again. Returns false when elementId already had
// a pyramid, whose vertices are then replaced.
bool VolumeMesh::AddPyramid(Vertex* const* v, int elementId)
{
    int entries[5];
    Vertex* desc[5][3];
    FindPyramidFaces(v, entries, desc);
    for (int i = 0; i < 5; ++i)
        if (entries[i] != 0) CloseFace(entries[i], elementId);
    for (int i = 0; i < 5; ++i)
        if (entries[i] == 0) AddFace(desc[i][0], desc[i][1], desc[i][2], 0, elementId);
    const bool isNew = !pyramids.Contains(elementId);
    pyramids.Insert(elementId, {v[0]->id, v[1]->id, v[2]->id, v[3]->id, v[4]->id});
    CheckElementLimit();
    return isNew;
}

}  // namespace Msh3D
