// Interface (cohesive) elements between the two faces of a crack: one element per crack face of
// "all_crack_face_pairs", its first half the face's nodes, its second half their mates.
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KTools {

namespace {

using Elem = FemModel::Elem;
using IdSet = FemModel::IdSet;
using Section = FemModel::Section;

// The class kind GetElemClass answers for a solid element type.
constexpr int kSolidClassKind = 1;

constexpr const char* kInterfaceElemSetName = "interface_elems";

bool IsInterfaceType(FemModel::ElemType type)
{
    return type == FemModel::kInterface3x2 || type == FemModel::kInterface4x2 ||
           type == FemModel::kInterface6x2 || type == FemModel::kInterface8x2;
}

// Positions, in the face row, of the nodes of one half of the interface element: the corners in
// reverse order, then the mid-side nodes in the matching reverse order, so that each mid-side
// node stays between its two corners. The element lists a group, then the mates of that group.
struct InterfaceLayout {
    FemModel::ElemType type;
    int groupCount;
    int groups[2][4];
    int groupSizes[2];
};

const InterfaceLayout* LayoutFor(int faceNodeCount)
{
    static const InterfaceLayout kTriangle3 = {FemModel::kInterface3x2, 1, {{0, 2, 1}, {}}, {3, 0}};
    static const InterfaceLayout kQuad4 = {FemModel::kInterface4x2, 1, {{0, 3, 2, 1}, {}}, {4, 0}};
    static const InterfaceLayout kTriangle6 = {FemModel::kInterface6x2, 2, {{0, 2, 1}, {5, 4, 3}}, {3, 3}};
    static const InterfaceLayout kQuad8 = {FemModel::kInterface8x2, 2, {{0, 3, 2, 1}, {7, 6, 5, 4}}, {4, 4}};
    switch (faceNodeCount) {
    case 3: return &kTriangle3;
    case 4: return &kQuad4;
    case 6: return &kTriangle6;
    case 8: return &kQuad8;
    default: return nullptr;
    }
}

// The element's node ids of one face in face-row order; false when the element's node list is
// too short for its class (a face of such an element cannot be named).
bool FaceNodeIds(const Elem& elem, const ElemClass& elemClass, int face, List<int>& out)
{
    out.Clear();
    const int* row = elemClass.FaceNodes(face);
    const int count = elem.nodes.Count();
    for (int i = 0; i < elemClass.NumFaceNodes(face); ++i) {
        // An index below 0 counts from the end of the element's node list.
        const int index = row[i] < 0 ? count + row[i] : row[i];
        if (index < 0 || index >= count) return false;
        out.Append(elem.nodes[index]);
    }
    return true;
}

// The interface section's element set, or a new "interface_elems" set given to the section.
IdSet* InterfaceSet(FemModel& model, Section& section)
{
    if (section.elemSet >= 0) {
        if (IdSet* set = model.elemSets.Lookup(section.elemSet)) return set;
    }
    IdSet* made = model.NewElemSet(kInterfaceElemSetName);
    section.elemSet = made->id;
    return made;
}

}  // namespace

void FemModel::AddInterfaceElems()
{
    if (!nodeSetNames.Contains(kAllCrackNodePairsName)) return;

    // The interface section and its set: an earlier call's are reused, its elements thrown away.
    Section* section = nullptr;
    for (auto it = sections.Begin(); it.Valid() && section == nullptr; it.Next())
        if (it.Value().kind == Section::kInterface) section = &it.Value();
    IdSet* target = nullptr;
    if (section != nullptr) {
        target = InterfaceSet(*this, *section);
        target->Clear();
        List<int> doomed;
        for (auto it = elems.Begin(); it.Valid(); it.Next())
            if (IsInterfaceType(it.Value().type)) doomed.Append(it.Key());
        for (const int id : doomed) RemoveElem(id);
    } else {
        section = AddSection(highestIds.section + 1);
        section->kind = Section::kInterface;
        section->material = -1;
        target = NewElemSet(kInterfaceElemSetName);   // "all_elements" comes first when missing
        section->elemSet = target->id;
    }
    const int sectionId = section->id;
    const int targetId = target->id;

    const IdSet* facePairs = nullptr;
    if (const int* id = surfSetNames.Lookup(kAllCrackFacePairsName)) facePairs = surfSets.Lookup(*id);
    if (facePairs == nullptr) return;   // no crack faces chosen: no interface elements
    const IdSet* nodePairs = FindNodeSet(kAllCrackNodePairsName);

    // Front nodes are shared by both crack faces on purpose; any other node without a mate
    // makes a degenerate element that deserves a word.
    Dict<int, int> frontNodes;
    Dict<int, int> frontSetNodes;
    CollectFrontNodes(frontNodes);
    CollectFrontNodeSetNodes(frontSetNodes);
    List<int> unmatedNodes;
    Dict<int, int> unmatedSeen;

    int unknownFaceCount = 0;
    int firstUnknownFace = 0;
    // Collected first: the element table grows while the keys are used.
    List<int> faceKeys;
    facePairs->GetIds(faceKeys, true);
    List<int> faceNodes;
    for (const int faceKey : faceKeys) {
        const Elem* elem = elems.Lookup(FaceKeyElemId(faceKey));
        const int face = FaceKeyFaceIndex(faceKey);
        const ElemClass* elemClass = nullptr;
        const SurfElemClass* surfClass = nullptr;
        if (elem == nullptr) {
            if (unknownFaceCount++ == 0) firstUnknownFace = faceKey;
            continue;
        }
        if (GetElemClass(elem->type, elemClass, surfClass) != kSolidClassKind) continue;
        const InterfaceLayout* layout = nullptr;
        if (face < elemClass->NumFaces() && FaceNodeIds(*elem, *elemClass, face, faceNodes))
            layout = LayoutFor(faceNodes.Count());
        if (layout == nullptr) {
            if (unknownFaceCount++ == 0) firstUnknownFace = faceKey;
            continue;
        }

        List<int> nodeIds;
        for (int g = 0; g < layout->groupCount; ++g) {
            const int* positions = layout->groups[g];
            const int size = layout->groupSizes[g];
            for (int i = 0; i < size; ++i) nodeIds.Append(faceNodes[positions[i]]);
            for (int i = 0; i < size; ++i) {
                const int nodeId = faceNodes[positions[i]];
                const int mate = nodePairs->GetPairedValue(nodeId);
                if (mate >= 0) {
                    nodeIds.Append(mate);
                    continue;
                }
                nodeIds.Append(nodeId);
                if (!frontNodes.Contains(nodeId) && !frontSetNodes.Contains(nodeId) && unmatedSeen.Insert(nodeId))
                    unmatedNodes.Append(nodeId);
            }
        }
        ++highestIds.elem;
        AddElem(highestIds.elem, sectionId, layout->type, nodeIds);
        elemSets.Lookup(targetId)->AddId(highestIds.elem);
    }

    if (unknownFaceCount > 0) {
        Logger::Instance().Warning(Translate("%d face keys of set %s name no solid element face (first %d)"),
                                   unknownFaceCount, kAllCrackFacePairsName, firstUnknownFace);
    }
    if (unmatedNodes.Count() > 0) {
        List<String> ids;
        for (const int id : unmatedNodes) ids.Append(String::Format("%d", id));
        Logger::Instance().Warning(Translate("Crack nodes without a mate make degenerate interface elements: %s"),
                                   String::Join(ids, ' ').CStr());
    }
}

}  // namespace KTools
