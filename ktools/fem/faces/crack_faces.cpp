// The crack-face tables of a cracked model (face key -> crack-face record, node id -> face keys
// of the records holding it), their builders, and the queries that gather crack, front and
// template nodes from the system sets.
#include <cstring>
#include <memory>

#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/faces/crack_set_lookup.hpp"
#include "ktools/fem/faces/elem_faces.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KTools {

namespace {

using CrackFace = FemModel::CrackFace;
using IdSet = FemModel::IdSet;
using CrackSetLookup::FindSurfSetNamed;

// The class of a solid element (types 0 to 7); null for planar, surface and other elements.
const ElemClass* SolidClassOf(const FemModel::Elem& elem)
{
    if (elem.type < FemModel::kTet4 || elem.type > FemModel::kBrick20) return nullptr;
    const ElemClass* elemClass = nullptr;
    FemModel::GetSolidElemClass(elem.type, elemClass);
    return elemClass;
}

// The element's node id at a local index of a class table (negative counts from the end);
// false when the element's node list is too short for it.
bool LocalNodeId(const FemModel::Elem& elem, int localIndex, int& nodeId)
{
    const int count = elem.nodes.Count();
    const int index = localIndex < 0 ? localIndex + count : localIndex;
    if (index < 0 || index >= count) return false;
    nodeId = elem.nodes[index];
    return true;
}

// The record of one face key: the face's node ids in face-table order. False when the key
// names no face of a solid element of the model (a broken set: the key gets no record).
bool MakeRecord(const FemModel& model, int faceKey, int kind, CrackFace& record)
{
    const int elemId = FemModel::FaceKeyElemId(faceKey);
    const int faceIndex = FemModel::FaceKeyFaceIndex(faceKey);
    const FemModel::Elem* elem = model.FindElem(elemId);
    if (elem == nullptr) return false;
    const ElemClass* elemClass = SolidClassOf(*elem);
    if (elemClass == nullptr || faceIndex >= elemClass->NumFaces()) return false;
    const int count = elemClass->NumFaceNodes(faceIndex);
    const int* row = elemClass->FaceNodes(faceIndex);
    List<int> nodeIds(count);
    for (int i = 0; i < count; ++i) {
        int nodeId = 0;
        if (!LocalNodeId(*elem, row[i], nodeId)) return false;
        nodeIds.Append(nodeId);
    }
    record = CrackFace(elemId, faceIndex, std::move(nodeIds), kind);
    return true;
}

// Enters the key once in the list of every node of the record. The markers of missing mid-side
// nodes (0 and -1) name no node and get no list.
void MapRecordNodes(FemModel::IdListMap& nodeMap, const CrackFace& record, int faceKey)
{
    for (const int nodeId : record.nodeIds) {
        if (nodeId <= 0) continue;
        nodeMap.FindOrInsert(nodeId).AppendUnique(faceKey);
    }
}

// Stores the record under its key (replacing one there) and maps its nodes.
void StoreRecord(FemModel& model, int faceKey, CrackFace&& record)
{
    MapRecordNodes(model.nodeCrackFaceMap, record, faceKey);
    model.crackFaces.Insert(faceKey, std::move(record));
}

void WarnBrokenFaceKeys(const char* setName, int count, int firstKey)
{
    if (count == 0) return;
    Logger::Instance().Warning(Translate("%d face keys of set %s name no solid element face (first %d)"),
                               count, setName, firstKey);
}

// The ids of a node set (value 0) into out, emptied first; a missing set gives nothing.
void CollectNodeSetIds(const FemModel& model, const char* name, Dict<int, int>& out)
{
    out.Clear();
    if (const IdSet* set = model.FindNodeSet(name)) set->MergeNodeIdMap(out, false);
}

// Whether at least three of the face's corners are among the three ids.
bool HasThreeCornersAmong(const FemModel::Elem& elem, const ElemClass& elemClass, int face, const int ids[3])
{
    const int cornerCount = elemClass.NumFaceCorners(face);
    const int* corners = elemClass.FaceCorners(face);
    int matched = 0;
    for (int i = 0; i < cornerCount; ++i) {
        int nodeId = 0;
        if (!LocalNodeId(elem, corners[i], nodeId)) return false;
        if (nodeId == ids[0] || nodeId == ids[1] || nodeId == ids[2]) ++matched;
    }
    return matched >= 3;
}

}  // namespace

