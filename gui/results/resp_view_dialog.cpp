/*
 * Builds a 3-D view beside a column of option controls and redraws the scene when a drawing option
 * changes. Controls write to observed values; these notify the dialog through Update, and Changed
 * passes the notice on to Redraw, which copies the values into one record for RespViewDrawing.
 * Nothing is redrawn on a change until create has built the surface and geometry, made the first
 * drawing and set ready_. A second flag, drawing_, stops Redraw from starting itself again when it
 * writes a value back.
 */
#include "gui/results/resp_view_dialog.hpp"

#include <algorithm>
#include <cstdio>

#include "gui/base/enable_groups.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "gui/results/models/views/resp_view_model.hpp"
#include "gui/results/surface_viewer_parts.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

// clang-format off
FXDEFMAP(RespViewDialog) RespViewDialogMap[] = {
    FXMAPFUNC(SEL_PAINT, RespViewDialog::ID_CANVAS, RespViewDialog::onPaintCanvas),
    FXMAPFUNC(SEL_COMMAND, RespViewDialog::ID_CENTER_NODE, RespViewDialog::onCmdCenterNode),
    FXMAPFUNC(SEL_COMMAND, RespViewDialog::ID_LOAD_CASE, RespViewDialog::onCmdLoadCase),
};
// clang-format on
FXIMPLEMENT(RespViewDialog, FXHorizontalFrame, RespViewDialogMap, ARRAYNUMBER(RespViewDialogMap))

namespace {

const char* Tr(const char* text) { return KTools::Translate(text); }

// The layout, frame and text flags come from different FOX enums, so they are combined as FXuint.
constexpr FXuint kFill = LAYOUT_FILL_X | LAYOUT_FILL_Y;
constexpr FXuint kField = FXuint(TEXTFIELD_NORMAL) | FXuint(JUSTIFY_RIGHT);
constexpr FXuint kBox = FXuint(GROUPBOX_TITLE_LEFT) | FXuint(FRAME_GROOVE) | FXuint(LAYOUT_FILL_X);
using SurfaceViewer::IndentedRow;

}  // namespace

// Used by FOX's object system. It builds no widgets, so the widget pointers stay null and the
// destructor has to test the view panel.
RespViewDialog::RespViewDialog() : MeshDisplayer(nullptr) {}

