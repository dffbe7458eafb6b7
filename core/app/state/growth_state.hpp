#pragma once
// KCore::GrowthState, what the core holds about crack growth: the crack-growth history, the
// growth parameters, variables and plan, the fit data of the next step, the mission load
// schedule, the history summary, the last integration and the growth status with the reasons
// the last automatic growth stopped. Part of the core object (KELCore derives from it
// privately): others read it through the const accessors KELCore offers and change it through
// its commands. Every pointer owns what it points to and is null until first set; "reset" says
// what the model reset does.
#include <cstdint>
#include <memory>
#include <optional>

#include "ktools/base/list.hpp"
#include "records/fronts/history_summary.hpp"
#include "records/history/crack_growth.hpp"
#include "records/history/fit_front_params.hpp"

class GrowthParams;
class GrowthPlan;
class GrowthVariables;
class LoadSchedule;

namespace KCore {

struct GrowthState {
    /// The outcome of the last single-step integration, in the order the scripting module reads
    /// it.
    struct IntegrationResults {
        int stopReason = 0;  ///< stop-reason bits of the integration
        std::int64_t stepCycles = 0;
        std::int64_t totalCycles = 0;
        double stepTime = 0.0;
        double totalTime = 0.0;
        double stepFraction = 0.0;  ///< extension fraction of the step
        std::int64_t stepPasses = 0;
        std::int64_t totalPasses = 0;
    };

    /// The crack-growth history (crack steps, fronts, front points; CRACK_GROWTH_DATA); deleted.
    std::unique_ptr<CrackGrowth> crackGrowth;
    std::unique_ptr<GrowthParams> growthParams;           ///< GROWTH_PARAMS; deleted
    std::unique_ptr<GrowthVariables> growthVariables;     ///< GROWTH_VARIABLES; kept
    std::unique_ptr<FitFrontParams> fitFrontParams;       ///< deleted
    /// Fit parameters per crack front for the next growth step; deleted.
    std::unique_ptr<KTools::List<FitFrontParams::FitData>> frontFitData;
    int currentStep = -1;                                 ///< index of the last crack step; -1
    IntegrationResults lastIntegration;                   ///< of the last integration; kept
    /// The growth plan of the last automatic growth command, or null before the first (the
    /// propagation's checks then are the defaults, the integration has no depth limit).
    std::unique_ptr<GrowthPlan> growthPlan;
    /// Why the last automatic growth stopped (KELCore::GrowthStopReason bits, the driver's stop
    /// mask); 0 until one has run; kept.
    int growthStopReasons = 0;
    /// The growth status (KELCore::GrowthStatusCode) of the last check, integration or step:
    /// normal until one sets it.
    int growthStatus = 0;
    std::optional<double> defaultStepSize;                ///< DEF_STEP_SIZE: of the header; kept
    /// The mission load schedule of the last SetLoadSchedule; kept.
    std::unique_ptr<LoadSchedule> loadSchedule;
    HistorySummary historySummary;                        ///< HISTORY_SUMMARY; emptied

    const FitFrontParams* FrontFitParams() const { return fitFrontParams.get(); }
    const KTools::List<FitFrontParams::FitData>* StoredFitData() const { return frontFitData.get(); }
    int CurrentCrackStep() const { return currentStep; }
    const GrowthPlan* StoredGrowthPlan() const { return growthPlan.get(); }
    int GrowthStopReasons() const { return growthStopReasons; }
    const std::optional<double>& DefaultStepSize() const { return defaultStepSize; }
    const LoadSchedule* StoredLoadSchedule() const { return loadSchedule.get(); }

protected:
    GrowthState();
    ~GrowthState();
};

}  // namespace KCore
