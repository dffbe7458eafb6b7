// Conversions between node, element and surface sets: the element faces a node set covers,
// the nodes of element and surface sets, and the crack face named by three corners.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"

namespace KTools {

namespace {

// The position in the element's node list of a local index of a class table (negative: from
// the end of the list); false when the list is too short for the table.
bool LocalNodeIndex(const FemModel::Elem& elem, int localIndex, int& index)
{
    const int count = elem.nodes.Count();
    index = localIndex < 0 ? localIndex + count : localIndex;
    return index >= 0 && index < count;
}

// The element's node id at a local index of a class table; false as for LocalNodeIndex.
bool LocalNodeId(const FemModel::Elem& elem, int localIndex, int& nodeId)
{
    int index = 0;
    if (!LocalNodeIndex(elem, localIndex, index)) return false;
    nodeId = elem.nodes[index];
    return true;
}

// Face keys of every solid-element face whose tested nodes (all of them, or the corners only)
// are members of nodeSet; each element around the set's nodes is examined once.
Dict<int, int> FacesOfNodeSet(const FemModel& model, const FemModel::IdSet& nodeSet, bool cornersOnly)
{
    model.EnsureNodeElemMaps();
    Dict<int, int> faces;
    Dict<int, int> examined;
    // Per node of the element being examined: -1 not yet asked, else whether the set holds it.
    // A node sits on several faces, and the set is asked once per node instead of per face node.
    std::vector<signed char> held;
    FemModel::IdSet::Iterator it;
    nodeSet.NewNodeIterator(it);
    for (it.First(); it.More(); it.Next()) {
        for (const int elemId : model.nodeElemMap.Lookup(it.Current())) {
            if (!examined.Insert(elemId)) continue;
            const FemModel::Elem* elem = model.FindElem(elemId);
            const ElemClass* elemClass = nullptr;
            if (elem == nullptr || FemModel::GetSolidElemClass(elem->type, elemClass) == nullptr) continue;
            held.assign(static_cast<std::size_t>(elem->nodes.Count()), -1);
            for (int j = 0; j < elemClass->NumFaces(); ++j) {
                const int count = cornersOnly ? elemClass->NumFaceCorners(j) : elemClass->NumFaceNodes(j);
                const int* row = cornersOnly ? elemClass->FaceCorners(j) : elemClass->FaceNodes(j);
                bool covered = true;
                for (int i = 0; i < count && covered; ++i) {
                    int index = 0;
                    if (!LocalNodeIndex(*elem, row[i], index)) {
                        covered = false;
                        break;
                    }
                    signed char& known = held[static_cast<std::size_t>(index)];
                    if (known < 0) known = nodeSet.Contains(elem->nodes[index]) ? 1 : 0;
                    covered = known == 1;
                }
                if (covered) faces.Insert(FemModel::FaceKey(elemId, j));
            }
        }
    }
    return faces;
}

}  // namespace

Dict<int, int> FemModel::FindFacesOfNodeSet(const IdSet& nodeSet) const
{
    return FacesOfNodeSet(*this, nodeSet, false);
}

Dict<int, int> FemModel::IdSet::FindFacesWithCornersInSet() const
{
    if (model == nullptr) return Dict<int, int>();
    return FacesOfNodeSet(*model, *this, true);
}

bool FemModel::FindFaceByNodes(const List<int>& nodeIds, int& elemId, int& faceIndex) const
{
    if (nodeIds.Count() < 3) return false;
    EnsureNodeElemMaps();
    for (const int candidate : nodeElemMap.Lookup(nodeIds[0])) {
        const Elem* elem = elems.Lookup(candidate);
        const ElemClass* elemClass = nullptr;
        if (elem == nullptr || GetSolidElemClass(elem->type, elemClass) == nullptr) continue;
        for (int f = 0; f < elemClass->NumFaces(); ++f) {
            if (elemClass->NumFaceNodes(f) != nodeIds.Count()) continue;
            const int* row = elemClass->FaceNodes(f);
            bool all = true;
            for (int i = 0; i < elemClass->NumFaceNodes(f) && all; ++i) {
                int nodeId = 0;
                all = LocalNodeId(*elem, row[i], nodeId) &&
                      std::find(nodeIds.begin(), nodeIds.end(), nodeId) != nodeIds.end();
            }
            if (all) {
                elemId = candidate;
                faceIndex = f;
                return true;
            }
        }
    }
    return false;
}

Dict<int, int> FemModel::GetFaceNodeIds(int elemId, int faceIndex) const
{
    Dict<int, int> nodeIds;
    const Elem* elem = FindElem(elemId);
    const ElemClass* elemClass = nullptr;
    if (elem == nullptr || GetSolidElemClass(elem->type, elemClass) == nullptr) return nodeIds;
    // A face key read from outside may name a face the element does not have.
    if (faceIndex < 0 || faceIndex >= elemClass->NumFaces()) return nodeIds;
    const int* row = elemClass->FaceNodes(faceIndex);
    for (int i = 0; i < elemClass->NumFaceNodes(faceIndex); ++i) {
        int nodeId = 0;
        if (LocalNodeId(*elem, row[i], nodeId)) nodeIds.Insert(nodeId);
    }
    return nodeIds;
}

Dict<int, int> FemModel::IdSet::GetSurfSetNodeIds() const
{
    Dict<int, int> nodeIds;
    if (model == nullptr) return nodeIds;
    Iterator it;
    NewIterator(it);
    for (it.First(); it.More(); it.Next()) {
        // Decoded as the keys are made, so that a negative element id keeps its face index.
        const int faceKey = it.Current();
        const Dict<int, int> faceNodes = model->GetFaceNodeIds(FaceKeyElemId(faceKey), FaceKeyFaceIndex(faceKey));
        for (auto node = faceNodes.Begin(); node.Valid(); node.Next()) nodeIds.Insert(node.Key());
    }
    return nodeIds;
}

Dict<int, int> FemModel::IdSet::GetElemSetNodeIds() const
{
    Dict<int, int> nodeIds;
    if (model == nullptr) return nodeIds;
    Iterator it;
    NewElemIterator(it);
    for (it.First(); it.More(); it.Next()) {
        const Elem* elem = model->FindElem(it.Current());
        if (elem == nullptr) continue;
        for (const int nodeId : elem->nodes) nodeIds.Insert(nodeId);
    }
    return nodeIds;
}

const FemModel::CrackFace* FemModel::FindCrackFaceByCorners(const List<int>& nodes) const
{
    if (nodes.Count() < 3) return nullptr;
    const int a = nodes[0];
    const int b = nodes[1];
    const int c = nodes[2];
    const List<int>* faceKeys = nodeCrackFaceMap.Lookup(a);
    if (faceKeys == nullptr) return nullptr;
    for (const int faceKey : *faceKeys) {
        const CrackFace* face = crackFaces.Lookup(faceKey);
        if (face == nullptr) continue;
        const int n = face->nodeIds.Count();
        const int corners = n < 5 ? n : n / 2;   // corners first, then as many mid-side nodes
        int j = 0;
        while (j < corners && face->nodeIds[j] != a) ++j;
        if (j == corners) continue;
        const int next = face->nodeIds[(j + 1) % corners];
        const int afterNext = face->nodeIds[(j + 2) % corners];
        if ((next == b && afterNext == c) || (next == c && afterNext == b)) return face;
    }
    return nullptr;
}

FemModel::CrackFace* FemModel::FindCrackFaceByCorners(const List<int>& nodes)
{
    return const_cast<CrackFace*>(std::as_const(*this).FindCrackFaceByCorners(nodes));
}

}  // namespace KTools
