// The grouping steps of the topology reconstruction: region and preset-group splits, the
// smooth-patch split, the planar-cluster pass, and the owner, corner and twin refinements of
// edge chains and edge ends.
#include <algorithm>
#include <deque>
#include <numeric>
#include <vector>

#include "msh3d/region/faces/topo_recon.hpp"

#include "ktools/io/platform.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

template <class V>
V& Entry(Dict<int, V>& table, int key)
{
    return table.FindOrInsert(key);
}

// Whether the loop runs the side a -> b (a followed by b) and whether a is in it at all.
struct SideDirection {
    bool found = false;
    bool forward = false;
};

SideDirection FindSide(const List<int>* loop, int a, int b)
{
    SideDirection d;
    if (loop == nullptr) return d;
    const int n = loop->Count();
    for (int i = 0; i < n; ++i) {
        if ((*loop)[i] != a) continue;
        d.found = true;
        d.forward = (*loop)[(i + 1) % n] == b;
        return d;
    }
    return d;
}

}  // namespace

// --- Region and preset-group splits -----------------------------------------------------------

void TopoRecon::SplitFaceGroupsByRegions()
{
    const auto oriented = [this](int face, int tag) {
        const UPair<int> r = *faceRegions.Lookup(face);
        return tag == 0 ? r : UPair<int>{r.second, r.first};
    };
    for (IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g)) {
        if (!g->HasMembers()) continue;
        IdSet& fresh = faceGroups.Append();
        const int f0 = g->First();
        const UPair<int> pair = oriented(f0, *g->members.Lookup(f0));
        const UPair<int> swapped{pair.second, pair.first};
        List<int> toggled;
        List<int> leaving;
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) {
            if (it.Key() == f0) continue;
            const UPair<int> own = oriented(it.Key(), it.Value());
            if (own == pair) continue;
            if (own == swapped) {
                toggled.Append(it.Key());
            } else {
                fresh.members.Insert(it.Key(), it.Value());
                leaving.Append(it.Key());
            }
        }
        for (const int f : toggled) {
            int& tag = *g->members.Lookup(f);
            tag = tag == 0 ? 1 : 0;
        }
        if (fresh.HasMembers()) {
            for (const int f : leaving) g->members.Remove(f);
        } else {
            faceGroups.Remove(fresh);
        }
    }
}

void TopoRecon::IsolatePresetGroups()
{
    Dict<int, int> moved;
    for (IdSet* g = faceGroups.Head(); g != nullptr;) {
        List<UPair<int>> members;
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) members.Append(UPair<int>{it.Key(), it.Value()});
        List<int> leaving;
        for (const UPair<int>& h : members) {
            if (moved.Contains(h.first)) continue;
            const int* u = presetGroupOfFace.Lookup(h.first);
            const PresetGroup* preset = u == nullptr ? nullptr : presetGroups.Lookup(*u);
            if (preset == nullptr) continue;
            IdSet& fresh = faceGroups.Append();
            fresh.flag = true;
            for (const int d : preset->faces) {
                const int* tag = g->members.Lookup(d);
                if (tag == nullptr) continue;
                fresh.members.Insert(d, *tag);
                moved.Insert(d, 0);
                leaving.Append(d);
            }
            for (const int c : preset->corners) Entry(vertexMarks, c) |= 1;
        }
        for (const int d : leaving) g->members.Remove(d);
        g = g->HasMembers() ? faceGroups.Next(*g) : faceGroups.Remove(*g);
    }
}

// --- Smooth-patch split -----------------------------------------------------------------------

namespace {

// How a two-face edge is crossed by the patch flood.
enum Crossing : char { kNotCrossed = 0, kLooseCross = 1, kStrictCross = 2 };

}  // namespace

