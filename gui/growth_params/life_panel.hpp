#pragma once
// The subcritical growth page ("subcrit") of the growth-parameter wizard, also embedded alone in
// the fatigue-life dialog: FE model units, the crack growth load schedule, the crack growth rate
// model, the mixed-mode equivalent K, the effective delta K with the load interaction model,
// integration options and the dynamic pairing metric. Its values live in its own ObsLifeParams;
// the host loads it with SetGrowthParams and reads it back with GetGrowthParams. The page is
// complete only with a complete schedule, the rate models the schedule needs, set load
// interaction parameters when that model is used, and all four FE unit kinds known.
#include <memory>

#include <fx.h>

#include "gui/growth_params/models/life_tables/obs_life_params.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/growth_params.hpp"

class CrackGrowth;
class KELLabelGroupBox;
class KELRleIcon;
class UnitsDisplay;

class LifePanel : public KELWizardPanel, public BoolObserver, public UnitsObserver {
    FXDECLARE(LifePanel)
protected:
    LifePanel();

public:
    // The buttons' message ids; each button's command goes to its handler below.
    enum {
        ID_NEW_SCHEDULE = 54,
        ID_READ_SCHEDULE = 55,
        ID_VIEW_SCHEDULE = 56,
        ID_SAVE_SCHEDULE = 57,
        ID_SCHEDULE_WIZARD = 58,
        ID_NEW_MODEL = 59,
        ID_READ_MODEL = 60,
        ID_VIEW_CYCLE_MODEL = 61,
        ID_VIEW_TIME_MODEL = 62,
        ID_SAVE_MODEL = 63,
        ID_SET_INTERACTION = 68,
        ID_LAST
    };
    // Observer tags.
    enum { kTagSchedule = 64, kTagCycleModel = 65, kTagTimeModel = 66, kTagInteractionSet = 70 };

    /// `enabledCodes` and `modelCodeType` go unchanged to the schedule editors. The page's
    /// load-step map is a copy of `loadSteps` when that holds a load step, else a copy of the map
    /// of the last crack step of `growth` (an empty map without either). Neither record is kept.
    LifePanel(FX::FXComposite* parent, int enabledCodes, int modelCodeType, const CrackGrowth* growth,
              const LoadStepMap* loadSteps, int loadStepOption, bool kRssAllowed);
    ~LifePanel() override;

    void create() override;

    /// The bundle from `gp`, the page's own record a copy of `gp` made subcritical, then Refresh.
    void SetGrowthParams(const GrowthParams& gp);
    /// `out` := the page's own record with the bundle stored into it.
    void GetGrowthParams(GrowthParams& out) const;
    /// The schedule and model flags and the buttons that follow them, from the bundle's
    /// schedule and rate model.
    void Refresh();
    /// The one-line summary of the rate model (needs a rate model).
    KTools::String RateModelSummary() const;

    bool IsValid() override;

    void Update(bool value, int tag) override;
    void Update(int newCode, int tag, int oldCode) override;

    long onCmdEditSchedule(FX::FXObject*, FX::FXSelector, void*);
    long onCmdReadSchedule(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSaveSchedule(FX::FXObject*, FX::FXSelector, void*);
    long onCmdScheduleWizard(FX::FXObject*, FX::FXSelector, void*);
    long onCmdNewModel(FX::FXObject*, FX::FXSelector, void*);
    long onCmdReadModel(FX::FXObject*, FX::FXSelector, void*);
    long onCmdEditCycleModel(FX::FXObject*, FX::FXSelector, void*);
    long onCmdEditTimeModel(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSaveModel(FX::FXObject*, FX::FXSelector, void*);
    long onCmdLoadInteraction(FX::FXObject*, FX::FXSelector, void*);

    ObsLifeParams params;
    int enabledCodes = 0;
    int modelCodeType = 0;
    const CrackGrowth* crackGrowth = nullptr;  ///< not owned
    std::unique_ptr<LoadStepMap> modelLoadStepMap;
    int loadStepOption = 0;
    bool kRssAllowed = true;
    GrowthParams ownParams;

    KELRleIcon* warningIcon = nullptr;  ///< owned
    KELLabelGroupBox* unitsGroup = nullptr;
    KELLabelGroupBox* scheduleGroup = nullptr;
    KELLabelGroupBox* modelGroup = nullptr;
    UnitsDisplay* unitsDisplay = nullptr;
    FX::FXTextField* scheduleText = nullptr;
    FX::FXTextField* modelText = nullptr;
    FX::FXButton* newScheduleButton = nullptr;
    FX::FXButton* readScheduleButton = nullptr;
    FX::FXButton* scheduleWizardButton = nullptr;
    FX::FXButton* viewScheduleButton = nullptr;
    FX::FXButton* saveScheduleButton = nullptr;
    FX::FXButton* newModelButton = nullptr;
    FX::FXButton* readModelButton = nullptr;
    FX::FXButton* viewCycleModelButton = nullptr;
    FX::FXButton* viewTimeModelButton = nullptr;
    FX::FXButton* saveModelButton = nullptr;
    FX::FXWindow* kRssButton = nullptr;  ///< null unless single_crystal is set
    FX::FXLabel* interactionIcon = nullptr;
    FX::FXButton* interactionButton = nullptr;
};
