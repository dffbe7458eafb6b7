#pragma once
// Small lookups shared by the split and the merge of ModelMerger: sets and surfaces by name and
// kind, the names of targets, and named values.
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"

namespace KTools::MergerDetail {

/// The node set (kind 1), element set (2) or surface set (3) of that name; null when none.
inline const FemModel::IdSet* SetNamed(const FemModel& model, int kind, const String& name)
{
    const Dict<String, int>* names = kind == 1 ? &model.nodeSetNames : kind == 2 ? &model.elemSetNames
                                   : kind == 3 ? &model.surfSetNames : nullptr;
    const Dict<int, FemModel::IdSet>* table = kind == 1 ? &model.nodeSets : kind == 2 ? &model.elemSets
                                            : kind == 3 ? &model.surfSets : nullptr;
    if (!names) return nullptr;
    const int* id = names->Lookup(name);
    return id ? table->Lookup(*id) : nullptr;
}

inline FemModel::IdSet* SetNamed(FemModel& model, int kind, const String& name)
{
    return const_cast<FemModel::IdSet*>(SetNamed(static_cast<const FemModel&>(model), kind, name));
}

inline const FemModel::Surface* SurfaceNamed(const FemModel& model, const String& name)
{
    const int* id = model.surfaceNames.Lookup(name);
    return id ? model.surfaces.Lookup(*id) : nullptr;
}

inline FemModel::Surface* SurfaceNamed(FemModel& model, const String& name)
{
    const int* id = model.surfaceNames.Lookup(name);
    return id ? model.surfaces.Lookup(*id) : nullptr;
}

/// The id of the set (kinds 1 to 3) or surface (4) of that name; -1 when there is none.
inline int TargetIdNamed(const FemModel& model, int kind, const String& name)
{
    if (kind == 4) {
        const FemModel::Surface* s = SurfaceNamed(model, name);
        return s ? s->id : -1;
    }
    const FemModel::IdSet* set = SetNamed(model, kind, name);
    return set ? set->id : -1;
}

/// The name of the set (kinds 1 to 3) or surface (4) of that id; false when there is none.
inline bool TargetName(const FemModel& model, int kind, int id, String& name)
{
    if (kind == 4) {
        const FemModel::Surface* s = model.surfaces.Lookup(id);
        if (s) name = s->name;
        return s != nullptr;
    }
    const Dict<int, FemModel::IdSet>* table = kind == 1 ? &model.nodeSets : kind == 2 ? &model.elemSets
                                            : kind == 3 ? &model.surfSets : nullptr;
    const FemModel::IdSet* set = table ? table->Lookup(id) : nullptr;
    if (set) name = set->name;
    return set != nullptr;
}

inline bool HasValue(const FemModel::ValueDictPtr& values, const char* name)
{
    return values.Contains(name);
}

/// The int value of that name, or false when absent or of another kind.
inline bool IntValue(const FemModel::ValueDictPtr& values, const char* name, int& out)
{
    return values.FindInt(name, out);
}

/// Flags of a set that holds plain ids copied from another: ranges and unions are not carried.
inline std::uint32_t PlainFlags(std::uint32_t flags)
{
    return flags & ~static_cast<std::uint32_t>(FemModel::IdSet::kRanges | FemModel::IdSet::kUnion);
}

}  // namespace KTools::MergerDetail