// Every group is flooded from its first face across the edges its faces meet at smoothly enough;
// the faces not reached split off as a new group at the tail, which this walk meets again. The
// work of one group is laid out on dense arrays: its faces numbered in member order, its edges in
// the order first met, each edge's faces in member order. The crossing of a two-face edge depends
// on that pair of faces only, so it is kept for the groups split off later, which meet the same
// pairs again.
void TopoRecon::SplitSmoothPatches()
{
    Dict<int, int> presetInner;
    for (auto it = presetGroups.Begin(); it.Valid(); it.Next())
        for (const int f : it.Value().faces)
            if (const List<int>* loop = faceLoops.Lookup(f))
                for (const int v : *loop) presetInner.Insert(v, 0);
    for (auto it = presetGroups.Begin(); it.Valid(); it.Next())
        for (const int c : it.Value().corners) presetInner.Remove(c);

    const auto marked = [this](int v, int bit) {
        const int* marks = vertexMarks.Lookup(v);
        return marks != nullptr && (*marks & bit) != 0;
    };

    // By edge slot, for the whole walk, in one record so that an edge costs one memory fetch.
    struct EdgeState {
        int metIn = -1;  // the group pass that last met the edge
        int metAt = -1;  // its place in that pass's edge order
        int pair0 = 0;   // the face pair a crossing is kept for, the lower id first
        int pair1 = 0;
        char known = 0;  // a crossing is kept
        char crossing = kNotCrossed;
        char blocked = 0;
    };
    EdgeSlots slots = MakeEdgeSlots();
    std::vector<EdgeState> edgeState;
    const auto grow = [&](int size) {
        if (static_cast<std::size_t>(size) <= edgeState.size()) return;
        edgeState.resize(std::max(static_cast<std::size_t>(size), 2 * edgeState.size()));
    };
    grow(slots.Size());

    const std::size_t faceIdLimit = DenseFaceLimit();

    // By group pass, reused.
    std::vector<int> faceIds;       // local face -> face id, in member order
    std::vector<const List<int>*> loopOf;  // local face -> its loop, looked up when first needed
    std::vector<int> sideStart;     // local face -> first of its sides in `sides`
    std::vector<int> sides;         // the local edge of each side
    std::vector<int> edgeIds;       // local edge -> edge id, in the order first met
    std::vector<int> edgeSlot;      // local edge -> slot
    std::vector<int> faceCount;     // local edge -> distinct faces
    std::vector<int> lastFace;      // local edge -> last face counted
    std::vector<int> faceStart;     // local edge -> first of its faces in `edgeFaces`
    std::vector<int> edgeFaceList;  // local faces of each edge, in member order
    std::vector<char> crossing;     // local edge -> Crossing
    // What the flood reads of a local edge, gathered in one record before it runs.
    struct FloodEdge {
        int start;   // first of its faces in edgeFaceList
        int listed;  // faces listed, alive or not
        int alive;   // faces alive
        char crossing;
    };
    std::vector<FloodEdge> floodEdges;
    std::vector<int> dropMark;      // local edge -> last face that left its count
    std::vector<int> changedIn;     // local edge -> the pass that changed its count
    std::vector<int> changed;
    std::vector<int> metOrder;
    std::vector<char> inPatch;
    std::vector<char> inStrictPatch;
    std::vector<int> floodQueue;
    std::vector<int> newlyForced;
    int pass = 0;

    // A group split off is met again right after its parent when nothing stands between them in
    // the list. Its pass then goes on from the parent's arrays: the faces that stayed behind
    // leave the counts, only the edges they touched are judged again, and the walks keep to
    // the faces still alive. This needs face ids in the dense range (to find a member's local
    // face) and no four-face edge whose faces are partly partnered (blocking one such edge
    // depends on which face comes first in the member order).
    std::vector<char> alive;    // local face -> still in the group being split
    std::vector<int> localOf;   // by face id: local face in the current arrays
    std::vector<int> leaving;   // local faces that stayed behind in the last pass
    bool chainUsable = false;
    int chainRest = -1;         // id of the group that may go on from the arrays
    int strictAlive = 0;        // edges of alive faces crossed strictly

    // Faces reached from local face 0 across edges crossed at least `least`; `looseMet` tells
    // whether a reached face has a side crossed only loosely (when not, a strict flood would
    // reach the same faces).
    bool looseMet = false;
    const auto flood = [&](char least, std::vector<char>& reached, int start) {
        if (floodEdges.size() != edgeIds.size()) {
            floodEdges.resize(edgeIds.size());
            for (std::size_t t = 0; t < edgeIds.size(); ++t)
                floodEdges[t] = {faceStart[t], faceStart[t + 1] - faceStart[t], faceCount[t], crossing[t]};
        }
        reached.assign(faceIds.size(), 0);
        looseMet = false;
        // Breadth first, a face marked when queued: the faces reached do not depend on the order.
        std::vector<int>& queue = floodQueue;
        queue.assign(1, start);
        reached[static_cast<std::size_t>(start)] = 1;
        const auto reach = [&](int f) {
            char& mark = reached[static_cast<std::size_t>(f)];
            if (mark != 0) return;
            mark = 1;
            queue.push_back(f);
        };
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const int g = queue[head];
            const int gid = faceIds[static_cast<std::size_t>(g)];
            const int from = sideStart[static_cast<std::size_t>(g)];
            const int to = sideStart[static_cast<std::size_t>(g) + 1];
            for (int j = from; j < to; ++j) {
                const FloodEdge& edge = floodEdges[static_cast<std::size_t>(sides[static_cast<std::size_t>(j)])];
                looseMet = looseMet || edge.crossing == kLooseCross;
                if (edge.crossing < least) continue;
                const int* faces = &edgeFaceList[static_cast<std::size_t>(edge.start)];
                const int listed = edge.listed;
                const int n = edge.alive;
                if (n == 2) {
                    for (int i = 0; i < listed; ++i)
                        if (faces[i] != g && alive[static_cast<std::size_t>(faces[i])] != 0) reach(faces[i]);
                } else if (n == 4) {
                    // Across a four-face edge only to a face running the side the other way,
                    // never to the face's own partner.
                    const List<int>& loop = *faceLoops.Lookup(gid);
                    const int k = j - from;
                    const int v = loop[k];
                    const int u = loop[(k + 1) % loop.Count()];
                    const int* partner = facePartner.Lookup(gid);
                    for (int i = 0; i < listed; ++i) {
                        const int f = faces[i];
                        if (alive[static_cast<std::size_t>(f)] == 0) continue;
                        const int fid = faceIds[static_cast<std::size_t>(f)];
                        if (f == g || (partner != nullptr && fid == *partner)) continue;
                        const List<int>* other = faceLoops.Lookup(fid);
                        if (other == nullptr) continue;
                        const int m = other->Count();
                        bool reversed = false;
                        for (int q = 0; q < m && !reversed; ++q)
                            reversed = (*other)[q] == u && (*other)[(q + 1) % m] == v;
                        if (reversed) reach(f);
                    }
                }
            }
        }
        const int count = static_cast<int>(queue.size());
        return count;
    };

    const auto loopOfLocal = [&](int local) {
        const List<int>*& loop = loopOf[static_cast<std::size_t>(local)];
        if (loop == nullptr) loop = faceLoops.Lookup(faceIds[static_cast<std::size_t>(local)]);
        return loop;
    };
    // The crossing of a two-face edge with the local faces localA and localB, kept for the pair.
    const auto decideTwo = [&](std::size_t t, int localA, int localB) {
        EdgeState& state = edgeState[static_cast<std::size_t>(edgeSlot[t])];
        const int e = edgeIds[t];
        const int f0 = faceIds[static_cast<std::size_t>(localA)];
        const int f1 = faceIds[static_cast<std::size_t>(localB)];
        const int low = std::min(f0, f1);
        const int high = std::max(f0, f1);
        if (state.known != 0 && state.pair0 == low && state.pair1 == high)
            return static_cast<Crossing>(state.crossing);  // a crease it makes was recorded when first met
        const UPair<int> ends = *edgeVertices.Lookup(e);
        const int a = ends.first;
        const int b = ends.second;
        Crossing c = kNotCrossed;
        if (presetInner.Contains(a) || presetInner.Contains(b)) {
            c = kStrictCross;
        } else if ((marked(a, 2) && marked(b, 2)) || (marked(a, 4) && marked(b, 4))) {
            c = kNotCrossed;
        } else {
            Vec3D w[2];
            const int locals[2] = {localA, localB};
            const int faces[2] = {f0, f1};
            for (int k = 0; k < 2; ++k) {
                const SideDirection side = FindSide(loopOfLocal(locals[k]), a, b);
                if (!side.found) continue;
                w[k] = side.forward ? SideFrame(a, b, faces[k]).inward : SideFrame(b, a, faces[k]).inward;
            }
            const double d = w[0].Dot(w[1]);
            const bool bothFlagged = flaggedFaces.Contains(f0) && flaggedFaces.Contains(f1);
            const double strict = bothFlagged ? options.sharpCos : options.featureCos;
            const double loose = bothFlagged ? options.sharpCos : options.featureMarginCos;
            if (d < -strict) c = kStrictCross;
            else if (d < -loose) c = kLooseCross;
            else if (options.recordForcedEdges && !forcedEdges.Contains(e)) newlyForced.push_back(e);
        }
        state.known = 1;
        state.pair0 = low;
        state.pair1 = high;
        state.crossing = c;
        return c;
    };

    for (IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g)) {
        if (!g->HasMembers() || g->flag) continue;
        ++pass;
        floodEdges.clear();  // gathered again for this pass's counts and crossings
        const bool goOn = g->id == chainRest;
        chainRest = -1;
        int start = 0;
        bool anyStrict = false;
        newlyForced.clear();
        if (goOn) {
            // The faces that stayed behind leave the counts of their edges; those edges are
            // judged again as this group's pass would judge them. A count can only fall: an
            // edge left with four faces had five or more before and is blocked already.
            changed.clear();
            for (const int k : leaving)
                for (int j = sideStart[static_cast<std::size_t>(k)]; j < sideStart[static_cast<std::size_t>(k) + 1]; ++j) {
                    const auto t = static_cast<std::size_t>(sides[static_cast<std::size_t>(j)]);
                    if (dropMark[t] == k) continue;
                    dropMark[t] = k;
                    if (changedIn[t] != pass) {
                        changedIn[t] = pass;
                        changed.push_back(static_cast<int>(t));
                        if (crossing[t] == kStrictCross) --strictAlive;
                    }
                    --faceCount[t];
                }
            for (const int changedEdge : changed) {
                const auto t = static_cast<std::size_t>(changedEdge);
                EdgeState& state = edgeState[static_cast<std::size_t>(edgeSlot[t])];
                crossing[t] = kNotCrossed;
                if (faceCount[t] == 0) continue;
                if (faceCount[t] != 2) state.blocked = 1;
                if (state.blocked != 0) continue;
                int pair[2] = {-1, -1};
                for (int i = faceStart[t], k = 0; i < faceStart[t + 1]; ++i) {
                    const int f = edgeFaceList[static_cast<std::size_t>(i)];
                    if (alive[static_cast<std::size_t>(f)] != 0) pair[k++] = f;
                }
                crossing[t] = decideTwo(t, pair[0], pair[1]);
                if (crossing[t] == kStrictCross) ++strictAlive;
            }
            anyStrict = strictAlive > 0;
            if (newlyForced.size() >= 2) {
                // The order this group's own table of edges would take: met along its members.
                metOrder.clear();
                for (auto it = g->members.Begin(); it.Valid(); it.Next()) {
                    const auto k = static_cast<std::size_t>(localOf[static_cast<std::size_t>(it.Key())]);
                    for (int j = sideStart[k]; j < sideStart[k + 1]; ++j) {
                        const auto t = static_cast<std::size_t>(sides[static_cast<std::size_t>(j)]);
                        if (changedIn[t] == -pass) continue;
                        changedIn[t] = -pass;
                        metOrder.push_back(edgeIds[t]);
                    }
                }
                RecordForcedEdges(newlyForced, metOrder);
            } else {
                RecordForcedEdges(newlyForced, edgeIds);
            }
            start = localOf[static_cast<std::size_t>(g->First())];
        } else {
            // A full pass: the group laid out afresh.
            faceIds.clear();
            sideStart.clear();
            sides.clear();
            edgeIds.clear();
            edgeSlot.clear();
            faceCount.clear();
            lastFace.clear();
            Dict<UPair<int>, List<int>> classSides;
            const bool classes = vertexClasses.classOf.Count() != 0;
            faceIds.reserve(static_cast<std::size_t>(g->members.Count()));
            sideStart.reserve(static_cast<std::size_t>(g->members.Count()) + 1);
            for (auto it = g->members.Begin(); it.Valid(); it.Next()) {
                const int local = static_cast<int>(faceIds.size());
                faceIds.push_back(it.Key());
                sideStart.push_back(static_cast<int>(sides.size()));
                const SideSpan faceSide = FaceEdges(it.Key());
                const int sideCount = faceSide.Count();
                for (int i = 0; i < sideCount; ++i) {
                    const int e = faceSide[i];
                    const int slot = slots.Slot(e);
                    grow(slots.Size());
                    EdgeState& state = edgeState[static_cast<std::size_t>(slot)];
                    if (state.metIn != pass) {
                        state.metIn = pass;
                        state.metAt = static_cast<int>(edgeIds.size());
                        edgeIds.push_back(e);
                        edgeSlot.push_back(slot);
                        faceCount.push_back(0);
                        lastFace.push_back(-1);
                    }
                    const int t = state.metAt;
                    sides.push_back(t);
                    if (lastFace[static_cast<std::size_t>(t)] != local) {
                        lastFace[static_cast<std::size_t>(t)] = local;
                        ++faceCount[static_cast<std::size_t>(t)];
                    }
                }
                if (!classes) continue;
                const List<int>& loop = *faceLoops.Lookup(it.Key());
                const int n = loop.Count();
                for (int i = 0; i < n; ++i) {
                    const int* cp = vertexClasses.classOf.Lookup(loop[i]);
                    const int* cq = vertexClasses.classOf.Lookup(loop[(i + 1) % n]);
                    if (cp == nullptr || cq == nullptr) continue;
                    const UPair<int> key{std::min(*cp, *cq), std::max(*cp, *cq)};
                    if (List<int>* list = classSides.Lookup(key)) list->Append(faceSide[i]);
                    else classSides.Insert(key, List<int>{faceSide[i]});
                }
            }
            sideStart.push_back(static_cast<int>(sides.size()));

            // Each edge's faces, in member order.
            const std::size_t edgeCount = edgeIds.size();
            faceStart.resize(edgeCount + 1);
            faceStart[0] = 0;
            for (std::size_t t = 0; t < edgeCount; ++t) faceStart[t + 1] = faceStart[t] + faceCount[t];
            edgeFaceList.resize(static_cast<std::size_t>(faceStart[edgeCount]));
            std::vector<int>& filled = lastFace;  // local edge -> faces placed so far
            std::fill(filled.begin(), filled.end(), 0);
            for (std::size_t f = 0; f < faceIds.size(); ++f)
                for (int j = sideStart[f]; j < sideStart[f + 1]; ++j) {
                    const auto t = static_cast<std::size_t>(sides[static_cast<std::size_t>(j)]);
                    const int at = faceStart[t] + filled[t];
                    if (filled[t] != 0 && edgeFaceList[static_cast<std::size_t>(at) - 1] == static_cast<int>(f)) continue;
                    edgeFaceList[static_cast<std::size_t>(at)] = static_cast<int>(f);
                    ++filled[t];
                }
            const auto faceOf = [&](std::size_t t, int i) {
                return faceIds[static_cast<std::size_t>(edgeFaceList[static_cast<std::size_t>(faceStart[t] + i)])];
            };
            loopOf.assign(faceIds.size(), nullptr);

            chainUsable = true;
            for (std::size_t t = 0; t < edgeCount; ++t) {
                const int n = faceCount[t];
                if (n == 4) {
                    int partnered = 0;
                    for (int i = 0; i < 4; ++i) partnered += facePartner.Contains(faceOf(t, i)) ? 1 : 0;
                    if (partnered != 0 && partnered != 4) chainUsable = false;
                }
                if (n == 2 || (n == 4 && facePartner.Contains(faceOf(t, 0)))) continue;
                edgeState[static_cast<std::size_t>(edgeSlot[t])].blocked = 1;
            }
            for (auto it = classSides.Begin(); it.Valid(); it.Next())
                if (it.Value().Count() >= 5)
                    for (const int e : it.Value()) edgeState[static_cast<std::size_t>(slots.Slot(e))].blocked = 1;

            crossing.assign(edgeCount, kNotCrossed);
            for (std::size_t t = 0; t < edgeCount; ++t) {
                EdgeState& state = edgeState[static_cast<std::size_t>(edgeSlot[t])];
                if (state.blocked != 0) continue;
                if (faceCount[t] == 2) {
                    crossing[t] = decideTwo(t, edgeFaceList[static_cast<std::size_t>(faceStart[t])],
                                            edgeFaceList[static_cast<std::size_t>(faceStart[t]) + 1]);
                } else {
                    int paired = 0;
                    for (int i = 0; i < faceCount[t]; ++i) {
                        const int* partner = facePartner.Lookup(faceOf(t, i));
                        if (partner == nullptr) break;
                        for (int j = 0; j < faceCount[t]; ++j)
                            if (faceOf(t, j) == *partner) {
                                ++paired;
                                break;
                            }
                    }
                    if (paired == 4) crossing[t] = kStrictCross;
                }
            }
            RecordForcedEdges(newlyForced, edgeIds);
            strictAlive = 0;
            for (std::size_t t = 0; t < edgeCount; ++t) strictAlive += crossing[t] == kStrictCross ? 1 : 0;
            anyStrict = strictAlive > 0;
            alive.assign(faceIds.size(), 1);
            dropMark.assign(edgeCount, -1);
            changedIn.assign(edgeCount, 0);
            for (std::size_t k = 0; k < faceIds.size() && chainUsable; ++k) {
                const int f = faceIds[k];
                if (f < 0 || static_cast<std::size_t>(f) >= faceIdLimit) {
                    chainUsable = false;
                    break;
                }
                if (static_cast<std::size_t>(f) >= localOf.size())
                    localOf.resize(std::max(static_cast<std::size_t>(f) + 1, 2 * localOf.size()), -1);
                localOf[static_cast<std::size_t>(f)] = static_cast<int>(k);
            }
        }

        int reached = flood(kLooseCross, inPatch, start);
        if (anyStrict && looseMet) {
            const int strictReached = flood(kStrictCross, inStrictPatch, start);
            if (reached - strictReached > 10) {
                std::swap(inPatch, inStrictPatch);
                reached = strictReached;
            }
        }

        // The faces outside the patch move, in member order, to a new group at the tail.
        List<UPair<int>> moving;
        std::size_t local = 0;
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) {
            const std::size_t k = goOn ? static_cast<std::size_t>(localOf[static_cast<std::size_t>(it.Key())]) : local;
            ++local;
            if (inPatch[k] == 0) moving.Append(UPair<int>{it.Key(), it.Value()});
        }
        IdSet& rest = faceGroups.Append();
        MoveMembers(*g, rest, moving);
        if (rest.HasMembers()) {
            if (chainUsable) {
                chainRest = rest.id;
                leaving.clear();
                for (std::size_t k = 0; k < faceIds.size(); ++k)
                    if (alive[k] != 0 && inPatch[k] != 0) {
                        alive[k] = 0;
                        leaving.push_back(static_cast<int>(k));
                    }
            }
            continue;
        }
        faceGroups.Remove(rest);

        // One patch: a closed one (no side with a single face) is broken into single faces.
        if (g->members.Count() <= 1) continue;
        bool open = false;
        for (std::size_t t = 0; t < edgeIds.size() && !open; ++t) open = faceCount[t] == 1;
        if (open) continue;
        List<UPair<int>> members;
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) members.Append(UPair<int>{it.Key(), it.Value()});
        for (int j = 1; j < members.Count(); ++j) {
            IdSet& single = faceGroups.Append();
            single.members.Insert(members[j].first, members[j].second);
            g->members.Remove(members[j].first);
        }
    }
}

