#include "gui/analysis_setup/nastran/nastran_connect_panel.hpp"

#include "gui/analysis_setup/models/nastran_opts_data.hpp"

FXIMPLEMENT(NastranConnectPanel, KELWizardPanel, nullptr, 0)

NastranConnectPanel::NastranConnectPanel(FX::FXComposite* parent, KELWizard* owner, NastranOptsData* options,
                                         const KTools::FemModel* femModel, bool staticAnalysis)
    : KELWizardPanel(parent, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y),
      wizard(owner),
      model(options),
      fem_model(femModel),
      static_analysis(staticAnalysis)
{
    data = owner;
}
