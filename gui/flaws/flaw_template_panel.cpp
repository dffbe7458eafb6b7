#include "gui/flaws/flaw_template_panel.hpp"

#include "gui/flaws/flaw_wizard.hpp"

using namespace FX;

FXIMPLEMENT(FlawTemplatePanel, KELGlWizardPanel, nullptr, 0)

FlawTemplatePanel::FlawTemplatePanel(FXComposite* parent, FlawWizard* wizard_, const ViewCameraSet& /*camera*/,
                                     DisplayObject* display_, FlawWizardData* data_, KTools::FemModel* model_,
                                     KTools::GeoSearchTree* searchTree_)
    : KELGlWizardPanel(parent, display_, wizard_, nullptr), data(data_), model(model_), searchTree(searchTree_)
{
}
