// SFE lines of the surface pressures: boundary conditions on face sets and the records kept in
// ANSYS terms from the deck that was read.
#include "translators/ansys/writer/ansys_writer_pressures.hpp"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ios>

#include "ktools/base/except.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/reader/ansys_pressure_transfer.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;
using BoundCond = FemModel::BoundCond;

constexpr int kNodeValuesPressure = 10;
constexpr int kUniformPressure = 11;
constexpr int kTablePressure = 12;
// Below this a pressure counts as zero.
constexpr double kZeroPressure = 1e-15;
constexpr int kFaceKeyFactor = 10;
constexpr int kValuesPerLine = 4;
constexpr int kValueWidth = 15;
constexpr int kValueDigits = 7;
// The ANSYS tetrahedron, and the faces 5 of a brick-shaped element in tetrahedral form and 4
// of the tetrahedron that are the same face.
constexpr int kTetrahedral187 = 187;
constexpr int kCollapsedBrickTetFace = 5;
constexpr int kTetFaceOfCollapsedBrick = 4;

// Scientific notation with 7 digits after the point while SFE values are written; the default
// notation again afterwards on every path. The precision of 7 stays: the deck's later numbers
// are written with the settings the last writer left (the frame's number-format sequence).
class ScientificScope {
public:
    explicit ScientificScope(std::ostream& out) : out_(out)
    {
        out_.setf(std::ios::scientific, std::ios::floatfield);
        out_.precision(kValueDigits);
    }
    ~ScientificScope() { out_.unsetf(std::ios::floatfield); }
    ScientificScope(const ScientificScope&) = delete;
    ScientificScope& operator=(const ScientificScope&) = delete;

private:
    std::ostream& out_;
};

void WarnNotWritten()
{
    KTools::Logger::Instance().Warning("%s", KTools::Translate("Pressure boundary condition on surface not written"));
}

// "SFE, e, f, PRES,1,R5.0" and the line of four values, each negated back to ANSYS's sign.
// `scale` is the load step's factor of the condition.
void WriteNumbersLine(std::ostream& out, int elemId, int face, const double values[kValuesPerLine], double scale = 1.0)
{
    out << "SFE, " << elemId << ", " << face << ", PRES,1,R5.0\n";
    // 0.0 - v rather than -v: a zero pressure is written as 0, not as -0.
    for (int i = 0; i < kValuesPerLine; ++i) out << ' ' << std::setw(kValueWidth) << 0.0 - values[i] * scale;
    out << '\n';
}

void WriteTableLine(std::ostream& out, int elemId, int face, const String& tableName)
{
    out << "SFE, " << elemId << ", " << face << ", PRES,1," << tableName.CStr() << '\n';
}

bool ElementExists(const FemModel& model, int elemId) { return model.HasElem(elemId) || model.HasOtherElem(elemId); }

// The element and ANSYS face of a face key; false when the element is not a solid of the model
// or its type has no such face.
bool AnsysFaceOfKey(const FemModel& model, int key, int& elemId, int& face)
{
    elemId = key / kFaceKeyFactor;
    const FemModel::Elem* elem = model.FindElem(elemId);
    if (elem == nullptr) return false;
    face = AnsysFaceOfClassFace(elem->type, key % kFaceKeyFactor);
    return face > 0;
}

