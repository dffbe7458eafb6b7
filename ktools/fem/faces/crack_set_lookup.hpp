#pragma once
// Lookups of the crack-face code by set name: surface sets are otherwise found by id only.
// Internal to crack_faces.cpp, crack_surfaces.cpp and their tests.
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"

namespace KTools::CrackSetLookup {

/// The surface set the name table holds for name; null when the name is absent.
inline FemModel::IdSet* FindSurfSetNamed(FemModel& model, const char* name)
{
    const int* id = model.surfSetNames.Lookup(name);
    return id != nullptr ? model.surfSets.Lookup(*id) : nullptr;
}

inline const FemModel::IdSet* FindSurfSetNamed(const FemModel& model, const char* name)
{
    const int* id = model.surfSetNames.Lookup(name);
    return id != nullptr ? model.surfSets.Lookup(*id) : nullptr;
}

}  // namespace KTools::CrackSetLookup
