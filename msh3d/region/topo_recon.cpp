/*
 * Sorts mesh faces into groups, then derives from the group boundaries the chains of mesh edges
 * and the vertices where those chains end. The input calls fill tables of loops, regions and
 * vertex marks; Reconstruct cuts the groups up step by step, turns the faces of a group to one
 * orientation and calls BuildEdges for chains and ends. Groups, chains and ends share one
 * container, a linked list of id sets. The splits shown here append the part cut off at the tail,
 * so a walk in progress still reaches it. Mesh edges are numbered on first request, so the order
 * of calls settles their ids.
 */
#include "msh3d/region/topo_recon.hpp"

#include <algorithm>
#include <deque>
#include <vector>

namespace Msh3D {

using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

// Gives both directions of an edge one key: (7, 3) and (3, 7) both become (3, 7).
UPair<int> Ordered(int a, int b) { return UPair<int>{std::min(a, b), std::max(a, b)}; }

// Callers count, set bits or append straight on the result, so they rely on a new entry starting
// as zero or as an empty list.
template <class V>
V& Entry(Dict<int, V>& table, int key)
{
    return table.FindOrInsert(key);
}

}  // namespace

// --- Id sets ----------------------------------------------------------------------------------

TopoRecon::IdSet& TopoRecon::IdSetList::Append()
{
    // Ids are handed out upwards and not reused after a Remove; only Clear starts them again.
    const int id = nextId++;
    IdSet set;
    set.id = id;
    set.prev = tail;
    index.Insert(id, std::move(set));
    // Neighbours are linked by id, not by pointer. In an empty list the tail id finds no set, and
    // the new set becomes the head as well.
    if (IdSet* last = Get(tail)) last->next = id;
    else head = id;
    tail = id;
    return *Get(id);
}

// Numbering restarts at 1, so an id kept from before the call may afterwards name a different set.
void TopoRecon::IdSetList::Clear()
{
    index.Clear();
    head = -1;
    tail = -1;
    nextId = 1;
}

// Unlinks the set and returns the one after it, or null at the tail, so a loop can go on from the
// result. The caller's reference is dead afterwards.
TopoRecon::IdSet* TopoRecon::IdSetList::Remove(IdSet& set)
{
    // Both links are read first because the set itself is destroyed by the removal from the index
    // below.
    const int prev = set.prev;
    const int next = set.next;
    if (IdSet* p = Get(prev)) p->next = next;
    else head = next;
    if (IdSet* n = Get(next)) n->prev = prev;
    else tail = prev;
    index.Remove(set.id);
    return Get(next);
}

// --- Construction and input -------------------------------------------------------------------

TopoRecon::TopoRecon(double featureAngle, int firstEdgeId) : nextEdgeId(firstEdgeId)
{
    options.SetFeatureAngle(featureAngle);
}

// The face joins the tail group, which is created if the list is empty. Its cached edges are
// dropped because the loop they were made from may have been replaced.
void TopoRecon::AddFace(int face, const List<int>& loop, int region0, int region1)
{
    if (faceGroups.Empty()) faceGroups.Append();
    IdSet& last = *faceGroups.Tail();
    last.members.FindOrInsert(face);  // a new face gets side 0, a present one keeps its side
    faceLoops.Insert(face, loop);
    faceEdgeCache.Remove(face);
    faceRegions.Insert(face, UPair<int>{region0, region1});
    // Makes each positive region a valid index: region 5 grows the table to 6 entries. Zero and
    // negative regions do not grow it.
    for (const int region : {region0, region1})
        if (region > 0)
            while (regionTable.Count() <= region) regionTable.AppendDefault();
    for (const int v : loop) Entry(vertexFaces, v).Append(face);
}

// The marks are bits that add up: a vertex marked once with each flag holds 3. Bit 2 is the one
// BuildGroupBoundaries tests, and it must be set at both ends of an edge to put the edge into a
// chain.
void TopoRecon::MarkVertex(int vertex, bool flag) { Entry(vertexMarks, vertex) |= flag ? 2 : 1; }

// Bit 4 is tested apart from bit 2: an edge with bit 2 alone at one end and bit 4 alone at the
// other is not taken into a chain on account of its marks.
void TopoRecon::MarkVertexSpecial(int vertex) { Entry(vertexMarks, vertex) |= 4; }

// Returns one id for both directions of an edge. The first request numbers it, so a new call
// placed earlier in the process shifts the ids of edges met after it.
int TopoRecon::GetEdgeId(int vertexA, int vertexB)
{
    const UPair<int> key = Ordered(vertexA, vertexB);
    const int known = edgeIds.Count();
    int& id = edgeIds.FindOrInsert(key);  // a new key is entered as Insert(key, id) would enter it
    // An unchanged count means the key was already there and its id is valid; otherwise the entry
    // is new and still has to be numbered.
    if (edgeIds.Count() == known) return id;
    id = nextEdgeId++;
    edgeVertices.Insert(id, key);
    return id;
}

