#pragma once
// The observed values of the subcritical growth page: FE model units, the load schedule and the
// growth-rate model with their presence flags, the mixed-mode equivalent K, the effective delta
// K, the load interaction model, integration options and the dynamic pairing metric; and the
// conversion from a GrowthParams record (SetFrom) and back into one (CopyTo).
//
// The bundle owns its schedule, load-step map and rate model. The values that carry no record
// keyword (presence flags, the needs of the schedule, the model file names) are the page's own:
// SetFrom leaves them alone and the page sets them when it refreshes.
#include <memory>

#include "gui/base/obs_values.hpp"
#include "gui/growth_params/models/life_tables/units_codes.hpp"
#include "ktools/base/string.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"

struct ObsLifeParams {
    ObsLifeParams();
    ObsLifeParams(const ObsLifeParams&) = delete;
    ObsLifeParams& operator=(const ObsLifeParams&) = delete;
    ~ObsLifeParams();

    /// Takes the page's values from `gp`: each observed value through its Set, copies of the
    /// schedule, load-step map and current rate model (or none), the load interaction values and
    /// the yield-stress table (an empty one when the record has none), and the two labels.
    void SetFrom(const GrowthParams& gp);
    /// Stores the page's values into `out`: a quasi-static growth type becomes subcritical, the
    /// schedule is replaced by a copy of the bundle's, a present rate model is stored under the
    /// default key and made current, the load interaction is stored only when it is used and set
    /// (else switched off), and the yield-stress table and the labels are replaced.
    void CopyTo(GrowthParams& out) const;

    ObsUnits femUnits{0};
    ObsBool hasSchedule{false};
    ObsBool scheduleComplete{false};
    bool needCycleModel = true;
    bool needTimeModel = true;
    ObsBool hasCycleModel{false};
    ObsBool hasTimeModel{false};
    ObsInt equivType{0};  ///< 0 KI, 1 root-sum-square with gamma factors, 2 K_RSS
    ObsInt equivSign{0};  ///< 0 from KI, 1 from KII, 2 from KIII, 3 always positive, 4 always negative
    ObsDouble gammaII{0.0};
    ObsDouble gammaIII{0.0};
    ObsInt effDeltaK{0};  ///< 0 Kmax - Kmin, 1 Kmax - max(Kmin, 0)
    ObsBool acceleratedCounting{true};
    ObsBool constantTimeK{false};
    ObsBool useLoadInteraction{false};
    ObsBool loadInteractionSet{false};
    ObsInt pairingMetric{0};  ///< 0 delta K, 1 da/dN
    ObsBool simplifiedPairing{false};
    int sequenceAlgorithm = 0;  ///< 0 none, 1 generalized Willenborg, 2 modified generalized Willenborg
    double shutoffRatio = 2.0;
    double phi0 = 1.0;
    KTools::TableFunc yieldStress;  ///< empty, cursor -1, flag set
    std::unique_ptr<FatigueLoadSchedule> schedule;
    std::unique_ptr<LoadStepMap> loadStepMap;
    std::unique_ptr<CrackGrowthRate> rateModel;
    KTools::String loadScheduleLabel;
    KTools::String growthRateLabel;
    KTools::String cycleModelFile;  ///< bare file name the da/dN model was read from or saved to
    KTools::String timeModelFile;   ///< bare file name the da/dt model was read from or saved to
};
