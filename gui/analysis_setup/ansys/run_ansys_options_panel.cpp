#include "gui/analysis_setup/ansys/run_ansys_options_panel.hpp"

FXIMPLEMENT(RunAnsysOptionsPanel, KELWizardPanel, nullptr, 0)

RunAnsysOptionsPanel::RunAnsysOptionsPanel(FX::FXComposite* parent, KELWizard* owner, AnsysOptsData* options, bool)
    : KELWizardPanel(parent, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y), wizard(owner), model(options)
{
}
