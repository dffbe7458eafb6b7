// CrackFaceNodes and the FE model: filling the record from a model's crack sets, creating the
// sets on a model, completing the corner-only pairs of old sections, and the pairs of a newly
// meshed crack region.
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "records/fronts/crack_face_nodes.hpp"
#include "records/base/section_text.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using IdSet = KTools::FemModel::IdSet;

constexpr const char* kAllVoidNodesName = "all_void_nodes";
constexpr const char* kClosedValueName = "closed";

const IdSet* FindSurfSetByName(const FemModel& model, const char* name)
{
    const int* id = model.surfSetNames.Lookup(name);
    return id != nullptr ? model.FindSurfSet(*id) : nullptr;
}

// Empties a set for new contents: no ids, and no representation flags left that would make
// ids added next invisible (an explicit-list flag hides the id table).
void EmptySet(IdSet& set)
{
    set.Clear();
    set.flags &= ~static_cast<std::uint32_t>(IdSet::kOrderedList | IdSet::kPairedValues | IdSet::kRanges |
                                             IdSet::kUnion | IdSet::kWholeModel);
}

// The surface set of that name, emptied, or a new one. Made anew while a set of the name
// exists, the old set would stay in the model under the same name beside the new one.
IdSet* FreshSurfSet(FemModel& model, const char* name)
{
    const int* id = model.surfSetNames.Lookup(name);
    IdSet* existing = id != nullptr ? model.FindSurfSet(*id) : nullptr;
    if (existing == nullptr) return model.NewSurfSet(name);
    EmptySet(*existing);
    return existing;
}

// Whether the set's named values hold "closed" as the int 1.
bool IsClosedFrontSet(const IdSet& set)
{
    if (!set.values) return false;
    const std::unique_ptr<FemModel::Value>* value = set.values->Lookup(kClosedValueName);
    if (value == nullptr || *value == nullptr || (*value)->TypeCode() != FemModel::kValueInt) return false;
    return static_cast<const FemModel::ValueInt&>(**value).value == 1;
}

// The front id of a "front_nodes_" set; false for a suffix that is no decimal integer (a set
// of the user's that happens to share the prefix, which must not be taken for front 0).
bool FrontIdOfSetName(const String& name, int& frontId)
{
    if (!FemModel::HasSetNamePrefix(name, FemModel::kFrontNodesPrefix)) return false;
    const String suffix = name.Substring(static_cast<int>(std::strlen(FemModel::kFrontNodesPrefix)), name.Length());
    if (!SectionText::IsIntText(suffix)) return false;
    frontId = SectionText::ParseInt(suffix);
    return true;
}

// Corner count of a crack face from its node count: quadratic faces list as many mid-side
// nodes as corners after them, linear faces only corners.
int CornerCount(int nodeCount) { return nodeCount > 4 ? nodeCount / 2 : nodeCount; }

// The partner of a node in an old section's pairs: -1 stands for the node itself. False when
// the node has no entry.
bool OldPartner(const Dict<int, int>& pairs, int node, int& partner)
{
    const int* value = pairs.Lookup(node);
    if (value == nullptr) return false;
    partner = *value == -1 ? node : *value;
    return true;
}

// The mid-side node of mate face B opposite mid-side node k of face A (k from 0), B's corner
// `row` lying opposite A's corner 0. Mid-side node k of a face lies between its corners k and
// k + 1, and the two faces of a pair run in opposite directions (each faces out of its own
// element), so A's corner j lies opposite B's corner row - j, and A's edge (k, k + 1) opposite
// B's edge (row - k - 1, row - k).
int MateMidsideIndex(int corners, int row, int k) { return corners + ((row - k - 1) % corners + corners) % corners; }

}  // namespace