void TopoRecon::RecordForcedEdges(const std::vector<int>& edges, const std::vector<int>& metOrder)
{
    if (edges.size() == 1) forcedEdges.Insert(edges[0], 1);
    if (edges.size() <= 1) return;
    // Entered in the order a table of the group's edges (distinct), filled in the order they
    // were met, walks them.
    std::vector<int> fresh(edges);
    std::sort(fresh.begin(), fresh.end());
    fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
    std::vector<std::pair<int, int>> placed;  // (place in the fill, edge)
    for (std::size_t i = 0; i < metOrder.size(); ++i)
        if (std::binary_search(fresh.begin(), fresh.end(), metOrder[i]))
            placed.push_back({static_cast<int>(i), metOrder[i]});
    const std::vector<long long> rank = DictWalkRanks(metOrder, placed);
    std::vector<std::size_t> order(placed.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&rank](std::size_t x, std::size_t y) { return rank[x] < rank[y]; });
    for (const std::size_t k : order) forcedEdges.Insert(placed[k].second, 1);
}

std::vector<long long> DictWalkRanks(const std::vector<int>& keys, const std::vector<std::pair<int, int>>& placed)
{
    // The table itself, filled in that order (each key with its place) and walked.
    std::vector<int> places(keys.size());
    std::iota(places.begin(), places.end(), 0);
    Dict<int, int> table;
    table.InsertAllNew(keys.data(), places.data(), static_cast<int>(keys.size()));
    std::vector<long long> walkRank(keys.size());
    long long walked = 0;
    for (auto it = table.Begin(); it.Valid(); it.Next()) walkRank[static_cast<std::size_t>(it.Value())] = walked++;
    std::vector<long long> rank(placed.size());
    for (std::size_t k = 0; k < placed.size(); ++k) rank[k] = walkRank[static_cast<std::size_t>(placed[k].first)];
    return rank;
}

