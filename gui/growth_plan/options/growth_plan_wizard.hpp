#pragma once
// The growth plan wizard of an automatic crack growth analysis: one page, GrowthPlanPanel, that
// shows a GrowthPlan record's step plan (constant, linearly changing or user-defined increments,
// counted in the growth parameters' extension quantity) and, for subcritical growth, its
// termination criteria, and hands the plan back. The caller runs: construct, SetPlan, modal
// run, GetPlan. The user steps change only through the "Define growth steps" dialog and crack
// steps files; a file that holds anything but one number a line changes nothing.
#include <fx.h>

#include "fracture/front_fit/growth_plan.hpp"
#include "gui/growth_plan/models/growth_plan_values.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "records/growth/growth_params.hpp"

class KELFloatTable;

class GrowthPlanPanel : public KELWizardPanel {
    FXDECLARE(GrowthPlanPanel)
protected:
    GrowthPlanPanel() {}

public:
    enum { ID_READ_STEPS = FX::FXHorizontalFrame::ID_LAST, ID_DEFINE_STEPS, ID_LAST };

    /// Builds the page for the growth type and extension type of `params` (read here only).
    GrowthPlanPanel(FX::FXComposite* parent, const GrowthParams& params);
    ~GrowthPlanPanel() override;

    void create() override;

    void SetPlan(const GrowthPlan& plan);
    void GetPlan(GrowthPlan& plan) const;
    /// Shows the user steps in the page's table in place of the define row.
    void ShowStepsTable();

    /// False only for the user-defined plan without steps.
    bool IsValid() override;

    long onCmdReadSteps(FX::FXObject*, FX::FXSelector, void*);
    long onCmdDefineSteps(FX::FXObject*, FX::FXSelector, void*);

    KelGrowth::GrowthPlanValues values;
    int visibleRows = 10;
    int growthType = 0;
    int extensionType = 0;
    FX::FXWindow* defineRow = nullptr;
    FX::FXWindow* tableRow = nullptr;
    KELFloatTable* stepsTable = nullptr;
    KELRleIcon* warningIcon = nullptr;  ///< owned
    FX::FXGroupBox* criteriaGroup = nullptr;  ///< null unless the growth is subcritical
};

class GrowthPlanWizard : public KELWizard {
    FXDECLARE(GrowthPlanWizard)
protected:
    GrowthPlanWizard() {}

public:
    GrowthPlanWizard(FX::FXWindow* owner, const FX::FXString& title, const GrowthParams& params);

    void SetPlan(const GrowthPlan& plan);
    void GetPlan(GrowthPlan& plan) const;

    GrowthPlanPanel* page = nullptr;  ///< in the wizard's widget tree
};
