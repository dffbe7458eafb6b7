// Region labels from connectivity: the walk over one shell of face sides, the rebuild that
// relabels the whole model shell by shell after faces were cut, added or marked, and the
// containment test that settles the sides no known region reached.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/spatial/search_tree_poly.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::List;
using KTools::UPair;

namespace {

// Region codes put on face sides by the callers of the rebuild.
constexpr int kOutside = -1;
constexpr int kResetOutside = -4;
constexpr int kNewVolume = -6;

bool IsUndecided(int region) { return region == -2 || region == -3 || region == -5; }

void OrBits(Dict<int, int>& sides, int face, int bits)
{
    if (int* known = sides.Lookup(face)) *known |= bits;
    else sides.Insert(face, bits);
}

int SideCount(int bits) { return (bits & 1) + ((bits >> 1) & 1); }

// The walk behind SetShellRegion, on the caller's scratch tables (visited and stack empty).
void WalkShell(SolidModel& model, int faceId, int side, int regionId, Dict<int, int>& sides, Dict<int, int>& visited,
               List<SolidModel::SetFaceStackData>& stack)
{
    const int s0 = side == 1 ? -std::abs(faceId) : std::abs(faceId);
    SolidModel::Face* start = model.faces.Lookup(std::abs(s0));
    if (start == nullptr) return;
    OrBits(sides, std::abs(s0), s0 < 0 ? 2 : 1);
    visited.Insert(s0, 1);
    stack.Append(SolidModel::SetFaceStackData{s0, -1, start});
    while (stack.Count() != 0) {
        SolidModel::SetFaceStackData& top = stack[-1];
        if (top.edgeIndex < 0) {
            if (top.face > 0) top.record->regionA = regionId;
            else top.record->regionB = regionId;
        }
        if (++top.edgeIndex >= top.record->edges.Count()) {
            stack.Remove(stack.Count() - 1);
            continue;
        }
        const int e = top.record->edges[top.edgeIndex];
        const int v = top.face;
        SolidModel::Face* record = top.record;
        int before = 0;
        int after = 0;
        model.GetRadialNeighbours(e > 0 ? std::abs(v) : -std::abs(v), e, before, after, true);
        if (before != 0 && after != 0) {
            const bool sameSign = (e >= 0 && v > 0) || (e < 0 && v <= 0);
            const int n = sameSign ? -after : before;
            if (visited.Contains(n)) continue;
            visited.Insert(n, 1);
            SolidModel::Face* target = model.faces.Lookup(std::abs(n));
            KEL_ASSERT(target != nullptr);
            stack.Append(SolidModel::SetFaceStackData{n, -1, target});  // `top` is not used past here
            OrBits(sides, std::abs(n), n < 0 ? 2 : 1);
        } else {
            // An open edge: the volume wraps round the sheet, which has it on both sides.
            record->regionA = regionId;
            record->regionB = regionId;
            if (int* bits = sides.Lookup(std::abs(v))) *bits = 3;
            else sides.Insert(std::abs(v), 3);
            if (!visited.Contains(-v)) {
                visited.Insert(-v, 1);
                stack.Append(SolidModel::SetFaceStackData{-v, -1, record});
            }
        }
    }
}

// The walks of one rebuild over a dense copy of the face table. Every face gets a slot (its
// place in the table's order); the side bits, visited marks and pending state of the walks live
// in arrays over the slots, and what lies across each loop edge is asked of the radial order
// once per face and edge and then remembered: the walks of a rebuild cross every edge several
// times (outside shell, new-volume shells, region shells, containment), always to the same
// neighbour while no face is deleted.
//
// A neighbour is asked for at the moment the plain walk would first ask for it, so an edge is
// sorted (and may throw) at the same point of the rebuild, seeing the same regions.
class ShellWalker {
public:
    explicit ShellWalker(SolidModel& model) : model_(model)
    {
        int largest = 0;
        int count = 0;
        for (auto it = model.faces.Begin(); it.Valid(); it.Next()) {
            largest = std::max(largest, it.Key());
            ++count;
        }
        // Ids near the face count index an array; scattered ones a dictionary.
        dense_ = largest <= 4 * count + 1024;
        if (dense_) byId_.assign(static_cast<std::size_t>(largest) + 1, -1);
        ids_.reserve(static_cast<std::size_t>(count));
        records_.reserve(static_cast<std::size_t>(count));
        first_.reserve(static_cast<std::size_t>(count) + 1);
        for (auto it = model.faces.Begin(); it.Valid(); it.Next()) {
            const int slot = static_cast<int>(ids_.size());
            if (dense_ && it.Key() > 0) byId_[static_cast<std::size_t>(it.Key())] = slot;
            else sparse_.Insert(it.Key(), slot);
            ids_.push_back(it.Key());
            records_.push_back(&it.Value());
            first_.push_back(static_cast<int>(across_.size()));
            across_.resize(across_.size() + static_cast<std::size_t>(it.Value().edges.Count()));
        }
        first_.push_back(static_cast<int>(across_.size()));
        visited_.assign(2 * ids_.size(), 0);
        reachedStamp_.assign(ids_.size(), 0);
        reachedBits_.assign(ids_.size(), 0);
    }

