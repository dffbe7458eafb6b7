#include "gui/flaws/flaw_orient_panel.hpp"

#include "gui/flaws/flaw_wizard.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/models/flaw_wizard_rules.hpp"

using namespace FX;

FXIMPLEMENT(FlawOrientPanel, KELGlWizardPanel, nullptr, 0)

FlawOrientPanel::FlawOrientPanel(FXComposite* parent, FlawWizard* wizard_, const ViewCameraSet& /*camera*/,
                                 DisplayObject* display_, GeomRecon* recon_, KTools::GeoSearchTree* searchTree_,
                                 NodeCoordHandler* nodeCoords, FlawWizardData* data_)
    : KELGlWizardPanel(parent, display_, wizard_, nodeCoords), data(data_), recon(recon_), searchTree(searchTree_)
{
}

void FlawOrientPanel::Activate()
{
    KELGlWizardPanel::Activate();
    FlawWizardRules::PutFirstPlacement(*data, false);
}

int FlawOrientPanel::NextPage() { return FlawWizardRules::FlawOrientNext(*data); }
