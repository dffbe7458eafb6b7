// Surface pressures onto solid faces: ANSYS face numbers become model face keys, surface
// elements become the exterior solid faces they cover (matched by corner node ids), and a
// pressure varying over the faces becomes node values averaged over the faces at each node.
#include "translators/ansys/reader/ansys_pressure_transfer.hpp"

#include <algorithm>
#include <string>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using NativePress = FemModel::NativePress;

constexpr int kPressNodal = KTools::FemModel::BoundCond::kPressTable;
constexpr int kPressUniform = KTools::FemModel::BoundCond::kPress;
constexpr int kPressTable = KTools::FemModel::BoundCond::kPressFunc;
constexpr int kTetrahedral187 = 187;
constexpr int kFaceKeyScale = 10;

String PressName(int id) { return String((AnsysValueNames::kPressSetPrefix + std::to_string(id)).c_str()); }

// An element of the model's solid table with faces of its own: a solid, or a planar element
// whose faces are its sides.
bool IsSolidType(FemModel::ElemType type)
{
    const KTools::ElemClass* elemClass = nullptr;
    return FemModel::GetSolidElemClass(type, elemClass) != nullptr;
}

double FirstValue(const NativePress& record) { return record.loadValues.Count() > 0 ? record.loadValues[0] : 0.0; }

// Uniform: no table reference, every record uniform, every first value equal to the first
// record's (a record without values counts as 0).
bool IsUniformRun(const PressureRun& run)
{
    if (run.Count() == 0) return false;
    const double first = FirstValue(run[0]);
    for (const NativePress& record : run)
        if (record.flag || !record.uniform || !(FirstValue(record) == first)) return false;
    return true;
}

void AddToCurrentStep(AnsysModelReader& reader, int conditionId)
{
    reader.EnsureLoadStep(reader.currentLoadStep);
    FemModel::LoadStep* step = reader.model->GetLoadStep(reader.currentLoadStep);
    step->conditionIds.Append(conditionId);
    step->conditionScales.Append(1.0);
}

// The surface set of the run's faces and a condition of the given type on it.
FemModel::BoundCond* AddSurfaceCondition(AnsysModelReader& reader, const PressureRun& run, const PressureFaceDict& faces,
                                         int type)
{
    String setName;
    Dict<int, int> faceMap;
    CollectPressureFaces(reader, run, faces, setName, faceMap);
    FemModel::IdSet* set = reader.model->NewSurfSet(setName);
    set->AddIdMap(faceMap, false);
    FemModel::BoundCond* bc = reader.model->AddBoundCond(type, FemModel::BoundCond::kTargetSurfSet, set->id);
    bc->values.Ensure();
    return bc;
}

void Warn(const char* text) { KTools::Logger::Instance().Warning("%s", KTools::Translate(text)); }

// A record that finds no face of the model would load nothing: how many is told, so that a
// deck whose pressures partly miss the mesh is not taken as fully read.
void WarnUnplaced(int count)
{
    if (count > 0)
        KTools::Logger::Instance().Warning(KTools::Translate("%d SFE pressures on faces not found in the model dropped"),
                                           count);
}

// Appends value to the contributions of node.
void Contribute(Dict<int, List<double>>& contributions, Dict<int, int>& ids, int node, double value)
{
    List<double>* list = contributions.Lookup(node);
    if (list == nullptr) {
        contributions.Insert(node, List<double>());
        list = contributions.Lookup(node);
    }
    list->Append(value);
    ids.Insert(node, 0);
}

// A midside node gets the mean of its two ends' face values when both have one.
void ContributeMidside(Dict<int, List<double>>& contributions, Dict<int, int>& ids, const Dict<int, double>& faceValues,
                       int midside, int end1, int end2)
{
    const double* v1 = faceValues.Lookup(end1);
    const double* v2 = faceValues.Lookup(end2);
    if (v1 == nullptr || v2 == nullptr) return;
    Contribute(contributions, ids, midside, 0.5 * (*v1 + *v2));
}

