#include "flaws/recon/mesh_boundary_3d.hpp"

#include <algorithm>
#include <bit>
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/base/hash_mix.hpp"
#include "ktools/base/union_find.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace {

using KTools::Dict;
using KTools::List;
using KTools::MeshTopo3D;
using KTools::UPair;

// Faces compare by corner count and sorted corner ids.
MeshTopo3D::FaceKey KeyOf(const int* nodes, int count) { return KTools::FaceKey::Of(nodes, count); }

MeshTopo3D::FaceKey KeyOf(const List<int>& nodes) { return KeyOf(nodes.begin(), nodes.Count()); }

struct IdHash {
    std::uint64_t operator()(int id) const { return KTools::MixBits64(static_cast<std::uint32_t>(id)); }
};

UPair<int> EdgeKey(int a, int b) { return a < b ? UPair<int>{a, b} : UPair<int>{b, a}; }

struct KeyHash {
    std::uint64_t operator()(const MeshTopo3D::FaceKey& k) const { return KTools::MixCorners(k.ids); }
};

}  // namespace

MeshBoundary3D::MeshBoundary3D(const GeomRecon::LookupTables* lookupTables, const Dict<int, int>* nodeFlags)
    : tables(lookupTables), node_flags(nodeFlags)
{
}

MeshBoundary3D::MeshBoundary3D(const MeshBoundary3D& other)
    : region_group(other.region_group),
      group_region(other.group_region),
      elem_region(other.elem_region),
      face_nodes(other.face_nodes),
      face_groups(other.face_groups),
      face_elems(other.face_elems),
      last_group(other.last_group),
      tables(other.tables),
      node_flags(other.node_flags),
      retained_faces(other.retained_faces),
      num_faces(other.num_faces),
      added_(other.added_)
{
    for (const std::unique_ptr<Dict<int, int>>& g : other.groups) groups.Append(std::make_unique<Dict<int, int>>(*g));
}

void MeshBoundary3D::AddElement(int elemId, int region)
{
    const int* existing = region_group.Lookup(region);
    elem_region.Insert(elemId, region);
    int group;
    if (existing != nullptr) {
        group = *existing;
    } else {
        groups.Append(std::make_unique<Dict<int, int>>());
        ++last_group;
        group = last_group;
        region_group.Insert(region, group);
        group_region.Insert(group, region);
    }
    Dict<int, int>& set = *groups[group];
    const int before = set.Count();
    const unsigned char growths = Growths(set);
    set.Insert(elemId, 0);
    added_.push_back(Added{elemId, group, set.Count() > before, growths});
}

unsigned char MeshBoundary3D::Growths(const Dict<int, int>& set)
{
    return static_cast<unsigned char>((std::countr_zero(static_cast<unsigned>(set.BucketCount())) - 2) / 2);
}

void MeshBoundary3D::Build()
{
    BuildSideTables();
    SplitGroups();
    FindExteriorFaces();
    // The side tables serve these passes only: a large model would keep tens of megabytes of them.
    for (std::vector<int>* table : {&slot_region_, &slot_group_, &slot_mark_, &slot_id_, &slot_entry_, &piece_, &piece_size_})
        std::vector<int>().swap(*table);
    for (std::vector<unsigned char>* table : {&slot_growths_, &face_interior_, &slot_inner_})
        std::vector<unsigned char>().swap(*table);
}

void MeshBoundary3D::ReleaseElementRecords()
{
    // A list keeps what its inline slots hold until it is destroyed, even when an empty list is
    // moved over it: each set goes first.
    for (std::unique_ptr<Dict<int, int>>& set : groups) set.reset();
    groups = List<std::unique_ptr<Dict<int, int>>>();
    elem_region.Clear();
    added_ = PodArray<Added>();
}