    /// The face of the slot was deleted: its id finds no slot any more.
    void Drop(int slot)
    {
        const int id = IdAt(slot);
        if (dense_ && id > 0) byId_[static_cast<std::size_t>(id)] = -1;
        else sparse_.Remove(id);
    }

    int SlotCount() const { return static_cast<int>(ids_.size()); }
    /// The slot of a face id (sign ignored), or -1.
    int SlotOf(int faceId) const
    {
        const int id = std::abs(faceId);
        if (dense_ && id > 0) return id < static_cast<int>(byId_.size()) ? byId_[static_cast<std::size_t>(id)] : -1;
        const int* slot = sparse_.Lookup(id);
        return slot != nullptr ? *slot : -1;
    }
    int IdAt(int slot) const { return ids_[static_cast<std::size_t>(slot)]; }
    SolidModel::Face& FaceAt(int slot) const { return *records_[static_cast<std::size_t>(slot)]; }

    /// Faces were deleted: the radial orders around them changed, so every neighbour is asked
    /// for again.
    void ForgetNeighbours()
    {
        for (Across& a : across_) a.known = false;
    }

    /// The walk of one shell from side `side` (0: A, 1: B) of faceId, setting regionId on every
    /// side reached when `setRegion`; the reached faces (slots in order of first reach) and
    /// their side bits are then in Reached() and Bits().
    void Walk(int faceId, int side, bool setRegion, int regionId)
    {
        ++stamp_;
        reached_.clear();
        const int s0 = side == 1 ? -std::abs(faceId) : std::abs(faceId);
        const int slot0 = SlotOf(s0);
        if (slot0 < 0) return;
        Reach(slot0, s0 < 0 ? 2 : 1);
        Visit(slot0, s0);
        stack_.clear();
        stack_.push_back(Frame{s0, -1, slot0});
        while (!stack_.empty()) {
            Frame& top = stack_.back();
            SolidModel::Face& record = FaceAt(top.slot);
            if (top.edgeIndex < 0 && setRegion) {
                if (top.face > 0) record.regionA = regionId;
                else record.regionB = regionId;
            }
            if (++top.edgeIndex >= record.edges.Count()) {
                stack_.pop_back();
                continue;
            }
            const int e = record.edges[top.edgeIndex];
            const int v = top.face;
            const int vSlot = top.slot;
            const Across& across = AcrossOf(vSlot, top.edgeIndex, v, e);
            if (across.before != 0 && across.after != 0) {
                const bool sameSign = (e >= 0 && v > 0) || (e < 0 && v <= 0);
                const int n = sameSign ? -across.after : across.before;
                const int nSlot = sameSign ? across.afterSlot : across.beforeSlot;
                if (Visited(nSlot, n)) continue;
                Visit(nSlot, n);
                stack_.push_back(Frame{n, -1, nSlot});  // `top` is not used past here
                Reach(nSlot, n < 0 ? 2 : 1);
            } else {
                // An open edge: the volume wraps round the sheet, which has it on both sides.
                if (setRegion) {
                    record.regionA = regionId;
                    record.regionB = regionId;
                }
                reachedBits_[static_cast<std::size_t>(vSlot)] = 3;
                if (!Visited(vSlot, -v)) {
                    Visit(vSlot, -v);
                    stack_.push_back(Frame{-v, -1, vSlot});
                }
            }
        }
    }

