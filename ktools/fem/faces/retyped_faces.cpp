/*
 * Moves face keys along when elements switch between node orders, by matching each old face to the
 * new face with the same corner positions. RemapFacesOfRetypedElems builds one KeyMap over the
 * model and the old types, then passes it through the surface sets and the crack-face tables.
 * KeyMap finds the new index through MatchingFaceIndex and reads the new type from the model, so
 * the elements must already be retyped when this runs. Keys can trade places within one element,
 * so the table passes take old entries out before they put new ones in.
 */
#include "ktools/fem/faces/retyped_faces.hpp"

#include <algorithm>
#include <memory>
#include <type_traits>

#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/faces/elem_faces.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/id_set.hpp"

namespace KTools {

namespace {

using IdSet = FemModel::IdSet;

// The corner positions of a face, ascending; answers their count.
int SortedCorners(const ElemClass& elemClass, int face, int corners[FemModel::Face::kMaxCorners])
{
    // Callers pass arrays of kMaxCorners entries, so the count is capped to that size before
    // anything is copied.
    const int count = std::min(elemClass.NumFaceCorners(face), static_cast<int>(FemModel::Face::kMaxCorners));
    const int* row = elemClass.FaceCorners(face);
    for (int i = 0; i < count; ++i) corners[i] = row[i];
    std::sort(corners, corners + count);
    return count;
}

// Old face key -> face key of the same corners under the element's new type.
class KeyMap {
public:
    // Only references are kept, so the model and the type table must outlive the map.
    KeyMap(const FemModel& model, const Dict<int, int>& oldTypes) : model_(model), oldTypes_(oldTypes) {}

    // True for every face of a listed element, even one whose index stays the same, because its
    // node list may still change.
    bool Touches(int key) const { return oldTypes_.Contains(FemModel::FaceKeyElemId(key)); }

