/*
 * Sorts the faces of a mesh into groups, and derives from the groups' borders chains of mesh edges
 * and the end vertices of those chains. AddFace and the marking calls fill the tables, Reconstruct
 * splits the groups step by step and then has BuildEdges make chains and ends. Groups, chains and
 * ends are linked lists of id sets; a split moves members into a set appended at the tail, which
 * the running walk reaches in its turn. Mesh edges get their ids on first request, so the order of
 * the walks decides the numbering. The side cache keeps a face's edge ids until its loop changes.
 */
#include "msh3d/region/faces/topo_recon.hpp"

#include <algorithm>
#include <deque>
#include <vector>

#include "ktools/io/platform.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

// Both directions of an edge give one key: (7, 3) and (3, 7) become {3, 7}.
UPair<int> Ordered(int a, int b) { return UPair<int>{std::min(a, b), std::max(a, b)}; }

// An absent key is entered on the way, so callers append or count without asking first. The
// counters and marks rely on a new int entry starting at 0.
template <class V>
V& Entry(Dict<int, V>& table, int key)
{
    return table.FindOrInsert(key);
}

// Ordered vertex pair -> a small index, open addressing in one flat array: the edge numbering
// of a whole mesh at once without a node per pair.
class PairIndex {
public:
    explicit PairIndex(std::size_t expected)
    {
        // The capacity stays a power of two, since the mask stands in for a modulo. Expecting 20
        // pairs gives 64 slots (16, 32, 64, the first not below 40) and the mask 63.
        std::size_t capacity = 16;
        while (capacity < 2 * expected) capacity *= 2;
        slots_.assign(capacity, Slot{0, -1});
        mask_ = capacity - 1;
    }
    static std::uint64_t Key(const UPair<int>& pair)
    {
        // The casts through unsigned 32 bits keep the sign of a negative second vertex from
        // spreading over the first one's half.
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(pair.first)) << 32 |
               static_cast<std::uint32_t>(pair.second);
    }
    // The index of the pair; an absent pair is entered with `fresh` (inserted is then true).
    int FindOrAdd(std::uint64_t key, int fresh, bool& inserted)
    {
        // Linear probing, wrapped round by the mask. It ends because at least half of the slots
        // are free. The value `fresh` must not be negative, as a negative value marks a free slot.
        for (std::size_t at = Home(key);; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.value < 0) {
                // With 16 slots the eighth pair still fits (2 * 8 = 16) and the ninth doubles the
                // table. Growing moves the entries, so the free slot just found no longer counts
                // and the search starts over.
                if (2 * (size_ + 1) > slots_.size()) {
                    Grow();  // at most half full, so that probes stay short
                    return FindOrAdd(key, fresh, inserted);
                }
                slot = Slot{key, fresh};
                ++size_;
                inserted = true;
                return fresh;
            }
            if (slot.key == key) {
                inserted = false;
                return slot.value;
            }
        }
    }

private:
    struct Slot {
        std::uint64_t key;
        int value;  // -1: free
    };
    // The low bits of the product depend on the second vertex alone, while those from bit 32 up
    // depend on both, so the place is taken from there.
    std::size_t Home(std::uint64_t key) const { return (key * 0x9E3779B97F4A7C15ull) >> 32 & mask_; }
    void Grow()
    {
        std::vector<Slot> old(2 * slots_.size(), Slot{0, -1});
        // After the swap `old` holds the filled slots and slots_ the empty larger array. The mask
        // must follow before an entry is placed again. The keys are distinct already, so looking
        // for a free slot is enough.
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.value < 0) continue;
            std::size_t at = Home(slot.key);
            while (slots_[at].value >= 0) at = (at + 1) & mask_;
            slots_[at] = slot;
        }
    }
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t size_ = 0;
};

}  // namespace

// --- Id sets ----------------------------------------------------------------------------------

TopoRecon::IdSet& TopoRecon::IdSetList::Append()
{
    // Ids count up and are not given out again before Clear, so an id kept elsewhere cannot come
    // to mean another set after a Remove. Callers go on using references to older sets after an
    // Append, which relies on the table leaving its entries in place.
    const int id = nextId++;
    IdSet set;
    set.id = id;
    set.prev = tail;
    index.Insert(id, std::move(set));
    if (IdSet* last = Get(tail)) last->next = id;
    else head = id;
    tail = id;
    return *Get(id);
}

void TopoRecon::IdSetList::Clear()
{
    index.Clear();
    head = -1;
    tail = -1;
    // Numbering starts over, so ids noted before a Clear mean nothing afterwards.
    nextId = 1;
}

