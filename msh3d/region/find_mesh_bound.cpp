#include "msh3d/region/find_mesh_bound.hpp"

#include <algorithm>

#include "ktools/base/hash_mix.hpp"
#include "ktools/base/union_find.hpp"

namespace Msh3D {

namespace {

// Face tables by shape, local corner numbers, -1 closes a triangle.
// The FE model's element tables wind every face outwards; these are its faces in its own face
// order, each wound the other way round.
constexpr int kTetFaces[4][4] = {{0, 2, 1, -1}, {1, 2, 3, -1}, {2, 0, 3, -1}, {0, 1, 3, -1}};
constexpr int kPyramidFaces[5][4] = {{0, 3, 2, 1}, {0, 1, 4, -1}, {0, 4, 3, -1}, {1, 2, 4, -1}, {2, 3, 4, -1}};
constexpr int kWedgeFaces[5][4] = {{0, 1, 4, 3}, {2, 0, 3, 5}, {1, 2, 5, 4}, {0, 2, 1, -1}, {3, 4, 5, -1}};
constexpr int kBrickFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                   {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

MeshBoundFaceKey KeyOf(const int* corners, int count)
{
    MeshBoundFaceKey key;
    for (int i = 0; i < count; ++i) key.k[1 + i] = corners[i];
    std::sort(key.k + 1, key.k + 5);
    return key;
}

}  // namespace

void FindMeshBound::AddTet(int id, int region, const int* nodes) { AddElem(id, region, nodes, 4, kTetFaces); }
void FindMeshBound::AddPyramid(int id, int region, const int* nodes)
{
    AddElem(id, region, nodes, 5, kPyramidFaces);
}
void FindMeshBound::AddWedge(int id, int region, const int* nodes) { AddElem(id, region, nodes, 5, kWedgeFaces); }
void FindMeshBound::AddBrick(int id, int region, const int* nodes) { AddElem(id, region, nodes, 6, kBrickFaces); }

namespace {

std::array<int, 4> Sorted(const int* corners)
{
    std::array<int, 4> k = {corners[0], corners[1], corners[2], corners[3]};
    // Four-element sorting network.
    auto order = [&k](int a, int b) {
        if (k[b] < k[a]) std::swap(k[a], k[b]);
    };
    order(0, 1);
    order(2, 3);
    order(0, 2);
    order(1, 3);
    order(1, 2);
    return k;
}

bool Same(const std::array<int, 4>& a, const std::array<int, 4>& b)
{
    return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3])) == 0;
}

}  // namespace

std::size_t FindMeshBound::FaceSlot(const std::array<int, 4>& sorted) const
{
    const std::size_t mask = faceTable_.size() - 1;
    // Homed by a hash of all four corners: a home taken from the smallest corner alone crowds a
    // mesh numbered corners first (mid-side nodes after) into the low end of the table, where the
    // probes then run through long occupied stretches.
    std::size_t i = static_cast<std::size_t>(KTools::MixCorners(sorted.data())) & mask;
    while (faceTable_[i] >= 0 && !Same(faceKeys_[faceTable_[i]], sorted)) i = (i + 1) & mask;
    return i;
}

// Twice the slots, refilled in face-number order: the keys are then read front to back and only
// the slots are reached at random.
void FindMeshBound::GrowFaceTable()
{
    const std::size_t size = faceTable_.empty() ? 64 : faceTable_.size() * 2;
    faceTable_ = std::vector<int>();
    faceTable_.assign(size, -1);
    for (int k = 0; k < nextFaceNumber; ++k) faceTable_[FaceSlot(faceKeys_[k])] = k;
}

int FindMeshBound::FaceNumber(const FaceKey& key) const
{
    if (faceTable_.empty()) return -1;
    const int k = faceTable_[FaceSlot({key.k[1], key.k[2], key.k[3], key.k[4]})];
    return k;
}