// --- Planar-cluster pass ----------------------------------------------------------------------

void TopoRecon::SplitPlanarClusters()
{
    CollectFaceNeighbours();
    const int lastGroup = faceGroups.tail;
    for (IdSet* g = faceGroups.Head(); g != nullptr;) {
        Dict<int, List<int>> sideFaces;
        Dict<int, bool> clustered;
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) {
            clustered.Insert(it.Key(), false);
            for (const int e : FaceEdges(it.Key())) Entry(sideFaces, e).AppendUnique(it.Key());
        }
        Dict<int, UPair<int>> links;
        for (auto it = sideFaces.Begin(); it.Valid(); it.Next()) {
            if (it.Value().Count() != 2) continue;
            const int f1 = it.Value()[0];
            const int f2 = it.Value()[1];
            const UPair<int> ends = *edgeVertices.Lookup(it.Key());
            bool link = false;
            const int* preset = presetGroupOfFace.Lookup(f1);
            const PresetGroup* group = preset == nullptr ? nullptr : presetGroups.Lookup(*preset);
            const List<int>* neighbours = faceNeighbours.Lookup(f1);
            if (group != nullptr && group->faces.Count() != 0) {
                link = std::find(group->faces.begin(), group->faces.end(), f2) != group->faces.end();
            }
            if (!link && neighbours != nullptr)
                link = std::find(neighbours->begin(), neighbours->end(), f2) != neighbours->end();
            if (!link) link = TouchesPresetGroup(ends.first) || TouchesPresetGroup(ends.second);
            if (!link) {
                Vec3D normal[2];
                for (int k = 0; k < 2; ++k) {
                    const int f = k == 0 ? f1 : f2;
                    const SideDirection side = FindSide(faceLoops.Lookup(f), ends.first, ends.second);
                    if (!side.found) continue;
                    normal[k] = side.forward ? FaceNormal(ends.first, ends.second, f)
                                             : FaceNormal(ends.second, ends.first, f);
                }
                link = normal[0].Dot(normal[1]) > options.planarCos;
            }
            if (link) links.Insert(it.Key(), UPair<int>{f1, f2});
        }

        Dict<int, Dict<int, int>> clusters;
        Dict<int, int> clusterOf;
        int nextCluster = 0;
        for (auto it = links.Begin(); it.Valid(); it.Next()) {
            const int f1 = it.Value().first;
            const int f2 = it.Value().second;
            const int* c1 = clusterOf.Lookup(f1);
            const int* c2 = clusterOf.Lookup(f2);
            if (c1 == nullptr && c2 == nullptr) {
                const int id = nextCluster++;
                Dict<int, int> members;
                members.Insert(f1, 0);
                members.Insert(f2, 0);
                clusters.Insert(id, std::move(members));
                clusterOf.Insert(f1, id);
                clusterOf.Insert(f2, id);
            } else if (c1 == nullptr || c2 == nullptr) {
                const int id = c1 != nullptr ? *c1 : *c2;
                const int joining = c1 != nullptr ? f2 : f1;
                clusters.Lookup(id)->Insert(joining, 0);
                clusterOf.Insert(joining, id);
            } else if (*c1 != *c2) {
                const int keep = *c1;
                const int drop = *c2;
                Dict<int, int>& target = *clusters.Lookup(keep);
                for (auto m = clusters.Lookup(drop)->Begin(); m.Valid(); m.Next()) {
                    target.Insert(m.Key(), 0);
                    clusterOf.Insert(m.Key(), keep);
                }
                clusters.Remove(drop);
            }
            *clustered.Lookup(f1) = true;
            *clustered.Lookup(f2) = true;
        }

        List<int> dissolving;
        for (auto it = clusters.Begin(); it.Valid(); it.Next()) {
            bool dissolve = it.Value().Count() < options.minPlanarFaces;
            for (auto m = it.Value().Begin(); m.Valid() && !dissolve; m.Next()) dissolve = facePartner.Contains(m.Key());
            if (dissolve) dissolving.Append(it.Key());
        }
        for (const int c : dissolving) {
            for (auto m = clusters.Lookup(c)->Begin(); m.Valid(); m.Next()) *clustered.Lookup(m.Key()) = false;
            clusters.Remove(c);
        }

        if (clusters.Count() != 0) {
            bool all = true;
            for (auto it = clustered.Begin(); it.Valid() && all; it.Next()) all = it.Value();
            bool first = true;
            List<List<int>> moving;
            for (auto it = clusters.Begin(); it.Valid(); it.Next()) {
                if (all && first) {
                    first = false;
                    continue;
                }
                List<int> faces;
                for (auto m = it.Value().Begin(); m.Valid(); m.Next()) faces.Append(m.Key());
                moving.Append(faces);
            }
            for (const List<int>& faces : moving) {
                IdSet& fresh = faceGroups.Append();
                for (const int f : faces) {
                    fresh.members.Insert(f, *g->members.Lookup(f));
                    g->members.Remove(f);
                }
            }
        }
        if (g->id == lastGroup) break;
        g = faceGroups.Next(*g);
    }
}

