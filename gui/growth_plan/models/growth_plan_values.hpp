#pragma once
// The values of the growth plan page, free of any toolkit: the termination criteria, their
// limits and the step plan as observed values that the page's controls bind to, filled from a
// GrowthPlan record's fields and flag word and written back into one. Also the texts of the
// step group, which follow the growth parameters' extension type.
#include "fracture/front_fit/growth_plan.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KelGrowth {

/// The step plans of the page (the record's step types; COMPUTED selects no choice).
enum StepPlan : int { kConstantSteps = 0, kLinearSteps = 1, kUserSteps = 2 };

class GrowthPlanValues {
public:
    /// The built state of the page: the three locked criteria (completed schedule, critical
    /// and threshold K) on, the other five off, the three limits 0. Observers are told.
    void SetBuiltState();

    /// Fills the values from `plan`: the step fields and the user steps always; the eight
    /// criteria only when the flag word is not 0 (extension failure from either bit of
    /// 0x1020); each limit only when its criterion is now on.
    void SetPlan(const GrowthPlan& plan);

    /// Writes the values into `plan`: the step fields and user steps; the flag word rebuilt
    /// from the criteria alone (other bits, such as the HCF threshold 0x400, cleared); the
    /// limits of the criteria that are on; maximumSteps raised to numSteps when the steps limit
    /// is on. Everything else of `plan` is kept.
    void GetPlan(GrowthPlan& plan) const;

    /// False only for the user-defined plan without steps.
    bool IsValid() const;

    /// Replaces the user steps and sets the number of steps to their count.
    void TakeUserSteps(const KTools::List<double>& steps);

    ObsBool completedSchedule;
    ObsBool criticalK;
    ObsBool thresholdK;
    ObsBool maxStepsOn;
    ObsBool maxCyclesOn;
    ObsBool maxTimeOn;
    ObsBool maxDepthOn;
    ObsBool extensionFailure;
    ObsDouble cyclesLimit;
    ObsDouble timeLimit;
    ObsDouble depthLimit;
    ObsInt numSteps;
    ObsInt stepPlan;
    ObsDouble constantStep;
    ObsDouble firstStep;
    ObsDouble stepChange;
    KTools::List<double> userSteps;
};

/// The texts of the step group for one extension type.
struct StepGroupTexts {
    KTools::String title;
    KTools::String constantChoice;
    KTools::String constantLabel;
    KTools::String linearChoice;
    KTools::String firstLabel;
    KTools::String changeLabel;
    KTools::String userChoice;
};

/// The texts for `extensionType` (GrowthParams' DIST, CYCLES, TIME, PASSES); all empty for
/// any other type. Untranslated.
StepGroupTexts StepGroupTextsFor(int extensionType);

}  // namespace KelGrowth
