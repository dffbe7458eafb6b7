// The derived node-to-element maps of the model, the id ranges used to number new items, and
// the queries that read the maps.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "ktools/fem/constraint.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"

namespace KTools {

void FemModel::NodeElemMap::Build(const Dict<int, Elem>& table)
{
    // A map shared with a copy stays the copy's: this model's is made anew.
    table_.reset();
    // The references an element can make are its node count: read from the records alone, which
    // lie together, so the flat copy below is sized once instead of regrown over millions.
    std::size_t most = 0;
    table.VisitInStorageOrder([&most](int, const Elem& elem) { most += static_cast<std::size_t>(elem.nodes.Count()); });
    // One walk of the element table (its node lists lie scattered in memory) into a flat copy
    // of the references, each element's repeats of a node (a collapsed element) dropped.
    std::vector<int> referenced;    // node ids in walk order, then their ranks
    std::vector<int> elemIds;       // the elements in walk order
    std::vector<std::size_t> ends;  // where each element's references end
    referenced.reserve(most);
    elemIds.reserve(static_cast<std::size_t>(table.Count()));
    ends.reserve(static_cast<std::size_t>(table.Count()));
    long long low = 0, high = -1;
    for (auto it = table.Begin(); it.Valid(); it.Next()) {
        const List<int>& nodes = it.Value().nodes;
        // A node seen before in the element has its bit set; only then is the element searched.
        std::uint64_t seen = 0;
        for (int k = 0; k < nodes.Count(); ++k) {
            const int nodeId = nodes[k];
            const std::uint64_t bit = std::uint64_t{1} << (static_cast<unsigned>(nodeId) & 63u);
            if ((seen & bit) != 0 && std::find(nodes.begin(), nodes.begin() + k, nodeId) != nodes.begin() + k)
                continue;
            seen |= bit;
            if (referenced.empty()) low = high = nodeId;
            low = std::min<long long>(low, nodeId);
            high = std::max<long long>(high, nodeId);
            referenced.push_back(nodeId);
        }
        elemIds.push_back(it.Key());
        ends.push_back(referenced.size());
    }
    if (referenced.empty()) return;
    auto built = std::make_shared<Table>();
    Table& map = *built;
    map.low = low;
    // Per node: its reference count while counting, then the rank of its stretch (the order
    // the table first names it). Node ids close together are ranked through a flat table. Each
    // reference is ranked once and keeps its rank in place of its node id for the fill.
    const bool dense = high - low + 1 <= 4 * static_cast<long long>(referenced.size()) + 1024;
    std::vector<int> counts;
    if (dense) map.dense.assign(static_cast<std::size_t>(high - low + 1), -1);
    for (int& reference : referenced) {
        const int nodeId = reference;
        int* rank = dense ? &map.dense[static_cast<std::size_t>(nodeId - low)] : map.sparse.Lookup(nodeId);
        if (rank == nullptr || *rank < 0) {
            const int fresh = static_cast<int>(map.nodeIds.size());
            if (rank != nullptr) *rank = fresh;
            else map.sparse.Insert(nodeId, fresh);
            map.nodeIds.push_back(nodeId);
            counts.push_back(1);
            reference = fresh;
        } else {
            ++counts[static_cast<std::size_t>(*rank)];
            reference = *rank;
        }
    }
    map.starts.resize(map.nodeIds.size() + 1);
    map.starts[0] = 0;
    for (std::size_t r = 0; r < counts.size(); ++r) map.starts[r + 1] = map.starts[r] + counts[r];
    // The elements written into their stretches in table order.
    map.elemIds.resize(referenced.size());
    std::vector<int>& fill = counts;
    std::copy(map.starts.begin(), map.starts.end() - 1, fill.begin());
    std::size_t r = 0;
    for (std::size_t e = 0; e < elemIds.size(); ++e) {
        for (; r < ends[e]; ++r)
            map.elemIds[static_cast<std::size_t>(fill[static_cast<std::size_t>(referenced[r])]++)] = elemIds[e];
    }
    table_ = std::move(built);
}

int FemModel::NodeElemMap::Rank(const Table& map, int nodeId) noexcept
{
    if (!map.dense.empty()) {
        const long long slot = nodeId - map.low;
        return slot >= 0 && slot < static_cast<long long>(map.dense.size()) ? map.dense[static_cast<std::size_t>(slot)]
                                                                            : -1;
    }
    const int* rank = map.sparse.Lookup(nodeId);
    return rank != nullptr ? *rank : -1;
}

int FemModel::NodeElemMap::Rank(int nodeId) const noexcept { return table_ ? Rank(*table_, nodeId) : -1; }

std::span<const int> FemModel::NodeElemMap::Lookup(int nodeId) const noexcept
{
    const int rank = Rank(nodeId);
    return rank >= 0 ? Stretch(static_cast<std::size_t>(rank)) : std::span<const int>();
}

void FemModel::UpdateIdRanges() const
{
    // The bounds do not depend on the order the ids come in: the big tables are read in their
    // storage order, block after block, not chain by chain.
    idRanges.highestNodeId = 0;
    idRanges.lowestNodeId = INT_MAX;
    for (const Dict<int, Node>* table : {&nodes, &refNodes}) {
        table->VisitInStorageOrder([&](int id, const Node&) {
            if (id > idRanges.highestNodeId) idRanges.highestNodeId = id;
            if (id < idRanges.lowestNodeId) idRanges.lowestNodeId = id;
        });
    }

    idRanges.highestElemId = 0;
    idRanges.lowestElemId = INT_MAX;
    for (const Dict<int, Elem>* table : {&elems, &otherElems}) {
        table->VisitInStorageOrder([&](int id, const Elem&) {
            if (id > idRanges.highestElemId) idRanges.highestElemId = id;
            if (id < idRanges.lowestElemId) idRanges.lowestElemId = id;
        });
    }

    idRanges.highestMatId = 0;
    for (auto it = materials.Begin(); it.Valid(); it.Next())
        if (it.Value().id > idRanges.highestMatId) idRanges.highestMatId = it.Value().id;

    // The base system 0 is always there and numbers nothing.
    idRanges.highestCoordSysId = 0;
    for (auto it = coordSystems.Begin(); it.Valid(); it.Next())
        if (it.Key() >= 1 && it.Value().id > idRanges.highestCoordSysId)
            idRanges.highestCoordSysId = it.Value().id;

    idRanges.highestSectionId = 0;
    for (auto it = sections.Begin(); it.Valid(); it.Next())
        if (it.Key() > idRanges.highestSectionId) idRanges.highestSectionId = it.Key();

    idRanges.highestCoupledNodeSetId = 0;
    for (auto it = coupledNodeSets.Begin(); it.Valid(); it.Next())
        if (it.Value().id > idRanges.highestCoupledNodeSetId)
            idRanges.highestCoupledNodeSetId = it.Value().id;
}

void FemModel::BuildNodeElemMap() const
{
    const std::lock_guard<std::mutex> hold(cacheLock_.mutex);
    UpdateIdRanges();
    if (derivedTablesCurrent) return;
    nodeElemMap.Build(elems);
    nodeOtherElemMap.Build(otherElems);
    derivedTablesCurrent = true;
}

void FemModel::EnsureNodeElemMaps() const
{
    const std::lock_guard<std::mutex> hold(cacheLock_.mutex);
    if (derivedTablesCurrent) return;
    UpdateIdRanges();
    nodeElemMap.Build(elems);
    nodeOtherElemMap.Build(otherElems);
    derivedTablesCurrent = true;
}

int FemModel::FindElemWithNodes(const List<int>& nodeIds) const
{
    return FindElemWithNodes(nodeIds.begin(), nodeIds.Count());
}

int FemModel::FindElemWithNodes(const int* nodeIds, int count) const
{
    if (count < 2) return -1;   // one node never names one element
    EnsureNodeElemMaps();
    const std::span<const int> firstElems = nodeElemMap.Lookup(nodeIds[0]);
    if (firstElems.empty()) return -1;

    // Every node is tested, so the answer holds all of them, not only the nodes read before
    // the candidates narrowed to one.
    List<int> candidates;
    for (const int elemId : firstElems) candidates.Append(elemId);
    for (int i = 1; i < count && candidates.Count() > 0; ++i) {
        const std::span<const int> elemsOfNode = nodeElemMap.Lookup(nodeIds[i]);
        List<int> kept;
        if (!elemsOfNode.empty()) {
            for (const int elemId : candidates) {
                for (const int other : elemsOfNode) {
                    if (other == elemId) {
                        kept.Append(elemId);
                        break;
                    }
                }
            }
        }
        candidates = std::move(kept);
    }
    return candidates.Count() == 1 ? candidates[0] : -1;
}

bool FemModel::HasMixedTetOrders() const
{
    EnsureNodeElemMaps();
    for (auto it = elems.Begin(); it.Valid(); it.Next()) {
        const Elem& elem = it.Value();
        if (elem.type != kTet4 && elem.type != kPyramid5) continue;
        for (const int nodeId : elem.nodes) {
            for (const int neighbourId : nodeElemMap.Lookup(nodeId)) {
                const Elem* neighbour = elems.Lookup(neighbourId);
                if (neighbour != nullptr && neighbour->type == kTet10) return true;
            }
        }
    }
    return false;
}

}  // namespace KTools