// The corners of each ANSYS face, as positions in the element's ANSYS corner list; -1 where a
// three-corner face has no fourth corner.
const int kTetFaces[6][4] = {{1, 0, 2, -1}, {0, 1, 3, -1}, {1, 2, 3, -1}, {2, 0, 3, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
const int kPyramidFaces[6][4] = {{1, 0, 3, 2}, {0, 1, 4, -1}, {1, 2, 4, -1}, {2, 3, 4, -1}, {3, 0, 4, -1}, {-1, -1, -1, -1}};
const int kWedgeFaces[6][4] = {{1, 0, 2, -1}, {0, 1, 4, 3}, {1, 2, 5, 4}, {-1, -1, -1, -1}, {2, 0, 3, 5}, {3, 4, 5, -1}};
const int kBrickFaces[6][4] = {{1, 0, 3, 2}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};

// The ANSYS corners I, J, K, ... of an element type as positions in the model's node list, and
// the face table that goes with them. A four-node tetrahedron is written in the brick-shaped
// form of SOLID185 (its faces numbered as the brick's), so its corners are that form's eight.
struct CornerLayout {
    int count;
    int corners[8];
    const int (*faces)[4];
};

const CornerLayout* LayoutOf(FemModel::ElemType type)
{
    static const CornerLayout kTet4 = {8, {0, 1, 3, 3, 2, 2, 2, 2}, kBrickFaces};
    static const CornerLayout kTet10 = {4, {0, 1, 3, 2}, kTetFaces};
    static const CornerLayout kPyramid = {5, {3, 2, 1, 0, 4}, kPyramidFaces};
    static const CornerLayout kWedge = {6, {0, 2, 1, 3, 5, 4}, kWedgeFaces};
    static const CornerLayout kBrick = {8, {1, 5, 4, 0, 3, 7, 6, 2}, kBrickFaces};
    switch (type) {
    case FemModel::kTet4: return &kTet4;
    case FemModel::kTet10: return &kTet10;
    case FemModel::kPyramid5:
    case FemModel::kPyramid13: return &kPyramid;
    case FemModel::kWedge6:
    case FemModel::kWedge15: return &kWedge;
    case FemModel::kBrick8:
    case FemModel::kBrick20: return &kBrick;
    default: return nullptr;
    }
}

bool HasNonZero(const double values[kValuesPerLine])
{
    for (int i = 0; i < kValuesPerLine; ++i)
        if (std::fabs(values[i]) > kZeroPressure) return true;
    return false;
}

// The distinct corner node ids of model face `faceIndex` of a solid element, sorted.
List<int> SortedFaceCorners(const FemModel::Elem& elem, int faceIndex)
{
    List<int> corners;
    const int* row = FemModel::GetFaceNodesOfType(elem.type, faceIndex);
    const int count = FemModel::NumFaceCornersOfType(elem.type, faceIndex);
    for (int c = 0; row != nullptr && c < count; ++c)
        if (row[c] >= 0 && row[c] < elem.nodes.Count()) corners.AppendUnique(elem.nodes[row[c]]);
    std::sort(corners.begin(), corners.end());
    return corners;
}

// A face-varying pressure read from a deck keeps its faces, each with its own corner values
// (node id, value pairs under the face key). Writes exactly those faces when every one is
// still the face it was, with the same corners, all in the node set; else writes nothing and
// names the first face that no longer fits, so that the caller falls back to the node set's
// faces with a word. An element left unchanged by a remesh keeps its face; any other change
// makes the whole record stale, since faces new to the mesh carry none of it.
bool WriteLoadedFaces(AnsysModelWriter& writer, const BoundCond& condition, const FemModel::IdSet& nodeSet,
                      int& staleKey, double scale)
{
    const FemModel& model = *writer.model;
    List<int> keys;
    for (auto it = condition.realLists.Begin(); it.Valid(); it.Next()) keys.Append(it.Key());
    std::sort(keys.begin(), keys.end());
    struct Line {
        int elemId;
        int face;
        double values[kValuesPerLine];
    };
    List<Line> lines;
    for (const int key : keys) {
        staleKey = key;
        const List<double>& pairs = *condition.realLists.Lookup(key);
        const int elemId = FemModel::FaceKeyElemId(key);
        const int faceIndex = FemModel::FaceKeyFaceIndex(key);
        const FemModel::Elem* elem = model.FindElem(elemId);
        if (elem == nullptr || pairs.Count() < 6 || pairs.Count() % 2 != 0) return false;
        List<int> recorded;
        KTools::Dict<int, double> faceValues;
        for (int i = 0; i + 1 < pairs.Count(); i += 2) {
            const int node = static_cast<int>(pairs[i]);
            if (!nodeSet.Contains(node)) return false;
            recorded.AppendUnique(node);
            faceValues.Remove(node);
            faceValues.Insert(node, pairs[i + 1]);
        }
        std::sort(recorded.begin(), recorded.end());
        const List<int> corners = SortedFaceCorners(*elem, faceIndex);
        if (corners.Count() != recorded.Count() || !std::equal(corners.begin(), corners.end(), recorded.begin()))
            return false;
        Line line{elemId, AnsysFaceOfClassFace(elem->type, faceIndex), {0.0, 0.0, 0.0, 0.0}};
        if (line.face < 0 || !FaceCornerValues(elem->type, line.face, elem->nodes, faceValues, line.values)) return false;
        lines.Append(line);
    }
    for (const Line& line : lines)
        if (HasNonZero(line.values)) WriteNumbersLine(writer.out, line.elemId, line.face, line.values, scale);
    return true;
}

// Type 10: the faces the pressure was read on when it keeps them, else the node values of the
// condition's node set on every solid face wholly in the set.
void WriteNodeValuePressure(AnsysModelWriter& writer, const BoundCond& condition, double scale)
{
    FemModel::IdSet* nodeSet = condition.GetNodeSet();
    if (nodeSet == nullptr) return;
    if (condition.realLists.Count() > 0) {
        int staleKey = 0;
        if (WriteLoadedFaces(writer, condition, *nodeSet, staleKey, scale)) return;
        KTools::Logger::Instance().Warning(
            KTools::Translate("Pressure %s written on every face of its node set: the face of element %d it was read "
                              "on is no longer in the model"),
            condition.name.CStr(), FemModel::FaceKeyElemId(staleKey));
    }
    const int tables = nodeSet->valueTables.Count();
    const int index = condition.tableIndex < 0 ? tables + condition.tableIndex : condition.tableIndex;
    if (index < 0 || index >= tables) return;
    const KTools::Dict<int, double>& table = nodeSet->valueTables[index];
    const KTools::Dict<int, int> faces = writer.model->FindFacesOfNodeSet(*nodeSet);
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        const int elemId = it.Key() / kFaceKeyFactor;
        const int faceIndex = it.Key() % kFaceKeyFactor;
        const FemModel::Elem* elem = writer.model->FindElem(elemId);
        if (elem == nullptr) continue;
        const int ansysFace = AnsysFaceOfClassFace(elem->type, faceIndex);
        if (ansysFace < 0) continue;
        KTools::Dict<int, double> faceValues;
        const int* faceNodes = FemModel::GetFaceNodesOfType(elem->type, faceIndex);
        const int cornerCount = FemModel::NumFaceCornersOfType(elem->type, faceIndex);
        for (int c = 0; faceNodes != nullptr && c < cornerCount; ++c) {
            if (faceNodes[c] < 0 || faceNodes[c] >= elem->nodes.Count()) continue;
            const int node = elem->nodes[faceNodes[c]];
            if (const double* value = table.Lookup(node)) faceValues.Insert(node, *value);
        }
        double values[kValuesPerLine] = {0.0, 0.0, 0.0, 0.0};
        if (!FaceCornerValues(elem->type, ansysFace, elem->nodes, faceValues, values)) continue;
        if (HasNonZero(values)) WriteNumbersLine(writer.out, elemId, ansysFace, values, scale);
    }
}

// The distinct corner node ids of ANSYS face `ansysFace` of the element as the deck writes it;
// empty when the type has no such face.
List<int> WrittenFaceCorners(const FemModel::Elem& elem, int ansysFace)
{
    List<int> ids;
    const CornerLayout* layout = LayoutOf(elem.type);
    if (layout == nullptr || ansysFace < 1 || ansysFace > 6) return ids;
    for (const int corner : layout->faces[ansysFace - 1]) {
        if (corner < 0) continue;
        const int position = layout->corners[corner];
        if (position < elem.nodes.Count()) ids.AppendUnique(elem.nodes[position]);
    }
    return ids;
}

bool SameNodes(const List<int>& a, const List<int>& b)
{
    if (a.Count() != b.Count()) return false;
    for (const int id : a)
        if (std::find(b.begin(), b.end(), id) == b.end()) return false;
    return true;
}

// A kept record names its face and orders its corner values by the deck's node order, but the
// element is written in the reader's order (inverted elements mirrored, collapsed forms
// normalised), in which that number can name another face and the corners can come in another
// order. Finds the written face with the deck face's corners and moves each value to its node's
// place; leaves both alone where the deck face cannot be told.
void FaceAsWritten(const FemModel& model, const FemModel::NativePress& record, int& face, double values[4])
{
    const FemModel::Elem* elem = model.FindElem(record.element);
    if (elem == nullptr || LayoutOf(elem->type) == nullptr) return;
    // The reader keeps face 5 of a brick-shaped element in ten-node tetrahedral form as the
    // tetrahedron's face 4; in the deck's node list that face is still face 5.
    int deckFace = record.face;
    const int* nativeType = model.nativeElemTypes.Lookup(record.element);
    if (elem->type == FemModel::kTet10 && record.face == kTetFaceOfCollapsedBrick && nativeType != nullptr &&
        *nativeType != kTetrahedral187)
        deckFace = kCollapsedBrickTetFace;
    List<int> deckCorners;
    if (!NativeFaceCorners(model, record.element, deckFace, deckCorners)) return;
    List<int> distinct;
    for (const int id : deckCorners) distinct.AppendUnique(id);
    if (distinct.Count() < 3) return;
    int written = SameNodes(WrittenFaceCorners(*elem, record.face), distinct) ? record.face : 0;
    for (int candidate = 1; candidate <= 6 && written == 0; ++candidate)
        if (SameNodes(WrittenFaceCorners(*elem, candidate), distinct)) written = candidate;
    if (written == 0) return;
    KTools::Dict<int, double> nodeValues;
    for (int i = 0; i < deckCorners.Count() && i < kValuesPerLine; ++i)
        if (nodeValues.Lookup(deckCorners[i]) == nullptr) nodeValues.Insert(deckCorners[i], values[i]);
    face = written;
    FaceCornerValues(elem->type, written, elem->nodes, nodeValues, values);
}

}  // namespace