    const std::vector<int>& Reached() const { return reached_; }
    int Bits(int slot) const { return reachedBits_[static_cast<std::size_t>(slot)]; }

private:
    struct Frame {
        int face = 0;  ///< signed: the side being walked
        int edgeIndex = -1;
        int slot = -1;
    };
    // The radial neighbours of a face's use of one of its loop edges, with their slots.
    struct Across {
        bool known = false;
        int before = 0;
        int after = 0;
        int beforeSlot = -1;
        int afterSlot = -1;
    };

    // What lies across loop edge `edgeIndex` (signed edge e) of side v. The first question on an
    // edge sorts it as the plain walk would; from then on its order stays, so the answer for
    // every other use of the edge is read off at once and the edge is not looked up again.
    const Across& AcrossOf(int slot, int edgeIndex, int v, int e)
    {
        Across& a = across_[static_cast<std::size_t>(first_[static_cast<std::size_t>(slot)] + edgeIndex)];
        if (a.known) return a;
        SolidModel::Edge* edge = model_.edges.Lookup(std::abs(e));
        KEL_ASSERT(edge != nullptr);
        Resolve(*edge, e > 0 ? std::abs(v) : -std::abs(v), e, a);
        for (const SolidModel::FaceRef* ref = edge->uses; ref != nullptr; ref = ref->next) {
            const int use = ref->face;
            const int useSlot = SlotOf(use);
            if (useSlot < 0) continue;
            // The loop entries through which that face runs the edge in the use's direction.
            const int entry = use > 0 ? std::abs(e) : -std::abs(e);
            const KTools::List<int>& loop = FaceAt(useSlot).edges;
            for (int j = 0; j < loop.Count(); ++j) {
                if (loop[j] != entry) continue;
                Across& other = across_[static_cast<std::size_t>(first_[static_cast<std::size_t>(useSlot)] + j)];
                if (!other.known) Resolve(*edge, use, std::abs(e), other);
            }
        }
        return a;
    }

    void Resolve(SolidModel::Edge& edge, int use, int edgeId, Across& a)
    {
        a.before = 0;
        a.after = 0;
        model_.RadialNeighboursOf(edge, use, edgeId, a.before, a.after, true);
        a.beforeSlot = a.before != 0 ? SlotOf(a.before) : -1;
        a.afterSlot = a.after != 0 ? SlotOf(a.after) : -1;
        // A neighbour is a face of the model, which had a slot when the walker was made.
        KEL_ASSERT((a.before == 0 || a.beforeSlot >= 0) && (a.after == 0 || a.afterSlot >= 0));
        a.known = true;
    }

    bool Visited(int slot, int side) const
    {
        return visited_[2 * static_cast<std::size_t>(slot) + (side < 0 ? 1 : 0)] == stamp_;
    }
    void Visit(int slot, int side) { visited_[2 * static_cast<std::size_t>(slot) + (side < 0 ? 1 : 0)] = stamp_; }
    void Reach(int slot, int bits)
    {
        const auto s = static_cast<std::size_t>(slot);
        if (reachedStamp_[s] != stamp_) {
            reachedStamp_[s] = stamp_;
            reachedBits_[s] = 0;
            reached_.push_back(slot);
        }
        reachedBits_[s] |= bits;
    }

