#pragma once
// The growth-plan wizard of an automatic growth run, in the form the growth analysis command
// uses it: it holds the plan it is given and hands it back unchanged (its pages are not built
// yet), and runs as one modal dialog through the widget kit's prompter.
#include <fx.h>

#include "fracture/front_fit/growth_plan.hpp"
#include "gui/kit/kel_wizard.hpp"
#include "records/growth/growth_params.hpp"

class GrowthPlanWizard : public KELWizard {
    FXDECLARE(GrowthPlanWizard)
protected:
    GrowthPlanWizard() {}

public:
    /// Keeps a copy of the growth parameters the plan is made for.
    GrowthPlanWizard(FX::FXWindow* owner, const FX::FXString& title, const GrowthParams& params);
    ~GrowthPlanWizard() override;

    void SetGrowthPlan(const GrowthPlan& source);
    void GetGrowthPlan(GrowthPlan& target) const;

    GrowthParams params;
    GrowthPlan plan;
};
