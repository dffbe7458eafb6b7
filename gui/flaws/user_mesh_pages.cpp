#include "gui/flaws/user_mesh_pages.hpp"

#include "gui/flaws/flaw_wizard.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/models/flaw_wizard_rules.hpp"

using namespace FX;

FXIMPLEMENT(UmParamsPanel, KELGlWizardPanel, nullptr, 0)

UmParamsPanel::UmParamsPanel(FXComposite* parent, FlawWizard* wizard_, DisplayObject* display_, FlawWizardData* data_, const KTools::String* meshCode_)
    : KELGlWizardPanel(parent, display_, wizard_, nullptr), data(data_), meshCode(meshCode_)
{
}

// "As TParams" in the page table: the through crack page's rule.
int UmParamsPanel::NextPage() { return FlawWizardRules::ShapePageNext(*data, FlawShape::kThroughCrack, true); }

FXIMPLEMENT(UvParamsPanel, KELGlWizardPanel, nullptr, 0)

UvParamsPanel::UvParamsPanel(FXComposite* parent, FlawWizard* wizard_, DisplayObject* display_, FlawWizardData* data_, const KTools::String* meshCode_)
    : KELGlWizardPanel(parent, display_, wizard_, nullptr), data(data_), meshCode(meshCode_)
{
}