    SolidModel& model_;
    bool dense_ = false;
    std::vector<int> byId_;
    Dict<int, int> sparse_;
    std::vector<int> ids_;
    std::vector<SolidModel::Face*> records_;
    std::vector<int> first_;  // slot -> its first entry in across_
    std::vector<Across> across_;
    std::vector<unsigned> visited_;  // 2 per slot: side A, side B; == stamp_ when visited
    std::vector<unsigned> reachedStamp_;
    std::vector<int> reachedBits_;
    std::vector<int> reached_;
    std::vector<Frame> stack_;
    unsigned stamp_ = 0;
};

// The pending table of the rebuild on the walker's slots: whether a face is still pending and
// the bits of its sides done so far. A face leaves once both sides are done and never returns.
struct PendingSides {
    std::vector<unsigned char> listed;
    std::vector<int> bits;
    int count = 0;

    explicit PendingSides(int slots) : listed(static_cast<std::size_t>(slots), 0), bits(static_cast<std::size_t>(slots), 0) {}

    bool Listed(int slot) const { return listed[static_cast<std::size_t>(slot)] != 0; }
    void Enter(int slot, int done)
    {
        const auto s = static_cast<std::size_t>(slot);
        if (listed[s] == 0) ++count;
        listed[s] = 1;
        bits[s] = done;
    }
    void Leave(int slot)
    {
        const auto s = static_cast<std::size_t>(slot);
        if (listed[s] != 0) --count;
        listed[s] = 0;
    }
    // Adds the last walk's side bits; gives the number of sides newly done.
    int Merge(const ShellWalker& walker)
    {
        int settled = 0;
        for (const int slot : walker.Reached()) {
            if (!Listed(slot)) continue;
            int& done = bits[static_cast<std::size_t>(slot)];
            const int before = done;
            done |= walker.Bits(slot) & 3;
            settled += SideCount(done) - SideCount(before);
            if (done == 3) Leave(slot);
        }
        return settled;
    }
    // The face sides still to settle.
    int OpenSides() const
    {
        int open = 0;
        for (std::size_t s = 0; s < listed.size(); ++s)
            if (listed[s] != 0) open += 2 - SideCount(bits[s]);
        return open;
    }
};

// The containment test on the walker: `order` holds the slots in the pending table's order.
bool AssignByContainment(SolidModel& model, ShellWalker& walker, PendingSides& pending, const std::vector<int>& order,
                         const Dict<int, int>& candidates)
{
    if (pending.count == 0) return true;
    std::map<int, std::unique_ptr<KTools::SearchTreePoly>> trees;
    using Face = SolidModel::Face;

    // The closed boundary of region d as seen from inside it; null when d bounds no face.
    auto treeOf = [&](int d) -> KTools::SearchTreePoly* {
        auto known = trees.find(d);
        if (known != trees.end()) return known->second.get();
        auto tree = std::make_unique<KTools::SearchTreePoly>();
        int polygon = 0;
        const auto bounds = [d](const Face& face) {
            return face.regionA != face.regionB && (face.regionA == d || face.regionB == d);
        };
        // Walked through the geometry table, whose order the polygons keep (the tree's split
        // planes are sums over its items in order); every bounding face must have a record.
        int bounding = 0;
        for (auto it = model.faces.Begin(); it.Valid(); it.Next()) bounding += bounds(it.Value()) ? 1 : 0;
        int entered = 0;
        for (auto it = model.faceGeometry.Begin(); it.Valid(); it.Next()) {
            const int slot = walker.SlotOf(it.Key());
            const Face* record = slot >= 0 ? &walker.FaceAt(slot) : model.faces.Lookup(it.Key());
            if (record == nullptr || !bounds(*record)) continue;
            ++entered;
            const Face& face = *record;
            const TrimmedFace* geometry = &it.Value();
            // The face's own triangles by loop position (one for three vertices), turned to face
            // into d: the geometry's region labels may predate the walks that relabelled the
            // face, so the face record decides. A vertex shared by several faces is evaluated
            // once.
            const List<int>& ids = geometry->vertexIds;
            const int n = ids.Count();
            const int m = geometry->innerVertexIds.Count();
            // Loop position -> vertex id, entered with its surface point: n + j is vertex j of
            // the hole; -1 for a position the face does not have.
            auto enter = [&](int p) {
                if (p < 0) p += n;
                const bool outer = p >= 0 && p < n && p < geometry->params.Count();
                const bool inner = p >= n && p - n < m && p - n < geometry->innerParams.Count();
                if (!outer && !inner) return -1;
                const int v = outer ? ids[p] : geometry->innerVertexIds[p - n];
                if (!tree->vertices.Contains(v)) {
                    const KTools::Vec2D& uv = outer ? geometry->params[p] : geometry->innerParams[p - n];
                    tree->vertices.Insert(v, geometry->surface.Evaluate(uv.x, uv.y));
                }
                return v;
            };
            auto add = [&](int a, int b, int c) {
                const int i = enter(a);
                const int j = enter(b);
                const int k = enter(c);
                // Positions outside the loop cannot come from a triangulation of it.
                KEL_ASSERT(i >= 0 && j >= 0 && k >= 0);
                if (face.regionA == d) tree->AddPolygon(polygon++, List<int>{i, j, k});
                else tree->AddPolygon(polygon++, List<int>{i, k, j});
            };
            if (n == 3) {
                add(0, 1, 2);
            } else {
                for (const KTools::UTriple<int>& t : geometry->triangles) add(t.first, t.second, t.third);
            }
        }
        KEL_ASSERT(entered == bounding);
        if (polygon == 0) tree.reset();
        else tree->Rebuild();
        KTools::SearchTreePoly* raw = tree.get();
        trees.emplace(d, std::move(tree));
        return raw;
    };

    // Progress is counted in open sides, not entries: settling one side of a face whose both
    // sides were open removes no entry, yet the next sweep can settle the other side.
    int open = pending.OpenSides();
    int previousOpen = -1;
    // A cursor over the order that stays at or before the first entry that can be chosen.
    // Regions only change together with their side bits, and a walk gives sides a region, never
    // an undecided code; so an entry passed over can only qualify again when its bits change,
    // and then the cursor moves back to it.
    std::vector<int> position(static_cast<std::size_t>(walker.SlotCount()), -1);
    for (std::size_t i = 0; i < order.size(); ++i) position[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    std::size_t cursor = 0;
    for (;;) {
        int f = 0;
        int chosen = -1;
        int side = -1;
        for (; cursor < order.size(); ++cursor) {
            const int slot = order[cursor];
            if (!pending.Listed(slot)) continue;
            const Face& face = walker.FaceAt(slot);
            const int s = pending.bits[static_cast<std::size_t>(slot)] == 1 ? 1 : 0;
            if (!IsUndecided(s == 1 ? face.regionB : face.regionA)) continue;
            f = walker.IdAt(slot);
            chosen = slot;
            side = s;
            break;
        }
        if (open == previousOpen) throw SolidModel::NotInsideError{f};
        previousOpen = open;
        if (side < 0) return false;

        // The first vertex of the face's loop: the start of its first edge.
        const List<int>& loop = walker.FaceAt(chosen).edges;
        KEL_ASSERT(loop.Count() != 0);
        const SolidModel::Edge* firstEdge = model.edges.Lookup(std::abs(loop[0]));
        KEL_ASSERT(firstEdge != nullptr);
        const KTools::Vec3D point = model.GetVertexPoint(loop[0] > 0 ? firstEdge->first : firstEdge->second);
        for (auto it = candidates.Begin(); it.Valid(); it.Next()) {
            const int d = it.Key();
            KTools::SearchTreePoly* tree = treeOf(d);
            if (tree == nullptr) continue;
            if (tree->ClassifyPoint(point, 0.0, false) != KTools::GeoSearchTree::PointType::Inside) continue;
            walker.Walk(f, side, true, d);
            open -= pending.Merge(walker);
            for (const int reached : walker.Reached()) {
                const int at = position[static_cast<std::size_t>(reached)];
                if (at >= 0 && static_cast<std::size_t>(at) < cursor && pending.Listed(reached)) cursor = at;
            }
        }
        if (pending.count == 0) return true;
    }
}
}  // namespace

void SolidModel::SetShellRegion(int faceId, int side, int regionId, Dict<int, int>& sides)
{
    Dict<int, int> visited;
    List<SetFaceStackData> stack;
    WalkShell(*this, faceId, side, regionId, sides, visited, stack);
}

List<UPair<int>> SolidModel::RebuildRegions(Dict<int, KTools::SmallSet<int, 3>>& /*joins*/)
{
    return RebuildRegions();
}

List<UPair<int>> SolidModel::RebuildRegions()
{
    List<UPair<int>> result;

    // Every face starts pending with neither side done. New region ids start above every
    // region in use, on a face or as a seed key, so that they never merge with an old one.
    int nextRegion = 0;
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        Face& face = it.Value();
        if (face.regionA == kResetOutside) face.regionA = kOutside;
        if (face.regionB == kResetOutside) face.regionB = kOutside;
        nextRegion = std::max({nextRegion, face.regionA + 1, face.regionB + 1});
    }
    for (auto it = regionSeeds.Begin(); it.Valid(); it.Next()) nextRegion = std::max(nextRegion, it.Key() + 1);