void CrackFaceNodes::FillFromModel(const KTools::FemModel& model)
{
    nodePairs.Clear();
    facePairs.Clear();
    mainSideNodes.Clear();
    mateSideNodes.Clear();
    crackFronts.Clear();
    voidNodes.Clear();
    voidFaces.Clear();
    surfaceCoords.Clear();
    surfaceElems.Clear();

    for (auto s = model.nodeSets.Begin(); s.Valid(); s.Next()) {
        const IdSet& set = s.Value();
        int frontId = 0;
        if (set.name == FemModel::kAllCrackNodePairsName) {
            set.FillNodeIdMap(nodePairs, true);
        } else if (set.name == FemModel::kAllMainSideNodesName) {
            set.MergeNodeIdMap(mainSideNodes, true);
        } else if (set.name == FemModel::kAllMateSideNodesName) {
            set.MergeNodeIdMap(mateSideNodes, true);
        } else if (set.name == kAllVoidNodesName) {
            set.MergeNodeIdMap(voidNodes, true);
        } else if (FrontIdOfSetName(set.name, frontId)) {
            FrontEntry front;
            set.GetNodeIds(front.first, true);
            front.second = frontId;
            front.third = IsClosedFrontSet(set);
            crackFronts.Append(std::move(front));
        }
    }

    if (const IdSet* faces = FindSurfSetByName(model, FemModel::kAllCrackFacesName)) faces->FillIdMap(facePairs, true);
    if (const IdSet* faces = FindSurfSetByName(model, FemModel::kAllVoidFacesName)) faces->MergeIdMap(voidFaces, true);

    for (auto f = model.crackFaces.Begin(); f.Valid(); f.Next()) {
        const List<int>& faceNodes = f.Value().nodeIds;
        List<int> corners;
        for (int i = 0; i < CornerCount(faceNodes.Count()); ++i) {
            const int nodeId = faceNodes[i];
            corners.Append(nodeId);
            if (const FemModel::Node* node = model.FindNode(nodeId)) surfaceCoords.Insert(nodeId, node->position);
        }
        surfaceElems.Append(std::move(corners));
    }
}

void CrackFaceNodes::MakeModelSets(KTools::FemModel& model)
{
    if (oldFormat) CompleteOldPairs(model);
    CreateSets(nodePairs, facePairs, mainSideNodes, mateSideNodes, crackFronts, voidNodes, voidFaces, model);
}

void CrackFaceNodes::CreateSets(const Dict<int, int>& nodePairs, const Dict<int, int>& facePairs,
                                const Dict<int, int>& mainSideNodes, const Dict<int, int>& mateSideNodes,
                                const List<FrontEntry>& fronts, const Dict<int, int>& voidNodes,
                                const Dict<int, int>& voidFaces, KTools::FemModel& model)
{
    if (nodePairs.Count() > 0) {
        IdSet* pairs = model.GetOrAddNodeSet(FemModel::kAllCrackNodePairsName);
        EmptySet(*pairs);
        pairs->AddIdMap(nodePairs, true);
    }
    if (facePairs.Count() > 0) FreshSurfSet(model, FemModel::kAllCrackFacesName)->AddIdMap(facePairs, true);
    if (mainSideNodes.Count() > 0) model.GetOrAddNodeSet(FemModel::kAllMainSideNodesName)->AddKeys(mainSideNodes);
    if (mateSideNodes.Count() > 0) model.GetOrAddNodeSet(FemModel::kAllMateSideNodesName)->AddKeys(mateSideNodes);
    if (voidNodes.Count() > 0) model.GetOrAddNodeSet(kAllVoidNodesName)->AddKeys(voidNodes);
    if (voidFaces.Count() > 0) FreshSurfSet(model, FemModel::kAllVoidFacesName)->AddKeys(voidFaces);

    Dict<int, int> gathered;
    if (fronts.Count() > 0) {
        for (const FrontEntry& front : fronts) {
            IdSet* set = model.GetOrAddNodeSet(String::Format("%s%d", FemModel::kFrontNodesPrefix, front.second));
            EmptySet(*set);
            set->AddIds(front.first, true);
            set->values.Reset();
            FemModel::SetIntValue(set->values.Ensure(), kClosedValueName, front.third ? 1 : 0);
            for (const int id : front.first) gathered.Insert(id);
        }
    } else {
        if (nodePairs.Count() == 0) return;
        for (const String& name : model.BuildFrontNodeSets()) {
            const IdSet* set = model.FindNodeSet(name);
            if (set == nullptr) continue;
            List<int> ids;
            set->GetNodeIds(ids, true);
            for (const int id : ids) gathered.Insert(id);
        }
    }
    if (gathered.Count() > 0) model.GetOrAddNodeSet(FemModel::kAllFrontNodesName)->AddKeys(gathered);
}

