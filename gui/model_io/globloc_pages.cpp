#include "gui/model_io/globloc_pages.hpp"

#include "gui/model_io/mesh_in_wizard.hpp"

using namespace FX;

FXDEFMAP(GetGlobLocPanel) GetGlobLocPanelMap[] = {
    FXMAPFUNCS(SEL_COMMAND, GetGlobLocPanel::ID_BROWSE_GLOBAL, GetGlobLocPanel::ID_BROWSE_LOCAL,
               GetGlobLocPanel::onBrowse),
};
FXIMPLEMENT(GetGlobLocPanel, KELWizardPanel, GetGlobLocPanelMap, ARRAYNUMBER(GetGlobLocPanelMap))

FXDEFMAP(GlobLocPanel) GlobLocPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, GlobLocPanel::ID_SET_DIRECTORY, GlobLocPanel::onSetDirectory),
};
FXIMPLEMENT(GlobLocPanel, KELWizardPanel, GlobLocPanelMap, ARRAYNUMBER(GlobLocPanelMap))

GetGlobLocPanel::GetGlobLocPanel(FXComposite* parent, MeshInWizard* wizard_, MeshImportData* importData_, int)
    : KELWizardPanel(parent), wizard(wizard_), importData(importData_)
{
}

bool GetGlobLocPanel::IsValid() { return false; }
void GetGlobLocPanel::Apply() {}
int GetGlobLocPanel::NextPage() { return 0; }
long GetGlobLocPanel::onBrowse(FXObject*, FXSelector, void*) { return 1; }

GlobLocPanel::GlobLocPanel(FXComposite* parent, MeshInWizard* wizard_, MeshImportData* importData_,
                           KelvaneObject* app_, SubdividePanel* subdividePage_)
    : KELWizardPanel(parent), wizard(wizard_), importData(importData_), app(app_), subdividePage(subdividePage_)
{
}

void GlobLocPanel::Activate() {}
bool GlobLocPanel::IsValid() { return false; }
bool GlobLocPanel::Verify() { return false; }
void GlobLocPanel::Apply() {}
int GlobLocPanel::NextPage() { return 0; }
long GlobLocPanel::onSetDirectory(FXObject*, FXSelector, void*) { return 1; }
KTools::String GlobLocPanel::RetainedPath() const { return {}; }
KTools::String GlobLocPanel::GlobalPath() const { return {}; }
KTools::String GlobLocPanel::LocalPath() const { return {}; }