// Region and group of each element by its slot in the face tables: the hot loops below ask them
// for every element face. Only the Dicts' contents feed these arrays; the walks that decide ids
// stay on the Dicts.
void MeshBoundary3D::BuildSideTables()
{
    const auto slots = static_cast<std::size_t>(tables->SlotCount());
    slot_region_.assign(slots, kNoRegion);
    slot_group_.assign(slots, -1);
    slot_id_.assign(slots, 0);
    slot_entry_.assign(slots, -1);
    slot_growths_.assign(slots, 0);
    group_by_dict_ = false;
    // The calls in order give what the Dicts hold: the last region of an element, each group an
    // element was put in, and when it entered that group's set.
    entries_ = 0;
    for (const Added& call : added_) {
        const int id = call.id, group = call.group;
        const int entry = entries_++;
        const int slot = tables->ElemSlot(id);
        if (slot < 0) continue;
        slot_id_[static_cast<std::size_t>(slot)] = id;
        if (call.entered) {
            slot_entry_[static_cast<std::size_t>(slot)] = entry;
            slot_growths_[static_cast<std::size_t>(slot)] = call.growths;
        }
        slot_region_[static_cast<std::size_t>(slot)] = *group_region.Lookup(group);
        int& known = slot_group_[static_cast<std::size_t>(slot)];
        if (known >= 0 && known != group) group_by_dict_ = true;  // an element in two groups
        known = group;
    }

    by_faces_ = !group_by_dict_ && tables->Displacements() == 0;
    slot_mark_.clear();
    if (!by_faces_) slot_mark_.assign(slots, -1);  // the walks of SplitGroups mark the elements they reach
    piece_.clear();
    piece_size_.clear();
    face_interior_.clear();
    slot_inner_.clear();
    if (!by_faces_) return;
    piece_.resize(slots);
    for (std::size_t i = 0; i < slots; ++i) piece_[i] = static_cast<int>(i);
    face_interior_.assign(static_cast<std::size_t>(tables->FaceCount()) + 1, 0);
    for (int f = 1; f <= tables->FaceCount(); ++f) {
        const GeomRecon::LookupTables::Face& record = tables->FaceRecord(f);
        if (record.elem_a < 0 || record.elem_b < 0) continue;
        const int a = tables->ElemSlot(record.elem_a), b = tables->ElemSlot(record.elem_b);
        if (a < 0 || b < 0) continue;
        const int regionA = slot_region_[static_cast<std::size_t>(a)];
        face_interior_[static_cast<std::size_t>(f)] =
            regionA != kNoRegion && regionA == slot_region_[static_cast<std::size_t>(b)] ? 1 : 0;
        const int groupA = slot_group_[static_cast<std::size_t>(a)];
        if (groupA < 0 || groupA != slot_group_[static_cast<std::size_t>(b)]) continue;
        const int ra = Piece(a), rb = Piece(b);
        if (ra != rb) piece_[static_cast<std::size_t>(std::max(ra, rb))] = std::min(ra, rb);
    }
    slot_inner_.assign(slots, 1);
    for (std::size_t i = 0; i < slots; ++i)
        for (const int f : tables->SlotFaces(static_cast<int>(i)))
            if (face_interior_[static_cast<std::size_t>(f)] == 0) slot_inner_[i] = 0;
    piece_size_.assign(slots, 0);
    for (std::size_t i = 0; i < slots; ++i)
        if (slot_group_[i] >= 0) ++piece_size_[static_cast<std::size_t>(Piece(static_cast<int>(i)))];
}

int MeshBoundary3D::Piece(int slot)
{
    int root = slot;
    while (piece_[static_cast<std::size_t>(root)] != root) root = piece_[static_cast<std::size_t>(root)];
    while (piece_[static_cast<std::size_t>(slot)] != root) {
        const int next = piece_[static_cast<std::size_t>(slot)];
        piece_[static_cast<std::size_t>(slot)] = root;
        slot = next;
    }
    return root;
}

