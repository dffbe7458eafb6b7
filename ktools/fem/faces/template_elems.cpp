// The crack-front template elements and the rings of elements around the fronts, found from the
// "front_temp_nodes_" and "front_nodes_" sets the mesher leaves in a cracked model; the model
// writers group them and request output for them.
#include <memory>

#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"

namespace KTools {

namespace {

// A 20-node brick of a front template may have a face of five nodes outside the template (the
// face away from the front), so 15 of its 20 nodes suffice.
constexpr int kBrick20NodeCount = 20;
constexpr int kBrick20TemplateNodeCount = 15;

bool IsTemplateElem(const FemModel::Elem& elem, const Dict<int, int>& templateNodes)
{
    int inTemplate = 0;
    for (const int nodeId : elem.nodes)
        if (templateNodes.Contains(nodeId)) ++inTemplate;
    const int nodeCount = elem.nodes.Count();
    return inTemplate == nodeCount || (nodeCount == kBrick20NodeCount && inTemplate == kBrick20TemplateNodeCount);
}


}  // namespace

void FemModel::FindTemplateElems(Dict<int, int>& templateNodes, Dict<int, int>& templateElems,
                                 List<Dict<int, int>>& rings, int ringCount)
{
    if (!derivedTablesCurrent) BuildNodeElemMap();

    Dict<int, int> nodesOfTemplates;
    for (auto it = nodeSets.Begin(); it.Valid(); it.Next()) {
        const IdSet& set = it.Value();
        if (!HasSetNamePrefix(set.name, kFrontTempNodesPrefix)) continue;
        IdSet::Iterator walk;
        set.NewNodeIterator(walk);
        for (walk.First(); walk.More(); walk.Next()) nodesOfTemplates.Insert(walk.Current(), 0);
    }

    Dict<int, int> elemsOfTemplates;
    for (auto it = nodesOfTemplates.Begin(); it.Valid(); it.Next()) {
        for (const int elemId : nodeElemMap.Lookup(it.Key())) {
            if (elemsOfTemplates.Contains(elemId)) continue;
            const Elem* elem = elems.Lookup(elemId);
            if (elem != nullptr && IsTemplateElem(*elem, nodesOfTemplates)) elemsOfTemplates.Insert(elemId, 0);
        }
    }

    if (ringCount > 0 && elemsOfTemplates.Count() > 0) {
        // Every element already in a ring, so that each ring holds only elements new to it.
        Dict<int, int> inRings;
        Dict<int, int> frontNodes;
        CollectFrontNodeSetNodes(frontNodes);
        Dict<int, int> ring;
        for (auto it = frontNodes.Begin(); it.Valid(); it.Next()) {
            for (const int elemId : nodeElemMap.Lookup(it.Key())) {
                ring.Insert(elemId, 0);
                inRings.Insert(elemId, 0);
            }
        }
        rings.Append(ring);

        for (int k = 1; k < ringCount; ++k) {
            Dict<int, int> next;
            const Dict<int, int>& previous = rings[-1];
            for (auto it = previous.Begin(); it.Valid(); it.Next()) {
                const Elem* elem = elems.Lookup(it.Key());
                if (elem == nullptr) continue;
                for (const int nodeId : elem->nodes) {
                    for (const int neighbourId : nodeElemMap.Lookup(nodeId)) {
                        if (inRings.Contains(neighbourId)) continue;
                        const Elem* neighbour = elems.Lookup(neighbourId);
                        if (neighbour == nullptr || neighbour->type != kBrick20) continue;
                        next.Insert(neighbourId, 0);
                    }
                }
            }
            for (auto it = next.Begin(); it.Valid(); it.Next()) inRings.Insert(it.Key(), 0);
            rings.Append(std::move(next));
        }
    }

    templateNodes = std::move(nodesOfTemplates);
    templateElems = std::move(elemsOfTemplates);
}

}  // namespace KTools