bool FemModel::HasSetNamePrefix(const String& name, const char* prefix)
{
    const int length = static_cast<int>(std::strlen(prefix));
    if (name.Length() < length) return false;
    return name.Substring(0, length).ToLower() == prefix;
}

// ----- Building the tables -----

void FemModel::BuildCrackFaceTable()
{
    crackFaces.Clear();
    nodeCrackFaceMap.Clear();
    // A model with voids has no crack faces.
    if (FindSurfSetNamed(*this, kAllVoidFacesName) != nullptr) {
        BuildVoidFaceTable();
        return;
    }
    if (FindSurfSetNamed(*this, kAllCrackFacesName) == nullptr) DeriveCrackFacePairs();
    const IdSet* pairs = FindSurfSetNamed(*this, kAllCrackFacesName);
    if (pairs == nullptr) return;

    Dict<int, int> frontNodes;
    CollectFrontNodes(frontNodes);

    int brokenCount = 0;
    int firstBroken = 0;
    IdSet::Iterator it;
    pairs->NewIterator(it);
    for (it.First(); it.More(); it.Next()) {
        const int mainKey = it.Current();
        CrackFace main;
        if (!MakeRecord(*this, mainKey, CrackFace::kMainFace, main)) {
            if (brokenCount++ == 0) firstBroken = mainKey;
            continue;
        }
        bool onFront = false;
        for (const int nodeId : main.nodeIds)
            if (frontNodes.Contains(nodeId)) onFront = true;
        main.kind = onFront ? CrackFace::kMainFrontFace : CrackFace::kMainFace;
        StoreRecord(*this, mainKey, std::move(main));

        // The mate takes its kind from the main face: the front test is not repeated.
        const int mateKey = pairs->GetPairedValue(mainKey);
        if (mateKey == -1) continue;
        CrackFace mate;
        if (!MakeRecord(*this, mateKey, onFront ? CrackFace::kMateFrontFace : CrackFace::kMateFace, mate)) {
            if (brokenCount++ == 0) firstBroken = mateKey;
            continue;
        }
        StoreRecord(*this, mateKey, std::move(mate));
    }
    WarnBrokenFaceKeys(kAllCrackFacesName, brokenCount, firstBroken);
}

void FemModel::BuildVoidFaceTable()
{
    const IdSet* voids = FindSurfSetNamed(*this, kAllVoidFacesName);
    if (voids == nullptr) return;
    int brokenCount = 0;
    int firstBroken = 0;
    IdSet::Iterator it;
    voids->NewIterator(it);
    for (it.First(); it.More(); it.Next()) {
        const int key = it.Current();
        // A void face whose element is gone is passed over silently.
        if (!HasElem(FaceKeyElemId(key))) continue;
        CrackFace record;
        if (!MakeRecord(*this, key, CrackFace::kVoidFace, record)) {
            if (brokenCount++ == 0) firstBroken = key;
            continue;
        }
        StoreRecord(*this, key, std::move(record));
    }
    WarnBrokenFaceKeys(kAllVoidFacesName, brokenCount, firstBroken);
}

