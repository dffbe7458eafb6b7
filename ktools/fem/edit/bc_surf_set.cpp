// A surface set made of the element faces of a boundary condition's node set, for writers that
// can only apply a per-node pressure as a load on faces.
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"

namespace KTools {

int FemModel::BoundCond::MakeSurfSetFromNodeSet(const String& setName) const
{
    if (model == nullptr || targetKind != kTargetNodeSet) return -1;
    const IdSet* nodeSet = GetNodeSet();
    if (nodeSet == nullptr) return -1;
    const Dict<int, int> faceKeys = model->FindFacesOfNodeSet(*nodeSet);

    int newId = model->highestIds.surfSet + 1;
    // The counter is the highest id in use; a set stored past it must not be replaced.
    while (model->surfSets.Contains(newId)) ++newId;
    IdSet* surfSet = setName.IsEmpty() ? model->AddSurfSet(newId) : model->AddSurfSet(newId, setName);
    surfSet->AddKeys(faceKeys);
    return newId;
}

}  // namespace KTools