TopoRecon::IdSet* TopoRecon::IdSetList::Remove(IdSet& set)
{
    // The links are read first, because the set is gone once the index drops it. A caller must not
    // touch its reference afterwards; the follower is returned so that a walk can go on from
    // there.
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

void TopoRecon::AddFace(int face, const List<int>& loop, int region0, int region1)
{
    // The first face opens a group and later ones join the last group of the list; dividing them
    // up is left to Reconstruct.
    if (faceGroups.Empty()) faceGroups.Append();
    IdSet& last = *faceGroups.Tail();
    last.members.FindOrInsert(face);  // a new face gets side 0, a present one keeps its side
    faceLoops.Insert(face, loop);
    // A face added again may bring another loop, and sides cached for the old one would then be
    // wrong.
    sideCache_.Forget(face);
    faceRegions.Insert(face, UPair<int>{region0, region1});
    // Region 5 with a table of two entries makes it grow to six, so that index 5 exists. Zero and
    // negative regions add no entry.
    for (const int region : {region0, region1})
        if (region > 0)
            while (regionTable.Count() <= region) regionTable.AppendDefault();
    for (const int v : loop) Entry(vertexFaces, v).Append(face);
}

// Marks gather as bits: 1 plain, 2 flagged, 4 special. BuildGroupBoundaries takes an edge whose
// two ends both carry 2, or both carry 4; one end with 2 and the other with 4 is not enough.
void TopoRecon::MarkVertex(int vertex, bool flag) { Entry(vertexMarks, vertex) |= flag ? 2 : 1; }

void TopoRecon::MarkVertexSpecial(int vertex) { Entry(vertexMarks, vertex) |= 4; }

int TopoRecon::GetEdgeId(int vertexA, int vertexB)
{
    const UPair<int> key = Ordered(vertexA, vertexB);
    // A changed count tells a new key from a known one without a second lookup. Starting at id 1,
    // asking for (5, 2), (2, 9) and (2, 5) gives 1, 2 and 1.
    const int known = edgeIds.Count();
    int& id = edgeIds.FindOrInsert(key);  // a new key is entered as Insert(key, id) would enter it
    if (edgeIds.Count() == known) return id;
    id = nextEdgeId++;
    // Entered together with the id, so that an id from here can be turned back into its vertices;
    // the chain code looks them up without a null check.
    edgeVertices.Insert(id, key);
    return id;
}

// Small face ids are found by index, the rest in a dictionary. A count of -1 marks a slot without
// sides, so a known face with an empty loop (count 0) is told apart from an unknown one. The span
// points into the cache's own storage: a later Store may move that storage, so read the span out
// before asking for another face.
TopoRecon::SideSpan TopoRecon::SideCache::Find(int face) const
{
    if (face >= 0 && static_cast<std::size_t>(face) < at_.size()) {
        const std::pair<int, int> at = at_[static_cast<std::size_t>(face)];
        if (at.second >= 0) return SideSpan{items_.data() + at.first, at.second, true};
    }
    if (others_.Count() != 0)
        if (const List<int>* sides = others_.Lookup(face)) return SideSpan{sides->begin(), sides->Count(), true};
    return SideSpan{};
}

TopoRecon::SideSpan TopoRecon::SideCache::Store(int face, const int* sides, int count, std::size_t denseLimit)
{
    // The face must not be in the cache yet: a second Store would count it twice, and in the
    // dictionary its sides would be appended to the old ones. Callers ask Find first.
    ++known_;
    if (face >= 0 && static_cast<std::size_t>(face) < denseLimit) {
        const auto at = static_cast<std::size_t>(face);
        // Growing at least to double keeps rising face ids cheap. With 8 slots, face 8 makes 16
        // and face 40 makes 41; the slots added in between are marked unknown by -1.
        if (at >= at_.size()) at_.resize(std::max(at + 1, 2 * at_.size()), std::pair<int, int>{0, -1});
        at_[at] = {static_cast<int>(items_.size()), count};
        items_.insert(items_.end(), sides, sides + count);
        return SideSpan{items_.data() + at_[at].first, count, true};
    }
    List<int>& kept = others_.FindOrInsert(face);
    for (int i = 0; i < count; ++i) kept.Append(sides[i]);
    return SideSpan{kept.begin(), kept.Count(), true};
}

void TopoRecon::SideCache::Forget(int face)
{
    if (face >= 0 && static_cast<std::size_t>(face) < at_.size()) {
        std::pair<int, int>& at = at_[static_cast<std::size_t>(face)];
        if (at.second >= 0) {
            // Only the count is reset. The old ids stay behind in items_ and a new Store appends
            // at the end, so the places of other faces do not shift.
            at.second = -1;
            --known_;
        }
    }
    if (others_.Count() != 0 && others_.Remove(face)) --known_;
}

// Side i of the result is the edge from loop vertex i to the next, an order that
// BuildGroupBoundaries and FloodFaces count on. Missing edges are numbered here in loop order. A
// face without a loop gives an empty span, and nothing is cached for it.
TopoRecon::SideSpan TopoRecon::FaceEdges(int face)
{
    const SideSpan known = sideCache_.Find(face);
    if (known.known) return known;
    const List<int>* loop = faceLoops.Lookup(face);
    if (loop == nullptr) return SideSpan{};
    const int n = loop->Count();
    sideScratch_.clear();
    for (int i = 0; i < n; ++i) sideScratch_.push_back(GetEdgeId((*loop)[i], (*loop)[(i + 1) % n]));
    return sideCache_.Store(face, sideScratch_.data(), n, DenseFaceLimit());
}

// --- Driver -----------------------------------------------------------------------------------

void TopoRecon::BuildEdges()
{
    // Duplicates are known by a single shared edge, so they are removed only after the splits at
    // owners and junctions. Earlier, two long borders with one edge in common would pass for the
    // same chain, and the later one would be dropped with the edges it alone holds. The ends come
    // last, since they are read off the finished chains.
    BuildGroupBoundaries();
    SplitEdgeChainsByOwners();
    SplitChainsAtJunctions();
    RemoveDuplicateChains();
    SplitEdgeChainsAtCorners();
    BuildEdgeEnds();
}

void TopoRecon::Reconstruct(bool recordForcedEdges)
{
    options.recordForcedEdges = recordForcedEdges;
    SplitFaceGroupsByRegions();
    IsolatePresetGroups();
    // The connectivity split steps from face to face through edgeFaces, so this table has to be
    // filled first.
    BuildEdgeFaces();
    SplitGroupsByConnectivity();
    RemoveDuplicateGroups();
    SplitSmoothPatches();
    if (options.planarGrouping) {
        SplitPlanarClusters();
        SplitSmoothPatches();
        SplitGroupsByConnectivity();
    }
    // Taking the partnered faces out of a group can leave the rest in separate pieces, hence one
    // more connectivity split after it.
    SplitGroupsByPartnering();
    SplitGroupsByConnectivity();
    flippedFaces.Clear();
    OrientGroupFaces();

    regionGroups = List<Dict<int, int>>();
    for (int i = 0; i < regionTable.Count(); ++i) regionGroups.AppendDefault();
    for (const IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g)) {
        if (!g->HasMembers()) continue;
        // OrientGroupFaces has turned the members to the first one's regions, so the first one
        // speaks for the group. Group 7 between regions 2 and 5 is entered as side 0 under region
        // 2 and as side 1 under region 5; a negative region is passed over.
        const UPair<int> regions = *faceRegions.Lookup(g->First());
        if (regions.first >= 0) SetRegionSide(regionGroups, regions.first, g->id, 0);
        if (regions.second >= 0) SetRegionSide(regionGroups, regions.second, g->id, 1);
    }

    BuildEdges();
    for (const IdSet* e = edgeEnds.Head(); e != nullptr; e = edgeEnds.Next(*e)) {
        if (e->members.Count() < 2) continue;
        auto it = e->members.Begin();
        const int a = it.Key();
        it.Next();
        edgeEndPairs.Insert(Ordered(a, it.Key()), 0);
    }
    // Compares the preset corners with edgeEndPairs, so it has to follow the loop that fills them.
    FindUnmatchedSides();
    SplitEdgeEndsByOwners();
    RemoveDuplicateEdgeEnds();
    // On a true answer chains and ends are dropped and built a second time, with the same two
    // passes over the ends. The group splits above are not repeated.
    if (PropagateEndsToTwins()) {
        edgeChains.Clear();
        edgeEnds.Clear();
        BuildEdges();
        SplitEdgeEndsByOwners();
        RemoveDuplicateEdgeEnds();
    }
    BuildGroupPartners();
}

