// The derived node-to-element maps of the model, the id ranges used to number new items, and
// the queries that read the maps.
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "ktools/fem/constraint.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"

namespace KTools {

namespace {

// node id -> elements of the table that use it, each element once, in table order; one lookup
// per reference. The form for node ids spread too thinly for a flat count.
void MapNodesToElemsByLookup(const Dict<int, FemModel::Elem>& elems, FemModel::IdListMap& map)
{
    for (auto it = elems.Begin(); it.Valid(); it.Next()) {
        const int elemId = it.Key();
        for (const int nodeId : it.Value().nodes) {
            if (List<int>* list = map.Lookup(nodeId)) {
                // The lists around one node are short; a node listed twice (a collapsed
                // element) still enters the element once.
                list->AppendUnique(elemId);
            } else {
                List<int> fresh;
                fresh.Append(elemId);
                map.Insert(nodeId, std::move(fresh));
            }
        }
    }
}

// The same map: the references counted per node id in a flat table, the lists written once at
// their final size, and the node ids entered into the map in the order the lookup form first
// meets them, so that the map is built by the same insertions and walks in the same order. A node's list only ever meets a repeat of the element being
// walked, which is where AppendUnique finds one.
void MapNodesToElems(const Dict<int, FemModel::Elem>& elems, FemModel::SharedIdListMap& shared)
{
    // A map shared with a copy stays the copy's: this model's is made anew.
    shared.Clear();
    // One walk of the element table (its node lists lie scattered in memory) into a flat copy
    // of the references, each element's repeats of a node dropped as AppendUnique would.
    std::vector<int> referenced;    // node ids in walk order
    std::vector<int> elemIds;       // the elements in walk order
    std::vector<std::size_t> ends;  // where each element's references end
    elemIds.reserve(static_cast<std::size_t>(elems.Count()));
    ends.reserve(static_cast<std::size_t>(elems.Count()));
    long long low = 0, high = -1;
    for (auto it = elems.Begin(); it.Valid(); it.Next()) {
        const List<int>& nodes = it.Value().nodes;
        for (int k = 0; k < nodes.Count(); ++k) {
            const int nodeId = nodes[k];
            if (std::find(nodes.begin(), nodes.begin() + k, nodeId) != nodes.begin() + k) continue;
            if (referenced.empty()) low = high = nodeId;
            low = std::min<long long>(low, nodeId);
            high = std::max<long long>(high, nodeId);
            referenced.push_back(nodeId);
        }
        elemIds.push_back(it.Key());
        ends.push_back(referenced.size());
    }
    if (referenced.empty()) return;
    FemModel::IdListMap& map = shared.Mutable();
    if (high - low + 1 > 4 * static_cast<long long>(referenced.size()) + 1024) {
        MapNodesToElemsByLookup(elems, map);
        return;
    }
    const std::size_t range = static_cast<std::size_t>(high - low + 1);
    // Per node id: its reference count, then the rank of its list (the order first met).
    std::vector<int> perNode(range, 0);
    std::vector<int> firstMet;
    for (const int nodeId : referenced)
        if (perNode[static_cast<std::size_t>(nodeId - low)]++ == 0) firstMet.push_back(nodeId);
    // The lists' elements side by side in rank order: each list is then made from one stretch,
    // the lists one after another, instead of every reference touching a list at random.
    std::vector<int> start(firstMet.size() + 1, 0);
    for (std::size_t rank = 0; rank < firstMet.size(); ++rank) {
        int& slot = perNode[static_cast<std::size_t>(firstMet[rank] - low)];
        start[rank + 1] = start[rank] + slot;
        slot = static_cast<int>(rank);
    }
    std::vector<int> listed(referenced.size());
    {
        std::vector<int> fill(start.begin(), start.end() - 1);
        std::size_t r = 0;
        for (std::size_t e = 0; e < elemIds.size(); ++e) {
            for (; r < ends[e]; ++r) {
                const auto rank = static_cast<std::size_t>(perNode[static_cast<std::size_t>(referenced[r] - low)]);
                listed[static_cast<std::size_t>(fill[rank]++)] = elemIds[e];
            }
        }
    }
    std::vector<int>().swap(referenced);
    std::vector<int>().swap(perNode);
    std::vector<List<int>> lists;
    lists.reserve(firstMet.size());
    for (std::size_t rank = 0; rank < firstMet.size(); ++rank) {
        const int count = start[rank + 1] - start[rank];
        const int* from = listed.data() + start[rank];
        lists.push_back(List<int>::Written(count, [&](int* slots) {
            std::copy(from, from + count, slots);
            return count;
        }));
    }
    // The ids are distinct and the map empty: it takes them in one go, as the inserts would
    // leave it.
    map.MoveAllNew(firstMet.data(), lists.data(), static_cast<int>(firstMet.size()));
}

}  // namespace

FemModel::IdListMap& FemModel::SharedIdListMap::Mutable()
{
    if (!map_) {
        map_ = std::make_shared<IdListMap>();
    } else if (map_.use_count() > 1) {
        auto own = std::make_shared<IdListMap>();
        *own = *map_;
        map_ = std::move(own);
    }
    return *map_;
}

const FemModel::IdListMap& FemModel::SharedIdListMap::Empty() noexcept
{
    static const IdListMap empty;
    return empty;
}

void FemModel::UpdateIdRanges()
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

void FemModel::BuildNodeElemMap()
{
    UpdateIdRanges();
    if (derivedTablesCurrent) return;
    MapNodesToElems(elems, nodeElemMap);
    MapNodesToElems(otherElems, nodeOtherElemMap);
    derivedTablesCurrent = true;
}

int FemModel::FindElemWithNodes(const List<int>& nodeIds)
{
    return FindElemWithNodes(nodeIds.begin(), nodeIds.Count());
}

int FemModel::FindElemWithNodes(const int* nodeIds, int count)
{
    if (count < 2) return -1;   // one node never names one element
    if (!derivedTablesCurrent) BuildNodeElemMap();
    const List<int>* firstElems = nodeElemMap.Lookup(nodeIds[0]);
    if (firstElems == nullptr) return -1;

    // Every node is tested, so the answer holds all of them, not only the nodes read before
    // the candidates narrowed to one.
    List<int> candidates = *firstElems;
    for (int i = 1; i < count && candidates.Count() > 0; ++i) {
        const List<int>* elemsOfNode = nodeElemMap.Lookup(nodeIds[i]);
        List<int> kept;
        if (elemsOfNode != nullptr) {
            for (const int elemId : candidates) {
                for (const int other : *elemsOfNode) {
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

bool FemModel::HasMixedTetOrders()
{
    if (!derivedTablesCurrent) BuildNodeElemMap();
    for (auto it = elems.Begin(); it.Valid(); it.Next()) {
        const Elem& elem = it.Value();
        if (elem.type != kTet4 && elem.type != kPyramid5) continue;
        for (const int nodeId : elem.nodes) {
            const List<int>* around = nodeElemMap.Lookup(nodeId);
            if (around == nullptr) continue;
            for (const int neighbourId : *around) {
                const Elem* neighbour = elems.Lookup(neighbourId);
                if (neighbour != nullptr && neighbour->type == kTet10) return true;
            }
        }
    }
    return false;
}

}  // namespace KTools
