// Node collections: the nodes that play one role in a model (mid-side nodes, nodes under
// boundary conditions, nodes of a named surface or node set, nodes of connections, nodes that
// something other than a solid element needs), and the test for nodes that nothing needs.
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"

namespace KTools {

namespace {

using IdSet = FemModel::IdSet;

// Positions [first, last] of the mid-side nodes of a quadratic type; false for other types.
bool MidsideRange(FemModel::ElemType type, int& first, int& last)
{
    switch (type) {
    case FemModel::kTet10: first = 4; last = 9; return true;
    case FemModel::kPyramid13: first = 5; last = 12; return true;
    case FemModel::kWedge15: first = 6; last = 14; return true;
    case FemModel::kBrick20: first = 8; last = 19; return true;
    case FemModel::kTriangle6:
    case FemModel::kSurfTriangle6: first = 3; last = 5; return true;
    case FemModel::kQuad8:
    case FemModel::kSurfQuad8: first = 4; last = 7; return true;
    default: return false;
    }
}

// Temperatures (16, 17, 18) and rotational velocity (24) act on no node's displacement.
bool IsSkippedBcType(int type)
{
    using BC = FemModel::BoundCond;
    return type == BC::kTempTable || type == BC::kTemp || type == BC::kTempFunc || type == BC::kOmega;
}

// Every id of a node set, inserted with value 0 over whatever the set held.
void InsertNodeSetIds(const IdSet& nodeSet, Dict<int, int>& set)
{
    IdSet::Iterator it;
    nodeSet.NewNodeIterator(it);
    for (it.First(); it.More(); it.Next()) set.Insert(it.Current(), 0);
}

// A named node set of the model: a non-empty name the node-set name table holds.
const IdSet* NamedNodeSet(const FemModel& model, const String& name)
{
    if (name.IsEmpty()) return nullptr;
    return model.FindNodeSet(name);
}

// Whether the element has the face (a planar element's side, a surface element's edge) and a
// node list long enough for its class. A key read from outside may name a face the element does
// not have; such a key names no nodes.
bool HasFace(const FemModel::Elem& elem, int face)
{
    const ElemClass* elemClass = nullptr;
    const SurfElemClass* surfClass = nullptr;
    switch (FemModel::GetElemClass(elem.type, elemClass, surfClass)) {
    case 1:   // solid
        return face >= 0 && face < elemClass->NumFaces() && elem.nodes.Count() >= elemClass->NumNodes();
    case 3:   // planar
        return face >= 0 && face < elemClass->NumEdges() && elem.nodes.Count() >= elemClass->NumNodes();
    case 2:   // surface
        return face >= 0 && face < surfClass->NumEdges() && elem.nodes.Count() >= surfClass->NumNodes();
    default:
        return false;
    }
}

}  // namespace

void FemModel::CollectMidsideNodes(Dict<int, int>& set) const
{
    for (auto it = elems.Begin(); it.Valid(); it.Next()) {
        const Elem& elem = it.Value();
        int first = 0;
        int last = -1;
        if (!MidsideRange(elem.type, first, last)) continue;
        for (int i = first; i <= last && i < elem.nodes.Count(); ++i) {
            // 0 and -1 mark a mid-side position without a node: neither is a node id.
            const int nodeId = elem.nodes[i];
            if (nodeId != 0 && nodeId != -1) set.Insert(nodeId);
        }
    }
}

void FemModel::CollectBcNodes(Dict<int, int>& set) const
{
    for (auto it = boundConds.Begin(); it.Valid(); it.Next()) {
        const BoundCond& cond = it.Value();
        if (IsSkippedBcType(cond.type)) continue;
        switch (cond.targetKind) {
        case BoundCond::kTargetNodeSet:
            if (const IdSet* nodeSet = cond.GetNodeSet()) InsertNodeSetIds(*nodeSet, set);
            break;
        case BoundCond::kTargetSurfSet:
            if (const IdSet* surfSet = cond.GetSurfSet()) {
                const Dict<int, int> nodeIds = surfSet->GetSurfSetNodeIds();
                for (auto node = nodeIds.Begin(); node.Valid(); node.Next()) set.Insert(node.Key(), 0);
            }
            break;
        case BoundCond::kTargetSurface:
            if (const Surface* surface = cond.GetSurface()) CollectNamedNodes(surface->name, set);
            break;
        default:
            break;
        }
    }
}

void FemModel::CollectNamedNodes(const String& name, Dict<int, int>& set) const
{
    if (const int* surfaceId = surfaceNames.Lookup(name)) {
        const Surface* surface = FindSurface(*surfaceId);
        if (surface == nullptr) return;
        const List<int> setIds = surface->setIds;
        if (surface->type == Surface::kNodeBased) {
            for (const int setId : setIds) {
                const IdSet* nodeSet = FindNodeSetById(setId);
                if (nodeSet == nullptr) continue;
                List<int> ids;
                nodeSet->GetNodeIds(ids, true);
                for (const int id : ids) set.Insert(id, 0);
            }
        } else if (surface->type == Surface::kElementBased) {
            for (const int setId : setIds) {
                const IdSet* surfSet = FindSurfSet(setId);
                if (surfSet == nullptr) continue;
                Dict<int, int> faceKeys;
                surfSet->FillIdMap(faceKeys, true);
                for (auto key = faceKeys.Begin(); key.Valid(); key.Next()) {
                    const Elem* elem = FindElem(FaceKeyElemId(key.Key()));
                    const int face = FaceKeyFaceIndex(key.Key());
                    if (elem == nullptr || !HasFace(*elem, face)) continue;
                    Dict<int, int> faceNodes;
                    AddElemFaceNodes(*elem, face, faceNodes);
                    for (auto node = faceNodes.Begin(); node.Valid(); node.Next()) set.Insert(node.Key(), 0);
                }
            }
        }
        return;
    }
    if (const IdSet* nodeSet = FindNodeSet(name)) {
        IdSet::Iterator it;
        nodeSet->NewNodeIterator(it);
        for (it.First(); it.More(); it.Next()) set.Insert(it.Current(), it.CurrentValue());
    }
}

void FemModel::CollectSetNodes(const String& name, Dict<int, int>& set) const
{
    Dict<int, int> named;
    CollectNamedNodes(name, named);
    for (auto it = named.Begin(); it.Valid(); it.Next()) set.Insert(it.Key());
}

void FemModel::CollectConnectionNodes(Dict<int, int>& set) const
{
    // The crack-face ties and contact pairs the system makes are named "crack_...".
    auto collectSurfaces = [&](const List<String>& surfaceNamesOfSide) {
        for (const String& surfaceName : surfaceNamesOfSide)
            if (!HasSetNamePrefix(surfaceName, "crack_")) CollectNamedNodes(surfaceName, set);
    };
    for (auto it = ties.Begin(); it.Valid(); it.Next()) {
        collectSurfaces(it.Value().mainSurfaces);
        collectSurfaces(it.Value().mateSurfaces);
    }
    for (auto it = contactPairs.Begin(); it.Valid(); it.Next()) {
        collectSurfaces(it.Value().mainSurfaces);
        collectSurfaces(it.Value().mateSurfaces);
    }
    for (auto it = rigidBodies.Begin(); it.Valid(); it.Next()) {
        const RigidBody& body = it.Value();
        if (NamedNodeSet(*this, body.tieNodeSet) != nullptr) CollectNamedNodes(body.tieNodeSet, set);
        if (NamedNodeSet(*this, body.pinNodeSet) != nullptr) CollectNamedNodes(body.pinNodeSet, set);
    }
}

void FemModel::CollectAuxiliaryNodes(Dict<int, int>& set)
{
    BuildNodeElemMap();
    set.Clear();
    for (auto it = otherElems.Begin(); it.Valid(); it.Next())
        for (const int nodeId : it.Value().nodes) set.Insert(nodeId, 0);
    for (auto it = equations.Begin(); it.Valid(); it.Next())
        for (const int nodeId : it.Value().nodes) set.Insert(nodeId, 0);
    for (auto it = constraints.Begin(); it.Valid(); it.Next()) {
        const Constraint& constraint = it.Value();
        for (const int nodeId : constraint.nodes) set.Insert(nodeId, 0);
        for (const int nodeId : constraint.secondNodes) set.Insert(nodeId, 0);
        for (const int nodeId : constraint.thirdNodes) set.Insert(nodeId, 0);
    }

    for (auto it = coupledNodeSets.Begin(); it.Valid(); it.Next()) {
        const CoupledNodeSet& coupled = it.Value();
        const String* names[3] = {&coupled.lowNodeSet, &coupled.highNodeSet, &coupled.nodeSet};
        for (int k = 0; k < 3; ++k) {
            const IdSet* nodeSet = NamedNodeSet(*this, *names[k]);
            if (nodeSet == nullptr) continue;
            const bool allCoupled = k == 2;
            // Gathered first: the walk must not see the node table change under it.
            List<int> ids;
            IdSet::Iterator walk;
            nodeSet->NewNodeIterator(walk);
            for (walk.First(); walk.More(); walk.Next()) ids.Append(walk.Current());
            for (const int id : ids) {
                set.Insert(id, 0);
                if (!allCoupled || nodeElemMap.Contains(id) || refNodes.Contains(id)) continue;
                const Node* node = nodes.Lookup(id);
                if (node == nullptr) continue;
                // A pilot point of the coupling that no solid element uses.
                const Vec3D position = node->position;
                AddRefNode(id, position);
                nodes.Remove(id);
            }
        }
    }
}

bool FemModel::HasUnusedNodes()
{
    BuildNodeElemMap();
    Dict<int, int> auxiliary;
    CollectAuxiliaryNodes(auxiliary);
    for (auto it = nodes.Begin(); it.Valid(); it.Next()) {
        if (nodeElemMap.Contains(it.Key())) continue;
        if (!auxiliary.Contains(it.Key())) return true;
    }
    return false;
}

}  // namespace KTools