void CrackFaceNodes::CompleteOldPairs(KTools::FemModel& model)
{
    IdSet* pairs = model.GetOrAddNodeSet(FemModel::kAllCrackNodePairsName);
    EmptySet(*pairs);
    pairs->AddIdMap(nodePairs, true);
    if (crackFronts.Count() > 0)
        model.GetOrAddNodeSet(FemModel::kAllFrontNodesName)->AddIds(crackFronts[0].first, false);
    model.DeriveCrackFacePairs();
    model.BuildCrackFaceTable();

    for (const List<int>& oldFace : oldFormatFaces) {
        if (oldFace.Count() < 3) continue;
        const FemModel::CrackFace* a = model.FindCrackFaceByCorners(oldFace);
        if (a == nullptr) continue;
        int mates[3];
        if (!OldPartner(nodePairs, oldFace[2], mates[0]) || !OldPartner(nodePairs, oldFace[1], mates[1]) ||
            !OldPartner(nodePairs, oldFace[0], mates[2]))
            continue;
        const FemModel::CrackFace* b = model.FindCrackFaceByCorners(List<int>{mates[0], mates[1], mates[2]});
        // A face is never its own mate; a crack-face table that pairs one with itself has no
        // mate to offer for it.
        if (b == nullptr || b == a) continue;
        const List<int>& aNodes = a->nodeIds;
        const List<int>& bNodes = b->nodeIds;
        // Only quadratic faces have mid-side nodes to pair, and only faces of one shape match.
        if (bNodes.Count() != 6 && bNodes.Count() != 8) continue;
        if (aNodes.Count() != bNodes.Count()) continue;
        const int corners = bNodes.Count() / 2;
        int opposite = 0;
        if (!OldPartner(nodePairs, aNodes[0], opposite)) continue;
        int row = -1;
        for (int i = 0; i < corners && row < 0; ++i)
            if (bNodes[i] == opposite) row = i;
        if (row < 0) continue;
        for (int k = 0; k < corners; ++k) {
            const int mid = aNodes[corners + k];
            const int mate = bNodes[MateMidsideIndex(corners, row, k)];
            nodePairs.Insert(mid, mid == mate ? -1 : mate);
        }
    }
}

void CrackFaceNodes::SetFromRegion(const Dict<int, KTools::UPair<int>>& nodeTable, const Dict<int, int>& facePairs,
                                   const Dict<int, int>& mainSideNodes, const Dict<int, int>& mateSideNodes,
                                   const List<FrontEntry>& fronts, const Dict<int, int>& voidNodes,
                                   const Dict<int, int>& voidFaces, KTools::FemModel& model)
{
    if (nodeTable.Count() > 0) nodePairs.Clear();
    for (auto e = nodeTable.Begin(); e.Valid(); e.Next()) {
        const int k = e.Key();
        const int a = e.Value().first;
        const int b = e.Value().second;
        if (b == -1) {
            if (mainSideNodes.Contains(k)) nodePairs.Insert(k, a == k ? -1 : a);
        } else if (!nodePairs.Contains(k)) {
            nodePairs.Insert(k, a);
            nodePairs.Insert(a, b);
            nodePairs.Insert(b, k);
        }
    }
    CreateSets(nodePairs, facePairs, mainSideNodes, mateSideNodes, fronts, voidNodes, voidFaces, model);
}