// Grows the table on demand: AddFace makes no entry for region 0, so the table may still be empty
// when region 0 is set.
void TopoRecon::SetRegionSide(List<Dict<int, int>>& table, int region, int group, int side)
{
    while (table.Count() <= region) table.AppendDefault();
    table[region].Insert(group, side);
}

void TopoRecon::OrientGroupFaces()
{
    for (IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g)) {
        if (!g->HasMembers()) continue;
        // The first member sets the direction for its group. In a group running (2, 5), a face
        // with (5, 2) and the loop (1, 2, 3) gets the loop (3, 2, 1), the other side tag and the
        // pair (2, 5).
        const UPair<int> regions = *faceRegions.Lookup(g->First());
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) {
            const int f = it.Key();
            UPair<int>* own = faceRegions.Lookup(f);
            if (own->first == regions.first) continue;
            List<int>& loop = *faceLoops.Lookup(f);
            const int n = loop.Count();
            for (int k = 0; k < n / 2; ++k) std::swap(loop[k], loop[n - 1 - k]);
            // The reversed loop has the same edges at other places: (1, 2, 3) has sides 12, 23, 31
            // and (3, 2, 1) has 23, 12, 31. Cached sides would no longer match the loop;
            // edgeFaces, which knows no order, stays valid.
            sideCache_.Forget(f);
            it.Value() = it.Value() == 0 ? 1 : 0;
            *own = regions;
            flippedFaces.Append(f);
        }
    }
}

void TopoRecon::FindUnmatchedSides()
{
    unmatchedSides.Clear();
    for (auto it = presetGroups.Begin(); it.Valid(); it.Next()) {
        const List<int>& c = it.Value().corners;
        const int n = c.Count();
        // Side j runs from corner j to the next, so with four corners side 3 leads from corner 3
        // back to corner 0.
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
        // One member is asked for the whole group, because SplitGroupsByPartnering has left no
        // group that mixes partnered and unpartnered faces.
        const int* partner = facePartner.Lookup(g->First());
        if (partner == nullptr) continue;
        for (const IdSet* h = faceGroups.Head(); h != nullptr; h = faceGroups.Next(*h)) {
            // A partner inside the same group is no pair of groups and is passed over.
            if (h == g || !h->Has(*partner)) continue;
            groupPartner.Insert(h->id, g->id);
            groupPartner.Insert(g->id, h->id);
        }
    }
}

void TopoRecon::SplitGroupsByPartnering()
{
    if (facePartner.Count() == 0) return;
    for (IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g)) {
        if (!g->HasMembers()) continue;
        // The first face decides which kind stays; faces of the other kind move to a new group.
        // The walk reaches that group later, finds it uniform and leaves it alone.
        const bool first = facePartner.Contains(g->First());
        Dict<int, bool> marks;
        bool any = false;
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) {
            if (facePartner.Contains(it.Key()) == first) continue;
            marks.Insert(it.Key(), true);
            any = true;
        }
        // SplitOffMarked appends a set even when nothing moves, so it is called only if a face was
        // marked.
        if (any) SplitOffMarked(faceGroups, *g, marks);
    }
}