// Entry i is the edge from loop vertex i to the next one, wrapping at the end: loop (4, 9, 6)
// gives the edges 4-9, 9-6 and 6-4. Callers index this list in step with the loop. A face without
// a loop yields a shared empty list, and nothing is cached for it.
const List<int>& TopoRecon::FaceEdges(int face)
{
    if (const List<int>* known = faceEdgeCache.Lookup(face)) return *known;
    static const List<int> kNone;
    const List<int>* loop = faceLoops.Lookup(face);
    if (loop == nullptr) return kNone;
    const int n = loop->Count();
    List<int> result(n);
    for (int i = 0; i < n; ++i) result.Append(GetEdgeId((*loop)[i], (*loop)[(i + 1) % n]));
    List<int>& cached = faceEdgeCache.FindOrInsert(face);  // absent: placed as Insert would place it
    cached = std::move(result);
    return cached;
}

// --- Driver -----------------------------------------------------------------------------------

void TopoRecon::BuildEdges()
{
    BuildGroupBoundaries();
    SplitEdgeChainsByOwners();
    SplitChainsAtJunctions();
    // Neighbouring groups each list their common boundary. Duplicates are looked for after the
    // splits because the test looks at one member only and needs chains already cut into matching
    // pieces.
    RemoveDuplicateChains();
    SplitEdgeChainsAtCorners();
    // Must come last: it writes one end set per chain, and a later split of a chain would create
    // ends it has not seen.
    BuildEdgeEnds();
}

void TopoRecon::Reconstruct(bool recordForcedEdges)
{
    options.recordForcedEdges = recordForcedEdges;
    SplitFaceGroupsByRegions();
    IsolatePresetGroups();
    // Asks for the edges of all grouped faces, which fills the edge cache that the connectivity
    // check reads without adding to it.
    BuildEdgeFaces();
    SplitGroupsByConnectivity();
    RemoveDuplicateGroups();
    SplitSmoothPatches();
    if (options.planarGrouping) {
        SplitPlanarClusters();
        SplitSmoothPatches();
        SplitGroupsByConnectivity();
    }
    SplitGroupsByPartnering();
    // Taking faces out by partner can leave a group in separate pieces, so connectivity is
    // restored here.
    SplitGroupsByConnectivity();
    flippedFaces.Clear();
    // Has to precede the region table below, which reads the region pair of a group's first face
    // as that of the whole group.
    OrientGroupFaces();

    // One table per region, from group id to the side on which the region lies: 0 for the first
    // region of the pair, 1 for the second. Negative regions are left out, region 0 is kept.
    regionGroups = List<Dict<int, int>>();
    for (int i = 0; i < regionTable.Count(); ++i) regionGroups.AppendDefault();
    for (const IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g)) {
        if (!g->HasMembers()) continue;
        const UPair<int> regions = *faceRegions.Lookup(g->First());
        if (regions.first >= 0) SetRegionSide(regionGroups, regions.first, g->id, 0);
        if (regions.second >= 0) SetRegionSide(regionGroups, regions.second, g->id, 1);
    }

    BuildEdges();
    for (const IdSet* e = edgeEnds.Head(); e != nullptr; e = edgeEnds.Next(*e)) {
        // A closed chain has a single end vertex and so gives no pair. FindUnmatchedSides reads
        // these pairs, so they must be entered before it runs.
        if (e->members.Count() < 2) continue;
        auto it = e->members.Begin();
        const int a = it.Key();
        it.Next();
        edgeEndPairs.Insert(Ordered(a, it.Key()), 0);
    }
    FindUnmatchedSides();
    SplitEdgeEndsByOwners();
    RemoveDuplicateEdgeEnds();
    if (PropagateEndsToTwins()) {
        // The face groups stay as they are; only chains and ends are built again. Clearing
        // restarts the set ids at 1, so ids from the first round do not carry over.
        edgeChains.Clear();
        edgeEnds.Clear();
        BuildEdges();
        SplitEdgeEndsByOwners();
        RemoveDuplicateEdgeEnds();
    }
    BuildGroupPartners();
}

void TopoRecon::SetRegionSide(List<Dict<int, int>>& table, int region, int group, int side)
{
    while (table.Count() <= region) table.AppendDefault();
    table[region].Insert(group, side);
}