// Copies the view record but keeps only pointers to the model and the results, which must
// therefore outlive the dialog.
RespViewDialog::RespViewDialog(FXComposite* parent, const ViewCameraSet& view, const KTools::FemModel* femModel,
                               const KTools::FemResults* femResults, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXHorizontalFrame(parent, opts | kFill, x, y, w, h),
      MeshDisplayer(femModel),
      view_(view),
      results_(femResults),
      loadCases_(RespViewDrawing::LoadCases(femModel))
{
    // Must come before BuildWidgets, which hands the display to the view area.
    ReplaceDisplay();
    BuildWidgets();
    for (ObsBool* value : {&meshOverlay, &nodeLabels, &deformed, &solid, &outline, &regionColours})
        value->AddObserver(this, -1);
    for (ObsInt* value : {&meshColourValue, &regionMode, &loadCase, &materialId}) value->AddObserver(this, -1);
    magnification.AddObserver(this, -1);
    // The node number has no observer here: it is read only when the centre command arrives, so
    // changing it does not redraw.
    nodeId.Set(0);
    // Notices sent by these assignments draw nothing, since ready_ is still false.
    ApplyDefaults();
}

// The display goes with the MeshDisplayer base, which is destroyed before the FXHorizontalFrame
// base deletes the child windows. The view panel therefore outlives the display and must let go of
// it here.
RespViewDialog::~RespViewDialog()
{
    // The view panel and the canvas are children and go after this body and the display.
    if (viewPanel_ != nullptr) viewPanel_->AttachDisplay(nullptr, false);
}

void RespViewDialog::BuildWidgets()
{
    SurfaceViewer::BuildViewArea(this, this, ID_CANVAS, 400, view_, display_.get(), canvas_, viewPanel_);

    auto* options = new FXVerticalFrame(this, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4,
                                        4, 4);
    SurfaceViewer::MeshOverlay overlay = SurfaceViewer::BuildMeshOverlay(
        options, this, ID_CENTER_NODE, meshOverlay, nodeLabels, meshColourValue, nodeId);
    // The groups are moved into members because overlay is local: left there, they would be
    // destroyed when this method returns.
    meshGroup_ = std::move(overlay.meshGroup);
    labelGroup_ = std::move(overlay.labelGroup);

    auto* deformedBox = new FXGroupBox(options, Tr("Deformed geometry"), kBox);
    new KELCheckButtonObs(&deformed, deformedBox, Tr("Display on deformed geometry"));
    FXHorizontalFrame* magnificationRow = IndentedRow(deformedBox);
    auto* magnificationLabel = new FXLabel(magnificationRow, Tr("Deformation magnification factor:   "));
    auto* magnificationField = new KELFloatFieldObs(&magnification, magnificationRow, 10, nullptr, 0, kField);
    FXHorizontalFrame* caseRow = IndentedRow(deformedBox);
    auto* caseLabel = new FXLabel(caseRow, Tr("Use load case:   "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_TOP);
    loadCaseList_ = new FXList(caseRow, this, ID_LOAD_CASE,
                               FXuint(LIST_BROWSESELECT) | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X);
    const KTools::List<KTools::String> labels = RespViewModel::LoadCaseLabels(loadCases_);
    for (int i = 0; i < labels.Count(); ++i) loadCaseList_->appendItem(labels[i].CStr());
    // Shows as many rows as there are labels, up to ten: 4 labels give 4 rows, 25 give 10 and a
    // scrolling list.
    loadCaseList_->setNumVisible(std::min(labels.Count(), 10));
    // An empty list has no item 0 to select.
    if (labels.Count() > 0) loadCaseList_->selectItem(0);

    auto* regionsBox = new FXGroupBox(options, Tr("Displayed regions"), kBox);
    auto* regionRow = new FXHorizontalFrame(regionsBox, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new KELRadioButtonObs(&regionMode, 0, regionRow, Tr("All regions"));
    materialButton_ = new KELRadioButtonObs(&regionMode, 1, regionRow, Tr("Material ID:"));
    materialButton_->disable();  // no way to choose a material is offered
    materialField_ = new KELIntFieldObs(&materialId, regionRow, 10, nullptr, 0, kField);
    materialField_->setEditable(false);
    new KELCheckButtonObs(&solid, options, Tr("Show original solid"));
    new KELCheckButtonObs(&outline, options, Tr("Show original outline"));
    new KELCheckButtonObs(&regionColours, options, Tr("Show region colors"));

    // The group members are declared after the observed values, so they are destroyed first, while
    // the value each one watches still exists.
    deformedGroup_ = std::make_unique<KELEnableGroupObs>(deformed);
    for (FXWindow* w :
         std::initializer_list<FXWindow*>{magnificationLabel, magnificationField, caseLabel, loadCaseList_})
        deformedGroup_->AddWidget(w);
}

void RespViewDialog::ApplyDefaults(const RespViewOptions& defaults)
{
    // Once the dialog is ready, each of these assignments can cause a full redraw of its own. The
    // node number is left as it is.
    meshOverlay.Set(defaults.meshOverlay);
    nodeLabels.Set(defaults.nodeLabels);
    deformed.Set(defaults.deformed);
    regionMode.Set(defaults.regionMode);
    solid.Set(defaults.solid);
    outline.Set(defaults.outline);
    regionColours.Set(defaults.regionColours);
    magnification.Set(defaults.magnification);
    loadCase.Set(defaults.loadCase);
    materialId.Set(defaults.materialId);
    meshColourValue.Set(defaults.meshColour);
}

void RespViewDialog::create()
{
    FXHorizontalFrame::create();
    BuildSurface();
    BuildGeometry();
    // The first drawing only fills the display; it does not render, because ready_ is not yet set.
    Redraw();
    // Comes after the drawing, so that there is a scene to fit the camera to.
    viewPanel_->ResetView(true);
    ready_ = true;
    setFocus();
}

// Follows the current deformation options, so the position agrees with the mesh as it is shown,
// not only with the undeformed model.
KTools::Vec3D RespViewDialog::NodePosition(int id) const
{
    return RespViewDrawing::NodePosition(model_, results_, id, deformed.Get(), magnification.Get(), loadCase.Get(),
                                         loadCases_);
}

void RespViewDialog::Redraw()
{
    RespViewOptions options;
    options.meshOverlay = meshOverlay.Get();
    options.nodeLabels = nodeLabels.Get();
    options.deformed = deformed.Get();
    options.regionMode = regionMode.Get();
    options.solid = solid.Get();
    options.outline = outline.Get();
    options.regionColours = regionColours.Get();
    options.magnification = magnification.Get();
    options.loadCase = loadCase.Get();
    options.materialId = materialId.Get();
    options.meshColour = meshColourValue.Get();
    // Draw can alter the record, so the code below works from options and not from the observed
    // values.
    RespViewDrawing::Draw(*this, options);
    // The list shows the load case drawn, however it was chosen.
    const int item = options.loadCase - 1;
    // Load case 1 is item 0. A load case of 0, or one beyond the list, has no item and leaves the
    // selection alone.
    if (loadCaseList_ != nullptr && item >= 0 && item < loadCaseList_->getNumItems() &&
        loadCaseList_->getCurrentItem() != item) {
        loadCaseList_->setCurrentItem(item);
        // FOX keeps the current item and the selection apart, so both are set. Neither call
        // notifies the dialog, so no load case command comes back.
        loadCaseList_->selectItem(item);
    }
    if (options.materialId != materialId.Get()) {
        // The reset of the material id tells the field; the redraw does not answer itself.
        drawing_ = true;
        materialId.Set(options.materialId);
        drawing_ = false;
    }
    if (ready_) display_->Render();
}

void RespViewDialog::Changed()
{
    // Drops changes made before create has finished and the one Redraw makes itself.
    if (!ready_ || drawing_) return;
    Redraw();
}

// The value and tag are not needed in any of the three overloads, since Redraw reads all options
// again.
void RespViewDialog::Update(bool, int) { Changed(); }

void RespViewDialog::Update(int, int) { Changed(); }

void RespViewDialog::Update(double, int) { Changed(); }

long RespViewDialog::onPaintCanvas(FXObject*, FXSelector, void*)
{
    std::printf("In On Paint\n");
    return 0;  // the canvas paints itself
}

long RespViewDialog::onCmdCenterNode(FXObject*, FXSelector, void*)
{
    CentreViewOnNode(*this, viewPanel_, nodeId.Get(), this);
    return 1;
}

long RespViewDialog::onCmdLoadCase(FXObject*, FXSelector, void* ptr)
{
    // FOX passes the item index in the pointer itself, so it is converted and never dereferenced.
    // Setting the value brings about the redraw.
    loadCase.Set(static_cast<int>(reinterpret_cast<FXival>(ptr)) + 1);
    return 1;
}
