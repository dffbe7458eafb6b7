// Quadratic completion of a model: every linear element gets mid-side nodes, quadratic solid
// elements read without some of theirs get them filled, and the new nodes next to crack-front
// nodes go to the quarter point of their edge, so the elements along a front become
// quarter-point elements.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ktools/base/dict.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KTools {

namespace {

using Elem = FemModel::Elem;
using IdSet = FemModel::IdSet;
using EdgeKey = UPair<int>;
using EdgeTable = Dict<EdgeKey, int>;

// A linear type, its quadratic form, and its edges as local corner pairs in the order the
// quadratic form lists its mid-side nodes.
struct LinearForm {
    FemModel::ElemType linear;
    FemModel::ElemType quadratic;
    int cornerCount;
    int edgeCount;
    int edges[12][2];
};

constexpr LinearForm kLinearForms[] = {
    {FemModel::kTet4, FemModel::kTet10, 4, 6, {{0, 1}, {1, 2}, {0, 2}, {2, 3}, {1, 3}, {0, 3}}},
    {FemModel::kPyramid5, FemModel::kPyramid13, 5, 8,
     {{0, 1}, {1, 2}, {2, 3}, {0, 3}, {0, 4}, {1, 4}, {2, 4}, {3, 4}}},
    {FemModel::kWedge6, FemModel::kWedge15, 6, 9,
     {{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {3, 5}, {0, 3}, {1, 4}, {2, 5}}},
    {FemModel::kBrick8, FemModel::kBrick20, 8, 12,
     {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}},
    {FemModel::kTriangle3, FemModel::kTriangle6, 3, 3, {{0, 1}, {1, 2}, {0, 2}}},
    {FemModel::kQuad4, FemModel::kQuad8, 4, 4, {{0, 1}, {1, 2}, {2, 3}, {0, 3}}},
    // Surface elements: the edges of their surface classes.
    {FemModel::kSurfTriangle3, FemModel::kSurfTriangle6, 3, 3, {{0, 1}, {1, 2}, {0, 2}}},
    {FemModel::kSurfQuad4, FemModel::kSurfQuad8, 4, 4, {{0, 1}, {1, 2}, {2, 3}, {0, 3}}},
    // Interface elements: the edges of their two faces, first face then second, giving the
    // 12- and 16-node forms (corners of both faces, then mid-side nodes of both faces).
    {FemModel::kInterface3x2, FemModel::kInterface6x2, 6, 6, {{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {3, 5}}},
    {FemModel::kInterface4x2, FemModel::kInterface8x2, 8, 8,
     {{0, 1}, {1, 2}, {2, 3}, {0, 3}, {4, 5}, {5, 6}, {6, 7}, {4, 7}}},
};

const LinearForm* FindLinearForm(FemModel::ElemType type)
{
    for (const LinearForm& form : kLinearForms)
        if (form.linear == type) return &form;
    return nullptr;
}

// The 3-D quadratic types whose 0 mid-side ids are filled.
bool IsQuadraticSolid(FemModel::ElemType type)
{
    return type == FemModel::kTet10 || type == FemModel::kPyramid13 || type == FemModel::kWedge15 ||
           type == FemModel::kBrick20;
}

// Hands out mid-side ids: one per edge, shared by every element on the edge, counting up from
// one past the largest node id and passing over the ids of reference nodes, so that no new node
// shares its id with one. The edges are found in a flat open-addressed table while the elements
// are walked (a big model has millions; the chained table would walk a chain per corner pair)
// and go into the edge table once, in the order they were first met, which leaves it as the
// inserts one by one would.
class MidsideIds {
public:
    explicit MidsideIds(const FemModel& model) : model_(model)
    {
        bool any = false;
        int largest = 0;
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
            if (!any || it.Key() > largest) largest = it.Key();
            any = true;
        }
        next_ = any ? largest + 1 : 0;
    }

    int Of(int nodeA, int nodeB)
    {
        const EdgeKey key{std::min(nodeA, nodeB), std::max(nodeA, nodeB)};
        if (2 * (keys_.size() + 1) > slots_.size()) Rehash();
        const std::uint64_t packed = Pack(key);
        for (std::size_t at = SlotOf(packed);; at = (at + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[at];
            if (slot.index < 0) {
                slot = Slot{packed, static_cast<int>(keys_.size())};
                while (model_.refNodes.Contains(next_)) ++next_;
                keys_.push_back(key);
                ids_.push_back(next_);
                return next_++;
            }
            if (slot.key == packed) return ids_[static_cast<std::size_t>(slot.index)];
        }
    }

    /// Enters the edges and their ids into an empty table, in the order first met, and lets go of
    /// the flat copies (on a big model they are worth a node table).
    void MoveInto(EdgeTable& edges)
    {
        edges.InsertAllNew(keys_.data(), ids_.data(), static_cast<int>(keys_.size()));
        std::vector<Slot>().swap(slots_);
        std::vector<EdgeKey>().swap(keys_);
        std::vector<int>().swap(ids_);
    }

private:
    static std::uint64_t Pack(const EdgeKey& key)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.first)) << 32) |
               static_cast<std::uint32_t>(key.second);
    }

    // A slot holds its key, so that a probe reads one place in memory.
    struct Slot {
        std::uint64_t key = 0;
        int index = -1;  // into keys_; -1 free
    };

    std::size_t SlotOf(std::uint64_t packed) const
    {
        // A 64-bit mix, so that the neighbouring ids of a structured mesh spread over the slots.
        packed ^= packed >> 33;
        packed *= 0xff51afd7ed558ccdULL;
        packed ^= packed >> 33;
        return static_cast<std::size_t>(packed) & (slots_.size() - 1);
    }

    void Rehash()
    {
        slots_.assign(std::max<std::size_t>(64, 2 * slots_.size()), Slot{});
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            const std::uint64_t packed = Pack(keys_[i]);
            std::size_t at = SlotOf(packed);
            while (slots_[at].index >= 0) at = (at + 1) & (slots_.size() - 1);
            slots_[at] = Slot{packed, static_cast<int>(i)};
        }
    }

    const FemModel& model_;
    std::vector<Slot> slots_;    // a power of two of them, at most half in use
    std::vector<EdgeKey> keys_;  // the edges in the order first met
    std::vector<int> ids_;       // their mid-side ids
    int next_ = 0;
};