// The first face of a group sets the orientation. With its regions (1, 2), a face holding (2, 1)
// has its loop reversed, its side toggled and its pair overwritten. Only the first region is
// compared, so a group must already hold a single pair of regions, in either order.
void TopoRecon::OrientGroupFaces()
{
    for (IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g)) {
        if (!g->HasMembers()) continue;
        const UPair<int> regions = *faceRegions.Lookup(g->First());
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) {
            const int f = it.Key();
            UPair<int>* own = faceRegions.Lookup(f);
            if (own->first == regions.first) continue;
            List<int>& loop = *faceLoops.Lookup(f);
            const int n = loop.Count();
            // Swaps from both ends inwards: (4, 9, 6, 8) becomes (8, 6, 9, 4).
            for (int k = 0; k < n / 2; ++k) std::swap(loop[k], loop[n - 1 - k]);
            // The cached edges follow the old loop order and would no longer match the loop
            // position by position.
            faceEdgeCache.Remove(f);
            it.Value() = it.Value() == 0 ? 1 : 0;
            *own = regions;
            flippedFaces.Append(f);
        }
    }
}

// Lists, as (preset group, side index), the sides between consecutive corners that no pair of
// chain ends spans. Side j runs from corner j to the next, wrapping: with corners (3, 8, 5), side
// 2 looks up the pair (3, 5).
void TopoRecon::FindUnmatchedSides()
{
    unmatchedSides.Clear();
    for (auto it = presetGroups.Begin(); it.Valid(); it.Next()) {
        const List<int>& c = it.Value().corners;
        const int n = c.Count();
        for (int j = 0; j < n; ++j)
            if (!edgeEndPairs.Contains(Ordered(c[j], c[(j + 1) % n])))
                unmatchedSides.Append(UPair<int>{it.Key(), j});
    }
}

void TopoRecon::BuildGroupPartners()
{
    groupPartner.Clear();
    for (const IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g)) {
        if (!g->HasMembers()) continue;
        // One face can speak for its group because SplitGroupsByPartnering has left the group with
        // either partnered faces only or none.
        const int* partner = facePartner.Lookup(g->First());
        if (partner == nullptr) continue;
        for (const IdSet* h = faceGroups.Head(); h != nullptr; h = faceGroups.Next(*h)) {
            // A group that holds both a face and its partner is not entered as its own partner.
            if (h == g || !h->Has(*partner)) continue;
            groupPartner.Insert(h->id, g->id);
            groupPartner.Insert(g->id, h->id);
        }
    }
}

// Faces that differ from the group's first face in having a partner move to a new group. If 1
// comes first in {1, 2, 3} and only 2 lacks a partner, the group keeps 1 and 3 and 2 moves out.
// The new group is uniform, so the walk splits it no further.
void TopoRecon::SplitGroupsByPartnering()
{
    if (facePartner.Count() == 0) return;
    for (IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g)) {
        if (!g->HasMembers()) continue;
        const bool first = facePartner.Contains(g->First());
        Dict<int, bool> marks;
        bool any = false;
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) {
            if (facePartner.Contains(it.Key()) == first) continue;
            marks.Insert(it.Key(), true);
            any = true;
        }
        // Without this condition an empty group would be appended for a group that is already
        // uniform.
        if (any) SplitOffMarked(faceGroups, *g, marks);
    }
}

// --- Group splitting and edge chains ----------------------------------------------------------

void TopoRecon::BuildEdgeFaces()
{
    // Adds to whatever the table already holds. Since a face is entered once per edge, a repeated
    // call, or a face running along an edge twice, changes nothing.
    for (const IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g))
        for (auto it = g->members.Begin(); it.Valid(); it.Next())
            for (const int e : FaceEdges(it.Key())) Entry(edgeFaces, e).AppendUnique(it.Key());
}