KTools::List<int> FindMeshBound::ElemFaces(int id) const
{
    KTools::List<int> out;
    for (int c = 0; c < components.Count(); ++c) {
        if (const int* s = components[c].Lookup(id)) {
            for (int i = faceStart_[*s]; i < faceStart_[*s + 1]; ++i) out.Append(faceNumbers_[i]);
            break;
        }
    }
    return out;
}

void FindMeshBound::AddElem(int id, int region, const int* nodes, int faceCount, const int (*table)[4])
{
    const int slot = static_cast<int>(slotRegion_.size());
    elemRegion.Insert(id, region);
    slotRegion_.push_back(region);
    if (!regionComponent.Contains(region)) {
        regionComponent.Insert(region, componentCount);
        componentRegion.Insert(componentCount, region);
        components.Append(KTools::Dict<int, int>());
        ++componentCount;
    }
    components[*regionComponent.Lookup(region)].Insert(id, slot);

    for (int f = 0; f < faceCount; ++f) {
        int corners[4];
        for (int c = 0; c < 4; ++c) corners[c] = table[f][c] < 0 ? -1 : nodes[table[f][c]];
        const std::array<int, 4> key = Sorted(corners);
        if (2 * (static_cast<std::size_t>(nextFaceNumber) + 1) > faceTable_.size()) GrowFaceTable();
        const std::size_t at = FaceSlot(key);
        if (const int known = faceTable_[at]; known >= 0) {
            FaceRecord& record = faces[known];
            record.elem2 = id;  // a third element on the same face overwrites the second
            record.local2 = f;
            faceSlot2_[known] = slot;
            faceNumbers_.push_back(known);
        } else {
            const int k = nextFaceNumber++;
            FaceRecord record;
            record.elem1 = id;
            record.local1 = f;
            for (int c = 0; c < 4; ++c) record.corners[c] = corners[c];
            faces.Append(record);
            faceKeys_.push_back(key);
            faceSlot1_.push_back(slot);
            faceSlot2_.push_back(-1);
            faceTable_[at] = k;
            faceNumbers_.push_back(k);
        }
    }
    faceStart_.push_back(static_cast<int>(faceNumbers_.size()));
}

void FindMeshBound::Run()
{
    SplitComponents();
    FindBoundary();
}

void FindMeshBound::SplitComponents()
{
    // Membership and visits by slot; `member` holds the index + 1 of the set being split.
    std::vector<int> member(slotRegion_.size(), 0);
    std::vector<char> visited(slotRegion_.size(), 0);
    std::vector<int> work;
    for (int a = 0; a < components.Count(); ++a) {
        auto first = components[a].Begin();
        if (!first.Valid()) continue;
        for (auto it = components[a].Begin(); it.Valid(); it.Next()) member[it.Value()] = a + 1;
        int reached = 0;
        work.assign(1, first.Value());
        while (!work.empty()) {
            const int slot = work.back();
            work.pop_back();
            if (visited[slot] != 0) continue;
            visited[slot] = 1;
            ++reached;
            for (int i = faceStart_[slot]; i < faceStart_[slot + 1]; ++i) {
                const int k = faceNumbers_[i];
                const int other = faceSlot2_[k] == slot ? faceSlot1_[k] : faceSlot2_[k];
                if (other < 0 || other == slot) continue;
                if (member[other] == a + 1 && visited[other] == 0) work.push_back(other);
            }
        }
        if (reached == components[a].Count()) continue;
        // The set falls apart: the unvisited elements move to a new set in the order of a visit
        // table built the way the set was walked.
        KTools::Dict<int, int> visitOrder;  // element id -> slot
        for (auto it = components[a].Begin(); it.Valid(); it.Next()) visitOrder.Insert(it.Key(), it.Value());
        KTools::Dict<int, int> rest;
        for (auto it = visitOrder.Begin(); it.Valid(); it.Next()) {
            if (visited[it.Value()] != 0) continue;
            if (rest.Count() == 0) componentRegion.Insert(components.Count(), slotRegion_[it.Value()]);
            rest.Insert(it.Key(), it.Value());
            components[a].Remove(it.Key());
        }
        components.Append(std::move(rest));
    }
}