// --- Edge chain and edge end refinements ------------------------------------------------------

void TopoRecon::SplitByOwners(IdSetList& list)
{
    Dict<int, List<int>> owners;
    for (const IdSet* s = list.Head(); s != nullptr; s = list.Next(*s))
        for (auto it = s->members.Begin(); it.Valid(); it.Next()) Entry(owners, it.Key()).AppendUnique(s->id);
    const auto sameOwners = [&owners](int a, int b) {
        const List<int>& x = *owners.Lookup(a);
        const List<int>& y = *owners.Lookup(b);
        if (x.Count() != y.Count()) return false;
        for (int i = 0; i < x.Count(); ++i)
            if (x[i] != y[i]) return false;
        return true;
    };
    for (IdSet* s = list.Head(); s != nullptr; s = list.Next(*s)) {
        // A set at a time: a large cut model's chains take seconds to split.
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();
        if (!s->HasMembers()) continue;
        const int b = s->First();
        Dict<int, bool> visited;
        visited.Insert(b, true);
        for (auto it = s->members.Begin(); it.Valid(); it.Next()) visited.Insert(it.Key(), sameOwners(it.Key(), b));
        SplitOffUnvisited(list, *s, visited);
        if (!list.Tail()->HasMembers()) list.Remove(*list.Tail());
    }
}

