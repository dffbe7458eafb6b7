#include "gui/analysis_setup/abaqus/abaqus_connect_panel.hpp"

#include "gui/analysis_setup/models/abaqus_opts_data.hpp"

FXIMPLEMENT(AbaqusConnectPanel, KELWizardPanel, nullptr, 0)

AbaqusConnectPanel::AbaqusConnectPanel(FX::FXComposite* parent, KELWizard* owner, AbaqusOptsData* options,
                                       const KTools::FemModel* femModel, bool staticAnalysis)
    : KELWizardPanel(parent, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y),
      wizard(owner),
      model(options),
      fem_model(femModel),
      static_analysis(staticAnalysis)
{
    data = owner;
}