// --- Group splitting and edge chains ----------------------------------------------------------

void TopoRecon::BuildEdgeFaces()
{
    // The bulk way answers false when the side cache or edgeFaces already holds something, or when
    // a member has no loop. The walk below then adds to what is there, without listing a face
    // twice on an edge.
    if (BuildEdgeFacesInBulk()) return;
    for (const IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g))
        for (auto it = g->members.Begin(); it.Valid(); it.Next())
            for (const int e : FaceEdges(it.Key())) Entry(edgeFaces, e).AppendUnique(it.Key());
}

// The general walk asks FaceEdges for every member's sides (new ids numbered as met) and lists
// each face once per edge. Here the same numbering comes from a flat index of the vertex pairs,
// and the new entries go into the tables in the order those calls would have made them.
bool TopoRecon::BuildEdgeFacesInBulk()
{
    if (!sideCache_.Empty() || edgeFaces.Count() != 0) return false;
    std::vector<int> faces;
    for (const IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g))
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) faces.push_back(it.Key());
    // The loops copied flat.
    std::vector<int> loopStart(faces.size() + 1, 0);
    std::vector<int> vertices;
    vertices.reserve(3 * faces.size());
    for (std::size_t j = 0; j < faces.size(); ++j) {
        const List<int>* loop = faceLoops.Lookup(faces[j]);
        // Only local vectors have been written up to here, so the general walk starts from
        // untouched tables.
        if (loop == nullptr) return false;
        vertices.insert(vertices.end(), loop->begin(), loop->end());
        // Loops of three and four vertices give the starts 0, 3, 7; face j owns the places from
        // loopStart[j] up to loopStart[j + 1].
        loopStart[j + 1] = static_cast<int>(vertices.size());
    }
    const std::size_t sideTotal = vertices.size();
    std::vector<UPair<int>> pairs(sideTotal);
    for (std::size_t j = 0; j < faces.size(); ++j) {
        const int from = loopStart[j];
        const int n = loopStart[j + 1] - from;
        for (int i = 0; i < n; ++i) {
            const auto at = static_cast<std::size_t>(from + i);
            pairs[at] = Ordered(vertices[at], vertices[static_cast<std::size_t>(from + (i + 1) % n)]);
        }
    }

    // Edges known before, then those made here in the order made.
    struct EdgeRecord {
        int id;
        int local;  // place in the order first met here, -1 until met
        UPair<int> ends;
    };
    std::vector<EdgeRecord> records;
    records.reserve(static_cast<std::size_t>(edgeIds.Count()) + sideTotal / 2 + 16);
    // Where two faces share an edge, half as many edges as sides are to be expected. A mesh with
    // more of them only makes the index grow.
    PairIndex index(static_cast<std::size_t>(edgeIds.Count()) + sideTotal / 2 + 16);
    bool inserted = false;
    for (auto it = edgeIds.Begin(); it.Valid(); it.Next()) {
        index.FindOrAdd(PairIndex::Key(it.Key()), static_cast<int>(records.size()), inserted);
        records.push_back(EdgeRecord{it.Value(), -1, it.Key()});
    }
    // Records before this place were in edgeIds already; those from here on are new and are
    // written back at the end.
    const std::size_t firstMade = records.size();
    std::vector<int> sideLocal(sideTotal);  // each side in walk order: its edge's place in `metIds`
    std::vector<int> sideIds(sideTotal);
    std::vector<int> metIds;                // edge ids in the order first met
    for (std::size_t side = 0; side < sideTotal; ++side) {
        // The value offered for a new pair is the place of the record appended on the next line,
        // so index values and record places stay in step. Taking nextEdgeId in walk order gives
        // the numbers GetEdgeId would have given.
        const int r = index.FindOrAdd(PairIndex::Key(pairs[side]), static_cast<int>(records.size()), inserted);
        if (inserted) records.push_back(EdgeRecord{nextEdgeId++, -1, pairs[side]});
        EdgeRecord& record = records[static_cast<std::size_t>(r)];
        if (record.local < 0) {
            record.local = static_cast<int>(metIds.size());
            metIds.push_back(record.id);
        }
        sideLocal[side] = record.local;
        sideIds[side] = record.id;
    }
    const std::size_t denseLimit = DenseFaceLimit();
    // A face standing in two groups comes up twice in this walk but may be stored only once.
    for (std::size_t j = 0; j < faces.size(); ++j)
        if (!sideCache_.Find(faces[j]).known)
            sideCache_.Store(faces[j], sideIds.data() + loopStart[j], loopStart[j + 1] - loopStart[j], denseLimit);

    // Each edge's faces in walk order, a face once.
    const std::size_t edgeCount = metIds.size();
    std::vector<std::pair<int, int>> spans(edgeCount, std::pair<int, int>{0, 0});
    {
        // Uses are counted one place further on, so that the running sum gives each edge's start.
        // With the sides on edges 0, 1, 2, 1 the counts are 0, 1, 2, 1 and the starts 0, 1, 3.
        std::vector<int> uses(edgeCount + 1, 0);
        for (const int t : sideLocal) ++uses[static_cast<std::size_t>(t) + 1];
        for (std::size_t t = 0; t < edgeCount; ++t) {
            uses[t + 1] += uses[t];
            spans[t].first = uses[t];
        }
    }
    std::vector<int> items(sideTotal);
    for (std::size_t j = 0, side = 0; j < faces.size(); ++j)
        for (int i = loopStart[j]; i < loopStart[j + 1]; ++i, ++side) {
            std::pair<int, int>& span = spans[static_cast<std::size_t>(sideLocal[side])];
            int* list = items.data() + span.first;
            // A face that meets the edge a second time is already in the list. The room was
            // measured by sides, so such a list just stays shorter than its space.
            if (std::find(list, list + span.second, faces[j]) != list + span.second) continue;
            list[span.second++] = faces[j];
        }

    const std::size_t made = records.size() - firstMade;
    if (made != 0) {
        std::vector<UPair<int>> madePairs(made);
        std::vector<int> madeIds(made);
        for (std::size_t k = 0; k < made; ++k) {
            madePairs[k] = records[firstMade + k].ends;
            madeIds[k] = records[firstMade + k].id;
        }
        // The made pairs differ from one another and from the known ones, since the index held
        // both; that is what allows a bulk insert into an empty table.
        if (edgeIds.Count() == 0 && edgeIds.HasInlineBuckets())
            edgeIds.InsertAllNew(madePairs.data(), madeIds.data(), static_cast<int>(made));
        else
            for (std::size_t k = 0; k < made; ++k) edgeIds.Insert(madePairs[k], madeIds[k]);
        if (edgeVertices.Count() == 0 && edgeVertices.HasInlineBuckets())
            edgeVertices.InsertAllNew(madeIds.data(), madePairs.data(), static_cast<int>(made));
        else
            for (std::size_t k = 0; k < made; ++k) edgeVertices.Insert(madeIds[k], madePairs[k]);
    }
    for (std::size_t t = 0; t < edgeCount; ++t) {
        // edgeFaces was empty on entry, so these lists start empty and need no test for
        // duplicates. Edges known before but met by no face here get no entry.
        List<int>& list = edgeFaces.FindOrInsert(metIds[t]);
        const std::pair<int, int> span = spans[t];
        for (int k = 0; k < span.second; ++k) list.Append(items[static_cast<std::size_t>(span.first + k)]);
    }
    return true;
}

