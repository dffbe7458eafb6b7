// Small maintenance operations on a loaded model: removals from the id tables, resolving union
// sets, the material comparisons read after a model is opened, the elements around a node, the
// reference-node walk, an element's mid-side edge ends, the case-control copy between load steps
// and the paired value under a set iterator.
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"

namespace KTools {

namespace {

using IdSet = FemModel::IdSet;

// Removes the id from a table and its name from the name table, but only while the name still
// names this id: a name taken over by a later record must keep finding that record.
template <class Record>
void RemoveNamed(Dict<int, Record>& table, Dict<String, int>& names, int id, const String& (*nameOf)(const Record&))
{
    const Record* record = table.Lookup(id);
    if (record == nullptr) return;
    const String name = nameOf(*record);
    const int* named = names.Lookup(name);
    if (named != nullptr && *named == id) names.Remove(name);
    table.Remove(id);
}

const String& SetName(const IdSet& set) { return set.name; }
const String& CondName(const FemModel::BoundCond& cond) { return cond.name; }
const String& MatName(const FemModel::MatProps& mat) { return mat.name; }

bool IsUnionSet(const IdSet& set)
{
    // The representation is read from the list, range and union bits in that order: only a set
    // that is neither a list nor ranges holds member set ids in its id list.
    return (set.flags & IdSet::kUnion) != 0 && (set.flags & (IdSet::kOrderedList | IdSet::kRanges)) == 0;
}

// Resolves a union in place. Members that are explicit ordered lists keep their order when they
// are the only source of ids; otherwise their ids join the id table with the others, so that no
// member's ids drop out of the set (ids left in the id list of a set that is not a list would
// not be members).
void FlattenUnion(Dict<int, IdSet>& sets, IdSet& target)
{
    const List<int> memberIds = target.idList;
    target.idList.Clear();
    target.flags &= ~static_cast<std::uint32_t>(IdSet::kUnion);

    List<int> orderedIds;
    for (const int memberId : memberIds) {
        const IdSet* member = sets.Lookup(memberId);
        if (memberId == 0 || (member != nullptr && (member->flags & IdSet::kWholeModel) != 0)) {
            target.flags |= IdSet::kWholeModel;
            return;
        }
        if (member == nullptr || member == &target) continue;
        List<int> ids;
        member->GetIds(ids, true);
        if ((member->flags & IdSet::kOrderedList) != 0) {
            orderedIds.AppendList(ids);
        } else {
            for (const int id : ids) target.idTable.Insert(id, -1);
        }
    }
    if (orderedIds.Count() == 0) return;
    if (target.idTable.Count() == 0) {
        target.idList = orderedIds;
        target.flags |= IdSet::kOrderedList;
    } else {
        for (const int id : orderedIds) target.idTable.Insert(id, -1);
    }
}

// The first point's value of a table, when it has one.
bool FirstValue(const InterpFunc* table, double& value)
{
    if (table == nullptr || table->points.Count() == 0) return false;
    value = table->points[0].second;
    return true;
}

// Whether two of the values differ; a NaN differs from everything, itself included.
bool AnyTwoDiffer(const List<double>& values)
{
    for (int i = 0; i < values.Count(); ++i)
        for (int j = i + 1; j < values.Count(); ++j)
            if (!(values[i] == values[j])) return true;
    return false;
}

// The records of the materials that the elements use through kind-0 sections.
List<const FemModel::MatProps*> UsedMaterials(const FemModel& model)
{
    Dict<int, int> ids;
    model.GetUsedMaterialIds(ids);
    List<const FemModel::MatProps*> used;
    for (auto it = ids.Begin(); it.Valid(); it.Next())
        if (const FemModel::MatProps* mat = model.FindMatProps(it.Key())) used.Append(mat);
    return used;
}

}  // namespace

// ----- Removal -----

void FemModel::RemoveBoundCond(int id) { RemoveNamed(boundConds, boundCondNames, id, &CondName); }
void FemModel::RemoveElemSet(int id) { RemoveNamed(elemSets, elemSetNames, id, &SetName); }
void FemModel::RemoveMatProps(int id) { RemoveNamed(materials, matNames, id, &MatName); }
void FemModel::RemoveNodeSet(int id) { RemoveNamed(nodeSets, nodeSetNames, id, &SetName); }

void FemModel::RemoveNodeSetByName(const String& name)
{
    const int* id = nodeSetNames.Lookup(name);
    if (id == nullptr) return;
    const int setId = *id;
    nodeSetNames.Remove(name);
    nodeSets.Remove(setId);
}

// ----- Set unions -----

void FemModel::FlattenElemSetUnion(const String& name)
{
    IdSet* set = FindElemSet(name);
    if (set != nullptr && IsUnionSet(*set)) FlattenUnion(elemSets, *set);
}

void FemModel::FlattenNodeSetUnion(const String& name)
{
    IdSet* set = FindNodeSet(name);
    if (set != nullptr && IsUnionSet(*set)) FlattenUnion(nodeSets, *set);
}

// ----- Material checks -----

bool FemModel::DensitiesDiffer() const
{
    const List<const MatProps*> used = UsedMaterials(*this);
    if (used.Count() < 2) return false;
    List<double> densities;
    for (const MatProps* mat : used) {
        double value = 0.0;
        if (FirstValue(mat->GetTable(MatProps::kDensity, 0), value)) densities.Append(value);
    }
    return AnyTwoDiffer(densities);
}

bool FemModel::ElasticConstantsDiffer() const
{
    const List<const MatProps*> used = UsedMaterials(*this);
    if (used.Count() < 2) return false;
    List<double> moduli;
    List<double> ratios;
    for (const MatProps* mat : used) {
        double value = 0.0;
        if (FirstValue(mat->GetTable(MatProps::kYoungsModulus, 0), value)) moduli.Append(value);
        if (FirstValue(mat->GetTable(MatProps::kMajorPoisson, 0), value) ||
            FirstValue(mat->GetTable(MatProps::kMinorPoisson, 0), value))
            ratios.Append(value);
    }
    return AnyTwoDiffer(moduli) || AnyTwoDiffer(ratios);
}

bool FemModel::AllSectionMaterialsDefined() const
{
    for (auto it = sections.Begin(); it.Valid(); it.Next())
        if (!materials.Contains(it.Value().material)) return false;
    return true;
}

// ----- Queries and copies -----

void FemModel::GetNodeElems(List<Elem>& out, int nodeId) const
{
    out.Clear();
    BuildNodeElemMap();
    for (const int elemId : nodeElemMap.Lookup(nodeId))
        if (const Elem* elem = elems.Lookup(elemId)) out.Append(*elem);
}

Dict<int, FemModel::Node>::Iterator FemModel::RefNodesBegin() { return refNodes.Begin(); }
Dict<int, FemModel::Node>::ConstIterator FemModel::RefNodesBegin() const { return refNodes.Begin(); }

void FemModel::Elem::MidsideEnds(int i, int& end1, int& end2) const
{
    const ElemClass* elemClass = nullptr;
    const SurfElemClass* surfClass = nullptr;
    if (type >= kTet4 && type <= kBrick20) {
        if (GetSolidElemClass(type, elemClass) != nullptr) elemClass->MidsideEnds(i, end1, end2);
    } else if (type >= kSurfTriangle3 && type <= kSurfQuad8) {
        GetElemClass(type, elemClass, surfClass);
        if (surfClass != nullptr) surfClass->MidsideEnds(i, end1, end2);
    }
}

void FemModel::LoadStep::CopyCaseControl(const LoadStep& source)
{
    if (&source == this) return;
    spcSetId = source.spcSetId;
    loadSetId = source.loadSetId;
    dloadSetId = source.dloadSetId;
    initTempSetId = source.initTempSetId;
    spcSetIds = source.spcSetIds;
    loadScale = source.loadScale;
    loadCombination = source.loadCombination;
    dloadScale = source.dloadScale;
    dloadCombination = source.dloadCombination;
}

int FemModel::IdSet::Iterator::CurrentValue() const
{
    if (!More()) return -1;
    switch (Kind()) {
    case Walk::kTable:
        return tableCursor_.Value();
    case Walk::kUnion:
        if (position_ < 0) return tableCursor_.Value();
        return member_ != nullptr ? member_->CurrentValue() : -1;
    case Walk::kNone:
    case Walk::kSnapshot:
    case Walk::kList:
    case Walk::kRanges:
        break;
    }
    return -1;
}

}  // namespace KTools
