// The crack-front node sets of a model read back from a file: the template node ids of its
// fronts, and the refresh that marks its front nodes, completes its mesh with quarter-point
// nodes next to them and rebuilds its crack-face tables.
#include <cstring>

#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"

namespace KTools {

void FemModel::GetFrontTemplateNodeIds(List<int>& out) const
{
    out.Clear();
    for (auto it = nodeSets.Begin(); it.Valid(); it.Next()) {
        const IdSet& set = it.Value();
        if (set.name == kAllCrackNodePairsName || !HasSetNamePrefix(set.name, kFrontTempNodesPrefix)) continue;
        set.GetNodeIds(out, false);
    }
}

void FemModel::RefreshFaceTables()
{
    CompleteToQuadratic();
    BuildNodeElemMap();
    BuildCrackFaceTable();
}

void FemModel::CompleteToQuadratic()
{
    // A mesh read from an analysis deck carries its front sets but not the nodes' front marks,
    // which the quarter-point placement goes by; a mark already there is kept.
    const int prefixLength = static_cast<int>(std::strlen(kFrontNodesPrefix));
    for (auto it = nodeSets.Begin(); it.Valid(); it.Next()) {
        const IdSet& set = it.Value();
        if (!HasSetNamePrefix(set.name, kFrontNodesPrefix)) continue;
        const int frontId = AtoiC(set.name.CStr() + prefixLength);
        List<int> ids;
        set.GetNodeIds(ids, true);
        for (const int id : ids) {
            Node* node = FindNode(id);
            if (node == nullptr || node->values.Contains(kFrontNodeValueName)) continue;
            SetIntValue(node->values.Ensure(), kFrontNodeValueName, frontId);
        }
    }
    ConvertToQuadratic();
}

}  // namespace KTools
