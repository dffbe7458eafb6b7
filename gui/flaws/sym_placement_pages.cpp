#include "gui/flaws/sym_placement_pages.hpp"

#include "gui/flaws/flaw_wizard.hpp"

using namespace FX;

FXIMPLEMENT(SymSurfPanel, KELWizardPanel, nullptr, 0)

SymSurfPanel::SymSurfPanel(FXComposite* parent, FlawWizard* wizard_, FlawWizardData* data_, KTools::FemModel* model_,
                           const ViewCameraSet& camera_)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(wizard_), data(data_), model(model_),
      camera(camera_)
{
}

FXIMPLEMENT(SymFlawOrientPanel, KELGlWizardPanel, nullptr, 0)

SymFlawOrientPanel::SymFlawOrientPanel(FXComposite* parent, FlawWizard* wizard_, const ViewCameraSet& /*camera*/,
                                       DisplayObject* display_, GeomRecon* recon_, KTools::GeoSearchTree* searchTree_,
                                       NodeCoordHandler* nodeCoords, FlawWizardData* data_, KTools::FemModel* model_)
    : KELGlWizardPanel(parent, display_, wizard_, nodeCoords), data(data_), recon(recon_), searchTree(searchTree_),
      model(model_)
{
}