// A group keeps the piece connected to its first face; all other faces go together into one new
// group at the tail. The walk reaches that group later and splits it again, so three separate
// pieces are parted in two steps.
void TopoRecon::SplitGroupsByConnectivity()
{
    // Whether every member of a group is reached from its first one across shared mesh edges. A
    // connected group splits off nothing whatever the walk's start, so this needs no table of the
    // walk's own. It reads dense views by id, copied once into flat arrays: each face's known
    // edges and each edge's faces, and marks by face id for the group's members and the faces
    // reached. Only edges already known are read: asking for new
    // ones would number them in this walk's order. Answers false for anything outside these
    // views (an id far from the dense range, a face without known edges); the general walk below
    // decides then.
    const std::size_t idLimit = 4 * static_cast<std::size_t>(faceLoops.Count()) + 4096;
    // With 1000 faces the limit is 8096, so ids 0 to 8095 pass. One id outside switches the dense
    // views off for the whole call, which keeps the arrays in proportion to the mesh.
    const auto inRange = [idLimit](int id) { return id >= 0 && static_cast<std::size_t>(id) < idLimit; };
    // A view: by id, where the id's list starts in `items` and how long it is (-1: no list),
    // side by side so that a look costs one memory fetch.
    struct View {
        std::vector<std::pair<int, int>> at;  // (start, length)
        std::vector<int> items;
    };
    View sidesOf;  // by face id
    View facesOf;  // by edge id
    bool dense = true;
    const auto place = [&](View& view, int id, const List<int>& value) {
        if (!inRange(id)) {
            dense = false;
            return;
        }
        const auto at = static_cast<std::size_t>(id);
        // Growth at least doubles the array, so ids arriving in rising order do not resize it each
        // time. Length -1 tells an id without a list from one whose list is empty.
        if (at >= view.at.size()) view.at.resize(std::max(at + 1, 2 * view.at.size()), std::pair<int, int>{0, -1});
        view.at[at] = {static_cast<int>(view.items.size()), value.Count()};
        view.items.insert(view.items.end(), value.begin(), value.end());
    };
    for (auto it = faceEdgeCache.Begin(); it.Valid() && dense; it.Next()) place(sidesOf, it.Key(), it.Value());
    for (auto it = edgeFaces.Begin(); it.Valid() && dense; it.Next()) place(facesOf, it.Key(), it.Value());
    const std::size_t faceSlots = sidesOf.at.size();
    // By face id: (the pass of the face's group, the pass that reached the face).
    std::vector<std::pair<int, int>> passOf(faceSlots, std::pair<int, int>{-1, -1});
    std::vector<int> walk;
    int pass = 0;
    const auto reachesAll = [&](const IdSet& group) {
        if (!dense) return false;
        // A fresh pass number makes all earlier marks stale at once, so nothing has to be cleared
        // between groups.
        ++pass;
        for (auto it = group.members.Begin(); it.Valid(); it.Next()) {
            const int f = it.Key();
            if (f < 0 || static_cast<std::size_t>(f) >= faceSlots || sidesOf.at[static_cast<std::size_t>(f)].second < 0)
                return false;
            passOf[static_cast<std::size_t>(f)].first = pass;
        }
        const int start = group.First();
        passOf[static_cast<std::size_t>(start)].second = pass;
        walk.assign(1, start);
        for (std::size_t head = 0; head < walk.size(); ++head) {
            const std::pair<int, int> sideList = sidesOf.at[static_cast<std::size_t>(walk[head])];
            const int* sides = sidesOf.items.data() + sideList.first;
            for (int i = 0; i < sideList.second; ++i) {
                const int e = sides[i];
                if (e < 0 || static_cast<std::size_t>(e) >= facesOf.at.size()) continue;
                // An edge without a list has length -1 here, and the loop over its faces does not
                // run.
                const std::pair<int, int> faceList = facesOf.at[static_cast<std::size_t>(e)];
                const int* faces = facesOf.items.data() + faceList.first;
                for (int k = 0; k < faceList.second; ++k) {
                    const int f = faces[k];
                    // A member lies in the views; anything else is passed over, as outside the group.
                    if (f < 0 || static_cast<std::size_t>(f) >= faceSlots) continue;
                    std::pair<int, int>& marks = passOf[static_cast<std::size_t>(f)];
                    // Passes over faces of other groups and faces already reached. Each member
                    // therefore enters the walk once, which is what lets its length be compared
                    // with the member count.
                    if (marks.first != pass || marks.second == pass) continue;
                    marks.second = pass;
                    walk.push_back(f);
                }
            }
        }
        return static_cast<int>(walk.size()) == group.members.Count();
    };
    for (IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g)) {
        if (!g->HasMembers()) continue;
        // Both paths take one id from the list for a connected group, so the ids of later sets do
        // not depend on which path ran.
        if (reachesAll(*g)) {
            // As the general walk does when nothing is left over: an empty set comes and goes.
            faceGroups.Remove(faceGroups.Append());
            continue;
        }
        Dict<int, bool> visited;
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) visited.Insert(it.Key(), false);
        std::deque<int> queue{visited.Begin().Key()};
        while (!queue.empty()) {
            const int t = queue.front();
            queue.pop_front();
            bool* seen = visited.Lookup(t);
            // A face can be queued from several neighbours before its turn comes, so the test is
            // made when it is taken out.
            if (*seen) continue;
            *seen = true;
            for (const int e : FaceEdges(t))
                if (const List<int>* faces = edgeFaces.Lookup(e))
                    for (const int f : *faces)
                        if (f != t && g->Has(f)) queue.push_back(f);
        }
        SplitOffUnvisited(faceGroups, *g, visited);
        // The set just split off is the tail; it is empty when the walk reached the whole group.
        if (!faceGroups.Tail()->HasMembers()) faceGroups.Remove(*faceGroups.Tail());
    }
}