bool FaceCornerValues(FemModel::ElemType type, int ansysFace, const List<int>& elemNodes,
                      const KTools::Dict<int, double>& nodeValues, double values[4])
{
    for (int i = 0; i < kValuesPerLine; ++i) values[i] = 0.0;
    const CornerLayout* layout = LayoutOf(type);
    if (layout == nullptr || ansysFace < 1 || ansysFace > 6) return false;
    const int* row = layout->faces[ansysFace - 1];
    if (row[0] < 0) return false;
    for (int i = 0; i < kValuesPerLine; ++i) {
        if (row[i] < 0) {
            values[i] = values[i - 1];
            continue;
        }
        const int position = layout->corners[row[i]];
        if (position >= elemNodes.Count()) continue;
        const double* value = nodeValues.Lookup(elemNodes[position]);
        values[i] = value != nullptr ? *value : 0.0;
    }
    return true;
}

int AnsysFaceOfClassFace(FemModel::ElemType type, int faceIndex)
{
    static const int kTet4[] = {2, 3, 5, 1, -1, -1};
    static const int kTet10[] = {2, 3, 4, 1, -1, -1};
    static const int kPyramid[] = {1, 4, 3, 2, 5, -1};
    // The five-node pyramid class lists its triangles in another order than the 13-node one.
    static const int kPyramid5[] = {1, 4, 5, 3, 2, -1};
    static const int kWedge[] = {5, 2, 3, 1, 6, -1};
    static const int kBrick[] = {5, 3, 1, 6, 4, 2};
    static const int kTriangle[] = {1, 2, 3, -1, -1, -1};
    static const int kQuad[] = {1, 2, 3, 4, -1, -1};
    if (faceIndex < 0 || faceIndex > 5) return -1;
    const int* row = kTet4;
    switch (type) {
    case FemModel::kTet10: row = kTet10; break;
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
    return row[faceIndex];
}

void WritePressure(AnsysModelWriter& writer, const BoundCond& condition, double scale)
{
    ScientificScope scope(writer.out);
    const FemModel& model = *writer.model;
    const bool onSurfSet = condition.targetKind == BoundCond::kTargetSurfSet;
    if (condition.type == kUniformPressure) {
        if (!onSurfSet) {
            WarnNotWritten();
            return;
        }
        if (writer.currentStep == 1 && std::fabs(condition.value[0] * scale) < kZeroPressure) return;
        const FemModel::IdSet* set = condition.GetSurfSet();
        if (set == nullptr) return;
        List<int> keys;
        set->GetIds(keys, true);
        const double values[kValuesPerLine] = {condition.value[0], condition.value[0], condition.value[0],
                                               condition.value[0]};
        for (const int key : keys) {
            int elemId = 0;
            int face = 0;
            if (AnsysFaceOfKey(model, key, elemId, face)) WriteNumbersLine(writer.out, elemId, face, values, scale);
        }
    } else if (condition.type == kTablePressure) {
        // A table's values are not the deck's to change: written unscaled it would carry
        // another load.
        if (scale != 1.0)
            throw KTools::TextError(KTools::String::Format(
                "ANSYS deck not written: pressure %s is given by table %s, which its load step scales by %g",
                condition.name.CStr(), condition.tableName.CStr(), scale));
        if (condition.targetKind == BoundCond::kTargetSurface) {
            WarnNotWritten();
            return;
        }
        List<int> keys;
        if (onSurfSet) {
            const FemModel::IdSet* set = condition.GetSurfSet();
            if (set == nullptr) return;
            set->GetIds(keys, true);
        } else if (condition.targetKind == BoundCond::kTargetNodeSet) {
            const FemModel::IdSet* nodeSet = condition.GetNodeSet();
            if (nodeSet == nullptr) return;
            const KTools::Dict<int, int> faces = writer.model->FindFacesOfNodeSet(*nodeSet);
            for (auto it = faces.Begin(); it.Valid(); it.Next()) keys.Append(it.Key());
        } else {
            return;
        }
        for (const int key : keys) {
            int elemId = 0;
            int face = 0;
            if (AnsysFaceOfKey(model, key, elemId, face)) WriteTableLine(writer.out, elemId, face, condition.tableName);
        }
    } else if (condition.type == kNodeValuesPressure) {
        if (condition.targetKind != BoundCond::kTargetNodeSet) {
            WarnNotWritten();
            return;
        }
        WriteNodeValuePressure(writer, condition, scale);
    }
}

void WriteNativePressures(AnsysModelWriter& writer, const List<FemModel::NativePress>& pressures)
{
    ScientificScope scope(writer.out);
    int missing = 0;
    for (const FemModel::NativePress& record : pressures) {
        if (!ElementExists(*writer.model, record.element)) {
            ++missing;
            continue;
        }
        // A record of fewer than four values repeats its last value, as a three-corner face
        // does; a record without values writes nothing.
        double values[kValuesPerLine] = {0.0, 0.0, 0.0, 0.0};
        bool nonZero = false;
        for (int i = 0; i < kValuesPerLine && record.loadValues.Count() > 0; ++i) {
            values[i] = record.loadValues[i < record.loadValues.Count() ? i : record.loadValues.Count() - 1];
            if (std::fabs(values[i]) > kZeroPressure) nonZero = true;
        }
        int face = record.face;
        FaceAsWritten(*writer.model, record, face, values);
        if (record.flag) {
            WriteTableLine(writer.out, record.element, face, record.label);
            continue;
        }
        if (nonZero) WriteNumbersLine(writer.out, record.element, face, values);
    }
    if (missing > 0)
        KTools::Logger::Instance().Warning(KTools::Translate("%d SFE pressures on elements not in the model not written"),
                                           missing);
}
