// Quadratic completion of a model: every linear element gets mid-side nodes, quadratic solid
// elements read without some of theirs get them filled, and the new nodes next to crack-front
// nodes go to the quarter point of their edge, so the elements along a front become
// quarter-point elements.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "ktools/base/dict.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/edit/completed_midsides.hpp"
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

constexpr int kMaxEdges = 12;

// A linear type, its quadratic form, and its edges as local corner pairs in the order the
// quadratic form lists its mid-side nodes.
struct LinearForm {
    FemModel::ElemType linear;
    FemModel::ElemType quadratic;
    int cornerCount;
    int edgeCount;
    int edges[kMaxEdges][2];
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
// shares its id with one. The edges are kept in flat arrays while the elements are walked (a big
// model has millions): each edge is chained to its smaller end node, whose chain head sits in an
// array indexed by node id over the nodes' range (a read model is numbered densely), or for an
// end outside that range (a missing node, ids spread thinly) in a table. A lookup then reads
// the few edges of one node instead of probing a hash table of all of them at random.
// The later passes go by the order a walk of the edge table would give, the table filled in
// the order the edges were first met: that order is worked out without building the table.
class MidsideIds {
public:
    explicit MidsideIds(const FemModel& model) : model_(model)
    {
        bool any = false;
        long long lowest = 0, largest = 0;
        model.nodes.VisitInStorageOrder([&](int id, const FemModel::Node&) {
            if (!any || id > largest) largest = id;
            if (!any || id < lowest) lowest = id;
            any = true;
        });
        next_ = any ? static_cast<int>(largest) + 1 : 0;
        firstId_ = next_;
        if (any && largest - lowest + 1 <= 4 * static_cast<long long>(model.nodes.Count()) + 1024) {
            low_ = lowest;
            heads_.assign(static_cast<std::size_t>(largest - lowest + 1), 0);
        }
    }

    /// The first id handed out (one past the largest node id, or 0 in a model without nodes).
    int FirstId() const { return firstId_; }
    /// The largest end node id met, INT_MIN when none.
    int LargestEnd() const { return largestEnd_; }
    /// One past the last id handed out.
    int NextId() const { return next_; }

    /// The key of the edge between two nodes: the smaller id first.
    static EdgeKey EdgeOf(int nodeA, int nodeB) { return EdgeKey{std::min(nodeA, nodeB), std::max(nodeA, nodeB)}; }

    int Of(int nodeA, int nodeB) { return Of(EdgeOf(nodeA, nodeB)); }

    int Of(const EdgeKey& key)
    {
        largestEnd_ = std::max(largestEnd_, key.second);
        int& head = HeadOf(key.first);
        for (int e = head - 1; e >= 0; e = links_[static_cast<std::size_t>(e)].next - 1)
            if (links_[static_cast<std::size_t>(e)].other == key.second) return links_[static_cast<std::size_t>(e)].id;
        while (model_.refNodes.Contains(next_)) ++next_;
        links_.push_back(Link{key.second, head, next_});
        keys_.push_back(key);
        head = static_cast<int>(keys_.size());
        return next_++;
    }

    /// The edges and their ids in the order a walk of the edge table would give them, the table
    /// built as the inserts one by one in the order first met would leave it; lets go of the flat
    /// copies (on a big model they are worth a node table). Every later pass reads these arrays.
    void TakeInWalkOrder(std::vector<EdgeKey>& ends, std::vector<int>& ids)
    {
        std::vector<int>().swap(heads_);
        farHeads_.Clear();
        std::vector<int> firstMet(links_.size());
        for (std::size_t k = 0; k < links_.size(); ++k) firstMet[k] = links_[k].id;
        std::vector<Link>().swap(links_);
        std::vector<int> order;
        EdgeTable::WalkOrderOfAllNew(keys_.data(), static_cast<int>(keys_.size()), order);
        ends.resize(order.size());
        ids.resize(order.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            ends[k] = keys_[static_cast<std::size_t>(order[k])];
            ids[k] = firstMet[static_cast<std::size_t>(order[k])];
        }
        std::vector<EdgeKey>().swap(keys_);
    }

private:
    // One edge in the chain of its smaller end: the larger end, the next edge of the chain (one
    // past its index; 0 ends the chain) and its mid-side id, read with the end that matched.
    struct Link {
        int other = 0;
        int next = 0;
        int id = 0;
    };