namespace {

// Walks the list from the head; for each set with members, later sets holding its first member
// are removed (only the first such set when onlyFirst).
void RemoveDuplicates(TopoRecon::IdSetList& list, bool onlyFirst)
{
    // Looking for one member is enough where sets are equal or disjoint. A later set that merely
    // overlaps would be removed whole if it held that member.
    for (TopoRecon::IdSet* e = list.Head(); e != nullptr; e = list.Next(*e)) {
        if (!e->HasMembers()) continue;
        const int a = e->First();
        for (TopoRecon::IdSet* later = list.Next(*e); later != nullptr;) {
            if (!later->Has(a)) {
                later = list.Next(*later);
                continue;
            }
            // The removed set must not be asked for its successor, so the walk continues from the
            // one Remove returns.
            later = list.Remove(*later);
            if (onlyFirst) break;
        }
    }
}

}  // namespace

void TopoRecon::RemoveDuplicateGroups() { RemoveDuplicates(faceGroups, true); }
// Where three groups meet along the same edges there are three equal chains, so all later copies
// go, not just the first.
void TopoRecon::RemoveDuplicateChains() { RemoveDuplicates(edgeChains, false); }
void TopoRecon::RemoveDuplicateEdgeEnds() { RemoveDuplicates(edgeEnds, false); }

// Works in two passes. The first marks an edge if some group uses it with exactly one face; the
// second gives each group a chain of its marked edges. The marks are shared by all groups: an edge
// used by two faces of one group and by one face of another enters both chains, though it is
// interior to the first group.
void TopoRecon::BuildGroupBoundaries()
{
    edgeChains.Clear();
    // Boundary edges: used by one face of a group, or forced. Marks by edge slot; per group the
    // faces met on each edge are counted (a face using an edge twice counts once).
    EdgeSlots slots = MakeEdgeSlots();
    std::vector<char> boundary;
    std::vector<int> metIn;     // by slot: the group pass that last met the edge
    std::vector<int> lastFace;  // by slot: the last face counted in that pass
    std::vector<int> uses;      // by slot: faces of the group on the edge
    std::vector<int> met;       // slots met in this pass
    const auto grow = [&](int size) {
        if (static_cast<std::size_t>(size) <= boundary.size()) return;
        const std::size_t n = std::max(static_cast<std::size_t>(size), 2 * boundary.size());
        boundary.resize(n, 0);
        // Passes count from 0, so -1 marks a slot no group has met yet.
        metIn.resize(n, -1);
        lastFace.resize(n, 0);
        uses.resize(n, 0);
    };
    grow(slots.Size());
    int pass = 0;
    for (const IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g), ++pass) {
        met.clear();
        for (auto it = g->members.Begin(); it.Valid(); it.Next())
            for (const int e : FaceEdges(it.Key())) {
                const int slot = slots.Slot(e);
                grow(slots.Size());
                const auto at = static_cast<std::size_t>(slot);
                // The first meeting in a pass resets the count left by an earlier group, which
                // saves clearing the arrays for each group.
                if (metIn[at] != pass) {
                    metIn[at] = pass;
                    uses[at] = 0;
                    met.push_back(slot);
                } else if (lastFace[at] == it.Key()) {
                    continue;
                }
                lastFace[at] = it.Key();
                ++uses[at];
            }
        for (const int slot : met) {
            const auto at = static_cast<std::size_t>(slot);
            if (uses[at] == 1) boundary[at] = 1;
        }
    }
    for (auto it = forcedEdges.Begin(); it.Valid(); it.Next()) {
        // Only an edge some group uses is a boundary; others are never asked for below.
        const int slot = slots.Slot(it.Key());
        // A forced edge may lie on no grouped face and take a new slot, so the arrays must grow
        // before it is marked.
        grow(slots.Size());
        boundary[static_cast<std::size_t>(slot)] = 1;
    }
    const auto marked = [this](int v, int bit) {
        const int* marks = vertexMarks.Lookup(v);
        return marks != nullptr && (*marks & bit) != 0;
    };
    for (const IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g)) {
        // Appended even if no edge follows, so the list can hold chains without members, which the
        // later steps pass over.
        IdSet& chain = edgeChains.Append();
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) {
            const List<int>& loop = *faceLoops.Lookup(it.Key());
            const List<int>& sides = FaceEdges(it.Key());
            const int n = loop.Count();
            for (int m = 0; m < n; ++m) {
                const int a = loop[m];
                const int b = loop[(m + 1) % n];
                const int j = sides[m];
                // The first pass has given each of these edges its slot, so the arrays already
                // cover it.
                if (boundary[static_cast<std::size_t>(slots.Slot(j))] != 0 || keptEdges.Contains(j) ||
                    (marked(a, 2) && marked(b, 2)) ||
                    (marked(a, 4) && marked(b, 4)))
                    chain.members.Insert(j, 1);
            }
        }
    }
}

