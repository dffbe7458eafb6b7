// Face-by-face edits of the solid model, the walks over a region or over one side of a sheet,
// and the small bookkeeping between the large steps (flips, regions, groups, new models).
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/geometry/planar_polygon.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::List;
using KTools::UPair;

namespace {

// Smallest id of a loop (first) and the index of its first occurrence (second).
UPair<int> MinimumOf(const List<int>& loop)
{
    // The index -1 means that nothing has been taken yet and is what an empty loop returns. The
    // strict comparison keeps the first of equal ids: 7, 3, 9, 3 gives {3, 1}.
    UPair<int> best{0, -1};
    for (int i = 0; i < loop.Count(); ++i)
        if (best.second < 0 || loop[i] < best.first) best = {loop[i], i};
    return best;
}

// Takes out at most one occurrence, and does nothing when the value is absent. DeleteFace counts
// on this, as it calls once for each edge end.
void RemoveFirst(List<int>& list, int value)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i] != value) continue;
        list.Remove(i);
        return;
    }
}

}  // namespace

// Puts the value right behind position index. The last position, a position past the end and an
// empty list all come down to appending.
void InsertAfter(int value, List<int>& list, int index)
{
    if (index + 1 >= list.Count()) list.Append(value);
    else list.Insert(index + 1, value);
}

// A sign on a face id only names one of its sides, so either sign finds the face.
bool SolidModel::HasFace(int faceId) const { return faces.Contains(std::abs(faceId)); }

// The ids are returned as a list of their own, in the table's walking order, so a caller can go
// through them while changing the table.
List<int> SolidModel::GetTopoEdgeIds() const
{
    List<int> ids;
    for (auto it = topoEdges.Begin(); it.Valid(); it.Next()) ids.Append(it.Key());
    return ids;
}

List<int> SolidModel::GetTopoFaceIds() const
{
    List<int> ids;
    for (auto it = topoFaces.Begin(); it.Valid(); it.Next()) ids.Append(it.Key());
    return ids;
}

List<int> SolidModel::GetTopoVertexIds() const
{
    List<int> ids;
    for (auto it = topoVertices.Begin(); it.Valid(); it.Next()) ids.Append(it.Key());
    return ids;
}

// --- Face editing -----------------------------------------------------------------------------

void SolidModel::DeleteFace(int faceId)
{
    const int f = std::abs(faceId);
    Face* face = faces.Lookup(f);
    if (face == nullptr) return;
    // The index is keyed by the smallest vertex of the loop, so the key must be worked out while
    // the face and its edges are still whole.
    const UPair<int> minimum = MinimumOf(GetFaceVertices(f));
    if (List<UPair<int>>* entries = facesByMinVertex.Lookup(minimum.first)) {
        for (int i = 0; i < entries->Count(); ++i) {
            if ((*entries)[i].first != f) continue;
            entries->Remove(i);
            break;
        }
        // A key without entries is dropped, so that the presence of a key means some face has this
        // smallest vertex.
        if (entries->Count() == 0) facesByMinVertex.Remove(minimum.first);
    }
    const List<int> loop = face->edges;
    for (const int s : loop) {
        Edge* edge = edges.Lookup(std::abs(s));
        if (edge == nullptr) continue;
        // Neighbouring edges share an end, so each corner comes up twice: a triangle 1, 2, 3 gives
        // 1, 2, 2, 3, 3, 1. Up to two entries of the face are thus cleared at each vertex.
        for (const int v : {edge->first, edge->second})
            if (List<int>* list = vertexFaces.Lookup(v)) RemoveFirst(*list, f);
        RemoveFaceUse(*edge, s, f);
    }
    // Last, because the loop and the index key were read from this record. The group tables are
    // not touched here; ReplaceFaceInGroup passes a face's group on to its successors.
    faces.Remove(f);
    faceGeometry.Remove(f);
}