    ShellWalker walker(*this);
    PendingSides pending(walker.SlotCount());
    // The pending table's order, walked with a cursor: an entry passed over because none of
    // its open sides qualifies never qualifies later in the same step, since a walk that
    // changes a side's region also marks that side done. The table itself is made only for
    // its order; the state lives on the walker's slots.
    std::vector<int> order;
    {
        Dict<int, int> table;
        for (auto it = faces.Begin(); it.Valid(); it.Next()) table.Insert(it.Key(), 0);
        order.reserve(static_cast<std::size_t>(walker.SlotCount()));
        for (auto it = table.Begin(); it.Valid(); it.Next()) {
            const int slot = walker.SlotOf(it.Key());
            order.push_back(slot);
            pending.Enter(slot, 0);
        }
    }

    // Which open side of a pending face to start from (0 or 1; -1 for none); side A first.
    auto openSide = [&](int slot, auto qualifies) {
        if (!pending.Listed(slot)) return -1;
        const int bits = pending.bits[static_cast<std::size_t>(slot)];
        const Face& face = walker.FaceAt(slot);
        if ((bits & 1) == 0 && qualifies(face.regionA)) return 0;
        if ((bits & 2) == 0 && qualifies(face.regionB)) return 1;
        return -1;
    };

    // Outside and new-volume shells: the code of the side found first wins on its shell.
    bool newVolume = false;
    const auto isOutsideOrNew = [](int r) { return r == kOutside || r == kNewVolume; };
    for (std::size_t i = 0; i < order.size();) {
        const int slot = order[i];
        const int side = openSide(slot, isOutsideOrNew);
        if (side < 0) {
            ++i;
            continue;
        }
        const Face& face = walker.FaceAt(slot);
        const int code = (side == 0 ? face.regionA : face.regionB) == kNewVolume ? kNewVolume : kOutside;
        newVolume = newVolume || code == kNewVolume;
        walker.Walk(walker.IdAt(slot), side, true, code);
        pending.Merge(walker);
    }