bool IsFrontNode(const FemModel::Node& node)
{
    return node.values && node.values->Contains(FemModel::kFrontNodeValueName);
}

bool HasAngles(const FemModel::CoordSys& system)
{
    return system.values && system.values->Contains("angles");
}

// The coordinate system of a new node between nodes in systems ca and cb (ca of the smaller
// node id); may create an averaged system, with the id one past the largest in use.
int MidsideCoordSys(FemModel& model, int ca, int cb)
{
    // Type flag of the systems the ANSYS reader makes from nodal rotation angles.
    constexpr int kNodalRotationFlag = 16;
    constexpr double kAngleTolerance = 0.1;   // degrees

    if (ca == cb) return ca;
    if (ca == 0 || cb == 0) return 0;
    const FemModel::CoordSys* a = model.FindCoordSys(ca);
    const FemModel::CoordSys* b = model.FindCoordSys(cb);
    // A system the model does not hold cannot be averaged; the node keeps its first end's.
    if (a == nullptr || b == nullptr) return ca;

    int newId = model.highestIds.coordSys;
    for (auto it = model.coordSystems.Begin(); it.Valid(); it.Next()) newId = std::max(newId, it.Key());
    ++newId;

    int typeFlags = 0;
    if (((a->type | b->type) & FemModel::CoordSys::kKeepOutOfMerge) != 0)
        typeFlags = FemModel::CoordSys::kKeepOutOfMerge;
    else if (((a->type | b->type) & kNodalRotationFlag) != 0)
        typeFlags = kNodalRotationFlag;

    FemModel::CoordSys* made = nullptr;
    if (HasAngles(*a) && HasAngles(*b)) {
        const Vec3D anglesA = a->GetAngles();
        const Vec3D anglesB = b->GetAngles();
        const bool differ = std::abs(anglesA.x - anglesB.x) > kAngleTolerance ||
                            std::abs(anglesA.y - anglesB.y) > kAngleTolerance ||
                            std::abs(anglesA.z - anglesB.z) > kAngleTolerance;
        if (!differ) return ca;
        made = model.AddCoordSysFromAngles(newId, (anglesA + anglesB) * 0.5);
    } else {
        const Vec3D first = ((a->firstVector + b->firstVector) * 0.5).Normalized();
        const Vec3D second = ((a->secondVector + b->secondVector) * 0.5).Normalized();
        made = model.AddCoordSys(newId);
        made->firstVector = first;
        made->secondVector = second;
    }
    made->type = typeFlags;
    return made->id;
}