void SolidModel::RenameVertex(int oldId, int newId)
{
    // The record is copied out first, since the insertion goes into the same table that the
    // pointer looks into.
    if (const Vertex* known = vertices.Lookup(oldId)) {
        const Vertex copy = *known;
        vertices.Insert(newId, copy);
    }
    for (auto it = edges.Begin(); it.Valid(); it.Next()) {
        Edge& edge = it.Value();
        if (edge.first == oldId) edge.first = newId;
        if (edge.second == oldId) edge.second = newId;
    }
    // The keys are collected before any is changed, because removing and inserting entries would
    // disturb the walk over edgeIds.
    List<EdgeKey> keys;
    for (auto it = edgeIds.Begin(); it.Valid(); it.Next())
        if (it.Key().first == oldId || it.Key().second == oldId) keys.Append(EdgeKey{it.Key().first, it.Key().second});
    for (const EdgeKey& key : keys) {
        const UPair<int> oldKey{key.first, key.second};
        const int id = *edgeIds.Lookup(oldKey);
        const int a = key.first == oldId ? newId : key.first;
        const int b = key.second == oldId ? newId : key.second;
        edgeIds.Remove(oldKey);
        // Keys are ordered (smaller, larger) and a new id can reverse that order: renaming 2 to 9
        // turns {2, 5} into {5, 9}.
        edgeIds.Insert(UPair<int>{std::min(a, b), std::max(a, b)}, id);
    }
    // These faces had oldId as their smallest vertex, and both key and position may change. With 2
    // renamed to 9, the loop 2, 7, 5 moves from position 0 under key 2 to position 2 under key 5.
    // The edges must already be renamed, as the loop is read from them.
    if (const List<UPair<int>>* entries = facesByMinVertex.Lookup(oldId)) {
        const List<UPair<int>> moved = *entries;
        facesByMinVertex.Remove(oldId);
        for (const UPair<int>& entry : moved) {
            const UPair<int> minimum = MinimumOf(GetFaceVertices(entry.first));
            const UPair<int> fresh{entry.first, minimum.second};
            if (List<UPair<int>>* list = facesByMinVertex.Lookup(minimum.first)) list->Append(fresh);
            else facesByMinVertex.Insert(minimum.first, List<UPair<int>>{fresh});
        }
    }
    maxVertexId = std::max(maxVertexId, newId);
    if (const List<int>* list = vertexFaces.Lookup(oldId)) {
        const List<int> copy = *list;
        vertexFaces.Remove(oldId);
        vertexFaces.Insert(newId, copy);
    }
    // Trimmed faces keep their own lists of vertex ids. Searches by id, such as the one in
    // ReplaceVertexFromNeighbour, need them to agree with the edges.
    for (auto it = faceGeometry.Begin(); it.Valid(); it.Next()) {
        TrimmedFace& geometry = it.Value();
        for (int& v : geometry.vertexIds)
            if (v == oldId) v = newId;
        for (int& v : geometry.innerVertexIds)
            if (v == oldId) v = newId;
    }
}

void SolidModel::RemoveSpikeVertex(int faceId, int vertexId)
{
    // A spike runs from a base vertex to the tip and straight back. The method finds the side that
    // ends at the tip and the side that starts there, and cuts both out of the loop.
    const int f = std::abs(faceId);
    Face* face = faces.Lookup(f);
    if (face == nullptr) return;
    int endsAt = -1;
    int startsAt = -1;
    for (int i = 0; i < face->edges.Count(); ++i) {
        const int s = face->edges[i];
        const Edge* edge = edges.Lookup(std::abs(s));
        KEL_ASSERT(edge != nullptr);
        // A negative edge id means the loop runs the edge from its second end to its first.
        const int from = s > 0 ? edge->first : edge->second;
        const int to = s > 0 ? edge->second : edge->first;
        if (to == vertexId) endsAt = i;
        if (from == vertexId) startsAt = i;
    }
    // The vertex is not on the loop: the face and its index entry stay as they are.
    if (endsAt < 0 || startsAt < 0) return;
    // The old entry must go before the loop is cut, because its key is the smallest vertex of the
    // uncut loop, which may be the tip itself.
    const UPair<int> minimum = MinimumOf(GetFaceVertices(f));
    if (List<UPair<int>>* entries = facesByMinVertex.Lookup(minimum.first)) {
        for (int i = 0; i < entries->Count(); ++i) {
            if ((*entries)[i].first != f) continue;
            entries->Remove(i);
            break;
        }
    }
    // The uses are taken off while both positions are still valid and the signed ids can be read
    // from the loop.
    for (const int position : {endsAt, startsAt}) {
        const int s = face->edges[position];
        if (Edge* edge = edges.Lookup(std::abs(s))) RemoveFaceUse(*edge, s, f);
    }
    // The larger position goes first so that the smaller one stays valid. At the seam of a
    // five-sided loop these are 4 and then 0.
    face->edges.Remove(std::max(endsAt, startsAt));
    face->edges.Remove(std::min(endsAt, startsAt));
    // The face is filed again from its new loop: 4, 2, 4, 7, 8 without the tip 2 becomes 4, 7, 8,
    // so the entry moves from position 1 under key 2 to position 0 under key 4.
    const UPair<int> fresh = MinimumOf(GetFaceVertices(f));
    const UPair<int> entry{f, fresh.second};
    if (List<UPair<int>>* list = facesByMinVertex.Lookup(fresh.first)) list->Append(entry);
    else facesByMinVertex.Insert(fresh.first, List<UPair<int>>{entry});
}