void TopoRecon::SplitGroupsByConnectivity()
{
    // Whether every member of a group is reached from its first one across shared mesh edges. A
    // connected group splits off nothing whatever the walk's start, so this needs no table of the
    // walk's own. It reads each face's known edges (the side cache, by face id), each edge's faces
    // (edgeFaces), and marks by face id for the group's members and the faces reached. Only edges
    // already known are read: asking for new ones would number them in this walk's order. Answers
    // false for a member outside the side cache's flat arrays or without known edges; the general
    // walk below decides then.
    // By face id: (the pass of the face's group, the pass that reached the face).
    std::vector<std::pair<int, int>> passOf;
    std::vector<int> walk;
    int pass = 0;
    KTools::CancelCounter cancel;
    const auto reachesAll = [&](const IdSet& group) {
        // The side cache as it is now: the general walk may have added to it.
        if (!sideCache_.AllDense()) return false;
        const std::vector<std::pair<int, int>>& sidesAt = sideCache_.Slots();
        const int* sideItems = sideCache_.Items().data();
        const std::size_t faceSlots = sidesAt.size();
        if (passOf.size() < faceSlots) passOf.resize(faceSlots, std::pair<int, int>{-1, -1});
        // A new pass number makes the marks of earlier groups stale at once, which spares clearing
        // the array for each group. Numbers start at 1, so the initial -1 matches no pass.
        ++pass;
        for (auto it = group.members.Begin(); it.Valid(); it.Next()) {
            const int f = it.Key();
            if (f < 0 || static_cast<std::size_t>(f) >= faceSlots || sidesAt[static_cast<std::size_t>(f)].second < 0)
                return false;
            passOf[static_cast<std::size_t>(f)].first = pass;
        }
        const int start = group.First();
        passOf[static_cast<std::size_t>(start)].second = pass;
        // The vector is queue and record in one: `head` moves along while faces are appended
        // behind it, and nothing is taken out.
        walk.assign(1, start);
        for (std::size_t head = 0; head < walk.size(); ++head) {
            // A cut model's largest group is a walk of a tenth of a second: the user's stop
            // ends it within a moment.
            cancel.Count();
            const std::pair<int, int> sideList = sidesAt[static_cast<std::size_t>(walk[head])];
            const int* sides = sideItems + sideList.first;
            for (int i = 0; i < sideList.second; ++i) {
                const List<int>* faces = edgeFaces.Lookup(sides[i]);
                if (faces == nullptr) continue;
                for (const int f : *faces) {
                    // A member lies in the flat arrays; anything else is passed over, as outside the group.
                    if (f < 0 || static_cast<std::size_t>(f) >= faceSlots) continue;
                    std::pair<int, int>& marks = passOf[static_cast<std::size_t>(f)];
                    if (marks.first != pass || marks.second == pass) continue;
                    marks.second = pass;
                    walk.push_back(f);
                }
            }
        }
        // A face is entered once at most, and only if it is a member, so equal counts mean that
        // the whole group was reached.
        return static_cast<int>(walk.size()) == group.members.Count();
    };
    for (IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g)) {
        // The throw leaves the list intact, with the groups split as far as the walk has come.
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();
        if (!g->HasMembers()) continue;
        // One set id is used up per group whichever way is taken, so later groups get the same ids
        // in both cases.
        if (reachesAll(*g)) {
            // As the general walk does when nothing is left over: an empty set comes and goes.
            faceGroups.Remove(faceGroups.Append());
            continue;
        }
        Dict<int, bool> visited;
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) visited.Insert(it.Key(), false);
        std::deque<int> queue{visited.Begin().Key()};
        while (!queue.empty()) {
            cancel.Count();
            const int t = queue.front();
            queue.pop_front();
            // The lookup finds an entry for each queued face, because only members are queued. A
            // face may wait in the queue several times; the flag turns the later ones away.
            bool* seen = visited.Lookup(t);
            if (*seen) continue;
            *seen = true;
            for (const int e : FaceEdges(t))
                if (const List<int>* faces = edgeFaces.Lookup(e))
                    for (const int f : *faces)
                        if (f != t && g->Has(f)) queue.push_back(f);
        }
        // What was not reached moves to a new group at the tail, where this loop comes to it
        // later. A group in three pieces is thus taken apart in two steps.
        SplitOffUnvisited(faceGroups, *g, visited);
        if (!faceGroups.Tail()->HasMembers()) faceGroups.Remove(*faceGroups.Tail());
    }
}