    // The chain head of an end node (one past the index of its newest edge; 0 while none).
    int& HeadOf(int nodeId)
    {
        const long long at = nodeId - low_;
        if (at >= 0 && at < static_cast<long long>(heads_.size())) return heads_[static_cast<std::size_t>(at)];
        return farHeads_.FindOrInsert(nodeId);
    }

    const FemModel& model_;
    long long low_ = 0;
    std::vector<int> heads_;     // by node id - low_ over the nodes' range; empty when spread thinly
    Dict<int, int> farHeads_;    // the heads of the other end nodes
    std::vector<Link> links_;    // parallel to keys_
    std::vector<EdgeKey> keys_;  // the edges in the order first met
    int next_ = 0;
    int firstId_ = 0;
    int largestEnd_ = INT_MIN;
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

// The new nodes in the order a walk of the edge table gives them: the end nodes of each edge (the
// smaller id first), the id handed out for it and whether a node got that id (false when an end
// node is missing).
struct Midsides {
    std::vector<EdgeKey> ends;
    std::vector<int> ids;
    std::vector<unsigned char> made;
};

// The nodes of the model by id, for the many lookups of the end nodes: a pointer per id over
// their range when the ids fill it densely enough (a read model is numbered 1 to n), else the
// node table. Nodes keep their addresses while others are added.
class NodeIndex {
public:
    explicit NodeIndex(const FemModel& model) : model_(model)
    {
        if (model.nodes.Count() == 0) return;
        long long low = 0, high = -1;
        model.nodes.VisitInStorageOrder([&](int id, const FemModel::Node&) {
            if (high < low) low = high = id;
            low = std::min<long long>(low, id);
            high = std::max<long long>(high, id);
        });
        if (high - low + 1 > 4 * static_cast<long long>(model.nodes.Count()) + 1024) return;
        low_ = low;
        byId_.assign(static_cast<std::size_t>(high - low + 1), nullptr);
        model.nodes.VisitInStorageOrder(
            [&](int id, const FemModel::Node& node) { byId_[static_cast<std::size_t>(id - low)] = &node; });
        dense_ = true;
    }

    const FemModel::Node* Find(int id) const
    {
        if (!dense_) return model_.FindNode(id);
        const long long at = id - low_;
        return at >= 0 && at < static_cast<long long>(byId_.size()) ? byId_[static_cast<std::size_t>(at)] : nullptr;
    }