void SolidModel::RemoveFaceSpikes()
{
    // DeleteFace removes entries from faceGeometry, which is being walked here, so these faces
    // wait until the walk is over.
    List<int> doomed;
    for (auto it = faceGeometry.Begin(); it.Valid(); it.Next()) {
        const int face = it.Key();
        TrimmedFace& geometry = it.Value();
        const List<int> v = geometry.vertexIds;
        const int n = v.Count();
        // The test below needs a parameter point for every boundary vertex.
        if (geometry.params.Count() < n) continue;
        for (int j = 0; j < n; ++j) {
            const int c = (j + 2) % n;
            // The same vertex two places on means the loop goes out to the tip between them and
            // comes back.
            if (v[c] != v[j]) continue;
            // Cutting the spike out of a loop of four would leave only two sides, which enclose
            // nothing, so the whole face goes.
            if (n == 4) {
                doomed.Append(face);
                break;
            }
            const int tipIndex = (j + 1) % n;
            List<KTools::Vec2D> polygon;
            // The loop without the tip and with the base only once. For n = 6 and j = 1 the tip is
            // at 2 and c is 3, so the points are 3, 4, 5 and 0.
            for (int k = 0; k < n - 2; ++k) polygon.Append(geometry.params[(c + k) % n]);
            // A tip inside the rest of the outline stays, and the search goes on with the next
            // vertex. Only a tip outside it is cut off.
            if (KTools::PointInPolygon2D(geometry.params[tipIndex], polygon.Count(), polygon.begin(), 1e-6)) continue;
            const int tip = v[tipIndex];
            const int base = v[j];
            // The trimmed face and the model's edge loop each hold the boundary, so the same spike
            // is cut from both, here and in RemoveSpikeVertex. The base point is then set anew.
            geometry.RemoveSpike(tipIndex);
            geometry.edgeCurves.Clear();
            RemoveSpikeVertex(face, tip);
            ReplaceVertexFromNeighbour(face, base);
            // At most one spike per face and call: v, n and j describe the loop as it was before
            // the cut.
            break;
        }
    }
    for (const int face : doomed) DeleteFace(face);
}

void SolidModel::ReplaceVertexFromNeighbour(int faceId, int vertexId)
{
    // Sets a vertex anew after a change to one face: the duplicate entries of that face are
    // dropped, and the point is then taken from the surface of the neighbour that bends away from
    // it most.
    const int f = std::abs(faceId);
    List<int>* list = vertexFaces.Lookup(vertexId);
    if (list == nullptr) return;
    bool seen = false;
    for (int i = 0; i < list->Count();) {
        if ((*list)[i] != f) {
            ++i;
        } else if (!seen) {
            seen = true;
            ++i;
        } else {
            // The index stays put, because the next entry has moved into this place.
            list->Remove(i);
        }
    }
    const List<int> around = *list;
    auto unitNormal = [this](int face) {
        // A face without geometry gets the zero normal. Its dot product is then 0, so it ranks
        // like a face at right angles.
        const TrimmedFace* geometry = faceGeometry.Lookup(face);
        return geometry != nullptr ? geometry->FirstVertexNormal().Normalized() : KTools::Vec3D(0.0, 0.0, 0.0);
    };
    const KTools::Vec3D nf = unitNormal(f);
    int winner = -1;
    // Above any dot product of unit normals, so the first neighbour is always taken. After that
    // only a smaller one wins: of 0.9 and -0.2, the second.
    double best = 10.0;
    for (const int g : around) {
        if (g == f) continue;
        const double d = unitNormal(g).Dot(nf);
        if (d < best) {
            best = d;
            winner = g;
        }
    }
    Vertex* vertex = vertices.Lookup(vertexId);
    // The fallback: the point stays where it is when there is no other face, or when the winner
    // has no parameter for this vertex.
    KTools::Vec3D p = vertex != nullptr ? vertex->point : KTools::Vec3D(0.0, 0.0, 0.0);
    if (const TrimmedFace* geometry = winner >= 0 ? faceGeometry.Lookup(winner) : nullptr) {
        for (int i = 0; i < geometry->vertexIds.Count() && i < geometry->params.Count(); ++i) {
            if (geometry->vertexIds[i] != vertexId) continue;
            p = geometry->surface.Evaluate(geometry->params[i].x, geometry->params[i].y);
            break;
        }
    }
    // All faces around the vertex, the winner and the changed face included, have their parameter
    // moved to the same point. Otherwise their boundaries would no longer meet there.
    for (const int g : around)
        if (TrimmedFace* geometry = faceGeometry.Lookup(g)) geometry->MoveVertexParam(vertexId, p);
    if (vertex != nullptr) vertex->point = p;
    else vertices.Insert(vertexId, Vertex{p, 0});
}

// --- Walks ------------------------------------------------------------------------------------