void TopoRecon::SplitChainsAtJunctions()
{
    // An edge can sit in the chains of several groups. Collecting the edges as keys first makes
    // each count once in the vertex degrees below.
    Dict<int, int> chainEdges;
    for (const IdSet* c = edgeChains.Head(); c != nullptr; c = edgeChains.Next(*c))
        for (auto it = c->members.Begin(); it.Valid(); it.Next()) chainEdges.Insert(it.Key(), 0);
    Dict<int, int> degree;
    for (auto it = chainEdges.Begin(); it.Valid(); it.Next()) {
        const UPair<int> ends = *edgeVertices.Lookup(it.Key());
        ++Entry(degree, ends.first);
        ++Entry(degree, ends.second);
    }
    for (IdSet* c = edgeChains.Head(); c != nullptr; c = edgeChains.Next(*c)) {
        if (!c->HasMembers()) continue;
        Dict<int, bool> visited;
        Dict<int, List<int>> atVertex;
        for (auto it = c->members.Begin(); it.Valid(); it.Next()) {
            visited.Insert(it.Key(), false);
            const UPair<int> ends = *edgeVertices.Lookup(it.Key());
            Entry(atVertex, ends.first).AppendUnique(it.Key());
            Entry(atVertex, ends.second).AppendUnique(it.Key());
        }
        std::deque<int> queue{c->First()};
        while (!queue.empty()) {
            const int e = queue.front();
            queue.pop_front();
            bool* seen = visited.Lookup(e);
            if (*seen) continue;
            *seen = true;
            const UPair<int> ends = *edgeVertices.Lookup(e);
            for (const int v : {ends.first, ends.second}) {
                // The walk passes a vertex only if exactly two chain edges meet there, counted
                // over all chains. Where three meet, it stops, and each of the three edges begins
                // a piece of its own.
                if (*degree.Lookup(v) != 2) continue;
                // Holds this chain's edges only, so the walk does not stray into another chain.
                for (const int other : *atVertex.Lookup(v))
                    if (other != e) queue.push_back(other);
            }
        }
        // The unreached edges form one new chain at the tail, which this same loop cuts further
        // when it gets there.
        SplitOffUnvisited(edgeChains, *c, visited);
        if (!edgeChains.Tail()->HasMembers()) edgeChains.Remove(*edgeChains.Tail());
    }
}

// An end is a vertex used by just one edge of the chain: edges 1-2 and 2-3 give the ends 1 and 3.
// The ring 1-2, 2-3, 3-1 has none, so one of its vertices is entered to stand for it. Each chain
// yields one set, in chain order.
void TopoRecon::BuildEdgeEnds()
{
    edgeEnds.Clear();
    for (const IdSet* c = edgeChains.Head(); c != nullptr; c = edgeChains.Next(*c)) {
        Dict<int, List<int>> atVertex;
        for (auto it = c->members.Begin(); it.Valid(); it.Next()) {
            const UPair<int> ends = *edgeVertices.Lookup(it.Key());
            Entry(atVertex, ends.first).AppendUnique(it.Key());
            Entry(atVertex, ends.second).AppendUnique(it.Key());
        }
        IdSet& set = edgeEnds.Append();
        for (auto it = atVertex.Begin(); it.Valid(); it.Next())
            if (it.Value().Count() == 1) set.members.Insert(it.Key(), 1);
        if (!set.HasMembers() && atVertex.Count() != 0) set.members.Insert(atVertex.Begin().Key(), 1);
    }
}

// Moves the members whose flag is false, with their tags. The new set is appended even if nothing
// moves, and callers remove it when empty.
void TopoRecon::SplitOffUnvisited(IdSetList& list, IdSet& set, const Dict<int, bool>& visited)
{
    // The reference to the old set is used after this call, so appending must leave existing sets
    // where they are.
    IdSet& fresh = list.Append();
    for (auto it = visited.Begin(); it.Valid(); it.Next()) {
        if (it.Value()) continue;
        const int* tag = set.members.Lookup(it.Key());
        if (tag == nullptr) continue;
        fresh.members.Insert(it.Key(), *tag);
        set.members.Remove(it.Key());
    }
}