    if (newVolume) {
        // Face -> its one -6 side, in a table made for its order; faces with -6 on both sides
        // lie inside the new volume and go.
        std::vector<int> oneSidedOrder;
        std::vector<unsigned char> oneSided(static_cast<std::size_t>(walker.SlotCount()), 0);
        List<int> enclosed;
        {
            Dict<int, int> table;
            for (auto it = faces.Begin(); it.Valid(); it.Next()) {
                const Face& face = it.Value();
                const bool a = face.regionA == kNewVolume;
                const bool b = face.regionB == kNewVolume;
                if (a && b) enclosed.Append(it.Key());
                else if (a) table.Insert(it.Key(), 0);
                else if (b) table.Insert(it.Key(), 1);
            }
            for (auto it = table.Begin(); it.Valid(); it.Next()) {
                const int slot = walker.SlotOf(it.Key());
                oneSidedOrder.push_back(slot);
                oneSided[static_cast<std::size_t>(slot)] = static_cast<unsigned char>(1 + it.Value());
            }
        }
        for (const int f : enclosed) {
            const int slot = walker.SlotOf(f);
            DeleteFace(f);
            pending.Leave(slot);
            walker.Drop(slot);
        }
        if (enclosed.Count() != 0) walker.ForgetNeighbours();
        // Taken in the table's order; entries only ever leave it, so a cursor over that order
        // always meets the first remaining one.
        for (const int slot : oneSidedOrder) {
            if (oneSided[static_cast<std::size_t>(slot)] == 0) continue;
            const int side = oneSided[static_cast<std::size_t>(slot)] - 1;
            const int f = walker.IdAt(slot);
            walker.Walk(f, side, true, nextRegion);
            for (const int reached : walker.Reached()) oneSided[static_cast<std::size_t>(reached)] = 0;
            oneSided[static_cast<std::size_t>(slot)] = 0;
            KTools::SmallSet<int, 3> seed;
            seed.Append(f);
            if (KTools::SmallSet<int, 3>* known = regionSeeds.Lookup(nextRegion)) *known = seed;
            else regionSeeds.Insert(nextRegion, seed);
            result.Append(UPair<int>{nextRegion, kNewVolume});
            ++nextRegion;
        }
    }

