// The bodies of a model by the nodes its solid elements share, and the bodies of a model made
// from another matched to that one's.
#include "coupling/map_bc/model_bodies.hpp"

#include <memory>
#include <vector>

#include "coupling/map_bc/mesh_tools.hpp"
#include "ktools/base/union_find.hpp"

namespace KTools {

namespace {

bool IsSolid(const FemModel::Elem& elem) { return elem.type <= FemModel::kBrick20; }

Vec3D NodeMean(const FemModel& model, const FemModel::Elem& elem)
{
    Vec3D sum;
    int count = 0;
    for (const int id : elem.nodes)
        if (const FemModel::Node* node = model.FindNode(id)) {
            sum += node->position;
            ++count;
        }
    return count > 0 ? sum * (1.0 / count) : sum;
}

// Whether `from` holds the element of this id with the same nodes, each at its place.
bool SameElem(const FemModel& from, const FemModel& to, int id, const FemModel::Elem& elem)
{
    const FemModel::Elem* was = from.FindElem(id);
    if (was == nullptr || was->type != elem.type || was->nodes.Count() != elem.nodes.Count()) return false;
    for (int k = 0; k < elem.nodes.Count(); ++k) {
        if (was->nodes[k] != elem.nodes[k]) return false;
        const FemModel::Node* a = from.FindNode(elem.nodes[k]);
        const FemModel::Node* b = to.FindNode(elem.nodes[k]);
        if (a == nullptr || b == nullptr || !(a->position == b->position)) return false;
    }
    return true;
}

// Elements of a body of `to` whose places are looked up in `from`: enough to outvote a stray
// one, few enough that a large body costs no more than a handful of searches.
constexpr int kVotes = 5;

}  // namespace

ModelBodies::ModelBodies(const FemModel& model)
{
    UnionFind joined;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        if (!IsSolid(elem) || elem.nodes.Count() == 0) continue;
        for (const int n : elem.nodes) joined.Union(elem.nodes[0], n);
    }
    Dict<int, int> bodyOfRoot;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        if (!IsSolid(elem) || elem.nodes.Count() == 0) continue;
        const int root = joined.Find(elem.nodes[0]);
        const int* known = bodyOfRoot.Lookup(root);
        const int body = known != nullptr ? *known : count_;
        if (known == nullptr) bodyOfRoot.Insert(root, count_++);
        elemBody_.Insert(it.Key(), body);
        for (const int n : elem.nodes) nodeBody_.Insert(n, body);
    }
}

int ModelBodies::OfNode(int node) const
{
    const int* body = nodeBody_.Lookup(node);
    return body != nullptr ? *body : -1;
}

int ModelBodies::OfElem(int elem) const
{
    const int* body = elemBody_.Lookup(elem);
    return body != nullptr ? *body : -1;
}

BodyMatch::BodyMatch(const FemModel& from, const FemModel& to) : from_(from)
{
    // A model of one body needs nothing of the other: every place is of that body.
    active_ = from_.Count() > 1;
    if (active_) to_ = ModelBodies(to);
    for (int b = 0; b < to_.Count(); ++b) fromBodyOfTo_.Append(-1);
    if (!active_) return;
    // votes[b][f]: elements of body b of `to` found in body f of `from`.
    std::vector<std::vector<int>> votes(static_cast<std::size_t>(to_.Count()),
                                        std::vector<int>(static_cast<std::size_t>(from_.Count()), 0));
    std::vector<int> cast(static_cast<std::size_t>(to_.Count()), 0);
    // The elements kept as they were answer first, without a search.
    for (auto it = to.elems.Begin(); it.Valid(); it.Next()) {
        const int b = to_.OfElem(it.Key());
        if (b < 0 || cast[static_cast<std::size_t>(b)] >= kVotes || !SameElem(from, to, it.Key(), it.Value())) continue;
        const int f = from_.OfElem(it.Key());
        if (f < 0) continue;
        ++votes[static_cast<std::size_t>(b)][static_cast<std::size_t>(f)];
        ++cast[static_cast<std::size_t>(b)];
    }
    std::unique_ptr<MeshTools> search;
    for (auto it = to.elems.Begin(); it.Valid(); it.Next()) {
        const int b = to_.OfElem(it.Key());
        if (b < 0 || cast[static_cast<std::size_t>(b)] >= kVotes) continue;
        if (!search) search = std::make_unique<MeshTools>(MeshTools::Borrow{}, from);
        int elemId = -1;
        const ElemClass* cls = nullptr;
        Vec3D nat;
        double distance = 0.0;
        if (!search->FindElement(NodeMean(to, it.Value()), elemId, cls, nat, distance, -1, true) || distance > 0.0)
            continue;
        const int f = from_.OfElem(elemId);
        if (f < 0) continue;
        ++votes[static_cast<std::size_t>(b)][static_cast<std::size_t>(f)];
        ++cast[static_cast<std::size_t>(b)];
    }
    for (int b = 0; b < to_.Count(); ++b) {
        const std::vector<int>& v = votes[static_cast<std::size_t>(b)];
        int best = -1;
        for (int f = 0; f < from_.Count(); ++f)
            if (v[static_cast<std::size_t>(f)] > 0 && (best < 0 || v[static_cast<std::size_t>(f)] > v[static_cast<std::size_t>(best)]))
                best = f;
        // A body that lies in more than one body of `from` stands for none.
        bool alone = best >= 0;
        for (int f = 0; f < from_.Count() && alone; ++f) alone = f == best || v[static_cast<std::size_t>(f)] == 0;
        fromBodyOfTo_[b] = alone ? best : -1;
    }
}

int BodyMatch::FromBodyOfToNode(int toNode) const
{
    const int b = to_.OfNode(toNode);
    return b >= 0 ? fromBodyOfTo_[b] : -1;
}

bool BodyMatch::BodyMay(int fromBody, int toNode) const
{
    if (!active_ || fromBody < 0) return true;
    const int own = FromBodyOfToNode(toNode);
    return own < 0 || own == fromBody;
}

bool BodyMatch::NodeMay(int fromNode, int toNode) const { return BodyMay(from_.OfNode(fromNode), toNode); }

bool BodyMatch::ElemMay(int fromElem, int toNode) const { return BodyMay(from_.OfElem(fromElem), toNode); }

}  // namespace KTools