void MeshBoundary3D::SplitGroups()
{
    List<int> work;
    for (int i = 0; i < groups.Count(); ++i) {
        Dict<int, int>& set = *groups[i];
        if (set.Count() == 0) continue;
        // Reached elements carry the mark i; an element outside the face tables can only be
        // the start, which has no neighbours.
        const int start = set.Begin().Key();
        int reached = 0;
        const int startSlot = tables->ElemSlot(start);
        if (by_faces_) {
            const int startPiece = startSlot >= 0 ? Piece(startSlot) : -1;
            if ((startSlot >= 0 ? piece_size_[static_cast<std::size_t>(startPiece)] : 1) == set.Count()) continue;
            SplitOff(i, [&](int id) {
                const int slot = tables->ElemSlot(id);
                return slot >= 0 ? Piece(slot) == startPiece : id == start;
            });
            continue;
        }
        if (startSlot >= 0) {
            slot_mark_[static_cast<std::size_t>(startSlot)] = i;
            work.Clear();
            work.Append(start);
        }
        reached = 1;
        while (work.Count() > 0) {
            const int c = work[-1];
            work.Remove(work.Count() - 1);
            for (const int f : tables->ElemFaces(c)) {
                const GeomRecon::LookupTables::Face& record = tables->FaceRecord(f);
                const int other = record.elem_a == c ? record.elem_b : record.elem_a;
                if (other < 0) continue;
                const int slot = tables->ElemSlot(other);
                if (slot < 0 || slot_mark_[static_cast<std::size_t>(slot)] == i) continue;
                const bool member =
                    group_by_dict_ ? set.Contains(other) : slot_group_[static_cast<std::size_t>(slot)] == i;
                if (!member) continue;
                slot_mark_[static_cast<std::size_t>(slot)] = i;
                ++reached;
                work.Append(other);
            }
        }
        if (reached == set.Count()) continue;  // one connected piece: nothing to split off
        SplitOff(i, [&](int id) {
            const int slot = tables->ElemSlot(id);
            return slot >= 0 ? slot_mark_[static_cast<std::size_t>(slot)] == i : id == start;
        });
    }
}

// The elements of group i not reached from its first element move to a new group, in the
// walking order of group i.
template <class Reached>
void MeshBoundary3D::SplitOff(int i, Reached reached)
{
    Dict<int, int>& set = *groups[i];
    auto rest = std::make_unique<Dict<int, int>>();
    List<int> moved;
    for (auto e = set.Begin(); e.Valid(); e.Next())
        if (!reached(e.Key())) {
            const int slot = tables->ElemSlot(e.Key());
            if (slot >= 0) {
                slot_entry_[static_cast<std::size_t>(slot)] = entries_;
                slot_growths_[static_cast<std::size_t>(slot)] = Growths(*rest);
            }
            ++entries_;
            rest->Insert(e.Key(), e.Value());
            moved.Append(e.Key());
        }
    for (const int id : moved) set.Remove(id);
    if (rest->Count() > 0) {
        const int added = groups.Count();
        for (const int id : moved) {
            const int slot = tables->ElemSlot(id);
            if (slot >= 0) slot_group_[static_cast<std::size_t>(slot)] = added;
        }
        groups.Append(std::move(rest));
        group_region.Insert(groups.Count() - 1, *group_region.Lookup(i));
    }
}

// A set's walk runs through its buckets in index order, each chain from its head. An entry joins
// the head of its chain; a growth hands every chain on reversed (a chain's entries stay together,
// for the bucket bits only gain low bits); a removal leaves the order of the rest. So of two
// entries in one bucket the later one comes first exactly when the set has grown an even number of
// times since it entered: in each bucket, first the entries with an even number of growths since
// newest first, then the others oldest first. This gives the walk's order of the few elements with
// exterior faces without walking sets of millions of entries.
std::vector<MeshBoundary3D::Place> MeshBoundary3D::WalkOrders() const
{
    std::vector<Place> order;
    std::vector<unsigned char> growths(static_cast<std::size_t>(groups.Count()));
    for (int g = 0; g < groups.Count(); ++g) growths[static_cast<std::size_t>(g)] = Growths(*groups[g]);
    for (std::size_t s = 0; s < slot_group_.size(); ++s) {
        const int g = slot_group_[s];
        if (g < 0 || slot_inner_[s] != 0) continue;
        const int entry = slot_entry_[s];
        KEL_ASSERT(entry >= 0);
        const bool newestFirst = ((growths[static_cast<std::size_t>(g)] - slot_growths_[s]) & 1) == 0;
        order.push_back(Place{g, groups[g]->BucketIndex(slot_id_[s]), newestFirst ? -1 - entry : entry, static_cast<int>(s)});
    }
    std::sort(order.begin(), order.end(), [](const Place& a, const Place& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.bucket != b.bucket) return a.bucket < b.bucket;
        return a.rank < b.rank;
    });
    return order;
}