void TopoRecon::SplitEdgeChainsByOwners() { SplitByOwners(edgeChains); }
void TopoRecon::SplitEdgeEndsByOwners() { SplitByOwners(edgeEnds); }

void TopoRecon::SplitEdgeChainsAtCorners()
{
    Dict<int, int> corners;
    for (auto it = presetGroups.Begin(); it.Valid(); it.Next())
        for (const int c : it.Value().corners) corners.Insert(c, 0);
    for (auto it = presetGroups.Begin(); it.Valid(); it.Next())
        for (const int f : it.Value().faces)
            if (const List<int>* loop = faceLoops.Lookup(f))
                for (const int d : *loop)
                    if (!corners.Contains(d)) vertexMarks.Remove(d);

    for (IdSet* k = edgeChains.Head(); k != nullptr; k = edgeChains.Next(*k)) {
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();
        if (!k->HasMembers()) continue;
        Dict<int, bool> visited;
        Dict<int, List<int>> vertexEdges;
        for (auto it = k->members.Begin(); it.Valid(); it.Next()) {
            visited.Insert(it.Key(), false);
            const UPair<int> ends = *edgeVertices.Lookup(it.Key());
            Entry(vertexEdges, ends.first).AppendUnique(it.Key());
            Entry(vertexEdges, ends.second).AppendUnique(it.Key());
        }
        const auto passThrough = [&](int h) {
            const List<int>& at = *vertexEdges.Lookup(h);
            if (at.Count() != 2 || vertexMarks.Contains(h)) return false;
            if (IsInsidePresetGroup(h)) return true;
            const UPair<int> eu = *edgeVertices.Lookup(at[0]);
            const UPair<int> ew = *edgeVertices.Lookup(at[1]);
            const int v = eu.first == h ? eu.second : eu.first;
            const int l = ew.first == h ? ew.second : ew.first;
            const Vec3D t1 = EdgeTangentAt(at[0], v);
            const Vec3D t2 = EdgeTangentAt(at[1], l);
            const bool bothMarked = vertexMarks.Contains(v) && vertexMarks.Contains(l);
            const double limit = (bothMarked ? 0.9 : 0.991) * options.featureCos;
            return -t1.Dot(t2) > limit;
        };
        std::deque<int> queue{k->First()};
        while (!queue.empty()) {
            const int g = queue.front();
            queue.pop_front();
            bool* seen = visited.Lookup(g);
            if (*seen) continue;
            *seen = true;
            const UPair<int> ends = *edgeVertices.Lookup(g);
            for (const int h : {ends.first, ends.second}) {
                if (!passThrough(h)) continue;
                for (const int other : *vertexEdges.Lookup(h))
                    if (other != g) queue.push_back(other);
            }
        }
        SplitOffUnvisited(edgeChains, *k, visited);
        if (!edgeChains.Tail()->HasMembers()) edgeChains.Remove(*edgeChains.Tail());
    }
}

bool TopoRecon::PropagateEndsToTwins()
{
    Dict<int, int> ends;
    for (const IdSet* s = edgeEnds.Head(); s != nullptr; s = edgeEnds.Next(*s))
        for (auto it = s->members.Begin(); it.Valid(); it.Next()) ends.Insert(it.Key(), 0);
    bool marked = false;
    for (auto it = ends.Begin(); it.Valid(); it.Next()) {
        const int b = it.Key();
        for (const int c : vertexClasses.GetClass(b)) {
            if (ends.Contains(c)) continue;
            const int* own = vertexMarks.Lookup(b);
            Entry(vertexMarks, c) |= own != nullptr ? *own : 2;
            marked = true;
        }
    }
    return marked;
}

}  // namespace Msh3D
