#pragma once
// The observed values of the general load schedule editor's tabs and pages and the rules that
// tie them to the selected load event, free of any toolkit: Show fills the values from an event,
// and a change of a value (the observer update, by tag) writes it into the current event or the
// growth parameters. The current event is asked for at every change (null when the tree has no
// selection: the change is dropped). Borrows the growth parameters; owns only its values.
#include <functional>

#include "gui/obs_values.hpp"
#include "records/base/load_step_list.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/load_event.hpp"

namespace KelLoad {

class LoadEventBindings : public DoubleObserver, public IntObserver, public BoolObserver {
public:
    /// Registration tags, one per value.
    enum Tag {
        kRepeatMode = 1,
        kRepeatCount,
        kTempDependent,
        kTempSource,
        kConstTemp,
        kInterpFactor,
        kTimeDependent,
        kHoldMode,
        kHoldTime,
        kStaticCasesOn,
        kReverseChoice,
        kMixedNonProp,
        kMnplMethod,
        kMnplKicKiic,
        kMnplKicKiiic,
        kMnplStressRatio,
        kMnplAlpha,
        kMnplClosureF2,
        kStressRatio,
        kFrequency,
        kRadialAcc,
        kEngineOrder,
        kCritDampRatio,
    };

    /// `growthParams` must outlive the bindings; `currentEvent` answers the tree's selection.
    LoadEventBindings(GrowthParams& growthParams, std::function<LoadEvent*()> currentEvent);
    LoadEventBindings(const LoadEventBindings&) = delete;
    LoadEventBindings& operator=(const LoadEventBindings&) = delete;

    /// Fills the values from `event` without writing anything back.
    void Show(const LoadEvent& event);
    /// The hold-time warning: a hold time not greater than 0.
    bool HoldWarningShown() const { return holdWarning.Get(); }

    void Update(double value, int tag) override;
    void Update(int value, int tag) override;
    void Update(bool value, int tag) override;

    ObsBool repeatEnabled{false};
    ObsInt repeatMode{0};
    ObsInt repeatCount{0};
    ObsBool tempDependent{false};
    ObsInt tempSource{0};
    ObsDouble constTemp{0.0};
    ObsDouble interpFactor{0.0};
    ObsBool cyclicEvent{false};
    ObsBool hasHoldSteps{false};
    ObsBool timeDependent{false};
    ObsInt holdMode{0};
    ObsDouble holdTime{0.0};
    ObsBool holdWarning{false};  ///< the warning icon beside the hold time is shown
    ObsBool staticCasesOn{false};
    ObsInt reverseChoice{0};
    ObsBool mixedNonProp{false};
    ObsInt mnplMethod{0};
    ObsDouble mnplKicKiic{0.0};
    ObsDouble mnplKicKiiic{0.0};
    ObsDouble mnplStressRatio{0.0};
    ObsDouble mnplAlpha{0.0};
    ObsDouble mnplClosureF2{0.0};
    ObsDouble stressRatio{0.0};
    ObsDouble frequency{0.0};
    ObsDouble radialAcc{0.0};
    ObsDouble engineOrder{0.0};
    ObsDouble critDampRatio{0.0};

    LoadStepList holdCopy;
    LoadStepList staticCopy;
    bool updating = false;

private:
    GrowthParams& params_;
    std::function<LoadEvent*()> current_;
};

}  // namespace KelLoad