namespace {

// What the region walk reads of an edge: its ends and, when it has at most two, its uses
// (count -1: not read yet; 3: three or more).
struct EdgeSides {
    int first = 0;
    int second = 0;
    // The uses carry the sign of the edge's use list, negative for a face that runs the edge
    // backwards. 0 means no use.
    int useA = 0;
    int useB = 0;
    int count = -1;
};

// Where the region walk keeps a copy of a face's loop: `count` signed edge ids from `begin` in
// one shared array (begin -1: not read yet).
struct LoopSpan {
    int begin = -1;
    int count = 0;
};

// The entry for an id in a table by id, grown to hold it. Face, edge and vertex ids are never
// negative (a sign on a face or edge id names a side or a direction).
template <class T>
T& Slot(std::vector<T>& table, int id)
{
    KEL_ASSERT(id >= 0);
    const auto at = static_cast<std::size_t>(id);
    // Growing to at least twice the size keeps repeated growth cheap: a table of 10 asked for id
    // 10 becomes 20, asked for id 50 becomes 51. Growth moves the entries, so a returned reference
    // must not be kept across another call on the same table.
    if (at >= table.size()) table.resize(std::max(at + 1, 2 * table.size()));
    return table[at];
}

}  // namespace

// Walks from face to face across shared edges, staying on the side that bounds the region, and
// records each face reached with its side (0 for A, 1 for B) and each vertex met. Returns false
// only when a closed walk meets a free edge that is not excused by region -4.
bool SolidModel::CollectRegion(int regionId, Dict<int, int>& faceSide, Dict<int, int>& vertexSet, bool closed)
{
    const KTools::SmallSet<int, 3>* seeds = regionSeeds.Lookup(regionId);
    // A region without seeds counts as done, and the caller's tables are left untouched, not even
    // cleared.
    if (seeds == nullptr) return true;
    KEL_ASSERT(&faceSide != &vertexSet);
    const KTools::SmallSet<int, 3> seedList = *seeds;
    // The results in entry order, entered into faceSide and vertexSet when the walk ends however
    // it ends (done, open, or thrown out of): one bulk fill each builds exactly the tables that
    // entering them one by one would, at a fraction of the cost.
    std::vector<int> sideKeys;
    std::vector<int> sideValues;
    std::vector<int> vertexKeys;
    auto enterResults = [&] {
        // The bulk fill needs keys that are new and distinct. faceSeen and vertexSeen see to the
        // second, and clearing both tables for each seed to the first.
        faceSide.InsertAllNew(sideKeys.data(), sideValues.data(), static_cast<int>(sideKeys.size()));
        const std::vector<int> ones(vertexKeys.size(), 1);
        vertexSet.InsertAllNew(vertexKeys.data(), ones.data(), static_cast<int>(vertexKeys.size()));
    };
    // Dense side tables by id for the membership tests, edge records and face loops. Every
    // record is read once, in one visit of its table in the order its nodes lie in memory: a
    // hashed lookup per record is a chain of cache misses, and looking the records up one by one
    // as the walk meets them takes 2.7 times as long over a whole model of 500k faces. A small
    // region in a large model pays the visit of the whole model too.
    std::vector<char> faceSeen;
    std::vector<char> vertexSeen;
    // One more than the largest id, because ids index the table directly. The lower bound 0 covers
    // a model whose last id is negative.
    std::vector<EdgeSides> edgeSides(static_cast<std::size_t>(std::max(lastEdgeId, 0)) + 1);
    std::vector<LoopSpan> faceLoops(static_cast<std::size_t>(std::max(maxFaceId, 0)) + 1);
    std::vector<int> loopEdges;
    // Room for three sides per face, which is only an estimate: faces with longer loops make the
    // array grow.
    loopEdges.reserve(3 * static_cast<std::size_t>(faces.Count()));
    // The ends of an edge and, for an edge of at most two uses, those uses: the radial order of
    // two uses is fixed, so the walk answers their neighbours without the linked uses.
    edges.VisitInStorageOrder([&](int k, const Edge& edge) {
        EdgeSides& sides = Slot(edgeSides, k);
        const FaceRef* a = edge.uses;
        const FaceRef* b = a != nullptr ? a->next : nullptr;
        sides.first = edge.first;
        sides.second = edge.second;
        sides.useA = a != nullptr ? a->face : 0;
        sides.useB = b != nullptr ? b->face : 0;
        sides.count = b == nullptr ? (a == nullptr ? 0 : 1) : (b->next == nullptr ? 2 : 3);
    });
    faces.VisitInStorageOrder([&](int k, const Face& face) {
        LoopSpan& span = Slot(faceLoops, k);
        // An index rather than a pointer, since loopEdges may still move while it is being filled.
        span.begin = static_cast<int>(loopEdges.size());
        span.count = face.edges.Count();
        loopEdges.insert(loopEdges.end(), face.edges.begin(), face.edges.end());
    });
    auto edgeSidesOf = [&](int signedId) -> const EdgeSides& {
        const EdgeSides& sides = Slot(edgeSides, std::abs(signedId));
        KEL_ASSERT(sides.count >= 0);
        return sides;
    };
    // Neighbours of the use f of edge e as RadialNeighboursOf gives them (unset when f is not a
    // use of e).
    auto radialNeighbours = [&](int e, int f, int& before, int& after) {
        // The caller presets both neighbours to 0, so a use that is not found looks the same as a
        // free edge. With two uses each is the other's neighbour on both sides: for uses 7 and -9,
        // the use 7 gets -9 twice.
        const EdgeSides& sides = edgeSidesOf(e);
        if (sides.count == 2) {
            if (sides.useA == f) before = after = sides.useB;
            else if (sides.useB == f) before = after = sides.useA;
        } else if (sides.count == 1) {
            if (sides.useA == f) before = after = 0;
        } else {
            // With three or more uses the order around the edge decides which face comes next, so
            // the linked uses have to be asked.
            Edge* edge = edges.Lookup(std::abs(e));
            KEL_ASSERT(edge != nullptr);
            RadialNeighboursOf(*edge, f, e, before, after, false);
        }
    };
    // The loop of an existing face (span indices into loopEdges).
    auto loopOf = [&](int id) -> LoopSpan {
        const LoopSpan span = Slot(faceLoops, id);
        KEL_ASSERT(span.begin >= 0);
        return span;
    };
    // Marks a face reached; false when it was reached before.
    auto reach = [&](int face) {
        char& seen = Slot(faceSeen, face);
        if (seen != 0) return false;
        seen = 1;
        return true;
    };
    auto addVertex = [&](int v) {
        char& seen = Slot(vertexSeen, v);
        if (seen != 0) return;
        seen = 1;
        vertexKeys.push_back(v);
    };
    auto addVertices = [&](LoopSpan loop) {
        for (int i = 0; i < loop.count; ++i) {
            // Each corner comes up at two edges of the loop. addVertex drops the repeat and keeps
            // the order of first appearance.
            const EdgeSides& sides = edgeSidesOf(loopEdges[loop.begin + i]);
            addVertex(sides.first);
            addVertex(sides.second);
        }
    };
    struct Frame {
        int face;
        // Starts at -1 and is raised before each read, so the first side looked at is 0.
        int edgeIndex;
        // Whether the region lies on side A of this face. It decides which way round an edge the
        // walk turns.
        bool sideA;
        LoopSpan loop;
    };
    std::vector<Frame> stack;
    bool open = false;  // a free edge of a face not on region -4 met by a closed walk
    for (const int seed : seedList) {
        // Every seed starts from nothing, so after several seeds the tables hold the walk of the
        // last one.
        faceSide.Clear();
        vertexSet.Clear();
        sideKeys.clear();
        sideValues.clear();
        vertexKeys.clear();
        faceSeen.assign(static_cast<std::size_t>(std::max(maxFaceId, 0)) + 1, 0);
        vertexSeen.assign(vertexSeen.size(), 0);
        int s = seed;
        if (!faces.Contains(s)) {
            s = -1;
            // The seed face is gone, so the first face found with the region on either side takes
            // its place.
            for (auto it = faces.Begin(); it.Valid() && s < 0; it.Next())
                if (it.Value().regionA == regionId || it.Value().regionB == regionId) s = it.Key();
            // No face bounds the region. The caller's tables were cleared just above and stay
            // empty.
            if (s < 0) return true;
        }
        const Face* start = faces.Lookup(s);
        if (start->regionA != regionId && start->regionB != regionId) throw TopoFaceRegionError();
        // When the region lies on both sides of the start face, side A is taken.
        const bool startA = start->regionA == regionId;
        try {
            reach(s);
            sideKeys.push_back(s);
            sideValues.push_back(startA ? 0 : 1);
            const LoopSpan startLoop = loopOf(s);
            addVertices(startLoop);
            stack.assign(1, Frame{s, -1, startA, startLoop});
            while (!stack.empty()) {
                Frame& top = stack.back();
                if (++top.edgeIndex >= top.loop.count) {
                    stack.pop_back();
                    continue;
                }
                const int e = loopEdges[top.loop.begin + top.edgeIndex];
                const bool sideA = top.sideA;
                const int topFace = top.face;
                int previous = 0;
                int next = 0;
                // The use is looked up with the sign of the edge in this loop, since the use list
                // stores backward uses as negative face ids.
                radialNeighbours(e, e > 0 ? topFace : -topFace, previous, next);
                if (previous != 0 && next != 0) {
                    // Going round an edge from side A of a face that runs it forwards, the
                    // region's next face is the following use. Reversing either the edge or the
                    // side swaps the direction: e = 12 on A and e = -12 on B take next, e = -12 on
                    // A takes previous.
                    const int t = ((e > 0 && sideA) || (e < 0 && !sideA)) ? std::abs(next) : std::abs(previous);
                    if (!reach(t)) continue;
                    const LoopSpan loop = loopOf(t);
                    addVertices(loop);
                    // The last side on e; a face without one reads its last side, as a loop
                    // indexed from its end would.
                    int w = loop.count - 1;
                    for (int i = loop.count - 1; i >= 0; --i)
                        if (std::abs(loopEdges[loop.begin + i]) == std::abs(e)) {
                            w = i;
                            break;
                        }
                    // Neighbours that run the edge in opposite directions are wound alike and keep
                    // the side; the same direction turns it over. From side A across e = 12, a
                    // loop holding -12 stays on A and one holding 12 goes to B.
                    const bool flagA = loopEdges[loop.begin + w] == e ? !sideA : sideA;
                    sideKeys.push_back(t);
                    sideValues.push_back(flagA ? 0 : 1);
                    stack.push_back(Frame{t, -1, flagA, loop});  // `top` is not used past here
                } else if (closed) {
                    const Face* face = faces.Lookup(topFace);
                    // A free edge leaves the region open unless the face borders region -4.
                    // Without the closed flag such edges are simply where the walk stops.
                    if (face->regionA != -4 && face->regionB != -4) {
                        open = true;
                        break;
                    }
                }
            }
        } catch (...) {  // whatever ends the walk: the results entered, then passed on
            enterResults();
            throw;
        }
        if (open) {
            enterResults();
            return false;
        }
    }
    enterResults();
    return true;
}