// The sorted distinct node ids of `nodes`, without the 0 and -1 markers of absent nodes.
List<int> DistinctNodes(List<int> nodes)
{
    std::sort(nodes.begin(), nodes.end());
    List<int> distinct;
    for (const int node : nodes)
        if (node > 0 && (distinct.Count() == 0 || distinct[distinct.Count() - 1] != node)) distinct.Append(node);
    return distinct;
}

// The sorted distinct corner nodes of model face `face` of a solid element.
List<int> ModelFaceCorners(const FemModel::Elem& elem, int face)
{
    List<int> corners;
    const int* row = FemModel::GetFaceNodesOfType(elem.type, face);
    const int count = FemModel::NumFaceCornersOfType(elem.type, face);
    for (int i = 0; row != nullptr && i < count; ++i)
        if (row[i] >= 0 && row[i] < elem.nodes.Count()) corners.Append(elem.nodes[row[i]]);
    return DistinctNodes(corners);
}

bool SameIds(const List<int>& a, const List<int>& b)
{
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The model face index of ANSYS face `ansysFace` of a solid element. ANSYS numbers faces by the
// node order of the deck; an element the reader found inverted is stored mirrored, so the face
// the table names is then another one (top for bottom). The face whose corners are the deck
// face's corners is the loaded one; the table decides when the deck's node list is unknown or
// its face matches no face of the element (a face collapsed to an edge).
int ModelFaceOf(AnsysModelReader& reader, const FemModel::Elem& elem, int ansysFace)
{
    const int tableFace = ClassFaceOfAnsysFace(elem.type, ansysFace);
    List<int> deckCorners;
    if (!NativeFaceCorners(reader, elem.id, ansysFace, deckCorners)) return tableFace;
    deckCorners = DistinctNodes(deckCorners);
    if (deckCorners.Count() < 3) return tableFace;
    if (tableFace >= 0 && SameIds(ModelFaceCorners(elem, tableFace), deckCorners)) return tableFace;
    const KTools::ElemClass* elemClass = nullptr;
    if (FemModel::GetSolidElemClass(elem.type, elemClass) == nullptr) return tableFace;
    for (int face = 0; face < elemClass->NumFaces(); ++face)
        if (SameIds(ModelFaceCorners(elem, face), deckCorners)) return face;
    return tableFace;
}

// Keeps one loaded face under its face key as its distinct corners, node id then value, in the
// deck's corner order (the last record on a face is the one that holds).
void NoteLoadedFace(Dict<int, List<double>>& loadedFaces, int key, const List<int>& corners,
                    const Dict<int, double>& faceValues)
{
    List<double> pairs;
    List<int> seen;
    for (const int node : corners) {
        const double* value = faceValues.Lookup(node);
        if (value == nullptr || std::find(seen.begin(), seen.end(), node) != seen.end()) continue;
        seen.Append(node);
        pairs.Append(static_cast<double>(node));
        pairs.Append(*value);
    }
    loadedFaces.Remove(key);
    loadedFaces.Insert(key, std::move(pairs));
}

}  // namespace

int ClassFaceOfAnsysFace(FemModel::ElemType type, int ansysFace)
{
    static const int kTet[6] = {3, 0, 1, 2, 2, -1};
    static const int kPyramid[6] = {0, 3, 2, 1, 4, -1};
    // The five-node pyramid class lists its triangles in another order than the 13-node one
    // (base, then the sides on edges 0-1, 3-0, 1-2, 2-3).
    static const int kPyramid5[6] = {0, 4, 3, 1, 2, -1};
    static const int kWedge[6] = {3, 1, 2, -1, 0, 4};
    static const int kBrick[6] = {2, 5, 1, 4, 0, 3};
    static const int kTriangle[6] = {0, 1, 2, -1, -1, -1};
    static const int kQuad[6] = {0, 1, 2, 3, -1, -1};
    if (ansysFace < 1 || ansysFace > 6) return -1;
    const int* row = kTet;
    switch (type) {
    case FemModel::kPyramid5: row = kPyramid5; break;
    case FemModel::kPyramid13: row = kPyramid; break;
    case FemModel::kWedge6:
    case FemModel::kWedge15: row = kWedge; break;
    case FemModel::kBrick8:
    case FemModel::kBrick20: row = kBrick; break;
    case FemModel::kTriangle3:
    case FemModel::kTriangle6: row = kTriangle; break;
    case FemModel::kQuad4:
    case FemModel::kQuad8: row = kQuad; break;
    default: break;
    }
    return row[ansysFace - 1];
}

