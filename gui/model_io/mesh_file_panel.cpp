#include "gui/model_io/mesh_file_panel.hpp"

#include "gui/kit/kel_file_panel.hpp"
#include "gui/model_io/mesh_in_wizard.hpp"

using namespace FX;

FXDEFMAP(MeshFilePanel) MeshFilePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, MeshFilePanel::ID_CHOOSE_CHECKS, MeshFilePanel::onCmdChooseChecks),
};
FXIMPLEMENT(MeshFilePanel, KELWizardPanel, MeshFilePanelMap, ARRAYNUMBER(MeshFilePanelMap))

void SetChooserPatterns(KELFilePanel* /*chooser*/, const KTools::String& /*patterns*/) {}

MeshFilePanel::MeshFilePanel(FXComposite* parent, MeshInWizard* owner, MeshImportData* data_, int /*codes*/)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner), importData(data_)
{
}

MeshFilePanel::~MeshFilePanel() = default;

bool MeshFilePanel::IsValid() { return false; }

void MeshFilePanel::Apply() {}

int MeshFilePanel::NextPage() { return 0; }

void MeshFilePanel::Update(int /*value*/, int /*tag*/) {}

void MeshFilePanel::Update(bool /*value*/, int /*tag*/) {}

long MeshFilePanel::onCmdChooseChecks(FXObject*, FXSelector, void*) { return 1; }