// Walks over one side of a sheet and returns, for each face, which sides were reached: 1 for the
// positive side, 2 for the negative, 3 for both. Side 1 starts on the negative side of the face,
// and any other value on the positive one.
Dict<int, int> SolidModel::CollectFaceSides(int faceId, int side)
{
    const int s = side == 1 ? -std::abs(faceId) : std::abs(faceId);
    Dict<int, int> result;
    // Keyed by signed face id, so the two sides of a face are visited separately and each at most
    // once.
    Dict<int, int> visited;
    auto orInto = [&result](int face, int bits) {
        if (int* known = result.Lookup(face)) *known |= bits;
        else result.Insert(face, bits);
    };
    Face* start = faces.Lookup(std::abs(s));
    if (start == nullptr) return result;
    orInto(std::abs(s), s < 0 ? 2 : 1);
    visited.Insert(s, 1);
    List<SetFaceStackData> stack;
    stack.Append(SetFaceStackData{s, -1, start});
    while (stack.Count() != 0) {
        SetFaceStackData& top = stack[-1];
        if (++top.edgeIndex >= top.record->edges.Count()) {
            stack.Remove(stack.Count() - 1);
            continue;
        }
        const int e = top.record->edges[top.edgeIndex];
        // Taken out of the frame before the stack grows, because appending may move the frame that
        // top refers to.
        const int j = top.face;
        Face* record = top.record;
        int previous = 0;
        int next = 0;
        GetRadialNeighbours(e > 0 ? std::abs(j) : -std::abs(j), e, previous, next, true);
        if (previous != 0 && next != 0) {
            const bool sameSign = (e >= 0 && j > 0) || (e < 0 && j <= 0);
            // With face 5 and a neighbour 7 wound alike, a forward edge has next = -7 and the walk
            // goes to 7. A backward edge has previous = 7 and also goes to 7. Either way it stays
            // on the positive side.
            const int l = sameSign ? -next : previous;
            if (visited.Contains(l)) continue;
            visited.Insert(l, 1);
            Face* target = faces.Lookup(std::abs(l));
            KEL_ASSERT(target != nullptr);
            stack.Append(SetFaceStackData{l, -1, target});
            orInto(std::abs(l), l <= 0 ? 2 : 1);
        } else {
            // A free edge of a sheet: the walk goes round it onto the other side.
            *result.Lookup(std::abs(j)) = 3;
            // The same loop is walked again from the other side. A closed surface never comes
            // here, so its walk stays on the side it started on.
            if (!visited.Contains(-j)) {
                visited.Insert(-j, 1);
                stack.Append(SetFaceStackData{-j, -1, record});
            }
        }
    }
    return result;
}

