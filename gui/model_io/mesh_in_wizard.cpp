#include "gui/model_io/mesh_in_wizard.hpp"

#include "gui/model_io/import_pages.hpp"
#include "gui/model_io/models/import_pages_rules.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

FXWindow* OwnerOrRootWindow(FXWindow* owner)
{
    if (owner != nullptr) return owner;
    return FXApp::instance() != nullptr ? FXApp::instance()->getRootWindow() : nullptr;
}

}  // namespace

MeshInWizard::MeshInWizard(FXWindow* owner, const ViewCameraSet& mainView, KelvaneObject* application)
    : KELVsWizard(OwnerOrRootWindow(owner)), view(mainView), app(application)
{
    MakeFilePatterns(data.filePatterns);
    // One step per page, added in the order of the page table; "start" comes first and is shown
    // first.
    for (const ImportPages::PageEntry& entry : ImportPages::PageTable()) {
        const KTools::String name(entry.name);
        KELWizardPanel* panel = nullptr;
        if (name == ImportPages::kStart) {
            panel = new MeshStartPanel(NewStepFrame(), this, &data);
        } else if (name == ImportPages::kExtra) {
            panel = new ExtraFilePanel(NewStepFrame(), this, &data);
        } else if (name == ImportPages::kSurf) {
            panel = new SurfacePanel(NewStepFrame(), this, &data, view);
        } else if (name == ImportPages::kUnits) {
            panel = new FemUnitsPanel(NewStepFrame(), this, &data);
        } else if (name == ImportPages::kSubdiv) {
            panel = new SubdividePanel(NewStepFrame(), this, &data, view);
        }
        if (panel == nullptr) continue;
        AddPage(panel, KTools::Translate(entry.title), name, entry.successors);
    }
    data.readError = false;
}

MeshInWizard::~MeshInWizard()
{
    // The pages (children of the step dialogs) point into the import data: they go first, with
    // the steps; the crop display they show outlives them in `data`.
    for (KELWizardDBox* step : steps) delete step;
    steps.Clear();
}

void MeshInWizard::SetStartValues(const MeshImportRecord& record) { ImportPages::SetStartValues(data, record); }

void MeshInWizard::TakeResult(MeshImportRecord& record) { ImportPages::TakeResult(data, record); }