void FindMeshBound::FindBoundary()
{
    // First, in feed order (which follows memory), which elements have a face on the boundary
    // at all; the walk in component order below then reads the face records of those only.
    std::vector<char> touchesBoundary(slotRegion_.size(), 0);
    for (std::size_t slot = 0; slot < slotRegion_.size(); ++slot) {
        for (int i = faceStart_[slot]; i < faceStart_[slot + 1]; ++i) {
            const int k = faceNumbers_[i];
            const int otherSlot = faceSlot2_[k] == static_cast<int>(slot) ? faceSlot1_[k] : faceSlot2_[k];
            if (otherSlot < 0 || slotRegion_[otherSlot] != slotRegion_[slot]) {
                touchesBoundary[slot] = 1;
                break;
            }
        }
    }
    KTools::Dict<int, int> boundaryId;  // face number -> boundary face id
    for (int g = 0; g < components.Count(); ++g) {
        for (auto it = components[g].Begin(); it.Valid(); it.Next()) {
            const int o = it.Key();
            const int slot = it.Value();
            if (touchesBoundary[slot] == 0) continue;
            const int region = slotRegion_[slot];
            for (int i = faceStart_[slot]; i < faceStart_[slot + 1]; ++i) {
                const int k = faceNumbers_[i];
                const FaceRecord& record = faces[k];
                const bool onSide0 = record.elem2 == o;
                const int other = onSide0 ? record.elem1 : record.elem2;
                const int otherSlot = onSide0 ? faceSlot1_[k] : faceSlot2_[k];
                if (other >= 0 && slotRegion_[otherSlot] == region) continue;

                int n;
                if (const int* known = boundaryId.Lookup(k)) {
                    n = *known;
                } else {
                    n = nextExteriorId++;
                    boundaryId.Insert(k, n);
                }
                if (!exteriorFaces.Contains(n)) {
                    const int count = record.corners[3] < 0 ? 3 : 4;
                    KTools::List<int> corners;
                    for (int c = 0; c < count; ++c) corners.Append(record.corners[c]);
                    if (count == 3) boundaryTriangles_.Insert(KeyOf(record.corners, 4), n);
                    else {
                        boundaryQuads_.Append(corners);
                        const FaceKey key = KeyOf(record.corners, 4);
                        if (KTools::List<int>* ids = quadIds_.Lookup(key)) ids->Append(n);
                        else quadIds_.Insert(key, KTools::List<int>{n});
                    }
                    exteriorFaces.Insert(n, corners);
                    exteriorSides.Insert(n, std::pair<int, int>(-1, -1));
                }
                std::pair<int, int>& sides = *exteriorSides.Lookup(n);
                (onSide0 ? sides.first : sides.second) = g;
                if (!exteriorElems.Contains(n)) {
                    const int myLocal = onSide0 ? record.local2 : record.local1;
                    const int otherLocal = other < 0 ? -1 : (onSide0 ? record.local1 : record.local2);
                    exteriorElems.Insert(n, onSide0 ? std::array<int, 4>{o, other, myLocal, otherLocal}
                                                    : std::array<int, 4>{other, o, otherLocal, myLocal});
                }
                if (nodeFlagsRef != nullptr) {
                    bool all = true;
                    for (int c = 0; c < 4 && all; ++c) {
                        if (record.corners[c] < 0) continue;
                        // Retained corners only: a corner on a line the remesh keeps keeps no
                        // face whole (a flaw may cross the line).
                        const int* flags = nodeFlagsRef->Lookup(record.corners[c]);
                        all = flags != nullptr && (*flags & 1) != 0;
                    }
                    if (all) retainedFaces.Insert(n, 1);
                }
            }
        }
    }
    if (boundaryTriangles_.Count() > 0 && boundaryQuads_.Count() > 0) MergeMixedInterfaces();
}