// Goes once round an edge and pairs the faces that look at each other across a gap, that is,
// across a wedge where the facing sides have region -1. The pairs hold signed uses.
List<UPair<int>> SolidModel::PairOpenFacesAtEdge(int edgeId)
{
    List<UPair<int>> pairs;
    const Edge* edge = edges.Lookup(std::abs(edgeId));
    if (edge == nullptr) return pairs;
    auto hasRegion = [](const Face& face) { return face.regionA != -1 || face.regionB != -1; };
    int c = 0;
    int k = 0;
    for (const FaceRef* ref = edge->uses; ref != nullptr; ref = ref->next) {
        ++k;
        const Face* face = faces.Lookup(std::abs(ref->face));
        KEL_ASSERT(face != nullptr);
        // The side that looks onward to the next use: A for a forward use, B for a backward one.
        const int facing = ref->face > 0 ? face->regionA : face->regionB;
        if (c == 0 && hasRegion(*face) && facing == -1) c = ref->face;
    }
    if (c == 0) return pairs;
    int pending = c;
    int current = c;
    int d = edgeId;
    // As many steps as there are uses bring the walk back to its start, so a gap that ends at the
    // first face is seen too.
    for (int step = 0; step < k; ++step) {
        int before = 0;
        int e = 0;
        GetRadialNeighbours(current, d, before, e, false);
        // No further use follows, so the pairs found so far are the result.
        if (e == 0) break;
        const Face* face = faces.Lookup(std::abs(e));
        KEL_ASSERT(face != nullptr);
        if (hasRegion(*face)) {
            const int s = e > 0 ? face->regionA : face->regionB;
            const int o = e > 0 ? face->regionB : face->regionA;
            if (pending == 0) {
                pending = s == -1 ? e : 0;
            } else if (o == -1) {
                // Example with two uses: face 4 has regions -1 and 2, face 6 has 2 and -1. The
                // walk starts with 4 pending, meets 6 whose near side is -1, and enters {4, 6}.
                pairs.Append(UPair<int>{pending, e});
                pending = 0;
            } else {
                pending = s == -1 ? e : 0;
            }
        } else if (pending != 0) {
            // A face with no region on either side lies within the gap, so it takes over as the
            // face that waits for a partner.
            pending = e;
        }
        // The edge must be named in the direction in which the next use runs it, so its sign
        // follows the use.
        d = e < 0 ? -std::abs(edgeId) : std::abs(edgeId);
        current = e;
    }
    return pairs;
}

