#include "gui/analysis_setup/oxbolt/oxbolt_connect_panel.hpp"

#include "gui/analysis_setup/models/code_opts_data.hpp"

FXIMPLEMENT(OxboltConnectPanel, KELWizardPanel, nullptr, 0)

OxboltConnectPanel::OxboltConnectPanel(FX::FXComposite* parent, KELWizard* owner, OxboltOptsData* options,
                                       const KTools::FemModel* femModel, bool staticAnalysis)
    : KELWizardPanel(parent, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y),
      wizard(owner),
      model(options),
      fem_model(femModel),
      static_analysis(staticAnalysis)
{
    data = owner;
}