// A boundary quadrilateral covered by two boundary triangles lies inside a mixed mesh: the
// quadrilateral and both triangles leave the boundary and every component they separate is
// joined into the one met first. (Joining only the first pair found would leave the other
// components as separate regions although the faces between them are gone.)
void FindMeshBound::MergeMixedInterfaces()
{
    auto triangleId = [this](int a, int b, int c) {
        const int corners[4] = {a, b, c, -1};
        const int* id = boundaryTriangles_.Lookup(KeyOf(corners, 4));
        return id == nullptr ? -1 : *id;
    };
    KTools::List<int> collected;
    KTools::Dict<int, int> isCollected;
    KTools::UnionFind joined;
    KTools::List<int> metOrder;  // components in the order first met
    KTools::Dict<int, int> met;
    auto meet = [&](int component) {
        if (component < 0) return;
        if (met.Insert(component, 1)) metOrder.Append(component);
        joined.Find(component);
    };
    for (const FaceVts& q : boundaryQuads_) {
        int halves[2][3];
        if (triangleId(q[0], q[1], q[2]) >= 0) {
            const int h[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
            std::copy(&h[0][0], &h[0][0] + 6, &halves[0][0]);
        } else if (triangleId(q[1], q[2], q[3]) >= 0) {
            const int h[2][3] = {{q[0], q[1], q[3]}, {q[1], q[2], q[3]}};
            std::copy(&h[0][0], &h[0][0] + 6, &halves[0][0]);
        } else {
            continue;
        }
        // The faces of this interface: the quadrilateral (and any duplicate) and the triangles
        // that cover its halves.
        KTools::List<int> group;
        const int quadCorners[4] = {q[0], q[1], q[2], q[3]};
        const FaceKey quadKey = KeyOf(quadCorners, 4);
        for (int h = 0; h < 2; ++h) {
            const int id = triangleId(halves[h][0], halves[h][1], halves[h][2]);
            if (id >= 0 && exteriorFaces.Contains(id)) group.AppendUnique(id);
        }
        // Looked up by corner set rather than by walking every boundary face per quadrilateral,
        // which would take quadratic time on large mixed meshes.
        if (const KTools::List<int>* ids = quadIds_.Lookup(quadKey))
            for (const int id : *ids)
                if (exteriorFaces.Contains(id)) group.AppendUnique(id);
        int first = -1;
        for (const int id : group) {
            if (isCollected.Insert(id, 1)) collected.Append(id);
            const std::pair<int, int>& sides = *exteriorSides.Lookup(id);
            for (const int component : {sides.first, sides.second}) {
                if (component < 0) continue;
                meet(component);
                if (first < 0) first = component;
                else joined.Union(first, component);
            }
        }
    }
    for (const int id : collected) {
        exteriorFaces.Remove(id);
        exteriorSides.Remove(id);
        retainedFaces.Remove(id);  // its exteriorElems entry stays
    }

    // Joined components become their first-met representative; the emptied sets are removed
    // and the component indices after them renumbered everywhere they are used.
    bool anyJoined = false;
    for (const int c : metOrder) {
        const int root = joined.Find(c);
        if (root == c) continue;
        anyJoined = true;
        for (auto it = components[c].Begin(); it.Valid(); it.Next()) components[root].Insert(it.Key(), it.Value());
        components[c].Clear();
    }
    if (!anyJoined) return;
    KTools::List<int> newIndex;
    KTools::List<KTools::Dict<int, int>> kept;
    KTools::Dict<int, int> keptRegion;
    for (int c = 0; c < components.Count(); ++c) {
        const bool removed = met.Contains(c) && joined.Find(c) != c;
        newIndex.Append(removed ? -1 : kept.Count());
        if (removed) continue;
        if (const int* region = componentRegion.Lookup(c)) keptRegion.Insert(kept.Count(), *region);
        kept.Append(std::move(components[c]));
    }
    auto remap = [&](int c) { return c < 0 ? -1 : newIndex[met.Contains(c) ? joined.Find(c) : c]; };
    for (auto it = exteriorSides.Begin(); it.Valid(); it.Next()) {
        it.Value().first = remap(it.Value().first);
        it.Value().second = remap(it.Value().second);
    }
    components = std::move(kept);
    componentRegion = std::move(keptRegion);
}

}  // namespace Msh3D