// --- Bookkeeping --------------------------------------------------------------------------------

std::unique_ptr<SolidModel> SolidModel::CloneSettings(bool withGroups) const
{
    auto model = std::make_unique<SolidModel>(0);
    model->reconOptions = reconOptions;
    model->reportOffset = reportOffset;
    if (withGroups) {
        model->vertexMarks = vertexMarks;
        // Goes through the setter rather than a plain assignment, so that the new model's
        // nextGroupId also lies above the groups it receives.
        model->SetFaceGroupOfFace(faceGroupOfFace);
        model->faceGroups = faceGroups;
    }
    return model;
}

void SolidModel::FlipFace(int faceId)
{
    const int f = std::abs(faceId);
    Face* face = faces.Lookup(f);
    if (face == nullptr) return;
    std::swap(face->regionA, face->regionB);
    // The loop is rewritten in place, so the old order has to be kept aside.
    const List<int> old = face->edges;
    const int n = old.Count();
    // For n = 3 the sides e0, e1, e2 become -e1, -e0, -e2, and the vertices v0, v1, v2 read v2,
    // v1, v0. The added n keeps the index from going negative at the last side.
    for (int i = 0; i < n; ++i) face->edges[i] = -old[(n - 2 - i + n) % n];
    for (const int s : face->edges) {
        Edge* edge = edges.Lookup(std::abs(s));
        KEL_ASSERT(edge != nullptr);
        for (FaceRef* ref = edge->uses; ref != nullptr; ref = ref->next)
            if (std::abs(ref->face) == f) ref->face = -ref->face;
    }
    // The vertex loop now reads backwards from the old last vertex: the smallest vertex moves
    // from position q to n - 1 - q. Without this the duplicate test and FindFace would compare
    // the flipped loop at the old position.
    const List<int> loop = GetFaceVertices(f);
    const UPair<int> minimum = MinimumOf(loop);
    // The vertices of the loop are the same, so the key stays and only the stored position
    // changes.
    if (List<UPair<int>>* entries = facesByMinVertex.Lookup(minimum.first)) {
        for (UPair<int>& entry : *entries) {
            if (entry.first != f) continue;
            entry.second = minimum.second;
            break;
        }
    }
}

void SolidModel::GetFaceSurface(int faceId, KTools::CubicBezSurf& out) const
{
    if (const TrimmedFace* geometry = faceGeometry.Lookup(faceId)) out = geometry->surface;
}

void SolidModel::SetFaceRegions(int faceId, int regionA, int regionB)
{
    // An unknown id throws here, whereas DeleteFace and FlipFace just return. The id is used as
    // given, so it must be positive.
    Face* face = faces.Lookup(faceId);
    if (face == nullptr) throw TopoFaceError();
    ReplaceGeometryRegion(faceId, face->regionA, regionA);
    ReplaceGeometryRegion(faceId, face->regionB, regionB);
    face->regionB = regionB;
    face->regionA = regionA;
}

