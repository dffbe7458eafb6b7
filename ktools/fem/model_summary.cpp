// Small read-only questions asked of a model before acting on it: face tables by element type,
// the materials in use and whether they carry elastic data, node existence, element kinds,
// front node sets, section lookup by description and the mid-side node of every edge.
#include <algorithm>
#include <vector>

#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"

namespace KTools {

namespace {

// The class of a solid or planar type; the type must have one.
const ElemClass& ClassOfType(FemModel::ElemType type)
{
    const ElemClass* elemClass = nullptr;
    FemModel::GetSolidElemClass(type, elemClass);
    KEL_ASSERT(elemClass != nullptr);
    return *elemClass;
}

bool IsQuadraticType(FemModel::ElemType type)
{
    return type == FemModel::kTet10 || type == FemModel::kPyramid13 || type == FemModel::kWedge15 ||
           type == FemModel::kBrick20 || type == FemModel::kTriangle6 || type == FemModel::kQuad8;
}

// The distinct section ids of the element table, in order of first use.
List<int> UsedSectionIds(const FemModel& model)
{
    Dict<int, int> seen;
    List<int> ids;
    // Most elements share the section of the one met before them (a big model has a handful of
    // sections for a million elements): that section is known without asking the table.
    bool any = false;
    int last = 0;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const int section = it.Value().section;
        if (any && section == last) continue;
        if (seen.Insert(section)) ids.Append(section);
        any = true;
        last = section;
    }
    return ids;
}

bool HasPoint(const FemModel::MatProps& material, int kind)
{
    const InterpFunc* table = material.GetTable(kind, 0);
    return table != nullptr && table->points.Count() > 0;
}

}  // namespace

// ----- Face tables by element type -----

int FemModel::NumFaceNodesOfType(ElemType type, int face) { return ClassOfType(type).NumFaceNodes(face); }

int FemModel::NumFaceCornersOfType(ElemType type, int face) { return ClassOfType(type).NumFaceCorners(face); }

const int* FemModel::GetFaceNodesOfType(ElemType type, int face) { return ClassOfType(type).FaceNodes(face); }

const SurfElemClass* FemModel::GetFaceClassOfType(ElemType type, int face)
{
    const ElemClass* elemClass = nullptr;
    if (GetSolidElemClass(type, elemClass) == nullptr) return nullptr;
    // A face of a planar type is a side, a line of two or three nodes: no surface class fits,
    // and a three-node side must not pass for a triangle.
    if (type >= kTriangle3) return nullptr;
    ElemType faceType = kOtherElem;
    switch (elemClass->NumFaceNodes(face)) {
    case 3: faceType = kSurfTriangle3; break;
    case 4: faceType = kSurfQuad4; break;
    case 6: faceType = kSurfTriangle6; break;
    case 8: faceType = kSurfQuad8; break;
    default: return nullptr;
    }
    const ElemClass* unused = nullptr;
    const SurfElemClass* surfClass = nullptr;
    GetElemClass(faceType, unused, surfClass);
    return surfClass;
}

// ----- Materials -----

void FemModel::GetUsedMaterialIds(Dict<int, int>& materialIds) const
{
    materialIds.Clear();
    for (const int sectionId : UsedSectionIds(*this)) {
        const Section* section = FindSectionById(sectionId);
        if (section != nullptr && section->kind == Section::kOrdinary) materialIds.Insert(section->material, 0);
    }
}

bool FemModel::HasElasticData() const
{
    if (materials.Count() == 0) return false;
    for (const int sectionId : UsedSectionIds(*this)) {
        const Section* section = FindSectionById(sectionId);
        if (section == nullptr || section->kind != Section::kOrdinary) continue;
        const MatProps* material = FindMatProps(section->material);
        if (material == nullptr) return false;
        if (!HasPoint(*material, MatProps::kYoungsModulus)) return false;
        if (!HasPoint(*material, MatProps::kMajorPoisson) && !HasPoint(*material, MatProps::kMinorPoisson))
            return false;
    }
    return true;
}

// ----- Elements -----