    // Region shells: a second shell of a region is cut off from the first by a face with the
    // region on both sides (it becomes a new region); without one it is a further boundary of
    // the same region, such as a cavity.
    Dict<int, int> firstSeed;
    const auto isRegion = [](int r) { return r >= 0; };
    for (std::size_t i = 0; i < order.size() && pending.count != 0;) {
        const int slot = order[i];
        const int side = openSide(slot, isRegion);
        if (side < 0) {
            ++i;
            continue;
        }
        const int f = walker.IdAt(slot);
        int r = side == 0 ? walker.FaceAt(slot).regionA : walker.FaceAt(slot).regionB;
        if (firstSeed.Contains(r)) {
            // The read-only walk of the same shell: which faces it reaches, from which sides.
            walker.Walk(f, side, false, 0);
            for (const int reached : walker.Reached()) {
                const Face& g = walker.FaceAt(reached);
                const int bits = walker.Bits(reached);
                if ((bits == 1 && g.regionB == r) || (bits == 2 && g.regionA == r)) {
                    result.Append(UPair<int>{nextRegion, r});
                    r = nextRegion++;
                    break;
                }
            }
        }
        walker.Walk(f, side, true, r);
        pending.Merge(walker);
        if (int* known = firstSeed.Lookup(r)) *known = f;
        else firstSeed.Insert(r, f);
    }

    if (pending.count != 0) AssignByContainment(*this, walker, pending, order, firstSeed);
    return result;
}

bool SolidModel::AssignRegionsByContainment(Dict<int, int>& pending, const Dict<int, int>& candidates)
{
    if (pending.Count() == 0) return true;
    ShellWalker walker(*this);
    PendingSides state(walker.SlotCount());
    std::vector<int> order;
    for (auto it = pending.Begin(); it.Valid(); it.Next()) {
        const int slot = walker.SlotOf(it.Key());
        KEL_ASSERT(slot >= 0);  // every pending face exists
        order.push_back(slot);
        state.Enter(slot, it.Value());
    }
    // The caller's table follows the state, also when the test throws: the sides settled until
    // then stay settled.
    auto writeBack = [&]() {
        List<int> gone;
        for (auto it = pending.Begin(); it.Valid(); it.Next()) {
            const int slot = walker.SlotOf(it.Key());
            if (state.Listed(slot)) it.Value() = state.bits[static_cast<std::size_t>(slot)];
            else gone.Append(it.Key());
        }
        for (const int f : gone) pending.Remove(f);
    };
    try {
        const bool emptied = AssignByContainment(*this, walker, state, order, candidates);
        writeBack();
        return emptied;
    } catch (const NotInsideError&) {
        writeBack();
        throw;
    }
}

}  // namespace Msh3D