// The node of one edge-table entry: at the quarter point next to the front node when exactly
// one end is a front node, else at the middle. a is the end with the smaller id.
void AddMidsideNode(FemModel& model, const FemModel::Node& a, const FemModel::Node& b, int id)
{
    const Vec3D position = FemModel::MidsidePosition(a.position, b.position, IsFrontNode(a), IsFrontNode(b));
    const int ca = a.coordSys;
    const int cb = b.coordSys;
    model.AddNode(id, position, MidsideCoordSys(model, ca, cb));
}

// Ids of node sets that carry force or moment loads (types 4 to 9) of conditions with ids of 1
// or more. Only conditions on node sets count (or those whose target kind was never set): a
// load on a single node or an element set shares its id with no node set.
Dict<int, int> LoadTargetNodeSets(const FemModel& model)
{
    constexpr int kFirstForceType = 4;
    constexpr int kLastMomentType = 9;
    Dict<int, int> targets;
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next()) {
        const FemModel::BoundCond& bc = it.Value();
        if (bc.id < 1 || bc.type < kFirstForceType || bc.type > kLastMomentType) continue;
        if (bc.targetKind != FemModel::BoundCond::kTargetNodeSet && bc.targetKind != FemModel::BoundCond::kTargetNone)
            continue;
        targets.Insert(bc.targetId, 0);
    }
    return targets;
}

// The node ids of a set, for membership tests: a flag per id over their range when the ids fill
// it densely enough (a model's set of all nodes is a million ids), else a table.
class Members {
public:
    explicit Members(const IdSet& set)
    {
        List<int> ids;
        set.GetNodeIds(ids, true);
        if (ids.Count() == 0) return;
        long long low = ids[0], high = ids[0];
        for (const int id : ids) {
            low = std::min<long long>(low, id);
            high = std::max<long long>(high, id);
        }
        if (high - low + 1 <= 8 * static_cast<long long>(ids.Count()) + 1024) {
            low_ = low;
            flags_.assign(static_cast<std::size_t>(high - low + 1), 0);
            for (const int id : ids) flags_[static_cast<std::size_t>(id - low)] = 1;
            dense_ = true;
        } else {
            for (const int id : ids) table_.Insert(id, 0);
        }
    }

    bool Contains(int id) const
    {
        if (!dense_) return table_.Contains(id);
        const long long at = id - low_;
        return at >= 0 && at < static_cast<long long>(flags_.size()) && flags_[static_cast<std::size_t>(at)] != 0;
    }

private:
    bool dense_ = false;
    long long low_ = 0;
    std::vector<unsigned char> flags_;
    Dict<int, int> table_;
};

// Whether a mid-side node of edges joins set (both its end nodes are members).
bool SetWouldGrow(const IdSet& set, const EdgeTable& edges, const Dict<int, int>& dangling)
{
    const Members members(set);
    for (auto it = edges.Begin(); it.Valid(); it.Next())
        if (!dangling.Contains(it.Value()) && members.Contains(it.Key().first) && members.Contains(it.Key().second))
            return true;
    return false;
}