    /// The positions 0 to n - 1 in the order of the node ids idOf(k) names, ids outside the
    /// dense range last; in the given order when the ids are spread thinly. Nodes looked up in
    /// that order are read as they lie: a read model's node records follow its ids.
    template <class IdOf>
    std::vector<int> OrderById(std::size_t n, IdOf idOf) const
    {
        std::vector<int> order(n);
        if (!dense_) {
            for (std::size_t k = 0; k < n; ++k) order[k] = static_cast<int>(k);
            return order;
        }
        const std::size_t outside = byId_.size();
        auto slotOf = [&](int id) {
            const long long at = id - low_;
            return at >= 0 && at < static_cast<long long>(outside) ? static_cast<std::size_t>(at) : outside;
        };
        std::vector<int> start(outside + 2, 0);
        for (std::size_t k = 0; k < n; ++k) ++start[slotOf(idOf(k)) + 1];
        for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
        for (std::size_t k = 0; k < n; ++k) order[static_cast<std::size_t>(start[slotOf(idOf(k))]++)] = static_cast<int>(k);
        return order;
    }

private:
    const FemModel& model_;
    bool dense_ = false;
    long long low_ = 0;
    std::vector<const FemModel::Node*> byId_;
};

// Calls add(item) for every item, each entering keyOf(item) into table (a key it already holds
// keeps its place), and leaves the table exactly as the calls in the items' order would. A
// key's place in its chain follows only the order of the keys of its bucket and the growths
// before it, so between two growths the keys may go in by bucket: the bucket array is then read
// in turn instead of once at random per key, and the entries of one bucket lie next to each
// other. The items are reordered on the way.
template <class V, class Item, class KeyOf, class Add>
void AddInBucketOrder(const Dict<int, V>& table, std::vector<Item>& items, KeyOf keyOf, Add add)
{
    std::vector<int> counts;
    std::vector<Item> sorted;
    std::size_t done = 0;
    while (done < items.size()) {
        // The table grows when its count reaches the threshold, not before: up to there its
        // buckets stay as they are.
        const auto room = static_cast<std::size_t>(table.Threshold() - table.Count());
        const std::size_t end = done + std::min(items.size() - done, room);
        const int shift = table.Shift();
        const int mask = table.Mask();
        auto bucketOf = [&](const Item& item) {
            return static_cast<std::size_t>(Dict<int, V>::BucketOf(DictKeyTraits<int>::Code(keyOf(item)), shift, mask));
        };
        counts.assign(static_cast<std::size_t>(table.BucketCount()) + 1, 0);
        for (std::size_t i = done; i < end; ++i) ++counts[bucketOf(items[i]) + 1];
        for (std::size_t b = 1; b < counts.size(); ++b) counts[b] += counts[b - 1];
        sorted.resize(end - done);
        for (std::size_t i = done; i < end; ++i) sorted[static_cast<std::size_t>(counts[bucketOf(items[i])]++)] = items[i];
        for (const auto& item : sorted) add(item);
        done = end;
    }
}

// Puts items in ascending order of their ids (each id once). The completion hands out the
// mid-side ids in a walk of the elements by id, so that the ids a deck gets follow its element
// numbering and not the buckets the ids fall into. Ids filling their range densely (a read deck
// is numbered 1 to n) are placed by id in one pass; others are sorted.
template <class Item, class IdOf>
void SortById(std::vector<Item>& items, IdOf idOf)
{
    if (items.empty()) return;
    long long low = idOf(items[0]), high = low;
    for (const Item& item : items) {
        low = std::min<long long>(low, idOf(item));
        high = std::max<long long>(high, idOf(item));
    }
    if (high - low + 1 > 4 * static_cast<long long>(items.size()) + 1024) {
        std::sort(items.begin(), items.end(), [&](const Item& x, const Item& y) { return idOf(x) < idOf(y); });
        return;
    }
    // Each id's place among the sorted ones: a mark per id over the range, then counted up.
    std::vector<int> places(static_cast<std::size_t>(high - low + 1), 0);
    for (const Item& item : items) places[static_cast<std::size_t>(idOf(item) - low)] = 1;
    int place = 0;
    for (int& at : places) at = at != 0 ? place++ : -1;
    std::vector<Item> sorted(items.size());
    for (const Item& item : items) {
        const int at = places[static_cast<std::size_t>(idOf(item) - low)];
        sorted[static_cast<std::size_t>(at)] = item;
    }
    items.swap(sorted);
}

// A linear element on its way to its quadratic form: its id, the place of its mid-side ids in the
// run of all of them, its form and its corners, copied out of the table so that the walk by id
// reads one flat array instead of two scattered records per element.
struct LinearElem {
    static constexpr int kMostCorners = 8;
    int id = 0;
    std::size_t firstEdge = 0;
    const LinearForm* form = nullptr;
    int corners[kMostCorners] = {};
};
static_assert(std::all_of(std::begin(kLinearForms), std::end(kLinearForms),
                          [](const LinearForm& form) { return form.cornerCount <= LinearElem::kMostCorners; }));

// The nodes of the edges whose end nodes both exist: at the quarter point next to the front node
// when exactly one end is a front node, else at the middle. The walk settles everything in the
// order the nodes would be added one by one, the coordinate systems included (an averaged system
// takes the next free id); the nodes then go in by bucket. An element naming a node id the model
// lacks may name an id handed out here: that end is the node made for it earlier in the walk,
// if any. firstId is the first id handed out, largestEnd the largest end id.
void AddMidsideNodes(FemModel& model, Midsides& midsides, int firstId, int largestEnd, Dict<int, int>& dangling)
{
    const std::size_t n = midsides.ids.size();
    midsides.made.assign(n, 0);
    struct NewNode {
        int id = 0;
        int coordSys = 0;
        Vec3D position;
    };
    std::vector<NewNode> newNodes;   // in walk order
    // Ends past the nodes as they were -> index in newNodes of the node made for that id, -1
    // while none.
    Dict<int, int> lateEnds;
    if (largestEnd >= firstId) {
        for (const EdgeKey& edge : midsides.ends)
            for (const int end : {edge.first, edge.second})
                if (end >= firstId && !lateEnds.Contains(end)) lateEnds.Insert(end, -1);
    }
    struct End {
        Vec3D position;
        int coordSys = 0;
        bool front = false;
    };
    {
        const NodeIndex index(model);
        // First the edges whose ends are both nodes of the model in one coordinate system, in
        // the order of their smaller end's id, so that the end nodes are read nearly as they
        // lie instead of once at random per edge: each such node goes to its place in walk
        // order, ready. The walk below settles the others (an end made here or missing, ends in
        // two systems, which may make an averaged system) and every id in walk order.
        newNodes.resize(n);
        for (const int k : index.OrderById(n, [&](std::size_t at) { return midsides.ends[at].first; })) {
            const auto at = static_cast<std::size_t>(k);
            const FemModel::Node* a = index.Find(midsides.ends[at].first);
            const FemModel::Node* b = a != nullptr ? index.Find(midsides.ends[at].second) : nullptr;
            if (b == nullptr || a->coordSys != b->coordSys) continue;
            midsides.made[at] = 1;
            newNodes[at] = NewNode{midsides.ids[at], a->coordSys,
                                   FemModel::MidsidePosition(a->position, b->position, IsFrontNode(*a), IsFrontNode(*b))};
        }
        auto endOf = [&](int id, End& end) {
            if (const FemModel::Node* node = index.Find(id)) {
                end = End{node->position, node->coordSys, IsFrontNode(*node)};
                return true;
            }
            const int* made = id >= firstId ? lateEnds.Lookup(id) : nullptr;
            if (made == nullptr || *made < 0) return false;
            // A node made here carries no values, so no front mark.
            const NewNode& node = newNodes[static_cast<std::size_t>(*made)];
            end = End{node.position, node.coordSys, false};
            return true;
        };
        // The nodes made move down to their places in walk order, past the edges that got none.
        std::size_t kept = 0;
        for (std::size_t k = 0; k < n; ++k) {
            NewNode node;
            if (midsides.made[k] != 0) {
                node = newNodes[k];
            } else {
                End a, b;
                if (!endOf(midsides.ends[k].first, a) || !endOf(midsides.ends[k].second, b)) {
                    dangling.Insert(midsides.ids[k], 0);
                    continue;
                }
                midsides.made[k] = 1;
                node = NewNode{midsides.ids[k], MidsideCoordSys(model, a.coordSys, b.coordSys),
                               FemModel::MidsidePosition(a.position, b.position, a.front, b.front)};
            }
            if (lateEnds.Count() > 0)
                if (int* late = lateEnds.Lookup(midsides.ids[k])) *late = static_cast<int>(kept);
            newNodes[kept++] = node;
        }
        newNodes.resize(kept);
    }
    // Every id handed out lies past the nodes the model had, and each is handed out once: none
    // is in the table yet, so each goes in as AddNode would put it without asking.
    for (const NewNode& node : newNodes) model.highestIds.node = std::max(model.highestIds.node, node.id);
    AddInBucketOrder(
        model.nodes, newNodes, [](const NewNode& node) { return node.id; },
        [&](const NewNode& node) {
            FemModel::Node& stored = model.nodes.InsertAbsent(node.id);
            stored.position = node.position;
            stored.coordSys = node.coordSys;
        });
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

// Whether a mid-side node joins set (both its end nodes are members).
bool SetWouldGrow(const IdSet& set, const Midsides& midsides)
{
    const Members members(set);
    for (std::size_t k = 0; k < midsides.ids.size(); ++k)
        if (midsides.made[k] != 0 && members.Contains(midsides.ends[k].first) &&
            members.Contains(midsides.ends[k].second))
            return true;
    return false;
}

// A force or moment of one value (or of a function of the place) acts at every node of its set,
// so the mid-side nodes joining the set would add load the deck never had (a NASTRAN FORCE on
// every corner of a face grew by the face's mid-side count). Such a condition keeps the nodes it
// was given: it gets a copy of its set, "<set>_LOADS", which does not grow, while the set itself
// grows for its other users (a support on the same nodes must hold the mid-side nodes too).
// Returns the ids of the copies.
Dict<int, int> KeepSingleValueLoadsOnTheirNodes(FemModel& model, const Midsides& midsides)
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
        if (!SetWouldGrow(*set, midsides)) continue;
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
// a force or moment target gives them 0, so that no load is added. Ids that got no node join
// nothing. A set keeps the order of its ids as if they had joined one by one in walk order.
void ExtendNodeSets(FemModel& model, const Midsides& midsides)
{
    // The load targets as given: a set whose loads of one value move to their copy keeps the
    // zero rule of its force table.
    const Dict<int, int> loadTargets = LoadTargetNodeSets(model);
    const Dict<int, int> kept = KeepSingleValueLoadsOnTheirNodes(model, midsides);
    const std::size_t n = midsides.ids.size();
    std::vector<int> joining;
    for (auto setIt = model.nodeSets.Begin(); setIt.Valid(); setIt.Next()) {
        IdSet& set = setIt.Value();
        if (kept.Contains(setIt.Key())) continue;
        // The whole-model set already holds every node, the new ones too.
        if ((set.flags & IdSet::kWholeModel) == 0) {
            // Membership of the end nodes from one snapshot: lists and ranges answer Contains by
            // a walk, which once per edge would cost the set's size each time.
            joining.clear();
            {
                const Members members(set);
                for (std::size_t k = 0; k < n; ++k)
                    if (midsides.made[k] != 0 && members.Contains(midsides.ends[k].first) &&
                        members.Contains(midsides.ends[k].second))
                        joining.push_back(midsides.ids[k]);
            }
            if ((set.flags & IdSet::kOrderedList) != 0) {
                for (const int id : joining) set.AddId(id);
            } else if (!joining.empty()) {
                // The first id turns ranges or a union into plain ids; the table the others
                // go into is the one that leaves.
                set.AddId(joining[0]);
                joining.erase(joining.begin());
                AddInBucketOrder(
                    set.idTable, joining, [](int id) { return id; }, [&](int id) { set.AddId(id); });
            }
        }

        const bool zeroValues = loadTargets.Contains(set.id) && set.valueTables.Count() == 1;
        for (Dict<int, double>& table : set.valueTables) {
            for (std::size_t k = 0; k < n; ++k) {
                if (midsides.made[k] == 0) continue;
                const double* valueA = table.Lookup(midsides.ends[k].first);
                const double* valueB = table.Lookup(midsides.ends[k].second);
                if (valueA == nullptr || valueB == nullptr) continue;
                table.Insert(midsides.ids[k], zeroValues ? 0.0 : (*valueA + *valueB) * 0.5);
            }
        }
    }
}

// Warns about the elements that hold a mid-side id no node got, because an end node of its edge
// is missing: written out as they are, they would name a node that does not exist.
void WarnDanglingMidsides(const FemModel& model, const std::vector<int>& changedElems, const Dict<int, int>& dangling)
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
    // At most every element changes: room for all of them at once, so that a list of a million
    // is not grown through fresh blocks twenty times over.
    std::vector<int> changedElems;
    changedElems.reserve(static_cast<std::size_t>(elems.Count()));

    // The quadratic solids for the second pass, in id order, so that it does not walk every
    // element again. An element made quadratic here has only ids handed out in its mid-side
    // slots, and those are never 0 unless the first id is 0 or less.
    std::vector<std::pair<int, Elem*>> quadraticSolids;
    const bool handsOutZero = midsides.FirstId() <= 0;

    // Linear elements become quadratic; elements sharing an edge share its new node. The edges
    // get their ids in a walk by ascending id; the ids go into one flat run laid out in the
    // table's order, from which the node lists are written in a walk of the table, so that they
    // lie in memory in the order every later walk of the table reads them.
    std::vector<LinearElem> linear;
    std::size_t edgeCount = 0;
    for (auto it = elems.Begin(); it.Valid(); it.Next()) {
        Elem& elem = it.Value();
        const LinearForm* form = FindLinearForm(elem.type);
        if (form == nullptr || elem.nodes.Count() < form->cornerCount) {
            if (IsQuadraticSolid(elem.type)) quadraticSolids.emplace_back(it.Key(), &elem);
            continue;
        }
        LinearElem& item = linear.emplace_back();
        item.id = it.Key();
        item.firstEdge = edgeCount;
        item.form = form;
        std::copy(elem.nodes.begin(), elem.nodes.begin() + form->cornerCount, item.corners);
        edgeCount += static_cast<std::size_t>(form->edgeCount);
    }
    SortById(linear, [](const LinearElem& item) { return item.id; });
    std::vector<int> edgeIds(edgeCount);
    for (const LinearElem& item : linear) {
        const LinearForm& form = *item.form;
        for (int e = 0; e < form.edgeCount; ++e)
            edgeIds[item.firstEdge + static_cast<std::size_t>(e)] =
                midsides.Of(item.corners[form.edges[e][0]], item.corners[form.edges[e][1]]);
        changedElems.push_back(item.id);
    }
    std::vector<LinearElem>().swap(linear);
    std::size_t next = 0;
    for (auto it = elems.Begin(); it.Valid() && next < edgeCount; it.Next()) {
        Elem& elem = it.Value();
        const LinearForm* form = FindLinearForm(elem.type);
        if (form == nullptr || elem.nodes.Count() < form->cornerCount) continue;
        const int* corners = elem.nodes.begin();
        const int* ids = edgeIds.data() + next;
        elem.nodes = List<int>::Written(form->cornerCount + form->edgeCount, [&](int* slots) {
            std::copy(corners, corners + form->cornerCount, slots);
            std::copy(ids, ids + form->edgeCount, slots + form->cornerCount);
            return form->cornerCount + form->edgeCount;
        });
        elem.type = form->quadratic;
        next += static_cast<std::size_t>(form->edgeCount);
        if (handsOutZero && IsQuadraticSolid(elem.type)) quadraticSolids.emplace_back(it.Key(), &elem);
    }
    std::vector<int>().swap(edgeIds);
    SortById(quadraticSolids, [](const std::pair<int, Elem*>& solid) { return solid.first; });

    // Quadratic solid elements read with 0 in place of some mid-side ids (-1, a node dropped on
    // purpose, stays).
    for (const auto& [elemId, elemPtr] : quadraticSolids) {
        Elem& elem = *elemPtr;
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
        if (changed) changedElems.push_back(elemId);
    }

    Midsides made;
    midsides.TakeInWalkOrder(made.ends, made.ids);
    if (made.ids.empty()) return;
    quarterPointNodesPlaced = true;
    derivedTablesCurrent = false;

    Dict<int, int> dangling;
    AddMidsideNodes(*this, made, midsides.FirstId(), midsides.LargestEnd(), dangling);
    // Every id of the run is a node made here, or one no node got (a reference node's, a
    // missing end's): the run marks the deck's straight edges as such.
    CompletedMidsides::Add(*this, midsides.FirstId(), midsides.NextId() - 1);
    ExtendNodeSets(*this, made);
    WarnDanglingMidsides(*this, changedElems, dangling);
}

}  // namespace KTools
