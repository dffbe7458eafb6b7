/*
 * Builds five pages of the model import wizard, which pass their results on through one shared
 * MeshImportData. Activate fills a page from that data, Verify can refuse to leave it, and Apply
 * or Verify writes the user's choices back. LeaveBackwards drops what would spoil a second visit.
 * The model object itself can be replaced between visits, so pages hand its current pointer to
 * their child windows on each Activate rather than rely on the one seen at construction.
 */
#include "gui/model_io/import_pages.hpp"

#include "gui/bcs/crop_panel.hpp"
#include "gui/bcs/select_surface.hpp"
#include "gui/growth_params/units_panels.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/model_io/mesh_in_wizard.hpp"
#include "gui/model_io/models/import_pages_rules.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::Translate;

namespace {

constexpr const char* kSurfaceHint = "Shift+Click to select surfaces";

// What retaining does and when it is wanted: the page's choice is otherwise unexplained.
constexpr const char* kRetainExplanation =
    "The nodes of the selected surfaces, and the faces between them, are kept unchanged by the\n"
    "remesh around a crack: the same ids at the same places. This is rarely needed, as loads and\n"
    "supports on part of a face are carried over by the remesh. Retain where a node must keep its\n"
    "exact id and place, such as a node an outside file names.";

}  // namespace

// ---------------------------------------------------------------------------------------------
// MeshStartPanel

FXIMPLEMENT(MeshStartPanel, KELWizardPanel, nullptr, 0)

