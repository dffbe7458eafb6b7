/*
 * Keeps the model's node, element and load-step records, together with the arithmetic of face keys
 * and the lists of nodes as the analysis code gave them. Adds raise a highest-id counter that
 * nodes share with reference nodes and solid elements share with other elements. Changes to the
 * node and solid-element tables also lower derivedTablesCurrent, which tells later readers to
 * rebuild the node-to-element maps. A marked element holds its as-read node list in its own
 * values, so code that replaces or removes a solid element calls SeparateNativeNodeList before
 * touching the record; in the opposite order the list would be lost.
 */
#include <algorithm>
#include "ktools/fem/fem_model.hpp"

#include <cstdlib>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"

namespace KTools {

// ----- Face keys -----

int FemModel::FaceKey(int elemId, int faceIndex)
{
    KEL_ASSERT(elemId >= -kMaxFaceKeyElemId && elemId <= kMaxFaceKeyElemId);
    // The largest id with the largest index gives 214748364 * 10 + 7 = 2147483647, exactly
    // INT_MAX, so an index of 8 would overflow for that id.
    KEL_ASSERT(faceIndex >= 0 && faceIndex <= kMaxFaceIndex);
    return elemId * kFaceKeyFactor + faceIndex;
}

// The index is never negative, so a negative element id decodes by floor division.
int FemModel::FaceKeyElemId(int faceKey) noexcept
{
    // Division in C++ truncates towards zero, so a negative remainder means the quotient is one
    // too high. Key -27 (element -3, face 3) gives quotient -2 and remainder -7, hence -3.
    const int quotient = faceKey / kFaceKeyFactor;
    return (faceKey % kFaceKeyFactor < 0) ? quotient - 1 : quotient;
}

// Counterpart of FaceKeyElemId: key -27 leaves remainder -7, and adding 10 gives face 3.
int FemModel::FaceKeyFaceIndex(int faceKey) noexcept
{
    const int remainder = faceKey % kFaceKeyFactor;
    return remainder < 0 ? remainder + kFaceKeyFactor : remainder;
}

void FemModel::CheckFaceKeyElemId(int id)
{
    // Compares with both bounds instead of taking the absolute value, which would overflow for
    // INT_MIN.
    if (id > kMaxFaceKeyElemId || id < -kMaxFaceKeyElemId) throw ElemIdRangeError(id);
}

// ----- Errors -----

FemModel::ElemIdRangeError::ElemIdRangeError(int elemId)
    : ExceptBase(kMeshDataErrorCode,
                 String::Format("element id %d is beyond %d, the largest that face keys can hold",
                                elemId, kMaxFaceKeyElemId)),
      elemId_(elemId)
{
}

// ----- Construction and state -----

FemModel::FemModel()
{
    AddLoadStep();
    CoordSys base;
    base.id = 0;
    base.name = kBaseCoordSysName;
    coordSystems.Insert(0, base);
}

// Defined here because the tables hold record kinds that the header only declares; the includes
// above complete them.
FemModel::~FemModel() = default;

// Load steps stay, and their condition ids then name conditions that the model no longer holds.
void FemModel::Clear()
{
    nodes.Clear();
    elems.Clear();
    refNodes.Clear();
    otherElems.Clear();
    materials.Clear();
    nodeSets.Clear();
    elemSets.Clear();
    surfSets.Clear();
    surfaces.Clear();
    sections.Clear();
    contactPairs.Clear();
    ties.Clear();
    couplings.Clear();
    coordSystems.Clear();
    amplitudes.Clear();
    boundConds.Clear();
    coupledNodeSets.Clear();
    equations.Clear();
    rigidBodies.Clear();
    constraints.Clear();
    preTensionSections.Clear();
    modelValues.Clear();
    crackFaces.Clear();
    nodeCrackFaceMap.Clear();
    nodeElemMap.Clear();
    nodeSetNames.Clear();
    elemSetNames.Clear();
    surfSetNames.Clear();
    surfaceNames.Clear();
    coordSysNames.Clear();
    amplitudeNames.Clear();
    boundCondNames.Clear();
    matNames.Clear();
    couplingNames.Clear();
    // The analysis code's own element data describes the elements just removed.
    nativeNodeLists.Clear();
    nativeListInValuesRuns_.clear();
    nativeElemTypes.Clear();
    // Makes the next reader rebuild the node-to-element maps from the emptied tables.
    derivedTablesCurrent = false;

    highestIds.node = 0;
    highestIds.elem = 0;
    // -1 says that not even set 0 exists, which is true again now that the set tables are empty.
    // The surface-set counter restarts at 0, whereas a newly constructed model has it at -1.
    highestIds.nodeSet = -1;
    highestIds.elemSet = -1;
    highestIds.surfSet = 0;
    highestIds.surface = 0;
    highestIds.coordSys = 0;
    highestIds.amplitude = 0;
    highestIds.boundCond = 0;
    highestIds.material = 0;
    highestIds.section = 0;
}

FemModel::LoadStep* FemModel::AddLoadStep()
{
    loadSteps.AppendDefault();
    LoadStep& step = loadSteps[-1];
    // A default step has a null model pointer, and GetBoundCond looks its conditions up through
    // the model.
    step.model = this;
    return &step;
}

FemModel::LoadStep* FemModel::GetLoadStep(int i)
{
    // With two steps the valid indices are -2 to 1.
    KEL_ASSERT(i < loadSteps.Count() && i >= -loadSteps.Count());
    return &loadSteps[i];
}

const FemModel::LoadStep* FemModel::GetLoadStep(int i) const
{
    KEL_ASSERT(i < loadSteps.Count() && i >= -loadSteps.Count());
    return &loadSteps[i];
}

// ----- Lookups -----

bool FemModel::HasNode(int id) const { return nodes.Contains(id); }
FemModel::Node* FemModel::FindNode(int id) { return nodes.Lookup(id); }
const FemModel::Node* FemModel::FindNode(int id) const { return nodes.Lookup(id); }
// Reference nodes have a table of their own: FindNode doesn't see an id that is only there.
FemModel::Node* FemModel::FindRefNode(int id) { return refNodes.Lookup(id); }
const FemModel::Node* FemModel::FindRefNode(int id) const { return refNodes.Lookup(id); }
bool FemModel::HasElem(int id) const { return elems.Contains(id); }
FemModel::Elem* FemModel::FindElem(int id) { return elems.Lookup(id); }
const FemModel::Elem* FemModel::FindElem(int id) const { return elems.Lookup(id); }

// Keeps the runs sorted, disjoint and never adjacent, which both binary searches rely on. Marking
// 1, 2, 3, 5 gives {1,3} {5,5}; marking 4 afterwards fuses them into {1,5}.
void FemModel::MarkNativeNodeListInValues(int id)
{
    auto& runs = nativeListInValuesRuns_;
    // Ids read in increasing order extend the last run or start one after it.
    if (runs.empty() || id > runs.back().second) {
        if (!runs.empty() && runs.back().second < INT_MAX && id == runs.back().second + 1) runs.back().second = id;
        else runs.push_back(UPair<int>{id, id});
        return;
    }
    // The first run ending at or after id.
    auto at = std::lower_bound(runs.begin(), runs.end(), id,
                               [](const UPair<int>& run, int value) { return run.second < value; });
    // A run is sure to be found here, because ids beyond the end of the last run were dealt with
    // above.
    if (at->first <= id) return;  // already marked
    // The limit tests come before the - 1 and + 1, so neither can overflow.
    const bool joinsNext = at->first > INT_MIN && id == at->first - 1;
    const bool joinsPrevious = at != runs.begin() && (at - 1)->second < INT_MAX && id == (at - 1)->second + 1;
    // The id fills a gap of one: the previous run takes over the end of the next, which is then
    // erased.
    if (joinsPrevious && joinsNext) {
        (at - 1)->second = at->second;
        runs.erase(at);
    } else if (joinsPrevious) {
        (at - 1)->second = id;
    } else if (joinsNext) {
        at->first = id;
    } else {
        // Inserting in front of the first run that ends after id keeps the runs in order.
        runs.insert(at, UPair<int>{id, id});
    }
}

bool FemModel::NativeNodeListInValues(int id) const
{
    const auto& runs = nativeListInValuesRuns_;
    auto at = std::lower_bound(runs.begin(), runs.end(), id,
                               [](const UPair<int>& run, int value) { return run.second < value; });
    // The search gives the first run ending at or after id; id is marked only if that run also
    // starts at or before it. With {1,3} {7,9}, id 5 finds {7,9} and fails.
    return at != runs.end() && at->first <= id;
}

bool FemModel::NativeNodeList(int id, const int*& data, int& count) const
{
    // An entry of its own goes before the value. The mark stays when an element is replaced, and
    // by then the list as read is in the entry, not in the new element's values.
    if (const List<int>* list = nativeNodeLists.Lookup(id)) {
        data = list->begin();
        count = list->Count();
        return true;
    }
    if (!NativeNodeListInValues(id)) return false;
    const Elem* elem = FindElem(id);
    return elem != nullptr && elem->values.FindIntList(kNativeNodeListValue, data, count);
}

void FemModel::SeparateNativeNodeList(int id)
{
    // An existing entry is kept, so replacing the same element a second time can't overwrite the
    // list as read.
    if (!NativeNodeListInValues(id) || nativeNodeLists.Contains(id)) return;
    List<int> nodes;
    if (NativeNodeList(id, nodes)) nativeNodeLists.Insert(id, std::move(nodes));
}

bool FemModel::NativeNodeList(int id, List<int>& nodes) const
{
    const int* data = nullptr;
    int count = 0;
    if (!NativeNodeList(id, data, count)) return false;
    // Emptied only once a list has been found, which leaves the caller's list unchanged on
    // failure.
    nodes.Clear();
    for (int i = 0; i < count; ++i) nodes.Append(data[i]);
    return true;
}
bool FemModel::HasOtherElem(int id) const { return otherElems.Contains(id); }
FemModel::IdSet* FemModel::FindNodeSetById(int id) { return nodeSets.Lookup(id); }
const FemModel::IdSet* FemModel::FindNodeSetById(int id) const { return nodeSets.Lookup(id); }
bool FemModel::HasElemSet(int id) const { return elemSets.Contains(id); }
bool FemModel::HasSection(int id) const { return sections.Contains(id); }
FemModel::Section* FemModel::FindSectionById(int id) { return sections.Lookup(id); }
const FemModel::Section* FemModel::FindSectionById(int id) const { return sections.Lookup(id); }
FemModel::Surface* FemModel::FindSurface(int id) { return surfaces.Lookup(id); }
const FemModel::Surface* FemModel::FindSurface(int id) const { return surfaces.Lookup(id); }
FemModel::CoordSys* FemModel::FindCoordSys(int id) { return coordSystems.Lookup(id); }
const FemModel::CoordSys* FemModel::FindCoordSys(int id) const { return coordSystems.Lookup(id); }
bool FemModel::HasMatProps(int id) const { return materials.Contains(id); }
FemModel::MatProps* FemModel::FindMatProps(int id) { return materials.Lookup(id); }
const FemModel::MatProps* FemModel::FindMatProps(int id) const { return materials.Lookup(id); }

// ----- Nodes and reference nodes -----

FemModel::Node* FemModel::AddNode(int id, const Vec3D& position, int coordSys)
{
    derivedTablesCurrent = false;
    // The counter is an upper bound: adding node 7 after node 100 leaves it at 100.
    if (id > highestIds.node) highestIds.node = id;
    // One walk of the key's chain: a new entry starts as a default node numbered id, a present
    // one is made one (its values released), as inserting a fresh node would leave either.
    Node& stored = nodes.FindOrInsert(id);
    stored.values.Reset();
    stored.position = position;
    stored.coordSys = coordSys;
    return &stored;
}

void FemModel::AddNodes(const int* ids, const Vec3D* positions, int n, int coordSys)
{
    // The one-pass build needs an empty table and distinct ids. Strictly ascending order proves
    // the ids distinct: 3, 5, 5 fails at the second 5 and goes through AddNode, where the last
    // position wins. An n of 1 or less also takes that path, and n = 0 changes nothing.
    bool ascending = n > 1 && nodes.Count() == 0 && nodes.HasInlineBuckets();
    for (int i = 1; i < n && ascending; ++i) ascending = ids[i - 1] < ids[i];
    if (!ascending) {
        for (int i = 0; i < n; ++i) AddNode(ids[i], positions[i], coordSys);
        return;
    }
    nodes.PlaceAllNew(ids, n, [positions, coordSys](Node& stored, int i) noexcept {
        stored.values.Reset();
        stored.position = positions[i];
        stored.coordSys = coordSys;
    });
    derivedTablesCurrent = false;
    // In ascending order the last id is the highest, so one comparison covers the block.
    if (ids[n - 1] > highestIds.node) highestIds.node = ids[n - 1];
}

FemModel::Node* FemModel::AddNodeRecord(int id, const Node& node)
{
    derivedTablesCurrent = false;
    if (id > highestIds.node) highestIds.node = id;
    // Copy first: the record may be the one stored under id.
    Node copy(node);
    nodes.Insert(id, std::move(copy));
    Node* stored = nodes.Lookup(id);
    // The record may carry another id than the one it is stored under.
    stored->id = id;
    return stored;
}

FemModel::Node* FemModel::AddRefNode(int id, const Vec3D& position)
{
    // Sharing the node counter keeps ids handed out later for nodes clear of reference nodes.
    if (id > highestIds.node) highestIds.node = id;
    Node node;
    node.id = id;
    node.position = position;
    refNodes.Insert(id, std::move(node));
    return refNodes.Lookup(id);
}

void FemModel::AddRefNodeRecord(int id, const Node& node)
{
    if (id > highestIds.node) highestIds.node = id;
    // Copied before the insert, since node may be the very record that the insert replaces.
    Node copy(node);
    refNodes.Insert(id, std::move(copy));
    refNodes.Lookup(id)->id = id;
}

// ----- Elements -----

FemModel::Elem* FemModel::AddElem(int id, int section, ElemType type, const List<int>& nodeIds)
{
    // Stands first so that a refused id throws with the counter, the flag and the table untouched.
    CheckFaceKeyElemId(id);
    derivedTablesCurrent = false;
    if (id > highestIds.elem) highestIds.elem = id;
    // Has to run before values.Reset() below, which releases the list that a marked element holds
    // in its values.
    SeparateNativeNodeList(id);
    // The copy comes first, so that running out of memory leaves the table as it was; then one
    // walk of the key's chain, as for a node: a present element is made a fresh one in place.
    List<int> nodes(nodeIds);
    Elem& stored = elems.FindOrInsert(id);
    stored.values.Reset();
    stored.id = id;
    stored.section = section;
    stored.type = type;
    stored.nodes = std::move(nodes);
    return &stored;
}

void FemModel::AddElem(int id, int section, int type, const List<int>& nodeIds)
{
    // The code is cast without a range check and stored as given.
    AddElem(id, section, static_cast<ElemType>(type), nodeIds);
}

FemModel::Elem* FemModel::AddElemRecord(int id, const Elem& elem)
{
    CheckFaceKeyElemId(id);
    derivedTablesCurrent = false;
    if (id > highestIds.elem) highestIds.elem = id;
    // The copy is taken before the insert because elem may be the element stored under id.
    Elem copy(elem);
    SeparateNativeNodeList(id);
    elems.Insert(id, std::move(copy));
    Elem* stored = elems.Lookup(id);
    stored->id = id;
    return stored;
}

FemModel::Elem* FemModel::AddOtherElem(int id, int section, const List<int>& nodeIds)
{
    // Other elements get no face-key check, so ids beyond kMaxFaceKeyElemId are accepted here.
    if (id > highestIds.elem) highestIds.elem = id;
    Elem elem;
    elem.id = id;
    elem.section = section;
    elem.type = kOtherElem;
    elem.nodes = nodeIds;
    otherElems.Insert(id, std::move(elem));
    return otherElems.Lookup(id);
}

// Unlike AddOtherElem, this keeps the type the record carries instead of setting kOtherElem.
FemModel::Elem* FemModel::AddOtherElemRecord(int id, const Elem& elem)
{
    if (id > highestIds.elem) highestIds.elem = id;
    Elem copy(elem);
    otherElems.Insert(id, std::move(copy));
    Elem* stored = otherElems.Lookup(id);
    stored->id = id;
    return stored;
}

bool FemModel::RemoveElem(int id)
{
    derivedTablesCurrent = false;
    // Keeps the as-read list available through NativeNodeList after the element is gone. The id
    // counter isn't lowered, so the id isn't handed out again.
    SeparateNativeNodeList(id);
    return elems.Remove(id);
}

void FemModel::RemoveElemsWithUnknownNodes()
{
    derivedTablesCurrent = false;
    // Collect first: the table must not change while it is walked.
    List<int> doomed;
    for (auto it = elems.Begin(); it.Valid(); it.Next()) {
        for (const int nodeId : it.Value().nodes) {
            // 0 stands for a mid-side position left empty in the deck and is no unknown node.
            if (nodeId != 0 && !nodes.Contains(nodeId)) {
                doomed.Append(it.Key());
                // One unknown node is enough; stopping here lists each element once even when
                // several of its nodes are unknown.
                break;
            }
        }
    }
    for (const int id : doomed) {
        SeparateNativeNodeList(id);
        elems.Remove(id);
    }
}

}  // namespace KTools