// A force or moment of one value (or of a function of the place) acts at every node of its set,
// so the mid-side nodes joining the set would add load the deck never had (a NASTRAN FORCE on
// every corner of a face grew by the face's mid-side count). Such a condition keeps the nodes it
// was given: it gets a copy of its set, "<set>_LOADS", which does not grow, while the set itself
// grows for its other users (a support on the same nodes must hold the mid-side nodes too).
// Returns the ids of the copies.
Dict<int, int> KeepSingleValueLoadsOnTheirNodes(FemModel& model, const EdgeTable& edges, const Dict<int, int>& dangling)
{
    using BoundCond = FemModel::BoundCond;
    Dict<int, List<int>> loadsOn;   // node set id -> ids of single-value loads on it
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next()) {
        const BoundCond& bc = it.Value();
        const bool singleValue = bc.type == BoundCond::kForce || bc.type == BoundCond::kForceFunc ||
                                 bc.type == BoundCond::kMoment || bc.type == BoundCond::kMomentFunc;
        if (!singleValue || bc.hasTable != 0) continue;
        if (bc.targetKind != BoundCond::kTargetNodeSet && bc.targetKind != BoundCond::kTargetNone) continue;
        loadsOn.FindOrInsert(bc.targetId).Append(it.Key());
    }
    Dict<int, int> copies;
    for (auto it = loadsOn.Begin(); it.Valid(); it.Next()) {
        const IdSet* set = model.FindNodeSetById(it.Key());
        if (set == nullptr || (set->flags & IdSet::kWholeModel) != 0) continue;
        if (!SetWouldGrow(*set, edges, dangling)) continue;
        int nextId = 1;
        for (auto s = model.nodeSets.Begin(); s.Valid(); s.Next()) nextId = std::max(nextId, s.Key() + 1);
        String name = set->name + "_LOADS";
        for (int n = 2; model.HasNodeSet(name); ++n) name = set->name + "_LOADS" + String(n);
        const IdSet original = *set;  // the replace may move the table's records
        const IdSet* copy = model.ReplaceNodeSet(nextId, name, original);
        if (copy == nullptr) continue;
        for (const int bcId : it.Value()) model.boundConds.Lookup(bcId)->targetId = copy->id;
        copies.Insert(copy->id, 0);
    }
    return copies;
}

// New nodes join every node set holding both their end nodes (but the sets kept for loads of one
// value), and take the mean of the two end values in the set's value tables; the single table of
// a force or moment target gives them 0, so that no load is added. Ids in dangling got no node
// and join nothing.
void ExtendNodeSets(FemModel& model, const EdgeTable& edges, const Dict<int, int>& dangling)
{
    // The load targets as given: a set whose loads of one value move to their copy keeps the
    // zero rule of its force table.
    const Dict<int, int> loadTargets = LoadTargetNodeSets(model);
    const Dict<int, int> kept = KeepSingleValueLoadsOnTheirNodes(model, edges, dangling);
    for (auto setIt = model.nodeSets.Begin(); setIt.Valid(); setIt.Next()) {
        IdSet& set = setIt.Value();
        if (kept.Contains(setIt.Key())) continue;
        // The whole-model set already holds every node, the new ones too.
        if ((set.flags & IdSet::kWholeModel) == 0) {
            // Membership of the end nodes from one snapshot: lists and ranges answer Contains by
            // a walk, which once per edge would cost the set's size each time.
            const Members members(set);
            for (auto it = edges.Begin(); it.Valid(); it.Next()) {
                const EdgeKey& edge = it.Key();
                if (dangling.Contains(it.Value())) continue;
                if (members.Contains(edge.first) && members.Contains(edge.second)) set.AddId(it.Value());
            }
        }

        const bool zeroValues = loadTargets.Contains(set.id) && set.valueTables.Count() == 1;
        for (Dict<int, double>& table : set.valueTables) {
            for (auto it = edges.Begin(); it.Valid(); it.Next()) {
                if (dangling.Contains(it.Value())) continue;
                const double* valueA = table.Lookup(it.Key().first);
                const double* valueB = table.Lookup(it.Key().second);
                if (valueA == nullptr || valueB == nullptr) continue;
                table.Insert(it.Value(), zeroValues ? 0.0 : (*valueA + *valueB) * 0.5);
            }
        }
    }
}