void MeshBoundary3D::FindExteriorFaces()
{
    // Lookup-table face id -> exterior face index (few faces of a large mesh are exterior).
    FlatIndex<int, IdHash> faceNumbers;
    FlatIndex<MeshTopo3D::FaceKey, KeyHash> triangles;  // the triangle faces met (value unused)
    List<FaceVts> quads;
    bool triangleMet = false;
    bool quadMet = false;

    // One element of group g (region `region`) in the walk of the group's set.
    auto visit = [&](int g, int region, int elem, int elemSlot) {
        const std::span<const int> faces = tables->SlotFaces(elemSlot);
        // This element's exterior-face edges and the faces on them: at most 6 faces of 4
        // edges, so a small array searched in order serves better than a hash table.
        struct EdgeUse {
            UPair<int> edge;
            int first;
            int second;
        };
        EdgeUse edges[24];
        int edgeCount = 0;
        for (const int f : faces) {
            if (by_faces_ && face_interior_[static_cast<std::size_t>(f)] != 0) continue;
            const GeomRecon::LookupTables::Face& record = tables->FaceRecord(f);
            const int other = record.elem_a == elem ? record.elem_b : record.elem_a;
            if (!by_faces_ && other >= 0) {
                const int slot = tables->ElemSlot(other);
                if (slot >= 0 && slot_region_[static_cast<std::size_t>(slot)] == region) continue;  // interior
            }

            const int k = faceNumbers.FindOrInsert(f, num_faces);
            const bool isNew = k == num_faces;
            const int n = record.count;
            List<int> nodes;
            for (int i = 0; i < n; ++i) nodes.Append(record.nodes[i]);
            if (n == 3) {
                triangles.FindOrInsert(KeyOf(nodes), 0);
                triangleMet = true;
            } else {
                quads.Append(FaceVts{nodes});
                quadMet = true;
            }
            face_nodes.Insert(k, nodes);

            for (int i = 0; i < n; ++i) {
                const UPair<int> key = EdgeKey(nodes[i], nodes[(i + 1) % n]);
                EdgeUse* use = nullptr;
                for (int u = 0; u < edgeCount && use == nullptr; ++u)
                    if (edges[u].edge == key) use = &edges[u];
                if (use != nullptr) {
                    if (use->second != -1) throw InvalidMesh();
                    use->second = f;
                } else {
                    KEL_ASSERT(edgeCount < 24);
                    edges[edgeCount++] = EdgeUse{key, f, -1};
                }
            }

            UPair<int>* sides = face_groups.Lookup(k);
            if (sides == nullptr) {
                face_groups.Insert(k, UPair<int>{-1, -1});
                sides = face_groups.Lookup(k);
            }
            if (record.elem_a == elem) sides->first = g;
            else sides->second = g;
            if (!face_elems.Contains(k)) face_elems.Insert(k, UPair<int>{record.elem_a, record.elem_b});

            bool retained = true;
            for (int i = 0; i < n && retained; ++i) retained = node_flags->Contains(record.nodes[i]);
            if (retained) retained_faces.Insert(k, 1);
            if (isNew) ++num_faces;
        }
    };

    if (by_faces_) {
        // Only the elements with an exterior face, in the order the walks of their sets meet them.
        const std::vector<Place> order = WalkOrders();
        std::size_t next = 0;
        for (int g = 0; g < groups.Count(); ++g) {
            const int* groupRegion = group_region.Lookup(g);
            for (; next < order.size() && order[next].group == g; ++next)
                if (groupRegion != nullptr)
                    visit(g, *groupRegion, slot_id_[static_cast<std::size_t>(order[next].slot)], order[next].slot);
        }
    } else {
        for (int g = 0; g < groups.Count(); ++g) {
            const int* groupRegion = group_region.Lookup(g);  // every element of a group has its region
            if (groupRegion == nullptr) continue;
            for (auto e = groups[g]->Begin(); e.Valid(); e.Next()) {
                const int elemSlot = tables->ElemSlot(e.Key());
                if (elemSlot >= 0) visit(g, *groupRegion, e.Key(), elemSlot);  // else not in the face tables
            }
        }
    }
    if (!triangleMet || !quadMet) return;

    // Each exterior face by its key, and its place in the walk of face_nodes: an interface's
    // removed faces are listed in that walk's order.
    FlatIndex<MeshTopo3D::FaceKey, KeyHash> faceByKey;
    std::vector<int> walkPlace(static_cast<std::size_t>(num_faces), 0);
    {
        int place = 0;
        for (auto e = face_nodes.Begin(); e.Valid(); e.Next()) {
            faceByKey.Set(KeyOf(e.Value()), e.Key());
            walkPlace[static_cast<std::size_t>(e.Key())] = place++;
        }
    }

    // Brick faces covered by two tetrahedron faces: each such interface is removed as a whole
    // and the groups on its two sides become one. Every interface is merged, not only the first.
    List<List<int>> interfaces;  // exterior face indices removed per interface
    for (const FaceVts& quad : quads) {
        const List<int>& q = quad.nodes;
        const int first[3] = {q[0], q[1], q[2]};
        const int second[3] = {q[1], q[2], q[3]};
        int partner[3];
        MeshTopo3D::FaceKey halfKey;
        if (triangles.Find(halfKey = KeyOf(first, 3)) >= 0) {
            partner[0] = q[0], partner[1] = q[2], partner[2] = q[3];
        } else if (triangles.Find(halfKey = KeyOf(second, 3)) >= 0) {
            partner[0] = q[0], partner[1] = q[1], partner[2] = q[3];
        } else {
            continue;  // a true exterior face
        }
        const MeshTopo3D::FaceKey partnerKey = KeyOf(partner, 3);
        if (triangles.Find(partnerKey) < 0) {
            KTools::Logger::Instance().Warning(
                "%s", KTools::Translate("Error: brick face half exposed on brick/tet interface"));
            continue;
        }
        List<int> removed;
        for (const MeshTopo3D::FaceKey& key : {halfKey, partnerKey, KeyOf(q)}) {
            const int k = faceByKey.Find(key);
            if (k >= 0) removed.Append(k);
        }
        std::sort(removed.begin(), removed.end(), [&](int a, int b) {
            return walkPlace[static_cast<std::size_t>(a)] < walkPlace[static_cast<std::size_t>(b)];
        });
        interfaces.Append(removed);
    }

    // Groups are entered in the order they are met, so each merged set keeps its first-met group.
    KTools::UnionFind sets;
    bool any = false;
    for (const List<int>& removed : interfaces) {
        int first = -1;
        for (const int k : removed) {
            const UPair<int>* sides = face_groups.Lookup(k);
            if (sides == nullptr) continue;
            for (const int s : {sides->first, sides->second}) {
                if (s < 0) continue;
                sets.Find(s);
                if (first < 0) first = s;
                else sets.Union(first, s);
            }
        }
        for (const int k : removed) {
            any = true;
            face_nodes.Remove(k);
            face_groups.Remove(k);
            retained_faces.Remove(k);
        }
    }
    if (!any) return;

    List<int> mergedAway;
    for (int g = 0; g < groups.Count(); ++g)
        if (sets.Contains(g) && sets.Find(g) != g) mergedAway.Append(g);
    for (auto e = face_groups.Begin(); e.Valid(); e.Next()) {
        UPair<int>& sides = e.Value();
        if (sides.first >= 0 && sets.Contains(sides.first)) sides.first = sets.Find(sides.first);
        if (sides.second >= 0 && sets.Contains(sides.second)) sides.second = sets.Find(sides.second);
    }
    // A merged group's elements join the group its set keeps; then the merged groups are removed
    // from the highest index down, so each removal leaves the others' places intact.
    for (const int g : mergedAway) {
        Dict<int, int>& target = *groups[sets.Find(g)];
        for (auto e = groups[g]->Begin(); e.Valid(); e.Next()) target.Insert(e.Key(), e.Value());
    }
    for (int i = mergedAway.Count() - 1; i >= 0; --i) {
        groups.Remove(mergedAway[i]);
        group_region.Remove(mergedAway[i]);
    }
}

MeshBoundary3D::FaceIterator::FaceIterator(const MeshBoundary3D& boundary)
    : boundary_(boundary), entry_(boundary.face_nodes.Begin())
{
    Refresh();
}

void MeshBoundary3D::FaceIterator::First()
{
    entry_ = boundary_.face_nodes.Begin();
    Refresh();
}

void MeshBoundary3D::FaceIterator::Next()
{
    entry_.Next();
    Refresh();
}

void MeshBoundary3D::FaceIterator::Refresh()
{
    if (!entry_.Valid()) return;
    groups_ = boundary_.face_groups.Lookup(entry_.Key());
    elems_ = boundary_.face_elems.Lookup(entry_.Key());
    retained_ = boundary_.retained_faces.Contains(entry_.Key());
}