namespace {

// Walks the list from the head; for each set with members, later sets holding its first member
// are removed (only the first such set when onlyFirst).
void RemoveDuplicates(TopoRecon::IdSetList& list, bool onlyFirst)
{
    for (TopoRecon::IdSet* e = list.Head(); e != nullptr; e = list.Next(*e)) {
        // Each set is held against all the later ones: on a large cut model the edge chains
        // take seconds, so the user's stop ends the pass at the next set.
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();
        if (!e->HasMembers()) continue;
        // One member decides: a later set holding it counts as a duplicate even if the other
        // members differ. The lists must therefore be split so far that two sets either agree or
        // have nothing in common.
        const int a = e->First();
        for (TopoRecon::IdSet* later = list.Next(*e); later != nullptr;) {
            // One set may be held against thousands: the stop is looked at on each.
            if (KTools::CancelRequested()) throw KTools::WorkCancelled();
            if (!later->Has(a)) {
                later = list.Next(*later);
                continue;
            }
            later = list.Remove(*later);
            if (onlyFirst) break;
        }
    }
}

}  // namespace

void TopoRecon::RemoveDuplicateGroups() { RemoveDuplicates(faceGroups, true); }
// Each group along a border makes its own copy of the chain. Where three groups meet on an edge
// two copies have to go, so the removal does not stop at the first.
void TopoRecon::RemoveDuplicateChains() { RemoveDuplicates(edgeChains, false); }
void TopoRecon::RemoveDuplicateEdgeEnds() { RemoveDuplicates(edgeEnds, false); }

void TopoRecon::BuildGroupBoundaries()
{
    edgeChains.Clear();
    // Boundary edges: used by one face of a group, or forced. Marks by edge slot; per group the
    // faces met on each edge are counted (a face using an edge twice counts once).
    EdgeSlots slots = MakeEdgeSlots();
    // By slot, in one record so that an edge costs one memory fetch.
    struct EdgeUse {
        // The stamp lets an old count be recognised and reset on first contact, without clearing
        // the records between groups.
        int metIn = -1;    // the group pass that last met the edge
        int lastFace = 0;  // the last face counted in that pass
        int uses = 0;      // faces of the group on the edge
        char boundary = 0;
    };
    std::vector<EdgeUse> edges;
    std::vector<int> met;  // slots met in this pass
    const auto grow = [&](int size) {
        if (static_cast<std::size_t>(size) <= edges.size()) return;
        edges.resize(std::max(static_cast<std::size_t>(size), 2 * edges.size()));
    };
    grow(slots.Size());
    int pass = 0;
    for (const IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g), ++pass) {
        met.clear();
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) {
            for (const int e : FaceEdges(it.Key())) {
                const int slot = slots.Slot(e);
                // FaceEdges and Slot may bring in a new edge, so the records grow first. The
                // reference is taken after that, because growing moves them.
                grow(slots.Size());
                EdgeUse& use = edges[static_cast<std::size_t>(slot)];
                if (use.metIn != pass) {
                    use.metIn = pass;
                    use.uses = 0;
                    met.push_back(slot);
                } else if (use.lastFace == it.Key()) {
                    continue;
                }
                use.lastFace = it.Key();
                ++use.uses;
            }
        }
        for (const int slot : met) {
            EdgeUse& use = edges[static_cast<std::size_t>(slot)];
            // The flag is set and not taken back by other groups. An edge with two faces in group
            // A and one in group B is marked through B, and the second walk then puts it into A's
            // chain as well.
            if (use.uses == 1) use.boundary = 1;
        }
    }
    for (auto it = forcedEdges.Begin(); it.Valid(); it.Next()) {
        // Only an edge some group uses is a boundary; others are never asked for below.
        const int slot = slots.Slot(it.Key());
        grow(slots.Size());
        edges[static_cast<std::size_t>(slot)].boundary = 1;
    }
    const auto marked = [this](int v, int bit) {
        const int* marks = vertexMarks.Lookup(v);
        return marks != nullptr && (*marks & bit) != 0;
    };
    for (const IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g)) {
        // Each group gets a chain, an empty one too. This walk must wait for the first to finish,
        // since a later group can still mark an edge of an earlier one.
        IdSet& chain = edgeChains.Append();
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) {
            const List<int>& loop = *faceLoops.Lookup(it.Key());
            const SideSpan sides = FaceEdges(it.Key());
            const int n = loop.Count();
            for (int m = 0; m < n; ++m) {
                const int a = loop[m];
                const int b = loop[(m + 1) % n];
                const int j = sides[m];
                // These edges got their slots in the first walk, so the records need not grow
                // here.
                if (edges[static_cast<std::size_t>(slots.Slot(j))].boundary != 0 || keptEdges.Contains(j) ||
                    (marked(a, 2) && marked(b, 2)) ||
                    (marked(a, 4) && marked(b, 4)))
                    chain.members.Insert(j, 1);
            }
        }
    }
}

