#include "gui/analysis_setup/ansys/ansys_connect_panel.hpp"

#include "gui/analysis_setup/models/ansys_opts_data.hpp"

FXIMPLEMENT(AnsysConnectPanel, KELWizardPanel, nullptr, 0)

AnsysConnectPanel::AnsysConnectPanel(FX::FXComposite* parent, KELWizard* owner, AnsysOptsData* options,
                                     const KTools::FemModel* femModel, bool staticAnalysis)
    : KELWizardPanel(parent, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y),
      wizard(owner),
      model(options),
      fem_model(femModel),
      static_analysis(staticAnalysis)
{
    data = owner;
}