MeshStartPanel::MeshStartPanel(FXComposite* parent, MeshInWizard* owner, MeshImportData* import)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner), importData(import),
      importType(&import->importType)
{
    data = owner;
    // Replaces any import type already in the data, so that the middle choice is the one checked
    // when the buttons appear.
    importType->Set(1);
    auto* group = new FXGroupBox(this, Translate("Model Import Type"),
                                 FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* column = new FXVerticalFrame(group, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 8);
    // Each button is bound to importType with its own value, so a click writes the choice straight
    // into the import data and this page needs no Apply.
    new KELRadioButtonObs(importType, 0, column, Translate("Import a complete model."));
    new KELRadioButtonObs(importType, 1, column,
                          Translate("Import and divide into global and local models.\n"
                                    "(highly recommended for large and/or complex models)"),
                          nullptr, 0, FXuint(RADIOBUTTON_NORMAL) | JUSTIFY_LEFT);
    new KELRadioButtonObs(importType, 2, column, Translate("Import an already divided model."));
}

int MeshStartPanel::NextPage() { return ImportPages::StartNext(*importData); }

// ---------------------------------------------------------------------------------------------
// ExtraFilePanel

FXIMPLEMENT(ExtraFilePanel, KELWizardPanel, nullptr, 0)

ExtraFilePanel::ExtraFilePanel(FXComposite* parent, MeshInWizard* owner, MeshImportData* import)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner), importData(import)
{
    data = owner;
    auto* group = new FXGroupBox(this, Translate("Extra Load Files"),
                                 FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    chooser = new KELFilePanel(group, import->filePatterns[5], KELFilePanel::OPEN_FILES,
                               LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

void ExtraFilePanel::Activate()
{
    // A model file name without a directory part gives an empty folder, and the chooser then stays
    // where it was.
    const KTools::String folder = importData->modelFileName.DirName();
    if (folder.Length() > 0) chooser->SetDirectory(folder, false);
}

bool ExtraFilePanel::Verify()
{
    // The reads run here rather than in Apply: a global file that cannot be read keeps the page,
    // so that the user can go back and name it anew instead of importing without it.
    KTools::List<KTools::String> names;
    chooser->GetFileNames(names);
    // Verify can run again after a failed read, so the list is rebuilt each time. Without the
    // Clear, two chosen files would stand as four entries on the second try.
    importData->extraFiles.Clear();
    for (int i = 0; i < names.Count(); ++i) importData->extraFiles.Append(KTools::FileName{names[i]});
    // The chosen files are stored before this call, so the list in the import data is current when
    // the model is read.
    if (!wizard->ReadModelChecked(this, true)) return false;
    // Only import type 2 brings a separate global model. It is read after the main model, and its
    // result decides whether the page may be left.
    if (importData->importType.Get() == 2) return wizard->ReadGlobalModel(this);
    return true;
}

void ExtraFilePanel::LeaveBackwards() { importData->modelFileName = KTools::String(); }

int ExtraFilePanel::NextPage() { return ImportPages::ExtraNext(*importData); }

// ---------------------------------------------------------------------------------------------
// SurfacePanel

FXIMPLEMENT(SurfacePanel, KELWizardPanel, nullptr, 0)

SurfacePanel::SurfacePanel(FXComposite* parent, MeshInWizard* owner, MeshImportData* import,
                           const ViewCameraSet& view)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner), importData(import)
{
    data = owner;
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4);
    explanation = new FXLabel(column, Translate(kRetainExplanation), nullptr, FXuint(JUSTIFY_LEFT) | LAYOUT_FILL_X);
    selector = new SelectSurface(column, view, import->model.get(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10);
}

void SurfacePanel::Activate()
{
    wizard->SetPageTitle(this, Translate(kSurfaceHint));
    // SubdividePanel::Activate and a new read both put another object in the import data, so the
    // pointer given at construction may be null or out of date by now.
    selector->SetModel(importData->model.get());
    // The boundary outside the cut is offered as smooth surfaces.
    selector->AddSurfacesOutsideCut();
    // Comes after the model and its surfaces are set, so that the selector already holds them when
    // it receives the start nodes.
    StartFromCandidateSets();
    selector->Redraw();
}

void SurfacePanel::StartFromCandidateSets()
{
    // The sets that boundary conditions, contacts and ties act on start selected, so their
    // nodes are retained unless the user unselects them. Key 0 only says that the model has
    // named sets worth a look; it names no set.
    const KTools::FemModel* model = importData->model.get();
    if (model == nullptr) return;
    // Used as a set: the key is the node id and the value means nothing. Sets {1, 2, 3} and {3, 4}
    // together give the four nodes 1 to 4.
    KTools::Dict<int, int> nodes;
    for (auto it = importData->candidateBcSets.Begin(); it.Valid(); it.Next()) {
        const int id = it.Key();
        if (id == 0) continue;
        // One id may match a node set, a surface set, both or neither. Both lookups are made and
        // their nodes merged; an id that matches nothing adds nothing.
        if (const KTools::FemModel::IdSet* nodeSet = model->FindNodeSetById(id)) {
            KTools::List<int> ids;
            nodeSet->GetIds(ids, true);
            for (const int node : ids)
                if (!nodes.Contains(node)) nodes.Insert(node, 0);
        }
        if (const KTools::FemModel::IdSet* surfSet = model->FindSurfSet(id)) selector->NodesOfSurfSet(*surfSet, nodes);
    }
    KTools::List<int> start;
    for (auto it = nodes.Begin(); it.Valid(); it.Next()) start.Append(it.Key());
    selector->SetRetainedNodes(start);
}

void SurfacePanel::Apply()
{
    wizard->SetPageTitle(this, FXString());
    // Emptied first so that nodes from an earlier pass cannot remain. With everything selected on
    // a 3 x 3 x 3 block, the list ends up with 64 - 8 = 56 boundary nodes.
    importData->retainedNodeIds.Clear();
    selector->faces.GetSelectedNodes(importData->retainedNodeIds);
    // Taken from the selector's flag, not from the selected surfaces, so it can be true while the
    // node list is empty.
    importData->retainCutSurf = selector->autoCutSurfRetained;
}

void SurfacePanel::LeaveBackwards()
{
    wizard->SetPageTitle(this, Translate(kSurfaceHint));
    selector->UnselectAll();
    selector->Reset();
}

// ---------------------------------------------------------------------------------------------
// SubdividePanel

FXIMPLEMENT(SubdividePanel, KELWizardPanel, nullptr, 0)

SubdividePanel::SubdividePanel(FXComposite* parent, MeshInWizard* owner, MeshImportData* import,
                               const ViewCameraSet& mainView)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner), importData(import), view(mainView)
{
    data = owner;
    import->cropDisplay = std::make_unique<CropModelDisp>(import->model.get());
    // The panel receives pointers to the page's own view copy and to the crop display, so both
    // must be in place before it is made.
    cropPanel = new CropPanel(this, &view, nullptr, import->cropDisplay.get());
    cropPanel->SetCanvasSize(640, 600);
}

void SubdividePanel::Activate()
{
    MeshImportData& d = *importData;
    // On a later visit the working model is rebuilt from the saved copy. If a 64-element model was
    // cut to 8 elements on the first pass, the page starts from 64 again.
    if (d.savedModel != nullptr) {
        d.model = std::make_unique<KTools::FemModel>(*d.savedModel);
    } else if (d.model != nullptr) {
        // A full copy, not a shared pointer, so that cutting the working model leaves the saved
        // one whole.
        d.savedModel = std::make_unique<KTools::FemModel>(*d.model);
    } else {
        return;
    }
    // The working model may have just been replaced, so the display must get the new pointer
    // before hasShells is read from it.
    d.cropDisplay->SetModel(d.model.get());
    cropPanel->Reset(d.cropDisplay->hasShells);
}

bool SubdividePanel::Verify() { return cropPanel->Verify(); }

// Without this, the next Activate would overwrite a newly read model with the old saved one.
void SubdividePanel::LeaveBackwards() { importData->savedModel.reset(); }

// ---------------------------------------------------------------------------------------------
// FemUnitsPanel

FXIMPLEMENT(FemUnitsPanel, KELWizardPanel, nullptr, 0)

FemUnitsPanel::FemUnitsPanel(FXComposite* parent, MeshInWizard* owner, MeshImportData* import)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner), importData(import)
{
    data = owner;
    // The chooser translates its title itself.
    units = new UnitsPanel(this, owner, "FEM model units");
}

// The code packs length, stress, temperature and time in 4 bits each from bit 0. For example,
// 0x3233 is length 3 (mm), stress 3 (MPa), temperature 2 (C) and time 3 (hour).
void FemUnitsPanel::Activate() { units->units.SetUnitFlags(importData->unitsCode); }

// Uses the same packing as Activate, so a code shown and left unchanged comes back with the same
// value.
void FemUnitsPanel::Apply() { importData->unitsCode = units->units.GetUnitFlags(); }