// Counterpart of SplitOffUnvisited that moves the members flagged true; an id without an entry
// stays.
void TopoRecon::SplitOffMarked(IdSetList& list, IdSet& set, const Dict<int, bool>& marks)
{
    IdSet& fresh = list.Append();
    for (auto it = marks.Begin(); it.Valid(); it.Next()) {
        if (!it.Value()) continue;
        const int* tag = set.members.Lookup(it.Key());
        if (tag == nullptr) continue;
        fresh.members.Insert(it.Key(), *tag);
        set.members.Remove(it.Key());
    }
}

void TopoRecon::SplitOffUnmarkedMembers(IdSetList& list, IdSet& set, const Dict<int, bool>& marks)
{
    // Gathered first so that no member is removed while the members are being iterated. A missing
    // mark counts the same as a false one.
    List<UPair<int>> moving;
    for (auto it = set.members.Begin(); it.Valid(); it.Next()) {
        const bool* mark = marks.Lookup(it.Key());
        if (mark == nullptr || !*mark) moving.Append(UPair<int>{it.Key(), it.Value()});
    }
    IdSet& fresh = list.Append();
    for (const UPair<int>& m : moving) {
        fresh.members.Insert(m.first, m.second);
        set.members.Remove(m.first);
    }
}

// --- Helpers and queries ----------------------------------------------------------------------

void TopoRecon::CollectFaceNeighbours()
{
    // For each preset group of more than two faces, follows the outline from corner to corner and
    // collects the faces outside all preset groups that touch a vertex between two corners. Each
    // such face is then entered with the others of its side as neighbours.
    if (edgeFaces.Count() == 0) BuildEdgeFaces();
    for (auto group = presetGroups.Begin(); group.Valid(); group.Next()) {
        const PresetGroup& preset = group.Value();
        if (preset.faces.Count() <= 2) continue;
        Dict<int, UPair<int>> sides;  // boundary edge -> (from, to) as its one face runs it
        for (const int f : preset.faces) {
            const List<int>* loop = faceLoops.Lookup(f);
            if (loop == nullptr) continue;
            const int n = loop->Count();
            for (int k = 0; k < n; ++k) {
                const int a = (*loop)[k];
                const int b = (*loop)[(k + 1) % n];
                const int e = GetEdgeId(a, b);
                // The second face to meet an edge takes it out again, which leaves the outline.
                // Triangles (1, 2, 3) and (1, 3, 4) cancel 1-3 and leave 1-2, 2-3, 3-4 and 4-1.
                if (!sides.Remove(e)) sides.Insert(e, UPair<int>{a, b});
            }
        }
        const List<int>& c = preset.corners;
        const int n = c.Count();
        for (int j = 0; j < n; ++j) {
            const int goal = c[(j + 1) % n];
            List<int> walk{c[j]};
            List<int> walked;
            for (auto it = sides.Begin(); it.Valid() && walk[-1] != goal; it.Next()) {
                if (it.Value().first != walk[-1]) continue;
                walked.Append(it.Key());
                walk.Append(it.Value().second);
            }
            // Used edges are taken out only now, since the loop above was iterating over the
            // table.
            for (const int e : walked) sides.Remove(e);
            // Two vertices or fewer means there is none between the corners, hence nothing to
            // collect.
            if (walk.Count() <= 2) continue;
            List<int> collected;
            // Leaves out both ends of the walk: for (3, 7, 9, 5) the faces at 7 and 9 are
            // collected.
            for (int i = 1; i + 1 < walk.Count(); ++i)
                if (const List<int>* faces = vertexFaces.Lookup(walk[i]))
                    for (const int f : *faces)
                        if (!presetGroupOfFace.Contains(f)) collected.AppendUnique(f);
            for (const int f : collected) {
                List<int> others;
                for (const int g : collected)
                    if (g != f) others.Append(g);
                faceNeighbours.Insert(f, others);
            }
        }
    }
}