// Warns about the elements that hold a mid-side id no node got, because an end node of its edge
// is missing: written out as they are, they would name a node that does not exist.
void WarnDanglingMidsides(const FemModel& model, const List<int>& changedElems, const Dict<int, int>& dangling)
{
    if (dangling.Count() == 0) return;
    List<int> broken;
    for (const int elemId : changedElems) {
        const Elem* elem = model.FindElem(elemId);
        if (elem == nullptr) continue;
        for (const int nodeId : elem->nodes) {
            if (dangling.Contains(nodeId)) {
                broken.Append(elemId);
                break;
            }
        }
    }
    String ids;
    for (int i = 0; i < broken.Count(); ++i) {
        if (i > 0) ids += " ";
        ids += String(broken[i]);
    }
    Logger::Instance().Warning(
        Translate("%d elements have mid-side nodes that could not be made, an edge end node is missing: %s"),
        broken.Count(), ids.CStr());
}

}  // namespace

Vec3D FemModel::MidsidePosition(const Vec3D& a, const Vec3D& b, bool frontA, bool frontB)
{
    if (frontA == frontB) return (a + b) * 0.5;
    const Vec3D& front = frontA ? a : b;
    const Vec3D& other = frontA ? b : a;
    return (front * 3.0 + other) * 0.25;
}

void FemModel::ConvertToQuadratic()
{
    MidsideIds midsides(*this);
    List<int> changedElems;

    // Linear elements become quadratic; elements sharing an edge share its new node.
    for (auto it = elems.Begin(); it.Valid(); it.Next()) {
        Elem& elem = it.Value();
        const LinearForm* form = FindLinearForm(elem.type);
        if (form == nullptr || elem.nodes.Count() < form->cornerCount) continue;
        List<int> nodeIds(form->cornerCount + form->edgeCount);
        for (int i = 0; i < form->cornerCount; ++i) nodeIds.Append(elem.nodes[i]);
        for (int e = 0; e < form->edgeCount; ++e)
            nodeIds.Append(midsides.Of(nodeIds[form->edges[e][0]], nodeIds[form->edges[e][1]]));
        elem.nodes = std::move(nodeIds);
        elem.type = form->quadratic;
        changedElems.Append(it.Key());
    }

    // Quadratic solid elements read with 0 in place of some mid-side ids (-1, a node dropped on
    // purpose, stays).
    for (auto it = elems.Begin(); it.Valid(); it.Next()) {
        Elem& elem = it.Value();
        if (!IsQuadraticSolid(elem.type)) continue;
        const ElemClass* elemClass = nullptr;
        GetSolidElemClass(elem.type, elemClass);
        const int count = std::min(elem.nodes.Count(), elemClass->NumNodes());
        bool changed = false;
        for (int k = 0; k < count; ++k) {
            if (elem.nodes[k] != 0) continue;
            int end1 = k;
            int end2 = k;
            elemClass->MidsideEnds(k, end1, end2);
            if (end1 == end2 || end1 >= count || end2 >= count) continue;   // a corner, not a mid-side slot
            elem.nodes[k] = midsides.Of(elem.nodes[end1], elem.nodes[end2]);
            changed = true;
        }
        if (changed) changedElems.Append(it.Key());
    }

    EdgeTable edges;
    midsides.MoveInto(edges);
    if (edges.Count() == 0) return;
    quarterPointNodesPlaced = true;
    derivedTablesCurrent = false;

    Dict<int, int> dangling;
    for (auto it = edges.Begin(); it.Valid(); it.Next()) {
        // Every id was handed out past the largest node id: none is a node yet.
        const int id = it.Value();
        const Node* a = FindNode(it.Key().first);
        const Node* b = FindNode(it.Key().second);
        if (a == nullptr || b == nullptr) {
            dangling.Insert(id, 0);
            continue;
        }
        AddMidsideNode(*this, *a, *b, id);
    }

    ExtendNodeSets(*this, edges, dangling);
    WarnDanglingMidsides(*this, changedElems, dangling);
}

}  // namespace KTools
