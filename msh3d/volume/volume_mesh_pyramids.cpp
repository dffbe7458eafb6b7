// The pyramid stage: every quadrilateral of the front is closed by a five-node pyramid, so that
// the tetrahedron stage meets triangles only. Quadrilaterals at concave edges share the apex at
// the centre of a virtual hexahedron; the others borrow a neighbouring triangle's vertex or get
// an apex of their own above the centroid.
#include <algorithm>
#include <cmath>

#include "msh3d/volume/volume_mesh.hpp"

namespace Msh3D {

namespace {

// These limits, in radians, are compared with the angle a face stores for each of its edges. The
// first admits an edge between two quadrilaterals to the shared-apex stage; the other two steer
// the choice of a neighbouring triangle's vertex.
constexpr double kConcaveAngle = 2.2689;   // about 130 degrees
constexpr double kRightAngle = 1.57;       // about 90 degrees
constexpr double kSharpAngle = 0.6981;     // about 40 degrees

// Corners of the six faces of the virtual hexahedron.
constexpr int kHexFaces[6][4] = {{0, 1, 2, 3}, {1, 0, 4, 5}, {1, 5, 6, 2},
                                 {0, 3, 7, 4}, {3, 2, 6, 7}, {5, 4, 7, 6}};
// Its twelve edges, as corner pairs.
constexpr int kHexEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// A zero-length vector yields a default-constructed one, so degenerate input causes no division by
// zero.
KTools::Vec3D Unit(const KTools::Vec3D& v)
{
    const double l = v.Length();
    return l > 0.0 ? v * (1.0 / l) : KTools::Vec3D();
}

template <class T>
bool Contains(const KTools::List<T>& list, const T& value)
{
    for (const T& x : list)
        if (x == value) return true;
    return false;
}

// Rebuilds the list without any entry equal to the value; the order of the others is kept, and an
// absent value changes nothing.
template <class T>
void RemoveValue(KTools::List<T>& list, const T& value)
{
    KTools::List<T> kept;
    for (const T& x : list)
        if (!(x == value)) kept.Append(x);
    list = kept;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Stage outline

void VolumeMesh::BuildPyramids()
{
    mode = 0;
    KTools::Dict<int, ConcaveQuadEdge> concave;
    // The shared-apex stage runs before the single-quadrilateral passes because it needs pairs of
    // quadrilaterals that are both still open. The groups are fixed before the first pyramid is
    // added, so FillQuadGroup looks its edges up again and copes with those that are gone.
    FindConcaveQuadEdges(concave);
    const KTools::List<QuadGroup> groups = GroupConcaveQuadEdges(concave);
    for (const QuadGroup& g : groups) FillQuadGroup(g);

    // Adding pyramids changes `faces`, so the passes walk a copied list of ids instead of a live
    // iterator. An id that has left the front since then is skipped by the null check after the
    // lookup.
    auto snapshot = [this] {
        KTools::List<int> ids;
        for (auto it = faces.Begin(); it.Valid(); it.Next()) ids.Append(it.Key());
        return ids;
    };
    // The first pass uses existing vertices only. Quadrilaterals it can't close wait until all the
    // others have had their turn, since new pyramids change what lies across their edges.
    for (const int id : snapshot()) {
        const Face* f = faces.Lookup(id);
        if (f == nullptr || !f->IsQuad()) continue;
        const Face copy = *f;
        CloseQuadWithNeighbour(copy);
    }
    for (const int id : snapshot()) {
        const Face* f = faces.Lookup(id);
        if (f == nullptr || !f->IsQuad()) continue;
        const Face face = *f;  // the record leaves `faces` when its pyramid is added
        // Tried again because pyramids added since the first pass may have put a triangle where a
        // quadrilateral was.
        if (CloseQuadWithNeighbour(face)) continue;

        const KTools::Vec3D apexPoint = PyramidApex(face.id);
        Vertex* apex = AddVertex(apexPoint);
        Vertex* v[5] = {face.v[0], face.v[1], face.v[2], face.v[3], apex};
        bool added = false;
        if (PyramidFits(nextElemId, &face, v, true, false)) {
            AddPyramid(v, nextElemId++);
            added = true;
        } else {
            // The full height has failed, so the apex drops along the normal to 1/2, 1/4, 1/8 and
            // 1/16 of its distance g from the centroid. With g = 0.8 the tries are at 0.4, 0.2,
            // 0.1 and 0.05.
            const double g = (apexPoint - face.centroid).Length();
            double factor = 1.0;
            for (int k = 0; k < 4 && !added; ++k) {
                factor *= 0.5;
                const KTools::Vec3D lowered = face.centroid + face.normal * (g * factor);
                // v[4] points to this same vertex, so moving it in place is enough for the next
                // fit test to see the lower apex.
                apex->position = lowered;
                // The tetrahedron stage searches the tree for apex candidates: it follows the vertex.
                if (vertexTree) {
                    vertexTree->Remove(apex->id);
                    vertexTree->Insert(lowered, apex->id);
                }
                // Only the fourth and lowest try sets the last argument.
                if (PyramidFits(nextElemId, &face, v, true, k == 3)) {
                    AddPyramid(v, nextElemId++);
                    added = true;
                }
            }
        }
        if (added) continue;
        // An apex that no pyramid uses must not be offered to the tetrahedron stage: it may lie
        // inside the pyramid the fallback builds.
        if (vertexTree && apex->edgeCount == 0) vertexTree->Remove(apex->id);
        // A quadrilateral without a pyramid would break the promise that the next stage meets
        // triangles only, so the whole build stops here.
        if (!CloseQuadFallback(face)) throw GeneratePyramidError();
    }
}

// ---------------------------------------------------------------------------------------------
// Concave edges and their groups

void VolumeMesh::FindConcaveQuadEdges(KTools::Dict<int, ConcaveQuadEdge>& concave) const
{
    for (auto it = edges.Begin(); it.Valid(); it.Next()) {
        const Edge& e = it.Value();
        // Exactly two face uses are required: a border edge or one shared by three or more faces
        // is passed over.
        if (e.faces == nullptr || e.faces->next == nullptr || e.faces->next->next != nullptr) continue;
        // Face and edge references carry a sign, so the ids are stripped to their absolute value
        // before each lookup or comparison.
        const int a = std::abs(e.faces->face);
        const int b = std::abs(e.faces->next->face);
        const Face* fa = faces.Lookup(a);
        const Face* fb = faces.Lookup(b);
        if (fa == nullptr || fb == nullptr || !fa->IsQuad() || !fb->IsQuad()) continue;
        for (int k = 0; k < 4; ++k) {
            if (std::abs(fa->edge[k]) != e.id) continue;
            // The angle is read from the first face, at the slot where it holds this edge. An
            // angle of 1.6 is recorded, one of 2.5 is not.
            if (fa->angle[k] < kConcaveAngle) concave.Insert(e.id, ConcaveQuadEdge{e.id, a, b, fa->angle[k]});
            break;
        }
    }
}

// Breadth-first search in which quadrilaterals are the nodes and concave edges the links, so each
// group is one connected patch. Both endpoints of a link are queued when the edge is taken, and
// every edge lands in exactly one group.
KTools::List<VolumeMesh::QuadGroup> VolumeMesh::GroupConcaveQuadEdges(
    const KTools::Dict<int, ConcaveQuadEdge>& concave) const
{
    KTools::List<QuadGroup> groups;
    KTools::Set<int> visited;
    // Shared by all groups: a face that was processed once has had all its concave edges visited,
    // so it has nothing to offer a later group.
    KTools::Set<int> queued;
    for (auto it = concave.Begin(); it.Valid(); it.Next()) {
        if (visited.Contains(it.Key())) continue;
        QuadGroup group;
        group.Append({it.Key(), it.Value().angle});
        visited.Insert(it.Key());
        KTools::List<int> queue;
        int head = 0;
        for (const int f : {it.Value().first, it.Value().second})
            if (queued.Insert(f)) queue.Append(f);
        while (head < queue.Count()) {
            const Face* f = faces.Lookup(queue[head++]);
            if (f == nullptr) continue;
            for (int k = 0; k < f->EdgeCount(); ++k) {
                const int e = std::abs(f->edge[k]);
                const ConcaveQuadEdge* c = concave.Lookup(e);
                if (c == nullptr || visited.Contains(e)) continue;
                group.Append({e, f->angle[k]});
                visited.Insert(e);
                for (const int g : {c->first, c->second})
                    if (queued.Insert(g)) queue.Append(g);
            }
        }
        groups.Append(group);
    }
    return groups;
}

// ---------------------------------------------------------------------------------------------
// Virtual hexahedra

int VolumeMesh::FindQuadCorner(int faceId, int a, int b, int c) const
{
    const Face* f = faces.Lookup(faceId);
    if (f == nullptr || !f->IsQuad()) return -1;
    // Counts how many corners are among the three given ids and remembers the one that isn't. For
    // corners 7, 9, 12, 15 and the ids 12, 7, 9 the count is 3 and the result is index 3.
    int found = 0;
    int missing = -1;
    for (int i = 0; i < 4; ++i) {
        const int id = f->v[i]->id;
        if (id == a || id == b || id == c)
            ++found;
        else
            missing = i;
    }
    // With a count of three, `missing` is the only unmatched corner. Fewer matches mean another
    // face, and four leave no corner to report.
    return found == 3 ? missing : -1;
}

// Tests that the four corners all belong to the given ids, whatever their order, and returns the
// slot of `a`. Callers here use only the sign of the result.
int VolumeMesh::FindQuadWithCorners(int faceId, int a, int b, int c, int d) const
{
    const Face* f = faces.Lookup(faceId);
    if (f == nullptr || !f->IsQuad()) return -1;
    int index = -1;
    for (int i = 0; i < 4; ++i) {
        const int id = f->v[i]->id;
        if (id != a && id != b && id != c && id != d) return -1;
        if (id == a) index = i;
    }
    return index;
}

// Lays the edge's two quadrilaterals out as faces 0 and 1 of a fresh frame, with the edge itself
// between corners 0 and 1. On failure the outputs stay untouched, so the caller may try another
// edge.
bool VolumeMesh::SeedHexFromEdge(int edgeId, HexFrame& hex, int* firstQuad, int* secondQuad) const
{
    const Edge* e = edges.Lookup(edgeId);
    if (e == nullptr || e->faces == nullptr || e->faces->next == nullptr || e->faces->next->next != nullptr)
        return false;
    const Face* f0 = faces.Lookup(std::abs(e->faces->face));
    const Face* f1 = faces.Lookup(std::abs(e->faces->next->face));
    if (f0 == nullptr || f1 == nullptr || !f0->IsQuad() || !f1->IsQuad()) return false;
    auto isEnd = [e](const Vertex* v) { return v == e->start || v == e->end; };
    // k and j are the slots at which the shared edge starts in each quadrilateral; a slot i stands
    // for the side from corner i to corner i + 1, wrapping at 4.
    int k = -1;
    for (int i = 0; i < 4 && k < 0; ++i)
        if (isEnd(f0->v[i]) && isEnd(f0->v[(i + 1) % 4])) k = i;
    int j = -1;
    for (int i = 0; i < 4 && j < 0; ++i)
        if (isEnd(f1->v[i]) && isEnd(f1->v[(i + 1) % 4])) j = i;
    if (k < 0 || j < 0) return false;
    hex = HexFrame();
    for (int c = 0; c < 4; ++c) hex.corner[c] = f0->v[(k + c) % 4];
    // The second face must run along the shared edge in the opposite direction. With faces (10,
    // 11, 12, 13) and (11, 10, 14, 15), k and j are 0, corners 0 to 3 become 10 to 13, corner 4 is
    // 14 next to 10, and corner 5 is 15 next to 11.
    hex.corner[4] = f1->v[(j + 2) % 4];
    hex.corner[5] = f1->v[(j + 3) % 4];
    for (int c = 0; c < 6; ++c) {
        hex.position[c] = hex.corner[c]->position;
        hex.known[c] = true;
    }
    hex.face[0] = f0->id;
    hex.face[1] = f1->id;
    hex.edgeSlot[0] = edgeId;
    *firstQuad = f0->id;
    *secondQuad = f1->id;
    return true;
}

// Needs corners 0 to 5 only, as SeedHexFromEdge leaves them, and closes at most the two seed
// quadrilaterals.
void VolumeMesh::FillQuadWedge(HexFrame& hex)
{
    const KTools::Vec3D* p = hex.position;
    // The two absent corners are completed as parallelograms. On a unit cube with p1 = (1,0,0), p2
    // = (1,1,0) and p5 = (1,0,1), c6 comes out as (1,1,1). They serve only to place the centre and
    // create no vertices.
    const KTools::Vec3D c6 = p[2] + p[5] - p[1];
    const KTools::Vec3D c7 = p[3] + p[4] - p[0];
    const KTools::Vec3D centre = (p[0] + p[1] + p[2] + p[3] + p[4] + p[5] + c6 + c7) * 0.125;
    Vertex* apex = AddVertex(centre);
    Vertex* first[5] = {hex.corner[0], hex.corner[1], hex.corner[2], hex.corner[3], apex};
    // The second pyramid is tried only once the first is in. A quadrilateral that gets none stays
    // in the front for the later passes.
    if (PyramidFits(nextElemId, nullptr, first, false, false)) {
        AddPyramid(first, nextElemId++);
        Vertex* second[5] = {hex.corner[1], hex.corner[0], hex.corner[4], hex.corner[5], apex};
        if (PyramidFits(nextElemId, nullptr, second, false, false)) AddPyramid(second, nextElemId++);
    }
    // An apex with no edges was used by neither pyramid, so it is withdrawn from the search tree.
    if (vertexTree && apex->edgeCount == 0) vertexTree->Remove(apex->id);
}

// Builds one hexahedron around the first usable edge, then calls itself with the edges that
// hexahedron didn't take up. The seed is always dropped from the remainder, so the recursion ends.
void VolumeMesh::FillQuadGroup(QuadGroup group)
{
    if (group.Count() == 0) return;
    HexFrame hex;
    int q0 = 0, q1 = 0;
    if (group.Count() == 1) {
        if (SeedHexFromEdge(group[0].first, hex, &q0, &q1)) FillQuadWedge(hex);
        return;
    }
    QuadGroup list = group;
    // Smallest angle first, so the sharpest edge becomes the seed. A pair keeps the order it came
    // in.
    if (list.Count() > 2) {
        for (int i = 0; i + 1 < list.Count(); ++i)
            for (int j = i; j < list.Count(); ++j)
                if (list[j].second < list[i].second) std::swap(list[i], list[j]);
    }
    // The distinct quadrilaterals along the group's edges are the candidates for the other four
    // faces of the hexahedron.
    KTools::List<int> faceSet;
    for (const auto& entry : list) {
        const Edge* e = edges.Lookup(entry.first);
        if (e == nullptr) continue;
        int n = 0;
        for (const FaceUse* u = e->faces; u != nullptr && n < 2; u = u->next, ++n)
            if (!Contains(faceSet, std::abs(u->face))) faceSet.Append(std::abs(u->face));
    }

    // Earlier pyramids may have closed a quadrilateral at an edge, which then can't seed a frame;
    // such edges are discarded from the front of the list.
    while (list.Count() > 0 && !SeedHexFromEdge(list[0].first, hex, &q0, &q1)) {
        QuadGroup rest;
        for (int i = 1; i < list.Count(); ++i) rest.Append(list[i]);
        list = rest;
    }
    if (list.Count() == 0) return;
    // The seed quadrilaterals already fill slots 0 and 1 and must not be matched a second time.
    RemoveValue(faceSet, q0);
    RemoveValue(faceSet, q1);
    // Dereferences the corner, so it may be called only for corners that are known; after seeding
    // these are 0 to 5.
    auto id = [&hex](int c) { return hex.corner[c]->id; };
    auto setCorner = [&hex, this](int c, int faceId, int index) {
        hex.corner[c] = faces.Lookup(faceId)->v[index];
        hex.position[c] = hex.corner[c]->position;
        hex.known[c] = true;
    };

    // First sweep: the faces through corners 1, 2, 5 and 0, 3, 4 give corners 6 and 7.
    for (const int f : faceSet) {
        int k = FindQuadCorner(f, id(1), id(2), id(5));
        if (k >= 0) {
            hex.face[2] = f;
            setCorner(6, f, k);
        }
        k = FindQuadCorner(f, id(0), id(3), id(4));
        if (k >= 0) {
            hex.face[3] = f;
            setCorner(7, f, k);
        }
    }
    const bool found2 = hex.face[2] >= 0;
    const bool found3 = hex.face[3] >= 0;
    // With all eight corners known, the last two faces must match on all four.
    if (found2 && found3) {
        RemoveValue(faceSet, hex.face[2]);
        RemoveValue(faceSet, hex.face[3]);
        for (const int f : faceSet) {
            if (FindQuadWithCorners(f, id(3), id(2), id(6), id(7)) >= 0) hex.face[4] = f;
            if (FindQuadWithCorners(f, id(5), id(4), id(7), id(6)) >= 0) hex.face[5] = f;
        }
    } else if (found3) {
        // Corner 7 is known but 6 is not: a quadrilateral through 2, 3, 7 or through 4, 5, 7
        // supplies it.
        RemoveValue(faceSet, hex.face[3]);
        for (const int f : faceSet) {
            int k = FindQuadCorner(f, id(2), id(3), id(7));
            if (k >= 0) {
                hex.face[4] = f;
                setCorner(6, f, k);
            }
            k = FindQuadCorner(f, id(4), id(5), id(7));
            if (k >= 0) {
                hex.face[5] = f;
                setCorner(6, f, k);
            }
        }
        // Corner 6 is estimated from its neighbours 2, 5, 7 and the corners 1, 3, 4 beyond them.
        // On a unit cube the sums are (2,2,2) and (1,1,1), giving (4 - 1) / 3 = 1 on each axis.
        // `known` stays false, as there is a position but no vertex.
        if (!hex.known[6]) {
            const KTools::Vec3D* p = hex.position;
            hex.position[6] = ((p[2] + p[5] + p[7]) * 2.0 - (p[1] + p[3] + p[4])) * (1.0 / 3.0);
        }
    } else if (found2) {
        // Mirror image of the previous case, with corner 7 sought through 2, 3, 6 or 4, 5, 6.
        RemoveValue(faceSet, hex.face[2]);
        for (const int f : faceSet) {
            int k = FindQuadCorner(f, id(2), id(3), id(6));
            if (k >= 0) {
                hex.face[4] = f;
                setCorner(7, f, k);
            }
            k = FindQuadCorner(f, id(4), id(5), id(6));
            if (k >= 0) {
                hex.face[5] = f;
                setCorner(7, f, k);
            }
        }
        if (!hex.known[7]) {
            const KTools::Vec3D* p = hex.position;
            hex.position[7] = ((p[3] + p[4] + p[6]) * 2.0 - (p[0] + p[2] + p[5])) * (1.0 / 3.0);
        }
    } else {
        // Two faces alone fix no further corner, so the seed is closed as a wedge and the other
        // edges start over.
        FillQuadWedge(hex);
        QuadGroup rest;
        for (int i = 1; i < list.Count(); ++i) rest.Append(list[i]);
        if (rest.Count() > 0) FillQuadGroup(rest);
        return;
    }

    // The edges at which two found faces meet.
    for (int s = 0; s < 12; ++s) {
        const int a = kHexEdges[s][0];
        const int b = kHexEdges[s][1];
        // An estimated corner has no vertex, so its id can't be read for the key below.
        if (!hex.known[a] || !hex.known[b]) continue;
        int faceCount = 0;
        for (int f = 0; f < 6; ++f) {
            if (hex.face[f] < 0) continue;
            bool hasA = false, hasB = false;
            for (const int c : kHexFaces[f]) {
                hasA = hasA || c == a;
                hasB = hasB || c == b;
            }
            if (hasA && hasB) ++faceCount;
        }
        // Only an edge with two found faces on it is dealt with by this hexahedron; one with a
        // single face may still join another.
        if (faceCount < 2) continue;
        // Keys hold the smaller vertex id first, so corners 9 and 4 are looked up as (4, 9).
        const int* e = edgeKeys.Lookup(EdgeKey{std::min(id(a), id(b)), std::max(id(a), id(b))});
        if (e != nullptr) hex.edgeSlot[s] = *e;
    }
    // Set outright, whatever the lookup gave, because the remainder must lose at least this edge
    // for the recursion to end.
    hex.edgeSlot[0] = list[0].first;  // the seed

    // The mean of all eight positions, estimated ones included.
    KTools::Vec3D centre;
    for (const KTools::Vec3D& p : hex.position) centre = centre + p;
    Vertex* apex = AddVertex(centre * 0.125);
    for (int f = 0; f < 6; ++f) {
        if (hex.face[f] < 0) continue;
        // A corner replaced by a later match could leave a slot whose face no longer has these
        // corners; a pyramid on corners that are not a front quadrilateral would corrupt the front.
        if (FindQuadWithCorners(hex.face[f], id(kHexFaces[f][0]), id(kHexFaces[f][1]), id(kHexFaces[f][2]),
                                id(kHexFaces[f][3])) < 0)
            continue;
        Vertex* v[5] = {hex.corner[kHexFaces[f][0]], hex.corner[kHexFaces[f][1]], hex.corner[kHexFaces[f][2]],
                        hex.corner[kHexFaces[f][3]], apex};
        // Each face is judged on its own; one that fails stays in the front for the
        // single-quadrilateral passes.
        if (PyramidFits(nextElemId, nullptr, v, false, false)) AddPyramid(v, nextElemId++);
    }
    if (vertexTree && apex->edgeCount == 0) vertexTree->Remove(apex->id);

    // Edges taken up by the hexahedron are dropped even if a pyramid beside them failed; the
    // others go round again.
    QuadGroup rest;
    for (const auto& entry : list) {
        bool slotted = false;
        for (const int s : hex.edgeSlot) slotted = slotted || s == entry.first;
        if (!slotted) rest.Append(entry);
    }
    if (rest.Count() > 0) FillQuadGroup(rest);
}

// ---------------------------------------------------------------------------------------------
// Single quadrilaterals

KTools::Vec3D VolumeMesh::PyramidApex(int faceId) const
{
    // The id must be in `faces`, as the lookup is dereferenced unchecked.
    const Face& f = *faces.Lookup(faceId);
    const double perimeter = (f.v[0]->position - f.v[3]->position).Length() +
                             (f.v[1]->position - f.v[0]->position).Length() +
                             (f.v[2]->position - f.v[1]->position).Length() +
                             (f.v[3]->position - f.v[2]->position).Length();
    // Half the mean side length: a square of side 2 has perimeter 8 and h0 = 1.
    const double h0 = perimeter * 0.25 * 0.5;
    const KTools::Vec3D candidate = f.centroid + f.normal * (h0 * pyramidQuality);
    const double t = octree ? octree->SizeAt(candidate) : h0;
    if (t >= h0) return candidate;
    // Where the octree asks for a smaller size t, the height shrinks smoothly instead of jumping
    // to t. With h0 = 1 and t = 0.5 it is 1 / 1.5, about 0.67; as t falls to 0 it approaches h0 /
    // 2, and the divisor stays above h0.
    return f.centroid + f.normal * (h0 * h0 / (2.0 * h0 - t));
}

// Adds no vertex: it either closes the quadrilateral with the apex of a triangle across a narrow
// edge or returns false with no pyramid added.
bool VolumeMesh::CloseQuadWithNeighbour(const Face& face)
{
    int e = face.minAngleEdge;
    // Valid slots are 0 to 3; a larger value leaves no edge to work from.
    if (e > 3) return false;
    const double theta = face.angle[e];
    if (!(theta < kRightAngle)) return false;
    auto triangleAcross = [this, &face](int k) {
        const Face* g = faces.Lookup(face.neighbour[k]);
        return face.neighbour[k] != 0 && g != nullptr && !g->IsQuad();
    };
    // When a second edge is sharp as well and both have usable triangles, the vertex lying lower
    // above the face wins: heights 0.9 and 0.4 select the second edge.
    if (theta < kSharpAngle) {
        int other = -1;
        for (int k = 3; k >= 0 && other < 0; --k)
            if (k != e && face.angle[k] < kSharpAngle) other = k;
        if (other >= 0 && triangleAcross(e)) {
            const Vertex* v = NeighbourApex(face, e);
            const Vertex* w = NeighbourApex(face, other);
            if (v != nullptr && w != nullptr && v != w && triangleAcross(other)) {
                const double hv = face.normal.Dot(v->position - face.centroid);
                const double hw = face.normal.Dot(w->position - face.centroid);
                if (hv > hw) e = other;
            }
        }
    } else {
        // For a moderate angle, the pyramid with its own apex is imagined first. phi is its
        // dihedral angle at this edge; only if it exceeds theta, so that its side would lean past
        // the neighbouring face, is the neighbour's vertex taken. With theta = 1.2, phi = 0.9
        // returns false and 1.3 goes on.
        const KTools::Vec3D p = PyramidApex(face.id);
        const KTools::Vec3D& v0 = face.v[e]->position;
        const KTools::Vec3D& v1 = face.v[(e + 1) % 4]->position;
        const KTools::Vec3D t = Unit((v1 - p).Cross(v0 - p));
        const KTools::Vec3D d = Unit(v0 - v1);
        const double phi = DihedralAngle(t, face.normal, d);
        if (!(phi > theta)) return false;
    }
    // Needed for both branches, as the second hasn't looked across the edge yet.
    if (!triangleAcross(e)) return false;
    Vertex* apex = NeighbourApex(face, e);
    if (apex == nullptr) return false;
    Vertex* v[5] = {face.v[0], face.v[1], face.v[2], face.v[3], apex};
    if (!PyramidFits(nextElemId, &face, v, false, false)) return false;
    // The element number advances only when a pyramid is added, so failed tries use up none.
    AddPyramid(v, nextElemId++);
    return true;
}

// Last resort: unlike CloseQuadWithNeighbour it sets no limit on the angle and tries every edge
// with a triangle across it until one apex fits.
bool VolumeMesh::CloseQuadFallback(const Face& face)
{
    int order[4] = {0, 1, 2, 3};
    // Narrowest edge first, ties in slot order: angles 1.2, 0.9, 1.2, 0.5 give the order 3, 1, 0,
    // 2.
    std::stable_sort(order, order + 4, [&face](int a, int b) { return face.angle[a] < face.angle[b]; });
    for (const int k : order) {
        const Face* g = faces.Lookup(face.neighbour[k]);
        // A neighbour id of 0 means there is no face across the edge, and a quadrilateral there
        // offers no single apex.
        if (face.neighbour[k] == 0 || g == nullptr || g->IsQuad()) continue;
        Vertex* apex = NeighbourApex(face, k);
        if (apex == nullptr) continue;
        Vertex* v[5] = {face.v[0], face.v[1], face.v[2], face.v[3], apex};
        if (PyramidFits(nextElemId, &face, v, false, false)) {
            AddPyramid(v, nextElemId++);
            return true;
        }
    }
    return false;
}

}  // namespace Msh3D
