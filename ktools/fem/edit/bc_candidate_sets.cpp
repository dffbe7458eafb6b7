// The sets of a model that an import offers to retain: those that boundary conditions act on,
// and those behind the surfaces that contact pairs and ties join. Temperatures and rotational
// velocity load no surface the user would want kept, and "crack_" surfaces belong to cracks.
#include <cstring>

#include "ktools/fem/edit/bc_candidate_sets.hpp"

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/section.hpp"

namespace KTools {

namespace {

using BC = FemModel::BoundCond;

bool IsFieldOnlyBcType(int type)
{
    return type == BC::kTempTable || type == BC::kTemp || type == BC::kTempFunc || type == BC::kOmega;
}

// Enters a set id with value 0, leaving the value of an id already present alone.
void Enter(Dict<int, int>& set, int id)
{
    if (!set.Contains(id)) set.Insert(id, 0);
}

void EnterSurfaceSets(const FemModel::Surface& surface, Dict<int, int>& set)
{
    for (const int setId : surface.setIds) Enter(set, setId);
}

bool IsCrackName(const String& name)
{
    const String lower = name.ToLower();
    return std::strncmp(lower.CStr(), "crack_", 6) == 0;
}

void EnterNamedSurfaces(const FemModel& model, const List<String>& names, Dict<int, int>& set)
{
    for (const String& name : names) {
        if (IsCrackName(name)) continue;
        const int* id = model.surfaceNames.Lookup(name);
        if (id == nullptr) continue;
        if (const FemModel::Surface* surface = model.FindSurface(*id)) EnterSurfaceSets(*surface, set);
    }
}

}  // namespace

void CollectBcSets(const FemModel& model, Dict<int, int>& set)
{
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next()) {
        const BC& cond = it.Value();
        if (IsFieldOnlyBcType(cond.type)) continue;
        switch (cond.targetKind) {
        case BC::kTargetNodeSet:
            if (model.FindNodeSetById(cond.targetId) != nullptr) Enter(set, cond.targetId);
            break;
        case BC::kTargetSurfSet:
            if (model.FindSurfSet(cond.targetId) != nullptr) Enter(set, cond.targetId);
            break;
        case BC::kTargetSurface:
            if (const FemModel::Surface* surface = model.FindSurface(cond.targetId)) EnterSurfaceSets(*surface, set);
            break;
        default:
            break;
        }
    }
}

void CollectContactTieSets(const FemModel& model, Dict<int, int>& set)
{
    for (auto it = model.contactPairs.Begin(); it.Valid(); it.Next()) {
        EnterNamedSurfaces(model, it.Value().mainSurfaces, set);
        EnterNamedSurfaces(model, it.Value().mateSurfaces, set);
    }
    for (auto it = model.ties.Begin(); it.Valid(); it.Next()) {
        EnterNamedSurfaces(model, it.Value().mainSurfaces, set);
        EnterNamedSurfaces(model, it.Value().mateSurfaces, set);
    }
}

}  // namespace KTools
