#include "gui/flaws/user_points_panel.hpp"

#include "gui/flaws/flaw_wizard.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/models/flaw_wizard_rules.hpp"

using namespace FX;

FXIMPLEMENT(UParamsPanel, KELGlWizardPanel, nullptr, 0)

UParamsPanel::UParamsPanel(FXComposite* parent, FlawWizard* wizard_, DisplayObject* display_, FlawWizardData* data_)
    : KELGlWizardPanel(parent, display_, wizard_, nullptr), data(data_)
{
}

// "As TParams" in the page table: the through crack page's rule.
int UParamsPanel::NextPage() { return FlawWizardRules::ShapePageNext(*data, FlawShape::kThroughCrack, true); }
