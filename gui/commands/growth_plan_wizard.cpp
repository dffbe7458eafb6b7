/*
 * Passes a growth plan through the wizard by assignment; unless a plan is set first, GetGrowthPlan
 * overwrites its target with a default-constructed one.
 */
#include "gui/commands/growth_plan_wizard.hpp"

FXIMPLEMENT(GrowthPlanWizard, KELWizard, nullptr, 0)

GrowthPlanWizard::GrowthPlanWizard(FX::FXWindow* owner, const FX::FXString& title, const GrowthParams& growth)
    : KELWizard(owner, title), params(growth)
{
}

GrowthPlanWizard::~GrowthPlanWizard() = default;

void GrowthPlanWizard::SetGrowthPlan(const GrowthPlan& source) { plan = source; }

void GrowthPlanWizard::GetGrowthPlan(GrowthPlan& target) const { target = plan; }
