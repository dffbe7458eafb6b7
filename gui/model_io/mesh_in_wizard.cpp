#include "gui/model_io/mesh_in_wizard.hpp"

#include "gui/app/kelvane_object.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/model_io/globloc_pages.hpp"
#include "gui/model_io/import_pages.hpp"
#include "gui/model_io/mesh_file_panel.hpp"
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
    // Without an application object (a run without a main program) every code is offered.
    const int codes = app != nullptr ? app->availableCodes : (2 | 4 | 8 | 16 | 32);
    SubdividePanel* subdivide = nullptr;
    // One step per page, added in the order of the page table; "start" comes first and is shown
    // first.
    for (const ImportPages::PageEntry& entry : ImportPages::PageTable()) {
        const KTools::String name(entry.name);
        KELWizardPanel* panel = nullptr;
        if (name == ImportPages::kStart) {
            panel = new MeshStartPanel(NewStepFrame(), this, &data);
        } else if (name == ImportPages::kMeshFile) {
            panel = new MeshFilePanel(NewStepFrame(), this, &data, codes);
        } else if (name == ImportPages::kExtra) {
            panel = new ExtraFilePanel(NewStepFrame(), this, &data);
        } else if (name == ImportPages::kSurf) {
            panel = new SurfacePanel(NewStepFrame(), this, &data, view);
        } else if (name == ImportPages::kUnits) {
            panel = new FemUnitsPanel(NewStepFrame(), this, &data);
        } else if (name == ImportPages::kSubdiv) {
            panel = subdivide = new SubdividePanel(NewStepFrame(), this, &data, view);
        } else if (name == ImportPages::kGlobLoc) {
            panel = new GlobLocPanel(NewStepFrame(), this, &data, app, subdivide);
        } else if (name == ImportPages::kGetGlobLoc) {
            panel = new GetGlobLocPanel(NewStepFrame(), this, &data, codes);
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

bool MeshInWizard::Run()
{
    if (history.Count() == 0) return false;
    finished = true;
    const DAGItem start = history[-1];
    if (FXApp::instance() != nullptr && FXApp::instance()->isInitialized() && !start.dialog->id())
        start.dialog->create();
    start.panel->Activate();
    // Next on a step stops its loop with 1 and runs the following steps inside it, so the first
    // step's answer alone cannot tell Finish from a later Cancel or a failed read: `finished`
    // does.
    const bool ran = UiPrompter::Current().RunModal(*start.dialog) != 0;
    return ran && finished && !data.readError;
}