bool NativeFaceCorners(AnsysModelReader& reader, int elemId, int ansysFace, List<int>& corners)
{
    return NativeFaceCorners(*reader.model, elemId, ansysFace, corners);
}

bool NativeFaceCorners(const FemModel& model, int elemId, int ansysFace, List<int>& corners)
{
    const int* nodes = nullptr;
    int nodeCount = 0;
    const int* nativeType = model.nativeElemTypes.Lookup(elemId);
    if (!model.NativeNodeList(elemId, nodes, nodeCount) || nativeType == nullptr) return false;
    static const int kRows187[6][4] = {{1, 0, 2, -1}, {0, 1, 3, -1}, {1, 2, 3, -1}, {2, 0, 3, -1},
                                       {-1, -1, -1, -1}, {-1, -1, -1, -1}};
    static const int kRowsOther[6][4] = {{1, 0, 3, 2}, {0, 1, 5, 4}, {1, 2, 6, 5},
                                         {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};
    if (ansysFace < 1 || ansysFace > 6) return true;
    const int* row = *nativeType == kTetrahedral187 ? kRows187[ansysFace - 1] : kRowsOther[ansysFace - 1];
    for (int i = 0; i < 4; ++i) {
        // A native list shorter than the row names no further corner.
        if (row[i] < 0 || row[i] >= nodeCount) continue;
        corners.Append(nodes[row[i]]);
    }
    return true;
}

void CollectPressureFaces(AnsysModelReader& reader, const PressureRun& run, const PressureFaceDict& faces,
                          String& setName, Dict<int, int>& faceMap)
{
    FemModel& model = *reader.model;
    setName = PressName(model.highestIds.surfSet + 1);
    int unplaced = 0;
    for (const NativePress& record : run) {
        if (const FemModel::Elem* elem = model.FindElem(record.element); elem != nullptr && IsSolidType(elem->type)) {
            const int face = ModelFaceOf(reader, *elem, record.face);
            if (face >= 0) faceMap.Insert(record.element * kFaceKeyScale + face, 1);
            else ++unplaced;
            continue;
        }
        const FemModel::Elem* other = model.otherElems.Lookup(record.element);
        if (other == nullptr) {
            ++unplaced;
            continue;
        }
        const List<int>& nodes = other->nodes;
        const int count = nodes.Count() < FemModel::Face::kMaxNodes ? nodes.Count() : FemModel::Face::kMaxNodes;
        const FemModel::Face full(count, nodes, 0);
        const FemModel::Face* found = faces.Lookup(full);
        if (found == nullptr && (nodes.Count() == 4 || nodes.Count() == 8) && nodes[3] == nodes[2]) {
            const FemModel::Face triangle(3, nodes, 0);
            found = faces.Lookup(triangle);
        }
        if (found != nullptr) faceMap.Insert(found->elemId * kFaceKeyScale + found->faceIndex, 1);
        else ++unplaced;
    }
    WarnUnplaced(unplaced);
}

void TransferUniformPressure(AnsysModelReader& reader, const PressureRun& run, const PressureFaceDict& faces)
{
    FemModel::BoundCond* bc = AddSurfaceCondition(reader, run, faces, kPressUniform);
    bool allZero = true;
    if (run.Count() > 0)
        for (double value : run[0].loadValues)
            if (value != 0.0) allZero = false;
    if (allZero) {
        FemModel::SetStringValue(reader.CurrentLoadStepValues(), AnsysValueNames::kDeleteSfe, AnsysValueNames::kDeleteAll);
        return;
    }
    bc->value[0] = run[0].loadValues[0];
    AddToCurrentStep(reader, bc->id);
}

void TransferTablePressure(AnsysModelReader& reader, const PressureRun& run, const PressureFaceDict& faces)
{
    FemModel::BoundCond* bc = AddSurfaceCondition(reader, run, faces, kPressTable);
    if (run.Count() > 0) bc->tableName = run[0].label;
    AddToCurrentStep(reader, bc->id);
}

void TransferNodalPressure(AnsysModelReader& reader, const PressureRun& run)
{
    FemModel& model = *reader.model;
    // The name carries the id the set receives: a model without "all_nodes" makes that set
    // (id 0) first, and the counter's -1 + 1 would then name set 1 "press_0".
    const int nextNodeSet = (model.highestIds.nodeSet < 0 ? 0 : model.highestIds.nodeSet) + 1;
    const int setId = model.GetOrAddNodeSet(PressName(nextNodeSet))->id;
    Dict<int, List<double>> contributions;
    Dict<int, int> ids;
    // The faces the deck loads, each with its own corner values: averaging at shared nodes
    // keeps neither which faces carry the pressure nor a jump between neighbouring faces, and a
    // writer working from the node set alone would load every face whose nodes lie in it.
    Dict<int, List<double>> loadedFaces;
    bool everyFaceKnown = true;
    bool surfaceWarned = false;
    int unplaced = 0;
    for (const NativePress& record : run) {
        List<int> faceNodes;
        const FemModel::Elem* solid = model.FindElem(record.element);
        if (solid != nullptr && !IsSolidType(solid->type)) solid = nullptr;
        const FemModel::Elem* other = solid == nullptr ? model.otherElems.Lookup(record.element) : nullptr;
        if (solid != nullptr) {
            NativeFaceCorners(reader, record.element, record.face, faceNodes);  // none without a native list
        } else if (other != nullptr) {
            faceNodes = other->nodes;
            if (!surfaceWarned) Warn("Attempt to transfer surface element pressure to solid element face");
            surfaceWarned = true;
        }
        // A single value (SFE,e,f,PRES,,p) loads the whole face: every corner gets it, as ANSYS
        // gives blank corner values the first one.
        List<double> values = record.loadValues;
        if (values.Count() == 1)
            while (values.Count() < FemModel::Face::kMaxCorners) values.Append(values[0]);
        // Only a face without any load contributes nothing: corner values that sum to zero (a
        // pressure turning sign over the face) are a load all the same.
        bool anyLoad = false;
        for (double value : values) anyLoad = anyLoad || value != 0.0;
        if (!anyLoad) continue;
        if (faceNodes.Count() == 0) {
            ++unplaced;
            continue;
        }
        Dict<int, double> faceValues;
        for (int j = 0; j < values.Count() && j < faceNodes.Count(); ++j) {
            if (j >= 3 && faceNodes[j] == faceNodes[j - 1]) continue;
            Contribute(contributions, ids, faceNodes[j], values[j]);
            if (double* known = faceValues.Lookup(faceNodes[j]); known != nullptr)
                *known = values[j];
            else
                faceValues.Insert(faceNodes[j], values[j]);
        }
        if (solid != nullptr) {
            // A face the type lacks has no midside nodes to fill.
            const int face = ModelFaceOf(reader, *solid, record.face);
            if (face < 0) {
                everyFaceKnown = false;
                continue;
            }
            NoteLoadedFace(loadedFaces, FemModel::FaceKey(record.element, face), faceNodes, faceValues);
            const int nodeCount = FemModel::NumFaceNodesOfType(solid->type, face);
            const int cornerCount = FemModel::NumFaceCornersOfType(solid->type, face);
            const int* row = FemModel::GetFaceNodesOfType(solid->type, face);
            for (int k = cornerCount; k < nodeCount; ++k) {
                int end1 = 0;
                int end2 = 0;
                solid->MidsideEnds(row[k], end1, end2);
                const List<int>& nodes = solid->nodes;
                if (row[k] >= nodes.Count() || end1 >= nodes.Count() || end2 >= nodes.Count()) continue;
                ContributeMidside(contributions, ids, faceValues, nodes[row[k]], nodes[end1], nodes[end2]);
            }
        } else if (other != nullptr) {
            everyFaceKnown = false;
        }
        if (other != nullptr && faceNodes.Count() == 8) {
            const List<int>& n = faceNodes;
            ContributeMidside(contributions, ids, faceValues, n[4], n[0], n[1]);
            ContributeMidside(contributions, ids, faceValues, n[5], n[1], n[2]);
            if (!(n[3] == n[2])) ContributeMidside(contributions, ids, faceValues, n[6], n[2], n[3]);
            ContributeMidside(contributions, ids, faceValues, n[7], n[3], n[0]);
        } else if (other != nullptr && faceNodes.Count() == 6) {
            const List<int>& n = faceNodes;
            ContributeMidside(contributions, ids, faceValues, n[3], n[0], n[1]);
            ContributeMidside(contributions, ids, faceValues, n[4], n[1], n[2]);
            ContributeMidside(contributions, ids, faceValues, n[5], n[2], n[0]);
        }
    }
    WarnUnplaced(unplaced);
    List<int> idList;
    Dict<int, double> nodeValues;
    for (auto it = contributions.Begin(); it.Valid(); it.Next()) {
        double sum = 0.0;
        for (double value : it.Value()) sum += value;
        nodeValues.Insert(it.Key(), sum / it.Value().Count());
    }
    for (auto it = ids.Begin(); it.Valid(); it.Next()) idList.Append(it.Key());
    FemModel::IdSet* set = model.FindNodeSetById(setId);
    set->AddIds(idList, false);
    set->valueTables.Append(nodeValues);
    const int tableIndex = set->valueTables.Count() - 1;
    FemModel::BoundCond* bc = model.AddBoundCond(kPressNodal, FemModel::BoundCond::kTargetNodeSet, setId);
    bc->values.Ensure();
    bc->tableIndex = tableIndex;
    bc->hasTable = 1;
    if (everyFaceKnown) bc->realLists = std::move(loadedFaces);
    AddToCurrentStep(reader, bc->id);
}

void TransferPressureRun(AnsysModelReader& reader, const PressureRun& run)
{
    if (run.Count() == 0) return;
    bool anyTable = false;
    bool allTable = true;
    bool oneTable = true;
    for (const NativePress& record : run) {
        anyTable = anyTable || record.flag;
        allTable = allTable && record.flag;
        oneTable = oneTable && record.flag && record.label == run[0].label;
    }
    // Faces of one value each: the groups of the run, by value in the order met. Each stays a
    // set of its own; held as one, the values of two groups meeting at an edge would be
    // averaged at its nodes.
    bool facesUniform = !anyTable;
    for (const NativePress& record : run) {
        facesUniform = facesUniform && record.uniform;
        for (const double v : record.loadValues) facesUniform = facesUniform && v == FirstValue(record);
    }
    if (!anyTable && !facesUniform) {
        TransferNodalPressure(reader, run);
        return;
    }
    // The nodal transfer works on node ids alone; every other one matches faces.
    PressureFaceDict faces;
    reader.model->CollectElemFaces(faces);
    if (!anyTable) {
        List<double> values;
        for (const NativePress& record : run) {
            bool known = false;
            for (const double v : values) known = known || v == FirstValue(record);
            if (!known) values.Append(FirstValue(record));
        }
        for (const double v : values) {
            PressureRun group;
            for (const NativePress& record : run)
                if (FirstValue(record) == v) group.Append(record);
            TransferUniformPressure(reader, group, faces);
        }
        return;
    }
    if (oneTable) {
        TransferTablePressure(reader, run, faces);
        if (reader.mode == kAnsysReadLocal && (!reader.tablesToCheck || reader.tableNames.Count() == 0)) {
            Warn("SFE refers to table name in GLOBAL;");
            Warn("SFE might not be mapped if the surface is not retained");
        }
        return;
    }
    // All-table and mixed runs: one table transfer per distinct table name, in order met.
    List<String> names;
    for (const NativePress& record : run) {
        if (!record.flag) continue;
        bool known = false;
        for (const String& name : names) known = known || name == record.label;
        if (!known) names.Append(record.label);
    }
    for (const String& name : names) {
        PressureRun part;
        for (const NativePress& record : run)
            if (record.flag && record.label == name) part.Append(record);
        TransferTablePressure(reader, part, faces);
    }
    if (allTable) return;
    PressureRun numeric;
    for (const NativePress& record : run)
        if (!record.flag) numeric.Append(record);
    if (IsUniformRun(numeric))
        TransferUniformPressure(reader, numeric, faces);
    else
        TransferNodalPressure(reader, numeric);
}