void TopoRecon::SplitChainsAtJunctions()
{
    // Neighbouring groups hold the same edges in their chains; gathering them by key first makes
    // an edge count once in the degrees.
    Dict<int, int> chainEdges;
    for (const IdSet* c = edgeChains.Head(); c != nullptr; c = edgeChains.Next(*c))
        for (auto it = c->members.Begin(); it.Valid(); it.Next()) chainEdges.Insert(it.Key(), 0);
    // Degrees are counted over the chains together, not chain by chain. A border passing a vertex
    // with its own two edges is still cut there if a third edge from another group's chain ends at
    // it, since the degree is then 3.
    Dict<int, int> degree;
    for (auto it = chainEdges.Begin(); it.Valid(); it.Next()) {
        const UPair<int> ends = *edgeVertices.Lookup(it.Key());
        ++Entry(degree, ends.first);
        ++Entry(degree, ends.second);
    }
    for (IdSet* c = edgeChains.Head(); c != nullptr; c = edgeChains.Next(*c)) {
        // A chain at a time: the walks of a large cut model's chains take seconds.
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();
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
                // The walk goes on only where exactly two edges meet. At a junction (3 or more)
                // and at a loose end (1) it stops.
                if (*degree.Lookup(v) != 2) continue;
                for (const int other : *atVertex.Lookup(v))
                    if (other != e) queue.push_back(other);
            }
        }
        // The part beyond a junction becomes a chain of its own at the tail and is walked in turn,
        // until no chain runs through a junction.
        SplitOffUnvisited(edgeChains, *c, visited);
        if (!edgeChains.Tail()->HasMembers()) edgeChains.Remove(*edgeChains.Tail());
    }
}

void TopoRecon::BuildEdgeEnds()
{
    edgeEnds.Clear();
    for (const IdSet* c = edgeChains.Head(); c != nullptr; c = edgeChains.Next(*c)) {
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();
        Dict<int, List<int>> atVertex;
        for (auto it = c->members.Begin(); it.Valid(); it.Next()) {
            const UPair<int> ends = *edgeVertices.Lookup(it.Key());
            Entry(atVertex, ends.first).AppendUnique(it.Key());
            Entry(atVertex, ends.second).AppendUnique(it.Key());
        }
        IdSet& set = edgeEnds.Append();
        // A vertex with a single edge of the chain is an end. The chain 1-2, 2-3 has one edge at 1
        // and at 3 and two at 2, so its ends are 1 and 3.
        for (auto it = atVertex.Begin(); it.Valid(); it.Next())
            if (it.Value().Count() == 1) set.members.Insert(it.Key(), 1);
        // A closed chain has two edges at each vertex and so no end. Its first vertex stands in,
        // so that the chain still has an end set with a member.
        if (!set.HasMembers() && atVertex.Count() != 0) set.members.Insert(atVertex.Begin().Key(), 1);
    }
}

void TopoRecon::SplitOffUnvisited(IdSetList& list, IdSet& set, const Dict<int, bool>& visited)
{
    // Appended even if nothing will move; callers look at the tail afterwards and remove it when
    // it is empty.
    IdSet& fresh = list.Append();
    // The loop runs over the marks, not over the members, because members are removed on the way.
    // The tag goes along with its member, so a face keeps its side.
    for (auto it = visited.Begin(); it.Valid(); it.Next()) {
        if (it.Value()) continue;
        const int* tag = set.members.Lookup(it.Key());
        if (tag == nullptr) continue;
        fresh.members.Insert(it.Key(), *tag);
        set.members.Remove(it.Key());
    }
}

void TopoRecon::SplitOffMarked(IdSetList& list, IdSet& set, const Dict<int, bool>& marks)
{
    IdSet& fresh = list.Append();
    for (auto it = marks.Begin(); it.Valid(); it.Next()) {
        // Here true means move, whereas in SplitOffUnvisited it is false that moves.
        if (!it.Value()) continue;
        const int* tag = set.members.Lookup(it.Key());
        if (tag == nullptr) continue;
        fresh.members.Insert(it.Key(), *tag);
        set.members.Remove(it.Key());
    }
}

void TopoRecon::SplitOffUnmarkedMembers(IdSetList& list, IdSet& set, const Dict<int, bool>& marks)
{
    // The leavers are listed first, as removing them during the walk would disturb the iterator. A
    // member without a mark counts as unmarked and moves too, while the two splits above leave
    // such a member where it is.
    List<UPair<int>> moving;
    for (auto it = set.members.Begin(); it.Valid(); it.Next()) {
        const bool* mark = marks.Lookup(it.Key());
        if (mark == nullptr || !*mark) moving.Append(UPair<int>{it.Key(), it.Value()});
    }
    IdSet& fresh = list.Append();
    MoveMembers(set, fresh, moving);
}

void TopoRecon::MoveMembers(IdSet& from, IdSet& to, const List<UPair<int>>& moving)
{
    // Entering comes before removing, so `from` and `to` must be different sets; with one and the
    // same set the moved members would be lost.
    for (const UPair<int>& m : moving) to.members.Insert(m.first, m.second);
    for (const UPair<int>& m : moving) from.members.Remove(m.first);
}