    // Answers the key unchanged when the element is not listed, is gone from the model, or has no
    // matching face. For element 4 turned from a 13-node into a 5-node pyramid, key 43 (face 3)
    // becomes 44, since both faces have corners 2, 3 and 4.
    int Map(int key) const
    {
        const int elemId = FemModel::FaceKeyElemId(key);
        const int* oldType = oldTypes_.Lookup(elemId);
        if (oldType == nullptr) return key;
        const FemModel::Elem* elem = model_.FindElem(elemId);
        if (elem == nullptr) return key;
        const int face = MatchingFaceIndex(static_cast<FemModel::ElemType>(*oldType),
                                           FemModel::FaceKeyFaceIndex(key), elem->type);
        return face < 0 ? key : FemModel::FaceKey(elemId, face);
    }

private:
    const FemModel& model_;
    const Dict<int, int>& oldTypes_;
};

// Re-keys the entries of a table whose keys are face keys; with pairedKeys the int values are
// face keys too (-1: none). Entries that move are taken out first and put back after, so a
// permutation of faces (two keys trading places) loses nothing.
template <class V>
void RemapTableKeys(Dict<int, V>& table, const KeyMap& keys, bool pairedKeys)
{
    List<int> oldKeys;
    List<Pair<int, V>> moved;
    for (auto it = table.Begin(); it.Valid(); it.Next()) {
        V value = it.Value();
        // Tables of doubles hold plain numbers, so the value is only treated as a key when V is
        // int.
        if constexpr (std::is_same_v<V, int>) {
            if (pairedKeys && value != -1) value = keys.Map(value);
        }
        const int key = keys.Map(it.Key());
        if (key != it.Key()) {
            oldKeys.Append(it.Key());
            moved.Append(Pair<int, V>{key, value});
        } else {
            // The key stays, but a paired value may point at a retyped element and must still be
            // written back.
            it.Value() = value;
        }
    }
    // All removals come before the first insertion. With 43 moving to 44 and 44 to 42, inserting
    // the new 44 first would let the later removal of the old 44 delete it.
    for (const int key : oldKeys) table.Remove(key);
    for (const Pair<int, V>& entry : moved) table.Insert(entry.first, entry.second);
}

// Handles the three ways a set can store its keys. An ordered list is rewritten in place, so its
// order and length stay as they were.
void RemapSurfSet(IdSet& set, const KeyMap& keys)
{
    if ((set.flags & IdSet::kOrderedList) != 0) {
        for (int& key : set.idList) key = keys.Map(key);
    } else if ((set.flags & IdSet::kRanges) != 0) {
        List<int> ids;
        set.GetIds(ids, true);
        bool touched = false;
        // One changed key is enough to give up the range form; a set that no retyped element
        // affects keeps its ranges.
        for (const int key : ids) touched = touched || keys.Map(key) != key;
        if (touched) {
            // Remapped keys no longer form the stored ranges: the set keeps them as a table.
            set.idList.Clear();
            set.idTable.Clear();
            set.flags &= ~static_cast<std::uint32_t>(IdSet::kRanges);
            for (const int key : ids) set.idTable.Insert(keys.Map(key), -1);
        }
    } else {
        RemapTableKeys(set.idTable, keys, (set.flags & IdSet::kPairedValues) != 0);
    }
    // Value tables are keyed by face whatever form the set itself uses, so they are remapped in
    // each case.
    for (Dict<int, double>& table : set.valueTables) RemapTableKeys(table, keys, false);
}

// The node ids of a face of an element in face-table order; false when its node list is too
// short for its class.
bool FaceNodeIds(const FemModel::Elem& elem, int face, List<int>& nodeIds)
{
    const ElemClass* elemClass = nullptr;
    if (FemModel::GetSolidElemClass(elem.type, elemClass) == nullptr) return false;
    if (face < 0 || face >= elemClass->NumFaces()) return false;
    const int* row = elemClass->FaceNodes(face);
    List<int> ids;
    for (int i = 0; i < elemClass->NumFaceNodes(face); ++i) {
        // A negative table entry counts from the end of the node list: -1 in a 13-node element is
        // position 12.
        const int index = row[i] < 0 ? row[i] + elem.nodes.Count() : row[i];
        if (index < 0 || index >= elem.nodes.Count()) return false;
        ids.Append(elem.nodes[index]);
    }
    // Assigned only once every index has passed, so a failed call leaves the caller's list as it
    // was.
    nodeIds = std::move(ids);
    return true;
}

// Works in two passes: every affected record is unlinked from both tables first, then all are
// added under their new keys. Doing it record by record could overwrite a neighbour still waiting
// under the key being taken.
void RemapCrackFaces(FemModel& model, const KeyMap& keys)
{
    List<int> oldKeys;
    List<FemModel::CrackFace> records;
    for (auto it = model.crackFaces.Begin(); it.Valid(); it.Next()) {
        if (!keys.Touches(it.Key())) continue;
        oldKeys.Append(it.Key());
        records.Append(it.Value());
    }
    for (int k = 0; k < oldKeys.Count(); ++k) {
        for (const int nodeId : records[k].nodeIds) {
            List<int>* list = model.nodeCrackFaceMap.Lookup(nodeId);
            if (list == nullptr) continue;
            for (int i = 0; i < list->Count(); ++i) {
                if ((*list)[i] == oldKeys[k]) {
                    list->Remove(i);
                    break;
                }
            }
            // An emptied list is dropped, so a node without crack faces has no entry at all.
            if (list->Count() == 0) model.nodeCrackFaceMap.Remove(nodeId);
        }
        model.crackFaces.Remove(oldKeys[k]);
    }
    for (int k = 0; k < oldKeys.Count(); ++k) {
        const int key = keys.Map(oldKeys[k]);
        FemModel::CrackFace record = records[k];
        record.faceIndex = FemModel::FaceKeyFaceIndex(key);
        // If the node ids cannot be read from the new type, the record keeps its former list.
        if (const FemModel::Elem* elem = model.FindElem(record.elemId)) FaceNodeIds(*elem, record.faceIndex, record.nodeIds);
        // The markers of missing mid-side nodes (0 and -1) name no node and get no list.
        for (const int nodeId : record.nodeIds) {
            if (nodeId <= 0) continue;
            List<int>* list = model.nodeCrackFaceMap.Lookup(nodeId);
            if (list == nullptr) {
                model.nodeCrackFaceMap.Insert(nodeId, List<int>());
                list = model.nodeCrackFaceMap.Lookup(nodeId);
            }
            list->AppendUnique(key);
        }
        model.crackFaces.Insert(key, std::move(record));
    }
}

}  // namespace

// Compares sorted corner positions, so neither the starting corner nor the winding of a face
// matters.
int MatchingFaceIndex(FemModel::ElemType oldType, int oldFace, FemModel::ElemType newType)
{
    const ElemClass* oldClass = nullptr;
    const ElemClass* newClass = nullptr;
    if (FemModel::GetSolidElemClass(oldType, oldClass) == nullptr ||
        FemModel::GetSolidElemClass(newType, newClass) == nullptr)
        return -1;
    if (oldFace < 0 || oldFace >= oldClass->NumFaces()) return -1;
    int wanted[FemModel::Face::kMaxCorners];
    const int count = SortedCorners(*oldClass, oldFace, wanted);
    for (int face = 0; face < newClass->NumFaces(); ++face) {
        int corners[FemModel::Face::kMaxCorners];
        // The counts are compared first because std::equal looks at only count entries; a triangle
        // could otherwise match the first three corners of a quadrilateral.
        if (SortedCorners(*newClass, face, corners) == count && std::equal(wanted, wanted + count, corners))
            return face;
    }
    return -1;
}

// Must run once per type change. A second run with the same table would map the already mapped
// keys again, taking a pyramid's face 2 to 3 and then to 4.
void RemapFacesOfRetypedElems(FemModel& model, const Dict<int, int>& oldTypes)
{
    if (oldTypes.Count() == 0) return;
    const KeyMap keys(model, oldTypes);
    for (auto it = model.surfSets.Begin(); it.Valid(); it.Next()) RemapSurfSet(it.Value(), keys);
    RemapCrackFaces(model, keys);
}

}  // namespace KTools
