#pragma once
// The values of the load-sequence (retardation) page, free of any toolkit: what the page shows
// for the subcritical page's bundle, when it may be accepted, and what an accepted page stores
// back into the bundle.
#include "gui/growth_params/models/life_tables/obs_life_params.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"

struct LoadSequenceValues {
    int modelChoice = 0;          ///< 0 generalized Willenborg, 1 modified generalized Willenborg
    double shutoffRatio = 0.0;    ///< R_SO of the generalized model
    double phi0 = 0.0;            ///< Phi_0 of the modified model
    int yieldKind = 0;            ///< 0 constant, 1 temperature dependent
    double constantYield = 0.0;   ///< sigma_ys when constant
    KTools::List<KTools::UPair<double>> table;  ///< (temperature, yield stress) when temperature dependent

    /// The page's values for `params`: the modified model when sequenceAlgorithm is 2, R_SO and
    /// Phi_0, and from the yield-stress table no point (constant 0), one point (constant, its
    /// y) or more (temperature dependent, the points in order).
    static LoadSequenceValues From(const ObsLifeParams& params);
    /// Temperature dependent: at least one point; constant: a yield stress above 0.
    bool IsValid() const;
    /// An accepted page: the parameters marked set, the algorithm (2 for the modified model,
    /// else 1), R_SO, Phi_0, and the yield-stress table emptied and refilled with the page's
    /// rows or with the single point (1, constant yield stress).
    void StoreInto(ObsLifeParams& params) const;
};