bool FemModel::AllElemNodesExist() const
{
    // A flag per id over the node ids' range when they fill it densely enough: a big model's
    // elements name millions of nodes, each a scattered chain walk by lookup. The answer does
    // not depend on the order of the walks: the tables are read in their storage order.
    long long low = 0, high = -1;
    nodes.VisitInStorageOrder([&](int id, const Node&) {
        if (high < low) low = high = id;
        low = std::min<long long>(low, id);
        high = std::max<long long>(high, id);
    });
    if (high >= low && high - low + 1 <= 8 * static_cast<long long>(nodes.Count()) + 1024) {
        std::vector<unsigned char> present(static_cast<std::size_t>(high - low + 1), 0);
        nodes.VisitInStorageOrder([&](int id, const Node&) { present[static_cast<std::size_t>(id - low)] = 1; });
        bool all = true;
        elems.VisitInStorageOrder([&](int, const Elem& elem) {
            if (!all) return;
            for (const int nodeId : elem.nodes) {
                if (nodeId == 0) continue;
                const long long at = nodeId - low;
                if (at < 0 || at > high - low || present[static_cast<std::size_t>(at)] == 0) {
                    all = false;
                    return;
                }
            }
        });
        return all;
    }
    for (auto it = elems.Begin(); it.Valid(); it.Next())
        for (const int nodeId : it.Value().nodes)
            if (nodeId != 0 && !HasNode(nodeId)) return false;
    return true;
}

int FemModel::CountTetElems() const
{
    int count = 0;
    for (auto it = elems.Begin(); it.Valid(); it.Next())
        if (it.Value().type == kTet4 || it.Value().type == kTet10) ++count;
    return count;
}

bool FemModel::HasQuadraticElems() const
{
    for (auto it = elems.Begin(); it.Valid(); it.Next()) {
        const ElemType type = it.Value().type;
        if (type == kTet10 || type == kPyramid13 || type == kWedge15 || type == kBrick20) return true;
    }
    return false;
}

void FemModel::BuildEdgeMidsideMap(Dict<UPair<int>, int>& midsides) const
{
    for (auto it = elems.Begin(); it.Valid(); it.Next()) {
        const Elem& elem = it.Value();
        if (!IsQuadraticType(elem.type)) continue;
        const ElemClass& elemClass = ClassOfType(elem.type);
        for (int edge = 0; edge < elemClass.NumEdges(); ++edge) {
            const int* row = elemClass.EdgeNodes(edge);
            if (row[2] < 0 || row[0] >= elem.nodes.Count() || row[1] >= elem.nodes.Count() ||
                row[2] >= elem.nodes.Count())
                continue;
            const int a = elem.nodes[row[0]];
            const int b = elem.nodes[row[1]];
            const int midside = elem.nodes[row[2]];
            // 0 and -1 mark a mid-side node that is not there; entering a marker would hide
            // the node another element gives the same edge.
            if (midside <= 0) continue;
            midsides.Insert(UPair<int>{a < b ? a : b, a < b ? b : a}, midside);
        }
    }
}

// ----- Sets, sections and values -----

int FemModel::CountFrontNodeSets() const
{
    int count = 0;
    for (auto it = nodeSets.Begin(); it.Valid(); it.Next())
        if (HasSetNamePrefix(it.Value().name, kFrontNodesPrefix)) ++count;
    return count;
}

void FemModel::GetNodeSetNames(List<String>& names) const
{
    for (auto it = nodeSets.Begin(); it.Valid(); it.Next()) names.Append(it.Value().name);
}

bool FemModel::FindSection(int kind, const String& materialName, const String& elemSetName,
                           const String& orientationName, int& sectionId) const
{
    for (auto it = sections.Begin(); it.Valid(); it.Next()) {
        const Section& section = it.Value();
        if (section.kind != kind) continue;
        // A section whose set, material or system the model lacks matches no description.
        const IdSet* elemSet = elemSets.Lookup(section.elemSet);
        if (elemSet == nullptr || elemSet->name != elemSetName) continue;
        const MatProps* material = FindMatProps(section.material);
        if (material == nullptr || material->name != materialName) continue;
        if (section.coordSys == 0) {
            if (!orientationName.IsEmpty()) continue;
        } else {
            const CoordSys* system = FindCoordSys(section.coordSys);
            if (orientationName.IsEmpty() || system == nullptr || system->name != orientationName) continue;
        }
        sectionId = it.Key();
        return true;
    }
    return false;
}

Vec3D FemModel::GetVec3DValue(const ValueDict& values, const String& name)
{
    const std::unique_ptr<Value>* stored = values.Lookup(name);
    if (stored == nullptr || *stored == nullptr) throw MissingValueError(name);
    if ((*stored)->TypeCode() != kValueVec3D) throw ValueKindError(name, kValueVec3D, (*stored)->TypeCode());
    return static_cast<const ValueVec3D&>(**stored).value;
}

}  // namespace KTools