void SolidModel::TurnFaceSides()
{
    // Only the region labels change places; loops and edge uses keep their direction. Faces,
    // trimmed faces and topology faces are turned together because each holds its own pair of
    // labels.
    for (auto it = faces.Begin(); it.Valid(); it.Next()) std::swap(it.Value().regionA, it.Value().regionB);
    for (auto it = faceGeometry.Begin(); it.Valid(); it.Next())
        std::swap(it.Value().frontRegion, it.Value().backRegion);
    for (auto it = topoFaces.Begin(); it.Valid(); it.Next()) std::swap(it.Value().regionA, it.Value().regionB);
}

void SolidModel::ReplaceGeometryRegion(int faceId, int oldRegion, int newRegion)
{
    TrimmedFace* geometry = faceGeometry.Lookup(faceId);
    KEL_ASSERT(geometry != nullptr);
    if (geometry->frontRegion == oldRegion) geometry->frontRegion = newRegion;
    if (geometry->backRegion == oldRegion) geometry->backRegion = newRegion;
}

void SolidModel::RegroupFaces(const List<int>& faceIds, const List<int>& cornerVertexIds)
{
    // A group that holds any of these faces is dropped whole, together with its corner list.
    for (const int f : faceIds)
        if (const int* group = faceGroupOfFace.Lookup(f)) faceGroups.Remove(*group);
    const int g = nextGroupId;
    faceGroups.Insert(g, FaceGroup{faceIds, cornerVertexIds});
    for (const int f : faceIds) faceGroupOfFace.Insert(f, g);
    nextGroupId = g + 1;
}

void SolidModel::SetFaceGroupOfFace(const Dict<int, int>& map)
{
    faceGroupOfFace = map;
    // Starting from -1 makes an empty map give nextGroupId 0. Groups 0, 0 and 4 give 5.
    int largest = -1;
    for (auto it = map.Begin(); it.Valid(); it.Next()) largest = std::max(largest, it.Value());
    nextGroupId = largest + 1;
}

void SetPresetGroups(TopoRecon& recon, const Dict<int, SolidModel::FaceGroup>& groups)
{
    for (auto it = groups.Begin(); it.Valid(); it.Next())
        recon.presetGroups.Insert(it.Key(), TopoRecon::PresetGroup{it.Value().faces, it.Value().corners});
}

// --- Shared side points -----------------------------------------------------------------------

Dict<UPair<int>, SolidModel::SidePoints>& ShareSidePoints(const SolidModel& /*model*/,
                                                          Dict<UPair<int>, SolidModel::SidePoints>& out,
                                                          const TrimmedFace& face,
                                                          const Dict<UPair<int>, SolidModel::SidePoints>& proposed,
                                                          Dict<UPair<int>, SolidModel::SidePoints>& shared)
{
    // Settles the points on each side of a triangulated face. A boundary side takes the points
    // that the first face on it entered in shared, so neighbouring faces get the same curve; an
    // inner side keeps its own.
    out.Clear();
    const List<int>& loop = face.vertexIds;
    const int n = loop.Count();
    auto swapped = [](const SolidModel::SidePoints& p) {
        SolidModel::SidePoints s;
        s.points[0] = p.points[1];
        s.points[1] = p.points[0];
        return s;
    };
    for (auto it = proposed.Begin(); it.Valid(); it.Next()) {
        const int c = std::min(it.Key().first, it.Key().second);
        const int d = std::max(it.Key().first, it.Key().second);
        const SolidModel::SidePoints& p = it.Value();
        const UPair<int> own{c, d};
        // Positions next to each other, or the first and the last, are a boundary side. With n =
        // 4, {1, 2} and {0, 3} are boundary sides and {0, 2} is a diagonal.
        if (d - c == 1 || d - c == n - 1) {
            // Positions mean something only within one loop, so the shared table is keyed by
            // vertex ids and its points run from the smaller id.
            const int lo = std::min(loop[c], loop[d]);
            const int hi = std::max(loop[c], loop[d]);
            const bool forward = loop[c] == lo;
            const UPair<int> key{lo, hi};
            if (const SolidModel::SidePoints* known = shared.Lookup(key)) {
                // Turned back into this loop's order: if the smaller position holds vertex 5 and
                // the larger one vertex 2, the stored points run from 2 to 5 and must be swapped.
                out.Insert(own, forward ? *known : swapped(*known));
                continue;
            }
            shared.Insert(key, forward ? p : swapped(p));
            out.Insert(own, p);
        } else {
            // A diagonal belongs to this face alone, so it stays out of the shared table.
            out.Insert(own, p);
        }
    }
    return out;
}

}  // namespace Msh3D