// --- Helpers and queries ----------------------------------------------------------------------

void TopoRecon::CollectFaceNeighbours()
{
    // If the table is still empty, filling it first numbers the edges in the order of the group
    // walk, before GetEdgeId below asks for them in preset order.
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
                // An edge met a second time cancels out, which leaves the rim. The faces (1, 2, 3)
                // and (1, 3, 4) share the edge 1-3, and what stays is 1 to 2, 2 to 3, 3 to 4 and 4
                // to 1.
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
            // Taken out only after the pass, since the iterator runs over this same table. The
            // next side can then no longer use these edges.
            for (const int e : walked) sides.Remove(e);
            if (walk.Count() <= 2) continue;
            List<int> collected;
            // Only vertices between the two corners count: a walk c0, p, q, c1 looks at the faces
            // around p and q. A walk of two vertices has none and was passed over above.
            for (int i = 1; i + 1 < walk.Count(); ++i)
                if (const List<int>* faces = vertexFaces.Lookup(walk[i]))
                    for (const int f : *faces)
                        if (!presetGroupOfFace.Contains(f)) collected.AppendUnique(f);
            // Each collected face gets the others as its neighbours: from f, g, h the entry of f
            // is {g, h}.
            for (const int f : collected) {
                List<int> others;
                for (const int g : collected)
                    if (g != f) others.Append(g);
                faceNeighbours.Insert(f, others);
            }
        }
    }
}

Vec3D TopoRecon::EdgeTangentAt(int edge, int vertex)
{
    const UPair<int>* ends = edgeVertices.Lookup(edge);
    const List<int>* faces = edgeFaces.Lookup(edge);
    // An edge without known ends or faces gives a default vector, so callers have to be ready for
    // a result without a direction.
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
                // The two vertices are passed in the direction in which this face runs the edge,
                // and the flag tells whether the wanted vertex is the start of that side. The face
                // lies on the edge, so if b does not follow a, it is taken to come before it.
                candidate = (*loop)[(i + 1) % n] == b ? SideTangent(a, b, vertex == a, f)
                                                      : SideTangent(b, a, vertex == b, f);
                any = true;
            }
        }
        // The first face is taken whatever its order. A later one replaces it only with a higher
        // order, so that on a tie the earlier face stays.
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

bool TopoRecon::IsInsidePresetGroup(int vertex) const
{
    const List<int>* faces = vertexFaces.Lookup(vertex);
    if (faces == nullptr) return false;
    for (const int f : *faces) {
        const int* group = presetGroupOfFace.Lookup(f);
        const PresetGroup* preset = group == nullptr ? nullptr : presetGroups.Lookup(*group);
        if (preset == nullptr) continue;
        // The first face with a known preset group decides, and groups of further faces are not
        // looked at. A corner of that group is not inside, but a vertex midway along one of its
        // sides is.
        for (const int c : preset->corners)
            if (c == vertex) return false;
        return true;
    }
    return false;
}

void TopoRecon::FloodFaces(int startFace, const Dict<int, List<int>>& edgeFaceLists, const Dict<int, int>& crossable,
                           Dict<int, bool>& reached)
{
    reached.Clear();
    std::deque<int> queue{startFace};
    while (!queue.empty()) {
        const int g = queue.front();
        queue.pop_front();
        // Insert answers false for a face that is already there, so a face queued from several
        // sides is spread from only once and the walk ends.
        if (!reached.Insert(g, true)) continue;  // already reached
        const List<int>* loop = faceLoops.Lookup(g);
        if (loop == nullptr) continue;
        const SideSpan sides = FaceEdges(g);
        const int n = loop->Count();
        for (int k = 0; k < n; ++k) {
            const int v = (*loop)[k];
            const int u = (*loop)[(k + 1) % n];
            const int e = sides[k];
            if (!crossable.Contains(e)) continue;
            const List<int>* faces = edgeFaceLists.Lookup(e);
            if (faces == nullptr) continue;
            // Two faces on the edge leave just one way across. With a count other than two or four
            // the flood does not cross.
            if (faces->Count() == 2) {
                for (const int f : *faces)
                    if (f != g) queue.push_back(f);
            } else if (faces->Count() == 4) {
                // With four faces on the edge the choice needs a rule: the face's own partner is
                // left out, and the other must run the side the opposite way, as neighbours of one
                // orientation do. If g runs 3 to 8, a face running 8 to 3 is entered and one
                // running 3 to 8 is not.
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
    // Walks through the sets one after another, so the cost of a question grows with the number of
    // chains.
    for (const IdSet* e = edgeEnds.Head(); e != nullptr; e = edgeEnds.Next(*e))
        if (e->Has(vertex)) return true;
    return false;
}

void TopoRecon::ReplaceEdgeEnd(int oldVertex, int newVertex)
{
    // A vertex can end several chains, so the walk does not stop at the first set that holds it.
    for (IdSet* e = edgeEnds.Head(); e != nullptr; e = edgeEnds.Next(*e)) {
        const int* tag = e->members.Lookup(oldVertex);
        if (tag == nullptr) continue;
        // Copied out because the pointer leads into the entry that is removed on the next line.
        const int kept = *tag;
        e->members.Remove(oldVertex);
        e->members.Insert(newVertex, kept);
    }
}

}  // namespace Msh3D