void FemModel::DeriveCrackFacePairs()
{
    // An existing set is never made a second time: its name would then name only the new one.
    if (FindSurfSetNamed(*this, kAllCrackFacesName) != nullptr) return;
    const IdSet* nodePairs = FindNodeSet(kAllCrackNodePairsName);
    if (nodePairs == nullptr) return;
    BuildNodeElemMap();
    const Dict<int, int> candidates = nodePairs->FindFacesWithCornersInSet();

    IdSet* pairs = AddSurfSet(highestIds.surfSet + 1, kAllCrackFacesName);
    for (auto cand = candidates.Begin(); cand.Valid(); cand.Next()) {
        const int key = cand.Key();
        const Elem* elem = FindElem(FaceKeyElemId(key));
        if (elem == nullptr) continue;
        const ElemClass* elemClass = SolidClassOf(*elem);
        const int faceIndex = FaceKeyFaceIndex(key);
        if (elemClass == nullptr || faceIndex >= elemClass->NumFaces()) continue;
        const int* row = elemClass->FaceNodes(faceIndex);
        // The mates of the first three corners; a node without a mate (a front node) is its own.
        int mates[3];
        bool complete = true;
        for (int i = 0; i < 3 && complete; ++i) {
            int nodeId = 0;
            complete = LocalNodeId(*elem, row[i], nodeId);
            const int mate = nodePairs->GetPairedValue(nodeId);
            mates[i] = mate == -1 ? nodeId : mate;
        }
        if (!complete) continue;

        int mateKey = -1;
        for (const int holderId : nodeElemMap.Lookup(mates[0])) {
            const Elem* holder = FindElem(holderId);
            const ElemClass* holderClass = holder != nullptr ? SolidClassOf(*holder) : nullptr;
            if (holderClass == nullptr) continue;
            for (int j = 0; j < holderClass->NumFaces() && mateKey == -1; ++j)
                if (HasThreeCornersAmong(*holder, *holderClass, j, mates)) mateKey = FaceKey(holderId, j);
            if (mateKey != -1) break;
        }
        // A candidate without a mate face is no crack face.
        if (mateKey != -1) pairs->AddIdValue(key, mateKey);
    }
}

// ----- Crack, front and template nodes -----

void FemModel::CollectFrontNodes(Dict<int, int>& out) const
{
    CollectNodeSetIds(*this, kAllFrontNodesName, out);
}

void FemModel::CollectCrackNodes(Dict<int, int>& out) const
{
    CollectNodeSetIds(*this, kAllCrackNodePairsName, out);
}

void FemModel::CollectFrontNodeSetNodes(Dict<int, int>& out) const
{
    out.Clear();
    for (auto it = nodeSets.Begin(); it.Valid(); it.Next()) {
        const IdSet& set = it.Value();
        if (!HasSetNamePrefix(set.name, kFrontNodesPrefix)) continue;
        List<int> ids;
        set.GetNodeIds(ids, true);
        for (const int id : ids) out.Insert(id, 0);
    }
}

void FemModel::GetFrontNodeLists(List<List<int>>& out) const
{
    out.Clear();
    for (auto it = nodeSets.Begin(); it.Valid(); it.Next()) {
        const IdSet& set = it.Value();
        if (!HasSetNamePrefix(set.name, kFrontNodesPrefix)) continue;
        out.AppendDefault();
        set.GetNodeIds(out[-1], true);
    }
}

void FemModel::GetCrackAndTemplateNodes(List<int>& out) const
{
    out.Clear();
    for (auto it = nodeSets.Begin(); it.Valid(); it.Next()) {
        const IdSet& set = it.Value();
        if (set.name == kAllCrackNodePairsName || HasSetNamePrefix(set.name, kFrontTempNodesPrefix))
            set.GetNodeIds(out, false);
    }
}

void FemModel::FindCrackNodesOnExterior(Dict<int, Vec3D>& out) const
{
    Dict<int, List<Face>> exterior;
    MapNodesToExteriorFaces(exterior);
    Dict<int, int> crackNodes;
    CollectCrackNodes(crackNodes);

    // The exterior faces at crack nodes that reach off the crack: some corner is no crack node.
    Dict<Face, int> offCrack;
    for (auto it = crackNodes.Begin(); it.Valid(); it.Next()) {
        const List<Face>* faces = exterior.Lookup(it.Key());
        if (faces == nullptr) continue;
        for (const Face& face : *faces) {
            bool reachesOff = false;
            for (const int corner : face.corners)
                if (corner != Face::kNoCorner && !crackNodes.Contains(corner)) reachesOff = true;
            if (reachesOff) offCrack.Insert(face, 0);
        }
    }

    Dict<int, int> frontNodes;
    CollectFrontNodeSetNodes(frontNodes);
    for (auto it = offCrack.Begin(); it.Valid(); it.Next()) {
        for (const int nodeId : it.Key().nodes) {
            if (!crackNodes.Contains(nodeId) || frontNodes.Contains(nodeId)) continue;
            if (const Node* node = FindNode(nodeId)) out.Insert(nodeId, node->position);
        }
    }
}

}  // namespace KTools