// Unit tangent of the edge at one of its vertices, taken from the adjoining face whose result has
// the highest order; on a tie the earlier face wins. An unknown edge, or one without a face list,
// gives a default vector.
Vec3D TopoRecon::EdgeTangentAt(int edge, int vertex)
{
    const UPair<int>* ends = edgeVertices.Lookup(edge);
    const List<int>* faces = edgeFaces.Lookup(edge);
    if (ends == nullptr || faces == nullptr) return Vec3D();
    const int a = ends->first;
    const int b = ends->second;
    SideTangentResult best;
    bool first = true;
    for (const int f : *faces) {
        const List<int>* loop = faceLoops.Lookup(f);
        SideTangentResult candidate;
        bool any = false;
        if (loop != nullptr) {
            const int n = loop->Count();
            for (int i = 0; i < n; ++i) {
                if ((*loop)[i] != a) continue;
                // The vertex after a tells which way the face runs the edge. The third argument
                // says whether the tangent is wanted at the start of that run, so it compares with
                // a or with b accordingly.
                candidate = (*loop)[(i + 1) % n] == b ? SideTangent(a, b, vertex == a, f)
                                                      : SideTangent(b, a, vertex == b, f);
                any = true;
            }
        }
        if (first) {
            if (any) best = candidate;
            first = false;
        } else if (any && candidate.order > best.order) {
            best = candidate;
        }
    }
    return best.direction.Normalized();
}

bool TopoRecon::TouchesPresetGroup(int vertex) const
{
    const List<int>* faces = vertexFaces.Lookup(vertex);
    if (faces == nullptr) return false;
    for (const int f : *faces)
        if (presetGroupOfFace.Contains(f)) return true;
    return false;
}

// The first adjoining face that belongs to a known preset group decides. Only that group's corners
// are excluded, so a vertex along a side between two corners counts as inside.
bool TopoRecon::IsInsidePresetGroup(int vertex) const
{
    const List<int>* faces = vertexFaces.Lookup(vertex);
    if (faces == nullptr) return false;
    for (const int f : *faces) {
        const int* group = presetGroupOfFace.Lookup(f);
        const PresetGroup* preset = group == nullptr ? nullptr : presetGroups.Lookup(*group);
        if (preset == nullptr) continue;
        for (const int c : preset->corners)
            if (c == vertex) return false;
        return true;
    }
    return false;
}

// Spreads from the start face over crossable edges and leaves the faces found in the cleared
// result. The start face is included even if none of its edges can be crossed. An edge listed with
// a number of faces other than two or four stops the flood.
void TopoRecon::FloodFaces(int startFace, const Dict<int, List<int>>& edgeFaceLists, const Dict<int, int>& crossable,
                           Dict<int, bool>& reached)
{
    reached.Clear();
    std::deque<int> queue{startFace};
    while (!queue.empty()) {
        const int g = queue.front();
        queue.pop_front();
        if (!reached.Insert(g, true)) continue;  // already reached
        const List<int>* loop = faceLoops.Lookup(g);
        if (loop == nullptr) continue;
        const List<int>& sides = FaceEdges(g);
        const int n = loop->Count();
        for (int k = 0; k < n; ++k) {
            const int v = (*loop)[k];
            const int u = (*loop)[(k + 1) % n];
            const int e = sides[k];
            if (!crossable.Contains(e)) continue;
            const List<int>* faces = edgeFaceLists.Lookup(e);
            if (faces == nullptr) continue;
            if (faces->Count() == 2) {
                for (const int f : *faces)
                    if (f != g) queue.push_back(f);
            } else if (faces->Count() == 4) {
                // With four faces on the edge, the flood skips the face's own partner and goes on
                // only to faces that run the edge the other way: if this face runs 5 to 8, the
                // next must run 8 to 5.
                const int* partner = facePartner.Lookup(g);
                for (const int f : *faces) {
                    if (f == g || (partner != nullptr && f == *partner)) continue;
                    const List<int>* other = faceLoops.Lookup(f);
                    if (other == nullptr) continue;
                    const int m = other->Count();
                    bool reversed = false;
                    for (int i = 0; i < m && !reversed; ++i)
                        reversed = (*other)[i] == u && (*other)[(i + 1) % m] == v;
                    if (reversed) queue.push_back(f);
                }
            }
        }
    }
}

bool TopoRecon::IsEdgeEnd(int vertex) const
{
    for (const IdSet* e = edgeEnds.Head(); e != nullptr; e = edgeEnds.Next(*e))
        if (e->Has(vertex)) return true;
    return false;
}

// Replaces the vertex in all end sets and keeps its tag. If the new vertex is already in the set,
// the two merge: {3, 7} with 3 replaced by 7 becomes {7}.
void TopoRecon::ReplaceEdgeEnd(int oldVertex, int newVertex)
{
    for (IdSet* e = edgeEnds.Head(); e != nullptr; e = edgeEnds.Next(*e)) {
        const int* tag = e->members.Lookup(oldVertex);
        if (tag == nullptr) continue;
        // Copied because the pointer refers to the entry removed on the next line.
        const int kept = *tag;
        e->members.Remove(oldVertex);
        e->members.Insert(newVertex, kept);
    }
}

}  // namespace Msh3D
