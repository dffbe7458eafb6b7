/*
 * Carries the retardation values from the bundle to the page and back, with the number of
 * yield-stress points deciding between a constant and a table. StoreInto does not call IsValid
 * itself.
 */
#include "gui/growth_params/models/life_tables/load_sequence_values.hpp"

LoadSequenceValues LoadSequenceValues::From(const ObsLifeParams& params)
{
    LoadSequenceValues v;
    v.modelChoice = params.sequenceAlgorithm == 2 ? 1 : 0;
    v.shutoffRatio = params.shutoffRatio;
    v.phi0 = params.phi0;
    const auto& points = params.yieldStress.points;
    if (points.Count() == 0) {
        v.yieldKind = 0;
        v.constantYield = 0.0;
    } else if (points.Count() == 1) {
        // Only the yield stress is kept: a point (20, 350) shows as constant 350 and is stored
        // back as (1, 350).
        v.yieldKind = 0;
        v.constantYield = points[0].second;
    } else {
        v.yieldKind = 1;
        v.table = points;
    }
    return v;
}

bool LoadSequenceValues::IsValid() const { return yieldKind == 1 ? table.Count() > 0 : constantYield > 0.0; }

void LoadSequenceValues::StoreInto(ObsLifeParams& params) const
{
    params.sequenceAlgorithm = modelChoice == 1 ? 2 : 1;
    params.shutoffRatio = shutoffRatio;
    params.phi0 = phi0;
    KTools::TableFunc& ys = params.yieldStress;
    // Cleared first, or the constant's single row would be appended behind the old ones.
    ys.points.Clear();
    ys.cursor = -1;
    ys.flagByte = true;
    if (yieldKind == 1) ys.points = table;
    else ys.points.Append({1.0, constantYield});
    params.loadInteractionSet.Set(true);
}
